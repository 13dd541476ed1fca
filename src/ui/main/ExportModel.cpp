#include "ui/main/ExportModel.h"

#include <memory>
#include <string>

#include "exchange/export/DrawingExportTasks.h"
#include "exchange/export/ExportTasks.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Application.h"
#include "results/store/KvEredmFile.h"
#include "ui/main/ExportDlg.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kTextExportTitle = 1466, kTextReplaceExportFile = 4628;
constexpr int32_t kTextNoReinforcementShown = 2658, kTextNoSurfaceElements = 2659, kTextNoSurfaceResults = 2660;

std::string ExportFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The chosen name with the extension of the file type.
std::string WithExportExtension(const std::string& path, int32_t filterIndex) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
  return stem + "." + ExportExtension(filterIndex);
}

std::string WithName(const std::string& text, const std::string& name) {
  std::string t = text;
  const size_t at = t.find("%s");
  if (at != std::string::npos) t.replace(at, 2, name);
  return t;
}

// The reinforcement drawing needs surface results of a static analysis and a
// view that shows a reinforcement component; the refusal is said in a box.
bool ReinforcementDrawingPossible(TModellViewDesktop& desktop) {
  TKorvDataBase& db = *desktop.Database;
  const TPackedFile* results = db.ResultFile();
  const std::string title = StripMenuCaption(ProgramText(kTextExportTitle)) + "|";
  if (!results || !(HasSurfaceResults(*results) || HasNonlinearSurfaceResults(*results))) {
    ShowError(title + ProgramText(db.Surfaces().Count() > 0 ? kTextNoSurfaceResults : kTextNoSurfaceElements));
    return false;
  }
  const TViewPanel* view = desktop.ActiveView();
  if (!view || view->Component < 81 || view->Component > 86) {
    ShowError(title + ProgramText(kTextNoReinforcementShown));
    return false;
  }
  return true;
}

}  // namespace

void ExportModel(TModellViewDesktop& desktop) {
  if (!desktop.Database) return;
  TKorvDataBase& db = *desktop.Database;
  TExportDialog dialog(nullptr);
  dialog.Options |= ofEnableSizing;
  dialog.Title = StripMenuCaption(ProgramText(kTextExportTitle));
  const std::string modelFile = db.GetFileName();
  dialog.FileName = modelFile.substr(modelFile.rfind('/') + 1);
  std::string folder = ProgramSettings ? ProgramSettings->GetLastExportFolder() : std::string();
  dialog.InitialDir = folder.empty() ? ExportFolderOf(modelFile) : folder;
  dialog.FilterIndex = ProgramSettings ? ProgramSettings->GetLastExportType() : 0;
  dialog.HasSelection = db.Lines().SelectedCount() + db.Surfaces().SelectedCount() > 0;
  std::string target;
  // A file of the chosen name and type that exists is replaced only when the
  // user says so; otherwise the dialog comes back with the name.
  for (;;) {
    if (!dialog.Execute()) return;
    target = WithExportExtension(dialog.FileName, dialog.FilterIndex);
    if (!sys::FileExists(target) || AskYesNo(WithName(ProgramText(kTextReplaceExportFile), target), 0)) break;
  }
  Application->ProcessMessages();
  if (ProgramSettings) {
    ProgramSettings->SetLastExportFolder(ExportFolderOf(dialog.FileName));
    ProgramSettings->SetLastExportType(dialog.FilterIndex);
  }
  std::unique_ptr<TTaskObj> task;
  switch (dialog.FilterIndex) {
    case etAOF:
      task = std::make_unique<TAOFExportTaszk>(target, dialog.ExportSelected, dialog.JoinMembers, 1);
      break;
    case etXSteelASCII:
      task = std::make_unique<TXSteelExportTaszk>(target, dialog.ExportSelected, dialog.JoinMembers, 1);
      break;
    case etSTEP:
      task = std::make_unique<TXSteelExportTaszk>(target, dialog.ExportSelected, false, 2);
      break;
    case etBoCAD:
      task = std::make_unique<TBoCADExportTaszk>(target, dialog.ExportSelected, dialog.JoinMembers, 3);
      break;
    case etBeamModel:
      task = std::make_unique<TSCDExportTaszk>(target, dialog.ExportSelected);
      break;
    case etViewDXF2000:
    case etViewDXF12:
      task = std::make_unique<TDXFExportTaszk>(target, dialog.ExportSelected, dialog.LengthUnit,
                                               dialog.FilterIndex == etViewDXF2000);
      break;
    case etReinforcementDXF:
    case etReinforcementLayersDXF:
      if (!ReinforcementDrawingPossible(desktop)) return;
      task = std::make_unique<TVBIExportTaszk>(target, dialog.ExportSelected, dialog.LengthUnit,
                                               uint8_t(dialog.FilterIndex == etReinforcementDXF ? 0 : 1));
      break;
    default:
      return;
  }
  if (TaskManager) TaskManager->StartTask(std::move(task));
}
