// Tables of shared data that the elements of the solver input refer to by
// number: each hands out the number of an equal entry before it adds one, so
// equal data is written once.
#pragma once

#include <cstdint>

#include "foundation/stores/SwapFile.h"
#include "model/properties/MaterialRecords.h"

#pragma pack(push, 1)
// A force-displacement function. Only the stiffness, the limit and the kind
// are stored; the points are worked out when it is read.
struct TMerevsegFvRec {
  double K;
  double Limit;  // 0: none
  uint8_t Kind;  // 0 both ways, 1 positive displacement only, 2 negative only
  int32_t PointCount;
  double X[4];
  double Y[4];
};
// A material as the solver gets it: the model's record, its index and the
// functions of its moduli.
struct TSzamAnyagRec {
  TMaterialRec Material;
  int32_t ModelIndex;
  int32_t E1Curve, E2Curve, GCurve;
};
#pragma pack(pop)
static_assert(sizeof(TMerevsegFvRec) == 85);
static_assert(sizeof(TSzamAnyagRec) == 349);

class TMerevsegFvObj : public TSwapFile {
 public:
  TMerevsegFvObj() { TSwapFile::Create(int32_t(sizeof(TMerevsegFvRec))); }
  // Exact comparison, from id 1 up; a new function's id is the new count.
  int32_t FindOrAddLinear(uint8_t kind, double k);
  int32_t FindOrAddLimited(uint8_t kind, double k, double limit);
  // The function with its points.
  void GetCurve(int32_t id, TMerevsegFvRec& r) const;

 private:
  int32_t FindOrAdd(uint8_t kind, double k, double limit);
};

class TSzamAnyagObj : public TSwapFile {
 public:
  TSzamAnyagObj() { TSwapFile::Create(int32_t(sizeof(TSzamAnyagRec))); }
  // The first record equal byte for byte; 0 when none.
  int32_t Find(const TSzamAnyagRec& r) const;
};
