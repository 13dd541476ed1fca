// The steel result tables on a large frame: ten thousand steel members of
// one beam each, ten result sections per beam (a hundred thousand design
// sections), a stand-in check of fixed ratios so that the steel design store
// is built once and the tables' own reading is what is timed. Anchor of the
// same run: every section read from the model's steel design store without
// a table. Fills of the utilisation table and of the check table (with its
// maxima of every check) for one case.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ResultTableBenchScene.h"
#include "SteelBenchModel.h"
#include "design/steel/SteelDesignStores.h"
#include "foundation/settings/StringTable.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "model/core/ChangeSet.h"
#include "model/core/DesignStoreOwner.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/ResultSets.h"
#include "results/store/TeherKapcsObj.h"
#include "results/store/tests/BeamResultsFixture.h"
#include "sections/SzelvenyRec.h"
#include "tables/results/SteelMemberTables.h"
#include "tables/results/SteelSectionTables.h"

namespace {

constexpr int32_t kSteelBenchMembers = 10000, kSteelBenchSections = 10, kSteelBenchResults = 3;

// Six ratios and nine design values per point and case from the forces.
struct TSteelTableBenchChecks : TDesignFormulas {
  int32_t CheckSteelMember(int32_t, const std::string&, void* handle, TMemberDesignRec& member, double) override {
    auto* pairs = static_cast<double*>(handle);
    const size_t groups = size_t(member.SectionCount) * size_t(member.CaseCount);
    for (size_t g = 0; g < groups; ++g) {
      const double* f = member.Results.data() + g * 6;
      double* at = pairs + g * 30;
      for (int32_t a = 0; a < 15; ++a) {
        at[2 * a] = (f[0] < 0 ? -f[0] : f[0]) * 1e-3 * (a + 1) + 0.01 * double(g);
        at[2 * a + 1] = 1;
      }
    }
    return 0;
  }
};

struct TSteelTableScene : TResultBenchScene {
  std::unique_ptr<TDesignFormulas> saved;
  int64_t rebuilds = 0;

  TSteelTableScene() {
    OpenProgramTexts();
    saved = ReleaseDesignFormulas();
    InstallDesignFormulas(std::make_unique<TSteelTableBenchChecks>());
    owners::DesignStoreFactory = nullptr;
    InstallSteelDesignStores();
    db.SetDesignCode(dcEurocode);
    AddSteelBenchMaterialAndSection(db);
    TSteelParamBytes params{};
    for (int32_t k = 0; k < kSteelBenchMembers; ++k) {
      const int32_t first = int32_t(db.Nodes().Count()) + 1;
      db.Nodes().AddNode({0, 4.0 * k, 0}, 0, false, 0);
      db.Nodes().AddNode({6, 4.0 * k, 0}, 0, false, 0);
      const int32_t l = int32_t(fixture::AddLine(db, first, first + 1, lkBeam, 1));
      TLineAttrRec a{};
      db.Lines().GetAttr(l, a);
      a.Section = 1;
      a.SteelParams = k + 1;
      db.Lines().PutAttr(l, a);
      db.SteelParams().AddParams(params, &l, 1);
    }
    fixture::AddLoadCases(db, kSteelBenchResults);
    db.ProcessChanges({ckLineElements, ckLineFlags, ckSupports});
    beamfix::WriteBeamForces(*db.ResultFile(), kSteelBenchMembers, kSteelBenchResults,
                             std::vector<int32_t>(size_t(kSteelBenchMembers), kSteelBenchSections));
    db.CreateResultSets();
    db.EnvelopeFlags(false).EnsureFlags(*db.ResultSets()->StatikaI);
    db.PendingChanges = TDBChangeSet{};
    Show();
    // The store is built for case 1 once; the tables show case 1 and only
    // read it.
    SteelDesignOf(db)->Update(1, 0, 1);
    rebuilds = SteelDesignOf(db)->RebuildCount();
  }
};

TSteelTableScene& SteelTableScene() {
  static TSteelTableScene* s = new TSteelTableScene;
  return *s;
}

void SteelStoreRead(benchmark::State& state) {
  TSteelTableScene& scene = SteelTableScene();
  double sum = 0;
  int64_t sections = 0;
  for (auto _ : state) {
    for (int32_t m = 1; m <= kSteelBenchMembers; ++m)
      ForEachSteelSection(scene.db, m, 1, 0, 1, kSteelTableFirstId, [&](const TSteelSection& s) {
        sum += s.Record.Pairs[0][0];
        ++sections;
      });
    benchmark::DoNotOptimize(sum);
  }
  state.counters["sections"] = double(sections) / double(state.iterations());
}
BENCHMARK(SteelStoreRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void SteelUtilisationFill(benchmark::State& state) {
  TSteelTableScene& scene = SteelTableScene();
  for (auto _ : state) {
    auto grid = scene.OpenTable<TAcelKihasznaltsagGrid>(
        0, [](TAcelKihasznaltsagGrid& g) { g.CaseId = 1; }, &scene.db.DesignCode());
    benchmark::DoNotOptimize(grid->Cache());
    state.PauseTiming();
    const bool listed = grid->FirstMinMaxRow == kSteelBenchMembers + 1 &&
                        SteelDesignOf(scene.db)->RebuildCount() == scene.rebuilds;
    grid.reset();
    if (!listed) {
      state.SkipWithError("not every member listed, or the store rebuilt");
      break;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(SteelUtilisationFill)->Unit(benchmark::kMillisecond)->UseRealTime();

void SteelCheckFill(benchmark::State& state) {
  TSteelTableScene& scene = SteelTableScene();
  for (auto _ : state) {
    auto grid = scene.OpenTable<TAcelVizsgGrid>(0, [](TAcelVizsgGrid& g) {
      g.CaseId = 1;
      g.SetMinMaxFlagsText("111111");
    });
    benchmark::DoNotOptimize(grid->Cache());
    state.PauseTiming();
    const bool listed = grid->Cache()->Count() >= int64_t(kSteelBenchMembers) * (kSteelBenchSections + 2) &&
                        SteelDesignOf(scene.db)->RebuildCount() == scene.rebuilds;
    state.counters["rows"] = double(grid->Cache()->Count());
    grid.reset();
    if (!listed) {
      state.SkipWithError("not every section listed, or the store rebuilt");
      break;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(SteelCheckFill)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
