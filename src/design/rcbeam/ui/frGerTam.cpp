#include "design/rcbeam/ui/frGerTam.h"

#include <algorithm>
#include <cmath>

#include "design/rcbeam/beam/BeamChain.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

constexpr int32_t kGerTamCaption = 5172, kGerTamActual = 4929, kGerTamTheoretical = 4930, kGerTamLeft = 5173,
                  kGerTamRight = 5174, kGerTamBelowTheory = 4931, kGerTamOverlap = 5175, kGerTamNegative = 5176;
// The section-coordinate length quantity.
constexpr int32_t kGerTamQuantity = 10;
constexpr double kGerTamMaximum = 9999999;
// The client area: the four rows, then OK and Cancel below them.
constexpr int32_t kGerTamWidth = 300, kGerTamHeight = 210;

void GerTamBold(TLabel* l) {
  l->Font().Style |= 1;
  l->Font().Changed();
}

}  // namespace

TfrmGerTam::TfrmGerTam(TComponent* AOwner, const TBeamChain* chain, const std::vector<uint8_t>* selected)
    : TfrmPara(AOwner), chain_(chain), selected_(selected) {
  SetName("frmGerTam");
  SetClientWidth(kGerTamWidth);
  SetClientHeight(kGerTamHeight);
  DrawBox1->SetVisible(false);
  TMertekObj* length = GetQuantityObject(kGerTamQuantity);
  const auto header = [this](const char* name, int32_t text, int32_t y) {
    auto* l = new TLabel(this);
    l->SetName(name);
    l->SetParent(this);
    l->SetBounds(12, y, 270, 16);
    l->SetCaption(ProgramText(text));
    GerTamBold(l);
    return l;
  };
  const auto value = [this, length](const char* lname, const char* ename, int32_t text, int32_t tag, int32_t y,
                                    TLabelMertek*& lm, TTmrEdit*& te) {
    te = new TTmrEdit(this);
    te->SetName(ename);
    te->SetParent(this);
    te->SetBounds(170, y - 2, 100, 22);
    te->Tag = tag;
    lm = new TLabelMertek(this);
    lm->SetName(lname);
    lm->SetParent(this);
    lm->SetBounds(24, y, 140, 16);
    lm->SetCaption(ProgramText(text));
    lm->MoveSisterRunTime = false;
    lm->SetSister(te);
    lm->SetMertek(length);
    te->OnOverflow = [this, te](TObject*) { teBalOverflow(te); };
    te->OnUnderflow = [this, te](TObject*) { teBalUnderflow(te); };
  };
  lblTenyleges = header("lblTenyleges", kGerTamActual, 10);
  value("lmBal", "teBal", kGerTamLeft, 1, 34, lmBal, teBal);
  value("lmJobb", "teJobb", kGerTamRight, 2, 60, lmJobb, teJobb);
  lblElmeleti = header("lblElmeleti", kGerTamTheoretical, 90);
  value("lmBalElm", "teBalElm", kGerTamLeft, 3, 114, lmBalElm, teBalElm);
  value("lmJobbElm", "teJobbElm", kGerTamRight, 4, 140, lmJobbElm, teJobbElm);
  teBal->OnExit = [this](TObject*) { teBalExit(teBal); };
  teBalElm->OnExit = [this](TObject*) { teBalExit(teBalElm); };
  SetRange(0, kGerTamMaximum);

  btnOK->SetBounds(kGerTamWidth - 184, kGerTamHeight - 35, 82, 25);
  btnCancel->SetBounds(kGerTamWidth - 92, kGerTamHeight - 35, 82, 25);
  // OK closes only after its checks.
  btnOK->ModalResult = mrNone;
  btnOK->OnClick = [this](TObject*) { btnOKClick(); };
  btnCancel->OnClick = [this](TObject*) { btnCancelClick(); };
  SetCaption(ProgramText(kGerTamCaption));
  OnShow = [this](TObject* s) {
    TfrmPara::FormShow(s);
    FormShow();
  };
  OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
}

void TfrmGerTam::SetRange(double minimum, double maximum) {
  for (TLabelMertek* lm : {lmBal, lmJobb, lmBalElm, lmJobbElm}) {
    lm->SetMinValue(minimum);
    lm->SetMaxValue(maximum);
  }
}

TSupportWidths TfrmGerTam::Shown() const {
  const auto v = [](const TLabelMertek* lm) { return lm->HasSisterText() ? lm->ValueExt() : 0.0; };
  return TSupportWidths{v(lmBal), v(lmJobb), v(lmBalElm), v(lmJobbElm)};
}

void TfrmGerTam::Show4(const TSupportWidths& w) {
  lmBal->SetValueExt(w.ActualLeft);
  lmJobb->SetValueExt(w.ActualRight);
  lmBalElm->SetValueExt(w.TheoreticalLeft);
  lmJobbElm->SetValueExt(w.TheoreticalRight);
}

bool TfrmGerTam::CheckZones(const TSupportWidths& w) const {
  static const std::vector<uint8_t> none;
  return chain_ ? CheckSupportZones(*chain_, selected_ ? *selected_ : none, w) : true;
}

void TfrmGerTam::Refuse(int32_t text) const { ShowError(Caption() + "|" + ProgramText(text)); }

TLabelMertek* TfrmGerTam::LabelOf(const TTmrEdit* edit) const {
  switch (edit ? edit->Tag : 0) {
    case 1: return lmBal;
    case 2: return lmJobb;
    case 3: return lmBalElm;
    case 4: return lmJobbElm;
    default: return nullptr;
  }
}

void TfrmGerTam::FormShow() {
  CancelPressed = false;
  // Widths whose zones already overlap are not offered again.
  Show4(CheckZones(Widths) ? Widths : TSupportWidths{});
  // Each pair of labels ends at the same right edge.
  for (auto [a, b] : {std::pair{lmBal, lmJobb}, std::pair{lmBalElm, lmJobbElm}}) {
    const int32_t right = std::max(a->Left() + a->Width(), b->Left() + b->Width());
    for (TLabelMertek* lm : {a, b}) lm->SetLeft(right - lm->Width());
  }
}

void TfrmGerTam::btnOKClick() {
  CancelPressed = false;
  const TSupportWidths w = Shown();
  for (double v : {w.ActualLeft, w.ActualRight, w.TheoreticalLeft, w.TheoreticalRight}) {
    if (!(v >= 0) || !std::isfinite(v)) {
      Refuse(kGerTamNegative);
      return;
    }
  }
  if (!CheckZones(w)) {
    Refuse(kGerTamOverlap);
    return;
  }
  if (w.ActualLeft < w.TheoreticalLeft || w.ActualRight < w.TheoreticalRight) {
    Refuse(kGerTamBelowTheory);
    return;
  }
  Widths = w;
  SetModalResult(mrOk);
}

void TfrmGerTam::btnCancelClick() {
  CancelPressed = true;
  SetModalResult(mrCancel);
}

void TfrmGerTam::FormCloseQuery(bool& canClose) {
  // Cancel closes without looking at what the boxes hold.
  if (CancelPressed || ModalResult() == mrCancel) {
    canClose = true;
    return;
  }
  TfrmPara::FormCloseQuery(this, canClose);
  if (!canClose) return;
  if (!CheckZones(Shown())) {
    Refuse(kGerTamOverlap);
    canClose = false;
    SetModalResult(mrNone);
  }
}

void TfrmGerTam::teBalExit(TTmrEdit* edit) {
  if (CancelPressed || CheckZones(Shown())) return;
  Refuse(kGerTamOverlap);
  if (TLabelMertek* lm = LabelOf(edit)) lm->SetValueExt(0);
}

void TfrmGerTam::teBalOverflow(TTmrEdit* edit) {
  Refuse(kGerTamOverlap);
  if (TLabelMertek* lm = LabelOf(edit)) lm->SetValueExt(lm->MaxValue());
}

void TfrmGerTam::teBalUnderflow(TTmrEdit* edit) {
  Refuse(kGerTamNegative);
  if (TLabelMertek* lm = LabelOf(edit)) lm->SetValueExt(lm->MinValue());
}

bool ExecuteGerTam(TComponent* owner, const TBeamChain& chain, const std::vector<uint8_t>& selected,
                   TSupportWidths& widths) {
  auto* d = NewForm<TfrmGerTam>(owner, &chain, &selected);
  bool ok = false;
  try {
    d->Widths = widths;
    d->SetRange(0, kGerTamMaximum);
    ok = d->ShowModal() == mrOk;
    if (ok) widths = d->Widths;
  } catch (...) {
    d->Free();
    throw;
  }
  d->Free();
  return ok;
}
