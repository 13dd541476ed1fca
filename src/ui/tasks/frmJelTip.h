// The selection-shape palette: a strip of five buttons that drops from the
// selection palette's shape button and chooses the shape a click on empty
// space draws (box, skew box, polygon, sector, ring).
#pragma once

#include <array>
#include <cstdint>

#include "ui/controls/FloatPnl.h"

class TSpeedButton;
class TfrmKijelolo;

class TfrmJelTip : public TFloatingTool {
 public:
  TfrmJelTip(TComponent* AOwner, TfrmKijelolo* palette);

  TSpeedButton *btnTegla = nullptr, *btnFerdeTegla = nullptr, *btnPoligon = nullptr, *btnKorcikk = nullptr,
               *btnGyuru = nullptr;
  // In the strip's order.
  std::array<TSpeedButton*, 5> Buttons() const { return {btnTegla, btnFerdeTegla, btnPoligon, btnKorcikk, btnGyuru}; }

  // The button's tag gives the shape (12: polygon).
  void GombClick(TSpeedButton* button);
  // The buttons show the palette's shape; the strip lies under its shape button.
  void FormShow();
  void FormHide();
  void SetVisible(bool v) override;

 private:
  TfrmKijelolo* palette_;
};
