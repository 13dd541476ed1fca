// Material records are created through the table for the bound design code,
// stay null when the code library refuses, and are freed by the delete
// function of their kind; the member types map to the VBC numbering.
#include "libs/concrete/qxbet318/MaterialRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "libs/concrete/qxbet318/ClauseEntries.h"
#include "libs/concrete/qxbet318/NenMaterialData.h"
#include "libs/concrete/qxbet318/SectionRecord.h"

namespace {

// What the stand-in code functions were called with.
struct MaterialCalls {
  // Concrete and steel creation both count here, so zero after a call shows that no create
  // function in the table was reached.
  int created = 0;
  int deleted = 0;
  // Drives every create function below: nonzero is returned together with a data block, zero with
  // null data. A test sets it before the call to play a refusal.
  int32_t result = 1;
  double grade = 0, modulusUls = 0, modulusSls = 0, creep = 0, height = 0, first = 0, second = 0;
  // These start at -1 because 0 is a value the tests pass. A field still at -1 was not handed over
  // by the function that ran.
  int32_t aggregate = -1, mode = -1, strength = -1, key = -1;
  // Zero means no delete function ran, which is also the kind of a record without data, so the two
  // can be compared directly.
  int32_t deletedKind = 0;
};
// Global because the table holds plain function pointers, which have no state of their own to
// write to.
MaterialCalls materialCalls;

// A code library's data: its grade where the basics library reads it.
template <class Data = NenBetonGegevens>
Data* MaterialStandInData(double grade) {
  // The block has the size of NenBetonGegevens whatever Data is: Data may be void, which has no
  // size, and the grade written next must fit. calloc leaves the other fields zero, and
  // StandInDelete releases the block with free.
  auto* data = static_cast<Data*>(std::calloc(1, sizeof(NenBetonGegevens)));
  static_cast<NenBetonGegevens*>(static_cast<void*>(data))->grade = grade;
  return data;
}

// Notes the arguments before looking at result, so a refused call is still counted and can be
// inspected.
int32_t StandInNenBeton(BetonDllTable*, double grade, int32_t aggregate, int32_t mode, int32_t strength,
                        double modulusUls, double modulusSls, double creep, double height,
                        NenBetonGegevens** out) {
  ++materialCalls.created;
  materialCalls.grade = grade, materialCalls.aggregate = aggregate, materialCalls.mode = mode;
  materialCalls.strength = strength, materialCalls.modulusUls = modulusUls, materialCalls.modulusSls = modulusSls;
  materialCalls.creep = creep, materialCalls.height = height;
  *out = materialCalls.result ? MaterialStandInData(grade) : nullptr;
  return materialCalls.result;
}

// The signature has no aggregate, strength or height, so those fields keep their starting values
// of -1, -1 and 0 after a Eurocode call.
int32_t StandInEc2Beton(BetonDllTable*, double grade, int32_t mode, double modulusUls, double modulusSls,
                        double creep, void** out) {
  ++materialCalls.created;
  materialCalls.grade = grade, materialCalls.mode = mode, materialCalls.modulusUls = modulusUls;
  materialCalls.modulusSls = modulusSls, materialCalls.creep = creep;
  *out = materialCalls.result ? MaterialStandInData<void>(grade) : nullptr;
  return materialCalls.result;
}

// Serves reinforcing and prestressing steel, whose create functions differ only in the data type
// they hand out.
template <class Data>
int32_t StandInNenSteel(BetonDllTable*, int32_t key, int32_t mode, Data** out) {
  ++materialCalls.created;
  materialCalls.key = key, materialCalls.mode = mode;
  *out = materialCalls.result ? MaterialStandInData<Data>(0) : nullptr;
  return materialCalls.result;
}

// Takes two numbers where the NEN steels take a key. For a call with 4, 500 and 1.15, first
// becomes 500 and second 1.15, and the 4 does not arrive.
int32_t StandInEc2Steel(BetonDllTable*, double first, int32_t mode, double second, void** out) {
  ++materialCalls.created;
  materialCalls.first = first, materialCalls.mode = mode, materialCalls.second = second;
  *out = materialCalls.result ? MaterialStandInData<void>(0) : nullptr;
  return materialCalls.result;
}

// Kind is a template argument so that each delete slot gets a function of its own, and deletedKind
// then tells which slot was used.
template <class Data, int32_t Kind>
void StandInDelete(BetonDllTable*, Data** data) {
  ++materialCalls.deleted;
  materialCalls.deletedKind = Kind;
  std::free(*data);
  *data = nullptr;
}

class MaterialRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    materialCalls = MaterialCalls{};
    // Must come before the entries are set, since it wipes the whole table. Slots not filled below
    // stay null, and the code stays 0 until a test picks one.
    std::memset(&table_, 0, sizeof table_);
    using namespace concrete::clause;
    BetonSetIntEntry<NenCreateBetonFn>(&table_, 205, &StandInNenBeton);
    BetonSetIntEntry<NenCreateSteelFn>(&table_, 209, &StandInNenSteel<NenBetonStaalGegevens>);
    BetonSetIntEntry<NenCreatePrestressFn>(&table_, 214, &StandInNenSteel<NenVoorspanStaalGegevens>);
    BetonSetIntEntry<Ec2CreateBetonFn>(&table_, 188, &StandInEc2Beton);
    BetonSetIntEntry<Ec2CreateSteelFn>(&table_, 189, &StandInEc2Steel);
    // The tags 1, 2, 3, 11 and 12 equal the kinds the records carry, so a test can hold
    // deletedKind against record->kind.
    BetonSetVoidEntry<DeleteDataFn<NenBetonGegevens>>(&table_, 183, &StandInDelete<NenBetonGegevens, 1>);
    BetonSetVoidEntry<DeleteDataFn<NenBetonStaalGegevens>>(&table_, 185, &StandInDelete<NenBetonStaalGegevens, 2>);
    BetonSetVoidEntry<DeleteDataFn<NenVoorspanStaalGegevens>>(&table_, 187,
                                                              &StandInDelete<NenVoorspanStaalGegevens, 3>);
    BetonSetVoidEntry<DeleteDataFn<void>>(&table_, 38, &StandInDelete<void, 11>);
    BetonSetVoidEntry<DeleteDataFn<void>>(&table_, 39, &StandInDelete<void, 12>);
  }
  BetonDllTable table_;
};

TEST_F(MaterialRecordTest, ConcreteUnderNenPassesEveryArgumentAndStoresKind1) {
  table_.code = 1;
  MateriaalRecord* record = nullptr;
  ASSERT_EQ(QXBET_Create_Beton(&table_, 25, 6, 1, 1, 30000, 20000, 2.0, 300, &record), 1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->kind, 1);
  EXPECT_EQ(record->reserved, 0);
  EXPECT_EQ(materialCalls.grade, 25);
  EXPECT_EQ(materialCalls.aggregate, 6);
  EXPECT_EQ(materialCalls.mode, 1);
  EXPECT_EQ(materialCalls.strength, 1);
  EXPECT_EQ(materialCalls.modulusUls, 30000);
  EXPECT_EQ(materialCalls.modulusSls, 20000);
  EXPECT_EQ(materialCalls.creep, 2.0);
  EXPECT_EQ(materialCalls.height, 300);
  // Reads the grade back through the record's data block, where the create function wrote the 25
  // it received.
  EXPECT_EQ(concrete::MaterialGrade(record), 25);
  QXBET_Delete_Materiaal(&table_, &record);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(materialCalls.deleted, 1);
  EXPECT_EQ(materialCalls.deletedKind, 1);
}

TEST_F(MaterialRecordTest, ConcreteUnderEurocodeLeavesOutAggregateStrengthAndHeight) {
  table_.code = 3;
  MateriaalRecord* record = nullptr;
  // Aggregate 6, strength 1 and height 400 are given as under NEN, yet the call succeeds without
  // passing them on.
  ASSERT_EQ(QXBET_Create_Beton(&table_, 30, 6, 0, 1, 31000, 21000, 1.5, 400, &record), 1);
  EXPECT_EQ(record->kind, 11);
  EXPECT_EQ(materialCalls.grade, 30);
  EXPECT_EQ(materialCalls.mode, 0);
  EXPECT_EQ(materialCalls.modulusUls, 31000);
  EXPECT_EQ(materialCalls.modulusSls, 21000);
  EXPECT_EQ(materialCalls.creep, 1.5);
  QXBET_Delete_Materiaal(&table_, &record);
  EXPECT_EQ(materialCalls.deletedKind, 11);
}

TEST_F(MaterialRecordTest, SteelsByCodeGetTheirKindsAndDeletes) {
  struct Row {
    int32_t code;
    bool prestress;
    int32_t result;
    int32_t kind;
  };
  const Row rows[] = {
      {1, false, 1, 2}, {1, true, 1, 3}, {2, false, 1, 12}, {4, false, 1, 12},
      {2, true, 0, 0},  // prestressing steel has no Eurocode 2 constructor
      {0, false, 1, 0}, {0, true, 1, 0}, {7, false, 1, 0},  // no code bound: a record without data
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "code " << row.code << (row.prestress ? " prestress" : " steel"));
    // SetUp runs once per test, not per row. Without this reset the second row would already see
    // two creations and two deletions.
    materialCalls = MaterialCalls{};
    table_.code = row.code;
    MateriaalRecord* record = nullptr;
    const int32_t result = row.prestress ? QXBET_Create_VoorspanStaal(&table_, 16, 0, 0, 0, &record)
                                         : QXBET_Create_BetonStaal(&table_, 4, 500, 1.15, 0, &record);
    ASSERT_EQ(result, row.result);
    // A refused row has no record to look at or delete. Code 2 with prestress ends here, with
    // created still 0 because no function was tried.
    if (!row.result) {
      EXPECT_EQ(record, nullptr);
      EXPECT_EQ(materialCalls.created, 0);
      continue;
    }
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, row.kind);
    // Kind 0 and null data go together: creation under code 0 or 7 succeeds but yields an empty
    // record.
    EXPECT_EQ(record->data == nullptr, row.kind == 0);
    if (row.kind == 12) {
      EXPECT_EQ(materialCalls.first, 500);
      EXPECT_EQ(materialCalls.second, 1.15);
    } else if (row.kind != 0) {
      // The NEN steels are looked up by their key, 16 for prestress and 4 for reinforcement; the
      // 500 and 1.15 are not checked here.
      EXPECT_EQ(materialCalls.key, row.prestress ? 16 : 4);
    }
    QXBET_Delete_Materiaal(&table_, &record);
    EXPECT_EQ(record, nullptr);
    // An empty record is freed without calling the code library, so both the count and deletedKind
    // stay 0.
    EXPECT_EQ(materialCalls.deleted, row.kind == 0 ? 0 : 1);
    EXPECT_EQ(materialCalls.deletedKind, row.kind);
  }
}

TEST_F(MaterialRecordTest, RefusedByTheCodeLibraryLeavesNoRecord) {
  table_.code = 1;
  materialCalls.result = 0;
  MateriaalRecord* record = reinterpret_cast<MateriaalRecord*>(&table_);  // stale output is overwritten
  EXPECT_EQ(QXBET_Create_Beton(&table_, 25, 0, 0, 0, 0, 0, 0, 0, &record), 0);
  EXPECT_EQ(record, nullptr);
  // One creation shows that the refusal came from the code function itself, not from a check ahead
  // of it.
  EXPECT_EQ(materialCalls.created, 1);
}

TEST_F(MaterialRecordTest, AnEmptySlotFailsInsteadOfCalling) {
  table_.code = 1;
  // Clears the slot SetUp filled for NEN concrete, leaving code 1 bound with nothing to call.
  table_.intSlots[205] = nullptr;
  MateriaalRecord* record = nullptr;
  EXPECT_EQ(QXBET_Create_Beton(&table_, 25, 0, 0, 0, 0, 0, 0, 0, &record), 0);
  EXPECT_EQ(record, nullptr);
}

TEST_F(MaterialRecordTest, BadNumbersAreRefusedBeforeAnyCodeFunction) {
  table_.code = 1;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    double grade, modulusUls, modulusSls, creep, height;
    int32_t aggregate;
  };
  // Each row spoils one value and keeps the rest acceptable, so a refusal points to that value. In
  // {25, 0, 0, 0, -300, 0} only the height is wrong. Aggregate is last here but second in the
  // call.
  const Row rows[] = {{nan, 0, 0, 0, 0, 0}, {inf, 0, 0, 0, 0, 0}, {-25, 0, 0, 0, 0, 0}, {25, -1, 0, 0, 0, 0},
                      {25, 0, nan, 0, 0, 0}, {25, 0, 0, inf, 0, 0},  {25, 0, 0, 0, -300, 0}, {25, 0, 0, 0, 0, -1}};
  for (const Row& row : rows) {
    MateriaalRecord* record = nullptr;
    EXPECT_EQ(QXBET_Create_Beton(&table_, row.grade, row.aggregate, 0, 0, row.modulusUls, row.modulusSls,
                                 row.creep, row.height, &record),
              0);
    EXPECT_EQ(record, nullptr);
  }
  MateriaalRecord* record = nullptr;
  EXPECT_EQ(QXBET_Create_BetonStaal(&table_, -2, 0, 0, 0, &record), 0);
  EXPECT_EQ(QXBET_Create_BetonStaal(&table_, 2, nan, 0, 0, &record), 0);
  EXPECT_EQ(QXBET_Create_VoorspanStaal(&table_, -16, 0, 0, 0, &record), 0);
  EXPECT_EQ(QXBET_Create_Beton(nullptr, 25, 0, 0, 0, 0, 0, 0, 0, &record), 0);
  EXPECT_EQ(QXBET_Create_Beton(&table_, 25, 0, 0, 0, 0, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(record, nullptr);
  // Covers the eight rows and the five calls after them: each was turned down before a create
  // function ran.
  EXPECT_EQ(materialCalls.created, 0);
}

TEST_F(MaterialRecordTest, DeletingNothingDoesNothing) {
  // Both forms of nothing are accepted: no pointer to a record at all, and a pointer to a null
  // record.
  QXBET_Delete_Materiaal(&table_, nullptr);
  MateriaalRecord* record = nullptr;
  QXBET_Delete_Materiaal(&table_, &record);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(materialCalls.deleted, 0);
}

TEST(MaterialFieldsTest, RecordsWithoutDataAnswerTheDefaults) {
  // Value-initialised, so the kind is 0 and the data null, like the records made when no code is
  // bound.
  MateriaalRecord none{};
  EXPECT_EQ(concrete::MaterialGrade(&none), 0.0);
  EXPECT_EQ(concrete::MaterialModulus(&none, 0), 100000.0);
  EXPECT_EQ(concrete::MaterialDiagram(&none, 0), nullptr);
  EXPECT_EQ(concrete::MaterialSteelStrength(&none), 1.0e10);
  EXPECT_EQ(concrete::MaterialModulus(nullptr, 0), 100000.0);
}

TEST(QxbetMemberTypeTest, VbcNumbersMembersFromOne) {
  // Members 0 to 3 move up by one, so 3 gives 4; the values just outside, 4 and -1, both give -1.
  const int32_t rows[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, -1}, {-1, -1}};
  for (const auto& row : rows) EXPECT_EQ(BETON_convert_type_konstruktiedeel_vbc(row[0]), row[1]) << row[0];
}

TEST(QxbetReleaseTest, ReleaseIs318) {
  float release = 0;
  Rel_Info_QXBET(&release);
  // The f suffix matters: 3.18 as a double differs from the nearest float, and this comparison is
  // exact.
  EXPECT_EQ(release, 3.18f);
}

}  // namespace
