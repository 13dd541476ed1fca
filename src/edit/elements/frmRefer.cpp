/*
 * Builds the palette of the four reference tools from a table and keeps the main window's button
 * on the kind chosen last. A press goes through GombClick, which presses the button, hands the
 * tool over and hides the palette, and then StartReferenceTool starts it. HandOver also gives the
 * main button a click handler of its own, so a later click there starts the same tool without the
 * palette. Buttons are found by the picture number in their Tag.
 */
#include "edit/elements/frmRefer.h"

#include "edit/elements/RefTaszk.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"

namespace {

// The buttons carry their names: the tool bars show captions, not pictures.
constexpr int32_t kButtonWidth = 84, kButtonHeight = 25;

// The rows must stay in the order of the two arrays in the constructor, which are filled by the
// same index. ShortHint serves twice, as the button's caption and as the first half of its hint.
struct TReferencePaletteRow {
  const char* Button;
  const char* Action;
  int32_t Image;
  int32_t ShortHint, LongHint;
};
constexpr TReferencePaletteRow kRows[] = {
    {"btnRefPont", "acRefPont", kRefPointImage, 547, 319},
    {"btnRefVekt", "acRefVekt", kRefVectorImage, 548, 320},
    {"btnRefTeng", "acRefTeng", kRefAxisImage, 549, 344},
    {"btnRefSik", "acRefSik", kRefPlaneImage, 550, 321},
};

}  // namespace

TfrmRefer::TfrmRefer(TComponent* AOwner, TToolButton* refButton) : TFloatingTool(AOwner), RefButton(refButton) {
  SetName("frmRefer");
  HelpContext = kHelpContext;
  Actions = new TActionList(this);
  TAction** actions[] = {&acRefPont, &acRefVekt, &acRefTeng, &acRefSik};
  TSpeedButton** buttons[] = {&btnRefPont, &btnRefVekt, &btnRefTeng, &btnRefSik};
  int32_t left = 0;
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const TReferencePaletteRow& row = kRows[i];
    const int32_t image = row.Image;
    *buttons[i] = AddToolButton(Actions, row.Button, row.Action, image,
                                ProgramText(row.ShortHint) + "|" + ProgramText(row.LongHint),
                                ProgramText(row.ShortHint), left, kButtonWidth, kButtonHeight,
                                [this, image] {
                                  // The hand-over comes before the start, so RefButton already
                                  // shows this kind when it is passed to the tool.
                                  GombClick(ButtonOfImage(image));
                                  StartReferenceTool(image, RefButton);
                                },
                                *actions[i]);
    left += kButtonWidth;
  }
  // Four buttons of 84 give a width of 336.
  SetClientWidth(left);
  SetClientHeight(kButtonHeight);
  // The button's picture names the kind chosen last; a picture of no kind
  // (a damaged setting) gives the point reference.
  TSpeedButton* pressed = ButtonOfImage(RefButton ? RefButton->ImageIndex() : kRefPointImage);
  if (!pressed) pressed = btnRefPont;
  pressed->SetDown(true);
  HandOver(pressed);
  SetVisible(false);
}

// Gives null for a picture that belongs to no button; the constructor and GombClick both allow for
// that.
TSpeedButton* TfrmRefer::ButtonOfImage(int32_t image) const {
  for (TSpeedButton* b : Buttons())
    if (b && b->Tag == image) return b;
  return nullptr;
}

// HandOver needs the action for its hint, which holds both the short and the long text.
TAction* TfrmRefer::ActionOf(TSpeedButton* button) const {
  if (button == btnRefPont) return acRefPont;
  if (button == btnRefVekt) return acRefVekt;
  if (button == btnRefTeng) return acRefTeng;
  if (button == btnRefSik) return acRefSik;
  return nullptr;
}

void TfrmRefer::UpdateActions(bool canStart) {
  for (TAction* a : {acRefPont, acRefVekt, acRefTeng, acRefSik}) a->SetEnabled(canStart);
}

void TfrmRefer::GombClick(TSpeedButton* button) {
  if (!button) return;
  for (TSpeedButton* b : Buttons()) b->SetDown(false);
  button->SetDown(true);
  HandOver(button);
  HidePalette();
}

void TfrmRefer::HandOver(TSpeedButton* button) {
  if (!button || !RefButton) return;
  const int32_t image = int32_t(button->Tag);
  // The picture is captured by value, so the main button keeps starting this kind until the next
  // hand-over. The handler also holds this palette, which must therefore live as long as the
  // button can be clicked.
  RefButton->OnClick = [this, image](TObject*) { StartReferenceTool(image, RefButton); };
  RefButton->SetImageIndex(image);
  RefButton->SetCaption(button->Caption());
  if (TAction* a = ActionOf(button)) RefButton->SetHint(a->Hint());
}
