// The new-model dialog: a model name takes no character that would leave the model's folder or break its file name, new models go to the user's documents folder, the design codes are offered, and the program's units follow the dialog while it is open and are settled when it closes (Cancel gives back exactly the units of before).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/DesktopHooks.h"
#include "ui/main/NewModelChoice.h"
#include "ui/main/frmNew.h"
#include "ui/main/tests/UnitPresetTexts.h"

namespace {

using unitpresets::SystemText;
using unitpresets::Uniform;

// The cases tie the refused set down from both sides: accented and Cyrillic letters pass, so the
// rule is not limited to ASCII, while ÿ (0xFF) is refused although é (0xE9) passes. The dot is
// refused along with the separators, so a typed name can bring no extension of its own.
TEST(NewModelNames, RefusedCharacters) {
  struct {
    char32_t c;
    bool allowed;
  } const cases[] = {{'a', true},  {' ', true},   {'-', true},   {'0', true},    {';', true},   {'[', true},
                     {']', true},  {U'é', true},  {U'Ж', true},  {'.', false},   {':', false},  {'/', false},
                     {'\\', false}, {'\t', false}, {0x1F, false}, {U'ÿ', false}};
  // The code point is printed as a number, since a tab or 0x1F would be unreadable in a failure
  // message.
  for (const auto& t : cases) EXPECT_EQ(ModelNameCharAllowed(t.c), t.allowed) << uint32_t(t.c);
  EXPECT_TRUE(ValidModelName(""));
  EXPECT_TRUE(ValidModelName("Hall 2 [east]"));
  // This name breaks the rule twice, by dot and by slash; the next one holds a slash alone, so
  // each check fails for its own reason if only the slash rule is lost.
  EXPECT_FALSE(ValidModelName("../frame"));
  EXPECT_FALSE(ValidModelName("plans/frame"));
}

// The lookup is repeated while the folders appear one by one, so the order of the steps is the
// test: home, then Documents below it, then the folder named in the user's configuration.
TEST(NewModelNames, NewModelsGoToTheDocumentsFolder) {
  ScratchFolder home;
  EnvGuard homeGuard("HOME", home.Path());
  EnvGuard config("XDG_CONFIG_HOME", home.Path() + ".config");
  EnvGuard documents("XDG_DOCUMENTS_DIR", "");
  EXPECT_EQ(NewModelFolder(), home.Path());  // no documents folder: home
  std::filesystem::create_directories(home.File("Documents"));
  EXPECT_EQ(NewModelFileName("frame"), home.Path() + "Documents/frame.kvs");
  std::filesystem::create_directories(home.File(".config"));
  // Documents still exists at this point, so the last check also proves that the configured folder
  // goes before it. The folder is made before the file names it, as a documents folder that does
  // not exist was passed over in the first check.
  std::filesystem::create_directories(home.File("Dokumente"));
  home.Write(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(NewModelFolder(), home.Path() + "Dokumente/");
}

// Puts the program-wide units, settings, folder and hooks into a known state for each test and
// gives them back afterwards. The presets live in a scratch folder, so no real user file is read
// or changed.
class NewModelDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    settings_ = std::make_unique<TKorvIniFile>(folder_.File("User_test.ini"));
    ProgramSettings = settings_.get();
    savedCurrent_ = CurrentUnits;
    CreateQuantityObjects();
    // Metric has the same units as the default HUN Units below, so the defaults match system 1;
    // Fine (1, 3) differs from both, so choosing system 2 is visible.
    folder_.Write(kUserUnitsFile, SystemText("Metric", 4, 2) + SystemText("Fine", 1, 3));
    folder_.Write(kDefaultUnitsFile, SystemText("HUN Units", 4, 2));
    // Equal to none of the presets, so a test can tell the units of before from the default and
    // the chosen ones.
    CurrentUnits = Uniform(2, 1);
    DesktopHooks.UnitsChanged = [this] { ++told_; };
  }
  // The hook captures this fixture and ProgramSettings points into settings_, so both are cleared
  // before the members are destroyed.
  void TearDown() override {
    FreeQuantityObjects();
    CurrentUnits = savedCurrent_;
    DesktopHooks = {};
    ProgramSettings = nullptr;
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    CloseTextTables();
  }
  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> settings_;
  TUnitSystem savedCurrent_{};
  int told_ = 0;
};

TEST_F(NewModelDialogTest, DesignCodesLeaveOutTheCodeWithoutClass) {
  const std::vector<TDesignCodeItem> codes = NewModelDesignCodes();
  // Asserted first, as an empty list would let the loop below pass without checking anything.
  ASSERT_EQ(codes.size(), 8u);
  for (const TDesignCodeItem& c : codes) {
    EXPECT_NE(c.Id, 5);
    EXPECT_FALSE(c.Name.empty());
  }
}

// Each case previews system 2 and then closes with its own answer. "ok with the own units" shows
// that Close goes by its arguments: the preview left (1, 3), but choice 0 settles on the default
// (4, 2).
TEST_F(NewModelDialogTest, UnitsAreSettledWhenTheDialogCloses) {
  struct {
    const char* what;
    bool ok;
    int32_t chosen;
    TUnitSystem expected;
  } const cases[] = {{"cancel after a choice", false, 2, Uniform(2, 1)},
                     {"ok with the own units", true, 0, Uniform(4, 2)},
                     {"ok with a system", true, 2, Uniform(1, 3)}};
  for (const auto& t : cases) {
    // The case before leaves its settled units behind, so the starting units are set anew.
    CurrentUnits = Uniform(2, 1);
    TNewModelUnits units;
    units.Open(folder_.Path());
    EXPECT_EQ(CurrentUnits, Uniform(4, 2)) << t.what;  // the default units while open
    EXPECT_EQ(units.MatchingSystem(), 1) << t.what;
    units.ChooseSystem(2);
    EXPECT_EQ(CurrentUnits, Uniform(1, 3)) << t.what;
    // Opening and choosing are left out of the count, so the check below covers Close alone: one
    // notice, on Cancel as well as on OK.
    told_ = 0;
    units.Close(t.ok, t.chosen);
    EXPECT_EQ(CurrentUnits, t.expected) << t.what;
    EXPECT_EQ(told_, 1) << t.what;
  }
  CurrentUnits = Uniform(2, 1);
  {
    TNewModelUnits failed;  // opened, then the dialog failed before closing
    failed.Open(folder_.Path());
    failed.ChooseSystem(2);
  }
  // Close was never called, so it is the end of the object's scope that gave the units back.
  EXPECT_EQ(CurrentUnits, Uniform(2, 1));
}

// The form itself reads the presets of the program folder.
class NewModelFormTest : public NewModelDialogTest {
 protected:
  // The base goes first because it sets ProgramDir itself; in the other order the form would read
  // the presets of the binary folder. The inherited TearDown sets the folder back.
  void SetUp() override {
    NewModelDialogTest::SetUp();
    ProgramDir = folder_.Path();
  }
};

TEST_F(NewModelFormTest, NameFieldAndUnitListAsOpened) {
  folder_.Write(kDefaultUnitsFile, SystemText("HUN Units", 3, 3));  // matches no system
  TTestResponder r;
  int rounds = 0;
  // Called once for each round of the modal loop: a refused OK brings a second call, and the
  // Cancel returned there ends the dialog.
  r.OnShowModal = [&](TForm& f) {
    auto& d = dynamic_cast<TfrmUjModell&>(f);
    if (rounds++ == 0) {
      // With no matching system the last entry is selected, the one after Metric and Fine.
      EXPECT_EQ(d.cbMertek->ItemIndex(), d.cbMertek->Items()->Count() - 1);
      EXPECT_EQ(d.cbMertek->Items()->Count(), 3);
      EXPECT_EQ(d.DesignCode(), 0);
      d.edModell->SetCaption("");
      // Typed key by key, so the dot, colon and slash are dropped one at a time and "abcd"
      // remains. Setting the caption below goes round that filter, which is why OK has to check
      // the whole name again.
      SendText(d.edModell, "a.b:c/d");
      EXPECT_EQ(d.ModelName(), "abcd");
      d.edModell->SetCaption("plans/frame");  // as pasted
      return int(mrOk);
    }
    // OK was refused: the name is still there.
    EXPECT_EQ(d.ModelName(), "plans/frame");
    d.cbMertek->SetItemIndex(0);
    d.cbMertek->OnChange(d.cbMertek);
    EXPECT_NE(CurrentUnits, Uniform(2, 1));
    return int(mrCancel);
  };
  std::unique_ptr<TfrmUjModell> f(NewForm<TfrmUjModell>(nullptr));
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_EQ(rounds, 2);
  EXPECT_EQ(CurrentUnits, Uniform(2, 1));
}

}  // namespace
