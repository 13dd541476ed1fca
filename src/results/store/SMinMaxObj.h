// The minimum and maximum collector of result rows: while a caller walks
// through many rows, it keeps per component the row or rows holding the
// smallest and the largest value, as whole copies, so that they can be listed
// afterwards with everything they showed. Values equal within a tolerance
// relative to the kept extreme are kept beside it as further extremes. A
// value that is not finite is never an extreme.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#pragma pack(push, 1)
// The header of one kept row.
struct TSMinMaxHead {
  int32_t EntityA;
  int32_t EntityB;
  int32_t PositionC;
  int32_t PositionB;
  int32_t Case;
  float Value;
  uint8_t Unambiguous;  // 1 when written; 0 once an equal value turned up
};
#pragma pack(pop)
static_assert(sizeof(TSMinMaxHead) == 25);

class TSMinMaxObj {
 public:
  TSMinMaxObj(int32_t componentCount, int32_t rowSize, float relativeTolerance, float absoluteThreshold,
              bool keepEqual, bool matchEntity, bool matchPosition);

  // Starts a new pass: every component and side without rows.
  void Clear();
  // Offers one row; values holds the component count of singles, mask one
  // flag per component (false: the row is not offered for that component).
  void AddMasked(int32_t entityA, int32_t entityB, const void* row, const bool* mask, const float* values,
                 int32_t caseNo, int32_t positionB, int32_t positionC);
  void Add(int32_t entityA, int32_t entityB, const void* row, const float* values, int32_t caseNo,
           int32_t positionB, int32_t positionC);
  // component 1..n, side 0 minimum, 1 maximum.
  int32_t Count(int32_t component, int32_t side) const;
  // The kept row of that rank (from 1); false and zeros outside.
  bool GetEntry(int32_t component, int32_t side, void* row, TSMinMaxHead& head, int32_t rank) const;
  // Per component whether Add offers rows to it (all true at creation).
  std::vector<bool> Enabled;

  int32_t ComponentCount() const { return n_; }

 private:
  // The number of each (entity, case) or (position, case) pair seen in a
  // pass, in the order first offered: open addressing over a power-of-two
  // table, emptied in constant time by a new generation.
  class TKeyIndex {
   public:
    // The number stored under the key; when none, stores next and answers it.
    uint32_t Number(uint64_t key, uint32_t next);
    void Empty();

   private:
    struct TSlot {
      uint64_t Key;
      uint32_t Number;
      uint32_t Generation;  // the slot is used when it equals the index's
    };
    void Grow();
    std::vector<TSlot> slots_;
    uint32_t generation_ = 1;
    size_t used_ = 0;
  };
  // Per run, the rank of the first kept row of each key number. Key numbers
  // follow the order rows are offered in, so a run's entries lie side by
  // side in its table and a field of equal values walks it in memory order.
  class TRankIndex {
   public:
    // The rank under the key, or -1.
    int64_t Find(uint32_t key) const;
    // Stores the rank unless the key is there already.
    void Insert(uint32_t key, uint32_t rank);
    // A large table is given back, so that emptying stays cheap however
    // often a run is replaced.
    void Empty();

   private:
    static constexpr uint32_t kFree = 0xFFFFFFFFu;
    struct TSlot {
      uint32_t Key;
      uint32_t Rank;  // kFree: the slot is free
    };
    void Grow();
    std::vector<TSlot> slots_;
    size_t used_ = 0;
  };
  // The kept rows of one component and side: their headers, and where their
  // row copies stand in the shared pool.
  // With matching on, the first kept row of each (entity B, case) and
  // (position b, case) is found through an index, so that a field of equal
  // values does not walk every kept row for every offered one.
  // A run of a few rows is searched row by row; the indexes are made when
  // it grows past kScanLimit rows.
  struct TRun {
    std::vector<TSMinMaxHead> Heads;
    std::vector<uint32_t> Rows;
    TRankIndex ByEntity;
    TRankIndex ByPosition;
    bool Indexed = false;
  };
  static constexpr size_t kScanLimit = 8;
  void Offer(TRun& run, int32_t side, float v, int32_t entityA, int32_t entityB, int32_t caseNo, int32_t positionB,
             int32_t positionC);
  void Append(TRun& run, const TSMinMaxHead& head);
  void Empty(TRun& run);
  // The first kept row that matches by entity or by position, and the same
  // case; -1 when none.
  int64_t FindSame(const TRun& run, int32_t entityB, int32_t positionB, int32_t caseNo);
  // The number of the offered row's key in a key space (0 entity, 1
  // position), looked up once per offered row.
  uint32_t OfferedKey(int32_t space, int32_t entity, int32_t caseNo);
  // The number of any key of a key space.
  uint32_t KeyNumber(int32_t space, int32_t entity, int32_t caseNo);
  // The indexes of a run made from its rows.
  void IndexRun(TRun& run);
  // The row copies: one per offered row however many components keep it,
  // counted by the runs that keep it and reused when none does. Blocks of
  // kPoolBlock rows, so that a copy never moves.
  static constexpr uint32_t kPoolBlock = 4096;
  // The pool slot of the row being offered, copied on its first keep.
  uint32_t PooledRow();
  uint8_t* PoolAt(uint32_t slot) const;
  int32_t n_;
  int32_t rowSize_;
  float tolerance_, threshold_;
  bool keepEqual_, matchEntity_, matchPosition_;
  std::vector<TRun> runs_;  // entry 2k - 2 + side
  std::vector<std::unique_ptr<uint8_t[]>> pool_;
  std::vector<uint32_t> poolRefs_;
  std::vector<uint32_t> poolFree_;
  const void* offered_ = nullptr;
  int64_t offeredSlot_ = -1;
  TKeyIndex keys_[2];
  uint32_t nextKey_[2] = {0, 0};
  int64_t offeredKey_[2] = {-1, -1};
};
