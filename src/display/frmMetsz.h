// The result sections dialog and its editing run. The run shows the dialog
// again and again: the buttons that need a view (a new or redefined section
// line or plane) close it, the lines are selected or the plane is picked in
// a view, the result is stored and the dialog comes back. The whole run is
// one undo step, and Cancel takes every change of the run back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/CheckList3D.h"
#include "ui/controls/frDefaul.h"

class TButton;
class TCheckBox;
class TImageList;
class TKorvDataBase;
class TLabel;
class TMenuItem;
class TModellViewDesktop;
class TPopupMenu;
class TViewPanel;

// What survives the showings of one run.
struct TSectionRunState {
  std::string CurrentName;
  // 0 none, 1 new section line, 2 redefined section line, 3 new plane, 4 redefined plane
  int32_t PendingAction = 0;
  bool RunChanged = false;
  bool RunCancelled = false;
  int32_t RememberedRow = 0;
  bool ImmediateRefresh = true;
  bool AllViews = false;
  // Per view (1-based position - 1): its marks or display changed and it
  // still needs a redraw.
  std::vector<bool> ViewPending;
};

// Rows count as the same name as the section tables compare them.
class TSectionNameList : public TCheckList3D {
 public:
  using TCheckList3D::TCheckList3D;
  bool IsDuplicate(const std::string& text) override;
  // The row's section line index, or the line count + the plane index.
  int64_t RowValue(int row) const;
  void SetRowValue(int row, int64_t value);
  // The first row whose name is the same as the text; -1 when none.
  int FindName(const std::string& text) const;
};

class TfrmMetsz : public TfrmDefault {
 public:
  static constexpr int32_t kFormNumber = 8, kHelpContext = 114;
  static constexpr int32_t kTextCaption = 1045, kTextRefresh = 1014, kTextAllViews = 2375, kTextContours = 1052,
                           kTextCancel = 221, kTextOK = 220, kTextDelete = 222, kTextRedefine = 871,
                           kTextNewLine = 1046, kTextNewPlane = 1047, kTextRename = 919, kTextRedefineItem = 228,
                           kTextDeleteAll = 1038, kTextCheckAll = 3240, kTextCount = 1017, kTextLineTitle = 1040,
                           kTextLineLabel = 1041, kTextAskDeleteLine = 1042, kTextAskDeleteAll = 1043,
                           kTextNameTaken = 1044, kTextPlaneTitle = 1048, kTextPlaneLabel = 1049,
                           kTextAskDeletePlane = 1050, kTextPlaneNameTaken = 1051;
  // The longest name typed into the new-name box, in characters.
  static constexpr int32_t kNewNameChars = 12;
  // The view switch of the section-plane contours, and the sections display kind.
  static constexpr int32_t kSwitchContours = 26;
  static constexpr uint8_t kDisplaySections = 4;

  TfrmMetsz(TComponent* AOwner, TModellViewDesktop* desktop, TSectionRunState& run);
  ~TfrmMetsz() override;

  TSectionNameList* chlMetszetek;
  TLabel* laKij;
  TCheckBox *cbMetszetek, *cbFrissites, *cbMindenhol, *cbSikKontur, *cbOsszes;
  TButton *btnOK, *btnCancel, *btnTor, *btnMod, *btnUj, *btnUjSik, *btnOsszesTorlese;
  TPopupMenu* pmMetsz;
  TMenuItem *pmiRename, *pmiMod, *pmiDelete;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btnUjClick(TObject* Sender);
  void btnUjSikClick(TObject* Sender);
  void btnModClick(TObject* Sender);
  void btnTorClick(TObject* Sender);
  void btnOsszesTorleseClick(TObject* Sender);
  void cbMetszetekClick(TObject* Sender);
  void cbSikKonturClick(TObject* Sender);
  void cbFrissitesClick(TObject* Sender);
  void cbMindenholClick(TObject* Sender);
  void cbOsszesClick(TObject* Sender);
  void chlMCheckChange(TObject* Sender);
  void chlMDelete(TObject* Sender);
  void chlMAfterDelete(TObject* Sender);
  void chlMDuplication(TObject* Sender);
  void chlMWrite(TObject* Sender);
  void pmiRenameClick(TObject* Sender);
  void pmiDeleteClick(TObject* Sender);
  void pmiModClick(TObject* Sender);

  void FillSectionList();
  void SetSectionMark(int64_t value, bool on);
  void UpdateCounts();
  void ComputePending();
  void ApplyPending();
  void UpdateAllBox();
  bool AnyViewPending() const;

 private:
  TKorvDataBase* Database() const;
  TViewPanel* ActiveView() const;
  // The views a change goes to: every view with all views checked, else the active one.
  std::vector<TViewPanel*> TargetViews() const;
  // Position - 1 of the view on the desktop; -1 when it is none of them.
  int32_t ViewSlot(const TViewPanel* v) const;
  void MarkPending(const TViewPanel* v);
  // Asks for a name not in the list; false on Cancel.
  bool AskNewName(int32_t title, int32_t label, bool plane, std::string& name);
  // The view's mark of the row value.
  bool ViewMark(const TViewPanel& v, int64_t value) const;
  // A check box set by the program without its click handler.
  static void SetQuiet(TCheckBox* box, bool checked);

  TModellViewDesktop* desktop_;
  TSectionRunState& run_;
  std::unique_ptr<TImageList> checks_;
  bool loading_ = true;
  bool visible_ = false;
  bool deletingAll_ = false;
};

// The run, started by the main window's sections action; nothing while a
// tool of level 2 may not start.
void RunSectionsEditing(TModellViewDesktop* desktop);
// Told whether the run's dialog is up, so that the main window shows its
// button down meanwhile; tests and the main window set it.
std::function<void(bool open)>& SectionDialogOpenProc();
// The line selection of a new or redefined section line; unset: the modal
// selection in the views. True when the user confirmed it.
std::function<bool(const std::string& prompt)>& SectionLineSelectionProc();
