// The units dialog: the groups cover every quantity once, a choice that equals a saved system selects it, saving and deleting systems ask as they must, OK puts the units in force, and the presets file is rewritten only when its list changed, keeping a system the program cannot read as the file held it.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/PackedField.h"
#include "foundation/tests/ScratchFolder.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/DesktopHooks.h"
#include "ui/main/UnitsChoice.h"
#include "ui/main/frmUnits.h"
#include "ui/main/tests/UnitPresetTexts.h"

namespace {

using unitpresets::SystemText;
using unitpresets::Uniform;

// The tests share one fixture because the units code works on process-wide state: CurrentUnits,
// DefaultUnits, ProgramSettings, ProgramDir and DesktopHooks. SetUp points these at a scratch
// folder with a presets file of three systems, and TearDown puts the units back and clears
// settings and hooks. A test loads a TUnitsChoice, edits its Working units or its list, and calls
// Accept to write the result out; the form tests drive the same path through the dialog. Systems
// are numbered from 1 in file order, and 0 means that none matches.
class UnitsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    settings_ = std::make_unique<TKorvIniFile>(folder_.File("User_test.ini"));
    ProgramSettings = settings_.get();
    savedCurrent_ = CurrentUnits;
    savedDefault_ = DefaultUnits;
    CreateQuantityObjects();
    // "Broken" stands between two readable systems, so it takes number 2 and "Fine" is number 3.
    // Its COORD line has semicolons where SystemText writes commas, as in "1,0,2". The text is
    // kept in presets_ so that a test can compare the whole file with it.
    presets_ = SystemText("Metric", 1, 2) + "[Broken]\nSIZE=wide\nCOORD=4;0;3\n" + SystemText("Fine", 2, 3);
    folder_.Write(kUserUnitsFile, presets_);
    // These are the values of "Metric", so a freshly loaded choice matches system 1.
    CurrentUnits = Uniform(1, 2);
  }
  void TearDown() override {
    FreeQuantityObjects();
    CurrentUnits = savedCurrent_;
    DefaultUnits = savedDefault_;
    // A test's hook may capture its locals by reference, as the counter in the OK test does, so it
    // must not outlive the test.
    DesktopHooks = {};
    // settings_ is destroyed with the fixture, after TearDown; the global pointer would otherwise
    // dangle.
    ProgramSettings = nullptr;
    CloseTextTables();
  }
  // Each call reads the folder afresh, so calling it again after Accept shows what was really
  // written.
  std::unique_ptr<TUnitsChoice> Loaded() {
    auto c = std::make_unique<TUnitsChoice>();
    c->Load(folder_.Path());
    return c;
  }
  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> settings_;
  std::string presets_;
  TUnitSystem savedCurrent_{}, savedDefault_{};
};

TEST_F(UnitsDialogTest, GroupsHoldEveryQuantityOnce) {
  // The multiset keeps duplicates. A kind listed twice while another is left out would still give
  // the right total, but the set built from it below would be one short.
  std::multiset<int32_t> kinds;
  for (int g = 0; g < kUnitGroupCount; ++g) {
    ASSERT_LE(UnitGroup(g)->Kinds.size(), size_t(kUnitRowCount));
    kinds.insert(UnitGroup(g)->Kinds.begin(), UnitGroup(g)->Kinds.end());
  }
  EXPECT_EQ(kinds.size(), size_t(kQuantityKindCount));
  EXPECT_EQ(std::set<int32_t>(kinds.begin(), kinds.end()).size(), size_t(kQuantityKindCount));
  EXPECT_EQ(kinds.count(0), 0u);
  EXPECT_EQ(UnitGroup(12), nullptr);
  EXPECT_EQ(UnitGroup(-1), nullptr);
}

TEST_F(UnitsDialogTest, ChoicesFollowTheSavedSystems) {
  auto c = Loaded();
  ASSERT_EQ(c->SystemCount(), 3);
  EXPECT_EQ(c->MatchingSystem(), 1);  // the current units are "Metric"
  // Only kind 1 moves to unit 2 while the others stay at unit 1, so neither "Metric" nor "Fine"
  // fits: a match needs every entry to agree.
  c->SetUnit(1, 2);
  EXPECT_EQ(c->MatchingSystem(), 0);
  c->ChooseSystem(3);
  EXPECT_EQ(c->Working[40].decimals, 3);
  c->SetUnit(1, 1);  // one entry away from "Fine"
  EXPECT_EQ(c->MatchingSystem(), 0);
  c->SetUnit(1, 2);
  EXPECT_EQ(c->MatchingSystem(), 3);

  // Apart from the exponent entry, the item number is the number of decimals. The exponent row
  // comes first so that the next one, item 3, also shows that the exponent form is switched off
  // again.
  struct {
    int item;
    uint8_t exponent;
    int32_t decimals;
  } const decimals[] = {{kExponentItem, 1, 0}, {3, 0, 3}, {0, 0, 0}, {8, 0, 8}};
  for (const auto& d : decimals) {
    c->SetDecimalsItem(5, d.item);
    EXPECT_EQ(c->Working[5].exponentForm, d.exponent) << d.item;
    EXPECT_EQ(Val(c->Working[5].decimals), d.decimals) << d.item;
    EXPECT_EQ(c->DecimalsItem(5), d.item);
  }
}

TEST_F(UnitsDialogTest, ASingleUnitQuantityOffersThatUnit) {
  const int32_t poisson = QuantityKindOfKey("POISSON");
  ASSERT_GT(poisson, 0);
  EXPECT_EQ(UnitChoices(poisson).size(), 1u);
  EXPECT_EQ(UnitChoices(QuantityKindOfKey("SIZE")).size(), 7u);
  EXPECT_TRUE(UnitChoices(0).empty());
}

TEST_F(UnitsDialogTest, SavingUnderAnExistingNameAsksFirst) {
  auto c = Loaded();
  c->Working = Uniform(3, 1);
  std::string asked;
  // Names are compared without regard to case, so "FINE" meets "Fine". A refusal returns 0 and
  // leaves the list unchanged; the agreed save below replaces system 3 in place and takes the new
  // spelling.
  EXPECT_EQ(c->SaveSystem("FINE", [&](const std::string& n) { asked = n; return false; }), 0);
  EXPECT_EQ(asked, "FINE");
  EXPECT_FALSE(c->SystemsChanged());
  EXPECT_EQ(c->MatchingSystem(), 0);
  EXPECT_EQ(c->SaveSystem("FINE", [](const std::string&) { return true; }), 3);
  EXPECT_EQ(c->SystemName(3), "FINE");
  EXPECT_EQ(c->MatchingSystem(), 3);
  // No question is needed for a new name, so the callback may be null here. The name is cut to
  // kMaxSystemName.
  EXPECT_EQ(c->SaveSystem(std::string(60, 'n'), nullptr), 4);
  EXPECT_EQ(c->SystemName(4).size(), size_t(kMaxSystemName));
}

TEST_F(UnitsDialogTest, OkWithoutChangesLeavesThePresetsFile) {
  auto c = Loaded();
  int told = 0;
  DesktopHooks.UnitsChanged = [&] { ++told; };
  // Unit 0 with 4 decimals equals no saved system, yet it is only put in force, not added to the
  // list, so the file must stay the same to the letter.
  c->Working = Uniform(0, 4);
  c->Accept(false);
  EXPECT_EQ(folder_.Read(kUserUnitsFile), presets_);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(Val(CurrentUnits[7].displayUnit), 1);  // unset becomes unit 1
  EXPECT_EQ(Val(CurrentUnits[7].decimals), 4);
  EXPECT_EQ(GetQuantityObject(7)->Decimals, 4);
}

TEST_F(UnitsDialogTest, ARewriteKeepsAnUnreadableSystemAsTheFileHeldIt) {
  auto c = Loaded();
  c->Working = Uniform(2, 5);
  ASSERT_EQ(c->SaveSystem("Mine", nullptr), 4);
  // Deleting "Metric" moves the rest down: "Broken" becomes 1, "Fine" 2 and "Mine", saved as 4,
  // ends as 3.
  c->DeleteSystem(1);
  c->Accept(false);
  TMemIniFile ini(folder_.File(kUserUnitsFile));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Broken", "Fine", "Mine"}));
  EXPECT_EQ(ini.ReadString("Broken", "SIZE", ""), "wide");
  EXPECT_EQ(ini.ReadString("Broken", "COORD", ""), "4;0;3");
  // The rewrite must not fill in keys that the unreadable system never had.
  EXPECT_FALSE(ini.ValueExists("Broken", "ANGLE"));
  EXPECT_EQ(ini.ReadString("Mine", "DIMSYMBOL", ""), "2,0,5");
  auto again = Loaded();
  EXPECT_EQ(again->SystemCount(), 3);
  EXPECT_EQ(again->SystemName(3), "Mine");
}

TEST_F(UnitsDialogTest, DefaultUnitsFromOkAreLoadedLater) {
  folder_.Write(kDefaultUnitsFile, SystemText("HUN Units", 4, 3));
  auto c = Loaded();
  c->Working = Uniform(2, 6);
  c->Accept(true);
  EXPECT_TRUE(ProgramSettings->GetDefaultUnits());
  // The start value differs both from the older defaults file (4, 3) and from the accepted units
  // (2, 6), so only a load of the newly written defaults can pass.
  TUnitSystem loaded = Uniform(1, 1);
  LoadDefaultUnits(loaded, folder_.Path());
  EXPECT_EQ(loaded, Uniform(2, 6));
}

// The dialog as shown: the stored group, the single-unit combo, the system
// list with its last entry, and a delete that Cancel forgets.
class UnitsFormTest : public UnitsDialogTest {
 protected:
  void SetUp() override {
    UnitsDialogTest::SetUp();
    // This must follow the base SetUp, which sets ProgramDir to the binary folder; from here on
    // the dialog finds the presets in the scratch folder.
    ProgramDir = folder_.Path();
  }
  void TearDown() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    UnitsDialogTest::TearDown();
  }
};

TEST_F(UnitsFormTest, StoredGroupAndSystemsShowAsChosen) {
  // A stored group outside the list selects nothing and hides the unit box. The selection is
  // stored on closing even after Cancel, so -3 comes back as -1.
  struct {
    int32_t stored;
    int selected;
  } const cases[] = {{2, 2}, {12, -1}, {-3, -1}};
  for (const auto& g : cases) {
    ProgramSettings->SetUnitGroup(g.stored);
    TTestResponder r;
    r.OnShowModal = [&](TForm& f) {
      auto& u = dynamic_cast<TfrmUnits&>(f);
      EXPECT_EQ(u.lbCsop->ItemIndex(), g.selected) << g.stored;
      EXPECT_EQ(u.gbUnits->Visible(), g.selected >= 0) << g.stored;
      EXPECT_EQ(u.co_Rendszer->Items()->Count(), 4);  // three systems and the user's own
      if (g.selected == 2) {
        // Poisson's ratio is the second row of the materials group.
        EXPECT_FALSE(u.Combos[1]->Enabled());
        EXPECT_EQ(u.Combos[1]->Items()->Count(), 1);
        EXPECT_TRUE(u.Combos[0]->Enabled());
        EXPECT_FALSE(u.Labels[8]->Visible());
      }
      return mrCancel;
    };
    std::unique_ptr<TfrmUnits> f(NewForm<TfrmUnits>(nullptr));
    f->ShowModal();
    EXPECT_EQ(ProgramSettings->GetUnitGroup(), g.selected) << g.stored;
  }
}

TEST_F(UnitsFormTest, ADeleteConfirmedWithOkIsGoneAndWithCancelKept) {
  // Cancel has to come first: the second pass finds "Metric" still selected only if the first
  // delete was forgotten.
  for (TModalResult close : {mrCancel, mrOk}) {
    TTestResponder r;
    r.OnShowModal = [&](TForm& f) {
      // The delete question arrives at this same handler while SendClick is still running, so the
      // form's name tells the two apart.
      if (f.Name() != "frmUnits") return int(mrYes);  // the delete question
      auto& u = dynamic_cast<TfrmUnits&>(f);
      // "Metric" matches the current units: it is selected and can go.
      EXPECT_EQ(u.co_Rendszer->Text(), "Metric");
      EXPECT_TRUE(u.btnDelete->Enabled());
      SendClick(u.btnDelete, 5, 5);
      EXPECT_EQ(u.co_Rendszer->Items()->Count(), 3);
      // Of the three entries left, index 2 is the last, the one for the user's own units, which
      // cannot be deleted.
      EXPECT_EQ(u.co_Rendszer->ItemIndex(), 2);  // none matches now
      EXPECT_FALSE(u.btnDelete->Enabled());
      return int(close);
    };
    std::unique_ptr<TfrmUnits> f(NewForm<TfrmUnits>(nullptr));
    f->ShowModal();
  }
  auto after = Loaded();
  EXPECT_EQ(after->SystemCount(), 2);
  EXPECT_EQ(after->SystemName(1), "Broken");
}

}  // namespace
