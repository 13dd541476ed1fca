// What the column window gives its panels, drawings and coordinate window:
// the working section data, the check driver's rows and code, the popup menu,
// and the controls of the window that follow the active panel (view buttons,
// mode combo, scale boxes, level combo, check page). The window implements
// it and hands itself to the panels it creates; a test host can implement
// only what it needs.
#pragma once

#include <cstdint>

class TBitmap;
class TDBSzabvanyObj;
class TEUCinoutdrw;
class TfrmKoord;
class TPaintDevice;
class TPopupMenu;
class TSwapVRIge;
class TTaskPanel;
struct TVBOWindowData;

// What the check page's controls show for the active result panel.
struct TVBOPanelControls {
  uint8_t Mode = 0;
  bool ScalesEnabled = false;  // modes 1 to 4
  double H = 1, V = 1;         // the panel's scales of its mode (when enabled)
  bool LevelEnabled = false;   // mode 4
  int32_t Level = 0;           // the driver's current level - 1 (when enabled)
};

class TVBOWindowLink {
 public:
  virtual ~TVBOWindowLink() = default;

  virtual TVBOWindowData& WindowData() = 0;
  // The driver of the check page (the result desktop's); nullptr before it exists.
  virtual TEUCinoutdrw* CheckDriver() { return nullptr; }
  // The design-force rows and the design code the diagrams mark the rows with.
  virtual const TSwapVRIge* ForceRows() { return nullptr; }
  virtual const TDBSzabvanyObj* DesignCode() { return nullptr; }
  virtual TPopupMenu* PanelPopup() { return nullptr; }
  // The coordinate window of the column window (nullptr: none).
  virtual TfrmKoord* CoordWindow() { return nullptr; }

  // A panel's zoom or pan starts (kind 1 zoom in, 2 zoom out, 4 pan): the
  // window presses its matching button, puts the task's cursor at the
  // coordinate window's point and switches the cursor constraint off; the
  // end releases the button and switches the constraint on again.
  virtual void ViewButtonPressed(uint8_t kind) { (void)kind; }
  virtual void ViewButtonReleased(uint8_t kind) { (void)kind; }
  // The section panel's check: the check page may be entered.
  virtual void SetCheckPageEnabled(bool enabled) { (void)enabled; }
  // The active result panel's state shown by the check page's controls;
  // the mode is the display mode while the coordinate action is updated.
  virtual void ShowPanelControls(const TVBOPanelControls& controls) { (void)controls; }
  // The view buttons and menu items now act on this panel.
  virtual void BindViewActions(TTaskPanel* panel) { (void)panel; }
  // A picture of a panel: the window copies its visible information lists
  // in at their places relative to the panel (the section list over the
  // section panel, both lists over a result panel).
  virtual void CopyInfoLists(TTaskPanel* panel, TBitmap& picture) { (void)panel, (void)picture; }
  // A drawing of a panel on another device (clipboard, picture file,
  // printing): the window draws its visible information lists onto it at
  // their places over the panel (section list first, then result list).
  virtual void DrawInfoLists(TTaskPanel* panel, TPaintDevice& device) { (void)panel, (void)device; }
};
