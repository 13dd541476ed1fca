/*
 * Lays out a read-only text viewer in code and fills it on request. SetText tidies a copy of the
 * lines and replaces what the memo shows; CopyText reads the memo back, so the clipboard gets the
 * tidied text and not the caller's lines. The captions wait for OnCreate, while the controls exist
 * as soon as the constructor returns.
 */
#include "design/steel/ui/frmJointOUT.h"

#include <cstdint>

#include "design/steel/JointOUT.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/system/SysClipboard.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Panels.h"

namespace {

constexpr int32_t kTxtOutCaption = 5526, kTxtOutLabel = 13005, kTxtOutOk = 908, kTxtOutCopy = 1479;
constexpr int kJointOutWidth = 640, kJointOutHeight = 480;

}  // namespace

TfrmJointOUT::TfrmJointOUT(TComponent* AOwner) : TParForm(AOwner) {
  SetName("frmJointOUT");
  SetClientWidth(kJointOutWidth);
  SetClientHeight(kJointOutHeight);
  fbAbrak->SetVisible(false);
  btnCancel->SetVisible(false);
  lblOut = new TLabel(this);
  // Turned off before SetParent, so that the form's font does not replace the bold style.
  lblOut->SetParentFont(false);
  lblOut->Font().Style = fsBold;
  lblOut->SetParent(this);
  lblOut->SetBounds(8, 8, 300, 18);
  reOUTFile = new TMemo(this);
  reOUTFile->SetName("reOUTFile");
  // The calculator lines its tables up in columns.
  reOUTFile->SetParentFont(false);
  reOUTFile->Font().Name = "DejaVu Sans Mono";
  reOUTFile->SetParent(this);
  reOUTFile->SetBounds(8, 30, kJointOutWidth - 16, kJointOutHeight - 76);
  reOUTFile->SetAnchors(akLeft | akTop | akRight | akBottom);
  reOUTFile->SetReadOnly(true);
  // A wrapped line would break the columns, so long lines scroll sideways instead.
  reOUTFile->SetWordWrap(false);
  reOUTFile->SetScrollBars(TScrollStyle::ssBoth);
  btnCopy = new TButton(this);
  btnCopy->SetParent(this);
  btnCopy->SetBounds(8, kJointOutHeight - 38, 90, 25);
  btnCopy->SetAnchors(akLeft | akBottom);
  btnCopy->OnClick = [this](TObject*) { CopyText(); };
  btnOK->SetBounds(kJointOutWidth - 98, kJointOutHeight - 38, 90, 25);
  btnOK->SetAnchors(akRight | akBottom);
  OnCreate = [this](TObject* s) {
    FormCreate(s);
    SetCaption(ProgramText(kTxtOutCaption));
    lblOut->SetCaption(ProgramText(kTxtOutLabel));
    btnOK->SetCaption(ProgramText(kTxtOutOk));
    btnCopy->SetCaption(ProgramText(kTxtOutCopy));
  };
}

// The lines are copied because the tidying changes its vector in place. Clearing the memo first
// lets the same window show one case after another.
void TfrmJointOUT::SetText(const std::vector<std::string>& lines, const std::string& title) {
  std::vector<std::string> text = lines;
  joint::TidyJointOUT(text, title, ProgramText(joint::kTextJointOutHeading));
  reOUTFile->Lines()->Clear();
  for (const std::string& l : text) reOUTFile->Lines()->Add(l);
}

// Each line, the last one included, ends in CR LF: "a" and "b" give "a\r\nb\r\n". The result is
// the clipboard call's own.
bool TfrmJointOUT::CopyText() const {
  std::string all;
  for (int i = 0; i < reOUTFile->Lines()->Count(); ++i) all += reOUTFile->Lines()->Strings(i) + "\r\n";
  return sys::SetClipboardText(all);
}
