/*
 * Offers the two arc tools as a floating palette and keeps the main window's arc button set to the
 * one chosen last. The picture index carries the choice: it picks the task to start, travels in
 * the button's Tag, and is read back from the arc button when the palette is built. A press first
 * updates the buttons and hides the palette, then starts the task.
 */
#include "edit/geometry/frmIv.h"

#include <memory>
#include <string>

#include "edit/geometry/KorivTask.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "ui/views/TaskObj.h"

namespace {
// The buttons carry their names: the tool bars show captions, not pictures.
constexpr int32_t kButtonWidth = 72, kButtonHeight = 25;
}  // namespace

bool StartArcTool(int32_t image) {
  // Checked before a task is built, so a refused start creates nothing.
  if (!TaskManager || !TaskManager->CanStart(kLevelTool)) return false;
  switch (image) {
    case TfrmIv::kCentreImage: return TaskManager->StartTask(std::make_unique<TKorivTask>(kLevelTool));
    case TfrmIv::kThreePointImage: return TaskManager->StartTask(std::make_unique<TKoriv3PTask>(kLevelTool));
    default: return false;
  }
}

TfrmIv::TfrmIv(TComponent* AOwner, TToolButton* arcButton) : TFloatingTool(AOwner), ArcButton(arcButton) {
  SetName("frmIv");
  Actions = new TActionList(this);
  struct TRow {
    const char *Button, *Action;
    int32_t Image, Hint;
    TAction** ActionSlot;
    TSpeedButton** ButtonSlot;
  };
  const TRow rows[] = {{"tbKp2P", "acKp2p", kCentreImage, kTextCentreHint, &acKp2p, &tbKp2P},
                       {"tb3p", "ac3p", kThreePointImage, kTextThreePointHint, &ac3p, &tb3p}};
  int32_t left = 0;
  for (const TRow& row : rows) {
    const int32_t image = row.Image;
    // The slot is the address of this palette's member, so it outlives the local table. The
    // handler reads the button through it at click time, because the button doesn't exist yet when
    // the handler is made.
    TSpeedButton** slot = row.ButtonSlot;
    *slot = AddToolButton(Actions, row.Button, row.Action, image, ProgramText(kTextHint) + "|" + ProgramText(row.Hint),
                          ProgramText(row.Hint), left, kButtonWidth, kButtonHeight,
                          [this, image, slot] {
                            GombClick(*slot);
                            StartArcTool(image);
                          },
                          *row.ActionSlot);
    left += kButtonWidth;
  }
  SetClientWidth(left);
  SetClientHeight(kButtonHeight);
  // The arc button's picture names the tool chosen last.
  TSpeedButton* pressed = ArcButton && ArcButton->ImageIndex() == kThreePointImage ? tb3p : tbKp2P;
  pressed->SetDown(true);
  // Gives the arc button its click handler at start-up, so it can start a tool before the palette
  // has been opened.
  HandOver(pressed);
  SetVisible(false);
}

void TfrmIv::UpdateActions(bool canStart) {
  acKp2p->SetEnabled(canStart);
  ac3p->SetEnabled(canStart);
}

void TfrmIv::GombClick(TSpeedButton* button) {
  if (!button) return;
  for (TSpeedButton* b : Buttons()) b->SetDown(false);
  button->SetDown(true);
  HandOver(button);
  HidePalette();
}

void TfrmIv::HandOver(TSpeedButton* button) {
  if (!button || !ArcButton) return;
  const int32_t image = int32_t(button->Tag);
  // Replaces the previous handler, and captures just the picture index so that the click doesn't
  // depend on this palette.
  ArcButton->OnClick = [image](TObject*) { StartArcTool(image); };
  ArcButton->SetImageIndex(image);
  ArcButton->SetCaption(button->Caption());
  ArcButton->SetHint((button == tb3p ? ac3p : acKp2p)->Hint());
}
