#include "results/texts/HitHelpers.h"

#include <cmath>

#include "foundation/geometry/LineGeom.h"
#include "model/nodes_lines/DBCspObj.h"
#include "results/texts/EntityReads.h"
#include "results/texts/SupportTexts.h"
#include "results/texts/TextContext.h"

using namespace texts;

namespace {

float Finite(double x) { return std::isfinite(x) && std::fabs(x) < 3e38 ? float(x) : 0.0f; }

}  // namespace

float PositionOnBar(TAzonositasRec& hit) {
  TTextContext* context = TextContext();
  TKorvDataBase* db = context ? context->Model() : nullptr;
  const int32_t line = hit.Index;
  if (!db) return -1;
  const uint8_t kind = LineKind(*db, line);
  if (kind != lkBeam && kind != lkRib) {
    if (kind != lkTruss) return -1;
    hit.Hole = 1;
    return -2;
  }
  TVector3 start{}, end{};
  db->Nodes().GetCoord(LineEndNode(line, 1), start);
  db->Nodes().GetCoord(LineEndNode(line, 2), end);
  TVector3 foot = start;
  ProjectPointOnLine(start, end, TVector3(hit.Point), foot);
  const double b = PointDistance(foot, start);
  double c = PointDistance(start, end);
  if (kind == lkRib) {
    c /= 2;
    const int32_t d = b < c ? 1 : 2;
    hit.Hole = d;
    return c > 0 ? Finite(b / c - d + 1) : 0.0f;
  }
  db->ProcessChanges(db->PendingChanges);
  std::vector<double> p;
  context->BarSectionPositions(line, p);
  const int32_t h = int32_t(p.size()) - 1;
  if (h < 2) {
    hit.Hole = 1;
    return 0;
  }
  int32_t i = h - 1;
  for (int32_t k = 1; k <= h - 1; ++k)
    if (!(b > p[size_t(k + 1)])) {
      i = k;
      break;
    }
  hit.Hole = i;
  const double span = p[size_t(i + 1)] - p[size_t(i)];
  return span != 0 ? Finite((b - p[size_t(i)]) / span) : 0.0f;
}

void CollectLineHitsAtNode(const TAzonositasRec& nodeHit, std::vector<TAzonositasRec>& hits) {
  hits.clear();
  TKorvDataBase* db = TextModel();
  if (!db) return;
  const int32_t node = nodeHit.Index;
  for (int64_t i = 1; i <= db->Lines().Count(); ++i) {
    TLineNodeRec ends{};
    db->Lines().GetLine(i, ends);
    if ((ends.N1 != node && ends.N2 != node) || LineKind(*db, i) == lkPlain) continue;
    TAzonositasRec h = nodeHit;
    h.Kind = 3;
    h.Index = int32_t(i);
    hits.push_back(h);
  }
}

bool IsLineAttrValueUnique(int64_t line, const std::vector<TAzonositasRec>& hits) {
  TKorvDataBase* db = TextModel();
  if (!db) return true;
  TLineAttrRec a;
  ReadLineAttr(*db, line, a);
  const int32_t params = a.SteelParams;
  for (const TAzonositasRec& h : hits) {
    if (h.Kind < 1 || h.Kind > 3) continue;
    TLineAttrRec other;
    ReadLineAttr(*db, h.Index, other);
    if (other.SteelParams == params) return false;
  }
  return true;
}
