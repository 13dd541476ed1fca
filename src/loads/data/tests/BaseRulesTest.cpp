// The rules the codes share: design moments and forces, crack data from bar
// distributions, parameter comparison, bar design defaults, steel checks
// and column force points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "loads/data/NationalCodes.h"
#include "loads/data/tests/FakeCodeModel.h"

namespace {

TVasItemRec Bar(float d, float s, uint8_t type = 0, float distance = 0.03f) {
  TVasItemRec e{};
  e.Diameter = d;
  e.Spacing = s;
  e.SurfaceType = type;
  e.Distance = distance;
  return e;
}

TEST(BaseRulesTest, DesignMomentsAndForces) {
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, 5);
  double o1, o2, o3, o4;
  code->DesignMomentPair(o1, o2, -10, -20, 5);
  // -10 + 5 is still negative, so the first moment becomes 0 and the second is -20 + 5 * 5 / 10 =
  // -17.5.
  EXPECT_DOUBLE_EQ(o1, 0);
  EXPECT_DOUBLE_EQ(o2, -17.5);
  code->DesignMomentPair(o1, o2, 10, 20, 5);  // exchanged and back
  EXPECT_DOUBLE_EQ(o1, 15);
  EXPECT_DOUBLE_EQ(o2, 25);
  code->DesignForcePair(o1, o2, 0, -4, -3);
  EXPECT_DOUBLE_EQ(o1, -3);  // C itself, not |C|
  EXPECT_DOUBLE_EQ(o2, -7);
  // The last two outputs are 10 + 5 and 2 + 5; the first two are 10 - 5 and 2 - 5 with the sign
  // turned.
  code->DesignMomentQuad(o1, o2, 10, 2, 5, o3, o4);
  EXPECT_DOUBLE_EQ(o3, 15);
  EXPECT_DOUBLE_EQ(o4, 7);
  EXPECT_DOUBLE_EQ(o1, -5);
  EXPECT_DOUBLE_EQ(o2, 3);
}

TEST(BaseRulesTest, CrackDataFromDistributionsAndFaces) {
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, 5);
  TSurfaceParamBytes params{};
  SetField<float>(params.b, 1, 0.25f);
  // Only distributions 0 and 2 get bars, so 1 shows the empty case and the two filled ones can be
  // told apart when faces are selected.
  TBarDistribution dists[4];
  dists[0] = {Bar(0.012f, 0.1f, 0, 0.03f), Bar(0.016f, 0.2f, 0, 0.05f)};
  dists[2] = {Bar(0.02f, 0.15f)};
  TCrackRec crack;
  code->PrepareCrackData(params, dists, crack);
  EXPECT_DOUBLE_EQ(crack.Thickness, 0.25f);
  // Bar area per unit width: about 0.001131 for the 12 mm bars and 0.001005 for the 16 mm ones.
  const double a1 = 0.012 * 0.012 * M_PI / 4 / 0.1, a2 = 0.016 * 0.016 * M_PI / 4 / 0.2;
  EXPECT_FLOAT_EQ(crack.Areas[0], float(a1 + a2));
  // The mean diameter is the sum of squares over the sum, 0.0004 / 0.028 = 0.0143. The distance
  // below is weighted by area instead and comes to about 0.0394.
  EXPECT_FLOAT_EQ(crack.Diameters[0], float((0.012 * 0.012 + 0.016 * 0.016) / 0.028));
  EXPECT_FLOAT_EQ(crack.Distances[0], float((a1 * 0.03 + a2 * 0.05) / (a1 + a2)));
  // A distribution without entries gives zeros.
  EXPECT_EQ(+crack.Areas[1], 0);
  // The unary plus hands the macro a temporary value instead of a reference to the record's field.
  EXPECT_EQ(+crack.Diameters[1], 0);
  EXPECT_EQ(+crack.Distances[1], 0);
  // Face 1 takes distribution 2 first and 0 second; face 2 takes them the other way round.
  code->SelectCrackFace(1, crack);
  EXPECT_EQ(+crack.FaceAreas[0], +crack.Areas[2]);
  EXPECT_EQ(+crack.FaceAreas[1], +crack.Areas[0]);
  EXPECT_EQ(+crack.FaceDiameters[0], +crack.Diameters[2]);
  code->SelectCrackFace(2, crack);
  EXPECT_EQ(+crack.FaceAreas[0], +crack.Areas[0]);
  EXPECT_EQ(+crack.FaceAreas[1], +crack.Areas[2]);
}

TEST(BaseRulesTest, ParameterComparisonAndPosition) {
  TFakeCodeModel model;
  auto hu = CreateDesignCode(&model, 0);
  TSurfaceParamBytes a{}, b{};
  a.b[0] = b.b[0] = 1;
  std::vector<bool> flags;
  hu->InitParamDifference(flags);
  ASSERT_EQ(flags.size(), 9u);
  EXPECT_FALSE(hu->CompareParams(a, b, flags));
  // The value at offset 29 must raise flag 7 and leave flag 5 alone, which ties each flag to its
  // own parameter.
  SetField<float>(b.b, 29, 0.04f);
  EXPECT_TRUE(hu->CompareParams(a, b, flags));
  EXPECT_TRUE(flags[7]);
  EXPECT_FALSE(flags[5]);
  // A different first byte makes the sets incomparable, so every flag is raised, whatever the
  // other values are.
  b.b[0] = 2;
  hu->CompareParams(a, b, flags);
  for (bool f : flags) EXPECT_TRUE(f);

  auto ro = CreateDesignCode(&model, 1);
  ro->InitParamDifference(flags);
  ASSERT_EQ(flags.size(), 15u);
  TSurfaceParamBytes c = a;
  SetField<float>(c.b, 53, 2.5f);
  EXPECT_TRUE(ro->CompareParams(a, c, flags));
  EXPECT_TRUE(flags[13]);
  std::string text;
  // Only flagged parameters are described, so the text holds the single changed value, with three
  // decimals.
  ro->DescribeParams(c, flags, text);
  EXPECT_EQ(text, "2.500");

  uint8_t pos[34];
  // A first byte of 0 means undefined parameters, for which the position falls back to 0.02.
  TSurfaceParamBytes undefined{};
  hu->DefaultRebarPosition(undefined, pos);
  EXPECT_FLOAT_EQ(Field<float>(pos, 2), 0.02f);
  // The smaller value of each pair is expected: 0.03 from offsets 21 and 29, 0.02 from 25 and 33.
  // pos[0] = 1 and pos[1] = 0 tell that the second and the first of the pair was taken.
  SetField<float>(a.b, 21, 0.05f);
  SetField<float>(a.b, 29, 0.03f);
  SetField<float>(a.b, 25, 0.02f);
  SetField<float>(a.b, 33, 0.04f);
  hu->DefaultRebarPosition(a, pos);
  EXPECT_EQ(pos[0], 1);
  EXPECT_FLOAT_EQ(Field<float>(pos, 2), 0.03f);
  EXPECT_EQ(pos[1], 0);
  EXPECT_FLOAT_EQ(Field<float>(pos, 6), 0.02f);
  // The base code stops after the undefined case.
  CreateDesignCode(&model, 5)->DefaultRebarPosition(a, pos);
  EXPECT_EQ(Field<float>(pos, 2), 0.0f);
}

TSectionBytes Section(uint8_t shape, double b, double h) {
  TSectionBytes s{};
  s.b[67] = shape;
  SetField<double>(s.b, 146, b);
  SetField<double>(s.b, 154, h);
  return s;
}

TMaterialRec Material(int32_t number, int32_t kind, const char* name) {
  TMaterialRec m{};
  m.Standard = number;
  m.Kind = kind;
  m.Name.Set(name);
  return m;
}

TEST(BaseRulesTest, BarDesignDefaultsByShape) {
  TFakeCodeModel model;
  model.materials = {Material(3, kMaterialConcrete, "B 25")};
  TRebarSteelRec steel{};
  steel.Standard = 3;
  steel.Name.Set("BSt 500 S");
  model.steels = {steel};
  model.sections = {Section('r', 0.3, 0.5), Section('n', 0.4, 0.6)};
  // For shape 'n' these two values are expected back at 13 and 37 of the defaults, where the
  // rectangle has its area b * h at 37.
  SetField<double>(model.sections[1].b, 178, 0.1);
  SetField<double>(model.sections[1].b, 186, 0.12);
  TCodeBar beam;
  beam.Kind = 1, beam.Material = 1, beam.Section = 1;
  TCodeBar rib = beam;
  rib.Kind = 2, rib.Eccentricity = 0.3f;  // adjacent surfaces without element kind
  TCodeBar nShape = beam;
  nShape.Section = 2;
  TCodeBar tRib = rib;
  // A negative eccentricity and two surfaces of 0.2 make this rib a T shape, unlike bar 2, which
  // stays rectangular.
  tRib.Eccentricity = -0.2f, tRib.SurfaceCount = 2, tRib.MinThickness = 0.2;
  TCodeBar spring = beam;
  spring.Kind = 3;
  model.bars = {beam, rib, nShape, tRib, spring};
  auto din = CreateDesignCode(&model, 3);
  TBarDesignBytes r;
  din->GetBarDesignDefaults(2, r);
  EXPECT_EQ(Field<int32_t>(r.b, 0), 1);
  EXPECT_EQ(Field<int32_t>(r.b, 4), 1);
  EXPECT_EQ(r.b[12], 0);
  EXPECT_DOUBLE_EQ(Field<double>(r.b, 37), 0.3 * 0.5);
  EXPECT_DOUBLE_EQ(Field<double>(r.b, 46), 0.008);
  EXPECT_EQ(Field<int32_t>(r.b, 54), 2);
  EXPECT_EQ(r.b[90], 1);
  din->GetBarDesignDefaults(3, r);
  EXPECT_EQ(r.b[12], 1);
  EXPECT_DOUBLE_EQ(Field<double>(r.b, 13), 0.1);
  EXPECT_DOUBLE_EQ(Field<double>(r.b, 37), 0.12);
  // z = 0.2 + 0.25 + 0.1 = 0.55 > h: a T shape with two flanges.
  din->GetBarDesignDefaults(4, r);
  EXPECT_EQ(r.b[12], 1);
  // The flange width is the web's 0.3 plus 12 times the thickness 0.2, which gives 2.7.
  EXPECT_DOUBLE_EQ(Field<double>(r.b, 21), 0.3 + 12 * 0.2);
  // The eccentricity is stored in single precision, hence 0.2f; a plain 0.2 would miss the exact
  // comparison.
  EXPECT_DOUBLE_EQ(Field<double>(r.b, 29), 0.2f + 0.25 + 0.1);
  // Bar kind 3 gets no defaults. r still holds bar 4's values, so the zeros also prove that the
  // record is cleared.
  din->GetBarDesignDefaults(5, r);
  for (uint8_t byte : r.b) ASSERT_EQ(byte, 0);
}

TEST(BaseRulesTest, SteelCheckabilityTestsInOrder) {
  TFakeCodeModel model;
  model.materials = {Material(1, kMaterialConcrete, "C20"), Material(2, kMaterialSteel, "S235"),
                     Material(1, kMaterialSteel, "Fe 360")};
  TSectionBytes s = Section('i', 0.1, 0.2);
  s.b[68] = 1;
  // These section values are filled in so that the first answers come from the materials alone.
  for (int32_t o : {162, 170, 51, 59}) SetField<double>(s.b, o, 1.0);
  model.sections = {s};
  TCodeBar bar;
  bar.Kind = 1, bar.Section = 1;
  bar.Material = 1;
  model.bars.push_back(bar);
  bar.Material = 2;
  model.bars.push_back(bar);
  bar.Material = 3;
  model.bars.push_back(bar);
  auto hu = CreateDesignCode(&model, 0);
  // The three bars differ only in material: concrete gives 912, steel of standard 2 gives 1200,
  // and steel of standard 1 gets as far as the strength test.
  EXPECT_EQ(hu->IsSteelCheckable(1), 912);
  EXPECT_EQ(hu->IsSteelCheckable(2), 1200);
  EXPECT_EQ(hu->IsSteelCheckable(3), 916);  // strengths 173 and 197 missing
  SetMaterialValue(model.materials[2], 173, 210000);
  SetMaterialValue(model.materials[2], 197, 240000);
  EXPECT_EQ(hu->IsSteelCheckable(3), 0);
  // With the strengths present only the section can fail. Byte 68 is set back to 1 before the
  // shape is tried, since otherwise 918 could answer first.
  model.sections[0].b[68] = 2;
  EXPECT_EQ(hu->IsSteelCheckable(3), 918);
  model.sections[0].b[67] = 'x';
  model.sections[0].b[68] = 1;
  EXPECT_EQ(hu->IsSteelCheckable(3), 919);
}

TEST(BaseRulesTest, DesignPointBookkeeping) {
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, 5);
  TSurfaceDesignPoint p, q;
  p.SetValue(2, 1.0f);
  q.SetValue(2, 2.0f);
  EXPECT_TRUE(code->IsGoverningValue(p, q, 2));
  q.SetValue(2, -1.0f);
  EXPECT_FALSE(code->IsGoverningValue(p, q, 2));
  // A status outranks the numbers: p with status 3 is not displaced, and q with status 4 governs
  // although its value -1 is below p's 1.
  p.Status(2) = 3;
  EXPECT_FALSE(code->IsGoverningValue(p, q, 2));
  p.Status(2) = 0;
  q.Status(2) = 4;
  EXPECT_TRUE(code->IsGoverningValue(p, q, 2));
  code->CopyPointValue(q, p, 2);
  EXPECT_EQ(p.Value(2), -1.0f);
  EXPECT_EQ(p.Status(2), 4);
  float values[3] = {0, 8, 0};
  // The 0 is replaced by a quarter of the 8 with the opposite sign, -2.
  code->ApplyMinimumRatio(values, 2, 1);
  EXPECT_FLOAT_EQ(values[0], -2);
}

}  // namespace
