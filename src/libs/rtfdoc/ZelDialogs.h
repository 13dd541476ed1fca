// The library's dialogs: the file-open dialog that remembers the last
// folder, opening and choosing the template, and the project data that the
// template's fields print. The windows are the program's (ZelUiForms.h);
// what the dialogs read and write is done here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ZelProjectDialog;

namespace zelrtf {

// The project file of a project name (empty: the project parameter): in the
// data file's folder (without one, the current folder), the name and
// ".prj". Empty when the name would leave that folder (a path separator or
// "..").
std::string ProjectFileFor(const std::string& projectName);

// Fills the dialog's fields from the project file and Zel.ini, as
// zl_vorl_data shows them; false when there is no valid project file name.
bool ProjectDialogFill(ZelProjectDialog& dialog, int32_t titleNumber, const std::string& projectName,
                       std::string& projectFile);
// Saves what the dialog holds: non-empty values to the project file,
// non-empty labels and title to Zel.ini; false when a file cannot be written.
bool ProjectDialogSave(const ZelProjectDialog& dialog, int32_t titleNumber, const std::string& projectFile);

// The command that opens the template: the viewer's words and the template.
std::vector<std::string> TemplateEditorCommand();

}  // namespace zelrtf
