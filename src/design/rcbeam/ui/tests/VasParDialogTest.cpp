// The reinforcement parameter dialog of surface elements: the record it
// returns for each design code, the merged values it shows, the covers and
// materials that keep OK from closing it, and the Romanian compression zone
// limit it computes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "design/rcbeam/surface/ReinforcementParamFields.h"
#include "design/rcbeam/ui/frmVasPar.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/tests/FakeCodeModel.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/Lists.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"

namespace {

// A model with one concrete of the code and the code's dialog on screen.
class VasParDialogFixture : public ::testing::Test {
 protected:
  // The libraries of the code are those of a folder of the test's own:
  // no materials, one rebar steel (fy 300, Es 210000).
  void SetUp() override {
    folder = testing::TempDir() + "vaspar_dialog_libraries/";
    std::filesystem::create_directories(folder);
    SetProgramFolders(folder);
    CreateQuantityObjects();
  }
  void TearDown() override {
    if (dialog) dialog->Free();
    code.reset();
    FreeQuantityObjects();
    ClearProgramFolders();
  }

  void Open(uint8_t codeId, const TReinforcementParamRec& params, double ultimateStrain = -0.0035) {
    TRebarSteelRec steel{};
    steel.Standard = MaterialCodeNumber(codeId);
    steel.Name.Set("TESTSTEEL");
    steel.E = 210000;
    steel.Strength = 300;
    if (librarySteels.empty()) librarySteels = {steel};
    std::ofstream(RebarLibraryPath(codeId), std::ios::binary)
        .write(reinterpret_cast<const char*>(librarySteels.data()),
               std::streamsize(librarySteels.size() * sizeof(TRebarSteelRec)));
    TMaterialRec concrete{};
    concrete.Standard = MaterialCodeNumber(codeId);
    concrete.Kind = mkConcrete;
    concrete.Name.Set("TESTCONCRETE");
    SetMaterialValue(concrete, 213, ultimateStrain);
    model.materials = {concrete};
    code = CreateDesignCode(&model, codeId);
    dialog = NewForm<TfrmVasPar>(nullptr, code.get());
    dialog->Params = params;
    dialog->MinThickness = 0.2;
    dialog->Show();
  }

  // A record with every value given: h 0.2, concrete 1, the first steel,
  // eccentricities 0.1 and 0.2, covers 3, 3.5, 4 and 4.5 cm.
  static TReinforcementParamRec Filled() {
    TReinforcementParamRec r{};
    r.Thickness = 0.2f;
    r.Concrete = 1;
    r.RebarSteel = rcparam::kNoneIndex;
    r.SetFloatAt(rcparam::kEccPos, 0.1f);
    r.SetFloatAt(rcparam::kEccNeg, 0.2f);
    r.SetFloatAt(rcparam::kCoverXTop, 0.03f);
    r.SetFloatAt(rcparam::kCoverXBottom, 0.035f);
    r.SetFloatAt(rcparam::kCoverYTop, 0.04f);
    r.SetFloatAt(rcparam::kCoverYBottom, 0.045f);
    return r;
  }

  static TRebarSteelRec Steel(const char* name, uint8_t codeId) {
    TRebarSteelRec s{};
    s.Standard = MaterialCodeNumber(codeId);
    s.Name.Set(name);
    s.E = 200000;
    s.Strength = 350;
    return s;
  }

  TProgramTextsOpen texts;
  std::string folder;
  TFakeCodeModel model;
  std::unique_ptr<TDBSzabvanyObj> code;
  TfrmVasPar* dialog = nullptr;
  // The rebar library Open writes; empty: one steel of the code.
  std::vector<TRebarSteelRec> librarySteels;
};

TEST_F(VasParDialogFixture, RecordCarriesTheCodesCrackDefaults) {
  // Bytes 37.. by code: Hungarian asks for psi (byte 37 = 1), the Eurocodes
  // carry beta 1.7 and beta2 0.5, any other code nothing; 49..72 are zero.
  const struct {
    uint8_t code;
    uint8_t byte37;
    float beta, beta2;
  } cases[] = {{rccode::kHungarian, 1, 0, 0},
               {rccode::kEurocode, 0, 1.7f, 0.5f},
               {rccode::kEurocodeVariant, 0, 1.7f, 0.5f},
               {3, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.code));
    Open(c.code, Filled());
    TReinforcementParamRec r;
    std::memset(&r, 0x5A, sizeof r);
    EXPECT_TRUE(dialog->GetParams(r));
    EXPECT_EQ(r.Defined, 0);
    EXPECT_FLOAT_EQ(r.Thickness, 0.2f);
    EXPECT_EQ(r.Concrete, 1);
    EXPECT_EQ(r.RebarSteel, 1);  // the library's steel, added to the model
    EXPECT_EQ(model.RebarSteelCount(), 1);
    EXPECT_FLOAT_EQ(r.FloatAt(rcparam::kEccPos), 0.1f);
    EXPECT_FLOAT_EQ(r.FloatAt(rcparam::kCoverYBottom), 0.045f);
    if (c.byte37) {
      EXPECT_EQ(r.ByteAt(37), 1);
      for (int32_t i = 38; i < 49; ++i) EXPECT_EQ(r.ByteAt(i), 0) << i;
    } else {
      EXPECT_FLOAT_EQ(r.FloatAt(rcparam::kCrackBeta), c.beta);
      EXPECT_FLOAT_EQ(r.FloatAt(rcparam::kCrackBeta2), c.beta2);
    }
    for (int32_t i = 49; i < kReinforcementParamSize; ++i) EXPECT_EQ(r.ByteAt(i), 0) << i;
    dialog->Free();
    dialog = nullptr;
  }
}

TEST_F(VasParDialogFixture, RomanianRecordKeepsItsFactorsAndOpensWithTheComputedXi0) {
  TReinforcementParamRec p = Filled();
  p.SetFloatAt(rcparam::kRomanMbc, 0.85f);
  p.SetFloatAt(rcparam::kRomanMbt, 0.9f);
  p.SetFloatAt(rcparam::kRomanXi0, 0);  // not given: computed on opening
  Open(rccode::kRomanian, p, -0.0035);
  ASSERT_GE(dialog->coBetonacel_STAS->ItemIndex(), 0);
  TReinforcementParamRec r;
  dialog->GetParams(r);
  // xi0 = 0.8 |eps_bu| / (|eps_bu| + fy / Es) = 0.0028 / (0.0035 + 300 / 210000)
  //     = 0.0028 / 0.00492857 = 0.56812.
  EXPECT_NEAR(r.FloatAt(rcparam::kRomanXi0), 0.56812, 5e-4);
  EXPECT_FLOAT_EQ(r.FloatAt(rcparam::kRomanMbc), 0.85f);
  EXPECT_FLOAT_EQ(r.FloatAt(rcparam::kRomanMbt), 0.9f);
  for (int32_t i = 49; i < kReinforcementParamSize; ++i) EXPECT_EQ(r.ByteAt(i), 0) << i;
}

TEST_F(VasParDialogFixture, MergedValuesShowAsEmptyOrFirstPreset) {
  TReinforcementParamRec p = Filled();
  p.SetFloatAt(rcparam::kCoverXTop, float(rcparam::kMixed));
  p.SetFloatAt(rcparam::kCoverXBottom, float(rcparam::kNone));
  p.Concrete = rcparam::kMixedIndex;
  Open(rccode::kEurocode, TReinforcementParamRec{});
  dialog->Hide();
  dialog->lmxa->AddValue(0.025);
  dialog->lmxa->AddValue(0.03);
  dialog->Params = p;
  dialog->Show();
  EXPECT_FALSE(dialog->lmxf->HasSisterText());
  EXPECT_DOUBLE_EQ(dialog->lmxa->ValueExt(), 0.025);
  EXPECT_LT(dialog->coBeton_MSz->ItemIndex(), 0);
  TReinforcementParamRec r;
  EXPECT_FALSE(dialog->GetParams(r));  // an enabled field left empty
  EXPECT_EQ(r.FloatAt(rcparam::kCoverXTop), 0.0f);
  EXPECT_EQ(r.Concrete, 0);
  // A disabled empty field does not count as missing.
  dialog->EnableCovers(false);
  EXPECT_FALSE(dialog->CoversEnabled());
  EXPECT_TRUE(dialog->GetParams(r));
}

TEST_F(VasParDialogFixture, CoversOfHalfTheThicknessKeepOkFromClosing) {
  Open(rccode::kEurocode, Filled());
  const struct {
    double thickness, cover;
    bool coversOn;
    bool blocks;
  } cases[] = {
      {0.2, 0.1, true, true},       // exactly h/2
      {0.2, 0.0999, true, false},   // just below
      {0.2, 0.15, false, false},    // a disabled cover never blocks
      {0, 0.1, true, true},         // h 0: half the smallest thickness (0.2)
      {0, 0.0999, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.thickness << " " << c.cover << " " << c.coversOn);
    dialog->EnableCovers(true);
    dialog->lmVast->SetValueExt(c.thickness);
    dialog->lmya->SetValueExt(c.cover);
    dialog->EnableCovers(c.coversOn);
    TWinControl* control = nullptr;
    EXPECT_EQ(dialog->FindInvalidControl(control), c.blocks);
    EXPECT_EQ(control, c.blocks ? static_cast<TWinControl*>(dialog->coya) : nullptr);
    dialog->btnOK->Click();
    EXPECT_EQ(dialog->CloseQuery(), !c.blocks);
  }
}

TEST_F(VasParDialogFixture, MissingMaterialBlocksOkButNotThePickUp) {
  Open(rccode::kHungarian, Filled());
  dialog->coBeton_MSz->SetItemIndex(-1);
  TWinControl* control = nullptr;
  EXPECT_TRUE(dialog->FindInvalidControl(control));
  EXPECT_EQ(control, dialog->coBeton_MSz);
  dialog->btnOK->Click();
  EXPECT_EQ(dialog->CloseMode, vcmOk);
  EXPECT_FALSE(dialog->CloseQuery());
  dialog->btnFelvesz->Click();
  EXPECT_EQ(dialog->CloseMode, vcmPickUp);
  EXPECT_EQ(dialog->ModalResult(), mrCancel);
  EXPECT_TRUE(dialog->CloseQuery());
}

TEST_F(VasParDialogFixture, RomanianChecksTheLastMissingValue) {
  TReinforcementParamRec p = Filled();
  p.SetFloatAt(rcparam::kRomanMbc, 0.85f);
  p.SetFloatAt(rcparam::kRomanMbt, 0.9f);
  p.SetFloatAt(rcparam::kRomanXi0, 0.55f);
  Open(rccode::kRomanian, p);
  TWinControl* control = nullptr;
  EXPECT_FALSE(dialog->FindInvalidControl(control));
  dialog->lmmbc->SetValueExt(0);
  dialog->lmmbt->SetValueExt(-1);
  ASSERT_TRUE(dialog->FindInvalidControl(control));
  EXPECT_EQ(control, dialog->tembt);  // the last that fails
  dialog->coBeton_STAS->SetItemIndex(-1);
  dialog->lmmbc->SetValueExt(1);
  dialog->lmmbt->SetValueExt(1);
  ASSERT_TRUE(dialog->FindInvalidControl(control));
  EXPECT_EQ(control, dialog->coBeton_STAS);
}

TEST_F(VasParDialogFixture, ValueLabelsAndEnabledGroups) {
  Open(rccode::kEurocode, Filled());
  const TLabelMertek* want[] = {dialog->lmVast, dialog->lmKeKPoz, dialog->lmKekNeg, dialog->lmxf,
                                dialog->lmxa,   dialog->lmyf,     dialog->lmya};
  for (int32_t i = 6; i <= 12; ++i) EXPECT_EQ(dialog->ValueLabel(i), want[i - 6]) << i;
  EXPECT_EQ(dialog->ValueLabel(5), nullptr);
  EXPECT_EQ(dialog->ValueLabel(13), nullptr);
  dialog->EnableEccentricities(false);
  EXPECT_FALSE(dialog->EccentricitiesEnabled());
  EXPECT_FALSE(dialog->coKekNeg->Enabled());
  dialog->EnableEccentricities(true);
  EXPECT_TRUE(dialog->EccentricitiesEnabled());
}

// ---- Pictures on a virtual display ----------------------------------------

struct VasParDialogPictureChild : VasParDialogFixture {
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    VasParDialogFixture::SetUp();
    // The fonts and units a user starts with.
    ProgramFonts = TKorvIniFile::DefaultFonts();
    units = DefaultUnits;
    LoadDefaultUnits(DefaultUnits, KORVAN_BIN_DIR);
    ApplyUnitSystem();
  }
  void TearDown() override {
    if (OnVirtualDisplay()) VasParDialogFixture::TearDown();
    ProgramFonts = fonts;
    DefaultUnits = units;
  }
  TFontSettings fonts = ProgramFonts;
  TUnitSystem units{};
};

TEST(VasParDialogPicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("VasParDialogPictureChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the dialog did not show on the X display";
}

TEST_F(VasParDialogPictureChild, EurocodeAndRomanianDialogs) {
  for (uint8_t codeId : {rccode::kEurocode, rccode::kRomanian}) {
    TReinforcementParamRec p = Filled();
    p.SetFloatAt(rcparam::kRomanMbc, 0.85f);
    p.SetFloatAt(rcparam::kRomanMbt, 0.9f);
    Open(codeId, p);
    ASSERT_TRUE(WaitUntilShown(dialog));
    Application->ProcessMessages();
    const std::string file =
        std::string(KORVAN_BIN_DIR) + "/../reinforcement-parameters-" + std::to_string(int(codeId)) + ".png";
    EXPECT_TRUE(GrabToPng(dialog, file)) << file;
    EXPECT_GE(Grab(dialog).ShownPixels(), 50) << file << " shows nothing";
    dialog->Free();
    dialog = nullptr;
  }
}

}  // namespace

TEST_F(VasParDialogFixture, HungarianAndRomanianSteelsAreOfferedAndReachTheRecord) {
  // The library holds the steels the code's bar defaults name; the model a
  // steel of the code the library lacks and one of another code.
  const struct {
    uint8_t code;
    const char *first, *second;
  } cases[] = {{rccode::kHungarian, "B 60.40", "B 38.24"}, {rccode::kRomanian, "PC 60", "OB 37"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.code));
    if (dialog) dialog->Free();
    dialog = nullptr;
    librarySteels = {Steel(c.first, c.code), Steel(c.second, c.code)};
    model.steels = {Steel("OWN STEEL", c.code), Steel("OTHER CODE", rccode::kEurocode)};
    TReinforcementParamRec p = Filled();
    p.RebarSteel = 1;
    Open(c.code, p);
    TComboBox* steels = c.code == rccode::kRomanian ? dialog->coBetonacel_STAS : dialog->coBetonacel_MSz;
    ASSERT_EQ(steels->Items()->Count(), 3);
    EXPECT_EQ(steels->Items()->Strings(0), "OWN STEEL");
    EXPECT_EQ(steels->Items()->Strings(1), c.first);
    EXPECT_EQ(steels->Items()->Strings(2), c.second);
    // The record's model steel is shown and read back as it is.
    EXPECT_EQ(steels->ItemIndex(), 0);
    TReinforcementParamRec r{};
    dialog->GetParams(r);
    EXPECT_EQ(r.RebarSteel, 1);
    EXPECT_EQ(model.RebarSteelCount(), 2);
    // A library steel chosen is added to the model and named by the record.
    steels->SetItemIndex(2);
    dialog->GetParams(r);
    EXPECT_EQ(r.RebarSteel, 3);
    ASSERT_EQ(model.RebarSteelCount(), 3);
    EXPECT_EQ(model.steels[2].Name.Get(), c.second);
  }
}
