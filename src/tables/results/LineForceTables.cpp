/*
 * Fills the force and stress tables of beams, ribs and trusses and turns their records into text.
 * A fill walks the lines in RowStore, queries the model, writes records to a swap cache, feeds
 * them to an extreme collector and closes with the extreme section. Cells, row titles and status
 * texts are then derived from the cached record, its row kind and the column number, with names_
 * reached through the record's serial. For exports, PrepareColumnRuns copies records and model
 * facts on the exports' own thread, ReadColumnRun serves the workers from them, and EndColumnRuns
 * drops them.
 */
#include "tables/results/LineForceTables.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/FloatText.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/FamilyRecords.h"
#include "results/texts/ResultLabels.h"
#include "tables/model/frTulSz.h"
#include "tables/results/ElementResultRows.h"
#include "tables/results/ResultTableFrame.h"
#include "ui/controls/SajatGrid.h"

namespace {

constexpr int32_t kLineForceTrussLayout = 20, kLineStressTrussLayout = 23;
// Program texts: row labels, hints of the element, cross-section,
// component, side, case, position, length, value and combination columns,
// the short names of slots 1-6, the info texts' names.
constexpr int32_t kLineForceTrussLabel = 1135, kLineForceBeamLabel = 1136, kLineForceRibLabel = 1137;
constexpr int32_t kLineForceElementHint = 2502, kLineForceSectionHint = 542, kLineForceComponentHint = 3559;
constexpr int32_t kLineForceSideHint = 3560, kLineForceCaseHint = 3561, kLineForcePositionHint = 3398;
constexpr int32_t kLineForceLengthHint = 3339, kLineForceValueHint = 3569, kLineForceCombinationHint = 3562;
constexpr int32_t kLineForceShortName = 571, kLineForceMinimumOf = 3556, kLineForceMaximumOf = 3557;
constexpr int32_t kLineForceComponentOf = 3558;
constexpr int32_t kLineStressValueHint = 3575;
// Document texts: captions and the heading row's length.
constexpr int32_t kLineForceSlotName = 39, kLineStressSlotName = 50, kLineForceSectionCol = 555;
constexpr int32_t kLineForceComponentCol = 640;
constexpr int32_t kLineForceSideCol = 641, kLineForceCaseCol = 642, kLineForceCombinationCol = 643;
constexpr int32_t kLineForcePositionCol = 514, kLineForceLengthCol = 512;
// Style marks: bold; bold topped by a line; shaded extreme of rank 1 and of
// a further rank; a line along the top.
constexpr int32_t kLineForceBold = -14, kLineForceBoldTop = -22, kLineForceFirstExtreme = -12;
constexpr int32_t kLineForceFurtherExtreme = -11, kLineForceTopLine = -2;
// Rows per beam in one cache page.
constexpr int64_t kLineForceCaseRowsPerBeam = 12, kLineForceExtremeRowsPerBeam = 144;

// The element numbers of the lines are derived data: brought up to date
// before a fill reads them.
void LineForceCurrentNumbers(TKorvDataBase* db) {
  if (db) db->ProcessChanges(TDBChangeSet({ckLineElements}));
}

// Side 0 stands for the minimum and any other side for the maximum. An empty short name, as for
// the heading of the extremes, still gives the words around it.
std::string LineForceMinMaxLabel(uint8_t side, const std::string& shortName) {
  return "(" + ProgramText(side == 0 ? kLineForceMinimumOf : kLineForceMaximumOf) + " " +
         Format(ProgramText(kLineForceComponentOf), shortName) + ")";
}

// A record's code is the slot number with a sign, negative when more than one point holds the
// extreme. Codes 3 and -3 therefore both mean slot 3.
int32_t LineForceAbs(int32_t v) { return v < 0 ? -v : v; }

std::string LineForceLengthText(double length) {
  const TMertekObj* unit = ElementLengthUnit();
  // Without a unit object the length is still shown, in the general form that ResultValueText
  // gives a null unit.
  return unit ? unit->FormatDecimals(length, 3) : ResultValueText(nullptr, float(length));
}

// The hint of the critical combination column: the row's label, then the
// name of the combination of the record's serial; empty for a row without.
std::string LineForceCombinationStatus(const std::string& label, int32_t serial,
                                       const std::vector<std::string>& names) {
  if (label.empty() || serial <= 0) return std::string();
  std::string text = label + ", " + ProgramText(kLineForceCombinationHint) + "\n";
  // Serials count from 1, so serial 1 takes names[0]. A serial beyond the list leaves the label
  // and caption with no name after them.
  if (size_t(serial) <= names.size()) text += names[size_t(serial - 1)];
  return text;
}

// The hint of the cross-section column: the row's label and the section's
// name.
std::string LineForceSectionStatus(const std::string& label, const TKorvDataBase* db, int32_t line) {
  return label + ", " + ProgramText(kLineForceSectionHint) + " = " + (db ? SectionNameOfLine(*db, line) : std::string());
}

// The records of the element tables begin with the scheme's head.
static_assert(offsetof(TRudIgeCacheRec, Serial) == offsetof(TElementRowHead, Serial));
static_assert(offsetof(TRudIgeCacheRec, Element) == offsetof(TElementRowHead, Element));
static_assert(offsetof(TRudIgeCacheRec, Section) == offsetof(TElementRowHead, Section));
// The truss fill writes its records itself and not through TElementRowWriter, so of the common
// head only the element offset is checked, the field that FindElementRecord reads by its byte
// position.
static_assert(offsetof(TRacsIgeCacheRec, Element) == offsetof(TElementRowHead, Element));

}  // namespace

// The initialisers go by position, so they must follow the field order of TLineValueSet. In the
// six-entry lists, entry i belongs to slot i + 1: the first three slots are forces and the last
// three moments. The beam table uses layout 21 for each of the three section choices, the rib
// table layout 22.
const TLineValueSet kLineForceValues{6,
                                     {39, 40, 41, 42, 43, 44},
                                     {3569, 3570, 3571, 3572, 3573, 3574},
                                     {571, 572, 573, 574, 575, 576},
                                     {ResultForceQty, ResultForceQty, ResultForceQty, ResultMomentQty, ResultMomentQty,
                                      ResultMomentQty},
                                     1866,
                                     {21, 21, 21},
                                     22,
                                     TRudIgeGrid::kLayoutSlots};

// ---- Caches ---------------------------------------------------------------------------------

TSwapRudIge::TSwapRudIge(int64_t beams, bool singleCase) : lineKind_(lkBeam) {
  const int64_t perBeam = singleCase ? kLineForceCaseRowsPerBeam : kLineForceExtremeRowsPerBeam;
  // The page is sized for the expected fill: 100 beams in a single case ask for 1200 records. No
  // beams still give a page of 1, and 10000 beams with extremes would need 1440000, which is held
  // to 1048576.
  const int64_t page = std::clamp<int64_t>(beams * perBeam, 1, int64_t(1) << 20);
  CreatePaged(int32_t(sizeof(TRudIgeCacheRec)), int32_t(page));
}

TRudIgeCacheRec TSwapRudIge::Record(int64_t i) const {
  TRudIgeCacheRec r{};
  // A row outside the cache gives a zeroed record instead of a read past the end. Callers tell it
  // from a real one by the row kind, which is rkEmpty there.
  if (i >= 1 && i <= Count()) std::memcpy(&r, GetRecordPtr(i), sizeof r);
  return r;
}

int64_t TSwapRudIge::FindElement(const TKorvDataBase& db, int32_t elementNumber) const {
  // Element numbers are looked up among the lines of lineKind_ alone, so the kind set in the
  // constructors decides whether a number means a beam or a rib.
  return FindElementRecordByNumber(db, *this, lineKind_, elementNumber);
}

TSwapBordaIge::TSwapBordaIge() {
  lineKind_ = lkRib;
  Create(int32_t(sizeof(TRudIgeCacheRec)));
}

TSwapRudFesz::TSwapRudFesz() {
  lineKind_ = lkBeam;
  Create(int32_t(sizeof(TRudIgeCacheRec)));
}

TSwapRacsIge::TSwapRacsIge() { Create(int32_t(sizeof(TRacsIgeCacheRec))); }

TRacsIgeCacheRec TSwapRacsIge::Record(int64_t i) const {
  TRacsIgeCacheRec r{};
  if (i >= 1 && i <= Count()) std::memcpy(&r, GetRecordPtr(i), sizeof r);
  return r;
}

int64_t TSwapRacsIge::FindElement(const TKorvDataBase& db, int32_t elementNumber) const {
  // Truss elements are the one kind in this cache, so the kind is fixed here and needs no field.
  return FindElementRecordByNumber(db, *this, lkTruss, elementNumber);
}

// ---- Beam table -----------------------------------------------------------------------------

TRudIgeGrid::TRudIgeGrid(TComponent* AOwner, TKorvDataBase* database)
    : TRudIgeGrid(AOwner, database, false, kLineForceValues) {}

TRudIgeGrid::TRudIgeGrid(TComponent* AOwner, TKorvDataBase* database, bool rib, const TLineValueSet& values)
    : TKVEGrid(AOwner, database), rib_(rib), values_(values) {
  SelectionKinds = 1 << 2;  // lines
  ObjectKinds = TObjKindSet::Of({rib ? 5 : 4});
  // The filter form may not exist, and the grid must be constructible without it.
  if (frmTulSzuro) frmTulSzuro->SetTableKinds(ObjectKinds, true);
  ResultQuery = EmptyHit();
  ResultQuery.Kind = qoBarPoint3;
  // Component ids are what the model query receives, and component slots say which value column
  // each one fills. The two lists run in parallel: in the four-value set the third id, 40, belongs
  // to slot 3. Adding a component means extending both.
  if (values.Count == 4) {
    SetComponents({37, 38, 40, 41});
    SetComponentSlots({1, 2, 3, 4});
  } else {
    SetComponents({9, 10, 11, 12, 13, 14});
    SetComponentSlots({1, 2, 3, 4, 5, 6});
  }
}

TRudIgeGrid::~TRudIgeGrid() {
  // Calls from a destructor reach this class's StoreColumnLayout and StoreMap, since any derived
  // part is already gone by then.
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

TBordaIgeGrid::TBordaIgeGrid(TComponent* AOwner, TKorvDataBase* database)
    : TRudIgeGrid(AOwner, database, true, kLineForceValues) {}

TBordaIgeGrid::TBordaIgeGrid(TComponent* AOwner, TKorvDataBase* database, const TLineValueSet& values)
    : TRudIgeGrid(AOwner, database, true, values) {}

uint8_t TRudIgeGrid::Family() const { return ResultFamily(CaseMode); }

// Element, section and position precede the values in a single case, giving 3. Component and side
// make it 5, and the envelope's case column makes it 6. A critical table keeps its combination
// name behind the values, so it stays at 5. SetupColumns, CellTextOf and the run readers all take
// their column numbers from here.
int32_t TRudIgeGrid::FirstValueColumn() const {
  switch (Family()) {
    case rfCase: return 3;
    case rfEnvelope: return 6;
    default: return 5;
  }
}

int32_t TRudIgeGrid::PositionColumn() const { return FirstValueColumn() - 1; }

void TRudIgeGrid::ShowCacheRows() {
  // The grid counts rows in 32 bits while the cache counts in 64, so a larger cache shows just its
  // first rows.
  const int32_t count = cache_ ? int32_t(std::min<int64_t>(cache_->Count(), INT32_MAX - 1)) : 0;
  SetDataRowCount(count);
  if (count > 0) LeaveEmptyMode();
}

void TRudIgeGrid::ClearRows() {
  // Everything that refers to cache rows goes together with the cache: the widest rows, the names
  // indexed by serial and the start of the extremes. Any of them left behind would point into
  // records of an earlier fill.
  widest_.reset();
  cache_.reset();
  names_.clear();
  FirstMinMaxRow = 0;
  SetDataRowCount(0);
}

int32_t TRudIgeGrid::ElementNumber(int64_t line) const {
  const TKorvDataBase* db = DataBase();
  return db ? ElementNumberOfLine(*db, int32_t(line)) : 0;
}

void TRudIgeGrid::QueryBeamForces(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                                  TRudIgeRec& record, std::string& name) {
  // Cleared before the query, so without a database the caller gets zero forces and an empty name.
  record = TRudIgeRec{};
  name.clear();
  if (TKorvDataBase* db = DataBase())
    db->GetBeamForces(query, AnalysisKind == 2 ? 2 : 1, caseKind, caseNo, component, record, name);
}

int32_t TRudIgeGrid::ResultPointCount(int64_t line) {
  TKorvDataBase* db = DataBase();
  // The count of 0 without a database makes ElementPoints return no points, and the fill then
  // writes the heading of the element alone.
  return db ? db->GetBeamResultPointCount(line, AnalysisKind == 2 ? 2 : 1) : 0;
}

void TRudIgeGrid::ElementPoints(int64_t line, uint8_t caseKind, int32_t caseNo, int32_t component,
                             TPointRows& points, std::vector<std::string>& pointNames) {
  points.clear();
  pointNames.clear();
  const int32_t n = ResultPointCount(line);
  if (n < 1) return;
  std::vector<int32_t> sections;
  if (SectionChoice == 2) {
    // Both ends, the one point twice when the beam has only one.
    sections = {1, n};
  } else {
    for (int32_t t = 1; t <= n; ++t) sections.push_back(t);
  }
  // The grid's own query is copied, so the line and point set here do not leak into later queries.
  TAzonositasRec q = ResultQuery;
  q.Kind = qoBarPoint3;
  q.Index = int32_t(line);
  for (const int32_t t : sections) {
    // Hole carries the number of the result point, counted from 1.
    q.Hole = t;
    TRudIgeCacheRec p{};
    std::string name;
    QueryPoint(q, caseKind, caseNo, component, p, name);
    // QueryPoint fills position and values; element and section have to be added here, because the
    // element search, the cell texts and the extreme collector rely on them.
    p.Element = int32_t(line);
    p.Section = t;
    points.push_back(p);
    pointNames.push_back(name);
  }
}

void TRudIgeGrid::QueryPoint(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                             TRudIgeCacheRec& point, std::string& name) {
  TRudIgeRec forces{};
  QueryBeamForces(query, caseKind, caseNo, component, forces, name);
  point.Position = forces.x;
  // The size comes from the destination, so the force record must hold at least as many values as
  // a cache record.
  std::memcpy(point.Values, forces.v, sizeof point.Values);
}

void TBordaIgeGrid::QueryRibForces(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                                   TBordaIgeRec& record, std::string& name) {
  record = TBordaIgeRec{};
  name.clear();
  if (TKorvDataBase* db = DataBase())
    db->GetRibForces(query, AnalysisKind == 2 ? 2 : 1, caseKind, caseNo, component, record, name);
}

void TBordaIgeGrid::QueryRibPoints(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                                   float (&values)[3][6], std::string& name) {
  TBordaIgeRec forces{};
  QueryRibForces(query, caseKind, caseNo, component, forces, name);
  std::memcpy(values, forces.v, sizeof values);
}

void TBordaIgeGrid::ElementPoints(int64_t line, uint8_t caseKind, int32_t caseNo, int32_t component,
                             TPointRows& points, std::vector<std::string>& pointNames) {
  points.clear();
  pointNames.clear();
  const TKorvDataBase* db = DataBase();
  // An index outside the model gives length 0, which puts all three points at position 0.
  const double length = db && line >= 1 && line <= db->Lines().Count() ? db->Lines().GetLength(line) : 0;
  TAzonositasRec q = ResultQuery;
  q.Kind = qoBarPoint3;
  q.Index = int32_t(line);
  float values[3][6] = {};
  std::string name;
  // One result gives the three points at once; an extreme is asked point
  // by point, each answer holding the points of the case extreme there.
  if (caseKind == 0) {
    q.Hole = 1;
    QueryRibPoints(q, caseKind, caseNo, component, values, name);
  }
  for (int32_t t = 1; t <= kRibNodes; ++t) {
    if (caseKind != 0) {
      q.Hole = t;
      QueryRibPoints(q, caseKind, caseNo, component, values, name);
    }
    TRudIgeCacheRec p{};
    p.Element = int32_t(line);
    p.Section = t;
    // The three points lie at the start, the middle and the end of the line: a length of 6 gives
    // 0, 3 and 6. Both this formula and the array of three value rows depend on kRibNodes being 3.
    p.Position = float(length * (t - 1) * 0.5);
    // Of the three points in an answer, just the row of point t is used, which for an extreme is
    // the point that was asked for.
    std::memcpy(p.Values, values[t - 1], sizeof p.Values);
    points.push_back(p);
    pointNames.push_back(name);
  }
}

void TRudIgeGrid::RefreshRows() { BuildBeamRows(); }
void TBordaIgeGrid::RefreshRows() { BuildRibRows(); }

// Case kind 0 asks for the plain result of the shown case.
void TRudIgeGrid::FillCaseRows() { FillRows(true, 0); }

// FillRows adds the side to this starting kind: an envelope is queried with kinds 1 and 2 for
// minimum and maximum, a critical combination with 4 and 5.
void TRudIgeGrid::FillEnvelopeRows(bool envelope) { FillRows(false, envelope ? 1 : 4); }

// One fill for both table forms. A single case writes every result point of a line. Otherwise each
// selected component is queried for minimum and maximum, and depending on the section choice
// either the one extreme point or all queried points are written. Whatever is written also
// competes in minMax for the extreme section at the end.
void TRudIgeGrid::FillRows(bool single, uint8_t caseKind) {
  RunResultFill(
      [this, single, caseKind] {
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        constexpr int32_t recordSize = int32_t(sizeof(TRudIgeCacheRec));
        std::unique_ptr<TSMinMaxObj> minMax = MakeResultMinMax(ComponentCount, recordSize);
        // The extreme point of one element, component and side.
        std::unique_ptr<TSMinMaxObj> elementMinMax = MakeResultMinMax(ComponentCount, recordSize);
        names_.clear();
        LineForceCurrentNumbers(DataBase());
        // The cache class fixes the line kind that FindElement searches. Just the plain beam cache
        // is sized beforehand, from the number of beam lines, so the kind counts are asked in that
        // branch alone.
        if (rib_) {
          cache_ = std::make_unique<TSwapBordaIge>();
        } else if (values_.Count != 6) {
          cache_ = std::make_unique<TSwapRudFesz>();
        } else {
          std::array<int32_t, 10> counts{};
          if (TKorvDataBase* db = DataBase()) db->Lines().GetKindCounts(counts);
          cache_ = std::make_unique<TSwapRudIge>(counts[lkBeam], single);
        }
        // Each row competes only for its own component, in the element's
        // collector and in the table's.
        const size_t width = size_t(ComponentCount);
        // Two square tables share one buffer, the table's masks first and the element's behind
        // them. With 6 components that is 72 flags, and the element mask of component 2, counted
        // from 0, starts at 36 + 12 = 48. A plain bool array is needed because vector<bool> has no
        // bool pointer to hand to AddMasked.
        std::unique_ptr<bool[]> masks = std::make_unique<bool[]>(2 * width * width);
        bool* elementMasks = masks.get() + width * width;
        for (size_t k = 0; k < width; ++k)
          for (size_t j = 0; j < width; ++j) {
            masks[k * width + j] = Companions[k][j];
            elementMasks[k * width + j] = Companions2[k][j];
          }
        // Ribs ignore the section choice. With 0 each component and side gives at most one row,
        // the extreme point; other choices write all points that ElementPoints delivers.
        const int32_t choice = rib_ ? 0 : SectionChoice;
        TPointRows points;
        std::vector<std::string> pointNames;
        // The case fill keeps no names, and ListMode 1 stores no element rows. Serials are counted
        // in both cases, so they can be larger than the row number in the cache.
        TElementRowWriter<TRudIgeCacheRec> rowWriter(*cache_, single ? nullptr : &names_, ListMode != 1);
        TResultFillProgress progress(rows);
        // A case's rows that hold the widest texts of the columns, where
        // the rows are listed.
        widest_.reset();
        // Widest rows are cache row numbers, so they make sense just where the point rows are
        // stored.
        const bool tracked = single && ListMode != 1;
        TWidestRows widest;
        const TKorvDataBase* db = DataBase();
        const int64_t lines = db ? db->Lines().Count() : 0;
        size_t elementDigits = 0, sectionDigits = 0;
        // Starts below any length, so that a line of length 0 is still recorded when it is the
        // first.
        double longest = -1;
        float nearest = 0, farthest = 0;
        float least[6] = {}, greatest[6] = {};
        // Counts the characters as they will be shown, a minus sign included: 125 gives 3 and -7
        // gives 2.
        const auto digits = [](int32_t v) {
          char number[16];
          return size_t(std::to_chars(number, number + sizeof number, v).ptr - number);
        };
        const int32_t slots = std::min(values_.Count, 6);
        for (int64_t r = 1; r <= rows; ++r) {
          progress.Row(r);
          const int64_t line = RowStore->GetValue(r);
          const int32_t number = ElementNumber(line);
          rowWriter.Heading(int32_t(line));
          if (tracked && line >= 1 && line <= lines) {
            // The heading has just been appended, so the record count is its row number. The
            // element, section and length texts of a single case stand in this row.
            const int32_t heading = int32_t(cache_->Count());
            const TLineAttrRec& attr = db->Lines().Attr(line);
            // The strict comparison keeps the first row of a given width, as one row is enough to
            // measure it.
            if (const size_t d = digits(attr.ElementNumber); d > elementDigits) {
              elementDigits = d;
              widest.element = heading;
            }
            if (const size_t d = digits(attr.Section); d > sectionDigits) {
              sectionDigits = d;
              widest.section = heading;
            }
            if (const double length = db->Lines().GetLength(line); length > longest) {
              longest = length;
              widest.length = heading;
            }
          }
          if (single) {
            // A case result holds all components at once, so one query with component 1 serves the
            // whole row.
            ElementPoints(line, 0, CaseId, 1, points, pointNames);
            for (size_t k = 0; k < points.size(); ++k) {
              TRudIgeCacheRec& p = points[k];
              rowWriter.Point(p, pointNames[k]);
              if (tracked) {
                const int32_t at = int32_t(cache_->Count());
                if (std::isfinite(p.Position)) {
                  // Rows count from 1, so a stored row of 0 means that none has been found yet and
                  // the first finite position is taken whatever its size.
                  if (widest.nearest == 0 || p.Position < nearest) nearest = p.Position, widest.nearest = at;
                  if (widest.farthest == 0 || p.Position > farthest) farthest = p.Position, widest.farthest = at;
                }
                for (int32_t s = 0; s < slots; ++s) {
                  const float v = p.Values[s];
                  // NaN and infinite values are left out, since a comparison with NaN is false and
                  // a NaN taken first would block all later values.
                  if (!std::isfinite(v)) continue;
                  if (widest.least[s] == 0 || v < least[s]) least[s] = v, widest.least[s] = at;
                  if (widest.greatest[s] == 0 || v > greatest[s]) greatest[s] = v, widest.greatest[s] = at;
                }
              }
              minMax->Add(int32_t(line), number, &p, p.Values, CaseId, p.Section, p.Section);
            }
          } else {
            for (int32_t i = 0; i < ComponentCount; ++i) {
              // Components that are not selected give no rows. A flag list shorter than the
              // component list counts as not selected.
              if (size_t(i) >= MinMaxFlags.size() || !MinMaxFlags[size_t(i)]) continue;
              const bool* mask = masks.get() + size_t(i) * width;
              const int32_t slot = ComponentSlots[size_t(i)];
              for (uint8_t side = 0; side <= 1; ++side) {
                // The side chooses the query: side 0 asks case kind caseKind with number 1, side 1
                // the next kind with number 2.
                ElementPoints(line, uint8_t(caseKind + side), side + 1, ComponentIds[size_t(i)], points, pointNames);
                if (choice == 0) {
                  // The collector is shared by all elements, components and sides, and must be
                  // emptied or points from the previous round would compete for this row.
                  elementMinMax->Clear();
                  for (const TRudIgeCacheRec& p : points)
                    elementMinMax->AddMasked(int32_t(line), number, &p, elementMasks + size_t(i) * width, p.Values, 0,
                                             p.Section, p.Section);
                  TRudIgeCacheRec row{};
                  // No point, or none with a finite value: no row.
                  if (!TakeElementExtreme(*elementMinMax, slot, side, row)) continue;
                  // With choice 0 the points run from 1 without gaps, so point 4 finds its name at
                  // pointNames[3]. The element extreme itself carries no name.
                  const size_t at = size_t(row.Section - 1);
                  rowWriter.Point(row, at < pointNames.size() ? pointNames[at] : std::string());
                  // Point has given row its serial by now, so an extreme made from it leads to the
                  // same entry of names_. Swapping the two calls would leave serial 0 and an empty
                  // combination name.
                  minMax->AddMasked(int32_t(line), number, &row, mask, row.Values, 0, row.Section, row.Section);
                } else {
                  for (size_t k = 0; k < points.size(); ++k) {
                    TRudIgeCacheRec& p = points[k];
                    // The code is positive because no choice between equal points was made here,
                    // so CellTextOf hides none of the other values. Rank -1 keeps the row apart
                    // from the ranked extremes.
                    p.Code = slot;
                    p.Side = side;
                    p.Rank = -1;
                    rowWriter.Point(p, pointNames[k]);
                    minMax->AddMasked(int32_t(line), number, &p, mask, p.Values, 0, p.Section, p.Section);
                  }
                }
              }
            }
          }
          // Separators stand between elements, not after the last: three lines give two of them.
          if (r < rows) rowWriter.Separator();
        }
        // The heading goes through rowWriter instead of straight into the cache, so that the name
        // list receives an empty entry for it when names are kept.
        CloseResultFillWith<TRudIgeCacheRec>(*this, *minMax, *cache_, [&] { rowWriter.MinMaxHeading(); });
        // Published after the extremes are closed, so that WidestTextRows sees either nothing or a
        // finished set. The rows are held in 32 bits, hence the limit on the cache.
        if (tracked && cache_->Count() < INT32_MAX) widest_ = widest;
        ShowCacheRows();
      },
      [this] { ClearRows(); });
}

// ---- Beam cells -----------------------------------------------------------------------------

TRudIgeCacheRec TRudIgeGrid::RowRecord(int32_t row) const {
  if (!cache_) return TRudIgeCacheRec{};
  // The run readers take the same lock around their reads of the cache, which keeps a cell read
  // and a run read apart.
  const std::lock_guard<std::mutex> lock(cacheLock_);
  return cache_->Record(row);
}

uint8_t TRudIgeGrid::GetRowKind(int32_t row) {
  if (!cache_) return rkEmpty;
  // The record is read directly and not through RowRecord: that would lock cacheLock_ a second
  // time on the same thread, which std::mutex does not allow. One lock also covers both the count
  // and the record.
  const std::lock_guard<std::mutex> lock(cacheLock_);
  return ElementRowKind(row, cache_->Count(), cache_->Record(row).Element, FirstMinMaxRow);
}

std::string TRudIgeGrid::GetComponentName(int32_t code) const {
  const int32_t slot = LineForceAbs(code);
  return slot >= 1 && slot <= values_.Count ? DocumentText(values_.Names[slot - 1]) : std::string();
}

bool TRudIgeGrid::IsExtremeColumn(int32_t row, int32_t col) const {
  // Turns a column into a slot number: in an envelope the values start at column 6, so column 8 is
  // slot 3 and matches codes 3 and -3.
  const int32_t k = col - FirstValueColumn() + 1;
  return k >= 1 && k <= values_.Count && k == LineForceAbs(RowRecord(row).Code);
}

void TRudIgeGrid::GetCaseCellText(int32_t row, int32_t col, std::string& text) { CellText(row, col, text); }
void TRudIgeGrid::GetEnvelopeCellText(int32_t row, int32_t col, std::string& text) { CellText(row, col, text); }
void TRudIgeGrid::GetCriticalCellText(int32_t row, int32_t col, std::string& text) { CellText(row, col, text); }

void TRudIgeGrid::CellText(int32_t row, int32_t col, std::string& text) {
  CellTextOf(GetRowKind(row), RowRecord(row), col, text);
}

// Tells the columns whose texts come from the cached record and names_ alone, without reading the
// model. These can be read for a run that was not prepared; the element, section and position
// columns cannot, unless the reader is on the exports' own thread.
bool TRudIgeGrid::RunColumn(int32_t col) const {
  const uint8_t family = Family();
  const int32_t v = FirstValueColumn();
  const bool values = col >= v && col < v + values_.Count;
  const bool names = (family == rfEnvelope && col == 4) || (family == rfCritical && col == v + values_.Count);
  return values || names;
}

size_t TRudIgeGrid::KnownColumnTextWidth(int32_t logicalColumn) {
  // Without the table rows (the extremes alone listed) or with a frozen
  // copy's texts the element column's rows are not known here.
  const TKorvDataBase* db = DataBase();
  // A width of 0 means not known, and the caller has to find it another way.
  if (logicalColumn != 0 || ListMode == 1 || HasSnapshot() || !cache_ || !RowStore || !db) return 0;
  const int64_t rows = RowStore->Count();
  const int64_t lines = db->Lines().Count();
  size_t widest = 0;
  char number[16];
  for (int64_t r = 1; r <= rows; ++r) {
    const int64_t line = RowStore->GetValue(r);
    // Lines outside the model show an empty cell and so add no width.
    if (line < 1 || line > lines) continue;
    const int32_t element = db->Lines().Attr(line).ElementNumber;
    widest = std::max(widest, size_t(std::to_chars(number, number + sizeof number, element).ptr - number));
  }
  return widest;
}

bool TRudIgeGrid::WidestTextRows(int32_t logicalColumn, std::vector<int32_t>& rows) {
  // The widest rows belong to a single-case fill. On false the list is left as it was, since each
  // refusal comes before a row is added.
  if (!widest_ || HasSnapshot() || !cache_ || Family() != rfCase || CaseMode > kCaseModeLastCritical ||
      logicalColumn < 0 || logicalColumn >= ColumnCount())
    return false;
  const TWidestRows& w = *widest_;
  const int32_t v = FirstValueColumn();
  // Row 0 means that the fill found no such row, for example when no value of a slot was finite.
  const auto add = [&rows](int32_t row) {
    if (row > 0) rows.push_back(row);
  };
  if (logicalColumn == 0) {
    add(w.element);
  } else if (logicalColumn == 1) {
    add(w.section);
  } else if (logicalColumn == PositionColumn()) {
    // Three candidates, because heading rows show the element's length while point rows show a
    // position. A position can be negative or have more digits than expected, so both ends of the
    // range are given.
    add(w.length);
    add(w.nearest);
    add(w.farthest);
  } else if (logicalColumn >= v && logicalColumn < v + std::min(values_.Count, 6)) {
    // Only a value in fixed form has the longer text the larger it is: in
    // exponent form (or without a unit, in general form) the digits decide.
    const TMertekObj* unit = GetQuantityObject(values_.Quantities[logicalColumn - v]);
    if (!unit || unit->ExponentForm) return false;
    add(w.least[logicalColumn - v]);
    add(w.greatest[logicalColumn - v]);
  } else {
    return false;
  }
  // The extremes' heading and its first rows, whose texts are those of
  // point rows but for the heading's title and the mark of an ambiguous
  // extreme.
  constexpr int64_t kExtremeRows = 64;
  // Bounded so that a long extreme section is not measured as a whole. With the heading at row 101
  // and 120 records, rows 101 to 120 are added; with 500 records it stops at 165.
  const int64_t last = std::min<int64_t>(cache_->Count(), int64_t(FirstMinMaxRow) + kExtremeRows);
  for (int64_t r = std::max(FirstMinMaxRow, 1); r <= last; ++r) rows.push_back(int32_t(r));
  return true;
}

// A run of rows as PrepareColumnRuns read it on the exports' own thread.
struct TRudIgeGrid::TPreparedRun {
  int32_t firstRow = 0, count = 0;
  int64_t cached = 0;  // the records of the cache then
  std::vector<TRudIgeCacheRec> records;  // of the run's rows in the cache
  std::vector<TLineFacts> facts;  // by record
  std::deque<std::string> lengths;  // the heading rows' length texts, in place for facts
  int64_t titleAt = -1;  // the record of the extremes' heading, whose element column shows title
  std::string title;
};

// These columns need element numbers, section indexes or lengths from the model, so a worker may
// serve them just from a prepared run.
bool TRudIgeGrid::ModelColumn(int32_t col) const { return col >= 0 && (col <= 1 || col == PositionColumn()); }

bool TRudIgeGrid::ReadColumnRun(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run) {
  // The flag false marks a call that may come from a worker: texts that would need the model are
  // refused unless they were prepared.
  return (RunColumn(logicalColumn) || ModelColumn(logicalColumn)) &&
         ReadRunTexts(firstRow, count, logicalColumn, false, run);
}

// Copies all that a run of rows needs, so that workers can later build its texts without touching
// the model. Records are copied first under the cache lock, then the facts of their lines are
// read, and the finished run is put in the list under its own lock. Readers see the run complete
// or not at all.
void TRudIgeGrid::PrepareColumnRuns(int32_t firstRow, int32_t count) {
  if (HasSnapshot() || !cache_ || firstRow < 1 || count < 1 || CaseMode > kCaseModeLastCritical) return;
  auto p = std::make_shared<TPreparedRun>();
  p->firstRow = firstRow;
  p->count = count;
  {
    // Held for the copying alone. The heading's text is read further down with ReadCell, which can
    // lead back to GetRowKind and RowRecord, and these take the same lock.
    const std::lock_guard<std::mutex> lock(cacheLock_);
    // The rows past the cache are empty.
    p->cached = cache_->Count();
    // Rows past the cache are not copied: with 100 records, first row 90 and count 20 this is 11.
    // A first row beyond the cache gives 0 and not a negative number.
    const int64_t records = std::clamp<int64_t>(p->cached - firstRow + 1, 0, count);
    // Each record taken as it is read, none cleared first.
    p->records.reserve(size_t(records));
    for (int64_t i = 0; i < records; ++i) p->records.push_back(cache_->Record(firstRow + i));
  }
  // What the element, section and position columns show of the model, as
  // CellTextOf reads it; a line's attributes once for its rows.
  const TKorvDataBase* db = DataBase();
  const int64_t lines = db ? db->Lines().Count() : 0;
  p->facts.resize(p->records.size());
  int64_t lastLine = 0;
  int32_t element = 0, section = 0;
  for (size_t i = 0; i < p->records.size(); ++i) {
    const TRudIgeCacheRec& r = p->records[i];
    const uint8_t kind = ElementRowKind(int64_t(firstRow) + int64_t(i), p->cached, r.Element, FirstMinMaxRow);
    if (kind == rkMinMaxHeading) {
      p->titleAt = int64_t(i);
      ReadCell(firstRow + int32_t(i), 0, p->title);
      continue;
    }
    const int64_t line = r.Element;
    if (kind == rkSeparator || line < 1 || line > lines) continue;
    // An element's rows follow one another, so its attributes are read again just when the line
    // changes. Index 0 cannot match here, as lines below 1 were skipped.
    if (line != lastLine) {
      element = db->Lines().Attr(line).ElementNumber;
      section = db->Lines().Attr(line).Section;
      lastLine = line;
    }
    TLineFacts& f = p->facts[i];
    f.known = true;
    f.element = element;
    f.section = section;
    // A negative section marks the element's heading, the row that shows the length instead of a
    // position.
    if (kind != rkMinMax && r.Section < 0) {
      p->lengths.push_back(ElementLengthText(*db, int32_t(line)));
      // The address stays valid while more texts are added, because push_back on a deque does not
      // move its elements. A vector could move them and leave earlier facts pointing at nothing.
      f.length = &p->lengths.back();
    }
  }
  // A run read again replaces the one before; the workers ask for the few
  // latest only.
  constexpr size_t kKeptRuns = 16;
  const std::lock_guard<std::mutex> lock(preparedLock_);
  std::erase_if(prepared_, [&](const std::shared_ptr<const TPreparedRun>& q) {
    return q->firstRow == firstRow && q->count == count;
  });
  // New runs are added at the end, so the first entry is the oldest and makes room. A run dropped
  // too early makes its worker's model columns fail over to a reader on the own thread.
  if (prepared_.size() >= kKeptRuns) prepared_.erase(prepared_.begin());
  prepared_.push_back(std::move(p));
}

void TRudIgeGrid::EndColumnRuns() {
  const std::lock_guard<std::mutex> lock(preparedLock_);
  // A worker that still holds one of these runs keeps it alive through its shared pointer; the
  // list merely gives up its share.
  prepared_.clear();
}

std::shared_ptr<const TRudIgeGrid::TPreparedRun> TRudIgeGrid::PreparedRun(int32_t firstRow, int32_t count) const {
  const std::lock_guard<std::mutex> lock(preparedLock_);
  // First row and count must both match: a run prepared for rows 1 to 500 does not serve a request
  // for 1 to 250. The search starts at the newest, the one most likely asked for.
  for (auto q = prepared_.rbegin(); q != prepared_.rend(); ++q)
    if ((*q)->firstRow == firstRow && (*q)->count == count) return *q;
  return nullptr;
}

bool TRudIgeGrid::ReadColumnRunHere(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run) {
  // Value and name columns are left to ReadColumnRun, which can serve them anywhere. What remains
  // may read the model, so this call belongs on the exports' own thread.
  return logicalColumn < ColumnCount() && !RunColumn(logicalColumn) &&
         ReadRunTexts(firstRow, count, logicalColumn, true, run);
}

// Writes the texts of one column for a run of rows, one text per row, empty ones included. The
// texts must equal what CellTextOf gives for single cells; the branches for plain values, names
// and positions are shortcuts of a single case for the same results. A change to CellTextOf in
// those columns has to be repeated here.
bool TRudIgeGrid::ReadRunTexts(int32_t firstRow, int32_t count, int32_t logicalColumn, bool here, TCellRun& run) {
  // A report's frozen copy answers ReadCell for itself.
  if (HasSnapshot() || !cache_ || firstRow < 1 || count < 1 || logicalColumn < 0 ||
      CaseMode > kCaseModeLastCritical)
    return false;
  // The run's records as prepared, else read here; the model is read only
  // on the exports' own thread.
  const std::shared_ptr<const TPreparedRun> prepared = PreparedRun(firstRow, count);
  // Refused before anything is added to the run, so the caller can read the column elsewhere.
  if (!prepared && !here && ModelColumn(logicalColumn)) return false;
  std::vector<TRudIgeCacheRec> read;
  int64_t records = 0, cached = 0;
  if (prepared) {
    cached = prepared->cached;
    records = int64_t(prepared->records.size());
  } else {
    const std::lock_guard<std::mutex> lock(cacheLock_);
    // The rows past the cache are empty.
    cached = cache_->Count();
    // The same limit as in PrepareColumnRuns, so rows past the cache get empty texts in either
    // way.
    records = std::clamp<int64_t>(cached - firstRow + 1, 0, count);
    read.resize(size_t(records));
    for (int64_t i = 0; i < records; ++i) read[size_t(i)] = cache_->Record(firstRow + i);
  }
  // Both sources hold the records contiguously, which AddRun below depends on when it steps from
  // value to value.
  const TRudIgeCacheRec* const rows = prepared ? prepared->records.data() : read.data();
  // A value column's unit is asked once for the run.
  std::optional<TResultValueTexts> values;
  const int32_t v = FirstValueColumn();
  const bool valueColumn = logicalColumn >= v && logicalColumn < v + values_.Count;
  if (valueColumn) values.emplace(GetQuantityObject(values_.Quantities[logicalColumn - v]));
  // A single case's point row shows a value column's value alone, with no
  // mark (a heading's row shows none): written straight into the run.
  const bool plainValues =
      valueColumn && Family() == rfCase && logicalColumn > 1 && logicalColumn != PositionColumn();
  // A single case's point row shows its position alone, the first point of
  // its element with a line above: written straight into the run, the
  // length unit asked once.
  const TMertekObj* lengthUnit = ElementLengthUnit();
  // Without a length unit the shortcut is off, and CellTextOf gives the general form through
  // LineForceLengthText. The writer's 3 decimals match those used there.
  const bool plainPositions = lengthUnit && Family() == rfCase && logicalColumn > 1 && logicalColumn == PositionColumn();
  std::optional<TValueTextWriter> positions;
  if (plainPositions) positions.emplace(*lengthUnit, 3);
  const std::string topLine = ResultCellMark(kLineForceTopLine);
  // A single case's point row names its element only on its first point
  // when every point is listed, and never its section.
  const bool plainNames = Family() == rfCase && logicalColumn <= 1 && PositionColumn() > 1;
  // Mirrors the rule in CellTextOf: a point row names its element where the section choice is
  // above 0 and the point is the first, and ribs count as choice 0.
  const bool firstNamed = !rib_ && SectionChoice > 0;
  // The live model is asked just when no prepared facts stand in for it; the check above has then
  // made sure that this is the exports' own thread.
  const TKorvDataBase* db = plainNames && !prepared ? DataBase() : nullptr;
  char number[kFloatTextMax];
  std::string text;
  for (int32_t i = 0; i < count; ++i) {
    text.clear();
    if (i < records) {
      const TRudIgeCacheRec& r = rows[size_t(i)];
      // The row kinds as GetRowKind tells them, the texts as ReadCell gives them.
      const uint8_t kind = ElementRowKind(int64_t(firstRow) + i, cached, r.Element, FirstMinMaxRow);
      if (plainValues && kind != rkMinMax && kind != rkSeparator && kind != rkMinMaxHeading) {
        // An element's heading has no values but still takes up one text of the run, or the texts
        // after it would slip by one row.
        if (r.Section <= 0) {
          run.Add(text);
          continue;
        }
        // The point rows from here on, all in one go.
        int32_t end = i + 1;
        // Looks ahead to the next row that is not a point. If points stand at i = 4 to 9 and a
        // separator at 10, end becomes 10, six values are written at once and i is set to 9, so
        // that the loop goes on at 10.
        for (; end < records; ++end) {
          const TRudIgeCacheRec& e = rows[size_t(end)];
          const uint8_t k = ElementRowKind(int64_t(firstRow) + end, cached, e.Element, FirstMinMaxRow);
          if (e.Section <= 0 || k == rkMinMax || k == rkSeparator || k == rkMinMaxHeading) break;
        }
        size_t used = run.texts.size();
        // The values are read in steps of one record size, beginning with this column's value in
        // the first record. The text buffer is afterwards cut to the length in use.
        values->AddRun(&r.Values[logicalColumn - v], sizeof(TRudIgeCacheRec), size_t(end - i), run, used);
        run.texts.resize(used);
        i = end - 1;
        continue;
      }
      if (plainNames && r.Section > 0 && kind != rkMinMax && kind != rkSeparator && kind != rkMinMaxHeading) {
        const bool known = prepared ? prepared->facts[size_t(i)].known
                                    : db && r.Element >= 1 && r.Element <= db->Lines().Count();
        // Rows other than an element's first point get an empty text, and so does a first point
        // whose line is outside the model.
        if (logicalColumn == 0 && firstNamed && r.Section == 1 && known) {
          const int32_t element =
              prepared ? prepared->facts[size_t(i)].element : db->Lines().Attr(r.Element).ElementNumber;
          run.Add({number, size_t(std::to_chars(number, number + sizeof number, element).ptr - number)});
        } else {
          run.Add(text);
        }
        continue;
      }
      if (plainPositions && r.Section > 0 && kind != rkMinMax && kind != rkSeparator && kind != rkMinMaxHeading) {
        run.texts.append(number, positions->Write(number, r.Position));
        if (r.Section == 1) run.texts += topLine;
        // Each entry of ends closes one text, so it is added after the line mark, which belongs to
        // this row's text.
        run.ends.push_back(run.texts.size());
        continue;
      }
      // The extremes' heading reads its program text, here as a single cell is read.
      // (The run prepared read it.)
      if (kind == rkMinMaxHeading && logicalColumn == 0) {
        // The title comes from the run when it was prepared. Otherwise a worker has to give up,
        // and just the exports' own thread reads the cell.
        if (prepared && prepared->titleAt == i) text = prepared->title;
        else if (!here) return false;
        else ReadCell(firstRow + i, logicalColumn, text);
      } else if (kind == rkSeparator || kind == rkMinMaxHeading) {
        text = SpecialRowCode(kind);
      } else {
        CellTextOf(kind, r, logicalColumn, text, values ? &*values : nullptr,
                   prepared ? &prepared->facts[size_t(i)] : nullptr);
      }
    }
    // Reached also for rows past the cache, whose text was cleared at the top of the loop.
    run.Add(text);
  }
  return true;
}

// The one rule for what a beam or rib cell shows. It works from the row kind and the record, and
// takes the model from facts when they are given, so that a worker can call it. The first half
// builds the text and the second adds the style marks; value cells that are invalid or in the
// extreme section's own column return before the marks.
void TRudIgeGrid::CellTextOf(uint8_t kind, const TRudIgeCacheRec& r, int32_t col, std::string& text,
                             const TResultValueTexts* values, const TLineFacts* facts) {
  text.clear();
  const uint8_t family = Family();
  const bool extreme = kind == rkMinMax;
  const bool heading = !extreme && r.Section < 0;
  const bool point = !extreme && r.Section > 0;
  const int32_t choice = rib_ ? 0 : SectionChoice;
  // The first point row of a component and side.
  const bool first = choice > 0 && r.Section == 1;
  const int32_t v = FirstValueColumn();
  const int32_t pos = PositionColumn();
  const int32_t own = LineForceAbs(r.Code);
  // A row's own column is the value column of its component: with values from column 5, code -3
  // owns column 7.
  const bool ownColumn = col - v + 1 == own && own >= 1;
  const int64_t line = r.Element;
  // Only the element, section and position columns read the model.
  const TKorvDataBase* db = nullptr;
  bool lineKnown = false;
  if (facts) {
    lineKnown = facts->known;
  } else if (col <= 1 || col == pos) {
    db = DataBase();
    // Other columns leave db null, so a new column that shows model data must be added to this
    // condition.
    lineKnown = db && line >= 1 && line <= db->Lines().Count();
  }

  if (col == 0) {
    if ((extreme || heading || first) && lineKnown)
      text = std::to_string(facts ? facts->element : db->Lines().Attr(line).ElementNumber);
  } else if (col == 1) {
    if ((extreme || heading) && lineKnown) text = std::to_string(facts ? facts->section : db->Lines().Attr(line).Section);
  } else if (family != rfCase && col == 2) {
    // A component's name stands once above its rows: on the minimum row where each side has one
    // row, which point rows with rank -1 and extremes of rank 1 satisfy, else on the first point.
    // With all points listed, every extreme row repeats it.
    const bool named = choice == 0 ? (point || extreme) && r.Side == 0 && r.Rank < 2 : first || extreme;
    if (named) text = GetComponentName(r.Code);
  } else if (family != rfCase && col == 3) {
    if (choice == 0 ? point || extreme : first || extreme) GetMinMaxLabel(r.Side, text);
  } else if ((family == rfEnvelope && col == 4) || (family == rfCritical && col == v + values_.Count)) {
    // The serial and not the row number leads to the name, since extreme rows stand far below the
    // record they were taken from.
    if ((point || extreme) && r.Serial >= 1 && size_t(r.Serial) <= names_.size()) text = names_[size_t(r.Serial - 1)];
  } else if (col == pos) {
    if (heading && lineKnown) {
      // A prepared run without a length for this heading leaves the cell empty.
      if (!facts) text = ElementLengthText(*db, int32_t(line));
      else if (facts->length) text = *facts->length;
    } else if (r.Section > 0) {
      text = LineForceLengthText(r.Position);
    }
  } else if (col >= v && col < v + values_.Count) {
    if (r.Section <= 0) return;
    const int32_t slot = col - v + 1;
    const float value = r.Values[slot - 1];
    const auto valueText = [&] {
      return values ? values->Text(value) : ResultValueText(GetQuantityObject(values_.Quantities[slot - 1]), value);
    };
    if (extreme) {
      if (ownColumn) {
        text = valueText();
        // No mark is added to an invalid text, so that it stays recognisable as such.
        if (!IsInvalidCellText(text))
          text += ResultCellMark(r.Rank == 1 ? kLineForceFirstExtreme : kLineForceFurtherExtreme);
        return;
      }
      // A negative code means that several points share this extreme. The other components differ
      // from point to point, so a star replaces them, while the own column keeps its value.
      text = r.Code < 0 ? std::string("*") : valueText();
    } else {
      // The same star for an element's extreme row in the data part. Where all points are listed
      // their codes are positive, and nothing is hidden.
      const bool hidden = family != rfCase && choice == 0 && !ownColumn && r.Code < 0;
      text = hidden ? std::string("*") : valueText();
    }
    if (IsInvalidCellText(text)) return;
  } else {
    return;
  }

  // Style marks.
  if (extreme) {
    // A line separates the ranks at the first minimum. The own column has returned above and shows
    // its shading without the line.
    if (r.Side == 0 && r.Rank == 1) text += ResultCellMark(kLineForceTopLine);
    return;
  }
  if (!point) return;
  if (family == rfCase) {
    if (col == pos && r.Section == 1) text += ResultCellMark(kLineForceTopLine);
    return;
  }
  if (choice == 0) {
    // The next branch draws a line in the position column over the minimum row of slot 1, the
    // first component of an element.
    if (ownColumn) text += ResultCellMark(kLineForceBold);
    else if (col == pos && own == 1 && r.Side == 0) text += ResultCellMark(kLineForceTopLine);
  } else if (first) {
    // The first point of a component and side carries the line in all columns that get this far;
    // its own column needs the mark that joins bold and line, since one mark is added per cell.
    text += ResultCellMark(ownColumn ? kLineForceBoldTop : kLineForceTopLine);
  } else if (ownColumn) {
    text += ResultCellMark(kLineForceBold);
  }
}

void TRudIgeGrid::GetRowTitle(int32_t row, std::string& text) {
  text.clear();
  if (GetRowKind(row) == rkEmpty) return;
  const TRudIgeCacheRec r = RowRecord(row);
  if (row < FirstMinMaxRow) {
    // A separator has element -1 and keeps an empty title.
    if (r.Element > 0) text = Format(RowTitleFormat, ElementNumber(r.Element));
    return;
  }
  // The heading of the extremes has code 0, which is outside the slots, so its title is built with
  // an empty name.
  const int32_t slot = LineForceAbs(r.Code);
  text = LineForceMinMaxLabel(r.Side, slot >= 1 && slot <= values_.Count ? ProgramText(values_.ShortNames[slot - 1])
                                                                           : std::string());
}

bool TRudIgeGrid::GetStatusText(std::string& text, int32_t row, int32_t column) {
  text.clear();
  const uint8_t kind = GetRowKind(row);
  if (kind == rkEmpty) return false;
  std::string label;
  const TRudIgeCacheRec r = RowRecord(row);
  // The combination column is the last one of the grid, so it is found by ColCount before the
  // column is translated. It answers for extreme rows too, which is why this precedes the element
  // test.
  if (Family() == rfCritical && column == ColCount() - 1) {
    GetRowTitle(row, label);
    text = LineForceCombinationStatus(label, r.Serial, names_);
    return true;
  }
  // Hidden columns shift the grid's columns: the table's column is asked.
  const int32_t col = LogicalColumn(column);
  // Separators and the heading of the extremes have no line to describe.
  if (r.Element <= 0) return false;
  if (col == 1) {
    GetRowTitle(row, label);
    text = LineForceSectionStatus(label, DataBase(), r.Element);
    return true;
  }
  // Just an element's heading shows its length in this column, and that is what the text explains.
  if (col == PositionColumn() && kind == rkData && r.Section < 0) {
    GetRowTitle(row, label);
    text = label + ", " + ProgramText(values_.PositionInfo);
    return true;
  }
  return false;
}

void TRudIgeGrid::GoToRow(int32_t elementNumber) {
  const int64_t at = cache_ && DataBase() ? cache_->FindElement(*DataBase(), elementNumber) : -1;
  if (at < 1) return;
  // Records count from 1 and the grid's rows from 0 with the fixed rows first: record 5 under 2
  // fixed rows is grid row 6.
  TTmrDrawGrid::GoToRow(int32_t(at) + FixedRows() - 1);
}

// Gives for each column of the current family its slot in the stored layout, so that one stored
// layout serves all three families. With six values a single case gives 0, 1, 5 to 11, and a
// critical table 0 to 3, 5 to 12. The length must equal the column count set in SetupColumns.
std::vector<int32_t> TRudIgeGrid::StoreMap() const {
  // Slots: element, cross-section, component, side, case, position, the
  // values, combination.
  const int32_t nv = values_.Count;
  std::vector<int32_t> map;
  switch (Family()) {
    case rfCase:
      map = {0, 1};
      for (int32_t k = 5; k <= 5 + nv; ++k) map.push_back(k);
      break;
    case rfEnvelope:
      for (int32_t k = 0; k <= 5 + nv; ++k) map.push_back(k);
      break;
    default:
      map = {0, 1, 2, 3};
      for (int32_t k = 5; k <= 6 + nv; ++k) map.push_back(k);
      break;
  }
  return map;
}

std::vector<int32_t> TRudIgeGrid::RestoreMap() const {
  const int32_t nv = values_.Count;
  const std::vector<int32_t> store = StoreMap();
  // The inverse of StoreMap: one entry per slot, -1 where this family has no column. In a single
  // case slot 5, the position, leads to column 2 and slot 2 to -1. Built from StoreMap, so the two
  // cannot drift apart.
  std::vector<int32_t> map(size_t(nv + 7), -1);
  for (size_t column = 0; column < store.size(); ++column) map[size_t(store[column])] = int32_t(column);
  return map;
}

void TRudIgeGrid::RestoreColumnLayout() { RestoreColumnLayoutMapped(RestoreMap()); }

void TRudIgeGrid::StoreColumnLayout() { StoreColumnLayoutMapped(StoreMap()); }

void TRudIgeGrid::SetupColumns() {
  // Beam layouts are kept per section choice, and the clamp holds a choice outside 0 to 2 within
  // the list. Ribs have one layout.
  BeginResultColumns(*this, rib_ ? values_.RibLayout : values_.BeamLayouts[std::clamp(SectionChoice, 0, 2)],
                     values_.LayoutSlots, rib_ ? kLineForceRibLabel : kLineForceBeamLabel);
  const uint8_t family = Family();
  KeyColumns = FirstValueColumn();
  const int32_t nv = values_.Count;
  // Six values give 9 columns in a single case and 12 otherwise: envelope and critical tables both
  // have three more, but at different places.
  SetColumnCount(family == rfCase ? 3 + nv : 6 + nv);
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kLineForceElementHint), -1);
  SetColumn(1, true, false, okInteger, 3, 0, 1, DocumentText(kLineForceSectionCol), ProgramText(kLineForceSectionHint),
            -1);
  if (family != rfCase) {
    SetColumn(2, true, false, okText, nv == 6 ? 3 : 5, 0, 1, DocumentText(kLineForceComponentCol),
              ProgramText(kLineForceComponentHint), -1);
    SetColumn(3, true, false, okText, family == rfEnvelope ? 5 : 3, 0, 0, DocumentText(kLineForceSideCol),
              ProgramText(kLineForceSideHint), -1);
  }
  if (family == rfEnvelope)
    SetColumn(4, true, false, okText, 9, 0, 0, DocumentText(kLineForceCaseCol), ProgramText(kLineForceCaseHint), -1);
  SetColumn(PositionColumn(), true, false, okFloat, 8, 3, 1,
            ResultValueCaption(DocumentText(kLineForcePositionCol), ElementLengthUnit()),
            ProgramText(kLineForcePositionHint), -1);
  const int32_t v = FirstValueColumn();
  // Slots count from 1, so slot 1 falls on the first value column; the text lists of the value set
  // are read at slot - 1.
  for (int32_t slot = 1; slot <= nv; ++slot)
    SetColumn(v + slot - 1, true, false, okFloat, 7, 2, 1,
              ResultValueCaption(DocumentText(values_.Names[slot - 1]),
                                 GetQuantityObject(values_.Quantities[slot - 1])),
              ProgramText(values_.Hints[slot - 1]), -1);
  if (family == rfCritical)
    SetColumn(v + nv, true, false, okText, 9, 0, 0, DocumentText(kLineForceCombinationCol),
              ProgramText(kLineForceCombinationHint), -1);
  UpdateVisibleColumns(true);
  // The columns can be set up again while a fill's cache exists; its rows are then shown once more
  // without a new query.
  if (cache_) ShowCacheRows();
  RestoreColumnLayout();
}

// ---- Truss table ----------------------------------------------------------------------------

TRacsIgeGrid::TRacsIgeGrid(TComponent* AOwner, TKorvDataBase* database) : TRacsIgeGrid(AOwner, database, false) {}

TRacsIgeGrid::TRacsIgeGrid(TComponent* AOwner, TKorvDataBase* database, bool stress)
    : TKVEGrid(AOwner, database), stress_(stress) {
  SelectionKinds = 1 << 2;  // lines
  ObjectKinds = TObjKindSet::Of({3});
  if (frmTulSzuro) frmTulSzuro->SetTableKinds(ObjectKinds, true);
  ResultQuery = EmptyHit();
  ResultQuery.Kind = qoBarPoint3;
  // A truss has a single component, whose id is 37 for stress and 9 for force, in slot 1.
  SetComponents({stress ? 37 : 9});
  SetComponentSlots({1});
}

TRacsIgeGrid::~TRacsIgeGrid() {
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

uint8_t TRacsIgeGrid::Family() const { return ResultFamily(CaseMode); }

void TRacsIgeGrid::ShowCacheRows() {
  const int32_t count = int32_t(std::min<int64_t>(cache_.Count(), INT32_MAX - 1));
  SetDataRowCount(count);
  if (count > 0) LeaveEmptyMode();
}

void TRacsIgeGrid::ClearRows() {
  // The truss cache is a member of the grid and is emptied, where the beam table replaces its
  // cache with each fill.
  cache_.Clear();
  names_.clear();
  FirstMinMaxRow = 0;
  SetDataRowCount(0);
}

void TRacsIgeGrid::QueryTrussForce(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                                   float& value, std::string& name) {
  // Zero and an empty name are the answer when there is no database.
  value = 0;
  name.clear();
  if (TKorvDataBase* db = DataBase())
    db->GetTrussForce(query, AnalysisKind == 2 ? 2 : 1, caseKind, caseNo, component, value, name);
}

void TRacsIgeGrid::RefreshRows() { BuildTrussRows(); }

// The argument has no effect in a single case: the fill takes single from CaseMode and looks at
// envelope just in the other branch.
void TRacsIgeGrid::FillCaseRows() { FillEnvelopeRows(true); }

void TRacsIgeGrid::FillEnvelopeRows(bool envelope) {
  RunResultFill(
      [this, envelope] {
        const bool single = CaseMode == kCaseModeSingle;
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        std::unique_ptr<TSMinMaxObj> minMax = MakeResultMinMax(1, int32_t(sizeof(TRacsIgeCacheRec)));
        cache_.Clear();
        names_.clear();
        // Must come before the element numbers are read in the loop, as they are derived from the
        // line elements.
        LineForceCurrentNumbers(DataBase());
        const TKorvDataBase* db = DataBase();
        const bool selected = !MinMaxFlags.empty() && MinMaxFlags[0];
        TResultFillProgress progress(rows);
        int32_t n = 0;
        for (int64_t r = 1; r <= rows; ++r) {
          progress.Row(r);
          const int64_t line = RowStore->GetValue(r);
          const int32_t number = db ? ElementNumberOfLine(*db, int32_t(line)) : 0;
          TAzonositasRec q = ResultQuery;
          q.Kind = qoBarPoint3;
          q.Index = int32_t(line);
          // A single case gives one row per truss. Other tables give a minimum and a maximum row
          // when the component is selected, and no rows at all when it is not.
          const int32_t sides = single ? 1 : selected ? 2 : 0;
          for (int32_t side = 0; side < sides; ++side) {
            TRacsIgeCacheRec rec{};
            std::string name;
            // A case query for forces passes component 1, while stress needs its own id. The
            // extremes pass the id in both tables, with kinds 1 and 2 for an envelope and 4 and 5
            // for critical combinations.
            if (single) QueryTrussForce(q, 0, CaseId, stress_ ? ComponentIds[0] : 1, rec.Values[0], name);
            else QueryTrussForce(q, uint8_t((envelope ? 1 : 4) + side), side + 1, ComponentIds[0], rec.Values[0], name);
            // Counted for each record, even one that is not stored, and a name is added with it,
            // so entry serial - 1 of names_ fits.
            rec.Serial = ++n;
            rec.Element = int32_t(line);
            rec.Side = uint8_t(side);
            names_.push_back(name);
            // With ListMode 1 the row is not stored but still enters the collector below, so the
            // extremes are the same in both modes.
            if (ListMode != 1) cache_.Append(&rec);
            minMax->Add(int32_t(line), number, &rec, rec.Values, single ? CaseId : side + 1, 1, 1);
          }
        }
        // By now n serials are used, so n + 1 is the next one free. A single case passes 0 and no
        // name list.
        CloseResultFill<TRacsIgeCacheRec>(*this, *minMax, cache_, single ? 0 : n + 1, single ? nullptr : &names_);
        ShowCacheRows();
      },
      [this] { ClearRows(); });
}

TRacsIgeCacheRec TRacsIgeGrid::RowRecord(int32_t row) const { return cache_.Record(row); }

uint8_t TRacsIgeGrid::GetRowKind(int32_t row) {
  return ElementRowKind(row, cache_.Count(), cache_.Record(row).Element, FirstMinMaxRow);
}

bool TRacsIgeGrid::IsExtremeColumn(int32_t col) const {
  // The one value column lies behind the columns of its family: element, section and length in a
  // single case, with side added for critical tables, and side and case for an envelope.
  // SetupColumns computes the same numbers and must agree.
  switch (Family()) {
    case rfCase: return col == 3;
    case rfEnvelope: return col == 5;
    default: return col == 4;
  }
}

void TRacsIgeGrid::GetCaseCellText(int32_t row, int32_t col, std::string& text) { CellText(row, col, text); }
void TRacsIgeGrid::GetEnvelopeCellText(int32_t row, int32_t col, std::string& text) { CellText(row, col, text); }
void TRacsIgeGrid::GetCriticalCellText(int32_t row, int32_t col, std::string& text) { CellText(row, col, text); }

void TRacsIgeGrid::CellText(int32_t row, int32_t col, std::string& text) {
  text.clear();
  const TRacsIgeCacheRec r = RowRecord(row);
  const uint8_t family = Family();
  const bool extreme = GetRowKind(row) == rkMinMax;
  const TKorvDataBase* db = DataBase();
  const int64_t line = r.Element;
  const bool lineKnown = db && line >= 1 && line <= db->Lines().Count();
  // The minimum and maximum rows of one truss follow each other, and the second leaves element,
  // section and length blank. Extreme rows can belong to different trusses, so there both sides
  // show them.
  const bool elementColumns = extreme || r.Side == 0;
  if (col <= 2) {
    if (elementColumns && lineKnown) {
      if (col == 0) text = std::to_string(db->Lines().Attr(line).ElementNumber);
      else if (col == 1) text = std::to_string(db->Lines().Attr(line).Section);
      else text = LineForceLengthText(db->Lines().GetLength(line));
    }
  } else if (family != rfCase && col == 3) {
    GetMinMaxLabel(r.Side, text);
  } else if ((family == rfEnvelope && col == 4) || (family == rfCritical && col == 5)) {
    // In the envelope this is the name of the case, in a critical table that of the combination;
    // both are reached through the serial.
    if (r.Serial >= 1 && size_t(r.Serial) <= names_.size()) text = names_[size_t(r.Serial - 1)];
  } else if (IsExtremeColumn(col)) {
    text = ResultValueText(GetQuantityObject(stress_ ? StressQty : ResultForceQty), r.Values[0]);
    if (IsInvalidCellText(text)) return;
    if (extreme) text += ResultCellMark(r.Rank == 1 ? kLineForceFirstExtreme : kLineForceFurtherExtreme);
    // Returns before the line mark below, so the value cell of an extreme row carries its shading
    // alone.
    return;
  } else {
    return;
  }
  // Marks the top of the extremes at the minimum of rank 1, in the columns that did not return
  // above.
  if (extreme && r.Side == 0 && r.Rank == 1) text += ResultCellMark(kLineForceTopLine);
}

void TRacsIgeGrid::GetRowTitle(int32_t row, std::string& text) {
  text.clear();
  if (GetRowKind(row) == rkEmpty) return;
  const TRacsIgeCacheRec r = RowRecord(row);
  const TKorvDataBase* db = DataBase();
  if (row < FirstMinMaxRow) {
    // Extends to lines the model still has; for others the title stays empty.
    if (r.Element > 0 && db && r.Element <= db->Lines().Count())
      text = Format(RowTitleFormat, db->Lines().Attr(r.Element).ElementNumber);
    return;
  }
  // With one component the short name is the same for each extreme row.
  text = LineForceMinMaxLabel(r.Side, ProgramText(kLineForceShortName));
}

bool TRacsIgeGrid::GetStatusText(std::string& text, int32_t row, int32_t column) {
  text.clear();
  const uint8_t kind = GetRowKind(row);
  if (kind == rkEmpty) return false;
  std::string label;
  const TRacsIgeCacheRec r = RowRecord(row);
  // Tested with the grid's column number, before hidden columns are accounted for, and for extreme
  // rows as well as data.
  if (Family() == rfCritical && column == ColCount() - 1) {
    GetRowTitle(row, label);
    text = LineForceCombinationStatus(label, r.Serial, names_);
    return true;
  }
  // The section text is given for data rows alone, unlike in the beam table, where extreme rows
  // have it too.
  if (LogicalColumn(column) != 1 || kind != rkData || r.Element <= 0) return false;
  GetRowTitle(row, label);
  text = LineForceSectionStatus(label, DataBase(), r.Element);
  return true;
}

void TRacsIgeGrid::GoToRow(int32_t elementNumber) {
  const int64_t at = DataBase() ? cache_.FindElement(*DataBase(), elementNumber) : -1;
  // A number without a truss, or a truss without a stored row, leaves the current row as it is.
  if (at < 1) return;
  TTmrDrawGrid::GoToRow(int32_t(at) + FixedRows() - 1);
}

// The slots are element, section, length, side, case, value and combination. The value has slot 5
// in each family, although its column is 3, 5 or 4, so its width carries over when the case mode
// changes.
std::vector<int32_t> TRacsIgeGrid::StoreMap() const {
  switch (Family()) {
    case rfCase: return {0, 1, 2, 5};
    case rfEnvelope: return {0, 1, 2, 3, 4, 5};
    default: return {0, 1, 2, 3, 5, 6};
  }
}

// Written out as the inverse of StoreMap, so both have to be changed together. In a critical table
// slot 5 leads to column 4 because StoreMap gives column 4 the slot 5; -1 stands for a slot
// without a column.
std::vector<int32_t> TRacsIgeGrid::RestoreMap() const {
  switch (Family()) {
    case rfCase: return {0, 1, 2, -1, -1, 3, -1};
    case rfEnvelope: return {0, 1, 2, 3, 4, 5, -1};
    default: return {0, 1, 2, 3, -1, 4, 5};
  }
}

void TRacsIgeGrid::RestoreColumnLayout() { RestoreColumnLayoutMapped(RestoreMap()); }

void TRacsIgeGrid::StoreColumnLayout() { StoreColumnLayoutMapped(StoreMap()); }

void TRacsIgeGrid::SetupColumns() {
  BeginResultColumns(*this, stress_ ? kLineStressTrussLayout : kLineForceTrussLayout, kLayoutSlots,
                     kLineForceTrussLabel);
  KeyColumns = 1;
  const uint8_t family = Family();
  // Envelope and critical tables both have 6 columns, but columns 4 and 5 differ: case then value
  // in the first, value then combination in the second.
  SetColumnCount(family == rfCase ? 4 : 6);
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kLineForceElementHint), -1);
  SetColumn(1, true, false, okInteger, 3, 0, 1, DocumentText(kLineForceSectionCol), ProgramText(kLineForceSectionHint),
            -1);
  SetColumn(2, true, false, okFloat, 8, 3, 1,
            ResultValueCaption(DocumentText(kLineForceLengthCol), ElementLengthUnit()),
            ProgramText(kLineForceLengthHint), -1);
  if (family != rfCase)
    SetColumn(3, true, false, okText, 5, 0, 0, DocumentText(kLineForceSideCol), ProgramText(kLineForceSideHint), -1);
  if (family == rfEnvelope)
    SetColumn(4, true, false, okText, 9, 0, 0, DocumentText(kLineForceCaseCol), ProgramText(kLineForceCaseHint), -1);
  const int32_t force = family == rfCase ? 3 : family == rfEnvelope ? 5 : 4;
  SetColumn(force, true, false, okFloat, 7, 2, 1,
            ResultValueCaption(DocumentText(stress_ ? kLineStressSlotName : kLineForceSlotName),
                               GetQuantityObject(stress_ ? StressQty : ResultForceQty)),
            ProgramText(stress_ ? kLineStressValueHint : kLineForceValueHint), -1);
  if (family == rfCritical)
    SetColumn(5, true, false, okText, 9, 0, 0, DocumentText(kLineForceCombinationCol),
              ProgramText(kLineForceCombinationHint), -1);
  UpdateVisibleColumns(true);
  // An empty cache is left alone here, so the row count set earlier stays as it is.
  if (cache_.Count() > 0) ShowCacheRows();
  RestoreColumnLayout();
}
