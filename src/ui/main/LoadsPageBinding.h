// The loads page bound to the main window: the page's idle task, and the
// main window's actions by name for the tools it opens.
#pragma once

class TfrmKorv;

void BindLoadsPage(TfrmKorv* main);
void UnbindLoadsPage();
