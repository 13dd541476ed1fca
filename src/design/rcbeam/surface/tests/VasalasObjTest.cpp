#include "design/rcbeam/surface/VasalasObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "design/rcbeam/surface/tests/VasalasTestSupport.h"
#include "solver/WorkerPool.h"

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
  source.elements = {VasTestPlate({VasTestMoments(-8, 0, 0)})};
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
  source.elements = {VasTestPlate({VasTestMoments(-8, 0, 0)})};
  store.Update(3, 0, 1);
  TVasalasRec r;
  EXPECT_FALSE(store.GetRecord(1, r));
  EXPECT_EQ(r.p[0].Value[0], 0.0f);
  EXPECT_EQ(store.LastAnalysisKind(), 0);
}

TEST_F(TVasalasObjTest, PlateBottomMomentGivesBottomSteelAndTopDistribution) {
  // mx = -8 (a sagging moment: tension at the bottom): bottom x design
  // moment |mxy| - mx = 8 -> area 8; the top x design moment mx + |mxy| = -8
  // is not positive, so the top x slot takes a quarter of the bottom's: -2.
  // No y moment: y slots stay zero.
  source.elements = {VasTestPlate({VasTestMoments(-8, 0, 0)})};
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
  // directions (|mxy| - mx = 5 bottom, mx + |mxy| = 5 top).
  source.elements = {VasTestPlate({VasTestMoments(0, 0, 5)})};
  store.Update(1, 0, 1);
  const TVasalasPontRec p = Point(1, 1);
  for (int32_t s = 0; s < 4; ++s) EXPECT_FLOAT_EQ(p.Value[s], 5) << "slot " << s + 1;
}

TEST_F(TVasalasObjTest, TriangleUsesSevenPoints) {
  source.elements = {VasTestPlate({VasTestMoments(-8, 0, 0)}, 3)};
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
  source.elements = {VasTestPlate({VasTestMoments(-150, -10, 0), VasTestMoments(-50, -20, 0), VasTestMoments(0, -30, 0)})};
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
  source.elements = {VasTestPlate({VasTestMoments(-8, 0, 0)})};
  source.caseCount = 257;
  source.envelope = {257};
  store.Update(1, 3, 0);
  TVasalasRec r;
  ASSERT_TRUE(store.GetRecord(1, r));
  EXPECT_EQ(r.p[0].Case[0], 1);
  EXPECT_EQ(r.CaseNumber[0][0], 257);
}

TEST_F(TVasalasObjTest, ElementsWithoutParametersGetZeroRecordsSilently) {
  TVasTestElement none = VasTestPlate({VasTestMoments(-8, 0, 0)});
  none.params = false;
  TVasTestElement thin = VasTestPlate({VasTestMoments(-8, 0, 0)});
  thin.thickness = 0;
  source.elements = {VasTestPlate({VasTestMoments(-8, 0, 0)}), none, thin};
  store.Update(1, 0, 1);
  EXPECT_EQ(store.Count(), 3);
  EXPECT_FLOAT_EQ(Point(1, 1).Value[0], 8);
  EXPECT_EQ(Point(2, 1).Value[0], 0.0f);
  EXPECT_EQ(Point(3, 1).Value[0], 0.0f);
  EXPECT_TRUE(source.errors.empty());
}

TEST_F(TVasalasObjTest, ModelWithoutParametersComputesOncePerRequest) {
  TVasTestElement none = VasTestPlate({VasTestMoments(-8, 0, 0)});
  none.params = false;
  source.elements = {none, none};
  store.Update(1, 0, 1);
  store.Update(1, 0, 1);
  EXPECT_EQ(store.Computations(), 1);
  EXPECT_EQ(store.Count(), 2);
  EXPECT_EQ(source.finishes, 0);  // no design ran: nothing to report
}

TEST_F(TVasalasObjTest, ElementErrorsAreReportedOncePerMaterialSteelAndKind) {
  TVasTestElement wrong = VasTestPlate({VasTestMoments(-8, 0, 0)});
  wrong.materialError = vasalas::kConcreteOfOtherCode;
  wrong.materialIndex = 5;
  TVasTestElement notConcrete = wrong;
  notConcrete.materialError = vasalas::kNotConcrete;
  notConcrete.materialIndex = 6;
  TVasTestElement steel = wrong;
  steel.materialError = vasalas::kSteelOfOtherCode;
  steel.materialIndex = 5;  // a steel index may equal a material index
  TVasTestElement strain = VasTestPlate({VasTestMoments(-8, 0, 0)});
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
  TVasTestElement nan = VasTestPlate({VasTestMoments(-8, 0, 0)});
  nan.thickness = std::numeric_limits<float>::quiet_NaN();
  TVasTestElement negative = nan;
  negative.thickness = -0.2f;
  TVasTestElement deepCover = VasTestPlate({VasTestMoments(-8, 0, 0)});
  deepCover.xTopCover = 0.1f;  // half of the 0.2 thickness: no lever arm left
  TVasTestElement nanCover = deepCover;
  nanCover.xTopCover = std::numeric_limits<float>::quiet_NaN();
  source.elements = {VasTestPlate({VasTestMoments(-8, 0, 0)}), nan, negative, deepCover, nanCover};
  store.Update(1, 0, 1);
  ASSERT_EQ(source.CountErrors(vasalas::kBadParameters), 4);
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(source.errors[size_t(k)].value, k + 2);
  EXPECT_EQ(Point(4, 1).Value[0], 0.0f);
  EXPECT_EQ(Point(2, 1).Value[0], 0.0f);
  EXPECT_FLOAT_EQ(Point(1, 1).Value[0], 8);
}

TEST_F(TVasalasObjTest, NonFiniteAreaOfTheCodeIsAFailureNotAValue) {
  source.elements = {VasTestPlate({VasTestMoments(-8, 0, 0)})};
  source.code.useAnswer = true;
  source.code.answer = std::numeric_limits<float>::infinity();
  store.Update(1, 0, 1);
  const TVasalasPontRec p = Point(1, 1);
  for (int32_t s = 0; s < 4; ++s) EXPECT_TRUE(std::isfinite(p.Value[s]));
  EXPECT_EQ(p.Status[0], vsFailedX);
  EXPECT_EQ(p.Status[2], vsFailedX);
}

TEST_F(TVasalasObjTest, RefusalsAreReportedOnlyWhenInputsChanged) {
  source.elements = {VasTestPlate({VasTestMoments(-8, 0, 0)})};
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
  source.elements = {VasTestPlate({VasTestMoments(-8, 0, 0)})};
  source.caseCount = 2;
  store.Update(1, 3, 0);
  EXPECT_EQ(source.CountErrors(vasalas::kNoEnvelopeCase), 1);
  EXPECT_EQ(Point(1, 1).Value[0], 0.0f);
}

TEST_F(TVasalasObjTest, ResourcesAndProgressAreReleasedWhenTheDesignThrows) {
  source.elements = {VasTestPlate({VasTestMoments(-8, 0, 0)})};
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
  source.elements = {VasTestPlate({VasTestMoments(-60, 0, 0)})};
  source.code.compressionAt = 50;
  store.Update(1, 0, 1);
  const TVasalasPontRec p = Point(1, 1);
  EXPECT_FLOAT_EQ(p.Value[0], 60);
  EXPECT_FLOAT_EQ(p.Value[2], 6);
  EXPECT_EQ(p.Status[2], vsCompressionX);
  EXPECT_EQ(source.CountErrors(1151), 9);
}

}  // namespace

namespace {

// Governing combinations: per (extreme, component) of a point the forces
// with design and with service factors, and the combination's case bytes.
class TVasGoverningSource : public TVasTestSource {
 public:
  // mx of the design state per (extreme, component 4..6); service = design / 1.5.
  double mx[2][3] = {{10, 10, 10}, {40, 40, 40}};
  int32_t calls = 0;
  bool GoverningForces(int32_t, int32_t extreme, int32_t component, int32_t, TSurfacePointForces& design,
                       TSurfacePointForces& service) override {
    ++calls;
    design = VasTestMoments(-mx[extreme - 1][component - 4], 0, 0);
    service = VasTestMoments(-mx[extreme - 1][component - 4] / 1.5, 0, 0);
    return true;
  }
  bool GoverningCombination(int32_t, int32_t extreme, int32_t component, int32_t, uint8_t& leading,
                            uint8_t& leading2, uint8_t (&members)[kVasalasCaseSetBytes]) override {
    leading = uint8_t(10 * extreme + component);
    leading2 = 7;
    std::fill(std::begin(members), std::end(members), uint8_t(0));
    members[0] = uint8_t(extreme);
    return true;
  }
};

TEST(TVasalasGoverningTest, DesignsEachDistinctPairOnceAndKeepsItsCombination) {
  TVasGoverningSource source;
  TVasalasObj store(source);
  source.elements = {VasTestPlate({VasTestMoments(0, 0, 0)}, 3)};
  // The maximum of my (component 5) gives the largest bottom x moment, 60.
  source.mx[1][1] = 60;
  store.Update(1, 6, 2);
  TVasalasRec r;
  ASSERT_TRUE(store.GetRecord(1, r));
  // Seven points; per point the minimum's three components agree (one pair),
  // the maximum's give two distinct pairs: three designs of the pairs found.
  EXPECT_EQ(source.calls, 7 * 6);
  for (int32_t k = 0; k < 7; ++k) {
    EXPECT_FLOAT_EQ(r.p[k].Value[0], 60) << k;
    EXPECT_EQ(r.p[k].Case[0], 25) << k;  // maximum (2) of component 5
    EXPECT_EQ(r.p[k].Case2[0], 7);
    EXPECT_EQ(r.p[k].Cases[0][0], 2);
    EXPECT_FLOAT_EQ(r.p[k].Value[2], -15) << k;  // a quarter of 60 as distribution steel
  }
  EXPECT_EQ(r.p[7].Value[0], 0.0f);
  // Another governing kind does not compute again.
  store.Update(1, 4, 1);
  EXPECT_EQ(store.Computations(), 1);
}

}  // namespace

namespace {

// A code that gives minimum covers from its design without forces.
class TVasCoverCode : public TVasTestCode {
 public:
  using TVasTestCode::TVasTestCode;
  int32_t DesignSurfaceSupplement(const TMaterialRec&, const TSurfaceDesignData& data, TSurfaceDesignResult& r,
                                  int32_t& error, int32_t direction) override {
    error = 0;
    r = TSurfaceDesignResult{};
    const float base = float(data.Params.b[13]) / 1000;  // the set's own cover mark, in metres
    r.Part1[2] = base + 0.001f * float(direction);
    r.Part2[2] = base + 0.010f * float(direction);
    return 0;
  }
};

class TVasCoverSource : public TVasTestSource {
 public:
  TVasCoverCode cover{&model};
  TDBSzabvanyObj& Code() override { return cover; }
};

TEST(TVasalasCoversTest, MinimumCoversComeFromTheDesignWithoutForces) {
  TVasCoverSource source;
  TVasalasObj store(source);
  TSurfaceParamBytes params{};
  params.b[13] = 30;
  store.SetCurrentParameters(params);
  float covers[4] = {9, 9, 9, 9};
  store.MinimumCovers(covers);
  // Direction 1 gives slots 1 (bottom) and 3 (top), direction 2 slots 2 and 4.
  EXPECT_FLOAT_EQ(covers[0], 0.031f);
  EXPECT_FLOAT_EQ(covers[1], 0.032f);
  EXPECT_FLOAT_EQ(covers[2], 0.040f);
  EXPECT_FLOAT_EQ(covers[3], 0.050f);
  EXPECT_EQ(source.cover.releases, 1);
  // A code that cannot prepare leaves the covers as they were, and is released.
  source.cover.prepareAnswer = 10003;
  float kept[4] = {1, 2, 3, 4};
  store.MinimumCovers(kept);
  EXPECT_FLOAT_EQ(kept[0], 1);
  EXPECT_FLOAT_EQ(kept[3], 4);
  EXPECT_EQ(source.cover.releases, 2);
}

}  // namespace

namespace {

// A model of some hundred elements, each with its own forces, scattered
// failures (moments above the code's limit), compression steel, elements
// without parameters, refused parameters and materials of other codes, and a
// source with governing combinations per element.
class TVasParallelSource : public TVasTestSource {
 public:
  bool GoverningForces(int32_t i, int32_t extreme, int32_t component, int32_t point, TSurfacePointForces& design,
                       TSurfacePointForces& service) override {
    const double m = double((i * 7 + point * 3 + component) % 23) * (extreme == 1 ? -1 : 1) + (i % 41 == 0 ? 150 : 0);
    design = VasTestMoments(component == 4 ? m : 0, component == 5 ? m : 0, component == 6 ? m / 2 : 0);
    service = VasTestMoments(m / 1.5, 0, 0);
    return true;
  }
  bool GoverningCombination(int32_t i, int32_t extreme, int32_t component, int32_t point, uint8_t& leading,
                            uint8_t& leading2, uint8_t (&members)[kVasalasCaseSetBytes]) override {
    leading = uint8_t(i + 10 * extreme + component);
    leading2 = uint8_t(point);
    std::fill(std::begin(members), std::end(members), uint8_t(0));
    members[size_t(i % kVasalasCaseSetBytes)] = uint8_t(extreme);
    return true;
  }
};

void VasParallelModel(TVasParallelSource& source) {
  source.caseCount = 3;
  source.envelope = {1, 2, 3};
  source.code.compressionAt = 70;
  for (int32_t i = 1; i <= 700; ++i) {
    std::vector<TSurfacePointForces> cases;
    for (int32_t s = 1; s <= 3; ++s) {
      double mx = double((i * 13 + s * 5) % 60) - 20;
      if (i % 37 == s) mx = 130;  // beyond the limit: a failed slot
      cases.push_back(VasTestMoments(mx, double((i * 3 + s) % 50), double(i % 9) - 4));
    }
    TVasTestElement e = VasTestPlate(cases, i % 5 == 0 ? 3 : 4);
    if (i % 53 == 0) e.params = false;
    if (i % 61 == 0) e.thickness = -0.2f;
    if (i % 67 == 0) e.materialError = vasalas::kConcreteOfOtherCode, e.materialIndex = 2 + i % 2;
    if (i % 71 == 0) e.kind = 7;
    source.elements.push_back(e);
  }
}

struct TVasParallelRun {
  std::vector<TVasalasRec> records;
  std::vector<TVasTestSource::TError> errors;
};

TVasParallelRun VasParallelRunWith(int32_t threads, int32_t caseKind, int32_t caseIndex) {
  const int32_t keptThreads = solver::ForcedThreadCount;
  solver::ForcedThreadCount = threads;
  TVasParallelSource source;
  VasParallelModel(source);
  TVasalasObj store(source);
  store.Update(1, caseKind, caseIndex);
  solver::ForcedThreadCount = keptThreads;
  TVasParallelRun run;
  run.errors = source.errors;
  for (int32_t i = 1; i <= source.ElementCount(); ++i) {
    TVasalasRec r;
    EXPECT_TRUE(store.GetRecord(i, r));
    run.records.push_back(r);
  }
  return run;
}

TEST(TVasalasParallelTest, AllThreadsGiveTheRecordsAndMessagesOfOneThread) {
  // A case, the envelope of three and the governing combinations.
  for (auto [caseKind, caseIndex] : {std::pair{0, 2}, std::pair{3, 0}, std::pair{6, 0}}) {
    const TVasParallelRun serial = VasParallelRunWith(1, caseKind, caseIndex);
    const TVasParallelRun parallel = VasParallelRunWith(8, caseKind, caseIndex);
    ASSERT_EQ(serial.records.size(), 700u);
    ASSERT_EQ(parallel.records.size(), serial.records.size());
    EXPECT_EQ(std::memcmp(serial.records.data(), parallel.records.data(), serial.records.size() * sizeof(TVasalasRec)),
              0)
        << caseKind;
    // The model has failures, compression steel and refusals to report.
    EXPECT_GT(serial.errors.size(), 50u) << caseKind;
    ASSERT_EQ(parallel.errors.size(), serial.errors.size()) << caseKind;
    for (size_t k = 0; k < serial.errors.size(); ++k) {
      EXPECT_EQ(parallel.errors[k].id, serial.errors[k].id) << caseKind << " " << k;
      EXPECT_EQ(parallel.errors[k].value, serial.errors[k].value) << caseKind << " " << k;
      EXPECT_EQ(parallel.errors[k].second, serial.errors[k].second) << caseKind << " " << k;
    }
  }
}

TEST(TVasalasParallelTest, AnExceptionOnAWorkerReachesTheCallerAndEveryResourceIsReleased) {
  const int32_t keptThreads = solver::ForcedThreadCount;
  solver::ForcedThreadCount = 8;
  TVasParallelSource source;
  VasParallelModel(source);
  source.code.throwOnDesign = true;
  TVasalasObj store(source);
  EXPECT_THROW(store.Update(1, 0, 1), std::runtime_error);
  EXPECT_THROW(store.Update(1, 6, 0), std::runtime_error);
  solver::ForcedThreadCount = keptThreads;
  EXPECT_EQ(source.code.releases, 2);
  EXPECT_EQ(source.progressEnds, source.progressBegins);
  EXPECT_EQ(source.finishes, 2);
}

}  // namespace
