// The report store: reports and their names, the item operations, the model
// file's blocks 620 to 662 through a real model file, and damaged blocks
// that stay in the file as they were read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/KeptBlocks.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/core/ReportStoreOwner.h"
#include "reports/Reporter.h"
#include "reports/tests/ReporterFixture.h"

namespace {

// The keys of report r's items, as a text ("1 2 3"); page breaks as "P".
std::string ReporterKeys(const TReporter& store, int32_t r) {
  // Keys of all kinds look alike here, so a picture with key 3 reads "3"; only page breaks stand
  // out.
  std::string s;
  for (int32_t i = 1; i <= store.ItemCount(r); ++i) {
    if (!s.empty()) s += ' ';
    const TReportItemRec item = store.GetItem(r, i);
    s += item.Kind == rikPageBreak ? std::string("P") : std::to_string(item.Key);
  }
  return s;
}

// A table item that stands for a label; the item operations never look at
// the record behind it.
TReportItemRec ReporterLabel(int32_t key) {
  // Zeroed first so that the fields not set here have a known value. The item is of the text kind,
  // and no block with its key is added to the store.
  TReportItemRec item{};
  item.Kind = rikText;
  item.Key = key;
  return item;
}

}  // namespace

TEST_F(ReporterFixture, InsertingPlacesTheItemAfterThePositionGiven) {
  // The position names the item to insert after: 0 or less puts the new one first, 1 puts it
  // second. With three items, 7 acts like 3 and appends.
  struct Case {
    int32_t p;
    const char* expected;
  } cases[] = {{0, "9 1 2 3"}, {-1, "9 1 2 3"}, {1, "1 9 2 3"}, {2, "1 2 9 3"}, {3, "1 2 3 9"}, {7, "1 2 3 9"}};
  for (const Case& c : cases) {
    // The cases share one store, so it is emptied before each to start again from the items 1 2 3.
    store().Clear();
    const int32_t r = store().AddReport("Static");
    for (int32_t k = 1; k <= 3; ++k) store().AppendItem(r, ReporterLabel(k));
    EXPECT_EQ(store().InsertItem(r, c.p, ReporterLabel(9)), 1);
    EXPECT_EQ(ReporterKeys(store(), r), c.expected) << "after " << c.p;
  }
}

TEST_F(ReporterFixture, MovingAnItemKeepsItsKeyAndShiftsTheOthers) {
  // Within one report, p is the place where the item ends up: moving 1 to 3 turns "1 2 3" into "2
  // 3 1", and moving 2 to 2 changes nothing.
  struct Case {
    int32_t i, p;
    const char* expected;
  } cases[] = {{1, 3, "2 3 1"}, {3, 1, "3 1 2"}, {2, 2, "1 2 3"}, {1, 2, "2 1 3"}, {3, 2, "1 3 2"}, {2, 1, "2 1 3"}};
  for (const Case& c : cases) {
    store().Clear();
    const int32_t r = store().AddReport("Static");
    for (int32_t k = 1; k <= 3; ++k) store().AppendItem(r, ReporterLabel(k));
    store().MoveItem(r, c.i, c.p, r);
    EXPECT_EQ(ReporterKeys(store(), r), c.expected) << c.i << " to " << c.p;
  }
  // Into another report: after position p there.
  store().Clear();
  const int32_t a = store().AddReport("A"), b = store().AddReport("B");
  for (int32_t k = 1; k <= 3; ++k) store().AppendItem(a, ReporterLabel(k));
  store().AppendItem(b, ReporterLabel(7));
  store().AppendItem(b, ReporterLabel(8));
  // Between reports, p means "after item p", as for inserting: key 2 lands behind the 7. With the
  // rule used inside one report it would come first.
  store().MoveItem(a, 2, 1, b);
  EXPECT_EQ(ReporterKeys(store(), a), "1 3");
  EXPECT_EQ(ReporterKeys(store(), b), "7 2 8");
  // The remaining items 1 and 3 go to the end of B in their old order, and A stays as an empty
  // report.
  store().MoveAllItems(a, b);
  EXPECT_EQ(ReporterKeys(store(), a), "");
  EXPECT_EQ(ReporterKeys(store(), b), "7 2 8 1 3");
}

TEST_F(ReporterFixture, ItemsOutsideTheStoreReadAsEmptyAndWritingPastTheEndAppends) {
  const int32_t r = store().AddReport("Static");
  store().AppendItem(r, ReporterLabel(4));
  // Item numbers just below and above the single item, then report numbers just below and above
  // the single report. The first entry spells out its type so that the braced ones can follow it.
  for (auto [report, item] : {std::pair{r, 0}, {r, 2}, {0, 1}, {2, 1}}) {
    const TReportItemRec read = store().GetItem(report, item);
    EXPECT_EQ(read.Kind, 0);
    EXPECT_EQ(read.Key, 0);
  }
  EXPECT_EQ(store().GetReportName(2), "");
  // There is one item, so writing to position 5 adds a second one; no empty items are made in
  // between.
  store().PutItem(r, 5, ReporterLabel(6));
  EXPECT_EQ(ReporterKeys(store(), r), "4 6");
  store().AddPageBreak(r, 1);
  EXPECT_EQ(ReporterKeys(store(), r), "4 P 6");
  EXPECT_EQ(store().CountItemsOfKind(r, rikPageBreak), 1);
  EXPECT_EQ(store().CountItemsOfKind(r, rikText), 2);
}

TEST_F(ReporterFixture, ShiftingKeysLowersOnlyThoseOfTheKindAboveTheKey) {
  const int32_t a = store().AddReport("A"), b = store().AddReport("B");
  // Text keys 1 2 3 in one report, and a picture 3 and a text 5 in the other, test the limit, the
  // kind and the reach across reports.
  for (int32_t k : {1, 2, 3}) store().AppendItem(a, ReporterLabel(k));
  TReportItemRec picture{};
  picture.Kind = rikPicture;
  picture.Key = 3;
  store().AppendItem(b, picture);
  store().AppendItem(b, ReporterLabel(5));
  // Text keys above 2 drop by one: 3 becomes 2 and 5 becomes 4. An item with key 2 itself is
  // neither changed nor removed, so A then holds 2 twice, and taking out the item of a deleted
  // record is a separate step.
  store().ShiftItemKeys(rikText, 2);
  EXPECT_EQ(ReporterKeys(store(), a), "1 2 2");
  EXPECT_EQ(ReporterKeys(store(), b), "3 4");
}

TEST_F(ReporterFixture, RenamingMakesTheNameUniqueOnItsFirst32Characters) {
  const std::string forty(40, 'x');
  const std::string thirtyTwo(32, 'x');
  // A taken name gets the first free number from 2 on, and case does not count. For a name of 32
  // characters the number replaces the last one, so 32 x become 31 x and "2".
  struct Case {
    std::vector<std::string> others;
    std::string requested, expected;
  } cases[] = {
      {{}, forty, thirtyTwo},
      {{"Static"}, "Static", "Static2"},
      {{"Static", "Static2"}, "Static", "Static3"},
      {{"static"}, "STATIC", "STATIC2"},
      // The name with its number appended stays within 32 characters.
      {{thirtyTwo}, forty, std::string(31, 'x') + "2"},
      {{thirtyTwo, std::string(31, 'x') + "2"}, thirtyTwo, std::string(31, 'x') + "3"},
  };
  for (const Case& c : cases) {
    store().Clear();
    // AddReport takes the names as given, which lets the cases set up exactly the names that are
    // already in use.
    for (const std::string& name : c.others) store().AddReport(name);
    const int32_t r = store().AddReport("Mine");
    EXPECT_TRUE(store().RenameReport(r, c.requested));
    EXPECT_EQ(store().GetReportName(r), c.expected) << c.requested;
  }
  // A report renamed to its own name gets a number too; a query that
  // refuses leaves it as it was.
  store().Clear();
  const int32_t r = store().AddReport("Static");
  std::string asked;
  // The query sees the name asked for and the unique one that would be stored. Returning false
  // refuses the change.
  store().OnRenameQuery = [&](TReporter*, const std::string& requested, const std::string& unique) {
    asked = requested + ">" + unique;
    return false;
  };
  EXPECT_FALSE(store().RenameReport(r, "static"));
  EXPECT_EQ(asked, "static>static2");
  EXPECT_EQ(store().GetReportName(r), "Static");
  // Without a query the rename goes through directly. The report's own name counts as taken, hence
  // "Static2".
  store().OnRenameQuery = nullptr;
  EXPECT_TRUE(store().RenameReport(r, "Static"));
  EXPECT_EQ(store().GetReportName(r), "Static2");
}

TEST_F(ReporterFixture, NamesAreSortedWithoutRegardToCaseAndTheNewReportIsCurrent) {
  // Adding does not make names unique, so "Alpha" and "ALPHA" stand side by side as reports 2 and
  // 4.
  for (const char* name : {"beta", "Alpha", "gamma", "ALPHA"}) store().AddReport(name);
  EXPECT_EQ(store().CurrentReport(), 4);
  // Names that differ only in case stay in the order they were added; a plain byte comparison
  // would put "ALPHA" first.
  EXPECT_EQ(store().SortedNames(), (std::vector<std::string>{"Alpha", "ALPHA", "beta", "gamma"}));
  std::vector<int32_t> order;
  // Turns a place in the sorted list into a report number. The fifth place is past the four
  // reports and gives 0.
  for (int32_t i = 1; i <= 5; ++i) order.push_back(store().GetReportByOrder(i));
  EXPECT_EQ(order, (std::vector<int32_t>{2, 4, 1, 3, 0}));
  // The search ignores case and returns the first match, 2 and not 4. A name that is not there
  // gives 0.
  EXPECT_EQ(store().IndexOfReport("alpha"), 2);
  EXPECT_EQ(store().IndexOfReport("delta"), 0);

  store().AppendItem(1, ReporterLabel(1));
  // Clearing empties the report and moves it to the end: "beta" goes from 1 to 4 and the count
  // stays at 4. Report numbers held from before no longer fit.
  store().ClearReport(1);
  EXPECT_EQ(store().ReportCount(), 4);
  EXPECT_EQ(store().GetReportName(4), "beta");
  EXPECT_EQ(store().ItemCount(4), 0);
  EXPECT_EQ(store().CurrentReport(), 4);
  EXPECT_TRUE(store().Modified());
}

TEST_F(ReporterFixture, AModelWithoutReportsWritesEmptyBlocksAndReadsWithNoCurrentReport) {
  // With no images folder set, block 662 is not written at all, which is checked below.
  store().ImagesFolder.clear();
  TPackedFile file;
  file.Create();
  db.WriteSections(file, nullptr, kWholeModelMask, false);
  // Starting at -1 shows that FindBlock really stores the 0 of an empty block.
  int64_t length = -1;
  // A position above 0 with a length of 0 means that the block is there but empty.
  EXPECT_GT(file.FindBlock(620, length), 0);
  EXPECT_EQ(length, 0);
  EXPECT_GT(file.FindBlock(621, length), 0);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(file.FindBlock(662, length), 0);
  bool fixed = false;
  db.ReadSections(file, nullptr, kWholeModelMask, fixed, false);
  EXPECT_EQ(store().ReportCount(), 0);
  // Having no reports is a valid state: the current report is 0 and the load does not count as
  // failed.
  EXPECT_EQ(store().CurrentReport(), 0);
  EXPECT_FALSE(store().LoadFailed());
}

TEST_F(ReporterFixture, ReportsComeBackFromTheModelFile) {
  ScratchFolder folder;
  const int32_t a = store().AddReport("Static");
  store().AddPageBreak(a, 0);
  const int32_t b = store().AddReport("Dynamic");
  store().AddPageBreak(b, 0);
  store().AddPageBreak(b, 0);
  // A folder set by hand has to come back as it is, even though it does not lie beside the model
  // file.
  store().ImagesFolder = "/elsewhere/Images_Hall/";
  ASSERT_TRUE(db.Save(folder.File("Hall.kvs"), false));

  TKorvDataBase reopened;
  reopened.Create();
  ASSERT_TRUE(reopened.Open(folder.File("Hall.kvs"), false));
  TReporter* store2 = ModelReporter(reopened);
  ASSERT_NE(store2, nullptr);
  EXPECT_FALSE(store2->LoadFailed());
  EXPECT_EQ(store2->ReportCount(), 2);
  EXPECT_EQ(store2->GetReportName(1), "Static");
  EXPECT_EQ(store2->GetReportName(2), "Dynamic");
  EXPECT_EQ(ReporterKeys(*store2, 1), "P");
  EXPECT_EQ(ReporterKeys(*store2, 2), "P P");
  // After loading, the first report is current, not the one that was current when the model was
  // saved.
  EXPECT_EQ(store2->CurrentReport(), 1);
  EXPECT_EQ(store2->ImagesFolder, "/elsewhere/Images_Hall/");
  // The reports went into the store, so the block must not be among the kept ones as well; those
  // hold the bytes as read and would not follow later changes.
  EXPECT_FALSE(reopened.Kept().Has(620));
}

namespace {

// An absent block gives "(none)" and an empty one an empty text, so a comparison tells the two
// apart.
std::string ReporterBlock(const TPackedFile& file, uint16_t id) {
  int64_t length = 0;
  const int64_t pos = file.FindBlock(id, length);
  if (pos == 0) return "(none)";
  std::string bytes(size_t(length), '\0');
  if (length > 0) file.GetRange(pos, length, bytes.data());
  return bytes;
}

// Copies the memory of the records as it is, so T has to be a plain record laid out as in the
// file.
template <class T>
std::string ReporterBytes(const std::vector<T>& records) {
  return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(T));
}

// The report owns the run of count items that starts at item number first, counted from 1: first 2
// and count 1 mean item 2 alone.
TReportRec ReporterReport(const char* name, int32_t first, int32_t count) {
  TReportRec r{};
  r.First = first;
  r.Count = count;
  r.Name.Set(name);
  return r;
}

// The kind is a bare number here, so a case can also use one that no constant stands for, such as
// 4.
TReportItemRec ReporterItem(uint8_t kind, int32_t key) {
  TReportItemRec item{};
  item.Kind = kind;
  item.Key = key;
  return item;
}

}  // namespace

TEST_F(ReporterFixture, DamagedBlocksStayInTheFileAsTheyWereRead) {
  // A owns item 1 and B owns item 2. Most cases keep this block and spoil only the items.
  const std::string twoReports =
      ReporterBytes(std::vector<TReportRec>{ReporterReport("A", 1, 1), ReporterReport("B", 2, 1)});
  const std::string twoBreaks = ReporterBytes(std::vector<TReportItemRec>{ReporterItem(0, 0), ReporterItem(0, 0)});
  // Each case breaks one rule of the loader: blocks hold whole records, runs start at 1 or later,
  // have no negative count, stay within the items and do not overlap, kinds go from 0 to 3, and
  // keys name an existing record.
  struct Case {
    const char* what;
    std::string reports, items;
  } cases[] = {
      {"reports not whole records", twoReports.substr(0, 56), twoBreaks},
      {"items not whole records", twoReports, twoBreaks + "x"},
      {"a run beyond the items",
       ReporterBytes(std::vector<TReportRec>{ReporterReport("A", 1, 1), ReporterReport("B", 2, 2)}), twoBreaks},
      {"a run before the first item", ReporterBytes(std::vector<TReportRec>{ReporterReport("A", 0, 1)}), twoBreaks},
      {"a negative count", ReporterBytes(std::vector<TReportRec>{ReporterReport("A", 1, -1)}), twoBreaks},
      {"two reports sharing an item",
       ReporterBytes(std::vector<TReportRec>{ReporterReport("A", 1, 2), ReporterReport("B", 2, 1)}), twoBreaks},
      {"a kind above 3", twoReports, ReporterBytes(std::vector<TReportItemRec>{ReporterItem(0, 0), ReporterItem(4, 1)})},
      {"a table key beyond the snapshots", twoReports,
       ReporterBytes(std::vector<TReportItemRec>{ReporterItem(0, 0), ReporterItem(1, 1)})},
      {"a picture key beyond the pictures", twoReports,
       ReporterBytes(std::vector<TReportItemRec>{ReporterItem(3, 7), ReporterItem(0, 0)})},
      {"a text key of 0", twoReports,
       ReporterBytes(std::vector<TReportItemRec>{ReporterItem(2, 0), ReporterItem(0, 0)})},
  };
  for (const Case& c : cases) {
    TPackedFile damaged;
    damaged.Create();
    // The fixture's model has no reports, so its file holds no snapshots, blocks or pictures. Even
    // a table key of 1 is therefore too high.
    db.WriteSections(damaged, nullptr, kWholeModelMask, false);
    damaged.WriteBlock(620, c.reports.data(), int64_t(c.reports.size()));
    damaged.WriteBlock(621, c.items.data(), int64_t(c.items.size()));
    // A sound block goes in as well, to show that it is handed back together with the damaged
    // ones.
    damaged.WriteBlock(662, "Images_Hall", 11);

    TKorvDataBase read;
    read.Create();
    bool fixed = false;
    read.ReadSections(damaged, nullptr, kWholeModelMask, fixed, false);
    TReporter& loaded = *ModelReporter(read);
    EXPECT_TRUE(loaded.LoadFailed()) << c.what;
    // Even reports that could be read on their own are dropped; the load is all or nothing.
    EXPECT_EQ(loaded.ReportCount(), 0) << c.what;
    // Nothing can be added to a store that could not be read.
    EXPECT_EQ(loaded.AddReport("New"), 0) << c.what;

    // Writing to a fresh file shows that the bytes come from the model that read them.
    TPackedFile written;
    written.Create();
    read.WriteSections(written, nullptr, kWholeModelMask, false);
    for (uint16_t id : {620, 621, 662})
      EXPECT_EQ(ReporterBlock(written, id), ReporterBlock(damaged, id)) << c.what << ", block " << id;

    // A new model starts with a store that takes reports again.
    read.Clear();
    // The reference taken before Clear is still used here, so clearing must reset the store in
    // place and not replace it.
    EXPECT_FALSE(loaded.LoadFailed()) << c.what;
    EXPECT_EQ(loaded.AddReport("New"), 1) << c.what;
  }
}

TEST_F(ReporterFixture, WithoutAStoreTheBlocksAreKeptAsTheyWere) {
  const std::string reports = ReporterBytes(std::vector<TReportRec>{ReporterReport("A", 1, 1)});
  const std::string items = ReporterBytes(std::vector<TReportItemRec>{ReporterItem(0, 0)});
  TPackedFile file;
  file.Create();
  db.WriteSections(file, nullptr, kWholeModelMask, false);
  file.WriteBlock(620, reports.data(), int64_t(reports.size()));
  file.WriteBlock(621, items.data(), int64_t(items.size()));
  // Four bytes that form no record of any kind will do, because without a store nothing interprets
  // them.
  file.WriteBlock(645, "side", 4);

  // Cleared before the second model is created, so that one gets no store. The fixture's own model
  // keeps the one it has, and the fixture's destructor puts the factory back.
  owners::ReportStoreFactory = nullptr;
  TKorvDataBase bare;
  bare.Create();
  EXPECT_EQ(ModelReporter(bare), nullptr);
  bool fixed = false;
  bare.ReadSections(file, nullptr, kWholeModelMask, fixed, false);
  TPackedFile written;
  written.Create();
  bare.WriteSections(written, nullptr, kWholeModelMask, false);
  // With no store to take them, the blocks pass through the model byte for byte, so saving does
  // not lose the reports.
  for (uint16_t id : {620, 621, 645}) EXPECT_EQ(ReporterBlock(written, id), ReporterBlock(file, id)) << id;
}
