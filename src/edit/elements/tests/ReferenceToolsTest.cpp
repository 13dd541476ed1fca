// The reference tools in a model view: what each kind stores from its
// clicks, the refusals (coinciding and collinear picks, an equal reference),
// the undo steps of a run with and without grouping, Esc forgetting a pick,
// the axis cursor's line cut at the view, the perpendicular construction
// stacking over a tool that waits for a point, and the palette handing its
// tool to the reference button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "edit/elements/ElemMerolegesTaszk.h"
#include "edit/elements/RefTaszk.h"
#include "edit/elements/frmRefer.h"
#include "edit/elements/tests/ElemToolFixture.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "results/texts/TextHelpers.h"

namespace {

// These tests click without mouse messages: ClickAt places the cursor's mark and calls Execute, so
// a pick is an exact model coordinate and needs no conversion from pixels.
class ReferenceToolsTest : public ElemToolFixture {
 protected:
  // The base SetUp has to run before the desktop is touched. The history is cleared last, so a
  // later CanUndo or UndoAll sees only the steps made by the test itself.
  void SetUp() override {
    UseSettingsFile("User_references.ini");
    ElemToolFixture::SetUp();
    desktop->ActiveView()->SetViewKind(kViewXY);
    desktop->Undo().History().Clear();
  }
  // A click with the cursor's mark at p.
  static void ClickAt(TRefTaszk* tool, const TVector3& p) {
    // The identifier is emptied first, so that nothing identified earlier goes into this click
    // along with the mark.
    tool->Identifier()->Clear();
    tool->AuxCursor()->SetMark(p);
    tool->Execute();
  }
  // References are numbered from 1. A failed read marks the test as failed but still returns the
  // zeroed record, so the comparisons that follow it run on zeros.
  TReferenceRec Reference(int64_t i) {
    TReferenceRec r{};
    EXPECT_TRUE(Db().References().GetReference(i, r));
    return r;
  }
  static std::string Status(TTaskObj* t) {
    std::string s;
    t->GetStatusText(s);
    return s;
  }
  // Returns how many steps it undid, which lets a test tell one grouped step from several. The
  // bound of 100 ends the loop even if CanUndo stayed true, and the caller's comparison with 1 or
  // 3 would then fail.
  int32_t UndoAll() {
    int32_t n = 0;
    while (desktop->CanUndo() && n < 100) {
      desktop->UndoStep();
      ++n;
    }
    return n;
  }
};

// The tolerance leaves room for the rounding of a normalised direction. The checks are EXPECT, so
// a wrong x does not hide a wrong y or z.
void ExpectVec(const TVector3& got, const TVector3& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-12) << what;
  EXPECT_NEAR(got.y, want.y, 1e-12) << what;
  EXPECT_NEAR(got.z, want.z, 1e-12) << what;
}

}  // namespace

TEST_F(ReferenceToolsTest, EachKindStoresWhatItsClicksGive) {
  // p2 means different things by kind. For the vector and the axis it is the unit direction
  // between the clicks: (1,1,0) to (4,5,0) differs by (3,4,0), of length 5, and gives (0.6,0.8,0).
  // For the plane it is the second point as clicked. The name is the number of the text expected
  // as the undo step's name.
  struct TCase {
    int32_t image;
    std::vector<TVector3> clicks;
    uint8_t kind;
    TVector3 p1, p2, p3;
    int32_t name;
  };
  const TCase cases[] = {
      {kRefPointImage, {{2, 3, 0}}, rkPoint, {2, 3, 0}, {0, 0, 0}, {0, 0, 0}, 18},
      {kRefVectorImage, {{0, 0, 0}, {0, 0, 5}}, rkVector, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}, 19},
      {kRefAxisImage, {{1, 1, 0}, {4, 5, 0}}, rkAxis, {1, 1, 0}, {0.6, 0.8, 0}, {0, 0, 0}, 20},
      {kRefPlaneImage, {{0, 0, 0}, {1, 0, 0}, {0, 1, 2}}, rkPlane, {0, 0, 0}, {1, 0, 0}, {0, 1, 2}, 21},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.image);
    ini->SetGroupUndo(true);
    // Emptying the table for each case makes the new reference number 1 and keeps the earlier
    // cases out of the count.
    Db().References().Clear();
    ASSERT_TRUE(StartReferenceTool(c.image));
    auto* tool = dynamic_cast<TRefTaszk*>(TaskManager->CurrentTask);
    ASSERT_NE(tool, nullptr);
    for (size_t k = 0; k < c.clicks.size(); ++k) {
      // Checked before each click, the last one included, so the reference can only have come from
      // the final click.
      EXPECT_EQ(Db().References().Count(), 0) << "nothing before the last click";
      ClickAt(tool, c.clicks[k]);
    }
    ASSERT_EQ(Db().References().Count(), 1);
    const TReferenceRec r = Reference(1);
    EXPECT_EQ(r.Kind, c.kind);
    ExpectVec(r.P1, c.p1, "point 1");
    ExpectVec(r.P2, c.p2, "point / vector 2");
    ExpectVec(r.P3, c.p3, "point 3");
    // The count of points goes back to 0 through the storing itself; nothing here restarts the
    // tool.
    EXPECT_EQ(tool->RefCursor()->PointsTaken, 0) << "the next click starts the next reference";
    EXPECT_FALSE(tool->Ended()) << "the tool stays for the next reference";
    EXPECT_EQ(UndoName(), ProgramText(c.name));
    TaskManager->EndTasksFrom(kLevelTool);
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ReferenceToolsTest, CoincidingCollinearAndEqualPicksAddNothingAndSaySo) {
  // An existing vector up the Z axis.
  TReferenceRec up{};
  up.Kind = rkVector;
  up.P2 = TVector3{0, 0, 1};
  // Added straight to the database and not through a tool, so it leaves no undo step and the check
  // of CanUndo at the end of the test stays meaningful.
  Db().References().AddReference(up);
  struct TCase {
    const char* what;
    int32_t image;
    std::vector<TVector3> clicks;
    std::string box;
  };
  const auto box = [](int32_t title, int32_t message) { return ProgramText(title) + "|" + ProgramText(message); };
  // The collinear plane has edges (1,1,0) and (3,3,0) from its first point, whose cross product is
  // zero, so no normal exists. The last vector runs from (5,5,0) to (5,5,3), which normalises to
  // (0,0,1): it equals the stored one although it was picked elsewhere, because the place of a
  // vector does not count.
  const TCase cases[] = {
      {"vector, one point twice", kRefVectorImage, {{1, 1, 0}, {1, 1, 0}}, box(1591, 1592)},
      {"axis, one point twice", kRefAxisImage, {{1, 1, 0}, {1, 1, 0}}, box(1591, 1596)},
      {"plane, three points on a line", kRefPlaneImage, {{0, 0, 0}, {1, 1, 0}, {3, 3, 0}}, box(1591, 1601)},
      {"plane, two points the same", kRefPlaneImage, {{0, 0, 0}, {0, 0, 0}, {3, 1, 0}}, box(1591, 1601)},
      {"vector of the same direction elsewhere", kRefVectorImage, {{5, 5, 0}, {5, 5, 3}},
       Format(ProgramText(1585) + "|" + ProgramText(1590), 1)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    Boxes().clear();
    ASSERT_TRUE(StartReferenceTool(c.image));
    auto* tool = dynamic_cast<TRefTaszk*>(TaskManager->CurrentTask);
    ASSERT_NE(tool, nullptr);
    for (const TVector3& p : c.clicks) ClickAt(tool, p);
    // The one reference is the vector added above; the loop does not clear the table, because the
    // last case needs it to collide with.
    EXPECT_EQ(Db().References().Count(), 1);
    // The whole list is compared, so a second box fails the case just as a missing one does.
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
    EXPECT_EQ(tool->RefCursor()->PointsTaken, 0) << "the tool waits for a new first point";
    EXPECT_FALSE(tool->Ended());
    // These are the prompts for the first point of the vector, the axis and the plane, so the
    // status text has to fall back along with the count of points.
    EXPECT_EQ(Status(tool), ProgramText(c.image == kRefVectorImage ? 1588 : c.image == kRefAxisImage ? 1593 : 1597));
    TaskManager->EndTasksFrom(kLevelTool);
  }
  // Looked at once after the loop: the history was empty at the start, so a step left by any of
  // the refusals would still be there.
  EXPECT_FALSE(desktop->CanUndo()) << "a refusal records no step";
}

TEST_F(ReferenceToolsTest, ARunIsOneStepWithGroupingAndAStepPerReferenceWithout) {
  for (const bool group : {true, false}) {
    SCOPED_TRACE(group ? "grouped" : "one step each");
    ini->SetGroupUndo(group);
    Db().References().Clear();
    desktop->Undo().History().Clear();
    Start(std::make_unique<TRefPontTaszk>());
    auto* tool = dynamic_cast<TRefTaszk*>(TaskManager->CurrentTask);
    // The points differ in x (0, 1, 2), so none of them is refused as equal to an earlier
    // reference.
    for (int k = 0; k < 3; ++k) ClickAt(tool, {double(k), 0, 0});
    ASSERT_EQ(Db().References().Count(), 3);
    // Without grouping, the newest step is named after its own reference, here the third, and can
    // be read while the tool is still running.
    if (!group) {
      std::string text;
      GetReferenceText(Db().References(), 3, false, text);
      EXPECT_EQ(UndoName(), ProgramText(18) + " " + text);
    }
    TaskManager->EndTasksFrom(kLevelTool);
    Release();
    // The count in the name covers the whole run, so it is read after the tool has ended and not
    // between clicks.
    if (group) {
      EXPECT_EQ(UndoName(), ProgramText(18) + " (3x)");
    } else {
      EXPECT_EQ(UndoName().find("(3x)"), std::string::npos);
    }
    // Three clicks are one step with grouping and three without. The redo below repeats the same
    // number of steps, and both ways have to end at three references.
    EXPECT_EQ(UndoAll(), group ? 1 : 3);
    EXPECT_EQ(Db().References().Count(), 0);
    for (int k = 0; k < (group ? 1 : 3); ++k) desktop->RedoStep();
    EXPECT_EQ(Db().References().Count(), 3) << "redo brings the run back";
  }
}

TEST_F(ReferenceToolsTest, EscForgetsAPendingPickThenEndsTheToolAndSymbolsTurnOn) {
  TViewPanel* v = desktop->ActiveView();
  // The symbols are switched off beforehand, so that finding them on later can only be the effect
  // of storing a reference.
  v->SetSwitch(TRefTaszk::kSwitchReferences, 0);
  TRefSikTaszk* tool = Start(std::make_unique<TRefSikTaszk>());
  EXPECT_EQ(Status(tool), ProgramText(1597));
  ClickAt(tool, {0, 0, 0});
  EXPECT_EQ(Status(tool), ProgramText(1598));
  ClickAt(tool, {1, 0, 0});
  EXPECT_EQ(Status(tool), ProgramText(1599));
  tool->Cancel();
  EXPECT_FALSE(tool->Ended()) << "Esc with points taken keeps the tool";
  EXPECT_EQ(tool->RefCursor()->PointsTaken, 0);
  EXPECT_EQ(Status(tool), ProgramText(1597));
  // Two picks and an Esc stored nothing, so the switch has to be untouched at this point.
  EXPECT_FALSE(v->Switches.On(TRefTaszk::kSwitchReferences));
  // A full set of three picks after the Esc shows that the forgotten points are not counted: had
  // they stayed, the reference would have come from other points or at another click.
  for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{1, 0, 0}, TVector3{0, 1, 0}}) ClickAt(tool, p);
  EXPECT_EQ(Db().References().Count(), 1);
  EXPECT_TRUE(v->Switches.On(TRefTaszk::kSwitchReferences)) << "a new reference shows the symbols";
  tool->Cancel();
  EXPECT_TRUE(tool->Ended()) << "Esc with no point taken ends the tool";
  // One click completes a point reference, so this tool has no half-finished pick to forget and
  // its first Esc ends it.
  TRefPontTaszk* point = Start(std::make_unique<TRefPontTaszk>());
  point->Cancel();
  EXPECT_TRUE(point->Ended());
}

TEST_F(ReferenceToolsTest, TheAxisLineIsCutAtTheViewsBorders) {
  struct TCase {
    const char* what;
    TPoint a, b, first, second;
  };
  const int32_t w = 400, h = 300;
  // The ends are compared in order, so p and q may not be swapped. Diagonal down: at x = 400 the
  // line would be at y = 400, below the view, so it is cut at y = 300, where x is 300. Rising: x +
  // y = 300 along the line, so it meets the left border at (0,300) and the top at (300,0). Nearly
  // vertical: x is 199.9 at the top and 200.2 at the bottom, and both become 200. The far borders
  // are w and h themselves, not one pixel less.
  const TCase cases[] = {
      {"one pixel", {50, 60}, {50, 60}, {50, 60}, {50, 60}},
      {"vertical", {50, 60}, {50, 90}, {50, 300}, {50, 0}},
      {"horizontal", {50, 60}, {80, 60}, {0, 60}, {400, 60}},
      {"diagonal down", {0, 0}, {10, 10}, {0, 0}, {300, 300}},
      // 1000 pixels down per pixel across: clamped to the view
      {"nearly vertical", {200, 100}, {201, 1100}, {200, 0}, {200, 300}},
      {"rising", {100, 200}, {200, 100}, {0, 300}, {300, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPoint p, q;
    TRefTengelyCursor::ClipLine(c.a, c.b, w, h, p, q);
    EXPECT_EQ(p.x, c.first.x);
    EXPECT_EQ(p.y, c.first.y);
    EXPECT_EQ(q.x, c.second.x);
    EXPECT_EQ(q.y, c.second.y);
  }
}

TEST_F(ReferenceToolsTest, TheConstructionStacksOverAToolWaitingForAPointAndHandsItTheDirection) {
  TRefPontTaszk* point = Start(std::make_unique<TRefPontTaszk>());
  EXPECT_FALSE(CanStartElemMeroleges()) << "the point tool offers no construction";
  point->Cancel();
  TRefVektorTaszk* vector = Start(std::make_unique<TRefVektorTaszk>());
  // The first pick leaves the vector tool waiting for its second point, which is the state a
  // construction can be stacked on.
  ClickAt(vector, {1, 1, 0});
  ASSERT_TRUE(CanStartElemMeroleges());
  ASSERT_TRUE(StartElemMeroleges(true));
  auto* c = dynamic_cast<TElemMerolegesTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Level, TElemMerolegesTaszk::kLevel);
  EXPECT_FALSE(vector->Ended()) << "the tool below keeps running";
  // TakePoint hands over the points directly. The second one completes the direction and ends the
  // construction, so c is not used after it.
  c->TakePoint({0, 0, 0});
  c->TakePoint({3, 0, 0});
  EXPECT_EQ(TaskManager->CurrentTask, vector) << "the construction ends once it has a direction";
  EXPECT_EQ(vector->RefCursor()->PointsTaken, 1) << "the first pick survives";
  EXPECT_EQ(vector->GuideKind, 1) << "parallel";
  ExpectVec(vector->GuidePointB, {3, 0, 0}, "the direction's second point");
  // The click lies on the parallel through the first pick: (4,1,0) less (1,1,0) is (3,0,0), which
  // is stored as the unit vector (1,0,0).
  ClickAt(vector, {4, 1, 0});
  ASSERT_EQ(Db().References().Count(), 1);
  ExpectVec(Reference(1).P2, {1, 0, 0}, "the vector");
}

TEST_F(ReferenceToolsTest, ThePaletteHandsItsToolToTheReferenceButton) {
  struct TCase {
    int32_t stored;  // the button's picture when the palette is made
    int32_t pressed;
  };
  // Picture 3 belongs to none of the reference tools, so the palette falls back to the point and
  // puts that picture on the button. The other three are kept as they are.
  for (const TCase c : {TCase{kRefPointImage, kRefPointImage}, TCase{kRefPlaneImage, kRefPlaneImage},
                        TCase{kRefAxisImage, kRefAxisImage}, TCase{3, kRefPointImage}}) {
    SCOPED_TRACE(c.stored);
    auto* button = new TToolButton(form);
    // The picture has to be set before the palette is made, because the constructor takes its
    // first tool from it.
    button->SetImageIndex(c.stored);
    auto* palette = new TfrmRefer(form, button);
    EXPECT_EQ(button->ImageIndex(), c.pressed);
    EXPECT_TRUE(palette->ButtonOfImage(c.pressed)->Down());
    palette->UpdateActions(true);
    // Choosing the vector: the button takes it and a click starts its tool.
    palette->acRefVekt->Execute();
    EXPECT_EQ(button->ImageIndex(), kRefVectorImage);
    // The hint has two parts divided by a bar, the short text and then the long one. The caption
    // repeats the short part alone.
    EXPECT_EQ(button->Hint(), ProgramText(548) + "|" + ProgramText(320));
    EXPECT_EQ(button->Caption(), ProgramText(548)) << "the palette's captions outlive a change of its actions";
    EXPECT_TRUE(palette->btnRefVekt->Down());
    EXPECT_FALSE(palette->ButtonOfImage(kRefPointImage)->Down());
    EXPECT_NE(dynamic_cast<TRefVektorTaszk*>(TaskManager->CurrentTask), nullptr);
    // Executing the action has already started the tool, so it is ended here; the tool found after
    // OnClick was then started by the button.
    TaskManager->EndTasksFrom(kLevelTool);
    button->OnClick(button);
    EXPECT_NE(dynamic_cast<TRefVektorTaszk*>(TaskManager->CurrentTask), nullptr);
    TaskManager->EndTasksFrom(kLevelTool);
    // The palette is freed before the button it was given.
    palette->Free();
    delete button;
  }
}
