// Stresses of the surface elements at three layers through the thickness
// (the upper face, the mid-plane, the lower face), worked out in memory
// from the surface internal forces of every static result when first asked
// for; with the envelope over the included results and, for linear
// results, the values of the design code's governing combinations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "results/store/FamilyRecords.h"
#include "results/store/GoverningRules.h"
#include "results/store/SimitObj.h"

class TFeluletIgeObj;
class TKorvDataBase;
class TStatikaIEredmObj;
struct TFelIgePont;
struct TFelIgeRec;

constexpr int32_t kStressLayers = 3, kLayerStresses = 9;
// The components the governing rules combine; the rest follow from them.
constexpr int32_t kLayerForceStresses = 5;

#pragma pack(push, 1)
// sigmaX, sigmaY, tauXY, tauXZ, tauYZ, the equivalent stress sigmaE, the
// principal stresses sigma1 >= sigma2 and the direction of sigma1 in
// degrees from the local x axis.
struct TFelFeszLayer {
  float v[kLayerStresses];
};
struct TFelFeszRec {
  TFelFeszLayer p[kSurfacePoints][kStressLayers];
};
struct TFelFeszSourceRec {
  int16_t Result[kSurfacePoints][kStressLayers * kLayerStresses];
};
// Per point, layer and component: leading case, second leading case,
// member set.
struct TFelFeszKombRec {
  uint8_t Leading[kSurfacePoints][kStressLayers][kLayerStresses];
  uint8_t Leading2[kSurfacePoints][kStressLayers][kLayerStresses];
  TCaseSet13 Members[kSurfacePoints][kStressLayers][kLayerStresses];
};
#pragma pack(pop)
static_assert(sizeof(TFelFeszLayer) == 36);
static_assert(sizeof(TFelFeszRec) == 972);
static_assert(sizeof(TFelFeszSourceRec) == 486);
static_assert(sizeof(TFelFeszKombRec) == 3645);
static_assert(offsetof(TFelFeszKombRec, Leading2) == 243);
static_assert(offsetof(TFelFeszKombRec, Members) == 486);

// Components 6..9 of a layer from its components 1..5. Values beyond the
// range of a single are held at +-3e37.
void SurfaceStressLayer(TFelFeszLayer& layer);
// The three layers of one point of thickness t: n/t + 6m/t^2, n/t with the
// transverse shear stresses 3v/(2t), n/t - 6m/t^2. False and zeros when t
// is zero, negative or not a number.
bool SurfaceStressPoint(const TFelIgePont& forces, float t, TFelFeszLayer (&layers)[kStressLayers]);
// The first `points` points of an element (7 or 9); the rest stay zero.
bool SurfaceStresses(const TFelIgeRec& forces, float t, int32_t points, TFelFeszRec& out);

// What the stresses read of a surface: its thickness, the points worked
// out from the forces (0 for an element with no stresses) and the points
// its governing values cover.
struct TStressSurfaceInfo {
  float Thickness = 0;
  int32_t StressPoints = 0;
  int32_t RulePoints = 0;
};

class TFelFeszObj {
 public:
  TFelFeszObj(TKorvDataBase& db, TStatikaIEredmObj& set, TFeluletIgeObj& forces, int32_t surfaceCount);
  virtual ~TFelFeszObj();
  TFelFeszObj(const TFelFeszObj&) = delete;
  TFelFeszObj& operator=(const TFelFeszObj&) = delete;

  // The stresses of every result of the opened surface force object: each
  // record is worked out from its forces when it is read (a few hundred
  // nanoseconds), so nothing of the size of every result is made or kept;
  // what is kept is each surface's thickness and points.
  void Build();
  void Clear();
  bool Empty() const { return worked_ ? results_ == 0 : !store_ || store_->Count() == 0; }
  bool Built() const { return worked_ || store_ != nullptr; }
  int32_t SurfaceCount() const { return count_; }
  int32_t ResultCount() const;
  // Record (result - 1) * surfaces + surface (envelope and governing: the
  // extreme kind in place of the result); zeros and false outside.
  bool GetStresses(int32_t result, int32_t surface, TFelFeszRec& r) const;
  // The records of surfaces first .. first + n - 1 of one result, worked out
  // on the kernels' threads (each on its own: the same for any number).
  void GetStressesRun(int32_t result, int32_t first, int32_t n, TFelFeszRec* out) const;

 protected:
  void MakeMemoryStore();
  std::vector<TStressSurfaceInfo> SurfaceInfo() const;
  TKorvDataBase& db_;
  TStatikaIEredmObj& set_;
  TFeluletIgeObj& forces_;
  int32_t count_;
  std::unique_ptr<TSwapFile> store_;
  // The per-result stresses once built: the results and the surfaces.
  bool worked_ = false;
  int32_t results_ = 0;
  std::vector<TStressSurfaceInfo> info_;
};

// Minima as extreme kind 1, maxima as 2, each of the 27 values of a point
// on its own; ties keep the earlier result.
class TBurkFelFeszObj : public TFelFeszObj {
 public:
  TBurkFelFeszObj(TKorvDataBase& db, TStatikaIEredmObj& set, TFelFeszObj& perCase, TFeluletIgeObj& forces,
                  int32_t surfaceCount);
  // Clears and builds over the included results of the built per-case
  // stresses; stays empty without one.
  void Prepare();
  void Clear();
  bool GetSource(int32_t extreme, int32_t surface, TFelFeszSourceRec& r) const;

 protected:
  TFelFeszObj& perCase_;
  std::unique_ptr<TSwapFile> source_;
};

class TMertFelFeszObj : public TBurkFelFeszObj {
 public:
  using TBurkFelFeszObj::TBurkFelFeszObj;
  // False, building nothing, when the model's load cases do not fit a
  // member set (BuildError says so).
  bool Build();
  void Clear();
  const std::string& BuildError() const { return buildError_; }
  bool BuildFailed() const { return buildFailed_; }
  bool GetCombination(int32_t extreme, int32_t surface, TFelFeszKombRec& r) const;
  // The combination governing component 1..9 at a layer (1..3) of a point
  // of a surface: that layer's stresses and the four-part label; zeros and
  // an empty label when there is none.
  void Explain(int32_t surface, int32_t component, TFelFeszLayer& layer, std::string& text, int32_t extreme,
               int32_t layerNo, int32_t pointNo);

 private:
  std::unique_ptr<TSwapFile> combinations_;
  std::string buildError_;
  // The load groups the rebuilds read, kept until the model changes.
  TGoverningModelCache model_;
  bool buildFailed_ = false;
};
