// The table snapshots of the reports: the notices of the model tables on
// the stored sets (parts, materials, sections, load cases, renumbered
// entities), side entries and their keys through deletion and copying, the
// model-file blocks saved and read back and refused when damaged, the .tbl
// file names and the clean-up of the images folder, and a real model table
// rebuilt from its snapshot with its rows, title and shown columns, the
// model's selection and filter put back afterwards.
#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/tests/ModelFixture.h"
#include "reports/GridManager.h"
#include "reports/TableFactory.h"
#include "results/store/TeherKapcsObj.h"
#include "results/texts/TextContext.h"
#include "tables/model/BarTables.h"
#include "tables/model/KVEGrid.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/TableSnapshot.h"
#include "tables/model/TableRefresh.h"
#include "ui/controls/SajatGrid.h"

namespace fs = std::filesystem;

namespace {

// The snapshot sets a test gives; empty: none.
struct GridManagerSets {
  // Members by number, not by flag. Each field starts empty, so a designated initialiser names
  // just the sets its test is about.
  std::vector<int32_t> parts{}, cases{}, nodes{}, lines{}, lineElements{};
  // For materials and sections the flag at index n - 1 stands for number n, so ticks at 0 and 9
  // read back as 1 and 10. Components read back by their index from 0: {true, false, true} gives
  // {0, 2}.
  std::vector<bool> materials{}, sections{}, components{};
  std::string title{}, remark{}, file{};
};

// Gives each test a fresh model, an empty folder of its own and a manager whose notices are
// recorded. The sizes of the model matter to the tests: nine nodes, six parts and ten materials
// and sections are the limits that loading checks stored numbers against.
class GridManagerFixture : public ::testing::Test {
 protected:
  TKorvDataBase db;
  // Snapshot numbers in the order SnapshotRemoved reported them. Tests compare the order too, not
  // just the members.
  std::vector<int32_t> removed;
  int changes = 0;
  std::string folder;
  // ModelDir is a global, so its value is kept here and put back in TearDown; otherwise later
  // tests would work in a deleted folder.
  std::string savedModelDir;
  std::unique_ptr<TGridManager> grids;

  void SetUp() override {
    db.Create();
    // Nodes 1..9 on a 3 x 3 grid, lines 1..12 between them.
    fixture::BuildGrid(db, 3, 3, false);
    const TReszletAdatA none;
    // Parts 1 to 6 exist, which makes 7 the first number a damaged block can name beyond the
    // model.
    for (int p = 1; p <= 6; ++p) db.Parts().AddNamedPart("P" + std::to_string(p), none);
    for (int k = 1; k <= 10; ++k) {
      TMaterialRec m{};
      m.Name.Set("M" + std::to_string(k));
      m.Ex = 2e8;
      db.Materials().AddMaterial(m);
      TSzelvenyRec s{};
      s.Name.Set("S" + std::to_string(k));
      s.A = 0.01;
      db.Sections().AddSection(s);
    }
    // The process id and the test's name go into the folder name, so runs side by side don't count
    // or clean up each other's files.
    folder = (fs::temp_directory_path() /
              ("gridmanager_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                 .string();
    // A leftover folder would upset the tests that count file names or look for orphans, so it
    // goes before the new one is made.
    fs::remove_all(folder);
    fs::create_directories(folder);
    savedModelDir = ModelDir;
    // The closing slash belongs to ModelDir. With the model name "m" it leads to the folder
    // Images() returns, which is not created here: tests that need it make it, and one test relies
    // on its absence.
    ModelDir = folder + "/";
    db.ModelName = "m";
    grids = std::make_unique<TGridManager>(&db, Link());
  }
  void TearDown() override {
    // The manager goes before the folder and ModelDir it works with. The model is a member of the
    // fixture and so outlives it.
    grids.reset();
    ModelDir = savedModelDir;
    fs::remove_all(folder);
  }
  // The callbacks capture the fixture, which outlives the manager. A test that needs more
  // callbacks starts from this link and adds to it, so that removals and changes are still
  // recorded.
  TGridManagerLink Link() {
    TGridManagerLink link;
    link.Changed = [this] { ++changes; };
    link.SnapshotRemoved = [this](int32_t s) { removed.push_back(s); };
    return link;
  }
  std::string Images() { return folder + "/Images_m/"; }
  // Stores one snapshot and returns its number. The default id 4 is the truss table; tests of .tbl
  // files pass 0 together with a file name.
  int32_t Add(const GridManagerSets& sets, int32_t tableId = 4, std::vector<uint8_t> columns = {1, 0, 1}) {
    TSnapshotRec rec{};
    rec.TableId = tableId;
    // Set as soon as a flag vector has any length, even with every flag false; an empty vector
    // means the snapshot has no such set.
    rec.RowsFromFilter = !sets.materials.empty() || !sets.sections.empty();
    // Starts at 1 so that a test can see it switched to 0, and see it come back from the model
    // file.
    rec.TitleRequired = 1;
    TGridInfoRec info;
    info.ColumnVisibility = std::move(columns);
    info.ViewParts = sets.parts;
    info.CaseRelations = sets.cases;
    info.Nodes = sets.nodes;
    info.Lines = sets.lines;
    info.LineElements = sets.lineElements;
    info.MaterialFlags = sets.materials;
    info.SectionFlags = sets.sections;
    info.MinMaxFlags = sets.components;
    return grids->AddSnapshot(rec, info, sets.title, sets.remark, sets.file);
  }
  // old -> new numbers of n entities after deleting those listed.
  static std::unique_ptr<TSwapLong> DeletionMap(int32_t n, std::vector<int32_t> gone) {
    // Entry i holds the new number of entity i, or 0 if it is gone. With n = 9 and {7} deleted, 1
    // to 6 keep their numbers, 7 gives 0, 8 gives 7 and 9 gives 8.
    auto map = std::make_unique<TSwapLong>();
    map->Create();
    int32_t next = 0;
    for (int32_t i = 1; i <= n; ++i) {
      const bool g = std::find(gone.begin(), gone.end(), i) != gone.end();
      // The counter moves on for survivors alone, which closes the gaps in the new numbering.
      map->Add(g ? 0 : ++next);
    }
    return map;
  }
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // caller's next line looks for it.
  static void Touch(const std::string& path) { std::ofstream(path) << "x"; }
};

// ---- Notices ----------------------------------------------------------------

TEST_F(GridManagerFixture, RemovingAMemberLowersLaterOnesAndDropsEmptiedSnapshots) {
  std::vector<bool> tenMaterials(10, false);
  tenMaterials[0] = tenMaterials[9] = true;  // materials 1 and 10
  std::vector<bool> sections(10, false);
  sections[2] = true;  // section 3
  struct Case {
    const char* name;
    // Both sets contain the member being removed. In kept another member remains and must be
    // lowered; in only nothing remains, so the whole snapshot has to go.
    GridManagerSets kept, only;  // kept keeps a member, only loses its last
    std::function<void(TGridManager&)> remove;
    std::function<std::vector<int32_t>(TGridManager&, int32_t)> read;
    std::vector<int32_t> keptAfter;
  };
  // Each expected list shows removal and lowering at once: taking part 2 out of {2, 5} leaves 5,
  // which becomes 4, and taking material 1 out of {1, 10} leaves 9.
  const Case cases[] = {
      {"part 2 of {2, 5}", {.parts = {2, 5}}, {.parts = {2}}, [](TGridManager& g) { g.RemovePart(2); },
       [](TGridManager& g, int32_t s) { return g.PartSet(s); }, {4}},
      {"load case 1 of {1, 3}", {.cases = {1, 3}}, {.cases = {1}}, [](TGridManager& g) { g.RemoveLoadCase(1); },
       [](TGridManager& g, int32_t s) { return g.CaseSet(s); }, {2}},
      {"material 1 of {1, 10}", {.materials = tenMaterials}, {.materials = {true}},
       [](TGridManager& g) { g.RemoveMaterial(1); }, [](TGridManager& g, int32_t s) { return g.MaterialSet(s); },
       {9}},
      {"section 3 of {3, 4}", {.sections = {false, false, true, true}}, {.sections = sections},
       [](TGridManager& g) { g.RemoveSection(3); }, [](TGridManager& g, int32_t s) { return g.SectionSet(s); },
       {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grids->Clear();
    // Emptied after Clear, so that just the notices of this case's removal are compared below.
    removed.clear();
    // A snapshot with a title and no sets has no list to lose, so the removal must leave it alone.
    // It stands before the dropped one and its twin after, to show which numbers move.
    const int32_t before = Add({.title = "first"});
    const int32_t kept = Add(c.kept);
    const int32_t only = Add(c.only);
    const int32_t after = Add({.title = "last"});
    ASSERT_EQ(after, 4);
    c.remove(*grids);
    // The notice carries the number the snapshot had before it was taken out, here 3.
    EXPECT_EQ(removed, std::vector<int32_t>{only});
    ASSERT_EQ(grids->Count(), 3);
    EXPECT_EQ(c.read(*grids, kept), c.keptAfter);
    EXPECT_EQ(grids->GetTitle(before), "first");
    // The last snapshot was number 4 and moves to 3, taking its title along.
    EXPECT_EQ(grids->GetTitle(3), "last");
  }
}

TEST_F(GridManagerFixture, MaterialsOneAndTenOfTenComeBackTicked) {
  std::vector<bool> ticks(10, false);
  ticks[0] = ticks[9] = true;
  const int32_t s = Add({.materials = ticks});
  // The first and the last of the ten materials, so an offset by one at either end would show.
  EXPECT_EQ(grids->MaterialSet(s), (std::vector<int32_t>{1, 10}));
}

TEST_F(GridManagerFixture, RenumberedEntitiesFollowTheirMapAndEmptiedListsGo) {
  const int32_t pair = Add({.nodes = {3, 7}});
  const int32_t alone = Add({.nodes = {3}});
  // Its line list is what keeps this snapshot alive once its node list is empty; pair and alone
  // have nothing but nodes.
  const int32_t withLines = Add({.nodes = {3, 7}, .lines = {2}});
  // Node 7 deleted: 8 and 9 move down.
  grids->RenumberEntities(owners::kReportNodes, *DeletionMap(9, {7}));
  // Node 7 drops out of {3, 7}, while 3 lies below the deleted number and keeps its value. No list
  // is empty yet, so no snapshot goes.
  EXPECT_EQ(grids->EntityList(pair, glNodes), std::vector<int32_t>{3});
  EXPECT_TRUE(removed.empty());
  // Node 3 deleted as well (the map is over the eight nodes left).
  grids->RenumberEntities(owners::kReportNodes, *DeletionMap(8, {3}));
  // pair and alone lost their only list: gone, the later first.
  EXPECT_EQ(removed, (std::vector<int32_t>{alone, pair}));
  // The survivor was number 3 and is now 1, as both snapshots before it went.
  ASSERT_EQ(grids->Count(), 1);
  EXPECT_EQ(grids->FilterCount(1, glNodes), 0);
  EXPECT_EQ(grids->EntityList(1, glLines), std::vector<int32_t>{2});
  TSnapshotRec rec;
  ASSERT_TRUE(grids->GetInfo(1, rec));
  // An emptied list leaves key 0 in the record, while the line list keeps its key 1.
  EXPECT_EQ(rec.EntityLists[glNodes], 0);
  EXPECT_EQ(rec.EntityLists[glLines], 1);
  (void)withLines;
}

TEST_F(GridManagerFixture, TheSeamsLinesAndLineElementsReachTheirOwnLists) {
  // The seam numbers lines 1 and line elements 2; the snapshot lists number
  // line elements 1 and lines 2.
  const int32_t s = Add({.lines = {1, 5}, .lineElements = {2, 5}});
  grids->RenumberEntities(owners::kReportLines, *DeletionMap(12, {1}));
  EXPECT_EQ(grids->EntityList(s, glLines), (std::vector<int32_t>{4}));
  EXPECT_EQ(grids->EntityList(s, glLineElements), (std::vector<int32_t>{2, 5}));
  // Now the other kind: element 2 drops out and 5 becomes 4, while the lines stay at {4}.
  grids->RenumberEntities(owners::kReportLineElements, *DeletionMap(12, {2}));
  EXPECT_EQ(grids->EntityList(s, glLines), (std::vector<int32_t>{4}));
  EXPECT_EQ(grids->EntityList(s, glLineElements), (std::vector<int32_t>{4}));
  EXPECT_EQ(GridListKindOf(owners::kReportLines), glLines);
  EXPECT_EQ(GridListKindOf(owners::kReportLineElements), glLineElements);
}

// ---- Side entries ---------------------------------------------------------

TEST_F(GridManagerFixture, DeletingASnapshotLowersTheKeysAboveItsOwn) {
  Add({.remark = "one"});
  Add({.remark = "two"});
  Add({.remark = "three"});
  // With false as second argument the deletion sends no SnapshotRemoved notice, as the next line
  // checks.
  grids->DeleteSnapshot(2, false);
  EXPECT_TRUE(removed.empty());
  ASSERT_EQ(grids->Count(), 2);
  TSnapshotRec a, b;
  grids->GetInfo(1, a);
  grids->GetInfo(2, b);
  EXPECT_EQ(a.RemarkKey, 1);
  // The third snapshot is now number 2 and its remark key went from 3 to 2, since entry 2 left the
  // store. A key left at 3 would point past the two remaining remarks.
  EXPECT_EQ(b.RemarkKey, 2);
  EXPECT_EQ(grids->GetRemark(1), "one");
  EXPECT_EQ(grids->GetRemark(2), "three");
  EXPECT_EQ(grids->Remarks().Count(), 2);
}

TEST_F(GridManagerFixture, ACopyDeletedLeavesItsSourceWhole) {
  // The file is given with a folder in front, but the snapshot keeps the bare name.
  const int32_t s = Add({.parts = {1, 3}, .cases = {2}, .nodes = {4}, .title = "T", .remark = "R",
                         .file = "/elsewhere/Col0000.tbl"},
                        0, {1, 1, 0, 1});
  EXPECT_EQ(grids->GetFileName(s), "Col0000.tbl");
  const int32_t c = grids->CopySnapshot(s);
  ASSERT_EQ(c, 2);
  EXPECT_EQ(grids->GetTitle(c), "T");
  // Changing the copy's remark and then deleting the copy would damage the source if the two
  // shared a side entry. The checks below go through the source's sets, texts and columns for this
  // reason.
  grids->SetRemark(c, "changed");
  grids->DeleteSnapshot(c, true);
  EXPECT_EQ(grids->GetTitle(s), "T");
  EXPECT_EQ(grids->GetRemark(s), "R");
  EXPECT_EQ(grids->GetFileName(s), "Col0000.tbl");
  EXPECT_EQ(grids->PartSet(s), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(grids->CaseSet(s), std::vector<int32_t>{2});
  EXPECT_EQ(grids->EntityList(s, glNodes), std::vector<int32_t>{4});
  EXPECT_EQ(grids->GetColumnCodes(s), (std::vector<uint8_t>{1, 1, 0, 1}));
  // One part set remains: the copy's own entry went with it and the source's stayed.
  EXPECT_EQ(grids->PartSets().Count(), 1);
}

TEST_F(GridManagerFixture, TextsAreAddedReplacedAndRemoved) {
  const int32_t a = Add({});
  const int32_t b = Add({.remark = "b"});
  // Snapshot a had no remark, so this adds an entry behind b's: b has key 1 and a has key 2.
  grids->SetRemark(a, "a");
  EXPECT_EQ(grids->GetRemark(a), "a");
  // An empty text removes the entry itself instead of storing a blank one, which lowers the keys
  // above it.
  grids->SetRemark(b, "");
  EXPECT_EQ(grids->GetRemark(b), "");
  TSnapshotRec rec;
  grids->GetInfo(a, rec);
  EXPECT_EQ(rec.RemarkKey, 1);  // b's entry went, a's moved down
  EXPECT_EQ(grids->Remarks().Count(), 1);
  // Columns count from 0 here, so index 1 is the middle flag and {1, 0, 1} becomes {1, 1, 1}.
  grids->SetColumnVisible(a, 1, true);
  EXPECT_EQ(grids->GetColumnCodes(a), (std::vector<uint8_t>{1, 1, 1}));
  grids->SetTitleRequired(a, false);
  grids->GetInfo(a, rec);
  EXPECT_EQ(rec.TitleRequired, 0);
  // Asks for at least one Changed notice; how many each setter sends is left open.
  EXPECT_GT(changes, 0);
}

// ---- Model file -------------------------------------------------------------

TEST_F(GridManagerFixture, BlocksSavedAreReadBackWhole) {
  std::vector<bool> ticks(10, false);
  ticks[0] = ticks[9] = true;
  Add({.parts = {2, 5}, .title = "T1", .remark = "R1"}, 4, {1, 0, 1});
  // Between them the two snapshots fill each kind of side entry that Add can give, so a store left
  // out of saving or loading shows up below.
  Add({.cases = {1, 2}, .nodes = {3, 7}, .lines = {2}, .lineElements = {4}, .materials = ticks,
       .sections = {false, true}, .components = {true, false, true}, .file = "Beam0001.tbl"},
      0, {0, 1});
  TPackedFile file;
  file.Create();
  grids->SaveToModelFile(file);
  // Block 622 holds the snapshot records, 127 bytes each, one after the other.
  EXPECT_EQ(file.GetBlockSize(622), 2 * 127);
  // Five bytes for the column flags of both snapshots together, three of the first and two of the
  // second.
  EXPECT_EQ(file.GetBlockSize(623), 5);

  // A second manager on the same model, without a link. The model must be the same, since loading
  // checks node and part numbers against it.
  TGridManager back(&db);
  std::string error;
  ASSERT_TRUE(back.LoadFromModelFile(file, &error)) << error;
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.GetTitle(1), "T1");
  EXPECT_EQ(back.GetRemark(1), "R1");
  EXPECT_EQ(back.PartSet(1), (std::vector<int32_t>{2, 5}));
  EXPECT_EQ(back.GetColumnCodes(1), (std::vector<uint8_t>{1, 0, 1}));
  EXPECT_EQ(back.GetFileName(2), "Beam0001.tbl");
  EXPECT_EQ(back.CaseSet(2), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(back.EntityList(2, glNodes), (std::vector<int32_t>{3, 7}));
  EXPECT_EQ(back.EntityList(2, glLines), std::vector<int32_t>{2});
  EXPECT_EQ(back.EntityList(2, glLineElements), std::vector<int32_t>{4});
  EXPECT_EQ(back.MaterialSet(2), (std::vector<int32_t>{1, 10}));
  EXPECT_EQ(back.SectionSet(2), std::vector<int32_t>{2});
  EXPECT_EQ(back.ComponentSet(2), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(back.GetColumnCodes(2), (std::vector<uint8_t>{0, 1}));
  TSnapshotRec rec;
  back.GetInfo(2, rec);
  EXPECT_EQ(rec.TitleRequired, 1);
  // Add set this because the second snapshot has material and section flags; the record must carry
  // it through the file.
  EXPECT_EQ(rec.RowsFromFilter, 1);
}

TEST_F(GridManagerFixture, DamagedBlocksFailTheirCheckAndLeaveNothingBehind) {
  Add({.parts = {2, 5}, .nodes = {3}, .title = "T1"}, 4, {1, 0, 1});
  Add({.title = "T2", .remark = "R"}, 4, {1, 1});
  TPackedFile good;
  good.Create();
  grids->SaveToModelFile(good);
  // Returns one block of the good file as bytes, so that a case can replace a single block and
  // keep the others.
  auto block = [&](uint16_t id) {
    std::vector<uint8_t> bytes(size_t(good.GetBlockSize(id)));
    good.ReadBlock(id, bytes.data(), int64_t(bytes.size()));
    return bytes;
  };
  const std::vector<uint8_t> records = block(622);
  // Patches one record, numbered from 1, inside a copy of the record block. The block keeps its
  // length, so the load has to notice the wrong value and not a wrong size.
  auto withRecord = [&](int32_t s, const std::function<void(TSnapshotRec&)>& change) {
    std::vector<uint8_t> bytes = records;
    TSnapshotRec rec;
    std::memcpy(&rec, bytes.data() + 127 * (s - 1), 127);
    change(rec);
    std::memcpy(bytes.data() + 127 * (s - 1), &rec, 127);
    return std::make_pair(uint16_t(622), bytes);
  };
  // Member lists are stored as four-byte numbers without a count in front, so the block's length
  // alone tells how many there are.
  auto members = [](std::vector<int32_t> v) {
    std::vector<uint8_t> bytes(v.size() * 4);
    std::memcpy(bytes.data(), v.data(), bytes.size());
    return bytes;
  };
  std::vector<uint8_t> oddSize = records;
  // Two records make 254 bytes; 255 is no multiple of 127.
  oddSize.push_back(0);
  std::vector<uint8_t> oddMembers = block(631);
  // The part members {2, 5} take 8 bytes; 9 is no multiple of 4.
  oddMembers.push_back(0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::pair<uint16_t, std::vector<uint8_t>> change;
  };
  // The wrong values sit just outside what the good file holds. The flag store has 5 bytes and the
  // first snapshot uses 3, so 9 columns for the second would end at 12. There are two titles, so
  // key 3 has none. Parts end at 6 and nodes at 9, so 7 and 99 name nothing.
  const Case cases[] = {
      {"snapshots not whole records", {622, oddSize}},
      {"part members not whole", {631, oddMembers}},
      {"column flags run past their store", withRecord(2, [](TSnapshotRec& r) { r.ColumnCount = 9; })},
      {"title key beyond its store", withRecord(1, [](TSnapshotRec& r) { r.TitleKey = 3; })},
      {"negative key", withRecord(1, [](TSnapshotRec& r) { r.PartSet = -1; })},
      {"two snapshots share a title", withRecord(2, [](TSnapshotRec& r) { r.TitleKey = 1; })},
      {"unknown selection mode", withRecord(1, [](TSnapshotRec& r) { r.SelectionMode = 7; })},
      {"range not a number", withRecord(1, [nan](TSnapshotRec& r) { r.ThicknessTo = nan; })},
      {"node beyond the model", {641, members({99})}},
      {"part beyond the model", {631, members({2, 7})}},
      {"part number 0", {631, members({0, 5})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPackedFile damaged;
    damaged.Create();
    // Writes the whole range of blocks with one of them exchanged, so a refusal can come from that
    // change alone.
    for (uint16_t b = kGridBlockFirst; b <= kGridBlockLast; ++b) {
      const std::vector<uint8_t> bytes = b == c.change.first ? c.change.second : block(b);
      damaged.WriteBlock(b, bytes.data(), int64_t(bytes.size()));
    }
    TGridManager back(&db);
    std::string error;
    EXPECT_FALSE(back.LoadFromModelFile(damaged, &error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    // Loading is all or nothing: after a refusal no snapshots and no titles may remain, though the
    // second snapshot and most blocks were in order.
    EXPECT_EQ(back.Count(), 0);
    EXPECT_EQ(back.Titles().Count(), 0);
    // The blocks themselves are untouched.
    EXPECT_EQ(damaged.GetBlockSize(c.change.first), int64_t(c.change.second.size()));
  }
  // The undamaged copy still reads.
  TGridManager back(&db);
  // The error text is optional; here the call is made without it.
  EXPECT_TRUE(back.LoadFromModelFile(good));
  EXPECT_EQ(back.Count(), 2);
}

// ---- .tbl files -------------------------------------------------------------

TEST_F(GridManagerFixture, NewTableFileNamesCountInHexPastTheFilesPresent) {
  fs::create_directories(Images());
  // The number has four digits and starts at 0000 when no file of that kind is there.
  EXPECT_EQ(grids->NewTableFileName(2), Images() + "Beam0000.tbl");
  Touch(Images() + "Beam0000.tbl");
  Touch(Images() + "Beam0001.tbl");
  EXPECT_EQ(grids->NewTableFileName(2), Images() + "Beam0002.tbl");
  // Fills 0002 to 0009, so the next number is ten, written as A.
  for (int n = 2; n <= 9; ++n) Touch(Images() + "Beam000" + std::to_string(n) + ".tbl");
  EXPECT_EQ(grids->NewTableFileName(2), Images() + "Beam000A.tbl");
  // Each kind counts for itself: ten Beam files are present and Col still starts at 0000.
  EXPECT_EQ(grids->NewTableFileName(1), Images() + "Col0000.tbl");
  EXPECT_EQ(grids->NewTableFileName(3), Images() + "Steel0000.tbl");
  EXPECT_EQ(grids->NewTableFileName(4), Images() + "Joint0000.tbl");
  // Kinds run from 1 to 4; a number on either side gives an empty name instead of a default
  // prefix.
  EXPECT_EQ(grids->NewTableFileName(0), "");
  EXPECT_EQ(grids->NewTableFileName(5), "");
}

TEST_F(GridManagerFixture, OnlyBareFileNamesReachTheDisk) {
  // A bare name has no folder part. Backslash and colon are refused too, also on platforms where
  // they are ordinary characters of a file name, because a model may be opened on another one.
  const struct {
    const char* name;
    bool bare;
  } names[] = {{"Col0000.tbl", true}, {"a b.tbl", true},   {"", false},        {".", false},
               {"..", false},         {"../x.tbl", false}, {"/tmp/x.tbl", false}, {"sub/x.tbl", false},
               {"x\\y.tbl", false},   {"..tbl", false},    {"C:x.tbl", false}};
  for (const auto& n : names) EXPECT_EQ(TGridManager::IsBareFileName(n.name), n.bare) << n.name;

  fs::create_directories(Images());
  Touch(folder + "/Outside.tbl");
  const int32_t s = Add({}, 0);
  grids->SetFileName(s, "../Outside.tbl");
  // The file does exist one level above the images folder, so false can come only from the name
  // being refused.
  EXPECT_FALSE(grids->SnapshotFileExists(s));
  grids->Cleanup();
  // A refused name shows as missing; the file outside stays.
  EXPECT_TRUE(fs::exists(folder + "/Outside.tbl"));
}

TEST_F(GridManagerFixture, TableKindsComeFromTheFileName) {
  // The case of letters counts here, so col0000.tbl has kind 0. In SteelCol.tbl the Col decides
  // over the Steel in front of it, giving 1 and not 3.
  const struct {
    const char* file;
    int32_t kind;
  } files[] = {{"Col0001.tbl", 1}, {"Beam0000.tbl", 2}, {"Steel0003.tbl", 3}, {"Joint0000.tbl", 4},
               {"SteelCol.tbl", 1}, {"col0000.tbl", 0},  {"", 0}};
  for (const auto& f : files) {
    const int32_t s = Add({.file = f.file}, 0);
    EXPECT_EQ(grids->GetTableKind(s), f.kind) << f.file;
  }
}

TEST_F(GridManagerFixture, CleanupDropsSnapshotsOfMissingFilesAndFilesOfNoSnapshot) {
  fs::create_directories(Images());
  Touch(Images() + "Col0000.tbl");
  Touch(Images() + "beam0000.tbl");  // named "Beam0000.tbl" by a snapshot
  Touch(Images() + "Joint0000.tbl");  // named by none
  Touch(Images() + "picture.png");
  const int32_t col = Add({.file = "Col0000.tbl"}, 0);
  const int32_t beam = Add({.file = "Beam0000.tbl"}, 0);
  const int32_t lost = Add({.file = "Steel0000.tbl"}, 0);
  // A snapshot of a model table names no file, so it counts as present and the clean-up must leave
  // it.
  const int32_t table = Add({.nodes = {1}});
  EXPECT_TRUE(grids->SnapshotFileExists(col));
  EXPECT_FALSE(grids->SnapshotFileExists(lost));
  EXPECT_TRUE(grids->SnapshotFileExists(table));
  grids->Cleanup();
  // Only the snapshot whose file is missing goes. It was number 3, so the model table behind it
  // moves from 4 to 3.
  EXPECT_EQ(removed, std::vector<int32_t>{lost});
  ASSERT_EQ(grids->Count(), 3);
  EXPECT_EQ(grids->IndexOfFileName("Beam0000.tbl"), beam);
  EXPECT_TRUE(fs::exists(Images() + "Col0000.tbl"));
  // A file its snapshot found in another case of letters stays with it.
  EXPECT_TRUE(fs::exists(Images() + "beam0000.tbl"));
  EXPECT_FALSE(fs::exists(Images() + "Joint0000.tbl"));
  // The picture has no snapshot either, but the clean-up removes .tbl files and leaves other kinds
  // alone.
  EXPECT_TRUE(fs::exists(Images() + "picture.png"));
}

TEST_F(GridManagerFixture, CleanupWithoutAReadableFolderDeletesNothing) {
  Add({.file = "Col0000.tbl"}, 0);
  // With no folder to list, each file would look missing and the snapshots would be lost. The
  // clean-up has to give up before it draws that conclusion.
  grids->Cleanup();  // no images folder at all
  EXPECT_EQ(grids->Count(), 1);
  EXPECT_TRUE(removed.empty());
}

TEST_F(GridManagerFixture, RelocatedFilesAreCopiedButNeverOverwritten) {
  const std::string old = folder + "/Images_old/";
  fs::create_directories(old);
  // The texts differ so that the checks can tell which copy ended up in the current folder.
  std::ofstream(old + "Col0000.tbl") << "old col";
  std::ofstream(old + "Beam0000.tbl") << "old beam";
  fs::create_directories(Images());
  std::ofstream(Images() + "Beam0000.tbl") << "current beam";
  Add({.file = "Col0000.tbl"}, 0);
  Add({.file = "Beam0000.tbl"}, 0);
  // Col0000.tbl is missing from the current folder and gets copied; Beam0000.tbl is there already
  // and keeps its content.
  grids->RelocateFiles(old);
  std::string text;
  std::getline(std::ifstream(Images() + "Col0000.tbl"), text);
  EXPECT_EQ(text, "old col");
  std::getline(std::ifstream(Images() + "Beam0000.tbl"), text);
  EXPECT_EQ(text, "current beam");
  EXPECT_EQ(grids->GetFileName(1), "Col0000.tbl");

  // A folder that is no model's images folder is never a source.
  const std::string other = folder + "/Documents/";
  fs::create_directories(other);
  std::ofstream(other + "Joint0000.tbl") << "private";
  Add({.file = "Joint0000.tbl"}, 0);
  // The file exists, a snapshot names it and the current folder lacks it, so the name of the
  // source folder is the one thing that can stop the copy.
  grids->RelocateFiles(other);
  EXPECT_FALSE(fs::exists(Images() + "Joint0000.tbl"));
}

// ---- Rebuilding the tables ------------------------------------------------

class GridManagerTableFixture : public GridManagerFixture {
 protected:
  // Adds what building real tables needs: text tables, quantity objects and a fixed decimal point.
  // These are set up before the base fixture makes the model and the manager.
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    // Messages are swallowed; the tests read the reason of a failed load from LastError.
    ShowErrorProc = [](const std::string&) {};
    ClearLayoutRefreshSet();
    SetDecimalSeparator('.');
    GridManagerFixture::SetUp();
    // Trusses 13..16 between nodes 1-2, 2-3, 4-5, 5-6 (material 1 and 2 by turns).
    const int32_t ends[4][2] = {{1, 2}, {2, 3}, {4, 5}, {5, 6}};
    // The grid's own lines end at 12, so these become 13 to 16. Material 1 + k % 2 gives 1, 2, 1,
    // 2, which makes 14 and 16 the trusses of material 2 that the filter test expects.
    for (int k = 0; k < 4; ++k) fixture::AddLine(db, ends[k][0], ends[k][1], lkTruss, 1 + k % 2);
  }
  void TearDown() override {
    // The base goes first: it frees the manager with its built tables while the quantity objects
    // and texts they were made with still exist.
    GridManagerFixture::TearDown();
    SetTextContext(nullptr);
    ShowErrorProc = nullptr;
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }
  // Reads the listed entity numbers in row order; the store counts from 1. A table without a row
  // store gives an empty list, and a grid that is no TKorvGrid makes the cast throw, which fails
  // the test.
  std::vector<int32_t> Rows(TTmrDrawGrid& grid) {
    auto& k = dynamic_cast<TKorvGrid&>(grid);
    std::vector<int32_t> rows;
    for (int64_t i = 1; k.RowStore && i <= k.RowStore->Count(); ++i) rows.push_back(k.RowStore->GetValue(i));
    return rows;
  }
};

TEST_F(GridManagerTableFixture, ATrussTableComesBackWithItsRowsColumnsAndTitle) {
  // Lines 14 and 16 on the truss table (id 4, ten columns), two columns hidden.
  std::vector<uint8_t> columns(10, 1);
  columns[3] = 0;
  columns[9] = 0;
  const int32_t s = Add({.lines = {14, 16}, .title = "Trusses", .remark = "chosen"}, 4, columns);
  db.Lines().SetFlag(13, kFlagsSelected, true);
  db.Nodes().SetFlag(1, kFlagsSelected, true);
  {
    // Loading a table changes the model's selection and filter. This object puts them back when it
    // goes out of scope, which is why the checks of the restored state stand after the closing
    // brace.
    TGridRunState kept(db, grids->Link());
    TTmrDrawGrid* grid = grids->LoadGrid(s);
    ASSERT_NE(grid, nullptr) << grids->LastError();
    EXPECT_NE(dynamic_cast<TRacsGrid*>(grid), nullptr);
    EXPECT_EQ(grid->Title1, "Trusses");
    EXPECT_EQ(grid->Title2, "chosen");
    EXPECT_EQ(Rows(*grid), (std::vector<int32_t>{14, 16}));
    ASSERT_EQ(grid->ColumnCount(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(grid->Columns[size_t(i)].Visible, columns[size_t(i)] != 0) << i;
    // Ten columns less the two hidden ones, 3 and 9.
    EXPECT_EQ(grid->VisibleCount, 8);
    // The model's selection is the snapshot's while the run lasts.
    EXPECT_TRUE(db.Lines().HasFlag(14, kFlagsSelected));
    EXPECT_FALSE(db.Lines().HasFlag(13, kFlagsSelected));
    EXPECT_EQ(grids->LoadGrid(s), grid);  // built once
  }
  // ... and the engineer's own afterwards.
  EXPECT_TRUE(db.Lines().HasFlag(13, kFlagsSelected));
  EXPECT_FALSE(db.Lines().HasFlag(14, kFlagsSelected));
  EXPECT_TRUE(db.Nodes().HasFlag(1, kFlagsSelected));
  // The model had no filter before the run, so none may be left behind by it.
  EXPECT_EQ(ModelFilter(db), nullptr);

  // A model saved while the table is built keeps zeros in its cache bytes.
  TPackedFile file;
  file.Create();
  grids->SaveToModelFile(file);
  std::vector<uint8_t> bytes(127);
  file.ReadBlock(622, bytes.data(), 127);
  // The four bytes are joined with OR, so the result is 0 only if each of them is 0. The table is
  // still built at this point, as FreeGrids comes after.
  EXPECT_EQ(bytes[121] | bytes[122] | bytes[123] | bytes[124], 0);
  grids->FreeGrids();
  EXPECT_EQ(grids->CachedGrid(s), nullptr);
}

TEST_F(GridManagerTableFixture, FilterRowsAndPartsComeFromTheSnapshotAndGoBack) {
  // The engineer's filter, as the table window made it.
  TKorvFilter& filter = EnsureModelFilter(db);
  filter.SelectAll();
  filter.StartingSet = ssWhole;
  filter.Rebuild(true);
  const std::vector<bool> engineers = filter.MaterialChecked;
  // Part 1 shown and part 2 hidden is the opposite of what the snapshot by part needs, so both the
  // change and its undoing can be seen.
  db.Parts().SetShown(1, true);
  db.Parts().SetShown(2, false);
  bool display = false;
  TGridManagerLink link = Link();
  link.PartsDisplay = [&] { return display; };
  link.SetPartsDisplay = [&](bool on) { display = on; };
  grids->SetLink(link);

  // Trusses of material 2 only (lines 14 and 16), whole structure.
  std::vector<bool> materials(10, false);
  // Index 1 is material 2.
  materials[1] = true;
  const int32_t byMaterial = Add({.materials = materials}, 4, std::vector<uint8_t>(10, 1));
  const int32_t byPart = Add({.parts = {2}}, 4, std::vector<uint8_t>(10, 1));
  // Two column flags for a table that has ten columns.
  const int32_t wrongColumns = Add({}, 4, {1, 1});
  {
    TGridRunState kept(db, grids->Link());
    TTmrDrawGrid* grid = grids->LoadGrid(byMaterial);
    ASSERT_NE(grid, nullptr) << grids->LastError();
    EXPECT_EQ(Rows(*grid), (std::vector<int32_t>{14, 16}));
    ASSERT_EQ(ModelFilter(db)->MaterialChecked.size(), 10u);
    EXPECT_TRUE(ModelFilter(db)->MaterialChecked[1]);
    EXPECT_FALSE(ModelFilter(db)->MaterialChecked[0]);

    // Loaded while the first snapshot's filter is still in force: one run takes several tables,
    // each setting the model up for itself.
    ASSERT_NE(grids->LoadGrid(byPart), nullptr);
    EXPECT_TRUE(display);
    EXPECT_FALSE(db.Parts().Shown(1));
    EXPECT_TRUE(db.Parts().Shown(2));

    // A count of columns that doesn't fit refuses the table. The reason goes to LastError and no
    // half-built grid stays in the cache.
    EXPECT_EQ(grids->LoadGrid(wrongColumns), nullptr);
    EXPECT_NE(grids->LastError().find("columns"), std::string::npos);
    EXPECT_EQ(grids->CachedGrid(wrongColumns), nullptr);

    // A built table follows its snapshot's number down.
    TTmrDrawGrid* partGrid = grids->CachedGrid(byPart);
    ASSERT_NE(partGrid, nullptr);
    // Deleting number 1 moves the part snapshot from 2 to 1 and the refused one from 3 to 2. The
    // built grid must move along, and number 2 has none.
    grids->DeleteSnapshot(byMaterial, true);
    EXPECT_EQ(grids->CachedGrid(1), partGrid);
    EXPECT_EQ(grids->CachedGrid(2), nullptr);
  }
  EXPECT_FALSE(display);
  EXPECT_TRUE(db.Parts().Shown(1));
  EXPECT_FALSE(db.Parts().Shown(2));
  ASSERT_EQ(ModelFilter(db), &filter);
  EXPECT_EQ(filter.MaterialChecked, engineers);
  EXPECT_EQ(filter.StartingSet, ssWhole);
}

TEST_F(GridManagerTableFixture, TheTableWindowsSnapshotRebuildsItsTable) {
  // The engineer lists the selected trusses 14 and 16 and hides the material column.
  TKorvFilter& filter = EnsureModelFilter(db);
  filter.SelectAll();
  // The table window lists the current selection, so the snapshot has to turn that selection into
  // line numbers to be of use later.
  filter.StartingSet = ssSelected;
  db.Lines().SetFlag(14, kFlagsSelected, true);
  db.Lines().SetFlag(16, kFlagsSelected, true);
  std::unique_ptr<TTmrDrawGrid> window = CreateTableGrid(4, nullptr, &db);
  ASSERT_NE(window, nullptr);
  auto& bars = dynamic_cast<TKorvGrid&>(*window);
  window->Rebuild();
  ASSERT_EQ(Rows(*window), (std::vector<int32_t>{14, 16}));
  // Index 5 is hidden; the rebuilt table must hide the same one.
  bars.ApplyColumnVisibility({1, 1, 1, 1, 1, 0, 1, 1, 1, 1});
  bars.Title = "Selected trusses";
  const int32_t s = grids->AddSnapshot(MakeTableSnapshot(bars, &filter, false), "as built");
  // The rows are stored as numbers of lines, with no list of line elements beside it.
  EXPECT_EQ(grids->EntityList(s, glLines), (std::vector<int32_t>{14, 16}));
  EXPECT_EQ(grids->FilterCount(s, glLineElements), 0);
  // With the window gone, the table can't be rebuilt from anything it still held.
  window.reset();

  // Later the selection is another and the filter lists everything.
  db.Lines().SetFlag(14, kFlagsSelected, false);
  db.Lines().SetFlag(16, kFlagsSelected, false);
  // Another truss is selected and the filter lists the whole structure, so a rebuild that used the
  // present state would show 13 or all four trusses instead of 14 and 16.
  db.Lines().SetFlag(13, kFlagsSelected, true);
  filter.StartingSet = ssWhole;
  {
    TGridRunState kept(db, grids->Link());
    TTmrDrawGrid* grid = grids->LoadGrid(s);
    ASSERT_NE(grid, nullptr) << grids->LastError();
    EXPECT_EQ(grid->Title1, "Selected trusses");
    EXPECT_EQ(grid->Title2, "as built");
    EXPECT_EQ(Rows(*grid), (std::vector<int32_t>{14, 16}));
    for (int i = 0; i < grid->ColumnCount(); ++i) EXPECT_EQ(grid->Columns[size_t(i)].Visible, i != 5) << i;
  }
  EXPECT_TRUE(db.Lines().HasFlag(13, kFlagsSelected));
  EXPECT_FALSE(db.Lines().HasFlag(14, kFlagsSelected));
  EXPECT_EQ(filter.StartingSet, ssWhole);
}

// A result table of three components and four columns that lists no rows.
class GridManagerResultGrid : public TKVEGrid {
 public:
  // Three components to match the three min-max flags of the snapshot below.
  explicit GridManagerResultGrid(TKorvDataBase* database) : TKVEGrid(nullptr, database) { SetComponents({1, 2, 3}); }
  void SetupColumns() override {
    // Four columns, the same number as the visibility flags the snapshot carries; another count
    // would be refused.
    SetColumnCount(4);
    for (int i = 0; i < 4; ++i) SetColumn(i, true, false, okInteger, 5, 0, 1, "c", "c", -1);
  }
  // Left empty so that the test needs no calculated results; it looks at the settings handed over,
  // not at rows.
  void LoadRows() override {}
};

TEST_F(GridManagerTableFixture, AResultTableTakesItsCaseEnvelopeAndExtremesFromTheSnapshot) {
  // The remembered choices outlive a single table, so they are cleared before the test relies on
  // them.
  ClearMinMaxMemory();
  // Puts the small grid in place of the real result table, whatever table id is asked for.
  grids->TableFactory = [](int32_t, TKorvDataBase* d) { return std::make_unique<GridManagerResultGrid>(d); };
  TTeherKapcsObj& envelope = db.EnvelopeFlags(false);
  // Four cases, each switched on, so that a case left switched off after the run would be noticed.
  for (int i = 0; i < 4; ++i) envelope.Add(true);
  TSnapshotRec rec{};
  rec.TableId = 3001;
  // These values come back on the grid under other names: SelectionMode as CaseMode, CaseIndex as
  // CaseId and MinMaxOption as ListMode.
  rec.SelectionMode = 2;
  rec.AnalysisKind = 1;
  rec.CaseIndex = 7;
  rec.MinMaxOption = 1;
  TGridInfoRec info;
  info.ColumnVisibility = {1, 0, 1, 1};
  // Cases 2 and 4 out of four turn the envelope flags into off, on, off, on during the run.
  info.CaseRelations = {2, 4};
  info.MinMaxFlags = {false, true, false};
  const int32_t s = grids->AddSnapshot(rec, info, "Envelope", "", "");
  {
    TGridRunState kept(db, grids->Link());
    auto* grid = dynamic_cast<TKVEGrid*>(grids->LoadGrid(s));
    ASSERT_NE(grid, nullptr) << grids->LastError();
    EXPECT_EQ(grid->CaseMode, 2);
    EXPECT_EQ(grid->AnalysisKind, 1);
    EXPECT_EQ(grid->CaseId, 7);
    EXPECT_EQ(grid->ListMode, 1);
    EXPECT_EQ(grid->MinMaxFlags, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(grid->Columns[1].Visible);
    EXPECT_FALSE(envelope.GetValue(1));
    EXPECT_TRUE(envelope.GetValue(2));
    EXPECT_FALSE(envelope.GetValue(3));
    EXPECT_TRUE(envelope.GetValue(4));
  }
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(envelope.GetValue(i)) << i;
  // The choices remembered for the open tables are not the report's.
  EXPECT_TRUE(MinMaxRemembered(1));
  // The snapshot unticks the first and third components. Had loading written its choices to the
  // shared memory, these two would read false.
  EXPECT_TRUE(MinMaxRemembered(3));
}

TEST_F(GridManagerTableFixture, TextTablesReadTheirFileOrComeEmpty) {
  fs::create_directories(Images());
  TTmrDrawGrid source(nullptr);
  source.SetColumnCount(2);
  source.SetColumn(0, true, false, okInteger, 5, 0, 1, "A", "a", -1);
  source.SetColumn(1, true, false, okInteger, 5, 0, 1, "B", "b", -1);
  source.Title1 = "Column";
  const std::string name = grids->NewTableFileName(1);
  ASSERT_TRUE(TGridManager::SaveTableFile(source, name));
  // The table id stays 0, so the table comes from the named .tbl file and not from the model.
  TSnapshotRec rec{};
  rec.TitleRequired = 1;
  const int32_t s = grids->AddSnapshot(rec, TGridInfoRec{}, "Column", "", name);
  EXPECT_EQ(grids->GetFileName(s), "Col0000.tbl");
  TTmrDrawGrid* grid = grids->LoadGrid(s);
  ASSERT_NE(grid, nullptr);
  // Both columns come from the file. The snapshot has no column flags here, and for a text table
  // that is no reason to refuse it.
  EXPECT_EQ(grid->ColumnCount(), 2);
  EXPECT_EQ(grid->Title1, "Column");

  const int32_t missing = grids->AddSnapshot(rec, TGridInfoRec{}, "", "", "Col0009.tbl");
  // A missing file still gives a grid, without snapshot list or title, where a model table that
  // can't be built gives null.
  TTmrDrawGrid* empty = grids->LoadGrid(missing);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->SnapshotList(), nullptr);
  EXPECT_EQ(empty->Title1, "");
}

}  // namespace
