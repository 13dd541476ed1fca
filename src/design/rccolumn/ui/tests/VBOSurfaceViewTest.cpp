// The surface mode of a result panel: which OpenGL lists each shading
// compiles (and that turning the view only calls them again), the extents
// an operation measures without drawing, the surface as lines on another
// device, and, on an X display, the picture of the surface in wireframe and
// hidden-line shading with the force rows and their labels, written beside
// the build for a person to look at (and a third panel filled with edges).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "design/rccolumn/ColumnForceRow.h"
#include "design/rccolumn/SwapVRIge.h"
#include "design/rccolumn/ui/VBOSurfaceView.h"
#include "design/rccolumn/ui/tests/VBOPanelHost.h"
#include "graphics/devices/ProjObj.h"
#include "graphics/devices/devWMF.h"
#include "loads/data/DBSzabvanyObj.h"
#include "platform/gdi/Metafile.h"
#include "platform/vcl/TestResponder.h"

namespace {

// A host with the surface read, results valid, four rows and panel 1 in
// the surface mode with every other level shown and the labels on.
struct TVsvScene {
  explicit TVsvScene(TVboTestHost& host, TVboTestForm& ui) {
    host.LoadRectangle(0.4, 0.4);
    host.AddCornerBars(25, 0.2, 0.2, 0.4, 0.4, 0.05);
    VboFourRows(rows);
    host.Rows = &rows;
    host.Code = &code;
    TVBOMultiTaskDesktop& desk = *ui.Results;
    EXPECT_TRUE(desk.Driver->ReadOutputText(VboRoundSurface(0.7))) << desk.Driver->Error();
    host.Data.ResultsValid = true;
    host.Data.CheckPage = true;
    Panel = desk.ResultPanel(1);
    const int32_t view = Panel->ViewId();
    for (int32_t l = 0; l < desk.Driver->LevelCount(); ++l) desk.Driver->SetLevelShown(view, l, l % 2 == 0);
    desk.Driver->SetShowForceSymbols(view, true);
    desk.Driver->SetShowForceNLabels(view, true);
    Panel->SetScaleV(kVBOModeSurface, 0.5);
    Panel->SetMode(kVBOModeSurface);
    desk.SetAllSceneBounds();
  }
  TSwapVRIge rows;
  TVboEndsCode code;
  TVBOEllMultiTaskPanel* Panel = nullptr;
};


class VBOSurfaceView : public ::testing::Test {
 protected:
  TVboProgramSettings settings;
  TVboTestHost host;
  std::unique_ptr<TVboTestForm> ui;
  void SetUp() override {
    ui = std::make_unique<TVboTestForm>(host);
    ui->Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    ui.reset();
    Application->ProcessMessages();
  }
};

}  // namespace

TEST_F(VBOSurfaceView, EachShadingCompilesItsListsAndATurnOnlyCallsThem) {
  TVsvScene scene(host, *ui);
  TVBOEllMultiTaskPanel* p = scene.Panel;
  struct Case {
    TGLShading shading;
    int32_t axes, wire, filled, outline;  // lists compiled by one paint
  } cases[] = {
      {shWireFrame, 1, 1, 0, 0},
      {shSolidEdges, 1, 0, 1, 1},
      {shHiddenLines, 1, 1, 1, 0},
      {shSolid, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.shading));
    p->SetShading(c.shading);
    p->InvalidateAll();
    const auto before = p->Surface->Compiled;
    p->PaintGL();
    EXPECT_EQ(p->Surface->Compiled[0] - before[0], c.axes);
    EXPECT_EQ(p->Surface->Compiled[1] - before[1], c.wire);
    EXPECT_EQ(p->Surface->Compiled[2] - before[2], c.filled);
    EXPECT_EQ(p->Surface->Compiled[3] - before[3], c.outline);
    // Turning the view renders again from the same lists.
    const auto built = p->Surface->Compiled;
    p->SetGLAlfa(p->GLAlfa() + 15);
    p->PaintGL();
    EXPECT_EQ(p->Surface->Compiled, built);
  }
  // Four rows of three checks of two points each; each check with its label.
  EXPECT_EQ(p->Surface->Symbols().size(), 24u);
  EXPECT_EQ(p->Surface->Labels().size(), 12u);
}

TEST_F(VBOSurfaceView, OtherModesCompileNothing) {
  TVsvScene scene(host, *ui);
  TVBOEllMultiTaskPanel* p = scene.Panel;
  p->SetMode(kVBOModeNMy);
  p->InvalidateAll();
  const auto before = p->Surface->Compiled;
  p->PaintGL();
  EXPECT_EQ(p->Surface->Compiled, before);
}

TEST_F(VBOSurfaceView, ExtentsAreMeasuredWithoutDrawing) {
  TVsvScene scene(host, *ui);
  TVBOSurfaceView& v = *scene.Panel->Surface;
  TVBODrawTarget measure;
  measure.ExtentsOnly = true;
  TVBOExtent2D axes, wire;
  v.DrawAxes(axes, measure);
  v.DrawWireframe(wire, measure);
  ASSERT_FALSE(axes.Empty());
  ASSERT_FALSE(wire.Empty());
  // The axes run through the origin, whose picture (x across, z upwards in
  // the projector's window) lies inside what they cover.
  TVector3 o;
  scene.Panel->Projector()->ProjectPoint({0, 0, 0}, o);
  EXPECT_LT(axes.XMin, o.x);
  EXPECT_GT(axes.XMax, o.x);
  EXPECT_LT(axes.YMin, o.z);
  EXPECT_GT(axes.YMax, o.z);
  // The panel frames both.
  const TVBOExtent2D all = v.Extents();
  EXPECT_LE(all.XMin, std::min(axes.XMin, wire.XMin));
  EXPECT_GE(all.YMax, std::max(axes.YMax, wire.YMax));
  // Without results the axes are still measured (the empty box at the origin)
  // and the wireframe of the driver's levels still drawn; no force points.
  host.Data.ResultsValid = false;
  TVBOExtent2D none;
  v.DrawWireframe(none, measure);
  EXPECT_FALSE(none.Empty());
  EXPECT_TRUE(v.Symbols().empty());
  TVBOSurfaceQuads quads;
  EXPECT_EQ(v.BuildSurfaceQuads(quads), 0);
}

TEST_F(VBOSurfaceView, OnAMetafileTheSurfaceIsLines) {
  TVsvScene scene(host, *ui);
  TVBOEllMultiTaskPanel* p = scene.Panel;
  p->ZoomAll();
  TMetafile meta;
  meta.SetWidth(400);
  meta.SetHeight(300);
  {
    TWMFPaintDevice dev;
    dev.Create(&meta, nullptr, "test", "surface");
    double x1, y1, x2, y2;
    p->GdiDevice()->GetViewportWindow(2, x1, y1, x2, y2);
    dev.DefineViewport(2, 0, 0, 399, 299, x1, y1, x2, y2);
    dev.SelectViewport(2);
    p->Drawing->DrawOn(&dev, nullptr, kVBOAllParts);
    EXPECT_TRUE(p->Drawing->Drawn.Diagram);
  }
  EXPECT_GT(meta.Records().size(), 200u) << "the contours, meridians and axes as vector records";
}

// ---- on an X display ----

namespace {

class VBOSurfacePicturesChild : public TVboPictureChild {};

}  // namespace

TEST(VBOSurfacePictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("VBOSurfacePicturesChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the surface did not show on the X display";
}

TEST_F(VBOSurfacePicturesChild, WireframeAndHiddenLinesWithRowsAndLabels) {
  TVboTestHost host;
  TVboTestForm ui(host, 1020, 560);
  TVsvScene scene(host, ui);
  ui.Form->Show();
  ASSERT_TRUE(WaitUntilShown(ui.Form));
  TVBOMultiTaskDesktop& desk = *ui.Results;
  desk.Activate(1);
  ASSERT_TRUE(desk.SplitActive(true));
  desk.Activate(2);
  ASSERT_TRUE(desk.SplitActive(false));
  TVBOEllMultiTaskPanel* wire = desk.ResultPanel(1);
  TVBOEllMultiTaskPanel* hidden = desk.ResultPanel(2);
  // The window's "hidden" choice: the surface filled with its edges on.
  TVBOEllMultiTaskPanel* solid = desk.ResultPanel(3);
  ASSERT_EQ(hidden->GetMode(), kVBOModeSurface) << "the split keeps the mode";
  wire->SetShading(shWireFrame);
  hidden->SetShading(shHiddenLines);
  solid->SetShading(shSolidEdges);
  for (TVBOEllMultiTaskPanel* p : {wire, hidden, solid}) {
    p->ZoomAll();
    p->InvalidateAll();
    p->Invalidate(VBOChanges({kVBOChangeRedraw, kVBOChangeRepaint}));
  }
  for (int i = 0; i < 8; ++i) Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(&desk, VboPicture("surface-3d"))) << VboPicture("surface-3d");
  EXPECT_GT(Grab(wire).ShownPixels(), 3000) << "the wireframe shows";
  EXPECT_GT(Grab(hidden).ShownPixels(), 2000) << "the hidden-line surface shows";
  EXPECT_GT(Grab(solid).ShownPixels(), 2000) << "the filled surface shows";
  EXPECT_FALSE(wire->Surface->Labels().empty());
  // In the wireframe nothing covers the labels of rows inside the surface
  // but the lines of their own points; behind the hidden-line surface they go.
  EXPECT_GE(wire->Surface->LabelsShown, 9);
  EXPECT_LT(hidden->Surface->LabelsShown, wire->Surface->LabelsShown);
}
