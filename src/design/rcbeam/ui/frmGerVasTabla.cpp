#include "design/rcbeam/ui/frmGerVasTabla.h"

#include <algorithm>
#include <vector>

#include "design/rcbeam/beam/BeamChain.h"
#include "design/rcbeam/ui/GerTableReport.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/MinMax.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Panels.h"
#include "reports/TablePrintDialog.h"
#include "reports/Composer.h"
#include "results/texts/CaseCaptions.h"
#include "tables/model/ColumnLayout.h"
#include "tables/model/frmGoTo.h"
#include "ui/controls/KvComp00.h"

namespace {

// The report snapshot's action text.
constexpr int32_t kGerTextSnapshot = 1566;

const TMertekObj* GerColumnUnit(const std::string& key) {
  if (key.empty()) return nullptr;
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && key == q->key) return GetQuantityObject(k);
  return nullptr;
}

}  // namespace

TfrmGerVasTabla::TfrmGerVasTabla(TComponent* AOwner, TKorvDataBase& db, const TBeamChain& chain)
    : TfrmGerVasTabla(AOwner, db, chain, false) {}

TfrmGerVasTabla::TfrmGerVasTabla(TComponent* AOwner, TKorvDataBase& db, const TBeamChain& chain, bool summary)
    : TfrmTabla(AOwner), Db(db), chain_(chain) {
  SetName(summary ? "frmGerVasKivonat" : "frmGerVasTabla");
  Table = std::make_unique<TGerReinforcementTable>(chain, db.GetDesignCode(), summary);
  acDokFoto = new TAction(this);
  acDokFoto->SetName("acDokFoto");
  acDokFoto->SetActionList(ActionList1);
  acDokFoto->SetCaption(ProgramText(kGerTextSnapshot));
  acDokFoto->OnExecute = [this](TObject* s) { acDokFotoStep(s); };
  tbDokFoto = new TToolButton(this);
  tbDokFoto->SetName("tbDokFoto");
  tbDokFoto->SetParent(ToolBar1);
  tbDokFoto->SetAction(acDokFoto);
  auto* separator = new TMenuItem(this);
  separator->SetCaption("-");
  miFile->Add(separator);
  miDokFoto = new TMenuItem(this);
  miDokFoto->SetName("miDokFoto");
  miDokFoto->SetAction(acDokFoto);
  miFile->Add(miDokFoto);
  acGoto->OnExecute = [this](TObject* s) { acGotoStep(s); };
  acPrint->OnExecute = [this](TObject* s) { acPrintStep(s); };
  OnShow = [this](TObject* s) {
    FormShow(s);
    btnCancel->SetVisible(false);
    btnOK->SetLeft(btnCancel->Left());
  };
}

TfrmGerVasTabla::~TfrmGerVasTabla() = default;

TfrmGerVasKivonat::TfrmGerVasKivonat(TComponent* AOwner, TKorvDataBase& db, const TBeamChain& chain)
    : TfrmGerVasTabla(AOwner, db, chain, true) {}

void TfrmGerVasTabla::InitWindow() { BuildTable(); }

void TfrmGerVasTabla::BuildTable() {
  SetTablaTipus(ttOlvashato);
  SetTableKind(tjVasalas);
  SetCaption(ProgramText(Table->Summary() ? kGerTextSummaryCaption : kGerTextTableCaption));
  TTmrDrawGrid* g = Grid;
  if (!g) return;
  g->LineColor = clNavy;
  const std::vector<TGerTableColumn>& columns = Table->Columns();
  g->SetColumnCount(int32_t(columns.size()));
  for (size_t i = 0; i < columns.size(); ++i) {
    const TGerTableColumn& c = columns[i];
    const TMertekObj* unit = GerColumnUnit(c.Quantity);
    std::string caption = c.CaptionText != 0 ? DocumentText(c.CaptionText) : std::string(" ");
    if (unit) caption += "|[" + unit->GetUnitName() + "]";
    const int32_t decimals = c.Decimals >= 0 ? c.Decimals : unit ? unit->Decimals : 0;
    // The point number is a number too; the row label and the gap are texts.
    const uint8_t kind = unit || i == 0 ? okFloat : okText;
    g->SetColumn(int32_t(i), true, false, kind, c.Width, decimals, c.Alignment, caption,
                 c.LongNameText != 0 ? ProgramText(c.LongNameText) : std::string(), -1);
  }
  g->KeyColumns = 1;
  g->SetSplitColumns(Table->SplitColumns());
  const std::vector<TColumnLayoutRec> records = ReadColumnLayout(Db.TablaParam(), Table->LayoutId(), g->ColumnCount());
  for (size_t i = 0; i < records.size() && i < g->Columns.size(); ++i) ApplyLayoutRecord(records[i], g->Columns[i]);
  // The torsion values only when the chain has torsion.
  const bool torsion = Table->TorsionShown();
  for (int32_t c : Table->TorsionColumns()) g->Columns[size_t(c)].Visible = torsion;
  g->UpdateVisibleColumns(records.empty());
  g->SetDataRowCount(Table->DataRows());
  g->NoNewRows = true;
  SetTitle(PrintTitle());
  g->Title1 = Title();
  if (!Table->Summary()) {
    auto* points = new TLabel(this);
    points->SetName("laPoints");
    points->SetParent(this);
    points->SetCaption(Format(ProgramText(kGerTextPointCount), Table->PointCount()));
    points->Font().Color = clNavy;
    points->SetBounds(laEditing->Left() + laEditing->Width() + 4, laEditing->Top(), 180, laEditing->Height());
  }
}

std::string TfrmGerVasTabla::PrintTitle() const {
  std::string head = DocumentText(Table->Summary() ? kGerDocSummaryTitle : kGerDocTableTitle);
  const size_t bracket = head.find('[');
  if (bracket != std::string::npos) head.resize(bracket);
  while (!head.empty() && head.back() == ' ') head.pop_back();
  std::string caseCaption = CaseCaption;
  if (caseCaption.empty())
    GetResultCaseCaptionOf(chain_.View.AnalysisKind, chain_.View.CaseKind, chain_.View.CaseId, caseCaption, false);
  return caseCaption.empty() ? head : head + " [" + caseCaption + "]";
}

void TfrmGerVasTabla::StoreLayout() {
  if (!Grid) return;
  std::vector<TColumnLayoutRec> records;
  records.reserve(Grid->Columns.size());
  for (const TOszlop& column : Grid->Columns) records.push_back(LayoutRecordOf(column));
  WriteColumnLayout(Db.TablaParam(), Table->LayoutId(), records);
}

void TfrmGerVasTabla::DoneWindow() { StoreLayout(); }

void TfrmGerVasTabla::SetActions() {
  TfrmTabla::SetActions();
  acGrafikusUj->SetVisible(false);
  acGrafikusModositas->SetVisible(false);
  acDokFoto->SetEnabled(Grid != nullptr);
}

void TfrmGerVasTabla::ReadCell(int32_t row, int32_t column, std::string& text) {
  text = Table->CellText(row, column);
}

double TfrmGerVasTabla::ReadCellValue(int32_t row, int32_t column) { return Table->CellValue(row, column); }

bool TfrmGerVasTabla::GoToPoint(int32_t n) {
  if (!Grid) return false;
  const int32_t r = Table->RowOfPoint(n);
  if (r < Grid->FixedRows() || r >= Grid->RowCount()) return false;
  Grid->MoveToCell(r, std::max(Grid->Col(), Grid->FixedCols()), true);
  return true;
}

void TfrmGerVasTabla::acGotoStep(TObject*) {
  auto* dialog = NewForm<TfrmGoTo>(this);
  const bool ok = dialog->ShowModal() == mrOk;
  const std::string text = dialog->teRange->Text();
  dialog->Free();
  if (!ok) return;
  int32_t n = 0;
  try {
    n = std::stoi(text);
  } catch (...) {
    return;
  }
  GoToPoint(n);
}

void TfrmGerVasTabla::acPrintStep(TObject*) {
  if (!Grid) return;
  Grid->Title1 = Title();
  auto* dialog = NewForm<TfrmComposer>(this);
  dialog->FDataBase = &Db;
  dialog->FComposer->FDataBase = &Db;
  dialog->SetImageList(imgGrid);
  dialog->SetGrid(Grid);
  const bool titled = Grid->TitleRequired;
  Grid->TitleRequired = true;
  try {
    dialog->ShowModal();
  } catch (...) {
    Grid->TitleRequired = titled;
    dialog->Free();
    throw;
  }
  Grid->TitleRequired = titled;
  dialog->Free();
}

bool TfrmGerVasTabla::acDokFotoStep(TObject*) {
  LastSnapshotFile.clear();
  LastSnapshotError.clear();
  if (!Grid) return false;
  const TGerSnapshotResult r = AddGerTableToReport(Db, *Grid, Title());
  if (!r.Ok) {
    LastSnapshotError = r.Error;
    ShowError(ProgramText(kGerTextSnapshot) + "|" + r.Error);
    return false;
  }
  LastSnapshotFile = r.FileName;
  return true;
}

void ShowBeamTable(TKorvDataBase& db, const TBeamChain& chain, bool summary) {
  if (!chain.DesignDone) return;
  TForm* owner = Application ? Application->MainForm() : nullptr;
  TfrmGerVasTabla* w = summary ? NewForm<TfrmGerVasKivonat>(owner, db, chain) : NewForm<TfrmGerVasTabla>(owner, db, chain);
  try {
    w->ShowModal();
  } catch (...) {
    w->Free();
    throw;
  }
  w->Free();
}
