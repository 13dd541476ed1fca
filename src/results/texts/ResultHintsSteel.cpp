// Hints of the steel design of bars: their results, or their parameter sets.
#include "results/texts/ResultHints.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "results/texts/DesignHintSource.h"
#include "results/texts/EntityReads.h"
#include "results/texts/ResultHintParts.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TypeTexts.h"

using namespace texts;
using namespace hints;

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

// The heading carries the number p even when p lies beyond the parameter table. Only a p from 1 to
// Count() also gets the design code's description.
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

// Text is first filled with the line's type, which stays as the answer for a bar with no parameter
// set. With a set it is replaced by the design report, the parameters, or both, and that can be
// empty: the report is read only for an envelope, so asking for it alone on a single result gives
// an empty text.
void SteelDesignText(const TAzonositasRec& hit, bool withDesignText, bool withParameters, std::string& text) {
  text.clear();
  THintEnv env;
  if (!GetEnv(env)) return;
  if (hit.Kind != kHitLine && hit.Kind != kHitBarPoint) return;
  const int32_t p = SteelParamsOf(*env.db, hit.Index);
  // This relies on the numeric order of the line kinds: every kind above lkRib leaves with an
  // empty text, before the type text is written.
  if (LineKind(*env.db, hit.Index) > lkRib) return;
  GetLineTypeText(hit.Index, text);
  if (p == 0) return;
  std::string design;
  if (withDesignText) {
    TDesignHintSource& source = DesignHintSource();
    // The source is updated for the current view before its report is read, so keep this order.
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

// Each line is tested against the hits kept so far, so the first of equal lines stays. For this,
// hits has to be cleared before the loop and grow inside it.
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
    // The function hands itself over as the callback, so the lines at a node are worded by the
    // same code as a single bar.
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
  // Built before the result check because both the message for a bar with no result and the text
  // for component 155 need it.
  SteelDesignText(hit, false, true, parameters);
  if (!source.SteelHasResult(hit.Index)) {
    text = ProgramText(4115) + "\r\n" + parameters;
    return;
  }
  // PositionOnBar changes the hit it is given, so it works on a copy. It sets the section in Hole,
  // and the section reads below depend on that.
  TAzonositasRec h = hit;
  const double t = PositionOnBar(h);
  const std::vector<THintPass> passes = HintPasses(env.view);
  // Only the case of the first pass is used; the view's own result number stands in when there are
  // no passes.
  const int32_t caseArg = passes.empty() ? env.view.ResultNumber : passes.front().Case;
  const bool second = env.db->DesignCode().IsNotSteelComponent(component);
  // An empty name is the sign of a failed read, so name must be tested before v is used. Component
  // 155 takes the summary; the others take one value of the pair, chosen by the design code.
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
  // A negative t means the value of the section is taken as it is. Otherwise the next section is
  // read too: 0.4 and 0.8 with t = 0.25 give 0.5.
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
  // Starts as null because ResultLabelAndUnit may leave it untouched; a value with no unit object
  // is then shown as question marks.
  const TMertekObj* unit = nullptr;
  ResultLabelAndUnit(component, env.view.DisplayKind, label, 0, unit);
  text = Fmt(ProgramText(4113), p) + " ";
  if (component == 155) {
    std::string design;
    // Asked for without parameters, since these are added once, after the values.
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

