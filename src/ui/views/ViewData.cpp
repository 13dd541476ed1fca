#include "ui/views/ViewData.h"

#include <cstring>

#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "platform/vcl/Application.h"
#include "ui/views/TaskObj.h"

TResultPageTypeProc ResultPageTypeProc = nullptr;
TRefreshResultPageProc RefreshResultPageProc = nullptr;

namespace {
// View states are saved with the model: changing one modifies the model.
constexpr int kViewStateChange = 19;
}  // namespace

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
  LegendTexts = std::make_unique<TStringList>();
}

TViewData::~TViewData() = default;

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
  NodeExtremesDone = false;
  LineLabelsDone = false;
  SurfaceExtremesDone = false;
}

void TViewData::ClearRanges() {
  ModelRanges.fill(TResultRange{});
  PartRanges.fill(TResultRange{});
}

void TViewData::Invalidate(const TViewChangeSet& set) {
  Invalid = Invalid + set;
  if (set.Has(vcRepaint) || set.Has(vcRedrawGL) || set.Has(vcRepaint2)) {
    TGlPanel::Invalidate();
    if (set.Has(vcRedrawGL)) InvalidateView();
    if (set.Has(vcRepaint)) InvalidateAll();
  }
  if (set.Has(vcPositions))
    for (TAzonPoliListObj* p :
         {&DomainPolys, &DomainPolysScr, &DimensionPolys, &DimensionPolysScr, &LoadPickPolys, &LoadPickPolysScr})
      p->Clear();
  if (set.Has(vcLayerPolys)) Invalidate({vcRepaint, vcPositions});
  if (set.Has(vcRanges)) {
    ClearRanges();
    Invalid.Exclude(vcRanges);
  }
  if (set.Has(vcResultBuffers)) {
    ClearResultBuffers();
    Invalid.Exclude(vcResultBuffers);
  }
}

void TViewData::Validate(const TViewChangeSet& set) {
  Invalid = Invalid - set;
  if (!Invalid.Intersects({vcRepaint, vcRedrawGL, vcRepaint2, vcSuspended})) MarkInvalid(0);
}

void TViewData::SetSwitch(int32_t n, uint8_t value) {
  if (n < 1 || n > 100) return;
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
  if (s == Switches) return;
  if (s.Get(swPartsDisplay) != Switches.Get(swPartsDisplay)) Invalidate({vcRepaint, vcPositions, vcPartFlags});
  if (s.Get(swHiddenLines) != Switches.Get(swHiddenLines)) MarkInvalid(0x402);
  for (int32_t n : {swDxfShown, swArchShown, swOwnLayersShown})
    if (s.Get(n) != Switches.Get(n)) {
      Invalidate({vcPositions});
      break;
    }
  Switches = s;
  SetLegendVisible(UsesColourLegend() && Switches.On(swLegend));
  if (InfoPanelVisible() != Switches.On(swInfoPanel)) Application->Post(Handle(), WM_VIEW_INFOPANEL, 0, 0);
  if (CoordWindowVisibleProc) CoordWindowVisibleProc(Switches.On(swCoordWindow));
  Invalidate({vcRepaint});
}

bool TViewData::IsSupportShown(int64_t i) const {
  if (!Switches.On(swPartsDisplay)) return true;
  if (!DataBase) return false;
  TSupportRec r{};
  DataBase->Supports().GetSupport(i, r);
  return r.Kind >= 5 ? IsLineShown(r.Ref) : IsNodeShown(r.Node);
}

bool TViewData::NodeSymbolAllowed(int64_t node) const {
  return Switches.On(swMesh) || !DataBase || !DataBase->Nodes().HasFlag(node, 0x0001);
}

bool TViewData::LineSymbolAllowed(int64_t line) const {
  return Switches.On(swMesh) || !DataBase || !DataBase->Lines().HasFlag2(line, 0x0003);
}

bool TViewData::ArchByte(const TSwapFile& table, int32_t storey, int32_t kind) {
  if (storey < 1 || storey > table.Count() || kind < 1 || kind > 6) return false;
  TArchKinds rec{};
  table.Get(storey, rec.data());
  return rec[size_t(kind - 1)] != 0;
}

void TViewData::SetArchByte(TSwapFile& table, int32_t storey, int32_t kind, bool on) {
  if (storey < 1 || storey > table.Count() || kind < 1 || kind > 6) return;
  TArchKinds rec{};
  table.Get(storey, rec.data());
  rec[size_t(kind - 1)] = on ? 1 : 0;
  table.Put(storey, rec.data());
}

void TViewData::InsertArchStorey(int32_t storey, bool on) {
  if (storey < 1) return;
  TArchKinds rec;
  rec.fill(on ? 1 : 0);
  for (TSwapFile* t : {&ArchVisible, &ArchIdent}) {
    if (storey > t->Count())
      t->Append(rec.data());
    else
      t->Insert(storey, rec.data());
  }
}

void TViewData::ProjectPoint(const TVector3& p, TVector3& out) const {
  if (IsOrthoView()) {
    out = p;
    return;
  }
  Projector()->ProjectPoint(p, out);
}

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
  x = q[HorzDir - 1];
  y = q[VertDir - 1];
}

TAzonPoliListObj& TViewData::PolysScr(TAzonPoliListObj& world, TAzonPoliListObj& scr) {
  if (scr.Count() == world.Count()) return scr;
  scr.Assign(world);
  if (!IsOrthoView()) {
    TSwapFile& vertices = scr.DataStore();
    for (int64_t i = 1; i <= vertices.Count(); ++i) {
      TVector3 p;
      vertices.Get(i, &p);
      Projector()->ProjectPoint(p, p);
      vertices.Put(i, &p);
    }
  }
  scr.UpdateBounds(0);
  return scr;
}

TCoordWindowVisibleProc CoordWindowVisibleProc = nullptr;

// ---- result display setters ----------------------------------------------------------

void TViewData::SetDisplayKind(uint8_t kind) {
  if (kind == DisplayKind) return;
  if (DeformedMode == 1 && (DisplayKind == 0 || kind == 0)) Invalidate({vcPositions, vcDepthList, vcResults});
  DisplayKind = kind;
  ChooseDrawingKind();
  Invalidate({vcRepaint, vcResultBuffers});
  SavePageState();
}

void TViewData::SetDeformedMode(uint8_t mode) {
  if (mode == DeformedMode) return;
  if (mode != 0 && (EnvelopeKind == 3 || EnvelopeKind == 6 || ComponentGroup() == 15)) return;
  DeformedMode = mode;
  if (DisplayKind != 0) Invalidate({vcPositions, vcDepthList});
  if (AnalysisKind != 0 && DisplayKind != 0) Invalidate({vcRepaint});
  SavePageState();
}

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
  if (mode != RenderMode && DataBase) DataBase->Changed({kViewStateChange});
  RenderMode = mode;
  const TGLOptionSet kept = TGLOptionSet(GLOptions() & ~(opglDepthTest | opglMaterialColors | opglLight));
  const TGLOptionSet plain = TGLOptionSet(kept | opglDepthTest | opglMaterialColors);
  switch (mode) {
    case 0:
    case 1:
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
  if (!StoreScaleFactor(component, value)) return;
  if (DeformedMode == 1 && DisplayKind != 0) Invalidate({vcPositions, vcDepthList, vcResults});
  if (AnalysisKind != 0 && DisplayKind != 0) Invalidate({vcRepaint});
  SavePageState();
}

void TViewData::SetComponentScaleMode(int32_t component, uint8_t mode) {
  if (!StoreComponentScaleMode(component, mode)) return;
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
  if (AnalysisKind == 0 || !PageStateOn) return;
  const int32_t p = ResultPageTypeProc ? ResultPageTypeProc() : 0;
  if (p < 0 || p >= int32_t(PageRecords.size())) return;
  SavePageCase(p);
  // The static, concrete and steel pages show one case.
  if (p == 0 || p == 3 || p == 4)
    for (int32_t other : {0, 3, 4})
      if (other != p) SavePageCase(other);
  TPageRecord& r = PageRecords[size_t(p)];
  r.DisplayKind = DisplayKind;
  r.DeformedMode = DeformedMode;
  r.Component = Component;
  if (RefreshResultPageProc) RefreshResultPageProc(this);
  if (DataBase) DataBase->Changed({kViewStateChange});
}
