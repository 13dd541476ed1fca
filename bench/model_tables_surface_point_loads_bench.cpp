// A line load edited in the table of line loads over the floor of the load
// tool's benchmark (10^3 coplanar slabs side by side, 40 x 25, each with an
// opening, plate elements; a 100-segment polyline zig-zagging over them):
// the start value changed, the whole line load laid again under its number
// with the old pieces replaced. Beside it, as the yardstick, the tool's own
// distribution of the same polyline into a new line load.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "loads/data/DBTeherObj.h"
#include "loads/data/DomainLineSplit.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/KvTyp01.h"
#include "model/tests/ModelFixture.h"
#include "tables/model/LineLoadEdit.h"

namespace surface_load_table_bench {

constexpr int32_t kColumns = 40, kRows = 25;

TRegioPoliDataA Chain(TKorvDataBase& db, const std::vector<TVector3>& points) {
  std::vector<int32_t> nodes;
  for (const TVector3& p : points) nodes.push_back(int32_t(db.Nodes().AddNode(p, 0, false, 0)));
  TRegioPoliDataA edges;
  for (size_t k = 0; k < nodes.size(); ++k)
    edges.push_back({int32_t(fixture::AddLine(db, nodes[k], nodes[(k + 1) % nodes.size()])), 1});
  return edges;
}

TKorvDataBase& Floor() {
  static std::unique_ptr<TKorvDataBase> db = [] {
    auto m = std::make_unique<TKorvDataBase>();
    m->Create();
    for (int32_t j = 0; j < kRows; ++j)
      for (int32_t i = 0; i < kColumns; ++i) {
        const double x = i, y = j;
        const int64_t d = fixture::AddDomain(*m, Chain(*m, {{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}}),
                                             ekPlate);
        fixture::AddHole(*m, d, Chain(*m, {{x + 0.4, y + 0.4, 0}, {x + 0.4, y + 0.6, 0}, {x + 0.6, y + 0.6, 0},
                                            {x + 0.6, y + 0.4, 0}}));
      }
    m->Domains().InvalidateCaches(0);
    return m;
  }();
  return *db;
}

TTeherRec Template() {
  TTeherRec r{};
  r.Case = 1;
  SetLoadSingle(r, 25, -2);
  SetLoadSingle(r, 29, -4);
  return r;
}

std::vector<TVector3> ZigZag() {
  std::vector<TVector3> p;
  for (int32_t k = 0; k <= 100; ++k) p.push_back({k % 2 == 0 ? 0.05 : kColumns - 0.05, 0.1 + 0.24 * k, 0});
  return p;
}

std::vector<int32_t> AllDomains(TKorvDataBase& db) {
  std::vector<int32_t> d;
  for (int64_t i = 1; i <= db.Domains().Count(); ++i) d.push_back(int32_t(i));
  return d;
}

// The tool's commit of the polyline, its line load deleted again untimed.
void LineLoadToolDistribution(benchmark::State& state) {
  TKorvDataBase& db = Floor();
  db.Loads().Clear();
  db.Loads().Polygons().Clear();
  const std::vector<TVector3> points = ZigZag();
  const std::vector<int32_t> domains = AllDomains(db);
  for (auto _ : state) {
    SplitDomainLineLoad(db, points, domains, {}, Template(), nullptr, true, false);
    state.PauseTiming();
    db.Loads().DeletePolygonLoads(1);
    state.ResumeTiming();
  }
}
BENCHMARK(LineLoadToolDistribution)->Unit(benchmark::kMillisecond);

// The table's edit of the stored line load's start value.
void LineLoadTableEdit(benchmark::State& state) {
  TKorvDataBase& db = Floor();
  db.Loads().Clear();
  db.Loads().Polygons().Clear();
  if (!SplitDomainLineLoad(db, ZigZag(), AllDomains(db), {}, Template(), nullptr, true, false)) {
    state.SkipWithError("the line load was not stored");
    return;
  }
  std::string message;
  float pz = -2;
  for (auto _ : state) {
    pz = pz == -2 ? -3 : -2;
    if (EditLineLoad(db, 1, 1, TLineLoadField::Pz, pz, true, message) != kLineLoadAccepted) {
      state.SkipWithError(message.c_str());
      return;
    }
  }
  state.counters["pieces"] = double(db.Loads().Count());
  db.Loads().Clear();
  db.Loads().Polygons().Clear();
}
BENCHMARK(LineLoadTableEdit)->Unit(benchmark::kMillisecond);

}  // namespace surface_load_table_bench
