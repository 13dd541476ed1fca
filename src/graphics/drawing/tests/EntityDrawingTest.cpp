// Protects how single entities are drawn: node markers and labels, the "differs" rules of surface labels and axes, the surface support number, highlighted surfaces, hidden-line edges and the hatching of bedded elements and domains.
#include <gtest/gtest.h>

#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeView.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "model/core/ChangeSet.h"
#include "model/tests/ModelFixture.h"

TEST(EntityDrawing, NodeMarkersAndNumber) {
  struct Case {
    const char* name;
    bool marked, selected, highlight, numbers;
    std::vector<std::string> log;
  };
  // Both squares are centred on the node at 10,20: the mark reaches 5 to each side, the selection
  // square 3. Pen adds the colour number and the width to the expected entry.
  const std::string mark = "Rect 5,15 15,25" + Pen(2, 1), sel = "Rect 7,17 13,23";
  const std::vector<Case> cases = {
      {"plain node: nothing", false, false, false, false, {}},
      {"marked and selected: both squares", true, true, false, false, {mark, sel + Pen(3, 1)}},
      {"highlighted, not selected", false, false, true, false, {sel + Pen(1, 1)}},
      {"number right of and above the node", false, false, false, true, {"Text '1' 13,21 a0 h0 v8"}},
      {"a highlight writes no number", false, false, true, true, {sel + Pen(1, 1)}},
  };
  for (const Case& c : cases) {
    TKorvDataBase db;
    db.Create();
    db.Nodes().AddNode({10, 20, 0}, 0, false, 0);
    // Flag 0x1000 brings the larger square and 0x8000 the smaller one; they are independent, so a
    // node can show both.
    db.Nodes().SetFlag(1, 0x1000, c.marked);
    db.Nodes().SetFlag(1, 0x8000, c.selected);
    TFakeView view(&db);
    view.switches[1] = c.numbers;
    TRecordingDevice dev;
    // Without this the entries would lack the pen suffix that tells a selected node (colour 3)
    // from a highlighted one (colour 1).
    dev.penInLog = true;
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    d.DrawNode(1, c.highlight);
    EXPECT_EQ(dev.log, c.log) << c.name;
    EXPECT_EQ(dev.Pen.Width, 1) << c.name;
  }
}

namespace {

// A 100 x 100 plate element (material 7, thickness 0.2) on the four lines of its edges, optionally in a domain.
struct TPlate {
  TKorvDataBase db;
  // The edge kind applies only to the first line, from node 1 to node 2. Without the element the
  // nodes and lines remain, so that a domain can be laid on them unmeshed.
  explicit TPlate(uint8_t edgeKind = lkPlainEdge, bool withElement = true) {
    db.Create();
    for (TCoordRec p : {TCoordRec{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}) db.Nodes().AddNode(p, 0, true, 0);
    fixture::AddLine(db, 1, 2, edgeKind);
    fixture::AddLine(db, 2, 3, lkPlainEdge);
    fixture::AddLine(db, 3, 4, lkPlainEdge);
    fixture::AddLine(db, 4, 1, lkPlainEdge);
    if (withElement) fixture::AddSurface(db, {1, 2, 3, 4}, {1, 2, 3, 4}, ekPlate, 7, 0.2f);
  }
  // The domain of the element, with the element's properties but the given changes.
  void InDomain(bool material, bool thickness, bool system) {
    // Each true argument makes one property of the domain differ from the element: material 8
    // against 7, thickness 0.3 against 0.2, or another Z reference. With all three false the two
    // agree, and the labels have nothing to show.
    fixture::AddDomain(db, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}, ekPlate);
    TSurfaceRec s = db.Surfaces().Surface(1);
    s.Domain = 1;
    // The record was changed as a copy, so it has to be put back before the model knows that the
    // element belongs to domain 1.
    db.Surfaces().PutSurface(1, s);
    TDomainRec d{};
    db.Domains().GetDomain(1, d);
    d.Props.Material = material ? 8 : 7;
    d.Props.Thickness = thickness ? 0.3f : 0.2f;
    d.Props.ZReference = system ? 1 : 0;
    db.Domains().PutDomain(1, d);
    db.Changed({ckSurfaceElements, ckModified});
  }
};

}  // namespace

TEST(EntityDrawing, SurfaceLabelsShowWhatDiffersFromTheDomain) {
  struct Case {
    const char* name;
    bool inDomain, material, thickness, system, mesh;
    bool materialLabel, thicknessLabel, axes;
  };
  const std::vector<Case> cases = {
      {"outside a domain: everything", false, false, false, false, false, true, true, true},
      {"same as its domain: nothing", true, false, false, false, false, false, false, false},
      {"same as its domain, mesh shown: everything", true, false, false, false, true, true, true, true},
      {"material differs", true, true, false, false, false, true, false, false},
      {"thickness differs", true, false, true, false, false, false, true, false},
      {"local system differs", true, false, false, true, false, false, false, true},
  };
  for (const Case& c : cases) {
    TPlate m;
    if (c.inDomain) m.InDomain(c.material, c.thickness, c.system);
    TFakeView view(&m.db);
    // These three switches together ask for the material label, the thickness label and the axes,
    // so whatever is absent in a case was held back by the comparison with the domain.
    for (int s : {20, 42, 54}) view.switches[size_t(s)] = true;
    view.switches[21] = c.mesh;
    TRecordingDevice dev;
    // A sixth of the height 12 is 2, which puts the material at 50 + 2 = 52 and the thickness at
    // 50 - 2 = 48.
    dev.Font.SetHeight(-12);
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    d.DrawSurfaceLabels(1, false);
    // Without switch 16 the labels stand a sixth of the font height off the centre.
    EXPECT_EQ(dev.Has("Text '7' 50,52 a0 h6 v8"), c.materialLabel) << c.name;
    EXPECT_EQ(dev.Count("Text '0.2' 50,48 a0 h6 v0"), c.thicknessLabel ? 1 : 0) << c.name;
    // The local axes are three lines that start at the element's centre.
    EXPECT_EQ(dev.Count("Line 50,50 "), c.axes ? 3 : 0) << c.name;
  }
}

TEST(EntityDrawing, ElementNumberMovesTheOtherLabelsOut) {
  TPlate m;
  TFakeView view(&m.db);
  // Switch 16 puts the element number on the centre. The material label then moves from 52 to 56,
  // half the font height of 12 away instead of a sixth, so that the two texts do not overlap.
  view.switches[16] = view.switches[42] = true;
  TRecordingDevice dev;
  dev.Font.SetHeight(-12);
  TStdDrawing d(&dev, nullptr, 0);
  d.View = &view;
  d.DrawSurfaceLabels(1, false);
  const std::string number = std::to_string(m.db.Surfaces().Surface(1).ElementNumber);
  EXPECT_EQ(dev.log, (std::vector<std::string>{"Text '" + number + "' 50,50 a0 h6 v6", "Text '7' 50,56 a0 h6 v8"}));
}

TEST(EntityDrawing, SurfaceSupportNumberStandsAtTheCentreOfABeddedElement) {
  struct Case {
    const char* name;
    bool bedded, supportNumbers, supports, elementNumbers, highlight;
    std::vector<std::string> log;
  };
  // The drawn element is the second one and the only bedded one: its
  // element number is 2, its surface support number 1.
  const std::string support = "Text '1' 50,50 a0 h6 v6 font" + std::to_string(DrawColor(37));
  const std::string element = "Text '2' 50,50 a0 h6 v6 font" + std::to_string(DrawColor(26));
  const std::vector<Case> cases = {
      {"bedded, with support numbers and supports shown", true, true, true, false, false, {support}},
      {"support numbers off", true, false, true, false, false, {}},
      {"supports off", true, true, false, false, false, {}},
      {"no bedding, no surface support", false, true, true, false, false, {}},
      {"after the element number, in its own colour", true, true, true, true, false, {element, support}},
      {"a highlight writes no labels", true, true, true, true, true, {}},
  };
  for (const Case& c : cases) {
    TPlate m;
    // This second element lies on the same nodes as the one from TPlate, so both have their centre
    // at 50,50. Only this one is bedded, which makes its support number differ from its element
    // number.
    fixture::AddSurface(m.db, {1, 2, 3, 4}, {1, 2, 3, 4}, ekPlate, 7, 0.2f);
    if (c.bedded) m.db.Surfaces().SurfaceRef(2).Foundation[2] = 1e4f;
    // The bedding is written straight into the record through SurfaceRef, so the change is
    // announced and processed before anything is drawn.
    m.db.ChangedAndProcess({ckSurfaceElements, ckSupports});
    TFakeView view(&m.db);
    view.switches[35] = c.supportNumbers;
    view.switches[13] = c.supports;
    view.switches[16] = c.elementNumbers;
    TRecordingDevice dev;
    dev.fontInLog = true;
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    d.DrawSurfaceLabels(2, c.highlight);
    // Keeping only the texts leaves out other drawing that the switches may cause, and keeps their
    // order, which the case with both numbers relies on.
    std::vector<std::string> texts;
    for (const std::string& e : dev.log)
      if (e.rfind("Text", 0) == 0) texts.push_back(e);
    EXPECT_EQ(texts, c.log) << c.name;
  }
}

TEST(EntityDrawing, HighlightedSurfaceGetsOnlyItsMarker) {
  TPlate m;
  TFakeView view(&m.db);
  // The label switches are on to show that the highlight suppresses them; the only entry left is a
  // square reaching 3 to each side of the centre at 50,50.
  for (int s : {16, 20, 42, 54}) view.switches[size_t(s)] = true;
  TRecordingDevice dev;
  dev.penInLog = true;
  TStdDrawing d(&dev, nullptr, 0);
  d.View = &view;
  d.DrawSurface(1, true, true);
  EXPECT_EQ(dev.log, (std::vector<std::string>{"Rect 47,47 53,53" + Pen(1, 1)}));
}

TEST(EntityDrawing, HiddenLineViewDrawsRibEdgesAsElementEdges) {
  // The overrides record which drawing method DrawSurface picks for each edge, and draw nothing
  // themselves.
  class TProbe : public TStdDrawing {
   public:
    using TStdDrawing::TStdDrawing;
    std::vector<std::string> calls;
    void DrawRib() override { calls.push_back("rib " + std::to_string(CurIndex)); }
    void DrawEdgeLine() override { calls.push_back("edge " + std::to_string(CurIndex)); }
    void DrawMeshLine() override { calls.push_back("mesh " + std::to_string(CurIndex)); }
  };
  for (bool hidden : {false, true}) {
    TPlate m(lkRib);
    TFakeView view(&m.db);
    view.switches[19] = hidden;
    TRecordingDevice dev;
    TProbe d(&dev, nullptr, 0);
    d.View = &view;
    d.DrawSurface(1, true, false);
    ASSERT_EQ(d.calls.size(), 4u);
    EXPECT_EQ(d.calls[0], hidden ? "edge 1" : "rib 1");
    EXPECT_EQ(d.calls[1], "mesh 2");
    // The view changes how the line is drawn, not what it is: the stored kind stays lkRib.
    // ForcedLineKind must be back at -1, or the forced kind would outlast this call.
    EXPECT_EQ(m.db.Lines().GetKind(1), lkRib);
    EXPECT_EQ(d.ForcedLineKind, -1);
  }
}

TEST(EntityDrawing, BeddingHatchOfElementsAndUnmeshedDomains) {
  const std::string hatch = " brush" + std::to_string(DrawColor(35)) + "/" + std::to_string(int(TBrushStyle::bsDiagCross));
  // Meshed: the element of the domain is hatched, the domain is not; unmeshed: the domain's triangles are.
  for (bool meshed : {false, true}) {
    // The domain lies on the same four lines in both runs; only the presence of the element
    // differs.
    TPlate m(lkPlainEdge, meshed);
    fixture::AddDomain(m.db, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}, ekPlate);
    TDomainRec dr{};
    m.db.Domains().GetDomain(1, dr);
    dr.Props.Bed[2] = 1000;
    m.db.Domains().PutDomain(1, dr);
    if (meshed) {
      TSurfaceRec s = m.db.Surfaces().Surface(1);
      s.Foundation[2] = 1000;
      // This link is what makes the domain count as meshed, so that HatchDomain leaves the
      // hatching to the element and the area is not hatched twice.
      s.Domain = 1;
      m.db.Surfaces().PutSurface(1, s);
    }
    m.db.Changed({ckSurfaceElements, ckModified});
    TFakeView view(&m.db);
    view.switches[13] = true;
    TRecordingDevice dev;
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    // In the unmeshed run the model has no surface 1, and the call must then draw nothing.
    d.HatchSurface(1);
    if (meshed) {
      ASSERT_EQ(dev.log.size(), 1u);
      EXPECT_EQ(dev.log[0], "Polygon 0,0 100,0 100,100 0,100" + hatch);
    } else {
      EXPECT_TRUE(dev.log.empty());
    }
    // Cleared so that the entries below come from HatchDomain alone.
    dev.log.clear();
    d.HatchDomain(1);
    if (meshed) {
      EXPECT_TRUE(dev.log.empty());
    } else {
      ASSERT_EQ(dev.log.size(), 2u);  // the square in two triangles
      EXPECT_TRUE(dev.log[0].ends_with(hatch)) << dev.log[0];
    }
    // The cross hatch must not stay in the brush, or later fills would be hatched too.
    EXPECT_EQ(dev.Brush.Style, TBrushStyle::bsSolid);
  }
}

TEST(EntityDrawing, InterfaceSymbolByKind) {
  struct Case {
    const char* name;
    uint8_t kind;
    int32_t side1, side2;
    float position;
    uint8_t isDistance;
    bool selected;
    uint32_t parts;
    std::string line, tip;  // the joining segment and the arrow's tip; both empty: nothing drawn
  };
  // The tip lies on the segment between the two sides, measured from the first. Lines and surfaces
  // are joined at their centres: the lines from 20,0 to 20,20, where a distance of 5 gives 20,5;
  // the surfaces from 20,10 to 120,10, where the fraction 0.25 gives 20 + 0.25 * 100 = 45.
  const std::vector<Case> cases = {
      {"node to node, halfway", ikNodes, 1, 2, 0.5f, 0, false, kAllParts, "Line 0,0 40,0" + Pen(109, 1), "20,0"},
      {"selected: wide and red", ikNodes, 1, 2, 0.5f, 0, true, kAllParts, "Line 0,0 40,0" + Pen(3, 3), "20,0"},
      {"line to line, a distance from the first", ikLines, 1, 2, 5, 1, false, kAllParts,
       "Line 20,0 20,20" + Pen(109, 1), "20,5"},
      {"surface to surface, a fraction", ikSurfaces, 1, 2, 0.25f, 0, false, kAllParts,
       "Line 20,10 120,10" + Pen(109, 1), "45,10"},
      {"a kind beyond the table", 5, 1, 2, 0.5f, 0, false, kAllParts, "", ""},
      {"no symbols part", ikNodes, 1, 2, 0.5f, 0, false, kAllParts ^ kPartSymbols, "", ""},
  };
  for (const Case& c : cases) {
    TKorvDataBase db;
    db.Create();
    // Two rectangles of 40 x 20 start at x = 0 and x = 100 and hold nodes 1 to 4 and 5 to 8. The
    // node and line cases use the first rectangle, the surface cases both.
    for (double x0 : {0.0, 100.0})
      for (TCoordRec p : {TCoordRec{x0, 0, 0}, {x0 + 40, 0, 0}, {x0 + 40, 20, 0}, {x0, 20, 0}})
        db.Nodes().AddNode(p, 0, true, 0);
    fixture::AddLine(db, 1, 2, lkPlainEdge);
    fixture::AddLine(db, 4, 3, lkPlainEdge);
    fixture::AddSurface(db, {1, 2, 3, 4}, {}, ekPlate);
    fixture::AddSurface(db, {5, 6, 7, 8}, {}, ekPlate);
    TInterfaceRec r{};
    r.Kind = c.kind;
    r.Side1 = c.side1, r.Side2 = c.side2;
    r.Position = c.position;
    r.PositionIsDistance = c.isDistance;
    db.Interfaces().AddInterface(r);
    // The selection flag is what changes the pen from colour 109 and width 1 to colour 3 and width
    // 3.
    db.Interfaces().SetFlag(1, 0x8000, c.selected);
    TFakeView view(&db);
    TRecordingDevice dev;
    dev.penInLog = true;
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    d.Parts = c.parts;
    d.DrawInterface(1, false);
    // The selected case draws with width 3, so this shows that the width is put back.
    EXPECT_EQ(dev.Pen.Width, 1) << c.name;
    // A case that draws nothing has no first entry to compare, so it ends here.
    if (c.line.empty()) {
      EXPECT_TRUE(dev.log.empty()) << c.name;
      continue;
    }
    ASSERT_FALSE(dev.log.empty()) << c.name;
    EXPECT_EQ(dev.log[0], c.line) << c.name;
    // The space after the tip ends the match at a whole coordinate, so that "20,5" does not also
    // match a point such as "20,50".
    EXPECT_EQ(dev.Count("Polygon " + c.tip + " "), 1) << c.name;
  }
}
