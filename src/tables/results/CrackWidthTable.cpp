/*
 * Turns the crack records of surface elements into table rows and then into cell texts, titles and
 * status lines. RefreshResults brings the crack data up to date, and a fill walks the listed
 * points, queries a record per element and has TakeCrackFaceValues reduce one face of it to
 * fourteen values. The rows go into a paged cache and, in parallel, into an extremes collector
 * whose entries are appended behind them. The cell methods work from that cache alone, so the
 * column positions, the row kinds and the list of case names have to stay in step with what the
 * last fill wrote.
 */
#include "tables/results/CrackWidthTable.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/TextMarks.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "results/store/SMinMaxObj.h"
#include "results/texts/DesignHintSource.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TextHelpers.h"
#include "results/texts/TypeTexts.h"
#include "tables/model/SupportTables.h"
#include "tables/model/frTul2.h"
#include "tables/results/ResultTableFrame.h"
#include "tables/results/SurfacePointRows.h"

namespace {

constexpr uint16_t kCrackLayoutId = 126;
// Result components of the crack widths of the bottom and the top face.
constexpr int32_t kCrackBottomComponent = 114, kCrackTopComponent = 115;
// Document texts: point, component, side, case, combination, element and
// face columns; the slots' captions.
constexpr int32_t kCrackPointCol = 504, kCrackComponentCol = 640, kCrackSideCol = 641, kCrackCaseCol = 642;
constexpr int32_t kCrackCombinationCol = 643, kCrackElementCol = 48460, kCrackFaceCol = 891;
// Captions, hints, quantities, widths and record values all use the same slot order, indexed by
// slot - 1. A slot moved in one of these arrays has to move in the others too.
constexpr int32_t kCrackCaption[kCrackValueCount] = {172, 173, 163, 164, 166, 167, 168, 165, 51, 52, 53, 54, 55, 56};
// Program texts: row label, hints of the columns, the slots' hints, the
// extreme rows' labels.
constexpr int32_t kCrackRowLabel = 2217, kCrackPointHint = 48461, kCrackElementHint = 48462, kCrackFaceHint = 3617;
constexpr int32_t kCrackComponentHint = 3559, kCrackSideHint = 3560, kCrackCaseHint = 3561;
constexpr int32_t kCrackCombinationHint = 3562;
constexpr int32_t kCrackHint[kCrackValueCount] = {3678, 3679, 3662, 3665, 3668, 3669, 3670,
                                                 3680, 3581, 3582, 3583, 3584, 3585, 3586};
constexpr int32_t kCrackMinimumOf = 3556, kCrackMaximumOf = 3557, kCrackOf = 3558;
// Cell style marks.
constexpr int32_t kCrackMarkFirstExtreme = -12, kCrackMarkFurtherExtreme = -11, kCrackMarkTopLine = -2;
// The slot of the concrete's tensile stress: only the Hungarian code gives it.
constexpr int32_t kCrackConcreteStressSlot = 7;
// The slots searched for extremes: the crack widths at the bars and at the surface.
constexpr int32_t kCrackSearched[2] = {3, 4};
// Quantity numbers: the cross-section size and the limit stress.
constexpr int32_t kCrackDepthQty = 10, kCrackStressQty = 42;
constexpr int32_t kCrackSlotQty[kCrackValueCount] = {
    RebarAmountQty, RebarAmountQty, CrackWidthQty,      CrackWidthQty,      kCrackDepthQty,
    kCrackStressQty, kCrackStressQty, AngleQty,          ResultLineForceQty, ResultLineForceQty,
    ResultLineForceQty, ResultLineMomentQty, ResultLineMomentQty, ResultLineMomentQty};
constexpr int32_t kCrackSlotWidth[kCrackValueCount] = {8, 8, 8, 8, 9, 9, 9, 8, 8, 8, 8, 9, 9, 9};

// A face block of a point's crack record: bar areas, forces, then six pairs
// (direction 1, direction 2) of angle, crack width at the bars, at the
// surface, compression depth, steel stress, concrete stress.
constexpr size_t kCrackFaceBytes = 103, kCrackForcesAt = 16, kCrackPairsAt = 40;
// The pair of each of the slots 3 to 8.
constexpr int32_t kCrackSlotPair[6] = {2, 3, 4, 5, 6, 1};

// Gives null for a number that is not a slot, so slot 0 from ColumnSlot never indexes the array at
// -1.
const TMertekObj* CrackSlotUnit(int32_t slot) {
  return slot >= 1 && slot <= kCrackValueCount ? GetQuantityObject(kCrackSlotQty[slot - 1]) : nullptr;
}

// Copies the bytes instead of casting a pointer, because the second face starts at byte 103 and
// its floats are therefore not aligned. An offset that would run past the record yields 0.
float CrackFloatAt(const TCrackWidthPointRec& record, size_t at) {
  float v = 0;
  if (at + sizeof v <= sizeof record.Bytes) std::memcpy(&v, record.Bytes + at, sizeof v);
  return v;
}

// The face's symbol: an arrow up for the top, down for the bottom.
std::string CrackFaceSymbol(int32_t face) {
  return std::string(kMarkupTextMarkUtf8) + "\\" + (face == 2 ? "\xC2\xAD" : "\xC2\xAF");
}

// One character per column, a dot hiding it. With kinds 1 the moments (slots 12 to 14) are hidden,
// otherwise the normal and shear forces (slots 9 to 11). The dots shift with the first value
// column: in the case set slot 9 is column 3 + 9 - 1 = 11, hence eleven ones before them. The
// critical masks end in one more 1 for the combination column.
const char* CrackColumnMask(uint8_t family, uint8_t kinds) {
  if (kinds == 1) {
    switch (family) {
      case rfCase: return "11111111111111...";
      case rfEnvelope: return "11111111111111111...";
      default: return "1111111111111111...1";
    }
  }
  switch (family) {
    case rfCase: return "11111111111...111";
    case rfEnvelope: return "11111111111111...111";
    default: return "1111111111111...1111";
  }
}

}  // namespace

// An unknown face leaves all values zero. The offsets are relative to the face's block, so the
// bottom starts at byte 0 and the top at byte 103.
void TakeCrackFaceValues(const TCrackWidthPointRec& record, int32_t face, float (&values)[kCrackValueCount]) {
  std::fill(std::begin(values), std::end(values), 0.0f);
  if (face != 1 && face != 2) return;
  const size_t base = size_t(face - 1) * kCrackFaceBytes;
  // Each block has room for the areas of both faces: the bottom reads bytes 0 and 4 of its block,
  // the top bytes 8 and 12 of its own, which are bytes 111 and 115 of the record.
  values[0] = CrackFloatAt(record, base + (face == 1 ? 0 : 8));
  values[1] = CrackFloatAt(record, base + (face == 1 ? 4 : 12));
  // The governing direction: the principal one unless the crack width at
  // the bars across it is larger.
  const size_t widths = base + kCrackPairsAt + 8;
  // Compares the second pair, at bytes 48 and 52 of the block. Equal widths keep direction 1, so a
  // record of zeros also gives direction 1.
  const size_t d = CrackFloatAt(record, widths) >= CrackFloatAt(record, widths + 4) ? 0 : 1;
  // All six values come from the one direction chosen above, so they belong together. Slot 3 reads
  // pair 2 at byte 40 + 8 = 48, or 52 for the second direction; slot 8 goes back to pair 1 at byte
  // 40.
  for (int32_t s = 0; s < 6; ++s)
    values[2 + s] = CrackFloatAt(record, base + kCrackPairsAt + size_t(kCrackSlotPair[s] - 1) * 8 + d * 4);
  for (size_t f = 0; f < 6; ++f) values[8 + f] = CrackFloatAt(record, base + kCrackForcesAt + f * 4);
}

// ---- Cache ----------------------------------------------------------------------------------

TSwapRepSzam::TSwapRepSzam(int64_t expectedRows) {
  // The expected row count is an estimate that sets the page size and does not limit the rows. The
  // clamp keeps an empty model at 64 and a huge one at 1048576, which also makes the narrowing to
  // 32 bits lossless.
  const int64_t page = std::clamp<int64_t>(expectedRows, 64, int64_t(1) << 20);
  CreatePaged(int32_t(sizeof(TRepSzamRec)), int32_t(page));
}

// Records count from 1. An index out of range returns a zeroed record, whose Point of 0 looks like
// the heading of the extremes, so callers that need the difference check the range first, as
// GetRowKind does.
TRepSzamRec TSwapRepSzam::Record(int64_t i) const {
  TRepSzamRec r{};
  if (i >= 1 && i <= Count()) std::memcpy(&r, GetRecordPtr(i), sizeof r);
  return r;
}

// Numbers of 0 and below are refused because the Point field uses 0 and -1 for heading and
// separator rows. The search runs from the front, so a point's ordinary row is found before its
// copy among the extremes.
int64_t TSwapRepSzam::FindPoint(int32_t number) const {
  if (number <= 0) return 0;
  const int64_t n = Count();
  for (int64_t i = 1; i <= n; ++i) {
    int32_t point = 0;
    std::memcpy(&point, GetRecordPtr(i) + offsetof(TRepSzamRec, Point), sizeof point);
    if (point == number) return i;
  }
  return 0;
}

// ---- Table ----------------------------------------------------------------------------------

TRepedesGrid::TRepedesGrid(TComponent* AOwner, TKorvDataBase* database) : TKVEFGrid(AOwner, database) {
  SelectionKinds = 23;
  ResultQuery = EmptyHit();
  std::vector<int32_t> ids;
  // Components are identified by the negated slot, so slot 3 is -3. The flag texts below have one
  // character per slot in the same order, the two ones standing for slots 3 and 4.
  for (int32_t k = 1; k <= kCrackValueCount; ++k) ids.push_back(-k);
  SetComponents(ids);
  SetDisplayIds({-1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -13, -14});
  // The components have no remembered choice: the two crack widths are
  // searched until the display options say otherwise, so that an envelope
  // lists them from the start.
  SetMinMaxFlagsText("..11..........");
}

// The layout is stored here because during the base destructor a virtual call would no longer
// reach this class and its slot map. Without a layout number or columns there is nothing to store.
TRepedesGrid::~TRepedesGrid() {
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

// Cache and names go together, since the Serial of a cached row is an index into the names.
// FirstMinMaxRow is reset so that it does not refer to rows that are gone.
void TRepedesGrid::ClearRows() {
  cache_.reset();
  names_.clear();
  FirstMinMaxRow = 0;
  SetDataRowCount(0);
}

// The grid counts rows in 32 bits, so a larger cache is cut off at INT32_MAX - 1. An empty or
// absent cache sets zero rows and does not leave the empty mode.
void TRepedesGrid::ShowCacheRows() {
  const int32_t count = cache_ ? int32_t(std::min<int64_t>(cache_->Count(), INT32_MAX - 1)) : 0;
  SetDataRowCount(count);
  if (count > 0) LeaveEmptyMode();
}

std::string TRepedesGrid::GetComponentName(int32_t slot, bool document) {
  if (slot < 1 || slot > kCrackValueCount) return std::string();
  return ExpandLetterEscapes(DocumentText(kCrackCaption[slot - 1]), document);
}

void TRepedesGrid::QueryCracks(uint8_t pointKind, int32_t target, int32_t element, uint8_t caseKind, int32_t caseNo,
                               int32_t component, TCrackWidthPointRec& record, std::string& name) {
  // Cleared before the database is checked, so that without one the caller gets zeros and an empty
  // name. The fills rely on this and use the record without testing for success.
  std::memset(&record, 0, sizeof record);
  name.clear();
  TKorvDataBase* db = DataBase();
  if (!db) return;
  // The grid's ResultQuery serves as a template of which only the place is replaced: node or line,
  // its index, and the surface element, which travels in Hole.
  TAzonositasRec q = ResultQuery;
  q.Kind = pointKind == 0 ? qoNode : qoLine;
  q.Index = target;
  q.Hole = element;
  // The analysis kind is mapped to 2 or 1 exactly as in RefreshResults. The two must agree, or the
  // table would read another analysis than the one just updated.
  db->GetCrackWidth(q, AnalysisKind == 2 ? 2 : 1, caseKind, caseNo, component, record, name);
}

// ---- Rows ------------------------------------------------------------------------------------

void TRepedesGrid::RefreshRows() {
  BuildSurfaceResultRows();
  SavedStartMode = StartMode;
}

void TRepedesGrid::RefreshResults() {
  // Which elements have crack widths depends on the widths of the case:
  // they are brought up to date before every fill.
  const uint8_t caseKind = CaseMode;
  // The chosen case counts only in single case mode. The other modes pass 2, the same number
  // FillEnvelopeRows hands to its queries.
  const int32_t caseNo = CaseMode == kCaseModeSingle ? CaseId : 2;
  // Has to precede the base call, since the fills ask HasCrackWidth which elements to include.
  DesignHintSource().UpdateCracks(AnalysisKind == 2 ? 2 : 1, caseKind, caseNo);
  TKVEFGrid::RefreshResults();
}

void TRepedesGrid::LoadRows() {
  // A relisting is followed by restoring the layout, before the rows are loaded. The call below
  // names TKVEGrid, so an override in TKVEFGrid would be passed over.
  if (RelistForChosenStartingSet(*this, frmTulSzFE)) RestoreColumnLayout();
  TKVEGrid::LoadRows();
}

// Works point by point and face by face: the elements having a crack width on that face are
// collected with their values, and PointCaseRows decides which rows they make. Serial stays 0 in
// these rows, because a single case needs no name list.
void TRepedesGrid::FillCaseRows() {
  RunResultFill(
      [this] {
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        // The collector is given the size of a whole record, so an extreme comes back as a
        // complete row with its point, element and face, not just a value.
        std::unique_ptr<TSMinMaxObj> minMax = MakeResultMinMax(kCrackValueCount, int32_t(sizeof(TRepSzamRec)));
        cache_ = std::make_unique<TSwapRepSzam>(4 * rows + 4 * int64_t(SurfaceCount) + 63);
        names_.clear();
        std::array<bool, kCrackValueCount> all{};
        all.fill(true);
        TResultFillProgress progress(rows);
        std::vector<int32_t> faceElements;
        std::vector<float> values;
        for (int64_t r = 1; r <= rows; ++r) {
          progress.Row(r);
          const TPointRef p = PointOfRow(r);
          const std::vector<int32_t> elements = PointElements(p);
          if (elements.empty()) continue;
          // Corners list the top face first, edge midpoints the bottom one.
          const int32_t faces[2] = {p.Kind == 0 ? 2 : 1, p.Kind == 0 ? 1 : 2};
          for (const int32_t face : faces) {
            // The two lists run in parallel and are restarted for each face: the element at index
            // i owns the fourteen values from 14 * i on.
            faceElements.clear();
            values.clear();
            for (const int32_t e : elements) {
              // The component follows from the face: 114 for the bottom (1), 115 for the top (2).
              if (!DesignHintSource().HasCrackWidth(e, kCrackBottomComponent + face - 1)) continue;
              TCrackWidthPointRec record;
              std::string name;
              QueryCracks(p.Kind, p.Target, e, 0, CaseId, 1, record, name);
              float v[kCrackValueCount];
              TakeCrackFaceValues(record, face, v);
              faceElements.push_back(e);
              values.insert(values.end(), std::begin(v), std::end(v));
            }
            for (const TPointRow& row : PointCaseRows(faceElements, values, kCrackValueCount)) {
              TRepSzamRec rec{};
              rec.Point = p.Number;
              rec.Element = row.Element;
              rec.Position = row.Position;
              rec.Face = face;
              // Source is the index of the element whose values the row shows; Source 2 copies the
              // floats 28 to 41. It is separate from Element, which is -1 in a row standing for
              // all elements.
              std::memcpy(rec.Values, values.data() + size_t(row.Source) * kCrackValueCount, sizeof rec.Values);
              // List mode 1 shows the extremes without the rows they come from. The row is still
              // offered to the collector below, otherwise there would be no extremes to show.
              if (ListMode != 1) cache_->Append(&rec);
              minMax->AddMasked(p.Target, p.Number, &rec, all.data(), rec.Values, 0, 0, 0);
            }
          }
        }
        // The extremes go in before ShowCacheRows, which passes the cache's row count on to the
        // grid and would miss rows appended later.
        CloseResultFill<TRepSzamRec>(*this, *minMax, *cache_);
        ShowCacheRows();
      },
      [this] { ClearRows(); });
}

// Writes one row per point and searched slot. All elements of the point compete with both faces,
// and the candidate with the largest value of that slot supplies the whole row, so the other
// thirteen values are those that occur with the maximum and not maxima themselves.
void TRepedesGrid::FillEnvelopeRows(bool envelope) {
  RunResultFill(
      [this, envelope] {
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        std::unique_ptr<TSMinMaxObj> minMax = MakeResultMinMax(kCrackValueCount, int32_t(sizeof(TRepSzamRec)));
        std::vector<int32_t> asked;
        // The flags are checked against their length because the list may be shorter than the
        // slots. With no slot chosen the points get no rows, and at most the heading of the
        // extremes is left.
        for (const int32_t slot : kCrackSearched)
          if (size_t(slot - 1) < MinMaxFlags.size() && MinMaxFlags[size_t(slot - 1)]) asked.push_back(slot);
        const int64_t c = 2 * int64_t(asked.size());
        // Only an estimate for the page size. With both slots asked c is 4, so 10 rows give 9 * 10
        // * 2 + 13 = 193.
        cache_ = std::make_unique<TSwapRepSzam>((2 * c + 1) * rows * 2 + 3 * c + 1);
        names_.clear();
        // Only the maxima: the largest crack width is the one that matters.
        const uint8_t sideKind = envelope ? 2 : 5;
        TResultFillProgress progress(rows);
        int32_t n = 0;
        struct TCandidate {
          int32_t Element;
          int32_t Face;
          float Values[kCrackValueCount];
          std::string Name;
        };
        std::vector<TCandidate> candidates;
        std::vector<float> own;
        for (int64_t r = 1; r <= rows; ++r) {
          progress.Row(r);
          const TPointRef p = PointOfRow(r);
          const std::vector<int32_t> elements = PointElements(p);
          if (elements.empty()) continue;
          for (const int32_t slot : asked) {
            // Offers the row to the collector for its own slot alone. Its value in the other
            // searched slot is merely an accompanying one, and the point's row for that slot
            // reports the real maximum.
            std::array<bool, kCrackValueCount> mask{};
            mask[size_t(slot - 1)] = true;
            candidates.clear();
            for (const int32_t e : elements)
              for (const int32_t face : {2, 1}) {
                // The query names the component of the face, so the record and case name obtained
                // are those governing this face. Two elements with both faces thus give four
                // candidates: first element top and bottom, then second element top and bottom.
                const int32_t component = face == 2 ? kCrackTopComponent : kCrackBottomComponent;
                if (!DesignHintSource().HasCrackWidth(e, component)) continue;
                TCandidate cand{e, face, {}, std::string()};
                TCrackWidthPointRec record;
                QueryCracks(p.Kind, p.Target, e, sideKind, 2, component, record, cand.Name);
                TakeCrackFaceValues(record, face, cand.Values);
                candidates.push_back(std::move(cand));
              }
            // Leaves before a serial number is taken, so n and the length of the name list stay
            // equal.
            if (candidates.empty()) continue;
            own.clear();
            // Built in the order of the candidates, so that the winner's position can be used
            // directly as an index into them.
            for (const TCandidate& cand : candidates) own.push_back(cand.Values[slot - 1]);
            const TPointExtreme winner = PointExtreme(own, 1);
            // A negative position stands for no particular candidate and falls back to the first,
            // which exists because empty lists were skipped above.
            const size_t at = winner.Position < 0 ? 0 : size_t(winner.Position);
            TRepSzamRec rec{};
            rec.Serial = ++n;
            rec.Point = p.Number;
            rec.Element = candidates[at].Element;
            rec.Face = candidates[at].Face;
            rec.Position = int32_t(at);
            std::memcpy(rec.Values, candidates[at].Values, sizeof rec.Values);
            // Slots start at 1, which leaves the sign free to carry ambiguity: -3 means slot 3
            // with an ambiguous extreme.
            rec.Code = winner.Ambiguous ? -slot : slot;
            rec.Side = 1;
            rec.Rank = -1;
            if (ListMode != 1) cache_->Append(&rec);
            // Added even when the row itself is not cached, because an extreme row keeps its
            // Serial and looks its case name up here at index Serial - 1.
            names_.push_back(candidates[at].Name);
            minMax->AddMasked(p.Target, p.Number, &rec, mask.data(), rec.Values, 0, 0, 0);
          }
        }
        // The extremes' section: the maxima of the searched slots only.
        FirstMinMaxRow = int32_t(cache_->Count() + 1);
        // FirstMinMaxRow is set even if no section follows. After 12 rows it is 13, one past the
        // end, and GetRowKind then classes all of them as data.
        if (ListMode != 0) {
          // The zeroed Point is what makes this row a heading. It takes a serial number and an
          // empty name of its own, keeping the numbering and the name list aligned.
          TRepSzamRec heading{};
          heading.Serial = n + 1;
          names_.emplace_back();
          cache_->Append(&heading);
          for (const int32_t slot : asked) {
            const int32_t count = minMax->Count(slot, 1);
            for (int32_t rank = 1; rank <= count; ++rank) {
              TRepSzamRec rec{};
              TSMinMaxHead head{};
              if (!minMax->GetEntry(slot, 1, &rec, head, rank)) break;
              // The sign stays positive only if the overall maximum is unambiguous and the point's
              // own row was too; a row that came in with -3 remains -3. Side and Rank are then set
              // for the section, while Serial, point, element and face are kept from the original
              // row.
              rec.Code = head.Unambiguous != 0 && rec.Code >= 0 ? slot : -slot;
              rec.Side = 1;
              rec.Rank = rank;
              cache_->Append(&rec);
            }
          }
        }
        ShowCacheRows();
      },
      [this] { ClearRows(); });
}

// ---- Cells ---------------------------------------------------------------------------------

TRepSzamRec TRepedesGrid::RowRecord(int32_t row) const { return cache_ ? cache_->Record(row) : TRepSzamRec{}; }

// The range is tested first because a record outside the cache reads as zeros and would pass for a
// heading. Data and extreme rows have the same form and are told apart by their position relative
// to FirstMinMaxRow.
uint8_t TRepedesGrid::GetRowKind(int32_t row) {
  if (!cache_ || row < 1 || row > cache_->Count()) return rkEmpty;
  const TRepSzamRec r = cache_->Record(row);
  if (r.Point == -1) return rkSeparator;
  if (r.Point == 0) return rkMinMaxHeading;
  return row < FirstMinMaxRow ? uint8_t(rkData) : rkMinMax;
}

// The columns before the values are point, element and face for a case, with component, side and
// case added for envelopes, and component and side for critical combinations. SetupColumns, the
// masks and the layout maps depend on these numbers.
int32_t TRepedesGrid::FirstValueColumn() const {
  switch (ResultFamily(CaseMode)) {
    case rfCase: return 3;
    case rfEnvelope: return 6;
    default: return 5;
  }
}

int32_t TRepedesGrid::FaceColumn() const { return FirstValueColumn() - 1; }

// The upper bound matters in the critical set: column 19 gives 19 - 5 + 1 = 15, which is no slot,
// so the combination is not drawn as a value.
int32_t TRepedesGrid::ColumnSlot(int32_t col) const {
  const int32_t slot = col - FirstValueColumn() + 1;
  return slot >= 1 && slot <= kCrackValueCount ? slot : 0;
}

bool TRepedesGrid::IsFirstRowOfPoint(int32_t row, const TRepSzamRec& r) const {
  return row <= 1 || !cache_ || row > cache_->Count() || RowRecord(row - 1).Point != r.Point;
}

// Serves all three modes; the mode only decides which column holds what. The text is chosen by
// column first, and rows of the extremes' section then get their marks or asterisks.
void TRepedesGrid::CommonCellText(int32_t row, int32_t col, std::string& text) {
  text.clear();
  const uint8_t kind = GetRowKind(row);
  if (kind == rkEmpty || kind == rkSeparator || kind == rkMinMaxHeading) return;
  const TRepSzamRec r = RowRecord(row);
  const uint8_t family = ResultFamily(CaseMode);
  const bool caseSet = family == rfCase;
  const int32_t own = r.Code < 0 ? -r.Code : r.Code;
  const int32_t slot = ColumnSlot(col);
  const bool extremeRow = kind == rkMinMax;
  const int32_t elementColumn = caseSet ? 1 : family == rfEnvelope ? 4 : 3;
  if (slot > 0) {
    text = ResultValueText(CrackSlotUnit(slot), r.Values[slot - 1]);
  } else if (col == 0) {
    // The point number appears once per group. In the case set the second face starts again at
    // Position 0, so the previous row is compared as well and the number is not repeated there.
    // Extreme rows carry it each time, since neighbours need not belong together.
    const bool shown = caseSet ? (extremeRow || (r.Position <= 0 && IsFirstRowOfPoint(row, r)))
                               : (extremeRow || IsFirstRowOfPoint(row, r));
    if (shown && r.Point > 0) text = std::to_string(r.Point);
  } else if (col == elementColumn) {
    if (r.Element <= 0) {
      text = "*";
    } else if (const TKorvDataBase* db = DataBase()) {
      text = SupportSurfaceNumberText(*db, r.Element);
    }
  } else if (col == FaceColumn()) {
    text = CrackFaceSymbol(r.Face);
  } else if (!caseSet && col == 1) {
    // Ranks -1 and 1 name the component; further rows of the same extreme leave the cell blank.
    if (r.Rank < 2) text = GetComponentName(own, true);
  } else if (!caseSet && col == 2) {
    GetMinMaxLabel(r.Side, text);
  } else if (!caseSet && col == (family == rfEnvelope ? 3 : 19)) {
    // Case name and combination share the name list: column 3 in envelopes, 19 in the critical
    // set. The bounds check keeps a Serial of 0 from becoming a huge index.
    if (r.Serial >= 1 && size_t(r.Serial) <= names_.size()) text = names_[size_t(r.Serial - 1)];
  } else {
    return;
  }
  if (!extremeRow) return;
  // Rows of the extremes' section: the own value marked, the others "*"
  // when the extreme is ambiguous (in the envelope and critical sets also
  // the side, case, element and face).
  if (slot > 0 && slot == own) {
    // Returns before the asterisks, so the extreme value itself stays readable even when its place
    // is ambiguous.
    text += ResultCellMark(r.Rank == 1 ? kCrackMarkFirstExtreme : kCrackMarkFurtherExtreme);
    return;
  }
  if (r.Code < 0 && (caseSet ? col > 2 : col >= 2)) text = "*";
  // Can only apply in the case set, because the envelope fill gives its rows Side 1.
  if (r.Side == 0 && r.Rank == 1) text += ResultCellMark(kCrackMarkTopLine);
}

void TRepedesGrid::GetCaseCellText(int32_t row, int32_t col, std::string& text) { CommonCellText(row, col, text); }

void TRepedesGrid::GetEnvelopeCellText(int32_t row, int32_t col, std::string& text) {
  CommonCellText(row, col, text);
}

void TRepedesGrid::GetCriticalCellText(int32_t row, int32_t col, std::string& text) {
  CommonCellText(row, col, text);
}

void TRepedesGrid::GetRowTitle(int32_t row, std::string& text) {
  text.clear();
  const uint8_t kind = GetRowKind(row);
  if (kind == rkEmpty || kind == rkSeparator || kind == rkMinMaxHeading) return;
  const TRepSzamRec r = RowRecord(row);
  if (kind == rkMinMax) {
    const int32_t own = r.Code < 0 ? -r.Code : r.Code;
    text = "(" + ProgramText(r.Side == 0 ? kCrackMinimumOf : kCrackMaximumOf) + " " +
           Format(ProgramText(kCrackOf), GetComponentName(own, false)) + ")";
    return;
  }
  if (r.Point > 0) text = Format(ProgramText(kCrackRowLabel), r.Point);
  // A row that stands for all elements has Element -1 and gets no type in brackets.
  if (r.Element > 0) {
    std::string type;
    GetSurfaceTypeText(r.Element, type);
    if (!type.empty()) text = Format("%s (%s)", text, type);
  }
}

// Answers only for the last column of the critical set, the combination, which may be too long for
// its cell. The column is converted to its logical number first, as the comparison is with the
// unmoved order. A heading has no title, so it returns true with an empty text.
bool TRepedesGrid::GetStatusText(std::string& text, int32_t row, int32_t column) {
  text.clear();
  if (ResultFamily(CaseMode) != rfCritical || LogicalColumn(column) != ColumnCount() - 1 ||
      GetRowKind(row) == rkEmpty)
    return false;
  std::string label;
  GetRowTitle(row, label);
  const TRepSzamRec r = RowRecord(row);
  if (label.empty() || r.Serial <= 0) return true;
  text = label + ", " + ProgramText(kCrackCombinationHint) + "\n";
  if (size_t(r.Serial) <= names_.size()) text += names_[size_t(r.Serial - 1)];
  return true;
}

void TRepedesGrid::GoToRow(int32_t number) {
  const int64_t at = cache_ ? cache_->FindPoint(number) : 0;
  if (at < 1) return;
  // Converts the record number, counted from 1, to a grid row: with two fixed rows, record 5 is
  // row 6.
  TTmrDrawGrid::GoToRow(int32_t(at) + FixedRows() - 1);
}

void TRepedesGrid::GetSurfaceKinds() {
  TKVEFGrid::GetSurfaceKinds();
  // Done once per table, so that a later choice of the user is not overwritten at the next call.
  if (FirstUse) SetMinMaxFlagsText("..11..........");
  if (SurfaceKindMask == 1 || SurfaceKindMask == 2) SetComponentFlagsText("..11..........");
  FirstUse = false;
}

// ---- Columns and layout --------------------------------------------------------------------

std::vector<int32_t> TRepedesGrid::StoreMap() const {
  // Translates a column of the current mode to its layout slot, so that all modes share one stored
  // layout. The first value column is 3 for a case, 6 for envelopes and 5 for critical
  // combinations, and each maps to slot 6.
  std::vector<int32_t> map;
  switch (ResultFamily(CaseMode)) {
    case rfCase:
      map.push_back(0);
      for (int32_t s = 4; s <= 19; ++s) map.push_back(s);
      return map;
    case rfEnvelope:
      for (int32_t s = 0; s <= 19; ++s) map.push_back(s);
      return map;
    default:
      map = {0, 1, 2};
      for (int32_t s = 4; s <= 20; ++s) map.push_back(s);
      return map;
  }
}

// The inverse of StoreMap, with one entry for each of the 21 layout slots and -1 where the mode
// lacks the column. A change to either map needs the matching change in the other.
std::vector<int32_t> TRepedesGrid::RestoreMap() const {
  std::vector<int32_t> map;
  switch (ResultFamily(CaseMode)) {
    case rfCase:
      map = {0, -1, -1, -1};
      for (int32_t c = 1; c <= 16; ++c) map.push_back(c);
      map.push_back(-1);
      return map;
    case rfEnvelope:
      for (int32_t c = 0; c <= 19; ++c) map.push_back(c);
      map.push_back(-1);
      return map;
    default:
      map = {0, 1, 2, -1};
      for (int32_t c = 3; c <= 19; ++c) map.push_back(c);
      return map;
  }
}

void TRepedesGrid::RestoreColumnLayout() {
  RestoreColumnLayoutMapped(RestoreMap());
  // The concrete's tensile stress is a value of the Hungarian code alone.
  const TKorvDataBase* db = DataBase();
  if (!Columns.empty() && db && db->GetDesignCode() != 0) {
    std::vector<uint8_t> visible;
    for (int32_t c = 0; c < ColumnCount(); ++c) visible.push_back(Columns[size_t(c)].Visible ? 1 : 0);
    // Slot 7 lies in column 9, 12 or 11 for case, envelope and critical set. The other columns
    // keep the visibility just read.
    const int32_t hidden = FirstValueColumn() + kCrackConcreteStressSlot - 1;
    if (hidden < int32_t(visible.size())) visible[size_t(hidden)] = 0;
    ApplyColumnVisibility(visible);
  }
}

void TRepedesGrid::StoreColumnLayout() { StoreColumnLayoutMapped(StoreMap()); }

void TRepedesGrid::SetupColumns() {
  BeginResultColumns(*this, kCrackLayoutId, kLayoutSlots, kCrackRowLabel);
  const uint8_t family = ResultFamily(CaseMode);
  const int32_t first = FirstValueColumn();
  KeyColumns = FaceColumn();
  // Three leading columns and 14 values make 17; six and 14 make 20, as do five, 14 and the
  // combination.
  SetColumnCount(family == rfCase ? 17 : 20);
  SetColumn(0, true, false, okInteger, 5, 0, 1, DocumentText(kCrackPointCol), ProgramText(kCrackPointHint), -1);
  // The same choice is made in CommonCellText, and both must agree or the element would appear
  // under another heading.
  const int32_t elementColumn = family == rfCase ? 1 : family == rfEnvelope ? 4 : 3;
  if (family != rfCase) {
    SetColumn(1, true, false, okText, 6, 0, 1, DocumentText(kCrackComponentCol), ProgramText(kCrackComponentHint),
              -1);
    SetColumn(2, true, false, okText, 3, 0, 0, DocumentText(kCrackSideCol), ProgramText(kCrackSideHint), -1);
  }
  if (family == rfEnvelope)
    SetColumn(3, true, false, okText, 9, 0, 0, DocumentText(kCrackCaseCol), ProgramText(kCrackCaseHint), -1);
  SetColumn(elementColumn, true, false, okText, 8, 0, 0, DocumentText(kCrackElementCol),
            ProgramText(kCrackElementHint), -1);
  SetColumn(FaceColumn(), true, false, okText, 1, 0, 2, DocumentText(kCrackFaceCol), ProgramText(kCrackFaceHint),
            -1);
  for (int32_t slot = 1; slot <= kCrackValueCount; ++slot)
    SetColumn(first + slot - 1, true, false, okFloat, kCrackSlotWidth[slot - 1], 2, 1,
              ResultValueCaption(GetComponentName(slot, true), CrackSlotUnit(slot)),
              ProgramText(kCrackHint[slot - 1]), -1);
  if (family == rfCritical)
    SetColumn(19, true, false, okText, 20, 0, 0, DocumentText(kCrackCombinationCol),
              ProgramText(kCrackCombinationHint), -1);
  UpdateVisibleColumns(true);
  if (SurfaceKindMask == 1 || SurfaceKindMask == 2) SetColumnVisibilityText(CrackColumnMask(family, SurfaceKindMask));
  if (cache_) ShowCacheRows();
  // Comes last because it works on the finished columns, and its hiding of the concrete stress
  // must not be undone by the mask above.
  RestoreColumnLayout();
}
