// Triangles per second and shape quality of the mesher against Gmsh and
// Triangle on a square with holes (domain 0), a circle (1), a plate with
// 40 small openings (2) and a slab with an opening (3), from 1e3 to 1e6
// triangles, and a longer slab with an opening (4) at 1e6;
// the rate per processor second beside the rate per wall-clock second.
// Run: build/bench/mesher_bench [--benchmark_filter=...]; the 1e6 rows take
// minutes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "mesher/AFMesh.h"
#include "mesher/DomainMeshing.h"
#include "mesher/MeshArena.h"
#include "mesher/MeshExchange.h"
#include "mesher/ParallelMeshing.h"
#include "mesher/tests/MeshTestDomains.h"
#include "platform/system/SysFiles.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct TDomain {
  std::vector<TMeshPolygon> polygons;  // outer counterclockwise, holes clockwise
  std::vector<TTopoPoint> holeCentres;
  double area = 0;
  double tolerance = 1e-6;
};

TMeshPolygon Divided(const std::vector<TTopoPoint>& corners, double h, bool hole) {
  TMeshPolygon p;
  for (size_t i = 0; i < corners.size(); ++i) {
    const TTopoPoint a = corners[i], b = corners[(i + 1) % corners.size()];
    const int n = std::max(1, static_cast<int>(std::lround(std::hypot(b.X - a.X, b.Y - a.Y) / h)));
    for (int k = 0; k < n; ++k) p.push_back({a.X + (b.X - a.X) * k / n, a.Y + (b.Y - a.Y) * k / n});
  }
  if (hole) std::reverse(p.begin(), p.end());
  p.push_back(p.front());
  return p;
}

TMeshPolygon Circle(TTopoPoint c, double r, double h, bool hole) {
  const int n = std::max(8, static_cast<int>(std::lround(2 * kPi * r / h)));
  TMeshPolygon p;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * kPi * k / n * (hole ? -1 : 1);
    p.push_back({c.X + r * std::cos(a), c.Y + r * std::sin(a)});
  }
  p.push_back(p.front());
  return p;
}

// Element size for about n equilateral triangles on an area.
double SizeFor(double area, double n) { return std::sqrt(4 * area / (std::sqrt(3.0) * n)); }

TDomain SquareWithHoles(double n) {
  const double area = 100 - 4 * 4 - kPi * 1.5 * 1.5;
  const double h = SizeFor(area, n);
  TDomain d;
  d.polygons = {Divided({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, h, false),
                Divided({{1.5, 1.5}, {3.5, 1.5}, {3.5, 3.5}, {1.5, 3.5}}, h, true),
                Divided({{6.5, 6.5}, {8.5, 6.5}, {8.5, 8.5}, {6.5, 8.5}}, h, true),
                Circle({5, 5}, 1.5, h, true)};
  d.holeCentres = {{2.5, 2.5}, {7.5, 7.5}, {5, 5}};
  d.area = area;
  return d;
}

TDomain Disc(double n) {
  const double area = kPi * 25;
  TDomain d;
  d.polygons = {Circle({0, 0}, 5, SizeFor(area, n), false)};
  d.area = area;
  return d;
}

// A 10 x 10 plate with 40 small openings, squares of side 0.02 and circles
// of radius 0.012 in turn, divided as the meshing driver divides short lines:
// below about 10^5 triangles they are much smaller than the elements.
TDomain PlateWithOpenings(double n) {
  double area = 100;
  std::vector<TMeshPolygon> holes;
  std::vector<TTopoPoint> centres;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 5; ++j) {
      const TTopoPoint c{0.9 + i * 1.175, 1.2 + j * 1.9};
      centres.push_back(c);
      if ((i + j) % 2 == 0)
        area -= 0.02 * 0.02;
      else
        area -= kPi * 0.012 * 0.012;
    }
  const double h = SizeFor(area, n);
  TDomain d;
  d.polygons = {Divided({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, h, false)};
  for (size_t k = 0; k < centres.size(); ++k) {
    const TTopoPoint c = centres[k];
    const int i = static_cast<int>(k) / 5, j = static_cast<int>(k) % 5;
    if ((i + j) % 2 == 0)
      d.polygons.push_back(
          Divided({{c.X - 0.01, c.Y - 0.01}, {c.X + 0.01, c.Y - 0.01}, {c.X + 0.01, c.Y + 0.01}, {c.X - 0.01, c.Y + 0.01}}, h, true));
    else
      d.polygons.push_back(Circle(c, 0.012, h, true));
  }
  d.holeCentres = centres;
  d.area = area;
  return d;
}

// A 10 x 6 slab with a 2 x 2 opening, at the model's default tolerance, as
// the element tools mesh it.
TDomain SlabWithOpening(double n) {
  const double area = 60 - 4;
  const double h = SizeFor(area, n);
  TDomain d;
  d.polygons = {Divided({{0, 0}, {10, 0}, {10, 6}, {0, 6}}, h, false), Divided({{4, 2}, {6, 2}, {6, 4}, {4, 4}}, h, true)};
  d.holeCentres = {{5, 3}};
  d.area = area;
  d.tolerance = 1e-3;
  return d;
}

// The slab with an opening stretched to 30 x 15, threefold along and two
// and a half fold across, its boundary divisions with it (longer than the
// elements): at 10^6 triangles its mesh once kept two triangles of 29.9
// degrees around a point with three neighbours.
TDomain LongSlabWithOpening(double n) {
  TDomain d = SlabWithOpening(n);
  for (TMeshPolygon& p : d.polygons)
    for (TTopoPoint& q : p) q = {3 * q.X, 2.5 * q.Y};
  d.holeCentres = {{15, 7.5}};
  d.area *= 7.5;
  return d;
}

struct TStats {
  size_t triangles = 0;
  double minAngle = 180, meanQuality = 0, worstQuality = 1;
  // The mesher's own measure: |60 - a| + |60 - b| + |60 - c| in degrees,
  // 0 for an equilateral triangle.
  double meanDeviation = 0;
  size_t under30 = 0;  // triangles with an angle below 30 degrees
};

void AddTriangle(TStats& s, TTopoPoint a, TTopoPoint b, TTopoPoint c) {
  const TTopoPoint v[3] = {a, b, c};
  double l2 = 0, smallest = 180;
  for (int i = 0; i < 3; ++i) {
    const TTopoPoint p = v[i], q = v[(i + 1) % 3], r = v[(i + 2) % 3];
    const double cs = ((q.X - p.X) * (r.X - p.X) + (q.Y - p.Y) * (r.Y - p.Y)) /
                      (std::hypot(q.X - p.X, q.Y - p.Y) * std::hypot(r.X - p.X, r.Y - p.Y));
    const double angle = std::acos(std::max(-1.0, std::min(1.0, cs))) * 180 / kPi;
    smallest = std::min(smallest, angle);
    s.minAngle = std::min(s.minAngle, angle);
    s.meanDeviation += std::fabs(60 - angle);
    l2 += (q.X - p.X) * (q.X - p.X) + (q.Y - p.Y) * (q.Y - p.Y);
  }
  const double area = std::fabs((b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X)) / 2;
  const double q = 4 * std::sqrt(3.0) * area / l2;
  s.meanQuality += q;
  s.worstQuality = std::min(s.worstQuality, q);
  s.under30 += smallest < 30;
  ++s.triangles;
}

// cpuSeconds: processor time (user and system), less disturbed than the
// wall clock by other work on the machine; 0 when not known.
void Report(benchmark::State& state, const TStats& s, double seconds, double cpuSeconds) {
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["tri_per_s"] = seconds > 0 ? s.triangles / seconds : 0;
  state.counters["cpu_s"] = cpuSeconds;
  state.counters["tri_per_cpu_s"] = cpuSeconds > 0 ? s.triangles / cpuSeconds : 0;
  state.counters["min_angle"] = s.minAngle;
  state.counters["mean_q"] = s.triangles ? s.meanQuality / static_cast<double>(s.triangles) : 0;
  state.counters["worst_q"] = s.worstQuality;
  state.counters["mean_dev"] = s.triangles ? s.meanDeviation / static_cast<double>(s.triangles) : 0;
  state.counters["under_30"] = s.triangles ? static_cast<double>(s.under30) / static_cast<double>(s.triangles) : 0;
}

TDomain MakeDomain(int which, double n) {
  switch (which) {
    case 0: return SquareWithHoles(n);
    case 1: return Disc(n);
    case 2: return PlateWithOpenings(n);
    case 3: return SlabWithOpening(n);
    default: return LongSlabWithOpening(n);
  }
}

// A fingerprint of a mesh's points and triangles, bit for bit, for telling
// from the benchmark's output whether a change left the meshes as they were.
uint64_t MeshFingerprint(const TMeshOutput& m) {
  uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](const void* data, size_t bytes) {
    const unsigned char* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ b[i]) * 1099511628211ULL;
  };
  mix(m.points.data(), m.points.size() * sizeof(TTopoPoint));
  mix(m.triangles.data(), m.triangles.size() * sizeof(TMeshOutputTriangle));
  return h;
}

void BM_Korvan(benchmark::State& state) {
  const TDomain d = MakeDomain(static_cast<int>(state.range(0)), static_cast<double>(state.range(1)));
  const double h = SizeFor(d.area, static_cast<double>(state.range(1)));
  TMeshExchangeFolder folder;
  TStats stats;
  double seconds = 0, cpu = 0;
  meshtest::TMeshCheck check;
  // In the memory of a scope of its own, as the meshing driver runs.
  const MeshArena::TThreadScope arena;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::clock_t c0 = std::clock();
    const TMeshDomainResult r = MeshDomain(folder, {d.polygons, {}}, h, d.tolerance, 1, nullptr);
    cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    stats = TStats{};
    if (r.code != 0) {
      state.SkipWithError(("mesher error " + std::to_string(r.code)).c_str());
      break;
    }
    for (const TMeshOutputTriangle& t : r.mesh.triangles)
      AddTriangle(stats, r.mesh.points[static_cast<size_t>(t.points[0] - 1)],
                  r.mesh.points[static_cast<size_t>(t.points[1] - 1)], r.mesh.points[static_cast<size_t>(t.points[2] - 1)]);
    char label[32];
    std::snprintf(label, sizeof label, "mesh %016llx", static_cast<unsigned long long>(MeshFingerprint(r.mesh)));
    state.SetLabel(label);
    // The mesher tests' check of validity and conformity, outside the time.
    check = meshtest::CheckMesh({d.polygons, {}}, r.mesh);
  }
  Report(state, stats, seconds, cpu);
  state.counters["valid"] = check.valid ? 1 : 0;
  state.counters["max_angle"] = check.maxAngle;
  if (!check.valid) state.SkipWithError(("invalid mesh: " + check.fault).c_str());
}

// The domains of a model side by side: `count` slabs with an opening of
// about `n` triangles each, on 1 thread and on `threads`; the meshes must
// be the same bit for bit.
void BM_KorvanDomains(benchmark::State& state) {
  const int32_t threads = static_cast<int32_t>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  const double n = static_cast<double>(state.range(2));
  const TDomain d = SlabWithOpening(n);
  const double h = SizeFor(d.area, n);
  std::vector<TMeshJob> jobs, reference;
  for (int k = 0; k < count; ++k) {
    // Each slab a little apart from the others, as floors of a building.
    TMeshJob job;
    for (TMeshPolygon p : d.polygons) {
      for (TTopoPoint& q : p) q.X += 0.001 * k;
      job.input.polygons.push_back(p);
    }
    jobs.push_back(job);
  }
  reference = jobs;
  MeshJobsInParallel(reference, h, d.tolerance, 1, nullptr);
  double seconds = 0, cpu = 0;
  size_t triangles = 0;
  bool same = true;
  for (auto _ : state) {
    std::vector<TMeshJob> run = jobs;
    const auto t0 = std::chrono::steady_clock::now();
    const std::clock_t c0 = std::clock();
    MeshJobsInParallel(run, h, d.tolerance, threads, nullptr);
    cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    triangles = 0;
    for (size_t k = 0; k < run.size(); ++k) {
      const TMeshOutput& a = run[k].result.mesh;
      const TMeshOutput& b = reference[k].result.mesh;
      triangles += a.triangles.size();
      same = same && run[k].result.code == 0 && a.points.size() == b.points.size() &&
             a.triangles.size() == b.triangles.size() &&
             std::memcmp(a.points.data(), b.points.data(), a.points.size() * sizeof(TTopoPoint)) == 0 &&
             std::memcmp(a.triangles.data(), b.triangles.data(), a.triangles.size() * sizeof(TMeshOutputTriangle)) == 0;
    }
  }
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["tri_per_s"] = seconds > 0 ? triangles / seconds : 0;
  state.counters["cpu_s"] = cpu;
  state.counters["same_as_1_thread"] = same ? 1 : 0;
}
BENCHMARK(BM_KorvanDomains)
    ->ArgNames({"threads", "domains", "n"})
    ->Args({1, 32, 30000})
    ->Args({8, 32, 30000})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The domain with a window to keep alive, as in the program: looking at
// the window's messages costs a few microseconds; the run asks at every
// step and at every point it smooths, and the messages are looked at when
// a few milliseconds have passed.
int64_t gPumps = 0;
void BM_KorvanWithWindow(benchmark::State& state) {
  const TDomain d = MakeDomain(3, static_cast<double>(state.range(0)));
  const double h = SizeFor(d.area, static_cast<double>(state.range(0)));
  TMeshExchangeFolder folder;
  TopoProcessMessagesProc = [] {
    ++gPumps;
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(3);
    while (std::chrono::steady_clock::now() < until) {
    }
  };
  double seconds = 0, cpu = 0;
  size_t triangles = 0;
  const uint32_t asked0 = TopoMessagesAsked;
  gPumps = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::clock_t c0 = std::clock();
    const TMeshDomainResult r = MeshDomain(folder, {d.polygons, {}}, h, d.tolerance, 1, nullptr);
    cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    triangles = r.mesh.triangles.size();
  }
  TopoProcessMessagesProc = nullptr;
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["tri_per_cpu_s"] = cpu > 0 ? triangles / cpu : 0;
  state.counters["asked"] = static_cast<double>(TopoMessagesAsked - asked0);
  state.counters["looked"] = static_cast<double>(gPumps);
}
BENCHMARK(BM_KorvanWithWindow)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A slab with an opening of about n triangles meshed once, as the driver
// meshes it, in the memory of a scope of its own: the set-up of the
// benchmarks of what follows the meshing.
class TMeshedSlab {
 public:
  explicit TMeshedSlab(double n) {
    const TDomain d = SlabWithOpening(n);
    const double h = SizeFor(d.area, n);
    TopoMath::SetTolerance(MesherTolerance({d.polygons, {}}, h, d.tolerance));
    WriteMeshInput(fFolder.InputFile(), d.polygons, {});
    fMesher = std::make_unique<TAFMesh>("Korvan_Mesh", 30 * kPi / 180, 0.5, h, nullptr, nullptr, true);
    fMeshed = fMesher->Run(fFolder.InputFile(), fFolder.OutputFile(), 0, 100, TopoMath::Tolerance(), false, "", "");
  }
  bool Meshed() const { return fMeshed; }
  TAFMesh& Mesher() { return *fMesher; }
  const TMeshExchangeFolder& Folder() const { return fFolder; }

 private:
  TMeshExchangeFolder fFolder;
  const MeshArena::TThreadScope fArena;
  std::unique_ptr<TAFMesh> fMesher;  // in the scope's memory
  bool fMeshed = false;
};

// The Laplacian smoothing alone on the points of a slab with an opening of
// about n triangles meshed once beforehand, `steps` steps (100 as the
// driver asks; 0 for the cost of gathering the neighbours and writing the
// points back); each iteration smooths a fresh copy of the same mesh.
void BM_KorvanSmoothing(benchmark::State& state) {
  TMeshedSlab slab(static_cast<double>(state.range(0)));
  const int32_t steps = static_cast<int32_t>(state.range(1));
  if (!slab.Meshed()) {
    state.SkipWithError("the slab was not meshed");
    return;
  }
  TAFMesh& mesher = slab.Mesher();
  slab.Folder().DeleteFiles();
  int64_t points = 0;
  TTopoClass copy("copy", nullptr, nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    copy.Assign(mesher.rTopoData.get(), false);
    // As after a compaction, which the driver's smoothing follows: no
    // polygon keeps an area or a box.
    for (int32_t k = 0; k < copy.rPolygons.Count(); ++k) copy.rPolygons.ClearCache(k);
    state.ResumeTiming();
    mesher.Smooth(0, copy, false, steps);
    points = copy.rPoints.Count() - mesher.rFirstNewPointIdx;
  }
  state.counters["moved_points"] = static_cast<double>(points);
  state.counters["point_steps_per_s"] =
      benchmark::Counter(static_cast<double>(points) * steps, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_KorvanSmoothing)
    ->ArgNames({"n", "steps"})
    ->Args({100000, 0})
    ->Args({100000, 100})
    ->Args({1000000, 0})
    ->Args({1000000, 100})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);

// The mesh exchange file of a slab with an opening of about n triangles,
// meshed once beforehand: each iteration writes the file as the mesher
// does at the end of a run and reads it back as the driver does.
void BM_KorvanMeshFile(benchmark::State& state) {
  TMeshedSlab slab(static_cast<double>(state.range(0)));
  if (!slab.Meshed()) {
    state.SkipWithError("the slab was not meshed");
    return;
  }
  TAFMesh& mesher = slab.Mesher();
  const TMeshExchangeFolder& folder = slab.Folder();
  size_t triangles = 0;
  for (auto _ : state) {
    mesher.WriteOutput(folder.OutputFile());
    triangles = ReadMeshOutput(folder.OutputFile()).triangles.size();
  }
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["tri_per_s"] =
      benchmark::Counter(static_cast<double>(triangles), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_KorvanMeshFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(1);

bool HaveProgram(const char* name) {
  const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Runs a command under the time program, when there is one, for the
// processor time the command used; 0 when not known.
int RunTimed(const std::string& command, const std::string& timeFile, double& cpuSeconds) {
  cpuSeconds = 0;
  const bool timed = HaveProgram("/usr/bin/time");
  const int rc = std::system(((timed ? "/usr/bin/time -f '%U %S' -o " + timeFile + " " : std::string()) + command).c_str());
  if (timed) {
    std::ifstream in(timeFile);
    double user = 0, sys = 0;
    if (in >> user >> sys) cpuSeconds = user + sys;
  }
  return rc;
}

// Reads the nodes and triangles of a Gmsh version 2 mesh file.
TStats ReadGmsh(const std::string& file) {
  TStats s;
  std::ifstream in(file);
  std::string line;
  std::vector<TTopoPoint> nodes;
  std::vector<int> ids;
  while (std::getline(in, line)) {
    if (line == "$Nodes") {
      size_t n;
      in >> n;
      for (size_t i = 0; i < n; ++i) {
        int id;
        double x, y, z;
        in >> id >> x >> y >> z;
        if (static_cast<size_t>(id) >= nodes.size()) nodes.resize(static_cast<size_t>(id) + 1);
        nodes[static_cast<size_t>(id)] = {x, y};
      }
    } else if (line == "$Elements") {
      size_t n;
      in >> n;
      std::getline(in, line);
      for (size_t i = 0; i < n; ++i) {
        std::getline(in, line);
        std::istringstream ls(line);
        int id, type, tags;
        ls >> id >> type >> tags;
        for (int t = 0; t < tags; ++t) ls >> id;
        if (type != 2) continue;
        int a, b, c;
        ls >> a >> b >> c;
        AddTriangle(s, nodes[static_cast<size_t>(a)], nodes[static_cast<size_t>(b)], nodes[static_cast<size_t>(c)]);
      }
    }
  }
  return s;
}

void BM_Gmsh(benchmark::State& state) {
  if (!HaveProgram("gmsh")) {
    state.SkipWithError("gmsh is not installed");
    return;
  }
  const TDomain d = MakeDomain(static_cast<int>(state.range(0)), static_cast<double>(state.range(1)));
  const double h = SizeFor(d.area, static_cast<double>(state.range(1)));
  TMeshExchangeFolder folder;
  const std::string geo = folder.Folder() + "d.geo", msh = folder.Folder() + "d.msh";
  {
    std::ofstream g(geo);
    g.precision(17);
    int point = 0, line = 0;
    std::vector<int> loops;
    for (size_t k = 0; k < d.polygons.size(); ++k) {
      const TMeshPolygon& p = d.polygons[k];
      const int first = point + 1, n = static_cast<int>(p.size()) - 1;
      for (int i = 0; i < n; ++i) g << "Point(" << ++point << ") = {" << p[static_cast<size_t>(i)].X << ", " << p[static_cast<size_t>(i)].Y << ", 0, " << h << "};\n";
      const int firstLine = line + 1;
      for (int i = 0; i < n; ++i) g << "Line(" << ++line << ") = {" << first + i << ", " << first + (i + 1) % n << "};\n";
      g << "Curve Loop(" << k + 1 << ") = {";
      for (int i = 0; i < n; ++i) g << (i ? ", " : "") << firstLine + i;
      g << "};\n";
      loops.push_back(static_cast<int>(k) + 1);
    }
    g << "Plane Surface(1) = {";
    for (size_t i = 0; i < loops.size(); ++i) g << (i ? ", " : "") << loops[i];
    g << "};\nMesh.Algorithm = 6;\nMesh.CharacteristicLengthFromPoints = 1;\nMesh.CharacteristicLengthExtendFromBoundary = 1;\n";
  }
  TStats stats;
  double seconds = 0, cpu = 0;
  for (auto _ : state) {
    const std::string cmd = "gmsh -2 -nt 1 -format msh2 -v 0 " + geo + " -o " + msh + " >/dev/null 2>&1";
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = RunTimed(cmd, folder.Folder() + "time.txt", cpu);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    if (rc != 0) {
      state.SkipWithError("gmsh failed");
      break;
    }
    stats = ReadGmsh(msh);
  }
  Report(state, stats, seconds, cpu);
}

void BM_Triangle(benchmark::State& state) {
  if (!HaveProgram("triangle")) {
    state.SkipWithError("triangle is not installed");
    return;
  }
  const TDomain d = MakeDomain(static_cast<int>(state.range(0)), static_cast<double>(state.range(1)));
  const double h = SizeFor(d.area, static_cast<double>(state.range(1)));
  TMeshExchangeFolder folder;
  const std::string base = folder.Folder() + "d";
  size_t total = 0;
  for (const TMeshPolygon& p : d.polygons) total += p.size() - 1;
  {
    std::ofstream f(base + ".poly");
    f.precision(17);
    f << total << " 2 0 0\n";
    size_t id = 1;
    for (const TMeshPolygon& p : d.polygons)
      for (size_t i = 0; i + 1 < p.size(); ++i) f << id++ << " " << p[i].X << " " << p[i].Y << "\n";
    f << total << " 0\n";
    id = 1;
    size_t start = 1;
    for (const TMeshPolygon& p : d.polygons) {
      const size_t n = p.size() - 1;
      for (size_t i = 0; i < n; ++i) f << id++ << " " << start + i << " " << start + (i + 1) % n << "\n";
      start += n;
    }
    f << d.holeCentres.size() << "\n";
    for (size_t i = 0; i < d.holeCentres.size(); ++i) f << i + 1 << " " << d.holeCentres[i].X << " " << d.holeCentres[i].Y << "\n";
  }
  TStats stats;
  double seconds = 0, cpu = 0;
  // Triangle reads the area switch as digits and a point only: an exponent
  // would end the number early.
  char area[64];
  std::snprintf(area, sizeof area, "%.15f", h * h * std::sqrt(3.0) / 4);
  for (auto _ : state) {
    const std::string cmd = std::string("triangle -pq30a") + area + "Q " + base + ".poly >/dev/null 2>&1";
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = RunTimed(cmd, folder.Folder() + "time.txt", cpu);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    if (rc != 0) {
      state.SkipWithError("triangle failed");
      break;
    }
    stats = TStats{};
    std::ifstream nodes(base + ".1.node"), eles(base + ".1.ele");
    size_t n, dim, attr, marks;
    nodes >> n >> dim >> attr >> marks;
    std::vector<TTopoPoint> pts(n + 1);
    for (size_t i = 0; i < n; ++i) {
      size_t id;
      double x, y, skip;
      nodes >> id >> x >> y;
      // Attributes and the boundary marker follow the coordinates.
      for (size_t k = 0; k < attr + marks; ++k) nodes >> skip;
      if (!nodes || id >= pts.size()) {
        state.SkipWithError("triangle's node file is damaged");
        return;
      }
      pts[id] = {x, y};
    }
    size_t ne, per, eattr;
    eles >> ne >> per >> eattr;
    for (size_t i = 0; i < ne; ++i) {
      size_t id, a, b, c;
      eles >> id >> a >> b >> c;
      double skip;
      for (size_t k = 3; k < per + eattr; ++k) eles >> skip;
      if (!eles || a >= pts.size() || b >= pts.size() || c >= pts.size()) {
        state.SkipWithError("triangle's element file is damaged");
        return;
      }
      AddTriangle(stats, pts[a], pts[b], pts[c]);
    }
  }
  Report(state, stats, seconds, cpu);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int domain : {0, 1, 2, 3})
    for (int64_t n : {1000, 10000, 100000, 1000000}) b->Args({domain, n});
  b->ArgNames({"domain", "n"})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Korvan)->Apply(Sizes);
BENCHMARK(BM_Korvan)->ArgNames({"domain", "n"})->Args({4, 1000000})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gmsh)->Apply(Sizes);
BENCHMARK(BM_Triangle)->Apply(Sizes);

}  // namespace
