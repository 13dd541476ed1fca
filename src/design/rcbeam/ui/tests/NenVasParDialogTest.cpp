// The Dutch reinforcement parameter dialog: the layer clash rule and the
// rounded minimum covers, what the dialog shows on opening, the covers it
// keeps at their minimum, and the covers, diameters and layers that keep
// OK from closing it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "design/rcbeam/surface/ReinforcementParamFields.h"
#include "design/rcbeam/ui/frmNENVasPar.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/tests/FakeCodeModel.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Pages.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

// A Dutch record with both faces alike: cover c, every diameter d, x
// outermost, with its centre distances.
TReinforcementParamRec NenVasParRecord(float c, float d) {
  TReinforcementParamRec r{};
  using namespace dutch;
  r.SetFloatAt(kTopCover, c);
  r.SetFloatAt(kBottomCover, c);
  for (int32_t at : {kTopXDiameter, kTopYDiameter, kBottomXDiameter, kBottomYDiameter}) r.SetFloatAt(at, d);
  TDBVasParObj::ReinforcementLayerDistances(r);
  return r;
}

TEST(NenVasParRules, LayerClashPairs) {
  // h 0.2, c 0.03, d 0.016: x at 0.038, y at 0.054 from each face;
  // pair 1: |0.038 - 0.054| = 0.016 is not below 0.016: no clash.
  EXPECT_EQ(FindLayerClash(NenVasParRecord(0.03f, 0.016f), 0.2).Pair, 0);
  // h 0.1: pair 3 |0.038 - 0.062| = 0.024 >= 0.016, pair 4 |0.054 - 0.046|
  // = 0.008 < 0.016: the y layers of the two faces clash.
  const TLayerClash c = FindLayerClash(NenVasParRecord(0.03f, 0.016f), 0.1);
  EXPECT_EQ(c.Pair, 4);
  EXPECT_NEAR(c.DistanceA, 0.054, 1e-6);
  EXPECT_NEAR(c.DistanceB, 0.046, 1e-6);
  EXPECT_NEAR(c.DiameterA, 0.016, 1e-6);
  // The y-top layer moved to 0.050: |0.038 - 0.050| = 0.012 < 0.016, pair 1.
  TReinforcementParamRec r = NenVasParRecord(0.03f, 0.016f);
  r.SetFloatAt(dutch::kTopYDistance, 0.05f);
  EXPECT_EQ(FindLayerClash(r, 0.2).Pair, 1);
}

TEST(NenVasParRules, MinimumCoversRiseToTenthsOfAMillimetre) {
  const struct {
    double m, want;
  } cases[] = {{0, 0.0001}, {0.02549, 0.0255}, {0.0123456, 0.0124}};
  for (const auto& c : cases) EXPECT_NEAR(RoundedMinimumCover(c.m), c.want, 1e-12) << c.m;
  // Bottom from the first two values, top from the last two, the larger of each.
  const float covers[4] = {0.02f, 0.025f, 0.035f, 0.03f};
  const TFaceMinimumCovers f = FaceMinimumCovers(covers);
  EXPECT_NEAR(f.Bottom, 0.0251, 1e-12);
  EXPECT_NEAR(f.Top, 0.0351, 1e-12);
}

// The error boxes and questions the dialog raises, recorded.
std::vector<std::string>* nenVasParShown = nullptr;
bool nenVasParAnswer = false;

class NenVasParDialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testing::TempDir() + "nen_vaspar_dialog_libraries/";
    std::filesystem::create_directories(folder);
    SetProgramFolders(folder);
    CreateQuantityObjects();
    nenVasParShown = &shown;
    savedError = ShowErrorProc;
    savedAsk = AskYesNoProc;
    ShowErrorProc = [](const std::string& t) { nenVasParShown->push_back("error:" + t); };
    AskYesNoProc = [](const std::string& t, int32_t) {
      nenVasParShown->push_back("ask:" + t);
      return nenVasParAnswer;
    };
  }
  void TearDown() override {
    if (dialog) dialog->Free();
    code.reset();
    ShowErrorProc = savedError;
    AskYesNoProc = savedAsk;
    nenVasParShown = nullptr;
    FreeQuantityObjects();
    ClearProgramFolders();
  }

  // Opens the dialog on a record as the tool gives it for elements without
  // parameters: aggregate 30 mm, diameters 12 mm, x outermost, covers 0;
  // the minimum covers: bottom 0.02 / 0.025, top 0.035 / 0.03, or dXTop + 0.01003
  // each when followDiameter.
  void Open(bool followDiameter = false) {
    TRebarSteelRec steel{};
    steel.Standard = MaterialCodeNumber(rccode::kDutch);
    steel.Name.Set("TESTSTEEL");
    steel.E = 200000;
    steel.Strength = 435;
    std::ofstream(RebarLibraryPath(rccode::kDutch), std::ios::binary)
        .write(reinterpret_cast<const char*>(&steel), sizeof steel);
    TMaterialRec concrete{};
    concrete.Standard = MaterialCodeNumber(rccode::kDutch);
    concrete.Kind = mkConcrete;
    concrete.Name.Set("TESTCONCRETE");
    model.materials = {concrete};
    code = CreateDesignCode(&model, rccode::kDutch);
    dialog = NewForm<TfrmNENVasPar>(nullptr, code.get());
    using namespace dutch;
    TReinforcementParamRec p{};
    p.SetFloatAt(kAggregate, 30);
    for (int32_t at : {kTopXDiameter, kTopYDiameter, kBottomXDiameter, kBottomYDiameter}) p.SetFloatAt(at, 0.012f);
    dialog->Params = p;
    dialog->Mask.fill(0);
    for (int32_t m : {dmAggregate, dmDiamXTop, dmDiamYTop, dmDiamXBottom, dmDiamYBottom, dmCoverTop, dmCoverBottom,
                      dmPrimaryTop, dmPrimaryBottom})
      dialog->Mask[size_t(m)] = 1;
    dialog->Mask[dmEnvTop] = 2;
    dialog->Mask[dmReduceTop] = 2;
    dialog->MinThickness = 0.2;
    if (followDiameter)
      dialog->MinimumCovers = [](const TReinforcementParamRec& r, float covers[4]) {
        for (int32_t i = 0; i < 4; ++i) covers[i] = r.FloatAt(dutch::kTopXDiameter) + 0.01003f;
      };
    else
      dialog->MinimumCovers = [](const TReinforcementParamRec&, float covers[4]) {
        const float given[4] = {0.02f, 0.025f, 0.035f, 0.03f};
        std::memcpy(covers, given, sizeof given);
      };
    dialog->Show();
  }

  // Covers typed by hand (the minimum no longer sets them).
  void TypeCovers(double h, double top, double bottom) {
    dialog->cbAutoCover->SetChecked(false);
    dialog->cbAutoCover->OnClick(dialog->cbAutoCover);
    dialog->laVast->SetValueExt(h);
    dialog->lmct->SetValueExt(top);
    dialog->lmcb->SetValueExt(bottom);
  }
  void Diameters(double d) {
    for (TLabelMertek* lm : {dialog->lmdxt, dialog->lmdyt, dialog->lmdxb, dialog->lmdyb}) lm->SetValueExt(d);
  }
  bool PressOk() {
    dialog->btnOK->Click();
    return dialog->CloseQuery();
  }

  TProgramTextsOpen texts;
  std::string folder;
  TFakeCodeModel model;
  std::unique_ptr<TDBSzabvanyObj> code;
  TfrmNENVasPar* dialog = nullptr;
  std::vector<std::string> shown;
  TErrorBoxProc savedError = nullptr;
  TAskYesNoProc savedAsk = nullptr;
};

TEST_F(NenVasParDialogFixture, OpensWithTheRecordAndCoversRaisedToTheMinimum) {
  Open();
  EXPECT_EQ(dialog->PageControl1->ActivePage(), dialog->tsMaterial);
  EXPECT_EQ(dialog->CloseMode, vcmCancel);
  EXPECT_DOUBLE_EQ(dialog->laAdalekmeret->ValueExt(), 30);
  EXPECT_NEAR(dialog->lmdyb->ValueExt(), 0.012, 1e-7);
  EXPECT_EQ(dialog->coBeton->ItemIndex(), 0);  // state 0: the first entry
  EXPECT_EQ(dialog->coAcel->ItemIndex(), 0);
  EXPECT_EQ(dialog->coUEnv->ItemIndex(), 0);   // mixed class: the first one
  EXPECT_EQ(dialog->coUEnv->Items()->Count(), 5);
  EXPECT_EQ(dialog->coLSurf->Items()->Count(), 3);
  EXPECT_TRUE(dialog->cbURed->Checked());      // mixed reduction: checked
  EXPECT_FALSE(dialog->cbLRed->Checked());     // none: unchecked
  EXPECT_TRUE(dialog->cbUCrack->Checked());    // none: checked
  EXPECT_TRUE(dialog->rbFx->Checked());
  EXPECT_TRUE(dialog->rbAx->Checked());
  // Covers of 0 rise to the rounded minimum: top max(0.035, 0.03) + up to
  // 0.1 mm = 0.0351, bottom 0.0251.
  EXPECT_NEAR(dialog->lmct->ValueExt(), 0.0351, 1e-9);
  EXPECT_NEAR(dialog->lmcb->ValueExt(), 0.0251, 1e-9);
  EXPECT_EQ(dialog->lacct->Caption().rfind("\u2265", 0), 0u) << dialog->lacct->Caption();
  EXPECT_TRUE(dialog->cbAutoCover->Checked());
  EXPECT_FALSE(dialog->lmct->Enabled());
}

TEST_F(NenVasParDialogFixture, CoversFollowTheMinimumWhenADiameterChanges) {
  Open(true);
  // Minimum dXTop + 0.01003 = 0.02203 -> 0.0221.
  EXPECT_NEAR(dialog->lmct->ValueExt(), 0.0221, 1e-9);
  dialog->lmdxt->SetValueExt(0.016);
  dialog->lmdxt->OnComboChange(dialog->lmdxt);
  // 0.016 + 0.01003 = 0.02603 -> 0.0261 on both faces.
  EXPECT_NEAR(dialog->lmct->ValueExt(), 0.0261, 1e-9);
  EXPECT_NEAR(dialog->lmcb->ValueExt(), 0.0261, 1e-9);
}

TEST_F(NenVasParDialogFixture, RecordCarriesTheLayerCentres) {
  Open();
  TypeCovers(0.2, 0.04, 0.036);
  dialog->lmdxt->SetValueExt(0.016);
  dialog->rbFy->SetChecked(true);  // y outermost at the top
  TReinforcementParamRec r;
  ASSERT_TRUE(dialog->GetParams(r));
  using namespace dutch;
  EXPECT_EQ(r.ByteAt(kTopOrder), 1);
  EXPECT_EQ(r.ByteAt(kBottomOrder), 0);
  // Top: y at 0.04 + 0.006 = 0.046, x at 0.04 + 0.012 + 0.008 = 0.06.
  EXPECT_NEAR(r.FloatAt(kTopYDistance), 0.046, 1e-6);
  EXPECT_NEAR(r.FloatAt(kTopXDistance), 0.060, 1e-6);
  // Bottom: x at 0.036 + 0.006 = 0.042, y at 0.036 + 0.012 + 0.006 = 0.054.
  EXPECT_NEAR(r.FloatAt(kBottomXDistance), 0.042, 1e-6);
  EXPECT_NEAR(r.FloatAt(kBottomYDistance), 0.054, 1e-6);
  EXPECT_FLOAT_EQ(r.FloatAt(kAggregate), 30);
  EXPECT_EQ(r.ByteAt(kReduceTop), 1);
  EXPECT_EQ(r.ByteAt(kCrackBottom), 1);
  EXPECT_EQ(r.Concrete, 1);
  EXPECT_EQ(r.RebarSteel, 1);
  EXPECT_FLOAT_EQ(r.Thickness, 0.2f);
  for (int32_t i = 67; i < kReinforcementParamSize; ++i) EXPECT_EQ(r.ByteAt(i), 0) << i;
}

TEST_F(NenVasParDialogFixture, OkRefusesCoversAndDiametersThatCannotBeBuilt) {
  Open();
  const std::string coverRange = ProgramText(4279), tooLarge = ProgramText(4284);
  // A cover of exactly h/2.
  TypeCovers(0.2, 0.1, 0.03);
  EXPECT_FALSE(PressOk());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(coverRange), std::string::npos) << shown[0];
  EXPECT_EQ(dialog->PageControl1->ActivePage(), dialog->tsReinforcement);
  // The outermost x-top bars as thick as twice the cover.
  shown.clear();
  TypeCovers(0.2, 0.04, 0.04);
  dialog->lmdxt->SetValueExt(0.08);
  EXPECT_FALSE(PressOk());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(tooLarge), std::string::npos) << shown[0];
  // An outermost bottom layer without bars.
  shown.clear();
  dialog->lmdxt->SetValueExt(0.012);
  dialog->lmdxb->SetValueExt(0);
  EXPECT_FALSE(PressOk());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(ProgramText(4285)), std::string::npos) << shown[0];
  TWinControl* control = nullptr;
  shown.clear();
  EXPECT_TRUE(dialog->FindInvalidControl(control));
  EXPECT_EQ(control, dialog->codxb);
  dialog->lmdxb->SetValueExt(0.012);
  dialog->lmdxt->SetValueExt(0.08);
  // With y outermost the x-top diameter is not tested against the cover:
  // x at 0.04 + 0.012 + 0.04 = 0.092, y at 0.046; |0.092 - 0.046| = 0.046 is
  // not below (0.08 + 0.012) / 2 = 0.046, and the faces lie far apart.
  shown.clear();
  dialog->rbFy->SetChecked(true);
  EXPECT_TRUE(PressOk());
  EXPECT_TRUE(shown.empty()) << shown[0];
}

TEST_F(NenVasParDialogFixture, CoverBelowTheMinimumIsRaisedSilently) {
  Open();
  TypeCovers(0.2, 0.01, 0.03);
  EXPECT_TRUE(PressOk());
  EXPECT_TRUE(shown.empty());
  EXPECT_NEAR(dialog->lmct->ValueExt(), 0.0351, 1e-9);
}

TEST_F(NenVasParDialogFixture, OverlappingLayersAreAskedAbout) {
  Open();
  // h 0.2, c 0.03, d 0.016: no pair overlaps, no question.
  TypeCovers(0.2, 0.03, 0.03);
  Diameters(0.016);
  EXPECT_TRUE(PressOk());
  EXPECT_TRUE(shown.empty());
  // h 0.1: the y layers of the two faces overlap (pair 4).
  TypeCovers(0.1, 0.03, 0.03);
  for (bool answer : {false, true}) {
    shown.clear();
    nenVasParAnswer = answer;
    dialog->PageControl1->SetActivePage(dialog->tsMaterial);
    EXPECT_EQ(PressOk(), answer);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("ask:", 0), 0u);
    EXPECT_NE(shown[0].find(ProgramText(4681)), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find(ProgramText(4682)), std::string::npos) << shown[0];
    if (!answer) {
      EXPECT_EQ(dialog->PageControl1->ActivePage(), dialog->tsReinforcement);
    }
  }
}

TEST_F(NenVasParDialogFixture, MissingConcreteKeepsTheMaterialPage) {
  Open();
  TypeCovers(0.2, 0.04, 0.04);
  dialog->coBeton->SetItemIndex(-1);
  dialog->PageControl1->SetActivePage(dialog->tsReinforcement);
  TWinControl* control = nullptr;
  EXPECT_TRUE(dialog->FindInvalidControl(control));
  EXPECT_EQ(control, dialog->coBeton);
  EXPECT_FALSE(PressOk());
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(dialog->PageControl1->ActivePage(), dialog->tsMaterial);
  // The pick-up button closes without any test.
  dialog->btnFelvesz->Click();
  EXPECT_EQ(dialog->CloseMode, vcmPickUp);
  EXPECT_TRUE(dialog->CloseQuery());
}

// ---- Pictures on a virtual display ----------------------------------------

struct NenVasParDialogPictureChild : NenVasParDialogFixture {
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    NenVasParDialogFixture::SetUp();
    // The fonts and units a user starts with.
    ProgramFonts = TKorvIniFile::DefaultFonts();
    units = DefaultUnits;
    LoadDefaultUnits(DefaultUnits, KORVAN_BIN_DIR);
    ApplyUnitSystem();
  }
  void TearDown() override {
    if (OnVirtualDisplay()) NenVasParDialogFixture::TearDown();
    ProgramFonts = fonts;
    DefaultUnits = units;
  }
  TFontSettings fonts = ProgramFonts;
  TUnitSystem units{};
};

TEST(NenVasParDialogPicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("NenVasParDialogPictureChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the dialog did not show on the X display";
}

TEST_F(NenVasParDialogPictureChild, BothPages) {
  Open();
  ASSERT_TRUE(WaitUntilShown(dialog));
  for (TTabSheet* page : {dialog->tsMaterial, dialog->tsReinforcement}) {
    dialog->PageControl1->SetActivePage(page);
    Application->ProcessMessages();
    const std::string file = std::string(KORVAN_BIN_DIR) + "/../dutch-reinforcement-parameters-" +
                             (page == dialog->tsMaterial ? "material" : "reinforcement") + ".png";
    EXPECT_TRUE(GrabToPng(dialog, file)) << file;
    EXPECT_GE(Grab(dialog).ShownPixels(), 50) << file << " shows nothing";
  }
}

}  // namespace
