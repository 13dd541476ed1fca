/*
 * Gives the shared bar value dialog the look of the tension force and rewrites the caption from
 * the sign of the force on each OK refresh.
 */
#include "loads/edit/frmRudFeszTeh.h"

#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "ui/controls/LabelMertek.h"

namespace {

constexpr TBarValueDialogLook kLook = {"frmRudFeszTeh", "lm_F", "coF", 218, 47, "FESZIT", 3091, 3092,
                                       18, false, true};
constexpr int32_t kTextTension = 2048, kTextCompression = 2049, kTextNoForce = 2050;

}  // namespace

TfrmRudFeszTeh::TfrmRudFeszTeh(TComponent* AOwner, TBarValueLoadValues& values)
    : TBarValueLoadDialog(AOwner, values, kLook), lm_F(Field), coF(Combo) {}

void TfrmRudFeszTeh::UpdateOKButton() {
  TBarValueLoadDialog::UpdateOKButton();
  // An empty field counts as 0 and gets the no-force text; 5 gives the tension text and -5 the
  // compression text.
  const double f = lm_F->HasSisterText() ? lm_F->GetValueExt() : 0;
  std::string caption = ProgramText(f > 0 ? kTextTension : f < 0 ? kTextCompression : kTextNoForce);
  if (!values_.BarText.empty()) caption += " " + values_.BarText;
  SetCaption(caption);
}
