// The BETON_ wrappers reach the VBC 1990 routines that write back one of
// their inputs (fyk completed from its class, the angle of a deep beam set
// to 90 degrees) through the routines' own slots of a table for code 1, and
// give the routines' results for the hand-worked cases of the routines'
// own tests. Put into their slots as the types the wrappers call them by,
// the routines compile only when those types are theirs, and the sanitizer
// build checks each call's type.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxbet318/BetonWrappers.h"
#include "libs/concrete/qxn20318/VbcBending.h"
#include "libs/concrete/qxn20318/VbcShear.h"

namespace {

BetonDllTable VbcWrapTable() {
  namespace wrap = beton::wrap;
  BetonDllTable table{};
  table.code = 1;
  BetonSetVoidEntry<wrap::Vbc81Mu>(&table, wrap::kVbc81MuSlot, &VBC_8_1_MU);
  BetonSetVoidEntry<wrap::VbcWapber2>(&table, wrap::kVbcWapber2Slot, &VBC_WAPBER_2);
  BetonSetVoidEntry<wrap::Vbc821A>(&table, wrap::kVbc821ASlot, &VBC_8_2_1_A);
  return table;
}

// One wrapper call: its result, the value it gives and the status it passes on.
struct VbcWrapOutcome {
  int32_t result;
  double value;
  int32_t status;
};

struct VbcWrapRow {
  const char* clause;
  std::function<VbcWrapOutcome(BetonDllTable*)> call;
  double value;
  int32_t status;  // -1 where the routine leaves it (or has none)
};

// The moment capacity of the 300 x 1200 deep beam (L1 = 3000, L2 = 2000,
// c = 50, B 25, fyk 500) and the design of the 300 x 500 rectangle (L1 =
// 6000, M = 20e6), as worked in the bending tests; the upper limit of the
// shear stress, 0.2 · 15 · k, as worked in the shear tests.
VbcWrapOutcome VbcWrapMu(BetonDllTable* table, double As) {
  double Mu = -1.0;
  int32_t deep = -1, status = -1;
  const int32_t result = BETON_bereken_opneembaar_moment(table, 25, 500, 0, 0, 0, 1, 3000, 2000, 0, 1, 0, 300, 1200,
                                                         50, 50, As, 0, &Mu, &deep, &status);
  return {result, Mu, status};
}
VbcWrapOutcome VbcWrapDesign(BetonDllTable* table, int32_t minimumFlag) {
  double As = -1.0, AsC = -1.0, x = -1.0;
  int32_t deep = -1, status = -1;
  const int32_t result = BETON_wapber2(table, 0, 25, 500, 0, 0, 0, 1, 300, 500, 6000, 0, 0, 1, 20e6, minimumFlag, 50,
                                       50, &As, &AsC, &x, &deep, &status);
  return {result, As, status};
}
VbcWrapOutcome VbcWrapTauMax(BetonDllTable* table, double L2, double h, double alpha) {
  double tau2 = -1.0;
  const int32_t result = BETON_bepaal_tau_max(table, 25, 0, 0, 1, 3000, L2, 0, 1, 0, h, 50, alpha, 0, &tau2);
  return {result, tau2, -1};
}

TEST(VbcThroughWrappers, RoutinesThatWriteBackAnInputGiveTheirOwnResults) {
  const VbcWrapRow rows[] = {
      {"8.1.4 Mu = fs z As = 434.78 * 880 * 2000", [](BetonDllTable* t) { return VbcWrapMu(t, 2000); }, 765.2174e6, -1},
      {"8.1.4 below the minimum As counts 300 / 1.25 = 240", [](BetonDllTable* t) { return VbcWrapMu(t, 300); },
       91.82609e6, -1},
      {"9.9.2.2 the minimum governs", [](BetonDllTable* t) { return VbcWrapDesign(t, 0); }, 129.2662, 1},
      {"9.9.2.2 without the minimum flag", [](BetonDllTable* t) { return VbcWrapDesign(t, 1); }, 103.4130, 0},
      {"8.2.1 bars at 45: k = 2", [](BetonDllTable* t) { return VbcWrapTauMax(t, 0, 500, 45); }, 6.0, -1},
      {"8.2.1 a deep beam takes alpha = 60 as 90: k = 1",
       [](BetonDllTable* t) { return VbcWrapTauMax(t, 2000, 1200, 60); }, 3.0, -1},
  };
  for (const VbcWrapRow& r : rows) {
    BetonDllTable table = VbcWrapTable();
    const VbcWrapOutcome got = r.call(&table);
    EXPECT_EQ(got.result, 0) << r.clause;
    EXPECT_NEAR(got.value, r.value, 5.0e-5 * std::fabs(r.value) + 1.0e-3) << r.clause;
    EXPECT_EQ(got.status, r.status) << r.clause;
  }
}

}  // namespace
