// The element load records of one kind, numbered from 1, and the store of
// six doubles per record that some kinds keep element load vectors in.
#pragma once

#include <cstdint>
#include <vector>

namespace solver {

struct TLoadRecord {
  int32_t Element;
  int32_t Nodes[9];
  int32_t Case;
  char Type;  // "F", "G", "T", "V", "P", "E"
  double Values[9][6];
  double Factor;  // self-weight factor of a "G" load
  double X, Y;    // position of a "P" load
};

class TSwapLoadV {
 public:
  explicit TSwapLoadV(int32_t count) : records_(size_t(count > 0 ? count : 0), TLoadRecord{}) {}
  int32_t Count() const { return int32_t(records_.size()); }
  void Get(int32_t i, TLoadRecord& r) const { r = records_[size_t(i - 1)]; }
  void Put(int32_t i, const TLoadRecord& r) { records_[size_t(i - 1)] = r; }

 private:
  std::vector<TLoadRecord> records_;
};

}  // namespace solver
