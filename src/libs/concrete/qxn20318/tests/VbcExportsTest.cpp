// The clause library exports its routines under the plain names that the
// loader's decorated names reduce to, and a routine reached that way
// computes as the one linked in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "libs/concrete/qxn20318/VbcRoutines.h"
#include "platform/system/DynamicLibrary.h"

namespace {

// Loads the built library at run time and looks up its routines by decorated name, then calls one
// through the address found to show that the lookup leads to working code. A name is an
// underscore, the plain name and, after the @, the size of the arguments in bytes: four per 32-bit
// pointer, so the eight pointers of VBC_9_1 give @32. A changed parameter list therefore needs a
// changed entry here.
const char* const kDecoratedClauseNames[] = {
    "_VBC_INTPOL@24", "_LOOKUP_INTPOL@28", "_INTEXPOL@32", "_REL_INFO_VBC1990B@4",
    "_VBC_4_2_2_1@8", "_VBC_6_1_1@24", "_VBC_6_1_1_A@16", "_VBC_6_1_1_B@8", "_VBC_6_1_1_C@12",
    "_VBC_6_1_TABEL_3@28", "_VBC_6_1_2@40", "_VBC_6_1_2_A@16", "_VBC_6_1_2_B@20", "_VBC_6_1_2_C@16",
    "_VBC_6_1_2_D@20", "_VBC_6_1_3@12", "_VBC_6_1_4@36", "_VBC_6_1_4_EB@12", "_VBC_6_1_5@4",
    "_VBC_6_1_5_TABEL_8@12", "_VBC_6_2_TABEL_12@28", "_VBC_6_2_1@20", "_VBC_6_2_2@4", "_VBC_6_2_5@32",
    "_VBC_9_1@32", "_VBC_9_2@44", "_VBC_9_2_TABEL_44@20", "_VBC_9_6_2@48", "_VBC_9_6_2_LV@40",
    "_VBC_9_6_2_LVR@28", "_VBC_9_6_3@56", "_VBC_9_9_1@32", "_VBC_9_10_1@16", "_VBC_9_11_4_1_B@12",
    "_VBC_9_11_4_4@16", "_VBC_9_11_5_1_MAXWAPFAC@8", "_VBC_9_16_3_B@28", "_VBC_MAX_HOH_2@16", "_VBC_MAX_HOH@12",
    "_VBC_MAX_TUS_HOH@32", "_VBC_KENDIAM@40", "_VBC_OPPDIAM@28",
    "_NEN6720_9_1@64", "_NEN6720_9_1_1@52", "_NEN6720_9_1_4@52", "_NEN6720_9_1_5@52", "_NEN6720_9_1_6@36",
    "_NEN6720_9_2_T_44@32", "_NEN6720_9_2@52", "_NEN6720_9_10@36", "_NEN6720_7_3_4_1@40",
};

TEST(QxnExports, EveryRoutineIsFoundByItsDecoratedName) {
  sys::DynamicLibrary library;
  // Stops the test on failure, as no lookup makes sense without the library.
  ASSERT_TRUE(library.Load(KORVAN_BIN_DIR, "QXN20318.DLL"));
  // A missing name does not end the loop, so one run lists them all.
  for (const char* name : kDecoratedClauseNames) EXPECT_NE(library.Entry(name), nullptr) << name;
  using Release = decltype(&REL_INFO_VBC1990B);
  // The type comes from the linked declaration, which keeps the cast in step with the real
  // signature.
  auto release = reinterpret_cast<Release>(library.Entry("_REL_INFO_VBC1990B@4"));
  ASSERT_NE(release, nullptr);
  float value = 0;
  release(&value);
  EXPECT_EQ(value, 3.18f);
}

}  // namespace
