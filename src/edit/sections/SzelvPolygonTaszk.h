// The two tools of the cross-section editor that draw free geometry point by
// point: the thin-walled polyline, whose every click after the first adds
// one straight wall, and the solid polygon (a hole while the window's hole
// switch is on), whose points are collected as a rubber polygon, checked and
// inserted as one closed outline. Each placed point becomes the coordinate
// window's relative origin, so typed relative values continue from it; what
// the tool changed in the coordinate window is put back when it ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "edit/sections/tskSzelv.h"
#include "foundation/geometry/AzonPoliList.h"
#include "foundation/geometry/VectorGeom.h"
#include "platform/vcl/Control.h"

class TTaskPanel;

// Texts of the polygon tools.
enum : int32_t {
  kTextSzelvPolygonStep = 74,
  kTextSzelvThinFirstPoint = 4650,
  kTextSzelvThinNextPoint = 4651,
  kTextSzelvSolidPoints = 4652,
  kTextSzelvPolygonCrossing = 4659,
  kTextSzelvPolygonAngle = 4660,
  kTextSzelvHolePointOutside = 4662,
  kTextSzelvNoHoleHere = 1427,
  kTextSzelvPolygonNoHole = 12729
};

// The coordinate window's relative origin and its two absolute-mode flags,
// taken when a tool starts and put back when it ends.
struct TSzelvCoordSave {
  bool Taken = false;
  TVector3 Origin;
  bool XYZAbsolute = false, PolarAbsolute = false;
  void Take();
  void Restore();
};

// The coordinate window's point (the cursor's without a window).
TVector3 SzelvCurrentPoint(const TTaskObj& task);
// The relative origin moved to p, both modes relative.
void SzelvSetRelativeOrigin(const TVector3& p);
// The outlines of section 1 as the editor holds them, brought up to date,
// and their box; false without outlines.
bool SzelvSectionOutlines(const TAzonPoliListObj*& outlines, TVector3& min, TVector3& max);
// The box of every polygon of the list; false for an empty list.
bool SzelvOutlineBox(const TAzonPoliListObj& list, TVector3& min, TVector3& max);
// The automatic overlap check of the editor's settings.
bool SzelvAutoOverlap();
// The editor's pixel aura.
int32_t SzelvAura();
// The per-user setting that records one undo step for a run of a tool.
bool SzelvGroupUndo();

// Colours of the rubber figures.
constexpr uint32_t kSzelvRubberColor = 0x00A00000, kSzelvErrorColor = 0x000000FF;

class TSzelvVekonyPoligonTaszk;
class TSzelvTomorPoligonTaszk;

class TSzelvVekonyPoligonCursor : public TViewCursor {
 public:
  TSzelvVekonyPoligonCursor(TSzelvVekonyPoligonTaszk* task, TCursorViewInfo* info);
  bool TooShort = true;
  bool Crossing = false;
  // The rubber wall's corners in section coordinates.
  TVector3 Corners[4];
  // Recomputes the flags and corners for the coordinate window's point.
  void Check();
  void Draw() override;
  void GetBoundsRect(TRect& r) override;

 private:
  TSzelvVekonyPoligonTaszk* tool_;
};

class TSzelvVekonyPoligonTaszk : public TSzelvenyTaszk {
 public:
  TSzelvVekonyPoligonTaszk(int32_t level, double thickness);
  ~TSzelvVekonyPoligonTaszk() override;

  double Thickness;
  TVector3 Previous, First;
  bool NoPoint = true;
  int32_t Walls = 0;
  bool FirstWall = true;
  // The polyline was closed on its first point.
  bool Closed = false;

  void Start() override;
  void GetStatusText(std::string& text) override;
  void Execute() override;
  void DblClick(TTaskPanel* panel) override;
  void CoordinatesEntered(TObject* coordinateWindow) override;
  TSzelvVekonyPoligonCursor* RubberCursor() const;

 private:
  TSzelvCoordSave saved_;
  // Adds the wall P-Q to section 1 as one part; all or nothing.
  void AddWall(const TVector3& p, const TVector3& q);
  bool ClosesOnFirstPoint(const TVector3& q);
};

class TSzelvTomorPoligonCursor : public TViewCursor {
 public:
  TSzelvTomorPoligonCursor(TSzelvTomorPoligonTaszk* task, TCursorViewInfo* info);
  bool Invalid = false;
  bool SectionCrossing = false;
  // Recomputes the flags for the rubber chain that ends at the coordinate
  // window's point.
  void Check();
  void Draw() override;
  void GetBoundsRect(TRect& r) override;

 private:
  TSzelvTomorPoligonTaszk* tool_;
};

class TSzelvTomorPoligonTaszk : public TSzelvenyTaszk {
 public:
  explicit TSzelvTomorPoligonTaszk(int32_t level);
  ~TSzelvTomorPoligonTaszk() override;

  // The counted points in section coordinates (horizontal, vertical).
  std::vector<double> X, Y;
  int32_t Count() const { return int32_t(X.size()); }
  // The cursor's invalid flag at the last click.
  bool LastInvalid = false;
  // The cursor sits on the first point, where a click closes the polygon;
  // the panel then shows the closing pointer.
  bool Closing = false;
  static constexpr TCursor kClosingPointer = crHandPoint;
  // The window's hole switch control (disabled while the tool runs).
  TControl* HoleSwitch = nullptr;

  void Activate() override;
  void Start() override;
  void GetStatusText(std::string& text) override;
  void Cancel() override;
  void Execute() override;
  void DblClick(TTaskPanel* panel) override;
  void MouseMove(TTaskPanel* panel, TShiftState shift, int32_t x, int32_t y) override;
  void CoordinatesEntered(TObject* coordinateWindow) override;
  TSzelvTomorPoligonCursor* RubberCursor() const;

  // Is the point within the aura of counted point k (0-based), in pixels?
  bool WithinAura(const TVector3& p, int32_t k) const;
  bool HoleMode() const;
  // The finish with a final point in place of the last counted one: true
  // when the polygon (or hole) was inserted.
  bool Finish(const TVector3& final);

 private:
  TSzelvCoordSave saved_;
  TCursor savedPointer_ = crDefault;
  void DropLastPoint();
  void ShowClosingPointer(bool on);
  // The window's hole switch: the control given, else the editor's hook.
  void EnableHoleSwitch(bool enabled);
};

// The factory the window's actions call: acTomorPoligon (solid; the window's
// hole switch, disabled while the tool runs) and acVekonyPoligon (thin; asks
// the wall thickness first). nullptr when the tool did not start.
TTaskObj* StartSzelvPolygonTool(bool solid, TControl* holeSwitch = nullptr);
