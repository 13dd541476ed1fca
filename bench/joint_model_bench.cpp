// A parameter change in the joint window: the changed value goes through
// the rules, the joint's 3D model is rebuilt from scratch and drawn as edges
// and as faces through a device that only counts. The joint has every
// option on (nine bolt rows with ribs, stiffeners, plates, extension rib);
// the goal for rebuild and repaint together is 10 ms.
#include <benchmark/benchmark.h>

#include "design/steel/JointModel.h"

#include "JointBenchParams.h"

namespace {

using namespace joint;

class TJointBenchDevice : public TSolidCanvas {
 public:
  int64_t calls = 0;
  void Polygon3D(int32_t n, const TVector3*) override { calls += n; }
  void Polyline3D(int32_t n, const TVector3*) override { calls += n; }
  void Line3D(const TVector3&, const TVector3&) override { ++calls; }
};

void BM_JointModelRebuildAndDraw(benchmark::State& state) {
  TJointParams j = JointBenchParams();
  TObject3DList list(64, nullptr);
  TJointModel model;
  TJointBenchDevice device;
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    j.SetEditValue(kTagA, wide ? 0.30 : 0.29);
    model.BuildSolids(j, list);
    list.Draw(device, kDrawEdges, false);
    list.Draw(device, kDrawFaces, false);
    benchmark::DoNotOptimize(device.calls);
  }
  state.counters["solids"] = list.Count;
}
BENCHMARK(BM_JointModelRebuildAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace
