// Compacting the beam design records keeps the referenced ones in line
// order, and an error while they are gathered loses nothing.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/stores/SwapFileError.h"
#include "model/nodes_lines/DBVonalObj.h"

namespace {

class TFailingStore : public TVBGerTrvParObj {
 public:
  int FailAt = 0;

 protected:
  void Gather(std::vector<TBeamDesignRec>& kept, int64_t k) const override {
    if (int(kept.size()) + 1 == FailAt) throw ESwapFileError(sweMemory);
    TVBGerTrvParObj::Gather(kept, k);
  }
};

TBeamDesignRec Rec(uint8_t tag) {
  TBeamDesignRec r;
  std::memset(&r, tag, sizeof r);
  return r;
}

struct BeamDesignRecordsTest : ::testing::Test {
  void SetUp() override {
    store.Create();
    for (const uint8_t tag : {1, 2, 3}) {
      const TBeamDesignRec r = Rec(tag);
      store.Append(&r);
    }
    map.Create();
    for (const int32_t k : {3, 0, 1, 9}) map.Add(k);  // 9: damaged, names no record
  }
  uint8_t Tag(int64_t k) const { return reinterpret_cast<const uint8_t*>(&store.Records()[k - 1])[0]; }
  TFailingStore store;
  TSwapLong map;
};

}  // namespace

TEST_F(BeamDesignRecordsTest, CompactKeepsTheReferencedRecordsInLineOrder) {
  store.Compact(map);
  ASSERT_EQ(store.Count(), 2);
  EXPECT_EQ(Tag(1), 3);
  EXPECT_EQ(Tag(2), 1);
  const int32_t expected[] = {1, 0, 2, 0};
  for (int64_t l = 1; l <= 4; ++l) EXPECT_EQ(map.GetValue(l), expected[l - 1]) << l;
}

TEST_F(BeamDesignRecordsTest, AnErrorWhileGatheringLeavesStoreAndMapAsTheyWere) {
  store.FailAt = 2;
  EXPECT_THROW(store.Compact(map), ESwapFileError);
  ASSERT_EQ(store.Count(), 3);
  for (int64_t k = 1; k <= 3; ++k) EXPECT_EQ(Tag(k), k);
  const int32_t unchanged[] = {3, 0, 1, 9};
  for (int64_t l = 1; l <= 4; ++l) EXPECT_EQ(map.GetValue(l), unchanged[l - 1]) << l;
}
