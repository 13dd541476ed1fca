/*
 * Keeps the node table's parallel stores in step (coordinates, attributes and flags share one
 * 1-based index) and builds the chains that lead from a node to the records using it. A chain
 * counts as current when it has one head per node, so adding nodes makes a chain stale unless a
 * head is added for each. The chain getters test this and rebuild from the owner's supports, lines
 * or surfaces on demand. Edits report what they touched through the owner's Changed. The flag
 * updates at surface corners and break lines read the other tables and write only the node flags.
 */
#include "model/nodes_lines/DBCspObj.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/core/PendingOwners.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "solver/WorkerPool.h"

uint8_t DefaultDofMask = 0;

namespace {

// Shared by AddNode and AddNodes, so one node and a batch report the same kind of change.
constexpr TDBChangeSet kNodeAdded = TDBChangeSet{ckNodeTopology} | kModelChanged;

}  // namespace

void TDBCspObj::Create(TKorvDataBase* owner) {
  owner_ = owner;
  TCspKoordObj::Create();
  attrs_.Create(owner);
  flags_.Create();
  deleteMap_.Create();
  supportChain_.CreateDefault();
  lineChain_.CreateDefault();
  surfaceChain_.CreateDefault();
}

void TDBCspObj::Clear() {
  TCspKoordObj::Clear();
  attrs_.Clear();
  flags_.Clear();
  supportChain_.Clear();
  lineChain_.Clear();
  surfaceChain_.Clear();
}

// The shortest store wins, as a node needs all three records. With 10 coordinates, 9 flag words
// and 10 attributes, n is 9 and TruncateAt(10) drops record 10 from the two longer stores.
void TDBCspObj::SyncSizes() {
  const int64_t n = std::min({Count(), flags_.Count(), attrs_.Count()});
  if (Count() > n) TruncateAt(n + 1);
  if (flags_.Count() > n) flags_.TruncateAt(n + 1);
  if (attrs_.Count() > n) attrs_.TruncateAt(n + 1);
}

void TDBCspObj::LoadFromPacked(TPackedFile& file) {
  TCspKoordObj::LoadFromPacked(file, kNodeCoordBlock);
  flags_.LoadFromPacked(file, kNodeFlagBlock);
  attrs_.LoadFromPacked(file, kNodeAttrBlock);
  SyncSizes();
  // Cleared outright, since Stale compares only counts: a loaded table with as many nodes as the
  // old one would otherwise keep the old chains.
  supportChain_.Clear();
  lineChain_.Clear();
  surfaceChain_.Clear();
}

void TDBCspObj::SaveToPacked(TPackedFile& file) {
  // The blocks are written only after the stores agree in length, so a loaded file gives each node
  // all its records.
  SyncSizes();
  attrs_.SaveToPacked(file, kNodeAttrBlock);
  flags_.SaveToPacked(file, kNodeFlagBlock);
  TSwapFile::SaveToPacked(file, kNodeCoordBlock);
}

// --- Attributes ---

void TDBCspObj::InitAttr(TNodeAttrRec& r) {
  r = TNodeAttrRec{};
  r.DofMask = DefaultDofMask;
}

void TDBCspObj::PutAttr(int64_t i, const TNodeAttrRec& r) {
  attrs_.Put(i, &r);
  owner_->Changed(kModelChanged);
}

bool TDBCspObj::SetAttr(int64_t i, const TNodeAttrRec& r) {
  TNodeAttrRec old;
  GetAttr(i, old);
  // A bytewise comparison works because the record is packed and has no padding. It is stricter
  // than comparing values: a prescribed 0.0 replaced by -0.0 counts as a change.
  if (std::memcmp(&old, &r, sizeof r) == 0) return false;
  PutAttr(i, r);
  owner_->Changed(kModelChanged);
  return true;
}

// Writes the one field and nothing else. The member count of the rigid body, which AddNode adjusts
// through MembersChanged, is not touched here, nor is Changed called.
void TDBCspObj::SetRigidBody(int64_t i, int32_t body) { attrs_.Records()[i - 1].RigidBody = body; }

// Writes straight into the records, whose pointer is null unless the attribute store is held in
// memory. The index counts from 1 and is not checked.
void TDBCspObj::PutDofMask(int64_t i, uint8_t mask) {
  attrs_.Records()[i - 1].DofMask = mask;
  owner_->Changed(kModelChanged);
}

bool TDBCspObj::SetDofMask(int64_t i, uint8_t mask) {
  if (GetDofMask(i) == mask) return false;
  PutDofMask(i, mask);
  owner_->Changed(kModelChanged);
  return true;
}

// --- Selection ---

void TDBCspObj::SelectList(const TSwapLong& list, bool clearFirst) {
  // Without clearFirst the listed nodes join those already selected.
  if (clearFirst) SelectAll(false);
  flags_.SelectListed(list, Count());
}

std::unique_ptr<TSwapLong> TDBCspObj::GetSelectedList() const {
  return flags_.SelectedList(Count());
}

// --- Chains ---

void TDBCspObj::ResetChain(TChainFile& chain) {
  // Clearing alone would leave the chain stale. The zeroed heads give every node an empty chain
  // and bring the chain's count up to the node count, which is what Stale tests.
  chain.Clear();
  if (Count() > 0) chain.ZeroRange(1, Count());
}

TChainFile& TDBCspObj::GetSupportChain() {
  if (!Stale(supportChain_, Count())) return supportChain_;
  ResetChain(supportChain_);
  const TDBTamaszObj& supports = owner_->Supports();
  for (int32_t i = 1; i <= supports.Count(); ++i) {
    const TSupportRec& r = supports.Support(i);
    // Only kinds below skLineGlobal are entered by their node. A node index outside the table is
    // passed over, as it has no head to hang on.
    if (r.Kind < skLineGlobal && r.Node >= 1 && r.Node <= Count()) supportChain_.Append(r.Node, &i);
  }
  return supportChain_;
}

TChainFile& TDBCspObj::GetLineChain() {
  if (!Stale(lineChain_, Count())) return lineChain_;
  ResetChain(lineChain_);
  const TDBVonalObj& lines = owner_->Lines();
  const int64_t n = Count();
  // Written in one step: appended one by one, the chain's data grew by a
  // page at a time. Each line gives its first end, then its second.
  lineChain_.AppendEach(size_t(2 * lines.Count()), [&](size_t k, int32_t& end, int32_t& line) {
    line = int32_t(k / 2 + 1);
    const TLineNodeRec& r = lines.Line(line);
    // One end out of range puts 0 in both slots of the line, so a line is never entered at one end
    // alone.
    end = r.N1 < 1 || r.N1 > n || r.N2 < 1 || r.N2 > n ? 0 : k % 2 == 0 ? r.N1 : r.N2;
  });
  return lineChain_;
}

TChainFile& TDBCspObj::GetSurfaceChain() {
  if (!Stale(surfaceChain_, Count())) return surfaceChain_;
  ResetChain(surfaceChain_);
  const TDBFeluletObj& surfaces = owner_->Surfaces();
  const int64_t n = Count();
  std::vector<int32_t> corners, atCorner;
  corners.reserve(size_t(4 * surfaces.Count()));
  atCorner.reserve(corners.capacity());
  for (int32_t s = 1; s <= surfaces.Count(); ++s) {
    const TSurfaceRec& r = surfaces.Surface(s);
    // ClearUnusedSurfaceFlags repeats this corner test and the range test below; they must stay
    // alike, or its two paths would clear different flags.
    if (r.CornerCount != 3 && r.CornerCount != 4) continue;
    for (int k = 0; k < r.CornerCount; ++k)
      if (r.Corners[k] >= 1 && r.Corners[k] <= n) {
        corners.push_back(Val(r.Corners[k]));
        atCorner.push_back(s);
      }
  }
  // The two vectors run in parallel: atCorner[k] is the surface that has node corners[k].
  surfaceChain_.AppendEach(corners, atCorner);
  return surfaceChain_;
}

int32_t TDBCspObj::GetDomainOfNode(int64_t i) {
  // The flag is tested first, so a node that is no surface corner costs no chain rebuild. This
  // relies on the flag being set for every corner.
  if (!HasFlag(i, kNodeSurfaceCorner)) return 0;
  TChainFile& chain = GetSurfaceChain();
  const TDBFeluletObj& surfaces = owner_->Surfaces();
  int32_t s = 0;
  // Moves the chain's own walk position and does not put it back, so this must not be called in
  // the middle of another walk along the surface chain.
  chain.First(i);
  while (chain.NextPayload(&s) != 0) {
    const int32_t domain = surfaces.Surface(s).Domain;
    if (domain > 0) return domain;
  }
  return 0;
}

std::unique_ptr<TChainFile> TDBCspObj::BuildLoadChain(int32_t c, const uint8_t (&kinds)[5]) {
  auto chain = std::make_unique<TChainFile>();
  chain->CreateDefault();
  // With c = 0 there is a head for every pair of case and node: 3 cases and 100 nodes need 300
  // heads, and node 5 of case 2 is head 105.
  const int64_t heads = c > 0 ? Count() : owner_->LoadCaseCount() * Count();
  if (heads > 0) chain->ZeroRange(1, heads);
  owner_->Loads().AppendToChain(*chain, c, kinds, TLoadEntity::Node, Count());
  return chain;
}

void TDBCspObj::ClearUnusedSurfaceFlags() {
  const int64_t n = Count();
  // A current chain already tells which nodes have surfaces, so an empty chain is enough to clear
  // the flag. Neither path ever sets a flag.
  if (!Stale(surfaceChain_, n)) {
    for (int64_t i = 1; i <= n; ++i)
      if (flags_.HasFlag(i, kNodeSurfaceCorner) && surfaceChain_.GetChainCount(i) == 0)
        flags_.ClearFlags(i, kNodeSurfaceCorner);
    return;
  }
  // The corners the chain would hold, marked without building it: after a
  // deletion its next reader may be far off, or never come.
  const TDBFeluletObj& surfaces = owner_->Surfaces();
  std::vector<uint8_t> used(size_t(n) + 1, 0);
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    const TSurfaceRec& r = surfaces.Surface(s);
    if (r.CornerCount != 3 && r.CornerCount != 4) continue;
    for (int k = 0; k < r.CornerCount; ++k)
      if (r.Corners[k] >= 1 && r.Corners[k] <= n) used[size_t(r.Corners[k])] = 1;
  }
  for (int64_t i = 1; i <= n; ++i)
    if (!used[size_t(i)] && flags_.HasFlag(i, kNodeSurfaceCorner)) flags_.ClearFlags(i, kNodeSurfaceCorner);
}

void TDBCspObj::UpdateBreakNodeFlags() {
  TDBVonalObj& lines = owner_->Lines();
  const int64_t n = Count(), m = lines.Count();
  std::vector<uint8_t> onBreak(size_t(n + 1), 0);
  // The ends of the break lines first .. last marked; shared, by atomic
  // stores, as pieces on several threads may mark one node (a mark is only
  // ever set, so the marks are the same in any order).
  auto mark = [&](int64_t first, int64_t last, bool shared) {
    for (int64_t l = first; l <= last; ++l) {
      if (!lines.HasFlag(l, kLineBreak)) continue;
      const TLineNodeRec& r = lines.Line(l);
      for (const int32_t end : {r.N1, r.N2}) {
        if (end < 1 || end > n) continue;
        if (shared) std::atomic_ref<uint8_t>(onBreak[size_t(end)]).store(1, std::memory_order_relaxed);
        else onBreak[size_t(end)] = 1;
      }
    }
  };
  // A large table whose line records and flags lie whole in memory (where
  // reads move no page) is marked in pieces on worker threads.
  constexpr int64_t kPieceLines = 8192;
  constexpr int32_t kThreads = 8;
  // Rounded up, so the last piece may be short: 20000 lines make 3 pieces, 1 to 8192, 8193 to
  // 16384 and 16385 to 20000.
  const int64_t pieces = (m + kPieceLines - 1) / kPieceLines;
  uint16_t word;
  TLineNodeRec ends;
  // The last record of each store is the probe. Testing pieces first also keeps an empty table
  // from asking for record 0.
  if (pieces >= 2 && lines.Flags().ReadRunInPlace(m, 1, &word) && lines.ReadRunInPlace(m, 1, &ends))
    solver::ParallelFor(
        pieces, [&](int64_t p) { mark(p * kPieceLines + 1, std::min(m, (p + 1) * kPieceLines), true); }, kThreads);
  else
    mark(1, m, false);
  // The flags are written here by the calling thread alone, once all marks are in. Each node is
  // set either way, so an end whose line is no longer a break line loses its flag.
  for (int64_t i = 1; i <= n; ++i) flags_.SetFlagState(i, kNodeBreakEnd, onBreak[size_t(i)] != 0);
}

// --- Editing ---

void TDBCspObj::ReserveNodes(int64_t nodes) {
  Reserve(nodes);
  attrs_.Reserve(nodes);
  flags_.Reserve(nodes);
  // The support chain is left out because AddNode does not extend it. A stale chain is skipped,
  // since its next reader rebuilds it anyway.
  for (TChainFile* chain : {&lineChain_, &surfaceChain_})
    if (!Stale(*chain, Count())) chain->IndexStore().Reserve(nodes);
}

int64_t TDBCspObj::AddNode(const TCoordRec& p, uint8_t dofMask, bool surfaceCorner,
                          int32_t rigidBody) {
  // Taken before anything changes and handed to NamingIndexKept after Changed, so it stands for
  // the state before this node.
  const uint64_t serial = owner_->ChangeSerial();
  const int64_t n = Count();
  // A new node has no lines or surfaces yet, so an empty head at n + 1 keeps a current chain
  // current. The support chain gets none, falls one short and is rebuilt when next read.
  if (!Stale(lineChain_, n)) lineChain_.ZeroRange(n + 1, 1);
  if (!Stale(surfaceChain_, n)) surfaceChain_.ZeroRange(n + 1, 1);
  AppendCoord(p);
  TNodeAttrRec a{};
  a.DofMask = dofMask;
  a.RigidBody = rigidBody;
  attrs_.Append(&a);
  if (rigidBody > 0) owner_->RigidBodies().MembersChanged(rigidBody, +1);
  // The default word of new records, with the corner bit as asked.
  flags_.Add(surfaceCorner ? uint16_t(DefaultNewRecordFlags | kNodeSurfaceCorner)
                           : uint16_t(DefaultNewRecordFlags & ~kNodeSurfaceCorner));
  owner_->Changed(kNodeAdded);
  owner_->Surfaces().NamingIndexKept(serial);
  return Count();
}

void TDBCspObj::AddNodes(const std::vector<TCoordRec>& points, const std::vector<TNodeAttrRec>& attrs,
                         const std::vector<uint8_t>& corners) {
  const int64_t k = int64_t(std::min({points.size(), attrs.size(), corners.size()}));
  if (k == 0) return;
  const uint64_t serial = owner_->ChangeSerial();
  const int64_t n = Count();
  // An index in step with the nodes before them stays so, as AddNode keeps it.
  if (!Stale(lineChain_, n)) lineChain_.ZeroRange(n + 1, k);
  if (!Stale(surfaceChain_, n)) surfaceChain_.ZeroRange(n + 1, k);
  for (int64_t i = 0; i < k; ++i) AppendCoord(points[size_t(i)]);
  // Starts one past the last record, so the whole batch is appended in one write.
  attrs_.PutRange(attrs_.Count() + 1, k, attrs.data());
  std::vector<uint16_t> flags(static_cast<size_t>(k));
  for (int64_t i = 0; i < k; ++i) {
    flags[size_t(i)] = corners[size_t(i)] ? uint16_t(DefaultNewRecordFlags | kNodeSurfaceCorner)
                                          : uint16_t(DefaultNewRecordFlags & ~kNodeSurfaceCorner);
    if (const int32_t body = attrs[size_t(i)].RigidBody; body > 0) owner_->RigidBodies().MembersChanged(body, +1);
  }
  flags_.PutRange(flags_.Count() + 1, k, flags.data());
  owner_->Changed(kNodeAdded);
  owner_->Surfaces().NamingIndexKept(serial);
}

int64_t TDBCspObj::DeleteNodalLoads(int64_t d, int32_t loadCase) { return owner_->Loads().DeleteNodalLoads(d, loadCase); }

int64_t TDBCspObj::DeleteNodalMasses(int64_t d) { return owner_->Masses().DeleteNodalMasses(d); }

std::unique_ptr<TSwapLong> TDBCspObj::FindNodesOnSegment(const TCoordRec& a, const TCoordRec& b) {
  auto list = std::make_unique<TSwapLong>();
  list->Create();
  TVector3 u;
  // Points too close to give a direction yield an empty list.
  if (!UnitVecFromTo(a, b, u)) return list;
  const double tol = owner_->ModelTolerance();
  std::vector<std::pair<double, int32_t>> found;
  for (int64_t i = 1; i <= Count(); ++i) {
    if (HasFlag(i, kNodeSurfaceCorner)) continue;
    TVector3 p, w, across, wb;
    GetCoord(i, p);
    VecFromTo(a, p, w);
    // First the part of w along the segment, then, after the subtraction, the part square to it.
    // For a segment from 0 to 10 on x and a node at (4, 0.3, 0), across ends as (0, 0.3, 0).
    VecScale(u, across, VecDot(w, u));
    VecSub(w, across, across);
    VecFromTo(b, p, wb);
    // A negative product means a and b lie on opposite sides of the node. In the example above w
    // is (4, 0.3, 0) and wb is (-6, 0.3, 0), giving -23.91, so the node lies between them.
    if (VecLength(across) < tol && VecDot(w, wb) < 0) found.emplace_back(VecLength(w), int32_t(i));
  }
  basePoint_ = a;
  // Sorted by distance from a; nodes equally far come lower index first.
  std::sort(found.begin(), found.end());
  for (const auto& f : found) list->Add(f.second);
  return list;
}
