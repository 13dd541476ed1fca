/*
 * Fills the model's fixed-size records with defaults and replaces values read from a file that
 * cannot be used. Each default function zeroes its record first, so what it does not set is stored
 * as zero. SetLengthDefaults must run after them, since they would put the metric lengths back.
 * The Fix functions replace values silently, the Repair functions tell whether they did.
 */
#include "model/core/ModelRecords.h"

#include <cmath>
#include <cstring>

namespace {

// WriteSections sets FileMajor and FileMinor to 7 and 0 by itself, so a change here has to be made
// there too.
constexpr uint8_t kMajor = 7;
constexpr uint8_t kMinor = 0;

void DefaultViewSettings(TViewSettingsRec& s, const uint8_t (&switches)[5]) {
  std::memset(&s, 0, sizeof s);
  std::memcpy(s.Switches, switches, 5);
  for (int k = 0; k < 3; ++k) s.GridSpacing[k] = 0.01;
  for (int k = 0; k < 3; ++k) s.CursorStep[k] = 0.1;
  s.CtrlMultiplier = 0.1;
  s.Flag61 = 1;
  s.EditTolerance = 0.0001;
  s.SnapRadius = 3;
  s.AngleStep = 15;
  s.Flag92 = 1;
}

}  // namespace

TModelFileHeader CurrentFileHeader() {
  TModelFileHeader h;
  std::memset(&h, 0, sizeof h);
  h.Product.Set("Korvan 7.0");
  h.Year = 2003;
  h.Major = kMajor;
  h.Minor = kMinor;
  return h;
}

bool IsCurrentVersion(const TModelFileHeader& header) {
  return header.Major == kMajor && header.Minor == kMinor;
}

void DefaultModelSettings(TModelSettingsRec& s, uint8_t designCode, int32_t screenWidth,
                          int32_t screenHeight) {
  std::memset(&s, 0, sizeof s);
  s.ActivePage = 0;
  s.ViewLayout = 1;
  for (int k = 0; k < 3; ++k) s.GridSpacing[k] = 1;
  s.GridType = 1;
  s.ForceFactor = s.MomentFactor = s.LineLoadFactor = s.SurfaceLoadFactor = 1;
  s.ContourAngle = 9;
  s.ZoomFactor = 1.3f;
  s.CoordWindow.ScreenWidth = screenWidth;
  s.CoordWindow.ScreenHeight = screenHeight;
  s.CoordWindow.Value = 1;
  for (int i = 0; i < 8; ++i) s.ResultTreeOpen[i] = 1;
  s.DesignCode = designCode;
  s.MouseGrid = 1;
  for (int k = 0; k < 3; ++k) s.CursorStep[k] = 0.1;
  s.CtrlMultiplier = 0.1;
  s.SnapRadius = 3;
  s.EditTolerance = 0.001;
  s.AngleStep = 15;
  s.AutoIntersect = 1;
  s.AutoParts = 1;
  s.AutoRedraw = 1;
  s.SmoothingMode = 1;
  s.AngleLimit1 = 15;
  s.AngleLimit2 = 15;
}

void DefaultViewSettingsA(TViewSettingsRec& s) { DefaultViewSettings(s, {1, 1, 1, 1, 1}); }

void DefaultViewSettingsB(TViewSettingsRec& s) { DefaultViewSettings(s, {1, 0, 0, 1, 1}); }

// Starts from the metric values, not the stored ones, so repeated calls do not add up. With f =
// 0.3048 the model grid becomes 0.3048 and the model tolerance 0.0003048.
void SetLengthDefaults(TModelSettingsRec& m, TViewSettingsRec& a, TViewSettingsRec& b,
                       double f) {
  for (int k = 0; k < 3; ++k) m.GridSpacing[k] = 1 * f;
  for (int k = 0; k < 3; ++k) m.CursorStep[k] = 0.1 * f;
  m.EditTolerance = 0.001 * f;
  for (TViewSettingsRec* v : {&a, &b}) {
    for (int k = 0; k < 3; ++k) v->GridSpacing[k] = 0.01 * f;
    for (int k = 0; k < 3; ++k) v->CursorStep[k] = 0.1 * f;
    v->EditTolerance = 0.0001 * f;
  }
}

void FixReadModelSettings(TModelSettingsRec& s) {
  if (s.ZoomFactor == 0) s.ZoomFactor = 1.3f;
  if (s.CtrlMultiplier == 0) s.CtrlMultiplier = 0.1;
}

bool RepairEditTolerance(TModelSettingsRec& s, double lengthFactor) {
  const double tolerance = s.EditTolerance;
  // The finite test is needed for infinity, which would pass as greater than zero.
  if (std::isfinite(tolerance) && tolerance > 0) return false;
  s.EditTolerance = 0.001 * lengthFactor;
  return true;
}

void FixReadViewSettings(TViewSettingsRec& s) {
  // The upper limit of 20 is applied only to record A, in RepairSectionEditorSettings.
  if (s.SnapRadius < 1) s.SnapRadius = 3;
}

bool RepairSectionEditorSettings(TViewSettingsRec& s, double f) {
  bool repaired = false;
  auto keep = [&](double v, double lo, double hi, double def) {
    // Limits are inclusive. For a grid step with f = 1, both 0 and 150 become 0.01, while 100
    // stays.
    if (std::isfinite(v) && v >= lo && v <= hi) return v;
    repaired = true;
    return def;
  };
  // The section plane uses the y and z components. The run at offset 5 is the
  // editor's cursor step, the one at 29 its grid step.
  for (int k = 1; k < 3; ++k) {
    s.GridSpacing[k] = keep(s.GridSpacing[k], 0.00001, 100, 0.01 * f);
    s.CursorStep[k] = keep(s.CursorStep[k], 0.00001, 100, 0.1 * f);
  }
  s.CtrlMultiplier = keep(s.CtrlMultiplier, 0.001, 1000, 0.1);
  s.EditTolerance = keep(s.EditTolerance, 0.000001, 1, 0.0001 * f);
  s.AngleStep = keep(s.AngleStep, 1, 360, 15);
  // Unlike the angle step, 0 is a valid custom angle.
  s.CustomAngle = keep(s.CustomAngle, 0, 360, 0);
  const int32_t aura = s.SnapRadius;
  if (aura < 1 || aura > 20) {
    s.SnapRadius = 3;
    repaired = true;
  }
  return repaired;
}
