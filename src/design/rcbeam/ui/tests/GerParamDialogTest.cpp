// The beam parameters dialog gives back the record it was opened with when
// nothing is changed, on every code's page; the other bending plane reaches
// the window; the Romanian beam type 7 is shown and stored as 6; OK is
// refused with the code's message and nothing is added to the model then;
// Cancel leaves the record and the model alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "design/rcbeam/beam/BeamParams.h"
#include "design/rcbeam/ui/frGerParam.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/tests/FakeCodeModel.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"

namespace {

std::vector<std::string>& GerParamErrors() {
  static std::vector<std::string> errors;
  return errors;
}
void GerParamRecordError(const std::string& text) { GerParamErrors().push_back(text); }

// A model with one concrete of the code; the code's rebar library holds the
// steels the code's defaults name.
class GerParamDialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testing::TempDir() + "gerparam_dialog_libraries/";
    std::filesystem::create_directories(folder);
    SetProgramFolders(folder);
    CreateQuantityObjects();
    GerParamErrors().clear();
    ShowErrorProc = GerParamRecordError;
  }
  void TearDown() override {
    if (dialog) dialog->Free();
    code.reset();
    ShowErrorProc = nullptr;
    FreeQuantityObjects();
    ClearProgramFolders();
  }

  static TRebarSteelRec Steel(const char* name, uint8_t codeId, double strength) {
    TRebarSteelRec s{};
    s.Standard = MaterialCodeNumber(codeId);
    s.Name.Set(name);
    s.E = 200000;
    s.Strength = strength;
    return s;
  }

  void Open(uint8_t codeId, const TGerParamRec& params) {
    const std::vector<TRebarSteelRec> steels = {Steel("B 60.40", codeId, 350), Steel("B 38.24", codeId, 210)};
    std::ofstream(RebarLibraryPath(codeId), std::ios::binary)
        .write(reinterpret_cast<const char*>(steels.data()), std::streamsize(steels.size() * sizeof(TRebarSteelRec)));
    TMaterialRec concrete{};
    concrete.Standard = MaterialCodeNumber(codeId);
    concrete.Kind = mkConcrete;
    concrete.Name.Set("TESTCONCRETE");
    SetMaterialValue(concrete, 213, -0.0035);
    model.materials = {concrete};
    model.steels = {steels[0], steels[1]};
    code = CreateDesignCode(&model, codeId);
    dialog = NewForm<TfrmGerParam>(nullptr, code.get());
    dialog->Params = params;
    dialog->Show();
  }

  bool PressOk() {
    dialog->btnOK->Click();
    return dialog->CloseQuery();
  }

  // A 300 x 500 rectangle, 8 mm stirrups with 2 legs, bars 3 and 4 cm from
  // the faces, concrete 1, steels 1 and 2 of the model.
  static TGerParamRec Rectangle() {
    TGerParamRec r;
    r.SetConcrete(1);
    r.SetSteel(1);
    r.SetStirrupSteel(2);
    r.SetShape(bsRectangle);
    r.SetB(0.3);
    r.SetB1(0.9);
    r.SetH(0.5);
    r.SetT(0.125);
    r.SetStirrupDiameter(0.008);
    r.SetLegs(2);
    r.SetUa(0.03);
    r.SetUf(0.04);
    r.SetMbc(0.9);
    r.SetMbt(0.85);
    r.SetXi0(0.55);
    return r;
  }

  TProgramTextsOpen texts;
  std::string folder;
  TFakeCodeModel model;
  std::unique_ptr<TDBSzabvanyObj> code;
  TfrmGerParam* dialog = nullptr;
};

TEST_F(GerParamDialogFixture, OkGivesBackTheRecordOnEveryCodesPage) {
  const struct {
    uint8_t code;
    TGerParamPage page;
  } cases[] = {{dcHungarian, gpHungarian},
               {dcRomanian, gpRomanian},
               {dcEurocode, gpEurocode},
               {dcEurocodeD, gpEurocode},
               {dcDIN1045, gpOther}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.code));
    TGerParamRec in = Rectangle();
    in.SetShape(bsTFlangeBottom);
    in.SetLegs(4);
    in.SetStirrupDiameter(0.012);
    in.SetShearReduction(true);
    in.SetVariableStrut(c.code != dcRomanian);
    Open(c.code, in);
    EXPECT_EQ(dialog->Page(), c.page);
    EXPECT_EQ(dialog->nbSzabvany->ActivePage(), dialog->Pages[c.page].Sheet);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(dialog->Pages[i].Sheet->TabVisible(), i == c.page) << i;
    ASSERT_TRUE(PressOk());
    const TGerParamRec& out = dialog->Params;
    EXPECT_EQ(out.ShapeByte(), bsTFlangeBottom);
    EXPECT_DOUBLE_EQ(out.B(), 0.3);
    EXPECT_DOUBLE_EQ(out.B1(), 0.9);
    EXPECT_DOUBLE_EQ(out.H(), 0.5);
    EXPECT_DOUBLE_EQ(out.T(), 0.125);
    EXPECT_DOUBLE_EQ(out.Ua(), 0.03);
    EXPECT_DOUBLE_EQ(out.Uf(), 0.04);
    EXPECT_DOUBLE_EQ(out.StirrupDiameter(), 0.012);
    EXPECT_EQ(out.Legs(), 4);
    EXPECT_EQ(out.PlaneByte(), 0);
    EXPECT_EQ(dialog->BendingPlane, 1);
    EXPECT_EQ(out.Concrete(), 1);
    EXPECT_EQ(out.Steel(), 1);
    EXPECT_EQ(out.StirrupSteel(), 2);
    EXPECT_EQ(Field<double>(out.Bytes.b, 74), 0.0);
    EXPECT_EQ(Field<double>(out.Bytes.b, 82), 0.0);
    if (c.page == gpRomanian) {
      EXPECT_EQ(Field<uint64_t>(out.Bytes.b, 91), 0u);
      EXPECT_DOUBLE_EQ(out.Mbc(), 0.9);
      EXPECT_DOUBLE_EQ(out.Mbt(), 0.85);
      EXPECT_DOUBLE_EQ(out.Xi0(), 0.55);
    } else {
      EXPECT_TRUE(out.ShearReduction());
      EXPECT_TRUE(out.VariableStrut());
    }
    EXPECT_EQ(model.RebarSteelCount(), 2);  // nothing added: the steels are the model's
    dialog->Free();
    dialog = nullptr;
  }
}

TEST_F(GerParamDialogFixture, ARectangleHidesTAndB1AndTSectionsShowThem) {
  Open(dcEurocode, Rectangle());
  EXPECT_EQ(dialog->Shape(), bsRectangle);
  EXPECT_TRUE(dialog->stTeglalap->Down());
  EXPECT_FALSE(dialog->teT->Visible());
  EXPECT_FALSE(dialog->teB1->Visible());
  EXPECT_TRUE(dialog->teB->Visible());
  dialog->stAlulBorda->Click();
  EXPECT_EQ(dialog->Shape(), bsTFlangeTop);
  EXPECT_TRUE(dialog->teT->Visible());
  EXPECT_TRUE(dialog->teB1->Visible());
  dialog->stFelulBorda->Click();
  EXPECT_EQ(dialog->Shape(), bsTFlangeBottom);
  dialog->stTeglalap->Click();
  EXPECT_FALSE(dialog->teT->Visible());
  ASSERT_TRUE(PressOk());
  EXPECT_EQ(dialog->Params.ShapeByte(), bsRectangle);
}

TEST_F(GerParamDialogFixture, FlangeSizesAsShownAndAsClicked) {
  // Stored without flange: b1 = 3 b and t = h / 4 when shown.
  TGerParamRec r = Rectangle();
  r.SetShape(bsTFlangeTop);
  r.SetB1(0);
  r.SetT(0);
  Open(dcHungarian, r);
  EXPECT_DOUBLE_EQ(dialog->lmB1->ValueExt(), 0.9);
  EXPECT_DOUBLE_EQ(dialog->lmT->ValueExt(), 0.125);
  // Emptied by the engineer, then a size field clicked: b1 = 3 b again.
  dialog->lmB1->SetValueExt(0);
  dialog->lmT->SetValueExt(0.6);
  dialog->teB->Click();
  EXPECT_DOUBLE_EQ(dialog->lmB1->ValueExt(), 0.9);
  EXPECT_DOUBLE_EQ(dialog->lmT->ValueExt(), 0.99 * 0.5);
}

TEST_F(GerParamDialogFixture, TheOtherBendingPlaneSwapsTheSizesAndReachesTheWindow) {
  TGerParamRec r = Rectangle();
  r.SetShape(bsTFlangeTop);
  Open(dcEurocode, r);
  EXPECT_TRUE(dialog->rbQzMy->Checked());
  dialog->rbQyMz->SetChecked(true);
  EXPECT_EQ(dialog->Shape(), bsRectangle);
  EXPECT_DOUBLE_EQ(dialog->lmB->ValueExt(), 0.5);
  EXPECT_DOUBLE_EQ(dialog->lmH->ValueExt(), 0.3);
  ASSERT_TRUE(PressOk());
  EXPECT_EQ(dialog->Params.PlaneByte(), 1);
  EXPECT_EQ(dialog->BendingPlane, 2);
  EXPECT_EQ(dialog->BendingPlane, WindowPlaneOfByte(dialog->Params.PlaneByte()));
  dialog->Free();
  dialog = nullptr;

  // A record of the second plane opens on it and keeps its sizes.
  r = Rectangle();
  r.SetPlaneByte(1);
  Open(dcEurocode, r);
  EXPECT_TRUE(dialog->rbQyMz->Checked());
  EXPECT_DOUBLE_EQ(dialog->lmB->ValueExt(), 0.3);
  ASSERT_TRUE(PressOk());
  EXPECT_EQ(dialog->BendingPlane, 2);
}

TEST_F(GerParamDialogFixture, RomanianBeamType7IsShownAndStoredAs6) {
  Open(dcRomanian, Rectangle());
  code->SetBeamOption(7);
  dialog->Hide();
  dialog->Show();
  EXPECT_EQ(dialog->coSeismicZone->ItemIndex(), 0);
  EXPECT_EQ(dialog->coSeismicZone->Items()->Count(), 8);
  EXPECT_EQ(dialog->laKsSTAS->Caption(), ProgramText(4731) + " = 0.32");
  ASSERT_TRUE(PressOk());
  EXPECT_EQ(code->GetBeamOption(), 6);
  dialog->Free();
  dialog = nullptr;

  // Another type chosen: its ks shown and the type stored.
  Open(dcRomanian, Rectangle());
  dialog->coSeismicZone->SetItemIndex(5);  // type 1
  dialog->BeamTypeChange();
  EXPECT_EQ(dialog->laKsSTAS->Caption(), ProgramText(4731) + " = 0.08");
  ASSERT_TRUE(PressOk());
  EXPECT_EQ(code->GetBeamOption(), 1);
}

TEST_F(GerParamDialogFixture, RomanianFactorsMissingAreOneAndXi0Computed) {
  TGerParamRec r = Rectangle();
  r.SetMbc(0);
  r.SetMbt(-1);
  r.SetXi0(0);
  Open(dcRomanian, r);
  EXPECT_DOUBLE_EQ(dialog->lmmbc->ValueExt(), 1.0);
  EXPECT_DOUBLE_EQ(dialog->lmmbt->ValueExt(), 1.0);
  EXPECT_DOUBLE_EQ(dialog->lmCv->ValueExt(), 0.0);
  // 0.8 * 0.0035 / (0.0035 + 350 / 200000) = 0.0028 / 0.00525 = 0.5333, shown
  // with three decimals.
  EXPECT_NEAR(dialog->lmKszi0->ValueExt(), 0.533, 5e-4);
}

TEST_F(GerParamDialogFixture, RomanianSteelChangeRecomputesXi0AndAddsTheSteelOnlyOnOk) {
  Open(dcRomanian, Rectangle());
  // The library gains a steel the model does not hold: fy 300, Es 200000.
  const std::vector<TRebarSteelRec> steels = {Steel("B 60.40", dcRomanian, 350), Steel("B 38.24", dcRomanian, 210),
                                              Steel("PC 52", dcRomanian, 300)};
  std::ofstream(RebarLibraryPath(dcRomanian), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(steels.data()), std::streamsize(steels.size() * sizeof(TRebarSteelRec)));
  dialog->Hide();
  dialog->Show();
  TComboBox* steel = dialog->Current().Steel;
  ASSERT_EQ(steel->Items()->Count(), 3);
  ASSERT_EQ(steel->Items()->Strings(2), "PC 52");
  steel->SetItemIndex(2);
  if (steel->OnChange) steel->OnChange(steel);
  // 0.8 * 0.0035 / (0.0035 + 300 / 200000) = 0.0028 / 0.005 = 0.56
  EXPECT_NEAR(dialog->lmKszi0->ValueExt(), 0.56, 5e-4);
  EXPECT_EQ(model.RebarSteelCount(), 2);
  ASSERT_TRUE(PressOk());
  EXPECT_EQ(model.RebarSteelCount(), 3);
  EXPECT_EQ(dialog->Params.Steel(), 3);
  EXPECT_NEAR(dialog->Params.Xi0(), 0.56, 5e-4);
}

TEST_F(GerParamDialogFixture, RomanianWideOrHighBeamsGetMoreStirrups) {
  TGerParamRec r = Rectangle();
  r.SetStirrupDiameter(0.006);
  Open(dcRomanian, r);
  TfrmGerParam::TCodePage& p = dialog->Current();
  dialog->lmB->SetValueExt(0.4);
  EXPECT_EQ(p.Legs->ValueInt(), 4);
  EXPECT_DOUBLE_EQ(p.lmDiameter->ValueExt(), 0.006);
  dialog->lmH->SetValueExt(0.8);
  EXPECT_DOUBLE_EQ(p.lmDiameter->ValueExt(), 0.008);
  ASSERT_TRUE(PressOk());
  EXPECT_EQ(dialog->Params.Legs(), 4);
  EXPECT_DOUBLE_EQ(dialog->Params.StirrupDiameter(), 0.008);
}

TEST_F(GerParamDialogFixture, LegsOutsideOneToNineAreBroughtBack) {
  Open(dcEurocode, Rectangle());
  TTmrSpinEdit* legs = dialog->Current().Legs;
  legs->OnOverflow(legs);
  EXPECT_EQ(legs->ValueInt(), 9);
  legs->OnUnderflow(legs);
  EXPECT_EQ(legs->ValueInt(), 1);
}

TEST_F(GerParamDialogFixture, OkIsRefusedWithTheCodesMessage) {
  const std::string head = ProgramText(1427) + "|";
  const TMertekObj* length = GetQuantityObject(10);
  ASSERT_NE(length, nullptr);
  const struct {
    const char* what;
    uint8_t code;
    TBeamShape shape;
    double b, t;
    std::string message;
  } cases[] = {
      {"Hungarian 7 cm", dcHungarian, bsRectangle, 0.07, 0.1,
       head + FormatTextArgs(ProgramText(4894), {length->FormatValue(0.08, true)})},
      {"Eurocode no web", dcEurocode, bsRectangle, 0, 0.1, head + ProgramText(4889)},
      {"Romanian no web", dcRomanian, bsRectangle, 0, 0.1, head + ProgramText(4889)},
      {"flange above 0.99 h", dcDIN1045, bsTFlangeTop, 0.3, 0.499, head + ProgramText(4888)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GerParamErrors().clear();
    TGerParamRec r = Rectangle();
    r.SetShape(c.shape);
    r.SetT(c.t);
    Open(c.code, r);
    const int32_t materials = model.MaterialCount(), steels = model.RebarSteelCount();
    dialog->lmB->SetValueExt(c.b);
    dialog->lmT->SetValueExt(c.t);
    EXPECT_FALSE(PressOk());
    EXPECT_EQ(dialog->ModalResult(), mrNone);
    // The field at fault takes the focus.
    EXPECT_EQ(dialog->ActiveControl(),
              c.shape == bsRectangle ? static_cast<TWinControl*>(dialog->teB) : static_cast<TWinControl*>(dialog->teT));
    ASSERT_EQ(GerParamErrors().size(), 1u);
    EXPECT_EQ(GerParamErrors()[0], c.message);
    EXPECT_EQ(model.MaterialCount(), materials);
    EXPECT_EQ(model.RebarSteelCount(), steels);
    // The record of the caller is not touched by a refused OK.
    EXPECT_DOUBLE_EQ(dialog->Params.B(), 0.3);
    dialog->Free();
    dialog = nullptr;
  }
}

TEST_F(GerParamDialogFixture, OkIsRefusedForValuesTheDesignCannotTake) {
  // Past the code's own rules: bars at or beyond the far face, no stirrups.
  const std::string head = ProgramText(1427) + "|";
  auto message = [&head](int32_t reason) { return head + FormatTextArgs(ProgramText(47521), {ProgramText(reason)}); };
  const struct {
    const char* what;
    double ua, uf, diameter;
    int32_t text;
  } cases[] = {
      {"bottom bars at the top face", 0.5, 0.04, 0.008, 47511},
      {"top bars below the bottom face", 0.03, 0.6, 0.008, 47511},
      {"negative distance", -0.01, 0.04, 0.008, 47510},
      {"no stirrup diameter", 0.03, 0.04, 0, 47508},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GerParamErrors().clear();
    Open(dcEurocode, Rectangle());
    dialog->lmva->SetValueExt(c.ua);
    dialog->lmvf->SetValueExt(c.uf);
    dialog->Current().lmDiameter->SetValueExt(c.diameter);
    EXPECT_FALSE(PressOk());
    ASSERT_EQ(GerParamErrors().size(), 1u);
    EXPECT_EQ(GerParamErrors()[0], message(c.text));
    TWinControl* field = c.diameter == 0                 ? static_cast<TWinControl*>(dialog->Current().coDiameter)
                         : c.text == 47511 && c.uf > 0.5 ? static_cast<TWinControl*>(dialog->tevf)
                                                         : static_cast<TWinControl*>(dialog->teva);
    EXPECT_EQ(dialog->ActiveControl(), field);
    dialog->Free();
    dialog = nullptr;
  }
}

TEST_F(GerParamDialogFixture, RomanianFactorNotPositiveOnlyTakesTheFocus) {
  Open(dcRomanian, Rectangle());
  dialog->lmmbt->SetValueExt(0);
  EXPECT_FALSE(PressOk());
  EXPECT_TRUE(GerParamErrors().empty());
  EXPECT_EQ(dialog->ActiveControl(), dialog->tembt);
}

TEST_F(GerParamDialogFixture, CancelLeavesRecordAndModelAlone) {
  Open(dcHungarian, Rectangle());
  dialog->lmB->SetValueExt(0.45);
  dialog->Current().Steel->SetItemIndex(dialog->Current().Steel->Items()->Count() - 1);
  dialog->btnCancel->Click();
  EXPECT_TRUE(dialog->CloseQuery());
  EXPECT_DOUBLE_EQ(dialog->Params.B(), 0.3);
  EXPECT_EQ(dialog->Params.Steel(), 1);
  EXPECT_EQ(model.RebarSteelCount(), 2);
}

TEST_F(GerParamDialogFixture, PreviewEnablesOkOnlyForADrawableSection) {
  Open(dcEurocode, Rectangle());
  dialog->dbAbra->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(dialog->Preview().OkEnabled);
  EXPECT_TRUE(dialog->btnOK->Enabled());
  dialog->lmH->SetValueExt(0);
  dialog->dbAbra->Repaint();
  Application->ProcessMessages();
  EXPECT_FALSE(dialog->Preview().OkEnabled);
  EXPECT_FALSE(dialog->btnOK->Enabled());
}

TEST_F(GerParamDialogFixture, ExecutedModallyTheRecordAndPlaneChangeOnlyOnOk) {
  const TGerParamRec opened = Rectangle();
  TMaterialRec concrete{};
  concrete.Standard = MaterialCodeNumber(dcEurocode);
  concrete.Kind = mkConcrete;
  concrete.Name.Set("TESTCONCRETE");
  model.materials = {concrete};
  model.steels = {Steel("B 60.40", dcEurocode, 350), Steel("B 38.24", dcEurocode, 210)};
  code = CreateDesignCode(&model, dcEurocode);
  TTestResponder responder;
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    TBeamDesignRec record = opened.ToModel();
    int32_t plane = 1;
    responder.OnShowModal = [ok](TForm& form) {
      auto& d = dynamic_cast<TfrmGerParam&>(form);
      d.lmB->SetValueExt(0.35);
      d.rbQyMz->SetChecked(true);  // swaps b and h: b 0.5, h 0.35
      return ok ? mrOk : mrCancel;
    };
    EXPECT_EQ(ExecuteGerParam(nullptr, *code, record, plane), ok);
    const TGerParamRec r = TGerParamRec::FromModel(record);
    EXPECT_DOUBLE_EQ(r.B(), ok ? 0.5 : 0.3);
    EXPECT_DOUBLE_EQ(r.H(), ok ? 0.35 : 0.5);
    EXPECT_EQ(r.PlaneByte(), ok ? 1 : 0);
    EXPECT_EQ(plane, ok ? 2 : 1);
  }
  // A refused OK keeps the dialog open: the next answer cancels it.
  TBeamDesignRec record = opened.ToModel();
  int32_t plane = 1;
  int32_t rounds = 0;
  responder.OnShowModal = [&rounds](TForm& form) {
    auto& d = dynamic_cast<TfrmGerParam&>(form);
    if (++rounds == 1) {
      d.lmB->SetValueExt(0);
      return int(mrOk);
    }
    return int(mrCancel);
  };
  EXPECT_FALSE(ExecuteGerParam(nullptr, *code, record, plane));
  EXPECT_EQ(rounds, 2);
  EXPECT_DOUBLE_EQ(TGerParamRec::FromModel(record).B(), 0.3);
}

// ---- Pictures on a virtual display ----------------------------------------

struct GerParamDialogPictureChild : GerParamDialogFixture {
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    GerParamDialogFixture::SetUp();
    ProgramFonts = TKorvIniFile::DefaultFonts();
    units = DefaultUnits;
    LoadDefaultUnits(DefaultUnits, KORVAN_BIN_DIR);
    ApplyUnitSystem();
  }
  void TearDown() override {
    if (OnVirtualDisplay()) GerParamDialogFixture::TearDown();
    ProgramFonts = fonts;
    DefaultUnits = units;
  }
  TFontSettings fonts = ProgramFonts;
  TUnitSystem units{};
};

TEST(GerParamDialogPicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("GerParamDialogPictureChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the dialog did not show on the X display";
}

TEST_F(GerParamDialogPictureChild, HungarianRomanianAndEurocodeDialogs) {
  const struct {
    uint8_t code;
    TBeamShape shape;
    const char* name;
  } cases[] = {{dcHungarian, bsTFlangeTop, "hungarian"},
               {dcRomanian, bsRectangle, "romanian"},
               {dcEurocode, bsTFlangeBottom, "eurocode"}};
  for (const auto& c : cases) {
    TGerParamRec r = Rectangle();
    r.SetShape(c.shape);
    r.SetT(0.12);
    r.SetShearReduction(true);
    Open(c.code, r);
    ASSERT_TRUE(WaitUntilShown(dialog));
    Application->ProcessMessages();
    const std::string file = std::string(KORVAN_BIN_DIR) + "/../beam-parameters-" + c.name + ".png";
    EXPECT_TRUE(GrabToPng(dialog, file)) << file;
    EXPECT_GE(Grab(dialog).ShownPixels(), 50) << file << " shows nothing";
    dialog->Free();
    dialog = nullptr;
  }
}

}  // namespace
