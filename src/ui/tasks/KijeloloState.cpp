/*
 * Keeps the mode, shape and kinds that selections obey and reports changes through optional
 * callbacks. New values are stored before the callback runs, so it can read them back from here.
 */
#include "ui/tasks/KijeloloState.h"

#include "ui/tasks/TaskHooks.h"

TKijeloloState* SelectionPalette = nullptr;

TKijeloloState::TKijeloloState()
    : allowed_(DefaultAllowedKinds()),
      filter_(DefaultFilter()),
      savedAllowed_(DefaultAllowedKinds()),
      savedFilter_(DefaultFilter()) {}

void TKijeloloState::KindsChanged() {
  if (OnKindsChanged) OnKindsChanged();
}

// The filter is overwritten too, so a narrower one has to be set afterwards.
void TKijeloloState::SetAllowedKinds(const TObjKindSet& kinds) {
  allowed_ = kinds;
  filter_ = kinds;
  KindsChanged();
}

void TKijeloloState::SetFilter(const TObjKindSet& kinds) {
  filter_ = kinds;
  KindsChanged();
}

void TKijeloloState::SetMode(uint8_t mode) {
  if (mode > kInvert) return;
  mode_ = mode;
  if (OnShown) OnShown();
}

void TKijeloloState::SetShape(uint8_t shape) {
  shape_ = shape;
  if (OnShown) OnShown();
}

// There is one saved set, so a second save replaces the first. Mode and shape are not included.
void TKijeloloState::SaveState() {
  savedAllowed_ = allowed_;
  savedFilter_ = filter_;
}

void TKijeloloState::RestoreState() {
  allowed_ = savedAllowed_;
  filter_ = savedFilter_;
  KindsChanged();
}

void TKijeloloState::Reset() {
  SetMode(kSelect);
  SetShape(kBox);
  SetAllowedKinds(DefaultAllowedKinds());
  // This must follow SetAllowedKinds, which would otherwise leave kind 28 switched on.
  SetFilter(DefaultFilter());
  ResetElementFilter(allowed_);
}

void TKijeloloState::PartChosen(int32_t part) {
  if (OnPartChosen) OnPartChosen(part);
}

void TKijeloloState::SetModal(bool modal) {
  Modal = modal;
  if (OnModalChanged) OnModalChanged(modal);
}

void TKijeloloState::Show(bool show) {
  if (OnShowWindow) OnShowWindow(show);
}

void TKijeloloState::ClickOK() {
  // The result is set first because OnOK may read it.
  ModalResult = kResultOK;
  if (OnOK) OnOK();
}

void TKijeloloState::ClickCancel() {
  ModalResult = kResultCancel;
  if (OnCancel) OnCancel();
}

void TKijeloloState::ClickClose() {
  ModalResult = kResultCancel;
  if (OnClose) OnClose();
}
