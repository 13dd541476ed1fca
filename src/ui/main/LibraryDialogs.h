// The library dialogs behind the shell's library imports: the section
// library dialog over the program's section libraries, and the material
// library dialog over the design codes' material libraries.
#pragma once

void BindLibraryDialogs();
void UnbindLibraryDialogs();
