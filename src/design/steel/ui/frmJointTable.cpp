#include "design/steel/ui/frmJointTable.h"

#include <vector>

#include "design/steel/ui/frmJointOUT.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/MinMax.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "reports/TablePrintDialog.h"
#include "tables/model/ColumnLayout.h"

namespace {

// Column widths in characters: texts narrow, values wide.
constexpr int32_t kJtbTextWidth = 8, kJtbValueWidth = 14;

}  // namespace

TfrmJointTable::TfrmJointTable(TComponent* AOwner, TKorvDataBase& db, joint::TJointTableInput input,
                               TfrmJointOUT* viewer)
    : TfrmTabla(AOwner), Db(db), Viewer(viewer) {
  SetName("frmJointTable");
  Table = std::make_unique<joint::TJointResultTable>(std::move(input));
  acPrint->OnExecute = [this](TObject* s) { acPrintStep(s); };
  OnShow = [this](TObject* s) {
    FormShow(s);
    btnCancel->SetVisible(false);
    btnOK->SetLeft(btnCancel->Left());
  };
}

TfrmJointTable::~TfrmJointTable() = default;

void TfrmJointTable::InitWindow() { BuildTable(); }

void TfrmJointTable::BuildTable() {
  SetTablaTipus(ttOlvashato);
  SetTableKind(tjAcel);
  SetCaption(ProgramText(joint::kTxtJointTableCaption));
  SetTitle(ProgramText(joint::kTxtJointTableTitle));
  TTmrDrawGrid* g = Grid;
  if (!g) return;
  const std::vector<joint::TJointTableColumn>& columns = Table->Columns();
  g->SetColumnCount(int32_t(columns.size()));
  for (size_t i = 0; i < columns.size(); ++i) {
    const joint::TJointTableColumn& c = columns[i];
    const bool details = c.Value == joint::TJointColumnValue::Details;
    g->SetColumn(int32_t(i), true, false, details ? uint8_t(okDialog) : uint8_t(okText),
                 c.Number ? kJtbValueWidth : kJtbTextWidth, 0, 0, Table->HeaderText(int32_t(i)),
                 ProgramText(c.HintText), -1);
  }
  g->KeyColumns = 1;
  const std::vector<TColumnLayoutRec> records =
      ReadColumnLayout(Db.TablaParam(), joint::kJointTableLayoutId, g->ColumnCount());
  for (size_t i = 0; i < records.size() && i < g->Columns.size(); ++i) ApplyLayoutRecord(records[i], g->Columns[i]);
  g->UpdateVisibleColumns(records.empty());
  g->SetDataRowCount(Table->RowCount());
  g->NoNewRows = true;
  g->Title1 = Title();
}

void TfrmJointTable::StoreLayout() {
  if (!Grid) return;
  std::vector<TColumnLayoutRec> records;
  records.reserve(Grid->Columns.size());
  for (const TOszlop& column : Grid->Columns) records.push_back(LayoutRecordOf(column));
  WriteColumnLayout(Db.TablaParam(), joint::kJointTableLayoutId, records);
}

void TfrmJointTable::DoneWindow() { StoreLayout(); }

void TfrmJointTable::SetActions() {
  TfrmTabla::SetActions();
  acGrafikusUj->SetVisible(false);
  acGrafikusModositas->SetVisible(false);
}

void TfrmJointTable::ReadCell(int32_t row, int32_t column, std::string& text) {
  text = Table->CellText(column, row - 1);
}

bool TfrmJointTable::CellDialogEvent(std::string& text) {
  text = joint::kJointTableDetailsCell;
  if (!Grid) return false;
  ShowRowDetails(Grid->Row() - Grid->FixedRows() + 1);
  return false;
}

bool TfrmJointTable::ShowRowDetails(int32_t row) {
  const int32_t r = row - 1;
  const joint::TOutputFileData* result = Table->RowResult(r);
  if (!Viewer || !Table->RowAdmissible(r) || !result || !result->HasDetailText) return false;
  Viewer->SetText(result->DetailText, Table->DetailTitle(r));
  Viewer->ShowModal();
  return true;
}

void TfrmJointTable::acPrintStep(TObject*) {
  if (!Grid) return;
  Grid->Title1 = Title();
  auto* dialog = NewForm<TfrmComposer>(this);
  dialog->FDataBase = &Db;
  dialog->FComposer->FDataBase = &Db;
  dialog->SetImageList(imgGrid);
  dialog->SetGrid(Grid);
  try {
    dialog->ShowModal();
  } catch (...) {
    dialog->Free();
    throw;
  }
  dialog->Free();
}
