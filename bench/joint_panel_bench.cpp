// A parameter change in the joint window as the engineer sees it: the value
// goes through the rules, the joint's 3D model is rebuilt from scratch, both
// display lists are compiled again and the panel renders the picture at the
// window's panel size on the software renderer and reads it back. The joint
// has every option on (nine bolt rows with ribs, stiffeners, plates,
// extension rib); the goal for the whole change is 10 ms. The same change
// through the window's own edit adds what the window does around it: the
// rules' messages, every page's controls (the row grid, the stiffener list,
// the G1 lengths) shown again and the caption.
#include <benchmark/benchmark.h>

#include "design/steel/JointModel.h"

#include "JointBenchParams.h"
#include "design/steel/ui/JointTaskPanel.h"
#include "design/steel/ui/frmJoint.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Pages.h"
#include "platform/gdi/Bitmap.h"
#include "platform/vcl/Application.h"

namespace {

using namespace joint;

void BM_JointPanelChangeRebuildAndPaint(benchmark::State& state) {
  EnsureApplication();
  TJointParams j = JointBenchParams();
  TObject3DList list(32, nullptr);
  TJointModel model;
  model.BuildSolids(j, list);
  TJointTaskPanel panel(nullptr, nullptr, nullptr);
  panel.Create();
  panel.Solids = &list;
  panel.SetBounds(0, 0, int32_t(state.range(0)), int32_t(state.range(1)));
  panel.InitControls();
  panel.SetGLAlfa(20);
  panel.SetGLGamma(30);
  panel.ZoomAll();
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    j.SetEditValue(kTagA, wide ? 0.30 : 0.29);
    model.BuildSolids(j, list);
    panel.InvalidateAll();
    panel.PaintGL();
  }
  state.counters["solids"] = list.Count;
  // The share of the picture the model covers, so that a run that draws
  // nothing shows.
  const TBitmap* b = panel.Bitmap();
  const TColor background = b->Pixel(0, 0);
  int64_t covered = 0;
  for (int32_t y = 0; y < b->Height(); ++y)
    for (int32_t x = 0; x < b->Width(); ++x) covered += b->Pixel(x, y) != background;
  state.counters["covered"] = double(covered) / (double(b->Width()) * b->Height());
}
BENCHMARK(BM_JointPanelChangeRebuildAndPaint)->Args({623, 467})->Args({1200, 800})->Unit(benchmark::kMillisecond);

void BM_JointWindowChangeRebuildAndPaint(benchmark::State& state) {
  EnsureApplication();
  TKorvDataBase db;
  db.Create();
  // A rule's message would wait for a person: it is only counted.
  static int64_t messages = 0;
  messages = 0;
  ShowErrorProc = [](const std::string&) { ++messages; };
  auto* w = NewForm<TfrmJoint>(nullptr, &db, TJointView{1, 1, 1});
  w->Params = JointBenchParams();
  w->ShowParameters();
  w->apcJoint->SetActivePage(w->tsCsavarok);
  w->PageChanged();
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    w->teA->SetCaption(wide ? "300" : "290");
    w->ParameterChanged();
    w->Panel->PaintGL();
  }
  state.counters["solids"] = w->Solids.Count;
  state.counters["rows"] = w->Params.P.RowCount;
  state.counters["messages"] = double(messages);
  w->Free();
  ShowErrorProc = nullptr;
}
BENCHMARK(BM_JointWindowChangeRebuildAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace

