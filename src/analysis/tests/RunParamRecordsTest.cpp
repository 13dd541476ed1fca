// The parameter records of the nonlinear, vibration and buckling runs as
// their dialogs fill them: which bytes each writes and which it leaves as the
// caller's buffer held them, the stored sets that fill a dialog again, the
// cases each offers, and the vibration dialog's rules of which mass options
// go together.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/RunParamRecords.h"
#include "analysis/tests/SlabModels.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"

namespace {

// Sets each byte of the record to one known value, so that a later check can tell a byte the
// filler wrote from one it skipped. With 0xAB a skipped flag cannot pass for the 0 or 1 a written
// flag holds.
TSzamParamRec FilledRecord(uint8_t byte) {
  TSzamParamRec r;
  std::memset(&r, byte, sizeof r);
  return r;
}

// Gives the record as raw bytes, for checks by offset. The pointer looks into r itself, so it is
// valid only while that record lives; the callers pass a named local.
const uint8_t* RecordBytes(const TSzamParamRec& r) { return reinterpret_cast<const uint8_t*>(&r); }

}  // namespace

// Each row goes through the same values with other switches, and the bytes from 0 to 128 are
// checked against the result. The fields lie without padding: the int32 at 1 ends where the
// control flag at 5 begins, and the double at 14 ends at 22. Hence the reads by offset through
// ParamField.
TEST(NonlinearRecord, ControlNodeAndDirectionAreWrittenOnlyUnderDisplacementControl) {
  struct Row {
    const char* name;
    bool displacement, offered, reinforcement;
    int32_t caseId;
  };
  // Reinforcement reaches the record only when it is both offered and asked for. Just the
  // governing row has both; the envelope row has it offered but not asked, the third row the
  // reverse.
  const Row rows[] = {
      {"load control", false, false, false, 2},
      {"displacement control", true, false, false, 2},
      {"reinforcement asked but not offered", false, false, true, 1},
      {"reinforcement offered, governing entry", false, true, true, kNonlinearGoverningEntry},
      {"envelope entry", true, true, false, kNonlinearEnvelopeEntry},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TNonlinearValues v;
    v.CaseId = r.caseId;
    v.DisplacementControl = r.displacement;
    // Node and direction are set in every row, also under load control, so untouched bytes there
    // show that the filler held them back and not that there was nothing to write.
    v.Node = 17;
    v.Direction = 5;
    v.Value = 0.25;
    v.Increments = 8, v.Iterations = 30, v.UpdateInterval = 3;
    v.Criteria[0] = true, v.Criteria[1] = false, v.Criteria[2] = true;
    v.Limits[0] = 1e-3, v.Limits[1] = 1e-4, v.Limits[2] = 1e-6;
    v.Geometric = true;
    v.Reinforcement = r.reinforcement;
    v.LastIncrementOnly = false;
    TSzamParamRec rec = FilledRecord(0xAB);
    FillNonlinearRecord(v, r.offered, rec);
    const uint8_t* b = RecordBytes(rec);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(ParamField<int32_t>(rec, 1), r.caseId);
    EXPECT_EQ(b[5], r.displacement ? 1 : 0);
    // Byte 5 tells whether the eight bytes after it, node and direction as two int32, mean
    // anything. Under load control they still hold the 0xAB pattern.
    if (r.displacement) {
      EXPECT_EQ(ParamField<int32_t>(rec, 6), 17);
      EXPECT_EQ(ParamField<int32_t>(rec, 10), 5);
    } else {
      for (int k = 6; k < 14; ++k) EXPECT_EQ(b[k], 0xAB) << "byte " << k << " is the caller's";
    }
    // The value stands outside the branch above because it is written under either kind of
    // control.
    EXPECT_EQ(ParamField<double>(rec, 14), 0.25);
    EXPECT_EQ(ParamField<int32_t>(rec, 22), 8);
    EXPECT_EQ(ParamField<int32_t>(rec, 26), 30);  // iterations per increment
    EXPECT_EQ(ParamField<int32_t>(rec, 30), 3);   // update interval
    EXPECT_EQ(ParamField<double>(rec, 34), 1e-3);
    EXPECT_EQ(ParamField<double>(rec, 42), 1e-4);
    EXPECT_EQ(ParamField<double>(rec, 50), 1e-6);
    // The first three bytes follow the criteria in their order, true, false, true. A criterion
    // that is off is written as 0 and not skipped, as its limit is written too.
    EXPECT_EQ((std::array<uint8_t, 4>{b[58], b[59], b[60], b[61]}), (std::array<uint8_t, 4>{1, 0, 1, 1}));
    EXPECT_EQ(b[62], 0);
    EXPECT_EQ(b[63], r.offered && r.reinforcement ? 1 : 0);
    EXPECT_EQ(b[64], 0);
    // ASSERT ends the test at the first wrong byte, where EXPECT could report the same overrun up
    // to 64 times.
    for (int k = 65; k < 129; ++k) ASSERT_EQ(b[k], 0xAB) << "byte " << k << " is the caller's";
  }
}

// Sends values through FillNonlinearRecord and back through RecallNonlinearValues. The filler
// stores node and direction as given; the recall brings them into range, the node to at most the
// model's node count and the direction to 1 to 6. Node 25 in a model of 20 comes back as 20,
// direction 0 as 1 and 9 as 6.
TEST(NonlinearRecord, AStoredSetFillsTheValuesAgainWithItsNodeKeptInTheModel) {
  struct Row {
    const char* name;
    int32_t node, direction, nodes;
    int32_t shownNode, shownDirection;
  };
  const Row rows[] = {
      {"as stored", 7, 4, 20, 7, 4},
      {"a node beyond the model shows the last", 25, 6, 20, 20, 6},
      {"no direction shows X", 3, 0, 20, 3, 1},
      {"a direction beyond ZZ shows ZZ", 3, 9, 20, 3, 6},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TNonlinearValues stored;
    stored.DisplacementControl = true;
    stored.Node = r.node;
    stored.Direction = r.direction;
    stored.Value = -0.02;
    stored.Increments = 4, stored.Iterations = 12, stored.UpdateInterval = 2;
    stored.Geometric = true, stored.Reinforcement = true, stored.LastIncrementOnly = false;
    TSzamParamRec rec{};
    FillNonlinearRecord(stored, true, rec);
    // The same record, stored with reinforcement on, is recalled twice: what comes back depends on
    // whether the option is offered now, not on what it was when stored.
    for (const bool offered : {true, false}) {
      TNonlinearValues shown;
      // Starts from false, so a true afterwards can only come from the record.
      shown.Reinforcement = false;
      RecallNonlinearValues(rec, r.nodes, offered, shown);
      EXPECT_TRUE(shown.DisplacementControl);
      EXPECT_EQ(shown.Node, r.shownNode);
      EXPECT_EQ(shown.Direction, r.shownDirection);
      EXPECT_EQ(shown.Value, -0.02);
      EXPECT_EQ(shown.Increments, 4);
      EXPECT_EQ(shown.Iterations, 12);
      EXPECT_EQ(shown.UpdateInterval, 2);
      EXPECT_TRUE(shown.Geometric);
      EXPECT_EQ(shown.Reinforcement, offered) << "the box counts only when enabled";
      EXPECT_FALSE(shown.LastIncrementOnly);
    }
  }
  // Load control keeps the node and direction the dialog shows.
  TNonlinearValues load;
  // Load control leaves the node and direction bytes at 0xFF, which read as -1 each. A recall that
  // took them regardless would replace the 5 and 3 set below.
  TSzamParamRec rec = FilledRecord(0xFF);
  FillNonlinearRecord(load, false, rec);
  TNonlinearValues shown;
  shown.Node = 5, shown.Direction = 3;
  RecallNonlinearValues(rec, 20, false, shown);
  EXPECT_FALSE(shown.DisplacementControl);
  EXPECT_EQ(shown.Node, 5);
  EXPECT_EQ(shown.Direction, 3);
}

// An interval n fits m iterations when n is at least 1 and 2n is at most m. So 5 fits 10 and 6
// does not, 1 fits 3 but 2 would need 4, and a single iteration has no interval that fits.
TEST(NonlinearRecord, TheUpdateIntervalMustLieWithinHalfTheIterations) {
  const struct {
    int32_t n, m;
    bool fits;
  } rows[] = {{5, 10, true}, {6, 10, false}, {0, 10, false}, {-1, 10, false}, {1, 2, true},
              {1, 1, false}, {1, 3, true},   {2, 3, false}};
  for (const auto& r : rows) EXPECT_EQ(UpdateIntervalFits(r.n, r.m), r.fits) << r.n << " of " << r.m;
}

// The view's kind is looked at first: 5 picks the governing entry and 2 the envelope, where the
// list holds them. Otherwise the view's own case is taken if it is offered, and failing that the
// first in the list: view case 3 is in neither list, so it gives 1.
TEST(NonlinearRecord, TheFirstEntryFollowsWhatTheViewShows) {
  const std::vector<int32_t> plain{1, 2, 4};
  const std::vector<int32_t> special{1, 2, 4, kNonlinearEnvelopeEntry, kNonlinearGoverningEntry};
  const struct {
    const std::vector<int32_t>* cases;
    uint8_t kind;
    int32_t viewCase, expected;
  } rows[] = {
      {&special, 5, 2, kNonlinearGoverningEntry}, {&special, 2, 2, kNonlinearEnvelopeEntry},
      {&special, 0, 2, 2},                        {&plain, 6, 2, 2},
      {&plain, 0, 3, 1},                          {&plain, 3, 9, 1},
  };
  for (const auto& r : rows)
    EXPECT_EQ(InitialNonlinearCase(*r.cases, r.kind, r.viewCase), r.expected) << int(r.kind) << " " << r.viewCase;
  // An empty list gives 0, which is no load case, as these count from 1.
  EXPECT_EQ(InitialNonlinearCase({}, 0, 1), 0);
}

// ---- the cases offered ----

class RunCasesTest : public ::testing::Test {
 protected:
  // Builds a model in which each case or combination is there for one reason to be offered or
  // dropped. The four load cases take the numbers 1 to 4, so the combinations continue with 5, 6
  // and 7 in the order they are added.
  void SetUp() override {
    db.Create();
    fixture::AddLoadCases(db, 4);
    // Case 3 is not a standard case; case 4 holds no load.
    TTeherEsetRec c{};
    // The case is read, changed and written back whole, so that its other fields stay as the
    // fixture made them.
    db.LoadCases().GetLoadCase(3, c);
    c.Type = 1;
    db.LoadCases().SetLoadCase(3, c);
    // Node numbers start at 1 as well, so node and case share a number here; each node has to
    // exist before the load that names it. Case 3 is loaded too, so that its type alone keeps it
    // out.
    for (const int32_t loadCase : {1, 2, 3}) {
      db.Nodes().AddNode({double(loadCase), 0, 0}, 0, false, 0);
      TTeherRec f = fixture::MakeLoad(loadCase, loadCase, 1);
      SetLoadSingle(f, 9, 1.0f);
      db.Loads().AddLoad(f);
    }
    TTeherKombRec plain{}, mixed{}, empty{};
    // Factors count from 0, the cases from 1: Factors[0] belongs to case 1 and Factors[3] to case
    // 4. So 5 is 1.35 times case 1 plus 1.5 times case 4, 6 mixes case 2 with the non-standard
    // case 3, and 7 holds only the unloaded case 4.
    plain.Factors[0] = 1.35, plain.Factors[3] = 1.5;
    mixed.Factors[1] = 1, mixed.Factors[2] = 1;
    empty.Factors[3] = 1;
    db.Combinations().AddCombination(plain, ctUser);
    db.Combinations().AddCombination(mixed, ctUser);
    db.Combinations().AddCombination(empty, ctUser);
  }
  TKorvDataBase db;
};

// Case 3 and combination 6, which contains it, are missing from all three lists. The unloaded case
// 4 is offered to the nonlinear run only, yet combination 7 made of it alone stays in each list.
// The 0 that leads the vibration list is the masses-only entry.
TEST_F(RunCasesTest, EachRunOffersTheStandardCasesAndTheirCombinations) {
  EXPECT_EQ(NonlinearRunCases(db, false), (std::vector<int32_t>{1, 2, 4, 5, 7}));
  EXPECT_EQ(VibrationRunCases(db), (std::vector<int32_t>{0, 1, 2, 5, 7}));
  EXPECT_EQ(BucklingRunCases(db), (std::vector<int32_t>{1, 2, 5, 7}));
  // The wanted case is kept if the list has it; 3 is not offered, so the first entry is taken, and
  // an empty list gives 0.
  EXPECT_EQ(InitialEigenCase(BucklingRunCases(db), 5), 5);
  EXPECT_EQ(InitialEigenCase(BucklingRunCases(db), 3), 1);
  EXPECT_EQ(InitialEigenCase({}, 3), 0);
}

// Vibration keeps its entry 0 even here, since masses only needs no load case. The nonlinear
// dialog is refused because its list came out empty.
TEST(RunCasesEmpty, AModelWithoutStandardCasesOffersNothingToBuckleOrAnalyseNonlinearly) {
  TKorvDataBase db;
  db.Create();
  fixture::AddLoadCases(db, 1);
  for (int64_t i = 1; i <= db.LoadCases().Count(); ++i) {
    TTeherEsetRec c{};
    db.LoadCases().GetLoadCase(i, c);
    c.Type = 1;
    db.LoadCases().SetLoadCase(i, c);
  }
  EXPECT_TRUE(BucklingRunCases(db).empty());
  EXPECT_EQ(VibrationRunCases(db), std::vector<int32_t>{0});
  EXPECT_EQ(NonlinearDialogRefusal(db, NonlinearRunCases(db, false).empty()), kTextNoNonlinearCase);
}

// Both conditions are needed: a design code that places bars in the analysis, and bars actually
// placed. Each row takes away one of them.
TEST(RunCasesSpecial, TheGoverningEntryComesWithPlacedBarsUnderACodeThatDesignsIt) {
  const struct {
    const char* name;
    uint8_t code;
    bool bars;
    std::vector<int32_t> cases;
  } rows[] = {
      // Code 4 designs the governing nonlinear cases and places plate bars
      // in the analysis.
      {"bars under code 4", 4, true, {1, kNonlinearGoverningEntry}},
      {"no bars", 4, false, {1}},
      {"a code that places no bars in the analysis", 5, true, {1}},
  };
  for (const auto& r : rows) {
    // Each row gets its own database, because the design code and the bars would otherwise carry
    // over to the next row.
    TKorvDataBase db;
    db.Create();
    db.SetDesignCode(r.code);
    BuildSquareSlab(db, 1, 4, 0.2f, ekPlate, false);
    if (r.bars) {
      const TVasItemRec bar{0, 0.012f, 0.15f, 0, 0.03f};
      db.Surfaces().Distribution().SetItems(1, 1, &bar, 1);
    }
    const bool offered = NonlinearReinforcementOffered(db);
    // The expected offer is read off the expected list: a second entry means the governing one is
    // there.
    EXPECT_EQ(offered, r.cases.size() > 1) << r.name;
    EXPECT_EQ(NonlinearRunCases(db, offered), r.cases) << r.name;
  }
}

// ---- the vibration dialog's rules ----

namespace {

// Builds a choice from the four switches the rules depend on, in a list that holds more than the
// first entry.
TVibrationChoice MassChoice(bool firstEntry, bool masses, bool second, bool loadsToMasses) {
  TVibrationChoice c;
  c.FirstEntry = firstEntry;
  c.MoreThanOneItem = true;
  c.MassesPresent = masses;
  c.SecondOrder = second;
  c.LoadsToMasses = loadsToMasses;
  // The four options all start switched on, so one that is off after the rules ran must have been
  // cleared by them.
  c.ConcentratedMasses = c.MassesToLoads1 = c.ElementMasses = c.MassesToLoads2 = true;
  return c;
}

// Enabled options as a word: C concentrated masses, 1 masses to loads with
// loads to masses, E element masses, 2 masses to loads with masses only.
std::string EnabledOptions(const TVibrationChoice& c) {
  // L stands for loads to masses. The letters are added in a fixed order, so a single string
  // comparison checks all five flags, those that should be off included.
  std::string s;
  if (c.LoadsToMassesEnabled) s += "L";
  if (c.ConcentratedMassesEnabled) s += "C";
  if (c.MassesToLoads1Enabled) s += "1";
  if (c.ElementMassesEnabled) s += "E";
  if (c.MassesToLoads2Enabled) s += "2";
  return s;
}

}  // namespace

// Loads to masses opens the concentrated masses, and its masses to loads only under second order.
// Masses only opens the element masses, and its own masses to loads only at the first entry under
// second order: with a case chosen the last row gives LE, without the 2.
TEST(VibrationRules, OnlyTheOptionsThatGoTogetherAreEnabledAndDisabledOnesAreCleared) {
  const struct {
    const char* name;
    TVibrationChoice c;
    const char* enabled;
  } rows[] = {
      {"a case, loads to masses, first order, masses", MassChoice(false, true, false, true), "LC"},
      {"the same, second order", MassChoice(false, true, true, true), "LC1"},
      {"a case, loads to masses, no masses", MassChoice(false, false, true, true), "L"},
      {"masses only, first entry, second order", MassChoice(true, true, true, false), "E2"},
      {"masses only, first entry, first order", MassChoice(true, true, false, false), "E"},
      {"masses only with a case, second order", MassChoice(false, true, true, false), "LE"},
  };
  for (const auto& r : rows) {
    TVibrationChoice c = r.c;
    ApplyVibrationRules(c);
    EXPECT_EQ(EnabledOptions(c), r.enabled) << r.name;
    // Value and enabled flag can be compared directly because each option came in switched on: an
    // enabled one keeps its true and a disabled one becomes false.
    EXPECT_EQ(c.ConcentratedMasses, c.ConcentratedMassesEnabled) << r.name;
    EXPECT_EQ(c.MassesToLoads1, c.MassesToLoads1Enabled) << r.name;
    EXPECT_EQ(c.MassesToLoads2, c.MassesToLoads2Enabled) << r.name;
  }
  // Without masses, masses only computes the elements' masses and the
  // concentrated-mass options stay off.
  TVibrationChoice none = MassChoice(true, false, false, false);
  // Switched off beforehand, so the true expected below has to be set by the rules.
  none.ElementMasses = false;
  ApplyVibrationRules(none);
  EXPECT_TRUE(none.ElementMasses);
  EXPECT_FALSE(none.ConcentratedMasses || none.ConcentratedMassesEnabled);
  EXPECT_FALSE(none.MassesToLoads1 || none.MassesToLoads1Enabled);
  // With the first entry alone, loads to masses cannot be chosen.
  TVibrationChoice alone = MassChoice(false, true, false, true);
  alone.MoreThanOneItem = false;
  ApplyVibrationRules(alone);
  EXPECT_FALSE(alone.LoadsToMasses || alone.LoadsToMassesEnabled);
}

TEST(VibrationRules, TheChoicesMoveTheListAndTheMassOptionsAsTheDialogDoes) {
  // Masses only under first order jumps the list back to its first entry.
  TVibrationChoice c = MassChoice(false, true, false, true);
  // The result tells whether the list was moved: true here, where the case gives way to the first
  // entry, and false under second order, where it stays.
  EXPECT_TRUE(VibrationMassesOnlyChosen(c));
  EXPECT_TRUE(c.FirstEntry);
  EXPECT_FALSE(c.LoadsToMasses);
  // Under second order a case keeps its place.
  c = MassChoice(false, true, true, true);
  EXPECT_FALSE(VibrationMassesOnlyChosen(c));
  EXPECT_FALSE(c.FirstEntry);
  // First order with a case takes loads to masses.
  c = MassChoice(false, true, true, false);
  VibrationFirstOrderChosen(c);
  EXPECT_TRUE(c.LoadsToMasses);
  EXPECT_FALSE(c.SecondOrder);
}

// The record is stored for the first entry under second order, with loads to masses off, and then
// offered to three dialog states. The numbers come back in each; the mass choice also depends on
// the state.
TEST(VibrationRules, AStoredRecordOfTheOrderAndCaseFillsTheDialogAgain) {
  TVibrationChoice stored = MassChoice(true, true, true, false);
  stored.Modes = 12, stored.Iterations = 55, stored.EigenvalueLimit = 1e-12, stored.EigenvectorLimit = 1e-7;
  stored.ElementMasses = false;
  stored.MassesToLoads2 = true;
  TSzamParamRec rec{};
  FillVibrationRecord(stored, 0, rec);
  const struct {
    const char* name;
    bool firstEntry, second;
    bool loadsToMasses;
  } rows[] = {
      {"the masses-only entry", true, true, false},
      // A case under first order takes loads to masses whatever was stored.
      {"a case under first order", false, false, true},
      {"a case under second order", false, true, false},
  };
  for (const auto& r : rows) {
    // Comes in with loads to masses on, so the false expected in the first and third rows shows
    // that the stored choice was taken over.
    TVibrationChoice c = MassChoice(r.firstEntry, true, r.second, true);
    VibrationCaseChanged(&rec, c);
    EXPECT_EQ(c.Modes, 12) << r.name;
    EXPECT_EQ(c.Iterations, 55) << r.name;
    EXPECT_EQ(c.EigenvalueLimit, 1e-12) << r.name;
    EXPECT_EQ(c.EigenvectorLimit, 1e-7) << r.name;
    EXPECT_EQ(c.LoadsToMasses, r.loadsToMasses) << r.name;
  }
  // Without a stored record the values stay as they were.
  TVibrationChoice c = MassChoice(true, true, false, false);
  c.Modes = 9;
  // A null pointer stands for no stored set.
  VibrationCaseChanged(nullptr, c);
  EXPECT_EQ(c.Modes, 9);
}

// Byte 0 holds 2 for a first-order and 3 for a second-order run. Byte 36 takes masses to loads
// from the option that belongs to the chosen mass source, and byte 38, the element masses, is
// written for masses only.
TEST(VibrationRecord, TheMassOptionsBecomeTheRecordsMassBytes) {
  const struct {
    const char* name;
    TVibrationChoice c;
    int32_t caseId;
    std::array<uint8_t, 10> bytes;  // 0, 29, 30, 31..34 (method 1), 35, 36, 37, then 38
    uint8_t byte38;
  } rows[] = {
      {"loads to masses, second order", [] {
         TVibrationChoice c = MassChoice(false, true, true, true);
         // MassesToLoads2 is still on from MassChoice, yet byte 36 is expected to be 0: with loads
         // to masses only MassesToLoads1 counts.
         c.ConcentratedMasses = true, c.MassesToLoads1 = false;
         return c;
       }(), 3, {3, 2, 1, 1, 0, 0, 0, 1, 0, 0}, 0xAB},
      {"masses only with element masses", [] {
         TVibrationChoice c = MassChoice(true, true, true, false);
         c.ElementMasses = true, c.MassesToLoads2 = true;
         return c;
       }(), 0, {3, 0, 0, 1, 0, 0, 0, 1, 1, 1}, 1},
      {"masses only without element masses, first order", [] {
         TVibrationChoice c = MassChoice(true, true, false, false);
         // The reverse of the first row: MassesToLoads1 is still on, and byte 36 is 0 because
         // masses only goes by MassesToLoads2.
         c.ElementMasses = false, c.MassesToLoads2 = false;
         return c;
       }(), 0, {2, 2, 0, 1, 0, 0, 0, 1, 0, 1}, 0},
  };
  for (const auto& r : rows) {
    TSzamParamRec rec = FilledRecord(0xAB);
    TVibrationChoice c = r.c;
    // Four different numbers, so that two swapped fields would show: the record holds the
    // iterations at 5 ahead of the modes at 9.
    c.Modes = 6, c.Iterations = 30, c.EigenvalueLimit = 1e-10, c.EigenvectorLimit = 1e-5;
    FillVibrationRecord(c, r.caseId, rec);
    const uint8_t* b = RecordBytes(rec);
    EXPECT_EQ(ParamField<int32_t>(rec, 1), r.caseId) << r.name;
    EXPECT_EQ(ParamField<int32_t>(rec, 5), 30) << r.name;
    EXPECT_EQ(ParamField<int32_t>(rec, 9), 6) << r.name;
    EXPECT_EQ(ParamField<double>(rec, 13), 1e-10) << r.name;
    EXPECT_EQ(ParamField<double>(rec, 21), 1e-5) << r.name;
    // Bytes 31 to 34 are one int32 with the value 1, low byte first, hence 1, 0, 0, 0.
    const std::array<uint8_t, 10> got{b[0], b[29], b[30], b[31], b[32], b[33], b[34], b[35], b[36], b[37]};
    // Bytes 35 to 37 hold concentrated masses, masses to loads, masses only.
    const std::array<uint8_t, 10> expected{r.bytes[0], r.bytes[1], r.bytes[2], 1, 0, 0, 0,
                                           r.bytes[7], r.bytes[8], r.bytes[9]};
    EXPECT_EQ(got, expected) << r.name;
    EXPECT_EQ(b[38], r.byte38) << r.name << ": loads to masses leaves it as it was";
  }
}

// The two 4s checked first are different things: byte 0 is the kind of run, and the int32 at 1 is
// the case passed in. Byte 29, which a vibration record fills, keeps the caller's pattern here.
TEST(BucklingRecord, TheFourValuesAreWrittenAndRecalled) {
  TBucklingValues v;
  v.Modes = 3, v.Iterations = 25, v.EigenvalueLimit = 1e-9, v.EigenvectorLimit = 1e-4;
  TSzamParamRec rec = FilledRecord(0xAB);
  FillBucklingRecord(v, 4, rec);
  EXPECT_EQ(RecordBytes(rec)[0], 4);
  EXPECT_EQ(ParamField<int32_t>(rec, 1), 4);
  EXPECT_EQ(ParamField<int32_t>(rec, 31), 1);
  EXPECT_EQ(RecordBytes(rec)[29], 0xAB);
  TBucklingValues shown;
  RecallBucklingValues(rec, shown);
  EXPECT_EQ(shown.Modes, 3);
  EXPECT_EQ(shown.Iterations, 25);
  EXPECT_EQ(shown.EigenvalueLimit, 1e-9);
  EXPECT_EQ(shown.EigenvectorLimit, 1e-4);
}
