// The surface point tables: results of surface elements at their corner
// nodes and edge midpoints (the surface starting set's points), for one
// case, the envelope or the critical combinations. A point where every
// element gives the same values has one row ("*" for the element); where
// they differ, one row per element in the order the elements meet the
// point. In the extreme modes a point gets, per component and side, the
// element that is extreme there. Then the rows holding each chosen
// component's minimum and maximum. The tables differ in their components,
// units and the store they ask.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "tables/model/KVEGrid.h"

class TMertekObj;
class TResultValueTexts;
class TSMinMaxObj;

// The most components a surface point table has.
inline constexpr int32_t kSurfacePointValues = 19;

#pragma pack(push, 1)
// One row of a surface point table's cache; values in slot order, the
// slots past the table's component count unused.
struct TFIgeRec {
  int32_t Serial;    // extreme fills: name list index + 1; 0 in the case fill
  int32_t Point;     // point number; -1 separator, 0 extremes' heading
  int32_t Element;   // surface element; -1 every element of the point ("*")
  int32_t Position;  // case: 0 for the point's first row, then 1, 2...; extremes: the winner in the chain
  float Values[kSurfacePointValues];
  int32_t Layer;  // 1 top, 2 middle, 3 bottom in the layered tables; 0 else
  int32_t Code;  // slot the row is extreme for; negative when ambiguous
  uint8_t Side;  // 0 minimum, 1 maximum
  int32_t Rank;  // 0 case rows, -1 envelope and critical rows, 1.. extreme rows
};
#pragma pack(pop)
static_assert(sizeof(TFIgeRec) == 105);

// What the cache keeps of a point row listed for a case or an extreme: the
// point's row in the row store and the candidate (element index times the
// layer count plus the layer) whose values it shows. The values and the
// name are the store's, asked again when the row is read: an envelope of
// 10^5 elements lists millions of rows, and a full record each would be
// more than a gigabyte written before the first one is painted.
struct TFIgeBody {
  int32_t PointRow = 0;
  int32_t Candidate = 0;
  int8_t Code = 0;   // extreme rows: the slot, negative when ambiguous
  uint8_t Side = 0;  // extreme rows: 0 minimum, 1 maximum
  uint8_t Kind = 0;  // TFIgeBodyKind
  uint8_t Star = 0;  // case rows: 1 when the row stands for every element ("*")
};
enum TFIgeBodyKind : uint8_t { fbkCase = 0, fbkExtreme = 1, fbkSeparator = 2 };

// The point whose rows were resolved last and the elements that meet it: a
// point's rows follow each other, so that a run of rows reads a point's
// elements once for all of them. PointRow 0: none yet. Requested: the case
// kinds (a bit each, those below 64) whose results the rows resolved so far
// asked of the result store, which the rows after them need not ask again.
struct TFIgePointMemo {
  int32_t PointRow = 0;
  int32_t Number = 0;
  uint8_t Kind = 0;
  int32_t Target = 0;
  std::vector<int32_t> Elements;
  uint64_t Requested = 0;
};

// What a listed row asked of its table's value query (see
// TSurfacePointGrid::QueryValues), kept with a record of a run whose values
// derived from the stored ones are still to be worked.
struct TSurfaceValueQuery {
  uint8_t PointKind = 0;
  uint8_t CaseKind = 0;
  int32_t Target = 0;
  int32_t Element = 0;
  int32_t Layer = 0;
  int32_t CaseNo = 0;
  int32_t Component = 0;
};

// The rows of a surface point table: first the listed point rows (kept as
// TFIgeBody, read back through the table), then the extreme section's full
// records (heading and extreme rows, which the collector gave).
class TSwapFIge {
 public:
  // Makes a listed row's full record (row: its number in the cache); memo
  // keeps the point last resolved and the results asked for, which the
  // caller forgets whenever the rows' points or the results may have
  // changed. Where left is given, the values derived from the stored ones
  // may be left out: true when they were, left then holding what the row
  // asked, for TDerive.
  using TResolve = std::function<bool(const TFIgeBody& body, int64_t row, TFIgeRec& record, TFIgePointMemo& memo,
                                      TSurfaceValueQuery* left)>;
  // Completes the values of a record that TResolve left (in slot order) with
  // those derived from the stored ones; on any thread, several at once.
  using TDerive = std::function<void(const TSurfaceValueQuery& query, float* values)>;
  // The point number of a row of the row store.
  using TPointNumber = std::function<int32_t(int32_t pointRow)>;
  TSwapFIge(int64_t expectedBodyRows, TResolve resolve, TDerive derive, TPointNumber pointNumber);

  int64_t Count() const { return int64_t(body_.size()) + tail_.Count(); }
  TFIgeRec Record(int64_t i) const;
  // The point of a row without reading its values: -1 separator, 0 the
  // extremes' heading.
  int32_t PointOf(int64_t i) const;
  // The first record of the point; 0 when none.
  int64_t FindPoint(int32_t number) const;

  void AppendBody(const TFIgeBody& body) { body_.push_back(body); }
  int64_t BodyCount() const { return int64_t(body_.size()); }
  // Where the extreme section's records go, after the listed rows.
  TSwapFile& Tail() { return tail_; }

  // The records of rows first .. first + count - 1 that the cache holds,
  // for readers on several threads: made apart from the single reads'
  // memo, once for every column that asks for the same rows, the resolving
  // under storeLock (which whoever reads single records holds too); a
  // point's elements are read, and the results of a case kind asked of the
  // result store, once for its rows within each stretch of rows resolved
  // under one hold of the lock. The values derived from the stored ones
  // are worked apart from the resolving, without the lock, by the first
  // reader that asks for the run derived: the exports' own thread resolves
  // the runs (derived false: it looks only at the rows' points) and their
  // workers, which format the values, work them.
  // Records that a vector grows by are left unset: each is written whole
  // when its row is resolved, not zeroed first.
  template <class T>
  struct TUnsetAllocator {
    using value_type = T;
    TUnsetAllocator() = default;
    template <class U>
    TUnsetAllocator(const TUnsetAllocator<U>&) {}
    T* allocate(size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, size_t n) { std::allocator<T>().deallocate(p, n); }
    template <class U>
    void construct(U* p) {
      ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
      ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    template <class U>
    bool operator==(const TUnsetAllocator<U>&) const {
      return true;
    }
  };
  struct TRun {
    int64_t first = 0, count = 0;
    // Until the run is derived, the values of the records named in left
    // lack those derived from the stored ones; every other field is whole.
    std::vector<TFIgeRec, TUnsetAllocator<TFIgeRec>> records;
    std::vector<std::pair<size_t, TSurfaceValueQuery>> left;
    std::once_flag derived;
  };
  // derived false: the records' points, kinds and positions only are to be
  // read (their values may still lack the derived ones).
  std::shared_ptr<const TRun> ReadRun(int64_t first, int64_t count, std::recursive_mutex& storeLock,
                                      bool derived = true) const;

 private:
  std::vector<TFIgeBody> body_;
  TSwapFile tail_;
  TResolve resolve_;
  TDerive derive_;
  TPointNumber pointNumber_;
  // The records read last: a page paints each row's cells one by one.
  struct TMemo {
    int64_t Row = 0;
    TFIgeRec Record{};
  };
  static constexpr size_t kMemoRows = 64;
  mutable std::array<TMemo, kMemoRows> memo_{};
  // The runs made last, newest first: as many as the exports' workers read
  // at once, and room for those whose columns are still being asked.
  static constexpr size_t kKeptRuns = 16;
  mutable std::mutex runsLock_;
  mutable std::deque<std::shared_ptr<TRun>> runs_;
};

class TSurfacePointGrid : public TKVEFGrid {
 public:
  // layers: 1, or 3 for the tables that list every element's top, middle
  // and bottom faces (a group of three rows per element).
  TSurfacePointGrid(TComponent* AOwner, TKorvDataBase* database, int32_t valueCount, uint16_t layoutId,
                    int32_t layers = 1);
  ~TSurfacePointGrid() override;

  void SetupColumns() override;
  void RefreshRows() override;
  void LoadRows() override;
  void FillCaseRows() override;
  void FillEnvelopeRows(bool envelope) override;
  void GetCaseCellText(int32_t row, int32_t col, std::string& text) override;
  void GetEnvelopeCellText(int32_t row, int32_t col, std::string& text) override;
  void GetCriticalCellText(int32_t row, int32_t col, std::string& text) override;
  uint8_t GetRowKind(int32_t row) override;
  void GetRowTitle(int32_t row, std::string& text) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;
  // Holds the store lock while the cell is read (see ReadColumnRun).
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  // The texts ReadCell gives in the point, value and case name columns,
  // from the rows' records resolved once per run, so that the exports'
  // workers may read runs side by side while this thread reads other
  // columns; false for the columns that read the text tables or the model
  // (element, layer, component, side) and for a run over the extremes'
  // heading in the point column unless PrepareColumnRuns read the
  // heading's text, which are read cell by cell.
  bool ReadColumnRun(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run) override;
  // Resolves the run's records on the exports' own thread, so that their
  // workers never ask the result store; over the extremes' heading, reads
  // its text in the point column too, which the workers then take.
  void PrepareColumnRuns(int32_t firstRow, int32_t count) override;
  // The heading's text read goes.
  void EndColumnRuns() override;
  // The other columns' texts on the exports' own thread, from the records
  // PrepareColumnRuns resolved, so that no row is resolved again for them;
  // and the point column's where ReadColumnRun refuses the run (over the
  // extremes' heading), so that its rows are not read cell by cell.
  bool ReadColumnRunHere(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run) override;
  // Over a case's rows, as its fill found them: in the point column the
  // first row of the point of the most digits and the extremes' heading,
  // in the element column the rows of the element numbers of the most
  // characters of each kind of element and a row of every element, in the
  // layer column a row of each layer, in a value column those of its least
  // and greatest value. (The extreme rows show the texts of the rows they
  // were found in, but for their marks. A value's text in fixed form grows
  // with its size; false for a value column in another form.)
  bool WidestTextRows(int32_t logicalColumn, std::vector<int32_t>& rows) override;
  // Goes to the first row of the point of that number.
  void GoToRow(int32_t number) override;
  void RestoreColumnLayout() override;
  void StoreColumnLayout() override;

  // Layout slots: point, component, side, case, element, the values,
  // critical combination.
  int32_t LayoutSlots() const { return valueCount_ + 6 + LayerColumns(); }
  // 1 when the table has a layer column.
  int32_t LayerColumns() const { return layers_ > 1 ? 1 : 0; }
  int32_t Layers() const { return layers_; }
  int32_t ValueCount() const { return valueCount_; }
  std::vector<int32_t> StoreMap() const;
  std::vector<int32_t> RestoreMap() const;
  // The first value column of the current mode.
  int32_t FirstValueColumn() const;

  const TSwapFIge* Cache() const { return cache_.get(); }
  // The case or combination name of a record's serial (from 1); empty
  // outside the list.
  const std::string& CaseName(int32_t serial) const;
  // The entries of the name list: one per serial.
  size_t CaseNameCount() const { return nameOfSerial_.size(); }

 protected:
  // The table's components: the result ids of value slots 1..n, which the
  // extremes are collected and read back by.
  void SetPointComponents(const std::vector<int32_t>& ids);
  // The name of a slot (1..n) in the component column and the extreme rows'
  // labels.
  virtual std::string ComponentName(int32_t slot) const = 0;
  virtual const TMertekObj* SlotUnit(int32_t slot) const = 0;
  virtual std::string ValueCaption(int32_t slot) const = 0;
  virtual std::string ValueHint(int32_t slot) const = 0;
  virtual int32_t ValueWidth(int32_t) const { return 8; }
  // After the columns of a set are made and the layout restored.
  virtual void ColumnsMade(uint8_t) {}
  // The values of one element at one point (kind 0 corner node, 1 edge
  // midpoint of the line target) into values[0..n): the store's answer, or
  // zeros and no name. The store is asked for the case kind's results
  // first unless ValuesRequested. The answering case's name is given only
  // where name is not null.
  // component: the id of the first layer; the layered tables ask for the
  // layer's own.
  virtual void QueryValues(uint8_t pointKind, int32_t target, int32_t element, int32_t layer, uint8_t caseKind,
                           int32_t caseNo, int32_t component, float* values, std::string* name) = 0;
  // On the thread in QueryValues: whether the row it reads is one of a
  // stretch of a run's rows under one hold of the store lock whose earlier
  // row asked the result store for the same case kind's results (nothing
  // changes them while the lock is held and the rows are resolved), so that
  // the values need only be read.
  bool ValuesRequested() const { return requestedOn_.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
  // On the thread in QueryValues: whether the row it reads is resolved for
  // a run of rows, so that the values it derives from the stored ones may
  // be left to DeriveValues, which the run's reader then calls on its own
  // thread (an export's worker) with the values QueryValues gave; a
  // QueryValues that leaves them says so by LeaveDerivedValues, and
  // DerivedValuesLeft tells it after.
  bool DerivedValuesDeferrable() const {
    return deferOn_.load(std::memory_order_relaxed) == std::this_thread::get_id();
  }
  void LeaveDerivedValues() {
    if (DerivedValuesDeferrable()) derivedLeft_ = true;
  }
  bool DerivedValuesLeft() const { return DerivedValuesDeferrable() && derivedLeft_; }
  // Completes values (in slot order, as QueryValues gave them for query
  // when it left the derived ones) with the values derived from the stored
  // ones, as QueryValues would have given them. Called on any thread, also
  // on several at once, while the thread that reads the store may go on
  // reading it: reads only what an export leaves as it is (the values
  // given, the model's design code).
  virtual void DeriveValues(const TSurfaceValueQuery& /*query*/, float* /*values*/) const {}
  // The name of a layer (1-3) in the layer column.
  virtual std::string LayerName(int32_t) const { return std::string(); }
  virtual std::string LayerCaption() const { return std::string(); }
  virtual std::string LayerHint() const { return std::string(); }

 private:
  TFIgeRec RowRecord(int32_t row) const;
  bool IsFirstRowOfPoint(int32_t row, const TFIgeRec& r) const;
  int32_t ColumnSlot(int32_t col) const;
  // What a data or extreme row's cell texts need: its kind, its record and
  // whether it is the first row of its point (firstOfPoint: known, or asked
  // of the cache on first use).
  struct TRowView {
    int32_t row = 0;
    uint8_t kind = 0;
    TFIgeRec record{};
    int8_t firstOfPoint = -1;
  };
  bool FirstOfPoint(TRowView& v) const;
  // Columns whose texts need neither the text tables nor the model.
  bool RunColumn(int32_t col) const;
  // A run of a column that ReadColumnRun refuses for a row that reads a
  // program text (the extremes' heading in the point column).
  bool RunNeedsThisThread(int32_t firstRow, int32_t count, int32_t logicalColumn);
  // The texts of a run of rows of a column from the run's records, as
  // ReadCell gives them; here on the exports' own thread, where the
  // extremes' heading may read its program text.
  bool ReadRunTexts(int32_t firstRow, int32_t count, int32_t logicalColumn, bool here, TCellRun& run);
  void CommonCellText(int32_t row, int32_t col, std::string& text);
  // values: the texts of the column's values where a run prepared them.
  void CellTextOf(TRowView& v, int32_t col, std::string& text, const TResultValueTexts* values = nullptr);
  void CellTextBody(TRowView& v, int32_t col, std::string& text, const TResultValueTexts* values);
  void ClearRows();
  void ShowCacheRows();
  std::unique_ptr<TSwapFIge> MakeCache(int64_t expectedBodyRows);
  // A listed row's record: its point, element and layer, the store's values
  // for the case or extreme the rows were filled for; the point and its
  // elements taken from memo when it holds the row's point. Where left is
  // given, the values QueryValues derives may be left (see TResolve).
  bool ResolveRow(const TFIgeBody& body, int64_t row, TFIgeRec& record, TFIgePointMemo& memo,
                  TSurfaceValueQuery* left);
  // The rows' end: the extreme section after them, unless list mode 0.
  void CloseFill(const TSMinMaxObj& minMax, const TFIgeRec& heading, bool headingNamed);
  // The rows of a case's fill that WidestTextRows names (0 none).
  struct TWidestRows {
    int32_t point = 0;  // the first row of the point of the most digits
    // By the element column's texts (the plates and walls, the shells, the
    // membranes): the row of the element number of the most characters.
    int32_t element[3] = {};
    int32_t star = 0;  // a row for every element of its point
    int32_t layer[3] = {};  // a row of each layer
    int32_t least[kSurfacePointValues] = {}, greatest[kSurfacePointValues] = {};
  };
  std::optional<TWidestRows> widest_;

  int32_t valueCount_;
  int32_t layers_;
  uint16_t layoutId_;
  std::unique_ptr<TSwapFIge> cache_;
  // Held while the row store, the chains, the cache's pages and the result
  // store are read: by the single reads, and by a reader of runs whose
  // records were not prepared. Recursive: a store's message box on this
  // thread may paint the table while a cell is read.
  std::recursive_mutex storeLock_;
  // The thread resolving a row whose case kind's results its stretch asked
  // for already (see ValuesRequested); set and cleared under the lock.
  std::atomic<std::thread::id> requestedOn_{};
  // The thread resolving a run's row whose derived values QueryValues may
  // leave (see DerivedValuesDeferrable), and whether it left them; set and
  // cleared by that thread, under the lock.
  std::atomic<std::thread::id> deferOn_{};
  bool derivedLeft_ = false;
  // The extremes' heading row (0 none) and its text in the point column, as
  // PrepareColumnRuns read them for the workers until the exports end their
  // reading; under the lock.
  std::mutex headingLock_;
  int32_t preparedHeadingRow_ = 0;
  std::string preparedHeading_;
  // What the listed rows were filled for: the case kind (extremes: that of
  // the minimum side) and the case.
  uint8_t filledCaseKind_ = 0;
  int32_t filledCaseNo_ = 0;
  // The name list, one entry per serial, as indexes into the distinct
  // names (an envelope has millions of entries but few names).
  void AddCaseName(const std::string& name);
  void ClearCaseNames();
  std::vector<int32_t> nameOfSerial_;
  std::vector<std::string> distinctNames_;
  std::unordered_map<std::string, int32_t> nameIndex_;
  // Neighbouring rows mostly name the same case.
  int32_t lastNameIndex_ = -1;
};
