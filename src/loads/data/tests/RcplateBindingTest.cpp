// The plate design library binding: it loads, binds and releases the library
// on every path, fills the records within their sizes (refusing what does not
// fit), reads the output it zero-filled, and maps the library's status words.
// A stand-in library built with the tests records what it was handed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "foundation/stores/PackedField.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/HollandSzabvany.h"
#include "loads/data/RcplateBinding.h"
#include "loads/data/tests/FakeCodeModel.h"
#include "platform/system/DynamicLibrary.h"

namespace {

const std::string kWhole = std::string(KORVAN_TEST_LIBS) + "rcplate/";
const std::string kPartial = std::string(KORVAN_TEST_LIBS) + "rcplate-partial/";

// What the stand-in saw.
struct TSeen {
  TRcplateInput input{};
  int32_t calls = 0, inits = 0, frees = 0, mode = 0, outputWasZero = 0, handleWasZero = 0, handleKept = 0;
};

// The stand-in's controls, reached through the same loaded library.
class StandIn {
 public:
  explicit StandIn(const std::string& folder = kWhole) {
    EXPECT_TRUE(lib_.Load(folder, "RCPLATE.DLL"));
    prepare_ = reinterpret_cast<void (*)(const void*, int32_t, int32_t)>(lib_.Entry("StandIn_Prepare"));
    read_ = reinterpret_cast<void (*)(void*, int32_t*)>(lib_.Entry("StandIn_Read"));
  }
  void Prepare(const TRcplateOutput& out, int32_t answer = 0, int32_t init = 1) { prepare_(&out, answer, init); }
  TSeen Read() const {
    TSeen s;
    int32_t c[7];
    read_(&s.input, c);
    s.calls = c[0], s.inits = c[1], s.frees = c[2], s.mode = c[3], s.outputWasZero = c[4], s.handleWasZero = c[5],
    s.handleKept = c[6];
    return s;
  }

 private:
  sys::DynamicLibrary lib_;
  void (*prepare_)(const void*, int32_t, int32_t) = nullptr;
  void (*read_)(void*, int32_t*) = nullptr;
};

TRcplatePoint Point() {
  TRcplatePoint p;
  p.Thickness = 0.25;
  p.Strength = 30000;  // kN/m2
  p.Second = 2.5;
  p.Aggregate = 16;
  p.Steel = "FEB 500 HK";
  p.Moments[0] = 40, p.Moments[1] = -12;  // kNm/m
  p.Forces[0] = 100, p.Forces[1] = -50;   // kN/m
  p.Faces[0] = {2, 1, 1, 0};
  p.Faces[1] = {4, 2, 0, 1};
  // a, b (face 1), c, d (face 2): depths and diameters in m.
  p.Layers[0] = {0.035, 0.010};
  p.Layers[1] = {0.045, 0.012};
  p.Layers[2] = {0.030, 0.008};
  p.Layers[3] = {0.040, 0.016};
  return p;
}

TVasItemRec PlateBar(float diameter, float spacing, uint8_t flag, float depth) {
  TVasItemRec e{};
  e.Diameter = diameter;
  e.Spacing = spacing;
  e.SurfaceType = flag;
  e.Distance = depth;
  return e;
}

TEST(RcplateBindingTest, PreparingLoadsBindsInitialisesAndAlwaysReleases) {
  TFakeCodeModel model;
  std::string message;
  {
    auto code = CreateDesignCode(&model, dcDutch);
    auto& dutch = static_cast<THollandSzabvany&>(*code);
    dutch.SetLibraryFolder(std::string(KORVAN_TEST_LIBS) + "none/");
    EXPECT_EQ(code->PrepareSurfaceDesign(message), 10003);
    EXPECT_EQ(message, "RCPLATE.DLL");
    EXPECT_FALSE(code->UsesSurfaceFormulas());
  }
  StandIn standIn;
  {
    auto code = CreateDesignCode(&model, dcDutch);
    static_cast<THollandSzabvany&>(*code).SetLibraryFolder(kWhole);
    standIn.Prepare(TRcplateOutput{}, 0, 0);
    EXPECT_EQ(code->PrepareSurfaceDesign(message), 10005);  // initialisation refused
    EXPECT_EQ(message, "RCPLATE.DLL");
    standIn.Prepare(TRcplateOutput{});
    EXPECT_EQ(code->PrepareSurfaceDesign(message), 0);
    EXPECT_TRUE(message.empty());
    EXPECT_EQ(code->PrepareSurfaceDesign(message), 0);  // again: the former work areas are freed first
    TSeen seen = standIn.Read();
    EXPECT_EQ(seen.inits, 2);
    EXPECT_EQ(seen.frees, 1);
    EXPECT_EQ(seen.handleWasZero, 1);
    code->ReleaseSurfaceDesign();
    code->ReleaseSurfaceDesign();  // freed once only
    EXPECT_EQ(standIn.Read().frees, 2);
    EXPECT_EQ(code->PrepareSurfaceDesign(message), 0);
  }
  // Destroying the code releases what the last preparation set up.
  EXPECT_EQ(standIn.Read().frees, 3);
}

TEST(RcplateBindingTest, AMissingEntryIsReportedAndNothingIsCalledAfterIt) {
  StandIn standIn(kPartial);
  standIn.Prepare(TRcplateOutput{});
  TRcplateBinding binding;
  std::string message;
  for (int32_t attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(binding.Prepare(kPartial, message), 10004);
    EXPECT_EQ(message, "RCPLATE.DLL|_Free_RDPlate_NEN@4");
  }
  EXPECT_FALSE(binding.Ready());
  TSurfaceDesignResult result;
  int32_t error = -1;
  const double actions[4] = {1, 0, 1, 0};
  EXPECT_EQ(binding.DesignPoint(Point(), actions, 1, 0, result, error), 0);
  EXPECT_EQ(error, 0);
  const TSeen seen = standIn.Read();
  EXPECT_EQ(seen.inits, 0);
  EXPECT_EQ(seen.calls, 0);
}

// Status words of the library and what the point operations and the crack
// widths make of them.
struct TStatusCase {
  int16_t status;
  int32_t error;  // of a point; 0: counts as success
  int32_t crack;  // the crack widths' status
};

class RcplateStatusTest : public testing::TestWithParam<TStatusCase> {};

TEST_P(RcplateStatusTest, StatusWordsMapToErrorNumbers) {
  const TStatusCase c = GetParam();
  EXPECT_EQ(RcplateStatusError(c.status), c.error);
  StandIn standIn;
  TRcplateOutput out{};
  out.Status = c.status;
  out.BArea = 500;
  out.AArea = 300;
  standIn.Prepare(out);
  TRcplateBinding binding;
  std::string message;
  ASSERT_EQ(binding.Prepare(kWhole, message), 0);
  TSurfaceDesignResult result;
  int32_t error = -1;
  const double actions[4] = {10, 0, 5, 0};
  EXPECT_EQ(binding.DesignPoint(Point(), actions, 1, 0, result, error), c.error != 0 ? 2 : 4);
  EXPECT_EQ(error, c.error);
  int32_t status = -1;
  double widths[4];
  const TBarDistribution none[4];
  EXPECT_EQ(binding.CrackWidths(Point(), false, status, widths, none), c.crack != 0 ? 2 : 1);
  EXPECT_EQ(status, c.crack);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, RcplateStatusTest,
    testing::Values(TStatusCase{0, 0, 0}, TStatusCase{101, 2001, 2001}, TStatusCase{1006, 2002, 2002},
                    TStatusCase{1008, 2003, 2003}, TStatusCase{1009, 2004, 2004}, TStatusCase{1010, 2005, 2005},
                    TStatusCase{1011, 2006, 2006}, TStatusCase{1012, 2007, 2007}, TStatusCase{1013, 2008, 2008},
                    TStatusCase{2001, 2009, 2009}, TStatusCase{2002, 2010, 2010},
                    // Unlisted: success for a point, the raw status for cracks.
                    TStatusCase{1007, 0, 1007}, TStatusCase{-3, 0, -3}, TStatusCase{2003, 0, 2003}));

// Direction codes: sub-record A's face and design layer, B's.
struct TDirectionCase {
  int32_t direction;
  int32_t faceA, layerA, faceB, layerB;
};

class RcplateDirectionTest : public testing::TestWithParam<TDirectionCase> {};

TEST_P(RcplateDirectionTest, TheDirectionChoosesFacesAndDesignLayers) {
  const TDirectionCase c = GetParam();
  StandIn standIn;
  standIn.Prepare(TRcplateOutput{});
  TRcplateBinding binding;
  std::string message;
  ASSERT_EQ(binding.Prepare(kWhole, message), 0);
  const TRcplatePoint p = Point();
  TSurfaceDesignResult result;
  int32_t error;
  const double actions[4] = {40, 100, -12, -50};
  binding.DesignPoint(p, actions, c.direction, 0, result, error);
  const TRcplateInput in = standIn.Read().input;
  EXPECT_EQ(std::memcmp(&in, &binding.LastInput(), sizeof in), 0);
  EXPECT_DOUBLE_EQ(Val(in.Thickness), 250);
  EXPECT_DOUBLE_EQ(Val(in.Width), 1000);
  EXPECT_DOUBLE_EQ(Val(in.Strength), 30);
  EXPECT_DOUBLE_EQ(Val(in.Second), 2.5);
  EXPECT_STREQ(in.Steel, "FEB 500 HK");
  EXPECT_DOUBLE_EQ(Val(in.DesignMoment), 40e6);
  EXPECT_DOUBLE_EQ(Val(in.DesignForce), 100e3);
  EXPECT_DOUBLE_EQ(Val(in.CrackMoment), -12e6);
  EXPECT_DOUBLE_EQ(Val(in.CrackForce), -50e3);
  EXPECT_DOUBLE_EQ(Val(in.Aggregate), 16);
  // Outer layer of face 1: a is shallower than b, so a; of face 2: c.
  const double outer[2] = {(0.035 - 0.005) * 1000 * 1.0001, (0.030 - 0.004) * 1000 * 1.0001};
  auto check = [&](const TRcplateFace& sub, int32_t face, int32_t layer, const char* which) {
    SCOPED_TRACE(which);
    const TRcplateLayer& l = p.Layers[layer];
    EXPECT_NEAR(Val(sub.Outer), outer[face], 1e-9);
    EXPECT_NEAR(Val(sub.Design), (l.Depth - l.Diameter / 2) * 1000 * 1.0001, 1e-9);
    EXPECT_NEAR(Val(sub.Diameter), l.Diameter * 1000, 1e-9);
    EXPECT_EQ(Val(sub.Environment), p.Faces[face].Environment + 1);
    EXPECT_EQ(Val(sub.Surface), p.Faces[face].Surface + 1);
    EXPECT_EQ(Val(sub.Reduce), p.Faces[face].Reduce);
    EXPECT_EQ(Val(sub.Crack), p.Faces[face].Crack);
    EXPECT_EQ(Val(sub.BarCount), 0);
  };
  check(in.A, c.faceA, c.layerA, "A");
  check(in.B, c.faceB, c.layerB, "B");
}

INSTANTIATE_TEST_SUITE_P(Directions, RcplateDirectionTest,
                         testing::Values(TDirectionCase{1, 0, 0, 1, 2}, TDirectionCase{2, 0, 1, 1, 3},
                                         TDirectionCase{3, 1, 2, 0, 0}, TDirectionCase{4, 1, 3, 0, 1},
                                         // Any other code behaves like 1.
                                         TDirectionCase{0, 0, 0, 1, 2}, TDirectionCase{5, 0, 0, 1, 2},
                                         TDirectionCase{-1, 0, 0, 1, 2}));

TEST(RcplateBindingTest, AreasComeBackPositiveWithTheResultCodeOfTheirSigns) {
  StandIn standIn;
  TRcplateBinding binding;
  std::string message;
  ASSERT_EQ(binding.Prepare(kWhole, message), 0);
  struct {
    double b, a;
    int32_t code;
    float rb, ra;
  } cases[] = {{500, 300, 4, 5e-4f, 3e-4f}, {500, 0, 0, 5e-4f, 0},   {0, 300, 0, 0, 3e-4f},
               {-500, 300, 1, 5e-4f, 3e-4f}, {-500, -300, 3, 5e-4f, 3e-4f}};
  for (const auto& c : cases) {
    TRcplateOutput out{};
    out.BArea = c.b, out.AArea = c.a, out.BFirst = 20, out.BSecond = 30, out.AFirst = 40, out.ASecond = 50;
    standIn.Prepare(out);
    TSurfaceDesignResult r;
    int32_t error;
    const double actions[4] = {1, 0, 0, 0};
    EXPECT_EQ(binding.DesignPoint(Point(), actions, 1, 0, r, error), c.code) << c.b << " " << c.a;
    EXPECT_FLOAT_EQ(Val(r.Part1[0]), c.rb);
    EXPECT_FLOAT_EQ(Val(r.Part2[0]), c.ra);
    EXPECT_FLOAT_EQ(Val(r.Part1[1]), 0.030f);  // B second length, m
    EXPECT_FLOAT_EQ(Val(r.Part1[2]), 0.020f);
    EXPECT_FLOAT_EQ(Val(r.Part2[1]), 0.050f);
    EXPECT_FLOAT_EQ(Val(r.Part2[2]), 0.040f);
    EXPECT_EQ(standIn.Read().outputWasZero, 1);  // zero-filled before the call
  }
}

TEST(RcplateBindingTest, WhatDoesNotFitItsFieldIsRefusedBeforeTheLibrarySeesIt) {
  StandIn standIn;
  standIn.Prepare(TRcplateOutput{});
  TRcplateBinding binding;
  std::string message;
  ASSERT_EQ(binding.Prepare(kWhole, message), 0);
  TRcplatePoint p = Point();
  TSurfaceDesignResult r;
  int32_t error, status;
  double widths[4];
  TMKappaLine lines[2];
  const double actions[4] = {1, 0, 0, 0};
  p.Steel = std::string(20, 'S');
  EXPECT_EQ(binding.DesignPoint(p, actions, 1, 0, r, error), 2);
  EXPECT_EQ(error, reSteelNameTooLong);
  TBarDistribution dists[4];
  dists[3].assign(6, PlateBar(0.010f, 0.15f, 0, 0.04f));  // six entries for sub-record A
  EXPECT_EQ(binding.CrackWidths(Point(), false, status, widths, dists), 2);
  EXPECT_EQ(status, reTooManyBars);
  EXPECT_EQ(binding.MKappa(Point(), false, dists, lines), reTooManyBars);
  EXPECT_EQ(standIn.Read().calls, 0);
  // Nineteen characters and five entries fit.
  p.Steel = std::string(19, 'S');
  EXPECT_EQ(binding.DesignPoint(p, actions, 1, 0, r, error), 0);
  EXPECT_EQ(error, 0);
  const TRcplateInput in = standIn.Read().input;
  EXPECT_EQ(std::string(in.Steel), p.Steel);
  dists[3].resize(5);
  EXPECT_EQ(binding.CrackWidths(Point(), false, status, widths, dists), 1);
  EXPECT_EQ(standIn.Read().input.A.BarCount, 5);
}

TEST(RcplateBindingTest, BarDistributionsFillTheSubRecordsOfTheirFaces) {
  StandIn standIn;
  TRcplateOutput out{};
  out.CrackPos1 = 1e6, out.CrackPos2 = 4e6, out.CrackNeg1 = 3e6, out.CrackNeg2 = 2e6;
  standIn.Prepare(out);
  TRcplateBinding binding;
  std::string message;
  ASSERT_EQ(binding.Prepare(kWhole, message), 0);
  TBarDistribution dists[4];
  dists[0] = {PlateBar(0.012f, 0.2f, 0, 0.05f)};                               // kind 2
  dists[1] = {PlateBar(0.010f, 0.1f, 1, 0.04f), PlateBar(0.008f, 0.15f, 0, 0.03f)};  // kind 4
  dists[2] = {};                                                          // kind 1
  dists[3] = {PlateBar(0.016f, 0.25f, 0, 0.06f)};                              // kind 3
  int32_t status;
  double widths[4];
  // Flag false: A from 4 then 2 (positions), B from 3 then 1.
  EXPECT_EQ(binding.CrackWidths(Point(), false, status, widths, dists), 1);
  TSeen seen = standIn.Read();
  EXPECT_EQ(seen.mode, 1);
  const TRcplateFace a = seen.input.A, b = seen.input.B;
  ASSERT_EQ(Val(a.BarCount), 1);
  EXPECT_EQ(Val(a.Bars[0].Own), 1);
  EXPECT_NEAR(Val(a.Bars[0].Diameter), 16, 1e-4);
  EXPECT_NEAR(Val(a.Bars[0].Spacing), 250, 1e-3);
  EXPECT_NEAR(Val(a.Bars[0].Depth), 52, 1e-3);
  EXPECT_NEAR(Val(a.Design), 52 * 1.0001, 1e-3);
  EXPECT_NEAR(Val(a.Outer), 26 * 1.0001, 1e-3);  // the second list's 30 - 4 mm
  ASSERT_EQ(Val(b.BarCount), 0);  // an empty first list
  EXPECT_EQ(Val(b.Design), 0.0);
  EXPECT_LE(Val(b.Outer), 0.0);
  // Crack moments back in kNm/m: larger and smaller of 32/72, then of 24/64.
  EXPECT_DOUBLE_EQ(widths[0], 4);
  EXPECT_DOUBLE_EQ(widths[1], 2);
  EXPECT_DOUBLE_EQ(widths[2], 3);
  EXPECT_DOUBLE_EQ(widths[3], 1);
  // Flag true: A from 2 then 4.
  EXPECT_EQ(binding.CrackWidths(Point(), true, status, widths, dists), 1);
  seen = standIn.Read();
  ASSERT_EQ(Val(seen.input.A.BarCount), 2);
  EXPECT_EQ(Val(seen.input.A.Bars[0].Own), 0);
  EXPECT_NEAR(Val(seen.input.A.Design), 26 * 1.0001, 1e-3);
  EXPECT_EQ(Val(seen.input.B.BarCount), 1);
  // A library that stopped early: no widths.
  standIn.Prepare(out, -1);
  EXPECT_EQ(binding.CrackWidths(Point(), false, status, widths, dists), 0);
  EXPECT_EQ(widths[0], 0.0);
}

// A surface's design point as the Dutch code hands it to the library: the
// concrete's grade from f'ck (221: 25 000 kN/m2 for B 25) and its creep bound
// (245), both faces from their own bytes of the Dutch parameter record (top:
// environment 17, surface 19, reduction 21, crack check 55; bottom: 18, 20,
// 22, 56), never from the layer order bytes 57 and 58 beside them.
TEST(RcplateBindingTest, TheDesignPointTakesTheConcreteAndEachFaceFromItsOwnFields) {
  StandIn standIn;
  standIn.Prepare(TRcplateOutput{});
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, dcDutch);
  static_cast<THollandSzabvany&>(*code).SetLibraryFolder(kWhole);
  std::string message;
  ASSERT_EQ(code->PrepareSurfaceDesign(message), 0) << message;
  TSurfaceDesignData data{};
  data.Concrete.Standard = code->OwnMaterialCodeNumber();
  data.Concrete.Kind = 2;
  SetMaterialValue(data.Concrete, 173, 11);  // not a field of a Dutch concrete
  SetMaterialValue(data.Concrete, 181, 12);
  SetMaterialValue(data.Concrete, 221, 25000);
  SetMaterialValue(data.Concrete, 245, 2.7);
  data.Steel.Name.Set("FeB 500 HK");
  uint8_t* b = data.Params.b;
  const float thickness = 0.2f;
  std::memcpy(b + 1, &thickness, sizeof thickness);
  b[17] = 1, b[18] = 3;  // environment classes
  b[19] = 0, b[20] = 2;  // surface kinds
  b[21] = 1, b[22] = 0;  // 5 mm reduction
  b[55] = 0, b[56] = 1;  // crack checks
  b[57] = 1, b[58] = 1;  // y outermost on both faces
  data.Values[0] = -27;
  TSurfaceDesignResult result{};
  int32_t error = 0;
  code->DesignSurfaceBending(data, result, error, 1);
  const TRcplateInput in = standIn.Read().input;
  EXPECT_DOUBLE_EQ(Val(in.Strength), 25);
  EXPECT_DOUBLE_EQ(Val(in.Second), 2.7);
  EXPECT_DOUBLE_EQ(Val(in.DesignMoment), -27e6);
  // Direction 1: sub-record A is the top face, B the bottom face.
  const struct {
    TRcplateFace face;
    int16_t environment, surface, reduce, crack;
  } faces[] = {{in.A, 2, 1, 1, 0}, {in.B, 4, 3, 0, 1}};
  for (const auto& f : faces) {
    EXPECT_EQ(Val(f.face.Environment), f.environment);
    EXPECT_EQ(Val(f.face.Surface), f.surface);
    EXPECT_EQ(Val(f.face.Reduce), f.reduce);
    EXPECT_EQ(Val(f.face.Crack), f.crack);
  }
}

TEST(RcplateBindingTest, MomentCurvatureDiagramsStayWithinTheRecord) {
  StandIn standIn;
  TRcplateOutput out{};
  out.CountA = 2;
  out.PointsA[0] = {1e6, 1e-6};
  out.PointsA[1] = {2e6, 3e-6};
  out.CountB = 99;  // more than the record holds
  standIn.Prepare(out);
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, dcDutch);
  static_cast<THollandSzabvany&>(*code).SetLibraryFolder(kWhole);
  std::string message;
  ASSERT_EQ(code->PrepareSurfaceDesign(message), 0);
  TSurfaceDesignData data{};
  const TBarDistribution dists[4];
  ASSERT_EQ(code->CreateMKappa(data, false, dists), 0);
  EXPECT_EQ(standIn.Read().mode, 2);
  TMKappaLine lines[2];
  code->GetMKappa(1, lines, 0);
  EXPECT_EQ(lines[0], (TMKappaLine{1, 1e-3, 2, 3e-3}));
  EXPECT_EQ(lines[1].size(), 30u);
  standIn.Prepare(out, 7);
  EXPECT_EQ(code->CreateMKappa(data, true, dists), 10000);
  code->GetMKappa(1, lines, 0);
  EXPECT_TRUE(lines[0].empty() && lines[1].empty());
  EXPECT_EQ(standIn.Read().handleKept, 1);
}

TEST(RcplateBindingTest, DesignForcesOfTheDutchCode) {
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, dcDutch);
  double o1, o2, o3, o4;
  code->DesignMomentQuad(o1, o2, -2, 3, 5, o3, o4);
  EXPECT_EQ(std::vector<double>({o1, o2, o3, o4}), std::vector<double>({0, 0, 5, 7}));
  code->DesignMomentQuad(o1, o2, 2, -3, -5, o3, o4);
  EXPECT_EQ(std::vector<double>({o1, o2, o3, o4}), std::vector<double>({7, 5, 0, 0}));
  // The signed design moments of (mx, my, mxy): each normal moment widened
  // by |mxy| away from zero. A one-way strip (mxy 0) keeps its moments, the
  // y one zero, as the strip's design needs them.
  const struct {
    double mx, my, mxy, x, y;
  } pairs[] = {{-2, 3, -5, -7, 8}, {10, -4, 3, 13, -7}, {-40.5, 0, 0, -40.5, 0}, {0, 0, 2, 2, 2}};
  for (const auto& p : pairs) {
    code->DesignForcePair(o1, o2, p.mx, p.my, p.mxy);
    EXPECT_EQ(o1, p.x) << p.mx << " " << p.my << " " << p.mxy;
    EXPECT_EQ(o2, p.y) << p.mx << " " << p.my << " " << p.mxy;
  }
  TSurfaceDesignResult r{};
  r.Part1[0] = 1, r.Part1[1] = 2, r.Part1[2] = 3, r.Part2[0] = 4, r.Part2[1] = 5, r.Part2[2] = 6;
  float values[28] = {};
  code->TakeDesignValue(r, 2, 3, values);
  EXPECT_EQ(values[2], 4);
  EXPECT_EQ(values[22], 5);
  EXPECT_EQ(values[26], 6);
  TSurfaceDesignPoint from, to;
  for (int32_t i = 1; i <= 28; ++i) from.SetValue(i, float(i));
  code->CopyPointValue(from, to, 2);
  EXPECT_EQ(to.Value(2), 2);
  EXPECT_EQ(to.Value(22), 22);
  EXPECT_EQ(to.Value(26), 26);
  EXPECT_EQ(to.Value(3), 0);
}

}  // namespace
