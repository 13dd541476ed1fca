/*
 * Lists the nodal masses in a grid, one per row, and writes edits of their three values back to
 * the model. RebuildRows fills RowStore with the masses to show; reading and writing then turn a
 * grid row into a mass number with RowToEntity and check it against the model. Typed text is
 * converted from the display unit first, while numeric cell values arrive in the internal unit,
 * and both end in WriteMassValue. During the check pass of a paste the results gather in
 * passMasses_, so later cells see earlier ones while the model stays untouched.
 */
#include "tables/model/Tomeg.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/StartingSetChoice.h"
#include "tables/model/StartingSetRows.h"
#include "tables/model/TableTexts.h"
#include "tables/model/frTul2.h"

namespace {

constexpr int32_t kMassColumns = 5;
constexpr int32_t kMassQuantity = 11;
// Masses in the current part (many, one, none), then among the selected nodes.
constexpr TRowSetTexts kMassRowTexts{3543, 3544, 3545, 3540, 3541, 3542};
// Document texts.
constexpr int32_t kDocMassNode = 556, kDocMassFirst = 608;
// Program texts.
constexpr int32_t kPrgMassNumber = 2502, kPrgMassNode = 3523, kPrgMassFirst = 3659, kPrgMassRowTitle = 3539,
                  kPrgMassEntryError = 470, kPrgMassLastValue = 3546, kPrgMassNumberTitle = 2411,
                  kPrgMassNotANumber = 2412;
// The largest finite float, held as a double so that the range can be tested before the value is
// narrowed.
constexpr double kMassSingleMax = 3.4028234663852886e38;

const TDBChangeSet kMassChanged{19, 24};

// Logical column c shows Mass[c - 2]; the writing methods count the same value as k = c - 1, so
// column 3 is Mass[1] and k = 2.
bool IsMassValueColumn(int32_t logicalColumn) { return logicalColumn >= 2 && logicalColumn <= 4; }
// In these two states a write is only tried: WriteMassValue records the outcome in passMasses_ and
// returns before it reaches the model.
bool IsMassCheckPass(uint8_t bulkState) { return bulkState == 2 || bulkState == 3; }

std::string MassCaption(int32_t docId) {
  const TMertekObj* unit = TTomeg::MassUnit();
  std::string caption = DocumentText(docId);
  if (unit) caption += " [" + unit->GetUnitName() + "]";
  return caption;
}

}  // namespace

TTomeg::TTomeg(TComponent* AOwner, TKorvDataBase* database) : TKorvGrid(AOwner, database) {}

const TMertekObj* TTomeg::MassUnit() { return GetQuantityObject(kMassQuantity); }

void TTomeg::SetupColumns() {
  SelectionKinds = 1;  // nodes
  LayoutNo = kLayoutNo;
  Filtered = true;
  // RebuildRows makes the store in the same way, so either method may be the first to need it.
  if (!RowStore) {
    RowStore = std::make_unique<TSwapLong>();
    RowStore->Create();
  }
  TKorvGrid::SetupColumns();
  LineColor = clNavy;
  SetTablaTipus(ttModosithato);
  SetColumnCount(kMassColumns);
  PrintMask = "2";
  KeyColumns = 2;
  RowTitleColumn = 0;
  RowTitleFormat = ProgramText(kPrgMassRowTitle);
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kPrgMassNumber), -1);
  SetColumn(1, true, false, okInteger, 5, 0, 1, DocumentText(kDocMassNode), ProgramText(kPrgMassNode), -1);
  // ReadCell and the writing methods rely on this order: value k of Mass sits in logical column 2
  // + k.
  for (int32_t k = 0; k < 3; ++k)
    SetColumn(2 + k, true, true, okFloatP, 9, 2, 1, MassCaption(kDocMassFirst + k), ProgramText(kPrgMassFirst + k), -1);
  UpdateVisibleColumns(true);
  // The grid counts rows in 32 bits, so a larger count is cut to the limit instead of wrapping to
  // a negative one.
  SetDataRowCount(int32_t(std::min<int64_t>(EntityCount(), INT32_MAX)));
  RestoreColumnLayout();
}

void TTomeg::RebuildRows() {
  if (!RowStore) {
    RowStore = std::make_unique<TSwapLong>();
    RowStore->Create();
  }
  TKorvDataBase* db = DataBase();
  // Stays at the whole model when there is no frmTul2U to choose another set.
  uint8_t startingSet = ssWhole;
  if (frmTul2U) {
    frmTul2U->SetTable(kLayoutNo);
    frmTul2U->GetMassRows(*RowStore, startingSet);
  } else {
    RowStore->Clear();
    if (db) GetMassRows(*db, ActiveFilterView(), ssWhole, *RowStore);
  }
  StartMode = startingSet;
  bool criteria = PropertyFilterActive;
  // The leading :: reaches the free function; the plain name is the grid's own text, cleared below
  // for the whole model.
  const std::string text = ::RowSetText(kMassRowTexts, startingSet, RowStore->Count(), std::string(), criteria);
  PropertyFilterActive = criteria;
  SetDataRowCount(int32_t(std::min<int64_t>(RowStore->Count(), INT32_MAX)));
  // The whole model has no note to show.
  if (startingSet == ssWhole) RowSetText.clear();
  else PublishRowSetText(text);
}

bool TTomeg::RowMass(int32_t row, int32_t& mass, TTomegRec& record) {
  // Pending records survive only between two check-pass calls in a row. States 2 then 3 keep them;
  // 0 then 2, or 2 then 4, drop them, so a new paste starts from the model and the writing pass
  // does not read tried values.
  if (!IsMassCheckPass(BulkState) || !IsMassCheckPass(lastPassState_)) passMasses_.clear();
  lastPassState_ = BulkState;
  TKorvDataBase* db = DataBase();
  mass = RowToEntity(row);
  if (!db || mass < 1 || mass > db->Masses().Count() || !db->Masses().GetMass(mass, record)) return false;
  // Lets a cell see what the cells before it did to the same mass. Pasting 0, 0, 0 over (5, 0, 2)
  // leaves (0, 0, 2) pending, so the third 0 is refused; read from the model, the 5 would still be
  // there and it would pass.
  if (IsMassCheckPass(BulkState))
    if (const auto pending = passMasses_.find(mass); pending != passMasses_.end()) record = pending->second;
  return true;
}

void TTomeg::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  TKorvDataBase* db = DataBase();
  const int32_t mass = RowToEntity(row);
  TTomegRec r{};
  if (!db || mass < 1 || mass > db->Masses().Count() || !db->Masses().GetMass(mass, r)) return;
  if (logicalColumn == 0) {
    text = std::to_string(mass);
  } else if (logicalColumn == 1) {
    text = std::to_string(r.Node);
  } else if (IsMassValueColumn(logicalColumn)) {
    const float v = r.Mass[logicalColumn - 2];
    const TMertekObj* unit = MassUnit();
    text = unit ? unit->FormatValue(v, false) : FloatToStrF(v, TFloatFormat::ffFixed, 15, 2);
  }
}

// Gives the stored number without unit conversion, the form WriteCellValue takes; other columns
// and rows without a mass give 0.
double TTomeg::ReadCellValue(int32_t row, int32_t logicalColumn) {
  TKorvDataBase* db = DataBase();
  const int32_t mass = RowToEntity(row);
  TTomegRec r{};
  if (!IsMassValueColumn(logicalColumn) || !db || mass < 1 || mass > db->Masses().Count() ||
      !db->Masses().GetMass(mass, r))
    return 0;
  return r.Mass[logicalColumn - 2];
}

TGridFrissites TTomeg::RefuseMassWrite() {
  // A refusal ends a paste: the next one checks against the model again.
  passMasses_.clear();
  lastPassState_ = 0;
  return gfRefused;
}

TGridFrissites TTomeg::WriteMassValue(int32_t row, int32_t k, float value, bool stores) {
  int32_t mass = 0;
  TTomegRec r{};
  if (!RowMass(row, mass, r)) return gfCell;
  // With exactly one non-zero value, only holds its number; with more, it holds the highest and is
  // not used.
  int32_t nonZero = 0, only = 0;
  for (int32_t i = 1; i <= 3; ++i)
    if (r.Mass[i - 1] != 0) {
      ++nonZero;
      only = i;
    }
  // For (0, 7, 0) a 0 into k = 2 is refused, while a 0 into k = 1 passes because it takes nothing
  // away.
  if (nonZero == 1 && only == k && value == 0) {
    // Only a write that would store shows the message; a check pass just refuses.
    if (stores) ShowError(ProgramText(kPrgMassEntryError) + "|" + ProgramText(kPrgMassLastValue));
    return RefuseMassWrite();
  }
  const bool changed = r.Mass[k - 1] != value;
  r.Mass[k - 1] = value;
  // Kept even when the value is unchanged, and always before the storing branch.
  if (IsMassCheckPass(BulkState)) {
    passMasses_[mass] = r;
    return gfCell;
  }
  // An equal value, or a SetMass that answers false, neither marks the table modified nor
  // announces a change.
  if (changed && stores && DataBase()->Masses().SetMass(mass, r)) {
    Modified = true;
    DataBase()->Changed(kMassChanged);
  }
  return gfCell;
}

TGridFrissites TTomeg::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  if (!IsMassValueColumn(logicalColumn)) return gfCell;
  const int32_t mass = RowToEntity(row);
  TKorvDataBase* db = DataBase();
  // A mass beyond the masses (deleted meanwhile) takes the write and stores nothing.
  if (!db || mass < 1 || mass > db->Masses().Count()) return gfCell;
  // An interactive edit and the writing pass over existing rows store.
  const bool stores = BulkState == 0 || BulkState == 4;
  double v = 0;
  if (stores) {
    if (ParseFloat(text, v, gfCell) == gfRefused) return RefuseMassWrite();
  } else if (!TryStrToFloat(text, v)) {
    return RefuseMassWrite();
  }
  // The conversion comes before the range test because it can itself carry a number past the float
  // range.
  const TMertekObj* unit = MassUnit();
  if (unit) v = unit->DisplayToBase(v);
  // A number past the single range would be stored as an infinity.
  if (!std::isfinite(v) || std::fabs(v) > kMassSingleMax) {
    if (stores) ShowError(ProgramText(kPrgMassNumberTitle) + "|" + ProgramText(kPrgMassNotANumber));
    return RefuseMassWrite();
  }
  return WriteMassValue(row, logicalColumn - 1, float(v), stores);
}

TGridFrissites TTomeg::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  if (!IsMassValueColumn(logicalColumn)) return gfCell;
  const int32_t mass = RowToEntity(row);
  TKorvDataBase* db = DataBase();
  if (!db || mass < 1 || mass > db->Masses().Count()) return gfCell;
  // Refuses without a message, unlike typed text, and needs no conversion since value is already
  // internal.
  if (!std::isfinite(value) || std::fabs(value) > kMassSingleMax) return RefuseMassWrite();
  // Values in the table's own clipboard format are stored only by the
  // writing pass over existing rows.
  return WriteMassValue(row, logicalColumn - 1, float(value), BulkState == 4);
}
