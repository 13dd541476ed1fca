/*
 * Builds the hint texts for results at a surface element, a node or a line's mid-node. The result
 * hints read the view state, collect case names and values into a FelEredm for the passes of the
 * view, and then join a header with the formatted lines; when nothing was collected the text stays
 * empty. Reinforcement and crack results take the same path but use only the first pass and only
 * elements that have design data. Crack directions also depend on the crack widths, whose
 * visibility flags travel behind a mark at the end of an inner hint text. The check state and bed
 * modulus hints build their text directly from the records.
 */
#include "results/texts/SurfaceResultHints.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "analysis/ErrorTranslator.h"
#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/TextMarks.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/FelFeszObj.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/ResultSets.h"
#include "results/store/SimitObj.h"
#include "results/texts/DesignHintSource.h"
#include "results/texts/EntityReads.h"
#include "results/texts/ReinforcementTexts.h"
#include "results/texts/ResultHints.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TextHelpers.h"
#include "results/texts/TypeTexts.h"

using namespace texts;

namespace {

constexpr uint8_t kHitNode = 0, kHitMidNode = 1, kHitSurface = 4;
// What a surface point query collects.
enum TSurfaceMode : int32_t {
  smForces = 1, smStresses = 2, smReinforcement = 3, smCracks = 7, smReinforcement2 = 9,
};
// The request that opens the surface forces with their smoothing groups.
constexpr int kRequestSurfaceForces = 42;
// Crack data missing for a component: both values of the pair.
constexpr float kNoCrack = -100000.0f;
// Reinforcement that cannot be designed.
constexpr float kNotDesigned = -10.0f;
// Quantities of the surface hints.
constexpr int32_t kAngleQty = 3, kBedModulusQty = 17, kLineForceQty = 32, kLineMomentQty = 33, kAreaForceQty = 34,
                  kStressQty = 35, kRebarQty = 43, kCrackQty = 44, kSpacingQty = 53, kPercentQty = 56;
// Texts of the surface hints.
constexpr int32_t kTextNode = 2217, kTextSurfaceNumber = 1631, kTextSurfaceSupport = 4079;
constexpr int32_t kTextChecked = 5227, kTextCheckFailed = 5228, kTextNotChecked = 5229;

// Filled as a whole by GetSurfaceEnv; view and set mean something only after it has returned true.
struct TSurfaceEnv {
  TKorvDataBase* db = nullptr;
  TTextViewState view;
  uint8_t set = 1;
};

bool GetSurfaceEnv(TSurfaceEnv& env) {
  TTextContext* c = TextContext();
  env.db = c ? c->Model() : nullptr;
  if (!env.db) return false;
  env.view = c->ViewState();
  env.set = HintResultSet(env.view);
  return true;
}

bool SurfaceShown(int64_t surface) {
  TTextContext* c = TextContext();
  // Without a text context there is no display filter, so the surface counts as shown.
  return !c || c->IsSurfaceShown(surface);
}

bool IsNodeHit(const TAzonositasRec& hit) { return hit.Kind == kHitNode || hit.Kind == kHitMidNode; }

// A surface element that is one: it exists and its element kind is not 0.
bool IsElement(TKorvDataBase& db, int64_t surface, TSurfaceRec* out = nullptr) {
  TSurfaceRec r;
  if (!ReadSurface(db, surface, r) || r.Kind == 0) return false;
  if (out) *out = r;
  return true;
}

bool HasElasticSupport(const TSurfaceRec& r) {
  float f[3];
  std::memcpy(f, r.Foundation, sizeof f);
  // One nonzero value of the three is enough to count as supported.
  return f[0] != 0 || f[1] != 0 || f[2] != 0;
}

bool HasReinforcementParams(TKorvDataBase& db, int64_t surface) {
  TDBVasParObj& params = db.Surfaces().Params();
  // The parameter table has its own count, so a valid surface index can still lie outside it; that
  // means no parameters.
  if (!InTable(surface, params.Count())) return false;
  TReinforcementParamRec r;
  params.GetParams(surface, r);
  return r.Defined != 0;
}

// The elements at a node or a line's mid-node: the smoothing point of the
// linear set for linear results, of the nonlinear set otherwise.
std::vector<int32_t> PointElements(const TSurfaceEnv& env, const TAzonositasRec& hit) {
  TResultSets* sets = env.db->ResultSets();
  // Missing result sets, surface forces or smoothing groups all give an empty list, which leaves
  // the hint empty.
  if (!sets) return {};
  TStatikaIEredmObj* set = env.view.AnalysisKind == 1 ? sets->StatikaI.get() : sets->StatikaII.get();
  if (!set || !set->SurfaceForces) return {};
  // The smoothing groups are reached through the surface force store, so it is opened before
  // Smoothing() is asked.
  if (!set->SurfaceForces->Opened()) env.db->ProcessChanges(TDBChangeSet{kRequestSurfaceForces});
  const TSimitObj* groups = set->SurfaceForces->Smoothing();
  if (!groups) return {};
  const int64_t index = hit.Index;
  const int64_t point = hit.Kind == kHitNode ? index : env.db->NodeCount() + index;
  std::vector<int32_t> elements;
  if (point >= 1 && point <= groups->PlaceCount()) groups->GetPlaceSurfaces(point, elements);
  // An element listed in several groups of the point takes part once.
  std::vector<int32_t> unique;
  for (int32_t s : elements)
    if (std::find(unique.begin(), unique.end(), s) == unique.end()) unique.push_back(s);
  return unique;
}

// The query of element s at the hit: its point at a node or mid-node, its
// centre for a hit on the element.
TAzonositasRec ElementQuery(const TAzonositasRec& hit, int32_t surface) {
  TAzonositasRec q = hit;
  // For a point hit, Hole carries the element whose value at that point is wanted. A hit on an
  // element already names it in Index and passes unchanged.
  if (hit.Kind != kHitSurface) q.Hole = surface;
  return q;
}

// The passes of a view; the design results of a minimum-and-maximum view
// read only the first.
std::vector<THintPass> SurfacePasses(const TTextViewState& view, bool firstOnly) {
  std::vector<THintPass> passes = HintPasses(view);
  if (firstOnly && passes.size() > 1) passes.resize(1);
  return passes;
}

// Copies bytes because record offsets such as 151 are not aligned for a float; a value that would
// reach past the end reads as 0.
float FloatAtByte(const uint8_t* bytes, size_t size, size_t at) {
  float v = 0;
  if (at + sizeof v <= size) std::memcpy(&v, bytes + at, sizeof v);
  return v;
}

// A position of a layer of nine (1..9) for a stress component.
int32_t StressPosition(int32_t component) {
  // 87 gives 1, 95 gives 9, and 96 starts the next layer at 1 again. Ids below 87 give 0 or less,
  // which the callers reject with their range check.
  int32_t e = component - 86;
  while (e > 9) e -= 9;
  return e;
}

// Compares exactly; it serves only to drop the second value of a double reinforcement id when it
// repeats one already collected.
bool AlreadyCollected(const FelEredm& values, float v) {
  for (float x : values.Values)
    if (x == v) return true;
  return false;
}

std::string Label(int32_t component) { return HintComponentLabel(component); }

// "Node n" + after, or the surface's number text + after.
std::string DesignHeader(const TAzonositasRec& hit, TKorvDataBase& db) {
  if (IsNodeHit(hit)) return NodeHintHeader(HintNodeNumber(hit));
  TSurfaceRec r;
  if (!ReadSurface(db, hit.Index, r)) return std::string();
  return Fmt(ProgramText(kTextSurfaceNumber), int32_t(Val(r.ElementNumber))) + ", ";
}

}  // namespace

// --- Values of records ---

float ReinforcementValue(const TReinforcementPointRec& record, int32_t position) {
  if (position < 1 || position > 4) return 0;
  // The amounts are four floats from byte 0 on, with one status byte each at 76 to 79: position 2
  // takes bytes 4 to 7 and status byte 77.
  const float raw = FloatAtByte(record.Bytes, sizeof record.Bytes, size_t(position - 1) * 4);
  float v = raw > 0 ? raw : 0;
  const uint8_t status = record.Bytes[75 + position];
  // The sign carries the status on to the text: an amount of 2.5 becomes -2.5 for status 1 or 2,
  // and -10 for status 3 or 4. For other statuses an amount below zero becomes 0.
  // ReinforcementValueLines decodes this again, so the two must change together.
  if (status == 3 || status == 4) v = kNotDesigned;
  else if (status == 1 || status == 2) v = -raw;
  return v;
}

// The second set follows the status bytes: slots 21 to 24 of the record's
// four-byte slots.
float Reinforcement2Value(const TReinforcementPointRec& record, int32_t position) {
  if (position < 1 || position > 4) return 0;
  // Position 1 starts at byte 80 and position 4 at byte 92. This set has no status to apply, so a
  // value that is not positive simply becomes 0.
  const float v = FloatAtByte(record.Bytes, sizeof record.Bytes, size_t(20 + position - 1) * 4);
  return v > 0 ? v : 0;
}

void CrackValues(const TCrackWidthPointRec& record, int64_t surface, int32_t component, float& a, float& b) {
  // Set before any return, so an unknown component or an element without this crack width leaves
  // both values at the marker rather than at 0, which CrackPairLines would show as a real zero.
  a = b = kNoCrack;
  size_t at = 0;
  // Each component is a pair of neighbouring floats. Those of 115, 117 and 119 lie 103 bytes after
  // those of 114, 116 and 118, for example 48 and 151.
  switch (component) {
    case 114: at = 48; break;
    case 115: at = 151; break;
    case 116: at = 56; break;
    case 117: at = 159; break;
    case 118: at = 40; break;
    case 119: at = 143; break;
    default: return;
  }
  if (!DesignHintSource().HasCrackWidth(surface, component)) return;
  a = FloatAtByte(record.Bytes, sizeof record.Bytes, at);
  b = FloatAtByte(record.Bytes, sizeof record.Bytes, at + 4);
}

// --- Collecting ---

void SurfacePointValues(const TAzonositasRec& hit, int32_t mode, int32_t component, FelEredm& values) {
  // Cleared before the first return, so callers can judge success by Count() alone.
  values = FelEredm{};
  TSurfaceEnv env;
  if (!GetSurfaceEnv(env)) return;
  // -1 stands for the component of the view. CrackHint passes explicit ids instead, because it
  // needs the widths while the view shows the directions.
  if (component == -1) component = env.view.Component;
  // 1. The position of the component in the records; the double ids of the
  // reinforcement also ask for a second position.
  int32_t e = 0, second = 0;
  switch (mode) {
    case smForces: e = component - 17; break;
    case smStresses: e = StressPosition(component); break;
    case smReinforcement:
      e = component - 80;
      // 85 stands for 81 and 83 together, 86 for 82 and 84. Without this, 85 would give position
      // 5, outside the 1 to 4 that ReinforcementValue accepts.
      if (component == 85) e = 1, second = 3;
      if (component == 86) e = 2, second = 4;
      break;
    case smCracks: e = component - 113; break;
    case smReinforcement2:
      e = component - 155;
      // The same pairing in the second set: 160 stands for 156 and 158, 161 for 157 and 159.
      if (component == 160) e = 1, second = 3;
      if (component == 161) e = 2, second = 4;
      break;
    default: return;
  }
  // 2. The elements.
  std::vector<int32_t> elements;
  // A hit of another kind leaves the list empty, and so the values too.
  if (IsNodeHit(hit)) elements = PointElements(env, hit);
  else if (hit.Kind == kHitSurface) elements = {int32_t(hit.Index)};
  const bool design = mode == smReinforcement || mode == smCracks || mode == smReinforcement2;
  const std::vector<THintPass> passes = SurfacePasses(env.view, design);
  for (int32_t s : elements) {
    // Hidden elements are skipped, so the hint at a node covers only the elements that are
    // displayed around it.
    if (!InTable(s, env.db->Surfaces().Count()) || !SurfaceShown(s)) continue;
    // 5. Design results only where the element has their data.
    if ((mode == smReinforcement || mode == smReinforcement2) && !HasReinforcementParams(*env.db, s)) continue;
    if (mode == smCracks && !DesignHintSource().HasCrackWidth(s, component)) continue;
    const TAzonositasRec q = ElementQuery(hit, s);
    for (const THintPass& pass : passes) {
      std::string name;
      float v = 0, w = 0;
      bool hasSecond = false;
      switch (mode) {
        case smForces: {
          TSurfaceNodeRec r;
          env.db->GetSurfaceForces(q, env.set, pass.Kind, pass.Case, component, r, false, name);
          // The record is read as a plain row of floats in the order of the component ids: 18 is
          // all[0], 19 is all[1]. Reordering its fields would therefore change which value a hint
          // shows.
          float all[sizeof r / sizeof(float)];
          std::memcpy(all, &r, sizeof r);
          // Clearing the name is the signal that there is nothing to collect; the check after the
          // switch then skips this pass.
          if (e < 1 || e > int32_t(std::size(all))) name.clear();
          else v = all[e - 1];
          break;
        }
        case smStresses: {
          TFelFeszLayer r;
          env.db->GetSurfaceStresses(q, env.set, pass.Kind, pass.Case, component, r, name);
          if (e < 1 || e > kLayerStresses) name.clear();
          else std::memcpy(&v, &r.v[e - 1], sizeof v);
          break;
        }
        case smReinforcement: {
          TReinforcementPointRec r;
          env.db->GetSurfaceReinforcement(q, env.set, pass.Kind, pass.Case, component, r, name);
          // One record holds all four positions, so a double id needs only this one query for both
          // of its values.
          v = ReinforcementValue(r, e);
          if (second) w = ReinforcementValue(r, second), hasSecond = true;
          break;
        }
        case smReinforcement2: {
          TReinforcementPointRec r;
          // The second set lies in the same records as the first, so the query uses the id of the
          // first set: 156 asks for 81, 160 for 85.
          env.db->GetSurfaceReinforcement(q, env.set, pass.Kind, pass.Case, component - 75, r, name);
          v = Reinforcement2Value(r, e);
          if (second) w = Reinforcement2Value(r, second), hasSecond = true;
          break;
        }
        case smCracks: {
          TCrackWidthPointRec r;
          env.db->GetCrackWidth(q, env.set, pass.Kind, pass.Case, component, r, name);
          if (name.empty()) break;
          CrackValues(r, s, component, v, w);
          // Both of the pair, always.
          values.Names.push_back(name), values.Values.push_back(v);
          values.Names.push_back(name), values.Values.push_back(w);
          // Keeps the shared code below from collecting the first value a second time.
          name.clear();
          break;
        }
        default: break;
      }
      if (name.empty()) continue;
      CollectHintValue(values, name, v);
      // When both positions of a double id hold the same amount, it appears once.
      if (hasSecond && !AlreadyCollected(values, w)) CollectHintValue(values, name, w, true);
    }
  }
}

void SurfaceElementValues(const TAzonositasRec& hit, int32_t mode, FelEredm& values) {
  values = FelEredm{};
  TSurfaceEnv env;
  // Only a hit on an element itself is answered here; nodes and mid-nodes go through
  // SurfacePointValues.
  if (!GetSurfaceEnv(env) || hit.Kind != kHitSurface || !IsElement(*env.db, hit.Index)) return;
  const int32_t component = env.view.Component;
  for (const THintPass& pass : HintPasses(env.view)) {
    std::string name;
    float v = 0;
    // Any mode other than smForces is read as stresses.
    if (mode == smForces) {
      TSurfaceNodeRec r;
      env.db->GetSurfaceForces(hit, env.set, pass.Kind, pass.Case, component, r, false, name);
      float all[sizeof r / sizeof(float)];
      std::memcpy(all, &r, sizeof r);
      const int32_t e = component - 17;
      if (e < 1 || e > int32_t(std::size(all))) continue;
      v = all[e - 1];
    } else {
      TFelFeszLayer r;
      env.db->GetSurfaceStresses(hit, env.set, pass.Kind, pass.Case, component, r, name);
      const int32_t e = StressPosition(component);
      if (e < 1 || e > kLayerStresses) continue;
      std::memcpy(&v, &r.v[e - 1], sizeof v);
    }
    CollectHintValue(values, name, v);
  }
}

void SurfaceSupportValues(const TAzonositasRec& hit, FelEredm& values) {
  values = FelEredm{};
  TSurfaceEnv env;
  if (!GetSurfaceEnv(env)) return;
  const int32_t component = env.view.Component;
  const int32_t e = component - 57;
  // Only components 58 to 60 are support forces; the check also keeps the index into r.v in range.
  if (e < 1 || e > 3) return;
  std::vector<int32_t> elements;
  if (hit.Kind == kHitSurface) {
    elements = {int32_t(hit.Index)};
  } else if (IsNodeHit(hit)) {
    for (int32_t s : PointElements(env, hit)) {
      TSurfaceRec r;
      // A node can border elements without elastic support, and those have no support force to
      // report, so only shown and supported neighbours are asked.
      if (SurfaceShown(s) && IsElement(*env.db, s, &r) && HasElasticSupport(r)) elements.push_back(s);
    }
  }
  for (int32_t s : elements) {
    const TAzonositasRec q = ElementQuery(hit, s);
    for (const THintPass& pass : HintPasses(env.view)) {
      std::string name;
      TSurfaceBedValues r;
      env.db->GetSurfaceSupportForces(q, env.set, pass.Kind, pass.Case, component, r, name);
      float v;
      std::memcpy(&v, &r.v[e - 1], sizeof v);
      CollectHintValue(values, name, v);
    }
  }
}

void SurfacePercentValues(const TAzonositasRec& hit, FelEredm& values) {
  values = FelEredm{};
  TSurfaceEnv env;
  if (!GetSurfaceEnv(env) || hit.Kind != kHitSurface || !IsElement(*env.db, hit.Index)) return;
  // Components 122 to 129 are the percentages of the forces 18 to 25: 125 gives entry 4, and the
  // query below asks for component 21.
  const int32_t entry = env.view.Component - 121;
  if (entry < 1 || entry > 8) return;
  // One query with the view's case: the raw forces of the centre.
  const std::vector<THintPass> passes = HintPasses(env.view);
  // passes.front() below needs at least one pass.
  if (passes.empty()) return;
  std::string name;
  TSurfaceNodeRec r;
  env.db->GetSurfaceForces(hit, env.set, passes.front().Kind, passes.front().Case, 17 + entry, r, false, name);
  float forces[8];
  std::memcpy(forces, &r.forces, sizeof forces);
  TTextContext* c = TextContext();
  // The text context holds the reference each force is compared with; without a context the
  // percentage is 0.
  const float percent = c ? c->PercentOfReference(entry, forces[entry - 1]) : 0.0f;
  CollectHintValue(values, name, percent);
}

// --- Builders ---

void SurfaceForceHint(const TAzonositasRec& hit, std::string& text) {
  text.clear();
  TSurfaceEnv env;
  if (!GetSurfaceEnv(env)) return;
  const int32_t component = env.view.Component;
  FelEredm values;
  std::string header;
  if (IsNodeHit(hit)) {
    // A node takes the values of the shown elements around it, while a hit on an element takes
    // only that element's own.
    SurfacePointValues(hit, smForces, component, values);
    header = NodeHintHeader(HintNodeNumber(hit));
  } else if (hit.Kind == kHitSurface) {
    SurfaceElementValues(hit, smForces, values);
    header = SurfaceHintHeader(hit.Index);
  }
  // Leaves the text empty instead of showing a header with no value.
  if (values.Count() == 0) return;
  // Picks the unit: these components are forces per length, the others, such as 21 to 23, moments
  // per length.
  const bool lineForce = (component >= 18 && component <= 20) || (component >= 24 && component <= 28) ||
                         component == 33 || component == 34;
  text = header + HintValueLines(values, env.view.EnvelopeKind, Label(component),
                                 lineForce ? kLineForceQty : kLineMomentQty);
}

void SurfaceStressHint(const TAzonositasRec& hit, std::string& text) {
  text.clear();
  TSurfaceEnv env;
  if (!GetSurfaceEnv(env)) return;
  const int32_t component = env.view.Component;
  FelEredm values;
  std::string header;
  if (IsNodeHit(hit)) {
    SurfacePointValues(hit, smStresses, component, values);
    header = NodeHintHeader(HintNodeNumber(hit));
  } else if (hit.Kind == kHitSurface) {
    SurfaceElementValues(hit, smStresses, values);
    header = SurfaceHintHeader(hit.Index);
  }
  if (values.Count() == 0) return;
  int32_t layer = 1, position = 1;
  SplitResultId(component, layer, position);
  // The ninth position of each layer, such as component 95, is an angle and not a stress.
  text = header + HintValueLines(values, env.view.EnvelopeKind, Label(component),
                                 position == 9 ? kAngleQty : kStressQty);
}

void SurfaceSupportHint(const TAzonositasRec& hit, std::string& text) {
  text.clear();
  TSurfaceEnv env;
  if (!GetSurfaceEnv(env)) return;
  std::string header;
  if (IsNodeHit(hit)) {
    // A colon after the node, not a comma.
    header = Fmt(ProgramText(kTextNode) + ": ", HintNodeNumber(hit));
  } else if (hit.Kind == kHitSurface) {
    TDBFeluletObj& surfaces = env.db->Surfaces();
    surfaces.SupportedCount();  // brings the support numbers up to date
    const int64_t s = hit.Index;
    const int64_t number = InTable(s, surfaces.FoundationNumbers().Count()) ? surfaces.FoundationNumbers().GetValue(s) : 0;
    header = Fmt(ProgramText(kTextSurfaceSupport), number) + ", ";
  } else {
    // A hit of another kind has no header, so the text stays empty.
    return;
  }
  FelEredm values;
  SurfaceSupportValues(hit, values);
  if (values.Count() == 0) return;
  text = header + HintValueLines(values, env.view.EnvelopeKind, Label(env.view.Component), kAreaForceQty);
}

void SurfacePercentHint(const TAzonositasRec& hit, std::string& text) {
  text.clear();
  TSurfaceEnv env;
  if (!GetSurfaceEnv(env) || hit.Kind != kHitSurface) return;
  FelEredm values;
  SurfacePercentValues(hit, values);
  if (values.Count() == 0) return;
  text = SurfaceHintHeader(hit.Index) +
         HintValueLines(values, env.view.EnvelopeKind, Label(env.view.Component), kPercentQty);
}

std::string ReinforcementValueLines(const FelEredm& values, int32_t component, bool second) {
  // The labels of the double ids: those of the two components they stand for.
  auto label = [component](size_t i) {
    int32_t c = component;
    if (component == 85) c = i == 0 ? 81 : 83;
    else if (component == 86) c = i == 0 ? 82 : 84;
    else if (component == 160) c = i == 0 ? 156 : 158;
    else if (component == 161) c = i == 0 ? 157 : 159;
    return Label(c);
  };
  // The second set leaves its negative values out.
  std::vector<float> kept;
  for (float v : values.Values)
    if (!second || v >= 0) kept.push_back(v);
  // With two or more values the separator precedes the first one too, so they all start below the
  // header; a single value stays on the header's line.
  const std::string separator = kept.size() >= 2 ? "|" : "";
  std::string lines;
  for (size_t i = 0; i < kept.size(); ++i) {
    const float v = kept[i];
    lines += separator + label(i);
    if (second) lines += ": " + HintValueText(kSpacingQty, v);
    else if (v >= 0) lines += ": " + HintValueText(kRebarQty, v);
    else if (v >= -9) lines += ": (-)" + HintValueText(kRebarQty, -v);
    else lines += ": ???";
  }
  return lines;
}

namespace {

// The reinforcement hints (81 and 156): header, the case of the first value,
// one line per value, and the placed bars.
void ReinforcementText(const TAzonositasRec& hit, int32_t mode, std::string& text) {
  text.clear();
  TSurfaceEnv env;
  if (!GetSurfaceEnv(env) || !(IsNodeHit(hit) || hit.Kind == kHitSurface)) return;
  const int32_t component = env.view.Component;
  FelEredm values;
  SurfacePointValues(hit, mode, component, values);
  const bool second = mode == smReinforcement2;
  const std::string lines = ReinforcementValueLines(values, component, second);
  // Also protects the access to Names below: a line exists only if some value was kept, so the
  // search for the first shown value ends inside the list.
  if (lines.empty()) return;
  // The case of the first shown value; the lines carry none.
  size_t first = 0;
  while (second && first < values.Count() && values.Values[first] < 0) ++first;
  text = DesignHeader(hit, *env.db) + values.Names[first] + ", " + lines;
  std::string placed;
  // Both sets are reduced to the same position: 81 and 156 give 1, 85 and 160 give 5.
  PlacedReinforcementText(hit, component - (second ? 155 : 80), placed);
  if (!placed.empty()) text += "|" + placed;
}

// The placed bars of one layer after a crack hint: "|x: " or "|y: " before
// the first item, "+|" before each further one, then the area sum.
std::string CrackLayerText(TKorvDataBase& db, int64_t surface, int32_t layer, const char* axis) {
  TVasKiosztAdatA items;
  // A surface outside the table leaves the list empty, and then no axis text is written.
  if (InTable(surface, db.Surfaces().Count())) db.Surfaces().Distribution().GetItems(surface, layer, items);
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    text += i == 0 ? std::string("|") + axis + ": " : std::string("+|");
    std::string item;
    RebarItemText(items[i], item);
    text += item;
  }
  const float sum = RebarTotalArea(items);
  if (sum > 0) text += " = " + HintValueText(kRebarQty, sum);
  return text;
}

}  // namespace

void SurfaceReinforcementHint(const TAzonositasRec& hit, std::string& text) {
  ReinforcementText(hit, smReinforcement, text);
}

void SurfaceReinforcement2Hint(const TAzonositasRec& hit, std::string& text) {
  ReinforcementText(hit, smReinforcement2, text);
}

// Writes the collected pairs and one flag per pair: 1 for the first value shown, 2 for the second,
// 3 for both, 4 for neither. The flags made for the widths come back as widthFlags when the
// directions are written, so pair k there must belong to pair k of the widths.
void CrackPairLines(const FelEredm& values, int32_t component, uint8_t caseKind, const std::string& widthFlags,
                    std::string& text, std::string& flags) {
  const bool directions = component == 118 || component == 119;
  const int32_t quantity = directions ? kAngleQty : kCrackQty;
  const std::string separator = values.Count() >= 3 ? "|" : "";
  const std::string label = Label(component);
  for (size_t i = 0; i + 1 < values.Count(); i += 2) {
    const size_t pair = i / 2;
    const float a = values.Values[i], b = values.Values[i + 1];
    const std::string A = HintValueText(quantity, a), B = HintValueText(quantity, b);
    bool showA = false, showB = false;
    if (directions) {
      // A pair without a width flag counts as 4, so its directions are not shown.
      const char f = pair < widthFlags.size() ? widthFlags[pair] : '4';
      showA = f == '1' || f == '3';
      showB = f == '2' || f == '3';
    } else {
      // The formatted text is tested as well, so a small width that rounds to 0 counts as not
      // shown. The no-crack marker fails the first test.
      showA = a > 0 && A != "0";
      showB = b > 0 && B != "0";
      // Two real zeros show one 0, whereas two no-crack markers end in the dashes below.
      if (A == "0" && B == "0") showA = true;
    }
    auto side = [&](size_t k, const std::string& value) {
      std::string s;
      // Only an envelope view needs the case name beside each value.
      if (caseKind != 0) s += values.Names[k] + ", ";
      return s + label + ": " + value;
    };
    std::string line;
    if (!showA && !showB) {
      text += "---";
      // The flag is written for a hidden pair too, otherwise the flags after it would belong to
      // the wrong pairs.
      flags += '4';
      continue;
    }
    if (showA && showB) {
      line = separator + side(i, A) + " / " + side(i + 1, B);
      flags += '3';
    } else if (showA) {
      line = separator + side(i, A);
      flags += '1';
    } else {
      line = separator + side(i + 1, B);
      flags += '2';
    }
    // Neighbouring elements often give the same line, which is written once; its flag was still
    // added above, so the flags keep step with the pairs.
    if (text.find(line) == std::string::npos) text += line;
  }
}

// For the directions 118 and 119 it calls itself once for the widths 114 or 115. That inner call,
// without header, returns its lines followed by the mark and the flags, and leaves before the
// placed bars are added. The widths are not directions themselves, so the recursion ends there.
void CrackHint(const TAzonositasRec& hit, bool withHeader, int32_t component, std::string& text) {
  text.clear();
  TSurfaceEnv env;
  if (!GetSurfaceEnv(env) || !(IsNodeHit(hit) || hit.Kind == kHitSurface)) return;
  if (component == -1) component = env.view.Component;
  if (component < 114 || component > 119) return;
  FelEredm values;
  SurfacePointValues(hit, smCracks, component, values);
  if (withHeader) text = DesignHeader(hit, *env.db);
  const bool directions = component == 118 || component == 119;
  // The directions show where the widths of their text are shown.
  std::string widthFlags;
  if (directions) {
    std::string widths;
    CrackHint(hit, false, component == 118 ? 114 : 115, widths);
    // Everything after the last mark is flags. They are cut off together with the mark so that
    // neither reaches the displayed text.
    const size_t mark = widths.rfind(kHintFlagsMarkUtf8);
    if (mark != std::string::npos) {
      widthFlags = widths.substr(mark + kHintFlagsMarkUtf8.size());
      widths.erase(mark);
    }
    text += widths + "|";
  }
  std::string flags;
  CrackPairLines(values, component, env.view.EnvelopeKind, widthFlags, text, flags);
  // The flags are appended even when nothing was collected, because the outer call looks for the
  // mark to separate them from the text.
  if (!withHeader) {
    text += std::string(kHintFlagsMarkUtf8) + flags;
    return;
  }
  if (values.Count() == 0) {
    // Nothing collected: no header alone.
    text.clear();
    return;
  }
  // Placed bars belong to one element, so a node hint has none. Components 114, 116 and 118 list
  // layers 1 and 2, the others 3 and 4; the first layer of each pair is x, the second y.
  if (hit.Kind == kHitSurface) {
    const bool xLayers = component == 114 || component == 116 || component == 118;
    text += CrackLayerText(*env.db, hit.Index, xLayers ? 1 : 3, "x");
    text += CrackLayerText(*env.db, hit.Index, xLayers ? 2 : 4, "y");
  }
}

void ReinforcementCheckStateHint(const TAzonositasRec& hit, std::string& text) {
  text.clear();
  TSurfaceEnv env;
  if (!GetSurfaceEnv(env)) return;
  TKorvDataBase& db = *env.db;
  // Elements with the node as a corner, the line as an edge, or the hit's own.
  std::vector<int32_t> elements;
  const int64_t index = hit.Index;
  TDBFeluletObj& surfaces = db.Surfaces();
  // The chain supplies candidates only; an element is taken when it really has the node as a
  // corner, or for a mid-node the line as an edge. The same index later selects the check point.
  if (hit.Kind == kHitNode && InTable(index, db.Nodes().Count())) {
    for (int32_t s : db.Nodes().GetSurfaceChain().ChainValues(index))
      if (InTable(s, surfaces.Count()) && surfaces.IndexOfCorner(s, index) >= 1) elements.push_back(s);
  } else if (hit.Kind == kHitMidNode && InTable(index, db.Lines().Count())) {
    for (int32_t s : db.Lines().GetSurfaceChain().ChainValues(index))
      if (InTable(s, surfaces.Count()) && surfaces.IndexOfEdge(s, index) >= 1) elements.push_back(s);
  } else if (hit.Kind == kHitSurface && InTable(index, surfaces.Count())) {
    elements.push_back(int32_t(index));
  }
  std::string joined;
  for (int32_t s : elements) {
    TSurfaceRec r;
    if (!ReadSurface(db, s, r)) continue;
    const int32_t corners = r.CornerCount;
    int32_t point = 0;
    // Check points alternate around the element, corner k at 2k - 1 and edge k at 2k, with the
    // centre last. In a quadrilateral corner 2 is point 3, edge 4 is point 8 and the centre is 9;
    // a triangle's centre is 7.
    if (hit.Kind == kHitNode) point = 2 * surfaces.IndexOfCorner(s, index) - 1;
    else if (hit.Kind == kHitMidNode) point = 2 * surfaces.IndexOfEdge(s, index);
    else if (corners == 3 || corners == 4) point = 2 * corners + 1;
    // Keeps the index into record.Points valid; an element with another corner count has no centre
    // point and is left out.
    if (point < 1 || point > 9) continue;
    TVasalasEllRec record{};
    // Stays 0 when the element has no check record, which reads as not checked.
    int32_t state = 0;
    if (DesignHintSource().CheckRecord(s, record)) std::memcpy(&state, &record.Points[point - 1].State, sizeof state);
    std::string stateText;
    if (state == 1) {
      stateText = ProgramText(kTextChecked);
    } else if (state == 2) {
      stateText = ProgramText(kTextCheckFailed);
      // A failed check can have an error in either direction or in both; code 0 means none, and
      // each error gets its own line.
      for (int32_t direction = 0; direction <= 1; ++direction) {
        const int32_t code = DesignHintSource().CheckError(s, point, direction);
        if (code == 0) continue;
        const std::string error = GetErrorText(code, s, point, std::string(), &db);
        stateText += "|" + Fmt(direction == 0 ? "x: %s" : "y: %s", error);
      }
    } else {
      stateText = ProgramText(kTextNotChecked);
    }
    std::string type;
    GetSurfaceTypeText(s, type);
    // Written before each element but the first, so the list neither starts nor ends with a
    // separator.
    if (!joined.empty()) joined += ";|";
    joined += type + ": " + stateText;
  }
  text = joined;
}

void BedModulusHint(const TAzonositasRec& hit, std::string& text) {
  text.clear();
  TSurfaceEnv env;
  if (!GetSurfaceEnv(env) || hit.Kind != kHitSurface) return;
  const std::vector<THintPass> passes = HintPasses(env.view);
  if (passes.empty()) return;
  std::string name;
  TFelNLRugModRec r;
  // One query for 169 returns both moduli, so 170 is not asked separately. The ids are fixed and
  // do not follow the component of the view.
  env.db->GetSurfaceSpringModulus(hit, env.set, passes.front().Kind, passes.front().Case, 169, r, name);
  // No case name means no result at this element, and the text stays empty.
  if (name.empty()) return;
  float v[2];
  std::memcpy(v, r.v, sizeof v);
  std::string type;
  GetSurfaceTypeText(hit.Index, type);
  text = type + ": " + "|" + Label(169) + " = " + HintValueText(kBedModulusQty, v[0]) + "|" + Label(170) + " = " +
         HintValueText(kBedModulusQty, v[1]);
}
