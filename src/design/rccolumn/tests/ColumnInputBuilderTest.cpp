// The calculator input taken from the model: the outline and its holes, the
// bars rounded to 0.1 mm, the laws and material values of every design code,
// and the errors that leave no input file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnExchange.h"
#include "design/rccolumn/ColumnInputBuilder.h"
#include "design/rccolumn/EUCinoutdrw.h"
#include "design/rccolumn/tests/ColumnCheckFixture.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DesignCodeTable.h"
#include "model/stores/DBErrorList.h"
#include "platform/system/SysFiles.h"
#include "sections/tests/SectionFixture.h"

namespace {

std::vector<int32_t> ErrorIds(const TKorvDataBase& db) {
  std::vector<int32_t> ids;
  for (int32_t i = 1; i <= db.Errors().Count(); ++i) {
    TErrorRec r;
    db.Errors().GetError(i, r);
    ids.push_back(r.Id);
  }
  return ids;
}

// The concrete and steel of a code as the fixture's Eurocode values, under
// the code's material number.
colfix::TConcreteValues ConcreteOf(uint8_t code) {
  colfix::TConcreteValues c = colfix::EurocodeConcrete();
  c.standard = MaterialCodeNumber(code);
  c.alphaFcd = 14000;      // 14 N/mm²
  c.firstStrain = 0.0007;  // Hungarian start of the constant stress
  if (code == 4) c.fck = 14000;  // a Dutch concrete keeps its f'ck at 221
  return c;
}
colfix::TSteelValues SteelOf(uint8_t code) {
  colfix::TSteelValues s = colfix::EurocodeSteel();
  s.standard = MaterialCodeNumber(code);
  if (code == 4) s.yieldStrain = 435000;  // the Dutch steels keep their design stress here (kN/m²)
  return s;
}

class ColumnInput : public ::testing::Test {
 protected:
  ShippedTexts texts;
};

TEST_F(ColumnInput, RectangleWritesFourContourPointsAndTheBars) {
  colfix::TColumnModel m(2);
  m.sections.AddRectangle(0, true, 0.4, 0.6);  // 600 wide (y), 400 high (z)
  m.Column(m.AddConcrete(colfix::EurocodeConcrete()), m.AddSteel(colfix::EurocodeSteel()),
           {{0.25f, 0.15f, 25}, {-0.25f, -0.15f, 20}});
  TColumnCalcInput in;
  ASSERT_TRUE(BuildColumnInput(m.db, m.sections, m.columns, 1, 2, in));
  ASSERT_EQ(in.Contour.size(), 4u);  // one closed polygon of 5 points: its last is left out
  for (const TColumnCalcPoint& p : in.Contour) {
    EXPECT_DOUBLE_EQ(std::abs(p.x), 300);
    EXPECT_DOUBLE_EQ(std::abs(p.y), 200);
  }
  ASSERT_EQ(in.Bars.size(), 2u);
  EXPECT_DOUBLE_EQ(in.Bars[0].d, 25);
  EXPECT_DOUBLE_EQ(in.Bars[0].x, 250);
  EXPECT_DOUBLE_EQ(in.Bars[0].y, 150);
  EXPECT_EQ(in.Bars[0].k, 2);
  EXPECT_DOUBLE_EQ(in.Bars[1].x, -250);
  EXPECT_EQ(in.Directions, 72);
  EXPECT_EQ(in.Strips, 100);
  EXPECT_EQ(in.Steps, 100);
}

// Outer polygon of n points and a hole of m points, both closed: n + 1 + m
// lines, the outer polygon, its first point again, then the hole.
TEST_F(ColumnInput, HoleFollowsTheOuterPolygonAfterItsFirstPoint) {
  colfix::TColumnModel m(2);
  std::vector<TSzelvSzakaszRec> segs;
  TestContour outline{kContourOutline, {}}, hole{kContourHole, {}};
  AddEdges(segs, outline, {{-0.2f, -0.2f}, {0.2f, -0.2f}, {0.2f, 0.2f}, {-0.2f, 0.2f}});
  AddEdges(segs, hole, {{-0.05f, -0.05f}, {0.05f, -0.05f}, {0.05f, 0.05f}});
  TSzelvenyRec rec = TestRecord("hollow");
  rec.CentroidLeft = rec.CentroidBottom = 0.2;  // the centroid at the shape's origin
  LoadOneSection(m.sections, rec, kGeomSolid, segs, {outline, hole});
  m.Column(m.AddConcrete(colfix::EurocodeConcrete()), m.AddSteel(colfix::EurocodeSteel()),
           colfix::CornerBars(0.15f, 20));
  TColumnCalcInput in;
  ASSERT_TRUE(BuildColumnInput(m.db, m.sections, m.columns, 1, 2, in));
  const size_t n = 5, holePoints = 4;
  ASSERT_EQ(in.Contour.size(), n + 1 + holePoints);
  EXPECT_DOUBLE_EQ(in.Contour[0].x, -200);
  EXPECT_DOUBLE_EQ(in.Contour[4].x, in.Contour[0].x);  // the outer polygon closed
  EXPECT_DOUBLE_EQ(in.Contour[5].x, in.Contour[0].x);  // and its first point again
  EXPECT_DOUBLE_EQ(in.Contour[5].y, in.Contour[0].y);
  for (size_t k = 6; k < in.Contour.size(); ++k) EXPECT_LE(std::abs(in.Contour[k].x), 50);
  EXPECT_DOUBLE_EQ(in.Contour.back().x, in.Contour[6].x);  // the hole closed
}

// Coordinates relative to the centroid, rounded to 0.0001 m and written in mm.
TEST_F(ColumnInput, CoordinatesRoundToATenthOfAMillimetre) {
  struct TCase {
    double coordinate, reference, mm;
  };
  const TCase cases[] = {
      {0.10004, 0, 100}, {0.10006, 0, 100.1}, {-0.10006, 0, -100.1},
      {0.30004, 0.2, 100}, {0.0, 0.2, -200}, {0.00004, 0, 0},
  };
  for (const TCase& c : cases) EXPECT_DOUBLE_EQ(ColumnInputMm(c.coordinate, c.reference), c.mm) << c.coordinate;

  // Bars stored as singles go the same way; a polygon drawn off the origin is
  // taken about its centroid.
  colfix::TColumnModel m(2);
  colfix::PolygonCircle(m.sections, 8, 0.4);
  m.Column(m.AddConcrete(colfix::EurocodeConcrete()), m.AddSteel(colfix::EurocodeSteel()),
           {{0.10004f, 0.10006f, 16}});
  TColumnCalcInput in;
  ASSERT_TRUE(BuildColumnInput(m.db, m.sections, m.columns, 1, 2, in));
  EXPECT_DOUBLE_EQ(in.Bars[0].x, 100);
  EXPECT_DOUBLE_EQ(in.Bars[0].y, 100.1);
  EXPECT_EQ(in.Contour.size(), 8u);
  EXPECT_DOUBLE_EQ(in.Contour[0].x, 200);
  EXPECT_DOUBLE_EQ(in.Contour[0].y, 0);
}

// Sweep mode, laws and material values of every design code.
TEST_F(ColumnInput, LawsAndValuesOfTheCodes) {
  struct TCase {
    uint8_t code;
    int32_t mode, concreteLaw, steelLaw;
    double fc, eps1, epsu;      // N/mm², strains as written
    double fy, epsy, ft, epsus;
  };
  const double fyd = 500 / 1.15, eyd = fyd / 200000;
  const TCase cases[] = {
      // Hungarian: design strength, first strain field.
      {0, 1, kConcreteRectangle, kSteelElasticPlastic, -14, -0.0007, -0.0035, fyd, eyd, fyd, 0.045},
      // Romanian with hardening steel: m_bc 0.9 x 14; ft = 1.25 fy.
      {1, 2, kConcreteParabola, kSteelHardening, -12.6, -0.002, -0.0035, fyd, eyd, 1.25 * fyd, 0.045},
      // Eurocode: alpha x fck / gamma_c = 1.0 x 30 / 1.5.
      {2, 2, kConcreteParabola, kSteelElasticPlastic, -20, -0.002, -0.0035, fyd, eyd, fyd, 0.045},
      {3, 2, kConcreteParabola, kSteelElasticPlastic, -14, -0.002, -0.0035, fyd, eyd, fyd, 0.045},
      // Dutch: f'ck 14, 0.72 x 14 / 1.2 = 8.4 N/mm² and the fixed strains whatever the
      // material holds; the steel's design stress from its first strain
      // field, 435 N/mm², over Es: 435 / 200 000 = 0.002175.
      {4, 2, kConcreteBilinear, kSteelElasticPlastic, -8.4, -0.00175, -0.0035, 435, 0.002175, 435, 0.045},
      // The Eurocode variant writes the Eurocode laws.
      {8, 2, kConcreteParabola, kSteelElasticPlastic, -20, -0.002, -0.0035, fyd, eyd, fyd, 0.045},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.code));
    colfix::TColumnModel m(c.code);
    m.sections.AddRectangle(0, true, 0.4, 0.4);
    colfix::TConcreteValues concrete = ConcreteOf(c.code);
    if (c.code == 2 || c.code == 8) concrete.firstStrain = 0.0009;  // not read by these codes
    m.Column(m.AddConcrete(concrete), m.AddSteel(SteelOf(c.code)), colfix::CornerBars(0.15f, 25));
    TColumnParamBlock p{};
    m.columns.GetParams(1, p);
    p.ConcreteFactor = 0.9f;
    p.HardeningSteel = 1;
    m.columns.SetParams(1, p);
    TColumnCalcInput in;
    ASSERT_TRUE(BuildColumnInput(m.db, m.sections, m.columns, 1, c.code, in)) << m.db.Errors().Count();
    EXPECT_EQ(in.SweepMode, c.mode);
    EXPECT_EQ(in.ConcreteLaw, c.concreteLaw);
    EXPECT_EQ(in.SteelLaw, c.steelLaw);
    EXPECT_NEAR(in.fc, c.fc, 1e-6);
    EXPECT_DOUBLE_EQ(in.eps1, c.eps1);
    EXPECT_DOUBLE_EQ(in.epsu, c.epsu);
    EXPECT_NEAR(in.fy, c.fy, 1e-9 * std::abs(c.fy));
    EXPECT_NEAR(in.epsy, c.epsy, 1e-12 * std::abs(c.epsy) + 1e-20);
    EXPECT_NEAR(in.ft, c.ft, 1e-9 * std::abs(c.ft));
    EXPECT_DOUBLE_EQ(in.epsus, c.epsus);
  }
}

// What stops the input: errors in the model's list and no file.
TEST_F(ColumnInput, RefusalsLeaveTheirErrorsAndNoFile) {
  struct TCase {
    const char* name;
    uint8_t code;
    int32_t concreteStandard, concreteKind, steelStandard;
    bool bars;
    std::vector<int32_t> errors;
    int shape = 1;  // 0 none, 1 a solid rectangle, 2 a thin-walled tube
  };
  const int32_t ec = MaterialCodeNumber(2);
  const TCase cases[] = {
      {"concrete of another code", 2, MaterialCodeNumber(0), 2, ec, true, {1200}},
      {"not a concrete", 2, ec, 1, ec, true, {1202}},
      {"both", 2, MaterialCodeNumber(3), 1, ec, true, {1200, 1202}},
      {"steel of another code", 2, ec, 2, MaterialCodeNumber(0), true, {1201}},
      {"no bars", 2, ec, 2, ec, false, {kColumnErrMessage}},
      {"DIN 1045-1 has no column check", 6, MaterialCodeNumber(6), 2, MaterialCodeNumber(6), true,
       {kColumnErrMessage}},
      {"SIA 162 has no column check", 7, MaterialCodeNumber(7), 2, MaterialCodeNumber(7), true,
       {kColumnErrMessage}},
      {"no cross-section", 2, ec, 2, ec, true, {kColumnErrMessage}, 0},
      {"thin-walled cross-section", 2, ec, 2, ec, true, {kColumnErrMessage}, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    colfix::TColumnModel m(c.code);
    if (c.shape == 1) m.sections.AddRectangle(0, true, 0.4, 0.4);
    if (c.shape == 2) m.sections.AddTube(true, 0, 0.05, 0.4);
    colfix::TConcreteValues concrete = colfix::EurocodeConcrete();
    concrete.standard = c.concreteStandard;
    colfix::TSteelValues steel = colfix::EurocodeSteel();
    steel.standard = c.steelStandard;
    const int32_t ci = m.AddConcrete(concrete, c.concreteKind), si = m.AddSteel(steel);
    m.Column(ci, si, c.bars ? colfix::CornerBars(0.15f, 25) : std::vector<TColumnBarRec>{});
    m.db.Errors().AddText(kColumnErrMessage, "left from before");

    TEUCinoutdrw drv;
    drv.Prepare(&m.db, &m.sections, &m.columns, c.code, 1);
    EXPECT_FALSE(drv.Run());
    EXPECT_FALSE(drv.OutputRead());
    EXPECT_FALSE(sys::FileExists(drv.InputPath()));
    EXPECT_FALSE(sys::FileExists(drv.OutputPath()));
    EXPECT_EQ(ErrorIds(m.db), c.errors);
    TErrorRec first;
    m.db.Errors().GetError(1, first);
    if (first.Id == 1200 || first.Id == 1202) {
      EXPECT_EQ(first.Value, ci);
    } else if (first.Id == 1201) {
      EXPECT_EQ(first.Value, si);
    } else {
      EXPECT_FALSE(first.Text.empty());
    }
    if (c.shape == 2) {
      EXPECT_EQ(first.Text, ProgramText(kTextColumnNotSolid));
    }
  }
}

// The file written is the input built, read back the same.
TEST_F(ColumnInput, FileHoldsTheBuiltInput) {
  colfix::TColumnModel m(2);
  m.sections.AddRectangle(0, true, 0.4, 0.4);
  m.Column(m.AddConcrete(colfix::EurocodeConcrete()), m.AddSteel(colfix::EurocodeSteel()),
           colfix::CornerBars(0.15f, 25));
  TColumnCalcInput built;
  ASSERT_TRUE(BuildColumnInput(m.db, m.sections, m.columns, 1, 2, built));
  TEUCinoutdrw drv;
  drv.Prepare(&m.db, &m.sections, &m.columns, 2, 1);
  ASSERT_TRUE(drv.WriteInput());
  std::ifstream f(drv.InputPath(), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  EXPECT_EQ(s.str().substr(0, 3), "4\r\n");
  EXPECT_EQ(s.str(), ColumnInputText(built));
}

}  // namespace
