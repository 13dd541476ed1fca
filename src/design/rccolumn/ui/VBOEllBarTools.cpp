/*
 * Builds the bar editing controls of the column window's input page and connects them to the
 * editor's tasks. The constructor creates buttons and boxes, fills the value lists, gives the
 * named actions their handlers and fills the callbacks through which a running task reads the
 * boxes and the page. A changed box first informs the current task and then passes its value to
 * the cover upkeep, while an action ends the running tool before it starts another. Start must run
 * before the idle task, and with it the tools, can be used; Stop takes both back and is also run
 * by the destructor.
 */
#include "design/rccolumn/ui/VBOEllBarTools.h"

#include <algorithm>
#include <utility>

#include "design/rccolumn/EUCinoutdrw.h"
#include "design/rccolumn/VBOBarSelection.h"
#include "design/rccolumn/VBOEllSession.h"
#include "design/rccolumn/VBOPanelState.h"
#include "design/rccolumn/ui/VBOCoverUpkeep.h"
#include "design/rccolumn/ui/VBOTaskPanels.h"
#include "design/rccolumn/ui/frVBOEll.h"
#include "design/rccolumn/ui/tskVBOVas.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBSzabvanyObj.h"
#include "platform/gdi/PictureStore.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/views/TaskObj.h"

namespace {

// Texts of the tool bar: the tools' captions and hints, the boxes.
constexpr int32_t kBTTextPlace = 4432, kBTTextPlaceHint = 4433, kBTTextLine = 4428, kBTTextLineHint = 4429,
                  kBTTextArc = 4430, kBTTextArcHint = 4431, kBTTextMoveHint = 4448, kBTTextRotateHint = 4449,
                  kBTTextMirrorHint = 1000, kBTTextSelectHint = 291, kBTTextSelectAll = 1513, kBTTextDelete = 4434;
// The operations' names (move, rotate, mirror) caption their actions.
constexpr int32_t kBTTextMove = 11, kBTTextRotate = 12, kBTTextMirror = 13;
constexpr int32_t kBTTextDiameterHint = 4436, kBTTextDiameterBoxHint = 4437, kBTTextCover = 4438,
                  kBTTextCoverBoxHint = 4439, kBTTextCount = 4440, kBTTextCountHint = 4441;
// The smallest diameter and cover the boxes take (m), the cover values
// offered (m) and the one selected at the start.
constexpr double kBarToolsBoxMinimum = 0.001;
constexpr double kBarToolsCovers[] = {0.01, 0.015, 0.02, 0.025, 0.03, 0.035, 0.04, 0.045, 0.05};
// Zero-based index into the list above, so 5 selects 0.035 m, the sixth value; inserting a cover
// before it changes the cover selected at the start.
constexpr int32_t kBarToolsCoverItem = 5;
// The diameters offered when the design code gives none (m), and the one
// selected at the start.
constexpr double kBarToolsDiameters[] = {0.008, 0.010, 0.012, 0.014, 0.016, 0.020, 0.025, 0.028, 0.032};
constexpr double kBarToolsDiameter = 0.016;

TMertekObj* BarToolsQuantity(const char* key) {
  // Quantity kinds are numbered from 1. The key is compared as text, and an unknown key gives
  // nullptr, which BarToolsValueBox passes on to the label as its unit.
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::string(q->key) == key) return GetQuantityObject(k);
  return nullptr;
}

template <class T>
T* BarToolsPlace(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w, int h) {
  // The control belongs to its owner component, as usual in VCL, so the pointers kept in the class
  // are not deleted there.
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}

// A quantity label with its combo of values to the right.
void BarToolsValueBox(TComponent* owner, TWinControl* parent, const char* lname, const char* cname, int x, int labelWidth,
              TMertekObj* unit, TLabelMertek*& lm, TTmrCombo*& co) {
  // The combo is created before the label because the label takes it as its sister. From then on
  // values are read and set through the label in metres, and the combo serves for hints, the
  // enabled state and the update event.
  co = BarToolsPlace<TTmrCombo>(owner, parent, cname, x + labelWidth + 2, 5, 54, 22);
  co->SetWaitingTime(2000);
  lm = BarToolsPlace<TLabelMertek>(owner, parent, lname, x, 9, labelWidth, 16);
  lm->MoveSisterRunTime = false;
  lm->SetSister(co);
  lm->SetMertek(unit);
  lm->SetMinValue(kBarToolsBoxMinimum);
}

}  // namespace

TVBOEllBarTools::TVBOEllBarTools(TfrmVBOEll& window) : Window(window) {
  TfrmVBOEll& w = Window;
  TPanel* bar = w.pnlInputTools;
  // After the five buttons of the window's tool bar: the six tool buttons,
  // the diameter, cover and count boxes.
  int x = 474;
  // Each call advances x by 38 for a 36 pixel wide button, so six buttons take x from 474 to 702
  // and the order of the calls below is the order on the bar.
  const auto button = [&](const char* name, const char* glyph) {
    auto* b = BarToolsPlace<TSpeedButton>(&w, bar, name, x, 4, 36, 25);
    // The six buttons share one group, and AllowAllUp lets the pressed one come up without another
    // going down, as happens when RunTool unchecks the action of a refused tool.
    b->SetGroupIndex(-4);
    b->AllowAllUp = true;
    b->SetGlyphFile(PictureFolder() + glyph + ".bmp");
    x += 38;
    return b;
  };
  btnKoordEsBetonfedes = button("btnKoordEsBetonfedes", "VBO_BAR_COVER");
  btnKiosztas = button("btnKiosztas", "VBO_BAR_LINE");
  btnKorKiosztas = button("btnKorKiosztas", "VBO_BAR_ARC");
  btnEltol = button("btnEltol", "VBO_BAR_MOVE");
  btnForgat = button("btnForgat", "VBO_BAR_ROTATE");
  btnTukroz = button("btnTukroz", "VBO_BAR_MIRROR");
  // With x at 702 the label starts at 704 and its combo at 746, ending at 800; the step of 100
  // then puts the cover label at 802. A wider label or combo needs a larger step as well.
  BarToolsValueBox(&w, bar, "lblmAtmero", "cmbAtmero", x + 2, 40, BarToolsQuantity("DIAMETER"), lblmAtmero, cmbAtmero);
  lblmAtmero->SetCaption("");
  lblmAtmero->SetHint(ProgramText(kBTTextDiameterHint));
  cmbAtmero->SetHint(ProgramText(kBTTextDiameterBoxHint));
  x += 100;
  BarToolsValueBox(&w, bar, "lblmBetonfedes", "cmbBetonfedes", x, 74, BarToolsQuantity("XSECTIONSIZE"), lblmBetonfedes,
                   cmbBetonfedes);
  lblmBetonfedes->SetCaption(ProgramText(kBTTextCover));
  cmbBetonfedes->SetHint(ProgramText(kBTTextCoverBoxHint));
  x += 132;
  lblNdb = BarToolsPlace<TLabel>(&w, bar, "lblNdb", x, 9, 26, 16);
  lblNdb->SetCaption(ProgramText(kBTTextCount));
  tseNdb = BarToolsPlace<TTmrSpinEdit>(&w, bar, "tseNdb", x + 26, 5, 38, 22);
  tseNdb->SetEditType(edtInteger);
  // The count starts at 1 and cannot go below it; BarsInRow applies the same lower limit again
  // when it reads the box.
  tseNdb->MinValueF = 1;
  tseNdb->MaxValueF = 999999999;
  tseNdb->SetValue(1);
  tseNdb->UpdateOnButtons = true;
  tseNdb->SetWaitingTime(2000);
  tseNdb->SetHint(ProgramText(kBTTextCountHint));
  for (TControl* c : {static_cast<TControl*>(cmbAtmero), static_cast<TControl*>(cmbBetonfedes),
                      static_cast<TControl*>(tseNdb), static_cast<TControl*>(lblmAtmero)})
    c->SetShowHint(true);

  // The values offered: the design code's bar diameters, the nine covers.
  TValueList diameters;
  // Without a design code, or with one that fills in nothing, the list stays empty and the fixed
  // diameters take over, so the call of front() below always has a value.
  if (const TDBSzabvanyObj* code = w.DesignCode()) code->FillRebarDiameters(diameters);
  if (diameters.Values.empty()) diameters.Values.assign(std::begin(kBarToolsDiameters), std::end(kBarToolsDiameters));
  for (double d : diameters.Values) lblmAtmero->AddValue(d);
  lblmAtmero->UpdateComboItems();
  // 0.016 m is looked up with a tolerance of 1e-6 m, since the code's diameters are floating point
  // values. If the code does not offer it, the first diameter of the list is set instead.
  const int32_t d0 = lblmAtmero->FindValueNear(0, 1e-6, kBarToolsDiameter);
  if (d0 >= 0)
    lblmAtmero->SetItemIndex(d0);
  else
    lblmAtmero->SetValueExt(diameters.Values.front());
  for (double c : kBarToolsCovers) lblmBetonfedes->AddValue(c);
  lblmBetonfedes->UpdateComboItems();
  lblmBetonfedes->SetItemIndex(kBarToolsCoverItem);
  // The handlers are attached after the boxes were filled, so setting the starting values does not
  // notify a task or touch any bars.
  cmbAtmero->OnUpdate = [this](TObject*) { DiameterChanged(); };
  cmbBetonfedes->OnUpdate = [this](TObject*) { CoverChanged(); };
  tseNdb->OnUpdate = [this](TObject*) { CountChanged(); };

  // The actions.
  BindAction("acKoordEsBetonfedes", kBTTextPlace, kBTTextPlaceHint, [this] { RunTool("acKoordEsBetonfedes"); });
  BindAction("acKiosztas", kBTTextLine, kBTTextLineHint, [this] { RunTool("acKiosztas"); });
  BindAction("acKorKiosztas", kBTTextArc, kBTTextArcHint, [this] { RunTool("acKorKiosztas"); });
  BindAction("acEltol", kBTTextMove, kBTTextMoveHint, [this] { RunTool("acEltol"); });
  BindAction("acForgat", kBTTextRotate, kBTTextRotateHint, [this] { RunTool("acForgat"); });
  BindAction("acTukroz", kBTTextMirror, kBTTextMirrorHint, [this] { RunTool("acTukroz"); });
  BindAction("acSelectAll", kBTTextSelectAll, 0, [this] { SelectAllBars(); });
  BindAction("acDeleteSelected", kBTTextDelete, 0, [this] {
    // The keyboard or a menu may run the action while the results page is shown, so the page is
    // tested here too and not just in UpdateActions.
    if (!TaskManager || Window.CheckPageActive()) return;
    // A running tool is ended first, so that the current task asked for its processor on the next
    // line is not the tool itself.
    TaskManager->EndTasksFrom(kVBOToolLevel);
    if (auto* t = dynamic_cast<TKorvTaszk*>(TaskManager->CurrentTask); t && t->Processor()) t->Processor()->Delete(t);
    Window.UpdateActionStates();
  });
  BindAction("acKijeloles", 0, kBTTextSelectHint, [this] { StartSelection(); });
  const std::pair<TSpeedButton*, const char*> buttons[] = {
      {btnKoordEsBetonfedes, "acKoordEsBetonfedes"}, {btnKiosztas, "acKiosztas"}, {btnKorKiosztas, "acKorKiosztas"},
      {btnEltol, "acEltol"}, {btnForgat, "acForgat"}, {btnTukroz, "acTukroz"}};
  // The actions got their captions and handlers above, before the buttons are linked to them. An
  // action the window does not have leaves its button without one.
  for (const auto& [b, name] : buttons)
    if (TAction* a = Action(name)) b->SetAction(a);

  // The editor's side of the window.
  Editor.Session = w.Session.get();
  Editor.CheckPage = [this] { return Window.CheckPageActive(); };
  // The input page and a results page without an active panel both answer 0.
  Editor.DisplayMode = [this]() -> uint8_t {
    if (!Window.CheckPageActive()) return 0;
    TVBOEllMultiTaskPanel* p = Window.ResultDesktop->ActiveResultPanel();
    return p ? p->GetMode() : 0;
  };
  // Bars count as shown unless a results panel with a valid view number is active and the driver
  // says otherwise; the input page therefore always shows them.
  Editor.ShowBars = [this] {
    TVBOEllMultiTaskPanel* p = Window.CheckPageActive() ? Window.ResultDesktop->ActiveResultPanel() : nullptr;
    TEUCinoutdrw* d = Window.CheckDriver();
    return !p || !d || p->ViewId() < 0 || d->GetShowBars(p->ViewId());
  };
  Editor.UpdateEditActions = [this] { Window.UpdateActionStates(); };
  // The flag is stored before the refresh, so whatever the window works out from UndoOffered
  // already sees the new value.
  Editor.SetUndoAllowed = [this](bool allowed) {
    UndoOffered = allowed;
    Window.UpdateActionStates();
  };
  // The argument is not used: the window works out the action states anew whichever way the entry
  // changes.
  Editor.EnableCancelEntry = [this](bool) { Window.UpdateActionStates(); };
  Editor.DiameterBox = [this] { return Diameter(); };
  Editor.ShowDiameter = [this](double m) { ShowDiameter(m); };
  Editor.ClearDiameter = [this] { ClearDiameter(); };
  Editor.CoverBox = [this] { return Cover(); };
  Editor.CountBox = [this] { return BarsInRow(); };
  Editor.FindAction = [this](const std::string& name) -> TAction* {
    if (TAction* a = Window.LaterAction(name)) return a;
    return nullptr;
  };
  Editor.FindButton = [this](const std::string& name) -> TControl* {
    for (TSpeedButton* b : {btnKoordEsBetonfedes, btnKiosztas, btnKorKiosztas, btnEltol, btnForgat, btnTukroz})
      if (b->Name() == name) return b;
    return nullptr;
  };
  // The boxes' values go to the bars and to the cover region.
  OnDiameterApplied = [this](double m) {
    // CoverUpkeep is looked up when the value arrives, not when the handler is made. An empty box
    // yields 0 and stops here, so clearing the diameter leaves the bars as they are.
    if (Window.CoverUpkeep && m > 0) Window.CoverUpkeep->ApplyDiameter(m);
  };
  OnCoverApplied = [this](double m) {
    if (Window.CoverUpkeep && m > 0) Window.CoverUpkeep->CoverChanged(m);
  };
  // Readers of the window's cover always get a positive value: an empty box gives the default
  // cover, whereas Cover() itself would give 0.
  w.CoverValue = [this] {
    const double c = Cover();
    return c > 0 ? c : kVBOEllDefaultCover;
  };
  InstallColumnEditorTools();
}

TVBOEllBarTools::~TVBOEllBarTools() { Stop(); }

TAction* TVBOEllBarTools::Action(const char* name) const { return Window.LaterAction(name); }

// A caption or hint of 0 leaves the action's own text in place, as the select all and delete
// actions do with their hints. A name the window does not know is skipped silently.
void TVBOEllBarTools::BindAction(const char* name, int32_t caption, int32_t hint, std::function<void()> run) {
  TAction* a = Action(name);
  if (!a) return;
  if (caption > 0) a->SetCaption(ProgramText(caption));
  if (hint > 0) a->SetHint(ProgramText(hint));
  a->OnExecute = [run = std::move(run)](TObject*) { run(); };
}

void TVBOEllBarTools::Start() {
  // The panel and the current editor are set before the idle task starts, so the task begins with
  // this window's editor in place. Without a task manager started_ stays false and a later call
  // can still start the task.
  Editor.Panel = Window.SectionPanel;
  SetVBOEditor(&Editor);
  if (!started_ && TaskManager) {
    started_ = true;
    TaskManager->StartTask(std::make_unique<TVBODefaultTaszk>());
  }
  Window.UpdateActionStates();
}

void TVBOEllBarTools::Stop() {
  // Tasks end while this editor is still the current one. The comparison below then leaves the
  // current editor alone if another one has taken its place, and a second call, such as the
  // destructor's after the window's own, finds nothing left to do.
  if (started_ && TaskManager) TaskManager->EndTasksFrom(kVBOIdleLevel);
  started_ = false;
  if (VBOEditor() == &Editor) SetVBOEditor(nullptr);
  UndoOffered = true;
}

void TVBOEllBarTools::PageChanged() {
  if (!TaskManager || !started_) return;
  TaskManager->EndTasksFrom(kVBOToolLevel);
  // The idle task is activated again only when it is on top; if another task still stands above
  // it, it is left as it is.
  if (TVBODefaultTaszk* idle = IdleTask(); idle && TaskManager->CurrentTask == idle) idle->Activate();
}

TVBODefaultTaszk* TVBOEllBarTools::IdleTask() const {
  if (!TaskManager || !started_) return nullptr;
  // The current task is tried first and the stack searched after it, so the idle task is also
  // found while a tool or selection runs above it.
  if (auto* t = dynamic_cast<TVBODefaultTaszk*>(TaskManager->CurrentTask)) return t;
  for (TTaskObj* t : TaskManager->Stack)
    if (auto* idle = dynamic_cast<TVBODefaultTaszk*>(t)) return idle;
  return nullptr;
}

// Placing tools need a cross-section, while moving, deleting and selecting need at least one bar.
// Starting a selection asks for the idle level and the others for the tool level, so the two can
// be refused separately. Before Start both are refused and only the boxes, which depend on the
// page alone, can be enabled.
void TVBOEllBarTools::UpdateActions() {
  const bool input = !Window.CheckPageActive();
  const TVBOEllSession& s = *Window.Session;
  const bool section = s.Data.CrossSectionIndex > 0;
  const bool bars = s.Columns.BarCount(1) > 0;
  const bool tool = started_ && TaskManager && TaskManager->CanStart(kVBOToolLevel);
  const bool select = started_ && TaskManager && TaskManager->CanStart(kVBOIdleLevel);
  const auto enable = [this](const char* name, bool on) {
    // The six drawing tools also need an entry in the tool table; an action whose tool is not
    // registered stays disabled whatever the state of the section.
    if (TAction* a = Action(name)) a->SetEnabled(on && (FindVBOTool(name) != nullptr));
  };
  enable("acKoordEsBetonfedes", input && tool && section);
  enable("acKiosztas", input && tool && section);
  enable("acKorKiosztas", input && tool && section);
  for (const char* name : {"acEltol", "acForgat", "acTukroz"}) enable(name, input && tool && bars);
  if (TAction* a = Action("acSelectAll")) a->SetEnabled(input && tool && bars);
  if (TAction* a = Action("acDeleteSelected")) a->SetEnabled(input && tool && bars);
  if (TAction* a = Action("acKijeloles")) a->SetEnabled(input && select && bars);
  for (TControl* c : {static_cast<TControl*>(cmbAtmero), static_cast<TControl*>(cmbBetonfedes),
                      static_cast<TControl*>(tseNdb)})
    c->SetEnabled(input);
}

double TVBOEllBarTools::Diameter() const {
  // The text is tested first, so an emptied box gives 0 instead of whatever number the label still
  // holds. Callers take 0 as no value.
  const double v = lblmAtmero->HasSisterText() ? lblmAtmero->ValueExt() : 0;
  return v > 0 ? v : 0;
}

double TVBOEllBarTools::Cover() const {
  const double v = lblmBetonfedes->HasSisterText() ? lblmBetonfedes->ValueExt() : 0;
  return v > 0 ? v : 0;
}

int32_t TVBOEllBarTools::BarsInRow() const { return std::max<int32_t>(tseNdb->ValueInt(), 1); }

void TVBOEllBarTools::ShowDiameter(double metres) {
  // A listed diameter is selected as an item; one that is not in the list, such as 0.018 m among
  // the fixed diameters, is written into the box as a free value.
  const int32_t i = lblmAtmero->FindValueNear(0, 1e-6, metres);
  if (i >= 0)
    lblmAtmero->SetItemIndex(i);
  else
    lblmAtmero->SetValueExt(metres);
}

void TVBOEllBarTools::ClearDiameter() { lblmAtmero->ClearSisterText(); }

void TVBOEllBarTools::DiameterChanged() {
  // A value below the smallest diameter becomes the smallest.
  if (lblmAtmero->HasSisterText() && lblmAtmero->ValueExt() < kBarToolsBoxMinimum) lblmAtmero->SetValueExt(kBarToolsBoxMinimum);
  // The value has been corrected by now, so a typed 0.0004 m reaches the task and the bars as
  // 0.001 m. An empty box is not raised to the minimum and goes on as 0.
  if (TaskManager) TaskManager->Notify(kVBONotifyDiameter, cmbAtmero, 0, 0);
  if (OnDiameterApplied) OnDiameterApplied(Diameter());
}

void TVBOEllBarTools::CoverChanged() {
  if (lblmBetonfedes->HasSisterText() && lblmBetonfedes->ValueExt() < kBarToolsBoxMinimum)
    lblmBetonfedes->SetValueExt(kBarToolsBoxMinimum);
  // The task hears of the change before the cover region is rebuilt and the bars are moved or
  // removed by the handler called next.
  if (TaskManager) TaskManager->Notify(kVBONotifyCover, cmbBetonfedes, 0, 0);
  if (OnCoverApplied) OnCoverApplied(Cover());
}

void TVBOEllBarTools::CountChanged() {
  // The count travels with the notice itself, unlike the diameter and cover, which the task reads
  // through the editor's callbacks.
  if (TaskManager) TaskManager->Notify(kVBONotifyCount, tseNdb, BarsInRow(), 0);
}

void TVBOEllBarTools::RunTool(const char* name) {
  if (Window.CheckPageActive()) return;
  // The previous tool goes before the new one is asked to start, so at most one tool runs and a
  // refused start leaves none running.
  if (TaskManager) TaskManager->EndTasksFrom(kVBOToolLevel);
  if (!StartVBOTool(name)) {
    // Refused or cancelled: the action's button comes up.
    if (TAction* a = Action(name)) a->SetChecked(false);
  }
  Window.UpdateActionStates();
}

void TVBOEllBarTools::SelectAllBars() {
  if (!TaskManager || Window.CheckPageActive()) return;
  TKijeloloState* p = SelectionPalette;
  // The palette's state is saved, switched to the selecting mode for this one call and then
  // restored, so a deselecting or inverting mode chosen by the user neither affects the result nor
  // gets lost. Without a palette the selection goes ahead directly.
  if (p) {
    p->SaveState();
    p->SetMode(kVBOSelectMode);
  }
  if (auto* t = dynamic_cast<TKorvTaszk*>(TaskManager->CurrentTask); t && t->Processor()) t->Processor()->SelectAll(t);
  if (p) p->RestoreState();
  Window.UpdateActionStates();
}

void TVBOEllBarTools::StartSelection() {
  if (!TaskManager || Window.CheckPageActive()) return;
  TKijeloloState* p = SelectionPalette;
  // While the palette is modal a selection is already being made, and a second task is not started
  // on top of it.
  if (p && p->Modal) return;
  if (p) {
    // Both the kinds on offer and the ones switched on are set to the column window's kinds before
    // the task starts.
    p->SetAllowedKinds(VBOPaletteKinds());
    p->SetFilter(VBOPaletteKinds());
  }
  TaskManager->StartTask(std::make_unique<TVBOJelolTaszk>(ProgramText(kTextVBOSelectToDelete)));
}
