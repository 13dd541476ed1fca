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
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/SwapFile.h"
#include "model/core/LocalFrame.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"

class TKorvDataBase;
class TPackedFile;
class TDBCspObj;
class TSurfacePointIndex;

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
  TSurfaceRec& SurfaceRef(int64_t i) {
    elementIndexCount_ = -1;  // the element number may change through it
    return surfaces_[i - 1];
  }
  void PutSurface(int64_t i, const TSurfaceRec& r);
  static void InitSurface(TSurfaceRec& r);
  int32_t GetElementNumber(int64_t i) const { return Surface(i).ElementNumber; }
  void SetElementNumber(int64_t i, int32_t number) { SurfaceRef(i).ElementNumber = number; }
  // The corners a surface is read with: 3 or 4 (a damaged count reads as
  // no more than 4).
  static int CornersOf(const TSurfaceRec& r) { return r.CornerCount > 4 ? 4 : r.CornerCount; }

  // Appends surface r, numbered and counted, with the node and line
  // indexes kept valid when they are; its index.
  int64_t AddSurface(const TSurfaceRec& r);
  // Appends the surfaces next gives (next(r) is false when there are no
  // more), each as AddSurface appends it, and notes the change once for
  // them all: noted surface by surface, the notice costs more than the
  // append. Each new surface's index is Count() + 1 when next gives it.
  template <class TNext>
  void AddSurfaces(TNext&& next) {
    const uint64_t serial = ChangeSerialNow();
    bool any = false;
    TSurfaceRec r{};
    while (next(r)) {
      AppendSurface(r, false);
      any = true;
    }
    if (!any) return;
    EndSurfaceEntries();
    NoteSurfacesAdded(serial);
  }
  // Appends the runs (first surface, count) of from's surfaces, another
  // table's, in turn, each surface as AddSurfaces appends it with from's
  // record; the change is noted once. The records go store to store in one
  // copy a run, so a caller that takes another model's surfaces mends them
  // in from first. Surfaces a run names beyond from's table are left out.
  void AppendSurfacesFrom(TDBFeluletObj& from, const std::vector<std::pair<int64_t, int64_t>>& runs);
  // Room for surfaces surfaces in every store a surface appends to (see
  // TDBVonalObj::ReserveLines).
  void ReserveSurfaces(int64_t surfaces);
  // Stores r over surface i; false when nothing changed.
  bool SetSurface(int64_t i, const TSurfaceRec& r);
  // Element properties, domain, flags and reinforcement of source to target.
  void CopyProperties(int64_t source, int64_t target);
  // CopyProperties(source, t) for each t of first .. first + count - 1 in
  // turn, none of them source, with one notice.
  void CopyPropertiesToEach(int64_t source, int64_t first, int64_t count);
  // The first surface with the element number; 0 when none.
  int64_t FindByElementNumber(int32_t number) const;
  // -1: no domain; 1: its element properties differ from its domain's.
  int32_t DiffersFromDomain(int64_t i) const;

  // --- Area, weight and design questions ---
  // Signed by the corner order in the local system.
  double GetArea(int64_t i) const;
  double GetVolume(int64_t i) const;
  double GetWeight(int64_t i) const;
  bool IsDesignedKind(int64_t i) const;
  // Bit k: the design code designs element kind k.
  uint8_t GetCodeOptions() const;
  bool HasDesignParams(int64_t i) const;
  bool AnyReinforcementParams() const;
  // What the display switches of the model ask of its surfaces, in one pass.
  struct TPresence {
    int64_t Elements = 0;      // surfaces of a kind other than plain
    int64_t Beds = 0;          // elements on an elastic bed
    bool Reinforcement = false;  // any element with reinforcement parameters
  };
  TPresence Presence() const;

  // --- Geometry ---
  void GetCentre(int64_t i, TVector3& c) const;
  bool GetNormal(int64_t i, TVector3& n) const;
  bool GetDefaultNormal(int64_t i, TVector3& n) const;
  bool GetDefaultLocalX(int64_t i, TVector3& x) const;
  void GetLocalSystem(int64_t i, TLocalSystem& m) const;
  void GetLocalZRefPoint(int64_t i, TVector3& p) const;
  bool ContainsPoint(int64_t i, const TVector3& p) const;
  // Whether the point load (kind 33) record load lies in its element and
  // suits it: ContainsPoint and the loads' IsValidSurfaceLoad with the
  // element's corners read once. The element must exist.
  bool HoldsPointLoad(const uint8_t* load) const;
  int64_t FindSurfaceAtPoint(const TVector3& p) const;
  // The same through an index of the surfaces as they stand.
  int64_t FindSurfaceAtPoint(const TVector3& p, const TSurfacePointIndex& index) const;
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
  // The surfaces in the plane of normal and point: without withDomain only
  // those of no domain, without all only those no domain covers.
  void FindInPlane(const TVector3& normal, const TVector3& point, bool all, bool withDomain,
                   std::vector<int32_t>& list) const;
  // The first surface of no domain that holds the point of a point load
  // (kind 33) and that accepts the load; 0 when none.
  int64_t FindSurfaceForPointLoad(const uint8_t* load, const TSurfacePointIndex* index = nullptr) const;
  // A component of surface i named by its kind (pmNode: a corner, pmLine:
  // an edge, pmSurface: the surface) and index: corner k 2k - 1, edge k 2k,
  // the surface 2 * corners + 1; 0 for anything else.
  int32_t ComponentCode(int64_t i, uint8_t kind, int32_t index) const;

  // --- Checks ---
  // Degenerate surfaces go, mis-oriented ones turn, bad references are
  // cleared; the user is told what went.
  void CheckSurfaces();
  // Surface loads the element cannot take go or lose their components.
  void CheckSurfaceLoads();
  enum TLoadVerdict : uint8_t { lvKeep, lvRemove };
  // Rules of CheckSurfaceLoads for one 117-byte load record of a surface
  // load kind (the record may be rewritten); caseCount: valid cases 1..n.
  TLoadVerdict CheckSurfaceLoad(uint8_t* load, int64_t caseCount) const;
  // A load of kind 16 or 17 on a surface that was turned follows its
  // corners and edges.
  static void ReverseLoad(uint8_t* load, int corners);
  // Whether reference ref can give the local x axis (z direction) of surface
  // i, or of every selected surface of the kinds (bit k: kind k) when i = 0.
  bool CheckXReference(int64_t i, int32_t ref, uint8_t kinds) const;
  bool CheckZReference(int64_t i, int32_t ref, uint8_t kinds) const;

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
  // Surfaces with an elastic foundation: all, the selected ones, and the
  // selected ones without bringing the numbering up to date first.
  int64_t SupportedCount();
  int64_t SelectedSupportedCount();
  int64_t SelectedSupportedCountAsIs() const;
  int64_t ReinforcementParamCount() const { return params_.Count(); }
  // Every part holding surface old as a member receives the new surfaces
  // and lines.
  void ReplaceInParts(int32_t old, const int32_t* surfaces, int32_t surfaceCount, const int32_t* lines,
                      int32_t lineCount);
  // A chain owned by the caller listing the loads of the kinds (bit k: kind
  // k) per surface for a case, or per (case, surface) at
  // (case - 1) * surfaces + surface for case 0.
  std::unique_ptr<TChainFile> BuildLoadChain(int32_t loadCase, uint64_t kinds);
  bool GetFoundationComponents(bool (&components)[3]);
  void GetDesignData(int64_t i, TSurfaceDesignRec& r) const;

  // --- Deletion ---
  // Surface d, or every selected surface when d = 0, with the model
  // renumbered. loadsRenumbered: the caller has already brought the loads
  // into the numbering after the deletion (one pass for several deletions).
  void DeleteSurfaces(int64_t d, bool transferEdgeLoads, bool skipProcessing, bool dimensions,
                      bool loadsRenumbered = false);
  void ClearElementProperties(int64_t d);
  // The foundation stiffnesses of surface d (0: the selected ones) go.
  void ClearFoundations(int64_t d);
  // The edge loads of the surfaces the map sends to 0 move to their
  // neighbours across the loaded edges; edge loads that find the
  // neighbour's edge taken in every record of their case are dropped and
  // the user is told. Their number.
  int64_t TransferEdgeLoads(const TSwapLong& map);
  // The same for every surface that loses a corner node (edges false) or an
  // edge line (edges true) in a deletion of nodes or lines by map.
  int64_t TransferEdgeLoadsOfLosers(const TSwapLong& map, bool edges);
  // The one neighbour of surface s across its edge e (1-based) that the map
  // keeps (no map: any), facing as s does and of its element kind.
  bool FindEdgeNeighbour(int64_t s, int edge, const TSwapLong* map, int32_t& neighbourEdge,
                         int64_t& neighbour) const;
  bool SameOrientation(int64_t a, int64_t b) const;
  bool SharesCorner(int64_t a, int64_t b) const;
  // Loads of the case (0: all) and kinds (bit k: kind k) on surface d (0:
  // the selected ones) or, for edge loads, on the edges along line l (0: the
  // selected lines); their number.
  int64_t DeleteSurfaceLoads(int64_t d, int64_t l, int32_t loadCase, uint64_t kinds);
  // Point loads on surfaces (kind 33): the load given, or the selected ones.
  int64_t DeletePointLoads(int64_t load, int32_t loadCase);
  void CompactStores(const TSwapLong& map);

  // --- Subdivision and merging (the pieces are appended; a cut that
  // replaces its surface writes the first piece over it) ---
  // The line joining p and q (made when there is none) or the line given,
  // made an inner edge of surface s; the line.
  int32_t MakeInnerEdge(int64_t s, int32_t line, int32_t p, int32_t q);
  int32_t AddInnerNode(int64_t s, const TVector3& p);
  void SplitQuadAlongDiagonal(int64_t s, int32_t diagonal, bool deleteOld);
  void SplitFanAtNode(int64_t s, int32_t node, bool deleteOld);
  // Triangles round the inner node at the far end of spoke, a line from a
  // corner.
  void SplitFanFromCorner(int64_t s, int32_t spoke, bool deleteOld);
  // Triangles round the inner node at the far end of cut, a line from the
  // new node that divides cutEdge into the two pieces given.
  void SplitFanFromEdgeNode(int64_t s, bool deleteOld, const int32_t (&cutPieces)[2], int32_t cut, int32_t cutEdge);
  // Two surfaces either side of cut, from a new node on cutEdge (its two
  // pieces given) to a corner.
  void SplitFromCorner(int64_t s, int32_t corner, bool deleteOld, const int32_t (&cutPieces)[2], int32_t cut,
                       int32_t cutEdge);
  // Across from the first edge to the second, each cut at a new node into
  // the two pieces given; cut joins the two new nodes.
  void SplitAcross(int64_t s, int32_t firstEdge, bool deleteOld, bool angleOption, const int32_t (&secondPieces)[2],
                   const int32_t (&firstPieces)[2], int32_t cut, int32_t secondEdge);
  void MergeTriangles(int64_t a, int64_t b, bool deleteLine, int32_t line);

  // --- Refinement: a surface whose edges carry new nodes replaced by
  // smaller ones through them (the pieces of an edge and the edges in any
  // order) ---
  void RefineOneEdge(int64_t s, int32_t edge, bool deleteOld, int32_t piece1, int32_t piece2);
  void RefineTwoEdges(int64_t s, int32_t firstEdge, bool deleteOld, const int32_t (&secondPieces)[2],
                      const int32_t (&firstPieces)[2], int32_t secondEdge);
  // Two divided edges meeting at a corner of a quadrilateral.
  void RefineCorner(int64_t s, int32_t firstEdge, bool deleteOld, const int32_t (&secondPieces)[2],
                    const int32_t (&firstPieces)[2], int32_t secondEdge);
  void RefineThreeEdges(int64_t s, int32_t firstEdge, bool deleteOld, const int32_t (&thirdPieces)[2],
                        const int32_t (&secondPieces)[2], const int32_t (&firstPieces)[2], int32_t thirdEdge,
                        int32_t secondEdge);
  void RefineFourEdges(int64_t s, int32_t firstEdge, bool deleteOld, const int32_t (&fourthPieces)[2],
                       const int32_t (&thirdPieces)[2], const int32_t (&secondPieces)[2],
                       const int32_t (&firstPieces)[2], int32_t fourthEdge, int32_t thirdEdge, int32_t secondEdge);
  // A quadrilateral for RefineEachFourEdges: its four divided edges and
  // each one's two pieces (the edges in any order).
  struct TFourEdgeCut {
    int64_t Surface = 0;
    int32_t Edges[4] = {};
    int32_t Pieces[4][2] = {};
  };
  // RefineFourEdges(s, ..., false) for each quadrilateral in turn, with the
  // inner nodes, the inner edges and the pieces of all of them appended
  // together and the change noted once: the tables end as after the calls
  // one by one.
  void RefineEachFourEdges(const std::vector<TFourEdgeCut>& quads);
  // A triangle whose two edges at a corner are each divided into k pieces
  // (consecutive lines, their k - 1 nodes consecutive too) into strips
  // across them.
  void RefineStrips(int64_t s, int32_t k, bool deleteOld, int32_t secondPiece, int32_t secondNode, int32_t firstPiece,
                    int32_t firstNode, int32_t secondEdge, int32_t firstEdge);
  // A quadrilateral into r x n cells: edges 1 and 3 divided into n pieces,
  // 2 and 4 into r, each edge's pieces and nodes consecutive from its corner
  // with the lower node number (pieces and nodes of edges 4, 3, 2, 1).
  void RefineGrid(int64_t s, int32_t n, bool deleteOld, const int32_t (&firstPieces)[4],
                  const int32_t (&firstNodes)[4], int32_t r);
  // A triangle whose three edges are each divided into k pieces (each
  // edge's pieces and nodes consecutive from its corner with the lower node
  // number; edges in the element's order) into k x k triangles on a grid
  // of lines parallel to its edges.
  void RefineTriangleGrid(int64_t s, int32_t k, bool deleteOld, const int32_t (&firstPieces)[3],
                          const int32_t (&firstNodes)[3]);
  // Any element whose edges are divided into the given numbers of pieces
  // (1: whole; each edge's pieces and nodes consecutive from its line's
  // first node) into triangles round a new node at its centre, one on each
  // piece of its outline.
  void RefineFanAtCentre(int64_t s, bool deleteOld, const int32_t (&parts)[4], const int32_t (&firstPieces)[4],
                         const int32_t (&firstNodes)[4]);
  // What the last grid or strips made.
  const std::vector<int32_t>& RefinedSurfaces() const { return refinedSurfaces_; }
  const std::vector<int32_t>& RefinedLines() const { return refinedLines_; }
  // A triangle into three quadrilaterals round its centre.
  void RefineTriangleToQuads(int64_t s, int32_t firstEdge, bool deleteOld, const int32_t (&thirdPieces)[2],
                             const int32_t (&secondPieces)[2], const int32_t (&firstPieces)[2], int32_t thirdEdge,
                             int32_t secondEdge);
  // The ribs, edge supports and surface loads that name each surface are
  // looked up in an index instead of scanned for every cut: built on first
  // use and kept across calls while every change of the model since was
  // one that keeps it (the cuts, the surface deletion, appending nodes,
  // lines and surfaces); any other change makes the next cut build it
  // again. The operations give the same results either way. While a run of
  // many element operations goes on (a mesh refinement) Begin holds the
  // index whatever the run changes; End frees it.
  void BeginNamingIndex();
  void EndNamingIndex() {
    namingHeld_ = false;
    naming_.reset();
    namingSerial_ = 0;
  }
  bool HasNamingIndex() const { return naming_ != nullptr; }
  // An edit that changed nothing a rib, an edge support or a surface load
  // names a surface by reports here with the model's change serial from
  // before it: an index that was current then stays current.
  void NamingIndexKept(uint64_t before);

  // What the last subdivision made.
  const std::vector<int32_t>& NewSurfaces() const { return newSurfaces_; }
  const std::vector<int32_t>& NewLines() const { return newLines_; }

  TFlagsObj& Flags() { return flags_; }
  TDBVasParObj& Params() { return params_; }
  TDBVasKiosztObj& Distribution() { return distribution_; }
  TKorvDataBase& Database() const { return *database_; }

 protected:
  void MemoryMoved() override;

 private:
  // AddSurface without its notice of the change, and the notice for
  // surfaces added since the change serial was serial. Without entries the
  // new surface's empty entry in the placed bars is left to
  // EndSurfaceEntries, which makes those of surfaces added together in one
  // step (entry by entry, the five stores cost more than the surfaces).
  int64_t AppendSurface(const TSurfaceRec& r, bool entries = true);
  void EndSurfaceEntries();
  void NoteSurfacesAdded(uint64_t serial);
  // The number the next recount gives a surface appended now, and what an
  // appended surface s adds to the counts, the element index and the chains
  // that are kept (null: not kept).
  int32_t NextElementNumber(const TSurfaceRec& r) const;
  void NoteAppended(const TSurfaceRec& r, int32_t s, TChainFile* nodeChain, TChainFile* lineChain);
  uint64_t ChangeSerialNow() const;
  void CornerPoints(const TSurfaceRec& r, TVector3 (&p)[4]) const;
  // The geometry queries above from corners already read, with the same
  // arithmetic, for a pass that asks for several of them per surface.
  static void CentreOf(const TVector3 (&p)[4], int corners, TVector3& c);
  static bool NormalOf(const TVector3 (&p)[4], const TVector3& centre, TVector3& n);
  static bool CornersHoldPoint(const TVector3 (&p)[4], int corners, const TVector3& pt);
  bool DefaultNormalOf(const TVector3& centre, TVector3& n) const;  // n: the normal on entry
  void LocalZRefPointOf(const TSurfaceRec& r, const TVector3& corner, const TVector3& normal,
                        const TVector3& centre, TVector3& p) const;
  // CheckSurfaces' verdict on one surface, record r as stored on entry: the
  // state it finds, with r left as the check stores it (a membrane or plate
  // out of the global planes made a shell, a surface turned, the bed
  // components its kind cannot take cleared).
  // Reads r and the node, line and reference tables only, so that surfaces
  // may be judged on several threads at once.
  uint8_t JudgeSurface(TSurfaceRec& r) const;
  // A new surface of a cutting pattern: corners, edges and, per edge, the
  // position in the old surface of the edge it is or is a piece of (-1: an
  // inner edge).
  struct TPiece {
    int N;
    int32_t Corners[4];
    int32_t Edges[4];
    int From[4];
  };
  // A cut edge: its pieces (two, the first touching corner Position, the
  // second Position + 1; or, for a grid or strips, every piece in order),
  // the node the first two share and the old edge line.
  struct TCut {
    std::vector<int32_t> Piece;
    int32_t Node = 0;
    int32_t Line = 0;
    int Position = 0;
  };
  // The first line joining p and q, through the node-to-lines index; 0 when none.
  int32_t LineBetween(int32_t p, int32_t q) const;
  bool OrderPieces(int64_t s, int pos, TCut& cut) const;
  // Each cut (pieces and old edge line given) placed and ordered, the cuts
  // sorted by their position in s; false when an edge is not one of s.
  bool SortCuts(int64_t s, std::vector<TCut>& cuts) const;
  // Appends the pieces with the old surface's properties and carries over
  // what named it; fallback: the piece taking what lies on none of its edges.
  void MakePieces(int64_t s, const std::vector<TPiece>& pieces, const std::vector<TCut>& cuts, int fallback,
                  bool deleteOld);
  // A piece of old as its record: old's with the piece's corners and edges.
  static TSurfaceRec PieceRecord(const TSurfaceRec& old, const TPiece& piece);
  // Node (inside s) into every part that holds s.
  void AddToPartsOf(int64_t s, int32_t node);
  // The first piece of a cut that replaces s written over its record, with
  // the surfaces at nodes and on lines kept up to date.
  void TakeOverRecord(int64_t s, const TSurfaceRec& r);
  // After it: the corner and edge bits of what the old surface had and no
  // surface has now are cleared, the interfaces checked; the other derived
  // numbers are left to the change notice.
  void FinishTakeOver(const TSurfaceRec& old, const TSurfaceRec& now);
  // The side between two nodes of a refinement grid: the line there, or a
  // new element edge (selected, listed among the refined lines).
  int32_t GridSide(int32_t a, int32_t b, uint8_t mask);
  // The end of the grid refinements: parts holding s take the inner nodes
  // from firstInner on and the refined lines, and the pieces replace s.
  void FinishRefinement(int64_t s, const std::vector<TPiece>& pieces, std::vector<TCut>& cuts, int32_t firstInner,
                        int fallback, bool deleteOld);
  // Loads on the surfaces follow the map; kind 33 only with points. gone
  // (when given) receives the indexes of the deleted loads in order;
  // polygons: whether a polygon piece lost its surface.
  void RenumberLoads(const TSwapLong& map, bool points, std::vector<int32_t>* gone = nullptr,
                     bool* polygons = nullptr);

  TSurfaceRec* surfaces_ = nullptr;
  TDBVasParObj params_;
  TDBVasKiosztObj distribution_;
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
  std::vector<int32_t> newLines_;
  // The inner node a cut made last and the line count then: within the cut
  // only lines made since can end at it, so the line between it and
  // another node is looked for among those, not through the lines at nodes.
  int32_t freshNode_ = 0;
  int64_t freshLinesFrom_ = 0;
  std::vector<int32_t> newSurfaces_;
  std::vector<int32_t> refinedLines_;
  std::vector<int32_t> refinedSurfaces_;
  // Element number -> lowest surface, built by the first search after a
  // change and kept across appends; a hit is checked against the record
  // before it is believed.
  mutable std::unordered_map<int32_t, int32_t> elementIndex_;
  mutable int64_t elementIndexCount_ = -1;  // -1: to be built
  // Surface -> the ribs, edge supports and loads that may name it: every
  // one that does is listed (a listed one may no longer name it).
  struct TNamingIndex {
    std::unordered_map<int32_t, std::vector<int32_t>> Ribs, Supports, Loads;
  };
  std::unique_ptr<TNamingIndex> naming_;
  // The change serial up to which only the cuts and the edits that keep
  // the index changed the model (0: not watched since the last other
  // edit). A cut after one that scanned builds the index: one cut alone
  // after another edit scans, as building costs more than one scan.
  uint64_t namingSerial_ = 0;
  // The line, support and load counts then: a deletion that tells no one
  // still makes the index stale.
  int64_t namingCounts_[3] = {};
  bool namingHeld_ = false;
  void MarkNamingCurrent();
  bool NamingWatched() const;
  bool NamingIndexCurrent() const;
  void BuildNamingIndex();
  // The index when current or worth building; null: scan.
  TNamingIndex* NamingIndexForUse();
  // What named s (old: its record before the cut) handed to its pieces,
  // made: their surfaces, once they are in the table with s's properties;
  // index: NamingIndexForUse's answer from before they were made.
  void HandOverToPieces(int64_t s, const TSurfaceRec& old, const std::vector<TPiece>& pieces,
                        const std::vector<TCut>& cuts, int fallback, bool takeOver, TNamingIndex* index,
                        const std::vector<int32_t>& made);
  // After a deletion by map whose deleted supports and loads are gone (in
  // order).
  void RenumberNamingIndex(const TSwapLong& map, const std::vector<int32_t>& goneSupports,
                           const std::vector<int32_t>& goneLoads);
};
