#include "platform/vcl/Menus.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>

std::string StripHotkey(const std::string& caption) {
  std::string r;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        r += '&';
        ++i;
      }
      continue;
    }
    r += caption[i];
  }
  return r;
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {
  EnsureApplication();
  action_q_ = new QAction;
  QObject::connect(action_q_, &QAction::triggered, [this] {
    try {
      Click();
    } catch (const std::exception& e) {
      Application->HandleException(this, e);
    }
  });
}

TMenuItem::~TMenuItem() {
  BeginDestroy();
  while (!items_.empty()) {
    TMenuItem* c = items_.back();
    delete c;
    if (!items_.empty() && items_.back() == c) items_.pop_back();
  }
  if (parent_) parent_->Remove(this);
  delete action_q_;
  delete submenu_;
}

void TMenuItem::UpdateText() {
  action_q_->setSeparator(IsLine());
  // Some styles write a separator's text beside its line.
  std::string t = IsLine() ? std::string() : caption_;
  if (shortCut_ && !IsLine()) t += "\t" + ShortCutToText(shortCut_);
  action_q_->setText(QString::fromStdString(t));
}

void TMenuItem::Changed() {
  if (TMenu* m = GetParentMenu(); m && m->OnChange) m->OnChange(m, this, false);
}

void TMenuItem::SetCaption(const std::string& s) {
  caption_ = s;
  UpdateText();
  Changed();
}

void TMenuItem::SetChecked(bool v) {
  checked_ = v;
  action_q_->setCheckable(v || radioItem_);
  action_q_->setChecked(v);
  // Radio items of one group check one at a time.
  if (v && radioItem_ && parent_)
    for (TMenuItem* s : parent_->items_)
      if (s != this && s->radioItem_ && s->GroupIndex == GroupIndex && s->checked_) s->SetChecked(false);
  Changed();
}

void TMenuItem::SetEnabled(bool v) {
  enabled_ = v;
  action_q_->setEnabled(v);
  Changed();
}

void TMenuItem::SetVisible(bool v) {
  visible_ = v;
  action_q_->setVisible(v);
  Changed();
}

void TMenuItem::SetShortCut(TShortCut sc) {
  shortCut_ = sc;
  UpdateText();
  Changed();
}

void TMenuItem::SetRadioItem(bool v) {
  radioItem_ = v;
  action_q_->setCheckable(v || checked_);
}

void TMenuItem::SetDefault(bool v) {
  default_ = v;
  QFont f = action_q_->font();
  f.setBold(v);
  action_q_->setFont(f);
}

void TMenuItem::SetAction(TBasicAction* a) {
  if (action_ == a) return;
  if (action_) action_->UnregisterClient(this);
  action_ = a;
  if (a) {
    a->RegisterClient(this, [this] { ActionChanged(); });
    ActionChanged();
  }
}

void TMenuItem::ActionChanged() {
  auto* a = dynamic_cast<TAction*>(action_);
  if (!a) return;
  caption_ = a->Caption();
  shortCut_ = a->GetShortCut();
  UpdateText();
  SetEnabled(a->Enabled());
  SetVisible(a->Visible());
  SetChecked(a->Checked());
  Hint = a->Hint();
  ImageIndex = a->ImageIndex();
  HelpContext = a->HelpContext();
}

void TMenuItem::Notification(TComponent* c, TOperation op) {
  TComponent::Notification(c, op);
  if (op == TOperation::opRemove && c == action_) action_ = nullptr;
}

int TMenuItem::MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : int(it - items_.begin());
}

TMenuItem* TMenuItem::Find(const std::string& caption) const {
  for (TMenuItem* i : items_)
    if (StripHotkey(i->caption_) == StripHotkey(caption)) return i;
  return nullptr;
}

QWidget* TMenuItem::Container() {
  if (menu_) return menu_->RootContainer();
  if (!submenu_) {
    submenu_ = new QMenu;
    action_q_->setMenu(submenu_);
    QObject::connect(submenu_, &QMenu::aboutToShow, [this] {
      if (auto* m = dynamic_cast<TMainMenu*>(GetParentMenu())) m->MenuOpened();
      // An item that drops a menu down is clicked first, so that its handler
      // can bring the items' check marks up to date.
      if (OnClick) OnClick(this);
    });
    QObject::connect(submenu_, &QMenu::aboutToHide, [this] {
      if (auto* m = dynamic_cast<TMainMenu*>(GetParentMenu())) m->MenuClosed();
    });
  }
  return submenu_;
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int i, TMenuItem* item) {
  if (item->parent_) item->parent_->Remove(item);
  i = std::clamp(i, 0, Count());
  QWidget* c = Container();
  QAction* before = i < Count() ? items_[size_t(i)]->action_q_ : nullptr;
  c->insertAction(before, item->action_q_);
  items_.insert(items_.begin() + i, item);
  item->parent_ = this;
  if (TMenu* m = GetParentMenu(); m && m->OnChange) m->OnChange(m, this, true);
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
  if (!Destroying()) {
    Container()->removeAction(item->action_q_);
    if (TMenu* m = GetParentMenu(); m && m->OnChange) m->OnChange(m, this, true);
  }
}

void TMenuItem::Delete(int i) { delete items_.at(size_t(i)); }

void TMenuItem::Clear() {
  while (!items_.empty()) delete items_.back();
}

void TMenuItem::Click() {
  if (!enabled_) return;
  if (OnClick)
    OnClick(this);
  else if (action_)
    action_->Execute();
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* i = this;
  while (i->parent_) i = i->parent_;
  return i->menu_;
}

// --- TMenu ---

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), items_(new TMenuItem(nullptr)) { items_->menu_ = this; }

TMenu::~TMenu() { delete items_; }

bool TMenu::IsShortCut(TShortCut sc) {
  if (sc == 0) return false;
  std::vector<TMenuItem*> stack{items_};
  while (!stack.empty()) {
    TMenuItem* i = stack.back();
    stack.pop_back();
    for (TMenuItem* c : i->items_) {
      if (!c->Enabled() || !c->Visible()) continue;
      if (c->GetShortCut() == sc) {
        if (c->Action()) c->Action()->Update();
        if (!c->Enabled()) continue;
        c->Click();
        return true;
      }
      stack.push_back(c);
    }
  }
  return false;
}

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner), bar_(new QMenuBar) {}

TMainMenu::~TMainMenu() {
  BeginDestroy();
  delete items_;
  items_ = nullptr;
  delete bar_;
}

QWidget* TMainMenu::RootContainer() { return bar_; }

void TMainMenu::MenuOpened() {
  ++openMenus_;
  if (inMenuLoop_) return;
  inMenuLoop_ = true;
  if (window_) SendMessage(window_, WM_ENTERMENULOOP, 0, 0);
}

void TMainMenu::MenuClosed() {
  openMenus_ = std::max(0, openMenus_ - 1);
  // Moving from one menu of the bar to the next closes one before the other
  // opens: the loop ends only when none has opened again meanwhile.
  QTimer::singleShot(0, bar_, [this] {
    if (openMenus_ > 0 || !inMenuLoop_) return;
    inMenuLoop_ = false;
    if (window_) SendMessage(window_, WM_EXITMENULOOP, 0, 0);
  });
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner), menu_(new QMenu) {}

TPopupMenu::~TPopupMenu() {
  BeginDestroy();
  delete items_;
  items_ = nullptr;
  delete menu_;
}

QWidget* TPopupMenu::RootContainer() { return menu_; }

void TPopupMenu::Popup(int x, int y) {
  if (OnPopup) OnPopup(this);
  if (TTestResponder* r = TTestResponder::Active()) {
    TMenuItem* chosen = r->OnPopup ? r->OnPopup(*this) : nullptr;
    r->Record({"PopupMenu", Name(), chosen ? chosen->Caption() : std::string(), chosen ? 1 : 0});
    if (chosen) chosen->Click();
    return;
  }
  menu_->exec(QPoint(x, y));
}
