// The steel design results of an analysed frame: when a request rebuilds
// them, what a rebuild gathers, condenses and reports, that any number of
// threads gives the same results, the member report work file and the
// reads through the model database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "design/steel/tests/SteelTestModel.h"
#include "model/core/ResultQueries.h"
#include "platform/system/SysFiles.h"

namespace {

using steeltest::SteelModelTest;

using steeltest::SteelStoreBytes;

TEST_F(SteelModelTest, TheModelCarriesSteelResultsBesideTheWrappedStores) {
  ASSERT_NE(SteelDesignOf(db()), nullptr);
  EXPECT_EQ(db().SteelParams().Count(), 2);
}

TEST_F(SteelModelTest, RequestsRebuildOnlyWhenTheCaseSelectionChanges) {
  TAcelMeretezoObj& s = steel();
  struct TAsk {
    const char* what;
    uint8_t analysis, kind;
    int32_t index;
    bool rebuilds;
  };
  const TAsk asks[] = {
      {"the first request", 1, 0, 1, true},
      {"the same case again", 1, 0, 1, false},
      {"another case index of kind 0", 1, 0, 2, true},
      {"a single case to an envelope", 1, 1, 1, true},
      {"one envelope kind to another", 1, 3, 2, false},
      {"envelope back to a single case", 1, 0, 2, true},
      {"nonlinear results", 2, 0, 2, true},
  };
  for (const TAsk& a : asks) {
    SCOPED_TRACE(a.what);
    const int64_t before = s.RebuildCount();
    s.Update(a.analysis, a.kind, a.index);
    EXPECT_EQ(s.RebuildCount() - before, a.rebuilds ? 1 : 0);
  }
}

TEST_F(SteelModelTest, AMemberOfTwoBeamsHasItsJointTwiceAndTheGoverningRatioOfItsForces) {
  TAcelMeretezoObj& s = steel();
  s.Update(1, 1, 1);  // the envelope of both cases
  TStatikaIEredmObj& set = *db().ResultSets()->StatikaI;
  ASSERT_EQ(set.ResultCount(), 2);
  const int32_t n1 = set.BeamForces->GetSectionCount(db().Lines().Attr(1).ElementNumber);
  const int32_t n2 = set.BeamForces->GetSectionCount(db().Lines().Attr(2).ElementNumber);
  ASSERT_GE(n1, 2);
  TAcelLineResult e1, e2, e3;
  ASSERT_TRUE(s.GetLineResult(1, e1));
  ASSERT_TRUE(s.GetLineResult(2, e2));
  ASSERT_TRUE(s.GetLineResult(3, e3));
  EXPECT_EQ(e1.Count, n1);
  EXPECT_EQ(e2.Count, n2);
  EXPECT_EQ(e3.Count, 2);  // a truss: its two ends
  EXPECT_EQ(e2.First, e1.First + n1);
  // Positions on the line: line 2 starts at 0 again, both end at 3 m.
  TAcelPointResult last1, first2, end3;
  s.GetPointResult(e1.First + n1 - 1, last1);
  s.GetPointResult(e2.First, first2);
  s.GetPointResult(e3.First + 1, end3);
  EXPECT_NEAR(last1.Position, 3.0, 1e-6);
  EXPECT_EQ(first2.Position, 0.0f);
  EXPECT_NEAR(end3.Position, 3.0, 1e-6);
  // The member data ran along the member: the joint at 3 m twice.
  bool joint = false;
  for (const std::vector<double>& x : checks_->positions)
    if (int32_t(x.size()) == n1 + n2) {
      joint = true;
      EXPECT_NEAR(x[size_t(n1 - 1)], 3.0, 1e-6);
      EXPECT_NEAR(x[size_t(n1)], 3.0, 1e-6);
      EXPECT_NEAR(x.back(), 6.0, 1e-6);
    }
  EXPECT_TRUE(joint);
  // The stand-in's ratios |N|/100 and |My|/10 over both beams and cases,
  // read from the result store on its own.
  double expected = 0;
  for (int32_t line : {1, 2}) {
    const int32_t beam = db().Lines().Attr(line).ElementNumber;
    for (int32_t r = 1; r <= 2; ++r)
      for (int32_t k = 1; k <= set.BeamForces->GetSectionCount(beam); ++k) {
        TRudIgeRec f;
        ASSERT_TRUE(set.BeamForces->GetForce(r, beam, f, k));
        expected = std::max({expected, std::fabs(double(f.v[0])) / 100, std::fabs(double(f.v[4])) / 10});
      }
  }
  EXPECT_GT(expected, 0);
  EXPECT_NEAR(e1.Ratio, expected, 1e-6 * expected);
  EXPECT_EQ(e2.Ratio, e1.Ratio);
  EXPECT_EQ(e2.CaseNo, e1.CaseNo);
  EXPECT_EQ(s.GetCaseName(1), s.GetCaseName(2));
  // The truss: |N| / 100 of the larger case.
  const double truss = std::max(std::fabs(double(set.TrussForces->GetForce(1, db().Lines().Attr(3).ElementNumber))),
                                std::fabs(double(set.TrussForces->GetForce(2, db().Lines().Attr(3).ElementNumber))));
  EXPECT_NEAR(e3.Ratio, truss / 100, 1e-6);
  // Column 7 holds 1000 / 1 everywhere but never governs.
  EXPECT_EQ(end3.Pairs[6][0], 1000.0f);
  EXPECT_LT(e3.Ratio, 1000.0f);
  EXPECT_TRUE(s.HasResult(1));
}

TEST_F(SteelModelTest, AnyNumberOfThreadsGivesTheSameResultsAndErrors) {
  // Member 2 raises, so that the error list takes part.
  checks_->raise = 2;
  TAcelMeretezoObj& s = steel();
  std::string first;
  std::vector<int32_t> firstErrors;
  for (int32_t threads : {1, 2, 4, 7, -1}) {
    SCOPED_TRACE(threads);
    CatchErrors();
    // Last, a chunk per member: the beams' member and the truss's apart.
    if (threads < 0) s.ChunkBytes = 1;
    s.Threads = threads < 0 ? 2 : threads;
    s.Rebuild(1, 1, 1);
    std::vector<int32_t> errors;
    for (const TErrorRec& e : shown_) errors.push_back(e.Id);
    if (threads == 1) {
      first = SteelStoreBytes(s);
      firstErrors = errors;
      EXPECT_EQ(errors, std::vector<int32_t>{921});
    } else {
      EXPECT_EQ(SteelStoreBytes(s), first);
      EXPECT_EQ(errors, firstErrors);
    }
  }
}

TEST_F(SteelModelTest, ErrorsAreReportedOncePerMaterialOrKind) {
  // Two more members of non-steel lines: one material, one 912.
  TMaterialRec concrete{};
  concrete.Name.Set("C25");
  concrete.Ex = 3e7;
  concrete.Kind = kMaterialConcrete;
  concrete.Standard = MaterialCodeNumber(dcEurocode);
  const int32_t c = int32_t(db().Materials().AddMaterial(concrete));
  db().Nodes().AddNode({0, 0, 3}, 0, false, 0);
  db().Nodes().AddNode({6, 0, 3}, 0, false, 0);
  for (int32_t b : {5, 6}) {
    const int64_t l = analysed::AddBar(db(), 4, b, lkBeam);
    TLineAttrRec a{};
    db().Lines().GetAttr(l, a);
    a.Material = c;
    db().Lines().PutAttr(l, a);
    AddMember({int32_t(l)}, 9);
  }
  ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
  checks_->raise = 2;  // and the truss member raises: 921 once
  CatchErrors();
  steel().Rebuild(1, 0, 1);
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_EQ(shown_[0].Id, 921);
  EXPECT_EQ(shown_[1].Id, 912);
  EXPECT_EQ(shown_[1].Text, "C25");
  // The failed members' lines keep zero records; member 1 has its results.
  for (int64_t l : {3, 4, 5}) EXPECT_FALSE(steel().HasResult(l)) << l;
  EXPECT_TRUE(steel().HasResult(1));
}

TEST_F(SteelModelTest, CodesWithoutSteelDesignGiveNothingAndNonlinearMayBeRefused) {
  struct TRow {
    const char* what;
    uint8_t code, analysis;
    int32_t message;  // the error event's code, 0 none
  };
  const TRow rows[] = {
      {"DIN 1045 has no steel design", dcDIN1045, 1, 0},
      {"the Dutch code has none on nonlinear results", dcDutch, 2, 922},
      {"an analysis kind that is no static one", dcEurocode, 3, 0},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.what);
    db().SetDesignCode(row.code);
    int32_t message = 0;
    db().OnErrorMessage = [&message](TKorvDataBase*, int32_t code, int32_t, int32_t, const std::string&) {
      message = code;
    };
    TAcelMeretezoObj* s = SteelDesignOf(db());
    ASSERT_NE(s, nullptr);
    const int64_t before = s->RebuildCount();
    s->Update(row.analysis, 0, 1);
    EXPECT_EQ(message, row.message);
    for (int64_t l = 1; l <= db().Lines().Count(); ++l) EXPECT_FALSE(s->HasResult(l));
    // Nothing was remembered: the same request tries again.
    s->Update(row.analysis, 0, 1);
    EXPECT_EQ(s->RebuildCount() - before, 2);
  }
}

TEST_F(SteelModelTest, TheLastMemberReportIsWrittenOnceWhole) {
  TAcelMeretezoObj& s = steel();
  s.ReportFolder = model.folder.File("");
  s.Rebuild(1, 0, 1);
  const std::string path = model.folder.File("Design_EC3.des");
  EXPECT_EQ(s.ReportFile(), path);
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "member 2\r\nend\r\n");

  // A folder that is not there: one error, every member keeps its results.
  CatchErrors();
  s.ReportFolder = model.folder.File("missing/");
  s.Rebuild(1, 0, 2);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].Id, kTextSteelReportNotWritten);
  EXPECT_TRUE(s.HasResult(1));
  EXPECT_TRUE(s.HasResult(3));
  EXPECT_EQ(s.ReportFile(), "");
}

TEST_F(SteelModelTest, TheModelDatabaseReadsASectionPointAndItsMemberRatio) {
  TAzonositasRec hit{};
  hit.Kind = qoBarPoint3;
  hit.Index = 3;  // the truss
  hit.Hole = 2;  // case 1 loads the truss; case 2 leaves it without force
  TSteelDesignSectionRec r;
  int32_t value = 0;
  std::string name;
  db().GetSteelDesignResult(hit, 1, 0, 1, kSteelRatioComponent, r, value, name);
  TAcelLineResult e;
  ASSERT_TRUE(steel().GetLineResult(3, e));
  TAcelPointResult p;
  steel().GetPointResult(e.First + 1, p);
  EXPECT_EQ(std::memcmp(r.Bytes, &p, sizeof p), 0);
  EXPECT_EQ(SteelRatioOfBits(value), e.Ratio);
  EXPECT_GT(e.Ratio, 0.0f);
  EXPECT_EQ(name, steel().GetCaseName(3));
  EXPECT_FALSE(name.empty());
  // Column 1 names the result that governs it.
  db().GetSteelDesignResult(hit, 1, 0, 1, kFirstSteelComponent, r, value, name);
  EXPECT_EQ(name, db().ResultSets()->StatikaI->ResultCaption(1));
  // A point past the line's run: no record.
  hit.Hole = 3;
  db().GetSteelDesignResult(hit, 1, 0, 1, kSteelRatioComponent, r, value, name);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(name, "");
}

TEST_F(SteelModelTest, ASnapshotComesBackWhole) {
  TAcelMeretezoObj& s = steel();
  s.Update(1, 0, 1);
  const std::string one = SteelStoreBytes(s);
  s.RestoreSnapshot();  // none yet: nothing happens
  EXPECT_EQ(SteelStoreBytes(s), one);
  s.SaveSnapshot();
  s.Update(1, 0, 2);
  EXPECT_NE(SteelStoreBytes(s), one);
  int32_t notices = 0;
  db().OnSteelDesignChanged = [&](TKorvDataBase*) { ++notices; };
  s.RestoreSnapshot();
  db().OnSteelDesignChanged = nullptr;
  EXPECT_EQ(SteelStoreBytes(s), one);
  EXPECT_EQ(notices, 1) << "the views are told to draw the restored results";
  // Restored, the results answer case 1 again: case 1 reads them as they
  // are, case 2 is computed anew instead of read from case 1's results.
  const int64_t rebuilds = s.RebuildCount();
  s.Update(1, 0, 1);
  EXPECT_EQ(s.RebuildCount(), rebuilds);
  s.Update(1, 0, 2);
  EXPECT_EQ(s.RebuildCount(), rebuilds + 1);
  EXPECT_NE(SteelStoreBytes(s), one);
  s.FreeSnapshot();
  EXPECT_FALSE(s.HasSnapshot());
}

}  // namespace
