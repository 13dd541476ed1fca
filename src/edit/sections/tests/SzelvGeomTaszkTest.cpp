// Moving, rotating and mirroring parts of the edited section on a task
// panel: N copies in place or instead of the selection, the least rotation,
// the empty mirror, the stress-point option, the drag's ignored release, and
// the refusal of copies that would leave a hole in no solid part (any copy,
// not only the last one checked), all as one undo step.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "edit/sections/SzelvGeomTaszk.h"
#include "edit/sections/tests/SzelvToolDesk.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/TextProcs.h"
#include "sections/SzelvListUndo.h"
#include "ui/tasks/KoordObj.h"

namespace {

class SzelvGeomTools : public SzelvToolDesk {
 protected:
  void SetUp() override {
    SzelvToolDesk::SetUp();
    coord = std::make_unique<TKoordObj>();
    TViewSettingsRec s = state.Settings();
    s.Flag91 = 1;
    state.SetSettings(s);
    panel->SetBounds(0, 0, 600, 400);
    Application->ProcessMessages();
    panel->Projector()->SetWindow(-2, -2, 6, 3);
  }
  void TearDown() override {
    SzelvToolDesk::TearDown();
    coord.reset();
  }
  // Whether a started tool still runs (its serial taken while it surely did).
  bool Live(TTaskObj* t) { return serials.count(t) && TaskManager->IsLive(t, serials[t]); }
  TTaskObj* Started(TTaskObj* t) {
    serials[t] = TTaskManager::SerialOf(t);
    return t;
  }
  std::map<TTaskObj*, uint64_t> serials;
  void Click(TTaskObj* t, double h, double v) {
    coord->CurrentPoint = TVector3{0, h, v};
    t->Execute();
  }
  TSzelvenyGeomTaszk* Start(uint8_t kind, int32_t n, bool copy, bool points = false) {
    auto t = std::make_unique<TSzelvenyGeomTaszk>(kSzelvToolLevel, n, points, copy, kind);
    TSzelvenyGeomTaszk* p = t.get();
    EXPECT_TRUE(TaskManager->StartTask(std::move(t)));
    Started(p);
    return p;
  }
  void SelectPart(int32_t part) { ApplyModeToPart(state.Sections, part, kSzelvSelect); }
  int32_t Segments() { return state.Sections.SegmentCount(1); }
  // The box of section 1: horizontal min, vertical min, horizontal max, vertical max.
  std::vector<double> Box() {
    double b[4];
    state.Sections.GetBounds(1, b[0], b[1], b[2], b[3]);
    return {b[0], b[1], b[2], b[3]};
  }
  TStressPoint Point(int32_t slot) {
    TSzelvenyRec rec;
    state.Sections.GetSection(1, rec);
    return rec.StressPoints[slot - 1];
  }
  int32_t PointCount() {
    TSzelvenyRec rec;
    state.Sections.GetSection(1, rec);
    return rec.StressPointCount;
  }
  std::unique_ptr<TKoordObj> coord;
};

void ExpectBox(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-4) << "box value " << k;
}

struct TransformCase {
  const char* name;
  uint8_t kind;
  int32_t n;
  bool copy;
  std::vector<std::pair<double, double>> clicks;
  int32_t segments;          // of section 1 afterwards
  std::vector<double> box;  // of section 1 afterwards
};

class SzelvTransform : public SzelvGeomTools, public ::testing::WithParamInterface<TransformCase> {};

// The block [2,3]x[-0.5,0.5] (part 3) of the desk's solid section, beside the
// contour [-1,1]^2 with its hole.
TEST_P(SzelvTransform, PlacesTheCopiesAsOneUndoStep) {
  const TransformCase& c = GetParam();
  LoadSolid();
  SelectPart(3);
  const int32_t before = Segments();
  const std::vector<double> boxBefore = Box();
  auto* t = Start(c.kind, c.n, c.copy);
  for (auto [h, v] : c.clicks) Click(t, h, v);
  EXPECT_FALSE(Live(t));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Segments(), c.segments);
  ExpectBox(Box(), c.box);
  EXPECT_EQ(Elements().find('1'), std::string::npos) << "everything deselected";
  EXPECT_EQ(state.Sections.Undo().GetStepName(state.Sections.Undo().Position()),
            ProgramText(c.kind == kSzelvGeomMove ? 75 : c.kind == kSzelvGeomRotate ? 76 : 77));
  ASSERT_TRUE(state.Sections.Undo().UndoStep());
  state.Sections.ClearGraphs();
  EXPECT_EQ(Segments(), before) << "one undo takes every copy away";
  ExpectBox(Box(), boxBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SzelvTransform,
    ::testing::Values(
        // Three copies at +1, +2 and +3; the block stays.
        TransformCase{"MoveThreeCopies", kSzelvGeomMove, 3, true, {{0, 0}, {1, 0}}, 24, {-1, -1, 6, 1}},
        TransformCase{"MoveInPlace", kSzelvGeomMove, 1, false, {{2, 0}, {2.5, -1}}, 12, {-1, -1.5, 3.5, 1}},
        // Half a degree is no turn: the block stays where it was.
        TransformCase{"RotateUnderTheLeastAngle", kSzelvGeomRotate, 1, false,
                      {{2, 0}, {3, 0}, {3, 0.0087}}, 12, {-1, -1, 3, 1}},
        TransformCase{"RotateQuarter", kSzelvGeomRotate, 1, false, {{2, 0}, {3, 0}, {2, 1}}, 12, {-1, -1, 2.5, 1}},
        TransformCase{"MirrorCopy", kSzelvGeomMirror, 1, true, {{1.5, 0}, {1.5, 1}}, 16, {-1, -1, 3, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SzelvGeomTools, AMirrorWithTheCursorOnItsFirstPointShowsNothing) {
  LoadSolid();
  SelectPart(3);
  auto* t = Start(kSzelvGeomMirror, 1, true);
  Click(t, 1.5, 0);
  coord->CurrentPoint = TVector3{0, 1.5, 0};
  t->UpdateCopies();
  EXPECT_TRUE(t->Copies->Empty);
  coord->CurrentPoint = TVector3{0, 1.5, 1};
  t->UpdateCopies();
  EXPECT_FALSE(t->Copies->Empty);
}

TEST_F(SzelvGeomTools, TheStressPointOptionMovesExactlyTheSelectedPoints) {
  LoadSolid();
  SelectPart(3);
  state.Sections.SelectStressPoint(3, true);  // (2.5, 0); slot 2 (-0.5, 0.5) stays
  auto* t = Start(kSzelvGeomMove, 1, false, true);
  Click(t, 0, 0);
  Click(t, 1, 0.5);
  EXPECT_FALSE(Live(t));
  EXPECT_EQ(PointCount(), 3);
  EXPECT_FLOAT_EQ(Point(2).y, -0.5f);
  EXPECT_FLOAT_EQ(Point(2).z, 0.5f);
  EXPECT_FLOAT_EQ(Point(3).y, 3.5f);
  EXPECT_FLOAT_EQ(Point(3).z, 0.5f);
  EXPECT_EQ(Points(), "00");

  // Copies with the option: the selected point takes copy 1's place, no
  // copy brings points of its own.
  SelectPart(3);
  state.Sections.SelectStressPoint(3, true);
  auto* u = Start(kSzelvGeomMove, 2, true, true);
  Click(u, 0, 0);
  Click(u, 0, 1.5);
  EXPECT_FALSE(Live(u));
  EXPECT_EQ(PointCount(), 3);
  EXPECT_FLOAT_EQ(Point(3).z, 2.0f);
}

TEST_F(SzelvGeomTools, ADragIgnoresTheReleaseAndDropsOnTheClick) {
  LoadSolid();
  SelectPart(3);
  coord->SetOrigin({0, 9, 9});
  coord->SetXYZAbsolute(true);
  auto t = std::make_unique<szelv::TDragTaszk>(kSzelvToolLevel, TVector3{0, 2, 0.5});
  szelv::TDragTaszk* d = t.get();
  ASSERT_TRUE(TaskManager->StartTask(std::move(t)));
  Started(d);
  EXPECT_DOUBLE_EQ(coord->Origin.y, 2) << "the pressed point is the relative origin";
  Click(d, 2.2, 0.6);  // the release of the pressing button
  ASSERT_TRUE(Live(d));
  ExpectBox(Box(), {-1, -1, 3, 1});
  Click(d, 2.5, 1.5);
  EXPECT_FALSE(Live(d));
  ExpectBox(Box(), {-1, -1, 3.5, 1.5});
  EXPECT_DOUBLE_EQ(coord->Origin.y, 9) << "the coordinate window is put back";
  EXPECT_TRUE(coord->XYZAbsolute);
}

// A hole alone copied three times by quarter turns about (1.5, 1.5): the
// first copy lands in the right block, the second in no solid part, the
// third in the upper block. The last copy checked has no orphaned hole, but
// the second has: the placement is refused.
TEST_F(SzelvGeomTools, AnyCopyLeavingAnOrphanedHoleBlocksThePlacement) {
  std::vector<TSzelvSzakaszRec> segs;
  std::vector<TestContour> cs;
  SzelvDeskContour(segs, cs, kContourOutline, 1, SzelvDeskBox(-1, -1, 1, 1));
  SzelvDeskContour(segs, cs, kContourHole, 2, SzelvDeskBox(-0.2f, -0.2f, 0.2f, 0.2f));
  SzelvDeskContour(segs, cs, kContourOutline, 3, SzelvDeskBox(2, -1, 4, 1));
  SzelvDeskContour(segs, cs, kContourOutline, 4, SzelvDeskBox(-1, 2, 1, 4));
  Load(kGeomSolid, segs, cs);
  SelectPart(2);
  const int32_t before = Segments();
  auto* t = Start(kSzelvGeomRotate, 3, true);
  Click(t, 1.5, 1.5);
  Click(t, 2.5, 1.5);
  Click(t, 1.5, 2.5);
  ASSERT_TRUE(Live(t)) << "the tool waits for another point";
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find(ProgramText(kTextSzelvCopiesLeaveHole)), std::string::npos);
  EXPECT_EQ(t->Points.size(), 2u);
  EXPECT_EQ(Segments(), before);
  const auto& checks = t->Copies->Checks;
  ASSERT_EQ(checks.size(), 3u);
  EXPECT_TRUE(checks[0].Orphans.empty());
  EXPECT_FALSE(checks[1].Orphans.empty());
  EXPECT_TRUE(checks[2].Wrong && checks[2].Orphans.empty()) << "the last wrong copy alone would let it through";

  t->Cancel();
  EXPECT_FALSE(Live(t));
  EXPECT_EQ(Segments(), before);

  // One copy by the same quarter turn lands in the right block: placed.
  auto* u = Start(kSzelvGeomRotate, 1, true);
  Click(u, 1.5, 1.5);
  Click(u, 2.5, 1.5);
  Click(u, 1.5, 2.5);
  EXPECT_FALSE(Live(u));
  EXPECT_EQ(Segments(), before + 4);
  EXPECT_FALSE(state.HasInvalidHoles());
}

TEST_F(SzelvGeomTools, MovingAHoleOutOfItsPartIsRefused) {
  LoadSolid();
  SelectPart(2);
  auto* t = Start(kSzelvGeomMove, 1, false);
  Click(t, 0, 0);
  Click(t, 0, 1.5);
  ASSERT_TRUE(Live(t));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find(ProgramText(kTextSzelvCopiesLeaveHole)), std::string::npos);
  Click(t, 0.3, 0.3);  // still inside the contour
  EXPECT_FALSE(Live(t));
  EXPECT_EQ(Segments(), 12);
  t = nullptr;
  auto* u = Start(kSzelvGeomMove, 1, false);
  u->Cancel();
  EXPECT_FALSE(Live(u)) << "Esc ends the tool without change";
}

}  // namespace
