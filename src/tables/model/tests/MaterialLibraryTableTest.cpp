// A design code's material library as a table: whole records read (a short
// tail said on opening and written away only when the user agrees), library
// names made unique with "_2", saved sorted through a sibling renamed over
// the library (a failed save leaves the library, no sibling and the table
// modified), and the question on leaving a modified library.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DesignCodeTable.h"
#include "model/properties/DBAnyagObj.h"
#include "platform/system/FileFaults.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TestResponder.h"
#include "sections/dialogs/frAnyag.h"
#include "tables/model/MaterialTables.h"
#include "tables/model/TableHooks.h"
#include "tables/model/tests/LoadTableFixture.h"

namespace material_library_table {

// Writes material libraries as raw records into a scratch folder, opens them in a TDBAnyagGrid,
// edits a name and compares the file, the rows, the Modified flag and the error boxes. A test
// writes the library before it calls Grid, since the rows are there as soon as the table is made.
// Changes reach the file through Save, through CheckState answered with yes, or when a table with
// CloseResult 1 is destroyed. The hooks and the Agree answer are shared between tests, so SetUp
// and TearDown put them back.
TMaterialRec LibMat(const std::string& name, int32_t kind) {
  TMaterialRec r{};
  r.Standard = 2;
  r.Kind = kind;
  r.Name.Set(name);
  r.Ex = 3e7;
  r.Poisson = 0.2;
  r.Density = 25;
  return r;
}

// The library is the bare memory image of its records with no header, so record k starts at k *
// 333 and whatever is left after the last whole record is a short tail.
std::string LibBytes(const std::vector<TMaterialRec>& records) {
  return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(TMaterialRec));
}

class MaterialLibraryTableTest : public LoadTableFixture {
 protected:
  ScratchFolder dir;
  TTestResponder responder;
  void SetUp() override {
    LoadTableFixture::SetUp();
    // The texts are read; the libraries lie in a folder of the test's own.
    ProgramDir = dir.Path();
    AskYesNoProc = [](const std::string&, int32_t) { return Agree(); };
    // The answer is static and outlives a test, so it goes back to "no" here.
    Agree() = false;
  }
  void TearDown() override {
    AskYesNoProc = nullptr;
    TableHooks().AskYesNoCancel = nullptr;
    // A test that stops at an ASSERT may leave a fault waiting; cleared here, it cannot hit the
    // next test's files.
    sys::ClearFileFaults();
    LoadTableFixture::TearDown();
  }
  // Static so that the hook's lambda can reach it without capturing the fixture.
  static bool& Agree() {
    static bool agree = false;
    return agree;
  }
  std::string LibraryPath() const { return MaterialLibraryPath(dcEurocode); }
  // The stream is a temporary and closes at the end of the statement, so the bytes are in the file
  // before a table opens it. An existing library is replaced whole.
  void WriteLibrary(const std::string& bytes) const { std::ofstream(LibraryPath(), std::ios::binary) << bytes; }
  std::string ReadLibrary() const {
    std::ifstream in(LibraryPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The 2 must mean the same design code as dcEurocode in LibraryPath, or the table would open
  // another file than the tests write.
  std::unique_ptr<TDBAnyagGrid> Grid() {
    auto grid = std::make_unique<TDBAnyagGrid>(&form, &db, 2);
    grid->SetParent(&form);
    return grid;
  }
  static std::string Name(TMaterialGrid& g, int32_t row) {
    std::string s;
    g.ReadCell(row, 1, s);
    return s;
  }
  // Lists the whole folder, so a sibling left behind by a save shows up as a second name.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const sys::FolderEntry& e : sys::ListFolder(dir.Path())) names.push_back(e.name);
    return names;
  }
};

TEST_F(MaterialLibraryTableTest, OpensEveryRecordAndSavesThemSortedInPlace) {
  WriteLibrary(LibBytes({LibMat("C", mkSteel), LibMat("B", mkConcrete), LibMat("Z", 0), LibMat("a", mkSteel)}));
  std::unique_ptr<TDBAnyagGrid> grid = Grid();
  EXPECT_EQ(grid->LayoutNo, 119);
  ASSERT_EQ(grid->DataRowCount(), 4);
  EXPECT_EQ(Name(*grid, 1), "C");
  EXPECT_TRUE(ErrorBoxes().empty());
  // A name another record bears gets "_2" in a library.
  ASSERT_NE(grid->WriteCell(3, 1, "b"), gfRefused);
  EXPECT_EQ(Name(*grid, 3), "b_2");
  // No Save is called: destroying the table with this result is what writes the library.
  grid->CloseResult = 1;
  grid.reset();
  // Kind names Concrete < Other < Steel, then names ignoring case.
  const std::string saved = ReadLibrary();
  ASSERT_EQ(saved.size(), 4u * 333u);
  std::vector<std::string> order;
  for (size_t k = 0; k < 4; ++k) {
    TMaterialRec r;
    std::memcpy(&r, saved.data() + k * 333, 333);
    order.push_back(r.Name.Get());
  }
  // "B" is concrete, "b_2" has kind 0 and sorts as Other, then come the two steels. "a" stands
  // before "C" only because case is ignored; by character code it would follow.
  EXPECT_EQ(order, (std::vector<std::string>{"B", "b_2", "a", "C"}));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{NameAfterLastBackslash(LibraryPath())});
}

TEST_F(MaterialLibraryTableTest, AShortLibraryIsSaidAndOverwrittenOnlyWhenTheUserAgrees) {
  const std::string whole = LibBytes({LibMat("A", mkSteel), LibMat("B", mkSteel)});
  // One byte, a middling rest and one byte less than a whole record: none of them may count as a
  // third row.
  for (size_t tail : {1u, 100u, 332u}) {
    SCOPED_TRACE(tail);
    const std::string file = whole + std::string(tail, 'x');
    WriteLibrary(file);
    ErrorBoxes().clear();
    std::unique_ptr<TDBAnyagGrid> grid = Grid();
    EXPECT_EQ(grid->DataRowCount(), 2);
    EXPECT_EQ(grid->LostTail(), int64_t(tail));
    ASSERT_EQ(ErrorBoxes().size(), 1u);
    EXPECT_NE(ErrorBoxes()[0].find(std::to_string(tail)), std::string::npos);
    ASSERT_NE(grid->WriteCell(1, 1, "A2"), gfRefused);
    // Refused, Save reports failure and the file keeps its tail; the edit stays in the table, so
    // the second Save, now agreed to, can still write it. That leaves two records, 666 bytes, and
    // the tail is gone.
    Agree() = false;
    EXPECT_FALSE(grid->Save());
    EXPECT_EQ(ReadLibrary(), file);
    EXPECT_TRUE(grid->Modified);
    Agree() = true;
    EXPECT_TRUE(grid->Save());
    EXPECT_EQ(ReadLibrary().size(), 2u * 333u);
    EXPECT_FALSE(grid->Modified);
  }
}

TEST_F(MaterialLibraryTableTest, AFailedSaveKeepsTheLibraryAndTheChanges) {
  const std::string file = LibBytes({LibMat("A", mkSteel)});
  WriteLibrary(file);
  std::unique_ptr<TDBAnyagGrid> grid = Grid();
  ASSERT_NE(grid->WriteCell(1, 1, "B"), gfRefused);
  // The name is edited once, before the loop, so each failed save must leave the change in the
  // table for the next round and for the good save at the end.
  for (sys::FileFault fault : {sys::FileFault::WriteFails, sys::FileFault::ShortWrite, sys::FileFault::RenameFails}) {
    SCOPED_TRACE(int(fault));
    sys::InjectFileFault(fault, 1);
    ErrorBoxes().clear();
    EXPECT_FALSE(grid->Save());
    ASSERT_EQ(ErrorBoxes().size(), 1u);
    // The part before "|" is the fixed message; what follows it is not compared.
    EXPECT_EQ(ErrorBoxes()[0].substr(0, ErrorBoxes()[0].find('|')), ProgramText(2527));
    EXPECT_TRUE(grid->Modified);
    EXPECT_EQ(ReadLibrary(), file);
    EXPECT_EQ(FolderNames().size(), 1u);
  }
  sys::ClearFileFaults();
  EXPECT_TRUE(grid->Save());
  EXPECT_EQ(Name(*grid, 1), "B");
}

// Leaving a modified library asks the program's yes/no/cancel question;
// without that question nothing typed is lost.
TEST_F(MaterialLibraryTableTest, LeavingAModifiedLibraryAsks) {
  const std::string file = LibBytes({LibMat("A", mkSteel)});
  // Static locals can be used in the lambda without a capture; the loop sets the answer before
  // each question.
  static int32_t answer = mrCancel;
  static std::vector<std::string> asked;
  const auto ask = [](const std::string& text) {
    asked.push_back(text);
    return answer;
  };
  struct Case {
    int32_t answer;
    bool hook;
    bool leaves;
    const char* stored;
    const char* shown;
  };
  // Cancel stays and keeps the typed "B" in the table alone. No leaves and puts the stored "A"
  // back in the table. Yes leaves after "B" is saved. In the last row no question can be put, so
  // the yes is not used: the table is not left and "B" stays unsaved.
  const Case cases[] = {{mrCancel, true, false, "A", "B"},
                        {mrNo, true, true, "A", "A"},
                        {mrYes, true, true, "B", "B"},
                        {mrYes, false, false, "A", "B"}};
  const std::string question = ProgramText(2572) + "|" + ProgramText(2531);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.answer << (c.hook ? " asked" : " no hook"));
    WriteLibrary(file);
    std::unique_ptr<TDBAnyagGrid> grid = Grid();
    ASSERT_NE(grid->WriteCell(1, 1, "B"), gfRefused);
    answer = c.answer;
    asked.clear();
    // Clears the hook of the case before, which would otherwise still answer in the row without
    // one.
    TableHooks().AskYesNoCancel = nullptr;
    if (c.hook) TableHooks().AskYesNoCancel = ask;
    EXPECT_EQ(grid->CheckState(), c.leaves);
    EXPECT_EQ(asked, c.hook ? std::vector<std::string>{question} : std::vector<std::string>{});
    EXPECT_EQ(grid->Modified, !c.leaves);
    TMaterialRec r;
    std::memcpy(&r, ReadLibrary().data(), 333);
    EXPECT_EQ(r.Name.Get(), c.stored);
    EXPECT_EQ(Name(*grid, 1), c.shown);
  }
  // Unmodified: no question.
  TableHooks().AskYesNoCancel = ask;
  asked.clear();
  WriteLibrary(file);
  std::unique_ptr<TDBAnyagGrid> grid = Grid();
  // The hook is in place, so an empty list means that no question was put, not that none could be.
  EXPECT_TRUE(grid->CheckState());
  EXPECT_TRUE(asked.empty());
}

TEST_F(MaterialLibraryTableTest, AMissingLibraryIsAnEmptyTableThatCanBeFilled) {
  std::unique_ptr<TDBAnyagGrid> grid = Grid();
  EXPECT_EQ(grid->Mode(), 2);
  EXPECT_EQ(grid->FreshCode(), 2);
  // AppendRow opens a modal form; this answers in the user's place, fills the material form and
  // accepts it. Any other form is accepted unfilled.
  responder.OnShowModal = [](TForm& f) {
    TMaterialRec r = LibMat("N", mkSteel);
    // LibMat leaves these fields at zero, so they are filled here; the design values become 100 to
    // 109.
    r.Ey = r.Ex;
    r.AlphaT = 1e-5;
    for (int k = 0; k < 10; ++k) r.Design[k] = 100 + k;
    if (auto* d = dynamic_cast<TfrmAnyagJellemzok*>(&f)) d->SetMaterial(r);
    return int(mrOk);
  };
  grid->AppendRow();
  ASSERT_EQ(grid->RecordCount(), 1);
  EXPECT_EQ(grid->RowRecord(1).Standard, 2);
  EXPECT_TRUE(grid->Save());
  // The library did not exist before; Save creates it with one record.
  EXPECT_EQ(ReadLibrary().size(), 333u);
}

}  // namespace material_library_table
