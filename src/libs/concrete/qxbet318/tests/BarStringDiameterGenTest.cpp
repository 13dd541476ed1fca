// The diameter generator proposes bars to add, call after call, from one
// enumeration per thread; a request without a diameter to propose or a
// design code it does not serve proposes nothing and says so in its status.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxbet318/DiameterGenerator.h"

namespace {

// The maximum centre spacing of the clause library as a beam with main bars
// has it.
void GenTestMaxHoh(const float*, const int32_t* type, const int32_t*, float* smax) {
  *smax = *type == 1 ? 150.0f : 0.0f;
}

struct GenTestCall {
  std::vector<DiameterGroup> proposals;
  int32_t status = -1, result = -1;
};

class DiameterGenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_.code = 1;
    BetonSetVoidEntry<beton::wrap::VbcMaxHoh2>(&table_, 171, &GenTestMaxHoh);
  }
  // Width 300, cover 30, clear spacing 25, one layer, counted across the width.
  GenTestCall Run(int32_t& runMode, std::vector<double> diameters, int32_t columns,
                  std::vector<DiameterGroup> existing = {}, int32_t allowed = 2) {
    GenTestCall call;
    DiameterGroup out[2 * 10] = {};
    int32_t n = -1;
    call.result = BETON_diameter_generator(&table_, &runMode, 0, 500, 300, 400, 700, allowed, 25, 30,
                                           static_cast<int32_t>(diameters.size()), diameters.data(), 1, 0,
                                           static_cast<int32_t>(existing.size()), existing.data(), 2, columns, &n,
                                           out, &call.status);
    for (int32_t k = 0; k < n; ++k) call.proposals.push_back(out[2 * k]);
    return call;
  }
  BetonDllTable table_{};
};

void ExpectGenProposals(const GenTestCall& call, std::vector<DiameterGroup> expected) {
  ASSERT_EQ(call.proposals.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(call.proposals[i].count, expected[i].count) << i;
    EXPECT_EQ(call.proposals[i].diameter, expected[i].diameter) << i;
  }
}

// smax 150: at least trunc(300 / 150 + 0.99) = 2 bars, at most
// trunc(240 / (12 + 25) + 1) = 7. Areas d^2 * 0.785375: bars of 12 at
// 113.094 each, of 16 at 201.056; the smallest area grows next, and a count
// is proposed once its area passes 400 and until it would pass 700.
TEST_F(DiameterGenTest, ProposesCountsInOrderOfArea) {
  int32_t runMode = 1;
  const GenTestCall all = Run(runMode, {12, 16}, 10);
  EXPECT_EQ(all.result, 0);
  EXPECT_EQ(runMode, 0);
  EXPECT_EQ(all.status, kDiameterGenMore);
  ExpectGenProposals(all, {{2, 16}, {4, 12}, {5, 12}, {3, 16}, {6, 12}});
}

TEST_F(DiameterGenTest, ContinuesItsEnumerationPerThread) {
  int32_t runMode = 1;
  ExpectGenProposals(Run(runMode, {12, 16}, 3), {{2, 16}, {4, 12}, {5, 12}});
  // Another thread's enumeration neither sees nor disturbs this one.
  std::thread other([this] {
    int32_t continued = 0;
    EXPECT_EQ(Run(continued, {12, 16}, 3).status, kDiameterGenNothing);
    int32_t started = 1;
    ExpectGenProposals(Run(started, {16}, 1), {{2, 16}});
  });
  other.join();
  const GenTestCall next = Run(runMode, {12, 16}, 3);
  EXPECT_EQ(next.status, kDiameterGenMore);
  ExpectGenProposals(next, {{3, 16}, {6, 12}});
  const GenTestCall last = Run(runMode, {12, 16}, 3);
  EXPECT_EQ(last.status, kDiameterGenAboveMax);
  EXPECT_TRUE(last.proposals.empty());
}

TEST_F(DiameterGenTest, ProposesNothingWhereItCannot) {
  struct Case {
    const char* what;
    intptr_t code;
    std::vector<double> diameters;
    std::vector<DiameterGroup> existing;
    int32_t result, status;
  };
  const Case cases[] = {
      {"no design code", 0, {12}, {}, 1, kDiameterGenNothing},
      {"a code outside the table", 7, {12}, {}, 1, kDiameterGenNothing},
      {"an unbound Eurocode table", 2, {12}, {}, 1, kDiameterGenNothing},
      {"no non-zero diameter", 1, {0, 0}, {}, 0, kDiameterGenNothing},
      {"no diameter at all", 1, {}, {}, 0, kDiameterGenNothing},
      {"more than ten diameters", 1, std::vector<double>(11, 12.0), {}, 0, kDiameterGenNothing},
      {"a negative diameter", 1, {-12}, {}, 0, kDiameterGenNothing},
      {"more kinds existing than allowed", 1, {12}, {{2, 12}, {2, 16}, {1, 20}}, 0, kDiameterGenTooManyKinds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table_.code = c.code;
    int32_t runMode = 1;
    const GenTestCall call = Run(runMode, c.diameters, 5, c.existing);
    EXPECT_EQ(call.result, c.result);
    EXPECT_EQ(call.status, c.status);
    EXPECT_TRUE(call.proposals.empty());
  }
  // A run mode of -1 leaves everything as it was.
  table_.code = 1;
  int32_t runMode = -1;
  EXPECT_EQ(Run(runMode, {12}, 5).status, -1);
  EXPECT_EQ(runMode, -1);
}

}  // namespace
