// The interface elements: deformable connections between two nodes, two
// parallel lines or two surface elements. A node-to-node interface is drawn
// by the line joining its nodes (line kind 8); a line-to-line interface by
// the two rungs joining the ends of its lines (line kind 9), so that its
// lines and rungs form a quadrilateral.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/SwapFile.h"
#include "model/core/LocalFrame.h"

class TKorvDataBase;
class TPackedFile;

constexpr uint16_t kInterfaceBlock = 442;
constexpr uint16_t kInterfaceFlagBlock = 443;

enum TInterfaceKind : uint8_t { ikNodes = 0, ikLines = 1, ikSurfaces = 2 };

// How the local axes are found.
enum TInterfaceAxisRule : uint8_t {
  iarGeometry = 0, iarGlobal = 1, iarReferences = 2, iarLine = 3, iarSurface = 4, iarNodes = 5,
};

#pragma pack(push, 1)
struct TInterfaceRec {
  uint8_t Kind;              // TInterfaceKind
  int32_t Side1;             // node, line or surface element
  int32_t Side2;
  int32_t XReference;        // rule 2: fixes local x
  int32_t ZReference;        // rules 0 and 2: fixes local z
  float Position;            // of the base point: a distance or a fraction
  uint8_t PositionIsDistance;  // 1: Position is a distance from the first side
  float Stiffness[3];        // translational, per unit length or area
  float RotStiffness[3];
  float Limit[3];            // 0: no limit
  float LimitMoment[3];
  uint8_t AxisRule;          // TInterfaceAxisRule
  int32_t AxisRef;           // rule 3 line, rule 4 surface, rule 5 node on local x
  int32_t AxisRefZ;          // rule 5 node on the local z side
  uint8_t FollowGeometry;    // rule 5, carried
  // Kind 0: the joining line; kind 1: the rungs from the first line's start
  // and end nodes. A kind-2 interface lists one line per corner of its first
  // surface here, into the carried bytes that follow the two.
  int32_t Lines[4];
};
// A quadrilateral of selected lines that a line-to-line interface may take.
struct TInterfaceCandidate {
  int32_t Interface;  // the one already between the two lines, 0: none
  int32_t Side1;
  int32_t Side2;
  int32_t StartRung;  // the rung at Side1's first node
  int32_t EndRung;
  int32_t Unused[2];
};
#pragma pack(pop)
static_assert(sizeof(TInterfaceRec) == 96);
static_assert(sizeof(TInterfaceCandidate) == 28);
static_assert(offsetof(TInterfaceRec, Position) == 17);
static_assert(offsetof(TInterfaceRec, Stiffness) == 22);
static_assert(offsetof(TInterfaceRec, LimitMoment) == 58);
static_assert(offsetof(TInterfaceRec, AxisRule) == 70);
static_assert(offsetof(TInterfaceRec, FollowGeometry) == 79);
static_assert(offsetof(TInterfaceRec, Lines) == 80);

class TDBInterfaceObj : public TSwapFile {
 public:
  void Create(TKorvDataBase* owner);
  void Clear();

  // Zeros and false outside 1..Count.
  bool GetInterface(int64_t i, TInterfaceRec& r) const { return Get(i, &r); }
  const TInterfaceRec& Interface(int64_t i) const { return records_[i - 1]; }
  // Writes r when it differs from the stored record.
  void PutInterface(int64_t i, const TInterfaceRec& r);
  int64_t AddInterface(const TInterfaceRec& r);
  // The lines that draw interface i (0: every interface) take kind 8 or 9.
  void SetLineKinds(int64_t i);

  bool HasFlag(int64_t i, uint16_t mask) const { return flags_.HasFlag(i, mask); }
  void SetFlag(int64_t i, uint16_t mask, bool on) { flags_.SetFlagState(i, mask, on); }
  int64_t SelectedCount() const { return flags_.SelectedCount(); }
  void SelectAll(bool on) { flags_.SelectAll(on); }
  void SaveSelection() { flags_.SaveSelection(); }
  void RestoreSelection() { flags_.RestoreSelection(); }
  // Highest first.
  std::unique_ptr<TSwapLong> GetSelectedList() const { return flags_.SelectedList(Count()); }
  void SelectList(const TSwapLong& list, bool clearFirst);
  // kinds: bit k = interface kind k.
  int64_t CountOfKinds(uint8_t kinds) const;
  int64_t CountSelectedOfKinds(uint8_t kinds) const;
  // The first interface the line's interface index lists, 0 when none.
  int64_t FirstOfLine(int64_t line);

  // --- Geometry ---
  // The two nodes; the midpoints of the two lines; the centres of the two
  // surfaces.
  void GetEnds(int64_t i, TVector3& a, TVector3& b) const;
  double GetLength(int64_t i) const;
  void GetBasePoint(int64_t i, TVector3& p) const;
  // The point on whose side of local x the local z axis lies; left unwritten
  // for a plane reference.
  void GetOrientationPoint(int64_t i, TVector3& p) const;
  // Left unwritten for rule 0 of a kind other than 0 and for unknown rules;
  // zero where the rule does not serve the kind.
  void GetLocalSystem(int64_t i, TLocalFrame& m) const;

  // --- Keeping the interfaces valid ---
  // Deletes the line-to-line interfaces a side of which is no longer a rib,
  // edge or plain line, and the surface-to-surface ones a side of which is
  // no longer a plate or shell.
  void Validate();
  // Interface d, or every selected one when d = 0; the rest close up. The
  // lines that drew them stay.
  void DeleteInterfaces(int64_t d);
  // Once every table of a file is read: interfaces that name a node, line,
  // surface element or reference the model does not hold go (the selection
  // is cleared, as by the other checks). Their number.
  int32_t DropDanglingReferences();
  // Interface i into n along its lines divided into n equal pieces (the
  // lines are kept; nothing when n < 2): one new interface per piece or pair
  // of pieces, with new rungs between the pairs. Removing the divided
  // interface and its lines is the caller's part.
  void Divide(int64_t i, int32_t n);
  // After both lines of line-to-line interface i were cut at one section:
  // L (one of its lines) into x1, x2, the other into y1, y2, m the rung
  // joining the cut points. Two interfaces, one on each side of m, are added.
  void SplitAtSection(int64_t i, int32_t L, int32_t m, int32_t x1, int32_t x2, int32_t y1, int32_t y2);
  // The referring tables were renumbered: each map sends an old index to
  // its new one (0: deleted); an interface that loses what it refers to goes.
  void NodesRenumbered(const TSwapLong& map);
  void LinesRenumbered(const TSwapLong& map);
  // Lines whose element the map sends to 0 became plain.
  void LineElementsCleared(const TSwapLong& map);
  void SurfacesRenumbered(const TSwapLong& map);
  void ReferencesRenumbered(const TSwapLong& map);

  // The quadrilaterals of selected lines for new line-to-line interfaces:
  // two rungs (plain or interface lines, free: no interface's side and no
  // domain's edge) and two sides (ribs, edges or plain lines) of which one
  // has both nodes selected, the other not; then the selected line-to-line
  // interfaces not found so. Records of TInterfaceCandidate.
  std::unique_ptr<TSwapFile> FindLineCandidates();

  // --- Files ---
  // Missing flag words are added, surplus ones cut.
  void FixFlagCount();
  void LoadFromFile(TPackedFile& file);
  void SaveToFile(TPackedFile& file);

  TFlagsObj& Flags() { return flags_; }

 protected:
  void MemoryMoved() override;

 private:
  TVector3 NodePoint(int32_t n) const;
  // From a towards b by the interface's position.
  TVector3 Toward(const TInterfaceRec& r, const TVector3& a, const TVector3& b) const;
  // The first line's start and end nodes moved towards the far ends of the
  // rungs (kind 1).
  void MovedEnds(const TInterfaceRec& r, TVector3& a, TVector3& b) const;
  // Point, or base plus direction, of reference ref; false for a plane or
  // a missing reference.
  bool ReferencePoint(int32_t ref, const TVector3& base, TVector3& p) const;
  // Unselects all, lets change mark the interfaces that lose what they
  // refer to, and deletes them.
  void DropWhere(const std::function<bool(TInterfaceRec& r)>& change);

  TKorvDataBase* owner_ = nullptr;
  TInterfaceRec* records_ = nullptr;
  TFlagsObj flags_;
};
