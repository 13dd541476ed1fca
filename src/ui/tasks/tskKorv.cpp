#include "ui/tasks/tskKorv.h"

#include <cmath>
#include <cstdlib>

#include "foundation/gui/ModelCursors.h"
#include "foundation/geometry/LineGeom.h"
#include "foundation/gui/UiProcs.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "results/texts/IdentifiedTexts.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/HitPointer.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/ModelAzonView.h"
#include "ui/tasks/ModellViewInfo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskDesktop.h"
#include "ui/views/Views.h"

namespace {

// The view display switch that shows the architectural model.
constexpr int32_t kArchitectureSwitch = 8;

}  // namespace

// --- the view cursor ---

bool TViewCursor::MouseSettled() {
  int32_t dx = 0, dy = 0;
  if (!PendingMouseDelta(dx, dy)) return true;
  const TKenyszerObj* k = ProgramConstraint;
  const bool held = k && k->Defined && (!GridSnap || k->Enabled);
  const int32_t limit = held ? 3 : 4;
  return std::abs(dx) <= limit && std::abs(dy) <= limit;
}

// --- the command processor ---

void TCommandProcessor::GoToPoint(TKorvTaszk* task, const TVector3& point) {
  if (TModellViewDesktop* desktop = task ? task->Desktop() : nullptr) desktop->SetCursorPoint(point);
}

// --- the task ---

TKorvTaszk::TKorvTaszk(int32_t level) : TTaskObj(level) {
  processor_ = std::make_unique<TCommandProcessor>(this);
  SetViewInfo(std::make_unique<TModellViewInfo>(TModellViewDesktop::Current()));
  source_ = std::make_unique<TModelAzonView>(ModelViewInfo());
  identifier_ = std::make_unique<TModellAzonositoObj>(source_.get());
  // Identification stays off until the tool gives its kinds.
  identifier_->AbortOnMouseMove = 1;
  identifier_->KindsSet = 0;
  BindIdentifier();
}

TKorvTaszk::~TKorvTaszk() {
  if (Active) Deactivate();
  ToolButton = nullptr;
  if (Manager && Manager->UndoOwner == this) Manager->UndoOwner = nullptr;
  if (Cursor()) Cursor()->HideIfShown();
  if (AuxCursor()) AuxCursor()->HideIfShown();
  identifier_.reset();
  processor_.reset();
}

TModellViewInfo* TKorvTaszk::ModelViewInfo() const { return dynamic_cast<TModellViewInfo*>(ViewInfo()); }

TModellViewDesktop* TKorvTaszk::Desktop() const {
  TModellViewInfo* info = ModelViewInfo();
  return info ? info->Desktop() : nullptr;
}

void TKorvTaszk::BindIdentifier() {
  if (identifier_) identifier_->OnChanged = [this](TModellAzonositoObj*) { IdentificationChanged(); };
}

void TKorvTaszk::SetPickKinds(const TAzonKindSet& kinds) {
  if (!identifier_) return;
  TModellViewDesktop* desktop = Desktop();
  const bool architecture = desktop && desktop->GetActiveSwitch(kArchitectureSwitch);
  identifier_->KindsSet = 1;
  identifier_->Kinds = PickKinds(kinds, architecture);
}

void TKorvTaszk::SetIdentifier(std::unique_ptr<TModellAzonositoObj> identifier) {
  identifier_ = std::move(identifier);
  BindIdentifier();
}

void TKorvTaszk::SetCommandProcessor(std::unique_ptr<TCommandProcessor> processor) {
  processor_ = processor ? std::move(processor) : std::make_unique<TCommandProcessor>(this);
}

void TKorvTaszk::SaveUndoStep(const std::string& name, uint16_t mask) {
  if (TModellViewDesktop* desktop = Desktop()) desktop->SaveUndoStep(name, mask);
  if (Manager) Manager->UndoOwner = this;
}

void TKorvTaszk::GoToPoint(const TVector3& point) { processor_->GoToPoint(this, point); }

void TKorvTaszk::SetCursor(std::unique_ptr<TTaskCursor> cursor) {
  TTaskObj::SetCursor(std::move(cursor));
  TTaskCursor* c = Cursor();
  if (!c) return;
  c->SetHintEnabled(true);
  c->OnGetHintText = [this](std::string& text, int32_t) { GetHintText(text); };
  // The main cursor follows the mouse exactly; the secondary one snaps.
  c->Step = 1e-12;
}

void TKorvTaszk::InitCursor() {
  if (!dynamic_cast<TViewCursor*>(Cursor())) SetCursor(std::make_unique<TViewCursor>(nullptr, nullptr));
  TTaskCursor* c = Cursor();
  if (!c) return;
  // The pointer shows what lies under it; the secondary cursor draws the snap mark.
  c->SetWinCursor(crCross);
  c->SetPaintEnabled(false);
  c->GridSnap = false;
}

void TKorvTaszk::GetHintText(std::string& text) {
  text.clear();
  if (ShowIdentifiedText) GetIdentifiedText(text);
  if (!text.empty()) return;
  GetStatusText(text);
  if (!text.empty() && (text[0] == '!' || text[0] == '?')) text.erase(0, 1);
}

void TKorvTaszk::GetIdentifiedText(std::string& text) {
  text.clear();
  // The elements and loads pages describe the one object under the cursor.
  if (!identifier_ || identifier_->Count() != 1) return;
  TAzonositasRec hit;
  identifier_->GetHit(1, hit);
  IdentifiedObjectText(hit, text);
}

void TKorvTaszk::Activate() {
  TTaskObj::Activate();
  if (TTaskCursor* aux = AuxCursor(); aux && ViewInfo() && ViewInfo()->IsValid()) {
    TCursorViewRec rec;
    ViewInfo()->Fill(rec);
    aux->Step = rec.CursorStep;
  }
}

void TKorvTaszk::Deactivate() {
  TTaskObj::Deactivate();
  if (identifier_) identifier_->EndSearch();
}

void TKorvTaszk::Cancel() {
  if (identifier_) identifier_->SetHasSnapPoint(false);
  TTaskObj::Cancel();
}

void TKorvTaszk::DeleteKey() {
  if (GetOptions() & kTaskDotDeletes) processor_->Delete(this);
}

void TKorvTaszk::SelectAll() {
  if (GetOptions() & kTaskCtrlASelectsAll) SelectAllHook();
}

void TKorvTaszk::MouseMove(TTaskPanel* panel, TShiftState shift, int32_t x, int32_t y) {
  TTaskObj::MouseMove(panel, shift, x, y);
  if (identifier_ && Cursor() && Cursor()->Shown && MouseMoveFree && Cursor()->MouseSettled()) identifier_->Identify();
}

void TKorvTaszk::KeyDown(TTaskPanel* panel, WORD& key, TShiftState shift) {
  const WORD pressed = key;
  TTaskObj::KeyDown(panel, key, shift);
  if (pressed >= 35 && pressed <= 40 && identifier_) identifier_->Identify();
}

void TKorvTaszk::Start() {
  TTaskObj::Start();
  if (ClearSelectionOnStart)
    if (TModellViewDesktop* desktop = Desktop()) desktop->ClearSelection(true);
}

void TKorvTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  switch (code) {
    case 1:
      // A finish ends the task only when it asks for it.
      if (GetOptions() & kTaskNotifyFrees) TTaskObj::Notify(code, sender, a, b);
      else if (Cursor()) Cursor()->CloseHint();
      break;
    case 2:
      if (IgnoreCancelNotify) break;
      if (Cursor()) Cursor()->CloseHint();
      Cancel();
      break;
    case 5:
    case 6:
      if (a && b)
        SetGuidePoints(code == 5 ? 0 : 1, *reinterpret_cast<const TVector3*>(a), *reinterpret_cast<const TVector3*>(b));
      break;
    case 13:
      TTaskObj::Notify(code, sender, a, b);
      if (identifier_) identifier_->Identify();
      break;
    default:
      TTaskObj::Notify(code, sender, a, b);
      break;
  }
}

bool TKorvTaszk::ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) {
  TTaskObj::ActionEnabled(action, form, a, b);
  // Main-window actions that ask the task wait while a model-view tool runs.
  return false;
}

void TKorvTaszk::IdentificationChanged() {
  if (!identifier_) return;
  pointerName_.clear();
  if (!identifier_->HasHits()) {
    InitCursor();  // the cross
    return;
  }
  TModellViewDesktop* desktop = Desktop();
  TModelHitFacts facts(desktop ? desktop->Database.get() : nullptr);
  // Without a constraint every hit is met where it lies.
  pointerName_ = std::string(HitPointerName(*identifier_, facts, true, true));
  if (TTaskCursor* c = Cursor(); c && !pointerName_.empty()) {
    c->SetPaintEnabled(false);
    c->SetWinCursor(ModelCursorNumber(pointerName_));
  }
  TAzonositasRec first;
  identifier_->GetHit(1, first);
  if (first.Kind == 41 || first.Kind == 42) InitCursor();
}

// --- guides ---

bool TKorvTaszk::ReleaseGuideConstraint() {
  TKenyszerObj* k = ProgramConstraint;
  if (!k || !k->Defined || (k->Holder != kPerpendicularHolder && k->Holder != kParallelHolder)) return false;
  k->Release();
  return true;
}

void TKorvTaszk::SetGuidePoints(uint8_t kind, const TVector3& a, const TVector3& b) {
  GuideKind = kind;
  GuidePointA = a;
  GuidePointB = b;
  GuidePending = true;
  ShowConstraint();
}

void TKorvTaszk::ShowConstraint() {
  const bool released = ReleaseGuideConstraint();
  const bool pending = GuidePending;
  GuidePending = false;
  TKenyszerObj* k = ProgramConstraint;
  if (released || !pending || !k || !identifier_ || !identifier_->HasSnapPoint) return;
  TCursorViewRec rec;
  ViewInfo()->Fill(rec);
  int32_t h = rec.HorzAxis, v = rec.VertAxis;
  if (h < 1 || h > 3 || v < 1 || v > 3) h = 1, v = 2;
  auto project = [&rec](const TVector3& w) {
    TVector3 out = w;
    if (rec.PointTransform) rec.PointTransform(w, out);
    return out;
  };
  const TVector3 p = identifier_->SnapPoint, a = GuidePointA, b = GuidePointB;
  TVector3 through;
  uint8_t holder;
  if (GuideKind == 1) {
    through = {p.x + b.x - a.x, p.y + b.y - a.y, p.z + b.z - a.z};
    holder = kParallelHolder;
  } else {
    TVector3 f;
    if (!ProjectPointOnLine(a, b, p, f)) {
      ShowMessage(ProgramText(kGuideText));
      return;
    }
    const double dH = a[h - 1] - b[h - 1], dV = a[v - 1] - b[v - 1];
    // Through the line itself: AB turned a quarter turn in the view plane.
    if (PointDistance(f, p) <= 0.001 && rec.ViewKind != kViewPersp && (std::abs(dH) > 1e-4 || std::abs(dV) > 1e-4)) {
      f = p;
      f[h - 1] -= dV;
      f[v - 1] += dH;
    }
    if (PointDistance(f, p) <= 0.001) {
      ShowMessage(ProgramText(kGuideText));
      return;
    }
    through = f;
    holder = kPerpendicularHolder;
  }
  k->SetLine(p, through, true, 0, 0, v, h, project(through), project(p));
  if (k->Defined) k->Hold(holder);
}

void TKorvTaszk::ShowMessage(const std::string& text) {
  ShowError(text);
  TKenyszerObj* k = ProgramConstraint;
  if (k && k->Defined && k->Holder == TKenyszerObj::kShiftHolder && !(CurrentShiftState() & ssShift)) k->Release();
}
