// The display-mode palette of the column window's check page: wireframe or
// hidden-line shading of the active result panel's surface, two grouped
// buttons that may all be up. It rolls out of the window's display-mode
// button and hides when the mouse leaves it.
#pragma once

#include <cstdint>
#include <functional>

#include "graphics/devices/GlPanel.h"
#include "ui/controls/FloatPnl.h"

class TAction;
class TActionList;
class TSpeedButton;
class TWinControl;

// What the palette needs of the column window.
struct TColumnShadingHost {
  // The active result panel (none when the window has none).
  std::function<TGlPanel*()> ActivePanel;
  // The window is repainted.
  std::function<void()> Repaint;
};

class TfrmVBOAbrMod : public TFloatingTool {
 public:
  static constexpr int32_t kWireframeImage = 0, kHiddenImage = 1;

  TfrmVBOAbrMod(TComponent* AOwner, TColumnShadingHost host);

  TActionList* ActionList1 = nullptr;
  TAction *acDrotvaz = nullptr, *acTakart = nullptr, *acTest = nullptr, *acLatvany = nullptr;
  TSpeedButton *btnDrotvaz = nullptr, *btnTakart = nullptr;

  // Rolls out beside the button: left edge at its right edge, top 3 pixels
  // above its top; the active panel gets the focus back when it hides.
  void ShowAt(TControl* rollButton);
  // Each action checked exactly when the active panel shows its shading.
  void UpdateActions();
  void acDrotvazExecute();
  void acTakartExecute();
  void PaletteMouseDown(TMouseButton button);

 private:
  void SetShading(TGLShading shading);
  TColumnShadingHost host_;
};
