// The joint's member sections: classes at the limits of their slenderness
// ratios, gross and effective properties of welded sections, resistances of
// rolled sections by class, the beam's shear resistance and its moment
// resistance under high shear (either sign of the shear). Expected values
// are worked from the rules by hand; eps = 1 for fy 235 and 0.5 for fy 940.
#include "design/steel/jointcalc/JointCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "design/steel/jointcalc/tests/JointInputLines.h"

namespace joint_sections_test {

struct TWeldedClassCase {
  const char* what;
  double b, t, tw, aw, fyFlange, d, fyWeb;
  int32_t expected;
};

class JointWeldedClassTest : public ::testing::TestWithParam<TWeldedClassCase> {};

TEST_P(JointWeldedClassTest, LargerOfFlangeAndWeb) {
  const TWeldedClassCase& c = GetParam();
  EXPECT_EQ(TJointCalc::WeldedSectionClass(c.b, c.t, c.tw, c.aw, c.fyFlange, c.d, c.fyWeb), c.expected) << c.what;
}

// Flange outstand c = (b - tw - 2 sqrt2 aw) / 2; web d / tw (d given).
INSTANTIATE_TEST_SUITE_P(
    Cases, JointWeldedClassTest,
    ::testing::Values(
        // c = (190 - 10) / 2 = 90, c/t = 9 = 9 eps: class 1; web 500/10 = 50.
        TWeldedClassCase{"flange 9 eps", 190, 10, 10, 0, 235, 500, 235, 1},
        // c = 95, c/t = 9.5: class 2.
        TWeldedClassCase{"flange 9.5 eps", 200, 10, 10, 0, 235, 500, 235, 2},
        // c = 100, c/t = 10 = 10 eps: class 2.
        TWeldedClassCase{"flange 10 eps", 210, 10, 10, 0, 235, 500, 235, 2},
        // c = 140, c/t = 14 = 14 eps: class 3.
        TWeldedClassCase{"flange 14 eps", 290, 10, 10, 0, 235, 500, 235, 3},
        // c = 145, c/t = 14.5: class 4.
        TWeldedClassCase{"flange 14.5 eps", 300, 10, 10, 0, 235, 500, 235, 4},
        // fy 940: eps = sqrt(235/940) = 0.5; c = 45, c/t = 4.5 = 9 eps: class 1.
        TWeldedClassCase{"flange 9 eps at fy 940", 100, 10, 10, 0, 940, 300, 940, 1},
        // fy 940: c = 70, c/t = 7 = 14 eps: class 3.
        TWeldedClassCase{"flange 14 eps at fy 940", 150, 10, 10, 0, 940, 300, 940, 3},
        // The welds shorten the outstand: c = (200 - 10 - 2.828 x 5) / 2
        // = 87.93, c/t = 8.79: class 1 (9.5 without them).
        TWeldedClassCase{"welds shorten the outstand", 200, 10, 10, 5, 235, 500, 235, 1},
        TWeldedClassCase{"flange of zero width", 0, 10, 10, 0, 235, 500, 235, 4},
        TWeldedClassCase{"flange of zero thickness", 190, 0, 10, 0, 235, 500, 235, 4},
        // c = (6 - 10) / 2 = -2: a negative ratio is class 4.
        TWeldedClassCase{"flange narrower than the web", 6, 10, 10, 0, 235, 500, 235, 4},
        // Web d/tw = 720/10 = 72 = 72 eps: class 1.
        TWeldedClassCase{"web 72 eps", 190, 10, 10, 0, 235, 720, 235, 1},
        // 830/10 = 83: class 2.
        TWeldedClassCase{"web 83 eps", 190, 10, 10, 0, 235, 830, 235, 2},
        // 1240/10 = 124: class 3.
        TWeldedClassCase{"web 124 eps", 190, 10, 10, 0, 235, 1240, 235, 3},
        // 1250/10 = 125: class 4.
        TWeldedClassCase{"web 125 eps", 190, 10, 10, 0, 235, 1250, 235, 4},
        // fy 940: 620/10 = 62 = 124 eps: class 3; 630/10 = 63: class 4.
        TWeldedClassCase{"web 124 eps at fy 940", 100, 10, 10, 0, 940, 620, 940, 3},
        TWeldedClassCase{"web above 124 eps at fy 940", 100, 10, 10, 0, 940, 630, 940, 4},
        TWeldedClassCase{"negative web depth", 190, 10, 10, 0, 235, -10, 235, 4}));

struct TRolledClassCase {
  const char* what;
  double b, tf, h, tw, r, fy;
  int32_t expected;
};

class JointRolledClassTest : public ::testing::TestWithParam<TRolledClassCase> {};

TEST_P(JointRolledClassTest, LargerOfFlangeAndWeb) {
  const TRolledClassCase& c = GetParam();
  EXPECT_EQ(TJointCalc::RolledSectionClass(c.b, c.tf, c.h, c.tw, c.r, c.fy), c.expected) << c.what;
}

// Flange (b/2)/tf; web (h - 2 tf - 2 r) / tw.
INSTANTIATE_TEST_SUITE_P(
    Cases, JointRolledClassTest,
    ::testing::Values(
        // 100/10 = 10 = 10 eps: class 1; web (400 - 20 - 20)/10 = 36.
        TRolledClassCase{"flange 10 eps", 200, 10, 400, 10, 10, 235, 1},
        // 110/10 = 11: class 2.
        TRolledClassCase{"flange 11 eps", 220, 10, 400, 10, 10, 235, 2},
        // 150/10 = 15: class 3; 155/10 = 15.5: class 4.
        TRolledClassCase{"flange 15 eps", 300, 10, 400, 10, 10, 235, 3},
        TRolledClassCase{"flange 15.5 eps", 310, 10, 400, 10, 10, 235, 4},
        // Web (1280 - 20 - 20)/10 = 124: class 3; (1290 - 40)/10 = 125: class 4.
        TRolledClassCase{"web 124 eps", 200, 10, 1280, 10, 10, 235, 3},
        TRolledClassCase{"web 125 eps", 200, 10, 1290, 10, 10, 235, 4},
        // fy 940, eps 0.5: web (660 - 40)/10 = 62 = 124 eps: class 3;
        // flange 50/10 = 5 = 10 eps: class 1.
        TRolledClassCase{"web 124 eps at fy 940", 100, 10, 660, 10, 10, 940, 3},
        TRolledClassCase{"flange without thickness", 200, 0, 400, 10, 10, 235, 4}));

// A welded I: flanges b x 10, web 400 x 10, depth 420, fy 235, gamma 1.
TJointCalc WeldedBeam(double bTop, double bBot) {
  TJointCalc c;
  c.SectionKind = 1;
  c.GammaM0 = 1;
  c.fyFlange1 = c.fyWeb1 = 235;
  c.h1 = 420;
  c.tWeb1 = 10;
  c.bTop1 = bTop;
  c.bBot1 = bBot;
  c.tfTop1 = c.tfBot1 = 10;
  c.aw1 = 0;
  c.AxialShare1 = 1;  // "Bot" flange compressed
  return c;
}

TEST(JointSectionProperties, SymmetricClassTwoIsPlastic) {
  TJointCalc c = WeldedBeam(200, 200);
  c.ComputeSectionProperties(1);
  EXPECT_EQ(c.ErrorCode, 0);
  // c/t = 95/10 = 9.5: class 2; web 400/10 = 40: class 1.
  EXPECT_EQ(c.SectionClass1, 2);
  // A = 2000 + 2000 + 4000 = 8000.
  EXPECT_DOUBLE_EQ(c.Area1, 8000);
  // z = (2000 x 5 + 4000 x 210 + 2000 x 415) / 8000 = 1680000 / 8000 = 210.
  EXPECT_DOUBLE_EQ(c.Centroid1, 210);
  // I = 2 (200 x 1000/12 + 2000 x 205^2) + 10 x 400^3/12
  //   = 168133333.33 + 53333333.33 = 221466666.67.
  EXPECT_NEAR(c.SecondMoment1, 221466666.67, 0.01);
  // Share = 1 - (2000 + 200 x 10) / 8000 = 0.5.
  EXPECT_DOUBLE_EQ(c.AxialShare1, 0.5);
  // a = (4000 - 2000)/10 = 200; S = 200^2/2 x 10 x 235 + 2000 x 205 x 235
  //   = 47000000 + 96350000 = 143350000; a + tf - z = 0, so Mp = S;
  // M = 2 Mp = 286700000 (= Wpl 1220000 x 235).
  EXPECT_DOUBLE_EQ(c.MomentRes1[0], 286700000);
}

TEST(JointSectionProperties, ClassOneTakesTheSamePlasticRule) {
  TJointCalc c = WeldedBeam(190, 190);
  c.SlotIndex = 3;
  c.ComputeSectionProperties(1);
  EXPECT_EQ(c.SectionClass1, 1);
  // Wpl = 2 x 1900 x 205 + 10 x 400^2/4 = 779000 + 400000 = 1179000;
  // M = 1179000 x 235 = 277065000, in the slot's entry (index 2).
  EXPECT_DOUBLE_EQ(c.MomentRes1[2], 277065000);
  EXPECT_EQ(c.MomentRes1[0], 0);
}

TEST(JointSectionProperties, ClassThreeTakesTheSmallerFibre) {
  // "Bot" flange 290 x 10 compressed: c/t = 140/10 = 14: class 3.
  TJointCalc c = WeldedBeam(190, 290);
  c.ComputeSectionProperties(1);
  EXPECT_EQ(c.SectionClass1, 3);
  // A = 1900 + 2900 + 4000 = 8800;
  // z = (1900 x 5 + 4000 x 210 + 2900 x 415) / 8800 = 2053000 / 8800 = 233.29545.
  EXPECT_NEAR(c.Centroid1, 233.29545, 1e-5);
  // If = 190000/12 + 1900 (228.29545)^2 + 290000/12 + 2900 (181.70455)^2
  //    = 194813719.0; Iw = 10 x 400^3/12 + 4000 (23.29545)^2 = 55504046.1;
  // X = (If + Iw) 235 = 58824740110; X/(h - z) = X/186.70455 = 315068252.2,
  // X/z = 252146682.1: the smaller governs.
  EXPECT_NEAR(c.MomentRes1[0], 252146682.1, 0.5);
  // Share = 1 - (1900 + 223.29545 x 10) / 8800 = 0.5303461.
  EXPECT_NEAR(c.AxialShare1, 0.5303461, 1e-7);
}

TEST(JointSectionProperties, SlenderWebTakesTheEffectiveSection) {
  // Column (member 2), "Top" flange compressed: flanges 200 x 10 (class 2),
  // web 1500 x 10, depth 1520, fy 235: d/t = 150 > 124, class 4.
  TJointCalc c;
  c.GammaM0 = 1;
  c.fyFlange2 = c.fyWeb2 = 235;
  c.h2 = 1520;
  c.tWeb2 = 10;
  c.bTop2 = c.bBot2 = 200;
  c.tfTop2 = c.tfBot2 = 10;
  c.AxialShare2 = 2;
  c.ComputeSectionProperties(2);
  EXPECT_EQ(c.ErrorCode, 0);
  EXPECT_EQ(c.SectionClass2, 4);
  // Gross z = 760, so C = 760 - 10 = 750. Flange: lambda = 9.5 / (28.4 x
  // sqrt 0.43) = 0.510 <= 0.673, rho 1, g = 10 + 2 x 95 = 200. Web: lambda
  // = 150 / (28.4 x sqrt 23.9) = 1.0803736, rho = 0.8603736 / 1.0803736^2
  // = 0.7371216; beff = 552.84121, be1 = 221.13648, C' = 197.15879.
  // A = 2000 + 2000 + 10 (750 + 552.84121) = 17028.4121.
  EXPECT_NEAR(c.Area2, 17028.4121, 1e-3);
  // z' = (10000 + 2000 x 1515 + (1500 x 760 - 197.15879 (10 + 221.13648
  //      + 98.57939)) 10) / 17028.4121 = 809.81926 from the "Top" face.
  EXPECT_NEAR(c.Centroid2, 809.81926, 1e-4);
  // Share = (2000 + 799.81926 x 10) / 17028.4121 = 0.5871477.
  EXPECT_NEAR(c.AxialShare2, 0.5871477, 1e-6);
  // If = 2290061169.8, Iw = 2388893270.5; X = (If + Iw) 235;
  // min(X / 710.18074, X / 809.81926) = 1357777397.6.
  EXPECT_NEAR(c.MomentRes2[0], 1357777397.6, 1.0);
  // The second moment stays the gross one: 2 (200 x 1000/12 + 2000 x 755^2)
  // + 10 x 1500^3/12 = 5092633333.3.
  EXPECT_NEAR(c.SecondMoment2, 5092633333.3, 0.1);
}

TEST(JointSectionProperties, ZeroWidthFlangeMakesClassFour) {
  TJointCalc c = WeldedBeam(200, 0);
  c.ComputeSectionProperties(1);
  EXPECT_EQ(c.ErrorCode, 0);
  EXPECT_EQ(c.SectionClass1, 4);
  EXPECT_TRUE(std::isfinite(c.MomentRes1[0]));
  EXPECT_GT(c.MomentRes1[0], 0);
}

TEST(JointSectionProperties, SectionWithoutWebStopsWithItsNumber) {
  TJointCalc c = WeldedBeam(200, 200);
  c.tWeb1 = 0;
  c.Area1 = 7;
  c.MomentRes1[0] = 11;
  c.ComputeSectionProperties(1);
  EXPECT_EQ(c.ErrorCode, jeSectionProperties);
  EXPECT_EQ(c.Area1, 7);
  EXPECT_EQ(c.MomentRes1[0], 11);
}

struct TRolledResCase {
  const char* what;
  double b;
  double expected;  // MomentRes2[0]
};

class JointRolledResistanceTest : public ::testing::TestWithParam<TRolledResCase> {};

TEST_P(JointRolledResistanceTest, ByClass) {
  TJointCalc c;
  c.GammaM0 = 1;
  c.fyFlange2 = 235;
  c.h2 = 400;
  c.tWeb2 = 10;
  c.bTop2 = GetParam().b;
  c.tfTop2 = 10;
  c.aw2 = 10;
  c.HalfFirstMoment2 = 500000;
  c.SecondMoment2 = 1e8;
  c.MomentRes2[0] = 123;
  c.ComputeMomentResistanceByClass(2);
  EXPECT_DOUBLE_EQ(c.MomentRes2[0], GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JointRolledResistanceTest,
    ::testing::Values(
        // Class 1: 2 x 500000 x 235 = 235000000.
        TRolledResCase{"class 1", 200, 235000000},
        // Class 2 (11 eps): the same plastic value.
        TRolledResCase{"class 2", 220, 235000000},
        // Class 3: 1e8 / 200 x 235 = 117500000.
        TRolledResCase{"class 3", 300, 117500000},
        // Class 4: left as it was.
        TRolledResCase{"class 4", 310, 123}));

TEST(JointBeamShear, WeldedAndRolled) {
  TJointCalc c = WeldedBeam(200, 200);
  c.BeamWebPlateRatio = 1.2;
  c.BeamShearResistance();
  // Av = 1.2 x 10 x 400 = 4800; 4800 x 235 / 1.7320508 = 651251.10.
  EXPECT_NEAR(c.BeamShearRes, 651251.10, 0.01);

  TJointCalc r;
  r.SectionKind = 2;
  r.GammaM0 = 1;
  r.fyFlange1 = 275;
  r.fyWeb1 = 0;  // set equal to the flange's
  r.SectionArea1In = 5000;
  r.bTop1 = 200;
  r.tfTop1 = 10;
  r.tWeb1 = 8;
  r.aw1 = 15;
  r.BeamWebPlateRatio = 1;
  r.BeamShearResistance();
  // Av = 5000 - 4000 + 10 (30 + 8) = 1380; 1380 x 275 / 1.7320508 = 219104.43.
  EXPECT_NEAR(r.BeamShearRes, 219104.43, 0.01);
  EXPECT_EQ(r.fyWeb1, 275);
}

struct TShearMomentCase {
  const char* what;
  double shear;     // kN at the beam end
  double expected;  // MomentRes1 of the next entry
};

class JointMomentUnderShearTest : public ::testing::TestWithParam<TShearMomentCase> {};

TEST_P(JointMomentUnderShearTest, NextEntry) {
  TJointCalc c = WeldedBeam(200, 200);
  c.SlotIndex = 6;  // the next entry is index 0
  c.MomentRes1[5] = 286700000;
  c.BeamShearRes = 400000;
  c.EndForce[1].V = GetParam().shear;
  c.BeamMomentUnderShear();
  EXPECT_EQ(c.ErrorCode, 0);
  EXPECT_NEAR(c.MomentRes1[0], GetParam().expected, 0.01) << GetParam().what;
}

// If = 168133333.33, Iw = 53333333.33 about z = 210, h - z = 210.
INSTANTIATE_TEST_SUITE_P(
    Cases, JointMomentUnderShearTest,
    ::testing::Values(
        // V = 2 x 1000 x 150 = 300000 < 400000: the entry is copied.
        TShearMomentCase{"low shear", 150, 286700000},
        // V = 400000 = BeamShearRes: rho = 0; (If + Iw) 235 / 210 = 247831746.03.
        TShearMomentCase{"shear at the limit", 200, 247831746.03},
        // V = 600000: rho = (1.5 - 1)^2 = 0.25;
        // (If + 0.75 Iw) 235 / 210 = 208133333.33 x 235 / 210 = 232911111.11.
        TShearMomentCase{"high shear", 300, 232911111.11},
        // The same size of shear the other way round reduces alike.
        TShearMomentCase{"high shear, negative", -300, 232911111.11}));

TEST(JointMomentUnderShear, NoShearResistanceStopsWithItsNumber) {
  TJointCalc c = WeldedBeam(200, 200);
  c.BeamShearRes = 0;
  c.MomentRes1[1] = 5;
  c.EndForce[1].V = 0;
  c.BeamMomentUnderShear();
  EXPECT_EQ(c.ErrorCode, jeBeamMomentShear);
  EXPECT_EQ(c.MomentRes1[1], 5);
}

TEST(JointMomentUnderShear, SlenderBeamTakesTheEffectiveBranch) {
  // Web 1500 x 10 (d/t 150): class 4 with the "Bot" flange compressed.
  TJointCalc c;
  c.GammaM0 = 1;
  c.fyFlange1 = c.fyWeb1 = 235;
  c.h1 = 1520;
  c.tWeb1 = 10;
  c.bTop1 = c.bBot1 = 200;
  c.tfTop1 = c.tfBot1 = 10;
  c.BeamShearRes = 400000;
  c.EndForce[1].V = 300;  // V = 600000: rho = (1.5 - 1)^2 = 0.25
  c.BeamMomentUnderShear();
  EXPECT_EQ(c.ErrorCode, 0);
  // C = h - tfBot = 1510; web rho 0.7371216: beff = 1113.05364, be1 =
  // 445.22145, C' = 396.94636; flange rho 1, g = 200;
  // A = 2000 + 2000 + 10 (1500 - 1510 + 1113.05364) = 15030.5364;
  // z' = (10000 + 2000 x 1515 + (1500 x 760 - 396.94636 (10 + 445.22145
  //      + 198.47318)) 10) / 15030.5364 = 788.07453;
  // If = 2 x 200000/12 + 2000 (783.07453)^2 + 2000 (-726.92547)^2
  //    = 2283286050.7;
  // Iw = 10 x 1500^3/12 + 15000 (28.07453)^2 - (10 x 396.94636^3/12
  //      + 3969.4636 (134.37990)^2) = 2700521109.3;
  // M = (If + 0.75 Iw) 235 / z' = 1284826531.3 (the compressed fibre only).
  EXPECT_NEAR(c.MomentRes1[1], 1284826531.3, 1.0);
  EXPECT_EQ(c.ReducedMoment, c.MomentRes1[1]);
}

// The sections of the hand-written joints, as the first stage leaves them.
TEST(JointSectionsOfInput, WeldedExtendedJoint) {
  const std::string text = JointInputText(JointWeldedExtendedLines());
  TJointCalc c;
  c.InputText = text;
  c.InputFromText = true;
  c.StartCalculation(std::string());
  // Beam 300 x 7.1, flanges 150 x 10.7, welds 5, fy 235, gamma 1:
  // hw = 278.6; A = 2 x 1605 + 7.1 x 278.6 = 5188.06; z = 150.
  EXPECT_NEAR(c.Area1, 5188.06, 1e-9);
  EXPECT_NEAR(c.Centroid1, 150, 1e-9);
  // c = (150 - 7.1 - 14.142136) / 2 = 64.379, c/t = 6.02; web
  // (278.6 - 14.142) / 7.1 = 37.2: class 1.
  EXPECT_EQ(c.SectionClass1, 1);
  // I = 2 (150 x 10.7^3/12 + 1605 x 144.65^2) + 7.1 x 278.6^3/12 = 79989869.46.
  EXPECT_NEAR(c.SecondMoment1, 79989869.46, 0.01);
  // Wpl = 2 x 1605 x 144.65 + 7.1 x 278.6^2/4 = 602098.38; x 235 = 141493119.07.
  EXPECT_NEAR(c.MomentRes1[0], 141493119.07, 0.01);
  EXPECT_NEAR(c.AxialShare1, 0.5, 1e-12);
  // Column 200 x 9, flanges 200 x 15, welds 6: A = 6000 + 9 x 170 = 7530;
  // Wpl = 2 x 3000 x 92.5 + 9 x 170^2/4 = 620025; x 235 = 145705875;
  // I = 2 (200 x 3375/12 + 3000 x 92.5^2) + 9 x 170^3/12 = 55134750.
  EXPECT_NEAR(c.Area2, 7530, 1e-9);
  EXPECT_EQ(c.SectionClass2, 1);
  EXPECT_NEAR(c.MomentRes2[0], 145705875, 0.01);
  EXPECT_NEAR(c.SecondMoment2, 55134750, 0.01);
}

TEST(JointSectionsOfInput, RolledExtendedJoint) {
  const std::string text = JointInputText(JointRolledExtendedLines());
  TJointCalc c;
  c.InputText = text;
  c.InputFromText = true;
  c.StartCalculation(std::string());
  // IPE 300: flange 75/10.7 = 7.0, web (300 - 21.4 - 30)/7.1 = 35.0: class 1;
  // 2 x 314000 x 235 = 147580000. HEB 200: 100/15 = 6.7, (200 - 30 - 36)/9
  // = 14.9: class 1; 2 x 321000 x 235 = 150870000.
  EXPECT_EQ(c.SectionClass1, 1);
  EXPECT_EQ(c.SectionClass2, 1);
  EXPECT_NEAR(c.MomentRes1[0], 147580000, 1e-6);
  EXPECT_NEAR(c.MomentRes2[0], 150870000, 1e-6);
}

}  // namespace joint_sections_test
