// The model's material table: the checks of every editable column, the
// design parameter cells by kind and code, unique names, new rows through
// the material dialog, whole records copied and pasted (at the end, into an
// empty table, and bad blocks from other programs refused with nothing
// changed), and materials taken from a library.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/tests/PackedField.h"
#include "loads/data/DesignCodeTable.h"
#include "model/properties/DBAnyagObj.h"
#include "platform/system/Clipbrd.h"
#include "platform/system/SysClipboard.h"
#include "platform/vcl/TestResponder.h"
#include "sections/dialogs/frAnyag.h"
#include "tables/model/MaterialTables.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/tests/LoadTableFixture.h"

namespace material_tables {

TMaterialRec Mat(const std::string& name, int32_t kind = 0, int32_t code = 2) {
  TMaterialRec r{};
  r.Standard = code;
  r.Kind = kind;
  r.Name.Set(name);
  r.FillColor = 0x02AAB6B6;
  r.Ex = 2.1e8;
  r.Ey = 2.1e8;
  r.Poisson = 0.3;
  r.AlphaT = 1.2e-5;
  r.Density = 7.85;
  // Design value k holds 100 + k: the parameter at offset o shows 100 + (o - 173) / 8.
  for (int k = 0; k < 10; ++k) r.Design[k] = 100 + k;
  return r;
}

class MaterialTablesTest : public LoadTableFixture {
 protected:
  void TearDown() override {
    Clipboard()->Clear();
    LoadTableFixture::TearDown();
  }
  std::unique_ptr<TAnyagGrid> Grid() {
    auto grid = std::make_unique<TAnyagGrid>(&form, &db);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 780, 280);
    return grid;
  }
  static std::string Cell(TMaterialGrid& grid, int32_t row, int32_t column) {
    std::string text;
    grid.ReadCell(row, column, text);
    return text;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int64_t i = 1; i <= db.Materials().Count(); ++i) names.push_back(db.Materials().GetName(i));
    return names;
  }
  static uint16_t Format() { return sys::RegisterClipboardFormat(kMaterialClipboardFormat); }
  // A block as another program would put it, beside a line of text.
  static void PutBlock(const std::vector<uint8_t>& bytes) {
    TClipboard* cb = Clipboard();
    cb->Open();
    cb->SetAsText("x\r\n");
    cb->SetBuffer(Format(), bytes);
    cb->Close();
  }
  static double Internal(const char* key, double x) {
    for (int32_t k = 1; k <= kQuantityKindCount; ++k)
      if (const TQuantityKind* q = QuantityKind(k); q && std::string(q->key) == key)
        return GetQuantityObject(k)->DisplayToBase(x);
    return x;
  }
};

TEST_F(MaterialTablesTest, EveryEditableColumnChecksWhatIsTyped) {
  struct Case {
    int32_t column;
    const char* text;
    bool accepted;
    int32_t errorTitle;  // 0: no box
  };
  const Case cases[] = {
      {5, "0", false, 470},     {5, "-3", false, 470},   {5, "abc", false, 2507}, {5, "3", true, 0},
      {6, "0", false, 470},     {6, "4", true, 0},       {7, "0.5", true, 0},     {7, "0.51", false, 470},
      {7, "0", true, 0},        {7, "-0.1", false, 470}, {8, "0", true, 0},       {8, "-0.1", false, 470},
      {9, "0", false, 470},     {9, "2.5", true, 0},     {10, "12345", true, 0},  {10, "12a", false, 2411},
      {11, "1.5", false, 2411}, {11, "-7", true, 0},     {1, "  ", false, 2513},  {4, "EN 1992", true, 0},
  };
  db.Materials().AddMaterial(Mat("A"));
  std::unique_ptr<TAnyagGrid> grid = Grid();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + " '" + c.text + "'");
    ErrorBoxes().clear();
    const TMaterialRec before = grid->RowRecord(1);
    const TGridFrissites answer = grid->WriteCell(1, c.column, c.text);
    EXPECT_EQ(answer != gfRefused, c.accepted);
    if (c.errorTitle) {
      ASSERT_EQ(ErrorBoxes().size(), 1u);
      EXPECT_EQ(ErrorBoxes()[0].substr(0, ErrorBoxes()[0].find('|')), ProgramText(c.errorTitle));
    } else {
      EXPECT_TRUE(ErrorBoxes().empty());
    }
    const TMaterialRec after = grid->RowRecord(1);
    if (!c.accepted) {
      EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    }
  }
  const TMaterialRec r = grid->RowRecord(1);
  EXPECT_DOUBLE_EQ(r.Ex, Internal("YOUNG", 3));
  EXPECT_DOUBLE_EQ(r.Ey, Internal("YOUNG", 4));
  EXPECT_DOUBLE_EQ(r.Poisson, 0);
  EXPECT_DOUBLE_EQ(r.AlphaT, 0);
  EXPECT_DOUBLE_EQ(r.Density, Internal("DENSITY", 2.5));
  EXPECT_EQ(Copied(r.FillColor), 12345);
  EXPECT_EQ(Copied(r.OutlineColor), -7);
  EXPECT_EQ(r.FreeDesignation.Get(), "EN 1992");
  EXPECT_TRUE(grid->Modified);
  // Values already in internal units pass the same checks.
  EXPECT_EQ(grid->WriteCellValue(1, 9, 0), gfRefused);
  EXPECT_EQ(grid->WriteCellValue(1, 7, 0.5), gfCell);
  EXPECT_EQ(grid->WriteCellValue(1, 5, -1), gfRefused);
}

TEST_F(MaterialTablesTest, ColoursStoredOutsideTheTypedRangeStillShow) {
  TMaterialRec r = Mat("A");
  r.FillColor = int32_t(0x80000001u);
  r.Ey = 0;  // E_y of 0 reads as E_x
  db.Materials().AddMaterial(r);
  std::unique_ptr<TAnyagGrid> grid = Grid();
  EXPECT_EQ(Cell(*grid, 1, 10), "-2147483647");
  EXPECT_EQ(Cell(*grid, 1, 6), Cell(*grid, 1, 5));
  EXPECT_DOUBLE_EQ(grid->ReadCellValue(1, 6), 2.1e8);
}

TEST_F(MaterialTablesTest, TypedNamesAreMadeUniqueWithinFifteenCharacters) {
  for (const char* n : {"S235", "s235_1", "ABCDEFGHIJKLMNO", "B"}) db.Materials().AddMaterial(Mat(n));
  std::unique_ptr<TAnyagGrid> grid = Grid();
  struct Case {
    const char* typed;
    const char* stored;
  };
  const Case cases[] = {
      {"s235", "s235_2"},                     // letter case ignored; "_1" is taken
      {"  C30 ", "C30"},                      // trimmed, free
      {"abcdefghijklmno", "abcdefghijklm_1"}, // shortened so that the suffix fits
      {"B", "B"},                             // the row's own name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_NE(grid->WriteCell(4, 1, c.typed), gfRefused);
    EXPECT_EQ(db.Materials().GetName(4), c.stored);
  }
  TMaterialNameSet library(2);
  library.Add("S235");
  EXPECT_EQ(library.Take("s235"), "s235_2");
  EXPECT_EQ(library.Take("S235"), "S235_3");
}

TEST_F(MaterialTablesTest, ParameterCellsFollowKindAndCode) {
  // Per column P1..P6: the design value shown (100 + (offset - 173) / 8), 0 for "<invalid>".
  struct Case {
    int32_t kind, code;
    int32_t values[6];
    int32_t firstName;
  };
  const Case cases[] = {
      {mkSteel, 1, {100, 102, 103, 0, 0, 0}, 1100},     {mkSteel, 2, {100, 101, 102, 103, 0, 0}, 1096},
      {mkSteel, 3, {0, 0, 0, 0, 0, 0}, 0},              {mkSteel, 4, {103, 101, 0, 0, 0, 0}, 1104},
      {mkSteel, 5, {100, 101, 102, 103, 0, 0}, 1125},   {mkConcrete, 1, {100, 101, 0, 0, 0, 0}, 1086},
      {mkConcrete, 2, {106, 107, 108, 109, 0, 0}, 1106}, {mkConcrete, 3, {100, 101, 0, 0, 0, 0}, 1091},
      {mkConcrete, 4, {100, 101, 106, 0, 0, 0}, 1087},  {mkConcrete, 5, {106, 109, 0, 0, 0, 0}, 1119},
      {mkConcrete, 6, {0, 0, 0, 0, 0, 0}, 0},           {0, 2, {0, 0, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) db.Materials().AddMaterial(Mat("M" + std::to_string(db.Materials().Count()), c.kind, c.code));
  std::unique_ptr<TAnyagGrid> grid = Grid();
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    const int32_t row = int32_t(k + 1);
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.code));
    for (int32_t p = 0; p < 6; ++p) {
      const std::string text = Cell(*grid, row, 12 + p);
      if (c.values[p] == 0) {
        EXPECT_EQ(text, "<invalid>") << p;
        EXPECT_EQ(grid->ReadCellValue(row, 12 + p), 0);
        continue;
      }
      ASSERT_FALSE(text.empty());
      // The markup mark, as the grid looks for it.
      EXPECT_EQ(text.substr(0, 2), "\xC2\xA4");
      if (p < 4) {
        EXPECT_EQ(grid->ReadCellValue(row, 12 + p), c.values[p]) << p;
      }
    }
    if (c.firstName) {
      EXPECT_EQ(Cell(*grid, row, 12).substr(2, DocumentText(c.firstName).size()), DocumentText(c.firstName));
    }
  }
  // The unit stands in the stress parameters only.
  const std::string stress = Cell(*grid, 7, 12), factor = Cell(*grid, 7, 13);
  EXPECT_NE(stress.find("] = "), std::string::npos);
  EXPECT_EQ(factor.find('['), std::string::npos);
  EXPECT_NE(factor.find("= "), std::string::npos);
}

TEST_F(MaterialTablesTest, NewRowsAreMadeInTheMaterialDialog) {
  std::unique_ptr<TAnyagGrid> grid = Grid();
  ASSERT_EQ(grid->Mode(), 2);
  TTestResponder responder;
  responder.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmAnyagJellemzok*>(&f);
    if (!d) return int(mrCancel);
    d->SetMaterial(Mat("C25/30", mkConcrete, 2));
    return int(mrOk);
  };
  grid->AppendRow();
  ASSERT_EQ(db.Materials().Count(), 1);
  EXPECT_EQ(db.Materials().GetName(1), "C25/30");
  EXPECT_EQ(grid->Mode(), 0);
  EXPECT_EQ(grid->DataRowCount(), 1);
  EXPECT_TRUE(IsLayoutDirty(9));
  // The same name again: the second one is told apart.
  grid->AppendRow();
  EXPECT_EQ(Names(), (std::vector<std::string>{"C25/30", "C25/30_1"}));
  EXPECT_EQ(grid->DataRowCount(), 2);
  // Cancel: the row added for it goes again.
  responder.OnShowModal = [](TForm&) { return int(mrCancel); };
  grid->AppendRow();
  EXPECT_EQ(db.Materials().Count(), 2);
  EXPECT_EQ(grid->DataRowCount(), 2);
}

TEST_F(MaterialTablesTest, WholeRowsPastedOverTheLastRowAndAtTheEnd) {
  for (const char* n : {"A", "B"}) db.Materials().AddMaterial(Mat(n));
  PutBlock(MaterialClipboardBytes({Mat("A", mkSteel), Mat("C"), Mat("C")}));
  std::unique_ptr<TAnyagGrid> grid = Grid();
  grid->SetSelection(TGridRect{1, 2, 1, 2});
  ASSERT_TRUE(grid->PasteFromClipboard());
  // Row 2 replaced, two rows appended; names unique against the rows kept.
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "A_1", "C", "C_1"}));
  EXPECT_EQ(db.Materials().KindOf(2), mkSteel);
  EXPECT_EQ(grid->DataRowCount(), 4);
  EXPECT_TRUE(grid->Modified);
}

TEST_F(MaterialTablesTest, WholeRowsPastedIntoAnEmptyTableTakeThePlaceholderRow) {
  std::unique_ptr<TAnyagGrid> source = Grid();
  for (const char* n : {"X", "Y", "Z"}) db.Materials().AddMaterial(Mat(n));
  source->SetDataRowCount(3);
  source->SetSelection(TGridRect{0, 1, source->ColCount() - 1, 3});
  source->CopyToClipboard();
  std::vector<uint8_t> block;
  ASSERT_TRUE(Clipboard()->GetBuffer(Format(), block));
  EXPECT_EQ(block.size(), 3u * 333u);
  EXPECT_FALSE(Clipboard()->AsText().empty());
  source.reset();

  TKorvDataBase other;
  other.Create();
  auto grid = std::make_unique<TAnyagGrid>(&form, &other);
  grid->SetParent(&form);
  ASSERT_EQ(grid->Mode(), 2);
  ASSERT_TRUE(grid->PasteFromClipboard());
  ASSERT_EQ(other.Materials().Count(), 3);
  EXPECT_EQ(other.Materials().GetName(3), "Z");
  EXPECT_EQ(grid->DataRowCount(), 3);
  EXPECT_EQ(grid->Mode(), 0);
}

TEST_F(MaterialTablesTest, BadBlocksAreRefusedAndChangeNothing) {
  std::vector<uint8_t> good = MaterialClipboardBytes({Mat("P"), Mat("Q")});
  auto withByte = [&](size_t offset, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[offset] = value;
    return b;
  };
  auto withDouble = [&](size_t offset, double value) {
    std::vector<uint8_t> b = good;
    std::memcpy(b.data() + offset, &value, 8);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"short tail", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"one byte", std::vector<uint8_t>(1, 0)},
      {"name length past its field", withByte(333 + 45, 200)},
      {"standard text past its field", withByte(20, 21)},
      {"E_x not a number", withDouble(69, std::numeric_limits<double>::quiet_NaN())},
      {"design value infinite", withDouble(333 + 181, std::numeric_limits<double>::infinity())},
  };
  for (bool empty : {false, true}) {
    TKorvDataBase model;
    model.Create();
    if (!empty) model.Materials().AddMaterial(Mat("A"));
    auto grid = std::make_unique<TAnyagGrid>(&form, &model);
    grid->SetParent(&form);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (empty ? " empty" : ""));
      PutBlock(c.bytes);
      ErrorBoxes().clear();
      const int32_t rows = grid->DataRowCount(), mode = grid->Mode();
      grid->SetSelection(TGridRect{1, 1, 1, 1});
      grid->PasteFromClipboard();
      EXPECT_EQ(model.Materials().Count(), empty ? 0 : 1);
      EXPECT_EQ(grid->DataRowCount(), rows);
      EXPECT_EQ(grid->Mode(), mode);
      EXPECT_FALSE(grid->Modified);
      ASSERT_EQ(ErrorBoxes().size(), 1u);
      EXPECT_EQ(ErrorBoxes()[0], ProgramText(2444) + "|" + ProgramText(15530));
    }
  }
}

TEST_F(MaterialTablesTest, LibraryMaterialsAskAboutNamesTheModelHas) {
  for (const char* n : {"S235", "C20/25"}) db.Materials().AddMaterial(Mat(n));
  std::unique_ptr<TAnyagGrid> grid = Grid();
  static std::vector<bool> answers;
  AskYesNoProc = [](const std::string&, int32_t) {
    const bool a = answers.front();
    answers.erase(answers.begin());
    return a;
  };
  // Yes replaces the material of that name, No adds it under a new one.
  answers = {true, false};
  grid->TakeLibraryRecords({Mat("s235", mkSteel, 2), Mat("C20/25", mkConcrete, 2), Mat("C30/37", mkConcrete, 2)}, true);
  EXPECT_EQ(Names(), (std::vector<std::string>{"s235", "C20/25", "C20/25_1", "C30/37"}));
  EXPECT_EQ(db.Materials().KindOf(1), mkSteel);
  EXPECT_EQ(db.Materials().KindOf(2), 0);
  EXPECT_EQ(grid->DataRowCount(), 4);
  // Overwrite puts one record over the current row, its name made unique.
  grid->MoveToCell(2, 1, true);
  grid->TakeLibraryRecords({Mat("C30/37", mkConcrete, 2)}, false);
  EXPECT_EQ(Names(), (std::vector<std::string>{"s235", "C30/37_1", "C20/25_1", "C30/37"}));
  AskYesNoProc = nullptr;
}

}  // namespace material_tables
