// The model database at the sizes engineers build: a model made node by node
// with a search for each point first, saving and opening models of N nodes,
// 2N lines and N quadrilaterals (to a fresh pair and over an existing one),
// a million change notices followed by one processing, deletions, the
// surface and line operations that geometry tools call surface by surface,
// the validation and mesh removal of meshed domains, and the model check and
// selection question over the whole model, and the model preview.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "graphics/drawing/ModelPreview.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ChangeSet.h"
#include "model/core/KonturKereso.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelFileCheck.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/surfaces/SurfacePointIndex.h"
#include "model/tests/ModelFixture.h"
#include "platform/gdi/Bitmap.h"
#include "platform/system/SysFiles.h"
#include "sections/SzelvenyRec.h"

namespace {

// The jittered grid: points a unit apart, each moved by less than a tenth.
std::vector<TVector3> JitteredGrid(int64_t n) {
  const int64_t side = int64_t(std::ceil(std::cbrt(double(n))));
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> jitter(-0.1, 0.1);
  std::vector<TVector3> points;
  points.reserve(size_t(n));
  for (int64_t k = 0; k < n; ++k)
    points.push_back({double(k % side) + jitter(rng), double(k / side % side) + jitter(rng),
                      double(k / side / side) + jitter(rng)});
  return points;
}

void BM_AddNodeAfterFindCoord(benchmark::State& state) {
  const auto points = JitteredGrid(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto db = std::make_unique<TKorvDataBase>();
    db->Create();
    TDBCspObj& nodes = db->Nodes();
    const double tol = db->ModelTolerance();
    state.ResumeTiming();
    for (const TVector3& p : points)
      if (nodes.FindCoord(p, 1, -1, tol) == 0) nodes.AddNode(p, 0, false, 0);
    state.PauseTiming();
    if (nodes.Count() != int64_t(points.size())) state.SkipWithError("points merged");
    db.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddNodeAfterFindCoord)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Finding every node of a built model again: each search hits.
void BM_FindCoordHit(benchmark::State& state) {
  const auto points = JitteredGrid(state.range(0));
  TKorvDataBase db;
  db.Create();
  for (const TVector3& p : points) db.Nodes().AddNode(p, 0, false, 0);
  const double tol = db.ModelTolerance();
  for (auto _ : state)
    for (const TVector3& p : points) benchmark::DoNotOptimize(db.Nodes().FindCoord(p, 1, -1, tol));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FindCoordHit)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A folder of its own for the files of one benchmark.
struct TScratch {
  std::string path = sys::CreatePrivateTempFolder("KVBENCH");
  ~TScratch() { sys::RemoveFolderTree(path); }
};

std::unique_ptr<TKorvDataBase> GridModel(int64_t n) {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  const int32_t side = int32_t(std::lround(std::sqrt(double(n))));
  fixture::BuildGrid(*db, side, side, false);
  return db;
}

void BM_SaveFresh(benchmark::State& state) {
  auto db = GridModel(state.range(0));
  TScratch scratch;
  int k = 0;
  for (auto _ : state) {
    const std::string name = scratch.path + "fresh" + std::to_string(k++);
    if (!db->Save(name, false)) state.SkipWithError("save failed");
    state.PauseTiming();
    state.counters["MB"] = double(sys::FileSize(name + ".kvs")) / 1e6;
    db->CloseFiles();
    sys::RemoveFile(name + ".kvs");
    sys::RemoveFile(name + ".kve");
    db->Changed(kModelChanged);
    state.ResumeTiming();
  }
  state.counters["surfaces"] = double(db->SurfaceCount());
}

void BM_SaveOver(benchmark::State& state) {
  auto db = GridModel(state.range(0));
  TScratch scratch;
  const std::string name = scratch.path + "over";
  if (!db->Save(name, false)) state.SkipWithError("save failed");
  for (auto _ : state) {
    state.PauseTiming();
    db->Changed(kModelChanged);
    state.ResumeTiming();
    if (!db->Save(name, false)) state.SkipWithError("save failed");
  }
}

void BM_Open(benchmark::State& state) {
  TScratch scratch;
  const std::string name = scratch.path + "open";
  {
    auto db = GridModel(state.range(0));
    if (!db->Save(name, false)) state.SkipWithError("save failed");
  }
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  for (auto _ : state)
    if (!db->Open(name + ".kvs", false)) state.SkipWithError("open failed");
  state.counters["surfaces"] = double(db->SurfaceCount());
}

#define MODEL_SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)
BENCHMARK(BM_SaveFresh) MODEL_SIZES;
BENCHMARK(BM_SaveOver) MODEL_SIZES;
BENCHMARK(BM_Open) MODEL_SIZES;

void BM_ChangedThenProcess(benchmark::State& state) {
  TKorvDataBase db;
  db.Create();
  const TDBChangeSet node = TDBChangeSet{ckNodeTopology} | kModelChanged;
  for (auto _ : state) {
    for (int i = 0; i < 1000000; ++i) db.Changed(node);
    benchmark::DoNotOptimize(db.ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports}));
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_ChangedThenProcess)->Unit(benchmark::kMillisecond);

// A grid of about n lines with n / 2 nodes and n / 2 quadrilaterals; the
// lines made bars when asked.
std::unique_ptr<TKorvDataBase> LineModel(int64_t n, bool bars) {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  const int32_t side = int32_t(std::lround(std::sqrt(double(n) / 2))) + 1;
  fixture::BuildGrid(*db, side, side, false);
  if (bars)
    for (int64_t l = 1; l <= db->Lines().Count(); ++l) db->Lines().SetKind(l, l % 2 ? lkBeam : lkTruss);
  return db;
}

void BM_GetLocalSystem(benchmark::State& state) {
  auto db = LineModel(state.range(0), true);
  TDBVonalObj& lines = db->Lines();
  for (auto _ : state) {
    TLocalFrame m;
    double sum = 0;
    for (int64_t l = 1; l <= lines.Count(); ++l) {
      lines.GetLocalSystem(l, m);
      sum += m[2].z;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["lines"] = double(lines.Count());
  state.SetItemsProcessed(state.iterations() * lines.Count());
}
BENCHMARK(BM_GetLocalSystem)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The line model with three materials, sections and references spread over
// its bars and surfaces, and a support at every node.
std::unique_ptr<TKorvDataBase> ReferringModel(int64_t n) {
  auto db = LineModel(n, true);
  for (int k = 1; k <= 3; ++k) {
    TMaterialRec m{};
    m.Name.Set("M" + std::to_string(k));
    db->Materials().AddMaterial(m);
    TSzelvenyRec sec{};
    sec.Name.Set("S" + std::to_string(k));
    db->Sections().AddSection(sec);
    TReferenceRec r{};
    r.Kind = rkVector;
    r.P2 = {0, 1, double(k)};
    db->References().AddReference(r);
  }
  TDBVonalObj& lines = db->Lines();
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    TLineAttrRec& a = lines.Attrs().Records()[l - 1];
    a.Material = int32_t(l % 3 + 1);
    a.Section = int32_t((l / 3) % 3 + 1);
    a.ZReference = int32_t((l / 9) % 3 + 1);
  }
  TDBFeluletObj& surfaces = db->Surfaces();
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    TSurfaceRec& r = surfaces.SurfaceRef(i);
    r.Kind = ekPlate;
    r.Material = int32_t(i % 3 + 1);
    r.ZReference = int32_t(i % 3 + 1);
  }
  for (int32_t node = 1; node <= db->Nodes().Count(); ++node) {
    TSupportRec r{};
    r.Node = node;
    r.Kind = node % 2 ? skGlobal : skByReference;
    r.Ref = node % 3 + 1;
    db->Supports().AddSupport(r);
  }
  db->ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
  return db;
}

// One deletion per run on a fresh model; the figures are of the deletion only.
template <class Delete>
void RunDeletion(benchmark::State& state, Delete del) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = ReferringModel(state.range(0));
    state.counters["lines"] = double(db->Lines().Count());
    state.ResumeTiming();
    del(*db);
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}

bool AnswerYes(const std::string&) { return true; }

void BM_DeleteLines(benchmark::State& state) {
  RunDeletion(state, [](TKorvDataBase& db) {
    TDBVonalObj& lines = db.Lines();
    for (int64_t l = 10; l <= lines.Count(); l += 10) lines.SetFlag(l, kFlagsSelected, true);
    lines.DeleteLines(0);
  });
}

void BM_DeleteMaterial(benchmark::State& state) {
  AskQuestionProc = AnswerYes;
  RunDeletion(state, [](TKorvDataBase& db) { db.Materials().DeleteMaterial(2); });
  AskQuestionProc = nullptr;
}

void BM_DeleteReferences(benchmark::State& state) {
  RunDeletion(state, [](TKorvDataBase& db) { db.References().DeleteReferences(2); });
}

void BM_DeleteSupports(benchmark::State& state) {
  RunDeletion(state, [](TKorvDataBase& db) {
    TDBTamaszObj& supports = db.Supports();
    for (int64_t i = 7; i <= supports.Count(); i += 10) supports.SetFlag(i, kFlagsSelected, true);
    supports.DeleteSupports(0);
  });
}

// The contour finder on a k x k grid of selected lines (k = 100 to 500): the
// plane is grown over every line from one corner, as deep as the grid is
// large.
void BM_ContourFinderGrid(benchmark::State& state) {
  const int32_t k = int32_t(state.range(0));
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  fixture::BuildGrid(*db, k + 1, k + 1, false);
  int64_t depth = 0, loops = 0;
  for (auto _ : state) {
    state.PauseTiming();
    db->Lines().SelectAll(true);
    state.ResumeTiming();
    TKonturKereso finder(*db);
    auto store = finder.FindContours();
    depth = finder.MaxDepth();
    loops = store ? store->Count() : -1;
  }
  state.counters["lines"] = double(db->Lines().Count());
  state.counters["depth"] = double(depth);
  state.counters["loops"] = double(loops);
}
BENCHMARK(BM_ContourFinderGrid)->DenseRange(100, 500, 100)->Unit(benchmark::kMillisecond)->Iterations(1);

// The surface check over n plate quadrilaterals (about 2n lines), every
// tenth of them running clockwise so that it is turned.
void BM_CheckSurfaces(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = LineModel(2 * state.range(0), false);
    TDBFeluletObj& surfaces = db->Surfaces();
    for (int64_t i = 1; i <= surfaces.Count(); ++i) {
      TSurfaceRec& r = surfaces.SurfaceRef(i);
      r.Kind = ekPlate;
      if (i % 10 == 0) {
        std::swap(r.Corners[1], r.Corners[3]);
        std::swap(r.Edges[0], r.Edges[3]);
        std::swap(r.Edges[1], r.Edges[2]);
      }
    }
    state.counters["surfaces"] = double(surfaces.Count());
    state.ResumeTiming();
    surfaces.CheckSurfaces();
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CheckSurfaces)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The edge and break bits, then element and edge numbers, over about n
// lines bounding plate quadrilaterals (every line between two coplanar
// plates is compared).
void BM_UpdateEdgeFlagsAndRenumber(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = LineModel(state.range(0), false);
    TDBFeluletObj& surfaces = db->Surfaces();
    for (int64_t i = 1; i <= surfaces.Count(); ++i) surfaces.SurfaceRef(i).Kind = ekPlate;
    db->Changed({ckLineFlags, ckLineElements, ckSurfacesOnLines, ckLineSupports, ckLineDomains});
    state.counters["lines"] = double(db->Lines().Count());
    state.ResumeTiming();
    db->Lines().UpdateEdgeFlags();
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UpdateEdgeFlagsAndRenumber)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Deleting every tenth of n plate quadrilaterals with their edge loads
// handed on: one edge load per surface, spread over 50 load cases.
void BM_DeleteSurfacesWithEdgeLoads(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = LineModel(2 * state.range(0), false);
    fixture::AddLoadCases(*db, 50);
    TDBFeluletObj& surfaces = db->Surfaces();
    for (int64_t i = 1; i <= surfaces.Count(); ++i) {
      surfaces.SurfaceRef(i).Kind = ekPlate;
      if (state.range(1)) {
        TTeherRec r = fixture::MakeLoad(int32_t(i % 50 + 1), int32_t(i), 17);
        SetLoadByte(r, 104 + 2, 'G');
        SetLoadByte(r, 108 + 2, 1);
        db->Loads().AddLoad(r);
      }
      surfaces.SetFlag(i, kFlagsSelected, i % 10 == 0);
    }
    state.counters["surfaces"] = double(surfaces.Count());
    state.ResumeTiming();
    surfaces.DeleteSurfaces(0, true, false, true);
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteSurfacesWithEdgeLoads)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

// A tool meshing surface by surface: for each new triangle a search by its
// edges (is it there already?), then the append. The indexes the search
// uses stay valid across the appends.
void BM_AddSurfacesOneByOne(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = std::make_unique<TKorvDataBase>();
    db->Create();
    const int32_t side = int32_t(std::lround(std::sqrt(double(state.range(0)) / 2))) + 1;
    fixture::BuildGrid(*db, side, side, false);
    TDBFeluletObj& surfaces = db->Surfaces();
    const int64_t quads = surfaces.Count();
    state.ResumeTiming();
    int64_t found = 0;
    for (int64_t q = 1; q <= quads; ++q) {
      // The lower-right half of quadrilateral q along its diagonal 1-3.
      const TSurfaceRec r = surfaces.Surface(q);
      TSurfaceRec t;
      TDBFeluletObj::InitSurface(t);
      t.CornerCount = 3;
      t.Corners[0] = r.Corners[0];
      t.Corners[1] = r.Corners[1];
      t.Corners[2] = r.Corners[2];
      t.Edges[0] = r.Edges[0];
      t.Edges[1] = r.Edges[1];
      t.Edges[2] = r.Edges[2];  // stands in for the diagonal
      t.Kind = ekShell;
      found += surfaces.FindByCorners(t.Corners[0], t.Corners[1], 0, t.Corners[2]);
      found += surfaces.FindByEdges(t.Edges[0], t.Edges[1], 0, t.Edges[2]);
      surfaces.AddSurface(t);
    }
    benchmark::DoNotOptimize(found);
    state.counters["added"] = double(quads);
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AddSurfacesOneByOne)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A tool cutting n quadrilaterals one by one across two opposite edges:
// the new nodes, pieces and cut lines are appended as it goes.
void BM_SplitAcrossOneByOne(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = std::make_unique<TKorvDataBase>();
    db->Create();
    const int32_t side = int32_t(std::lround(std::sqrt(double(state.range(0))))) + 1;
    fixture::BuildGrid(*db, side, side, false);
    TDBFeluletObj& surfaces = db->Surfaces();
    TDBVonalObj& lines = db->Lines();
    TDBCspObj& nodes = db->Nodes();
    const int64_t quads = surfaces.Count();
    for (int64_t i = 1; i <= quads; ++i) surfaces.SurfaceRef(i).Kind = ekShell;
    TLineAttrRec attr;
    TDBVonalObj::InitAttr(attr);
    TLineFpAttrRec fp;
    TDBVonalObj::InitFpAttr(fp);
    auto line = [&](int32_t a, int32_t b) { return int32_t(lines.AddLine({a, b}, lkPlain, false, fp, attr)); };
    auto cut = [&](int32_t a, int32_t b, int32_t (&pieces)[2]) {
      TVector3 p, q;
      nodes.GetCoord(a, p);
      nodes.GetCoord(b, q);
      const int32_t m = int32_t(nodes.AddNode({(p.x + q.x) / 2, (p.y + q.y) / 2, 0}, 0, true, 0));
      pieces[0] = line(a, m);
      pieces[1] = line(m, b);
      return m;
    };
    state.ResumeTiming();
    // Each cut replacing its surface (range 1: the first piece takes over
    // the old number, the second goes to the end), or keeping it with all
    // old ones deleted at the end in one deletion.
    const bool each = state.range(1) != 0;
    for (int64_t i = 1; i <= quads; ++i) {
      const TSurfaceRec r = surfaces.Surface(i);
      int32_t first[2], second[2];
      const int32_t m1 = cut(r.Corners[0], r.Corners[1], first);
      const int32_t m2 = cut(r.Corners[2], r.Corners[3], second);
      surfaces.SplitAcross(i, r.Edges[0], each, false, second, first, line(m1, m2), r.Edges[2]);
    }
    if (!each) {
      surfaces.SelectAll(false);
      for (int64_t k = 1; k <= quads; ++k) surfaces.SetFlag(k, kFlagsSelected, true);
      surfaces.DeleteSurfaces(0, false, false, true);
    }
    state.counters["split"] = double(quads);
    state.counters["surfaces"] = double(surfaces.Count());
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SplitAcrossOneByOne)->Args({1000, 1})->Args({2500, 1})->Args({10000, 1})->Args({100000, 1})->Args({1000, 0})->Args({2500, 0})->Args({10000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);

// A mesh refinement halving every edge of n quadrilaterals one by one
// (four quarters round a middle node each), each replacing its surface
// (range 1: the first quarter takes over its number) or all old ones
// deleted at the end in one deletion (range 0).
void BM_RefineFourEdgesOneByOne(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = std::make_unique<TKorvDataBase>();
    db->Create();
    const int32_t side = int32_t(std::lround(std::sqrt(double(state.range(0))))) + 1;
    fixture::BuildGrid(*db, side, side, false);
    TDBFeluletObj& surfaces = db->Surfaces();
    TDBVonalObj& lines = db->Lines();
    TDBCspObj& nodes = db->Nodes();
    const int64_t quads = surfaces.Count();
    for (int64_t i = 1; i <= quads; ++i) surfaces.SurfaceRef(i).Kind = ekShell;
    TLineAttrRec attr;
    TDBVonalObj::InitAttr(attr);
    TLineFpAttrRec fp;
    TDBVonalObj::InitFpAttr(fp);
    auto cut = [&](int32_t a, int32_t b, int32_t (&pieces)[2]) {
      TVector3 p, q;
      nodes.GetCoord(a, p);
      nodes.GetCoord(b, q);
      const int32_t m = int32_t(nodes.AddNode({(p.x + q.x) / 2, (p.y + q.y) / 2, 0}, 0, true, 0));
      pieces[0] = int32_t(lines.AddLine({a, m}, lkPlain, false, fp, attr));
      pieces[1] = int32_t(lines.AddLine({m, b}, lkPlain, false, fp, attr));
    };
    state.ResumeTiming();
    const bool each = state.range(1) != 0;
    for (int64_t i = 1; i <= quads; ++i) {
      const TSurfaceRec r = surfaces.Surface(i);
      int32_t p[4][2];
      for (int e = 0; e < 4; ++e) cut(r.Corners[e], r.Corners[(e + 1) % 4], p[e]);
      surfaces.RefineFourEdges(i, r.Edges[0], each, p[3], p[2], p[1], p[0], r.Edges[3], r.Edges[2], r.Edges[1]);
    }
    if (!each) {
      surfaces.SelectAll(false);
      for (int64_t k = 1; k <= quads; ++k) surfaces.SetFlag(k, kFlagsSelected, true);
      surfaces.DeleteSurfaces(0, false, false, true);
    }
    state.counters["refined"] = double(quads);
    state.counters["surfaces"] = double(surfaces.Count());
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RefineFourEdgesOneByOne)->Args({2500, 1})->Args({10000, 1})->Args({1000, 0})->Args({2500, 0})->Args({10000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);

// A tool dividing n lines one by one into four, keeping them (the meshing
// driver's use): the grid's lines are surface and domain edges; with
// range(1) = 1 each line carries a uniform load of its own.
void BM_DivideEqualOneByOne(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = std::make_unique<TKorvDataBase>();
    db->Create();
    const int32_t side = int32_t(std::lround(std::sqrt(double(state.range(0)) / 2))) + 1;
    fixture::BuildGrid(*db, side, side, true);
    TDBVonalObj& lines = db->Lines();
    const int64_t n = std::min<int64_t>(lines.Count(), state.range(0));
    for (int64_t l = 1; l <= n && state.range(1) != 0; ++l) {
      lines.SetKind(l, lkBeam);
      db->Loads().AddLoad(fixture::MakeLoad(1, int32_t(l), 5));
    }
    state.ResumeTiming();
    for (int64_t l = 1; l <= n; ++l) lines.DivideEqual(l, 4, false);
    state.counters["divided"] = double(n);
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DivideEqualOneByOne)->Args({2500, 0})->Args({10000, 0})->Args({10000, 1})->Args({40000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);

// The surface at each of m (range 2) points over an n-quadrilateral grid
// (some off the grid): by the scan (range 1 = 0) or through the index, its
// building included (range 1 = 1).
void BM_FindSurfaceAtPoint(benchmark::State& state) {
  auto db = LineModel(2 * state.range(0), false);
  TDBFeluletObj& surfaces = db->Surfaces();
  const double side = std::sqrt(double(surfaces.Count()));
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> at(-0.1 * side, 1.1 * side);
  std::vector<TVector3> points(size_t(state.range(2)));
  for (TVector3& p : points) p = {at(rng), at(rng), 0};
  for (auto _ : state) {
    int64_t found = 0;
    if (state.range(1)) {
      const TSurfacePointIndex index(surfaces);
      for (const TVector3& p : points) found += surfaces.FindSurfaceAtPoint(p, index) > 0;
    } else {
      for (const TVector3& p : points) found += surfaces.FindSurfaceAtPoint(p) > 0;
    }
    state.counters["found"] = double(found);
  }
  state.counters["surfaces"] = double(surfaces.Count());
}
BENCHMARK(BM_FindSurfaceAtPoint)
    ->Args({10000, 0, 1000})
    ->Args({10000, 1, 1000})
    ->Args({10000, 1, 100000})
    ->Args({1000000, 1, 100000})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

#define DELETION_SIZES ->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)
BENCHMARK(BM_DeleteLines) DELETION_SIZES;
BENCHMARK(BM_DeleteMaterial) DELETION_SIZES;
BENCHMARK(BM_DeleteReferences) DELETION_SIZES;
BENCHMARK(BM_DeleteSupports) DELETION_SIZES;

// --- Rigid bodies ---

// A grid of lines without surface elements, about n lines; every line
// selected, so that the bodies of the rows merge through the columns.
void BM_AddSelectedLines(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = std::make_unique<TKorvDataBase>();
    db->Create();
    const int32_t side = int32_t(std::lround(std::sqrt(double(state.range(0)) / 2))) + 1;
    for (int32_t j = 0; j < side; ++j)
      for (int32_t i = 0; i < side; ++i) db->Nodes().AddNode({double(i), double(j), 0}, 0, false, 0);
    for (int32_t j = 0; j < side; ++j)
      for (int32_t i = 0; i < side; ++i) {
        const int32_t n = j * side + i + 1;
        if (i + 1 < side) fixture::AddLine(*db, n, n + 1);
        if (j + 1 < side) fixture::AddLine(*db, n, n + side);
      }
    db->Lines().SelectAll(true);
    state.ResumeTiming();
    db->RigidBodies().AddSelectedLines();
    benchmark::DoNotOptimize(db->RigidBodies().Count());
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AddSelectedLines)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- Domains ---

// b x b domains, each meshed into e x e quadrilaterals marked as the mesher
// marks them: every node and line a mesh object, every element its domain's.
std::unique_ptr<TKorvDataBase> MeshedDomains(int32_t b, int32_t e) {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  const int32_t side = b * e + 1;
  auto node = [&](int32_t i, int32_t j) { return j * side + i + 1; };
  for (int32_t j = 0; j < side; ++j)
    for (int32_t i = 0; i < side; ++i) db->Nodes().AddNode({double(i), double(j), 0}, 0, true, 0);
  std::vector<int32_t> xLine(size_t(side) * size_t(side)), yLine(size_t(side) * size_t(side));
  for (int32_t j = 0; j < side; ++j)
    for (int32_t i = 0; i < side; ++i) {
      const size_t k = size_t(j) * size_t(side) + size_t(i);
      if (i + 1 < side) xLine[k] = int32_t(fixture::AddLine(*db, node(i, j), node(i + 1, j), lkPlainEdge));
      if (j + 1 < side) yLine[k] = int32_t(fixture::AddLine(*db, node(i, j), node(i, j + 1), lkPlainEdge));
    }
  auto at = [&](const std::vector<int32_t>& v, int32_t i, int32_t j) { return v[size_t(j) * size_t(side) + size_t(i)]; };
  for (int32_t j = 0; j + 1 < side; ++j)
    for (int32_t i = 0; i + 1 < side; ++i) {
      const int64_t s = fixture::AddSurface(*db, {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)},
                                            {at(xLine, i, j), at(yLine, i + 1, j), at(xLine, i, j + 1), at(yLine, i, j)},
                                            ekShell, 0, 0.2f);
      db->Surfaces().SurfaceRef(s).Domain = (j / e) * b + i / e + 1;
    }
  for (int32_t bj = 0; bj < b; ++bj)
    for (int32_t bi = 0; bi < b; ++bi) {
      const int32_t i0 = bi * e, j0 = bj * e;
      TRegioPoliDataA outline;
      for (int32_t k = 0; k < e; ++k) outline.push_back({at(xLine, i0 + k, j0), 1});
      for (int32_t k = 0; k < e; ++k) outline.push_back({at(yLine, i0 + e, j0 + k), 1});
      for (int32_t k = e - 1; k >= 0; --k) outline.push_back({at(xLine, i0 + k, j0 + e), 2});
      for (int32_t k = e - 1; k >= 0; --k) outline.push_back({at(yLine, i0, j0 + k), 2});
      const int64_t d = fixture::AddDomain(*db, outline, ekShell);
      TDomainRec r;
      db->Domains().GetDomain(d, r);
      r.Props.Thickness = 0.2f;
      db->Domains().PutDomain(d, r);
    }
  for (int64_t l = 1; l <= db->Lines().Count(); ++l) db->Lines().Flags2().SetFlags(l, 0x0001);
  db->Changed({ckDomainSurfaces, ckSurfacesOnLines, ckSurfacesAtNodes});
  return db;
}

// Validation after a geometry change of about 10^3 domains meshed into
// about 10^5 elements.
void BM_ValidateDomains(benchmark::State& state) {
  const int32_t b = int32_t(state.range(0)), e = int32_t(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    auto db = MeshedDomains(b, e);
    state.counters["domains"] = double(db->Domains().Count());
    state.counters["surfaces"] = double(db->Surfaces().Count());
    state.ResumeTiming();
    db->Domains().ValidateAll();
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ValidateDomains)->Args({32, 10})->Unit(benchmark::kMillisecond)->Iterations(1);

// Removing the mesh of one domain of e x e elements.
void BM_RemoveMesh(benchmark::State& state) {
  const int32_t e = int32_t(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto db = MeshedDomains(1, e);
    state.counters["surfaces"] = double(db->Surfaces().Count());
    state.ResumeTiming();
    db->Domains().RemoveMesh(1);
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RemoveMesh)->Arg(100)->Arg(317)->Unit(benchmark::kMillisecond)->Iterations(1);

// The check that runs on every open and save, over the grid model of N
// nodes, 2N lines and N surfaces; against BM_SaveOver of the same size.
void BM_CheckModel(benchmark::State& state) {
  auto db = GridModel(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(db->CheckModel());
  state.counters["surfaces"] = double(db->SurfaceCount());
}
BENCHMARK(BM_CheckModel)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The question asked on every menu update, with nothing selected.
void BM_HasSelection(benchmark::State& state) {
  auto db = GridModel(state.range(0));
  db->SelectAll(false);
  for (auto _ : state) benchmark::DoNotOptimize(db->HasSelection());
}
BENCHMARK(BM_HasSelection)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One section plane along a strip of n shell elements: every element is cut
// and the chain runs through all of them.
void BM_RebuildChains(benchmark::State& state) {
  TKorvDataBase db;
  db.Create();
  const int32_t n = int32_t(state.range(0));
  TDBCspObj& nodes = db.Nodes();
  int32_t lowPrev = 0, highPrev = 0, rungPrev = 0;
  for (int32_t i = 0; i <= n; ++i) {
    const int32_t low = int32_t(nodes.AddNode({double(i), 0, 0}, 0, true, 0));
    const int32_t high = int32_t(nodes.AddNode({double(i), 1, 0}, 0, true, 0));
    const int32_t rung = int32_t(fixture::AddLine(db, low, high, lkPlainEdge));
    if (i > 0) {
      const int32_t a = int32_t(fixture::AddLine(db, lowPrev, low, lkPlainEdge));
      const int32_t b = int32_t(fixture::AddLine(db, highPrev, high, lkPlainEdge));
      fixture::AddSurface(db, {lowPrev, low, high, highPrev}, {a, rung, b, rungPrev}, ekShell);
    }
    lowPrev = low, highPrev = high, rungPrev = rung;
  }
  TSectionPlaneRec plane{};
  TDBMetszoSikObj::SetName(plane, "A");
  plane.Point = {0, 0.5, 0};
  plane.Normal = {0, 1, 0};
  db.SectionPlanes().AddPlane(plane);
  for (auto _ : state) db.SectionPlanes().RebuildChains();
  state.counters["points"] = double(db.SectionPlanes().ChainEntryCount() > 0 ? n : 0);
}
BENCHMARK(BM_RebuildChains)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The preview of a grid of about n lines on a 400 x 300 picture, from above
// and in perspective: the cost must grow with the lines, not faster.
void BM_DrawPreview(benchmark::State& state) {
  TKorvDataBase db;
  db.Create();
  const int32_t side = int32_t(std::lround(std::sqrt(double(state.range(0)) / 2))) + 1;
  for (int32_t j = 0; j < side; ++j)
    for (int32_t i = 0; i < side; ++i) db.Nodes().AddNode({double(i), double(j), 0.01 * i}, 0, false, 0);
  for (int32_t j = 0; j < side; ++j)
    for (int32_t i = 0; i < side; ++i) {
      const int32_t n = j * side + i + 1;
      if (i + 1 < side) fixture::AddLine(db, n, n + 1);
      if (j + 1 < side) fixture::AddLine(db, n, n + side);
    }
  TBitmap picture(400, 300);
  TPreviewParams params;
  params.Margin = 12;
  params.LineColor = 0x808080;
  params.Rect = {0, 0, 400, 300};
  params.Lines = 1;
  const char* view = state.range(1) ? "XYZ" : "XY";
  TPreviewState preview;
  for (auto _ : state) DrawPreview(db, preview, picture.Canvas(), view, params);
  state.counters["lines"] = double(db.Lines().Count());
}
BENCHMARK(BM_DrawPreview)->Args({100000, 0})->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
