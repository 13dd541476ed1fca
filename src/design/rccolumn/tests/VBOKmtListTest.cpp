// The column section list: runs of bars that stay contiguous and apart, flag
// words that stay with their bars, the line elements' references after a
// section goes, undo, and blocks 555/417 on their way through a model file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "design/rccolumn/VBOKmtList.h"
#include "design/rccolumn/VBOListUndo.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/ChangeSet.h"
#include "model/core/ColumnSectionOwner.h"
#include "model/core/KeptBlocks.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/stores/DBErrorList.h"
#include "model/tests/ModelFixture.h"

namespace {

// Builds a record with no bar run of its own: FirstBar and BarCount stay zero from the
// initialiser. AddListSection and RawRun then set the run in two different ways.
TColumnSectionRec ListSection(const std::string& name, int32_t crossSection, int32_t concrete = 1, int32_t steel = 1) {
  TColumnSectionRec r{};
  r.Name.Set(name);
  r.CrossSection = crossSection;
  r.Params.Concrete = concrete;
  r.Params.RebarSteel = steel;
  r.Params.StirrupSpacing = 0.2f;
  r.Params.SecondFactor = 1.0f;
  // The reserved bytes get a recognisable pattern, 0xA0 to 0xA6, so a copy that loses them shows
  // up: CopySection is checked for 0xA6 in the last one, and the line and file tests compare whole
  // structures byte by byte.
  for (int k = 0; k < 7; ++k) r.Params.Reserved[k] = uint8_t(0xA0 + k);
  return r;
}

// A field of a packed record as a value: gtest binds its arguments by reference.
template <class T>
T Val(T v) {
  return v;
}

// Coordinates are in metres and the diameter is in millimetres, which is why the overlap cases
// below divide by 1000.
TColumnBarRec ListBar(float y, float z, float d = 20) { return TColumnBarRec{y, z, d}; }

// A new empty entry at the end, then its bars.
int64_t AddListSection(TVBOKmtList& list, const TColumnSectionRec& r, const std::vector<TColumnBarRec>& bars) {
  // PutSection extends the list when the index lies past the end, so Count() + 1 appends. The new
  // index is returned for the caller.
  const int64_t i = list.Count() + 1;
  TColumnSectionRec empty = r;
  // An empty run starts just past the last stored bar: with 3 bars in the store FirstBar is 4. The
  // count starts at 0 and each AddBar raises it, so the run is built by the list and not by the
  // record.
  empty.FirstBar = int32_t(list.BarTotal() + 1);
  empty.BarCount = 0;
  list.PutSection(i, empty);
  for (const TColumnBarRec& b : bars) list.AddBar(i, b);
  return i;
}

// The y of every bar of a section, in order.
std::vector<float> BarYs(const TVBOKmtList& list, int64_t section) {
  std::vector<float> ys;
  // BarIndex turns the position j within the section into an index in the store shared by all
  // sections. Both count from 1.
  for (int32_t j = 1; j <= list.BarCount(section); ++j) {
    TColumnBarRec b;
    list.GetBar(list.BarIndex(section, j), b);
    ys.push_back(b.Y);
  }
  return ys;
}

// Reads the flags in store order across all sections, so the result has BarTotal() entries and not
// one section's count.
std::vector<bool> SelectedBars(const TVBOKmtList& list) {
  std::vector<bool> s;
  for (int64_t i = 1; i <= list.BarTotal(); ++i) s.push_back(list.BarHasFlag(i, kBarSelected));
  return s;
}

// Every run lies inside the bar store, the runs do not overlap and cover it,
// and there is a flag word per bar.
std::string BrokenRuns(const TVBOKmtList& list) {
  // Holds the section that owns each bar, with 0 for none. Bars count from 1, so the vector has
  // one spare slot at the front.
  std::vector<int> owner(size_t(list.BarTotal() + 1), 0);
  for (int64_t i = 1; i <= list.Count(); ++i)
    for (int32_t j = 1; j <= list.BarCount(i); ++j) {
      const int64_t b = list.BarIndex(i, j);
      // This check has to come before owner is indexed, because a broken run could point outside
      // the vector.
      if (b < 1 || b > list.BarTotal()) return "section " + std::to_string(i) + " leaves the store";
      if (owner[size_t(b)] != 0) return "bar " + std::to_string(b) + " in two runs";
      owner[size_t(b)] = int(i);
    }
  // The loop above finds overlaps and runs that leave the store. This one finds gaps, which are
  // bars left behind after their section has gone.
  for (int64_t b = 1; b <= list.BarTotal(); ++b)
    if (owner[size_t(b)] == 0) return "bar " + std::to_string(b) + " in no run";
  if (list.Flags().Count() != list.BarTotal()) return "flag words " + std::to_string(list.Flags().Count());
  // An empty string means the runs are sound. Tests compare with "" so that a failure prints which
  // section or bar broke the rule.
  return "";
}

TEST(ColumnSectionListTest, OutsideIndicesReadAsNothing) {
  TVBOKmtList list(nullptr);
  AddListSection(list, ListSection("C1", 4), {ListBar(0, 0)});
  TColumnSectionRec r;
  // With one section in the list, the indices are zero, a negative one and the first one past the
  // end.
  for (int64_t i : {int64_t(0), int64_t(-1), int64_t(2)}) {
    EXPECT_EQ(list.GetCrossSectionIndex(i), 0) << i;
    // The record is filled with 0x55 before each read, so the zeros expected below can only come
    // from GetSection clearing it, even though it returns false.
    std::memset(&r, 0x55, sizeof r);
    EXPECT_FALSE(list.GetSection(i, r)) << i;
    EXPECT_EQ(Val(r.FirstBar), 0);
    EXPECT_EQ(Val(r.CrossSection), 0);
    EXPECT_EQ(Val(r.Name.len), 0);
  }
  EXPECT_EQ(list.GetCrossSectionIndex(1), 4);
  // Writes outside are ignored too.
  list.SetCrossSectionIndex(0, 9);
  // Index 2 is Count() + 1, where PutSection would append a section. AddBar does not create one,
  // so the bar is dropped.
  list.AddBar(2, ListBar(1, 1));
  list.ClearBars(5);
  list.DeleteSection(0);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.BarTotal(), 1);
}

TEST(ColumnSectionListTest, WrittenRecordsKeepTheListsOwnRuns) {
  TVBOKmtList list(nullptr);
  AddListSection(list, ListSection("A", 1), {ListBar(1, 0), ListBar(2, 0)});
  TColumnSectionRec r = ListSection("B", 2);
  // The record claims a run that belongs to another section. PutSection must take the name and
  // parameters from it but not the run, or two sections would share bars 1 and 2.
  r.FirstBar = 1;  // the bars of A
  r.BarCount = 2;
  // Index 3 is two past the end of a list of one, so entry 2 comes into being as well, also
  // without bars.
  list.PutSection(3, r);
  r.Name.Set("A2");
  // A negative count in the record must not reach the list either: section 1 keeps its two bars.
  r.BarCount = -5;
  list.PutSection(1, r);
  EXPECT_EQ(BrokenRuns(list), "");
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.BarCount(2), 0);
  EXPECT_EQ(list.BarCount(3), 0);
  EXPECT_EQ(list.GetName(3), "B");
  EXPECT_EQ(list.GetName(1), "A2");
  EXPECT_EQ(BarYs(list, 1), (std::vector<float>{1, 2}));
  // The record written to section 1 was the one made for B with a new name, so A's cross-section
  // changes from 1 to 2 while its bars stay.
  EXPECT_EQ(list.GetCrossSectionIndex(1), 2);
}

TEST(ColumnSectionListTest, BarsAddedToAnEarlierSectionKeepTheLaterFlags) {
  TVBOKmtList list(nullptr);
  AddListSection(list, ListSection("A", 1), {ListBar(1, 0), ListBar(2, 0)});
  AddListSection(list, ListSection("B", 1), {ListBar(10, 0), ListBar(11, 0)});
  // The second bar of B is bar 4 of the store at this point.
  list.SetBarFlag(list.BarIndex(2, 2), kBarSelected, true);
  // The new bar goes in at place 3, right after A's run, which pushes B's bars from 3 and 4 to 4
  // and 5. The flag words have to move with them, so the selection ends up on bar 5.
  list.AddBar(1, ListBar(3, 0));
  EXPECT_EQ(BrokenRuns(list), "");
  EXPECT_EQ(BarYs(list, 1), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(BarYs(list, 2), (std::vector<float>{10, 11}));
  // The selected bar is still the one selected, and the new bar is not.
  EXPECT_EQ(SelectedBars(list), (std::vector<bool>{false, false, false, false, true}));
}

TEST(ColumnSectionListTest, DeleteSelectedBarsKeepsTheRestInOrderUnselected) {
  struct Case {
    const char* name;
    std::vector<int> selected;  // 1-based bars of section 2
    std::vector<float> kept;
  };
  const Case cases[] = {
      {"none selected", {}, {10, 11, 12, 13}},
      {"first and third", {1, 3}, {11, 13}},
      {"last", {4}, {10, 11, 12}},
      {"all", {1, 2, 3, 4}, {}},
  };
  // The section under test lies between two others, so each case shows that the run before it is
  // untouched and the run after it moves down by the number of deleted bars.
  for (const Case& c : cases) {
    TVBOKmtList list(nullptr);
    AddListSection(list, ListSection("A", 1), {ListBar(1, 0), ListBar(2, 0)});
    AddListSection(list, ListSection("B", 1), {ListBar(10, 0), ListBar(11, 0), ListBar(12, 0), ListBar(13, 0)});
    AddListSection(list, ListSection("C", 1), {ListBar(20, 0)});
    list.SetBarFlag(list.BarIndex(1, 2), kBarSelected, true);  // another section's selection stays
    // Section 1 holds two bars, so bar j of section 2 is bar 2 + j of the store: the case with 1
    // and 3 selects bars 3 and 5.
    for (int j : c.selected) list.SetBarFlag(list.BarIndex(2, j), kBarSelected, true);
    list.DeleteSelectedBars(2);
    EXPECT_EQ(BrokenRuns(list), "") << c.name;
    EXPECT_EQ(BarYs(list, 2), c.kept) << c.name;
    EXPECT_EQ(BarYs(list, 1), (std::vector<float>{1, 2})) << c.name;
    EXPECT_EQ(BarYs(list, 3), (std::vector<float>{20})) << c.name;
    // If the flag words did not close up together with the bars, a kept bar would inherit the flag
    // of a deleted one. When all bars are deleted the count is 0 and the loop has nothing to
    // check.
    for (int32_t j = 1; j <= list.BarCount(2); ++j)
      EXPECT_FALSE(list.BarHasFlag(list.BarIndex(2, j), kBarSelected)) << c.name;
    EXPECT_TRUE(list.BarHasFlag(list.BarIndex(1, 2), kBarSelected)) << c.name;
    EXPECT_EQ(list.GetName(2), "B") << c.name;
  }
}

TEST(ColumnSectionListTest, ClearBarsShiftsTheLaterRunsDown) {
  TVBOKmtList list(nullptr);
  AddListSection(list, ListSection("A", 1), {ListBar(1, 0), ListBar(2, 0)});
  AddListSection(list, ListSection("B", 1), {ListBar(10, 0)});
  list.SetBarFlag(list.BarIndex(2, 1), kBarSelected, true);
  // Clearing removes the bars and keeps the section itself. B's only bar moves from place 3 to
  // place 1 and takes its selection along.
  list.ClearBars(1);
  EXPECT_EQ(BrokenRuns(list), "");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.BarCount(1), 0);
  EXPECT_EQ(list.BarIndex(2, 1), 1);
  EXPECT_TRUE(list.BarHasFlag(1, kBarSelected));
}

TEST(ColumnSectionListTest, BarOverlapsCountsTouchingBars) {
  struct Case {
    const char* name;
    float y, d;
    bool skipSelected, selectOld, overlaps;
  };
  // The old bar: 20 mm at the origin. Centres (20 + 20) / 2 / 1000 = 0.020 m
  // apart touch.
  const Case cases[] = {
      {"touching", 0.020f, 20, false, false, true},
      {"just apart", 0.0201f, 20, false, false, false},
      {"inside", 0.010f, 20, false, false, true},
      {"smaller new bar touching", 0.016f, 12, false, false, true},
      {"smaller new bar apart", 0.0162f, 12, false, false, false},
      {"selected skipped", 0.010f, 20, true, true, false},
      {"selected counted", 0.010f, 20, false, true, true},
  };
  // The limit is half the sum of both diameters. For a new 12 mm bar it is (20 + 12) / 2 / 1000 =
  // 0.016 m, so 0.016 overlaps and 0.0162 does not.
  for (const Case& c : cases) {
    TVBOKmtList list(nullptr);
    AddListSection(list, ListSection("A", 1), {ListBar(0, 0, 20)});
    // Skipping applies to old bars that are selected. The last two cases differ in the skip
    // argument alone, and the same position changes from free to overlapping.
    list.SetBarFlag(1, kBarSelected, c.selectOld);
    EXPECT_EQ(list.BarOverlaps(1, c.y, 0, c.skipSelected, c.d), c.overlaps) << c.name;
    // The same along the second axis.
    EXPECT_EQ(list.BarOverlaps(1, 0, c.y, c.skipSelected, c.d), c.overlaps) << c.name;
  }
}

TEST(ColumnSectionListTest, CopySectionTakesRecordBarsAndFreshFlags) {
  TVBOKmtList source(nullptr);
  AddListSection(source, ListSection("Empty", 3), {});
  AddListSection(source, ListSection("Full", 5, 2, 3), {ListBar(1, 2, 16), ListBar(3, 4, 25)});
  // Everything in the source is selected, so a copy that carried the flag words along would be
  // noticed below.
  source.SelectAll(true);

  TVBOKmtList work(nullptr);
  // An empty section: count 0, no bars added, Count raised to the index.
  work.CopySection(2, source, 1);
  EXPECT_EQ(work.Count(), 2);
  EXPECT_EQ(work.BarTotal(), 0);
  EXPECT_EQ(work.BarCount(2), 0);
  EXPECT_EQ(work.GetName(2), "Empty");
  EXPECT_EQ(work.GetCrossSectionIndex(2), 3);

  // Over an entry with bars: the old bars go, the new ones are unselected.
  AddListSection(work, ListSection("Old", 1), {ListBar(9, 9), ListBar(8, 8), ListBar(7, 7)});
  // The three bars of the old entry are replaced by two. Sections 1 and 2 have no bars, so the new
  // run starts at bar 1.
  work.CopySection(3, source, 2);
  EXPECT_EQ(BrokenRuns(work), "");
  EXPECT_EQ(work.BarTotal(), 2);
  TColumnSectionRec r;
  ASSERT_TRUE(work.GetSection(3, r));
  EXPECT_EQ(r.Name.Get(), "Full");
  EXPECT_EQ(Val(r.CrossSection), 5);
  EXPECT_EQ(Val(r.BarCount), 2);
  EXPECT_EQ(Val(r.FirstBar), 1);
  EXPECT_EQ(Val(r.Params.Concrete), 2);
  EXPECT_EQ(Val(r.Params.RebarSteel), 3);
  EXPECT_EQ(Val(r.Params.Reserved[6]), 0xA6);
  EXPECT_EQ(BarYs(work, 3), (std::vector<float>{1, 3}));
  EXPECT_EQ(SelectedBars(work), (std::vector<bool>{false, false}));
  // Index 0 writes nothing.
  work.CopySection(0, source, 2);
  EXPECT_EQ(work.Count(), 3);
  // A section copied onto itself keeps its bars.
  work.CopySection(3, work, 3);
  EXPECT_EQ(BarYs(work, 3), (std::vector<float>{1, 3}));
  EXPECT_EQ(BrokenRuns(work), "");
}

TEST(ColumnSectionListTest, SaveAndRestoreSelection) {
  TVBOKmtList list(nullptr);
  AddListSection(list, ListSection("A", 1), {ListBar(1, 0), ListBar(2, 0), ListBar(3, 0)});
  list.SetBarFlag(2, kBarSelected, true);
  list.SaveSelection();
  // Selecting everything after the save makes sure that the restore has to clear flags as well as
  // set them.
  list.SelectAll(true);
  EXPECT_EQ(list.SelectedBarCount(), 3);
  list.RestoreSelection();
  EXPECT_EQ(SelectedBars(list), (std::vector<bool>{false, true, false}));
}

TEST(ColumnSectionListTest, UndoRestoresBarsAndSelection) {
  TVBOKmtList list(nullptr, 10);
  AddListSection(list, ListSection("A", 1), {ListBar(1, 0), ListBar(2, 0), ListBar(3, 0)});
  list.SetBarFlag(2, kBarSelected, true);
  // The step is recorded before the change, because it holds the state that undo returns to: three
  // bars with the second selected.
  list.Undo().AddStepDefault("delete");
  list.DeleteSelectedBars(1);
  // This selection is made after the step and gets no step of its own. It is there to show what
  // redo brings back.
  list.SetBarFlag(1, kBarSelected, true);
  ASSERT_EQ(BarYs(list, 1), (std::vector<float>{1, 3}));

  ASSERT_TRUE(list.Undo().UndoStep());
  EXPECT_EQ(BarYs(list, 1), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(SelectedBars(list), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(BrokenRuns(list), "");

  // Redo returns to the list as it stood when undo was called, so the selection made after the
  // deletion is back too.
  ASSERT_TRUE(list.Undo().RedoStep());
  EXPECT_EQ(BarYs(list, 1), (std::vector<float>{1, 3}));
  EXPECT_EQ(SelectedBars(list), (std::vector<bool>{true, false}));
  EXPECT_EQ(BrokenRuns(list), "");
}

TEST(ColumnSectionListTest, LineRecordsCarryTheSameParameters) {
  TLineRCParamRec line;
  TDBVonalObj::InitRCParams(line);
  // These two fields are not part of the column parameters. They get values of their own so the
  // test can show that SetColumnParamsOfLine leaves them alone.
  line.ColumnSection = 7;
  line.Param32 = 1.5f;
  TColumnParamBlock p = ListSection("A", 1, 3, 4).Params;
  p.HardeningSteel = 1;
  p.ConcreteFactor = 0.85f;
  SetColumnParamsOfLine(line, p);
  EXPECT_EQ(Val(line.ColumnSection), 7);
  EXPECT_EQ(Val(line.Material), 3);
  EXPECT_EQ(Val(line.RebarSteel), 4);
  EXPECT_EQ(Val(line.Param12), 0.2f);
  EXPECT_EQ(Val(line.Param16[0]), 1);
  EXPECT_EQ(Val(line.Param32), 1.5f);
  // Going to the line record and back must lose nothing. The byte comparison covers the reserved
  // bytes and the factors that are not checked one by one above.
  const TColumnParamBlock back = ColumnParamsOfLine(line);
  EXPECT_EQ(std::memcmp(&back, &p, sizeof p), 0);
}

// --- The list of a model ---

class ModelColumnSectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory is global, so the old one is kept for TearDown to put back. The list is
    // installed before db.Create(), so it is in place by the time the model is set up.
    saved_ = owners::ColumnSectionFactory;
    InstallColumnSectionList();
    // Warnings and errors are swallowed, so a test that provokes them runs on without a message
    // being shown.
    ShowWarningProc = [](const std::string&, int32_t) {};
    ShowErrorProc = [](const std::string&) {};
    db.Create();
  }
  void TearDown() override {
    owners::ColumnSectionFactory = saved_;
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
  }
  // Dereferences without a check, so it relies on the factory installed in SetUp having given the
  // model its list.
  TVBOKmtList& List() { return *ModelColumnSections(db); }
  // Five sections, and a beam referring to each of 0..5.
  void FiveSectionsAndTheirLines() {
    fixture::BuildGrid(db, 4, 2, false);
    // Section k has a single bar whose y is k, so a bar still tells which section it came from
    // after the sections are renumbered.
    for (int k = 1; k <= 5; ++k) AddListSection(List(), ListSection("S" + std::to_string(k), 1), {ListBar(float(k), 0)});
    // Reference 0 stands for no section, and it is also what a line is left with when its section
    // is deleted. The lines are stored in this order, so References() starts out as 0, 1, 2, 3, 4,
    // 5.
    for (int32_t ref = 0; ref <= 5; ++ref) {
      const int64_t l = fixture::AddLine(db, 1, 2, lkBeam);
      db.Lines().SetRCColumnSection(l, ref);
      lines_.push_back(l);
    }
  }
  std::vector<int32_t> References() {
    std::vector<int32_t> refs;
    for (int64_t l : lines_) refs.push_back(db.Lines().GetRCColumnSection(l));
    return refs;
  }

  owners::TColumnSectionFactory saved_ = nullptr;
  ScratchFolder folder;
  TKorvDataBase db;
  std::vector<int64_t> lines_;
};

TEST_F(ModelColumnSectionsTest, DeletingTheThirdOfFiveRenumbersTheLines) {
  ASSERT_NE(ModelColumnSections(db), nullptr);
  FiveSectionsAndTheirLines();
  // Building the grid and the sections may leave changes pending. They are cleared so that the
  // flag checked below comes from DeleteSection.
  db.ClearChanges({ckModified});
  List().DeleteSection(3);
  // The line on section 3 loses its reference, those on 4 and 5 follow to 3 and 4, and the lower
  // ones stay.
  EXPECT_EQ(References(), (std::vector<int32_t>{0, 1, 2, 0, 3, 4}));
  EXPECT_TRUE(db.PendingChanges.Has(ckModified));
  EXPECT_EQ(List().Count(), 4);
  EXPECT_EQ(List().GetName(3), "S4");
  EXPECT_EQ(BarYs(List(), 3), (std::vector<float>{4}));
  EXPECT_EQ(BrokenRuns(List()), "");
}

TEST_F(ModelColumnSectionsTest, TheModelsTablesKeepTheReferencesInStep) {
  FiveSectionsAndTheirLines();
  // Cross-sections 1, 2, 1, 3, 2; concretes 1..5; steels 1..5.
  const int32_t shapes[] = {1, 2, 1, 3, 2};
  for (int k = 1; k <= 5; ++k) {
    TColumnSectionRec r;
    List().GetSection(k, r);
    r.CrossSection = shapes[k - 1];
    r.Params.Concrete = k;
    r.Params.RebarSteel = k;
    List().PutSection(k, r);
  }
  TColumnSectionOwner& owner = *db.ColumnSections();
  // Called on the owner interface directly, without touching the material table. The section on
  // concrete 2 falls back to 0 and 3, 4, 5 become 2, 3, 4.
  owner.MaterialDeleted(2);
  TSwapLong map;
  map.Create();
  // The map is indexed by the old number and holds the new one, with 0 for a deleted steel: 1 and
  // 2 stay, 3 becomes 0 and 4 becomes 3.
  for (int32_t v : {1, 2, 0, 3}) map.Add(v);  // steel 3 goes; 5 lies past the map and moves down too
  owner.RebarSteelsRenumbered(map);
  std::vector<int32_t> concrete, steel;
  for (int k = 1; k <= 5; ++k) {
    TColumnParamBlock p;
    List().GetParams(k, p);
    concrete.push_back(p.Concrete);
    steel.push_back(p.RebarSteel);
  }
  EXPECT_EQ(concrete, (std::vector<int32_t>{1, 0, 2, 3, 4}));
  EXPECT_EQ(steel, (std::vector<int32_t>{1, 2, 0, 3, 4}));

  TSwapBool used;
  used.Create();
  // Makes a table of exactly three cleared entries. The steels in use are now 1, 2, 0, 3 and 4, so
  // the 0 and the 4 have no entry to mark and the table must not grow.
  used.ClearRange(1, 3);
  owner.MarkRebarSteels(used);  // 4 lies past the table and is skipped
  EXPECT_TRUE(used.GetValue(1));
  EXPECT_TRUE(used.GetValue(2));
  EXPECT_TRUE(used.GetValue(3));
  EXPECT_EQ(used.Count(), 3);

  // Cross-section 1 goes: sections 1 and 3 go, the lines follow, the later
  // cross-sections move down.
  owner.CrossSectionDeleted(1);
  // S2, S4 and S5 remain, and their cross-sections 2, 3, 2 become 1, 2, 1. The lines that referred
  // to sections 2, 4 and 5 now refer to 1, 2 and 3.
  EXPECT_EQ(List().Count(), 3);
  EXPECT_EQ(List().GetName(1), "S2");
  EXPECT_EQ(List().GetCrossSectionIndex(1), 1);
  EXPECT_EQ(List().GetCrossSectionIndex(2), 2);
  EXPECT_EQ(References(), (std::vector<int32_t>{0, 0, 1, 0, 2, 3}));
  EXPECT_EQ(BrokenRuns(List()), "");
}

TEST_F(ModelColumnSectionsTest, SectionsSurviveSavingAndReopeningUnselected) {
  fixture::BuildGrid(db, 2, 2, false);
  AddListSection(List(), ListSection("Pillar", 1), {ListBar(-0.15f, -0.15f, 25), ListBar(0.15f, -0.15f, 25), ListBar(0, 0.15f, 16)});
  // An empty section between two full ones checks that a run without bars survives the file and
  // does not disturb the run after it.
  AddListSection(List(), ListSection("No bars", 1), {});
  AddListSection(List(), ListSection("Post", 1), {ListBar(0.1f, 0.1f, 12)});
  // The selection is not part of the saved model: all bars are selected here and none may be after
  // reopening.
  List().SelectAll(true);
  const int64_t l = fixture::AddLine(db, 1, 2, lkBeam);
  db.Lines().SetRCColumnSection(l, 3);
  ASSERT_TRUE(db.Save(folder.File("c"), false));

  TKorvDataBase b;
  b.Create();
  ASSERT_TRUE(b.Open(folder.File("c.kvs"), false));
  TVBOKmtList& again = *ModelColumnSections(b);
  ASSERT_EQ(again.Count(), 3);
  for (int64_t i = 1; i <= 3; ++i) {
    TColumnSectionRec x, y;
    List().GetSection(i, x);
    again.GetSection(i, y);
    // Compares the whole record, so the first bar, the count and the reserved bytes must come back
    // unchanged as well.
    EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << i;
    EXPECT_EQ(BarYs(again, i), BarYs(List(), i)) << i;
  }
  EXPECT_EQ(again.SelectedBarCount(), 0);
  EXPECT_EQ(BrokenRuns(again), "");
  EXPECT_EQ(b.Lines().GetRCColumnSection(l), 3);
  // A block that the list has read must not also sit among the blocks the model keeps unread.
  EXPECT_FALSE(b.Kept().Has(kColumnSectionBlockId));
  // Other entries in the error list are allowed. Only a complaint about the column sections fails
  // the test.
  for (int32_t k = 1; k <= b.Errors().Count(); ++k) {
    TErrorRec e;
    b.Errors().GetError(k, e);
    EXPECT_NE(e.Id, kErrorBadColumnSections) << e.Text;
  }
}

// Saving drops the rebar steels nothing names; the ones the column sections
// name stay, and the sections follow the ones that move down.
TEST_F(ModelColumnSectionsTest, SavingKeepsTheRebarSteelsOfTheSections) {
  for (const char* name : {"S1", "S2", "S3"}) {
    TRebarSteelRec steel{};
    steel.Name.Set(name);
    db.RebarSteels().AddRebarSteel(steel);
  }
  // The section names steel 3, so S1 and S2 are unused.
  AddListSection(List(), ListSection("A", 1, 1, 3), {ListBar(0, 0)});
  // PrepareSave removes the two unused steels. S3 moves from 3 to 1, and the section's reference
  // has to make the same move or it would point past the end of the table.
  db.PrepareSave();
  ASSERT_EQ(db.RebarSteels().Count(), 1);
  TRebarSteelRec kept;
  db.RebarSteels().Get(1, &kept);
  EXPECT_EQ(kept.Name.Get(), "S3");
  TColumnParamBlock p;
  List().GetParams(1, p);
  EXPECT_EQ(Val(p.RebarSteel), 1);
}

// The model's own tables reach the sections: a deleted cross-section and
// material, and a cross-section whose shape was replaced.
TEST_F(ModelColumnSectionsTest, DeletionsInTheModelsTablesReachTheSections) {
  for (int k = 1; k <= 3; ++k) {
    TSzelvenyRec shape{};
    shape.Name.Set("Q" + std::to_string(k));
    shape.Family = 1;
    shape.GeomIndex = k;
    // Each cross-section gets its own size, so the three shapes differ from one another.
    shape.Width = shape.Height = shape.B = shape.H = 0.1 * k;
    db.Sections().AddSection(shape);
    TMaterialRec m{};
    db.Materials().AddMaterial(m);
  }
  // On cross-sections 1, 2, 3, 3 with concretes 3, 2, 1, 3.
  AddListSection(List(), ListSection("A", 1, 3), {ListBar(1, 0)});
  AddListSection(List(), ListSection("B", 2, 2), {ListBar(2, 0)});
  AddListSection(List(), ListSection("C", 3, 1), {ListBar(3, 0)});
  AddListSection(List(), ListSection("D", 3, 3), {ListBar(4, 0)});
  // A stood on cross-section 1 and goes with it. B moves from cross-section 2 to 1, and C and D
  // from 3 to 2.
  db.Sections().DeleteSection(1);
  ASSERT_EQ(List().Count(), 3);
  EXPECT_EQ(List().GetName(1), "B");
  EXPECT_EQ(List().GetCrossSectionIndex(1), 1);
  EXPECT_EQ(List().GetCrossSectionIndex(3), 2);
  // The concretes of B, C and D were 2, 1 and 3. The deleted one becomes 0, 1 stays and 3 moves
  // down to 2.
  db.Materials().DeleteMaterial(2);
  std::vector<int32_t> concrete;
  for (int64_t i = 1; i <= List().Count(); ++i) {
    TColumnParamBlock p;
    List().GetParams(i, p);
    concrete.push_back(p.Concrete);
  }
  EXPECT_EQ(concrete, (std::vector<int32_t>{0, 1, 2}));
  // Cross-section 2 (now the old third) takes another shape: C and D go.
  TSzelvenyRec other{};
  // The record is read back and only its width fields are changed, from 0.3 to 0.9, so the new
  // shape is the one reason for the sections to go.
  db.Sections().GetSection(2, other);
  other.Width = other.B = 0.9;
  db.Sections().PutSection(2, other);
  ASSERT_EQ(List().Count(), 1);
  EXPECT_EQ(List().GetName(1), "B");
  EXPECT_EQ(BarYs(List(), 1), (std::vector<float>{2}));
  EXPECT_EQ(BrokenRuns(List()), "");
}

// The model's own undo steps carry its column sections.
TEST_F(ModelColumnSectionsTest, TheModelsUndoStepsCarryTheSections) {
  AddListSection(List(), ListSection("A", 1), {ListBar(1, 0), ListBar(2, 0)});
  TPackedFile snapshot;
  snapshot.Create();
  TUndoStepRec step{};
  // The step only points to the snapshot file, which the test owns and which has to outlive both
  // the store and the restore.
  step.Snapshot = &snapshot;
  step.Mask = TDataBaseUndo::kAllGroups;
  // Stored before the edits below, since the snapshot is the state that UndoRestore returns to.
  db.UndoStore(nullptr, step);
  List().DeleteSection(1);
  AddListSection(List(), ListSection("B", 2), {ListBar(5, 5)});
  // The restore replaces the list as a whole: B, added after the snapshot, disappears and A
  // returns with both of its bars.
  db.UndoRestore(nullptr, step);
  ASSERT_EQ(List().Count(), 1);
  EXPECT_EQ(List().GetName(1), "A");
  EXPECT_EQ(BarYs(List(), 1), (std::vector<float>{1, 2}));
  EXPECT_EQ(BrokenRuns(List()), "");
}

// Blocks 555 and 417 as a file could hold them.
struct TRawBlocks {
  // The blocks are written from plain vectors without going through the list, because the list
  // would not let a broken run arise in the first place.
  std::vector<TColumnSectionRec> sections;
  int32_t bars = 0;
  int32_t sectionExtra = 0;  // bytes past the last whole record
  int32_t barExtra = 0;
  void WriteTo(TPackedFile& f) const {
    std::string s(reinterpret_cast<const char*>(sections.data()), sections.size() * sizeof(TColumnSectionRec));
    // Extra bytes make the block length something other than a multiple of the record size. One
    // 59-byte section with 7 more gives 66 bytes, and two 12-byte bars with 5 more give 29.
    s.append(size_t(sectionExtra), '\x01');
    // The bars are all alike, since only their number matters to the checks on the runs.
    std::vector<TColumnBarRec> b(size_t(bars), TColumnBarRec{0.1f, 0.1f, 20});
    std::string d(reinterpret_cast<const char*>(b.data()), b.size() * sizeof(TColumnBarRec));
    d.append(size_t(barExtra), '\x02');
    f.WriteBlock(kColumnSectionBlockId, s.data(), int64_t(s.size()));
    f.WriteBlock(kColumnBarBlockId, d.data(), int64_t(d.size()));
  }
};

// The run is stored exactly as given, valid or not, in contrast to AddListSection, where the list
// works it out.
TColumnSectionRec RawRun(int32_t first, int32_t count) {
  TColumnSectionRec r = ListSection("R", 1);
  r.FirstBar = first;
  r.BarCount = count;
  return r;
}

struct TDamageCase {
  const char* name;
  TRawBlocks blocks;
  const char* says;  // a piece of the message
};

std::vector<TDamageCase> ColumnDamageCases() {
  // The values after each list of runs are the number of bars, then the extra section bytes and
  // extra bar bytes. In the overlap case the runs cover bars 1 to 3, 5, and 3 to 4, so bar 3 is
  // shared by two sections that are not neighbours. The huge count would overflow 32 bits if it
  // were simply added to the first bar.
  return {
      {"ragged sections", {{RawRun(1, 2)}, 2, 7, 0}, "59-byte"},
      {"ragged bars", {{RawRun(1, 2)}, 2, 0, 5}, "12-byte"},
      {"negative count", {{RawRun(1, 2), RawRun(3, -1)}, 2, 0, 0}, "column section 2 has a negative"},
      {"past the bars", {{RawRun(1, 2), RawRun(3, 2)}, 3, 0, 0}, "column section 2 lie outside"},
      {"first bar 0", {{RawRun(0, 1)}, 2, 0, 0}, "column section 1 lie outside"},
      {"huge count", {{RawRun(1, 0x7FFFFFFF)}, 2, 0, 0}, "column section 1 lie outside"},
      {"overlapping runs", {{RawRun(1, 3), RawRun(5, 1), RawRun(3, 2)}, 5, 0, 0}, "column sections 1 and 3 overlap"},
  };
}

TEST(ColumnSectionBlocksTest, DamagedBlocksAreRefusedWithTheirFault) {
  // Held for the whole test, as in the other test that compares the wording of a fault.
  const TProgramTextsOpen texts;
  for (const TDamageCase& c : ColumnDamageCases()) {
    TPackedFile f;
    f.Create();
    c.blocks.WriteTo(f);
    TVBOKmtList list(nullptr);
    // The list starts with a section and a bar, so the zero counts below show that a refused load
    // empties it and does not leave the old contents standing.
    AddListSection(list, ListSection("Before", 1), {ListBar(1, 1)});
    EXPECT_FALSE(list.LoadFromModelFile(f)) << c.name;
    EXPECT_TRUE(list.LoadFailed()) << c.name;
    EXPECT_NE(list.Fault().find(c.says), std::string::npos) << c.name << ": " << list.Fault();
    EXPECT_EQ(list.Count(), 0) << c.name;
    EXPECT_EQ(list.BarTotal(), 0) << c.name;
  }
}

TEST(ColumnSectionBlocksTest, SoundBlocksAreRead) {
  struct Case {
    const char* name;
    TRawBlocks blocks;
  };
  // Touching runs, an empty run with a stale first bar, runs out of order,
  // no blocks at all.
  const Case cases[] = {
      {"touching runs", {{RawRun(1, 2), RawRun(3, 2)}, 4, 0, 0}},
      {"stale empty run", {{RawRun(1, 2), RawRun(77, 0), RawRun(3, 1)}, 3, 0, 0}},
      {"out of order", {{RawRun(3, 2), RawRun(1, 2)}, 4, 0, 0}},
      {"empty", {{}, 0, 0, 0}},
  };
  // A count of 0 makes the first bar meaningless, so the 77 in a store of three bars is accepted.
  // Out of order means that section 1 owns bars 3 and 4 and section 2 owns bars 1 and 2.
  for (const Case& c : cases) {
    TPackedFile f;
    f.Create();
    c.blocks.WriteTo(f);
    TVBOKmtList list(nullptr);
    EXPECT_TRUE(list.LoadFromModelFile(f)) << c.name << ": " << list.Fault();
    EXPECT_EQ(list.Count(), int64_t(c.blocks.sections.size())) << c.name;
    EXPECT_EQ(list.BarTotal(), c.blocks.bars) << c.name;
    // The file has no block for flags here, so the load itself must create one cleared flag word
    // per bar.
    EXPECT_EQ(list.Flags().Count(), c.blocks.bars) << c.name;
    EXPECT_EQ(list.SelectedBarCount(), 0) << c.name;
  }
  // A file without the blocks gives an empty list.
  TPackedFile none;
  none.Create();
  TVBOKmtList list(nullptr);
  AddListSection(list, ListSection("Before", 1), {ListBar(1, 1)});
  // Missing blocks are no fault: the load succeeds, and the section that was there before is gone.
  EXPECT_TRUE(list.LoadFromModelFile(none));
  EXPECT_EQ(list.Count(), 0);
}

// Opening a model whose column sections are damaged: the rest of the model
// is read, the error list names the fault, and saving writes the damaged
// blocks back as they were.
TEST_F(ModelColumnSectionsTest, DamagedBlocksOnOpeningAreKeptAndReported) {
  const TProgramTextsOpen texts;
  fixture::BuildGrid(db, 3, 2, false);
  const int64_t nodes = db.Nodes().Count();
  TPackedFile damaged;
  damaged.Create();
  // The runs cover bars 1 to 3 and 3 to 4 of a store of four, so they share bar 3.
  TRawBlocks{{RawRun(1, 3), RawRun(3, 2)}, 4, 0, 0}.WriteTo(damaged);
  // The list cannot hold them: the model keeps them as they came.
  db.Kept().Take(damaged, kColumnSectionBlockId);
  db.Kept().Take(damaged, kColumnBarBlockId);
  ASSERT_TRUE(db.Save(folder.File("d"), false));

  TKorvDataBase b;
  b.Create();
  ASSERT_TRUE(b.Open(folder.File("d.kvs"), false));
  EXPECT_EQ(b.Nodes().Count(), nodes);
  // The damaged sections are refused as a whole and not in part: the list is empty although the
  // first run would be valid by itself.
  EXPECT_EQ(ModelColumnSections(b)->Count(), 0);
  bool reported = false;
  for (int32_t k = 1; k <= b.Errors().Count(); ++k) {
    TErrorRec e;
    b.Errors().GetError(k, e);
    if (e.Id == kErrorBadColumnSections) {
      reported = true;
      EXPECT_NE(e.Text.find("column sections 1 and 2 overlap"), std::string::npos) << e.Text;
    }

  }
  EXPECT_TRUE(reported);
  // Finding the damage does not count as a change to the model, so opening alone leaves nothing
  // pending as modified.
  EXPECT_FALSE(b.PendingChanges.Has(ckModified));

  ASSERT_TRUE(b.Save(folder.File("e"), false));
  TPackedFile first, second;
  first.CreateOpenRead(folder.File("d.kvs"), 0, 0);
  second.CreateOpenRead(folder.File("e.kvs"), 0, 0);
  for (uint16_t id : {kColumnSectionBlockId, kColumnBarBlockId}) {
    int64_t n1 = 0, n2 = 0;
    // FindBlock returns the position of the block and puts its length into the second argument. A
    // position above 0 means that the block was found.
    const int64_t p1 = first.FindBlock(id, n1), p2 = second.FindBlock(id, n2);
    ASSERT_GT(p1, 0);
    ASSERT_GT(p2, 0);
    // The lengths are compared first. The positions are not compared, since only the contents have
    // to match between the two files.
    ASSERT_EQ(n1, n2);
    std::string x(size_t(n1), '\0'), y(size_t(n2), '\0');
    first.GetRange(p1, n1, x.data());
    second.GetRange(p2, n2, y.data());
    EXPECT_EQ(x, y) << id;
  }
}

}  // namespace
