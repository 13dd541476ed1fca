// The domain table: plane regions bounded by a closed chain of lines (the
// outline) with any number of holes, carrying the element properties of a
// surface. Three chained one-to-many stores hold them: the domains with
// their outline edges, the holes of each domain (whose entry fields live in
// the domain record itself), and the edges of each hole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/IndexedFile.h"
#include "model/domains/DomainBoxGrid.h"
#include "model/stores/KvTyp01.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"

class TPolygonBandsXY;

class TKorvDataBase;
struct TTeherRec;
class TPackedFile;
class TCspKoordObj;
class TOutlineTwinIndex;
class TInterfMergeItem;
struct TBox3;

enum TDomainBlockId : uint16_t {
  kDomainBlock = 480,
  kDomainEdgeBlock = 481,
  kHoleBlock = 482,
  kHoleEdgeBlock = 483,
  kDomainFlagBlock = 484,
  kHoleFlagBlock = 514,
  kDomainArchBlock = 528,
  kDomainParamBlock = 619,
};

#pragma pack(push, 1)
// The element properties of a domain, byte for byte those of a surface.
struct TDomainProps {
  float Thickness;
  uint8_t Kind;
  int32_t ZReference;
  int32_t XReference;
  int32_t Material;
  float Bed[3];
  uint8_t Reserved[15];
};
static_assert(sizeof(TDomainProps) == 44);
static_assert(offsetof(TDomainProps, Material) == 13);
static_assert(offsetof(TDomainProps, Bed) == 17);

struct TDomainRec {
  int32_t FirstEdge;
  int32_t EdgeCount;
  int32_t FirstHole;
  int32_t HoleCount;
  TDomainProps Props;
  double Normal[3];  // unit normal of the plane, the local z axis
};
static_assert(sizeof(TDomainRec) == 84);
static_assert(offsetof(TDomainRec, Props) == 16);
static_assert(offsetof(TDomainRec, Normal) == 60);

// One edge of a contour: the line, and 1 (first node to second) or 2.
struct TRegioPoliData {
  int32_t Line;
  uint8_t Direction;
  bool operator==(const TRegioPoliData&) const = default;
};
static_assert(sizeof(TRegioPoliData) == 5);

struct THoleRec {
  int32_t FirstEdge;
  int32_t EdgeCount;
};
static_assert(sizeof(THoleRec) == 8);
#pragma pack(pop)

using TRegioPoliDataA = std::vector<TRegioPoliData>;

// A domain related to another whose normal is parallel to its own.
struct TDomainRelation {
  int32_t Domain;
  uint8_t Kind;  // 0 inside the outline, 1 inside a hole, 2 inside an inner domain
};

// The holes of the domains: its entry fields are offsets 8 and 12 of the
// domain records it shares with the domain store.
class TRegioNyilasList : public TLongIndexFile {
 public:
  void SetEntry(int64_t i, int64_t first, int64_t count) override;
  void GetEntry(int64_t i, int64_t& first, int64_t& count) const override;
};

class TDBRegioObj : public TLongIndexFile {
 public:
  TDBRegioObj() = default;
  ~TDBRegioObj() override;

  void Create(TKorvDataBase* database);
  void Clear();
  void LoadFromFile(TPackedFile& file);
  void SaveToFile(TPackedFile& file, bool whole);
  // Side tables brought to the domain count after loading.
  void SyncSideTables();

  // --- Accessors (out of range: the neutral result) ---
  void GetDomain(int64_t i, TDomainRec& r) const;
  // Writes the record's properties and normal; the run fields stay as the
  // store keeps them.
  void PutDomain(int64_t i, const TDomainRec& r);
  int64_t HoleCount(int64_t i) const;
  // The outline (contour 0) or hole number contour.
  void GetOutline(int64_t d, int64_t contour, TRegioPoliDataA& edges) const;
  void GetNormal(int64_t i, TVector3& n) const;
  bool HasFlag(int64_t i, uint16_t mask) const { return flags_.HasFlag(i, mask); }
  void SetFlag(int64_t i, uint16_t mask, bool on) { flags_.SetFlagState(i, mask, on); }
  uint16_t GetHoleFlags(int64_t d, int64_t h) const;
  bool HoleHasFlag(int64_t d, int64_t h, uint16_t mask) const { return (GetHoleFlags(d, h) & mask) != 0; }
  void SetHoleFlag(int64_t d, int64_t h, bool on, uint16_t mask);
  void SelectAll(bool on) { flags_.SelectAll(on); }
  void SaveSelection() { flags_.SaveSelection(); }
  void RestoreSelection() { flags_.RestoreSelection(); }
  void SelectAllHoles(bool on) { holeFlags_.SelectAll(on); }
  void SaveHoleSelection() { holeFlags_.SaveSelection(); }
  void RestoreHoleSelection() { holeFlags_.RestoreSelection(); }
  int64_t SelectedCount() const { return flags_.SelectedCount(); }
  int64_t SelectedHoleCount() const { return holeFlags_.SelectedCount(); }
  std::unique_ptr<TSwapLong> GetSelectedList() const;
  void SelectList(const TSwapLong& list, bool clearFirst);
  void ClearReinforcementFlags();

  // --- Geometry (out of range: empty, zero or false) ---
  // The chain's points, count = edges + 1, from the given nodes or the model's.
  int64_t GetOutlinePoints(const TRegioPoliDataA& edges, const TCspKoordObj* nodes, TVector3A& points) const;
  void GetContourPointsEx(int64_t d, int64_t contour, TVector3A& points, const TCspKoordObj* nodes,
                          double offset) const;
  void GetContourPoints(int64_t d, int64_t contour, TVector3A& points, double offset) const {
    GetContourPointsEx(d, contour, points, nullptr, offset);
  }
  // Without the points between collinear edges.
  void GetCornerPoints(int64_t d, int64_t contour, TVector3A& points, double offset) const;
  void GetLocalContourPoints(int64_t d, int64_t contour, TVector3A& points, bool cornersOnly) const;
  // GetLocalContourPoints(d, 0, points, false) and GetLocalSystem(d, m)
  // from one read of the outline.
  void GetLocalOutline(int64_t d, TVector3A& points, TMatrix3& m) const;
  void GetFirstPoint(int64_t d, TVector3& p) const;
  void GetBoxEx(int64_t d, const TCspKoordObj* nodes, TBox3& box, const TVector3A* points) const;
  void GetBox(int64_t d, TBox3& box) const;
  void GetBoxCentre(int64_t d, const TCspKoordObj* nodes, TVector3& c, const TVector3A* points) const;
  void GetCentre(int64_t d, TVector3& c) const;
  // Normals of plates point up, of walls towards the coordinate plane
  // through the origin across their main axis.
  void OrientNormal(int64_t d, const TVector3& v, TVector3& out) const;
  void GetDefaultNormal(int64_t d, TVector3& n) const;
  void GetDefaultXDir(int64_t d, TVector3& x) const;
  // Rows: local x, local y, the normal.
  void GetLocalSystem(int64_t d, TMatrix3& m) const;
  // localOutline: the outline in d's local system, or null to build it.
  bool ContainsPoint(const TVector3& p, int64_t d, bool testHoles, const TVector3A* localOutline) const;
  // What the containment test of one domain needs, made once for many
  // points: its local system, its outline and the contours that cut it
  // out, in that system.
  struct TPointTest {
    TMatrix3 m{};
    TVector3A outline;
    std::vector<TVector3A> cuts;
  };
  void PreparePointTest(int64_t d, bool testHoles, TPointTest& t) const;
  bool ContainsPoint(const TVector3& p, const TPointTest& t) const;
  bool ContainsLine(int64_t line, int64_t d, const std::vector<int32_t>& skip) const;
  bool ContainsSegment(const TVector3& a, const TVector3& b, const std::vector<int32_t>& skip, int64_t d) const;
  bool SegmentCrossesContours(const TVector3& a, const TVector3& b, int64_t d) const;
  bool GetContourLinesNear(const TVector3& p, int64_t d, std::vector<int32_t>& lines) const;
  double GetArea(int64_t d);
  // GetArea, and in elements the sum over the domain's surface elements it
  // used (negative or NaN when it measured the outline).
  double GetArea(int64_t d, double& elements);
  double GetVolume(int64_t d);
  double GetWeight(int64_t d);
  // Minus the signed area in local coordinates: 0 or more for a hole that
  // runs clockwise seen from the normal.
  double GetSignedArea(int64_t d, int64_t contour) const;
  uint8_t GetCommonNodeKind(int64_t d) const;
  int64_t CountSelectedOfKinds(uint8_t kinds) const;
  int64_t BedCount();
  int64_t SelectedBedCount();
  int64_t SelectedWithParamsCount() const;
  int64_t SelectedWithDistributionCount() const;

  // --- Derived data, rebuilt on first use after it went stale ---
  TChainFile& GetSurfaceChain();
  TChainFile& GetCoveredSurfaceChain();
  void BuildSurfaceChains();
  void ClearSurfaceChains();
  bool HasSurfaces(int64_t d);
  bool AllSurfacesSelected(int64_t d);
  void SelectSurfaces(int64_t d, bool on);
  void SyncSelection();
  int64_t FindCoveringDomain(int64_t surface);
  TSikList& GetPlaneList();
  void BuildPlaneList();
  void ClearPlaneList();
  void GetDomainsInPlane(const TVector3& point, const TVector3& normal, std::vector<int32_t>& domains);
  // Domain d's caches, or every domain's for d = 0.
  void InvalidateCaches(int64_t d);
  // While one is open, each domain's normal and outline points are read once
  // and kept: the relations compare every domain with every other one, so a
  // drawing that builds them all would read each outline once per pair.
  class TOutlineScope {
   public:
    explicit TOutlineScope(TDBRegioObj& domains);
    ~TOutlineScope();
    TOutlineScope(const TOutlineScope&) = delete;
    TOutlineScope& operator=(const TOutlineScope&) = delete;

   private:
    TDBRegioObj& domains_;
  };
  // masks: 1 triangles, 2 relations, 4 hole polygons.
  void EnsureCaches(int64_t d, uint8_t masks);
  void GetTriangles(int64_t d, TTriangList& triangles);
  void GetRelatedDomains(int64_t d, uint8_t kinds, std::vector<int32_t>& related);
  void GetInnerDomainsExcept(int64_t d, const std::vector<int32_t>& except, std::vector<int32_t>& inner);
  void SelectInnerDomains(int64_t d);
  void GetHolePolygons(int64_t d, bool cornersOnly, TPoliXYList& polygons);
  void GetCoveredContours(int64_t d, TPoliXYList& polygons);
  static void InsertTouchingPoints(TVector3A& outline, const TPoliXYList& polygons);
  void MarkContour(int64_t d);

  // The surface elements made for domain d, in chain order.
  std::vector<int32_t> SurfacesOf(int64_t d);

  // --- Making domains and holes (outlines counter-clockwise, holes
  // clockwise seen from the normal) ---
  // normal is only the starting value; the new domain's number.
  int64_t AddDomain(const TRegioPoliDataA& edges, const TDomainProps& props, const TVector3& normal);
  // The new hole's number; 0 when d does not exist.
  int64_t AddHole(int64_t d, const TRegioPoliDataA& edges);
  // The same lines run the other way.
  static void ReverseEdges(const TRegioPoliDataA& edges, TRegioPoliDataA& reversed);
  void ReverseContours(int64_t d);
  // The edges of the contour that no other contour of d shares.
  void GetFreeEdges(int64_t d, int64_t contour, TRegioPoliDataA& edges) const;
  // The first domain in first..last (0: the ends) with a contour of exactly
  // these lines, directions aside; 0 when none.
  int64_t FindContour(const TRegioPoliDataA& edges, int64_t& contour, int64_t first = 0, int64_t last = 0) const;
  // For a contour meant as an outline: 0 a new domain may be made (in
  // container, or in place of hole `hole` of it), a domain with this outline,
  // or -1 on a conflict. own: the domain being checked, or -1. reach: every
  // domain's GetReachBox when the caller keeps them (domains whose box the
  // contour misses are passed over unread). contours: an index kept in step
  // by the caller, which then finds the domain with this outline.
  int32_t ClassifyOutline(const TRegioPoliDataA& edges, int64_t& container, int64_t own, int64_t& hole,
                          const std::vector<TBox3>* reach = nullptr, const TOutlineTwinIndex* contours = nullptr);
  // Domain d's outline and holes boxed and widened by what PolygonRelation
  // tolerates across and out of d's plane: a polygon whose box misses this
  // one is disjoint from each of d's contours.
  void GetReachBox(int64_t d, TBox3& box) const;
  // For a contour meant as a hole: 0 it may be a hole of container, a hole
  // number it already is, or -1. same: a domain whose outline it is. reach,
  // contours: as for ClassifyOutline.
  // reachGrid: the grid of reach, when the pass keeps one.
  int32_t ClassifyHole(const TRegioPoliDataA& edges, int64_t& container, int64_t hole, int64_t domain,
                       int64_t& same, const std::vector<TBox3>* reach = nullptr,
                       const TOutlineTwinIndex* contours = nullptr, TDomainBoxGrid* reachGrid = nullptr);
  // The innermost of the domain found so far (0: none) and domain d, whose
  // outline points are given.
  int64_t InnerContainer(int64_t container, int64_t d, const TVector3A& outline, double tol) const;
  bool IsSurfaceOutline(const TRegioPoliDataA& edges);
  // From the contours of the selected lines; true when domains are selected
  // afterwards.
  bool CreateFromContours();
  bool CreateHolesFromContours();
  bool HoleToDomain(int64_t d, int64_t h);
  bool DomainToHole(int64_t d);
  void UpdateNormal(int64_t d);

  // --- Element properties ---
  // False (and nothing raised) when props equal the stored ones.
  bool SetProperties(int64_t d, const TDomainProps& props);
  static void GetDefaultProperties(TDomainProps& props);
  void PushPropertiesToSurfaces(int64_t d);
  void AdoptSurfaceProperties();
  // Domain d, or the selected ones when d = 0, and their elements lose their
  // elastic bed; all domains end unselected.
  void ClearBed(int64_t d);
  // Whether reference ref can give the local x axis (z direction) of domain
  // d, or of every selected domain of the kinds (bit k: kind k) when d = 0.
  bool CheckXReference(int64_t d, int32_t ref, uint8_t kinds);
  bool CheckZReference(int64_t d, int32_t ref, uint8_t kinds);
  void SelectContourLines(int64_t d, int64_t h, bool on, bool withHoles);
  void SelectLinesOfSelected(bool on) { SelectContourLines(0, 0, on, false); }

  // --- Validation (after geometry changes and on every open) ---
  // Degenerate, bent, duplicate and conflicting domains go, holes that no
  // longer fit go or move to the domain they lie in, properties that no
  // longer fit the plane are made consistent.
  // elementAreas: the areas CheckProperties summed over the elements just
  // before, used instead of summing them again.
  void ValidateAll(const std::vector<double>* elementAreas = nullptr);
  // Domains with element properties that cannot be analysed go (error
  // 104); true when nothing had to be repaired. elementAreas, when given,
  // gets each domain's area summed over its surface elements (NaN where
  // none was: a domain of kind 0, one without elements or one whose area
  // came from its outline), or nothing when a domain went.
  bool CheckProperties(std::vector<double>* elementAreas = nullptr);
  // Domain loads checked against their domains through CheckLoad.
  void ValidateLoads();
  // The rule of ValidateLoads for one load (it may be rewritten); true to
  // delete it.
  bool CheckLoad(int64_t index, TTeherRec& load);
  // The first domain holding the load's point that can carry it as a
  // concentrated domain load; 0 when none.
  int64_t FindDomainForPointLoad(const TTeherRec& load);
  // Loads of the kinds (bit k: kind k) and case (0: all) on domain d (0:
  // the selected ones) and on its surface elements; their number. line is
  // not used.
  int64_t DeleteDomainLoads(int64_t d, int64_t line, int32_t loadCase, uint64_t kinds);
  // Concentrated domain loads: load number load, or the selected ones.
  int64_t DeleteDomainPointLoads(int64_t load, int32_t loadCase);
  void RemapArchLinks(const TSwapLong& map);

  // --- Mesh bookkeeping: what meshing added, and loads between a domain
  // and its surface elements ---
  // What meshing added to domain d (0: the selected domains) goes again;
  // contour lines, supported and loaded nodes stay.
  void RemoveMesh(int64_t d);
  // The mesh nodes, surface elements and lines lying inside domain d; true
  // when a node or a line was found.
  bool CollectMeshObjects(int64_t d, std::vector<int32_t>& nodes, std::vector<int32_t>& surfaces,
                          std::vector<int32_t>& lines);
  // The members whose lines all lay in a removed mesh: their pieces are
  // merged back into single lines, the interface elements along them
  // follow, and the split nodes between the pieces go. A member whose
  // interface elements do not join its lines to the other side by their end
  // lines stays as it is (reported once).
  void RejoinMembers(const std::vector<int32_t>& members);
  // The interface elements of the run of item follow its merged line m: one
  // new other-side line and one interface element replace the run's ones
  // (their lines and inner nodes are marked for deletion, the members of the
  // other side noted in deleteMembers). False, with nothing changed, when
  // the run's outer nodes cannot be found.
  bool MergeRunInterfaces(int32_t m, TInterfMergeItem& item, std::vector<bool>& lineMarks,
                          std::vector<bool>& nodeMarks, std::vector<int32_t>& deleteMembers);
  // Domain d's own loads (high = -1) or loads[0..high] onto every surface
  // element of d; true when a load was added or changed.
  bool TransferLoadsToSurfaces(int64_t d, const TTeherRec* loads, int64_t high);
  static void DomainLoadToSurfaceLoad(const TTeherRec& in, TTeherRec& out);
  static void SurfaceLoadToDomainLoad(const TTeherRec& in, TTeherRec& out);
  // A chain owned by the caller listing the loads of the kinds (bit k: kind
  // k) per domain for a case, or per (case, domain) at (case - 1) * Count +
  // domain for case 0.
  std::unique_ptr<TChainFile> BuildLoadChain(int32_t loadCase, uint64_t kinds);

  // --- Editing ---
  // Domains d, or the selected ones when d = 0, with the model renumbered.
  void DeleteDomains(int64_t d);
  void DeleteHoles(int64_t d, int64_t h);
  void SetContour(int64_t d, int64_t contour, const TRegioPoliDataA& edges) {
    SetContourEx(d, contour, true, edges);
  }
  void SetContourEx(int64_t d, int64_t contour, bool invalidate, const TRegioPoliDataA& edges);
  // A clean closed chain from entries in contour order; false when none.
  bool NormalizeEdgeChain(TRegioPoliDataA& edges) const;
  void UnassignSurfaces(int64_t d);
  // Domains whose outline names a line outside the line table go, such holes
  // are removed; the number of domains deleted.
  int32_t CheckContours();

  // --- Stores ---
  TRegioNyilasList& Holes() { return holes_; }
  TLongIndexFile& HoleEdges() { return holeEdges_; }
  TFlagsObj& Flags() { return flags_; }
  TFlagsObj& HoleFlags() { return holeFlags_; }
  TDBVasParObj& Params() { return params_; }
  TDBVasKiosztObj& Distribution() { return distribution_; }
  TSwapLong& ArchLinks() { return archLinks_; }
  TKorvDataBase& Database() const { return *database_; }
  // The global record number of hole h of domain d; 0 when there is none.
  int64_t HoleRecord(int64_t d, int64_t h) const;

 private:
  // Whether domain d (d > 0), or else every selected domain of the kinds
  // (a bit per domain kind), passes the test.
  bool DomainsAccept(int64_t d, uint8_t kinds, const std::function<bool(int64_t)>& accepts) const;
  // Whether another domain has an outline of exactly d's outline lines;
  // byFirstLine: (first outline line, domain) of every domain, sorted.
  bool HasTwin(int64_t d, const std::vector<std::pair<int32_t, int32_t>>& byFirstLine) const;
  // Keeps the domains whose runs tile their stores in order; the number of
  // domains dropped.
  int64_t RepairRuns();
  // Keeps domains 1..n and the data of their runs.
  void CutDomains(int64_t n);
 public:
  // Keeps the domains the map sends to a positive number, in order, with
  // their runs, holes, flags and side records, every run laid out afresh.
  void CompactDomains(const TSwapLong& map);

 private:

  TKorvDataBase* database_ = nullptr;
  TRegioNyilasList holes_;
  TLongIndexFile holeEdges_;
  TDBVasParObj params_;
  TDBVasKiosztObj distribution_;
  TChainFile surfaceChain_;
  TChainFile coveredChain_;
  uint8_t loadKinds_[5] = {};
  int32_t loadFilter_ = 0;
  TSwapLong map_;
  TFlagsObj flags_;
  TFlagsObj holeFlags_;
  TSwapLong archLinks_;
  std::vector<uint8_t> cacheValid_;
  std::vector<TTriangList> triangles_;
  std::vector<std::vector<TDomainRelation>> relations_;
  std::vector<TPoliXYList> holePolygons_;
  TSikList planeList_;
  struct TKeptOutline {
    bool normalRead = false, pointsRead = false;
    TVector3 normal{};
    TVector3A points;
  };
  // A domain's box in world coordinates; empty (lo above hi) without an outline.
  struct TKeptBox {
    double lo[3], hi[3];
    bool read;
  };
  int32_t outlineScopes_ = 0;
  std::vector<TKeptOutline> keptOutlines_;  // by domain, while an outline scope is open
  std::vector<TKeptBox> keptBoxes_;         // all domains' boxes, side by side, in the same scope
  size_t keptBoxesRead_ = 0;                // the kept boxes before this one are read
  TDomainBoxGrid keptGrid_;                 // of the kept boxes, built when a pass first needs it

  // Domain d's normal and outline points: the kept ones inside an outline
  // scope, else read (the points into buffer).
  TVector3 NormalOf(int64_t d);
  const TVector3A& OutlineOf(int64_t d, TVector3A& buffer);
  TKeptOutline* Kept(int64_t d);
  // Every domain's box inside an outline scope; null outside one.
  const std::vector<TKeptBox>* KeptBoxes();
  // The grid of the kept boxes (after KeptBoxes), built on first need.
  TDomainBoxGrid& KeptGrid();
  // A domain added last leaves the others' outlines as they were: their
  // kept outlines and boxes are taken before the caches make room for it
  // and given back after.
  struct TKeptSet {
    std::vector<TKeptOutline> outlines;
    std::vector<TKeptBox> boxes;
    TDomainBoxGrid grid;
  };
  TKeptSet TakeKept();
  void GiveBackKeptAfterAdding(TKeptSet&& kept);
  // Only a domain whose outline a new one can lie in or overlap has caches
  // the new one changes: each domain with a cache is listed with the box a
  // domain must meet to reach into it, so that adding a domain drops only
  // the caches of those it meets instead of every domain's.
  std::vector<int32_t> cachedDomains_;
  std::vector<TKeptBox> cachedReach_;  // by domain; read: listed in cachedDomains_
  // Some cache was asked for since every one was last dropped. Each added
  // surface drops them all: without this, adding surfaces would pass over
  // every domain once per surface.
  bool anyCached_ = false;
  void NoteCacheBuilt(int64_t d);
  // After domain d was appended to domains whose caches were in step.
  void InvalidateCachesAfterAdding(int64_t d);

  // Domain d's relations, built first when stale.
  std::vector<TDomainRelation> Relations(int64_t d) const;
  void BuildTriangles(int64_t d);
  void BuildRelations(int64_t d);
  void BuildHolePolygons(int64_t d);
  // Domain d's local system about the centre c of its outline's box (d in
  // range).
  void LocalSystemAt(int64_t d, const TVector3& c, TMatrix3& m) const;
  bool CoversPoint(const TVector3& p, const TMatrix3& m, double z, const TPolygonBandsXY& outline,
                   const std::vector<TPolygonBandsXY>& holes) const;
  double ElementSum(int64_t d, int what);
};
