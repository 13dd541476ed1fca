/*
 * Lists surface results at points, one row per element and layer for a single case, or one per
 * component and side for envelopes and critical sets, with an optional section of extremes after
 * them. A fill reads the whole store once but keeps small row bodies; the values are read again
 * through ResolveRow when a row is shown. The extreme rows are kept whole in the cache's tail.
 * Single cells go through ReadCell, and column runs through ReadRun, which worker threads may
 * share. The store lock guards result reads, the runs lock the kept runs, and the heading lock the
 * prepared heading text.
 */
#include "tables/results/SurfacePointGrid.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/SMinMaxObj.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TypeTexts.h"
#include "tables/model/SupportTables.h"
#include "tables/model/frTul2.h"
#include "tables/results/ResultTableFrame.h"
#include "tables/results/SurfacePointRows.h"

namespace {

// Document texts: the point column, the component, side, case and
// combination columns, the element column.
constexpr int32_t kPointTablePointCol = 504, kPointTableComponentCol = 640, kPointTableSideCol = 641;
constexpr int32_t kPointTableCaseCol = 642, kPointTableCombinationCol = 643, kPointTableElementCol = 48460;
// Program texts: row label of a point, hints of the point, component, side,
// case, combination and element columns, the extreme rows' labels.
constexpr int32_t kPointTableRowLabel = 2217, kPointTablePointHint = 48461, kPointTableElementHint = 48462;
constexpr int32_t kPointTableComponentHint = 3559, kPointTableSideHint = 3560;
constexpr int32_t kPointTableCaseHint = 3561, kPointTableCombinationHint = 3562;
constexpr int32_t kPointTableMinimumOf = 3556, kPointTableMaximumOf = 3557, kPointTableOf = 3558;
// Cell style marks.
constexpr int32_t kMarkBold = -14, kMarkFirstExtreme = -12, kMarkFurtherExtreme = -11, kMarkTopLine = -2;

std::string MarkText(int32_t code) { return ResultCellMark(code); }

// A record but for its values, which the reader of a run's other columns
// leaves alone: another thread may still be working the derived ones.
void CopyAllButValues(const TFIgeRec& from, TFIgeRec& to) {
  // The bytes before and after Values are copied separately, so Values in the target keeps
  // whatever it held. A caller must not read values from such a copy.
  constexpr size_t head = offsetof(TFIgeRec, Values), tail = head + sizeof from.Values;
  std::memcpy(&to, &from, head);
  std::memcpy(reinterpret_cast<char*>(&to) + tail, reinterpret_cast<const char*>(&from) + tail, sizeof from - tail);
}

}  // namespace

// ---- Cache ----------------------------------------------------------------------------------

TSwapFIge::TSwapFIge(int64_t expectedBodyRows, TResolve resolve, TDerive derive, TPointNumber pointNumber)
    : resolve_(std::move(resolve)), derive_(std::move(derive)), pointNumber_(std::move(pointNumber)) {
  body_.reserve(size_t(std::max<int64_t>(expectedBodyRows, 0)));
  tail_.CreatePaged(int32_t(sizeof(TFIgeRec)), 1024);
}

// Reads one row by its number from 1; a number out of range gives a zeroed record. Extreme rows
// are copied from the tail, while listed rows are resolved and remembered. The memo holds one row
// per place, row number modulo kMemoRows, so rows a multiple of kMemoRows apart displace each
// other.
TFIgeRec TSwapFIge::Record(int64_t i) const {
  TFIgeRec r{};
  if (i < 1 || i > Count()) return r;
  const int64_t listed = BodyCount();
  if (i > listed) {
    std::memcpy(&r, tail_.GetRecordPtr(i - listed), sizeof r);
    return r;
  }
  TMemo& memo = memo_[size_t(i) % kMemoRows];
  if (memo.Row != i) {
    // Forgotten first, so that a read that throws leaves no half record.
    memo.Row = 0;
    TFIgePointMemo point;
    // No place for a left query is passed, so the record comes back with its derived values
    // already worked out.
    if (resolve_) resolve_(body_[size_t(i - 1)], i, r, point, nullptr);
    memo.Record = r;
    memo.Row = i;
  }
  return memo.Record;
}

// Gives a block of resolved rows, shared by the readers who ask for the same first row and count.
// A kept run is found by exactly those two numbers; an overlapping run does not serve. A caller
// that needs points, elements or serials alone passes derived as false and must then leave Values
// unread.
std::shared_ptr<const TSwapFIge::TRun> TSwapFIge::ReadRun(int64_t first, int64_t count,
                                                          std::recursive_mutex& storeLock, bool derived) const {
  // The values left by the resolving, worked from the values read without
  // the store lock: the derivation reads nothing of the store, and the
  // run's other readers wait for it here.
  const auto derive = [this, derived](TRun& run) {
    if (!derived) return;
    // Runs once for each run, however many threads ask; the later ones block until it is done and
    // then find the values finished.
    std::call_once(run.derived, [this, &run] {
      float values[kSurfacePointValues];
      for (const auto& [at, query] : run.left) {
        TFIgeRec& r = run.records[at];
        std::memcpy(values, r.Values, sizeof values);
        if (derive_) derive_(query, values);
        std::memcpy(r.Values, values, sizeof values);
      }
    });
  };
  {
    std::shared_ptr<TRun> kept;
    {
      // The lock covers the search alone. The shared pointer keeps the run alive even if another
      // thread pushes it out of the list meanwhile, and deriving after the lock lets others go on
      // looking for runs.
      const std::lock_guard<std::mutex> lock(runsLock_);
      for (const std::shared_ptr<TRun>& run : runs_)
        if (run->first == first && run->count == count) {
          kept = run;
          break;
        }
    }
    if (kept) {
      derive(*kept);
      return kept;
    }
  }
  auto run = std::make_shared<TRun>();
  run->first = first;
  run->count = count;
  // A run that reaches past the cache is cut short: first 95 and count 10 with 100 rows gives 6
  // records. Readers must therefore go by the size of records, not by the count they asked for.
  const int64_t end = std::min(first + count - 1, Count());
  run->records.resize(size_t(std::max<int64_t>(0, end - first + 1)));
  const int64_t listed = BodyCount();
  // Resolved a few rows at a time, so that the thread reading single cells
  // is kept waiting no longer than those take.
  constexpr int64_t kRowsPerLock = 64;
  TFIgePointMemo point;
  TSurfaceValueQuery left;
  // The inner loop moves i on, and the lock is let go after each stretch. Rows 1 to 150 are read
  // as 1 to 64, 65 to 128 and 129 to 150.
  for (int64_t i = first; i <= end;) {
    const std::lock_guard<std::recursive_mutex> lock(storeLock);
    // Forgotten with the lock: while it was let go, the points may have
    // been listed anew and the results changed.
    point.PointRow = 0;
    point.Requested = 0;
    for (const int64_t stop = std::min(end, i + kRowsPerLock - 1); i <= stop; ++i) {
      TFIgeRec& r = run->records[size_t(i - first)];
      // Tail rows are whole already and need no deriving. For a listed row, a true answer means
      // that its derived values are missing, and the query to work them from is noted with the
      // row's place in the run.
      if (i > listed) std::memcpy(&r, tail_.GetRecordPtr(i - listed), sizeof r);
      else if (!resolve_) r = TFIgeRec{};
      else if (resolve_(body_[size_t(i - 1)], i, r, point, &left)) run->left.emplace_back(size_t(i - first), left);
    }
  }
  // Kept before it is derived, so that the readers of its points need not
  // wait for that.
  {
    const std::lock_guard<std::mutex> lock(runsLock_);
    // The newest run goes to the front and the oldest drops off the end. Readers that still hold a
    // dropped run can finish with it.
    runs_.push_front(run);
    if (runs_.size() > kKeptRuns) runs_.pop_back();
  }
  derive(*run);
  return run;
}

// Tells a row's point without reading any result: -1 for a separator, and 0 for a row out of range
// or the heading of the extremes. GetRowKind rests on these two values. For a tail row just the
// bytes of Point are copied out.
int32_t TSwapFIge::PointOf(int64_t i) const {
  if (i < 1 || i > Count()) return 0;
  const int64_t listed = BodyCount();
  if (i <= listed) {
    const TFIgeBody& b = body_[size_t(i - 1)];
    if (b.Kind == fbkSeparator) return -1;
    return pointNumber_ ? pointNumber_(b.PointRow) : 0;
  }
  int32_t point = 0;
  std::memcpy(&point, tail_.GetRecordPtr(i - listed) + offsetof(TFIgeRec, Point), sizeof point);
  return point;
}

// Finds the first row of a point by a walk from the top, listed rows before extremes. Numbers of 0
// and below are refused because they stand for headings and separators. When the fill listed no
// rows, the search goes straight to the tail.
int64_t TSwapFIge::FindPoint(int32_t number) const {
  if (number <= 0) return 0;
  const int64_t listed = BodyCount();
  // A point's rows follow each other: its number is asked once per point.
  int32_t pointRow = 0, point = 0;
  for (int64_t i = 1; i <= listed; ++i) {
    const TFIgeBody& b = body_[size_t(i - 1)];
    if (b.Kind == fbkSeparator) continue;
    if (b.PointRow != pointRow || point == 0) {
      pointRow = b.PointRow;
      point = pointNumber_ ? pointNumber_(pointRow) : 0;
    }
    if (point == number) return i;
  }
  const int64_t n = tail_.Count();
  for (int64_t i = 1; i <= n; ++i) {
    std::memcpy(&point, tail_.GetRecordPtr(i) + offsetof(TFIgeRec, Point), sizeof point);
    if (point == number) return listed + i;
  }
  return 0;
}

// ---- Table ----------------------------------------------------------------------------------

TSurfacePointGrid::TSurfacePointGrid(TComponent* AOwner, TKorvDataBase* database, int32_t valueCount,
                                     uint16_t layoutId, int32_t layers)
    : TKVEFGrid(AOwner, database),
      valueCount_(std::clamp(valueCount, 1, kSurfacePointValues)),
      layers_(layers > 1 ? 3 : 1),
      layoutId_(layoutId) {
  // By here the value count has been held between 1 and kSurfacePointValues, the size of the value
  // arrays used in the fills, and any layer count above 1 has become 3.
  SelectionKinds = 23;
  ResultQuery = EmptyHit();
}

void TSurfacePointGrid::SetPointComponents(const std::vector<int32_t>& ids) {
  SetComponents(ids);
  // Slots follow the order of the ids, so the code below can take the id of a slot from
  // ComponentIds at slot - 1.
  for (size_t i = 0; i < ComponentSlots.size(); ++i) ComponentSlots[i] = int32_t(i) + 1;
}

// Goes from serial to name index to name, and gives an empty name for a serial that was never
// added. The reference points into the list, so it must not be held across a new fill.
const std::string& TSurfacePointGrid::CaseName(int32_t serial) const {
  static const std::string none;
  if (serial < 1 || size_t(serial) > nameOfSerial_.size()) return none;
  const int32_t at = nameOfSerial_[size_t(serial - 1)];
  return at >= 0 && size_t(at) < distinctNames_.size() ? distinctNames_[size_t(at)] : none;
}

// Must be called once for each serial, in order, since the position in nameOfSerial_ is the
// serial. Names A, A, empty, B give the indexes 0, 0, 1, 2 and three stored names. The test
// against the last name spares a lookup where neighbouring rows share a case.
void TSurfacePointGrid::AddCaseName(const std::string& name) {
  if (lastNameIndex_ >= 0 && distinctNames_[size_t(lastNameIndex_)] == name) {
    nameOfSerial_.push_back(lastNameIndex_);
    return;
  }
  const auto [it, added] = nameIndex_.try_emplace(name, int32_t(distinctNames_.size()));
  if (added) distinctNames_.push_back(name);
  nameOfSerial_.push_back(it->second);
  lastNameIndex_ = it->second;
}

void TSurfacePointGrid::ClearCaseNames() {
  nameOfSerial_.clear();
  distinctNames_.clear();
  nameIndex_.clear();
  // Without this reset the next AddCaseName would look up an index in the emptied list.
  lastNameIndex_ = -1;
}

TSurfacePointGrid::~TSurfacePointGrid() {
  // The derived class is already destroyed at this point, so storing the layout must not depend on
  // its overrides. Nothing is stored for a table whose columns were never made.
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

void TSurfacePointGrid::ClearRows() {
  widest_.reset();
  cache_.reset();
  ClearCaseNames();
  FirstMinMaxRow = 0;
  SetDataRowCount(0);
}

void TSurfacePointGrid::ShowCacheRows() {
  // The grid counts rows in 32 bits, so a larger cache is shown up to the limit.
  const int32_t count = cache_ ? int32_t(std::min<int64_t>(cache_->Count(), INT32_MAX - 1)) : 0;
  SetDataRowCount(count);
  if (count > 0) LeaveEmptyMode();
}

// ---- Rows ------------------------------------------------------------------------------------

void TSurfacePointGrid::RefreshRows() {
  BuildSurfaceResultRows();
  SavedStartMode = StartMode;
}

void TSurfacePointGrid::LoadRows() {
  // The surface starting set chosen anew lists other points.
  if (RelistForChosenStartingSet(*this, frmTulSzFE)) RestoreColumnLayout();
  TKVEGrid::LoadRows();
}

std::unique_ptr<TSwapFIge> TSurfacePointGrid::MakeCache(int64_t expectedBodyRows) {
  // No room is reserved in list mode 1, in which the fills append no listed rows. The functions
  // given here hold a pointer to the grid, so the cache must not outlive it.
  return std::make_unique<TSwapFIge>(
      ListMode == 1 ? 0 : expectedBodyRows,
      [this](const TFIgeBody& body, int64_t row, TFIgeRec& record, TFIgePointMemo& memo, TSurfaceValueQuery* left) {
        return ResolveRow(body, row, record, memo, left);
      },
      [this](const TSurfaceValueQuery& query, float* values) { DeriveValues(query, values); },
      [this](int32_t pointRow) { return PointOfRow(pointRow).Number; });
}

// Rebuilds the record of a listed row from its body by asking the store the same question as the
// fill did. True means that the derived values are still missing and that left describes how to
// get them; this can happen only when left is given. A change to the arguments of QueryValues in
// either fill has to be made here too.
bool TSurfacePointGrid::ResolveRow(const TFIgeBody& body, int64_t row, TFIgeRec& record, TFIgePointMemo& memo,
                                   TSurfaceValueQuery* left) {
  record = TFIgeRec{};
  if (body.Kind == fbkSeparator) {
    record.Serial = int32_t(row);
    record.Point = -1;
    return false;
  }
  // Rows of one point follow each other, so its number and element list are looked up once and
  // reused from the memo for the rest.
  if (memo.PointRow == 0 || memo.PointRow != body.PointRow) {
    // Forgotten first, so that a read that throws leaves no stale point.
    memo.PointRow = 0;
    const TPointRef point = PointOfRow(body.PointRow);
    memo.Number = point.Number;
    memo.Kind = point.Kind;
    memo.Target = point.Target;
    PointElements(point, memo.Elements);
    memo.PointRow = body.PointRow;
  }
  const TPointRef p{memo.Kind, memo.Target, memo.Number};
  record.Point = p.Number;
  const std::vector<int32_t>& elements = memo.Elements;
  // A candidate counts the layers within the elements. With 3 layers, candidate 7 is the element
  // at position 7 / 3 = 2 and layer 7 % 3 + 1 = 2.
  const size_t at = size_t(body.Candidate) / size_t(layers_);
  // The points listed anew since the fill: nothing of the element to read.
  if (body.Candidate < 0 || at >= elements.size()) return false;
  const int32_t layer = body.Candidate % layers_ + 1;
  // A starred row shows no single element, yet its values are still read from the candidate's
  // element below.
  record.Element = body.Star != 0 ? -1 : elements[at];
  record.Position = int32_t(at);
  record.Layer = layers_ > 1 ? layer : 0;
  // The store answers into an aligned copy of the record's values, which lie
  // unaligned inside the packed record.
  float values[kSurfacePointValues];
  std::memcpy(values, record.Values, sizeof values);
  // The results of the row's case kind are asked of the store by the first
  // row of the memo's stretch that reads them.
  bool derivedLeft = false;
  const auto query = [&](uint8_t caseKind, int32_t caseNo, int32_t component) {
    // One bit per case kind. A kind of 64 or more has no bit and so never counts as requested.
    const uint64_t kind = caseKind < 64 ? uint64_t(1) << caseKind : 0;
    const bool requested = (memo.Requested & kind) != 0;
    // Takes the mark back on leaving, a throw included, so that it holds for this one QueryValues
    // call. The mark is a thread id, so a call running on another thread does not take it for its
    // own.
    struct TAsked {
      std::atomic<std::thread::id>& on;
      const bool set;
      ~TAsked() {
        if (set) on.store(std::thread::id(), std::memory_order_relaxed);
      }
    } asked{requestedOn_, requested};
    if (requested) requestedOn_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    // Deferrable for a run's row only; a single read on this thread while
    // a run's row is read (a store's message box painting the table) is
    // given its whole values, and the run's row its own state after it.
    const std::thread::id me = std::this_thread::get_id(), before = deferOn_.load(std::memory_order_relaxed);
    // Puts back both the thread mark and the flag as they were, so that a read nested inside
    // another on the same thread leaves the outer one undisturbed.
    struct TDeferring {
      std::atomic<std::thread::id>& on;
      bool& leftFlag;
      const std::thread::id before;
      const bool leftBefore, set;
      ~TDeferring() {
        if (!set) return;
        leftFlag = leftBefore;
        on.store(before, std::memory_order_relaxed);
      }
    } deferring{deferOn_, derivedLeft_, before, derivedLeft_, left != nullptr || before == me};
    if (deferring.set) {
      // Cleared before the call, so that a flag found set afterwards belongs to this row.
      derivedLeft_ = false;
      deferOn_.store(left ? me : std::thread::id(), std::memory_order_relaxed);
    }
    // The row keeps no case name: the fill kept the names of its rows.
    QueryValues(p.Kind, p.Target, elements[at], layer, caseKind, caseNo, component, values, nullptr);
    // Set after the call has returned, so a request that throws is made again by the next row.
    memo.Requested |= kind;
    std::memcpy(record.Values, values, sizeof values);
    // Read before the guards above run, since leaving the lambda restores the earlier flag.
    if (left && derivedLeft_) {
      *left = TSurfaceValueQuery{p.Kind, caseKind, p.Target, elements[at], layer, caseNo, component};
      derivedLeft = true;
    }
  };
  if (body.Kind == fbkCase) {
    // The case kind and number are those of the fill, not the table's present choice, so rows
    // already listed go on showing the case they were listed for.
    query(filledCaseKind_, filledCaseNo_, 1);
    return derivedLeft;
  }
  const int32_t slot = body.Code < 0 ? -body.Code : body.Code;
  // The envelope fill counts a serial for each body it appends, separators included, so a listed
  // row's number is its serial and need not be stored.
  record.Serial = int32_t(row);
  record.Code = body.Code;
  record.Side = body.Side;
  record.Rank = -1;
  if (slot < 1 || size_t(slot) > ComponentIds.size()) return false;
  // The side moves the case kind on by one: from base 4, the minimum asks kind 4 with number 1 and
  // the maximum kind 5 with number 2.
  query(uint8_t(filledCaseKind_ + body.Side), body.Side + 1, ComponentIds[size_t(slot - 1)]);
  return derivedLeft;
}

// Marks where the extremes begin and appends them under one heading. The mark is set before the
// heading is added, so it is the heading's own row. In list mode 0 nothing is appended and the
// mark stays one past the last row, which makes every row a listed one.
void TSurfacePointGrid::CloseFill(const TSMinMaxObj& minMax, const TFIgeRec& heading, bool headingNamed) {
  FirstMinMaxRow = int32_t(cache_->Count() + 1);
  if (ListMode == 0) return;
  // The heading uses up a serial in the envelope fill, so it needs an empty name to keep the names
  // in step.
  if (headingNamed) AddCaseName(std::string());
  cache_->Tail().Append(&heading);
  AppendMinMaxSection<TFIgeRec>(minMax, *this, cache_->Tail());
}

// Fills the table for a single case. The values of a point are read for all its elements, turned
// into rows by PointCaseRows and offered to the extremes, then dropped; just the bodies stay.
// Along the way it notes which rows hold the widest texts, for WidestTextRows.
void TSurfacePointGrid::FillCaseRows() {
  RunResultFill(
      [this] {
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        std::unique_ptr<TSMinMaxObj> minMax = MakeResultMinMax(valueCount_, int32_t(sizeof(TFIgeRec)));
        ClearCaseNames();
        // Cleared first and set again only after the last row, so that an unfinished fill leaves
        // no row numbers to measure by.
        widest_.reset();
        filledCaseKind_ = 0;
        filledCaseNo_ = CaseId;
        cache_ = MakeCache(rows * int64_t(layers_));
        std::array<bool, kSurfacePointValues> all{};
        all.fill(true);
        TResultFillProgress progress(rows);
        std::vector<float> values;
        std::vector<int32_t> elements;
        // The rows that hold the widest texts of the columns, where the rows
        // are listed.
        const bool tracked = ListMode != 1;
        TWidestRows widest;
        const TKorvDataBase* db = DataBase();
        const int64_t surfaces = db ? db->Surfaces().Count() : 0;
        const auto digits = [](int32_t v) {
          char number[16];
          return size_t(std::to_chars(number, number + sizeof number, v).ptr - number);
        };
        size_t pointDigits = 0;
        size_t elementDigits[3] = {};
        float least[kSurfacePointValues] = {}, greatest[kSurfacePointValues] = {};
        for (int64_t r = 1; r <= rows; ++r) {
          progress.Row(r);
          const TPointRef p = PointOfRow(r);
          PointElements(p, elements);
          if (elements.empty()) continue;
          // Each element's values: the layers one after another.
          const size_t n = size_t(valueCount_), group = n * size_t(layers_);
          // Value s of element i in layer l lies at i * group + (l - 1) * n + s. With 19 values
          // and 3 layers a group is 57 long, and the second layer of the second element starts at
          // 57 + 19 = 76. QueryValues must write no more than n values here, or it would run into
          // the next layer's.
          values.assign(elements.size() * group, 0.0f);
          for (size_t i = 0; i < elements.size(); ++i)
            for (int32_t layer = 1; layer <= layers_; ++layer)
              QueryValues(p.Kind, p.Target, elements[i], layer, 0, CaseId, 1,
                          values.data() + i * group + size_t(layer - 1) * n, nullptr);
          for (const TPointRow& row : PointCaseRows(elements, values, int32_t(group))) {
            TFIgeRec rec{};
            rec.Point = p.Number;
            rec.Element = row.Element;
            rec.Position = row.Position;
            for (int32_t layer = 1; layer <= layers_; ++layer) {
              rec.Layer = layers_ > 1 ? layer : 0;
              std::memcpy(rec.Values, values.data() + size_t(row.Source) * group + size_t(layer - 1) * n,
                          n * sizeof(float));
              if (ListMode != 1) {
                TFIgeBody body;
                body.PointRow = int32_t(r);
                // ResolveRow takes this number apart again, so the two formulas must change
                // together.
                body.Candidate = row.Source * layers_ + layer - 1;
                body.Kind = fbkCase;
                body.Star = row.Element == -1 ? 1 : 0;
                cache_->AppendBody(body);
              }
              if (tracked) {
                // The body has just been appended, so the count is the number of this very row.
                const int32_t at = int32_t(std::min<int64_t>(cache_->BodyCount(), INT32_MAX));
                if (layer == 1 && row.Position <= 0 && p.Number > 0)
                  if (const size_t d = digits(p.Number); d > pointDigits) pointDigits = d, widest.point = at;
                if (layers_ > 1 && widest.layer[layer - 1] == 0) widest.layer[layer - 1] = at;
                if (layer == 1 && row.Element <= 0 && widest.star == 0) widest.star = at;
                // The range test also keeps starred rows out, whose element is -1 and has no
                // surface to look up.
                if (layer == 1 && row.Element >= 1 && row.Element <= surfaces) {
                  // The kinds as the element column names them.
                  const TSurfaceRec& e = db->Surfaces().Surface(row.Element);
                  const int32_t group = e.Kind == 1 || e.Kind == 2 ? 0 : e.Kind == 3 ? 1 : e.Kind == 4 ? 2 : -1;
                  const int32_t number = e.ElementNumber;
                  if (group >= 0)
                    if (const size_t d = digits(number); d > elementDigits[group])
                      elementDigits[group] = d, widest.element[group] = at;
                }
                for (int32_t s = 0; s < valueCount_; ++s) {
                  const float v = rec.Values[s];
                  if (!std::isfinite(v)) continue;
                  // A row number of 0 means that no value has been seen yet, so the first finite
                  // one is taken whatever its size. Both ends are needed because a minus sign
                  // takes room too: -1000 is wider than 900.
                  if (widest.least[s] == 0 || v < least[s]) least[s] = v, widest.least[s] = at;
                  if (widest.greatest[s] == 0 || v > greatest[s]) greatest[s] = v, widest.greatest[s] = at;
                }
              }
              // Each value of a case row may become an extreme, so the mask is full.
              minMax->AddMasked(p.Target, p.Number, &rec, all.data(), rec.Values, 0, 0, 0);
            }
          }
        }
        CloseFill(*minMax, TFIgeRec{}, false);
        // Row numbers were clipped to 32 bits above, so they are handed on only when the whole
        // cache fits.
        if (tracked && cache_->Count() < INT32_MAX) widest_ = widest;
        ShowCacheRows();
      },
      [this] { ClearRows(); });
}

// Fills the table for an envelope or a critical set. For each point, chosen component and side,
// all candidates are queried and the extreme one becomes a row. Rows are numbered and named even
// in list mode 1, where no bodies are kept, because the extreme rows find their case name by
// serial.
void TSurfacePointGrid::FillEnvelopeRows(bool envelope) {
  RunResultFill(
      [this, envelope] {
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        std::unique_ptr<TSMinMaxObj> minMax = MakeResultMinMax(valueCount_, int32_t(sizeof(TFIgeRec)));
        std::vector<int32_t> asked;
        // Components are taken from the extremes' flags as slots from 1; with none chosen the fill
        // lists no rows.
        for (int32_t k = 0; k < valueCount_; ++k)
          if (size_t(k) < MinMaxFlags.size() && MinMaxFlags[size_t(k)]) asked.push_back(k + 1);
        const int64_t b = int64_t(asked.size());
        ClearCaseNames();
        widest_.reset();
        // The base case kind, to which the side is added: 1 and 2 for an envelope, 4 and 5 for a
        // critical set.
        const uint8_t sideKind = envelope ? 1 : 4;
        filledCaseKind_ = sideKind;
        filledCaseNo_ = 0;
        // Every point with elements: two rows per component and a separator.
        const int64_t listed = rows * (2 * b + 1);
        cache_ = MakeCache(listed);
        nameOfSerial_.reserve(size_t(listed + 1));
        std::vector<std::array<bool, kSurfacePointValues>> masks(asked.size());
        // Each mask opens a single slot, so a row competes for the extremes only in the component
        // it was found for.
        for (size_t k = 0; k < asked.size(); ++k) masks[k][size_t(asked[k] - 1)] = true;
        TResultFillProgress progress(rows);
        int32_t n = 0;
        const size_t layers = size_t(layers_);
        // Per candidate (every element's every layer, in chain order) its
        // record and case name for the component and side asked.
        std::vector<float> values, own;
        std::vector<std::string> names;
        std::vector<int32_t> elements;
        for (int64_t r = 1; r <= rows; ++r) {
          progress.Row(r);
          const TPointRef p = PointOfRow(r);
          PointElements(p, elements);
          if (elements.empty()) continue;
          const size_t candidates = elements.size() * layers;
          values.resize(candidates * kSurfacePointValues);
          own.resize(candidates);
          // The list of names never shrinks, so the strings keep their memory from point to point;
          // entries beyond the present candidates are stale and must not be read.
          if (names.size() < candidates) names.resize(candidates);
          for (size_t k = 0; k < asked.size(); ++k) {
            const int32_t slot = asked[k];
            for (uint8_t side = 0; side <= 1; ++side) {
              // Resizing keeps old numbers, so the buffer is cleared before each component and
              // side.
              std::fill(values.begin(), values.end(), 0.0f);
              for (size_t c = 0; c < candidates; ++c) {
                float* record = values.data() + c * kSurfacePointValues;
                names[c].clear();
                QueryValues(p.Kind, p.Target, elements[c / layers], int32_t(c % layers) + 1, uint8_t(sideKind + side),
                            side + 1, ComponentIds[size_t(slot - 1)], record, &names[c]);
                own[c] = record[slot - 1];
              }
              const TPointExtreme winner = PointExtreme(own, side);
              // When no winner is found the first candidate stands in, so the row is still written
              // and the serials stay in step with the rows.
              const size_t won = winner.Position < 0 ? 0 : size_t(winner.Position);
              const size_t at = won / layers;
              TFIgeRec rec{};
              rec.Serial = ++n;
              rec.Point = p.Number;
              rec.Element = elements[at];
              rec.Position = int32_t(at);
              std::memcpy(rec.Values, values.data() + won * kSurfacePointValues, sizeof rec.Values);
              rec.Layer = layers_ > 1 ? int32_t(won % layers) + 1 : 0;
              // A negative code marks a tie that the other columns cannot speak for: slot 5
              // becomes -5, and those columns show a star.
              rec.Code = winner.Ambiguous ? -slot : slot;
              rec.Side = side;
              rec.Rank = -1;
              if (ListMode != 1) {
                TFIgeBody body;
                body.PointRow = int32_t(r);
                body.Candidate = int32_t(won);
                // The body keeps the code in 8 bits, so slot numbers must stay within 127.
                body.Code = int8_t(rec.Code);
                body.Side = side;
                body.Kind = fbkExtreme;
                cache_->AppendBody(body);
              }
              AddCaseName(names[won]);
              minMax->AddMasked(p.Target, p.Number, &rec, masks[k].data(), rec.Values, 0, 0, 0);
            }
          }
          // A separator takes a serial and an empty name like any other row; leaving either out
          // would shift the case names of the rows after it.
          if (r < rows && !asked.empty()) {
            ++n;
            AddCaseName(std::string());
            if (ListMode != 1) {
              TFIgeBody separator;
              separator.PointRow = int32_t(r);
              separator.Kind = fbkSeparator;
              cache_->AppendBody(separator);
            }
          }
        }
        TFIgeRec heading{};
        heading.Serial = n + 1;
        CloseFill(*minMax, heading, true);
        ShowCacheRows();
      },
      [this] { ClearRows(); });
}

// ---- Cells ---------------------------------------------------------------------------------

TFIgeRec TSurfacePointGrid::RowRecord(int32_t row) const { return cache_ ? cache_->Record(row) : TFIgeRec{}; }

// Works from the point number alone, so no result is read. The two special numbers are tested
// first, because the heading itself stands at FirstMinMaxRow and would otherwise pass for an
// extreme row.
uint8_t TSurfacePointGrid::GetRowKind(int32_t row) {
  if (!cache_ || row < 1 || row > cache_->Count()) return rkEmpty;
  const int32_t point = cache_->PointOf(row);
  if (point == -1) return rkSeparator;
  if (point == 0) return rkMinMaxHeading;
  return row < FirstMinMaxRow ? uint8_t(rkData) : rkMinMax;
}

// Counts the columns before the values: point and element for a case; point, component, side, case
// and element for an envelope; the same without the case for a critical set, whose combination
// comes after the values. A layer column adds one.
int32_t TSurfacePointGrid::FirstValueColumn() const {
  switch (ResultFamily(CaseMode)) {
    case rfCase: return 2 + LayerColumns();
    case rfEnvelope: return 5 + LayerColumns();
    default: return 4 + LayerColumns();
  }
}

int32_t TSurfacePointGrid::ColumnSlot(int32_t col) const {
  const int32_t slot = col - FirstValueColumn() + 1;
  return slot >= 1 && slot <= valueCount_ ? slot : 0;
}

bool TSurfacePointGrid::IsFirstRowOfPoint(int32_t row, const TFIgeRec& r) const {
  return row <= 1 || !cache_ || row > cache_->Count() || cache_->PointOf(row - 1) != r.Point;
}

bool TSurfacePointGrid::FirstOfPoint(TRowView& v) const {
  // Below 0 means not yet known. ReadRunTexts sets it beforehand from its own records, which
  // spares the look into the cache.
  if (v.firstOfPoint < 0) v.firstOfPoint = IsFirstRowOfPoint(v.row, v.record) ? 1 : 0;
  return v.firstOfPoint != 0;
}

void TSurfacePointGrid::CommonCellText(int32_t row, int32_t col, std::string& text) {
  TRowView v;
  v.row = row;
  v.kind = GetRowKind(row);
  if (v.kind == rkEmpty) {
    text.clear();
    return;
  }
  v.record = RowRecord(row);
  CellTextOf(v, col, text);
}

void TSurfacePointGrid::CellTextOf(TRowView& v, int32_t col, std::string& text, const TResultValueTexts* values) {
  CellTextBody(v, col, text, values);
  // A layered table's single case: a line above each point, and above each
  // further element's group of layers but for the point column.
  if (layers_ <= 1 || ResultFamily(CaseMode) != rfCase || v.kind != rkData) return;
  if (FirstOfPoint(v) || (v.record.Layer == 1 && col != 0)) text += MarkText(kMarkTopLine);
}

void TSurfacePointGrid::CellTextBody(TRowView& v, int32_t col, std::string& text, const TResultValueTexts* values) {
  text.clear();
  const uint8_t kind = v.kind;
  if (kind == rkEmpty) return;
  const TFIgeRec& r = v.record;
  const uint8_t family = ResultFamily(CaseMode);
  const int32_t own = r.Code < 0 ? -r.Code : r.Code;
  const int32_t slot = ColumnSlot(col);
  const bool extremeRow = kind == rkMinMax;
  if (slot > 0) {
    const float value = r.Values[slot - 1];
    const auto valueText = [&] { return values ? values->Text(value) : ResultValueText(SlotUnit(slot), value); };
    if (extremeRow) {
      // The own column is tested before the star, so an ambiguous extreme still shows its value
      // there.
      if (slot == own) {
        text = valueText() + MarkText(r.Rank == 1 ? kMarkFirstExtreme : kMarkFurtherExtreme);
        return;
      }
      text = r.Code < 0 ? std::string("*") : valueText();
      if (r.Side == 0 && r.Rank == 1) text += MarkText(kMarkTopLine);
      return;
    }
    // In an ambiguous row the other values belong to just one of the tied candidates, so a star is
    // shown instead.
    if (family != rfCase && slot != own && r.Code < 0) {
      text = "*";
      return;
    }
    text = valueText();
    if (family != rfCase && slot == own) text += MarkText(kMarkBold);
    return;
  }
  const bool caseSet = family == rfCase;
  const int32_t elementColumn = caseSet ? 1 : family == rfEnvelope ? 4 : 3;
  // The first row of an element's group of layers names the element.
  const bool groupStart = r.Layer <= 1;
  if (col == 0) {
    // A single case names the point in its first row only; extreme rows repeat it, since each may
    // be of another point.
    const bool shown =
        caseSet ? (extremeRow || (r.Position <= 0 && groupStart)) : (extremeRow || FirstOfPoint(v));
    if (shown && r.Point > 0) text = std::to_string(r.Point);
  } else if (LayerColumns() == 1 && col == elementColumn + 1) {
    text = LayerName(r.Layer);
  } else if (col == elementColumn) {
    // The further layers of an element leave its number blank.
    if (caseSet && !extremeRow && !groupStart) {
      text.clear();
    } else if (r.Element <= 0) {
      text = "*";
    } else if (const TKorvDataBase* db = DataBase()) {
      text = SupportSurfaceNumberText(*db, r.Element);
    }
  } else if (!caseSet && col == 1) {
    // The name stands on the minimum row and not on the maximum row below it; in the extremes it
    // stands on the first rank. Listed rows have rank -1 and so pass the test.
    if (r.Side == 0 && r.Rank < 2) text = ComponentName(own);
  } else if (!caseSet && col == 2) {
    GetMinMaxLabel(r.Side, text);
  } else if (!caseSet && col == (family == rfEnvelope ? 3 : 4 + LayerColumns() + valueCount_)) {
    // An extreme row keeps the serial of the row it came from, so its case name is found the same
    // way.
    text = CaseName(r.Serial);
  } else {
    return;
  }
  if (extremeRow) {
    if (r.Code < 0 && slot > 0) text = "*";
    if (r.Side == 0 && r.Rank == 1) text += MarkText(kMarkTopLine);
  }
}

void TSurfacePointGrid::GetCaseCellText(int32_t row, int32_t col, std::string& text) { CommonCellText(row, col, text); }

void TSurfacePointGrid::GetEnvelopeCellText(int32_t row, int32_t col, std::string& text) { CommonCellText(row, col, text); }

void TSurfacePointGrid::GetCriticalCellText(int32_t row, int32_t col, std::string& text) { CommonCellText(row, col, text); }

void TSurfacePointGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  // The lock is recursive because a store call can show a message box that repaints the table,
  // which reads cells again on the same thread.
  const std::lock_guard<std::recursive_mutex> lock(storeLock_);
  TKVEFGrid::ReadCell(row, logicalColumn, text);
}

// Names the few rows that decide a column's width, so that not all need measuring. False means
// that no such answer is possible: no finished case fill, a frozen copy, another kind of case set,
// or a column whose widest text was not tracked.
bool TSurfacePointGrid::WidestTextRows(int32_t logicalColumn, std::vector<int32_t>& rows) {
  if (!widest_ || HasSnapshot() || !cache_ || ResultFamily(CaseMode) != rfCase || CaseMode > kCaseModeLastCritical ||
      logicalColumn < 0 || logicalColumn >= ColumnCount())
    return false;
  const TWidestRows& w = *widest_;
  const auto add = [&rows](int32_t row) {
    if (row > 0) rows.push_back(row);
  };
  const int32_t slot = ColumnSlot(logicalColumn);
  if (logicalColumn == 0) {
    add(w.point);
    // The extremes' heading, a program text.
    if (FirstMinMaxRow >= 1 && FirstMinMaxRow <= cache_->Count()) add(FirstMinMaxRow);
  } else if (logicalColumn == 1) {
    for (const int32_t row : w.element) add(row);
    add(w.star);
  } else if (LayerColumns() == 1 && logicalColumn == 2) {
    for (const int32_t row : w.layer) add(row);
  } else if (slot > 0) {
    // Only a value in fixed form has the longer text the larger it is: in
    // exponent form (or without a unit, in general form) the digits decide.
    const TMertekObj* unit = SlotUnit(slot);
    if (!unit || unit->ExponentForm) return false;
    add(w.least[slot - 1]);
    add(w.greatest[slot - 1]);
  } else {
    return false;
  }
  return true;
}

// Tells the columns that ReadColumnRun serves: point, values, and case or combination names. The
// others look their texts up in the document, the database or the labels, and are left to
// ReadColumnRunHere.
bool TSurfacePointGrid::RunColumn(int32_t col) const {
  if (col == 0 || ColumnSlot(col) > 0) return true;
  switch (ResultFamily(CaseMode)) {
    case rfEnvelope: return col == 3;
    case rfCritical: return col == 4 + LayerColumns() + valueCount_;
    default: return false;
  }
}

void TSurfacePointGrid::PrepareColumnRuns(int32_t firstRow, int32_t count) {
  // Reading the run here has it kept in the cache, where later calls for the same rows find it.
  // Row 101 with count 50 is asked as row 100 with count 51, and each caller has to shape the
  // request alike.
  if (HasSnapshot() || !cache_ || firstRow < 1 || count < 1) return;
  // The same rows as ReadColumnRun asks for.
  const int64_t from = firstRow > 1 ? firstRow - 1 : firstRow;
  const std::shared_ptr<const TSwapFIge::TRun> records =
      cache_->ReadRun(from, int64_t(firstRow) + count - from, storeLock_, false);
  // The extremes' heading reads a program text, which only this thread may.
  for (size_t at = size_t(firstRow - from); at < records->records.size(); ++at)
    if (records->records[at].Point == 0) {
      const int32_t row = int32_t(from + int64_t(at));
      std::string text;
      // Read before the heading lock is taken, so the store lock is never waited for while that
      // one is held.
      ReadCell(row, 0, text);
      const std::lock_guard<std::mutex> lock(headingLock_);
      preparedHeadingRow_ = row;
      preparedHeading_ = std::move(text);
      // CloseFill appends one heading at most, so the search can end here.
      break;
    }
}

void TSurfacePointGrid::EndColumnRuns() {
  const std::lock_guard<std::mutex> lock(headingLock_);
  preparedHeadingRow_ = 0;
  preparedHeading_.clear();
}

bool TSurfacePointGrid::ReadColumnRun(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run) {
  return RunColumn(logicalColumn) && ReadRunTexts(firstRow, count, logicalColumn, false, run);
}

bool TSurfacePointGrid::ReadColumnRunHere(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run) {
  // Refuses what ReadColumnRun can serve, except a point column whose rows include the extremes'
  // heading.
  if (RunColumn(logicalColumn) && !RunNeedsThisThread(firstRow, count, logicalColumn)) return false;
  return ReadRunTexts(firstRow, count, logicalColumn, true, run);
}

bool TSurfacePointGrid::RunNeedsThisThread(int32_t firstRow, int32_t count, int32_t logicalColumn) {
  if (logicalColumn != 0 || HasSnapshot() || !cache_ || firstRow < 1 || count < 1) return false;
  const int64_t from = firstRow > 1 ? firstRow - 1 : firstRow;
  const std::shared_ptr<const TSwapFIge::TRun> records =
      cache_->ReadRun(from, int64_t(firstRow) + count - from, storeLock_, false);
  for (size_t at = size_t(firstRow - from); at < records->records.size(); ++at)
    if (records->records[at].Point == 0) return true;
  return false;
}

// Adds exactly count texts to run, or returns false and leaves it unchanged. With here set, it may
// read the heading itself; without it, the heading must have been prepared.
bool TSurfacePointGrid::ReadRunTexts(int32_t firstRow, int32_t count, int32_t logicalColumn, bool here,
                                     TCellRun& run) {
  // A report's frozen copy answers ReadCell for itself.
  if (HasSnapshot() || !cache_ || firstRow < 1 || count < 1 || logicalColumn < 0 ||
      logicalColumn >= ColumnCount() || CaseMode > kCaseModeLastCritical)
    return false;
  // The row before tells whether the first one starts its point.
  const int64_t from = firstRow > 1 ? firstRow - 1 : firstRow;
  // Only a value column reads the records' values (the others' texts are
  // of the rows' points, elements, layers, kinds and cases).
  const int32_t slot = ColumnSlot(logicalColumn);
  const std::shared_ptr<const TSwapFIge::TRun> records =
      cache_->ReadRun(from, int64_t(firstRow) + count - from, storeLock_, slot > 0);
  // The number of asked rows that exist. With first row 101 the run starts at 100, so 30 records
  // mean 29 rows, and the rows after them get empty texts.
  const int64_t cached = int64_t(records->records.size()) - (firstRow - from);
  // A value column's unit is asked once for the run.
  std::optional<TResultValueTexts> values;
  if (slot > 0) values.emplace(SlotUnit(slot));
  // A single case's table row of one layer shows a value column's value
  // alone, with no mark: written straight into the run.
  const bool plainValues = slot > 0 && ResultFamily(CaseMode) == rfCase && layers_ <= 1;
  std::string text;
  TRowView v;
  // A refused run leaves run as it was.
  const size_t textsBefore = run.texts.size(), endsBefore = run.ends.size();
  // A plain value's text is written straight into the run's texts, which
  // then reach past their used bytes by room for many more at a time; the
  // other texts are added after the used bytes alone.
  size_t used = run.texts.size();
  // Cuts off the spare room left by plain values. It has to run before each Add, which would
  // otherwise append behind unused bytes.
  const auto settle = [&run, &used] {
    if (run.texts.size() != used) run.texts.resize(used);
  };
  for (int32_t i = 0; i < count; ++i) {
    v.row = firstRow + i;
    if (i >= cached) {
      settle();
      text.clear();
      run.Add(text);
      used = run.texts.size();
      continue;
    }
    const size_t at = size_t(firstRow - from) + size_t(i);
    // The row kinds as GetRowKind tells them.
    const int32_t point = records->records[at].Point;
    v.kind = point == -1  ? uint8_t(rkSeparator)
             : point == 0 ? uint8_t(rkMinMaxHeading)
             : v.row < FirstMinMaxRow ? uint8_t(rkData)
                                      : uint8_t(rkMinMax);
    if (plainValues && v.kind == rkData) {
      // The data rows from here on, all in one go.
      const int32_t last = int32_t(std::min<int64_t>({count, cached, int64_t(FirstMinMaxRow) - firstRow}));
      int32_t end = i + 1;
      for (size_t next = at + 1; end < last; ++end, ++next)
        if (records->records[next].Point == -1 || records->records[next].Point == 0) break;
      // Steps from record to record by the record size and reads the same slot in each. The loop
      // counter is then set to the last row written, since the loop adds one.
      values->AddRun(&records->records[at].Values[slot - 1], sizeof(TFIgeRec), size_t(end - i), run, used);
      i = end - 1;
      continue;
    }
    settle();
    if (slot > 0) v.record = records->records[at];
    else CopyAllButValues(records->records[at], v.record);
    if (v.kind == rkMinMaxHeading && logicalColumn == 0) {
      // The heading's text, a program text: here as a single cell is read,
      // on a worker as this thread read it before.
      bool prepared = false;
      if (!here) {
        const std::lock_guard<std::mutex> lock(headingLock_);
        // The prepared text counts only for the very row it was read for.
        prepared = preparedHeadingRow_ == v.row;
        if (prepared) text = preparedHeading_;
      }
      if (!here && !prepared) {
        // Both lists are cut back together, since each end in one belongs to a text in the other.
        run.texts.resize(textsBefore);
        run.ends.resize(endsBefore);
        return false;
      }
      if (here) ReadCell(v.row, logicalColumn, text);
    } else if (v.kind == rkSeparator || v.kind == rkMinMaxHeading) {
      text = SpecialRowCode(v.kind);
    } else {
      // The run starts one row early so that the first asked row can be compared with the one
      // before; place 0 is reached only by row 1.
      v.firstOfPoint = v.row <= 1 || at == 0 || records->records[at - 1].Point != point ? 1 : 0;
      CellTextOf(v, logicalColumn, text, values ? &*values : nullptr);
    }
    run.Add(text);
    used = run.texts.size();
  }
  settle();
  return true;
}

void TSurfacePointGrid::GetRowTitle(int32_t row, std::string& text) {
  text.clear();
  const uint8_t kind = GetRowKind(row);
  if (kind == rkEmpty || kind == rkSeparator || kind == rkMinMaxHeading) return;
  const TFIgeRec r = RowRecord(row);
  if (kind == rkMinMax) {
    const int32_t own = r.Code < 0 ? -r.Code : r.Code;
    text = "(" + ProgramText(r.Side == 0 ? kPointTableMinimumOf : kPointTableMaximumOf) + " " +
           Format(ProgramText(kPointTableOf), ComponentName(own)) + ")";
    return;
  }
  if (r.Point > 0) text = Format(ProgramText(kPointTableRowLabel), r.Point);
  // A starred row stands for no single element and so gets no type after the point.
  if (r.Element > 0) {
    std::string type;
    GetSurfaceTypeText(r.Element, type);
    if (!type.empty()) text = Format("%s (%s)", text, type);
  }
}

bool TSurfacePointGrid::GetStatusText(std::string& text, int32_t row, int32_t column) {
  text.clear();
  if (ResultFamily(CaseMode) != rfCritical || LogicalColumn(column) != ColumnCount() - 1 ||
      GetRowKind(row) == rkEmpty)
    return false;
  std::string label;
  GetRowTitle(row, label);
  const TFIgeRec r = RowRecord(row);
  // True with an empty text: the column is answered for, but this row has no combination to show.
  if (label.empty() || r.Serial <= 0) return true;
  text = label + ", " + ProgramText(kPointTableCombinationHint) + "\n";
  text += CaseName(r.Serial);
  return true;
}

void TSurfacePointGrid::GoToRow(int32_t number) {
  const int64_t at = cache_ ? cache_->FindPoint(number) : 0;
  if (at < 1) return;
  // Calls the base class by name, as a plain call would come back here. Cache rows start at 1
  // below the fixed rows: row 1 under 2 fixed rows is grid row 2, counted from 0.
  TTmrDrawGrid::GoToRow(int32_t(at) + FixedRows() - 1);
}

// ---- Columns and layout --------------------------------------------------------------------

std::vector<int32_t> TSurfacePointGrid::StoreMap() const {
  // Slots: point, component, side, case, element, [layer], values,
  // critical combination.
  const int32_t last = 4 + LayerColumns() + valueCount_;
  // Gives the stored slot of each column, so that the three kinds of table can share one layout.
  // With 19 values and no layers, last is 23: a single case maps its columns to 0 and 4 to 23, and
  // a critical set skips slot 3 and ends with slot 24.
  std::vector<int32_t> map;
  switch (ResultFamily(CaseMode)) {
    case rfCase:
      map.push_back(0);
      for (int32_t s = 4; s <= last; ++s) map.push_back(s);
      return map;
    case rfEnvelope:
      for (int32_t s = 0; s <= last; ++s) map.push_back(s);
      return map;
    default:
      map = {0, 1, 2};
      for (int32_t s = 4; s <= last + 1; ++s) map.push_back(s);
      return map;
  }
}

std::vector<int32_t> TSurfacePointGrid::RestoreMap() const {
  const int32_t last = 4 + LayerColumns() + valueCount_;
  // The inverse of StoreMap: the column of each stored slot, or -1 where this kind of table has
  // none. It must list last + 2 slots each time; for 19 values and no layers that is 25, and a
  // critical set finds slot 24 in column 23.
  std::vector<int32_t> map;
  switch (ResultFamily(CaseMode)) {
    case rfCase:
      map = {0, -1, -1, -1};
      for (int32_t c = 1; c <= last - 3; ++c) map.push_back(c);
      map.push_back(-1);
      return map;
    case rfEnvelope:
      for (int32_t c = 0; c <= last; ++c) map.push_back(c);
      map.push_back(-1);
      return map;
    default:
      map = {0, 1, 2, -1};
      for (int32_t c = 3; c <= last; ++c) map.push_back(c);
      return map;
  }
}

void TSurfacePointGrid::RestoreColumnLayout() {
  RestoreColumnLayoutMapped(RestoreMap());
  // Comes after the stored layout, so that columns unfit for the model are hidden even if the
  // layout showed them.
  if (!Columns.empty()) ColumnsMade(ResultFamily(CaseMode));
}

void TSurfacePointGrid::StoreColumnLayout() { StoreColumnLayoutMapped(StoreMap()); }

void TSurfacePointGrid::SetupColumns() {
  BeginResultColumns(*this, layoutId_, LayoutSlots(), kPointTableRowLabel);
  const uint8_t family = ResultFamily(CaseMode);
  const int32_t first = FirstValueColumn();
  KeyColumns = first;
  // A critical set has one key column fewer than an envelope but a combination column at the end,
  // so both add 5.
  SetColumnCount((family == rfCase ? 2 : 5) + LayerColumns() + valueCount_);
  SetColumn(0, true, false, okInteger, 5, 0, 1, DocumentText(kPointTablePointCol), ProgramText(kPointTablePointHint),
            -1);
  const int32_t elementColumn = family == rfCase ? 1 : family == rfEnvelope ? 4 : 3;
  if (family != rfCase) {
    SetColumn(1, true, false, okText, 3, 0, 1, DocumentText(kPointTableComponentCol),
              ProgramText(kPointTableComponentHint), -1);
    SetColumn(2, true, false, okText, 3, 0, 0, DocumentText(kPointTableSideCol), ProgramText(kPointTableSideHint),
              -1);
  }
  if (family == rfEnvelope)
    SetColumn(3, true, false, okText, 9, 0, 0, DocumentText(kPointTableCaseCol), ProgramText(kPointTableCaseHint),
              -1);
  SetColumn(elementColumn, true, false, okText, 8, 0, 0, DocumentText(kPointTableElementCol),
            ProgramText(kPointTableElementHint), -1);
  if (LayerColumns() == 1) SetColumn(elementColumn + 1, true, false, okText, 3, 0, 2, LayerCaption(), LayerHint(), -1);
  for (int32_t slot = 1; slot <= valueCount_; ++slot)
    SetColumn(first + slot - 1, true, false, okFloat, ValueWidth(slot), 2, 1, ValueCaption(slot), ValueHint(slot), -1);
  if (family == rfCritical)
    SetColumn(4 + LayerColumns() + valueCount_, true, false, okText, 20, 0, 0, DocumentText(kPointTableCombinationCol),
              ProgramText(kPointTableCombinationHint), -1);
  UpdateVisibleColumns(true);
  // Columns can be made anew over a cache that is already filled, and its rows are then shown
  // again. The layout is restored last, when all the columns it maps to exist.
  if (cache_) ShowCacheRows();
  RestoreColumnLayout();
}
