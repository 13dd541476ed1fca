// The entry point of the result hints and the pieces every builder shares.
#include "results/texts/ResultHints.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/store/ResultSets.h"
#include "results/texts/EntityReads.h"
#include "results/texts/HintObj.h"
#include "results/texts/ReinforcementTexts.h"
#include "results/texts/ResultHintParts.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/SurfaceResultHints.h"
#include "results/texts/TextHelpers.h"
#include "results/texts/TypeTexts.h"

using namespace texts;
using namespace hints;

// --- Shared pieces ---

void CollectHintValue(FelEredm& values, const std::string& name, float value, bool keepEqual) {
  if (name.empty()) return;
  // The comparison is exact. If the minimum and maximum passes both give 2.5, one line remains and
  // it carries the name of the pass that came first; 2.5 and 2.5001 stay two lines even when they
  // print alike. A NaN equals nothing, so it is added each time.
  if (!keepEqual)
    for (float v : values.Values)
      if (v == value) return;
  // Names and Values must grow together, because the line builders pair them by index while Count
  // looks at Values alone.
  values.Names.push_back(name);
  values.Values.push_back(value);
}

// The minimum comes first in the double kinds, so when both values are equal it is the minimum's
// case name that CollectHintValue keeps. An unknown kind gives no pass at all, and a builder that
// loops over the passes then collects nothing and leaves its text empty.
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

// The finite test comes before formatting, and an empty formatted text also turns into the
// question marks, so a line never ends in a bare label.
std::string HintValueText(int32_t q, double value, bool withUnit) {
  std::string s = std::isfinite(value) ? Qv(q, value, withUnit) : std::string();
  return s.empty() ? std::string("???") : s;
}

// A single value continues the header's line, while several each start their own. With names A and
// B, label L and values 1 and 2 the result has the form "|A, L: 1|B, L: 2"; with one value it is
// "A, L: 1", and for case kind 0 just "L: 1".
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

// Mid-nodes are numbered on from the real nodes: with 100 nodes, a line whose EdgeNumber is 5
// gives 105. Index is a line here, not a node, so it has to go through the line's attributes;
// without a model it is returned as it stands.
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
    // Empty texts are skipped before the separator is added, so "a", "" and "b" give "a|b" with no
    // blank line between.
    if (t.empty()) continue;
    if (!text.empty()) text += "|";
    text += t;
  }
  return text;
}

int32_t NearestDivision(int32_t n, double x) {
  // An infinite x gives 1 as well, whatever its sign. This test and the two range tests below keep
  // the conversion to an integer within bounds.
  if (n < 2 || !std::isfinite(x)) return 1;
  const double y = x * double(n - 1);
  if (y <= 0) return 1;
  if (y >= double(n - 1)) return n;
  // The lower of two equally near points.
  return int32_t(std::ceil(y - 0.5)) + 1;
}


// --- The entry point ---

namespace {

// The change kinds that make the shown results outdated on a page.
TDBChangeSet OutdatingKinds(TKorvDataBase& db, const TTextViewState& view, int32_t page) {
  // The set depends on the page, so a change that outdates one page's results can leave another's
  // readable. On page 3 kind 26 counts only for a nonlinear case whose parameter flag is set, or
  // for an analysis kind other than 1 and 2.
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
      // Either static set is enough here, so passing this test does not mean that the set the view
      // reads has a result. The builders still have to check the name each query gives back.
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
  // Some groups share a bit, such as 81 with 156 and 162 with 179. Groups 163 and 169 have a
  // builder below but no bit, so they run without an update.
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
  // This test must stay ahead of the update and the builders, since both work on results that the
  // pending changes have made outdated.
  if (env.db->PendingChanges.Meets(OutdatingKinds(*env.db, env.view, page))) {
    // Never read the stale results: only what the model itself holds.
    if (page == 6) SurfaceReinforcementSummary(hit, text);
    else if (page == 7) SteelDesignText(hit, false, true, text);
    return;
  }
  const uint8_t analysis = env.view.AnalysisKind;
  if (analysis >= 1 && analysis <= 5 && !HasResultsFor(*env.db, analysis)) return;
  // No analysis is chosen here, so there is no component to dispatch on; page 6 can still describe
  // the reinforcement.
  if (analysis == 0 || analysis > 5) {
    if (page == 6) SurfaceReinforcementSummary(hit, text);
    return;
  }
  TAzonositasRec h = hit;
  // A hit on a line as a whole is handled as a point on it, so the builders need no case of their
  // own for kHitLine.
  if (h.Kind == kHitLine) h.Kind = kHitBarPoint;
  const int32_t component = env.view.Component;
  const int32_t group = ResultIdGroupStart(component);
  const int32_t bit = HintUpdateBit(group);
  // The update has to run before the dispatch, because the builders do not ask for it themselves.
  // The context cannot be null here: GetEnv took the model from it.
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
    // The component is passed as a number counted from 1 within the group, so 163 becomes 1.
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

