// The surface point tables read by runs of rows on the exports' workers and,
// for the columns that read the model or the text tables, on the exporting
// thread: each run a column gives holds the texts ReadCell gives its cells,
// the exported files keep the bytes of the reading cell by cell, and the store
// behind the rows is asked only on the exporting thread, never by two
// threads at once; a run's rows ask the store to make their results ready
// once for each stretch resolved under one hold of its lock, every other
// reading once for each value.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/tests/SlabModels.h"
#include "model/surfaces/DBFeluletObj.h"
#include "tables/results/SurfaceForceTable.h"
#include "tables/results/SurfaceStressTable.h"
#include "tables/results/tests/ResultTableFixture.h"

namespace {

// Values that differ between the elements at two points in three (so those
// points list a row per element), negatives, an undefined value now and
// then and case names per side; QueryValues notes whether two threads were
// in it at once and whether another thread than the table's asked, and
// counts the queries that were to ask for the results first and those
// whose results were asked for already (ValuesRequested).
// cellByCell refuses every run, so that the exports read
// cell by cell; the runs given otherwise are counted, those of the
// exporting thread's own columns apart, and so are the cells read alone.
// untold names no rows of the columns' widest texts; spikes gives the
// points of two targets values whose texts are wider than every other's
// and the captions, one negative, one positive.
template <class Base, int32_t Count>
class TRunsPointGrid : public Base {
 public:
  using Base::Base;
  bool cellByCell = false;
  bool untold = false;
  bool spikes = false;
  bool WidestTextRows(int32_t logicalColumn, std::vector<int32_t>& rows) override {
    return !untold && Base::WidestTextRows(logicalColumn, rows);
  }
  std::atomic<int64_t> runs{0};
  int64_t hereRuns = 0;
  std::atomic<int32_t> inside{0};
  std::atomic<bool> overlapped{false};
  std::atomic<bool> offThread{false};
  const std::thread::id owner = std::this_thread::get_id();
  bool ReadColumnRun(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run) override {
    if (cellByCell || !Base::ReadColumnRun(firstRow, count, logicalColumn, run)) return false;
    ++runs;
    return true;
  }
  bool ReadColumnRunHere(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run) override {
    if (cellByCell || !Base::ReadColumnRunHere(firstRow, count, logicalColumn, run)) return false;
    ++hereRuns;
    return true;
  }
  std::atomic<int64_t> cells{0};
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override {
    ++cells;
    Base::ReadCell(row, logicalColumn, text);
  }
  std::atomic<int64_t> asking{0}, readOnly{0};

 protected:
  void QueryValues(uint8_t pointKind, int32_t target, int32_t element, int32_t layer, uint8_t caseKind,
                   int32_t caseNo, int32_t component, float* values, std::string* name) override {
    ++(this->ValuesRequested() ? readOnly : asking);
    if (inside.fetch_add(1) != 0) overlapped = true;
    if (std::this_thread::get_id() != owner) offThread = true;
    const float differs = target % 3 != 0 ? 0.25f * float(element % 5) : 0.0f;
    for (int32_t k = 0; k < Count; ++k)
      values[k] = float(target % 113) * 0.37f - 20.0f + float(k) + differs + 0.5f * float(layer) -
                  float(caseNo * (component % 5)) + (pointKind == 1 ? 0.125f : 0.0f);
    if (target % 97 == 0) values[2] = std::nanf("");
    if (spikes && (target == 1234 || target == 1333))
      for (int32_t k = 0; k < Count; ++k) values[k] = (target == 1234 ? -98765.25f : 87654.5f) * float(k % 3 + 1);
    if (name)
      *name = caseKind == 0 ? std::string() : "case " + std::to_string(target % 7) + "/" + std::to_string(caseNo);
    inside.fetch_sub(1);
  }
};

using TRunsForceGrid = TRunsPointGrid<TFIgeGrid, kSurfaceForceCount>;
using TRunsStressGrid = TRunsPointGrid<TFFeszGrid, kSurfaceStressCount>;

std::string SurfaceRunsFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << f.rdbuf();
  return bytes.str();
}

class SurfacePointRunsTest : public ResultTableFixture<TRunsForceGrid> {
 protected:
  // A slab of 40 x 40 plates: 4,961 points, more rows than one chunk of
  // an export (8,192) in every mode.
  void SetUp() override {
    ResultTableFixture<TRunsForceGrid>::SetUp();
    const TSlabGrid slab = BuildSquareSlab(db, 40, 4.0, 0.2f, ekPlate, false);
    db.Surfaces().CountKinds();
    for (const int32_t l : slab.lines) db.Lines().PutFpAttrId(l, l);
  }

  template <class Grid>
  void ExpectRunsAsCells(uint8_t envelopeKind, const std::string& flags) {
    auto g = Open<Grid>(envelopeKind, 2, [&](Grid& t) { t.SetMinMaxFlagsText(flags); });
    g->RefreshRows();
    ASSERT_NE(g->Cache(), nullptr);
    const int32_t last = g->RowCount() - 1;
    ASSERT_GT(last, 8192);
    int32_t byRuns = 0, here = 0;
    for (int32_t c = 0; c < int32_t(g->Columns.size()); ++c) {
      // The whole table, and a run from inside a point's rows into the
      // extremes; each over a row past the table. A column is read by the
      // workers' runs or by the exporting thread's, never by both.
      for (const int32_t first : {1, last - 300}) {
        TCellRun run, other;
        const int32_t count = last - first + 2;
        const bool onWorkers = g->ReadColumnRun(first, count, c, run);
        const bool onThisThread = g->ReadColumnRunHere(first, count, c, onWorkers ? other : run);
        EXPECT_FALSE(onWorkers && onThisThread) << c;
        if (!onWorkers && !onThisThread) continue;
        byRuns += first == 1 && onWorkers;
        here += first == 1 && onThisThread;
        ASSERT_EQ(run.Count(), size_t(count));
        for (int32_t r = first; r < first + count; ++r)
          ASSERT_EQ(run.Text(size_t(r - first)), Cell(*g, r, c)) << r << " " << c;
      }
    }
    // The values at least, and the point column (refused over the extremes'
    // heading); the element column at least on this thread.
    EXPECT_GE(byRuns, 6);
    EXPECT_GE(here, 1);
    // Once this thread prepared the run into the extremes, the workers read
    // the point column over their heading too, its text as the cell gives
    // it; no longer once the exports end their reading.
    {
      const int32_t first = last - 300, count = 302;
      bool heading = false;
      for (int32_t r = first; r <= last; ++r) heading = heading || g->GetRowKind(r) == rkMinMaxHeading;
      TCellRun run, refused;
      g->PrepareColumnRuns(first, count);
      ASSERT_TRUE(g->ReadColumnRun(first, count, 0, run));
      ASSERT_EQ(run.Count(), size_t(count));
      for (int32_t r = first; r < first + count; ++r) ASSERT_EQ(run.Text(size_t(r - first)), Cell(*g, r, 0)) << r;
      g->EndColumnRuns();
      EXPECT_EQ(g->ReadColumnRun(first, count, 0, refused), !heading);
    }
    const std::string runsName = folder.File("runs"), cellsName = folder.File("cells");
    g->runs = 0;
    g->hereRuns = 0;
    g->cells = 0;
    g->ExportText(runsName + ".txt");
    g->ExportDbf(runsName + ".dbf");
    EXPECT_GT(g->runs.load(), 12);
    EXPECT_GE(g->hereRuns, 4) << "two chunks or more of each export";
    // Each export reads alone only the 16 rows it samples for the size of
    // its texts, the extremes' heading, whose text this thread reads for
    // the workers, and the rows of the columns' widest texts where the
    // table names them (a case).
    int64_t named = 0;
    for (int32_t c = 0; c < int32_t(g->Columns.size()); ++c) {
      std::vector<int32_t> rows;
      if (g->WidestTextRows(c, rows)) named += int64_t(rows.size());
    }
    EXPECT_LE(g->cells.load(), 2 * (16 * int64_t(g->Columns.size()) + named + 1));
    g->cellByCell = true;
    g->ExportText(cellsName + ".txt");
    g->ExportDbf(cellsName + ".dbf");
    for (const char* extension : {".txt", ".dbf"}) {
      const std::string runs = SurfaceRunsFileBytes(runsName + extension);
      const std::string cells = SurfaceRunsFileBytes(cellsName + extension);
      EXPECT_GT(cells.size(), size_t(last) * 40) << extension;
      EXPECT_TRUE(runs == cells) << extension;
    }
    EXPECT_FALSE(g->overlapped.load());
    EXPECT_FALSE(g->offThread.load()) << "the workers only format";
    // A report's frozen copy of the table is read cell by cell, from the copy.
    g->cellByCell = false;
    ASSERT_TRUE(g->LoadFromStringList(*g->SaveToStringList()));
    TCellRun run;
    EXPECT_FALSE(g->ReadColumnRun(1, 1, g->FirstValueColumn(), run));
    for (int32_t c = 0; c < int32_t(g->Columns.size()); ++c) EXPECT_FALSE(g->ReadColumnRunHere(1, 1, c, run)) << c;
  }
};

// The internal forces: a case with its extremes, the envelope and the
// critical combinations (a component's extremes, ties among the elements,
// separators between the points, the case names).
TEST_F(SurfacePointRunsTest, ForceTableRunsKeepTheCellByCellTextsAndFiles) {
  for (const uint8_t envelopeKind : {0, 3, 6}) {
    SCOPED_TRACE(int(envelopeKind));
    ExpectRunsAsCells<TRunsForceGrid>(envelopeKind, "0010000000000000000");
  }
}

// A case's table names the rows of its columns' widest texts, so that its
// exports are written in one pass as the rows are read, keeping no texts:
// with room kept for none, the export laid out after the reading reads
// every row past its first chunk again cell by cell, the one pass only the
// rows it samples and those named. Both files keep the bytes of the
// reading cell by cell, on one worker and on several, for the internal
// forces and for the stresses' groups of three layers.
TEST_F(SurfacePointRunsTest, CaseExportsNameTheWidestRowsAndReadEachRowOnce) {
  struct TOnePassCase {
    bool stress, dbase;
    int32_t workers;
  };
  const auto expectOnePass = [this](auto grid, const TOnePassCase& t) {
    using Grid = typename decltype(grid)::element_type;
    auto g = Open<Grid>(0, 2, [&](Grid& table) {
      table.spikes = true;
      table.SetMinMaxFlagsText(t.stress ? "010000000" : "0010000000000000000");
    });
    g->RefreshRows();
    ASSERT_NE(g->Cache(), nullptr);
    const int64_t rows = g->RowCount() - 1, columns = int64_t(g->Columns.size());
    ASSERT_GT(rows, 8192);
    int64_t named = 0;
    for (int32_t c = 0; c < int32_t(columns); ++c) {
      std::vector<int32_t> widest;
      ASSERT_TRUE(g->WidestTextRows(c, widest)) << c;
      named += int64_t(widest.size());
    }
    g->ExportWorkers = t.workers;
    g->ExportKeepLimit = 1;
    const char* extension = t.dbase ? ".dbf" : ".txt";
    const auto exportTo = [&](const std::string& name) {
      g->cells = 0;
      if (t.dbase) g->ExportDbf(folder.File(name + extension));
      else g->ExportText(folder.File(name + extension));
      return g->cells.load();
    };
    const int64_t told = exportTo("told");
    g->untold = true;
    const int64_t untold = exportTo("untold");
    g->cellByCell = true;
    exportTo("cells");
    EXPECT_LE(told, 16 * columns + named + 2);
    EXPECT_GT(untold, (rows - 8192) * columns);
    const std::string cells = SurfaceRunsFileBytes(folder.File(std::string("cells") + extension));
    EXPECT_GT(cells.size(), size_t(rows) * 40);
    EXPECT_TRUE(SurfaceRunsFileBytes(folder.File(std::string("told") + extension)) == cells);
    EXPECT_TRUE(SurfaceRunsFileBytes(folder.File(std::string("untold") + extension)) == cells);
    EXPECT_FALSE(g->offThread.load()) << "the workers only format";
  };
  for (const TOnePassCase& t : {TOnePassCase{false, false, 1}, TOnePassCase{false, true, 3},
                                TOnePassCase{true, false, 3}, TOnePassCase{true, true, 1}}) {
    SCOPED_TRACE(std::string(t.stress ? "stresses " : "forces ") + (t.dbase ? "dBASE " : "text ") +
                 std::to_string(t.workers));
    if (t.stress) expectOnePass(std::unique_ptr<TRunsStressGrid>(), t);
    else expectOnePass(std::unique_ptr<TRunsForceGrid>(), t);
  }
}

// The store is asked to make a case's results ready by the first row of
// every stretch of a run resolved under one hold of the store lock (64
// rows), whichever thread reads the run; the rows after it in the stretch
// only read. The fill and the cells read alone ask for every value, and so
// does a run's first row again after the lock was let go, since the results
// may have changed meanwhile.
TEST_F(SurfacePointRunsTest, RunsAskForTheResultsOncePerStretchOfRowsUnderTheLock) {
  auto g = Open<TRunsForceGrid>(0, 2, [](TRunsForceGrid& t) { t.SetMinMaxFlagsText("0010000000000000000"); });
  g->RefreshRows();
  ASSERT_NE(g->Cache(), nullptr);
  ASSERT_GT(g->FirstMinMaxRow, 2000) << "case rows, every one a point's";
  EXPECT_GT(g->asking.load(), 4000) << "the fill, each element at each point";
  EXPECT_EQ(g->readOnly.load(), 0);
  constexpr int64_t kStretch = 64;
  // A run from row 2 resolves row 1 too (whether row 2 starts its point).
  struct TRunCase {
    int32_t firstRow, count;
    bool onWorker;
  };
  for (const TRunCase& c : {TRunCase{2, 640, false}, TRunCase{700, 1, false}, TRunCase{1000, 200, true}}) {
    SCOPED_TRACE(c.firstRow);
    g->asking = 0;
    g->readOnly = 0;
    TCellRun run;
    if (c.onWorker) {
      bool read = false;
      std::thread worker([&] { read = g->ReadColumnRun(c.firstRow, c.count, g->FirstValueColumn(), run); });
      worker.join();
      EXPECT_TRUE(read);
    } else {
      g->PrepareColumnRuns(c.firstRow, c.count);
    }
    const int64_t resolved = c.count + 1, stretches = (resolved + kStretch - 1) / kStretch;
    EXPECT_EQ(g->asking.load(), stretches);
    EXPECT_EQ(g->readOnly.load(), resolved - stretches);
  }
  g->asking = 0;
  g->readOnly = 0;
  for (int32_t r = 1500; r < 1520; ++r) Cell(*g, r, g->FirstValueColumn());
  EXPECT_GE(g->asking.load(), 20);
  EXPECT_EQ(g->readOnly.load(), 0);
  g->RefreshRows();
  EXPECT_EQ(g->readOnly.load(), 0);
}

// The stresses: three layer rows per element, a line above each point and
// each further element in the single case.
TEST_F(SurfacePointRunsTest, LayeredStressTableRunsKeepTheCellByCellTextsAndFiles) {
  for (const uint8_t envelopeKind : {0, 3}) {
    SCOPED_TRACE(int(envelopeKind));
    ExpectRunsAsCells<TRunsStressGrid>(envelopeKind, "010000000");
  }
}

}  // namespace
