// The combination table: a column per load case but influence-line cases,
// a new row of zeros refused at its end, generated rows read-only but
// deletable, deleted rows closing up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/MertKombListObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "model/core/ModelRecords.h"
#include "platform/vcl/Application.h"
#include "tables/model/CombinationTable.h"
#include "tables/model/LoadTableFactory.h"
#include "tables/model/tests/LoadTableFixture.h"

namespace combination_table {

// Runs the combination grids against the fixture's database: helpers fill load cases and
// combinations, Grid builds a table over them, and the tests compare what the grid shows with what
// the database holds. Grid columns skip influence-line cases while Factor takes the case number,
// so the two indexes can differ. The button vector records each call of CombinationButtonProc, and
// its last element is the current state. The hook captures the test object, so TearDown clears it
// before the base class tears down.
class CombinationTableTest : public LoadTableFixture {
 protected:
  std::vector<bool> button;

  void SetUp() override {
    LoadTableFixture::SetUp();
    CombinationButtonProc = [this](bool down) { button.push_back(down); };
  }
  void TearDown() override {
    CombinationButtonProc = nullptr;
    LoadTableFixture::TearDown();
  }
  // Cases 1..n; the types given (the first case exists already).
  void Cases(const std::vector<uint8_t>& types) {
    TDBTeherEsetObj& cases = db.LoadCases();
    for (size_t i = 0; i < types.size(); ++i) {
      TTeherEsetRec c{};
      TDBTeherEsetObj::SetCaseName(c, "LC" + std::to_string(i + 1));
      c.Type = types[i];
      // Existing cases are overwritten and only the surplus is appended; nothing is removed, so a
      // shorter list leaves the later cases as they were.
      if (int64_t(i) < cases.Count()) cases.SetLoadCase(int64_t(i + 1), c);
      else cases.AddCase(c);
    }
  }
  // A combination whose factor of case 1 is first.
  void Combination(double first, uint8_t type = ctUser) {
    // Value initialisation zeroes the factors of all the other cases.
    TTeherKombRec r{};
    r.Factors[0] = first;
    db.Combinations().AddCombination(r, type);
  }
  double Factor(int64_t combination, int32_t loadCase) {
    TTeherKombRec r{};
    db.Combinations().GetCombination(combination, r);
    // Cases count from 1 and the factor array from 0, so case 3 is read from Factors[2].
    return r.Factors[loadCase - 1];
  }
  template <class G>
  static std::string Cell(G& grid, int32_t row, int32_t column) {
    std::string text;
    grid.ReadCell(row, column, text);
    return text;
  }
  std::unique_ptr<TTeherKombGrid> Grid() {
    auto grid = std::make_unique<TTeherKombGrid>(&form, &db);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 780, 280);
    grid->SetupColumns();
    // The columns are set up first; a table with rows then starts in mode 0 and an empty one in
    // mode 2.
    grid->SetMode(grid->DataRowCount() > 0 ? 0 : 2);
    return grid;
  }
};

TEST_F(CombinationTableTest, InfluenceLineCasesGetNoColumn) {
  struct Setup {
    std::vector<uint8_t> types;
    std::vector<int32_t> cases;
  };
  // The second setup overwrites case 1 and appends cases 2 and 3. The third again has three types,
  // so all three cases are replaced and only case 2 keeps a column.
  const Setup setups[] = {
      {{ctInfluence}, {}},
      {{ctStandard, ctInfluence, ctSeismic}, {1, 3}},
      {{ctInfluence, ctStandard, ctInfluence}, {2}},  // the cases of the setup before stay
  };
  for (const Setup& s : setups) {
    Cases(s.types);
    std::unique_ptr<TTeherKombGrid> grid = Grid();
    EXPECT_EQ(grid->CaseList(), s.cases);
    // Column 0 is no load case, hence the extra one; the entry at j of the case list belongs to
    // column j + 1.
    ASSERT_EQ(grid->ColumnCount(), 1 + int32_t(s.cases.size()));
    for (size_t j = 0; j < s.cases.size(); ++j)
      EXPECT_EQ(grid->Columns[j + 1].Caption, "LC" + std::to_string(s.cases[j]));
    EXPECT_EQ(grid->LayoutNo, 6);
    ASSERT_FALSE(button.empty());
    EXPECT_TRUE(button.back()) << "pressed while the table exists";
  }
  // The grid of the last pass was destroyed at the end of the loop body, which must have reported
  // the release.
  EXPECT_FALSE(button.back()) << "released when the table goes";
  auto grid = Grid();
  EXPECT_TRUE(button.back());
  // Freeing the rows releases the button even though the grid itself still exists.
  grid->FreeRows();
  EXPECT_FALSE(button.back());
}

TEST_F(CombinationTableTest, WritesReachUserRowsOnlyAndNewRowsOfZerosAreRefused) {
  Cases({ctStandard, ctInfluence, ctStandard});
  Combination(1);
  Combination(2, ctGenerated);
  std::unique_ptr<TTeherKombGrid> grid = Grid();
  // Column 2 is case 3.
  EXPECT_EQ(grid->WriteCell(1, 2, "-1.5"), gfCell);
  EXPECT_EQ(Factor(1, 3), -1.5);
  // The value a cell holds already writes nothing: the combination's
  // results stay valid.
  db.Combinations().ResetMap();
  EXPECT_EQ(grid->WriteCell(1, 2, "-1.5"), gfCell);
  // Combination 1 was made with factor 1 for case 1, so this numeric write is also no change; 1.1
  // below is the first real one and marks the map entry.
  EXPECT_EQ(grid->WriteCellValue(1, 1, 1), gfCell);
  EXPECT_EQ(+db.Combinations().MapEntry(1).Changed, 0);
  EXPECT_EQ(grid->WriteCellValue(1, 1, 1.1), gfCell);
  EXPECT_EQ(+db.Combinations().MapEntry(1).Changed, 1);
  EXPECT_EQ(Factor(1, 1), 1.1);
  EXPECT_EQ(grid->WriteCell(1, 2, "x"), gfRefused);
  EXPECT_EQ(ErrorBoxes().size(), 1u);
  // A write to the generated row 2 reports gfCell like a successful one, yet the factor stays 2.
  // The return value alone does not tell that something was stored.
  EXPECT_EQ(grid->WriteCell(2, 1, "7"), gfCell);
  EXPECT_EQ(grid->WriteCellValue(2, 1, 7), gfCell);
  EXPECT_EQ(Factor(2, 1), 2);
  EXPECT_EQ(grid->ReadCellValue(2, 1), 2);

  // The new row lives in the grid until RowEnd accepts it: the database count stays 2 through the
  // edits and the refusal.
  grid->AppendRow();
  ASSERT_EQ(grid->Mode(), 1);
  const int32_t row = 3;
  // A factor set back to zero leaves a row of zeros; a negative one is a factor.
  grid->WriteCell(row, 1, "0.5");
  grid->WriteCell(row, 1, "0");
  // The refused "x" left a box behind; clearing the list makes the count below that of RowEnd
  // alone.
  ErrorBoxes().clear();
  EXPECT_EQ(grid->RowEnd(), gfRefused);
  EXPECT_EQ(ErrorBoxes().size(), 1u);
  EXPECT_EQ(db.Combinations().Count(), 2);
  // The refused row stays open for editing, so one factor of -1 is enough for the next RowEnd to
  // store it as combination 3.
  grid->WriteCell(row, 2, "-1");
  EXPECT_EQ(grid->ReadCellValue(row, 2), -1);
  EXPECT_EQ(grid->RowEnd(), gfAll);
  ASSERT_EQ(db.Combinations().Count(), 3);
  EXPECT_EQ(Factor(3, 3), -1);
  EXPECT_EQ(db.Combinations().GetType(3), ctUser);
  EXPECT_TRUE(grid->Modified);
}

TEST_F(CombinationTableTest, DeletedRowsCloseUpWhateverTheirKind) {
  Cases({ctStandard});
  // The factor of case 1 equals the original row number, so the survivors can be told apart after
  // renumbering.
  for (int k = 1; k <= 8; ++k) Combination(k, k == 4 ? ctGenerated : ctUser);
  std::unique_ptr<TTeherKombGrid> grid = Grid();
  int32_t count = 3;
  // Three rows from row 3 removes 3, 4 and 5, the generated row 4 among them; old row 6 becomes
  // row 3.
  grid->DeleteRowData(3, count);
  ASSERT_EQ(db.Combinations().Count(), 5);
  const double left[] = {1, 2, 6, 7, 8};
  for (int64_t i = 1; i <= 5; ++i) EXPECT_EQ(Factor(i, 1), left[i - 1]) << i;
  EXPECT_TRUE(grid->Modified);
}

}  // namespace combination_table

namespace combination_table {

// A code that makes one governing combination of each kind from case 1.
class TTwoListCode : public TDBSzabvanyObj {
 public:
  explicit TTwoListCode(TCodeModel* owner) : TDBSzabvanyObj(owner, 2) {}
  bool UsesCriticalCombinations() override { return true; }
  int32_t GenerateCriticalCombinations(bool force, uint8_t) override {
    TDBMertKombListObj& lists = *Owner()->CriticalCombinations();
    // Lists that exist are kept unless the call forces a new generation; forcing clears them
    // first, so repeated runs do not pile up duplicates.
    if (!force && lists.Count() > 0) return 0;
    lists.Clear();
    // The braces pair a case number with its factor: case 1 gets 1.35 in this list and 1.0 in the
    // next, which differs in its first argument, the kind shown in column 2.
    lists.AddList(0, 1, false, {{1, 1.35}});
    lists.AddList(1, 1, false, {{1, 1.0}});
    return 0;
  }
};

TEST_F(CombinationTableTest, GoverningCombinationsAreListedAndCopiedByTheAutomaticCommand) {
  Cases({ctStandard});
  {
    // A code without a generator: an empty table.
    TTeherAutoKombGrid grid(&form, &db);
    grid.SetParent(&form);
    grid.SetupColumns();
    grid.LoadRows();
    EXPECT_EQ(grid.LayoutNo, 107);
    EXPECT_EQ(grid.ColumnCount(), 3);
    EXPECT_EQ(grid.Mode(), 2);
  }
  // The new code takes its owner from the code still attached, so it is made before
  // AttachDesignCode, which receives ownership through the move.
  auto code = std::make_unique<TTwoListCode>(db.DesignCode().Owner());
  code->Create();
  db.AttachDesignCode(std::move(code));
  TTeherAutoKombGrid grid(&form, &db);
  grid.SetParent(&form);
  grid.SetupColumns();
  grid.LoadRows();
  ASSERT_EQ(grid.DataRowCount(), 2);
  EXPECT_EQ(grid.Mode(), 0);
  EXPECT_EQ(Cell(grid, 1, 2), DocumentText(666));
  EXPECT_EQ(Cell(grid, 2, 2), DocumentText(667));
  // Row 3 lies past the two lists and reads as empty text.
  EXPECT_EQ(Cell(grid, 3, 1), "");

  // The command: the user's combination stays, the generated ones are the
  // governing ones now, and the table shows them.
  Combination(2);
  // The factor 9 marks a generated combination from before the command; it must be gone
  // afterwards, leaving 2, 1.35 and 1.0.
  Combination(9, ctGenerated);
  std::unique_ptr<TTeherKombGrid> table = Grid();
  ASSERT_EQ(GenerateAutoCombinations(*table), 0);
  ASSERT_EQ(db.Combinations().Count(), 3);
  const double first[] = {2, 1.35, 1.0};
  for (int64_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(Factor(i, 1), first[i - 1]) << i;
    // The same grid object must show the new rows without being rebuilt by the test.
    EXPECT_EQ(table->ReadCellValue(int32_t(i), 1), first[i - 1]) << i;
  }
  EXPECT_EQ(db.Combinations().GetType(2), ctGenerated);
  EXPECT_EQ(table->DataRowCount(), 3);
  EXPECT_TRUE(table->Modified);
}

}  // namespace combination_table

namespace combination_table {

TEST_F(CombinationTableTest, TheFactoryMakesTheLoadTablesByIdAndCode) {
  struct Case {
    int32_t id;
    uint8_t code;
    uint16_t layout;  // 0: no table
    int help;
  };
  // Only table 14 is tried with several codes, and its layout follows the code: 50, 52, 93 and 51
  // for codes 0, 1, 4 and 9. Number 16 is none of the load tables, so the factory returns null.
  const Case cases[] = {{13, 2, 13, 208}, {14, 0, 50, 208}, {14, 1, 52, 208}, {14, 4, 93, 208}, {14, 9, 51, 208},
                        {15, 2, 6, 209},  {44, 2, 107, 209}, {16, 2, 0, 0}};
  for (const Case& c : cases) {
    // The trace joins both inputs in one number: table 14 with code 4 shows as 1404.
    SCOPED_TRACE(c.id * 100 + c.code);
    // The design code is set before the factory call, because the choice of layout depends on it.
    db.ModelSettings.DesignCode = c.code;
    std::unique_ptr<TKorvGrid> grid = MakeLoadTableGrid(c.id, &form, &db);
    if (c.layout == 0) {
      EXPECT_EQ(grid, nullptr);
      continue;
    }
    ASSERT_NE(grid, nullptr);
    grid->SetParent(&form);
    grid->SetupColumns();
    EXPECT_EQ(grid->LayoutNo, c.layout);
    EXPECT_EQ(grid->TablaJelleg, tjTeherKieg);
    EXPECT_EQ(grid->HelpContext, c.help);
  }
}

}  // namespace combination_table
