// The function diagram windows as sources of the print dialog and the
// report composer: the bar result window for its print kind (1 forces,
// 2 displacements, 3 stresses), the nonlinear function diagram (5) and the
// utilisation window (9), each found through its window variable, so a
// closed window is never a source.
#pragma once

void InstallFunctionDiagramSources();
void UninstallFunctionDiagramSources();
