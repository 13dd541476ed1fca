// The merge of coincident objects: the driver and the node pass. Each pass
// fills a map from a record to the survivor it was merged into (0: it keeps
// its identity); every reference in the model follows the map, and the
// merged records go at the end when the caller asks for it.
#include <cstddef>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/UndoProgress.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "loads/data/LoadScan.h"
#include "model/core/ChangeBatch.h"
#include "model/core/KorvDataBase.h"
#include "model/core/MergeWork.h"
#include "model/core/PointSlabs.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "solver/WorkerPool.h"

namespace {

bool IsMirroredLineLoad(uint8_t kind) { return (kind >= 3 && kind <= 9) || (kind >= 20 && kind <= 24); }

}  // namespace

bool TKorvDataBase::MergeCoincident(uint16_t partMask, bool deleteDuplicates, double tolerance) {
  int32_t unconnected = 0;
  return MergeCoincident(partMask, deleteDuplicates, tolerance, unconnected);
}

bool TKorvDataBase::MergeCoincident(uint16_t partMask, bool deleteDuplicates, double tolerance,
                                    int32_t& unconnected) {
  TMergeWork work;
  work.tolerance = tolerance;
  work.deleteDuplicates = deleteDuplicates;
  unconnected = 0;
  // The event, and the progress bar's end, come on every way out.
  struct TFinish {
    TKorvDataBase& db;
    TMergeWork& work;
    bool barStarted = false;
    ~TFinish() {
      if (barStarted && db.ProgressBar) db.ProgressBar->Finish();
      if (db.OnMergeFinished) db.OnMergeFinished(&db, work.changed);
    }
  } finish{*this, work};
  // Ends before the event: what listens sees the stale results cleared.
  TDBChangeBatch batch(*this);
  if (nodes_->Count() == 0) return false;
  if (ProgressBar) {
    ProgressBar->Start(ProgramText(kTextMergingCoincident), false, 13);
    finish.barStarted = true;
  }
  auto position = [this](int32_t k) {
    if (ProgressBar) ProgressBar->SetPosition(k);
  };
  for (TSwapLong* m : {&work.nodeMap, &work.lineMap, &work.surfaceMap, &work.domainMap}) m->Create();
  work.nodeMap.ZeroRange(1, nodes_->Count());
  if (lines_->Count() > 0) work.lineMap.ZeroRange(1, lines_->Count());
  if (surfaces_->Count() > 0) work.surfaceMap.ZeroRange(1, surfaces_->Count());
  if (domains_->Count() > 0) work.domainMap.ZeroRange(1, domains_->Count());
  position(1);
  if (partMask & 0x001) MergeNodes(work);
  position(2);
  if (partMask & 0x002) MergeLines(work);
  position(3);
  if (partMask & 0x004) MergeSurfaces(work);
  if (work.linesMerged || work.surfacesMerged)
    FollowMergedLoads(*this, work.linesMerged ? &work.lineMap : nullptr,
                      work.surfacesMerged ? &work.surfaceMap : nullptr);
  position(4);
  if (partMask & 0x008) MergeDomains(work);
  position(5);
  if ((partMask & 0x00F) && deleteDuplicates) {
    // Each table marks what it merged and deletes it; the map goes before
    // the deletion renumbers what it names.
    auto mark = [](TFlagsObj& flags, int64_t count, TSwapLong& map) {
      bool any = false;
      flags.SelectAll(false);
      ForMapRuns(map, [&](int64_t first, int64_t n, const int32_t* values) {
        for (int64_t k = 0; k < n && first + k <= count; ++k)
          if (values[k] > 0) {
            flags.SetFlags(first + k, kFlagsSelected);
            any = true;
          }
      });
      map.Clear();
      return any;
    };
    if (mark(domains_->Flags(), domains_->Count(), work.domainMap)) domains_->DeleteDomains(0);
    position(6);
    // The loads follow the three deletions below in one pass where they
    // allow it; otherwise each deletion renumbers them itself.
    const bool loadsDone = RenumberLoadsForMergeDeletions(*this, work.surfaceMap, work.lineMap, work.nodeMap);
    // When lines go after the surface elements, the derived line data (edge
    // and break flags, element numbers, the support and bed numbers) are
    // rebuilt once, by the line deletion: the surface deletion's rebuild
    // would be made again at once. The element numbers of the surfaces and
    // the corner and edge marks it sets follow it as before. Interfaces are
    // checked on rebuilt flags, so with any in the model it rebuilds them.
    bool linesFollow = false;
    if (interfaces_->Count() == 0)
      ForMapRuns(work.lineMap, [&](int64_t first, int64_t n, const int32_t* values) {
        for (int64_t k = 0; k < n && first + k <= lines_->Count() && !linesFollow; ++k) linesFollow = values[k] > 0;
      });
    if (mark(surfaces_->Flags(), surfaces_->Count(), work.surfaceMap)) {
      surfaces_->DeleteSurfaces(0, false, linesFollow, true, loadsDone);
      if (linesFollow) {
        ProcessChanges({ckSurfaceElements});
        nodes_->ClearUnusedSurfaceFlags();
        lines_->ClearUnusedEdgeFlags();
      }
    }
    position(7);
    if (mark(lines_->Flags(), lines_->Count(), work.lineMap)) lines_->DeleteLines(0, loadsDone);
    position(8);
    if (mark(nodes_->Flags(), nodes_->Count(), work.nodeMap)) nodes_->DeleteNodes(0, loadsDone);
    // Polygon pieces that lost their element are laid again on the final tables.
    if (loadsDone) loads_->EndPolygonEdit();
    position(9);
    work.changed = true;
  }
  for (TSwapLong* m : {&work.nodeMap, &work.lineMap, &work.surfaceMap, &work.domainMap}) m->Clear();
  // The support check uses the selection as its work mark: when duplicates
  // are only to be selected, it runs first, so that they stay selected.
  const bool checkSupportsFirst = (partMask & 0x020) && !deleteDuplicates;
  if (checkSupportsFirst) supports_->ValidateAll();
  if (partMask & 0x020) MergeSupports(work);
  position(10);
  if (partMask & 0x080) MergeLoads(work);
  position(11);
  // The checks below each ask whether loads of their kinds are held before
  // a pass over the loads: one census of the table answers them all.
  struct TCensus {
    TDBTeherObj& loads;
    explicit TCensus(TDBTeherObj& l) : loads(l) { loads.OpenKindCensus(); }
    ~TCensus() { loads.CloseKindCensus(); }
  } census(*loads_);
  if (partMask & 0x040) MergeMasses(work);
  position(12);
  if (partMask & 0x010) CheckRigidBodies(work);
  position(13);
  if (finish.barStarted && ProgressBar) ProgressBar->Finish();
  finish.barStarted = false;
  if (partMask & 0x002) {
    lines_->ValidateAttributes();
    lines_->RebuildElements();
    lines_->ValidateLineLoads();
    steelParams_->ValidateMembers();
  }
  if (partMask & 0x004) {
    surfaces_->CheckElementProperties();
    surfaces_->CheckSurfaces();
    surfaces_->CheckSurfaceLoads();
  }
  if ((partMask & 0x020) && !checkSupportsFirst) supports_->ValidateAll();
  if (partMask & 0x008) {
    // The validation measures the domains as the property check just did.
    std::vector<double> areas;
    domains_->CheckProperties(&areas);
    domains_->ValidateAll(&areas);
    domains_->ValidateLoads();
  }
  if (partMask & 0x00E) dimensions_->RebindAnchors();
  if (partMask & 0x100) MarkUnconnected(work);
  unconnected = work.unconnected;
  return work.changed;
}

void TKorvDataBase::MergeNodes(TMergeWork& work) {
  TDBCspObj& nodes = *nodes_;
  const int64_t n = nodes.Count();
  if (n == 0) return;
  // The coordinates read as one run of the table's records.
  std::vector<TVector3> points(static_cast<size_t>(n));
  if (!nodes.GetRange(1, n, points.data()))
    for (int64_t i = 1; i <= n; ++i) nodes.GetCoord(i, points[size_t(i - 1)]);
  // Grouped in slabs of the points on worker threads, each slab as within
  // the whole: the same groups as one grouping of all of them. Two models
  // of 10^5 elements make about a dozen slabs of this size, so that four
  // threads share them evenly (with half a dozen, the caller waited for
  // the last two while the others had none left).
  std::vector<int32_t> opener(points.size(), 0);
  {
    constexpr size_t kSlabPoints = size_t(1) << 14;
    const TPointSlabs slabs = SlabsForGrouping(points, work.tolerance, kSlabPoints);
    std::vector<std::exception_ptr> failures(slabs.Count());
    solver::ParallelFor(int64_t(slabs.Count()), [&](int64_t s) {
      try {
        GroupSlab(points, slabs, size_t(s), work.tolerance, opener);
      } catch (...) {
        failures[size_t(s)] = std::current_exception();
      }
    });
    for (const std::exception_ptr& failure : failures)
      if (failure) std::rethrow_exception(failure);
  }

  // Each survivor moves to the mean of its group.
  std::vector<TVector3> sum(points);
  std::vector<int32_t> count(size_t(n), 1);
  bool any = false;
  TSwapLong& map = work.nodeMap;
  for (int64_t i = 1; i <= n; ++i) {
    const int32_t s = opener[size_t(i - 1)];
    if (s == 0) continue;
    any = true;
    map.SetValue(i, s);
    TVector3& acc = sum[size_t(s - 1)];
    acc.x += points[size_t(i - 1)].x;
    acc.y += points[size_t(i - 1)].y;
    acc.z += points[size_t(i - 1)].z;
    ++count[size_t(s - 1)];
  }
  if (!any) return;
  for (int64_t i = 1; i <= n; ++i) {
    const int32_t c = count[size_t(i - 1)];
    if (c < 2) continue;
    const double f = 1.0 / c;
    const TVector3& acc = sum[size_t(i - 1)];
    nodes.SetCoord(i, TVector3{acc.x * f, acc.y * f, acc.z * f});
  }

  // A survivor without held freedoms takes those of a node merged into it
  // (the map holds the groups' openers).
  for (int64_t i = 1; i <= n; ++i) {
    const int32_t s = opener[size_t(i - 1)];
    if (s > 0 && nodes.GetDofMask(s) == 0) nodes.PutDofMask(s, nodes.GetDofMask(i));
  }

  // Lines: their ends follow; a pair that comes out the wrong way round is
  // turned, marked by the selection flag meanwhile, and a beam's attribute
  // turns with it.
  // The merged nodes by a bit each: most references name a node that kept
  // its identity, found so without reading the map.
  const TMergedBits merged(&map);
  auto survivor = [&](int32_t ref) { return merged.Has(ref) ? MergeSurvivor(map, ref) : ref; };
  TDBVonalObj& lines = *lines_;
  bool reversed = false;
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    TLineNodeRec r = lines.Line(l);
    r.N1 = survivor(r.N1);
    r.N2 = survivor(r.N2);
    lines.SetFlag(l, kFlagsSelected, false);
    if (r.N1 > r.N2) {
      const int32_t first = r.N2;
      r.N2 = r.N1;
      r.N1 = first;
      lines.SetFlag(l, kFlagsSelected, true);
      reversed = true;
      if (lines.GetKind(l) == lkBeam) {
        TLineAttrRec a;
        TDBVonalObj::ReverseAttr(lines.Attr(l), a);
        lines.PutAttr(l, a);
      }
    }
    lines.PutLine(l, r);
  }
  if (reversed) {
    TDBRegioObj& domains = *domains_;
    TRegioPoliDataA edges;
    for (int64_t d = 1; d <= domains.Count(); ++d)
      for (int64_t c = 0; c <= domains.HoleCount(d); ++c) {
        domains.GetOutline(d, c, edges);
        bool turned = false;
        for (TRegioPoliData& e : edges)
          if (e.Line >= 1 && e.Line <= lines.Count() && lines.HasFlag(e.Line, kFlagsSelected)) {
            e.Direction = uint8_t(3 - e.Direction);
            turned = true;
          }
        if (turned) domains.SetContour(d, c, edges);
      }
  }
  // Loads in one pass: nodal loads follow their node, and the loads of a
  // turned line are mirrored with it.
  TDBTeherObj& loads = *loads_;
  TTeherRec lr, mirrored;
  // Most loads stay as they are: the few that may change are found by
  // their heads first, on worker threads, and then taken in table order.
  const std::vector<int32_t> candidates = StoredLoadsWhere(loads, [&](const uint8_t* record) {
    const uint8_t kind = record[offsetof(TTeherRec, Kind)];
    int32_t entity;
    std::memcpy(&entity, record + offsetof(TTeherRec, Entity), sizeof entity);
    return kind == 1 ? merged.Has(entity) : reversed && IsMirroredLineLoad(kind);
  });
  for (const int64_t k : candidates) {
    std::memcpy(&lr, loads.GetRecordPtr(k), offsetof(TTeherRec, Kind) + 1);
    if (lr.Kind == 1) {
      if (!merged.Has(lr.Entity)) continue;
      loads.GetLoad(k, lr);
      lr.Entity = map.GetValue(lr.Entity);
      loads.PutLoad(k, lr);
    } else if (reversed && IsMirroredLineLoad(lr.Kind) && lr.Entity >= 1 && lr.Entity <= lines.Count() &&
               lines.HasFlag(lr.Entity, kFlagsSelected)) {
      loads.GetLoad(k, lr);
      lines.ReverseLoadRecord(lr, mirrored);
      loads.PutLoad(k, mirrored);
    }
  }
  // Interfaces between two nodes: their nodes follow, and swap when their
  // line was turned.
  TDBInterfaceObj& joints = *interfaces_;
  TInterfaceRec ir;
  for (int64_t k = 1; k <= joints.Count(); ++k) {
    joints.GetInterface(k, ir);
    if (ir.Kind != 0) continue;
    ir.Side1 = MergeSurvivor(map, ir.Side1);
    ir.Side2 = MergeSurvivor(map, ir.Side2);
    const int32_t line = ir.Lines[0];
    if (line >= 1 && line <= lines.Count() && lines.HasFlag(line, kFlagsSelected)) {
      const int32_t side = ir.Side1;
      ir.Side1 = ir.Side2;
      ir.Side2 = side;
    }
    joints.PutInterface(k, ir);
  }
  lines.SelectAll(false);

  TDBFeluletObj& surfaces = *surfaces_;
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    TSurfaceRec& r = surfaces.SurfaceRef(s);
    for (int k = 0; k < TDBFeluletObj::CornersOf(r); ++k) r.Corners[k] = survivor(r.Corners[k]);
  }
  TDBTamaszObj& supports = *supports_;
  TSupportRec sr;
  for (int64_t k = 1; k <= supports.Count(); ++k) {
    supports.GetSupport(k, sr);
    const uint8_t kind = uint8_t(sr.Kind & 0x7F);
    if (kind == 5 || kind == 6 || sr.Node < 1 || map.GetValue(sr.Node) == 0) continue;
    sr.Node = map.GetValue(sr.Node);
    supports.PutSupportRaw(k, sr);
  }
  TDBTomegObj& masses = *masses_;
  TTomegRec mr;
  for (int64_t k = 1; k <= masses.Count(); ++k) {
    masses.GetMass(k, mr);
    if (mr.Node < 1 || map.GetValue(mr.Node) == 0) continue;
    mr.Node = map.GetValue(mr.Node);
    masses.PutMass(k, mr);
  }
  TDBReszletObj& parts = *parts_;
  TReszletAdat member;
  for (int64_t m = 1; m <= parts.SubItemTotal(); ++m) {
    parts.GetMember(m, member);
    if (member.Kind != pmNode || member.Index < 1 || map.GetValue(member.Index) == 0) continue;
    member.Index = map.GetValue(member.Index);
    parts.PutMember(m, member);
  }
  dimensions_->RenumberNodesMerged(map);
  Changed(TDBChangeSet{ckNodeTopology, ckLineElements, ckLineFlags, ckLinesAtNodes, ckSurfaceElements,
                       ckSurfacesAtNodes, ckSurfacesOnLines, ckSupports} |
          kModelChanged);
}
