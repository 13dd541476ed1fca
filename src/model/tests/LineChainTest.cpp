// A chain of lines built by a walk in both directions reads back from its
// head in chain order, whatever order the walk appended it in.
#include <gtest/gtest.h>

#include "foundation/stores/PackedField.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/LancoltVonalak.h"

TEST(LineChainTest, ASingleLineIsHeadAndTail) {
  TLancoltVonalak chain;
  chain.Create(4);
  EXPECT_EQ(chain.Link(7, 2, 0, true), 1);
  TLancoltVonalRec r;
  ASSERT_TRUE(chain.GetEntry(1, r));
  EXPECT_EQ(Val(r.Previous), 0);
  EXPECT_EQ(Val(r.Next), 0);
  TRegioPoliDataA edges;
  chain.GetEdges(edges);
  EXPECT_EQ(edges, (TRegioPoliDataA{{7, 2}}));
}

TEST(LineChainTest, AWalkBothWaysReadsInChainOrder) {
  TLancoltVonalak chain;
  chain.Create(2);  // pages smaller than the chain
  const int64_t seed = chain.Link(10, 1, 0, true);
  const int64_t f1 = chain.Link(11, 1, seed, true);
  chain.Link(12, 2, f1, true);
  const int64_t b1 = chain.Link(9, 2, seed, false);
  chain.Link(8, 1, b1, false);
  EXPECT_EQ(chain.GetPrevious(seed), b1);
  EXPECT_EQ(chain.GetNext(b1), seed);
  TRegioPoliDataA edges;
  chain.GetEdges(edges);
  EXPECT_EQ(edges, (TRegioPoliDataA{{8, 1}, {9, 2}, {10, 1}, {11, 1}, {12, 2}}));

  // A damaged link back into the chain ends the reading instead of looping.
  chain.SetNext(3, int32_t(seed));
  chain.GetEdges(edges);
  EXPECT_EQ(edges.size(), 5u);
}
