// The node table: the coordinates of every node, a 29-byte attribute per
// node (rigid body, held degrees of freedom, prescribed displacements) and a
// flag word per node, all at the same 1-based index. Other tables refer to
// nodes by index, so a node is appended at the end and deleting nodes
// renumbers every table that refers to them. Three chains from a node to its
// supports, lines and surface elements are rebuilt when read after a change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/geometry/CspKoordObj.h"

class TKorvDataBase;
class TPackedFile;

enum TNodeBlockId : uint16_t { kNodeCoordBlock = 1, kNodeFlagBlock = 301, kNodeAttrBlock = 427 };

// Flag bits of a node beside the shared ones.
constexpr uint16_t kNodeSurfaceCorner = 0x0001;  // a corner of a surface element
constexpr uint16_t kNodeBreakEnd = 0x0002;       // an end of a break line

#pragma pack(push, 1)
struct TNodeAttrRec {
  int32_t RigidBody;  // index into the rigid body table, 0 = none
  uint8_t DofMask;    // bit i held: e_X, e_Y, e_Z, theta_X, theta_Y, theta_Z
  float Prescribed[6];
};
#pragma pack(pop)
static_assert(sizeof(TNodeAttrRec) == 29);
static_assert(offsetof(TNodeAttrRec, DofMask) == 4);
static_assert(offsetof(TNodeAttrRec, Prescribed) == 5);

// The degree-of-freedom mask of new nodes and lines: every one free.
extern uint8_t DefaultDofMask;

class TDBCspAttrObj : public TSwapFile {
 public:
  void Create(TKorvDataBase* owner) {
    owner_ = owner;
    TSwapFile::Create(int32_t(sizeof(TNodeAttrRec)));
  }
  TNodeAttrRec* Records() const { return attrs_; }

 protected:
  void MemoryMoved() override {
    attrs_ = inMemory_ ? reinterpret_cast<TNodeAttrRec*>(pages_) : nullptr;
    TSwapFile::MemoryMoved();
  }

 private:
  TKorvDataBase* owner_ = nullptr;
  TNodeAttrRec* attrs_ = nullptr;
};

class TDBCspObj : public TCspKoordObj {
 public:
  TDBCspObj() = default;
  ~TDBCspObj() override = default;

  void Create(TKorvDataBase* owner);
  void Clear();
  // Cuts every store to the shortest one.
  void SyncSizes();
  void LoadFromPacked(TPackedFile& file);
  void SaveToPacked(TPackedFile& file);

  // --- Attributes (indices not checked) ---
  void GetAttr(int64_t i, TNodeAttrRec& r) const { attrs_.Get(i, &r); }
  void PutAttr(int64_t i, const TNodeAttrRec& r);
  bool SetAttr(int64_t i, const TNodeAttrRec& r);
  static void InitAttr(TNodeAttrRec& r);
  int32_t GetRigidBody(int64_t i) const { return attrs_.Records()[i - 1].RigidBody; }
  void SetRigidBody(int64_t i, int32_t body);
  uint8_t GetDofMask(int64_t i) const { return attrs_.Records()[i - 1].DofMask; }
  void PutDofMask(int64_t i, uint8_t mask);
  bool SetDofMask(int64_t i, uint8_t mask);

  // --- Flags ---
  bool HasFlag(int64_t i, uint16_t mask) const { return flags_.HasFlag(i, mask); }
  void SetFlag(int64_t i, uint16_t mask, bool on) { flags_.SetFlagState(i, mask, on); }
  int64_t SelectedCount() const { return flags_.SelectedCount(); }
  int64_t MarkedCount() const { return flags_.MarkedCount(); }
  bool AnySelected() const { return flags_.AnySelected(); }
  bool AnyMarked() const { return flags_.AnyMarked(); }
  void SelectAll(bool on) { flags_.SelectAll(on); }
  void MarkAll(bool on) { flags_.MarkAll(on); }
  void SaveSelection() { flags_.SaveSelection(); }
  void RestoreSelection() { flags_.RestoreSelection(); }
  void SaveMarks() { flags_.SaveMarks(); }
  void RestoreMarks() { flags_.RestoreMarks(); }
  void SelectList(const TSwapLong& list, bool clearFirst);
  // The selected nodes, highest index first.
  std::unique_ptr<TSwapLong> GetSelectedList() const;
  TFlagsObj& Flags() { return flags_; }
  TDBCspAttrObj& Attrs() { return attrs_; }

  // --- Chains (rebuilt first when stale; owned by the table) ---
  TChainFile& GetSupportChain();
  TChainFile& GetLineChain();
  TChainFile& GetSurfaceChain();
  void InvalidateSupportChain() { supportChain_.Clear(); }
  void InvalidateLineChain() { lineChain_.Clear(); }
  void InvalidateSurfaceChain() { surfaceChain_.Clear(); }
  bool IsSurfaceChainValid() const { return !Stale(surfaceChain_, Count()); }
  bool IsLineChainValid() const { return !Stale(lineChain_, Count()); }
  // The first domain among the surface elements at a surface-corner node.
  int32_t GetDomainOfNode(int64_t i);
  // Node -> loads of case c (c = 0: every case, heads case by case) whose
  // kind is in the 40-bit set kinds; the caller owns it.
  std::unique_ptr<TChainFile> BuildLoadChain(int32_t c, const uint8_t (&kinds)[5]);
  void ClearUnusedSurfaceFlags();
  void UpdateBreakNodeFlags();

  // --- Editing ---
  // Room for nodes nodes in every store a node appends to (see
  // TDBVonalObj::ReserveLines).
  void ReserveNodes(int64_t nodes);
  // The new node's index.
  int64_t AddNode(const TCoordRec& p, uint8_t dofMask, bool surfaceCorner, int32_t rigidBody);
  // Appends node k of points, attrs and corners for each k in turn (as many
  // as the shortest gives), each as AddNode appends it but with its whole
  // attribute record, prescribed values included; the change is noted once.
  void AddNodes(const std::vector<TCoordRec>& points, const std::vector<TNodeAttrRec>& attrs,
                const std::vector<uint8_t>& corners);
  // Node d, or every selected node when d = 0, with every table renumbered.
  // loadsRenumbered: the caller has already brought the loads into the
  // numbering after the deletion (one pass for several deletions), which
  // takes no kept surface element's corner: no edge load is handed on.
  void DeleteNodes(int64_t d, bool loadsRenumbered = false);
  int64_t DeleteNodalLoads(int64_t d, int32_t loadCase);
  int64_t DeleteNodalMasses(int64_t d);
  // The nodes strictly between a and b within the model tolerance of the
  // segment (surface corners left out), nearest to a first.
  std::unique_ptr<TSwapLong> FindNodesOnSegment(const TCoordRec& a, const TCoordRec& b);

  TKorvDataBase& Owner() const { return *owner_; }

 private:
  static bool Stale(const TChainFile& chain, int64_t n) { return chain.Count() != n; }
  void ResetChain(TChainFile& chain);
  void DeleteSurfacesWithoutCorner();

  TDBCspAttrObj attrs_;
  TFlagsObj flags_;
  TKorvDataBase* owner_ = nullptr;
  TSwapLong deleteMap_;
  TChainFile supportChain_;
  TChainFile lineChain_;
  TChainFile surfaceChain_;
  TCoordRec basePoint_{};
};
