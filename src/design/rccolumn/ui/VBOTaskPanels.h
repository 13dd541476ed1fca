// The panels of the column window: the section panel of the input page and
// the result panels of the check page, both task panels (the task stack gets
// their mouse and keys, the view tools zoom, pan and undo as in the model
// views) drawing through a column drawing on their GDI device. Each keeps a
// set of pending changes (redraw, repaint, section box, outline polygons)
// and brings them up to date in a fixed order. A result panel has its own
// display mode, H and V scales per mode and entry in the check driver; the
// check page's desktop owns the driver and splits and closes its panels.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "design/rccolumn/EUCinoutdrw.h"
#include "design/rccolumn/VBOPanelState.h"
#include "design/rccolumn/ui/VBORajz.h"
#include "ui/views/KorvTaskPanel.h"
#include "ui/views/TaskDesktop.h"

class TVBOSurfaceView;
class TVBOWindowLink;
class TVBOMultiTaskDesktop;
struct TVBOWindowData;

// All parts of a drawing.
constexpr uint32_t kVBOAllParts = 0x3FFFF;
// The mode a new result panel starts in: the N-My curves, which draw from
// the first calculation on. The three-dimensional surface stays a mode a
// panel may be switched to.
constexpr uint8_t kVBONewPanelMode = kVBOModeNMy;

// What both column panels share: the window, the drawing, the pending set.
class TVBOPanelBase : public TKorvTaskPanel, public TVBODrawingPanel {
 public:
  TVBOPanelBase(TComponent* AOwner, TTaskDesktop* desktop, int32_t splitterIndex, float left, float top, float width,
                float height, TVBOWindowLink* window);
  ~TVBOPanelBase() override;

  TVBOWindowLink* Window;
  std::unique_ptr<TVBORajz> Drawing;
  TVBOChanges Pending;

  using TKorvTaskPanel::Invalidate;
  using TKorvTaskPanel::Update;
  // Adds kinds to the pending set: a repaint invalidates the window, a
  // redraw marks the view for drawing again.
  void Invalidate(const TVBOChanges& kinds);
  // Takes kinds off; with neither redraw nor repaint left the window is up to date.
  void Validate(const TVBOChanges& kinds);
  // Brings the pending kinds of the set up to date: section box, outline
  // polygons, then the picture (drawn again or the back buffer shown). False
  // when a step failed; the cursor comes back and the kinds are taken off
  // in every case.
  bool Update(const TVBOChanges& kinds);
  // The panel's GDI paint: the whole drawing onto the device.
  void PaintGDI() override;

  // --- the view tools ---
  void PressViewButton(uint8_t kind) override;
  void ReleaseViewButton(uint8_t kind, bool commit) override;
  void ProjectorChanged(TProjector* projector, TProjChangedParamSet changed) override;
  // The panel's picture with the window's information lists copied in.
  std::unique_ptr<TBitmap> CreateSnapshotBitmap() override;

  // --- TVBODrawingPanel ---
  const TPaintDevice* OwnDevice() const override;
  void ValidateChanges(const TVBOChanges& kinds) override { Update(kinds); }

  // The world length of a pixel of the panel's view (0 before it has a size).
  double DeviceResolution() const;
  TVBOWindowData* Data() const;
  // Times the outline polygons were built (tests).
  int32_t PickBuilds = 0;

 protected:
  // Whether a resize or zoom asks for the outline polygons again.
  virtual bool OutlinesFollowView() const { return true; }
  virtual void AfterUpdate() {}
  // The panel renders its picture with OpenGL (the surface of mode 1): a
  // redraw renders it again instead of drawing onto the device.
  virtual bool RendersOwnPicture() const { return false; }
  // The output of the GDI device goes to its bitmap, drawn over by the tasks.
  void UseBitmapOutput();
};

// The section panel of the input page: the cross-section with its bars.
class TVBOEllTaskPanel : public TVBOPanelBase {
 public:
  TVBOEllTaskPanel(TComponent* AOwner, TTaskDesktop* desktop, TVBOWindowLink* window);

  void InitControls() override;
  void GetModelExtent(double& xMin, double& yMin, double& xMax, double& yMax) override;

 protected:
  // The check page may be entered with a cross-section and either a stored
  // column section or bars.
  void AfterUpdate() override;
};

// A result panel of the check page.
class TVBOEllMultiTaskPanel : public TVBOPanelBase {
 public:
  TVBOEllMultiTaskPanel(TComponent* AOwner, TVBOMultiTaskDesktop* desktop, int32_t splitterIndex, float left,
                        float top, float width, float height, TVBOWindowLink* window);

  // A new panel at the fractions of the desktop (kVBONewPanelMode, scales 1,
  // a new entry in the driver); the task cursor is hidden while it is made.
  static TVBOEllMultiTaskPanel* Create(TVBOMultiTaskDesktop* desktop, float left, float top, float width,
                                       float height, int32_t splitterIndex);
  // A new panel like the source: its mode, scales, view settings in the
  // driver, display flags, shading, angles and projection.
  static TVBOEllMultiTaskPanel* CreateFrom(TVBOEllMultiTaskPanel* source, float left, float top, float width,
                                           float height);

  TVBOMultiTaskDesktop* MultiDesktop;
  std::array<int32_t, 4> ListIds{};  // OpenGL lists: axes, wireframe, filled surface, outline
  // The three-dimensional surface of mode 1 (its lists, records and drawing).
  std::unique_ptr<TVBOSurfaceView> Surface;
  ~TVBOEllMultiTaskPanel() override;

  void InitControls() override;
  void GetModelExtent(double& xMin, double& yMin, double& xMax, double& yMax) override;

  uint8_t GetMode() const { return mode_; }
  void SetMode(uint8_t mode);
  double GetScaleH(int32_t mode) const { return scales_.GetH(mode); }
  double GetScaleV(int32_t mode) const { return scales_.GetV(mode); }
  void SetScaleH(int32_t mode, double value) { scales_.SetH(mode, value); }
  void SetScaleV(int32_t mode, double value) { scales_.SetV(mode, value); }
  void ResetScales() { scales_.Reset(); }
  const TVBOScales& Scales() const { return scales_; }
  // The check page's controls show this panel's mode, scales and level.
  void SyncControls();
  // The panel became the active one: controls and view actions follow it.
  void PanelEntered();
  TVector3 GetSceneMin() const;
  TVector3 GetSceneMax() const;
  // The driver's ranges of the surface (zeros before a calculation).
  TVBORanges Ranges() const;

  // The OpenGL lists of the surface (mode 1 only).
  void BuildGLLists(TGLPanelStatusSet reqLists, TGLPanelStatusSet& invalidLists) override;
  void DrawGLLists(TGLPanelStatusSet reqLists, TGLPanelStatusSet& invalidLists) override;

  // --- TVBODrawingPanel ---
  TVBOSurfaceView* SurfaceView() override { return Surface.get(); }
  int32_t ViewId() const override { return viewId_; }
  double ScaleH(int32_t mode) const override { return scales_.GetH(mode); }
  double ScaleV(int32_t mode) const override { return scales_.GetV(mode); }

 protected:
  bool OutlinesFollowView() const override { return VBOModeShowsSection(mode_); }
  bool RendersOwnPicture() const override { return mode_ == kVBOModeSurface; }

 private:
  void Construct(int32_t viewId);
  uint8_t mode_ = kVBONewPanelMode;
  TVBOScales scales_;
  int32_t viewId_ = -1;
};

// The check page's desktop: owns the check driver, splits into result panels.
class TVBOMultiTaskDesktop : public TKorvTaskDesktop {
 public:
  TVBOMultiTaskDesktop(TComponent* AOwner, TWinControl* parent, TVBOWindowLink* window,
                       TColumnProgress progress = {});
  ~TVBOMultiTaskDesktop() override;

  TVBOWindowLink* Window;
  std::unique_ptr<TEUCinoutdrw> Driver;
  int32_t ListCounter = 0;

  void CreateContents() override;
  void CreateFirstPanel() override;
  void CreateSplitPanel(TTaskPanel* source, float left, float top, float width, float height) override;

  TVBOEllMultiTaskPanel* ResultPanel(int32_t index) const;
  TVBOEllMultiTaskPanel* ActiveResultPanel() const;
  int32_t NextListId() { return ++ListCounter; }
  // On every panel in panel order.
  void RebuildAll();
  void InvalidateAll(const TVBOChanges& kinds);
  bool UpdateAll(const TVBOChanges& kinds);
  void SetAllSceneBounds();

  // --- the check page's controls acting on the active panel ---
  // The mode combo chose a mode: the boxes' values are kept as the scales of
  // the panel's old mode, then the panel takes the new mode.
  void ChooseMode(uint8_t mode, double hBox, double vBox);
  // The H or V box changed.
  void ApplyScaleH(double value);
  void ApplyScaleV(double value);
  // Splits the active panel in half (vertical: side by side), the autosave
  // timer suspended and the desktop busy meanwhile; false when busy.
  bool SplitActive(bool vertical);
  // Closes the active panel when it is not the last one.
  bool CloseActive();
  // The display-mode button's image in the main window's tool images: 14
  // for a wireframe surface, 15 for a solid one with edges, 0 for another
  // shading; -1 while the button is disabled (input page, or the active
  // panel not showing the surface).
  int32_t DisplayModeGlyph() const;
};
