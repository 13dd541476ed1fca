#include "ui/main/TaskHookBinding.h"

#include <algorithm>

#include "edit/geometry/EltolTaszk.h"
#include "edit/geometry/frmKottaPar.h"
#include "edit/geometry/KottaDragTaszk.h"
#include "edit/geometry/KottaModTaszk.h"
#include "edit/geometry/VonalzoTaszk.h"
#include "edit/geometry/frmTorles.h"
#include "edit/geometry/frmVonalzoBeallito.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "graphics/drawing/DxfLayers.h"
#include "model/core/KorvDataBase.h"
#include "reports/DrawingSources.h"
#include "reports/RtfGridExport.h"
#include "reports/TableFactory.h"
#include "results/store/ResultSets.h"
#include "tables/model/FilterHooks.h"
#include "tables/model/ModelTreeBuilder.h"
#include "sections/SzelvenyList.h"
#include "tables/model/SectionTables.h"
#include "tables/model/TableHooks.h"
#include "tables/model/frTul2.h"
#include "tables/model/frmTbl.h"
#include "tables/results/frmEredmMegjelenites.h"
#include "ui/main/ElementActions.h"
#include "ui/main/MainWindow.h"
#include "ui/main/MessageBoxes.h"
#include "ui/main/ResultPageControls.h"
#include "ui/main/frmPersp.h"
#include "ui/main/frmUnits.h"
#include "ui/controls/StructCombo.h"
#include "ui/tasks/JelolTaszk.h"
#include "ui/views/KorvTaskPanel.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/ZoomTask.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/ViewGenerator.h"
#include "ui/views/Views.h"

namespace {

// The title of the box that names why an RTF export was not written.
constexpr int32_t kTaskHookTextRtfExport = 15891;

// The table browser's tree reads the result page and its case list; list
// kinds 0, 1, 2 are the static, vibration and buckling lists.
void BindModelTreeHooks(TForm* owner) {
  auto controls = [owner]() -> TResultPageControls* {
    auto* main = dynamic_cast<TfrmKorv*>(owner);
    return main ? main->ResultControls.get() : nullptr;
  };
  TModelTreeHooks& h = ModelTreeHooks();
  h.ResultPageKind = [controls] {
    const TResultPageControls* c = controls();
    return c ? int32_t(c->ResultPageKind) : 0;
  };
  h.ResultCaseCount = [controls](int32_t list) {
    const TResultPageControls* c = controls();
    return c ? c->ScratchCaseLists.OfPage(list).Count() : 0;
  };
  // The case combo of the page in use names its entry of the case list.
  TableHooks().CurrentResultCase = [controls] {
    const TResultPageControls* c = controls();
    const TStructCombo* cases = c ? c->Page().Cases : nullptr;
    return cases ? std::max(0, cases->ObjectIndex()) : 0;
  };
  // The nonlinear spring tables list a case whose increments give some
  // surface a bed modulus.
  h.HasNonlinearSpringResults = [owner](int32_t caseId) {
    auto* main = dynamic_cast<TfrmKorv*>(owner);
    const TResultSets* sets = main && main->Desktop ? main->Desktop->Database->ResultSets() : nullptr;
    return sets && sets->StatikaII && sets->StatikaII->HasSpringResults(caseId);
  };
  h.ResultCase = [controls](int32_t list, int32_t n) {
    TResultCaseEntry e;
    TResultCaseItem item;
    if (const TResultPageControls* c = controls(); c && c->ScratchCaseLists.OfPage(list).Get(n, item))
      e = TResultCaseEntry{item.AnalysisKind, item.SpecialKind, item.CaseId, item.CaseEntry, item.Step};
    return e;
  };
}

}  // namespace

void BindTaskHooks(TForm* owner) {
  TTaskHooks& h = TaskHooks();
  h.ShowDeleteDialog = [owner](int32_t variant, TDeleteChoices& choices) {
    TfrmTorles* dialog = TfrmTorles::CreateForPage(owner, uint8_t(variant));
    if (!dialog) return false;
    TScopeExit freed{[dialog] { dialog->Free(); }};
    if (dialog->ShowModal() != mrOk) return false;
    choices = dialog->Choices();
    return true;
  };
  h.CreateElementTool = CreateBuiltElementTool;
  // The rulers: the drag of the idle task and the settings of a clicked ruler.
  h.CreateRulerDragTask = [](int32_t level, int32_t ruler, const TVector3& point) -> std::unique_ptr<TTaskObj> {
    return std::make_unique<TVonalzoDragTaszk>(level, ruler, point);
  };
  h.EditRuler = [owner](int32_t ruler) {
    if (auto* main = dynamic_cast<TfrmKorv*>(owner)) EditRulers(owner, main->Desktop, ruler);
  };
  // A press on a dimension record drags it (and for linear ones its chain or the selection).
  h.CreateDimensionDragTask = [owner](int32_t dimension) -> std::unique_ptr<TTaskObj> {
    auto* main = dynamic_cast<TfrmKorv*>(owner);
    return MakeDimensionDragTask(main && main->Desktop ? main->Desktop->Database.get() : nullptr, kLevelDrag, dimension);
  };
  // A double click on a dimension record edits the selected ones of its family.
  h.CreateDimensionModifyTask = [](int32_t level, int32_t dimension) -> std::unique_ptr<TTaskObj> {
    return std::make_unique<TKottaModTaszk>(level, dimension);
  };
  DimensionEditDialog() = [owner](TDimensionEditValues& values) { return TfrmKottaPar::EditValues(owner, values); };
  // The dimension parameters open the units dialog on the dimension texts' units.
  DimensionUnitsDialog() = [owner] {
    const int32_t kind = QuantityKindOfKey("DIMSIZE");
    for (int32_t g = 0; g < kUnitGroupCount; ++g)
      if (const TUnitGroup* group = UnitGroup(g);
          group && ProgramSettings && std::find(group->Kinds.begin(), group->Kinds.end(), kind) != group->Kinds.end())
        ProgramSettings->SetUnitGroup(g);
    TfrmUnits* dialog = NewForm<TfrmUnits>(owner);
    TScopeExit freed{[dialog] { dialog->Free(); }};
    return dialog->ShowModal() == mrOk;
  };
  // The drag command moves the selection (rulers and dimensions have their own).
  h.CreateDragTask = [](int32_t level, const TVector3& point) -> std::unique_ptr<TTaskObj> {
    return std::make_unique<TDragTaszk>(level, point);
  };
  InstallModalSelection();
  InstallZoomTask();
  BindFilterHooks(owner);
  TableHooks().InputFields = [](const std::string& text, const std::vector<std::string>& fields,
                                std::vector<std::string>& values) {
    TInputResult result;
    shell::InputFieldsDlg(text, fields, kBtnOK | kBtnCancel, false, 1, 0, result);
    values = result.Values;
    return result.ModalResult;
  };
  TableHooks().AskYesNoCancel = [](const std::string& text) { return shell::AskYesNoCancel(text, 0); };
  TableHooks().ReferenceStartingSet = [owner] {
    TfrmTulSzRef& dialog = EnsureReferenceStartingSetDialog(owner);
    return dialog.ShowModal() == mrOk && dialog.ChoiceChanged();
  };
  // Sections drawn in the editor from the browser go to the shown section table.
  TableHooks().AddDrawnSections = [](TTmrDrawGrid& grid, TSzelvenyList& drawn) {
    if (auto* table = dynamic_cast<TSzelvenyGridBase*>(&grid)) table->TakeSections(drawn, true, true);
  };
  TableHooks().PutCurrentSection = [](TTmrDrawGrid& grid, TSzelvenyList& editor) -> int32_t {
    auto* table = dynamic_cast<TSzelvenyGridBase*>(&grid);
    if (!table || !table->CopyCurrentSection(editor)) return -1;
    TSzelvGeomRec geometry{};
    return editor.GetGeometryHeader(1, geometry) ? int32_t(geometry.Kind) : 0;
  };
  TableHooks().TakeEditedSection = [](TTmrDrawGrid& grid, TSzelvenyList& edited) {
    if (auto* table = dynamic_cast<TSzelvenyGridBase*>(&grid)) table->TakeSections(edited, false, false);
  };
  TableHooks().HasEditableSection = [](TTmrDrawGrid& grid) {
    auto* table = dynamic_cast<TSzelvenyGridBase*>(&grid);
    return table && table->HasGeometry();
  };
  BindModelTreeHooks(owner);
  // Drawings printed and exported from the model view come from the view
  // desktop's generator; the active view's drawing names the DXF layers.
  DrawingSourceHooks.Finders[kDrawingSourceModelView] = [owner](TDrawingSource& source) {
    auto* main = dynamic_cast<TfrmKorv*>(owner);
    if (!main || !main->Desktop) return false;
    source.Generator = &main->Desktop->Generator();
    TModellViewDesktop* desktop = main->Desktop;
    source.WriteLayers = [desktop](TPaintDevice& device) {
      TViewPanel* view = desktop->ActiveView();
      if (view && view->Drawing) DefineDxfLayers(*view->Drawing, device);
    };
    // What the print dialog offers depends on the active view: a
    // perspective view has no scale, a rendered one no DXF.
    const TRect client = desktop->DesktopClientRect();
    source.DesktopWidth = client.Width();
    source.DesktopHeight = client.Height();
    if (TViewPanel* view = desktop->ActiveView()) {
      if (view->Projector()) source.ViewKind = view->Projector()->GetViewKind();
      source.RenderMode = view->RenderMode;
      float l = 0, t = 0, r = 1, b = 1;
      if (!desktop->MaximizedIndex) view->GetFrame(l, t, r, b);
      source.ViewShareX = std::clamp(double(r - l), 0.0, 1.0);
      source.ViewShareY = std::clamp(double(b - t), 0.0, 1.0);
    }
    return true;
  };
  // The browser removed the results: the active page restarts its task.
  TableHooks().PageChange = [owner] {
    if (auto* main = dynamic_cast<TfrmKorv*>(owner)) main->PageControl1Change(main);
  };
  // The browser opens every table through the program's table factory.
  TableHooks().CreateTableGrid = CreateTableGrid;
  // The table window writes the shown grid as an RTF document; what keeps
  // it from being written is named in a box.
  TableHooks().ExportRtf = [](TTmrDrawGrid& grid, const std::string& fileName) {
    std::string message;
    if (!ExportGridAsRtf(grid, fileName, RtfTemplateInUse(), message) && !message.empty())
      ShowError(ProgramText(kTaskHookTextRtfExport) + "|" + message);
  };
  TableHooks().ResultOptions = EditResultDisplayOptions;
  TableHooks().UnitsDialog = [owner] {
    TfrmUnits* dialog = NewForm<TfrmUnits>(owner);
    TScopeExit freed{[dialog] { dialog->Free(); }};
    return dialog->ShowModal() == mrOk;
  };
  h.ShowTable = [owner](int32_t tableId) { TableBrowser(owner)->ShowTable(tableId); };
  // The starting-set dialogs are made by the table browser that shows them:
  // made here, any one of them kept a Shift-click in the view from selecting
  // its line (GeometryUseCase), which is still to be explained.
  // A rotation by the view button shows its angles in an open perspective window.
  RefreshPerspectiveWindowProc = [owner] {
    auto* main = dynamic_cast<TfrmKorv*>(owner);
    if (main && main->Perspective && main->Perspective->Visible()) main->Perspective->RefreshControls();
  };
}

void UnbindTaskHooks() {
  TTaskHooks& h = TaskHooks();
  h.ShowDeleteDialog = nullptr;
  h.SelectObjectsModal = nullptr;
  h.CreateElementTool = nullptr;
  h.CreateRulerDragTask = nullptr;
  h.CreateDimensionDragTask = nullptr;
  h.CreateDimensionModifyTask = nullptr;
  DimensionEditDialog() = nullptr;
  DimensionUnitsDialog() = nullptr;
  h.EditRuler = nullptr;
  h.CreateDragTask = nullptr;
  h.ShowTable = nullptr;
  RefreshPerspectiveWindowProc = nullptr;
  DrawingSourceHooks.Finders[kDrawingSourceModelView] = nullptr;
  UnbindFilterHooks();
  TableHooks().InputFields = nullptr;
  TableHooks().PageChange = nullptr;
  TableHooks().CurrentResultCase = nullptr;
  TableHooks().AskYesNoCancel = nullptr;
  TableHooks().UnitsDialog = nullptr;
  TableHooks().ReferenceStartingSet = nullptr;
  TableHooks().AddDrawnSections = nullptr;
  TableHooks().PutCurrentSection = nullptr;
  TableHooks().TakeEditedSection = nullptr;
  TableHooks().HasEditableSection = nullptr;
  TableHooks().CreateTableGrid = nullptr;
  TableHooks().ResultOptions = nullptr;
  TableHooks().ExportRtf = nullptr;
  MakeZoomTask = nullptr;
  ModelTreeHooks() = TModelTreeHooks{};
}
