// The selection palette: a small floating window over the model views with
// the three mode buttons, the shape button (its roll opens the shape
// palette), select-all, previous selection, parts and filter, and, while a
// selection tool runs, OK and Cancel. Its state lives in TKijeloloState,
// which it owns and binds as the program's palette.
#pragma once

#include <functional>

#include <cstdint>
#include <memory>

#include "ui/controls/Floatfrm.h"
#include "ui/tasks/KijeloloState.h"

class TButton;
class TSpeedButton;
class TToolTrigButton;
class TfrmJelTip;

constexpr int32_t kSelectionPaletteNumber = 14;
constexpr int32_t kSelectionPaletteHelp = 110;

class TfrmKijelolo : public TFloatingForm {
 public:
  explicit TfrmKijelolo(TComponent* AOwner);
  ~TfrmKijelolo() override;

  TKijeloloState& State() { return state_; }

  TSpeedButton *btnKival = nullptr, *btnVisszavon = nullptr, *btnInvert = nullptr;
  TSpeedButton *btnOsszes = nullptr, *btnElozo = nullptr, *btnReszlet = nullptr, *btnSzuro = nullptr;
  TSpeedButton* btnTipus = nullptr;
  TButton *btnOK = nullptr, *btnCancel = nullptr;
  // The shape palette that the shape button rolls out; not owned.
  TfrmJelTip* ShapePalette = nullptr;
  // The parts button: the program opens its parts palette beside it, whose
  // choice comes back through PartChosen.
  std::function<void(TSpeedButton* button)> OnPartsButton;

  // --- operations of the palette ---
  void SetAllowedKinds(const TObjKindSet& kinds) { state_.SetAllowedKinds(kinds); }
  void SetFilter(const TObjKindSet& kinds) { state_.SetFilter(kinds); }
  uint8_t GetMode() const { return state_.GetMode(); }
  void SetMode(uint8_t mode) { state_.SetMode(mode); }
  uint8_t GetShape() const { return state_.GetShape(); }
  void SetShape(uint8_t shape) { state_.SetShape(shape); }
  void SaveState() { state_.SaveState(); }
  void RestoreState() { state_.RestoreState(); }
  void Reset() { state_.Reset(); }
  void PartChosen(int32_t part) { state_.PartChosen(part); }
  // Shows OK and Cancel while a selection tool runs.
  void SetModal(bool modal);

  void ModeClick(uint8_t mode);
  void btnTipusRoll();
  // The shape button's picture for a shape; an unknown shape keeps it.
  static const char* ShapeGlyph(uint8_t shape);
  // The default place: 5 pixels in from the desktop's top left corner.
  void PlaceDefault();
  // The palette and its shape palette moved into another window, as its
  // children: a window running modally shuts out the input of every other
  // window, the palettes' own included. nullptr gives them back to the
  // window they came from. focus: the control of host that gets the focus
  // when the shape palette hides (its own choice comes back with the palettes).
  void MoveInto(TWinControl* host, TWinControl* focus = nullptr);
  // The window the palettes lie in now.
  TWinControl* Host() const { return Parent(); }

 private:
  void ShowState();
  void ShowModalButtons(bool modal);
  TKijeloloState state_;
  uint8_t shownShape_ = 255;
  // Where the palettes lay before MoveInto; nullptr while they are at home.
  TWinControl* home_ = nullptr;
  TWinControl* shapeHome_ = nullptr;
  TWinControl* shapeFocus_ = nullptr;
  bool moved_ = false;
};

// The program's selection palette window; nullptr while there is none.
extern TfrmKijelolo* frmKijelolo;
