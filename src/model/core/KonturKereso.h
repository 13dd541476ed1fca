// The contour finder: turns the selected lines of the model into closed,
// oriented contours. It splits the selection into connected groups, finds
// the planes their lines lie in, and walks each plane's network to give the
// inner loops and the outline as lists of lines with a direction, each
// counter-clockwise in its plane's own system. A run over the selection
// replaces the model's node and line selection and clears every selection
// and mark once a plane has been traced; callers that need the user's
// selection save it. A run over given lines leaves the model alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "foundation/geometry/PackedVector.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/IndexedFile.h"

class TKorvDataBase;

#pragma pack(push, 1)
// One entry of the contour store: the run of the loop's lines, then the
// unit normal of its plane. Its data records are TRegioPoliData: a line and
// 1 when the loop passes it from its lower-numbered node, else 2.
struct TContourEntry {
  int32_t First;
  int32_t Count;
  TVector3P Normal;
};
#pragma pack(pop)
static_assert(sizeof(TContourEntry) == 32);

class TKonturKereso {
 public:
  explicit TKonturKereso(TKorvDataBase& database);
  // A run over these lines instead of the selected ones: it touches no
  // selection or mark of the model, and its work and memory follow the
  // lines given, not the model's size. Gives the contours the selection
  // mode gives for the same lines selected.
  TKonturKereso(TKorvDataBase& database, std::vector<int32_t> lines);
  ~TKonturKereso();
  TKonturKereso(const TKonturKereso&) = delete;
  TKonturKereso& operator=(const TKonturKereso&) = delete;

  // The whole run; an empty store when no line is selected, nothing when the
  // run failed (the log could not be written).
  std::unique_ptr<TLongIndexFile> FindContours();

  // Writes "kontur.log" in the temporary folder while on; off unless a
  // caller turns it on.
  bool Diagnostics = false;
  // The deepest the walk that grows a plane went, for the benchmarks.
  int64_t MaxDepth() const { return maxDepth_; }
  int32_t GroupCount() const { return groupCount_; }
  int32_t PlaneCount() const { return planeCount_; }

 private:
  struct TPlane {
    TVector3 Normal;
    int32_t Start = 0;
    std::vector<int32_t> Nodes;
    std::vector<int32_t> Lines;
  };

  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int32_t Other(int32_t line, int32_t node) const;
  void BuildNodeLines();
  void Prune();
  void FindGroups();
  void FindPlanes(int32_t group);
  void GrowPlane(TPlane& plane, int32_t from, int32_t line);
  bool InPlane(int32_t line, const TVector3& normal) const;
  void BuildPlaneNodeLines(const TPlane& plane, int64_t index);
  void PrunePlane(const TPlane& plane);
  bool LocalSystem(TPlane& plane, int64_t index);
  void Trace(const TPlane& plane, int64_t index);
  void WriteLoop(const TPlane& plane, int64_t index, int32_t p);
  void ClearModelSelection();
  // Slots of the per-node and per-line arrays: the model's numbers, or
  // their places in nodes_ and lines_ for a run over given lines.
  size_t NodeSlot(int32_t n) const;
  size_t LineSlot(int32_t l) const;
  int32_t NodeSlots() const;
  int32_t NodeAt(int32_t slot) const { return subset_ ? nodes_[size_t(slot) - 1] : slot; }
  bool NodeSelected(int32_t n) const;
  void SetNodeSelected(int32_t n, bool on);
  bool LineSelected(int32_t l) const;
  void SetLineSelected(int32_t l, bool on);

  TKorvDataBase& db_;
  bool subset_ = false;
  std::vector<int32_t> nodes_, lines_;  // ascending, for a run over given lines
  // The slots of the numbers from the first of nodes_ (lines_) on, looked up
  // where a binary search would be asked for every step of the finder; empty
  // when the numbers lie too sparse for such a table.
  std::vector<int32_t> nodeSlotOf_, lineSlotOf_;
  std::vector<uint8_t> nodeSelected_, lineSelected_;
  std::vector<std::vector<int32_t>> nodeLines_;
  std::vector<std::vector<int32_t>> planeNodeLines_;
  std::vector<TVector3> local_;
  std::vector<int32_t> group_;
  // The slots of each group's nodes, ascending: a group's planes reach no
  // node of another group.
  std::vector<std::vector<int32_t>> groupSlots_;
  std::vector<uint8_t> lineUsed_;
  std::vector<uint8_t> nodeMarked_;
  std::vector<int32_t> touchedNodes_;
  std::vector<int32_t> touchedLines_;
  std::vector<std::vector<int32_t>> nodePlanes_;
  std::vector<TPlane> planes_;
  std::vector<int32_t> path_;
  TMatrix3 matrix_{};
  std::unique_ptr<TLongIndexFile> store_;
  std::FILE* log_ = nullptr;
  bool selectionCleared_ = false;  // in this run: nothing in it selects again
  int32_t groupCount_ = 0;
  int32_t planeCount_ = 0;
  int64_t maxDepth_ = 0;
};
