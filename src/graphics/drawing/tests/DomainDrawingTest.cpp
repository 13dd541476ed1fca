// Protects the drawing of domains: contours inside the region in their kind colour or the selection pen, hole selection and single contours, the gates of the labels, the outlines recorded for picking, the OpenGL face, and which domains the load drawers draw.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/geometry/AzonPoliList.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeView.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "model/core/ChangeSet.h"
#include "model/tests/ModelFixture.h"

namespace {

// The using declaration makes StepDomains callable from a test, so the pass over the domains can
// be run as well as DrawDomain and RedrawDomain for a single one.
class TDomainProbe : public TStdDrawing {
 public:
  using TStdDrawing::TStdDrawing;
  using TStdDrawing::StepDomains;
};

// A slab 0..100 x 0..60 (domain 1, material 7, thickness 0.25) with two square holes,
// 20..40 and 60..80 across 20..40, and a second domain 120..160 x 0..40 without holes.
struct TSlab {
  TKorvDataBase db;
  // The order of the calls fixes the numbers the tests rely on: nodes 1 to 4 are the slab's
  // corners, the holes become contours 1 and 2 of domain 1, and the square without holes becomes
  // domain 2.
  TSlab() {
    db.Create();
    // Adds four corner nodes and the lines joining them, and returns the closed ring of edges.
    // Nodes and lines are created in the same turn for every square; only the returned edges
    // differ for a clockwise one.
    auto square = [&](double x0, double y0, double x1, double y1, bool clockwise) {
      const int32_t n = int32_t(db.Nodes().Count());
      // The lines below count on the new nodes being numbered n + 1 to n + 4. For the first hole n
      // is 4, so it gets nodes 5 to 8, and the modulo closes the ring with a line from 8 back to
      // 5.
      for (TCoordRec p : {TCoordRec{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}}) db.Nodes().AddNode(p, 0, true, 0);
      TRegioPoliDataA edges;
      for (int k = 0; k < 4; ++k)
        edges.push_back({int32_t(fixture::AddLine(db, n + 1 + k, n + 1 + (k + 1) % 4, lkPlainEdge)), 1});
      // Turning the ring round takes both steps: the edges come in reverse order and Direction 2
      // walks each line from its end to its start. The first hole then runs 20,20 to 20,40 to
      // 40,40 to 40,20.
      if (clockwise) {
        std::reverse(edges.begin(), edges.end());
        for (auto& e : edges) e.Direction = 2;
      }
      return edges;
    };
    fixture::AddDomain(db, square(0, 0, 100, 60, false), ekPlate);
    fixture::AddHole(db, 1, square(20, 20, 40, 40, true));
    fixture::AddHole(db, 1, square(60, 20, 80, 40, true));
    fixture::AddDomain(db, square(120, 0, 160, 40, false), ekPlate);
    // The record is read before it is changed and put back, so whatever AddDomain stored in the
    // other fields stays.
    TDomainRec r{};
    db.Domains().GetDomain(1, r);
    r.Props.Material = 7;
    r.Props.Thickness = 0.25f;
    db.Domains().PutDomain(1, r);
    db.Changed({ckModified});
  }
  // A surface element that lies in domain 1.
  void Mesh() {
    // Reuses the corner nodes and outline lines of domain 1, so this one element spans the whole
    // slab, holes included. It is surface 1 because the model has no other; call this once per
    // model.
    fixture::AddSurface(db, {1, 2, 3, 4}, {1, 2, 3, 4}, ekPlate);
    TSurfaceRec s = db.Surfaces().Surface(1);
    s.Domain = 1;
    db.Surfaces().PutSurface(1, s);
    db.Changed({ckSurfaceElements, ckModified});
  }
};

// Builds the ending that a logged line carries while penInLog is set: colour 255 and width 1 give
// " pen255/1".
std::string RawPen(TColor colour, int32_t width) { return " pen" + std::to_string(colour) + "/" + std::to_string(width); }

// Keeps the order of the log, so comparing the result also checks the order of drawing.
std::vector<std::string> Starting(const std::vector<std::string>& log, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : log)
    if (e.starts_with(prefix)) out.push_back(e);
  return out;
}

}  // namespace

TEST(DomainDrawing, ContoursInsideTheRegionWithTheirPens) {
  TSlab m;
  TFakeView view(&m.db);
  view.switches[67] = true;
  TRecordingDevice dev(200, 100);
  dev.penInLog = true;
  TDomainProbe d(&dev, nullptr, 0);
  d.View = &view;
  const std::string kind = RawPen(d.DomainKindColor(1), 1), sel = RawPen(DrawColor(3), SelLineWidth);
  // The outline 0..100 x 0..60 moved 5 inwards on each side: 5..95 x 5..55.
  const std::vector<std::string> outer = {"Line 5,5 95,5", "Line 95,5 95,55", "Line 95,55 5,55", "Line 5,55 5,5"};
  // The holes' contours stand 5 pixels off them into the slab.
  const std::vector<std::string> hole1 = {"Line 15,15 15,45", "Line 15,45 45,45", "Line 45,45 45,15",
                                          "Line 45,15 15,15"};
  const std::vector<std::string> hole2 = {"Line 55,15 55,45", "Line 55,45 85,45", "Line 85,45 85,15",
                                          "Line 85,15 55,15"};
  // Takes the lines by value, so the shared lists stay without a pen and can be used again with
  // another one.
  auto with = [](std::vector<std::string> lines, const std::string& pen) {
    for (auto& l : lines) l += pen;
    return lines;
  };
  struct Case {
    const char* name;
    bool domainSelected, hole1Selected;
    // -1 draws every contour, 0 the outline alone, and a positive number the hole with that
    // number.
    int32_t contour;
    std::vector<std::vector<std::string>> lines;
  };
  const std::vector<Case> cases = {
      {"every contour in the kind colour", false, false, -1, {with(outer, kind), with(hole1, kind), with(hole2, kind)}},
      {"a selected hole in the selection pen, the outline in its kind colour", false, true, -1,
       {with(outer, kind), with(hole1, sel), with(hole2, kind)}},
      {"a selected domain with its holes unselected", true, false, -1,
       {with(outer, sel), with(hole1, kind), with(hole2, kind)}},
      {"contour 2: only the second hole", false, false, 2, {with(hole2, kind)}},
      {"contour 0: only the outline", false, true, 0, {with(outer, kind)}},
  };
  for (const Case& c : cases) {
    // Both flags are written for every case, also when false, because the model is shared and a
    // selection would otherwise carry over into the next case.
    m.db.Domains().SetFlag(1, 0x8000, c.domainSelected);
    m.db.Domains().SetHoleFlag(1, 1, c.hole1Selected, 0x8000);
    dev.log.clear();
    d.RedrawDomain(1, c.contour, &dev, false, false, nullptr);
    std::vector<std::string> expected;
    for (const auto& l : c.lines) expected.insert(expected.end(), l.begin(), l.end());
    EXPECT_EQ(Starting(dev.log, "Line "), expected) << c.name;
    // The width must be back at 1 even after the wider or narrower selection pen was used, so that
    // later drawing does not inherit it.
    EXPECT_EQ(dev.Pen.Width, 1) << c.name;
  }
}

TEST(DomainDrawing, OutlinesAreRecordedOnceAndFoundAgainBehindAnotherDomainsHoles) {
  TSlab m;
  TFakeView view(&m.db);
  view.switches[67] = true;
  TRecordingDevice dev(200, 100);
  TDomainProbe d(&dev, nullptr, 0);
  d.View = &view;
  // Domain 2 first: the empty table grows to hold it.
  d.DrawDomain(2, -1, false);
  d.DrawDomain(1, -1, false);
  const std::vector<std::string> first = dev.log;
  // One entry for domain 2, then three for domain 1: its outline and two holes.
  ASSERT_EQ(view.outlines->Count(), 4);
  // The index holds, per domain, the number of its first entry, counted from 1: domain 1 starts at
  // entry 2 and domain 2 at entry 1.
  EXPECT_EQ(view.outlineIndex, (std::vector<int32_t>{2, 1}));
  // Later passes draw from the recorded outlines, also of the domain whose number is below the
  // list's length although its entry stands behind the holes of another domain.
  dev.log.clear();
  d.DrawDomain(2, -1, false);
  d.DrawDomain(1, -1, false);
  EXPECT_EQ(dev.log, first);
  EXPECT_EQ(view.outlines->Count(), 4);
  // The view emptied its list (its positions changed): the outlines are recorded anew.
  view.outlines->Clear();
  dev.log.clear();
  d.DrawDomain(1, -1, false);
  d.DrawDomain(2, -1, false);
  EXPECT_EQ(view.outlines->Count(), 4);
  // Only the list was emptied, so the index still held 2 and 1 from before. Drawn in the other
  // order, domain 1 takes entries 1 to 3 and domain 2 starts at 4.
  EXPECT_EQ(view.outlineIndex, (std::vector<int32_t>{1, 4}));
  TAzonPoliRec e{};
  ASSERT_TRUE(view.outlines->GetEntry(3, e));
  EXPECT_EQ(e.ItemNumber, 1);
  EXPECT_EQ(e.CurveMark, 1);  // a hole
}

namespace {

// ProgramDir is set before the text tables are opened and cleared after they are closed, so this
// global state does not outlast a test.
class DomainLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  void TearDown() override {
    CloseTextTables();
    ProgramDir.clear();
  }
};

}  // namespace

TEST_F(DomainLabels, LabelsAndLocalAxesFollowTheirGates) {
  struct Case {
    const char* name;
    // The numbers of the view switches turned on; all others stay as the fake view sets them up.
    std::vector<int> switches;
    bool selected, meshed;
    int lines;  // contour lines (12), and the local axes besides
    std::vector<std::string> texts;
  };
  // Switch 70 is on in the second and fourth cases too, yet only 12 lines are expected there: the
  // axes need switch 67 and are left out once the mesh is shown.
  const std::vector<Case> cases = {
      {"switch 67 off, unselected: nothing", {71}, false, false, 0, {}},
      {"switch 67 off, selected: contours without labels", {71, 70}, true, false, 12, {}},
      {"number, material and thickness", {67, 71, 42, 54}, false, false, 12, {"1", "7", "t=0.25"}},
      {"a meshed domain with the mesh shown: contours only", {67, 71, 70, 21}, false, true, 12, {}},
      {"a meshed domain without the mesh shown keeps its labels", {67, 71}, false, true, 12, {"1"}},
      {"local axes with switch 70: three axis lines more", {67, 70}, false, false, 12 + 3, {}},
  };
  for (const Case& c : cases) {
    // A fresh model for each case, since Mesh() changes it for good.
    TSlab m;
    if (c.meshed) m.Mesh();
    m.db.Domains().SetFlag(1, 0x8000, c.selected);
    m.db.Domains().SetFlag(2, 0x8000, false);
    TFakeView view(&m.db);
    for (int s : c.switches) view.switches[size_t(s)] = true;
    TRecordingDevice dev(200, 100);
    TDomainProbe d(&dev, nullptr, 0);
    d.View = &view;
    // These two are the same for every case, so differences come only from the switches, the
    // selection and the mesh.
    d.SuppressSurfaceLabels = 0;
    d.Parts = kAllParts;
    // Domain 2 only through the step: it is never selected.
    d.StepDomains();
    // What stands at domain 1 (domain 2 lies right of x = 110).
    std::vector<std::string> texts;
    for (const auto& e : Starting(dev.log, "Text '")) {
      const size_t end = e.find('\'', 6);
      // In "Text '7' 50,30" the text starts at index 6 and the closing quote is at 7, so the x
      // coordinate starts at 9; stoi stops at the comma. A text containing a quote itself would
      // break this.
      if (std::stoi(e.substr(end + 2)) < 110) texts.push_back(e.substr(6, end - 6));
    }
    int lines = 0;
    for (const auto& e : Starting(dev.log, "Line ")) lines += std::stoi(e.substr(5)) < 110 ? 1 : 0;
    EXPECT_EQ(lines, c.lines) << c.name;
    // Given both ends, equal also fails on a missing or surplus text. Each expected text needs to
    // match only the beginning, so digits or units after it are accepted.
    EXPECT_TRUE(std::equal(c.texts.begin(), c.texts.end(), texts.begin(), texts.end(),
                           [](const std::string& want, const std::string& got) { return got.starts_with(want); }))
        << c.name << ": " << ::testing::PrintToString(texts);
  }
}

TEST(DomainDrawing, MaterialNumberStandsASixthOfTheFontAboveTheReferencePoint) {
  TSlab m;
  TFakeView view(&m.db);
  view.switches[67] = view.switches[42] = true;
  TRecordingDevice dev(200, 100);
  TDomainProbe d(&dev, nullptr, 0);
  d.View = &view;
  dev.Font.SetHeight(-36);
  d.DrawDomain(1, -1, false);
  const TVector3 c = view.DomainPosition(1);
  const std::vector<std::string> texts = Starting(dev.log, "Text '7' ");
  ASSERT_EQ(texts.size(), 1u);
  // A sixth of the font height 36 is 6, the offset passed to OffsetWorldY.
  EXPECT_TRUE(texts[0].starts_with("Text '7' " + TRecordingDevice::P(c.x, dev.OffsetWorldY(6, c.y)) + " a0 h6 v8"))
      << texts[0];
}

TEST(DomainDrawing, UnmeshedFaceAndLiftedBeddingHatchInOpenGLViews) {
  const std::string face = " brush", hatchBrush = std::to_string(DrawColor(35));
  for (bool bedded : {false, true}) {
    TSlab m;
    TDomainRec r{};
    m.db.Domains().GetDomain(2, r);
    // Written in both passes, so the unbedded one does not depend on a default.
    r.Props.Bed[2] = bedded ? 500.f : 0.f;
    m.db.Domains().PutDomain(2, r);
    TFakeView view(&m.db);
    for (int s : {67, 19, 13}) view.switches[size_t(s)] = true;
    TRecordingDevice dev(200, 100);
    dev.Dimension = 3;
    TDomainProbe d(&dev, nullptr, 0);
    d.View = &view;
    d.DrawDomain(2, -1, false);
    TTriangList triangles;
    m.db.Domains().GetTriangles(2, triangles);
    // Without this an empty triangulation would let the count below pass as 0 equal to 0.
    ASSERT_FALSE(triangles.empty());
    // One polygon per triangle for the face, and the same number again for the hatch when the
    // domain is bedded.
    EXPECT_EQ(size_t(dev.Count("Polygon3D")), triangles.size() * (bedded ? 2 : 1)) << bedded;
    EXPECT_EQ(dev.Brush.Style, TBrushStyle::bsSolid);
    // The selected-only pass of the step draws no face.
    dev.log.clear();
    d.DrawDomain(2, -1, true);
    EXPECT_EQ(dev.Count("Polygon3D"), 0);
  }
}

TEST(DomainDrawing, WhichDomainsAndElementsTheLoadDrawersDraw) {
  struct Case {
    const char* name;
    bool meshed, mesh, deformed, unmeshedShown, loadShown;
  };
  // The two answers are independent: a meshed domain with its mesh hidden still shows its loads
  // although it does not count as unmeshed, while in a deformed view an unmeshed one is shown
  // without them.
  const std::vector<Case> cases = {
      {"unmeshed", false, false, false, true, true},
      {"meshed, mesh hidden", true, false, false, false, true},
      {"meshed, mesh shown: the elements carry the loads", true, true, false, false, false},
      {"unmeshed in a deformed view", false, true, true, true, false},
  };
  for (const Case& c : cases) {
    TSlab m;
    if (c.meshed) m.Mesh();
    TFakeView view(&m.db);
    view.switches[21] = c.mesh;
    view.deformedMode = c.deformed ? 1 : 0;
    TRecordingDevice dev;
    TDomainProbe d(&dev, nullptr, 0);
    d.View = &view;
    EXPECT_EQ(d.IsDomainUnmeshedShown(1), c.unmeshedShown) << c.name;
    EXPECT_EQ(d.IsDomainLoadShown(1), c.loadShown) << c.name;
    EXPECT_TRUE(d.IsSurfaceLoadShown(1)) << c.name;
  }
}
