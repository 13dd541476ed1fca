// A view's invalid set adds and removes bits as the drawing expects (ranges and buffers emptied at once, never kept), the parts display decides what is shown per entity kind, the switches invalidate only on real changes and post the info-panel notice as specified, and the architectural tables ignore bad indexes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/core/KorvDataBase.h"
#include "model/properties/DBTamaszObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewData.h"

namespace {

class TTestView : public TViewData {
 public:
  using TViewData::TViewData;
  bool Legend = false;
  bool Info = false;
  bool UsesColourLegend() override { return Legend; }
  bool InfoPanelVisible() override { return Info; }
};

class ViewData : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    form = new TForm(nullptr);
    view = new TTestView(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
    view->SetBounds(0, 0, 300, 200);
    view->Switches = DefaultViewSwitches();
    view->Invalid = TViewChangeSet{};
    Application->ProcessMessages();
  }
  void TearDown() override {
    form->Free();
    Application->ProcessMessages();
  }
  static int InfoMessages() { return Application->HasPendingMessage(WM_VIEW_INFOPANEL) ? 1 : 0; }

  TKorvDataBase db;
  TForm* form = nullptr;
  TTestView* view = nullptr;
};

struct TInvalidCase {
  const char* name;
  TViewChangeSet before;
  TViewChangeSet invalidate;
  TViewChangeSet validate;
  TViewChangeSet after;
};

class InvalidSet : public ViewData, public ::testing::WithParamInterface<TInvalidCase> {};

TEST_P(InvalidSet, Algebra) {
  const TInvalidCase& c = GetParam();
  view->Invalid = c.before;
  view->Invalidate(c.invalidate);
  view->Validate(c.validate);
  EXPECT_EQ(view->Invalid.Mask(), c.after.Mask());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidSet,
    ::testing::Values(TInvalidCase{"RangesAloneAreNeverKept", {}, {38}, {}, {}},
                      TInvalidCase{"BuffersAloneAreNeverKept", {5}, {37}, {}, {5}},
                      TInvalidCase{"LayersAddRepaintAndPositions", {}, {6}, {}, {0, 4, 6}},
                      TInvalidCase{"SuspendedOutlivesARepaint", {0, 3}, {}, {0}, {3}},
                      TInvalidCase{"AddAndTakeAway", {11}, {12, 13}, {11, 13}, {12}},
                      TInvalidCase{"BitsPastFortySevenDoNotExist", {}, {47}, {}, {47}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewData, RangesAndBuffersAreEmptiedAtOnce) {
  view->ModelRanges[5] = {1, 2};
  view->NodeExtremesDone = view->LineLabelsDone = true;
  view->NodeValues.Add(1.5f);
  view->NodeExtremes.Add(true);
  view->SurfaceValues.Append(std::vector<uint8_t>(size_t(view->SurfaceValues.RecordSize())).data());
  view->Invalidate({vcRanges, vcResultBuffers});
  EXPECT_EQ(view->ModelRanges[5].Max, 0);
  EXPECT_FALSE(view->NodeExtremesDone || view->LineLabelsDone);
  EXPECT_EQ(view->NodeValues.Count() + view->NodeExtremes.Count() + view->SurfaceValues.Count(), 0);
  EXPECT_FALSE(view->Invalid.Has(vcRanges) || view->Invalid.Has(vcResultBuffers) || view->Invalid.Has(vcRepaint));
}

struct TShownCase {
  const char* name;
  bool partsDisplay;
  bool inPart;
  bool shown;
};

class EntityShown : public ViewData, public ::testing::WithParamInterface<TShownCase> {};

TEST_P(EntityShown, ForEveryKind) {
  const TShownCase& c = GetParam();
  view->Switches.Set(swPartsDisplay, c.partsDisplay);
  view->SetNodeInPart(3, c.inPart);
  view->SetLineInPart(3, c.inPart);
  view->SetSurfaceInPart(3, c.inPart);
  view->DomainFlags.SetFlagState(3, kViewInPart, c.inPart);
  EXPECT_EQ(view->IsNodeShown(3), c.shown);
  EXPECT_EQ(view->IsLineShown(3), c.shown);
  EXPECT_EQ(view->IsSurfaceShown(3), c.shown);
  EXPECT_EQ(view->IsDomainShown(3), c.shown);
  // A node support follows its node, a line support its line.
  TSupportRec node{};
  node.Kind = 0;
  node.Node = 3;
  TSupportRec line{};
  line.Kind = 5;
  line.Ref = 3;
  const int64_t s1 = db.Supports().AddSupport(node), s2 = db.Supports().AddSupport(line);
  EXPECT_EQ(view->IsSupportShown(s1), c.shown);
  EXPECT_EQ(view->IsSupportShown(s2), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, EntityShown,
                         ::testing::Values(TShownCase{"AllWithoutPartsDisplay", false, false, true},
                                           TShownCase{"MembersWithPartsDisplay", true, true, true},
                                           TShownCase{"OthersHiddenWithPartsDisplay", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewData, SwitchesInvalidateOnlyWhenTheyChange) {
  EXPECT_EQ(view->GetSwitch(0), 0);
  EXPECT_EQ(view->GetSwitch(101), 0);
  view->SetSwitch(0, 1);
  EXPECT_TRUE(view->Invalid.Empty());
  view->SetSwitch(swPartsDisplay, 0);  // already off
  EXPECT_FALSE(view->Invalid.Has(vcPartFlags));
  view->SetSwitch(swPartsDisplay, 1);
  EXPECT_TRUE(view->Invalid.Has(vcRepaint) && view->Invalid.Has(vcPositions) && view->Invalid.Has(vcPartFlags));
  view->Invalid = {};
  view->SetSwitch(swArchShown, 0);
  EXPECT_EQ(view->Invalid.Mask(), TViewChangeSet{vcPositions}.Mask());
}

TEST_F(ViewData, TheLegendShowsOnlyWhenTheDisplayUsesOne) {
  view->SetSwitch(swLegend, 0);
  view->SetSwitch(swLegend, 1);
  EXPECT_FALSE(view->LegendVisible());
  EXPECT_EQ(view->GetSwitch(swLegend), 1);
  view->Legend = true;
  view->SetSwitch(swLegend, 1);
  EXPECT_TRUE(view->LegendVisible());
}

TEST_F(ViewData, TheInfoPanelNoticeGoesOutAsSpecified) {
  Application->ProcessMessages();
  view->SetSwitch(swNodeNumbers, 1);  // on: a refresh
  EXPECT_EQ(InfoMessages(), 1);
  Application->ProcessMessages();
  view->SetSwitch(swNodeNumbers, 0);  // off: nothing
  EXPECT_EQ(InfoMessages(), 0);
  view->Info = true;
  view->SetSwitch(swInfoPanel, 0);  // hides a visible panel
  EXPECT_EQ(InfoMessages(), 1);
  Application->ProcessMessages();
  view->SetSwitch(swInfoPanel, 1);  // already visible
  EXPECT_EQ(InfoMessages(), 0);
}

TEST_F(ViewData, SetAllSwitchesWithTheSameArrayDoesNothing) {
  Application->ProcessMessages();
  view->SetAllSwitches(view->Switches);
  EXPECT_TRUE(view->Invalid.Empty());
  EXPECT_EQ(InfoMessages(), 0);
  TViewSwitches s = view->Switches;
  s.Set(swPartsDisplay, 1);
  view->SetAllSwitches(s);
  EXPECT_TRUE(view->Invalid.Has(vcPartFlags));
  EXPECT_TRUE(view->Switches.On(swPartsDisplay));
}

TEST_F(ViewData, ArchitecturalTablesIgnoreBadIndexes) {
  EXPECT_FALSE(view->GetArchVisible(1, 1));
  view->SetArchVisible(1, 1, true);  // no storey yet
  view->InsertArchStorey(0, true);   // below 1
  EXPECT_EQ(view->ArchVisible.Count(), 0);
  view->InsertArchStorey(1, false);
  view->InsertArchStorey(1, true);  // goes before the first
  EXPECT_TRUE(view->GetArchVisible(1, 6));
  EXPECT_FALSE(view->GetArchVisible(2, 6));
  EXPECT_FALSE(view->GetArchVisible(1, 7));
  view->SetArchIdent(2, 3, true);
  EXPECT_TRUE(view->GetArchIdent(2, 3));
  EXPECT_FALSE(view->GetArchIdent(3, 3));
}

int32_t pageType = 0;

TEST_F(ViewData, DisplaySettersChooseTheDrawingInvalidateAndRememberThePage) {
  view->AnalysisKind = 1;
  view->Component = 9;  // group 9: drawing 2
  view->SetDisplayKind(1);
  EXPECT_EQ(view->DrawingKind, 2);
  EXPECT_TRUE(view->Invalid.Has(vcRepaint));
  EXPECT_EQ(view->PageRecords[0].DisplayKind, 1);
  EXPECT_EQ(view->PageRecords[0].Component, 9);

  // The concrete page shares the static pages' case, not their display.
  pageType = 3;
  ResultPageTypeProc = [] { return pageType; };
  view->RequestedCase = 4;
  view->SetDisplayKind(2);
  ResultPageTypeProc = nullptr;
  EXPECT_EQ(view->PageRecords[3].DisplayKind, 2);
  EXPECT_EQ(view->PageRecords[0].DisplayKind, 1);
  EXPECT_EQ(view->PageRecords[0].Case, 4);
  EXPECT_EQ(view->PageRecords[4].Case, 4);
  EXPECT_EQ(view->PageRecords[1].Case, 1);  // the vibration page keeps its own

  // The deformed shape is refused for envelopes of both extremes.
  view->Invalid = TViewChangeSet{};
  view->EnvelopeKind = 3;
  view->SetDeformedMode(1);
  EXPECT_EQ(view->DeformedMode, 0);
  view->EnvelopeKind = 0;
  view->SetDeformedMode(1);
  EXPECT_EQ(view->DeformedMode, 1);
  EXPECT_TRUE(view->Invalid.Has(vcPositions));

  view->Invalid = TViewChangeSet{};
  view->SetScaleFactor(3, view->GetScaleFactor(3));  // unchanged: nothing
  EXPECT_TRUE(view->Invalid.Empty());
  view->SetScaleFactor(3, 2.5f);
  EXPECT_TRUE(view->Invalid.Has(vcResults));
  EXPECT_EQ(view->GetScaleFactor(7), 2.5f);  // the displacement family
}

TEST_F(ViewData, RenderModesSetShadingLightAndDrawing) {
  view->AnalysisKind = 1;
  view->Component = 9;
  view->SetDisplayKind(1);
  struct Case {
    uint8_t mode;
    TGLShading shading;
    bool light, hidden;
    uint8_t drawing;
  };
  const Case cases[] = {{2, shSolidEdges, false, false, 17},
                        {3, shSolidEdges, true, false, 18},
                        {1, shWireFrame, false, true, 2},
                        {0, shWireFrame, false, false, 2}};
  for (const Case& c : cases) {
    view->SetRenderMode(c.mode);
    EXPECT_EQ(view->Shading(), c.shading) << int(c.mode);
    EXPECT_EQ((view->GLOptions() & opglLight) != 0, c.light) << int(c.mode);
    EXPECT_TRUE(view->GLOptions() & opglDepthTest) << int(c.mode);
    EXPECT_EQ(view->GetSwitch(swHiddenLines) != 0, c.hidden) << int(c.mode);
    EXPECT_EQ(view->DrawingKind, c.drawing) << int(c.mode);
  }
}

// One square polygon in each of the six caches that the drawings fill.
static void FillPolygonCaches(TViewData& v) {
  for (TAzonPoliListObj* list : {&v.DomainPolys, &v.DomainPolysScr, &v.DimensionPolys, &v.DimensionPolysScr,
                                 &v.LoadPickPolys, &v.LoadPickPolysScr}) {
    const int64_t p = list->AddPolyline(1, 0, 0);
    for (const TVector3& q : {TVector3{0, 0, 0}, TVector3{2, 0, 0}, TVector3{2, 0, 2}}) list->AddVertex(p, q);
  }
}

TEST_F(ViewData, ChangedPositionsEmptyThePolygonCachesAndNothingElse) {
  for (int bit : {vcPositions, vcLayerPolys}) {
    FillPolygonCaches(*view);
    view->LayerPolys.AddPolyline(7, 0, 0);
    view->NodePos.SetCoord(1, {1, 2, 3});
    view->Invalidate(TViewChangeSet{bit});
    for (TAzonPoliListObj* list : {&view->DomainPolys, &view->DomainPolysScr, &view->DimensionPolys,
                                   &view->DimensionPolysScr, &view->LoadPickPolys, &view->LoadPickPolysScr})
      EXPECT_EQ(list->Count(), 0) << bit;
    EXPECT_EQ(view->LayerPolys.Count(), 1) << bit;
    EXPECT_EQ(view->NodePos.Count(), 1) << bit;
    view->LayerPolys.Clear();
  }
}

TEST_F(ViewData, PolygonsInViewCoordinatesFollowTheModelList) {
  view->SetViewKind(kViewPersp);
  FillPolygonCaches(*view);
  view->DomainPolysScr.Clear();
  TAzonPoliListObj& scr = view->GetDomainPolysScr();
  ASSERT_EQ(scr.Count(), 1);
  std::vector<TVector3> world, projected;
  view->DomainPolys.GetPolygon(1, world);
  scr.GetPolygon(1, projected);
  ASSERT_EQ(projected.size(), world.size());
  TAzonPoliRec box{};
  scr.GetEntry(1, box);
  for (size_t i = 0; i < world.size(); ++i) {
    TVector3 expected;
    view->ProjectPoint(world[i], expected);
    for (int k = 0; k < 3; ++k) {
      EXPECT_DOUBLE_EQ(projected[i][k], expected[k]);
      EXPECT_LE(box.Min[k], expected[k]);
      EXPECT_GE(box.Max[k], expected[k]);
    }
  }
  // With equal counts the copy is kept as it stands.
  scr.PutSubItem(1, 1, &world[1]);
  std::vector<TVector3> again;
  view->GetDomainPolysScr().GetPolygon(1, again);
  EXPECT_EQ(again[0], world[1]);
  // In an axis view the copy holds the model coordinates.
  view->SetViewKind(kViewXY);
  view->LoadPickPolysScr.Clear();
  view->GetLoadPickPolysScr().GetPolygon(1, again);
  EXPECT_EQ(again, world);
}

TEST_F(ViewData, AxisViewsProjectNothing) {
  view->SetViewKind(kViewXY);
  std::vector<TVector3> pts{{1, 2, 3}, {4, 5, 6}};
  view->ProjectPoints(2, pts.data());
  EXPECT_EQ(pts[1], (TVector3{4, 5, 6}));
  double x, y;
  view->ProjectPoint2D({7, 8, 9}, x, y);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
}

}  // namespace
