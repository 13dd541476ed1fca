// The bodies of the model fixture, compiled once for every test and
// benchmark program that builds models with it.
#include "model/tests/ModelFixture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/background/GeomList.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/MinMax.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBSzamParamList.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "loads/data/DBZelKomb.h"
#include "loads/data/MertKombListObj.h"
#include "model/core/KeptBlocks.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/core/PendingOwners.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBFuggvenyObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/stores/DBJointObj.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/stores/DBVonalzokObj.h"
#include "model/stores/PerspObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/TeherKapcsObj.h"

namespace fixture {

// Appends one line from node a to node b and returns its 1-based number. The attribute, flag,
// joint and design stores run parallel to the lines, so each must gain exactly one record here; a
// skipped Add or Append would shift the records of later lines and make Inconsistency answer "line
// stores". The nodes must already exist, since Inconsistency accepts neither 0 nor a number past
// the node count.
int64_t AddLine(TKorvDataBase& db, int32_t a, int32_t b, uint8_t kind, int32_t material) {
  TDBVonalObj& l = db.Lines();
  // Taken before PutLine, because the new line goes one past the present end; read afterwards, the
  // count would already include it.
  const int64_t i = l.Count() + 1;
  l.PutLine(i, TLineNodeRec{a, b});
  l.Flags().Add(uint16_t(TDBVonalObj::KindFlag(kind) | kLineBreak));
  l.Flags2().Add(0);
  TLineAttrRec attr;
  TDBVonalObj::InitAttr(attr);
  attr.Material = material;
  l.Attrs().Append(&attr);
  TLineFpAttrRec fp;
  TDBVonalObj::InitFpAttr(fp);
  l.FpAttrs().Append(&fp);
  l.ArchRefs().Add(0);
  TLineRCParamRec rc;
  TDBVonalObj::InitRCParams(rc);
  l.RCParams().Append(&rc);
  // Index 0 stands for a line without a beam design record; Inconsistency skips such lines.
  l.BeamDesignIndex().Add(0);
  const TLineJointRec none{};
  l.Joints().Append(&none);
  // The direct writes above go to the stores one by one, so the kinds of data they touch are
  // announced once, after the last store has its record.
  db.Changed({ckLineElements, ckLineFlags, ckLinesAtNodes, ckSurfacesOnLines, ckModified});
  return i;
}

// Appends a surface and returns its number. Corners and edges run in step around the contour:
// BuildGrid passes as edge k the line between corner k and the next one. Pass three or four
// corners and as many edges, because the record takes four of each at most and Inconsistency
// accepts no other corner count.
int64_t AddSurface(TKorvDataBase& db, std::vector<int32_t> corners, std::vector<int32_t> edges,
                   uint8_t kind, int32_t material, float thickness) {
  TDBFeluletObj& s = db.Surfaces();
  TSurfaceRec r;
  TDBFeluletObj::InitSurface(r);
  r.CornerCount = uint8_t(corners.size());
  for (size_t k = 0; k < corners.size() && k < 4; ++k) r.Corners[k] = corners[k];
  for (size_t k = 0; k < edges.size() && k < 4; ++k) r.Edges[k] = edges[k];
  r.Kind = kind;
  r.Material = material;
  r.Thickness = thickness;
  s.Append(&r);
  s.Flags().Add(DefaultNewRecordFlags);
  const TReinforcementParamRec none{};
  s.Params().Append(&none);
  // Count() is already the number of the new surface here, as the record was appended above; moved
  // before Append, this would name the previous surface.
  s.Distribution().AddElementEntry(s.Count());
  db.Changed({ckSurfaceElements, ckSurfacesAtNodes, ckSurfacesOnLines, ckModified});
  return s.Count();
}

// Adds a domain with its normal along +Z and its outer contour as sub-items of the new record. An
// outline entry is a line number and a direction: BuildGrid gives 1 where the walk follows the
// line from first to second node and 2 where it runs against it. The companion stores get one
// record per domain, as Inconsistency demands.
int64_t AddDomain(TKorvDataBase& db, const TRegioPoliDataA& outline, uint8_t kind) {
  TDBRegioObj& d = db.Domains();
  TDomainRec r{};
  r.Props.Kind = kind;
  r.Normal[2] = 1;
  const int64_t i = d.Add(&r);
  d.AddSubItems(i, int64_t(outline.size()), outline.data());
  d.Flags().Add(DefaultNewRecordFlags);
  d.ArchLinks().Add(0);
  const TReinforcementParamRec none{};
  d.Params().Append(&none);
  d.Distribution().AddElementEntry(i);
  return i;
}

// Adds a hole to an existing domain. Its number within the domain is turned into a record number
// counted over the holes of all domains, and that number then keys both the edge list and the
// flags.
void AddHole(TKorvDataBase& db, int64_t domain, const TRegioPoliDataA& edges) {
  TDBRegioObj& d = db.Domains();
  THoleRec h{};
  d.Holes().AddSubItem(domain, &h);
  // HoleCount is read after AddSubItem, so it is the number of the hole just added: 1 for the
  // first hole of a domain.
  const int64_t g = d.HoleRecord(domain, d.HoleCount(domain));
  d.HoleEdges().AddSubItems(g, int64_t(edges.size()), edges.data());
  const uint16_t flags = 0;
  // Inserted at g and not appended, since a hole added to an early domain can stand before the
  // holes of later domains; appended flags would then belong to the wrong holes.
  d.HoleFlags().Insert(g, &flags);
}

// Builds nx by ny nodes at unit spacing in the plane z = 0, the lines between neighbours, a
// four-cornered surface in each cell and, on request, a domain around the whole. A 4 by 3 grid has
// 12 nodes, 17 lines (9 along x, 8 along y) and 6 surfaces. The returned grid is made from nx and
// ny alone, so its node numbers suit a model that had no nodes before.
TGrid BuildGrid(TKorvDataBase& db, int32_t nx, int32_t ny, bool withDomain) {
  TGrid g{nx, ny};
  TDBCspObj& nodes = db.Nodes();
  // Nodes are added row by row, x running fastest, so in an empty model node (i, j) gets number j
  // * nx + i + 1. Swapping the loops would break the numbers the lines and surfaces rely on.
  for (int32_t j = 0; j < ny; ++j)
    for (int32_t i = 0; i < nx; ++i) nodes.AddNode({double(i), double(j), 0}, 0, true, 0);
  // Line numbers by the grid point where the line starts, at j * nx + i. The last column has no x
  // line and the last row no y line; their entries stay 0 and are not read below.
  std::vector<int32_t> xLine(size_t(nx * ny), 0), yLine(size_t(nx * ny), 0);
  for (int32_t j = 0; j < ny; ++j)
    for (int32_t i = 0; i < nx; ++i) {
      if (i + 1 < nx) xLine[size_t(j * nx + i)] = int32_t(AddLine(db, g.Node(i, j), g.Node(i + 1, j), lkPlainEdge));
      if (j + 1 < ny) yLine[size_t(j * nx + i)] = int32_t(AddLine(db, g.Node(i, j), g.Node(i, j + 1), lkPlainEdge));
    }
  for (int32_t j = 0; j + 1 < ny; ++j)
    for (int32_t i = 0; i + 1 < nx; ++i)
      AddSurface(db, {g.Node(i, j), g.Node(i + 1, j), g.Node(i + 1, j + 1), g.Node(i, j + 1)},
                 {xLine[size_t(j * nx + i)], yLine[size_t(j * nx + i + 1)], xLine[size_t((j + 1) * nx + i)],
                  yLine[size_t(j * nx + i)]});
  if (withDomain) {
    TRegioPoliDataA outline;
    // The outline goes the same way round as the surfaces: bottom and right along their lines (1),
    // then top and left against them (2), the indices counting down there. For a 4 by 3 grid the
    // lines are 1, 3, 5, 7, 14, 17, 16, 15, 9, 2.
    for (int32_t i = 0; i + 1 < nx; ++i) outline.push_back({xLine[size_t(i)], 1});
    for (int32_t j = 0; j + 1 < ny; ++j) outline.push_back({yLine[size_t(j * nx + nx - 1)], 1});
    for (int32_t i = nx - 2; i >= 0; --i) outline.push_back({xLine[size_t((ny - 1) * nx + i)], 2});
    for (int32_t j = ny - 2; j >= 0; --j) outline.push_back({yLine[size_t(j * nx)], 2});
    AddDomain(db, outline);
  }
  return g;
}

// Checks that the tables agree with each other and returns an empty string, or a short text for
// the first broken rule, usually with the record's number. Store counts are compared before the
// loops that index those stores, so a missing companion record is reported and not read. Numbers
// are 1-based throughout. With closedContours false, contours of fewer than three lines are let
// through.
std::string Inconsistency(TKorvDataBase& db, bool closedContours) {
  TDBCspObj& n = db.Nodes();
  TDBVonalObj& l = db.Lines();
  TDBFeluletObj& s = db.Surfaces();
  TDBRegioObj& d = db.Domains();
  if (n.Flags().Count() != n.Count() || n.Attrs().Count() != n.Count()) return "node stores";
  // These eight stores are the ones AddLine fills beside the node pairs. A new store that runs
  // parallel to the lines belongs both here and there.
  for (TSwapFile* st : std::initializer_list<TSwapFile*>{&l.Flags(), &l.Flags2(), &l.Attrs(), &l.FpAttrs(),
                                                         &l.ArchRefs(), &l.RCParams(), &l.BeamDesignIndex(),
                                                         &l.Joints()})
    if (st->Count() != l.Count()) return "line stores";
  for (int64_t i = 1; i <= l.Count(); ++i) {
    const TLineNodeRec& r = l.Line(i);
    if (r.N1 < 1 || r.N1 > n.Count() || r.N2 < 1 || r.N2 > n.Count()) return "line " + std::to_string(i);
  }
  if (s.Flags().Count() != s.Count() || s.Params().Count() != s.Count()) return "surface stores";
  for (int64_t i = 1; i <= s.Count(); ++i) {
    const TSurfaceRec& r = s.Surface(i);
    // Tested before the loop below, because the corner count is its bound and the record has room
    // for four corners and four edges.
    if (r.CornerCount != 3 && r.CornerCount != 4) return "surface corners " + std::to_string(i);
    for (int k = 0; k < r.CornerCount; ++k)
      if (r.Corners[k] < 1 || r.Corners[k] > n.Count() || r.Edges[k] < 1 || r.Edges[k] > l.Count())
        return "surface " + std::to_string(i);
    // Domain 0 is allowed and means that the surface belongs to none; corners and edges, in
    // contrast, must name real records.
    if (r.Domain < 0 || r.Domain > d.Count()) return "surface domain " + std::to_string(i);
  }
  if (d.Flags().Count() != d.Count() || d.Params().Count() != d.Count() || d.ArchLinks().Count() != d.Count())
    return "domain stores";
  if (d.HoleFlags().Count() != d.Holes().SubItemTotal()) return "hole flags";
  // Materials and rebar steels named by elements and their design data.
  const int64_t materials = db.Materials().Count(), steels = db.RebarSteels().Count();
  // For optional links: 0 means nothing is named, and the upper bound is the count itself as
  // numbering starts at 1. Links that must exist are tested from 1 instead.
  auto within = [](int64_t v, int64_t n) { return v >= 0 && v <= n; };
  for (int64_t i = 1; i <= l.Count(); ++i) {
    if (l.GetKind(i) > lkRib) continue;
    // Records() is a plain zero-based array, while line numbers start at 1, hence i - 1.
    const TLineRCParamRec& rc = l.RCParams().Records()[i - 1];
    if (!within(l.Attr(i).Material, materials) || !within(rc.Material, materials) || !within(rc.RebarSteel, steels))
      return "line material " + std::to_string(i);
  }
  // The beam design records that lines name (a record no line names is dead).
  for (int64_t i = 1; i <= l.Count(); ++i) {
    // A 1-based record number, so k - 1 below is in range only after 0 has been skipped and the
    // upper bound checked.
    const int32_t k = l.BeamDesignIndex().GetValue(i);
    if (k == 0) continue;
    if (!within(k, l.BeamDesign().Count())) return "beam design index " + std::to_string(i);
    // The record begins with three 32-bit numbers, one of a material and two of rebar steels. They
    // are copied out with memcpy because the record is a byte array, which need not be aligned for
    // int32_t.
    int32_t v[3];
    std::memcpy(v, l.BeamDesign().Records()[k - 1].Bytes, sizeof v);
    if (!within(v[0], materials) || !within(v[1], steels) || !within(v[2], steels)) return "beam design record";
  }
  for (int64_t i = 1; i <= s.Count(); ++i)
    if (s.Surface(i).Kind != ekPlain && !within(s.Surface(i).Material, materials))
      return "surface material " + std::to_string(i);
  // Sections and references named by elements.
  const int64_t sections = db.Sections().Count(), references = db.References().Count();
  if (db.References().Flags().Count() != references) return "reference flags";
  for (int64_t i = 1; i <= l.Count(); ++i) {
    const uint8_t kind = l.GetKind(i);
    const TLineAttrRec& a = l.Attr(i);
    if (kind <= lkRib && !within(a.Section, sections)) return "line section " + std::to_string(i);
    if (kind <= lkGap && !within(a.ZReference, references)) return "line reference " + std::to_string(i);
    if (kind == lkSpring && a.Spring.SystemKind == 2 && !within(a.Spring.XReference, references))
      return "spring reference " + std::to_string(i);
    if (kind == lkSpring) {
      // What Ref1 and Ref2 mean depends on SystemKind: 3 takes a line, 4 a surface and 5 two
      // nodes. These must be live records, so 0 fails; other system kinds are accepted whatever
      // the two fields hold.
      const TSpringPart& sp = a.Spring;
      const bool ok = sp.SystemKind == 3   ? sp.Ref1 >= 1 && sp.Ref1 <= l.Count()
                      : sp.SystemKind == 4 ? sp.Ref1 >= 1 && sp.Ref1 <= s.Count()
                      : sp.SystemKind == 5 ? sp.Ref1 >= 1 && sp.Ref1 <= n.Count() && sp.Ref2 >= 1 && sp.Ref2 <= n.Count()
                                           : true;
      if (!ok) return "spring system " + std::to_string(i);
    }
    // A rib can lie on up to two surfaces and two domains; an unused slot holds 0.
    if (kind == lkRib)
      for (int k = 0; k < 2; ++k)
        if (!within(a.Rib.Surface[k], s.Count()) || !within(a.Rib.Domain[k], d.Count()))
          return "rib " + std::to_string(i);
  }
  for (int64_t i = 1; i <= s.Count(); ++i) {
    const TSurfaceRec& r = s.Surface(i);
    if (r.Kind != ekPlain && (!within(r.ZReference, references) || !within(r.XReference, references)))
      return "surface reference " + std::to_string(i);
  }
  for (int64_t i = 1; i <= d.Count(); ++i) {
    TDomainRec r;
    d.GetDomain(i, r);
    if (!within(r.Props.ZReference, references) || !within(r.Props.XReference, references))
      return "domain reference " + std::to_string(i);
  }
  for (int64_t i = 1; i <= d.Count(); ++i) {
    TDomainRec r;
    d.GetDomain(i, r);
    if (!within(r.Props.Material, materials)) return "domain material " + std::to_string(i);
  }
  // Surfaces and domains keep these parameters in the same type of store, so one loop serves both
  // and the text does not tell which of the two failed. Material and steel numbers count only
  // where Defined is set.
  for (TDBVasParObj* params : {&s.Params(), &d.Params()})
    for (int64_t i = 1; i <= params->Count(); ++i) {
      const TReinforcementParamRec& p = params->Records()[i - 1];
      if (p.Defined && (!within(p.Concrete, materials) || !within(p.RebarSteel, steels)))
        return "reinforcement parameters " + std::to_string(i);
    }
  // Supports: each names live records of the kinds its kind needs.
  TDBTamaszObj& t = db.Supports();
  if (t.Flags().Count() != t.Count() || t.ArchLinks().Count() != t.Count()) return "support stores";
  for (int64_t i = 1; i <= t.Count(); ++i) {
    const TSupportRec& r = t.Support(i);
    // The two conditions can overlap: a support of kind skEdgeNodal that is also below
    // skLineGlobal has to name both a node and a line.
    const bool nodal = r.Kind < skLineGlobal, edge = r.Kind == skEdgeNodal || r.Kind >= skLineGlobal;
    bool ok = !nodal || (r.Node >= 1 && r.Node <= n.Count());
    // Ref is read by kind: a line number for skByLine and the edge kinds, a reference number for
    // skByReference.
    if (r.Kind == skByLine || edge) ok &= r.Ref >= 1 && r.Ref <= l.Count();
    if (r.Kind == skByReference) ok &= r.Ref >= 1 && r.Ref <= references;
    if (edge)
      ok &= within(r.Surface[0], s.Count()) && within(r.Surface[1], s.Count()) && within(r.Domain[0], d.Count()) &&
            within(r.Domain[1], d.Count()) && (r.Surface[0] != 0 || r.Domain[0] != 0);
    if (!ok) return "support " + std::to_string(i);
  }
  // Parts and section lines: members name live records of their kind
  // (members of a kind the program does not know are kept as they came).
  TReszletAdatA members;
  for (int64_t p = 1; p <= db.Parts().Count(); ++p) {
    db.Parts().GetMembers(p, members);
    for (const TReszletAdat& m : members) {
      // This range test also protects the choice below, where whatever is not a node, line or
      // surface is measured against the domain count.
      if (m.Kind < pmNode || m.Kind > pmDomain) continue;
      const int64_t count = m.Kind == pmNode ? n.Count() : m.Kind == pmLine ? l.Count()
                            : m.Kind == pmSurface ? s.Count() : d.Count();
      if (m.Index < 1 || m.Index > count) return "part " + std::to_string(p);
    }
  }
  std::vector<int32_t> sectionLines;
  for (int64_t i = 1; i <= db.SectionLines().Count(); ++i) {
    db.SectionLines().GetLines(i, sectionLines);
    if (sectionLines.empty()) return "empty section line " + std::to_string(i);
    for (int32_t x : sectionLines)
      if (x < 1 || x > l.Count()) return "section line " + std::to_string(i);
  }
  TDBTeherObj& loads = db.Loads();
  TDBTeherEsetObj& cases = db.LoadCases();
  if (loads.Flags().Count() != loads.Count()) return "load flags";
  if (cases.Count() < 1) return "no load case";
  // One more entry than there are cases, so that the 1-based case number can index it directly;
  // entry 0 stays unused.
  std::vector<int64_t> perCase(size_t(cases.Count() + 1), 0);
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    TTeherRec r;
    loads.GetLoad(i, r);
    // Has to come before the increment below, which uses the case number as an index.
    if (r.Case < 1 || r.Case > cases.Count()) return "load case of load " + std::to_string(i);
    ++perCase[size_t(r.Case)];
    const TLoadEntity e = LoadEntityOf(r.Kind);
    // The table a load points into follows from its kind. The -1 marks kinds without an entity in
    // one of these five tables, and their entity number is left unchecked.
    const int64_t count = e == TLoadEntity::Node ? n.Count() : e == TLoadEntity::Line ? l.Count()
                          : e == TLoadEntity::Surface ? s.Count() : e == TLoadEntity::Domain ? d.Count()
                          : e == TLoadEntity::Support ? db.Supports().Count() : -1;
    if (count >= 0 && (r.Entity < 1 || r.Entity > count)) return "load entity of load " + std::to_string(i);
    if (e == TLoadEntity::Line) {
      // The entity is known to be a live line by now, so its kind can be read.
      const uint8_t k = l.GetKind(r.Entity);
      // Load kinds tied to one kind of line: 3 to 9 need a beam, 10 to 13 a truss, 21 to 24 a rib,
      // while 20 takes line kinds up to lkBeam. A load of kind 12 on a beam is thus reported; the
      // remaining kinds fit whatever line they name.
      const bool fits = (r.Kind >= 3 && r.Kind <= 9) ? k == lkBeam : (r.Kind >= 10 && r.Kind <= 13) ? k == lkTruss
                        : (r.Kind >= 21 && r.Kind <= 24) ? k == lkRib : r.Kind != 20 || k <= lkBeam;
      if (!fits) return "load on a line of another kind " + std::to_string(i);
    }
  }
  for (int64_t c = 1; c <= cases.Count(); ++c) {
    TTeherEsetRec r;
    cases.GetLoadCase(c, r);
    // LoadCount repeats what the loads themselves say, so code that adds, removes or moves a load
    // must keep it in step. With loads in cases 2, 1 and 2 the counts have to be 1 and 2.
    if (r.LoadCount != perCase[size_t(c)]) return "load count of case " + std::to_string(c);
  }
  TRegioPoliDataA e;
  // Contour 0 is the outer outline and 1 to HoleCount are the holes, so c starts at 0 and runs up
  // to and including the hole count.
  for (int64_t i = 1; i <= d.Count(); ++i)
    for (int64_t c = 0; c <= d.HoleCount(i); ++c) {
      d.GetOutline(i, c, e);
      if (closedContours && e.size() < 3) return "short contour " + std::to_string(i);
      for (const TRegioPoliData& x : e)
        if (x.Line < 1 || x.Line > l.Count()) return "contour " + std::to_string(i);
    }
  // Placed bars never outlive their elements; steel sets name live lines and
  // lines live sets; rigid bodies count the nodes that name them.
  if (db.Surfaces().Distribution().Count() > s.Count()) return "placed bars of surfaces";
  if (d.Distribution().Count() > d.Count()) return "placed bars of domains";
  TDBAcelParamObj& sets = db.SteelParams();
  if (sets.Members().Count() != sets.Count() || sets.Flags().Count() != sets.Count()) return "steel set stores";
  for (int64_t i = 1; i <= sets.Count(); ++i)
    for (int32_t line : sets.MemberLines(i))
      if (line < 1 || line > l.Count()) return "steel set member " + std::to_string(i);
  // 0 means the line has no steel set. This loop and the one above test the two directions for
  // range alone, not that a line and its set name each other.
  for (int64_t i = 1; i <= l.Count(); ++i)
    if (l.Attr(i).SteelParams < 0 || l.Attr(i).SteelParams > sets.Count()) return "steel set of line " + std::to_string(i);
  // Interfaces name live records of the kinds their kind and axis rule
  // need; members list the lines that carry their number.
  TDBInterfaceObj& faces = db.Interfaces();
  if (faces.Flags().Count() != faces.Count()) return "interface flags";
  for (int64_t i = 1; i <= faces.Count(); ++i) {
    const TInterfaceRec& r = faces.Interface(i);
    // Stricter than within: 0 fails, for links an interface cannot do without.
    auto in = [](int32_t v, int64_t count) { return v >= 1 && v <= count; };
    // Node interfaces need two nodes and one line, line interfaces two lines and two connecting
    // lines, surface interfaces two surfaces and no line. Only the first two entries of Lines are
    // looked at.
    bool ok = r.Kind == ikNodes      ? in(r.Side1, n.Count()) && in(r.Side2, n.Count()) && in(r.Lines[0], l.Count())
              : r.Kind == ikLines    ? in(r.Side1, l.Count()) && in(r.Side2, l.Count()) && in(r.Lines[0], l.Count()) &&
                                        in(r.Lines[1], l.Count())
              : r.Kind == ikSurfaces ? in(r.Side1, s.Count()) && in(r.Side2, s.Count())
                                     : true;
    // The axis rule adds its own needs to those of the kind. A line, surface or node pair it names
    // must exist, whereas references may be 0.
    if (r.AxisRule == iarLine && r.Kind == ikNodes) ok &= in(r.AxisRef, l.Count());
    if (r.AxisRule == iarSurface) ok &= in(r.AxisRef, s.Count());
    if (r.AxisRule == iarNodes) ok &= in(r.AxisRef, n.Count()) && in(r.AxisRefZ, n.Count());
    if (r.AxisRule == iarReferences) ok &= within(r.XReference, references);
    if (r.AxisRule == iarGeometry || r.AxisRule == iarReferences) ok &= within(r.ZReference, references);
    if (!ok) return "interface " + std::to_string(i);
  }
  TDBSzerkVonalElemObj& structural = db.Members();
  const int64_t memberCount = structural.Count();
  if (structural.Flags().Count() != memberCount) return "member flags";
  std::vector<int32_t> memberLines;
  // Two totals close the check from the other side. The loop proves that listed lines carry the
  // right member number; a line that carries a number but is missing from its member's list shows
  // up as carried greater than listed, say 4 against 3.
  int64_t listed = 0, carried = 0;
  for (int32_t m = 1; m <= memberCount; ++m) {
    structural.GetLines(m, memberLines);
    listed += int64_t(memberLines.size());
    for (int32_t x : memberLines)
      if (x < 1 || x > l.Count() || l.GetMember(x) != m) return "member " + std::to_string(m);
  }
  for (int64_t i = 1; i <= l.Count(); ++i) carried += l.GetMember(i) > 0;
  if (listed != carried) return "member lines";
  TDBMerevTestObj& bodies = db.RigidBodies();
  // Entry 0 collects the nodes that belong to no rigid body, which is why the size is one more
  // than the number of bodies; the comparison below starts at 1.
  std::vector<int32_t> inBody(size_t(bodies.Count()) + 1, 0);
  for (int64_t i = 1; i <= db.Nodes().Count(); ++i) {
    const int32_t b = db.Nodes().GetRigidBody(i);
    if (b < 0 || b > bodies.Count()) return "rigid body of node " + std::to_string(i);
    ++inBody[size_t(b)];
  }
  for (int64_t i = 1; i <= l.Count(); ++i)
    if (l.GetFpAttrValue(i) < 0 || l.GetFpAttrValue(i) > bodies.Count()) return "rigid body of line " + std::to_string(i);
  // The value stored for a body is its number of nodes, so it has to change together with the
  // nodes' body numbers.
  for (int64_t b = 1; b <= bodies.Count(); ++b)
    if (bodies.GetValue(b) != inBody[size_t(b)]) return "node count of rigid body " + std::to_string(b);
  // Dimension lines name live nodes, lines, surfaces and domains.
  TDBDimensionObj& dims = db.Dimensions();
  for (int64_t i = 1; i <= dims.Count(); ++i) {
    TDimensionRec r;
    dims.GetDimension(i, r);
    const std::string at = "dimension " + std::to_string(i);
    // Kinds from dkPlanLevel on hang on a single anchor in Ref1, of the kind DimAnchorKind tells;
    // the earlier kinds measure between nodes.
    if (r.Kind >= dkPlanLevel) {
      // Indexed by anchor kind: 0 is nodes, 1 to 3 lines, 4 surfaces, 5 domains. The test against
      // daDomain must stay in front of the lookup, since a later anchor kind would read past the
      // table.
      const int64_t counts[6] = {n.Count(), l.Count(), l.Count(), l.Count(), s.Count(), d.Count()};
      const uint8_t a = DimAnchorKind(r);
      if (a <= daDomain && r.Ref1 > counts[a]) return at;
      continue;
    }
    // An angle has four node references, the other measuring kinds two. A reference of 0 passes
    // and stands for a free point, as MakeDimension makes them.
    for (int j = 1; j <= (r.Kind == dkAngle ? 4 : 2); ++j)
      if (DimRef(r, j) > n.Count()) return at;
  }
  return std::string();
}

// The single list of kept block ids: FillEveryTable stores a block for each and TablesImage reads
// them back in this order, so an id added here is covered by both.
const std::vector<uint16_t>& ForeignBlockIds() {
  static const std::vector<uint16_t> ids = {555, 463, 620, 662, 9999};
  return ids;
}

// Fills the store with a column layout of seven columns, whose fields vary with k at different
// periods so that swapped or shifted columns give different bytes, and with a second block written
// raw.
void FillTableLayouts(TTablaParam& layouts) {
  std::vector<TColumnLayoutRec> columns;
  for (int32_t k = 0; k < 7; ++k)
    columns.push_back(TColumnLayoutRec{uint8_t(k % 2), 8 + k, k % 4, uint8_t(k % 3), k == 3 ? 120 : -1});
  WriteColumnLayout(layouts, 7, columns);
  const char odd[] = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11";
  // sizeof counts the zero that ends the string literal; less one, the 17 bytes written out are
  // stored.
  layouts.WriteBlock(200, odd, int32_t(sizeof odd - 1));
}

// Makes block contents from the id alone, so a test can produce the expected bytes again without
// keeping them. The length is 7 to 19 bytes. Id 555 gives 7 + 555 % 13 = 16 bytes, the first being
// 555 * 31 cut to its low eight bits, 53, and each following one 7 higher, wrapping round.
std::string ForeignBlock(uint16_t id) {
  std::string data;
  for (int k = 0; k < 7 + id % 13; ++k) data.push_back(char(id * 31 + k * 7));
  return data;
}

// Builds a dimension record without adding it. For measuring kinds a and b are node numbers, with
// 0 for a free point; for kinds from dkPlanLevel on, a is the number of the anchored record,
// anchor tells its kind and b is ignored. Nodes named must exist, as their coordinates are read
// here.
TDimensionRec MakeDimension(TKorvDataBase& db, uint8_t kind, int32_t a, int32_t b, uint8_t anchor) {
  TDimensionRec r;
  // The style is loaded first and the fields below are set over it; the other way round the style
  // could overwrite them. A kind without a style of its own yields a negative number, which max
  // turns into style 0.
  TDBDimensionObj::GetBuiltInStyle(std::max(TDBDimensionObj::StyleOfKind(kind), 0), r);
  r.Kind = kind;
  r.Color = -1;
  r.Plane = 3;
  r.Coord = 1;
  TVector3 p;
  if (kind >= dkPlanLevel) {
    r.Ref1 = a;
    r.Ref2 = anchor;
    // Coordinates are looked up for node anchors alone; other anchors, and a node number of 0, get
    // a fixed point.
    if (anchor == daNode && a > 0) db.Nodes().GetCoord(a, p);
    else p = {0.5, 0.5, 0};
    SetDimPoint(r, 1, p);
    return r;
  }
  // An angle is held as two node pairs that share b: a = 1 and b = 5 give 1, 5, 5, 2. Node a + 1
  // must therefore exist as well.
  const int32_t refs[4] = {a, b, kind == dkAngle ? b : 0, kind == dkAngle ? a + 1 : 0};
  for (int j = 1; j <= (kind == dkAngle ? 4 : 2); ++j) {
    SetDimRef(r, j, refs[j - 1]);
    if (refs[j - 1] > 0) db.Nodes().GetCoord(refs[j - 1], p);
    else p = {double(j), 2.0 * j, 0.25};
    // Free points differ by slot, (1, 2, 0.25) for the first and (2, 4, 0.25) for the second, so a
    // measured length is not zero.
    SetDimPoint(r, j, p);
  }
  r.Offset = 0.5f;
  return r;
}

void AddEveryDimension(TKorvDataBase& db) {
  TDBDimensionObj& t = db.Dimensions();
  const std::string value(kDimensionValueMarkUtf8);
  t.AddDimension(MakeDimension(db, dkOrthogonal, 1, 2), "dX =" + value + " m");
  t.AddDimension(MakeDimension(db, dkAligned, 0, 0), value);
  t.AddDimension(MakeDimension(db, dkAngle, 1, 5), "α " + value);
  t.AddDimension(MakeDimension(db, dkPlanLevel, 5, 0, daNode), "+" + value);
  t.AddDimension(MakeDimension(db, dkElevationLevel, 1, 0, daDomain), value);
  t.AddDimension(MakeDimension(db, dkAnnotation, 1, 0, daSurface), "Arial,Bold,10,0,00000000,Default,ANSI\r\nSzélső\r\nmező");
  TDimensionRec chain = MakeDimension(db, dkResultLabel, 2, 0, daLine1);
  chain.Decimals = 3;
  chain.Group = 7;
  chain.Selected = 1;
  chain.Flags = kDimensionFilterFlag;
  t.AddDimension(chain, "Arial,Normal,8,0,000000FF,Default,ANSI\r\n");
}

// Puts at least one record into the tables of a new, empty model, with values that are mostly not
// the defaults, so that data lost on the way shows up in TablesImage. Numbers are written as
// constants and rest on the order of the calls: the grid comes first. Lines name materials and
// sections that are added further down, so the tables agree only once the function has run to its
// end.
void FillEveryTable(TKorvDataBase& db) {
  BuildGrid(db, 4, 3);
  db.AttachDesignCode(db.CreateDesignCode(dcEurocode));
  TDesignParams params = db.DesignCode().Params();
  SetField<double>(params.data(), 1, 1.25);
  db.DesignCode().SetParams(params);
  db.CriticalCombinations().AddList(1, 2, false, {{1, 1.35}, {2, 1.5}});
  // Three existing grid lines, the fewest Inconsistency accepts for a contour when closedContours
  // is set.
  AddHole(db, 1, {{1, 1}, {3, 1}, {2, 2}});
  TDBVonalObj& l = db.Lines();
  const uint8_t kinds[] = {lkTruss, lkBeam, lkRib, lkSpring, lkGap, lkInterface0, lkInterface1};
  for (uint8_t kind : kinds) {
    const int64_t i = AddLine(db, 1, 12, kind, 2);
    TLineAttrRec a = l.Attr(i);
    a.Direction = 2;
    a.Member = int32_t(10 + i);
    // Lines without an element keep only their direction and member.
    if (kind <= lkGap) {
      a.Section = 1;
      a.Raw[20] = uint8_t(kind + 1);
    } else {
      a.Material = 0;
    }
    l.PutAttr(i, a);
    l.PutJoints(i, TLineJointRec{int32_t(i), 0});
    l.SetFlag(i, kFlagsSelected, i % 2 == 0);
    l.SetFlag2(i, kLine2SurfaceEdge, true);
  }
  // A node-to-node interface drawn by the kind-8 line, a line-to-line one
  // with the kind-9 line as both rungs; a member selected.
  TInterfaceRec joint{};
  joint.Kind = ikNodes;
  joint.Side1 = 1;
  joint.Side2 = 12;
  joint.Lines[0] = int32_t(l.Count() - 1);
  joint.Stiffness[2] = 1e6f;
  joint.AxisRule = iarGlobal;
  db.Interfaces().AddInterface(joint);
  // The record is used again, so the stiffness and axis rule of the first interface carry over
  // into this one.
  joint.Kind = ikLines;
  joint.Side1 = 1;
  joint.Side2 = int32_t(l.Count() - 4);
  joint.Lines[0] = joint.Lines[1] = int32_t(l.Count());
  // No such line exists, yet the model stays consistent, because the first two entries are the
  // ones checked for a line interface.
  joint.Lines[3] = 77;
  db.Interfaces().AddInterface(joint);
  db.Interfaces().SetFlag(2, kFlagsSelected, true);
  db.Members().SetFlag(int32_t(db.Members().Count()), kFlagsSelected, true);
  TLineRCParamRec rc;
  TDBVonalObj::InitRCParams(rc);
  rc.ColumnSection = 1;
  l.RCParams().PutParams(l.Count() - 5, rc);
  TBeamDesignRec design{};
  // Lies behind the three numbers at the start of the record that Inconsistency reads; those stay
  // 0, naming no material or steel.
  design.Bytes[100] = 5;
  l.SetBeamDesignParams(l.Count() - 6, design);
  l.ArchRefs().SetValue(2, 4);
  TLineFpAttrRec fp{};
  fp.DofMask = 5;
  l.PutFpAttr(3, fp);
  TNodeAttrRec na{};
  na.DofMask = 0x3F;
  na.Prescribed[1] = 0.25f;
  db.Nodes().PutAttr(2, na);
  db.Nodes().SetFlag(4, kFlagsMarked, true);
  TSurfaceRec s = db.Surfaces().Surface(2);
  s.Thickness = 0.3f;
  s.Foundation[1] = 2e3f;
  // A nonzero value in the reserved part makes a copy that drops it differ in TablesImage.
  s.Reserved[3] = 9;
  db.Surfaces().PutSurface(2, s);
  // Marks the parameters of surface 1 as set, the array being zero-based. From now on their
  // concrete and steel numbers are checked, and the 0 they hold is accepted.
  db.Surfaces().Params().Records()[0].Defined = 1;
  db.Surfaces().SetFlag(3, kFlagsSelected, true);
  TDomainRec d;
  db.Domains().GetDomain(1, d);
  d.Props.Thickness = 0.25f;
  d.Props.Reserved[0] = 1;
  db.Domains().PutDomain(1, d);
  db.Domains().SetHoleFlag(1, 1, true, kFlagsSelected);
  db.Domains().ArchLinks().SetValue(1, 3);
  // Concrete has to become material 1 and steel material 2, since the lines added above already
  // name material 2.
  for (int k = 1; k <= 2; ++k) {
    TMaterialRec m{};
    m.Kind = k == 1 ? mkConcrete : mkSteel;
    m.Name.Set(k == 1 ? "C25/30" : "S235");
    m.Ex = k == 1 ? 3.1e7 : 2.1e8;
    m.Design[3] = 0.5 * k;
    m.Unused253[7] = uint8_t(k);
    db.Materials().AddMaterial(m);
  }
  TSzelvenyRec section{};
  section.Name.Set("HEA 200");
  section.A = 5.38e-3;
  section.Family = 2;
  section.Width = 0.2;
  section.Height = 0.19;
  db.Sections().AddSection(section);
  TReferenceRec ref{};
  ref.Kind = rkVector;
  ref.P2 = {0, 1, 0};
  db.References().AddReference(ref);
  ref.Kind = rkPoint;
  ref.P1 = {3, 4, 5};
  db.References().AddReference(ref);
  db.References().SetFlag(2, kFlagsSelected, true);
  TSupportRec support{};
  support.Stiffness[2] = 1e10;
  support.Node = 5;
  support.Behaviour[2] = 1;
  db.Supports().AddSupport(support);
  // Still holds node 5 and the stiffness of the first support; only the kind and the reference are
  // new.
  support.Kind = skByReference;
  support.Ref = 1;
  db.Supports().AddSupport(support);
  support = TSupportRec{};
  support.Kind = skLineEdge;
  support.Stiffness[0] = 1e4;
  support.Ref = 1;
  support.Surface[0] = 1;
  support.Domain[0] = 1;
  db.Supports().AddSupport(support);
  db.Supports().ArchLinks().SetValue(3, 8);
  db.Supports().SetFlag(2, kFlagsSelected, true);
  const int64_t part = db.Parts().AddNamedPart("Ground floor", {{pmNode, 2}, {pmLine, 3}, {pmSurface, 1}});
  db.Parts().AddDomainWithLines(part, 1);
  db.Parts().SetPartShown(part, true);
  TSectionLineRec sectionLine{};
  sectionLine.Name.Set("A-A");
  // The inner call runs first and returns the number of the new section line, to which the lines
  // are then added. A section line left without lines would be reported as empty.
  db.SectionLines().AddLineRange(db.SectionLines().AddSection(sectionLine), 2, 1);
  TSectionPlaneRec plane{};
  TDBMetszoSikObj::SetName(plane, "S-1");
  plane.Point = {1.5, 0, 0};
  plane.Normal = {1, 0, 0};
  db.SectionPlanes().AddPlane(plane);
  TRebarSteelRec steel{};
  steel.Name.Set("B500");
  steel.E = 2e8;
  db.RebarSteels().AddRebarSteel(steel);
  // Placed bars, a steel design set, a function and a rigid body.
  TVasItemRec bar{0, 0.016f, 0.15f, 1, 0.04f};
  // The arguments are element, layer, items and their number. The layers used, 1 and 3 on surfaces
  // and 2 on the domain, lie within the 1 to 4 that TablesImage reads.
  db.Surfaces().Distribution().SetItems(1, 1, &bar, 1);
  const TVasItemRec bars[2] = {{0, 0.012f, 0.2f, 0, 0.03f}, {0, 0.02f, 0.1f, 2, 0.05f}};
  db.Surfaces().Distribution().SetItems(2, 3, bars, 2);
  db.Domains().Distribution().SetItems(1, 2, bars, 2);
  // Gives the first beam a steel design set and stops there. The link is written from both ends,
  // the set listing the line and the line naming set 1, because neither call is relied on to do
  // the other's part.
  for (int64_t i = 1; i <= l.Count(); ++i) {
    if (l.GetKind(i) != lkBeam) continue;
    TSteelParamBytes set{};
    set.b[0] = 1;
    SetField<double>(set.b, 1, 0.7);
    const int32_t member = int32_t(i);
    db.SteelParams().AddParams(set, &member, 1);
    TLineAttrRec a = l.Attr(i);
    a.SteelParams = 1;
    l.PutAttr(i, a);
    break;
  }
  TFunctionRec function{};
  function.Type = 'D';
  const int64_t f = db.Functions().Add(&function);
  const TFunctionPoint points[2] = {{0, 1}, {2, 3.5}};
  db.Functions().AddSubItems(f, 2, points);
  // The stored node count of the body. Nodes 1 and 2 join it below; a third node without a change
  // here would fail the count in Inconsistency.
  db.RigidBodies().Add(2);
  db.Nodes().SetRigidBody(1, 1);
  db.Nodes().SetRigidBody(2, 1);
  l.PutFpAttrValue(1, 1);
  TPerspRec p{};
  p.Name.Set("front");
  p.Distance = 12;
  db.Perspectives().Append(&p);
  db.Rulers().AddRuler({{0, 0, 0}, {1, 1, 0}});
  TJointRec j{};
  j.Name.Set("J1");
  j.Material = 2;
  j.DesignData[400] = 7;
  db.Joints().AddJoint(j);
  TGeomList& g = db.Background();
  const int32_t layer = g.AddLayer(1, "Plan", 0xFF, 1, 0.35f, 1);
  TGeomLineRec gl{{layer, -1, -1, -1.0f}, {0, 0, 0}, {3, 4, 0}};
  g.Lines().AppendRecord(&gl);
  g.Regions().AddRegion({{kGeomLines, 1, 0}});
  auto dxf = std::make_unique<TDXFFileRec>();
  dxf->FileName = "/nowhere/plan.dxf";
  dxf->Layers.Add(layer);
  // Ownership moves to the list, so dxf is empty after this and its fields have to be filled
  // before.
  g.DXFFiles().Add(std::move(dxf));
  g.UserLayers().EnsureDefaultLayer();
  // One saved view: the per-view stores hold one entry per item of their table.
  for (int k = 0; k < TKorvDataBase::vsCount; ++k) {
    const auto which = TKorvDataBase::TViewStore(k);
    TSwapFile& v = db.ViewStore(which);
    // Stores not named below hold a single record per view. The others are sized from the present
    // counts, so parts, section lines, planes and layers must all have been added by now.
    int64_t items = 1;
    if (which == TKorvDataBase::vsPartsShown) items = db.Parts().Count();
    if (which == TKorvDataBase::vsSectionLinesShown) items = db.SectionLines().Count();
    if (which == TKorvDataBase::vsSectionPlanesShown) items = db.SectionPlanes().Count();
    if (which == TKorvDataBase::vsLayersShown1 || which == TKorvDataBase::vsLayersShown2) items = g.Layers().Count();
    // Each view store gets its own byte value, 1 for the first, 2 for the next, so records that
    // end up in the wrong store are noticed.
    std::vector<uint8_t> rec(size_t(v.RecordSize()), uint8_t(k + 1));
    for (int64_t i = 0; i < items; ++i) v.Append(rec.data());
  }
  db.ModelSettings.ActivePage = 3;
  db.ModelSettings.ResultScales[5] = 2.5f;
  db.ViewSettingsA.SnapRadius = 5;
  db.ViewSettingsB.AngleStep = 30;
  db.ProjectData.First.Set("Bridge");
  db.ProjectData.Second.Set("Árpád");
  db.Gravity.Acceleration = 9.80665;
  db.UnitSettings[3].decimals = 4;
  // The blocks go through a packed file because Take fetches them from one by id, as when a model
  // is read.
  TPackedFile foreign;
  foreign.Create();
  for (uint16_t id : ForeignBlockIds()) {
    const std::string data = ForeignBlock(id);
    foreign.WriteBlock(id, data.data(), int32_t(data.size()));
  }
  for (uint16_t id : ForeignBlockIds()) db.Kept().Take(foreign, id);
  FillTableLayouts(db.TablaParam());
  // Three flags in one list and two in the other: with different lengths, lists that were swapped
  // cannot look equal.
  for (bool flag : {true, false, true}) db.EnvelopeFlags(false).Add(flag);
  for (bool flag : {false, true}) db.EnvelopeFlags(true).Add(flag);
  AddEveryDimension(db);
  TTeherEsetRec second{};
  TDBTeherEsetObj::SetCaseName(second, "G2");
  // The loads below use cases 1 and 2, so this must become case 2; the model is expected to come
  // with one case already.
  db.LoadCases().AddCase(second);
  for (int32_t k = 1; k <= 6; ++k) {
    TTeherRec r{};
    // Odd k goes to case 2 and even k to case 1, three loads each, which is what LoadCount must
    // then say for both cases.
    r.Case = 1 + k % 2;
    r.Kind = 1;
    r.Entity = k;
    // The position runs through 13, 17 and 9 as k grows, and the value is k itself, so no two of
    // the six loads are alike.
    SetLoadSingle(r, 9 + 4 * (k % 3), float(k));
    db.Loads().AddLoad(r);
  }
  db.Loads().SetSelected(2, true);
  TPoliListRec polygon{};
  polygon.Normal = {0, 0, 1};
  const int64_t loadPolygon = db.Loads().Polygons().Add(&polygon);
  const TVector3 vertices[2] = {{0, 0, 0}, {1, 0, 0}};
  db.Loads().Polygons().AddSubItems(loadPolygon, 2, vertices);
  TTeherCsoportRec group{};
  TDBTeherCsoportObj::SetGroupName(group, "Snow");
  group.Kind = gkVariable;
  group.Factors[0] = 1.5;
  db.LoadGroups().AddGroup(group);
  db.Masses().AddMass(TTomegRec{3, {1, 2, 3}, {}});
  TSzamParamRec analysis{};
  analysis.Type = atVibration1;
  analysis.CaseId = 2;
  analysis.Params[4] = 6;
  db.AnalysisParams().StoreParams(analysis);
  TTeherKombRec combination{};
  combination.Factors[0] = 1.35;
  combination.Factors[1] = 1.5;
  db.Combinations().AddCombination(combination, ctUser);
  // The lists have to match the counts given with them: two entries in CaseGroups for CaseCount 2,
  // and one entry in each group list for GroupCount 1.
  TDBZelKomb& exchange = db.CombinationExchange();
  exchange.HasData = 1;
  exchange.HasGroupData = 1;
  exchange.CombinatorCode = 1;
  exchange.CaseCount = 2;
  exchange.GroupCount = 1;
  exchange.HeaderValue3 = 7;
  exchange.CaseGroups = {1, 0};
  exchange.GroupValuesA = {3};
  exchange.GroupValuesB = {4};
  exchange.GroupValuesC = {5};
  exchange.Options[6] = 9;
  exchange.GroupData = {{{1.5, 0, 0, 0, 0, 0, -2}}};
  // The checks of a model read from a file save the selection as they start.
  for (TFlagsObj* f : {&db.Nodes().Flags(), &db.Lines().Flags(), &db.Surfaces().Flags(), &db.Domains().Flags(),
                       &db.References().Flags(), &db.Supports().Flags(), &db.Interfaces().Flags(),
                       &db.Members().Flags()})
    f->SaveSelection();
  // The derived data as a model read from a file has them.
  db.ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
}

// Returns an empty string for equal images, else both sizes and the zero-based position of the
// first differing byte. "abc" and "abd" differ at 2. If one is the beginning of the other, the
// position is the length of the shorter: "ab" and "abc" also give 2.
std::string Difference(const std::string& a, const std::string& b) {
  if (a == b) return std::string();
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
         std::to_string(i);
}

// Copies the records of a store, end to end, into a string that may contain zero bytes. An empty
// store gives an empty string without asking for a range, as there is no record 1 to start from.
std::string Bytes(const TSwapFile& s) {
  std::string b(size_t(s.Count() * s.RecordSize()), '\0');
  if (s.Count() > 0) s.GetRange(1, s.Count(), b.data());
  return b;
}

// Joins the contents of the tables into one byte string, so that two models can be compared with
// Difference. Values that may differ between equal models, such as derived or reserved fields, are
// set to zero on the copies and the model is left as it is. The order of the parts is the meaning
// of a position in the image, so both images must come from the same sequence.
std::string TablesImage(TKorvDataBase& db) {
  std::string image;
  TDBCspObj& n = db.Nodes();
  TDBVonalObj& l = db.Lines();
  TDBFeluletObj& s = db.Surfaces();
  TDBRegioObj& d = db.Domains();
  for (const TSwapFile* st : std::initializer_list<const TSwapFile*>{
           &n, &n.Flags(), &n.Attrs(), &l, &l.Flags(), &l.Flags2(), &l.Attrs(), &l.FpAttrs(), &l.ArchRefs(),
           &l.RCParams(), &l.BeamDesignIndex(), &l.BeamDesign(), &l.Joints(), &s, &s.Flags(), &s.Params(),
           &d.IndexStore(), &d.DataStore(), &d.Holes().DataStore(), &d.HoleEdges().DataStore(), &d.Flags(),
           &d.HoleFlags(), &d.ArchLinks(), &d.Params(), &db.Perspectives(), &db.Rulers(), &db.Joints(),
           &db.Materials(), &db.RebarSteels(), &db.References(), &db.References().Flags(),
           &db.Supports(), &db.Supports().Flags(), &db.Supports().ArchLinks(), &db.Parts().IndexStore(),
           &db.Parts().DataStore(), &db.SectionLines().IndexStore(), &db.SectionLines().DataStore(),
           &db.SteelParams(), &db.SteelParams().Flags(), &db.SteelParams().Members().IndexStore(),
           &db.SteelParams().Members().DataStore(), &db.Functions().IndexStore(), &db.Functions().DataStore(),
           &db.RigidBodies(), &s.Distribution().Summaries(), &d.Distribution().Summaries(), &db.Interfaces(),
           &db.Interfaces().Flags(), &db.Members().Flags(), &db.Dimensions().IndexStore(),
           &db.Dimensions().DataStore()})
    image += Bytes(*st) + "|";
  // Placed bars as their chains read (the store's layout may be compacted).
  for (TDBVasKiosztObj* bars : {&s.Distribution(), &d.Distribution()})
    for (int64_t e = 1; e <= bars->Count(); ++e)
      for (int layer = 1; layer <= 4; ++layer) {
        TVasKiosztAdatA items;
        bars->GetItems(e, layer, items);
        // Reserved holds nothing a reader of the bars should compare, so it is cleared in the copy
        // before the raw bytes are taken.
        for (TVasItemRec& it : items) it.Reserved = 0;
        // The number of items goes in front, so an empty layer leaves "0:" and bars moved from one
        // layer to the next change the image.
        image += std::to_string(items.size()) + ":";
        if (!items.empty()) image.append(reinterpret_cast<const char*>(items.data()), items.size() * sizeof(TVasItemRec));
      }
  for (int32_t i = 1; i <= db.Sections().Count(); ++i) {
    TSzelvenyRec r;
    db.Sections().GetSection(i, r);
    image.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  // Section planes as stored, their derived chain fields apart.
  for (int64_t p = 1; p <= db.SectionPlanes().Count(); ++p) {
    TSectionPlaneRec r;
    db.SectionPlanes().GetPlane(p, r);
    // The chain fields are worked out from other data, so they may differ between two models with
    // the same planes.
    r.FirstChain = r.ChainCount = 0;
    image.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  for (int k = 0; k < TKorvDataBase::vsCount; ++k) image += Bytes(db.ViewStore(TKorvDataBase::TViewStore(k)));
  // Takes its argument by reference, so sizeof gives the full object, for an array all its
  // entries. It suits plain records only: a pointer or string inside would put an address into the
  // image and not the contents.
  auto raw = [&](const auto& r) { image.append(reinterpret_cast<const char*>(&r), sizeof r); };
  raw(db.ModelSettings);
  raw(db.ViewSettingsA);
  raw(db.ViewSettingsB);
  raw(db.ProjectData);
  raw(db.Gravity);
  raw(db.UnitSettings);
  for (const TSwapFile* st : std::initializer_list<const TSwapFile*>{
           &db.Loads(), &db.Loads().Flags(), &db.Loads().Polygons().IndexStore(),
           &db.Loads().Polygons().DataStore(), &db.LoadCases(), &db.LoadGroups(), &db.Masses(),
           &db.AnalysisParams(), &db.Combinations()})
    image += Bytes(*st) + "|";
  // Critical combinations, the exchange data and the background are not read as single stores;
  // their own writers put them into a temporary packed file and the image takes the result. A
  // change in what these writers store therefore changes the image too.
  TPackedFile critical;
  critical.Create();
  db.CriticalCombinations().WriteToModelFile(critical);
  // Index and entries are both taken, each with its block id in front, so bytes moving from one
  // block to the other are seen.
  for (uint16_t id : {TDBMertKombListObj::kIndexBlock, TDBMertKombListObj::kEntryBlock}) {
    std::string b(size_t(critical.GetBlockSize(id)), '\0');
    critical.ReadBlock(id, b.data(), int32_t(b.size()));
    image += std::to_string(id) + ":" + b;
  }
  TPackedFile exchange;
  exchange.Create();
  db.CombinationExchange().WriteToModelFile(exchange);
  std::string x(size_t(exchange.GetBlockSize(kCombinationExchangeBlock)), '\0');
  exchange.ReadBlock(kCombinationExchangeBlock, x.data(), int32_t(x.size()));
  image += "611:" + x;
  image += std::to_string(db.DesignCode().CodeId()) + ":";
  image.append(reinterpret_cast<const char*>(db.DesignCode().Params().data()), db.DesignCode().Params().size());
  TPackedFile background;
  background.Create();
  db.Background().SaveToPacked(background, 1);
  // Here the packed file itself is read as one run of bytes, so the order in which the background
  // writes its blocks counts as well.
  std::string bg(size_t(background.Count()), '\0');
  background.GetRange(1, background.Count(), bg.data());
  image += bg + "|";
  std::string layouts(size_t(db.TablaParam().Count()), '\0');
  // The store is read from record 1, so an empty one has to be passed over, as in Bytes.
  if (!layouts.empty()) db.TablaParam().GetRange(1, int64_t(layouts.size()), layouts.data());
  image += "366:" + layouts + "|";
  for (uint16_t id : ForeignBlockIds()) {
    std::string b(size_t(db.Kept().Size(id)), '\0');
    db.Kept().Read(id, 0, int32_t(b.size()), b.data());
    image += std::to_string(id) + ":" + b;
  }
  for (bool nonlinear : {false, true}) image += "|flags:" + Bytes(db.EnvelopeFlags(nonlinear));
  return image;
}

// Fills in the case, entity and kind and leaves the rest zero. Nothing is added to a model; the
// caller does that, and must choose an entity that fits the kind.
TTeherRec MakeLoad(int32_t loadCase, int32_t entity, uint8_t kind) {
  TTeherRec r{};
  r.Case = loadCase;
  r.Entity = entity;
  r.Kind = kind;
  return r;
}

// Brings the number of load cases up to n, which is a total and not an increase: with one case
// present and n = 3 it adds C2 and C3, and with n at or below the present count it adds none. The
// start is worked out once, before the count begins to grow.
void AddLoadCases(TKorvDataBase& db, int n) {
  for (int64_t k = db.LoadCases().Count() + 1; k <= n; ++k) {
    TTeherEsetRec c{};
    TDBTeherEsetObj::SetCaseName(c, "C" + std::to_string(k));
    db.LoadCases().AddCase(c);
  }
}

// Returns copies of the loads in table order. Load numbers start at 1 and the vector at 0, so load
// 1 is all[0]; later changes to the model do not reach the copies.
std::vector<TTeherRec> AllLoads(TKorvDataBase& db) {
  std::vector<TTeherRec> all(size_t(db.Loads().Count()));
  for (size_t i = 0; i < all.size(); ++i) db.Loads().GetLoad(int64_t(i + 1), all[i]);
  return all;
}

}  // namespace fixture
