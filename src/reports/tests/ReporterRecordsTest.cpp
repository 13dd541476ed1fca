// The report store with the records behind its items: deleting and copying
// items with their snapshots, text blocks and pictures, the model tables'
// notices reaching the snapshots, a report with every kind of item through
// a real model file, and damaged blocks naming records that are not there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "reports/GridManager.h"
#include "reports/ImageManager.h"
#include "reports/Reporter.h"
#include "reports/RtfManager.h"
#include "reports/tests/ReporterFixture.h"

namespace {

// Each item as its kind's letter and its record's title or caption:
// "T:A" a table titled A, "X:note" a text block, "I:chart" a picture, "P".
std::string ReporterRecordsItems(const TReporter& store, int32_t r) {
  // Items are numbered from 1 to ItemCount inclusive, so an empty report gives an empty text.
  std::string s;
  for (int32_t i = 1; i <= store.ItemCount(r); ++i) {
    if (!s.empty()) s += ' ';
    const TReportItemRec item = store.GetItem(r, i);
    // The item's kind is the index here, so the order must follow the rik constants: 0 page break,
    // 1 table, 2 text, 3 picture. A kind above 3 would read past the array.
    const char* kind[] = {"P", "T:", "X:", "I:"};
    s += kind[item.Kind];
    // A page break has no record behind it, so no caption is looked up for it.
    if (item.Kind != rikPageBreak) s += store.GetItemCaption(r, i);
  }
  return s;
}

// A key is the number of the record within its own kind, counted across all reports. A page break
// shows as 0, so a table, a break and a picture may read "1 0 1".
std::string ReporterRecordsKeys(const TReporter& store, int32_t r) {
  std::string s;
  for (int32_t i = 1; i <= store.ItemCount(r); ++i) s += (s.empty() ? "" : " ") + std::to_string(store.GetItemKey(r, i));
  return s;
}

// Adds a table whose snapshot bytes are all zero, for tests that care only about title and entity
// lists. New snapshots go to the end, so the count afterwards is the new table's key.
int32_t ReporterRecordsTable(TReporter& store, int32_t r, const std::string& title, TGridInfoRec info = {}) {
  store.AddTable(r, std::vector<uint8_t>(kTableSnapshotSize, 0), info, title, "", "");
  return int32_t(store.GridManager().Count());
}

// An empty subclass gives these tests a suite name of their own while the setup and teardown stay
// those of ReporterFixture.
class ReporterRecordsTest : public ReporterFixture {};

}  // namespace

TEST_F(ReporterRecordsTest, DeletingAnItemRemovesItsRecordAndLowersLaterKeysInEveryReport) {
  const int32_t a = store().AddReport("A"), b = store().AddReport("B");
  for (const char* title : {"T1", "T2", "T3"}) ReporterRecordsTable(store(), a, title);
  ReporterRecordsTable(store(), b, "T4");
  // A text item is made in two steps: the block goes into the RTF manager first, then an item is
  // appended whose key is that block's number.
  store().RTFManager().AddRtf("{\\rtf1 note}", "note", 1);
  TReportItemRec text{};
  text.Kind = rikText;
  text.Key = 1;
  store().AppendItem(b, text);
  // Position 0 means before the first item, so the picture leads the report although it was added
  // last.
  store().AddPicture(b, 0, 0, "chart.bmp", "chart", 0, 0, 0);
  EXPECT_EQ(ReporterRecordsItems(store(), b), "I:chart T:T4 X:note");
  EXPECT_EQ(ReporterRecordsKeys(store(), b), "1 4 1");

  // Item 2 of A is T2 with key 2. With that snapshot gone, T3 drops from key 3 to 2, and T4 in
  // report B from 4 to 3.
  store().DeleteItem(a, 2);
  EXPECT_EQ(store().GridManager().Count(), 3);
  EXPECT_EQ(ReporterRecordsItems(store(), a), "T:T1 T:T3");
  EXPECT_EQ(ReporterRecordsKeys(store(), a), "1 2");
  // Other kinds keep their keys.
  EXPECT_EQ(ReporterRecordsKeys(store(), b), "1 3 1");
  EXPECT_EQ(ReporterRecordsItems(store(), b), "I:chart T:T4 X:note");

  // The kind comes first here and the report second. Once T4 is gone, the note has moved up to
  // position 2, which is the item the next call deletes.
  store().DeleteItemsOfKind(rikTable, b);
  store().DeleteItem(b, 2);
  EXPECT_EQ(ReporterRecordsItems(store(), b), "I:chart");
  EXPECT_EQ(store().RTFManager().BlockCount(), 0);
  // T1 and T3 of report A are left; clearing the tables of B must not touch them.
  EXPECT_EQ(store().GridManager().Count(), 2);
}

TEST_F(ReporterRecordsTest, ACopyGetsARecordOfItsOwn) {
  const int32_t a = store().AddReport("A"), b = store().AddReport("B");
  TGridInfoRec info;
  // The node list lets the test see later that the first snapshot is still whole after its copy
  // has been deleted.
  info.Nodes = {3, 7};
  ReporterRecordsTable(store(), a, "T1", info);
  store().AddPageBreak(a, 1);
  store().AddPicture(a, 2, 0, "chart.bmp", "chart", 0, 0, 0);

  // The copy lands right behind its source and gets a new snapshot, number 2. The break stays 0
  // and the picture stays 1, because pictures are numbered apart from tables.
  store().CopyItem(a, 1, a);
  EXPECT_EQ(ReporterRecordsItems(store(), a), "T:T1 T:T1 P I:chart");
  EXPECT_EQ(ReporterRecordsKeys(store(), a), "1 2 0 1");
  // Deletes the copy along with snapshot 2. If both items shared one record, the title and nodes
  // checked next would be gone.
  store().DeleteItem(a, 2);
  EXPECT_EQ(store().GridManager().GetTitle(1), "T1");
  EXPECT_EQ(store().GridManager().EntityList(1, glNodes), (std::vector<int32_t>{3, 7}));

  // The whole report into another one, and within itself: every item once,
  // each copy right after its source.
  store().CopyItem(a, 0, b);
  // Item number 0 stands for the whole report. A held one snapshot and one picture, so the copies
  // in B become number 2 of each kind.
  EXPECT_EQ(ReporterRecordsItems(store(), b), "T:T1 P I:chart");
  EXPECT_EQ(ReporterRecordsKeys(store(), b), "2 0 2");
  store().CopyItem(a, 0, a);
  EXPECT_EQ(ReporterRecordsItems(store(), a), "T:T1 T:T1 P P I:chart I:chart");
  // The copies in B already hold number 2, so the copies made within A get number 3. Sources keep
  // key 1.
  EXPECT_EQ(ReporterRecordsKeys(store(), a), "1 3 0 0 1 3");
}

TEST_F(ReporterRecordsTest, TheModelTablesNoticesReachTheSnapshots) {
  const int32_t r = store().AddReport("A");
  TGridInfoRec both;
  // The line list and the line element list share the number 5 on purpose: a notice applied to the
  // wrong list would change a result checked below.
  both.Lines = {2, 5};
  both.LineElements = {5, 6};
  ReporterRecordsTable(store(), r, "lines", both);
  TGridInfoRec parts;
  parts.ViewParts = {2};
  ReporterRecordsTable(store(), r, "part 2", parts);
  parts.ViewParts = {2, 5};
  ReporterRecordsTable(store(), r, "parts 2 5", parts);
  TGridInfoRec cases;
  cases.CaseRelations = {1, 3};
  ReporterRecordsTable(store(), r, "cases", cases);

  // Line 5 goes, line 6 becomes 5: the line list and the element list
  // follow by their meaning, not by the numbers of the notice's kinds.
  TSwapLong lines;
  lines.Create();
  // The table maps old numbers to new ones, with 0 for a line that is gone: 1 to 4 stay, 5 becomes
  // 0 and 6 becomes 5.
  for (int32_t i = 1; i <= 6; ++i) lines.SetValue(i, i < 5 ? i : i == 5 ? 0 : 5);
  owners::LinesRenumbered(db, lines);
  TGridManager& grids = store().GridManager();
  // Lines {2, 5} lose the 5. The elements {5, 6} must stay, as this notice speaks of lines only.
  EXPECT_EQ(grids.EntityList(1, glLines), (std::vector<int32_t>{2}));
  EXPECT_EQ(grids.EntityList(1, glLineElements), (std::vector<int32_t>{5, 6}));
  TSwapLong elements;
  elements.Create();
  // Element 6 maps to 0 and the others to themselves, so {5, 6} becomes {5}.
  for (int32_t i = 1; i <= 6; ++i) elements.SetValue(i, i == 6 ? 0 : i);
  owners::LineElementsCleared(db, elements);
  EXPECT_EQ(grids.EntityList(1, glLineElements), (std::vector<int32_t>{5}));

  // The only part of a snapshot goes: the snapshot and its item go.
  owners::ReportPartDeleted(db, 2);
  EXPECT_EQ(ReporterRecordsItems(store(), r), "T:lines T:parts 2 5 T:cases");
  // With "part 2" removed, "parts 2 5" is now snapshot 2. Its own part 2 is dropped and part 5
  // moves down to 4.
  EXPECT_EQ(grids.PartSet(2), (std::vector<int32_t>{4}));
  // Case 1 leaves the list {1, 3} and case 3 is renumbered to 2. The cases snapshot is number 3 by
  // now.
  owners::RemoveGridCase(db, 1);
  EXPECT_EQ(grids.CaseSet(3), (std::vector<int32_t>{2}));
  owners::RemoveGridCase(db, 2);
  // Removing case 2 empties the list, so that snapshot and its item go. The other two never named
  // a case and stay.
  EXPECT_EQ(ReporterRecordsItems(store(), r), "T:lines T:parts 2 5");
  EXPECT_EQ(ReporterRecordsKeys(store(), r), "1 2");
}

TEST_F(ReporterRecordsTest, EveryKindOfItemComesBackFromTheModelFile) {
  ScratchFolder folder;
  const int32_t a = store().AddReport("Static");
  ReporterRecordsTable(store(), a, "Nodes");
  store().RTFManager().AddRtf("{\\rtf1 Intro}", "Intro", 1);
  TReportItemRec text{};
  text.Kind = rikText;
  text.Key = 1;
  // The text goes in front of the table; the break then follows item 2 and the picture item 3,
  // giving text, table, break, picture.
  store().InsertItem(a, 0, text);
  store().AddPageBreak(a, 2);
  store().AddPicture(a, 3, 0, "chart.bmp", "Chart", 800, 600, 2);
  // A report without items has to survive the file too, so it is saved as the second one.
  store().AddReport("Empty");
  ASSERT_TRUE(db.Save(folder.File("Hall.kvs"), false));

  // The second model gets a store of its own, so what is checked below can only have come from the
  // file.
  TKorvDataBase reopened;
  reopened.Create();
  ASSERT_TRUE(reopened.Open(folder.File("Hall.kvs"), false));
  TReporter& back = *ModelReporter(reopened);
  EXPECT_FALSE(back.LoadFailed()) << back.LoadError();
  EXPECT_EQ(ReporterRecordsItems(back, 1), "X:Intro T:Nodes P I:Chart");
  EXPECT_EQ(back.ItemCount(2), 0);
  EXPECT_EQ(back.GetReportName(2), "Empty");
  EXPECT_EQ(back.RTFManager().GetRtf(1), "{\\rtf1 Intro}");
  EXPECT_EQ(back.ImageManager().GetWidth(1), 800);
  EXPECT_EQ(back.ImageManager().GetAlignment(1), 2);
  // The images folder of the model it was saved as.
  EXPECT_EQ(back.ImagesFolder, folder.File("Images_Hall/"));
  // A page break has no entry in the contents but still counts as an item, which is why the
  // picture is at 4, not 3.
  const std::vector<TReportContentsEntry> contents = back.GetContentsList(1);
  ASSERT_EQ(contents.size(), 3u);
  EXPECT_EQ(contents[0].Caption + "@" + std::to_string(contents[0].Item), "Intro@1");
  EXPECT_EQ(contents[1].Caption + "@" + std::to_string(contents[1].Item), "Nodes@2");
  EXPECT_EQ(contents[2].Caption + "@" + std::to_string(contents[2].Item), "Chart@4");
}

TEST_F(ReporterRecordsTest, ItemsNamingRecordsTheFileDoesNotHoldAreDamage) {
  const int32_t a = store().AddReport("A");
  ReporterRecordsTable(store(), a, "T1");
  // A sound set of blocks with a single table snapshot and no text blocks; each case below starts
  // from a copy of it.
  TPackedFile good;
  good.Create();
  db.WriteSections(good, nullptr, kWholeModelMask, false);

  auto items = [](std::vector<TReportItemRec> list) {
    return std::string(reinterpret_cast<const char*>(list.data()), list.size() * sizeof(TReportItemRec));
  };
  // One report whose run starts at item 1 and covers both items of each case, so the run itself is
  // valid and only the keys are at fault.
  TReportRec report{};
  report.First = 1;
  report.Count = 2;
  report.Name.Set("A");
  const std::string reports(reinterpret_cast<const char*>(&report), sizeof report);
  struct Case {
    const char* what;
    std::string items;
  } cases[] = {
      {"a table key beyond the snapshots", items({{rikTable, 1, {}}, {rikTable, 2, {}}})},
      {"two items sharing a snapshot", items({{rikTable, 1, {}}, {rikTable, 1, {}}})},
      {"a text key beyond the blocks", items({{rikTable, 1, {}}, {rikText, 1, {}}})},
  };
  for (const Case& c : cases) {
    TPackedFile damaged;
    damaged.Create();
    damaged.Assign(good);
    damaged.WriteBlock(620, reports.data(), int64_t(reports.size()));
    damaged.WriteBlock(621, c.items.data(), int64_t(c.items.size()));
    TKorvDataBase read;
    read.Create();
    bool fixed = false;
    read.ReadSections(damaged, nullptr, kWholeModelMask, fixed, false);
    EXPECT_TRUE(ModelReporter(read)->LoadFailed()) << c.what;
    // The sound snapshot is not kept either: a failed load leaves the store empty, not half
    // filled.
    EXPECT_EQ(ModelReporter(read)->GridManager().Count(), 0) << c.what;
    TPackedFile written;
    written.Create();
    read.WriteSections(written, nullptr, kWholeModelMask, false);
    // The whole range is compared, including the blocks that were not altered, since a failed load
    // must give back every one as it was read.
    for (uint16_t id = 620; id <= 662; ++id) {
      int64_t la = 0, lb = 0;
      // FindBlock returns position 0 for a block that is absent. An empty block has a position and
      // length 0, so presence and length are checked separately.
      const int64_t pa = written.FindBlock(id, la), pb = damaged.FindBlock(id, lb);
      ASSERT_EQ(pa == 0, pb == 0) << c.what << ", block " << id;
      ASSERT_EQ(la, lb) << c.what << ", block " << id;
      std::string ba(size_t(la), '\0'), bb(size_t(lb), '\0');
      // The comma keeps both reads under the one condition; the lengths are known to be equal
      // here.
      if (la > 0) written.GetRange(pa, la, ba.data()), damaged.GetRange(pb, lb, bb.data());
      EXPECT_EQ(ba, bb) << c.what << ", block " << id;
    }
  }
}
