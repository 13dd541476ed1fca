// The calculation model: element lists, extra nodes and links, and the
// degrees of freedom that nothing uses.
#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/CalcWindow.h"
#include "analysis/ElementRules.h"
#include "analysis/PrepErrors.h"
#include "analysis/SzamElokObj.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr uint8_t kAnalysisNonlinearStatic = 1;

// The bed lies in a byte-aligned record: its values are read by value.
bool HasBed(float x, float y, float z) { return x != 0 || y != 0 || z != 0; }

TVector3 Midpoint(const TVector3& a, const TVector3& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

// The mask passed in names the freedoms that are held, so kDofNone leaves the node free in all
// six. A rigidBody of 0 means the node belongs to no body.
TNodeAttrRec FreeAttr(uint8_t restraint, int32_t rigidBody) {
  TNodeAttrRec r{};
  r.RigidBody = rigidBody;
  r.DofMask = restraint;
  return r;
}

// The axis (0-2) a surface element lies square to, when its corners share
// that coordinate and it spans the other two; -1 for one at a slant.
int NormalAxis(const std::vector<TVector3>& at, const TSurfaceRec& s) {
  const int corners = s.CornerCount == 4 ? 4 : 3;
  std::array<double, 3> lo{}, hi{};
  for (int k = 0; k < corners; ++k) {
    const int32_t node = s.Corners[k];
    // A corner without a stored position gives -1, which the caller takes as a slanted element and
    // answers with the wider set of freedoms.
    if (node < 1 || size_t(node) >= at.size()) return -1;
    const TVector3 p = at[size_t(node)];
    const std::array<double, 3> v{p.x, p.y, p.z};
    for (size_t d = 0; d < 3; ++d) {
      lo[d] = k == 0 ? v[d] : std::min(lo[d], v[d]);
      hi[d] = k == 0 ? v[d] : std::max(hi[d], v[d]);
    }
  }
  const double size = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
  // Written as a negation so that coinciding corners and NaN extents both end here.
  if (!(size > 0)) return -1;
  int axis = -1;
  for (size_t d = 0; d < 3; ++d) {
    // Flatness is measured against the largest extent, so it does not depend on the model's size.
    // Corners spanning 4 in x and 2 in y at one common z give axis 2. A second flat axis means the
    // corners lie on one line and no normal exists.
    if (hi[d] - lo[d] > 1e-9 * size) continue;
    if (axis >= 0) return -1;
    axis = int(d);
  }
  return axis;
}

// The freedoms a surface element stiffens at its nodes. A plate square to
// an axis carries the translation along it and the turns about the other
// two (its drilling stiffness is a mere numerical tie, and nothing holds
// the plate from sliding in its plane); a membrane square to an axis
// carries the two translations in its plane. Shells, elements at a slant
// and elements on a bed that reaches past those carry all they may reach.
uint8_t SurfaceDofUse(const std::vector<TVector3>& at, const TSurfaceRec& s) {
  if (s.Kind == 0) return kDofNone;
  const uint8_t general = s.Kind <= 2 ? kDofTranslations : kDofAll;
  const float bedX = s.Foundation[0], bedY = s.Foundation[1], bedZ = s.Foundation[2];
  const bool bedInPlane = bedX != 0 || bedY != 0;
  // A bed acting outside the element's own stiff directions needs freedoms the narrow masks below
  // would leave out: an in-plane bed under a plate, or a normal one under a membrane.
  if (s.Kind > 3 || (s.Kind == 3 && bedInPlane) || (s.Kind <= 2 && bedZ != 0)) return general;
  const int axis = NormalAxis(at, s);
  if (axis < 0) return general;
  // Bits 0 to 2 are the translations and bits 3 to 5 the turns about the same axes. For axis 2,
  // along is 4 and about is 32: a plate then uses bits 2, 3 and 4, a membrane bits 0 and 1.
  const uint8_t along = uint8_t(1u << axis), about = uint8_t(8u << axis);
  if (s.Kind <= 2) return uint8_t(kDofTranslations & ~along);
  return uint8_t(along | (kDofRotations & ~about));
}

// The global freedoms a support of an edge line reaches: every axis one
// of its stiff directions has a share in.
uint8_t EdgeSupportUse(const TDBTamaszObj& supports, int64_t i, const TSupportRec& s) {
  uint8_t mask = 0;
  for (int d = 1; d <= 6; ++d) {
    const double k = s.Stiffness[d - 1];
    if (k == 0) continue;
    TVector3 v{};
    supports.GetDirectionVector(i, d, v);
    const double parts[3] = {v.x, v.y, v.z};
    // A zero vector says nothing about the direction, so such a stiffness counts for all three
    // axes. Otherwise a direction (0.6, 0, 0.8) marks bits 0 and 2 when d is 1 to 3, and bits 3
    // and 5 when d is 4 to 6.
    const bool known = v.x != 0 || v.y != 0 || v.z != 0;
    for (int a = 0; a < 3; ++a)
      if (!known || std::fabs(parts[a]) > 1e-9) mask |= uint8_t(1u << (a + (d > 3 ? 3 : 0)));
  }
  return mask;
}

}  // namespace

uint8_t TSzamElokObj::TranslationMask() { return kDofTranslations; }

// Polls on items 100, 200 and so on, so a short loop may never ask. BuildCalcModel therefore asks
// IsStopped once more after its loops.
bool TSzamElokObj::StopEvery100(int64_t item) { return item % 100 == 0 && window_.IsStopped(); }

// Gives the node's rigid body and, where it has none, opens a new one and writes it into the
// node's attributes. Later calls for the same node return the same body, so everything tied to it
// moves together. BuildCalcModel must have set RigidBodyCount to the database's count first, or
// new numbers would collide with existing bodies.
int32_t TSzamElokObj::RigidBodyOf(int32_t c) {
  TNodeAttrRec& a = window_.Calc.NodeAttrs[size_t(c)];
  if (a.RigidBody == 0) a.RigidBody = ++window_.RigidBodyCount;
  return a.RigidBody;
}

// Sorts the model's entities into the element lists and counts the springs and gaps they will
// need. BuildCalcModel later reads the rib list from here and repeats the EndReleased and
// OneSidedTruss tests, so the counts and the extra nodes agree only while both use the same
// conditions.
void TSzamElokObj::CollectEntities() {
  TKorvDataBase& db = window_.Database();
  db.ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
  TCalcElementLists& e = window_.Elements;
  // Starts from empty lists, since the loops below only append and add up; a second run would
  // otherwise count everything twice.
  e = TCalcElementLists{};
  const uint8_t type = window_.AnalysisType();
  const bool nonlinear = type == kAnalysisNonlinearStatic;
  TDBVonalObj& lines = db.Lines();
  std::array<int32_t, 10> kinds{};
  lines.GetKindCounts(kinds);
  // The gap lines are the starting value; one-sided trusses add to it further down.
  e.GapCount = kinds[lkGap];

  SecondFile = type == 3 || type == 4;
  bool restricted = false;
  NonlinearBehaviour = db.NonlinearityInfo(restricted) || window_.NonlinearWithReinforcement;

  const TDBTamaszObj& supports = db.Supports();
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    TSupportRec s{};
    supports.GetSupport(i, s);
    // Counted as the spring writer writes them; a kind it does not know
    // would be counted and never written.
    if (s.Kind == 5) {
      e.SpringCount += 3;
    } else if (s.Kind == 6) {
      ++e.Kind6SupportCount;
      e.Kind6Supports.push_back(int32_t(i));
    } else if (s.Kind <= 4) {
      ++e.SpringCount;
    } else {
      RefuseEntity(12614, {i});
    }
  }

  for (int64_t i = 1; i <= lines.Count(); ++i) {
    TLineAttrRec attr{};
    switch (lines.GetKind(i)) {
      case lkTruss:
        e.Trusses.push_back(int32_t(i));
        lines.GetAttr(i, attr);
        if (nonlinear && OneSidedTruss(attr)) {
          // BuildCalcModel gives such a truss a node of its own at both ends, hence two springs,
          // plus one gap for the truss itself.
          e.SpringCount += 2;
          ++e.GapCount;
          ++e.NonlinearTrussCount;
        }
        break;
      case lkBeam:
        e.Beams.push_back(int32_t(i));
        lines.GetAttr(i, attr);
        // A bedded beam stays in Beams as well; ElasticBeams is a second list of the same line
        // numbers, not a separate class of element.
        if (HasBed(attr.Beam.Bed[0], attr.Beam.Bed[1], attr.Beam.Bed[2])) {
          ++e.ElasticBeamCount;
          e.ElasticBeams.push_back(int32_t(i));
        }
        for (const auto& end : attr.Beam.Ends)
          if (EndReleased(end, nonlinear)) ++e.SpringCount;
        break;
      case lkRib:
        e.Ribs.push_back(int32_t(i));
        lines.GetAttr(i, attr);
        if (HasBed(attr.Rib.Bed[0], attr.Rib.Bed[1], attr.Rib.Bed[2])) {
          ++e.ElasticRibCount;
          e.ElasticRibs.push_back(int32_t(i));
        }
        break;
      default: break;
    }
  }

  const TDBInterfaceObj& interfaces = db.Interfaces();
  // Interfaces are numbered from 1, so slot 0 stays unused. The records are only cleared here;
  // BuildCalcModel fills in their node groups.
  window_.Calc.Interfaces.assign(size_t(interfaces.Count()) + 1, TCalcInterfaceRec{});
  for (int64_t i = 1; i <= interfaces.Count(); ++i) {
    TInterfaceRec r{};
    interfaces.GetInterface(i, r);
    if (r.Kind == ikNodes) {
      // Only an interface between two nodes adds to the spring count; one between lines is listed
      // without a spring.
      ++e.SpringCount;
      e.PointInterfaces.push_back(int32_t(i));
    } else if (r.Kind == ikLines) {
      e.LineInterfaces.push_back(int32_t(i));
    }
  }

  e.SpringCount += kinds[lkSpring];

  const TDBFeluletObj& surfaces = db.Surfaces();
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    const TSurfaceRec& s = surfaces.Surface(i);
    const bool quad = s.CornerCount == 4;
    const int32_t index = int32_t(i);
    // Kind 4 carries both membrane and bending action and goes into both lists. A single
    // quadrilateral of that kind appears in MembraneQuads and in PlateQuads, which is why the
    // surface count below is taken from the records and not from the list sizes.
    if (s.Kind == 1 || s.Kind == 2 || s.Kind == 4) (quad ? e.MembraneQuads : e.MembraneTriangles).push_back(index);
    if (s.Kind == 3 || s.Kind == 4) (quad ? e.PlateQuads : e.PlateTriangles).push_back(index);
    if (s.Kind != 0 && HasBed(s.Foundation[0], s.Foundation[1], s.Foundation[2])) (quad ? e.FoundationQuads : e.FoundationTriangles).push_back(index);
  }

  window_.SetTrussCount(int32_t(e.Trusses.size()));
  window_.SetBeamCount(int32_t(e.Beams.size()));
  window_.SetRibCount(int32_t(e.Ribs.size()));
  int32_t surfaceElements = 0;
  for (int64_t i = 1; i <= surfaces.Count(); ++i) surfaceElements += surfaces.Surface(i).Kind != 0;
  window_.SetSurfaceCount(surfaceElements);
  // The totals are passed on only here, because supports, trusses, released beam ends, interfaces
  // and spring lines have all added to them by now.
  window_.SetSpringCount(e.SpringCount);
  window_.SetContactCount(e.GapCount);
}

// Extends the model's nodes and lines with those the calculation needs, in numbered steps. Node
// numbers grow in a fixed order: model nodes first, then middle nodes at modelNodes plus their
// ordinal, then centres, then the nodes added through addNode. Later steps compute middle node
// numbers from that rule, so no node may be added before step 1 has sized the list. It expects
// Nodes, NodeAttrs, Lines, MiddleOrdinal and the element lists to be filled, and returns false
// when the run is stopped, leaving the stores partly built.
bool TSzamElokObj::BuildCalcModel() {
  TKorvDataBase& db = window_.Database();
  TCalcModelStores& c = window_.Calc;
  TDBVonalObj& lines = db.Lines();
  const TDBFeluletObj& surfaces = db.Surfaces();
  const int32_t modelNodes = int32_t(db.Nodes().Count());
  const int64_t lineCount = lines.Count();
  const bool nonlinear = window_.AnalysisType() == kAnalysisNonlinearStatic;
  window_.RigidBodyCount = int32_t(db.RigidBodies().Count());
  window_.ShowMessage(ProgramText(150));

  // 1. Middle nodes of ribs and surface edges, numbered by their lines.
  const bool middles = !window_.Elements.Ribs.empty() || surfaces.Count() > 0;
  if (!middles) std::fill(c.MiddleOrdinal.begin(), c.MiddleOrdinal.end(), 0);
  int32_t middleCount = 0;
  // The highest ordinal is taken as the count. With 10 model nodes and ordinals 0, 1, 2, 0, 3
  // there are 3 middle nodes, numbered 11 to 13, and the list gets 14 slots because slot 0 is
  // unused.
  for (const int32_t k : c.MiddleOrdinal) middleCount = std::max(middleCount, k);
  c.Nodes.resize(size_t(modelNodes + middleCount) + 1);
  c.NodeAttrs.resize(c.Nodes.size());
  // Left empty without middle nodes; it is indexed below only for lines whose ordinal is not 0, so
  // the empty case is never read.
  const std::vector<uint8_t> middleUse = middleCount > 0 ? EdgeMiddleUse() : std::vector<uint8_t>();
  for (int64_t i = 1; i <= lineCount; ++i) {
    if (StopEvery100(i)) return false;
    const int32_t k = c.MiddleOrdinal[size_t(i)];
    if (k == 0) continue;
    const int32_t m = modelNodes + k;
    // Taken as a copy, since the line's entry is overwritten below with its first half while N2 is
    // still needed for the second half.
    const TLineNodeRec ends = c.Lines[size_t(i)];
    c.Nodes[size_t(m)] = Midpoint(c.Nodes[size_t(ends.N1)], c.Nodes[size_t(ends.N2)]);
    TLineFpAttrRec fp{};
    lines.GetFpAttr(i, fp);
    TNodeAttrRec& a = c.NodeAttrs[size_t(m)];
    a.RigidBody = fp.RigidBody;
    a.DofMask = fp.DofMask;
    // What no element reaches at an edge's middle is held, as at corners.
    if (fp.RigidBody == 0) a.DofMask |= uint8_t(~(middleUse[size_t(i)] | fp.DofMask) & kDofAll);
    for (int d = 0; d < 6; ++d) a.Prescribed[d] = fp.Prescribed[d];
    c.Lines[size_t(i)] = {ends.N1, m};
    c.AddLine(ends.N2, m);
  }
  if (window_.IsStopped()) return false;

  // 2. Every node so far is a node of its own.
  c.Owner.resize(c.Nodes.size());
  for (size_t n = 1; n < c.Owner.size(); ++n) c.Owner[n] = int32_t(n);

  // 3. Surface elements: their edge middle nodes, and a centre node for a
  // quadrilateral that bends.
  c.Surfaces.assign(size_t(surfaces.Count()) + 1, TCalcSurfaceRec{});
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    if (StopEvery100(i)) return false;
    const TSurfaceRec& s = surfaces.Surface(i);
    if (s.Kind == 0) continue;
    // The corner count is checked first because the loops below use it to index the corners and
    // edges.
    if (s.CornerCount != 3 && s.CornerCount != 4) RefuseEntity(12602, {i});
    // What the writers and the solver divide by or integrate over.
    const float thickness = s.Thickness;
    // The negated comparison also refuses a thickness that is NaN, which a plain test for zero or
    // less would let through.
    if (!(thickness > 0) || !std::isfinite(thickness)) RefuseEntity(12626, {i});
    const int32_t material = s.Material;
    if (material < 1 || material > db.Materials().Count()) RefuseEntity(12627, {i});
    {
      TMaterialRec m{};
      db.Materials().GetMaterial(material, m);
      const double ex = m.Ex, poisson = m.Poisson;
      if (!(ex > 0) || !std::isfinite(ex) || !std::isfinite(poisson)) RefuseEntity(12627, {i});
    }
    for (int k = 0; k < s.CornerCount; ++k)
      for (int q = k + 1; q < s.CornerCount; ++q)
        if (s.Corners[k] == s.Corners[q]) RefuseEntity(12628, {i, s.Corners[k]});
    TCalcSurfaceRec& r = c.Surfaces[size_t(i)];
    r.Material = s.Material;
    for (int k = 0; k < s.CornerCount; ++k) {
      const int32_t corner = s.Corners[k], edge = s.Edges[k];
      // The range tests stand before the lookup of the ordinal, which they protect. An edge with
      // ordinal 0 has no middle node: the sum below would give modelNodes, the number of the last
      // model node, and tie the element to an unrelated point.
      if (corner < 1 || corner > modelNodes || edge < 1 || edge > lineCount || c.MiddleOrdinal[size_t(edge)] == 0)
        RefuseEntity(12602, {i});
      r.MidNodes[k] = modelNodes + c.MiddleOrdinal[size_t(edge)];
    }
    if (s.CornerCount == 4 && (s.Kind == 3 || s.Kind == 4)) {
      TVector3 centre{};
      surfaces.GetCentre(i, centre);
      // The centre node has its translations held and its rotations free. It is linked to the four
      // edge middles, which records its connections among the lines. Other elements keep the
      // Centre value of an empty record.
      r.Centre = c.AddNode(centre, FreeAttr(kDofTranslations, 0), s.Corners[0]);
      for (int k = 0; k < 4; ++k) c.AddLine(r.MidNodes[k], r.Centre);
    }
  }
  if (window_.IsStopped()) return false;

  // 4. The nodes so far are marked; the ones below are not.
  c.Markers.resize(c.Nodes.size());
  for (size_t n = 1; n < c.Markers.size(); ++n) c.Markers[n] = int32_t(n);
  // All later nodes must be made through this helper: it appends a 0 marker for each, keeping
  // Markers in step with the nodes. It passes on the owner of the given node rather than the node
  // itself, so a node made from an added one would still lead back to the original.
  auto addNode = [&](const TVector3& at, const TNodeAttrRec& attr, int32_t owner) {
    const int32_t n = c.AddNode(at, attr, c.Owner[size_t(owner)]);
    c.Markers.push_back(0);
    return n;
  };

  // 5. Released beam ends and one-sided trusses get a node of their own.
  c.LineEnds.assign(size_t(lineCount) + 1, TLineNodeRec{});
  for (int64_t i = 1; i <= lineCount; ++i) {
    if (StopEvery100(i)) return false;
    TLineNodeRec ends{};
    // Read from the database and not from c.Lines, whose entry may hold only the first half of the
    // line since step 1.
    lines.GetLine(i, ends);
    const uint8_t kind = lines.GetKind(i);
    if (kind == lkBeam || kind == lkTruss) {
      TLineAttrRec attr{};
      lines.GetAttr(i, attr);
      // Pointers into the local copy let the loop swap either end for its released node; the
      // changed pair is then stored in both c.Lines and c.LineEnds.
      int32_t* end[2] = {&ends.N1, &ends.N2};
      for (int k = 0; k < 2; ++k) {
        uint8_t restraint = 0;
        bool own = false;
        if (kind == lkBeam) {
          own = EndReleased(attr.Beam.Ends[k], nonlinear);
          restraint = kDofNone;
        } else {
          own = nonlinear && OneSidedTruss(attr);
          // A truss gives its nodes no rotational stiffness, so the turns of its own end node are
          // held. A released beam end keeps all six freedoms, since the beam itself stiffens them.
          restraint = kDofRotations;
        }
        if (!own) continue;
        const int32_t node = *end[k];
        const int32_t released = addNode(c.Nodes[size_t(node)], FreeAttr(restraint, 0), node);
        c.AddLine(node, released);
        *end[k] = released;
      }
      c.Lines[size_t(i)] = ends;
    }
    // Stored for lines of every kind, so LineEnds holds the plain end nodes where nothing was
    // released.
    c.LineEnds[size_t(i)] = ends;
  }
  if (window_.IsStopped()) return false;

  // 6. Ribs: start, middle and end; offset by their eccentricity on shells.
  c.RibNodes.assign(size_t(lineCount) + 1, TCalcRibNodes{});
  if (!window_.Elements.Ribs.empty()) {
    for (int64_t i = 1; i <= lineCount; ++i) {
      if (StopEvery100(i)) return false;
      if (lines.GetKind(i) != lkRib) continue;
      TLineNodeRec ends{};
      lines.GetLine(i, ends);
      TCalcRibNodes& rib = c.RibNodes[size_t(i)];
      // The rib starts on the nodes of its line. These stay in force when it has no eccentricity,
      // does not lie on a shell or yields no local z axis.
      rib = {{ends.N1, modelNodes + c.MiddleOrdinal[size_t(i)], ends.N2}};
      TLineAttrRec attr{};
      lines.GetAttr(i, attr);
      const float e = attr.Rib.EccentricityZ;
      if (e == 0 || !lines.IsRibOnShell(i)) continue;
      TVector3 z{};
      if (!lines.GetLocalZAxis(i, z)) continue;
      int32_t offset[3];
      for (int k = 0; k < 3; ++k) {
        const int32_t node = rib.Nodes[k];
        const TVector3& p = c.Nodes[size_t(node)];
        // The offset node joins the rigid body of the node it came from and so follows its
        // movement and rotation. Ribs meeting at a node each get their own offset node there but
        // share one body. With e = 0.3 and z = (0, 0, 1), a node at (2, 0, 5) gets its partner at
        // (2, 0, 5.3).
        const int32_t body = RigidBodyOf(node);
        offset[k] = addNode({p.x + e * z.x, p.y + e * z.y, p.z + e * z.z}, FreeAttr(kDofNone, body), node);
        c.AddLine(node, offset[k]);
      }
      c.AddLine(offset[0], offset[1]);
      c.AddLine(offset[1], offset[2]);
      rib = {{offset[0], offset[1], offset[2]}};
    }
  }
  if (window_.IsStopped()) return false;

  // 7. Interfaces: a pair of new nodes at the interface point, each tied
  // rigidly to its side.
  const TDBInterfaceObj& interfaces = db.Interfaces();
  // Places the two new nodes at the same point on the way from a to b. Each joins the rigid body
  // of its own side, so the movement of na against nb is that of the two sides at this point. The
  // group keeps the order a, na, nb, b.
  auto pair = [&](const TInterfaceRec& r, int32_t a, int32_t b, int32_t (&group)[4]) {
    const TVector3 &pa = c.Nodes[size_t(a)], &pb = c.Nodes[size_t(b)];
    const TVector3 d{pb.x - pa.x, pb.y - pa.y, pb.z - pa.z};
    double t = r.Position;
    // Position is either a distance from side a or already a fraction: a distance of 1 between
    // nodes 4 apart gives t = 0.25. Sides that coincide give t = 0 instead of a division by zero.
    if (r.PositionIsDistance == 1) {
      const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      t = length > 0 ? r.Position / length : 0;
    }
    // Worked out before the first addNode call, because pa and pb refer into c.Nodes, which that
    // call extends. They must not be read after it.
    const TVector3 at{pa.x + t * d.x, pa.y + t * d.y, pa.z + t * d.z};
    const int32_t na = addNode(at, FreeAttr(kDofNone, RigidBodyOf(a)), a);
    const int32_t nb = addNode(at, FreeAttr(kDofNone, RigidBodyOf(b)), b);
    c.AddLine(a, na);
    c.AddLine(b, nb);
    c.AddLine(na, nb);
    group[0] = a, group[1] = na, group[2] = nb, group[3] = b;
  };
  auto node = [&](int64_t i, int32_t n) {
    if (n < 1 || n > modelNodes) RefuseEntity(12604, {i});
    return n;
  };
  auto line = [&](int64_t i, int32_t l) {
    if (l < 1 || l > lineCount) RefuseEntity(12604, {i});
    TLineNodeRec r{};
    lines.GetLine(l, r);
    return r;
  };
  for (int64_t i = 1; i <= interfaces.Count(); ++i) {
    if (StopEvery100(i)) return false;
    TInterfaceRec r{};
    interfaces.GetInterface(i, r);
    TCalcInterfaceRec& w = c.Interfaces[size_t(i)];
    if (r.Kind == ikNodes) {
      pair(r, node(i, r.Side1), node(i, r.Side2), w.Groups[0]);
    } else if (r.Kind == ikLines) {
      const TLineNodeRec a = line(i, r.Side1);
      // Called for its range check alone; the result is dropped, but the number indexes
      // MiddleOrdinal on the next line.
      line(i, r.Side2);
      const int32_t middleA = c.MiddleOrdinal[size_t(r.Side1)], middleB = c.MiddleOrdinal[size_t(r.Side2)];
      // Both side lines need a middle node for the second pair; an ordinal of 0 would again point
      // at the last model node.
      if (middleA == 0 || middleB == 0) RefuseEntity(12604, {i});
      // Each rung from the node on side A to the one on side B.
      auto across = [&](int32_t rung, int32_t from) {
        const TLineNodeRec e = line(i, rung);
        if (e.N1 != from && e.N2 != from) RefuseEntity(12604, {i});
        return e.N1 == from ? e.N2 : e.N1;
      };
      // The rungs decide which node of side B faces which end of side A. The N1 and N2 of the
      // second line are not consulted, so the two side lines may run in opposite directions.
      const int32_t startB = across(r.Lines[0], a.N1), endB = across(r.Lines[1], a.N2);
      pair(r, a.N1, startB, w.Groups[0]);
      pair(r, modelNodes + middleA, modelNodes + middleB, w.Groups[1]);
      pair(r, a.N2, endB, w.Groups[2]);
    }
  }
  window_.ShowMessage(std::string());
  return !window_.IsStopped();
}

// Collects for each model node the freedoms that some element, support or tie uses, then holds the
// rest, which would otherwise have no stiffness behind them. It covers the nodes 1 to n of the
// database only; the middle nodes get the same treatment in BuildCalcModel through EdgeMiddleUse.
// The surface masks need the corner positions in c.Nodes.
void TSzamElokObj::CompleteDegreesOfFreedom() {
  TKorvDataBase& db = window_.Database();
  TCalcModelStores& c = window_.Calc;
  const TDBCspObj& nodes = db.Nodes();
  const int64_t n = nodes.Count();
  std::vector<uint8_t> used(size_t(n) + 1, 0);
  // Starts from the node's own mask, so freedoms already named there are not added again at the
  // end.
  for (int64_t i = 1; i <= n; ++i) used[size_t(i)] = nodes.GetDofMask(i);
  auto use = [&](int64_t node, uint8_t mask) {
    if (node >= 1 && node <= n) used[size_t(node)] |= mask;
  };
  const TDBVonalObj& lines = db.Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    uint8_t mask = 0;
    switch (lines.GetKind(i)) {
      case lkTruss: case lkGap: mask = kDofTranslations; break;
      case lkBeam: case lkRib: case lkSpring: mask = kDofAll; break;
      // This continues the loop over the lines, so a line of another kind marks nothing at its
      // ends.
      default: continue;
    }
    TLineNodeRec r{};
    lines.GetLine(i, r);
    use(r.N1, mask);
    use(r.N2, mask);
  }
  const TDBFeluletObj& surfaces = db.Surfaces();
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    const TSurfaceRec& s = surfaces.Surface(i);
    if (s.Kind == 0) continue;
    // Contributions add up: a plate square to z and a membrane in the same plane together mark
    // bits 0 to 4, leaving only the turn about z to be held unless something else uses it.
    const uint8_t mask = SurfaceDofUse(c.Nodes, s);
    for (int k = 0; k < s.CornerCount && k < 4; ++k) use(s.Corners[k], mask);
  }
  for (int64_t i = 1; i <= n; ++i)
    if (nodes.GetRigidBody(i) > 0) use(i, kDofAll);
  const TDBInterfaceObj& interfaces = db.Interfaces();
  for (int64_t i = 1; i <= interfaces.Count(); ++i) {
    TInterfaceRec r{};
    interfaces.GetInterface(i, r);
    if (r.Kind == ikNodes) {
      use(r.Side1, kDofAll);
      use(r.Side2, kDofAll);
    } else if (r.Kind == ikLines) {
      // Its rungs tie the side lines' ends rigidly.
      for (const int32_t side : {r.Side1, r.Side2}) {
        // A side number out of range is passed over before GetLine can be asked for it.
        if (side < 1 || side > lines.Count()) continue;
        TLineNodeRec e{};
        lines.GetLine(side, e);
        use(e.N1, kDofAll);
        use(e.N2, kDofAll);
      }
    }
  }
  const TDBTamaszObj& supports = db.Supports();
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    TSupportRec s{};
    supports.GetSupport(i, s);
    // A support along a line acts on both end nodes of its edge. It is handled before the test on
    // kinds above 4, so it is not skipped whatever its number.
    if (s.Kind == skLineGlobal || s.Kind == skLineEdge) {
      int32_t e1 = 0, e2 = 0;
      supports.GetEdgeEnds(i, e1, e2);
      const uint8_t mask = EdgeSupportUse(supports, i, s);
      use(e1, mask);
      use(e2, mask);
      continue;
    }
    if (s.Kind > 4) continue;
    uint8_t mask = kDofAll;
    // Kind 0 has its stiffnesses along the global axes, so each entry maps straight to its bit:
    // nonzero entries 0 and 2 give mask 5. The other kinds that get this far count as using all
    // six.
    if (s.Kind == 0) {
      mask = 0;
      for (int d = 0; d < 6; ++d)
        if (s.Stiffness[d] != 0) mask |= uint8_t(1u << d);
    }
    use(s.Node, mask);
  }
  // Only bits are added, so restraints already present stay. A node with used = 28 gets 35 added:
  // the translations along x and y and the turn about z.
  for (int64_t i = 1; i <= n && size_t(i) < c.NodeAttrs.size(); ++i)
    if (used[size_t(i)] != kDofAll) c.NodeAttrs[size_t(i)].DofMask |= uint8_t(~used[size_t(i)] & kDofAll);
}

// The counterpart of CompleteDegreesOfFreedom for the middles of lines, indexed by line number and
// without changing any store. Beams and trusses are left out because they connect end nodes only,
// whereas a rib also passes through its middle node.
std::vector<uint8_t> TSzamElokObj::EdgeMiddleUse() {
  TKorvDataBase& db = window_.Database();
  const TCalcModelStores& c = window_.Calc;
  const TDBVonalObj& lines = db.Lines();
  const int64_t lineCount = lines.Count();
  std::vector<uint8_t> used(size_t(lineCount) + 1, 0);
  auto use = [&](int64_t line, uint8_t mask) {
    if (line >= 1 && line <= lineCount) used[size_t(line)] |= mask;
  };
  for (int64_t i = 1; i <= lineCount; ++i)
    if (lines.GetKind(i) == lkRib) use(i, kDofAll);
  const TDBFeluletObj& surfaces = db.Surfaces();
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    const TSurfaceRec& s = surfaces.Surface(i);
    // A surface of kind 0 yields an empty mask and so needs no skip here. Only corner positions
    // are read, so the call works before the middle nodes have been placed.
    const uint8_t mask = SurfaceDofUse(c.Nodes, s);
    for (int k = 0; k < s.CornerCount && k < 4; ++k) use(s.Edges[k], mask);
  }
  const TDBInterfaceObj& interfaces = db.Interfaces();
  for (int64_t i = 1; i <= interfaces.Count(); ++i) {
    TInterfaceRec r{};
    interfaces.GetInterface(i, r);
    if (r.Kind != ikLines) continue;
    use(r.Side1, kDofAll);
    use(r.Side2, kDofAll);
  }
  const TDBTamaszObj& supports = db.Supports();
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    TSupportRec s{};
    supports.GetSupport(i, s);
    // For these kinds Ref is used as the number of the supported line, and the middle gets the
    // same mask as the edge's two ends.
    if (s.Kind == skLineGlobal || s.Kind == skLineEdge) use(s.Ref, EdgeSupportUse(supports, i, s));
    // A nodal support may stand at an edge's middle: leave that edge as it is.
    if (s.Kind == skEdgeNodal) use(s.Ref, kDofAll);
  }
  return used;
}
