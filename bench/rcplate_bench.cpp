// Plate design points as the Dutch code's surface design hands them over:
// strips of 150 to 400 mm in B 25 to B 45 with two steel grades, 2
// directions × 50 load cases each, crack control on, a quarter with a
// compressive normal force; serial and with one handle per thread over
// contiguous shares of the points, whose results must equal the serial
// run's bit for bit. Anchor of the same run: the closed formula (WAPBEN) of
// the same points, the floor of any design of them.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "libs/concrete/qxbdd318/BetonEntryLists.h"
#include "libs/concrete/qxn20318/NenReinforcementDesign.h"
#include "libs/concrete/rcplate/RdPlate.h"
#include "libs/concrete/rcplate/RdPlateRecords.h"
#include "libs/concrete/rcplate/RdPlateWork.h"
#include "platform/system/DynamicLibrary.h"

namespace {

struct PlateBenchLibraries {
  sys::DynamicLibrary modules[2];
  bool loaded = false;
  PlateBenchLibraries() {
    loaded = modules[0].Load(KORVAN_BIN_DIR, beton::LibraryFileName(beton::kQxbet318)) &&
             modules[1].Load(KORVAN_BIN_DIR, beton::LibraryFileName(beton::kQxn20318));
  }
};

PlateBenchLibraries& PlateBenchLoaded() {
  static PlateBenchLibraries libraries;
  return libraries;
}

// A handle around a table filled slot by slot from the libraries.
struct PlateBenchHandle {
  alignas(void*) unsigned char bytes[rcplate::kHandleSize] = {};
  PlateBenchHandle() {
    auto* table = static_cast<BetonDllTable*>(std::calloc(1, sizeof(BetonDllTable)));
    for (int lib = 0; lib < 2; ++lib)
      for (const beton::EntryList& list : beton::ListsOf(lib).lists) {
        void** slots = list.kind == beton::SlotKind::kInt    ? table->intSlots
                       : list.kind == beton::SlotKind::kVoid ? table->voidSlots
                       : list.kind == beton::SlotKind::kFloat ? table->floatSlots
                                                              : table->doubleSlots;
        for (int32_t i = 0; i < list.count; ++i)
          slots[list.firstSlot + i] = PlateBenchLoaded().modules[lib].Entry(list.names[i]);
      }
    table->code = 1;
    rcplate::InitHandle(bytes, table);
  }
  ~PlateBenchHandle() { Free_RDPlate_NEN(bytes); }
};

struct PlateBenchOut {
  double a0, s0, a1, s1;
  int32_t status, result;
  bool operator==(const PlateBenchOut& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

// Pure bending: no normal force and no crack-control moment.
const std::vector<RDPlateInput>& PlateBenchPoints(int64_t count, bool pure = false) {
  static std::map<std::pair<int64_t, bool>, std::vector<RDPlateInput>> made;
  std::vector<RDPlateInput>& points = made[{count, pure}];
  if (!points.empty()) return points;
  points.resize(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    const int64_t strip = i / 100, direction = (i / 50) % 2, loadCase = i % 50;
    RDPlateInput& in = points[static_cast<size_t>(i)];
    in = RDPlateInput{};
    in.h = 150 + static_cast<double>((strip * 37) % 251);
    in.b = 1000;
    in.grade = 25 + 5 * static_cast<double>(strip % 5);
    in.creep = 2.0;
    std::strcpy(in.steel, (strip / 5) % 2 ? "FeB 400 HK" : "FeB 500 HK");
    const double d = in.h - 31, fb = 0.6 * in.grade;
    const double M = (0.02 + 0.002 * static_cast<double>(loadCase)) * fb * 1000 * d * d;
    in.M1 = direction ? -M : M;
    in.M2 = 0.7 * in.M1;
    if (loadCase % 4 == 0 && !pure) in.N1 = in.N2 = -200e3 * static_cast<double>(1 + strip % 3);
    if (pure) in.M2 = 0;
    in.aggregate = 16;
    for (RDPlateFace& f : in.faces) {
      f.nominalCover = f.designCover = 25;
      f.coverClass[0] = static_cast<int16_t>(1 + strip % 3);
      f.coverClass[1] = 1;
      f.crackControl = 1;
      f.designDiameter = 12;
    }
  }
  return points;
}

double PlateBenchProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void PlateBenchRun(const std::vector<RDPlateInput>& points, size_t from, size_t to, PlateBenchOut* outs) {
  PlateBenchHandle handle;
  for (size_t i = from; i < to; ++i) {
    RDPlateInput in = points[i];
    RDPlateResult out{};
    const int32_t r = RDPlate_NEN(handle.bytes, &in, &out, 0);
    outs[i] = {out.areaUpper, out.spacingUpper, out.areaLower, out.spacingLower, out.status, r};
  }
}

std::vector<PlateBenchOut> PlateBenchDesign(const std::vector<RDPlateInput>& points, int threads) {
  std::vector<PlateBenchOut> outs(points.size());
  std::vector<std::thread> workers;
  const size_t n = points.size();
  for (int t = 0; t < threads; ++t)
    workers.emplace_back(PlateBenchRun, std::cref(points), n * t / threads, n * (t + 1) / threads, outs.data());
  for (std::thread& w : workers) w.join();
  return outs;
}

const std::vector<PlateBenchOut>& PlateBenchSerial(int64_t count) {
  static std::map<int64_t, std::vector<PlateBenchOut>> serial;
  std::vector<PlateBenchOut>& outs = serial[count];
  if (outs.empty()) outs = PlateBenchDesign(PlateBenchPoints(count), 1);
  return outs;
}

void BM_PlatePoints(benchmark::State& state) {
  if (!PlateBenchLoaded().loaded) {
    state.SkipWithError("the concrete libraries are not beside the program");
    return;
  }
  const int64_t count = state.range(0);
  const int threads = static_cast<int>(state.range(1)) > 0 ? static_cast<int>(state.range(1))
                                                           : static_cast<int>(std::thread::hardware_concurrency());
  const std::vector<RDPlateInput>& points = PlateBenchPoints(count);
  std::vector<PlateBenchOut> outs;
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double cpu0 = PlateBenchProcessSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    outs = PlateBenchDesign(points, threads);
    benchmark::DoNotOptimize(outs.data());
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    cpu += PlateBenchProcessSeconds() - cpu0;
  }
  const std::vector<PlateBenchOut>& serial = PlateBenchSerial(count);
  int64_t differing = 0, refused = 0, cracking = 0;
  for (size_t i = 0; i < outs.size(); ++i) {
    differing += outs[i] == serial[i] ? 0 : 1;
    refused += outs[i].result != 0 ? 1 : 0;
    cracking += outs[i].status == 1010 ? 1 : 0;
  }
  if (differing) state.SkipWithError("results differ from the serial run");
  state.counters["threads"] = threads;
  // The cores the run kept busy, and the processor time of a point: busy
  // cores below the threads mean waiting (a lock, or a machine shared with
  // other work); a point's time above the serial run's means the threads
  // slow each other (shared cache lines, allocation, memory).
  state.counters["busy_cores"] = wall > 0 ? cpu / wall : 0;
  state.counters["cpu_us/point"] = cpu / static_cast<double>(count * static_cast<int64_t>(state.iterations())) * 1e6;
  // Points without a design, and designs whose crack control failed.
  state.counters["refused"] = static_cast<double>(refused);
  state.counters["crack1010"] = static_cast<double>(cracking);
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}
// 0 threads: one per core; 4 threads show the scaling where a shared
// machine still has cores to spare.
BENCHMARK(BM_PlatePoints)->Args({100000, 1})->Args({100000, 4})->Args({100000, 0})->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PlatePointsPureBending(benchmark::State& state) {
  const std::vector<RDPlateInput>& points = PlateBenchPoints(state.range(0), true);
  for (auto _ : state) {
    std::vector<PlateBenchOut> outs = PlateBenchDesign(points, 1);
    benchmark::DoNotOptimize(outs.data());
  }
  state.counters["points/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlatePointsPureBending)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PlatePointsClosedFormula(benchmark::State& state) {
  using Wapben = decltype(&WAPBEN);
  auto wapben = reinterpret_cast<Wapben>(PlateBenchLoaded().modules[1].Entry("WAPBEN"));
  if (!wapben) {
    state.SkipWithError("the clause library is not beside the program");
    return;
  }
  const std::vector<RDPlateInput>& points = PlateBenchPoints(state.range(0));
  for (auto _ : state) {
    double sum = 0;
    for (const RDPlateInput& in : points) {
      float fb = static_cast<float>(0.6 * in.grade), fs = in.steel[4] == '4' ? 400 / 1.15f : 500 / 1.15f;
      float b = 1000, d = static_cast<float>(in.h - 31), M = static_cast<float>(in.M1 < 0 ? -in.M1 : in.M1);
      sum += wapben(&fb, &fs, &b, &d, &M);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["points/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlatePointsClosedFormula)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
