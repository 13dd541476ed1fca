/*
 * Lists the modes of one load case, either vibration frequencies or critical load factors, one row
 * per mode. SetupColumns builds the columns and fills modes_ with result numbers through
 * ListModes; ReadCell then maps a row to its result number and reads that mode's record from the
 * result set on each call, so no values are kept here. The buckling flag, fixed at construction,
 * picks the result set, the layout and the columns, and TKihParGrid does nothing but set it. The
 * row refresh overrides are empty, so a changed result reaches the list through another
 * SetupColumns.
 */
#include "tables/results/EigenvalueTables.h"

#include <cmath>
#include <cstring>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "results/store/ResultSets.h"

namespace {

constexpr int32_t kEigenFrequencyLayout = 38, kEigenBucklingLayout = 40;
constexpr int32_t kEigenPeriodQty = 37, kEigenFrequencyQty = 38, kEigenCircularQty = 39;
constexpr int32_t kEigenNodeHint = 2502;
constexpr int32_t kEigenFrequencyLabel = 3632, kEigenBucklingLabel = 3642;
constexpr double kEigenTwoPi = 6.283185307179586;

std::string EigenUnitCaption(int32_t text, int32_t quantity) {
  const TMertekObj* unit = GetQuantityObject(quantity);
  return DocumentText(text) + (unit ? " [" + unit->GetUnitName() + "]" : std::string());
}

std::string EigenScientific(double x) { return FloatToStrF(x, TFloatFormat::ffExponent, 3, 0); }

std::string EigenQuantityText(int32_t quantity, double x) {
  // An infinite or NaN value becomes a dash before any unit formatting is tried.
  if (!std::isfinite(x)) return "-";
  const TMertekObj* unit = GetQuantityObject(quantity);
  return unit ? unit->FormatValue(x, false) : EigenScientific(x);
}

}  // namespace

TFrekvenciaGrid::TFrekvenciaGrid(TComponent* AOwner, TKorvDataBase* database) : TFrekvenciaGrid(AOwner, database, false) {}

TFrekvenciaGrid::TFrekvenciaGrid(TComponent* AOwner, TKorvDataBase* database, bool buckling)
    : TKVEGrid(AOwner, database), buckling_(buckling) {}

TFrekvenciaGrid::~TFrekvenciaGrid() {
  // LayoutNo and the columns are set by SetupColumns, so a grid destroyed before that has no
  // layout to store.
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

TKihParGrid::TKihParGrid(TComponent* AOwner, TKorvDataBase* database) : TFrekvenciaGrid(AOwner, database, true) {}

const TRezgesIEredmObj* TFrekvenciaGrid::ModeSet() const {
  TResultSets* sets = DataBase() ? DataBase()->ResultSets() : nullptr;
  if (!sets) return nullptr;
  // The set must match the analysis on view: with the buckling flag on, any kind but 5 gives null,
  // and ListModes and ReadMode then yield nothing.
  if (buckling_) return AnalysisKind == 5 ? sets->Stabilitas.get() : nullptr;
  if (AnalysisKind == 3) return sets->RezgesI.get();
  if (AnalysisKind == 4) return sets->RezgesII.get();
  return nullptr;
}

void TFrekvenciaGrid::ListModes(std::vector<int32_t>& results) const {
  results.clear();
  const TRezgesIEredmObj* set = ModeSet();
  int32_t loadCase = 0, mode = 0;
  // FindResult turns the shown result into its load case; a load case of 0 counts as not found.
  // The mode it also returns is not needed, since all modes of the case are listed.
  if (!set || !set->FindResult(CaseId, loadCase, mode) || loadCase == 0) return;
  const int32_t entry = set->GetCaseEntry(loadCase);
  for (int32_t k = 1; k <= set->GetModeCount(entry); ++k) results.push_back(set->GetResultNumber(entry, k));
}

bool TFrekvenciaGrid::ReadMode(int32_t result, double& value, double& error) const {
  value = error = 0;
  const TRezgesIEredmObj* set = ModeSet();
  if (!set) return false;
  std::vector<uint8_t> r;
  set->GetMode(result, r);
  // The value is the double at bytes 0 to 7 and the error the one at bytes 24 to 31. A shorter
  // record leaves the missing number at 0, and the call still returns true because the set itself
  // exists.
  if (r.size() >= 8) std::memcpy(&value, r.data(), 8);
  if (r.size() >= 32) std::memcpy(&error, r.data() + 24, 8);
  return true;
}

void TFrekvenciaGrid::SetupColumns() {
  LayoutNo = buckling_ ? kEigenBucklingLayout : kEigenFrequencyLayout;
  TKVEGrid::SetupColumns();
  SetTablaTipus(ttOlvashato);
  KeyColumns = 1;
  RowTitleColumn = -1;
  RowTitleFormat = ProgramText(buckling_ ? kEigenBucklingLabel : kEigenFrequencyLabel);
  if (buckling_) {
    SetColumnCount(3);
    SetColumn(0, true, false, okInteger, 3, 0, 1, " ", ProgramText(kEigenNodeHint), -1);
    SetColumn(1, true, false, okFloat, 7, 3, 1, DocumentText(926), ProgramText(3643), -1);
    SetColumn(2, true, false, okFloat, 9, 2, 1, DocumentText(913), ProgramText(3638), -1);
  } else {
    SetColumnCount(6);
    SetColumn(0, true, false, okInteger, 3, 0, 1, " ", ProgramText(kEigenNodeHint), -1);
    SetColumn(1, true, false, okFloat, 9, 2, 1, EigenUnitCaption(915, kEigenFrequencyQty), ProgramText(3633), -1);
    SetColumn(2, true, false, okFloat, 8, 2, 1, EigenUnitCaption(916, kEigenPeriodQty), ProgramText(3634), -1);
    SetColumn(3, true, false, okFloat, 9, 2, 1, EigenUnitCaption(914, kEigenCircularQty), ProgramText(3635), -1);
    SetColumn(4, true, false, okFloat, 11, 2, 1, DocumentText(917), ProgramText(3636), -1);
    SetColumn(5, true, false, okFloat, 11, -1, 1, DocumentText(913), ProgramText(3638), -1);
  }
  UpdateVisibleColumns(true);
  // The stored layout is applied after the columns are defined, since it adjusts existing ones.
  RestoreColumnLayout();
  ListModes(modes_);
  SetDataRowCount(int32_t(modes_.size()));
  if (!modes_.empty()) LeaveEmptyMode();
}

void TFrekvenciaGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  // With a frozen copy the base class answers from it, so the live result set is not asked.
  if (HasSnapshot()) {
    TKorvGrid::ReadCell(row, logicalColumn, text);
    return;
  }
  double f = 0, error = 0;
  // Rows count from 1 and modes_ from 0, so row 3 reads modes_[2]. A row outside the list leaves
  // the text empty.
  if (row < 1 || size_t(row) > modes_.size() || !ReadMode(modes_[size_t(row - 1)], f, error)) return;
  if (logicalColumn == 0) {
    text = std::to_string(row);
    return;
  }
  if (buckling_) {
    if (logicalColumn == 1) text = FloatToStrF(f, TFloatFormat::ffFixed, 15, 3);
    else if (logicalColumn == 2) text = EigenScientific(error);
    return;
  }
  switch (logicalColumn) {
    case 1: text = EigenQuantityText(kEigenFrequencyQty, f); break;
    // A mode without frequency has no period.
    case 2: text = f != 0 ? EigenQuantityText(kEigenPeriodQty, 1 / f) : std::string("-"); break;
    case 3: text = EigenQuantityText(kEigenCircularQty, kEigenTwoPi * f); break;
    // The eigenvalue is the square of the circular frequency: f = 2 gives (2 * 3.14159 * 2)
    // squared, shown as 157.91.
    case 4: text = FloatToStrF(kEigenTwoPi * kEigenTwoPi * f * f, TFloatFormat::ffFixed, 8, 2); break;
    case 5: text = EigenScientific(error); break;
    default: break;
  }
}
