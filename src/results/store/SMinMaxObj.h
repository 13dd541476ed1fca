// The minimum and maximum collector of result rows: while a caller walks
// through many rows, it keeps per component the row or rows holding the
// smallest and the largest value, as whole copies, so that they can be listed
// afterwards with everything they showed. Values equal within a tolerance
// relative to the kept extreme are kept beside it as further extremes. A
// value that is not finite is never an extreme.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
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
  // The kept rows of one component and side: their headers, and their row
  // records one after another.
  // With matching on, the first kept row of each (entity B, case) and
  // (position b, case) is found through an index, so that a field of equal
  // values does not walk every kept row for every offered one.
  struct TRun {
    std::vector<TSMinMaxHead> Heads;
    // The row copies in blocks of 16, 32, 64 ... rows, so that a long run of
    // equal values never moves the rows it already keeps.
    std::vector<std::unique_ptr<uint8_t[]>> Data;
    std::unordered_map<uint64_t, uint32_t> ByEntity;
    std::unordered_map<uint64_t, uint32_t> ByPosition;
  };
  void Offer(TRun& run, int32_t side, float v, int32_t entityA, int32_t entityB, const void* row, int32_t caseNo,
             int32_t positionB, int32_t positionC);
  void Append(TRun& run, const TSMinMaxHead& head, const void* row);
  static void Empty(TRun& run);
  // The first kept row that matches by entity or by position, and the same
  // case; -1 when none.
  int64_t FindSame(const TRun& run, int32_t entityB, int32_t positionB, int32_t caseNo) const;
  // Block b holds 16 << b rows and starts at row 16 x (2^b - 1).
  static size_t BlockOf(size_t index);
  static size_t BlockStart(size_t block) { return 16 * ((size_t(1) << block) - 1); }
  uint8_t* RowAt(const TRun& run, size_t index) const;
  int32_t n_;
  int32_t rowSize_;
  float tolerance_, threshold_;
  bool keepEqual_, matchEntity_, matchPosition_;
  std::vector<TRun> runs_;  // entry 2k - 2 + side
};
