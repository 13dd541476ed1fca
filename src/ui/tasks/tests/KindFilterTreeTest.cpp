// The element-type filter: the tree's states from the palette's kinds and
// the filter read back from them, families disabled with all their
// children, the family kind only when all children are checked, the
// collapsed families kept in the settings, and the palette's filter button
// working through the window.
#include "ui/tasks/KindFilterTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "ui/controls/CheckTree.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/frmTreeSzuro.h"

namespace {

std::vector<int> KindMembers(const TObjKindSet& s) {
  std::vector<int> m;
  for (int k = 0; k < 56; ++k)
    if (s.Has(k)) m.push_back(k);
  return m;
}

constexpr int32_t U = TKindFilterTree::kUnchecked, P = TKindFilterTree::kPartly, C = TKindFilterTree::kChecked,
                  UD = U + TKindFilterTree::kDisabledOffset, CD = C + TKindFilterTree::kDisabledOffset;

}  // namespace

TEST(KindFilterTree, StatesFollowTheAllowedKindsAndTheFilterAndGiveItBack) {
  struct TCase {
    const char* what;
    TObjKindSet allowed, filter;
    // Node: expected state.
    std::vector<std::pair<int32_t, int32_t>> states;
    std::vector<int> read;
  } cases[] = {
      {"the palette's defaults",
       TKijeloloState::DefaultAllowedKinds(),
       TKijeloloState::DefaultFilter(),
       {{1, C}, {2, C}, {3, C}, {4, C}, {5, C}, {12, C}, {14, C}, {24, C}, {25, C}, {31, C}, {39, U}, {0, P}},
       {0,  1,  2,  3,  4,  5,  6,  8,  9,  10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
        25, 26, 27, 29, 30, 31, 40, 41, 42, 43, 44, 45, 46, 47}},
      {"beams alone allowed: the others and whole families disabled",
       TObjKindSet::Of({0, 4}),
       TObjKindSet::Of({4}),
       {{2, U}, {3, UD}, {1, U}, {5, UD}, {6, C}, {12, UD}, {4, P}, {14, UD}, {19, UD}, {24, UD}, {27, UD}, {31, UD},
        {39, UD}},
       {4}},
      {"every line element kind: the family's own kind with them",
       TObjKindSet::Of({2, 3, 4, 5, 6, 8, 9, 10, 11, 27}),
       TObjKindSet::Of({2, 27}),
       {{4, C}, {5, C}, {13, C}, {12, C}},
       {2, 3, 4, 5, 6, 8, 9, 10, 11, 27}},
      {"the filter holds a family's own kind only: every leaf of it",
       TKijeloloState::DefaultAllowedKinds(),
       TObjKindSet::Of({13}),
       {{14, C}, {15, C}, {18, C}, {4, U}, {0, P}},
       {13, 14, 15, 16, 17}},
      {"nothing in the filter",
       TKijeloloState::DefaultAllowedKinds(),
       TObjKindSet{},
       {{0, U}, {4, U}, {39, U}},
       {}},
  };
  for (const TCase& c : cases) {
    TKindFilterTree t;
    t.LoadKinds(c.allowed, c.filter);
    for (const auto& [node, state] : c.states) EXPECT_EQ(t.State(node), state) << c.what << ", node " << node;
    EXPECT_EQ(KindMembers(t.ReadFilter()), c.read) << c.what;
  }
}

TEST(KindFilterTree, AFamilyKindNeedsAllItsChildrenChecked) {
  TKindFilterTree t;
  t.LoadKinds(TKijeloloState::DefaultAllowedKinds(), TObjKindSet{});
  for (int32_t leaf = 5; leaf <= 12; ++leaf) t.States[size_t(leaf)] = C;
  t.UpdateFamilies();
  EXPECT_EQ(t.State(4), P);
  EXPECT_FALSE(t.ReadFilter().Has(2)) << "one line leaf unchecked";
  t.States[13] = C;
  t.UpdateFamilies();
  EXPECT_EQ(t.State(4), C);
  EXPECT_TRUE(t.ReadFilter().Has(2));
  // A checked disabled child counts as checked.
  t.States[5] = CD;
  t.UpdateFamilies();
  EXPECT_EQ(t.State(4), C);
}

TEST(KindFilterTree, TheCollapsedFamiliesAreKeptInTheSettings) {
  ScratchFolder folder;
  TKorvIniFile ini(folder.File("User_test.ini"));
  EXPECT_EQ(ReadCollapsedFamilies(ini), 0u) << "no key";
  WriteCollapsedFamilies(ini, 0b1000101);
  EXPECT_EQ(ini.ReadInteger("Filter", "Collapsed", -1), 0b1000101);
  EXPECT_EQ(ReadCollapsedFamilies(ini), 0b1000101u);
  ini.WriteInteger("Filter", "Collapsed", -1);
  EXPECT_EQ(ReadCollapsedFamilies(ini), 0x7Fu) << "bits past the seven families mean nothing";
}

namespace {

struct KindFilterWindow : ::testing::Test {
  void SetUp() override {
    OpenProgramTexts();
    ini = std::make_unique<TKorvIniFile>(folder.File("User_test.ini"));
    ProgramSettings = ini.get();
    SelectionPalette = &palette;
  }
  void TearDown() override {
    SelectionPalette = nullptr;
    ProgramSettings = nullptr;
    Application->ProcessMessages();
  }
  ScratchFolder folder;
  std::unique_ptr<TKorvIniFile> ini;
  TKijeloloState palette;
};

}  // namespace

TEST_F(KindFilterWindow, CollapsedFamiliesStayCollapsedAtTheNextOpening) {
  {
    auto* d = NewForm<TfrmTreeSzuro>(nullptr);
    d->LoadKinds(TKijeloloState::DefaultAllowedKinds(), TKijeloloState::DefaultFilter());
    d->Show();
    Application->ProcessMessages();
    EXPECT_EQ(d->CollapsedFamilies(), 0u);
    EXPECT_EQ(d->ctSzuro->Items()->Item(6)->Text(), ProgramText(521));
    d->ctSzuro->Items()->Item(4)->Collapse(false);
    d->ctSzuro->Items()->Item(27)->Collapse(false);
    EXPECT_EQ(d->CollapsedFamilies(), 0b0100010u);
    TCloseAction a = TCloseAction::caHide;
    d->FormClose(d, a);
    d->Free();
  }
  EXPECT_EQ(ini->ReadInteger("Filter", "Collapsed", 0), 0b0100010);
  auto* d = NewForm<TfrmTreeSzuro>(nullptr);
  d->Show();
  Application->ProcessMessages();
  EXPECT_FALSE(d->ctSzuro->Items()->Item(4)->Expanded());
  EXPECT_FALSE(d->ctSzuro->Items()->Item(27)->Expanded());
  EXPECT_TRUE(d->ctSzuro->Items()->Item(14)->Expanded());
  EXPECT_FALSE(d->btnTulaj->Enabled()) << "the property filter waits for its window";
  d->Free();
}

TEST_F(KindFilterWindow, TheFilterButtonNarrowsThePalettesKindsOnOKOnly) {
  palette.SetAllowedKinds(TKijeloloState::DefaultAllowedKinds());
  int kindsChanged = 0;
  palette.OnKindsChanged = [&] { ++kindsChanged; };
  TTestResponder r;
  int answer = mrCancel;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmTreeSzuro*>(&f);
    if (!d) return mrCancel;
    d->ctSzuro->SetNodeState(d->ctSzuro->Items()->Item(0), kCheckUnchecked);
    d->ctSzuro->Toggle(d->ctSzuro->Items()->Item(6));  // beams
    return answer;
  };
  const TObjKindSet before = palette.Filter();
  EXPECT_FALSE(EditPaletteFilter(nullptr));
  EXPECT_TRUE(palette.Filter() == before) << "Cancel changes nothing";
  EXPECT_EQ(kindsChanged, 0);
  answer = mrOk;
  EXPECT_TRUE(EditPaletteFilter(nullptr));
  EXPECT_EQ(KindMembers(palette.Filter()), std::vector<int>{4});
  EXPECT_EQ(kindsChanged, 1);
  EXPECT_EQ(KindMembers(palette.AllowedKinds()), KindMembers(TKijeloloState::DefaultAllowedKinds()));
}

TEST_F(KindFilterWindow, ThePropertyButtonOpensThePropertyFilterOverTheTreesKinds) {
  auto* d = NewForm<TfrmTreeSzuro>(nullptr);
  d->LoadKinds(TKijeloloState::DefaultAllowedKinds(), TKijeloloState::DefaultFilter());
  std::vector<TObjKindSet> asked;
  PropertyFilterProc = [&](TfrmTreeSzuro& beside, const TObjKindSet& kinds) {
    EXPECT_EQ(&beside, d);
    asked.push_back(kinds);
  };
  d->Show();
  Application->ProcessMessages();
  // No model view, so nothing to filter: the button stays off.
  EXPECT_FALSE(d->btnTulaj->Enabled());
  d->btnTulajClick();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], d->ReadFilter());
  PropertyFilterProc = nullptr;
  d->btnTulajClick();
  EXPECT_EQ(asked.size(), 1u);
  d->Free();
}
