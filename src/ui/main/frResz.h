// The parts dialog and the logical part calculator of the parts command:
// the list of parts with their checks in the active view (or in every view),
// new and modified parts made by selecting in the views, renaming and
// deleting, and the calculator that makes a part from a formula of others.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/Application.h"
#include "ui/controls/frDefaul.h"

class TButton;
class TCheckBox;
class TCheckListBox;
class TEdit;
class TLabel;
class TListBox;
class TMenuItem;
class TModellViewDesktop;
class TPopupMenu;

// What a run of the parts command keeps while the dialog is shown again and
// again.
struct TReszRun {
  enum : int32_t { kNone = 0, kNew = 1, kModify = 2 };
  int32_t Mode = kNone;
  std::string Name;
  bool Changed = false;
  int32_t LastItem = 0;
  bool AllWindows = false;
  bool Immediate = true;
};

class TfrmResz : public TfrmDefault {
 public:
  static constexpr int32_t kPlacement = 7, kHelpContext = 113;
  TfrmResz(TComponent* AOwner, TModellViewDesktop& desktop, TReszRun& run);
  ~TfrmResz() override;

  TCheckListBox* chlReszletek;
  TLabel* laKij;
  TCheckBox *cbReszletek, *cbFrissites, *cbMindenhol, *cbOsszes;
  TButton *btnUj, *btnMod, *btnTor, *btnOsszesTorlese, *btnLogical, *btnOK, *btnCancel;
  TPopupMenu* pmResz;
  TMenuItem *pmiRename, *pmiMod, *pmiDelete;

  // The part of list item i (0 when none).
  int64_t PartOfItem(int i) const;
  void LoadList();
  void UpdateCounter();
  void chlRCheckChange(int i);
  void cbReszletekClick();
  void cbMindenholClick();
  void cbOsszesClick();
  void btnUjClick();
  void btnModClick();
  void DeleteItem(int i, bool ask);
  void btnTorClick();
  void btnOsszesTorleseClick();
  // Renaming edits the selected item in place; Enter or leaving the field
  // writes the name, Esc keeps the old one.
  void pmiRenameClick();
  void chlRWrite();
  void chlREndEdit();
  TEdit* RenameEdit() const { return edRename_; }
  void btnLogicalClick();
  // Over a list item: the part's description in the program's hint window.
  void ShowItemHint(std::string& hint, bool& canShow, THintInfo& info);

 private:
  void FormShowOwn();
  void FormCloseOwn();
  void ApplyDisplay(bool closing);
  TModellViewDesktop& desktop_;
  TReszRun& run_;
  std::vector<bool> initial_;
  bool loading_ = false;
  bool deletingAll_ = false;
  // The application's hint handler and pause while the dialog exists.
  TShowHintEvent savedHintEvent_;
  int savedHintPause_ = 0;
  TEdit* edRename_ = nullptr;
  int renameRow_ = -1;
};

class TfrmReszSzamito : public TfrmDefault {
 public:
  static constexpr int32_t kPlacement = 94;
  TfrmReszSzamito(TComponent* AOwner, TModellViewDesktop& desktop);

  TListBox* ListBox1;
  TEdit *eFormula, *eNev;
  TLabel *Label1, *Label2, *laHelp, *laNev;
  TButton *btnCreate, *btnOK;

  void FillList();
  // A part name at the caret, in double quotes when it holds an operator.
  void InsertName(int i);
  void btnCreateClick();
  // Whether a part was made since the window opened.
  bool Made = false;

 private:
  TModellViewDesktop& desktop_;
};
