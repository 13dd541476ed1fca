/*
 * Turns a bar diameter and a bar spacing into a reinforcement amount per unit width. The
 * constructor builds two labelled combos and, given a model, fills them with the bars in use
 * merged with those of the design code. On OK, FormCloseQuery computes the amount and either
 * refuses to close or leaves the formatted text in ResultText for the caller.
 */
#include "display/frVasSzam.h"

#include <algorithm>
#include <vector>

#include "display/ScaleSets.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Buttons.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"

namespace {
constexpr int32_t kDiameterQuantity = 52, kSpacingQuantity = 53, kRebarAmountQuantity = 43;
}  // namespace

TfrmVasSzam::TfrmVasSzam(TComponent* AOwner, const TKorvDataBase* model) : TfrmPara(AOwner) {
  SetCaption(ProgramText(kTextRebarCaption));
  SetClientWidth(240);
  SetClientHeight(110);
  // Builds one label and combo pair and hands both back through the reference parameters.
  // SetSister ties the combo to its label, through which the values are later offered and read.
  auto field = [this](const char* label, const char* edit, int32_t text, int32_t quantity, int y,
                      TLabelMertek*& l, TTmrCombo*& e) {
    l = new TLabelMertek(this);
    l->SetName(label);
    l->SetParent(this);
    l->SetCaption(ProgramText(text));
    l->SetMertek(GetQuantityObject(quantity));
    l->SetBounds(8, y + 3, 130, 18);
    e = new TTmrCombo(this);
    e->SetName(edit);
    e->SetParent(this);
    e->SetEditType(edtFloatP);
    e->SetBounds(150, y, 80, 22);
    l->SetSister(e);
  };
  field("lmAtm", "coAtm", kTextRebarDiameter, kDiameterQuantity, 8, lmAtm, coAtm);
  field("lmTav", "coTav", kTextRebarSpacing, kSpacingQuantity, 38, lmTav, coTav);
  if (model) {
    std::vector<double> diameters, spacings;
    CollectBarValues(model->Surfaces().Distribution(), model->ModelTolerance(), diameters, spacings);
    TValueList codeDiameters, codeSpacings;
    model->DesignCode().FillRebarDiameters(codeDiameters);
    model->DesignCode().FillRebarSpacings(codeSpacings);
    // The values come in by copy, so adding and sorting leave the caller's vector alone. Bars in
    // use of 14 and 12 with code values 10 and 12 are offered as 10, 12, 14; the comparison is
    // exact, so nearly equal values both stay.
    auto offer = [](TLabelMertek* label, std::vector<double> values, const TValueList& code) {
      for (double v : code.Values)
        if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
      std::sort(values.begin(), values.end());
      for (double v : values) label->AddValue(v);
      label->UpdateComboItems();
    };
    offer(lmAtm, diameters, codeDiameters);
    offer(lmTav, spacings, codeSpacings);
  }
  btnOK->SetBounds(70, 76, 75, 24);
  btnCancel->SetBounds(155, 76, 75, 24);
  OnCloseQuery = [this](TObject* s, bool& can) { FormCloseQuery(s, can); };
}

void TfrmVasSzam::FormCloseQuery(TObject* Sender, bool& CanClose) {
  TfrmPara::FormCloseQuery(Sender, CanClose);
  // Cancelling, or a refusal by the base class, skips the check, so invalid input never blocks
  // leaving without OK.
  if (!CanClose || ModalResult() != mrOk) return;
  double area = 0;
  // The spacing is the first argument and the diameter the second, the reverse of the order on the
  // form.
  if (!BarAreaPerWidth(lmTav->ValueExt(), lmAtm->ValueExt(), area)) {
    CanClose = false;
    ShowError(ProgramText(kTextErrorTitle) + "|" + ProgramText(kTextBarLayoutInvalid));
    return;
  }
  const TMertekObj* amount = GetQuantityObject(kRebarAmountQuantity);
  // Written only once the layout is accepted; without a quantity object the plain number with six
  // decimals is used.
  ResultText = amount ? amount->FormatValue(area, false) : std::to_string(area);
}
