// The view of the cross-section editor: the panel the tools work in (the
// section plane, horizontal y to the right and vertical z upwards), what it
// paints (grid, section, axes symbol, origin marker), the coordinate window
// docked in it, the floating table of section properties, and the picture
// generator that draws the editor picture as vectors.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "edit/sections/frSzvInf.h"
#include "graphics/devices/devWMF.h"
#include "graphics/drawing/StdDrawing.h"
#include "ui/tasks/frKoord.h"
#include "ui/views/KorvTaskPanel.h"

class TfrmSzelvenySzerk;
class TSzelvSzerkState;
class TSzelvenyList;

// The window an empty editor shows on full view (metres).
constexpr double kSzerkEmptyWindow[4] = {-0.2, -0.2, 1.6, 0.8};

// The rectangle full view shows: the empty window without elements, else the
// section's bounds with 5 % margins, or 0.05 on every side for a section
// under 0.01 in both directions. Order: min y, min z, max y, max z.
void SzerkFullView(TSzelvSzerkState& state, double window[4]);

// The ten values of the properties table: area, torsion constant, Iy, Iz,
// Iyz, centroid y and z, the two principal moments and their angle; all 0
// without a section.
std::array<double, 10> SzelvInfoValues(TSzelvenyList& sections);
// The rows of the properties table ("text[unit]= |value"), the torsion
// constant "---" when it is not positive while the area is not 0.
std::vector<std::string> SzelvInfoRows(const std::array<double, 10>& values);

class TSzelvTaskPanel : public TKorvTaskPanel {
 public:
  TSzelvTaskPanel(TComponent* AOwner, TTaskDesktop* desktop);

  // The editor window (the parent form, looked up on first use).
  TfrmSzelvenySzerk* Editor();

  void InitControls() override;
  void GetModelExtent(double& xMin, double& yMin, double& xMax, double& yMax) override;
  void PressViewButton(uint8_t kind) override;
  void ReleaseViewButton(uint8_t kind, bool commit) override;
  void ProjectorChanged(TProjector* projector, TProjChangedParamSet changed) override;
  void PaintGDI() override;

 private:
  TfrmSzelvenySzerk* editor_ = nullptr;
};

class TSzelvSzerkRajz : public TStdDrawing {
 public:
  TSzelvSzerkRajz(TPaintDevice* device, TfrmSzelvenySzerk* editor);

  TfrmSzelvenySzerk* Editor;

  void Draw() override;
  void PrepareDraw() override {}
  // The grid of the settings unless both steps are under 3 device pixels.
  void PaintGrid();
  void PaintAxesSymbol();
  void PaintOriginMarker();
};

// The editor's coordinate window: the section plane's two axes in the
// cross-section length unit, relative fields, docked in the editor panel.
class TfrmSzelvKoord : public TfrmKoord {
 public:
  TfrmSzelvKoord(TComponent* AOwner, TfrmSzelvenySzerk* editor);

  TfrmSzelvenySzerk* Editor;

  void InitFields();
  void UpdateEditorCaptions();
  void PlaceWindow();
  void GetAllowedRect(TRect& r) override;
  void OriginMark(bool draw) override;
  void FocusActiveView() override;
};

class TFrmSzelvInfo : public TfrmSzvInf {
 public:
  TFrmSzelvInfo(TComponent* AOwner, TfrmSzelvenySzerk* editor);

  TfrmSzelvenySzerk* Editor;

  void SetValues(const std::array<double, 10>& values);
  // The rows as a framed table in a picture, in the corner of the picture
  // the panel is in on the screen.
  void DrawInfoTable(TPaintDevice& device, int32_t dpiX, int32_t dpiY);
  void GetAllowedRect(TRect& r) override;
};

class TSzelvGenerator : public TFixedViewGenerator {
 public:
  explicit TSzelvGenerator(TfrmSzelvenySzerk* editor) : Editor(editor) { UseViewport1 = false; }

  TfrmSzelvenySzerk* Editor;
  // The page in pixels; 0: the panel's size.
  int32_t PictureWidth = 0, PictureHeight = 0;

  bool IsBitmapPanel(int32_t) override { return false; }
  void DrawPanel(int32_t panel, TPaintDevice& device) override;
  void AfterPanel(int32_t panel, TPaintDevice& device, int32_t dpiX, int32_t dpiY) override;
  void GetPageSize(int32_t& width, int32_t& height) override;
  void GetPanelWindow(int32_t panel, double& xMin, double& xMax, double& yMin, double& yMax) override;
};
