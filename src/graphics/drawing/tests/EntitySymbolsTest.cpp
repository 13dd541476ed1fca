// Protects the model's entity symbols: node and midside markers by kind, support symbols (long, short, selected, loaded, along edges), mass labels and point values.
#include <gtest/gtest.h>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeView.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "loads/data/DBTomegObj.h"
#include "loads/data/LoadRecords.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// Goes through DrawColor, so an expected text follows the current colour table and does not fix an
// RGB value here.
std::string C(int32_t colour) { return " c" + std::to_string(DrawColor(colour)); }

// A model of two nodes, (10, 20) and (110, 20), and the line between them.
struct TModel {
  TKorvDataBase db;
  TModel() {
    // Create comes before any record is added. The nodes then get the numbers 1 and 2 in order of
    // adding, which AddLine and the tests rely on.
    db.Create();
    db.Nodes().AddNode({10, 20, 0}, 0, false, 0);
    db.Nodes().AddNode({110, 20, 0}, 0, false, 0);
    fixture::AddLine(db, 1, 2, lkBeam);
  }
};

struct NodeCase {
  const char* name;
  bool midside;
  uint8_t kindByte;  // the node's or the line's midside attribute byte
  bool meshNode;     // node flag 0x0001
  bool refused;      // the view allows no symbol here
  bool switch12;
  uint32_t parts;
  bool threeD;
  // The complete expected log in drawing order. An empty list means that nothing at all may be
  // drawn.
  std::vector<std::string> log;
};

}  // namespace

TEST(EntitySymbols, NodeAndMidsideMarkers) {
  // The marker's square reaches one pixel to each side of the point 10,20, giving 9..11 by 19..21.
  // A node adds a dot in the middle, while a midside marker has the square alone.
  const std::string box = "Rect 9,19 11,21";
  const std::vector<NodeCase> cases = {
      {"plain node", false, 0, false, false, true, kAllParts, false, {box + Pen(5, 1), "Dot 10,20" + C(5)}},
      {"mesh node", false, 0, true, false, true, kAllParts, false, {box + Pen(70, 1), "Dot 10,20" + C(70)}},
      {"kind byte wins over the mesh flag", false, 3, true, false, true, kAllParts, false,
       {box + Pen(8, 1), "Dot 10,20" + C(8)}},
      {"node on an OpenGL device", false, 0, false, false, true, kAllParts, true, {"Point3D 10,20,0 s3" + C(5)}},
      {"view refuses the symbol", false, 0, false, true, true, kAllParts, false, {}},
      {"node symbols switched off", false, 0, false, false, false, kAllParts, false, {}},
      {"no geometry part", false, 0, false, false, true, kAllParts ^ kPartGeometry, false, {}},
      {"midside node", true, 0, false, false, true, kAllParts, false, {box + Pen(70, 1)}},
      {"midside node with a kind byte", true, 1, false, false, true, kAllParts, false, {box + Pen(8, 1)}},
      {"midside on an OpenGL device", true, 0, false, false, true, kAllParts, true, {"Point3D 10,20,0 s3" + C(70)}},
  };
  for (const NodeCase& c : cases) {
    // A new model for each case keeps the kind byte and the mesh flag of one case out of the next.
    TModel m;
    if (c.midside) {
      TLineFpAttrRec fp{};
      // The record is read first and written back with one field changed, so the line's other
      // attributes keep their values.
      m.db.Lines().GetFpAttr(1, fp);
      fp.DofMask = c.kindByte;
      m.db.Lines().FpAttrs().Put(1, &fp);
    } else {
      m.db.Nodes().PutDofMask(1, c.kindByte);
      // Passing the case's value clears the flag as well as setting it, so the plain cases state
      // their condition too.
      m.db.Nodes().SetFlag(1, 0x0001, c.meshNode);
    }
    TFakeView view(&m.db);
    view.switches[12] = c.switch12;
    if (c.refused) view.noSymbol = {1};
    TRecordingDevice dev;
    dev.penInLog = true;
    if (c.threeD) dev.Dimension = 1;
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    d.Parts = c.parts;
    d.CurIndex = 1;
    // The marker methods take their position from slot 1 of these arrays. That is why a midside
    // case also expects 10,20 and not the real middle of the line, 60,20.
    d.WorldPts[1] = d.ScreenPts[1] = {10, 20, 0};
    if (c.midside) d.DrawMidsideSymbol();
    else d.DrawNodeSymbol();
    // Comparing the whole log catches extra figures and a changed order as well as missing ones.
    EXPECT_EQ(dev.log, c.log) << c.name;
  }
}

namespace {

struct SupportCase {
  const char* name;
  // Runs parallel to segments: components[k] takes segments[k], so both lists must have the same
  // length. Components 0..2 are translations and 3..5 the rotations about the same axes.
  std::vector<int> components;  // 0..5 supported, with their segments below
  std::vector<std::array<TVector3, 2>> segments;
  bool selected, loaded;
  std::vector<std::string> log;
};

}  // namespace

TEST(EntitySymbols, NodalSupportSymbols) {
  const TVector3 p{10, 20, 0};
  // The segments come from the view and the drawing adapts them. A lone translation from 10 to 0
  // is drawn on to -10, twice its 10 pixels. With a rotation from 10 to -10 over it, the
  // translation keeps its 10 pixels and the rotation covers only its outer half, from 0 to -10.
  // Segments of 1 and 2 pixels become squares around the node.
  const std::vector<SupportCase> cases = {
      {"a lone translation is drawn twice as long", {0}, {{p, {0, 20, 0}}}, false, false,
       {"Line 10,20 -10,20" + Pen(32, 3)}},
      {"a rotation over its translation starts halfway", {0, 3}, {{p, {0, 20, 0}}, {p, {-10, 20, 0}}}, false, false,
       {"Line 0,20 -10,20" + Pen(33, 3), "Line 10,20 0,20" + Pen(32, 3)}},
      {"a short translation is a 3-pixel square", {0}, {{p, {9, 20, 0}}}, false, false,
       {"Rect 9,19 11,21" + Pen(32, 1)}},
      {"a short rotation is a 4-pixel square", {4}, {{p, {8, 20, 0}}}, false, false,
       {"Rect 8,18 12,22" + Pen(33, 1)}},
      {"no supported component draws nothing", {}, {}, false, false, {}},
      {"a selected support is red with its marker", {1}, {{p, {10, 10, 0}}}, true, false,
       {"Line 10,20 10,0" + Pen(31, 3), "Rect 7,17 13,23" + Pen(31, 1)}},
      {"a support displacement adds a dotted line", {2}, {{p, {20, 20, 0}}}, false, true,
       {"Line 10,20 30,20" + Pen(32, 3), "Line 10,20 30,20 pen0/1 style2"}},
      {"a selected displaced support has no dotted line", {2}, {{p, {20, 20, 0}}}, true, true,
       {"Line 10,20 30,20" + Pen(31, 3), "Rect 7,17 13,23" + Pen(31, 1)}},
  };
  for (const SupportCase& c : cases) {
    TModel m;
    TSupportRec r{};
    r.Kind = skGlobal;
    r.Node = 1;
    m.db.Supports().AddSupport(r);
    // The bit 0x8000 marks the support itself as selected. The expected result is colour 31 in
    // place of 32 or 33, plus the square marker around the node.
    m.db.Supports().SetFlag(1, 0x8000, c.selected);
    TFakeView view(&m.db);
    view.switches[13] = view.switches[14] = true;
    view.supportLoad = c.loaded;
    for (size_t k = 0; k < c.components.size(); ++k) {
      // The flag and the segment share the component's index. Only flagged components are expected
      // in the log, so both must be filled together.
      view.supportAxes.Flags[size_t(c.components[k])] = 1;
      view.supportAxes.Segments[size_t(c.components[k])] = c.segments[k];
    }
    TRecordingDevice dev;
    dev.penInLog = dev.styleInLog = true;
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    d.DrawSupport(1, false);
    EXPECT_EQ(dev.log, c.log) << c.name;
    // The symbols use a pen 3 wide and, for a displacement, a dotted one. Both settings must be
    // put back, or whatever is drawn next on the device would inherit them.
    EXPECT_EQ(dev.Pen.Width, 1) << c.name;
    EXPECT_EQ(dev.Pen.Style, TPenStyle::psSolid) << c.name;
  }
}

TEST(EntitySymbols, LineSupportSymbols) {
  struct Case {
    const char* name;
    // Three translations followed by three rotations. Each group gives one line however many of
    // its components are set: {0, 0, 0, 1, 1, 1} is drawn once, {1, 0, 0, 0, 0, 1} twice.
    std::array<double, 6> stiffness;
    bool selected, loaded;
    std::vector<std::string> log;
  };
  // The symbol runs along the whole supported line, from node 1 to node 2.
  const std::string seg = "Line 10,20 110,20";
  const std::vector<Case> cases = {
      {"rotations only: once, in the support's style", {0, 0, 0, 1, 1, 1}, false, false, {seg + Pen(33, 3) + " style2"}},
      {"translations, then rotations dashed", {1, 0, 0, 0, 0, 1}, false, false,
       {seg + Pen(32, 3) + " style2", seg + Pen(33, 3) + " style1"}},
      {"selected: solid and red", {1, 0, 0, 0, 0, 1}, true, false, {seg + Pen(31, 3), seg + Pen(31, 3)}},
      {"displaced: dashed", {0, 1, 0, 0, 0, 0}, false, true, {seg + Pen(32, 3) + " style1"}},
      {"every component zero: nothing", {0, 0, 0, 0, 0, 0}, false, false, {}},
  };
  for (const Case& c : cases) {
    TModel m;
    TSupportRec r{};
    r.Kind = skLineGlobal;
    // A line support names its line in Ref, where the nodal supports above name their node in
    // Node.
    r.Ref = 1;
    for (int k = 0; k < 6; ++k) r.Stiffness[k] = c.stiffness[size_t(k)];
    m.db.Supports().AddSupport(r);
    m.db.Lines().SetFlag(1, 0x8000, c.selected);
    TFakeView view(&m.db);
    view.switches[13] = view.switches[14] = true;
    view.supportLoad = c.loaded;
    TRecordingDevice dev;
    dev.penInLog = dev.styleInLog = true;
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    // The dotted style is expected as style2. It gives way to a dash when a displacement is shown
    // or when rotations follow translations, and to a solid pen when the line is selected.
    d.SupportPenStyle = uint8_t(TPenStyle::psDot);
    d.DrawSupport(1, false);
    EXPECT_EQ(dev.log, c.log) << c.name;
  }
}

TEST(EntitySymbols, SupportsOutsideTheTablesDrawNothing) {
  TModel m;
  TSupportRec r{};
  r.Kind = skLineGlobal;
  r.Ref = 7;  // no such line
  // A non-zero stiffness makes the missing line the reason for drawing nothing, since a support
  // with every component zero draws nothing anyway.
  r.Stiffness[0] = 1;
  m.db.Supports().AddSupport(r);
  // Clears Ref and the stiffness left from the first support, so the second record differs from a
  // usable one by its kind.
  r = {};
  r.Kind = 9;  // no such kind
  r.Node = 1;
  m.db.Supports().AddSupport(r);
  TFakeView view(&m.db);
  view.switches[13] = true;
  view.supportAxes.Flags.fill(1);
  TRecordingDevice dev;
  TStdDrawing d(&dev, nullptr, 0);
  d.View = &view;
  // Supports 1 and 2 are the two bad records. Numbers 0 and 3 lie just outside the table of two.
  for (int32_t s : {0, 1, 2, 3}) d.DrawSupport(s, false);
  EXPECT_TRUE(dev.log.empty());
}

namespace {

class MassLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is set before the text tables are opened. Both are program-wide state, so
    // TearDown closes the tables and then clears the folder for the tests that follow.
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  void TearDown() override {
    CloseTextTables();
    ProgramDir.clear();
  }
};

}  // namespace

TEST_F(MassLabels, OneValueWhenEqualElseOneLinePerComponent) {
  struct Case {
    const char* name;
    std::array<float, 3> mass;
    // Expected labels from top to bottom. The lowest stands at y 20 + 4 + 1 = 25, and those above
    // it at 38 and 51. A zero component gets no label, and three equal ones share a single label
    // without an axis letter.
    std::vector<std::string> texts;
  };
  // Font height 12: lines 13 pixels apart, the last 4 above the node; the label adds 3 right and 1 up.
  const std::vector<Case> cases = {
      {"three equal components", {5, 5, 5}, {"Text '5' 15,25 a0 h0 v8"}},
      {"two equal and one zero", {2, 2, 0}, {"Text 'x:2' 15,38 a0 h0 v8", "Text 'y:2' 15,25 a0 h0 v8"}},
      {"three different", {1, 2, 3},
       {"Text 'x:1' 15,51 a0 h0 v8", "Text 'y:2' 15,38 a0 h0 v8", "Text 'z:3' 15,25 a0 h0 v8"}},
      {"z alone", {0, 0, 4}, {"Text 'z:4' 15,25 a0 h0 v8"}},
  };
  for (const Case& c : cases) {
    TModel m;
    TTomegRec r{};
    r.Node = 1;
    for (int k = 0; k < 3; ++k) r.Mass[k] = c.mass[size_t(k)];
    m.db.Masses().AddMass(r);
    TFakeView view(&m.db);
    view.switches[55] = true;
    TRecordingDevice dev;
    // By the VCL convention a negative height is the character height itself, here 12 pixels.
    dev.Font.SetHeight(-12);
    dev.penInLog = true;
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    d.DrawMass(1);
    std::vector<std::string> texts;
    // The log also holds the mass circle, so the labels are picked out and compared in order, and
    // the circle is checked separately.
    for (const auto& e : dev.log)
      if (e.starts_with("Text")) texts.push_back(e);
    EXPECT_EQ(texts, c.texts) << c.name;
    EXPECT_TRUE(dev.Has("Circle 10,20 r6" + Pen(9, 3))) << c.name;
  }
}

TEST(EntitySymbols, PointValueNeedsANonZeroLeadingNumber) {
  struct Case {
    std::string text;
    bool written;
  };
  // The first number in the text decides. Text before it is passed over, as in R=1e3, and a comma
  // counts as a decimal sign, so 0,00 is zero. A text without a number, or with a malformed one
  // such as 1.2.3, is not written.
  const std::vector<Case> cases = {
      {"12.5 kN", true}, {"-3", true}, {"R=1e3", true}, {"0,00", false}, {"0.000 kN", false},
      {"kN", false},     {"", false},  {"1.2.3", false},
  };
  for (const Case& c : cases) {
    TFakeView view;
    TRecordingDevice dev;
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    d.DrawPointValue({10, 20, 0}, {10, 20, 0}, 2, 8, 5, 1, c.text);
    EXPECT_EQ(dev.log.size(), c.written ? 1u : 0u) << c.text;
    // Guards the read of the first log entry, which does not exist when nothing was written.
    if (c.written) {
      EXPECT_EQ(dev.log[0], "Text '" + c.text + "' 12,20 a0 h2 v8");
    }
    // The value is written with horizontal alignment 2, and the device must be back at 0
    // afterwards. This is checked for the unwritten texts too.
    EXPECT_EQ(dev.TextAlignH, 0);
  }
}
