// The surface force table read by runs of rows from a result file: the
// exporting thread reads the stored forces of a run's rows, and the values
// derived from them (resultant shear, principal forces and moments with
// their angles, design forces and moments) are worked where the run is
// formatted, on another thread, to the bit as the store's own query gives
// them; the exported files keep the bytes of the reading cell by cell on
// any number of workers.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/tests/SlabModels.h"
#include "model/core/ChangeSet.h"
#include "model/core/ModelRecords.h"
#include "model/core/ResultQueries.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/tests/SurfaceResultsFixture.h"
#include "tables/results/SurfaceForceTable.h"
#include "tables/results/tests/ResultTableFixture.h"

namespace {

// The table as the program opens it; counts the derivations, and those
// worked on the table's own thread apart. cellByCell refuses every run, so
// that the exports read each cell alone. Where nestedRow is set, the first
// row resolved for a run reads that row alone from inside its value query,
// as a store's message box that paints the table would, into nested.
class TDerivingForceGrid : public TFIgeGrid {
 public:
  using TFIgeGrid::TFIgeGrid;
  bool cellByCell = false;
  mutable std::atomic<int64_t> derivations{0};
  mutable std::atomic<int64_t> ownerDerivations{0};
  const std::thread::id owner = std::this_thread::get_id();
  int64_t nestedRow = 0;
  TFIgeRec nested{};
  bool ReadColumnRun(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run) override {
    return !cellByCell && TFIgeGrid::ReadColumnRun(firstRow, count, logicalColumn, run);
  }
  bool ReadColumnRunHere(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run) override {
    return !cellByCell && TFIgeGrid::ReadColumnRunHere(firstRow, count, logicalColumn, run);
  }

 protected:
  void QueryValues(uint8_t pointKind, int32_t target, int32_t element, int32_t layer, uint8_t caseKind,
                   int32_t caseNo, int32_t component, float* values, std::string* name) override {
    TFIgeGrid::QueryValues(pointKind, target, element, layer, caseKind, caseNo, component, values, name);
    if (nestedRow > 0 && DerivedValuesDeferrable()) nested = Cache()->Record(std::exchange(nestedRow, 0));
  }
  void DeriveValues(const TSurfaceValueQuery& query, float* values) const override {
    ++derivations;
    if (std::this_thread::get_id() == owner) ++ownerDerivations;
    TFIgeGrid::DeriveValues(query, values);
  }
};

// Stored forces nx ny nxy mx my mxy vx vy whose principal values and
// resultant shear are plain to work by hand.
struct TStoredForces {
  const char* what;
  float v[8];
};
constexpr TStoredForces kStored[] = {
    // n1 3, n2 -1 at 0°; m1 5, m2 2 at 90°; vR 5.
    {"no shear", {3, -1, 0, 2, 5, 0, 3, 4}},
    // Every direction principal: n1 = n2 = 2, m1 = m2 = -1.5.
    {"equal principal values", {2, 2, 0, -1.5f, -1.5f, 0, 0, 0}},
    // Centre -4, radius 5: n1 1, n2 -9; m: centre -4.5, radius 2.5.
    {"negative", {-7, -1, -4, -3, -6, 2, -3, -4}},
    // Pure shear: n1 2, n2 -2 at 45°, m1 2.5, m2 -2.5 at -45°.
    {"pure shear", {0, 0, 2, 0, 0, -2.5f, 0, -2}},
    // Centre 4, radius 5: n1 9, n2 -1; m the same turned by 90°.
    {"general", {7, 1, 4, 1, 7, 4, 1.5f, -2}},
};
constexpr int32_t kStoredCount = int32_t(sizeof kStored / sizeof kStored[0]);

std::string DerivedRunsFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << f.rdbuf();
  return bytes.str();
}

class SurfaceForceDerivedRunsTest : public ResultTableFixture<TDerivingForceGrid> {
 protected:
  // A slab of 40 x 40 elements, plates and membranes (plane stress) in turn, more rows
  // than one chunk of an export (8,192): a plate keeps its moments and
  // shear forces, a membrane its membrane forces, the others zero; point p
  // of element s the forces of kStored[(s + p) % 5], so that the elements
  // at a point mostly differ.
  void SetUp() override {
    ResultTableFixture<TDerivingForceGrid>::SetUp();
    const TSlabGrid slab = BuildSquareSlab(db, 40, 4.0, 0.2f, ekPlate, false);
    for (int64_t s = 2; s <= db.Surfaces().Count(); s += 2) {
      TSurfaceRec r = db.Surfaces().Surface(s);
      r.Kind = ekPlaneStress;
      db.Surfaces().PutSurface(s, r);
    }
    db.Surfaces().CountKinds();
    for (const int32_t l : slab.lines) db.Lines().PutFpAttrId(l, l);
    fixture::AddLoadCases(db, 1);
    db.ModelSettings.SmoothingMode = 0;
    surffix::WriteSurfaceForces(*db.ResultFile(), db, 1, [&](int32_t, int32_t s, int32_t p, int32_t k) {
      const bool membrane = db.Surfaces().Surface(s).Kind == ekPlaneStress;
      if (membrane != (k <= 3)) return 0.0f;
      return kStored[(s + p) % kStoredCount].v[k - 1];
    });
    db.CreateResultSets();
    db.PendingChanges -= kResultsStale;
  }

  // The store's own answer for a row: the point's element, or its first
  // for a row of every element.
  TSurfaceNodeRec StoreValues(const TDerivingForceGrid& g, const TFIgeRec& r) {
    const int32_t nodes = int32_t(db.Nodes().Count());
    const bool node = r.Point <= nodes;
    const int32_t target = node ? r.Point : r.Point - nodes;
    const std::vector<int32_t> chain =
        node ? g.NodeSurfaces->ChainValues(target) : g.LineSurfaces->ChainValues(target);
    TAzonositasRec query = EmptyHit();
    query.Kind = node ? qoNode : qoLine;
    query.Index = target;
    query.Hole = r.Element > 0 ? r.Element : chain.empty() ? 0 : chain.front();
    TSurfaceNodeRec own;
    std::memset(&own, 0, sizeof own);
    std::string name;
    db.GetSurfaceForces(query, 1, 0, 1, 1, own, false, name);
    return own;
  }
};

// Each of the stored forces' derived values, worked on another thread than
// the one that read the forces, to the bit as the store's query and the
// table's cell give them; and as the rules give them: vR the length of
// (vx, vy), the principal values the centre of Mohr's circle plus and minus
// its radius, the angle one that turns the forces into the first.
TEST_F(SurfaceForceDerivedRunsTest, DerivedValuesWorkedOnAnotherThreadAreTheStoresOwn) {
  auto g = Open(0, 0);
  ASSERT_NE(g->Cache(), nullptr);
  const int64_t rows = g->FirstMinMaxRow - 1;
  ASSERT_GT(rows, 8192);
  // Resolved on this thread without its derived values, which a reader of
  // the run's values then works on its own.
  std::recursive_mutex storeLock;
  const std::shared_ptr<const TSwapFIge::TRun> read = g->Cache()->ReadRun(1, rows, storeLock, false);
  EXPECT_EQ(g->derivations.load(), 0);
  std::shared_ptr<const TSwapFIge::TRun> run;
  std::thread reader([&] { run = g->Cache()->ReadRun(1, rows, storeLock); });
  reader.join();
  ASSERT_EQ(run, read);
  ASSERT_EQ(int64_t(run->records.size()), rows);
  EXPECT_EQ(g->derivations.load(), rows) << "every row's values come from the stored forces";
  EXPECT_EQ(g->ownerDerivations.load(), 0);
  bool seen[kStoredCount][2] = {};
  for (int64_t i = 1; i <= rows; ++i) {
    const TFIgeRec& r = run->records[size_t(i - 1)];
    SCOPED_TRACE(i);
    const TSurfaceNodeRec own = StoreValues(*g, r);
    ASSERT_EQ(std::memcmp(r.Values, &own, sizeof own), 0);
    const TFIgeRec cell = g->Cache()->Record(i);
    ASSERT_EQ(std::memcmp(r.Values, cell.Values, sizeof own), 0);
    float v[kSurfaceForceCount];
    std::memcpy(v, r.Values, sizeof v);
    const auto zero = [&v](int32_t from, int32_t to) {
      for (int32_t k = from; k < to; ++k)
        if (v[k] != 0) return false;
      return true;
    };
    for (int32_t s = 0; s < kStoredCount; ++s) {
      const float* stored = kStored[s].v;
      if (zero(3, 8) && std::memcmp(v, stored, 3 * sizeof(float)) == 0) seen[s][0] = true;
      if (zero(0, 3) && std::memcmp(v + 3, stored + 3, 5 * sizeof(float)) == 0) seen[s][1] = true;
    }
    EXPECT_NEAR(v[8], std::hypot(v[6], v[7]), 1e-4f);
    // Membrane forces at slots 10-12, moments at 13-15.
    for (int32_t part = 0; part < 2; ++part) {
      const float a = v[3 * part], b = v[3 * part + 1], c = v[3 * part + 2];
      const double centre = 0.5 * (double(a) + b), radius = std::hypot(0.5 * (double(a) - b), double(c));
      const float p1 = v[9 + 3 * part], p2 = v[10 + 3 * part], angle = v[11 + 3 * part];
      EXPECT_NEAR(p1, centre + radius, 1e-4) << part;
      EXPECT_NEAR(p2, centre - radius, 1e-4) << part;
      const double t = double(angle) * std::acos(-1.0) / 180.0;
      const double turned = a * std::cos(t) * std::cos(t) + b * std::sin(t) * std::sin(t) + 2 * c * std::sin(t) * std::cos(t);
      EXPECT_NEAR(turned, p1, 1e-4) << part;
    }
  }
  // Every stored case met, on a membrane and on a plate.
  for (int32_t s = 0; s < kStoredCount; ++s) {
    EXPECT_TRUE(seen[s][0]) << kStored[s].what << " on a membrane";
    EXPECT_TRUE(seen[s][1]) << kStored[s].what << " on a plate";
  }
}

// A row read alone on the resolving thread from inside a run's value query
// gets its whole values, and the run's row that was being read still
// leaves its own to the run's reader, which works them as the store does.
TEST_F(SurfaceForceDerivedRunsTest, ARowReadAloneInsideARunsQueryGetsItsWholeValues) {
  auto g = Open(0, 0);
  ASSERT_NE(g->Cache(), nullptr);
  constexpr int64_t kRunRows = 64, kNestedRow = 1000;
  ASSERT_GT(g->FirstMinMaxRow - 1, kNestedRow);
  g->nestedRow = kNestedRow;
  std::recursive_mutex storeLock;
  const std::shared_ptr<const TSwapFIge::TRun> run = g->Cache()->ReadRun(1, kRunRows, storeLock);
  ASSERT_EQ(g->nestedRow, 0) << "the run's rows asked no value query";
  ASSERT_EQ(g->nested.Point, g->Cache()->PointOf(kNestedRow));
  const TSurfaceNodeRec nestedOwn = StoreValues(*g, g->nested);
  EXPECT_EQ(std::memcmp(g->nested.Values, &nestedOwn, sizeof nestedOwn), 0);
  EXPECT_EQ(g->derivations.load(), kRunRows);
  ASSERT_EQ(int64_t(run->records.size()), kRunRows);
  for (int64_t i = 1; i <= kRunRows; ++i) {
    SCOPED_TRACE(i);
    const TFIgeRec& r = run->records[size_t(i - 1)];
    const TSurfaceNodeRec own = StoreValues(*g, r);
    EXPECT_EQ(std::memcmp(r.Values, &own, sizeof own), 0);
  }
}

// The text and dBase exports on one, three and eight workers, the derived
// values worked on the workers, hold the bytes of the exports read cell by
// cell, every value derived on the exporting thread. Each count exports a
// table of its own: a table keeps the runs it read last.
TEST_F(SurfaceForceDerivedRunsTest, ExportsOnAnyNumberOfWorkersKeepTheCellByCellBytes) {
  const auto open = [this] {
    return Open(0, 2, std::function<void(TDerivingForceGrid&)>([](TDerivingForceGrid& t) {
                  t.SetMinMaxFlagsText("1111111111111111111");
                }));
  };
  const std::string cells = folder.File("cells");
  {
    auto g = open();
    ASSERT_NE(g->Cache(), nullptr);
    ASSERT_GT(g->FirstMinMaxRow, 8192);
    g->cellByCell = true;
    g->ExportText(cells + ".txt");
    g->ExportDbf(cells + ".dbf");
  }
  for (const int32_t workers : {1, 3, 8}) {
    SCOPED_TRACE(workers);
    auto g = open();
    g->ExportWorkers = workers;
    const std::string runs = folder.File("runs" + std::to_string(workers));
    g->ExportText(runs + ".txt");
    g->ExportDbf(runs + ".dbf");
    EXPECT_GE(g->derivations.load(), g->FirstMinMaxRow - 1);
    // The workers work the derived values; this thread only those of the
    // row each export probes its columns with.
    EXPECT_LE(g->ownerDerivations.load(), 2);
    for (const char* extension : {".txt", ".dbf"}) {
      const std::string expected = DerivedRunsFileBytes(cells + extension);
      EXPECT_GT(expected.size(), size_t(8192) * 100) << extension;
      EXPECT_TRUE(DerivedRunsFileBytes(runs + extension) == expected) << extension;
    }
  }
}

}  // namespace
