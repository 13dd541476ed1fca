/*
 * Builds a small modal dialog that asks for move or copy and carries the answer through public
 * fields. FormShow turns those fields into control states, ChoiceClick keeps the count field and
 * the stress point box in step with the chosen button, and FormClose writes the controls back. One
 * instance is shown repeatedly, so inputs have to be set again before ShowModal.
 */
#include "edit/sections/frmVBOmozgmas.h"

#include <algorithm>

#include "edit/sections/SzelvSzerkEditor.h"
#include "edit/sections/SzelvSzerkState.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

constexpr int32_t kTextMoveCaption = 11, kTextRotateCaption = 12, kTextMirrorCaption = 13;

}  // namespace

TfrmVBOmozgmas::TfrmVBOmozgmas(TComponent* AOwner) : TfrmPara(AOwner) {
  DrawBox1->SetVisible(false);
  SetClientWidth(240);
  SetClientHeight(150);

  lblMuvelet = new TLabel(this);
  lblMuvelet->SetName("lblMuvelet");
  lblMuvelet->SetParent(this);
  lblMuvelet->SetBounds(10, 8, 200, 16);
  lblMuvelet->Font().Style |= fsBold;

  rbMove = new TRadioButton(this);
  rbMove->SetName("rbMove");
  rbMove->SetParent(this);
  rbMove->SetBounds(20, 28, 200, 18);
  rbMove->OnClick = [this](TObject*) { ChoiceClick(); };
  rbCopy = new TRadioButton(this);
  rbCopy->SetName("rbCopy");
  rbCopy->SetParent(this);
  rbCopy->SetBounds(20, 48, 200, 18);
  rbCopy->OnClick = [this](TObject*) { ChoiceClick(); };

  cbFeszPont = new TCheckBox(this);
  cbFeszPont->SetName("cbFeszPont");
  cbFeszPont->SetParent(this);
  cbFeszPont->SetBounds(20, 70, 210, 18);
  cbFeszPont->SetVisible(false);

  tseN = new TTmrSpinEdit(this);
  tseN->SetName("tseN");
  tseN->SetParent(this);
  tseN->SetBounds(150, 74, 80, 22);
  tseN->SetEditType(edtInteger);
  tseN->SetMinValue(1);
  tseN->SetMaxValue(kMaxCount);
  tseN->SetValueInt(1);
  tseN->OnOverflow = [this](TObject* s) { Overflow(s); };
  tseN->OnUnderflow = [this](TObject* s) { Underflow(s); };
  tseN->OnChange = [this](TObject* s) { NoExitIfEmpty(s); };
  lblN = new TLabelMertek(this);
  lblN->SetName("lblN");
  lblN->SetParent(this);
  lblN->SetBounds(20, 78, 125, 16);
  lblN->SetSister(tseN);
  lblN->SetEditType(edtInteger);

  // With a client width of 240, OK spans 62 to 144 and Cancel 152 to 234, which leaves a gap of 8
  // between them.
  btnOK->SetBounds(ClientWidth() - 2 * 90 + 2, ClientHeight() - 33, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 88, ClientHeight() - 33, 82, 25);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TfrmVBOmozgmas::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  lblMuvelet->SetCaption(ProgramText(kTextOperation));
  rbMove->SetCaption(ProgramText(kTextMove));
  rbCopy->SetCaption(ProgramText(kTextCopy));
  lblN->SetCaption(ProgramText(kTextCount));
  cbFeszPont->SetCaption(ProgramText(kTextStressPoints));
}

// Leaves both controls alone while neither button is checked, the state FormShow passes through
// when it clears them.
void TfrmVBOmozgmas::ChoiceClick() {
  if (rbMove->Checked()) {
    tseN->SetEnabled(false);
    cbFeszPont->SetEnabled(true);
  } else if (rbCopy->Checked()) {
    if (!tseN->Enabled() && CountAllowed) tseN->SetEnabled(true);
    cbFeszPont->SetEnabled(false);
  }
}

void TfrmVBOmozgmas::FormShow(TObject* Sender) {
  rbMove->SetChecked(false);
  rbCopy->SetChecked(false);
  (CopyMode == 1 ? rbCopy : rbMove)->SetChecked(true);
  // Called directly so that the enabled states fit the choice even if setting a button from code
  // raises no click.
  ChoiceClick();
  if (cbFeszPont->Visible()) {
    cbFeszPont->SetEnabled(CopyMode != 1);
    const TSzelvSzerkEditor* editor = SzelvSzerkEditor();
    // The box starts ticked when stress points are already selected; a missing editor, state or
    // section leaves it unticked.
    cbFeszPont->SetChecked(editor && editor->State && editor->State->HasSection() &&
                           editor->State->Sections.SelectedStressPointCount(1) > 0);
  }
  // ChoiceClick does not enable a forbidden count, but neither does it disable a field left
  // enabled by an earlier showing.
  if (!CountAllowed) tseN->SetEnabled(false);
  tseN->SetValueInt(std::clamp(Count, 1, kMaxCount));
  TfrmPara::FormShow(Sender);
}

void TfrmVBOmozgmas::FormClose(TObject* Sender, TCloseAction& Action) {
  // The field refuses counts outside its range; a text it never committed
  // must not make a thousand million copies either.
  Count = std::clamp(tseN->ValueInt(), 1, kMaxCount);
  // Stored before the next line, which reads it: a box ticked earlier stays ticked while copy
  // disables it, and must not count then. The pressed button is not looked at here, so callers
  // test for mrOk first.
  CopyMode = rbCopy->Checked() ? 1 : 0;
  MoveStressPoints = cbFeszPont->Checked() && !CopyMode ? 1 : 0;
  TfrmPara::FormClose(Sender, Action);
}

void PrepareForSectionEditor(TfrmVBOmozgmas& d) {
  d.SetHeight(186);
  d.cbFeszPont->SetVisible(true);
  // The box covers 70 to 88 and would overlap the field at 74. At 93 the field clears it by 5, and
  // the label keeps its offset of 4.
  d.lblN->SetTop(97);
  d.tseN->SetTop(93);
}

bool AskSectionTransform(TfrmVBOmozgmas& d, TSzelvTransform kind) {
  const int32_t caption = kind == TSzelvTransform::Move     ? kTextMoveCaption
                          : kind == TSzelvTransform::Rotate ? kTextRotateCaption
                                                            : kTextMirrorCaption;
  d.SetCaption(ProgramText(caption));
  // Every call starts from move and one copy, whatever the last use left behind. For a mirror the
  // count field stays disabled, so Count comes back as 1.
  d.CopyMode = 0;
  d.CountAllowed = kind == TSzelvTransform::Mirror ? 0 : 1;
  d.Count = 1;
  return d.ShowModal() == mrOk;
}
