#include "ui/tasks/CspFelveszTaszk.h"

#include <utility>

#include "foundation/gui/ModelCursors.h"
#include "foundation/settings/ShellHooks.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/TaskCursor.h"

namespace {
constexpr int kNodeKind = 0;
}  // namespace

TCspFelveszTaszk::TCspFelveszTaszk(std::function<void(int32_t)> picked)
    : TKorvTaszk(kLevelPick), picked_(std::move(picked)) {
  ClearSelectionOnStart = false;
  ShowIdentifiedText = true;
  Running = true;
}

void TCspFelveszTaszk::Activate() {
  TKorvTaszk::Activate();
  // Single nodes only.
  if (TModellAzonositoObj* id = Identifier()) {
    id->Kinds = TAzonKindSet::Of({kNodeKind});
    id->KindsSet = 1;
  }
}

void TCspFelveszTaszk::InitCursor() {
  TKorvTaszk::InitCursor();
  if (TTaskCursor* c = Cursor()) c->SetWinCursor(ModelCursorNumber("NORMAL_URES"));
}

void TCspFelveszTaszk::Execute() {
  TTaskObj::Execute();
  TModellAzonositoObj* id = Identifier();
  if (!id || id->Count() != 1) return;
  TAzonositasRec hit;
  id->GetHit(1, hit);
  if (hit.Kind == kNodeKind && picked_) picked_(hit.Index);
  Running = false;
}

void TCspFelveszTaszk::Cancel() {
  TKorvTaszk::Cancel();
  Running = false;
}

void TCspFelveszTaszk::GetStatusText(std::string& text) { text = ProgramText(kStatusText); }
