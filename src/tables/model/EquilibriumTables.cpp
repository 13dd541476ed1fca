/*
 * Fills two read-only result grids from the model's database. The equilibrium grid lists the case
 * numbers of the analysis kind shown at that moment and gives each listed case two rows; reading a
 * cell turns its row back into a case number and a half, then fetches that case's twelve-value
 * record anew. List and kind are taken together during column setup, so the rows keep their
 * meaning until setup runs again or the rows are freed. The participation grid needs no list: its
 * rows are consecutive modal cases and a closing row with sums added up during setup.
 */
#include "tables/model/EquilibriumTables.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "results/store/ResultSets.h"
#include "results/texts/CaseNames.h"
#include "results/texts/TextContext.h"

namespace {

// Keys for GetQuantityObject. Captions and cell values use the same keys, so a column's unit name
// and its numbers agree.
constexpr int32_t kEqForceQuantity = 30, kEqMomentQuantity = 31;
// Document texts.
constexpr int32_t kDocEqName = 12, kDocEqRow = 660, kDocEqApplied = 661, kDocEqBalance = 662, kDocEqForce = 205,
                  kDocEqMoment = 208, kDocPartRatio = 1044, kDocPartSum = 752;
// Program texts.
constexpr int32_t kPrgEqNumber = 2502, kPrgEqCaseName = 3473, kPrgEqAxis = 236, kPrgEqRowFirst = 3482,
                  kPrgEqRowSecond = 3483, kPrgEqForceFirst = 3478, kPrgEqMomentFirst = 3479,
                  kPrgEqForceSecond = 3480, kPrgEqMomentSecond = 3481, kPrgPartRatio = 3488;
constexpr char kEqTopLine[] = "-2", kEqOffBalance[] = "-12", kEqNonZero[] = "-11";
// The name and its ", " in the status text.
constexpr size_t kEqStatusNameLength = 17;

// The code travels inside the cell text, so any test on the plain text has to come before this
// call.
void AppendCellCode(std::string& text, const char* code) {
  text += kCellCodeMarkUtf8;
  text += code;
}

// Without a text context this gives 0, for which FillCaseList lists no case, and the table comes
// out empty.
uint8_t ShownAnalysisKind() {
  const TTextContext* context = TextContext();
  return context ? context->ViewState().AnalysisKind : uint8_t(0);
}

std::string UnitCaption(int32_t caption, int32_t quantity) {
  const TMertekObj* unit = GetQuantityObject(quantity);
  return DocumentText(caption) + " [" + (unit ? unit->GetUnitName() : std::string()) + "]";
}

// The fallback without a unit object uses three decimals, the same count SetupColumns gives the
// column in that case.
std::string FormatResult(int32_t quantity, double value) {
  const TMertekObj* unit = GetQuantityObject(quantity);
  return unit ? unit->FormatValue(value, false) : FloatToStrF(value, TFloatFormat::ffFixed, 15, 3);
}

}  // namespace

bool IsOutOfBalance(const std::array<double, 12>& record) {
  // The test is negated so that a NaN, for which every comparison is false, counts as out of
  // balance. A value of exactly 0.001 still passes; 0.0011 does not.
  for (size_t k = 6; k < 12; ++k)
    if (!(std::fabs(record[k]) <= kEquilibriumTolerance)) return true;
  return false;
}

// ---- Equilibrium ----------------------------------------------------------------------

TEgyensulyGrid::~TEgyensulyGrid() = default;

// The empty list is created before any early return, because SetupColumns reads its count without
// a null test.
void TEgyensulyGrid::FillCaseList() {
  CaseList = std::make_unique<TSwapLong>();
  CaseList->Create();
  ShownKind = ShownAnalysisKind();
  TKorvDataBase* db = DataBase();
  if (!db || !db->ResultSets()) return;
  // For kind 1 the list holds load case numbers, counted from 1. Cases of other types, and cases
  // whose record cannot be read, get no rows.
  if (ShownKind == 1) {
    const TDBTeherEsetObj& cases = db->LoadCases();
    TTeherEsetRec r{};
    for (int64_t i = 1; i <= cases.Count(); ++i)
      if (cases.GetLoadCase(i, r) && (r.Type == ctStandard || r.Type == ctModalSeismic)) CaseList->Add(int32_t(i));
  } else if (ShownKind == 2 && db->ResultSets()->StatikaII) {
    const TStatikaIIEredmObj& set = *db->ResultSets()->StatikaII;
    // For kind 2 the list holds entry numbers of the result set, not load case numbers; CaseNameOf
    // has to translate them before asking for a name.
    for (int32_t i = 1; i <= set.EntryCount(); ++i)
      if (!IsGenericSpecialCase(set.GetEntryCase(i))) CaseList->Add(i);
  }
}

void TEgyensulyGrid::SetupColumns() {
  LayoutNo = 46;
  LineColor = clNavy;
  FillCaseList();
  TKorvGrid::SetupColumns();
  SetTablaTipus(ttOlvashato);
  KeyColumns = 2;
  RowTitleColumn = 1;
  SetColumnCount(9);
  // A printed table may break after any column.
  PrintMask.assign(9, '+');
  SetColumn(0, true, false, okInteger, 3, 0, 1, " ", ProgramText(kPrgEqNumber), -1);
  SetColumn(1, true, false, okText, 16, 0, 0, DocumentText(kDocEqName), ProgramText(kPrgEqCaseName), -1);
  SetColumn(2, true, false, okText, 4, 0, 2, DocumentText(kDocEqRow), std::string(), -1);
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t quantity = k < 3 ? kEqForceQuantity : kEqMomentQuantity;
    const TMertekObj* unit = GetQuantityObject(quantity);
    // k % 3 restarts the axis at the moments: column 7 has k = 4, so its caption is 208 + 1 = 209,
    // the second moment text.
    SetColumn(3 + k, true, false, okFloat, 10, unit ? unit->Decimals : 3, 1,
              UnitCaption((k < 3 ? kDocEqForce : kDocEqMoment) + k % 3, quantity), std::string(), -1);
  }
  UpdateVisibleColumns(true);
  // Five cases give ten rows. The limit is applied before the cast, since a larger count would not
  // fit in int32_t.
  SetDataRowCount(int32_t(std::min<int64_t>(2 * CaseList->Count(), INT32_MAX)));
  RestoreColumnLayout();
}

// With the list gone RowCase refuses every row, so cells read as empty until setup builds a new
// list.
void TEgyensulyGrid::FreeRows() { CaseList.reset(); }

// Rows count from 1 and pair up: row 5 gives the third listed case with half 0, row 6 the same
// case with half 1. On false the outputs are left untouched.
bool TEgyensulyGrid::RowCase(int32_t row, int32_t& number, int32_t& half) const {
  if (!CaseList || row < 1 || int64_t(row) > 2 * CaseList->Count()) return false;
  number = CaseList->GetValue((row - 1) / 2 + 1);
  half = (row - 1) % 2;
  return true;
}

std::string TEgyensulyGrid::CaseNameOf(int32_t number) const {
  int32_t caseId = number;
  if (ShownKind == 2 && DataBase() && DataBase()->ResultSets() && DataBase()->ResultSets()->StatikaII)
    caseId = DataBase()->ResultSets()->StatikaII->GetEntryCase(number);
  std::string name;
  GetLoadCaseName(caseId, 0, name);
  return name.empty() ? "---" : name;
}

// The record starts as zeros and is returned so when the result set of the shown kind is absent;
// such a case then reads as balanced.
std::array<double, 12> TEgyensulyGrid::RecordOf(int32_t number) const {
  TEquilibriumRec r{};
  TResultSets* sets = DataBase() ? DataBase()->ResultSets() : nullptr;
  if (!sets) return r;
  if (ShownKind == 1 && sets->StatikaI) sets->StatikaI->Equilibrium.GetRecord(number, r);
  else if (ShownKind == 2 && sets->StatikaII) sets->StatikaII->Equilibrium.GetRecord(number, r);
  return r;
}

void TEgyensulyGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  int32_t number = 0, half = 0;
  if (!RowCase(row, number, half)) return;
  // The first row of a pair shows entries 0 to 5, the second entries 6 to 11. Column 7 on a second
  // row has k = 4 and reads entry 1 * 6 + 4 = 10.
  if (logicalColumn >= 3 && logicalColumn <= 8) {
    const std::array<double, 12> r = RecordOf(number);
    const int32_t k = logicalColumn - 3;
    text = FormatResult(k < 3 ? kEqForceQuantity : kEqMomentQuantity, r[size_t(half * 6 + k)]);
    // On the second row the displayed text decides, not the number, so a value shown as plain "0"
    // gets no code.
    if (half == 0) AppendCellCode(text, kEqTopLine);
    else if (text != "0") AppendCellCode(text, kEqNonZero);
    return;
  }
  // The number and the name stand on the first row of the pair only.
  if (half == 1) {
    if (logicalColumn == 2) text = DocumentText(kDocEqBalance);
    return;
  }
  switch (logicalColumn) {
    case 0: text = std::to_string(number); break;
    case 1: text = CaseNameOf(number); break;
    case 2: text = DocumentText(kDocEqApplied); break;
    default: return;
  }
  // An imbalance is flagged on the case name in the first row, although the values that cause it
  // stand in the row below.
  AppendCellCode(text, logicalColumn == 1 && IsOutOfBalance(RecordOf(number)) ? kEqOffBalance : kEqTopLine);
}

bool TEgyensulyGrid::GetStatusText(std::string& text, int32_t row, int32_t column) {
  text.clear();
  int32_t number = 0, half = 0;
  if (!RowCase(row, number, half)) return false;
  // The caller passes a displayed column position; the texts are chosen by logical column, which
  // stays the same when columns are hidden or moved.
  const int32_t c = LogicalColumn(column);
  int32_t id = 0, axis = 0;
  if (c == 1 && half == 0) id = kPrgEqCaseName;
  else if (c == 2) id = half == 0 ? kPrgEqRowFirst : kPrgEqRowSecond;
  else if (c >= 3 && c <= 5) id = half == 0 ? kPrgEqForceFirst : kPrgEqForceSecond, axis = c - 3;
  else if (c >= 6 && c <= 8) id = half == 0 ? kPrgEqMomentFirst : kPrgEqMomentSecond, axis = c - 6;
  // A valid row without a text for this column still returns true, with the text empty; only a row
  // outside the table returns false.
  if (id == 0) return true;
  std::string name = CaseNameOf(number) + ", ";
  // Cut on a character boundary.
  if (name.size() > kEqStatusNameLength) {
    // The limit counts bytes. In UTF-8 a byte of the form 10xxxxxx continues a character, so if
    // one stands at index 17 the cut moves back to that character's first byte, for example to 16.
    size_t cut = kEqStatusNameLength;
    while (cut > 0 && (uint8_t(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  std::string detail = ProgramText(id);
  // Only the force and moment texts take an axis name; the texts for columns 1 and 2 are used as
  // they are.
  if (c >= 3) detail = Format(detail, ProgramText(kPrgEqAxis + axis));
  text = name + detail;
  return true;
}

// ---- Participation ------------------------------------------------------------------

void TReszaranyGrid::SetupColumns() {
  LayoutNo = 63;
  TKorvGrid::SetupColumns();
  SetTablaTipus(ttOlvashato);
  TKorvDataBase* db = DataBase();
  CaseCount = db ? db->LoadCases().ModalCaseCount() : 0;
  KeyColumns = 2;
  RowTitleColumn = 1;
  SetColumnCount(5);
  PrintMask.assign(5, '+');
  SetColumn(0, true, false, okInteger, 3, 0, 1, " ", ProgramText(kPrgEqNumber), -1);
  SetColumn(1, true, false, okText, 16, 0, 0, DocumentText(kDocEqName), ProgramText(kPrgEqCaseName), -1);
  for (int32_t k = 0; k < 3; ++k)
    SetColumn(2 + k, true, false, okFloat, 12, 3, 1, DocumentText(kDocPartRatio + k), ProgramText(kPrgPartRatio + k),
              -1);
  ratioUnit_.Decimals = 3;
  UpdateVisibleColumns(true);
  // The extra row holds the sums. Without a database it is the only row, and ReadCell leaves its
  // cells empty.
  SetDataRowCount(CaseCount + 1);
  RestoreColumnLayout();
  // Setup can run more than once, so the sums restart from zero; otherwise the old totals would be
  // counted again.
  Sums = {};
  if (!db) return;
  const int32_t first = db->LoadCases().FirstModalCase();
  for (int32_t r = 0; r < CaseCount; ++r) {
    TModalCaseRec m{};
    db->LoadCases().GetModalRecord(first + r, m);
    for (size_t k = 0; k < 3; ++k) Sums[k] += m.Values[k];
  }
}

void TReszaranyGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  TKorvDataBase* db = DataBase();
  if (!db || row < 1 || row > CaseCount + 1) return;
  const bool sumRow = row == CaseCount + 1;
  std::array<float, 3> values = Sums;
  // Modal cases are consecutive: if the first is case 8, row 3 reads case 10, while column 0 still
  // shows 3. On the sum row this number lies past the last modal case and must not be used.
  const int32_t caseNo = db->LoadCases().FirstModalCase() + row - 1;
  if (!sumRow) {
    TModalCaseRec m{};
    db->LoadCases().GetModalRecord(caseNo, m);
    values = {m.Values[0], m.Values[1], m.Values[2]};
  }
  switch (logicalColumn) {
    case 0: text = sumRow ? " " : std::to_string(row); break;
    case 1: text = sumRow ? DocumentText(kDocPartSum) : db->LoadCases().CaseName(caseNo); break;
    case 2:
    case 3:
    case 4: text = ratioUnit_.FormatValue(values[size_t(logicalColumn - 2)], false); break;
    default: break;
  }
  // The sum row shares the code of an unbalanced case's name, but here it reports no imbalance.
  if (sumRow) AppendCellCode(text, kEqOffBalance);
}
