/*
 * Builds the translate dialog's starting choice and writes the accepted one back. Flags and modes
 * go through the settings object, which may be null and is then skipped, while the distance and
 * the copy count live in program-wide variables. Range checks happen on reading; storing writes
 * the values as given.
 */
#include "edit/geometry/TransformSettings.h"

#include <cmath>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"

int32_t TransformRunCopies = 0;

namespace {

int32_t InRange(int32_t v, int32_t lo, int32_t hi, int32_t fallback) { return v >= lo && v <= hi ? v : fallback; }

}  // namespace

TTransformChoice ReadTranslateChoice(TKorvIniFile* settings, double editTolerance) {
  TTransformChoice c;
  if (settings) {
    c.Mode = InRange(settings->GetTranslationMethod(), 0, 4, 0);
    c.Connect = InRange(settings->GetTranslateConnect(), 0, 2, 0);
    c.Elements = settings->GetTranslateElements();
    c.Loads = settings->GetTranslateLoads();
    c.Dimensions = settings->GetTranslateDimensionSymbols();
  }
  // The count starts the run at 0, which is out of range, so the first dialog gets 1.
  c.N = InRange(TransformRunCopies, 1, kMaxTransformCopies, 1);
  double d = ProgramReals[kRealTranslationDelta];
  if (!std::isfinite(d) || d < 0 || d > kMaxTranslateDistance) d = 0;
  const double least = std::isfinite(editTolerance) && editTolerance > 0 ? editTolerance : 0;
  // With a tolerance of 0.001, a stored 150 is dropped to 0 above and comes out as 0.001.
  c.D = d < least ? least : d;
  return c;
}

void StoreTranslateChoice(TKorvIniFile* settings, const TTransformChoice& c) {
  if (settings) {
    settings->SetTranslationMethod(c.Mode);
    settings->SetTranslateConnect(c.Connect);
    settings->SetTranslateElements(c.Elements);
    settings->SetTranslateLoads(c.Loads);
    settings->SetTranslateDimensionSymbols(c.Dimensions);
  }
  ProgramReals[kRealTranslationDelta] = c.D;
  TransformRunCopies = c.N;
}
