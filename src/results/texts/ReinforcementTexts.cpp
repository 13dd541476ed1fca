/*
 * Words the reinforcement bars placed in the four layers of a surface element and sums their area
 * per length. LayerItems fetches a layer's items, RebarItemArea gives each one's area, and the
 * layer texts join the items and append the sum. LayerText uses the design code's own description
 * of an item, while the element summary uses RebarItemText. PlacedReinforcementText builds on
 * LayerText to show one layer or a pair.
 */
#include "results/texts/ReinforcementTexts.h"

#include <cmath>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/EntityReads.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TextContext.h"

using namespace texts;

namespace {

constexpr int32_t kDutchCode = 4;
constexpr uint8_t kHitSurface = 4;

// The items of a layer of a surface element; empty for a damaged index.
TVasKiosztAdatA LayerItems(TKorvDataBase& db, int64_t surface, int32_t layer) {
  TVasKiosztAdatA items;
  if (InTable(surface, db.Surfaces().Count())) db.Surfaces().Distribution().GetItems(surface, layer, items);
  return items;
}

}  // namespace

// Names and tags alternate in the program texts: kind 1 has its name at 4706 and its tag at 4707.
// Another kind leaves result unchanged in both functions, so callers should start with an empty
// string.
void RebarKindText(int32_t kind, std::string& result) {
  if (kind >= 0 && kind <= 2) result = ProgramText(4704 + 2 * kind);
}

void RebarKindTag(int32_t kind, std::string& result) {
  if (kind >= 0 && kind <= 2) result = ProgramText(4705 + 2 * kind);
}

void RebarItemText(const TVasItemRec& item, std::string& result) {
  TKorvDataBase* db = TextModel();
  const std::string diameter = Qv(52, Val(item.Diameter)), spacing = Qv(53, Val(item.Spacing)),
                    distance = Qv(4, Val(item.Distance));
  // Under this code the item is written without its kind tag.
  if (db && db->GetDesignCode() == kDutchCode) {
    result = diameter + " / " + spacing + " (" + distance + ")";
    return;
  }
  std::string tag;
  RebarKindTag(item.SurfaceType, tag);
  result = diameter + " / " + spacing + " (" + distance + ") [" + tag + "]";
}

float RebarItemArea(const TVasItemRec& item) {
  const double d = Val(item.Diameter), s = Val(item.Spacing);
  // Written as a negated comparison so that a NaN spacing also gives 0, and no division by a
  // spacing near zero takes place.
  if (!(s > GeomTolerance)) return 0;
  // A diameter of 0.01 at a spacing of 0.2 gives about 0.000393. The double is narrowed to float,
  // which may overflow to infinity; the next line turns that into 0 so one item cannot spoil a
  // sum.
  const float a = float(M_PI * d * d / (4 * s));
  return std::isfinite(a) ? a : 0.0f;
}

float RebarTotalArea(const std::vector<TVasItemRec>& items) {
  float sum = 0;
  for (const TVasItemRec& it : items) sum += RebarItemArea(it);
  return sum;
}

void LayerText(int64_t surface, int32_t layer, std::string& result) {
  result.clear();
  TKorvDataBase* db = TextModel();
  if (!db || layer < 1 || layer > 4) return;
  float sum = 0;
  std::string list;
  bool first = true;
  for (const TVasItemRec& it : LayerItems(*db, surface, layer)) {
    if (!first) list += "+|";
    first = false;
    std::string one;
    db->DesignCode().RebarDescription(it, one);
    list += one;
    sum += RebarItemArea(it);
  }
  // Items without any area are still listed, but without label and sum.
  if (sum > 0) {
    std::string label;
    GetResultLabel(162 + layer, false, 0, label);
    result = label + " " + list + " = " + Qv(43, sum);
  } else {
    result = list;
  }
}

void PlacedReinforcementText(const TAzonositasRec& hit, int32_t position, std::string& result) {
  result.clear();
  if (hit.Kind != kHitSurface) return;
  const int64_t surface = hit.Index;
  int32_t a = 0, b = 0;
  // b stays 0 for a single layer, which ends the function after the first text.
  if (position >= 1 && position <= 4) a = position;
  else if (position == 5) a = 1, b = 3;
  else if (position == 6) a = 2, b = 4;
  else return;
  LayerText(surface, a, result);
  if (b == 0) return;
  std::string second;
  LayerText(surface, b, second);
  if (second.empty()) return;
  // The separator is added only when both layers have text, so one empty layer leaves no blank
  // line.
  if (!result.empty()) result += "|";
  result += second;
}

void SurfaceReinforcementSummary(const TAzonositasRec& hit, std::string& result) {
  // Unlike PlacedReinforcementText, the early returns here leave the caller's text as it was.
  if (hit.Kind != kHitSurface) return;
  TKorvDataBase* db = TextModel();
  if (!db) return;
  TSurfaceRec r;
  if (!ReadSurface(*db, hit.Index, r)) return;
  result = Fmt(ProgramText(1631), int32_t(r.ElementNumber));
  for (int32_t layer = 4; layer >= 1; --layer) {
    std::string joined;
    float sum = 0;
    bool first = true;
    for (const TVasItemRec& it : LayerItems(*db, hit.Index, layer)) {
      std::string one;
      RebarItemText(it, one);
      if (!first) joined += "+";
      first = false;
      joined += one;
      sum += RebarItemArea(it);
    }
    // Items without area drop the whole layer, where LayerText would still list them.
    if (!(sum > 0)) continue;
    result += "|" + ProgramText(669 + layer) + ": " + joined + " = " + Qv(43, sum);
  }
}
