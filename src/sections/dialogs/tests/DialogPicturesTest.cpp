// The library dialogs and the material properties dialog show on an X
// display, each with a selection: written beside the build as pictures for a
// person to look at, and each shows more than its background.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "loads/data/DesignCodeTable.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "sections/dialogs/frAnyag.h"
#include "sections/dialogs/frAnyagImport.h"
#include "sections/dialogs/frSzvSze.h"
#include "sections/dialogs/tests/SectionLibraryFixture.h"
#include "ui/controls/SajatCom.h"

namespace {

std::string PictureFile(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../sections-dialogs-" + name + ".png";
}

// The member initialisers copy the program's globals while the fixture is being constructed,
// before SetUp overwrites them. TearDown can then put back the fonts, folder, colours and units as
// they were. A further global that SetUp changes needs its own saved copy here.
struct DialogPicturesChild : ::testing::Test {
  TFontSettings fonts = ProgramFonts;
  std::string folder = ProgramDir;
  TDrawColorTable colors = DrawColors;
  TUnitSystem units = CurrentUnits;
  void SetUp() override {
    // The skip returns from SetUp at once, so in an ordinary run no global is changed and no
    // quantity object or text table is opened.
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenProgramTexts();
    OpenTextTables();
    CreateQuantityObjects();
    // The units a new model starts with, as the window shows them.
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    ApplyColorScheme(0, 0);
    SectionBrowseMemory() = {};
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after SetUp has skipped. The same condition as in SetUp keeps
    // it from freeing objects and closing tables that were not opened.
    if (!OnVirtualDisplay()) return;
    FreeQuantityObjects();
    CloseTextTables();
    ProgramFonts = fonts;
    ProgramDir = folder;
    DrawColors = colors;
    CurrentUnits = units;
    SectionBrowseMemory() = {};
  }
  // A failed ASSERT_TRUE leaves only this function, so the calling test still goes on to its own
  // checks and to Free. The form is repainted before it is grabbed, so the picture holds the state
  // the test has just set.
  void Save(TForm* f, const std::string& name) {
    f->Show();
    ASSERT_TRUE(WaitUntilShown(f));
    f->Repaint();
    EXPECT_TRUE(GrabToPng(f, PictureFile(name))) << name;
    EXPECT_GE(Grab(f).ShownPixels(), 50) << name << " shows nothing";
  }
  // Selects exactly the items whose text is in names and puts the focus on the topmost of them.
  // With no match the index becomes -1. The first match is selected again after SetItemIndex, so
  // it ends up selected whatever moving the focus does to the selection.
  static void SelectNamed(TListBox* list, const std::vector<std::string>& names) {
    int first = -1;
    for (int i = 0; i < list->Items()->Count(); ++i) {
      const bool on = std::find(names.begin(), names.end(), list->Items()->Strings(i)) != names.end();
      list->SetSelected(i, on);
      if (on && first < 0) first = i;
    }
    list->SetItemIndex(first);
    if (first >= 0) list->SetSelected(first, true);
  }
  // The loop does not stop at a match, so of several nodes with the same text the last one stays
  // selected; without a match the selection is left as it was.
  static void SelectNode(TTreeView* tree, const std::string& text) {
    for (int i = 0; i < tree->Items()->Count(); ++i)
      if (tree->Items()->Item(i)->Text() == text) tree->SetSelected(tree->Items()->Item(i));
  }
};

}  // namespace

// Starts the fixture's tests through RunOnVirtualDisplay, and the first check keeps that inner run
// from starting another. A negative code is a skip with its reason in why; any other code except 0
// is a failure.
TEST(DialogPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("DialogPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the dialogs did not all show on the X display";
}

TEST_F(DialogPicturesChild, SectionLibraryWithTwoSections) {
  auto* d = NewForm<TfrmSzelvenyImport>(nullptr, ProgramDir);
  d->Show();
  std::string title;
  // Library numbers run from 1 to Count() inclusive. The title is looked up by file name because
  // the tree nodes are found by their text.
  for (int32_t i = 1; i <= d->LibraryFiles.Count(); ++i)
    if (d->LibraryFiles.GetFileName(i).ends_with("/EU_HE.SEC")) title = d->LibraryFiles.GetTitle(i);
  SelectNode(d->TreeView1, title);
  d->TreeView1Change();
  SelectNamed(d->ListBox1, {"HE 200 A", "HE 240 A"});
  d->ListBox1Click();
  Save(d, "section-library");
  d->Free();
}

TEST_F(DialogPicturesChild, SectionEditorVariantWithItsNinePoints) {
  TScratchLibraries dir;
  dir.WriteSolid("BARS.SEC", "Bars", 105, 3, true);
  auto* d = NewForm<TfrmSzelvenyImpSzerk>(nullptr, dir.Folder());
  d->SetFilterMode(kFilterSolid);
  d->Show();
  SelectNamed(d->ListBox1, {"R3"});
  d->ListBox1Click();
  d->Alfa_Edit->SetText("30");
  d->Alfa_EditChange();
  // Insertion indices count from 1, so 2 is the second offered point, the upper left corner of the
  // box. It is set before Save so that the repaint there shows it.
  d->InsertionIndex = 2;
  Save(d, "section-editor");
  EXPECT_EQ(d->PointPositions.size(), 9u);
  d->Free();
}

TEST_F(DialogPicturesChild, MaterialLibraryWithTwoMaterials) {
  auto* d = NewForm<TfrmAnyagImport>(nullptr, dcEurocode);
  d->Show();
  SelectNamed(d->lbBal, {"C30/37", "S355"});
  d->lbBalClick();
  Save(d, "material-library");
  EXPECT_EQ(d->SelectedMaterials.size(), 2u);
  d->Free();
}

TEST_F(DialogPicturesChild, MaterialPropertiesOfAEurocodeConcrete) {
  auto library = OpenMaterialLibrary(dcEurocode);
  TMaterialRec concrete{};
  // Records count from 1. The name is compared only after Get has succeeded, and the break leaves
  // the matching record in concrete for the dialog.
  for (int64_t i = 1; i <= library->Count(); ++i)
    if (library->Get(i, &concrete) && concrete.Name.Get() == "C30/37") break;
  auto* d = NewForm<TfrmAnyagJellemzok>(nullptr, concrete, dcEurocode);
  Save(d, "material-properties");
  d->Free();
}
