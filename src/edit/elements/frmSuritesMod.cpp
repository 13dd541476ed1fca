/*
 * A floating palette of four mode buttons that drives one tool bar button. A click marks the mode,
 * copies its picture, caption and hint to the tool bar button, hides the palette and then runs the
 * mode's main action through the callback. The image index is the key throughout: it finds the
 * table row, the palette button and the action name.
 */
#include "edit/elements/frmSuritesMod.h"

#include <utility>

#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"

namespace {

constexpr int32_t kButtonWidth = 100, kButtonHeight = 25;

struct TRefinementPaletteRow {
  const char* Button;
  const char* Action;  // the palette's own
  const char* MainAction;
  int32_t Image;
  int32_t Hint;
  int32_t Caption;  // the tool bars show captions, not pictures
};
// The row order must match the arrays of actions and buttons in the constructor, which are filled
// by the same index.
constexpr TRefinementPaletteRow kRows[] = {
    {"btnSur1", "acSur1", "acAltSurit", TfrmSuritesMod::kLargestSideImage, 1165, 13675},
    {"btnSur2", "acSur2", "acTartSurit", TfrmSuritesMod::kHalvingImage, 1166, 13674},
    {"btnSur3", "acSur3", "acCspSurit", TfrmSuritesMod::kNodesImage, 1408, 13672},
    {"btnSur4", "acSur4", "acElSurit", TfrmSuritesMod::kLinesImage, 1409, 13673},
};

}  // namespace

// Null for an image that belongs to no row.
const char* TfrmSuritesMod::ActionName(int32_t image) {
  for (const TRefinementPaletteRow& row : kRows)
    if (row.Image == image) return row.MainAction;
  return nullptr;
}

TfrmSuritesMod::TfrmSuritesMod(TComponent* AOwner, TToolButton* button, TRunAction run)
    : TFloatingTool(AOwner), SurButton(button), run_(std::move(run)) {
  SetName("frmSuritesMod");
  HelpContext = kHelpContext;
  Actions = new TActionList(this);
  TAction** actions[] = {&acSur1, &acSur2, &acSur3, &acSur4};
  TSpeedButton** buttons[] = {&btnSur1, &btnSur2, &btnSur3, &btnSur4};
  int32_t left = 0;
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const TRefinementPaletteRow& row = kRows[i];
    const int32_t image = row.Image;
    *buttons[i] = AddToolButton(Actions, row.Button, row.Action, image, ProgramText(row.Hint),
                                ProgramText(row.Caption), left, kButtonWidth, kButtonHeight,
                                [this, image] {
                                  // The palette is updated and hidden before the action runs, so
                                  // the tool bar button already shows the new mode when the tool
                                  // starts.
                                  GombClick(ButtonOfImage(image));
                                  if (run_) run_(ActionName(image));
                                },
                                *actions[i]);
    left += kButtonWidth;
  }
  // Four buttons of 100 make the palette 400 wide.
  SetClientWidth(left);
  SetClientHeight(kButtonHeight);
  // The button's picture names the mode chosen last; with another nothing is chosen.
  if (TSpeedButton* pressed = ButtonOfImage(SurButton ? SurButton->ImageIndex() : -1)) {
    pressed->SetDown(true);
    // Only the hand-over is needed here, not a full click: no action may run while the palette is
    // being built.
    HandOver(pressed);
  }
  SetVisible(false);
}

// Relies on each button's Tag holding its image index.
TSpeedButton* TfrmSuritesMod::ButtonOfImage(int32_t image) const {
  for (TSpeedButton* b : Buttons())
    if (b && b->Tag == image) return b;
  return nullptr;
}

TAction* TfrmSuritesMod::ActionOf(TSpeedButton* button) const {
  if (button == btnSur1) return acSur1;
  if (button == btnSur2) return acSur2;
  if (button == btnSur3) return acSur3;
  if (button == btnSur4) return acSur4;
  return nullptr;
}

// All four modes share one condition: a tool can start and there are surfaces to refine.
void TfrmSuritesMod::UpdateActions(bool canStart, bool hasSurfaces) {
  const bool on = canStart && hasSurfaces;
  acSur1->SetEnabled(on);
  acSur2->SetEnabled(on);
  acSur3->SetEnabled(on);
  acSur4->SetEnabled(on);
}

void TfrmSuritesMod::GombClick(TSpeedButton* button) {
  if (!button) return;
  // Releasing all the buttons first leaves exactly one down.
  for (TSpeedButton* b : Buttons()) b->SetDown(false);
  button->SetDown(true);
  HandOver(button);
  HidePalette();
}

void TfrmSuritesMod::HandOver(TSpeedButton* button) {
  if (!button || !SurButton) return;
  const int32_t image = int32_t(button->Tag);
  // From now on a click on the tool bar button repeats this mode without opening the palette. The
  // handler captures the palette itself, so the palette must live as long as the button can be
  // clicked.
  SurButton->OnClick = [this, image](TObject*) {
    if (run_) run_(ActionName(image));
  };
  SurButton->SetImageIndex(image);
  SurButton->SetCaption(button->Caption());
  if (TAction* a = ActionOf(button)) SurButton->SetHint(a->Hint());
}
