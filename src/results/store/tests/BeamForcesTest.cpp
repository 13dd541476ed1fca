// Protects the beam force store: reads by result, beam and section that never
// leave the stores, a damaged result file that reads as empty, the extreme
// searches along a bar, Combine, and the envelope over the included results
// with the earlier result kept on ties.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "model/core/ChangeBatch.h"
#include "model/core/ChangeSet.h"
#include "results/store/ResultSets.h"
#include "results/store/tests/BeamResultsFixture.h"

namespace {

class BeamForcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    beamfix::AddBeams(db, 2);
    beamfix::SetCase(db, 1, "L1", 0);
    beamfix::SetCase(db, 2, "L2", 0);
    beamfix::SetCase(db, 3, "L3", 0);
    results.Create();
  }
  TStatikaIEredmObj& Open() {
    set = std::make_unique<TStatikaIEredmObj>(db);
    set->Open(results);
    return *set;
  }
  TKorvDataBase db;
  TPackedFile results;
  std::unique_ptr<TStatikaIEredmObj> set;
};

std::vector<uint8_t> BlockBytes(const TPackedFile& f, uint16_t id) {
  std::vector<uint8_t> b(size_t(std::max<int64_t>(f.GetBlockSize(id), 0)));
  if (!b.empty()) f.ReadBlock(id, b.data(), int32_t(b.size()));
  return b;
}

void PutBytes(TPackedFile& f, uint16_t id, const std::vector<uint8_t>& b) {
  f.DeleteBlock(id);
  f.WriteBlock(id, b.data(), int32_t(b.size()));
}

}  // namespace

TEST_F(BeamForcesTest, ReadsByResultBeamAndSectionAndAnswersZeroOutside) {
  beamfix::WriteBeamForces(results, 2, 3, {3, 5});
  TStatikaIEredmObj& s = Open();
  const TRudIgeObj& f = *s.BeamForces;
  EXPECT_EQ(f.ResultCount(), 3);
  EXPECT_EQ(f.GetSectionCount(1), 3);
  EXPECT_EQ(f.GetSectionCount(2), 5);
  TRudIgeRec r;
  ASSERT_TRUE(f.GetForce(2, 2, r, 4));
  EXPECT_EQ(r.v[2], beamfix::Value(2, 2, 4, 3));
  EXPECT_FLOAT_EQ(r.x, 0.75f);
  struct TOutside {
    int32_t result, beam, section;
  };
  for (const TOutside& o : std::vector<TOutside>{{0, 1, 1}, {4, 1, 1}, {1, 0, 1}, {1, 3, 1}, {1, 1, 0}, {1, 1, 4}}) {
    EXPECT_FALSE(f.GetForce(o.result, o.beam, r, o.section)) << o.result << " " << o.beam << " " << o.section;
    EXPECT_EQ(r.v[0], 0.0f);
  }
  EXPECT_EQ(f.GetSectionCount(3), 0);
  EXPECT_FALSE(f.GetRecord(0, r));
  EXPECT_FALSE(f.GetRecord(3 * 8 + 1, r));
}

// Each damage leaves a file whose blocks contradict each other: the store
// reads it as no results, and every build over it stays inside its stores.
TEST_F(BeamForcesTest, ADamagedResultFileReadsAsEmpty) {
  struct TDamage {
    const char* what;
    std::function<void(TPackedFile&)> damage;
  };
  auto patchEntry = [](TPackedFile& f, size_t entry, int32_t first, uint8_t count) {
    std::vector<uint8_t> index = BlockBytes(f, rblk::kBeamIndex);
    std::memcpy(&index[entry * 5], &first, 4);
    index[entry * 5 + 4] = count;
    PutBytes(f, rblk::kBeamIndex, index);
  };
  const std::vector<TDamage> damages = {
      {"index claiming more records than the data", [&](TPackedFile& f) { patchEntry(f, 5, 21, 5); }},
      {"section count 0", [&](TPackedFile& f) { patchEntry(f, 1, 4, 0); }},
      {"section count 255", [&](TPackedFile& f) { patchEntry(f, 1, 4, 255); }},
      {"first record 0", [&](TPackedFile& f) { patchEntry(f, 0, 0, 3); }},
      {"first record negative", [&](TPackedFile& f) { patchEntry(f, 0, -7, 3); }},
      {"a beam's sections differing between results", [&](TPackedFile& f) { patchEntry(f, 2, 9, 2); }},
      {"element count unlike the model's",
       [](TPackedFile& f) {
         std::vector<uint8_t> index = BlockBytes(f, rblk::kBeamIndex);
         index.resize(index.size() - 5);
         PutBytes(f, rblk::kBeamIndex, index);
       }},
      {"index cut inside an entry",
       [](TPackedFile& f) {
         std::vector<uint8_t> index = BlockBytes(f, rblk::kBeamIndex);
         index.resize(index.size() - 2);
         PutBytes(f, rblk::kBeamIndex, index);
       }},
      {"data cut inside a record",
       [](TPackedFile& f) {
         std::vector<uint8_t> data = BlockBytes(f, rblk::kBeamForces);
         data.resize(data.size() - 10);
         PutBytes(f, rblk::kBeamForces, data);
       }},
      {"no data", [](TPackedFile& f) { f.DeleteBlock(rblk::kBeamForces); }},
  };
  for (const TDamage& d : damages) {
    TPackedFile file;
    file.Create();
    beamfix::WriteBeamForces(file, 2, 3, {3, 5});
    d.damage(file);
    TStatikaIEredmObj s(db);
    s.Open(file);
    SCOPED_TRACE(d.what);
    EXPECT_EQ(s.BeamForces->ResultCount(), 0);
    EXPECT_EQ(s.BeamForces->GetSectionCount(1), 0);
    TRudIgeRec r;
    EXPECT_FALSE(s.BeamForces->GetForce(1, 1, r, 1));
    EXPECT_TRUE(s.Prepare({37, 38}));
    EXPECT_EQ(s.BeamForceEnvelope->GetSectionCount(1), 0);
    EXPECT_EQ(s.GoverningBeamForces->GetSectionCount(2), 0);
    TRudIgeA found;
    s.BeamForces->GetExtremes(1, 1, 1, 1, kAllSections, -1, nullptr, found);
    EXPECT_TRUE(found.empty());
  }
}

TEST_F(BeamForcesTest, ExtremeSearchesTakeTheSelectedSections) {
  // Component 1 along beam 1 (5 sections): 4, 9, 9, -2, 9.
  const float along[5] = {4, 9, 9, -2, 9};
  beamfix::WriteBeamForces(results, 2, 2, {5, 1}, [&](int32_t r, int32_t b, int32_t s, int32_t k) {
    return b == 1 && k == 1 ? along[s - 1] * float(r) : float(k);
  });
  TStatikaIEredmObj& set = Open();
  TRudIgeObj& f = *set.BeamForces;
  struct TSearch {
    int32_t beam, extreme, selector, report;
    std::vector<float> x;  // positions of the records found
  };
  for (const TSearch& q : std::vector<TSearch>{
           {1, 1, kAllSections, -1, {0.25f, 0.5f, 1.0f}},  // ties kept in order
           {1, 0, kAllSections, -1, {0.75f}},
           {1, 1, kEndSections, -1, {1.0f}},  // ends only: 4 and 9
           {1, 1, kAllSections, 1, {0.0f, 0.0f, 0.0f}},  // reported at section 1
           {1, 1, 4, -1, {0.75f}},
           {1, 1, 6, -1, {}},                             // selector beyond the sections
           {1, 1, kAllSections, 6, {}},                   // report section beyond them
           {2, 1, kEndSections, -1, {0.0f}},              // one section, offered once
           {2, 1, 1, -1, {0.0f}},
           {3, 1, kAllSections, -1, {}},
       }) {
    TRudIgeA found;
    f.GetExtremes(1, q.beam, 1, q.extreme, q.selector, q.report, nullptr, found);
    std::vector<float> x;
    for (const TRudIgeRec& r : found) x.push_back(Val(r.x));
    EXPECT_EQ(x, q.x) << q.beam << " " << q.extreme << " " << q.selector << " " << q.report;
  }
  // Over a list: 2 x result 1 against result 2 alone.
  TEredmBlokkList list(2);
  InitResultBlock(2, list[0]);
  list[0].Factors[0] = 2;
  list[0].Text = "2*L1";
  InitResultBlock(2, list[1]);
  list[1].Factors[1] = 1;
  list[1].Text = "L2";
  std::vector<std::string> captions;
  TRudIgeA found;
  f.GetListExtremes(list, 1, 1, 0, kAllSections, -1, &captions, found);
  ASSERT_EQ(found.size(), 2u);  // -4 from both, at section 4
  EXPECT_EQ(captions, (std::vector<std::string>{"2*L1", "L2"}));
  EXPECT_EQ(found[0].v[0], -4.0f);
  TRudIgeRec combined;
  f.Combine(list[0], 1, 2, combined);
  EXPECT_EQ(combined.v[0], 18.0f);
  EXPECT_EQ(combined.v[3], 8.0f);
  EXPECT_FLOAT_EQ(combined.x, 0.25f);
}

TEST_F(BeamForcesTest, EnvelopeTakesIncludedResultsAndKeepsTheEarlierOnTies) {
  // Component 1: result 1 -> 1, result 2 -> 3, result 3 -> 3; component 2
  // falls; component 3 of result 2 is excluded and largest.
  beamfix::WriteBeamForces(results, 2, 3, {2, 3}, [](int32_t r, int32_t, int32_t s, int32_t k) {
    const float c1[3] = {1, 3, 3}, c2[3] = {5, 4, 4};
    if (k == 1) return c1[r - 1] + float(s);
    if (k == 2) return c2[r - 1];
    return r == 2 ? 100.0f : float(r);
  });
  TStatikaIEredmObj& set = Open();
  TTeherKapcsObj& flags = db.EnvelopeFlags(false);
  ASSERT_EQ(flags.Count(), 3);
  for (int64_t r = 1; r <= 3; ++r) flags.SetValue(r, r != 2);
  // Only results 1 and 3 count.
  ASSERT_TRUE(set.Prepare({37}));
  TBurkRudIgeObj& e = *set.BeamForceEnvelope;
  TResultIndexRec lo, hi;
  ASSERT_TRUE(e.GetIndexEntry(1, 2, lo));
  ASSERT_TRUE(e.GetIndexEntry(2, 2, hi));
  EXPECT_EQ(lo.Count, 3);
  TRudIgeRec r;
  TEnvelopeSourceRec src;
  e.GetRecord(int64_t(hi.First) + 1, r);
  e.GetSource(int64_t(hi.First) + 1, src);
  EXPECT_EQ(r.v[0], 5.0f);
  EXPECT_EQ(src.Result[0], 3);
  EXPECT_EQ(r.v[2], 3.0f);  // result 2's 100 is not included
  e.GetRecord(int64_t(lo.First) + 1, r);
  e.GetSource(int64_t(lo.First) + 1, src);
  EXPECT_EQ(r.v[1], 4.0f);
  EXPECT_EQ(src.Result[1], 3);
  // Equal values keep the earlier result: both included now.
  e.Clear();
  flags.SetValue(2, true);
  flags.SetValue(1, false);
  ASSERT_TRUE(set.Prepare({37}));
  e.GetSource(int64_t(hi.First), src);
  EXPECT_EQ(src.Result[0], 2);  // 3 + s in results 2 and 3
  EXPECT_EQ(src.Result[1], 2);
  // One included result: the envelope is that result, every source it.
  e.Clear();
  for (int64_t k = 1; k <= 3; ++k) flags.SetValue(k, k == 3);
  ASSERT_TRUE(set.Prepare({37}));
  for (int32_t b = 1; b <= 2; ++b)
    for (int32_t side = 1; side <= 2; ++side)
      for (int32_t s = 1; s <= set.BeamForces->GetSectionCount(b); ++s) {
        TRudIgeRec own, per;
        ASSERT_TRUE(e.GetIndexEntry(side, b, lo));
        e.GetRecord(int64_t(lo.First) + s - 1, own);
        e.GetSource(int64_t(lo.First) + s - 1, src);
        set.BeamForces->GetForce(3, b, per, s);
        EXPECT_EQ(std::memcmp(&own, &per, sizeof own), 0);
        for (int16_t v : src.Result) EXPECT_EQ(v, 3);
      }
  // A result beyond those stored (an unformed combination) has no sections.
  e.Clear();
  flags.Add(true);
  for (int64_t k = 1; k <= 3; ++k) flags.SetValue(k, false);
  ASSERT_TRUE(set.Prepare({37}));
  EXPECT_EQ(e.Count(), 4);
  EXPECT_EQ(e.GetSectionCount(1), 0);
  TEredmBlokkList blocks;
  set.GetEnvelopeBlocks(blocks);
  EXPECT_TRUE(blocks.empty());
}

// The model's requests reach the sets of its result file, and its change
// notice empties what they built.
TEST(ModelResultRequestsTest, RequestsBuildAndChangesClear) {
  TKorvDataBase db;
  db.Create();
  beamfix::AddTwoBeamsOfTwoCases(db);
  beamfix::WriteBeamForces(*db.ResultFile(), 2, 2, {2, 3});
  beamfix::WriteNodeDisplacements(*db.ResultFile(), 3, 2);
  db.CreateResultSets();
  TStatikaIEredmObj& s = *db.ResultSets()->StatikaI;
  EXPECT_TRUE(s.BeamForceEnvelope->Empty());
  ASSERT_TRUE(db.ProcessChanges({30, 31, 37, 38}));
  EXPECT_FALSE(s.BeamForceEnvelope->Empty());
  EXPECT_FALSE(s.GoverningBeamForces->Empty());
  EXPECT_FALSE(s.DisplacementEnvelopes[deNodes]->Empty());
  EXPECT_FALSE(s.GoverningDisplacements[deNodes]->Empty());
  db.Changed({ckEnvelopes});
  EXPECT_TRUE(s.BeamForceEnvelope->Empty());
  EXPECT_TRUE(s.DisplacementEnvelopes[deNodes]->Empty());
  EXPECT_FALSE(s.GoverningBeamForces->Empty());
  db.Changed({ckGoverning});
  EXPECT_TRUE(s.GoverningBeamForces->Empty());
  EXPECT_TRUE(s.GoverningDisplacements[deNodes]->Empty());
  ASSERT_TRUE(db.ProcessChanges({38}));
  EXPECT_FALSE(s.GoverningBeamForces->Empty());
}

// An edit that reports many changes in one batch leaves the envelopes and
// governing results as empty as the same notices one by one, also when it
// throws halfway.
TEST(ModelResultRequestsTest, ABatchOfChangesClearsAtItsEnd) {
  TKorvDataBase db;
  db.Create();
  beamfix::AddTwoBeamsOfTwoCases(db);
  beamfix::WriteBeamForces(*db.ResultFile(), 2, 2, {2, 3});
  beamfix::WriteNodeDisplacements(*db.ResultFile(), 3, 2);
  db.CreateResultSets();
  TStatikaIEredmObj& s = *db.ResultSets()->StatikaI;
  auto built = [&] {
    return !s.BeamForceEnvelope->Empty() && !s.GoverningBeamForces->Empty() &&
           !s.DisplacementEnvelopes[deNodes]->Empty() && !s.GoverningDisplacements[deNodes]->Empty();
  };
  auto emptied = [&] {
    return s.BeamForceEnvelope->Empty() && s.GoverningBeamForces->Empty() &&
           s.DisplacementEnvelopes[deNodes]->Empty() && s.GoverningDisplacements[deNodes]->Empty();
  };
  for (const bool throws : {false, true}) {
    SCOPED_TRACE(throws ? "throws" : "ends");
    ASSERT_TRUE(db.ProcessChanges({30, 31, 37, 38}));
    ASSERT_TRUE(built());
    try {
      TDBChangeBatch batch(db);
      for (int i = 0; i < 100; ++i) db.Changed(kModelChanged);
      db.Changed({ckEnvelopes});
      if (throws) throw std::runtime_error("edit failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(emptied());
  }
}

// With KORVAN_RESULT_SEEDS set, result files of the frames the fuzzer builds
// (beams in a row, six cases) are written there as its seeds: a first byte
// choosing beams and design code, then the file.
TEST(ResultFileSeeds, WrittenOnRequest) {
  const char* to = std::getenv("KORVAN_RESULT_SEEDS");
  if (!to) GTEST_SKIP() << "KORVAN_RESULT_SEEDS not set";
  auto keep = [&](const std::string& name, uint8_t control, const TPackedFile& f) {
    std::string bytes(size_t(f.Count()), '\0');
    f.GetRange(1, f.Count(), bytes.data());
    std::ofstream out(std::string(to) + "/" + name, std::ios::binary);
    out.put(char(control));
    out << bytes;
  };
  for (int32_t beams = 1; beams <= 4; beams += 3) {
    TPackedFile f;
    f.Create();
    std::vector<int32_t> sections;
    for (int32_t b = 1; b <= beams; ++b) sections.push_back(1 + 2 * b);
    beamfix::WriteBeamForces(f, beams, 6, sections);
    beamfix::WriteNodeDisplacements(f, beams + 1, 6);
    std::vector<uint8_t> equilibrium(6 * 96, 0);
    f.WriteBlock(rblk::kEquilibrium, equilibrium.data(), int32_t(equilibrium.size()));
    keep("frame-" + std::to_string(beams) + ".kve", uint8_t((beams - 1) | (2 << 2)), f);
    // The same blocks as the nonlinear results of a governing entry.
    TPackedFile n;
    n.Create();
    std::vector<float> v(size_t(2 * (beams + 1) * 6), 1.5f);
    n.WriteBlock(rblk::kNodeDisplacementsII, v.data(), int32_t(v.size() * 4));
    const int32_t index[2] = {1, 2};
    n.WriteBlock(rblk::kResultIndexII, index, 8);
    std::vector<uint8_t> params(rblk::kParamBytes, 0);
    const int32_t id = -4;
    std::memcpy(&params[1], &id, 4);
    n.WriteBlock(rblk::kNonlinearParams, params.data(), int32_t(params.size()));
    std::vector<int32_t> numbers(size_t(2 * (beams + 1) * 6), 1);
    n.WriteBlock(rblk::kGoverningNodesII, numbers.data(), int32_t(numbers.size() * 4));
    keep("nonlinear-" + std::to_string(beams) + ".kve", uint8_t((beams - 1) | (0 << 2)), n);
  }
}
