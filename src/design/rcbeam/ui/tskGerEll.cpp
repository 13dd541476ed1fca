#include "design/rcbeam/ui/tskGerEll.h"

#include <memory>
#include <utility>

#include "design/rcbeam/ui/GerEllPanel.h"
#include "design/rcbeam/ui/GerEllRajz.h"
#include "design/rcbeam/ui/GerEllViewInfo.h"
#include "design/rcbeam/ui/frGerEll.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/ParcTaszk.h"
#include "ui/tasks/frmJelTip.h"
#include "ui/tasks/frmKijelolo.h"
#include "ui/views/TaskDesktop.h"
#include "ui/tasks/SzelvAzonosit.h"
#include "ui/views/TaskCursor.h"

namespace {

// A window with its chain and panel.
TfrmGerEll* GerWindow() {
  TfrmGerEll* w = GerEllWindow();
  return w && w->Panel && w->ChainLoaded && w->Chain ? w : nullptr;
}

uint8_t GerPaletteMode() { return SelectionPalette ? SelectionPalette->GetMode() : TKijeloloState::kSelect; }

TAzonKindSet GerSupportKinds() {
  TAzonKindSet k = TAzonKindSet::None();
  k.Include(kGerHitSupport);
  return k;
}

// The identification's view of the open window: the support under a point
// of the drawing.
class TGerEllAzonView : public TSzelvenyAzonView {
 public:
  explicit TGerEllAzonView(TCursorViewInfo* info) {
    Info = info;
    FindRebar = [](double h, double v) {
      const TfrmGerEll* w = GerWindow();
      return w ? w->SupportAt(h, v) : -1;
    };
  }
};

// The drawing's plane of a world point: the view's horizontal and vertical axes.
TVector3 GerPlanePoint(const TVector3& world) { return TVector3{world.y, world.z, 0}; }

}  // namespace

void InstallGerEllViewInfo(TKorvTaszk& task) {
  task.SetViewInfo(std::make_unique<TGerEllViewInfo>());
  auto id = std::make_unique<TGERVasAzonositoObj>(std::make_unique<TGerEllAzonView>(task.ViewInfo()));
  id->AbortOnMouseMove = 1;
  id->Kinds = GerSupportKinds();
  id->KindsSet = 0;
  task.SetIdentifier(std::move(id));
}

bool GerRealSupport(const TfrmGerEll& window, size_t support) {
  if (!window.Chain) return false;
  const TBeamChain& c = *window.Chain;
  const size_t n = c.Supports.size();
  return support < n && !(support == 0 && c.StartSupportAdded) && !(support + 1 == n && c.EndSupportAdded);
}

bool ApplyGerSupportMode(TfrmGerEll& window, size_t support, uint8_t mode) {
  if (!GerRealSupport(window, support)) return false;
  if (window.SupportSelected.size() < window.Chain->Supports.size())
    window.SupportSelected.resize(window.Chain->Supports.size(), 0);
  uint8_t& flag = window.SupportSelected[support];
  const uint8_t was = flag;
  switch (mode) {
    case TKijeloloState::kDeselect: flag = 0; break;
    case TKijeloloState::kInvert: flag = flag ? 0 : 1; break;
    default: flag = 1; break;
  }
  return flag != was;
}

void RedrawGerSupports(TfrmGerEll& window) {
  window.InvalidateParts(GerParts({kGerPartContent, kGerPartScreen}));
  window.UpdateActionStates();
}

// ---- the processors ----

TGerEllDefaultCommandProcessor::TGerEllDefaultCommandProcessor(TDefaultTaszk* task)
    : TGerEllCommandProcessor(task), task_(task) {}

bool TGerEllDefaultCommandProcessor::HasSelection(TKorvTaszk*) {
  const TfrmGerEll* w = GerWindow();
  if (!w) return false;
  for (size_t i = 0; i < w->SupportSelected.size(); ++i)
    if (w->SupportSelected[i] && GerRealSupport(*w, i)) return true;
  return false;
}

void TGerEllDefaultCommandProcessor::PickObject(TKorvTaszk*, const TAzonositasRec& hit, int32_t) {
  TfrmGerEll* w = GerWindow();
  if (!w || hit.Kind != kGerHitSupport || hit.Index < 0) return;
  if (ApplyGerSupportMode(*w, size_t(hit.Index), GerPaletteMode())) RedrawGerSupports(*w);
}

void TGerEllDefaultCommandProcessor::SelectAll(TKorvTaszk*) {
  TfrmGerEll* w = GerWindow();
  if (!w) return;
  const uint8_t mode = GerPaletteMode();
  if (mode == TKijeloloState::kInvert) {
    for (size_t i = 0; i < w->Chain->Supports.size(); ++i) ApplyGerSupportMode(*w, i, mode);
  } else {
    w->SelectAllSupports(mode != TKijeloloState::kDeselect);
  }
  RedrawGerSupports(*w);
}

void TGerEllDefaultCommandProcessor::ClearSelection(TKorvTaszk*) {
  TfrmGerEll* w = GerWindow();
  if (!w) return;
  w->SelectAllSupports(false);
  RedrawGerSupports(*w);
}

void TGerEllDefaultCommandProcessor::StartShapeTask(TKorvTaszk*, int32_t shape) {
  TfrmGerEll* w = GerWindow();
  if (!w || !task_ || !task_->Manager) return;
  const int32_t type = shape >= 1 && shape <= 3 ? shape : 0;
  const TTaskCursor* c = task_->AuxCursor() ? task_->AuxCursor() : task_->Cursor();
  auto t = CreateShapeTask(type, task_, c ? c->PressPoint : TVector3{});
  if (!t) return;
  InstallGerEllViewInfo(*t);
  t->SetCommandProcessor(std::make_unique<TGerEllCommandProcessor>(t.get()));
  t->PlanePoint = GerPlanePoint;
  task_->Manager->StartTask(std::move(t));
}

void TGerEllDefaultCommandProcessor::SelectInShape(TKorvTaszk*, const TSegmentTest&, const TPointTest& point) {
  TfrmGerEll* w = GerWindow();
  if (!w || !w->Drawing) return;
  const std::vector<TGerSupportRect>& rects = w->Drawing->SupportRects;
  const uint8_t mode = GerPaletteMode();
  for (size_t i = 0; i < rects.size(); ++i) {
    if (!GerRealSupport(*w, i)) continue;
    const TGerSupportRect& r = rects[i];
    if (point(TVector3{r.X1, r.Y1, 0}) && point(TVector3{r.X2, r.Y2, 0})) ApplyGerSupportMode(*w, i, mode);
  }
  RedrawGerSupports(*w);
}

// ---- the idle task ----

TGerEllDefaultTaszk::TGerEllDefaultTaszk(int32_t level) : TDefaultTaszk(level) {
  // No Delete key and no undo of the model here.
  Options = uint8_t(Options & 0xEB);
  InstallGerEllViewInfo(*this);
  SetCommandProcessor(std::make_unique<TGerEllDefaultCommandProcessor>(this));
  PickKinds = GerSupportKinds();
  PaletteKinds = TObjKindSet::Of({kGerPaletteSupports});
  DraggableKinds = TAzonKindSet::None();
}

void TGerEllDefaultTaszk::Activate() {
  TDefaultTaszk::Activate();
  if (TModellAzonositoObj* id = Identifier()) {
    id->Kinds = GerSupportKinds();
    id->KindsSet = 1;
  }
  if (TfrmGerEll* w = GerEllWindow(); w && w->acMegsem) w->acMegsem->SetEnabled(false);
}

void TGerEllDefaultTaszk::InitCursor() {
  TDefaultTaszk::InitCursor();
  if (CoordWindow && Cursor()) Cursor()->Point = CoordWindow->CurrentPoint;
}

void TGerEllDefaultTaszk::DblClick(TTaskPanel* panel) {
  doubleClick_ = true;
  TDefaultTaszk::DblClick(panel);
  doubleClick_ = false;
}

void TGerEllDefaultTaszk::Execute() {
  if (Shift & (kTaskShift | kTaskCtrl)) {
    TDefaultTaszk::Execute();
    return;
  }
  TfrmGerEll* w = GerWindow();
  TModellAzonositoObj* id = Identifier();
  TAzonositasRec hit{};
  if (w && id && id->Count() == 1) id->GetHit(1, hit);
  const bool onSupport = w && id && id->Count() == 1 && hit.Kind == kGerHitSupport && hit.Index >= 0 &&
                         GerRealSupport(*w, size_t(hit.Index));
  if (onSupport) {
    const size_t s = size_t(hit.Index);
    if (s >= w->SupportSelected.size() || !w->SupportSelected[s]) {
      w->SelectAllSupports(false);
      ApplyGerSupportMode(*w, s, TKijeloloState::kSelect);
      RedrawGerSupports(*w);
    }
    // A single click only selects; the dialog opens on a double click or a
    // key. The support stays identified: the double click that follows a
    // click comes without a mouse move between, and the release that ends
    // it (a click on the support again) must not clear the selection.
    if (!Clicked || doubleClick_) w->EditSupportWidths(s);
    Clicked = false;
    return;
  }
  TDefaultTaszk::Execute();
}

// ---- the selection tool ----

TGerEllJelolTaszk::TGerEllJelolTaszk(const std::string& prompt)
    : TJelolTaszk(kGerSelectLevel, TObjKindSet::Of({kGerPaletteSupports}), 1, prompt, false, false, false) {
  Options = uint8_t(Options | kTaskDotDeletes);
  InstallGerEllViewInfo(*this);
  SetCommandProcessor(std::make_unique<TGerEllDefaultCommandProcessor>(this));
  PickKinds = GerSupportKinds();
  PaletteKinds = TObjKindSet::Of({kGerPaletteSupports});
  DraggableKinds = TAzonKindSet::None();
}

TGerEllJelolTaszk::~TGerEllJelolTaszk() {
  if (!started_) return;
  SetToolButtonDown(false);
  RestoreFocusAndUndo();
}

void TGerEllJelolTaszk::Start() {
  started_ = true;
  TJelolTaszk::Start();
  MovePalettes(true);
}

void TGerEllJelolTaszk::MovePalettes(bool intoWindow) {
  TfrmKijelolo* palette = frmKijelolo;
  if (!palette) return;
  if (intoWindow) {
    TfrmGerEll* w = GerEllWindow();
    if (!w || moved_) return;
    moved_ = true;
    savedLeft_ = palette->Left();
    savedTop_ = palette->Top();
    palette->MoveInto(w, w->Panel);
    const int32_t left = w->Desktop ? w->Desktop->Left() : 0, top = w->Desktop ? w->Desktop->Top() : 0;
    palette->SetLeft(left + 5);
    palette->SetTop(top + 5);
    return;
  }
  if (!moved_) return;
  moved_ = false;
  palette->MoveInto(nullptr);
  palette->SetLeft(savedLeft_);
  palette->SetTop(savedTop_);
}

void TGerEllJelolTaszk::SetToolButtonDown(bool down) {
  TfrmGerEll* w = GerEllWindow();
  if (!w) return;
  if (TAction* a = w->LaterAction("acKijeloles")) a->SetChecked(down);
}

void TGerEllJelolTaszk::SaveUndoState() {
  if (TKijeloloState* p = Palette()) {
    p->FilterEnabled = false;
    if (p->OnShown) p->OnShown();
  }
}

void TGerEllJelolTaszk::RestoreFocusAndUndo() {
  TfrmGerEll* w = GerEllWindow();
  if (w && w->Panel && w->Panel->CanFocus()) w->Panel->SetFocus();
  if (TKijeloloState* p = Palette()) p->Show(false);
  Application->ProcessMessages();
  MovePalettes(false);
}
