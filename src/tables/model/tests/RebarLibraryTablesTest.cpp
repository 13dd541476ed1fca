// The rebar steel library tables: the class of each table id, value columns
// by design code, strain limits typed and shown per mille (the Dutch first
// strain limit as well), values not above zero refused, names made unique
// with "_2", "_3", and the library written, sorted, only when the user
// keeps the changes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/FloatText.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/ModelTableFactory.h"
#include "tables/model/RebarLibraryTables.h"
#include "tables/model/TableHooks.h"

namespace {

std::vector<std::string>& RebarBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

// The program's yes/no/cancel question: what it asked and what it answers.
std::vector<std::string>& RebarQuestions() {
  static std::vector<std::string> asked;
  return asked;
}
int32_t& RebarAnswer() {
  static int32_t answer = 2;
  return answer;
}

TBetonacelRec RebarGrade(int32_t code, const char* name, double e, double fy, double s1, double s2, double m) {
  TBetonacelRec r{};
  r.Standard = code;
  r.Name.Set(name);
  r.E = e;
  r.Strength = fy;
  r.Strain1 = s1;
  r.Strain2 = s2;
  r.Fifth = m;
  return r;
}

std::string RebarBytes(const std::vector<TBetonacelRec>& records) {
  std::string out(records.size() * sizeof(TBetonacelRec), '\0');
  if (!records.empty()) std::memcpy(out.data(), records.data(), out.size());
  return out;
}

class RebarLibraryTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    ProgramDir = dir.Path();
    CreateQuantityObjects();
    SetDecimalSeparator('.');
    RebarBoxes().clear();
    ShowErrorProc = [](const std::string& text) { RebarBoxes().push_back(text); };
    RebarQuestions().clear();
    TableHooks().AskYesNoCancel = [](const std::string& text) {
      RebarQuestions().push_back(text);
      return RebarAnswer();
    };
    form.SetBounds(0, 0, 800, 300);
    form.Show();
  }
  void TearDown() override {
    grid.reset();
    ShowErrorProc = nullptr;
    AskQuestionProc = nullptr;
    TableHooks().AskYesNoCancel = nullptr;
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
    SetDecimalSeparator(separator);
  }
  TDBBetonacelGrid& Open(int32_t tableId, const std::vector<TBetonacelRec>& records, const std::string& tail = "") {
    grid.reset();
    auto made = MakeRebarLibraryGrid(tableId, &form, nullptr);
    auto* g = dynamic_cast<TDBBetonacelGrid*>(made.release());
    grid.reset(g);
    dir.Write(DesignCodeFile(g->CodeId()), RebarBytes(records) + tail);
    g->SetParent(&form);
    return *g;
  }
  static std::string DesignCodeFile(int32_t codeId) {
    const char* names[] = {"RE_MSZ.DAT", "RE_STAS.DAT", "RE_EC.DAT", "RE_DIN.DAT", "RE_NEN.DAT",
                           "",           "RE_DIN_1.DAT", "RE_SIA.DAT", "RE_EC[D].DAT"};
    return names[codeId];
  }
  std::string Cell(int32_t row, int32_t col) {
    std::string text;
    grid->ReadCell(row, col, text);
    return text;
  }
  static std::string Box(int32_t title, int32_t message) { return ProgramText(title) + "|" + ProgramText(message); }

  ScratchFolder dir;
  TForm form{nullptr};
  TTestResponder responder;
  std::unique_ptr<TDBBetonacelGrid> grid;
  char separator = DecimalSeparator();
  const std::vector<TBetonacelRec> ec = {RebarGrade(2, "B500B", 200e6, 435e3, 0.0025, 0.025, 0),
                                         RebarGrade(2, "B420", 210e6, 365e3, 0.002, 0.01, 0)};
};

}  // namespace

TEST_F(RebarLibraryTablesTest, EachTableIdMakesTheClassOfItsCode) {
  struct {
    int32_t tableId, codeId;
    uint16_t layoutNo;
    int32_t columns;
  } cases[] = {{37, 0, 82, 6}, {38, 1, 84, 7}, {39, 2, 83, 6}, {40, 3, 85, 6},
               {41, 4, 86, 6}, {49, 6, 109, 3}, {50, 7, 110, 3}, {51, 8, 108, 3}};
  for (const auto& c : cases) {
    const auto g = CreateModelTableGrid(c.tableId, &form, nullptr);
    auto* r = dynamic_cast<TDBBetonacelGrid*>(g.get());
    ASSERT_NE(r, nullptr) << c.tableId;
    EXPECT_EQ(r->CodeId(), c.codeId) << c.tableId;
    EXPECT_EQ(r->LayoutNo, c.layoutNo) << c.tableId;
    EXPECT_EQ(r->LastValueColumn() + 1, c.columns) << c.tableId;
    EXPECT_EQ(r->TablaJelleg, tjAnyagtar) << c.tableId;
    EXPECT_EQ(r->HelpContext, 145) << c.tableId;
    EXPECT_EQ(r->Tag, c.tableId) << c.tableId;
  }
  for (int32_t other : {36, 42, 48, 52}) EXPECT_EQ(MakeRebarLibraryGrid(other, &form, nullptr), nullptr) << other;
}

TEST_F(RebarLibraryTablesTest, StrainLimitsArePerMilleAndValuesAboveZero) {
  struct {
    int32_t tableId, col;
    const char* text;
    TGridFrissites answer;
    double stored;
    bool box;
  } cases[] = {
      {39, 4, "3.5", gfCell, 0.0035, false},
      {39, 5, "20", gfCell, 0.02, false},
      {41, 4, "3.5", gfCell, 0.0035, false},  // Dutch: a strain like the others
      {37, 5, "10", gfCell, 0.01, false},
      {38, 6, "0.85", gfCell, 0.85, false},
      {39, 4, "0", gfRefused, 0.0025, true},
      {39, 4, "-1", gfRefused, 0.0025, true},
      {39, 2, "0", gfRefused, 200e6, true},
      {39, 3, "abc", gfRefused, 435e3, true},
  };
  for (const auto& c : cases) {
    TDBBetonacelGrid& g = Open(c.tableId, {RebarGrade(1, "B500B", 200e6, 435e3, 0.0025, 0.025, 1)});
    RebarBoxes().clear();
    const std::string label = std::to_string(c.tableId) + " col " + std::to_string(c.col) + " " + c.text;
    EXPECT_EQ(g.WriteCell(1, c.col, c.text), c.answer) << label;
    ASSERT_EQ(g.Records(), 1);
    EXPECT_DOUBLE_EQ(g.ReadCellValue(1, c.col), c.stored) << label;
    EXPECT_EQ(RebarBoxes().size(), c.box ? 1u : 0u) << label;
    if (c.box && std::string(c.text) != "abc") {
      EXPECT_EQ(RebarBoxes()[0], Box(470, 2535)) << label;
    }
    EXPECT_EQ(g.Modified, c.answer == gfCell) << label;
  }
  // Shown per mille as typed.
  TDBBetonacelGrid& g = Open(41, {RebarGrade(5, "FeB 500", 200e6, 435e3, 0.0025, 0.01, 0)});
  EXPECT_EQ(Cell(1, 4), GetQuantityObject(60)->FormatValue(0.0025, false));
  EXPECT_EQ(GetQuantityObject(60)->BaseToDisplay(0.0025), 2.5);
  EXPECT_EQ(g.ColumnCount(), 6);
}

TEST_F(RebarLibraryTablesTest, NamesAreMadeUniqueAndValuesReadFromTheirOwnRow) {
  TDBBetonacelGrid& g = Open(39, ec);
  struct {
    int32_t row;
    const char* typed;
    const char* stored;
  } cases[] = {
      {2, "b500b", "b500b_2"},           // letter case aside
      {2, "  B420 ", "B420"},            // its own name is no clash
      {2, "B500B", "B500B_2"},
      {2, "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNO"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(g.WriteCell(c.row, 1, c.typed), gfCell) << c.typed;
    EXPECT_EQ(Cell(c.row, 1), c.stored) << c.typed;
  }
  // A third grade of the first name takes "_3"; a long name is cut for its suffix.
  g.WriteCell(2, 1, "B500B");
  g.AppendRow();
  ASSERT_EQ(g.Mode(), 1);
  EXPECT_EQ(g.WriteCell(3, 1, "B500B"), gfCell);
  EXPECT_EQ(Cell(3, 1), "B500B_3");
  EXPECT_EQ(g.WriteCell(3, 2, "190000000"), gfCell);
  EXPECT_EQ(g.RowEnd(), gfAll);
  ASSERT_EQ(g.Records(), 3);
  g.WriteCell(1, 1, "ABCDEFGHIJKLMNO");
  g.AppendRow();
  g.WriteCell(4, 1, "abcdefghijklmno");
  EXPECT_EQ(Cell(4, 1), "abcdefghijklm_2");
  // An empty name is refused.
  RebarBoxes().clear();
  EXPECT_EQ(g.WriteCell(2, 1, "   "), gfRefused);
  EXPECT_EQ(RebarBoxes(), std::vector<std::string>{Box(2513, 2514)});
  // The value of a row is that row's, whatever was read before.
  std::string text;
  g.ReadCell(1, 2, text);
  EXPECT_EQ(g.ReadCellValue(2, 2), 210e6);
  EXPECT_EQ(g.ReadCellValue(3, 2), 190e6);
  g.RowEnd();
  ASSERT_EQ(g.Records(), 4);
}

TEST_F(RebarLibraryTablesTest, TheLibraryChangesOnlyWhenTheChangesAreKept) {
  const std::string before = RebarBytes(ec);
  // Closed with Cancel: untouched. Closed with OK: sorted by name and saved.
  for (int32_t result : {2, 1}) {
    TDBBetonacelGrid& g = Open(39, ec);
    g.WriteCell(1, 4, "3");
    g.CloseResult = result;
    grid.reset();
    if (result == 2) {
      EXPECT_EQ(dir.Read("RE_EC.DAT"), before);
    } else {
      TBetonacelRec changed = ec[0];
      changed.Strain1 = 0.003;
      EXPECT_EQ(dir.Read("RE_EC.DAT"), RebarBytes({ec[1], changed}));
    }
  }
  // Leaving a modified table asks the program's question, titled as a
  // changed library: Cancel keeps it open and the file as it is; No drops
  // the changes and shows the file's rows again; Yes saves.
  struct {
    int answer;
    bool leaves;
    bool saved;
  } cases[] = {{mrCancel, false, false}, {mrNo, true, false}, {mrYes, true, true}};
  for (const auto& c : cases) {
    TDBBetonacelGrid& g = Open(39, ec);
    // The design strength of B420 as the table shows it, wherever its row is.
    const auto strengthOfB420 = [&] {
      for (int32_t row = 1; row <= g.Records(); ++row)
        if (Cell(row, 1) == "B420") return g.ReadCellValue(row, 3);
      return 0.0;
    };
    ASSERT_EQ(g.WriteCell(2, 3, "400"), gfCell);
    const double typed = strengthOfB420();
    ASSERT_NE(typed, ec[1].Strength);
    RebarQuestions().clear();
    RebarAnswer() = c.answer;
    EXPECT_EQ(g.CheckState(), c.leaves) << c.answer;
    EXPECT_EQ(RebarQuestions(), std::vector<std::string>{Box(2572, 2534)}) << c.answer;
    EXPECT_EQ(dir.Read("RE_EC.DAT") != RebarBytes(ec), c.saved) << c.answer;
    EXPECT_EQ(g.Records(), 2) << "the table still holds the library: " << c.answer;
    EXPECT_EQ(g.DataRowCount(), 2) << c.answer;
    EXPECT_EQ(g.Modified, !c.leaves) << c.answer;
    EXPECT_EQ(strengthOfB420(), c.answer == mrNo ? ec[1].Strength : typed) << c.answer;
    // Left once, the table is left again without a question.
    if (c.leaves) {
      RebarQuestions().clear();
      EXPECT_TRUE(g.CheckState());
      EXPECT_TRUE(RebarQuestions().empty());
    }
  }
  // Without the program's question nothing typed is lost.
  TableHooks().AskYesNoCancel = nullptr;
  TDBBetonacelGrid& g = Open(39, ec);
  g.WriteCell(1, 3, "400");
  EXPECT_FALSE(g.CheckState());
  EXPECT_TRUE(g.Modified);
}

TEST_F(RebarLibraryTablesTest, ATailIsToldAndKeptUnlessTheUserAgrees) {
  for (bool agree : {false, true}) {
    RebarBoxes().clear();
    static bool answer;
    answer = agree;
    AskQuestionProc = [](const std::string&) { return answer; };
    TDBBetonacelGrid& g = Open(39, ec, "xyz");
    EXPECT_EQ(g.Records(), 2);
    EXPECT_EQ(g.TailBytes(), 3);
    EXPECT_EQ(RebarBoxes(), std::vector<std::string>{RebarTailOpenedText(dir.File("RE_EC.DAT"), 3)});
    g.WriteCell(1, 5, "30");
    RebarAnswer() = mrYes;
    EXPECT_EQ(g.CheckState(), agree);
    EXPECT_EQ(dir.Read("RE_EC.DAT").size(), agree ? 2 * sizeof(TBetonacelRec) : 2 * sizeof(TBetonacelRec) + 3);
  }
}
