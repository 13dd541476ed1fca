// The model library window: two panes of model files, each with its result
// files as companions; the user copies, moves, renames and deletes models
// with their results, makes folders, looks at a preview and the facts of the
// selected model, and opens one. The open model's files are protected.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/drawing/ModelPreview.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/frDefaul.h"
#include "ui/main/MessageBoxes.h"

class TDirCombo;
class TDuopanList;
class TKorvDataBase;
class TUSDList;

constexpr int32_t kLibraryFormNumber = 10;

class TfrmAdattar : public TfrmDefault {
 public:
  // openModel: the model of the main window, whose files are protected.
  TfrmAdattar(TComponent* AOwner, TKorvDataBase* openModel);
  ~TfrmAdattar() override;

  TComboBox* dr1;
  TComboBox* dr2;
  TDirCombo* DC1;
  TDirCombo* DC2;
  TDuopanList* NL1;
  TDuopanList* NL2;
  TLabel* laSelected;
  TLabel* laSelected2;
  TLabel* laKVSS1;
  TLabel* laKVSS2;
  TLabel* laFree1;
  TLabel* laFree2;
  TLabel* laD1;
  TLabel* laD2;
  TLabel* Label4;
  TLabel* Label5;
  TLabel* Label2;
  TLabel* Label3;
  TSpeedButton* btnMkDir;
  TSpeedButton* btnCopy;
  TSpeedButton* btnRename;
  TSpeedButton* btnDelete;
  TSpeedButton* btnOpen;
  TButton* btnOK;
  TPopupMenu* pmFiles;
  TMenuItem* pmiCopy;
  TMenuItem* pmiRename;
  TMenuItem* pmiDelete;
  TMenuItem* pmiOpen;
  TCheckBox* cbMegj;
  TPanel* Panel1;
  TPaintBox* pbPreview;
  TPanel* Panel2;
  TLabel* laDir;
  TLabel* laName;
  TLabel* laFeladat;
  TListBox* lbInfo;
  TListBox* lbInfo2;
  TLabel* laMeret;
  // Follows the mouse while files are dragged.
  TLabel* stDragText;

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btnMkDirClick(TObject* Sender);
  void btnCopyClick(TObject* Sender);
  void btnRenameClick(TObject* Sender);
  void btnDeleteClick(TObject* Sender);
  void btnOpenClick(TObject* Sender);
  void cbMegjClick(TObject* Sender);
  void PaneEnter(int32_t pane);
  // The pane's drive combo changed (dr1Change, dr2Change), and its folder
  // combo (DCChange).
  void DriveChange(int32_t pane);
  void DirComboChange(int32_t pane);

  // The pane of a list (0 left, 1 right) and its list.
  TDuopanList* List(int32_t pane) const { return pane == 0 ? NL1 : NL2; }
  int32_t ActivePane() const { return active_; }
  // The model chosen to open when the window goes (empty: none).
  const std::string& ModelToOpen() const { return toOpen_; }
  const std::string& SelectedModel() const { return selected_; }
  bool PreviewReady() const { return previewReady_; }
  bool DraggingFiles() const { return dragging_; }
  // The drive a pane's drive combo shows.
  std::string ComboDrive(int32_t pane) const;

  // The questions and warnings of the window; the shell's boxes unless a
  // caller sets its own.
  std::function<void(const std::string& text, const TControlArray& fields, TInputResult& result)> AskFields;
  std::function<void(const std::string& text)> Warn;
  std::function<bool(const std::string& text)> AskOkCancel;
  std::function<bool(const std::string& text)> AskYesNo;

 private:
  void SetUpPane(int32_t pane);
  void Selecting(int32_t pane);
  void UpdateButtons(int32_t count);
  void UpdateFree(int32_t pane);
  void Refresh(int32_t pane);
  void ReplacePreviewDataBase();
  void PaintPreview();
  void ClearFacts();
  void FillFacts();
  void DrawInfoItem(TListBox* list, int index, TRect rect, TOwnerDrawState state);
  void Copying(int32_t pane);
  void Deleting(int32_t pane);
  void Renaming(int32_t pane);
  void MakeDir(int32_t pane);
  void AddSubItems(int32_t pane);
  bool IsProtectedName(const std::string& file) const;
  TComboBox* DriveCombo(int32_t pane) const { return pane == 0 ? dr1 : dr2; }
  void FillDrives(int32_t pane);
  void SelectDrive(int32_t pane, const std::string& drive);
  void MouseDownOnList(int32_t pane, TMouseButton button, TShiftState shift);
  void DragOverList(int32_t pane, TObject* source, int x, int y, TDragState state, bool& accept);
  void DropOnList(int32_t pane, TObject* source, int x, int y);

  TKorvDataBase* openModel_;
  std::unique_ptr<TKorvDataBase> preview_;
  std::unique_ptr<TUSDList> usd_;
  TPreviewParams settings_;
  TPreviewState state_;
  int32_t active_ = 0;
  std::string selected_;
  std::string lastDrawn_;
  bool creating_ = true;
  bool previewReady_ = false;
  bool dragging_ = false;
  bool selectingDrive_ = false;
  std::string toOpen_;
  std::vector<std::string> protected_;
  int32_t dateColumn_[2] = {-1, -1};
};
