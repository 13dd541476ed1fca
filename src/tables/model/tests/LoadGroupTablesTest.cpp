// The load case table and the load group table of each design code: which
// slot every factor column shows for which group kind, the refusals of
// negative factors and unknown kind names on every path, stored values that
// break those rules still shown, and writes only from edits and pastes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/tests/PackedField.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "platform/vcl/Application.h"
#include "tables/model/LoadGroupTables.h"
#include "tables/model/tests/LoadTableFixture.h"

namespace load_group_tables {

// Puts load groups and load cases straight into the fixture's model, builds tables over that model
// and compares cells with records in both directions. AddGroup gives the six factor slots distinct
// values, so the number in a cell tells which slot it came from. Cell reads what a table shows,
// Group reads what the model holds after a write, and the ErrorBoxes list of the base fixture
// counts the messages a refusal raised. Records changed through db are read back through an open
// table without any reload.
class LoadGroupTablesTest : public LoadTableFixture {
 protected:
  // A group whose slot k holds k + 0.25, simultaneous.
  int64_t AddGroup(const std::string& name, uint8_t kind) {
    TTeherCsoportRec g{};
    TDBTeherCsoportObj::SetGroupName(g, name);
    g.Kind = kind;
    g.Simultaneous = 1;
    // Index k counts from 0 while the slot numbers in the tests count from 1: slot 1 is Factors[0]
    // with 1.25, slot 6 is Factors[5] with 6.25. Quarters are exact in binary, so the values
    // compare without a tolerance.
    for (int k = 0; k < 6; ++k) g.Factors[k] = k + 1.25;
    return db.LoadGroups().AddGroup(g);
  }
  // Groups count from 1. The record is cleared first and GetGroup's answer is not looked at, so a
  // read that fills nothing shows as zeros, not as leftover memory.
  TTeherCsoportRec Group(int64_t i) {
    TTeherCsoportRec g{};
    db.LoadGroups().GetGroup(i, g);
    return g;
  }
  std::unique_ptr<TCsopGrid> Grid(uint8_t code) {
    std::unique_ptr<TCsopGrid> grid = MakeLoadGroupGrid(&form, &db, code);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 780, 280);
    grid->SetupColumns();
    return grid;
  }
  // A template because both the group table and the load case table are read through it. Data rows
  // count from 1; column 0 is the row number.
  template <class G>
  static std::string Cell(G& grid, int32_t row, int32_t column) {
    std::string text;
    grid.ReadCell(row, column, text);
    return text;
  }
};

TEST_F(LoadGroupTablesTest, FactorColumnsShowTheirSlotForTheKindsOfTheCode) {
  // Per factor column, for group kinds permanent, variable, accidental and
  // seismic: the slot shown, '-' a blocked cell, 'f' the simultaneity flag.
  struct Code {
    uint8_t id;
    uint16_t layout;
    std::vector<std::string> columns;
  };
  // The place in the list is the column less 3, the place in the string is the group kind. Under
  // code 4 the third entry "5---" is column 5: a permanent group shows Factors[4], 5.25, and the
  // cell is blocked for the other three kinds.
  const Code codes[] = {
      {0, 50, {"1---", "2---", "-111", "-3--", "-666", "-f--"}},
      {1, 52, {"1---", "2---", "-1--", "-3--", "-f--"}},
      {2, 51, {"1---", "2---", "-1-1", "-3--", "-4--", "-5--", "-f--"}},
      {7, 51, {"1---", "2---", "-1-1", "-3--", "-4--", "-5--", "-f--"}},
      {4, 93, {"1---", "2---", "5---", "-1--", "-6--", "-3--", "-4--"}},
  };
  for (uint8_t kind = 0; kind < 4; ++kind) AddGroup("G" + std::to_string(kind), kind);
  for (const Code& code : codes) {
    SCOPED_TRACE(int(code.id));
    std::unique_ptr<TCsopGrid> grid = Grid(code.id);
    EXPECT_EQ(grid->LayoutNo, code.layout);
    // Row number, name and kind come before the factor columns, hence the 3.
    ASSERT_EQ(grid->ColumnCount(), 3 + int32_t(code.columns.size()));
    EXPECT_EQ(grid->DataRowCount(), 4);
    for (int32_t row = 1; row <= 4; ++row) {
      const int kind = row - 1;
      EXPECT_EQ(Cell(*grid, row, 0), std::to_string(row));
      EXPECT_EQ(Cell(*grid, row, 1), "G" + std::to_string(kind));
      // Kinds 0 to 2 take texts 583 to 585; the seismic kind has no name here and its cell stays
      // empty.
      EXPECT_EQ(Cell(*grid, row, 2), kind < 3 ? DocumentText(583 + kind) : std::string());
      for (size_t c = 0; c < code.columns.size(); ++c) {
        const int32_t column = int32_t(3 + c);
        const char want = code.columns[c][size_t(kind)];
        SCOPED_TRACE(column);
        // A blocked cell has two faces: the marker text when read as text, and 0 when read as a
        // number.
        if (want == '-') {
          EXPECT_EQ(Cell(*grid, row, column), kInvalidCell);
          EXPECT_EQ(grid->ReadCellValue(row, column), 0.0);
        } else if (want == 'f') {
          EXPECT_EQ(Cell(*grid, row, column), "1");
          EXPECT_EQ(grid->Columns[size_t(column)].Kind, okCheck);
        } else {
          EXPECT_EQ(grid->ReadCellValue(row, column), (want - '0') + 0.25);
          EXPECT_EQ(grid->Columns[size_t(column)].Kind, okFloatP);
        }
      }
    }
    EXPECT_EQ(Cell(*grid, 5, 1), "");  // beyond the groups
    // A write past the last group gives the same answer as an accepted one, so gfCell alone does
    // not prove that anything was stored.
    EXPECT_EQ(grid->WriteCell(5, 3, "2"), gfCell);
  }
}

TEST_F(LoadGroupTablesTest, NegativeFactorsAreRefusedTypedAndAsValues) {
  AddGroup("Snow", gkVariable);
  std::unique_ptr<TCsopGrid> grid = Grid(2);
  struct Write {
    const char* text;  // nullptr: written as a value
    double value;
    TGridFrissites answer;
    double stored;  // slot 3 afterwards
    size_t boxes;
  };
  // The rows work on one group in turn, so their order matters: three refusals leave the starting
  // 3.25 in place, then 0.7, 0.6 and 0 are stored. Zero is the lowest factor accepted here. A
  // refused text raises one box, a refused value raises none and is told by the answer alone.
  const Write writes[] = {
      {"-0.5", 0, gfRefused, 3.25, 1},  {nullptr, -0.5, gfRefused, 3.25, 0}, {"abc", 0, gfRefused, 3.25, 1},
      {"0.7", 0, gfCell, 0.7, 0},       {nullptr, 0.6, gfCell, 0.6, 0},      {"0", 0, gfCell, 0, 0},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.text ? w.text : std::to_string(w.value));
    ErrorBoxes().clear();
    // Under code 2 column 6 is the fourth factor column, "-3--", so a variable group's slot 3 is
    // written, which is Factors[2].
    const TGridFrissites answer = w.text ? grid->WriteCell(1, 6, w.text) : grid->WriteCellValue(1, 6, w.value);
    EXPECT_EQ(answer, w.answer);
    EXPECT_EQ(Copied(Group(1).Factors[2]), w.stored);
    EXPECT_EQ(ErrorBoxes().size(), w.boxes);
  }
  EXPECT_TRUE(grid->Modified);
  // A stored negative factor still shows.
  TTeherCsoportRec g = Group(1);
  g.Factors[3] = -2;
  db.LoadGroups().SetGroup(1, g);
  EXPECT_EQ(grid->ReadCellValue(1, 7), -2.0);
}

TEST_F(LoadGroupTablesTest, OnlyTheRomanianTableTakesKindNamesAndRefusesUnknownOnes) {
  AddGroup("Dead", gkPermanent);
  std::unique_ptr<TCsopGrid> romanian = Grid(1);
  // Text 584 is the name of kind 1, so the permanent group becomes variable.
  EXPECT_EQ(romanian->WriteCell(1, 2, DocumentText(584)), gfCell);
  EXPECT_EQ(Copied(Group(1).Kind), gkVariable);
  EXPECT_EQ(romanian->WriteCell(1, 2, "wind"), gfRefused);
  EXPECT_EQ(Copied(Group(1).Kind), gkVariable);
  EXPECT_EQ(ErrorBoxes().size(), 1u);
  std::unique_ptr<TCsopGrid> eurocode = Grid(2);
  // The Eurocode table answers gfCell yet leaves the kind alone; the record has to be read again
  // to see that the name was ignored.
  EXPECT_EQ(eurocode->WriteCell(1, 2, DocumentText(583)), gfCell);
  EXPECT_EQ(Copied(Group(1).Kind), gkVariable);
  // A stored kind no table names still loads: no name, every factor blocked.
  TTeherCsoportRec g = Group(1);
  g.Kind = 9;
  db.LoadGroups().SetGroup(1, g);
  EXPECT_EQ(Cell(*romanian, 1, 2), "");
  EXPECT_EQ(Cell(*romanian, 1, 3), kInvalidCell);
  EXPECT_EQ(Cell(*romanian, 1, 1), "Dead");
}

TEST_F(LoadGroupTablesTest, NamesAreCutAndTheFlagTogglesWhenTypedAndFollowsPastes) {
  AddGroup("Wind", gkVariable);
  std::unique_ptr<TCsopGrid> grid = Grid(0);
  // Twenty letters go in and the first twelve come back.
  grid->WriteCell(1, 1, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(Cell(*grid, 1, 1), "ABCDEFGHIJKL");
  struct Step {
    uint8_t bulk;
    const char* text;
    uint8_t flag;
  };
  // Typed: every edit toggles, whatever arrives; pasted: the text sets it;
  // the paste's checking pass writes nothing.
  const Step steps[] = {{0, "1", 0}, {0, "1", 1}, {0, "0", 0}, {4, "1", 1}, {4, "1", 1}, {4, "x", 0}, {2, "1", 0}};
  for (const Step& s : steps) {
    grid->BulkState = s.bulk;
    EXPECT_EQ(grid->WriteCell(1, 8, s.text), gfCell);
    EXPECT_EQ(Copied(Group(1).Simultaneous), s.flag) << int(s.bulk) << s.text;
  }
  grid->BulkState = 2;
  grid->WriteCell(1, 3, "9");
  EXPECT_EQ(Copied(Group(1).Factors[0]), 1.25);
}

TEST_F(LoadGroupTablesTest, LoadCaseTableShowsGroupsAndDashes) {
  const int64_t named = AddGroup("Live", gkVariable);
  const int64_t unnamed = AddGroup("", gkPermanent);
  const int64_t seismic = AddGroup("Quake", gkSeismic);
  // Cases the new model may already hold come first; the rows checked below start after them.
  const int64_t first = db.LoadCases().Count();
  auto addCase = [&](const std::string& name, int64_t group) {
    TTeherEsetRec c{};
    TDBTeherEsetObj::SetCaseName(c, name);
    c.Group = uint8_t(group);
    db.LoadCases().AddCase(c);
  };
  addCase("LC-a", named);
  addCase("LC-b", 0);
  addCase("LC-c", unnamed);
  addCase("", seismic);
  TTeherEsetGrid grid(&form, &db);
  grid.SetParent(&form);
  grid.SetupColumns();
  EXPECT_EQ(Copied(grid.LayoutNo), 13);
  EXPECT_EQ(grid.ColumnCount(), 4);
  EXPECT_EQ(grid.DataRowCount(), int32_t(db.LoadCases().Count()));
  // Group 0 stands for no group and gives dashes in both columns. A group without a name is shown
  // the same way, although its kind is permanent. The seismic group has a name but an empty kind
  // text.
  const std::vector<std::vector<std::string>> rows = {
      {"LC-a", "Live", DocumentText(658)},
      {"LC-b", "---", "---"},
      {"LC-c", "---", "---"},
      {"---", "Quake", ""},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const int32_t row = int32_t(first + 1 + int64_t(i));
    EXPECT_EQ(Cell(grid, row, 0), std::to_string(row));
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(Cell(grid, row, c + 1), rows[i][size_t(c)]) << row << "," << c;
  }
  EXPECT_EQ(Cell(grid, int32_t(db.LoadCases().Count()) + 1, 1), "");
}

}  // namespace load_group_tables
