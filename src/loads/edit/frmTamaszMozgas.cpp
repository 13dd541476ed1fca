/*
 * Builds a form with six value rows, keeps OK and the pick button in step with them, and exchanges
 * values through a record held by reference, which has to outlive the form. The constructor
 * creates the controls, the create handler gives them units, captions and value lists, and the
 * show handler hands the record's mode to ShowDefineOrModify. Both set-ups fill the rows and end
 * in UpdatePickButton, which goes on to UpdateOKButton. The buttons only leave a ResultCode;
 * ReadValues is the step that copies the fields back into the record.
 */
#include "loads/edit/frmTamaszMozgas.h"

#include <cmath>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/edit/LoadDialogControls.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

constexpr int32_t kHelpContext = 221, kDialogNumber = 57;
constexpr int32_t kDisplacementQuantity = 28, kRotationQuantity = 29;
constexpr int32_t kTextCaption = 4456;

}  // namespace

TfrmTamaszMozgas::TfrmTamaszMozgas(TComponent* AOwner, TTamaszMozgasValues& values)
    : TfrmPara(AOwner), values_(values) {
  SetName("frmTamaszMozgas");
  Build();
  // The inherited handler runs first, so the captions and states set by this class go on top of
  // whatever it did.
  OnCreate = [this](TObject* s) {
    TfrmPara::FormCreate(s);
    FormCreate();
  };
  OnShow = [this](TObject* s) {
    TfrmPara::FormShow(s);
    FormShow();
  };
}

void TfrmTamaszMozgas::Build() {
  SetClientWidth(410);
  SetClientHeight(232);
  DrawBox1->SetVisible(false);
  const TLoadDialogControls make(this);
  MakeDefineModifyButtons(make, *this, [this] { return mode_; });

  PanelMertek1 = make.Panel(this, "PanelMertek1", 8, 34, 236, 76);
  PanelMertek2 = make.Panel(this, "PanelMertek2", 8, 116, 236, 76);
  static const char* const kLabelNames[6] = {"lm_ex", "lm_ey", "lm_ez", "lm_Thx", "lm_Thy", "lm_Thz"};
  static const char* const kComboNames[6] = {"co_ex", "co_ey", "co_ez", "co_Thx", "co_Thy", "co_Thz"};
  static const char* const kBoxNames[6] = {"cb_ex", "cb_ey", "cb_ez", "cb_Thx", "cb_Thy", "cb_Thz"};
  for (int k = 0; k < 6; ++k) {
    TPanel* parent = k < 3 ? PanelMertek1 : PanelMertek2;
    const int y = 4 + 23 * (k % 3);
    // Rows are indexed from 0 but tagged from 1. For k = 4 the parent is PanelMertek2, y is 4 + 23
    // * 1 = 27 and the tag is 5.
    const TLoadValueRow row = make.ValueRow(parent, kLabelNames[k], kComboNames[k], kBoxNames[k], k + 1, y, "0");
    cb_e[size_t(k)] = row.Box;
    co_e[size_t(k)] = row.Combo;
    TLabelMertek* lm = row.Field;
    // While modifying, a new combo value alone does not refresh OK; that waits until the field is
    // left, Enter is pressed or a box is clicked.
    lm->OnComboChange = [this](TObject*) {
      if (mode_ == 0) UpdateOKButton();
    };
    lm->OnFlagClick = [this](TObject*) { UpdatePickButton(); };
    row.Combo->OnExit = [this](TObject*) { UpdateOKButton(); };
    row.Combo->OnEnterKey = [this](TObject*) { UpdateOKButton(); };
    lm_e[size_t(k)] = lm;
  }

  FrameBox1 = new TFrameBox(this);
  FrameBox1->SetName("FrameBox1");
  FrameBox1->SetParent(this);
  FrameBox1->SetBounds(254, 34, 148, 158);

  btnFelvesz = new TButton(this);
  btnFelvesz->SetName("btnFelvesz");
  btnFelvesz->SetParent(this);
  btnFelvesz->SetBounds(8, 200, 110, 27);
  btnFelvesz->ModalResult = mrRetry;
  btnFelvesz->OnClick = [this](TObject*) { ResultCode = kCodePick; };
  btnOK->SetBounds(222, 200, 86, 27);
  btnCancel->SetBounds(316, 200, 86, 27);
  btnOK->OnClick = [this](TObject*) { ResultCode = kCodeOk; };
  btnCancel->OnClick = [this](TObject*) { ResultCode = kCodeCancel; };
}

void TfrmTamaszMozgas::FormCreate() {
  HelpContext = kHelpContext;
  SetFormNumber(kDialogNumber);
  FrameBox1->LoadBitmaps({"TAMASZMOZGAS"});
  FrameBox1->SetImageIndex(0);
  for (int k = 0; k < 6; ++k) {
    TLabelMertek* lm = lm_e[size_t(k)];
    lm->SetMertek(GetQuantityObject(k < 3 ? kDisplacementQuantity : kRotationQuantity));
    lm->SetCaption(ExpandLetterEscapes(TTamaszMozgasLoads::ComponentCaption(k + 1), true));
    FillValueList(lm, values_.Lists[size_t(k)]);
  }
  SetCaption(values_.Caption.empty() ? ProgramText(kTextCaption) : values_.Caption);
  SetDefineModifyCaptions(rbDef, rbMod, btnFelvesz);
  SetOkCancelCaptions(btnOK, btnCancel);
}

void TfrmTamaszMozgas::FormShow() {
  ShowDefineOrModify(*this, values_.Mode == 1, values_.ModifyEnabled);
  if (mode_ == 0) UpdateOKButton();
}

void TfrmTamaszMozgas::SelectValue(int32_t k, float value, bool known) {
  SelectFieldValue(lm_e[size_t(k)], value, known);
}

void TfrmTamaszMozgas::SetupDefine() {
  mode_ = 0;
  // A direction none of the supports can move in stays disabled: its box
  // is disabled, and a field follows its box.
  for (int k = 0; k < 6; ++k) {
    TCheckBox* b = cb_e[size_t(k)];
    b->SetEnabled(values_.DefineAvailable[size_t(k)]);
    // The boxes are hidden here but their ticks still count: UpdatePickButton and ComponentActive
    // read them. With only the third direction available, cb_e[2] alone is ticked and that is
    // enough for a pick.
    b->SetChecked(b->Enabled());
    b->Hide();
    lm_e[size_t(k)]->UpdateComboEnabled();
    SelectValue(k, 0, true);
  }
  UpdatePickButton();
  if (btnOK->Enabled()) SetActiveControl(btnOK);
}

void TfrmTamaszMozgas::SetupModify() {
  mode_ = 1;
  for (int k = 0; k < 6; ++k) {
    TCheckBox* b = cb_e[size_t(k)];
    const bool available = values_.ModifyAvailable[size_t(k)];
    b->SetEnabled(available);
    if (available) {
      b->SetChecked(values_.TickAll);
      b->Show();
    } else {
      b->Hide();
    }
    // The box has to be settled before this call, since the field takes its state from it.
    lm_e[size_t(k)]->UpdateComboEnabled();
    SelectValue(k, values_.ModifyValues[size_t(k)], values_.ModifyValueKnown[size_t(k)]);
  }
  UpdatePickButton();
  if (btnOK->Enabled()) SetActiveControl(btnOK);
}

bool TfrmTamaszMozgas::ComponentActive(int32_t k) const {
  return cb_e[size_t(k)]->Checked() && lm_e[size_t(k)]->Enabled();
}

// Every change of a tick comes through here, because ticks decide about both buttons; picking
// needs at least one.
void TfrmTamaszMozgas::UpdatePickButton() {
  bool any = false;
  for (TCheckBox* b : cb_e) any = any || b->Checked();
  btnFelvesz->SetEnabled(any);
  UpdateOKButton();
}

void TfrmTamaszMozgas::UpdateOKButton() {
  double sum = 0;
  bool allTicked = true;
  for (int k = 0; k < 6; ++k) {
    TLabelMertek* lm = lm_e[size_t(k)];
    TCheckBox* b = cb_e[size_t(k)];
    // Absolute values keep opposite displacements from cancelling: 2 and -2 add up to 4, not 0.
    if (lm->Enabled()) sum += std::fabs(lm->GetValueExt());
    allTicked = allTicked && lm->Enabled() && b->Checked() && b->Visible();
  }
  // Defining needs some value other than 0. Modifying refuses zeros only when all six rows are
  // enabled, shown and ticked; one unticked or unavailable row keeps OK enabled, so a single
  // component can be set to 0.
  if (mode_ == 0) btnOK->SetEnabled(sum != 0);
  else btnOK->SetEnabled(!(sum == 0 && allTicked));
}

void TfrmTamaszMozgas::CopyPicked(const std::array<float, 6>& values) {
  for (int k = 0; k < 6; ++k) {
    TLabelMertek* lm = lm_e[size_t(k)];
    TCheckBox* b = cb_e[size_t(k)];
    // Defining takes the picked value into each visible, enabled field, while modifying leaves
    // unticked rows as they are.
    const bool use = mode_ == 0 ? lm->Visible() && lm->Enabled() : b->Visible() && b->Checked() && lm->Enabled();
    if (use) SelectValue(k, values[size_t(k)], true);
  }
  UpdateOKButton();
}

void TfrmTamaszMozgas::ReadValues() {
  values_.Mode = mode_;
  for (size_t k = 0; k < 6; ++k) {
    TLabelMertek* lm = lm_e[k];
    values_.Values[k] = lm->Enabled() ? float(lm->GetValueExt()) : 0.0f;
    // An empty field reads as a number too, so Active tells the tool whether Values[k] was really
    // given.
    values_.Active[k] = ComponentActive(int32_t(k)) && lm->HasSisterText();
  }
}
