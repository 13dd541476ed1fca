// The beam force table over 10^5 beams of 10 result points whose results
// the bench states (the table's own cost: rows, cache, extremes, no result
// file): the case fill of every point (10^6 point rows, goal 2 s), the same
// with every value equal (goal: within 1.5 times of the varied fill), the
// envelope fill of the extreme points of six components, and going to the
// last beam.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/vcl/Form.h"
#include "results/store/FamilyRecords.h"
#include "results/texts/TextContext.h"
#include "sections/SzelvenyRec.h"
#include "tables/results/LineForceTables.h"

#include "ResultTableBenchScene.h"

namespace line_force_bench {

constexpr int32_t kBeams = 100000, kPoints = 10;

// Forces that vary along the beam and from beam to beam, or the same
// everywhere.
class TLineForceBenchGrid : public TRudIgeGrid {
 public:
  TLineForceBenchGrid(TComponent* owner, TKorvDataBase* db, bool equal) : TRudIgeGrid(owner, db), equal_(equal) {}

 protected:
  void QueryBeamForces(const TAzonositasRec& q, uint8_t, int32_t side, int32_t, TRudIgeRec& r,
                       std::string& name) override {
    const float at = float(q.Hole - 1) / float(kPoints - 1);
    r.x = 0.5f * at;
    for (int k = 0; k < 6; ++k)
      r.v[k] = equal_ ? 1.0f : (side == 1 ? -1.0f : 1.0f) * (float(k + 1) * at + 1e-3f * float(q.Index % 977));
    name = side == 1 ? "LC1" : "LC2";
  }
  int32_t ResultPointCount(int64_t) override { return kPoints; }

 private:
  bool equal_;
};

struct TLineForceScene : TResultBenchScene {
  TLineForceScene() {
    TMaterialRec m{};
    m.Name.Set("S235");
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("HEA 200");
    db.Sections().AddSection(s);
    for (int32_t i = 0; i <= kBeams; ++i) db.Nodes().AddNode({0.5 * i, 0, 0}, 0, false, 0);
    TDBVonalObj& l = db.Lines();
    TLineAttrRec attr;
    TDBVonalObj::InitAttr(attr);
    attr.Material = attr.Section = 1;
    attr.Direction = 1;
    TLineFpAttrRec fp;
    TDBVonalObj::InitFpAttr(fp);
    for (int32_t i = 1; i <= kBeams; ++i) l.AddLine(TLineNodeRec{i, i + 1}, lkBeam, false, fp, attr);
    l.RenumberElements();
    Show();
  }
  std::unique_ptr<TLineForceBenchGrid> Open(uint8_t envelopeKind, int32_t choice, bool equal) {
    return OpenTable<TLineForceBenchGrid>(
        envelopeKind,
        [choice](TLineForceBenchGrid& g) {
          g.SectionChoice = choice;
          g.SetMinMaxFlagsText("111111");
        },
        equal);
  }
};

TLineForceScene& LineForceScene() {
  static TLineForceScene* s = new TLineForceScene;
  return *s;
}

// Every point of every beam: 10^6 point rows and 10^5 headings.
void BeamForceCaseFill(benchmark::State& state) {
  const bool equal = state.range(0) != 0;
  LineForceScene();
  for (auto _ : state) {
    auto grid = LineForceScene().Open(0, 1, equal);
    benchmark::DoNotOptimize(grid->Cache());
    state.PauseTiming();
    if (grid->FirstMinMaxRow != kBeams * (kPoints + 2)) state.SkipWithError("another number of rows");
    grid.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BeamForceCaseFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The extreme point per beam, component and side: 10^6 point queries, 1.2
// x 10^6 rows.
void BeamForceEnvelopeFill(benchmark::State& state) {
  LineForceScene();
  for (auto _ : state) {
    auto grid = LineForceScene().Open(3, 0, false);
    benchmark::DoNotOptimize(grid->Cache());
    state.PauseTiming();
    if (grid->FirstMinMaxRow != kBeams * 14) state.SkipWithError("another number of rows");
    grid.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BeamForceEnvelopeFill)->Unit(benchmark::kMillisecond)->UseRealTime();

void BeamForceGoToLastBeam(benchmark::State& state) {
  auto grid = LineForceScene().Open(0, 1, false);
  grid->SetMode(0);
  for (auto _ : state) {
    grid->GoToRow(kBeams);
    benchmark::DoNotOptimize(grid->Row());
  }
}
BENCHMARK(BeamForceGoToLastBeam)->Unit(benchmark::kMillisecond);

}  // namespace line_force_bench
