// The SPRING, SPRING_L3 and GAP blocks and their empty load blocks.
#include <cstring>

#include "analysis/CalcWindow.h"
#include "analysis/ElementRules.h"
#include "analysis/PrepErrors.h"
#include "analysis/SzamElokObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "sections/SzelvenyRec.h"

namespace {

constexpr int kParamGeometric = 61;

template <class T>
T At(const void* record, int offset) {
  T v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, sizeof v);
  return v;
}

}  // namespace

void TSzamElokObj::WriteSprings(TSolverInputFile& f, int pass) {
  TCalcElementLists& e = window_.Elements;
  if (e.SpringCount < 1) return;
  TKorvDataBase& db = window_.Database();
  TCalcModelStores& c = window_.Calc;
  const bool nonlinear = window_.AnalysisType() == 1;
  const int g = nonlinear && At<uint8_t>(&window_.Params(), kParamGeometric) != 0 ? 1 : 0;
  if (pass == 1) c.SpringOrigins.clear();
  int32_t n = 0;
  // Every value its own field: nothing runs into the next one.
  auto spring = [&](int32_t i, int32_t j, const int32_t* functions, int32_t a, int32_t b, int32_t r, int32_t flag,
                    TSpringOrigin kind, int32_t entity, int32_t sub) {
    f.I(++n).B().I(i).B().I(j).B();
    for (int k = 0; k < 6; ++k) f.I(functions[k]).B();
    f.I(a).B().I(b).B().I(r).B().I(flag).EndLine();
    if (pass == 1) c.SpringOrigins.push_back({uint8_t(kind), entity, sub});
  };
  f.Keyword("SPRING");
  f.I(e.SpringCount).EndLine();

  // 1. Lines.
  TDBVonalObj& lines = db.Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    const uint8_t kind = lines.GetKind(i);
    TLineAttrRec a{};
    lines.GetAttr(i, a);
    const TLineNodeRec own = lines.Line(i), calc = c.LineEnds[size_t(i)];
    const auto& ids = LineFunctions[size_t(i)];
    const int32_t ref = LineRefNode[size_t(i)];
    if (kind == lkBeam) {
      const int s = a.Direction == 2 ? 2 : 1, o = 3 - s;
      auto ownAt = [&](int end) { return SolverNode(end == 1 ? own.N1 : own.N2); };
      auto calcAt = [&](int end) { return SolverNode(end == 1 ? calc.N1 : calc.N2); };
      if (EndReleased(a.Beam.Ends[s - 1], nonlinear))
        spring(ownAt(s), calcAt(s), &ids[size_t(6 * (s - 1))], calcAt(s), calcAt(o), ref, g, soBeamEnd, int32_t(i), s);
      if (EndReleased(a.Beam.Ends[o - 1], nonlinear))
        spring(calcAt(o), ownAt(o), &ids[size_t(6 * (o - 1))], calcAt(s), calcAt(o), ref, g, soBeamEnd, int32_t(i), o);
    } else if (kind == lkSpring) {
      const bool byNodes = a.Spring.SystemKind == 5;
      const int32_t from = SolverNode(a.Direction == 2 ? own.N2 : own.N1), to = SolverNode(a.Direction == 2 ? own.N1 : own.N2);
      const int32_t b = byNodes ? SolverNode(a.Spring.Ref1) : SpringRefNodes[size_t(i)][0];
      const int32_t r = byNodes ? SolverNode(a.Spring.Ref2) : SpringRefNodes[size_t(i)][1];
      spring(from, to, &ids[0], from, b, r, byNodes && a.Spring.FollowsGeometry ? 1 : 0, soSpringLine, int32_t(i), 0);
    } else if (kind == lkTruss && nonlinear && OneSidedTruss(a)) {
      const int32_t end1 = SolverNode(own.N1), calc1 = SolverNode(calc.N1);
      const int32_t first = SolverNode(own.N1), second = SolverNode(own.N2);
      if (a.Direction == 1) spring(end1, calc1, &ids[0], first, second, ref, g, soOneSidedTruss, int32_t(i), 1);
      else spring(calc1, end1, &ids[0], first, second, ref, g, soOneSidedTruss, int32_t(i), 1);
      spring(SolverNode(calc.N2), SolverNode(own.N2), &ids[6], first, second, ref, g, soOneSidedTruss, int32_t(i), 2);
    }
  }

  // 2. Point interfaces.
  const TDBInterfaceObj& interfaces = db.Interfaces();
  for (size_t k = 0; k < e.PointInterfaces.size(); ++k) {
    const int32_t i = e.PointInterfaces[k];
    TInterfaceRec r{};
    interfaces.GetInterface(i, r);
    const TCalcInterfaceRec& w = c.Interfaces[size_t(i)];
    const int32_t from = SolverNode(w.Groups[0][1]), to = SolverNode(w.Groups[0][2]);
    const bool byNodes = r.AxisRule == iarNodes;
    spring(from, to, w.Functions, from, byNodes ? SolverNode(r.AxisRef) : w.RefNodes[0],
           byNodes ? SolverNode(r.AxisRefZ) : w.RefNodes[1], 0, soPointInterface, int32_t(k) + 1, 0);
  }

  // 3. Supports: one spring at the node, three along an edge.
  const TDBTamaszObj& supports = db.Supports();
  const int32_t modelNodes = int32_t(db.Nodes().Count());
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    TSupportRec s{};
    supports.GetSupport(i, s);
    if (s.Kind > 5) continue;
    const auto& refs = SupportRefNodes[size_t(i)];
    const auto& ids = SupportFunctions[size_t(i)];
    int32_t nodes[3] = {s.Node, 0, 0};
    int count = 1;
    if (s.Kind == 5) {
      int32_t e1 = 0, e2 = 0;
      supports.GetEdgeEnds(i, e1, e2);
      const bool edge = s.Ref >= 1 && size_t(s.Ref) < c.MiddleOrdinal.size() && c.MiddleOrdinal[size_t(s.Ref)] > 0;
      if (e1 == 0 || e2 == 0 || !edge) RefuseEntity(12611, {i});
      nodes[0] = e1, nodes[1] = modelNodes + c.MiddleOrdinal[size_t(s.Ref)], nodes[2] = e2;
      count = 3;
    }
    for (int k = 0; k < count; ++k) {
      const int32_t first = refs[size_t(2 * k)], node = SolverNode(nodes[k]);
      spring(first, node, &ids[size_t(6 * k)], first, node, refs[size_t(2 * k + 1)], 0, soSupport, int32_t(i), k + 1);
    }
  }
}

void TSzamElokObj::WriteSpringLoads(TSolverInputFile& f) {
  if (window_.Elements.SpringCount < 1) return;
  f.Keyword("SPRING LOAD");
  f.I(0).EndLine();
}

void TSzamElokObj::WriteLineSprings(TSolverInputFile& f) {
  const auto& list = window_.Elements.LineInterfaces;
  if (list.empty()) return;
  f.Keyword("SPRING_L3");
  f.I(int64_t(list.size())).EndLine();
  for (size_t k = 0; k < list.size(); ++k) {
    const TCalcInterfaceRec& w = window_.Calc.Interfaces[size_t(list[k])];
    f.I(int64_t(k) + 1).B();
    for (int side = 1; side <= 2; ++side)
      for (int g = 0; g < 3; ++g) f.I(SolverNode(w.Groups[g][side])).B();
    for (const int32_t id : w.Functions) f.I(id).B();
    f.I(w.RefNodes[0]).B().I(0).EndLine();
  }
}

void TSzamElokObj::WriteLineSpringLoads(TSolverInputFile& f) {
  if (window_.Elements.LineInterfaces.empty()) return;
  f.Keyword("SPRING_L3 LOAD");
  f.I(0).EndLine();
}

void TSzamElokObj::WriteGaps(TSolverInputFile& f, int pass) {
  const TCalcElementLists& e = window_.Elements;
  if (e.GapCount < 1) return;
  TKorvDataBase& db = window_.Database();
  TCalcModelStores& c = window_.Calc;
  const bool nonlinear = window_.AnalysisType() == 1;
  if (pass == 1) c.GapLines.clear();
  f.Keyword("GAP");
  f.I(e.GapCount).EndLine();
  int32_t n = 0;
  TDBVonalObj& lines = db.Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (lines.GetKind(i) != lkGap) continue;
    TLineAttrRec a{};
    lines.GetAttr(i, a);
    const TLineNodeRec own = lines.Line(i);
    const int32_t n1 = SolverNode(own.N1), n2 = SolverNode(own.N2);
    const double opening = At<uint8_t>(&a, 38) ? lines.GetLength(i) : At<float>(&a, 34);
    const double active = At<float>(&a, 26), inactive = At<float>(&a, 30);
    f.I(++n).B().I(n1).B().I(n2).B().I(At<uint8_t>(&a, 25) == 0 ? 1 : -1).B().E(opening, 12).B();
    if (nonlinear) f.E(inactive, 15).B().E(active, 15).B();
    else if (opening == 0) f.E(active, 15).B().E(active, 15).B();
    else f.E(inactive, 15).B().E(inactive, 15).B();
    f.I(n1).B().I(n2).B().I(LineRefNode[size_t(i)]).B();
    if (At<uint8_t>(&a, 39)) f.E(At<float>(&a, 40), 15).B().E(At<float>(&a, 44), 15).B().E(At<float>(&a, 48), 15);
    else f.I(0, 15).B().I(0, 15).B().I(1, 15);
    f.B().I(0).EndLine();
    if (pass == 1) c.GapLines.push_back(int32_t(i));
  }
  if (!nonlinear || e.NonlinearTrussCount <= 0) return;
  const int g = At<uint8_t>(&window_.Params(), kParamGeometric) != 0 ? 1 : 0;
  const TDBAnyagObj& materials = db.Materials();
  const TDBSzelvenyObj& sections = db.Sections();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (lines.GetKind(i) != lkTruss) continue;
    TLineAttrRec a{};
    lines.GetAttr(i, a);
    if (!OneSidedTruss(a)) continue;
    if (a.Material < 1 || a.Material > materials.Count() || a.Section < 1 || a.Section > sections.Count())
      RefuseEntity(12609, {i});
    const double L = lines.GetLength(i);
    if (!(L > 0)) RefuseEntity(12608, {i});
    TMaterialRec m{};
    materials.GetMaterial(a.Material, m);
    TSzelvenyRec s{};
    sections.GetRecord(a.Section, s);
    const TLineNodeRec own = lines.Line(i), calc = c.LineEnds[size_t(i)];
    const int32_t end1 = SolverNode(own.N1), calc1 = SolverNode(calc.N1);
    f.I(++n).B();
    if (a.Direction == 1) f.I(end1).B().I(calc1).B();
    else f.I(calc1).B().I(end1).B();
    f.I(a.Truss.Behaviour == 1 ? 1 : -1).B().I(0, 15).B();
    f.E(m.Ex * s.A * 0.000001 / L, 15).B().E(m.Ex * s.A * 1000 / L, 15).B();
    f.I(SolverNode(own.N1)).B().I(SolverNode(own.N2)).B().I(LineRefNode[size_t(i)]).B();
    f.I(0, 15).B().I(0, 15).B().I(1, 15).B().I(g).EndLine();
    if (pass == 1) c.GapLines.push_back(0);
  }
}

void TSzamElokObj::WriteGapLoads(TSolverInputFile& f) {
  if (window_.Elements.GapCount < 1) return;
  f.Keyword("GAP LOAD");
  f.I(0).EndLine();
}
