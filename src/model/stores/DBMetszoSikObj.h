// The section planes: named planes stored with the model along which the
// result display draws surface results. For each plane the surface elements
// it cuts are ordered into chains, each element's cut segment starting where
// the previous one ends, the cut turning by no more than the contour angle.
// The chains are derived: rebuilt for every plane when the model's geometry
// changes, never saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/geometry/PackedVector.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/SwapFile.h"
#include "model/core/LocalFrame.h"

class TKorvDataBase;
class TPackedFile;

constexpr uint16_t kSectionPlaneBlock = 468;

#pragma pack(push, 1)
struct TSectionPlaneRec {
  int32_t FirstChain;  // derived
  int32_t ChainCount;  // derived
  uint8_t Name[19];    // length byte and up to 18 characters
  uint8_t Shown;       // in the active view
  TVector3P Point;
  TVector3P Normal;  // used as stored
};
#pragma pack(pop)
static_assert(sizeof(TSectionPlaneRec) == 76);
static_assert(offsetof(TSectionPlaneRec, Shown) == 27);
static_assert(offsetof(TSectionPlaneRec, Point) == 28);
static_assert(offsetof(TSectionPlaneRec, Normal) == 52);

// The chains live in memory only: their records keep natural alignment.

// One cut element of a chain: the cut runs from point (K1, T1) to (K2, T2),
// point (k, t) lying on side k (corner k to the next corner) at t from
// corner k.
struct TSectionPointRec {
  int32_t Surface;
  int32_t K1;
  int32_t K2;
  double T1;
  double T2;
  int32_t InPlaneSide;  // the second side lying in the plane, 0 when none
};

struct TSectionChainRec {
  int32_t First;  // point record
  int32_t Count;
};

// A cut of a surface element: the plane and the point record of one of its
// section planes; End: 1 first of its chain, 2 last, 3 both.
struct TSectionSurfaceRef {
  int32_t Plane;
  int32_t Point;
  int32_t End;
};

using TMetszesDataA = std::vector<TSectionPointRec>;

class TDBMetszoSikObj {
 public:
  void Create(TKorvDataBase* database);
  void Clear();

  int64_t Count() const { return planes_.Count(); }
  // Zeros and false outside 1..Count.
  bool GetPlane(int64_t p, TSectionPlaneRec& r) const { return planes_.Get(p, &r); }
  void PutPlane(int64_t p, const TSectionPlaneRec& r) { planes_.Put(p, &r); }
  static std::string PlaneName(const TSectionPlaneRec& r);
  static void SetName(TSectionPlaneRec& r, const std::string& name);
  // The first plane named so, ignoring case; 0 when none.
  int64_t IndexOfName(const std::string& name) const;
  // A plane of the same name goes first; every saved view shows the new one.
  int64_t AddPlane(const TSectionPlaneRec& r);
  void DeletePlane(int64_t p);
  void SetPlaneName(int64_t p, const std::string& name);
  void SetPlaneShown(int64_t p, bool shown);
  // x in the plane, y along the normal; all zero when degenerate.
  void GetPlaneFrame(int64_t p, TLocalFrame& frame) const;

  // --- The chains ---
  int64_t ChainEntryCount() const { return int64_t(chains_.size()); }
  bool GetChainEntry(int64_t entry, TSectionChainRec& r) const;
  // Chain k (1..chain count) of plane p; empty otherwise.
  void GetChainPoints(int64_t p, int64_t k, TMetszesDataA& points) const;
  bool GetChainPoint(int64_t i, TSectionPointRec& r) const;
  // The side along which the cut of point record i runs, 0 when it crosses.
  int32_t SideOfCut(int64_t i) const;
  // Per surface element its cuts (TSectionSurfaceRef payloads).
  TChainFile& SurfaceIndex() { return surfaceIndex_; }
  // The chains of every plane anew (change kind 5).
  void RebuildChains();

  void LoadFromPacked(TPackedFile& file);
  void SaveToPacked(TPackedFile& file);

  // The chains of plane p, their point records numbered from 1.
  void BuildChains(int64_t p, std::vector<TSectionChainRec>& chains, TMetszesDataA& points) const;

 private:
  void ClearAllChains();

  TKorvDataBase* database_ = nullptr;
  TSwapTyped<TSectionPlaneRec> planes_;
  std::vector<TSectionChainRec> chains_;
  TMetszesDataA points_;
  TChainFile surfaceIndex_;
};
