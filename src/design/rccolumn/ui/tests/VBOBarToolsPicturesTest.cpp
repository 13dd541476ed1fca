// The bar tools' previews on the section panel, on an X display: a row of
// bars along a line between two corner bars (the cover line drawn), an arc
// row whose bars partly leave the concrete (red), and two bars being moved
// (their images, the line and the arrow head). The pictures are written
// beside the build for a person to look at; the test checks that the marks
// show in the colours they should.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "design/rccolumn/VBOEllSession.h"
#include "design/rccolumn/ui/tests/VBOPanelHost.h"
#include "design/rccolumn/ui/tskVBOGeom.h"
#include "design/rccolumn/ui/tskVBOKiosztas.h"
#include "platform/vcl/TestResponder.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/TaskObj.h"

namespace vbo_bar_tools_pictures_test {


int32_t PixelsOf(const TGrab& g, TColor colour) {
  int32_t n = 0;
  for (const uint32_t p : g.Pixels) n += (p & 0xFFFFFF) == colour ? 1 : 0;
  return n;
}

class VBOBarToolsPicturesChild : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    settings = std::make_unique<TVboProgramSettings>();
  }
  void TearDown() override {
    if (TaskManager) TaskManager->EndTasksFrom(kLevelNone);
    SetVBOEditor(nullptr);
    CoordWindow = savedCoord;
    settings.reset();
  }
  std::unique_ptr<TVboProgramSettings> settings;
  TKoordObj coord;
  TKoordObj* savedCoord = CoordWindow;
};

// The cursor stands at (y, z) and the preview follows it.
void MoveTo(TTaskObj* t, double y, double z) {
  TTaskCursor* c = t->AuxCursor();
  c->HideIfShown();
  c->Point = TVector3{0, y, z};
  if (auto* k = dynamic_cast<TVBOKiosztasCursor*>(c)) k->Update();
  if (auto* g = dynamic_cast<TVBOGeomCursor*>(c)) g->Update();
  c->ShowIfHidden();
}

void Click(TTaskObj* t, double y, double z) {
  MoveTo(t, y, z);
  t->Execute();
}

}  // namespace vbo_bar_tools_pictures_test

using namespace vbo_bar_tools_pictures_test;

TEST(VBOBarToolsPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("VBOBarToolsPicturesChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the bar tools' previews did not show on the X display";
}

TEST_F(VBOBarToolsPicturesChild, LineArcAndMovePreviews) {
  // 400 x 400 centred on the origin, four corner bars of 20 mm at the cover
  // line 30 + 10 mm from the faces.
  TVBOEllSession session(nullptr);
  session.Sections.AddRectangle(0, true, 0.4, 0.4);
  session.Data.CrossSectionIndex = 1;
  session.Data.BuildPickPolygons(0.001);
  TColumnSectionRec r{};
  r.FirstBar = 1;
  r.CrossSection = 1;
  session.Columns.PutSection(1, r);
  for (const float y : {-0.16f, 0.16f})
    for (const float z : {-0.16f, 0.16f}) session.Columns.AddBar(1, TColumnBarRec{y, z, 20});
  TVboTestHost host;
  host.Data.Sections = &session.Sections;
  host.Data.Columns = &session.Columns;
  host.Data.CrossSectionIndex = 1;
  host.Data.ColumnSectionIndex = 1;
  host.Data.CoverRegion = {{{-0.16, -0.16}, {0.16, -0.16}, {0.16, 0.16}, {-0.16, 0.16}, {-0.16, -0.16}}};
  session.Data.CoverRegion = host.Data.CoverRegion;

  TVboTestForm ui(host, 420, 440);
  TVBOEditor editor;
  editor.Session = &session;
  editor.Panel = ui.Section;
  SetVBOEditor(&editor);
  CoordWindow = &coord;
  ui.Form->Show();
  ASSERT_TRUE(WaitUntilShown(ui.Form));
  host.Data.UpdateSectionBox();
  ui.Section->Invalidate(VBOChanges({kVBOChangeRedraw, kVBOChangeExtents, kVBOChangePickPolygons}));
  ui.Section->ZoomAll();
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();

  // A row of N = 4 along the bottom cover line, between the two lower corner
  // bars: five marks in the bar colour.
  {
    auto t = std::make_unique<TVBOKiosztasTaszk>(kVBOVasLine, 3, 30, 20);
    TVBOKiosztasTaszk* line = t.get();
    ASSERT_TRUE(TaskManager->StartTask(std::move(t)));
    Click(line, -0.16, -0.16);
    MoveTo(line, 0.16, -0.16);
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    EXPECT_EQ(line->LayoutCursor()->LineBars.size(), 5u);
    EXPECT_TRUE(GrabToPng(ui.Section, VboPicture("line-layout"))) << VboPicture("line-layout");
    EXPECT_EQ(PixelsOf(Grab(ui.Section), clRed), 0) << "every bar of the row is sound";
    TaskManager->EndTasksFrom(kVBOToolLevel);
  }
  // An arc row round (0.05, 0) of radius 0.17 from 180° on by 270°, N = 6,
  // the cursor led round the centre: the last bar, at 90° (0.22, 0), lies
  // beyond the right face and shows red; the centre cross and rays blue.
  {
    auto t = std::make_unique<TVBOKiosztasTaszk>(kVBOVasArc, 5, 30, 20);
    TVBOKiosztasTaszk* arc = t.get();
    ASSERT_TRUE(TaskManager->StartTask(std::move(t)));
    Click(arc, 0.05, 0);
    Click(arc, 0.05, -0.17);
    MoveTo(arc, -0.1, -0.1);
    MoveTo(arc, -0.1, 0.1);
    MoveTo(arc, 0.15, 0);
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    EXPECT_EQ(arc->LayoutCursor()->ArcPoints.size(), 7u);
    EXPECT_TRUE(GrabToPng(ui.Section, VboPicture("arc-layout"))) << VboPicture("arc-layout");
    const TGrab g = Grab(ui.Section);
    EXPECT_GT(PixelsOf(g, clRed), 20) << "the bars outside show red";
    EXPECT_GT(PixelsOf(g, 0xFF0000), 20) << "the centre and the rays show blue";
    TaskManager->EndTasksFrom(kVBOToolLevel);
  }
  // The two left corner bars moved by (0.1, 0.05): their images, a line from
  // the first point and the arrow head.
  {
    session.Columns.SetBarFlag(1, kBarSelected, true);
    session.Columns.SetBarFlag(2, kBarSelected, true);
    auto t = std::make_unique<TVBOGeomTaszk>(kVBOToolLevel, 1, false, kVBOGeomMove);
    TVBOGeomTaszk* move = t.get();
    ASSERT_TRUE(TaskManager->StartTask(std::move(t)));
    Click(move, -0.1, -0.05);
    MoveTo(move, 0.0, 0.0);
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    EXPECT_EQ(move->GeomCursor()->Images.size(), 2u);
    EXPECT_TRUE(GrabToPng(ui.Section, VboPicture("move-bars"))) << VboPicture("move-bars");
    EXPECT_GT(PixelsOf(Grab(ui.Section), 0xFF0000), 20) << "the line and the arrow show blue";
    TaskManager->EndTasksFrom(kVBOToolLevel);
  }
  // The lower right corner bar (at 135° from +z) turned about the centre in
  // two copies, the cursor brought back across the first ray to 77°: the arc
  // runs back by 58°; the copies at 77° and 19° stand beyond the faces (the
  // corner lies 0.226 m from the centre) and show red.
  {
    session.Columns.SetBarFlag(3, kBarSelected, true);
    auto t = std::make_unique<TVBOGeomTaszk>(kVBOToolLevel, 2, true, kVBOGeomRotate);
    TVBOGeomTaszk* rotate = t.get();
    ASSERT_TRUE(TaskManager->StartTask(std::move(t)));
    Click(rotate, 0, 0);
    Click(rotate, 0.1, -0.1);
    MoveTo(rotate, 0.13, 0.03);
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    EXPECT_EQ(rotate->GeomCursor()->Images.size(), 2u);
    EXPECT_EQ(rotate->GeomCursor()->Direction, 0) << "the cursor came back across the first ray";
    EXPECT_TRUE(GrabToPng(ui.Section, VboPicture("rotate-bars"))) << VboPicture("rotate-bars");
    const TGrab g = Grab(ui.Section);
    EXPECT_GT(PixelsOf(g, 0xFF0000), 20) << "the rays and the arc show blue";
    EXPECT_GT(PixelsOf(g, clRed), 20) << "the copies beyond the faces show red";
    TaskManager->EndTasksFrom(kVBOToolLevel);
  }
  // The upper left corner bar mirrored on a steep axis: the axis runs from
  // the top edge of the panel to the bottom edge.
  {
    session.Columns.SetBarFlag(2, kBarSelected, true);
    auto t = std::make_unique<TVBOGeomTaszk>(kVBOToolLevel, 1, true, kVBOGeomMirror);
    TVBOGeomTaszk* mirror = t.get();
    ASSERT_TRUE(TaskManager->StartTask(std::move(t)));
    Click(mirror, -0.05, -0.1);
    MoveTo(mirror, -0.03, 0.1);
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    EXPECT_EQ(mirror->GeomCursor()->Images.size(), 1u);
    EXPECT_TRUE(GrabToPng(ui.Section, VboPicture("mirror-bars"))) << VboPicture("mirror-bars");
    const TGrab g = Grab(ui.Section);
    int32_t top = 0, bottom = 0;
    for (int32_t x = 0; x < g.Width; ++x) {
      top += (g.Pixel(x, 0) & 0xFFFFFF) == 0xFF0000 ? 1 : 0;
      bottom += (g.Pixel(x, g.Height - 1) & 0xFFFFFF) == 0xFF0000 ? 1 : 0;
    }
    EXPECT_GT(top + bottom, 0) << "the axis reaches the panel's edge";
    TaskManager->EndTasksFrom(kVBOToolLevel);
  }
}
