// Tables of shared data that the elements of the solver input refer to by
// number: each hands out the number of an equal entry before it adds one, so
// equal data is written once.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/stores/IndexedFile.h"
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
// The head of a moment-curvature function of cracked reinforced-concrete
// surfaces: which reinforcement type and direction it belongs to, and the
// axial value it holds for.
struct TMKappaHeadRec {
  int32_t First, Count;  // the indexed store's own
  int32_t Type;          // reinforcement type
  uint8_t Direction;     // 0 or 1
  float Axial;
};
// A point as the design code gives it; the solver takes it second value
// first.
struct TMKappaPoint {
  double First, Second;
};
#pragma pack(pop)
static_assert(sizeof(TMerevsegFvRec) == 85);
static_assert(sizeof(TMKappaHeadRec) == 17);
static_assert(sizeof(TMKappaPoint) == 16);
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

class TMKappaFvObj : public TLongIndexFile {
 public:
  TMKappaFvObj() { CreateSimple(int32_t(sizeof(TMKappaHeadRec)), int32_t(sizeof(TMKappaPoint))); }
  // id 1..Count; j 1..the function's point count.
  void GetHead(int32_t id, TMKappaHeadRec& head) const;
  void GetPoint(int32_t id, int32_t j, TMKappaPoint& point) const;
  int32_t PointCount(int32_t id) const { return int32_t(GetSubCount(id)); }
  // The first function of the type and direction whose axial value lies
  // within 0.001 of the given one; 0 when none.
  int32_t Find(int32_t type, uint8_t direction, float axial) const;
  // A new function with all the points; its id.
  int32_t Add(int32_t type, uint8_t direction, const std::vector<TMKappaPoint>& points, float axial);
};
