// The shape placing tools on a real task panel: each shape lands with its
// chosen insertion point on the cursor (turned by the dialog's angle), as one
// new part and one undo step; in hole mode with the automatic check a hole
// across a part's outline is refused and the tool waits, one wholly inside
// is placed; a hole where no solid part is (check off) is rolled back with
// the error box; Esc changes nothing; a new projection rebuilds the preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "edit/sections/OutlineOverlap.h"
#include "edit/sections/tests/SzelvToolDesk.h"
#include "edit/sections/tskSzelvElhelyez.h"
#include "foundation/stores/PackedField.h"
#include "graphics/devices/ProjObj.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "sections/SzelvListUndo.h"
#include "sections/drawing/SectionDrawing.h"
#include "platform/vcl/Actions.h"

namespace {

struct Box {
  double y0, z0, y1, z1;
};

class SzelvPlacing : public SzelvToolDesk {
 protected:
  void SetUp() override {
    SzelvToolDesk::SetUp();
    editor.EnableHoleSwitch = [this](bool on) { holeSwitch.push_back(on); };
    // The test body runs as one event of the panel: a tool that frees itself
    // stays readable until it returns.
    event = std::make_unique<TTaskManager::TDispatch>(TaskManager);
  }
  void TearDown() override {
    event.reset();
    SzelvToolDesk::TearDown();
  }
  std::unique_ptr<TTaskManager::TDispatch> event;
  void SetCheck(bool automatic, bool holeMode) {
    TViewSettingsRec s = state.Settings();
    s.Flag91 = automatic ? 1 : 0;
    state.SetSettings(s);
    state.HoleMode = holeMode ? 1 : 0;
  }
  // Starts the tool with its secondary cursor at (y, z).
  TSzelvElhelyezTaszk* Start(std::unique_ptr<TSzelvElhelyezTaszk> t, double y, double z) {
    TSzelvElhelyezTaszk* tool = t.get();
    EXPECT_TRUE(TaskManager->StartTask(std::move(t)));
    MoveTo(tool, y, z);
    return tool;
  }
  void MoveTo(TSzelvElhelyezTaszk* tool, double y, double z) { tool->AuxCursor()->Point = TVector3{0, y, z}; }
  bool Running(TSzelvElhelyezTaszk* tool) { return TaskManager->CurrentTask == tool && !tool->Ended(); }
  // The box of section 1's outlines, with the wall thicknesses.
  Box Outline() {
    state.RefreshOutlines(SzerkContentChange());
    Box b{1e9, 1e9, -1e9, -1e9};
    for (int64_t i = 1; i <= state.OutlinePolygons.Count(); ++i) {
      TAzonPoliRec e;
      state.OutlinePolygons.GetEntry(i, e);
      b.y0 = std::min(b.y0, e.Min[1]), b.z0 = std::min(b.z0, e.Min[2]);
      b.y1 = std::max(b.y1, e.Max[1]), b.z1 = std::max(b.z1, e.Max[2]);
    }
    return b;
  }
  int32_t Parts() {
    TSzelvenyRec rec;
    TSzelvGeomRec g;
    if (!state.Sections.GetSection(1, rec) || !state.Sections.GetGeometryHeader(Val(rec.GeomIndex), g)) return 0;
    return Val(g.PartCount);
  }
  int32_t Segments() { return state.HasSection() ? state.Sections.SegmentCount(1) : 0; }
  std::vector<bool> holeSwitch;
};

struct PlaceCase {
  const char* name;
  int32_t kind;
  int32_t index;
  double angle;
  double y, z;  // the cursor
  Box expected;
};

class SzelvPlacingPoints : public SzelvPlacing, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(SzelvPlacingPoints, TheInsertionPointLandsOnTheCursor) {
  const PlaceCase& c = GetParam();
  TSzerkShapeMemory m;
  m.ring = {c.index, 0.2, 0.02, c.angle};
  m.rect = {c.index, 0.4, 0.2, c.angle};
  m.circle = {c.index, 0.1, c.angle};
  m.strip = {c.index, 0.1, 0.01, c.angle};
  // A T: flange 0.3 x 0.1 on a web 0.1 x 0.2, centroid 0.19 above the foot.
  m.ishape = {c.index, 0.1, 0.1, 0.1, 0.1, 0.2, 0, c.angle};
  m.thinI = {c.index, 0.01, 0.01, 0.15, 0.3, c.angle};
  m.box = {c.index, 0.005, 0.005, 0.05, 0.1, c.angle, 3};
  TSzelvenyList library;
  library.CreatePlain();
  library.AddRectangle(0, true, 0.2, 0.4);
  std::unique_ptr<TSzelvElhelyezTaszk> t =
      c.kind == kPlaceLibrary ? std::make_unique<TSzelvBetoltTaszk>(kSzelvToolLevel, library, 1, -0.2, -0.1, c.angle)
                              : MakeSzelvPlacingTool(c.kind, m);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Kind, c.kind);
  TSzelvElhelyezTaszk* tool = Start(std::move(t), c.y, c.z);
  const int32_t steps = state.Sections.Undo().StepCount();
  tool->Execute();
  EXPECT_TRUE(tool->Ended()) << "the tool ends after one shape";
  EXPECT_TRUE(Boxes().empty()) << (Boxes().empty() ? "" : Boxes().front());
  const Box b = Outline();
  EXPECT_NEAR(b.y0, c.expected.y0, 1e-4);
  EXPECT_NEAR(b.z0, c.expected.z0, 1e-4);
  EXPECT_NEAR(b.y1, c.expected.y1, 1e-4);
  EXPECT_NEAR(b.z1, c.expected.z1, 1e-4);
  EXPECT_EQ(state.Sections.Undo().StepCount(), steps + 1);
  EXPECT_EQ(state.Sections.Undo().GetCurrentStepName(), "Add shape");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SzelvPlacingPoints,
    ::testing::Values(
        // The ring's top point on the cursor; turned 90° its leftmost point.
        PlaceCase{"RingTop", kPlaceRing, 2, 0, 1, 2, {0.9, 1.8, 1.1, 2.0}},
        PlaceCase{"RingTurnedLeftmost", kPlaceRing, 2, 90, 1, 2, {1.0, 1.9, 1.2, 2.1}},
        PlaceCase{"RectangleCornerAtOrigin", kPlaceRectangle, 5, 0, 0, 0, {0, 0, 0.4, 0.2}},
        // Corner 1 turned 180° is the lower left one.
        PlaceCase{"RectangleTurnedHalf", kPlaceRectangle, 1, 180, 0, 0, {0, 0, 0.4, 0.2}},
        PlaceCase{"CircleCentre", kPlaceCircle, 0, 0, 1, 1, {0.95, 0.95, 1.05, 1.05}},
        PlaceCase{"StripTopRight", kPlaceStrip, 1, 0, 1, 1, {0.9, 0.99, 1.0, 1.0}},
        PlaceCase{"IShapeCentroid", kPlaceSolidI, -1, 0, 1, 1, {0.85, 0.81, 1.15, 1.11}},
        PlaceCase{"IShapeTopRightCorner", kPlaceSolidI, 2, 0, 1, 1, {0.7, 0.7, 1.0, 1.0}},
        // Slots: 1 the origin, 2 top left, 3 top right, 4 bottom right, 5 bottom left.
        PlaceCase{"ThinIOrigin", kPlaceThinI, 1, 0, 1, 1, {0.925, 0.85, 1.075, 1.15}},
        PlaceCase{"ThinITopRightTurned", kPlaceThinI, 3, 90, 1, 1, {1.0, 0.85, 1.3, 1.0}},
        PlaceCase{"ThinITopLeftTurned", kPlaceThinI, 2, -90, 1, 1, {0.7, 0.85, 1.0, 1.0}},
        PlaceCase{"ThinIBottomRight", kPlaceThinI, 4, 0, 1, 1, {0.85, 1.0, 1.0, 1.3}},
        PlaceCase{"ThinIBottomLeftTurned", kPlaceThinI, 5, 270, 1, 1, {1.0, 0.85, 1.3, 1.0}},
        PlaceCase{"BoxOriginAt45", kPlaceBox, 1, 45, 1, 1, {0.94697, 0.94697, 1.05303, 1.05303}},
        PlaceCase{"BoxTopLeftTurnedHalf", kPlaceBox, 2, 180, 1, 1, {0.95, 1.0, 1.0, 1.1}},
        PlaceCase{"BoxTopRight", kPlaceBox, 3, 0, 1, 1, {0.95, 0.9, 1.0, 1.0}},
        PlaceCase{"BoxBottomLeft", kPlaceBox, 5, 0, 1, 1, {1.0, 1.0, 1.05, 1.1}},
        PlaceCase{"BoxBottomRightTurned", kPlaceBox, 4, 90, 1, 1, {0.9, 0.95, 1.0, 1.0}},
        PlaceCase{"LibraryBottomLeft", kPlaceLibrary, 0, 0, 1, 1, {1.0, 1.0, 1.4, 1.2}}),
    [](const auto& info) { return std::string(info.param.name); });

// The I-shape's preview stands where the click puts the shape: the cursor
// offsets by the chosen corner measured from the centroid the builder puts at
// the origin, not from the web centre the corners are listed by.
TEST_F(SzelvPlacing, TheIShapePreviewStandsWhereTheClickPlacesIt) {
  // The T of the table above: the top right corner 0.15 right of and 0.11
  // above the centroid (0.2 above the web centre).
  TSzelvElhelyezTaszk* tool = Start(
      std::make_unique<TSzelvTomorIkmtTaszk>(kSzelvToolLevel, 2, 0, 0.1, 0.1, 0.1, 0.1, 0.2, 0.0), 1, 1);
  TSzelvElhelyezCursor* c = tool->PlaceCursor();
  c->Prepare();
  EXPECT_NEAR(c->OffsetY, 0.15, 1e-9);
  EXPECT_NEAR(c->OffsetZ, 0.11, 1e-9);
  TRect r;
  c->GetBoundsRect(r);
  int32_t x = 0, y = 0;
  ASSERT_TRUE(c->PointToPixel(TVector3{0, 1, 1}, x, y));
  EXPECT_EQ(r.Right, x + 3) << "the corner on the cursor is the preview's right edge";
  EXPECT_EQ(r.Top, y - 2) << "and its top";
}

// Placing into a section adds one part and keeps what was there; undo takes
// the shape back in one step.
TEST_F(SzelvPlacing, OnePlacementIsOnePartAndOneUndoStep) {
  LoadSolid();
  SetCheck(false, false);
  const int32_t before = Segments();
  const int32_t parts = Parts();
  TSzelvElhelyezTaszk* tool = Start(std::make_unique<TSzelvTomorKorTaszk>(kSzelvToolLevel, 0, 0, 0.4), 5, 0);
  EXPECT_EQ(holeSwitch, std::vector<bool>{false}) << "the hole switch waits while the tool runs";
  tool->Execute();
  event.reset();  // the event ends and the tool goes
  EXPECT_EQ(holeSwitch, (std::vector<bool>{false, true}));
  EXPECT_EQ(Segments(), before + 4);
  EXPECT_EQ(Parts(), parts + 1) << "the circle is one new part";
  ASSERT_TRUE(state.Sections.Undo().UndoStep());
  EXPECT_EQ(Segments(), before);
  ASSERT_TRUE(state.Sections.Undo().RedoStep());
  EXPECT_EQ(Segments(), before + 4);
}

// Hole mode with the automatic check: across the outline of the solid part
// the hole is refused (the warning, nothing changes, the tool waits);
// wholly inside the part it is placed as a hole.
TEST_F(SzelvPlacing, AHoleAcrossAnOutlineIsRefusedInsideItIsPlaced) {
  LoadSolid();
  SetCheck(true, true);
  const int32_t before = Segments(), steps = state.Sections.Undo().StepCount();
  TSzelvElhelyezTaszk* tool = Start(std::make_unique<TSzelvTomorKorTaszk>(kSzelvToolLevel, 0, 0, 0.4), 1, 0);
  ASSERT_TRUE(tool->PlaceCursor()->HoleCheck);
  tool->Execute();
  EXPECT_TRUE(tool->PlaceCursor()->Blocked);
  EXPECT_TRUE(tool->PlaceCursor()->Wrong) << "drawn in the error colour";
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "Warning|A hole must lie inside a solid part.");
  EXPECT_TRUE(Running(tool));
  EXPECT_EQ(Segments(), before);
  EXPECT_EQ(state.Sections.Undo().StepCount(), steps);

  // Beside the part, in the void, it is refused too.
  MoveTo(tool, 5, 5);
  tool->Execute();
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_TRUE(Running(tool));

  MoveTo(tool, 0.6, 0.6);
  tool->Execute();
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_FALSE(Running(tool));
  EXPECT_EQ(Segments(), before + 4);
  EXPECT_FALSE(state.HasInvalidHoles());
  EXPECT_EQ(state.Sections.Undo().StepCount(), steps + 1);
}

// Outside hole mode a crossing shape is only shown in the error colour and
// may be placed.
TEST_F(SzelvPlacing, ACrossingSolidIsOnlyShownWrong) {
  LoadSolid();
  SetCheck(true, false);
  const int32_t before = Segments();
  TSzelvElhelyezTaszk* tool =
      Start(std::make_unique<TSzelvTeglaTaszk>(kSzelvToolLevel, kPlaceRectangle, 0, 0, 0.5, 0.5), 1, 0);
  EXPECT_EQ(tool->PlaceCursor()->CheckPlacement(), kOutlinesCross);
  EXPECT_TRUE(tool->PlaceCursor()->Wrong);
  EXPECT_FALSE(tool->PlaceCursor()->Blocked);
  MoveTo(tool, 5, 0);
  EXPECT_EQ(tool->PlaceCursor()->CheckPlacement(), kOutlinesApart);
  EXPECT_FALSE(tool->PlaceCursor()->Wrong);
  MoveTo(tool, 1, 0);
  tool->Execute();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Segments(), before + 4);
}

// With the automatic check off a hole where no solid part is goes in, is
// found by the section's own hole check and is rolled back with the error
// box; no undo step stays and the tool ends.
TEST_F(SzelvPlacing, AHoleInTheVoidIsRolledBack) {
  LoadSolid();
  SetCheck(false, true);
  TSzelvenyRec before;
  ASSERT_TRUE(state.Sections.GetSection(1, before));
  const int32_t segs = Segments(), steps = state.Sections.Undo().StepCount();
  TSzelvElhelyezTaszk* tool = Start(std::make_unique<TSzelvTomorKorTaszk>(kSzelvToolLevel, 0, 0, 0.4), 5, 5);
  EXPECT_FALSE(tool->PlaceCursor()->Blocked);
  tool->Execute();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "Help|No hole can be placed here.");
  EXPECT_FALSE(Running(tool));
  EXPECT_EQ(Segments(), segs);
  EXPECT_EQ(state.Sections.Undo().StepCount(), steps);
  EXPECT_FALSE(state.HasInvalidHoles());
  TSzelvenyRec after;
  ASSERT_TRUE(state.Sections.GetSection(1, after));
  EXPECT_EQ(Val(after.StressPointCount), Val(before.StressPointCount));
}

// Sizes the builder refuses leave nothing to place: the error box says so,
// the section and its history stay as they were, and the tool ends.
TEST_F(SzelvPlacing, ARefusedShapeAddsNothing) {
  LoadSolid();
  const int32_t segs = Segments(), steps = state.Sections.Undo().StepCount();
  TSzelvElhelyezTaszk* tool = Start(std::make_unique<TSzelvTomorKorTaszk>(kSzelvToolLevel, 0, 0, 0.0), 5, 0);
  tool->Execute();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "The geometry of the cross-section is damaged and cannot be copied.");
  EXPECT_FALSE(Running(tool));
  EXPECT_EQ(Segments(), segs);
  EXPECT_EQ(state.Sections.Undo().StepCount(), steps);
}

// An insertion that fails half way is rolled back: the section and its
// history are as before, the error is shown and the tool ends.
class TFailingCircle : public TSzelvTomorKorTaszk {
 public:
  using TSzelvTomorKorTaszk::TSzelvTomorKorTaszk;
  void InsertShape(TSzelvSzerkState& st, const TVector3& at) override {
    TSzelvTomorKorTaszk::InsertShape(st, at);
    throw std::runtime_error("out of memory");
  }
};

TEST_F(SzelvPlacing, AFailedInsertionLeavesNothing) {
  LoadSolid();
  SetCheck(false, false);
  const int32_t segs = Segments(), steps = state.Sections.Undo().StepCount();
  TSzelvElhelyezTaszk* tool = Start(std::make_unique<TFailingCircle>(kSzelvToolLevel, 0, 0, 0.4), 5, 0);
  tool->Execute();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"out of memory"});
  EXPECT_FALSE(Running(tool));
  EXPECT_EQ(Segments(), segs);
  EXPECT_EQ(Outline().y1, 3.0) << "the outlines are the section's as it was";
  EXPECT_EQ(state.Sections.Undo().StepCount(), steps);
}

TEST_F(SzelvPlacing, EscLeavesTheSectionAndTheHistory) {
  LoadSolid();
  const int32_t segs = Segments(), steps = state.Sections.Undo().StepCount();
  TSzelvElhelyezTaszk* tool =
      Start(std::make_unique<TSzelvTeglaTaszk>(kSzelvToolLevel, kPlaceRectangle, 0, 0, 0.5, 0.5), 5, 0);
  TaskManager->CancelCurrent();
  EXPECT_FALSE(Running(tool));
  EXPECT_EQ(Segments(), segs);
  EXPECT_EQ(state.Sections.Undo().StepCount(), steps);
  EXPECT_TRUE(Boxes().empty());
}

// A new projection frees the preview; the next draw builds it again, and the
// drawn bounds follow the shape's extents at the cursor.
TEST_F(SzelvPlacing, ANewProjectionRebuildsThePreview) {
  LoadSolid();
  SetCheck(true, false);
  TSzelvElhelyezTaszk* tool = Start(std::make_unique<TSzelvTomorKorTaszk>(kSzelvToolLevel, 0, 0, 0.4), 5, 0);
  TSzelvElhelyezCursor* c = tool->PlaceCursor();
  c->Prepare();
  ASSERT_TRUE(c->Prepared && c->Preview && c->PreviewOutlines);
  EXPECT_GT(c->PreviewOutlines->Count(), 0);
  tool->ProjectionChanged(nullptr, pcWindowSize);
  EXPECT_FALSE(c->Prepared);
  EXPECT_FALSE(c->Preview);
  c->Draw();
  EXPECT_TRUE(c->Prepared);
  TRect r;
  c->GetBoundsRect(r);
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ASSERT_TRUE(c->PointToPixel(TVector3{0, 4.8, -0.2}, x0, y0));
  ASSERT_TRUE(c->PointToPixel(TVector3{0, 5.2, 0.2}, x1, y1));
  EXPECT_EQ(r.Left, std::min(x0, x1) - 2);
  EXPECT_EQ(r.Right, std::max(x0, x1) + 3);
}

// The preview at the cursor over the section: a hole across the part's
// outline shows in the error colour, one wholly inside in the section's own
// colours, and the program's section colours stay as they were.
TEST_F(SzelvPlacing, AWrongPositionIsDrawnInTheErrorColour) {
  LoadSolid();
  SetCheck(true, true);
  TSzelvElhelyezTaszk* tool = Start(std::make_unique<TSzelvTomorKorTaszk>(kSzelvToolLevel, 0, 0, 0.4), 1, 0);
  TSzelvElhelyezCursor* c = tool->PlaceCursor();
  const TSectionDrawColors before = SectionDrawColors();
  const TViewportRec vp{0, 0, 599, 399, -1.5, -1.0, 1.5, 1.0};
  auto picture = [&](double y, double z, const char* name) {
    MoveTo(tool, y, z);
    c->CheckPlacement();
    TBitmap bmp(600, 400);
    c->DrawPreview(bmp.Canvas(), 600, 400, vp);
    int32_t red = 0, shape = 0;
    for (int32_t py = 0; py < 400; ++py)
      for (int32_t px = 0; px < 600; ++px) {
        const TColor p = bmp.Pixel(px, py);
        red += p == c->ErrorColor;
        shape += p == before.Fill || p == before.Outline;
      }
    if (const char* dir = std::getenv("KORVAN_PICTURES_DIR")) bmp.SaveToPng(std::string(dir) + "/" + name + ".png");
    return std::pair{red, shape};
  };
  const auto [wrongRed, wrongShape] = picture(1, 0, "placing-hole-across");
  EXPECT_TRUE(c->Wrong);
  EXPECT_GT(wrongRed, 50);
  EXPECT_EQ(wrongShape, 0);
  const auto [rightRed, rightShape] = picture(0.6, 0.5, "placing-hole-inside");
  EXPECT_FALSE(c->Wrong);
  EXPECT_EQ(rightRed, 0);
  EXPECT_GT(rightShape, 50);
  EXPECT_EQ(SectionDrawColors().Fill, before.Fill);
  EXPECT_EQ(SectionDrawColors().Outline, before.Outline);
}

// The window's start: the dialog's remembered values make the tool, which
// replaces a tool already running.
TEST_F(SzelvPlacing, TheActionStartsTheToolFromTheRememberedValues) {
  StartIdle();
  TAction ring, rectangle;
  std::vector<std::string> asked;
  editor.FindAction = [&](const std::string& name) {
    asked.push_back(name);
    return name == "acVekonyGyuru" ? &ring : name == "acTomorTeglalap" ? &rectangle : nullptr;
  };
  state.Shapes.rect = {5, 0.4, 0.2, 0};
  ASSERT_TRUE(StartSzelvPlacingTool(kPlaceRing));
  EXPECT_TRUE(ring.Checked());
  ASSERT_TRUE(StartSzelvPlacingTool(kPlaceRectangle));
  event.reset();  // the ring tool goes
  EXPECT_FALSE(ring.Checked()) << "the ring tool ended";
  EXPECT_TRUE(rectangle.Checked());
  EXPECT_EQ(asked, (std::vector<std::string>{"acVekonyGyuru", "acTomorTeglalap"}));
  editor.FindAction = nullptr;
  auto* tool = dynamic_cast<TSzelvTeglaTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Index, 5);
  EXPECT_NEAR(tool->Place.OffsetY, -0.2, 1e-12);
  EXPECT_NEAR(tool->Place.OffsetZ, -0.1, 1e-12);
  EXPECT_FALSE(StartSzelvPlacingTool(kPlaceLibrary)) << "the library tool takes the dialog's list";
  std::string status;
  tool->GetStatusText(status);
  EXPECT_EQ(status, "Click where the shape goes (Esc: cancel)");
  TaskManager->EndTasksFrom(kSzelvToolLevel);
  event.reset();
  EXPECT_FALSE(rectangle.Checked());
}

}  // namespace
