/*
 * Checks how support values fold into one common value, how they convert between stored and dialog
 * codes, and when a change is refused for leaving no stiffness. The first tests use loose values
 * and records: a fold starts from the unset marker, takes one value at a time, and limits need a
 * finishing step after the last one. The zero-stiffness tests run on a database whose selection
 * flags decide which supports count, with the program texts opened first because the expected
 * messages are read from them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/elements/SupportValues.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"

namespace {

// An empty fold stays at the unset marker -2 and a disagreement gives -1. The mixed marker must
// stick: in {5, 6, 5} the second value turns 5 into -1, and the third must not bring 5 back.
TEST(SupportValues, FoldingGivesTheCommonValueOrTheMarkers) {
  struct Case {
    std::vector<double> values;
    double expected;
  } cases[] = {{{5, 5}, 5}, {{5, 6}, -1}, {{}, -2}, {{7}, 7}, {{5, 6, 5}, -1}, {{0, 0}, 0}};
  for (const Case& c : cases) {
    double common = kSupportUnset;
    for (double v : c.values) FoldSupportValue(common, v);
    EXPECT_EQ(common, c.expected) << c.values.size();
  }
  // A limit that folds to 0 (no limit anywhere) is shown as no value.
  struct LimitCase {
    std::vector<double> values;
    double expected;
  } limits[] = {{{0}, -2}, {{0, 0}, -2}, {{0, 5}, -1}, {{5, 5}, 5}, {{}, -2}};
  for (const LimitCase& c : limits) {
    double common = kSupportUnset;
    // Zeros have to survive the fold itself, or {0, 5} would end as 5 instead of mixed. Only the
    // finishing step turns a common 0 into -2.
    for (double v : c.values) FoldSupportValue(common, v);
    FinishLimitFold(common);
    EXPECT_EQ(common, c.expected) << c.values.size();
  }
}

// The codes are not in the same order: stored 1 is dialog 3, while 2 is 2 on both sides. A stored
// value outside 0 to 2 reads as 0, so 255 shows as 1 and returns as 0.
TEST(SupportValues, BehaviourCodesMapBetweenTheStoreAndTheDialog) {
  // stored, dialog, and back
  const int32_t table[][3] = {{0, 1, 0}, {1, 3, 1}, {2, 2, 2}, {3, 1, 0}, {-1, 1, 0}, {255, 1, 0}};
  for (const auto& row : table) {
    EXPECT_EQ(BehaviourToDialog(row[0]), row[1]) << row[0];
    EXPECT_EQ(BehaviourFromDialog(row[1]), row[2]) << row[0];
  }
  EXPECT_EQ(BehaviourFromDialog(-1), 0);
  EXPECT_EQ(BehaviourFromDialog(4), 0);
}

TEST(SupportValues, RecordsFromAFileAreUsableOnlyWithAKnownKindAndBehaviour) {
  TSupportRec r{};
  EXPECT_TRUE(SupportRecordUsable(r));
  struct Case {
    uint8_t kind, behaviour;
    // The accepted ranges end at kind 8 and behaviour 2, so 9 and 3 are the first values refused.
    bool usable;
  } cases[] = {{8, 2, true}, {9, 0, false}, {255, 0, false}, {0, 3, false}, {6, 255, false}};
  for (const Case& c : cases) {
    r = TSupportRec{};
    r.Kind = c.kind;
    r.Behaviour[4] = c.behaviour;
    EXPECT_EQ(SupportRecordUsable(r), c.usable) << int(c.kind) << " " << int(c.behaviour);
    // Reading a single behaviour ignores the kind and replaces a bad code with 0, even in a record
    // that is refused as a whole.
    EXPECT_EQ(StoredBehaviour(r, 4), c.behaviour <= 2 ? c.behaviour : 0);
  }
}

TEST(SupportValues, TheWorkingRecordFoldsSupportsAndTakesTheDialog) {
  TSupportRec a{}, b{};
  a.Kind = b.Kind = skByLine;
  a.Ref = 3;
  b.Ref = 4;
  a.Stiffness[0] = b.Stiffness[0] = 1e10;
  a.Stiffness[1] = 5;
  b.Stiffness[1] = 6;
  a.Behaviour[2] = b.Behaviour[2] = 2;
  a.Behaviour[3] = 7;  // damaged: read as both ways
  a.Limit[0] = b.Limit[0] = 0;
  a.Limit[1] = b.Limit[1] = 40;
  TSupportWork w;
  w.Fold(a);
  w.Fold(b);
  w.FinishFold();
  EXPECT_EQ(w.Kind, skByLine);
  // The references 3 and 4 differ, so the common target is the mixed marker.
  EXPECT_EQ(w.Target, -1);
  EXPECT_EQ(w.Stiffness[0], 1e10);
  EXPECT_EQ(w.Stiffness[1], -1);
  EXPECT_EQ(w.Behaviour[2], 2);
  EXPECT_EQ(w.Behaviour[3], 0);
  EXPECT_EQ(w.Limit[0], -2);
  EXPECT_EQ(w.Limit[1], 40);

  TSupportDialogValues v;
  v.Stiffness = {0, 1e4, -1, 3, -1, -1};
  v.Behaviour = {1, 2, 3, -1, 0, 1};
  v.Limit = {0, -1, 7, -1, -1, -1};
  const TSupportWork d = WorkFromDialog(v);
  EXPECT_EQ(d.Stiffness, (std::array<double, 6>{0, 1e4, -1, 3, -1, -1}));
  // Here dialog values below 1 become -1, meaning no choice, although BehaviourFromDialog alone
  // turns -1 into 0. The rest map as before: 1 to 0, 2 to 2, 3 to 1.
  EXPECT_EQ(d.Behaviour, (std::array<int32_t, 6>{0, 2, 1, -1, -1, 0}));
  EXPECT_EQ(d.Limit, (std::array<double, 6>{0, -1, 7, -1, -1, -1}));
}

class SupportZeroCheck : public ::testing::Test {
 public:
  void SetUp() override {
    OpenProgramTexts();
    db.Create();
  }
  void Add(std::array<double, 6> stiffness, bool selected) {
    TSupportRec r{};
    for (size_t c = 0; c < 6; ++c) r.Stiffness[c] = stiffness[c];
    // The count plus one gives each added support a node number of its own.
    r.Node = int32_t(db.Supports().Count() + 1);
    const int64_t i = db.Supports().AddSupport(r);
    db.Supports().SetFlag(i, kFlagsSelected, selected);
  }
  TKorvDataBase db;
};

TEST_F(SupportZeroCheck, ModifyCountsTheSupportsThatWouldEndWithoutStiffness) {
  // The numbers are the selected supports and those left at zero. Clearing X empties the first of
  // the two, while the second keeps its 5 in the fourth component.
  const std::string some = Format(ProgramText(1714), 2, 1);
  struct Case {
    std::array<double, 6> change;  // -1 keeps the stored value
    bool refused;
    std::string message;
  } cases[] = {
      {{-1, -1, -1, -1, -1, -1}, false, ""},
      {{0, -1, -1, -1, -1, -1}, true, some},          // the first had only X
      {{0, 0, 0, 0, 0, 0}, true, ProgramText(1712)},  // both lose everything
      {{0, 1e3, -1, -1, -1, -1}, false, ""},          // Y given to both
  };
  Add({1e10, 0, 0, 0, 0, 0}, true);
  Add({1e10, 0, 0, 5, 0, 0}, true);
  Add({0, 0, 0, 0, 0, 0}, false);  // unselected: not counted
  for (const Case& c : cases) {
    TSupportDialogValues v;
    v.Mode = 1;
    v.Stiffness = c.change;
    // The old text shows that the check clears the message when it refuses nothing.
    std::string message = "old";
    EXPECT_EQ(CheckZeroStiffness(db, v, message), c.refused) << c.change[0] << c.change[1];
    EXPECT_EQ(message, c.message);
  }
  // One selected support: its own text.
  db.Supports().SetFlag(2, kFlagsSelected, false);
  TSupportDialogValues v;
  v.Mode = 1;
  v.Stiffness = {0, -1, -1, -1, -1, -1};
  std::string message;
  EXPECT_TRUE(CheckZeroStiffness(db, v, message));
  EXPECT_EQ(message, ProgramText(1711));
  // None selected: nothing to refuse.
  db.Supports().SelectAll(false);
  EXPECT_FALSE(CheckZeroStiffness(db, v, message));
  EXPECT_EQ(message, "");
}

// In mode 0 the values replace everything, so the stored supports do not matter and the database
// stays empty. One nonzero component, here the last, is enough to pass.
TEST_F(SupportZeroCheck, DefineRefusesOnlyAZeroSum) {
  TSupportDialogValues v;
  v.Mode = 0;
  v.Stiffness = {0, 0, 0, 0, 0, 0};
  std::string message;
  EXPECT_TRUE(CheckZeroStiffness(db, v, message));
  EXPECT_EQ(message, ProgramText(1710));
  v.Stiffness[5] = 1;
  EXPECT_FALSE(CheckZeroStiffness(db, v, message));
  EXPECT_EQ(message, "");
}

}  // namespace
