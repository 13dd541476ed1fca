// Moment-curvature diagrams of 10^4 reinforced rectangles (200 to 1200 mm
// wide and high, 2 to 40 bars in two layers, detail level 5, contributions
// kept), growing linearly with their number, serially and with one record
// per thread across the machine's cores. Anchor of the same run: the
// closed-form cracking and yield moments of the same rectangles, the floor
// against which a diagram's cost is read.
// Column interaction: 10^4 (N, M) points through the reinforcement factor
// search on rectangular (two faces of bars) and circular strip and layer
// sections, serially, growing with their number, and one point set per
// thread; anchor of the same run: the closed-form balanced point (plastic
// block, yielding bars) of the same rectangles.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "libs/concrete/qxbet318/ColumnEquilibrium.h"
#include "libs/concrete/qxbet318/ColumnStrips.h"
#include "libs/concrete/qxbet318/MomentCurvature.h"
#include "libs/concrete/qxbet318/NenMaterialData.h"
#include "libs/concrete/qxbet318/SectionQuantities.h"

namespace {

constexpr double kBenchFc = 15.0;
constexpr double kBenchEc = kBenchFc / 0.00175;
constexpr double kBenchEt = 0.0001;
constexpr double kBenchFy = 435.0;
constexpr double kBenchEs = 200000.0;
constexpr double kBenchEy = kBenchFy / kBenchEs;

SeDiagramPunt SectionBenchPoint(int32_t code, int32_t level, double strain, double next, double c1, double c0) {
  SeDiagramPunt p{};
  p.code = code;
  p.level = level;
  p.strain = strain;
  p.nextStrain = next;
  p.c1 = c1;
  p.c0 = c0;
  return p;
}

// B 25-like bilinear concrete and FeB 500-like steel.
struct SectionBenchMaterials {
  std::vector<SeDiagramPunt> concretePoints{
      SectionBenchPoint(concrete::kPointConcreteUltimate, 0, -0.0035, -0.00175, 0, -kBenchFc),
      SectionBenchPoint(concrete::kPointConcretePlastic, 5, -0.00175, 0, kBenchEc, 0),
      SectionBenchPoint(concrete::kPointOrigin, 999, 0, kBenchEt, kBenchEc, 0),
      SectionBenchPoint(concrete::kPointConcreteTension, 5, kBenchEt, kBenchEt, 0, 0)};
  std::vector<SeDiagramPunt> steelPoints{
      SectionBenchPoint(concrete::kPointSteelCompressionRupture, 999, -0.05, -kBenchEy, 0, -kBenchFy),
      SectionBenchPoint(concrete::kPointSteelCompressionYield, 5, -kBenchEy, kBenchEy, kBenchEs, 0),
      SectionBenchPoint(concrete::kPointSteelTensionYield, 5, kBenchEy, 0.05, 0, kBenchFy),
      SectionBenchPoint(concrete::kPointSteelTensionRupture, 0, 0.05, 0.05, 0, 0)};
  SeDiagram concreteDiagram{{}, 1, 4, concretePoints.data()};
  SeDiagram steelDiagram{{}, 1, 4, steelPoints.data()};
  NenBetonGegevens concreteData{};
  NenBetonStaalGegevens steelData{};
  MateriaalRecord concrete{concrete::kMaterialNenConcrete, 0, &concreteData};
  MateriaalRecord steel{concrete::kMaterialNenSteel, 0, &steelData};
  SectionBenchMaterials() {
    for (int i = 0; i < concrete::kConcreteDiagramKinds; ++i) {
      concreteData.moduli[i] = kBenchEc;
      concreteData.diagrams[i] = &concreteDiagram;
    }
    steelData.modulus = kBenchEs;
    for (int i = 0; i < concrete::kSteelDiagramKinds; ++i) steelData.diagrams[i] = &steelDiagram;
  }
};

const SectionBenchMaterials& BenchMaterials() {
  static const SectionBenchMaterials materials;
  return materials;
}

struct SectionBenchShape {
  double width;
  double height;
  int bars;
};

SectionBenchShape BenchShape(int64_t i) {
  return {200.0 + static_cast<double>((i * 37) % 1001), 200.0 + static_cast<double>((i * 53) % 1001),
          2 + static_cast<int>(i % 39)};
}

// One record and its arrays, owned by one thread.
struct SectionBenchRecord {
  BetonDllTable table{};
  DrsnRecord drsn{};
  std::vector<DrsnPunt> outline;
  DrsnOppervlak part{};
  std::vector<LangsStaaf> bars;
  SectionBenchRecord() {
    table.code = concrete::kCodeNen6720;
    QXBET_Init_Drsn(&table, &drsn);
  }
  ~SectionBenchRecord() { QXBET_Delete_Drsn_Ber(&table, &drsn); }
  int32_t Diagram(const SectionBenchShape& s) {
    const SectionBenchMaterials& m = BenchMaterials();
    outline = {{0, 0, 0}, {0, s.height, 0}, {s.width, s.height, 0}, {s.width, 0, 0}};
    part = DrsnOppervlak{};
    part.material = const_cast<MateriaalRecord*>(&m.concrete);
    part.count = 4;
    part.points = outline.data();
    bars.assign(static_cast<size_t>(s.bars), LangsStaaf{});
    for (int k = 0; k < s.bars; ++k) {
      LangsStaaf& bar = bars[static_cast<size_t>(k)];
      const bool top = k < 2 && s.bars > 4;
      bar.x = 40.0 + (s.width - 80.0) * k / s.bars;
      bar.y = top ? s.height - 50.0 : 50.0;
      bar.diameter = top ? 10.0 : 16.0;
      bar.barType = 1;
      bar.steel = const_cast<MateriaalRecord*>(&m.steel);
      bar.count1 = bar.count2 = 1.0;
    }
    QXBET_Set_Drsn_Oppervlak(&table, &drsn, 0, 1, &part);
    QXBET_Set_Drsn_LangsWapening(&table, &drsn, s.bars, bars.data());
    if (!QXBET_Bepaal_Drsn_Grootheden(&table, &drsn, 1)) return 0;
    if (!QXBET_Bepaal_MnkDiagram(&table, &drsn, 0.0, 1, 0, 5, 1)) return 0;
    return drsn.diagrams[1].count;
  }
};

void SectionBenchDiagrams(benchmark::State& state) {
  const int64_t sections = state.range(0);
  SectionBenchRecord record;
  for (auto _ : state) {
    int64_t points = 0;
    for (int64_t i = 0; i < sections; ++i) points += record.Diagram(BenchShape(i));
    benchmark::DoNotOptimize(points);
  }
  state.SetItemsProcessed(state.iterations() * sections);
}
BENCHMARK(SectionBenchDiagrams)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond);

// 10^4 sections shared out over the threads, one record per thread.
void SectionBenchDiagramsThreaded(benchmark::State& state) {
  const int64_t sections = 10000;
  const int64_t mine = sections / state.threads();
  SectionBenchRecord record;
  for (auto _ : state) {
    int64_t points = 0;
    for (int64_t i = 0; i < mine; ++i) points += record.Diagram(BenchShape(state.thread_index() * mine + i));
    benchmark::DoNotOptimize(points);
  }
  state.SetItemsProcessed(state.iterations() * mine);
}
BENCHMARK(SectionBenchDiagramsThreaded)->ThreadRange(1, 8)->UseRealTime()->Unit(benchmark::kMillisecond);

// The closed-form cracking and yield moments of the same rectangles.
void SectionBenchClosedFormAnchor(benchmark::State& state) {
  const int64_t sections = state.range(0);
  const double n = kBenchEs / kBenchEc;
  for (auto _ : state) {
    double sum = 0.0;
    for (int64_t i = 0; i < sections; ++i) {
      const SectionBenchShape s = BenchShape(i);
      const double as = (s.bars > 4 ? s.bars - 2 : s.bars) * M_PI * 64.0;
      const double d = s.height - 50.0;
      const double a = s.width * s.height;
      const double ytr = (a * s.height / 2 + n * as * 50.0) / (a + n * as);
      const double itr = s.width * s.height * s.height * s.height / 12 +
                         a * (s.height / 2 - ytr) * (s.height / 2 - ytr) + n * as * (ytr - 50) * (ytr - 50);
      const double mcr = kBenchEc * kBenchEt * itr / ytr;
      const double x = (-n * as + std::sqrt(n * as * n * as + 2 * s.width * n * as * d)) / s.width;
      const double my = as * kBenchFy * (d - x / 3);
      sum += mcr + my;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * sections);
}
BENCHMARK(SectionBenchClosedFormAnchor)->Arg(10000)->Unit(benchmark::kMillisecond);

// Concrete 20 MPa plastic from 0.001 to 0.0035, bars 435 MPa.
constexpr float kColumnBenchFb = 20.0f, kColumnBenchEb = 20000.0f, kColumnBenchEbu = 0.0035f,
                kColumnBenchFs = 435.0f, kColumnBenchEs = 200000.0f, kColumnBenchEsu = 0.01f;

struct ColumnBenchPoint {
  float b, h;  // h 0: a circle of diameter b
  float N, M;
};

// Rectangles 200 to 1200 mm and every fourth a circle; N from 10 % to 70 %
// of the concrete's squash load, eccentricities 5 % to 35 % of the depth.
ColumnBenchPoint ColumnBenchAt(int64_t i) {
  ColumnBenchPoint p;
  p.b = float(200 + (i % 11) * 100);
  p.h = i % 4 == 3 ? 0.0f : float(200 + ((i / 11) % 11) * 100);
  const double depth = p.h > 0.0f ? p.h : p.b;
  const double area = p.h > 0.0f ? double(p.b) * p.h : M_PI * p.b * p.b / 4.0;
  p.N = float((0.1 + 0.6 * double((i * 7) % 13) / 12.0) * kColumnBenchFb * area);
  p.M = float((0.05 + 0.3 * double((i * 5) % 17) / 16.0) * depth * p.N);
  return p;
}

int32_t ColumnBenchSolve(const ColumnBenchPoint& p) {
  float strip[15], stripLevel[15], stripWidth[15], layer[12], layerLevel[12], total = 0.0f;
  int32_t strips = 0, layers = 0, stripDim = 15, layerDim = 12, kind = 2;
  float b = p.b, h = p.h, a = 50.0f, side = 1.0f;
  BET_KLW_VM(&b, &h, &a, &total, &kind, &side, strip, stripLevel, stripWidth, &stripDim, &strips, layer, layerLevel,
             &layerDim, &layers);
  float depth = p.h > 0.0f ? p.h : p.b, ref = depth / 2.0f, ft = 0.0f, ebu = kColumnBenchEbu, zero = 0.0f,
        eb = kColumnBenchEb, fs = kColumnBenchFs, fsMin = -kColumnBenchFs, esu = kColumnBenchEsu,
        esuMin = -kColumnBenchEsu, es = kColumnBenchEs, n = p.N, m = p.M, tau = 0.001f, eaLow = -kColumnBenchEsu,
        eaHigh = kColumnBenchEbu, ebOther = kColumnBenchEbu, ebStart = -kColumnBenchEsu, kLow = 0.0f, kHigh = 1.0f,
        fb = kColumnBenchFb, ea = 0.0f, ebOut = 0.0f, k = 0.0f, stiffness = 0.0f;
  int32_t unused = 0, status = -1;
  BET_BETITP(strip, stripLevel, stripWidth, &strips, layer, layerLevel, &layers, &ref, &depth, &fb, &ft, &ebu, &zero,
             &eb, &fs, &fsMin, &esu, &esuMin, &es, &n, &m, &tau, &eaLow, &eaHigh, &ebOther, &ebStart, &kLow, &kHigh,
             &ea, &ebOut, &k, &stiffness, &unused, &status);
  return status;
}

void ColumnBenchInteraction(benchmark::State& state) {
  const int64_t points = state.range(0);
  for (auto _ : state) {
    int64_t found = 0;
    for (int64_t i = 0; i < points; ++i) found += ColumnBenchSolve(ColumnBenchAt(i)) == kColumnFound;
    benchmark::DoNotOptimize(found);
    state.counters["found"] = double(found);
  }
  state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(ColumnBenchInteraction)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond);

// 10^4 points shared out over the threads; the search keeps its state on the stack.
void ColumnBenchInteractionThreaded(benchmark::State& state) {
  const int64_t mine = 10000 / state.threads();
  for (auto _ : state) {
    int64_t found = 0;
    for (int64_t i = 0; i < mine; ++i)
      found += ColumnBenchSolve(ColumnBenchAt(state.thread_index() * mine + i)) == kColumnFound;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * mine);
}
BENCHMARK(ColumnBenchInteractionThreaded)->ThreadRange(1, 8)->UseRealTime()->Unit(benchmark::kMillisecond);

// The balanced point of the same rectangles in closed form: top at 0.0035,
// far bars yielding, the block plastic over 5/7 of x with its triangle.
void ColumnBenchBalancedAnchor(benchmark::State& state) {
  const int64_t points = state.range(0);
  for (auto _ : state) {
    double sum = 0.0;
    for (int64_t i = 0; i < points; ++i) {
      const ColumnBenchPoint p = ColumnBenchAt(i);
      const double h = p.h > 0.0f ? p.h : p.b, d = h - 50.0;
      const double x = d * kColumnBenchEbu / (kColumnBenchEbu + kColumnBenchFs / kColumnBenchEs);
      const double plastic = kColumnBenchFb * p.b * x * 5.0 / 7.0, triangle = kColumnBenchFb * p.b * x / 7.0;
      const double as = 0.04 * p.b * h;
      sum += plastic + triangle + plastic * (h / 2 - x * 5.0 / 14.0) + triangle * (h / 2 - x * 17.0 / 21.0) +
             2.0 * as * kColumnBenchFs * (h / 2 - 50.0);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(ColumnBenchBalancedAnchor)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
