// The supports of the model: elastic or rigid restraints of a node, or along
// an edge of a surface or domain, with six stiffnesses and a rule for the
// directions they act in. The table answers the geometric questions of the
// solver input, drawings and tables, keeps its records consistent with the
// geometry, and deletes supports with the displacement loads that act on
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/SwapFile.h"

class TKorvDataBase;
class TPackedFile;

constexpr uint16_t kSupportBlock = 516;
constexpr uint16_t kSupportFlagBlock = 345;
constexpr uint16_t kSupportArchBlock = 529;

// Support kinds: 0-4 hold a node, 5 and 6 an edge line.
enum TSupportKind : uint8_t {
  skGlobal = 0, skByLine = 1, skEdgeNodal = 2, skByReference = 3, skFree = 4, skLineGlobal = 5, skLineEdge = 6,
};
constexpr uint16_t kNodalSupportKinds = 0x1F;
constexpr uint16_t kLineSupportKinds = 0x60;
constexpr uint16_t kEdgeSupportKinds = (1u << skEdgeNodal) | kLineSupportKinds;

// A kind read from a file may lie past the masks: it is of none of their kinds.
constexpr bool IsSupportKind(uint16_t kinds, uint8_t kind) { return kind < 16 && ((kinds >> kind) & 1); }

#pragma pack(push, 1)
struct TSupportRec {
  double Stiffness[6];  // translations 1-3, rotations 4-6; per length for a line support
  int32_t Node;
  uint8_t Behaviour[6];  // 0 both senses, 1 positive only, 2 negative only
  double Limit[6];       // 0 = no limit
  uint8_t Kind;          // TSupportKind
  int32_t Ref;           // kind 1 the line, 2, 5, 6 the edge line, 3 the reference
  int32_t Surface[2];
  int32_t Domain[2];
};
#pragma pack(pop)
static_assert(sizeof(TSupportRec) == 127);
static_assert(offsetof(TSupportRec, Node) == 48);
static_assert(offsetof(TSupportRec, Limit) == 58);
static_assert(offsetof(TSupportRec, Kind) == 106);
static_assert(offsetof(TSupportRec, Ref) == 107);
static_assert(offsetof(TSupportRec, Domain) == 119);

class TDBTamaszObj : public TSwapFile {
 public:
  void Create(TKorvDataBase* database);
  void Clear();
  void LoadFromFile(TPackedFile& file);
  void SaveToFile(TPackedFile& file);
  // Records, flags and links cut to one another.
  void FixSizes();

  // --- Records ---
  void GetSupport(int64_t i, TSupportRec& r) const;
  const TSupportRec& Support(int64_t i) const { return records_[i - 1]; }
  // Returns whether the record differed.
  bool PutSupport(int64_t i, const TSupportRec& r);
  void PutSupportRaw(int64_t i, const TSupportRec& r);
  int64_t AddSupport(const TSupportRec& r);

  // --- Flags and lists ---
  bool HasFlag(int64_t i, uint16_t mask) const { return flags_.HasFlag(i, mask); }
  void SetFlag(int64_t i, uint16_t mask, bool on) { flags_.SetFlagState(i, mask, on); }
  int64_t SelectedCount() const { return flags_.SelectedCount(); }
  void SelectAll(bool on) { flags_.SelectAll(on); }
  void SaveSelection() { flags_.SaveSelection(); }
  void RestoreSelection() { flags_.RestoreSelection(); }
  std::unique_ptr<TSwapLong> GetSelectedList() const;
  void SelectList(const TSwapLong& list, bool clearFirst);
  void SelectSupportedNodes();
  void SelectSupportedLines();
  int64_t CountSelectedOfKinds(uint16_t kinds) const;
  int64_t IndexOfKinds(uint16_t kinds, int64_t n) const;
  int64_t FindNodeSupport(int32_t node) const;
  int64_t FindReferenceSupport(int32_t node, int32_t reference) const;
  int64_t FindLineSupport(int32_t line) const;

  // --- Derived numbering (change kind 4) ---
  void NumberSupports();
  int32_t NodalCount() const { return nodalCount_; }
  int32_t LineCount() const { return lineCount_; }
  int32_t ClassNumber(int64_t i) const { return classNumbers_.GetValue(i); }
  // flags[0..5]: some support of the class is stiff in direction 1-6;
  // flags[6], flags[7]: more than one translation, rotation.
  bool NodalDirections(bool (&flags)[8]) const;
  bool LineDirections(bool (&flags)[8]) const;
  // flags[0..2]: some surface element's elastic bed is stiff along its local
  // x, y, z; the rest false.
  bool BedDirections(bool (&flags)[8]) const;

  // --- Geometry ---
  int32_t GetEdgeCase(int64_t i) const;
  void GetEdgeEnds(int64_t i, int32_t& first, int32_t& second) const;
  void GetEdgeSystem(int64_t i, TMatrix3& m) const;
  // The global unit vector of support direction d (1-6).
  void GetDirectionVector(int64_t i, int32_t d, TVector3& v) const;
  // Whether reference r can orient a nodal support at node s (s > 0), at
  // every selected node (s = 0) or every selected supported node (s = -1).
  bool CheckReference(int32_t s, int32_t r) const;
  // The shares of a line support's per-length values for its end and middle
  // nodes: [0..5] stiffness, [6..11] limit forces.
  void SplitLineStiffness(int64_t i, double (&ends)[12], double (&middle)[12]) const;
  void LineValuesFromNodal(int64_t i, const float (&ends)[12], float (&perLength)[12]) const;

  // --- Keeping consistent ---
  // After the geometry changed: supports that lost their reference or edge go.
  void ValidateAll();
  // After a model was read: supports naming records outside their tables go
  // (error 1005).
  void CheckIndices();
  // Support d, or every selected one when d = 0, with the loads on them.
  void DeleteSupports(int64_t d);
  // After meshing: the surface elements of the domains at each edge.
  void AssignEdgeSurfaces();

  // --- Renumbering by the tables supports refer to (map: old to new, 0 gone);
  // supports that lose what they need are selected, the caller deletes ---
  bool NodesRenumbered(const TSwapLong& map);
  bool LinesRenumbered(const TSwapLong& map);
  bool LineElementsCleared(const TSwapLong& map);
  bool SurfacesRenumbered(const TSwapLong& map);
  bool DomainsRenumbered(const TSwapLong& map);
  bool ReferencesRenumbered(const TSwapLong& map);
  void MarkReferences(TSwapBool& used) const;

  // --- Support displacement loads ---
  TChainFile& GetDisplacementLoadChain();
  void ClearDisplacementLoadChain() { loadChain_.Clear(); }
  int64_t RemoveDisplacementLoads(int64_t d, int32_t loadCase);

  // A chain of one empty entry per support for a caller's own bookkeeping.
  TChainFile& CreateWorkChain();
  void FreeWorkChain() { workChain_.reset(); }
  TChainFile* WorkChain() const { return workChain_.get(); }

  TFlagsObj& Flags() { return flags_; }
  TSwapLong& ArchLinks() { return archLinks_; }

 protected:
  void MemoryMoved() override;

 private:
  TVector3 NodePoint(int32_t n) const;
  TVector3 DomainNormal(int32_t d) const;
  TVector3 SurfaceNormal(int32_t s) const;
  bool IsDomainEdge(int32_t domain, int32_t line) const;
  void OrderedEnds(const TSupportRec& r, int32_t& first, int32_t& second) const;

  TKorvDataBase* database_ = nullptr;
  TSupportRec* records_ = nullptr;
  TFlagsObj flags_;
  TSwapLong classNumbers_;
  TSwapLong archLinks_;
  int32_t nodalCount_ = 0;
  int32_t lineCount_ = 0;
  TChainFile loadChain_;
  std::unique_ptr<TChainFile> workChain_;
  TSwapLong map_;
};
