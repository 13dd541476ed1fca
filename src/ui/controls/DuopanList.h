// One pane of the two-pane file manager of the model library: the folders
// and the model files of one folder in report view, files with a result file
// beside them marked, sorted by any column. Names are kept as the file
// system has them (for opening) beside their display text (for showing).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/Strings.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/Messages.h"

class TUSDList;

// What a column shows: texts, integers, reals, packed file times or sizes.
enum TDuopanColumnKind : uint8_t { dckText = 0, dckInteger = 1, dckReal = 2, dckTime = 3, dckSize = 4 };

struct TDuopanColumn {
  uint8_t Kind = dckText;
  int DataIndex = 0;
  std::string Format;
  uint8_t SortDirection = 0;  // 0 ascending, 1 descending
};

// Item pictures.
constexpr int kPaneFolderImage = 0, kPaneFileImage = 1, kPaneParentImage = 2, kPaneDualImage = 3;

class TDuopanList : public TListView {
 public:
  explicit TDuopanList(TComponent* AOwner);
  ~TDuopanList() override;

  bool AllowCopy = true;
  bool AllowDelete = true;
  bool AllowMove = false;
  bool AllowSync = false;
  std::string DateFormatString = "yy.mm.dd";
  std::string DirectDirectory;
  std::string DirectFile;
  std::string Ext2;
  std::string Extension;
  std::string NewName;
  std::string TargetDirectory;
  std::string FailedFile;
  // Full paths of files that must not be deleted, overwritten or renamed.
  TStringList ProtectedFiles;
  // The model folder list, set by the owner.
  TUSDList* USDList = nullptr;

  // The file a message is about, and the reason of a failed operation.
  std::string FileToOverwrite;
  std::string InvalidDrive;
  std::string FailureText;
  bool SilentMode() const;
  void SetSilentMode(bool v);

  TNotifyEvent OnCopied, OnCopying, OnCopyToItself, OnDeleteDir, OnDeleting, OnDelete, OnDeleteFailed;
  TNotifyEvent OnFalseRename, OnIncompleteDir, OnInvalidDrive, OnMadeDir, OnMakeDir, OnMoved, OnMoving;
  TNotifyEvent OnNoSpace, OnNoSpaceSingle, OnOverwriting, OnProtectionDele, OnProtectionOver, OnProtectionRena;
  TNotifyEvent OnRenamed, OnRenaming, OnUSDChange;
  // A file operation failed on FailedFile for FailureText; once per file.
  TNotifyEvent OnOperationFailed;

  void CopySelected();
  void MoveSelected();
  void DeleteSelected();
  void RenameSelected();
  void MakeDirectory();

  TNotifyEvent OnAddingSubItems;
  TNotifyEvent OnCounted;
  TNotifyEvent OnDblClickOnFile;
  TNotifyEvent OnDirectoryChange;
  TNotifyEvent OnSelecting;

  int CCount() const { return int(columns_.size()); }
  // The drive the model folder list scans or scanned last.
  std::string ExploringDrive() const;
  const TDuopanColumn& ColumnInfo(int i) const { return columns_.at(size_t(i)); }
  const std::string& CurrentFileName() const { return currentFileName_; }
  int CurrentItemCount() const { return currentItemCount_; }
  int FileCount() const { return fileCount_; }
  const std::string& SelectedFile() const { return selectedFile_; }
  std::string SelectedFileFullName() const;

  std::string Directory() const { return directory_; }
  void SetDirectory(const std::string& dir);
  void SetExtension(const std::string& ext) { Extension = ext; }
  void SetTargetDirectory(const std::string& dir) { TargetDirectory = dir; }
  int SortColumn() const { return sortColumn_; }
  void SetSortColumn(int c);

  int AddColumn(const std::string& caption, uint8_t kind, const std::string& format, int width);
  void SetColumnValue(int column, int64_t value);
  void SetColumnCaption(int index, const std::string& caption);

  // The "drives": "/", the user's home folder and the mounted file systems
  // for files; each keeps its folder.
  void ChangeDrive(const std::string& root);
  static std::vector<std::string> Drives();
  // The drive a folder lies on: the longest drive that holds it.
  static std::string DriveOf(const std::string& dir);
  static int64_t DriveFree(const std::string& root);
  void EnterDirectory();
  void GoUp();
  void Reload();

  bool IsFileItem(const TListItem* item) const;
  bool IsDirectoryItem(const TListItem* item) const;
  bool IsProtected(const std::string& path) const;
  int FileSelCount();
  int MinSelectedIndex() const { return minSelectedIndex_; }
  int64_t SelectedSize() const;
  int64_t Selected2Size() const;
  bool HasAnyExt2() const;
  bool IsCurrentDual() const;
  // The listing position of a file item, -1 for others.
  int FilePosition(const TListItem* item) const;
  // The file's name as the file system has it, with its folder.
  std::string FilePath(int position) const;
  // The folder of a folder item, as the file system names it.
  std::string FolderPath(const TListItem* item) const;

  void SelectAllFiles();
  void DeselectAllFiles();
  // A click on a column header: sorts by it, or turns its order round.
  void ColumnClicked(int column);
  void SaveSelection();
  void RestoreSelection();

  // "", "1k", "1.5M".
  static std::string SizeText(int64_t size);
  // A packed file time by a picture of yy, yyyy, mm, dd, hh, nn and ss.
  static std::string FormatPackedTime(uint32_t packed, const std::string& picture);

  void DblClick() override;
  void Click() override;
  // The pane's own message: restore the saved selection once the click that
  // brought the focus has been handled.
  static constexpr UINT WM_RESTORESELECTION = WM_USER + 1;
  // The screen point of the last popup.
  TPoint PopupPoint() const { return popupPoint_; }

 protected:
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
  void DoEnter() override;
  void DoExit() override;
  void KeyPress(char32_t& key) override;
  void KeyUp(WORD& key, TShiftState shift) override;

 private:
  struct Folder {
    std::string caption;  // display text
    std::string raw;      // the name's bytes
    bool models = false;  // in the model folder list
  };
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  bool CommonChecks(int pos, std::string& source, std::string& target);
  void CompanionStep(const TListItem* item, int pos, Pairs& pending);
  // The (source, target) pairs of the selected files that pass the common
  // checks, each with its companion files.
  Pairs SelectedPairs();
  void CopyBatch();
  void MoveBatch();
  void FocusAfter(int first);
  void ModelDirectoryCheck();
  void QueueDelete(const TListItem* item, int pos, std::vector<std::string>& pending);
  void ReportFailures(const std::vector<std::pair<std::string, std::string>>& failures);
  std::string Stem(int pos) const;
  void MakeDirectoryItems();
  void FillFiles();
  void MarkCompanions();
  std::vector<int> SortedPositions() const;
  std::string SubItemText(const TDuopanColumn& c, int pos) const;
  std::string Child(const std::string& name) const;

  std::vector<TDuopanColumn> columns_;
  std::vector<std::vector<std::string>> texts_;
  std::vector<std::vector<int64_t>> ints_;
  std::vector<std::vector<double>> reals_;
  std::vector<std::string> raw_;      // file names' bytes, extension included
  std::vector<bool> readOnly_;
  std::vector<int64_t> companion_;   // sizes of the result files, 0 for none
  std::vector<TListItem*> itemOf_;   // by position
  std::vector<Folder> folders_;
  std::map<std::string, std::string> driveDirs_;
  std::string directory_ = "/";
  std::string currentFileName_;
  std::string selectedFile_;
  int currentItemCount_ = 0;
  int fileCount_ = 0;
  int sortColumn_ = 0;
  int minSelectedIndex_ = 0;
  bool updating_ = false;
  bool entered_ = false;
  const TListItem* lastDirItem_ = nullptr;
  TPoint popupPoint_{};
  // The saved selection: flags by position and the focused caption.
  bool saved_ = false;
  std::vector<bool> savedFlags_;
  std::string savedFocus_;
};
