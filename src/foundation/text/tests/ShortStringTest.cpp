// Record texts keep their length byte honest: never more than N bytes, never a
// broken UTF-8 character, zero padding so equal names give equal records.
#include "foundation/text/ShortString.h"

#include <gtest/gtest.h>

TEST(ShortString, CutsAtCharacterBoundaryAndPadsWithZeros) {
  ShortString<5> s;
  std::memset(&s, 0x55, sizeof s);
  s.Set("ab");
  EXPECT_EQ(s.Get(), "ab");
  EXPECT_EQ(s.text[2], 0);
  s.Set("abcdéf");  // é is two bytes at offsets 4..5: it must not be halved
  EXPECT_EQ(s.Get(), "abcd");
  s.Set("abcdefgh");
  EXPECT_EQ(s.Get(), "abcde");
}

TEST(ShortString, DamagedLengthByteNeverReadsPastTheText) {
  ShortString<3> s;
  s.Set("xyz");
  s.len = 200;
  EXPECT_EQ(s.Get(), "xyz");
}
