#include "design/rccolumn/ui/frmSTASVasTabla.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "design/rccolumn/ColumnTexts.h"
#include "design/rccolumn/ui/frmTst.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "results/texts/CaseCaptions.h"
#include "tables/model/ColumnLayout.h"
#include "ui/controls/KvComp00.h"
#include "ui/controls/LabelMertek.h"

namespace {

uint8_t STASGridKind(TColumnCellKind k) {
  switch (k) {
    case cckText: return okText;
    case cckInteger: return okInteger;
    default: return okFloat;
  }
}

// Columns that may start a part of a printed wide table.
constexpr int32_t kSTASPrintStarts[] = {3, 4, 7, 9, 11, 13};
// Where the row comes from: shown for every result case but a single one.
constexpr int32_t kSTASOriginColumns[] = {1, 2, 3, 15};
constexpr int32_t kSTASFirstEditable = 4;

}  // namespace

TfrmSTASVasTabla::TfrmSTASVasTabla(TComponent* AOwner, TKorvDataBase& db, const TColumnResultCase& resultCase,
                                   const TColumnTableUnits& units)
    : TfrmVasTabla(AOwner, std::make_unique<TSTASColumnTable>(db, units), resultCase) {
  SetName("frmSTASVasTabla");
}

void TfrmSTASVasTabla::BuildTable() {
  SetTablaTipus(ttBovitheto);
  SetTableKind(tjVasalas);
  SetCaption(ProgramText(kTextTableCaption));
  Table->SpecialRows = false;
  Table->TwoEnds = false;
  FillTable([this] { return STAS().LineCount(); }, [this](TTmrDrawGrid& g) {
    const std::vector<TColumnTableColumn> columns = STAS().STASColumns();
    g.SetColumnCount(kSTASTableColumns);
    for (int32_t i = 0; i < kSTASTableColumns; ++i) {
      const TColumnTableColumn& c = columns[size_t(i)];
      g.SetColumn(i, c.Visible, c.Editable, STASGridKind(c.Kind), c.Width, c.Decimals, c.Alignment, c.Caption,
                  c.LongName, -1);
    }
    g.KeyColumns = 1;
    g.SetVisibleColumns(kSTASPrintStarts, int32_t(std::size(kSTASPrintStarts)) - 1);
    const std::vector<TColumnLayoutRec> records =
        ReadColumnLayout(Table->Db.TablaParam(), kSTASTableLayoutNo, g.ColumnCount());
    for (size_t i = 0; i < records.size() && i < g.Columns.size(); ++i) ApplyLayoutRecord(records[i], g.Columns[i]);
    // A stored layout does not show where single-case rows come from.
    for (int32_t i : kSTASOriginColumns) g.Columns[size_t(i)].Visible = Table->ResultCase.Mode != 0;
    g.UpdateVisibleColumns(records.empty());
  });
}

void TfrmSTASVasTabla::StoreLayout() {
  if (!Grid) return;
  std::vector<TColumnLayoutRec> records;
  records.reserve(Grid->Columns.size());
  for (const TOszlop& column : Grid->Columns) records.push_back(LayoutRecordOf(column));
  WriteColumnLayout(Table->Db.TablaParam(), kSTASTableLayoutNo, records);
}

void TfrmSTASVasTabla::acUjAdatExecute(TObject*) {
  Table->NewRow = TColumnForceRow{};
  if (!Grid || Grid->BulkState != 0) return;
  // One pair of moments serves both ends.
  auto* form = NewForm<TfrmTst>(this, false, const_cast<TMertekObj*>(Table->Units.Force),
                                const_cast<TMertekObj*>(Table->Units.Moment));
  Table->EntryCancelled = form->ShowModal() != mrOk;
  if (!Table->EntryCancelled)
    Table->SetNewRowForces(form->lmNx->GetValueExt(), form->lmMya->GetValueExt(), form->lmMza->GetValueExt(),
                           form->lmMya->GetValueExt(), form->lmMza->GetValueExt());
  form->Free();
  if (Table->EntryCancelled) return;
  Table->Rows.Add(Table->NewRow, " ");
  Grid->SetDataRowCount(STAS().LineCount());
  Application->ProcessMessages();
  Grid->MoveToCell(STAS().LineCount(), kSTASFirstEditable, true);
  if (Grid->Mode() == 1) Grid->CancelNewRow();
  Grid->Invalidate();
  Table->Modified = true;
  Changed = true;
  NotifyRowChanged(Table->Rows.Count());
}

TGridFrissites TfrmSTASVasTabla::EndRow() {
  if (Grid && Grid->BulkState == 5) {
    Table->AppendNewRow();
    Grid->SetDataRowCount(STAS().LineCount());
    Changed = true;
    Grid->Invalidate();
  }
  return gfAll;
}

void TfrmSTASVasTabla::DeleteGridRows(int32_t top, int32_t& count) {
  count = STAS().DeleteLines(top, count);
  if (count > 0) {
    Changed = true;
    if (Grid) Grid->SetDataRowCount(STAS().LineCount());
  }
  if (Grid) Grid->Invalidate();
}

void TfrmSTASVasTabla::ReadCell(int32_t row, int32_t column, std::string& text) { text = STAS().LineText(row, column); }

double TfrmSTASVasTabla::ReadCellValue(int32_t row, int32_t column) { return STAS().LineValue(row, column); }

TGridFrissites TfrmSTASVasTabla::WriteCell(int32_t row, int32_t column, const std::string& text) {
  const TMertekObj* unit = STAS().InputUnit(column);
  if (!unit) return gfCell;
  double value = 0;
  if (!StrToValue(text, value)) return gfRefused;
  // Read in the unit the column shows its values in.
  return WriteCellValue(row, column, unit->DisplayToBase(value));
}

TGridFrissites TfrmSTASVasTabla::WriteCellValue(int32_t row, int32_t column, double value) {
  const bool modifiedBefore = Table->Modified;
  const int32_t answer = STAS().WriteLineValue(row, column, value, Grid && Grid->Mode() == 1, Validating());
  if (Table->Modified && !modifiedBefore) Changed = true;
  // The other line of the pair shows the same row (its verdict after the check).
  if (Table->Modified && Grid) Grid->Invalidate();
  return TGridFrissites(answer);
}

int32_t TfrmSTASVasTabla::GridLineOfRow(int32_t r) const { return STAS().FirstLineOfRow(r); }
