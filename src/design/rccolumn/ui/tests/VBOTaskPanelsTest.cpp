// The column window's panels in a small host: the section panel frames the
// cross-section with its margins (fixed ones without a section), lets the
// check page open only with a cross-section and bars or a stored column
// section, rebuilds the outline polygons only when asked or when the view
// became finer, and draws labels only on the check page; the check page's
// desktop splits a panel into one of the same mode, scales and display
// switches, never closes its last panel, keeps the scales of each mode apart
// and frames each diagram from the driver's surface.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "design/rccolumn/ui/VBOKoord.h"
#include "design/rccolumn/ui/tests/VBOPanelHost.h"
#include "platform/vcl/Panels.h"

namespace {

class VBOPanels : public ::testing::Test {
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
  TVBOEllMultiTaskPanel* First() const { return ui->Results->ResultPanel(1); }
  void Extent(TTaskPanel* p, double e[4]) { p->GetModelExtent(e[0], e[1], e[2], e[3]); }
};

}  // namespace

TEST_F(VBOPanels, TheSectionPanelFramesTheCrossSection) {
  double e[4];
  // Without a cross-section: y -0.2 .. 1.6, z -0.2 .. 0.8.
  Extent(ui->Section, e);
  EXPECT_DOUBLE_EQ(e[0], -0.2);
  EXPECT_DOUBLE_EQ(e[1], -0.2);
  EXPECT_DOUBLE_EQ(e[2], 1.6);
  EXPECT_DOUBLE_EQ(e[3], 0.8);
  // 400 x 600: margins of 0.075 x 0.4 = 0.03 and 0.075 x 0.6 = 0.045 once
  // the section box is computed again.
  host.LoadRectangle(0.4, 0.6);
  ui->Section->Invalidate(VBOChanges({kVBOChangeExtents}));
  Extent(ui->Section, e);
  EXPECT_NEAR(e[2] - e[0], 0.46, 1e-6);
  EXPECT_NEAR(e[3] - e[1], 0.69, 1e-6);
  EXPECT_NEAR(e[0], host.Data.SectionBox[0] - 0.03, 1e-6);
  EXPECT_NEAR(e[3], host.Data.SectionBox[3] + 0.045, 1e-6);
  EXPECT_FALSE(ui->Section->Pending.test(kVBOChangeExtents));
  // Loaded as the window loads it: from (0, 0), its reference point at the centre.
  EXPECT_NEAR(host.Data.SectionBox[0], 0, 1e-6);
  EXPECT_NEAR(host.Data.SectionBox[1], 0, 1e-6);
  EXPECT_NEAR(host.Data.ReferencePoint().x, 0.2, 1e-6);
  EXPECT_NEAR(host.Data.ReferencePoint().y, 0.3, 1e-6);
}

TEST_F(VBOPanels, TheCheckPageOpensWithACrossSectionAndBarsOrAStoredColumnSection) {
  struct {
    const char* What;
    bool Section, Bars;
    int32_t Stored;
    bool Want;
  } cases[] = {
      {"nothing", false, false, 0, false},
      {"bars without a cross-section", false, true, 1, false},
      {"a cross-section alone", true, false, 0, false},
      {"a cross-section and bars", true, true, 0, true},
      {"a cross-section and a stored column section", true, false, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    host.Columns.Clear();
    host.Data.CrossSectionIndex = c.Section ? 1 : 0;
    host.Data.ColumnSectionIndex = c.Stored;
    if (c.Bars) host.AddBars(20, {{0.1f, 0.1f}});
    host.CheckEnabled = !c.Want;
    ui->Section->Update(VBOChanges({kVBOChangeRedraw}));
    EXPECT_EQ(host.CheckEnabled, c.Want);
  }
}

TEST_F(VBOPanels, OutlinesAreBuiltAgainWhenAskedOrWhenTheViewBecameFiner) {
  host.LoadRectangle(0.4, 0.4);
  TVBOEllTaskPanel* p = ui->Section;
  p->ZoomAll();
  const int32_t before = p->PickBuilds;
  p->Invalidate(VBOChanges({kVBOChangePickPolygons}));
  ASSERT_TRUE(p->Update(VBOChanges({kVBOChangePickPolygons, kVBOChangePickIfFiner})));
  EXPECT_EQ(p->PickBuilds, before + 1);
  EXPECT_GE(host.Data.PickPolygons.Count(), 1);
  // Same resolution: "if finer" does nothing.
  p->Invalidate(VBOChanges({kVBOChangePickIfFiner}));
  p->Update(VBOChanges({kVBOChangePickIfFiner}));
  EXPECT_EQ(p->PickBuilds, before + 1);
  EXPECT_FALSE(p->Pending.test(kVBOChangePickIfFiner));
  // Zoomed in: finer, built again.
  const TProjector& pr = *p->Projector();
  const double cx = (pr.WinLeft + pr.WinRight) / 2, cy = (pr.WinBottom + pr.WinTop) / 2;
  const double w = (pr.WinRight - pr.WinLeft) / 4, h = (pr.WinTop - pr.WinBottom) / 4;
  p->Projector()->SetWindow(cx - w, cy - h, cx + w, cy + h);
  p->Invalidate(VBOChanges({kVBOChangePickIfFiner}));
  p->Update(VBOChanges({kVBOChangePickIfFiner}));
  EXPECT_EQ(p->PickBuilds, before + 2);
}

TEST_F(VBOPanels, WhatTheSectionDrawingShowsOnEachPage) {
  host.LoadRectangle(0.4, 0.4);
  host.AddCornerBars(25, 0.2, 0.2, 0.4, 0.4, 0.05);
  host.Data.ColumnSectionIndex = 1;
  host.Data.CoverRegion = {{{0.05, 0.05}, {0.35, 0.05}, {0.35, 0.35}, {0.05, 0.35}, {0.05, 0.05}}};
  TVBOEllTaskPanel* p = ui->Section;
  p->ZoomAll();
  p->Invalidate(VBOChanges({kVBOChangeRedraw}));
  ASSERT_TRUE(p->Update(VBOChanges({kVBOChangeRedraw})));
  const TVBORajz::TDrawn& d = p->Drawing->Drawn;
  EXPECT_TRUE(d.CoverLine);
  EXPECT_TRUE(d.Grid);
  EXPECT_TRUE(d.Section);
  EXPECT_TRUE(d.Bars);
  EXPECT_TRUE(d.AxesSymbol);
  EXPECT_TRUE(d.ReferenceCross);
  EXPECT_FALSE(d.Diagram);
  // The input page shows no labels, whatever the switches.
  EXPECT_EQ(d.CornerLabels, 0);
  EXPECT_EQ(d.BarLabels, 0);

  // Without a cross-section: no section and no reference cross; the bars stay.
  host.Data.CrossSectionIndex = 0;
  p->Invalidate(VBOChanges({kVBOChangeRedraw}));
  p->Update(VBOChanges({kVBOChangeRedraw}));
  EXPECT_FALSE(p->Drawing->Drawn.Section);
  EXPECT_FALSE(p->Drawing->Drawn.ReferenceCross);
  EXPECT_TRUE(p->Drawing->Drawn.Bars);
  EXPECT_TRUE(p->Drawing->Drawn.AxesSymbol);
}

TEST_F(VBOPanels, TheCheckPageLabelsCornersAndBarsByThePanelsSwitches) {
  host.LoadRectangle(0.4, 0.4);
  host.AddCornerBars(25, 0.2, 0.2, 0.4, 0.4, 0.05);
  host.Data.ColumnSectionIndex = 1;
  host.Data.CheckPage = true;
  TVBOEllMultiTaskPanel* r = First();
  ASSERT_NE(r, nullptr);
  r->SetMode(kVBOModeSection);
  r->Invalidate(VBOChanges({kVBOChangeRedraw}));
  ASSERT_TRUE(r->Update(VBOChanges({kVBOChangeRedraw})));
  EXPECT_EQ(r->Drawing->Drawn.CornerLabels, 4) << "a rectangle: one label per corner";
  EXPECT_EQ(r->Drawing->Drawn.BarLabels, 4);
  TEUCinoutdrw& drv = *ui->Results->Driver;
  drv.SetShowBarLabels(r->ViewId(), false);
  drv.SetShowCornerPoints(r->ViewId(), false);
  drv.SetShowBars(r->ViewId(), false);
  r->Invalidate(VBOChanges({kVBOChangeRedraw}));
  r->Update(VBOChanges({kVBOChangeRedraw}));
  EXPECT_EQ(r->Drawing->Drawn.CornerLabels, 0);
  EXPECT_EQ(r->Drawing->Drawn.BarLabels, 0);
  EXPECT_FALSE(r->Drawing->Drawn.Bars);
  EXPECT_FALSE(r->Drawing->Drawn.CoverLine) << "the cover line belongs to the input page";
  // A round section's outline has arcs: one label, at its first point.
  drv.SetShowCornerPoints(r->ViewId(), true);
  host.Sections.Clear();
  host.Sections.AddCircle(0, false, 0, true, 0.4);
  r->Invalidate(VBOChanges({kVBOChangeRedraw, kVBOChangePickPolygons}));
  r->Update(VBOChanges({kVBOChangeRedraw, kVBOChangePickPolygons}));
  EXPECT_EQ(r->Drawing->Drawn.CornerLabels, 1);
  // A new column section (index 0) gets no labels either.
  drv.SetShowBarLabels(r->ViewId(), true);
  host.Data.ColumnSectionIndex = 0;
  r->Invalidate(VBOChanges({kVBOChangeRedraw}));
  r->Update(VBOChanges({kVBOChangeRedraw}));
  EXPECT_EQ(r->Drawing->Drawn.BarLabels, 0);
}

TEST_F(VBOPanels, DiagramsWaitForValidResults) {
  host.LoadRectangle(0.4, 0.4);
  host.AddCornerBars(25, 0.2, 0.2, 0.4, 0.4, 0.05);
  host.Data.CheckPage = true;
  TVBOEllMultiTaskPanel* r = First();
  ASSERT_TRUE(ui->Results->Driver->ReadOutputText(VboSmallSurface())) << ui->Results->Driver->Error();
  for (uint8_t mode : {kVBOModeNMy, kVBOModeNMz, kVBOModeMyMz, kVBOModeEccentricity}) {
    SCOPED_TRACE(int(mode));
    r->SetMode(mode);
    host.Data.ResultsValid = false;
    r->Invalidate(VBOChanges({kVBOChangeRedraw}));
    r->Update(VBOChanges({kVBOChangeRedraw}));
    EXPECT_FALSE(r->Drawing->Drawn.Diagram);
    EXPECT_EQ(r->Drawing->Drawn.Section, mode == kVBOModeEccentricity);
    host.Data.ResultsValid = true;
    r->Invalidate(VBOChanges({kVBOChangeRedraw}));
    r->Update(VBOChanges({kVBOChangeRedraw}));
    EXPECT_TRUE(r->Drawing->Drawn.Diagram);
  }
}

TEST_F(VBOPanels, ASplitGivesAPanelOfTheSameModeScalesAndSwitches) {
  TVBOMultiTaskDesktop& desk = *ui->Results;
  ASSERT_EQ(desk.PanelCount(), 1);
  TVBOEllMultiTaskPanel* a = First();
  EXPECT_EQ(a->GetMode(), kVBOModeNMy) << "a new result panel shows the N-My curves";
  EXPECT_EQ(host.Controls.Mode, kVBOModeNMy) << "and the controls say so";
  EXPECT_EQ(desk.Driver->PanelCount(), 1);
  // The surface is still a mode to switch to; a panel in it splits into another.
  a->SetMode(kVBOModeSurface);
  EXPECT_FALSE(desk.CloseActive()) << "the last panel stays";
  EXPECT_EQ(desk.PanelCount(), 1);

  desk.Activate(1);
  a->SetScaleH(kVBOModeSurface, 2.5);
  a->SetScaleV(kVBOModeNMy, 3);
  desk.Driver->SetShowBars(a->ViewId(), false);
  ASSERT_TRUE(desk.SplitActive(false));
  ASSERT_EQ(desk.PanelCount(), 2);
  EXPECT_FALSE(desk.Busy);
  TVBOEllMultiTaskPanel* b = desk.ResultPanel(2);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetMode(), kVBOModeSurface);
  EXPECT_EQ(b->GetScaleH(kVBOModeSurface), 2.5);
  EXPECT_EQ(b->GetScaleV(kVBOModeNMy), 3);
  EXPECT_NE(b->ViewId(), a->ViewId()) << "an entry of its own in the driver";
  EXPECT_FALSE(desk.Driver->GetShowBars(b->ViewId())) << "with the source's switches";
  EXPECT_NEAR(b->GLAlfa(), a->GLAlfa(), 1e-9);
  EXPECT_NEAR(b->GLGamma(), a->GLGamma(), 1e-9);
  // Changing the copy leaves the source alone.
  b->SetScaleH(kVBOModeSurface, 1);
  EXPECT_EQ(a->GetScaleH(kVBOModeSurface), 2.5);

  // A panel in mode 4 splits vertically into another mode-4 panel.
  a->SetMode(kVBOModeMyMz);
  desk.Activate(1);
  ASSERT_TRUE(desk.SplitActive(true));
  ASSERT_EQ(desk.PanelCount(), 3);
  EXPECT_EQ(desk.ResultPanel(3)->GetMode(), kVBOModeMyMz);
  // Each panel has four list numbers of its own.
  EXPECT_EQ(desk.ListCounter, 12);

  // The panel entered takes the view buttons and shows its mode in the controls.
  desk.Activate(3);
  Application->ProcessMessages();
  EXPECT_EQ(host.Bound, desk.ResultPanel(3));
  EXPECT_EQ(host.Controls.Mode, kVBOModeMyMz);
  desk.Activate(2);
  Application->ProcessMessages();
  EXPECT_EQ(host.Bound, desk.ResultPanel(2));
  EXPECT_EQ(host.Controls.Mode, kVBOModeSurface);
  desk.Activate(3);
  EXPECT_TRUE(desk.CloseActive());
  EXPECT_EQ(desk.PanelCount(), 2);
}

TEST_F(VBOPanels, TheModeComboKeepsTheScalesOfEachMode) {
  TVBOMultiTaskDesktop& desk = *ui->Results;
  TVBOEllMultiTaskPanel* p = First();
  desk.Activate(1);
  p->SetMode(kVBOModeNMy);
  // Before a calculation the diagram has no extent: the view stays finite.
  for (double v : {p->Projector()->WinLeft, p->Projector()->WinRight, p->Projector()->WinBottom, p->Projector()->WinTop})
    EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(host.Controls.Mode, kVBOModeNMy);
  EXPECT_TRUE(host.Controls.ScalesEnabled);
  EXPECT_FALSE(host.Controls.LevelEnabled);
  // The boxes held 3 and 4 when mode 4 was chosen: they become mode 2's scales.
  desk.ChooseMode(kVBOModeMyMz, 3, 4);
  EXPECT_EQ(p->GetMode(), kVBOModeMyMz);
  EXPECT_EQ(p->GetScaleH(kVBOModeNMy), 3);
  EXPECT_EQ(p->GetScaleV(kVBOModeNMy), 4);
  EXPECT_TRUE(host.Controls.LevelEnabled);
  EXPECT_EQ(host.Controls.H, 1) << "the boxes show mode 4's own scales";
  // Mode 0 has no scales: the boxes go disabled; the values they still show
  // are not taken for mode 0.
  desk.ChooseMode(kVBOModeSection, 5, 6);
  EXPECT_EQ(p->GetScaleH(kVBOModeMyMz), 5);
  EXPECT_FALSE(host.Controls.ScalesEnabled);
  desk.ChooseMode(kVBOModeEccentricity, 7, 7);
  EXPECT_EQ(p->GetScaleH(kVBOModeSection), 1);
  // The same mode again changes nothing.
  const int32_t syncs = host.ControlSyncs;
  desk.ChooseMode(kVBOModeEccentricity, 9, 9);
  EXPECT_EQ(host.ControlSyncs, syncs);
}

TEST_F(VBOPanels, ResultPanelsFrameTheSurfaceByModeAndScale) {
  TVBOMultiTaskDesktop& desk = *ui->Results;
  ASSERT_TRUE(desk.Driver->ReadOutputText(VboSmallSurface())) << desk.Driver->Error();
  host.Data.ResultsValid = true;
  TVBOEllMultiTaskPanel* p = First();
  desk.Activate(1);
  double e[4];
  // N -20..5 kN, My -20..20 kNm, Mz -10..10 kNm. Mode 2: x = -N = -5..20
  // +- 0.075 x 25 = 1.875; y = 10 My = -200..200 +- 0.075 x 400 = 30.
  p->SetMode(kVBOModeNMy);
  Extent(p, e);
  EXPECT_NEAR(e[0], -6.875, 1e-9);
  EXPECT_NEAR(e[2], 21.875, 1e-9);
  EXPECT_NEAR(e[1], -230, 1e-9);
  EXPECT_NEAR(e[3], 230, 1e-9);
  // Mode 4 with H 2: x = 2 Mz = -20..20 +- 3; y = My -20..20 +- 3.
  p->SetMode(kVBOModeMyMz);
  desk.ApplyScaleH(2);
  Extent(p, e);
  EXPECT_NEAR(e[0], -23, 1e-9);
  EXPECT_NEAR(e[2], 23, 1e-9);
  EXPECT_NEAR(e[1], -23, 1e-9);
  EXPECT_NEAR(e[3], 23, 1e-9);
  // V 0 collapses the vertical axis.
  desk.ApplyScaleV(0);
  Extent(p, e);
  EXPECT_EQ(e[1], 0);
  EXPECT_EQ(e[3], 0);
  // The scene box: (10 H1 Mz, 10 H1 My, -V1 N) with H1 = V1 = 1.
  const TVector3 lo = p->GetSceneMin(), hi = p->GetSceneMax();
  EXPECT_NEAR(lo.x, -100, 1e-9);
  EXPECT_NEAR(lo.y, -200, 1e-9);
  EXPECT_NEAR(lo.z, -5, 1e-9);
  EXPECT_NEAR(hi.x, 100, 1e-9);
  EXPECT_NEAR(hi.y, 200, 1e-9);
  EXPECT_NEAR(hi.z, 20, 1e-9);
  // Mode 5 frames the section with the wider margin: 0.25 x 0.4 = 0.1.
  host.LoadRectangle(0.4, 0.4);
  p->SetMode(kVBOModeEccentricity);
  Extent(p, e);
  EXPECT_NEAR(e[2] - e[0], 0.6, 1e-6);
}

TEST_F(VBOPanels, ViewButtonsTellTheWindow) {
  ui->Section->PressViewButton(1);
  ui->Section->ReleaseViewButton(1, false);
  EXPECT_EQ(host.Pressed, (std::vector<int32_t>{1}));
  EXPECT_EQ(host.Released, (std::vector<int32_t>{1}));
}

TEST_F(VBOPanels, TheCoordinateWindowStaysInsideAndFollowsThePageShown) {
  auto* k = new TVBOKoord(ui->Form, &host);
  k->SetParent(ui->Form);
  k->SectionPanel = ui->Section;
  k->Results = ui->Results;
  k->InitFields();
  TRect r;
  k->GetAllowedRect(r);
  const TRect c = ui->Form->ClientRect();
  EXPECT_EQ(r.Left, c.Left + 4);
  EXPECT_EQ(r.Top, c.Top + 4);
  EXPECT_EQ(r.Right, c.Right - 4);
  EXPECT_EQ(r.Bottom, c.Bottom - 4);
  EXPECT_NE(k->lbY->Caption().find("] : "), std::string::npos) << k->lbY->Caption();
  EXPECT_EQ(k->ShownMode(), kVBOModeSection) << "the input page";
  host.Data.CheckPage = true;
  ui->Results->Activate(1);
  ui->Results->ResultPanel(1)->SetMode(kVBOModeNMy);
  EXPECT_EQ(k->ShownMode(), kVBOModeNMy);
  // Hidden while a diagram shows: the coordinate action keeps its state.
  int32_t hidden = 0;
  k->OnHiddenInSectionMode = [&] { ++hidden; };
  k->Show();
  k->Hide();
  EXPECT_EQ(hidden, 0);
  ui->Results->ResultPanel(1)->SetMode(kVBOModeEccentricity);
  k->Show();
  k->Hide();
  EXPECT_EQ(hidden, 1);
  // Its default place: the section panel's bottom-right corner, 4 pixels in.
  k->PlaceDefaultColumn();
  EXPECT_EQ(k->Left() + k->Width(), ui->Section->Left() + ui->SectionDesktop->Left() + ui->InputPage->Left() + ui->Section->Width() - 4);
}

TEST_F(VBOPanels, TheDisplayModeButtonFollowsTheSurfacesShading) {
  TVBOMultiTaskDesktop& desk = *ui->Results;
  desk.Activate(1);
  TVBOEllMultiTaskPanel* p = First();
  EXPECT_EQ(desk.DisplayModeGlyph(), -1) << "the input page";
  host.Data.CheckPage = true;
  EXPECT_EQ(desk.DisplayModeGlyph(), -1) << "a new panel shows the N-My curves";
  p->SetMode(kVBOModeSurface);
  struct {
    TGLShading Shading;
    int32_t Glyph;
  } cases[] = {{shWireFrame, 14}, {shSolidEdges, 15}, {shSolid, 0}, {shHiddenLines, 0}};
  for (const auto& c : cases) {
    p->SetShading(c.Shading);
    EXPECT_EQ(desk.DisplayModeGlyph(), c.Glyph) << int(c.Shading);
  }
  p->SetMode(kVBOModeNMy);
  EXPECT_EQ(desk.DisplayModeGlyph(), -1) << "only the surface has a display mode";
}
