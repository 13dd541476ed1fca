/*
 * Fills two tables from the model: a read-only list of load cases with their groups, and an
 * editable list of load groups with their factors. Rows are the case or group numbers themselves.
 * The group table takes its factor columns from a definition list per design code, and reading and
 * writing both look a column up there. Each edit changes a copy of the group record and hands it
 * to Commit, which alone writes it to the model and sets Modified.
 */
#include "tables/model/LoadGroupTables.h"

#include <algorithm>
#include <cstring>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kTextNumberCaption = 2502;
constexpr int32_t kDocCaseName = 12, kDocKind = 13, kDocGroupName = 14, kDocGroupKind = 15;
constexpr int32_t kTextCaseName = 3473, kTextCaseGroup = 3474, kTextCaseGroupKind = 3475;
constexpr int32_t kDocGroupTableName = 558;
constexpr int32_t kTextGroupName = 3639, kTextKind = 230;
constexpr int32_t kDocKindNames[3] = {583, 584, 585};
constexpr int32_t kDocCaseKindNames[3] = {657, 658, 659};
constexpr int32_t kTextUnknownKind = 15410, kTextNegativeFactor = 15411;
// Factors have no dimension; the program keeps one unit of measure for them.
constexpr int32_t kFactorQuantity = 63;

// One bit per group kind; a column's mask is tested with 1 << Kind to see whether it applies to
// the group of a row.
constexpr uint8_t P = 1 << gkPermanent, V = 1 << gkVariable, A = 1 << gkAccidental, S = 1 << gkSeismic;

std::string Dash(const std::string& s) { return s.empty() ? "---" : s; }

std::string NameOf(const TTeherCsoportRec& r) {
  // The stored length is cut to the size of the field, so a wrong length cannot read past the
  // name.
  return std::string(r.Name, std::min<size_t>(r.NameLength, sizeof r.Name));
}

// The long name of a factor column: the program text before its first "("
// without the blank in front of it.
std::string CutLongName(const std::string& text) {
  const size_t p = text.find('(');
  if (p == std::string::npos) return text;
  std::string s = text.substr(0, p);
  if (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

std::string FormatFactorText(double x) {
  const TMertekObj* unit = GetQuantityObject(kFactorQuantity);
  // Without the quantity object a factor shows at most two decimals: 1.35 stays 1.35 and 1.50
  // becomes 1.5.
  return unit ? unit->FormatValue(x, false) : FormatFloat("0.##", x, DecimalSeparator());
}

// ---- Load cases ---------------------------------------------------------------

void TTeherEsetGrid::SetupColumns() {
  // Set before the base setup, which then runs with this table's own layout number.
  LayoutNo = 13;
  TKorvGrid::SetupColumns();
  SetTablaTipus(ttOlvashato);
  KeyColumns = 2;
  RowTitleColumn = 1;
  SetColumnCount(4);
  SetColumn(0, true, false, okInteger, 3, 0, 1, " ", ProgramText(kTextNumberCaption), -1);
  SetColumn(1, true, false, okText, 16, 0, 0, DocumentText(kDocCaseName), ProgramText(kTextCaseName), -1);
  SetColumn(2, true, false, okText, 16, 0, 0, DocumentText(kDocGroupName), ProgramText(kTextCaseGroup), -1);
  SetColumn(3, true, false, okText, 16, 0, 0, DocumentText(kDocGroupKind), ProgramText(kTextCaseGroupKind), -1);
  UpdateVisibleColumns(true);
  SetDataRowCount(DataBase() ? int32_t(DataBase()->LoadCases().Count()) : 0);
  // Comes last, as the stored layout is applied to columns that must already be defined.
  RestoreColumnLayout();
}

void TTeherEsetGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  TTeherEsetRec c{};
  if (!DataBase() || row < 1 || !DataBase()->LoadCases().GetLoadCase(row, c)) return;
  TTeherCsoportRec g{};
  // A case without a readable group works on a zeroed record, so its name is empty and both group
  // columns show "---".
  if (c.Group < 1 || !DataBase()->LoadGroups().GetGroup(c.Group, g)) std::memset(&g, 0, sizeof g);
  const std::string groupName = NameOf(g);
  switch (logicalColumn) {
    case 0: text = std::to_string(row); break;
    case 1: text = Dash(std::string(c.Name, std::min<size_t>(c.NameLength, sizeof c.Name))); break;
    case 2: text = Dash(groupName); break;
    case 3:
      if (groupName.empty()) text = "---";
      else if (g.Kind < 3) text = DocumentText(kDocCaseKindNames[g.Kind]);
      break;
    default: break;
  }
}

// ---- Load groups --------------------------------------------------------------

const std::vector<TGroupColumnDef>& TCsopMSZGrid::CodeColumns() const {
  static const std::vector<TGroupColumnDef> columns = {
      {562, 2980, false, 1, P, 6},         {563, 2981, false, 2, P, 6}, {561, 2979, false, 1, V | A | S, 6},
      {564, 2982, false, 3, V, 6},         {565, 2983, false, 6, V | A | S, 6},
      {559, 3640, true, 0, V, 9}};
  return columns;
}

// No mask here holds the accidental or seismic bit, so groups of those kinds show every factor
// column as invalid.
const std::vector<TGroupColumnDef>& TCsopSTASGrid::CodeColumns() const {
  static const std::vector<TGroupColumnDef> columns = {
      {567, 2985, false, 1, P, 6}, {568, 2986, false, 2, P, 6}, {566, 2984, false, 1, V, 6},
      {569, 2987, false, 3, V, 6}, {559, 3640, true, 0, V, 9}};
  return columns;
}

// Seismic groups use only the slot 1 column they share with variable ones, and accidental groups
// have no column. Slots 3 to 5 share one long name and differ in their captions.
const std::vector<TGroupColumnDef>& TCsopECGrid::CodeColumns() const {
  static const std::vector<TGroupColumnDef> columns = {
      {571, 2988, false, 1, P, 6}, {572, 2989, false, 2, P, 6}, {570, 2990, false, 1, V | S, 6},
      {573, 2992, true, 3, V, 6},  {574, 2992, true, 4, V, 6},  {575, 2992, true, 5, V, 6},
      {560, 3641, true, 0, V, 12}};
  return columns;
}

// There is no slot 0 column, so the Simultaneous flag can be neither seen nor changed in this
// table.
const std::vector<TGroupColumnDef>& TCsopNENGrid::CodeColumns() const {
  static const std::vector<TGroupColumnDef> columns = {
      {576, 2996, false, 1, P, 6}, {577, 2997, false, 2, P, 6}, {578, 2998, false, 5, P, 6},
      {579, 2999, false, 1, V, 6}, {582, 3002, false, 6, V, 6}, {580, 3000, true, 3, V, 6},
      {581, 3001, true, 4, V, 6}};
  return columns;
}

void TCsopGrid::SetupColumns() {
  LayoutNo = CodeLayoutNo();
  TKorvGrid::SetupColumns();
  SetTablaTipus(ttModosithato);
  KeyColumns = 1;
  RowTitleColumn = 1;
  const std::vector<TGroupColumnDef>& defs = CodeColumns();
  SetColumnCount(3 + int32_t(defs.size()));
  SetColumn(0, true, false, okInteger, 3, 0, 1, " ", ProgramText(kTextNumberCaption), -1);
  SetColumn(1, true, false, okText, 16, 0, 0, DocumentText(kDocGroupTableName), ProgramText(kTextGroupName), -1);
  SetColumn(2, true, KindEditable(), okText, 12, 0, 0, DocumentText(kDocKind), ProgramText(kTextKind), -1);
  // Definition i becomes logical column 3 + i, after number, name and kind; FactorColumn subtracts
  // the same 3, so the two must change together.
  for (size_t i = 0; i < defs.size(); ++i) {
    const TGroupColumnDef& d = defs[i];
    const std::string longName = d.wholeName ? ProgramText(d.longName) : CutLongName(ProgramText(d.longName));
    if (d.slot == 0)
      SetColumn(int32_t(3 + i), true, true, okCheck, d.width, 0, 1, DocumentText(d.caption), longName, -1);
    else
      SetColumn(int32_t(3 + i), true, true, okFloatP, d.width, 2, 1, DocumentText(d.caption), longName, -1);
  }
  UpdateVisibleColumns(true);
  SetDataRowCount(DataBase() ? int32_t(DataBase()->LoadGroups().Count()) : 0);
  RestoreColumnLayout();
}

// The call is made here because FreeRows stores the layout through the base grid, which must still
// exist.
TCsopGrid::~TCsopGrid() { TCsopGrid::FreeRows(); }

void TCsopGrid::FreeRows() {
  // New factors change the combined static results the views may show.
  if (ClosedWithOk && Modified)
    if (TModellViewDesktop* d = TModellViewDesktop::Current())
      if (TViewPanel* v = d->ActiveView(); v && (v->AnalysisKind == 1 || v->AnalysisKind == 2))
        d->InvalidateAllViews({0});
  // The layout is kept even when the table was cancelled or nothing was changed.
  StoreColumnLayout();
}

// Column 3 gives the first definition; the three fixed columns and anything past the list give
// null, which callers must check.
const TGroupColumnDef* TCsopGrid::FactorColumn(int32_t logicalColumn) const {
  const std::vector<TGroupColumnDef>& defs = CodeColumns();
  const int32_t i = logicalColumn - 3;
  return i >= 0 && i < int32_t(defs.size()) ? &defs[size_t(i)] : nullptr;
}

bool TCsopGrid::ReadGroup(int32_t row, TTeherCsoportRec& r) const {
  return DataBase() && row >= 1 && DataBase()->LoadGroups().GetGroup(row, r);
}

void TCsopGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  TTeherCsoportRec r{};
  if (!ReadGroup(row, r)) return;
  if (logicalColumn == 0) {
    text = std::to_string(row);
  } else if (logicalColumn == 1) {
    text = NameOf(r);
  } else if (logicalColumn == 2) {
    if (r.Kind < 3) text = DocumentText(kDocKindNames[r.Kind]);
  } else if (const TGroupColumnDef* d = FactorColumn(logicalColumn)) {
    // The limit of 7 comes first, so that a damaged kind is never used as an oversized shift. A
    // variable group in a column for permanent ones gets kInvalidCell.
    if (r.Kind > 7 || !(d->kinds & (1 << r.Kind))) text = kInvalidCell;
    else if (d->slot == 0) text = r.Simultaneous ? "1" : "0";
    else text = FormatFactorText(r.Factors[d->slot - 1]);
  }
}

double TCsopGrid::ReadCellValue(int32_t row, int32_t logicalColumn) {
  TTeherCsoportRec r{};
  const TGroupColumnDef* d = FactorColumn(logicalColumn);
  // 0 also stands for a check column, a column that does not apply and a group that cannot be
  // read; only the text from ReadCell tells these from a real zero.
  if (!d || d->slot == 0 || !ReadGroup(row, r) || r.Kind > 7 || !(d->kinds & (1 << r.Kind))) return 0;
  return r.Factors[d->slot - 1];
}

TGridFrissites TCsopGrid::Commit(int32_t row, const TTeherCsoportRec& r, bool changed) {
  // Only an edit or a paste over the rows writes; the paste's checking
  // passes change nothing.
  if (changed && (BulkState == 0 || BulkState == 4)) {
    DataBase()->LoadGroups().SetGroup(row, r);
    Modified = true;
  }
  // The answer is the same whether or not anything was written, so a checking pass sees the value
  // as accepted.
  return gfCell;
}

TGridFrissites TCsopGrid::StoreFactor(int32_t row, const TGroupColumnDef& def, double value) {
  TTeherCsoportRec r{};
  if (!ReadGroup(row, r)) return gfCell;
  // Through a copy: the factors lie unaligned in the packed record.
  double* const at = r.Factors + (def.slot - 1);
  double slot;
  std::memcpy(&slot, at, sizeof slot);
  // Entering the stored value again counts as no change, so Modified stays as it was.
  const bool changed = slot != value;
  std::memcpy(at, &value, sizeof value);
  return Commit(row, r, changed);
}

TGridFrissites TCsopGrid::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  TTeherCsoportRec r{};
  if (!ReadGroup(row, r)) return gfCell;
  if (logicalColumn == 1) {
    // Leaving here keeps an unchanged name from marking the table as modified.
    if (text == NameOf(r)) return gfCell;
    TDBTeherCsoportObj::SetGroupName(r, text);
    return Commit(row, r, true);
  }
  if (logicalColumn == 2) {
    if (!KindEditable()) return gfCell;
    // An unknown text would silently make the group permanent.
    int32_t kind = -1;
    // The text must match exactly one of the names ReadCell shows for the kinds.
    for (int32_t k = 0; k < 3; ++k)
      if (text == DocumentText(kDocKindNames[k])) kind = k;
    if (kind < 0) return ShowEntryError(ProgramText(kTextUnknownKind));
    const bool changed = r.Kind != uint8_t(kind);
    r.Kind = uint8_t(kind);
    return Commit(row, r, changed);
  }
  const TGroupColumnDef* d = FactorColumn(logicalColumn);
  if (!d) return gfCell;
  if (d->slot == 0) {
    // A single edit flips the flag whatever the text says; in a bulk operation "1" sets it and any
    // other text clears it.
    const bool flag = BulkState == 0 ? !r.Simultaneous : text == "1";
    const bool changed = flag != (r.Simultaneous != 0);
    r.Simultaneous = flag ? 1 : 0;
    return Commit(row, r, changed);
  }
  double value = 0;
  // ParseFloat has already shown the error box, so the refusal is only passed on.
  if (ParseFloat(text, value, gfCell) == gfRefused) return gfRefused;
  // Factors are never negative, whichever way they arrive.
  if (value < 0) return ShowEntryError(ProgramText(kTextNegativeFactor));
  return StoreFactor(row, *d, value);
}

TGridFrissites TCsopGrid::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  TTeherCsoportRec r{};
  if (!ReadGroup(row, r)) return gfCell;
  // Unlike WriteCell this refuses without a message, and does so before looking at the column.
  if (value < 0) return gfRefused;
  const TGroupColumnDef* d = FactorColumn(logicalColumn);
  if (!d || d->slot == 0) return gfCell;
  return StoreFactor(row, *d, value);
}

// Any code other than 0, 1 and 4 gets the TCsopECGrid columns, so a new design code needs its own
// case here.
std::unique_ptr<TCsopGrid> MakeLoadGroupGrid(TComponent* owner, TKorvDataBase* database, uint8_t designCode) {
  switch (designCode) {
    case 0: return std::make_unique<TCsopMSZGrid>(owner, database);
    case 1: return std::make_unique<TCsopSTASGrid>(owner, database);
    case 4: return std::make_unique<TCsopNENGrid>(owner, database);
    default: return std::make_unique<TCsopECGrid>(owner, database);
  }
}
