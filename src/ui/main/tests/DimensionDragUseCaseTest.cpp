// An engineer moves and restyles dimensions in the front view of the real
// main window: a chain of two dimensions and a single one written through
// the dimension table; a press on the chain in the idle task drags it
// (Esc first leaves everything as it was), a double click on the single one
// edits its colour through the parameters dialog, each step is undone and
// redone, and the model saved and reopened holds the same records.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "edit/geometry/GeomDefaultTaszk.h"
#include "edit/geometry/KottaDragTaszk.h"
#include "edit/geometry/KottaModTaszk.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

// Every record's bytes and text, without the selection and the palette
// filter's mark, which the idle task keeps up to date.
std::string DraggedRecords(const TDBDimensionObj& dims) {
  std::string s;
  for (int64_t i = 1; i <= dims.Count(); ++i) {
    TDimensionRec r{};
    dims.GetDimension(i, r);
    r.Selected = 0;
    r.Flags = 0;
    s.append(reinterpret_cast<const char*>(&r), sizeof r);
    s += dims.GetText(i) + "|";
  }
  return s;
}

TDimensionRec ChainOrtho(int32_t n1, int32_t n2, float offset, int32_t group) {
  TDimensionRec r{};
  TDBDimensionObj::GetBuiltInStyle(0, r);
  r.Kind = dkOrthogonal;
  r.Plane = 2;
  r.Coord = 1;
  r.Ref1 = n1;
  r.Ref2 = n2;
  r.Offset = offset;
  r.Group = group;
  r.Color = 0;
  r.Selected = 0;
  return r;
}

class DimensionDragUseCase : public ShownMainWindow {
 protected:
  std::string SettingsFileName() const override { return "User_dimdrag.ini"; }
};

}  // namespace

TEST_F(DimensionDragUseCase, AChainIsDraggedAndADimensionEditedUndoneRedoneSavedAndReopened) {
  TKorvDataBase& db = Db();
  for (TCoordRec p : {TCoordRec{0, 0, 0}, {3, 0, 0}, {6, 0, 0}}) db.Nodes().AddNode(p, 0, false, 0);
  fixture::AddLine(db, 1, 2);
  fixture::AddLine(db, 2, 3);
  TDBDimensionObj& dims = db.Dimensions();
  dims.AddDimension(ChainOrtho(1, 2, -1, 4), "\xE2\x80\xA1");
  dims.AddDimension(ChainOrtho(2, 3, -1, 4), "\xE2\x80\xA1");
  dims.AddDimension(ChainOrtho(1, 3, -2, 0), "L = \xE2\x80\xA1");
  for (int64_t i = 1; i <= dims.Count(); ++i) dims.RefreshPoints(i);
  TViewPanel* v = window_->Desktop->ActiveView();
  v->SetViewKind(kViewXZ);
  v->ZoomAll();
  Application->ProcessMessages();
  const std::string written = DraggedRecords(Db().Dimensions());

  auto* idle = dynamic_cast<TGeomDefaultTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(idle, nullptr);
  // The drag command of a press on record 1 (as the idle task's processor starts it).
  const auto pressOnChain = [&]() -> TKottaDragTaszk* {
    std::unique_ptr<TTaskObj> task = CreateDimensionDragTask(1);
    auto* drag = dynamic_cast<TKottaDragTaszk*>(task.get());
    if (!drag || !TaskManager->StartTask(std::move(task))) return nullptr;
    drag->PickPoint = {1.5, 0, -1};
    drag->HasPickPoint = true;
    drag->AuxCursor()->SetMark({1.5, 0, -1});
    drag->Execute();  // the release of the press
    return drag;
  };
  TKottaDragTaszk* drag = pressOnChain();
  ASSERT_NE(drag, nullptr) << "the dimension drag started";
  EXPECT_EQ(drag->Set.Items.size(), 2u) << "the unselected chain goes whole";
  drag->AuxCursor()->SetMark({1.5, 0, -3});
  drag->Cancel();
  EXPECT_EQ(TaskManager->CurrentTask, idle);
  EXPECT_EQ(DraggedRecords(Db().Dimensions()), written) << "Esc leaves every record as it was";

  drag = pressOnChain();
  ASSERT_NE(drag, nullptr);
  drag->AuxCursor()->SetMark({1.5, 0, -1.5});
  drag->Execute();
  EXPECT_EQ(TaskManager->CurrentTask, idle);
  ASSERT_EQ(Db().Dimensions().Count(), 3);
  TDimensionRec moved{};
  Db().Dimensions().GetDimension(2, moved);
  EXPECT_FLOAT_EQ(float(moved.Offset), -1.5f);
  EXPECT_EQ(int(moved.Group), 4);
  const std::string dragged = DraggedRecords(Db().Dimensions());

  // A double click on the single dimension (now record 1) edits its colour.
  DimensionEditDialog() = [](TDimensionEditValues& values) {
    values.Rec.Color = 0xFF0000;
    return true;
  };
  TScopeExit reset{[] { DimensionEditDialog() = nullptr; }};
  TAzonositasRec hit{};
  hit.Kind = 39;
  hit.Index = 1;
  idle->EditDimension(hit);
  Application->ProcessMessages();
  EXPECT_EQ(TaskManager->CurrentTask, idle);
  TDimensionRec edited{};
  Db().Dimensions().GetDimension(1, edited);
  EXPECT_EQ(int(edited.Color), 0xFF0000);
  EXPECT_EQ(Db().Dimensions().SelectedCount(), 0);
  const std::string restyled = DraggedRecords(Db().Dimensions());

  Run("acUndo");
  EXPECT_EQ(DraggedRecords(Db().Dimensions()), dragged);
  Run("acUndo");
  EXPECT_EQ(DraggedRecords(Db().Dimensions()), written) << "the drag's undo gives back every record";
  Run("acRedo");
  Run("acRedo");
  EXPECT_EQ(DraggedRecords(Db().Dimensions()), restyled);

  TTestResponder r;
  const std::string file = folder_.File("DimensionDrag.kvs");
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(DraggedRecords(Db().Dimensions()), restyled);
}
