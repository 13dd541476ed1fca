// The interaction diagrams of a column check, drawn on a paint device from
// the check driver's surface: the N-My and N-Mz curves, the My-Mz contour of
// a panel's current level, the limit eccentricity curves of the levels shown,
// the check points of the design-force rows coloured by their verdict, and
// the axes, ticks, dotted grid and labels around them. The column drawing
// makes one for a panel and calls it with the panel's scales; what the panel
// shows (levels, labels, symbols) comes from the panel's entry in the driver.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/devices/DevStd.h"
#include "platform/types/GraphicsTypes.h"

class TDBSzabvanyObj;
class TEUCinoutdrw;
class TMertekObj;
class TSwapVRIge;
struct TColumnCheckPart;

// Display modes of a column panel.
enum : int32_t {
  kColumnModeSection = 0,
  kColumnModeSurface = 1,
  kColumnModeNMy = 2,
  kColumnModeNMz = 3,
  kColumnModeMyMz = 4,
  kColumnModeEccentricity = 5,
};

// The colours of the diagrams (RGB); the column drawing sets them from the
// drawing colour table before each drawing.
struct TColumnDiagramColors {
  TColor Curve = clNavy;         // curves of modes 2 to 4
  TColor Eccentricity = clNavy;  // eccentricity curves and their labels
  TColor Axes = clBlack;
  TColor Grid = clGray;
  TColor Inside = clGreen;   // a check point whose variant holds
  TColor Outside = clRed;    // one whose variant fails
};

// The placement of a diagram: in modes 1 to 4 the horizontal and vertical
// factors sh and sv, in mode 5 the offsets oh and ov (the section's
// reference point).
struct TDiagramScales {
  double Oh = 0, Ov = 0;
  double Sh = 1, Sv = 1;
};

class TInteractionDiagram {
 public:
  // rows: the design-force rows drawn with the curves (none: no rows);
  // code: the design code that gives each row's check points (none: no rows).
  TInteractionDiagram(const TEUCinoutdrw& driver, const TColumnDiagramColors& colors,
                      const TSwapVRIge* rows = nullptr, const TDBSzabvanyObj* code = nullptr);

  // The tick step of a range divided into about n parts: a whole number of
  // 1000, 100, 10, 5 or 1 (the first that b = trunc(range / n) reaches,
  // b rounded down to a multiple of it); 1 when b is below 1 or not finite.
  static double NiceStep(int32_t n, double range);

  // The plane point of a quantity triple (internal units) in a mode; the
  // moment axis of modes 2 and 3 carries an extra factor of 10; mode 5 takes
  // the eccentricities ey = -Mz / N, ez = My / N.
  static TPoint2D PlanePoint(int32_t mode, double N, double My, double Mz, const TDiagramScales& s);

  // The curve of the mode with the panel's rows. Mode 1 draws nothing here;
  // a mode without a diagram gets a cross over the window and a notice.
  void DrawDiagram(int32_t panel, TPaintDevice& dev, const TDiagramScales& s, int32_t mode);
  // Axes with arrows, titles and ticks (modes 2 to 4); the level labels of
  // mode 5.
  void DrawAxes(int32_t panel, TPaintDevice& dev, const TDiagramScales& s, int32_t mode);
  // The dotted grid with its value labels (modes 2 to 4).
  void DrawGrid(int32_t panel, TPaintDevice& dev, int32_t mode, const TDiagramScales& s);
  // The check points of one row in its three variants, each in the inside
  // or outside colour by its result; nText is written beside the row's point
  // when the panel's force-row N labels are on. Uses the scales of the last
  // diagram drawn (before one, the factors the driver remembers).
  void DrawForceRow(int32_t panel, TPaintDevice& dev, const std::string& nText, const TColumnCheckPart& part,
                    int32_t mode);
  // Axis titles of the mode, each with its display unit in brackets; the
  // level title of mode 4 names the N of the panel's current level.
  void GetDiagramTitles(int32_t panel, int32_t mode, std::string& levelTitle, std::string& thirdTitle,
                        std::string& horizontalTitle, std::string& verticalTitle) const;

  // The scales the force points of DrawForceRow are placed with.
  const TDiagramScales& LastScales() const { return last_; }
  void SetLastScales(const TDiagramScales& s) { last_ = s; }

 private:
  struct TRange {
    double Min = 0, Max = 0, Step = 1;  // plane coordinates; the step in internal units
  };
  // The moment range of a mode's axis in plane coordinates and its tick step.
  TRange MomentRange(int32_t mode, bool vertical, const TDiagramScales& s) const;
  void DrawRows(int32_t panel, TPaintDevice& dev, int32_t mode, int32_t levelBand);
  void DrawArrowAxis(TPaintDevice& dev, bool vertical, double from, double to, const std::string& title);
  void DrawNoDiagram(TPaintDevice& dev);
  std::string ForceText(double N, bool withUnit) const;
  std::string MomentText(double M, bool withUnit) const;
  std::string GridMomentText(double M) const;

  const TEUCinoutdrw& drv_;
  TColumnDiagramColors colors_;
  const TSwapVRIge* rows_;
  const TDBSzabvanyObj* code_;
  TDiagramScales last_;
};
