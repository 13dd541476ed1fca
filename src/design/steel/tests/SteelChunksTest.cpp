// The steel rebuild takes its members in chunks and reads each chunk's beam
// forces result by result: any chunk size and any number of threads give
// the results and errors of one whole chunk on one thread, the members'
// ratios and section places are those of the result store's own records,
// and a result store larger than its page slots is read without loading a
// page again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "design/steel/AcelMeretezo.h"
#include "design/steel/tests/EurocodeS235.h"
#include "design/steel/tests/SteelTestModel.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/SwapMngr.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/stores/DBErrorList.h"
#include "results/store/ResultSets.h"
#include "results/store/RudIgeObj.h"
#include "results/store/TeherKapcsObj.h"
#include "results/store/tests/BeamResultsFixture.h"

namespace {

constexpr int32_t kChunkFrameMembers = 30;
constexpr int32_t kChunkFrameResults = 5;
constexpr int32_t kChunkFrameSections = 4;

// Members of one to three beams in rows; every third member lists its beams
// from the far end, so that its runs lie in the store against the member's
// order. The member tagged 5 throws in its check. With paged, the beam
// forces are read through a single page slot.
class SteelChunksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    design_.emplace();
    checks_ = &design_->Checks();
    checks_->raise = 5;
    budget_ = SwapMngr().Budget();
  }
  void TearDown() override {
    SwapMngr().SetBudget(budget_);
    design_.reset();
  }

  void Build(bool paged) {
    OpenProgramTexts();
    dbp = std::make_unique<TKorvDataBase>();
    TKorvDataBase& db = *dbp;
    db.Create();
    db.SetDesignCode(dcEurocode);
    db.Materials().AddMaterial(EurocodeS235());
    db.Sections().AddSection(steeltest::I100Section());
    for (int32_t k = 0; k < kChunkFrameMembers; ++k) {
      const int32_t elements = 1 + k % 3;
      const int32_t first = int32_t(db.Nodes().Count()) + 1;
      for (int32_t i = 0; i <= elements; ++i) db.Nodes().AddNode({2.0 * i, 3.0 * k, 0}, 0, false, 0);
      std::vector<int32_t> lines;
      for (int32_t i = 0; i < elements; ++i) {
        const int64_t l = fixture::AddLine(db, first + i, first + i + 1, lkBeam, 1);
        TLineAttrRec a{};
        db.Lines().GetAttr(l, a);
        a.Section = 1;
        a.SteelParams = k + 1;
        db.Lines().PutAttr(l, a);
        lines.push_back(int32_t(l));
      }
      if (k % 3 == 2) std::reverse(lines.begin(), lines.end());
      TSteelParamBytes p{};
      p.b[steeltest::kTagByte] = uint8_t(k + 1);
      db.SteelParams().AddParams(p, lines.data(), int64_t(lines.size()));
    }
    const int32_t beams = int32_t(db.Lines().Count());
    fixture::AddLoadCases(db, kChunkFrameResults);
    db.ProcessChanges({ckLineElements, ckLineFlags, ckSupports});
    beamfix::WriteBeamForces(*db.ResultFile(), beams, kChunkFrameResults,
                             std::vector<int32_t>(size_t(beams), kChunkFrameSections));
    // A quarter of the budget holds little more than one result's forces.
    if (paged) SwapMngr().SetBudget(int64_t(beams) * kChunkFrameSections * int64_t(sizeof(TRudIgeRec)) * 5);
    db.CreateResultSets();
    SwapMngr().SetBudget(budget_);
    db.EnvelopeFlags(false).EnsureFlags(*db.ResultSets()->StatikaI);
    db.PendingChanges = TDBChangeSet{};
    db.OnShowErrors = [this](TKorvDataBase* sender, int32_t) {
      TErrorRecA all;
      sender->Errors().GetAll(all);
      for (const TErrorRec& e : all) shown.push_back(e.Id);
    };
  }

  TKorvDataBase& db() { return *dbp; }
  TAcelMeretezoObj& steel() { return *SteelDesignOf(db()); }
  const TRudIgeObj& forces() { return *db().ResultSets()->StatikaI->BeamForces; }

  std::string ChunkStoreBytes() { return steeltest::SteelStoreBytes(steel()); }

  // The stand-in's governing ratio of a member, max(|N| / 100, |My| / 10)
  // over its records of the results first..last, read record by record.
  double ExpectedMemberRatio(int64_t member, int32_t first, int32_t last) {
    double ratio = 0;
    for (int32_t line : db().SteelParams().MemberLines(member)) {
      const int32_t beam = db().Lines().Attr(line).ElementNumber;
      for (int32_t r = first; r <= last; ++r)
        for (int32_t k = 1; k <= forces().GetSectionCount(beam); ++k) {
          TRudIgeRec f;
          EXPECT_TRUE(forces().GetForce(r, beam, f, k));
          ratio = std::max({ratio, std::fabs(double(f.v[0])) / 100, std::fabs(double(f.v[4])) / 10});
        }
    }
    return ratio;
  }

  std::unique_ptr<TKorvDataBase> dbp;
  steeltest::TStandInChecks* checks_ = nullptr;
  std::vector<int32_t> shown;

 private:
  std::optional<steeltest::TStandInDesign> design_;
  int64_t budget_ = 0;
};

TEST_F(SteelChunksTest, AnyChunkSizeAndThreadCountGiveTheResultsOfTheStore) {
  Build(true);
  ASSERT_FALSE(forces().DataStore().InMemory());
  TAcelMeretezoObj& s = steel();
  struct TChunking {
    size_t bytes, members;
    int32_t threads;
  };
  // One chunk; one member each; seven members; a few members by their bytes.
  const TChunking chunkings[] = {{size_t(64) << 20, 4096, 1}, {1, 4096, 1}, {size_t(64) << 20, 7, 4},
                                 {1, 4096, 3}, {20000, 4096, 2}};
  // A single result, the envelope of all, the governing cases.
  const std::pair<uint8_t, int32_t> selections[] = {{0, 3}, {1, 1}, {4, 1}};
  for (const auto& [kind, index] : selections) {
    std::string first;
    std::vector<int32_t> firstErrors;
    for (const TChunking& c : chunkings) {
      SCOPED_TRACE(::testing::Message() << "kind " << int(kind) << " bytes " << c.bytes << " members "
                                        << c.members << " threads " << c.threads);
      s.ChunkBytes = c.bytes;
      s.ChunkMembers = c.members;
      s.Threads = c.threads;
      shown.clear();
      const int64_t pagesBefore = forces().DataStore().PageReads();
      s.Rebuild(1, kind, index);
      // Each result is one page of the store: none is read again.
      EXPECT_LE(forces().DataStore().PageReads() - pagesBefore, kChunkFrameResults);
      if (first.empty()) {
        first = ChunkStoreBytes();
        firstErrors = shown;
        continue;
      }
      EXPECT_EQ(ChunkStoreBytes(), first);
      EXPECT_EQ(shown, firstErrors);
    }
    if (kind == 0 || kind == 1) {
      EXPECT_EQ(firstErrors, std::vector<int32_t>{921});
    }
  }
}

TEST_F(SteelChunksTest, EveryMemberTakesTheForcesAndPlacesOfItsOwnBeams) {
  for (const bool paged : {false, true}) {
    SCOPED_TRACE(paged);
    Build(paged);
    TAcelMeretezoObj& s = steel();
    s.ChunkBytes = 1;  // a chunk per member
    s.Threads = 2;
    for (const auto& [kind, index] : {std::pair<uint8_t, int32_t>{0, 4}, {1, 1}}) {
      SCOPED_TRACE(int(kind));
      s.Rebuild(1, kind, index);
      const int32_t firstResult = kind == 0 ? index : 1, lastResult = kind == 0 ? index : kChunkFrameResults;
      for (int64_t m = 1; m <= db().SteelParams().Count(); ++m) {
        SCOPED_TRACE(m);
        const std::vector<int32_t> lines = db().SteelParams().MemberLines(m);
        TAcelLineResult e;
        ASSERT_TRUE(s.GetLineResult(lines[0], e));
        if (m == 5) {  // its check threw: no results
          EXPECT_FALSE(s.HasResult(lines[0]));
          continue;
        }
        const double expected = ExpectedMemberRatio(m, firstResult, lastResult);
        EXPECT_GT(expected, 0);
        EXPECT_NEAR(e.Ratio, expected, 1e-6 * expected);
        for (int32_t line : lines) {
          ASSERT_TRUE(s.GetLineResult(line, e));
          ASSERT_EQ(e.Count, kChunkFrameSections);
          const int32_t beam = db().Lines().Attr(line).ElementNumber;
          for (int32_t k = 0; k < e.Count; ++k) {
            TAcelPointResult p;
            TRudIgeRec f;
            s.GetPointResult(e.First + k, p);
            forces().GetForce(firstResult, beam, f, k + 1);
            const float place = p.Position, x = f.x;
            EXPECT_EQ(place, x);
          }
        }
      }
    }
  }
}

}  // namespace
