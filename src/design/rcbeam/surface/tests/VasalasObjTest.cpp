#include "design/rcbeam/surface/VasalasObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "design/rcbeam/surface/tests/VasalasTestSupport.h"

namespace {

struct TVasalasObjTest : ::testing::Test {
  TVasTestSource source;
  TVasalasObj store{source};

  TVasalasPontRec Point(int32_t element, int32_t point) {
    TVasalasRec r;
    EXPECT_TRUE(store.GetRecord(element, r));
    return r.p[point - 1];
  }
};

TEST_F(TVasalasObjTest, RecomputesOnlyWhenTheRequestChangesItsClass) {
  source.elements = {VasTestPlate({VasTestMoments(8, 0, 0)})};
  source.caseCount = 3;
  source.envelope = {1, 2};
  // (case kind, case index, computations after the request)
  const struct {
    int32_t kind, index, computations;
  } steps[] = {
      {0, 1, 1}, {0, 1, 1},  // the same case twice: once
      {0, 2, 2},             // another case
      {1, 2, 3}, {3, 1, 3},  // into the envelopes, then among them
      {4, 1, 4}, {6, 2, 4},  // into the governing kinds, then among them
      {0, 2, 5},
  };
  for (const auto& s : steps) {
    store.Update(1, s.kind, s.index);
    EXPECT_EQ(store.Computations(), s.computations) << "kind " << s.kind << " case " << s.index;
  }
  store.Update(2, 0, 2);  // another analysis kind
  EXPECT_EQ(store.Computations(), 6);
  store.Forget();  // the inputs changed
  store.Update(2, 0, 2);
  EXPECT_EQ(store.Computations(), 7);
}

TEST_F(TVasalasObjTest, ModelWithoutSurfacesKeepsItsLastRequest) {
  store.Update(1, 0, 3);
  EXPECT_EQ(store.Computations(), 0);
  EXPECT_EQ(store.LastAnalysisKind(), 0);
  EXPECT_EQ(store.Count(), 0);
}

TEST_F(TVasalasObjTest, OtherAnalysisKindsLeaveTheStoreEmpty) {
  source.elements = {VasTestPlate({VasTestMoments(8, 0, 0)})};
  store.Update(3, 0, 1);
  TVasalasRec r;
  EXPECT_FALSE(store.GetRecord(1, r));
  EXPECT_EQ(r.p[0].Value[0], 0.0f);
  EXPECT_EQ(store.LastAnalysisKind(), 0);
}

TEST_F(TVasalasObjTest, PlateBottomMomentGivesBottomSteelAndTopDistribution) {
  // mx = 8 (tension at the bottom): bottom x design moment 8 -> area 8; the
  // top x design moment |mxy| - mx = -8 is not positive, so the top x slot
  // takes a quarter of the bottom's: -2. No y moment: y slots stay zero.
  source.elements = {VasTestPlate({VasTestMoments(8, 0, 0)})};
  store.Update(1, 0, 1);
  const TVasalasPontRec p = Point(1, 9);
  EXPECT_FLOAT_EQ(p.Value[0], 8);
  EXPECT_FLOAT_EQ(p.Value[1], 0);
  EXPECT_FLOAT_EQ(p.Value[2], -2);
  EXPECT_FLOAT_EQ(p.Value[3], 0);
  EXPECT_EQ(p.Case[0], 1);
}

TEST_F(TVasalasObjTest, PlateTwistingNeedsBothFacesInBothDirections) {
  // Pure twisting mxy = 5: design moments |mxy| on both faces and both
  // directions (mx + |mxy| = 5 bottom, |mxy| - mx = 5 top).
  source.elements = {VasTestPlate({VasTestMoments(0, 0, 5)})};
  store.Update(1, 0, 1);
  const TVasalasPontRec p = Point(1, 1);
  for (int32_t s = 0; s < 4; ++s) EXPECT_FLOAT_EQ(p.Value[s], 5) << "slot " << s + 1;
}

TEST_F(TVasalasObjTest, TriangleUsesSevenPoints) {
  source.elements = {VasTestPlate({VasTestMoments(8, 0, 0)}, 3)};
  store.Update(1, 0, 1);
  for (int32_t k = 1; k <= 7; ++k) EXPECT_FLOAT_EQ(Point(1, k).Value[0], 8) << "point " << k;
  for (int32_t k = 8; k <= 9; ++k) {
    const TVasalasPontRec p = Point(1, k);
    EXPECT_EQ(p.Value[0], 0.0f);
    EXPECT_EQ(p.Case[0], 0);
  }
}

TEST_F(TVasalasObjTest, MembraneSteelIsSplitBetweenTheFaces) {
  TVasTestElement e;
  e.kind = sdkPlaneStress;
  TSurfacePointForces f;
  f.nx = 10;  // design forces (10, 0): 10 units in x
  e.cases = {f};
  source.elements = {e};
  store.Update(1, 0, 1);
  const TVasalasPontRec p = Point(1, 5);
  EXPECT_FLOAT_EQ(p.Value[0], 5);
  EXPECT_FLOAT_EQ(p.Value[2], 5);
  EXPECT_FLOAT_EQ(p.Value[1], 0);
  EXPECT_FLOAT_EQ(p.Value[3], 0);
}

TEST_F(TVasalasObjTest, EnvelopeKeepsTheLargestAndAFailureWhereverItOccurred) {
  // Case 1 cannot be designed in x (150 > limit 100); case 2 designs 50, and
  // case 3 gives a larger y moment than case 2.
  source.elements = {VasTestPlate({VasTestMoments(150, 10, 0), VasTestMoments(50, 20, 0), VasTestMoments(0, 30, 0)})};
  source.caseCount = 3;
  source.envelope = {1, 2, 3};
  store.Update(1, 3, 0);
  const TVasalasPontRec p = Point(1, 1);
  EXPECT_EQ(p.Status[0], vsFailedX);
  EXPECT_EQ(p.Status[2], vsFailedX);
  EXPECT_FLOAT_EQ(p.Value[0], 0);
  EXPECT_EQ(p.Case[0], 1);
  EXPECT_FLOAT_EQ(p.Value[1], 30);
  EXPECT_EQ(p.Case[1], 3);
  // The failure is reported once per point of the failing case, with element and point.
  EXPECT_EQ(source.CountErrors(1153), 2 * 9);
  EXPECT_EQ(source.errors.front().value, 1);
  EXPECT_EQ(source.errors.front().second, 1);
}

TEST_F(TVasalasObjTest, CaseBeyond255KeepsItsWholeNumberBesideTheByte) {
  source.elements = {VasTestPlate({VasTestMoments(8, 0, 0)})};
  source.caseCount = 257;
  source.envelope = {257};
  store.Update(1, 3, 0);
  TVasalasRec r;
  ASSERT_TRUE(store.GetRecord(1, r));
  EXPECT_EQ(r.p[0].Case[0], 1);
  EXPECT_EQ(r.CaseNumber[0][0], 257);
}

TEST_F(TVasalasObjTest, ElementsWithoutParametersGetZeroRecordsSilently) {
  TVasTestElement none = VasTestPlate({VasTestMoments(8, 0, 0)});
  none.params = false;
  TVasTestElement thin = VasTestPlate({VasTestMoments(8, 0, 0)});
  thin.thickness = 0;
  source.elements = {VasTestPlate({VasTestMoments(8, 0, 0)}), none, thin};
  store.Update(1, 0, 1);
  EXPECT_EQ(store.Count(), 3);
  EXPECT_FLOAT_EQ(Point(1, 1).Value[0], 8);
  EXPECT_EQ(Point(2, 1).Value[0], 0.0f);
  EXPECT_EQ(Point(3, 1).Value[0], 0.0f);
  EXPECT_TRUE(source.errors.empty());
}

TEST_F(TVasalasObjTest, ElementErrorsAreReportedOncePerMaterialSteelAndKind) {
  TVasTestElement wrong = VasTestPlate({VasTestMoments(8, 0, 0)});
  wrong.materialError = vasalas::kConcreteOfOtherCode;
  wrong.materialIndex = 5;
  TVasTestElement notConcrete = wrong;
  notConcrete.materialError = vasalas::kNotConcrete;
  notConcrete.materialIndex = 6;
  TVasTestElement steel = wrong;
  steel.materialError = vasalas::kSteelOfOtherCode;
  steel.materialIndex = 5;  // a steel index may equal a material index
  TVasTestElement strain = VasTestPlate({VasTestMoments(8, 0, 0)});
  strain.kind = sdkPlaneStrain;  // the test code does not design plane strain
  source.elements = {wrong, wrong, notConcrete, notConcrete, steel, steel, strain, strain};
  store.Update(1, 0, 1);
  EXPECT_EQ(source.CountErrors(1200), 1);
  EXPECT_EQ(source.CountErrors(1202), 1);
  EXPECT_EQ(source.CountErrors(1201), 1);
  EXPECT_EQ(source.CountErrors(1155), 1);
  for (int32_t i = 1; i <= 8; ++i) EXPECT_EQ(Point(i, 1).Value[0], 0.0f) << i;
}

TEST_F(TVasalasObjTest, DamagedThicknessRefusesTheElementByName) {
  TVasTestElement nan = VasTestPlate({VasTestMoments(8, 0, 0)});
  nan.thickness = std::numeric_limits<float>::quiet_NaN();
  TVasTestElement negative = nan;
  negative.thickness = -0.2f;
  source.elements = {VasTestPlate({VasTestMoments(8, 0, 0)}), nan, negative};
  store.Update(1, 0, 1);
  ASSERT_EQ(source.CountErrors(vasalas::kBadParameters), 2);
  EXPECT_EQ(source.errors[0].value, 2);
  EXPECT_EQ(source.errors[1].value, 3);
  EXPECT_EQ(Point(2, 1).Value[0], 0.0f);
  EXPECT_FLOAT_EQ(Point(1, 1).Value[0], 8);
}

TEST_F(TVasalasObjTest, NonFiniteAreaOfTheCodeIsAFailureNotAValue) {
  source.elements = {VasTestPlate({VasTestMoments(8, 0, 0)})};
  source.code.useAnswer = true;
  source.code.answer = std::numeric_limits<float>::infinity();
  store.Update(1, 0, 1);
  const TVasalasPontRec p = Point(1, 1);
  for (int32_t s = 0; s < 4; ++s) EXPECT_TRUE(std::isfinite(p.Value[s]));
  EXPECT_EQ(p.Status[0], vsFailedX);
  EXPECT_EQ(p.Status[2], vsFailedX);
}

TEST_F(TVasalasObjTest, RefusalsAreReportedOnlyWhenInputsChanged) {
  source.elements = {VasTestPlate({VasTestMoments(8, 0, 0)})};
  source.code.prepareAnswer = 10003;
  store.Update(1, 0, 1);
  ASSERT_EQ(source.CountErrors(10003), 1);
  EXPECT_EQ(source.errors[0].text, "missing.lib");
  EXPECT_EQ(Point(1, 1).Value[0], 0.0f);
  EXPECT_EQ(source.code.releases, 1);
  // The messages were shown: the next computation stays silent.
  store.Update(1, 0, 2);
  EXPECT_EQ(source.CountErrors(10003), 0);
  EXPECT_EQ(source.finishes, 2);
}

TEST_F(TVasalasObjTest, EnvelopeWithoutCasesReports1050) {
  source.elements = {VasTestPlate({VasTestMoments(8, 0, 0)})};
  source.caseCount = 2;
  store.Update(1, 3, 0);
  EXPECT_EQ(source.CountErrors(vasalas::kNoEnvelopeCase), 1);
  EXPECT_EQ(Point(1, 1).Value[0], 0.0f);
}

TEST_F(TVasalasObjTest, ResourcesAndProgressAreReleasedWhenTheDesignThrows) {
  source.elements = {VasTestPlate({VasTestMoments(8, 0, 0)})};
  source.code.throwOnDesign = true;
  EXPECT_THROW(store.Update(1, 0, 1), std::runtime_error);
  EXPECT_EQ(source.code.releases, 1);
  EXPECT_EQ(source.progressBegins, 1);
  EXPECT_EQ(source.progressEnds, 1);
  EXPECT_EQ(source.finishes, 1);
  // Nothing was stored as computed: the next request tries again.
  source.code.throwOnDesign = false;
  store.Update(1, 0, 1);
  EXPECT_FLOAT_EQ(Point(1, 1).Value[0], 8);
}

TEST_F(TVasalasObjTest, CompressionSteelGoesToTheOppositeFace) {
  // 60 at or above the test code's compression mark: the bottom needs 60 and
  // the top 6 of compression steel, its slot marked 1.
  source.elements = {VasTestPlate({VasTestMoments(60, 0, 0)})};
  source.code.compressionAt = 50;
  store.Update(1, 0, 1);
  const TVasalasPontRec p = Point(1, 1);
  EXPECT_FLOAT_EQ(p.Value[0], 60);
  EXPECT_FLOAT_EQ(p.Value[2], 6);
  EXPECT_EQ(p.Status[2], vsCompressionX);
  EXPECT_EQ(source.CountErrors(1151), 9);
}

}  // namespace
