/*
 * Builds the rows and cell texts of two steel design tables from stored section results.
 * RefreshRows lists the members, a fill walks each member's design sections and writes records
 * into the cache, and ReadCell later turns one record and a column number into text plus a cell
 * mark. The first table keeps one record per member, the second one per member and check, where
 * the signs of the member and check numbers carry verdicts. Both end the cache with a separator
 * record and one extreme record, and FirstMinMaxRow tells these from the data rows. The columns
 * depend on the design code, so the parameter list, the case column and the split columns have to
 * agree.
 */
#include "tables/results/SteelMemberTables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/frTulSz.h"
#include "tables/results/ResultTableFrame.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ViewChangeSet.h"

namespace {

// Quantity kinds of the cells.
constexpr int32_t kMemberCoordQty = 2, kMemberLengthQty = 5, kMemberSectionSizeQty = 10, kMemberForceQty = 30;
constexpr int32_t kMemberCheckQty = 54, kMemberBucklingQty = 61;
// Document texts: columns, member kinds, yes/no, torsional restraints,
// the extract's member verdicts and blank row.
constexpr int32_t kMemberColMember = 1338, kMemberColCheck = 1339, kMemberColPosition = 1340, kMemberColValue = 1341;
constexpr int32_t kMemberColKind = 13, kMemberColMaterial = 516, kMemberColSection = 517;
constexpr int32_t kMemberColCase = 642, kMemberColCritical = 643;
// The line kind is added to this number, so the three texts have to stay consecutive and in the
// order of the line kinds.
constexpr int32_t kMemberKindTexts = 16;  // truss, beam, rib
constexpr int32_t kMemberYes = 4, kMemberNo = 5;
constexpr int32_t kMemberMemberOk = 196, kMemberMemberFails = 197, kMemberExtremes = 644;
// Program texts: hints and the row label.
constexpr int32_t kMemberHintMember = 3708, kMemberHintCheck = 3709, kMemberHintPosition = 3710;
constexpr int32_t kMemberHintValue = 3711, kMemberHintKind = 230, kMemberHintMaterial = 541;
constexpr int32_t kMemberHintSection = 542, kMemberHintParams = 4968, kMemberHintCase = 3561;
constexpr int32_t kMemberHintCritical = 3562, kMemberRowLabel = 3687;
// Cell marks.
constexpr int32_t kMarkTop = -2, kMarkBlank = -10, kMarkFails = -11, kMarkFailsTop = -12, kMarkGoverning = -14;
constexpr int32_t kMarkMemberFails = -19, kMarkBar = -20, kMarkBarTop = -21, kMarkGoverningTop = -22;

// What a design parameter column shows.
enum TParamKind : uint8_t { pkFactor, pkBuckling, pkSectionSize, pkSpacing, pkForce, pkFlag, pkTorsion };
// Offset counts bytes. Factors, buckling, sizes, spacings and forces are read there as an
// eight-byte double, flags and torsion as a single byte, so Kind decides how the record is read as
// well as how the cell looks.
struct TParamColumn {
  int32_t Caption;  // document text
  int32_t Offset;   // in the parameter record
  TParamKind Kind;
};
// The place in the list fixes the column: entry k stands in column 9 + k. Adding, removing or
// moving an entry therefore shifts CaseColumn and the numbers that SetupColumns passes to
// SetSplitColumns. The lists are static, so the returned reference stays valid after the call; a
// code without a list gets the empty one and has no parameter columns.
const std::vector<TParamColumn>& ParamColumns(const TSteelTableCode& code) {
  static const std::vector<TParamColumn> national = {
      {1398, 1, pkFactor}, {1399, 9, pkFactor}, {1400, 17, pkFactor}, {1402, 41, pkSectionSize}, {1409, 65, pkSpacing}};
  static const std::vector<TParamColumn> euro = {{1394, 57, pkBuckling}, {1395, 1, pkFactor},  {1396, 9, pkFactor},
                                                 {1397, 17, pkFactor},   {1401, 41, pkSectionSize}, {1407, 25, pkFactor},
                                                 {1408, 33, pkFactor},   {1409, 65, pkSpacing}};
  static const std::vector<TParamColumn> dutch = {
      {1394, 57, pkBuckling}, {1411, 1, pkFactor},  {1412, 9, pkFactor},  {1413, 17, pkFactor},
      {1416, 25, pkFactor},   {1417, 41, pkFactor}, {1418, 33, pkFactor}, {1419, 49, pkFactor},
      {1420, 65, pkForce},    {1421, 73, pkForce},  {1422, 81, pkFlag},   {1423, 82, pkFlag},
      {1424, 83, pkTorsion}};
  static const std::vector<TParamColumn> none;
  switch (code.CodeId) {
    case 0:
    case 1: return national;
    case 2: return euro;
    case 4: return code.Known() ? dutch : none;
    default: return none;
  }
}

// Factors use the quantity of the check values. Flags and torsion would land in the same default,
// but their cells and captions are plain texts and do not ask for a quantity.
int32_t ParamQuantity(TParamKind kind) {
  switch (kind) {
    case pkBuckling: return kMemberBucklingQty;
    case pkSectionSize: return kMemberSectionSizeQty;
    case pkSpacing: return kMemberCoordQty;
    case pkForce: return kMemberForceQty;
    default: return kMemberCheckQty;
  }
}

// Starts with a space and gives, for a unit named m, " [m]"; without a quantity object it is
// empty, so the caption simply has no unit.
std::string UnitSuffix(int32_t quantity) {
  const TMertekObj* unit = GetQuantityObject(quantity);
  return unit ? " [" + unit->GetUnitName() + "]" : std::string();
}

int32_t UnitDecimals(int32_t quantity, int32_t otherwise) {
  const TMertekObj* unit = GetQuantityObject(quantity);
  return unit ? unit->Decimals : otherwise;
}

// The value is narrowed to float before formatting, so digits beyond float precision are lost in
// the cell; the cache keeps the double.
std::string QuantityText(int32_t quantity, double value) {
  return ResultValueText(GetQuantityObject(quantity), float(value));
}

// Breaks a caption into two header lines at its last space.
std::string MemberBreakAtLastSpace(const std::string& s) {
  // The bar character separates header lines: "Web stiffener spacing" becomes "Web
  // stiffener|spacing". A caption of one word is returned unchanged.
  const size_t at = s.rfind(' ');
  if (at == std::string::npos) return s;
  return s.substr(0, at) + "|" + s.substr(at + 1);
}

std::string Marked(std::string text, int32_t mark) { return text + ResultCellMark(mark); }

}  // namespace

// ---- Shared ----------------------------------------------------------------------------

TAcelMemberGrid::TAcelMemberGrid(TComponent* AOwner, TKorvDataBase* database, const TDBSzabvanyObj* code,
                                 bool extract)
    : TKVEGrid(AOwner, database), extract_(extract) {
  // An explicit code wins over the database's own, and -1 stands for neither. The result is kept
  // for the life of the table, since columns, number of checks and check names all come from it.
  code_ = SteelTableCodeOf(code ? code->CodeId() : (database ? database->DesignCode().CodeId() : -1));
  // The views take up the steel design results the table reads.
  if (TModellViewDesktop* desktop = TModellViewDesktop::Current()) desktop->NotifyAllViews(TViewChangeSet{36});
  ResultQuery = EmptyHit();
  ResultQuery.Kind = qoBarPoint3;
  // Members of trusses, beams and ribs; the utilisation table's length
  // criterion is a member's length.
  ObjectKinds = TObjKindSet::Of({3, 4, 5});
  if (frmTulSzuro) frmTulSzuro->SetTableKinds(ObjectKinds, true);
  if (extract) {
    SelectionKinds = 128;
  } else {
    if (database) EnsureModelFilter(*database).SetMemberMode(true);
    if (frmTulSzuro) frmTulSzuro->SetMemberMode(true);
  }
  cache_ = std::make_unique<TSwapAcelKihasznaltsag>();
  BarColor = TColor(kPaletteFlag | RGB(145, 145, 170));
}

// Only lists the members; the records are made by the fill, which takes the member numbers from
// RowStore.
void TAcelMemberGrid::RefreshRows() {
  BuildLineFamilyRows(uint16_t((1u << lkTruss) | (1u << lkBeam) | (1u << lkRib)), kMemberResultRowTexts, true);
  // Without members the table still shows its blank and its extreme row.
  if (!RowStore || RowStore->Count() == 0) RefreshResults();
  SavedStartMode = StartMode;
}

// A single case is read under its own number. Otherwise both fills ask for the maximum side, and
// only the kind differs: 2 for the envelope, 5 for the critical combinations.
void TAcelMemberGrid::Selection(bool extremes, bool envelope, uint8_t& caseKind, int32_t& caseNo) const {
  if (!extremes) {
    caseKind = 0;
    caseNo = CaseId;
    return;
  }
  caseKind = envelope ? 2 : 5;
  caseNo = 2;
}

void TAcelMemberGrid::ShowRows() {
  // The cache counts in 64 bits and the grid in 32, so the count is capped before the cast instead
  // of wrapping to a negative row count.
  const int32_t count = cache_ ? int32_t(std::min<int64_t>(cache_->Count(), INT32_MAX - 1)) : 0;
  SetDataRowCount(count);
  if (count > 0) LeaveEmptyMode();
}

// Rows count from 1. With three data records, rows 1 to 3 are data, row 4 is the separator at
// FirstMinMaxRow and row 5 the extreme. The test for member 0 comes first, so an extreme record
// left blank because nothing was found is also treated as a heading and its member number is not
// looked up.
uint8_t TAcelMemberGrid::GetRowKind(int32_t row) {
  if (!cache_ || row < 1 || row > cache_->Count()) return rkEmpty;
  const TAcelKihasznaltsagRec r = cache_->Record(row);
  if (r.Member == 0) return rkMinMaxHeading;
  return row < FirstMinMaxRow ? uint8_t(rkData) : rkMinMax;
}

void TAcelMemberGrid::GoToRow(int32_t member) {
  // The extract stores failed members under a negative number, so the search is told which of the
  // two tables it is reading.
  const int64_t at = cache_ ? cache_->FindMember(member, extract_) : -1;
  if (at < 1) return;
  // Record 1 stands on the grid row just below the fixed rows: with two fixed rows, counted from
  // 0, record 5 is grid row 6.
  TTmrDrawGrid::GoToRow(int32_t(at) + FixedRows() - 1);
}

// Nine fixed columns, 0 to 8, come first, then the parameters, then the case. With the five
// national parameters this is column 14, with the eight of the euro list column 17.
int32_t TAcelMemberGrid::CaseColumn() const { return 9 + int32_t(ParamColumns(code_).size()); }

std::string TAcelMemberGrid::Bar(double value, int32_t mark) {
  // An undefined ratio fills the whole cell, as any ratio above 1 does.
  const double share = std::isfinite(value) ? std::round(value * 100) : value > 0 ? 100 : 0;
  // Clamping comes before the cast because converting a double outside the int32_t range is
  // undefined. A ratio of 0.756 gives "0;76", and 12.5 is cut from 1250 to 1000.
  const int32_t percent = int32_t(std::clamp(share, -1000.0, 1000.0));
  return Format("%d;%d", 0, percent) + ResultCellMark(mark);
}

bool TAcelMemberGrid::MemberCellText(int32_t member, int32_t col, std::string& text) const {
  text.clear();
  TKorvDataBase* db = DataBase();
  if (!db || member < 1 || member > db->SteelParams().Count()) return col >= 2 && col < CaseColumn();
  TDBAcelParamObj& members = db->SteelParams();
  switch (col) {
    case 2: {
      const uint8_t kind = members.MemberKind(member);
      if (kind <= lkRib) text = Format("(%s)", DocumentText(kMemberKindTexts + kind));
      return true;
    }
    case 3: {
      const int32_t m = members.GetMemberMaterial(member);
      if (m >= 1 && m <= db->Materials().Count()) text = db->Materials().GetName(m);
      return true;
    }
    case 4: {
      const int32_t s = members.GetMemberSection(member);
      if (s >= 1 && s <= db->Sections().Count()) text = db->Sections().GetName(s);
      return true;
    }
    default: break;
  }
  const std::vector<TParamColumn>& params = ParamColumns(code_);
  const int32_t k = col - 9;
  if (k < 0 || k >= int32_t(params.size())) return false;
  TSteelParamBytes r{};
  members.GetParams(member, r);
  const TParamColumn& p = params[size_t(k)];
  switch (p.Kind) {
    case pkFlag: text = DocumentText(r.b[p.Offset] != 0 ? kMemberYes : kMemberNo); break;
    case pkTorsion: {
      const uint8_t t = r.b[p.Offset];
      // The texts run backwards: 0 takes text 1427, 1 takes 1426 and 2 takes 1425. Any other byte
      // leaves the cell blank.
      if (t <= 2) text = DocumentText(1427 - t);
      break;
    }
    case pkSpacing:
      // The stiffener spacing is a parameter only of a web with transverse stiffeners.
      text = TDBAcelParamObj::SteelOptionIndex(r) == 2 ? QuantityText(ParamQuantity(p.Kind), Field<double>(r.b, p.Offset))
                                                       : " ";
      break;
    default: text = QuantityText(ParamQuantity(p.Kind), Field<double>(r.b, p.Offset)); break;
  }
  return true;
}

void TAcelMemberGrid::SetupColumns() {
  const uint16_t layout = extract_ ? code_.ExtractLayout : code_.UtilisationLayout;
  BeginResultColumns(*this, layout, 0, kMemberRowLabel);
  if (OnTitleChanged) OnTitleChanged(this);
  const std::vector<TParamColumn>& params = ParamColumns(code_);
  // The case column exists in each mode and is merely hidden for a single case, so column numbers
  // do not change with the mode.
  const int32_t caseColumn = CaseColumn();
  KeyColumns = 2;
  SetColumnCount(caseColumn + 1);
  SetColumn(0, true, false, okInteger, 4, 0, 1, " ", " ", -1);
  SetColumn(1, true, false, okInteger, 5, 0, 1, DocumentText(kMemberColMember), ProgramText(kMemberHintMember), -1);
  SetColumn(2, true, false, okText, 6, 0, 2, DocumentText(kMemberColKind), ProgramText(kMemberHintKind), -1);
  SetColumn(3, true, false, okText, 12, 0, 0, DocumentText(kMemberColMaterial), ProgramText(kMemberHintMaterial), -1);
  SetColumn(4, true, false, okText, 12, 0, 0, DocumentText(kMemberColSection), ProgramText(kMemberHintSection), -1);
  SetColumn(5, true, false, okFloat, 8, 3, 1, DocumentText(kMemberColPosition) + "|" + UnitSuffix(kMemberLengthQty),
            ProgramText(kMemberHintPosition), -1);
  SetColumn(6, true, false, okText, 10, 0, 0, DocumentText(kMemberColCheck), ProgramText(kMemberHintCheck), -1);
  SetColumn(7, true, false, okFloat, 8, UnitDecimals(kMemberCheckQty, 3), 1, DocumentText(kMemberColValue),
            ProgramText(kMemberHintValue), -1);
  SetColumn(8, true, false, okText, 2, 0, 0, "  ", " ", -1);
  for (size_t k = 0; k < params.size(); ++k) {
    const TParamColumn& p = params[k];
    std::string caption = DocumentText(p.Caption);
    if (p.Kind == pkSectionSize || p.Kind == pkSpacing || p.Kind == pkForce)
      caption += "|" + UnitSuffix(ParamQuantity(p.Kind));
    const int32_t col = 9 + int32_t(k);
    if (p.Kind == pkFlag || p.Kind == pkTorsion)
      SetColumn(col, true, false, okText, p.Kind == pkFlag ? 4 : 6, 0, 2, MemberBreakAtLastSpace(caption),
                ProgramText(kMemberHintParams), -1);
    else
      SetColumn(col, true, false, okFloat, 6, p.Kind == pkSpacing ? UnitDecimals(kMemberCoordQty, 3) : 3, 1, caption,
                ProgramText(kMemberHintParams), -1);
  }
  // Comes after the parameter columns because the case column is the last one. Its caption tells
  // whether the text names a case of the envelope or a critical combination.
  const uint8_t family = ResultFamily(CaseMode);
  if (family == rfCase)
    SetColumn(caseColumn, false, false, okText, 9, 0, 0, std::string(), std::string(), -1);
  else if (family == rfEnvelope)
    SetColumn(caseColumn, true, false, okText, 9, 0, 0, DocumentText(kMemberColCase), ProgramText(kMemberHintCase), -1);
  else
    SetColumn(caseColumn, true, false, okText, 9, 0, 0, DocumentText(kMemberColCritical),
              ProgramText(kMemberHintCritical), -1);
  // These are column numbers, not list positions: 9 is the first parameter and 13 the last of the
  // national list. They have to be adjusted together with ParamColumns.
  switch (code_.CodeId) {
    case 0:
    case 1: SetSplitColumns({3, 4, 8, 9, 10, 11, 13}); break;
    case 2: SetSplitColumns({3, 4, 8, 9, 10, 11, 12, 13, 14, 16}); break;
    case 4: SetSplitColumns({3, 4, 8, 9, 11, 12, 14, 16, 18, 20}); break;
    default: break;
  }
  UpdateVisibleColumns(true);
  // A cache filled earlier is shown again under the new columns without another fill.
  if (cache_ && cache_->Count() > 0) ShowRows();
  RestoreColumnLayout();
}

// ---- Utilisation ----------------------------------------------------------------------

TAcelKihasznaltsagGrid::TAcelKihasznaltsagGrid(TComponent* AOwner, TKorvDataBase* database,
                                               const TDBSzabvanyObj* code)
    : TAcelMemberGrid(AOwner, database, code, false) {}

TAcelKihasznaltsagGrid::~TAcelKihasznaltsagGrid() {
  // The records are released first, as the layout does not need them. A table closed before its
  // columns were made, or without a layout number, stores nothing and so cannot overwrite a saved
  // layout with an empty one.
  cache_.reset();
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

void TAcelKihasznaltsagGrid::FillMemberRows(bool extremes, bool envelope) {
  RunResultFill(
      [this, extremes, envelope] {
        cache_->ClearAll();
        TKorvDataBase* db = DataBase();
        uint8_t caseKind = 0;
        int32_t caseNo = 0;
        Selection(extremes, envelope, caseKind, caseNo);
        const int64_t members = RowStore ? RowStore->Count() : 0;
        TResultFillProgress progress(members);
        TAcelKihasznaltsagRec best{};
        std::string bestText = " ";
        bool haveBest = false;
        int32_t row = 0;
        for (int64_t m = 1; m <= members && db; ++m) {
          progress.Row(m);
          TAcelKihasznaltsagRec r{};
          r.Member = RowStore->GetValue(m);
          // Lies below any real ratio, so even a ratio of 0 is taken as a first result. A member
          // without sections keeps -1 and stays out of the search for the extreme.
          r.Value = -1.0;
          std::string kept = " ";
          ForEachSteelSection(*db, r.Member, ResultSet(), caseKind, caseNo, kSteelTableRatioId,
                              [&](const TSteelSection& s) {
                                for (int32_t i = 1; i <= code_.Checks; ++i) {
                                  const double ratio = SteelTableRatio(s.Record.Pairs[i - 1][0], s.Record.Pairs[i - 1][1]);
                                  // Written as a negation so that a ratio that is not a number is
                                  // skipped too. Equal ratios keep the earlier section and, within
                                  // a section, the lower check number. With 0.6, 0.9 and 0.9 the
                                  // second one stays.
                                  if (!(ratio > r.Value)) continue;
                                  r.Position = s.Position;
                                  r.Check = i;
                                  r.Value = ratio;
                                  r.Ok = ratio <= 1.0 ? 1 : 0;
                                  kept = s.CaseText.empty() ? " " : s.CaseText;
                                }
                              });
          r.Row = ++row;
          cache_->Add(r, kept);
          // Strictly greater, so the first of several members with the same largest ratio supplies
          // the extreme row.
          if (r.Value > (haveBest ? best.Value : -1.0)) {
            best = r;
            bestText = kept;
            haveBest = true;
          }
        }
        // Has to be taken before the separator is added: with three members it becomes 4, the
        // separator's own row.
        FirstMinMaxRow = int32_t(cache_->Count() + 1);
        cache_->Add(TAcelKihasznaltsagRec{}, " ");
        if (haveBest) cache_->Add(best, bestText);
        else cache_->Add(TAcelKihasznaltsagRec{}, " ");
        ShowRows();
      },
      [this] {
        // Cache, FirstMinMaxRow and row count are reset together, because GetRowKind reads the
        // first two for the rows that the third makes visible.
        cache_->ClearAll();
        FirstMinMaxRow = 0;
        SetDataRowCount(0);
      });
}

void TAcelKihasznaltsagGrid::ReadCell(int32_t row, int32_t col, std::string& text) {
  text.clear();
  // A table with a snapshot takes its cells from there and does not touch the cache.
  if (HasSnapshot()) {
    TKorvGrid::ReadCell(row, col, text);
    return;
  }
  const uint8_t kind = GetRowKind(row);
  if (kind == rkEmpty) return;
  if (kind == rkMinMaxHeading) {
    text = ResultCellMark(kMarkBlank);
    return;
  }
  const TAcelKihasznaltsagRec r = cache_->Record(row);
  const bool best = kind == rkMinMax;
  // A member without design sections has no check: it is not checked.
  const bool checked = r.Check >= 1;
  switch (col) {
    case 0:
      if (!best) text = std::to_string(r.Row);
      return;
    case 1:
      text = std::to_string(r.Member);
      if (!r.Ok) text += ResultCellMark(kMarkMemberFails);
      return;
    case 5: text = QuantityText(kMemberLengthQty, r.Position); return;
    case 6: text = SteelTableValueName(code_, r.Check); return;
    case 7:
      text = checked ? QuantityText(kMemberCheckQty, r.Value) : std::string(kInvalidCell);
      if (!r.Ok) text += ResultCellMark(kMarkFails);
      return;
    // An unchecked member still holds the starting value -1, which would otherwise be drawn as
    // -100 percent.
    case 8: text = Bar(checked ? r.Value : 0.0, kMarkBar); return;
    default: break;
  }
  if (col == CaseColumn()) {
    text = cache_->CaseText(row);
    return;
  }
  MemberCellText(r.Member, col, text);
}

// ---- Extract -----------------------------------------------------------------------------

TAcelKivonatGrid::TAcelKivonatGrid(TComponent* AOwner, TKorvDataBase* database, const TDBSzabvanyObj* code)
    : TAcelMemberGrid(AOwner, database, code, true) {}

TAcelKivonatGrid::~TAcelKivonatGrid() {
  cache_.reset();
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

void TAcelKivonatGrid::FillCheckRows(bool extremes, bool envelope) {
  RunResultFill(
      [this, extremes, envelope] {
        cache_->ClearAll();
        TKorvDataBase* db = DataBase();
        uint8_t caseKind = 0;
        int32_t caseNo = 0;
        Selection(extremes, envelope, caseKind, caseNo);
        const int64_t members = RowStore ? RowStore->Count() : 0;
        const int32_t n = code_.Checks;
        TResultFillProgress progress(members);
        // One slot per check, allocated once and reused for each member. The loop below resets
        // them all, or a member without sections would show the results of the one before it.
        std::vector<TAcelKihasznaltsagRec> work(size_t(std::max(n, 0)));
        std::vector<std::string> kept(work.size());
        std::vector<bool> seen(work.size());
        TAcelKihasznaltsagRec best{};
        std::string bestText;
        bool haveBest = false;
        int32_t row = 0;
        for (int64_t m = 1; m <= members && db; ++m) {
          progress.Row(m);
          const int32_t member = RowStore->GetValue(m);
          for (int32_t i = 1; i <= n; ++i) {
            TAcelKihasznaltsagRec& w = work[size_t(i - 1)];
            w = TAcelKihasznaltsagRec{};
            w.Member = member;
            w.Position = -1.0;
            w.Check = i;
            w.Value = -1.0;
            kept[size_t(i - 1)] = " ";
            seen[size_t(i - 1)] = false;
          }
          ForEachSteelSection(*db, member, ResultSet(), caseKind, caseNo, kSteelTableRatioId,
                              [&](const TSteelSection& s) {
                                for (int32_t i = 1; i <= n; ++i) {
                                  const float value = s.Record.Pairs[i - 1][0];
                                  const float limit = s.Record.Pairs[i - 1][1];
                                  TAcelKihasznaltsagRec& w = work[size_t(i - 1)];
                                  // A value that is not a number governs its check as failed.
                                  const bool greater = std::isnan(value) ? !seen[size_t(i - 1)] || w.Ok
                                                                         : double(value) > w.Value;
                                  if (!greater) continue;
                                  seen[size_t(i - 1)] = true;
                                  w.Position = s.Position;
                                  w.Value = value;
                                  w.Ok = SteelTablePasses(value, limit) ? 1 : 0;
                                  kept[size_t(i - 1)] = s.CaseText.empty() ? " " : s.CaseText;
                                }
                              });
          // The checks are compared by Value alone, and a tie keeps the lower number. The member
          // passes only if each of its checks does, so the verdict is known only after all
          // sections have been read.
          int32_t governing = 1;
          bool ok = n > 0;
          for (int32_t i = 1; i <= n; ++i) {
            if (work[size_t(i - 1)].Value > work[size_t(governing - 1)].Value) governing = i;
            ok = ok && work[size_t(i - 1)].Ok;
          }
          for (int32_t i = 1; i <= n; ++i) {
            TAcelKihasznaltsagRec r = work[size_t(i - 1)];
            r.Row = ++row;
            // The signs carry verdicts to ReadCell without extra fields. If member 7 fails and
            // check 3 of 4 governs, its records hold member -7 throughout and checks 1, 2, -3, 4.
            // This works because both numbers start at 1. Each record's Ok still speaks for its
            // own check.
            if (!ok) r.Member = -r.Member;
            if (i == governing) r.Check = -r.Check;
            // The conditional yields a temporary string that the reference keeps alive to the end
            // of this pass. Only the governing row names its case.
            const std::string& text = i == governing ? kept[size_t(i - 1)] : std::string(" ");
            cache_->Add(r, text);
            // Taken after the signs are set, so the extreme row shows the same failure and
            // governing marks as its source. Checks without a value, at -1, cannot win. If no
            // value is above 0, the blank record is stored and shows as a second heading.
            if (r.Value > 0 && (!haveBest || r.Value > best.Value)) {
              best = r;
              bestText = text;
              haveBest = true;
            }
          }
        }
        FirstMinMaxRow = int32_t(cache_->Count() + 1);
        cache_->Add(TAcelKihasznaltsagRec{}, std::string());
        cache_->Add(best, bestText);
        ShowRows();
      },
      [this] {
        cache_->ClearAll();
        FirstMinMaxRow = 0;
        SetDataRowCount(0);
      });
}

// Relies on the records of one member standing together. Row 1 has no predecessor to read, and the
// separator and extreme rows are excluded, so they get none of the marks for a member's top row.
bool TAcelKivonatGrid::IsFirstRowOfMember(int32_t row, const TAcelKihasznaltsagRec& r) const {
  if (row >= FirstMinMaxRow) return false;
  if (row <= 1) return true;
  const TAcelKihasznaltsagRec before = cache_->Record(row - 1);
  return std::abs(before.Member) != std::abs(r.Member);
}

void TAcelKivonatGrid::ReadCell(int32_t row, int32_t col, std::string& text) {
  text.clear();
  if (HasSnapshot()) {
    TKorvGrid::ReadCell(row, col, text);
    return;
  }
  const uint8_t kind = GetRowKind(row);
  if (kind == rkEmpty) return;
  if (kind == rkMinMaxHeading) {
    text = (col == 0 ? DocumentText(kMemberExtremes) : std::string()) + ResultCellMark(kMarkBlank);
    return;
  }
  const TAcelKihasznaltsagRec r = cache_->Record(row);
  const bool best = kind == rkMinMax;
  const bool first = IsFirstRowOfMember(row, r);
  const bool memberOk = r.Member > 0;
  const int32_t member = std::abs(r.Member);
  const int32_t check = std::abs(r.Check);
  const bool governing = r.Check < 0;
  // A check that never got a value (a member without sections) is not checked.
  const bool checked = r.Value >= 0 || std::isnan(r.Value);
  switch (col) {
    case 0: return;
    case 1:
      // The number stands on the member's first row and on the extreme row. The verdict goes on
      // the row of check 2, so a code with a single check shows none. The failure mark is set on
      // all rows of a failed member, including those without text.
      if (first || best) text = std::to_string(member);
      else if (check == 2) text = DocumentText(memberOk ? kMemberMemberOk : kMemberMemberFails);
      if (!memberOk) text = Marked(text, first ? kMarkFailsTop : kMarkMemberFails);
      else if (first) text = Marked(text, kMarkTop);
      return;
    case 5:
      // A check without a result has position -1, which is shown as 0.
      text = QuantityText(kMemberLengthQty, r.Position < 0 ? 0.0 : r.Position);
      if (first) text = Marked(text, kMarkTop);
      return;
    case 6:
    case 7: {
      if (col == 6) text = SteelTableValueName(code_, check);
      else text = checked ? QuantityText(kMemberCheckQty, r.Value) : std::string(kInvalidCell);
      // A cell takes one mark, so the order is a ranking: failed value, governing check, top row.
      // The first two have a variant for the top row, which keeps that row recognisable. Column 6
      // does not show the failure; only the value does.
      if (col == 7 && !r.Ok) {
        text = Marked(text, first ? kMarkFailsTop : kMarkFails);
      } else if (governing) {
        text = Marked(text, first ? kMarkGoverningTop : kMarkGoverning);
      } else if (first) {
        text = Marked(text, kMarkTop);
      }
      return;
    }
    case 8: text = Bar(checked ? r.Value : 0.0, first ? kMarkBarTop : kMarkBar); return;
    default: break;
  }
  if (col == CaseColumn()) {
    text = cache_->CaseText(row);
    return;
  }
  // Kind, material, section and parameters are the same for all checks of a member, so they are
  // written once, on its first row, and again on the extreme row.
  if (!first && !best) return;
  MemberCellText(member, col, text);
  // Added even to an empty text, so that the top row is marked in each of these columns.
  if (first && (col >= 2)) text = Marked(text, kMarkTop);
}
