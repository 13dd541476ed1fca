// Dragging dimension records in a front view: what a press takes (a whole
// unselected chain keeping its group, a selected part of a chain detached,
// only the linear family of a mixed selection), the moved records at the
// table's end as one undo step that gives every record back, and no way
// out of a drag (Esc, a page change, an autosave meanwhile) that loses or
// changes a record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "edit/geometry/KottaDragTaszk.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "foundation/stores/FileProcs.h"
#include "model/core/KorvDataBase.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/Views.h"

namespace {

struct TStored {
  TDimensionRec Rec{};
  std::string Text;
  bool operator==(const TStored& o) const {
    return std::memcmp(&Rec, &o.Rec, sizeof Rec) == 0 && Text == o.Text;
  }
};

std::vector<TStored> Records(TKorvDataBase& db) {
  std::vector<TStored> all;
  TDBDimensionObj& dims = db.Dimensions();
  for (int64_t i = 1; i <= dims.Count(); ++i) {
    TStored s;
    dims.GetDimension(i, s.Rec);
    s.Rec.Selected = 0;  // the press narrows the selection; records are compared without it
    dims.GetText(i, s.Text);
    all.push_back(s);
  }
  return all;
}

TDimensionRec Ortho(double x1, double x2, float offset, int32_t group) {
  TDimensionRec r{};
  TDBDimensionObj::GetBuiltInStyle(0, r);
  r.Kind = dkOrthogonal;
  r.Plane = 2;  // seen in the front view
  r.Coord = 1;  // measures X
  SetDimPoint(r, 1, {x1, 0, 0});
  SetDimPoint(r, 2, {x2, 0, 0});
  r.Offset = offset;
  r.Group = group;
  r.Selected = 0;
  return r;
}

TDimensionRec Label(const TVector3& at) {
  TDimensionRec r{};
  TDBDimensionObj::GetBuiltInStyle(5, r);
  r.Kind = dkAnnotation;
  SetDimRef(r, 1, 0);
  SetDimRef(r, 2, daNode);
  SetDimPoint(r, 1, at);
  r.LabelDX = 10;
  r.LabelDY = 10;
  r.Selected = 0;
  r.Group = 0;
  return r;
}

class DimensionDragTest : public TToolDesktop {
 protected:
  void SetUp() override {
    TToolDesktop::SetUp();
    desktop->ActiveView()->SetViewKind(kViewXZ);
  }
  // Records 1-2: a chain (group 7) below the X axis; 3: a single
  // dimension; 4: an annotation.
  void Fill() {
    TDBDimensionObj& dims = Db().Dimensions();
    dims.AddDimension(Ortho(0, 3, -1, 7), "\r\n#");
    dims.AddDimension(Ortho(3, 6, -1, 7), "a = \r\n#");
    dims.AddDimension(Ortho(0, 6, -2, 0), "L\r\n#");
    dims.AddDimension(Label({1, 0, 2}), "\r\nColumn C1");
    Db().UndoManager().Clear();
  }
  TKottaDragTaszk* Drag(int32_t index, const TVector3& pick) {
    auto task = MakeDimensionDragTask(&Db(), kLevelDrag, index, pick);
    TKottaDragTaszk* raw = task.get();
    EXPECT_TRUE(TaskManager->StartTask(std::move(task)));
    ClickAt(raw, pick);  // the release of the press
    return raw;
  }
  static void ClickAt(TGeomTaszk* tool, const TVector3& p) {
    tool->Identifier()->Clear();
    tool->AuxCursor()->SetMark(p);
    tool->Execute();
  }
  bool Running(TTaskObj* t) const { return TaskManager->CurrentTask == t; }
};

}  // namespace

TEST_F(DimensionDragTest, ADragMovesWhatThePressTakesToTheEndOfTheTableAsOneStepThatUndoRestoresWhole) {
  struct TCase {
    const char* name;
    std::vector<int64_t> selected;  // before the press
    int32_t pressed;
    std::vector<int64_t> moved;     // the records that move, in order
    int32_t group;                  // their group after the drop
  };
  const std::vector<TCase> cases = {
      {"an unselected chain moves whole and keeps its group", {}, 1, {1, 2}, 7},
      {"part of a selected chain is detached", {2}, 2, {2}, 0},
      {"a mixed selection moves only the linear records", {3, 4}, 3, {3}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Db().Dimensions().ClearTable();
    Fill();
    for (int64_t i : c.selected) Db().Dimensions().SetSelected(i, true);
    const std::vector<TStored> before = Records(Db());
    TKottaDragTaszk* drag = Drag(c.pressed, {1.5, 0, -1});
    EXPECT_TRUE(Running(drag));
    drag->AuxCursor()->SetMark({1.5, 0, -1.2});  // the preview follows
    EXPECT_EQ(Records(Db()).size(), before.size()) << "nothing leaves the table while dragging";
    ClickAt(drag, {1.5, 0, -1.5});
    EXPECT_FALSE(Running(drag));
    const std::vector<TStored> after = Records(Db());
    ASSERT_EQ(after.size(), before.size());
    // The unmoved ones first, in their order; then the moved ones.
    size_t k = 0;
    for (size_t i = 0; i < before.size(); ++i) {
      if (std::find(c.moved.begin(), c.moved.end(), int64_t(i + 1)) != c.moved.end()) continue;
      EXPECT_EQ(after[k].Text, before[i].Text);
      EXPECT_EQ(std::memcmp(&after[k].Rec, &before[i].Rec, sizeof(TDimensionRec)), 0) << "record " << i + 1;
      ++k;
    }
    for (int64_t m : c.moved) {
      const TStored& was = before[size_t(m - 1)];
      const TStored& now = after[k++];
      EXPECT_EQ(now.Text, was.Text);
      EXPECT_FLOAT_EQ(float(now.Rec.Offset), float(was.Rec.Offset) - 0.5f);
      EXPECT_EQ(int(now.Rec.Group), c.group);
      EXPECT_EQ(int(now.Rec.Selected), 0);
      EXPECT_EQ(DimPoint(now.Rec, 1).x, DimPoint(was.Rec, 1).x);
    }
    const std::string step = ProgramText(105);
    EXPECT_EQ(UndoName().substr(0, step.size()), step);
    if (c.moved.size() > 1) {
      EXPECT_EQ(UndoName(), step + " 2x");
    }
    desktop->UndoStep();
    EXPECT_TRUE(Records(Db()) == before) << "undo gives back every record as it was";
    desktop->RedoStep();
    EXPECT_TRUE(Records(Db()) == after);
  }
}

TEST_F(DimensionDragTest, EscAPageChangeOrAReleaseInPlaceLeaveEveryRecordAsItWas) {
  Fill();
  const std::vector<TStored> before = Records(Db());
  struct TCase {
    const char* name;
    void (*end)(DimensionDragTest&, TKottaDragTaszk*);
  };
  const TCase cases[] = {
      {"Esc", [](DimensionDragTest&, TKottaDragTaszk* d) { d->Cancel(); }},
      {"a page change", [](DimensionDragTest&, TKottaDragTaszk*) { TaskManager->EndTasksFrom(kLevelPage); }},
      {"a release where it was pressed", [](DimensionDragTest& t, TKottaDragTaszk* d) { t.ClickAt(d, {1.5, 0, -1}); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TKottaDragTaszk* drag = Drag(1, {1.5, 0, -1});
    drag->AuxCursor()->SetMark({4, 0, -3});
    c.end(*this, drag);
    EXPECT_FALSE(Running(drag));
    EXPECT_TRUE(Records(Db()) == before);
    EXPECT_EQ(UndoName(), "") << "no step for a drag that moved nothing";
    Db().Dimensions().SelectAll(false);
  }
}

TEST_F(DimensionDragTest, AnAutosaveDuringADragHoldsEveryRecord) {
  Fill();
  const std::vector<TStored> before = Records(Db());
  TKottaDragTaszk* drag = Drag(1, {1.5, 0, -1});
  drag->AuxCursor()->SetMark({1.5, 0, -4});
  const std::string recovery = MakeTempFileName("DIMDRAG");
  ASSERT_TRUE(Db().SaveRecovery(recovery));
  TKorvDataBase saved;
  saved.Create();
  std::string name;
  ASSERT_TRUE(saved.OpenRecovery(recovery, name));
  const std::vector<TStored> inFile = Records(saved);
  ASSERT_EQ(inFile.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(inFile[i].Text, before[i].Text);
    EXPECT_EQ(std::memcmp(&inFile[i].Rec, &before[i].Rec, sizeof(TDimensionRec)), 0) << "record " << i + 1;
  }
  drag->Cancel();
  std::remove(recovery.c_str());
}

// A table changed under the drag (an undo meanwhile) is not written over:
// the drop stores nothing rather than deleting records by stale indexes.
TEST_F(DimensionDragTest, ADropAfterTheTableChangedUnderTheDragStoresNothing) {
  Fill();
  TDimensionDragSet set;
  ASSERT_TRUE(PrepareDimensionDrag(Db().Dimensions(), 1, set));
  std::vector<TDimensionRec> moved;
  for (const TDimensionDragItem& item : set.Items) moved.push_back(item.Rec);
  Db().Dimensions().Delete(1);
  const std::vector<TStored> before = Records(Db());
  EXPECT_EQ(StoreDimensionDrag(Db().Dimensions(), set, moved), 0);
  EXPECT_TRUE(Records(Db()) == before);
  // An undo during a drag ends it first.
  TKottaDragTaszk* drag = Drag(1, {1.5, 0, -1});
  TaskManager->Notify(kNotifyBeforeUndo, nullptr, 0, 0);
  EXPECT_FALSE(Running(drag));
}

// What a move changes, kind by kind, in a front view (X across, Z up) at
// 2 paper millimetres per metre.
TEST_F(DimensionDragTest, AMoveChangesTheOffsetOfLinesAndThePaperPositionOfMarksAndLabels) {
  TDimensionDragFrame frame;
  frame.Horizontal = {1, 0, 0};
  frame.Vertical = {0, 0, 1};
  frame.MmPerWorldX = frame.MmPerWorldY = 2;
  struct TCase {
    const char* name;
    TDimensionRec rec;
    TVector3 move;
    bool moves;
    float offset, dx, dy;
  };
  TDimensionRec aligned = Ortho(0, 3, 1, 0);
  aligned.Kind = dkAligned;
  aligned.Plane = 1;  // the plane through X and the line: the front view's
  SetDimPoint(aligned, 2, {3, 0, 4});
  TDimensionRec elevation = Label({0, 0, 3});
  elevation.Kind = dkElevationLevel;
  TDimensionRec planOnNode = Label({0, 0, 3});
  planOnNode.Kind = dkPlanLevel;
  TDimensionRec reversed = Ortho(3, 0, -1, 0);
  const std::vector<TCase> cases = {
      {"orthogonal: the offset follows Z", Ortho(0, 3, -1, 0), {7, 0, -0.5}, true, -1.5f, 0, 0},
      {"orthogonal, points reversed: the side turns", reversed, {7, 0, -0.5}, true, -0.5f, 0, 0},
      // Across (3, 0, 4): v = u x (u x e_y) points to (-0.8, 0, 0.6).
      {"aligned: the offset follows the line's normal", aligned, {-0.8, 0, 0.6}, true, 2.0f, 0, 0},
      {"elevation mark: the symbol along the horizontal", elevation, {1.5, 0, 9}, true, 0, 13, 10},
      {"label: both paper offsets", Label({1, 0, 2}), {1, 0, -1}, true, 0, 12, 8},
      {"a plan mark on a node stays", planOnNode, {1, 0, 0}, false, 0, 10, 10},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDimensionRec r = c.rec;
    EXPECT_EQ(MoveDimensionRecord(r, c.move, frame, nullptr), c.moves);
    if (c.rec.Kind <= dkAligned) {
      EXPECT_NEAR(float(r.Offset), c.offset, 1e-6);
    } else {
      EXPECT_NEAR(float(r.LabelDX), c.dx, 1e-6);
      EXPECT_NEAR(float(r.LabelDY), c.dy, 1e-6);
    }
  }
  // The preview's line of the moved orthogonal one lies where the drawing puts it.
  TDimensionRec shifted = Ortho(0, 3, -1, 0);
  ASSERT_TRUE(MoveDimensionRecord(shifted, {7, 0, -0.5}, frame, nullptr));
  TVector3 a{}, b{};
  ASSERT_TRUE(DimensionLineEnds(shifted, a, b));
  EXPECT_NEAR(a.x, 0, 1e-9);
  EXPECT_NEAR(a.z, -1.5, 1e-6);
  EXPECT_NEAR(b.x, 3, 1e-9);
  EXPECT_NEAR(b.z, -1.5, 1e-6);
  // A move that is not a number changes nothing.
  TDimensionRec r = Ortho(0, 3, -1, 0);
  EXPECT_FALSE(MoveDimensionRecord(r, {0, 0, std::nan("")}, frame, nullptr));
  EXPECT_EQ(float(r.Offset), -1.0f);
}

namespace {

TDimensionRec AngleRecord() {
  TDimensionRec r{};
  TDBDimensionObj::GetBuiltInStyle(2, r);
  r.Kind = dkAngle;
  const TVector3 legs[4] = {{2, 0, 0}, {0, 0, 0}, {0, 0, 2}, {0, 0, 0}};
  for (int j = 1; j <= 4; ++j) {
    SetDimPoint(r, j, legs[j - 1]);
    SetDimRef(r, j, 0);
  }
  r.Offset = 1;
  r.Plane = 1;
  r.Group = 0;
  r.Selected = 0;
  return r;
}

TAzonositasRec DragHit(uint8_t kind, int32_t index, const TVector3& p) {
  TAzonositasRec h;
  h.Clear();
  h.Kind = h.FoundKind = kind;
  h.Index = index;
  h.Point = p;
  return h;
}

}  // namespace

// Each family has its own drag task and status line; a kind without a drag
// gets none.
TEST_F(DimensionDragTest, EachFamilyHasItsOwnDragTask) {
  struct TCase {
    uint8_t kind;
    bool (*is)(TTaskObj*);
    int32_t status;
  };
  const TCase cases[] = {
      {dkOrthogonal, [](TTaskObj* t) { return dynamic_cast<TKottaOrthoDragTaszk*>(t) != nullptr; }, 5375},
      {dkAligned, [](TTaskObj* t) { return dynamic_cast<TKottaOrthoDragTaszk*>(t) != nullptr; }, 5375},
      {dkAngle, [](TTaskObj* t) { return dynamic_cast<TSzogKottaDragTaszk*>(t) != nullptr; }, 5376},
      {dkPlanLevel, [](TTaskObj* t) { return dynamic_cast<TSzintKottaDragTaszk*>(t) != nullptr; }, 5377},
      {dkElevationLevel, [](TTaskObj* t) { return dynamic_cast<TSzintKottaDragTaszk*>(t) != nullptr; }, 5377},
      {dkAnnotation, [](TTaskObj* t) { return dynamic_cast<TTextKottaDragTaszk*>(t) != nullptr; }, 5378},
      {dkResultLabel, [](TTaskObj* t) { return dynamic_cast<TTextKottaDragTaszk*>(t) != nullptr; }, 5378},
      {3, nullptr, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.kind));
    Db().Dimensions().ClearTable();
    TDimensionRec r = Label({1, 0, 2});
    r.Kind = c.kind;
    Db().Dimensions().AddDimension(r, "\r\nx");
    std::unique_ptr<TTaskObj> task = MakeDimensionDragTask(&Db(), kLevelDrag, 1);
    ASSERT_EQ(task != nullptr, c.is != nullptr);
    if (!task) continue;
    EXPECT_TRUE(c.is(task.get()));
    auto* drag = static_cast<TKottaDragTaszk*>(task.get());
    ASSERT_TRUE(PrepareDimensionDrag(Db().Dimensions(), 1, drag->Set));
    std::string status;
    drag->GetStatusText(status);
    EXPECT_EQ(status, ProgramText(c.status));
  }
}

// An angle's drag lays the arc out through the cursor: the cursor's quarter
// around the vertex chooses the sector, its distance the radius; the
// originals are drawn in the alternate colours and the colours given back.
TEST_F(DimensionDragTest, AnAngleDragChoosesTheSectorAndTheRadius) {
  struct TCase {
    TVector3 release;
    int32_t sector;
  };
  for (const TCase c : {TCase{{1, 0, 1}, 1}, TCase{{-1, 0, 1}, 2}, TCase{{1, 0, -1}, 3}, TCase{{-1, 0, -1}, 4}}) {
    SCOPED_TRACE(c.sector);
    Db().Dimensions().ClearTable();
    Fill();
    Db().Dimensions().AddDimension(AngleRecord(), "\r\n#");
    ASSERT_FALSE(AltColorsActive);
    TKottaDragTaszk* drag = Drag(5, {0.7, 0, 0.7});
    EXPECT_NE(dynamic_cast<TSzogKottaDragTaszk*>(drag), nullptr);
    EXPECT_FALSE(AltColorsActive);
    ClickAt(drag, {c.release.x * 2, 0, c.release.z * 2});
    EXPECT_FALSE(Running(drag));
    TDimensionRec r{};
    Db().Dimensions().GetDimension(Db().Dimensions().Count(), r);
    EXPECT_EQ(Val(r.Kind), dkAngle);
    EXPECT_EQ(Val(r.Plane), c.sector);
    EXPECT_NEAR(Val(r.Offset), 2 * std::sqrt(2.0), 1e-5);
    const std::string step = ProgramText(108);
    EXPECT_EQ(UndoName().substr(0, step.size()), step);
  }
}

// A plan mark dragged in a front view binds to the host under the release:
// a line, a node or the domain a surface belongs to; over a support it
// stays as it was, with no step.
TEST_F(DimensionDragTest, APlanMarkTakesTheHostUnderTheRelease) {
  struct TCase {
    const char* name;
    TAzonositasRec hit;
    bool moves;
    int32_t ref1, ref2;
  };
  const TCase cases[] = {
      {"a line", DragHit(3, 4, {2, 0, 1}), true, 4, 3},
      {"a free point", DragHit(0, 0, {3, 0, 1}), true, 0, 0},
      {"a domain by its picked element", DragHit(42, 2, {1, 0, 1}), true, 2, 5},
      {"a support", DragHit(7, 1, {3, 0, 1}), false, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Db().Dimensions().ClearTable();
    TDimensionRec mark = Label({0, 0, 3});
    mark.Kind = dkPlanLevel;
    Db().Dimensions().AddDimension(mark, "\r\n#");
    Db().UndoManager().Clear();
    const std::vector<TStored> before = Records(Db());
    TKottaDragTaszk* drag = Drag(1, {0, 0, 3});
    ASSERT_NE(dynamic_cast<TSzintKottaDragTaszk*>(drag), nullptr);
    drag->Identifier()->Clear();
    drag->Identifier()->Append(&c.hit);
    drag->AuxCursor()->SetMark(c.hit.Point);
    drag->Execute();
    EXPECT_FALSE(Running(drag));
    if (!c.moves) {
      EXPECT_TRUE(Records(Db()) == before);
      EXPECT_EQ(UndoName(), "");
      continue;
    }
    TDimensionRec r{};
    Db().Dimensions().GetDimension(1, r);
    EXPECT_EQ(Val(r.Ref1), c.ref1);
    EXPECT_EQ(Val(r.Ref2), c.ref2);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(DimPoint(r, 1)[k], TVector3(c.hit.Point)[k]);
    EXPECT_EQ(Val(r.Coord), 1) << "the text along X, the front view's level axis";
  }
  // In a general view a plan mark is not dragged at all.
  desktop->ActiveView()->SetViewKind(kViewPersp);
  auto task = MakeDimensionDragTask(&Db(), kLevelDrag, 1, {0, 0, 3});
  TKottaDragTaszk* raw = task.get();
  ASSERT_TRUE(TaskManager->StartTask(std::move(task)));
  EXPECT_FALSE(Running(raw));
}
