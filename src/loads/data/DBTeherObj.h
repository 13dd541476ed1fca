// The model's load table: every load of every load case as one 117-byte
// record, in insertion order, with a flag word per load and the polygons
// that line loads on surfaces and domains are laid along. The table keeps
// the case table's load counts right, and the other tables keep the loads'
// entity references right through its marked deletion.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/SwapFile.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ChangeSet.h"
#include "model/stores/KvTyp01.h"

class TGoneRecords;
class TKorvDataBase;
class TPackedFile;

constexpr uint16_t kLoadBlock = 550;
constexpr uint16_t kLoadFlagBlock = 607;
constexpr uint16_t kLoadPolygonBlock = 608;
constexpr uint16_t kLoadPolygonVertexBlock = 609;

// Error of the model check: loads naming what does not exist (their number).
constexpr int32_t kErrorInvalidLoads = 1006;

// Kinds by what they sit on.
constexpr TLoadKinds kBarPositionKinds = LoadKinds({3, 4, 20});
constexpr TLoadKinds kPolygonKinds = LoadKinds({32, 34, 35});
constexpr TLoadKinds kDomainLoadKinds = LoadKinds({25, 26, 27, 28, 29, 31});
constexpr TLoadKinds kSurfaceDataKinds = LoadKinds({15, 16, 17, 18, 19, 33});

// The test of a marked deletion: called for every load in table order; it
// may change the record (a kept record is stored as left) and answers true
// to delete it.
using TLoadPredicate = std::function<bool(int64_t index, TTeherRec& load, void* context)>;

class TDBTeherObj : public TSwapFile {
 public:
  void Create(TKorvDataBase* database);
  void Clear();

  // --- Records ---
  bool GetLoad(int64_t i, TTeherRec& r) const { return Get(i, &r); }
  void PutLoad(int64_t i, const TTeherRec& r);
  // Replaces load i when it differs; true when it changed.
  bool SetLoad(int64_t i, const TTeherRec& r);
  // Appends; the new load's number.
  int64_t AddLoad(const TTeherRec& r);
  // AddLoad for many loads at once: each case's count and the notice once.
  void AddLoads(const std::vector<TTeherRec>& loads);
  // AddLoads for count loads made in place: make(k, load) fills the k-th
  // (from 0) over a zeroed record in the table itself, and must not use the
  // table meanwhile.
  void AddLoadsMade(int64_t count, const std::function<void(int64_t k, TTeherRec& load)>& make);
  // Room for count loads in all, so that adding up to that many copies none.
  void ReserveLoads(int64_t count) {
    Reserve(count);
    flags_.Reserve(count);
  }
  // Loads by number (1-based).
  void DeleteLoads(const std::vector<int64_t>& loads);
  // The loads the test picks, deleted as DeleteLoads deletes them in the one
  // pass that asks: the test sees each load once, in order, by its number
  // before the deletion, reads nothing of this table but loads not yet
  // reached, and never throws. The number deleted.
  int64_t DeleteLoadsWhere(const std::function<bool(int64_t index, const TTeherRec& load)>& goes);
  // DeleteLoadsWhere for the loads marked by number (marked[i] != 0; the
  // vector may be shorter than the table): the loads between two that go
  // move down together without being looked at.
  int64_t DeleteMarkedLoads(const std::vector<uint8_t>& marked);
  // The deletion every table runs on the loads; the number deleted.
  int64_t DeleteMarked(void* context, const TLoadPredicate& predicate);
  // DeleteMarked for a test that keeps, as they are, the loads of every kind
  // but those named whose case exists: it is asked about the others only.
  int64_t DeleteMarkedOfKinds(void* context, const TLoadPredicate& predicate, TLoadKinds looksAt);
  // DeleteMarked for a test that reads nothing of this table but the load
  // handed to it and never throws: one pass in place, without holding the
  // rewrites apart.
  int64_t DeleteMarkedByRecord(void* context, const TLoadPredicate& predicate);
  // DeleteMarkedByRecord for a test that keeps, as they are, the loads of
  // every kind but those named (all when none are) whose case exists.
  int64_t DeleteMarkedByRecordOfKinds(void* context, const TLoadPredicate& predicate, TLoadKinds looksAt);
  // DeleteMarkedByRecord for a test that answers false, and changes nothing,
  // for every load not marked (marked[i] != 0; the vector may be shorter
  // than the table): only the marked loads are handed to it.
  int64_t DeleteMarkedByRecordOnly(const std::vector<uint8_t>& marked, const TLoadPredicate& predicate);
  // DeleteMarkedByRecordOnly for a test that takes every marked load and
  // does nothing more but drop the polygons named (as RemovePolygonRef):
  // the marked loads are counted out on worker threads where the table is
  // held whole in memory.
  int64_t DeleteMarkedRecords(const std::vector<uint8_t>& marked, const std::vector<int32_t>& polygonsDropped);
  // Every load rewritten in place, without a notice, as a marked deletion by
  // record would leave it: change(i, load) may change the record and answers
  // a mark for load i (0: none); the marks come back by number. It reads
  // nothing of this table but its own load, changes nothing else and never
  // throws: on worker threads, in any order, when the table is held whole
  // in memory.
  // With the table held whole, ahead(load) is first asked of a load a
  // stretch ahead of the one changed, to fetch what change will read for it
  // (it changes nothing; it may be asked of a load once or not at all).
  std::vector<uint8_t> ChangeInPlace(const std::function<uint8_t(int64_t index, TTeherRec& load)>& change,
                                     const std::function<void(const TTeherRec& load)>& ahead = {});
  // The entity of every load of the kinds named becomes to[entity] (0 for an
  // entity outside to) through ChangeInPlace; the loads whose entity became
  // 0 are marked: 2 those of the kinds apart, 1 the others.
  std::vector<uint8_t> RenumberEntities(TLoadKinds kinds, const std::vector<int32_t>& to, TLoadKinds apart = 0);
  // DeleteMarkedOfKinds for a test that answers false, and changes nothing,
  // for every load not marked (marked[i] != 0; the vector may be shorter
  // than the table): only the marked loads of those kinds, or of no case,
  // are handed to it.
  int64_t DeleteMarkedOfKindsOnly(const std::vector<uint8_t>& marked, const TLoadPredicate& predicate,
                                  TLoadKinds looksAt);
  // The loads (and polygons) of the case go, the later cases' loads move down one case.
  void RemoveCase(int32_t loadCase);

  // --- The kinds held ---
  // Whether a load of the kinds named is stored (with ofNoCase, or one whose
  // case does not exist). Between OpenKindCensus and CloseKindCensus the
  // table answers from a census of the kinds and cases it holds, taken at
  // the first question: every load stored through this table meanwhile (put,
  // appended, added, or rewritten by a marked deletion's test or a change in
  // place) joins it, and loads that go leave it as it was. A kind or case it
  // names may so be gone: for those the table itself is asked. Meant for a
  // batch of checks that each ask before a pass over the loads and change
  // them through this table only; nothing is changed by opening or closing.
  bool HoldsLoadsOfKinds(TLoadKinds kinds, bool ofNoCase) const;
  void OpenKindCensus();
  void CloseKindCensus();
  // The records written through the table join an open census.
  void Put(int64_t i, const void* buffer) {
    if (census_.taken) census_.Note(static_cast<const uint8_t*>(buffer));
    TSwapFile::Put(i, buffer);
  }
  int64_t Append(const void* buffer) {
    if (census_.taken) census_.Note(static_cast<const uint8_t*>(buffer));
    return TSwapFile::Append(buffer);
  }

  static bool LoadsEqual(const TTeherRec& a, const TTeherRec& b);
  static bool LoadGreater(const TTeherRec& a, const TTeherRec& b);
  static void ScaleLoad(const TTeherRec& source, TTeherRec& target, double factor);

  // --- Entities and selection ---
  bool IsLoadOnSelected(const TTeherRec& r, bool withPointLoads) const;
  bool IsOnSelectedEntity(int64_t i) const;
  bool HasFlag(int64_t i, uint16_t mask) const { return flags_.HasFlag(i, mask); }
  void SetFlag(int64_t i, uint16_t mask, bool on) { flags_.SetFlagState(i, mask, on); }
  bool IsSelected(int64_t i) const { return flags_.HasFlag(i, kFlagsSelected); }
  void SetSelected(int64_t i, bool on) { flags_.SetFlagState(i, kFlagsSelected, on); }
  // Polygon-bound pieces select and deselect with their whole polygon.
  void SelectLoad(int64_t i, bool on);
  void SelectLoadsOfPolygons(const std::vector<int32_t>& polygons);
  int64_t GetSelectedCount() const { return flags_.SelectedCount(); }
  void SelectAll(bool on) { flags_.SelectAll(on); }
  void SaveSelection() { flags_.SaveSelection(); }
  void RestoreSelection() { flags_.RestoreSelection(); }
  TFlagsObj& Flags() { return flags_; }

  // --- Counting ---
  int64_t CountLoadsOfKinds(int32_t loadCase, TLoadKinds kinds) const;
  bool CaseHasLoadOfKinds(int32_t loadCase, TLoadKinds kinds) const;
  // counters[k - 1] for kind k; see the delete dialog.
  int64_t CountByKind(int32_t loadCase, bool all, int64_t (&counters)[kLoadKindCount]);
  // Loads per case, element 0 unused; cases beyond caseCount not counted.
  std::vector<int64_t> CountPerCase(int32_t caseCount) const;

  // --- Polygons ---
  TPoliListObj& Polygons() { return polygons_; }
  // Inside a marked deletion: polygon p's pieces go at its end and the
  // polygon is laid again over what remains; a second call does nothing.
  void RemovePolygonRef(int32_t p);
  // A marked deletion held open around other work: RemovePolygonRef marks
  // within it, and the end lays the marked polygons again over what then
  // lies under them.
  void BeginPolygonEdit() {
    if (!polyMap_) StartPolygonMap();
  }
  void EndPolygonEdit();
  void RebuildPolygonLoads(bool newMarks);
  void PurgeRemovedPolygons();
  // Polygon p, or (p = 0) the polygons of the selected pieces, for good.
  void DeletePolygonLoads(int32_t p);
  void DeletePolygonLoadsOfCase(int32_t loadCase);
  // Four intensities (16 bytes) per vertex of each polygon of the case.
  void GetPolygonVertexValues(int32_t loadCase, std::vector<std::vector<float>>& values) const;

  // --- Keeping references right ---
  // Drops loads whose case or entity does not exist or does not fit, and
  // loads with values that are not numbers; error 1006 with their number.
  int64_t RemoveInvalidLoads();
  // The load step of the model clean-up: the loads RemoveInvalidLoads drops
  // and, per case, the surplus loads of one kind on one entity (the first
  // in table order stays; edge loads are merged into it first); the number
  // deleted. Bar loads of kinds 3, 4, 23, 24 and surface point and line
  // loads may be many.
  int64_t RemoveSurplusLoads();
  // Entity maps old -> new (0 = removed), as the entity tables build them.
  void NodesRenumbered(const TSwapLong& map);
  void LinesRenumbered(const TSwapLong& map);
  void SupportsRenumbered(const TSwapLong& map);
  void ReferencesRenumbered(const TSwapLong& map);
  void MarkReferences(TSwapBool& used) const;
  // Lines the map sends to 0 lost their element kind: the loads that need it
  // go. (Surfaces renumber and clear their loads themselves.)
  void LineElementsCleared(const TSwapLong& map);
  // Each displacement load into the chain entry of its support.
  void AppendDisplacementLoads(TChainFile& chain) const;
  // Displacement loads of the case (0 = all) on supports the map sends to 0.
  int64_t RemoveDisplacementLoads(const TSwapLong& map, int32_t loadCase);
  // Loads of case c (0: every case, entries case by case) whose kind is in
  // the 40-bit set, appended to the chain entry of their entity of the class.
  void AppendToChain(TChainFile& chain, int32_t c, const uint8_t (&kinds)[5], TLoadEntity entity,
                     int64_t entityCount) const;
  // A chain of the loads of case c (0: every case, entries case by case)
  // whose kind is in the set, one entry per entity of 1..entityCount.
  std::unique_ptr<TChainFile> EntityLoadChain(int32_t c, uint64_t kinds, int64_t entityCount) const;
  // Loads of the kinds (and case, 0 = all) on the lines the map removes.
  int64_t DeleteLineLoads(const TSwapLong& map, TLoadKinds kinds, int32_t loadCase);
  // Nodal loads on the selected nodes (node 0) or on node n, of the case (0 = all).
  int64_t DeleteNodalLoads(int64_t node, int32_t loadCase);

  // --- Conversions for the analysis (the stored load stays as it is) ---
  static double SineToDirection(const TVector3& direction, const TVector3& p1, const TVector3& p2);
  static double AbsCosToDirection(const TVector3& direction, const TVector3& v);
  // The load in the local system of its bar or surface element: bar loads
  // measured from the bar's start, projected intensities on true length.
  void LoadToElementSystem(const TTeherRec& in, TTeherRec& out) const;
  // A surface edge load (kind 17) with each loaded edge's vectors in the
  // edge's own system, for edges written as line elements; other kinds as
  // LoadToElementSystem gives them.
  void SurfaceEdgeLoadToEdgeSystem(const TTeherRec& in, TTeherRec& out) const;
  // The unit normal of the element an edge load (kind 17) lies on; zeros otherwise.
  void EdgeLoadSurfaceNormal(const TTeherRec& r, TVector3& normal) const;
  // A concentrated or distributed bar load or an influence line as a kind-8
  // record of end forces; other loads are copied as they are.
  void BarLoadToEndForces(const TTeherRec& in, TTeherRec& out) const;
  // A support displacement as the spring force and moment it causes, in the
  // support's system or (global) in global axes; zeros for other loads.
  void SupportDisplacementVector(const TTeherRec& r, bool global, double (&out)[6]) const;
  double BarLength(int32_t line) const;
  // A nodal load with a reference: force and moment along the reference's
  // direction (from the node towards a reference point); 1 when resolved.
  int ResolveNodeLoadReference(const TTeherRec& in, TTeherRec& out) const;
  // The unit direction of a concentrated bar load's reference (int32 at 38)
  // on a bar of length L: a point reference from the load's point towards
  // it, otherwise the reference's own direction. False when there is none.
  bool BarLoadReferenceDirection(const TTeherRec& r, double length, TVector3& d) const;
  // Works in place on a store of loads of the cases being analysed: point
  // and line loads on domains and elements become element-local point loads
  // (kind 33) of the elements that carry them; a domain point load outside
  // every element of its domain stays as it is.
  void DistributeSurfaceLoads(TSwapFile& store) const;
  // The element of the domain that holds the point (inside, on an edge or a
  // corner), or 0.
  int32_t ElementAtPoint(int32_t domain, const TVector3& p) const;
  // A kind-33 load: vectors in element axes, the point relative to the
  // element's first node in element axes.
  void PointLoadToElement(TTeherRec& r) const;

  // --- Surface and domain loads ---
  // The domain-derived flags of the element loads, while change kind 18 is pending.
  void MarkDomainDerivedLoads();
  // The edge loads on the meshes of the flagged domains (flag per domain
  // number) become line loads of their domains, each with a polygon.
  void EdgeLoadsToDomainLines(const std::vector<bool>& domainFlags);

  // Whether a concentrated or line load on a domain or element suits its
  // element type; on false, the reason as the program's text.
  bool ValidateSurfaceLoad(const TTeherRec& r, std::string& message) const;
  bool IsValidSurfaceLoad(const TTeherRec& r) const;
  // The same for a load on an element (kind 33 or 34) whose normal, as the
  // surfaces' GetNormal gives it, the caller has already worked out.
  bool IsValidSurfaceLoad(const TTeherRec& r, const TVector3& elementNormal) const;
  // 0, the text of the reason, or minus the text to show after text 1427.
  int32_t SurfaceLoadError(const TTeherRec& r) const;

  // --- Model file (blocks 550, 607, 608, 609) ---
  void ReadFromModelFile(TPackedFile& file);
  void WriteToModelFile(TPackedFile& file);

 protected:
  void RecordRemoved(int64_t index, void* record, void* param) override;

 private:
  // SurfaceLoadError; elementNormal, when given, stands for the element's
  // normal of a load on an element.
  int32_t SurfaceLoadErrorOf(const TTeherRec& r, const TVector3* elementNormal) const;
  // A load whose case or entity does not exist or does not fit, or with values that are not numbers.
  bool IsUnfitLoad(const TTeherRec& r, int64_t cases) const;
  // Whether the polyline piece's polygon is in the list.
  bool HasPolygon(const TTeherRec& r) const;
  // Polygons without two finite vertices, which PurgeDegeneratePolygons
  // removes for good with their pieces; it answers the number of pieces removed.
  std::vector<int32_t> DegeneratePolygons() const;
  int64_t PurgeDegeneratePolygons();
  // The deletion under every marked deletion: counts and notices are
  // gathered per load and handed on once, the flag words follow.
  // looksAt: the kinds the test is asked about (with the loads of no case), or all.
  // onlyMarked: the test answers false for every load not marked there.
  // marksGo: the test takes every marked load, with the notices and
  // polygon marks of LoadGoes (DeleteMarkedLoads's) or with nothing more.
  enum class TMarksGo : uint8_t { kNo, kWithLoadGoes, kOnly };
  int64_t DeleteCounted(void* context, const TLoadPredicate& predicate, bool byRecord = false,
                        const TLoadKinds* looksAt = nullptr, const std::vector<uint8_t>* onlyMarked = nullptr,
                        TMarksGo marksGo = TMarksGo::kNo);
  // For marksGo: the marked loads 1..marks, all of which go, marked in
  // gone (and as deleted), on worker threads. The number.
  int64_t MarkGoneLoads(int64_t marks, const std::vector<uint8_t>& marked, TGoneRecords& gone);
  // What the test does for each marked load that goes, gathered while the
  // compaction moves past it (slot by slot, see TGoneVisit), then handed on
  // to the deletion's counts, notices and polygon map.
  struct TGoneAccount {
    TGoneAccount(const TDBTeherObj& loads, int32_t slots, bool withLoadGoes);
    static void Visit(void* context, int32_t slot, int64_t i, const uint8_t* record);
    void HandOn(TDBTeherObj& loads) const;
    // What one slot gathered, on cache lines of its own: the slots of a
    // shared stretch count at once.
    struct alignas(64) TSlot {
      TDBChangeSet changes;
      std::vector<int64_t> perCase;  // case c at kPad + c, with room before and after
    };
    static constexpr size_t kPad = 8;
    int64_t caseCount;
    size_t caseSlots;
    bool withLoadGoes;
    std::vector<TSlot> slots;
    std::vector<uint8_t> polygons;  // 1: the polygon lost a load (by the polygon map's numbers)
  };
  // The removal under DeleteCounted when the test reads only its load;
  // flagsDone: the flag words lost those of the loads that went as well.
  int64_t DeleteInPlace(void* context, const TLoadPredicate& predicate, const TLoadKinds* looksAt,
                        const std::vector<uint8_t>* onlyMarked, TMarksGo marksGo, bool& flagsDone);
  // Its pass over a store in pages, through a copy of each load asked
  // about; kept counts the loads that stay.
  void DeleteInPlaceByCopy(void* context, const TLoadPredicate& predicate, const TLoadKinds* looksAt, int64_t& kept);
  // The marked deletions with the polygon map they share.
  int64_t DeleteMarkedWithin(void* context, const TLoadPredicate& predicate, bool byRecord,
                             const TLoadKinds* looksAt, const std::vector<uint8_t>* onlyMarked = nullptr,
                             TMarksGo marksGo = TMarksGo::kNo);
  void StartPolygonMap();
  // Steps 1-3 of a rebuild; the polygons taken out go into `removed` when given.
  void DropRemovedPolygons(TPoliListObj* removed, bool notices);
  int32_t MappedPolygon(int32_t p) const;
  // Three stretches of a line-load piece from P to Q on the element, each
  // component's resultant appended as a point load.
  void AppendPiecePointLoads(const TTeherRec& piece, int32_t element, const TVector3& P, const TVector3& Q,
                             const float (&start)[4], const float (&end)[4], TSwapFile& store) const;
  void CutDomainLineLoad(const TTeherRec& r, TSwapFile& store) const;
  void Raise(const TDBChangeSet& kinds);
  // The notices and polygon mark of a load DeleteLoadsWhere deletes.
  void LoadGoes(const TTeherRec& r, int64_t caseCount);

  TKorvDataBase* db_ = nullptr;
  TFlagsObj flags_;
  TPoliListObj polygons_;
  // Old polygon -> new (0 = removed), only within a deletion or rebuild.
  std::unique_ptr<std::vector<int32_t>> polyMap_;
  // Removals not yet numbered into polyMap_.
  mutable bool polyMapStale_ = false;
  bool polygonsMarked_ = false;
  // Of the running deletion: removed positions, per-case removals, notices.
  std::vector<uint8_t> deleted_;
  std::vector<int64_t> removedPerCase_;
  TDBChangeSet deletionChanges_;
  bool deleting_ = false;
  // The kinds (below 64) and the range of cases of the loads held, while a
  // census is open and once taken.
  struct TKindCensus {
    bool open = false, taken = false;
    TLoadKinds kinds = 0;
    int32_t lowestCase = 0, highestCase = 0;
    void Note(const uint8_t* record);
  };
  mutable TKindCensus census_;
  void TakeKindCensus() const;
};
