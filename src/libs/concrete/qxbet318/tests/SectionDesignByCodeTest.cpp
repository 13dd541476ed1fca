// Section design and checks by design code: each entry calls the rule of
// the code in the table through its slot and keeps the Part's decisions of
// its own (the minimum-reinforcement step after the capacity, an exceeded
// capacity kept, the fields copied from the crack records); a code the
// entry does not serve, or an absent library, gives its row's result with
// zeroed outputs. Stand-in rules record what reaches them.
#include <gtest/gtest.h>

#include <cstring>

#include "libs/concrete/qxbet318/ClauseEntries.h"
#include "libs/concrete/qxbet318/SectionDesignByCode.h"

namespace {

namespace clause = concrete::clause;

struct ByCodeStub {
  static inline int bendingCalls = 0, minimumCalls = 0;
  // Shared by both codes: bendingStatus is also the verdict of Ec2Bending, and minimumStatus that
  // of Ec2Cracking.
  static inline int32_t bendingStatus = 0, minimumStatus = 0;
  static inline double lastL = 0;
  static int32_t Bending(BetonDllTable*, DrsnRecord*, double, double, int32_t, int32_t, double l, double, double,
                         double* Mu, int32_t* status) {
    ++bendingCalls;
    lastL = l;
    *Mu = 5e6;
    *status = bendingStatus;
    return 1;
  }
  static int32_t Minimum(BetonDllTable*, DrsnRecord*, double, double, int32_t, int32_t, double, double, double,
                         double* Mu, Nen9921Record* block, int32_t* status) {
    ++minimumCalls;
    // The caller must hand over a block cleared for its first 96 bytes. EXPECT is needed here
    // because the ASSERT macros return without a value and do not compile in a function returning
    // int32_t.
    for (int i = 0; i < 96; ++i) EXPECT_EQ(reinterpret_cast<unsigned char*>(block)[i], 0);
    *Mu = 4e6;
    *status = minimumStatus;
    return 1;
  }
  // Field i of a crack record holds i + 1.
  static int32_t Crack(BetonDllTable*, DrsnRecord*, int32_t envClass, double, double, double, double, int32_t,
                       int32_t, double, double, double, int32_t, Nen872Record* block, int32_t* status) {
    // Writes 18 doubles, 144 bytes, by offset rather than by member name, so a test can tell which
    // offset an output was copied from: offset b holds b / 8 + 1, for example 48 / 8 + 1 = 7. The
    // environment class comes back as the status to show that it was passed on.
    for (int i = 0; i < 18; ++i) {
      const double v = i + 1;
      std::memcpy(reinterpret_cast<char*>(block) + 8 * i, &v, 8);
    }
    *status = envClass;
    return 1;
  }
  static int32_t PartialCrack(BetonDllTable*, DrsnRecord*, int32_t envClass, double, double, double, double,
                              int32_t, int32_t, double, double, double, int32_t, Nen873Record* block,
                              int32_t* status) {
    // The same numbering as in Crack, but for 16 doubles, so the last offset written is 120.
    for (int i = 0; i < 16; ++i) {
      const double v = i + 1;
      std::memcpy(reinterpret_cast<char*>(block) + 8 * i, &v, 8);
    }
    *status = envClass;
    return 1;
  }
  static int32_t Ec2Crack(BetonDllTable*, DrsnRecord*, double, double, int32_t, void* block, int32_t* status) {
    // Counting from 100 keeps these nine values apart from the 1 to 18 of the other crack records;
    // offset 16 holds 102.
    for (int i = 0; i < 9; ++i) {
      const double v = 100 + i;
      std::memcpy(static_cast<char*>(block) + 8 * i, &v, 8);
    }
    *status = 0;
    return 1;
  }
  static int32_t Ec2Bending(BetonDllTable*, DrsnRecord*, double, double, void* block, int32_t* status) {
    const double mu = 7e6;
    // Only the first double of the block is filled, so the capacity has to be read from offset 0.
    std::memcpy(block, &mu, 8);
    *status = bendingStatus;
    return 1;
  }
  static int32_t Ec2Cracking(BetonDllTable*, DrsnRecord*, double, double, void*, int32_t* status) {
    *status = minimumStatus;
    return 1;
  }
  static double Ec2Slab(BetonDllTable*) { return 120.0; }
};

struct ByCodeFixture : ::testing::Test {
  ByCodeFixture() {
    // Has to come before the entries are set, since it would clear them; a slot left at null
    // counts as an absent rule.
    std::memset(&table, 0, sizeof table);
    BetonSetIntEntry<clause::NenBendingFn>(&table, 241, &ByCodeStub::Bending);
    BetonSetIntEntry<clause::NenMinimumFn>(&table, 226, &ByCodeStub::Minimum);
    BetonSetIntEntry<clause::NenCrackFullFn>(&table, 243, &ByCodeStub::Crack);
    BetonSetIntEntry<clause::NenCrackPartialFn>(&table, 244, &ByCodeStub::PartialCrack);
    // Static members outlive the fixture object, so counts and verdicts from an earlier test would
    // otherwise carry over.
    ByCodeStub::bendingCalls = ByCodeStub::minimumCalls = 0;
    ByCodeStub::bendingStatus = ByCodeStub::minimumStatus = 0;
    std::memset(&drsn, 0, sizeof drsn);
  }
  // Varies only the skip flag; the other arguments stay fixed, and the 999999 is recognised again
  // in lastL.
  int32_t Capacity(int32_t skip, double* Mu, int32_t* status) {
    return QXBET_Bepaal_Opneembaar_Moment(&table, &drsn, 0, 1e6, 0, 0, 0, 0, 1, 0, 999999, 999999, 0, skip, Mu,
                                          status);
  }
  BetonDllTable table;
  DrsnRecord drsn;
};

TEST_F(ByCodeFixture, CapacityUnderNen6720AndItsMinimumStep) {
  table.code = 1;
  // The first two columns are the verdicts fed to Bending and Minimum, skip is the argument, and
  // the last three are the expected results.
  struct {
    int32_t first, minimum, skip;
    int minimumCalls;
    int32_t status;
    double Mu;
  } const cases[] = {
      {0, 1007, 0, 1, 1007, 4e6},      // the minimum step's verdict
      {1012, 0, 0, 1, 1012, 4e6},      // exceeded stays exceeded
      {0, 1011, 1, 0, 0, 5e6},         // skipped
      {1006, 0, 0, 0, 1006, 5e6},      // no capacity: returns at once
      {1013, 0, 0, 0, 1013, 5e6},      // another verdict: returns at once
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    ByCodeStub::bendingStatus = c.first;
    ByCodeStub::minimumStatus = c.minimum;
    ByCodeStub::minimumCalls = 0;
    double Mu = -1;
    int32_t status = -1;
    // The return value is 1 even for verdicts such as 1006: it tells that the rule was reached,
    // while the status carries the outcome.
    ASSERT_EQ(Capacity(c.skip, &Mu, &status), 1);
    EXPECT_EQ(ByCodeStub::minimumCalls, c.minimumCalls);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(Mu, c.Mu);
    EXPECT_EQ(ByCodeStub::lastL, 999999);
  }
  // The clause library absent from a table bound for code 1: a failure.
  table.intSlots[241] = nullptr;
  double Mu = -1;
  int32_t status = -1;
  // Slot 226 is still filled, so the missing bending rule alone decides the 0.
  EXPECT_EQ(Capacity(0, &Mu, &status), 0);
  EXPECT_EQ(Mu, 0.0);
}

TEST_F(ByCodeFixture, CapacityUnderEurocodeAndOtherCodes) {
  table.code = 2;
  double Mu = -1;
  int32_t status = -1;
  // Without the Eurocode library: the check's row, 1 and no capacity.
  ASSERT_EQ(Capacity(0, &Mu, &status), 1);
  EXPECT_EQ(Mu, 0.0);
  BetonSetIntEntry<clause::Ec2BlockFn>(&table, 186, &ByCodeStub::Ec2Bending);
  BetonSetIntEntry<clause::Ec2BlockFn>(&table, 194, &ByCodeStub::Ec2Cracking);
  drsn.kind = 1;  // neither beam nor column: no further step
  ASSERT_EQ(Capacity(0, &Mu, &status), 1);
  EXPECT_EQ(Mu, 7e6);
  EXPECT_EQ(status, 0);
  ByCodeStub::minimumStatus = 1011;  // the cracking step fails: no capacity
  ASSERT_EQ(Capacity(0, &Mu, &status), 1);
  // Mu held 7e6 from the call before, so the zero shows that the capacity was withdrawn although
  // the bending rule succeeded.
  EXPECT_EQ(Mu, 0.0);
  table.code = 0;
  ASSERT_EQ(Capacity(0, &Mu, &status), 1);
  EXPECT_EQ(Mu, 0.0);
  // Slot 241 was filled throughout, so neither code 2 nor code 0 fell back on the code 1 rule.
  EXPECT_EQ(ByCodeStub::bendingCalls, 0);
}

TEST_F(ByCodeFixture, CrackOutputsAreTheRecordsChosenFields) {
  double o[7];
  int32_t status = -1;
  table.code = 1;
  ASSERT_EQ(QXBET_Scheur_Volledig(&table, &drsn, 3, 0, 0, 0, 1e6, 1, 0, 999999, 999999, 0, 1, &o[0], &o[1], &o[2],
                                  &o[3], &o[4], &o[5], &o[6], &status),
            1);
  // Byte offsets 48, 64, 104 ... 136 are fields 7, 9, 14 ... 18.
  const double nen[7] = {7, 9, 14, 15, 16, 17, 18};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(o[i], nen[i]) << i;
  EXPECT_EQ(status, 3);
  ASSERT_EQ(QXBET_Scheur_Onvolledig(&table, &drsn, 2, 0, 0, 0, 1e6, 1, 0, 999999, 999999, 0, 1, &o[0], &o[1], &o[2],
                                    &o[3], &o[4], &status),
            1);
  // The second output comes from offset 72 here, not 64 as in the fully developed case.
  const double partial[5] = {7, 10, 14, 15, 16};  // offsets 48, 72, 104, 112, 120
  for (int i = 0; i < 5; ++i) EXPECT_EQ(o[i], partial[i]) << i;

  table.code = 2;
  BetonSetIntEntry<clause::Ec2CrackFn>(&table, 195, &ByCodeStub::Ec2Crack);
  ASSERT_EQ(QXBET_Scheur_Volledig(&table, &drsn, 3, 0, 0, 0, 1e6, 1, 0, 999999, 999999, 0, 1, &o[0], &o[1], &o[2],
                                  &o[3], &o[4], &o[5], &o[6], &status),
            1);
  // The second output has no source field but must still be written: it held 10 from the previous
  // call.
  const double ec2[7] = {102, 0, 104, 105, 106, 107, 108};  // offsets 16, -, 32 ... 64
  for (int i = 0; i < 7; ++i) EXPECT_EQ(o[i], ec2[i]) << i;
  // No rule for a pattern not fully developed under the Eurocode.
  for (double& v : o) v = -1;
  EXPECT_EQ(QXBET_Scheur_Onvolledig(&table, &drsn, 2, 0, 0, 0, 1e6, 1, 0, 999999, 999999, 0, 1, &o[0], &o[1], &o[2],
                                    &o[3], &o[4], &status),
            0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(o[i], 0.0) << i;
}

TEST_F(ByCodeFixture, CrackTypeDimensionsAndDesignOfCodesNotServed) {
  int32_t type = 7;
  table.code = 3;
  EXPECT_EQ(QXBET_Bepaal_Scheurtype(&table, &drsn, 0, 1e6, &type), 1);
  // Code 3 overwrites the seed of 7 with 0, while code 0 below leaves it alone; both return 1.
  EXPECT_EQ(type, 0);
  type = 7;
  table.code = 0;
  EXPECT_EQ(QXBET_Bepaal_Scheurtype(&table, &drsn, 0, 1e6, &type), 1);
  EXPECT_EQ(type, 7);

  table.code = 2;
  BetonSetDoubleEntry<clause::Ec2SlabThicknessFn>(&table, 31, &ByCodeStub::Ec2Slab);
  double minB = -1, minH = -1;
  int32_t status = -1;
  EXPECT_EQ(QXBET_Minimale_Afmeting(&table, 120, 0, 0, 0, 1, 0, 0, 0, &minB, &minH, &status), 1);
  EXPECT_EQ(minB, 120);
  EXPECT_EQ(status, 0);
  // The limit itself passes: 120 against 120 gives status 0, and 119 gives 1.
  EXPECT_EQ(QXBET_Minimale_Afmeting(&table, 119, 0, 0, 0, 1, 0, 0, 0, &minB, &minH, &status), 1);
  EXPECT_EQ(status, 1);
  // Only the sixth argument differs from the call above, 5 instead of 1, and that alone turns the
  // return value to 0.
  EXPECT_EQ(QXBET_Minimale_Afmeting(&table, 119, 0, 0, 0, 5, 0, 0, 0, &minB, &minH, &status), 0);

  double As1 = -1, As2 = -1;
  status = -1;
  for (int32_t code : {2, 5}) {
    table.code = code;
    EXPECT_EQ(QXBET_Bereken_Wapening(&table, &drsn, 0, 1e6, 0, 0, 1e6, 1e6, nullptr, 1, 0, 999999, 999999, 0, &As1,
                                     &As2, &status),
              0)
        << code;
    EXPECT_EQ(As1, 0.0);
    EXPECT_EQ(As2, 0.0);
    EXPECT_EQ(status, 0);
  }
  double e0 = -1;
  table.code = 2;
  // The second argument is null, so under code 2 the answer has to come without reading it.
  EXPECT_EQ(QXBET_Controleer_Beginexcentriciteit(&table, nullptr, -1e5, 1e6, 3000, &e0, &status), 1);
  EXPECT_EQ(e0, 0.0);
}

}  // namespace
