// Hints of nodal and line supports, bedded bars, springs and gaps.
#include "model/core/ChangeSet.h"
#include "results/texts/ResultHints.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "results/store/ElementValueObj.h"
#include "results/texts/EntityReads.h"
#include "results/texts/ResultHintParts.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/SupportTexts.h"
#include "results/texts/TypeTexts.h"

using namespace texts;
using namespace hints;

// --- Supports ---

void NodalSupportHint(const TAzonositasRec& hit, std::string& text) {
  // Cleared first, so each early return below leaves an empty hint.
  text.clear();
  THintEnv env;
  if (!GetEnv(env)) return;
  const int32_t component = env.view.Component;
  // The same range keeps the index component - 42 within 0 to 7, the eight values read from each
  // pass.
  if (component < 42 || component > 49) return;
  TAzonositasRec h = hit;
  TDBTamaszObj& supports = env.db->Supports();
  if (h.Kind == kHitNode) {
    const int32_t node = h.Index;
    // A node hit is turned into a hit on the first support of kind 0 to 4 at that node; later ones
    // are not looked at. If there is none, the hit stays a node and the check after the loop
    // rejects it.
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
  // Pending support changes are processed before the class number and the record are read for the
  // heading.
  env.db->ProcessChanges({ckSupports});
  TSupportRec r;
  supports.GetSupport(h.Index, r);
  text = Fmt(ProgramText(4076), supports.ClassNumber(h.Index));
  // Kind 1 also names the line it refers to and kind 3 adds the reference number. Kind 4 passes
  // the search above but gets no bracket.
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
  // The point is projected on the line: with a = (0,0,0), b = (4,0,0) and p = (1,2,0) the product
  // is 4 and the squared length 16, which gives 0.25. The sideways offset has no effect.
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  const double l2 = dx * dx + dy * dy + dz * dz;
  // Written as a negated comparison so that a NaN length is caught as well as zero, before the
  // division.
  if (!(l2 > 0) || !std::isfinite(l2)) return 0;
  const double r = ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / l2;
  // Points projected beyond an end count as that end.
  return std::isfinite(r) ? std::clamp(r, 0.0, 1.0) : 0.0;
}

// The values of a line support or a bedded bar for one pass: at the
// section (no interpolation) or between it and the next by t.
bool LineSupportValue(THintEnv& env, const TAzonositasRec& h, double t, bool interpolate, const THintPass& pass,
                      int32_t component, float& v, std::string& name) {
  // The callers must have limited component to 50 to 57, or the slot would fall outside the eight
  // values.
  const size_t slot = size_t(component - 50);
  TResultValues8 r;
  env.db->GetLineSupportForces(h, env.set, pass.Kind, pass.Case, component, r, name);
  // An empty name means there is no result at this section, and the pass is dropped.
  if (name.empty()) return false;
  v = FloatAt(r.v, slot);
  if (!interpolate) return true;
  TAzonositasRec next = h;
  next.Hole = h.Hole + 1;
  std::string second;
  // The record r is reused here, which works because v was already copied out of it.
  env.db->GetLineSupportForces(next, env.set, pass.Kind, pass.Case, component, r, second);
  // Without a value at the next section there is nothing to interpolate to, so the whole pass is
  // dropped rather than shown with the first value.
  if (second.empty()) return false;
  v = Lerp(v, FloatAt(r.v, slot), t);
  return true;
}

// Reduces a mid-node, line support or bar hit to a section, a place t after it and a heading, then
// collects one value for each pass that has a result. Text is left as it was when nothing is
// found, so callers pass an empty string.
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
    // A mid-node hit carries a line index. If a support of kind 5 or 6 refers to that line, the
    // hit moves to the first such support; otherwise it stays on the bar and is treated as a
    // bedded one.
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
    // Called for the section it sets in h. The returned position is dropped because a mid-node hit
    // is not interpolated.
    if (h.Kind == kHitBarPoint) PositionOnBar(h);
  }
  if (h.Kind == kHitLineSupport) {
    if (h.Index < 1 || h.Index > supports.Count()) return;
    TSupportRec r;
    supports.GetSupport(h.Index, r);
    if (r.Kind != 5 && r.Kind != 6) return;
    // The mid-node branch has already fixed the section, so only a direct hit on the support is
    // placed along its edge.
    if (interpolate) {
      int32_t first = 0, second = 0;
      supports.GetEdgeEnds(h.Index, first, second);
      TVector3 a{}, b{};
      env.db->Nodes().GetCoord(first, a);
      env.db->Nodes().GetCoord(second, b);
      const double rel = RelativePosition(a, b, TVector3(h.Point));
      const int32_t e = NearestDivision(2, rel);
      h.Hole = e;
      // The edge has two halves with sections at the ends and the middle. For rel = 0.75 and e =
      // 2, t is (0.75 - 0.5) * 2 = 0.5, halfway between sections 2 and 3.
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
        // With section 1 as the start, the next one read is section 2, so t runs over the whole
        // length of the beam.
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

// A hit other than a node gives one text. At a node, the shown line supports ending there come
// first and the shown bedded lines after them, and their texts are joined.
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
    // Either end of the support's edge may be the node.
    if (first != node && second != node) continue;
    // The copy keeps the point of the node hit, from which LineSupportOne works out the place
    // along the support.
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
    // Lines without a bed are skipped here, before a text is made for them.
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
  // At a node this function is passed on as the callback, so each line is worded as if it had been
  // hit itself.
  if (hit.Kind == kHitNode) return ExpandNodeLines(hit, SpringHint, text);
  const int32_t component = env.view.Component;
  if (hit.Kind != kHitBarPoint || !LineShown(hit.Index) || component < 62 || component > 67) return;
  FelEredm values;
  std::string name;
  for (const THintPass& pass : HintPasses(env.view)) {
    TElementValueRec<6> r;
    env.db->GetSpringForces(hit, env.set, pass.Kind, pass.Case, component, r, name);
    // The component range checked above, 62 to 67, matches the six values of the record: 62 reads
    // slot 0 and 67 slot 5.
    CollectHintValue(values, name, FloatAt(r.v, size_t(component - 62)));
  }
  if (name.empty() || values.Count() == 0) return;
  // The last argument is 30 for components 62 to 64, the forces, and 31 for 65 to 67, the moments.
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
  // Lines of other kinds are refused before any result is read.
  if (LineKind(*env.db, hit.Index) != lkGap) return;
  FelEredm values;
  // A gap has a single value for each pass, so no slot is picked; name is fresh in each pass and
  // cannot carry over from the one before.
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

