// A pop-up tool palette (zoom, view, symbols, numbering, layers, display
// mode ...): no title bar; it closes itself when the user clicks elsewhere,
// presses a system key or, in auto-hide mode, moves the mouse away from it
// and from the button that rolled it out. While shown it is registered as
// the shown palette, to which the main window sends the mouse clicks. A
// click that hides it gives the focus back to the active view.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/vcl/Form.h"

class TAction;
class TActionList;
class TSpeedButton;

class TFloatingTool : public TForm {
 public:
  explicit TFloatingTool(TComponent* AOwner);
  ~TFloatingTool() override;

  bool AutoHide = false;
  bool HideOnClick = true;
  // Pixels around the palette (and the roll button) that still count as on
  // them in auto-hide mode.
  int32_t MouseBorder = 0;
  // Gets the focus when the palette hides (not in auto-hide mode).
  TWinControl* NextFocus() const { return nextFocus_; }
  void SetNextFocus(TWinControl* c);
  // Gets the focus back when an auto-hide palette hides.
  HWND PrevFocus = nullptr;
  // The button that rolled the palette out.
  TControl* RollButton() const { return rollButton_; }
  void SetRollButton(TControl* c);
  TNotifyEvent OnWindowPosChanged;

  // Hides the palette; an error on the way is of no consequence.
  void HidePalette();
  void SetVisible(bool v) override;

 protected:
  void WndProc(TMessage& msg) override;
  void Notification(TComponent* c, TOperation op) override;
  // In auto-hide mode: hides when the mouse lies neither on the palette nor
  // on the roll button.
  void CheckMouse();
  // One button of the palette's row of tools: a flat speed button of group
  // 1 at left (width × height), tagged with its tool's picture, showing
  // caption, with its action (hint, execute) in list.
  TSpeedButton* AddToolButton(TActionList* list, const char* buttonName, const char* actionName, int32_t image,
                              const std::string& hint, const std::string& caption, int32_t left, int32_t width,
                              int32_t height, std::function<void()> execute, TAction*& action);

 private:
  TWinControl* nextFocus_ = nullptr;
  TControl* rollButton_ = nullptr;
};
