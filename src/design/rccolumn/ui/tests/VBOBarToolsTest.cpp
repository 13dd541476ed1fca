// The bar row, move, rotate, mirror and drag tools of the column section
// editor on the task stack, on a 400 x 400 section centred on the origin:
// each accepted click is one undo step; a refusal shows its message, adds
// nothing and records nothing, and the tool keeps its points; Esc steps back
// (the first forgets the start point, the next ends the tool); a drag is
// finished by the click after the release that began it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "design/rccolumn/VBOBarEdit.h"
#include "design/rccolumn/VBOEllSession.h"
#include "design/rccolumn/ui/tests/VBOPanelHost.h"
#include "design/rccolumn/ui/tskVBOGeom.h"
#include "design/rccolumn/ui/tskVBOKiosztas.h"
#include "edit/sections/frmVBOmozgmas.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/SajatCom.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/TaskObj.h"

namespace vbo_bar_tools_test {

struct TPos {
  double y, z;
};

class VBOBarToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Messages().clear();
    ShowErrorProc = [](const std::string& t) { Messages().push_back(t); };
    session.Sections.AddRectangle(0, true, 0.4, 0.4);
    session.Data.CrossSectionIndex = 1;
    session.Data.BuildPickPolygons(0.001);
    TColumnSectionRec r{};
    r.FirstBar = 1;
    r.CrossSection = 1;
    session.Columns.PutSection(1, r);
    host.Data.Sections = &session.Sections;
    host.Data.Columns = &session.Columns;
    host.Data.CrossSectionIndex = 1;
    form = std::make_unique<TVboTestForm>(host);
    editor.Session = &session;
    editor.Panel = form->Section;
    editor.DiameterBox = [this] { return diameter / 1000; };
    editor.CoverBox = [this] { return cover / 1000; };
    editor.CountBox = [this] { return count; };
    editor.SelectModal = [this](const std::string&) {
      ++selectionsAsked;
      return false;
    };
    SetVBOEditor(&editor);
    savedCoord = CoordWindow;
    CoordWindow = &coord;
  }
  void TearDown() override {
    if (TaskManager) TaskManager->EndTasksFrom(kLevelNone);
    SetVBOEditor(nullptr);
    CoordWindow = savedCoord;
    form.reset();
    ShowErrorProc = nullptr;
  }

  static std::vector<std::string>& Messages() {
    static std::vector<std::string> m;
    return m;
  }

  template <class T>
  T* Start(std::unique_ptr<T> t) {
    T* p = t.get();
    EXPECT_TRUE(TaskManager->StartTask(std::move(t)));
    serial = TTaskManager::SerialOf(p);
    return p;
  }
  bool Live(TTaskObj* t) const { return TaskManager->IsLive(t, serial); }
  // A click at (y, z): the cursor stands there, then the click.
  static void Click(TTaskObj* t, double y, double z) {
    t->AuxCursor()->Point = TVector3{0, y, z};
    t->Execute();
  }
  void Bars(const std::vector<TColumnBarRec>& bars, const std::vector<bool>& selected = {}) {
    for (size_t k = 0; k < bars.size(); ++k) {
      const int64_t i = session.Columns.AddBar(1, bars[k]);
      if (k < selected.size()) session.Columns.SetBarFlag(i, kBarSelected, selected[k]);
    }
    session.ClearUndo();
  }
  std::vector<TPos> Positions() const {
    std::vector<TPos> p;
    for (int32_t j = 1; j <= session.Columns.BarCount(1); ++j) {
      TColumnBarRec b;
      session.Columns.GetBar(session.Columns.BarIndex(1, j), b);
      p.push_back({b.Y, b.Z});
    }
    return p;
  }
  void ExpectPositions(const std::vector<TPos>& want) const {
    const std::vector<TPos> got = Positions();
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k].y, want[k].y, 1e-6) << "bar " << k;
      EXPECT_NEAR(got[k].z, want[k].z, 1e-6) << "bar " << k;
    }
  }
  std::string Refusal(int32_t title, int32_t text) const { return ProgramText(title) + "|" + ProgramText(text); }

  TVboProgramSettings settings;
  TVBOEllSession session{nullptr};
  TVboTestHost host;
  std::unique_ptr<TVboTestForm> form;
  TVBOEditor editor;
  TKoordObj coord;
  TKoordObj* savedCoord = nullptr;
  uint64_t serial = 0;
  double diameter = 20, cover = 30;  // mm
  int32_t count = 3;
  int32_t selectionsAsked = 0;
};

TEST_F(VBOBarToolsTest, LineRowEscForgetsTheStartThenEndsTheTool) {
  auto* t = Start(std::make_unique<TVBOKiosztasTaszk>(kVBOVasLine, 2, cover, diameter));
  std::string status;
  t->GetStatusText(status);
  EXPECT_EQ(status, ProgramText(kTextVBOLayoutStart));
  Click(t, -0.1, -0.1);
  ASSERT_TRUE(Live(t));
  EXPECT_FALSE(t->LayoutCursor()->FirstPending);
  t->GetStatusText(status);
  EXPECT_EQ(status, ProgramText(kTextVBOLayoutEnd));
  t->Cancel();
  ASSERT_TRUE(Live(t)) << "the first Esc forgets the start point";
  EXPECT_TRUE(t->LayoutCursor()->FirstPending);
  t->Cancel();
  EXPECT_FALSE(Live(t)) << "the second Esc ends the tool";
  EXPECT_EQ(session.Columns.BarCount(1), 0);
  EXPECT_FALSE(session.CanUndo());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(VBOBarToolsTest, LineRowIsOneUndoStepAndARefusalKeepsThePoints) {
  auto* t = Start(std::make_unique<TVBOKiosztasTaszk>(kVBOVasLine, 2, cover, diameter));
  // N = 3 from (-0.1, -0.1) to (0.1, -0.1): a step of 0.2/3.
  Click(t, -0.1, -0.1);
  Click(t, 0.1, -0.1);
  ExpectPositions({{-0.1, -0.1}, {-0.1 + 0.2 / 3, -0.1}, {0.1 - 0.2 / 3, -0.1}, {0.1, -0.1}});
  ASSERT_TRUE(session.CanUndo());
  EXPECT_EQ(session.StepName(false), ProgramText(kTextBarEditStepLayout));
  ASSERT_TRUE(Live(t)) << "the tool waits for the next row";
  EXPECT_TRUE(t->LayoutCursor()->FirstPending);
  session.ClearUndo();
  // A row of 0.05 m in 3 intervals: 0.0167 m < 20 mm, refused.
  Click(t, -0.1, 0.1);
  Click(t, -0.05, 0.1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], Refusal(kTextVBORefusalTitle, kTextBarEditTooDense));
  EXPECT_EQ(session.Columns.BarCount(1), 4);
  EXPECT_FALSE(session.CanUndo());
  EXPECT_FALSE(t->LayoutCursor()->FirstPending) << "the start point is kept";
  // A free start point outside the concrete.
  t->Cancel();
  Click(t, 0.3, 0.1);
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[1], Refusal(kTextVBORefusalTitle, kTextVBOOutsideConcrete));
  EXPECT_TRUE(t->LayoutCursor()->FirstPending);
}

TEST_F(VBOBarToolsTest, ArcRowFullCircleAndItsRefusal) {
  auto* t = Start(std::make_unique<TVBOKiosztasTaszk>(kVBOVasArc, 3, cover, diameter));
  std::string status;
  t->GetStatusText(status);
  EXPECT_EQ(status, ProgramText(kTextVBOLayoutCentre));
  Click(t, 0, 0);      // centre
  Click(t, 0.1, 0);    // start at 90°
  Click(t, 0.1, 0);    // end on the start ray: a full circle of N = 4
  ExpectPositions({{0.1, 0}, {0, -0.1}, {-0.1, 0}, {0, 0.1}});
  EXPECT_EQ(session.StepName(false), ProgramText(kTextBarEditStepLayout));
  t->GetStatusText(status);
  EXPECT_EQ(status, ProgramText(kTextVBOLayoutCentre)) << "a new centre next";
  // Radius 0.15 round (0.1, 0.1): the bars beyond the faces are refused
  // under the arc action's caption without its "&" and "...".
  session.ClearUndo();
  Click(t, 0.1, 0.1);
  Click(t, 0.1, -0.05);
  Click(t, 0.1, -0.05);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].substr(0, Messages()[0].find('|')).find('&'), std::string::npos);
  EXPECT_EQ(Messages()[0], TVBOKiosztasTaszk::ArcRefusal(kTextBarEditOutside));
  EXPECT_EQ(session.Columns.BarCount(1), 4);
  EXPECT_FALSE(session.CanUndo());
  // Esc three times: the start, the centre, then the tool.
  t->Cancel();
  ASSERT_TRUE(Live(t));
  t->Cancel();
  ASSERT_TRUE(Live(t));
  t->GetStatusText(status);
  EXPECT_EQ(status, ProgramText(kTextVBOLayoutCentre));
  t->Cancel();
  EXPECT_FALSE(Live(t));
}

TEST_F(VBOBarToolsTest, ArcRefusalDropsTheMarkersOfTheCaption) {
  const std::string m = TVBOKiosztasTaszk::ArcRefusal(kTextBarEditCollides);
  const std::string title = m.substr(0, m.find('|'));
  EXPECT_EQ(title.find('&'), std::string::npos);
  EXPECT_FALSE(title.size() >= 3 && title.compare(title.size() - 3, 3, "...") == 0);
  EXPECT_EQ(m.substr(m.find('|') + 1), ProgramText(kTextBarEditCollides));
}

TEST_F(VBOBarToolsTest, MoveEscTakesThePointBackThenEndsWithoutChange) {
  Bars({{-0.1f, -0.1f, 20}, {0.1f, 0.1f, 20}}, {true, false});
  auto* t = Start(std::make_unique<TVBOGeomTaszk>(kVBOToolLevel, 1, false, kVBOGeomMove));
  std::string status;
  t->GetStatusText(status);
  EXPECT_EQ(status, ProgramText(kTextVBOGeomMoveStart));
  Click(t, 0, 0);
  t->GetStatusText(status);
  EXPECT_EQ(status, ProgramText(kTextVBOGeomMoveEnd));
  t->Cancel();
  ASSERT_TRUE(Live(t)) << "the first Esc takes the point back";
  EXPECT_EQ(t->GeomCursor()->PointsGiven, 0);
  t->Cancel();
  EXPECT_FALSE(Live(t));
  ExpectPositions({{-0.1, -0.1}, {0.1, 0.1}});
  EXPECT_EQ(session.Columns.SelectedBarCount(), 0) << "the selection is cleared";
  EXPECT_FALSE(session.CanUndo());
}

TEST_F(VBOBarToolsTest, ThreeCopiesByDThroughTheTool) {
  Bars({{-0.15f, -0.15f, 20}, {0.15f, 0.15f, 20}}, {true, false});
  auto* t = Start(std::make_unique<TVBOGeomTaszk>(kVBOToolLevel, 3, true, kVBOGeomMove));
  Click(t, 0, 0);
  Click(t, 0.05, 0.02);
  EXPECT_FALSE(Live(t));
  ExpectPositions({{-0.15, -0.15}, {0.15, 0.15}, {-0.1, -0.13}, {-0.05, -0.11}, {0, -0.09}});
  EXPECT_EQ(session.Columns.SelectedBarCount(), 0);
  EXPECT_EQ(session.StepName(false), ProgramText(kTextVBOGeomMoveName));
  ASSERT_TRUE(session.Undo());
  EXPECT_EQ(session.Columns.BarCount(1), 2);
}

TEST_F(VBOBarToolsTest, RefusedTransformsShowTheirMessageAndWait) {
  struct TCase {
    const char* name;
    uint8_t kind;
    int32_t copies;
    bool copy;
    std::vector<TPos> clicks;
    int32_t message;
  };
  const double a = 0.5 * 3.141592653589793 / 180;  // half a degree
  const TCase cases[] = {
      // Two copies turned by under 1° stay on their source: they coincide.
      {"rotation under 1 degree", kVBOGeomRotate, 2, true, {{0, 0}, {0, 0.1}, {0.1 * std::sin(a), 0.1 * std::cos(a)}},
       kTextBarEditCollides},
      // (-0.1, -0.1) moved by (0, 0.35) to (-0.1, 0.25), beyond the face.
      {"moved out", kVBOGeomMove, 1, false, {{0, 0}, {0, 0.35}}, kTextBarEditOutside},
      // Mirrored on z = 0.15: (-0.1, -0.1) goes to (-0.1, 0.4).
      {"mirrored out", kVBOGeomMirror, 1, true, {{0, 0.15}, {0.1, 0.15}}, kTextBarEditOutside},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    session.Columns.ClearBars(1);
    Bars({{-0.1f, -0.1f, 20}, {0.1f, 0.1f, 20}}, {true, false});
    Messages().clear();
    auto* t = Start(std::make_unique<TVBOGeomTaszk>(kVBOToolLevel, c.copies, c.copy, c.kind));
    for (const TPos& p : c.clicks) Click(t, p.y, p.z);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], Refusal(t->NameText(), c.message));
    ASSERT_TRUE(Live(t)) << "the tool waits for another final point";
    ExpectPositions({{-0.1, -0.1}, {0.1, 0.1}});
    EXPECT_FALSE(session.CanUndo());
    TaskManager->EndTasksFrom(kVBOToolLevel);
  }
}

TEST_F(VBOBarToolsTest, MovingABarOntoItselfLeavesTheSection) {
  Bars({{-0.1f, -0.1f, 20}, {0.1f, 0.1f, 16}}, {true, false});
  auto* t = Start(std::make_unique<TVBOGeomTaszk>(kVBOToolLevel, 1, false, kVBOGeomMove));
  Click(t, 0.05, 0.05);
  Click(t, 0.05, 0.05);
  EXPECT_FALSE(Live(t));
  ExpectPositions({{-0.1, -0.1}, {0.1, 0.1}});
  EXPECT_FALSE(session.CanUndo()) << "nothing changed, nothing to undo";
  EXPECT_TRUE(Messages().empty());
}

TEST_F(VBOBarToolsTest, DragIsFinishedByTheSecondClick) {
  Bars({{-0.1f, -0.1f, 20}, {0.1f, 0.1f, 20}}, {true, false});
  auto* t = Start(std::make_unique<TVBODragTaszk>(kVBOToolLevel, TVector3{0, -0.1, -0.1}));
  // The release of the button that began the drag moves nothing.
  Click(t, 0.0, -0.05);
  ASSERT_TRUE(Live(t));
  ExpectPositions({{-0.1, -0.1}, {0.1, 0.1}});
  Click(t, 0.0, -0.05);
  EXPECT_FALSE(Live(t));
  ExpectPositions({{0.1, 0.1}, {0.0, -0.05}});
  EXPECT_EQ(session.StepName(false), ProgramText(kTextVBOGeomMoveName));
}

TEST_F(VBOBarToolsTest, TheActionsAskForASelectionAndTheMoveCopyDialog) {
  // Nothing selected and the selection closed without bars: no tool, no dialog.
  TTestResponder responder;
  Bars({{-0.1f, -0.1f, 20}});
  EXPECT_EQ(NewVBOGeomTool(kVBOGeomMove), nullptr);
  EXPECT_EQ(selectionsAsked, 1);
  EXPECT_TRUE(responder.ShownOf("ShowModal").empty());
  // Selected: the dialog; copy with 3 copies.
  session.Columns.SetBarFlag(1, kBarSelected, true);
  std::string caption;
  responder.OnShowModal = [&](TForm& form) {
    auto& d = dynamic_cast<TfrmVBOmozgmas&>(form);
    caption = d.Caption();
    d.rbCopy->SetChecked(true);
    d.ChoiceClick();
    d.tseN->SetValueInt(3);
    return int(mrOk);
  };
  std::unique_ptr<TVBOTaszk> tool = NewVBOGeomTool(kVBOGeomRotate);
  ASSERT_NE(tool, nullptr);
  auto* g = dynamic_cast<TVBOGeomTaszk*>(tool.get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(caption, ProgramText(kTextVBOGeomRotateName));
  EXPECT_TRUE(g->Copy);
  EXPECT_EQ(g->GeomCursor()->Copies, 3);
  EXPECT_EQ(g->Kind, kVBOGeomRotate);
  // Cancelled: no tool.
  responder.OnShowModal = [](TForm&) { return int(mrCancel); };
  EXPECT_EQ(NewVBOGeomTool(kVBOGeomMirror), nullptr);
}

TEST_F(VBOBarToolsTest, ACoverChangeMovesAStartTakenAtAnEdge) {
  // The midpoint of the bottom edge (z = -0.2) of the pick polygon is
  // pointed: with D = 20 and c = 30 the start stands 10 + 30 = 40 mm inside,
  // at (0, -0.16); a cover of 40 moves it to 50 mm, (0, -0.15).
  std::vector<TVector3> pts;
  session.Data.PickPolygons.GetPolygon(1, pts);
  int32_t edge = 0;
  for (size_t k = 0; k + 1 < pts.size() && edge == 0; ++k)
    if (std::fabs(pts[k].z + 0.2) < 1e-6 && std::fabs(pts[k + 1].z + 0.2) < 1e-6) edge = int32_t(k + 1);
  ASSERT_GT(edge, 0) << "a bottom edge in the pick polygon";
  auto* t = Start(std::make_unique<TVBOKiosztasTaszk>(kVBOVasLine, 2, cover, diameter));
  TAzonositasRec hit{};
  hit.Kind = hit.FoundKind = kVBOHitMidpoint;
  hit.Index = 1;
  hit.SubIndex = edge;
  hit.Point = TVector3{0, (pts[size_t(edge - 1)].y + pts[size_t(edge)].y) / 2, -0.2};
  t->Identifier()->Clear();
  t->Identifier()->PutHit(1, hit);
  Click(t, 0.05, -0.19);
  ASSERT_FALSE(t->LayoutCursor()->FirstPending) << (Messages().empty() ? "" : Messages()[0]);
  EXPECT_NEAR(t->LayoutCursor()->P1.x, 0, 1e-9);
  EXPECT_NEAR(t->LayoutCursor()->P1.y, -0.16, 1e-9);
  EXPECT_TRUE(t->FirstPointAtContour);
  cover = 40;
  t->Notify(kVBONotifyCover, nullptr, 0, 0);
  EXPECT_NEAR(t->LayoutCursor()->P1.y, -0.15, 1e-9);
  EXPECT_NEAR(coord.GetOrigin().z, -0.15, 1e-9) << "the relative origin follows the start";
  EXPECT_TRUE(Messages().empty());
}

TEST_F(VBOBarToolsTest, AnAbsurdCountIsRefusedWithoutBuildingTheRow) {
  // The count box goes up to 999 999 999 bars.
  auto* line = Start(std::make_unique<TVBOKiosztasTaszk>(kVBOVasLine, 999999998, cover, diameter));
  Click(line, -0.1, -0.1);
  Click(line, 0.1, -0.1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], Refusal(kTextVBORefusalTitle, kTextBarEditTooDense));
  TaskManager->EndTasksFrom(kVBOToolLevel);
  auto* arc = Start(std::make_unique<TVBOKiosztasTaszk>(kVBOVasArc, 999999998, cover, diameter));
  Click(arc, 0, 0);
  Click(arc, 0.1, 0);
  Click(arc, 0, 0.1);
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[1], TVBOKiosztasTaszk::ArcRefusal(kTextBarEditCollides));
  TaskManager->EndTasksFrom(kVBOToolLevel);
  // 999 999 copies of a bar moved by a distance leave the concrete.
  Bars({{-0.1f, -0.1f, 20}}, {true});
  auto* move = Start(std::make_unique<TVBOGeomTaszk>(kVBOToolLevel, 999999, true, kVBOGeomMove));
  Click(move, 0, 0);
  Click(move, 0.05, 0);
  ASSERT_EQ(Messages().size(), 3u);
  EXPECT_EQ(Messages()[2], Refusal(kTextVBOGeomMoveName, kTextBarEditOutside));
  EXPECT_EQ(session.Columns.BarCount(1), 1);
  EXPECT_FALSE(session.CanUndo());
}

}  // namespace vbo_bar_tools_test
