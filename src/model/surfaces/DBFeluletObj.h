// The surface element table: triangles and quadrilaterals whose corners are
// nodes and whose sides are lines, either plain surfaces or finite elements
// of one of four element kinds with material, thickness, references for
// their local axes and an elastic foundation. With each surface the table
// keeps a flag word and its reinforcement parameters at the same index.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/SwapFile.h"
#include "model/core/LocalFrame.h"
#include "model/surfaces/DBVasParObj.h"

class TKorvDataBase;
class TPackedFile;
class TDBCspObj;

enum TSurfaceBlockId : uint16_t {
  kSurfaceBlock = 486,
  kSurfaceFlagBlock = 325,
  kSurfaceParamBlock = 618,
};

// Element kinds of surface elements and domains.
enum TElementKind : uint8_t { ekPlain = 0, ekPlaneStress = 1, ekPlaneStrain = 2, ekPlate = 3, ekShell = 4 };

#pragma pack(push, 1)
struct TSurfaceRec {
  uint8_t CornerCount;  // 3 or 4
  int32_t Corners[4];   // node indices; the fourth unused in a triangle
  int32_t Edges[4];     // edge k joins corner k and corner k + 1
  int32_t ElementNumber;  // among the surfaces of a kind other than 0
  int32_t Domain;         // the domain whose mesh made it, 0 = none
  // The element properties, the same 44 bytes as a domain's.
  float Thickness;
  uint8_t Kind;
  int32_t ZReference;
  int32_t XReference;
  int32_t Material;
  float Foundation[3];  // elastic foundation along local x, y, z
  uint8_t Reserved[15];
};
#pragma pack(pop)
static_assert(sizeof(TSurfaceRec) == 85);
static_assert(offsetof(TSurfaceRec, Edges) == 17);
static_assert(offsetof(TSurfaceRec, ElementNumber) == 33);
static_assert(offsetof(TSurfaceRec, Domain) == 37);
static_assert(offsetof(TSurfaceRec, Thickness) == 41);
static_assert(offsetof(TSurfaceRec, Kind) == 45);
static_assert(offsetof(TSurfaceRec, XReference) == 50);
static_assert(offsetof(TSurfaceRec, Material) == 54);
static_assert(offsetof(TSurfaceRec, Foundation) == 58);
static_assert(offsetof(TSurfaceRec, Reserved) == 70);
constexpr size_t kSurfacePropsOffset = 41;
constexpr size_t kSurfacePropsSize = 44;

// Material, rebar steel and reinforcement parameters of one surface, for the
// analysis and the reinforcement design.
struct TSurfaceDesignRec {
  uint8_t Material[333];
  uint8_t RebarSteel[76];
  TReinforcementParamRec Params;
  uint8_t Spare[32];
};
static_assert(sizeof(TSurfaceDesignRec) == 514);


class TDBFeluletObj : public TSwapFile {
 public:
  TDBFeluletObj() = default;

  void Create(bool ownerFlag, TKorvDataBase* database);
  void Clear();
  // Flags and parameters brought to the record count.
  void SyncStores();
  void LoadFromPacked(TPackedFile& file);
  void SaveToPacked(TPackedFile& file, bool whole);
  // Structurally bad surfaces go (error 1004), bad properties are cleared.
  void CheckAfterRead();
  bool CheckElementProperties();

  // --- Records ---
  void GetSurface(int64_t i, TSurfaceRec& r) const { Get(i, &r); }
  const TSurfaceRec& Surface(int64_t i) const { return surfaces_[i - 1]; }
  TSurfaceRec& SurfaceRef(int64_t i) { return surfaces_[i - 1]; }
  void PutSurface(int64_t i, const TSurfaceRec& r);
  static void InitSurface(TSurfaceRec& r);
  int32_t GetElementNumber(int64_t i) const { return Surface(i).ElementNumber; }
  // The corners a surface is read with: 3 or 4 (a damaged count reads as
  // no more than 4).
  static int CornersOf(const TSurfaceRec& r);

  // --- Geometry ---
  void GetCentre(int64_t i, TVector3& c) const;
  bool GetNormal(int64_t i, TVector3& n) const;
  bool GetDefaultNormal(int64_t i, TVector3& n) const;
  bool GetDefaultLocalX(int64_t i, TVector3& x) const;
  void GetLocalSystem(int64_t i, TLocalSystem& m) const;
  void GetLocalZRefPoint(int64_t i, TVector3& p) const;
  bool ContainsPoint(int64_t i, const TVector3& p) const;
  int64_t FindSurfaceAtPoint(const TVector3& p) const;
  uint8_t CommonDofMask(int64_t i) const;
  int32_t IndexOfEdge(int64_t i, int32_t line) const;
  int32_t IndexOfCorner(int64_t i, int32_t node) const;
  void GetCornerPoint(int64_t i, int corner, TVector3& p) const;
  // True when p lies on edge lines of surface i (model tolerance); their
  // indices are appended.
  bool FindEdgesAtPoint(const TVector3& p, int64_t i, std::vector<int32_t>& edges) const;

  // The plane through corners 1 and 2 and the centre: unit normal n and
  // offset d with n·p + d = 0 in it; false (all zero) when they are collinear.
  bool GetPlane(int64_t i, double& nx, double& ny, double& nz, double& d) const;

  // --- Searches (first match, 0 when none) ---
  // A quadrilateral whose corners 1 and 3, or 2 and 4, are a and b.
  int64_t FindQuadByDiagonal(int32_t a, int32_t b) const;
  // Every corner is a, b or d, or on a quadrilateral c (when c is not 0).
  int64_t FindByCorners(int32_t a, int32_t b, int32_t c, int32_t d) const;
  // Edges equal to e1, e2, e4 (when not 0) or, on a quadrilateral, e3 (when
  // not 0), plus one for each of e3 and e4 that is 0, make four.
  int64_t FindByEdges(int32_t e1, int32_t e2, int32_t e3, int32_t e4) const;

  // --- Flags and selection ---
  bool HasFlag(int64_t i, uint16_t mask) const { return flags_.HasFlag(i, mask); }
  void SetFlag(int64_t i, uint16_t mask, bool on) { flags_.SetFlagState(i, mask, on); }
  void SelectAll(bool on) { flags_.SelectAll(on); }
  void SaveSelection() { flags_.SaveSelection(); }
  void RestoreSelection() { flags_.RestoreSelection(); }
  int64_t SelectedCount() const { return flags_.SelectedCount(); }
  std::unique_ptr<TSwapLong> GetSelectedList() const;
  void SelectList(const TSwapLong& list, bool clearFirst);
  // kinds: bit k = element kind k.
  int64_t CountSelectedOfKinds(uint8_t kinds) const;
  int64_t SelectedWithDistributionCount() const;
  int64_t SelectedWithParamsCount() const;

  // --- Derived data ---
  // Counts by element kind and numbers the elements (change kind 3).
  void CountKinds();
  // Numbers the surfaces with an elastic foundation (part of kind 4).
  void NumberFoundations();
  int32_t KindCount(uint8_t kind) const { return kind < 5 ? kindCounts_[kind] : 0; }
  int32_t FoundationCount() const { return foundationCount_; }
  TSwapLong& FoundationNumbers() { return foundationNumbers_; }
  bool HasFoundation(int64_t i) const;
  bool GetFoundationComponents(bool (&components)[3]);
  void GetDesignData(int64_t i, TSurfaceDesignRec& r) const;

  // --- Deletion ---
  // Surface d, or every selected surface when d = 0, with the model
  // renumbered.
  void DeleteSurfaces(int64_t d, bool transferEdgeLoads, bool skipProcessing, bool dimensions);
  void ClearElementProperties(int64_t d);
  void CompactStores(const TSwapLong& map);

  TFlagsObj& Flags() { return flags_; }
  TDBVasParObj& Params() { return params_; }
  TKorvDataBase& Database() const { return *database_; }

 protected:
  void MemoryMoved() override;

 private:
  void CornerPoints(const TSurfaceRec& r, TVector3 (&p)[4]) const;

  TSurfaceRec* surfaces_ = nullptr;
  TDBVasParObj params_;
  TFlagsObj flags_;
  TDBCspObj* nodes_ = nullptr;
  TKorvDataBase* database_ = nullptr;
  int32_t kindCounts_[5] = {};
  uint8_t loadKindFilter_[5] = {};
  int32_t loadCaseFilter_ = 0;
  int32_t foundationCount_ = 0;
  TSwapLong foundationNumbers_;
  TSwapLong lineMap_;
  TSwapLong surfaceMap_;
};
