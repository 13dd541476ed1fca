// The model view desktop: the client area of the main window in which the
// open model is shown. It owns the model database, hears its events (open,
// save, snapshots, restores, parts and section lines, design results,
// errors, progress) and passes them to the views; it is the one way from
// tools and windows to the views (the active view, view N, broadcasts to
// every view); it forwards undo and redo to the database's history; and it
// keeps the arrangement of its views in the model (stored layouts) and
// rebuilds it when a model is opened or a layout step is undone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/DataBaseUndoFwd.h"
#include "foundation/stores/UndoManagerFwd.h"
#include "model/stores/DBErrorList.h"
#include "ui/views/TaskDesktop.h"
#include "ui/views/ViewChangeSet.h"
#include "ui/views/ViewStateRec.h"

struct TDBChangeSet;
class TKorvDataBase;
class TPaintDevice;
class TDBSzabvanyObj;
class TDesktopUndo;
class TViewData;
class TViewPanel;
struct TViewSwitches;
struct TCoordWindowState;
struct TViewStateRec;
struct TLayerRec;
class TSwapLong;
class TPopupMenu;

// Messages of the desktop's own window: a deferred error text, and a
// deferred error list (its code in the first parameter).
constexpr UINT WM_DESKTOP_DEFERRED_ERROR = WM_USER + 514;
constexpr UINT WM_DESKTOP_DEFERRED_ERRORS = WM_USER + 515;

// Undo masks: the desktop's own steps (closing a panel, moving a splitter)
// carry the layout; a step holding bit 9 carries it, bit 10 its views.
constexpr uint16_t kLayoutStepMask = 0x0A00;
constexpr uint16_t kStepLayoutBit = 0x0200;
constexpr uint16_t kStepViewsBit = 0x0400;

// Texts the desktop shows.
enum TDesktopText : int32_t {
  kTextClosePanelStep = 3,
  kTextMoveSplitterStep = 4,
  kTextLayoutNotRestored = 2841,
  kTextLayoutNotStored = 2842,
  kTextLayoutDamaged = 12727,
};

// What the desktop needs of the main window and of the windows around the
// views that do not exist yet; each unset hook does nothing or gives the
// neutral answer written beside it.
struct TModelDesktopShell {
  // The coordinate window's state, and taking one (after open and restore).
  std::function<bool(TCoordWindowState& state)> GetCoordWindowState;  // false: no window
  std::function<void(const TCoordWindowState& state)> SetCoordWindowState;
  // The coordinate window back to the origin and its default place (new model).
  std::function<void()> ResetCoordWindow;
  // The coordinate window re-lays its fields after a change of units.
  std::function<void()> CoordWindowUnitsChanged;
  // The main window's work page (0 to 7): the one shown, and showing one.
  std::function<int32_t()> WorkPage;  // 0
  std::function<void(int32_t page)> ShowWorkPage;
  // The main window's result page combos refreshed after a change of units.
  std::function<void()> RefreshResultCombos;
  // The error list dialog (title, list, kind, mode, text); unset: a warning.
  std::function<void(const std::string& title, TDBErrorList& errors, int32_t kind, int32_t mode,
                     const std::string& text)>
      ShowErrorList;
  // The selection palette and the line-division parameters to their
  // defaults (new model).
  std::function<void()> ResetPalettes;
  // The language text of an error (code, two values, text); unset:
  // "Error code: " and the code.
  std::function<std::string(int32_t code, int32_t a, int32_t b, const std::string& text)> ErrorText;
};
extern TModelDesktopShell ModelDesktopShell;

// What the user holds down while a long drawing runs.
struct THeldInput {
  bool AbortKey = false;  // Esc, Cancel or the keypad's + or -
  uint32_t Buttons = 0;   // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON
  int32_t X = 0, Y = 0;   // the pointer on the screen
};

class TModellViewDesktop : public TKorvTaskDesktop {
 public:
  TModellViewDesktop(TComponent* AOwner, TWinControl* parent);
  ~TModellViewDesktop() override;

  // The program's model view desktop: the one made last and not yet freed;
  // nullptr while there is none. The model-view tasks work in it.
  static TModellViewDesktop* Current();

  // --- fields ---
  std::unique_ptr<TKorvDataBase> Database;
  TErrorRecA PendingErrors;
  std::vector<TViewChangeSet> SavedInvalid;

  // --- the task desktop's operations ---
  void Reset() override;
  void ClearPanels() override;
  void CreateContents() override;
  void BeforeClosePanel(int32_t index) override;
  void BeforeMoveSplitter(int32_t index) override;
  void CreateFirstPanel() override;
  void CreateSplitPanel(TTaskPanel* source, float left, float top, float width, float height) override;

  // --- views ---
  // The 1-based position of the view whose dimension texts are being built; 0 otherwise.
  int32_t CurrentView = 0;
  TViewPanel* ActiveView() const;
  // 1-based; nullptr for a bad index.
  TViewPanel* View(int32_t index) const;
  int32_t ViewCount() const { return PanelCount(); }
  bool GetActiveSwitch(int32_t n) const;
  int32_t GetLayoutIndex() const;
  void SetLayoutIndex(int32_t index);
  TDBSzabvanyObj& GetDesignCodeObject() const;
  void SetFocusOnMouseEnter(bool on);
  // The pop-up menu a right click opens on a view (the main window's): every
  // view takes it, and so does each view made later.
  void SetViewPopupMenu(TPopupMenu* menu);
  TPopupMenu* ViewPopupMenu() const { return viewPopup_; }

  // --- broadcasts, panel 1 first ---
  void InvalidateAllViews(const TViewChangeSet& set);
  // The placing flag of every view.
  void SetPlacingFlag(uint8_t value);
  void ValidateAllViews(const TViewChangeSet& set);
  void NotifyAllViews(const TViewChangeSet& set);
  // Invalidate, then dispatch.
  void UpdateAllViews(const TViewChangeSet& set);
  void SetDisplaySwitch(int32_t n, uint8_t value);
  void SetDisplaySwitches(const TViewSwitches& switches);
  // Every view's info panel tells what its view shows now.
  void RefreshInfoPanels();
  // The result display of every view: a result page's record shown, no
  // result, the result objects bound again (notify: the views update their
  // result bits), another case (the load selection cleared when it changes).
  void SelectResultPageAllViews(int32_t page);
  // Everything unselected when anything is selected or marked; the views
  // redrawn when asked. (The architectural model, whose selection is
  // cleared likewise, is not read yet.)
  void ClearSelection(bool redraw);
  void ClearResultDisplayAllViews();
  void BindResultsAllViews(bool notify);
  void SelectCaseAllViews(int32_t caseNo);
  // Every view that shows results applies its case again, as the model's
  // result sets now hold it (after a save or a recovery), and is redrawn.
  void RefreshResultViews();
  void SuspendAllViews();
  void ResumeAllViews();
  void BeginPaintAllViews();
  void EndPaintAllViews();
  // Painting suspended and every invalid set put aside, to be applied once
  // at the end (dropped when the number of views changed meanwhile).
  void BeginViewUpdate();
  void EndViewUpdate();
  void SaveFitDepth(std::vector<bool>& fit) const;
  void RestoreFitDepth(const std::vector<bool>& fit);
  // After a geometric transformation of the model.
  void GeometryChanged();

  // --- undo ---
  TDesktopUndo& Undo() const { return *undo_; }
  void GetUndoStepName(int32_t index, std::string& name) const;
  void GetUndoStepInfo(int32_t index, std::string& name, TUndoTime& time) const;
  bool CanUndo() const;
  bool CanRedo() const;
  void UndoStep();
  void RedoStep();
  void UndoSteps(int32_t steps);
  void RedoSteps(int32_t steps);
  bool IsModified() const;
  void MarkModelChanged();
  void MarkSaved();
  void SaveUndoStep(const std::string& name, uint16_t mask);
  void BeginUndoStep(const std::string& name, uint16_t mask);
  void EndUndoStep(const std::string& newName);
  void RollBackUndoStep();
  void DiscardUndoStep();
  void AppendUndoStepName(const std::string& text);
  void SetUndoChangeEvent(TUndoChangeEvent event);
  void SetUndoEnabled(bool on);
  bool UndoEnabled() const;
  // The undo group: a tool that groups its actions records a step only when
  // NeedsUndoStep (no step yet, or the current step is not the marked one),
  // then marks the current step; ClearUndoGroup makes the next action record
  // a step of its own. The mark does not make the model count as changed.
  void ClearUndoGroup();
  void MarkUndoGroup();
  bool NeedsUndoStep() const;

  // --- highlights: one entity (or a list) redrawn at once into the current
  // picture of view `view` (0: every view), without a repaint ---
  void HighlightLines(const int32_t* lines, int32_t last, bool highlight, bool withPaint, int32_t view);
  void HighlightNodes(const int32_t* nodes, int32_t last, bool highlight, bool withPaint, int32_t view);
  void HighlightMidsideNode(int32_t line, bool highlight, bool withPaint, int32_t view);
  void HighlightSurface(int32_t surface, bool highlight, bool withPaint, int32_t view);
  void HighlightSupport(int32_t support, bool highlight, bool withPaint, int32_t view);
  void HighlightDomain(int32_t domain, int32_t contour, bool selectedOnly, bool withPaint, int32_t view);
  void HighlightLoad(int32_t load, bool highlight, bool pick, bool withPaint, int32_t view);
  // One load record drawn at once in view `view` (0: every view) where the
  // view shows its case: the loads are drawn again into the picture, the
  // rest of it kept, and the screen refreshed. Erasing marks the loads for
  // the next repaint.
  void DrawLoad(int32_t load, bool erase, int32_t view);
  void HighlightDimension(int32_t dimension, bool highlight, bool withPaint, bool pick, int32_t view);
  void HighlightArchObject(int32_t object, bool highlight, bool withPaint, int32_t view);
  void HighlightReference(int32_t reference, bool highlight, bool withPaint);
  void HighlightInterface(int32_t element, bool highlight, bool withPaint);

  // A long drawing stops for an abort key held in the active view or the
  // right button held on any view.
  bool AbortByInput(const THeldInput& held) const;

  // --- pictures ---
  // A new metafile of the whole desktop, or of the active view alone.
  std::unique_ptr<TMetafile> CreateDesktopMetafile(bool wholeDesktop);
  class TViewGenerator& Generator() const { return *generator_; }

  // --- model life cycle ---
  // A new, empty model with one default view.
  void ResetModel();
  void UnitsChanged();
  // Every view shows the whole model; the model does not count as changed.
  void FitAllViews();
  // An opened model appears framed, whatever windows its views were saved
  // with; off, the views keep them.
  bool FitViewsOnOpen = false;

  // --- layouts kept in the model ---
  void SaveLayout(int32_t a);
  // Rebuilds the panels from layout a, or one default view; a damaged
  // layout also ends in one default view and throws ELayoutDamaged.
  void RestoreLayout(int32_t a);
  void ReapplyLayoutViews(int32_t a);
  int32_t GetStoredViewCount(int32_t a) const;
  // All zeros when the layout or the position does not exist.
  void ReadStoredView(int32_t a, int32_t i, TViewStateRec& r) const;
  void WriteStoredView(int32_t a, int32_t i, const TViewStateRec& r);

  // --- database events ---
  bool DoAfterOpen();
  bool DoBeforeSave();
  void DoBeforeSnapshot(const TUndoStepRec& step);
  void DoAfterRestore(const TUndoStepRec& step);
  void DoPartAdded(int32_t part);
  void DoPartDeleted(int32_t part);
  void DoSectionLineAdded(int32_t line);
  void DoSectionLineDeleted(int32_t line);
  void DoSectionPlaneAdded(int32_t plane);
  void DoSectionPlaneDeleted(int32_t plane);
  // Design results of result ids first..last were computed again.
  void DoDesignResultsChanged(int32_t first, int32_t last);
  // Background layers deleted (the kept map: 0 for a dropped layer) or added: every view's layer flags follow.
  void DoLayersDeleted(const TSwapLong& kept);
  void DoLayerAdded(const TLayerRec& layer);
  // A storey inserted into the architectural model: every view's storey
  // tables take it. The model has no architectural model yet, so nothing
  // sends it.
  void DoStoreyInserted(int32_t storey, bool on);
  void DoModelChanging(const TDBChangeSet& changes);
  void DoModelChecked(bool changed);
  void ShowModelErrors(int32_t code);
  void DoDeferredErrorList(int32_t code);
  void DoError(int32_t code, int32_t a, int32_t b, const std::string& text);
  void DoDeferredError(int32_t code, int32_t a, int32_t b, const std::string& text);

 protected:
  void WndProc(TMessage& msg) override;
  void Notification(TComponent* c, TOperation op) override;

 private:
  TViewPanel* AddViewFromRecord(const TViewStateRec& r, int32_t splitIndex, float left, float top, float width,
                                float height);
  void RestoreStoredView(int64_t k, bool resetFrame);
  bool LayoutCoversDesktop() const;
  void ReapplyStoredView(int64_t k, TViewPanel* panel);
  void FillVisibility(int64_t k, TViewPanel* panel);
  void HookDatabase();
  // The redraw on the OpenGL picture (context made current and released),
  // the labels on the GDI picture when asked, and the display lists marked.
  using TRedraw = std::function<void(TViewPanel& v, TPaintDevice* device, bool labelsOnly, const uint32_t* parts)>;
  void Highlight(int32_t view, uint32_t glParts, bool labels, uint16_t lists, const TRedraw& redraw);
  template <class F>
  void ForEachView(F&& f) const {
    for (int32_t i = 1; i <= ViewCount(); ++i)
      if (TViewPanel* v = View(i)) f(*v);
  }

  std::unique_ptr<TDesktopUndo> undo_;
  std::unique_ptr<class TViewGenerator> generator_;
  std::unique_ptr<class TDesktopProgress> progress_;
  // Set by a restore that rebuilt the panels, for the after-open steps.
  bool restoring_ = false;
  TPopupMenu* viewPopup_ = nullptr;
};
