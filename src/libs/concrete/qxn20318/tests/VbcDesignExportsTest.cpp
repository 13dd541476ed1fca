// The clause library exports its bending, shear, torsion, punching, minimum
// reinforcement and column design routines under the plain names that the
// loader's decorated names reduce to, and a routine reached that way computes
// as the one linked in.
#include <gtest/gtest.h>

#include <cstdint>

#include "libs/concrete/qxn20318/VbcBending.h"
#include "platform/system/DynamicLibrary.h"

namespace {

const char* const kVbcDesignDecoratedNames[] = {
    "_VBC_9_9_2_1_MR_NR@44", "_VBC_9_9_2_1@68", "_VBC_9_9_2_1_WAPFAC@4", "_VBC_9_9_2_2_B@16", "_VBC_MINWP@52",
    "_VBC_8_1_BUIG@72", "_VBC_8_1_MU@76", "_VBC_8_1_1_BUIG@48", "_VBC_8_1_1_MD_MIN@12", "_VBC_8_1_1_MU@52",
    "_VBC_8_1_1_VERSCHUIF_M_LIJN@36", "_VBC_8_1_3@44", "_VBC_8_1_3_B@36", "_VBC_8_1_4@16", "_VBC_8_1_4_A@32",
    "_VBC_8_1_4_BUIG@48", "_VBC_8_1_4_MU@56", "_VBC_WAPBER_2@80", "_VBC_8_2_1_A@56", "_VBC_8_2_1_B@68",
    "_VBC_8_2_1_KN@28", "_VBC_8_2_2@28", "_VBC_8_2_3@96", "_VBC_8_2_3_1_A@64", "_VBC_8_2_3_2@12", "_VBC_8_2_3_3@56",
    "_VBC_8_2_4_A@60", "_VBC_8_2_4_C@32", "_VBC_8_2_4_D@60", "_VBC_8_2_4_E@20", "_VBC_8_2_4_F@12",
    "_VBC_8_4_1_1@52", "_VBC_8_4_1_1_A@28", "_VBC_8_4_1_2@20", "_VBC_8_4_1_2_A@12", "_VBC_8_4_1_2_B@24",
    "_VBC_8_4_1_2_H_B@16", "_VBC_8_4_1_3@28", "_VBC_8_4_1_4@52", "_VBC_8_4_1_4_B@44", "_VBC_8_4_1_4_C@52",
    "_VBC_8_4_1_4_D@60", "_VBC_8_4_1_4_A@56", "_VBC_8_5_2_1@156", "_VBC_8_5_2_1_A@120", "_VBC_8_5_2_2@24",
    "_VBC_8_3_1_ASV@128", "_VBC_8_3_2@80", "_VBC_8_3_2_A@24", "_VBC_8_3_2_A_R@20", "_VBC_8_3_2_D@16",
    "_VBC_8_3_2_DPER@12", "_VBC_8_3_2_P@20", "_VBC_8_3_2_TABEL_30@28", "_VBC_8_3_2_TABEL_31@44",
    "_VBC_8_3_2_TABEL_32@36", "_VBC_8_3_2_TABEL_33@32", "_VBC_8_3_2_TABEL_34@24", "_VBC_8_3_3@68",
    "_VBC_8_3_4_ASV@76", "_VBC_8_3_6@44",
    "_VBC_KOLWAP@60", "_VBC_KolWap_Perc@12",
};

TEST(QxnDesignExports, EveryDesignRoutineIsFoundByItsDecoratedName) {
  sys::DynamicLibrary library;
  ASSERT_TRUE(library.Load(KORVAN_BIN_DIR, "QXN20318.DLL"));
  for (const char* name : kVbcDesignDecoratedNames) EXPECT_NE(library.Entry(name), nullptr) << name;
  // The deep-beam test through the library and linked in agree.
  using DeepTest = decltype(&VBC_8_1_4);
  auto deepTest = reinterpret_cast<DeepTest>(library.Entry("_VBC_8_1_4@16"));
  ASSERT_NE(deepTest, nullptr);
  const float L1 = 3000, L2 = 2000, h = 1200;
  int16_t viaLibrary = -1, linked = -1;
  deepTest(&L1, &L2, &h, &viaLibrary);
  VBC_8_1_4(&L1, &L2, &h, &linked);
  EXPECT_EQ(viaLibrary, 1);
  EXPECT_EQ(viaLibrary, linked);
}

}  // namespace
