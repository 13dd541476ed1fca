// The section editor behind the shell: new model sections are drawn in it,
// and its save question and step lists are the shell's input box and
// operation list.
#pragma once

void BindSectionEditor();
void UnbindSectionEditor();
