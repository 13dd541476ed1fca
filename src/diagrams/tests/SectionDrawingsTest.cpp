// The diagram's cross-section: nothing but the frame without a section, a
// rectangle's outline centred on the viewport's middle whatever its
// reference point and wholly inside the viewport; the properties table: material, section and the areas
// and inertias, the warping constant in place of the shear areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "diagrams/FunctionDrawing.h"
#include "diagrams/MemberListDrawing.h"
#include "diagrams/SectionDrawings.h"
#include "diagrams/tests/FunctionDrawingFixture.h"
#include "foundation/settings/ShellHooks.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "sections/SzelvenyRec.h"

namespace {

using fndraw_test::TFnFigure;
using fndraw_test::TFnFigureDevice;

// Keeps the filled polygons too, which draw the section's face, and counts
// the points drawn outside the current viewport's world window.
class TXsFigureDevice : public TFnFigureDevice {
 public:
  int32_t polygons = 0, outside = 0;
  void Polygon(int32_t n, const TPoint2D* p) override {
    ++polygons;
    for (int32_t i = 0; i < n; ++i) Check(p[i]);
  }
  void Line(double x1, double y1, double x2, double y2) override {
    Check({x1, y1});
    Check({x2, y2});
    TFnFigureDevice::Line(x1, y1, x2, y2);
  }
  void Check(const TPoint2D& p) {
    if (p.x < Vp.XMin || p.x > Vp.XMax || p.y < Vp.YMin || p.y > Vp.YMax) ++outside;
  }
};

TEST(XSectionDrawing, WithoutASectionOnlyTheFrameAndARectangleCentred) {
  analysed::TAnalysedModel m;
  analysed::AddSteel(m.db);
  m.db.Sections().AddRectangle(0, true, 0.2, 0.1);  // 0.1 wide, 0.2 high
  TXsFigureDevice dev;
  TXSectionDrawing x(&dev, nullptr);
  x.Viewport = dev.view;
  x.Sections = &m.db.Sections();
  x.Section = 0;
  x.Paint(kAllParts);
  EXPECT_EQ(dev.figures.size(), 4u);  // the four frame edges
  EXPECT_EQ(dev.polygons, 0);
  for (const TFnFigure& f : dev.figures) EXPECT_EQ(f.Pen, TColor(1000 + kFnColorFrame));
  dev.figures.clear();
  x.Section = 3;  // beyond the list
  x.Paint(kAllParts);
  EXPECT_EQ(dev.figures.size(), 4u);

  dev.figures.clear();
  x.Section = 2;
  const int32_t viewports = dev.ViewportCount();
  x.Paint(kAllParts);
  EXPECT_EQ(dev.ViewportCount(), viewports);  // the section's own viewport is gone again
  EXPECT_GT(dev.polygons, 0);
  EXPECT_EQ(dev.outside, 0);  // the whole section inside its window, none cut off
  ASSERT_GT(dev.figures.size(), 4u);
  double ymin = 1e9, ymax = -1e9, zmin = 1e9, zmax = -1e9;
  for (size_t i = 4; i < dev.figures.size(); ++i)
    for (const TPoint2D& p : dev.figures[i].Pts) {
      ymin = std::min(ymin, p.x), ymax = std::max(ymax, p.x);
      zmin = std::min(zmin, p.y), zmax = std::max(zmax, p.y);
    }
  EXPECT_NEAR(ymin, -0.05, 1e-6);
  EXPECT_NEAR(ymax, 0.05, 1e-6);
  EXPECT_NEAR(zmin, -0.1, 1e-6);
  EXPECT_NEAR(zmax, 0.1, 1e-6);
}

TEST(XSectionListDrawing, RowsOfMaterialSectionAndProperties) {
  analysed::TAnalysedModel m;
  analysed::AddSteel(m.db);  // S235 and the section "bar": A 0.01, It 2e-5, Iy = Iz 8e-6
  const std::string material = DocumentText(735) + "|S235";
  const std::string section = DocumentText(736) + "|bar";
  const struct {
    bool warping;
    std::vector<int32_t> texts;  // the captions after the section's name
  } cases[] = {{false, {328, 329, 330, 331, 332, 333, 334}}, {true, {328, 331, 332, 333, 334, 361}}};
  for (const auto& c : cases) {
    TFnFigureDevice dev;
    TXSectionListDrawing list(&dev, nullptr, m.db, 1, 1, c.warping);
    ASSERT_EQ(list.Rows.size(), 4 + c.texts.size()) << c.warping;
    EXPECT_EQ(list.Rows[0], material);
    EXPECT_EQ(list.Rows[1].rfind(DocumentText(317) + " [", 0), 0u) << list.Rows[1];
    EXPECT_EQ(list.Rows[2], "----");
    EXPECT_EQ(list.Rows[3], section);
    for (size_t i = 0; i < c.texts.size(); ++i)
      EXPECT_EQ(list.Rows[4 + i].rfind(DocumentText(c.texts[i]) + " [", 0), 0u) << list.Rows[4 + i];
    ASSERT_EQ(list.ColumnWidths, (std::vector<double>{500, 400}));
    EXPECT_EQ(list.ColumnColors, (std::vector<int32_t>{68, 87}));
    list.Viewport = dev.view;
    list.Paint(kAllParts);
    // Every row of cells written in its two columns, the rule drawn.
    EXPECT_EQ(dev.Of("Markup").size(), 2 * (list.Rows.size() - 1));
  }
}

// One member of the bar of section 1, with kappa factors 1.1, 1.2, 1.3 at
// offsets 1, 9, 17, a load height 0.15 at 41, a moment factor at 25, the
// web stiffener flag at 74 and a spacing 0.5 at 65.
TEST(MemberListDrawing, HeadRowsThenTheParametersOfTheDesignCode) {
  analysed::TAnalysedModel m;
  m.db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  m.db.Nodes().AddNode({4, 0, 0}, 0, false, 0);
  analysed::AddSteel(m.db);
  const int32_t line = int32_t(analysed::AddBar(m.db, 1, 2, lkBeam));
  TSteelParamBytes r{};
  const auto put = [&](size_t at, double v) { std::memcpy(r.b + at, &v, sizeof v); };
  put(1, 1.1), put(9, 1.2), put(17, 1.3), put(41, 0.15), put(25, 1.88), put(65, 0.5), put(57, 2.5);
  r.b[74] = 1;
  ASSERT_EQ(m.db.SteelParams().AddParams(r, &line, 1), 1);
  // Under NEN the bytes from 65 and 73 hold two forces; the stiffener flag is no NEN field.
  const int32_t second = int32_t(analysed::AddBar(m.db, 1, 2, lkBeam));
  r.b[74] = 0;
  put(73, 12.0);
  ASSERT_EQ(m.db.SteelParams().AddParams(r, &second, 1), 2);
  const std::vector<std::string> head = {DocumentText(735) + "|S235", DocumentText(736) + "|bar", "----",
                                         DocumentText(1450), "----"};
  const struct {
    int32_t code, set;
    std::vector<int32_t> texts;  // the parameter rows' captions
  } cases[] = {{3, 1, {}},
               {0, 1, {1398, 1399, 1400, 1402, 1409}},
               {1, 1, {1403, 1404, 1405, 1406, 1409}},
               {2, 1, {1394, 1395, 1396, 1397, 1401, 1409, 1407}},
               {8, 1, {1394, 1395, 1396, 1397, 1401, 1409, 1407}},
               {2, 2, {1394, 1395, 1396, 1397, 1401, 1407}},
               {4, 2, {1394, 1411, 1412, 1413, 1416, 1417, 1418, 1419, 1420, 1421}}};
  for (const auto& c : cases) {
    const std::vector<std::string> rows = MemberListRows(m.db, c.set, c.code);
    ASSERT_EQ(rows.size(), head.size() + c.texts.size()) << c.code;
    for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(rows[i], head[i]) << c.code;
    for (size_t i = 0; i < c.texts.size(); ++i)
      EXPECT_EQ(rows[head.size() + i].rfind(DocumentText(c.texts[i]), 0), 0u) << c.code << ": " << rows[head.size() + i];
  }
  // Plain factors to three decimals.
  EXPECT_EQ(MemberListRows(m.db, 1, 2)[6], DocumentText(1395) + "|1.100");
  EXPECT_EQ(MemberListRows(m.db, 1, 2)[5], DocumentText(1394) + "|2.500");
  TFnFigureDevice dev;
  TMemberListDrawing list(&dev, nullptr, m.db, 1, 2);
  EXPECT_EQ(list.Section, 1);
  EXPECT_EQ(list.Material, 1);
  EXPECT_EQ(list.Rows.size(), 12u);
}

}  // namespace
