// The forces of line supports along surface edges, on a rib's edge support run through the real
// analysis: the resultant vector and the components of a support along the edge's own axes stand
// off the edge where they point, and the band display kinds colour the support's line itself.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "display/SupportForceDrawing.h"
#include "display/tests/AnalysedViewFixture.h"
#include "foundation/settings/ColorSchemes.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "model/core/LocalFrame.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBTamaszObj.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/ViewChangeSet.h"

namespace {

// Keeps the straight pieces with their pen.
class TEdgeSupportDevice : public TRecordingDevice {
 public:
  struct TPiece {
    TPoint2D a, b;
    TColor colour;
    int32_t width;
  };
  std::vector<TPiece> pieces;
  using TRecordingDevice::TRecordingDevice;
  void Line(double x1, double y1, double x2, double y2) override {
    TRecordingDevice::Line(x1, y1, x2, y2);
    pieces.push_back({{x1, y1}, {x2, y2}, Pen.Color, Pen.Width});
  }
  void Polyline(int32_t n, const TPoint2D* p) override {
    TRecordingDevice::Polyline(n, p);
    for (int32_t i = 0; i + 1 < n; ++i) pieces.push_back({p[i], p[i + 1], Pen.Color, Pen.Width});
  }
};

class EdgeSupportForces : public TAnalysedViewTest {
 protected:
  // The rib's edge support made of the given kind, the model analysed and shown from the front.
  // Turned a quarter round z, the edge runs along y and its axes are not the global ones; a push
  // along x at the rib's end then gives the support forces across the edge in its plane.
  void Open(uint8_t supportKind, int32_t component, uint8_t displayKind, bool turned = false) {
    ApplyColorScheme(0, 0);
    analysed::BuildSupportedRib(model.db);
    if (turned)
      for (int64_t n = 1; n <= model.db.Nodes().Count(); ++n) {
        TVector3 p{};
        model.db.Nodes().GetCoord(n, p);
        model.db.Nodes().SetCoord(n, TCoordRec{-p.y, p.x, p.z});
      }
    if (turned) analysed::AddNodalForce(model.db, 1, 2, 5, 0);
    TSupportRec r = model.db.Supports().Support(1);
    r.Kind = supportKind;
    model.db.Supports().PutSupport(1, r);
    ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
    OpenFrontView();
    view->SetSwitch(32, 1);
    view->SetResultCase(1, 1, true, 0, 1);
    view->SetComponent(component);
    view->SetDisplayKind(displayKind);
    view->UpdateLayerCount();
    view->ClearResultBuffers();
    view->BuildResultBuffers();
    dev.SetWindow(-3, -3, 12, 6);
    drawing = std::make_unique<TDrawVTamIge>(&dev, view);
    drawing->View = view;
    drawing->PrepareDraw();
    BindStoreResultObjects(&model.db, 1, 0)->SupportForces(1, 1, forces);
  }
  void TearDown() override {
    drawing.reset();
    TAnalysedViewTest::TearDown();
  }
  // The three base points of the edge (first node, midpoint, second node) in its direction.
  std::array<TVector3, 3> EdgeBase() const {
    int32_t first = 0, second = 0;
    model.db.Supports().GetEdgeEnds(1, first, second);
    TVector3 a{}, b{};
    model.db.Nodes().GetCoord(first, a);
    model.db.Nodes().GetCoord(second, b);
    return {a, TVector3{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}, b};
  }
  TLocalFrame EdgeAxes() const {
    TMatrix3 m{};
    model.db.Supports().GetEdgeSystem(1, m);
    return FrameOfMatrix(m);
  }
  double Scale(int32_t component) const { return view->DrawResults()->RaiseScale(component); }
  TEdgeSupportDevice dev{400, 300};
  std::unique_ptr<TDrawVTamIge> drawing;
  std::vector<TSupportForceValues> forces;
};

void ExpectEdgeOffset(const TVector3& got, const TVector3& base, const TVector3& offset) {
  const double tol = 1e-4 * (std::abs(offset.x) + std::abs(offset.y) + std::abs(offset.z)) + 1e-9;
  for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(got[c] - base[c], offset[c], tol) << c;
}

}  // namespace

// The resultant (56) is the force vector at each point: in the edge's axes for a support along
// them (kind 6), in the global axes for a support along those (kind 5).
class EdgeSupportResultant : public EdgeSupportForces, public ::testing::WithParamInterface<int> {};
TEST_P(EdgeSupportResultant, PointsWhereTheForceDoes) {
  const uint8_t kind = uint8_t(GetParam());
  Open(kind, 56, 1, true);
  ASSERT_EQ(forces.size(), 3u);
  std::array<TVector3, 5> p{};
  std::array<float, 6> o{};
  std::array<bool, 2> ends{};
  ASSERT_TRUE(drawing->GetEdgePoints(1, 0, p, o, ends));
  const auto base = EdgeBase();
  const TLocalFrame local = EdgeAxes();
  const double f = Scale(56);
  double across = 0;
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    TVector3 v{};
    for (size_t j = 0; j < 3; ++j) {
      const double x = double(forces[k].v[j]) * f;
      if (j != 2) across = std::max(across, std::abs(double(forces[k].v[j])));
      if (kind == 6) v = {v.x + local[j].x * x, v.y + local[j].y * x, v.z + local[j].z * x};
      else v[j] = x;
    }
    ExpectEdgeOffset(p[k + 1], base[k], v);
  }
  // Forces off the vertical, which only the right axes turn the right way.
  EXPECT_GT(across, 1e-3);
}
INSTANTIATE_TEST_SUITE_P(SupportKinds, EdgeSupportResultant, ::testing::Values(5, 6));

// A support along the edge's axes draws 50 and 51 along the edge's y axis and 52 along its z axis.
class EdgeSupportAxes : public EdgeSupportForces, public ::testing::WithParamInterface<int> {};
TEST_P(EdgeSupportAxes, ComponentsStandOffAlongTheEdgeAxes) {
  const int32_t component = GetParam();
  Open(6, component, 1);
  std::array<TVector3, 5> p{};
  std::array<float, 6> o{};
  std::array<bool, 2> ends{};
  ASSERT_TRUE(drawing->GetEdgePoints(1, 0, p, o, ends));
  const auto base = EdgeBase();
  const TVector3 axis = EdgeAxes()[component == 52 ? 2 : 1];
  for (size_t k = 0; k < 3; ++k) {
    const double x = double(o[2 * k + 1]) * Scale(component);
    ExpectEdgeOffset(p[k + 1], base[k], {axis.x * x, axis.y * x, axis.z * x});
  }
}
INSTANTIATE_TEST_SUITE_P(Components, EdgeSupportAxes, ::testing::Values(50, 51, 52));

// In the band display kinds the support's own line takes the colours of its values, two pixels
// wide on the edge; a selected support keeps the model drawing's symbol.
class EdgeSupportBands : public EdgeSupportForces, public ::testing::WithParamInterface<int> {};
TEST_P(EdgeSupportBands, ColourTheSupportLine) {
  Open(5, 52, uint8_t(GetParam()));
  const auto base = EdgeBase();
  dev.pieces.clear();
  drawing->DrawSupport(1, false);
  int32_t onEdge = 0;
  double reach = 0;
  for (const auto& piece : dev.pieces) {
    if (piece.width != 2) continue;
    // The front view shows x across and z up: the edge lies at z = 0 from x = 0 to 4.
    EXPECT_NEAR(piece.a.y, base[0].z, 1e-9);
    EXPECT_NEAR(piece.b.y, base[0].z, 1e-9);
    reach += std::abs(piece.b.x - piece.a.x);
    ++onEdge;
  }
  EXPECT_GT(onEdge, 0);
  EXPECT_NEAR(reach, std::abs(base[2].x - base[0].x), 1e-9);

  // Selected: as the plain model drawing draws it.
  model.db.Supports().SetFlag(1, 0x8000, true);
  TEdgeSupportDevice plainDevice{400, 300};
  plainDevice.SetWindow(-3, -3, 12, 6);
  TStdDrawing plain(&plainDevice, nullptr, 0);
  plain.View = view;
  dev.log.clear();
  drawing->DrawSupport(1, false);
  plain.DrawSupport(1, false);
  EXPECT_EQ(dev.log, plainDevice.log);
  model.db.Supports().SetFlag(1, 0x8000, false);
}
INSTANTIATE_TEST_SUITE_P(DisplayKinds, EdgeSupportBands, ::testing::Values(2, 3, 5));
