/*
 * Builds a floating strip of view buttons and runs the view change behind them. The constructor
 * turns a table row into an action and its button, and the action asks the desktop for its active
 * view only when it runs. UpdateActions sets the enabled and checked states from that view and the
 * task manager. PickView shows a modal picker and then executes one of the same actions, so both
 * routes end in ChangeViewKind.
 */
#include "ui/main/frmNezet.h"

#include <string>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/gdi/PictureStore.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Buttons.h"
#include "ui/main/frN3.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewKindChange.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kPaletteHelpContext = 112;
constexpr int32_t kButtonSize = 25;

struct TViewActionRow {
  const char* Name;
  uint8_t Kind;
  int32_t Caption, Hint;
  const char* Button;
  const char* Glyph;
};
// The row order matches the action and button arrays in the constructor and the action array in
// UpdateActions, which are paired with it by index; a row moved here must move there too.
constexpr TViewActionRow kViewActions[] = {
    {"acNezetXZ", 0, 1372, 1373, "btnNezetXZ", "VIEW_XZ"},
    {"acNezetXY", 1, 1376, 1377, "btnNezetXY", "VIEW_XY"},
    {"acNezetYZ", 2, 1374, 1375, "btnNezetYZ", "VIEW_YZ"},
    {"acPersp", 3, 1371, 1370, "btnPersp", "VIEW_PERSP"},
};
constexpr int32_t kTextPickerHint = 298;

}  // namespace

TFrmNezet::TFrmNezet(TComponent* AOwner, TModellViewDesktop* desktop) : TFloatingTool(AOwner), desktop_(desktop) {
  SetName("FrmNezet");
  HelpContext = kPaletteHelpContext;
  Actions = new TActionList(this);
  int32_t left = 0;
  auto button = [&](const char* name, TAction* a, const char* glyph) {
    auto* b = new TSpeedButton(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetBounds(left, 0, kButtonSize, kButtonSize);
    b->SetFlat(true);
    b->SetShowHint(true);
    if (glyph) b->SetGlyphFile(PictureFolder() + glyph + ".bmp");
    if (a) b->SetAction(a);
    left += kButtonSize;
    return b;
  };
  TAction** actions[] = {&acNezetXZ, &acNezetXY, &acNezetYZ, &acPersp};
  TSpeedButton** buttons[] = {&btnNezetXZ, &btnNezetXY, &btnNezetYZ, &btnPersp};
  for (size_t i = 0; i < std::size(kViewActions); ++i) {
    const TViewActionRow& r = kViewActions[i];
    auto* a = new TAction(this);
    a->SetName(r.Name);
    a->SetActionList(Actions);
    const std::string caption = ProgramText(r.Caption);
    a->SetCaption(caption);
    a->SetHint(StripMenuCaption(caption) + "|" + ProgramText(r.Hint));
    a->OnExecute = [this, kind = r.Kind](TObject*) { ChangeViewKind(desktop_ ? desktop_->ActiveView() : nullptr, kind); };
    *actions[i] = a;
    *buttons[i] = button(r.Button, a, r.Glyph);
  }
  ac3Nezet = new TAction(this);
  ac3Nezet->SetName("ac3Nezet");
  ac3Nezet->SetActionList(Actions);
  ac3Nezet->SetHint(ProgramText(kTextPickerHint));
  ac3Nezet->OnExecute = [this](TObject*) { PickView(); };
  btn3Nezet = button("btn3Nezet", ac3Nezet, "VIEW_PICK");
  btnMunkasik = button("btnMunkasik", nullptr, nullptr);
  btnMunkasik->SetVisible(false);
  // Six buttons of 25 leave left at 150; taking one off gives 125, so the hidden last button gets
  // no room.
  SetClientWidth(left - kButtonSize);
  SetClientHeight(kButtonSize);
  UpdateActions();
  SetVisible(false);
}

void TFrmNezet::UpdateActions() {
  TViewPanel* view = desktop_ ? desktop_->ActiveView() : nullptr;
  const bool may = view && TaskManager && TaskManager->CanStart(kLevelZoom);
  TAction* actions[] = {acNezetXZ, acNezetXY, acNezetYZ, acPersp};
  for (size_t i = 0; i < std::size(actions); ++i) {
    actions[i]->SetEnabled(may);
    actions[i]->SetChecked(view && view->GetViewKind() == kViewActions[i].Kind);
  }
  // may implies a view and so a desktop; without them the && stops before desktop_ is read.
  ac3Nezet->SetEnabled(may && !desktop_->Busy);
}

void TFrmNezet::PickView() {
  TViewPanel* view = desktop_ ? desktop_->ActiveView() : nullptr;
  if (!view || desktop_->Busy || !TaskManager || !TaskManager->CanStart(kLevelZoom)) return;
  TaskManager->EndTasksFrom(kLevelZoom);
  // Paired with ActivateCurrent in the guard below, which runs on leaving the method, after the
  // chosen action too.
  TaskManager->DeactivateCurrent();
  auto* button = dynamic_cast<TSpeedButton*>(RollButton());
  const bool wasDown = button && button->Down();
  TScopeExit back{[button, wasDown] {
    if (button) button->SetDown(wasDown);
    if (TaskManager) TaskManager->ActivateCurrent();
  }};
  if (button) button->SetDown(true);
  int32_t pick = TfrmN3::kCancel;
  desktop_->SetBusy(true);
  {
    // Declared before the picker, so the picker is destroyed first; the desktop is idle again
    // before the action runs.
    TScopeExit idle{[this] { desktop_->SetBusy(false); }};
    TfrmN3 picker(Owner(), *desktop_);
    pick = picker.ShowModal();
  }
  // Indexed by the picker's result, in another order than kViewActions: YZ stands before XY here.
  // A result outside the range tested below runs nothing.
  TAction* actions[] = {nullptr, acNezetXZ, acNezetYZ, acNezetXY, acPersp};
  if (pick >= TfrmN3::kFront && pick <= TfrmN3::kPerspective) actions[pick]->Execute();
}
