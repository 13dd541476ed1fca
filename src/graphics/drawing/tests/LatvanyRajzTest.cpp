// Protects the solid view: bar prisms by section shape with their caps (left out where a bar continues straight on), slabs of domains and surface elements with their walls, elements of another thickness cut out of their slab, pixels of caps, holes and cut-outs on the OpenGL context, and on plane devices nothing but, on a DXF page, the edges as the view projects them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/devices/DevGl.h"
#include "graphics/devices/GlPanel.h"
#include "graphics/drawing/LatvanyRajz.h"
#include "graphics/drawing/tests/FakeView.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "model/core/ChangeSet.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "sections/SectionGraph.h"
#include "sections/SzelvenyRec.h"
#include "sections/tests/SectionFixture.h"

namespace {

constexpr uint32_t kFacesAndEdges = kPartSolidFaces | kPartLayers;

int32_t AddSection(TKorvDataBase& db, int code, double size = 0.2) {
  TSzelvenyRec s{};
  s.Family = int16_t(code);
  s.Width = size;
  s.Height = 2 * size;
  s.CentroidLeft = size / 2;
  s.CentroidBottom = size;
  return db.Sections().AddSection(s);
}

// Beams along x through the given node positions, of the given sections (one per beam).
void AddBeams(TKorvDataBase& db, const std::vector<TCoordRec>& nodes, const std::vector<int32_t>& sections,
              uint8_t kind = lkBeam) {
  const int32_t first = int32_t(db.Nodes().Count()) + 1;
  for (const TCoordRec& p : nodes) db.Nodes().AddNode(p, 0, false, 0);
  for (size_t k = 0; k + 1 < nodes.size(); ++k) {
    const int64_t l = fixture::AddLine(db, first + int32_t(k), first + int32_t(k) + 1, kind);
    TLineAttrRec a{};
    db.Lines().GetAttr(l, a);
    a.Section = sections[k];
    db.Lines().PutAttr(l, a);
  }
}

struct TRun {
  std::vector<std::string> log;
  int Count(const std::string& prefix) const {
    return int(std::count_if(log.begin(), log.end(), [&](const std::string& e) { return e.starts_with(prefix + " "); }));
  }
};

TRun DrawSolid(TKorvDataBase& db, uint32_t parts = kFacesAndEdges, uint8_t dimension = 3,
         const std::vector<int>& switches = {}, uint8_t deformed = 0) {
  TFakeView view(&db);
  for (int s : switches) view.switches[size_t(s)] = true;
  view.deformedMode = deformed;
  TRecordingDevice dev;
  dev.Dimension = dimension;
  TLatvanyRajz d(&dev, nullptr);
  d.View = &view;
  d.Parts = parts;
  d.Draw();
  return {dev.log};
}

// The model's sections replaced by one section of the given geometry, its directory record as given
// (a damaged one too): the section list reads its stores as they stand.
void LoadSectionGeometry(TKorvDataBase& db, const TSzelvGeomRec& header, const std::vector<TSzelvSzakaszRec>& segs,
                         const std::vector<TestContour>& contours) {
  TPackedFile pf;
  pf.Create();
  std::vector<TSzelvKonturRec> cs;
  std::vector<TSzelvKonturElemRec> items;
  for (const TestContour& c : contours) {
    cs.push_back({int32_t(items.size() + 1), uint16_t(c.items.size()), c.kind});
    for (auto [n, d] : c.items) items.push_back({n, d});
  }
  TSzelvenyRec rec = TestRecord("geometry");
  rec.GeomIndex = 1;
  pf.WriteBlock(kUndoBlocks.Sections, &rec, sizeof rec);
  pf.WriteBlock(kUndoBlocks.Directory, &header, sizeof header);
  if (!segs.empty()) pf.WriteBlock(kUndoBlocks.Segments, segs.data(), int32_t(segs.size() * sizeof segs[0]));
  if (!cs.empty()) pf.WriteBlock(kUndoBlocks.Contours, cs.data(), int32_t(cs.size() * sizeof cs[0]));
  if (!items.empty()) pf.WriteBlock(kUndoBlocks.Items, items.data(), int32_t(items.size() * sizeof items[0]));
  db.Sections().LoadFromFile(pf, kUndoBlocks);
}

TSzelvGeomRec Header(uint8_t kind, size_t segments, size_t contours) {
  return {kind, 1, uint16_t(segments), 1, 0, 1, uint16_t(contours)};
}

TSzelvSzakaszRec ArcSeg(double degrees, float t) {
  const double a = degrees * 3.14159265358979323846 / 180;
  TSzelvSzakaszRec s = TestSeg(1, 0, float(std::cos(a)), float(std::sin(a)), t);
  s.Arc = 1;
  return s;
}

// Section 1 as an L of 30 x 40 with legs 10 thick, as the section editor makes a polygon:
// about its centroid (10, 15 from its outer corner).
int32_t AddLSection(TKorvDataBase& db) {
  const TStressPoint l[7] = {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 40}, {0, 40}, {0, 0}};
  float zc = 0, yc = 0;
  db.Sections().AddPolygon(7, l, zc, yc, kContourOutline);
  return db.Sections().Count();
}

}  // namespace

TEST(SolidView, BarPrismsByTheirSectionShape) {
  struct Case {
    const char* name;
    int code;
    int faces, polylines, ringPoints, lines;  // polygons, cap polylines and their points, single lines
  };
  const std::vector<Case> cases = {
      {"solid rectangle: four sides and two filled caps", 0, 6, 2, 5, 8},
      {"hollow box: open inside", 5, 4, 2, 5, 8},
      {"solid round bar: an octagon with filled ends", 11, 10, 2, 9, 16},
      {"tube: an octagon with open ends", 8, 8, 2, 9, 16},
      {"I section: three plates, end edges by the caps, edges at the flange tips", 1, 3, 0, 0, 3 * 2 + 4},
      {"T section: flange and web", 110, 2, 0, 0, 2 * 2 + 3},
      {"angle: two plates and open caps", 3, 2, 2, 3, 4},
      {"channel: three plates and open caps", 2, 3, 2, 4, 6},
      {"a shape code without an outline draws nothing", 20, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TKorvDataBase db;
    db.Create();
    AddBeams(db, {{0, 0, 0}, {4, 0, 0}}, {AddSection(db, c.code)});
    const TRun r = DrawSolid(db);
    EXPECT_EQ(r.Count("Polygon3D"), c.faces) << c.name;
    EXPECT_EQ(r.Count("Polyline3D"), c.polylines) << c.name;
    EXPECT_EQ(r.Count("Line3D"), c.lines) << c.name;
    for (const auto& e : r.log) {
      if (e.starts_with("Polyline3D ")) {
        EXPECT_EQ(std::count(e.begin(), e.end(), ' '), c.ringPoints) << c.name << ": " << e;
      }
    }
  }
}

TEST(SolidView, BarPrismsByTheGeometryOfTheirSection) {
  struct Case {
    const char* name;
    std::function<int32_t(TKorvDataBase&)> section;
    int faces, lines, polylines;  // polygons, single lines (longitudinal edges), cap polylines
  };
  auto composed = [](std::vector<TSzelvSzakaszRec> segs) {
    return [segs](TKorvDataBase& db) {
      LoadSectionGeometry(db, Header(kGeomComposed, segs.size(), 0), segs, {});
      return 1;
    };
  };
  const std::vector<Case> cases = {
      {"a solid L: six sides, an edge at every corner, four triangles closing each end",
       [](TKorvDataBase& db) { return AddLSection(db); }, 6 + 2 * 4, 6, 2},
      {"a solid round bar: twelve sides of 30 degrees, smooth, so no longitudinal edges",
       [](TKorvDataBase& db) {
         db.Sections().AddCircle(0, false, 0, false, 2);
         return db.Sections().Count();
       },
       12 + 2 * 10, 0, 2},
      {"a thin-walled I: five walls, no edge where a flange's halves meet, its edges left out",
       [](TKorvDataBase& db) {
         db.Sections().AddThinI(false, 0, 0.01, 0.02, 0.4, 0.2);
         return db.Sections().Count();
       },
       5, 7, 2 * 5},
      {"a wall of 10 degrees: one face", composed({ArcSeg(10, 0.1f)}), 1, 0, 2},
      {"a wall of 90 degrees: three faces", composed({ArcSeg(90, 0.1f)}), 3, 0, 2},
      {"a bent wall: an edge at the bend", composed({TestSeg(0, 0, 1, 0, 0.1f), TestSeg(1, 0, 1, 1, 0.1f)}), 2, 4, 2 * 2},
      {"a wall of no thickness is an edge, not drawn", composed({TestSeg(0, 0, 1, 0, 0)}), 0, 0, 0},
  };
  for (const Case& c : cases) {
    TKorvDataBase db;
    db.Create();
    AddBeams(db, {{0, 0, 0}, {4, 0, 0}}, {c.section(db)});
    const TRun r = DrawSolid(db);
    EXPECT_EQ(r.Count("Polygon3D"), c.faces) << c.name;
    EXPECT_EQ(r.Count("Line3D"), c.lines) << c.name;
    EXPECT_EQ(r.Count("Polyline3D"), c.polylines) << c.name;
  }
  // Arcs divided finely: a contour of 72 points, rings of 144, whatever a fixed buffer would have held.
  SetArcDivisionAngle(5);
  TKorvDataBase db;
  db.Create();
  db.Sections().AddCircle(0, false, 0, false, 2);
  AddBeams(db, {{0, 0, 0}, {4, 0, 0}}, {db.Sections().Count()});
  const TRun r = DrawSolid(db);
  RestoreArcDivisionAngle();
  EXPECT_EQ(r.Count("Polygon3D"), 72 + 2 * 70);
  EXPECT_EQ(r.Count("Line3D"), 0) << "5-degree steps are smooth";
  ASSERT_EQ(r.Count("Polyline3D"), 2);
  const auto cap = std::find_if(r.log.begin(), r.log.end(), [](const std::string& e) { return e.starts_with("Polyline3D "); });
  EXPECT_EQ(std::count(cap->begin(), cap->end(), ' '), 73) << "the closed ring of the end";
}

TEST(SolidView, AnEmptyOrDamagedSectionGeometryDrawsNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<TSzelvSzakaszRec> square = {TestSeg(0, 0, 1, 0), TestSeg(1, 0, 1, 1), TestSeg(1, 1, 0, 1),
                                                 TestSeg(0, 1, 0, 0)};
  struct Case {
    const char* name;
    TSzelvGeomRec header;
    std::vector<TSzelvSzakaszRec> segs;
    std::vector<TestContour> contours;
  };
  const std::vector<Case> cases = {
      {"a solid geometry of no contours", Header(kGeomSolid, 0, 0), {}, {}},
      {"a composed geometry of no walls", Header(kGeomComposed, 0, 0), {}, {}},
      {"walls running past the store", Header(kGeomComposed, 5, 0), {TestSeg(0, 0, 1, 0, 0.1f)}, {}},
      {"walls beyond the store", {kGeomComposed, 40, 2, 1, 0, 1, 0}, {TestSeg(0, 0, 1, 0, 0.1f)}, {}},
      {"a wall of no number", Header(kGeomComposed, 1, 0), {TestSeg(0, 0, nan, 1, 0.1f)}, {}},
      {"a contour of segments the geometry does not have", Header(kGeomSolid, 4, 1), square,
       {{kContourOutline, {{7, 1}, {8, 1}, {9, 1}, {10, 1}}}}},
      {"a contour beyond the contour store", {kGeomSolid, 1, 4, 1, 0, 9, 1}, square, {}},
  };
  for (const Case& c : cases) {
    TKorvDataBase db;
    db.Create();
    LoadSectionGeometry(db, c.header, c.segs, c.contours);
    AddBeams(db, {{0, 0, 0}, {4, 0, 0}}, {1});
    const TRun r = DrawSolid(db);
    EXPECT_EQ(r.Count("Polygon3D") + r.Count("Line3D") + r.Count("Polyline3D"), 0) << c.name;
  }
  // A section naming a directory record that is not there.
  TKorvDataBase db;
  db.Create();
  TSzelvenyRec s = TestRecord("dangling");
  s.GeomIndex = 3;
  AddBeams(db, {{0, 0, 0}, {4, 0, 0}}, {db.Sections().AddSection(s)});
  const TRun r = DrawSolid(db);
  EXPECT_EQ(r.Count("Polygon3D") + r.Count("Line3D") + r.Count("Polyline3D"), 0) << "a dangling geometry";
}

TEST(SolidView, ADeformedBarFollowsItsDisplacedEnds) {
  // A 40-long beam along x whose end node the deformed shape lifts by 40: the prism runs from
  // the start node to the lifted end, its section turned with it, in the deformed view only.
  class TLiftedView : public TFakeView {
   public:
    using TFakeView::TFakeView;
    TVector3 NodePosition(int64_t node) const override {
      TVector3 p = TFakeView::NodePosition(node);
      if (node == 2) p.z += 40;
      return p;
    }
  };
  for (const uint8_t deformed : {uint8_t(0), uint8_t(1)}) {
    TKorvDataBase db;
    db.Create();
    AddBeams(db, {{0, 0, 0}, {40, 0, 0}}, {AddSection(db, 0, 2)});
    TLiftedView view(&db);
    view.deformedMode = deformed;
    TRecordingDevice dev;
    dev.Dimension = 3;
    TLatvanyRajz d(&dev, nullptr);
    d.View = &view;
    d.Parts = kFacesAndEdges;
    d.Draw();
    std::vector<std::string> caps;
    for (const std::string& e : dev.log)
      if (e.starts_with("Polyline3D ")) caps.push_back(e);
    ASSERT_EQ(caps.size(), 2u) << int(deformed);
    // The section (2 wide, 4 high) stands across the bar: its top corners lean back from the end.
    if (deformed) {
      EXPECT_EQ(caps[1], "Polyline3D 41,-1,39 41,1,39 39,1,41 39,-1,41 41,-1,39") << caps[1];
    } else {
      EXPECT_TRUE(caps[1].find(" 57,") != std::string::npos) << "the undeformed system along x: " << caps[1];
    }
  }
}

TEST(SolidView, CapsOnlyWhereABarEnds) {
  struct Case {
    const char* name;
    std::vector<TCoordRec> nodes;
    bool otherMiddleSection;
    uint8_t kind;
    bool mesh;
    int caps;
  };
  const std::vector<Case> cases = {
      {"a straight beam in three elements: caps at its two ends", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false,
       lkBeam, false, 2},
      {"kinks: every element its caps", {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}}, false, lkBeam, false, 6},
      {"another section in the middle", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, true, lkBeam, false, 6},
      {"ribs while the mesh is shown: caps at every node", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false,
       lkRib, true, 6},
      {"ribs without the mesh shown", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false, lkRib, false, 2},
  };
  for (const Case& c : cases) {
    TKorvDataBase db;
    db.Create();
    const int32_t s = AddSection(db, 0), other = AddSection(db, 0);
    AddBeams(db, c.nodes, {s, c.otherMiddleSection ? other : s, s}, c.kind);
    const TRun r = DrawSolid(db, kPartSolidFaces, 3, c.mesh ? std::vector<int>{21} : std::vector<int>{});
    EXPECT_EQ(r.Count("Polygon3D") - 3 * 4, c.caps) << c.name;
  }
}

namespace {

// A square slab 0..4 (thickness 2, so its faces stand at z = 1 and z = -1), on the lines of its edges,
// optionally meshed into one element.
struct TSlabModel {
  TKorvDataBase db;
  explicit TSlabModel(bool meshed) {
    db.Create();
    for (TCoordRec p : {TCoordRec{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}) db.Nodes().AddNode(p, 0, true, 0);
    for (int k = 0; k < 4; ++k) fixture::AddLine(db, k + 1, (k + 1) % 4 + 1, lkPlainEdge);
    fixture::AddDomain(db, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}, ekPlate);
    TDomainRec d{};
    db.Domains().GetDomain(1, d);
    d.Props.Thickness = 2;
    db.Domains().PutDomain(1, d);
    if (meshed) {
      fixture::AddSurface(db, {1, 2, 3, 4}, {1, 2, 3, 4}, ekPlate, 0, 2);
      TSurfaceRec s = db.Surfaces().Surface(1);
      s.Domain = 1;
      db.Surfaces().PutSurface(1, s);
    }
    db.Changed({ckSurfaceElements, ckModified});
  }
};

}  // namespace

TEST(SolidView, DomainsAndElementsAsSlabs) {
  struct Case {
    const char* name;
    bool meshed, mesh;
    uint8_t deformed;
    int faces, lines;
  };
  // A slab: two triangles on each face and four walls, with the outer loops and the corners as lines.
  // An element: its two faces and four walls on its border edges; its edge lines, model edges, drawn as well.
  const std::vector<Case> cases = {
      {"an unmeshed domain: one slab", false, false, 0, 2 * 2 + 4, 4 * 3},
      {"a meshed domain without the mesh shown: the slab", true, false, 0, 2 * 2 + 4, 4 * 3},
      {"the mesh shown: the element instead", true, true, 0, 2 + 4, 4 * 2 * 2 + 4},
      {"the deformed shape: the element, never the slab", true, false, 1, 2 + 4, 4 * 2 * 2 + 4},
  };
  for (const Case& c : cases) {
    TSlabModel m(c.meshed);
    const TRun r = DrawSolid(m.db, kFacesAndEdges, 3, c.mesh ? std::vector<int>{21} : std::vector<int>{},
                       c.deformed);
    EXPECT_EQ(r.Count("Polygon3D"), c.faces) << c.name;
    EXPECT_EQ(r.Count("Line3D"), c.lines) << c.name;
    // The faces stand half the thickness off the middle plane on both sides.
    EXPECT_TRUE(std::any_of(r.log.begin(), r.log.end(), [](const std::string& e) {
      return e.starts_with("Polygon3D ") && e.find(",1 ") != std::string::npos;
    })) << c.name;
    EXPECT_TRUE(std::any_of(r.log.begin(), r.log.end(), [](const std::string& e) {
      return e.starts_with("Polygon3D ") && e.find(",-1 ") != std::string::npos;
    })) << c.name;
  }
}

TEST(SolidView, NoBodiesOnPlaneDevicesButTheEdgesOnADxfPageNorWithoutFacesAndEdges) {
  TSlabModel m(false);
  AddBeams(m.db, {{0, 0, 0}, {4, 0, 0}}, {AddSection(m.db, 0)});
  // A plane screen or picture device: nothing.
  EXPECT_TRUE(DrawSolid(m.db, kFacesAndEdges, 0).log.empty());
  // The same drawing on the three-dimensional device and on a DXF page of a view from the front,
  // whose screen shows x and z: every edge comes as the line of its projected ends, every cap
  // outline as the polyline of its projected points, and no face at all.
  const TRun solid = DrawSolid(m.db, kFacesAndEdges, 3);
  TFakeView view(&m.db);
  view.axisX = 1;
  view.axisY = 3;
  TRecordingDevice dev;
  dev.Dimension = 0;
  dev.MediumKind = 1;
  TLatvanyRajz d(&dev, nullptr);
  d.View = &view;
  d.Parts = kFacesAndEdges;
  d.Draw();
  auto projected = [](const std::string& entry) {
    std::istringstream in(entry);
    std::string kind, point, out;
    in >> kind;
    out = kind == "Line3D" ? "Line" : "Polyline";
    while (in >> point) {
      const size_t a = point.find(','), b = point.rfind(',');
      out += " " + point.substr(0, a) + "," + point.substr(b + 1);
    }
    return out;
  };
  std::vector<std::string> expected;
  for (const std::string& e : solid.log)
    if (e.starts_with("Line3D ") || e.starts_with("Polyline3D ")) expected.push_back(projected(e));
  ASSERT_EQ(solid.Count("Line3D"), 12 + 8) << "the slab's 12 edges and the beam's 8 longitudinal ones";
  ASSERT_EQ(solid.Count("Polyline3D"), 2) << "the beam's two end outlines";
  std::vector<std::string> plane;
  for (const std::string& e : dev.log)
    if (!e.starts_with("Text")) plane.push_back(e);
  EXPECT_EQ(plane, expected);
  // The labels bit alone: the axis symbol only, no bars.
  const TRun r = DrawSolid(m.db, kPartLabels, 3);
  EXPECT_EQ(r.Count("Polygon3D"), 0);
  EXPECT_EQ(r.Count("Line3D"), 0);
}

namespace {

// The OpenGL panel is a widget: the program's application must be the widget kind, made before any
// picture of the other tests makes the plain one.
class TWidgetApplication : public ::testing::Environment {
 public:
  void SetUp() override { EnsureApplication(); }
};
const auto* const widgetApplication = ::testing::AddGlobalTestEnvironment(new TWidgetApplication);

// A 64 x 64 OpenGL panel looking at the X-Z plane, its world its pixels: the centre of pixel (i, r)
// is the world point (i, 0, 63 - r). The solid view is drawn into its picture in red on white.
struct SolidViewPixels : ::testing::Test {
  std::unique_ptr<TGlPanel> panel;
  TGlPaintDevice dev;
  TKorvDataBase db;
  void SetUp() override {
    EnsureApplication();
    panel = std::make_unique<TGlPanel>(nullptr);
    panel->SetBounds(0, 0, 64, 64);
    panel->SetColor(clWhite);
    panel->SetFrontView();
    panel->Projector()->SetWindowExact(0, 0, 63, 63);
    panel->MakeCurrent();
    panel->ReleaseCurrent();
    dev.Create(panel->Canvas(), panel->Bitmap(), panel->Context());
    db.Create();
    TMaterialRec m{};
    m.FillColor = int32_t(clRed);
    m.OutlineColor = int32_t(clRed);
    db.Materials().AddMaterial(m);
  }
  void Render() {
    TFakeView view(&db);
    TLatvanyRajz d(&dev, nullptr);
    d.View = &view;
    d.Parts = kPartSolidFaces;
    panel->OnDrawGLlist = [&](TGlPanel*, TGLPanelStatusSet req, TGLPanelStatusSet&) {
      if (!(req & kGLListSolid)) return;
      dev.BeginPaint();
      d.Draw();
      dev.EndPaint();
    };
    panel->InvalidateView();
    panel->PaintGL();
    panel->OnDrawGLlist = nullptr;
  }
  bool Red(int x, int z) { return panel->Bitmap()->Pixel(x, 63 - z) == clRed; }
};

}  // namespace

TEST_F(SolidViewPixels, ABarSeenEndOnShowsItsFilledCapOrLooksIntoItsTube) {
  // Short bars along y towards the viewer, 20 x 40 in section, centred on x = 32, z = 32.
  for (const auto& [code, filled] : {std::pair{0, true}, std::pair{5, false}}) {
    db.Clear();
    db.Create();
    TMaterialRec m{};
    m.FillColor = m.OutlineColor = int32_t(clRed);
    db.Materials().AddMaterial(m);
    db.Nodes().AddNode({32, -0.5, 32}, 0, false, 0);  // short: within the panel's depth range
    db.Nodes().AddNode({32, 0.5, 32}, 0, false, 0);
    const int64_t l = fixture::AddLine(db, 1, 2, lkBeam);
    TLineAttrRec a{};
    db.Lines().GetAttr(l, a);
    a.Section = AddSection(db, code, 20);
    a.Material = 1;
    db.Lines().PutAttr(l, a);
    Render();
    EXPECT_EQ(Red(32, 32), filled) << "code " << code << ": the middle of the end";
    EXPECT_FALSE(Red(32, 60)) << "code " << code << ": beside the bar";
  }
}

TEST_F(SolidViewPixels, ABarSeenEndOnShowsTheOutlineOfItsSectionGeometry) {
  // A short bar along y towards the viewer, centred on x = 32, z = 32, of an L section: its end shows the
  // L and not the corner it leaves free. A section of no points or a damaged geometry shows nothing.
  struct Case {
    const char* name;
    std::function<void(TKorvDataBase&)> section;
    bool drawn;
  };
  const std::vector<Case> cases = {
      {"an L", [](TKorvDataBase& db) { AddLSection(db); }, true},
      {"no points", [](TKorvDataBase& db) { LoadSectionGeometry(db, Header(kGeomSolid, 0, 0), {}, {}); }, false},
      {"a damaged geometry",
       [](TKorvDataBase& db) {
         LoadSectionGeometry(db, Header(kGeomSolid, 9, 1), {TestSeg(0, 0, 40, 0)}, {{kContourOutline, {{1, 1}, {5, 1}}}});
       },
       false},
  };
  for (const Case& c : cases) {
    db.Clear();
    db.Create();
    TMaterialRec m{};
    m.FillColor = m.OutlineColor = int32_t(clRed);
    db.Materials().AddMaterial(m);
    db.Nodes().AddNode({32, -0.5, 32}, 0, false, 0);
    db.Nodes().AddNode({32, 0.5, 32}, 0, false, 0);
    const int64_t l = fixture::AddLine(db, 1, 2, lkBeam);
    c.section(db);
    TLineAttrRec a{};
    db.Lines().GetAttr(l, a);
    a.Section = 1;
    a.Material = 1;
    db.Lines().PutAttr(l, a);
    Render();
    // The L about its centroid: its long leg at section y -10..0, z -15..25, its short leg y -10..20,
    // z -15..-5; the section's y runs along -x here.
    EXPECT_EQ(Red(32 + 5, 32 + 10), c.drawn) << c.name << ": the long leg";
    EXPECT_EQ(Red(32 - 15, 32 - 10), c.drawn) << c.name << ": the short leg";
    EXPECT_FALSE(Red(32 - 10, 32 + 10)) << c.name << ": the corner the legs leave free";
    EXPECT_FALSE(Red(32 + 15, 32 + 10)) << c.name << ": beside the long leg";
  }
}

TEST_F(SolidViewPixels, ASlabShowsThroughItsHole) {
  // A wall in the X-Z plane, 8..56 square, with a hole 24..40; the wall faces the viewer.
  auto square = [&](double a, double b, bool hole) {
    const int32_t n = int32_t(db.Nodes().Count());
    for (TCoordRec p : {TCoordRec{a, 0, a}, {b, 0, a}, {b, 0, b}, {a, 0, b}}) db.Nodes().AddNode(p, 0, true, 0);
    TRegioPoliDataA edges;
    for (int k = 0; k < 4; ++k)
      edges.push_back({int32_t(fixture::AddLine(db, n + 1 + k, n + 1 + (k + 1) % 4, lkPlainEdge)), 1});
    if (hole) {
      std::reverse(edges.begin(), edges.end());
      for (auto& e : edges) e.Direction = 2;
    }
    return edges;
  };
  fixture::AddDomain(db, square(8, 56, false), ekPlate);
  fixture::AddHole(db, 1, square(24, 40, true));
  TDomainRec r{};
  db.Domains().GetDomain(1, r);
  r.Props.Thickness = 2;
  r.Props.Material = 1;
  r.Normal[0] = r.Normal[2] = 0;
  r.Normal[1] = -1;
  db.Domains().PutDomain(1, r);
  db.Changed({ckModified});
  Render();
  EXPECT_TRUE(Red(16, 32)) << "the slab";
  EXPECT_TRUE(Red(32, 48)) << "the slab above the hole";
  EXPECT_FALSE(Red(32, 32)) << "the hole";
  EXPECT_FALSE(Red(4, 32)) << "beside the slab";
}

namespace {

// A wall 8..56 in the X-Z plane meshed into 3 x 3 elements in one domain
// (thickness 4, red); the middle element is thinner and blue. Seen from the
// front, only a cut-out shows it: the slab's face would hide it. acrossFromRight
// draws the lines across from right to left, so that the cut-out's contour
// passes them from their second node. Gives the lines across, by j * 4 + i.
std::vector<int32_t> AddWallWithThinMiddle(TKorvDataBase& db, bool acrossFromRight) {
  TMaterialRec blue{};
  blue.FillColor = blue.OutlineColor = int32_t(clBlue);
  db.Materials().AddMaterial(blue);
  auto node = [](int i, int j) { return j * 4 + i + 1; };
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) db.Nodes().AddNode({8.0 + 16 * i, 0, 8.0 + 16 * j}, 0, true, 0);
  std::vector<int32_t> xLine(16, 0), zLine(16, 0);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      if (i < 3)
        xLine[size_t(j * 4 + i)] = int32_t(acrossFromRight ? fixture::AddLine(db, node(i + 1, j), node(i, j), lkPlainEdge)
                                                           : fixture::AddLine(db, node(i, j), node(i + 1, j), lkPlainEdge));
      if (j < 3) zLine[size_t(j * 4 + i)] = int32_t(fixture::AddLine(db, node(i, j), node(i, j + 1), lkPlainEdge));
    }
  const uint8_t bottom = acrossFromRight ? 2 : 1, top = acrossFromRight ? 1 : 2;
  TRegioPoliDataA outline;
  for (int i = 0; i < 3; ++i) outline.push_back({xLine[size_t(i)], bottom});
  for (int j = 0; j < 3; ++j) outline.push_back({zLine[size_t(j * 4 + 3)], 1});
  for (int i = 2; i >= 0; --i) outline.push_back({xLine[size_t(12 + i)], top});
  for (int j = 2; j >= 0; --j) outline.push_back({zLine[size_t(j * 4)], 2});
  fixture::AddDomain(db, outline, ekPlate);
  TDomainRec r{};
  db.Domains().GetDomain(1, r);
  r.Props.Thickness = 4;
  r.Props.Material = 1;
  r.Normal[0] = r.Normal[2] = 0;
  r.Normal[1] = -1;
  db.Domains().PutDomain(1, r);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const bool middle = i == 1 && j == 1;
      const int64_t s = fixture::AddSurface(
          db, {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)},
          {xLine[size_t(j * 4 + i)], zLine[size_t(j * 4 + i + 1)], xLine[size_t((j + 1) * 4 + i)], zLine[size_t(j * 4 + i)]},
          ekPlate, middle ? 2 : 1, middle ? 1.f : 4.f);
      TSurfaceRec e = db.Surfaces().Surface(s);
      e.Domain = 1;
      db.Surfaces().PutSurface(s, e);
    }
  return xLine;
}

}  // namespace

TEST_F(SolidViewPixels, AThinnerElementIsCutOutOfItsSlabAndDrawnByItself) {
  const std::vector<int32_t> xLine = AddWallWithThinMiddle(db, false);
  db.Lines().SetFlag(xLine[5], 0x8000, true);  // a selection of the user's, kept
  db.Changed({ckSurfaceElements, ckModified});
  Render();
  EXPECT_TRUE(panel->Bitmap()->Pixel(32, 31) == clBlue) << "the middle element through the slab's cut-out";
  EXPECT_TRUE(Red(16, 16)) << "the slab";
  EXPECT_TRUE(Red(48, 48)) << "the slab";
  EXPECT_TRUE(db.Lines().HasFlag(xLine[5], 0x8000));
  EXPECT_EQ(db.Lines().Flags().SelectedCount(), 1);
}

TEST_F(SolidViewPixels, ACutOutFollowsEdgeLinesDrawnFromTheirHigherNode) {
  AddWallWithThinMiddle(db, true);
  db.Changed({ckSurfaceElements, ckModified});
  Render();
  EXPECT_TRUE(panel->Bitmap()->Pixel(32, 31) == clBlue) << "the middle element through the slab's cut-out";
  EXPECT_TRUE(Red(16, 16)) << "the slab";
  EXPECT_TRUE(Red(48, 48)) << "the slab";
}
