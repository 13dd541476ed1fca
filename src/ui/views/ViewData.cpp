/*
 * Holds what a view shows (result case, component, drawing kind, switches, window) and turns
 * changes of it into bits of the Invalid set. A typical setter returns early on an equal value,
 * stores the new one, marks what has become stale and saves the state for the current result page.
 * Stale part and section flags are rebuilt through DispatchChanges, which some queries call first
 * when the flags they read are marked. SetResultCase and SetComponent call each other, so the
 * state must be stored before the call for the recursion to end. The shown and ident tests combine
 * switches, part flags and layer flags, and the projection code keeps the visible region when the
 * kind of view changes.
 */
#include "ui/views/ViewData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/background/GeomList.h"
#include "graphics/devices/ProjObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/arch/ArchModell.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Application.h"
#include "results/store/ResultSets.h"
#include "results/texts/TextHelpers.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "ui/views/ResultWalk.h"
#include "ui/views/TaskObj.h"

// All four hooks are null until another module fills them, and each use below tests for that.
// Without ResultPageTypeProc the page number is taken as 0.
TResultPageTypeProc ResultPageTypeProc = nullptr;
TRefreshResultPageProc RefreshResultPageProc = nullptr;
TBindResultObjectsProc BindResultObjectsProc = nullptr;
TBindDesignResultsProc BindDesignResultsProc = nullptr;

namespace {

// The entries of a result set of an analysis kind, and its numbering.
int32_t EntryCount(const TResultSets* sets, uint8_t kind) {
  if (!sets) return 0;
  switch (kind) {
    case 1: return sets->StatikaI ? sets->StatikaI->EntryCount() : 0;
    case 2: return sets->StatikaII ? sets->StatikaII->EntryCount() : 0;
    case 3: return sets->RezgesI ? sets->RezgesI->EntryCount() : 0;
    case 4: return sets->RezgesII ? sets->RezgesII->EntryCount() : 0;
    case 5: return sets->Stabilitas ? sets->Stabilitas->EntryCount() : 0;
    // Kind 0 and unknown kinds have no entries, so a range check against this count fails for
    // every case number.
    default: return 0;
  }
}

// Kinds 3, 4 and 5 come back through one type, so callers read all of them the same way. Null
// means either a kind outside these or a set that is not there.
const TRezgesIEredmObj* ModeSet(const TResultSets* sets, uint8_t kind) {
  if (!sets) return nullptr;
  if (kind == 3) return sets->RezgesI.get();
  if (kind == 4) return sets->RezgesII.get();
  if (kind == 5) return sets->Stabilitas.get();
  return nullptr;
}

const TStatikaIEredmObj* StaticSet(const TResultSets* sets, uint8_t kind) {
  if (!sets) return nullptr;
  if (kind == 1) return sets->StatikaI.get();
  if (kind == 2) return sets->StatikaII.get();
  return nullptr;
}
}  // namespace

// Counts results, not the entries that EntryCount gives and that case numbers are checked against.
// The two lookups accept different kinds, so at most one of them answers. The kind is narrowed to
// eight bits, so it has to be a plain kind number.
int32_t ResultCaseCount(const TKorvDataBase* db, int32_t analysisKind) {
  const TResultSets* sets = db ? db->ResultSets() : nullptr;
  if (const TStatikaIEredmObj* set = StaticSet(sets, uint8_t(analysisKind))) return set->ResultCount();
  if (const TRezgesIEredmObj* set = ModeSet(sets, uint8_t(analysisKind))) return set->ModeTotal();
  return 0;
}

TViewData::TViewData(TComponent* AOwner, TTaskDesktop* desktop, int32_t splitterIndex, float left, float top,
                     float width, float height, TKorvDataBase* dataBase)
    : TKorvTaskPanel(AOwner, desktop, splitterIndex, left, top, width, height), DataBase(dataBase) {
  for (TCspKoordObj* c : {&NodePos, &LineMidPos, &SurfacePos, &NodeScr, &LineMidScr, &SurfaceScr, &ArchWirePos})
    c->Create();
  for (TSwapLong* l : {&WinNodes, &WinLines, &WinSurfaces, &WinSupports, &WinInterfaces, &WinLayerPolys, &LineSupport})
    l->Create();
  WinSupportBoxes.CreatePaged(kWinSupportBoxSize, 10);
  for (TAzonPoliListObj* p : {&WinLinePolys, &LayerPolys, &LayerPolysScr, &DimensionPolys, &DimensionPolysScr,
                              &LoadPickPolys, &LoadPickPolysScr})
    p->Create();
  for (TAzonPoliListObj* p : {&DomainPolys, &DomainPolysScr})
    p->CreatePaged(int32_t(sizeof(TAzonPoliRec)), 10, int32_t(sizeof(TVector3)), 256);
  DomainPos.CreatePaged(10);
  DomainScr.CreatePaged(10);
  for (TFlagsObj* f : {&NodeFlags, &LineFlags, &SurfaceFlags, &SupportFlags}) f->Create();
  DomainFlags.CreatePaged(20);
  HiddenList.Create();
  for (TSwapBool* b : {&PartsShown, &SectLinesShown, &SectPlanesShown}) b->CreatePaged(25);
  LayerVisible.CreatePaged(50);
  LayerIdent.CreatePaged(50);
  ArchVisible.CreatePaged(int32_t(sizeof(TArchKinds)), 20);
  ArchIdent.CreatePaged(int32_t(sizeof(TArchKinds)), 20);
  NodeValues.Create();
  LineValues.Create();
  SurfaceValues.Create();
  NodeExtremes.Create();
  SurfaceExtremes.Create();
  // Filled again at the same sizes for every component shown.
  for (TSwapFile* b : {static_cast<TSwapFile*>(&NodeValues), &LineValues.IndexStore(), &LineValues.DataStore(),
                       static_cast<TSwapFile*>(&SurfaceValues), static_cast<TSwapFile*>(&NodeExtremes),
                       static_cast<TSwapFile*>(&SurfaceExtremes)})
    b->KeepRoomOnClear(true);
  LegendTexts = std::make_unique<TStringList>();
}

TViewData::~TViewData() = default;

TViewData::TWalkScope::TWalkScope(TViewData& view) : view_(view) {
  // Only the outermost scope lowers the flag. A scope opened inside another finds the depth at 1
  // or more and goes on with the table that was already checked.
  if (view_.walkDepth_++ == 0) view_.walkChecked_ = false;
}

TViewData::TWalkScope::~TWalkScope() { --view_.walkDepth_; }

TResultTopology& TViewData::TWalkScope::Topology() {
  // Checked once a build, where the build first needs it, so that the walks
  // of one build share one table.
  if (!view_.walkChecked_) {
    // A table belongs to the database it was made for, so it is renewed only while the view still
    // has that one. Otherwise it is dropped here and made again below, which needs DataBase to be
    // set.
    if (view_.walkTopology_ && &view_.walkTopology_->DataBase() == view_.DataBase) view_.walkTopology_->Renew();
    else view_.walkTopology_.reset();
    view_.walkChecked_ = true;
  }
  if (!view_.walkTopology_) view_.walkTopology_ = std::make_unique<TResultTopology>(*view_.DataBase);
  return *view_.walkTopology_;
}

void TViewData::SetDrawingKind(uint8_t kind) {
  if (kind == DrawingKind) return;
  DrawingKind = kind;
  Invalidate({vcRepaint});
}

void TViewData::ClearResultBuffers() {
  NodeValues.Clear();
  NodeExtremes.Clear();
  LineValues.Clear();
  SurfaceValues.Clear();
  SurfaceExtremes.Clear();
  // The flags fall together with the buffers, so that work done on the old values is not taken as
  // done for the next ones.
  NodeExtremesDone = false;
  LineLabelsDone = false;
  SurfaceExtremesDone = false;
}

void TViewData::ClearRanges() {
  // Both tables are indexed by component number minus 1. An entry put back to its default is what
  // a component has until the ranges are computed again.
  ModelRanges.fill(TResultRange{});
  PartRanges.fill(TResultRange{});
}

// Records the bits first and then does at once whatever is mere emptying or asking for a repaint;
// rebuilding is left for later. The bits are only ever added here, apart from the two that are
// settled on the spot below.
void TViewData::Invalidate(const TViewChangeSet& set) {
  Invalid = Invalid + set;
  if (set.Has(vcRepaint) || set.Has(vcRedrawGL) || set.Has(vcRepaint2)) {
    TGlPanel::Invalidate();
    if (set.Has(vcRedrawGL)) InvalidateView();
    if (set.Has(vcRepaint)) InvalidateAll();
  }
  // World lists and their screen copies are emptied together. PolysScr compares only counts, so a
  // screen copy left behind would pass as current once the world list was filled again to the same
  // count.
  if (set.Has(vcPositions))
    for (TAzonPoliListObj* p :
         {&DomainPolys, &DomainPolysScr, &DimensionPolys, &DimensionPolysScr, &LoadPickPolys, &LoadPickPolysScr})
      p->Clear();
  // Calls itself with a set that lacks vcLayerPolys, so it goes one level deep and no further. The
  // inner call does the emptying above.
  if (set.Has(vcLayerPolys)) Invalidate({vcRepaint, vcPositions});
  // Emptying is all that these two bits ask for, so they are taken out again. After
  // Invalidate({vcResultBuffers, vcRanges}) neither of them is left in Invalid.
  if (set.Has(vcRanges)) {
    ClearRanges();
    Invalid.Exclude(vcRanges);
  }
  if (set.Has(vcResultBuffers)) {
    ClearResultBuffers();
    Invalid.Exclude(vcResultBuffers);
  }
}

// The base is told of a clean state when none of the four view-wide bits is left, even if rebuild
// bits are still waiting. With repaint and positions invalid, validating repaint leaves only bit
// 4, and MarkInvalid(0) is called.
void TViewData::Validate(const TViewChangeSet& set) {
  Invalid = Invalid - set;
  if (!Invalid.Intersects({vcRepaint, vcRedrawGL, vcRepaint2, vcSuspended})) MarkInvalid(0);
}

void TViewData::SetSwitch(int32_t n, uint8_t value) {
  if (n < 1 || n > 100) return;
  // Taken before the store further down, after which old and new value could no longer be told
  // apart.
  const bool differs = Switches.Get(n) != value;
  if (n == swPartsDisplay && differs) Invalidate({vcRepaint, vcPositions, vcPartFlags});
  if (n == swHiddenLines && differs) MarkInvalid(0x402);
  if ((n == swDxfShown || n == swArchShown || n == swOwnLayersShown) && differs) Invalidate({vcPositions});
  Switches.Set(n, value);
  if (n == swLegend) SetLegendVisible(value != 0 && UsesColourLegend());
  const bool compare = n == swInfoPanel ? InfoPanelVisible() : false;
  if ((value != 0) != compare) Application->Post(Handle(), WM_VIEW_INFOPANEL, 0, 0);
  if (n == swCoordWindow && CoordWindowVisibleProc) CoordWindowVisibleProc(value != 0);
}

void TViewData::SetAllSwitches(const TViewSwitches& s) {
  // An equal set has no effect at all, not even a repaint. Past this point a repaint is asked for
  // whichever switch differs.
  if (s == Switches) return;
  if (s.Get(swPartsDisplay) != Switches.Get(swPartsDisplay)) Invalidate({vcRepaint, vcPositions, vcPartFlags});
  if (s.Get(swHiddenLines) != Switches.Get(swHiddenLines)) MarkInvalid(0x402);
  // The three switches ask for the same rebuild, so the first difference found is enough and the
  // loop ends there.
  for (int32_t n : {swDxfShown, swArchShown, swOwnLayersShown})
    if (s.Get(n) != Switches.Get(n)) {
      Invalidate({vcPositions});
      break;
    }
  Switches = s;
  SetLegendVisible(UsesColourLegend() && Switches.On(swLegend));
  // Posted and not called, so the panel is dealt with when the message is taken from the queue,
  // after this method has stored the whole set.
  if (InfoPanelVisible() != Switches.On(swInfoPanel)) Application->Post(Handle(), WM_VIEW_INFOPANEL, 0, 0);
  if (CoordWindowVisibleProc) CoordWindowVisibleProc(Switches.On(swCoordWindow));
  Invalidate({vcRepaint});
}

// With the parts display off every support counts as shown, even without a database. Otherwise a
// support follows what it stands on: kinds from 5 up follow the line in Ref, lower kinds the node.
bool TViewData::IsSupportShown(int64_t i) const {
  if (!Switches.On(swPartsDisplay)) return true;
  if (!DataBase) return false;
  TSupportRec r{};
  DataBase->Supports().GetSupport(i, r);
  return r.Kind >= 5 ? IsLineShown(r.Ref) : IsNodeShown(r.Node);
}

// Node flag 0x0001 suppresses the symbol only while the mesh is switched off. LineSymbolAllowed
// applies the same rule to bits 0x0003 of a line's second flags.
bool TViewData::NodeSymbolAllowed(int64_t node) const {
  return Switches.On(swMesh) || !DataBase || !DataBase->Nodes().HasFlag(node, 0x0001);
}

bool TViewData::LineSymbolAllowed(int64_t line) const {
  return Switches.On(swMesh) || !DataBase || !DataBase->Lines().HasFlag2(line, 0x0003);
}

// Storey and kind both count from 1, so storey 2, kind 3 is element 2 of record 2. Anything
// outside the table or the six kinds reads as off.
bool TViewData::ArchByte(const TSwapFile& table, int32_t storey, int32_t kind) {
  if (storey < 1 || storey > table.Count() || kind < 1 || kind > 6) return false;
  TArchKinds rec{};
  table.Get(storey, rec.data());
  return rec[size_t(kind - 1)] != 0;
}

// The store works on whole records, so the record is read, one byte changed and all six written
// back. Writing a fresh record would switch the other five kinds off.
void TViewData::SetArchByte(TSwapFile& table, int32_t storey, int32_t kind, bool on) {
  if (storey < 1 || storey > table.Count() || kind < 1 || kind > 6) return;
  TArchKinds rec{};
  table.Get(storey, rec.data());
  rec[size_t(kind - 1)] = on ? 1 : 0;
  table.Put(storey, rec.data());
}

bool TViewData::ArchObjectShown(int64_t object) const {
  if (!DataBase || !Switches.On(swArchShown)) return false;
  const TArchModell& arch = DataBase->Arch();
  // The range is checked on the 64-bit number before it is narrowed below, so a large number
  // cannot wrap round to a valid object.
  if (object < 1 || object > arch.GetObjectCount()) return false;
  const int32_t i = int32_t(object);
  return GetArchVisible(arch.GetObjectFloor(i), arch.GetObjectType(i));
}

bool TViewData::ArchObjectIdent(int64_t object) const {
  // An object must be shown before it can be identified. That test also covers the null database
  // and the object's range, which is why neither is checked again below.
  if (!Switches.On(swArchIdent) || !ArchObjectShown(object)) return false;
  const TArchModell& arch = DataBase->Arch();
  return GetArchIdent(arch.GetObjectFloor(int32_t(object)), arch.GetObjectType(int32_t(object)));
}

bool TViewData::ArchObjectsVisible() const {
  if (!DataBase) return false;
  const TObjTipSzintA& counts = DataBase->Arch().GetTypeFloorCounts();
  // Element 0 of the counts is passed over, as storeys count from 1. The answer rests on the
  // visibility table alone and does not look at swArchShown.
  for (size_t storey = 1; storey < counts.size(); ++storey)
    for (int32_t kind = 1; kind <= 6; ++kind)
      if (counts[storey][size_t(kind - 1)] > 0 && GetArchVisible(int32_t(storey), kind)) return true;
  return false;
}

void TViewData::InsertArchStorey(int32_t storey, bool on) {
  if (storey < 1) return;
  TArchKinds rec;
  rec.fill(on ? 1 : 0);
  // Both tables get the record at the same place, which keeps one storey number valid for the two.
  // A storey past the end is appended without padding: with 3 records, storey 7 becomes record 4.
  for (TSwapFile* t : {&ArchVisible, &ArchIdent}) {
    if (storey > t->Count())
      t->Append(rec.data());
    else
      t->Insert(storey, rec.data());
  }
}

void TViewData::ProjectPoint(const TVector3& p, TVector3& out) const {
  // In an axis view the coordinates are used as they are, and HorzDir, VertDir and DepthDir tell
  // which of them runs across, up and into the picture.
  if (IsOrthoView()) {
    out = p;
    return;
  }
  Projector()->ProjectPoint(p, out);
}

// The stride is in bytes and lets the points sit inside larger records: with a stride of 40 the
// third point starts at byte 80. Copying through a local point leaves the other bytes of each
// record alone.
void TViewData::ProjectPoints(int64_t count, TVector3* points, size_t stride) const {
  if (IsOrthoView()) return;
  auto* bytes = reinterpret_cast<unsigned char*>(points);
  for (int64_t i = 0; i < count; ++i) {
    TVector3 p;
    std::memcpy(&p, bytes + size_t(i) * stride, sizeof p);
    Projector()->ProjectPoint(p, p);
    std::memcpy(bytes + size_t(i) * stride, &p, sizeof p);
  }
}

void TViewData::ProjectPoint2D(const TVector3& p, double& x, double& y) const {
  TVector3 q;
  ProjectPoint(p, q);
  // The directions count from 1 and the vector from 0. With HorzDir 1 and VertDir 3 the picture
  // takes elements 0 and 2.
  x = q[HorzDir - 1];
  y = q[VertDir - 1];
}

void TViewData::ProjectPoints2D(const std::vector<TVector3>& points, std::vector<TVector2>& out) const {
  out.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) ProjectPoint2D(points[i], out[i].x, out[i].y);
}

TAzonPoliListObj& TViewData::PolysScr(TAzonPoliListObj& world, TAzonPoliListObj& scr) {
  // Equal counts are the only test for a current copy. Code that changes world, or the projection,
  // without changing the count must clear scr, or the old picture stays in use.
  if (scr.Count() == world.Count()) return scr;
  scr.Assign(world);
  if (!IsOrthoView()) {
    // Goes through the vertex store of the whole list and not polygon by polygon, since projecting
    // moves points but leaves the entries and their vertex counts as copied.
    TSwapFile& vertices = scr.DataStore();
    for (int64_t i = 1; i <= vertices.Count(); ++i) {
      TVector3 p;
      vertices.Get(i, &p);
      Projector()->ProjectPoint(p, p);
      vertices.Put(i, &p);
    }
  }
  // The bounds copied from world no longer fit once the vertices are projected, so they are taken
  // anew from the screen points.
  scr.UpdateBounds(0);
  return scr;
}

TAzonPoliListObj& TViewData::GetDimensionPolysScr() {
  // Must be read before PolysScr, which makes the two counts equal. True means the copy is about
  // to be rebuilt and needs the correction below.
  const bool fresh = DimensionPolysScr.Count() != DimensionPolys.Count();
  TAzonPoliListObj& scr = PolysScr(DimensionPolys, DimensionPolysScr);
  if (!fresh) return scr;
  bool changed = false;
  std::vector<TVector3> points;
  for (int64_t i = 1; i <= DimensionPolys.Count(); ++i) {
    TAzonPoliRec e{};
    // Polygons of kind 40 hold picture coordinates in x and y, so projecting them was wrong for
    // them and the world values are written over the result. With HorzDir 1 and VertDir 3 a vertex
    // (2, 5) becomes (2, 0, 5).
    if (!DimensionPolys.GetEntry(i, e) || e.Kind != 40) continue;
    const int64_t n = DimensionPolys.GetPolygon(i, points);
    for (int64_t j = 1; j <= n; ++j) {
      const TVector3& p = points[size_t(j - 1)];
      TVector3 q{};
      q[HorzDir - 1] = p.x;
      q[VertDir - 1] = p.y;
      scr.PutSubItem(i, j, &q);
    }
    changed = true;
  }
  if (changed) scr.UpdateBounds(0);
  return scr;
}

TCoordWindowVisibleProc CoordWindowVisibleProc = nullptr;

// ---- result display setters ----------------------------------------------------------

void TViewData::SetEnvelopeNumbers() {
  // An envelope has no case of its own, so its numbers follow from its kind: result 2 for kinds 2
  // and 5, otherwise 1. The case is 0, but for analysis kind 2 the envelopes from 4 up use the
  // negative kind. Kind 5 there gives result 2 and case -5.
  CaseId = 0;
  Step = 1;
  const bool high = EnvelopeKind == 2 || EnvelopeKind == 5;
  ResultNumber = high ? 2 : 1;
  if (AnalysisKind == 2 && EnvelopeKind >= 4) CaseId = -int32_t(EnvelopeKind);
  RequestedCase = ResultNumber;
}

bool TViewData::SetResultCase(uint8_t kind, int32_t caseNo, bool force, uint8_t envelope, int32_t step) {
  const uint8_t d = EnvelopeKind;
  // For an envelope the case number and step play no part in the comparison, because
  // SetEnvelopeNumbers replaces them anyway. A forced call goes through with equal values too.
  if (!force && envelope == d && kind == AnalysisKind &&
      (envelope != 0 || (caseNo == RequestedCase && step == Step)))
    return false;
  // Kinds 1 to 3 and 4 to 6 are two families, and moving inside one keeps the design data. Going
  // from 1 to 3 sends no change, while 3 to 4 does, and so does 0 to 0, since that is a step
  // between single cases.
  auto in = [](uint8_t e, uint8_t lo, uint8_t hi) { return e >= lo && e <= hi; };
  // Design data derived for the shown case belong to another case now.
  if (!((in(envelope, 1, 3) && in(d, 1, 3)) || (in(envelope, 4, 6) && in(d, 4, 6))) && DataBase)
    DataBase->Changed({67, 69, 70, 71, 72, 73});
  AnalysisKind = kind;
  RequestedCase = caseNo;
  Step = step;
  const TResultSets* sets = DataBase ? DataBase->ResultSets() : nullptr;
  const int32_t entries = EntryCount(sets, kind);
  // RequestedCase has already taken the number as asked for, and only the local value falls back
  // to entry 1. Kind 0 is left out because it is checked against the load cases instead.
  if (kind != 0 && (caseNo < 1 || caseNo > entries)) caseNo = 1;
  switch (kind) {
    case 0: {
      const int64_t cases = DataBase ? DataBase->LoadCases().Count() : 0;
      if (caseNo < 1 || caseNo > cases) caseNo = 1;
      ResultNumber = CaseId = RequestedCase = caseNo;
      Step = 1;
      EnvelopeKind = 0;
      // AnalysisKind is already 0 here, so SavePageState returns at once when these setters call
      // it. The page records therefore keep the last result state for when results are shown
      // again.
      SetDisplayKind(0);
      SetDeformedMode(0);
      SetDrawingKind(0);
      break;
    }
    case 1:
    case 2: {
      EnvelopeKind = envelope;
      // The envelope replaces the case and step given by the caller, so the result set is not
      // asked at all.
      if (envelope != 0) {
        SetEnvelopeNumbers();
        break;
      }
      const TStatikaIEredmObj* set = StaticSet(sets, kind);
      ResultNumber = set ? set->GetResultNumber(caseNo, Step) : 0;
      CaseId = set ? set->GetEntryCase(caseNo) : 0;
      if (kind == 1) break;
      ResultNumber = std::max(ResultNumber, 1);
      // Such entries name an envelope by its negative number. Case -5 sets kind 5, and the call
      // below gives result 2 and case -5; case -2 sets kind 2, which gives result 2 and case 0.
      if (CaseId >= -6 && CaseId <= -1) {
        // The envelope entries of a nonlinear run.
        EnvelopeKind = uint8_t(-CaseId);
        SetEnvelopeNumbers();
      } else if (CaseId < 1 && !(DataBase && DataBase->DesignCode().IsCriticalCombinationId(CaseId))) {
        CaseId = 1;
      }
      break;
    }
    case 3:
    case 4:
    case 5: {
      EnvelopeKind = 0;
      const TRezgesIEredmObj* set = ModeSet(sets, kind);
      ResultNumber = set ? set->GetResultNumber(caseNo, Step) : 0;
      CaseId = set ? set->GetEntryCase(caseNo) : 0;
      break;
    }
    default: break;
  }
  // Comes after the numbering because the hook is handed the final EnvelopeKind. No notice is
  // sent, as the method marks what is stale itself further down.
  BindResultObjects(false);
  // A new envelope can rule out the current display. Kind 1 is then tried, and 0 remains if that
  // is not allowed either.
  if (!IsDisplayKindAllowed(Component, EnvelopeKind, DisplayKind))
    SetDisplayKind(IsDisplayKindAllowed(Component, EnvelopeKind, 1) ? 1 : 0);
  UpdateLayerCount();
  // These three components stand for the three members of an envelope family, so the component
  // follows the envelope. SetComponent works out the same envelope from 37, 38 or 39, finds it
  // already set and does not call back.
  if (Component >= 37 && Component <= 39) {
    if (EnvelopeKind == 1 || EnvelopeKind == 4) SetComponent(37);
    else if (EnvelopeKind == 2 || EnvelopeKind == 5) SetComponent(38);
    else if (EnvelopeKind == 3 || EnvelopeKind == 6) SetComponent(39);
  }
  SavePageState();
  Invalidate({vcResultBuffers, vcRanges});
  // A deformed drawing takes its point positions from the results, so another case moves the
  // points and their depth order as well.
  if (DeformedMode == 1 && DisplayKind != 0) Invalidate({vcPositions, vcDepthList, vcResults});
  Invalidate({vcRepaint, vcSupportLoads});
  return true;
}

void TViewData::SelectCase(int32_t caseNo) {
  // Loads are shown for the current case only, so a selection made in the old case would hold
  // loads that are no longer visible. It is dropped before the case changes.
  if (caseNo != CaseId && DataBase) DataBase->Loads().SelectAll(false);
  SetResultCase(AnalysisKind, caseNo, false, 0, 1);
}

void TViewData::BindResultObjects(bool notify) {
  // Reset first, so that without a hook, or with analysis kind 0, the view does not go on pointing
  // at the objects of the previous case.
  ResultObjects = nullptr;
  if (AnalysisKind >= 3) EnvelopeKind = 0;  // modes have no envelopes
  if (AnalysisKind != 0) {
    if ((AnalysisKind == 1 || AnalysisKind == 2) && EnvelopeKind != 0) SetEnvelopeNumbers();
    if (BindResultObjectsProc) ResultObjects = BindResultObjectsProc(DataBase, AnalysisKind, EnvelopeKind);
  }
  BindDesignResults();
  if (notify && AnalysisKind != 0) {
    // A negative bit means that the component's group has no update of its own, and nothing is
    // dispatched then.
    const int32_t bit = ChangeBitOfGroup(ComponentGroup());
    if (bit >= 0) DispatchChanges({bit});
  }
}

// Derives result number and case again from the stored kind, entry, step and envelope. Unlike
// SetResultCase it leaves RequestedCase, Step, the display and the page records alone and
// invalidates nothing.
void TViewData::NumberStoredResult() {
  ResultObjects = nullptr;
  BindDesignResults();
  if (AnalysisKind == 0) return;
  if (EnvelopeKind != 0) {
    ResultNumber = EnvelopeKind == 2 || EnvelopeKind == 5 ? 2 : 1;
    CaseId = AnalysisKind == 2 && EnvelopeKind >= 4 ? -int32_t(EnvelopeKind) : 0;
  } else {
    const TResultSets* sets = DataBase ? DataBase->ResultSets() : nullptr;
    // An entry that is no longer in the set is replaced by 1 for this lookup only; the stored
    // request stays.
    const int32_t entry = RequestedCase >= 1 && RequestedCase <= EntryCount(sets, AnalysisKind) ? RequestedCase : 1;
    if (const TStatikaIEredmObj* set = StaticSet(sets, AnalysisKind)) {
      ResultNumber = set->GetResultNumber(entry, Step);
      CaseId = set->GetEntryCase(entry);
    } else if (const TRezgesIEredmObj* modes = ModeSet(sets, AnalysisKind)) {
      ResultNumber = modes->GetResultNumber(entry, Step);
      CaseId = modes->GetEntryCase(entry);
    }
  }
  if (BindResultObjectsProc) ResultObjects = BindResultObjectsProc(DataBase, AnalysisKind, EnvelopeKind);
}

void TViewData::BindDesignResults() {
  // Without the design modules a view keeps what it was given.
  if (!BindDesignResultsProc) return;
  const bool designed = AnalysisKind == 1 || AnalysisKind == 2;
  // Only kinds 1 and 2 have design results. Other kinds get null, so that nothing stays bound from
  // an earlier static case.
  DesignResults = designed ? BindDesignResultsProc(DataBase, AnalysisKind, EnvelopeKind) : nullptr;
}

void TViewData::SetComponent(int32_t c) {
  if (c == Component) return;
  // Stored before anything else, because ComponentGroup and a nested SetResultCase both work from
  // the new component.
  Component = c;
  const int32_t group = ComponentGroup();
  if (group == 15) SetDeformedMode(0);
  // Design results show single cases as the envelope of both extremes.
  if (group == 81 || group == 114 || group == 130 || group == 155 || group == 156 || group == 162 || group == 163) {
    if (EnvelopeKind == 1 || EnvelopeKind == 2) SetResultCase(AnalysisKind, ResultNumber, false, 3, 1);
    else if (EnvelopeKind == 4 || EnvelopeKind == 6) SetResultCase(AnalysisKind, ResultNumber, false, 6, 1);
  }
  if (c >= 37 && c <= 39 && EnvelopeKind != 0) {
    const bool governing = EnvelopeKind >= 4;
    // Undoes the numbering used in SetResultCase: component 38 gives 2 for the first family and 2
    // + 3 = 5 for the second. A single case, envelope 0, is left as it is.
    const uint8_t wanted = uint8_t(c - 36 + (governing ? 3 : 0));
    if (wanted != EnvelopeKind) SetResultCase(AnalysisKind, ResultNumber, false, wanted, 1);
  }
  UpdateLayerCount();
  ChooseDrawingKind();
  if (AnalysisKind != 0 && DisplayKind != 0) Invalidate({vcRepaint});
  Invalidate({vcResultBuffers});
  SavePageState();
}

float TViewData::DeformationScale() const {
  // Scale ids count from 1, so id 7 reads element 6. Without a database the base is 1 and the
  // view's own factor stands alone; kind 2 uses no base in any case.
  auto base = [this](int32_t id) { return DataBase ? DataBase->ModelSettings.ResultScales[id - 1] : 1.0f; };
  switch (AnalysisKind) {
    case 1: return GetScaleFactor(7) * base(7);
    case 2: return GetScaleFactor(7);
    case 3:
    case 4: return GetScaleFactor(177) * base(177);
    case 5: return GetScaleFactor(75) * base(75);
    default: return 1;
  }
}

float TViewData::PercentOfRange(int32_t index, float value) {
  // The ranges may have been emptied by Invalidate, so they are brought up to date before one is
  // read.
  UpdateRanges();
  const int32_t id = 17 + index;
  double reference = 0;
  const uint8_t by = DataBase ? DataBase->ModelSettings.PercentReference : 0;
  if (by == 2) {
    reference = DataBase->ModelSettings.PercentValue;
  } else if (id >= 1 && id <= kViewResultIdCount) {
    const TResultRange& r = (by == 1 ? PartRanges : ModelRanges)[size_t(id - 1)];
    // The larger magnitude of the two ends is the 100 percent mark. With a range of -40 to 25, a
    // value of 10 gives 10 * 100 / 40 = 25, and -10 gives the same, since the sign is dropped.
    reference = std::max(std::fabs(double(r.Min)), std::fabs(double(r.Max)));
  }
  // Written as a negated comparison so that a NaN reference also gives 0, as do zero and tiny
  // ones, and the division never sees them.
  if (!(reference > 1e-10)) return 0;
  return float(std::fabs(double(value)) * 100 / reference);
}

void TViewData::ComputeLevels(uint8_t mode, int32_t n, TLevels& levels) {
  LegendTextsDirty = true;
  const int32_t group = ComponentGroup();
  if (group == 163) {
    // The layouts' texts come from the design code's description of their
    // items, which the reinforcement layouts do not offer yet: no layout.
    levels.fill(0);
    LegendTexts->Clear();
    // The cleared list is final for this group, so the mark set above is taken back.
    LegendTextsDirty = false;
    return;
  }
  TResultRange whole{}, parts{};
  // Outside the table both ranges stay zero. The ranges are read as they stand, so they have to be
  // current before the call.
  if (Component >= 1 && Component <= kViewResultIdCount) {
    whole = ModelRanges[size_t(Component - 1)];
    parts = PartRanges[size_t(Component - 1)];
  }
  TResultDisplayState::ComputeLevels(mode, n, levels, whole.Min, whole.Max, parts.Min, parts.Max);
}

void TViewData::SetDisplayKind(uint8_t kind) {
  if (kind == DisplayKind) return;
  // Tested against the old DisplayKind, hence before the store. A deformed view moves its points
  // only when results go on or off: 0 to 1 needs new positions, 1 to 4 does not.
  if (DeformedMode == 1 && (DisplayKind == 0 || kind == 0)) Invalidate({vcPositions, vcDepthList, vcResults});
  DisplayKind = kind;
  ChooseDrawingKind();
  Invalidate({vcRepaint, vcResultBuffers});
  SavePageState();
}

void TViewData::SetDeformedMode(uint8_t mode) {
  if (mode == DeformedMode) return;
  // Refuses quietly and keeps the current mode for envelope kinds 3 and 6 and for group 15. Mode 0
  // always gets through, which lets SetComponent switch the deformed shape off.
  if (mode != 0 && (EnvelopeKind == 3 || EnvelopeKind == 6 || ComponentGroup() == 15)) return;
  DeformedMode = mode;
  if (DisplayKind != 0) Invalidate({vcPositions, vcDepthList});
  if (AnalysisKind != 0 && DisplayKind != 0) Invalidate({vcRepaint});
  SavePageState();
}

// Render modes 2 and 3 win over results, so their drawing kind does not depend on the component.
// SetRenderMode, SetDisplayKind and SetComponent end up here to have the kind worked out from the
// state they stored.
void TViewData::ChooseDrawingKind() {
  if (RenderMode == 2) {
    SetDrawingKind(17);
  } else if (RenderMode == 3) {
    SetDrawingKind(18);
  } else if (AnalysisKind != 0 && DisplayKind != 0) {
    SetDrawingKind(DrawingKindOfGroup(ComponentGroup()));
    UpdateLayerCount();
  } else {
    SetDrawingKind(0);
  }
}

void TViewData::SetRenderMode(uint8_t mode) {
  RenderMode = mode;
  // Only the three options that the modes decide are cleared, and any others pass through
  // unchanged. Light has to be cleared, or it would remain on after leaving mode 3.
  const TGLOptionSet kept = TGLOptionSet(GLOptions() & ~(opglDepthTest | opglMaterialColors | opglLight));
  const TGLOptionSet plain = TGLOptionSet(kept | opglDepthTest | opglMaterialColors);
  switch (mode) {
    case 0:
    case 1:
      // Modes 0 and 1 differ only in this switch, whose setter marks the view when it changes.
      // Modes 2 and 3 do not touch it.
      SetSwitch(swHiddenLines, mode == 1);
      SetShading(shWireFrame);
      SetGLOptions(plain);
      break;
    case 2:
      SetShading(shSolidEdges);
      SetGLOptions(plain);
      break;
    case 3:
      SetShading(shSolidEdges);
      SetGLOptions(TGLOptionSet(plain | opglLight));
      break;
    default: break;
  }
  ChooseDrawingKind();
}

void TViewData::SetScaleFactor(int32_t component, float value) {
  // False from the store means there is nothing to act on, so neither a repaint nor a page save
  // follows. The three setters below work the same way.
  if (!StoreScaleFactor(component, value)) return;
  if (DeformedMode == 1 && DisplayKind != 0) Invalidate({vcPositions, vcDepthList, vcResults});
  if (AnalysisKind != 0 && DisplayKind != 0) Invalidate({vcRepaint});
  SavePageState();
}

void TViewData::SetComponentScaleMode(int32_t component, uint8_t mode) {
  if (!StoreComponentScaleMode(component, mode)) return;
  // A setting of a component that is not on display changes nothing in the picture, so it is only
  // stored and saved.
  if (component == Component && UsesColourLegend()) Invalidate({vcRepaint});
  SavePageState();
}

void TViewData::SetComponentColourCount(int32_t component, int32_t count) {
  if (!StoreComponentColourCount(component, count)) return;
  if (component == Component && UsesColourLegend()) Invalidate({vcRepaint});
  SavePageState();
}

void TViewData::SetComponentLevels(int32_t component, const TLevels& levels) {
  if (!StoreComponentLevels(component, levels)) return;
  if (component == Component && UsesColourLegend()) Invalidate({vcRepaint});
  SavePageState();
}

void TViewData::SavePageCase(int32_t page) {
  if (page < 0 || page >= int32_t(PageRecords.size())) return;
  TPageRecord& r = PageRecords[size_t(page)];
  r.AnalysisKind = AnalysisKind;
  r.Case = RequestedCase;
  r.Step = Step;
  r.EnvelopeKind = EnvelopeKind;
}

void TViewData::SetPageRecord(int32_t page, const TPageRecord& record) {
  if (page < 0 || page >= int32_t(PageRecords.size())) return;
  PageRecords[size_t(page)] = record;
}

void TViewData::SavePageState() {
  // With no analysis chosen there is no result state to keep, and saving would overwrite the
  // page's last one.
  if (AnalysisKind == 0 || !PageStateOn) return;
  // One change can come through here several times by way of nested setters. Values saved midway
  // are overwritten by the last call, which is made after the state is complete.
  const int32_t p = ResultPageTypeProc ? ResultPageTypeProc() : 0;
  if (p < 0 || p >= int32_t(PageRecords.size())) return;
  SavePageCase(p);
  // The static, concrete and steel pages show one case.
  if (p == 0 || p == 3 || p == 4)
    for (int32_t other : {0, 3, 4})
      if (other != p) SavePageCase(other);
  // Display kind, deformed mode and component belong to this page alone, even where the case has
  // been copied to its two partners.
  TPageRecord& r = PageRecords[size_t(p)];
  r.DisplayKind = DisplayKind;
  r.DeformedMode = DeformedMode;
  r.Component = Component;
  if (RefreshResultPageProc) RefreshResultPageProc(this);
}

// ---- layers ------------------------------------------------------------------------

bool TViewData::DxfLayersVisible() const {
  if (!DataBase) return false;
  TDXFFileList& files = DataBase->Background().DXFFiles();
  for (int32_t f = 0; f < files.Count(); ++f) {
    const TSwapLong& layers = files.GetItem(f)->Layers;
    for (int64_t i = 1; i <= layers.Count(); ++i)
      if (LayerVisible.GetValue(layers.GetValue(i))) return true;
  }
  return false;
}

bool TViewData::OwnLayersVisible() const {
  if (!DataBase) return false;
  const TKorvLayers& own = DataBase->Background().UserLayers();
  for (int32_t i = 1; i <= own.Count(); ++i)
    if (LayerVisible.GetValue(own.LayerAt(i))) return true;
  return false;
}

void TViewData::GetLayerVisibility(std::vector<bool>& visible) const {
  const int64_t n = DataBase ? DataBase->Background().Layers().Count() : 0;
  visible.assign(size_t(n), false);
  // Layers count from 1 and the vector from 0, so layer 1 lands in element 0.
  for (int64_t i = 1; i <= n; ++i) visible[size_t(i - 1)] = LayerVisible.GetValue(i);
}

// ---- loads, groups and what identification may pick ----------------------------------------

bool TViewData::IsLoadShown(int64_t load) const {
  if (!DataBase) return false;
  TTeherRec r{};
  // Loads of other cases are hidden before their target is looked at. The kind then tells which
  // table Entity points into: node, line, surface or domain.
  if (!DataBase->Loads().GetLoad(load, r) || r.Case != CaseId) return false;
  const int32_t k = r.Kind;
  if (k == 1) return IsNodeShown(r.Entity);
  if ((k >= 3 && k <= 13) || (k >= 20 && k <= 24)) return IsLineShown(r.Entity);
  if ((k >= 15 && k <= 18) || k == 33 || k == 34) return IsSurfaceShown(r.Entity);
  if (k == 25 || k == 26 || k == 28 || k == 31 || k == 32) return IsDomainShown(r.Entity);
  if (k != 35) return false;
  // Two further targets: the type characters at record offsets 106 and 107,
  // their indexes at 108 and 112.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
  // Both targets have to be shown. The first pass reads the type at 106 and the index at 108, the
  // second 107 and 112; an index of 0 or less is an unused target and cannot hide the load.
  for (int t = 0; t < 2; ++t) {
    int32_t index = 0;
    std::memcpy(&index, bytes + 108 + 4 * t, sizeof index);
    if (index <= 0) continue;
    const char type = char(bytes[106 + t]);
    if (type == ' ' && !IsDomainShown(index)) return false;
    if (type == '"' && !IsSurfaceShown(index)) return false;
  }
  return true;
}

int64_t TViewData::FirstShownNodeOf(int32_t rigidBody) const {
  if (!DataBase) return 0;
  const TDBCspObj& nodes = DataBase->Nodes();
  // Goes through the nodes in order and returns the lowest shown number, or 0 when the body has
  // none on display.
  for (int64_t i = 1; i <= nodes.Count(); ++i)
    if (nodes.GetRigidBody(i) == rigidBody && IsNodeShown(i)) return i;
  return 0;
}

int32_t TViewData::GroupLinesShown(int64_t group) const {
  if (!DataBase || group < 1 || group > DataBase->SteelParams().Count()) return -2;
  const std::vector<int32_t> lines = DataBase->SteelParams().MemberLines(group);
  if (lines.empty()) return -2;
  size_t shown = 0;
  for (int32_t l : lines) shown += IsLineShown(l) ? 1 : 0;
  // Gives 1 when all lines are shown, 0 for some and -1 for none, so 2 of 3 gives 0. The -2 above
  // is kept for a group that does not exist or has no lines.
  return shown == lines.size() ? 1 : shown == 0 ? -1 : 0;
}

int64_t TViewData::FirstShownLineOf(int64_t group) const {
  if (!DataBase || group < 1 || group > DataBase->SteelParams().Count()) return 0;
  for (int32_t l : DataBase->SteelParams().MemberLines(group))
    if (IsLineShown(l)) return l;
  return 0;
}

std::unique_ptr<TSwapBool> TViewData::ShownSurfaces() {
  // IsSurfaceShown depends on the part flags, so pending ones are rebuilt before the list is
  // filled. The caller owns the list, whose entry i belongs to surface i.
  if (Invalid.Has(vcPartFlags)) DispatchChanges({vcPartFlags});
  auto shown = std::make_unique<TSwapBool>();
  shown->Create();
  const int64_t n = DataBase ? DataBase->Surfaces().Count() : 0;
  for (int64_t i = 1; i <= n; ++i) shown->Add(IsSurfaceShown(i));
  return shown;
}

std::unique_ptr<TSwapBool> TViewData::ShownDomains() {
  if (Invalid.Has(vcPartFlags)) DispatchChanges({vcPartFlags});
  auto shown = std::make_unique<TSwapBool>();
  shown->Create();
  const int64_t n = DataBase ? DataBase->Domains().Count() : 0;
  for (int64_t i = 1; i <= n; ++i) shown->Add(IsDomainShown(i));
  return shown;
}

bool TViewData::LineBodyIdentAllowed(int64_t line) {
  if (Switches.On(swMesh) || !DataBase) return true;
  const TDBVonalObj& lines = DataBase->Lines();
  // LineOnSectionView is asked last, because it may have to rebuild the section flags. A line
  // without flag 0x20, or one of kind 2, passes without that.
  return !lines.HasFlag(line, 0x20) || lines.GetKind(line) == 2 || LineOnSectionView(line);
}

bool TViewData::NodeIdentAllowed(int64_t node) const {
  // While results are shown any node may be picked. In the model view with the mesh off, either a
  // visible symbol or flag 0x0002 is needed.
  if (AnalysisKind != 0 || Switches.On(swMesh) || !DataBase) return true;
  const TDBCspObj& nodes = DataBase->Nodes();
  return (Switches.On(swNodeSymbols) && !nodes.HasFlag(node, 0x0001)) || nodes.HasFlag(node, 0x0002);
}

bool TViewData::LineIdentAllowed(int64_t line) const {
  if (AnalysisKind != 0 || Switches.On(swMesh) || !DataBase) return true;
  const TDBVonalObj& lines = DataBase->Lines();
  return (Switches.On(swNodeSymbols) && !lines.HasFlag2(line, 0x0003)) || lines.HasFlag(line, 0x40);
}

// The answer is the same for all surfaces: one can be picked when at least one switch draws
// something to pick it by.
bool TViewData::SurfaceIdentAllowed(int64_t) const {
  if (AnalysisKind != 0) return true;
  for (int32_t n : {swMesh, swSurfaceCentres, swSurfaceNumbers, swSurfaceLocal, swThicknessLabels})
    if (Switches.On(n)) return true;
  return false;
}

bool TViewData::IsInterfaceShown(int64_t element) const {
  if (!Switches.On(swPartsDisplay)) return true;
  TInterfaceRec r{};
  if (!DataBase || !DataBase->Interfaces().GetInterface(element, r)) return false;
  switch (r.Kind) {
    // An element between nodes goes by its first line alone, while the other kinds need both of
    // their sides shown.
    case ikNodes: return IsLineShown(r.Lines[0]);
    case ikLines: return IsLineShown(r.Side1) && IsLineShown(r.Side2);
    default: return IsSurfaceShown(r.Side1) && IsSurfaceShown(r.Side2);
  }
}

namespace {

// A layer flag of the view; a record on no layer (0) passes, one past the flags does not.
bool LayerFlag(const TSwapBool& flags, int32_t layer) {
  if (layer == 0) return true;
  return layer > 0 && layer <= flags.Count() && flags.GetValue(layer);
}

}  // namespace

bool TViewData::IsDimensionShown(int64_t dimension) const {
  if (!DataBase || !Switches.On(swOwnLayersShown)) return false;
  TDimensionRec r{};
  if (!DataBase->Dimensions().GetDimension(dimension, r) || !LayerFlag(LayerVisible, r.Layer)) return false;
  const int64_t nodes = DataBase->Nodes().Count();
  // A reference of 0 or less is a free point and hides nothing. One beyond the node count is
  // treated as hidden, which also keeps it from being looked up.
  auto nodeShown = [&](int32_t ref) { return ref <= 0 || (ref <= nodes && IsNodeShown(ref)); };
  switch (r.Kind) {
    case dkOrthogonal:
    case dkAligned:
      return nodeShown(r.Ref1) && nodeShown(r.Ref2);
    case dkAngle:
      return nodeShown(r.Ref1) && nodeShown(r.Ref2) && nodeShown(r.Ref3) && nodeShown(r.Ref4);
    case dkPlanLevel:
    case dkElevationLevel:
    case dkAnnotation:
    case dkResultLabel: {
      const int32_t ref = r.Ref1;
      if (ref <= 0) return true;
      // One anchor is enough for these kinds, and its type decides which table Ref1 counts in. An
      // index past the end of that table hides the dimension, and a type not listed here leaves it
      // shown.
      switch (DimAnchorKind(r)) {
        case daNode: return nodeShown(ref);
        case daLine1: case daLine2: case daLine3:
          return ref <= DataBase->Lines().Count() && IsLineShown(ref);
        case daSurface: return ref <= DataBase->Surfaces().Count() && IsSurfaceShown(ref);
        case daDomain: return ref <= DataBase->Domains().Count() && IsDomainShown(ref);
        default: return true;
      }
    }
    default:
      return true;
  }
}

bool TViewData::IsDimensionIdent(int64_t dimension) const {
  if (!Switches.On(swOwnLayersIdent) || !Switches.On(swOwnLayersShown)) return false;
  TDimensionRec r{};
  // The ident flag of the layer is tested first, and the call below then asks for the visible flag
  // too. A dimension on a hidden layer can therefore never be picked.
  if (!DataBase || !DataBase->Dimensions().GetDimension(dimension, r) || !LayerFlag(LayerIdent, r.Layer)) return false;
  return IsDimensionShown(dimension);
}

bool TViewData::LineOnSectionView(int64_t line) {
  if (Switches.On(swMesh) || (DataBase && DataBase->Lines().HasFlag(line, 0x40))) return true;
  // Section flags matter only for display kind 4, so no rebuild is started for any other display.
  if (DisplayKind != 4) return false;
  if (Invalid.Has(vcSectionFlags)) DispatchChanges({vcSectionFlags});
  return LineFlags.HasFlag(line, kViewOnSection);
}

bool TViewData::IsPointVisible(const TVector3& p, int32_t radius) {
  // A picture rendered in bands keeps its own projector and depths.
  if (Banding()) return TGlPanel::IsPointVisible(p, radius);
  int32_t px = 0, py = 0;
  double depth = 0;
  Projector()->ProjectToPixel(p, px, depth, py);
  // The pixel is computed again from the plain window coordinates in an axis view, while the depth
  // from the call above is kept for the comparison.
  if (IsOrthoView()) Projector()->WindowToPixel2D(p[HorzDir - 1], p[VertDir - 1], px, py);
  double found = 0;
  ReadDepthNear(px, py, found, radius);
  const double scale = depth != 0 ? std::fabs(depth) : std::fabs(found);
  // Visible when nearer than the depth read back, or equal to it within a thousandth. With a depth
  // of 200 and 199.9 found, the difference of 0.1 is within 0.2 and passes; 199 found does not. A
  // depth of 0 would leave no tolerance, so the found one then sets the scale.
  return depth < found || std::fabs(depth - found) <= 0.001 * scale;
}

// ---- projection ------------------------------------------------------------------------

template <class Change>
void TViewData::CarryRegion(uint8_t after, Change&& change) {
  TProjector& p = *Projector();
  const uint8_t before = GetViewKind();
  // The window has to be converted only when perspective is entered or left. Both kinds are needed
  // before change() runs, since the corners must be taken with the old projection.
  const bool carry = (before == kViewPersp) != (after == kViewPersp);
  std::array<TVector3, 2> corners{};
  if (carry) {
    // The window's corners as points of the current kind, at the target's
    // depth, in the depth scale the axis view will use.
    TVector3 target = p.Target;
    if (before == kViewPersp) {
      p.DepthScale = 1;
      p.ProjectPoint(p.Target, target);
    }
    // The two opposite corners are enough: element 0 is left and bottom, element 1 right and top.
    const double xs[2] = {p.WinLeft, p.WinRight}, ys[2] = {p.WinBottom, p.WinTop};
    for (size_t i = 0; i < 2; ++i) {
      corners[i][HorzDir - 1] = xs[i];
      corners[i][VertDir - 1] = ys[i];
      corners[i][DepthDir - 1] = target[DepthDir - 1];
    }
    if (before == kViewPersp)
      for (TVector3& c : corners) p.UnprojectPoint(TVector3(c), c);
  }
  change();
  // The directions may differ after the change, so they are updated before the corners are
  // projected and read through them.
  UpdateAxes();
  if (carry) {
    // A copy is passed as input, so the result can be written to the same corner without
    // disturbing its source.
    for (TVector3& c : corners) ProjectPoint(TVector3(c), c);
    const double x1 = corners[0][HorzDir - 1], y1 = corners[0][VertDir - 1];
    const double x2 = corners[1][HorzDir - 1], y2 = corners[1][VertDir - 1];
    // Corners that are not finite, or that fall together in one direction, would give an unusable
    // window. The window left by change() stays in that case. The minimum and maximum restore the
    // order if the new view mirrors an axis.
    if (std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2) && x1 != x2 && y1 != y2)
      p.SetWindow(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  }
  Invalidate({vcRepaint});
}

namespace {
// The view kind the projector would have with another mode or other angles.
uint8_t KindWith(TProjection mode, double alfa, double beta, double gamma) {
  // A separate projector is asked, so the view's own stays unchanged until CarryRegion has taken
  // the corners.
  TProjector probe;
  probe.Projection = mode;
  probe.Alfa = alfa, probe.Beta = beta, probe.Gamma = gamma;
  return uint8_t(probe.GetViewKind());
}
}  // namespace

void TViewData::SetProjectionMode(TProjection mode) {
  if (ProjectionMode() == mode) return;
  const TProjector& p = *Projector();
  CarryRegion(KindWith(mode, p.Alfa, p.Beta, p.Gamma), [&] { TGlPanel::SetProjectionMode(mode); });
}

void TViewData::SetViewAngles(double alfa, double beta, double gamma) {
  const TProjector& p = *Projector();
  CarryRegion(KindWith(p.Projection, alfa, beta, gamma), [&] { Projector()->SetAngles(alfa, beta, gamma); });
}

void TViewData::SetGLDistance(double distance) {
  TProjector& p = *Projector();
  // Read before the call, because p refers to the live projector and shows the new distance
  // afterwards.
  const double old = p.Distance;
  TGlPanel::SetGLDistance(distance);
  if (GetViewKind() != kViewPersp || !(p.Distance > 0) || !(old > 0)) return;
  // The window scaled so that the picture keeps its size.
  const double s = old / p.Distance;
  const double cx = (p.WinLeft + p.WinRight) / 2, cy = (p.WinBottom + p.WinTop) / 2;
  const double hw = (p.WinRight - p.WinLeft) / 2 * s, hh = (p.WinTop - p.WinBottom) / 2 * s;
  p.SetWindow(cx - hw, cy - hh, cx + hw, cy + hh);
}

bool TViewData::GetBox(const TCspKoordObj& points, int32_t mode, TVector3& min, TVector3& max) {
  bool any = false;
  TVector3 mn{}, mx{};
  auto take = [&](const TVector3& p) {
    // The first point starts the box. Starting from the zero vector would pull the origin into it.
    if (!any) {
      mn = mx = p;
      any = true;
      return;
    }
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
  };
  auto point = [&](int64_t i) {
    // Line ends are passed in unchecked, so numbers outside the list are skipped here.
    if (i < 1 || i > points.Count()) return;
    TVector3 p;
    points.GetCoord(i, p);
    take(p);
  };
  switch (mode) {
    case 0:
      for (int64_t i = 1; i <= points.Count(); ++i) point(i);
      break;
    case 1:
      // Takes the nodes with flag 0x8000 and both ends of the lines with it. The points must be
      // numbered like the nodes, since node numbers are used as indexes into them.
      if (!DataBase) break;
      for (int64_t i = 1; i <= points.Count(); ++i)
        if (DataBase->Nodes().HasFlag(i, 0x8000)) point(i);
      for (int64_t l = 1; l <= DataBase->Lines().Count(); ++l)
        if (DataBase->Lines().HasFlag(l, 0x8000)) {
          TLineInfoRec info{};
          DataBase->Lines().GetLineInfo(l, info);
          point(info.StartNode);
          point(info.EndNode);
        }
      break;
    case 2:
      for (int64_t i = 1; i <= points.Count(); ++i)
        if (IsNodeShown(i)) point(i);
      break;
    case 3: {
      std::vector<TVector3> vertices;
      // This mode ignores the points passed in and measures the layer polygons whose ItemNumber is
      // -1.
      for (int64_t i = 1; i <= LayerPolys.Count(); ++i) {
        TAzonPoliRec e{};
        if (!LayerPolys.GetEntry(i, e) || e.ItemNumber != -1) continue;
        LayerPolys.GetPolygon(i, vertices);
        for (const TVector3& v : vertices) take(v);
      }
      break;
    }
    default: break;
  }
  // With nothing taken, min and max keep what the caller had in them, so the return value has to
  // be tested first.
  if (any) min = mn, max = mx;
  return any;
}
