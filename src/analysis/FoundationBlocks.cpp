// Elastic beds of beams, ribs and surface elements and the elastic edge
// supports, as foundation elements on the nodes of what they support.
#include "analysis/CalcWindow.h"
#include "analysis/PrepErrors.h"
#include "analysis/SortValues.h"
#include "analysis/SzamElokObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// The start end of a bedded beam: 1 or 2 from its attribute, else 1.
int BedStartEnd(const TDBVonalObj& lines, int64_t i, const TLineAttrRec& a) {
  return lines.GetKind(i) <= lkGap && (a.Direction == 1 || a.Direction == 2) ? a.Direction : 1;
}

// Integers of width 9, one blank between them.
void BedLine(TSolverInputFile& f, std::initializer_list<int64_t> values) {
  bool first = true;
  for (const int64_t v : values) {
    if (!first) f.B();
    f.I(v);
    first = false;
  }
}

void EmptyLoadBlock(TSolverInputFile& f, const char* keyword) {
  f.Keyword(keyword);
  f.I(0).EndLine();
}

}  // namespace

void TSzamElokObj::SortWinklerBeams() { SortLineElements(window_.Elements.ElasticBeams); }

void TSzamElokObj::SortWinklerRibs() {
  auto& list = window_.Elements.ElasticRibs;
  if (list.empty()) return;
  SortValues(list, 0, list.size(), [this](int32_t p, int32_t q) { return CompareRibOrder(p, q); });
  ElementOrder = ElementOrder == 2 ? 1 : 2;
}

void TSzamElokObj::SortWinklerQ8() { SortSurfaces(window_.Elements.FoundationQuads, &TSzamElokObj::CompareQuadOrder); }
void TSzamElokObj::SortWinklerT6() {
  SortSurfaces(window_.Elements.FoundationTriangles, &TSzamElokObj::CompareTriangleOrder);
}

void TSzamElokObj::WriteWinklerBeams(TSolverInputFile& f) {
  const TCalcElementLists& e = window_.Elements;
  if (e.ElasticBeamCount <= 0) return;
  TDBVonalObj& lines = window_.Database().Lines();
  const TCalcModelStores& c = window_.Calc;
  f.Keyword("WINKLER_BEAM_SUPPORT");
  f.I(e.ElasticBeamCount).EndLine();
  for (size_t k = 0; k < e.ElasticBeams.size(); ++k) {
    const int32_t line = e.ElasticBeams[k];
    TLineAttrRec a{};
    lines.GetAttr(line, a);
    if (a.ElementNumber < 1 || size_t(a.ElementNumber) >= c.BeamMap.size() ||
        size_t(a.ElementNumber) >= ElasticBeamFunctions.size())
      RefuseEntity(12610, {line});
    TLineNodeRec ends = c.LineEnds[size_t(line)];
    if (BedStartEnd(lines, line, a) == 2) std::swap(ends.N1, ends.N2);
    const auto& ids = ElasticBeamFunctions[size_t(a.ElementNumber)];
    BedLine(f, {int64_t(k) + 1, c.BeamMap[size_t(a.ElementNumber)], SolverNode(ends.N1), SolverNode(ends.N2),
                LineRefNode[size_t(line)], ids[0], ids[1], ids[2], 0, 0, 0});
    f.EndLine();
  }
}

void TSzamElokObj::WriteWinklerBeamLoads(TSolverInputFile& f) {
  if (window_.Elements.ElasticBeamCount > 0) EmptyLoadBlock(f, "WINKLER_BEAM_SUPPORT LOAD");
}

void TSzamElokObj::WriteWinklerRibs(TSolverInputFile& f) {
  const TCalcElementLists& e = window_.Elements;
  const int32_t total = e.ElasticRibCount + e.Kind6SupportCount;
  if (total <= 0) return;
  TKorvDataBase& db = window_.Database();
  TDBVonalObj& lines = db.Lines();
  const TCalcModelStores& c = window_.Calc;
  f.Keyword("WINKLER_TBEAM_SUPPORT");
  f.I(total).EndLine();
  for (size_t k = 0; k < e.ElasticRibs.size(); ++k) {
    const int32_t line = e.ElasticRibs[k];
    TLineAttrRec a{};
    lines.GetAttr(line, a);
    if (a.ElementNumber < 1 || size_t(a.ElementNumber) >= c.RibMap.size() ||
        size_t(a.ElementNumber) >= ElasticRibFunctions.size())
      RefuseEntity(12610, {line});
    const auto& nodes = c.RibNodes[size_t(line)].Nodes;
    const auto& ids = ElasticRibFunctions[size_t(a.ElementNumber)];
    BedLine(f, {int64_t(k) + 1, c.RibMap[size_t(a.ElementNumber)], SolverNode(nodes[0]), SolverNode(nodes[1]),
                SolverNode(nodes[2]), LineRefNode[size_t(line)], ids[0], ids[1], ids[2], 0, 0, 0});
    f.EndLine();
  }
  const TDBTamaszObj& supports = db.Supports();
  const int32_t modelNodes = int32_t(db.Nodes().Count());
  for (size_t k = 0; k < e.Kind6Supports.size(); ++k) {
    const int32_t i = e.Kind6Supports[k];
    TSupportRec s{};
    supports.GetSupport(i, s);
    int32_t e1 = 0, e2 = 0;
    supports.GetEdgeEnds(i, e1, e2);
    const int32_t edge = s.Ref;
    if (e1 == 0 || e2 == 0 || edge < 1 || size_t(edge) >= c.MiddleOrdinal.size() || c.MiddleOrdinal[size_t(edge)] == 0)
      RefuseEntity(12611, {i});
    const auto& ids = SupportFunctions[size_t(i)];
    BedLine(f, {int64_t(k) + 1, 0, SolverNode(e1), SolverNode(modelNodes + c.MiddleOrdinal[size_t(edge)]),
                SolverNode(e2), SupportRefNodes[size_t(i)][1], ids[0], ids[1], ids[2], ids[3], ids[4], ids[5]});
    f.EndLine();
  }
}

void TSzamElokObj::WriteWinklerRibLoads(TSolverInputFile& f) {
  const TCalcElementLists& e = window_.Elements;
  if (e.ElasticRibCount + e.Kind6SupportCount > 0) EmptyLoadBlock(f, "WINKLER_TBEAM_SUPPORT LOAD");
}

void TSzamElokObj::WriteWinklerSurfaces(TSolverInputFile& f, const std::vector<int32_t>& list, const char* keyword,
                                        const std::vector<std::array<int32_t, 3>>& functions) {
  if (list.empty()) return;
  f.Keyword(keyword);
  f.I(int64_t(list.size())).EndLine();
  for (size_t k = 0; k < list.size(); ++k) {
    const int32_t i = list[k];
    f.I(int64_t(k) + 1).B().I(0);
    for (const int32_t n : SurfaceNodes(i, false)) f.B().I(n);
    f.B().I(SurfaceRefNode[size_t(i)]);
    for (const int32_t id : functions[size_t(i)]) f.B().I(id);
    f.EndLine();
  }
}

void TSzamElokObj::WriteWinklerQ8(TSolverInputFile& f) {
  WriteWinklerSurfaces(f, window_.Elements.FoundationQuads, "WINKLER_Q8_SUPPORT", QuadFoundationFunctions);
}
void TSzamElokObj::WriteWinklerQ8Loads(TSolverInputFile& f) {
  if (!window_.Elements.FoundationQuads.empty()) EmptyLoadBlock(f, "WINKLER_Q8_SUPPORT LOAD");
}
void TSzamElokObj::WriteWinklerT6(TSolverInputFile& f) {
  WriteWinklerSurfaces(f, window_.Elements.FoundationTriangles, "WINKLER_T6_SUPPORT", TriangleFoundationFunctions);
}
void TSzamElokObj::WriteWinklerT6Loads(TSolverInputFile& f) {
  if (!window_.Elements.FoundationTriangles.empty()) EmptyLoadBlock(f, "WINKLER_T6_SUPPORT LOAD");
}
