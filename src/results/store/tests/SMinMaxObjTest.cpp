// Protects the min/max collector: the tolerance relative to the kept extreme,
// equal extremes kept beside it, values at zero that count as equal without
// being kept, matching of the same entity, and masked components.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "results/store/SMinMaxObj.h"

namespace {

struct TMinMaxRow {
  int32_t entity;
  float value;
};

// Offers the rows (entity as entity B and as row record) and lists the kept
// entities of one side.
std::vector<int32_t> KeptEntities(TSMinMaxObj& m, const std::vector<TMinMaxRow>& rows, int32_t side,
                                  std::vector<uint8_t>* flags = nullptr) {
  m.Clear();
  for (const TMinMaxRow& r : rows) m.Add(0, r.entity, &r.entity, &r.value, 0, 0, 0);
  std::vector<int32_t> kept;
  for (int32_t i = 1; i <= m.Count(1, side); ++i) {
    int32_t row = 0;
    TSMinMaxHead head;
    EXPECT_TRUE(m.GetEntry(1, side, &row, head, i));
    EXPECT_EQ(row, head.EntityB);
    kept.push_back(row);
    if (flags) flags->push_back(head.Unambiguous);
  }
  return kept;
}

}  // namespace

TEST(SMinMaxObjTest, KeepsExtremesAndTheirEqualsByTolerance) {
  TSMinMaxObj m(1, 4, 0.001f, 1e-8f, true, true, false);
  struct TCase {
    std::vector<TMinMaxRow> rows;
    std::vector<int32_t> minimum, maximum;
  };
  for (const TCase& c : std::vector<TCase>{
           {{{1, 5.0f}, {2, 5.004f}}, {1, 2}, {1, 2}},                         // within 0.1 %: both kept
           {{{1, 5.0f}, {2, 5.01f}}, {1}, {2}},                                // beyond: the larger only
           {{{1, 2.0f}, {2, 2.0f}, {3, 2.0f}, {4, 3.0f}}, {1, 2, 3}, {4}},     // a larger one replaces three
           {{{1, 1e-9f}, {2, -1e-9f}}, {1}, {1}},                              // at zero: not added
           {{{1, -4.0f}, {2, 7.0f}, {3, -4.0f}}, {1, 3}, {2}},
       }) {
    EXPECT_EQ(KeptEntities(m, c.rows, 0), c.minimum);
    EXPECT_EQ(KeptEntities(m, c.rows, 1), c.maximum);
  }
  // Values at zero clear the single-extreme mark of the kept row.
  std::vector<uint8_t> flags;
  KeptEntities(m, {{1, 1e-9f}, {2, -1e-9f}}, 1, &flags);
  EXPECT_EQ(flags, std::vector<uint8_t>{0});
  // The same entity offered twice keeps one row, no longer unambiguous.
  flags.clear();
  EXPECT_EQ(KeptEntities(m, {{7, 3.0f}, {7, 3.0f}}, 1, &flags), std::vector<int32_t>{7});
  EXPECT_EQ(flags, std::vector<uint8_t>{0});
}

TEST(SMinMaxObjTest, WithoutKeepingEqualsOneRowLosesItsMarkAndMasksSkipComponents) {
  TSMinMaxObj m(2, 4, 0.001f, 1e-8f, false, false, false);
  const int32_t row = 9;
  const float a[2] = {1.0f, 2.0f}, b[2] = {1.0f, -2.0f};
  m.Add(0, 1, &row, a, 0, 0, 0);
  m.Add(0, 2, &row, b, 0, 0, 0);
  EXPECT_EQ(m.Count(1, 0), 1);
  TSMinMaxHead head;
  int32_t out = 0;
  ASSERT_TRUE(m.GetEntry(1, 1, &out, head, 1));
  EXPECT_EQ(head.EntityB, 1);
  EXPECT_EQ(head.Unambiguous, 0);
  EXPECT_FALSE(m.GetEntry(1, 1, &out, head, 2));
  EXPECT_EQ(out, 0);
  const bool mask[2] = {false, true};
  m.Clear();
  m.AddMasked(0, 3, &row, mask, a, 0, 0, 0);
  EXPECT_EQ(m.Count(1, 0), 0);
  EXPECT_EQ(m.Count(2, 1), 1);
  m.Enabled[1] = false;
  m.Add(0, 4, &row, b, 0, 0, 0);
  EXPECT_EQ(m.Count(1, 0), 1);
  ASSERT_TRUE(m.GetEntry(2, 0, &out, head, 1));
  EXPECT_EQ(head.EntityB, 3);
  EXPECT_EQ(m.Count(3, 0), 0);
}

// A packed result record holds its values at any offset: both ways of
// offering them read them there (the address sanitizer's run stops at an
// unaligned read).
TEST(SMinMaxObjTest, ValuesOfAPackedRecordAreReadWhereTheyLie) {
  TSMinMaxObj m(2, 4, 0.001f, 1e-8f, false, false, false);
  const int32_t row = 5;
  alignas(float) unsigned char record[1 + 2 * sizeof(float)] = {};
  const float values[2] = {-3.5f, 8.25f};
  std::memcpy(record + 1, values, sizeof values);
  const float* unaligned = reinterpret_cast<const float*>(record + 1);
  const bool mask[2] = {true, true};
  for (int pass = 0; pass < 2; ++pass) {
    m.Clear();
    if (pass == 0) m.Add(0, 1, &row, unaligned, 0, 0, 0);
    else m.AddMasked(0, 1, &row, mask, unaligned, 0, 0, 0);
    TSMinMaxHead head;
    int32_t out = 0;
    ASSERT_TRUE(m.GetEntry(1, 0, &out, head, 1)) << pass;
    const float least = head.Value;
    ASSERT_TRUE(m.GetEntry(2, 1, &out, head, 1)) << pass;
    const float most = head.Value;
    EXPECT_EQ(least, -3.5f) << pass;
    EXPECT_EQ(most, 8.25f) << pass;
  }
}

// Without matching (the min / max search) an entity offered twice is kept
// twice, and a field of equal values keeps every row in the order offered,
// each still unambiguous.
TEST(SMinMaxObjTest, WithoutMatchingEveryEqualRowIsKeptInOrder) {
  TSMinMaxObj m(1, 4, 0.001f, 1e-8f, true, false, false);
  std::vector<uint8_t> flags;
  EXPECT_EQ(KeptEntities(m, {{7, 3.0f}, {7, 3.0f}, {8, 3.002f}, {9, 2.0f}}, 1, &flags), (std::vector<int32_t>{7, 7, 8}));
  EXPECT_EQ(flags, (std::vector<uint8_t>{1, 1, 1}));
  std::vector<TMinMaxRow> field;
  for (int32_t i = 1; i <= 1000; ++i) field.push_back({i, -4.5f});
  const std::vector<int32_t> kept = KeptEntities(m, field, 0);
  ASSERT_EQ(kept.size(), 1000u);
  EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
}

// Matching finds the kept row of the same entity (or position) and case,
// whatever its rank, and forgets the rows a new extreme replaced; equality
// is measured against the rank-1 value only; a value that is not finite
// never becomes an extreme nor spoils the kept ones.
TEST(SMinMaxObjTest, MatchesTheSameEntityOrPositionAndCaseAndSkipsValuesThatAreNotFinite) {
  struct TOffer {
    int32_t entity, position, caseNo;
    float value;
  };
  struct TCase {
    const char* what;
    bool byEntity, byPosition;
    std::vector<TOffer> offers;
    std::vector<int32_t> keptMaxima;  // entity B of each kept maximum, by rank
    std::vector<uint8_t> flags;
  };
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  for (const TCase& c : std::vector<TCase>{
           {"third rank matched", true, false, {{1, 0, 0, 3}, {2, 0, 0, 3}, {3, 0, 0, 3}, {3, 0, 0, 3}}, {1, 2, 3}, {1, 1, 0}},
           {"other case is another row", true, false, {{1, 0, 1, 3}, {1, 0, 2, 3}}, {1, 1}, {1, 1}},
           {"replaced rows are forgotten", true, false, {{1, 0, 0, 3}, {2, 0, 0, 3}, {3, 0, 0, 4}, {1, 0, 0, 4}}, {3, 1}, {1, 1}},
           {"by position", false, true, {{1, 5, 0, 3}, {2, 6, 0, 3}, {3, 6, 0, 3}}, {1, 2}, {1, 0}},
           {"entity or position", true, true, {{1, 5, 0, 3}, {2, 6, 0, 3}, {2, 5, 0, 3}}, {1, 2}, {0, 1}},
           {"against rank 1 only", true, false, {{1, 0, 0, 5.0f}, {2, 0, 0, 5.004f}, {3, 0, 0, 5.008f}}, {3}, {1}},
           {"not finite", true, false, {{1, 0, 0, nan}, {2, 0, 0, 2}, {3, 0, 0, inf}, {4, 0, 0, -inf}, {5, 0, 0, nan}}, {2}, {1}},
       }) {
    SCOPED_TRACE(c.what);
    TSMinMaxObj m(1, 4, 0.001f, 1e-8f, true, c.byEntity, c.byPosition);
    for (const TOffer& o : c.offers) m.Add(0, o.entity, &o.entity, &o.value, o.caseNo, o.position, 0);
    std::vector<int32_t> kept;
    std::vector<uint8_t> flags;
    for (int32_t rank = 1; rank <= m.Count(1, 1); ++rank) {
      int32_t row = 0;
      TSMinMaxHead head;
      ASSERT_TRUE(m.GetEntry(1, 1, &row, head, rank));
      kept.push_back(head.EntityB);
      flags.push_back(head.Unambiguous);
    }
    EXPECT_EQ(kept, c.keptMaxima);
    EXPECT_EQ(flags, c.flags);
  }
}

// A field of a million equal values over a thousand entities, each offered
// a thousand times: one row per entity, every one of them ambiguous.
TEST(SMinMaxObjTest, AMillionEqualValuesKeepOneRowPerEntity) {
  TSMinMaxObj m(1, 4, 0.001f, 1e-8f, true, true, false);
  const float v = 12.5f;
  for (int32_t pass = 0; pass < 1000; ++pass)
    for (int32_t e = 1; e <= 1000; ++e) m.Add(0, e, &e, &v, 0, 0, 0);
  ASSERT_EQ(m.Count(1, 0), 1000);
  TSMinMaxHead head;
  int32_t row = 0;
  for (int32_t rank : {1, 500, 1000}) {
    ASSERT_TRUE(m.GetEntry(1, 0, &row, head, rank));
    EXPECT_EQ(row, rank);
    EXPECT_EQ(head.Unambiguous, 0);
  }
}
