// The library's entry list is the function table's: every slot of the three
// Eurocode 2 ranges once and in order, each name exported by the shared
// library; the names no caller reaches answer "not served" and nothing
// else; and every slot that a dispatcher of the basics library calls for
// codes 2 to 4 has that caller's call shape and is served.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "libs/concrete/qxec2318/Ec2Status.h"
#include "libs/concrete/qxec2318/tests/Ec2BoundTable.h"
#include "platform/system/DynamicLibrary.h"

namespace {

struct Ec2EnEntry {
  char kind;  // 'i', 'v', 'd'
  int slot;
  const char* name;
  ec2::Ec2EntryState state;
};

std::vector<Ec2EnEntry> Ec2EnEntries() {
  std::vector<Ec2EnEntry> all;
#define EC2_EN_INT(slot, name, state, clause) all.push_back({'i', slot, #name, state});
#define EC2_EN_VOID(slot, name, state, clause) all.push_back({'v', slot, #name, state});
#define EC2_EN_DOUBLE(slot, name, state, clause) all.push_back({'d', slot, #name, state});
  QXEC2318_INT_ENTRIES(EC2_EN_INT)
  QXEC2318_VOID_ENTRIES(EC2_EN_VOID)
  QXEC2318_DOUBLE_ENTRIES(EC2_EN_DOUBLE)
#undef EC2_EN_INT
#undef EC2_EN_VOID
#undef EC2_EN_DOUBLE
  return all;
}

TEST(Ec2Entries, EverySlotOnceInOrderAndExported) {
  const std::vector<Ec2EnEntry> all = Ec2EnEntries();
  ASSERT_EQ(all.size(), 168u);
  const std::pair<char, std::pair<int, int>> ranges[] = {{'i', {70, 130}}, {'v', {29, 12}}, {'d', {6, 26}}};
  size_t i = 0;
  for (const auto& [kind, range] : ranges)
    for (int slot = range.first; slot < range.first + range.second; ++slot, ++i) {
      EXPECT_EQ(all[i].kind, kind) << all[i].name;
      EXPECT_EQ(all[i].slot, slot) << all[i].name;
    }
  sys::DynamicLibrary lib;
  ASSERT_TRUE(lib.Load(KORVAN_BIN_DIR, "QXEC2318.DLL"));
  for (const Ec2EnEntry& e : all) EXPECT_NE(lib.Entry(e.name), nullptr) << e.name;
}

// Unreached names take the table and a status only.
TEST(Ec2Entries, UnreachedNamesAnswerNotServed) {
  BetonDllTable table{};
  table.code = 2;
  int count = 0;
#define EC2_EN_CALL_INT(name)                              \
  {                                                        \
    int32_t status = -1;                                   \
    EXPECT_EQ(name(&table, &status), 0) << #name;          \
    EXPECT_EQ(status, ec2::kStatusNotServed) << #name;     \
    ++count;                                               \
  }
#define EC2_EN_CALL_VOID(name)                             \
  {                                                        \
    int32_t status = -1;                                   \
    name(&table, &status);                                 \
    EXPECT_EQ(status, ec2::kStatusNotServed) << #name;     \
    ++count;                                               \
  }
#define EC2_EN_CALL_DOUBLE(name)                           \
  {                                                        \
    int32_t status = -1;                                   \
    EXPECT_EQ(name(&table, &status), 0.0) << #name;        \
    EXPECT_EQ(status, ec2::kStatusNotServed) << #name;     \
    ++count;                                               \
  }
  EC2_UNREACHED_INT(EC2_EN_CALL_INT)
  EC2_UNREACHED_VOID(EC2_EN_CALL_VOID)
  EC2_UNREACHED_DOUBLE(EC2_EN_CALL_DOUBLE)
#undef EC2_EN_CALL_INT
#undef EC2_EN_CALL_VOID
#undef EC2_EN_CALL_DOUBLE
  // The entry list calls the same names unreached.
  const std::vector<Ec2EnEntry> all = Ec2EnEntries();
  EXPECT_EQ(count, std::count_if(all.begin(), all.end(), [](const Ec2EnEntry& e) {
              return e.state == ec2::kEc2Unreached;
            }));
}

// The slots that the basics library's dispatchers call for codes 2 to 4:
// the material constructors and deletes, the result release, the stiffness
// and moment line rules, the section design and check entries, the clause
// wrappers and the column design. Every one of them computes its rule.
TEST(Ec2Entries, CallersReachOnlyServedSlots) {
  const std::set<std::pair<char, int>> callers = {
      {'i', 188}, {'i', 189}, {'v', 38},  {'v', 39},  {'v', 40},  {'i', 130}, {'i', 124}, {'i', 190},
      {'i', 191}, {'i', 186}, {'i', 194}, {'i', 197}, {'i', 198}, {'i', 195}, {'d', 31},  {'d', 22},
      {'i', 105}, {'i', 106}, {'i', 131}, {'i', 133}, {'i', 146}, {'i', 147}, {'i', 149}, {'i', 135},
      {'i', 125}, {'i', 118}, {'v', 30},  {'d', 23},  {'d', 25},  {'d', 27},  {'i', 113}, {'i', 80},
      {'i', 123}, {'v', 33},  {'i', 150}, {'i', 151}, {'i', 76},  {'i', 77},  {'i', 89},  {'i', 92},
      {'i', 94},  {'i', 91},  {'i', 90},  {'i', 95},  {'i', 97},  {'v', 35},  {'i', 156}};
  int reached = 0;
  for (const Ec2EnEntry& e : Ec2EnEntries()) {
    EXPECT_NE(e.state, ec2::kEc2Pending) << e.name;
    if (!callers.count({e.kind, e.slot})) continue;
    ++reached;
    EXPECT_EQ(e.state, ec2::kEc2Served) << e.name;
  }
  EXPECT_EQ(reached, static_cast<int>(callers.size()));
}

}  // namespace
