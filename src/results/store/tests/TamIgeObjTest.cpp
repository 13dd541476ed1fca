// Support forces read back: their layout per result and support, the
// magnitudes, the envelope over the included results, and a damaged pair
// of blocks that reads as empty.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "loads/data/DBTeherEsetObj.h"
#include "foundation/settings/StringTable.h"
#include "model/core/ModelRecords.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/ResultSets.h"
#include "results/store/TamIgeObj.h"
#include "results/store/TeherKapcsObj.h"
#include "results/store/tests/BeamResultsFixture.h"
#include "results/store/GoverningRules.h"

using namespace rblk;

namespace {

using TSupportValues = std::array<float, 6>;

// Result r holds for the nodal support one record and for the line support
// three; their values come from the table.
struct TSupportBlocks {
  // Both blocks grow together. An index entry is 5 bytes, a 4-byte record number and a 1-byte
  // count, and a data record is 24 bytes, six floats. Entries carry no result or support number,
  // so only the order of the Add calls says whom a run belongs to: results outside, supports
  // inside.
  std::vector<uint8_t> index, data;
  void Add(int count, const std::vector<TSupportValues>& records) {
    // Taken before the new records are appended, so it names the first of them, counted from 1. At
    // the fourth Add of Regular the data holds 1 + 3 + 1 = 5 records, 120 bytes, which gives 120 /
    // 24 + 1 = 6.
    const int32_t first = int32_t(data.size() / 24) + 1;
    uint8_t header[5];
    std::memcpy(header, &first, 4);
    // The count is stored as given, apart from the number of records passed, and has to fit one
    // byte.
    header[4] = uint8_t(count);
    index.insert(index.end(), header, header + 5);
    for (const TSupportValues& v : records) {
      const auto* p = reinterpret_cast<const uint8_t*>(v.data());
      data.insert(data.end(), p, p + 24);
    }
  }
  void Write(TPackedFile& f) const {
    f.WriteBlock(kSupportIndex, index.data(), int32_t(index.size()));
    f.WriteBlock(kSupportForces, data.data(), int32_t(data.size()));
  }
};

// The model and the result index are ready after SetUp, but the support blocks are not. Each test
// writes its own, regular or damaged, before it opens a result set on the file.
class SupportForceReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    fixture::BuildGrid(db, 2, 2);
    fixture::AddLoadCases(db, 3);
    // The order of adding fixes the support numbers used throughout: the nodal support is 1, the
    // line support 2.
    TSupportRec nodal{};
    nodal.Node = 1;
    db.Supports().AddSupport(nodal);
    TSupportRec line{};
    line.Node = 2;
    line.Kind = skLineGlobal;
    line.Ref = 1;
    db.Supports().AddSupport(line);
    results.Create();
    std::vector<uint8_t> index;
    // One entry of two int32 values per result, its number and a 1. Three entries go with the
    // three load cases and with the three results in the support blocks.
    for (int32_t r = 1; r <= 3; ++r) {
      const int32_t one = 1;
      index.insert(index.end(), reinterpret_cast<const uint8_t*>(&r), reinterpret_cast<const uint8_t*>(&r) + 4);
      index.insert(index.end(), reinterpret_cast<const uint8_t*>(&one), reinterpret_cast<const uint8_t*>(&one) + 4);
    }
    results.WriteBlock(kResultIndex, index.data(), int32_t(index.size()));
  }
  // Three results: the nodal support's record (r, -r, ...), the line
  // support's points with values of their own.
  TSupportBlocks Regular() {
    // Two Add calls per result, nodal then line, make 6 index entries and 12 records. The values
    // hold ties and sign changes on purpose: the nodal support's second component runs 4, 9, 9 and
    // its third 0, 5, -5.
    TSupportBlocks b;
    b.Add(1, {{3, 4, 0, 0, 0, 0}});
    b.Add(3, {{1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2}, {3, 3, 3, 3, 3, 3}});
    b.Add(1, {{-1, 9, 5, 0, 0, 2}});
    b.Add(3, {{1, 0, 1, 1, 1, 1}, {-2, 5, 2, 2, 2, 2}, {3, 3, 3, 3, 3, 3}});
    b.Add(1, {{7, 9, -5, 0, 0, 2}});
    b.Add(3, {{0, 0, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2}, {3, 3, 4, 3, 3, 3}});
    return b;
  }
  TKorvDataBase db;
  TPackedFile results;
};

}  // namespace

TEST_F(SupportForceReadTest, EachResultHoldsItsSupportsRunsInTableOrder) {
  Regular().Write(results);
  TStatikaIEredmObj set(db);
  set.Open(results);
  ASSERT_TRUE(set.SupportForces);
  const TTamIgeObj& f = *set.SupportForces;
  EXPECT_EQ(f.SupportCount(), 2);
  EXPECT_EQ(f.ResultCount(), 3);
  TResultIndexRec e;
  ASSERT_TRUE(f.GetIndexEntry(2, 2, e));
  EXPECT_EQ(e.First, 6);
  EXPECT_EQ(e.Count, 3);
  TTamIgeRec r;
  // Point 2 of a run starting at record 6 is record 7, the {-2, 5, ...} one, so its second
  // component is 5.
  ASSERT_TRUE(f.GetPoint(2, 2, 2, r));
  EXPECT_EQ(r.v[1], 5.0f);
  // Outside: false and zeros.
  struct Outside {
    int32_t result, support, point;
  };
  // Each row breaks one limit: result 0 and 4 of 3, support 0 and 3 of 2, point 2 of the nodal
  // support's single record and point 4 of the line support's three.
  for (const Outside o : {Outside{0, 1, 1}, Outside{4, 1, 1}, Outside{1, 0, 1}, Outside{1, 3, 1}, Outside{1, 1, 2},
                          Outside{1, 2, 4}}) {
    // Spoiled before every call, so a zero afterwards proves that the failing read cleared the
    // record itself.
    r.v[0] = 99;
    EXPECT_FALSE(f.GetPoint(o.result, o.support, o.point, r)) << o.result << " " << o.support << " " << o.point;
    EXPECT_EQ(r.v[0], 0.0f);
  }
  EXPECT_FALSE(f.GetIndexEntry(0, 1, e));
  EXPECT_EQ(e.First, 0);
  EXPECT_EQ(e.Count, 0);
  // Three results of 1 + 3 records end at record 12.
  EXPECT_FALSE(f.GetRecord(13, r));
  // Magnitudes, asked for.
  ASSERT_TRUE(set.Prepare({49}));
  ASSERT_NE(f.Resultants(), nullptr);
  TTamIgeEredoRec m;
  // Record 1 is {3, 4, 0, 0, 0, 0}: the root of 9 + 16 + 0 gives the force 5, and the last three
  // components give the moment 0.
  ASSERT_TRUE(f.Resultants()->GetRecord(1, m));
  EXPECT_FLOAT_EQ(m.Force, 5);
  EXPECT_FLOAT_EQ(m.Moment, 0);
  EXPECT_EQ(f.Resultants()->Count(), 12);
  EXPECT_FALSE(f.Resultants()->GetRecord(13, m));
}

// Minima and maxima per component over the included results only, the
// earlier result kept on equal values; extreme kinds beyond 2 are outside.
TEST_F(SupportForceReadTest, TheEnvelopeTakesStrictExtremesOfTheIncludedResults) {
  Regular().Write(results);
  TStatikaIEredmObj set(db);
  set.Open(results);
  TTeherKapcsObj* flags = set.GetEnvelopeFlags();
  ASSERT_NE(flags, nullptr);
  ASSERT_EQ(flags->Count(), 3);
  for (int32_t r = 1; r <= 3; ++r) flags->SetValue(r, true);
  ASSERT_TRUE(set.Prepare({50}));
  const TBurkTamIgeObj& env = *set.SupportForceEnvelope;
  struct Row {
    int32_t kind, support, point;
    TSupportValues value;
    std::array<int16_t, 6> source;
  };
  // Row one, traced: the nodal support's first component is 3, -1, 7 over the results, so the
  // minimum -1 comes from result 2. In row two the second component is 4, 9, 9, and the tied
  // maximum 9 names result 2, not 3. Components equal in all results name result 1.
  const Row rows[] = {
      {1, 1, 1, {-1, 4, -5, 0, 0, 0}, {2, 1, 3, 1, 1, 1}},
      {2, 1, 1, {7, 9, 5, 0, 0, 2}, {3, 2, 2, 1, 1, 2}},
      {1, 2, 2, {-2, 2, 2, 2, 2, 2}, {2, 1, 1, 1, 1, 1}},
      {2, 2, 3, {3, 3, 4, 3, 3, 3}, {1, 1, 3, 1, 1, 1}},
  };
  for (const Row& row : rows) {
    TResultIndexRec e;
    ASSERT_TRUE(env.GetIndexEntry(row.kind, row.support, e));
    TTamIgeRec r;
    // First counts from 1, so point 1 is the run's first record. The maxima of the line support
    // start at 6, which puts its point 3 at record 8.
    ASSERT_TRUE(env.GetRecord(e.First + row.point - 1, r));
    TEnvelopeSourceRec s;
    ASSERT_TRUE(env.GetSource(e.First + row.point - 1, s));
    for (size_t k = 0; k < 6; ++k) {
      EXPECT_EQ(r.v[k], row.value[k]) << row.kind << " " << row.support << " " << k;
      EXPECT_EQ(s.Result[k], row.source[k]) << row.kind << " " << row.support << " " << k;
    }
  }
  // Minima take records 1..4, maxima 5..8.
  TResultIndexRec e;
  ASSERT_TRUE(env.GetIndexEntry(2, 1, e));
  EXPECT_EQ(e.First, 5);
  EXPECT_FALSE(env.GetIndexEntry(3, 1, e));

  // Result 3 left out: its values no longer count.
  flags->SetValue(3, false);
  set.ClearEnvelopes();
  ASSERT_TRUE(set.Prepare({50}));
  ASSERT_TRUE(env.GetIndexEntry(2, 1, e));
  TTamIgeRec r;
  env.GetRecord(e.First, r);
  // Without the 7 of result 3 only 3 and -1 remain.
  EXPECT_EQ(r.v[0], 3.0f);
  // Nothing included: nothing built.
  for (int32_t i = 1; i <= 3; ++i) flags->SetValue(i, false);
  set.ClearEnvelopes();
  // Having nothing to build is not a failure: Prepare still returns true and the envelope is
  // merely empty.
  ASSERT_TRUE(set.Prepare({50}));
  EXPECT_TRUE(env.Empty());
}

// A damaged pair of blocks reads as empty, never out of range.
TEST_F(SupportForceReadTest, ADamagedPairReadsAsEmpty) {
  struct Damage {
    const char* what;
    void (*apply)(TSupportBlocks& b);
  };
  // The whole index is 30 bytes, the data 288. Cutting one record leaves 11 while the last run
  // needs 10 to 12, and cutting one entry leaves 5, not a multiple of the two supports. Byte 4 is
  // the first entry's count, bytes 5 to 8 the second entry's first record and byte 9 its count. As
  // records count from 1, a first record of 0 lies before the data.
  const Damage damages[] = {
      {"index cut inside an entry", [](TSupportBlocks& b) { b.index.pop_back(); }},
      {"data cut inside a record", [](TSupportBlocks& b) { b.data.resize(b.data.size() - 3); }},
      {"an index claiming more records than the data",
       [](TSupportBlocks& b) { b.data.resize(b.data.size() - 24); }},
      {"not whole results", [](TSupportBlocks& b) { b.index.resize(b.index.size() - 5); }},
      {"a record count of 0", [](TSupportBlocks& b) { b.index[4] = 0; }},
      {"a record count of 255", [](TSupportBlocks& b) { b.index[9] = 255; }},
      {"a line support with one record", [](TSupportBlocks& b) { b.index[9] = 1; }},
      {"a first record before the data", [](TSupportBlocks& b) { std::memset(&b.index[5], 0, 4); }},
  };
  for (const Damage& d : damages) {
    // A new regular pair each time keeps the damages from adding up, and a new set reads the
    // blocks just written.
    TSupportBlocks b = Regular();
    d.apply(b);
    b.Write(results);
    TStatikaIEredmObj set(db);
    set.Open(results);
    const TTamIgeObj& f = *set.SupportForces;
    // One bad entry empties all results, not just its own: even result 1, untouched by the cuts at
    // the end, must not be readable.
    EXPECT_EQ(f.ResultCount(), 0) << d.what;
    TTamIgeRec r;
    for (int32_t result = 1; result <= 3; ++result)
      for (int32_t s = 1; s <= 2; ++s) EXPECT_FALSE(f.GetPoint(result, s, 1, r)) << d.what;
    EXPECT_FALSE(f.GetRecord(1, r)) << d.what;
    EXPECT_TRUE(set.Prepare({49, 50, 51})) << d.what;
    EXPECT_TRUE(set.SupportForceEnvelope->Empty()) << d.what;
    EXPECT_EQ(f.Resultants()->Count(), 0) << d.what;
  }
}

namespace {

// Six cases in a permanent, a variable and an accidental group; per case
// the supports' values vary by case, support, point and component.
float SupportValue(int32_t c, int32_t s, int32_t p, int32_t k) {
  // Repeatable values between -10 and 10 with both signs, so minima and maxima draw on different
  // cases.
  return float(std::sin(1.3 * c + 2.1 * s + 0.7 * p + 0.37 * k) * 10);
}

void WriteGoverningCases(TKorvDataBase& db, TPackedFile& results, int32_t cases) {
  db.Create();
  fixture::BuildGrid(db, 2, 2);
  beamfix::AddGroup(db, "G", {gkPermanent, false, {1.35, 1.0, 0, 0, 1.35, 1.0}});
  beamfix::AddGroup(db, "Q", {gkVariable, true, {1.5, 0, 0.7, 0.5, 0.3, 1.2}});
  beamfix::AddGroup(db, "A", {gkAccidental, false, {1.0, 0, 0, 0, 0, 1.0}});
  // Cases 1 and 2 go to group 1, 3 and 4 to group 2, 5 and later to group 3. The cap at 3 lets the
  // same model take far more than six cases.
  for (int32_t c = 1; c <= cases; ++c) beamfix::SetCase(db, c, "C" + std::to_string(c), uint8_t(std::min(3, (c + 1) / 2)));
  TSupportRec nodal{};
  nodal.Node = 1;
  db.Supports().AddSupport(nodal);
  TSupportRec line{};
  line.Node = 2;
  line.Kind = skLineGlobal;
  line.Ref = 1;
  db.Supports().AddSupport(line);
  results.Create();
  std::vector<uint8_t> index;
  for (int32_t r = 1; r <= cases; ++r) {
    const int32_t one = 1;
    index.insert(index.end(), reinterpret_cast<const uint8_t*>(&r), reinterpret_cast<const uint8_t*>(&r) + 4);
    index.insert(index.end(), reinterpret_cast<const uint8_t*>(&one), reinterpret_cast<const uint8_t*>(&one) + 4);
  }
  results.WriteBlock(kResultIndex, index.data(), int32_t(index.size()));
  TSupportBlocks b;
  for (int32_t c = 1; c <= cases; ++c)
    for (int32_t s = 1; s <= 2; ++s) {
      std::vector<TSupportValues> records;
      for (int32_t p = 1; p <= (s == 1 ? 1 : 3); ++p) {
        TSupportValues v{};
        for (int32_t k = 1; k <= 6; ++k) v[size_t(k - 1)] = SupportValue(c, s, p, k);
        records.push_back(v);
      }
      b.Add(int(records.size()), records);
    }
  b.Write(results);
}

}  // namespace

// Governing support forces under every rule set: minima numbered from 1,
// maxima after them, each below / above every single case's value scaled
// like the permanent ones, and the rebuilt combination of every component
// gives its stored extreme back.
TEST(GoverningSupportForceTest, TheRebuiltCombinationGivesTheStoredExtremeBack) {
  for (const uint8_t code : {0, 1, 2, 4}) {
    TKorvDataBase db;
    TPackedFile results;
    WriteGoverningCases(db, results, 6);
    db.ModelSettings.DesignCode = code;
    TStatikaIEredmObj set(db);
    set.Open(results);
    ASSERT_TRUE(set.GoverningSupportForces) << int(code);
    ASSERT_TRUE(set.Prepare({51})) << int(code);
    TMertTamIgeObj& g = *set.GoverningSupportForces;
    ASSERT_FALSE(g.Empty());
    TResultIndexRec lo, hi;
    ASSERT_TRUE(g.GetIndexEntry(1, 2, lo));
    ASSERT_TRUE(g.GetIndexEntry(2, 2, hi));
    // The minima fill records 1 (nodal) and 2 to 4 (line), the maxima 5 and 6 to 8.
    EXPECT_EQ(lo.First, 2);
    EXPECT_EQ(hi.First, 6);
    EXPECT_EQ(hi.Count, 3);
    EXPECT_FALSE(g.GetIndexEntry(3, 1, lo));
    for (int32_t support = 1; support <= 2; ++support)
      for (int32_t point = 1; point <= (support == 1 ? 1 : 3); ++point)
        for (const int32_t kind : {1, 2}) {
          TResultIndexRec e;
          ASSERT_TRUE(g.GetIndexEntry(kind, support, e));
          TTamIgeRec stored;
          ASSERT_TRUE(g.GetRecord(e.First + point - 1, stored));
          for (int32_t k = 1; k <= 6; ++k) {
            std::string text;
            TTamIgeRec again;
            // Each component has its own governing combination, so only component k of the rebuilt
            // record is compared with the stored one. The tolerance is relative with an absolute
            // floor: 0.0001 at a stored 0, 0.0011 at 10.
            g.Explain(support, k, point, kind, text, again);
            EXPECT_NEAR(again.v[k - 1], stored.v[k - 1], 1e-4 * (1 + std::fabs(stored.v[k - 1])))
                << int(code) << " " << support << " " << point << " " << kind << " " << k << " " << text;
            EXPECT_FALSE(text.empty()) << int(code);
          }
        }
    // Out of range: nothing.
    std::string text = "x";
    TTamIgeRec none;
    g.Explain(3, 1, 1, 1, text, none);
    EXPECT_TRUE(text.empty());
    g.Explain(1, 7, 1, 1, text, none);
    g.Explain(2, 1, 4, 2, text, none);
    EXPECT_EQ(none.v[0], 0.0f);
  }
}

// More load cases than a member set holds: nothing is built and the set
// says why, never writing past a set.
TEST(GoverningSupportForceTest, TooManyCasesBuildNothing) {
  OpenProgramTexts();
  TKorvDataBase db;
  TPackedFile results;
  // One case over the limit, the smallest count that must be refused.
  WriteGoverningCases(db, results, kMemberSetCases + 1);
  TStatikaIEredmObj set(db);
  set.Open(results);
  // The limit concerns the governing values alone; the plain forces of all cases stay readable.
  EXPECT_EQ(set.SupportForces->ResultCount(), kMemberSetCases + 1);
  // Prepare returns true here too, so a caller learns of the refusal from BuildFailed and
  // BuildError, whose text has to contain the case count.
  EXPECT_TRUE(set.Prepare({51}));
  EXPECT_TRUE(set.GoverningSupportForces->Empty());
  EXPECT_TRUE(set.GoverningSupportForces->BuildFailed());
  EXPECT_NE(set.GoverningSupportForces->BuildError().find(std::to_string(kMemberSetCases + 1)), std::string::npos);
}
