/*
 * Turns key and modifier combinations into 16-bit shortcut numbers and texts and back, and runs
 * the commands that carry them. Property setters such as SetCaption end in Change, which calls the
 * callbacks that clients registered. Executing an action first updates it, then offers the event
 * to its list; the action's own handler runs when the list has not handled it. An action and its
 * list point at each other, so SetActionList keeps both sides in step and both destructors go
 * through it.
 */
#include "platform/vcl/Actions.h"

#include "platform/system/Strings.h"
#include "platform/vcl/Application.h"

#include <algorithm>

namespace {
// TextToShortCut searches through KeyName, so a name added here is both written and read.
const std::pair<WORD, const char*> kKeyNames[] = {
    {VK_BACK, "BkSp"}, {VK_TAB, "Tab"}, {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"}, {VK_END, "End"}, {VK_HOME, "Home"}, {VK_LEFT, "Left"},
    {VK_UP, "Up"}, {VK_RIGHT, "Right"}, {VK_DOWN, "Down"}, {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
    {VK_ADD, "Num +"}, {VK_SUBTRACT, "Num -"}, {VK_MULTIPLY, "Num *"}, {VK_DIVIDE, "Num /"},
    // The main keyboard's slash and square brackets (the views' zoom and view undo keys).
    {0xBF, "/"}, {0xDB, "["}, {0xDD, "]"}};

std::string KeyName(WORD k) {
  if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9')) return std::string(1, char(k));
  // F1 is 0x70, so key 0x74 gives 0x74 - 0x70 + 1 = 5, "F5".
  if (k >= VK_F1 && k < VK_F1 + 24) return "F" + std::to_string(k - VK_F1 + 1);
  for (auto& [v, n] : kKeyNames)
    if (v == k) return n;
  return {};
}
}  // namespace

TShortCut ShortCut(WORD key, TShiftState shift) {
  // A key above 0xFF would run into the modifier bits, so it yields no shortcut. 'S' (0x53) with
  // Ctrl gives 0x4053.
  if (key & 0xFF00) return 0;
  TShortCut sc = key;
  if (shift & ssShift) sc |= scShift;
  if (shift & ssCtrl) sc |= scCtrl;
  if (shift & ssAlt) sc |= scAlt;
  return sc;
}

void ShortCutToKey(TShortCut sc, WORD& key, TShiftState& shift) {
  key = sc & 0xFF;
  shift = 0;
  if (sc & scShift) shift |= ssShift;
  if (sc & scCtrl) shift |= ssCtrl;
  if (sc & scAlt) shift |= ssAlt;
}

std::string ShortCutToText(TShortCut sc) {
  std::string name = KeyName(sc & 0xFF);
  if (name.empty()) return {};
  std::string r;
  if (sc & scShift) r += "Shift+";
  if (sc & scCtrl) r += "Ctrl+";
  if (sc & scAlt) r += "Alt+";
  return r + name;
}

TShortCut TextToShortCut(const std::string& text) {
  std::string t = text;
  TShortCut flags = 0;
  for (;;) {
    // Prefixes are taken in whatever order they come. The size must exceed the prefix so that a
    // key text remains: "Ctrl+" alone is left whole, matches no key name and gives 0.
    if (t.size() > 6 && SameText(t.substr(0, 6), "Shift+")) flags |= scShift, t = t.substr(6);
    else if (t.size() > 5 && SameText(t.substr(0, 5), "Ctrl+")) flags |= scCtrl, t = t.substr(5);
    else if (t.size() > 4 && SameText(t.substr(0, 4), "Alt+")) flags |= scAlt, t = t.substr(4);
    else break;
  }
  for (int k = 1; k < 256; ++k) {
    std::string n = KeyName(WORD(k));
    if (!n.empty() && SameText(n, t)) return TShortCut(flags | k);
  }
  return 0;
}

// --- TBasicAction ---

TBasicAction::~TBasicAction() {
  BeginDestroy();
  clients_.clear();
}

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

void TBasicAction::RegisterClient(TComponent* c, std::function<void()> changed) {
  // A client that registers again replaces its earlier entry, so one change calls it once.
  UnregisterClient(c);
  clients_.push_back({c, std::move(changed)});
  FreeNotification(c);
}

void TBasicAction::UnregisterClient(TComponent* c) {
  clients_.erase(std::remove_if(clients_.begin(), clients_.end(), [c](auto& p) { return p.first == c; }),
                 clients_.end());
}

void TBasicAction::Notification(TComponent* c, TOperation op) {
  TComponent::Notification(c, op);
  if (op == TOperation::opRemove) UnregisterClient(c);
}

void TBasicAction::Change() {
  // A callback may register or unregister clients, which would upset a loop over clients_ itself,
  // so the pass runs over a copy.
  for (auto& [c, f] : std::vector<std::pair<TComponent*, std::function<void()>>>(clients_))
    if (f) f();
}

// --- TAction ---

TAction::~TAction() { SetActionList(nullptr); }

// Leaves the old list before joining the new one, so an action sits in one list at a time and
// joins at its end.
void TAction::SetActionList(TActionList* l) {
  if (l == actionList_) return;
  if (actionList_) {
    auto& v = actionList_->actions_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    actionList_->RemoveFreeNotification(this);
  }
  actionList_ = l;
  if (l) {
    l->actions_.push_back(this);
    l->FreeNotification(this);
  }
}

int TAction::Index() const {
  if (!actionList_) return -1;
  auto& v = actionList_->actions_;
  return int(std::find(v.begin(), v.end(), this) - v.begin());
}

void TAction::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  // Actions of one group check one at a time.
  if (v && GroupIndex > 0 && actionList_)
    for (TAction* a : actionList_->actions_)
      if (a != this && a->GroupIndex == GroupIndex) a->SetChecked(false);
  Change();
}

bool TAction::Execute() {
  // The update handler may change Enabled, so it has to run before the test below.
  Update();
  if (!enabled_) return false;
  if (actionList_ && actionList_->ExecuteAction(this)) return true;
  return TBasicAction::Execute();
}

bool TAction::Update() {
  if (actionList_ && actionList_->UpdateAction(this)) return true;
  return TBasicAction::Update();
}

// --- TActionList ---

TActionList::TActionList(TComponent* AOwner) : TComponent(AOwner) { Application->RegisterActionList(this); }

TActionList::~TActionList() {
  BeginDestroy();
  Application->UnregisterActionList(this);
  // SetActionList erases from actions_, hence the copy.
  for (TAction* a : std::vector<TAction*>(actions_)) a->SetActionList(nullptr);
}

void TActionList::UpdateActions() {
  for (TAction* a : std::vector<TAction*>(actions_)) a->Update();
}

bool TActionList::IsShortCut(TShortCut sc) {
  for (TAction* a : std::vector<TAction*>(actions_))
    if (a->GetShortCut() == sc && sc != 0) {
      // A match that is disabled after its update is passed over, so a later action with the same
      // shortcut can still take it.
      a->Update();
      if (a->Enabled()) {
        a->Execute();
        return true;
      }
    }
  return false;
}

bool TActionList::ExecuteAction(TBasicAction* a) {
  bool handled = false;
  if (OnExecute) OnExecute(a, handled);
  return handled;
}

bool TActionList::UpdateAction(TBasicAction* a) {
  bool handled = false;
  if (OnUpdate) OnUpdate(a, handled);
  return handled;
}
