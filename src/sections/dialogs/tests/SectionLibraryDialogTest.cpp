// The section library dialogs: what they list under which filter, what they
// hand back, what they remember between showings, and where the editor's
// variant places a section.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "graphics/devices/DevWPnl.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "sections/dialogs/frSzvSze.h"
#include "sections/dialogs/tests/SectionLibraryFixture.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/TabList.h"

namespace {

// A drawing colour as the picture holds it (without the palette flag).
TColor Rgb(int32_t entry) { return DrawColors[entry] & 0xFFFFFF; }
// Whether a pixel of the column x near row y has the colour.
bool NearRow(const TBitmap& b, int x, int y, TColor c) {
  for (int dy = -1; dy <= 1; ++dy)
    if (b.Pixel(x, y + dy) == c) return true;
  return false;
}

std::vector<std::string> errorsShown;
void CollectError(const std::string& text) { errorsShown.push_back(text); }

class SectionLibraryDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateQuantityObjects();
    colors_ = DrawColors;
    ApplyColorScheme(0, 0);
    memory_ = SectionBrowseMemory();
    SectionBrowseMemory() = {};
    errorProc_ = ShowErrorProc;
    ShowErrorProc = CollectError;
    errorsShown.clear();
    dir.WriteComposed("WALLS.SEC", "Walls", 100, 3, true);
    dir.WriteComposed("WALLS2.SEC", "Walls two", 100, 2, false);
    dir.WriteSolid("SOLID.SEC", "Solid", 105, 2);
  }
  void TearDown() override {
    ShowErrorProc = errorProc_;
    SectionBrowseMemory() = memory_;
    DrawColors = colors_;
    FreeQuantityObjects();
  }
  template <class D = TfrmSzelvenyImport>
  D* Dialog(int32_t filter = 0) {
    D* d = NewForm<D>(nullptr, dir.Folder());
    if (filter) d->SetFilterMode(filter);
    return d;
  }
  static std::vector<std::string> TreeTexts(const TfrmSzelvenyImport& d) {
    std::vector<std::string> texts;
    for (int i = 0; i < d.TreeView1->Items()->Count(); ++i) {
      const TTreeNode* n = d.TreeView1->Items()->Item(i);
      texts.push_back((n->Level() ? "  " : "") + n->Text());
    }
    return texts;
  }
  static std::vector<std::string> ListTexts(const TfrmSzelvenyImport& d) {
    std::vector<std::string> texts;
    for (int i = 0; i < d.ListBox1->Items()->Count(); ++i) texts.push_back(d.ListBox1->Items()->Strings(i));
    return texts;
  }
  static void ChooseLibrary(TfrmSzelvenyImport& d, const std::string& title) {
    for (int i = 0; i < d.TreeView1->Items()->Count(); ++i)
      if (d.TreeView1->Items()->Item(i)->Text() == title) d.TreeView1->SetSelected(d.TreeView1->Items()->Item(i));
    d.TreeView1Change();
  }
  // The user clicks item `focus` with the items `selected` selected.
  static void Select(TfrmSzelvenyImport& d, std::vector<int> selected, int focus) {
    for (int i = 0; i < d.ListBox1->Items()->Count(); ++i)
      d.ListBox1->SetSelected(i, std::find(selected.begin(), selected.end(), i) != selected.end());
    d.ListBox1->SetItemIndex(focus);
    d.ListBox1->SetSelected(focus, true);
    d.ListBox1Click();
  }
  static std::vector<std::string> Names(const TSzelvenyList& l) {
    std::vector<std::string> names;
    for (int32_t i = 1; i <= l.Count(); ++i) names.push_back(l.GetName(i));
    return names;
  }

  TProgramTextsOpen texts;
  TScratchLibraries dir;

 private:
  TSectionBrowseMemory memory_;
  TDrawColorTable colors_;
  TErrorBoxProc errorProc_ = nullptr;
};

TEST_F(SectionLibraryDialog, FilterDecidesLibrariesGroupsAndSections) {
  const std::string iGroup = ProgramText(kTextFamilyGroupFirst), rGroup = ProgramText(kTextFamilyGroupFirst + 5);
  const struct {
    int32_t filter;
    std::vector<std::string> tree, walls;
  } cases[] = {
      {kFilterAll, {iGroup, "  Walls", "  Walls two", rGroup, "  Solid"}, {"I1", "I2", "I3"}},
      // The section without geometry is only listed when every section is.
      {kFilterComposed, {iGroup, "  Walls", "  Walls two"}, {"I1", "I2"}},
      // Composed-only libraries and the group left empty by them are missing.
      {kFilterSolid, {rGroup, "  Solid"}, {}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TfrmSzelvenyImpSzerk, void (*)(TfrmSzelvenyImpSzerk*)> d(
        Dialog<TfrmSzelvenyImpSzerk>(), [](TfrmSzelvenyImpSzerk* f) { f->Free(); });
    d->SetFilterMode(c.filter);
    d->Show();
    EXPECT_EQ(TreeTexts(*d), c.tree) << c.filter;
    if (!c.walls.empty()) {
      ChooseLibrary(*d, "Walls");
      EXPECT_EQ(ListTexts(*d), c.walls) << c.filter;
    }
    EXPECT_EQ(d->GroupEnabled(0), c.filter != kFilterSolid) << c.filter;
  }
}

TEST_F(SectionLibraryDialog, SeveralSelectedAreHandedBackInListOrder) {
  TTestResponder responder;
  TfrmSzelvenyImport* d = Dialog();
  responder.OnShowModal = [&](TForm&) {
    ChooseLibrary(*d, "Walls");
    Select(*d, {0}, 0);
    EXPECT_TRUE(d->RBFelulir->Enabled());
    d->RBFelulir->SetChecked(true);
    // Focus on the last, selected from the bottom up: still handed back top down.
    Select(*d, {2, 0}, 2);
    EXPECT_FALSE(d->RBFelulir->Enabled());
    EXPECT_FALSE(d->RBFelulir->Checked());
    EXPECT_TRUE(d->RBHozzaad->Checked());
    Select(*d, {0, 1, 2}, 1);
    return mrOk;
  };
  EXPECT_EQ(d->ShowModal(), mrOk);
  EXPECT_EQ(Names(d->Picked), (std::vector<std::string>{"I1", "I2", "I3"}));
  // Back to one: overwrite may be chosen again, but is not chosen for the user.
  Select(*d, {1}, 1);
  EXPECT_TRUE(d->RBFelulir->Enabled());
  EXPECT_FALSE(d->RBFelulir->Checked());
  EXPECT_EQ(Names(d->Picked), (std::vector<std::string>{"I2"}));
  d->Free();
}

TEST_F(SectionLibraryDialog, DoubleClickClosesWithTheOneSection) {
  TTestResponder responder;
  TfrmSzelvenyImport* d = Dialog();
  responder.OnShowModal = [&](TForm&) {
    ChooseLibrary(*d, "Solid");
    Select(*d, {1}, 1);
    d->ListBox1DblClick();
    return mrNone;
  };
  EXPECT_EQ(d->ShowModal(), mrOk);
  EXPECT_EQ(Names(d->Picked), (std::vector<std::string>{"R2"}));
  d->Free();
}

TEST_F(SectionLibraryDialog, ReopeningRestoresLibrarySectionAndGroups) {
  TfrmSzelvenyImport* first = Dialog();
  first->Show();
  // With nothing remembered the first library of the first group is open and its group expanded.
  EXPECT_EQ(first->BrowsedTitle(), "Walls");
  EXPECT_TRUE(first->GroupNode(0)->Expanded());
  ChooseLibrary(*first, "Solid");
  Select(*first, {1}, 1);
  first->GroupNode(0)->SetExpanded(false);
  first->GroupNode(5)->SetExpanded(true);
  first->Free();

  TfrmSzelvenyImport* second = Dialog();
  second->Show();
  EXPECT_EQ(second->BrowsedTitle(), "Solid");
  EXPECT_EQ(second->TreeView1->Selected()->Text(), "Solid");
  EXPECT_EQ(second->ListBox1->ItemIndex(), 1);
  EXPECT_EQ(second->FocusedSection, 2);
  EXPECT_FALSE(second->GroupNode(0)->Expanded());
  EXPECT_TRUE(second->GroupNode(5)->Expanded());
  second->Free();
  // Nothing of it reached a file: the libraries are as written.
  EXPECT_TRUE(TSzelvenyDBFile::IsSoundLibraryFile(dir.File("SOLID.SEC")));
}

TEST_F(SectionLibraryDialog, KeysExpandAndCollapseTheGroups) {
  // Groups: 0 holds Walls and Walls two, 5 holds Solid.
  const struct {
    const char* selected;
    bool expanded0, expanded5;
    char32_t key;
    bool after0, after5;
    const char* browsed;
  } cases[] = {
      {"Walls", true, false, U'+', true, true, "Walls"},   // its group open: every group opens
      {"Solid", false, false, U'+', false, true, "Solid"},  // its group closed: it opens
      {"Walls", true, true, U'-', false, true, "Walls"},   // its group open: it closes
      {"Walls", false, true, U'-', false, false, "Walls"}, // its group closed: every group closes
  };
  for (const auto& c : cases) {
    TfrmSzelvenyImport* d = Dialog();
    d->Show();
    ChooseLibrary(*d, c.selected);
    d->GroupNode(0)->SetExpanded(c.expanded0);
    d->GroupNode(5)->SetExpanded(c.expanded5);
    char32_t key = c.key;
    d->FormKeyPress(key);
    EXPECT_EQ(d->GroupNode(0)->Expanded(), c.after0) << c.selected << char(c.key);
    EXPECT_EQ(d->GroupNode(5)->Expanded(), c.after5) << c.selected << char(c.key);
    EXPECT_EQ(d->BrowsedTitle(), c.browsed);
    d->Free();
  }
  // Enter on a group node toggles it.
  TfrmSzelvenyImport* d = Dialog();
  d->Show();
  d->TreeView1->SetSelected(d->GroupNode(5));
  const bool was = d->GroupNode(5)->Expanded();
  WORD enter = VK_RETURN;
  d->TreeView1KeyDown(enter);
  EXPECT_NE(d->GroupNode(5)->Expanded(), was);
  d->Free();
}

TEST_F(SectionLibraryDialog, PropertiesAndPreviewOfTheFocusedSection) {
  TfrmSzelvenyImport* d = Dialog();
  d->Show();
  ChooseLibrary(*d, "Walls");
  Select(*d, {0}, 0);
  ASSERT_EQ(d->TabList1->Items()->Count(), 16);
  EXPECT_EQ(d->TabList1->Items()->Strings(0).rfind(DocumentText(342) + " [", 0), 0u);
  EXPECT_NE(d->TabList1->Items()->Strings(4).find('|'), std::string::npos);
  d->DrawBox1->SetBounds(0, 0, 200, 160);
  d->DrawBox1Paint();
  const TBitmap& drawn = d->DrawBox1->Bitmap();
  // The section's web crosses the middle of the box; the corner stays the box colour.
  EXPECT_NE(drawn.Pixel(100, 80), Rgb(2));
  EXPECT_EQ(drawn.Pixel(3, 3), Rgb(2));
  // A section without geometry is crossed out.
  Select(*d, {2}, 2);
  d->DrawBox1Paint();
  EXPECT_TRUE(NearRow(d->DrawBox1->Bitmap(), 50, 40, Rgb(68)));
  EXPECT_TRUE(NearRow(d->DrawBox1->Bitmap(), 150, 40, Rgb(68)));
  d->Free();
}

TEST_F(SectionLibraryDialog, EmptyFolderShowsOneErrorAndNoDialog) {
  TScratchLibraries empty;
  TfrmSzelvenyImport* d = NewForm<TfrmSzelvenyImport>(nullptr, empty.Folder());
  EXPECT_TRUE(d->NoLibrary());
  ASSERT_EQ(errorsShown.size(), 1u);
  std::string folder = empty.Folder();
  folder.pop_back();
  EXPECT_NE(errorsShown[0].find(folder + "."), std::string::npos) << errorsShown[0];
  d->Free();
}

TEST_F(SectionLibraryDialog, EditorOffersNinePointsPicksOneAndTurnsThem) {
  dir.WriteSolid("BARS.SEC", "Bars", 105, 1, true);
  auto* d = Dialog<TfrmSzelvenyImpSzerk>(kFilterSolid);
  d->Show();
  EXPECT_FALSE(d->ListBox1->MultiSelect());
  EXPECT_FALSE(d->RGBetMod->Visible());
  ChooseLibrary(*d, "Bars");
  Select(*d, {0}, 0);
  d->DrawBox1->SetBounds(0, 0, 200, 160);
  d->DrawBox1Paint();
  ASSERT_EQ(d->PointPositions.size(), 9u);
  const std::vector<TPoint> before = d->PointPositions;
  // A click 4 pixels off the upper left corner picks it; 7 pixels off picks nothing.
  d->DrawBox1MouseDown(before[1].x + 7, before[1].y);
  EXPECT_EQ(d->InsertionIndex, 1);
  d->DrawBox1MouseDown(before[1].x + 4, before[1].y - 4);
  d->DrawBox1Paint();
  EXPECT_EQ(d->InsertionIndex, 2);
  const TSzelvenyRec& r = d->FocusedRecord();
  EXPECT_NEAR(d->InsertionPoint.y, -Val(r.CentroidLeft), 1e-9);
  EXPECT_NEAR(d->InsertionPoint.z, Val(r.Height) - Val(r.CentroidBottom), 1e-9);
  EXPECT_EQ(d->DrawBox1->Bitmap().Pixel(before[1].x + 6, before[1].y), TColor(clRed));

  d->Alfa_Edit->SetText("90");
  d->Alfa_EditChange();
  EXPECT_DOUBLE_EQ(d->RotationAngle, 90);
  d->DrawBox1Paint();
  ASSERT_EQ(d->PointPositions.size(), 9u);
  // On the screen (y down) a quarter turn takes the offset (dx, dy) to (dy, -dx).
  for (size_t k = 1; k < 9; ++k) {
    const int dx = before[k].x - before[0].x, dy = before[k].y - before[0].y;
    EXPECT_NEAR(d->PointPositions[k].x - d->PointPositions[0].x, dy, 1) << k + 1;
    EXPECT_NEAR(d->PointPositions[k].y - d->PointPositions[0].y, -dx, 1) << k + 1;
  }
  // The insertion point stays in the section's own coordinates.
  EXPECT_NEAR(d->InsertionPoint.y, -Val(r.CentroidLeft), 1e-9);
  d->Free();
}

}  // namespace
