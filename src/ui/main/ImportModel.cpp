/*
 * Asks for a file to import and starts the import task that fits its extension. The filter text
 * and the extension test read the same table, so a type added there appears in both, but it also
 * needs its own case in ImportModel. Folder and type are written to the program settings when
 * those exist. The function only starts the task and returns.
 */
#include "ui/main/ImportModel.h"

#include <cctype>
#include <memory>

#include "exchange/import/ImportTasks.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/vcl/Application.h"
#include "ui/main/TransDlg.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

// An entry's type number is its index plus one, so reordering the table changes the meaning of a
// stored type.
struct TImportTypeEntry {
  int32_t text;
  const char* extension;
};
// In the order of the filter entries and of the type numbers.
constexpr TImportTypeEntry kImportTypes[] = {{2610, ".kvs"}, {2611, ".ach"}, {12775, ".dxf"}, {2614, ".stl"}};
constexpr int32_t kTextImportAllFiles = 2615;

// Keeps the closing slash: "/a/b.dxf" gives "/a/". An empty result makes the next dialog start in
// the program folder.
std::string ImportFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

TImportType ImportTypeOfFile(const std::string& fileName) {
  const size_t slash = fileName.rfind('/');
  const size_t dot = fileName.rfind('.');
  // A dot before the last slash belongs to a folder, so "/a.b/plan" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return itNone;
  std::string ext = fileName.substr(dot);
  // The cast matters: std::tolower is undefined for negative char values other than EOF.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  // "PLAN.DXF" becomes ".dxf", found at index 2, and returns type 3.
  for (int32_t i = 0; i < int32_t(std::size(kImportTypes)); ++i)
    if (ext == kImportTypes[i].extension) return TImportType(i + 1);
  return itNone;
}

// Each entry is a "text|pattern" pair. "All files" comes fifth, after the four types, and has no
// type number of its own in the table.
std::string ImportFilter() {
  std::string f;
  for (const TImportTypeEntry& e : kImportTypes)
    f += ProgramText(e.text) + " (*" + e.extension + ")|*" + e.extension + "|";
  return f + ProgramText(kTextImportAllFiles) + " (*.*)|*.*";
}

void ImportModel(TModellViewDesktop& desktop) {
  if (!desktop.Database) return;
  TTransOpenDialog dialog(nullptr);
  dialog.Options |= ofFileMustExist | ofEnableSizing;
  dialog.Title = StripMenuCaption(ProgramText(kTextImportTitle));
  dialog.Filter = ImportFilter();
  const std::string folder = ProgramSettings ? ProgramSettings->GetLastImportFolder() : std::string();
  dialog.InitialDir = folder.empty() ? ProgramFolder() : folder;
  dialog.FilterIndex = ProgramSettings ? ProgramSettings->GetImportType() : 0;
  if (!dialog.Execute()) return;
  Application->ProcessMessages();
  const std::string fileName = dialog.FileName;
  if (ProgramSettings) {
    ProgramSettings->SetLastImportFolder(ImportFolderOf(fileName));
    // Stored before the type is known, so the chosen filter is remembered even if the file is then
    // refused.
    ProgramSettings->SetImportType(dialog.FilterIndex);
  }
  const TImportType type = ImportTypeOfFile(fileName);
  if (type == itNone) {
    ShowError(ProgramText(kTextImportError) + "|" + ProgramText(kTextImportUnknownType));
    return;
  }
  // The file's own type opens the next import, also after "all files".
  if (ProgramSettings) ProgramSettings->SetImportType(type);
  std::unique_ptr<TTaskObj> task;
  switch (type) {
    case itArchModel:
      task = std::make_unique<TACHImportTaszk>(fileName);
      break;
    case itSTL:
      task = std::make_unique<TSTLImportTaszk>(fileName);
      break;
    case itDXF:
      task = std::make_unique<TDXFImportTaszk>(fileName);
      break;
    case itModel:
      task = std::make_unique<TKVSImportTaszk>(fileName);
      break;
    default:
      ShowInfo(ProgramText(kTextImportError) + "|" + ProgramText(kTextImportTypeNotAvailable), 0);
      return;
  }
  if (TaskManager) TaskManager->StartTask(std::move(task));
}
