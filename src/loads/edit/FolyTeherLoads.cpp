/*
 * Turns a pressure that varies linearly between two levels into surface load records on the
 * selected plates and shells. SurveySelection gathers the element classes and the corner box;
 * SetCaption reads those classes, so it must come after. ApplyLoads averages each element's corner
 * coordinates along the axis, takes FluidPressure there, and adds to or replaces the first load
 * the chain gives for the element. DeleteEmptySurfaceLoads then clears out zero records. The chain
 * is built on demand and dropped once the table has been written.
 */
#include "loads/edit/FolyTeherLoads.h"

#include <cmath>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/LoadToolValues.h"
#include "model/core/KorvDataBase.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/TextHelpers.h"

namespace {

constexpr int32_t kLengthQuantity = 1, kSurfaceLoadQuantity = 17;
constexpr int32_t kTextAxisX = 236;
constexpr int32_t kTextPlate1 = 2084, kTextShell1 = 2085, kTextPlates = 2086, kTextShells = 2087, kTextMixed = 2088;

bool PlateOrShell(uint8_t kind) { return kind == ekPlate || kind == ekShell; }

std::string Formatted(int32_t quantity, double x) {
  const TMertekObj* unit = GetQuantityObject(quantity);
  return unit ? unit->FormatValue(x, true) : std::to_string(x);
}

}  // namespace

// Works from the second level, so c == z2 gives exactly p2. With -30 at level 0 and 0 at level 3,
// level 1 gives 0 + (1 - 3) * (-30 - 0) / (0 - 3) = -20.
double FluidPressure(double c, double z1, double p1, double z2, double p2) {
  return p2 + (c - z2) * (p1 - p2) / (z1 - z2);
}

int64_t DeleteEmptySurfaceLoads(TDBTeherObj& loads, const TDBFeluletObj& surfaces) {
  const int64_t count = surfaces.Count();
  return loads.DeleteMarkedByRecord(nullptr, [&](int64_t, TTeherRec& r, void*) {
    if (r.Kind != kSurfaceLoadKind || r.Entity < 1 || r.Entity > count) return false;
    const int corners = TDBFeluletObj::CornersOf(surfaces.Surface(r.Entity));
    // Absolute values keep opposite components, such as +5 and -5, from cancelling to an
    // apparently empty load. Only the element's own corners count, so a value stored at a fourth
    // corner of a triangle does not save the record.
    double sum = 0;
    for (const int base : {kSurfLoadX, kSurfLoadY, kSurfLoadZ})
      for (int k = 0; k < corners; ++k) sum += std::fabs(double(LoadSingle(r, base + 4 * k)));
    return sum == 0;
  });
}

TFolyTeherLoads::TFolyTeherLoads(TKorvDataBase& db, int32_t loadCase) : db_(db), case_(loadCase) {}

// Defined here because the unique_ptr needs the complete TChainFile, which the header only
// declares.
TFolyTeherLoads::~TFolyTeherLoads() = default;

// Built at the first call and kept; ApplyLoads drops it, so a reference obtained earlier must not
// be used after that call.
TChainFile& TFolyTeherLoads::LoadChain() {
  if (!chain_) chain_ = db_.Surfaces().BuildLoadChain(case_, LoadKinds({kSurfaceLoadKind}));
  return *chain_;
}

bool TFolyTeherLoads::IsSelectedPlateOrShell(int64_t s) const {
  const TDBFeluletObj& surfaces = db_.Surfaces();
  return s >= 1 && s <= surfaces.Count() && surfaces.HasFlag(s, kFlagsSelected) && PlateOrShell(surfaces.Surface(s).Kind);
}

int64_t TFolyTeherLoads::CountSelected() const { return CountSelectedPlatesAndShells(db_.Surfaces()); }

void TFolyTeherLoads::SurveySelection(TFolyTeherValues& v) {
  classes_ = 0;
  const TDBFeluletObj& surfaces = db_.Surfaces();
  bool first = true;
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    if (!IsSelectedPlateOrShell(s)) continue;
    classes_ |= surfaces.Surface(s).Kind == ekPlate ? kClassPlate : kClassShell;
    const int corners = TDBFeluletObj::CornersOf(surfaces.Surface(s));
    for (int k = 1; k <= corners; ++k) {
      TVector3 p;
      surfaces.GetCornerPoint(s, k, p);
      // The first corner starts the box; extending the default box instead would draw in its
      // initial values. With nothing selected the box stays as it was.
      if (first) BoxFromPoints(p, p, v.Box);
      else BoxExtend(v.Box, p);
      first = false;
    }
  }
}

void TFolyTeherLoads::SetCaption(TFolyTeherValues& v) const {
  const bool one = CountSelected() == 1;
  int32_t n = 1;
  for (int64_t s = 1; s <= db_.Surfaces().Count(); ++s)
    if (IsSelectedPlateOrShell(s)) {
      n = int32_t(s);
      break;
    }
  int32_t text = 0;
  if (classes_ == kClassPlate) text = one ? kTextPlate1 : kTextPlates;
  else if (classes_ == kClassShell) text = one ? kTextShell1 : kTextShells;
  else if (classes_ == (kClassPlate | kClassShell)) text = kTextMixed;
  if (text == 0) {
    v.Caption.clear();
    return;
  }
  v.Caption = one ? Format(ProgramText(text), n) : ProgramText(text);
}

TFolyTeherApplied TFolyTeherLoads::ApplyLoads(const TFolyTeherValues& v) {
  TFolyTeherApplied out;
  // Levels that do not differ give no line to interpolate on.
  if (!(v.Z1 != v.Z2) || !std::isfinite(v.Z1) || !std::isfinite(v.Z2) || v.Axis < 1 || v.Axis > 3) return out;
  if (CountSelected() == 0) return out;
  TDBFeluletObj& surfaces = db_.Surfaces();
  TDBTeherObj& loads = db_.Loads();
  std::vector<int64_t> elements;
  for (int64_t s = 1; s <= surfaces.Count(); ++s)
    if (IsSelectedPlateOrShell(s)) elements.push_back(s);
  TTeherRec r;
  for (const int64_t s : elements) {
    ++out.WrittenCount;
    const int corners = TDBFeluletObj::CornersOf(surfaces.Surface(s));
    // The element gets one pressure, at the mean of its corners: corners at heights 0, 0, 2 and 2
    // give c = 1, and all four receive the same value.
    double c = 0;
    for (int k = 1; k <= corners; ++k) {
      TVector3 p;
      surfaces.GetCornerPoint(s, k, p);
      c += v.Axis == 1 ? p.x : v.Axis == 2 ? p.y : p.z;
    }
    c /= corners > 0 ? corners : 1;
    const float p = float(FluidPressure(c, v.Z1, v.P1, v.Z2, v.P2));
    // The chain is built on the first pass, before any write, and is not refreshed in the loop.
    // That is enough because each element is visited once. Only its first load is touched; further
    // ones stay as they are.
    const std::vector<int32_t> chain = LoadChain().ChainValues(s);
    const int64_t target = chain.empty() ? 0 : chain.front();
    const bool haveTarget = target > 0 && loads.GetLoad(target, r);
    // Values can be summed only in the same system and projection: a corner at -5 with p = -20
    // becomes -25. A record with another system letter or a nonzero projection byte is rebuilt
    // even when adding was chosen.
    if (haveTarget && LoadByte(r, kSurfLoadSystem) == 'L' && LoadByte(r, kSurfLoadProjection) == 0 && !v.Overwrite) {
      for (int k = 0; k < corners; ++k) SetLoadSingle(r, kSurfLoadZ + 4 * k, LoadSingle(r, kSurfLoadZ + 4 * k) + p);
    } else {
      // r still holds the previous or the just loaded record; clearing it leaves x, y and unused
      // corners at 0.
      r = TTeherRec{};
      r.Case = case_;
      r.Entity = int32_t(s);
      r.Kind = kSurfaceLoadKind;
      SetLoadByte(r, kSurfLoadSystem, 'L');
      SetLoadByte(r, kSurfLoadProjection, 0);
      for (int k = 0; k < corners; ++k) SetLoadSingle(r, kSurfLoadZ + 4 * k, p);
    }
    if (haveTarget) {
      if (loads.SetLoad(target, r)) out.Changed = true;
    } else {
      loads.AddLoad(r);
      out.Changed = true;
    }
  }
  // Runs after the writes, so a record that came out at zero pressure is removed again, though
  // WrittenCount still includes its element.
  out.Deleted = DeleteEmptySurfaceLoads(loads, surfaces);
  if (out.Deleted > 0) out.Changed = true;
  // The chain describes the table as it was before the writes, so the next LoadChain call must
  // build a new one.
  chain_.reset();
  const std::string axis = "(" + ProgramText(kTextAxisX + v.Axis - 1) + ")";
  const std::string level1 = Format("%s: %s", Formatted(kLengthQuantity, v.Z1), Formatted(kSurfaceLoadQuantity, v.P1));
  const std::string level2 = Format("%s: %s", Formatted(kLengthQuantity, v.Z2), Formatted(kSurfaceLoadQuantity, v.P2));
  out.StepText = ExpandLetterEscapes(axis + "; " + level1 + "; " + level2, true);
  return out;
}
