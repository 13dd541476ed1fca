#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "analysis/CalcWindow.h"
#include "analysis/SolverInputText.h"
#include "analysis/SzamElokObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/KorvError.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBFuggvenyObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "sections/SzelvenyRec.h"

namespace {

TEST(SolverInputText, FieldsHaveTheirWidths) {
  const std::pair<std::string, std::string> cases[] = {
      {ExponentText(0.001, 20), " 1.00000000000E-0003"},
      {ExponentText(-2.5, 15), "-2.500000E+0000"},
      {ExponentText(0, 15), " 0.000000E+0000"},
      {ExponentText(-0.0, 15), " 0.000000E+0000"},
      {ExponentText(9.9999999e99, 12), " 1.000E+0100"},
      {ExponentText(1.5e-300, 20), " 1.50000000000E-0300"},
      // Halves round to even as printf rounds them; no digits after the point.
      {ExponentText(0.125, 10), " 1.2E-0001"},
      {ExponentText(0.375, 10), " 3.8E-0001"},
      {ExponentText(-123456789, 9), "-1E+0008"},
      {ExponentText(4.9406564584124654e-324, 20), " 4.94065645841E-0324"},
      {IntegerText(-9223372036854775807LL - 1, 9), "-9223372036854775808"},
      {IntegerText(42, 9), "       42"},
      {IntegerText(-7, 6), "    -7"},
      {IntegerText(1234567890, 9), "1234567890"},
  };
  for (const auto& [got, expected] : cases) EXPECT_EQ(got, expected);
  for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_THROW(ExponentText(bad, 20), EKorvError);
}

// Reals written again and again, in turn and in other widths, each as the
// exponent form has it: a repeat never takes the text of another value.
TEST(SolverInputText, RepeatedRealsKeepTheirOwnText) {
  const double values[] = {-10, 0, -0.0, 2.5, -10, 1e-300, 0.1, 0.1 + 1e-17, 3.0000000000000004, 3, -10, 2.5};
  TSolverInputFile f;
  std::string expected;
  for (int round = 0; round < 3; ++round)
    for (const int width : {15, 20, 9})
      for (const double v : values) {
        f.E(v, width).B();
        expected += ExponentText(v, width) + " ";
      }
  for (int k = 0; k < 2000; ++k) {
    f.E(k * 0.25, 15);
    expected += ExponentText(k * 0.25, 15);
  }
  EXPECT_EQ(f.Content(), expected);
  EXPECT_THROW(f.E(std::nan(""), 15), EKorvError);
  EXPECT_THROW(f.E(std::nan(""), 15), EKorvError);
}

// Splits a text into its lines without their line ends.
std::vector<std::string> HeaderLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "a line without its line end";
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

class InputHeaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    db.Create();
    fixture::AddLoadCases(db, 3);
  }

  TSzamElokObj& Prepare(uint8_t type) {
    TSzamParamRec params{};
    params.Type = type;
    window = std::make_unique<TCalcWindow>(db, params);
    window->FillModelCopies();
    prep = std::make_unique<TSzamElokObj>(*window);
    prep->CollectEntities();
    prep->BuildStiffnessTables();
    return *prep;
  }

  TKorvDataBase db;
  std::unique_ptr<TCalcWindow> window;
  std::unique_ptr<TSzamElokObj> prep;
};

TEST_F(InputHeaderTest, TheHeaderNamesTheAnalysisAndItsCases) {
  const struct {
    uint8_t type;
    std::string first, second;
    bool extra;
  } cases[] = {
      {0, "        1        4        0", "", true},
      {1, "        1        1        0", "", false},
      {2, "        2        1        0", "", false},
      {3, "        1        1        1", "        2        1        1", false},
      {4, "        1        1        1", "        3        1        1", false},
  };
  for (const auto& c : cases) {
    TSzamElokObj& p = Prepare(c.type);
    p.WriteHeader();
    EXPECT_EQ(p.File1.Content(), c.first + "\r\n") << int(c.type);
    EXPECT_EQ(p.File2.Content(), c.second.empty() ? "" : c.second + "\r\n") << int(c.type);
    EXPECT_EQ(window->ExtraSolverCase, c.extra) << int(c.type);
  }
}

TEST_F(InputHeaderTest, ANonlinearRunCarriesItsLoadStepCurve) {
  TSzamElokObj& p = Prepare(1);
  // The unit function is the one stiffness function; the load-step curve follows.
  p.WriteCurves(p.File1);
  const auto lines = HeaderLines(p.File1.Content());
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "CURVE");
  EXPECT_EQ(lines[1], "        2");
  EXPECT_EQ(lines[2], "        1    D         2");
  EXPECT_EQ(lines[3], "           0.00000000000E+0000  0.00000000000E+0000");
  EXPECT_EQ(lines[4], "           1.00000000000E+0000  1.00000000000E+0000");
  EXPECT_EQ(lines[5], "        2    D         2");
  EXPECT_EQ(p.LoadStepCurve, 2);
  EXPECT_EQ(lines[6].substr(0, 10), std::string(10, ' '));
}

// Stiffness functions, then moment-curvature functions with their points
// turned round, then the model's functions, then the load-step curve.
TEST_F(InputHeaderTest, MomentCurvatureFunctionsFollowTheStiffnessFunctions) {
  TFunctionRec own{};
  own.Type = 'D';
  const int64_t k = db.Functions().Add(&own);
  const TFunctionPoint point{4, 8};
  db.Functions().AddSubItem(k, &point);
  TSzamElokObj& p = Prepare(1);
  p.MKappaCurves.Add(1, 0, {{100, 0.001}, {250, 0.004}}, 0);
  p.MKappaCurves.Add(1, 1, {{-50, -0.002}}, 0);
  p.WriteCurves(p.File1);
  const auto lines = HeaderLines(p.File1.Content());
  const std::vector<std::string> expected = {
      "CURVE",
      "        5",
      "        1    D         2",
      "           0.00000000000E+0000  0.00000000000E+0000",
      "           1.00000000000E+0000  1.00000000000E+0000",
      "        2    D         2",
      "           1.00000000000E-0003  1.00000000000E+0002",
      "           4.00000000000E-0003  2.50000000000E+0002",
      "        3    D         1",
      "          -2.00000000000E-0003 -5.00000000000E+0001",
      "        4    D         1",
      "           4.00000000000E+0000  8.00000000000E+0000",
      "        5    D         2",
  };
  ASSERT_GE(lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
  EXPECT_EQ(p.LoadStepCurve, 5);
}

TEST_F(InputHeaderTest, RibSectionsTakeTheirFlange) {
  for (int k = 0; k < 4; ++k) db.Nodes().AddNode({double(k), 0, 0}, 0, false, 0);
  TMaterialRec m{};
  m.Name.Set("C30");
  m.Ex = 3e7;
  m.Poisson = 0.2;
  m.Density = 2500;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("rib");
  s.A = 0.12, s.Ay = 0, s.Az = 0.1, s.It = 1e-3, s.Iy = 1.6e-3, s.Iz = 4e-4, s.Width = 0.3, s.Height = 0.4;
  db.Sections().AddSection(s);
  const int64_t edge = fixture::AddLine(db, 1, 2);
  for (const auto& [a, b] : {std::pair{2, 3}, std::pair{3, 4}, std::pair{4, 1}}) fixture::AddLine(db, a, b);
  fixture::AddSurface(db, {1, 2, 3, 4}, {1, 2, 3, 4}, ekPlate, 1, 0.2f);
  const int64_t rib = fixture::AddLine(db, 1, 3, lkRib, 1);
  TLineAttrRec a{};
  db.Lines().GetAttr(rib, a);
  a.Section = 1;
  a.Rib.Surface[0] = 1;
  a.Rib.EccentricityZ = 0.3f;
  db.Lines().PutAttr(rib, a);
  (void)edge;

  TSzamElokObj& p = Prepare(0);
  p.WriteSections(p.File1);
  auto lines = HeaderLines(p.File1.Content());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "        2");
  // The section as it is; the rib with its shear area and the plate's share.
  auto values = [](const std::string& line) {
    std::istringstream in(line);
    std::vector<double> v;
    double x;
    in >> x;
    while (in >> x) v.push_back(x);
    return v;
  };
  const auto plain = values(lines[2]), ribbed = values(lines[3]);
  EXPECT_DOUBLE_EQ(plain[1], 0);
  EXPECT_NEAR(ribbed[1], 0.12 / 1.2, 1e-12);
  EXPECT_NEAR(ribbed[4], 1.6e-3 + 0.12 * 0.3f * 0.3f, 1e-12);
  EXPECT_EQ(lines[3].substr(0, 9), "        2");

  // On a shell the plate carries its own share.
  TSurfaceRec shell = db.Surfaces().Surface(1);
  shell.Kind = ekShell;
  db.Surfaces().Put(1, &shell);
  TSzamElokObj& q = Prepare(0);
  q.WriteSections(q.File1);
  EXPECT_NEAR(values(HeaderLines(q.File1.Content())[3])[4], 1.6e-3, 1e-15);
}

TEST_F(InputHeaderTest, MaterialLinesNameTheirShearModulusCurve) {
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = 2.1e8;
  m.Poisson = 0.3;
  m.Density = 7850;
  m.AlphaT = 1.2e-5;
  db.Materials().AddMaterial(m);
  TSzamElokObj& p = Prepare(0);
  p.WriteMaterials(p.File1);
  const auto lines = HeaderLines(p.File1.Content());
  ASSERT_EQ(lines.size(), 3u);
  TSzamAnyagRec r{};
  p.Materials.Get(1, &r);
  std::istringstream in(lines[2]);
  int number, e1, e2, g;
  double nu, density, alpha;
  in >> number >> e1 >> e2 >> nu >> g >> density >> alpha;
  EXPECT_EQ(e1, Val(r.E1Curve));
  EXPECT_EQ(e2, Val(r.E2Curve));
  EXPECT_EQ(g, Val(r.GCurve));
  EXPECT_NE(g, 1);  // not the model material's index, which names another curve
  EXPECT_DOUBLE_EQ(nu, 0.3);
  EXPECT_DOUBLE_EQ(density, 7850);
}

}  // namespace
