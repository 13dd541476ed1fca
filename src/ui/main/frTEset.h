// The load cases and load groups dialog: a tree of the groups with their
// cases, buttons that make, rename, copy and delete cases and groups, the
// group of the selected case, and the factors of the selected group in the
// form the model's design code uses. Every change goes into the model at
// once, inside one undo step: OK keeps them, Cancel (or closing the dialog
// any other way) takes every one of them back. The rules live in
// TLoadCaseEditor.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "loads/data/LoadCaseEditor.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TreeView.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/frDefaul.h"

class TKorvDataBase;

constexpr int32_t kTehieresetHelpContext = 208;

// What the dialog needs of the model views.
struct TLoadCaseViews {
  // The case the current view shows (0: none, or a combination).
  int32_t ActiveCase = 0;
  // Every view shows the case (clamped to the case count by the caller).
  std::function<void(int32_t)> SelectCase;
  // Views past the last case go to the last one.
  std::function<void()> ClampCases;
  // The views redraw the model and their results.
  std::function<void()> Refresh;
};

class TfrmTehereset : public TfrmDefault {
 public:
  TfrmTehereset(TComponent* AOwner, TKorvDataBase& db, TLoadCaseViews views);
  ~TfrmTehereset() override;

  TGroupBox* gbEset;
  TTreeView* tvTeher;
  TLabel* laUjEset;
  TButton* btnStatikus;
  TButton* btnFoldrenges;
  TButton* btnHatasabra;
  TButton* btnRename;
  TButton* btnTor;
  TButton* btnCopy;
  TLabel* laCsop;
  TComboBox* coCsop;
  TLabel* laInfo;
  TLabel* laNoGroups;
  TGroupBox* gbCsop;
  TLabel* laUjCsop;
  TButton* btnAll;
  TButton* btnEsetleg;
  TButton* btnRend;
  TButton* btnFoldCsop;
  TButton* btnCsopTor;
  TPanel* pnFactors;
  std::array<TLabelMertek*, 4> laFactor{};
  std::array<TTmrEdit*, 4> teFactor{};
  TComboBox* coPsi;
  TRadioGroup* rgValtozo;
  TCheckBox* cbEgyideju;
  TLabel* laClass;
  TComboBox* coClass;
  TButton* btnOK;
  TButton* btnCancel;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void btnOKClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);
  void NewCase(uint8_t type);
  void NewGroup(uint8_t kind);
  void btnTorClick(TObject* Sender);
  void btnCsopTorClick(TObject* Sender);
  void btnCopyClick(TObject* Sender);
  void btnRenameClick(TObject* Sender);
  void coCsopChange(TObject* Sender);
  void coClassChange(TObject* Sender);
  void tvTeherChange(TObject* Sender, TTreeNode* Node);
  void tvTeherEdited(TObject* Sender, TTreeNode* Node, std::string& S);
  // Dragging a case onto a group node or one of its cases moves it there.
  void tvTeherMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void tvTeherMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void tvTeherMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

  // What an accepted in-place edit of the node does; false (the old text
  // kept, the message shown) when the rules refuse the text.
  bool RenameNode(TTreeNode* node, const std::string& text);
  // The tree again, with the case (c > 0) or the group (c == 0, group g,
  // 0 the no-group node) selected.
  void BuildTree();
  void SelectCase(int32_t c);
  void SelectGroup(int32_t g);
  int32_t SelectedCase() const;
  // The group node's group, or the selected case's group; -1 for nothing.
  int32_t SelectedGroup() const;
  TLoadCaseEditor& Editor() { return *editor_; }

 protected:
  void WndProc(TMessage& msg) override;

 private:
  void ShowRefusal(const TLoadCaseRefusal& r) const;
  void ShowCase();
  void ShowGroupPanel(int32_t g);
  void FactorChange(int index);
  void MakeControls();

  TKorvDataBase& db_;
  TLoadCaseViews views_;
  std::unique_ptr<TLoadCaseEditor> editor_;
  bool refreshViews_ = false;
  bool showing_ = false;
  std::array<int32_t, 4> factorOffsets_{};
  int32_t panelGroup_ = 0;
  int32_t reselect_ = 0;
  int32_t dragCase_ = 0;
  bool dragging_ = false;
  TPoint dragFrom_{};
};

// Opens the dialog over the main window; true when it closed with OK.
bool RunLoadCaseDialog(TComponent* owner, TKorvDataBase& db, TLoadCaseViews views);
