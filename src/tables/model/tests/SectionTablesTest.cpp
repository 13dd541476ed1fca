// The cross-section tables: the rules of each column, the two code lists,
// unique names, whole sections with their geometry through the clipboard
// (damaged blocks refused whole), and the library tables' private copy,
// short files and saving over the library.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/FileProcs.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/tests/PackedField.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Clipbrd.h"
#include "platform/system/SysClipboard.h"
#include "platform/system/SysFileOps.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Form.h"
#include "sections/SzelvenyDBFile.h"
#include "tables/model/ModelTableFactory.h"
#include "tables/model/SectionClipboard.h"
#include "tables/model/SectionTables.h"
#include "tables/model/TableHooks.h"
#include "tables/model/tests/LoadTableFixture.h"

namespace section_tables {

// Gives the tests a second model, a private folder for library files and recorded boxes in place
// of real ones. Model tables are built over db or other and library tables over a file in the
// folder; both pass through Shown, which sets up the columns and the mode. Warnings, questions and
// the answer are shared by the whole process, so SetUp resets them, and it empties the clipboard
// so that nothing copied by an earlier test is pasted.
class SectionTablesTest : public LoadTableFixture {
 protected:
  // The target of pastes, so that sections really cross from one model to another.
  TKorvDataBase other;
  std::string folder;

  static std::vector<std::string>& Warnings() {
    static std::vector<std::string> w;
    return w;
  }
  static std::vector<std::string>& Questions() {
    static std::vector<std::string> q;
    return q;
  }
  // What the yes/no question gets as its answer. It is static because the hook is a lambda without
  // captures.
  static bool& Answer() {
    static bool a = true;
    return a;
  }

  void SetUp() override {
    // The base comes first here and last in TearDown, so its environment surrounds what this class
    // adds.
    LoadTableFixture::SetUp();
    other.Create();
    Warnings().clear();
    Questions().clear();
    Answer() = true;
    ShowWarningProc = [](const std::string& text, int32_t) { Warnings().push_back(text); };
    AskYesNoProc = [](const std::string& text, int32_t) {
      Questions().push_back(text);
      return Answer();
    };
    folder = sys::CreatePrivateTempFolder("sectab");
    sys::EmptyClipboard();
  }
  void TearDown() override {
    // Tests install this hook themselves, and it would otherwise stay set for the next test.
    TableHooks().AskYesNoCancel = nullptr;
    ShowWarningProc = nullptr;
    AskYesNoProc = nullptr;
    sys::RemoveFolderTree(folder);
    LoadTableFixture::TearDown();
  }

  // A section with numbers but no drawn geometry. The record is zeroed first, so whole records can
  // be compared byte by byte, and the area is above zero as the area column demands.
  static TSzelvenyRec Rec(const std::string& name, double area = 10) {
    TSzelvenyRec r;
    std::memset(&r, 0, sizeof r);
    r.Name.Set(name);
    r.A = area;
    r.StressPointCount = 1;
    return r;
  }
  // A drawn rectangle named name at the end of the list.
  static void Drawn(TSzelvenyList& list, const std::string& name, double a, double b) {
    list.AddRectangle(0, true, a, b);
    TSzelvenyRec r;
    // Sections count from 1, so Count() is the number of the rectangle just added.
    list.GetSection(list.Count(), r);
    r.Name.Set(name);
    list.PutSection(list.Count(), r);
  }
  template <class G>
  std::unique_ptr<G> Shown(std::unique_ptr<G> grid) {
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 780, 280);
    grid->SetupColumns();
    // Mode 0 is for a table with rows. An empty one gets mode 2, in which it shows a placeholder
    // row.
    grid->SetMode(grid->Sections() > 0 ? 0 : 2);
    return grid;
  }
  std::unique_ptr<TSzelvenyGrid> ModelGrid(TKorvDataBase& model) {
    return Shown(std::make_unique<TSzelvenyGrid>(&form, &model));
  }
  static std::string Cell(TTmrDrawGrid& grid, int32_t row, int32_t column) {
    std::string text;
    grid.ReadCell(row, column, text);
    return text;
  }
  static std::string Name(TSzelvenyList& list, int32_t i) { return list.GetName(i); }
  // Every section's name, in order.
  static std::vector<std::string> Names(TSzelvenyList& list) {
    std::vector<std::string> n;
    for (int32_t i = 1; i <= list.Count(); ++i) n.push_back(list.GetName(i));
    return n;
  }
  static int32_t Segments(TSzelvenyList& list, int32_t i) { return list.SegmentCount(i); }
  // Copies rows first..last of the grid as the user does: whole rows selected.
  static void CopyRows(TTmrDrawGrid& grid, int32_t first, int32_t last) {
    // Column 0 to the last one selects whole rows, which puts the section block with the geometry
    // on the clipboard.
    grid.SetSelection(TGridRect{0, first, grid.ColCount() - 1, last});
    grid.CopyToClipboard();
  }
  // Saves a library whose header carries profile type 100, with its sections in the order given.
  // The sections are plain records without geometry.
  std::string LibraryFile(const std::string& name, const std::vector<std::string>& sections) {
    const std::string path = folder + "/" + name;
    TSzelvenyDBFile lib;
    TSzelvLibHeader h{};
    h.Title.Set("Test library");
    h.Family = 100;
    lib.CreateNew(path, h);
    // Writing at one past the count appends.
    for (const std::string& s : sections) lib.PutSection(lib.Count() + 1, Rec(s));
    lib.Save();
    return path;
  }
  static std::vector<uint8_t> Bytes(const std::string& path) {
    std::vector<uint8_t> b;
    ReadWholeFile(path, b);
    return b;
  }
  static void Write(const std::string& path, const std::vector<uint8_t>& b) {
    // A failed ASSERT leaves only this function; the calling test goes on with its next line.
    ASSERT_TRUE(sys::WriteFileWhole(path, b.data(), int64_t(b.size())).ok);
  }
};

// ---- Column rules ------------------------------------------------------------------

TEST_F(SectionTablesTest, EachQuantityColumnKeepsItsRuleTypedOrPasted) {
  struct Case {
    int32_t column;
    double value;
    int32_t message;  // 0 accepted
  };
  // Columns 4, 5, 8, 11 to 13, 16 and 17 refuse zero. Columns 6, 7, 9, 10 and 15 refuse a negative
  // value, and where zero is tried, in 6, 9 and 15, it is accepted. Columns 14, 18 and 19 take a
  // negative value.
  const Case cases[] = {
      {4, 0, 2578},  {4, 0.2, 0},    {5, 0, 2579},   {6, 0, 0},     {6, -0.01, 2580}, {7, -0.01, 2581},
      {8, 0, 2556},  {8, -1, 2556},  {8, 0.01, 0},   {9, 0, 0},     {10, -1, 2555},   {11, 0, 2557},
      {12, 0, 2557}, {13, -1, 2557}, {14, -3, 0},    {15, 0, 0},    {15, -1, 2559},   {16, 0, 2558},
      {17, 0, 2558}, {18, -3, 0},    {19, -3, 0},
  };
  db.Sections().AddSection(Rec("S1"));
  auto grid = ModelGrid(db);
  for (const Case& c : cases) {
    // Typing and pasting enter through different methods, WriteCell and WriteCellValue, and must
    // give the same answer and the same message.
    for (bool typed : {true, false}) {
      SCOPED_TRACE(std::to_string(c.column) + (typed ? " typed " : " pasted ") + std::to_string(c.value));
      ErrorBoxes().clear();
      TSzelvenyRec before;
      // Read in each round, because the accepted values before it have changed the record.
      db.Sections().GetSection(1, before);
      // Zero and the sign read the same in every unit; a typed text goes
      // through the display unit, a pasted value is internal.
      const double shown = c.value == 0 ? 0 : (c.value < 0 ? -1 : 1);
      const TGridFrissites r = typed ? grid->WriteCell(1, c.column, c.value == 0 ? "0" : (shown < 0 ? "-1" : "1"))
                                     : grid->WriteCellValue(1, c.column, c.value);
      TSzelvenyRec after;
      db.Sections().GetSection(1, after);
      if (c.message == 0) {
        EXPECT_EQ(r, gfCell);
        EXPECT_TRUE(ErrorBoxes().empty());
        // Compares the sign alone, since the stored size of a typed number depends on the display
        // unit.
        EXPECT_EQ(grid->ReadCellValue(1, c.column) < 0, c.value < 0);
      } else {
        EXPECT_EQ(r, gfRefused);
        ASSERT_EQ(ErrorBoxes().size(), 1u);
        EXPECT_EQ(ErrorBoxes()[0], ProgramText(470) + "|" + ProgramText(c.message));
        // The whole record is compared, so a refusal that touched a neighbouring field would show
        // as well.
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
      }
    }
  }
  ErrorBoxes().clear();
  EXPECT_EQ(grid->WriteCell(1, 8, "abc"), gfRefused);
  EXPECT_EQ(ErrorBoxes().size(), 1u);
}

TEST_F(SectionTablesTest, CodeListsMapStoredCodesBothWays) {
  struct Read {
    uint8_t classCode, family;
    std::string code, profile;
  };
  // The texts run in step with the codes: class code 1 is text 368 + 1, and profile type 111 is
  // 373 + 11 = 384. Zero has its own item in both lists. A class code without an item, 7, shows as
  // empty, while profile type 99 shows as its number.
  const Read reads[] = {
      {1, 100, DocumentText(369), DocumentText(373)}, {3, 111, DocumentText(371), DocumentText(384)},
      {0, 0, DocumentText(368), DocumentText(372)},   {7, 105, "", DocumentText(378)},
      {2, 99, DocumentText(370), "99"},  // a stored code without an item still shows
  };
  for (const Read& c : reads) {
    // The count goes into the name, which gives R0 to R4.
    TSzelvenyRec r = Rec("R" + std::to_string(db.Sections().Count()));
    r.ClassCode = c.classCode;
    r.Family = c.family;
    db.Sections().AddSection(r);
  }
  auto grid = ModelGrid(db);
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Cell(*grid, i + 1, 2), reads[i].code) << i;
    EXPECT_EQ(Cell(*grid, i + 1, 3), reads[i].profile) << i;
  }
  struct Write {
    int32_t column;
    std::string text;
    int32_t stored;  // -1 refused
  };
  // An unknown text is treated differently in the two columns: for the class code it stores 0, for
  // the profile type it is refused.
  const Write writes[] = {
      {2, DocumentText(369), 1}, {2, DocumentText(371), 3}, {2, DocumentText(368), 0}, {2, "rolled?", 0},
      {3, DocumentText(373), 100}, {3, DocumentText(383), 110}, {3, DocumentText(372), 0}, {3, "Z", -1},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.text);
    // Row 1 gets codes that are not zero before each write, so a stored 0 can be told from a cell
    // that was not written.
    TSzelvenyRec r = Rec("W");
    r.Family = 104;
    r.ClassCode = 2;
    db.Sections().PutSection(1, r);
    ErrorBoxes().clear();
    const TGridFrissites result = grid->WriteCell(1, w.column, w.text);
    db.Sections().GetSection(1, r);
    if (w.stored < 0) {
      EXPECT_EQ(result, gfRefused);
      EXPECT_EQ(ErrorBoxes().size(), 1u);
      EXPECT_EQ(Copied(r.Family), 104);  // never stored as a code without an item
    } else {
      EXPECT_EQ(result, gfCell);
      EXPECT_EQ(w.column == 2 ? r.ClassCode : r.Family, w.stored);
    }
  }
}

TEST_F(SectionTablesTest, NamesAreTrimmedMadeUniqueAndNeverEmpty) {
  for (const char* n : {"IPE 200", "ABCDEFGHIJKLMNOPQR", "X"}) db.Sections().AddSection(Rec(n));
  auto grid = ModelGrid(db);
  struct Case {
    std::string typed, stored;
  };
  // The last clash is cut before its suffix: 16 letters and "_1" make 18 characters, as many as
  // were typed.
  const Case cases[] = {
      {"  ipe 200 ", "ipe 200_1"},                // case-insensitive clash
      {"ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKLMNOP_1"},  // cut to the field
      {"X", "X"},                                  // its own name
  };
  for (const Case& c : cases) {
    // The cases follow one another on row 3. The first one gives up the name X, so it is free when
    // the last case types it.
    EXPECT_EQ(grid->WriteCell(3, 1, c.typed), gfCell);
    EXPECT_EQ(Name(db.Sections(), 3), c.stored);
  }
  ErrorBoxes().clear();
  // Trimming leaves nothing of the blanks, so the name is refused and X stays.
  EXPECT_EQ(grid->WriteCell(3, 1, "   "), gfRefused);
  ASSERT_EQ(ErrorBoxes().size(), 1u);
  EXPECT_EQ(ErrorBoxes()[0], ProgramText(2553) + "|" + ProgramText(2554));
  EXPECT_EQ(Name(db.Sections(), 3), "X");
}

TEST_F(SectionTablesTest, ANewRowStartsWithOneStressPointAndTheTablesProfileType) {
  auto grid = ModelGrid(db);
  // Moves the empty table to mode 1, in which writes go to the new row.
  grid->AppendRow();
  ASSERT_EQ(grid->Mode(), 1);
  EXPECT_EQ(grid->WriteCell(1, 1, "New"), gfCell);
  EXPECT_EQ(grid->WriteCell(1, 8, "2"), gfCell);
  EXPECT_EQ(db.Sections().Count(), 0);  // the buffer until the row ends
  // The count of stress points is there before it is typed; a new row does not start from a zeroed
  // record.
  EXPECT_EQ(Cell(*grid, 1, 20), "1");
  EXPECT_EQ(grid->RowEnd(), gfAll);
  ASSERT_EQ(db.Sections().Count(), 1);
  TSzelvenyRec r;
  db.Sections().GetSection(1, r);
  EXPECT_EQ(r.Name.Get(), "New");
  EXPECT_EQ(Copied(r.StressPointCount), 1);
  // A model table gives new rows profile type 0, where a library table has a type of its own.
  EXPECT_EQ(Copied(r.Family), 0);
  // The area was typed in the display unit, so the test asks only for a value above zero.
  EXPECT_GT(Copied(r.A), 0);
  EXPECT_TRUE(grid->Modified);
}

// ---- Clipboard ------------------------------------------------------------------------

TEST_F(SectionTablesTest, WholeSectionsWithGeometryGoToAnotherModel) {
  // Two drawn sections and one without geometry, so the block has to carry both kinds.
  Drawn(db.Sections(), "R1", 0.2, 0.4);
  Drawn(db.Sections(), "R2", 0.3, 0.5);
  db.Sections().AddSection(Rec("Plain"));
  auto source = ModelGrid(db);
  CopyRows(*source, 1, 3);
  ASSERT_TRUE(sys::ClipboardHasFormat(SectionClipFormatNumber()));

  // Differs from R2 in letter case alone. The paste lands on this row, so it is replaced by R1 and
  // the pasted R2 keeps its name.
  other.Sections().AddSection(Rec("r2"));
  auto target = ModelGrid(other);
  target->SetSelection(TGridRect{0, 1, target->ColCount() - 1, 1});
  ASSERT_TRUE(target->PasteFromClipboard());
  // Pasted over the selected row and appended after it, the names unique.
  EXPECT_EQ(Names(other.Sections()), (std::vector<std::string>{"R1", "R2", "Plain"}));
  EXPECT_EQ(Segments(other.Sections(), 1), Segments(db.Sections(), 1));
  EXPECT_EQ(Segments(other.Sections(), 2), Segments(db.Sections(), 2));
  EXPECT_GT(Segments(other.Sections(), 2), 0);
  EXPECT_EQ(target->DataRowCount(), 3);

  // Pasted at the end of a table that has them: "_1".
  auto again = ModelGrid(other);
  // Moves the paste behind the last row, so nothing is replaced and all three names now clash.
  again->AppendRow();
  ASSERT_TRUE(again->PasteFromClipboard());
  EXPECT_EQ(Names(other.Sections()), (std::vector<std::string>{"R1", "R2", "Plain", "R1_1", "R2_1", "Plain_1"}));
  double y0, z0, y1, z1, v0, w0, v1, w1;
  // Section 5 is the second copy of R2. Width and height are compared as differences, so the
  // position of the outline does not matter.
  other.Sections().GetBounds(5, y0, z0, y1, z1);
  db.Sections().GetBounds(2, v0, w0, v1, w1);
  EXPECT_DOUBLE_EQ(y1 - y0, v1 - v0);
  EXPECT_DOUBLE_EQ(z1 - z0, w1 - w0);
}

TEST_F(SectionTablesTest, PastingIntoAnEmptyTableFillsThePlaceholderRowFirst) {
  Drawn(db.Sections(), "A", 0.2, 0.4);
  Drawn(db.Sections(), "B", 0.2, 0.4);
  auto source = ModelGrid(db);
  CopyRows(*source, 1, 2);
  auto target = ModelGrid(other);
  // Mode 2 shows a placeholder row with no section behind it. A must fill it and B follow, which
  // leaves two rows and no blank one.
  ASSERT_EQ(target->Mode(), 2);
  ASSERT_TRUE(target->PasteFromClipboard());
  EXPECT_EQ(other.Sections().Count(), 2);
  EXPECT_EQ(target->DataRowCount(), 2);
  EXPECT_EQ(target->Mode(), 0);
}

namespace {
// The byte position of block id's data (after its head); 0 when absent.
size_t BlockData(const std::vector<uint8_t>& b, uint16_t id) {
  size_t p = 0;
  // A block is a head of 6 bytes, a 2-byte id and a 4-byte length, followed by its data. The walk
  // steps over 6 + n bytes at a time. Data starts at 6 at the earliest, so 0 is free to mean
  // absent.
  while (p + 6 <= b.size()) {
    uint16_t i;
    int32_t n;
    // Copied out, because the fields need not be aligned for their type.
    std::memcpy(&i, &b[p], 2);
    std::memcpy(&n, &b[p + 2], 4);
    if (i == id) return p + 6;
    p += 6 + size_t(n);
  }
  return 0;
}
// The caller names T, and its size decides how many bytes are overwritten.
template <class T>
void Poke(std::vector<uint8_t>& b, size_t at, T v) {
  std::memcpy(&b[at], &v, sizeof v);
}
}  // namespace

TEST_F(SectionTablesTest, ADamagedBlockIsRefusedWholeAndTheTableStaysAsItWas) {
  Drawn(db.Sections(), "A", 0.2, 0.4);
  Drawn(db.Sections(), "B", 0.3, 0.4);
  const std::vector<uint8_t> good = SectionClipBytes(db.Sections(), 1, 2);
  // The undamaged block must pass first; otherwise the refusals below would prove nothing.
  ASSERT_TRUE(IsSoundSectionClip(good.data(), good.size()));
  const size_t sec = BlockData(good, 617), dir = BlockData(good, 242), seg = BlockData(good, 244);
  const size_t cont = BlockData(good, 245), item = BlockData(good, 246);
  ASSERT_TRUE(sec && dir && seg && cont && item);
  struct Damage {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> make;
  };
  // The length field lies 4 bytes before a block's data. A section record has 306 bytes, so a
  // length of 305 ends inside one. Two sections were copied, so geometry index 3 points past the
  // directory. A single byte added at the end is too short for a 6-byte head.
  const Damage damages[] = {
      {"cut inside a head", [](auto& b) { b.push_back(1); }},
      {"cut inside the data", [](auto& b) { b.resize(b.size() - 1); }},
      {"negative length", [&](auto& b) { Poke<int32_t>(b, sec - 4, -306); }},
      {"part of a section record", [&](auto& b) { Poke<int32_t>(b, sec - 4, 305); }},
      {"geometry index past the directory", [&](auto& b) { Poke<int32_t>(b, sec + 142, 3); }},
      {"negative geometry index", [&](auto& b) { Poke<int32_t>(b, sec + 142, -1); }},
      {"ten stress points", [&](auto& b) { b[sec + 69] = 10; }},
      {"segments past their block", [&](auto& b) { Poke<int32_t>(b, dir + 1, 1000); }},
      {"contours past their block", [&](auto& b) { Poke<uint16_t>(b, dir + 17, 50); }},
      {"geometry kind 2", [&](auto& b) { b[dir] = 2; }},
      {"items past their block", [&](auto& b) { Poke<int32_t>(b, cont, 999); }},
      {"item naming a segment of another section", [&](auto& b) { Poke<uint16_t>(b, item, 99); }},
      {"segment of a part that is not there", [&](auto& b) { Poke<uint16_t>(b, seg + 16, 9); }},
      {"a second section block", [&](auto& b) {
         const std::vector<uint8_t> again(b.begin() + int64_t(sec) - 6, b.begin() + int64_t(sec) + 306);
         b.insert(b.end(), again.begin(), again.end());
       }},
  };
  other.Sections().AddSection(Rec("Kept"));
  auto target = ModelGrid(other);
  auto empty = ModelGrid(db);
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    // Each damage is done to a fresh copy, so the faults do not add up.
    std::vector<uint8_t> bad = good;
    d.make(bad);
    EXPECT_FALSE(IsSoundSectionClip(bad.data(), bad.size()));
    sys::EmptyClipboard();
    // Readable text lies beside the damaged block. The paste must not fall back on it, which the
    // unchanged list of names shows.
    sys::SetClipboardText("A\t1\r\n");
    sys::SetClipboardData(SectionClipFormatNumber(), bad);
    ErrorBoxes().clear();
    // The selection is on the row of "Kept", so a paste that got through even in part would
    // overwrite it.
    target->SetSelection(TGridRect{0, 1, target->ColCount() - 1, 1});
    target->PasteFromClipboard();
    EXPECT_EQ(Names(other.Sections()), std::vector<std::string>{"Kept"});
    ASSERT_EQ(ErrorBoxes().size(), 1u);
    EXPECT_EQ(ErrorBoxes()[0], ProgramText(470) + "|" + ProgramText(15416));
    EXPECT_EQ(target->DataRowCount(), 1);
  }
}

// ---- Library tables ------------------------------------------------------------------

TEST_F(SectionTablesTest, ALibraryTableWorksOnAPrivateCopyAndReplacesTheLibraryWhole) {
  // Stored out of order, so the sorting on saving can be seen at the end.
  const std::string path = LibraryFile("LIB.SEC", {"B", "A"});
  const std::vector<uint8_t> before = Bytes(path);
  std::string temp;
  {
    auto grid = Shown(std::make_unique<TDBSzelvenyGrid>(&form, &db, path, "Lib", 0));
    ASSERT_NE(grid->Library(), nullptr);
    // The table was made with profile type 0; the 100 comes from the library's header.
    EXPECT_EQ(grid->DefaultFamily, 100);
    EXPECT_EQ(grid->DataRowCount(), 2);
    temp = grid->TempName();
    EXPECT_TRUE(sys::FileExists(temp));
    // A second table on the same library gets a temporary file of its own, so the two do not write
    // into each other's copy.
    auto second = Shown(std::make_unique<TDBSzelvenyGrid>(&form, &db, path, "Lib", 0));
    EXPECT_NE(second->TempName(), temp);
    // Row 1 is B, the first section in the file.
    EXPECT_EQ(grid->WriteCell(1, 1, "C"), gfCell);
    EXPECT_EQ(Bytes(path), before);  // the library only when kept
    // Cancel keeps the table open and the file untouched.
    TableHooks().AskYesNoCancel = [](const std::string&) { return int32_t(mrCancel); };
    EXPECT_FALSE(grid->CanClose());
    EXPECT_EQ(Bytes(path), before);
    TableHooks().AskYesNoCancel = [](const std::string&) { return int32_t(mrYes); };
    EXPECT_TRUE(grid->CanClose());
    // After the save the list is closed, and LoadRows has to open it again before rows can be
    // read.
    EXPECT_EQ(grid->List(), nullptr);
    // Shown again, the table works on its copy once more.
    grid->LoadRows();
    EXPECT_EQ(grid->Sections(), 2);
  }
  // The grid was destroyed at the end of the block, and its private copy went with it.
  EXPECT_FALSE(sys::FileExists(temp));
  EXPECT_TRUE(TSzelvenyDBFile::IsSoundLibraryFile(path));
  TSzelvenyDBFile lib;
  lib.Open(path);
  EXPECT_EQ(Names(lib), (std::vector<std::string>{"A", "C"}));  // sorted by name
}

TEST_F(SectionTablesTest, AShortLibraryFileOpensWithItsWholeRecordsAndIsReplacedOnlyWhenAllowed) {
  const std::string path = LibraryFile("SHORT.SEC", {"A", "B", "C"});
  const std::vector<uint8_t> whole = Bytes(path);
  // Finds the start of the section data, from which the cuts below are measured.
  const size_t sec = BlockData(whole, kLibraryBlocks.Sections);
  ASSERT_NE(sec, 0u);
  struct Case {
    const char* what;
    size_t cut;  // bytes taken off the end of the section block
    int32_t rows;  // whole section records left
  };
  // The section block is written last but one: cut it by making its
  // length claim more than is there.
  const Case cases[] = {{"part of a record", 100, 2}, {"one byte", 1, 2}, {"two records and a bit", 2 * 306 + 5, 0}};
  for (const Case& c : cases) {
    for (bool allow : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (allow ? " allowed" : " refused"));
      // The file ends inside the section data while the block's head still claims the full length.
      std::vector<uint8_t> b(whole.begin(), whole.begin() + int64_t(sec) + 3 * 306 - int64_t(c.cut));
      Write(path, b);
      Warnings().clear();
      Questions().clear();
      Answer() = allow;
      {
        auto grid = Shown(std::make_unique<TDBSzelvenyGrid>(&form, &db, path, "Short", 0));
        ASSERT_NE(grid->Library(), nullptr);
        EXPECT_TRUE(grid->OpenedDamaged());
        EXPECT_EQ(grid->Sections(), c.rows);
        EXPECT_EQ(Warnings().size(), 1u);
        // Marked as changed by hand and closed with OK, so that destroying the grid at the end of
        // this block tries to save and asks first.
        grid->Modified = true;
        grid->CloseResult = mrOk;
      }
      EXPECT_EQ(Questions().size(), 1u);
      // Allowed, the library is replaced by a sound one, even in the case where no record could be
      // read. Refused, the damaged file keeps its bytes.
      if (allow) EXPECT_TRUE(TSzelvenyDBFile::IsSoundLibraryFile(path));
      else EXPECT_EQ(Bytes(path), b);
    }
  }
}

TEST_F(SectionTablesTest, ALibraryThatCannotBeWrittenSaysSoAndStaysOpenAndModified) {
  const std::string path = folder + "/ADIR.SEC";
  std::string reason;
  ASSERT_TRUE(sys::MakeFolder(path, reason));  // no file can replace a folder
  auto grid = Shown(std::make_unique<TDBSzelvenyGrid>(&form, &db, path, "New", 105));
  ASSERT_NE(grid->Library(), nullptr);
  // A path with no library file behind it opens as a new library instead of failing.
  EXPECT_TRUE(grid->NewLibrary());
  grid->AppendRow();
  grid->WriteCell(1, 1, "N");
  // The area must be above zero, so it is filled in before the row ends.
  grid->WriteCell(1, 8, "1");
  grid->RowEnd();
  ErrorBoxes().clear();
  TableHooks().AskYesNoCancel = [](const std::string&) { return int32_t(mrYes); };
  // The answer is Yes, but the save fails, so the table may not close. It stays modified and its
  // private copy stays on disk, which keeps the typed section.
  EXPECT_FALSE(grid->CanClose());
  EXPECT_TRUE(grid->Modified);
  ASSERT_EQ(ErrorBoxes().size(), 1u);
  // The message must name the library that could not be written.
  EXPECT_NE(ErrorBoxes()[0].find(path), std::string::npos);
  EXPECT_TRUE(sys::FileExists(grid->TempName()));
}

TEST_F(SectionTablesTest, TheFactoryMakesALibraryTableWithItsGroupsProfileType) {
  auto lib = CreateSectionLibraryGrid(1301, folder + "/X.SEC", "X", &form, &db);
  auto* l = dynamic_cast<TDBSzelvenyGrid*>(lib.get());
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->TablaJelleg, tjSzelvenytar);
  EXPECT_EQ(l->HelpContext, 146);
  EXPECT_EQ(l->DefaultFamily, 0);  // group 13: general sections
  // The profile type follows from the table id: 1301 belongs to group 13 and gives 0, 601 gives
  // 105. The grid is a temporary that lives until the end of this statement, so the pointer must
  // not be kept.
  EXPECT_EQ(dynamic_cast<TDBSzelvenyGrid*>(CreateSectionLibraryGrid(601, "Y", "Y", &form, &db).get())->DefaultFamily,
            105);
}

}  // namespace section_tables
