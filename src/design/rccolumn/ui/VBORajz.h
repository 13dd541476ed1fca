// The column drawing: the cross-section with its bars, cover line, grid,
// axis symbol, relative-origin marker and reference cross on the input page
// and in the section modes of the check page, the interaction diagrams in
// the diagram modes, and the coordinate labels of corners and bars. It draws
// for one panel in that panel's display mode; the panel gives it its scales
// and its entry in the check driver.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "design/rccolumn/VBOLabelLayout.h"
#include "design/rccolumn/VBOPanelState.h"
#include "graphics/drawing/StdDrawing.h"

class TVBOSurfaceView;
class TVBOWindowLink;

// What the drawing asks of the panel it draws for.
class TVBODrawingPanel {
 public:
  virtual ~TVBODrawingPanel() = default;
  // The panel's entry in the check driver; -1 for the section panel.
  virtual int32_t ViewId() const { return -1; }
  virtual double ScaleH(int32_t mode) const { (void)mode; return 1.0; }
  virtual double ScaleV(int32_t mode) const { (void)mode; return 1.0; }
  // The panel's own GDI device: the surface of mode 1 is rendered by the
  // panel itself there, and drawn as lines only on other devices.
  virtual const TPaintDevice* OwnDevice() const = 0;
  // Pending change kinds taken off (the outline polygons are up to date).
  virtual void ValidateChanges(const TVBOChanges& kinds) { (void)kinds; }
  // The panel's three-dimensional surface (mode 1); nullptr when it has none.
  virtual TVBOSurfaceView* SurfaceView() { return nullptr; }
};

// Column drawing colours 1 to 9 (index 0 unused), copied from the drawing
// colour table at every draw.
using TColumnDrawColors = std::array<TColor, 10>;
// The drawing colour table entries they come from.
constexpr std::array<int32_t, 10> kColumnDrawColorEntries{0, 67, 67, 79, 61, 11, 10, 1, 67, 67};
TColumnDrawColors ColumnDrawColors();

// The fixed styles and colour table entries of the drawing.
constexpr int32_t kVBOSectionStyle = 78, kVBOBarStyle = 79, kVBOGridStyle = 44, kVBOAxesStyle = 50;
constexpr int32_t kVBOSectionColorEntry = 1, kVBOLabelColorEntry = 7, kVBOCoverColorEntry = 67,
                  kVBOReferenceColorEntry = 70;

class TVBORajz : public TStdDrawing {
 public:
  TVBORajz(TPaintDevice* device, TVBODrawingPanel* panel, uint8_t mode, TVBOWindowLink* window);

  uint8_t Mode = 0;
  TVBODrawingPanel* Panel;
  TVBOWindowLink* Window;
  TColumnDrawColors Colors{};

  void Setup(uint8_t clear) override;
  void Draw() override;
  void PrepareDraw() override {}

  void PaintGrid();
  void PaintMarkers();
  void PaintAxesSymbol();
  void DrawCoverLine();
  void DrawCornerLabels();
  void DrawBarLabels();
  // Writes a block of lines at an anchor in the label colour (the font
  // colour is given back afterwards).
  void WriteLabelBlock(const std::vector<std::string>& lines, const TLabelAnchor& anchor);

  // What the last draw did, for the tests of the panels.
  struct TDrawn {
    bool Grid = false, Section = false, CoverLine = false, Bars = false, Diagram = false;
    bool ReferenceCross = false, OriginMarker = false, AxesSymbol = false;
    int32_t CornerLabels = 0, BarLabels = 0;
  };
  TDrawn Drawn;

 private:
  // The one place the interaction diagrams are drawn from: grid (step 0),
  // curves with the force rows (1), axes, titles and level labels (2), with
  // the panel's scales of its mode (mode 5 placed at the reference point).
  void PaintDiagramPart(int32_t step);
};
