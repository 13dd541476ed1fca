// The section editor on a plate girder web with 500 round holes (10^4
// outline edges): one mouse move of a placing tool with the overlap and
// containment check, one undo step of an edit, and Clipper intersecting the
// moving shape with the same outlines; the step's check for idle holes
// beside the drawing region it spares.
#include <benchmark/benchmark.h>

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "edit/sections/HoleCheck.h"
#include "edit/sections/OutlineOverlap.h"
#include "edit/sections/SzelvGeomTaszk.h"
#include "edit/sections/SzelvPolygonTaszk.h"
#include "edit/sections/SzelvSelection.h"
#include "edit/sections/SzelvSzerkEditor.h"
#include "edit/sections/SzelvSzerkState.h"
#include "edit/sections/tskSzelvElhelyez.h"
#include "foundation/stores/PackedFile.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "sections/SzelvListUndo.h"
#include "sections/tests/SectionFixture.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/KorvTaskPanel.h"
#include "ui/views/TaskObj.h"

namespace {

constexpr int kHoles = 500, kHoleEdges = 20, kMovingEdges = 48;
constexpr double kPitch = 0.2, kHoleRadius = 0.05, kHeight = 1.0;

std::vector<TVector3> Ring(double cy, double cz, double r, int n) {
  std::vector<TVector3> p;
  for (int k = 0; k <= n; ++k)
    p.push_back({0, cy + r * std::cos(2 * M_PI * k / n), cz + r * std::sin(2 * M_PI * k / n)});
  return p;
}

// The web: one outline and 500 holes in two rows.
struct Girder {
  TAzonPoliListObj fixed, moving;
  TVector3 fixedMin, fixedMax, movingMin, movingMax;
  std::vector<std::vector<TVector3>> rings;
  Girder() {
    fixed.Create();
    moving.Create();
    const double length = kPitch * kHoles / 2;
    int64_t e = fixed.AddPolyline(1, 0, 0);
    for (TVector3 p : std::vector<TVector3>{{0, 0, 0}, {0, length, 0}, {0, length, kHeight}, {0, 0, kHeight}, {0, 0, 0}})
      fixed.AddVertex(e, p);
    rings.push_back({{0, 0, 0}, {0, length, 0}, {0, length, kHeight}, {0, 0, kHeight}, {0, 0, 0}});
    for (int h = 0; h < kHoles; ++h) {
      const double cy = kPitch / 2 + kPitch * (h / 2), cz = h % 2 ? 0.75 : 0.25;
      e = fixed.AddPolyline(h + 2, 1, 1);
      rings.push_back(Ring(cy, cz, kHoleRadius, kHoleEdges));
      for (const TVector3& p : rings.back()) fixed.AddVertex(e, p);
    }
    fixed.UpdateBounds(0);
    fixedMin = {0, 0, 0};
    fixedMax = {0, length, kHeight};
    // The shape on the cursor: a round hole of 48 edges about the origin.
    e = moving.AddPolyline(1, 1, 1);
    for (const TVector3& p : Ring(0, 0, 0.03, kMovingEdges)) moving.AddVertex(e, p);
    moving.UpdateBounds(0);
    movingMin = {0, -0.03, -0.03};
    movingMax = {0, 0.03, 0.03};
  }
};

Girder& TheGirder() {
  static Girder g;
  return g;
}

void BM_PlacingMove(benchmark::State& state) {
  Girder& g = TheGirder();
  TOverlapQuery q;
  q.Moving = &g.moving;
  q.Fixed = &g.fixed;
  q.MovingMin = g.movingMin, q.MovingMax = g.movingMax;
  q.FixedMin = g.fixedMin, q.FixedMax = g.fixedMax;
  q.Containment = true;
  std::vector<int32_t> crossing, notInside;
  int step = 0;
  for (auto _ : state) {
    // Walks along the web's middle, between and across the holes.
    q.Dx = 0.5 + 0.013 * (step++ % 3000);
    q.Dy = 0.5 + 0.2 * std::sin(step * 0.1);
    benchmark::DoNotOptimize(TestOutlineOverlap(q, crossing, notInside));
  }
  state.counters["edges"] = kHoles * kHoleEdges + 4;
}
BENCHMARK(BM_PlacingMove)->Unit(benchmark::kMicrosecond);

ClipperLib::Path ToPath(const std::vector<TVector3>& v, double dx, double dy) {
  ClipperLib::Path path;
  for (const TVector3& p : v)
    path.emplace_back(ClipperLib::cInt(std::llround((p.y + dx) * 1e5)),
                      ClipperLib::cInt(std::llround((p.z + dy) * 1e5)));
  return path;
}

void BM_ClipperIntersect(benchmark::State& state) {
  Girder& g = TheGirder();
  ClipperLib::Paths web;
  for (const auto& r : g.rings) web.push_back(ToPath(r, 0, 0));
  const std::vector<TVector3> shape = Ring(0, 0, 0.03, kMovingEdges);
  int step = 0;
  for (auto _ : state) {
    const double dx = 0.5 + 0.013 * (step++ % 3000), dy = 0.5 + 0.2 * std::sin(step * 0.1);
    ClipperLib::Clipper c;
    c.AddPaths(web, ClipperLib::ptSubject, true);
    c.AddPath(ToPath(shape, dx, dy), ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    c.Execute(ClipperLib::ctIntersection, out, ClipperLib::pftEvenOdd, ClipperLib::pftNonZero);
    benchmark::DoNotOptimize(out.size());
  }
}
BENCHMARK(BM_ClipperIntersect)->Unit(benchmark::kMicrosecond);

// The girder's web as store records: outline and 500 holes of 20 straight
// segments, as one part or with every ring a part of its own.
void GirderSegments(bool partPerRing, std::vector<TSzelvSzakaszRec>& segs, std::vector<TestContour>& contours) {
  const Girder& g = TheGirder();
  for (size_t r = 0; r < g.rings.size(); ++r) {
    TestContour c{uint8_t(r == 0 ? kContourOutline : kContourHole), {}};
    std::vector<std::pair<float, float>> pts;
    for (size_t k = 0; k + 1 < g.rings[r].size(); ++k)
      pts.push_back({float(g.rings[r][k].y), float(g.rings[r][k].z)});
    const size_t first = segs.size();
    AddEdges(segs, c, pts);
    for (size_t k = first; k < segs.size(); ++k) segs[k].Part = uint16_t(partPerRing ? r + 1 : 1);
    contours.push_back(c);
  }
}

void LoadGirder(TSzelvenyList& list, bool partPerRing) {
  std::vector<TSzelvSzakaszRec> segs;
  std::vector<TestContour> contours;
  GirderSegments(partPerRing, segs, contours);
  LoadOneSection(list, TestRecord("Girder"), kGeomSolid, segs, contours);
}

TSzelvSzerkState* GirderEditor() {
  static TSzelvSzerkState* editor = [] {
    auto* e = new TSzelvSzerkState;
    TViewSettingsRec s{};
    e->Create(s);
    LoadGirder(e->Sections, false);
    return e;
  }();
  return editor;
}

// One tool edit of the girder section (a shift) as an undo step, with the
// check for holes outside the solid parts, and its undo.
void BM_UndoStep(benchmark::State& state) {
  TSzelvSzerkState* editor = GirderEditor();
  for (auto _ : state) {
    editor->RunEdit("Move", [editor] { editor->Sections.MoveSection(1, 0.001, 0); });
    editor->Sections.Undo().UndoStep();
  }
  state.counters["segments"] = editor->Sections.SegmentCount(1);
}
BENCHMARK(BM_UndoStep)->Unit(benchmark::kMillisecond);

// The same step without the check for holes outside the solid parts: the
// snapshot, the change and the restore alone.
void BM_UndoSnapshotOnly(benchmark::State& state) {
  TSzelvSzerkState* editor = GirderEditor();
  for (auto _ : state) {
    editor->AddUndoStep("Move");
    editor->Sections.MoveSection(1, 0.001, 0);
    editor->Sections.Undo().UndoStep();
  }
}
BENCHMARK(BM_UndoSnapshotOnly)->Unit(benchmark::kMillisecond);

// The check for holes that cut nothing alone: the quick test on the girder's
// contours (holes apart from everything), and the drawing region it spares,
// which unites all 500 holes (run once).
void BM_InvalidHoleCheck(benchmark::State& state) {
  TSzelvSzerkState* editor = GirderEditor();
  std::vector<TGraphContour> contours;
  for (auto _ : state) {
    editor->Sections.GraphContours(1, contours);
    benchmark::DoNotOptimize(QuickInvalidHoles(contours));
  }
}
BENCHMARK(BM_InvalidHoleCheck)->Unit(benchmark::kMillisecond);

void BM_RegionHoleFlags(benchmark::State& state) {
  TSzelvSzerkState* editor = GirderEditor();
  for (auto _ : state) {
    editor->Sections.ClearGraphs();
    benchmark::DoNotOptimize(editor->Sections.GetGraph(1).HoleFlags.size());
  }
}
BENCHMARK(BM_RegionHoleFlags)->Unit(benchmark::kMillisecond)->Iterations(1);


// The girder's web with every hole a part of its own, its outlines built:
// the editor's contour-hole list of 10^4 outline edges.
TSzelvSzerkEditor* HoleListEditor() {
  static TSzelvSzerkEditor* editor = [] {
    auto* st = new TSzelvSzerkState;
    TViewSettingsRec s{};
    st->Create(s);
    LoadGirder(st->Sections, true);
    st->SectionType = kSzerkSolid;
    st->NotifyChange(SzerkContentChange());
    st->RefreshOutlines(SzerkContentChange());
    auto* ed = new TSzelvSzerkEditor;
    ed->State = st;
    return ed;
  }();
  return editor;
}

void BM_RefreshContourHoleList(benchmark::State& state) {
  TSzelvSzerkEditor* ed = HoleListEditor();
  TKonturLyukRecList pairs;
  BuildContourHoleListEveryPair(ed->State->Sections, ed->State->OutlinePolygons, pairs);
  for (auto _ : state) RefreshContourHoleList(*ed);
  // The same answers as the test of every pair, or no figure.
  bool same = ed->ContourHoles.size() == pairs.size();
  for (size_t k = 0; same && k < pairs.size(); ++k)
    same = ed->ContourHoles[k].Contour == pairs[k].Contour && ed->ContourHoles[k].Holes == pairs[k].Holes;
  if (!same || pairs.empty() || pairs[0].Holes.size() != size_t(kHoles)) state.SkipWithError("answers differ");
  state.counters["edges"] = double(ed->State->Sections.SegmentCount(1));
}
BENCHMARK(BM_RefreshContourHoleList)->Unit(benchmark::kMillisecond);

// The list as the form that tries every pair of edges builds it.
void BM_ContourHoleListEveryPair(benchmark::State& state) {
  TSzelvSzerkEditor* ed = HoleListEditor();
  TKonturLyukRecList pairs;
  for (auto _ : state) BuildContourHoleListEveryPair(ed->State->Sections, ed->State->OutlinePolygons, pairs);
}
BENCHMARK(BM_ContourHoleListEveryPair)->Unit(benchmark::kMillisecond);


// The girder's web (10^4 outline edges) beside a solid part of 2,000 edges
// (a wavy disc left of the web), that part selected: the state of the
// geometry tools.
constexpr int kSelectionEdges = 2000, kCopies = 10;

TSzelvSzerkEditor* CopiesEditor() {
  static TSzelvSzerkEditor* editor = [] {
    auto* st = new TSzelvSzerkState;
    TViewSettingsRec s{};
    DefaultViewSettingsA(s);
    s.Flag91 = 1;
    st->Create(s);
    std::vector<TSzelvSzakaszRec> segs;
    std::vector<TestContour> contours;
    GirderSegments(false, segs, contours);
    const size_t first = segs.size();
    TestContour disc{kContourOutline, {}};
    std::vector<std::pair<float, float>> pts;
    for (int k = 0; k < kSelectionEdges; ++k) {
      const double a = 2 * M_PI * k / kSelectionEdges, r = 0.2 + 0.01 * std::sin(40 * a);
      pts.push_back({float(-0.5 + r * std::cos(a)), float(0.5 + r * std::sin(a))});
    }
    AddEdges(segs, disc, pts);
    for (size_t k = first; k < segs.size(); ++k) segs[k].Part = 2;
    contours.push_back(disc);
    LoadOneSection(st->Sections, TestRecord("Girder"), kGeomSolid, segs, contours);
    st->SectionType = kSzerkSolid;
    st->PixelSize = [] { return 0.001; };
    for (int32_t e = int32_t(first) + 1; e <= int32_t(segs.size()); ++e) st->Sections.SetSegmentFlag(e, kFlagSelected, true);
    st->NotifyChange(SzerkContentChange());
    st->RefreshOutlines(SzerkContentChange());
    auto* ed = new TSzelvSzerkEditor;
    ed->State = st;
    return ed;
  }();
  return editor;
}

// One mouse move of the move tool with ten copies: the copies rebuilt with
// their outlines and checked against the web and each other (the drawing of
// the preview is not part of it). range(0): the cursor's step as a share of
// the disc's width (copies apart above 1, overlapping below).
void BM_TenCopiesMouseMove(benchmark::State& state) {
  TSzelvSzerkEditor* ed = CopiesEditor();
  TSzelvGeomCopies copies(ed->State->Sections, kSzelvGeomMove, kCopies, false, true, 0.001);
  const double share = double(state.range(0)) / 10;
  int step = 0;
  for (auto _ : state) {
    const double wobble = 0.01 * (step++ % 7);
    copies.Compute({{0, -0.5, 0.5}, {0, -0.5 + share * 0.42 + wobble, 0.5 + 0.3 + wobble}});
    copies.Check();
    benchmark::DoNotOptimize(copies.Blocked);
  }
  state.counters["fixed_edges"] = double(ed->State->Sections.SegmentCount(1) - kSelectionEdges);
  state.counters["copy_edges"] = kSelectionEdges;
}
BENCHMARK(BM_TenCopiesMouseMove)->Arg(12)->Arg(5)->Unit(benchmark::kMillisecond);

// Clipper intersecting the ten moved copies with the web in the same move.
void BM_ClipperTenCopies(benchmark::State& state) {
  Girder& g = TheGirder();
  ClipperLib::Paths web;
  for (const auto& r : g.rings) web.push_back(ToPath(r, 0, 0));
  std::vector<TVector3> disc;
  for (int k = 0; k <= kSelectionEdges; ++k) {
    const double a = 2 * M_PI * k / kSelectionEdges, r = 0.2 + 0.01 * std::sin(40 * a);
    disc.push_back({0, -0.5 + r * std::cos(a), 0.5 + r * std::sin(a)});
  }
  int step = 0;
  for (auto _ : state) {
    const double wobble = 0.01 * (step++ % 7);
    ClipperLib::Clipper c;
    c.AddPaths(web, ClipperLib::ptSubject, true);
    for (int k = 1; k <= kCopies; ++k)
      c.AddPath(ToPath(disc, k * (0.5 + wobble), k * (0.3 + wobble)), ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    c.Execute(ClipperLib::ctIntersection, out, ClipperLib::pftEvenOdd, ClipperLib::pftNonZero);
    benchmark::DoNotOptimize(out.size());
  }
}
BENCHMARK(BM_ClipperTenCopies)->Unit(benchmark::kMillisecond);

// The solid polygon's rubber check of one mouse move on the web: 200 counted
// points (a wavy ring inside the web, in hole mode) and the cursor, each
// side tested against the 10^4 outline edges and each point for lying in a
// solid part.
void BM_SolidPolygonRubberCheck(benchmark::State& state) {
  TSzelvSzerkEditor* ed = HoleListEditor();
  TViewSettingsRec s = ed->State->Settings();
  s.Flag91 = 1;
  ed->State->SetSettings(s);
  ed->State->RefreshOutlines(SzerkContentChange());
  ed->State->HoleMode = 1;
  SetSzelvSzerkEditor(ed);
  TKoordObj coord;
  auto tool = std::make_unique<TSzelvTomorPoligonTaszk>(kSzelvToolLevel);
  for (int k = 0; k < 200; ++k) {
    const double a = 1.9 * M_PI * k / 200, r = 0.3 + 0.01 * std::sin(12 * a);
    tool->X.push_back(25 + r * std::cos(a) * 3);
    tool->Y.push_back(0.5 + 0.5 * r * std::sin(a));
  }
  TSzelvTomorPoligonCursor* cursor = tool->RubberCursor();
  int step = 0;
  for (auto _ : state) {
    coord.CurrentPoint = TVector3{0, 25.85 + 0.001 * (step++ % 50), 0.45};
    cursor->Check();
    benchmark::DoNotOptimize(cursor->Invalid);
  }
  state.SetLabel(cursor->Invalid || cursor->SectionCrossing ? "invalid" : "valid");
  tool.reset();
  ed->State->HoleMode = 0;
  SetSzelvSzerkEditor(nullptr);
}
BENCHMARK(BM_SolidPolygonRubberCheck)->Unit(benchmark::kMicrosecond);

// The circle tool's own mouse move in hole mode with the automatic check on
// the same girder (holes as parts): where the click would land is judged
// against 10^4 outline edges, as every move does before the preview is drawn.
void BM_PlacingToolMove(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  EnsureApplication();
  if (!TaskManager) CreateTaskManager();
  TSzelvSzerkEditor* ed = HoleListEditor();
  TViewSettingsRec s = ed->State->Settings();
  s.Flag91 = 1;
  ed->State->SetSettings(s);
  ed->State->HoleMode = 1;
  ed->State->PixelSize = [] { return 0.001; };
  auto* form = new TForm(nullptr);
  form->SetBounds(0, 0, 800, 600);
  auto* panel = new TKorvTaskPanel(form, nullptr, 0, 0, 0, 1, 1);
  panel->SetParent(form);
  panel->Create();
  form->Show();
  ed->Panel = panel;
  SetSzelvSzerkEditor(ed);
  auto tool = std::make_unique<TSzelvTomorKorTaszk>(kSzelvToolLevel, 0, 0, 2 * 0.03);
  TSzelvElhelyezTaszk* t = tool.get();
  TaskManager->StartTask(std::move(tool));
  TSzelvElhelyezCursor* c = t->PlaceCursor();
  c->Prepare();
  int step = 0, blocked = 0;
  for (auto _ : state) {
    c->Point = TVector3{0, 0.5 + 0.013 * (step % 3000), 0.5 + 0.2 * std::sin(step * 0.1)};
    ++step;
    benchmark::DoNotOptimize(c->CheckPlacement());
    blocked += c->Blocked;
  }
  state.counters["edges"] = double(ed->State->Sections.SegmentCount(1));
  state.counters["blocked"] = double(blocked) / std::max(step, 1);
  TaskManager->EndTasksFrom(kLevelNone);
  SetSzelvSzerkEditor(nullptr);
  ed->Panel = nullptr;
  form->Free();
  Application->ProcessMessages();
}
BENCHMARK(BM_PlacingToolMove)->Unit(benchmark::kMicrosecond);

}  // namespace
