/*
 * Holds the rules behind the layer tree and the crack parameter page, working on plain item lists
 * and records without touching the model. Tree node ids are turned into layer and item numbers and
 * back, and layers get their captions, steel areas and automatic covers. Layers count from 1 as x
 * bottom, y bottom, x top, y top, while TLayers is indexed from 0. ShowCrackParams turns a record
 * and its mask into control values; ReadCrackParams and ReadCrackMask turn the controls back, with
 * -1 as the sign of an empty input on both ways.
 */
#include "design/rcbeam/surface/VasKiosztasLayers.h"

#include <algorithm>
#include <cmath>

#include "design/rcbeam/surface/ReinforcementParamFields.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "results/texts/ReinforcementTexts.h"

namespace vaskioszt {

namespace {

constexpr int32_t kDiameterQuantity = 52, kSpacingQuantity = 53, kCoverQuantity = 4, kAmountQuantity = 43;
constexpr int32_t kTextTopLayer = 4671, kTextBottomLayer = 4672, kTextEmpty = 4673, kTextMixed = 4674;
// The names of layers 1..4: x bottom, y bottom, x top, y top.
constexpr int32_t kLayerNameTexts[4] = {16150, 16151, 16152, 16153};
constexpr float kDefaultDiameter = 0.016f, kDefaultSpacing = 0.2f, kDefaultCover = 0.04f;
constexpr double kThinPlate = 0.1;

// Without a quantity object the plain number is shown, so the text is never missing.
std::string Quantity(int32_t kind, double v) {
  TMertekObj* unit = GetQuantityObject(kind);
  return unit ? unit->FormatValue(v, true) : std::to_string(v);
}

}  // namespace

// LayerOfNodeId holds the reverse of this table; the two must be changed together.
int32_t LayerNodeId(int32_t layer) {
  switch (layer) {
    case 3: return -2;
    case 1: return -3;
    case 4: return -5;
    case 2: return -6;
    default: return 0;
  }
}

int32_t LayerOfNodeId(int32_t id) {
  switch (id) {
    case -2: return 3;
    case -3: return 1;
    case -5: return 4;
    case -6: return 2;
    default: break;
  }
  // Item nodes are numbered layer * 1000 + item, with items from 1 to 999. Id 3002 is item 2 of
  // layer 3, while 3000 names no item and gives 0.
  if (id > 1000 && id < 5000 && id % 1000 != 0) return id / 1000;
  return 0;
}

// The fixed layer nodes have negative ids, so they give item 0 although they belong to a layer.
int32_t ItemOfNodeId(int32_t id) { return LayerOfNodeId(id) > 0 && id > 0 ? id % 1000 : 0; }

bool IsRootId(int32_t id) { return id == kXRootId || id == kYRootId; }

// Components 81 to 84 stand for layers 1 to 4, so 83 leads to the node of layer 3, which is -2.
int32_t RememberedIdOfComponent(int32_t component) {
  return component >= 81 && component <= 84 ? LayerNodeId(component - 80) : 0;
}

TVasItemRec DefaultItem(double h) {
  TVasItemRec r{};
  r.Reserved = 0;
  r.Diameter = kDefaultDiameter;
  r.Spacing = kDefaultSpacing;
  r.SurfaceType = 0;
  // The fixed cover would lie too deep in a thin plate, so a quarter of h is used there: h = 0.08
  // gives 0.02, h = 0.2 gives 0.04. An unknown h of zero also gets 0.04.
  r.Distance = h > 0 && h <= kThinPlate ? float(h / 4) : kDefaultCover;
  return r;
}

double ItemArea(const TVasItemRec& item) {
  const double d = item.Diameter, s = item.Spacing;
  // Written as a negated comparison so that a NaN spacing is rejected too, along with spacings too
  // small to divide by.
  if (!(s > GeomTolerance) || !std::isfinite(d)) return 0;
  // The area of one bar divided by the spacing, that is, steel per unit width. Diameter 0.016 at
  // 0.2 gives about 0.001005.
  const double a = M_PI * d * d / (4 * s);
  return std::isfinite(a) ? a : 0;
}

double LayerArea(const TVasKiosztAdatA& items) {
  double sum = 0;
  for (const TVasItemRec& it : items) sum += ItemArea(it);
  return sum;
}

std::string ItemText(const TVasItemRec& item, bool dutch) {
  std::string s = Quantity(kDiameterQuantity, item.Diameter) + " / " + Quantity(kSpacingQuantity, item.Spacing) +
                  " (" + Quantity(kCoverQuantity, item.Distance) + ")";
  if (dutch) return s;
  std::string tag;
  RebarKindTag(item.SurfaceType, tag);
  return s + " [" + tag + "]";
}

// Direction 0 makes the x layer of a face the primary one, 1 the y layer; with another value
// neither is.
bool IsPrimaryLayer(int32_t layer, uint8_t topDir, uint8_t bottomDir) {
  switch (layer) {
    case 3: return topDir == 0;
    case 4: return topDir == 1;
    case 1: return bottomDir == 0;
    case 2: return bottomDir == 1;
    default: return false;
  }
}

std::string LayerName(int32_t layer) {
  return layer >= 1 && layer <= 4 ? ProgramText(kLayerNameTexts[layer - 1]) : std::string();
}

std::string LayerCaption(int32_t layer, bool dutch, uint8_t topDir, uint8_t bottomDir, bool layerSet,
                         const TVasKiosztAdatA& items) {
  // Under the root of its direction a layer is named by its face.
  std::string s = ProgramText(layer >= 3 ? kTextTopLayer : kTextBottomLayer);
  if (dutch && IsPrimaryLayer(layer, topDir, bottomDir)) s += " (P)";
  const double area = LayerArea(items);
  // This test has to come first: a layer the elements differ in is empty as well and would
  // otherwise be captioned as having no reinforcement. A layer whose items have no area also gets
  // the empty text.
  if (!layerSet && items.empty())
    s += " " + ProgramText(kTextMixed);
  else if (area != 0)
    s += " = " + Quantity(kAmountQuantity, area);
  else
    s += " " + ProgramText(kTextEmpty);
  return s;
}

// with is the lower bound, and the result for an empty layer.
double LargestDiameter(const TVasKiosztAdatA& items, double with) {
  double d = with;
  for (const TVasItemRec& it : items)
    if (it.Diameter > d) d = it.Diameter;
  return d;
}

// The cover is measured to the bar's centre. In the outer layer the bars line up at their inner
// edge, set by the largest diameter, where d itself counts because the item may not be in the
// layer yet. The inner layer starts where the outer one ends. With ct = 0.03, topX and a largest x
// diameter of 0.016, an x bar of 0.012 gets 0.03 + 0.016 - 0.006 = 0.040 and a y bar of 0.010 gets
// 0.03 + 0.016 + 0.005 = 0.051.
double AutoCover(const TLayers& layers, int32_t layer, double d, const TAutoCoverInput& in) {
  auto D = [&](int32_t k, double m) { return LargestDiameter(layers[size_t(k - 1)], m); };
  switch (layer) {
    case 3: return in.topX ? in.ct + D(3, d) - d / 2 : in.ct + D(4, 0) + d / 2;
    case 4: return !in.topX ? in.ct + D(4, d) - d / 2 : in.ct + D(3, 0) + d / 2;
    case 1: return in.bottomX ? in.cb + D(1, d) - d / 2 : in.cb + D(2, 0) + d / 2;
    case 2: return !in.bottomX ? in.cb + D(2, d) - d / 2 : in.cb + D(1, 0) + d / 2;
    default: return 0;
  }
}

void AutoPositionsAll(TLayers& layers, const TAutoCoverInput& in) {
  // The positions follow the largest diameters, which the positions do not
  // change: compute every cover before writing any.
  TLayers out = layers;
  for (int32_t layer = 1; layer <= 4; ++layer)
    for (TVasItemRec& it : out[size_t(layer - 1)]) it.Distance = float(AutoCover(layers, layer, it.Diameter, in));
  layers = std::move(out);
}

// Only the four diameters are set, zero for an empty layer; the rest of the record stays zero.
TReinforcementParamRec LargestDiametersRecord(const TLayers& layers) {
  TReinforcementParamRec r{};
  using namespace dutch;
  r.SetFloatAt(kTopXDiameter, float(LargestDiameter(layers[2], 0)));
  r.SetFloatAt(kTopYDiameter, float(LargestDiameter(layers[3], 0)));
  r.SetFloatAt(kBottomXDiameter, float(LargestDiameter(layers[0], 0)));
  r.SetFloatAt(kBottomYDiameter, float(LargestDiameter(layers[1], 0)));
  return r;
}

std::array<float, 4> MinimumCoversOverParameterSets(const std::vector<TReinforcementParamRec>& sets,
                                                    const TCoversOf& coversOf) {
  std::array<float, 4> least{0, 0, 0, 0};
  if (!coversOf) return least;
  for (const TReinforcementParamRec& set : sets) {
    // Reset for each set, so a cover that coversOf leaves unset does not carry over from the set
    // before.
    float covers[4] = {0, 0, 0, 0};
    coversOf(set, covers);
    for (size_t i = 0; i < 4; ++i) {
      const float c = covers[i];
      // Zero, negative and NaN covers do not count, and 0 in least means none found yet. The four
      // minima are independent and may come from different sets.
      if (!(c > 0) || !std::isfinite(c)) continue;
      if (least[i] == 0 || c < least[i]) least[i] = c;
    }
  }
  return least;
}

int32_t ItemAfterDelete(int32_t item, int32_t countBefore) {
  const int32_t left = countBefore - 1;
  if (left <= 0) return 0;
  // The item that moves up takes the number of the deleted one: deleting 2 of 3 selects 2,
  // deleting 3 of 3 selects 2, and deleting the only one gives 0.
  return std::min(item, left);
}

// ---- Crack parameters ------------------------------------------------------

bool HasCrackPage(uint8_t codeId) { return CrackPageOfCode(codeId) >= 0; }

int32_t CrackPageOfCode(uint8_t codeId) {
  switch (codeId) {
    case rccode::kHungarian: return 2;
    case rccode::kRomanian: return 1;
    case rccode::kEurocode:
    case rccode::kEurocodeVariant: return 0;
    case rccode::kDutch: return 3;
    default: return -1;
  }
}

namespace {

bool IsEurocode(uint8_t codeId) { return codeId == rccode::kEurocode || codeId == rccode::kEurocodeVariant; }

// A value by its merge state: 0 the default, 1 the record's value (the
// default for 0 when zeroIsDefault), 2 empty.
double ShownValue(uint8_t state, float stored, double fallback, bool zeroIsDefault) {
  if (state == 2) return -1;
  if (state == 0) return fallback;
  if (zeroIsDefault && stored == 0) return fallback;
  return std::isfinite(stored) ? stored : -1;
}

}  // namespace

TCrackControls ShowCrackParams(uint8_t codeId, const TReinforcementParamRec& params,
                               const std::array<uint8_t, 21>& mask, double creep) {
  TCrackControls c;
  if (codeId == rccode::kHungarian) {
    // In state 2 neither choice is set, which ReadCrackMask turns back into state 2.
    const uint8_t state = mask[11];
    if (state == 0 || (state == 1 && params.ByteAt(kPsiAuto) != 0))
      c.PsiAuto = true;
    else if (state == 1)
      c.Psi1 = true;
  } else if (codeId == rccode::kRomanian) {
    // Zero in these three fields means not given, so the default is shown; for Fi that is the
    // caller's creep value.
    c.Fi = ShownValue(mask[14], params.FloatAt(kRomanFi), creep, true);
    c.Nu = ShownValue(mask[15], params.FloatAt(kRomanNu), kDefaultNu, true);
    c.TauA = ShownValue(mask[16], params.FloatAt(kRomanTauA), kDefaultTauA, true);
  } else if (IsEurocode(codeId)) {
    c.Beta = ShownValue(mask[11], params.FloatAt(kBeta), kDefaultBeta, false);
    if (c.Beta < 0) c.Beta = -1;
    c.Beta2 = ShownValue(mask[12], params.FloatAt(kBeta2), kDefaultBeta2, false);
    // Values within 0.001 of 1 or 0.5 select a fixed choice, everything else the free input,
    // including an empty value of -1.
    if (std::fabs(c.Beta2 - 1) < 0.001)
      c.Beta2Choice = 0;
    else if (std::fabs(c.Beta2 - 0.5) < 0.001)
      c.Beta2Choice = 1;
    else
      c.Beta2Choice = 2;
    if (c.Beta2 < 0) c.Beta2 = -1;
  }
  return c;
}

// Writes only the fields of the given code and leaves the rest of params alone. Negative and
// non-finite inputs are stored as -1.
void ReadCrackParams(uint8_t codeId, const TCrackControls& c, TReinforcementParamRec& params) {
  auto value = [](double v) { return v >= 0 && std::isfinite(v) ? float(v) : -1.0f; };
  if (codeId == rccode::kHungarian) {
    params.SetByteAt(kPsiAuto, c.PsiAuto ? 1 : 0);
  } else if (codeId == rccode::kRomanian) {
    params.SetFloatAt(kRomanFi, value(c.Fi));
    params.SetFloatAt(kRomanNu, value(c.Nu));
    params.SetFloatAt(kRomanTauA, value(c.TauA));
  } else if (IsEurocode(codeId)) {
    params.SetFloatAt(kBeta, value(c.Beta));
    // The fixed choices override whatever the free input still holds.
    const double beta2 = c.Beta2Choice == 0 ? 1.0 : c.Beta2Choice == 1 ? 0.5 : c.Beta2;
    params.SetFloatAt(kBeta2, value(beta2));
  }
}

void ReadCrackMask(uint8_t codeId, const TCrackControls& c, std::array<uint8_t, 21>& mask) {
  // State 0 is never produced: a default that was shown comes back as a given value in state 1 and
  // is then written.
  auto state = [](double v) -> uint8_t { return v >= 0 && std::isfinite(v) ? 1 : 2; };
  if (codeId == rccode::kHungarian) {
    mask[11] = c.PsiAuto || c.Psi1 ? 1 : 2;
  } else if (codeId == rccode::kRomanian) {
    mask[14] = state(c.Fi);
    mask[15] = state(c.Nu);
    mask[16] = state(c.TauA);
  } else if (IsEurocode(codeId)) {
    TReinforcementParamRec r{};
    // Runs the controls through ReadCrackParams into a scratch record, so the mask judges the same
    // Beta2 that will be stored, with the fixed choices already resolved.
    ReadCrackParams(codeId, c, r);
    mask[11] = state(r.FloatAt(kBeta));
    mask[12] = state(r.FloatAt(kBeta2));
  } else if (codeId == rccode::kDutch) {
    mask[1] = 1;
  }
}

}  // namespace vaskioszt
