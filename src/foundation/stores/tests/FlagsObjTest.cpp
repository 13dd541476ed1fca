// Flag words of a table: selection and marks are saved and restored without
// touching the owner's own bits, writes past the end extend the table, and a
// selection array of the wrong length changes nothing.
#include "foundation/stores/FlagsObj.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void Fill(TFlagsObj& f, std::vector<uint16_t> words) {
  f.Create();
  for (uint16_t w : words) f.Add(w);
}

}  // namespace

TEST(FlagsObjTest, EmptyTableCountsNothing) {
  TFlagsObj f;
  f.Create();
  EXPECT_EQ(f.SelectedCount(), 0);
  EXPECT_EQ(f.MarkedCount(), 0);
  EXPECT_FALSE(f.AnySelected());
  EXPECT_FALSE(f.AnyMarked());
  std::vector<bool> sel;
  f.GetSelection(sel);
  EXPECT_EQ(sel.size(), 1u);
  f.SetSelection({true, true});  // one too long: ignored
  EXPECT_EQ(f.Count(), 0);
}

TEST(FlagsObjTest, WritesPastTheEndAppend) {
  TFlagsObj f;
  f.Create();
  f.SetFlags(1, kFlagsSelected);
  EXPECT_EQ(f.GetValue(1), kFlagsSelected);
  f.ClearFlags(2, kFlagsSelected);
  EXPECT_EQ(f.Count(), 2);
  EXPECT_EQ(f.GetValue(2), 0);
}

TEST(FlagsObjTest, AnyAndAllBitsOfAMask) {
  TFlagsObj f;
  Fill(f, {0x8000});
  EXPECT_TRUE(f.HasFlag(1, 0x9000));
  EXPECT_FALSE(f.HasAllFlags(1, 0x9000));
  f.SetFlags(1, 0x1000);
  EXPECT_TRUE(f.HasAllFlags(1, 0x9000));
  EXPECT_EQ(f.GetFlags(1, 0x1001), 0x1000);
}

TEST(FlagsObjTest, SavedSelectionAndMarksComeBackWithTheOwnBitsKept) {
  TFlagsObj f;
  Fill(f, {0x8003, 0x0004, 0x9000, 0x1000});
  f.SaveSelection();
  f.SaveMarks();
  f.SelectAll(false);
  f.MarkAll(true);
  EXPECT_EQ(f.SelectedCount(), 0);
  EXPECT_EQ(f.MarkedCount(), 4);
  f.RestoreSelection();
  f.RestoreMarks();
  EXPECT_EQ(f.GetValue(1) & 0xB0FF, 0x8003);
  EXPECT_EQ(f.GetValue(2) & 0xB0FF, 0x0004);
  EXPECT_EQ(f.GetValue(3) & 0xB0FF, 0x9000);
  EXPECT_EQ(f.GetValue(4) & 0xB0FF, 0x1000);
  EXPECT_EQ(f.SelectedCount(), 2);
  EXPECT_EQ(f.MarkedCount(), 2);
}

TEST(FlagsObjTest, SelectionArrayOnlyOfTheExactLength) {
  TFlagsObj f;
  Fill(f, {0, 0, 0});
  f.SetSelection({false, true, false});  // one short
  EXPECT_FALSE(f.AnySelected());
  f.SetSelection({false, true, false, true});
  std::vector<bool> sel;
  f.GetSelection(sel);
  EXPECT_EQ(sel, (std::vector<bool>{false, true, false, true}));
}

// Tables longer than one run of the copy: every word keeps its own bits,
// the saved bits follow the selection and the marks word by word, and the
// one-pass form agrees with the two single copies.
TEST(FlagsObjTest, SelectionAndMarksAreSavedWordByWordAcrossLongTables) {
  constexpr int64_t kWords = 40000;
  auto word = [](int64_t i) { return uint16_t((i * 2654435761u) >> 16); };
  TFlagsObj a, b;
  a.Create();
  b.Create();
  for (int64_t i = 1; i <= kWords; ++i) a.Add(word(i)), b.Add(word(i));
  a.SaveSelectionAndMarks();
  b.SaveSelection();
  b.SaveMarks();
  for (int64_t i = 1; i <= kWords; ++i) {
    const uint16_t w = word(i), v = a.GetValue(i);
    ASSERT_EQ(v, b.GetValue(i)) << i;
    ASSERT_EQ(v & ~(kFlagsSavedSelection | kFlagsSavedMark), w & ~(kFlagsSavedSelection | kFlagsSavedMark)) << i;
    ASSERT_EQ((v & kFlagsSavedSelection) != 0, (w & kFlagsSelected) != 0) << i;
    ASSERT_EQ((v & kFlagsSavedMark) != 0, (w & kFlagsMarked) != 0) << i;
  }
  a.SelectAll(true);
  a.MarkAll(false);
  a.RestoreSelectionAndMarks();
  for (int64_t i = 1; i <= kWords; ++i) ASSERT_EQ(a.GetValue(i), b.GetValue(i)) << i;
}

// Selecting or clearing every record reaches a word however far into a
// long table it lies, and leaves the other bits alone.
TEST(FlagsObjTest, SelectAllReachesEveryWordOfALongTable) {
  for (const int64_t at : {int64_t(1), int64_t(511), int64_t(513), int64_t(1800), int64_t(2000)}) {
    SCOPED_TRACE(at);
    TFlagsObj f;
    Fill(f, std::vector<uint16_t>(2000, 0x0003));
    f.SetFlags(at, kFlagsSelected);
    f.SelectAll(false);
    EXPECT_EQ(f.SelectedCount(), 0);
    EXPECT_EQ(f.GetValue(at), 0x0003);
    f.ClearFlags(at, 0x0001);
    f.SelectAll(true);
    EXPECT_EQ(f.SelectedCount(), 2000);
    EXPECT_EQ(f.GetValue(at), 0x8002);
    EXPECT_EQ(f.GetValue(at == 1 ? 2 : 1), 0x8003);
  }
}

// A save over a table whose saved bits already agree but for one word, in
// a block of its own or in the short last block: that word is copied, every
// other word stays as it was.
TEST(FlagsObjTest, SavingReachesALoneChangedWordOfALongTable) {
  for (const int64_t at : {int64_t(1), int64_t(512), int64_t(513), int64_t(1800), int64_t(2000)}) {
    SCOPED_TRACE(at);
    TFlagsObj f;
    Fill(f, std::vector<uint16_t>(2000, 0x0003 | kFlagsSelected | kFlagsSavedSelection));
    f.ClearFlags(at, kFlagsSelected);
    f.SetFlags(at, kFlagsMarked);
    f.SaveSelectionAndMarks();
    EXPECT_EQ(f.GetValue(at), 0x0003 | kFlagsMarked | kFlagsSavedMark);
    for (int64_t i = 1; i <= 2000; ++i) {
      if (i == at) continue;
      ASSERT_EQ(f.GetValue(i), 0x0003 | kFlagsSelected | kFlagsSavedSelection) << i;
    }
    f.SelectAll(true);
    f.MarkAll(false);
    f.RestoreSelectionAndMarks();
    EXPECT_EQ(f.GetValue(at), 0x0003 | kFlagsMarked | kFlagsSavedMark);
    EXPECT_EQ(f.SelectedCount(), 1999);
  }
}
