// The smoothing groups of the surface elements: per result and place (a
// node, or the middle of a line) the element points there, in runs of
// elements whose values may be averaged (same thickness within 15 %, same
// material and bed, compatible axes, nothing between them that makes a jump
// physical). Membrane forces, moments and shear forces have groups of their
// own. The groups smooth the surface force and bed reaction records.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class TKorvDataBase;
class TPackedFile;
class TSwapFile;

#pragma pack(push, 1)
struct TSimitItem {
  int32_t Surface;
  uint8_t Point;  // odd a corner, even an edge middle
  uint8_t Flag;   // 2: the last of a group that another group follows; else 1
};
// Index record of a group store: first item (from 1) and item count.
struct TSimitIndexRec {
  int32_t First;
  uint16_t Count;
};
#pragma pack(pop)
static_assert(sizeof(TSimitItem) == 6);
static_assert(sizeof(TSimitIndexRec) == 6);

constexpr int32_t kSimitFamilies = 3;  // membrane forces, moments, shear forces
constexpr int32_t kSurfacePoints = 9;
constexpr int32_t kSurfaceForceValues = 8;

class TSimitObj {
 public:
  // baseBlock: the first of the six group blocks (index and data per family).
  TSimitObj(TKorvDataBase& db, uint16_t baseBlock) : db_(db), base_(baseBlock) {}

  // Reads the groups of the result file, in either layout. Blocks that
  // contradict themselves (cut records, a run outside the items, a point or
  // flag out of range, families of different lengths, shared groups of more
  // than one run) read as no groups at all: false.
  bool CreateOnBlocks(const TPackedFile& file);

  // The groups of every result. loads: the run's 117-byte load records (may
  // be null); a linear build lets an edge load part its edge only in its own
  // case, a nonlinear one in every result. Angle limits in degrees.
  void Build(int32_t results, const TSwapFile* loads, bool nonlinear, double xLimit, double zLimit, bool pump);
  // Replaces the six blocks and marks linear groups as saved. Where every
  // result groups alike, the linear groups are saved once for every result,
  // the combinations' too (the marker says so); perResult, or groups that
  // differ between results, give one run per result as files of the older
  // layout hold them. roomResults: the results whose runs the blocks will
  // hold then, those appended later (the combinations') too, so that
  // appending them moves no block.
  void SaveGroups(TPackedFile& file, int32_t roomResults = 0, bool perResult = false) const;
  // Appends after the groups of earlier runs (nonlinear).
  void AppendGroups(TPackedFile& file);

  // mode 0 copies, 1 averages within each family's groups, 2 averages every
  // element at a place for every component. result 0: all.
  void SmoothSurfaceForces(int32_t mode, TPackedFile& file, bool pump, int32_t result, TSwapFile& target,
                           uint16_t sourceBlock) const;
  void SmoothBedReactions(int32_t mode, TPackedFile& file, bool pump, TSwapFile& target, uint16_t sourceBlock) const;
  // Result r (from 1) of the source block alone, as the two above give it to
  // their target: its records, smoothed in mode 1 or 2. False, with nothing
  // in records, when the block does not hold the whole result.
  bool SmoothedSurfaceForces(int32_t mode, const TPackedFile& file, uint16_t sourceBlock, int32_t r,
                             std::vector<float>& records) const;
  bool SmoothedBedReactions(int32_t mode, const TPackedFile& file, uint16_t sourceBlock, int32_t r,
                            std::vector<float>& records) const;

  // The group reader of the result display and texts: the value of a place
  // as the mean over a group. The surfaces of every item of an entry
  // (family 1), in item order; their count.
  int32_t GetPlaceSurfaces(int64_t entry, std::vector<int32_t>& surfaces) const;
  // Reads the place's entry of the result (with oneItem: entry place).
  void BeginGroups(int32_t place, int32_t result, int32_t family, bool oneItem);
  // As BeginGroups with the first family; grouping follows the model's
  // smoothing mode: off in mode 0, on in mode 2, and in mode 1 only where
  // the listed families group the entry alike.
  void BeginGroupsChecked(int32_t place, int32_t result, const std::vector<int32_t>& families, bool oneItem);
  // Appends the surfaces of the next group (everything left when grouping
  // is off); count is then the list's length, itemCount the entry's. False
  // when nothing was listed.
  bool NextGroup(int32_t& count, int32_t& itemCount, std::vector<int32_t>& surfaces);

  int32_t PlaceCount() const { return places_; }
  // Shared groups read from a file count once for each result the file's
  // result index lists, and stand for any result asked for.
  int64_t EntryCount() const { return int64_t(families_[0].Index.size()) * repeats_; }
  // Every result's entries are the first result's.
  bool SharedByEveryResult() const { return shared_; }
  // Items of an entry of a family (1..3); empty outside.
  std::vector<TSimitItem> Entry(int32_t family, int64_t entry) const;

 private:
  struct TFamily {
    std::vector<TSimitIndexRec> Index;
    std::vector<TSimitItem> Items;
  };
  // Where entry (from 1, over every result) lists its items in f.Items:
  // first (from 1) and count; false outside.
  bool EntryItems(const TFamily& f, int64_t entry, int64_t& first, int64_t& count) const;
  // The index of result m of entries that stand for every result.
  static std::vector<TSimitIndexRec> RepeatIndex(const TFamily& f, int32_t m);
  // Every result's entries listed.
  void Expand();
  // Averages the listed components within groups over the records of one
  // result; recordFloats per record, valuesPerPoint per point.
  void SmoothResult(int32_t mode, int32_t r, std::vector<float>& records, int32_t valuesPerPoint,
                    bool bed) const;

  TKorvDataBase& db_;
  uint16_t base_;
  int32_t places_ = 0;
  // The reader's position.
  int64_t readEntry_ = 0;
  int32_t readFamily_ = 1, readPosition_ = 1;
  bool readOneItem_ = false, grouping_ = false;
  std::array<TFamily, kSimitFamilies> families_;
  // Made by Build: no element point lies in two places, and the places of
  // the first nodePlaces_ (the nodes) hold the corners alone.
  bool ownGroups_ = false;
  int32_t nodePlaces_ = 0;
  // The results each listed entry stands for: more than 1 when every
  // result groups alike and only the first result's entries are kept.
  int32_t repeats_ = 1;
  // Built: every result groups alike. Read: the blocks hold one run of
  // entries that stands for every result.
  bool shared_ = false;
  bool readShared_ = false;
};
