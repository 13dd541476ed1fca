// What every selection in the model views obeys, kept by the selection
// palette: the mode (select, deselect, invert), the shape a click on empty
// space draws, the object kinds that may be selected at all and, among
// them, the kinds switched on. The window shows it; the tasks read it here,
// so that they work (and are tested) without the window.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/geometry/AzonositasRec.h"

class TKijeloloState {
 public:
  // Modes and shapes.
  static constexpr uint8_t kSelect = 0, kDeselect = 1, kInvert = 2;
  static constexpr uint8_t kBox = 0, kSkewBox = 1, kSector = 2, kRing = 3, kPolygon = 4;

  // The program's defaults.
  static TObjKindSet DefaultAllowedKinds() { return TObjKindSet::Of({0, 1, 2, 13, 18, 22, 23, 27, 28, 30, 31, 40}); }
  static TObjKindSet DefaultFilter() { return TObjKindSet::Of({0, 1, 2, 13, 18, 22, 23, 27, 30, 31, 40}); }

  TKijeloloState();

  // How a selection tool on the palette ended.
  static constexpr uint8_t kNoResult = 0, kResultOK = 1, kResultCancel = 2;

  // True while a selection tool runs on the palette.
  bool Modal = false;
  uint8_t ModalResult = kNoResult;
  // Buttons a selection tool enables (the window follows on OnShown).
  bool FilterEnabled = true, PreviousEnabled = true, PartsEnabled = true;
  // The modal flag; the window shows OK and Cancel while it is set.
  void SetModal(bool modal);
  // The window shown or hidden; nothing without a window.
  void Show(bool show);
  // OK, Cancel and the window's close button: the result, then the callback.
  void ClickOK();
  void ClickCancel();
  void ClickClose();

  const TObjKindSet& AllowedKinds() const { return allowed_; }
  const TObjKindSet& Filter() const { return filter_; }
  // Both the allowed kinds and the filter; fires kinds-changed.
  void SetAllowedKinds(const TObjKindSet& kinds);
  void SetFilter(const TObjKindSet& kinds);
  uint8_t GetMode() const { return mode_; }
  // Codes above 2 do nothing.
  void SetMode(uint8_t mode);
  uint8_t GetShape() const { return shape_; }
  void SetShape(uint8_t shape);
  void SaveState();
  // The saved kinds back; fires kinds-changed.
  void RestoreState();
  // Mode select, shape box, the default kinds; the model's element filter
  // is reset to the whole model with the allowed kinds.
  void Reset();
  void PartChosen(int32_t part);
  // Whether the window shows the palette (the select-all button then
  // alternates); false without a window.
  bool Visible() const { return IsVisible && IsVisible(); }

  // Callbacks; unset ones are skipped.
  std::function<void()> OnOK, OnCancel, OnClose, OnSelectAll, OnPreviousSelection, OnKindsChanged;
  std::function<void(int32_t part)> OnPartChosen;
  // The window's buttons follow the mode and the shape.
  std::function<void()> OnShown;
  std::function<bool()> IsVisible;
  std::function<void(bool modal)> OnModalChanged;
  std::function<void(bool show)> OnShowWindow;

 private:
  void KindsChanged();
  TObjKindSet allowed_, filter_, savedAllowed_, savedFilter_;
  uint8_t mode_ = kSelect;
  uint8_t shape_ = kBox;
};

// The program's single palette state (the palette window binds it); nullptr
// while there is none.
extern TKijeloloState* SelectionPalette;
