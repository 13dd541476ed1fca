#include "results/texts/ResultHints.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/BordaFeszObj.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/FamilyRecords.h"
#include "results/store/ResultSets.h"
#include "results/store/RudFeszObj.h"
#include "results/texts/DesignHintSource.h"
#include "results/texts/EntityReads.h"
#include "results/texts/HintObj.h"
#include "results/texts/HitHelpers.h"
#include "results/texts/ReinforcementTexts.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/SupportTexts.h"
#include "results/texts/SurfaceResultHints.h"
#include "results/texts/TextHelpers.h"
#include "results/texts/TypeTexts.h"

using namespace texts;

namespace {

// Hit kinds of the result hints.
constexpr uint8_t kHitNode = 0, kHitMidNode = 1, kHitLine = 2, kHitBarPoint = 3, kHitSurface = 4,
                  kHitNodalSupport = 7, kHitLineSupport = 8;
// The line kind whose mid-node carries displacements beside the rib.
constexpr uint8_t kLineKind5 = 5;

// What every builder reads: the model and the active view's state.
struct THintEnv {
  TKorvDataBase* db = nullptr;
  TTextViewState view;
  uint8_t set = 1;
};

bool GetEnv(THintEnv& env) {
  TTextContext* c = TextContext();
  env.db = c ? c->Model() : nullptr;
  if (!env.db) return false;
  env.view = c->ViewState();
  env.set = HintResultSet(env.view);
  return true;
}

bool LineShown(int64_t line) {
  TTextContext* c = TextContext();
  return !c || c->IsLineShown(line);
}

// Interpolation within a section or half: (1 - t) a + t b.
float Lerp(float a, float b, double t) { return float((1 - t) * double(a) + t * double(b)); }

float FloatAt(const float* values, size_t i) {
  float v;
  std::memcpy(&v, values + i, sizeof v);
  return v;
}

// Builds the text of each hit (taken as a point on its line) and joins the
// non-empty ones.
template <class F>
void ExpandNode(const std::vector<TAzonositasRec>& hits, F&& build, std::string& text) {
  std::vector<std::string> texts;
  texts.reserve(hits.size());
  for (TAzonositasRec h : hits) {
    h.Kind = kHitBarPoint;
    std::string one;
    build(h, one);
    texts.push_back(std::move(one));
  }
  text = JoinHintTexts(texts);
}

void ExpandNodeLines(const TAzonositasRec& hit, void (*build)(const TAzonositasRec&, std::string&),
                     std::string& text) {
  std::vector<TAzonositasRec> hits;
  CollectLineHitsAtNode(hit, hits);
  ExpandNode(hits, build, text);
}

// --- Displacements ---

int32_t DisplacementQuantity(int32_t component) {
  return (component >= 4 && component <= 6) || component == 8 ? 29 : 28;
}

// One displacement component of a hit for one pass; false without result.
bool DisplacementValue(THintEnv& env, const TAzonositasRec& hit, uint8_t lineKind, double t, const THintPass& pass,
                       int32_t component, float& value, std::string& name) {
  const size_t k = size_t(component - 1);
  TResultValues8 r;
  float position = 0;
  TAzonositasRec q = hit;
  env.db->GetDisplacement(q, env.set, pass.Kind, pass.Case, component, false, r, position, name);
  if (name.empty()) return false;
  value = FloatAt(r.v, k);
  if (hit.Kind != kHitBarPoint || (lineKind == lkBeam && t < 0)) return true;
  // The far end of the section (beam) or of the half (rib).
  q.Hole = hit.Hole + 1;
  std::string second;
  env.db->GetDisplacement(q, env.set, pass.Kind, pass.Case, component, false, r, position, second);
  if (second.empty()) return false;
  value = Lerp(value, FloatAt(r.v, k), t);
  return true;
}

}  // namespace

// --- Shared pieces ---

void CollectHintValue(FelEredm& values, const std::string& name, float value, bool keepEqual) {
  if (name.empty()) return;
  if (!keepEqual)
    for (float v : values.Values)
      if (v == value) return;
  values.Names.push_back(name);
  values.Values.push_back(value);
}

std::vector<THintPass> HintPasses(const TTextViewState& view) {
  const uint8_t k = view.EnvelopeKind;
  switch (k) {
    case 0: return {{0, view.ResultNumber}};
    case 1: case 4: return {{k, 1}};
    case 2: case 5: return {{k, 2}};
    case 3: return {{1, 1}, {2, 2}};
    case 6: return {{4, 1}, {5, 2}};
    default: return {};
  }
}

uint8_t HintResultSet(const TTextViewState& view) { return view.AnalysisKind == 2 ? 2 : 1; }

std::string HintValueText(int32_t q, double value, bool withUnit) {
  std::string s = std::isfinite(value) ? Qv(q, value, withUnit) : std::string();
  return s.empty() ? std::string("???") : s;
}

std::string HintValueLines(const FelEredm& values, uint8_t caseKind, const std::string& label, int32_t quantity,
                           bool withNames, bool withUnit) {
  const std::string separator = values.Count() >= 2 ? "|" : "";
  std::string text;
  for (size_t i = 0; i < values.Count(); ++i) {
    // The case name is a user's text: it is joined, never formatted.
    text += separator;
    if (caseKind != 0 && withNames) text += values.Names[i] + ", ";
    text += label + ": " + HintValueText(quantity, values.Values[i], withUnit);
  }
  return text;
}

std::string NodeHintHeader(int64_t nodeNumber, const char* after) {
  return Fmt(ProgramText(2217), nodeNumber) + after;
}

std::string LineHintHeader(int64_t line) {
  std::string type;
  GetLineTypeText(line, type);
  return type + ", ";
}

std::string SurfaceHintHeader(int64_t surface) {
  std::string type;
  GetSurfaceTypeText(surface, type);
  return type + ", ";
}

int64_t HintNodeNumber(const TAzonositasRec& hit) {
  const int32_t index = hit.Index;
  if (hit.Kind != kHitMidNode) return index;
  TKorvDataBase* db = TextModel();
  if (!db) return index;
  TLineFpAttrRec fp;
  ReadLineFpAttr(*db, index, fp);
  return int64_t(fp.EdgeNumber) + db->NodeCount();
}

std::string HintComponentLabel(int32_t component) {
  std::string label;
  GetResultLabel(component, false, 0, label);
  return label;
}

std::string JoinHintTexts(const std::vector<std::string>& texts) {
  std::string text;
  for (const std::string& t : texts) {
    if (t.empty()) continue;
    if (!text.empty()) text += "|";
    text += t;
  }
  return text;
}

int32_t NearestDivision(int32_t n, double x) {
  if (n < 2 || !std::isfinite(x)) return 1;
  const double y = x * double(n - 1);
  if (y <= 0) return 1;
  if (y >= double(n - 1)) return n;
  // The lower of two equally near points.
  return int32_t(std::ceil(y - 0.5)) + 1;
}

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
  for (const THintPass& pass : HintPasses(env.view)) {
    float v = 0;
    std::string name;
    if (DisplacementValue(env, h, lineKind, t, pass, component, v, name)) CollectHintValue(values, name, v);
  }
  if (values.Count() == 0) return;
  text = header + HintValueLines(values, env.view.EnvelopeKind, HintComponentLabel(component),
                                 DisplacementQuantity(component));
}

// --- Bar forces ---

void BarForceHint(const TAzonositasRec& hit, std::string& text) {
  text.clear();
  THintEnv env;
  if (!GetEnv(env)) return;
  if (hit.Kind == kHitNode) return ExpandNodeLines(hit, BarForceHint, text);
  if (hit.Kind != kHitBarPoint || !LineShown(hit.Index)) return;
  const int32_t component = env.view.Component;
  if (component < 9 || component > 14) return;
  const uint8_t kind = LineKind(*env.db, hit.Index);
  if (kind != lkTruss && kind != lkBeam && kind != lkRib) return;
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
      if (name.empty()) continue;
      v = FloatAt(r.v, slot);
      if (t >= 0) {
        TAzonositasRec next = h;
        next.Hole = h.Hole + 1;
        std::string second;
        env.db->GetBeamForces(next, env.set, pass.Kind, pass.Case, component, r, second);
        if (second.empty()) continue;
        v = Lerp(v, FloatAt(r.v, slot), t);
      }
    } else {
      TBordaIgeRec r;
      env.db->GetRibForces(h, env.set, pass.Kind, pass.Case, component, r, name);
      const int32_t d = h.Hole;
      if (name.empty() || d < 1 || d >= kRibNodes) continue;
      v = Lerp(FloatAt(&r.v[0][0], size_t(d - 1) * kRibComponents + slot),
               FloatAt(&r.v[0][0], size_t(d) * kRibComponents + slot), t);
    }
    CollectHintValue(values, name, v);
  }
  if (values.Count() == 0) return;
  text = LineHintHeader(hit.Index);
  if (kind == lkTruss) {
    const std::string separator = values.Count() >= 2 ? "|" : "";
    for (size_t i = 0; i < values.Count(); ++i)
      text += separator + values.Names[i] + ": " + HintValueText(30, values.Values[i]) + " ";
    return;
  }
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
  env.db->GetDisplacementStatic(h, env.view.ResultNumber, false, r, name);
  if (name.empty()) return;
  float v = FloatAt(r.v, slot);
  if (h.Kind == kHitBarPoint && t >= 0) {
    TAzonositasRec next = h;
    next.Hole = h.Hole + 1;
    std::string second;
    env.db->GetDisplacementStatic(next, env.view.ResultNumber, false, r, second);
    if (second.empty()) return;
    v = Lerp(v, FloatAt(r.v, slot), t);
  }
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

float BeamStressOf(const TRudFeszRec& r, int32_t component) {
  float slots[11];
  std::memcpy(slots, &r.Stress[0], sizeof(float) * 9);
  slots[9] = r.TauY;
  slots[10] = r.TauZ;
  return StressOf(slots, r.MinPoint, r.MaxPoint, std::min<int32_t>(r.PointCount, 9), component);
}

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
  if (hit.Kind == kHitNode) return ExpandNodeLines(hit, BarStressHint, text);
  TAzonositasRec h = hit;
  if (h.Kind == kHitMidNode) h.Kind = kHitBarPoint;
  if (h.Kind != kHitBarPoint || !LineShown(h.Index)) return;
  const int32_t component = env.view.Component;
  if (component < 37 || component > 41) return;
  const uint8_t kind = LineKind(*env.db, h.Index);
  if (kind != lkTruss && kind != lkBeam && kind != lkRib) return;
  if (kind == lkTruss && component > 39) return;
  const double t = PositionOnBar(h);
  const uint8_t k = env.view.EnvelopeKind;
  const bool both = k == 3 || k == 6;
  const int32_t passes = component == 39 || both ? 2 : 1;
  const std::vector<THintPass> single = HintPasses(env.view);
  const int32_t viewCase = single.empty() ? env.view.ResultNumber : single.front().Case;
  FelEredm values;
  for (int32_t p = 1; p <= passes; ++p) {
    int32_t query = component == 39 ? 37 : component;
    uint8_t kindOfPass = k;
    if (component == 39 && k == 3) kindOfPass = 1;
    if (component == 39 && k == 6) kindOfPass = 4;
    int32_t caseArg = both ? 1 : viewCase;
    if (p == 2) {
      if (component != 40 && component != 41) ++query;
      if (kindOfPass == 1) kindOfPass = 2;
      if (kindOfPass == 4) kindOfPass = 5;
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
        v = Lerp(v, BeamStressOf(r, query), t);
      }
    } else {
      TBordaFeszRec r;
      env.db->GetRibStresses(h, env.set, kindOfPass, caseArg, query, r, name);
      const int32_t d = h.Hole;
      if (name.empty() || d < 1 || d >= kRibNodes) continue;
      v = Lerp(RibStressOf(r, d, query), RibStressOf(r, d + 1, query), t);
    }
    CollectHintValue(values, name, v);
  }
  if (values.Count() == 0) return;
  const std::string label = kind == lkTruss ? DocumentText(50) : HintComponentLabel(component);
  text = LineHintHeader(h.Index) + HintValueLines(values, k, label, 35);
}

// --- Supports ---

void NodalSupportHint(const TAzonositasRec& hit, std::string& text) {
  text.clear();
  THintEnv env;
  if (!GetEnv(env)) return;
  const int32_t component = env.view.Component;
  if (component < 42 || component > 49) return;
  TAzonositasRec h = hit;
  TDBTamaszObj& supports = env.db->Supports();
  if (h.Kind == kHitNode) {
    const int32_t node = h.Index;
    for (int64_t i = 1; i <= supports.Count(); ++i) {
      TSupportRec r;
      supports.GetSupport(i, r);
      if (r.Kind <= 4 && r.Node == node) {
        h.Kind = kHitNodalSupport;
        h.Index = int32_t(i);
        break;
      }
    }
  }
  if (h.Kind != kHitNodalSupport || h.Index < 1 || h.Index > supports.Count()) return;
  FelEredm values;
  for (const THintPass& pass : HintPasses(env.view)) {
    TResultValues8 r;
    std::string name;
    env.db->GetNodalSupportForces(h, env.set, pass.Kind, pass.Case, component, r, name);
    CollectHintValue(values, name, FloatAt(r.v, size_t(component - 42)), true);
  }
  if (values.Count() == 0) return;
  env.db->ProcessChanges({ckSupports});
  TSupportRec r;
  supports.GetSupport(h.Index, r);
  text = Fmt(ProgramText(4076), supports.ClassNumber(h.Index));
  switch (r.Kind) {
    case 0: text += Fmt(" [%s], ", ProgramText(4055)); break;
    case 1: {
      std::string line;
      GetLineTypeText(r.Ref, line);
      text += " [" + ProgramText(4051) + " " + line + "], ";
      break;
    }
    case 2: text += " [" + ProgramText(4091) + "], "; break;
    case 3: text += " [" + ProgramText(4093) + " " + std::to_string(r.Ref) + "], "; break;
    default: break;
  }
  text += HintValueLines(values, env.view.EnvelopeKind, HintComponentLabel(component), component <= 44 ? 30 : 31);
}

namespace {

// The relative place (0 first end, 1 second end) of a point along the line
// from a to b; 0 for coinciding ends.
double RelativePosition(const TVector3& a, const TVector3& b, const TVector3& p) {
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  const double l2 = dx * dx + dy * dy + dz * dz;
  if (!(l2 > 0) || !std::isfinite(l2)) return 0;
  const double r = ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / l2;
  return std::isfinite(r) ? std::clamp(r, 0.0, 1.0) : 0.0;
}

// The values of a line support or a bedded bar for one pass: at the
// section (no interpolation) or between it and the next by t.
bool LineSupportValue(THintEnv& env, const TAzonositasRec& h, double t, bool interpolate, const THintPass& pass,
                      int32_t component, float& v, std::string& name) {
  const size_t slot = size_t(component - 50);
  TResultValues8 r;
  env.db->GetLineSupportForces(h, env.set, pass.Kind, pass.Case, component, r, name);
  if (name.empty()) return false;
  v = FloatAt(r.v, slot);
  if (!interpolate) return true;
  TAzonositasRec next = h;
  next.Hole = h.Hole + 1;
  std::string second;
  env.db->GetLineSupportForces(next, env.set, pass.Kind, pass.Case, component, r, second);
  if (second.empty()) return false;
  v = Lerp(v, FloatAt(r.v, slot), t);
  return true;
}

void LineSupportOne(THintEnv& env, const TAzonositasRec& hit, std::string& text) {
  const int32_t component = env.view.Component;
  TAzonositasRec h = hit;
  double t = 0;
  bool interpolate = true;
  std::string header;
  TDBTamaszObj& supports = env.db->Supports();
  TDBVonalObj& lines = env.db->Lines();
  if (h.Kind == kHitMidNode) {
    const int32_t line = h.Index;
    interpolate = false;
    h.Kind = kHitBarPoint;
    for (int64_t i = 1; i <= supports.Count(); ++i) {
      TSupportRec r;
      supports.GetSupport(i, r);
      if ((r.Kind == 5 || r.Kind == 6) && r.Ref == line) {
        h.Kind = kHitLineSupport;
        h.Index = int32_t(i);
        h.Hole = 2;  // the middle section
        break;
      }
    }
    if (h.Kind == kHitBarPoint) PositionOnBar(h);
  }
  if (h.Kind == kHitLineSupport) {
    if (h.Index < 1 || h.Index > supports.Count()) return;
    TSupportRec r;
    supports.GetSupport(h.Index, r);
    if (r.Kind != 5 && r.Kind != 6) return;
    if (interpolate) {
      int32_t first = 0, second = 0;
      supports.GetEdgeEnds(h.Index, first, second);
      TVector3 a{}, b{};
      env.db->Nodes().GetCoord(first, a);
      env.db->Nodes().GetCoord(second, b);
      const double rel = RelativePosition(a, b, TVector3(h.Point));
      const int32_t e = NearestDivision(2, rel);
      h.Hole = e;
      t = (rel - (e - 1) * 0.5) * 2;
    }
    env.db->ProcessChanges({ckSupports});
    header = Fmt(ProgramText(4078), supports.ClassNumber(h.Index)) + " [" +
             ProgramText(r.Kind == 5 ? 4055 : 4056) + "], ";
  } else if (h.Kind == kHitBarPoint) {
    const uint8_t kind = LineKind(*env.db, h.Index);
    const int32_t bed = lines.GetBedNumber(h.Index);
    if ((kind != lkBeam && kind != lkRib) || bed <= 0) return;
    if (interpolate) {
      if (kind == lkRib) {
        t = PositionOnBar(h);
      } else {
        // A beam's bed reactions are kept at its two ends.
        TVector3 a{}, b{};
        env.db->Nodes().GetCoord(LineEndNode(h.Index, 1), a);
        env.db->Nodes().GetCoord(LineEndNode(h.Index, 2), b);
        t = RelativePosition(a, b, TVector3(h.Point));
        h.Hole = 1;
      }
    }
    header = Fmt(ProgramText(4078), bed) + " " + " [" + ProgramText(4099) + "], ";
  } else {
    return;
  }
  FelEredm values;
  for (const THintPass& pass : HintPasses(env.view)) {
    float v = 0;
    std::string name;
    if (LineSupportValue(env, h, t, interpolate, pass, component, v, name)) CollectHintValue(values, name, v);
  }
  if (values.Count() == 0) return;
  text = header + HintValueLines(values, env.view.EnvelopeKind, HintComponentLabel(component), component <= 52 ? 32 : 33);
}

}  // namespace

void LineSupportHint(const TAzonositasRec& hit, std::string& text) {
  text.clear();
  THintEnv env;
  if (!GetEnv(env)) return;
  const int32_t component = env.view.Component;
  if (component < 50 || component > 57) return;
  if (hit.Kind != kHitNode) return LineSupportOne(env, hit, text);
  // Every line support ending at the node, then every bedded line there.
  const int32_t node = hit.Index;
  TDBTamaszObj& supports = env.db->Supports();
  std::vector<std::string> texts;
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    TSupportRec r;
    supports.GetSupport(i, r);
    if ((r.Kind != 5 && r.Kind != 6) || !LineShown(r.Ref)) continue;
    int32_t first = 0, second = 0;
    supports.GetEdgeEnds(i, first, second);
    if (first != node && second != node) continue;
    TAzonositasRec h = hit;
    h.Kind = kHitLineSupport;
    h.Index = int32_t(i);
    std::string one;
    LineSupportOne(env, h, one);
    texts.push_back(std::move(one));
  }
  std::vector<TAzonositasRec> hits;
  CollectLineHitsAtNode(hit, hits);
  for (const TAzonositasRec& h : hits) {
    if (!LineShown(h.Index) || env.db->Lines().GetBedNumber(h.Index) <= 0) continue;
    std::string one;
    LineSupportOne(env, h, one);
    texts.push_back(std::move(one));
  }
  text = JoinHintTexts(texts);
}

// --- Springs and gaps ---

void SpringHint(const TAzonositasRec& hit, std::string& text) {
  text.clear();
  THintEnv env;
  if (!GetEnv(env)) return;
  if (hit.Kind == kHitNode) return ExpandNodeLines(hit, SpringHint, text);
  const int32_t component = env.view.Component;
  if (hit.Kind != kHitBarPoint || !LineShown(hit.Index) || component < 62 || component > 67) return;
  FelEredm values;
  std::string name;
  for (const THintPass& pass : HintPasses(env.view)) {
    TElementValueRec<6> r;
    env.db->GetSpringForces(hit, env.set, pass.Kind, pass.Case, component, r, name);
    CollectHintValue(values, name, FloatAt(r.v, size_t(component - 62)));
  }
  if (name.empty() || values.Count() == 0) return;
  text = Fmt(ProgramText(1676), env.db->Lines().GetResultIndex(hit.Index)) + ", " +
         HintValueLines(values, env.view.EnvelopeKind, HintComponentLabel(component), component <= 64 ? 30 : 31);
}

void GapHint(const TAzonositasRec& hit, std::string& text) {
  text.clear();
  THintEnv env;
  if (!GetEnv(env)) return;
  if (hit.Kind == kHitNode) return ExpandNodeLines(hit, GapHint, text);
  const int32_t component = env.view.Component;
  if (hit.Kind != kHitBarPoint || !LineShown(hit.Index) || component != 68) return;
  if (LineKind(*env.db, hit.Index) != lkGap) return;
  FelEredm values;
  for (const THintPass& pass : HintPasses(env.view)) {
    float v = 0;
    std::string name;
    env.db->GetGapForce(hit, env.set, pass.Kind, pass.Case, component, v, name);
    CollectHintValue(values, name, v);
  }
  if (values.Count() == 0) return;
  text = Fmt(ProgramText(1678), env.db->Lines().GetResultIndex(hit.Index)) + ", " +
         HintValueLines(values, env.view.EnvelopeKind, HintComponentLabel(component), 30);
}

// --- Mode and buckling shapes ---

namespace {

void ShapeHint(const TAzonositasRec& hit, int32_t first, bool buckling, std::string& text) {
  text.clear();
  THintEnv env;
  if (!GetEnv(env)) return;
  const int32_t component = env.view.Component;
  const int32_t entry = component - first;
  if (entry < 0 || entry > 7) return;
  if (hit.Kind != kHitNode && (buckling || hit.Kind != kHitMidNode)) return;
  const int64_t count = hit.Kind == kHitNode ? env.db->Nodes().Count() : env.db->Lines().Count();
  if (!InTable(hit.Index, count)) return;
  TResultSets* sets = env.db->ResultSets();
  const TRezgesIEredmObj* modes = !sets ? nullptr
                                  : buckling ? static_cast<const TRezgesIEredmObj*>(sets->Stabilitas.get())
                                  : env.view.AnalysisKind == 3 ? sets->RezgesI.get()
                                                               : static_cast<const TRezgesIEredmObj*>(sets->RezgesII.get());
  const int32_t mode = env.view.ResultNumber;
  if (!modes || mode < 1 || mode > modes->ModeTotal()) return;
  TResultValues8 r;
  if (buckling) env.db->GetBucklingShape(hit, mode, r);
  else env.db->GetModeShape(hit, env.view.AnalysisKind == 3 ? 3 : 4, mode, r);
  const int32_t q = entry <= 2 || entry == 6 ? 46 : 47;
  text = NodeHintHeader(HintNodeNumber(hit), " ") + HintComponentLabel(component) + ": " +
         HintValueText(q, FloatAt(r.v, size_t(entry)));
}

}  // namespace

void VibrationShapeHint(const TAzonositasRec& hit, std::string& text) { ShapeHint(hit, 171, false, text); }
void BucklingShapeHint(const TAzonositasRec& hit, std::string& text) { ShapeHint(hit, 69, true, text); }

// --- Steel design ---

namespace {

// The steel design parameter set of a truss, beam or rib; 0 otherwise.
int32_t SteelParamsOf(TKorvDataBase& db, int64_t line) {
  const uint8_t kind = LineKind(db, line);
  if (kind != lkTruss && kind != lkBeam && kind != lkRib) return 0;
  TLineAttrRec a;
  ReadLineAttr(db, line, a);
  const int32_t p = a.SteelParams;
  return p > 0 ? p : 0;
}

std::string SteelParamsText(TKorvDataBase& db, int32_t p) {
  std::string text = Fmt(ProgramText(4113), p) + " ";
  if (p >= 1 && p <= db.SteelParams().Count()) {
    TSteelParamBytes r{};
    db.SteelParams().GetParams(p, r);
    std::string description;
    db.DesignCode().SteelParamText(r, description);
    text += description;
  }
  return text;
}

}  // namespace

void SteelDesignText(const TAzonositasRec& hit, bool withDesignText, bool withParameters, std::string& text) {
  text.clear();
  THintEnv env;
  if (!GetEnv(env)) return;
  if (hit.Kind != kHitLine && hit.Kind != kHitBarPoint) return;
  const int32_t p = SteelParamsOf(*env.db, hit.Index);
  if (LineKind(*env.db, hit.Index) > lkRib) return;
  GetLineTypeText(hit.Index, text);
  if (p == 0) return;
  std::string design;
  if (withDesignText) {
    TDesignHintSource& source = DesignHintSource();
    source.UpdateSteel(env.view.AnalysisKind, env.view.EnvelopeKind,
                       env.view.EnvelopeKind == 0 ? env.view.ResultNumber : 2);
    if (env.view.EnvelopeKind != 0) design = source.SteelDesignReport(hit.Index);
  }
  if (withParameters) {
    if (!design.empty()) design += "\r\n";
    design += SteelParamsText(*env.db, p);
  }
  text = design;
}

void CollectSteelLineHitsAtNode(const TAzonositasRec& nodeHit, std::vector<TAzonositasRec>& hits) {
  std::vector<TAzonositasRec> all;
  CollectLineHitsAtNode(nodeHit, all);
  hits.clear();
  for (const TAzonositasRec& h : all)
    if (IsLineAttrValueUnique(h.Index, hits)) hits.push_back(h);
}

void SteelDesignHint(const TAzonositasRec& hit, std::string& text) {
  text.clear();
  THintEnv env;
  if (!GetEnv(env)) return;
  if (hit.Kind == kHitNode) {
    std::vector<TAzonositasRec> hits;
    CollectSteelLineHitsAtNode(hit, hits);
    return ExpandNode(hits, SteelDesignHint, text);
  }
  if (hit.Kind != kHitBarPoint || !LineShown(hit.Index)) return;
  const int32_t p = SteelParamsOf(*env.db, hit.Index);
  const int32_t component = env.view.Component;
  if (p == 0 || component < 130 || component > 155) return;
  TDesignHintSource& source = DesignHintSource();
  source.UpdateSteel(env.view.AnalysisKind, env.view.EnvelopeKind,
                     env.view.EnvelopeKind == 0 ? env.view.ResultNumber : 2);
  std::string parameters;
  SteelDesignText(hit, false, true, parameters);
  if (!source.SteelHasResult(hit.Index)) {
    text = ProgramText(4115) + "\r\n" + parameters;
    return;
  }
  TAzonositasRec h = hit;
  const double t = PositionOnBar(h);
  const std::vector<THintPass> passes = HintPasses(env.view);
  const int32_t caseArg = passes.empty() ? env.view.ResultNumber : passes.front().Case;
  const bool second = env.db->DesignCode().IsNotSteelComponent(component);
  auto read = [&](int32_t section, float& v, std::string& name) {
    TSteelHintValues r;
    name.clear();
    if (!source.SteelDesignValues(h.Index, section, env.view.EnvelopeKind, caseArg, component, r, name)) name.clear();
    v = component == 155 ? r.Summary : r.Pair[second ? 1 : 0];
  };
  float v = 0;
  std::string name;
  read(h.Hole, v, name);
  if (name.empty()) return;
  if (t >= 0) {
    float w = 0;
    std::string nextName;
    read(h.Hole + 1, w, nextName);
    if (nextName.empty()) return;
    v = Lerp(v, w, t);
  }
  FelEredm values;
  CollectHintValue(values, name, v);
  std::string label;
  const TMertekObj* unit = nullptr;
  ResultLabelAndUnit(component, env.view.DisplayKind, label, 0, unit);
  text = Fmt(ProgramText(4113), p) + " ";
  if (component == 155) {
    std::string design;
    SteelDesignText(hit, true, false, design);
    const std::string separator = values.Count() >= 2 ? "|" : "";
    for (size_t i = 0; i < values.Count(); ++i) {
      const float x = values.Values[i];
      const std::string value = unit && std::isfinite(x) ? unit->FormatValue(x, true) : std::string("???");
      text += separator + design + " " + ": " + label + ": " + value;
    }
    text += "|" + parameters;
    return;
  }
  const std::string separator = values.Count() >= 2 ? "|" : "";
  for (size_t i = 0; i < values.Count(); ++i) {
    const float x = values.Values[i];
    const std::string value = unit && std::isfinite(x) ? unit->FormatValue(x, false) : std::string("???");
    text += separator + label + ": " + value;
  }
}

// --- The entry point ---

namespace {

// The change kinds that make the shown results outdated on a page.
TDBChangeSet OutdatingKinds(TKorvDataBase& db, const TTextViewState& view, int32_t page) {
  switch (page) {
    case 3: {
      TDBChangeSet s{20, 21, 22, 23, 25, 26};
      bool keep26 = false;
      if (view.AnalysisKind == 2) {
        TResultSets* sets = db.ResultSets();
        const TStatikaIIEredmObj* nl = sets ? sets->StatikaII.get() : nullptr;
        keep26 = nl && nl->GetCaseParamFlag(nl->GetCaseEntry(view.CaseId)) != 0;
      } else if (view.AnalysisKind != 1) {
        keep26 = true;
      }
      if (!keep26) s.Exclude(26);
      return s;
    }
    case 4: return {20, 21, 22, 24};
    case 5: return {20, 21, 22};
    case 6: case 7: return {20, 21, 22, 23};
    // Pages that show no results (a text dimension refreshing there) take
    // no stale result either.
    default: return kResultsStale;
  }
}

bool HasResultsFor(TKorvDataBase& db, uint8_t analysisKind) {
  const TResultSets* sets = db.ResultSets();
  if (!sets) return false;
  switch (analysisKind) {
    case 1: case 2:
      return (sets->StatikaI && sets->StatikaI->ResultCount() > 0) ||
             (sets->StatikaII && sets->StatikaII->ResultCount() > 0);
    case 3: case 4:
      return (sets->RezgesI && sets->RezgesI->ModeTotal() > 0) || (sets->RezgesII && sets->RezgesII->ModeTotal() > 0);
    case 5: return sets->Stabilitas && sets->Stabilitas->ModeTotal() > 0;
    default: return true;
  }
}

// The update bit of a group for the view's dispatcher; -1 for none.
int32_t HintUpdateBit(int32_t group) {
  switch (group) {
    case 1: return 14;
    case 9: return 15;
    case 15: return 18;
    case 18: return 16;
    case 37: return 17;
    case 42: return 19;
    case 50: return 20;
    case 58: return 21;
    case 62: return 22;
    case 68: return 23;
    case 69: return 29;
    case 81: case 156: return 31;
    case 87: return 24;
    case 114: return 32;
    case 122: return 25;
    case 130: case 155: return 36;
    case 162: case 179: return 35;
    case 171: return 27;
    default: return -1;
  }
}

}  // namespace

void ResultHintText(const TAzonositasRec& hit, int32_t, std::string& text) {
  text.clear();
  THintEnv env;
  if (!GetEnv(env)) return;
  const int32_t page = env.db->ModelSettings.ActivePage;
  if (env.db->PendingChanges.Meets(OutdatingKinds(*env.db, env.view, page))) {
    // Never read the stale results: only what the model itself holds.
    if (page == 6) SurfaceReinforcementSummary(hit, text);
    else if (page == 7) SteelDesignText(hit, false, true, text);
    return;
  }
  const uint8_t analysis = env.view.AnalysisKind;
  if (analysis >= 1 && analysis <= 5 && !HasResultsFor(*env.db, analysis)) return;
  if (analysis == 0 || analysis > 5) {
    if (page == 6) SurfaceReinforcementSummary(hit, text);
    return;
  }
  TAzonositasRec h = hit;
  if (h.Kind == kHitLine) h.Kind = kHitBarPoint;
  const int32_t component = env.view.Component;
  const int32_t group = ResultIdGroupStart(component);
  const int32_t bit = HintUpdateBit(group);
  if (bit >= 0) TextContext()->UpdateResultData(bit);
  switch (group) {
    case 1: DisplacementHint(h, text); break;
    case 9: BarForceHint(h, text); break;
    case 15: InfluenceHint(h, text); break;
    case 18: SurfaceForceHint(h, text); break;
    case 37: BarStressHint(h, text); break;
    case 42: NodalSupportHint(h, text); break;
    case 50: LineSupportHint(h, text); break;
    case 58: SurfaceSupportHint(h, text); break;
    case 62: SpringHint(h, text); break;
    case 68: GapHint(h, text); break;
    case 69: BucklingShapeHint(h, text); break;
    case 81: SurfaceReinforcementHint(h, text); break;
    case 87: SurfaceStressHint(h, text); break;
    case 114: CrackHint(h, true, -1, text); break;
    case 122: SurfacePercentHint(h, text); break;
    case 130: case 155: SteelDesignHint(h, text); break;
    case 156: SurfaceReinforcement2Hint(h, text); break;
    case 162: ReinforcementCheckStateHint(h, text); break;
    case 163: PlacedReinforcementText(h, component - 162, text); break;
    case 169: BedModulusHint(h, text); break;
    case 171: VibrationShapeHint(h, text); break;
    case 179: {
      TVasNyomHObj builder;
      builder.Build(h, text);
      break;
    }
    default: break;
  }
}
