// The starting-set dialogs' choice: defaults until the user picks, OK and
// Cancel, one remembered choice per table for the load-type tables; and the
// node and nodal support row lists built from it.
#include <gtest/gtest.h>

#include "model/properties/DBTamaszObj.h"
#include "tables/model/StartingSetChoice.h"
#include "tables/model/tests/FilterFixture.h"

TEST(StartingSetChoiceTest, DefaultsFollowTheViewUntilTheUserPicks) {
  struct TCase {
    bool parts, selection;
    uint8_t choice;
  };
  const TCase cases[] = {
      {false, false, ssWhole}, {true, false, ssCurrentPart}, {false, true, ssSelected}, {true, true, ssSelected}};
  TStartingSetChoice c;
  for (const TCase& k : cases) {
    c.EnableChoices(k.parts, k.selection);
    EXPECT_EQ(c.GetChoice(), k.choice) << k.parts << k.selection;
  }
  // A picked choice sticks; a disabled button cannot be picked.
  c.EnableChoices(true, false);
  c.Click(ssWhole);
  c.EnableChoices(true, true);
  EXPECT_EQ(c.GetChoice(), ssWhole);
  c.EnableChoices(false, false);
  c.SetChoice(ssSelected);
  EXPECT_EQ(c.GetChoice(), ssWhole);
}

TEST(StartingSetChoiceTest, OkRemembersAChangeAndCancelPutsTheShownChoiceBack) {
  TStartingSetChoice c;
  c.Show(true, true);
  EXPECT_EQ(c.ShownChoice, ssSelected);
  c.Click(ssCurrentPart);
  c.Close(false);
  EXPECT_EQ(c.Checked, ssSelected);
  c.Show(true, true);
  c.Click(ssWhole);
  c.Close(true);
  EXPECT_TRUE(c.ChoiceChanged);
  EXPECT_TRUE(c.UserChose);
  c.Show(true, true);
  EXPECT_EQ(c.ShownChoice, ssWhole);
  c.Close(true);
  EXPECT_FALSE(c.ChoiceChanged);
}

TEST(StartingSetChoiceTest, LoadTablesKeepTheirOwnChoices) {
  TTableChoices d;
  d.ClearChoices();
  // Table 54 chooses the whole structure, table 55 the current part.
  for (auto [layout, choice] : {std::pair<int32_t, uint8_t>{54, ssWhole}, {55, ssCurrentPart}}) {
    d.SetTable(layout, true, true);
    d.ShowTable(true, true);
    d.ClickTable(choice);
    d.CloseTable(true);
  }
  struct TCase {
    int32_t layout;
    uint8_t choice;
  };
  // 56 was never chosen for: the default; numbers outside 5..130 are never remembered.
  const TCase cases[] = {{54, ssWhole}, {55, ssCurrentPart}, {56, ssSelected}, {4, ssSelected}, {131, ssSelected}};
  for (const TCase& c : cases) {
    d.SetTable(c.layout, true, true);
    EXPECT_EQ(d.GetTableChoice(), c.choice) << c.layout;
  }
  d.Choices.Remember(200, ssWhole);
  d.Choices.Remember(-1, ssWhole);
  EXPECT_FALSE(d.Choices.ChoseFor(200));
  EXPECT_EQ(d.Choices.ChoiceFor(-1), 0);
  // Cancel after a click leaves a table unchosen: it keeps its default.
  d.SetTable(60, true, true);
  d.ShowTable(true, true);
  d.ClickTable(ssWhole);
  d.CloseTable(false);
  d.SetTable(60, true, true);
  EXPECT_EQ(d.GetTableChoice(), ssSelected);
  d.ClearChoices();
  d.SetTable(54, true, true);
  EXPECT_EQ(d.GetTableChoice(), ssSelected);
}

TEST(StartingSetChoiceTest, GroupCaptionsByLayoutNumber) {
  struct TCase {
    int32_t layout, text;
  };
  const TCase cases[] = {{33, 3140}, {54, 3140}, {62, 3140}, {77, 3140}, {79, 3140}, {35, 3138}, {43, 3138},
                         {36, 3139}, {44, 3139}, {45, 3141}, {63, 1}, {80, 1}, {5, 1}};
  for (const TCase& c : cases) EXPECT_EQ(LayoutGroupText(c.layout, 1), c.text) << c.layout;
}

namespace {

class StartingSetRowsTest : public FilterTestBase {
 protected:
  void AddSupport(uint8_t kind, int32_t node) {
    TSupportRec s{};
    s.Kind = kind;
    s.Node = node;
    s.Ref = 1;
    db.Supports().AddSupport(s);
  }
  std::vector<int32_t> SupportRows(uint8_t choice, int32_t& total) {
    TSwapLong rows;
    rows.Create();
    GetNodalSupportResultRows(db, view, choice, rows, total);
    return Rows(rows);
  }
};

}  // namespace

TEST_F(StartingSetRowsTest, NodesByChoice) {
  db.Nodes().SetFlag(4, kFlagsSelected, true);
  TSwapLong rows;
  rows.Create();
  GetNodeRows(db, view, ssWhole, rows);
  EXPECT_EQ(Rows(rows), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  GetNodeRows(db, view, ssSelected, rows);
  EXPECT_EQ(Rows(rows), (std::vector<int32_t>{4}));
  GetNodeRows(db, view, ssCurrentPart, rows);
  EXPECT_EQ(view.Updates, 1);
}

TEST_F(StartingSetRowsTest, NodalSupportResultRowsBreakBetweenKinds) {
  int32_t total = -1;
  EXPECT_EQ(SupportRows(ssWhole, total), (std::vector<int32_t>{}));
  EXPECT_EQ(total, 0);
  AddSupport(skGlobal, 1);  // 1
  AddSupport(skGlobal, 2);  // 2
  EXPECT_EQ(SupportRows(ssWhole, total), (std::vector<int32_t>{-2, 1, 2}));
  AddSupport(skEdgeNodal, 3);   // 3
  AddSupport(skLineGlobal, 4);  // 4: a line support is not listed
  AddSupport(skGlobal, 5);      // 5
  EXPECT_EQ(SupportRows(ssWhole, total), (std::vector<int32_t>{-2, 1, 2, 5, -2, 3}));
  EXPECT_EQ(total, 4);
  AddSupport(skByLine, 6);  // 6
  AddSupport(skFree, 4);    // 7: kind 4 is not listed
  db.Supports().SetFlag(3, kFlagsSelected, true);
  db.Supports().SetFlag(6, kFlagsSelected, true);
  EXPECT_EQ(SupportRows(ssSelected, total), (std::vector<int32_t>{-2, 6, -2, 3}));
  EXPECT_EQ(total, 2);
}
