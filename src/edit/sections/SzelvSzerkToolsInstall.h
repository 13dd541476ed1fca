// Fills the section editor's tool entries with the tools and dialogs that
// exist: the idle task, the contour and hole groups, the stress point tool,
// the modal selection, select all and delete through the current task, and
// the settings dialog. The shape placing, loading and transforming tools
// are not among them yet: their actions stay disabled.
#pragma once

void InstallSzelvSzerkTools();
void UninstallSzelvSzerkTools();
