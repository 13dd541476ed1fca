// Lines appended one by one as the drawing and cutting tools make them,
// with every derived index that is up to date kept so; line properties
// changed and copied with the design data that depend on them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "solver/WorkerPool.h"

// The serial is read before the append, so it names the state before this line existed when
// NoteLinesAdded passes it on.
int64_t TDBVonalObj::AddLine(const TLineNodeRec& nodes, uint8_t kind, bool meshLine, const TLineFpAttrRec& fp,
                             const TLineAttrRec& attr) {
  const uint64_t serial = owner_->ChangeSerial();
  const int64_t n = AppendLine(nodes, kind, meshLine, fp, attr);
  NoteLinesAdded(serial, kind == lkRib);
  return n;
}

uint64_t TDBVonalObj::ChangeSerialNow() const { return owner_->ChangeSerial(); }

void TDBVonalObj::NoteLinesAdded(uint64_t serial, bool rib) {
  owner_->Changed(TDBChangeSet{ckLineElements, ckNodeTopology, ckMemberLines, ckJointLookup} | kModelChanged);
  // Only a rib names surfaces.
  if (!rib) owner_->Surfaces().NamingIndexKept(serial);
}

// Adds one record to each per-line table so that the same index finds the line everywhere. It
// reports no change itself; the caller has to follow with NoteLinesAdded, as AddLine does, and can
// do so once for many lines.
int64_t TDBVonalObj::AppendLine(const TLineNodeRec& nodes, uint8_t kind, bool meshLine, const TLineFpAttrRec& fp,
                                const TLineAttrRec& attr) {
  const int64_t before = Count();
  // A chain index that is in step gets an empty chain for the new line. One whose count differs is
  // left untouched, since adding an entry would put it at the wrong line.
  for (TChainFile* chain : {&interfaceChain_, &surfaceChain_, &domainChain_, &supportChain_, &supportChain2_})
    if (chain->Count() == before) chain->ZeroRange(before + 1, 1);
  TDBCspObj& nodeTable = owner_->Nodes();
  const bool nodeIndex = nodeTable.IsLineChainValid();
  PutLine(before + 1, nodes);
  const int32_t n = int32_t(Count());
  flags_.Add(uint16_t(KindFlag(kind) | kLineBreak));
  flags2_.Add(meshLine ? uint16_t(kLine2SurfaceEdge | kLine2MeshLine) : uint16_t(0));
  attrs_.Append(&attr);
  // The prescribed values are cleared in a copy, so the new line starts without them and the
  // caller's record stays unchanged.
  TLineFpAttrRec second = fp;
  std::memset(second.Prescribed, 0, sizeof second.Prescribed);
  fpAttrs_.Append(&second);
  TLineRCParamRec rc;
  InitRCParams(rc);
  rcParams_.Append(&rc);
  archRefs_.Add(0);
  beamDesignIdx_.Add(0);
  if (bedNumbers_.Count() == before) bedNumbers_.Add(0);
  const TLineJointRec none{};
  joints_.Append(&none);
  if (kind < kindCounts_.size()) ++kindCounts_[kind];
  // This must follow the appends to the attribute, parameter and beam design tables, because
  // SyncBeamMaterial returns at once for an index beyond any of them.
  SyncBeamMaterial(n);
  if (nodeIndex) {
    TChainFile& chain = nodeTable.GetLineChain();
    // Both ends must be existing nodes, otherwise the line is entered at neither.
    if (nodes.N1 >= 1 && nodes.N1 <= nodeTable.Count() && nodes.N2 >= 1 && nodes.N2 <= nodeTable.Count()) {
      chain.Append(nodes.N1, &n);
      chain.Append(nodes.N2, &n);
    }
  }
  return n;
}

void TDBVonalObj::ReserveLines(int64_t lines) {
  for (TSwapFile* s : std::initializer_list<TSwapFile*>{this, &flags_, &flags2_, &joints_, &attrs_, &fpAttrs_,
                                                        &archRefs_, &rcParams_, &beamDesignIdx_})
    s->Reserve(lines);
  // The indexes AppendLine extends: those in step with the lines.
  if (bedNumbers_.Count() == Count()) bedNumbers_.Reserve(lines);
  for (TChainFile* chain : {&interfaceChain_, &surfaceChain_, &domainChain_, &supportChain_, &supportChain2_})
    if (chain->Count() == Count()) chain->IndexStore().Reserve(lines);
}

// Node numbers and kind counts are updated at once, while flags and attributes wait in the batch.
// Until EndBatch runs, those tables lag behind Count() and the remaining per-line tables have no
// entries for the new lines.
void TDBVonalObj::AppendToBatch(TLineBatch& batch, const TNewLine& line) {
  PutLine(Count() + 1, line.Nodes);
  batch.Flags.push_back(uint16_t(KindFlag(line.Kind) | kLineBreak));
  batch.Flags2.push_back(line.MeshLine ? uint16_t(kLine2SurfaceEdge | kLine2MeshLine) : uint16_t(0));
  batch.Attrs.push_back(line.Attr);
  TLineFpAttrRec& fp = batch.Fps.emplace_back(line.Fp);
  std::memset(fp.Prescribed, 0, sizeof fp.Prescribed);
  if (line.Kind < kindCounts_.size()) ++kindCounts_[line.Kind];
  batch.Rib = batch.Rib || line.Kind == lkRib;
  ++batch.Added;
  constexpr size_t kRun = 4096;
  // The four buffers grow together, so the size of one tells when all are due to be written.
  if (batch.Attrs.size() == kRun) WriteBatchRun(batch);
}

// Added and Rib survive the clearing: EndBatch needs the total over all runs, not just the last
// one.
void TDBVonalObj::WriteBatchRun(TLineBatch& batch) {
  const int64_t n = int64_t(batch.Attrs.size());
  if (n == 0) return;
  flags_.PutRange(flags_.Count() + 1, n, batch.Flags.data());
  flags2_.PutRange(flags2_.Count() + 1, n, batch.Flags2.data());
  attrs_.PutRange(attrs_.Count() + 1, n, batch.Attrs.data());
  fpAttrs_.PutRange(fpAttrs_.Count() + 1, n, batch.Fps.data());
  batch.Flags.clear();
  batch.Flags2.clear();
  batch.Attrs.clear();
  batch.Fps.clear();
}

namespace {

// A run of n records of another table's store appended at record at: held
// in memory on both sides, a long run is copied in pieces on worker threads
// (one thread copying tens of megabytes waits on memory the others could
// fetch at once). The last piece goes through the store, which makes room
// for the whole run and counts it; the pieces before it are then copied
// straight into that room. Otherwise the run goes through the store at once.
template <class T>
void CopyRunOnWorkers(TTypedRecords<T>& to, TTypedRecords<T>& from, int64_t first, int64_t at, int64_t n) {
  constexpr int64_t kPieceBytes = int64_t(1) << 20;
  const int64_t piece = std::max<int64_t>(1, kPieceBytes / int64_t(sizeof(T)));
  if (n <= 2 * piece || &to == &from || !to.InMemory() || !from.InMemory()) {
    to.CopyFrom(from, first, at, n);
    return;
  }
  // Using n - 1 leaves at least one record for the last piece. With 16384 records per piece, n =
  // 50000 gives before = 49152 and a last piece of 848; n = 49152 gives before = 32768 and a full
  // last piece.
  const int64_t before = (n - 1) / piece * piece;  // the records of the pieces before the last
  to.CopyFrom(from, first + before, at + before, n - before);
  // The addresses are taken after the store has made room, so that they refer to the grown store.
  // If either is null or the count falls short, the earlier records go through the store instead.
  T* const into = to.Records();
  const T* const source = from.Records();
  if (into == nullptr || source == nullptr || to.Count() < at + n - 1) {
    to.CopyFrom(from, first, at, before);
    return;
  }
  // The pieces do not overlap, so the workers need no locking among themselves.
  solver::ParallelFor(before / piece, [&](int64_t k) {
    std::memcpy(into + (at - 1 + k * piece), source + (first - 1 + k * piece), size_t(piece) * sizeof(T));
  });
}

}  // namespace

// Copies runs of (first line, count) from another table to the end of this one. Nodes, attributes
// and flags are taken run by run; EndAppend then fills the other tables for all new lines
// together, and one change notice covers them.
void TDBVonalObj::AppendLinesFrom(TDBVonalObj& from, const std::vector<std::pair<int64_t, int64_t>>& runs) {
  const uint64_t serial = ChangeSerialNow();
  const int64_t lines = std::min({from.Count(), from.flags_.Count(), from.flags2_.Count(), from.attrs_.Count(),
                                  from.fpAttrs_.Count()});
  constexpr uint16_t kMeshMarks = kLine2SurfaceEdge | kLine2MeshLine;
  std::vector<uint16_t> flags, flags2;
  int64_t added = 0;
  bool rib = false;
  for (const auto& [first, count] : runs) {
    const int64_t n = std::min(count, lines - first + 1);
    if (first < 1 || n < 1) continue;
    const int64_t fp = fpAttrs_.Count() + 1;
    CopyFrom(from, first, Count() + 1, n);
    CopyRunOnWorkers(attrs_, from.attrs_, first, attrs_.Count() + 1, n);
    CopyRunOnWorkers(fpAttrs_, from.fpAttrs_, first, fp, n);
    TLineFpAttrRec* copied = fpAttrs_.Records();
    flags.resize(size_t(n));
    flags2.resize(size_t(n));
    for (int64_t k = 0; k < n; ++k) {
      // Only the kind is carried over from the source's flag word, so marks such as selection do
      // not come along.
      const uint8_t kind = KindOfFlags(from.flags_.GetValue(first + k));
      flags[size_t(k)] = uint16_t(KindFlag(kind) | kLineBreak);
      // The two mesh marks are taken as a pair; a source line with just one of them gets neither.
      flags2[size_t(k)] = (from.flags2_.GetValue(first + k) & kMeshMarks) == kMeshMarks ? kMeshMarks : uint16_t(0);
      if (kind < kindCounts_.size()) ++kindCounts_[kind];
      rib = rib || kind == lkRib;
      if (copied) std::memset(copied[fp - 1 + k].Prescribed, 0, sizeof copied[fp - 1 + k].Prescribed);
    }
    // Without direct access to the records, the prescribed values are cleared by reading and
    // rewriting them one at a time.
    if (!copied)
      for (int64_t k = 0; k < n; ++k) {
        TLineFpAttrRec r;
        fpAttrs_.Get(fp + k, &r);
        std::memset(r.Prescribed, 0, sizeof r.Prescribed);
        fpAttrs_.Put(fp + k, &r);
      }
    flags_.PutRange(flags_.Count() + 1, n, flags.data());
    flags2_.PutRange(flags2_.Count() + 1, n, flags2.data());
    added += n;
  }
  EndAppend(added);
  if (added > 0) NoteLinesAdded(serial, rib);
}

// The last partial run must be written first, because EndAppend reads the kinds and attributes of
// the new lines. No change notice is sent here; batch.Rib holds what NoteLinesAdded would need.
void TDBVonalObj::EndBatch(TLineBatch& batch) {
  WriteBatchRun(batch);
  EndAppend(batch.Added);
}

void TDBVonalObj::EndAppend(int64_t k) {
  if (k == 0) return;
  // The new lines are the last k: with 110 lines and k = 10, first is 101, and a store in step
  // beforehand has 100 entries.
  const int64_t first = Count() - k + 1;
  // A store in step with the lines before them stays so, one that is not
  // is left alone, as AppendLine leaves it.
  for (TChainFile* chain : {&interfaceChain_, &surfaceChain_, &domainChain_, &supportChain_, &supportChain2_})
    if (chain->Count() == first - 1) chain->ZeroRange(first, k);
  TLineRCParamRec rc;
  InitRCParams(rc);
  rcParams_.FillRange(rcParams_.Count() + 1, k, &rc);
  archRefs_.ZeroRange(archRefs_.Count() + 1, k);
  beamDesignIdx_.ZeroRange(beamDesignIdx_.Count() + 1, k);
  if (bedNumbers_.Count() == first - 1) bedNumbers_.ZeroRange(first, k);
  const TLineJointRec none{};
  joints_.FillRange(joints_.Count() + 1, k, &none);
  TDBCspObj& nodeTable = owner_->Nodes();
  const bool nodeIndex = nodeTable.IsLineChainValid();
  TChainFile* chain = nodeIndex ? &nodeTable.GetLineChain() : nullptr;
  // Ascending order gives the node chains the same sequence of entries as appending the lines
  // singly. Material syncing comes after the parameter tables were filled, which it depends on.
  for (int64_t i = first; i <= Count(); ++i) {
    const int32_t n = int32_t(i);
    SyncBeamMaterial(n);
    if (!chain) continue;
    const TLineNodeRec& nodes = Line(i);
    if (nodes.N1 >= 1 && nodes.N1 <= nodeTable.Count() && nodes.N2 >= 1 && nodes.N2 <= nodeTable.Count()) {
      chain->Append(nodes.N1, &n);
      chain->Append(nodes.N2, &n);
    }
  }
}

// --- Changing and copying line properties ---

bool TDBVonalObj::SetAttr(int64_t i, const TLineAttrRec& r) {
  if (i < 1 || i > attrs_.Count()) return false;
  const TLineAttrRec old = Attr(i);
  // An unchanged record returns false without a change notice or any loss of design data.
  if (std::memcmp(&old, &r, sizeof r) == 0) return false;
  PutAttr(i, r);
  // The new record is already stored at this point, which matters because SyncBeamMaterial reads
  // the material back from it.
  if (old.Material != r.Material) SyncBeamMaterial(i);
  if (old.Section != r.Section) {
    ClearRCColumnParams(i);
    ClearBeamDesignParams(i);
  } else if (GetKind(i) == lkRib) {
    // With the section unchanged, a rib's vertical eccentricity still affects its beam design
    // parameters, so a change clears those but keeps the column parameters.
    const float was = old.Rib.EccentricityZ, now = r.Rib.EccentricityZ;
    if (was != now) ClearBeamDesignParams(i);
  }
  owner_->Changed(kModelChanged);
  return true;
}

bool TDBVonalObj::SetFpAttr(int64_t i, const TLineFpAttrRec& r) {
  if (i < 1 || i > fpAttrs_.Count()) return false;
  TLineFpAttrRec old;
  GetFpAttr(i, old);
  if (std::memcmp(&old, &r, sizeof r) == 0) return false;
  PutFpAttr(i, r);
  owner_->Changed(kModelChanged);
  return true;
}

bool TDBVonalObj::SetDofMask(int64_t i, uint8_t mask) {
  if (i < 1 || i > fpAttrs_.Count() || GetFpAttrByte(i) == mask) return false;
  PutFpAttrByte(i, mask);
  owner_->Changed(kModelChanged);
  return true;
}

bool TDBVonalObj::ChangeKind(int64_t i, uint8_t kind) {
  if (i < 1 || i > Count() || GetKind(i) == kind) return false;
  SetKind(i, kind);
  // The test relies on the numeric order of the kinds: those above lkRib keep no column or beam
  // design parameters.
  if (kind > lkRib) {
    ClearRCColumnParams(i);
    ClearBeamDesignParams(i);
  }
  return true;
}

// The attributes go first because SetAttr and ChangeKind may clear the target's design parameters;
// the copies below then put the source's in place. Design parameters and edge marks are copied
// whatever the two switches say.
void TDBVonalObj::CopyLineProperties(int64_t source, int64_t target, bool copySavedSelection, bool copyAttributes) {
  const int64_t n = Count();
  if (source < 1 || source > n || target < 1 || target > n) return;
  if (copyAttributes) {
    SetAttr(target, Attr(source));
    TLineFpAttrRec fp;
    GetFpAttr(source, fp);
    SetFpAttr(target, fp);
    ChangeKind(target, GetKind(source));
    owner_->Changed(TDBChangeSet{ckLineElements, ckSupports} | kModelChanged);
  }
  if (copySavedSelection) {
    flags_.SetFlagState(target, kFlagsSavedSelection, flags_.HasFlag(source, kFlagsSavedSelection));
    flags2_.SetFlagState(target, kFlagsSavedSelection, flags2_.HasFlag(source, kFlagsSavedSelection));
  }
  TLineRCParamRec rc;
  rcParams_.GetParams(source, rc);
  rcParams_.Put(target, &rc);
  // Each line keeps a beam design record of its own.
  int32_t k = beamDesignIdx_.GetValue(source);
  if (k > 0 && k <= beamDesign_.Count()) {
    TBeamDesignRec copy;
    beamDesign_.Get(k, &copy);
    k = int32_t(beamDesign_.Append(&copy));
  } else {
    k = 0;
  }
  beamDesignIdx_.SetValue(target, k);
  constexpr uint16_t kEdgeBits = kLine2SurfaceEdge | kLine2MeshLine;
  // Clearing before setting also removes marks that the target has and the source lacks.
  flags2_.ClearFlags(target, kEdgeBits);
  flags2_.SetFlags(target, flags2_.GetFlags(source, kEdgeBits));
  owner_->Changed({ckModified});
}

// Direction follows the axis with the largest extent: 1 if the coordinate does not fall from first
// to second end, else 2. From (5,0,0) to (1,3,0) the extents are 4 and 3, so x decides and gives
// 2. Equal extents favour the earlier axis, and a zero-length line gets 1.
void TDBVonalObj::DefaultStartEnd(int64_t i, TLineAttrRec& r) const {
  TVector3 a, b;
  GetEndPoints(i, a, b);
  const double d[3] = {std::fabs(b.x - a.x), std::fabs(b.y - a.y), std::fabs(b.z - a.z)};
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (d[k] > d[axis]) axis = k;
  r.Direction = a[axis] > b[axis] ? 2 : 1;
}

void TDBVonalObj::SetDefaultStartEnd(int64_t i) {
  if (i < 1 || i > attrs_.Count()) return;
  TLineAttrRec r = Attr(i);
  DefaultStartEnd(i, r);
  if (r.Direction == Attr(i).Direction) return;
  attrs_.Records()[i - 1].Direction = r.Direction;
  owner_->Changed(kModelChanged);
}

// The relation is one-way: a line that is an element edge is compatible with lkRib, but a rib is
// not compatible with lkElementEdge.
bool TDBVonalObj::IsKindCompatible(int64_t i, uint8_t kind) const {
  const uint8_t k = GetKind(i);
  if (k == lkPlain || k == kind) return true;
  const bool bar = k == lkTruss || k == lkBeam || k == lkSpring || k == lkGap;
  if (kind <= lkGap && bar) return true;
  if (kind == lkElementEdge) return k == lkElementEdge || k == lkPlainEdge;
  if (kind == lkRib) return k == lkRib || k == lkElementEdge || k == lkPlainEdge;
  return false;
}

void TDBVonalObj::SyncBeamMaterial(int64_t i) {
  if (i < 1 || i > std::min({Count(), attrs_.Count(), rcParams_.Count(), beamDesignIdx_.Count()})) return;
  // The kind first, from the flag words: the passes over every line of a
  // mesh, whose lines are no bars, then never reach the far larger records.
  if (GetKind(i) > lkRib) return;
  const int32_t material = Attr(i).Material;
  // For any material other than concrete the design records keep the material they had.
  if (material < 1 || owner_->Materials().KindOf(material) != mkConcrete) return;
  rcParams_.Records()[i - 1].Material = material;
  const int32_t k = beamDesignIdx_.GetValue(i);
  // The material number occupies the first four bytes of the beam design record.
  if (k >= 1 && k <= beamDesign_.Count()) std::memcpy(beamDesign_.Records()[k - 1].Bytes, &material, 4);
}

// Codes 1 and 2 are fixed directions, 0 stands for the line's own setting and 3 for the one its
// geometry suggests. If geometry gives 2, comparing 3 with 2 returns 0 and 3 with 1 returns 1.
// Invalid codes or lines count as no difference.
int32_t TDBVonalObj::StartEndDiffers(int64_t i, int32_t a, int32_t b) const {
  if (a < 0 || a > 3 || b < 0 || b > 3 || i < 1 || i > Count()) return 0;
  auto code = [&](int32_t representation) -> int32_t {
    switch (representation) {
      case 0: {
        TLineInfoRec info;
        GetLineInfo(i, info);
        return info.Attr.Direction;
      }
      case 3: {
        TLineAttrRec r = Attr(i);
        DefaultStartEnd(i, r);
        return r.Direction;
      }
      default:
        return representation;
    }
  };
  return code(a) != code(b) ? 1 : 0;
}

// Returns 0 if the two codes agree on all selected beams, 1 if they differ on all, 2 if mixed and
// 3 if no beam is selected. Equal codes give 0 without looking at the selection.
int32_t TDBVonalObj::SelectedStartEndAgreement(int32_t a, int32_t b) const {
  if (a == b) return 0;
  int32_t result = 3;
  for (int64_t i = 1; i <= Count(); ++i) {
    if (GetKind(i) != lkBeam || !flags_.HasFlag(i, kFlagsSelected)) continue;
    const int32_t d = StartEndDiffers(i, a, b);
    // The starting value 3 means no beam has been met yet, so the first one sets the result that
    // later ones are compared with.
    if (result == 3) result = d;
    else if (d != result) return 2;
  }
  return result;
}
