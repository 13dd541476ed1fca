/*
 * Draws and updates the panels of a column window: a section panel, and result panels that each
 * show one mode at a time on a desktop that creates, splits and closes them. Invalidate gathers
 * changes as bits in Pending, and Update works off the bits it is asked for in a fixed order:
 * extents, pick outlines, picture. The picture comes from Drawing, or OpenGL renders first and the
 * drawing is laid over it. Result panels read ranges and levels from the desktop's shared Driver
 * but hold their own mode, scales and view number. They have to be made through Create or
 * CreateFrom, because the constructor alone leaves them without drawing, view and list numbers.
 */
#include "design/rccolumn/ui/VBOTaskPanels.h"

#include <algorithm>
#include <cmath>

#include "design/rccolumn/VBOWindowData.h"
#include "design/rccolumn/ui/VBOSurfaceView.h"
#include "design/rccolumn/ui/VBOWindowLink.h"
#include "graphics/devices/DevWPnl.h"
#include "graphics/devices/ProjObj.h"
#include "graphics/drawing/StdDrawing.h"
#include "platform/gdi/Bitmap.h"
#include "model/AutoSaveTimer.h"
#include "ui/tasks/tskKorv.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/ProjUndo.h"
#include "ui/views/TaskObj.h"

namespace {

// The task cursor stays hidden while a panel is made or a layout changes.
struct TVboCursorHidden {
  TVboCursorHidden() {
    if (TaskManager) TaskManager->ShowCursor(false);
  }
  ~TVboCursorHidden() {
    if (TaskManager) TaskManager->ShowCursor(true);
  }
  // A copy would show the cursor a second time when it goes, so copying is ruled out.
  TVboCursorHidden(const TVboCursorHidden&) = delete;
  TVboCursorHidden& operator=(const TVboCursorHidden&) = delete;
};

// The autosave timer rests while panels are split or closed.
struct TVboAutoSaveSuspended {
  TVboAutoSaveSuspended() {
    if (TaskAutoSaveTimer) TaskAutoSaveTimer->Suspend();
  }
  ~TVboAutoSaveSuspended() {
    if (TaskAutoSaveTimer) TaskAutoSaveTimer->Resume();
  }
  TVboAutoSaveSuspended(const TVboAutoSaveSuspended&) = delete;
  TVboAutoSaveSuspended& operator=(const TVboAutoSaveSuspended&) = delete;
};

// The bit of DisplayFlags that goes with surface mode. Construct and SetMode set or clear it with
// mode_, and CreateFrom copies the flags together with the mode.
constexpr uint8_t kVboOpenGLFlag = 0x40;
// The view angles of a new result panel (degrees).
constexpr double kVboAngles[3] = {40, 0, 310};

void VboSetAngles(TGlPanel& p, const double a[3]) {
  p.SetGLAlfa(a[0]);
  p.SetGLBeta(a[1]);
  p.SetGLGamma(a[2]);
}

}  // namespace

// ---- what both panels share ----

TVBOPanelBase::TVBOPanelBase(TComponent* AOwner, TTaskDesktop* desktop, int32_t splitterIndex, float left, float top,
                             float width, float height, TVBOWindowLink* window)
    : TKorvTaskPanel(AOwner, desktop, splitterIndex, left, top, width, height), Window(window) {}

TVBOPanelBase::~TVBOPanelBase() = default;

// Null for a panel without a window, so callers test the result before reading from it.
TVBOWindowData* TVBOPanelBase::Data() const { return Window ? &Window->WindowData() : nullptr; }

const TPaintDevice* TVBOPanelBase::OwnDevice() const { return GdiDevice(); }

// The size of one pixel along x in world units, measured in viewport 2, or 0 without a device.
// Viewport 2 stays selected afterwards, so a caller that needs another one has to select it again.
double TVBOPanelBase::DeviceResolution() const {
  TGDIPaintDevice* d = GdiDevice();
  if (!d) return 0;
  d->SelectViewport(2);
  return std::abs(d->PixelsToWorldX(1));
}

void TVBOPanelBase::UseBitmapOutput() {
  if (TGDIPaintDevice* d = GdiDevice(); d && PaintMethod() == GLBitmapPaint && d->HasBitmap)
    d->SetOutputFlags(kOutputBitmap);
}

// Records the kinds for a later Update; only repaint and redraw also notify the toolkit at once.
// The bits are stored first, so whatever the notification sets off already finds them.
void TVBOPanelBase::Invalidate(const TVBOChanges& kinds) {
  Pending |= kinds;
  if (kinds.test(kVBOChangeRepaint)) TKorvTaskPanel::Invalidate();
  if (kinds.test(kVBOChangeRedraw)) InvalidateView();
}

// Takes the kinds off Pending without doing their work, so it belongs after the work or where
// there is nothing to do.
void TVBOPanelBase::Validate(const TVBOChanges& kinds) {
  Pending &= ~kinds;
  // Nothing left to show: the window is up to date (its paint comes from the
  // back buffer, so there is nothing to take off the toolkit's queue).
}

// Does only work that is both asked for and pending: with extents and redraw asked but only redraw
// pending, the section box is left alone. Returns false when a standard exception cut the work
// short. Extents or outlines that throw stay pending for the next call, while redraw and repaint
// are taken off even then.
bool TVBOPanelBase::Update(const TVBOChanges& kinds) {
  const TVBOChanges work = kinds & Pending;
  bool ok = true;
  try {
    TVBOWindowData* data = Data();
    if (work.test(kVBOChangeExtents)) {
      if (data) data->UpdateSectionBox();
      // The bit goes also when there is no window data, as there is then nothing to measure.
      Validate(VBOChanges({kVBOChangeExtents}));
    }
    if (work.test(kVBOChangePickPolygons) || work.test(kVBOChangePickIfFiner)) {
      const double res = DeviceResolution();
      if (data && data->PickPolygonsDue(work.test(kVBOChangePickPolygons), work.test(kVBOChangePickIfFiner), res)) {
        data->BuildPickPolygons(res);
        ++PickBuilds;
      }
      // Both bits go whether or not the outlines were due; otherwise the same question would be
      // asked at every update.
      Validate(VBOChanges({kVBOChangePickPolygons, kVBOChangePickIfFiner}));
    }
    if (work.test(kVBOChangeRedraw) || work.test(kVBOChangeRepaint)) {
      if (TaskManager) {
        TaskManager->ShowCursor(false);
        TaskManager->BeforePaint();
      }
      // Runs also when the drawing throws, so that AfterPaint matches the BeforePaint above and
      // the cursor comes back.
      TScopeExit after{[this] {
        if (TaskManager) TaskManager->AfterPaint();
        Validate(VBOChanges({kVBOChangeRedraw, kVBOChangeRepaint}));
        if (TaskManager) TaskManager->ShowCursor(true);
      }};
      if (RendersOwnPicture()) {
        // OpenGL renders the picture anew, the drawing goes over it in the paint.
        if (work.test(kVBOChangeRedraw)) MarkInvalid(kGLRender);
        // A repaint alone leaves the rendered picture valid and just asks for a paint. The
        // qualified call goes straight to the toolkit and puts no new bit into Pending.
        TKorvTaskPanel::Invalidate();
      } else if (Drawing) {
        // With both kinds pending the full redraw wins, and Refresh is left for a repaint alone.
        if (work.test(kVBOChangeRedraw))
          Drawing->Paint(kVBOAllParts);
        else
          Drawing->Refresh(kVBOAllParts);
      }
    }
  } catch (const std::exception&) {
    ok = false;
  }
  // Reached after a failure and after an update with no work too, so controls that depend on the
  // data still follow it.
  AfterUpdate();
  return ok;
}

void TVBOPanelBase::PaintGDI() {
  // Nothing was shown in this case, so the pending kinds are kept.
  if (!Drawing || !GdiDevice()) return;
  // The paint event draws the whole picture into the device's output, which
  // the panel brackets for the tasks; the kinds are taken off also when the
  // drawing fails.
  TScopeExit done{[this] { Validate(VBOChanges({kVBOChangeRedraw, kVBOChangeRepaint})); }};
  try {
    Drawing->Paint(kVBOAllParts);
  } catch (const std::exception&) {
    // A drawing that fails leaves the panel as far as it came.
  }
}

// When the task manager refuses a task at zoom level, neither the toolkit nor the window hears of
// the press. Without a task manager the press goes through.
void TVBOPanelBase::PressViewButton(uint8_t kind) {
  if (TaskManager && !TaskManager->CanStart(kLevelZoom)) return;
  TKorvTaskPanel::PressViewButton(kind);
  if (Window) Window->ViewButtonPressed(kind);
}

// Has no such test, so a button already pressed can be released whatever tasks are allowed by
// then.
void TVBOPanelBase::ReleaseViewButton(uint8_t kind, bool commit) {
  TKorvTaskPanel::ReleaseViewButton(kind, commit);
  if (Window) Window->ViewButtonReleased(kind);
}

// A new window size changes what a pixel measures in world units. The bits go directly into
// Pending, so nothing is repainted here and the outlines wait for an Update that asks for them.
void TVBOPanelBase::ProjectorChanged(TProjector* projector, TProjChangedParamSet changed) {
  TKorvTaskPanel::ProjectorChanged(projector, changed);
  // The outlines are kept at the resolution of the device.
  if ((changed & pcWindowSize) && OutlinesFollowView())
    Pending |= VBOChanges({kVBOChangePickPolygons, kVBOChangePickIfFiner});
}

std::unique_ptr<TBitmap> TVBOPanelBase::CreateSnapshotBitmap() {
  std::unique_ptr<TBitmap> b = TKorvTaskPanel::CreateSnapshotBitmap();
  if (b && Window) Window->CopyInfoLists(this, *b);
  return b;
}

// ---- the section panel ----

TVBOEllTaskPanel::TVBOEllTaskPanel(TComponent* AOwner, TTaskDesktop* desktop, TVBOWindowLink* window)
    : TVBOPanelBase(AOwner, desktop, 0, 0, 0, 1, 1, window) {
  SetName("VBOEllTaskPanel");
}

void TVBOEllTaskPanel::InitControls() {
  TKorvTaskPanel::InitControls();
  DisplayFlags &= uint8_t(~kVboOpenGLFlag);
  Pending.reset();
  // Made after the base class has set up the controls, on the device the panel has by then.
  // PaintGDI does nothing until it exists.
  Drawing = std::make_unique<TVBORajz>(GdiDevice(), this, kVBOModeSection, Window);
  SetAlign(TAlign::alClient);
  SetShading(shWireFrame);
  SetGLOptions(0);
  SetViewKind(kViewYZ);
  if (Window && Window->PanelPopup()) SetPopupMenu(Window->PanelPopup());
  UseBitmapOutput();
}

// Updates the section box if it is pending before reading it, so the frame fits the present
// section, and then returns to the viewport that was selected on entry.
void TVBOEllTaskPanel::GetModelExtent(double& xMin, double& yMin, double& xMax, double& yMax) {
  TGDIPaintDevice* d = GdiDevice();
  // 0 means there is no viewport to go back to.
  const int32_t vp = d ? d->CurrentViewport : 0;
  TScopeExit back{[d, vp] {
    if (d && vp) d->SelectViewport(vp);
  }};
  Update(VBOChanges({kVBOChangeExtents}));
  const TVBOWindowData* data = Data();
  const TVBOExtents e = data ? VBOSectionExtents(data->HasGeometry(), data->SectionBox, kVBOSectionMargin)
                             : kVBOEmptySectionExtents;
  xMin = e.XMin;
  yMin = e.YMin;
  xMax = e.XMax;
  yMax = e.YMax;
}

// The check page needs a cross-section and, besides it, a column section or bars. With
// CrossSectionIndex 3, ColumnSectionIndex 0 and no bars it is disabled; adding bars enables it.
void TVBOEllTaskPanel::AfterUpdate() {
  const TVBOWindowData* data = Data();
  if (!data || !Window) return;
  Window->SetCheckPageEnabled(data->CrossSectionIndex > 0 && (data->ColumnSectionIndex > 0 || data->HasBars()));
}

// ---- a result panel ----

TVBOEllMultiTaskPanel::TVBOEllMultiTaskPanel(TComponent* AOwner, TVBOMultiTaskDesktop* desktop,
                                             int32_t splitterIndex, float left, float top, float width,
                                             float height, TVBOWindowLink* window)
    : TVBOPanelBase(AOwner, desktop, splitterIndex, left, top, width, height, window), MultiDesktop(desktop) {
  // Made whatever the mode will be, so a later switch to surface mode finds it ready.
  Surface = std::make_unique<TVBOSurfaceView>(this);
}

TVBOEllMultiTaskPanel::~TVBOEllMultiTaskPanel() = default;

// The toolkit builds its lists first. The surface view then works on the same invalidLists, and
// only in surface mode.
void TVBOEllMultiTaskPanel::BuildGLLists(TGLPanelStatusSet reqLists, TGLPanelStatusSet& invalidLists) {
  TVBOPanelBase::BuildGLLists(reqLists, invalidLists);
  if (mode_ == kVBOModeSurface && Surface) Surface->BuildGLLists(reqLists, invalidLists);
}

void TVBOEllMultiTaskPanel::DrawGLLists(TGLPanelStatusSet reqLists, TGLPanelStatusSet& invalidLists) {
  TVBOPanelBase::DrawGLLists(reqLists, invalidLists);
  if (mode_ == kVBOModeSurface && Surface) Surface->DrawGLLists(reqLists, invalidLists);
}

// Second step of making a panel, after TTaskPanel::Create. viewId is the number the driver gave
// this panel's view, or -1 without a driver.
void TVBOEllMultiTaskPanel::Construct(int32_t viewId) {
  viewId_ = viewId;
  // Taken from the desktop and not fixed here, because panels must not compile over one another's
  // lists.
  for (int32_t& id : ListIds) id = MultiDesktop ? MultiDesktop->NextListId() : 0;
  scales_.Reset();
  mode_ = kVBONewPanelMode;
  if (mode_ == kVBOModeSurface)
    DisplayFlags |= kVboOpenGLFlag;
  else
    DisplayFlags &= uint8_t(~kVboOpenGLFlag);
  Drawing = std::make_unique<TVBORajz>(GdiDevice(), this, mode_, Window);
  // The depth test also fills the depth buffer by which the surface view tells whether a label is
  // hidden.
  SetGLOptions(GLOptions() | opglDepthTest);
  SetShading(shWireFrame);
  if (Window && Window->PanelPopup()) SetPopupMenu(Window->PanelPopup());
  VboSetAngles(*this, kVboAngles);
}

TVBOEllMultiTaskPanel* TVBOEllMultiTaskPanel::Create(TVBOMultiTaskDesktop* desktop, float left, float top,
                                                     float width, float height, int32_t splitterIndex) {
  TVboCursorHidden hidden;
  TComponent* owner = desktop->Owner() ? desktop->Owner() : desktop;
  auto* p = new TVBOEllMultiTaskPanel(owner, desktop, splitterIndex, left, top, width, height, desktop->Window);
  // The static Create of this class hides the base method, hence the qualified call. It comes
  // before Construct, which builds the drawing on the panel's device.
  p->TTaskPanel::Create();
  p->Construct(desktop->Driver ? desktop->Driver->AddPanel() : -1);
  p->InvalidateAll();
  p->ZoomAll();
  // Cleared after the zoom, so that the first framing is not a step that can be undone.
  p->ProjUndo()->Clear();
  p->SyncControls();
  return p;
}

// Makes the new panel of a split: first a panel with the default settings, then the source's
// settings copied over them.
TVBOEllMultiTaskPanel* TVBOEllMultiTaskPanel::CreateFrom(TVBOEllMultiTaskPanel* source, float left, float top,
                                                         float width, float height) {
  TVboCursorHidden hidden;
  TVBOMultiTaskDesktop* desktop = source->MultiDesktop;
  TComponent* owner = desktop->Owner() ? desktop->Owner() : desktop;
  auto* p = new TVBOEllMultiTaskPanel(owner, desktop, source->SplitterIndex, left, top, width, height,
                                      desktop->Window);
  p->TTaskPanel::Create();
  const int32_t view = desktop->Driver ? desktop->Driver->AddPanel() : -1;
  // Gives the panel list numbers and a view of its own. The copies below replace the defaults it
  // sets but leave these two alone.
  p->Construct(view);
  // Set directly, since SetMode would zoom and update the controls before the rest is copied.
  p->mode_ = source->mode_;
  p->scales_ = source->scales_;
  // A source with view -1 was made without a driver and has no view to copy.
  if (desktop->Driver && source->viewId_ >= 0) desktop->Driver->CopyPanel(source->viewId_, view);
  // Replaces the drawing from Construct, which was made for the default mode.
  p->Drawing = std::make_unique<TVBORajz>(p->GdiDevice(), p, p->mode_, p->Window);
  p->SetDisplayFlags(source->DisplayFlags);
  p->SetGLOptions(source->GLOptions());
  p->SetShading(source->Shading());
  p->SetGLAlfa(source->GLAlfa());
  p->SetGLBeta(source->GLBeta());
  p->SetGLGamma(source->GLGamma());
  p->SetProjectionMode(source->ProjectionMode());
  p->SetBox(source->GetSceneMin(), source->GetSceneMax());
  if (p->mode_ == kVBOModeSurface) {
    p->SetColor(source->Color());
    p->InvalidateAll();
  } else {
    // Outside surface mode the angles copied above give way to the start angles, so a later switch
    // to the surface begins from the usual view.
    VboSetAngles(*p, kVboAngles);
    if (VBOModeShowsSection(p->mode_)) p->Invalidate(VBOChanges({kVBOChangeExtents, kVBOChangePickPolygons}));
  }
  // The new panel has a shape of its own: it frames its mode's extents.
  p->ZoomAll();
  p->ProjUndo()->Clear();
  p->SyncControls();
  return p;
}

// Unlike the section panel, no drawing is made here, because its mode is only settled in
// Construct.
void TVBOEllMultiTaskPanel::InitControls() {
  TKorvTaskPanel::InitControls();
  Pending.reset();
  UseBitmapOutput();
  OnEnter = [this](TObject*) { PanelEntered(); };
}

// Ignores numbers outside the known modes. The scales are kept per mode and not touched here, so
// returning to a mode brings back its former values.
void TVBOEllMultiTaskPanel::SetMode(uint8_t mode) {
  if (mode >= kVBOModeCount) return;
  mode_ = mode;
  // The drawing holds a mode of its own, which has to change together with mode_.
  if (Drawing) Drawing->Mode = mode;
  SyncControls();
  if (mode == kVBOModeSurface) {
    DisplayFlags |= kVboOpenGLFlag;
    // The surface lies on the drawing's background colour.
    if (Color() != DrawColor(1)) SetColor(DrawColor(1));
    InvalidateAll();
  } else {
    DisplayFlags &= uint8_t(~kVboOpenGLFlag);
    if (VBOModeShowsSection(mode)) Invalidate(VBOChanges({kVBOChangeExtents, kVBOChangePickPolygons}));
  }
  ZoomAll();
  // Earlier zoom steps belong to the old mode's extents and would not fit the new one.
  ProjUndo()->Clear();
}

// Without a driver the ranges keep their default values.
TVBORanges TVBOEllMultiTaskPanel::Ranges() const {
  TVBORanges r;
  const TEUCinoutdrw* d = MultiDesktop ? MultiDesktop->Driver.get() : nullptr;
  if (!d) return r;
  r.NMin = d->Nmin();
  r.NMax = d->Nmax();
  r.MyMin = d->MyMin();
  r.MyMax = d->MyMax();
  r.MzMin = d->MzMin();
  r.MzMax = d->MzMax();
  return r;
}

// Uses the surface mode's scales whatever mode is shown, because the scene box belongs to the
// surface.
TVector3 TVBOEllMultiTaskPanel::GetSceneMin() const {
  TVector3 lo, hi;
  VBOSceneBox(Ranges(), scales_.GetH(kVBOModeSurface), scales_.GetV(kVBOModeSurface), lo, hi);
  return lo;
}

TVector3 TVBOEllMultiTaskPanel::GetSceneMax() const {
  TVector3 lo, hi;
  VBOSceneBox(Ranges(), scales_.GetH(kVBOModeSurface), scales_.GetV(kVBOModeSurface), lo, hi);
  return hi;
}

// Sends the window a complete record. Fields that do not apply to the mode keep their defaults and
// are marked as disabled.
void TVBOEllMultiTaskPanel::SyncControls() {
  if (!Window) return;
  TVBOPanelControls c;
  c.Mode = mode_;
  c.ScalesEnabled = VBOModeHasScales(mode_);
  if (c.ScalesEnabled) {
    c.H = scales_.GetH(mode_);
    c.V = scales_.GetV(mode_);
  }
  c.LevelEnabled = mode_ == kVBOModeMyMz;
  // The control counts one lower than the driver: the driver's level 1 is shown as 0.
  if (c.LevelEnabled && MultiDesktop && MultiDesktop->Driver)
    c.Level = MultiDesktop->Driver->GetCurrentLevel(viewId_) - 1;
  Window->ShowPanelControls(c);
}

void TVBOEllMultiTaskPanel::PanelEntered() {
  SyncControls();
  if (Window) Window->BindViewActions(this);
}

// Section modes frame the section box with the margin of their mode, the surface frames its
// measured projection, and the other modes frame their diagram by ranges and scales.
void TVBOEllMultiTaskPanel::GetModelExtent(double& xMin, double& yMin, double& xMax, double& yMax) {
  TVBOExtents e;
  if (VBOModeShowsSection(mode_)) {
    Update(VBOChanges({kVBOChangeExtents}));
    const TVBOWindowData* data = Data();
    const double margin = mode_ == kVBOModeSection ? kVBOSectionMargin : kVBOEccentricityMargin;
    e = data ? VBOSectionExtents(data->HasGeometry(), data->SectionBox, margin) : kVBOEmptySectionExtents;
  } else if (mode_ == kVBOModeSurface && Surface) {
    // The surface frames what its axes and wireframe cover as the view is
    // turned now; with nothing to measure it keeps the start window.
    e = VBODiagramExtents(mode_, Ranges(), scales_.GetH(mode_), scales_.GetV(mode_));
    const TVBOExtent2D s = Surface->Extents();
    // Both sides need a positive length; a picture squeezed to a line or a point would give a
    // window without area.
    if (!s.Empty() && s.XMax > s.XMin && s.YMax > s.YMin) {
      // The margin is 7.5 % on each side: a width from 10 to 50 gets 3 on both ends and is framed
      // from 7 to 53.
      const double mx = 0.075 * (s.XMax - s.XMin), my = 0.075 * (s.YMax - s.YMin);
      e = TVBOExtents{s.XMin - mx, s.YMin - my, s.XMax + mx, s.YMax + my};
    }
  } else {
    e = VBODiagramExtents(mode_, Ranges(), scales_.GetH(mode_), scales_.GetV(mode_));
  }
  xMin = e.XMin;
  yMin = e.YMin;
  xMax = e.XMax;
  yMax = e.YMax;
}

// ---- the check page's desktop ----

TVBOMultiTaskDesktop::TVBOMultiTaskDesktop(TComponent* AOwner, TWinControl* parent, TVBOWindowLink* window,
                                           TColumnProgress progress)
    : TKorvTaskDesktop(AOwner, parent), Window(window) {
  Driver = std::make_unique<TEUCinoutdrw>(std::move(progress));
}

TVBOMultiTaskDesktop::~TVBOMultiTaskDesktop() {
  // The panels draw from the driver: they go first.
  ClearPanels();
  Driver.reset();
}

void TVBOMultiTaskDesktop::CreateContents() {
  // Reset before the base class builds the contents, so that panels made there number their lists
  // from the start again.
  ListCounter = 0;
  TKorvTaskDesktop::CreateContents();
}

void TVBOMultiTaskDesktop::CreateFirstPanel() { AddPanel(TVBOEllMultiTaskPanel::Create(this, 0, 0, 1, 1, 0)); }

void TVBOMultiTaskDesktop::CreateSplitPanel(TTaskPanel* source, float left, float top, float width, float height) {
  auto* from = dynamic_cast<TVBOEllMultiTaskPanel*>(source);
  // A source that is not a result panel has no mode or view to copy, so no panel is added.
  if (!from) return;
  AddPanel(TVBOEllMultiTaskPanel::CreateFrom(from, left, top, width, height));
}

// Panels are counted from 1. A panel of another class gives null, which the loops below skip.
TVBOEllMultiTaskPanel* TVBOMultiTaskDesktop::ResultPanel(int32_t index) const {
  return dynamic_cast<TVBOEllMultiTaskPanel*>(GetPanel(index));
}

TVBOEllMultiTaskPanel* TVBOMultiTaskDesktop::ActiveResultPanel() const {
  return dynamic_cast<TVBOEllMultiTaskPanel*>(ActivePanel());
}

void TVBOMultiTaskDesktop::RebuildAll() {
  for (int32_t i = 1; i <= PanelCount(); ++i)
    if (TVBOEllMultiTaskPanel* p = ResultPanel(i)) p->InvalidateAll();
}

// Sets the given bits in each result panel's Pending, while RebuildAll calls the panels' own
// InvalidateAll without kinds.
void TVBOMultiTaskDesktop::InvalidateAll(const TVBOChanges& kinds) {
  for (int32_t i = 1; i <= PanelCount(); ++i)
    if (TVBOEllMultiTaskPanel* p = ResultPanel(i)) p->Invalidate(kinds);
}

bool TVBOMultiTaskDesktop::UpdateAll(const TVBOChanges& kinds) {
  bool ok = true;
  // Update stands before ok in the condition, so a failure does not keep later panels from
  // updating: with the second of three failing, the third still runs and the result is false.
  for (int32_t i = 1; i <= PanelCount(); ++i)
    if (TVBOEllMultiTaskPanel* p = ResultPanel(i)) ok = p->Update(kinds) && ok;
  return ok;
}

void TVBOMultiTaskDesktop::SetAllSceneBounds() {
  for (int32_t i = 1; i <= PanelCount(); ++i)
    if (TVBOEllMultiTaskPanel* p = ResultPanel(i)) p->SetBox(p->GetSceneMin(), p->GetSceneMax());
}

// hBox and vBox still belong to the mode being left, so they are stored before SetMode fills the
// boxes anew. Leaving mode 1 for mode 2 with 1.5 in hBox stores 1.5 under mode 1, and the box then
// shows mode 2's own value.
void TVBOMultiTaskDesktop::ChooseMode(uint8_t mode, double hBox, double vBox) {
  TVBOEllMultiTaskPanel* p = ActiveResultPanel();
  if (!p || mode >= kVBOModeCount || mode == p->GetMode()) return;
  // The boxes show the old mode's scales only where it has them; modes 0
  // and 5 keep the values of the last mode shown in the disabled boxes.
  if (VBOModeHasScales(p->GetMode())) {
    p->SetScaleH(p->GetMode(), hBox);
    p->SetScaleV(p->GetMode(), vBox);
  }
  p->SetMode(mode);
}

void TVBOMultiTaskDesktop::ApplyScaleH(double value) {
  TVBOEllMultiTaskPanel* p = ActiveResultPanel();
  if (!p) return;
  p->SetScaleH(p->GetMode(), value);
  // Has to follow the new scale, from which the scene box is computed.
  SetAllSceneBounds();
  p->Invalidate(VBOChanges({kVBOChangeRedraw}));
  // In surface mode the scale is part of the compiled scene, so redrawing the old lists would not
  // show it.
  if (p->GetMode() == kVBOModeSurface) p->InvalidateAll();
}

// The counterpart of ApplyScaleH for the other scale, with the same order of steps.
void TVBOMultiTaskDesktop::ApplyScaleV(double value) {
  TVBOEllMultiTaskPanel* p = ActiveResultPanel();
  if (!p) return;
  p->SetScaleV(p->GetMode(), value);
  SetAllSceneBounds();
  p->Invalidate(VBOChanges({kVBOChangeRedraw}));
  if (p->GetMode() == kVBOModeSurface) p->InvalidateAll();
}

// Halves the active panel, or returns false without touching anything while the desktop is busy.
// On the way out the busy state ends before the autosave timer resumes, since locals are destroyed
// in reverse order.
bool TVBOMultiTaskDesktop::SplitActive(bool vertical) {
  if (!TryBeginBusy()) return false;
  TVboAutoSaveSuspended rest;
  TScopeExit idle{[this] { EndBusy(); }};
  const int32_t index = GetActiveIndex();
  if (vertical)
    SplitVertical(index, 0.5);
  else
    SplitHorizontal(index, 0.5);
  return true;
}

bool TVBOMultiTaskDesktop::CloseActive() {
  TVboAutoSaveSuspended rest;
  // The last panel stays, as the desktop is never closed down to none here.
  if (PanelCount() <= 1) return false;
  ClosePanel(GetActiveIndex(), true, false);
  return true;
}

// -1 means no glyph at all: no active result panel, not on the check page, or not in surface mode.
// 0 is a real answer, shared by the shadings not listed.
int32_t TVBOMultiTaskDesktop::DisplayModeGlyph() const {
  const TVBOEllMultiTaskPanel* p = ActiveResultPanel();
  if (!p || !Window || !Window->WindowData().CheckPage || p->GetMode() != kVBOModeSurface) return -1;
  switch (p->Shading()) {
    case shWireFrame:
      return 14;
    case shSolidEdges:
      return 15;
    default:
      return 0;
  }
}
