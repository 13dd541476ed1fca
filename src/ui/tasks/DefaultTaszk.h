// The idle task of the model views (level 1): a click picks the object
// under the cursor, a click on empty space clears the selection or starts
// the palette's selection shape, a press on a draggable object and a move
// of two pixels starts a drag, the modifier keys switch the palette's mode
// while they are held, and select-all and Delete go to its command
// processor. While a tool runs above it the selection is kept and the
// autosave waits. The page tasks derive from it; so does the modal
// selection. Its select-and-highlight routines draw one changed object at
// once in every view.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/geometry/VectorGeom.h"
#include "ui/tasks/tskKorv.h"

class TChainFile;
class TKorvDataBase;
class TKijeloloState;
class TViewPanel;

class TDefaultTaszk : public TKorvTaszk {
 public:
  // Temporary modes: which modifiers override the palette's mode.
  static constexpr uint8_t kTempNone = 0, kTempShift = 1, kTempCtrl = 2, kTempShiftAlt = 3, kTempCtrlAlt = 4,
                           kTempShiftCtrl = 5, kTempShiftCtrlAlt = 6, kTempAlt = 7;
  // Restriction bits: picks work on the node mark; surfaces only with
  // reinforcement parameters; a picked line selects its chain.
  static constexpr uint8_t kMarkMode = 0x01, kReinforcedOnly = 0x02, kChainMode = 0x04;
  // The hover delays while the idle task is active and otherwise.
  static constexpr uint32_t kActiveHover = 400, kInactiveHover = 2000;

  static TAzonKindSet DefaultDraggableKinds();
  static TAzonKindSet DefaultPickKinds();
  static TObjKindSet DefaultPaletteKinds();
  // Kinds a click treats as empty space.
  static bool IsSnapOnlyKind(int32_t kind);

  explicit TDefaultTaszk(int32_t level = 1);
  ~TDefaultTaszk() override;

  // --- fields ---
  bool ClickedSinceModifier = false;
  bool PausedBySuspend = false;
  bool PageIdle = true;
  TAzonKindSet DraggableKinds;
  bool DragArmed = false;
  int32_t PressX = 0, PressY = 0;
  TAzonositasRec PressedHit{};
  uint8_t TemporaryMode = kTempNone;
  uint8_t DeleteDialogVariant = 0;
  uint8_t SavedPaletteMode = 0;
  TAzonKindSet PickKinds;
  TObjKindSet PaletteKinds;
  uint8_t Restriction = 0;
  // The line chain's state.
  bool ChainPlane = false;
  int32_t LastChainLine = 0;
  TVector3 ChainPlanePoints[3];
  // The model's node-to-line index (not owned), stored by PrepareFilterWindows.
  TChainFile* NodeLines = nullptr;

  // --- task events ---
  uint8_t GetOptions() override;
  void Start() override;
  void InitCursor() override;
  void Activate() override;
  void Deactivate() override;
  void Suspend(TTaskObj* newTask) override;
  void Resume() override;
  void Execute() override;
  void KeyDown(TTaskPanel* panel, WORD& key, TShiftState shift) override;
  void KeyPress(TTaskPanel* panel, char32_t& ch, TShiftState shift) override;
  void KeyUp(TTaskPanel* panel, WORD& key, TShiftState shift) override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  void SelectAllHook() override;
  void DblClick(TTaskPanel* panel) override;
  void MouseDown(TTaskPanel* panel, TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseUp(TTaskPanel* panel, TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseMove(TTaskPanel* panel, TShiftState shift, int32_t x, int32_t y) override;
  bool ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) override;

  // --- its own events ---
  virtual void StartDrag(const TAzonositasRec& hit);
  // Asked before a picked line is selected the standard way; true: handled.
  virtual bool LinePicked(int32_t line, bool newState, bool redraw);
  // A single object clicked without modifiers; the page tasks open its tool.
  virtual void EditObject(const TAzonositasRec& hit);

  // --- operations ---
  void EndTemporaryMode();
  void ResetSelectionTools();
  void RebuildPickKinds();
  void PickUnderCursor(bool redraw);
  void SelectAllHook(uint8_t mode);
  void SetPaletteKinds(const TObjKindSet& kinds);
  void SelectAllObjects();
  void PrepareFilterWindows();
  void ApplyFilter();
  bool HasSelection();
  void PickObject(const TAzonositasRec& hit, bool redraw);
  void SaveSelection();
  void StartShapeTask(int32_t shape);
  void ClearSelection();
  bool PrepareDrag();
  bool IsUnselected(const TAzonositasRec& hit);

  // --- what the routines work on ---
  TKorvDataBase* Database() const;
  // The active view; nullptr without one.
  TViewPanel* ActiveView() const;
  // The palette the task obeys; nullptr when there is none.
  TKijeloloState* Palette() const;

  // --- palette-filter queries ---
  TObjKindSet GetPaletteFilter() const;
  bool FilterHasNodes() const;
  bool FilterHasSecondaryLines() const;
  bool FilterHasLineElements() const;
  bool FilterHasSurfaces() const;
  bool FilterHasDomains() const;
  bool FilterHasSupports() const;
  bool FilterHasLineSurfaceSupports() const;
  bool FilterHasReferences() const;
  bool FilterHasLoads() const;
  // The selection of architectural objects answers true to the end, also
  // once its palette is put back.
  virtual bool FilterHasArchObjects() const;
  bool FilterHasDimensions() const;

  // --- select and highlight, one object each ---
  void SelectNode(int32_t node, bool state, bool detach);
  void MarkNode(int32_t node, bool state, bool detach);
  void SelectLine(int32_t line, bool state, bool detach);
  void SelectSecondaryLine(int32_t line, bool state, bool detach);
  void SelectSurface(int32_t surface, bool state, bool detach);
  void SelectDomain(int32_t domain, bool state, bool detach);
  void SelectDomainHole(int32_t domain, int32_t hole, bool state, bool detach);
  void SelectSupport(int32_t support, bool state, bool detach);
  void SelectInterface(int32_t element, bool state, bool detach);
  void SelectReference(int32_t reference, bool state, bool detach);
  void SelectLoad(int32_t load, bool state, bool detach);
  void SelectArchObject(int32_t object, bool state, bool detach);
  void SelectDimension(int32_t dimension, bool state, bool detach, bool redraw);

  // --- groups: flags only, the views invalidated once ---
  void SelectStructuralElement(int32_t element, bool state, bool detach);
  void SelectRigidBody(int32_t body, bool state, bool detach);
  void SelectLineChain(int32_t line, bool detach);
  void UpdateChainPlane(int32_t line);
  bool TakeChainPlanePoint(int32_t node, const TVector3& a, const TVector3& b);
  bool IsLineInChainPlane(int32_t line) const;
  void FollowChain(int32_t start, int32_t stop, int32_t line, bool state);
  void DeselectNonInterfaceLines();

  // --- edit actions of the page tasks ---
  void EditNodalSupport(const TAzonositasRec& hit);
  void EditLineSupport(const TAzonositasRec& hit);
  void EditSurface(const TAzonositasRec& hit);
  void EditDomain(const TAzonositasRec& hit);
  void EditLine(const TAzonositasRec& hit);
  void EditInterface(const TAzonositasRec& hit);
  void EditReference(const TAzonositasRec& hit);
  void EditRuler(const TAzonositasRec& hit);
  void EditDimension(const TAzonositasRec& hit);

  // The first line support on a line; 0 when none.
  int32_t LineSupportOf(int32_t line) const;
  // The support display of the active view (on without a view).
  bool SupportDisplayOn() const;
  bool LoadDisplayOn() const;
  bool ReferenceDisplayOn() const;
  // The selection part of every view drawn anew.
  void InvalidateSelection();

 private:
  // The highlight protocol of one object: its flag, then its drawing.
  void SetAndDraw(bool state, bool detach, const std::function<bool()>& isSet, const std::function<void(bool)>& set,
                  const std::function<void(bool)>& draw);
  // Makes sure the edit action's object is the selection.
  void SelectForEdit(const TAzonositasRec& hit, bool selected);
  void StartTool(std::unique_ptr<TTaskObj> tool);
};

// The idle task a work page starts (0 geometry ... 7 steel); later
// subsystems put their page tasks in place of the bare default task.
using TPageTaskFactory = std::function<std::unique_ptr<TDefaultTaszk>()>;
TPageTaskFactory& PageTaskFactory(int32_t page);
// The delete dialog's variant of a page: the page itself on the model pages
// (0-2), 3 on every result and design page.
uint8_t DeleteVariantOfPage(int32_t page);
// A new idle task for the page, from its factory.
std::unique_ptr<TDefaultTaszk> CreatePageTask(int32_t page);
