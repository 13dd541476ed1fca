// Lines divided at a node or into equal pieces, and the two mirror
// operations a division and the copy tools need: an attribute seen from the
// other end and a line load mirrored along its line.
#include <algorithm>
#include <cstring>
#include <utility>

#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr uint8_t kLocalSystemByte = 76;  // 'L': the load acts in the line's local system

// The working kind of a piece: springs, gaps and edge lines give plain lines.
uint8_t PieceKind(uint8_t kind) { return kind >= lkSpring && kind <= lkPlainEdge ? uint8_t(lkPlain) : kind; }

void FlipDirection(TLineAttrRec& r) {
  if (r.Direction == 1 || r.Direction == 2) r.Direction = uint8_t(3 - r.Direction);
}

void ClearEnd(TLineAttrRec& r, int slot) { std::memset(r.Beam.Ends[slot], 0, sizeof r.Beam.Ends[slot]); }

void CopyEnd(TLineAttrRec& to, int slot, const TLineAttrRec& from, int fromSlot) {
  std::memcpy(to.Beam.Ends[slot], from.Beam.Ends[fromSlot], sizeof to.Beam.Ends[slot]);
}

float Mirror(float p, double length) {
  if (p >= 0) return float(std::clamp(length - p, 0.0, std::max(length, 0.0)));
  return std::clamp(-1.0f - p, -1.0f, 0.0f);
}

void Negate(TTeherRec& r, std::initializer_list<int> offsets) {
  for (const int o : offsets) SetLoadSingle(r, o, -LoadSingle(r, o));
}

}  // namespace

void TDBVonalObj::ReverseAttr(const TLineAttrRec& source, TLineAttrRec& target) {
  target = source;
  std::swap(target.Beam.Ends[0], target.Beam.Ends[1]);
  FlipDirection(target);
}

void TDBVonalObj::ReverseLoadRecord(const TTeherRec& source, TTeherRec& target) const {
  target = source;
  const double length = source.Entity >= 1 && source.Entity <= Count() ? GetLength(source.Entity) : 0.0;
  switch (source.Kind) {
    case 4:
    case 24: {
      const float s = LoadSingle(source, 58), e = LoadSingle(source, 62);
      if (s > 0 || e >= 0) {
        SetLoadSingle(target, 58, Mirror(std::max(e, 0.0f), length));
        SetLoadSingle(target, 62, Mirror(std::max(s, 0.0f), length));
      } else {
        SetLoadSingle(target, 58, Mirror(e, length));
        SetLoadSingle(target, 62, Mirror(s, length));
      }
      for (const int o : {9, 13, 17}) {
        SetLoadSingle(target, o, LoadSingle(source, o + 24));
        SetLoadSingle(target, o + 24, LoadSingle(source, o));
      }
      if (LoadByte(source, 57) == kLocalSystemByte) Negate(target, {9, 13, 33, 37});
      break;
    }
    case 3:
    case 23:
      SetLoadSingle(target, 33, Mirror(LoadSingle(source, 33), length));
      if (LoadByte(source, 37) == kLocalSystemByte) Negate(target, {9, 13, 21, 25});
      break;
    case 20:
      SetLoadSingle(target, 33, Mirror(LoadSingle(source, 33), length));
      break;
    case 8: {
      auto* bytes = reinterpret_cast<uint8_t*>(&target);
      std::swap_ranges(bytes + 9, bytes + 33, bytes + 33);
      break;
    }
    default:
      break;
  }
}

int64_t TDBVonalObj::SplitAtNode(int64_t line, int32_t node, bool deleteLine) {
  TDBCspObj& nodes = owner_->Nodes();
  if (line < 1 || line > Count() || node < 1 || node > nodes.Count()) return 0;
  const TLineNodeRec ends = Line(line);
  if (node == ends.N1 || node == ends.N2) return 0;
  const TLineAttrRec attr = Attr(line);
  TLineFpAttrRec fp;
  GetFpAttr(line, fp);
  const uint8_t kind = GetKind(line);
  const uint8_t working = PieceKind(kind);
  const bool surfaceEdge = flags2_.HasFlag(line, kLine2SurfaceEdge);

  // The node-to-node interface drawn by the line goes to both pieces.
  TDBInterfaceObj& interfaces = owner_->Interfaces();
  bool hasInterface = false, firstIsN1 = false;
  TInterfaceRec interface{};
  if (working == lkInterface0) {
    std::vector<int32_t> drawn;
    TChainFile& chain = GetInterfaceChain();
    if (chain.Count() >= line && chain.First(line) != 0) {
      int32_t i = 0;
      while (chain.NextPayload(&i) != 0) drawn.push_back(i);
    }
    for (const int32_t i : drawn)
      if (i >= 1 && i <= interfaces.Count() && interfaces.Interface(i).Kind == ikNodes) {
        interface = interfaces.Interface(i);
        hasInterface = true;
        firstIsN1 = interface.Side1 == ends.N1;
        break;
      }
  }

  // slot: the end block of the line's own end (0 at N1, 1 at N2).
  auto addPiece = [&](int32_t end, int slot) {
    const TLineNodeRec pair{std::min(node, end), std::max(node, end)};
    TLineAttrRec a = attr;
    if (kind == lkBeam) {
      const int at = pair.N1 == end ? 0 : 1;
      CopyEnd(a, at, attr, slot);
      ClearEnd(a, 1 - at);
    }
    // The piece keeps the line's local x direction whatever its node order.
    if (a.Direction != 0 && (pair.N1 == end) != (slot == 0)) FlipDirection(a);
    const int64_t piece = AddLine(pair, working, surfaceEdge, fp, a);
    CopyLineProperties(line, piece, true, false);
    if (hasInterface) {
      TInterfaceRec copy = interface;
      copy.Lines[0] = int32_t(piece);
      // The copy runs the way the interface ran along the line.
      const bool endFirst = firstIsN1 == (slot == 0);
      copy.Side1 = endFirst ? end : node;
      copy.Side2 = endFirst ? node : end;
      interfaces.AddInterface(copy);
    }
    return piece;
  };
  addPiece(ends.N1, 0);
  addPiece(ends.N2, 1);

  const int64_t first = Count() - 1;
  SplitSupports(line, first, 2);
  SplitParts(line, first, 1, node, 2);
  SplitSectionLines(line, first, 2);
  SplitDomainEdges(line, first, 2);
  if (kind <= lkRib) SplitLoads(line, first, node, 2);
  owner_->Changed({ckLineElements, ckLineFlags, ckSupports});
  if (deleteLine) DeleteLines(line);
  owner_->Changed(kModelChanged);
  return deleteLine ? first - 1 : first;
}

std::vector<int64_t> TDBVonalObj::SplitEachAtNode(const std::vector<std::pair<int64_t, int32_t>>& splits) {
  std::vector<int64_t> firsts(splits.size(), 0);
  TDBCspObj& nodes = owner_->Nodes();
  // What SplitAtNode reads of each line, before anything is appended.
  struct TPlan {
    TLineNodeRec Ends;
    TLineAttrRec Attr;
    TLineFpAttrRec Fp;
    uint8_t Kind, Working;
    bool SurfaceEdge;
  };
  std::vector<TPlan> plans(splits.size());
  std::vector<uint8_t> valid(splits.size(), 0), seen(size_t(Count()) + 1, 0);
  bool together = true;
  for (size_t k = 0; k < splits.size() && together; ++k) {
    const auto [line, node] = splits[k];
    if (line < 1 || line > Count() || node < 1 || node > nodes.Count()) {
      // One by one, a later entry may name a piece of an earlier one.
      if (line > Count()) together = false;
      continue;
    }
    TPlan& p = plans[k];
    p.Ends = Line(line);
    if (node == p.Ends.N1 || node == p.Ends.N2) continue;
    p.Kind = GetKind(line);
    p.Working = PieceKind(p.Kind);
    // A line drawing a node-to-node interface copies it piece by piece, and
    // a line listed twice is split again after its first hand-over: those
    // go one by one.
    if (p.Working == lkInterface0 || seen[size_t(line)]) together = false;
    seen[size_t(line)] = 1;
    p.Attr = Attr(line);
    GetFpAttr(line, p.Fp);
    p.SurfaceEdge = flags2_.HasFlag(line, kLine2SurfaceEdge);
    valid[k] = 1;
  }
  if (!together) {
    for (size_t k = 0; k < splits.size(); ++k) firsts[k] = SplitAtNode(splits[k].first, splits[k].second, false);
    return firsts;
  }
  // The pieces as SplitAtNode's addPiece makes them (slot: the end block of
  // the line's own end, 0 at N1, 1 at N2).
  auto piece = [](const TPlan& p, int32_t node, int32_t end, int slot, TNewLine& l) {
    l.Nodes = {std::min(node, end), std::max(node, end)};
    l.Kind = p.Working;
    l.MeshLine = p.SurfaceEdge;
    l.Fp = p.Fp;
    l.Attr = p.Attr;
    if (p.Kind == lkBeam) {
      const int at = l.Nodes.N1 == end ? 0 : 1;
      CopyEnd(l.Attr, at, p.Attr, slot);
      ClearEnd(l.Attr, 1 - at);
    }
    if (l.Attr.Direction != 0 && (l.Nodes.N1 == end) != (slot == 0)) FlipDirection(l.Attr);
  };
  size_t next = 0;
  int slot = 0;
  AddLines([&](TNewLine& l) {
    while (next < splits.size() && !valid[next]) ++next;
    if (next == splits.size()) return false;
    const TPlan& p = plans[next];
    if (slot == 0) {
      firsts[next] = Count() + 1;
      piece(p, splits[next].second, p.Ends.N1, 0, l);
      slot = 1;
    } else {
      piece(p, splits[next].second, p.Ends.N2, 1, l);
      slot = 0;
      ++next;
    }
    return true;
  });
  // The loads on the split bars and ribs, found in one pass instead of one
  // pass over every load per split: a split hands loads over to its own
  // pieces only and removes none, so the lists hold for the splits after it.
  std::vector<int64_t> loaded;
  for (size_t k = 0; k < splits.size(); ++k)
    if (valid[k] && plans[k].Kind <= lkRib) loaded.push_back(splits[k].first);
  const std::vector<std::vector<int32_t>> onLine = LoadsOnEach(loaded);
  size_t nextLoaded = 0;
  for (size_t k = 0; k < splits.size(); ++k) {
    if (!valid[k]) continue;
    const auto [line, node] = splits[k];
    const int64_t first = firsts[k];
    CopyLineProperties(line, first, true, false);
    CopyLineProperties(line, first + 1, true, false);
    SplitSupports(line, first, 2);
    SplitParts(line, first, 1, node, 2);
    SplitSectionLines(line, first, 2);
    SplitDomainEdges(line, first, 2);
    if (plans[k].Kind <= lkRib) SplitLoads(line, first, node, 2, &onLine[nextLoaded++]);
    owner_->Changed({ckLineElements, ckLineFlags, ckSupports});
    owner_->Changed(kModelChanged);
  }
  return firsts;
}

bool TDBVonalObj::CanSplitInPlace(int64_t line) {
  if (line < 1 || line > Count()) return false;
  const uint8_t kind = GetKind(line);
  if (kind == lkInterface0 || kind == lkInterface1 || GetFpAttrValue(line) > 0) return false;
  if (owner_->Surfaces().Count() > 0 && GetSurfaceChain().GetChainCount(line) > 0) return false;
  return owner_->Interfaces().Count() == 0 || GetInterfaceChain().GetChainCount(line) == 0;
}

int64_t TDBVonalObj::SplitAtNodeInPlace(int64_t line, int32_t node) {
  TDBCspObj& nodes = owner_->Nodes();
  if (line < 1 || line > Count() || node < 1 || node > nodes.Count()) return 0;
  const TLineNodeRec ends = Line(line);
  if (node == ends.N1 || node == ends.N2 || !CanSplitInPlace(line)) return 0;
  const TLineAttrRec attr = Attr(line);
  TLineFpAttrRec fp;
  GetFpAttr(line, fp);
  const uint8_t kind = GetKind(line);
  const uint8_t working = PieceKind(kind);
  const bool surfaceEdge = flags2_.HasFlag(line, kLine2SurfaceEdge);

  // As SplitAtNode makes the piece from the line's end in slot (0 at N1).
  auto pieceAttr = [&](const TLineNodeRec& pair, int32_t end, int slot) {
    TLineAttrRec a = attr;
    if (kind == lkBeam) {
      const int at = pair.N1 == end ? 0 : 1;
      CopyEnd(a, at, attr, slot);
      ClearEnd(a, 1 - at);
    }
    if (a.Direction != 0 && (pair.N1 == end) != (slot == 0)) FlipDirection(a);
    return a;
  };
  const TLineNodeRec secondPair{std::min(node, ends.N2), std::max(node, ends.N2)};
  const int64_t second = AddLine(secondPair, working, surfaceEdge, fp, pieceAttr(secondPair, ends.N2, 1));
  CopyLineProperties(line, second, true, false);

  // The line becomes the piece at N1 as a new line would be made: the
  // flags of a new line, no joints, no link to the architectural model, no
  // prescribed displacements; its design records stay its own.
  const TLineNodeRec firstPair{std::min(node, ends.N1), std::max(node, ends.N1)};
  const bool nodeIndex = nodes.IsLineChainValid();
  PutLine(line, firstPair);
  if (nodeIndex) {
    TChainFile& chain = nodes.GetLineChain();
    const int32_t l = int32_t(line);
    chain.RemoveRecord(ends.N2, &l);
    chain.Append(node, &l);
  }
  constexpr uint16_t kEdgeBits = kLine2SurfaceEdge | kLine2MeshLine;
  flags_.SetValue(line, uint16_t(KindFlag(working) | kLineBreak | flags_.GetFlags(line, kFlagsSavedSelection)));
  flags2_.SetValue(line, flags2_.GetFlags(line, kEdgeBits | kFlagsSavedSelection));
  if (working != kind) {
    if (kind < kindCounts_.size() && kindCounts_[kind] > 0) --kindCounts_[kind];
    ++kindCounts_[working];
  }
  PutAttr(line, pieceAttr(firstPair, ends.N1, 0));
  std::memset(fp.Prescribed, 0, sizeof fp.Prescribed);
  PutFpAttr(line, fp);
  archRefs_.SetValue(line, 0);
  PutJoints(line, TLineJointRec{});

  const std::vector<int64_t> pieces{line, second};
  HandOverSupports(line, pieces);
  SplitParts(line, second, 1, node, 1);
  SplitSectionLines(line, second, 1);
  HandOverDomainEdges(line, ends, pieces);
  if (kind <= lkRib) HandOverLoads(line, ends, pieces, {node});
  owner_->Changed(TDBChangeSet{ckLineElements, ckLineFlags, ckSupports, ckNodeTopology, ckMemberLines, ckJointLookup} |
                  kModelChanged);
  return second;
}

int64_t TDBVonalObj::DivideEqual(int64_t line, int32_t n, bool deleteLine) {
  if (n < 2 || line < 1 || line > Count()) return 0;
  TDBCspObj& nodes = owner_->Nodes();
  const TLineNodeRec ends = Line(line);
  if (ends.N1 < 1 || ends.N1 > nodes.Count() || ends.N2 < 1 || ends.N2 > nodes.Count()) return 0;
  const uint8_t kind = GetKind(line);
  const uint8_t working = PieceKind(kind);
  TLineAttrRec attr = Attr(line);
  TLineFpAttrRec fp;
  GetFpAttr(line, fp);
  const int32_t rigidBody = fp.RigidBody;
  const int32_t member = attr.Member;
  const bool surfaceEdge = flags2_.HasFlag(line, kLine2SurfaceEdge);
  const TLineAttrRec original = attr;
  if (working != kind) {
    InitAttr(attr);
    InitFpAttr(fp);
  }
  const uint8_t mask = nodes.GetDofMask(ends.N1) == nodes.GetDofMask(ends.N2) ? nodes.GetDofMask(ends.N1)
                                                                              : DefaultDofMask;
  TVector3 a, b;
  GetEndPoints(line, a, b);
  TVector3 step;
  VecFromTo(a, b, step);
  VecScale(step, step, 1.0 / n);

  // j = 0 .. n - 1: the first piece keeps N1's end block, the last (stored
  // from N2) N2's; every new joint is rigid.
  auto finish = [&](int64_t piece, int j) {
    PutMember(piece, member);
    if (kind == lkBeam) {
      TLineAttrRec r = Attr(piece);
      ClearEnd(r, 0);
      ClearEnd(r, 1);
      if (j == 0) CopyEnd(r, 0, original, 0);
      if (j == n - 1) CopyEnd(r, 0, original, 1);
      attrs_.Put(piece, &r);
    }
    CopyLineProperties(line, piece, true, false);
  };
  int32_t previous = ends.N1;
  for (int j = 1; j < n; ++j) {
    TVector3 p;
    VecScale(step, p, double(j));
    VecAdd(a, p, p);
    const int32_t added = int32_t(nodes.AddNode(p, mask, surfaceEdge, rigidBody));
    if (rigidBody > 0) owner_->RigidBodies().MembersChanged(rigidBody, +1);
    finish(AddLine(TLineNodeRec{previous, added}, working, surfaceEdge, fp, attr), j - 1);
    previous = added;
  }
  TLineAttrRec last = attr;
  if (last.Direction != 0) FlipDirection(last);
  finish(AddLine(TLineNodeRec{ends.N2, previous}, working, surfaceEdge, fp, last), n - 1);

  const int64_t first = Count() - n + 1;
  const int32_t firstNode = int32_t(nodes.Count()) - n + 2;
  SplitSupports(line, first, n);
  SplitParts(line, first, n - 1, firstNode, n);
  SplitSectionLines(line, first, n);
  SplitDomainEdges(line, first, n);
  if (kind <= lkRib) SplitLoads(line, first, firstNode, n);
  owner_->Changed({ckLineElements, ckLineFlags});
  if (deleteLine) DeleteLines(line);
  owner_->Changed(kModelChanged);
  return deleteLine ? first - 1 : first;
}

int64_t TDBVonalObj::DivideForMesh(int64_t line, int32_t n) {
  TDBCspObj& nodes = owner_->Nodes();
  const int64_t nodeCount = nodes.Count(), lineCount = Count();
  const int64_t first = DivideEqual(line, n, false);
  for (int64_t i = nodeCount + 1; i <= nodes.Count(); ++i) nodes.SetFlag(i, kNodeSurfaceCorner, true);
  for (int64_t i = lineCount + 1; i <= Count(); ++i) flags2_.SetFlags(i, kLine2MeshLine);
  return first;
}
