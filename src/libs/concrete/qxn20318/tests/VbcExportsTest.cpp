// The clause library exports its routines under the plain names that the
// loader's decorated names reduce to, and a routine reached that way
// computes as the one linked in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/system/DynamicLibrary.h"

namespace {

const char* const kDecoratedClauseNames[] = {
    "_VBC_INTPOL@24", "_LOOKUP_INTPOL@28", "_INTEXPOL@32", "_REL_INFO_VBC1990B@4",
};

TEST(QxnExports, EveryRoutineIsFoundByItsDecoratedName) {
  sys::DynamicLibrary library;
  ASSERT_TRUE(library.Load(KORVAN_BIN_DIR, "QXN20318.DLL"));
  for (const char* name : kDecoratedClauseNames) EXPECT_NE(library.Entry(name), nullptr) << name;
  using Release = void (*)(float*);
  auto release = reinterpret_cast<Release>(library.Entry("_REL_INFO_VBC1990B@4"));
  ASSERT_NE(release, nullptr);
  float value = 0;
  release(&value);
  EXPECT_EQ(value, 3.18f);
}

}  // namespace
