// The crack record keeps its stored layout, and the governing direction of a
// face follows its two crack widths at the reinforcement, the principal
// direction on a tie, whatever the face's other values hold.
#include "design/rcbeam/RepedesRec.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(RepedesRec, GoverningDirectionFollowsTheCrackWidths) {
  const struct {
    float w1, w2;
    int32_t want;
  } cases[] = {{0.2f, 0.1f, 1}, {0.15f, 0.15f, 1}, {0.0f, 0.0f, 1}, {0.1f, 0.3f, 2}};
  for (const auto& c : cases) {
    TRepedesOldalRec f{};
    // Larger values in the pairs around it must not matter.
    f.CrackDirection = 10;
    f.PrincipalDirection = 80;
    f.Ws1 = 1;
    f.Ws2 = 9;
    f.W1 = c.w1;
    f.W2 = c.w2;
    EXPECT_EQ(GoverningCrackSide(f), c.want) << c.w1 << " " << c.w2;
  }
}

TEST(RepedesRec, PointRecordPicksItsFace) {
  TRepedesRec r{};
  TRepedesPontRec& p = r.Points[0];
  p.Face[0].W1 = 0.3f;  // bottom: principal governs
  p.Face[1].W2 = 0.2f;  // top: perpendicular governs
  EXPECT_EQ(GoverningCrackSide(p, 1), 1);
  EXPECT_EQ(GoverningCrackSide(p, 2), 2);
  EXPECT_EQ(GoverningCrackSide(p, 3), 1);

  // The widths lie where the stored bytes put them: floats 13 and 14 of a
  // 103-byte face; the top face follows the bottom one.
  uint8_t bytes[sizeof(TRepedesRec)];
  std::memcpy(bytes, &r, sizeof r);
  float w2;
  std::memcpy(&w2, bytes + 103 + 52, 4);
  EXPECT_FLOAT_EQ(w2, 0.2f);
}

}  // namespace
