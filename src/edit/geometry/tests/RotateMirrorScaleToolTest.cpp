// The rotate, mirror and scale tools in a model view: the angle a sweep of
// the mouse stands for (a full turn near the reference, a sweep past half a
// turn keeping its sense), the copies of each mode with their positions, the
// helical rise, the mirror image in a plan view, the scale factors per copy,
// and that every apply with its closing merge is one undo step restoring
// every table; the radius lock while a rotation's target is asked, the
// dialogs' mode pictures and angle check, and the value windows' font.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "edit/geometry/ForgatTaszk.h"
#include "edit/geometry/SkalazTaszk.h"
#include "edit/geometry/TransformSettings.h"
#include "edit/geometry/TrafToolSettings.h"
#include "edit/geometry/TukrozTaszk.h"
#include "edit/geometry/frmEltol.h"
#include "edit/geometry/frmTrafDialogs.h"
#include "edit/geometry/frmTrafFloat.h"
#include "model/properties/DBTamaszObj.h"
#include "platform/vcl/Messages.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/PictureStore.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBTeherObj.h"
#include "platform/vcl/Application.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

using geomtest::NodeAt;

namespace {

// Tests write angles in degrees and convert on the way in and out: multiplying by this gives
// radians, dividing a result by it gives degrees again.
constexpr double kDegree = std::numbers::pi / 180;

using TNodeXYZ = std::tuple<double, double, double>;

// Drives a tool without its dialog: Beam builds the model, StartTool plants a ready answer in the
// dialog procedure, ClickAt plays the mouse, and CheckUndoRedo compares images of the tables. The
// dialog procedures are globals, so whatever a test plants there has to be taken back at its end.
class TrafToolTest : public TToolDesktop {
 protected:
  // The procedures are saved before the desktop is set up, so TearDown can put them back whatever
  // StartTool assigned in between.
  void SetUp() override {
    savedRotate = RotateDialogProc;
    savedMirror = MirrorDialogProc;
    savedScale = ScaleDialogProc;
    TToolDesktop::SetUp();
    Db().ModelSettings.AutoIntersect = 1;
    // The plan view makes Z the depth axis: turns run about Z and mirror images change x and y,
    // unless a test switches the view.
    desktop->ActiveView()->SetViewKind(kViewXY);
  }
  // The desktop goes first and the dialog procedures after it, the reverse of SetUp.
  void TearDown() override {
    TToolDesktop::TearDown();
    RotateDialogProc = savedRotate;
    MirrorDialogProc = savedMirror;
    ScaleDialogProc = savedScale;
  }
  // A beam from a to b with a nodal support at each end and a load on b; one
  // undo history from here. Its image, then everything selected.
  std::string Beam(const TVector3& a, const TVector3& b) {
    Db().Clear();
    // This tolerance is what makes the clicks at 0.0005 and 0.0004 in the tests below count as
    // lying on the centre, or as a mirror line without length.
    Db().ModelSettings.EditTolerance = 0.001;
    // The node for a is made before the one for b, and the sweep test relies on it when it reads
    // node 1 as the moved end a.
    const int32_t na = NodeAt(Db(), a.x, a.y, a.z), nb = NodeAt(Db(), b.x, b.y, b.z);
    fixture::AddLine(Db(), na, nb, lkBeam);
    for (int32_t n : {na, nb}) {
      TSupportRec s{};
      s.Kind = skGlobal;
      s.Node = n;
      s.Stiffness[0] = 1e10;
      Db().Supports().AddSupport(s);
    }
    fixture::AddLoadCases(Db(), 1);
    Db().Loads().AddLoad(fixture::MakeLoad(1, nb, 1));
    geomtest::SettleDerivedData(Db());
    // Cleared only once the model is built, so building it leaves no step to undo and
    // CheckUndoRedo can count a tool's steps down to none.
    desktop->Undo().History().Clear();
    desktop->MarkModelChanged();
    // Taken before the selection, because Image itself deselects everything; the other way round
    // the tool would start with nothing selected.
    const std::string image = Image();
    Db().SelectAll(true);
    return image;
  }
  // Starts a tool as if its dialog had been confirmed with choice c. TTool is named by the caller,
  // the other types are deduced. The task manager takes ownership, so the returned pointer is only
  // borrowed: use it while the tool runs. With a given angle of 0 the tool has already ended on
  // return, and that test drops the pointer.
  template <class TTool, class TChoice, class TProc>
  TTool* StartTool(TProc& proc, const TChoice& c) {
    // The choice is captured by value because callers pass temporaries such as RotChoice(...),
    // while the procedure stays installed until TearDown. Returning true stands for OK.
    proc = [c](TChoice& out, int32_t, bool) {
      out = c;
      return true;
    };
    auto task = std::make_unique<TTool>();
    TTool* raw = task.get();
    EXPECT_TRUE(TaskManager->StartTask(std::move(task)));
    return raw;
  }
  // Plays one click at p. The mark has to be set before Execute, which takes the point from it,
  // and the identifier is emptied first so that nothing identified earlier takes part.
  static void ClickAt(TGeomTaszk* tool, const TVector3& p) {
    tool->Identifier()->Clear();
    tool->AuxCursor()->SetMark(p);
    tool->Execute();
  }
  // No current task, or one of another level, counts as the tool having ended.
  bool ToolRuns() { return TaskManager->CurrentTask && TaskManager->CurrentTask->Level == kLevelTool; }
  // The places of all nodes as a set, so numbering and order don't matter. Nodes lying on the same
  // place show up once here, which is why the tests compare the number of nodes separately.
  std::set<TNodeXYZ> Nodes() {
    std::set<TNodeXYZ> s;
    // Rounds to four decimals, so 1.7320508 compares as 1.7321 and the 6e-17 left by cos 90
    // becomes 0. Adding 0.0 turns a negative zero into a plain one.
    auto r = [](double v) { return std::round(v * 1e4) / 1e4 + 0.0; };
    // Nodes are numbered from 1, so the last one is Count itself.
    for (int64_t i = 1; i <= Db().Nodes().Count(); ++i) {
      const TVector3 p = Db().Nodes().Coord(i);
      s.insert({r(p.x), r(p.y), r(p.z)});
    }
    return s;
  }
  // Beam alone gives {2, 1, 2, 1}; a copy that shares no node with the rest adds the same again,
  // so three copies give {8, 4, 8, 4}.
  struct TCounts {
    int64_t nodes, lines, supports, loads;
    bool operator==(const TCounts&) const = default;
  };
  TCounts Counts() {
    return {Db().Nodes().Count(), Db().Lines().Count(), Db().Supports().Count(), Db().Loads().Count()};
  }
  // The tables as text for comparison. Selection and marks are cleared first, since tools change
  // them and two images of the same model would otherwise differ. The caller therefore loses its
  // selection and must take what it needs from it beforehand.
  std::string Image() {
    Db().SelectAll(false);
    Db().SetStateBitAll(true);
    for (TFlagsObj* f : Db().SelectionFlags())
      f->SetBitAll(kFlagsSelected | kFlagsSavedSelection | kFlagsMarked | kFlagsSavedMark, false);
    // Derived data are brought up to date before each image, so a difference between two images
    // comes from the model and not from data still waiting to be computed.
    geomtest::SettleDerivedData(Db());
    return fixture::TablesImage(Db());
  }
  // The model is sound, each click's step undoes back to before and redoes.
  void CheckUndoRedo(const std::string& before, int32_t steps) {
    EXPECT_EQ(geomtest::RepeatedLines(Db()), 0);
    EXPECT_EQ(fixture::Inconsistency(Db()), "");
    // The state after the tool is kept before undoing anything, as the redo at the end has to
    // arrive at it again.
    const std::string after = Image();
    for (int32_t k = 0; k < steps; ++k) {
      // A missing step stops this helper only; the calling test goes on with its next case.
      ASSERT_TRUE(desktop->CanUndo());
      desktop->UndoStep();
    }
    // Nothing may be left to undo after the given number of steps. Were the closing merge a step
    // of its own, it would show here.
    EXPECT_FALSE(desktop->CanUndo());
    EXPECT_EQ(fixture::Difference(before, Image()), "");
    for (int32_t k = 0; k < steps; ++k) desktop->RedoStep();
    EXPECT_EQ(fixture::Difference(after, Image()), "");
  }

  TRotateDialogProc savedRotate;
  TMirrorDialogProc savedMirror;
  TScaleDialogProc savedScale;
};

// Takes the angle in degrees and stores radians. The default of 30 has no effect on the increment
// and division cases, whose angle comes from the clicks.
TTrafChoice RotChoice(int32_t mode, int32_t n, double alphaDeg = 30, double h = 0, int32_t connect = 0) {
  TTrafChoice c;
  c.Mode = mode;
  c.N = n;
  c.Alpha = alphaDeg * kDegree;
  c.H = h;
  c.Connect = connect;
  return c;
}

// For the mirror and scale tools, which need neither angle nor rise; those fields keep the
// defaults of TTrafChoice.
TTrafChoice TrafChoice(int32_t mode, int32_t n = 1, int32_t connect = 0) {
  TTrafChoice c;
  c.Mode = mode;
  c.N = n;
  c.Connect = connect;
  return c;
}

// The point at an angle counted from +X towards +Y in the plan; 100 degrees gives about (-0.174,
// 0.985, 0).
TVector3 OnUnitCircle(double deg, double r = 1) { return {r * std::cos(deg * kDegree), r * std::sin(deg * kDegree), 0}; }

}  // namespace

// Raw angles jump by 360 at half a turn, and the sweep has to undo that from its history: 160
// after -179 is read as 160 - 360 = -200, and -160 after 179 as 200. Passing through zero instead
// changes the sense. The full-turn limit lies between 0.9 degrees (0.0157 rad) and 1.1 degrees
// (0.0192 rad).
TEST(RotationSweep, TheAngleASweepStandsFor) {
  struct TCase {
    const char* what;
    std::vector<double> sweep;  // raw angles the mouse passes, degrees
    double effective;           // degrees
  } cases[] = {
      {"positive", {10, 60, 100}, 100},
      {"within 0.0175 rad of the reference: a full turn", {0.9}, 360},
      {"just outside it", {1.1}, 1.1},
      {"negative", {-10, -60}, -60},
      {"negative on past half a turn stays negative", {-10, -90, -179, 160}, -200},
      {"positive on past half a turn stays positive", {10, 90, 179, -160}, 200},
      {"back through zero turns the sense", {-10, 10, 60}, 60},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new sweep for each case, because the sense is carried from one angle to the next and would
    // leak into the following case.
    TRotationSweep s;
    for (double a : c.sweep) s.Update(a * kDegree);
    EXPECT_NEAR(s.Effective() / kDegree, c.effective, 1e-9);
  }
  // Whole steps of alpha within the sweep: 100 / 30 gives 3 and the remaining 10 degrees are
  // dropped. The step takes the sign of the sweep. A sweep of 90 - 1e-12 still holds 3 steps, so
  // rounding noise doesn't cost the last copy. An alpha of zero or below gives no step at all.
  struct TSteps {
    double sweep, alpha;
    int32_t count;
    double step;
  } steps[] = {{100, 30, 3, 30}, {-100, 30, 3, -30}, {90 - 1e-12, 30, 3, 30}, {100, 0, 0, 0}, {100, -30, 0, 0}};
  for (const TSteps& c : steps) {
    const TAngleSteps s = AngleSteps(c.sweep * kDegree, c.alpha * kDegree);
    EXPECT_EQ(s.Count, c.count) << c.sweep << " / " << c.alpha;
    EXPECT_NEAR(s.Step / kDegree, c.step, 1e-9);
  }
  // A tiny alpha is held to the copy limit.
  const TAngleSteps wild = AngleSteps(2 * std::numbers::pi, 1e-9);
  // A full turn over 1e-9 rad would be about 6.3e9 steps, more than an int32_t holds, so the limit
  // has to apply before the count becomes an integer. Capped tells the caller that it did.
  EXPECT_EQ(wild.Count, kMaxTransformCopies);
  EXPECT_TRUE(wild.Capped);
}

TEST(TransformMaps, TheValueWindowsLieBelowOrAboveTheCoordinateWindow) {
  // Coordinate window in the upper half: directly below; in the lower: above.
  const TRect below = PlaceBesideCoordWindow(TRect{20, 10, 220, 110}, 600, 30);
  // Left and right are taken over from the coordinate window; with a height of 30 the window spans
  // 110 to 140, touching the lower edge.
  EXPECT_EQ(std::make_tuple(below.Left, below.Top, below.Right, below.Bottom), std::make_tuple(20, 110, 220, 140));
  const TRect above = PlaceBesideCoordWindow(TRect{20, 450, 220, 550}, 600, 30);
  // Here the bottom edge rests on the coordinate window's top at 450, which puts the top at 450 -
  // 30 = 420.
  EXPECT_EQ(std::make_tuple(above.Left, above.Top, above.Right, above.Bottom), std::make_tuple(20, 420, 220, 450));
}

TEST(TransformMaps, RotationMirrorAndScaleOfAPoint) {
  // About Z by 90 degrees with a rise of 1; about Y (a view holding X and Z).
  TVector3 r = RotatePoint({2, 0, 5}, {1, 0, 0}, 2, 90 * kDegree, 1);
  // The offset from the centre, (1, 0), turns to (0, 1), so the point lands at (1, 1); the rise of
  // 1 lifts z from 5 to 6.
  EXPECT_NEAR(r.x, 1, 1e-12);
  EXPECT_NEAR(r.y, 1, 1e-12);
  EXPECT_NEAR(r.z, 6, 1e-12);
  // Axes are numbered 0, 1, 2 for X, Y, Z. The depth axis is the one the view doesn't hold; a
  // perspective view answers Z.
  EXPECT_EQ(DepthAxisOfView(kViewXZ), 1);
  EXPECT_EQ(DepthAxisOfView(kViewYZ), 0);
  EXPECT_EQ(DepthAxisOfView(kViewPersp), 2);
  r = RotatePoint({1, 7, 0}, {0, 0, 0}, 1, 90 * kDegree, 0);
  // About Y the positive sense runs from X towards Z, so x = 1 becomes z = 1. A right-handed turn
  // about +Y would give z = -1; whoever changes the sign has to keep it the same in all tools.
  EXPECT_NEAR(r.x, 0, 1e-12);
  EXPECT_NEAR(r.y, 7, 1e-12);
  EXPECT_NEAR(r.z, 1, 1e-12);
  // A mirror line along X through the origin in a plan view; a line shorter
  // than the tolerance maps every point onto itself.
  r = MirrorPoint({1, 2, 3}, {0, 0, 0}, {5, 0, 0}, 0, 1, 0.001);
  EXPECT_NEAR(r.x, 1, 1e-12);
  EXPECT_NEAR(r.y, -2, 1e-12);
  EXPECT_NEAR(r.z, 3, 1e-12);
  r = MirrorPoint({1, 2, 3}, {0, 0, 0}, {0.0005, 0, 0}, 0, 1, 0.001);
  // Compared exactly: a line too short to give a direction must return the coordinates untouched,
  // without rounding from a projection.
  EXPECT_EQ(std::make_tuple(r.x, r.y, r.z), std::make_tuple(1.0, 2.0, 3.0));
  // Factors: the reference on the centre along an axis, or the target on
  // the reference, keeps 1.
  const auto f = ScaleFactors({0, 0, 0}, {4, 0, 2}, {2, 7, 2.0004}, 0.001);
  // Along x the factor is 2 / 4. Along y the reference has no distance from the centre, so there
  // is nothing to divide by. Along z the target is only 0.0004 from the reference, within the
  // tolerance, and gives 1 rather than 1.0002.
  EXPECT_DOUBLE_EQ(f[0], 0.5);
  EXPECT_DOUBLE_EQ(f[1], 1);
  EXPECT_DOUBLE_EQ(f[2], 1);
  EXPECT_EQ(ScaleUndoSuffix(smIncrement, {0.5, 0.5, 1}, 2), "2 x (50%; 50%; 100%)");
  // Percentages are written without decimals, halves going to the even number: 12.5 becomes 12 and
  // 13.5 becomes 14. Increment puts the count in front, division behind a slash.
  EXPECT_EQ(ScaleUndoSuffix(smDivision, {0.125, 0.135, 1}, 3), "(12%; 14%; 100%) / 3");
}

// Each case turns a beam from x = 1 to x = 2 about the origin. A target at 0.5 degrees means a
// full turn, so division by 4 steps by 90 and the fourth copy merges with the original, leaving 8
// nodes instead of 10. The given angle of 30 fits three times into 100, hence copies at 30, 60 and
// 90.
TEST_F(TrafToolTest, EachRotateModeMakesItsCopiesAndUndoRestoresEveryTable) {
  struct TCase {
    const char* what;
    TTrafChoice choice;
    std::vector<TVector3> clicks;  // after the centre at the origin: reference, target, ...
    TCounts after;
    std::set<TNodeXYZ> nodes;
  } cases[] = {
      {"increment, N = 3 by 90",
       RotChoice(fmIncrement, 3),
       {{1, 0, 0}, {0, 1, 0}},
       {8, 4, 8, 4},
       {{1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 2, 0}, {-1, 0, 0}, {-2, 0, 0}, {0, -1, 0}, {0, -2, 0}}},
      {"helical: h = 1, N = 3 rises 1, 2, 3",
       RotChoice(fmIncrement, 3, 30, 1),
       {{1, 0, 0}, {0, 1, 0}},
       {8, 4, 8, 4},
       {{1, 0, 0}, {2, 0, 0}, {0, 1, 1}, {0, 2, 1}, {-1, 0, 2}, {-2, 0, 2}, {0, -1, 3}, {0, -2, 3}}},
      {"division of a full turn by 4: the fourth lands on the original",
       RotChoice(fmDivision, 4),
       {{1, 0, 0}, OnUnitCircle(0.5)},
       {8, 4, 8, 4},
       {{1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 2, 0}, {-1, 0, 0}, {-2, 0, 0}, {0, -1, 0}, {0, -2, 0}}},
      {"given angle 30 over a sweep of 100",
       RotChoice(fmAngle, 1, 30),
       {{1, 0, 0}, OnUnitCircle(100)},
       {8, 4, 8, 4},
       {{1, 0, 0},
        {2, 0, 0},
        {0.866, 0.5, 0},
        {1.7321, 1, 0},
        {0.5, 0.866, 0},
        {1, 1.7321, 0},
        {0, 1, 0},
        {0, 2, 0}}},
      {"move by 90", RotChoice(fmMove, 1), {{1, 0, 0}, {0, 1, 0}}, {2, 1, 2, 1}, {{0, 1, 0}, {0, 2, 0}}},
      {"multiple, two turns of 90 each from the last copy",
       RotChoice(fmMultiple, 1),
       {{1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {-1, 0, 0}},
       {6, 3, 6, 3},
       {{1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 2, 0}, {-1, 0, 0}, {-2, 0, 0}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = Beam({1, 0, 0}, {2, 0, 0});
    auto* tool = StartTool<TForgatTaszk>(RotateDialogProc, c.choice);
    ASSERT_TRUE(ToolRuns());
    ClickAt(tool, {0, 0, 0});
    for (const TVector3& p : c.clicks) ClickAt(tool, p);
    // In this mode a target doesn't end the tool. The second turn, from (0, 1) to (-1, 0), starts
    // from the copy at 90 and reaches 180; taken from the original it would fall on the first copy
    // again.
    if (c.choice.Mode == fmMultiple) {
      ASSERT_TRUE(ToolRuns()) << "the multiple mode waits for more";
      EXPECT_EQ(tool->ClickCount, 1) << "the centre stays";
      tool->Cancel();
    }
    EXPECT_FALSE(ToolRuns());
    EXPECT_EQ(Counts(), c.after);
    EXPECT_EQ(Nodes(), c.nodes);
    // Only the beginning of the name is compared, because the rotate tool adds its values after
    // the text.
    EXPECT_EQ(UndoName().rfind(ProgramText(TForgatTaszk::kTextUndo), 0), 0u) << UndoName();
    // Each target click is an undo step of its own, so the two turns of the multiple mode take two
    // undos.
    CheckUndoRedo(before, c.choice.Mode == fmMultiple ? 2 : 1);
  }
}

TEST_F(TrafToolTest, ASweepPastHalfATurnStaysNegativeAndARefusedReferenceWaits) {
  Beam({1, 0, 0}, {2, 0, 0});
  auto* tool = StartTool<TForgatTaszk>(RotateDialogProc, RotChoice(fmMove, 1));
  ClickAt(tool, {0, 0, 0});
  // Half the tolerance away from the centre, too near to give a direction.
  ClickAt(tool, {0.0005, 0, 0});
  EXPECT_EQ(tool->ClickCount, 1) << "a reference on the centre is ignored";
  ClickAt(tool, {1, 0, 0});
  ASSERT_EQ(tool->ClickCount, 2);
  // The mouse sweeps clockwise past half a turn.
  for (double deg : {-10.0, -90.0, -179.0, 160.0}) tool->UpdateAngle(OnUnitCircle(deg));
  // The last raw angle of 160 continues the clockwise sweep: 160 - 360 = -200.
  EXPECT_NEAR(tool->StepAngle / kDegree, -200, 1e-9);
  ClickAt(tool, OnUnitCircle(160));
  EXPECT_FALSE(ToolRuns());
  // Moving keeps the node numbers, so node 1 is still the end that started at (1, 0, 0).
  const TVector3 p = Db().Nodes().Coord(1);
  EXPECT_NEAR(p.x, std::cos(-200 * kDegree), 1e-9);
  EXPECT_NEAR(p.y, std::sin(-200 * kDegree), 1e-9);
  // The coordinates can't tell -200 from 160, since both end at the same point; the sense shows
  // only in the angle written into the undo name.
  EXPECT_NE(UndoName().find("-200"), std::string::npos) << UndoName();
}

TEST_F(TrafToolTest, AGivenAngleOfZeroEndsAtOnceAndATypedAngleApplies) {
  const std::string before = Beam({1, 0, 0}, {2, 0, 0});
  // No click is played: the tool has to end within its start, as no number of steps of 0 could
  // cover a sweep.
  StartTool<TForgatTaszk>(RotateDialogProc, RotChoice(fmAngle, 1, 0));
  EXPECT_FALSE(ToolRuns());
  EXPECT_EQ(Db().Nodes().Flags().SelectedCount(), 0) << "the selection is cleared";
  EXPECT_EQ(fixture::Difference(before, Image()), "");
  EXPECT_FALSE(desktop->CanUndo());

  // In a view holding X and Z the turn is about Y; a typed 90 degrees applies
  // wherever the mouse is.
  Beam({1, 0, 0}, {2, 0, 0});
  // Set before the tool starts, so it works about the depth axis of this view from its first
  // click.
  desktop->ActiveView()->SetViewKind(kViewXZ);
  auto* tool = StartTool<TForgatTaszk>(RotateDialogProc, RotChoice(fmIncrement, 1));
  ClickAt(tool, {0, 0, 0});
  ClickAt(tool, {1, 0, 0});
  EXPECT_EQ(tool->Axis, 1);
  tool->Identifier()->Clear();
  // The mouse is left in a direction far from 90 degrees, so the expected nodes can come only from
  // the typed value.
  tool->AuxCursor()->SetMark({-1, 0, -1});
  ASSERT_NE(tool->AngleWindow, nullptr);
  ASSERT_TRUE(tool->AngleWindow->Visible()) << "the angle window shows while the target is asked";
  tool->AngleWindow->teAlfa->SetText("90");
  // Enter in the field takes the place of the target click, applying the turn and ending the tool.
  SendKey(tool->AngleWindow->teAlfa, VK_RETURN);
  EXPECT_FALSE(ToolRuns());
  // With the sense from X to Z, the ends at x = 1 and x = 2 land at z = 1 and z = 2.
  EXPECT_EQ(Nodes(), (std::set<TNodeXYZ>{{1, 0, 0}, {2, 0, 0}, {0, 0, 1}, {0, 0, 2}}));
}

// The two clicks of a case give the mirror line. Joining adds a line between each node and its
// image: 1 + 1 + 2 = 4 lines, while supports and loads only double. In the multiple case the
// second line mirrors the copy at y = -2; mirroring the original would have given (-1, 2) and (-4,
// 2).
TEST_F(TrafToolTest, MirrorModesAndUndo) {
  struct TCase {
    const char* what;
    TTrafChoice choice;
    std::vector<TVector3> clicks;
    TCounts after;
    std::set<TNodeXYZ> nodes;
  } cases[] = {
      {"copy about the X axis", TrafChoice(tmCopy), {{0, 0, 0}, {5, 0, 0}}, {4, 2, 4, 2},
       {{1, 2, 3}, {4, 2, 3}, {1, -2, 3}, {4, -2, 3}}},
      {"copy, all joined", TrafChoice(tmCopy, 1, 2), {{0, 0, 0}, {5, 0, 0}}, {4, 4, 4, 2},
       {{1, 2, 3}, {4, 2, 3}, {1, -2, 3}, {4, -2, 3}}},
      {"move about the Y axis", TrafChoice(tmMove), {{0, 0, 0}, {0, 5, 0}}, {2, 1, 2, 1}, {{-1, 2, 3}, {-4, 2, 3}}},
      {"a line shorter than the tolerance makes nothing", TrafChoice(tmCopy), {{0, 0, 0}, {0.0005, 0, 0}},
       {2, 1, 2, 1}, {{1, 2, 3}, {4, 2, 3}}},
      {"multiple: the second mirrors the copy", TrafChoice(tmMultiple),
       {{0, 0, 0}, {5, 0, 0}, {0, 0, 0}, {0, 5, 0}}, {6, 3, 6, 3},
       {{1, 2, 3}, {4, 2, 3}, {1, -2, 3}, {4, -2, 3}, {-1, -2, 3}, {-4, -2, 3}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = Beam({1, 2, 3}, {4, 2, 3});
    auto* tool = StartTool<TTukrozTaszk>(MirrorDialogProc, c.choice);
    ASSERT_TRUE(ToolRuns());
    for (const TVector3& p : c.clicks) ClickAt(tool, p);
    if (c.choice.Mode == tmMultiple) {
      ASSERT_TRUE(ToolRuns());
      tool->Cancel();
    }
    EXPECT_FALSE(ToolRuns());
    EXPECT_EQ(Counts(), c.after);
    EXPECT_EQ(Nodes(), c.nodes);
    // Unlike rotation and scaling, the mirror adds no values to its undo name, so the whole text
    // is compared.
    EXPECT_EQ(UndoName(), ProgramText(TTukrozTaszk::kTextUndo));
    // One step is expected even for the line that is too short: the tables stay the same, yet the
    // apply is still recorded.
    CheckUndoRedo(before, c.choice.Mode == tmMultiple ? 2 : 1);
  }
}

// Another view between the two clicks turns the depth axis with it; a
// perspective view keeps it.
TEST_F(TrafToolTest, TheMirrorFollowsTheActiveViewBetweenItsClicks) {
  Beam({1, 2, 3}, {4, 2, 3});
  auto* tool = StartTool<TTukrozTaszk>(MirrorDialogProc, TrafChoice(tmCopy));
  ClickAt(tool, {0, 0, 0});
  EXPECT_EQ(tool->Depth, 2);
  desktop->ActiveView()->SetViewKind(kViewXZ);
  // The tool takes up the new view when notified, so the test sends the notification itself after
  // switching.
  tool->Notify(2, nullptr, 0, 0);
  EXPECT_EQ(tool->Depth, 1);
  desktop->ActiveView()->SetViewKind(kViewPersp);
  tool->Notify(2, nullptr, 0, 0);
  // DepthAxisOfView would answer 2 for a perspective view, so the tool must not simply take its
  // result here.
  EXPECT_EQ(tool->Depth, 1);
  // About the X axis in the plane holding X and Z: z mirrors, y stays.
  ClickAt(tool, {5, 0, 0});
  EXPECT_EQ(Nodes(), (std::set<TNodeXYZ>{{1, 2, 3}, {4, 2, 3}, {1, 2, -3}, {4, 2, -3}}));
}

// With the reference at x = 4, a target at x = 2 gives 0.5. Increment adds the change of -0.5 per
// copy: 0.5, 0, -0.5, so x is 2, 0, -2. Division splits it: 1.6 / 4 = 0.4, a change of -0.6 over 3
// copies gives 0.8, 0.6, 0.4, the last one meeting the target.
TEST_F(TrafToolTest, EachScaleModeGivesItsFactorsPerCopyAndUndoRestoresEveryTable) {
  struct TCase {
    const char* what;
    TTrafChoice choice;
    std::vector<TVector3> clicks;  // after the centre at the origin and the reference (4, 4, 0)
    std::set<double> xs;           // of the nodes afterwards
    int64_t nodes;
  } cases[] = {
      {"increment 0.5, N = 3: 0.5, 0, -0.5", TrafChoice(smIncrement, 3), {{2, 4, 0}}, {4, 2, 0, -2}, 8},
      {"division 0.4, N = 3: 0.8, 0.6, 0.4", TrafChoice(smDivision, 3), {{1.6, 4, 0}}, {4, 3.2, 2.4, 1.6}, 8},
      {"resize", TrafChoice(smResize), {{2, 4, 0}}, {2}, 2},
      {"multiple: each copy from the selection", TrafChoice(smMultiple), {{2, 4, 0}, {3, 4, 0}}, {4, 2, 3}, 6},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = Beam({4, 1, 0}, {4, 3, 0});
    auto* tool = StartTool<TSkalazTaszk>(ScaleDialogProc, c.choice);
    ASSERT_TRUE(ToolRuns());
    ClickAt(tool, {0, 0, 0});
    ClickAt(tool, {4, 4, 0});
    for (const TVector3& p : c.clicks) ClickAt(tool, p);
    if (c.choice.Mode == smMultiple) {
      ASSERT_TRUE(ToolRuns());
      // Centre and reference both stay, so each further click is a target. Both targets scale the
      // selection, giving x = 2 and 3; scaling the last copy would have given 2 * 0.75 = 1.5.
      EXPECT_EQ(tool->ClickCount, 2);
      tool->Cancel();
    }
    EXPECT_FALSE(ToolRuns());
    std::set<double> xs;
    for (const auto& [x, y, z] : Nodes()) {
      xs.insert(x);
      EXPECT_TRUE(y == 1 || y == 3) << "y keeps factor 1";
    }
    // Exact comparison of doubles works because Nodes has rounded them, so 3.2 is the same value
    // as the literal.
    EXPECT_EQ(xs, c.xs);
    EXPECT_EQ(Db().Nodes().Count(), c.nodes);
    CheckUndoRedo(before, c.choice.Mode == smMultiple ? 2 : 1);
  }
}

TEST_F(TrafToolTest, TypedScaleFactorsNameTheUndoStep) {
  Beam({4, 1, 0}, {4, 3, 0});
  auto* tool = StartTool<TSkalazTaszk>(ScaleDialogProc, TrafChoice(smIncrement, 2));
  ClickAt(tool, {0, 0, 0});
  ClickAt(tool, {0.0004, 0, 0});
  EXPECT_EQ(tool->ClickCount, 1) << "a reference on the centre is ignored";
  // Without an accepted reference there is nothing to measure factors against, so the window stays
  // hidden.
  EXPECT_FALSE(tool->FactorWindow->Visible());
  ClickAt(tool, {4, 4, 0});
  // The factor window shows from the reference on, opening at 100 %; the
  // factors typed there and confirmed by Enter apply.
  TfrmSkSzorzo* w = tool->FactorWindow;
  ASSERT_TRUE(w->Visible());
  EXPECT_EQ(w->Percent(), (std::array<double, 3>{100, 100, 100}));
  // Only x and y are typed; z keeps the 100 % it opened with, which the undo name shows as the
  // third value.
  w->teX->SetText("50");
  w->teY->SetText("50");
  SendKey(w->teY, VK_RETURN);
  EXPECT_FALSE(ToolRuns());
  const std::string name = UndoName();
  EXPECT_EQ(name.rfind(ProgramText(TSkalazTaszk::kTextUndo), 0), 0u) << name;
  EXPECT_NE(name.find("2 x (50%; 50%; 100%)"), std::string::npos) << name;
  // The first copy halves x and y. The second has factor 1 + 2 * (0.5 - 1) = 0, so both its nodes
  // fall on the origin, which the set holds once.
  std::set<TNodeXYZ> expected{{4, 1, 0}, {4, 3, 0}, {2, 0.5, 0}, {2, 1.5, 0}, {0, 0, 0}};
  EXPECT_EQ(Nodes(), expected) << "the second copy (factor 0) collapses onto the centre";
}

namespace {

// A click on item i of a radio group.
void ChooseItem(TRadioGroup* g, int i) { static_cast<TRadioButton*>(g->Buttons(i))->SetChecked(true); }

// Adds what the dialogs remember between runs: a settings file for the tests, and the angle, rise
// and copy count held in globals. The globals are put back afterwards, so an angle of 45 stored by
// one test isn't the starting value of another.
class TrafDialogTest : public TrafToolTest {
 protected:
  void SetUp() override {
    UseSettingsFile("User_rotate.ini");
    savedAlpha = ProgramReals[kRealRotationAlpha];
    savedHeight = ProgramReals[kRealRotationHeight];
    savedCopies = TransformRunCopies;
    TrafToolTest::SetUp();
  }
  void TearDown() override {
    TrafToolTest::TearDown();
    ProgramReals[kRealRotationAlpha] = savedAlpha;
    ProgramReals[kRealRotationHeight] = savedHeight;
    TransformRunCopies = savedCopies;
  }
  double savedAlpha = 0, savedHeight = 0;
  int32_t savedCopies = 0;
};

}  // namespace

// Each value is checked on its own, and a bad one doesn't spoil its neighbours: alpha = 400 reads
// as 30 while N = 5000 and h = -2 beside it are kept. The defaults are mode 0, N = 1, 30 degrees
// and no rise. NaN and infinity count as out of range too.
TEST_F(TrafDialogTest, SettingsOutsideTheFieldsReadAsTheDefaults) {
  struct TCase {
    int32_t method, runN;
    double alpha, h;
    int32_t mode, n;
    double alphaDeg, hRead;
  } cases[] = {
      {2, 7, 45, 1.5, 2, 7, 45, 1.5},
      {9, 0, 0, 1e9, 0, 1, 30, 0},
      {-1, 99999, -30, std::nan(""), 0, 1, 30, 0},
      {4, 5000, 400, -2, 4, 5000, 30, -2},
      {1, 3, std::nan(""), std::numeric_limits<double>::infinity(), 1, 3, 30, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.method);
    ini->SetRotationMethod(c.method);
    // The copy count of a rotation is kept in this variable and not in the settings file, unlike
    // that of scaling.
    TransformRunCopies = c.runN;
    ProgramReals[kRealRotationAlpha] = c.alpha;
    ProgramReals[kRealRotationHeight] = c.h;
    const TTrafChoice r = ReadRotateChoice(ini.get());
    EXPECT_EQ(r.Mode, c.mode);
    EXPECT_EQ(r.N, c.n);
    EXPECT_NEAR(r.Alpha / kDegree, c.alphaDeg, 1e-12);
    EXPECT_DOUBLE_EQ(r.H, c.hRead);
  }
  ini->SetMirrorMethod(3);
  // The mirror has three modes, 0 to 2, so 3 is already outside; scaling has four, so there 3 is
  // valid and 4 is not.
  EXPECT_EQ(ReadMirrorChoice(ini.get()).Mode, 0);
  ini->SetScalingMethod(4);
  EXPECT_EQ(ReadScaleChoice(ini.get()).Mode, 0);
  ini->SetScalingMethod(3);
  EXPECT_EQ(ReadScaleChoice(ini.get()).Mode, 3);
}

// The enabled fields follow from what each mode uses, and the choices are written back however the
// dialog is closed. Forms are made and freed one after another, each starting from the stored
// settings.
TEST_F(TrafDialogTest, TheDialogsFollowTheModeAndRememberOnCancel) {
  ini->SetRotationMethod(0);
  TfrmForgat* f = NewForm<TfrmForgat>(nullptr, 1, false);
  EXPECT_EQ(f->Caption(), ProgramText(12));
  EXPECT_EQ(f->rgModszer->Items()->Count(), 5);
  EXPECT_FALSE(f->cbHatter->Visible()) << "the background is not offered";
  EXPECT_TRUE(f->tesp_N->Enabled());
  EXPECT_FALSE(f->te_alfa->Enabled());
  EXPECT_TRUE(f->te_h->Enabled());
  // With a given angle the number of copies comes from the sweep, so N is closed and alpha opens.
  ChooseItem(f->rgModszer, fmAngle);
  EXPECT_TRUE(f->te_alfa->Enabled());
  EXPECT_FALSE(f->tesp_N->Enabled());
  ChooseItem(f->rgModszer, fmMultiple);
  EXPECT_FALSE(f->te_h->Enabled());
  f->cbElemek->SetChecked(false);
  EXPECT_FALSE(f->cbTerhek->Checked()) << "loads go only with their elements";
  // A move takes everything along: the boxes are checked again, including the two just cleared,
  // and locked.
  ChooseItem(f->rgModszer, fmMove);
  for (TCheckBox* b : {f->cbElemek, f->cbTerhek, f->cbKottak}) {
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(b->Enabled());
  }
  // After a move there is no original left to connect the moved nodes with.
  EXPECT_FALSE(f->rgOssze->Enabled());
  // Out of range: the limits with their messages; a small N stays as typed.
  Boxes().clear();
  // The overflow and underflow handlers are called directly, as the fields would call them. Each
  // shows one box, and the boxes are then checked in the order of the calls.
  f->Overflow(f->tesp_N);
  EXPECT_EQ(f->Choice().N, kMaxTransformCopies);
  f->Overflow(f->te_alfa);
  EXPECT_NEAR(f->Choice().Alpha / kDegree, 360, 1e-9);
  f->Underflow(f->te_alfa);
  ASSERT_EQ(Boxes().size(), 3u);
  EXPECT_EQ(Boxes()[0], Format(ProgramText(kTextTooManyCopies), kMaxTransformCopies));
  EXPECT_EQ(Boxes()[1], ProgramText(998));
  EXPECT_EQ(Boxes()[2], ProgramText(470) + "|" + ProgramText(999));
  // Set from code, 0 passes without a message and reaches the choice unchanged; the tool then ends
  // at its start.
  f->lm_alfa->SetValueExt(0);
  EXPECT_EQ(f->Choice().Alpha, 0) << "an angle of 0 makes no copy";
  f->Free();

  // The background box shows only while the tool works with the background.
  f = NewForm<TfrmForgat>(nullptr, 2, true);
  EXPECT_TRUE(f->cbHatter->Visible());
  EXPECT_EQ(f->rgOssze->ItemIndex(), 1) << "marked nodes preset the doubly selected";
  f->Free();

  // Mirror: no N; scale: the loads box on its own.
  auto* m = NewForm<TfrmTukroz>(nullptr, 1, false);
  EXPECT_EQ(m->rgModszer->Items()->Count(), 3);
  EXPECT_FALSE(m->tesp_N->Visible());
  ChooseItem(m->rgModszer, 2);
  EXPECT_FALSE(m->cbElemek->Enabled());
  m->Free();
  auto* s = NewForm<TfrmSkalaz>(nullptr, 1, false);
  EXPECT_EQ(s->rgModszer->Items()->Count(), 4);
  // In the scale dialog, clearing the elements leaves the loads checked and open, where the rotate
  // dialog would clear them as well.
  s->cbTerhek->SetChecked(true);
  s->cbElemek->SetChecked(false);
  EXPECT_TRUE(s->cbTerhek->Checked());
  EXPECT_TRUE(s->cbTerhek->Enabled());
  ChooseItem(s->rgModszer, smMultiple);
  EXPECT_FALSE(s->tesp_N->Enabled());
  s->Free();

  // Cancel still stores the choices.
  TTestResponder r;
  // Answers a modal dialog in place of a user: it fills in the form and returns the closing
  // button. The cast to a reference throws if a different form comes up, so a wrong dialog can't
  // pass unnoticed.
  r.OnShowModal = [](TForm& form) {
    auto& d = dynamic_cast<TfrmForgat&>(form);
    ChooseItem(d.rgModszer, fmAngle);
    d.lm_alfa->SetValueExt(45);
    d.lm_h->SetValueExt(0.5);
    d.lm_N->SetValueExt(6);
    return mrCancel;
  };
  TTrafChoice c;
  // The result is false, so the tool wouldn't start, yet all four values have been stored: the
  // mode in the settings file, angle (in degrees) and rise among the program's reals, the count in
  // its variable.
  EXPECT_FALSE(RunRotateDialog(c, 1, false));
  EXPECT_EQ(ini->GetRotationMethod(), int32_t(fmAngle));
  EXPECT_DOUBLE_EQ(ProgramReals[kRealRotationAlpha], 45);
  EXPECT_DOUBLE_EQ(ProgramReals[kRealRotationHeight], 0.5);
  EXPECT_EQ(TransformRunCopies, 6);
  r.OnShowModal = [](TForm& form) {
    auto& d = dynamic_cast<TfrmSkalaz&>(form);
    ChooseItem(d.rgModszer, smDivision);
    d.lm_N->SetValueExt(4);
    return mrOk;
  };
  EXPECT_TRUE(RunScaleDialog(c, 1, false));
  EXPECT_EQ(c.Mode, int32_t(smDivision));
  // Scaling keeps its number of copies in the settings file.
  EXPECT_EQ(ini->GetScalingCopies(), 4);
  Application->ProcessMessages();
}

// Each dialog shows the picture of the mode chosen, every mode's picture
// being one of the program's pictures.
TEST_F(TrafDialogTest, EachDialogShowsThePictureOfItsMode) {
  struct TDialog {
    TForm* form;
    TRadioGroup* modes;
    TFrameBox* picture;
    // In the order of the modes, so index i serves for the radio button, the picture in the frame
    // and the name.
    std::vector<std::string> names;
  };
  auto eltol = NewForm<TfrmEltol>(nullptr, 0.001, 1);
  auto forgat = NewForm<TfrmForgat>(nullptr, 1, false);
  auto tukroz = NewForm<TfrmTukroz>(nullptr, 1, false);
  auto skalaz = NewForm<TfrmSkalaz>(nullptr, 1, false);
  const TDialog dialogs[] = {
      {eltol, eltol->rgModszer, eltol->fbAbrak, {"ELTOLNOV", "ELTOLFEL", "ELTOLTAV", "ELTOLPOLI", "ELTOLMOZG"}},
      {forgat, forgat->rgModszer, forgat->fbAbrak, {"FORGATNOV", "FORGATFEL", "FORGATSZOG", "FORGATTOBB", "FORGATMOZG"}},
      {tukroz, tukroz->rgModszer, tukroz->fbAbrak, {"TUKROZ", "TUKROZTOBB", "TUKROZMOZG"}},
      {skalaz, skalaz->rgModszer, skalaz->fbAbrak, {"SKALAZNOV", "SKALAZFEL", "SKALAZTOBB", "SKALAZMOZG"}},
  };
  for (const TDialog& d : dialogs) {
    SCOPED_TRACE(d.form->Name());
    ASSERT_EQ(d.picture->Count(), int(d.names.size()));
    // Going from the last mode to the first, mode 0 is reached from mode 1, so its picture too has
    // to be switched in by the choice and can't simply be left over from opening.
    for (int i = int(d.names.size()) - 1; i >= 0; --i) {
      SCOPED_TRACE(d.names[size_t(i)]);
      ChooseItem(d.modes, i);
      EXPECT_EQ(d.picture->ImageIndex(), i);
      TBitmap expected;
      ASSERT_TRUE(LoadPicture(d.names[size_t(i)], expected)) << "the program has the picture";
      const TBitmap& shown = d.picture->Bitmap(i);
      // Sizes are asserted before the pixels, since the loops run over the size of the shown
      // picture and read the expected one at the same places.
      ASSERT_EQ(shown.Width(), expected.Width());
      ASSERT_EQ(shown.Height(), expected.Height());
      int differing = 0;
      for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x) differing += shown.Pixel(x, y) != expected.Pixel(x, y);
      EXPECT_EQ(differing, 0);
    }
    d.form->Free();
  }
}

// An angle of 0 left in the rotate dialog's angle field is too small unless
// the focus went to Cancel: the message, and the field keeps the focus.
TEST_F(TrafDialogTest, AnAngleOfZeroIsRefusedUnlessTheFocusGoesToCancel) {
  struct TCase {
    const char* what;
    const char* angle;
    bool toCancel;
    bool refused;
  } cases[] = {
      {"0 and on to OK", "0", false, true},
      {"0 and on to Cancel", "0", true, false},
      {"15 and on to OK", "15", false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TfrmForgat* f = NewForm<TfrmForgat>(nullptr, 1, false);
    f->Show();
    ChooseItem(f->rgModszer, fmAngle);
    f->te_alfa->SetFocus();
    // The queue is emptied so that the focus has settled in the field before the text is changed.
    Application->ProcessMessages();
    ASSERT_EQ(f->ActiveControl(), f->te_alfa);
    f->te_alfa->SetText(c.angle);
    // Only boxes raised by leaving the field are to be counted.
    Boxes().clear();
    // The focus moves on as the toolkit reports a click on the button.
    TButton* next = c.toCancel ? f->btnCancel : f->btnOK;
    f->FocusChanged(next);
    // The focus is judged only after the pending messages have run, as a refusal has to bring it
    // back to the field.
    Application->ProcessMessages();
    if (c.refused) {
      ASSERT_EQ(Boxes().size(), 1u);
      EXPECT_EQ(Boxes()[0], ProgramText(470) + "|" + ProgramText(999));
      EXPECT_EQ(f->ActiveControl(), f->te_alfa) << "the field keeps the focus";
    } else {
      EXPECT_TRUE(Boxes().empty());
      EXPECT_EQ(f->ActiveControl(), next);
    }
    f->Free();
    Application->ProcessMessages();
  }
}

// While the target of a rotation is asked the coordinate window's radius
// field (r, or R in the spherical set) is locked, so that the cursor keeps
// to the circle; every way out of that state gives the lock back.
TEST_F(TrafToolTest, TheRadiusFieldIsLockedWhileTheTargetIsAsked) {
  // The ways out of asking for the target: applying, cancelling, being ended from outside, and
  // applying in a mode that goes on.
  enum TEnd { kApply, kCancel, kEnded, kMultipleApply };
  struct TCase {
    const char* what;
    uint8_t coordKind;
    int32_t field;
    int32_t mode;
    TEnd end;
  } cases[] = {
      {"cylindrical, applied", 0, TKoordObj::fHengR, fmIncrement, kApply},
      {"spherical, cancelled", 1, TKoordObj::fGombR, fmIncrement, kCancel},
      {"the tool ended by another", 0, TKoordObj::fHengR, fmMove, kEnded},
      {"the multiple mode asks a new reference", 0, TKoordObj::fHengR, fmMultiple, kMultipleApply},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Made before the tool and kept to the end of the case, so the lock can still be read after
    // the tool has gone.
    auto koord = std::make_unique<TKoordObj>();
    koord->SetViewPlane(kViewXY);
    koord->SetCoordKind(c.coordKind);
    Beam({1, 0, 0}, {2, 0, 0});
    auto* tool = StartTool<TForgatTaszk>(RotateDialogProc, RotChoice(c.mode, 2));
    ClickAt(tool, {0, 0, 0});
    EXPECT_EQ(koord->LockedField(), 0) << "the reference is asked freely";
    // A reference at distance 2 fixes the radius; from here on only the angle is open. The target
    // clicked later, (0, 2, 0), lies on the same circle.
    ClickAt(tool, {2, 0, 0});
    ASSERT_EQ(tool->ClickCount, 2);
    EXPECT_EQ(koord->LockedField(), c.field);
    EXPECT_TRUE(koord->Constraint.Defined);
    switch (c.end) {
      case kApply: ClickAt(tool, {0, 2, 0}); break;
      case kCancel:
        tool->Cancel();
        // Cancelling while the target is asked drops the centre as well as the reference.
        EXPECT_EQ(tool->ClickCount, 0);
        break;
      // Neither a click nor Cancel reaches the tool on this way, so the lock has to be released by
      // its ending.
      case kEnded: TaskManager->EndTasksFrom(kLevelTool); break;
      case kMultipleApply:
        ClickAt(tool, {0, 2, 0});
        // Back at one click the centre is known and a reference is asked, which may lie at another
        // radius, so the lock can't stay.
        EXPECT_EQ(tool->ClickCount, 1);
        break;
    }
    EXPECT_EQ(koord->LockedField(), 0);
    EXPECT_FALSE(koord->Constraint.Defined);
    // In the multiple case the tool is still waiting here; it has to end before the coordinate
    // window is destroyed with the case.
    TaskManager->EndTasksFrom(kLevelTool);
  }
}

// The value windows write in the program's floating-window font, taken anew
// on every show; the scale window's fields are as high as its labels and
// twice as wide as the first, spread with equal gaps; the angle field is as
// high as its label and 2 pixels.
TEST_F(TrafToolTest, TheValueWindowsTakeTheFloatingWindowFontOnEveryShow) {
  // The fonts are shared by the whole program and put back in the last line; the checks in between
  // are all EXPECT, which don't leave the test early.
  const TFontSettings saved = ProgramFonts;
  // Two heights, so that sizes fixed for one font would fail with the other.
  for (int32_t height : {-20, -11}) {
    SCOPED_TRACE(height);
    ProgramFonts[feCoordinateWindow].height = height;
    ProgramFonts[feCoordinateWindow].name = "DejaVu Sans";
    ProgramFonts[feCoordinateWindow].style = 1;
    auto* scale = NewForm<TfrmSkSzorzo>(desktop);
    scale->SetParent(desktop);
    auto* angle = NewForm<TfrmForgSzog>(desktop);
    angle->SetParent(desktop);
    // Shown once with another font: the setting holds again at the next show.
    scale->Font().SetHeight(-40);
    for (TfrmTrafFloat* w : {static_cast<TfrmTrafFloat*>(scale), static_cast<TfrmTrafFloat*>(angle)}) {
      w->Show();
      EXPECT_EQ(w->Font().Height(), height);
      EXPECT_EQ(w->Font().Name, "DejaVu Sans");
      EXPECT_TRUE(w->Font().Style & fsBold);
    }
    EXPECT_EQ(scale->teZ->Font().Height(), height) << "the controls follow the window";
    const int32_t x0 = scale->Header->Width();
    EXPECT_EQ(scale->teX->Height(), scale->laX->Height());
    for (TTmrEdit* e : {scale->teX, scale->teY, scale->teZ}) EXPECT_EQ(e->Width(), 2 * scale->laX->Width());
    // Measured once between the header and the first label, then required between all neighbours
    // in the row.
    const int32_t gap = scale->laX->Left() - x0;
    EXPECT_GT(gap, 0);
    const std::vector<TControl*> row{scale->laX, scale->teX, scale->laY, scale->teY, scale->laZ, scale->teZ};
    for (size_t i = 1; i < row.size(); ++i) EXPECT_EQ(row[i]->Left() - (row[i - 1]->Left() + row[i - 1]->Width()), gap);
    // Sharing the free width among seven equal gaps in whole pixels leaves a remainder of up to 6,
    // which ends up at the right edge.
    EXPECT_NEAR(scale->ClientWidth() - (scale->teZ->Left() + scale->teZ->Width()), gap, 6) << "the seventh gap";
    EXPECT_EQ(angle->teAlfa->Height(), angle->lmAlfa->Height() + 2);
    EXPECT_EQ(angle->teAlfa->Width(), 2 * angle->lmAlfa->Width());
    scale->Free();
    angle->Free();
  }
  ProgramFonts = saved;
}
