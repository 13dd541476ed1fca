// The reactions of the elastic bed under the surface elements for every
// static result: nine points per element as the surface forces number them,
// three components per point along the bed's three moduli, per unit area.
// Read for the model's smoothing mode (as computed, smoothed by the
// analysis, or smoothed now with the groups of the surface forces); on
// request the envelope over the included results and, for linear results,
// the values of the design code's governing combinations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/stores/SwapFile.h"
#include "results/store/FamilyRecords.h"
#include "results/store/GoverningRules.h"
#include "results/store/SimitObj.h"

class TFeluletIgeObj;
class TKorvDataBase;
class TPackedFile;
class TStatikaIEredmObj;

constexpr int32_t kBedComponents = 3;

#pragma pack(push, 1)
// Rx, Ry, Rz: along the directions of the first, second and third modulus.
struct TFelAgyReaPont {
  float v[kBedComponents];
};
struct TFelAgyReaRec {
  TFelAgyReaPont p[kSurfacePoints];
};
// Per point and component the result that gave the envelope's extreme.
struct TFelAgyReaSourceRec {
  int16_t Result[kSurfacePoints][kBedComponents];
};
// Per point and component: leading case, second leading case, member set.
struct TFelAgyReaKombRec {
  uint8_t Leading[kSurfacePoints][kBedComponents];
  uint8_t Leading2[kSurfacePoints][kBedComponents];
  TCaseSet13 Members[kSurfacePoints][kBedComponents];
};
#pragma pack(pop)
static_assert(sizeof(TFelAgyReaPont) == 12);
static_assert(sizeof(TFelAgyReaRec) == 108);
static_assert(sizeof(TFelAgyReaSourceRec) == 54);
static_assert(sizeof(TFelAgyReaKombRec) == 405);
static_assert(offsetof(TFelAgyReaKombRec, Members) == 54);

class TFelAgyReaObj {
 public:
  // The linear set passes blocks 421 and 423, the nonlinear 422 and 424.
  TFelAgyReaObj(TKorvDataBase& db, TStatikaIEredmObj& set, int32_t surfaceCount, uint16_t block,
                uint16_t smoothedBlock);
  virtual ~TFelAgyReaObj();
  TFelAgyReaObj(const TFelAgyReaObj&) = delete;
  TFelAgyReaObj& operator=(const TFelAgyReaObj&) = delete;

  // The reaction store for the model's smoothing mode; mode 2 smooths once
  // (until Clear) with the groups of the opened surface force object. A
  // block cut inside a record reads as empty; another mode makes no store.
  void Open(TPackedFile& file, const TFeluletIgeObj& forces);
  void Clear();

  bool Opened() const { return store_ != nullptr; }
  int32_t SurfaceCount() const { return count_; }
  int32_t ResultCount() const;
  // Record (result - 1) * surfaces + surface (envelope and governing: the
  // extreme kind in place of the result); zeros and false outside.
  bool GetReactions(int32_t result, int32_t surface, TFelAgyReaRec& r) const;
  int64_t SmoothingRuns() const { return smoothingRuns_; }

 protected:
  // The store made in memory, empty (envelope, governing).
  void MakeMemoryStore();
  TKorvDataBase& db_;
  TStatikaIEredmObj& set_;
  int32_t count_;
  uint16_t block_, smoothedBlock_;
  std::unique_ptr<TSwapFile> store_, smoothedCache_;
  int64_t smoothingRuns_ = 0;
};

// Minima as extreme kind 1, maxima as 2, each component on its own; ties
// keep the earlier result.
class TBurkFelAgyReaObj : public TFelAgyReaObj {
 public:
  TBurkFelAgyReaObj(TKorvDataBase& db, TStatikaIEredmObj& set, TFelAgyReaObj& perCase, int32_t surfaceCount);
  // Clears and builds over the included results of the opened per-case
  // object; stays empty without one.
  void Prepare();
  void Clear();
  bool GetSource(int32_t extreme, int32_t surface, TFelAgyReaSourceRec& r) const;

 protected:
  TFelAgyReaObj& perCase_;
  std::unique_ptr<TSwapFile> source_;
};

class TMertFelAgyReaObj : public TBurkFelAgyReaObj {
 public:
  using TBurkFelAgyReaObj::TBurkFelAgyReaObj;
  // False, building nothing, when the model's load cases do not fit a
  // member set (BuildError says so).
  bool Build();
  void Clear();
  const std::string& BuildError() const { return buildError_; }
  bool BuildFailed() const { return buildFailed_; }
  bool GetCombination(int32_t extreme, int32_t surface, TFelAgyReaKombRec& r) const;
  // The combination governing component 1..3 at a point of a surface: the
  // three summed components there and the four-part label; zeros and an
  // empty label when there is none.
  void Explain(int32_t surface, int32_t component, TFelAgyReaPont& point, std::string& text, int32_t extreme,
               int32_t pointNo);

 private:
  std::unique_ptr<TSwapFile> combinations_;
  std::string buildError_;
  // The load groups the rebuilds read, kept until the model changes.
  TGoverningModelCache model_;
  bool buildFailed_ = false;
};
