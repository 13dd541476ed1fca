#include "diagrams/BarResultFunctions.h"

#include <algorithm>
#include <array>
#include <string>

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/nodes_lines/LineRecords.h"
#include "results/store/BordaFeszObj.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/FamilyRecords.h"
#include "results/store/RudFeszObj.h"
#include "results/store/TeherKapcsObj.h"
#include "results/texts/ResultLabels.h"
#include "sections/SzelvenyList.h"
#include "sections/SzelvenyRec.h"

namespace {

constexpr int32_t kBarObjLine = 3;
constexpr int32_t kBarColorMain = 12, kBarColorPair = 108, kBarColorLabel = 87;
constexpr int32_t kBarTextFirstDisplacement = 32, kBarTextFirstForce = 39;
constexpr int32_t kBarColorStressPoint = 83;
constexpr int32_t kBarFirstStress = 37;

// A hit on a line's section, its line and section filled in by each read.
TAzonositasRec BarLineHit() {
  TAzonositasRec q = EmptyHit();
  q.Kind = kBarObjLine;
  return q;
}

// The six values of one section and the position along the chain's element.
struct TBarReading {
  std::array<float, 6> v{};
  float x = 0;
};

struct TBarReader {
  TKorvDataBase& db;
  int32_t group;
  uint8_t analysis;
  // The query and the case name of every read, made once: the name is not shown.
  mutable TAzonositasRec q = BarLineHit();
  mutable std::string name;

  TBarReader(TKorvDataBase& d, int32_t g, uint8_t a) : db(d), group(g), analysis(a) {}
  // One read of the store at section s of line e, in the element's own direction.
  TBarReading Raw(int64_t e, int32_t s, uint8_t kind, int32_t caseNo, int32_t component) const {
    q.Index = int32_t(e);
    q.Hole = s;
    TBarReading r;
    if (group == kBarGroupDisplacements) {
      TResultValues8 d{};
      float x = 0;
      db.GetDisplacement(q, analysis, kind, caseNo, component, false, d, x, name);
      for (size_t i = 0; i < 6; ++i) r.v[i] = d.v[i];
      r.x = x;
    } else if (db.Lines().GetKind(e) == lkRib) {
      TBordaIgeRec b{};
      db.GetRibForces(q, analysis, kind, caseNo, component, b, name);
      for (size_t i = 0; i < 6; ++i) r.v[i] = b.v[size_t(s - 1)][i];
      r.x = float(db.Lines().GetLength(e) * (s - 1) / 2);
    } else {
      TRudIgeRec b{};
      db.GetBeamForces(q, analysis, kind, caseNo, component, b, name);
      for (size_t i = 0; i < 6; ++i) r.v[i] = b.v[i];
      r.x = b.x;
    }
    return r;
  }
  // Read along the chain: backwards with the direction-bound components negated.
  TBarReading Along(int64_t e, int32_t s, bool reversed, uint8_t kind, int32_t caseNo, int32_t component) const {
    TBarReading r = Raw(e, s, kind, caseNo, component);
    if (!reversed) return r;
    r.x = float(db.Lines().GetLength(e)) - r.x;
    const std::array<size_t, 4> disp = {0, 1, 3, 4};
    const std::array<size_t, 2> force = {2, 5};
    if (group == kBarGroupDisplacements)
      for (size_t i : disp) r.v[i] = -r.v[i];
    else
      for (size_t i : force) r.v[i] = -r.v[i];
    return r;
  }
  // An extreme read: index 1 the minimum, 2 the maximum. Against the chain
  // a component's extreme may come from the other record, so both are read.
  TBarReading Extreme(int64_t e, int32_t s, bool reversed, uint8_t kind, int32_t index, int32_t component) const {
    if (!reversed) return Along(e, s, false, kind, index, component);
    const TBarReading a = Along(e, s, true, kind, 1, component), b = Along(e, s, true, kind, 2, component);
    TBarReading r = a;
    for (size_t i = 0; i < 6; ++i) r.v[i] = index == 1 ? std::min(a.v[i], b.v[i]) : std::max(a.v[i], b.v[i]);
    return r;
  }
};

// One section's stresses: values 1..9 at the stress points, 10 and 11 the
// shear stresses; the points of the smallest and largest normal stress.
struct TBarStressReading {
  std::array<float, kStressSlots> v{};
  float x = 0;
  int32_t MinPoint = 0, MaxPoint = 0;  // from 1; 0 without points
  float Value(int32_t slot) const { return slot >= 1 && slot <= kStressSlots ? v[size_t(slot - 1)] : 0.0f; }
};

struct TBarStressReader {
  TKorvDataBase& db;
  uint8_t analysis;
  mutable TAzonositasRec q = BarLineHit();
  mutable std::string name;

  TBarStressReader(TKorvDataBase& d, uint8_t a) : db(d), analysis(a) {}
  TBarStressReading Raw(int64_t e, int32_t s, uint8_t kind, int32_t caseNo, int32_t component) const {
    q.Index = int32_t(e);
    q.Hole = s;
    TBarStressReading r;
    if (db.Lines().GetKind(e) == lkRib) {
      TBordaFeszRec b{};
      db.GetRibStresses(q, analysis, kind, caseNo, component, b, name);
      const size_t node = size_t(std::clamp(s, 1, kRibNodes) - 1);
      for (size_t i = 0; i < size_t(kStressSlots); ++i) r.v[i] = b.v[node][i];
      r.MinPoint = b.MinPoint[node];
      r.MaxPoint = b.MaxPoint[node];
      r.x = float(db.Lines().GetLength(e) * (s - 1) / 2);
    } else {
      TRudFeszRec b{};
      db.GetBeamStresses(q, analysis, kind, caseNo, component, b, name);
      for (int32_t i = 1; i <= kStressSlots; ++i) r.v[size_t(i - 1)] = StressSlot(b, i);
      r.MinPoint = b.MinPoint;
      r.MaxPoint = b.MaxPoint;
      r.x = b.x;
    }
    return r;
  }
  // Against the chain only the shear along z turns its sign.
  TBarStressReading Along(int64_t e, int32_t s, bool reversed, uint8_t kind, int32_t caseNo, int32_t component) const {
    TBarStressReading r = Raw(e, s, kind, caseNo, component);
    if (!reversed) return r;
    r.x = float(db.Lines().GetLength(e)) - r.x;
    r.v[10] = -r.v[10];
    return r;
  }
  // An extreme read (index 1 the minimum, 2 the maximum). Against the chain
  // the record of the index is kept, with the shear along z the extreme of
  // both records, as that one turns its sign.
  TBarStressReading Extreme(int64_t e, int32_t s, bool reversed, uint8_t kind, int32_t index, int32_t component) const {
    if (!reversed) return Along(e, s, false, kind, index, component);
    const TBarStressReading a = Along(e, s, true, kind, 1, component), b = Along(e, s, true, kind, 2, component);
    TBarStressReading r = index == 1 ? a : b;
    r.v[10] = index == 1 ? std::min(a.v[10], b.v[10]) : std::max(a.v[10], b.v[10]);
    return r;
  }
};

// The points of one set gathered function by function and handed to the set
// in function order at the end, each function's run stored and analysed in
// one go: a set keeps each function's points together, so adding to an
// earlier function while later ones fill would move every later point each
// time. The offset along the chain follows the set's own rule (the end of
// its last function after each element).
struct TBarPointStage {
  std::vector<std::vector<TFunctionPoint>> functions;
  float offset = 0;

  TBarPointStage(int32_t count, size_t points) : functions(size_t(std::max(count, 0))) {
    for (auto& f : functions) f.reserve(points);
  }
  // Reserved for every point of the chain: inlined, a point costs a store.
  __attribute__((always_inline)) void Add(int32_t func, uint8_t mark, float x, float y) {
    if (func >= 1 && size_t(func) <= functions.size())
      functions[size_t(func - 1)].push_back({float(double(x) + double(offset)), y, kVertexInPlateau, mark});
  }
  void OffsetToEnd() {
    for (const auto& f : functions) offset = f.empty() ? 0.0f : f.back().X;
  }
  // Every function's run stored and analysed, as adding each point and
  // finishing every function left them.
  void Flush(TFunctions& set) const {
    set.XOffset = 0;
    for (size_t i = 0; i < functions.size(); ++i)
      set.AddPointsAndFinish(int32_t(i) + 1, functions[i].data(), functions[i].size());
  }
};

// The points a curve gets along an element: the sections of a beam, three of a rib.
int32_t BarElementPointCount(TKorvDataBase& db, int64_t e, uint8_t analysis) {
  const uint8_t kind = db.Lines().GetKind(e);
  return kind == lkBeam ? std::max(db.GetBeamResultPointCount(e, analysis), 0) : kind == lkRib ? 3 : 0;
}

// The points a curve gets along the chain.
size_t BarChainPointCount(TKorvDataBase& db, const std::vector<int64_t>& chain, uint8_t analysis) {
  size_t n = 0;
  for (int64_t e : chain) n += size_t(BarElementPointCount(db, e, analysis));
  return n;
}

// Every point of the chain in its direction from startNode: at(e, s,
// reversed, mark) gets the element, the point's section number counted from
// the element's own first end, whether the element runs against the chain,
// and mark 1 at an element's first point; elementDone() follows each
// element.
template <class AtPoint, class ElementDone>
void WalkBarChain(TKorvDataBase& db, const std::vector<int64_t>& chain, int32_t startNode, uint8_t analysis,
                  AtPoint&& at, ElementDone&& elementDone) {
  int32_t node = startNode;
  for (int64_t e : chain) {
    const int32_t n = BarElementPointCount(db, e, analysis);
    const TLineNodeRec ends = db.Lines().Line(e);
    const bool reversed = ends.N1 != node;
    for (int32_t k = 1; k <= n; ++k) at(e, reversed ? n - k + 1 : k, reversed, uint8_t(k == 1 ? 1 : 0));
    elementDone();
    node = reversed ? ends.N1 : ends.N2;
  }
}

const char* BarAxisTexts(int32_t set) {
  static const char* const kTexts[6] = {"x  ", "xyz", "xzy", "x  ", "xzy", "xyz"};
  return kTexts[set];
}

int32_t BarAxisColor(char c) { return c == 'x' ? 21 : c == 'y' ? 22 : c == 'z' ? 23 : 68; }

// A plot's axis letters (along, above, below) and their colours.
void SetBarAxes(TFunctions& set, const std::string& axes) {
  set.XEndText.Set(axes.substr(0, 1));
  set.ValueTopText.Set(axes.substr(1, 1));
  set.ValueBottomText.Set(axes.substr(2, 1));
  set.XEndTextColor = BarAxisColor(axes[0]);
  set.ValueTopTextColor = BarAxisColor(axes[1]);
  set.ValueBottomTextColor = BarAxisColor(axes[2]);
}

}  // namespace

TBarDiagramCase BarDiagramCaseOf(const TKorvDataBase& db, uint8_t analysisKind, uint8_t caseKind, int32_t caseId) {
  TBarDiagramCase c;
  c.AnalysisKind = analysisKind == 2 ? 2 : 1;
  c.CaseKind = caseKind <= 6 ? caseKind : 0;
  c.CaseId = std::max(caseId, 1);
  // The nonlinear results' steps per case are not read here: their envelopes show the extremes alone.
  if (c.CaseKind >= 1 && c.CaseKind <= 3 && c.AnalysisKind == 1) {
    const TTeherKapcsObj& flags = db.EnvelopeFlags(false);
    for (int64_t k = 1; k <= flags.Count(); ++k)
      if (flags.GetValue(k)) c.CaseResults.push_back(int32_t(k));
  }
  return c;
}

int32_t TBarResultFunctions::GroupOfComponent(int32_t component) {
  if (component >= 1 && component <= 8) return kBarGroupDisplacements;
  if (component >= 9 && component <= 14) return kBarGroupForces;
  if (component >= 37 && component <= 41) return kBarGroupStresses;
  return 0;
}

int32_t TBarResultFunctions::SetOfPlot(int32_t plot) const {
  static const int32_t kForcePlots[6] = {0, 2, 1, 3, 4, 5};
  static const int32_t kStressPlots[4] = {1, 2, 0, 3};
  if (Group == kBarGroupStresses) return plot >= 0 && plot < 4 ? kStressPlots[plot] : plot;
  if (plot < 0 || plot > 5) return plot;
  return Group == kBarGroupForces ? kForcePlots[plot] : plot;
}

int32_t TBarResultFunctions::StartNode(const TKorvDataBase& db) const {
  if (Chain.empty()) return 0;
  const TLineNodeRec a = db.Lines().Line(Chain[0]);
  if (Chain.size() == 1) return a.N1;
  const TLineNodeRec b = db.Lines().Line(Chain[1]);
  return a.N1 == b.N1 || a.N1 == b.N2 ? a.N2 : a.N1;
}

std::vector<TBarChainSegment> TBarResultFunctions::Segments(const TKorvDataBase& db) const {
  std::vector<TBarChainSegment> r;
  for (int64_t e : Chain) {
    const TLineNodeRec n = db.Lines().Line(e);
    const int32_t number = db.Lines().Attr(e).ElementNumber;
    r.push_back({number, n.N1, db.Lines().GetLength(e), n.N2});
  }
  return r;
}

void TBarResultFunctions::Build(TKorvDataBase& db, const TBarDiagramCase& c) {
  Sets.clear();
  StressTable.reset();
  CaseCurves = 0;
  if (Group == kBarGroupStresses) {
    BuildStresses(db, c);
    return;
  }
  if (Group != kBarGroupDisplacements && Group != kBarGroupForces) return;
  const bool disp = Group == kBarGroupDisplacements;
  const bool extreme = c.CaseKind != 0;
  const bool pair = c.PairKind();
  const std::vector<int32_t> cases = extreme ? c.CaseResults : std::vector<int32_t>{};
  CaseCurves = int32_t(cases.size());
  for (int32_t i = 0; i < 6; ++i) {
    auto set = std::make_unique<TFunctions>();
    set->YTolerance = disp ? 0.0001f : 0.001f;
    SetBarAxes(*set, BarAxisTexts(i));
    const std::string name = DocumentText((disp ? kBarTextFirstDisplacement : kBarTextFirstForce) + i);
    const TMertekObj* unit =
        GetQuantityObject(disp ? (i < 3 ? DisplacementQty : RotationQty) : (i < 3 ? ResultForceQty : ResultMomentQty));
    const bool withUnit = unit != nullptr;
    for (size_t k = 0; k < cases.size(); ++k) set->AddFunction(name, unit, kBarCaseCurveColor, false, 0, withUnit);
    if (pair) {
      set->AddFunction(name, unit, kBarColorPair, true, kBarColorPair, withUnit);
      set->AddFunction(name, unit, kBarColorMain, true, kBarColorMain, withUnit);
    } else {
      set->AddFunction(name, unit, kBarColorMain, true, kBarColorLabel, withUnit);
    }
    Sets.push_back(std::move(set));
  }

  const size_t points = BarChainPointCount(db, Chain, c.AnalysisKind);
  std::vector<TBarPointStage> stages;
  for (const auto& set : Sets) stages.emplace_back(set->FunctionCount(), points);
  const TBarReader reader{db, Group, c.AnalysisKind};
  const auto atPoint = [&](int64_t e, int32_t s, bool reversed, uint8_t mark) {
    if (!extreme) {
      const TBarReading r = reader.Along(e, s, reversed, 0, c.CaseId, 0);
      for (size_t i = 0; i < 6; ++i) stages[i].Add(1, mark, r.x, r.v[i]);
      return;
    }
    for (size_t j = 0; j < cases.size(); ++j) {
      const TBarReading r = reader.Along(e, s, reversed, 0, cases[j], 0);
      for (size_t i = 0; i < 6; ++i) stages[i].Add(int32_t(j) + 1, mark, r.x, r.v[i]);
    }
    for (size_t i = 0; i < 6; ++i) {
      const int32_t component = (disp ? 1 : 9) + int32_t(i);
      if (pair) {
        const TBarReading lo = reader.Extreme(e, s, reversed, c.CaseKind, 1, component);
        const TBarReading hi = reader.Extreme(e, s, reversed, c.CaseKind, 2, component);
        stages[i].Add(CaseCurves + 1, mark, lo.x, lo.v[i]);
        stages[i].Add(CaseCurves + 2, mark, hi.x, hi.v[i]);
      } else {
        const int32_t index = c.CaseKind == 1 || c.CaseKind == 4 ? 1 : 2;
        const TBarReading r = reader.Extreme(e, s, reversed, c.CaseKind, index, component);
        stages[i].Add(CaseCurves + 1, mark, r.x, r.v[i]);
      }
    }
  };
  WalkBarChain(db, Chain, StartNode(db), c.AnalysisKind, atPoint, [&] {
    for (auto& stage : stages) stage.OffsetToEnd();
  });
  for (size_t i = 0; i < Sets.size(); ++i) {
    stages[i].Flush(*Sets[i]);
    if (pair) Sets[i]->AddConnection(Sets[i]->FunctionCount() - 1, Sets[i]->FunctionCount());
  }
}

void TBarResultFunctions::BuildStresses(TKorvDataBase& db, const TBarDiagramCase& c) {
  const bool extreme = c.CaseKind != 0;
  const bool pair = c.PairKind();
  TSzelvenyRec section{};
  StressPointCount = 0;
  if (Section >= 1 && db.Sections().GetSection(Section, section))
    StressPointCount = std::min<int32_t>(section.StressPointCount, kStressPointSlots);
  const int32_t n = StressPointCount;
  const std::vector<int32_t> cases = extreme ? c.CaseResults : std::vector<int32_t>{};
  CaseCurves = int32_t(cases.size());
  const TMertekObj* unit = GetQuantityObject(StressQty);
  const bool withUnit = unit != nullptr;
  const int32_t labelColor = pair ? kBarColorPair : kBarColorLabel;
  static const int32_t kStressNames[4] = {45, 46, 48, 49};
  static const char* const kStressAxes[4] = {"x  ", "xyz", "xzy", "x  "};
  for (int32_t i = 0; i < 4; ++i) {
    auto set = std::make_unique<TFunctions>();
    set->YTolerance = 0.0001f;
    SetBarAxes(*set, kStressAxes[i]);
    const std::string name = DocumentText(kStressNames[i]);
    for (size_t k = 0; k < cases.size(); ++k) set->AddFunction(name, unit, kBarCaseCurveColor, false, labelColor, withUnit);
    // One case: the stress at every point beside the largest and smallest.
    if (!extreme && i < 2)
      for (int32_t j = 1; j <= n; ++j) set->AddFunction(name, unit, kBarColorStressPoint, false, labelColor, withUnit);
    set->AddFunction(name, unit, pair ? kBarColorPair : kBarColorMain, true, labelColor, withUnit);
    if (pair) set->AddFunction(name, unit, kBarColorMain, true, kBarColorMain, withUnit);
    Sets.push_back(std::move(set));
  }
  if (extreme) {
    StressTable = std::make_unique<TFunctions>();
    StressTable->YTolerance = 0.0001f;
    for (int32_t j = 1; j <= 2 * n; ++j) StressTable->AddFunction(" ", unit, kBarCaseCurveColor, false, labelColor, withUnit);
  }

  const size_t points = BarChainPointCount(db, Chain, c.AnalysisKind);
  std::vector<TBarPointStage> stages;
  for (const auto& set : Sets) stages.emplace_back(set->FunctionCount(), points);
  TBarPointStage table(StressTable ? StressTable->FunctionCount() : 0, points);
  const TBarStressReader reader{db, c.AnalysisKind};
  const int32_t P = CaseCurves;
  const int32_t oneIndex = c.CaseKind == 1 || c.CaseKind == 4 ? 1 : 2;
  const auto atPoint = [&](int64_t e, int32_t s, bool reversed, uint8_t mark) {
    if (!extreme) {
      const TBarStressReading r = reader.Along(e, s, reversed, 0, c.CaseId, kBarFirstStress);
      for (int32_t i = 0; i < 2; ++i)
        for (int32_t j = 1; j <= n; ++j) stages[size_t(i)].Add(j, 0, r.x, r.Value(j));
      stages[0].Add(n + 1, mark, r.x, r.Value(r.MinPoint));
      stages[1].Add(n + 1, mark, r.x, r.Value(r.MaxPoint));
      stages[2].Add(1, mark, r.x, r.Value(10));
      stages[3].Add(1, mark, r.x, r.Value(11));
      return;
    }
    for (size_t j = 0; j < cases.size(); ++j) {
      const TBarStressReading r = reader.Along(e, s, reversed, 0, cases[j], kBarFirstStress);
      const int32_t f = int32_t(j) + 1;
      stages[0].Add(f, mark, r.x, r.Value(r.MinPoint));
      stages[1].Add(f, mark, r.x, r.Value(r.MaxPoint));
      stages[2].Add(f, mark, r.x, r.Value(10));
      stages[3].Add(f, mark, r.x, r.Value(11));
    }
    // The records governing the smallest and the largest normal stress.
    const TBarStressReading lo = reader.Extreme(e, s, reversed, c.CaseKind, pair ? 1 : oneIndex, kBarFirstStress);
    const TBarStressReading hi = reader.Extreme(e, s, reversed, c.CaseKind, pair ? 2 : oneIndex, kBarFirstStress + 1);
    for (int32_t j = 1; j <= n; ++j) {
      table.Add(2 * j - 1, 0, lo.x, lo.Value(j));
      table.Add(2 * j, 0, hi.x, hi.Value(j));
    }
    if (pair) {
      // The smallest beside zero, the largest beside zero: each plot keeps its pair of curves.
      stages[0].Add(P + 1, mark, lo.x, lo.Value(lo.MinPoint));
      stages[0].Add(P + 2, mark, lo.x, 0);
      stages[1].Add(P + 1, mark, hi.x, 0);
      stages[1].Add(P + 2, mark, hi.x, hi.Value(hi.MaxPoint));
      for (int32_t j = 1; j <= 2; ++j)
        for (int32_t m = 1; m <= 2; ++m) {
          const TBarStressReading r = reader.Extreme(e, s, reversed, c.CaseKind, m, kBarFirstStress + 2 + j);
          stages[size_t(j + 1)].Add(P + m, mark, r.x, r.Value(9 + j));
        }
    } else {
      stages[0].Add(P + 1, mark, lo.x, lo.Value(lo.MinPoint));
      stages[1].Add(P + 1, mark, hi.x, hi.Value(hi.MaxPoint));
      for (int32_t j = 1; j <= 2; ++j) {
        const TBarStressReading r = reader.Extreme(e, s, reversed, c.CaseKind, oneIndex, kBarFirstStress + 2 + j);
        stages[size_t(j + 1)].Add(P + 1, mark, r.x, r.Value(9 + j));
      }
    }
  };
  WalkBarChain(db, Chain, StartNode(db), c.AnalysisKind, atPoint, [&] {
    for (auto& stage : stages) stage.OffsetToEnd();
    table.OffsetToEnd();
  });
  for (size_t i = 0; i < Sets.size(); ++i) {
    stages[i].Flush(*Sets[i]);
    if (pair) Sets[i]->AddConnection(Sets[i]->FunctionCount() - 1, Sets[i]->FunctionCount());
  }
  if (StressTable) {
    table.Flush(*StressTable);
  }
}
