// The joints at which the end forces of two ribs are averaged: per result
// and node, whether exactly two alike ribs meet there in a straight line
// with nothing at the node that makes a jump in their forces physical.
#pragma once

#include <cstdint>
#include <vector>

class TKorvDataBase;
class TPackedFile;
class TSwapFile;

#pragma pack(push, 1)
struct TBordaSimitRec {
  uint8_t Kind;      // 2: a joint of two ribs; 0: none (the rest zero)
  int32_t Rib1;      // line index
  int32_t Rib2;
  uint8_t End1;      // the rib's end at the node: 1 its first node, 3 its second
  uint8_t End2;
};
#pragma pack(pop)
static_assert(sizeof(TBordaSimitRec) == 11);

class TBordaSimitObj {
 public:
  // blockId: 360 linear, 361 nonlinear.
  TBordaSimitObj(TKorvDataBase& db, uint16_t blockId) : db_(db), block_(blockId) {}
  // Record (r - 1) x nodes + node of every result. loads: the run's 117-byte
  // load records (may be null); a linear build lets a load block its nodes
  // in its own case's result only, a nonlinear one in every result.
  void Build(int32_t results, const TSwapFile* loads, bool nonlinear, bool pump);
  void SaveToFile(TPackedFile& file) const;
  void AppendToFile(TPackedFile& file) const;
  int64_t Count() const { return int64_t(records_.size()); }
  // Zeros and false outside.
  bool Get(int64_t record, TBordaSimitRec& r) const;

 private:
  TKorvDataBase& db_;
  uint16_t block_;
  std::vector<TBordaSimitRec> records_;
};
