// A view's invalid set adds and removes bits as the drawing expects (ranges and buffers emptied at once, never kept), the parts display decides what is shown per entity kind, the switches invalidate only on real changes and post the info-panel notice as specified, and the architectural tables ignore bad indexes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/background/GeomList.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewData.h"

namespace {

// Exercises TViewData on a real form, database and message queue, with the legend and info-panel
// answers replaced by plain fields that a test can flip. The ViewData fixture builds the view,
// gives it the default switches and empties its invalid set, so what a test finds there comes from
// its own calls. Tests change a switch, flag, cache or projection and read back the invalid bits,
// the pending notice or what counts as shown. Where only a starting state is wanted, they write to
// Switches, Invalid or the flag tables directly and so go round the setters and their side
// effects.
class TDataTestView : public TViewData {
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
    view = new TDataTestView(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
    view->SetBounds(0, 0, 300, 200);
    view->Switches = DefaultViewSwitches();
    // Drops whatever creating and sizing the view left behind; the message round after it does the
    // same for posted notices. Both have to come last in the set-up.
    view->Invalid = TViewChangeSet{};
    Application->ProcessMessages();
  }
  // Runs before the db member is destroyed, so the view goes while its database still exists.
  void TearDown() override {
    form->Free();
    Application->ProcessMessages();
  }
  // Tells only whether a notice is waiting, not how many: two posted notices would also give 1.
  // Tests therefore empty the queue between checks.
  static int InfoMessages() { return Application->HasPendingMessage(WM_VIEW_INFOPANEL) ? 1 : 0; }

  TKorvDataBase db;
  TForm* form = nullptr;
  TDataTestView* view = nullptr;
};

// The sets are applied from left to right: before is stored directly, then Invalidate, then
// Validate, and after is compared as a whole mask, so an extra bit fails as well.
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

// Bit 6 brings bits 0 and 4 with it, while 37 and 38 act at once and leave nothing in the set.
// Validating bit 0 alone leaves bit 3 standing. In the add-and-take-away row {11} plus {12, 13}
// minus {11, 13} gives {12}.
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
  // The zeroed buffer is a temporary that lives until the end of this statement, long enough for
  // Append to read one record of RecordSize bytes.
  view->SurfaceValues.Append(std::vector<uint8_t>(size_t(view->SurfaceValues.RecordSize())).data());
  view->Invalidate({vcRanges, vcResultBuffers});
  EXPECT_EQ(view->ModelRanges[5].Max, 0);
  EXPECT_FALSE(view->NodeExtremesDone || view->LineLabelsDone);
  // Counts are not negative, so a sum of 0 means that all three lists are empty.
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

// Nothing numbered 3 is added to the database as node, line, surface or domain, so these answers
// rest on the switch and the part flags alone.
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
  // AddSupport returns the number that IsSupportShown takes. Kind 0 is traced through its Node
  // field and kind 5 through Ref, both pointing at entity 3, so the supports must agree with the
  // entities above.
  const int64_t s1 = db.Supports().AddSupport(node), s2 = db.Supports().AddSupport(line);
  EXPECT_EQ(view->IsSupportShown(s1), c.shown);
  EXPECT_EQ(view->IsSupportShown(s2), c.shown);
}

// The first row is outside the parts and still shown: with the parts display off, membership does
// not matter.
INSTANTIATE_TEST_SUITE_P(Cases, EntityShown,
                         ::testing::Values(TShownCase{"AllWithoutPartsDisplay", false, false, true},
                                           TShownCase{"MembersWithPartsDisplay", true, true, true},
                                           TShownCase{"OthersHiddenWithPartsDisplay", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewData, SwitchesInvalidateOnlyWhenTheyChange) {
  // Numbers 0 and 101 lie outside the switches: reading gives 0, and the write to 0 below must
  // leave the invalid set empty.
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
  // The whole mask is compared, so hiding the architecture may mark the positions and nothing
  // else, not even a repaint.
  EXPECT_EQ(view->Invalid.Mask(), TViewChangeSet{vcPositions}.Mask());
}

TEST_F(ViewData, TheLegendShowsOnlyWhenTheDisplayUsesOne) {
  view->SetSwitch(swLegend, 0);
  view->SetSwitch(swLegend, 1);
  EXPECT_FALSE(view->LegendVisible());
  // The switch keeps its 1 although no legend is visible; the stored setting and the visible state
  // are separate answers.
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
  // Here the new value is measured against what InfoPanelVisible reports. Info stays true
  // throughout, so 0 differs and posts a notice, while the later 1 agrees with it and posts none.
  view->SetSwitch(swInfoPanel, 0);  // hides a visible panel
  EXPECT_EQ(InfoMessages(), 1);
  Application->ProcessMessages();
  view->SetSwitch(swInfoPanel, 1);  // already visible
  EXPECT_EQ(InfoMessages(), 0);
}

TEST_F(ViewData, SetAllSwitchesWithTheSameArrayDoesNothing) {
  Application->ProcessMessages();
  // Passing the view's own array gives a comparison without differences. The changed set below is
  // a copy, because editing Switches in place would leave nothing to detect.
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
  // Inserting at 1 pushes the earlier storey up, so storey 1 is now the visible one and storey 2
  // the hidden one.
  view->InsertArchStorey(1, true);  // goes before the first
  EXPECT_TRUE(view->GetArchVisible(1, 6));
  EXPECT_FALSE(view->GetArchVisible(2, 6));
  // Storey 1 is visible at index 6, so the false at 7 comes from the index being out of range and
  // not from a stored value.
  EXPECT_FALSE(view->GetArchVisible(1, 7));
  view->SetArchIdent(2, 3, true);
  EXPECT_TRUE(view->GetArchIdent(2, 3));
  EXPECT_FALSE(view->GetArchIdent(3, 3));
}

// Lives at namespace scope so that the lambda installed as the page hook can read it without a
// capture.
int32_t pageType = 0;

TEST_F(ViewData, DisplaySettersChooseTheDrawingInvalidateAndRememberThePage) {
  view->AnalysisKind = 1;
  view->Component = 9;  // group 9: drawing 2
  // The drawing follows from the analysis kind and the component set just before, so those have to
  // be in place first. With no page hook installed, the choice is remembered in record 0.
  view->SetDisplayKind(1);
  EXPECT_EQ(view->DrawingKind, 2);
  EXPECT_TRUE(view->Invalid.Has(vcRepaint));
  EXPECT_EQ(view->PageRecords[0].DisplayKind, 1);
  EXPECT_EQ(int32_t{view->PageRecords[0].Component}, 9);

  // The concrete page shares the static pages' case, not their display.
  pageType = 3;
  ResultPageTypeProc = [] { return pageType; };
  // The requested case set for page type 3 also reaches records 0 and 4, whereas the display kind
  // goes only into record 3 and record 0 keeps its 1.
  view->RequestedCase = 4;
  view->SetDisplayKind(2);
  // The hook is global, so it is taken out again at once; left in place, it would steer the page
  // records of later tests.
  ResultPageTypeProc = nullptr;
  EXPECT_EQ(view->PageRecords[3].DisplayKind, 2);
  EXPECT_EQ(view->PageRecords[0].DisplayKind, 1);
  EXPECT_EQ(int32_t{view->PageRecords[0].Case}, 4);
  EXPECT_EQ(int32_t{view->PageRecords[4].Case}, 4);
  EXPECT_EQ(int32_t{view->PageRecords[1].Case}, 1);  // the vibration page keeps its own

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
  // Factors are shared within a family: the value written through 3 is read back through 7.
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
  // The solid modes replace the component's drawing 2 by 17 or 18. They come first in the table,
  // so the two wire-frame rows also show that the drawing returns to 2. The depth test has to stay
  // on in all four modes.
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
  // Each list gets one polygon with the three vertices (0, 0, 0), (2, 0, 0) and (2, 0, 2), which
  // all lie in the plane y = 0.
  for (TAzonPoliListObj* list : {&v.DomainPolys, &v.DomainPolysScr, &v.DimensionPolys, &v.DimensionPolysScr,
                                 &v.LoadPickPolys, &v.LoadPickPolysScr}) {
    const int64_t p = list->AddPolyline(1, 0, 0);
    for (const TVector3& q : {TVector3{0, 0, 0}, TVector3{2, 0, 0}, TVector3{2, 0, 2}}) list->AddVertex(p, q);
  }
}

TEST_F(ViewData, ChangedPositionsEmptyThePolygonCachesAndNothingElse) {
  // Either bit alone has to empty all six caches, so they are filled anew in each round.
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
    // Without this the second round would find two layer polygons. NodePos needs no such step,
    // since SetCoord writes to the same number 1 again.
    view->LayerPolys.Clear();
  }
}

TEST_F(ViewData, PolygonsInViewCoordinatesFollowTheModelList) {
  view->SetViewKind(kViewPersp);
  FillPolygonCaches(*view);
  // The getter refills the projected list when its count differs from the model list's; emptying
  // it gives 0 against 1 and forces that.
  view->DomainPolysScr.Clear();
  TAzonPoliListObj& scr = view->GetDomainPolysScr();
  ASSERT_EQ(scr.Count(), 1);
  std::vector<TVector3> world, projected;
  view->DomainPolys.GetPolygon(1, world);
  scr.GetPolygon(1, projected);
  ASSERT_EQ(projected.size(), world.size());
  TAzonPoliRec box{};
  // The entry's box must enclose the projected points, since a box carried over from the model
  // list would not fit them.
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
  // Emptied again because the counts still match; otherwise the points projected for the
  // perspective would be handed out in the axis view.
  view->LoadPickPolysScr.Clear();
  view->GetLoadPickPolysScr().GetPolygon(1, again);
  EXPECT_EQ(again, world);
}

// Entity 1 of every kind in the shown parts, entity 2 outside them.
static void ShowOnlyTheFirst(TViewData& v) {
  // Set directly on the switches and not through SetSwitch, so preparing the parts does not touch
  // the invalid set.
  v.Switches.Set(swPartsDisplay, 1);
  for (TFlagsObj* f : {&v.NodeFlags, &v.LineFlags, &v.SurfaceFlags, &v.DomainFlags}) {
    f->SetFlagState(1, kViewInPart, true);
    f->SetFlagState(2, kViewInPart, false);
  }
}

struct TLoadCase {
  const char* name;
  int32_t loadCase;
  uint8_t kind;
  int32_t entity;
  char targetType;  // of the first further target of kind 35
  int32_t target;
  bool shown;
};

class LoadShown : public ViewData, public ::testing::WithParamInterface<TLoadCase> {};

TEST_P(LoadShown, ByCaseKindAndEntity) {
  const TLoadCase& c = GetParam();
  ShowOnlyTheFirst(*view);
  view->CaseId = 1;
  TTeherRec r{};
  r.Case = c.loadCase;
  r.Kind = c.kind;
  r.Entity = c.entity;
  // The further target is written by its place in the record: the type byte at offset 106 and the
  // 32-bit number at 108, copied with memcpy so that alignment does not matter.
  auto* bytes = reinterpret_cast<uint8_t*>(&r);
  bytes[106] = uint8_t(c.targetType);
  std::memcpy(bytes + 108, &c.target, sizeof c.target);
  // Goes through the TSwapFile base to store the prepared bytes as record 1, the number asked
  // about next.
  static_cast<TSwapFile&>(db.Loads()).Put(1, &r);
  EXPECT_EQ(view->IsLoadShown(1), c.shown);
}

// The case is a filter of its own: the first row names a shown node and still fails, because it
// belongs to case 2 while the view shows case 1. A kind 35 load without a target is shown; with
// one, it follows that surface or domain. Kind 14 stays hidden even with entity 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadShown,
    ::testing::Values(TLoadCase{"AnotherCaseNever", 2, 1, 1, 0, 0, false},
                      TLoadCase{"NodeShown", 1, 1, 1, 0, 0, true}, TLoadCase{"NodeHidden", 1, 1, 2, 0, 0, false},
                      TLoadCase{"LineShown", 1, 20, 1, 0, 0, true}, TLoadCase{"LineHidden", 1, 5, 2, 0, 0, false},
                      TLoadCase{"SurfaceShown", 1, 33, 1, 0, 0, true},
                      TLoadCase{"DomainHidden", 1, 31, 2, 0, 0, false},
                      TLoadCase{"FreeLoadAlone", 1, 35, 0, 0, 0, true},
                      TLoadCase{"FreeLoadOnAHiddenSurface", 1, 35, 0, '"', 2, false},
                      TLoadCase{"FreeLoadOnAShownDomain", 1, 35, 0, ' ', 1, true},
                      TLoadCase{"FreeLoadOnAHiddenDomain", 1, 35, 0, ' ', 2, false},
                      TLoadCase{"KindsWithoutEntityNever", 1, 14, 1, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewData, SteelGroupsCountTheirShownLines) {
  ShowOnlyTheFirst(*view);
  TSteelParamBytes params{};
  const int32_t shown[] = {1}, hidden[] = {2}, mixed[] = {2, 1};
  db.SteelParams().AddParams(params, nullptr, 0);
  db.SteelParams().AddParams(params, shown, 1);
  db.SteelParams().AddParams(params, hidden, 1);
  db.SteelParams().AddParams(params, mixed, 2);
  // The groups are numbered as they were added. No lines gives -2, as does the missing group 99;
  // all shown gives 1, none shown -1, and a mixture 0.
  EXPECT_EQ(view->GroupLinesShown(1), -2);
  EXPECT_EQ(view->GroupLinesShown(2), 1);
  EXPECT_EQ(view->GroupLinesShown(3), -1);
  EXPECT_EQ(view->GroupLinesShown(4), 0);
  EXPECT_EQ(view->GroupLinesShown(99), -2);
  EXPECT_EQ(view->FirstShownLineOf(4), 1);
  EXPECT_EQ(view->FirstShownLineOf(3), 0);
}

TEST_F(ViewData, ShownTablesFollowThePartFlags) {
  fixture::BuildGrid(db, 3, 2);  // two surfaces, one domain
  ShowOnlyTheFirst(*view);
  const auto surfaces = view->ShownSurfaces();
  // The table has one entry for each surface of the model, shown or not, so the count is 2
  // although only the first is marked.
  ASSERT_EQ(surfaces->Count(), 2);
  EXPECT_TRUE(surfaces->GetValue(1));
  EXPECT_FALSE(surfaces->GetValue(2));
  EXPECT_EQ(view->ShownDomains()->Count(), 1);
  EXPECT_EQ(view->FirstShownNodeOf(0), 1);
}

struct TIdentCase {
  const char* name;
  std::vector<int32_t> switchesOn;
  uint16_t nodeFlags;   // model flags of node 1
  uint16_t lineFlags;   // model flags of line 1
  uint16_t lineFlags2;  // second model flag word of line 1
  bool node, line, surface, lineBody;
};

class IdentAllowed : public ViewData, public ::testing::WithParamInterface<TIdentCase> {};

TEST_P(IdentAllowed, BySwitchAndModelFlags) {
  const TIdentCase& c = GetParam();
  db.Nodes().AddNode({0, 0, 0}, 0, true, 0);
  db.Nodes().AddNode({1, 0, 0}, 0, true, 0);
  fixture::AddLine(db, 1, 2);
  // Clears all flag bits that adding the node or the line may have set, so that only the bits of
  // the row count.
  db.Nodes().SetFlag(1, 0xFFFF, false);
  db.Nodes().SetFlag(1, c.nodeFlags, true);
  db.Lines().Flags().SetValue(1, c.lineFlags);
  db.Lines().Flags2().SetValue(1, c.lineFlags2);
  // Starts from an empty set and not from the defaults, so that just the switches named in the row
  // are on.
  view->Switches = TViewSwitches{};
  for (int32_t n : c.switchesOn) view->Switches.Set(n, 1);
  EXPECT_EQ(view->NodeIdentAllowed(1), c.node);
  EXPECT_EQ(view->LineIdentAllowed(1), c.line);
  EXPECT_EQ(view->SurfaceIdentAllowed(1), c.surface);
  EXPECT_EQ(view->LineBodyIdentAllowed(1), c.lineBody);
  // A result display allows every node, line and surface.
  view->AnalysisKind = 1;
  EXPECT_TRUE(view->NodeIdentAllowed(1) && view->LineIdentAllowed(1) && view->SurfaceIdentAllowed(1));
}

// Node flag 0x0001 and second line flag 0x1 take away what swNodeSymbols grants to plain nodes and
// lines, yet swMesh allows both. Line flag 0x20 alone refuses the body; 0x60 adds 0x40, which
// allows the line and gives the body back.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdentAllowed,
    ::testing::Values(TIdentCase{"NothingOn", {}, 0, 0, 0, false, false, false, true},
                      TIdentCase{"MeshAllowsAll", {swMesh}, 0x0001, 0x20, 0x3, true, true, true, true},
                      TIdentCase{"NodeSymbolsForPlainNodes", {swNodeSymbols}, 0, 0, 0, true, true, false, true},
                      TIdentCase{"NodeSymbolsNotForMeshNodes", {swNodeSymbols}, 0x0001, 0, 0x1, false, false, false, true},
                      TIdentCase{"FlaggedNodesAndLinesAlways", {}, 0x0002, 0x40, 0, true, true, false, true},
                      TIdentCase{"DomainEdgesNotAsBodies", {}, 0, 0x20, 0, false, false, false, false},
                      TIdentCase{"SectionLinesAsBodies", {}, 0, 0x60, 0, false, true, false, true},
                      TIdentCase{"SurfaceLabelsAllowSurfaces", {swThicknessLabels}, 0, 0, 0, false, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewData, NodeBoxesByMode) {
  fixture::BuildGrid(db, 3, 2, false);
  // The positions are copied from the model unprojected, so the expected boxes can be read
  // straight from the grid: nodes 1 to 3 at y = 0, nodes 4 to 6 at y = 1.
  for (int64_t i = 1; i <= db.Nodes().Count(); ++i) {
    TVector3 p;
    db.Nodes().GetCoord(i, p);
    view->NodePos.SetCoord(i, p);
  }
  db.Nodes().SetFlag(2, 0x8000, true);
  db.Lines().SetFlag(db.Lines().Count(), 0x8000, true);  // the last line: nodes 3 and 6
  view->Switches.Set(swPartsDisplay, 1);
  view->SetNodeInPart(1, true);
  view->SetNodeInPart(5, true);
  TVector3 mn, mx;
  ASSERT_TRUE(view->GetNodeBox(0, mn, mx));
  EXPECT_EQ(mn, (TVector3{0, 0, 0}));
  EXPECT_EQ(mx, (TVector3{2, 1, 0}));
  // Mode 1 takes the flagged node 2 at (1, 0, 0) and both ends of the flagged line, nodes 3 at (2,
  // 0, 0) and 6 at (2, 1, 0). The line's ends count although they carry no flag themselves.
  ASSERT_TRUE(view->GetNodeBox(1, mn, mx));
  EXPECT_EQ(mn, (TVector3{1, 0, 0}));
  EXPECT_EQ(mx, (TVector3{2, 1, 0}));
  // Mode 2 takes the nodes in the shown parts, here 1 at (0, 0, 0) and 5 at (1, 1, 0).
  ASSERT_TRUE(view->GetNodeBox(2, mn, mx));
  EXPECT_EQ(mn, (TVector3{0, 0, 0}));
  EXPECT_EQ(mx, (TVector3{1, 1, 0}));
  const int64_t p = view->LayerPolys.AddPolyline(-1, 0, 0);
  view->LayerPolys.AddVertex(p, {5, 6, 7});
  // The polyline added with -1 stretches the box in mode 3, the one added with 3 must not; if it
  // did, the corner would be (50, 60, 70).
  view->LayerPolys.AddVertex(view->LayerPolys.AddPolyline(3, 0, 0), {50, 60, 70});
  ASSERT_TRUE(view->GetNodeBox(3, mn, mx));
  EXPECT_EQ(mx, (TVector3{5, 6, 7}));
  // No point: the box stays as it was.
  view->SetNodeInPart(1, false);
  view->SetNodeInPart(5, false);
  EXPECT_FALSE(view->GetNodeBox(2, mn, mx));
  EXPECT_EQ(mx, (TVector3{5, 6, 7}));
}

TEST_F(ViewData, TurningIntoAPerspectiveKeepsTheVisibleRegion) {
  view->SetViewKind(kViewXZ);
  // Refers to the view's own projector, so the window read through it follows the mode changes
  // below.
  TProjector& p = *view->Projector();
  p.SetWindow(-2, -1, 6, 3);
  const double cx = (p.WinLeft + p.WinRight) / 2, cy = (p.WinBottom + p.WinTop) / 2;
  view->SetProjectionMode(proPersp);
  ASSERT_EQ(view->GetViewKind(), kViewPersp);
  // The old window's centre (at the target's depth) is the new one's.
  TVector3 centre;
  // In the XZ view the window's centre gives x and z; the missing y is taken from the target,
  // which puts the point at the target's depth.
  view->ProjectPoint({cx, p.Target.y, cy}, centre);
  // HorzDir and VertDir count the axes from 1, hence the subtraction before indexing.
  EXPECT_NEAR((p.WinLeft + p.WinRight) / 2, centre[view->HorzDir - 1], 1e-9);
  EXPECT_NEAR((p.WinBottom + p.WinTop) / 2, centre[view->VertDir - 1], 1e-9);
  // And back: the axis window again.
  view->SetProjectionMode(proOrtho);
  ASSERT_EQ(view->GetViewKind(), kViewXZ);
  EXPECT_NEAR((p.WinLeft + p.WinRight) / 2, cx, 1e-6);
  EXPECT_NEAR((p.WinBottom + p.WinTop) / 2, cy, 1e-6);
}

TEST_F(ViewData, ADistanceChangeKeepsThePerspectivePictureSize) {
  view->SetViewKind(kViewPersp);
  TProjector& p = *view->Projector();
  const double d = p.Distance, w = p.WinRight - p.WinLeft;
  view->SetGLDistance(2 * d);
  ASSERT_DOUBLE_EQ(p.Distance, 2 * d);
  // The window shrinks as the distance grows: at twice the distance it is half as wide, so width
  // times distance stays the same.
  EXPECT_NEAR(p.WinRight - p.WinLeft, w / 2, 1e-9 * w);
}

TEST_F(ViewData, LayerVisibilityBySource) {
  TGeomList& bg = db.Background();
  const int32_t own = bg.AddLayer(0, "own", 0, 0, 0, 0);
  const int32_t dxf = bg.AddLayer(0, "dxf", 0, 0, 0, 0);
  // What makes a layer an own one is its entry in this list, and a DXF layer its entry in a file's
  // Layers; both were added in the same way.
  bg.UserLayers().Add(own);
  auto file = std::make_unique<TDXFFileRec>();
  file->Layers.Add(dxf);
  bg.DXFFiles().Add(std::move(file));
  // Sized as the view panel makes it: every layer hidden.
  for (int64_t i = 1; i <= bg.Layers().Count(); ++i) view->LayerVisible.Add(false);
  EXPECT_FALSE(view->OwnLayersVisible() || view->DxfLayersVisible());
  view->LayerVisible.SetValue(dxf, true);
  EXPECT_FALSE(view->OwnLayersVisible());
  EXPECT_TRUE(view->DxfLayersVisible());
  view->LayerVisible.SetValue(own, true);
  EXPECT_TRUE(view->OwnLayersVisible());
  std::vector<bool> visible;
  view->GetLayerVisibility(visible);
  ASSERT_EQ(visible.size(), size_t(bg.Layers().Count()));
  // Layer numbers start at 1 and the vector at 0, so layer n is found at n - 1.
  EXPECT_TRUE(visible[size_t(own - 1)] && visible[size_t(dxf - 1)]);
}

TEST_F(ViewData, AxisViewsProjectNothing) {
  view->SetViewKind(kViewXY);
  std::vector<TVector3> pts{{1, 2, 3}, {4, 5, 6}};
  // In an axis view the points already are in view coordinates, so they must come back as they
  // were.
  view->ProjectPoints(2, pts.data());
  EXPECT_EQ(pts[1], (TVector3{4, 5, 6}));
  double x, y;
  view->ProjectPoint2D({7, 8, 9}, x, y);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  // In a side view the plane's axes are y and z.
  view->SetViewKind(kViewYZ);
  std::vector<TVector2> flat;
  // The 2D form picks the two axes of the plane: (7, 8, 9) gave (7, 8) in the XY view, and here
  // (4, 5, 6) gives (5, 6).
  view->ProjectPoints2D(pts, flat);
  ASSERT_EQ(flat.size(), 2u);
  EXPECT_EQ(flat[1].x, 5);
  EXPECT_EQ(flat[1].y, 6);
}

}  // namespace

TEST_F(ViewData, DimensionsShownAndIdentifiedByLayerSwitchesAndBinding) {
  TGeomList& bg = db.Background();
  const int32_t layer = bg.AddLayer(0, "dims", 0, 0, 0, 0);
  for (int64_t i = 1; i <= bg.Layers().Count(); ++i) {
    view->LayerVisible.Add(false);
    view->LayerIdent.Add(false);
  }
  for (int n = 0; n < 4; ++n) db.Nodes().AddNode(TCoordRec{double(n), 0, 0}, 0, false, 0);
  // Returns the number of the new dimension, which the checks below use. Layer 0 means that it
  // lies on no layer.
  auto add = [&](uint8_t kind, int32_t onLayer, int32_t ref1, int32_t ref2) {
    TDimensionRec r{};
    r.Kind = kind;
    r.Layer = onLayer;
    r.Ref1 = ref1;
    r.Ref2 = ref2;
    return db.Dimensions().AddDimension(r, "x");
  };
  // The aligned and angle records name nodes in both references, while in a plan-level mark the
  // second one tells what the first refers to. Only nodes 1 to 4 exist, so 77 points past them, as
  // 99 does past the layers.
  const int64_t onLayer = add(dkAligned, layer, 1, 2), noLayer = add(dkAligned, 0, 0, 0),
                pastLayers = add(dkAligned, 99, 0, 0), boundToNode3 = add(dkAngle, 0, 1, 3),
                markOnNode3 = add(dkPlanLevel, 0, 3, daNode), markOnLine9 = add(dkPlanLevel, 0, 9, daLine1),
                pastNodes = add(dkAligned, 0, 1, 77);
  view->SetSwitch(swOwnLayersShown, 0);
  // With the own layers switched off, even a dimension without a layer is hidden.
  EXPECT_FALSE(view->IsDimensionShown(noLayer));
  view->SetSwitch(swOwnLayersShown, 1);
  EXPECT_FALSE(view->IsDimensionShown(onLayer));  // its layer hidden
  EXPECT_TRUE(view->IsDimensionShown(noLayer));
  EXPECT_FALSE(view->IsDimensionShown(pastLayers));
  EXPECT_FALSE(view->IsDimensionShown(pastNodes));
  EXPECT_FALSE(view->IsDimensionShown(markOnLine9));  // no such line
  EXPECT_FALSE(view->IsDimensionShown(99));
  view->LayerVisible.SetValue(layer, true);
  EXPECT_TRUE(view->IsDimensionShown(onLayer));
  // With the parts display, what is bound to a node outside the parts is hidden.
  view->Switches.Set(swPartsDisplay, 1);
  // Node 3 is left out on purpose. The angle refers to nodes 1 and 3, and one node outside the
  // parts is enough to hide it.
  for (int n : {1, 2, 4}) view->SetNodeInPart(n, true);
  EXPECT_TRUE(view->IsDimensionShown(onLayer));
  EXPECT_FALSE(view->IsDimensionShown(boundToNode3));
  EXPECT_FALSE(view->IsDimensionShown(markOnNode3));
  view->Switches.Set(swPartsDisplay, 0);
  // Identified only with switch 74 and an identifiable layer.
  EXPECT_FALSE(view->IsDimensionIdent(onLayer));
  view->SetSwitch(swOwnLayersIdent, 1);
  EXPECT_FALSE(view->IsDimensionIdent(onLayer));
  view->LayerIdent.SetValue(layer, true);
  EXPECT_TRUE(view->IsDimensionIdent(onLayer));
  // Without a layer there is no layer flag to ask, so the switch alone decides.
  EXPECT_TRUE(view->IsDimensionIdent(noLayer));
  view->SetSwitch(swOwnLayersShown, 0);
  // Both identify settings are still on here; a dimension that is not shown cannot be identified
  // either.
  EXPECT_FALSE(view->IsDimensionIdent(onLayer));
}
