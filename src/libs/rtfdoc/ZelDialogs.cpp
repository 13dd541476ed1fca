/*
 * Handles what the template and project data dialogs read and write, while the windows themselves
 * come from a table of form functions. For the project data, a record is filled from the project
 * file and Zel.ini, handed to the form with callbacks for its buttons, and saved when the form
 * returns 1. Values belong to the project file; labels and titles belong to Zel.ini. Where no form
 * function is available, the dialogs behave as if cancelled.
 */
#include "libs/rtfdoc/ZelDialogs.h"

#include "libs/rtfdoc/RtfList.h"
#include "libs/rtfdoc/ZelMessages.h"
#include "libs/rtfdoc/ZelParams.h"
#include "libs/rtfdoc/ZelRtf.h"
#include "libs/rtfdoc/ZelUiForms.h"
#include "platform/system/MemIniFile.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysOpener.h"
#include "platform/system/SysProcess.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

namespace zelrtf {

namespace {

// The same section name is used in project files and in Zel.ini.
const char* const DialogSection = "zelrtfx";
// Pairs of name and pattern, ended by an empty text.
const char DialogProjectFilter[] = "Projektdaten (*.prj)\0*.prj\0Alle Dateien (*.*)\0*.*\0";
// The literal's own terminator supplies the second zero byte that ends the list.
const char DialogTemplateFilter[] = "Formatvorlage (*.rtf)\0*.rtf\0";
// Room for a path of the chosen file.
constexpr int32_t DialogPathSize = 4096;

// Field 0 is stored under "a", field 1 under "b", and so on. The keys are part of the file format,
// so changing the order of the fields would mix up existing files.
std::string DialogKey(int index) { return std::string(1, char('a' + index)); }

// Keeps the trailing slash: "/data/x.prj" gives "/data/". A bare file name gives an empty text.
std::string DialogFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The target must have room for ZelProjectFieldSize bytes. The cut leaves one of them for the
// closing zero.
void DialogCopy(char* out, const std::string& text) {
  const std::string kept = CutUtf8(text, size_t(ZelProjectFieldSize) - 1);
  std::memcpy(out, kept.data(), kept.size());
  out[kept.size()] = '\0';
}

// A field of the dialog read back within its size, whatever the form left.
std::string DialogField(const char* field) { return std::string(field, strnlen(field, size_t(ZelProjectFieldSize))); }

// Runs the file dialog; the chosen path, or empty when cancelled.
std::string DialogChooseFile(void* owner, bool save, const std::string& title, const char* filter,
                             const std::string& defaultExt, const std::string& start) {
  // A missing form gives the same empty result as a cancel, so callers have one case to test.
  const ZelUiForms* ui = UiForms();
  if (!ui || !ui->FileDialog) return std::string();
  std::vector<char> buffer(size_t(DialogPathSize), '\0');
  std::snprintf(buffer.data(), buffer.size(), "%s", start.c_str());
  if (ui->FileDialog(owner, save ? 1 : 0, title.c_str(), filter, defaultExt.c_str(), DialogFolderOf(start).c_str(),
                     buffer.data(), DialogPathSize) != 1)
    return std::string();
  return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

// What the dialog's callbacks need besides the record. It is a local variable of zl_vorl_data,
// reached through dialog->context, so the pointer is valid just while that function runs.
struct TDialogContext {
  std::string projectFile;
  int32_t titleNumber = 0;
};

// Changes the open dialog and no file; the values reach the project file when the dialog is saved.
// The chooser starts in the folder of the current project file.
void DialogImportValues(ZelProjectDialog* dialog, void* dialogWindow) {
  const auto* context = static_cast<const TDialogContext*>(dialog->context);
  const std::string file = DialogChooseFile(dialogWindow, false, "Projektdaten übernehmen aus...",
                                            DialogProjectFilter, "prj", context ? context->projectFile : "");
  if (file.empty()) return;
  TMemIniFile from(file);
  for (int i = 0; i < ZelProjectFields; ++i) {
    const std::string value = from.ReadString(DialogSection, DialogKey(i), "");
    // Fields the chosen file lacks or leaves empty keep what the dialog shows.
    if (!value.empty()) DialogCopy(dialog->values[i], value);
  }
}

// Writes the values as they stand in the dialog, saved or not. Labels and title are not exported.
void DialogExportValues(ZelProjectDialog* dialog, void* dialogWindow) {
  const auto* context = static_cast<const TDialogContext*>(dialog->context);
  const std::string file = DialogChooseFile(dialogWindow, true, "Projektdaten sichern unter...", DialogProjectFilter,
                                            "prj", context ? context->projectFile : "");
  if (file.empty()) return;
  try {
    TMemIniFile to(file);
    for (int i = 0; i < ZelProjectFields; ++i) {
      const std::string value = DialogField(dialog->values[i]);
      if (!value.empty()) to.WriteString(DialogSection, DialogKey(i), value);
    }
    to.UpdateFile();
  } catch (const std::exception&) {
    // The failure becomes a message here, so the exception does not travel back into the form that
    // made the call.
    Message('w', "Projektdaten konnten nicht gesichert werden: " + file);
  }
}

// These two adapt the exported functions to the callback signatures and drop their results.
void DialogOpenTemplate(ZelProjectDialog*) { zl_vorl_open(); }
void DialogSelectTemplate(ZelProjectDialog*, void* dialogWindow) { zl_vorl_select(dialogWindow); }

}  // namespace

std::string ProjectFileFor(const std::string& projectName) {
  const std::string name = projectName.empty() ? ParamText("Projekt") : projectName;
  // The check covers a name from the parameter as well as one passed in. Any ".." is refused, even
  // inside a name such as "a..b".
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos)
    return std::string();
  std::string folder = ParamText("file/dp");
  if (folder.empty()) folder = sys::CurrentFolder();
  // Folder "/data" and name "P1" give "/data/P1.prj", with or without a slash at the folder's end.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + name + ".prj";
}

// Also hands back the project file's path, which ProjectDialogSave needs later. On false that path
// is empty and the dialog is untouched.
bool ProjectDialogFill(ZelProjectDialog& dialog, int32_t titleNumber, const std::string& projectName,
                       std::string& projectFile) {
  projectFile = ProjectFileFor(projectName);
  if (projectFile.empty()) return false;
  // The sign is just a flag: 3 and -3 both use the title stored under "3", and the negative one
  // hides the button that opens the template. The wider type keeps the negation of the smallest
  // int32_t from overflowing.
  const long long number = titleNumber < 0 ? -(long long)titleNumber : titleNumber;
  TMemIniFile project(projectFile);
  TMemIniFile zel(ZelIniFile());
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is shown.
  DialogCopy(dialog.caption, "Projektdaten für " + projectFile.substr(projectFile.rfind('/') + 1));
  for (int i = 0; i < ZelProjectFields; ++i) {
    DialogCopy(dialog.values[i], project.ReadString(DialogSection, DialogKey(i), ""));
    DialogCopy(dialog.labels[i], zel.ReadString(DialogSection, DialogKey(i), ""));
  }
  DialogCopy(dialog.title, zel.ReadString(DialogSection, std::to_string(number), ""));
  std::snprintf(dialog.titleName, sizeof dialog.titleName, "@X");
  dialog.hideOpenTemplate = titleNumber < 0 ? 1 : 0;
  return true;
}

// An empty field is not written, so an entry stored earlier stays as it is.
bool ProjectDialogSave(const ZelProjectDialog& dialog, int32_t titleNumber, const std::string& projectFile) {
  const long long number = titleNumber < 0 ? -(long long)titleNumber : titleNumber;
  bool ok = true;
  try {
    TMemIniFile project(projectFile);
    for (int i = 0; i < ZelProjectFields; ++i) {
      const std::string value = DialogField(dialog.values[i]);
      if (!value.empty()) project.WriteString(DialogSection, DialogKey(i), value);
    }
    project.UpdateFile();
  } catch (const std::exception&) {
    // A failed project file does not stop the labels and the title from being saved to Zel.ini.
    ok = false;
  }
  for (int i = 0; i < ZelProjectFields; ++i) {
    const std::string label = DialogField(dialog.labels[i]);
    // The write stands before "&& ok" so that it still runs after an earlier failure.
    if (!label.empty()) ok = ZelIniWrite(DialogSection, DialogKey(i), label) && ok;
  }
  const std::string title = DialogField(dialog.title);
  if (!title.empty()) ok = ZelIniWrite(DialogSection, std::to_string(number), title) && ok;
  return ok;
}

// The template is the last word. With no viewer words it is the only one, which zl_vorl_open tests
// for.
std::vector<std::string> TemplateEditorCommand() {
  std::vector<std::string> words = rtfdoc::SplitCommandWords(ParamText("gets/Lister"));
  words.push_back(ParamText("gets/Vorlage"));
  return words;
}

}  // namespace zelrtf

// fileName is both input and output: a path in it sets the starting folder, and the chosen path
// replaces it. Returns the length of that path, or 0 for a cancel, a missing form or an unusable
// buffer.
extern "C" ZELRTF_EXPORT int32_t zl_load(void* owner, const char* title, const char* filter, const char* defaultExt,
                                         char* fileName, int32_t size) {
  if (!fileName || size <= 0) return 0;
  const ZelUiForms* ui = zelrtf::UiForms();
  if (!ui || !ui->FileDialog) return 0;
  const std::string given(fileName, strnlen(fileName, size_t(size)));
  std::string start = zelrtf::ZelIniRead("Start", "RecentDir");
  // "/home/a/x.rtf" starts in "/home/a/". A name without a slash gives an empty folder, not the
  // recent one.
  if (!given.empty()) start = given.substr(0, given.rfind('/') + 1);
  if (ui->FileDialog(owner, 0, title ? title : "", filter, defaultExt ? defaultExt : "", start.c_str(), fileName,
                     size) != 1)
    return 0;
  return int32_t(strnlen(fileName, size_t(size)));
}

// The result is 0 whether or not a program could be started.
extern "C" ZELRTF_EXPORT int32_t zl_vorl_open(void) {
  const std::vector<std::string> command = zelrtf::TemplateEditorCommand();
  if (command.size() == 1) {
    // No viewer set: the desktop's choice for the file.
    sys::OpenWithDesktop(command[0]);
    return 0;
  }
  sys::RunProgram(command);
  return 0;
}

extern "C" ZELRTF_EXPORT int32_t zl_vorl_select(void* owner) {
  std::vector<char> buffer(size_t(zelrtf::DialogPathSize), '\0');
  // The current template is put in first, so the dialog opens in its folder.
  std::snprintf(buffer.data(), buffer.size(), "%s", zelrtf::ParamText("gets/Vorlage").c_str());
  // Only a chosen template is stored: a cancel changes nothing.
  if (zl_load(owner, "Neue Formatvorlage wählen", zelrtf::DialogTemplateFilter, "rtf", buffer.data(),
              zelrtf::DialogPathSize) > 0) {
    std::string chosen(buffer.data(), strnlen(buffer.data(), buffer.size()));
    bool hasText = false;
    zelrtf::ParamCall("sets/Vorlage", chosen, hasText);
  }
  return 0;
}

// Returns 1 when the data was saved, 0 for a cancel, a missing form or a failed save, and -1 for
// an invalid project name or a negative result from the form.
extern "C" ZELRTF_EXPORT int32_t zl_vorl_data(void* owner, int32_t titleNumber, const char* project) {
  auto dialog = std::make_unique<ZelProjectDialog>();
  std::memset(dialog.get(), 0, sizeof(ZelProjectDialog));
  zelrtf::TDialogContext context;
  context.titleNumber = titleNumber;
  if (!zelrtf::ProjectDialogFill(*dialog, titleNumber, project ? project : "", context.projectFile)) {
    zelrtf::Message('w', std::string("Ungültiger Projektname: ") + (project ? project : ""));
    return -1;
  }
  dialog->owner = owner;
  // The form must be finished with the record and its context when ProjectData returns, since both
  // end with this function.
  dialog->context = &context;
  dialog->ImportValues = zelrtf::DialogImportValues;
  dialog->ExportValues = zelrtf::DialogExportValues;
  dialog->OpenTemplate = zelrtf::DialogOpenTemplate;
  dialog->SelectTemplate = zelrtf::DialogSelectTemplate;
  const ZelUiForms* ui = zelrtf::UiForms();
  if (!ui || !ui->ProjectData) {
    std::fprintf(stderr, "%s: no window to show it in\n", dialog->caption);
    return 0;  // as if cancelled
  }
  // The callbacks may run during this call and change the record, so saving reads it afterwards.
  const int32_t result = ui->ProjectData(dialog.get());
  if (result != 1) return result < 0 ? -1 : 0;
  if (!zelrtf::ProjectDialogSave(*dialog, titleNumber, context.projectFile)) {
    zelrtf::Message('w', "Projektdaten konnten nicht gesichert werden: " + context.projectFile);
    return 0;
  }
  return 1;
}
