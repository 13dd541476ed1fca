// The three small adapters of the beam reinforcement window: its drawing
// panel (a task panel whose view is the window's page), its coordinate
// window (the section-plane fields, kept inside the window) and its picture
// generator (the whole drawing, the page the panel shows, in the panel's
// proportions). Each reaches the window through the reference it is given.
#pragma once

#include <cstdint>

#include "graphics/devices/devWMF.h"
#include "ui/tasks/frKoord.h"
#include "ui/views/KorvTaskPanel.h"

class TfrmGerEll;

// Every part of the beam drawing.
constexpr uint32_t kGerAllParts = 0x3FFFF;

class TGerEllTaskPanel : public TKorvTaskPanel {
 public:
  TGerEllTaskPanel(TComponent* AOwner, TTaskDesktop* desktop, TfrmGerEll* window);

  TfrmGerEll* Window;

  // Inherited, then the panel shows no axes symbol of its own (flag 0x40).
  void InitControls() override;
  // Only when a zoom task may start: the zoom task runs, its cursor starts
  // at the coordinate window's point with the constraint off, and the
  // window's button of that kind is pressed.
  void PressViewButton(uint8_t kind) override;
  // Inherited; the button is released and the constraint is on again.
  void ReleaseViewButton(uint8_t kind, bool commit) override;
  // The page window of the page the window shows.
  void GetModelExtent(double& xMin, double& yMin, double& xMax, double& yMax) override;
  void PaintGDI() override;
};

class TGerEllKoord : public TfrmKoord {
 public:
  TGerEllKoord(TComponent* AOwner, TfrmGerEll* window);

  TfrmGerEll* Window;

  // Cylindrical kind 0, section-coordinate lengths, angles, the section
  // plane, relative fields, X and h out of use; the captions with the unit.
  void InitFields();
  // The bottom-right corner of the window's panel, 4 pixels inside, in the
  // parent's coordinates.
  void PlaceDefault();
  // The parent's client area inset by 4 pixels; empty without a parent.
  void GetAllowedRect(TRect& r) override;
  void OriginMark(bool draw) override;
  void FocusActiveView() override;
};

class TGerMetafileGenerator : public TFixedViewGenerator {
 public:
  explicit TGerMetafileGenerator(TfrmGerEll* window);

  TfrmGerEll* Window;
  // The picture's size in pixels; 0: the panel's size.
  int32_t PictureWidth = 0, PictureHeight = 0;

  void DrawPanel(int32_t panel, TPaintDevice& device) override;
  void GetPageSize(int32_t& width, int32_t& height) override;
  void GetPanelWindow(int32_t panel, double& xMin, double& xMax, double& yMin, double& yMax) override;
  // The chain's length over the drawing's x extent.
  double ScaleX() override;
};
