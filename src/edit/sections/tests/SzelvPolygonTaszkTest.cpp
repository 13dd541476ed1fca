// The point-by-point tools of the section editor on a real task panel: the
// solid polygon's angle and crossing rules, its closing by the first point or
// a double click, Esc dropping points, a hole point outside the solid parts;
// the thin-walled polyline's walls, its closing on the first point, clicks
// closer than the wall thickness, and the undo of a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "edit/sections/SzelvPolygonTaszk.h"
#include "edit/sections/tests/SzelvToolDesk.h"
#include "foundation/settings/IniFile.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/TextProcs.h"
#include "sections/SzelvListUndo.h"
#include "ui/tasks/KoordObj.h"

namespace {

class SzelvPolygonTools : public SzelvToolDesk {
 protected:
  void SetUp() override {
    SzelvToolDesk::SetUp();
    coord = std::make_unique<TKoordObj>();
    TViewSettingsRec s = state.Settings();
    s.Flag91 = 1;  // the automatic overlap check
    state.SetSettings(s);
    // About 100 pixels a metre: the aura of a few pixels is a few millimetres.
    panel->SetViewKind(kViewYZ);
    panel->SetBounds(0, 0, 600, 400);
    Application->ProcessMessages();
    panel->Projector()->SetWindow(-2, -2, 4, 2);
    Application->ProcessMessages();
  }
  void TearDown() override {
    SzelvToolDesk::TearDown();
    coord.reset();
  }
  template <class T, class... A>
  T* Start(A... args) {
    auto t = std::make_unique<T>(kSzelvToolLevel, args...);
    T* p = t.get();
    EXPECT_TRUE(TaskManager->StartTask(std::move(t)));
    Started(p);
    return p;
  }
  // Whether a started tool still runs (its serial taken while it surely did).
  bool Live(TTaskObj* t) { return serials.count(t) && TaskManager->IsLive(t, serials[t]); }
  TTaskObj* Started(TTaskObj* t) {
    serials[t] = TTaskManager::SerialOf(t);
    return t;
  }
  std::map<TTaskObj*, uint64_t> serials;
  void At(double h, double v) {
    coord->CurrentPoint = TVector3{0, h, v};
  }
  void Click(TTaskObj* t, double h, double v) {
    At(h, v);
    t->Execute();
  }
  int32_t Segments() { return state.Sections.Count() ? state.Sections.SegmentCount(1) : 0; }
  double Area() {
    TSzelvenyRec rec;
    return state.Sections.GetSection(1, rec) ? Val(rec.A) : 0;
  }
  std::unique_ptr<TKoordObj> coord;
};

struct SolidCase {
  const char* name;
  std::vector<std::pair<double, double>> clicks;  // the last one closes on the first point
  int32_t text;                                   // 0: the polygon is inserted
  int32_t count;  // inserted: its sides; refused: the counted points left
};

class SzelvSolidPolygon : public SzelvPolygonTools, public ::testing::WithParamInterface<SolidCase> {};

// A solid polygon closed on its first point: refused by the angle or the
// crossing rule (its last point dropped, the tool going on), else inserted
// as one part and the tool ends.
TEST_P(SzelvSolidPolygon, TheFinishChecksAnglesAndCrossings) {
  const SolidCase& c = GetParam();
  auto* t = Start<TSzelvTomorPoligonTaszk>();
  for (auto [h, v] : c.clicks) Click(t, h, v);
  if (c.text == 0) {
    EXPECT_FALSE(Live(t)) << "the tool ends with the polygon";
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Segments(), c.count);
    EXPECT_GT(Area(), 0);
    EXPECT_FALSE(state.Sections.Undo().HasPending());
    return;
  }
  ASSERT_TRUE(Live(t)) << "a refused polygon stays open";
  ASSERT_EQ(Boxes().size(), 1u);
  std::string expected = ProgramText(c.text);
  if (c.text == kTextSzelvPolygonAngle) expected = FormatTextArgs(expected, {"20"});
  EXPECT_NE(Boxes()[0].find(expected), std::string::npos) << Boxes()[0];
  EXPECT_EQ(t->Count(), c.count);
  EXPECT_EQ(Segments(), 0) << "nothing was inserted";
  EXPECT_DOUBLE_EQ(coord->Origin.y, t->X.back()) << "the origin follows the new last point";
}

// A 15 degree spike at the first point: the rubber chain never sees the
// corner at the first point, the finish does.
INSTANTIATE_TEST_SUITE_P(
    Cases, SzelvSolidPolygon,
    ::testing::Values(
        SolidCase{"LShape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}}, 0, 6},
        SolidCase{"Spike15", {{0, 0}, {1, 0}, {0.965926, 0.258819}, {0, 0}}, kTextSzelvPolygonAngle, 2},
        SolidCase{"Angle20Taken", {{0, 0}, {1, 0}, {0.939634, 0.342185}, {0, 0}}, 0, 3},
        // The click that would cross the first side is ignored: the triangle stays.
        SolidCase{"CrossingClickIgnored", {{0, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}}, 0, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SzelvPolygonTools, ADoubleClickFinishesWithItsPointAndEscDropsPoints) {
  auto* t = Start<TSzelvTomorPoligonTaszk>();
  Click(t, 0, 0);
  Click(t, 1, 0);
  Click(t, 0.5, 1);  // the first click of the double click counts C
  t->DblClick(nullptr);
  ASSERT_FALSE(Live(t));
  EXPECT_EQ(Segments(), 3);
  EXPECT_NEAR(Area(), 0.5, 1e-6) << "the triangle A, B, C";

  // Esc three times after three points, then once more: nothing changes.
  LoadSolid();
  const int32_t before = Segments();
  coord->SetOrigin({0, 7, 7});
  coord->SetXYZAbsolute(true);
  auto* u = Start<TSzelvTomorPoligonTaszk>();
  Click(u, 5, 5);
  Click(u, 6, 5);
  Click(u, 6, 6);
  EXPECT_FALSE(coord->XYZAbsolute) << "a counted point is the relative origin";
  for (int k = 0; k < 3; ++k) {
    u->Cancel();
    EXPECT_TRUE(Live(u));
    EXPECT_EQ(u->Count(), 2 - k);
  }
  EXPECT_EQ(coord->Origin.y, 0);
  u->Cancel();
  EXPECT_FALSE(Live(u)) << "Esc without points ends the tool";
  EXPECT_EQ(Segments(), before);
  EXPECT_EQ(coord->Origin.y, 7) << "the coordinate window is put back";
  EXPECT_TRUE(coord->XYZAbsolute);
}

// Within the aura of the first point the panel shows the closing pointer
// and the rubber polygon snaps there; outside it the old pointer comes back.
TEST_F(SzelvPolygonTools, TheClosingPointerShowsOnTheFirstPoint) {
  auto* t = Start<TSzelvTomorPoligonTaszk>();
  panel->SetCursor(crCross);
  Click(t, 0, 0);
  Click(t, 1, 0);
  Click(t, 1, 1);
  auto moveTo = [&](double h, double v) {
    int32_t px = 0, py = 0;
    ASSERT_TRUE(t->AuxCursor()->PointToPixel({0, h, v}, px, py));
    coord->CurrentPoint = TVector3{0, h, v};
    t->MouseMove(panel, TShiftState(), px, py);
    coord->CurrentPoint = TVector3{0, h, v};
  };
  moveTo(0.005, 0.005);
  EXPECT_TRUE(t->Closing);
  EXPECT_EQ(panel->Cursor(), TSzelvTomorPoligonTaszk::kClosingPointer);
  moveTo(0.5, 0.8);
  EXPECT_FALSE(t->Closing);
  EXPECT_EQ(panel->Cursor(), crCross);
  moveTo(0.005, 0.005);
  t->Cancel();
  t->Cancel();
  t->Cancel();
  t->Cancel();
  EXPECT_FALSE(Live(t));
  EXPECT_EQ(panel->Cursor(), crCross) << "the tool's end gives the pointer back";
}

TEST_F(SzelvPolygonTools, TheFinishRefusesASelfCrossingPolygon) {
  auto* t = Start<TSzelvTomorPoligonTaszk>();
  t->X = {0, 1, 1, 0};
  t->Y = {0, 1, 0, 1};
  EXPECT_FALSE(t->Finish({0, 0, 1}));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find(ProgramText(kTextSzelvPolygonCrossing)), std::string::npos);
  EXPECT_EQ(t->Count(), 3);
  EXPECT_EQ(Segments(), 0);
}

TEST_F(SzelvPolygonTools, ASelfCrossingRubberChainIgnoresClicks) {
  auto* t = Start<TSzelvTomorPoligonTaszk>();
  Click(t, 0, 0);
  Click(t, 2, 0);
  Click(t, 2, 2);
  Click(t, 1, -1);  // crosses the first side
  EXPECT_EQ(t->Count(), 3);
  EXPECT_TRUE(t->RubberCursor()->Invalid);
  EXPECT_TRUE(Live(t));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SzelvPolygonTools, HolesAreDrawnOnlyInsideSolidParts) {
  LoadSolid();
  const int32_t before = Segments();
  state.HoleMode = 1;
  auto* t = Start<TSzelvTomorPoligonTaszk>();
  Click(t, 0.5, 0.5);
  Click(t, 1.5, 0.5);  // outside the contour: refused with its text
  EXPECT_EQ(t->Count(), 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find(ProgramText(kTextSzelvHolePointOutside)), std::string::npos);
  At(1.5, 1.5);
  t->RubberCursor()->Check();
  EXPECT_TRUE(t->RubberCursor()->SectionCrossing) << "the rubber chain crosses the contour";
  t->Cancel();
  EXPECT_EQ(t->Count(), 0);
  // Inside the contour, clear of the old hole: the hole goes in and takes area away.
  for (auto [h, v] : std::vector<std::pair<double, double>>{{0.4, 0.4}, {0.8, 0.4}, {0.8, 0.8}, {0.4, 0.8}, {0.4, 0.4}})
    Click(t, h, v);
  EXPECT_FALSE(Live(t));
  EXPECT_EQ(Segments(), before + 4);
  EXPECT_NEAR(Area(), 4 - 0.16 + 1 - 0.16, 1e-5) << "the two blocks less both holes";
}

TEST_F(SzelvPolygonTools, AHoleOutsideEverySolidPartIsTakenBack) {
  state.HoleMode = 1;
  TViewSettingsRec s = state.Settings();
  s.Flag91 = 0;  // without the check the points are taken; the finish judges
  state.SetSettings(s);
  auto* t = Start<TSzelvTomorPoligonTaszk>();
  for (auto [h, v] : std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {1, 1}, {0, 0}}) Click(t, h, v);
  EXPECT_FALSE(Live(t));
  EXPECT_EQ(Segments(), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("No hole can be placed here."), std::string::npos);
  EXPECT_FALSE(state.Sections.Undo().CanUndo()) << "the step was cancelled";
}

struct ThinCase {
  const char* name;
  std::vector<std::pair<double, double>> clicks;
  int32_t walls;
  bool ends;
};

class SzelvThinPolyline : public SzelvPolygonTools, public ::testing::WithParamInterface<ThinCase> {};

TEST_P(SzelvThinPolyline, WallsAndClosing) {
  const ThinCase& c = GetParam();
  state.SectionType = kSzerkThinWalled;
  auto* t = Start<TSzelvVekonyPoligonTaszk>(0.05);
  for (auto [h, v] : c.clicks) Click(t, h, v);
  EXPECT_EQ(Segments(), c.walls);
  EXPECT_EQ(!Live(t), c.ends);
  if (!c.ends) {
    EXPECT_EQ(t->Walls, c.walls);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SzelvThinPolyline,
    ::testing::Values(ThinCase{"FourWallsClose", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 4, true},
                      ThinCase{"TwoWallsGoOn", {{0, 0}, {1, 0}, {0, 0}}, 2, false},
                      ThinCase{"TooShortAddsNothing", {{0, 0}, {0.03, 0}, {0.05, 0}, {1, 0}}, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SzelvPolygonTools, GroupUndoTakesAWholeRunAway) {
  state.SectionType = kSzerkThinWalled;
  TKorvIniFile* saved = ProgramSettings;
  const std::string file = ::testing::TempDir() + "szelv_polyline_undo.ini";
  std::remove(file.c_str());
  TKorvIniFile ini(file);
  ProgramSettings = &ini;
  for (bool group : {true, false}) {
    ini.SetGroupUndo(group);
    state.ClearSection();
    state.ClearUndo();
    auto* t = Start<TSzelvVekonyPoligonTaszk>(0.05);
    for (auto [h, v] : std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}})
      Click(t, h, v);
    ASSERT_EQ(Segments(), 5);
    t->Cancel();
    EXPECT_FALSE(Live(t));
    ASSERT_TRUE(state.Sections.Undo().UndoStep());
    state.Sections.ClearGraphs();
    EXPECT_EQ(Segments(), group ? 0 : 4) << (group ? "grouped" : "one wall a step");
  }
  ProgramSettings = saved;
  std::remove(file.c_str());
}

}  // namespace
