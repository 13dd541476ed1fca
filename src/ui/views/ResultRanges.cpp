// The range tables of a view: per result id the smallest and largest value
// over the model and over the shown parts, computed per result group.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "model/core/LocalFrame.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "ui/controls/KvComp00.h"
#include "ui/views/ResultWalk.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/ViewData.h"

namespace {

constexpr int32_t kTextComputingRanges = 2873;
// The minimum starts above the maximum, so the first value put in replaces both. An id that gets
// no value keeps this inverted pair until UpdateRanges clamps it, and it stays inverted then: 3e37
// and -3e37 become 1e10 and -1e10 under the default limits.
constexpr float kUnsetMin = 3e37f, kUnsetMax = -3e37f;

// Compares the bits, not the numbers: -0.0f equals 0 as a float but has its sign bit set, so a
// range holding it does not count as zero bytes. UpdateRanges relies on this to mark a computed
// group whose values are all zero.
bool ZeroBytes(const TResultRange& r) {
  uint32_t a = 0, b = 0;
  std::memcpy(&a, &r.Min, 4);
  std::memcpy(&b, &r.Max, 4);
  return a == 0 && b == 0;
}

// The walk of one group computation: widens both tables by each value.
class TRangeWalk {
 public:
  TRangeWalk(TViewData& view, TKorvDataBase& db, TResultTopology& topology)
      : v(view), db(db), results(view.ResultObjects),
        design(view.DesignResults ? *view.DesignResults : NoDesignResults()), topology(topology) {}

  // Ids count from 1 and the tables from 0, hence id - 1. A value that fails FiniteValue or an id
  // outside the tables is dropped silently. The model table takes each accepted value, the part
  // table just those of shown objects.
  void Put(int32_t id, double value, bool shown) {
    if (!FiniteValue(value) || id < 1 || id > kViewResultIdCount) return;
    const float f = float(value);
    Widen(v.ModelRanges[size_t(id - 1)], f);
    if (shown) Widen(v.PartRanges[size_t(id - 1)], f);
  }
  // The two tests are independent on purpose: on an unset range the first value has to become both
  // minimum and maximum, which an else would prevent.
  static void Widen(TResultRange& r, float f) {
    if (f < r.Min) r.Min = f;
    if (f > r.Max) r.Max = f;
  }
  // Id c := (smaller minimum, larger maximum) of ids a and b, both tables.
  void Join(int32_t c, int32_t a, int32_t b) {
    // Both sources are copied before the target is written, so c may be the same id as a or b. The
    // old range of c is overwritten, not widened.
    for (auto* t : {&v.ModelRanges, &v.PartRanges}) {
      const TResultRange ra = (*t)[size_t(a - 1)], rb = (*t)[size_t(b - 1)];
      (*t)[size_t(c - 1)] = {std::min(ra.Min, rb.Min), std::max(ra.Max, rb.Max)};
    }
  }
  void Copy(int32_t c, int32_t a) {
    for (auto* t : {&v.ModelRanges, &v.PartRanges}) (*t)[size_t(c - 1)] = (*t)[size_t(a - 1)];
  }

  void Displacements(int32_t group, int32_t result);
  void BarForces(int32_t result);
  void BarStresses(int32_t result);
  void SurfaceForces(int32_t result);
  void Variations(int32_t result);
  void NodeSupports(int32_t result);
  void LineSupportsAndBeds(int32_t result);
  void SurfaceBeds(int32_t result);
  void Springs(int32_t result);
  void Gaps(int32_t result);
  void SurfaceStresses(int32_t result);
  void Reinforcement(bool second);
  void PlacedReinforcement();
  void Cracks();
  // False when no steel design record was seen in the table.
  void SteelDesign(bool& modelSeen, bool& partSeen);
  void BedModuli(int32_t result);
  void ReinforcementCheck();

  TViewData& v;
  TKorvDataBase& db;
  const TViewResultObjects* results;
  const TViewDesignResults& design;
  // The line table is gathered only by the walks over lines.
  TResultTopology& topology;

 private:
  // Any count other than 3 is treated as 4. The walks derive the number of result points as 2 *
  // corners + 1, that is 7 or 9, and the last of them is the centre.
  int32_t CornerCount(int64_t s) const {
    TSurfaceRec r{};
    db.Surfaces().GetSurface(s, r);
    return r.CornerCount == 3 ? 3 : 4;
  }
};

// Serves four groups that differ in their first id and in which values they hold. Nodes, lines of
// kind 2 or 5 and surfaces give their values directly; beams follow for groups 1 and 15 and are
// first turned to global axes.
void TRangeWalk::Displacements(int32_t group, int32_t result) {
  const TResultLines& lines = topology.Lines();
  if (!results) return;
  // Ids of the translations, rotations and resultants of the group.
  const int32_t base = group == 15 ? 15 : group == 69 ? 69 : group == 171 ? 171 : 1;
  // Group 15 takes the three translations alone, as ids 15 to 17. The other groups take six
  // values, so base 69 fills 69 to 74 and the resultants go to 75 and 76.
  const bool rotations = group != 15;
  // In group 1 the resultants count just when EnvelopeKind is 0; otherwise ids 7 and 8 receive
  // nothing from this walk.
  const bool resultants = group == 69 || group == 171 || (group == 1 && v.EnvelopeKind == 0);
  auto put = [&](const TDisplacementValues& d, bool shown) {
    for (int k = 0; k < (rotations ? 6 : 3); ++k) Put(base + k, d.v[k], shown);
    if (resultants) {
      Put(base + 6, d.Resultant[0], shown);
      Put(base + 7, d.Resultant[1], shown);
    }
  };
  TDisplacementValues d{};
  const int64_t nodes = db.Nodes().Count();
  for (int64_t n = 1; n <= nodes; ++n)
    if (results->Displacement(0, n, result, d)) put(d, v.IsNodeShown(n));
  for (size_t l = 1; l < lines.size(); ++l)
    if ((lines[l].Kind == 2 || lines[l].Kind == 5) && results->Displacement(1, int64_t(l), result, d))
      put(d, v.IsLineShown(int64_t(l)));
  const int64_t surfaces = db.SurfaceCount();
  for (int64_t s = 1; s <= surfaces; ++s)
    if (results->Displacement(2, s, result, d)) put(d, v.IsSurfaceShown(s));
  if (group != 1 && group != 15) return;
  std::vector<TBeamSectionValues> sections;
  // Line numbers start at 1, so entry 0 of the table is skipped. The loop index is the line number
  // that the visibility test and the local system need, while the beam results are looked up by
  // ResultIndex; the two must not be swapped.
  for (size_t l = 1; l < lines.size(); ++l) {
    if (lines[l].Kind != 1) continue;
    results->BeamSections(lines[l].ResultIndex, result, 1, sections);
    if (sections.empty()) continue;
    TLocalFrame f{};
    db.Lines().GetLocalSystem(int64_t(l), f);
    const bool shown = v.IsLineShown(int64_t(l));
    for (const TBeamSectionValues& s : sections) {
      double t[3], r[3];
      // Section values are in the beam's own axes. They are turned to global axes before they are
      // ranged, because they share their ids with the node and surface values.
      LocalToGlobalAxes(f, s.v[0], s.v[1], s.v[2], t);
      LocalToGlobalAxes(f, s.v[3], s.v[4], s.v[5], r);
      TDisplacementValues g{};
      for (int k = 0; k < 3; ++k) {
        g.v[k] = float(t[k]);
        g.v[3 + k] = float(r[k]);
      }
      // The resultants are passed on unturned, since a change of axes does not alter the length of
      // a vector.
      g.Resultant[0] = s.Resultant[0];
      g.Resultant[1] = s.Resultant[1];
      put(g, shown);
    }
  }
}

// Trusses, beams and ribs share ids 9 to 14. A truss has a single force and feeds id 9 alone, so
// in a model of trusses only, ids 10 to 14 keep their unset range.
void TRangeWalk::BarForces(int32_t result) {
  const TResultLines& lines = topology.Lines();
  if (!results) return;
  std::vector<TBeamSectionValues> sections;
  for (size_t l = 1; l < lines.size(); ++l) {
    const TResultLine& line = lines[l];
    const bool shown = v.IsLineShown(int64_t(l));
    if (line.Kind == 0) {
      float f = 0;
      if (results->TrussForce(line.ResultIndex, result, f)) Put(9, f, shown);
    } else if (line.Kind == 1) {
      results->BeamSections(line.ResultIndex, result, 9, sections);
      for (const TBeamSectionValues& s : sections)
        for (int k = 0; k < 6; ++k) Put(9 + k, s.v[k], shown);
    } else if (line.Kind == 2) {
      TRibForceRec r{};
      if (results->RibForces(line.ResultIndex, result, r))
        for (const auto& section : r.v)
          for (int k = 0; k < 6; ++k) Put(9 + k, section[k], shown);
    }
  }
}

// Id 37 collects the stress at each section's minimum point and id 38 the one at its maximum
// point; 40 and 41 take the two shear values. Id 39 is not filled here: UpdateRanges builds it
// from 37 and 38 after the walk.
void TRangeWalk::BarStresses(int32_t result) {
  const TResultLines& lines = topology.Lines();
  if (!results) return;
  std::vector<TRudFeszRec> sections;
  // Points are numbered from 1 to 9. For any other number the output is left alone and false is
  // returned, so that section adds no stress to the id.
  auto stressAt = [](const float* stresses, uint8_t point, float& out) {
    if (point < 1 || point > 9) return false;
    out = stresses[point - 1];
    return true;
  };
  for (size_t l = 1; l < lines.size(); ++l) {
    const TResultLine& line = lines[l];
    const bool shown = v.IsLineShown(int64_t(l));
    if (line.Kind == 0) {
      float s = 0;
      if (results->TrussStress(line.ResultIndex, result, s)) {
        // A truss has one stress per result, which therefore serves as both the minimum and the
        // maximum.
        Put(37, s, shown);
        Put(38, s, shown);
      }
    } else if (line.Kind == 1) {
      results->BeamStresses(line.ResultIndex, result, sections);
      for (const TRudFeszRec& r : sections) {
        float stresses[kStressPointSlots];
        std::memcpy(stresses, reinterpret_cast<const uint8_t*>(&r) + offsetof(TRudFeszRec, Stress), sizeof stresses);
        float s = 0;
        if (stressAt(stresses, r.MinPoint, s)) Put(37, s, shown);
        if (stressAt(stresses, r.MaxPoint, s)) Put(38, s, shown);
        Put(40, Val(r.TauY), shown);
        Put(41, Val(r.TauZ), shown);
      }
    } else if (line.Kind == 2) {
      TRibStressRec r{};
      if (!results->RibStresses(line.ResultIndex, result, r)) continue;
      for (int b = 0; b < 3; ++b) {
        float block[11];
        // The record begins with three blocks of 11 floats, 44 bytes each, so block 2 starts at
        // byte 88. Floats 0 to 8 are the stresses that MinPoint and MaxPoint select from, 9 and 10
        // the shear values.
        std::memcpy(block, reinterpret_cast<const uint8_t*>(&r) + size_t(b) * 44, sizeof block);
        float s = 0;
        if (stressAt(block, r.MinPoint[b], s)) Put(37, s, shown);
        if (stressAt(block, r.MaxPoint[b], s)) Put(38, s, shown);
        Put(40, block[9], shown);
        Put(41, block[10], shown);
      }
    }
  }
}

// Fills ids 18 to 25 from the basic forces and 26 to 36 from the derived ones. The two are read
// and tested separately, so a surface lacking one kind still adds the other.
void TRangeWalk::SurfaceForces(int32_t result) {
  if (!results) return;
  const int64_t surfaces = db.SurfaceCount();
  TFelIgeRec basic{};
  // The derived values are read a run of elements at a time: they are worked
  // out from the forces on every core.
  constexpr int32_t kDerivedRun = 1024;
  // The buffers hold one run, or fewer when the model is smaller; clamping at 0 keeps the size
  // valid for a model without surfaces.
  std::vector<TFelIgeDerivRec> derivedRun(size_t(std::clamp<int64_t>(surfaces, 0, kDerivedRun)));
  std::vector<uint8_t> derivedOk(derivedRun.size());
  for (int64_t s0 = 1; s0 <= surfaces; s0 += kDerivedRun) {
    // The last run is cut to what is left: 2500 surfaces give runs of 1024, 1024 and 452.
    const int32_t n = int32_t(std::min<int64_t>(kDerivedRun, surfaces - s0 + 1));
    results->SurfaceDerivedRun(s0, n, result, derivedRun.data(), derivedOk.data());
    for (int32_t i = 0; i < n; ++i) {
      const int64_t s = s0 + i;
      const bool shown = v.IsSurfaceShown(s);
      const int32_t points = 2 * CornerCount(s) + 1;
      if (results->SurfaceForces(s, result, basic))
        for (int32_t p = 0; p < points; ++p)
          for (int k = 0; k < 8; ++k) Put(18 + k, basic.p[p].v[k], shown);
      // The flag belongs to the element's place in the run. The buffer is reused from run to run,
      // so an entry without its flag must not be read.
      if (derivedOk[size_t(i)]) {
        const TFelIgeDerivRec& derived = derivedRun[size_t(i)];
        for (int32_t p = 0; p < points; ++p)
          for (int k = 0; k < 11; ++k)
            if (26 + k != 29 && 26 + k != 32) Put(26 + k, derived.p[p].v[k], shown);
        // The directions are ranged by the centre's principal values.
        const TFelIgeDerivPont& c = derived.p[points - 1];
        // Id 29 thus spans the centre values of ids 27 and 28, and id 32 those of ids 30 and 31;
        // the direction values themselves are never put in.
        Put(29, c.v[1], shown);
        Put(29, c.v[2], shown);
        Put(32, c.v[4], shown);
        Put(32, c.v[5], shown);
      }
    }
  }
}

// Turns each variation into a percentage of a reference. Modes 0 and 1 take the reference from the
// model or part ranges of ids 18 to 25, which must be computed beforehand; UpdateRanges sees to
// that. Any other mode uses one fixed value for all eight.
void TRangeWalk::Variations(int32_t result) {
  if (!results) return;
  double reference[8];
  const uint8_t mode = db.ModelSettings.PercentReference;
  for (int i = 0; i < 8; ++i) {
    if (mode == 0 || mode == 1) {
      // Index 17 + i is id 18 + i. The reference is the larger magnitude of the two ends: a range
      // of -40 to 25 gives 40, and a variation of 10 then counts as 25 percent.
      const TResultRange& r = (mode == 0 ? v.ModelRanges : v.PartRanges)[size_t(17 + i)];
      reference[i] = std::max(std::fabs(double(r.Min)), std::fabs(double(r.Max)));
    } else {
      reference[i] = db.ModelSettings.PercentValue;
    }
  }
  const int64_t surfaces = db.SurfaceCount();
  TFelIgeRangeRec r{};
  for (int64_t s = 1; s <= surfaces; ++s) {
    if (!results->SurfaceVariations(s, result, r)) continue;
    const bool shown = v.IsSurfaceShown(s);
    for (int i = 0; i < 8; ++i) {
      // A reference of practically zero gives 0 percent instead of a division by zero.
      const double p = std::fabs(reference[i]) <= 1e-10 ? 0 : 100 * std::fabs(double(r.v[i])) / reference[i];
      Put(122 + i, p, shown);
    }
  }
}

// Takes the supports of kind 4 and below, and of each just the first force entry; kinds 5 and 6
// belong to LineSupportsAndBeds.
void TRangeWalk::NodeSupports(int32_t result) {
  if (!results) return;
  const int64_t supports = db.Supports().Count();
  std::vector<TSupportForceValues> f;
  for (int64_t s = 1; s <= supports; ++s) {
    if (db.Supports().Support(s).Kind > 4) continue;
    results->SupportForces(s, result, f);
    if (f.empty()) continue;
    const bool shown = v.IsSupportShown(s);
    for (int k = 0; k < 6; ++k) Put(42 + k, f[0].v[k], shown);
    const bool single = v.EnvelopeKind == 0;
    // Outside EnvelopeKind 0 a zero is put in rather than nothing, so ids 48 and 49 end as 0 to 0
    // and not as an unset range.
    Put(48, single ? f[0].Resultant[0] : 0.0f, shown);
    Put(49, single ? f[0].Resultant[1] : 0.0f, shown);
  }
}

// Line supports fill ids 50 to 57. Bedded lines widen ids 50 to 52 as well, so those ranges cover
// both sources.
void TRangeWalk::LineSupportsAndBeds(int32_t result) {
  const TResultLines& lines = topology.Lines();
  if (!results) return;
  const int64_t supports = db.Supports().Count();
  std::vector<TSupportForceValues> f;
  const bool single = v.EnvelopeKind == 0;
  for (int64_t s = 1; s <= supports; ++s) {
    const uint8_t kind = db.Supports().Support(s).Kind;
    if (kind != 5 && kind != 6) continue;
    results->SupportForces(s, result, f);
    const bool shown = v.IsSupportShown(s);
    for (const TSupportForceValues& r : f) {
      for (int k = 0; k < 6; ++k) Put(50 + k, r.v[k], shown);
      Put(56, single ? r.Resultant[0] : 0.0f, shown);
      Put(57, single ? r.Resultant[1] : 0.0f, shown);
    }
  }
  for (size_t l = 1; l < lines.size(); ++l) {
    const TResultLine& line = lines[l];
    if (!line.Bed) continue;
    const bool shown = v.IsLineShown(int64_t(l));
    if (line.Kind == 1) {
      TRudAgyReaRec r{};
      // The record holds groups of three values, and k % 3 folds them onto the same ids: values 0
      // and 3 both go to 50. A beam has two such groups, a rib three. Beds are looked up by
      // Ordinal, not by ResultIndex.
      if (results->BeamBed(line.Ordinal, result, r))
        for (int k = 0; k < 6; ++k) Put(50 + k % 3, r.v[k], shown);
    } else {
      TBordaAgyReaRec r{};
      if (results->RibBed(line.Ordinal, result, r))
        for (int k = 0; k < 9; ++k) Put(50 + k % 3, r.v[k], shown);
    }
  }
}

void TRangeWalk::SurfaceBeds(int32_t result) {
  if (!results) return;
  const int64_t surfaces = db.SurfaceCount();
  TSurfaceBedRec r{};
  for (int64_t s = 1; s <= surfaces; ++s) {
    if (!results->SurfaceBeds(s, result, r)) continue;
    const bool shown = v.IsSurfaceShown(s);
    const int32_t points = 2 * CornerCount(s) + 1;
    for (int32_t p = 0; p < points; ++p)
      for (int k = 0; k < 3; ++k) Put(58 + k, r.p[p][k], shown);
  }
}

void TRangeWalk::Springs(int32_t result) {
  const TResultLines& lines = topology.Lines();
  if (!results) return;
  TRugoIgeRec r{};
  for (size_t l = 1; l < lines.size(); ++l)
    if (lines[l].Kind == 3 && results->SpringForces(lines[l].ResultIndex, result, r))
      for (int k = 0; k < 6; ++k) Put(62 + k, r.v[k], v.IsLineShown(int64_t(l)));
}

void TRangeWalk::Gaps(int32_t result) {
  const TResultLines& lines = topology.Lines();
  if (!results) return;
  float f = 0;
  for (size_t l = 1; l < lines.size(); ++l)
    if (lines[l].Kind == 4 && results->GapForce(lines[l].ResultIndex, result, f)) Put(68, f, v.IsLineShown(int64_t(l)));
}

// The record has three blocks of nine values per point, which go to ids 87 to 95, 96 to 104 and
// 105 to 113.
void TRangeWalk::SurfaceStresses(int32_t result) {
  if (!results) return;
  const int64_t surfaces = db.SurfaceCount();
  TSurfaceStressRec r{};
  for (int64_t s = 1; s <= surfaces; ++s) {
    if (!results->SurfaceStresses(s, result, r)) continue;
    const bool shown = v.IsSurfaceShown(s);
    const int32_t points = 2 * CornerCount(s) + 1;
    for (int32_t k = 1; k <= 3; ++k) {
      // For k = 2 the block's first eight ids are 96 to 103 and the ninth is 104.
      const int32_t ninth = 9 * k + 86;
      for (int32_t p = 0; p < points; ++p)
        for (int32_t c = 1; c <= 8; ++c) Put(c + 9 * k + 77, r.p[p][9 * (k - 1) + c - 1], shown);
      // The ninth value (a direction) is ranged by the centre's values 7 and 8.
      Put(ninth, r.p[points - 1][9 * (k - 1) + 6], shown);
      Put(ninth, r.p[points - 1][9 * (k - 1) + 7], shown);
    }
  }
}

// One walk for two groups: the first form fills ids 81 to 84 from values 1 to 4, the second ids
// 156 to 159 from values 21 to 24. The joined ids 85, 86, 160 and 161 are made afterwards in
// UpdateRanges.
void TRangeWalk::Reinforcement(bool second) {
  const int64_t surfaces = db.SurfaceCount();
  TSurfaceRebarRec r{};
  for (int64_t s = 1; s <= surfaces; ++s) {
    if (!design.DesignsSurface(s) || !design.Reinforcement(s, r)) continue;
    const bool shown = v.IsSurfaceShown(s);
    const int32_t points = 2 * CornerCount(s) + 1;
    for (int32_t p = 0; p < points; ++p)
      for (int32_t k = 1; k <= 4; ++k) {
        if (!second) {
          // Amounts with status 3 or 4 are left out of the range altogether.
          if (ReinforcementStatus(r.Points[p], k) == 3 || ReinforcementStatus(r.Points[p], k) == 4) continue;
          Put(80 + k, SingleAt(r.Points[p], k), shown);
          continue;
        }
        // Only amounts above 0 count; a minimum of 0 stands for none yet.
        const float x = SingleAt(r.Points[p], 20 + k);
        if (!FiniteValue(x) || !(x > 0)) continue;
        for (auto* t : {&v.ModelRanges, &v.PartRanges}) {
          if (t == &v.PartRanges && !shown) continue;
          // Put cannot be used here, because the group starts at 0 to 0 and a positive amount
          // would never raise the minimum. The amounts 3, 5 and 2 in turn give the minima 3, 3, 2
          // and the maxima 3, 5, 5. Index 155 + k - 1 is id 155 + k.
          TResultRange& e = (*t)[size_t(155 + k - 1)];
          if (e.Min == 0 || x < e.Min) e.Min = x;
          if (x > e.Max) e.Max = x;
        }
      }
  }
}

// Each of the four amounts has its own id, 163 to 166. Amounts 1 and 3 also widen id 167, amounts
// 2 and 4 id 168, so no joining is needed after the walk.
void TRangeWalk::PlacedReinforcement() {
  const int64_t surfaces = db.SurfaceCount();
  for (int64_t s = 1; s <= surfaces; ++s) {
    const bool shown = v.IsSurfaceShown(s);
    for (int32_t a = 1; a <= 4; ++a) {
      const float x = design.PlacedAmount(s, a);
      Put(162 + a, x, shown);
      Put(a % 2 == 1 ? 167 : 168, x, shown);
    }
  }
}

void TRangeWalk::Cracks() {
  const int64_t surfaces = db.SurfaceCount();
  TCrackWidthRec r{};
  for (int64_t s = 1; s <= surfaces; ++s) {
    if (!design.DesignsSurface(s) || !design.Cracks(s, r)) continue;
    const bool shown = v.IsSurfaceShown(s);
    const int32_t points = 2 * CornerCount(s) + 1;
    for (int32_t p = 0; p < points; ++p)
      for (int32_t f = 1; f <= 2; ++f) {
        const uint8_t* face = r.Points[p][f - 1];
        // Two values per face share one id: 13 and 14 go to 114 or 115, 15 and 16 to 116 or 117,
        // depending on the face.
        Put(113 + f, SingleAt(face, 13), shown);
        Put(113 + f, SingleAt(face, 14), shown);
        Put(115 + f, SingleAt(face, 15), shown);
        Put(115 + f, SingleAt(face, 16), shown);
      }
  }
}

// Ranges ids 130 to 154 from the value pairs of each steel record and reports, per table, whether
// any record contributed. Both flags are reset on entry, so a second call would forget what the
// first one saw.
void TRangeWalk::SteelDesign(bool& modelSeen, bool& partSeen) {
  const TResultLines& lines = topology.Lines();
  modelSeen = partSeen = false;
  // Both values of each pair: first every line's first values, then the second.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t l = 1; l < lines.size(); ++l) {
      if (lines[l].Kind > 2) continue;
      TSteelLineEntry e{};
      if (!design.SteelLineEntry(int64_t(l), e)) continue;
      const bool shown = v.IsLineShown(int64_t(l));
      const int32_t first = Val(e.First);
      // A line's records lie one after another from e.First; a record that cannot be read is
      // skipped and does not count as seen.
      for (int32_t k = 0; k < int32_t(e.Count); ++k) {
        TSteelDesignRec r{};
        if (!design.SteelRecord(first + k, r)) continue;
        for (int32_t id = 0; id < 25; ++id) {
          float x = 0;
          // After 4 leading bytes come 25 pairs of floats. Pair 3 in the second pass is read from
          // byte 4 + 7 * 4 = 32.
          std::memcpy(&x, reinterpret_cast<const uint8_t*>(&r) + 4 + size_t(id * 2 + pass) * 4, 4);
          Put(130 + id, x, shown);
        }
        // Id 155 is given the fixed range 0 to 1 as soon as there is a record.
        Put(155, 0, shown);
        Put(155, 1, shown);
        modelSeen = true;
        if (shown) partSeen = true;
      }
    }
}

void TRangeWalk::BedModuli(int32_t result) {
  if (!results) return;
  const int64_t surfaces = db.SurfaceCount();
  TFelNLRugModRec r{};
  for (int64_t s = 1; s <= surfaces; ++s)
    if (results->SurfaceBedModuli(s, result, r)) {
      const bool shown = v.IsSurfaceShown(s);
      Put(169, r.v[0], shown);
      Put(170, r.v[1], shown);
    }
}

void TRangeWalk::ReinforcementCheck() {
  const int64_t surfaces = db.SurfaceCount();
  TRebarCheckRec r{};
  for (int64_t s = 1; s <= surfaces; ++s) {
    if (!design.ReinforcementCheck(s, r)) continue;
    const bool shown = v.IsSurfaceShown(s);
    const int32_t points = 2 * CornerCount(s) + 1;
    for (int32_t p = 0; p < points; ++p) {
      TRebarCheckPoint q{};
      // The point is copied into a local of its own type, so the pairs are read from there and not
      // from inside the record.
      std::memcpy(&q, &r.Points[p], sizeof q);
      // Pair k gives its low values to the minimum and its high values to
      // the maximum of the id.
      auto pair = [&](int32_t id, int32_t k) {
        const float low = q.Pairs[k - 1][0], high = q.Pairs[k - 1][1];
        for (auto* t : {&v.ModelRanges, &v.PartRanges}) {
          if (t == &v.PartRanges && !shown) continue;
          TResultRange& e = (*t)[size_t(id - 1)];
          // Low and high are tested apart, so one that is not finite does not discard the other.
          // Put would let a low value raise the maximum as well, which this id must not do.
          if (FiniteValue(low) && low < e.Min) e.Min = low;
          if (FiniteValue(high) && high > e.Max) e.Max = high;
        }
      };
      for (int32_t k = 1; k <= 4; ++k) pair(178 + k, k);
      // Each of these ids covers two pairs, the odd or the even ones: 183 takes pairs 1 and 3, 184
      // takes 2 and 4. Ids 189 and 190 do the same for pairs 5 to 8.
      pair(183, 1), pair(183, 3), pair(184, 2), pair(184, 4);
      for (int32_t k = 5; k <= 8; ++k) pair(180 + k, k);
      pair(189, 5), pair(189, 7), pair(190, 6), pair(190, 8);
    }
  }
}

// Each layer's result number in the group's walk.
int32_t LayerResult(const TViewData& v, int32_t group, int32_t layer) {
  // Group 37 may be walked twice for component 39 even when the view has fewer than two layers.
  // Both passes then read the same result, which leaves the ranges unchanged.
  if (group == 37 && v.LayerCount < 2) return v.ResultNumber;
  return v.ResultNumber + layer;
}

}  // namespace

// A group counts as computed once any of its model ranges has a nonzero bit; the part table is not
// consulted. The span of a group may contain ids of other groups, so each id is checked for
// membership.
bool TViewData::RangesComputed(int32_t id) const {
  const int32_t group = FilledGroupOfId(id);
  int32_t first = 0, last = 0;
  if (group == 0 || !GroupIdSpan(group, first, last)) return false;
  for (int32_t i = first; i <= last; ++i)
    if (FilledGroupOfId(i) == group && !ZeroBytes(ModelRanges[size_t(i - 1)])) return true;
  return false;
}

// Fills both tables for the whole group of the current Component, and does nothing if they are
// already computed. The order matters: reset the ranges, request the results, walk the layers,
// derive the joined ids, clamp, and finally mark an all-zero group.
void TViewData::UpdateRanges() {
  if (Component < 1 || Component > kViewResultIdCount) return;
  const int32_t group = FilledGroupOfId(Component);
  int32_t first = 0, last = 0;
  if (group == 0 || !GroupIdSpan(group, first, last) || !DataBase) return;
  // Runs before the test for computed ranges, so that the test sees the tables as this call leaves
  // them.
  DispatchChanges({vcPartFlags});
  if (RangesComputed(first)) return;
  TKorvDataBase& db = *DataBase;
  auto filled = [&](int32_t id) { return FilledGroupOfId(id) == group; };
  if (group == 122) {
    // The percentages are taken against the ranges of the surface forces.
    const int32_t shown = Component;
    // The group to compute is read from Component, so it is switched to 18 for the nested call and
    // then restored. The nested call does not come back here, as its group is not 122. It has to
    // finish before this group's own ranges are reset and walked.
    Component = 18;
    UpdateRanges();
    Component = shown;
  }
  // These groups start at 0 to 0, so their ranges include 0 from the outset; the others start
  // inverted and take their ends from the values alone.
  const bool fromZero = group == 81 || group == 114 || group == 122 || group == 156 || group == 163 || group == 179;
  for (int32_t id = first; id <= last; ++id)
    if (filled(id)) {
      ModelRanges[size_t(id - 1)] = fromZero ? TResultRange{0, 0} : TResultRange{kUnsetMin, kUnsetMax};
      PartRanges[size_t(id - 1)] = ModelRanges[size_t(id - 1)];
    }
  RequestViewResults(db, AnalysisKind, EnvelopeKind, group);
  if (DesignResults) DesignResults->Prepare(group, ResultNumber);
  TProcessBar* bar = ProcessBar;
  if (bar) bar->Start(group == 169 ? std::string() : ProgramText(kTextComputingRanges), true, 0);
  // Closes the progress display on every way out of the function, including an exception during
  // the walk.
  TScopeExit finish{[bar] {
    if (bar) bar->Finish();
  }};
  // The walk keeps a reference to this scope's topology, so the scope has to be declared first and
  // outlive it.
  TWalkScope scope(*this);
  TRangeWalk w(*this, db, scope.Topology());
  // The walks of these groups take no result number, so further layers would just repeat the same
  // work.
  const bool designGroup = group == 81 || group == 156 || group == 163 || group == 114 || group == 130 || group == 179;
  const int32_t layers = designGroup ? 1 : group == 37 && Component == 39 ? 2 : std::max(LayerCount, 1);
  bool steelModel = false, steelPart = false;
  for (int32_t layer = 0; layer < layers; ++layer) {
    const int32_t r = LayerResult(*this, group, layer);
    switch (group) {
      case 1: case 15: case 69: case 171: w.Displacements(group, r); break;
      case 9: w.BarForces(r); break;
      case 37: w.BarStresses(r); break;
      case 18: w.SurfaceForces(r); break;
      case 122: w.Variations(r); break;
      case 42: w.NodeSupports(r); break;
      case 50: w.LineSupportsAndBeds(r); break;
      case 58: w.SurfaceBeds(r); break;
      case 62: w.Springs(r); break;
      case 68: w.Gaps(r); break;
      case 87: w.SurfaceStresses(r); break;
      case 81: w.Reinforcement(false); break;
      case 156: w.Reinforcement(true); break;
      case 163: w.PlacedReinforcement(); break;
      case 114: w.Cracks(); break;
      case 130: w.SteelDesign(steelModel, steelPart); break;
      case 169: w.BedModuli(r); break;
      case 179: w.ReinforcementCheck(); break;
      default: break;
    }
  }
  switch (group) {
    case 37: {
      // Id 39 takes its minimum from id 37 and its maximum from id 38. Join would not do, as it
      // also looks at the maximum of 37 and the minimum of 38.
      for (auto* t : {&ModelRanges, &PartRanges})
        (*t)[38] = {(*t)[36].Min, (*t)[37].Max};
      break;
    }
    // The joined ids are built once all layers are in, and before the clamping below, which covers
    // them too.
    case 81: w.Join(85, 81, 83), w.Join(86, 82, 84); break;
    case 156: w.Join(160, 156, 158), w.Join(161, 157, 159); break;
    case 114: w.Copy(118, 114), w.Copy(119, 115); break;
    default: break;
  }
  // Limits for both ends of each range. Four of the groups that start at zero are also kept from
  // going negative, and group 169 is allowed a far wider span.
  double lo = -1e10, hi = 1e10;
  if (group == 81 || group == 114 || group == 156 || group == 163) lo = 0;
  if (group == 169) lo = -1e30, hi = 1e30;
  for (int32_t id = first; id <= last; ++id) {
    if (!filled(id)) continue;
    for (auto* t : {&ModelRanges, &PartRanges}) {
      TResultRange& e = (*t)[size_t(id - 1)];
      // Steel ranges are judged per table: records may exist in the model while none is on a shown
      // line. A table without any gets default ranges instead of the inverted start values.
      const bool seen = t == &ModelRanges ? steelModel : steelPart;
      if (group == 130 && !seen) {
        e = TResultRange{};
        continue;
      }
      e.Min = float(std::clamp(double(e.Min), lo, hi));
      e.Max = float(std::clamp(double(e.Max), lo, hi));
    }
  }
  // A group whose values are all exactly zero is still computed: a minimum
  // of -0 marks it, which reads as 0 everywhere.
  if (!RangesComputed(first))
    for (int32_t id = first; id <= last; ++id)
      if (filled(id)) {
        // One marked id is enough, because RangesComputed stops at the first range that is not
        // zero bytes. Without the mark, each later call would walk the whole model again.
        ModelRanges[size_t(id - 1)].Min = -0.0f;
        break;
      }
}
