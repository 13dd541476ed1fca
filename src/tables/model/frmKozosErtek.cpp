/*
 * Lets the user pick or type one value, which the table window then writes into the selected rows
 * of a column. The caller fills the combo and the labels before showing it and may show the same
 * dialog again when the value is refused.
 */
#include "tables/model/frmKozosErtek.h"

#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "tables/model/StringSorter.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

constexpr int32_t kTextCaption = 4722;
constexpr int32_t kClientWidth = 300;
constexpr int32_t kClientHeight = 120;

}  // namespace

TfrmKozosErtek::TfrmKozosErtek(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmKozosErtek");
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  DrawBox1->SetVisible(false);
  laTablaCim = new TLabel(this);
  laTablaCim->SetName("laTablaCim");
  laTablaCim->SetParent(this);
  laTablaCim->SetBounds(10, 8, kClientWidth - 20, 16);
  lmNev = new TLabelMertek(this);
  lmNev->SetName("lmNev");
  lmNev->SetParent(this);
  lmNev->SetBounds(10, 34, 140, 16);
  coErtek = new TTmrCombo(this);
  coErtek->SetName("coErtek");
  coErtek->SetParent(this);
  coErtek->SetStyle(TComboBoxStyle::csDropDown);
  coErtek->SetBounds(156, 30, kClientWidth - 166, 22);
  // Text can change by typing, by choosing from the list or on leaving the field, so four events
  // lead to the same check of the OK button.
  coErtek->OnChange = [this](TObject* s) { coErtekChange(s); };
  coErtek->OnExit = [this](TObject* s) { coErtekChange(s); };
  coErtek->OnUpdate = [this](TObject* s) { coErtekChange(s); };
  coErtek->OnCloseUp = [this](TObject* s) { coErtekChange(s); };
  btnOK->SetBounds(kClientWidth - 178, kClientHeight - 33, 82, 25);
  btnCancel->SetBounds(kClientWidth - 90, kClientHeight - 33, 82, 25);
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TfrmKozosErtek::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  SetCaption(ProgramText(kTextCaption));
}

void TfrmKozosErtek::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  laTablaCim->Font().Style = fsBold;
  laTablaCim->Font().Changed();
  // The combo was filled before the dialog is shown, so the button is checked once here too.
  UpdateOkButton();
  SetActiveControl(coErtek);
}

void TfrmKozosErtek::coErtekChange(TObject*) { UpdateOkButton(); }

void TfrmKozosErtek::UpdateOkButton() { btnOK->SetEnabled(!coErtek->Text().empty()); }

void TfrmKozosErtek::SortNumeric() {
  // Reorders the combo's own items in place. The table window calls this for columns that are not
  // text, after filling the list and before setting the text.
  TStringSorter sorter(*coErtek->Items());
  sorter.Sort();
}
