// Protects the load drawing: symbol lengths by magnitude, force and moment symbols (also seen end-on), bar load figures, the labels of a split polygon edge, and the colours a negative pen width borrows.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/geometry/AzonPoliList.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeView.h"
#include "graphics/drawing/tests/LoadFixture.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/ModelRecords.h"
#include "model/stores/KvTyp01.h"
#include "model/tests/ModelFixture.h"

namespace {

// A model with nodes and loads of case 1, drawn in the test view (X-Y, one world unit a pixel).
class LoadDrawing : public ::testing::Test {
 protected:
  // The order of these members matters: view takes the address of db, and d that of dev, so the
  // drawing is built last and destroyed first.
  TKorvDataBase db;
  TFakeView view{&db};
  TRecordingDevice dev{400, 300};
  TStdDrawing d{&dev, nullptr, 0};

  // Opens the text tables once for the whole suite. ProgramDir is set before they are opened and
  // cleared only after TearDownTestSuite has closed them.
  static void SetUpTestSuite() {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  static void TearDownTestSuite() {
    CloseTextTables();
    ProgramDir.clear();
  }
  // Gives each test an empty model showing load case 1. Switch 43 turns the load values on; tests
  // that need the figures without values clear it themselves.
  void SetUp() override {
    db.Create();
    d.View = &view;
    view.shownCase = 1;
    view.switches[14] = view.switches[43] = true;
  }
  // Stores the load and recomputes the drawing scales, since a symbol's length depends on the
  // other loads of its family and not just on its own value. Code that calls AddLoad directly has
  // to recompute them itself before drawing.
  int64_t Add(const TTeherRec& r) {
    const int64_t i = db.Loads().AddLoad(r);
    db.LoadCases().ComputeLoadDrawingScales();
    return i;
  }
  // Beams along X from (0, 0, 0), 100 long each.
  void Beams(int n) {
    for (int k = 0; k <= n; ++k) db.Nodes().AddNode({100.0 * k, 0, 0}, 0, false, 0);
    for (int k = 1; k <= n; ++k) fixture::AddLine(db, k, k + 1, lkBeam);
  }
  // Keeps the text entries in drawing order; the search is held to position 0, so it tests for a
  // prefix.
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& e : dev.log)
      if (e.rfind("Text", 0) == 0) t.push_back(e);
    return t;
  }
};

}  // namespace

TEST_F(LoadDrawing, SymbolLengthsByMagnitude) {
  struct Case {
    const char* name;
    uint8_t kind;
    int offset;  // of the value
    std::vector<float> values;
    float factor;
    int32_t family;
    std::vector<int32_t> lengths;
  };
  // Equal forces get 71 pixels, but the largest of unequal ones gets 70. For 50 and 100 the
  // smaller gets 70 * 50 / 100 = 35; for 1, 2 and 100 a plain proportion would leave the 2 only
  // 1.4 pixels, so the floor of 25 takes over. The size factor multiplies the result: 71 * 1.5 =
  // 106.5, which rounds to 106 and not 107.
  const std::vector<Case> cases = {
      {"equal forces", 1, 9, {5, -5}, 1, lfForce, {71, 71}},
      {"equal moments", 1, 21, {3, 3}, 1, lfMoment, {71, 71}},
      {"equal line loads", 4, 9, {2, 2}, 1, lfLine, {38, 38}},
      {"equal surface loads", 16, 9, {4, 4}, 1, lfSurface, {30, 30}},
      {"1, 2 and 100 run from the floor to the largest", 1, 9, {1, 2, 100}, 1, lfForce, {25, 25, 70}},
      {"plain proportion when the smallest is long enough", 1, 9, {50, 100}, 1, lfForce, {35, 70}},
      {"the model's size factor", 1, 9, {5, 5}, 2, lfForce, {142, 142}},
      {"a half pixel goes to the even neighbour", 1, 9, {5, 5}, 1.5f, lfForce, {106, 106}},
  };
  for (const Case& c : cases) {
    // Each row has its own model, because loads left from an earlier row would change the smallest
    // and largest magnitudes.
    TKorvDataBase model;
    model.Create();
    model.ModelSettings.ForceFactor = c.factor;
    model.Nodes().AddNode({0, 0, 0}, 0, false, 0);
    for (float v : c.values) model.Loads().AddLoad(Load(c.kind, 1, {{c.offset, v}}));
    model.LoadCases().ComputeLoadDrawingScales();
    TFakeView v(&model);
    TStdDrawing drawing(&dev, nullptr, 0);
    drawing.View = &v;
    // LoadSymbolPixels is called here without DrawLoad, so the case of the current load has to be
    // set by hand.
    drawing.CurLoad.Rec.Case = 1;
    std::vector<int32_t> lengths;
    for (float value : c.values) lengths.push_back(drawing.LoadSymbolPixels(c.family, value));
    EXPECT_EQ(lengths, c.lengths) << c.name;
  }
}

// Checks the symbols of a node load in the X-Y view, where offsets 13 and 17 hold the Y and Z
// force and 25 and 29 the moments about Y and Z. Z points along the view, so those two components
// become a diamond and an arc instead of arrows.
TEST_F(LoadDrawing, ForceAndMomentSymbols) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, float>> values;
    bool noNormalMomentLabels;
    std::vector<std::string> present, absent;
  };
  // The node is at 10,20 and a symbol is 71 pixels long, so the downward arrow runs from y = 91 to
  // y = 20. Its head reaches 18 pixels back to y = 38, and its value sits at the middle, 55.5
  // rounded to 56. The diamond reaches 6 pixels from the node each way, and the arc has a radius
  // of 10 around it.
  const std::vector<Case> cases = {
      {"a downward force ends at the node, its value centred on it",
       {{13, -10}},
       false,
       {"Line 10,91 10,20", "Polygon 10,20 6,38 14,38", "Text '-10' 10,56 a90 h6 v8"},
       {}},
      {"force and moment of one sense: the force text at the node, the moment text at the far end",
       {{13, -10}, {25, -5}},
       false,
       {"Text '-10' 10,20 a90 h0 v8", "Text '-5' 10,91 a90 h2 v8"},
       {"Text '-10' 10,56 a90 h6 v8"}},
      {"a force along the view direction is a diamond with its diagonals",
       {{17, -10}},
       false,
       {"Polyline 10,26 4,20 10,14 16,20 10,26", "Line 10,26 10,14", "Line 4,20 16,20", "Text '-10' 14,22 a0 h0 v8"},
       {"Line 10,91 10,20"}},
      {"a moment about the view direction, positive: the arc opening on the left",
       {{29, 5}},
       false,
       {"Arc 10,20 -45..135 r10", "Line 2,27 10,27", "Line 2,27 7,34", "Line 9,27 7,34", "Text '5' 18,28 a0 h0 v8"},
       {}},
      {"negative: the mirrored arc, its text to the left",
       {{29, -5}},
       false,
       {"Arc 10,20 45..225 r10", "Line 18,27 10,27", "Line 18,27 13,34", "Line 11,27 13,34", "Text '-5' 2,28 a0 h2 v8"},
       {}},
      {"end-on moments may go without their values", {{29, 5}}, true, {"Arc 10,20 -45..135 r10"}, {"Text '5' 18,28 a0 h0 v8"}},
  };
  db.Nodes().AddNode({10, 20, 0}, 0, false, 0);
  for (const Case& c : cases) {
    // The previous row's load has to go, or its magnitude would enter the scales and the lengths
    // would no longer be 71.
    db.Loads().Clear();
    TTeherRec r = Load(1, 1, {});
    for (const auto& [offset, v] : c.values) SetLoadSingle(r, offset, v);
    // Equal magnitudes in each family: every symbol 71 pixels.
    const int64_t i = Add(r);
    dev.log.clear();
    d.DrawLoad(2, int32_t(i), c.noNormalMomentLabels, 1);
    for (const std::string& e : c.present)
      EXPECT_TRUE(dev.Has(e)) << c.name << ": " << e << " missing in\n" << ::testing::PrintToString(dev.log);
    for (const std::string& e : c.absent) EXPECT_FALSE(dev.Has(e)) << c.name << ": " << e;
    // Drawing a load must leave the pen at width 1, whatever widths its symbols used.
    EXPECT_EQ(dev.Pen.Width, 1) << c.name;
  }
}

// Covers the two ways a load stands out: a negative pen width, which switches to the alternate
// colours for one call, and the selected flag, which overrides the pen that was passed in.
TEST_F(LoadDrawing, SelectedAndHighlightedPens) {
  db.Nodes().AddNode({10, 20, 0}, 0, false, 0);
  const int64_t i = Add(Load(1, 1, {{13, -10}}));
  dev.penInLog = true;
  const TColor normal38 = DrawColor(38);
  const TDrawColorTable saved = AltDrawColors;
  // Inverting the three colour bytes guarantees that the alternate colour differs from the normal
  // one; with equal entries the test could not tell which table was used.
  AltDrawColors.colors[38] = normal38 ^ 0x00FFFFFF;
  // AltDrawColors is global, so the destructor puts the saved table back however the test ends,
  // and later tests see the usual colours.
  struct TRestore {
    TDrawColorTable saved;
    ~TRestore() { AltDrawColors = saved; }
  } restore{saved};

  // Width -3 means alternate colours and a pen 3 wide. The switch must be undone when the call
  // returns, which the checks on AltColorsActive, DrawColor and the pen width confirm.
  d.DrawLoad(2, int32_t(i), false, -3);
  EXPECT_TRUE(dev.Has("Line 10,91 10,20 pen" + std::to_string(normal38 ^ 0x00FFFFFF) + "/3")) << "alternate colour";
  EXPECT_FALSE(AltColorsActive);
  EXPECT_EQ(DrawColor(38), normal38) << "the normal colours are back";
  EXPECT_EQ(dev.Pen.Width, 1);

  dev.log.clear();
  db.Loads().SetSelected(i, true);
  // The width passed is 1, yet the arrow is expected in colour 3 with SelLineWidth.
  d.DrawLoad(2, int32_t(i), false, 1);
  EXPECT_TRUE(dev.Has("Line 10,91 10,20" + Pen(3, SelLineWidth)));
}

// Goes through Draw, which chooses the loads itself, instead of naming one to DrawLoad. The load
// belongs to case 1, so it appears for 1 and for neither 2 nor 0.
TEST_F(LoadDrawing, OnlyTheLoadsOfAShownLoadCase) {
  db.Nodes().AddNode({10, 20, 0}, 0, false, 0);
  Add(Load(1, 1, {{13, -10}}));
  d.Parts = kPartSymbols;
  for (const int32_t shown : {1, 2, 0}) {
    view.shownCase = shown;  // 2: past the cases, a combination
    dev.log.clear();
    d.Draw();
    EXPECT_EQ(dev.Has("Line 10,91 10,20"), shown == 1) << shown;
  }
}

// The position at offset 33 is a length when positive and a fraction of the bar when negative: on
// a bar of 100, both -0.5 and 50 put the arrow at x = 50.
TEST_F(LoadDrawing, BarPointLoadPosition) {
  Beams(1);
  fixture::AddLine(db, 2, 1, lkBeam);  // the same bar drawn from its second node
  // The record is a local copy, so the new direction reaches the model only through PutAttr.
  TLineAttrRec a = db.Lines().Attr(2);
  a.Direction = 2;
  db.Lines().PutAttr(2, a);
  struct Case {
    const char* name;
    int32_t line;
    float position;
    const char* arrow;
  };
  const Case cases[] = {
      {"a relative position", 1, -0.5f, "Line 50,71 50,0"},
      {"a length", 1, 50, "Line 50,71 50,0"},
      {"a quarter from the stored first node, on a bar drawn from its other end", 2, 25, "Line 75,71 75,0"},
  };
  for (const Case& c : cases) {
    db.Loads().Clear();
    const int64_t i = Add(Load(3, c.line, {{13, -10}, {33, c.position}}));
    dev.log.clear();
    d.DrawLoad(2, int32_t(i), false, 1);
    EXPECT_TRUE(dev.Has(c.arrow)) << c.name << "\n" << ::testing::PrintToString(dev.log);
  }
}

// Compares the figures of bar loads by pass: pass 1 fills them, pass 2 draws outlines, symbols and
// texts. A figure stands on the side the load comes from, so a positive Y load lies below the bar
// and a negative one above it.
TEST_F(LoadDrawing, BarLoadFigures) {
  Beams(1);
  struct Case {
    const char* name;
    TTeherRec load;
    int32_t pass;
    bool threeD;
    std::vector<std::string> present, absent;
  };
  // Builds a distributed load on bar 1. The component picks the value's offset, 4 bytes apart:
  // component 1 puts p1 at 13 and p2 at 37. The positions a1 and a2 are fractions when negative,
  // so -0.0f and -1 span the whole bar.
  auto distributed = [](float p1, float p2, int component, uint8_t system, uint8_t ramps, float a1, float a2) {
    TTeherRec r = Load(4, 1, {{9 + 4 * component, p1}, {33 + 4 * component, p2}, {58, a1}, {62, a2}});
    SetLoadByte(r, 57, system);
    SetLoadByte(r, 67, ramps);
    return r;
  };
  TTeherRec projected = distributed(-10, -10, 1, 'G', 0, -0.0f, -1);
  SetLoadByte(projected, 66, 1);
  // With 10 at one end and -10 at the other, the figure goes from 38 pixels below the bar to 38
  // above and crosses it at x = 50. On screen one polygon may cross itself, but OpenGL fills only
  // convex polygons reliably, so there it is cut at the crossing. With ramps 1 and both positions
  // at -0.5, the load climbs from each end to a peak at x = 50.
  const std::vector<Case> cases = {
      {"a load changing sign crosses the bar", distributed(10, -10, 1, 'G', 0, -0.0f, -1), 1, false,
       {"Polygon 0,0 0,-38 100,38 100,0 0,0"}, {}},
      {"and on OpenGL is filled as two triangles meeting on the bar", distributed(10, -10, 1, 'G', 0, -0.0f, -1), 1,
       true, {"Polygon3D 0,0,0 0,-38,0 50,0,0", "Polygon3D 50,0,0 100,38,0 100,0,0"}, {}},
      {"a triangular load peaks over the middle", distributed(-10, -10, 1, 'G', 1, -0.5f, -0.5f), 2, false,
       {"Polyline 0,0 50,38 50,38 100,0 0,0"}, {}},
      {"along local x the figure lies flat and keeps its value", distributed(5, 5, 0, 'L', 0, -0.0f, -1), 2, false,
       {"Polyline 0,0 0,0 100,0 100,0 0,0", "Text '5' 50,0 a0 h6 v8"}, {}},
      {"a projected load names itself", projected, 2, false, {"Text 'proj. -10' 50,38 a0 h6 v8"}, {}},
      {"prestress pulling outwards", Load(6, 1, {{9, -100}}), 2, false,
       {"Line 24,0 48,0", "Polyline 24,0 30,2 30,-2 24,0", "Line 76,0 52,0", "Polyline 76,0 70,-1 70,2 76,0"}, {}},
      {"an end load at the end only", Load(8, 1, {{37, 4}}), 2, false, {"Line 85,2 98,2", "Line 85,-2 98,-2"},
       {"Line 2,2 15,2"}},
  };
  for (const Case& c : cases) {
    db.Loads().Clear();
    const int64_t i = Add(c.load);
    dev.log.clear();
    // Dimension 1 selects the OpenGL route, whose entries carry three coordinates and a 3D name.
    dev.Dimension = c.threeD ? 1 : 0;
    d.Parts = kAllParts;
    d.DrawLoad(c.pass, int32_t(i), false, 1);
    for (const std::string& e : c.present)
      EXPECT_TRUE(dev.Has(e)) << c.name << ": " << e << " missing in\n" << ::testing::PrintToString(dev.log);
    for (const std::string& e : c.absent) EXPECT_FALSE(dev.Has(e)) << c.name << ": " << e;
  }
  dev.Dimension = 0;
}

// Loads the edge from 0 to 100 as a whole and again as two pieces meeting at x = 40. Values may
// appear only at the polygon's own vertices, so the joint at 40 stays unlabelled.
TEST_F(LoadDrawing, SplitPolygonEdgeIsLabelledAtItsVertices) {
  fixture::BuildGrid(db, 3, 2, true);  // domain 1
  TPoliListRec poly{};
  db.Loads().Polygons().Add(&poly);
  for (const TVector3& v : {TVector3{0, 0, 0}, TVector3{100, 0, 0}}) db.Loads().Polygons().AddSubItem(1, &v);
  // Makes a load with -10 in Y at both ends, running from p1 to p2 and tied to a polygon by the
  // number at offset 42. Kind 35, the edge itself, refers to no domain; the pieces of kind 32
  // refer to domain 1.
  auto piece = [](uint8_t kind, const TVector3& p1, const TVector3& p2, int32_t polygon) {
    TTeherRec r = Load(kind, kind == 35 ? 0 : 1, {{17, -10}, {21, -10}});
    SetLoadInt(r, 42, polygon);
    SetLoadInt(r, 46, 1);
    SetLoadPoint(r, 50, p1);
    SetLoadPoint(r, 74, p2);
    return r;
  };
  const int64_t edge = Add(piece(35, {0, 0, 0}, {100, 0, 0}, 1));
  const int64_t first = Add(piece(32, {0, 0, 0}, {40, 0, 0}, 1));
  const int64_t second = Add(piece(32, {40, 0, 0}, {100, 0, 0}, 1));
  const int64_t damaged = Add(piece(32, {0, 0, 0}, {40, 0, 0}, 5));  // no polygon 5

  dev.styleInLog = true;
  for (const int64_t i : {edge, first, second, damaged}) d.DrawLoad(2, int32_t(i), false, 1);
  std::vector<std::string> values;
  // Value texts start with the name of their axis system, so this keeps them and passes over other
  // texts.
  for (const std::string& t : Texts())
    if (t.find("'[G]") != std::string::npos) values.push_back(t);
  // Four loads give two texts: the first piece is labelled at 0, the second at 100, and neither
  // the edge nor the damaged piece adds one.
  EXPECT_EQ(values, (std::vector<std::string>{"Text '[G] Y: -10' 0,38 a0 h0 v8", "Text '[G] Y: -10' 100,38 a0 h2 v8"}));
  EXPECT_FALSE(dev.Has("Line 0,0 100,0 style1")) << "the edge itself is left to the pieces while values show";

  dev.log.clear();
  d.DrawLoad(2, int32_t(damaged), false, 1);
  EXPECT_TRUE(dev.log.empty()) << "a piece of a polygon the table does not hold is not drawn";

  // With values off the edge draws its own line again, in style 1.
  view.switches[43] = false;
  d.DrawLoad(2, int32_t(edge), false, 1);
  EXPECT_TRUE(dev.Has("Line 0,0 100,0 style1"));
}

namespace {

// A square surface element 100 x 100 in the X-Y plane, its edges plain lines.
void Square(TKorvDataBase& db) {
  // The numbers used below are fixed, so the model must be empty when this is called: the corners
  // become nodes 1 to 4.
  for (TCoordRec p : {TCoordRec{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}) db.Nodes().AddNode(p, 0, false, 0);
  for (int k = 1; k <= 4; ++k) fixture::AddLine(db, k, k % 4 + 1, lkPlainEdge);
  fixture::AddSurface(db, {1, 2, 3, 4}, {1, 2, 3, 4});
}

}  // namespace

// Checks how many labels a surface load gets, where they stand and how much of its figure is
// drawn. Labels sit at the centre, 50,50; with two components the first moves up 5 pixels and the
// second follows one text line below it.
TEST_F(LoadDrawing, SurfaceLoadLabelsAndArrows) {
  Square(db);
  // The sign of the font height is dropped before one pixel is added, which gives the distance
  // between stacked labels.
  const double line = std::abs(dev.Font.Height()) + 1;
  auto text = [](const std::string& t, double y) {
    return "Text '" + t + "' 50," + TRecordingDevice::N(y) + " a0 h6 v8";
  };
  struct Case {
    const char* name;
    TTeherRec load;
    bool mesh;  // switch 21
    std::vector<std::string> texts;
    int lines;  // of the lifted outline (per edge two along its top and the two verticals) or of in-plane arrows
  };
  // Each component has one value per corner, 4 bytes apart: X from offset 9 and Z from 41. Two
  // loaded components give two outlines of 16 lines each, hence 32.
  TTeherRec xz = Load(16, 1, {{9, 2}, {13, 2}, {17, 2}, {21, 2}, {41, -5}, {45, -5}, {49, -5}, {53, -5}});
  // The corners hold -2, -2, -8 and -8, so the mean on the label is -20 / 4 = -5.
  TTeherRec fluid = Load(16, 1, {{41, -2}, {45, -2}, {49, -8}, {53, -8}});
  TTeherRec inPlane = Load(16, 1, {{9, 3}, {13, 3}, {17, 3}, {21, 3}});
  SetLoadByte(inPlane, 57, 'L');
  // The same sloping load with byte 59 set counts as a domain's share: its 16 lines are still
  // drawn, but its label depends on switch 21.
  TTeherRec share = fluid;
  SetLoadByte(share, 59, 1);
  const std::vector<Case> cases = {
      {"two components stack their labels, the upper 5 pixels above the centre", xz, false,
       {text("x: 2", 55), text("z: -5", 55 - line)}, 32},
      {"a sloping load is labelled with its mean", fluid, false, {text("z: -5", 50)}, 16},
      {"an in-plane load with its value shows one arrow", inPlane, false, {text("x': 3", 50)}, 1},
      {"a domain's share is drawn but not labelled without the mesh", share, false, {}, 16},
      {"and labelled with it", share, true, {text("z: -5", 50)}, 16},
  };
  for (const Case& c : cases) {
    db.Loads().Clear();
    const int64_t i = Add(c.load);
    view.switches[21] = c.mesh;
    dev.log.clear();
    d.DrawLoad(2, int32_t(i), false, 1);
    EXPECT_EQ(Texts(), c.texts) << c.name;
    EXPECT_EQ(dev.Count("Line"), c.lines) << c.name;
  }
  // Without values shown the in-plane figure has all three arrows.
  db.Loads().Clear();
  const int64_t i = Add(inPlane);
  // Turning the values off gives the in-plane figure back the two arrows it gives up while its
  // label is shown.
  view.switches[43] = false;
  dev.log.clear();
  d.DrawLoad(2, int32_t(i), false, 1);
  EXPECT_EQ(dev.Count("Line"), 3);
}

// Only the loaded edges get a strip: two filled polygons in pass 1, and one label for each in pass
// 2.
TEST_F(LoadDrawing, EdgeLoadStripsOnTheLoadedEdges) {
  Square(db);
  // Edge 2 has its end values at 49 and 53 and its byte at 110; edge 4 has them at 65 and 69, with
  // byte 112.
  TTeherRec r = Load(17, 1, {{49, 4}, {53, 4}, {65, 4}, {69, 4}});  // Y on edges 2 and 4
  SetLoadByte(r, 110, 1);
  SetLoadByte(r, 112, 1);
  const int64_t i = Add(r);
  d.DrawLoad(1, int32_t(i), false, 1);
  EXPECT_EQ(dev.Count("Polygon"), 2);
  dev.log.clear();
  d.DrawLoad(2, int32_t(i), false, 1);
  // Edge 2 runs up the right side: its strip stands 38 pixels below it (the load points up).
  EXPECT_TRUE(dev.Has("Polyline 100,-38 100,12 100,62")) << ::testing::PrintToString(dev.log);
  EXPECT_EQ(Texts().size(), 2u);
}

// A load along a line inside the element, acting along that line, is drawn as a row of arrows, not
// as a filled figure.
TEST_F(LoadDrawing, LineLoadAlongItsLine) {
  Square(db);
  // Places the load at y = 50 from x = 10 to x2. Offsets 9 and 13 hold the axial value at the two
  // ends, 33 and 37 the moment.
  auto lineLoad = [](double x2, std::initializer_list<std::pair<int, float>> singles) {
    TTeherRec r = Load(34, 1, singles);
    SetLoadByte(r, 41, 1);  // local axes
    SetLoadPoint(r, 50, {10, 50, 0});
    SetLoadPoint(r, 74, {x2, 50, 0});
    return r;
  };
  struct Case {
    const char* name;
    TTeherRec load;
    int arrows;
    std::vector<std::string> texts;
  };
  // A constant load is labelled once at mid-length: (10 + 90) / 2 = 50 on the long line and (10 +
  // 30) / 2 = 20 on the short one. Values that change from 4 to 6 and from 2 to 3 need a text at
  // each end. The number of arrows falls with the length, from two on 80 pixels to one on 20, but
  // not to none.
  const std::vector<Case> cases = {
      {"along local x: a row of arrows and one text", lineLoad(90, {{9, 4}, {13, 4}}), 2,
       {"Text '[L] X: 4' 50,50 a0 h6 v8"}},
      {"an axial load with a line moment: one text at each end", lineLoad(90, {{9, 4}, {13, 6}, {33, 2}, {37, 3}}), 2,
       {"Text '[L] X: 4 M: 2' 10,50 a0 h0 v8", "Text '[L] X: 6 M: 3' 90,50 a0 h2 v8"}},
      {"a short line still gets an arrow", lineLoad(30, {{9, 4}, {13, 4}}), 1, {"Text '[L] X: 4' 20,50 a0 h6 v8"}},
  };
  for (const Case& c : cases) {
    db.Loads().Clear();
    const int64_t i = Add(c.load);
    dev.log.clear();
    d.DrawLoad(1, int32_t(i), false, 1);
    EXPECT_TRUE(dev.log.empty()) << c.name << ": nothing is filled along the line";
    // The log needs no clearing between the passes, because pass 1 has just been shown to leave it
    // empty.
    d.DrawLoad(2, int32_t(i), false, 1);
    EXPECT_EQ(Texts(), c.texts) << c.name;
    // Filled single heads for the load; the moment's open double heads draw no polygon.
    EXPECT_EQ(dev.Count("Polygon"), c.arrows) << c.name;
  }
}

TEST_F(LoadDrawing, DomainSelfWeightInsetIntoTheDomain) {
  // A square domain 100 x 100 with two square holes, each contour of four lines.
  auto contour = [&](double x0, double y0, double size) {
    // The next free node number, taken before the corners are added, so the contour can be built
    // repeatedly in one model.
    const int32_t first = int32_t(db.Nodes().Count()) + 1;
    for (TCoordRec p : {TCoordRec{x0, y0, 0}, {x0 + size, y0, 0}, {x0 + size, y0 + size, 0}, {x0, y0 + size, 0}})
      db.Nodes().AddNode(p, 0, false, 0);
    TRegioPoliDataA edges;
    for (int k = 0; k < 4; ++k)
      edges.push_back({int32_t(fixture::AddLine(db, first + k, first + (k + 1) % 4, lkPlainEdge)), 1});
    return edges;
  };
  // Outline and holes are built with the same direction of travel, so the side of the inset has to
  // follow from their role and not from their winding.
  const int64_t domain = fixture::AddDomain(db, contour(0, 0, 100));
  fixture::AddHole(db, domain, contour(10, 10, 20));
  fixture::AddHole(db, domain, contour(60, 60, 20));
  const int64_t i = Add(Load(25, int32_t(domain), {}));
  dev.styleInLog = true;
  d.DrawLoad(2, int32_t(i), false, 1);
  std::vector<std::string> contours;
  for (const auto& e : dev.log)
    if (e.rfind("Polyline", 0) == 0) contours.push_back(e);
  // 8 pixels into the domain: inside the outline, outside each hole; dashed.
  EXPECT_EQ(contours, (std::vector<std::string>{"Polyline 8,8 92,8 92,92 8,92 8,8 style1",
                                                "Polyline 2,2 38,2 38,38 2,38 2,2 style1",
                                                "Polyline 52,52 88,52 88,88 52,88 52,52 style1"}));
  EXPECT_EQ(Texts().size(), 1u) << "one label for the domain";
}

// Two loaded edges of one polygon must be picked as a single item. The third side carries no load
// and adds nothing to the entry.
TEST_F(LoadDrawing, OpenGlPassRecordsOnePickEntryPerLoadPolygon) {
  fixture::BuildGrid(db, 3, 2, true);
  TPoliListRec poly{};
  db.Loads().Polygons().Add(&poly);
  for (const TVector3& v : {TVector3{0, 0, 0}, TVector3{100, 0, 0}, TVector3{100, 50, 0}})
    db.Loads().Polygons().AddSubItem(1, &v);
  auto edge = [](const TVector3& p1, const TVector3& p2) {
    TTeherRec r = Load(35, 0, {});
    SetLoadInt(r, 42, 1);
    SetLoadPoint(r, 50, p1);
    SetLoadPoint(r, 74, p2);
    return r;
  };
  const int64_t first = Add(edge({0, 0, 0}, {100, 0, 0}));
  Add(edge({100, 0, 0}, {100, 50, 0}));
  TAzonPoliListObj picks;
  picks.Create();
  // The view only points at this local list, so the pointer is cleared again before the list goes
  // out of scope; the view lives on in the fixture.
  view.loadPicks = &picks;
  dev.Dimension = 1;
  d.Parts = kPartSymbols;
  d.Draw();
  dev.Dimension = 0;
  EXPECT_TRUE(dev.Has("Line3D 0,0,0 100,0,0")) << "dashed on OpenGL also while values show";
  view.loadPicks = nullptr;
  // Stops the test if the count is wrong, so that entry 1 is not read from an empty list.
  ASSERT_EQ(picks.Count(), 1);
  TAzonPoliRec e{};
  picks.GetEntry(1, e);
  // The entry names the first edge load of the polygon and has kind 34, although the loads
  // themselves are of kind 35.
  EXPECT_EQ(e.ItemNumber, first);
  EXPECT_EQ(e.Kind, 34);
  EXPECT_EQ(e.VertexCount, 4);  // the two edges as point pairs
}
