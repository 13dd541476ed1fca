// The nonlinear function diagram behind the shell: the main window's
// command opens the diagram window, whose parameters dialog offers the
// components of the case the active view shows.
#pragma once

class TfrmKorv;

void BindFunctionDiagrams(TfrmKorv* owner);
void UnbindFunctionDiagrams();
