#include "diagrams/UtilisationFunctions.h"

#include <cstring>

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
  for (int32_t i = 0; i < n; ++i) {
    auto set = NewUtilSet(CodeId, false);
    const std::string name = UtilisationCheckTitle(CodeId, i, true).substr(0, kUtilNameLength);
    set->AddFunction(name, &unit_, kUtilCurveColor, true, kUtilLabelColor, false);
    set->AddReferenceLine(1.0f);
    Sets.push_back(std::move(set));
  }

  // The design results of the case: one case by its result number, the
  // other kinds by their second index (the maximum).
  const int32_t index = c.CaseKind == 0 ? c.CaseId : 2;
  TAzonositasRec q = EmptyHit();
  q.Kind = qoBarPoint3;
  const TAcelMeretezoObj* steel = SteelDesignOf(db);
  double x0 = 0;
  for (size_t k = 0; k < Lines.size(); ++k) {
    const int32_t e = Lines[k];
    q.Index = e;
    // The first read brings the design results up to the case; then the
    // store tells how many section points the line has.
    TSteelDesignSectionRec raw{};
    int32_t value = 0;
    std::string caseName;
    q.Hole = 1;
    db.GetSteelDesignResult(q, c.AnalysisKind, c.CaseKind, index, kFirstSteelComponent, raw, value, caseName);
    TAcelLineResult line{};
    const int32_t sections = steel && steel->GetLineResult(e, line) ? int32_t(line.Count) : 0;
    for (int32_t s = 1; s <= sections; ++s) {
      if (s > 1) {
        q.Hole = s;
        db.GetSteelDesignResult(q, c.AnalysisKind, c.CaseKind, index, kFirstSteelComponent, raw, value, caseName);
      }
      TAcelPointResult p{};
      std::memcpy(&p, raw.Bytes, sizeof p);
      const uint8_t mark = s == 1 || (s == sections && k + 1 == Lines.size()) ? 1 : 0;
      const float x = float(x0 + double(p.Position));
      for (int32_t i = 0; i < n; ++i) {
        const float u = p.Pairs[i][0];
        Sets[size_t(i)]->AddPoint(1, mark, x, u);
      }
    }
    x0 += db.Lines().GetLength(e);
  }
  for (auto& set : Sets) set->FinishAll();

  auto summary = NewUtilSet(CodeId, true);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t before = summary->FunctionCount();
    summary->CopyFunctionFrom(Sets[size_t(i)].get(), 1);
    const int32_t f = summary->FunctionCount();
    if (f == before) continue;
    summary->SetUnit(f, &unit_);
    summary->SetShowLabels(f, false);
    summary->SetLineColor(f, kUtilCurveColor);
    summary->Finish(f);
  }
  summary->AddReferenceLine(1.0f);
  const int32_t f = summary->AddEnvelope(DocumentText(kUtilSummaryTitle), &unit_, kUtilEnvelopeColor, true,
                                         kUtilLabelColor, false);
  summary->SetCurrent(f);
  if (f > 0) summary->Finish(f);
  Sets.push_back(std::move(summary));
}
