// Actions and action lists: one command shared by menu items, buttons and
// tool buttons, enabled and checked in one place, brought up to date when
// the program is idle. Also keyboard shortcuts as numbers and texts.
#pragma once

#include "platform/vcl/Component.h"
#include "platform/vcl/Messages.h"

#include <functional>
#include <string>
#include <vector>

// A key with Shift, Ctrl and Alt flags: scShift + key and so on.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;
TShortCut ShortCut(WORD key, TShiftState shift);
void ShortCutToKey(TShortCut sc, WORD& key, TShiftState& shift);
// "Ctrl+S", "Shift+F5", "Del" ...; TextToShortCut reads the same texts.
std::string ShortCutToText(TShortCut sc);
TShortCut TextToShortCut(const std::string& text);

class TActionList;
class TImageList;

class TBasicAction : public TComponent {
 public:
  using TComponent::TComponent;
  ~TBasicAction() override;
  // Runs the action; true when a handler ran.
  virtual bool Execute();
  // Brings the action up to date (OnUpdate); true when a handler ran.
  virtual bool Update();
  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;
  // Controls and menu items linked to the action are told of its changes.
  void RegisterClient(TComponent* c, std::function<void()> changed = {});
  void UnregisterClient(TComponent* c);
  int ClientCount() const { return int(clients_.size()); }

 protected:
  void Change();
  void Notification(TComponent* c, TOperation op) override;

 private:
  std::vector<std::pair<TComponent*, std::function<void()>>> clients_;
};

using THintEvent = std::function<void(std::string& HintStr, bool& CanShow)>;

class TAction : public TBasicAction {
 public:
  explicit TAction(TComponent* AOwner = nullptr) : TBasicAction(AOwner) {}
  ~TAction() override;
  bool Execute() override;
  bool Update() override;

  TActionList* ActionList() const { return actionList_; }
  void SetActionList(TActionList* l);
  int Index() const;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& s) { caption_ = s; Change(); }
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { if (v != enabled_) { enabled_ = v; Change(); } }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { if (v != visible_) { visible_ = v; Change(); } }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& s) { hint_ = s; Change(); }
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int v) { helpContext_ = v; Change(); }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v) { imageIndex_ = v; Change(); }
  TShortCut GetShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut v) { shortCut_ = v; Change(); }
  int GroupIndex = 0;
  std::string Category;
  THintEvent OnHint;

 private:
  TActionList* actionList_ = nullptr;
  std::string caption_, hint_;
  bool checked_ = false, enabled_ = true, visible_ = true;
  int helpContext_ = 0, imageIndex_ = -1;
  TShortCut shortCut_ = 0;
};

using TActionEvent = std::function<void(TBasicAction* Action, bool& Handled)>;

class TActionList : public TComponent {
 public:
  explicit TActionList(TComponent* AOwner = nullptr);
  ~TActionList() override;
  int ActionCount() const { return int(actions_.size()); }
  TAction* Actions(int i) const { return actions_.at(size_t(i)); }
  TImageList* Images = nullptr;
  TActionEvent OnExecute;
  TActionEvent OnUpdate;
  TNotifyEvent OnChange;
  // Runs every action's update.
  void UpdateActions();
  // Executes the enabled action with that shortcut; true when one did.
  bool IsShortCut(TShortCut sc);
  bool ExecuteAction(TBasicAction* a);
  bool UpdateAction(TBasicAction* a);

 private:
  friend class TAction;
  std::vector<TAction*> actions_;
};
