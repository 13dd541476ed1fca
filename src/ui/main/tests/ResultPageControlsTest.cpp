// The result pages' controls on result files written for the test: which
// entries each page's case combo lists and the records behind them, damaged
// result files listed without their bad parts, finding a view's entry, the
// display kinds and their fallbacks, the refusals of envelopes, section
// display and bad scales, the controls following the active view, and where
// the views go after each kind of analysis run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "model/core/ChangeSet.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "results/store/TeherKapcsObj.h"
#include "results/texts/CaseNames.h"
#include "results/texts/TextContext.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"
#include "ui/controls/StructCombo.h"
#include "ui/main/ResultPageControls.h"
#include "ui/views/Views.h"

namespace {

// Plays the damaged number in the factors, mode values and typed scales below.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Copies the bytes of v to byte offset at, so unaligned offsets are no problem. The buffer must
// already reach at + sizeof v; nothing is grown or checked here. Callers name T to fix the width:
// RpcPut<int16_t> writes two bytes where a plain int would overwrite four.
template <typename T>
void RpcPut(std::vector<uint8_t>& b, size_t at, T v) {
  std::memcpy(&b[at], &v, sizeof v);
}

// One entry of the nonlinear results. Its place in the list, counted from 1, is the entry number
// the tests expect, and the number of factors becomes its step count. The case id may be negative:
// -4 and -5 are the governing pair.
struct TRpcNonlinearCase {
  int32_t caseId;
  std::vector<double> factors;  // one per increment
  bool designCombination = false;
};

struct TRpcModes {
  int32_t caseId;
  std::vector<double> values;  // frequencies or critical factors
  // Lets an entry disagree with the records behind it: {2, {5.0}, 30000} claims 30000 modes with
  // one stored. A vibration entry keeps the count in 16 bits, so a claim there must stay below
  // 32768.
  int32_t claimed = -1;        // the mode count the entry claims (-1: as many as values)
};

// What the test's result file holds; kinds without entries are left out.
struct TRpcResults {
  // The cases are numbered 1 to this count without gaps.
  int32_t linearCases = 0;
  std::vector<TRpcNonlinearCase> nonlinear;
  std::vector<TRpcModes> vibration, vibrationII, buckling;
};

// Puts the result blocks straight into the database's result file, without an analysis. Each block
// is replaced, so a second call in the same test leaves nothing of the first behind.
void RpcWriteResults(TKorvDataBase& db, const TRpcResults& r) {
  using namespace rblk;
  TPackedFile& f = *db.ResultFile();
  // The old block is deleted even when the new one is empty. Otherwise a kind without entries
  // would keep the block of an earlier call and still be listed.
  auto put = [&f](uint16_t id, const std::vector<uint8_t>& b) {
    f.DeleteBlock(id);
    if (!b.empty()) f.WriteBlock(id, b.data(), int32_t(b.size()));
  };
  // Eight bytes per case: the case number, then 1. Three cases give the pairs (1, 1), (2, 1), (3,
  // 1).
  std::vector<uint8_t> index(size_t(r.linearCases) * 8);
  for (int32_t k = 0; k < r.linearCases; ++k) {
    RpcPut<int32_t>(index, size_t(k) * 8, k + 1);
    RpcPut<int32_t>(index, size_t(k) * 8 + 4, 1);
  }
  put(kResultIndex, index);
  // Displacements of every node, so that the pages have components to offer.
  put(kNodeDisplacements, std::vector<uint8_t>(size_t(24 * db.NodeCount() * r.linearCases), 0));

  // The steps of all entries lie in one run, and each index pair holds the number of the entry's
  // first step, counted from 1, and its step count. Factors {0.5, 1.0} and then {1.0} give the
  // pairs (1, 2) and (3, 1), and first ends at 4.
  std::vector<uint8_t> indexII(r.nonlinear.size() * 8), params(r.nonlinear.size() * kParamBytes), steps;
  int32_t first = 1;
  for (size_t k = 0; k < r.nonlinear.size(); ++k) {
    const TRpcNonlinearCase& c = r.nonlinear[k];
    RpcPut<int32_t>(indexII, k * 8, first);
    RpcPut<int32_t>(indexII, k * 8 + 4, int32_t(c.factors.size()));
    RpcPut<int32_t>(params, k * kParamBytes + kParamCaseId, c.caseId);
    params[k * kParamBytes + kParamFlagged] = c.designCombination ? 1 : 0;
    for (double factor : c.factors) {
      // Adds one zeroed step record. The factor then goes 8 bytes into it, counted back from the
      // new end of the buffer.
      steps.resize(steps.size() + kStepBytes, 0);
      RpcPut<double>(steps, steps.size() - kStepBytes + 8, factor);
    }
    first += int32_t(c.factors.size());
  }
  put(kResultIndexII, indexII);
  put(kNonlinearParams, params);
  put(kStepsII, steps);

  // Serves two entry layouts. A vibration entry has a 16-bit case id at byte 2 and a 16-bit mode
  // count at byte 4; a buckling entry has a 32-bit count at byte 0 and a 32-bit case id at byte 4.
  // In both, the mode records of successive entries follow each other, each with its value in the
  // first eight bytes.
  auto modes = [&put](const std::vector<TRpcModes>& list, bool vibration, uint16_t entriesId, uint16_t modesId) {
    const int32_t entryBytes = vibration ? kVibrationEntryBytes : kBucklingEntryBytes;
    const int32_t modeBytes = vibration ? kVibrationModeBytes : kBucklingModeBytes;
    std::vector<uint8_t> entries(list.size() * size_t(entryBytes)), records;
    for (size_t k = 0; k < list.size(); ++k) {
      const int32_t n = list[k].claimed >= 0 ? list[k].claimed : int32_t(list[k].values.size());
      if (vibration) {
        RpcPut<int16_t>(entries, k * size_t(entryBytes) + 2, int16_t(list[k].caseId));
        RpcPut<int16_t>(entries, k * size_t(entryBytes) + 4, int16_t(n));
      } else {
        RpcPut<int32_t>(entries, k * size_t(entryBytes), n);
        RpcPut<int32_t>(entries, k * size_t(entryBytes) + 4, list[k].caseId);
      }
      for (double v : list[k].values) {
        records.resize(records.size() + size_t(modeBytes), 0);
        RpcPut<double>(records, records.size() - size_t(modeBytes), v);
      }
    }
    put(entriesId, entries);
    put(modesId, records);
  };
  modes(r.vibration, true, kVibrationIEntries, kVibrationIModes);
  modes(r.vibrationII, true, kVibrationIIEntries, kVibrationIIModes);
  modes(r.buckling, false, kBucklingEntries, kBucklingModes);
  // Comes last, so that the sets are made with every block in place.
  db.CreateResultSets();
}

// Linear results of the three cases; nonlinear: case 3 in two increments,
// case 1 in one, and as design combinations case 2 and the governing pair
// -4, -5. Vibration of case 2 (two modes) in both orders, buckling of case 1.
TRpcResults RpcFullResults() {
  TRpcResults r;
  r.linearCases = 3;
  // Written out of case order on purpose of the listing test: case 3 is entry 1 and case 1 is
  // entry 2, so an entry number cannot be mistaken for a case id. The design combinations are
  // entries 3 to 5.
  r.nonlinear = {{3, {0.5, 1.0}}, {1, {1.0}}, {2, {1.0}, true}, {-4, {1.0}, true}, {-5, {1.0}, true}};
  r.vibration = {{2, {1.5, 4.0}}};
  r.vibrationII = {{2, {1.25, 3.5}}};
  r.buckling = {{1, {2.5, 7.0}}};
  return r;
}

// The texts read their model through this.
class TRpcTextContext : public TTextContext {
 public:
  explicit TRpcTextContext(TKorvDataBase& db) : db_(db) {}
  TKorvDataBase* Model() const override { return &db_; }
  // No view state and no section positions are supplied; only the model is.
  TTextViewState ViewState() const override { return {}; }
  void BarSectionPositions(int64_t, std::vector<double>& positions) const override { positions.clear(); }

 private:
  TKorvDataBase& db_;
};

// Asks the program's own naming function, so the expected captions follow the string tables
// instead of being spelled out here. It relies on the text context that SetUp installs.
std::string RpcCase(int32_t caseId) {
  std::string name;
  GetLoadCaseLongName(caseId, 0, name);
  return name;
}
// The part of a caption after the case name, with its leading space: 0.5 gives " (0.500)".
std::string RpcFactor(double f) {
  char b[32];
  std::snprintf(b, sizeof b, " (%.3f)", f);
  return b;
}

// Holds a small model, the scratch lists and the process-wide settings the captions depend on. A
// test writes results with Write, sets the envelope flags, and then reads a page through Items,
// Specials or Lists.
class ResultPageControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    fixture::BuildGrid(db, 2, 2);
    fixture::AddLoadCases(db, 3);
    // Taken before the next line replaces the context, so that TearDown can put it back.
    saved = TextContext();
    SetTextContext(&texts);
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    SetDecimalSeparator('.');
    OpenTextTables();
    CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
  }
  void TearDown() override {
    FreeQuantityObjects();
    CurrentUnits = units;
    CloseTextTables();
    SetDecimalSeparator(separator);
    // The context object is a member of this fixture; without this the global pointer would
    // outlive it.
    SetTextContext(saved);
  }
  // Results as an analysis leaves them: nothing pending.
  void Write(const TRpcResults& r) {
    RpcWriteResults(db, r);
    // A pending change can hide results: kinds 20 and 21 empty the static page, and 26 removes the
    // design combinations. Tests that want stale results therefore include the kind after calling
    // Write.
    db.PendingChanges = TDBChangeSet{};
  }
  // Sets the flag of each entry in the linear or the nonlinear table alike. The flags are numbered
  // from 1.
  void IncludeInEnvelopes(bool nonlinear, bool on) {
    TTeherKapcsObj& flags = db.EnvelopeFlags(nonlinear);
    for (int64_t i = 1; i <= flags.Count(); ++i) flags.SetValue(i, on);
  }
  // A zeroed record is enough, since the tests need only the group's presence: it brings the
  // entries of special kinds 4 to 6 among the linear results.
  void AddLoadGroup() {
    TTeherCsoportRec g{};
    db.LoadGroups().AddGroup(g);
  }
  // Items as "caption#object" lines.
  std::vector<std::string> Items(int32_t page) {
    std::vector<TComboItem> items;
    // Fills two things at once: the items for the combo, and in lists the records behind them. A
    // test must therefore call Items, Specials or Lists before it reads lists. The number after #
    // is the record's number from 1, or 0 for a header.
    BuildCaseItems(db, page, lists, items);
    std::vector<std::string> out;
    for (const TComboItem& i : items) out.push_back(i.Caption + "#" + std::to_string(i.Object));
    return out;
  }
  // The special kinds listed, as analysis kind * 10 + special kind.
  std::vector<int32_t> Specials(int32_t page) {
    std::vector<TComboItem> items;
    // The codes keep the order of the list, and plain cases are left out. A linear entry of
    // special kind 4 gives 14, a nonlinear one 24.
    BuildCaseItems(db, page, lists, items);
    std::vector<int32_t> out;
    TResultCaseItem r;
    for (int32_t i = 1; i <= lists.OfPage(page).Count(); ++i)
      if (lists.OfPage(page).Get(i, r) && r.SpecialKind != 0) out.push_back(r.AnalysisKind * 10 + r.SpecialKind);
    return out;
  }
  // The # closes the caption, so a longer caption with the same beginning does not match. The
  // leading underscores belong to the caption: a header one level down is found only with its "_".
  bool Lists(int32_t page, const std::string& caption) {
    for (const std::string& s : Items(page))
      if (s.rfind(caption + "#", 0) == 0) return true;
    return false;
  }
  TKorvDataBase db;
  // Declared after db because it keeps a reference to it.
  TRpcTextContext texts{db};
  TTextContext* saved = nullptr;
  // These initialisers run at construction, before SetUp changes the globals, and so hold the
  // values that TearDown restores.
  TUnitSystem units = CurrentUnits;
  char separator = DecimalSeparator();
  TScratchCaseLists lists;
};

TEST_F(ResultPageControlsTest, TheStaticPageListsEveryKindOfStaticResultWithItsRecord) {
  Write(RpcFullResults());
  AddLoadGroup();
  IncludeInEnvelopes(false, true);
  IncludeInEnvelopes(true, true);
  auto t = [](int32_t id) { return ProgramText(id); };
  // The underscores give the depth, and the numbers run from 1 over the selectable entries alone.
  // The nonlinear cases are listed by case id, so case 1 comes before case 3 although it was
  // stored after it. Case 1 has one increment and takes a single line; case 3 has two and becomes
  // a header with a line for each.
  const std::vector<std::string> expected = {
      t(1515) + "#0",
      "_" + RpcCase(1) + "#1", "_" + RpcCase(2) + "#2", "_" + RpcCase(3) + "#3",
      "_" + t(1434) + "#4", "_" + t(1435) + "#5", "_" + t(1436) + "#6",
      "_" + t(1437) + "#7", "_" + t(1438) + "#8", "_" + t(1439) + "#9",
      t(1516) + "#0",
      "_" + RpcCase(1) + RpcFactor(1.0) + "#10",
      "_" + RpcCase(3) + "#0", "__" + RpcCase(3) + RpcFactor(0.5) + "#11", "__" + RpcCase(3) + RpcFactor(1.0) + "#12",
      "_" + t(1555) + "#0",
      "__" + RpcCase(2) + RpcFactor(1.0) + "#13",
      "__" + t(1440) + "#14", "__" + t(1441) + "#15", "__" + t(1442) + "#16",
      "_" + t(1434) + "#17", "_" + t(1435) + "#18", "_" + t(1436) + "#19"};
  EXPECT_EQ(Items(rpStatic), expected);

  struct TRow {
    int32_t record;
    uint8_t kind, special;
    int32_t caseId, entry, step;
  };
  // Each row is record, analysis kind, special kind, case id, entry and step. Row {12, 2, 0, 3, 1,
  // 2} says that record 12 is nonlinear case 3, stored as entry 1, at its second increment. A
  // special entry carries its kind negated as case id. Record 16 stands for the governing pair
  // together and points to entry 4, the first of the two.
  for (const TRow& row : std::vector<TRow>{{2, 1, 0, 2, 2, 1},
                                           {10, 2, 0, 1, 2, 1},
                                           {12, 2, 0, 3, 1, 2},
                                           {13, 2, 0, 2, 3, 1},
                                           {14, 2, 4, -4, 4, 1},
                                           {15, 2, 5, -5, 5, 1},
                                           {16, 2, 6, -6, 4, 1},
                                           {18, 2, 2, -2, 1, 1}}) {
    TResultCaseItem r;
    ASSERT_TRUE(lists.Static.Get(row.record, r)) << row.record;
    EXPECT_EQ(int(r.AnalysisKind), row.kind) << row.record;
    EXPECT_EQ(int(r.SpecialKind), row.special) << row.record;
    EXPECT_EQ(int32_t(r.CaseId), row.caseId) << row.record;
    EXPECT_EQ(int32_t(r.CaseEntry), row.entry) << row.record;
    EXPECT_EQ(int32_t(r.Step), row.step) << row.record;
  }
  // Headers take no record, so the count equals the last number in the captions.
  EXPECT_EQ(lists.Static.Count(), 19);
}

TEST_F(ResultPageControlsTest, EachStaticPageListsTheEntriesItsModelAndCodeAllow) {
  Write(RpcFullResults());
  // One state of model, design code and pending changes, with the special entries and the headers
  // the page must then show.
  struct TRow {
    const char* what;
    int32_t page;
    bool groups, linearIncluded, nonlinearIncluded;
    uint8_t code;
    int pending;  // a change kind left pending, 0 none
    std::vector<int32_t> specials;
    bool nonlinearHeader, designCombinations;
  };
  // The code groups come and go separately. 11 to 13 need linear results in envelopes, 14 to 16
  // need a load group, and 21 to 23 need nonlinear results in envelopes. 24 to 26 are the
  // governing design combinations: they ignore the envelope flags but appear on the static page
  // alone. The steel page keeps just 13 and 16 of the linear ones.
  const std::vector<TRow> rows = {
      {"everything", rpStatic, true, true, true, 0, 0, {11, 12, 13, 14, 15, 16, 24, 25, 26, 21, 22, 23}, true, true},
      {"no load groups", rpStatic, false, true, true, 0, 0, {11, 12, 13, 24, 25, 26, 21, 22, 23}, true, true},
      {"nothing in envelopes", rpStatic, true, false, false, 0, 0, {14, 15, 16, 24, 25, 26}, true, true},
      {"only nonlinear in envelopes", rpStatic, false, false, true, 0, 0, {24, 25, 26, 21, 22, 23}, true, true},
      {"material results stale", rpStatic, true, true, true, 0, 26, {11, 12, 13, 14, 15, 16, 21, 22, 23}, true, false},
      {"concrete page", rpConcrete, true, true, true, 0, 0, {11, 12, 13, 14, 15, 16, 21, 22, 23}, true, false},
      {"steel page, code allows nonlinear", rpSteel, true, true, true, 0, 0, {13, 16, 21, 22, 23}, true, false},
      {"steel page, code without flag 32", rpSteel, true, true, true, 3, 0, {13, 16}, false, false},
      {"static page, code without flag 32", rpStatic, false, false, false, 3, 0, {24, 25, 26}, true, true},
      {"all results stale", rpStatic, true, true, true, 0, 20, {}, false, false},
      {"linear results stale", rpStatic, true, true, true, 0, 21, {}, false, false},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.what);
    db.SetDesignCode(row.code);
    while (db.LoadGroups().Count() > 0) db.LoadGroups().DeleteGroup(1);
    if (row.groups) AddLoadGroup();
    IncludeInEnvelopes(false, row.linearIncluded);
    IncludeInEnvelopes(true, row.nonlinearIncluded);
    // Cleared after the edits to code, groups and flags, so that the row's own kind is the single
    // one pending.
    db.PendingChanges = TDBChangeSet{};
    if (row.pending) db.PendingChanges.Include(row.pending);
    EXPECT_EQ(Specials(row.page), row.specials);
    EXPECT_EQ(Lists(row.page, ProgramText(1516)), row.nonlinearHeader);
    EXPECT_EQ(Lists(row.page, "_" + ProgramText(1555)), row.designCombinations);
    // Stale results must take their records with them, not only their captions; a record left
    // behind could still be found by number.
    if (row.pending == 20 || row.pending == 21) {
      EXPECT_TRUE(Items(row.page).empty());
      EXPECT_EQ(lists.Static.Count(), 0);
    }
  }
}

TEST_F(ResultPageControlsTest, ANonlinearSetWithNothingToListLeavesNoEmptyHeader) {
  TRpcResults r;
  r.linearCases = 1;
  // Design combinations only (listed on the static page alone), a factor
  // that is not a number, and case ids the model cannot name.
  r.nonlinear = {{2, {1.0}, true}, {1, {kNaN}}, {77, {1.0}}, {-3, {1.0, 2.0}}};
  Write(r);
  IncludeInEnvelopes(false, false);
  IncludeInEnvelopes(true, true);
  // Nothing is left to list here. The design combination of case 2 does not belong on these pages,
  // the NaN factor is dropped, and ids 77 and -3 have no name. The nonlinear header must go too,
  // leaving the linear header and its one case.
  for (int32_t page : {rpConcrete, rpSteel}) {
    EXPECT_FALSE(Lists(page, ProgramText(1516))) << page;
    EXPECT_EQ(Items(page), (std::vector<std::string>{ProgramText(1515) + "#0", "_" + RpcCase(1) + "#1"})) << page;
  }
  // The static page does list the design combination, so its nonlinear header stays.
  EXPECT_TRUE(Lists(rpStatic, ProgramText(1516)));
  // No plain nonlinear case listed: no nonlinear envelope entries.
  EXPECT_EQ(Specials(rpStatic), std::vector<int32_t>{});
}

TEST_F(ResultPageControlsTest, DamagedResultsAreListedWithoutTheirBadParts) {
  TRpcResults r;
  r.linearCases = 5;  // two more than the model has cases
  r.nonlinear = {{3, {0.5, kNaN, 1.0}}, {2, {std::numeric_limits<double>::infinity()}}, {1, {1.0}}, {500, {1.0}}};
  // Modes: a NaN frequency, an entry of a case id out of range, an entry that
  // claims more modes than are stored.
  r.vibration = {{1, {kNaN, 2.0}}, {-9, {3.0}}, {2, {5.0}, 30000}};
  r.buckling = {{2, {kNaN}}, {1, {4.0}, 1000}};
  Write(r);
  IncludeInEnvelopes(false, false);
  IncludeInEnvelopes(true, false);
  const std::vector<std::string> statics = Items(rpStatic);
  // Linear cases 4 and 5 are dropped because the model has three cases. Nonlinear case 3 loses
  // just its NaN increment, case 2 loses its only increment and with it its line, and case 500 is
  // unknown to the model.
  EXPECT_EQ(statics, (std::vector<std::string>{ProgramText(1515) + "#0", "_" + RpcCase(1) + "#1",
                                               "_" + RpcCase(2) + "#2", "_" + RpcCase(3) + "#3",
                                               ProgramText(1516) + "#0", "_" + RpcCase(1) + RpcFactor(1.0) + "#4", "_" + RpcCase(3) + "#0",
                                               "__" + RpcCase(3) + RpcFactor(0.5) + "#5", "__" + RpcCase(3) + RpcFactor(1.0) + "#6"}));
  TResultCaseItem item;
  ASSERT_TRUE(lists.Static.Get(6, item));
  // A dropped increment does not renumber the others. Of {0.5, NaN, 1.0} the records 5 and 6
  // remain, with steps 1 and 3, so the step still points to the right stored result.
  EXPECT_EQ(int32_t(item.Step), 3);

  const std::vector<std::string> vibration = Items(rpVibration);
  // The five items are the first-order header, case 1 with its second mode, and case 2 with its
  // one stored mode. The entry of case -9 gives none, and the claim of 30000 modes adds nothing
  // beyond the stored record.
  ASSERT_EQ(vibration.size(), 5u);
  EXPECT_EQ(vibration[0], ProgramText(4309) + "#0");
  EXPECT_EQ(vibration[1], "_" + RpcCase(1) + "#0");
  EXPECT_EQ(vibration[3], "_" + RpcCase(2) + "#0");
  EXPECT_EQ(lists.Vibration.Count(), 2);  // mode 2 of case 1, mode 1 of case 2
  ASSERT_TRUE(lists.Vibration.Get(1, item));
  // The NaN frequency was mode 1, and the remaining mode keeps its number 2.
  EXPECT_EQ(int32_t(item.Step), 2);

  // A buckling case whose only mode is not a number leaves no header.
  const std::vector<std::string> buckling = Items(rpBuckling);
  // Case 2 is gone with its only mode. Case 1 has one mode in spite of claiming 1000, and its
  // caption has no underscore since this page has no header above the cases.
  ASSERT_EQ(buckling.size(), 2u);
  EXPECT_EQ(buckling[0], RpcCase(1) + "#0");
  EXPECT_EQ(lists.Buckling.Count(), 1);
}

TEST_F(ResultPageControlsTest, VibrationAndBucklingPagesListModesUnderTheirCases) {
  Write(RpcFullResults());
  const std::vector<std::string> vibration = Items(rpVibration);
  // Each order gives four items: its header, the case and two modes. The second order therefore
  // starts at item 4.
  ASSERT_EQ(vibration.size(), 8u);
  EXPECT_EQ(vibration[0], ProgramText(4309) + "#0");
  EXPECT_EQ(vibration[4], ProgramText(4310) + "#0");
  EXPECT_EQ(vibration[7].substr(0, 2), "__");
  // Record numbers run on across the two orders, so the last second-order mode is record 4, not 2.
  EXPECT_EQ(vibration[7].substr(vibration[7].size() - 2), "#4");
  TResultCaseItem r;
  ASSERT_TRUE(lists.Vibration.Get(4, r));
  // Analysis kind 4 is second-order vibration; the first-order modes have kind 3 and buckling has
  // kind 5.
  EXPECT_EQ(int(r.AnalysisKind), 4);
  EXPECT_EQ(int32_t(r.CaseId), 2);
  EXPECT_EQ(int32_t(r.Step), 2);
  // One case header and its two modes.
  EXPECT_EQ(Items(rpBuckling).size(), 3u);
  ASSERT_TRUE(lists.Buckling.Get(2, r));
  EXPECT_EQ(int(r.AnalysisKind), 5);
  EXPECT_EQ(int32_t(r.Step), 2);

  // A vibration of the masses alone has no load case: it is named as such;
  // a buckling case needs one.
  TRpcResults none = RpcFullResults();
  none.vibration = {{0, {2.0}}};
  none.buckling = {{0, {2.0}}, {1, {3.0}}};
  Write(none);
  EXPECT_EQ(Items(rpVibration)[1], "_" + ProgramText(3233) + "#0");
  EXPECT_EQ(Items(rpBuckling)[0], RpcCase(1) + "#0");
}

TEST(ResultCaseFinding, EntriesAreFoundByTheirKindEntryStepOrSpecialKind) {
  // The fields are analysis kind, special kind, case id, entry and step. What the finders return
  // is the record's place in this list, counted from 1, or -1.
  TResultCaseList list;
  for (const TResultCaseItem& r : std::vector<TResultCaseItem>{{1, 0, 1, 1, 1},
                                                               {1, 0, 2, 2, 1},
                                                               {1, 3, -3, 1, 1},
                                                               {2, 0, 3, 1, 1},
                                                               {2, 0, 3, 1, 2},
                                                               {2, 4, -4, 3, 1},
                                                               {3, 0, 2, 1, 1},
                                                               {4, 0, 2, 1, 1},
                                                               {4, 0, 2, 1, 2}})
    list.Add(r);
  struct TRow {
    uint8_t kind, special;
    int32_t entry, step, found;
  };
  // Row {2, 0, 1, 2, 5} finds record 5 because a nonlinear search compares the step as well; step
  // 3 of the same entry is not stored and gives -1. Row {2, 4, 1, 1, 6} finds the special record
  // although that one holds entry 3.
  for (const TRow& row : std::vector<TRow>{{1, 0, 2, 7, 2},   // linear: the step does not count
                                           {1, 3, 9, 9, 3},   // a special kind: only the kinds count
                                           {2, 3, 1, 1, -1},  // no nonlinear envelope listed
                                           {2, 0, 1, 2, 5},
                                           {2, 0, 1, 3, -1},
                                           {2, 4, 1, 1, 6},
                                           {1, 0, 3, 1, -1}})
    EXPECT_EQ(FindStaticCaseItem(list, row.kind, row.special, row.entry, row.step), row.found)
        << int(row.kind) << "/" << int(row.special) << "/" << row.entry << "/" << row.step;
  for (const TRow& row : std::vector<TRow>{{3, 0, 1, 1, 7}, {4, 0, 1, 2, 9}, {4, 0, 1, 3, -1}, {3, 0, 2, 1, -1}})
    EXPECT_EQ(FindVibrationCaseItem(list, row.kind, row.entry, row.step), row.found) << int(row.kind);
  TResultCaseItem r;
  // 0 and 10 are the numbers just outside the nine records. Get refuses both, and the item still
  // reads as kind 0.
  EXPECT_FALSE(list.Get(0, r));
  EXPECT_FALSE(list.Get(10, r));
  EXPECT_EQ(int(r.AnalysisKind), 0);
}

TEST(ResultDisplayKinds, AViewMovesToTheFirstAllowedKindOfItsTable) {
  // Across every component and special kind: an allowed kind stays, and
  // otherwise the result is the first allowed kind of the table, else 0.
  const std::vector<std::vector<uint8_t>> tried = {{}, {2, 3}, {3, 1}, {2, 1}, {1, 2, 3}, {2, 1}};
  // Counts the cases that needed the table, so that the test cannot pass with the fallback never
  // tried.
  int moved = 0;
  for (int32_t component = 1; component <= 190; ++component)
    for (uint8_t special = 0; special <= 6; ++special)
      for (uint8_t present = 0; present <= 6; ++present) {
        // Stays 0 when no kind in the table row is allowed, and for the kind 6, which has no row.
        uint8_t expected = 0;
        if (present < 6 && IsDisplayKindAllowed(component, special, present)) {
          expected = present;
        } else if (present < 6) {
          // The first hit wins, so the order within a row matters. For a present kind 2 that is
          // not allowed, 3 is tried before 1. Kind 0 has an empty row and so falls back to 0.
          for (uint8_t k : tried[present])
            if (IsDisplayKindAllowed(component, special, k)) {
              expected = k;
              break;
            }
          ++moved;
        }
        ASSERT_EQ(FallbackDisplayKind(present, component, special), expected)
            << component << "/" << int(special) << "/" << int(present);
      }
  EXPECT_GT(moved, 0);
  // The combo offers the allowed kinds in its order, none last.
  for (int32_t component : {1, 17, 37, 81, 171}) {
    std::vector<uint8_t> offered = OfferedDisplayKinds(component, 0);
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.back(), 0);
    std::vector<uint8_t> expected;
    // This is the combo's order, not the numeric one: kind 4 stands second. Kind 0 is appended
    // without asking, since it is offered for each of these components.
    for (uint8_t k : {1, 4, 2, 3, 5})
      if (IsDisplayKindAllowed(component, 0, k)) expected.push_back(k);
    expected.push_back(0);
    EXPECT_EQ(offered, expected) << component;
  }
}

TEST(ResultScales, OnlyFinitePositiveScalesAreTaken) {
  struct TRow {
    double typed;
    bool taken;
  };
  // The scale is kept as a float, which decides the last two rows: 1e300 is finite as a double but
  // too large for a float, and 1e-300 would become zero. 1e-30 still fits.
  for (const TRow& row : std::vector<TRow>{{2.5, true},
                                           {1e-30, true},
                                           {0, false},
                                           {-1, false},
                                           {kNaN, false},
                                           {std::numeric_limits<double>::infinity(), false},
                                           {1e300, false},
                                           {1e-300, false}}) {
    // The 7 shows whether a refused value has touched the old scale.
    float scale = 7;
    EXPECT_EQ(AcceptResultScale(row.typed, scale), row.taken) << row.typed;
    EXPECT_EQ(scale, row.taken ? float(row.typed) : 7.0f) << row.typed;
  }
}

// The pages' controls on a form, two views over the model, the static page
// in use.
class ResultPageSyncTest : public ResultPageControlsTest {
 protected:
  // The base fixture comes first, because the views and combos need the model, the texts and the
  // results in place. The form, its views and its combos are then built, the hooks connected, and
  // the events bound.
  void SetUp() override {
    ResultPageControlsTest::SetUp();
    Write(RpcFullResults());
    // The page is asked for through a global function, so the old one is kept for TearDown and the
    // new one always answers with the static page.
    savedPageProc = ResultPageTypeProc;
    ResultPageTypeProc = [] { return int32_t(rpStatic); };
    form = new TForm(nullptr);
    for (TViewPanel*& v : views) {
      // v is a reference to the array slot, so the new panel is stored in views. The form is its
      // owner and frees it.
      v = new TViewPanel(form, nullptr, 0, 0, 0, 1, 1, &db);
      v->SetParent(form);
      v->Create();
      v->SetBounds(0, 0, 200, 150);
    }
    TResultPageControls::TPage& page = controls.Pages[rpStatic];
    page.Cases = new TStructCombo(form);
    page.Components = new TStructCombo(form);
    page.Display = new TTmrCombo(form);
    page.Scale = new TTmrSpinEdit(form);
    for (TWinControl* c : std::vector<TWinControl*>{page.Cases, page.Components, page.Display, page.Scale})
      c->SetParent(form);
    // The hooks reach the database and the views through this fixture. The first view counts as
    // the active one, and both are listed, so a choice must reach the second view as well.
    controls.Database = [this] { return &db; };
    controls.ActiveView = [this] { return static_cast<TViewData*>(views[0]); };
    controls.Views = [this] { return std::vector<TViewData*>{views[0], views[1]}; };
    controls.ShowTaskMessage = [this](const std::string& m) { messages.push_back(m); };
    // Bound after the combos and hooks are set, because the event handlers work on them.
    controls.BindEvents();
    // Both views start on linear case 2. Since it is not the first case listed, a view that
    // wrongly falls back to the first one is noticed.
    for (TViewPanel* v : views) v->SetResultCase(1, 2, true, 0, 1);
    Application->ProcessMessages();
  }
  void TearDown() override {
    // The form goes first, while the database and the texts its views use still exist; the base
    // TearDown closes the texts.
    form->Free();
    Application->ProcessMessages();
    ResultPageTypeProc = savedPageProc;
    ResultPageControlsTest::TearDown();
  }
  TStructCombo& Cases() { return *controls.Pages[rpStatic].Cases; }
  // Chooses the entry as the user would: the combo's value, then its event.
  void Choose(int32_t record) {
    Cases().SetObjectIndex(record);
    Cases().OnChange(&Cases());
  }
  // The number of the first static record of that kind, special kind and entry.
  int32_t Record(uint8_t kind, uint8_t special, int32_t entry = 0) {
    // Searches the controls' own lists, so the case combo must have been filled. With a special
    // kind the entry is ignored; without one it must match, which is why a plain case needs the
    // third argument. Gives -1 when nothing fits.
    TResultCaseItem r;
    for (int32_t i = 1; i <= controls.ScratchCaseLists.Static.Count(); ++i)
      if (controls.ScratchCaseLists.Static.Get(i, r) && r.AnalysisKind == kind && r.SpecialKind == special &&
          (special != 0 || r.CaseEntry == entry))
        return i;
    return -1;
  }
  TResultPageTypeProc savedPageProc = nullptr;
  TForm* form = nullptr;
  TViewPanel* views[2] = {nullptr, nullptr};
  TResultPageControls controls;
  std::vector<std::string> messages;
};

TEST_F(ResultPageSyncTest, TheControlsFollowTheActiveViewAndAnIdlePassChangesNothing) {
  // The other view shows a component the page does not offer, in a display
  // kind that does not exist.
  views[1]->Component = 199;
  views[1]->DisplayKind = 9;
  controls.RefillCaseCombo(true);
  controls.FillComponentCombo(true);
  // The second view is corrected although it is not the active one: its component becomes the
  // first one offered, and its display kind 9 becomes 0.
  EXPECT_EQ(views[1]->Component, controls.Pages[rpStatic].Components->FirstLeafObject());
  EXPECT_EQ(int(views[1]->DisplayKind), 0);
  // The combo shows the active view's case, which is linear entry 2.
  EXPECT_EQ(Cases().ObjectIndex(), Record(1, 0, 2));
  TResultPageControls::TPage& page = controls.Pages[rpStatic];
  EXPECT_GT(page.Components->Items()->Count(), 0);
  EXPECT_EQ(page.Components->ObjectIndex(), views[0]->Component);
  ASSERT_GE(page.Display->ItemIndex(), 0);
  // The combo's order differs from the kind numbers, so the kind is read from the item's object
  // and not from its index.
  EXPECT_EQ(StructItemIdOf(page.Display->Items()->Objects(page.Display->ItemIndex())), views[0]->DisplayKind);
  EXPECT_EQ(page.Scale->ValueExt(), double(views[0]->GetScaleFactor(views[0]->Component)));

  // Once in step, a pass runs no change event and refills nothing.
  int changes = 0;
  for (TStructCombo* c : {page.Cases, page.Components}) {
    // The bound handler is kept and still called, so counting does not change how the controls
    // behave.
    TNotifyEvent inner = c->OnChange;
    c->OnChange = [&changes, inner](TObject* s) {
      ++changes;
      inner(s);
    };
  }
  const int caseItems = Cases().Items()->Count(), records = controls.ScratchCaseLists.Static.Count();
  // Repeated so that a pass which only undoes the one before it would also be counted.
  for (int pass = 0; pass < 3; ++pass) controls.SyncResultControls();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Cases().Items()->Count(), caseItems);
  EXPECT_EQ(controls.ScratchCaseLists.Static.Count(), records);

  // A remembered entry that is no longer listed: the first leaf, and every
  // view goes there.
  TPageRecord r = views[0]->PageRecords[rpStatic];
  // No record has this number. Only the active view's memory is changed, yet the check below
  // expects both views to move to case 1.
  r.Case = 42;
  views[0]->SetPageRecord(rpStatic, r);
  controls.SyncResultControls();
  EXPECT_EQ(Cases().ObjectIndex(), Cases().FirstLeafObject());
  EXPECT_EQ(Cases().ObjectIndex(), Record(1, 0, 1));
  for (TViewPanel* v : views) EXPECT_EQ(v->RequestedCase, 1);
}

TEST_F(ResultPageSyncTest, AnEnvelopeIsChosenOnlyWhenResultsAreIncluded) {
  AddLoadGroup();
  IncludeInEnvelopes(false, true);
  IncludeInEnvelopes(true, true);
  // Filled while both kinds are included, so that the envelope entries are in the list. The rows
  // below switch the flags off without refilling, which leaves an entry on offer that can no
  // longer be shown.
  controls.RefillCaseCombo(true);
  struct TRow {
    uint8_t kind, special;
    bool linearIncluded, nonlinearIncluded, refused;
  };
  // The flags of one kind do not help the other: a linear envelope is refused when just nonlinear
  // results are included, and the reverse. Row {1, 5} is taken with no results included, because
  // special kinds 4 to 6 come from the load groups.
  for (const TRow& row : std::vector<TRow>{{1, 2, false, true, true},
                                           {2, 1, true, false, true},
                                           {1, 3, true, false, false},
                                           {2, 2, false, true, false},
                                           {1, 5, false, false, false}}) {
    SCOPED_TRACE(int(row.kind) * 10 + row.special);
    // Puts the views and the combo back on linear case 2, so that no row starts from the choice of
    // the previous one.
    for (TViewPanel* v : views) v->SetResultCase(1, 2, true, 0, 1);
    controls.SyncResultControls();
    const int32_t before = Cases().ObjectIndex();
    IncludeInEnvelopes(false, row.linearIncluded);
    IncludeInEnvelopes(true, row.nonlinearIncluded);
    messages.clear();
    const int32_t chosen = Record(row.kind, row.special);
    // Record gives -1 for an entry that is not listed, and choosing that would test nothing.
    ASSERT_GT(chosen, 0);
    Choose(chosen);
    if (row.refused) {
      EXPECT_EQ(messages, std::vector<std::string>{EnvelopeRefusedText()});
      // A refusal must undo the choice in the combo too, or it would show an envelope while the
      // views still draw the plain case.
      EXPECT_EQ(Cases().ObjectIndex(), before);
      for (TViewPanel* v : views) {
        EXPECT_EQ(int(v->EnvelopeKind), 0);
        EXPECT_EQ(int(v->AnalysisKind), 1);
      }
    } else {
      EXPECT_TRUE(messages.empty());
      for (TViewPanel* v : views) {
        EXPECT_EQ(int(v->AnalysisKind), row.kind);
        EXPECT_EQ(int(v->EnvelopeKind), row.special);
      }
    }
  }
  // The text is a title and a message joined by a bar.
  EXPECT_NE(EnvelopeRefusedText().find(ProgramText(1504) + "|"), std::string::npos);
  EXPECT_NE(EnvelopeRefusedText().find(ProgramText(1506)), std::string::npos);
}

TEST_F(ResultPageSyncTest, SectionDisplayNeedsSectionsInTheModelAndInTheView) {
  TViewPanel& view = *views[0];
  struct TRow {
    bool line, plane, shownInView;
    uint8_t present, requested, kept;
    int32_t text;  // 0: taken
  };
  // Kind 4 is the section display. A refusal keeps the present kind, so 2 stays 2, but a view
  // already in kind 4 cannot keep it and goes to 1. Text 1464 is given when the model has no
  // section, 1465 when it has one that the view does not show. The last row asks for kind 3, which
  // needs no section.
  for (const TRow& row : std::vector<TRow>{{false, false, false, 2, 4, 2, 1464},
                                           {false, false, false, 4, 4, 1, 1464},
                                           {true, false, false, 3, 4, 3, 1465},
                                           {false, true, false, 0, 4, 0, 1465},
                                           {true, false, true, 2, 4, 4, 0},
                                           {false, false, false, 2, 3, 3, 0}}) {
    SCOPED_TRACE(std::to_string(row.present) + "->" + std::to_string(row.requested));
    while (db.SectionLines().Count() > 0) db.SectionLines().DeleteSection(1);
    while (db.SectionPlanes().Count() > 0) db.SectionPlanes().DeletePlane(1);
    if (row.line) db.SectionLines().AddSection(TSectionLineRec{});
    if (row.plane) db.SectionPlanes().AddPlane(TSectionPlaneRec{});
    // The flags of the previous row are removed first. Only the section lines get a flag, so the
    // row with a plane alone has none shown.
    view.SectLinesShown.Clear();
    view.SectPlanesShown.Clear();
    view.SectLinesShown.Add(row.shownInView);
    view.DisplayKind = row.present;
    std::string message;
    EXPECT_EQ(CheckSectionDisplayKind(db, view, row.requested, message), row.kept);
    // A kind that is taken must leave the message empty.
    EXPECT_EQ(message, row.text ? ProgramText(1463) + "|" + ProgramText(row.text) : std::string());
  }
}

TEST_F(ResultPageSyncTest, AScaleThatIsNotAPositiveNumberLeavesTheOldOne) {
  TViewPanel& view = *views[0];
  TTmrSpinEdit& edit = *controls.Pages[rpStatic].Scale;
  // The old scale that each refused text must leave in the view and bring back into the edit.
  view.SetScaleFactor(view.Component, 3);
  for (const char* typed : {"0", "-2", "nan", "inf", "abc", "1e300"}) {
    edit.SetText(typed);
    controls.ScaleEditUpdate(edit);
    EXPECT_EQ(view.GetScaleFactor(view.Component), 3.0f) << typed;
    EXPECT_EQ(edit.ValueExt(), 3.0) << typed;
  }
  edit.SetText("2.5");
  controls.ScaleEditUpdate(edit);
  EXPECT_EQ(view.GetScaleFactor(view.Component), 2.5f);

  // Enter only gives the focus back to the view.
  int focused = 0;
  controls.FocusActiveView = [&focused] { ++focused; };
  // The handler takes the key by reference and sets it to 0 once it has dealt with it. Another key
  // passes unchanged and does not move the focus, so the count stays at one.
  uint16_t key = kEnterKey;
  controls.ScaleEditKeyDown(key);
  EXPECT_EQ(key, 0);
  key = 'A';
  controls.ScaleEditKeyDown(key);
  EXPECT_EQ(key, 'A');
  EXPECT_EQ(focused, 1);
}

TEST_F(ResultPageSyncTest, AfterARunEveryViewGoesToTheNewResults) {
  struct TRow {
    const char* what;
    std::vector<TRpcNonlinearCase> nonlinear;
    uint8_t runType;
    bool move;
    uint8_t kind, special;
    int32_t entry, step;
    bool designCombination;
  };
  // Run types 2, 3 and 4 lead to the first mode of the first entry. A nonlinear run leads to the
  // last step of its last entry: with two and three increments that is entry 2, step 3. When the
  // last entry is -5 and -4 stands before it, the move goes to -4 instead, here entry 2 at its
  // second step; -5 alone is taken itself.
  const std::vector<TRow> rows = {
      {"vibration, first order", {}, 2, true, 3, 0, 1, 1, false},
      {"vibration, second order", {}, 3, true, 4, 0, 1, 1, false},
      {"buckling", {}, 4, true, 5, 0, 1, 1, false},
      {"nonlinear, plain last case", {{3, {0.5, 1.0}}, {1, {0.5, 0.75, 1.0}}}, 1, true, 2, 0, 2, 3, false},
      {"nonlinear, maximum after minimum", {{3, {1.0}}, {-4, {1.0, 2.0}, true}, {-5, {1.0}, true}}, 1, true, 2, 4, 2, 2, true},
      {"nonlinear, maximum alone", {{-5, {1.0, 2.0}, true}}, 1, true, 2, 5, 1, 2, true},
      {"nonlinear, no cases", {}, 1, false, 0, 0, 1, 1, false},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.what);
    TRpcResults r = RpcFullResults();
    r.nonlinear = row.nonlinear;
    Write(r);
    const TResultMove m = ResultMoveAfterRun(db.ResultSets(), row.runType);
    EXPECT_EQ(m.Move, row.move);
    // Without a move the other fields have no meaning and are not compared.
    if (!row.move) continue;
    EXPECT_EQ(int(m.AnalysisKind), row.kind);
    EXPECT_EQ(int(m.Special), row.special);
    EXPECT_EQ(m.Entry, row.entry);
    EXPECT_EQ(m.Step, row.step);
    EXPECT_EQ(m.DesignCombination, row.designCombination);
    EXPECT_FALSE(m.KeepEntry);
  }
  // Without result sets there is nowhere to go, whatever the run type.
  EXPECT_FALSE(ResultMoveAfterRun(nullptr, 0).Move);

  // A linear run keeps each view's case (the first when out of range) and
  // special kind; a design combination shows component 3 drawn as kind 3.
  Write(RpcFullResults());
  // The first view is put on the case that the next results lack, the second on one they still
  // have. With two cases left, case 3 is out of range and becomes 1, while case 2 stays.
  views[0]->SetResultCase(1, 3, true, 0, 1);
  views[1]->SetResultCase(1, 2, true, 0, 1);
  TRpcResults fewer = RpcFullResults();
  fewer.linearCases = 2;
  Write(fewer);
  const TResultMove linear = ResultMoveAfterRun(db.ResultSets(), 0);
  ASSERT_TRUE(linear.Move);
  for (TViewPanel* v : views) MoveViewAfterRun(*v, linear, db.ResultSets());
  EXPECT_EQ(int(views[0]->AnalysisKind), 1);
  EXPECT_EQ(views[0]->RequestedCase, 1);
  EXPECT_EQ(int(views[1]->AnalysisKind), 1);
  EXPECT_EQ(views[1]->RequestedCase, 2);

  TRpcResults r = RpcFullResults();
  // A design combination as the only nonlinear entry, so that the run ends on it.
  r.nonlinear = {{2, {1.0}, true}};
  Write(r);
  const TResultMove design = ResultMoveAfterRun(db.ResultSets(), 1);
  MoveViewAfterRun(*views[0], design, db.ResultSets());
  EXPECT_EQ(int(views[0]->AnalysisKind), 2);
  EXPECT_EQ(views[0]->Component, 3);
  EXPECT_EQ(int(views[0]->DisplayKind), 3);
}

}  // namespace
