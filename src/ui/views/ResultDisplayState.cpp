/*
 * Keeps the colour scale of the shown component in step with a per-component table, and turns
 * result values into colour indices. ComputeLevels fills levels and LevelStep from value ranges,
 * LevelIndex uses both to find a value's band, and ScaleLevels stretches both together. The Store
 * methods write the table and, for the shown component, the current scale as well. Component ids
 * are 1-based, so each table access subtracts one. Component, DisplayKind and EnvelopeKind must be
 * set before UpdateLayerCount or ComputeLevels runs, as both read them from the state.
 */
#include "ui/views/ResultDisplayState.h"

#include <algorithm>
#include <cmath>

#include "results/texts/TextHelpers.h"

// Expects the first id of a group, as ComponentGroup returns it: 37 gives 3, while 38 falls to the
// default.
uint8_t DrawingKindOfGroup(int32_t group) {
  switch (group) {
    case 1: return 1;
    case 9: return 2;
    case 37: return 3;
    case 42: return 4;
    case 50: return 5;
    case 58: return 6;
    case 18: case 122: case 169: return 7;
    case 81: case 156: case 162: case 163: case 179: return 8;
    case 87: return 9;
    case 114: return 10;
    case 130: case 155: return 11;
    case 15: return 12;
    case 62: return 13;
    case 68: return 14;
    case 171: return 15;
    case 69: return 16;
    default: return 0;
  }
}

// Results reach 36, past the width of a 32-bit mask, and -1 must be tested for before it is used
// as a shift.
int32_t ChangeBitOfGroup(int32_t group) {
  switch (group) {
    case 1: return 14;
    case 9: return 15;
    case 15: return 18;
    case 18: return 16;
    case 37: return 17;
    case 42: return 19;
    case 50: return 20;
    case 62: return 22;
    case 68: return 23;
    case 69: return 29;
    case 81: return 31;
    case 87: return 24;
    case 114: return 32;
    case 122: return 25;
    case 130: case 155: return 36;
    case 156: return 33;
    case 162: case 179: return 35;
    case 163: return 34;
    case 169: return 30;
    case 171: return 27;
    default: return -1;
  }
}

int32_t ClampColourCount(int32_t n) { return std::clamp(n, 0, kMaxColourCount); }

TResultDisplayState::TResultDisplayState() {
  // The member initialisers leave these tables zeroed; the fills match the defaults of ScaleMode
  // and ColourCount and make each factor neutral.
  ComponentModes.fill(3);
  ComponentCounts.fill(15);
  ComponentScale.fill(1);
}

int32_t TResultDisplayState::ComponentGroup() const { return ResultIdGroupStart(Component); }

bool TResultDisplayState::UsesColourLegendState() const {
  if (RenderMode == 2 || RenderMode == 3 || DrawingKind == 0 || AnalysisKind == 0) return false;
  if (DisplayKind == 2 || DisplayKind == 3 || DisplayKind == 5) return true;
  return (DisplayKind == 1 || DisplayKind == 4) && DrawingKind >= 4 && DrawingKind <= 10;
}

int32_t TResultDisplayState::ReinforcementLegendKind() const {
  const int32_t g = ComponentGroup();
  return g == 162 ? 1 : g == 163 ? 2 : 0;
}

// Groups 162 and 163 are shown as kind 2 whatever was chosen; DisplayKind itself stays unchanged
// for the next component.
uint8_t TResultDisplayState::EffectiveDisplayKind() const {
  const int32_t g = ComponentGroup();
  return g == 162 || g == 163 ? 2 : DisplayKind;
}

void TResultDisplayState::UpdateLayerCount() {
  // The envelope gives the starting count, which stands for groups without a case and for the
  // other components of group 179.
  LayerCount = EnvelopeKind == 3 || EnvelopeKind == 6 ? 2 : 1;
  const int32_t c = Component;
  switch (ComponentGroup()) {
    case 81: case 114: case 156: case 163:
      LayerCount = (c == 85 || c == 86 || c == 160 || c == 161 || c == 167 || c == 168) ? 2 : 1;
      break;
    case 130: case 155: LayerCount = DisplayKind == 2 || DisplayKind == 3 ? 1 : 2; break;
    case 162: LayerCount = 1; break;
    case 179:
      if (c == 183 || c == 184 || c == 189 || c == 190)
        LayerCount = EnvelopeKind == 0 ? 3 : (EnvelopeKind == 3 || EnvelopeKind == 6) ? 4 : 2;
      break;
    default: break;
  }
}

float TResultDisplayState::GetScaleFactor(int32_t component) const {
  if (component < 1 || component > kComponentCount) return 1;
  return ComponentScale[size_t(component - 1)];
}

bool TResultDisplayState::StoreScaleFactor(int32_t component, float value) {
  // Only the given component's own entry decides whether anything changed, though the whole family
  // is then written: storing for 38 sets 37, 38 and 39.
  if (component < 1 || component > kComponentCount || GetScaleFactor(component) == value) return false;
  int32_t first = component, last = component;
  for (auto [a, b] : {std::pair{1, 8}, std::pair{37, 39}, std::pair{69, 76}, std::pair{171, 178}})
    if (component >= a && component <= b) first = a, last = b;
  for (int32_t c = first; c <= last; ++c) ComponentScale[size_t(c - 1)] = value;
  return true;
}

uint8_t TResultDisplayState::GetComponentScaleMode(int32_t component) const {
  if (component < 1 || component > 190) return 3;
  return ComponentModes[size_t(component - 1)];
}

int32_t TResultDisplayState::GetComponentColourCount(int32_t component) const {
  if (component < 1 || component > 190) return 0;
  return ClampColourCount(ComponentCounts[size_t(component - 1)]);
}

bool TResultDisplayState::GetComponentLevels(int32_t component, TLevels& levels) const {
  if (component < 1 || component > 190) return false;
  levels = ComponentLevels[size_t(component - 1)];
  return true;
}

bool TResultDisplayState::StoreComponentScaleMode(int32_t component, uint8_t mode) {
  // The range test must come first, since it guards the table index. An unchanged entry returns
  // before ScaleMode is touched.
  if (component < 1 || component > 190 || ComponentModes[size_t(component - 1)] == mode) return false;
  if (component == Component) ScaleMode = mode;
  ComponentModes[size_t(component - 1)] = mode;
  return true;
}

bool TResultDisplayState::StoreComponentColourCount(int32_t component, int32_t count) {
  count = ClampColourCount(count);
  if (component < 1 || component > 190 || ComponentCounts[size_t(component - 1)] == count) return false;
  if (component == Component) ColourCount = count;
  ComponentCounts[size_t(component - 1)] = count;
  return true;
}

bool TResultDisplayState::StoreComponentLevels(int32_t component, const TLevels& levels) {
  if (component < 1 || component > 190 || ComponentLevels[size_t(component - 1)] == levels) return false;
  if (component == Component) Levels = levels;
  ComponentLevels[size_t(component - 1)] = levels;
  return true;
}

// Fills levels 1 to n and sets LevelStep; group 162 and mode 2 return early and leave LevelStep as
// it was. Modes 0 and 1 centre the scale on zero, other modes span lo to hi. With mode 0, range
// -40 to 100 and n = 5, D is 100, the step 50.0025 and the levels run from -100.005 through 0 to
// 100.005. The small excess keeps the extremes inside the outer levels despite rounding.
void TResultDisplayState::ComputeLevels(uint8_t mode, int32_t n, TLevels& levels, float m, float M, float pm,
                                        float pM) {
  constexpr double q = 1e-7;
  n = ClampColourCount(n);
  const int32_t group = ComponentGroup();
  if (group == 162) {
    levels[0] = 0, levels[1] = 1, levels[2] = 2;
    return;
  }
  if (mode == 2 || group == 163) return;  // given levels; layouts come from the design code
  const bool envLow = EnvelopeKind == 1 || EnvelopeKind == 4, envHigh = EnvelopeKind == 2 || EnvelopeKind == 5;
  const bool envelopeComp = group == 179 || (Component >= 33 && Component <= 36);
  const float lo = mode == 1 || mode == 4 ? pm : m, hi = mode == 1 || mode == 4 ? pM : M;
  const bool kind8or10 = DrawingKind == 8 || DrawingKind == 10 || group == 122;
  double step = q, s = 0, D = 0;
  if (mode == 0 || mode == 1) {
    D = std::max(std::abs(double(lo)), std::abs(double(hi)));
    if (group == 122) D = std::max(D, 100.0);
    if (envelopeComp && envLow) D = std::abs(double(lo));
    if (envelopeComp && envHigh) D = std::abs(double(hi));
    // The floor q keeps the step positive when all values are zero, because LevelIndex divides by
    // it.
    if (n >= 2) step = std::max(D * (kind8or10 ? 1.00005 : 2.0001) / (n - 1), q);
    // A start of 1e-10 instead of 0 puts an exact zero below the first level, so LevelIndex
    // returns 0 for it.
    s = n == 1 || kind8or10 ? 1e-10 : -1.00005 * D;
    if (envelopeComp && envLow) s = -1.00005 * D;
    if (envelopeComp && envHigh) s = 1e-10;
  } else {
    D = double(hi) - double(lo);
    if (envelopeComp && envLow) D = std::abs(double(lo));
    if (envelopeComp && envHigh) D = std::abs(double(hi));
    if (n >= 2) step = std::max(D * 1.00001 / (n - 1), q);
    if (n == 1) {
      s = 1e-10;
    } else if (step > q) {
      s = lo - std::abs(step) * 1e-5;
    } else {
      // A range with almost no width gets tiny steps around lo instead, n / 2 of them below it.
      step = std::max(std::abs(double(lo)) * 1e-7, q);
      s = lo - std::abs(step) * (n / 2);
    }
    if (envelopeComp && envLow) s = -1.00005 * D;
    else if (envelopeComp && envHigh) s = 1e-10;
    else if (group != 156 && kind8or10) s = 1e-10;
  }
  for (int32_t i = 1; i <= n; ++i) levels[size_t(i)] = float((i - 1) * step + s);
  LevelStep = step;
  if (envelopeComp && envLow && n >= 1) levels[size_t(n)] = 1e-10f;
}

void TResultDisplayState::ReverseColours() {
  // Index 0 is reversed too: 15 colours swap entries 0 to 15, or 0 to 16 for display kind 2. The
  // cap keeps n + 1 entries within the table.
  const int32_t n = std::min(DisplayKind == 2 ? ClampColourCount(ColourCount) + 1 : ClampColourCount(ColourCount),
                             int32_t(Colours.size()) - 1);
  std::reverse(Colours.begin(), Colours.begin() + n + 1);
}

void TResultDisplayState::ScaleLevels(float f) {
  const int32_t n = ClampColourCount(ColourCount);
  if (n < 1) return;
  // Copies, because the loop overwrites the levels it measures from. A scale wholly above or below
  // zero keeps its end nearest zero: 10 to 20 with f = 2 becomes 10 to 30. Otherwise it stretches
  // about zero.
  const float A = Levels[1], B = Levels[size_t(n)];
  for (int32_t i = 1; i <= n; ++i) {
    float& L = Levels[size_t(i)];
    if (A > 0 && B > 0)
      L = A + f * (L - A);
    else if (A < 0 && B < 0)
      L = B + f * (L - B);
    else
      L = f * L;
  }
  // Must follow the levels, or LevelIndex would divide by a stale step.
  LevelStep *= f;
}

int32_t TResultDisplayState::LevelIndex(double value) const {
  const int32_t n = ClampColourCount(ColourCount);
  // An undefined value (a mechanism's) lies in no band above the first.
  if (n < 1 || std::isnan(value) || value < Levels[1]) return 0;
  if (value > Levels[size_t(n)]) return n;
  // Given levels may be unevenly spaced, so they are searched in order; a value equal to a level
  // belongs to the band starting there.
  if (ScaleMode == 2) {
    for (int32_t i = 2; i <= n; ++i) {
      if (value < Levels[size_t(i)]) return i - 1;
      if (value == Levels[size_t(i)]) return i;
    }
    return 1;
  }
  if (n <= 1 || !(LevelStep > 0)) return 1;
  const double quotient = (value - Levels[1]) / LevelStep;
  double whole = std::floor(quotient);
  // Rounding can leave a value lying on a level just short of it, so 2.99999999999 counts as 3 and
  // gives index 4, where 2.5 gives 3.
  if (std::ceil(quotient) - quotient < 1e-10) whole = std::ceil(quotient);
  return std::clamp(int32_t(whole) + 1, 1, n);
}
