// The arc resolution window: a small floating window that lives as long as
// an arc tool and holds the number of segments of the next arc. A change
// applies to the next preview; the value is kept in the settings. Its Cancel
// asks the tool to end at the next mouse move.
#pragma once

#include <cstdint>
#include <functional>

#include "ui/controls/Floatfrm.h"

class TButton;
class TLabel;
class TTmrEdit;
class TKorivTask;

class TfrmKorIvFeloszt : public TFloatingForm {
 public:
  static constexpr int32_t kTextLabel = 4942, kTextCancel = 221;

  explicit TfrmKorIvFeloszt(TComponent* AOwner);
  ~TfrmKorIvFeloszt() override;

  TLabel* lbFelosztas = nullptr;
  TTmrEdit* edFeloszt = nullptr;
  TButton* btnCancel = nullptr;
  TKorivTask* Task = nullptr;  // the tool it serves, not owned
  // Cancel pressed: the tool is to end.
  std::function<void()> OnFinish;
  // The window goes: the tool forgets it.
  std::function<void()> OnGone;

  // The edit's value brought into the resolution's range.
  int32_t Resolution() const;
  // Under the main window's arc button: at its left edge, 10 pixels below it.
  void PlaceUnderArcButton();

  void edFelosztExit();
  void btnCancelClick();

 private:
  void FormShow();
  void Store();
};
