// The table browser over a model of 10^6 nodes, 10^6 beams and 5·10^5 plate
// elements: a whole opening and closing on the materials table (the filter
// built, the tree with its counts, the first table shown), and Cancel after
// an edit of node 1 against the desktop's own undo of the same edit.
// Goals: the opening within 0.3 s; Cancel no slower than the undo restore.
#include <benchmark/benchmark.h>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "model/core/ChangeSet.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/frmTbl.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

constexpr int32_t kBrowserNodes = 1000000;
constexpr int32_t kBrowserSurfaces = 500000;

// Two rows of nodes; beams along each row, plates between the rows.
void FillLargeModel(TKorvDataBase& db) {
  const int32_t row = kBrowserNodes / 2;
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t i = 0; i < row; ++i) db.Nodes().AddNode({double(i), double(r), 0}, 0, false, 0);
  for (int32_t i = 1; i <= kBrowserNodes; ++i) fixture::AddLine(db, i, i % kBrowserNodes + 1, lkBeam);
  for (int32_t i = 1; i <= kBrowserSurfaces && i < row; ++i)
    fixture::AddSurface(db, {i, i + 1, row + i + 1, row + i}, {}, ekPlate, 0, 0.2f);
  for (int32_t i = int32_t(db.Surfaces().Count()) + 1; i <= kBrowserSurfaces; ++i)
    fixture::AddSurface(db, {1, 2, row + 1}, {}, ekPlate, 0, 0.2f);
  db.ProcessChanges(TDBChangeSet{ckLineElements, ckSurfaceElements, ckSupports});
}

struct TBrowserDesk {
  TProgramTextsOpen texts;
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
  TfrmTbl* browser = nullptr;
  TBrowserDesk() {
    CreateQuantityObjects();
    CreateTaskManager();
    form = new TForm(nullptr);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    FillLargeModel(*desktop->Database);
    browser = NewForm<TfrmTbl>(form);
    browser->Desktop = desktop;
  }
  ~TBrowserDesk() {
    browser->Free();
    delete form;
    FreeTaskManager();
    FreeQuantityObjects();
  }
};

TBrowserDesk& Desk() {
  static TBrowserDesk desk;
  return desk;
}

void BM_BrowserOpening(benchmark::State& state) {
  TBrowserDesk& d = Desk();
  TTestResponder responder;
  responder.OnShowModal = [](TForm&) { return int(mrOk); };
  for (auto _ : state) {
    d.browser->LastTableId = 45;
    d.browser->Open();
  }
  state.counters["nodes"] = double(kBrowserNodes);
}

// Node 1 moved and put back: by the browser's Cancel, or by the desktop's
// undo of a step that holds the same edit.
void MoveNode1(TKorvDataBase& db, double x) {
  TCoordRec c = db.Nodes().Coord(1);
  c.x = x;
  db.Nodes().SetCoord(1, c);
  db.Changed({ckModified});
}

void BM_BrowserCancelAfterAnEdit(benchmark::State& state) {
  TBrowserDesk& d = Desk();
  AskQuestionProc = [](const std::string&) { return true; };
  TTestResponder responder;
  responder.OnShowModal = [&d](TForm& f) {
    if (&f == d.browser) {
      MoveNode1(*d.desktop->Database, 0.5);
      d.browser->Changed = true;
    }
    return int(mrCancel);
  };
  for (auto _ : state) {
    d.browser->LastTableId = 45;
    d.browser->Open();
  }
  AskQuestionProc = nullptr;
}

void BM_DesktopUndoOfAnEdit(benchmark::State& state) {
  TBrowserDesk& d = Desk();
  for (auto _ : state) {
    d.desktop->BeginUndoStep("edit", 0x1C9E);
    MoveNode1(*d.desktop->Database, 0.5);
    d.desktop->EndUndoStep("edit");
    d.desktop->DiscardUndoStep();
    d.desktop->UndoStep();
  }
}

BENCHMARK(BM_BrowserOpening)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BrowserCancelAfterAnEdit)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DesktopUndoOfAnEdit)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
