// The line table: every line of the model, whatever it carries (a bar,
// spring or gap element, an edge of a surface element or domain, the line of
// an interface element, or nothing), as a pair of node indices with parallel
// stores at the same index: two flag words (the first holds the line's
// kind), the element attribute, the degree-of-freedom attribute, joints,
// reinforced-concrete column and beam design parameters and the link to the
// architectural model.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/LocalFrame.h"
#include "model/nodes_lines/LineRecords.h"
#include "foundation/geometry/VonalObj.h"

class TKorvDataBase;
class TPackedFile;
class TDBCspObj;
struct TTeherRec;
struct TRegioPoliData;

enum TLineBlockId : uint16_t {
  kLineNodeBlock = 307,
  kLineFlagBlock = 309,
  kLineFpAttrBlock = 428,
  kLineFlag2Block = 348,
  kLineArchBlock = 523,
  kLineBeamDesignBlock = 579,
  kLineBeamDesignIndexBlock = 580,
  kLineAttrBlock = 308,
  kLineRCBlock = 524,
  kLineJointBlock = 666,
  kLineBeamAttrBlock = 497,
  kLineTrussAttrBlock = 498,
  kLineRibAttrBlock = 499,
  kLineSpringAttrBlock = 500,
  kLineGapAttrBlock = 501,
  kLineTrussRCBlock = 558,
  kLineBeamRCBlock = 559,
  kLineRibRCBlock = 560,
  kLineDirectionBlock = 512,
};

// Line kinds, coded in the first flag word.
enum TLineKind : uint8_t {
  lkTruss = 0, lkBeam = 1, lkRib = 2, lkSpring = 3, lkGap = 4,
  lkElementEdge = 5, lkPlainEdge = 6, lkPlain = 7, lkInterface0 = 8, lkInterface1 = 9,
};
constexpr uint16_t kLineKindBits = 0x078E;
constexpr uint16_t kLineBreak = 0x0040;
constexpr uint16_t kLineElementEdge = 0x0020;
constexpr uint16_t kLinePlainEdge = 0x0010;
// Second flag word.
constexpr uint16_t kLine2SurfaceEdge = 0x0001;
constexpr uint16_t kLine2MeshLine = 0x0002;

// An entry of the line-to-domain-contours index.
struct TLineDomainRef {
  int32_t Domain;
  int32_t Contour;  // 0 the outline, j hole j
};

template <class T>
class TTypedRecords : public TSwapFile {
 public:
  void Create() { TSwapFile::Create(int32_t(sizeof(T))); }
  T* Records() const { return records_; }

 protected:
  void MemoryMoved() override {
    records_ = inMemory_ ? reinterpret_cast<T*>(pages_) : nullptr;
    TSwapFile::MemoryMoved();
  }

 private:
  T* records_ = nullptr;
};

using TDBVonalAttrObj = TTypedRecords<TLineAttrRec>;
using TDBFpAttrObj = TTypedRecords<TLineFpAttrRec>;
// The beam design records of the bar and rib lines; the line table maps
// each line to its record (0: none).
class TVBGerTrvParObj : public TTypedRecords<TBeamDesignRec> {
 public:
  // Drops the records no line refers to and puts the others in line order,
  // with the map following. An error while they are gathered leaves the
  // store and the map as they were.
  void Compact(TSwapLong& lineMap);

 protected:
  // Gathers record k for the compacted store.
  virtual void Gather(std::vector<TBeamDesignRec>& kept, int64_t k) const;
};

// The reinforced-concrete column parameters of the lines.
class TDBVonalVBParObj : public TTypedRecords<TLineRCParamRec> {
 public:
  void SetOwner(TKorvDataBase* owner) { owner_ = owner; }
  void GetParams(int64_t i, TLineRCParamRec& r) const { Get(i, &r); }
  void PutParams(int64_t i, const TLineRCParamRec& r);

 private:
  TKorvDataBase* owner_ = nullptr;
};

class TDBVonalObj : public TVonalObj {
 public:
  TDBVonalObj() = default;
  ~TDBVonalObj() override = default;

  void Create(TKorvDataBase* owner);
  void Clear();
  // Cuts or refills every parallel store to the line count; without
  // designStores, the stores LoadFromPacked leaves empty stay so.
  void SyncSizes(bool designStores = true);
  // whole: the form of a whole model file (attributes by kind).
  // designStores false, for a table read only to be copied from: the RC
  // parameters, joints, architectural references and beam design records of
  // the lines are not read and their stores stay empty (a copy gives every
  // line it takes its own defaults of these).
  void LoadFromPacked(TPackedFile& file, bool whole, bool designStores = true);
  void SaveToPacked(TPackedFile& file, bool whole);
  // Runs at the end of every read.
  virtual void Reloaded();

  // --- Kinds ---
  uint8_t GetKind(int64_t i) const { return KindOfFlags(flags_.GetValue(i)); }
  void SetKind(int64_t i, uint8_t kind);
  static uint16_t KindFlag(uint8_t kind);
  // Inline: the passes over every line of a model ask it once a line.
  static uint8_t KindOfFlags(uint16_t flags) {
    switch (flags & kLineKindBits) {
      case 0x0004: return lkTruss;
      case 0x0002: return lkBeam;
      case 0x0008: return lkRib;
      case 0x0100: return lkSpring;
      case 0x0080: return lkGap;
      case 0x0200: return lkInterface0;
      case 0x0400: return lkInterface1;
      default: break;
    }
    switch (flags & (kLineElementEdge | kLinePlainEdge)) {
      case kLinePlainEdge: return lkPlainEdge;
      case kLineElementEdge: return lkElementEdge;
      default: return lkPlain;
    }
  }

  // --- Attributes ---
  bool GetAttr(int64_t i, TLineAttrRec& r) const { return attrs_.Get(i, &r); }
  const TLineAttrRec& Attr(int64_t i) const { return attrs_.Records()[i - 1]; }
  void PutAttr(int64_t i, const TLineAttrRec& r);
  void GetLineInfo(int64_t i, TLineInfoRec& info) const;
  int32_t GetResultIndex(int64_t i);
  void PutResultIndex(int64_t i, int32_t value) { attrs_.Records()[i - 1].ElementNumber = value; }
  int32_t GetMember(int64_t i) const { return Attr(i).Member; }
  void PutMember(int64_t i, int32_t member);
  bool GetFpAttr(int64_t i, TLineFpAttrRec& r) const { return fpAttrs_.Get(i, &r); }
  void PutFpAttr(int64_t i, const TLineFpAttrRec& r);
  int32_t GetFpAttrId(int64_t i) const { return fpAttrs_.Records()[i - 1].EdgeNumber; }
  void PutFpAttrId(int64_t i, int32_t value) { fpAttrs_.Records()[i - 1].EdgeNumber = value; }
  int32_t GetFpAttrValue(int64_t i) const { return fpAttrs_.Records()[i - 1].RigidBody; }
  void PutFpAttrValue(int64_t i, int32_t body);
  uint8_t GetFpAttrByte(int64_t i) const { return fpAttrs_.Records()[i - 1].DofMask; }
  void PutFpAttrByte(int64_t i, uint8_t mask);
  static void InitAttr(TLineAttrRec& r);
  static void InitFpAttr(TLineFpAttrRec& r);
  static void InitRCParams(TLineRCParamRec& r);

  // --- Design parameters and joints ---
  int32_t GetRCColumnSection(int64_t i) const;
  void SetRCColumnSection(int64_t i, int32_t value);
  // which: -1 every line, 0 the selected lines, > 0 that line.
  void ClearRCColumnParams(int64_t which);
  void GetBeamDesignParams(int64_t i, TBeamDesignRec& r) const;
  void SetBeamDesignParams(int64_t i, const TBeamDesignRec& r);
  bool HasBeamDesignParams(int64_t i) const;
  int64_t SelectedWithBeamDesignParams() const;
  void ClearBeamDesignParams(int64_t which);
  void ClearDesignParams();
  // Material copied into the column parameters of concrete bars (m = 0: all).
  void SyncBeamMaterials(int32_t m);
  void GetJoints(int64_t i, TLineJointRec& r) const { joints_.Get(i, &r); }
  void PutJoints(int64_t i, const TLineJointRec& r);
  void RenumberJoints(const TSwapLong& map);
  void RenumberArchRefs(const TSwapLong& map);
  void GetLineData(int64_t i, TLineDataRec& r) const;
  void SetLineData(int64_t i, const TLineDataRec& r);

  // --- Flags and selection ---
  bool HasFlag(int64_t i, uint16_t mask) const { return flags_.HasFlag(i, mask); }
  bool HasFlag2(int64_t i, uint16_t mask) const { return flags2_.HasFlag(i, mask); }
  void SetFlag(int64_t i, uint16_t mask, bool on) { flags_.SetFlagState(i, mask, on); }
  void SetFlag2(int64_t i, uint16_t mask, bool on) { flags2_.SetFlagState(i, mask, on); }
  int64_t SelectedCount() const { return flags_.SelectedCount(); }
  void SelectAll(bool on) { flags_.SelectAll(on); }
  void SaveSelection() { flags_.SaveSelection(); }
  void RestoreSelection() { flags_.RestoreSelection(); }
  void GetSelection(std::vector<bool>& s) const { flags_.GetSelection(s); }
  void SetSelection(const std::vector<bool>& s) { flags_.SetSelection(s); }
  int64_t SelectedCount2() const { return flags2_.SelectedCount(); }
  void SaveSelection2() { flags2_.SaveSelection(); }
  void RestoreSelection2() { flags2_.RestoreSelection(); }
  void SelectAll2(bool on);
  void SelectList(const TSwapLong& list, bool clearFirst);
  void SelectList2(const TSwapLong& list, bool clearFirst);
  // Clears the selection, then selects indices[0..last] that are lines.
  void SelectIndices(const std::vector<int32_t>& indices, int32_t last);
  std::unique_ptr<TSwapLong> GetSelectedList() const;
  std::unique_ptr<TSwapLong> GetSelectedList2() const;
  void SelectSupportsOfSelectedLines();
  void CountByKind(std::array<int32_t, 10>& counts, bool selectedOnly) const;
  // kinds: bit k = kind k.
  int64_t CountSelectedOfKinds(uint16_t kinds) const;
  // The lines 1 .. last of the kinds (bit k = kind k), in increasing order;
  // a large table's flag words are read in pieces on worker threads.
  std::vector<int32_t> LinesOfKinds(uint16_t kinds, int64_t last) const;
  std::string SelectedRangesText(uint16_t kinds) const;
  int64_t SelectedRigidBodyCount() const;
  // Whether any line names a rigid body (a number other than 0): without
  // one, the passes over the bodies' lines have nothing to do. A large
  // table is read in pieces on worker threads.
  bool AnyLineNamesRigidBody() const;
  int64_t SelectedBedCount();
  int64_t SelectedRCColumnCount() const;

  // --- Weights of the bars (trusses, beams, ribs; 0 for other lines) ---
  double GetUnitWeight(int64_t i) const;
  double GetWeight(int64_t i) const;
  double GetVolume(int64_t i) const;
  // The first line of the kind with the section, of the edge number; 0.
  int64_t FindLineByKindAndSection(uint8_t kind, int32_t section) const;
  int64_t FindLineByFpAttrId(int32_t id) const;
  // A bar's section swept along it: the 8 corners (near face, then far
  // face) in global coordinates; any other line: its two end points.
  void GetSectionBox(int64_t i, std::vector<TVector3>& points) const;
  // Whether the selected beams can be designed as one column: the first
  // beam on a section drawn from its geometry, its section, length and
  // column section; each output goes to 0 where the beams differ in it.
  bool GetCommonColumnData(int64_t& first, int32_t& section, double& length, int32_t& columnSection) const;

  // --- Derived values (valid after the pending changes are processed) ---
  void GetKindCounts(std::array<int32_t, 10>& counts);
  bool HasEndReleases();
  int32_t FreeRibCount();
  int32_t EdgeRibCount();
  int32_t EdgeAndRibCount();
  int32_t BedElementCount();
  // Change kind 2: the edge, plain-edge and break bits from the surfaces,
  // supports, domains and members; then the renumbering of kind 1.
  void UpdateEdgeFlags();
  // Change kind 1: kind counts, element and edge numbers (kind 2 first).
  void RenumberElements();
  // Change kind 4: bed elements numbered after the nodal supports.
  void NumberBedElements();
  // Selected lines with a bed number, as the numbers stand.
  int64_t SelectedBedCountAsIs() const;
  int64_t FindLineByBedNumber(int32_t bed);
  // The number of a beam or rib among the lines on an elastic bed (after
  // the nodal supports); 0 for a line without a bed or out of the table.
  int32_t GetBedNumber(int64_t line);
  // The line of a line kind (0 to 4) whose element number is number, 0 when none.
  int64_t FindByElementNumber(uint8_t kind, int32_t number);
  // The lines' own nodes are the midside nodes of the element edges and
  // ribs, numbered by their edge numbers.
  int32_t LineNodeCount() { return EdgeAndRibCount(); }
  // The line that owns line-node number n, 0 when none.
  int64_t FindByLineNode(int32_t number);
  // The line carrying line-support number n: the support table's line
  // supports come first, the beams and ribs on an elastic bed after them.
  int64_t FindByLineSupport(int32_t number);

  // --- Queries through the indexes ---
  // The first line joining a and b in either direction, 0 when none; an
  // outer walk of a's line chain goes on undisturbed.
  int32_t FindLineAt(int32_t a, int32_t b) const;
  bool IsDomainEdge(int64_t line, int32_t domain);
  // The first domain among the surfaces on a surface-edge line, 0 when none.
  int32_t GetDomainOfLine(int64_t line);
  bool IsRibOnShell(int64_t line);
  // The loads of case c (0: every case, heads case by case) whose kind is in
  // the 40-bit set, chained per line; the caller owns it.
  std::unique_ptr<TChainFile> BuildLoadChain(int32_t c, const uint8_t (&kinds)[5]);

  // --- Adding ---
  // Appends a line with its stores; the line, node and other indexes that
  // are up to date stay so. Its index.
  int64_t AddLine(const TLineNodeRec& nodes, uint8_t kind, bool meshLine, const TLineFpAttrRec& fp,
                  const TLineAttrRec& attr);
  // Room for lines lines in every store a line appends to, so that an
  // operation that knows how many it will add moves no store while it adds
  // them; the lines and the counts stay.
  void ReserveLines(int64_t lines);
  // A line as AddLine takes it.
  struct TNewLine {
    TLineNodeRec Nodes{};
    uint8_t Kind = 0;
    bool MeshLine = false;
    TLineFpAttrRec Fp{};
    TLineAttrRec Attr{};
  };
  // Appends the lines next gives (next(line) is false when there are no
  // more), each as AddLine appends it, and notes the change once for them
  // all: a table of many lines would otherwise note it once per line. Each
  // new line's index is Count() + 1 when next gives it.
  template <class TNext>
  void AddLines(TNext&& next) {
    const uint64_t serial = ChangeSerialNow();
    TLineBatch batch;
    TNewLine l;
    while (next(l)) AppendToBatch(batch, l);
    EndBatch(batch);
    if (batch.Added > 0) NoteLinesAdded(serial, batch.Rib);
  }
  // Appends the runs (first line, count) of from's lines, another table's,
  // in turn, each line as AddLines appends it with from's end nodes, kind,
  // attribute and degree-of-freedom record, a mesh line where from's line
  // has both marks; the change is noted once. The records go store to store
  // in one copy a run, so a caller that takes another model's lines mends
  // them in from first. Lines a run names beyond from's stores are left out.
  void AppendLinesFrom(TDBVonalObj& from, const std::vector<std::pair<int64_t, int64_t>>& runs);

  // --- Dividing and reversing ---
  // The pieces take the line's element, with its end connections at the
  // divided line's ends and its local x direction, and everything that
  // referred to the line; new joints are rigid. The first piece; 0 when
  // nothing was divided.
  int64_t SplitAtNode(int64_t line, int32_t node, bool deleteLine);
  // SplitAtNode(line, node, false) for each (line, node) in turn, each line
  // once, with the pieces of all of them appended together: the tables end
  // as after the splits one by one, with one notice of the added lines. The
  // first piece of each, 0 where nothing was split.
  std::vector<int64_t> SplitEachAtNode(const std::vector<std::pair<int64_t, int32_t>>& splits);
  // SplitAtNode in which the line's own record becomes the piece at its
  // first node and only the piece at its second node is added, so that no
  // line is renumbered: every table that referred to the line keeps its
  // number. The pieces are what SplitAtNode makes of them. Only for a line
  // that no surface element, interface or rigid body uses (their own
  // operations rebuild them on new lines); otherwise, and when nothing was
  // split, 0; else the added piece.
  int64_t SplitAtNodeInPlace(int64_t line, int32_t node);
  bool CanSplitInPlace(int64_t line);
  // n equal pieces with n - 1 new nodes (nothing when n < 2).
  int64_t DivideEqual(int64_t line, int32_t n, bool deleteLine);
  // DivideEqual keeping the line, the new nodes and pieces marked as mesh items.
  int64_t DivideForMesh(int64_t line, int32_t n);
  // The attribute of the same element seen from its other end.
  static void ReverseAttr(const TLineAttrRec& source, TLineAttrRec& target);
  // A line load mirrored along the line it names.
  void ReverseLoadRecord(const TTeherRec& source, TTeherRec& target) const;
  // What referred to a divided line, handed to its k pieces first ..
  // first + k - 1 (the new nodes are m .. m + k - 2).
  void SplitSupports(int64_t line, int64_t first, int32_t k);
  void SplitParts(int64_t line, int64_t first, int32_t newNodes, int32_t firstNode, int32_t k);
  void SplitSectionLines(int64_t line, int64_t first, int32_t k);
  void SplitDomainEdges(int64_t line, int64_t first, int32_t k);
  // onLine: the loads of the bar load kinds that name the line, ascending,
  // when the caller has them (null: every load is looked at).
  void SplitLoads(int64_t line, int64_t first, int32_t m, int32_t k, const std::vector<int32_t>* onLine = nullptr);
  // The same for any pieces: pieces in order from the line's first node
  // (the first may be the line itself, which then takes the first share of
  // what it had), the inner nodes between them, the line's ends before it
  // was divided.
  void HandOverSupports(int64_t line, const std::vector<int64_t>& pieces);
  void HandOverDomainEdges(int64_t line, const TLineNodeRec& ends, const std::vector<int64_t>& pieces);
  void HandOverLoads(int64_t line, const TLineNodeRec& ends, const std::vector<int64_t>& pieces,
                     const std::vector<int32_t>& inner, const std::vector<int32_t>* onLine = nullptr);
  // For each line given, the loads of the bar load kinds that name it,
  // ascending, found in one pass over the loads; empty lists when none.
  std::vector<std::vector<int32_t>> LoadsOnEach(const std::vector<int64_t>& lines) const;

  // --- Collinear runs and merging ---
  // Whether the far ends of i and j and their common node n lie on a line.
  bool AreCollinearAtNode(int64_t i, int64_t j, int32_t n) const;
  // The run of collinear lines of listed[0..last] through listed[0], in
  // order (direction 1: the run enters a line at its lower node).
  void BuildCollinearRun(const std::vector<int32_t>& listed, int32_t last, std::vector<TRegioPoliData>& run);
  // Merges the longest mergeable start of the run into one new line (run is
  // cut to it); the new line's index (after the deletion of the run's lines
  // when asked), 0 when fewer than two lines merge.
  int64_t MergeLines(const std::vector<int32_t>& listed, int32_t last, std::vector<TRegioPoliData>& run,
                     bool deleteLines);
  // Whether two consecutive lines of a run may become one by their kinds.
  bool KindsMergeable(int64_t r, int64_t s) const;

  // --- Changing and copying line properties (true: something changed) ---
  // A new material reaches the RC design records; a new section, or a
  // rib's new z eccentricity, drops the line's RC design data.
  bool SetAttr(int64_t i, const TLineAttrRec& r);
  bool SetFpAttr(int64_t i, const TLineFpAttrRec& r);
  bool SetDofMask(int64_t i, uint8_t mask);
  // A line that stops being a bar loses its RC design data; no change is
  // raised and the kind counters wait for the renumbering.
  bool ChangeKind(int64_t i, uint8_t kind);
  // Target takes the source's RC column parameters, a beam design record of
  // its own with the same content, its edge and mesh bits, and with the
  // flags the saved selection and the element itself.
  void CopyLineProperties(int64_t source, int64_t target, bool copySavedSelection, bool copyAttributes);
  // The start-end code from the geometry: 2 when the first node lies beyond
  // the second along the dominant axis of the line, else 1.
  void DefaultStartEnd(int64_t i, TLineAttrRec& r) const;
  void SetDefaultStartEnd(int64_t i);
  // Whether an element of kind may be given to the line as its kind stands.
  bool IsKindCompatible(int64_t i, uint8_t kind) const;
  // A concrete bar's material into its RC column and beam design records.
  void SyncBeamMaterial(int64_t i);
  void ClearJoints(int64_t i) { PutJoints(i, TLineJointRec{}); }
  // Start-end representations: 0 as stored, 1, 2, 3 by the geometry.
  // 1 when a and b give the line different codes.
  int32_t StartEndDiffers(int64_t i, int32_t a, int32_t b) const;
  // 0 when a = b; else over the selected beams 1 or 0 when all agree, 2
  // when they are mixed, 3 when there is none.
  int32_t SelectedStartEndAgreement(int32_t a, int32_t b) const;

  // --- Chains from a line to what refers to it (derived) ---
  // Per line the interfaces drawn by it or having it as a side; rebuilt
  // when stale.
  TChainFile& GetInterfaceChain();
  void InvalidateInterfaceChain() { interfaceChain_.Clear(); }
  void InvalidateSurfaceChain() { surfaceChain_.Clear(); }
  // Per line the surfaces that have it as an edge, in ascending order;
  // rebuilt when stale (its entry count differs from the line count).
  TChainFile& GetSurfaceChain();
  bool IsSurfaceChainValid() const { return surfaceChain_.Count() == Count(); }
  void InvalidateDomainChain() { domainChain_.Clear(); }
  // Per line the (domain, contour) pairs that have it as an edge.
  TChainFile& GetDomainChain();
  // Per line the supports on it (kinds 1, 2, 5, 6), and the line supports
  // alone (kinds 5, 6).
  TChainFile& GetSupportChain();
  TChainFile& GetLineSupportChain();
  void InvalidateSupportChains() {
    supportChain_.Clear();
    supportChain2_.Clear();
  }

  // --- Local systems ---
  // The point on the positive side of the local z axis, in the local x-z
  // plane. Left unwritten for a plane reference, a spring whose system kind
  // is above 5, and a spring whose system follows a chain of springs that
  // comes back to itself.
  void GetLocalRefPoint(int64_t i, TVector3& r) const;
  void GetLocalSystem(int64_t i, TLocalFrame& m) const;
  // The same rule with a given origin and point on the local x axis.
  void GetLocalSystemAt(int64_t i, const TVector3& origin, TLocalFrame& m, const TVector3& onX) const;
  bool GetLocalZAxis(int64_t i, TVector3& z) const;
  bool GetDefaultZDirection(int64_t i, TVector3& z) const;
  static bool DefaultZDirection(const TVector3& a, const TVector3& b, TVector3& z);
  // Whether reference r can fix the local z axis of line s (s > 0), of every
  // selected line (s = 0) or of every selected line whose kind is in kinds
  // (s < 0).
  bool CheckReference(uint16_t kinds, int64_t s, int32_t r) const;

  // --- Chains of selected beams ---
  // The selected beams or ribs (all of one kind and material) in order from
  // one end of their chain to the other; a closed ring starts at its lowest
  // element number and ends with it again. Consecutive lines keep their local
  // z axes within minZCos and their x axes within minXCos (strict: in the
  // same sense, and every line running the same way). On failure the list
  // holds the part walked so far.
  bool FindBeamChain(TSwapLong& list, uint8_t& kind, bool strict, double minZCos, double minXCos,
                     int32_t& section, int32_t& material) const;
  double LocalXDot(int64_t a, int64_t b) const;
  double LocalZDot(int64_t a, int64_t b) const;
  // The free end node of the chain's first line (0 for an empty list).
  int32_t ChainStartNode(const TSwapLong& list) const;

  // --- The plates of a rib ---
  // The one or two surface elements (of an element kind) that rib or element
  // edge line carries: the selected ones, else the rib's own references
  // (mode 2), else those the filter (by surface index; none: all) admits.
  // Mode 1 when the selection decided. The number found (0, 1, 2).
  int32_t RibPlateSurfaces(int64_t line, int32_t (&plates)[2], const std::vector<bool>* filter, int32_t& mode);
  // The same for the domains whose contours hold the line, then those that
  // hold it inside (filter by domain index).
  int32_t RibPlateDomains(int64_t line, int32_t (&plates)[2], const std::vector<bool>* filter, int32_t& mode);
  // The plates of both kinds, a surface element inside a found domain
  // counted with its domain; 0 (both outputs cleared) unless 1 or 2 plates.
  int32_t RibPlates(int64_t line, int32_t (&surfaces)[2], const std::vector<bool>* domainFilter,
                    const std::vector<bool>* surfaceFilter, int32_t (&domains)[2]);
  // Every rib's surface references from its domain references, after meshing.
  void RibDomainRefsToSurfaces();

  // --- Deletion ---
  // Line d, or every selected line when d = 0, with the model renumbered.
  // loadsRenumbered: the caller has already brought the loads into the
  // numbering after the deletion (one pass for several deletions), which
  // takes no kept surface element's edge line: no edge load is handed on.
  void DeleteLines(int64_t d, bool loadsRenumbered = false);
  // The lines in scope whose kind is in kinds (bit k = kind k) become plain.
  void ClearElements(int64_t d, uint16_t kinds);
  // Line d, or every selected line when d = 0, leaves its rigid body.
  void RemoveFromRigidBodies(int64_t d);
  // The elastic bed of line d, or of every selected line when d < 1, goes.
  void ClearLineBeds(int64_t d);
  // The loads of the kinds (bit k = kind k) of the case (0: every case) on
  // line d, or on every selected line when d = 0; the number deleted.
  int64_t DeleteLineLoads(int64_t d, uint64_t loadKinds, int32_t loadCase);
  // Removes every line the map sends to 0 from every store, in order.
  void CompactStores(const TSwapLong& map);
  // Lines with a node outside the node table are deleted (error 1003).
  void ValidateLines();

  // --- Checks and repairs of the line elements ---
  // Bars whose material, section or rib attachment does not exist become
  // plain lines (errors 100 to 102); references out of range are reset.
  // True when nothing had to be repaired.
  bool ValidateAttributes();
  // After element or geometry edits: loads, beds, supports, references and
  // rib attachments fitted to the elements, rigid bodies rebuilt.
  void RebuildElements();
  // Bar loads fitted to the length of their line, or removed.
  void TrimLineLoads();
  // Line loads fitted to the element kind of their line, or removed.
  void ValidateLineLoads();
  // Line supports on lines that are neither beams nor ribs go.
  void DropInvalidLineSupports();
  // Offers to divide the bars too long for their elastic bed.
  void CheckBedDivision();
  // Lines that are an edge of no surface lose their surface-edge and mesh
  // bits of the second flag word.
  void ClearUnusedEdgeFlags();
  // Directions d (0..2, local x, y, z) in which some beam or rib has an
  // elastic bed; flags 3..7 stay false. Whether any is set.
  bool UsedBedDirections(bool (&flags)[8]);
  // Directions d (0..5) in which some spring is stiff; whether any is.
  bool UsedSpringDirections(bool (&flags)[8]);

  // --- Stores ---
  TFlagsObj& Flags() { return flags_; }
  TFlagsObj& Flags2() { return flags2_; }
  TDBVonalAttrObj& Attrs() { return attrs_; }
  TDBFpAttrObj& FpAttrs() { return fpAttrs_; }
  TDBVonalVBParObj& RCParams() { return rcParams_; }
  TSwapFile& Joints() { return joints_; }
  TSwapLong& ArchRefs() { return archRefs_; }
  TSwapLong& BeamDesignIndex() { return beamDesignIdx_; }
  TVBGerTrvParObj& BeamDesign() { return beamDesign_; }
  TKorvDataBase& Owner() const { return *owner_; }

 private:
  // AddLine without its notice of the change, and the notice for lines
  // added since the change serial was serial (rib: a rib among them).
  int64_t AppendLine(const TLineNodeRec& nodes, uint8_t kind, bool meshLine, const TLineFpAttrRec& fp,
                     const TLineAttrRec& attr);
  void NoteLinesAdded(uint64_t serial, bool rib);
  uint64_t ChangeSerialNow() const;
  // The stores of lines added together besides their end nodes, written a
  // run of lines at a time (record by record they cost more than the
  // lines): AppendToBatch appends the line's nodes, so that its index is
  // known at once, and keeps the rest until the run is full; EndBatch
  // writes what is left and the stores whose records are the same for every
  // new line, as AppendLine would have, line by line. The run stays small,
  // so that the records kept take no fresh memory of their own.
  struct TLineBatch {
    std::vector<uint16_t> Flags, Flags2;
    std::vector<TLineAttrRec> Attrs;
    std::vector<TLineFpAttrRec> Fps;
    int64_t Added = 0;
    bool Rib = false;
  };
  void AppendToBatch(TLineBatch& batch, const TNewLine& line);
  void WriteBatchRun(TLineBatch& batch);
  void EndBatch(TLineBatch& batch);
  // What EndBatch does once the last k lines' own records are written.
  void EndAppend(int64_t k);
  void LoadWhole(TPackedFile& file, bool designStores);
  void SaveWhole(TPackedFile& file);
  void ForScope(int64_t which, const std::function<void(int64_t)>& f);
  TVector3 NodePoint(int32_t n) const;
  bool RefPoint(int64_t i, TVector3& r, int64_t depth) const;
  void LocalSystem(int64_t i, const TVector3* origin, const TVector3* onX, TLocalFrame& m, int64_t depth) const;

  void BuildSupportChains();
  double SectionArea(int64_t i) const;

  TSwapLong bedNumbers_;
  int32_t bedCount_ = 0;
  int32_t bedBase_ = 0;
  std::vector<int32_t> bedLines_;  // of the last numbering, bed k at k - 1
  TFlagsObj flags_;
  TFlagsObj flags2_;
  TTypedRecords<TLineJointRec> joints_;
  TDBVonalAttrObj attrs_;
  TDBFpAttrObj fpAttrs_;
  TSwapLong archRefs_;
  TDBVonalVBParObj rcParams_;
  TSwapLong beamDesignIdx_;
  TVBGerTrvParObj beamDesign_;
  TKorvDataBase* owner_ = nullptr;
  std::array<int32_t, 10> kindCounts_{};
  int32_t edgeAndRibCount_ = 0;
  int32_t freeRibCount_ = 0;
  int32_t edgeRibCount_ = 0;
  bool hasEndReleases_ = false;
  TSwapLong deleteMap_;
  uint64_t loadKinds_ = 0;
  TChainFile interfaceChain_;
  TChainFile surfaceChain_;
  TChainFile domainChain_;
  TChainFile supportChain_;
  TChainFile supportChain2_;
};
