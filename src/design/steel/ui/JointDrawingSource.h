// The joint window as a source of the print dialog and the report
// composer, found through its window variable, so a closed window is never
// a source.
#pragma once

void InstallJointDrawingSource();
void UninstallJointDrawingSource();
