/*
 * Loads and saves the starting choices of the rotate, mirror and scale dialogs. Each read begins
 * with a default TTrafChoice, takes over what the settings hold and replaces values out of range;
 * the matching store writes the choices back. The angle, height and number of copies live in
 * program-wide variables, so they are kept even when the settings pointer is null.
 */
#include "edit/geometry/TrafToolSettings.h"

#include <cmath>
#include <numbers>

#include "edit/geometry/TransformSettings.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180;

int32_t InRange(int32_t v, int32_t lo, int32_t hi, int32_t fallback) { return v >= lo && v <= hi ? v : fallback; }

// The copy options and the nodes to connect, shared by the four dialogs.
void ReadCommon(TKorvIniFile* settings, TTrafChoice& c) {
  if (!settings) return;
  c.Connect = InRange(settings->GetTranslateConnect(), 0, 2, 0);
  c.Elements = settings->GetTranslateElements();
  c.Loads = settings->GetTranslateLoads();
  c.Dimensions = settings->GetTranslateDimensionSymbols();
}

void StoreCommon(TKorvIniFile* settings, const TTrafChoice& c) {
  if (!settings) return;
  settings->SetTranslateConnect(c.Connect);
  settings->SetTranslateElements(c.Elements);
  settings->SetTranslateLoads(c.Loads);
  settings->SetTranslateDimensionSymbols(c.Dimensions);
}

int32_t RunCopies() { return InRange(TransformRunCopies, 1, kMaxTransformCopies, 1); }

}  // namespace

TTrafChoice ReadRotateChoice(TKorvIniFile* settings) {
  TTrafChoice c;
  ReadCommon(settings, c);
  if (settings) c.Mode = InRange(settings->GetRotationMethod(), 0, 4, 0);
  c.N = RunCopies();
  double alpha = ProgramReals[kRealRotationAlpha];
  // A stored 0, -15, 400 or NaN all give the default of 30 degrees, which leaves here as pi/6;
  // exactly 360 is accepted.
  if (!std::isfinite(alpha) || !(alpha > 0) || alpha > kMaxRotateAngleDegrees) alpha = kDefaultRotateAngleDegrees;
  c.Alpha = alpha * kDegree;
  const double h = ProgramReals[kRealRotationHeight];
  // The limit applies to the size, so a negative height passes; anything not finite or too large
  // becomes 0.
  c.H = std::isfinite(h) && std::fabs(h) <= kMaxRotateHeight ? h : 0;
  return c;
}

void StoreRotateChoice(TKorvIniFile* settings, const TTrafChoice& c) {
  StoreCommon(settings, c);
  if (settings) settings->SetRotationMethod(c.Mode);
  // Turned back into degrees, the unit ReadRotateChoice expects; storing radians would shrink the
  // angle at each round.
  ProgramReals[kRealRotationAlpha] = c.Alpha / kDegree;
  ProgramReals[kRealRotationHeight] = c.H;
  TransformRunCopies = c.N;
}

TTrafChoice ReadMirrorChoice(TKorvIniFile* settings) {
  TTrafChoice c;
  ReadCommon(settings, c);
  if (settings) c.Mode = InRange(settings->GetMirrorMethod(), 0, 2, 0);
  return c;
}

void StoreMirrorChoice(TKorvIniFile* settings, const TTrafChoice& c) {
  StoreCommon(settings, c);
  if (settings) settings->SetMirrorMethod(c.Mode);
}

TTrafChoice ReadScaleChoice(TKorvIniFile* settings) {
  TTrafChoice c;
  ReadCommon(settings, c);
  if (settings) c.Mode = InRange(settings->GetScalingMethod(), 0, 3, 0);
  c.N = RunCopies();
  return c;
}

void StoreScaleChoice(TKorvIniFile* settings, const TTrafChoice& c) {
  StoreCommon(settings, c);
  if (settings) {
    settings->SetScalingMethod(c.Mode);
    settings->SetScalingCopies(c.N);
  }
  TransformRunCopies = c.N;
}
