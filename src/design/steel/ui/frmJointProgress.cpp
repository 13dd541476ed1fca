#include "design/steel/ui/frmJointProgress.h"

#include <cstdint>

#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Bars.h"

namespace {

constexpr int32_t kTextJointProgressCaption = 12991;
constexpr int32_t kTextJointProgressCancel = 12992;
constexpr int32_t kJointProgressWidth = 300, kJointProgressHeight = 72;

}  // namespace

TfrmJointProgress::TfrmJointProgress(TComponent* AOwner) : TParForm(AOwner) {
  SetName("frmJointProgress");
  SetClientWidth(kJointProgressWidth);
  SetClientHeight(kJointProgressHeight);
  // Neither a picture nor an OK button: the window only reports and stops.
  fbAbrak->SetVisible(false);
  btnOK->SetVisible(false);
  btnOK->Default = false;
  pbCalc = new TProgressBar(this);
  pbCalc->SetName("pbCalc");
  pbCalc->SetParent(this);
  pbCalc->SetBounds(12, 12, kJointProgressWidth - 24, 18);
  btnCancel->SetBounds((kJointProgressWidth - 82) / 2, 38, 82, 25);
  btnCancel->SetAnchors(akBottom);
  // Shown modeless: the button must not try to end a modal loop.
  btnCancel->ModalResult = mrNone;
  btnCancel->OnClick = [this](TObject*) { Stop = true; };
  OnCreate = [this](TObject* s) {
    FormCreate(s);
    SetCaption(ProgramText(kTextJointProgressCaption));
    btnCancel->SetCaption(ProgramText(kTextJointProgressCancel));
    CursorButton = btnCancel;
  };
}
