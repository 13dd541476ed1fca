// Hints of displacements, influence lines, bar forces and stresses, and mode shapes.
#include "results/texts/ResultHints.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/BordaFeszObj.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/FamilyRecords.h"
#include "results/store/ResultSets.h"
#include "results/store/RudFeszObj.h"
#include "results/texts/EntityReads.h"
#include "results/texts/ResultHintParts.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TypeTexts.h"

using namespace texts;
using namespace hints;

namespace {

// Component 7 shares the quantity of 1 to 3, and 8 that of 4 to 6.
int32_t DisplacementQuantity(int32_t component) {
  return (component >= 4 && component <= 6) || component == 8 ? 29 : 28;
}

// One displacement component of a hit for one pass; false without result.
bool DisplacementValue(THintEnv& env, const TAzonositasRec& hit, uint8_t lineKind, double t, const THintPass& pass,
                       int32_t component, float& value, std::string& name) {
  // Components count from 1 and the slots of the record from 0. The caller has already limited
  // component to 1 to 8, so k stays within 0 to 7.
  const size_t k = size_t(component - 1);
  TResultValues8 r;
  float position = 0;
  TAzonositasRec q = hit;
  env.db->GetDisplacement(q, env.set, pass.Kind, pass.Case, component, false, r, position, name);
  if (name.empty()) return false;
  value = FloatAt(r.v, k);
  // Nodes, mid-nodes and surfaces have their value in the first record. A negative t on a beam
  // means there is nothing to interpolate, so the one section read is the answer.
  if (hit.Kind != kHitBarPoint || (lineKind == lkBeam && t < 0)) return true;
  // The far end of the section (beam) or of the half (rib).
  q.Hole = hit.Hole + 1;
  std::string second;
  env.db->GetDisplacement(q, env.set, pass.Kind, pass.Case, component, false, r, position, second);
  // Without the far end the whole pass is dropped rather than shown with the near end's value.
  // With both, ends of 2 and 4 at t = 0.25 give 2.5.
  if (second.empty()) return false;
  value = Lerp(value, FloatAt(r.v, k), t);
  return true;
}

}  // namespace

// --- Displacements ---

void DisplacementHint(const TAzonositasRec& hit, std::string& text) {
  text.clear();
  THintEnv env;
  if (!GetEnv(env)) return;
  const int32_t component = env.view.Component;
  if (component < 1 || component > 8) return;
  TAzonositasRec h = hit;
  uint8_t lineKind = 0;
  double t = 0;
  std::string header;
  switch (h.Kind) {
    case kHitNode: header = NodeHintHeader(HintNodeNumber(h)); break;
    case kHitMidNode:
      lineKind = LineKind(*env.db, h.Index);
      // Other line kinds get no hint at their mid-node, even though the number itself could be
      // formed.
      if (lineKind != lkRib && lineKind != kLineKind5) return;
      header = NodeHintHeader(HintNodeNumber(h));
      break;
    case kHitBarPoint:
      lineKind = LineKind(*env.db, h.Index);
      if (lineKind != lkBeam && lineKind != lkRib) return;
      t = PositionOnBar(h);
      header = LineHintHeader(h.Index);
      break;
    case kHitSurface: {
      TSurfaceRec s;
      if (!ReadSurface(*env.db, h.Index, s) || s.Kind == 0) return;
      header = SurfaceHintHeader(h.Index);
      break;
    }
    default: return;
  }
  FelEredm values;
  // Each pass stands alone: if the minimum has no result, the maximum is still shown. Equal
  // results of the two merge into one line.
  for (const THintPass& pass : HintPasses(env.view)) {
    float v = 0;
    std::string name;
    if (DisplacementValue(env, h, lineKind, t, pass, component, v, name)) CollectHintValue(values, name, v);
  }
  // The header is ready by now, but without a value the text stays empty instead of naming an
  // object with nothing behind it.
  if (values.Count() == 0) return;
  text = header + HintValueLines(values, env.view.EnvelopeKind, HintComponentLabel(component),
                                 DisplacementQuantity(component));
}

// --- Bar forces ---

void BarForceHint(const TAzonositasRec& hit, std::string& text) {
  text.clear();
  THintEnv env;
  if (!GetEnv(env)) return;
  // The function passes itself as the builder for each line at the node. ExpandNode turns those
  // hits into bar points, so the second call never comes back to this branch and the recursion
  // ends after one level.
  if (hit.Kind == kHitNode) return ExpandNodeLines(hit, BarForceHint, text);
  if (hit.Kind != kHitBarPoint || !LineShown(hit.Index)) return;
  const int32_t component = env.view.Component;
  if (component < 9 || component > 14) return;
  const uint8_t kind = LineKind(*env.db, hit.Index);
  if (kind != lkTruss && kind != lkBeam && kind != lkRib) return;
  // A truss has only the first of the six components, so the others give no text.
  if (kind == lkTruss && component != 9) return;
  TAzonositasRec h = hit;
  const double t = PositionOnBar(h);
  const size_t slot = size_t(component - 9);
  FelEredm values;
  for (const THintPass& pass : HintPasses(env.view)) {
    std::string name;
    float v = 0;
    if (kind == lkTruss) {
      env.db->GetTrussForce(h, env.set, pass.Kind, pass.Case, component, v, name);
    } else if (kind == lkBeam) {
      TRudIgeRec r;
      env.db->GetBeamForces(h, env.set, pass.Kind, pass.Case, component, r, name);
      // Only this pass is skipped; the other one may still have a result.
      if (name.empty()) continue;
      // The first section's value must be taken out before the second query, which is given the
      // same record r to fill.
      v = FloatAt(r.v, slot);
      if (t >= 0) {
        TAzonositasRec next = h;
        next.Hole = h.Hole + 1;
        std::string second;
        env.db->GetBeamForces(next, env.set, pass.Kind, pass.Case, component, r, second);
        // As with displacements, a section without its neighbour counts as no result.
        if (second.empty()) continue;
        v = Lerp(v, FloatAt(r.v, slot), t);
      }
    } else {
      TBordaIgeRec r;
      env.db->GetRibForces(h, env.set, pass.Kind, pass.Case, component, r, name);
      const int32_t d = h.Hole;
      // One rib record holds the rows of all its nodes, so no second query is needed. Hole is the
      // 1-based node at the start of the half, and it must stay below kRibNodes because the row
      // after it is read too.
      if (name.empty() || d < 1 || d >= kRibNodes) continue;
      // For d = 2 this mixes rows 1 and 2 counted from 0, that is the second and third node, in
      // the column of the shown component.
      v = Lerp(FloatAt(&r.v[0][0], size_t(d - 1) * kRibComponents + slot),
               FloatAt(&r.v[0][0], size_t(d) * kRibComponents + slot), t);
    }
    CollectHintValue(values, name, v);
  }
  if (values.Count() == 0) return;
  text = LineHintHeader(hit.Index);
  // The truss has its own format: the case name stands where the component label would, also for a
  // single case, where HintValueLines would leave the name out. Each value ends with a space.
  if (kind == lkTruss) {
    const std::string separator = values.Count() >= 2 ? "|" : "";
    for (size_t i = 0; i < values.Count(); ++i)
      text += separator + values.Names[i] + ": " + HintValueText(30, values.Values[i]) + " ";
    return;
  }
  // Components 9 to 11 are given in quantity 30 and 12 to 14 in quantity 31.
  text += HintValueLines(values, env.view.EnvelopeKind, HintComponentLabel(component), component <= 11 ? 30 : 31);
}

// --- Influence lines ---

void InfluenceHint(const TAzonositasRec& hit, std::string& text) {
  text.clear();
  THintEnv env;
  if (!GetEnv(env)) return;
  const int32_t component = env.view.Component;
  if (component < 15 || component > 17) return;
  TAzonositasRec h = hit;
  // The negative start value means no interpolation; only a hit on a beam replaces it.
  double t = -1;
  std::string header;
  switch (h.Kind) {
    case kHitNode: header = NodeHintHeader(HintNodeNumber(h)); break;
    case kHitMidNode: {
      const uint8_t k = LineKind(*env.db, h.Index);
      if (k != lkRib && k != kLineKind5) return;
      header = NodeHintHeader(HintNodeNumber(h));
      break;
    }
    case kHitBarPoint:
      // Ribs are read at their nodes and mid-nodes only, unlike in DisplacementHint, which also
      // takes points along a rib.
      if (LineKind(*env.db, h.Index) != lkBeam) return;
      t = PositionOnBar(h);
      header = LineHintHeader(h.Index);
      break;
    case kHitSurface: {
      TSurfaceRec s;
      if (!ReadSurface(*env.db, h.Index, s) || s.Kind == 0) return;
      header = SurfaceHintHeader(h.Index);
      break;
    }
    default: return;
  }
  const size_t slot = size_t(component - 15);
  TResultValues8 r;
  std::string name;
  // There are no passes here: the result number is used directly and the case kind of the view is
  // not consulted, so one value without a case name comes out.
  env.db->GetDisplacementStatic(h, env.view.ResultNumber, false, r, name);
  if (name.empty()) return;
  float v = FloatAt(r.v, slot);
  // The first value is already in v, so r can be reused for the section at the other end. If that
  // end has no result, the hint stays empty.
  if (h.Kind == kHitBarPoint && t >= 0) {
    TAzonositasRec next = h;
    next.Hole = h.Hole + 1;
    std::string second;
    env.db->GetDisplacementStatic(next, env.view.ResultNumber, false, r, second);
    if (second.empty()) return;
    v = Lerp(v, FloatAt(r.v, slot), t);
  }
  // The quantity follows from what the influence line is for, a property of the load case, and not
  // from the component shown: influence components 1 to 3 use quantity 48, all others 49.
  const int32_t influence = env.db->LoadCases().GetInfluenceComponent(env.view.CaseId);
  text = header + HintComponentLabel(component) + ": " +
         HintValueText(influence >= 1 && influence <= 3 ? 48 : 49, v);
}

// --- Bar stresses ---

namespace {

// The stress a record names for a query component: the governing stress
// point's of 37 and 38 (39 the larger in size), the shear stresses of 40
// and 41.
float StressOf(const float* slots, uint8_t minPoint, uint8_t maxPoint, int32_t pointCount, int32_t component) {
  // Point numbers count from 1, so point 3 is slot 2. A number outside 1 to pointCount gives 0
  // instead of reading past the stress points.
  auto point = [&](int32_t p) { return p >= 1 && p <= pointCount ? FloatAt(slots, size_t(p - 1)) : 0.0f; };
  switch (component) {
    case 37: return point(minPoint);
    case 38: return point(maxPoint);
    case 39: {
      const float a = point(minPoint), b = point(maxPoint);
      return std::fabs(a) > std::fabs(b) ? a : b;
    }
    case 40: return FloatAt(slots, 9);
    case 41: return FloatAt(slots, 10);
    default: return 0;
  }
}

// The beam record is brought into the slot order StressOf expects: nine stress points, then the
// two shear stresses in slots 9 and 10.
float BeamStressOf(const TRudFeszRec& r, int32_t component) {
  float slots[11];
  std::memcpy(slots, &r.Stress[0], sizeof(float) * 9);
  slots[9] = r.TauY;
  slots[10] = r.TauZ;
  // The point count is capped at 9 so that a larger one cannot make StressOf take a shear slot for
  // a stress point.
  return StressOf(slots, r.MinPoint, r.MaxPoint, std::min<int32_t>(r.PointCount, 9), component);
}

// node counts from 1 and selects a row of the record. The caller keeps d below kRibNodes, so its d
// + 1 is still a valid node. A row needs at least 11 slots, because StressOf reads slots 9 and 10.
float RibStressOf(const TBordaFeszRec& r, int32_t node, int32_t component) {
  float slots[kRibStressSlots];
  std::memcpy(slots, &r.v[node - 1][0], sizeof slots);
  return StressOf(slots, r.MinPoint[node - 1], r.MaxPoint[node - 1], std::min<int32_t>(r.PointCount, 9), component);
}

}  // namespace

void BarStressHint(const TAzonositasRec& hit, std::string& text) {
  text.clear();
  THintEnv env;
  if (!GetEnv(env)) return;
  // The expansion works as in BarForceHint: the lines at the node come back here as bar points and
  // are not expanded again.
  if (hit.Kind == kHitNode) return ExpandNodeLines(hit, BarStressHint, text);
  TAzonositasRec h = hit;
  // The mid-node of a line is a point on that line, so it goes through the same path as a bar hit.
  if (h.Kind == kHitMidNode) h.Kind = kHitBarPoint;
  if (h.Kind != kHitBarPoint || !LineShown(h.Index)) return;
  const int32_t component = env.view.Component;
  if (component < 37 || component > 41) return;
  const uint8_t kind = LineKind(*env.db, h.Index);
  if (kind != lkTruss && kind != lkBeam && kind != lkRib) return;
  // Trusses stop at 39, since 40 and 41 are the shear stresses.
  if (kind == lkTruss && component > 39) return;
  const double t = PositionOnBar(h);
  const uint8_t k = env.view.EnvelopeKind;
  const bool both = k == 3 || k == 6;
  // Component 39 needs two queries even for a single case, because it shows both the smallest
  // stress (37) and the largest (38).
  const int32_t passes = component == 39 || both ? 2 : 1;
  const std::vector<THintPass> single = HintPasses(env.view);
  // The pass list serves only for its first case argument; the loop below works out kinds and
  // cases itself, as component 39 pairs them differently.
  const int32_t viewCase = single.empty() ? env.view.ResultNumber : single.front().Case;
  FelEredm values;
  for (int32_t p = 1; p <= passes; ++p) {
    // For component 39 with case kind 3 the first pass asks for 37 with kind 1 and case 1, the
    // second for 38 with kind 2 and case 2. With case kind 0 both passes read the same result
    // number, first for 37 and then for 38.
    int32_t query = component == 39 ? 37 : component;
    uint8_t kindOfPass = k;
    if (component == 39 && k == 3) kindOfPass = 1;
    if (component == 39 && k == 6) kindOfPass = 4;
    int32_t caseArg = both ? 1 : viewCase;
    if (p == 2) {
      // The shear components keep their number in both passes. Component 40 with case kind 3 is
      // asked for twice with kind 3, first for case 1 and then for case 2.
      if (component != 40 && component != 41) ++query;
      if (kindOfPass == 1) kindOfPass = 2;
      if (kindOfPass == 4) kindOfPass = 5;
      // This tests the kind after the switch above, so a pass that has just gone from 1 to 2 also
      // moves on to case 2, while kind 0 keeps its result number.
      if (kindOfPass == 2 || kindOfPass == 3 || kindOfPass == 5 || kindOfPass == 6) ++caseArg;
    }
    std::string name;
    float v = 0;
    if (kind == lkTruss) {
      env.db->GetTrussStress(h, env.set, kindOfPass, caseArg, query, v, name);
    } else if (kind == lkBeam) {
      TRudFeszRec r;
      env.db->GetBeamStresses(h, env.set, kindOfPass, caseArg, query, r, name);
      if (name.empty()) continue;
      v = BeamStressOf(r, query);
      if (t >= 0) {
        TAzonositasRec next = h;
        next.Hole = h.Hole + 1;
        std::string second;
        env.db->GetBeamStresses(next, env.set, kindOfPass, caseArg, query, r, second);
        if (second.empty()) continue;
        // Each end contributes the stress of its own governing point, and the two points may
        // differ. With -10 at point 1 of one section and -20 at point 3 of the next, t = 0.5 shows
        // -15.
        v = Lerp(v, BeamStressOf(r, query), t);
      }
    } else {
      TBordaFeszRec r;
      env.db->GetRibStresses(h, env.set, kindOfPass, caseArg, query, r, name);
      const int32_t d = h.Hole;
      if (name.empty() || d < 1 || d >= kRibNodes) continue;
      // The rib needs one record for both ends: nodes d and d + 1 are rows of it, each with its
      // own governing points.
      v = Lerp(RibStressOf(r, d, query), RibStressOf(r, d + 1, query), t);
    }
    // When both passes give exactly the same stress, a single line remains.
    CollectHintValue(values, name, v);
  }
  if (values.Count() == 0) return;
  const std::string label = kind == lkTruss ? DocumentText(50) : HintComponentLabel(component);
  text = LineHintHeader(h.Index) + HintValueLines(values, k, label, 35);
}

// --- Mode and buckling shapes ---

namespace {

// Both kinds of shape share this path. The shape queries hand back no case name to tell a missing
// result, so the hit, the index and the mode number are all checked before the query.
void ShapeHint(const TAzonositasRec& hit, int32_t first, bool buckling, std::string& text) {
  text.clear();
  THintEnv env;
  if (!GetEnv(env)) return;
  const int32_t component = env.view.Component;
  // first is the group's start id, so the difference is directly the slot of the record: component
  // 173 with first 171 gives slot 2.
  const int32_t entry = component - first;
  if (entry < 0 || entry > 7) return;
  // Buckling shapes are shown at nodes only, vibration shapes at mid-nodes as well.
  if (hit.Kind != kHitNode && (buckling || hit.Kind != kHitMidNode)) return;
  // The index of a mid-node hit is a line, so it has to be checked against the line table and not
  // the node table.
  const int64_t count = hit.Kind == kHitNode ? env.db->Nodes().Count() : env.db->Lines().Count();
  if (!InTable(hit.Index, count)) return;
  TResultSets* sets = env.db->ResultSets();
  const TRezgesIEredmObj* modes = !sets ? nullptr
                                  : buckling ? static_cast<const TRezgesIEredmObj*>(sets->Stabilitas.get())
                                  : env.view.AnalysisKind == 3 ? sets->RezgesI.get()
                                                               : static_cast<const TRezgesIEredmObj*>(sets->RezgesII.get());
  const int32_t mode = env.view.ResultNumber;
  // Modes count from 1, and the upper bound comes from the same result object that the analysis
  // kind selected above.
  if (!modes || mode < 1 || mode > modes->ModeTotal()) return;
  TResultValues8 r;
  if (buckling) env.db->GetBucklingShape(hit, mode, r);
  else env.db->GetModeShape(hit, env.view.AnalysisKind == 3 ? 3 : 4, mode, r);
  // Entries 0 to 2 and 6 use quantity 46, and 3 to 5 and 7 use 47, the same split
  // DisplacementQuantity makes between its components.
  const int32_t q = entry <= 2 || entry == 6 ? 46 : 47;
  text = NodeHintHeader(HintNodeNumber(hit), " ") + HintComponentLabel(component) + ": " +
         HintValueText(q, FloatAt(r.v, size_t(entry)));
}

}  // namespace

void VibrationShapeHint(const TAzonositasRec& hit, std::string& text) { ShapeHint(hit, 171, false, text); }
void BucklingShapeHint(const TAzonositasRec& hit, std::string& text) { ShapeHint(hit, 69, true, text); }

