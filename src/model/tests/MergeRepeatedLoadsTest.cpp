// The load pass of the merge drops the loads that repeat one kept before
// them, however far apart in the table they lie: the first load of each
// kind, entity and case stays byte for byte, a bar load on a bar of the
// wrong kind and a load of no case go, the rest stay; the same for one to
// eight threads.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "ModelFixture.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/tests/ForcedThreadsReset.h"
#include "solver/WorkerPool.h"

namespace {

constexpr int32_t kBeam = 1, kTruss = 2;

struct TBarLoad {
  uint8_t kind;
  int32_t line;
  bool keyed;  // false: it stays whatever came before
  bool fits;   // false: the bar cannot take it
};

// Kinds 3 and 4 sit at a position and never repeat one another; 5 and 10
// repeat by element and case. Beams take 3 to 9, trusses 10 to 13.
const TBarLoad kBarLoads[] = {
    {3, kBeam, false, true},  {5, kBeam, true, true},    {5, kTruss, true, false},
    {10, kTruss, true, true}, {10, kBeam, true, false},
};

TEST(MergeRepeatedLoadsTest, TheFirstOfEachKindEntityAndCaseStays) {
  const fixture::TForcedThreadsReset restore;
  for (const int32_t threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    fixture::ForceThreads(threads);
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 60, 60, false);
    db.Lines().SetKind(kBeam, lkBeam);
    db.Lines().SetKind(kTruss, lkTruss);
    fixture::AddLoadCases(db, 3);
    const int32_t nodes = int32_t(db.Nodes().Count());
    // More loads than one run of the pass judges at a time, in cases 0
    // (none) to 3, on nodes spread so that keys first come late too.
    std::mt19937 rng(161);
    std::set<std::tuple<int, int32_t, int32_t>> seen;
    std::vector<TTeherRec> loads, expected;
    for (int32_t j = 0; j < 160000; ++j) {
      const int32_t loadCase = int32_t(rng() % 4);
      TTeherRec r;
      bool keyed = true, fits = true;
      if (j % 10 < 7) {
        r = fixture::MakeLoad(loadCase, int32_t(1 + rng() % uint32_t(nodes)), 1);
      } else {
        const TBarLoad& b = kBarLoads[rng() % std::size(kBarLoads)];
        r = fixture::MakeLoad(loadCase, b.line, b.kind);
        keyed = b.keyed;
        fits = b.fits;
      }
      SetLoadSingle(r, 9, float(j + 1));
      loads.push_back(r);
      if (loadCase == 0 || !fits) continue;
      if (keyed && !seen.emplace(int(r.Kind), int32_t(r.Entity), loadCase).second) continue;
      expected.push_back(r);
    }
    db.Loads().AddLoads(loads);
    db.MergeCoincident(0x080, true, 0.001);
    const std::vector<TTeherRec> left = fixture::AllLoads(db);
    ASSERT_EQ(left.size(), expected.size());
    for (size_t k = 0; k < left.size(); ++k)
      ASSERT_EQ(std::memcmp(&left[k], &expected[k], sizeof left[k]), 0) << "load " << k;
  }
}

}  // namespace
