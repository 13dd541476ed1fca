// The steel parameter dialog on a model: the group each design code shows,
// what OK refuses, the spacing a kept only with stiffeners, the largest
// spacing following the grouping mode, and the l_g presets of the Dutch
// group; pictures of the dialog for the Hungarian, Eurocode and Dutch codes.
#include "design/steel/ui/frmAcPar.h"

#include <gtest/gtest.h>

#include <string>

#include "design/steel/AcelParamRules.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "sections/SzelvenyRec.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/tasks/tests/ToolDesktop.h"

namespace {

using namespace acpar;

class AcParDialogTest : public TToolDesktop {
 protected:
  // Beams of 2 m and 3 m in a row and a 4 m beam apart, all selected; a
  // column, not selected, stands on the joint of the first two.
  void BuildModel() override {
    CreateQuantityObjects();
    TSzelvenyRec s{};
    s.Name.Set("HEA 200");
    s.Height = 0.19;
    Db().Sections().AddSection(s);
    for (double x : {0.0, 2.0, 5.0}) Db().Nodes().AddNode({x, 0, 0}, 0, false, 0);
    for (double x : {0.0, 4.0}) Db().Nodes().AddNode({x, 6, 0}, 0, false, 0);
    for (auto [a, b] : {std::pair{1, 2}, std::pair{2, 3}, std::pair{4, 5}}) {
      const int64_t l = fixture::AddLine(Db(), a, b, lkBeam, 1);
      Db().Lines().SetFlag(l, kFlagsSelected, true);
    }
    Db().Nodes().AddNode({2, 0, -3}, 0, false, 0);
    fixture::AddLine(Db(), 6, 2, lkBeam, 1);
  }
  void TearDown() override {
    if (dialog) dialog->Free();
    TToolDesktop::TearDown();
    FreeQuantityObjects();
  }
  void Open(int32_t code) {
    if (dialog) dialog->Free();
    Db().AttachDesignCode(Db().CreateDesignCode(code));
    dialog = NewForm<TfrmAcPar>(nullptr, &Db());
    dialog->Show();
  }
  TfrmAcPar* dialog = nullptr;
};

TEST_F(AcParDialogTest, EurocodeRefusesAlphaKrOfOneAndTakesJustAboveIt) {
  Open(dcEurocode);
  TLabelMertek* alpha = dialog->ValueLabel(kAlphaKr);
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(dialog->InvalidControl(), nullptr) << "the defaults close";
  alpha->SetValueExt(1.0);
  EXPECT_EQ(dialog->InvalidControl(), alpha->Sister());
  alpha->SetValueExt(1.0001);
  EXPECT_EQ(dialog->InvalidControl(), nullptr);
  EXPECT_DOUBLE_EQ(Field<double>(dialog->BuildRecord().b, 57), 1.0001);
}

TEST_F(AcParDialogTest, EachCodeShowsItsGroup) {
  struct {
    int32_t code;
    bool dutch, c1;
  } cases[] = {{dcHungarian, false, false}, {dcRomanian, false, false}, {dcEurocode, false, true}, {dcDutch, true, false}};
  for (const auto& c : cases) {
    Open(c.code);
    EXPECT_EQ(dialog->pnlDutch->Visible(), c.dutch) << c.code;
    EXPECT_EQ(dialog->pnlGeneral->Visible(), !c.dutch) << c.code;
    EXPECT_EQ(dialog->ValueLabel(kFz) != nullptr, c.dutch) << c.code;
    if (!c.dutch) {
      EXPECT_EQ(dialog->cbAutoC1->Visible(), c.c1) << c.code;
    }
    EXPECT_EQ(dialog->ValueLabel(7) != nullptr, c.dutch) << "control 7 exists only in the Dutch group";
  }
}

TEST_F(AcParDialogTest, SpacingIsStoredOnlyWithTransverseStiffeners) {
  Open(dcEurocode);
  dialog->rbTransverse->SetChecked(true);
  dialog->UpdateEnabling();
  dialog->ValueLabel(kSpacing)->SetValueExt(0.6);
  EXPECT_DOUBLE_EQ(Field<double>(dialog->BuildRecord().b, 65), 0.6);
  dialog->rbWithout->SetChecked(true);
  dialog->UpdateEnabling();
  EXPECT_FALSE(dialog->ValueLabel(kSpacing)->Enabled());
  const TSteelParamBytes r = dialog->BuildRecord();
  EXPECT_EQ(Field<double>(r.b, 65), 0.0) << "whatever the field shows";
  EXPECT_EQ(r.b[73], 1);
  EXPECT_EQ(r.b[74], 0);
}

TEST_F(AcParDialogTest, LargestSpacingFollowsTheGroupingMode) {
  Open(dcEurocode);
  // Mode 1 ends the members at the column's joint: 2, 3 and 4 m, the
  // shortest 2 m. Mode 0 runs through it: 2 + 3 = 5 m and 4 m, the shortest 4 m.
  const double s1 = 2, s0 = 4;
  EXPECT_DOUBLE_EQ(dialog->ShortestChain(1), s1);
  EXPECT_DOUBLE_EQ(dialog->ShortestChain(0), s0);
  EXPECT_DOUBLE_EQ(dialog->SpacingCap(), s1);
  dialog->rbMode0->SetChecked(true);
  dialog->rbMode0->OnClick(dialog->rbMode0);
  EXPECT_DOUBLE_EQ(dialog->SpacingCap(), s0);
  EXPECT_EQ(dialog->fbMode0->ImageIndex(), 0) << "the checked mode shows its enabled picture";
  EXPECT_EQ(dialog->fbMode1->ImageIndex(), 1);
  EXPECT_EQ(dialog->BuildRecord().b[0], 0);
  // A spacing above the cap is lowered to it.
  dialog->rbTransverse->SetChecked(true);
  dialog->UpdateEnabling();
  dialog->ValueLabel(kSpacing)->SetValueExt(50);
  dialog->CheckLimits(kSpacing);
  EXPECT_DOUBLE_EQ(dialog->ValueLabel(kSpacing)->ValueExt(), s0);
}

TEST_F(AcParDialogTest, DutchPresetsSetTheirFlangesLg) {
  Open(dcDutch);
  dialog->OpenPresets(1);
  EXPECT_TRUE(dialog->PresetsOpen());
  auto* b = dynamic_cast<TSpeedButton*>(dialog->FindComponent("sbPreset1"));
  ASSERT_NE(b, nullptr);
  b->Click();
  EXPECT_FALSE(dialog->PresetsOpen());
  EXPECT_DOUBLE_EQ(dialog->ValueLabel(kLgLower)->ValueExt(), 1.13);
  EXPECT_DOUBLE_EQ(dialog->ValueLabel(kLgUpper)->ValueExt(), 1.0);
  // Escape closes the bar, not the dialog.
  dialog->OpenPresets(0);
  WORD key = VK_ESCAPE;
  dialog->OnKeyDown(dialog, key, TShiftState{});
  EXPECT_FALSE(dialog->PresetsOpen());
  EXPECT_EQ(key, 0);
  // Entering another control closes it too.
  dialog->OpenPresets(1);
  dialog->cbBracedY->OnEnter(dialog->cbBracedY);
  EXPECT_FALSE(dialog->PresetsOpen());
  EXPECT_EQ(dialog->InvalidControl(), nullptr);
  dialog->coTorsion->SetItemIndex(-1);
  EXPECT_EQ(dialog->InvalidControl(), dialog->coTorsion);
}

TEST_F(AcParDialogTest, MixedValueShowsEmptyAndBelowMinimumIsSetBack) {
  Open(dcEurocode);
  TAcParForm f = AcParDefaults(dcEurocode, 0);
  f.Value[kKz].reset();
  dialog->ShowForm(f);
  EXPECT_FALSE(dialog->ValueLabel(kKz)->HasSisterText());
  EXPECT_EQ(dialog->InvalidControl(), dialog->ValueLabel(kKz)->Sister());
  dialog->ValueLabel(kKy)->SetValueExt(0);
  dialog->CheckLimits(kKy);
  EXPECT_DOUBLE_EQ(dialog->ValueLabel(kKy)->ValueExt(), kFactorMin);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].rfind(ProgramText(470) + "|", 0), 0u) << Boxes()[0];
}

// ---- Pictures on a virtual display ----------------------------------------

struct AcParDialogPictureChild : AcParDialogTest {
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    AcParDialogTest::SetUp();
    ProgramFonts = TKorvIniFile::DefaultFonts();
    units = DefaultUnits;
    LoadDefaultUnits(DefaultUnits, KORVAN_BIN_DIR);
    ApplyUnitSystem();
  }
  void TearDown() override {
    if (OnVirtualDisplay()) AcParDialogTest::TearDown();
    ProgramFonts = fonts;
    DefaultUnits = units;
  }
  TFontSettings fonts = ProgramFonts;
  TUnitSystem units{};
};

TEST(AcParDialogPicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("AcParDialogPictureChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the dialog did not show on the X display";
}

TEST_F(AcParDialogPictureChild, HungarianEurocodeAndDutchDialogs) {
  for (int32_t code : {dcHungarian, dcEurocode, dcDutch}) {
    Open(code);
    TMaterialRec m{};
    m.Name.Set("S235");
    dialog->SetMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("HEA 200");
    s.Height = 0.19;
    dialog->SetSection(s);
    ASSERT_TRUE(WaitUntilShown(dialog));
    Application->ProcessMessages();
    const std::string file = std::string(KORVAN_BIN_DIR) + "/../steel-parameters-" + std::to_string(code) + ".png";
    EXPECT_TRUE(GrabToPng(dialog, file)) << file;
    EXPECT_GE(Grab(dialog).ShownPixels(), 50) << file << " shows nothing";
  }
}

}  // namespace
