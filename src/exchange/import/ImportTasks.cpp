#include "exchange/import/ImportTasks.h"

#include <memory>

#include "exchange/import/STLModelImport.h"
#include "exchange/import/frSTLImport.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Application.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/ViewChangeSet.h"

namespace {

// What an import may have changed in the views; the STL surface brings no
// loads (bit 6).
constexpr int32_t kTextImportNoteTitle = 2617;
constexpr TViewChangeSet kSTLImportRedraw{0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38};

std::string ImportNameWithoutFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TSTLImportTaszk::TSTLImportTaszk(const std::string& fileName) : TKorvTaszk(kLevelTool), FileName(fileName) {}

void TSTLImportTaszk::Start() {
  // The task ends on every way out, also when the import raises.
  TScopeExit ended{[this] { Free(); }};
  Application->ProcessMessages();
  TModellViewDesktop* desktop = Desktop();
  if (!desktop || !desktop->Database) return;
  auto dialog = std::make_unique<TfrmSTLImport>(nullptr, ImportNameWithoutFolder(FileName));
  if (dialog->ShowModal() != mrOk) return;
  Application->ProcessMessages();
  desktop->SaveUndoStep(ProgramText(kTextSTLImportUndo), kImportUndoMask);
  desktop->AppendUndoStepName(FormatTextArgs("(%s)", {FileName}));
  std::string message;
  const int32_t r = ImportSTL(*desktop->Database, FileName, dialog->Overwrite(), dialog->LengthUnit(),
                              dialog->Tolerance(), message);
  if (r != 0) {
    ShowError(message);
    return;
  }
  // The note on triangles left out of the surface.
  if (!message.empty()) ShowInfo(ProgramText(kTextImportNoteTitle) + "|" + message, 0);
  desktop->InvalidateAllViews(kSTLImportRedraw);
}
