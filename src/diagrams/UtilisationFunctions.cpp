#include "diagrams/UtilisationFunctions.h"

#include <cstring>
#include <string>
#include <vector>

#include "design/steel/AcelCondense.h"
#include "design/steel/SteelDesignStores.h"
#include "foundation/geometry/AzonositasRec.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/nodes_lines/LineRecords.h"
#include "model/properties/DBAcelParamObj.h"

namespace {

constexpr int32_t kUtilSummaryTitle = 1443;
constexpr int32_t kUtilNameLength = 32;
// Axis text colours: x, y, z.
constexpr int32_t kUtilXColor = 21, kUtilTopColor = 22, kUtilBottomColor = 23;

// First title (document text, 2 apart per check) and first second line
// (0: none) of the codes 0 to 4.
struct TUtilCodeTexts {
  int32_t Count, FirstTitle, FirstSecondLine;
};
constexpr TUtilCodeTexts kUtilCodes[5] = {{8, 1175, 1435}, {5, 1236, 0}, {6, 1140, 1444}, {0, 0, 0}, {4, 1207, 0}};

const TUtilCodeTexts* UtilCodeOf(int32_t codeId) {
  if (codeId < 0 || codeId > 4 || kUtilCodes[codeId].Count == 0) return nullptr;
  return &kUtilCodes[codeId];
}

// The Eurocode and the Dutch code judge their flat runs of utilisation
// coarser than the other codes, and their summaries coarser still.
float UtilYTolerance(int32_t codeId, bool summary) {
  if (codeId == 2 || codeId == 4) return summary ? 0.1f : 0.001f;
  return 0.0001f;
}

std::unique_ptr<TFunctions> NewUtilSet(int32_t codeId, bool summary) {
  auto set = std::make_unique<TFunctions>();
  set->XEndText.Set("x");
  set->XEndTextColor = kUtilXColor;
  set->ValueTopTextColor = kUtilTopColor;
  set->ValueBottomTextColor = kUtilBottomColor;
  set->SetYTolerance(UtilYTolerance(codeId, summary));
  return set;
}

}  // namespace

int32_t UtilisationCheckCount(int32_t codeId) {
  const TUtilCodeTexts* c = UtilCodeOf(codeId);
  return c ? c->Count : 0;
}

int32_t UtilisationSetOfPlot(int32_t codeId, int32_t plot) {
  if (codeId == 0 && plot == 4) return 5;
  if (codeId == 0 && plot == 5) return 6;
  if (codeId == 0 && plot == 6) return 7;
  if (codeId == 0 && plot == 7) return 4;
  return plot;
}

std::string UtilisationCheckTitle(int32_t codeId, int32_t i, bool secondLine) {
  const TUtilCodeTexts* c = UtilCodeOf(codeId);
  if (!c || i < 0 || i >= c->Count) return std::string();
  std::string t = DocumentText(c->FirstTitle + 2 * i);
  if (secondLine && c->FirstSecondLine > 0) t += "|" + DocumentText(c->FirstSecondLine + i);
  return t;
}

int32_t UtilisationPeakPlot(const std::vector<float>& maxima) {
  int32_t best = -1;
  for (size_t i = 0; i < maxima.size(); ++i)
    if (best < 0 || maxima[i] > maxima[size_t(best)]) best = int32_t(i);
  return best;
}

TUtilisationFunctions::TUtilisationFunctions() { unit_.Decimals = 3; }

std::vector<TBarChainSegment> TUtilisationFunctions::Segments(const TKorvDataBase& db) const {
  std::vector<TBarChainSegment> r;
  for (int32_t e : Lines) {
    const TLineNodeRec n = db.Lines().Line(e);
    r.push_back({db.Lines().Attr(e).ElementNumber, n.N1, db.Lines().GetLength(e), n.N2});
  }
  return r;
}

void TUtilisationFunctions::Build(TKorvDataBase& db, int32_t member, const TBarDiagramCase& c) {
  Sets.clear();
  Member = member;
  Lines.clear();
  CodeId = db.DesignCode().CodeId();
  const int32_t n = CheckCount();
  if (n == 0) return;
  if (member >= 1 && member <= db.SteelParams().Count()) Lines = db.SteelParams().MemberLines(member);
  std::vector<std::string> names;
  for (int32_t i = 0; i < n; ++i) {
    auto set = NewUtilSet(CodeId, false);
    names.push_back(UtilisationCheckTitle(CodeId, i, true).substr(0, kUtilNameLength));
    set->AddFunction(names.back(), &unit_, kUtilCurveColor, true, kUtilLabelColor, false);
    set->AddReferenceLine(1.0f);
    Sets.push_back(std::move(set));
  }

  // The design results of the case: one case by its result number, the
  // other kinds by their second index (the maximum). The first read of a
  // line brings the design results up to the case; its section points are
  // then read straight from the steel design, each once for every check.
  const int32_t index = c.CaseKind == 0 ? c.CaseId : 2;
  TAzonositasRec q = EmptyHit();
  q.Kind = qoBarPoint3;
  q.Hole = 1;
  const TAcelMeretezoObj* steel = SteelDesignOf(db);
  std::vector<std::vector<TFunctionPoint>> runs(static_cast<size_t>(n));
  TSteelDesignSectionRec raw{};
  int32_t value = 0;
  std::string caseName;
  double x0 = 0;
  for (size_t k = 0; k < Lines.size(); ++k) {
    const int32_t e = Lines[k];
    q.Index = e;
    db.GetSteelDesignResult(q, c.AnalysisKind, c.CaseKind, index, kFirstSteelComponent, raw, value, caseName);
    TAcelLineResult line{};
    const int32_t sections = steel && steel->GetLineResult(e, line) ? int32_t(line.Count) : 0;
    // Lines of a member mostly have as many section points as its first.
    if (k == 0 && sections > 0)
      for (auto& run : runs) run.reserve(Lines.size() * size_t(sections));
    for (int32_t s = 1; s <= sections; ++s) {
      TAcelPointResult p{};
      steel->GetPointResult(int64_t(line.First) + s - 1, p);
      const uint8_t mark = s == 1 || (s == sections && k + 1 == Lines.size()) ? 1 : 0;
      const float x = float(x0 + double(p.Position));
      for (int32_t i = 0; i < n; ++i) runs[size_t(i)].push_back({x, p.Pairs[i][0], kVertexInPlateau, mark});
    }
    x0 += db.Lines().GetLength(e);
  }
  for (int32_t i = 0; i < n; ++i) {
    const std::vector<TFunctionPoint>& run = runs[size_t(i)];
    Sets[size_t(i)]->AddPointsAndFinish(1, run.data(), run.size());
  }

  // The summary holds every check that has points, without labels, judged
  // by the summary's own tolerance.
  auto summary = NewUtilSet(CodeId, true);
  for (int32_t i = 0; i < n; ++i) {
    const std::vector<TFunctionPoint>& run = runs[size_t(i)];
    if (run.empty()) continue;
    const int32_t f = summary->AddFunction(names[size_t(i)], &unit_, kUtilCurveColor, false,
                                           kUtilLabelColor, false);
    if (f == 0) continue;
    summary->AddPointsAndFinish(f, run.data(), run.size());
  }
  summary->AddReferenceLine(1.0f);
  const int32_t f = summary->AddEnvelope(DocumentText(kUtilSummaryTitle), &unit_, kUtilEnvelopeColor, true,
                                         kUtilLabelColor, false);
  summary->SetCurrent(f);
  if (f > 0) summary->Finish(f);
  Sets.push_back(std::move(summary));
}
