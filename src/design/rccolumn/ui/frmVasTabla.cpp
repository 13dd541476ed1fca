#include "design/rccolumn/ui/frmVasTabla.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "design/rccolumn/ColumnTexts.h"
#include "design/rccolumn/ui/frmTst.h"
#include "ui/controls/LabelMertek.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/MinMax.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Bars.h"
#include "results/texts/CaseCaptions.h"
#include "results/texts/TextContext.h"
#include "tables/model/ColumnLayout.h"
#include "tables/model/frmGoTo.h"
#include "ui/controls/KvComp00.h"
#include "ui/controls/LabelMertek.h"

namespace {

uint8_t GridKind(TColumnCellKind k) {
  switch (k) {
    case cckText: return okText;
    case cckInteger: return okInteger;
    default: return okFloat;
  }
}

// Columns that may start a part of a printed wide table.
constexpr int32_t kPrintStarts[] = {4, 5, 6, 8, 10, 12, 14, 16, 18, 20};

}  // namespace

TColumnResultCase ActiveColumnResultCase() {
  TColumnResultCase rc;
  if (TTextContext* c = TextContext()) {
    const TTextViewState v = c->ViewState();
    rc.Mode = v.EnvelopeKind;
    rc.AnalysisKind = v.AnalysisKind;
    rc.CaseId = v.AnalysisKind <= 1 ? v.CaseId : v.ResultNumber;
  }
  return rc;
}

TfrmVasTabla::TfrmVasTabla(TComponent* AOwner, TKorvDataBase& db, const TColumnResultCase& resultCase,
                           const TColumnTableUnits& units)
    : TfrmVasTabla(AOwner, std::make_unique<TColumnResultTable>(db, units), resultCase) {}

TfrmVasTabla::TfrmVasTabla(TComponent* AOwner, std::unique_ptr<TColumnResultTable> table,
                           const TColumnResultCase& resultCase)
    : TfrmTabla(AOwner), Table(std::move(table)) {
  SetName("frmVasTabla");
  Table->ResultCase = resultCase;
  Table->OnRow = [this](int32_t row) { return OnRowEvent ? OnRowEvent(this, row) : 0; };
  acDokFoto = new TAction(this);
  acDokFoto->SetName("acDokFoto");
  acDokFoto->SetActionList(ActionList1);
  tbDokFoto = new TToolButton(this);
  tbDokFoto->SetName("tbDokFoto");
  tbDokFoto->SetParent(ToolBar1);
  tbDokFoto->SetAction(acDokFoto);
  auto* separator = new TMenuItem(this);
  separator->SetCaption("-");
  miEdit->Add(separator);
  miDokFoto = new TMenuItem(this);
  miDokFoto->SetName("miDokFoto");
  miDokFoto->SetAction(acDokFoto);
  miEdit->Add(miDokFoto);
  acGoto->OnExecute = [this](TObject* s) { acGotoStep(s); };
  OnShow = [this](TObject* s) { ShowStep(s); };
}

TfrmVasTabla::~TfrmVasTabla() = default;

bool TfrmVasTabla::Validating() const { return Grid && (Grid->BulkState == 2 || Grid->BulkState == 3); }

void TfrmVasTabla::InitWindow() {
  BuildTable();
  if (Grid) Grid->LineColor = clNavy;
  Table->ResultsValid = false;
  acDokFoto->SetCaption(ProgramText(kTextSnapshot));
}

void TfrmVasTabla::BuildTable() {
  SetTablaTipus(ttBovitheto);
  SetTableKind(tjVasalas);
  SetCaption(ProgramText(kTextTableCaption));
  Table->SpecialRows = true;
  Table->TwoEnds = true;
  FillTable([this] { return Table->Rows.Count(); }, [this](TTmrDrawGrid& g) {
    const std::vector<TColumnTableColumn> columns = Table->Columns();
    g.SetColumnCount(kColumnTableColumns);
    for (int32_t i = 0; i < kColumnTableColumns; ++i) {
      const TColumnTableColumn& c = columns[size_t(i)];
      g.SetColumn(i, c.Visible, c.Editable, GridKind(c.Kind), c.Width, c.Decimals, c.Alignment, c.Caption, c.LongName,
                  -1);
    }
    g.KeyColumns = 1;
    g.SetVisibleColumns(kPrintStarts, int32_t(std::size(kPrintStarts)) - 1);
    const std::vector<TColumnLayoutRec> records =
        ReadColumnLayout(Table->Db.TablaParam(), kColumnTableLayoutNo, g.ColumnCount());
    for (size_t i = 0; i < records.size() && i < g.Columns.size(); ++i) ApplyLayoutRecord(records[i], g.Columns[i]);
    // Where the rows came from shows for every result case but a single one.
    if (Table->ResultCase.Mode != 0)
      for (int32_t i : {2, 3, 4}) g.Columns[size_t(i)].Visible = true;
    g.UpdateVisibleColumns(records.empty());
  });
}

void TfrmVasTabla::FillTable(const std::function<int32_t()>& rowCount,
                             const std::function<void(TTmrDrawGrid&)>& layOut) {
  TTmrDrawGrid* g = Grid;
  // The rows, with the progress bar running while the lines are read.
  Application->ProcessMessages();
  TProcessBar* bar = ProcessBar;
  if (bar) bar->Start(ProgramText(kTextRowsProgress), false, double(Table->Db.Lines().Count()));
  auto finish = [&] {
    if (g) g->SetDataRowCount(rowCount());
    if (bar) bar->Finish();
  };
  try {
    Table->BuildRows([bar](int32_t i, int32_t) {
      if (bar) bar->SetPosition(i);
    });
  } catch (...) {
    finish();
    throw;
  }
  if (!g) {
    finish();
    return;
  }
  layOut(*g);
  finish();

  std::string caseCaption = CaseCaption;
  if (caseCaption.empty())
    GetResultCaseCaptionOf(Table->ResultCase.AnalysisKind, Table->ResultCase.Mode, Table->ResultCase.CaseId,
                           caseCaption, false);
  SetTitle(TitleWith(caseCaption));
  g->Title1 = Title();
  // Rows come only through the new-row action (the entry form).
  g->NoNewRows = true;
}

std::string TfrmVasTabla::TitleWith(const std::string& bracketed) const {
  std::string head = Caption();
  const size_t bracket = head.find('[');
  if (bracket != std::string::npos) head.resize(bracket);
  while (!head.empty() && head.back() == ' ') head.pop_back();
  return head + " [" + bracketed + "]";
}

void TfrmVasTabla::StoreLayout() {
  if (!Grid) return;
  std::vector<TColumnLayoutRec> records;
  records.reserve(Grid->Columns.size());
  for (const TOszlop& column : Grid->Columns) records.push_back(LayoutRecordOf(column));
  WriteColumnLayout(Table->Db.TablaParam(), kColumnTableLayoutNo, records);
}

void TfrmVasTabla::DoneWindow() { StoreLayout(); }

void TfrmVasTabla::ShowStep(TObject* Sender) {
  btnCancel->SetVisible(false);
  btnOK->SetLeft(btnCancel->Left());
  FormShow(Sender);
  std::string caseCaption = CaseCaption;
  if (caseCaption.empty())
    GetResultCaseCaptionOf(Table->ResultCase.AnalysisKind, Table->ResultCase.Mode, Table->ResultCase.CaseId,
                           caseCaption, false);
  SetTitle(TitleWith(Table->SectionName + ", " + caseCaption));
  if (Grid) Grid->Title1 = Title();
  // Elements that gave no rows are named once.
  if (!shownErrors_ && !Table->Errors.empty()) {
    shownErrors_ = true;
    std::string text = ProgramText(kTextRowsSkippedTitle);
    for (const std::string& line : Table->Errors) text += "|" + line;
    ShowWarning(text, 1);
  }
}

void TfrmVasTabla::SetActions() {
  TfrmTabla::SetActions();
  // Printing and the report snapshot wait for the report store and the
  // table print of the program.
  acPrint->SetEnabled(false);
  acDokFoto->SetEnabled(false);
  acGrafikusUj->SetVisible(false);
  acGrafikusModositas->SetVisible(false);
}

void TfrmVasTabla::acPasteUpdate(TObject*) {}

void TfrmVasTabla::acUjAdatExecute(TObject*) {
  Table->NewRow = TColumnForceRow{};
  // A paste fills the buffer through the cells and appends it at the end of
  // each row: the action only empties the buffer then.
  if (!Grid || Grid->BulkState != 0) return;
  auto* form = NewForm<TfrmTst>(this, Table->TwoEnds, const_cast<TMertekObj*>(Table->Units.Force),
                                const_cast<TMertekObj*>(Table->Units.Moment));
  Table->EntryCancelled = form->ShowModal() != mrOk;
  if (!Table->EntryCancelled)
    Table->SetNewRowForces(form->lmNx->GetValueExt(), form->lmMya->GetValueExt(), form->lmMza->GetValueExt(),
                           form->lmMyf->GetValueExt(), form->lMMzf->GetValueExt());
  form->Free();
  if (Table->EntryCancelled) return;
  Table->Rows.Add(Table->NewRow, " ");
  Grid->SetDataRowCount(Table->Rows.Count());
  Application->ProcessMessages();
  Grid->MoveToCell(Grid->RowCount() - 1, 9, true);
  if (Grid->Mode() == 1) Grid->CancelNewRow();
  Grid->Invalidate();
  Table->Modified = true;
  Changed = true;
  NotifyRowChanged(Table->Rows.Count());
}

void TfrmVasTabla::StartNewRow() {
  acUjAdatExecute(this);
  if (Grid && Grid->BulkState == 0 && Grid->Mode() == 1) Grid->CancelNewRow();
}

TGridFrissites TfrmVasTabla::EndRow() {
  if (Grid && Grid->BulkState == 5) {
    Table->AppendNewRow();
    Grid->SetDataRowCount(Table->Rows.Count());
    Changed = true;
    if (Grid) Grid->InvalidateRow(Table->Rows.Count());
  }
  return gfAll;
}

void TfrmVasTabla::DeleteGridRows(int32_t top, int32_t& count) {
  const int32_t n = Table->Rows.Count();
  if (top < 1 || top > n || count <= 0) {
    count = 0;
    return;
  }
  count = std::min(count, n - top + 1);
  if (Table->DeleteRows(top, count)) Changed = true;
  if (Grid) Grid->Invalidate();
}

void TfrmVasTabla::ReadCell(int32_t row, int32_t column, std::string& text) { text = Table->CellText(row, column); }

double TfrmVasTabla::ReadCellValue(int32_t row, int32_t column) { return Table->CellValue(row, column); }

TGridFrissites TfrmVasTabla::WriteCell(int32_t row, int32_t column, const std::string& text) {
  if (column < 5 || column > 9) return gfCell;
  double value = 0;
  if (!StrToValue(text, value)) return gfRefused;
  const TMertekObj* unit = column == 5 ? Table->Units.Force : Table->Units.Moment;
  if (unit) value = unit->DisplayToBase(value);
  return WriteCellValue(row, column, value);
}

TGridFrissites TfrmVasTabla::WriteCellValue(int32_t row, int32_t column, double value) {
  const bool modifiedBefore = Table->Modified;
  const int32_t answer = Table->WriteValue(row, column, value, Grid && Grid->Mode() == 1, Validating());
  if (Table->Modified && !modifiedBefore) Changed = true;
  return TGridFrissites(answer);
}

void TfrmVasTabla::NotifyRowChanged(int32_t row) {
  Table->NotifyRowChanged(row);
  if (Grid) Grid->InvalidateRow(row);
}

void TfrmVasTabla::acGotoStep(TObject*) {
  if (!Grid) return;
  auto* dialog = NewForm<TfrmGoTo>(this);
  const bool ok = dialog->ShowModal() == mrOk;
  const std::string text = dialog->teRange->Text();
  dialog->Free();
  if (!ok) return;
  int32_t number = 0;
  try {
    number = std::stoi(text);
  } catch (...) {
    return;
  }
  const int32_t r = Table->FindRowOfElement(number);
  if (r < 1) return;
  const int32_t line = GridLineOfRow(r);
  if (line >= Grid->FixedRows() && line < Grid->RowCount())
    Grid->MoveToCell(line, std::max(Grid->Col(), Grid->FixedCols()), true);
}

void TfrmVasTabla::acExpDBaseExecute(TObject* Sender) {
  if (Grid) {
    const bool hidden = std::any_of(Grid->Columns.begin(), Grid->Columns.end(), [](const TOszlop& c) { return !c.Visible; });
    if (hidden && AskYesNo(ProgramText(kTextExportTitle) + "|" + ProgramText(kTextExportHidden) + "\r\n" +
                               ProgramText(kTextExportShowAll),
                           0)) {
      for (TOszlop& c : Grid->Columns) c.Visible = true;
      Grid->UpdateVisibleColumns(false);
    }
  }
  TfrmTabla::acExpDBaseExecute(Sender);
}
