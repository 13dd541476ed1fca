// The section quantities: area, centroid, second moments, the cut along the
// centroidal axes, principal axes and the equal-area axis of weighted
// polygons, and the record's plain and transformed quantities, against hand
// values of a rectangle, a T-section, an opening and a rotated section.
#include "libs/concrete/qxbet318/SectionQuantities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "libs/concrete/qxbet318/DiagnosticSink.h"
#include "libs/concrete/qxbet318/NenMaterialData.h"

namespace {

using namespace concrete;

// Clockwise (x right, y up).
std::vector<DrsnPunt> QtyRectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
}

// Flange 600 × 100 on a web 200 × 300, the web from y = 0.
std::vector<DrsnPunt> QtyTee() {
  return {{-100, 0, 0}, {-100, 300, 0}, {-300, 300, 0}, {-300, 400, 0},
          {300, 400, 0}, {300, 300, 0}, {100, 300, 0},  {100, 0, 0}};
}

VlakInvoer QtyPolygon(const std::vector<DrsnPunt>& p, int32_t reversed = 0, double weight = 1.0) {
  return VlakInvoer{static_cast<int32_t>(p.size()), p.data(), reversed, weight, 0, 0, 0};
}

TEST(SectionQuantitiesPolygon, RectangleByHand) {
  const std::vector<DrsnPunt> rect = QtyRectangle(0, 0, 1000, 200);
  VlakInvoer in = QtyPolygon(rect);
  VlakGrootheden g;
  ASSERT_EQ(Bepaal_VlakGrootheden(&in, 1, kVlakModeEqualArea, &g), 0);
  EXPECT_NEAR(g.area, 200000, 1e-6);
  EXPECT_NEAR(g.xc, 500, 1e-9);
  EXPECT_NEAR(g.yc, 100, 1e-9);
  EXPECT_NEAR(g.ixx, 1000.0 * 200 * 200 * 200 / 12, 1e-3);
  EXPECT_NEAR(g.iyy, 200.0 * 1000 * 1000 * 1000 / 12, 1e-1);
  EXPECT_NEAR(g.ixy, 0.0, 1e-2);
  EXPECT_NEAR(g.angle, 90.0, 1e-9);  // wider than high
  EXPECT_NEAR(g.i1, 200.0 * 1000 * 1000 * 1000 / 12, 1e-1);
  EXPECT_NEAR(g.i2, 1000.0 * 200 * 200 * 200 / 12, 1e-1);
  EXPECT_NEAR(in.area, 200000, 1e-6);
  EXPECT_NEAR(in.secondMomentX, 1000.0 * 200 * 200 * 200 / 3, 1e-2);
  EXPECT_NEAR(g.width[0], 1000, 1e-9);
  EXPECT_NEAR(g.areaAbove[0], 100000, 1e-6);
  EXPECT_NEAR(g.areaBelow[0], 100000, 1e-6);
  EXPECT_NEAR(g.firstMomentAbove[0], 5e6, 1e-3);
  EXPECT_NEAR(g.width[1], 200, 1e-9);
  EXPECT_NEAR(g.firstMomentAbove[1], 100000 * 250.0, 1e-3);
  EXPECT_NEAR(g.equalAreaAxis[0], 100, 1e-9);
  EXPECT_NEAR(g.plasticModulus[0], 1000.0 * 200 * 200 / 4, 1e-3);

  // Counter-clockwise: negative; reversed as well: positive again.
  std::vector<DrsnPunt> ccw(rect.rbegin(), rect.rend());
  VlakInvoer back = QtyPolygon(ccw);
  ASSERT_EQ(Bepaal_VlakGrootheden(&back, 1, kVlakModeCut, &g), 0);
  EXPECT_NEAR(g.area, -200000, 1e-6);
  EXPECT_NEAR(g.yc, 100, 1e-9);
  EXPECT_NEAR(g.ixx, -1000.0 * 200 * 200 * 200 / 12, 1e-3);
  back.reversed = 1;
  ASSERT_EQ(Bepaal_VlakGrootheden(&back, 1, kVlakModeCut, &g), 0);
  EXPECT_NEAR(g.area, 200000, 1e-6);
  EXPECT_NEAR(g.ixx, 1000.0 * 200 * 200 * 200 / 12, 1e-3);

  // An opening 200 × 100 centred at (500, 100), given in the outline's sense
  // and marked reversed: 180000 left, centroid unchanged,
  // I = (1000·200³ − 200·100³)/12.
  const std::vector<DrsnPunt> hole = QtyRectangle(400, 50, 600, 150);
  VlakInvoer two[2] = {QtyPolygon(rect), QtyPolygon(hole, 1)};
  ASSERT_EQ(Bepaal_VlakGrootheden(two, 2, kVlakModeCut, &g), 0);
  EXPECT_NEAR(g.area, 180000, 1e-6);
  EXPECT_NEAR(g.yc, 100, 1e-9);
  EXPECT_NEAR(g.ixx, (1000.0 * 8e6 - 200.0 * 1e6) / 12, 1e-3);
  EXPECT_NEAR(g.width[0], 800, 1e-9);
  EXPECT_NEAR(two[1].area, -20000, 1e-6);
}

TEST(SectionQuantitiesPolygon, TeeSectionAndPrincipalAxes) {
  // A = 120000, yc = (60000·350 + 60000·150)/120000 = 250,
  // I = 600·100³/12 + 60000·100² + 200·300³/12 + 60000·100² = 1.7e9;
  // above y = 250: the flange and 50 mm of web, 70000 and
  // 60000·100 + 200·50·25 = 6.25e6; the equal-area axis is the flange's
  // underside, with plastic modulus 60000·50 + 60000·150 = 1.2e7.
  const std::vector<DrsnPunt> tee = QtyTee();
  VlakInvoer in = QtyPolygon(tee);
  VlakGrootheden g;
  ASSERT_EQ(Bepaal_VlakGrootheden(&in, 1, kVlakModeEqualArea, &g), 0);
  EXPECT_NEAR(g.area, 120000, 1e-6);
  EXPECT_NEAR(g.xc, 0, 1e-9);
  EXPECT_NEAR(g.yc, 250, 1e-9);
  EXPECT_NEAR(g.ixx, 1.7e9, 1e-2);
  EXPECT_NEAR(g.iyy, 100.0 * 600 * 600 * 600 / 12 + 300.0 * 200 * 200 * 200 / 12, 1e-2);
  EXPECT_NEAR(g.angle, 90.0, 1e-9);
  EXPECT_NEAR(g.width[0], 200, 1e-9);
  EXPECT_NEAR(g.areaAbove[0], 70000, 1e-6);
  EXPECT_NEAR(g.areaBelow[0], 50000, 1e-6);
  EXPECT_NEAR(g.firstMomentAbove[0], 6.25e6, 1e-3);
  EXPECT_NEAR(g.equalAreaAxis[0], 300, 0.01);
  EXPECT_NEAR(g.plasticModulus[0], 1.2e7, 10);

  // A square centred on the origin: Ixx = Iyy, Ixy = 0, 45 degrees.
  const std::vector<DrsnPunt> square = QtyRectangle(-100, -100, 100, 100);
  VlakInvoer sq = QtyPolygon(square);
  ASSERT_EQ(Bepaal_VlakGrootheden(&sq, 1, kVlakModeCut, &g), 0);
  EXPECT_NEAR(g.angle, 45.0, 1e-9);

  // The rectangle 1000 × 200 turned by 30 degrees about its centre: the
  // principal moments stay, Ixx = Iu·cos²30 + Iv·sin²30.
  std::vector<DrsnPunt> turned = QtyRectangle(-500, -100, 500, 100);
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  for (DrsnPunt& p : turned) {
    const double x = p.x * c - p.y * s;
    p.y = p.x * s + p.y * c;
    p.x = x;
  }
  VlakInvoer rot = QtyPolygon(turned);
  ASSERT_EQ(Bepaal_VlakGrootheden(&rot, 1, kVlakModeCut, &g), 0);
  const double iu = 1000.0 * 200 * 200 * 200 / 12, iv = 200.0 * 1000 * 1000 * 1000 / 12;
  EXPECT_NEAR(g.area, 200000, 1e-6);
  EXPECT_NEAR(g.ixx, iu * c * c + iv * s * s, 1.0);
  EXPECT_NEAR(std::max(g.i1, g.i2), iv, 1.0);
  EXPECT_NEAR(std::min(g.i1, g.i2), iu, 1.0);
}

TEST(SectionQuantitiesPolygon, FailuresAndTheBoundedEqualAreaSearch) {
  VlakGrootheden g;
  const std::vector<DrsnPunt> line = {{0, 0, 0}, {10, 0, 0}};
  VlakInvoer two = QtyPolygon(line);
  EXPECT_EQ(Bepaal_VlakGrootheden(&two, 1, kVlakModeCut, &g), 1);
  const std::vector<DrsnPunt> flat = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
  VlakInvoer none = QtyPolygon(flat);
  EXPECT_EQ(Bepaal_VlakGrootheden(&none, 1, kVlakModeCut, &g), 2);
  EXPECT_EQ(g.area, 0.0);
  EXPECT_EQ(g.yc, 0.0);

  // A right triangle of legs 300: half its area lies above
  // t = 300 − 150·√2, which no halving of the step reaches exactly.
  const std::vector<DrsnPunt> triangle = {{0, 0, 0}, {0, 300, 0}, {300, 0, 0}};
  VlakInvoer light = QtyPolygon(triangle);
  ASSERT_EQ(Bepaal_VlakGrootheden(&light, 1, kVlakModeEqualArea, &g), 0);
  EXPECT_NEAR(g.yc, 100, 1e-9);
  EXPECT_NEAR(g.equalAreaAxis[0], 300 - 150 * std::sqrt(2.0), 0.01);
  // With a weight so large that no position of the axis leaves the areas
  // within 1 of each other, the search stops after its passes with none.
  VlakInvoer heavy = QtyPolygon(triangle, 0, 1e14);
  ASSERT_EQ(Bepaal_VlakGrootheden(&heavy, 1, kVlakModeEqualArea, &g), 0);
  EXPECT_EQ(g.equalAreaAxis[0], 0.0);
  EXPECT_EQ(g.plasticModulus[0], 0.0);
}

// The record: two bar layers in a 1000 × 200 rectangle, Eref 25000 and
// Es 200000 (n = 8).
struct QuantityRecordFixture : ::testing::Test {
  QuantityRecordFixture() {
    std::memset(&table, 0, sizeof table);
    std::memset(&concreteData, 0, sizeof concreteData);
    std::memset(&steelData, 0, sizeof steelData);
    for (int i = 0; i < kConcreteDiagramKinds; ++i) concreteData.moduli[i] = 25000.0;
    steelData.modulus = 200000.0;
    QXBET_Init_Drsn(&table, &drsn);
  }
  ~QuantityRecordFixture() override { QXBET_Delete_Drsn_Ber(&table, &drsn); }

  void AddPart(std::vector<DrsnPunt> outline, int32_t group = 0) {
    outlines.push_back(std::move(outline));
    parts.push_back(DrsnOppervlak{});
    parts.back().material = &concrete;
    parts.back().group = group;
    for (size_t i = 0; i < parts.size(); ++i) {
      parts[i].points = outlines[i].data();
      parts[i].count = static_cast<int32_t>(outlines[i].size());
    }
  }
  void AddBars(double y, double diameter, double count) {
    LangsStaaf bar{};
    bar.x = 100;
    bar.y = y;
    bar.diameter = diameter;
    bar.barType = 1;
    bar.steel = &steel;
    bar.count1 = count;
    bar.count2 = count;
    bars.push_back(bar);
  }
  int32_t Compute(int32_t diagramType = 1) {
    QXBET_Set_Drsn_Oppervlak(&table, &drsn, 0, static_cast<int32_t>(parts.size()), parts.data());
    QXBET_Set_Drsn_LangsWapening(&table, &drsn, static_cast<int32_t>(bars.size()), bars.data());
    return QXBET_Bepaal_Drsn_Grootheden(&table, &drsn, diagramType);
  }

  BetonDllTable table;
  NenBetonGegevens concreteData;
  NenBetonStaalGegevens steelData;
  MateriaalRecord concrete{kMaterialNenConcrete, 0, &concreteData};
  MateriaalRecord steel{kMaterialNenSteel, 0, &steelData};
  DrsnRecord drsn;
  std::vector<std::vector<DrsnPunt>> outlines;
  std::vector<DrsnOppervlak> parts;
  std::vector<LangsStaaf> bars;
};

TEST_F(QuantityRecordFixture, RectangleWithTwoBarLayers) {
  AddPart(QtyRectangle(0, 0, 1000, 200));
  AddBars(40, 16, 5);   // 5 Ø16: 320π
  AddBars(160, 10, 3);  // 3 Ø10: 75π
  AddBars(0, 20, 2);    // at the lowest fibre: left out
  ASSERT_EQ(Compute(), 1);
  const DrsnGrootheden& q = drsn.quantities;
  EXPECT_EQ(+q.eRef, 25000.0);
  EXPECT_NEAR(q.area, 200000, 1e-6);
  EXPECT_NEAR(q.centroid, 100, 1e-9);
  EXPECT_NEAR(q.secondMoment, 1000.0 * 200 * 200 * 200 / 12, 1e-3);
  EXPECT_NEAR(q.areaAbove, 100000, 1e-6);
  EXPECT_NEAR(q.areaBelow, 100000, 1e-6);
  EXPECT_NEAR(q.firstMomentAbove, 5e6, 1e-3);
  EXPECT_NEAR(parts[0].weightedArea, 200000, 1e-6);
  EXPECT_EQ(drsn.yMin, 0.0);
  EXPECT_EQ(drsn.yMax, 200.0);
  EXPECT_EQ(drsn.height, 200.0);
  EXPECT_EQ(q.diagramType, 1);
  // (n − 1)·As added at each layer.
  const double a1 = 320 * M_PI, a2 = 75 * M_PI;
  const double atr = 200000 + 7 * (a1 + a2);
  const double ytr = (200000 * 100.0 + 7 * (40 * a1 + 160 * a2)) / atr;
  const double itr = 1000.0 * 200 * 200 * 200 / 12 + (100 - ytr) * (100 - ytr) * 200000 +
                     7 * (a1 * (ytr - 40) * (ytr - 40) + a2 * (ytr - 160) * (ytr - 160));
  EXPECT_NEAR(q.areaTransformed, atr, 1e-6);
  EXPECT_NEAR(q.centroidTransformed, ytr, 1e-9);
  EXPECT_NEAR(q.secondMomentTransformed, itr, 1e-2);
  EXPECT_NEAR(q.areaTransformedGroup0, atr, 1e-6);
}

TEST_F(QuantityRecordFixture, GroupsWeightsAndFailures) {
  // Web (group 0) and flange (group 1, a stiffer concrete in the first set).
  NenBetonGegevens stiffData;
  std::memset(&stiffData, 0, sizeof stiffData);
  for (int i = 0; i < kConcreteDiagramKinds; ++i) stiffData.moduli[i] = 50000.0;
  MateriaalRecord stiff{kMaterialNenConcrete, 0, &stiffData};
  AddPart(QtyRectangle(-100, 0, 100, 300));
  AddPart(QtyRectangle(-300, 300, 300, 400), 1);
  parts[1].material = &stiff;
  ASSERT_EQ(Compute(), 1);
  const DrsnGrootheden& q = drsn.quantities;
  // All parts: flange counts twice, A = 60000 + 120000, yc = (60000·150 + 120000·350)/180000.
  EXPECT_NEAR(q.area, 180000, 1e-6);
  EXPECT_NEAR(q.centroid, (60000 * 150.0 + 120000 * 350.0) / 180000, 1e-9);
  EXPECT_NEAR(parts[1].weightedArea, 120000, 1e-6);
  // Group 0: the web alone.
  EXPECT_NEAR(q.areaGroup0, 60000, 1e-6);
  EXPECT_NEAR(q.centroidGroup0, 150, 1e-9);
  EXPECT_NEAR(q.secondMomentGroup0, 200.0 * 300 * 300 * 300 / 12, 1e-3);
  EXPECT_EQ(+q.yMinGroup0, 0.0);
  EXPECT_EQ(+q.yMaxGroup0, 300.0);
  EXPECT_EQ(drsn.yMax, 400.0);

  // Every part in group 1: the second set has no area.
  parts[0].group = 1;
  EXPECT_EQ(Compute(), 0);
  EXPECT_NEAR(drsn.quantities.area, 180000, 1e-6);  // what the first set stored stays
  EXPECT_EQ(drsn.quantities.areaGroup0, 0.0);

  // A part of two points, no parts, 26 parts, NaN coordinates.
  parts[0].group = 0;
  parts[0].count = 2;
  EXPECT_EQ(Compute(), 0);
  parts[0].count = 4;
  EXPECT_EQ(QXBET_Bepaal_Drsn_Grootheden(&table, nullptr, 1), 0);
  QXBET_Set_Drsn_Oppervlak(&table, &drsn, 0, 0, parts.data());
  EXPECT_EQ(QXBET_Bepaal_Drsn_Grootheden(&table, &drsn, 1), 0);
  std::vector<DrsnOppervlak> many(26, parts[0]);
  QXBET_Set_Drsn_Oppervlak(&table, &drsn, 0, 26, many.data());
  EXPECT_EQ(QXBET_Bepaal_Drsn_Grootheden(&table, &drsn, 1), 0);
  outlines[0][1].y = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(Compute(), 0);
}

void QtyCollectLines(const char* text, void* context) { static_cast<std::string*>(context)->append(text); }

TEST_F(QuantityRecordFixture, StiffnessMatrixGoesToTheDiagnosticSink) {
  AddPart(QtyRectangle(0, 0, 1000, 200));
  AddBars(40, 16, 5);
  AddBars(160, 10, 3);
  ASSERT_EQ(Compute(), 1);
  std::string lines;
  SetDiagnosticSink(&QtyCollectLines, &lines);
  ASSERT_EQ(QXBET_Bepaal_Stijfheidsmatrix(&table, &drsn), 1);
  // About y = 0 with n − 1 = 7: Atot, Sy, Iy; [Atot Sy; Sy Iy]·(ε, φ) = (0, 1e8).
  const double a1 = 320 * M_PI, a2 = 75 * M_PI;
  const double atot = 200000 + 7 * (a1 + a2);
  const double sy = 200000 * 100.0 + 7 * (40 * a1 + 160 * a2);
  const double iy = 1000.0 * 200 * 200 * 200 / 3 + 7 * (1600 * a1 + 25600 * a2);
  const double det = atot * iy - sy * sy;
  char expected[512];
  std::snprintf(expected, sizeof expected,
                "Atot    = %8.1lf  \nSy_zmin = %8.1lf  \nIy_zmin = %8.1lf  \neps  = %8.7lf  \nphi  = %8.7lf  \n", atot,
                sy, iy, -1e8 * sy / det, 1e8 * atot / det);
  EXPECT_EQ(lines, expected);

  // No area at all: the singular matrix is reported, not divided by.
  lines.clear();
  std::vector<DrsnOppervlak> none;
  QXBET_Set_Drsn_Oppervlak(&table, &drsn, 0, 0, none.data());
  QXBET_Set_Drsn_LangsWapening(&table, &drsn, 0, nullptr);
  ASSERT_EQ(QXBET_Bepaal_Stijfheidsmatrix(&table, &drsn), 1);
  EXPECT_NE(lines.find("det  = 0"), std::string::npos);
  SetDiagnosticSink(nullptr, nullptr);
  std::vector<DrsnOppervlak> many(26, parts[0]);
  QXBET_Set_Drsn_Oppervlak(&table, &drsn, 0, 26, many.data());
  EXPECT_EQ(QXBET_Bepaal_Stijfheidsmatrix(&table, &drsn), 0);
}

}  // namespace
