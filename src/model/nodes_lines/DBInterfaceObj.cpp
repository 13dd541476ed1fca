/*
 * Keeps the table of interfaces, each joining two nodes, two lines or two surfaces, with a flag
 * word beside each record. The geometry methods build on one another: the ends give the base
 * point, the base point gives the orientation point, and these give the local frame. When another
 * table is renumbered, its map comes in through one of the renumbering methods, which rewrite the
 * stored indices and drop interfaces that lost something they need. Deletion goes through the
 * selection flags, so the methods that look for bad records clear the user's selection first.
 * Dividing or splitting adds new records for the pieces.
 */
#include "model/nodes_lines/DBInterfaceObj.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "model/core/ChangeSet.h"
#include "model/core/DeletionMap.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

TLocalFrame Frame(const TVector3& a, const TVector3& b, const TVector3& c) {
  TMatrix3 m;
  FrameFromPoints(a, b, c, m);
  return FrameOfMatrix(m);
}

TVector3 Plus(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Minus(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// A positive index renumbered; lost is set when its item is gone. By value:
// the record's fields are byte-aligned.
int32_t Renumber(const TSwapLong& map, int32_t i, bool& lost) {
  // Zero and negative values stand for no reference and pass through unchanged, without counting
  // as a loss. The flag is only ever raised, so one variable can gather the result of several
  // calls.
  if (i <= 0) return i;
  i = Renumbered(map, i);
  lost |= i == 0;
  return i;
}

}  // namespace

void TDBInterfaceObj::Create(TKorvDataBase* owner) {
  owner_ = owner;
  TSwapFile::Create(int32_t(sizeof(TInterfaceRec)));
  flags_.Create();
}

void TDBInterfaceObj::Clear() {
  TSwapFile::Clear();
  flags_.Clear();
}

void TDBInterfaceObj::MemoryMoved() {
  // The typed view of the pages must be taken again whenever they move, and is null while the
  // table is not in memory. A reference into it does not outlive a call that may grow the table.
  records_ = inMemory_ ? reinterpret_cast<TInterfaceRec*>(pages_) : nullptr;
  TSwapFile::MemoryMoved();
}

void TDBInterfaceObj::PutInterface(int64_t i, const TInterfaceRec& r) {
  // An index out of range or a record equal byte for byte is ignored, so no index is dropped and
  // no change is reported for it.
  if (i < 1 || i > Count() || std::memcmp(&records_[i - 1], &r, sizeof r) == 0) return;
  Put(i, &r);
  // The line -> interface index reads the sides and lines written here.
  owner_->Lines().InvalidateInterfaceChain();
  owner_->Changed(TDBChangeSet{ckLineElements} | kModelChanged);
}

int64_t TDBInterfaceObj::AddInterface(const TInterfaceRec& r) {
  // The flag store must be level with the records first, or the word added below would land at
  // another interface's index.
  FixFlagCount();
  const int64_t i = Append(&r);
  flags_.Add(DefaultNewRecordFlags);
  SetLineKinds(i);
  owner_->Changed(TDBChangeSet{ckLineElements, ckLineInterfaces} | kModelChanged);
  return i;
}

// Gives the lines that join the two sides their interface kind: one line for a node interface, two
// for a line interface, none for the other kinds. With i = 0 it goes through the whole table,
// otherwise through record i alone, which must exist.
void TDBInterfaceObj::SetLineKinds(int64_t i) {
  TDBVonalObj& lines = owner_->Lines();
  auto mark = [&](int32_t line, uint8_t kind) {
    if (line >= 1 && line <= lines.Count()) lines.SetKind(line, kind);
  };
  for (int64_t k = i == 0 ? 1 : i; k <= (i == 0 ? Count() : i); ++k) {
    const TInterfaceRec& r = records_[k - 1];
    if (r.Kind == ikNodes) {
      mark(r.Lines[0], lkInterface0);
    } else if (r.Kind == ikLines) {
      mark(r.Lines[0], lkInterface1);
      mark(r.Lines[1], lkInterface1);
    }
  }
}

void TDBInterfaceObj::SelectList(const TSwapLong& list, bool clearFirst) {
  if (clearFirst) flags_.SelectAll(false);
  flags_.SelectListed(list, Count());
}

// kinds is a set of bits, one per kind: the value 5 counts kinds 0 and 2. A kind of 8 or more has
// no bit in the byte and is never counted.
int64_t TDBInterfaceObj::CountOfKinds(uint8_t kinds) const {
  int64_t n = 0;
  for (int64_t i = 1; i <= Count(); ++i)
    if (records_[i - 1].Kind < 8 && (kinds >> records_[i - 1].Kind) & 1) ++n;
  return n;
}

int64_t TDBInterfaceObj::CountSelectedOfKinds(uint8_t kinds) const {
  int64_t n = 0;
  for (int64_t i = 1; i <= Count(); ++i)
    if (records_[i - 1].Kind < 8 && (kinds >> records_[i - 1].Kind) & 1 && flags_.HasFlag(i, kFlagsSelected)) ++n;
  return n;
}

int64_t TDBInterfaceObj::FirstOfLine(int64_t line) {
  TChainFile& chain = owner_->Lines().GetInterfaceChain();
  if (line < 1 || line > chain.Count()) return 0;
  // The chain has a single walk position, shared by all its readers. It is saved and put back so
  // that a caller already walking the chain keeps its place.
  const TChainFile::WalkState saved = chain.GetWalk();
  int32_t first = 0;
  chain.First(line);
  chain.NextPayload(&first);
  chain.SetWalk(saved);
  return first;
}

// --- Geometry ---

TVector3 TDBInterfaceObj::NodePoint(int32_t n) const {
  TVector3 p;
  owner_->Nodes().GetCoord(n, p);
  return p;
}

// The point at the record's position on the way from a to b. Position is a fraction of the way, or
// a length when PositionIsDistance is 1: with a and b 4 apart, a distance of 1 becomes t = 0.25.
// Nothing clamps t, so a value above 1 lies beyond b.
TVector3 TDBInterfaceObj::Toward(const TInterfaceRec& r, const TVector3& a, const TVector3& b) const {
  const TVector3 d = Minus(b, a);
  double t = r.Position;
  if (r.PositionIsDistance == 1) {
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Coinciding points give no direction, and dividing by the length would fail.
    if (length == 0) return a;
    t /= length;
  }
  return {a.x + d.x * t, a.y + d.y * t, a.z + d.z * t};
}

// Gives side 1 of a line interface as shifted toward side 2. Each of its end nodes moves along the
// joining line there, Lines[0] at the first node and Lines[1] at the second, by the record's
// position.
void TDBInterfaceObj::MovedEnds(const TInterfaceRec& r, TVector3& a, TVector3& b) const {
  const TDBVonalObj& lines = owner_->Lines();
  const int64_t n = lines.Count();
  TLineNodeRec first{}, rung{};
  if (r.Side1 >= 1 && r.Side1 <= n) first = lines.Line(r.Side1);
  auto far = [&](int32_t line, int32_t near) {
    // A missing joining line is replaced by one that starts and ends at the near node, so that end
    // of the side stays where it is.
    rung = line >= 1 && line <= n ? lines.Line(line) : TLineNodeRec{near, near};
    return rung.N1 == near ? rung.N2 : rung.N1;
  };
  a = Toward(r, NodePoint(first.N1), NodePoint(far(r.Lines[0], first.N1)));
  b = Toward(r, NodePoint(first.N2), NodePoint(far(r.Lines[1], first.N2)));
}

// The points that stand for the two sides: the nodes themselves, the midpoints of the lines or the
// centres of the surfaces. A line or surface index out of range leaves its point at the origin, as
// does an unknown kind.
void TDBInterfaceObj::GetEnds(int64_t i, TVector3& a, TVector3& b) const {
  a = b = TVector3{};
  if (i < 1 || i > Count()) return;
  const TInterfaceRec& r = records_[i - 1];
  const TDBVonalObj& lines = owner_->Lines();
  const TDBFeluletObj& surfaces = owner_->Surfaces();
  switch (r.Kind) {
    case ikNodes:
      a = NodePoint(r.Side1);
      b = NodePoint(r.Side2);
      break;
    case ikLines:
      if (r.Side1 >= 1 && r.Side1 <= lines.Count()) lines.GetMidPoint(r.Side1, a);
      if (r.Side2 >= 1 && r.Side2 <= lines.Count()) lines.GetMidPoint(r.Side2, b);
      break;
    case ikSurfaces:
      if (r.Side1 >= 1 && r.Side1 <= surfaces.Count()) surfaces.GetCentre(r.Side1, a);
      if (r.Side2 >= 1 && r.Side2 <= surfaces.Count()) surfaces.GetCentre(r.Side2, b);
      break;
    default:
      break;
  }
}

// The distance between the two side points. An index out of range gives two equal points and so 0.
double TDBInterfaceObj::GetLength(int64_t i) const {
  TVector3 a, b;
  GetEnds(i, a, b);
  const TVector3 d = Minus(b, a);
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

void TDBInterfaceObj::GetBasePoint(int64_t i, TVector3& p) const {
  p = TVector3{};
  if (i < 1 || i > Count()) return;
  const TInterfaceRec& r = records_[i - 1];
  // A line interface is based at the start of its shifted side, not between the midpoints that
  // GetEnds returns, so that the base fits the frame built from MovedEnds.
  if (r.Kind == ikLines) {
    TVector3 b;
    MovedEnds(r, p, b);
    return;
  }
  TVector3 a, b;
  GetEnds(i, a, b);
  if (r.Kind == ikNodes || r.Kind == ikSurfaces) p = Toward(r, a, b);
}

// Turns a reference into a point to aim at. A point reference is used where it stands, while a
// vector or axis gives only a direction and is laid off from base. Any other kind returns false
// and leaves p as it was.
bool TDBInterfaceObj::ReferencePoint(int32_t ref, const TVector3& base, TVector3& p) const {
  TReferenceRec rr;
  owner_->References().GetReference(ref, rr);
  switch (rr.Kind) {
    case rkPoint:
      p = TVector3{rr.P1.x, rr.P1.y, rr.P1.z};
      return true;
    case rkVector:
    case rkAxis:
      p = Plus(base, TVector3{rr.P2.x, rr.P2.y, rr.P2.z});
      return true;
    default:
      return false;
  }
}

// Finds the point that, with the base point, orients the local axes; which fields are read depends
// on the axis rule. An index out of range or an unknown rule leaves p as the caller set it.
void TDBInterfaceObj::GetOrientationPoint(int64_t i, TVector3& p) const {
  if (i < 1 || i > Count()) return;
  const TInterfaceRec& r = records_[i - 1];
  TVector3 base;
  GetBasePoint(i, base);
  const TDBVonalObj& lines = owner_->Lines();
  const TDBFeluletObj& surfaces = owner_->Surfaces();
  switch (r.AxisRule) {
    case iarGeometry:
    case iarReferences:
      if (r.Kind == ikNodes) ReferencePoint(r.ZReference, base, p);
      else p = TVector3{};
      return;
    case iarGlobal:
      p = Plus(base, TVector3{0, 0, 1});
      return;
    case iarLine:
      if (r.Kind == ikNodes && r.AxisRef >= 1 && r.AxisRef <= lines.Count()) {
        const TVector3 start = NodePoint(lines.Line(r.AxisRef).N1);
        // The line's reference point is measured from its own start, and that offset is then laid
        // off from the interface's base point.
        TVector3 q = start;
        lines.GetLocalRefPoint(r.AxisRef, q);
        p = Plus(base, Minus(q, start));
      } else if (r.Kind == ikLines && r.Side1 >= 1 && r.Side1 <= lines.Count() && r.Side2 >= 1 &&
                 r.Side2 <= lines.Count()) {
        TVector3 m1, m2;
        lines.GetMidPoint(r.Side1, m1);
        lines.GetMidPoint(r.Side2, m2);
        // Carries the step from side 1 to side 2 on by the same amount: midpoints at x = 0 and x =
        // 2 give a point at x = 4.
        p = Plus(m2, Minus(m2, m1));
      } else {
        p = TVector3{};
      }
      return;
    case iarSurface: {
      // A node interface names its surface in AxisRef, while a surface interface uses its own
      // first side. A line interface has none here and gets the origin.
      const int32_t s = r.Kind == ikNodes ? r.AxisRef : r.Kind == ikSurfaces ? r.Side1 : 0;
      TVector3 n;
      if (s >= 1 && s <= surfaces.Count() && surfaces.GetNormal(s, n)) p = Plus(base, n);
      else p = s >= 1 && s <= surfaces.Count() ? base : TVector3{};
      return;
    }
    case iarNodes:
      p = r.Kind == ikNodes ? NodePoint(r.AxisRefZ) : TVector3{};
      return;
    default:
      return;
  }
}

// Builds the frame from the base point, a point along the first axis and the orientation point, or
// takes over the frame of the line or surface the rule names. Where a rule does not fit the kind
// the frame is mostly set to zero; under iarGeometry only a node interface writes m.
void TDBInterfaceObj::GetLocalSystem(int64_t i, TLocalFrame& m) const {
  if (i < 1 || i > Count()) return;
  const TInterfaceRec& r = records_[i - 1];
  const TLocalFrame zero{};
  TVector3 base, orient;
  GetBasePoint(i, base);
  GetOrientationPoint(i, orient);
  TVector3 a, b;
  // Only line interfaces take their first axis from the shifted side, so a and b are filled for
  // them alone and read only in branches for that kind.
  if (r.Kind == ikLines) MovedEnds(r, a, b);
  const TDBVonalObj& lines = owner_->Lines();
  const TDBFeluletObj& surfaces = owner_->Surfaces();
  switch (r.AxisRule) {
    case iarGeometry:
      if (r.Kind == ikNodes) m = Frame(NodePoint(r.Side1), NodePoint(r.Side2), orient);
      return;
    case iarGlobal:
      m = Frame(base, Plus(base, TVector3{1, 0, 0}), Plus(base, TVector3{0, 0, 1}));
      return;
    case iarReferences:
      if (r.Kind == ikNodes) {
        TVector3 d;
        // Without a usable reference the frame is aimed at the global origin.
        if (!ReferencePoint(r.XReference, base, d)) d = TVector3{};
        m = Frame(base, d, orient);
      } else {
        m = r.Kind == ikLines ? Frame(a, b, orient) : zero;
      }
      return;
    case iarLine:
      // Set first, so that a missing line or another kind of interface returns the zero frame.
      m = zero;
      if (r.Kind == ikNodes && r.AxisRef >= 1 && r.AxisRef <= lines.Count()) lines.GetLocalSystem(r.AxisRef, m);
      else if (r.Kind == ikLines) m = Frame(a, b, orient);
      return;
    case iarSurface: {
      m = zero;
      const int32_t s = r.Kind == ikNodes ? r.AxisRef : r.Kind == ikSurfaces ? r.Side1 : 0;
      if (s >= 1 && s <= surfaces.Count()) surfaces.GetLocalSystem(s, m);
      return;
    }
    case iarNodes:
      m = r.Kind == ikNodes ? Frame(base, NodePoint(r.AxisRef), NodePoint(r.AxisRefZ)) : zero;
      return;
    default:
      return;
  }
}

// --- Keeping the interfaces valid ---

void TDBInterfaceObj::Validate() {
  owner_->ProcessChanges({ckLineFlags});
  FixFlagCount();
  // DeleteInterfaces(0) removes whatever is selected, so an earlier selection must be cleared or
  // it would be deleted too. It is lost even when every interface proves valid.
  SelectAll(false);
  const TDBVonalObj& lines = owner_->Lines();
  const TDBFeluletObj& surfaces = owner_->Surfaces();
  auto sideLine = [&](int32_t l) {
    if (l < 1 || l > lines.Count()) return false;
    const uint8_t k = lines.GetKind(l);
    return k != lkTruss && k != lkBeam && k != lkSpring && k != lkGap;
  };
  auto sideSurface = [&](int32_t s) {
    if (s < 1 || s > surfaces.Count()) return false;
    const uint8_t k = surfaces.Surface(s).Kind;
    return k == ekPlate || k == ekShell;
  };
  for (int64_t i = 1; i <= Count(); ++i) {
    const TInterfaceRec& r = records_[i - 1];
    const bool valid = r.Kind == ikLines      ? sideLine(r.Side1) && sideLine(r.Side2)
                       : r.Kind == ikSurfaces ? sideSurface(r.Side1) && sideSurface(r.Side2)
                                              : true;
    if (!valid) flags_.SetFlags(i, kFlagsSelected);
  }
  if (SelectedCount() > 0) DeleteInterfaces(0);
}

// Deletes interface d, or every selected one when d = 0, and closes the gaps.
void TDBInterfaceObj::DeleteInterfaces(int64_t d) {
  FixFlagCount();
  const int64_t n = Count();
  TSwapLong map;
  map.Create();
  // The choice is fixed here before either store is compacted. Asking the flags during the
  // deletion would read words that are themselves being moved.
  std::vector<uint8_t> deleted(size_t(n) + 1, 0);
  int32_t next = 0;
  for (int64_t i = 1; i <= n; ++i) {
    deleted[size_t(i)] = d == 0 ? flags_.HasFlag(i, kFlagsSelected) : i == d;
    // Deleted records map to 0 and the others to their new index: deleting 2 of 4 gives 1, 0, 2,
    // 3.
    map.SetValue(i, deleted[size_t(i)] ? 0 : ++next);
  }
  // Nothing was chosen, so nothing is reported or marked as changed. A d outside the table ends
  // here as well.
  if (next == n) return;
  // Reported while the records still stand under their old indices.
  owners::ReportRenumber(*owner_, owners::kReportInterfaces, map);
  auto gone = [](int64_t i, void*, void* param) { return (*static_cast<std::vector<uint8_t>*>(param))[size_t(i)] != 0; };
  DeleteWhere(&deleted, gone);
  flags_.DeleteWhere(&deleted, gone);
  owner_->Changed(TDBChangeSet{ckLineElements, ckLineFlags, ckLineInterfaces} | kModelChanged);
}

// Deletes interfaces holding an index that lies outside its table, and returns how many there
// were. Only the fields that the kind and axis rule call for are checked, so an unused field
// cannot cost an interface its place.
int32_t TDBInterfaceObj::DropDanglingReferences() {
  FixFlagCount();
  const int64_t nodes = owner_->Nodes().Count(), lines = owner_->Lines().Count();
  const int64_t surfaces = owner_->Surfaces().Count(), references = owner_->References().Count();
  auto in = [](int32_t v, int64_t count) { return v >= 1 && v <= count; };
  // A reference may be absent, so 0 is accepted here, unlike for nodes, lines and surfaces.
  auto refOrNone = [](int32_t v, int64_t count) { return v >= 0 && v <= count; };
  std::vector<int64_t> dangling;
  for (int64_t i = 1; i <= Count(); ++i) {
    const TInterfaceRec r = records_[i - 1];
    bool ok = r.Kind == ikNodes      ? in(r.Side1, nodes) && in(r.Side2, nodes) && in(r.Lines[0], lines)
              : r.Kind == ikLines    ? in(r.Side1, lines) && in(r.Side2, lines) && in(r.Lines[0], lines) &&
                                        in(r.Lines[1], lines)
              : r.Kind == ikSurfaces ? in(r.Side1, surfaces) && in(r.Side2, surfaces)
                                     : true;
    if (r.AxisRule == iarLine && r.Kind == ikNodes) ok = ok && in(r.AxisRef, lines);
    if (r.AxisRule == iarSurface) ok = ok && in(r.AxisRef, surfaces);
    if (r.AxisRule == iarNodes) ok = ok && in(r.AxisRef, nodes) && in(r.AxisRefZ, nodes);
    if (r.AxisRule == iarReferences) ok = ok && refOrNone(r.XReference, references);
    if (r.AxisRule == iarGeometry || r.AxisRule == iarReferences) ok = ok && refOrNone(r.ZReference, references);
    if (!ok) dangling.push_back(i);
  }
  if (dangling.empty()) return 0;
  SelectAll(false);
  for (int64_t i : dangling) flags_.SetFlags(i, kFlagsSelected);
  owner_->Lines().InvalidateInterfaceChain();
  DeleteInterfaces(0);
  // Held to the range of the return type.
  return int32_t(std::min<size_t>(dangling.size(), INT32_MAX));
}

// Replaces an interface's lines by n pieces each and adds one interface per piece. The checks on
// all the lines come before the first division, so a bad index changes nothing.
void TDBInterfaceObj::Divide(int64_t i, int32_t n) {
  if (n < 2 || i < 1 || i > Count()) return;
  const TInterfaceRec r = Interface(i);
  TDBVonalObj& lines = owner_->Lines();
  TDBCspObj& nodes = owner_->Nodes();
  auto valid = [&](int32_t l) { return l >= 1 && l <= lines.Count(); };
  // The nodes along a divided line from its first stored node: its pieces
  // run that way, the last one stored from the line's second node.
  auto divide = [&](int32_t line, int64_t& first, std::vector<int32_t>& along) {
    // Copied before the division, which changes the line table. New nodes are numbered from the
    // old node count on: with 20 nodes, n = 3 and ends 4 and 9, along becomes 4, 21, 22, 9.
    const TLineNodeRec ends = lines.Line(line);
    const int32_t before = int32_t(nodes.Count());
    first = lines.DivideEqual(line, n, false);
    along.assign(1, ends.N1);
    for (int32_t k = 1; k < n; ++k) along.push_back(before + k);
    along.push_back(ends.N2);
    return first > 0;
  };
  if (r.Kind == ikNodes) {
    if (!valid(r.Lines[0])) return;
    const bool fromFirst = r.Side1 == lines.Line(r.Lines[0]).N1;
    int64_t first = 0;
    std::vector<int32_t> along;
    if (!divide(r.Lines[0], first, along)) return;
    for (int32_t j = 0; j < n; ++j) {
      TInterfaceRec copy = r;
      copy.Lines[0] = int32_t(first + j);
      const TLineNodeRec& piece = lines.Line(first + j);
      // The last piece is stored the other way round, so its ends are swapped. With n = 3 and side
      // 1 at the line's first node, pieces 0 and 1 start at N1 and piece 2 at N2.
      const bool startFirst = fromFirst != (j == n - 1);
      copy.Side1 = startFirst ? piece.N1 : piece.N2;
      copy.Side2 = startFirst ? piece.N2 : piece.N1;
      AddInterface(copy);
    }
  } else if (r.Kind == ikLines) {
    if (!valid(r.Side1) || !valid(r.Side2) || !valid(r.Lines[0]) || !valid(r.Lines[1])) return;
    auto joins = [&](int32_t rung, int32_t a, int32_t b) {
      const TLineNodeRec& e = lines.Line(rung);
      return (e.N1 == a && e.N2 == b) || (e.N1 == b && e.N2 == a);
    };
    auto touches = [&](int32_t rung, int32_t a) { return lines.Line(rung).N1 == a || lines.Line(rung).N2 == a; };
    const int32_t f1 = lines.Line(r.Side1).N1, g1 = lines.Line(r.Side2).N1;
    // The sides run the same way when one of the joining lines connects their first nodes;
    // otherwise piece j of side 1 faces piece n - 1 - j of side 2. Read before the division, while
    // both sides still have their original ends.
    const bool same = joins(r.Lines[0], f1, g1) || joins(r.Lines[1], f1, g1);
    // The joining line at side 1's first node begins the row, and the other one closes it.
    const int32_t startRung = touches(r.Lines[0], f1) ? r.Lines[0] : r.Lines[1];
    const int32_t endRung = startRung == r.Lines[0] ? r.Lines[1] : r.Lines[0];
    int64_t firstF = 0, firstG = 0;
    std::vector<int32_t> alongF, alongG;
    if (!divide(r.Side1, firstF, alongF) || !divide(r.Side2, firstG, alongG)) return;
    TLineAttrRec attr;
    TDBVonalObj::InitAttr(attr);
    TLineFpAttrRec fp;
    TDBVonalObj::InitFpAttr(fp);
    int32_t rung = startRung;
    for (int32_t j = 0; j < n; ++j) {
      TInterfaceRec copy = r;
      copy.Side1 = int32_t(firstF + j);
      // For opposite sides and n = 3, pieces 0, 1, 2 of side 1 face pieces 2, 1, 0 of side 2.
      copy.Side2 = int32_t(same ? firstG + j : firstG + n - 1 - j);
      copy.Lines[0] = rung;
      if (j < n - 1) {
        const int32_t a = alongF[size_t(j + 1)], b = same ? alongG[size_t(j + 1)] : alongG[size_t(n - 1 - j)];
        // Neighbouring pieces share one joining line, made here as the end of piece j and carried
        // over as the start of piece j + 1. Its lower node index is stored first.
        rung = int32_t(lines.AddLine(TLineNodeRec{std::min(a, b), std::max(a, b)}, lkInterface1, false, fp, attr));
      } else {
        rung = endRung;
      }
      copy.Lines[1] = rung;
      AddInterface(copy);
    }
  }
}

// Adds the two halves of a line interface cut across by line m. The pieces of line L are x1 and
// x2, those of the opposite side y1 and y2. Each half keeps one of the old joining lines and takes
// m as its second.
void TDBInterfaceObj::SplitAtSection(int64_t i, int32_t L, int32_t m, int32_t x1, int32_t x2, int32_t y1,
                                     int32_t y2) {
  if (i < 1 || i > Count()) return;
  // Copied, since AddInterface below may move the table.
  const TInterfaceRec r = records_[i - 1];
  const TDBVonalObj& lines = owner_->Lines();
  auto nodes = [&](int32_t l) { return l >= 1 && l <= lines.Count() ? lines.Line(l) : TLineNodeRec{}; };
  // L may be either side of the interface, so its pieces are sorted here into f for side 1 and g
  // for side 2.
  const bool firstIsL = L == r.Side1;
  const int32_t f1 = firstIsL ? x1 : y1, f2 = firstIsL ? x2 : y2;
  const int32_t g1 = firstIsL ? y1 : x1, g2 = firstIsL ? y2 : x2;
  const int32_t s1 = nodes(r.Side1).N1, s2 = nodes(r.Side2).N1;
  auto joins = [&](int32_t rung, int32_t a, int32_t b) {
    const TLineNodeRec n = nodes(rung);
    return (n.N1 == a && n.N2 == b) || (n.N1 == b && n.N2 == a);
  };
  // When the sides run the same way f1 faces g1, otherwise g2.
  const bool same = joins(r.Lines[0], s1, s2) || joins(r.Lines[1], s1, s2);
  const TLineNodeRec f1Nodes = nodes(f1), rung80 = nodes(r.Lines[0]);
  // The old joining line that touches f1 stays with the first half, and the other goes to the
  // second.
  const bool on80 = rung80.N1 == f1Nodes.N1 || rung80.N1 == f1Nodes.N2 || rung80.N2 == f1Nodes.N1 ||
                    rung80.N2 == f1Nodes.N2;
  TInterfaceRec a = r, b = r;
  a.Side1 = f1;
  a.Side2 = same ? g1 : g2;
  a.Lines[0] = on80 ? r.Lines[0] : r.Lines[1];
  a.Lines[1] = m;
  b.Side1 = f2;
  b.Side2 = same ? g2 : g1;
  b.Lines[0] = on80 ? r.Lines[1] : r.Lines[0];
  b.Lines[1] = m;
  AddInterface(a);
  AddInterface(b);
}

// The pass shared by the renumbering methods: change edits a copy of each record and returns true
// if the interface must go. Every copy is written back, then the chosen ones are deleted together,
// so indices stay fixed during the loop.
void TDBInterfaceObj::DropWhere(const std::function<bool(TInterfaceRec& r)>& change) {
  FixFlagCount();
  SelectAll(false);
  for (int64_t i = 1; i <= Count(); ++i) {
    TInterfaceRec r = records_[i - 1];
    if (change(r)) flags_.SetFlags(i, kFlagsSelected);
    Put(i, &r);
  }
  // The sides and lines may have been rewritten through Put, which does not drop this index as
  // PutInterface does.
  owner_->Lines().InvalidateInterfaceChain();
  if (SelectedCount() > 0) DeleteInterfaces(0);
}

void TDBInterfaceObj::NodesRenumbered(const TSwapLong& map) {
  DropWhere([&](TInterfaceRec& r) {
    bool lost = false;
    // AxisRef is a node only under this rule. Under others it is a line or surface index, and this
    // map would spoil it.
    if (r.AxisRule == iarNodes) {
      r.AxisRef = Renumber(map, r.AxisRef, lost);
      r.AxisRefZ = Renumber(map, r.AxisRefZ, lost);
    }
    if (r.Kind == ikNodes) {
      r.Side1 = Renumber(map, r.Side1, lost);
      r.Side2 = Renumber(map, r.Side2, lost);
    }
    return lost;
  });
}

void TDBInterfaceObj::LinesRenumbered(const TSwapLong& map) {
  DropWhere([&](TInterfaceRec& r) {
    bool lost = false;
    if (r.Kind == ikNodes) r.Lines[0] = Renumber(map, r.Lines[0], lost);
    if (r.Kind == ikLines) {
      r.Side1 = Renumber(map, r.Side1, lost);
      r.Side2 = Renumber(map, r.Side2, lost);
      r.Lines[0] = Renumber(map, r.Lines[0], lost);
      r.Lines[1] = Renumber(map, r.Lines[1], lost);
    }
    // The edge lines of a surface-to-surface interface follow too; its
    // surfaces, not these, decide whether it stays.
    bool edgeLost = false;
    if (r.Kind == ikSurfaces)
      for (int k = 0; k < 4; ++k) r.Lines[k] = Renumber(map, r.Lines[k], edgeLost);
    if (r.AxisRule == iarLine) r.AxisRef = Renumber(map, r.AxisRef, lost);
    return lost;
  });
}

void TDBInterfaceObj::LineElementsCleared(const TSwapLong& map) {
  DropWhere([&](TInterfaceRec& r) {
    // The axis line of a node interface is renumbered and its loss drops the interface. For a line
    // interface the sides are only tested against the map, not rewritten.
    if (r.Kind == ikNodes && r.AxisRule == iarLine) {
      bool lost = false;
      r.AxisRef = Renumber(map, r.AxisRef, lost);
      return lost;
    }
    if (r.Kind == ikLines) return Renumbered(map, r.Side1) == 0 || Renumbered(map, r.Side2) == 0;
    return false;
  });
}

void TDBInterfaceObj::SurfacesRenumbered(const TSwapLong& map) {
  DropWhere([&](TInterfaceRec& r) {
    bool lost = false;
    if (r.AxisRule == iarSurface) r.AxisRef = Renumber(map, r.AxisRef, lost);
    if (r.Kind == ikSurfaces) {
      r.Side1 = Renumber(map, r.Side1, lost);
      r.Side2 = Renumber(map, r.Side2, lost);
    }
    return lost;
  });
}

void TDBInterfaceObj::ReferencesRenumbered(const TSwapLong& map) {
  DropWhere([&](TInterfaceRec& r) {
    bool lost = false;
    if (r.AxisRule == iarReferences) r.XReference = Renumber(map, r.XReference, lost);
    // The Z reference serves two axis rules and the X reference one. Under any other rule both
    // fields are left as they are and cannot drop the interface.
    if (r.AxisRule == iarGeometry || r.AxisRule == iarReferences) r.ZReference = Renumber(map, r.ZReference, lost);
    return lost;
  });
}

// --- Files ---

void TDBInterfaceObj::FixFlagCount() {
  // Surplus flag words are cut from the end and missing ones filled with the default, so each
  // record has exactly one word at its own index.
  if (flags_.Count() > Count()) flags_.TruncateAt(Count() + 1);
  while (flags_.Count() < Count()) flags_.Add(DefaultNewRecordFlags);
}

void TDBInterfaceObj::LoadFromFile(TPackedFile& file) {
  LoadFromPacked(file, kInterfaceBlock);
  flags_.LoadFromPacked(file, kInterfaceFlagBlock);
  // The two blocks are read separately and may differ in length; the records decide.
  FixFlagCount();
  owner_->Changed({ckLineElements, ckLineFlags, ckLineInterfaces});
}

void TDBInterfaceObj::SaveToFile(TPackedFile& file) {
  // Levelled before writing, so both blocks hold the same number of entries.
  FixFlagCount();
  SaveToPacked(file, kInterfaceBlock);
  flags_.SaveToPacked(file, kInterfaceFlagBlock);
}
