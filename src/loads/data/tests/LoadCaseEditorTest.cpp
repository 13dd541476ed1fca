// Editing load cases and groups as the load cases dialog does: the naming
// rules, the static case limit, where new cases go, the factor panels of the
// codes, the copy checks, and that the whole session is one undo step whose
// Cancel restores the model, with every multi-record change all or nothing
// even when it fails half way.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/LoadCaseEditor.h"
#include "loads/data/LoadRecords.h"
#include "loads/data/MertKombListObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// The table counts cases from 1 and the vector from 0, so before[0] in the tests below is the name
// of case 1.
std::vector<std::string> Names(const TKorvDataBase& db) {
  std::vector<std::string> n;
  for (int64_t i = 1; i <= db.LoadCases().Count(); ++i) n.push_back(db.LoadCases().CaseName(i));
  return n;
}

// The result of the read is not checked, so pass only the number of an existing case.
TTeherEsetRec CaseRec(const TKorvDataBase& db, int32_t c) {
  TTeherEsetRec r{};
  db.LoadCases().GetLoadCase(c, r);
  return r;
}

// Writes straight to the table and so goes round the editor's naming and seismic checks. That lets
// a test set up a pair such as "EQ+" and "EQ-" without results being ready.
int32_t AddCase(TKorvDataBase& db, const std::string& name, uint8_t type = ctStandard, uint8_t group = 0) {
  TTeherEsetRec r{};
  TDBTeherEsetObj::SetCaseName(r, name);
  r.Type = type;
  r.Group = group;
  return int32_t(db.LoadCases().AddCase(r));
}

// The load stands on entity 1, the node SetUp adds. Its value goes to position 9, the one the copy
// test reads back after scaling.
void AddLoad(TKorvDataBase& db, int32_t c, float value) {
  TTeherRec r{};
  r.Case = c;
  r.Kind = 1;
  r.Entity = 1;
  SetLoadSingle(r, 9, value);
  db.Loads().AddLoad(r);
}

// Every load names an existing case and every case counts its loads, and
// the model's own consistency check finds nothing.
void ExpectTablesAgree(TKorvDataBase& db) {
  EXPECT_EQ(fixture::Inconsistency(db), "");
  // One slot more than there are cases, so that a case number serves as the index; slot 0 stays
  // unused.
  std::vector<int32_t> counts(size_t(db.LoadCases().Count() + 1), 0);
  TTeherRec l;
  for (int64_t i = 1; i <= db.Loads().Count(); ++i) {
    ASSERT_TRUE(db.Loads().GetLoad(i, l));
    // These two bounds must hold before the number is used as an index below. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    ASSERT_GE(l.Case, 1);
    ASSERT_LE(l.Case, db.LoadCases().Count());
    ++counts[size_t(l.Case)];
  }
  for (int32_t c = 1; c <= int32_t(db.LoadCases().Count()); ++c) {
    EXPECT_EQ(CaseRec(db, c).LoadCount, counts[size_t(c)]) << c;
    // Group 0 means no group, so only the upper bound is checked.
    EXPECT_LE(CaseRec(db, c).Group, db.LoadGroups().Count()) << c;
  }
}

// Each test starts from a fresh model that already holds one load case and no groups, which is why
// the first case a test adds gets number 2.
class LoadCaseEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    // The node the loads stand on.
    db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  }
  void UseCode(uint8_t code) { db.AttachDesignCode(db.CreateDesignCode(code)); }
  // The linear results the seismic buttons wait for.
  void MarkResultsReady() {
    // Four zero bytes in each of the two blocks are enough for the editor to accept seismic cases
    // and groups. Replacing the pending changes afterwards also drops whatever earlier set-up
    // steps recorded there, so call this after UseCode and before opening an editor.
    const uint8_t block[4] = {};
    db.ResultFile()->WriteBlock(217, block, 4);
    db.ResultFile()->WriteBlock(219, block, 4);
    db.PendingChanges = TDBChangeSet{};
  }
  // Declared before db, so it is built first and destroyed last, and the program texts stay open
  // for the model's whole life.
  const TProgramTextsOpen texts;
  TKorvDataBase db;
};

}  // namespace

TEST(LoadCaseNamesTest, CutsOnCharacterBoundariesAndMatchesPrefixes) {
  // The limit counts bytes, not characters.
  EXPECT_EQ(CutName("ABCDEFGHIJKLMNOPQ", 15), "ABCDEFGHIJKLMNO");
  // "é" takes two bytes: a cut never leaves half of it.
  EXPECT_EQ(CutName("ABCDEFGHIJKLMN\xC3\xA9", 15), "ABCDEFGHIJKLMN");
  // Four bytes with a limit of 3: the third byte would be the first half of the second letter, so
  // the cut falls back to 2 bytes.
  EXPECT_EQ(CutName("\xC3\xA9\xC3\xA9", 3), "\xC3\xA9");
  EXPECT_TRUE(SameCaseName("Wind", "WIND"));
  struct Row {
    const char* name;
    bool reserved;
  } rows[] = {{"EQ", true}, {"eq12", true}, {"EQ123", true}, {"EQ1234", false}, {"EQ+", false}, {"EQa", false}};
  // Reserved means the prefix in upper or lower case, alone or followed by one to three digits and
  // nothing else. "EQ123" is caught, while "EQ1234" has one digit too many and "EQ+" has no digit.
  for (const Row& r : rows) EXPECT_EQ(HasSeismicPrefix(r.name, "EQ"), r.reserved) << r.name;
  EXPECT_DOUBLE_EQ(DutchPsiT(3, 0.4), 1.0);
  // Works out as 1 + 0.066667 * (-1.20397), about 0.9197.
  EXPECT_NEAR(DutchPsiT(1, 0.4), 1 + 0.6 / 9 * std::log(0.3), 1e-12);
}

TEST(LoadCaseNamesTest, FactorPanelsByCode) {
  struct Row {
    int32_t code;
    uint8_t kind;
    // Order counts, because the lists are compared element by element. The editor's Factor and
    // SetFactor take the same numbers, as the last test does with 31, 39 and 47.
    std::vector<int32_t> offsets;
  } rows[] = {
      {dcHungarian, gkPermanent, {15, 23}},   {dcHungarian, gkVariable, {15, 55, 31}},
      {dcHungarian, gkAccidental, {15, 55}},  {dcRomanian, gkVariable, {15, 31}},
      {dcRomanian, gkAccidental, {}},         {dcEurocode, gkPermanent, {15, 23}},
      {dcEurocode, gkVariable, {15, 31, 39, 47}}, {dcEurocode, gkSeismic, {15}},
      {dcDutch, gkPermanent, {15, 23, 47}},   {dcDutch, gkVariable, {15, 55, 31, 39}},
      {dcDIN1045, gkVariable, {}},
  };
  for (const Row& r : rows) {
    std::vector<int32_t> got;
    for (const TFactorField& f : FactorFields(r.code, r.kind)) got.push_back(f.Offset);
    // The kind is a uint8_t and would print as a character without the cast.
    EXPECT_EQ(got, r.offsets) << r.code << "/" << int(r.kind);
  }
  // Zero is a real panel here, since dcRomanian lists factor fields above; a code without one must
  // be told by -1, not by a test for zero.
  EXPECT_EQ(FactorPanelOf(dcRomanian), 0);
  EXPECT_EQ(FactorPanelOf(dcSIA162), -1);
  EXPECT_TRUE(ShowsSimultaneity(dcEurocode, gkSeismic));
  EXPECT_FALSE(ShowsSimultaneity(dcDutch, gkVariable));
}

TEST_F(LoadCaseEditorTest, NewCasesJoinTheSelectedGroupByTheirType) {
  UseCode(dcEurocode);
  MarkResultsReady();
  TLoadCaseEditor e(db, "cases");
  int32_t variable = 0, seismicGroup = 0, c = 0;
  // A refusal converts to true, so ASSERT_FALSE means the change was made. The new number comes
  // back through the last argument.
  ASSERT_FALSE(e.NewGroup(gkVariable, variable));
  ASSERT_FALSE(e.NewCase(ctStandard, variable, c));
  EXPECT_EQ(CaseRec(db, c).Group, variable);
  EXPECT_EQ(db.LoadCases().CaseName(c), ProgramText(3003) + "2");
  // An influence case does not join the selected group: it gets group 0 although the variable
  // group is passed.
  ASSERT_FALSE(e.NewCase(ctInfluence, variable, c));
  EXPECT_EQ(CaseRec(db, c).Group, 0);
  EXPECT_EQ(CaseRec(db, c).Type, ctInfluence);
  ASSERT_FALSE(e.NewGroup(gkSeismic, seismicGroup));
  EXPECT_EQ(e.NewGroup(gkSeismic, c).Text, kTextSeismicGroupExists);
  // A case named like the free prefix moves the pair to the next number.
  AddCase(db, ProgramText(3005));
  // One call makes two neighbouring cases, c and c + 1. Both the selected group and the wish for a
  // single case are overruled: the pair goes to the seismic group.
  ASSERT_FALSE(e.NewCase(ctSeismic, variable, c));
  const std::string prefix = ProgramText(3005) + "1";
  EXPECT_EQ(db.LoadCases().CaseName(c), prefix + "+");
  EXPECT_EQ(db.LoadCases().CaseName(c + 1), prefix + "-");
  EXPECT_EQ(CaseRec(db, c + 1).Group, seismicGroup);
  EXPECT_EQ(e.SeismicPrefix(), prefix);
  EXPECT_EQ(e.NewCase(ctSeismic, 0, c).Text, kTextPairExists);
  // A static case may not take the seismic prefix with up to three digits.
  EXPECT_EQ(e.RenameCase(1, prefix + "12").Text, kTextSeismicPrefixName);
  EXPECT_FALSE(e.RenameCase(1, prefix + "1234"));
  // Percent signs are ordinary letters in a name. Case 1 is then refused the same name in
  // capitals, and the refusal must carry the typed text unchanged as its argument.
  EXPECT_EQ(e.RenameCase(2, "%s%n").Text, 0);
  EXPECT_EQ(e.RenameCase(1, "%S%N").Args, std::vector<std::string>{"%S%N"});
}

TEST_F(LoadCaseEditorTest, SeismicCasesAreRefusedWhereTheCodeOrTheResultsSaySo) {
  int32_t c = 0;
  UseCode(dcDIN1045);
  {
    TLoadCaseEditor e(db, "cases");
    // The results are not ready here either, yet the answer names the code: the code is checked
    // before the results.
    const TLoadCaseRefusal r = e.NewCase(ctSeismic, 0, c);
    EXPECT_EQ(r.Text, kTextNoSeismic);
    EXPECT_EQ(r.Args, std::vector<std::string>{CodeLongName(dcDIN1045)});
    e.Cancel();
  }
  UseCode(dcEurocode);
  TLoadCaseEditor e(db, "cases");
  EXPECT_EQ(e.NewCase(ctSeismic, 0, c).Text, kTextNotReady);
  EXPECT_EQ(e.NewGroup(gkSeismic, c).Text, kTextGroupNotReady);
  EXPECT_EQ(db.LoadCases().Count(), 1);
}

// With 98 cases present the next static case becomes number 99; with 99 present another is refused
// and c is set to 0. An influence case still passes and makes the hundredth.
TEST_F(LoadCaseEditorTest, TheLimitCountsBeforeStaticCasesOnly) {
  fixture::AddLoadCases(db, 98);
  TLoadCaseEditor e(db, "cases");
  int32_t c = 0;
  ASSERT_FALSE(e.NewCase(ctStandard, 0, c));
  EXPECT_EQ(c, 99);
  const TLoadCaseRefusal refused = e.NewCase(ctStandard, 0, c);
  EXPECT_EQ(refused.Text, kTextCaseLimit);
  EXPECT_EQ(c, 0);
  ASSERT_FALSE(e.NewCase(ctInfluence, 0, c));
  EXPECT_EQ(db.LoadCases().Count(), 100);
}

TEST_F(LoadCaseEditorTest, NamesCompareAsTheRulesSay) {
  AddCase(db, "Wind");
  int32_t g1 = 0, g2 = 0;
  TLoadCaseEditor e(db, "cases");
  EXPECT_EQ(e.RenameCase(1, "WIND").Text, kTextCaseNameTaken);
  EXPECT_FALSE(e.RenameCase(2, "wind"));  // its own name in other letters
  EXPECT_FALSE(e.RenameCase(1, "A very long case name"));
  EXPECT_EQ(db.LoadCases().CaseName(1), "A very long cas");
  // An empty name is no refusal, but it changes nothing.
  EXPECT_FALSE(e.RenameCase(1, ""));
  EXPECT_EQ(db.LoadCases().CaseName(1), "A very long cas");
  ASSERT_FALSE(e.NewGroup(gkPermanent, g1));
  ASSERT_FALSE(e.NewGroup(gkPermanent, g2));
  EXPECT_EQ(db.LoadGroups().GroupName(g2), ProgramText(3006) + "2");
  ASSERT_FALSE(e.RenameGroup(g1, "Dead"));
  // Group names compare letter for letter, unlike case names, so "Dead" is taken while "DEAD" is
  // free.
  EXPECT_EQ(e.RenameGroup(g2, "Dead").Text, kTextGroupNameTaken);
  EXPECT_FALSE(e.RenameGroup(g2, "DEAD"));
  // Group names are cut at 12 bytes, and the blank at the end of the cut is kept.
  EXPECT_FALSE(e.RenameGroup(g1, "Self weight and finishes"));
  EXPECT_EQ(db.LoadGroups().GroupName(g1), "Self weight ");
  e.Commit();
}

TEST_F(LoadCaseEditorTest, CancelRestoresTheModelAndCommitIsOneUndoStep) {
  AddLoad(db, 1, 5);
  // Drops the steps of the set-up, so that the undo checks at the end see only what the two
  // sessions left.
  db.UndoManager().Clear();
  // The cancelled session runs first and must hand the second one an untouched model. In the
  // committed one the new case is 2 and the copy 3; deleting case 2 moves the copy down, leaving
  // two cases and two loads.
  for (const bool commit : {false, true}) {
    TLoadCaseEditor e(db, "cases");
    int32_t g = 0, c = 0;
    ASSERT_FALSE(e.NewGroup(gkVariable, g));
    ASSERT_FALSE(e.NewCase(ctStandard, g, c));
    e.CopyCase(1, "Copy", 2.0);
    ASSERT_FALSE(e.RenameCase(1, "Dead"));
    e.DeleteCase(c);
    if (commit)
      e.Commit();
    else
      e.Cancel();
    EXPECT_EQ(db.LoadCases().Count(), commit ? 2 : 1);
    EXPECT_EQ(db.LoadGroups().Count(), commit ? 1 : 0);
    EXPECT_EQ(db.Loads().Count(), commit ? 2 : 1);
    EXPECT_EQ(db.LoadCases().CaseName(1), commit ? "Dead" : ProgramText(3003) + "1");
    ExpectTablesAgree(db);
  }
  ASSERT_TRUE(db.UndoManager().UndoStep());
  EXPECT_EQ(Names(db), std::vector<std::string>{ProgramText(3003) + "1"});
  EXPECT_EQ(db.LoadGroups().Count(), 0);
  // No second step remains, so the cancelled session left none and the committed one left exactly
  // one.
  EXPECT_FALSE(db.UndoManager().UndoStep());
}

TEST_F(LoadCaseEditorTest, CancelRestoresWithoutAnUndoHistory) {
  // With depth 0 no undo steps are kept, so Cancel has to bring back the deleted case by its own
  // means.
  db.UndoManager().SetDepth(0);
  TLoadCaseEditor e(db, "cases");
  int32_t c = 0;
  ASSERT_FALSE(e.NewCase(ctStandard, 0, c));
  e.DeleteCase(1);
  e.Cancel();
  EXPECT_EQ(Names(db), std::vector<std::string>{ProgramText(3003) + "1"});
}

// A failure half way through a change that writes several records must not
// leave a half-renamed seismic pair or a half-deleted one.
TEST_F(LoadCaseEditorTest, AFailureHalfWayUndoesTheWholeChange) {
  UseCode(dcEurocode);
  AddCase(db, "EQ+", ctSeismic);
  AddCase(db, "EQ-", ctSeismic);
  AddLoad(db, 2, 1);
  AddLoad(db, 3, 2);
  const std::vector<std::string> before = Names(db);
  TLoadCaseEditor e(db, "cases");
  ASSERT_EQ(e.SeismicPrefix(), "EQ");
  int written = 0;
  e.AfterRecordWritten = [&] {
    // Throws after the first record only, between the two halves of the pair. The counter must be
    // set back to 0 before the next attempt, or the hook stays silent.
    if (++written == 1) throw std::runtime_error("store full");
  };
  EXPECT_THROW(e.RenameCase(2, "Quake"), std::runtime_error);
  EXPECT_EQ(Names(db), before);
  written = 0;
  EXPECT_THROW(e.DeleteCase(3), std::runtime_error);
  EXPECT_EQ(Names(db), before);
  EXPECT_EQ(db.Loads().Count(), 2);
  ExpectTablesAgree(db);
  EXPECT_EQ(e.SeismicPrefix(), "EQ");
  // Without the fault the same changes go through whole.
  e.AfterRecordWritten = nullptr;
  ASSERT_FALSE(e.RenameCase(2, "Quake"));
  // Renaming either half gives the new prefix to both, and each keeps its sign.
  EXPECT_EQ(Names(db), (std::vector<std::string>{before[0], "Quake+", "Quake-"}));
  EXPECT_EQ(e.RenameCase(1, "Quake12").Text, kTextSeismicPrefixName);
  AddCase(db, "Wind1");
  // "Wind1" already exists and would fall under the reserved names of a prefix "Wind", so the
  // rename is refused.
  EXPECT_EQ(e.RenameCase(2, "Wind").Text, kTextPrefixTaken);
  e.DeleteCase(3);
  EXPECT_EQ(Names(db), (std::vector<std::string>{before[0], "Wind1"}));
  EXPECT_EQ(e.SeismicPrefix(), "");
  ExpectTablesAgree(db);
  // Also takes back "Wind1", which was added directly to the table while the session was open.
  e.Cancel();
  EXPECT_EQ(Names(db), before);
}

TEST_F(LoadCaseEditorTest, DeletionsRunTheCascade) {
  UseCode(dcEurocode);
  TLoadCaseEditor e(db, "cases");
  int32_t g = 0, other = 0, c = 0;
  ASSERT_FALSE(e.NewGroup(gkVariable, g));
  ASSERT_FALSE(e.NewGroup(gkPermanent, other));
  // Cases 2 and 3 go to the first group and case 4 to the second; case 1 stays without a group.
  for (int k = 0; k < 3; ++k) ASSERT_FALSE(e.NewCase(ctStandard, k < 2 ? g : other, c));
  for (int32_t k = 1; k <= 4; ++k) AddLoad(db, k, float(k));
  db.CriticalCombinations().AddList(1, 2, false, {{1, 1.35}, {4, 1.5}});
  // Without the box the cases stay, without a group.
  e.DeleteGroup(g, false);
  EXPECT_EQ(db.LoadCases().Count(), 4);
  EXPECT_EQ(CaseRec(db, 2).Group, 0);
  EXPECT_EQ(CaseRec(db, 4).Group, 1);  // the later group moved down
  // The remaining group is now number 1 and holds only the old case 4, which goes with it.
  // Deleting case 1 next leaves two of the four loads.
  e.DeleteGroup(1, true);
  EXPECT_EQ(db.LoadCases().Count(), 3);
  EXPECT_EQ(db.LoadGroups().Count(), 0);
  e.DeleteCase(1);
  EXPECT_EQ(db.Loads().Count(), 2);
  ExpectTablesAgree(db);
  e.Commit();
}

TEST_F(LoadCaseEditorTest, CopyChecksAndCopies) {
  AddCase(db, "Wind");
  AddCase(db, "Line", ctInfluence);
  AddLoad(db, 1, 4);
  TLoadCaseEditor e(db, "cases");
  const std::string source = db.LoadCases().CaseName(1);
  EXPECT_EQ(e.CopyName(1), source + "_1");
  struct Row {
    const char* target;
    int32_t refused;
    bool exists;
    // Name and type are checked apart: "Line" passes the name check as an existing target and is
    // refused only because its type differs.
    int32_t typeRefused;
  } rows[] = {
      {"", kTextCopyOwnName, false, 0},  // the source's own name, filled below
      {"New", 0, false, 0},
      {"WIND", 0, true, 0},  // exists; the exact name differs, so no type clash
      {"Wind", 0, true, 0},
      {"Line", 0, true, kTextCopyOtherType},
  };
  rows[0].target = source.c_str();
  for (const Row& r : rows) {
    bool exists = false;
    EXPECT_EQ(e.CheckCopyName(source, r.target, exists).Text, r.refused) << r.target;
    EXPECT_EQ(exists, r.exists) << r.target;
    EXPECT_EQ(e.CheckCopyType(source, ctStandard, r.target).Text, r.typeRefused) << r.target;
  }
  const int32_t t = e.CopyCase(1, "Copied", -1.5);
  EXPECT_EQ(t, 4);
  TTeherRec l;
  ASSERT_TRUE(db.Loads().GetLoad(db.Loads().Count(), l));
  EXPECT_EQ(l.Case, 4);
  // The factor multiplies the value with its sign: 4 * -1.5 = -6.
  EXPECT_FLOAT_EQ(LoadSingle(l, 9), -6.0f);
  EXPECT_EQ(e.CopyName(4), "Copied_1");
  // Into an existing case the loads are added: its own load stays beside the copy.
  AddLoad(db, 2, 7);
  const int64_t before = db.Loads().Count();
  EXPECT_EQ(e.CopyCase(1, "Wind", 2), 2);
  EXPECT_EQ(db.Loads().Count(), before + 1);
  std::vector<float> wind;
  for (int64_t i = 1; i <= db.Loads().Count(); ++i)
    if (db.Loads().GetLoad(i, l) && l.Case == 2) wind.push_back(LoadSingle(l, 9));
  // Sorted because the order of the loads in the table is not what is tested: 7 is the case's own
  // load and 8 is the copy, 4 * 2.
  std::sort(wind.begin(), wind.end());
  EXPECT_EQ(wind, (std::vector<float>{7.0f, 8.0f}));
  ExpectTablesAgree(db);
  e.Commit();
}

TEST_F(LoadCaseEditorTest, MovesFollowTheGroupKindsOfTheCode) {
  UseCode(dcEurocode);
  TLoadCaseEditor e(db, "cases");
  int32_t variable = 0;
  ASSERT_FALSE(e.NewGroup(gkVariable, variable));
  TLoadGroupRec seismic{};
  seismic.Name.Set("S");
  seismic.Kind = gkSeismic;
  TTeherCsoportRec rec{};
  // The group is added past the editor, which would refuse a seismic one because no results are
  // ready. The copy relies on both record types having the same layout.
  std::memcpy(&rec, &seismic, sizeof rec);
  const int32_t s = int32_t(db.LoadGroups().AddGroup(rec));
  const int32_t plus = AddCase(db, "EQ+", ctSeismic), minus = AddCase(db, "EQ-", ctSeismic);
  const int32_t line = AddCase(db, "IL", ctInfluence);
  EXPECT_FALSE(e.CanMoveCase(1, s));
  EXPECT_TRUE(e.MoveCase(1, variable));
  EXPECT_FALSE(e.MoveCase(plus, variable));
  EXPECT_TRUE(e.MoveCase(plus, s));
  // Moving one half of the pair takes the other along.
  EXPECT_EQ(CaseRec(db, minus).Group, s);
  EXPECT_FALSE(e.CanMoveCase(line, 0));
  e.SetLongTerm(variable, true, 0.7);
  EXPECT_TRUE(e.LongTerm(variable));
  // With the long-term flag set, the factor reads 1.0 and not the 0.7 passed in.
  EXPECT_DOUBLE_EQ(e.Factor(variable, 31), 1.0);
  const double psiT = e.SetDutchPsi(variable, 0.8, 1);
  EXPECT_DOUBLE_EQ(e.Factor(variable, 39), psiT);
  e.SetFactor(variable, 47, 0.3);
  EXPECT_DOUBLE_EQ(e.Factor(variable, 47), 0.3);
  e.Commit();
}
