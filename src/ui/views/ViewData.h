// The state of one model view: the model database it shows, the per-entity
// view flags with the visibility rules built on them, the invalid set that
// says which caches and parts of the picture are out of date, the 100
// display switches, the layer and architectural-model visibility, the
// projection of points into the view's coordinates, and the caches of
// positions, polygons and result values that the concrete model view (which
// derives from it) fills.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/geometry/AzonPoliList.h"
#include "foundation/geometry/CspKoordObj.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/SwapFile.h"
#include "model/stores/KvTyp01.h"
#include "model/stores/TakartListaObj.h"
#include "platform/system/Strings.h"
#include "ui/views/KorvTaskPanel.h"
#include "ui/views/ResultDisplayState.h"
#include "ui/views/ViewChangeSet.h"
#include "ui/views/ViewSwitches.h"

class TKorvDataBase;
class TViewData;

// View flag bits of the entity tables of a view.
constexpr uint16_t kViewInPart = 0x0001;
constexpr uint16_t kViewInWindow = 0x0002;
constexpr uint16_t kViewSupportLoad = 0x0002;
constexpr uint16_t kViewOnSection = 0x0004;

// The info-panel message of a view (shown or hidden by switch 44, refreshed).
constexpr UINT WM_VIEW_INFOPANEL = 1532;

// Bytes of one screen box of a support symbol in the window.
constexpr int32_t kWinSupportBoxSize = 53;

// Result ids that the range tables cover.
constexpr int32_t kViewResultIdCount = 190;
struct TResultRange {
  float Min = 0, Max = 0;
};

// The coordinate window shown or hidden by switch 11; unset until the model
// view tasks exist: nothing.
using TCoordWindowVisibleProc = void (*)(bool visible);
extern TCoordWindowVisibleProc CoordWindowVisibleProc;

// The main window's current result page type (0 static, 1 vibration,
// 2 buckling, 3 reinforced concrete, 4 steel) and the refresh of its result
// controls from a view; unset until the main window exists: page 0, no refresh.
using TResultPageTypeProc = int32_t (*)();
extern TResultPageTypeProc ResultPageTypeProc;
using TRefreshResultPageProc = void (*)(TViewData* view);
extern TRefreshResultPageProc RefreshResultPageProc;

// Architectural object kinds 1 to 6 per storey.
using TArchKinds = std::array<uint8_t, 6>;

class TViewData : public TKorvTaskPanel, public TResultDisplayState {
 public:
  TViewData(TComponent* AOwner, TTaskDesktop* desktop, int32_t splitterIndex, float left, float top, float width,
            float height, TKorvDataBase* dataBase);
  ~TViewData() override;

  // --- fields ---
  bool Animating = false;
  bool AnimReversed = false;
  float AnimFactor = 1;
  TKorvDataBase* DataBase;
  // Shown positions (deformed when the deformed shape is shown) and their
  // copies in view coordinates, equal to them in axis views.
  TCspKoordObj NodePos, LineMidPos, SurfacePos;
  TCspKoordObj NodeScr, LineMidScr, SurfaceScr;
  // The identification index: what lies at least partly inside the window.
  TSwapLong WinNodes, WinLines, WinSurfaces, WinSupports, WinInterfaces, WinLayerPolys;
  TCspKoordObj ArchWirePos;
  TSwapFile WinSupportBoxes;
  TSwapLong LineSupport;
  TAzonPoliListObj WinLinePolys;
  TAzonPoliListObj LayerPolys, LayerPolysScr;
  // Filled by the drawings; emptied whenever the shown positions change.
  TAzonPoliListObj DomainPolys, DomainPolysScr, DimensionPolys, DimensionPolysScr, LoadPickPolys, LoadPickPolysScr;
  TCspKoordObj DomainPos, DomainScr;
  TFlagsObj NodeFlags, LineFlags, SurfaceFlags, SupportFlags, DomainFlags;
  TTakartListaObj HiddenList;
  TViewSwitches Switches;
  TViewChangeSet Invalid = kNewViewInvalid;
  TSwapBool PartsShown, SectLinesShown, SectPlanesShown, LayerVisible, LayerIdent;
  TSwapFile ArchVisible, ArchIdent;
  TCspRajzPufObj NodeValues;
  TVonRajzPufObj LineValues;
  TFelRajzPufObj SurfaceValues;
  TSwapBool NodeExtremes;
  TFelSzelsoPufObj SurfaceExtremes;
  bool NodeExtremesDone = false, LineLabelsDone = false, SurfaceExtremesDone = false;
  std::array<TResultRange, kViewResultIdCount> ModelRanges{}, PartRanges{};
  std::unique_ptr<TStringList> LegendTexts;
  bool LegendTextsDirty = true;
  bool FitDepth = true;

  // --- virtual operations ---
  virtual bool IsAnimating() { return Animating; }
  virtual void SetAnimating(bool on) { Animating = on; }
  virtual void SetDrawingKind(uint8_t kind);
  virtual void ViewHook() {}
  virtual int32_t DispatchChanges(const TViewChangeSet& changes) {
    (void)changes;
    return 0;
  }
  virtual bool UsesColourLegend() { return UsesColourLegendState(); }
  // The colour legend window of the view shown or hidden; none here.
  virtual void SetLegendVisible(bool on) { legendVisible_ = on; }
  bool LegendVisible() const { return legendVisible_; }
  // Whether the info panel of the view shows; none here.
  virtual bool InfoPanelVisible() { return false; }
  virtual void ClearResultBuffers();

  // --- invalid set ---
  void Invalidate(const TViewChangeSet& set);
  void Validate(const TViewChangeSet& set);
  void ClearRanges();

  // --- switches ---
  uint8_t GetSwitch(int32_t n) const { return Switches.Get(n); }
  void SetSwitch(int32_t n, uint8_t value);
  void SetAllSwitches(const TViewSwitches& s);

  // --- visibility ---
  bool IsNodeShown(int64_t i) const { return !Switches.On(swPartsDisplay) || NodeFlags.HasFlag(i, kViewInPart); }
  bool IsLineShown(int64_t i) const { return !Switches.On(swPartsDisplay) || LineFlags.HasFlag(i, kViewInPart); }
  bool IsSurfaceShown(int64_t i) const { return !Switches.On(swPartsDisplay) || SurfaceFlags.HasFlag(i, kViewInPart); }
  bool IsDomainShown(int64_t i) const { return !Switches.On(swPartsDisplay) || DomainFlags.HasFlag(i, kViewInPart); }
  bool IsSupportShown(int64_t i) const;
  void SetNodeInPart(int64_t i, bool on) { NodeFlags.SetFlagState(i, kViewInPart, on); }
  void SetLineInPart(int64_t i, bool on) { LineFlags.SetFlagState(i, kViewInPart, on); }
  void SetSurfaceInPart(int64_t i, bool on) { SurfaceFlags.SetFlagState(i, kViewInPart, on); }
  bool NodeSymbolAllowed(int64_t node) const;
  bool LineSymbolAllowed(int64_t line) const;

  // --- the result display: setters that invalidate what they change ---
  void SetDisplayKind(uint8_t kind);
  void SetDeformedMode(uint8_t mode);
  void ChooseDrawingKind();
  void SetRenderMode(uint8_t mode);
  void SetScaleFactor(int32_t component, float value);
  void SetComponentScaleMode(int32_t component, uint8_t mode);
  void SetScaleMode(uint8_t mode) { SetComponentScaleMode(Component, mode); }
  void SetComponentColourCount(int32_t component, int32_t count);
  void SetColourCount(int32_t count) { SetComponentColourCount(Component, count); }
  void SetComponentLevels(int32_t component, const TLevels& levels);
  void SetLevels(const TLevels& levels) { SetComponentLevels(Component, levels); }
  // The state into the records of the main window's result pages.
  void SavePageState();
  void SavePageCase(int32_t page);
  void SetPageRecord(int32_t page, const TPageRecord& record);

  // --- the architectural model ---
  bool GetArchVisible(int32_t storey, int32_t kind) const { return ArchByte(ArchVisible, storey, kind); }
  bool GetArchIdent(int32_t storey, int32_t kind) const { return ArchByte(ArchIdent, storey, kind); }
  void SetArchVisible(int32_t storey, int32_t kind, bool on) { SetArchByte(ArchVisible, storey, kind, on); }
  void SetArchIdent(int32_t storey, int32_t kind, bool on) { SetArchByte(ArchIdent, storey, kind, on); }
  void InsertArchStorey(int32_t storey, bool on);

  // --- coordinates ---
  bool IsOrthoView() const { return GetViewKind() <= kViewYZ; }
  void ProjectPoint(const TVector3& p, TVector3& out) const;
  // In place, points stride bytes apart; nothing in axis views.
  void ProjectPoints(int64_t count, TVector3* points, size_t stride = sizeof(TVector3)) const;
  void ProjectPoint2D(const TVector3& p, double& x, double& y) const;
  TGDIPaintDevice* GetGDIDevice() const { return GdiDevice(); }
  // The view-coordinate copy of a drawing's polygons, projected again
  // whenever its entry count no longer matches the model-coordinate list.
  TAzonPoliListObj& GetDomainPolysScr() { return PolysScr(DomainPolys, DomainPolysScr); }
  TAzonPoliListObj& GetDimensionPolysScr() { return PolysScr(DimensionPolys, DimensionPolysScr); }
  TAzonPoliListObj& GetLoadPickPolysScr() { return PolysScr(LoadPickPolys, LoadPickPolysScr); }

 private:
  static bool ArchByte(const TSwapFile& table, int32_t storey, int32_t kind);
  static void SetArchByte(TSwapFile& table, int32_t storey, int32_t kind, bool on);
  TAzonPoliListObj& PolysScr(TAzonPoliListObj& world, TAzonPoliListObj& scr);
  bool legendVisible_ = false;
};
