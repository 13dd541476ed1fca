// The beam parameter record: the bending plane maps one to one between the
// record and the window, the dialog's size, leg and beam-type rules keep
// the sizes the engineer sees drawable, OK refuses what the codes refuse,
// and a damaged stored record is refused before the design with a message
// naming its line instead of reaching the formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "design/rcbeam/beam/BeamParams.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/tests/FakeCodeModel.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"

namespace {

constexpr double kGpNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kGpInf = std::numeric_limits<double>::infinity();

struct BeamParamsTest : ::testing::Test {
  static void SetUpTestSuite() { OpenProgramTexts(); }
};

// A 300 x 500 rectangle of concrete 1 with steel 1 for both bars, as the
// codes' defaults would give it.
TGerParamRec GpGoodRecord() {
  TGerParamRec r;
  r.SetConcrete(1);
  r.SetSteel(1);
  r.SetStirrupSteel(2);
  r.SetShape(bsRectangle);
  r.SetB(0.3);
  r.SetB1(0.3);
  r.SetH(0.5);
  r.SetT(0.15);
  r.SetPlaneByte(0);
  r.SetStirrupDiameter(0.008);
  r.SetLegs(2);
  r.SetUa(0.03);
  r.SetUf(0.03);
  r.SetMbc(1.0);
  r.SetMbt(1.0);
  r.SetXi0(0.55);
  return r;
}

TGerParamRec GpGoodTSection() {
  TGerParamRec r = GpGoodRecord();
  r.SetShape(bsTFlangeTop);
  r.SetB1(0.9);
  r.SetT(0.12);
  return r;
}

// A concrete, a steel (a material that is not a concrete) and two rebar steels.
void GpFillModel(TFakeCodeModel& m) {
  TMaterialRec concrete{};
  concrete.Kind = kMaterialConcrete;
  concrete.Name.Set("C 25");
  SetMaterialValue(concrete, 213, -0.0035);
  TMaterialRec steel{};
  steel.Kind = kMaterialSteel;
  steel.Name.Set("S 235");
  m.materials = {concrete, steel};
  TRebarSteelRec bars{};
  bars.Name.Set("PC 60");
  bars.E = 200000;
  bars.Strength = 350;
  TRebarSteelRec stirrups = bars;
  stirrups.Name.Set("OB 37");
  stirrups.Strength = 210;
  m.steels = {bars, stirrups};
}

}  // namespace

TEST_F(BeamParamsTest, FieldsReadTheRecordsOwnBytes) {
  // Written at the record's offsets by hand, read back by name.
  TBeamDesignRec stored{};
  SetField<int32_t>(stored.Bytes, 0, 7);
  SetField<int32_t>(stored.Bytes, 4, 3);
  SetField<int32_t>(stored.Bytes, 8, 4);
  stored.Bytes[12] = 2;
  SetField<double>(stored.Bytes, 13, 0.25);
  SetField<double>(stored.Bytes, 21, 1.2);
  SetField<double>(stored.Bytes, 29, 0.6);
  SetField<double>(stored.Bytes, 37, 0.1);
  stored.Bytes[45] = 1;
  SetField<double>(stored.Bytes, 46, 0.01);
  SetField<int32_t>(stored.Bytes, 54, 4);
  SetField<double>(stored.Bytes, 58, 0.04);
  SetField<double>(stored.Bytes, 66, 0.05);
  stored.Bytes[90] = 1;
  stored.Bytes[91] = 1;
  SetField<double>(stored.Bytes, 99, 0.9);
  SetField<double>(stored.Bytes, 107, 0.85);
  SetField<double>(stored.Bytes, 115, 0.6);
  const TGerParamRec r = TGerParamRec::FromModel(stored);
  EXPECT_EQ(r.Concrete(), 7);
  EXPECT_EQ(r.Steel(), 3);
  EXPECT_EQ(r.StirrupSteel(), 4);
  EXPECT_EQ(r.ShapeByte(), bsTFlangeBottom);
  EXPECT_TRUE(r.IsTSection());
  EXPECT_EQ(r.B(), 0.25);
  EXPECT_EQ(r.B1(), 1.2);
  EXPECT_EQ(r.H(), 0.6);
  EXPECT_EQ(r.T(), 0.1);
  EXPECT_EQ(r.PlaneByte(), 1);
  EXPECT_EQ(r.StirrupDiameter(), 0.01);
  EXPECT_EQ(r.Legs(), 4);
  EXPECT_EQ(r.Ua(), 0.04);
  EXPECT_EQ(r.Uf(), 0.05);
  EXPECT_TRUE(r.ShearReduction());
  EXPECT_TRUE(r.VariableStrut());
  EXPECT_EQ(r.Mbc(), 0.9);
  EXPECT_EQ(r.Mbt(), 0.85);
  EXPECT_EQ(r.Xi0(), 0.6);
  const TBeamDesignRec back = r.ToModel();
  EXPECT_EQ(std::memcmp(back.Bytes, stored.Bytes, sizeof stored.Bytes), 0);
}

TEST_F(BeamParamsTest, StirrupSteelNotSetIsTheLongitudinalSteel) {
  TGerParamRec r = GpGoodRecord();
  r.SetStirrupSteel(0);
  EXPECT_EQ(r.EffectiveStirrupSteel(), 1);
  r.SetStirrupSteel(-4);
  EXPECT_EQ(r.EffectiveStirrupSteel(), 1);
  r.SetStirrupSteel(2);
  EXPECT_EQ(r.EffectiveStirrupSteel(), 2);
}

TEST_F(BeamParamsTest, BendingPlaneMapsOneToOneBetweenRecordAndWindow) {
  const struct {
    uint8_t byte;
    int32_t window;
  } cases[] = {{0, 1}, {1, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(WindowPlaneOfByte(c.byte), c.window);
    EXPECT_EQ(PlaneByteOfWindow(c.window), c.byte);
  }
  // Anything else names no plane, in either direction.
  for (uint8_t b : {uint8_t(2), uint8_t(0x80), uint8_t(0xFF)}) EXPECT_EQ(WindowPlaneOfByte(b), 0) << int(b);
  for (int32_t w : {0, 3, -1}) EXPECT_EQ(PlaneByteOfWindow(w), 0xFF) << w;
}

TEST_F(BeamParamsTest, PageAndLimitsPerCode) {
  const struct {
    uint8_t code;
    TGerParamPage page;
    double minWidth;
    bool reduction, strut, romanian;
  } cases[] = {
      {dcHungarian, gpHungarian, 0.08, true, false, false}, {dcRomanian, gpRomanian, 0, false, false, true},
      {dcEurocode, gpEurocode, 0, true, true, false},       {dcEurocodeD, gpEurocode, 0, true, true, false},
      {dcDIN1045, gpOther, 0, false, false, false},         {dcDIN1045_1, gpOther, 0, false, false, false},
      {dcSIA162, gpOther, 0, false, false, false},          {4, gpOther, 0, false, false, false},
  };
  for (const auto& c : cases) {
    const TBeamParamLimits l = BeamParamLimitsOfCode(c.code);
    EXPECT_EQ(l.Page, c.page) << int(c.code);
    EXPECT_EQ(l.MinWebWidth, c.minWidth) << int(c.code);
    EXPECT_EQ(l.HasShearReduction, c.reduction) << int(c.code);
    EXPECT_EQ(l.HasVariableStrut, c.strut) << int(c.code);
    EXPECT_EQ(l.HasRomanianFactors, c.romanian) << int(c.code);
  }
}

TEST_F(BeamParamsTest, RomanianBeamTypeShownAndStoredWithinItsList) {
  const struct {
    int32_t stored, shown, index;
  } cases[] = {{6, 6, 0},
               {5, 5, 1},
               {1, 1, 5},
               {0, 0, 6},
               {-1, -1, 7},
               // Outside -1..6 the type is shown as 6 (the list's first entry).
               {7, 6, 0},
               {-2, 6, 0},
               {1000, 6, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(ShownRomanianBeamType(c.stored), c.shown) << c.stored;
    EXPECT_EQ(RomanianBeamTypeListIndex(c.stored), c.index) << c.stored;
    EXPECT_EQ(RomanianBeamTypeOfListIndex(c.index), c.shown) << c.stored;
  }
  EXPECT_EQ(RomanianBeamTypeOfListIndex(-1), 6);
  EXPECT_EQ(RomanianBeamTypeOfListIndex(8), 6);
}

TEST_F(BeamParamsTest, RomanianKsPerType) {
  const double ks[] = {0, 0.08, 0.12, 0.16, 0.2, 0.25, 0.32};  // types 0..6
  for (int32_t t = 0; t <= 6; ++t) EXPECT_EQ(RomanianKs(t), ks[t]) << t;
  EXPECT_EQ(RomanianKs(-1), 0);
  EXPECT_EQ(RomanianKs(7), 0);
}

TEST_F(BeamParamsTest, RomanianXi0FromConcreteAndSteel) {
  TFakeCodeModel m;
  GpFillModel(m);
  // eps = 0.0035, fy/Es = 350 / 200000 = 0.00175:
  // 0.8 * 0.0035 / (0.0035 + 0.00175) = 0.0028 / 0.00525 = 0.533333...
  EXPECT_NEAR(RomanianXi0Of(m, 1, 1), 0.0028 / 0.00525, 1e-12);
  // 210 / 200000 = 0.00105: 0.0028 / 0.00455 = 0.615384...
  EXPECT_NEAR(RomanianXi0Of(m, 1, 2), 0.0028 / 0.00455, 1e-12);
  // Missing materials or a steel without modulus give no value, not a NaN.
  EXPECT_EQ(RomanianXi0Of(m, 0, 1), 0);
  EXPECT_EQ(RomanianXi0Of(m, 1, 3), 0);
  m.steels[0].E = 0;
  EXPECT_EQ(RomanianXi0Of(m, 1, 1), 0);
}

TEST_F(BeamParamsTest, SizesAsTheDialogShowsThem) {
  const struct {
    const char* what;
    double b, b1, h, t;
    double shownB1, shownT;
  } cases[] = {
      {"kept", 0.3, 0.9, 0.5, 0.12, 0.9, 0.12},
      {"t zero: a quarter of h", 0.3, 0.9, 0.5, 0, 0.9, 0.125},
      {"t above h: a quarter of h", 0.3, 0.9, 0.5, 0.6, 0.9, 0.125},
      {"t equal to h kept", 0.3, 0.9, 0.5, 0.5, 0.9, 0.5},
      {"b1 zero: three times b", 0.3, 0, 0.5, 0.12, 0.9, 0.12},
      {"b above b1: three times b", 0.3, 0.2, 0.5, 0.12, 0.9, 0.12},
      {"b equal to b1 kept", 0.3, 0.3, 0.5, 0.12, 0.3, 0.12},
      {"b zero: b1 = 3 b = 0", 0, 0.9, 0.5, 0.12, 0, 0.12},
  };
  for (const auto& c : cases) {
    TGerParamRec r = GpGoodTSection();
    r.SetB(c.b), r.SetB1(c.b1), r.SetH(c.h), r.SetT(c.t);
    ShownSizes(r);
    EXPECT_DOUBLE_EQ(r.B1(), c.shownB1) << c.what;
    EXPECT_DOUBLE_EQ(r.T(), c.shownT) << c.what;
    EXPECT_EQ(r.B(), c.b) << c.what;
    EXPECT_EQ(r.H(), c.h) << c.what;
  }
}

TEST_F(BeamParamsTest, ClickingASizeFieldCorrectsFlangeSizes) {
  const struct {
    const char* what;
    double b, h, t, b1;
    double t2, b12;
  } cases[] = {
      {"T-section without flange width: b1 = 3 b", 0.3, 0.5, 0.12, 0, 0.12, 0.9},
      {"no flange thickness: t = h / 4", 0.3, 0.5, 0, 0.9, 0.125, 0.9},
      {"t above 0.99 h: 0.99 h", 0.3, 0.5, 0.5, 0.9, 0.495, 0.9},
      {"t at 0.99 h kept", 0.3, 0.5, 0.495, 0.9, 0.495, 0.9},
      {"b1 below 0.99 b: 0.99 b", 0.3, 0.5, 0.12, 0.2, 0.12, 0.297},
      {"b1 equal to b kept", 0.3, 0.5, 0.12, 0.3, 0.12, 0.3},
      {"tiny values count as none", 0.3, 0.5, 1e-11, -1e-11, 0.125, 0.9},
  };
  for (const auto& c : cases) {
    double b = c.b, h = c.h, t = c.t, b1 = c.b1;
    SizeClickCorrection(b, h, t, b1);
    EXPECT_DOUBLE_EQ(t, c.t2) << c.what;
    EXPECT_DOUBLE_EQ(b1, c.b12) << c.what;
    EXPECT_EQ(b, c.b) << c.what;
    EXPECT_EQ(h, c.h) << c.what;
  }
}

TEST_F(BeamParamsTest, TheOtherBendingPlaneSwapsTheSizesOfARectangle) {
  TGerParamRec r = GpGoodTSection();
  SwitchBendingPlane(r, 1);
  EXPECT_EQ(r.PlaneByte(), 1);
  EXPECT_EQ(r.ShapeByte(), bsRectangle);
  EXPECT_EQ(r.B(), 0.5);
  EXPECT_EQ(r.H(), 0.3);
  // Choosing the plane already chosen changes nothing.
  const TGerParamRec before = r;
  SwitchBendingPlane(r, 1);
  EXPECT_EQ(std::memcmp(before.Bytes.b, r.Bytes.b, sizeof r.Bytes.b), 0);
  SwitchBendingPlane(r, 0);
  EXPECT_EQ(r.PlaneByte(), 0);
  EXPECT_EQ(r.B(), 0.3);
  EXPECT_EQ(r.H(), 0.5);
}

TEST_F(BeamParamsTest, LegsAndRomanianStirrupRaises) {
  const struct { int32_t in, out; } legs[] = {{0, 1}, {-5, 1}, {1, 1}, {9, 9}, {10, 9}, {4, 4}};
  for (const auto& c : legs) EXPECT_EQ(ClampLegs(c.in), c.out) << c.in;

  const struct {
    double b, h;
    int32_t legs;
    double diameter;
    int32_t legs2;
    double diameter2;
  } raises[] = {
      {0.39, 0.5, 2, 0.004, 2, 0.006},  // narrow and low: legs kept, 6 mm at least
      {0.4, 0.5, 2, 0.004, 4, 0.006},   // b = 0.4: four legs
      {0.4, 0.5, 6, 0.010, 6, 0.010},   // more legs and a larger bar kept
      {0.3, 0.8, 2, 0.006, 2, 0.008},   // h = 0.8: 8 mm at least
      {0.3, 0.79, 2, 0.006, 2, 0.006},
  };
  for (const auto& c : raises) {
    int32_t n = c.legs;
    double d = c.diameter;
    RomanianStirrupRaise(c.b, c.h, n, d);
    EXPECT_EQ(n, c.legs2) << c.b << " " << c.h;
    EXPECT_DOUBLE_EQ(d, c.diameter2) << c.b << " " << c.h;
  }
}

TEST_F(BeamParamsTest, OkClearsTheSpareBytesAndTheRomanianPageItsEightBytes) {
  for (uint8_t code : {uint8_t(dcHungarian), uint8_t(dcRomanian), uint8_t(dcEurocode)}) {
    TGerParamRec r = GpGoodRecord();
    SetField<double>(r.Bytes.b, 74, 5.0);
    SetField<double>(r.Bytes.b, 82, 6.0);
    SetField<double>(r.Bytes.b, 91, 0.48);  // the Romanian defaults' double
    r.SetShearReduction(true);
    FinishDialogRecord(r, code);
    EXPECT_EQ(Field<double>(r.Bytes.b, 74), 0.0);
    EXPECT_EQ(Field<double>(r.Bytes.b, 82), 0.0);
    EXPECT_TRUE(r.ShearReduction());
    if (code == dcRomanian)
      EXPECT_EQ(Field<uint64_t>(r.Bytes.b, 91), 0u);
    else
      EXPECT_EQ(Field<double>(r.Bytes.b, 91), 0.48);
    EXPECT_EQ(r.Mbc(), 1.0);  // the Romanian factors are the page's own
  }
}

TEST_F(BeamParamsTest, OkRefusedPerCode) {
  using F = TGerParamRefusal;
  const std::string head = ProgramText(1427) + "|";
  const struct {
    const char* what;
    uint8_t code;
    TBeamShape shape;
    double b, b1, h, t;
    double mbc, mbt, xi0;
    F::TField field;
    int32_t text;  // 0: no message
  } cases[] = {
      {"Hungarian 8 cm web", dcHungarian, bsRectangle, 0.08, 0.08, 0.5, 0, 0, 0, 0, F::kNone, 0},
      {"Hungarian 7 cm web", dcHungarian, bsRectangle, 0.07, 0.07, 0.5, 0, 0, 0, 0, F::kB, 4894},
      {"Hungarian NaN web", dcHungarian, bsRectangle, kGpNaN, 0.3, 0.5, 0, 0, 0, 0, F::kB, 4894},
      {"Eurocode 1 mm web", dcEurocode, bsRectangle, 0.001, 0.001, 0.5, 0, 0, 0, 0, F::kNone, 0},
      {"Eurocode no web", dcEurocode, bsRectangle, 1e-11, 0, 0.5, 0, 0, 0, 0, F::kB, 4889},
      {"variant no web", dcEurocodeD, bsRectangle, 0, 0, 0.5, 0, 0, 0, 0, F::kB, 4889},
      {"Romanian good", dcRomanian, bsRectangle, 0.3, 0.3, 0.5, 0, 1, 1, 0.5, F::kNone, 0},
      {"Romanian no web", dcRomanian, bsRectangle, 0, 0, 0.5, 0, 1, 1, 0.5, F::kB, 4889},
      {"Romanian mbc 0", dcRomanian, bsRectangle, 0.3, 0.3, 0.5, 0, 0, 1, 0.5, F::kMbc, 0},
      {"Romanian mbt negative", dcRomanian, bsRectangle, 0.3, 0.3, 0.5, 0, 1, -1, 0.5, F::kMbt, 0},
      {"Romanian xi0 0", dcRomanian, bsRectangle, 0.3, 0.3, 0.5, 0, 1, 1, 0, F::kXi0, 0},
      {"other code, no web: no code rule", dcDIN1045, bsRectangle, 0, 0, 0.5, 0, 0, 0, 0, F::kNone, 0},
      {"T good", dcEurocode, bsTFlangeTop, 0.3, 0.9, 0.5, 0.12, 0, 0, 0, F::kNone, 0},
      {"T no flange", dcEurocode, bsTFlangeTop, 0.3, 0.9, 0.5, 0, 0, 0, 0, F::kT, 4887},
      {"T flange 0.99 h kept", dcEurocode, bsTFlangeBottom, 0.3, 0.9, 0.5, 0.495, 0, 0, 0, F::kNone, 0},
      {"T flange above 0.99 h", dcEurocode, bsTFlangeBottom, 0.3, 0.9, 0.5, 0.496, 0, 0, 0, F::kT, 4888},
      {"T b1 = b", dcHungarian, bsTFlangeTop, 0.3, 0.3, 0.5, 0.12, 0, 0, 0, F::kB1, 4890},
      {"T b below 0.99 b1", dcHungarian, bsTFlangeTop, 0.29, 0.3, 0.5, 0.12, 0, 0, 0, F::kNone, 0},
      {"T b1 = 3 b", dcDIN1045, bsTFlangeTop, 0.3, 0.9, 0.5, 0.12, 0, 0, 0, F::kNone, 0},
      {"rectangle ignores t and b1", dcDIN1045, bsRectangle, 0.3, 0, 0.5, 0, 0, 0, 0, F::kNone, 0},
  };
  for (const auto& c : cases) {
    TGerParamRec r = GpGoodRecord();
    r.SetShape(c.shape);
    r.SetB(c.b), r.SetB1(c.b1), r.SetH(c.h), r.SetT(c.t);
    r.SetMbc(c.mbc), r.SetMbt(c.mbt), r.SetXi0(c.xi0);
    const F f = CheckGerParamOK(r, c.code, "8 cm");
    EXPECT_EQ(f.Field, c.field) << c.what;
    EXPECT_EQ(f.Refused(), c.field != F::kNone) << c.what;
    std::string expected;
    if (c.text == 4894)
      expected = head + FormatTextArgs(ProgramText(4894), {"8 cm"});
    else if (c.text != 0)
      expected = head + ProgramText(c.text);
    EXPECT_EQ(f.Message, expected) << c.what;
  }
  // The minimum web width in metres when no unit text is given.
  TGerParamRec r = GpGoodRecord();
  r.SetB(0.05);
  EXPECT_EQ(CheckGerParamOK(r, dcHungarian).Message, head + FormatTextArgs(ProgramText(4894), {"0.08 m"}));
}

TEST_F(BeamParamsTest, SectionPreviewFillsSixtyPercentOfTheBox) {
  const struct {
    const char* what;
    TBeamShape shape;
    double b, b1, h, t;
    double width, height, flange, web;
    bool ok;
  } cases[] = {
      // h = 0.5 is the larger: 60 px; b = 0.3 -> 36 px.
      {"rectangle", bsRectangle, 0.3, 0.9, 0.5, 0.12, 36, 60, 6, 0, true},
      // b1 = 0.9 is the larger: 60 px; h 0.5 -> 33.33, t 0.1 -> 6.67, b 0.3 -> 20.
      {"T-section", bsTFlangeTop, 0.3, 0.9, 0.5, 0.1, 60, 100.0 / 3, 20.0 / 3, 20, true},
      // t below 0.00001 is drawn as h / 10 = 0.05 -> 3.33 px.
      {"T without flange thickness", bsTFlangeBottom, 0.3, 0.9, 0.5, 0, 60, 100.0 / 3, 10.0 / 3, 20, true},
      // b below 0.00001 on a T-section is drawn as b1 / 10 -> 6 px.
      {"T without web", bsTFlangeTop, 0, 0.9, 0.5, 0.1, 60, 100.0 / 3, 20.0 / 3, 6, true},
      {"no height", bsRectangle, 0.3, 0.3, 0, 0, 60, 0, 0, 0, false},
      {"nothing", bsRectangle, 0, 0, 0, 0, 0, 0, 0, 0, false},
      // b1 = 300 b: the web draws below half a pixel.
      {"web too thin to draw", bsTFlangeTop, 0.003, 0.9, 0.5, 0.1, 60, 100.0 / 3, 20.0 / 3, 0.2, false},
  };
  for (const auto& c : cases) {
    TGerParamRec r = GpGoodRecord();
    r.SetShape(c.shape);
    r.SetB(c.b), r.SetB1(c.b1), r.SetH(c.h), r.SetT(c.t);
    const TGerSectionPreview p = GerSectionPreview(r, 120, 100);
    EXPECT_NEAR(p.Width, c.width, 1e-9) << c.what;
    EXPECT_NEAR(p.Height, c.height, 1e-9) << c.what;
    if (c.shape != bsRectangle) {
      EXPECT_NEAR(p.Flange, c.flange, 1e-9) << c.what;
      EXPECT_NEAR(p.Web, c.web, 1e-9) << c.what;
    }
    EXPECT_EQ(p.OkEnabled, c.ok) << c.what;
  }
  // Values that are not numbers draw nothing and cannot be confirmed.
  TGerParamRec r = GpGoodRecord();
  r.SetH(kGpNaN);
  r.SetB(kGpInf);
  const TGerSectionPreview p = GerSectionPreview(r, 120, 100);
  EXPECT_TRUE(std::isfinite(p.Width) && std::isfinite(p.Height));
  EXPECT_FALSE(p.OkEnabled);
}

TEST_F(BeamParamsTest, GoodRecordsPassTheCheckBeforeTheDesign) {
  TFakeCodeModel m;
  GpFillModel(m);
  EXPECT_EQ(CheckBeamParams(GpGoodRecord(), m, dcHungarian, 3), "");
  EXPECT_EQ(CheckBeamParams(GpGoodTSection(), m, dcEurocode, 3), "");
  EXPECT_EQ(CheckBeamParams(GpGoodRecord(), m, dcRomanian, 3), "");
  // A rectangle is designed with its web width only: t and b1 do not matter.
  TGerParamRec r = GpGoodRecord();
  r.SetT(kGpNaN), r.SetB1(-1);
  EXPECT_EQ(CheckBeamParams(r, m, dcEurocode, 3), "");
  // T-section b1 = b (a flange as wide as the web) and t = h are designable.
  r = GpGoodTSection();
  r.SetB1(r.B()), r.SetT(r.H());
  EXPECT_EQ(CheckBeamParams(r, m, dcHungarian, 3), "");
  // Outside the Romanian code the Romanian factors are not read.
  r.SetMbc(0), r.SetXi0(kGpNaN);
  EXPECT_EQ(CheckBeamParams(r, m, dcEurocode, 3), "");
}

TEST_F(BeamParamsTest, DamagedRecordsAreRefusedNamingTheLine) {
  TFakeCodeModel m;
  GpFillModel(m);
  struct Case {
    const char* what;
    void (*damage)(TGerParamRec&);
    int32_t text;
    const char* arg;  // the value the message names, if any
    uint8_t code = dcEurocode;
  };
  const Case cases[] = {
      {"unknown shape", [](TGerParamRec& r) { r.Bytes.b[12] = 3; }, 47501, "3"},
      {"shape byte 255", [](TGerParamRec& r) { r.Bytes.b[12] = 255; }, 47501, "255"},
      {"web zero", [](TGerParamRec& r) { r.SetB(0); }, 47502, nullptr},
      {"web NaN", [](TGerParamRec& r) { r.SetB(kGpNaN); }, 47502, nullptr},
      {"web infinite", [](TGerParamRec& r) { r.SetB(kGpInf); }, 47502, nullptr},
      {"height negative", [](TGerParamRec& r) { r.SetH(-0.5); }, 47503, nullptr},
      {"height NaN", [](TGerParamRec& r) { r.SetH(kGpNaN); }, 47503, nullptr},
      {"T flange zero", [](TGerParamRec& r) { r.SetShape(bsTFlangeTop), r.SetB1(0.9), r.SetT(0); }, 47504, nullptr},
      {"T flange NaN", [](TGerParamRec& r) { r.SetShape(bsTFlangeBottom), r.SetB1(0.9), r.SetT(kGpNaN); }, 47504,
       nullptr},
      {"T flange above h", [](TGerParamRec& r) { r.SetShape(bsTFlangeTop), r.SetB1(0.9), r.SetT(0.51); }, 47505,
       nullptr},
      {"T flange width NaN", [](TGerParamRec& r) { r.SetShape(bsTFlangeTop), r.SetB1(kGpNaN), r.SetT(0.1); }, 47506,
       nullptr},
      {"T flange width below web", [](TGerParamRec& r) { r.SetShape(bsTFlangeTop), r.SetB1(0.29), r.SetT(0.1); }, 47507,
       nullptr},
      {"stirrup diameter zero", [](TGerParamRec& r) { r.SetStirrupDiameter(0); }, 47508, nullptr},
      {"stirrup diameter NaN", [](TGerParamRec& r) { r.SetStirrupDiameter(kGpNaN); }, 47508, nullptr},
      {"legs 0", [](TGerParamRec& r) { r.SetLegs(0); }, 47509, "0"},
      {"legs 10", [](TGerParamRec& r) { r.SetLegs(10); }, 47509, "10"},
      {"legs negative", [](TGerParamRec& r) { r.SetLegs(-2); }, 47509, "-2"},
      {"ua NaN", [](TGerParamRec& r) { r.SetUa(kGpNaN); }, 47510, nullptr},
      {"uf negative", [](TGerParamRec& r) { r.SetUf(-0.01); }, 47510, nullptr},
      {"ua at h", [](TGerParamRec& r) { r.SetUa(0.5); }, 47511, nullptr},
      {"uf beyond h", [](TGerParamRec& r) { r.SetUf(0.7); }, 47511, nullptr},
      {"plane 2", [](TGerParamRec& r) { r.SetPlaneByte(2); }, 47512, "2"},
      {"no concrete", [](TGerParamRec& r) { r.SetConcrete(0); }, 47513, "0"},
      {"concrete beyond the table", [](TGerParamRec& r) { r.SetConcrete(3); }, 47513, "3"},
      {"concrete a steel", [](TGerParamRec& r) { r.SetConcrete(2); }, 47514, "2"},
      {"no steel", [](TGerParamRec& r) { r.SetSteel(0); }, 47515, "0"},
      {"steel beyond the table", [](TGerParamRec& r) { r.SetSteel(3); }, 47515, "3"},
      {"stirrup steel beyond the table", [](TGerParamRec& r) { r.SetStirrupSteel(3); }, 47516, "3"},
      // The dialog shows a stirrup steel not set as the longitudinal one and
      // writes it; a record that never went through it is not designed.
      {"stirrup steel not set", [](TGerParamRec& r) { r.SetStirrupSteel(0); }, 47516, "0"},
      {"Romanian mbc zero", [](TGerParamRec& r) { r.SetMbc(0); }, 47517, nullptr, dcRomanian},
      {"Romanian mbt NaN", [](TGerParamRec& r) { r.SetMbt(kGpNaN); }, 47517, nullptr, dcRomanian},
      {"Romanian xi0 negative", [](TGerParamRec& r) { r.SetXi0(-0.5); }, 47517, nullptr, dcRomanian},
  };
  for (const Case& c : cases) {
    TGerParamRec r = GpGoodRecord();
    c.damage(r);
    const std::string reason = c.arg ? FormatTextArgs(ProgramText(c.text), {c.arg}) : ProgramText(c.text);
    const std::string expected = FormatTextArgs(ProgramText(47500), {"12", reason});
    EXPECT_EQ(CheckBeamParams(r, m, c.code, 12), expected) << c.what;
  }
  // The texts exist: a message is never the bare line.
  EXPECT_NE(ProgramText(47500).find("%s"), std::string::npos);
}

TEST_F(BeamParamsTest, TheModelsOwnTablesAreChecked) {
  // Through the model database: its material table and its design code.
  TKorvDataBase db;
  db.Create();
  TGerParamRec r = GpGoodRecord();
  const std::string refused = CheckBeamParams(r, db, 5);
  EXPECT_NE(refused.find('5'), std::string::npos) << refused;
  EXPECT_FALSE(refused.empty());

  TMaterialRec concrete{};
  concrete.Standard = db.DesignCode().OwnMaterialCodeNumber();
  concrete.Kind = kMaterialConcrete;
  concrete.Name.Set("C 30");
  r.SetConcrete(int32_t(db.Materials().AddMaterial(concrete)));
  TRebarSteelRec steel{};
  steel.Name.Set("B 500");
  steel.E = 200000;
  steel.Strength = 435;
  ASSERT_GT(db.DesignCode().Owner()->AppendRebarSteel(steel), 0);
  r.SetSteel(db.DesignCode().Owner()->RebarSteelCount());
  r.SetStirrupSteel(r.Steel());
  EXPECT_EQ(CheckBeamParams(r, db, 5), "");
}

TEST_F(BeamParamsTest, EveryCodesDefaultsPassTheCheckBeforeTheDesign) {
  // A 300 x 500 rectangular beam of the code's own concrete: what the code
  // fills in for a line without a record must be designable as it stands.
  for (uint8_t codeId : {uint8_t(dcHungarian), uint8_t(dcRomanian), uint8_t(dcEurocode), uint8_t(dcEurocodeD)}) {
    SCOPED_TRACE(int(codeId));
    TFakeCodeModel m;
    TMaterialRec concrete{};
    concrete.Standard = MaterialCodeNumber(codeId);
    concrete.Kind = kMaterialConcrete;
    concrete.Name.Set("C 25");
    SetMaterialValue(concrete, 213, -0.0035);
    m.materials = {concrete};
    TRebarSteelRec steel{};
    steel.Standard = MaterialCodeNumber(codeId);
    steel.Name.Set("S 500");
    steel.E = 200000;
    steel.Strength = 435;
    m.steels = {steel};
    TSectionBytes section{};
    section.b[67] = 'r';
    SetField<double>(section.b, 146, 0.3);
    SetField<double>(section.b, 154, 0.5);
    m.sections = {section};
    TCodeBar beam;
    beam.Kind = 1, beam.Material = 1, beam.Section = 1;
    m.bars = {beam};
    const std::unique_ptr<TDBSzabvanyObj> code = CreateDesignCode(&m, codeId);
    const TGerParamRec r = DefaultBeamParams(*code, 1);
    EXPECT_EQ(r.ShapeByte(), bsRectangle);
    EXPECT_EQ(r.B(), 0.3);
    EXPECT_EQ(r.H(), 0.5);
    EXPECT_EQ(r.StirrupDiameter(), 0.008);
    EXPECT_EQ(r.Legs(), 2);
    EXPECT_EQ(r.Ua(), 0.03);
    EXPECT_EQ(r.Uf(), 0.03);
    EXPECT_EQ(WindowPlaneOfByte(r.PlaneByte()), 1);
    EXPECT_EQ(CheckBeamParams(r, m, codeId, 1), "");
  }
}

TEST_F(BeamParamsTest, ValuesCheckNamesTheFieldAtFault) {
  using F = TGerParamRefusal;
  const struct {
    const char* what;
    void (*damage)(TGerParamRec&);
    F::TField field;
  } cases[] = {
      {"good", [](TGerParamRec&) {}, F::kNone},
      {"shape", [](TGerParamRec& r) { r.Bytes.b[12] = 9; }, F::kShape},
      {"web", [](TGerParamRec& r) { r.SetB(-1); }, F::kB},
      {"height", [](TGerParamRec& r) { r.SetH(0); }, F::kH},
      {"flange thickness", [](TGerParamRec& r) { r.SetShape(bsTFlangeTop), r.SetB1(0.9), r.SetT(0.7); }, F::kT},
      {"flange width", [](TGerParamRec& r) { r.SetShape(bsTFlangeTop), r.SetB1(0.2), r.SetT(0.1); }, F::kB1},
      {"stirrups", [](TGerParamRec& r) { r.SetStirrupDiameter(-0.008); }, F::kDiameter},
      {"legs", [](TGerParamRec& r) { r.SetLegs(12); }, F::kLegs},
      {"bottom bars", [](TGerParamRec& r) { r.SetUa(0.5); }, F::kUa},
      {"top bars", [](TGerParamRec& r) { r.SetUf(kGpNaN); }, F::kUf},
      {"plane", [](TGerParamRec& r) { r.SetPlaneByte(7); }, F::kPlane},
  };
  for (const auto& c : cases) {
    TGerParamRec r = GpGoodRecord();
    c.damage(r);
    const F f = CheckBeamParamValues(r);
    EXPECT_EQ(f.Field, c.field) << c.what;
    EXPECT_EQ(f.Message.empty(), c.field == F::kNone) << c.what;
  }
}
