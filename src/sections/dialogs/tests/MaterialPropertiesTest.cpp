// The material properties dialog: a record is shown as stored and taken back
// with what the dialog edits, the design page follows the type and code, the
// Eurocode concrete's modulus follows fck and the creep factor when that
// gives a modulus, and OK is refused for a field that cannot be analysed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "loads/data/DesignCodeTable.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "sections/dialogs/frAnyag.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

std::vector<std::string> propertyErrors;
void CollectPropertyError(const std::string& text) { propertyErrors.push_back(text); }

TMaterialRec Concrete(int32_t code) {
  TMaterialRec r{};
  r.Standard = code;
  r.Kind = mkConcrete;
  r.Name.Set("C30/37");
  r.Ex = 3.3e7;
  r.Poisson = 0.2;
  r.AlphaT = 1e-5;
  r.Density = 25;
  const double design[10] = {1000, 2000, 0.0022, 0.0035, 0.002, 0.0035, 30000, 1.4, 1.0, 1.5};
  for (int k = 0; k < 10; ++k) r.Design[k] = design[k];
  r.Unused253[7] = 0x5a;  // a byte the dialog does not edit
  return r;
}

class MaterialProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateQuantityObjects();
    errorProc_ = ShowErrorProc;
    ShowErrorProc = CollectPropertyError;
    propertyErrors.clear();
  }
  void TearDown() override {
    if (d) d->Free();
    ShowErrorProc = errorProc_;
    FreeQuantityObjects();
  }
  TfrmAnyagJellemzok* Show(const TMaterialRec& rec) {
    d = NewForm<TfrmAnyagJellemzok>(nullptr, rec, dcEurocode);
    d->Show();
    return d;
  }
  double Page(const char* control) const { return d->PageLabels.at(control)->GetValueExt(); }
  void ChooseType(int item) {
    d->coTipus->SetItemIndex(item);
    d->coTipusClick();
  }
  void ChooseCode(int32_t codeNumber) {
    d->coNSz->SetItemIndex(CodeItemOfNumber(codeNumber));
    d->coNSzChange();
  }
  TMaterialRec Taken() const {
    TMaterialRec r;
    d->GetMaterial(r);
    return r;
  }

  TProgramTextsOpen texts;
  TfrmAnyagJellemzok* d = nullptr;

 private:
  TErrorBoxProc errorProc_ = nullptr;
};

TEST_F(MaterialProperties, StoredValuesOnLoadingEurocodeDefaultsOnSwitching) {
  Show(Concrete(2));
  EXPECT_EQ(d->ShownPage(), pBeton_EC);
  EXPECT_DOUBLE_EQ(Page("teBeGammacEC"), 1.4);
  EXPECT_DOUBLE_EQ(Page("teBeAlfaEC"), 1.0);
  EXPECT_DOUBLE_EQ(Page("teBeFiTEC"), 1.5);
  // Loading keeps the stored modulus, whatever fck would give.
  EXPECT_DOUBLE_EQ(d->laEx->GetValueExt(), 3.3e7);
  ChooseType(0);
  EXPECT_EQ(d->ShownPage(), pAcel_EC);
  ChooseType(1);
  EXPECT_DOUBLE_EQ(Page("teBeGammacEC"), kDefaultGammaC);
  EXPECT_DOUBLE_EQ(Page("teBeAlfaEC"), kDefaultAlpha);
  EXPECT_DOUBLE_EQ(Page("teBeFiTEC"), kDefaultPhiT);
  // The type's colours come with it.
  EXPECT_EQ(int32_t(d->shAnyagszin->Brush().Color), PaletteColor(182, 182, 170));
  const TMaterialRec r = Taken();
  EXPECT_DOUBLE_EQ(Val(r.Design[7]), kDefaultGammaC);
  EXPECT_EQ(r.Unused253[7], 0x5a);
  EXPECT_EQ(r.Designation.Get(), CodeLongNameOfNumber(2, "").substr(0, 15));
}

TEST_F(MaterialProperties, FckAndCreepSetTheEffectiveModulusWhenThereIsOne) {
  TMaterialRec rec = Concrete(2);
  rec.Design[9] = 2;
  Show(rec);
  d->PageLabels.at("teBefckEC")->SetValueExt(30000);  // 30 MPa
  d->TextChange(d->PageEdits.at("teBefckEC"));
  const double expected = 9.5 * std::cbrt(38.0) / 3 * 1e6;  // GPa to kN/m2: about 10.65 GPa
  EXPECT_NEAR(d->laEx->GetValueExt(), expected, 1);
  EXPECT_NEAR(d->laEy->GetValueExt(), expected, 1);
  EXPECT_NEAR(expected, 1.065e7, 0.001e7);
  // phi t of -1 and a negative fck give no modulus: the moduli stay.
  const struct {
    const char* control;
    double value;
  } bad[] = {{"teBeFiTEC", -1}, {"teBefckEC", -30000}, {"teBeFiTEC", std::numeric_limits<double>::quiet_NaN()}};
  for (const auto& b : bad) {
    d->PageLabels.at("teBefckEC")->SetValueExt(30000);
    d->PageLabels.at("teBeFiTEC")->SetValueExt(2);
    d->PageLabels.at(b.control)->SetValueExt(b.value);
    d->TextChange(d->PageEdits.at(b.control));
    EXPECT_NEAR(d->laEx->GetValueExt(), expected, 1) << b.control << " " << b.value;
  }
}

TEST_F(MaterialProperties, RecordsOpenWithTheirCodeTypeAndIsotropy) {
  const struct {
    int32_t code, type;
    double ey;
    int codeItem, typeItem, page;
    bool isotropic;
  } cases[] = {
      {2, mkConcrete, 0, 2, 1, pBeton_EC, true},
      {3, mkSteel, 0, 3, 0, -1, true},           // DIN 1045 steel has no page
      {0, mkSteel, 0, 8, 0, -1, true},           // the custom code is the last entry
      {12, mkSteel, 0, 0, 0, pAcel_Magyar, true},  // an unknown code counts as the first
      {4, mkConcrete, 2e7, 1, 1, pBeton_Roman, false},
      {2, 9, 0, 2, -1, -1, true},                // a type outside 0 to 4 chooses none
  };
  for (const auto& c : cases) {
    TMaterialRec rec = Concrete(c.code);
    rec.Kind = c.type;
    rec.Ey = c.ey;
    Show(rec);
    EXPECT_EQ(d->coNSz->ItemIndex(), c.codeItem) << c.code;
    EXPECT_EQ(d->coTipus->ItemIndex(), c.typeItem) << c.code;
    EXPECT_EQ(d->ShownPage(), c.page) << c.code;
    EXPECT_EQ(d->nbMerPar->Visible(), c.page >= 0) << c.code;
    EXPECT_EQ(d->rbIzo->Checked(), c.isotropic) << c.code;
    EXPECT_EQ(d->teEy->Visible(), !c.isotropic) << c.code;
    const TMaterialRec back = Taken();
    EXPECT_DOUBLE_EQ(Val(back.Ey), c.isotropic ? 3.3e7 : c.ey) << c.code;
    EXPECT_EQ(Val(back.Kind), c.type) << c.code;
    d->Free();
    d = nullptr;
  }
  EXPECT_EQ(Show(Concrete(0))->coNSz->Text(), ProgramText(4798));
}

TEST_F(MaterialProperties, StrainLimitsOnlyForRomanianConcreteButSavedForEveryConcretePage) {
  Show(Concrete(4));
  EXPECT_TRUE(d->ShowEpsButtons);
  EXPECT_TRUE(d->sbEpszilonok->Visible());
  d->sbEpszilonok->SetDown(true);
  d->ShowParameterGroup();
  EXPECT_TRUE(d->gbEpszilonok->Visible());
  EXPECT_FALSE(d->gbAnyagPar->Visible());
  EXPECT_DOUBLE_EQ(d->StrainEdits[1]->ValueExt(), 3.5);
  d->StrainEdits[1]->SetValueExt(3.0);
  EXPECT_DOUBLE_EQ(Val(Taken().Design[3]), 0.003);
  // Another code hides both buttons and shows the parameter group again.
  ChooseCode(2);
  EXPECT_FALSE(d->sbEpszilonok->Visible());
  EXPECT_TRUE(d->gbAnyagPar->Visible());
  EXPECT_FALSE(d->gbEpszilonok->Visible());
  d->StrainEdits[0]->SetValueExt(2.5);
  EXPECT_DOUBLE_EQ(Val(Taken().Design[2]), 0.0025);
}

TEST_F(MaterialProperties, OkRefusedForTheFirstInvalidField) {
  TMaterialFields good = FieldsOfMaterial(Concrete(2));
  EXPECT_EQ(FirstInvalidField(good, pBeton_EC, false), "");
  const struct {
    void (*spoil)(TMaterialFields&);
    int32_t page;
    bool eyShown;
    const char* first;
  } cases[] = {
      {[](TMaterialFields& f) { f.Name.clear(), f.Ex = 0; }, pBeton_EC, false, "teNev"},
      {[](TMaterialFields& f) { f.Ex = 0, f.Poisson = -1; }, pBeton_EC, false, "teEx"},
      {[](TMaterialFields& f) { f.Ey = -1; }, pBeton_EC, true, "teEy"},
      {[](TMaterialFields& f) { f.Ey = -1; }, pBeton_EC, false, ""},
      {[](TMaterialFields& f) { f.Poisson = -0.1; }, pBeton_EC, false, "tePoisson"},
      {[](TMaterialFields& f) { f.Thermal = -1; }, pBeton_EC, false, "teHotag"},
      {[](TMaterialFields& f) { f.Density = 0; }, pBeton_EC, false, "teSuruseg"},
      // Any-real entries must still be positive; the strains are not checked.
      {[](TMaterialFields& f) { f.Design[9] = -1, f.Design[2] = -1; }, pBeton_EC, false, "teBeFiTEC"},
      {[](TMaterialFields& f) { f.Design[0] = 0; }, -1, false, ""},
      {[](TMaterialFields& f) { f.Design[6] = std::numeric_limits<double>::quiet_NaN(); }, pBeton_EC, false,
       "teBefckEC"},
  };
  for (const auto& c : cases) {
    TMaterialFields f = good;
    c.spoil(f);
    EXPECT_EQ(FirstInvalidField(f, c.page, c.eyShown), c.first) << c.first;
  }
}

TEST_F(MaterialProperties, PoissonAboveHalfIsRefusedAndReset) {
  TTestResponder responder;
  TMaterialRec rec = Concrete(3);
  rec.Kind = mkSteel;
  rec.Design[0] = -5;  // DIN steel has no page: its design values are not checked
  d = NewForm<TfrmAnyagJellemzok>(nullptr, rec, dcEurocode);
  int rounds = 0;
  responder.OnShowModal = [&](TForm&) {
    if (++rounds == 1) {
      d->tePoisson->SetText("0.6");
      d->tePoisson->ReflectValue();
      EXPECT_EQ(propertyErrors.size(), 1u);
      EXPECT_DOUBLE_EQ(d->laPoisson->GetValueExt(), 0.5);
      // Set past the edit's own check, OK still refuses it.
      d->laPoisson->SetValueExt(0.6);
      return int(mrOk);
    }
    if (rounds == 2) {
      EXPECT_EQ(propertyErrors.size(), 2u);
      d->laPoisson->SetValueExt(0.3);
      d->teNev->SetText("");
      return int(mrOk);
    }
    EXPECT_EQ(propertyErrors.size(), 2u);  // an empty name takes the focus back without a box
    d->teNev->SetText("S235");
    return int(mrOk);
  };
  EXPECT_EQ(d->ShowModal(), mrOk);
  EXPECT_EQ(rounds, 3);
  const TMaterialRec r = Taken();
  EXPECT_DOUBLE_EQ(Val(r.Poisson), 0.3);
  EXPECT_DOUBLE_EQ(Val(r.Design[0]), -5);
}

}  // namespace
