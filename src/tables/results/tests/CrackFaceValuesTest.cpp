// The crack table's values of one face of a point's crack record: the bars
// of the face, every pair taken in the governing direction (the principal
// one unless the crack width at the bars across it is larger), the forces;
// the top face read at its own offset (it starts off the four-byte grid).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "model/core/ResultQueries.h"
#include "tables/results/CrackWidthTable.h"

namespace {

// A face block: bars 1-4, forces 11-16, then the pairs (angle, width at
// the bars, width at the surface, depth, steel stress, concrete stress) as
// 21/22, w1/w2, 41/42, 51/52, 61/62, 71/72.
void PutCrackFace(TCrackWidthPointRec& r, int32_t face, float w1, float w2) {
  const float v[22] = {1, 2, 3, 4, 11, 12, 13, 14, 15, 16, 21, 22, w1, w2, 41, 42, 51, 52, 61, 62, 71, 72};
  std::memcpy(r.Bytes + size_t(face - 1) * 103, v, sizeof v);
}

TEST(CrackFaceValuesTest, PairsFollowTheGoverningDirectionOfEachFace) {
  struct TCrackFaceCase {
    int32_t face;
    float w1, w2;
    // Slots 1-8: bars x, y, width at the bars, at the surface, depth,
    // steel stress, concrete stress, angle.
    float expected[8];
  };
  const TCrackFaceCase cases[] = {
      {1, 0.3f, 0.2f, {1, 2, 0.3f, 41, 51, 61, 71, 21}},  // principal direction governs
      {1, 0.2f, 0.2f, {1, 2, 0.2f, 41, 51, 61, 71, 21}},  // a tie stays with it
      {1, 0.1f, 0.2f, {1, 2, 0.2f, 42, 52, 62, 72, 22}},  // the one across it is wider
      {2, 0.1f, 0.4f, {3, 4, 0.4f, 42, 52, 62, 72, 22}},  // the top face's bars are 3 and 4
  };
  for (const TCrackFaceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "face " << c.face << " w " << c.w1 << "/" << c.w2);
    TCrackWidthPointRec r{};
    // The other face holds values that must not leak in.
    PutCrackFace(r, 3 - c.face, 9, 8);
    PutCrackFace(r, c.face, c.w1, c.w2);
    float v[kCrackValueCount];
    TakeCrackFaceValues(r, c.face, v);
    for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(v[k], c.expected[k]) << "slot " << k + 1;
    for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(v[8 + k], float(11 + k)) << "force " << k + 1;
  }
  // Neither face: zeros.
  TCrackWidthPointRec r{};
  PutCrackFace(r, 1, 1, 1);
  float v[kCrackValueCount];
  TakeCrackFaceValues(r, 3, v);
  for (const float x : v) EXPECT_EQ(x, 0.0f);
}

}  // namespace
