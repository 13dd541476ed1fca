/*
 * Builds the four subdivision buttons from a constant table and links them to the main window's
 * button. The picture index is the key throughout: it selects the pattern to start, finds the
 * palette button through its Tag, and tells at construction which choice was the last one. A press
 * goes through GombClick, which marks the button, hands its tool over and hides the palette, and
 * then the tool is started.
 */
#include "edit/geometry/frmHalo.h"

#include <string>

#include "edit/geometry/GrafFeloTaszk.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"

namespace {

// The buttons carry their names: the tool bars show captions, not pictures.
constexpr int32_t kButtonWidth = 96, kButtonHeight = 25;

struct THaloPaletteRow {
  const char* Button;
  const char* Action;
  int32_t Image;
  int32_t Caption, ShortHint, LongHint;
};
// The row order must match the two slot arrays in the constructor, which are filled by the same
// index. A row moved here alone would put its button under another member's name.
constexpr THaloPaletteRow kHaloPaletteRows[] = {
    {"btnHalo44", "acHalo44", TFrmHalo::kQuadImage, 13761, 311, 312},
    {"btnHalo43", "acHalo43", TFrmHalo::kQuadTriangleImage, 13762, 311, 313},
    {"btnHalo34", "acHalo34", TFrmHalo::kTriangleQuadImage, 13763, 314, 315},
    {"btnHalo33", "acHalo33", TFrmHalo::kTriangleImage, 13764, 314, 316},
};

}  // namespace

int32_t SubdivisionPatternOfImage(int32_t image) {
  switch (image) {
    case TFrmHalo::kTriangleImage: return spTriTriangles;
    case TFrmHalo::kTriangleQuadImage: return spTriQuads;
    case TFrmHalo::kQuadTriangleImage: return spQuadTriangles;
    case TFrmHalo::kQuadImage: return spQuadQuads;
    default: return -1;
  }
}

bool StartSubdivisionToolOfImage(int32_t image) {
  const int32_t pattern = SubdivisionPatternOfImage(image);
  // The sign is tested before the narrowing, since -1 cast to uint8_t would become 255 and pass
  // for a pattern.
  return pattern >= 0 && StartSubdivisionTool(uint8_t(pattern));
}

TFrmHalo::TFrmHalo(TComponent* AOwner, TToolButton* button) : TFloatingTool(AOwner), PolFeloButton(button) {
  SetName("FrmHalo");
  HelpContext = kHelpContext;
  Actions = new TActionList(this);
  TAction** actions[] = {&acHalo44, &acHalo43, &acHalo34, &acHalo33};
  TSpeedButton** buttons[] = {&btnHalo44, &btnHalo43, &btnHalo34, &btnHalo33};
  int32_t left = 0;
  for (size_t i = 0; i < std::size(kHaloPaletteRows); ++i) {
    const THaloPaletteRow& row = kHaloPaletteRows[i];
    // Copied so that the click handler holds the number itself. The two hint texts are joined with
    // a bar, which in the VCL separates the short hint from the long one.
    const int32_t image = row.Image;
    *buttons[i] = AddToolButton(Actions, row.Button, row.Action, image,
                                ProgramText(row.ShortHint) + "|" + ProgramText(row.LongHint), ProgramText(row.Caption),
                                left, kButtonWidth, kButtonHeight,
                                [this, image] {
                                  GombClick(ButtonOfImage(image));
                                  StartSubdivisionToolOfImage(image);
                                },
                                *actions[i]);
    left += kButtonWidth;
  }
  SetClientWidth(left);
  SetClientHeight(kButtonHeight);
  // The button's picture names the pattern chosen last; another reads as the quadrilateral cells.
  TSpeedButton* pressed = ButtonOfImage(PolFeloButton ? PolFeloButton->ImageIndex() : kQuadImage);
  // Keeps a button pressed even when the main button shows a picture that is not one of the four.
  if (!pressed) pressed = btnHalo44;
  pressed->SetDown(true);
  // Handing over already here makes the main button work before the palette is first used.
  // PanelAction is still null at this point, so it gets its picture from a later press.
  HandOver(pressed);
  SetVisible(false);
}

TSpeedButton* TFrmHalo::ButtonOfImage(int32_t image) const {
  for (TSpeedButton* b : Buttons())
    if (b && b->Tag == image) return b;
  return nullptr;
}

TAction* TFrmHalo::ActionOf(TSpeedButton* button) const {
  if (button == btnHalo44) return acHalo44;
  if (button == btnHalo43) return acHalo43;
  if (button == btnHalo34) return acHalo34;
  if (button == btnHalo33) return acHalo33;
  return nullptr;
}

void TFrmHalo::UpdateActions(bool canStart) {
  for (TAction* a : {acHalo44, acHalo43, acHalo34, acHalo33}) a->SetEnabled(canStart);
}

// A null button, as ButtonOfImage gives for an unknown picture, changes nothing and leaves the
// palette open.
void TFrmHalo::GombClick(TSpeedButton* button) {
  if (!button) return;
  for (TSpeedButton* b : Buttons()) b->SetDown(false);
  button->SetDown(true);
  HandOver(button);
  HidePalette();
}

void TFrmHalo::HandOver(TSpeedButton* button) {
  if (!button || !PolFeloButton) return;
  const int32_t image = int32_t(button->Tag);
  // The handler captures the picture index and not the palette, so a click on the main button
  // needs neither the palette nor its buttons.
  PolFeloButton->OnClick = [image](TObject*) { StartSubdivisionToolOfImage(image); };
  PolFeloButton->SetImageIndex(image);
  if (PanelAction) PanelAction->SetImageIndex(image);
  PolFeloButton->SetCaption(button->Caption());
  if (TAction* a = ActionOf(button)) PolFeloButton->SetHint(a->Hint());
}
