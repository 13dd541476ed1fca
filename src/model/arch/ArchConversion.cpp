// The architectural model turned into structural elements: walls, slabs and
// roofs into domains, columns and beams into bars or ribs with their ACH_
// sections, walls and columns into supports of what rests on them. Every
// element made is linked to its object and put into the part of its floor
// and kind; every line made is marked, so that the caller can clean the
// geometry up afterwards. Nodes are added without looking for existing
// ones: the geometry check merges them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/arch/ArchModell.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/nodes_lines/LineRecords.h"
#include "foundation/geometry/PolygonGeom.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/stores/ObjDrotvaz.h"

namespace {

// Turns walls, slabs, roofs, columns and beams into nodes, lines, domains and supports of the
// attached database. SurfaceToDomains and ObjectToLine read the object's structural wireframe, add
// fresh nodes and lines, then the domain or member, and with a non-zero stiffness go on to the
// supports of walls and columns. The support methods first look for nodes, lines and supports
// already there and update what they find. Ribs and wall supports search the domains present at
// the time of the call, so slabs have to be converted before what refers to them.
bool ArchStiffnessIsZero(const TArchStiffness& s) {
  return std::all_of(s.begin(), s.end(), [](double v) { return v == 0; });
}

// Rows count from 0 and lie one after another, so row 2 is elements 6, 7 and 8.
TVector3 ArchRow(const double (&m)[9], int row) { return {m[3 * row], m[3 * row + 1], m[3 * row + 2]}; }

int32_t ArchNewNode(TKorvDataBase& db, const TVector3& p) {
  TNodeAttrRec attr{};
  TDBCspObj::InitAttr(attr);
  return int32_t(db.Nodes().AddNode(p, attr.DofMask, false, 0));
}

// The node within the model's tolerance of p, else a new one.
int32_t ArchNodeAt(TKorvDataBase& db, const TVector3& p) {
  if (const int64_t found = db.Nodes().FindCoord(p, 1, -1, db.ModelTolerance())) return int32_t(found);
  return ArchNewNode(db, p);
}

// Callers pass the smaller node number first; the sense of travel round a contour is kept in its
// edges instead.
int32_t ArchPlainLine(TKorvDataBase& db, int32_t a, int32_t b) {
  TLineAttrRec attr{};
  TLineFpAttrRec fp{};
  TDBVonalObj::InitAttr(attr);
  TDBVonalObj::InitFpAttr(fp);
  const int32_t line = int32_t(db.Lines().AddLine({a, b}, lkPlain, false, fp, attr));
  db.Lines().SetFlag(line, kArchLineMark, true);
  return line;
}

// A reference of kind 1 (a direction) at p, found or added.
int32_t ArchDirectionReference(TKorvDataBase& db, const TVector3& p, const TVector3& direction) {
  TReferenceRec r{};
  r.Kind = rkVector;
  r.P1 = p;
  r.P2 = direction;
  if (const int64_t found = db.References().FindReference(r)) return int32_t(found);
  return int32_t(db.References().AddReference(r));
}

// The first two domains that hold both points, holes not tested.
void ArchDomainsHolding(const TKorvDataBase& db, const TVector3& a, const TVector3& b, int32_t& first,
                        int32_t& second) {
  // Domain numbers start at 1, so 0 stands for none, and the lower-numbered domain comes first.
  first = second = 0;
  const TDBRegioObj& domains = db.Domains();
  for (int64_t d = 1; d <= domains.Count() && second == 0; ++d) {
    if (!domains.ContainsPoint(a, d, false, nullptr) || !domains.ContainsPoint(b, d, false, nullptr)) continue;
    if (first == 0) first = int32_t(d);
    else second = int32_t(d);
  }
}

}  // namespace

void TArchModell::SurfaceToDomains(int32_t object, const TDomainProps& props, const TArchStiffness& stiffness) {
  const uint16_t kind = GetObjectType(object);
  // The kind is tested as a range, so any kind numbered between akWall and akRoof passes as a
  // surface.
  if (!database_ || kind < akWall || kind > akRoof) return;
  TKorvDataBase& db = *database_;
  const std::unique_ptr<TObjDrotvaz> wire = BuildStructuralWireframe(object);
  if (wire->Count() != 1) return;
  TDrotvazEntry entry{};
  wire->GetEntry(1, entry);
  TArchWireUser user{};
  // The entry's user bytes carry the first polygon and the polygon count; copying them out avoids
  // reading through a pointer of the wrong type or alignment.
  std::memcpy(&user, entry.User, sizeof user);
  const int64_t part = db.Parts().FindAutoPart(GetObjectFloor(object), kind);
  int32_t counter = 0;
  // The domain of the contour last met; a hole goes only there.
  int64_t contourDomain = 0;
  TVector3 contourNormal{};
  TRegioPoliDataA wireEdges, edges;
  TVector3A points;
  for (int32_t k = 0; k < user.PolygonCount; ++k) {
    TDrotvazPoliRec poly{};
    if (!wire->Polygons().GetEntry(user.FirstPolygon + k, poly)) continue;
    const bool hole = poly.Flag != 0;
    wire->Polygons().GetEdges(user.FirstPolygon + k, wireEdges);
    // A contour that yields no domain resets contourDomain to 0. Without that, its holes would be
    // cut into the domain of an earlier contour instead of being counted as skipped.
    if (wireEdges.empty()) {
      if (!hole) contourDomain = 0;
      else ++skippedHoles_;
      continue;
    }
    wire->PolygonPoints(wireEdges, points);
    TVector3 normal{};
    PolygonNormal(points, normal);
    const bool flat = normal.x == 0 && normal.y == 0 && normal.z == 0;
    if (hole && (contourDomain == 0 || flat)) {
      ++skippedHoles_;
      continue;
    }
    if (!hole && flat) {
      contourDomain = 0;
      continue;
    }
    // One new node per corner, the last edge closing on the first.
    const size_t m = wireEdges.size();
    std::vector<int32_t> corner(m);
    for (size_t i = 0; i < m; ++i) corner[i] = ArchNewNode(db, points[i]);
    edges.clear();
    for (size_t i = 0; i < m; ++i) {
      const int32_t a = corner[i], b = corner[(i + 1) % m];
      const int32_t line = ArchPlainLine(db, std::min(a, b), std::max(a, b));
      edges.push_back({line, uint8_t(a <= b ? 1 : 2)});
    }
    if (hole) {
      // A hole has to run the opposite way round to its contour. A positive product of the two
      // normals means both run the same way, so the hole is reversed.
      if (VecDot(normal, contourNormal) > 0) TDBRegioObj::ReverseEdges(edges, edges);
      db.Domains().AddHole(contourDomain, edges);
      continue;
    }
    // Counts the contours that become domains and also picks the polygon to measure. With a
    // polygon count of 1, the third domain falls back to polygon 1.
    ++counter;
    // A copy for each domain, so that a thickness measured for one does not carry over to the
    // next.
    TDomainProps block = props;
    if (block.Thickness == 0) {
      // Only polygon 1 can be measured for the later domains of an object
      // read from a file.
      double lo = 0, hi = 0;
      GetThicknessRange(object, lo, counter <= GetPolygonCount(object) ? counter : 1, hi);
      block.Thickness = float(hi);
    }
    // A negative thickness asks for the thickest layer, a positive one is used as given. If the
    // layers give 0, the next step measures the object.
    if (block.Thickness < 0) block.Thickness = float(GetThickestLayer(object));
    // An object without layers has no thickest one: it is measured instead
    // of making a domain without thickness.
    if (block.Thickness <= 0) {
      double lo = 0, hi = 0;
      GetThicknessRange(object, lo, counter <= GetPolygonCount(object) ? counter : 1, hi);
      block.Thickness = float(hi);
    }
    const int64_t d = db.Domains().AddDomain(edges, block, normal);
    db.Domains().ArchLinks().SetValue(d, object);
    if (part > 0) db.Parts().AddDomainWithLines(part, int32_t(d));
    contourDomain = d;
    contourNormal = normal;
    // This waits for AddDomain because the supports need the domain's number; with it given, new
    // supports skip the search for domains by position.
    if (kind == akWall && !ArchStiffnessIsZero(stiffness)) WallToLineSupports(object, stiffness, true, int32_t(d));
  }
}

// Wireframe points 1 and 2 are the ends of the axis. Nothing is made without a single wireframe
// entry, with an axis no longer than the tolerance, or without a section or material. These tests
// come before the nodes are added, so a refusal leaves no stray nodes behind.
void TArchModell::ObjectToLine(int32_t object, uint8_t lineKind, const TArchStiffness& stiffness,
                               const TLineAttrRec& attribute) {
  const uint16_t kind = GetObjectType(object);
  if (!database_ || (kind != akColumn && kind != akBeam)) return;
  TKorvDataBase& db = *database_;
  const std::unique_ptr<TObjDrotvaz> wire = BuildStructuralWireframe(object);
  if (wire->Count() != 1 || wire->Points().Count() < 2) return;
  TVector3 a, b;
  wire->Points().GetCoord(1, a);
  wire->Points().GetCoord(2, b);
  if (PointDistance(a, b) <= GeomSmallTolerance) return;
  TLineAttrRec attr = attribute;
  // A section or reference given by the caller wins; 0 asks for the one derived from the object.
  if (attr.Section == 0) attr.Section = GetObjectSection(object);
  if (attr.Section == 0 || attr.Material == 0) return;
  if (attr.ZReference == 0) attr.ZReference = GetLineReference(object, a);
  attr.Direction = 1;
  // The end blocks keep to the lower and the upper end.
  if (!(a.z < b.z)) {
    // Only the attribute is turned round, the line still runs from a to b. Ends of equal height
    // come here too, as the test wants a strictly lower start.
    TLineAttrRec reversed{};
    TDBVonalObj::ReverseAttr(attr, reversed);
    attr = reversed;
  }
  const int32_t na = ArchNewNode(db, a), nb = ArchNewNode(db, b);
  TLineFpAttrRec fp{};
  TDBVonalObj::InitFpAttr(fp);
  TDBVonalObj& lines = db.Lines();
  const int32_t line = int32_t(lines.AddLine({na, nb}, lineKind, false, fp, attr));
  lines.SetDefaultStartEnd(line);
  lines.SetFlag(line, kArchLineMark, true);
  lines.ArchRefs().SetValue(line, object);
  if (const int64_t part = db.Parts().FindAutoPart(GetObjectFloor(object), kind))
    db.Parts().AddMembers(part, 1, &line, pmLine);
  db.Members().Add(&line, 0);
  // Has to follow AddLine, since the nodes, attribute and local system are read back from the
  // database by line number.
  if (kind == akBeam && lineKind == lkRib) SetRibEccentricity(object, line);
  if (kind == akColumn && !ArchStiffnessIsZero(stiffness)) ObjectToSupports(object, stiffness, true);
}

// A wall passes domain 0 from here, so each new support looks up to two domains holding its
// segment.
void TArchModell::ObjectToSupports(int32_t object, const TArchStiffness& stiffness, bool lower) {
  if (ArchStiffnessIsZero(stiffness)) return;
  const uint16_t kind = GetObjectType(object);
  if (kind == akColumn) ColumnToSupports(object, stiffness, lower);
  else if (kind == akWall) WallToLineSupports(object, stiffness, lower, 0);
}

// Puts three supports on the node at the chosen end: a global one, and two along the first two
// rows of the object's polygon matrix.
bool TArchModell::ColumnToSupports(int32_t object, const TArchStiffness& s, bool lowerEnd) {
  if (!database_ || GetObjectType(object) != akColumn) return false;
  TKorvDataBase& db = *database_;
  const std::unique_ptr<TObjDrotvaz> wire = BuildStructuralWireframe(object);
  if (wire->Points().Count() < 2) return false;
  TVector3 a, b;
  wire->Points().GetCoord(1, a);
  wire->Points().GetCoord(2, b);
  // On equal heights the second node serves both ends.
  const TVector3 end = a.z == b.z ? b : (lowerEnd ? (a.z < b.z ? a : b) : (a.z > b.z ? a : b));
  const int32_t node = ArchNodeAt(db, end);
  TDBTamaszObj& supports = db.Supports();
  // A found number of 0 means there is no such support yet. The link is set in both cases, so an
  // existing support passes to the object converted last.
  auto putOrAdd = [&](int64_t found, TSupportRec r) {
    const int64_t i = found ? found : supports.AddSupport(r);
    if (found) supports.PutSupport(found, r);
    supports.ArchLinks().SetValue(i, object);
  };
  {
    TSupportRec r{};
    const int64_t found = supports.FindNodeSupport(node);
    // An existing support is read first so that its other stiffnesses survive: entries 2 and 5 are
    // the ones replaced.
    if (found) supports.GetSupport(found, r);
    else r.Kind = skGlobal;
    r.Stiffness[2] = s[0];
    r.Stiffness[5] = s[3];
    r.Node = node;
    putOrAdd(found, r);
  }
  double m[9];
  GetPolygonMatrix(object, 1, m);
  for (int k = 1; k <= 2; ++k) {
    // An equal reference is reused and keeps its number, which is how the support is found again
    // when the same column is converted twice.
    const int32_t ref = ArchDirectionReference(db, end, ArchRow(m, k - 1));
    TSupportRec r{};
    const int64_t found = supports.FindReferenceSupport(node, ref);
    if (found) {
      supports.GetSupport(found, r);
    } else {
      r.Kind = skByReference;
      r.Node = node;
      r.Ref = ref;
    }
    // For k = 1 the values are s[1] and s[4] along row 0, for k = 2 they are s[2] and s[5] along
    // row 1; s[0] and s[3] went to the global support.
    r.Stiffness[0] = s[size_t(k)];
    r.Stiffness[3] = s[size_t(k + 3)];
    putOrAdd(found, r);
  }
  return true;
}

// Returns true once at least one segment has had a support added or updated.
bool TArchModell::WallToLineSupports(int32_t object, const TArchStiffness& s, bool lowerEdge, int32_t domain) {
  if (!database_ || ArchStiffnessIsZero(s)) return false;
  TKorvDataBase& db = *database_;
  TVector3A segments;
  GetWallEdgeSegments(object, lowerEdge, segments, 0);
  TDBTamaszObj& supports = db.Supports();
  bool made = false;
  // Points come in pairs, one pair per segment. Writing k + 1 < size keeps an empty list out,
  // where size - 1 would wrap round to a huge number.
  for (size_t k = 0; k + 1 < segments.size(); k += 2) {
    int32_t a = ArchNodeAt(db, segments[k]), b = ArchNodeAt(db, segments[k + 1]);
    // Plain lines are stored with the smaller node first, so the search asks in that order. Ends
    // within the tolerance can share one node, and such a segment has no line to support.
    if (a > b) std::swap(a, b);
    if (a == b) continue;
    int32_t line = db.Lines().FindLineAt(a, b);
    if (line == 0) line = ArchPlainLine(db, a, b);
    TSupportRec r{};
    if (const int64_t found = supports.FindLineSupport(line)) {
      supports.GetSupport(found, r);
      std::memcpy(r.Stiffness, s.data(), sizeof r.Stiffness);  // the record is packed
      r.Kind = skLineEdge;
      // With domain 0 an existing support keeps the domains it already had.
      if (domain != 0) {
        r.Domain[0] = domain;
        r.Domain[1] = 0;
      }
      supports.PutSupport(found, r);
      supports.ArchLinks().SetValue(found, object);
      made = true;
      continue;
    }
    std::memcpy(r.Stiffness, s.data(), sizeof r.Stiffness);  // the record is packed
    r.Kind = lowerEdge ? skLineGlobal : skLineEdge;
    r.Ref = line;
    int32_t d1 = domain, d2 = 0;
    // A segment that lies in no domain gets no support; a line just made for it stays, marked for
    // the clean-up.
    if (d1 == 0) ArchDomainsHolding(db, segments[k], segments[k + 1], d1, d2);
    if (d1 == 0) continue;
    r.Domain[0] = d1;
    r.Domain[1] = d2;
    const int64_t i = supports.AddSupport(r);
    supports.ArchLinks().SetValue(i, object);
    made = true;
  }
  return made;
}

void TArchModell::SetRibEccentricity(int32_t object, int64_t line) {
  if (!database_ || GetObjectType(object) != akBeam) return;
  TKorvDataBase& db = *database_;
  TDBVonalObj& lines = db.Lines();
  if (line < 1 || line > lines.Count() || lines.GetKind(line) != lkRib) return;
  TLineNodeRec ends{};
  lines.GetLine(line, ends);
  TVector3 a, b;
  db.Nodes().GetCoord(ends.N1, a);
  db.Nodes().GetCoord(ends.N2, b);
  int32_t d1 = 0, d2 = 0;
  ArchDomainsHolding(db, a, b, d1, d2);
  // Without a slab around both ends the rib's attribute stays as it was. Where two domains hold
  // it, the first one's thickness counts and the second is merely recorded.
  if (d1 == 0) return;
  TDomainRec domain{};
  db.Domains().GetDomain(d1, domain);
  const double t = domain.Props.Thickness;
  const double e = GetLocalDepth(object);
  // The middle of the ring at the beam's start, without its repeated vertex.
  TVector3A ring;
  GetPolygonWorldVertices(object, 1, ring);
  // Half of the points belong to the start ring, whose last point repeats the first: ten points
  // give n = 5 and the mean of four corners. The test below also keeps n - 1 from being 0 in the
  // division.
  const size_t n = ring.size() / 2;
  if (n < 2) return;
  TVector3 c{};
  for (size_t i = 0; i + 1 < n; ++i) c = {c.x + ring[i].x, c.y + ring[i].y, c.z + ring[i].z};
  c = {c.x / double(n - 1), c.y / double(n - 1), c.z / double(n - 1)};
  TLocalFrame frame;
  lines.GetLocalSystem(line, frame);
  // Signed distance from the line's start to the beam's middle along the third local axis; the
  // sign tells on which side of the slab the beam hangs.
  const double d = VecDot({c.x - a.x, c.y - a.y, c.z - a.z}, frame[2]);
  TLineAttrRec attr{};
  lines.GetAttr(line, attr);
  attr.Rib.Domain[0] = d1;
  attr.Rib.Domain[1] = d2;
  attr.Rib.Reserved = 0;
  attr.Rib.EccentricityY = 0;
  attr.Rib.EccentricityZ = float(d);
  // When the beam already reaches past the slab's far face, section and offset stay as measured.
  // Otherwise the section is deepened: with t = 0.2, e = 0.4 and d = 0.3 the beam spans 0.1 to 0.5
  // and the slab -0.1 to 0.1, so f = 0.6 and the axis moves to 0.2.
  if (!(std::fabs(d) - e / 2 < -t / 2)) {
    // The section reaches from the slab's top to the beam's bottom, its
    // axis at the middle of that depth.
    const double f = std::fabs(d) + t / 2 + e / 2;
    if (const int32_t section = MakeSection(object, f)) attr.Section = section;
    attr.Rib.EccentricityZ = float(SignTol(d) * (f / 2 - t / 2));
  }
  lines.SetAttr(line, attr);
}

// Returns 0 where the line needs no reference of its own, or where no default direction can be
// worked out to compare with.
int32_t TArchModell::GetLineReference(int32_t object, const TVector3& point) {
  const uint16_t kind = GetObjectType(object);
  if (!database_ || (kind != akColumn && kind != akBeam)) return 0;
  double m[9];
  GetPolygonMatrix(object, 1, m);
  // The matrix's second row is the direction wanted for the line's local z, its third row the way
  // the line is taken to run.
  const TVector3 y = ArchRow(m, 1), z = ArchRow(m, 2);
  TVector3 byDefault{};
  const TVector3 along{point.x + z.x, point.y + z.y, point.z + z.z};
  if (!TDBVonalObj::DefaultZDirection(point, along, byDefault)) return 0;
  // For unit vectors 0.9999 is an angle of about 0.8 degrees; closer than that, the default
  // serves. An opposite direction gives -1 and does get a reference.
  if (VecDot(y, byDefault) >= 0.9999) return 0;
  return ArchDirectionReference(*database_, point, y);
}
