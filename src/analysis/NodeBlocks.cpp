// Reference nodes and the NODE, NODAL LOAD and FINITE ELEMENT blocks.
#include "analysis/CalcWindow.h"
#include "analysis/LoadCounting.h"
#include "analysis/PrepErrors.h"
#include "analysis/SortValues.h"
#include "analysis/SzamElokObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// Gives the solver its extra reference nodes, which fix local directions, and writes the node,
// nodal load and element count blocks. AssignReferenceNodes has to run before WriteNodes: it
// collects the positions in RefNodePositions and hands out numbers following the calculation
// nodes, and WriteNodes repeats that numbering from the order of the list. Loads and sorting go
// through SolverNode, which turns calculation node numbers into solver numbers. The line element
// lists are sorted by those numbers, with ElementOrder carrying the direction from one sort to the
// next.
TVector3 Plus(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Minus(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

}  // namespace

// Numbers count from 1, so slot 0 of the table is never returned. A number outside the table gives
// 0 instead of failing.
int32_t TSzamElokObj::SolverNode(int32_t calcNode) const {
  const auto& position = window_.Calc.Position;
  if (calcNode < 1 || size_t(calcNode) >= position.size()) return 0;
  return position[size_t(calcNode)];
}

// Rebuilds all reference node tables; a 0 in them means that no node was assigned. The groups
// below are numbered in the order they are visited. The interface records must already exist,
// because their numbers are written into c.Interfaces, and Counts.EdgeLoads must be known.
void TSzamElokObj::AssignReferenceNodes() {
  TKorvDataBase& db = window_.Database();
  TCalcModelStores& c = window_.Calc;
  const int32_t n = c.NodeCount();
  int32_t next = n;
  RefNodePositions.clear();
  // List and counter grow together: with n = 100 the third point lies at index 2 and gets number
  // 103, the n + k + 1 that WriteNodes prints.
  auto add = [&](const TVector3& at) {
    RefNodePositions.push_back(at);
    return ++next;
  };
  const TDBCspObj& nodes = db.Nodes();
  // A node number out of range yields the origin; the support branch for single nodes checks the
  // number before calling.
  auto coord = [&](int32_t node) {
    TVector3 p{};
    if (node >= 1 && node <= nodes.Count()) nodes.GetCoord(node, p);
    return p;
  };

  // 1. Lines.
  TDBVonalObj& lines = db.Lines();
  LineRefNode.assign(size_t(lines.Count()) + 1, 0);
  SpringRefNodes.assign(size_t(lines.Count()) + 1, {});
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    const uint8_t kind = lines.GetKind(i);
    if (kind == lkTruss || kind == lkBeam || kind == lkRib || kind == lkGap) {
      TVector3 p{};
      lines.GetLocalRefPoint(i, p);
      LineRefNode[size_t(i)] = add(p);
    } else if (kind == lkSpring) {
      TLineAttrRec a{};
      lines.GetAttr(i, a);
      // Springs with this system kind get no reference nodes and keep zeros.
      if (a.Spring.SystemKind == 5) continue;
      TLocalFrame frame{};
      lines.GetLocalSystem(i, frame);
      const TVector3 origin = coord(lines.Line(i).N1);
      // Braced lists are evaluated left to right, so the point on the first axis gets the lower
      // number and the one on the third axis the next.
      SpringRefNodes[size_t(i)] = {add(Plus(origin, frame[0])), add(Plus(origin, frame[2]))};
    }
  }

  // 2. Interfaces.
  const TDBInterfaceObj& interfaces = db.Interfaces();
  for (int64_t i = 1; i <= interfaces.Count(); ++i) {
    TInterfaceRec r{};
    interfaces.GetInterface(i, r);
    TCalcInterfaceRec& w = c.Interfaces[size_t(i)];
    if (r.Kind == ikNodes && r.AxisRule != iarNodes) {
      TVector3 origin{};
      interfaces.GetBasePoint(i, origin);
      TLocalFrame frame{};
      interfaces.GetLocalSystem(i, frame);
      w.RefNodes[0] = add(Plus(origin, frame[0]));
      w.RefNodes[1] = add(Plus(origin, frame[2]));
    } else if (r.Kind == ikLines && r.AxisRule != iarGlobal) {
      TVector3 p{};
      interfaces.GetOrientationPoint(i, p);
      // One orientation point serves both slots, so a single node is added.
      w.RefNodes[0] = w.RefNodes[1] = add(p);
    }
  }

  // 3. Supports.
  const TDBTamaszObj& supports = db.Supports();
  SupportRefNodes.assign(size_t(supports.Count()) + 1, {});
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    TSupportRec s{};
    supports.GetSupport(i, s);
    auto& slots = SupportRefNodes[size_t(i)];
    if (s.Kind == 6 || s.Kind == 5) {
      int32_t e1 = 0, e2 = 0;
      supports.GetEdgeEnds(i, e1, e2);
      // Both ends of the edge are needed below to place the points.
      if (e1 == 0 || e2 == 0) RefuseEntity(12611, {i});
      if (s.Kind == 6) {
        TMatrix3 m{};
        supports.GetEdgeSystem(i, m);
        // Kind 6 fills slot 1 alone, one step from the first edge end along the vector in the last
        // three matrix entries.
        slots[1] = add(Plus(coord(e1), TVector3{m[6], m[7], m[8]}));
      } else {
        const TVector3 a = coord(e1), b = coord(e2);
        // Start, middle and end of the edge each get two points along the global axes: one back in
        // x in the even slot, one up in z in the odd slot. For an edge from (0,0,0) to (4,0,0) the
        // middle puts (1,0,0) in slot 2 and (2,0,1) in slot 3.
        const TVector3 points[3] = {a, {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}, b};
        for (int k = 0; k < 3; ++k) {
          slots[size_t(2 * k)] = add(Minus(points[k], TVector3{1, 0, 0}));
          slots[size_t(2 * k + 1)] = add(Plus(points[k], TVector3{0, 0, 1}));
        }
      }
    } else {
      if (s.Node < 1 || s.Node > nodes.Count()) RefuseEntity(12603, {i, s.Node});
      TVector3 a1{}, a3{};
      supports.GetDirectionVector(i, 1, a1);
      supports.GetDirectionVector(i, 3, a3);
      // The first direction is subtracted and the third added, the same signs as for kind 5 above.
      slots[0] = add(Minus(coord(s.Node), a1));
      slots[1] = add(Plus(coord(s.Node), a3));
    }
  }

  // 4. Surface edge loads, one per loaded edge.
  const TDBFeluletObj& surfaces = db.Surfaces();
  EdgeLoadRefNodes.clear();
  if (Counts.EdgeLoads > 0) {
    const TSwapFile& store = c.LoadStore;
    // Indexed by the load's place in the store, not by a count of edge loads, so entries of other
    // loads stay zero.
    EdgeLoadRefNodes.assign(size_t(store.Count()) + 1, {});
    for (int64_t i = 1; i <= store.Count(); ++i) {
      TTeherRec r{};
      store.Get(i, &r);
      if (r.Kind != 17) continue;
      const TSurfaceRec& s = surfaces.Surface(r.Entity);  // checked by the load collection
      TVector3 v{};
      db.Loads().EdgeLoadSurfaceNormal(r, v);
      // Edge k is based on corner k and uses slot k - 1; there are four slots, hence the second
      // limit.
      for (int32_t k = 1; k <= s.CornerCount && k <= 4; ++k)
        if (EdgeFlagged(r, k)) EdgeLoadRefNodes[size_t(i)][size_t(k - 1)] = add(Plus(coord(s.Corners[k - 1]), v));
    }
  }

  // 5. Surface elements: the direction of local x.
  SurfaceRefNode.assign(size_t(surfaces.Count()) + 1, 0);
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    if (surfaces.Surface(i).Kind == 0) continue;
    TLocalSystem frame{};
    surfaces.GetLocalSystem(i, frame);
    // The axis vector itself is stored as the position, without adding a corner point as the other
    // groups do.
    SurfaceRefNode[size_t(i)] = add(frame[0]);
  }
  window_.Elements.RefNodeCount = next - n;
}

// The header gives the total and, within it, the number of reference nodes. Calculation nodes
// follow in solver order, then the reference nodes.
void TSzamElokObj::WriteNodes(TSolverInputFile& f) {
  const TCalcModelStores& c = window_.Calc;
  const int32_t n = c.NodeCount(), r = int32_t(RefNodePositions.size());
  f.Keyword("NODE");
  f.I(n + r).B().I(r).EndLine();
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t node = c.Order[size_t(i)];
    const TNodeAttrRec& a = c.NodeAttrs[size_t(node)];
    const TVector3& p = c.Nodes[size_t(node)];
    f.I(i).B();
    // A prescribed displacement overrides the restraint and writes 0, since WriteNodalLoads
    // supplies its value. DofMask 5 with the third component prescribed gives 1 0 0 0 0 0.
    for (int k = 0; k < 6; ++k) f.I(a.Prescribed[k] != 0 ? 0 : (a.DofMask >> k & 1));
    f.B().E(p.x, 20).B().E(p.y, 20).B().E(p.z, 20).B().I(a.RigidBody).EndLine();
  }
  if (window_.IsStopped()) return;
  for (int32_t k = 0; k < r; ++k) {
    const TVector3& p = RefNodePositions[size_t(k)];
    f.I(n + k + 1).B();
    // Reference nodes are restrained in all six directions, so they add no unknowns.
    for (int d = 0; d < 6; ++d) f.I(1);
    f.B().E(p.x, 20).B().E(p.y, 20).B().E(p.z, 20).B().I(0).EndLine();
  }
}

// The count goes out before the lines, so the caller's count has to follow the same conditions as
// the loops below. Masses come first, then their weights, nodal loads, support displacements and
// prescribed displacements.
void TSzamElokObj::WriteNodalLoads(TSolverInputFile& f, int32_t count, int pass) {
  TKorvDataBase& db = window_.Database();
  const TCalcModelStores& c = window_.Calc;
  f.Keyword("NODAL LOAD");
  f.I(count).EndLine();
  if (window_.IsStopped() || count <= 0) return;
  auto line15 = [&](int32_t node, int32_t loadCase, const double (&v)[6]) {
    f.I(SolverNode(node)).B().I(loadCase);
    for (const double x : v) f.B().E(x, 15);
    f.EndLine();
  };
  const TDBTomegObj& masses = db.Masses();
  const int64_t modelNodes = db.Nodes().Count();
  auto massNode = [&](int64_t i, const TTomegRec& m) {
    if (m.Node < 1 || m.Node > modelNodes) RefuseEntity(12612, {i, m.Node});
    return m.Node;
  };
  if (pass == 1 ? MassesPass1 : MassesPass2) {
    for (int64_t i = 1; i <= masses.Count(); ++i) {
      TTomegRec m{};
      masses.GetMass(i, m);
      // Case -1 marks the line as masses rather than loads.
      line15(massNode(i, m), -1, {m.Mass[0], m.Mass[1], m.Mass[2], m.Extra[0], m.Extra[1], m.Extra[2]});
    }
  }
  if (WeightsPass1 && pass == 1) {
    const TGravityRec& g = db.Gravity;
    for (int64_t i = 1; i <= masses.Count(); ++i) {
      TTomegRec m{};
      masses.GetMass(i, m);
      // With an acceleration of 9.81 the factor is 0.00981, so a mass of 200 and a direction of -1
      // give -1.962. The three extra values are written unscaled.
      const double scale = g.Acceleration * 0.001;
      line15(massNode(i, m), 1,
             {m.Mass[0] * g.Direction[0] * scale, m.Mass[1] * g.Direction[1] * scale,
              m.Mass[2] * g.Direction[2] * scale, m.Extra[0], m.Extra[1], m.Extra[2]});
    }
  }
  const TSwapFile& store = c.LoadStore;
  const TDBTeherObj& loads = db.Loads();
  for (int64_t i = 1; i <= store.Count(); ++i) {
    TTeherRec r{};
    store.Get(i, &r);
    if (LoadBlockOf(r) != TLoadBlock::Nodal) continue;
    if (r.Entity < 1 || r.Entity > modelNodes) RefuseEntity(12606, {i, r.Case});
    // Values come from the resolved record, while node and case are still taken from the stored
    // one.
    TTeherRec resolved{};
    loads.ResolveNodeLoadReference(r, resolved);
    double v[6];
    // Reads six singles four bytes apart: the first three at 9, 13 and 17, the others at 21, 25
    // and 29.
    for (int k = 0; k < 3; ++k) v[k] = LoadSingle(resolved, 9 + 4 * k), v[3 + k] = LoadSingle(resolved, 21 + 4 * k);
    line15(r.Entity, r.Case, v);
  }
  const uint8_t type = window_.AnalysisType();
  // Everything after this point concerns displacements, which are written for types 0 and 1 only.
  if (type != 0 && type != 1) return;
  const TDBTamaszObj& supports = db.Supports();
  for (int64_t i = 1; i <= store.Count(); ++i) {
    TTeherRec r{};
    store.Get(i, &r);
    if (LoadBlockOf(r) != TLoadBlock::Support) continue;
    TSupportRec s{};
    supports.GetSupport(r.Entity, s);  // checked by the load collection
    if (s.Node < 1 || s.Node > modelNodes) RefuseEntity(12603, {r.Entity, s.Node});
    double v[6];
    loads.SupportDisplacementVector(r, true, v);
    f.I(SolverNode(s.Node)).B().I(r.Case);
    for (const double x : v) f.B().E(x, 20);
    f.EndLine();
  }
  const TDBCspObj& nodes = db.Nodes();
  for (int64_t i = 1; i <= modelNodes; ++i) {
    TNodeAttrRec a{};
    nodes.GetAttr(i, a);
    if (!HasPrescribed(a.Prescribed)) continue;
    line15(int32_t(i), 0, {a.Prescribed[0], a.Prescribed[1], a.Prescribed[2], a.Prescribed[3], a.Prescribed[4],
                           a.Prescribed[5]});
  }
  const TDBVonalObj& lines = db.Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    TLineFpAttrRec fp{};
    lines.GetFpAttr(i, fp);
    if (!MiddlePrescribed(i, fp)) continue;
    // Middle nodes are numbered after the model nodes: with 50 of them, ordinal 3 is calculation
    // node 53, which line15 then turns into its solver number.
    line15(int32_t(modelNodes) + c.MiddleOrdinal[size_t(i)], 0,
           {fp.Prescribed[0], fp.Prescribed[1], fp.Prescribed[2], fp.Prescribed[3], fp.Prescribed[4],
            fp.Prescribed[5]});
  }
}

// An ordinal above 0 means the line has a middle node. The size test allows for a table shorter
// than the line list.
bool TSzamElokObj::MiddlePrescribed(int64_t line, const TLineFpAttrRec& fp) const {
  const auto& ordinal = window_.Calc.MiddleOrdinal;
  return size_t(line) < ordinal.size() && ordinal[size_t(line)] > 0 && HasPrescribed(fp.Prescribed);
}

void TSzamElokObj::WriteElementKindCount(TSolverInputFile& f, int pass) {
  const TCalcElementLists& e = window_.Elements;
  const bool lineLoads = Counts.EdgeLoads > 0 && (pass == 1 || window_.AnalysisType() == 3);
  // Adds truth values, so a group counts once however many elements it has. Elastic ribs and kind
  // 6 supports share a group: four of one and two of the other still add 1.
  const int32_t kinds = !e.Trusses.empty() + (window_.BeamCount() > 0) + (window_.RibCount() > 0) +
                        (e.SpringCount > 0) + (e.GapCount > 0) + (e.ElasticBeamCount > 0) +
                        (e.ElasticRibCount + e.Kind6SupportCount > 0) + !e.MembraneQuads.empty() +
                        !e.PlateQuads.empty() + !e.MembraneTriangles.empty() + !e.PlateTriangles.empty() +
                        !e.FoundationQuads.empty() + !e.FoundationTriangles.empty() + !e.LineInterfaces.empty() +
                        lineLoads;
  f.Keyword("FINITE ELEMENT");
  f.I(kinds).EndLine();
}

bool TSzamElokObj::CompareElementOrder(int32_t p, int32_t q) const {
  const auto& ends = window_.Calc.LineEnds;
  const TLineNodeRec a = ends[size_t(p)], b = ends[size_t(q)];
  const int32_t a1 = SolverNode(a.N1), a2 = SolverNode(a.N2), b1 = SolverNode(b.N1), b2 = SolverNode(b.N2);
  if (ElementOrder == 2) return std::max(a1, a2) > std::max(b1, b2);
  return std::min(a1, a2) < std::min(b1, b2);
}

void TSzamElokObj::SortLineElements(std::vector<int32_t>& lines) {
  if (lines.empty()) return;
  SortValues(lines, 0, lines.size(), [this](int32_t p, int32_t q) { return CompareElementOrder(p, q); });
  // Turned after sorting, because the comparison reads it. The next list then runs the opposite
  // way; an empty list returns earlier and leaves the direction alone, so the order in which lists
  // are sorted affects the result.
  ElementOrder = ElementOrder == 2 ? 1 : 2;
}

void TSzamElokObj::SortTrusses() { SortLineElements(window_.Elements.Trusses); }
