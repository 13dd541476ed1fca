// The element tools on large selections: the bar tool's survey and apply on
// 1e4 and 1e5 lines, the surface tool's on 1e4 and 1e5 elements, the domain
// tool building 1e2 and 1e3 domains from 1e4 and 1e5 selected lines, and the
// meshing command against the meshing driver alone at about 1e5 and 1e6
// triangles (the command's own share: its undo snapshot and commit and the
// selection of failures), and the support tools' zero-stiffness check and
// common values over 1e4 and 1e5 selected supports.
// Run: build/bench/edit_elements_bench [--benchmark_filter=...]; the 1e6 rows
// take minutes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "edit/elements/BarElementEdit.h"
#include "edit/elements/ElementStep.h"
#include "edit/elements/MeshCommand.h"
#include "edit/elements/SupportValues.h"
#include "edit/elements/SurfaceElementEdit.h"
#include "foundation/stores/DataBaseUndo.h"
#include "mesher/DomainMeshDriver.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "sections/SzelvenyRec.h"

namespace {

// n selected plain lines in rows of 1000, each a unit long.
std::unique_ptr<TKorvDataBase> LineModel(int64_t n) {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  db->UndoManager().Clear();
  TMaterialRec m{};
  m.Kind = 1;
  for (const char* name : {"S235", "S355"}) {
    m.Name.Set(name);
    db->Materials().AddMaterial(m);
  }
  TSzelvenyRec section{};
  section.Name.Set("HEA 200");
  section.A = 5.38e-3;
  db->Sections().AddSection(section);
  for (int64_t k = 0; k < n; ++k) {
    // Lines fill a row along x before the next row starts 2 higher: k = 1234 runs from (234, 2) to
    // (235, 2). Two nodes are asked for per line, even though one line ends where the next begins.
    const double x = double(k % 1000), y = double(k / 1000) * 2;
    const int32_t a = int32_t(db->Nodes().AddNode({x, y, 0}, 0, false, 0));
    const int32_t b = int32_t(db->Nodes().AddNode({x + 1, y, 0}, 0, false, 0));
    const int64_t l = fixture::AddLine(*db, a, b, lkPlain);
    db->Lines().SetFlag(l, kFlagsSelected, true);
  }
  // The pending changes are worked off here, while the model is being set up, so the timed loops
  // do not begin with them.
  db->ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
  return db;
}

// Material is the one value that varies between calls. The section number 1 refers to the section
// LineModel adds, so these values need a model that holds one.
TBarValues BeamValues(int32_t material) {
  TBarValues v;
  v.Mode = 0;
  v.Kind = lkBeam;
  v.Material = material;
  v.Section = 1;
  v.LocalX = 2;
  v.ZReference = 0;
  return v;
}

void BM_BarSurvey(benchmark::State& state) {
  auto db = LineModel(state.range(0));
  // LineModel leaves plain lines, so they are made beams first and the survey then reads a
  // selection of one kind. This runs once, before timing.
  ApplyBarValues(*db, BeamValues(1));
  // DoNotOptimize keeps the result alive, so the compiler cannot drop a survey whose answer nobody
  // reads.
  for (auto _ : state) benchmark::DoNotOptimize(SurveyBarSelection(*db).KindSummary);
  // Items are selected lines times iterations, which makes the reported rate lines per second and
  // lets the two sizes be compared directly.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BarSurvey)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BarValueLists(benchmark::State& state) {
  auto db = LineModel(state.range(0));
  ApplyBarValues(*db, BeamValues(1));
  // Line numbers run from 1 to Count inclusive. The beams must exist before this loop, since it
  // edits their attributes in place.
  for (int64_t l = 1; l <= db->Lines().Count(); ++l) {
    TLineAttrRec a = db->Lines().Attr(l);
    a.Beam.Ends[0][4].Connection = 2;
    // The remainder caps the list at 5000 distinct stiffnesses: with 10000 lines each value occurs
    // twice, with 100000 lines twenty times. The larger run therefore adds repeats, not new
    // values.
    a.Beam.Ends[0][4].Stiffness = double(l % 5000);
    db->Lines().PutAttr(l, a);
  }
  for (auto _ : state) benchmark::DoNotOptimize(BarValueLists(*db).Stiffnesses.size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BarValueLists)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BarApply(benchmark::State& state) {
  auto db = LineModel(state.range(0));
  ApplyBarValues(*db, BeamValues(1));
  // Starts at the material the setup just applied, so the first timed pass already switches to 2
  // and has real changes to write.
  int32_t material = 1;
  for (auto _ : state) {
    // 3 - 1 gives 2 and 3 - 2 gives 1, so the number stays within the two materials LineModel
    // adds.
    material = 3 - material;  // every iteration changes every line
    benchmark::DoNotOptimize(ApplyBarValues(*db, BeamValues(material)).Count);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BarApply)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

std::unique_ptr<TKorvDataBase> SurfaceModel(int32_t side) {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  db->UndoManager().Clear();
  TMaterialRec m{};
  m.Kind = 2;
  for (const char* name : {"C25/30", "C30/37"}) {
    m.Name.Set(name);
    db->Materials().AddMaterial(m);
  }
  // The grid is sized in nodes, one more each way than the elements wanted: side 100 asks for 101
  // by 101 nodes, which bound 100 by 100 surfaces.
  fixture::BuildGrid(*db, side + 1, side + 1, false);
  db->Surfaces().SelectAll(true);
  db->ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
  return db;
}

TSurfaceValues PlateValues(float thickness) {
  TSurfaceValues v;
  v.Mode = 0;
  v.Kind = 3;
  v.Material = 1;
  v.Thickness = thickness;
  v.XReference = v.ZReference = 0;
  return v;
}

void BM_SurfaceSurvey(benchmark::State& state) {
  auto db = SurfaceModel(int32_t(state.range(0)));
  ApplySurfaceValues(*db, PlateValues(0.2f));
  for (auto _ : state) benchmark::DoNotOptimize(SurveySurfaceSelection(*db).KindSummary);
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
// The argument is the side of the grid, not the element count: 100 gives 10000 surfaces and 316
// gives 99856, close to 1e5. That is why the item count squares it.
BENCHMARK(BM_SurfaceSurvey)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);

void BM_SurfaceApply(benchmark::State& state) {
  auto db = SurfaceModel(int32_t(state.range(0)));
  ApplySurfaceValues(*db, PlateValues(0.2f));
  float t = 0.2f;
  for (auto _ : state) {
    // The exact float comparison works because t only ever holds one of these two literals. The
    // first pass goes to 0.25, away from the thickness set before the loop.
    t = t == 0.2f ? 0.25f : 0.2f;
    benchmark::DoNotOptimize(ApplySurfaceValues(*db, PlateValues(t)).Count);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_SurfaceApply)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);

// n square loops of 100 selected lines each (25 a side), side by side.
std::unique_ptr<TKorvDataBase> LoopModel(int64_t loops) {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  db->UndoManager().Clear();
  for (int64_t k = 0; k < loops; ++k) {
    // Loops stand 40 to a row at a pitch of 30. With sides of 25 this leaves a gap of 5, so
    // neighbours never touch or share a node. Loop 41 starts at (30, 30).
    const double x0 = double(k % 40) * 30, y0 = double(k / 40) * 30;
    std::vector<int32_t> ring;
    for (int side = 0; side < 4; ++side)
      for (int i = 0; i < 25; ++i) {
        const double t = double(i);
        // The ring runs counterclockwise, and each side includes its first corner but not its
        // last, so no corner is added twice. For i = 3 the four sides give (3, 0), (25, 3), (22,
        // 25) and (0, 22).
        const double x = side == 0 ? t : side == 1 ? 25 : side == 2 ? 25 - t : 0;
        const double y = side == 0 ? 0 : side == 1 ? t : side == 2 ? 25 : 25 - t;
        ring.push_back(int32_t(db->Nodes().AddNode({x0 + x, y0 + y, 0}, 0, false, 0)));
      }
    // The remainder joins the last node back to the first, closing the ring with its hundredth
    // line.
    for (size_t i = 0; i < ring.size(); ++i)
      db->Lines().SetFlag(fixture::AddLine(*db, ring[i], ring[(i + 1) % ring.size()], lkPlain), kFlagsSelected, true);
  }
  db->ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
  return db;
}

void BM_DomainBuild(benchmark::State& state) {
  for (auto _ : state) {
    // Building domains changes the model, so each iteration needs a fresh one. Its construction
    // here and its destruction below are kept off the clock.
    state.PauseTiming();
    auto db = LoopModel(state.range(0));
    state.ResumeTiming();
    benchmark::DoNotOptimize(PrepareDomainSelection(*db).Built);
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 100);
}
// One fixed iteration keeps the library from repeating the long untimed setup. The argument counts
// loops, so 1000 means 100000 selected lines.
BENCHMARK(BM_DomainBuild)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A 10 x 6 plate with a 2 x 2 opening, selected.
std::unique_ptr<TKorvDataBase> SlabModel() {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  db->UndoManager().Clear();
  // Adds the corners as nodes, joins them in order with a closing line, and returns the edges in
  // that same order. The outline below is given counterclockwise and the opening clockwise.
  auto loop = [&](const std::vector<std::array<double, 2>>& corners) {
    std::vector<int32_t> n;
    for (const auto& c : corners) n.push_back(int32_t(db->Nodes().AddNode({c[0], c[1], 0}, 0, false, 0)));
    TRegioPoliDataA edges;
    for (size_t k = 0; k < n.size(); ++k)
      edges.push_back({int32_t(fixture::AddLine(*db, n[k], n[(k + 1) % n.size()], lkPlain)), 1});
    return edges;
  };
  const int64_t d = fixture::AddDomain(*db, loop({{0, 0}, {10, 0}, {10, 6}, {0, 6}}), ekPlate);
  fixture::AddHole(*db, d, loop({{4, 2}, {4, 4}, {6, 4}, {6, 2}}));
  db->Changed({ckDomainSurfaces, ckLineDomains, ckTriangulations});
  // The command works on the selection, so the domain has to be selected before the model is
  // handed over.
  db->Domains().SetFlag(d, kFlagsSelected, true);
  return db;
}

// Edge length for about n equilateral triangles over the plate's net area, 10 x 6 less 2 x 2, or
// 56. Each has area sqrt(3)/4 times the edge squared, so n = 100000 gives an edge of about 0.036.
double SizeForTriangles(double n) { return std::sqrt(4 * 56 / (std::sqrt(3.0) * n)); }

// The driver alone, then the command (snapshot, driver, commit, the mesh's
// members for the shown parts, selection),
// each on a fresh model; the counters give the command's share.
void BM_MeshCommandShare(benchmark::State& state) {
  const double size = SizeForTriangles(double(state.range(0)));
  // The two times add up over the iterations and are averaged at the end, while the triangle count
  // and the codes keep the last iteration's values.
  double driverSeconds = 0, commandSeconds = 0, triangles = 0, code = 0, driverCode = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Meshing fills the model, so the driver and the command each get their own identical copy,
    // built while the timer is stopped.
    auto alone = SlabModel();
    auto command = SlabModel();
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    int32_t failed = 0;
    std::vector<TMeshLineEnds> lines;
    std::vector<int32_t> nodes;
    // The driver runs with the benchmark's timer still paused and is measured by its own clock, so
    // the reported time covers the command alone.
    driverCode = TDomainMeshDriver(*alone).MeshDomains(0, size, failed, lines, nodes);
    const auto t1 = Clock::now();
    state.ResumeTiming();
    {
      // The selected domains are noted before meshing and used afterwards to find the members, so
      // the later lookup does not depend on what the selection has become.
      const std::vector<bool> meshed = SelectedDomains(*command);
      // The step lives only inside these braces, so whatever its destructor does falls before t2
      // and counts towards the command.
      TElementStep step(command->UndoManager(), "Meshing");
      const TMeshingOutcome r = MeshSelectedDomains(*command, step, size);
      // What joins the parts the view shows.
      const TMeshMembers members = MeshMembersOfDomains(*command, meshed);
      benchmark::DoNotOptimize(members.Lines.data());
      SelectMeshFailures(*command, r);
      // A refusal takes precedence over the returned code, so it shows up as -2 in the counters.
      code = r.Refused ? -2 : r.Code;
    }
    state.PauseTiming();
    const auto t2 = Clock::now();
    driverSeconds += std::chrono::duration<double>(t1 - t0).count();
    commandSeconds += std::chrono::duration<double>(t2 - t1).count();
    // Must be read before the model is released below.
    triangles = double(command->Surfaces().Count());
    alone.reset();
    command.reset();
    state.ResumeTiming();
  }
  state.counters["triangles"] = triangles;
  state.counters["code"] = code;  // 0 meshed, -2 refused, else the driver's
  state.counters["driver_code"] = driverCode;
  state.counters["driver_s"] = driverSeconds / double(state.iterations());
  state.counters["command_s"] = commandSeconds / double(state.iterations());
  // The extra time as a percentage of the driver's: 10 s alone and 12 s for the command give 20.
  // Noise can push it below zero when the two are nearly equal.
  state.counters["share_pct"] = 100 * (commandSeconds - driverSeconds) / driverSeconds;
}
BENCHMARK(BM_MeshCommandShare)->Arg(100000)->Arg(400000)->Arg(1000000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

// n selected nodal supports, each on its own node.
std::unique_ptr<TKorvDataBase> SupportModel(int64_t n) {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  db->UndoManager().Clear();
  for (int64_t k = 0; k < n; ++k) {
    TSupportRec r{};
    r.Node = int32_t(db->Nodes().AddNode({double(k % 1000), double(k / 1000), 0}, 0, false, 0));
    // Every seventh support, from the first on, has zero in the first component and the others
    // 1e10, so the selection is mixed there. The third component is 1e10 throughout.
    r.Stiffness[0] = k % 7 == 0 ? 0 : 1e10;
    r.Stiffness[2] = 1e10;
    // Limits cycle through 0, 1 and 2, so the fold meets differing values in this component from
    // the second support on.
    r.Limit[2] = double(k % 3);
    db->Supports().SetFlag(db->Supports().AddSupport(r), kFlagsSelected, true);
  }
  return db;
}

// The zero-stiffness check of a modify over every selected support.
void BM_SupportZeroCheck(benchmark::State& state) {
  auto db = SupportModel(state.range(0));
  TSupportDialogValues v;
  v.Mode = 1;
  // Only the third component is entered as zero, the one where every support in the model has a
  // stiffness.
  v.Stiffness = {-1, -1, 0, -1, -1, -1};
  std::string message;
  for (auto _ : state) benchmark::DoNotOptimize(CheckZeroStiffness(*db, v, message));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SupportZeroCheck)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The common values of the selected supports, each checked for its tables first.
void BM_SupportFold(benchmark::State& state) {
  auto db = SupportModel(state.range(0));
  for (auto _ : state) {
    // A fresh accumulator each time, so nothing folded in one iteration carries into the next.
    TSupportWork w;
    const TDBTamaszObj& s = db->Supports();
    for (int64_t i = 1; i <= s.Count(); ++i)
      if (s.HasFlag(i, kFlagsSelected) && SupportRecordUsable(s.Support(i)) && SupportTargetUsable(*db, s.Support(i)))
        w.Fold(s.Support(i));
    // Closes the fold after the last support, before any common value is read.
    w.FinishFold();
    benchmark::DoNotOptimize(w.Limit[2]);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SupportFold)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
