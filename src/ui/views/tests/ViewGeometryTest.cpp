// A view turns entities into points of its shown positions (surface layouts, support axes, rib bands), measures what it shows (nodes, guide lines, clamped extents, the fitted depth range) finds the visible part of a guide line, its vanishing point in a perspective, and tells points behind a drawn surface.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "graphics/devices/DevWPnl.h"
#include "graphics/devices/ProjObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBVonalzokObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/ViewData.h"

namespace {

// Checks the geometry a view derives from its model. A test builds a small model in db, places
// shown positions by hand, calls a view function and compares the numbers with ones worked out on
// paper. The fixture puts the view on a form it owns and clears the pending changes. Position()
// fills the model and the projected table together, so a test that sets a view kind does so before
// calling it: the projection is taken at that moment. The last test paints through OpenGL and then
// asks the view about depth.
class TGeomView : public TViewData {
 public:
  using TViewData::TViewData;
};

class ViewGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    form = new TForm(nullptr);
    view = new TGeomView(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
    view->SetBounds(0, 0, 300, 200);
    view->Switches = DefaultViewSwitches();
    // An empty change set drops what creating and sizing the view left pending, so the positions
    // written by hand count as current.
    view->Invalid = TViewChangeSet{};
  }
  // Frees the form, which as owner takes the view with it, then handles the messages still queued.
  // The model is a member of the fixture and is destroyed after this, so the view does not outlive
  // it.
  void TearDown() override {
    form->Free();
    Application->ProcessMessages();
  }
  // Shown positions as the view panel fills them: model and view coordinates.
  void Position(int64_t node, const TVector3& p) {
    // NodePos holds model coordinates and NodeScr the projected ones. A later change of the
    // projection does not reach a node placed here; it has to be placed again.
    view->NodePos.SetCoord(node, p);
    TVector3 q;
    view->ProjectPoint(p, q);
    view->NodeScr.SetCoord(node, q);
  }

  TKorvDataBase db;
  TForm* form = nullptr;
  TGeomView* view = nullptr;
};

// One layout code with the points it must give, in order. An empty list means that a count of 0
// has to be written.
struct TLayoutCase {
  const char* name;
  int32_t layout;
  std::vector<TVector3> expected;
};

class SurfaceLayouts : public ViewGeometry, public ::testing::WithParamInterface<TLayoutCase> {};

TEST_P(SurfaceLayouts, OfATriangle) {
  const TLayoutCase& c = GetParam();
  // Coordinates tell where a point came from: x is a corner's node number, y an edge's number, and
  // z = 9 marks the centre. A swapped point is then recognised from its value.
  for (int32_t n = 1; n <= 3; ++n) view->NodePos.SetCoord(n, {double(n), 0, 0});
  for (int32_t e = 1; e <= 3; ++e) view->LineMidPos.SetCoord(e, {0, double(e), 0});
  const int64_t s = fixture::AddSurface(db, {1, 2, 3}, {1, 2, 3});
  view->SurfacePos.SetCoord(s, {0, 0, 9});
  TVector3 pts[9];
  // Starts at -1 so that a layout which gives no points must still store 0.
  int32_t count = -1;
  view->GetSurfacePoints(true, s, pts, count, c.layout);
  ASSERT_EQ(count, int32_t(c.expected.size()));
  for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(pts[i], c.expected[i]) << i;
}

// The layouts with midpoints go round the outline, corner 1, edge 1, corner 2 and so on. With
// three corners and three midpoints the centre of layout 9 is the seventh point.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SurfaceLayouts,
    ::testing::Values(TLayoutCase{"Corners", 4, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
                      TLayoutCase{"CornersAndMidpoints", 8, {{1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {0, 2, 0}, {3, 0, 0}, {0, 3, 0}}},
                      TLayoutCase{"CentreLast",
                                  9,
                                  {{1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {0, 2, 0}, {3, 0, 0}, {0, 3, 0}, {0, 0, 9}}},
                      TLayoutCase{"OtherLayoutsNothing", 5, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewGeometry, SupportAxesOnlyForStiffDirections) {
  db.Nodes().AddNode({0, 0, 0}, 0, true, 0);
  view->NodePos.SetCoord(1, {1, 2, 3});
  TSupportRec r{};
  r.Kind = skGlobal;
  r.Node = 1;
  // Added before a stiffness is set, so this support has no stiff direction. The same record is
  // then changed and added again as a second support on node 1.
  const int64_t none = db.Supports().AddSupport(r);
  r.Stiffness[0] = 1e10;  // x translation
  r.Stiffness[5] = 1e10;  // z rotation
  const int64_t two = db.Supports().AddSupport(r);
  TSupportAxes axes;
  view->GetSupportAxes(true, none, 1, nullptr, axes);
  EXPECT_EQ(axes.Flags, (std::array<uint8_t, 6>{}));
  view->GetSupportAxes(true, two, 1, nullptr, axes);
  EXPECT_EQ(axes.Flags, (std::array<uint8_t, 6>{1, 0, 0, 0, 0, 1}));
  // Without a device the length is 1, halved for translations, pointing
  // back from the node.
  EXPECT_EQ(axes.Segments[0][0], (TVector3{1, 2, 3}));
  EXPECT_EQ(axes.Segments[0][1], (TVector3{0.5, 2, 3}));
  // A rotation axis keeps the full length 1, so from z = 3 it ends at z = 2, whereas the
  // translation above goes back by 0.5.
  EXPECT_EQ(axes.Segments[5][1], (TVector3{1, 2, 2}));
}

TEST_F(ViewGeometry, RibBandMovesTheReturnByTheEccentricities) {
  db.Nodes().AddNode({0, 0, 0}, 0, true, 0);
  db.Nodes().AddNode({4, 0, 0}, 0, true, 0);
  const int64_t line = fixture::AddLine(db, 1, 2, lkRib);
  TLineAttrRec attr{};
  // The record is read, changed and put back whole, so the other attributes of the line stay as
  // they were.
  db.Lines().Attrs().Get(line, &attr);
  attr.Rib.EccentricityY = 0;
  attr.Rib.EccentricityZ = 0.5f;
  db.Lines().Attrs().Put(line, &attr);
  view->NodePos.SetCoord(1, {0, 0, 0});
  view->NodePos.SetCoord(2, {4, 0, 0});
  view->LineMidPos.SetCoord(line, {2, 0, 0});
  TVector3 band[6];
  view->GetRibOffsetBand(true, line, sizeof(TVector3), band);
  TLocalFrame frame;
  db.Lines().GetLocalSystem(line, frame);
  EXPECT_EQ(band[0], (TVector3{0, 0, 0}));
  EXPECT_EQ(band[2], (TVector3{4, 0, 0}));
  for (int k = 0; k < 3; ++k) {
    // Points 3 and 5 are the ends of the return, over node 2 and node 1. With the y eccentricity 0
    // they are moved by 0.5 along the line's local z axis, frame[2], alone.
    EXPECT_DOUBLE_EQ(band[3][k], (k == 0 ? 4 : 0) + 0.5 * frame[2][k]) << k;
    EXPECT_DOUBLE_EQ(band[5][k], 0.5 * frame[2][k]) << k;
  }
}

TEST_F(ViewGeometry, ExtentsOfTheShownNodes) {
  view->SetViewKind(kViewXY);
  Position(1, {0, 0, 0});
  Position(2, {4, 0, 0});
  Position(3, {100, 100, 100});
  view->Switches.Set(swPartsDisplay, 1);
  view->SetNodeInPart(1, true);
  view->SetNodeInPart(2, true);
  TVector3 mn, mx;
  double r = 0;
  ASSERT_TRUE(view->ComputeExtents(true, mn, r, mx));
  EXPECT_EQ(mn, (TVector3{0, 0, 0}));
  EXPECT_EQ(mx, (TVector3{4, 0, 0}));
  // The radius is half the diagonal of the box: 4 / 2 = 2. Node 3 at 100 is in no shown part and
  // must not widen it.
  EXPECT_DOUBLE_EQ(r, 2);
  // Nothing shown, no guide lines: nothing to measure.
  view->SetNodeInPart(1, false);
  view->SetNodeInPart(2, false);
  EXPECT_FALSE(view->ComputeExtents(true, mn, r, mx));
}

TEST_F(ViewGeometry, GuideLinesAloneGiveTheirBox) {
  db.Rulers().AddRuler({{0, 0, 0}, {2, 0, 0}});
  db.Rulers().AddRuler({{0, 1, 0}, {0, 1, 6}});
  TVector3 mn, mx;
  double r = 0;
  ASSERT_TRUE(view->ComputeExtents(true, mn, r, mx));
  EXPECT_EQ(mn, (TVector3{0, 0, 0}));
  EXPECT_EQ(mx, (TVector3{2, 1, 6}));
  // The box measures 2 by 1 by 6, so its half sides are 1, 0.5 and 3.
  EXPECT_DOUBLE_EQ(r, std::sqrt(1 + 0.25 + 9));
  view->Switches.Set(swGuideLines, 0);
  EXPECT_FALSE(view->ComputeExtents(true, mn, r, mx));
}

TEST_F(ViewGeometry, DamagedPositionsGiveBoundedExtents) {
  view->SetViewKind(kViewXY);
  Position(1, {-1e300, 0, 0});
  Position(2, {1e300, 5, 0});
  TVector3 mn, mx;
  double r = 0;
  ASSERT_TRUE(view->ComputeExtents(true, mn, r, mx));
  EXPECT_EQ(mn.x, -1e12);
  EXPECT_EQ(mx.x, 1e12);
  // The half side in y adds 2.5 squared to 1e24, which is lost in double precision, so the radius
  // is exactly 1e12.
  EXPECT_EQ(r, 1e12);
  // Comparisons with NaN are false, so whether a minimum or maximum takes it over depends on the
  // order of its arguments; it must not reach the results.
  view->NodePos.SetCoord(2, {std::numeric_limits<double>::quiet_NaN(), 5, 0});
  ASSERT_TRUE(view->ComputeExtents(true, mn, r, mx));
  EXPECT_FALSE(std::isnan(mx.x) || std::isnan(r));
}

TEST_F(ViewGeometry, FittingMovesTheTargetAndTheDepthRange) {
  Position(1, {0, 0, 0});
  Position(2, {6, 8, 0});
  TVector3 centre;
  view->UpdateExtents(true, centre);
  EXPECT_EQ(centre, (TVector3{3, 4, 0}));
  EXPECT_EQ(view->Projector()->Target, centre);
  EXPECT_EQ(view->FitMax, (TVector3{6, 8, 0}));
  view->PerspectiveSettings.Distance = 1;
  view->FitDepthRange();
  EXPECT_DOUBLE_EQ(view->Projector()->Radius, 5);
  // The distance asked for, 1, lies inside the radius of 5. The fitted one must be at least 6.
  EXPECT_GE(view->Projector()->Distance, 6);
  // Without FitDepth nothing moves.
  view->FitDepth = false;
  Position(2, {60, 80, 0});
  view->FitDepthRange();
  EXPECT_EQ(view->FitMax, (TVector3{6, 8, 0}));
}

TEST_F(ViewGeometry, AGuideLineIsClippedToTheWindow) {
  view->SetViewKind(kViewXY);
  TGDIPaintDevice& dev = *view->GetGDIDevice();
  dev.Vp.XMin = 0, dev.Vp.YMin = 0, dev.Vp.XMax = 10, dev.Vp.YMax = 5;
  double c[4];
  ASSERT_TRUE(view->ClipGuideLine({1, 1, 0}, {2, 1, 0}, c, dev));
  // Two points define the line, which is followed to both borders. The order of the ends is left
  // open, hence the minimum and maximum.
  EXPECT_DOUBLE_EQ(std::min(c[0], c[2]), 0);
  EXPECT_DOUBLE_EQ(std::max(c[0], c[2]), 10);
  EXPECT_DOUBLE_EQ(c[1], 1);
  // At height 7 the line passes above the window, whose top is 5.
  EXPECT_FALSE(view->ClipGuideLine({1, 7, 0}, {2, 7, 0}, c, dev));
}

TEST_F(ViewGeometry, InAPerspectiveAGuideLineEndsAtItsVanishingPoint) {
  view->SetViewKind(kViewPersp);
  const TVector3 p1{0, 0, 0}, dir{0.3, 1, 0.2};
  // Far along the line its image settles on the vanishing point.
  TVector3 far;
  view->ProjectPoint({p1.x + 1e9 * dir.x, p1.y + 1e9 * dir.y, p1.z + 1e9 * dir.z}, far);
  const int h = view->HorzDir - 1, v = view->VertDir - 1;
  TGDIPaintDevice& dev = *view->GetGDIDevice();
  // The window is centred on the vanishing point with its borders 1000 away. An end found near the
  // centre can therefore not come from clipping at a border.
  dev.Vp.XMin = far[h] - 1e3, dev.Vp.XMax = far[h] + 1e3, dev.Vp.YMin = far[v] - 1e3, dev.Vp.YMax = far[v] + 1e3;
  double c[4];
  ASSERT_TRUE(view->ClipGuideLine(p1, {dir.x, dir.y, dir.z}, c, dev));
  const bool firstEnd = std::hypot(c[0] - far[h], c[1] - far[v]) < std::hypot(c[2] - far[h], c[3] - far[v]);
  const double ex = firstEnd ? c[0] : c[2], ey = firstEnd ? c[1] : c[3];
  const double scale = std::max(1.0, std::hypot(far[h], far[v]));
  EXPECT_NEAR(ex, far[h], 1e-6 * scale);
  EXPECT_NEAR(ey, far[v], 1e-6 * scale);
}

TEST_F(ViewGeometry, PointsBehindADrawnSurfaceAreHidden) {
  // A square across the line of sight, seen from the front in a perspective
  // and in the X-Z view (where the pixel comes from the plane's two axes).
  view->SetShading(shSolidEdges);
  // OpenGL writes no depth while the depth test is off, and the visibility queries need the
  // surface's depth. For the same reason PaintGL has to run before them.
  view->SetGLOptions(opglDepthTest);
  view->OnDrawGLlist = [](TGlPanel*, TGLPanelStatusSet req, TGLPanelStatusSet&) {
    if (!(req & kGLListSolid)) return;
    glBegin(GL_QUADS);
    for (const TVector3& v : {TVector3{-1, 0, -1}, TVector3{1, 0, -1}, TVector3{1, 0, 1}, TVector3{-1, 0, 1}})
      glVertex3d(v.x, v.y, v.z);
    glEnd();
  };
  for (uint8_t kind : {kViewPersp, kViewXZ}) {
    view->SetBox({-1, -1, -1}, {1, 1, 1});
    view->SetViewKind(kind);
    if (kind == kViewPersp) view->Projector()->FitFov();
    else view->Projector()->SetWindow(-2, -2, 2, 2);
    view->InvalidateView();
    view->PaintGL();
    EXPECT_TRUE(view->IsPointVisible({0.2, -0.5, 0.1}, 1)) << int(kind);
    EXPECT_TRUE(view->IsPointVisible({0.2, 0, 0.1}, 1)) << int(kind);  // on it, within the tolerance
    EXPECT_FALSE(view->IsPointVisible({0.2, 0.5, 0.1}, 1)) << int(kind);
    EXPECT_TRUE(view->IsPointVisible({1.8, 0.5, 1.8}, 1)) << int(kind);  // beside it
  }
}

}  // namespace
