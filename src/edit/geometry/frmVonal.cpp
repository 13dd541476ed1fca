/*
 * Offers four drawing tools as a row of buttons and keeps the main window's line button in step
 * with the last choice. The picture index ties the parts together: it is stored with each button,
 * selects the task to start and is read back from the line button to find the pressed one. A press
 * first updates the buttons, hands the choice over and hides the palette, and then starts the
 * task.
 */
#include "edit/geometry/frmVonal.h"

#include <memory>
#include <string>

#include "edit/geometry/GrafFerdeTeglaTaszk.h"
#include "edit/geometry/GrafPoligonTaszk.h"
#include "edit/geometry/GrafTeglaTaszk.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "ui/views/TaskObj.h"

namespace {

// The buttons carry their names: the tool bars show captions, not pictures.
constexpr int32_t kButtonWidth = 72, kButtonHeight = 25;

struct TLinePaletteRow {
  const char* Button;
  const char* Action;
  int32_t Image;
  int32_t ShortHint, LongHint;
};
// The row order must match the actions and buttons arrays in the constructor, which are filled by
// the same index.
constexpr TLinePaletteRow kLinePaletteRows[] = {
    {"btnVonal", "acVonal", TFrmVonal::kLineImage, 514, 307},
    {"btnPoligon", "acPoligon", TFrmVonal::kPolylineImage, 515, 308},
    {"btnTeglalap", "acTegla", TFrmVonal::kRectangleImage, 516, 309},
    {"btnFTeglalap", "acFTegla", TFrmVonal::kSkewRectangleImage, 517, 310},
};

}  // namespace

bool StartLineTool(int32_t image) {
  // Nothing is created unless the task manager exists and accepts a tool at this level. Otherwise
  // the result is that of StartTask.
  if (!TaskManager || !TaskManager->CanStart(kLevelTool)) return false;
  switch (image) {
    case TFrmVonal::kLineImage:
    case TFrmVonal::kPolylineImage:
      // Line and polyline share one task class; the flag is true for the polyline.
      return TaskManager->StartTask(
          std::make_unique<TGrafPoligonTaszk>(kLevelTool, image == TFrmVonal::kPolylineImage));
    case TFrmVonal::kRectangleImage: return TaskManager->StartTask(std::make_unique<TGrafTeglaTaszk>(kLevelTool));
    case TFrmVonal::kSkewRectangleImage:
      return TaskManager->StartTask(std::make_unique<TGrafFerdeTeglaTaszk>(kLevelTool));
    default: return false;
  }
}

TFrmVonal::TFrmVonal(TComponent* AOwner, TToolButton* lineButton) : TFloatingTool(AOwner), LineButton(lineButton) {
  SetName("FrmVonal");
  HelpContext = kHelpContext;
  Actions = new TActionList(this);
  TAction** actions[] = {&acVonal, &acPoligon, &acTegla, &acFTegla};
  TSpeedButton** buttons[] = {&btnVonal, &btnPoligon, &btnTeglalap, &btnFTeglalap};
  int32_t left = 0;
  // The loop runs over the table, so a new row also needs an entry in both arrays above, or the
  // index runs past their end.
  for (size_t i = 0; i < std::size(kLinePaletteRows); ++i) {
    const TLinePaletteRow& row = kLinePaletteRows[i];
    const int32_t image = row.Image;
    *buttons[i] = AddToolButton(Actions, row.Button, row.Action, image,
                                ProgramText(row.ShortHint) + "|" + ProgramText(row.LongHint),
                                ProgramText(row.ShortHint), left, kButtonWidth, kButtonHeight,
                                [this, image] {
                                  GombClick(ButtonOfImage(image));
                                  StartLineTool(image);
                                },
                                *actions[i]);
    left += kButtonWidth;
  }
  SetClientWidth(left);
  SetClientHeight(kButtonHeight);
  // The line button's picture names the tool chosen last; another picture reads as the line.
  TSpeedButton* pressed = ButtonOfImage(LineButton ? LineButton->ImageIndex() : kLineImage);
  if (!pressed) pressed = btnVonal;
  pressed->SetDown(true);
  // Gives the line button a working click from the start, without starting a tool. If its picture
  // is 15, the rectangle button is down and a click starts the rectangle.
  HandOver(pressed);
  SetVisible(false);
}

TSpeedButton* TFrmVonal::ButtonOfImage(int32_t image) const {
  for (TSpeedButton* b : Buttons())
    if (b && b->Tag == image) return b;
  return nullptr;
}

TAction* TFrmVonal::ActionOf(TSpeedButton* button) const {
  if (button == btnVonal) return acVonal;
  if (button == btnPoligon) return acPoligon;
  if (button == btnTeglalap) return acTegla;
  if (button == btnFTeglalap) return acFTegla;
  return nullptr;
}

void TFrmVonal::UpdateActions(bool canStart) {
  acVonal->SetEnabled(canStart);
  acPoligon->SetEnabled(canStart);
  acTegla->SetEnabled(canStart);
  acFTegla->SetEnabled(canStart);
}

void TFrmVonal::GombClick(TSpeedButton* button) {
  // ButtonOfImage may return null for an unknown picture; the palette then stays as it is.
  if (!button) return;
  for (TSpeedButton* b : Buttons()) b->SetDown(false);
  button->SetDown(true);
  HandOver(button);
  HidePalette();
}

void TFrmVonal::HandOver(TSpeedButton* button) {
  if (button && LineButton) {
    const int32_t image = int32_t(button->Tag);
    // Captures the index alone and no pointer to the palette, so the click does not depend on the
    // palette still existing.
    LineButton->OnClick = [image](TObject*) { StartLineTool(image); };
    LineButton->SetImageIndex(image);
    LineButton->SetCaption(button->Caption());
    if (TAction* a = ActionOf(button)) LineButton->SetHint(a->Hint());
  }
}
