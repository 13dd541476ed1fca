// Rows of steel frames: beams along x cut into members of 2 to 5 bars by a
// column that stands at every joint of two members, every bar selected.
//   BM_FindChains/<bars>     the chain finder on the whole selection, in
//                            mode 1 (a member ends at every column); its
//                            counter is the time per bar, which stays flat
//                            when the finder is linear
//   BM_FindChainsMode0/<bars>  the same through every node of two lines or
//                            more (the columns are tested at every joint)
//   BM_ValidateMembers/<members>  the model's check that every stored
//                            member still chains, pair by pair
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "design/steel/SzerkezetiLancKereso.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/tests/ModelFixture.h"

// Named apart: the steel design benchmarks may share a unity batch.
namespace steel_chain_bench {

constexpr int32_t kMembersPerRow = 200;

// A frame of about `bars` bars (beams and columns), every bar selected.
std::unique_ptr<TKorvDataBase> BuildFrames(int64_t bars) {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  TDBCspObj& nodes = db->Nodes();
  int64_t made = 0;
  for (int32_t row = 0; made < bars; ++row) {
    double x = 0;
    int32_t last = int32_t(nodes.AddNode({x, double(row), 0}, 0, false, 0));
    for (int32_t m = 0; m < kMembersPerRow && made < bars; ++m) {
      for (int32_t k = 0; k < 2 + m % 4; ++k) {
        x += 1;
        const int32_t next = int32_t(nodes.AddNode({x, double(row), 0}, 0, false, 0));
        fixture::AddLine(*db, last, next, lkBeam, 1);
        last = next;
        ++made;
      }
      const int32_t foot = int32_t(nodes.AddNode({x, double(row), -3}, 0, false, 0));
      fixture::AddLine(*db, foot, last, lkBeam, 1);
      ++made;
    }
  }
  db->Lines().Flags().SelectAll(true);
  return db;
}

TKorvDataBase& Frames(int64_t bars) {
  static std::map<int64_t, std::unique_ptr<TKorvDataBase>> built;
  std::unique_ptr<TKorvDataBase>& db = built[bars];
  if (!db) db = BuildFrames(bars);
  return *db;
}

void RunFindChains(benchmark::State& state, uint8_t mode) {
  TKorvDataBase& db = Frames(state.range(0));
  int64_t chains = 0;
  for (auto _ : state) {
    TSzerkezetiLancKereso finder(db);
    finder.SetMode(mode);
    std::shared_ptr<TSzerkezetiLanc> store = finder.FindChains();
    chains = store ? store->Count() : -1;
    benchmark::DoNotOptimize(chains);
  }
  state.counters["chains"] = double(chains);
  state.counters["bars"] = double(db.Lines().Count());
  state.counters["per_bar"] =
      benchmark::Counter(double(db.Lines().Count()), benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void BM_FindChains(benchmark::State& state) { RunFindChains(state, 1); }
void BM_FindChainsMode0(benchmark::State& state) { RunFindChains(state, 0); }

BENCHMARK(BM_FindChains)->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindChainsMode0)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A model whose parameter table holds `members` members, the beam chains of
// the frames (columns are members of one bar and are not stored).
TKorvDataBase& Members(int64_t members) {
  static std::map<int64_t, std::unique_ptr<TKorvDataBase>> built;
  std::unique_ptr<TKorvDataBase>& db = built[members];
  if (db) return *db;
  // Per member about 3.5 beams and one column.
  db = BuildFrames(members * 9 / 2 + 10);
  TSzerkezetiLancKereso finder(*db);
  std::shared_ptr<TSzerkezetiLanc> store = finder.FindChains();
  TSteelParamBytes r{};
  int64_t stored = 0;
  for (int64_t i = 1; store && i <= store->Count() && stored < members; ++i) {
    const std::vector<int32_t> lines = store->ChainLines(i);
    if (lines.size() < 2) continue;
    db->SteelParams().AddParams(r, lines.data(), int64_t(lines.size()));
    ++stored;
  }
  return *db;
}

void BM_ValidateMembers(benchmark::State& state) {
  InstallStructuralChainTest();
  TKorvDataBase& db = Members(state.range(0));
  for (auto _ : state) db.SteelParams().ValidateMembers();
  state.counters["members"] = double(db.SteelParams().Count());
  owners::StructuralChainProc = nullptr;
}

BENCHMARK(BM_ValidateMembers)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace steel_chain_bench
