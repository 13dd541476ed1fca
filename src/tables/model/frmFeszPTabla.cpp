/*
 * Runs the modal editor for a section's stress points on top of the general table window.
 * EditStressPoints copies the section into the window, the grid reads and writes that copy through
 * the overridden cell methods, and the copy goes back only after OK with Changed set. A new row is
 * gathered in NewPoint and joins the array in EndRow, while edits of existing rows go straight
 * into the array. Coordinates stay in the internal unit and are converted only where text is shown
 * or typed.
 */
#include "tables/model/frmFeszPTabla.h"

#include <algorithm>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/MinMax.h"
#include "foundation/text/TextProcs.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "tables/model/ColumnLayout.h"

namespace {

constexpr int32_t kFeszPTextCaption = 2561, kFeszPTextNumber = 2562;
constexpr int32_t kFeszPTextFirst = 2566, kFeszPTextSecond = 2567;
constexpr int32_t kFeszPDocFirst = 340, kFeszPDocSecond = 341;
constexpr int32_t kFeszPTextDeleteTitle = 2563, kFeszPTextDeleteOrigin = 2564;
constexpr int32_t kFeszPTextEntryError = 470, kFeszPTextOrigin = 2565;
constexpr int32_t kFeszPTextPrintTitle = 2582;

// Searches the quantity kinds by key, since the index is not fixed here. The result can be null;
// callers then show plain numbers and an empty unit.
const TMertekObj* FeszPUnit() {
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::string(q->key) == "XSECTIONSIZE") return GetQuantityObject(k);
  return nullptr;
}

// Returns a reference into the caller's point. Each column other than 1 means z, so the column
// must be checked before the call, as both write methods do.
float& FeszPCoordinate(TStressPoint& p, int32_t column) { return column == 1 ? p.y : p.z; }

}  // namespace

TfrmFeszPTabla::TfrmFeszPTabla(TComponent* AOwner, const TSzelvenyRec& section, TTablaParam* layouts)
    : TfrmTabla(AOwner), Section(section), layouts_(layouts) {
  // A damaged record never makes the table read past its points.
  Section.StressPointCount = uint8_t(std::min<int32_t>(Section.StressPointCount, kMaxStressPoints));
  // Replaces the handler the base constructor set, so ShowStep has to call FormShow itself.
  OnShow = [this](TObject* s) { ShowStep(s); };
  acPrint->OnExecute = [this](TObject* s) { PrintStep(s); };
}

void TfrmFeszPTabla::InitWindow() {
  SetTablaTipus(ttBovitheto);
  SetTableKind(tjSzelvenytar);
  SetCaption(ProgramText(kFeszPTextCaption));
  TTmrDrawGrid* g = Grid;
  g->MaxRow = kMaxStressPoints;
  g->KeyColumns = 1;
  const TMertekObj* unit = FeszPUnit();
  const std::string suffix = " [" + (unit ? unit->GetUnitName() : std::string()) + "]";
  g->SetColumnCount(3);
  g->SetColumn(0, true, true, okInteger, 4, 0, 0, " ", ProgramText(kFeszPTextNumber), -1);
  g->SetColumn(1, true, true, okFloat, 10, 2, 1, DocumentText(kFeszPDocFirst) + suffix, ProgramText(kFeszPTextFirst),
               -1);
  g->SetColumn(2, true, true, okFloat, 10, 2, 1, DocumentText(kFeszPDocSecond) + suffix,
               ProgramText(kFeszPTextSecond), -1);
  // Every column may start a part of a printed wide table.
  g->PrintMask.assign(3, '+');
  if (layouts_) {
    const std::vector<TColumnLayoutRec> records = ReadColumnLayout(*layouts_, kStressPointLayoutNo, g->ColumnCount());
    for (size_t i = 0; i < records.size() && i < g->Columns.size(); ++i) ApplyLayoutRecord(records[i], g->Columns[i]);
  }
  g->UpdateVisibleColumns(layouts_ == nullptr);
  g->SetDataRowCount(PointCount());
  // Mode 2 stands for a table without points, mode 0 for the normal state.
  g->SetMode(PointCount() == 0 ? 2 : 0);
  g->OnRowsDeleted = [this](TObject*) { SyncRows(); };
}

// Runs from FormDestroy. The column layout is kept only after OK, so Cancel also drops changed
// columns.
void TfrmFeszPTabla::DoneWindow() {
  if (ModalResult() != mrOk || !layouts_ || !Grid) return;
  std::vector<TColumnLayoutRec> records;
  records.reserve(Grid->Columns.size());
  for (const TOszlop& column : Grid->Columns) records.push_back(LayoutRecordOf(column));
  WriteColumnLayout(*layouts_, kStressPointLayoutNo, records);
}

void TfrmFeszPTabla::SetActions() {
  TfrmTabla::SetActions();
  // The base call has just derived the state from the grid mode; this may only narrow it, so it
  // must come second.
  acPrint->SetEnabled(acPrint->Enabled() && OnPrintGrid != nullptr);
  // The points belong to the section being edited: no section is drawn here.
  acGrafikusUj->SetVisible(false);
  acGrafikusModositas->SetVisible(false);
}

void TfrmFeszPTabla::ShowStep(TObject* Sender) {
  FormShow(Sender);
  FullSizeLayout();
  SetLeft((Screen->Width() - Width()) / 2);
}

void TfrmFeszPTabla::PrintStep(TObject*) {
  if (!Grid || !OnPrintGrid) return;
  Grid->Title1 = FormatTextArgs(ProgramText(kFeszPTextPrintTitle), {Title()});
  OnPrintGrid(*Grid, imgGrid);
}

void TfrmFeszPTabla::SyncRows() {
  if (!Grid) return;
  // The grid empties itself when every row was selected, yet the origin stays.
  if (PointCount() > 0 && Grid->Mode() == 2) Grid->SetMode(0);
  if (Grid->Mode() != 1) Grid->SetDataRowCount(PointCount());
  Grid->Invalidate();
}

void TfrmFeszPTabla::ReadCell(int32_t row, int32_t column, std::string& text) {
  text.clear();
  const TStressPoint* p = nullptr;
  // With 4 points, rows 1 to 4 read the array, row 5 reads NewPoint while a row is being added,
  // and other rows stay blank.
  if (row >= 1 && row <= PointCount()) p = &Section.StressPoints[row - 1];
  else if (row == PointCount() + 1 && Grid && Grid->Mode() == 1) p = &NewPoint;
  if (!p) return;
  if (column == 0) {
    text = std::to_string(row);
  } else if (column == 1 || column == 2) {
    const double v = column == 1 ? p->y : p->z;
    const TMertekObj* unit = FeszPUnit();
    text = unit ? unit->FormatValue(v, false) : std::to_string(v);
  }
}

double TfrmFeszPTabla::ReadCellValue(int32_t row, int32_t column) {
  if (column != 1 && column != 2) return 0;
  if (row >= 1 && row <= PointCount()) return column == 1 ? Section.StressPoints[row - 1].y : Section.StressPoints[row - 1].z;
  if (row == PointCount() + 1 && Grid && Grid->Mode() == 1) return column == 1 ? NewPoint.y : NewPoint.z;
  return 0;
}

TGridFrissites TfrmFeszPTabla::WriteCell(int32_t row, int32_t column, const std::string& text) {
  if (column != 1 && column != 2) return gfCell;
  double value = 0;
  if (!StrToValue(text, value)) return gfRefused;
  const TMertekObj* unit = FeszPUnit();
  return StoreCoordinate(row, column, unit ? unit->DisplayToBase(value) : value);
}

TGridFrissites TfrmFeszPTabla::WriteCellValue(int32_t row, int32_t column, double value) {
  if (column != 1 && column != 2) return gfCell;
  StoreCoordinate(row, column, value);
  return gfCell;
}

TGridFrissites TfrmFeszPTabla::StoreCoordinate(int32_t row, int32_t column, double value) {
  const bool existing = row >= 1 && row <= PointCount();
  TStressPoint p = existing ? Section.StressPoints[row - 1] : NewPoint;
  float& field = FeszPCoordinate(p, column);
  const float typed = float(value);
  // Compared as float, so a typed value that rounds to the stored one is no change.
  if (field == typed) return gfCell;
  field = typed;
  // The first point is the origin of the section's axes, also while it is
  // being added to an empty table.
  if (row == 1 && typed != 0) {
    // A non-zero entry in row 1 resets both coordinates. Typing 3 into an existing origin of 0, 0
    // shows the error, leaves p equal to the stored point and does not set Changed.
    ShowError(ProgramText(kFeszPTextEntryError) + "|" + ProgramText(kFeszPTextOrigin));
    p = TStressPoint{};
  }
  if (!existing) {
    NewPoint = p;
    return gfCell;
  }
  const uint8_t bulk = Grid ? Grid->BulkState : 0;
  // Under other BulkState values the coordinate passes the checks above but is not stored.
  if ((bulk == 0 || bulk == 4) && (!Grid || Grid->Mode() != 1)) {
    TStressPoint& stored = Section.StressPoints[row - 1];
    if (stored.y != p.y || stored.z != p.z) {
      stored = p;
      Changed = true;
    }
  }
  return gfCell;
}

void TfrmFeszPTabla::StartNewRow() {
  TfrmTabla::StartNewRow();
  NewPoint = TStressPoint{};
}

TGridFrissites TfrmFeszPTabla::EndRow() {
  const bool adding = Grid && (Grid->BulkState == 5 || Grid->Mode() == 1);
  if (!adding) return gfAll;
  // A full table refuses the row; this keeps the index below inside the array.
  if (PointCount() >= kMaxStressPoints) return gfRefused;
  Section.StressPoints[PointCount()] = NewPoint;
  ++Section.StressPointCount;
  Changed = true;
  return gfAll;
}

void TfrmFeszPTabla::DeleteGridRows(int32_t top, int32_t& count) {
  // The origin cannot be deleted: a request for rows 1 to 3 becomes rows 2 and 3, with count
  // lowered from 3 to 2 for the caller.
  if (top == 1) {
    ShowError(ProgramText(kFeszPTextDeleteTitle) + "|" + ProgramText(kFeszPTextDeleteOrigin));
    --count;
    top = 2;
  }
  if (count <= 0 || top > PointCount()) {
    count = std::max(count, 0);
    return;
  }
  // With 5 points, top 2 and count 2, the points at indexes 3 and 4 move to 1 and 2, the freed
  // slots 3 and 4 are cleared and 3 points remain.
  count = std::min(count, PointCount() - top + 1);
  const int32_t from = top - 1;
  std::copy(Section.StressPoints + from + count, Section.StressPoints + PointCount(), Section.StressPoints + from);
  for (int32_t i = PointCount() - count; i < PointCount(); ++i) Section.StressPoints[i] = TStressPoint{};
  Section.StressPointCount = uint8_t(PointCount() - count);
  Changed = true;
}

bool EditStressPoints(TComponent* owner, TSzelvenyRec& section, TTablaParam* layouts) {
  auto* w = NewForm<TfrmFeszPTabla>(owner, section, layouts);
  w->SetTitle(section.Name.Get());
  const bool kept = w->ShowModal() == mrOk && w->Changed;
  if (kept) section = w->Section;
  w->Free();
  return kept;
}
