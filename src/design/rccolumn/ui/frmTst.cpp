#include "design/rccolumn/ui/frmTst.h"

#include <algorithm>

#include "design/rccolumn/ColumnTexts.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {
constexpr int32_t kClientWidth = 300;
constexpr int32_t kRowHeight = 28;
}  // namespace

TfrmTst::TfrmTst(TComponent* AOwner, bool twoEnds, TMertekObj* force, TMertekObj* moment)
    : TfrmPara(AOwner), TwoEnds(twoEnds), force_(force), moment_(moment) {
  SetName("frmTst");
  DrawBox1->SetVisible(false);
  gbIge = new TPanelMertek(this);
  gbIge->SetName("gbIge");
  gbIge->SetParent(this);
  gbIge->SetBounds(8, 8, kClientWidth - 16, 28 + 5 * kRowHeight);
  gbIge->Loading = true;
  laIge = new TLabel(this);
  laIge->SetName("laIge");
  laIge->SetParent(gbIge);
  laIge->SetBounds(10, 6, 200, 16);
  auto field = [this](const char* label, const char* edit, int32_t row, TLabelMertek*& l, TTmrEdit*& e) {
    l = new TLabelMertek(this);
    l->SetName(label);
    l->SetParent(gbIge);
    l->SetBounds(10, 30 + row * kRowHeight, 150, 18);
    e = new TTmrEdit(this);
    e->SetName(edit);
    e->SetParent(gbIge);
    e->SetEditType(edtFloat);
    e->SetBounds(170, 27 + row * kRowHeight, 96, 22);
    e->SetText("0");
    l->SetSister(e);
  };
  field("lmNx", "teNx", 0, lmNx, teNx);
  field("lmMya", "teMya", 1, lmMya, teMya);
  field("lmMza", "teMza", 2, lmMza, teMza);
  field("lmMyf", "teMyf", 3, lmMyf, teMyf);
  field("lMMzf", "teMzf", 4, lMMzf, teMzf);
  gbIge->Loading = false;
  SetClientWidth(kClientWidth);
  SetClientHeight(gbIge->Top() + gbIge->Height() + 42);
  btnOK->SetBounds(kClientWidth - 178, ClientHeight() - 33, 82, 25);
  btnCancel->SetBounds(kClientWidth - 90, ClientHeight() - 33, 82, 25);
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TfrmTst::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  SetCaption(ProgramText(kTextEntryCaption));
  laIge->Font().Style |= fsBold;
  laIge->Font().Changed();
  laIge->SetCaption(ProgramText(kTextEntryGroup));
  lmNx->SetCaption(DocumentText(kDocN));
}

void TfrmTst::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  const int32_t ids[4] = {TwoEnds ? kDocMya : kDocMy, TwoEnds ? kDocMza : kDocMz, TwoEnds ? kDocMyf : kDocMy,
                          TwoEnds ? kDocMzf : kDocMz};
  TLabelMertek* moments[4] = {lmMya, lmMza, lmMyf, lMMzf};
  for (int32_t i = 0; i < 4; ++i) {
    moments[i]->SetCaption(DocumentText(ids[i]));
    moments[i]->SetMertek(moment_);
  }
  lmNx->SetMertek(force_);
  for (TControl* c : {static_cast<TControl*>(lmMyf), static_cast<TControl*>(lMMzf), static_cast<TControl*>(teMyf),
                      static_cast<TControl*>(teMzf)})
    c->SetVisible(TwoEnds);
  gbIge->SetCaption("");
  // One row per field, the labels right-aligned before their edits.
  TLabelMertek* labels[5] = {lmNx, lmMya, lmMza, lmMyf, lMMzf};
  int32_t widest = 0;
  for (TLabelMertek* l : labels) widest = std::max(widest, l->Width());
  for (int32_t row = 0; row < 5; ++row) {
    labels[row]->SetRight(10 + widest);
    labels[row]->SetTop(30 + row * kRowHeight);
  }
  SetActiveControl(teNx);
}
