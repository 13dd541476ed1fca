/*
 * Cells of the support grids are shown from the row cache, while a write starts from the row as
 * read again from the model, applies the rules of one component, stores the row and reads the
 * cached one back. Text passes through ParseAndWrite, which turns it into base units, and plain
 * numbers through WriteCellValue; both end in WriteComponent. In the checking passes (BulkState 2
 * and 3) the result goes to checked_ instead of the model, so later cells of a row are judged by
 * the earlier ones. BeginSupportColumns has to come before EndSupportColumns, which fills the
 * columns it made room for.
 */
#include "tables/model/SupportTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "platform/system/Strings.h"
#include "platform/types/GraphicsTypes.h"
#include "tables/model/TableCombos.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/TableTexts.h"
#include "ui/controls/SajatCombo.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

// Texts of the component columns.
constexpr int32_t kSupDocBehaviourItem = 525;
constexpr int32_t kSupPrgError = 470;
// Captions (document texts) and hints (program texts) of the component columns.
constexpr int32_t kSupDocValueCaption[6] = {769, 770, 771, 773, 774, 775};
constexpr int32_t kSupDocBehaviourCaption[6] = {785, 786, 787, 788, 789, 790};
constexpr int32_t kSupDocLimitCaption[6] = {777, 778, 779, 781, 782, 783};
// Indexed by quantity, not by component: components 0 to 2 share the first hint, 3 to 5 the
// second.
constexpr int32_t kSupPrgValueHint[2] = {3526, 3527};
constexpr int32_t kSupPrgBehaviourHint = 3340;
constexpr int32_t kSupPrgLimitHint[6] = {3443, 3444, 3445, 3446, 3447, 3448};

// The row-set texts of the support tables in start modes 1 and 2.
const TRowSetTexts kSupportRowTexts{3535, 3536, 3537, 3532, 3533, 3534};

// Cell codes of heading rows: bold text, a blocked cell on silver.
constexpr char kSupHeadingCode[] = "-14";
constexpr char kSupBlockedCode[] = "-10";

std::string SupWithCode(std::string text, const char* code) {
  text += kCellCodeMarkUtf8;
  text += code;
  return text;
}

// A quantity without a unit object is shown unconverted, with up to 15 significant digits.
std::string SupFormat(int32_t quantity, double v) {
  const TMertekObj* unit = GetQuantityObject(quantity);
  return unit ? unit->FormatValue(v, false) : FloatToStrF(v, TFloatFormat::ffGeneral, 15, 0);
}

double SupToBase(int32_t quantity, double v) {
  const TMertekObj* unit = GetQuantityObject(quantity);
  return unit ? unit->DisplayToBase(v) : v;
}

std::string SupUnitName(int32_t quantity) {
  const TMertekObj* unit = GetQuantityObject(quantity);
  return unit ? unit->GetUnitName() : std::string();
}

// Each comparison adds 1 or 0. A result of 1 tells WriteComponent that the stiffness about to be
// cleared is the last one.
int32_t SupNonZeroCount(const TSupportRow& r, int32_t components) {
  int32_t n = 0;
  for (int32_t c = 0; c < components; ++c) n += r.Value[c] != 0;
  return n;
}

}  // namespace

// ---- The shared base ----------------------------------------------------------------------

TTamaszGrid::TTamaszGrid(TComponent* AOwner, TKorvDataBase* database, int32_t components)
    : TKorvFilterGrid(AOwner, database), components_(components) {
  // The position in this list is the number stored in Behaviour, so the order of the items must
  // stay.
  for (int32_t i = 0; i < 3; ++i) BehaviourList.Items.push_back(DocumentText(kSupDocBehaviourItem + i));
}

// Virtual dispatch in a destructor would also stop at this class; the qualified call makes that
// plain.
TTamaszGrid::~TTamaszGrid() { TTamaszGrid::FreeRows(); }

void TTamaszGrid::FreeRows() {
  // A table whose columns were never made has no layout to keep.
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

// Grid rows count from 1 and the cache from 0, so row 1 is SupportRows[0]. The pointer holds only
// until SetRows replaces the cache.
const TSupportRow* TTamaszGrid::CachedRow(int32_t row) const {
  if (row < 1 || size_t(row) > SupportRows.size()) return nullptr;
  return &SupportRows[size_t(row) - 1];
}

int32_t TTamaszGrid::RowToEntity(int32_t row) {
  const TSupportRow* r = CachedRow(row);
  return r && Mode() != 2 ? r->Number : -1;
}

void TTamaszGrid::SetRows(std::vector<TSupportRow>&& rows) {
  SupportRows = std::move(rows);
  // The copies are keyed by row number, and the same number may now mean another support.
  checked_.clear();
  SetDataRowCount(int32_t(std::min<size_t>(SupportRows.size(), INT32_MAX)));
}

void TTamaszGrid::SetSupportRowSetText(int64_t count) {
  if (StartMode != 1 && StartMode != 2) return;
  bool criteria = false;
  PublishRowSetText(::RowSetText(kSupportRowTexts, StartMode, count, std::string(), criteria));
}

void TTamaszGrid::MarkSupportTables() {
  MarkLayoutsDirty({TCspTam::kLayoutNo, TVonTam::kLayoutNo, TFelTam::kLayoutNo});
}

void TTamaszGrid::BeginSupportColumns(uint16_t layout, int32_t leadingColumns) {
  LayoutNo = layout;
  TKorvFilterGrid::SetupColumns();
  LineColor = clNavy;
  SetTablaTipus(ttTorolheto);
  KeyColumns = 2;
  RowTitleColumn = -1;
  // Each component has a stiffness, a behaviour and a second value. Four leading columns and six
  // components make 4 + 18 = 22 columns.
  SetColumnCount(leadingColumns + 3 * components_);
}

// The columns must be defined before their visibility and stored layout can be applied to them.
void TTamaszGrid::EndSupportColumns() {
  DefineComponentColumns();
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
  MakeBehaviourCombos();
}

void TTamaszGrid::DefineComponentColumns() {
  for (int32_t c = 0; c < components_; ++c) {
    // Components 0 to 2 are translations and take the first quantity, 3 to 5 are rotations and
    // take the second.
    const int32_t q = c < 3 ? 0 : 1;
    SetColumn(ValueColumn0 + c, true, true, okFloatP, 11, -1, 1,
              DocumentText(kSupDocValueCaption[c]) + "|[" + SupUnitName(ValueQuantity[q]) + "]",
              ProgramText(kSupPrgValueHint[q]), -1);
    SetColumn(BehaviourColumn0 + c, true, true, okCombo, 6, 0, 2, DocumentText(kSupDocBehaviourCaption[c]),
              ProgramText(kSupPrgBehaviourHint), -1);
    SetColumn(LimitColumn0 + c, true, true, okFloatP, 6, 0, 1,
              DocumentText(kSupDocLimitCaption[c]) + "|[" + SupUnitName(LimitQuantity[q]) + "]",
              ProgramText(kSupPrgLimitHint[c]), -1);
  }
}

void TTamaszGrid::MakeBehaviourCombos() {
  // Without a parent nothing is made and the list stays empty, so a later call can still make the
  // combos; once they exist, further calls do nothing.
  if (!Parent() || !BehaviourCombos.empty()) return;
  for (int32_t c = 0; c < components_; ++c) {
    TTmrCombo* combo = CreateCombo(*this);
    for (const std::string& item : BehaviourList.Items) combo->Items()->Add(item);
    combo->AdjustDropDownWidth();
    BehaviourCombos.push_back(combo);
  }
}

void TTamaszGrid::FillCombo(int32_t logicalColumn) {
  // With the behaviours starting at column 10, column 12 gives 2, the third combo. Other columns
  // fall outside the range and go straight to the inherited method.
  const int32_t c = logicalColumn - BehaviourColumn0;
  if (c >= 0 && c < components_ && size_t(c) < BehaviourCombos.size()) SetCombo(BehaviourCombos[size_t(c)]);
  TKorvFilterGrid::FillCombo(logicalColumn);
}

void TTamaszGrid::RowsDeleted() {
  // The cache is rebuilt before the inherited handling runs, so that CachedRow no longer returns
  // the deleted rows.
  RefreshRows();
  TKorvFilterGrid::RowsDeleted();
}

void TTamaszGrid::RowsGone() {
  Modified = true;
  if (TKorvDataBase* db = DataBase()) db->Changed(TDBChangeSet::Range(19, 26));
  if (TModellViewDesktop* d = TModellViewDesktop::Current()) d->InvalidateAllViews({10});
  MarkSupportTables();
  DoRecordsDeleted();
}

// Tries the three column blocks in turn. With six components and the default first columns, column
// 13 is 9 past the stiffnesses, out of range, then 3 past the behaviours: part 1, component 3. On
// false, part is 3 and c is meaningless, so callers must test the result first.
bool TTamaszGrid::ComponentOf(int32_t logicalColumn, int32_t& part, int32_t& c) const {
  const int32_t firsts[3] = {ValueColumn0, BehaviourColumn0, LimitColumn0};
  for (part = 0; part < 3; ++part) {
    c = logicalColumn - firsts[part];
    if (c >= 0 && c < components_) return true;
  }
  return false;
}

void TTamaszGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  const TSupportRow* r = CachedRow(row);
  if (!r || logicalColumn < 0 || logicalColumn >= ColumnCount()) return;
  if (r->Heading()) {
    if (logicalColumn == KindColumn) text = SupWithCode(KindText(*r), kSupHeadingCode);
    else text = SupWithCode(Columns[size_t(logicalColumn)].Editable ? kInvalidCell : "", kSupBlockedCode);
    return;
  }
  int32_t part = 0, c = 0;
  if (!ComponentOf(logicalColumn, part, c)) {
    ReadOwnCell(*r, logicalColumn, text);
    return;
  }
  const int32_t q = c < 3 ? 0 : 1;
  // The order of these tests matters: a missing component hides all three cells, a stiffness that
  // is not positive hides the behaviour and second value, and a behaviour other than 0 hides the
  // second value.
  if (!ComponentExists(*r, c)) {
    text = kInvalidCell;
  } else if (part == 0) {
    text = SupFormat(ValueQuantity[q], r->Value[c]);
  } else if (r->Value[c] <= 0) {
    text = kInvalidCell;
  } else if (part == 1) {
    const size_t b = r->Behaviour[c];
    if (b < BehaviourList.Items.size()) text = TextBeforeBar(BehaviourList.Items[b]);
  } else if (r->Behaviour[c] != 0) {
    text = kInvalidCell;
  } else {
    text = SupFormat(LimitQuantity[q], r->Limit[c]);
    // A value that shows as zero is no limit: the cell stays empty.
    double shown = 0;
    // The formatted text is tested, not the stored number: where a unit shows two decimals, 0.004
    // reads back as 0 and is blanked.
    if (TryStrToFloat(text, shown) && shown == 0) text.clear();
  }
}

// Gives the stored number without unit conversion, matching what WriteCellValue takes. Headings,
// behaviours and missing components answer 0.
double TTamaszGrid::ReadCellValue(int32_t row, int32_t logicalColumn) {
  const TSupportRow* r = CachedRow(row);
  int32_t part = 0, c = 0;
  if (!r || r->Heading() || !ComponentOf(logicalColumn, part, c) || part == 1 || !ComponentExists(*r, c)) return 0;
  return part == 0 ? r->Value[c] : r->Limit[c];
}

TGridFrissites TTamaszGrid::RowEnd() {
  checked_.clear();
  return TKorvFilterGrid::RowEnd();
}

bool TTamaszGrid::PasteRows(int32_t atRow, int32_t count, bool checkOnly) {
  checked_.clear();
  return TKorvFilterGrid::PasteRows(atRow, count, checkOnly);
}

TGridFrissites TTamaszGrid::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  const TGridFrissites answer = ParseAndWrite(row, logicalColumn, text);
  // A refused cell ends the pass: what it checked of the row goes.
  if (answer == gfRefused) checked_.erase(row);
  return answer;
}

TGridFrissites TTamaszGrid::ParseAndWrite(int32_t row, int32_t logicalColumn, const std::string& text) {
  const TSupportRow* r = CachedRow(row);
  if (!r) return gfRefused;
  // A heading row accepts the text and drops it, so a pasted block may run across headings without
  // being refused.
  if (r->Heading()) return gfRow;
  int32_t part = 0, c = 0;
  if (!ComponentOf(logicalColumn, part, c)) return gfCell;
  // A cell the row does not have (shown "<invalid>", copied empty) takes
  // whatever a pasted row brings there and keeps nothing, so that rows of
  // the table can be copied onto one another.
  const TSupportRow base = WriteBase(row);
  if (!ComponentExists(base, c) || (part > 0 && base.Value[c] <= 0) || (part == 2 && base.Behaviour[c] != 0))
    return gfRow;
  double value = 0;
  if (part == 2 && text.empty()) {
    // An empty second value is none.
  } else if (part == 1) {
    const int32_t i = BehaviourList.IndexOf(text);
    // The index becomes the stored behaviour, which has only the values 0 to 2.
    if (i < 0 || i > 2) return gfRefused;
    value = i;
  } else {
    if (ParseFloat(text, value, gfRow) == gfRefused) return gfRefused;
    const int32_t q = c < 3 ? 0 : 1;
    // Text is in display units, the model in base units.
    value = SupToBase(part == 0 ? ValueQuantity[q] : LimitQuantity[q], value);
  }
  return WriteComponent(row, part, c, value, true);
}

TGridFrissites TTamaszGrid::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  const TSupportRow* r = CachedRow(row);
  if (!r) return gfRefused;
  if (r->Heading()) return gfRow;
  int32_t part = 0, c = 0;
  // A block from another program may hold what is no number.
  if (!ComponentOf(logicalColumn, part, c) || part == 1 || !std::isfinite(value)) return gfCell;
  // The value is taken as being in base units already; false selects the message for pasted
  // values.
  return WriteComponent(row, part, c, value, false);
}

// Reading the row again keeps a store from putting back old cached values. Outside the checking
// passes the copies are dropped, so the writing pass starts from the model. The row number is not
// tested here: callers must have found the row through CachedRow.
TSupportRow TTamaszGrid::WriteBase(int32_t row) {
  const bool checking = BulkState == 2 || BulkState == 3;
  if (!checking) checked_.clear();
  if (checking)
    if (const auto it = checked_.find(row); it != checked_.end()) return it->second;
  TSupportRow base = SupportRows[size_t(row) - 1];
  ReadRow(base);
  return base;
}

TGridFrissites TTamaszGrid::WriteComponent(int32_t row, int32_t part, int32_t c, double value, bool typed) {
  const bool checking = BulkState == 2 || BulkState == 3;
  TSupportRow next = WriteBase(row);
  // A component the row does not have takes nothing.
  if (!ComponentExists(next, c)) return gfRow;
  const bool bed = next.Kind == 7;
  switch (part) {
    case 0:
      // With stiffnesses 500, 0, 0 clearing the first is refused, as the count is 1; with 500,
      // 200, 0 it is allowed. Writing 0 over a 0 always passes.
      if (value == 0 && next.Value[c] != 0 && SupNonZeroCount(next, components_) == 1) {
        // A pasted value raises the message only outside the checking passes; a typed one also
        // during them if BoxInCheckingPass is set.
        const bool box = typed ? (BoxInCheckingPass || !checking) : !checking;
        if (box) ShowError(ProgramText(kSupPrgError) + "|" + ProgramText(typed ? TypedZeroMessage : PastedZeroMessage));
        // The refused row's copy goes, so that a later pass does not start from half-checked
        // values.
        checked_.erase(row);
        return gfRefused;
      }
      next.Value[c] = value;
      break;
    case 1: {
      if (next.Value[c] <= 0) return gfRow;
      // The cast loses nothing: ParseAndWrite admits 0 to 2, and WriteCellValue turns behaviours
      // away.
      const uint8_t b = uint8_t(value);
      // A second value exists for the first behaviour alone.
      if (b != 0 || (bed && next.Behaviour[c] != 0)) next.Limit[c] = 0;
      next.Behaviour[c] = b;
      break;
    }
    default:
      if (next.Value[c] <= 0 || next.Behaviour[c] != 0) return gfRow;
      next.Limit[c] = value;
      break;
  }
  if (checking) {
    // The next cell of this row finds the copy through WriteBase.
    checked_[row] = next;
    return gfRow;
  }
  // Copies and appending passes write nothing.
  if (BulkState != 0 && BulkState != 4) return gfRow;
  // Only BulkState 0 and 4 get this far. The cached row is read back even when nothing changed, so
  // the grid shows what the model holds.
  if (StoreRow(next)) Modified = true;
  ReadRow(SupportRows[size_t(row) - 1]);
  return gfRow;
}
