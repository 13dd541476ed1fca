/*
 * Fills and draws the steel tables that list a member's design sections row by row.
 * FillSectionRows walks the listed members, writes head, section, separator and maximum rows into
 * cache_, and notes in flags_ which members pass. Drawing works from that cache alone for values:
 * GetRowKind classifies a row by its member number and its place relative to FirstMinMaxRow, and
 * the cell and title methods build on that answer. The summary_ flag switches one shared
 * implementation between the checks and the design values that follow them, with ComponentOffset()
 * translating a table's own component number into the code's value number. The two derived classes
 * differ in that flag and in how column layouts are stored.
 */
#include "tables/results/SteelSectionTables.h"

#include <algorithm>
#include <cstring>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "results/store/SMinMaxObj.h"
#include "tables/model/frTulSz.h"
#include "tables/results/ResultTableFrame.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ViewChangeSet.h"

namespace {

constexpr int32_t kSectionLengthQty = 5, kSectionCheckQty = 54;
// Document texts: columns, member verdicts, the head row's member length.
constexpr int32_t kSectionColMember = 1338, kSectionColKind = 13, kSectionColMaterial = 516;
constexpr int32_t kSectionColSection = 517, kSectionColPosition = 514;
constexpr int32_t kSectionMemberOk = 196, kSectionMemberFails = 197, kSectionMemberLength = 645;
// Program texts: hints, member kinds, the row label and the extreme rows' labels.
constexpr int32_t kSectionHintMember = 3708, kSectionHintKind = 230, kSectionHintMaterial = 541;
constexpr int32_t kSectionHintSection = 542, kSectionHintPosition = 3398, kSectionKindTexts = 3965;
constexpr int32_t kSectionRowLabel = 3687, kSectionMaximum = 3557, kSectionOf = 3558;
// Cell marks.
constexpr int32_t kSectionMarkTop = -2, kSectionMarkFails = -11, kSectionMarkFailsTop = -12;
constexpr int32_t kSectionMarkCheckFails = -19;

// Breaks a caption after its last hyphen; the hyphen ends the first line
// and starts the second.
std::string SectionBreakAfterLastHyphen(const std::string& s) {
  // For example "A-B-C" becomes "A-B-|-C", where "|" separates the caption lines. A caption
  // without a hyphen is returned unchanged.
  const size_t at = s.rfind('-');
  if (at == std::string::npos) return s;
  return s.substr(0, at + 1) + "|" + s.substr(at);
}

std::string SectionUnitSuffix(int32_t quantity) {
  const TMertekObj* unit = GetQuantityObject(quantity);
  return unit ? " [" + unit->GetUnitName() + "]" : std::string();
}

}  // namespace

// ---- Shared ----------------------------------------------------------------------------

TAcelSectionGrid::TAcelSectionGrid(TComponent* AOwner, TKorvDataBase* database, bool summary)
    : TKVEGrid(AOwner, database), summary_(summary) {
  // Without a database the code is -1, which has no checks or values, so the table gets no
  // components.
  code_ = SteelTableCodeOf(database ? database->DesignCode().CodeId() : -1);
  // The views take up the steel design results the table reads.
  if (TModellViewDesktop* desktop = TModellViewDesktop::Current()) desktop->NotifyAllViews(TViewChangeSet{36});
  ResultQuery = EmptyHit();
  ResultQuery.Kind = qoBarPoint3;
  SelectionKinds = 128;
  ObjectKinds = TObjKindSet::Of({3, 4, 5});
  if (frmTulSzuro) frmTulSzuro->SetTableKinds(ObjectKinds, true);
  std::vector<int32_t> ids;
  // The ids follow on from the checks in the design value table. With code 2 the check table asks
  // for 130 to 135 and the design value table, offset by 6, for 136 to 144.
  for (int32_t k = 1; k <= OwnComponents(); ++k) ids.push_back(kSteelTableFirstId + ComponentOffset() + k - 1);
  SetComponents(ids);
  for (size_t i = 0; i < ComponentSlots.size(); ++i) ComponentSlots[i] = int32_t(i) + 1;
  cache_ = std::make_unique<TSwapAcelIge>();
}

TAcelSectionGrid::~TAcelSectionGrid() = default;

// Passed to RunResultFill as its second callback. It resets the cache, the start of the maximum
// rows and the row count together, because GetRowKind relies on them agreeing.
void TAcelSectionGrid::ClearRows() {
  cache_->Clear();
  FirstMinMaxRow = 0;
  SetDataRowCount(0);
}

void TAcelSectionGrid::RefreshRows() {
  BuildLineFamilyRows(uint16_t((1u << lkTruss) | (1u << lkBeam) | (1u << lkRib)), kMemberResultRowTexts, true);
  if (!RowStore || RowStore->Count() == 0) RefreshResults();
  SavedStartMode = StartMode;
}

// Member numbers index flags_ directly, so slot 0 is unused. Before the first fill the vector is
// empty and the answer is false.
bool TAcelSectionGrid::MemberFlagOf(int32_t member) const {
  return member >= 1 && size_t(member) < flags_.size() && flags_[size_t(member)];
}

// Runs in two stages inside RunResultFill: first the members' sections, which also feed the keeper
// of maxima, then the maximum rows read back from that keeper. ListMode 0 leaves out the second
// group of rows; ListMode 1 leaves out the first, though its sections are still read for the flags
// and the maxima.
void TAcelSectionGrid::FillSectionRows(bool extremes, bool envelope) {
  RunResultFill(
      [this, extremes, envelope] {
        TKorvDataBase* db = DataBase();
        const int32_t n = code_.Checks;
        const int32_t first = ComponentOffset() + 1, last = ComponentOffset() + OwnComponents();
        // The keeper is addressed by the code's value number, not the table's own component
        // number, so the design value table must also make room for the checks in front of its
        // values.
        const int32_t components = summary_ ? n + code_.Values : n;
        TSMinMaxObj keeper(std::max(components, 1), int32_t(sizeof(TAcelIgeRec)), 0.001f, 1e-8f, true, false, true);
        cache_->Clear();
        // One slot more than there are members, since member numbers start at 1.
        flags_.assign(size_t(db ? db->SteelParams().Count() + 1 : 1), false);
        const uint8_t caseKind = !extremes ? 0 : envelope ? 2 : 5;
        const int32_t caseNo = !extremes ? CaseId : 2;
        const uint8_t resultSet = AnalysisKind == 2 ? 2 : 1;
        const bool rows = ListMode != 1;
        const int64_t members = RowStore ? RowStore->Count() : 0;
        TResultFillProgress progress(members);
        int32_t row = 0;
        float values[kSteelTableValues];
        for (int64_t m = 1; m <= members && db; ++m) {
          progress.Row(m);
          const int32_t member = RowStore->GetValue(m);
          TAcelIgeRec head{};
          head.Member = member;
          head.Section = -1;
          // The check table's head row needs no results and is written straight away, so it
          // appears even for a member without sections. The design value table has to wait for the
          // first section's limits.
          if (!summary_ && rows) {
            head.Row = ++row;
            cache_->Append(&head);
          }
          bool passes = true;
          bool any = false;
          ForEachSteelSection(*db, member, resultSet, caseKind, caseNo, kSteelTableFirstId,
                              [&](const TSteelSection& s) {
                                TAcelIgeRec r{};
                                r.Member = member;
                                r.Section = s.Number;
                                r.Position = s.Position;
                                // Values stay at their code-wide index, and slots outside this
                                // table's range remain zero. With code 4 the design value table
                                // fills values 5 to 9, which are array slots 4 to 8.
                                for (int32_t a = first; a <= last; ++a) {
                                  r.Values[a - 1] = s.Record.Pairs[a - 1][0];
                                  if (summary_) r.Limits[a - 1] = s.Record.Pairs[a - 1][1];
                                }
                                // The checks are evaluated in the design value table too, although
                                // it does not show them, because the member's verdict depends on
                                // them in both tables.
                                for (int32_t i = 1; i <= n; ++i) {
                                  r.Passes[i - 1] = SteelTablePasses(s.Record.Pairs[i - 1][0], s.Record.Pairs[i - 1][1]);
                                  passes = passes && r.Passes[i - 1];
                                }
                                // The first section supplies the head row's values and limits. A
                                // member without sections therefore gets no head row in this
                                // table.
                                if (summary_ && !any && rows) {
                                  head.Row = ++row;
                                  std::memcpy(head.Values, r.Values, sizeof head.Values);
                                  std::memcpy(head.Limits, r.Limits, sizeof head.Limits);
                                  cache_->Append(&head);
                                }
                                any = true;
                                if (rows) {
                                  r.Row = ++row;
                                  cache_->Append(&r);
                                }
                                // Gives the keeper an ordinary float array instead of a pointer
                                // into the packed record. The whole record goes along as well, so
                                // that a maximum row can later show the section it came from.
                                std::memcpy(values, r.Values, sizeof values);
                                keeper.Add(member, member, &r, values, CaseId, s.Number, s.Number);
                              });
          // A member without design sections is not checked: it does not pass.
          flags_[size_t(member)] = any && passes;
          // Separators stand between members, so the last member has none after it.
          if (m < members && rows) {
            TAcelIgeRec separator{};
            separator.Row = ++row;
            separator.Member = -1;
            cache_->Append(&separator);
          }
        }
        // This is the row of the blank heading, not of the first maximum: after 12 records it is
        // 13, and the first maximum is row 14. With ListMode 0 it lies just past the end, so no
        // row counts as a maximum.
        FirstMinMaxRow = int32_t(cache_->Count() + 1);
        if (ListMode != 0) {
          TAcelIgeRec blank{};
          blank.Row = ++row;
          cache_->Append(&blank);
          for (int32_t k = 1; k <= OwnComponents(); ++k) {
            // Components that are not chosen, or that have no flag, get no maximum rows.
            if (size_t(k - 1) >= MinMaxFlags.size() || !MinMaxFlags[size_t(k - 1)]) continue;
            const int32_t c = ComponentOffset() + k;
            const int32_t count = keeper.Count(c, 1);
            for (int32_t place = 1; place <= count; ++place) {
              TAcelIgeRec r{};
              TSMinMaxHead h{};
              if (!keeper.GetEntry(c, 1, &r, h, place)) break;
              // These fields must be set after GetEntry, which fills r with the stored section
              // record. Its old row number is replaced, while member, section and position are
              // kept for display.
              r.Row = ++row;
              // The table's own number k is stored, not c, because columns are counted by it. A
              // minus sign records that the maximum is not unique.
              r.Component = h.Unambiguous != 0 ? k : -k;
              r.Side = 1;
              r.Place = place;
              cache_->Append(&r);
            }
          }
        }
        const int32_t count = int32_t(std::min<int64_t>(cache_->Count(), INT32_MAX - 1));
        SetDataRowCount(count);
        if (count > 0) LeaveEmptyMode();
      },
      [this] { ClearRows(); });
}

// The special member numbers are tested first, because the blank heading lies at FirstMinMaxRow
// itself. Maximum rows carry real member numbers, so their position is what tells them from
// section rows.
uint8_t TAcelSectionGrid::GetRowKind(int32_t row) {
  if (!cache_ || row < 1 || row > cache_->Count()) return rkEmpty;
  const TAcelIgeRec r = cache_->Record(row);
  if (r.Member == -1) return rkSeparator;
  if (r.Member == 0) return rkMinMaxHeading;
  return row < FirstMinMaxRow ? uint8_t(rkData) : rkMinMax;
}

bool TAcelSectionGrid::IsExtremeColumn(const TAcelIgeRec& r, int32_t col) const {
  // Value columns start at 6, so component 3, stored as 3 or -3, belongs to column 8. Rows other
  // than maxima have component 0, and the lower bound keeps them from matching column 5.
  const int32_t own = r.Component < 0 ? -r.Component : r.Component;
  return own >= 1 && col == 5 + own;
}

std::string TAcelSectionGrid::ComponentLabel(int32_t k) const {
  return SteelTableValueHint(code_, ComponentOffset() + k);
}

// Serves the case, envelope and critical views alike. It first builds the plain text for the
// column, then appends a cell mark that depends on the row kind and the verdicts. Separators, the
// blank heading and rows outside the cache give an empty text.
void TAcelSectionGrid::GetCaseCellText(int32_t row, int32_t col, std::string& text) {
  text.clear();
  const uint8_t kind = GetRowKind(row);
  if (kind != rkData && kind != rkMinMax) return;
  const TAcelIgeRec r = cache_->Record(row);
  const bool extreme = kind == rkMinMax;
  // A maximum row stands apart from its member's block, so it repeats the member, kind, material
  // and section name that are otherwise on the head row.
  const bool head = r.Section < 0 || extreme;
  const bool memberOk = MemberFlagOf(r.Member);
  TKorvDataBase* db = DataBase();
  TDBAcelParamObj* members = db && r.Member >= 1 && r.Member <= db->SteelParams().Count() ? &db->SteelParams() : nullptr;
  // Column 6 is value 1 in the check table; in the design value table of code 2 it is 6 - 5 + 6 =
  // 7. Outside the value columns a has no meaning, hence valueColumn.
  const int32_t a = col - 5 + ComponentOffset();  // the value of a value column
  const bool valueColumn = col >= 6 && col <= 5 + OwnComponents();
  switch (col) {
    case 0: break;
    case 1:
      if (head) text = std::to_string(r.Member);
      else if (r.Section == 1) text = DocumentText(memberOk ? kSectionMemberOk : kSectionMemberFails);
      break;
    case 2:
      if (head && members) {
        const uint8_t lineKind = members->MemberKind(r.Member);
        if (lineKind <= lkRib) text = Format("(%s)", ProgramText(kSectionKindTexts + lineKind));
      }
      break;
    case 3:
      if (head && members) {
        const int32_t m = members->GetMemberMaterial(r.Member);
        if (m >= 1 && m <= db->Materials().Count()) text = db->Materials().GetName(m);
      }
      break;
    case 4:
      if (head && members) {
        const int32_t s = members->GetMemberSection(r.Member);
        if (s >= 1 && s <= db->Sections().Count()) text = db->Sections().GetName(s);
      }
      break;
    case 5:
      // Section and maximum rows show their position; a head row shows the member's length
      // instead.
      if (r.Section > 0) {
        text = ResultValueText(GetQuantityObject(kSectionLengthQty), float(r.Position));
      } else if (db) {
        text = Format(DocumentText(kSectionMemberLength),
                      ResultValueText(GetQuantityObject(kSectionLengthQty), float(SteelMemberLength(*db, r.Member))));
      }
      break;
    default:
      if (!valueColumn) break;
      if (!summary_) {
        if (r.Section > 0) text = ResultValueText(GetQuantityObject(kSectionCheckQty), r.Values[a - 1]);
      } else {
        const TMertekObj* unit = db ? db->DesignCode().ComponentUnit(a) : nullptr;
        // The head row shows the limits, taken from the member's first section; the rows below
        // show the values.
        text = ResultValueText(unit, r.Section > 0 ? r.Values[a - 1] : r.Limits[a - 1]);
      }
      break;
  }
  if (extreme) {
    // The column whose maximum this row reports always takes one of these two marks, whether or
    // not the value passes, and keeps its number even when the maximum is not unique.
    if (IsExtremeColumn(r, col)) {
      text += ResultCellMark(r.Place == 1 ? kSectionMarkFailsTop : kSectionMarkFails);
      return;
    }
    // When the maximum is not unique, the position and the other values would describe just one of
    // several places, so they are replaced by a star. Columns 0 to 4 keep their text.
    if (col >= 5 && r.Component < 0) text = "*";
    if (r.Place == 1) text += ResultCellMark(kSectionMarkTop);
    return;
  }
  if (col == 5 && r.Section == 1) {
    text += ResultCellMark(kSectionMarkTop);
  } else if (col == 1 && !memberOk) {
    text += ResultCellMark(kSectionMarkFails);
  } else if (valueColumn && r.Section > 0) {
    if (!summary_) {
      // The stored verdict is used because the fill leaves Limits at zero in the check table, so
      // there is nothing here to compare with.
      if (!r.Passes[a - 1]) text += ResultCellMark(kSectionMarkCheckFails);
    } else if (!(r.Values[a - 1] <= r.Limits[a - 1])) {
      text += ResultCellMark(r.Section == 1 ? kSectionMarkFailsTop : kSectionMarkFails);
    } else if (r.Section == 1) {
      text += ResultCellMark(kSectionMarkTop);
    }
  }
}

void TAcelSectionGrid::GetRowTitle(int32_t row, std::string& text) {
  text.clear();
  const uint8_t kind = GetRowKind(row);
  // A maximum row is titled by its component instead of its member; the sign that records
  // uniqueness is dropped first.
  if (kind == rkMinMax) {
    const TAcelIgeRec r = cache_->Record(row);
    const int32_t own = r.Component < 0 ? -r.Component : r.Component;
    text = "(" + ProgramText(kSectionMaximum) + " " + Format(ProgramText(kSectionOf), ComponentLabel(own)) + ")";
    return;
  }
  if (kind != rkData) return;
  const TAcelIgeRec r = cache_->Record(row);
  if (r.Member > 0) text = Format(RowTitleFormat, int32_t(r.Member));
}

void TAcelSectionGrid::GoToRow(int32_t member) {
  const int64_t at = cache_ ? cache_->FindMember(member) : -1;
  if (at < 1) return;
  // Record numbers start at 1 and grid rows at 0 with the fixed rows first: with two fixed rows,
  // record 1 is grid row 2. The base class is named explicitly because a plain call would come
  // back to this method.
  TTmrDrawGrid::GoToRow(int32_t(at) + FixedRows() - 1);
}

// Defines six leading columns and one per component, so component k is column 5 + k, as the cell
// text code expects. The saved layout is restored last, once the columns it applies to exist.
void TAcelSectionGrid::SetupColumns() {
  BeginResultColumns(*this, summary_ ? code_.SummaryLayout : code_.CheckLayout,
                     summary_ ? 0 : code_.CheckLayoutSlots, kSectionRowLabel);
  if (OnTitleChanged) OnTitleChanged(this);
  if (code_.HelpContext != 0) HelpContext = code_.HelpContext;
  const int32_t own = OwnComponents();
  KeyColumns = 6;
  SetColumnCount(own + 6);
  SetColumn(0, true, false, okInteger, 4, 0, 1, " ", " ", -1);
  SetColumn(1, true, false, okInteger, 5, 0, 1, DocumentText(kSectionColMember), ProgramText(kSectionHintMember), -1);
  SetColumn(2, true, false, okText, 6, 0, 2, DocumentText(kSectionColKind), ProgramText(kSectionHintKind), -1);
  SetColumn(3, true, false, okText, 12, 0, 0, DocumentText(kSectionColMaterial), ProgramText(kSectionHintMaterial),
            -1);
  SetColumn(4, true, false, okText, 12, 0, 0, DocumentText(kSectionColSection), ProgramText(kSectionHintSection), -1);
  SetColumn(5, true, false, okFloat, 8, 3, 1,
            DocumentText(kSectionColPosition) + "|" + SectionUnitSuffix(kSectionLengthQty),
            ProgramText(kSectionHintPosition), -1);
  const TDBSzabvanyObj* code = DataBase() ? &DataBase()->DesignCode() : nullptr;
  for (int32_t k = 1; k <= own; ++k) {
    const int32_t a = ComponentOffset() + k;
    if (!summary_) {
      std::string caption = SteelTableValueName(code_, a);
      // Breaks the captions of the first two checks for code 1, and of the second and third for
      // the other codes.
      const bool broken = code_.CodeId == 1 ? (k == 1 || k == 2) : (k == 2 || k == 3);
      if (broken) caption = SectionBreakAfterLastHyphen(caption);
      SetColumn(5 + k, true, false, okFloat, 6, 3, 1, caption, SteelTableValueHint(code_, a), -1);
    } else {
      const TMertekObj* unit = code ? code->ComponentUnit(a) : nullptr;
      std::string hint;
      if (code) code->ComponentName(a, false, hint, false);
      SetColumn(5 + k, true, false, okFloat, 7, unit ? unit->Decimals : 3, 1,
                SteelTableValueName(code_, a) + "|[" + (unit ? unit->GetUnitName() : std::string()) + "]", hint, -1);
    }
  }
  if (!summary_) {
    switch (code_.CodeId) {
      case 0: SetSplitColumns({6, 7, 8, 9, 10, 11, 12}); break;
      case 1: SetSplitColumns({6, 7, 8}); break;
      case 2: SetSplitColumns({6, 7, 8, 9, 10}); break;
      case 4: SetSplitColumns({6, 7, 8}); break;
      default: break;
    }
  } else {
    // Code 1 needs no case because it has no design values and so no value columns here.
    switch (code_.CodeId) {
      case 0: SetSplitColumns({6, 8, 10, 12}); break;
      case 2: SetSplitColumns({6, 8, 9, 11, 13}); break;
      case 4: SetSplitColumns({6, 8}); break;
      default: break;
    }
  }
  UpdateVisibleColumns(true);
  // Rows from an earlier fill are still in the cache, so the row count is set again to show them.
  if (cache_->Count() > 0) {
    SetDataRowCount(int32_t(std::min<int64_t>(cache_->Count(), INT32_MAX - 1)));
    LeaveEmptyMode();
  }
  RestoreColumnLayout();
}

// ---- Check table ------------------------------------------------------------------------

TAcelVizsgGrid::TAcelVizsgGrid(TComponent* AOwner, TKorvDataBase* database)
    : TAcelSectionGrid(AOwner, database, false) {}

TAcelVizsgGrid::~TAcelVizsgGrid() {
  // Called here and not in the base destructor, where the virtual call would no longer reach this
  // class's slot mapping.
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
  cache_.reset();
  flags_.clear();
}

std::vector<int32_t> TAcelVizsgGrid::LayoutMap() const {
  std::vector<int32_t> map(size_t(std::max(code_.CheckLayoutSlots, 0)), -1);
  const int32_t columns = code_.Checks + 6;
  const bool gap = code_.CodeId == 0 || code_.CodeId == 2;  // slots 5-7 kept for columns of old layouts
  for (int32_t i = 0; i < int32_t(map.size()); ++i) {
    // With code 0, slots 0 to 4 are columns 0 to 4, slots 5 to 7 have none, and slot 8 becomes
    // column 5, up to slot 16 for column 13. Without the gap the numbers match, and slots past the
    // last column give -1: code 1 has 14 slots for 11 columns.
    const int32_t col = !gap || i <= 4 ? i : i >= 8 ? i - 3 : -1;
    map[size_t(i)] = col < columns ? col : -1;
  }
  return map;
}

void TAcelVizsgGrid::RestoreColumnLayout() { RestoreColumnLayoutMapped(LayoutMap()); }

// Inverts LayoutMap so that each column finds its slot: with code 0, column 5 goes back to slot 8.
// Both directions must use the same map, or saved settings would return on other columns.
void TAcelVizsgGrid::StoreColumnLayout() {
  const std::vector<int32_t> slots = LayoutMap();
  std::vector<int32_t> map(size_t(std::max(ColumnCount(), 0)), -1);
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i] >= 0 && size_t(slots[i]) < map.size()) map[size_t(slots[i])] = int32_t(i);
  StoreColumnLayoutMapped(map);
}

// ---- Design value table ------------------------------------------------------------------

TAcelEllenGrid::TAcelEllenGrid(TComponent* AOwner, TKorvDataBase* database)
    : TAcelSectionGrid(AOwner, database, true) {}

// This class has no slot mapping of its own, so the inherited layout storage is used.
TAcelEllenGrid::~TAcelEllenGrid() {
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
  cache_.reset();
  flags_.clear();
}
