// The dialogs of the table browser that ask for a new cross-section library
// (file name, table name, profile type) and change the table name and
// profile type of an existing one. OK stays disabled while the names clash
// with the libraries of the folder; the checks themselves are the library
// name checks of LibraryTableNames.
#pragma once

#include <cstdint>
#include <string>

#include "ui/controls/frDefaul.h"

class TButton;
class TComboBox;
class TLabel;
class TSzelvenyFileList;
class TTmrEdit;

class TOKBottomDlg : public TfrmDefault {
 public:
  // libraries: the browser's list of the library folder, read by the checks.
  TOKBottomDlg(TComponent* AOwner, const TSzelvenyFileList* libraries);

  TLabel* laFileName;
  TTmrEdit* TmrEdit1;
  TLabel* Label3;
  TLabel* laTableName;
  TTmrEdit* TmrEdit2;
  TLabel* laType;
  TComboBox* ComboBox1;
  TButton* OKBtn;
  TButton* CancelBtn;

  virtual void FormCreate(TObject* Sender);
  virtual void FormShow(TObject* Sender);
  virtual void FormActivate(TObject* Sender);
  void TmrEdit1Change(TObject* Sender);
  virtual void TmrEdit2Change(TObject* Sender);
  virtual void TmrEdit1Update(TObject* Sender);
  virtual void TmrEdit2Update(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);

  // The names of a new library; with messages the offending edit takes the
  // focus after an error box. Sets OK.
  bool CheckNewNames(bool messages);
  // The check the dialog closes by.
  virtual bool CheckNames(bool messages) { return CheckNewNames(messages); }

  std::string FileStem() const;
  std::string TableName() const;
  int32_t TypeItem() const;
  const std::string& Folder() const { return folder_; }

 protected:
  bool Cancelling() const;
  void FillTypes();

  const TSzelvenyFileList* libraries_;
  std::string folder_;
};

class TOKBottomDlg2 : public TOKBottomDlg {
 public:
  TOKBottomDlg2(TComponent* AOwner, const TSzelvenyFileList* libraries);

  // The library as it is when the dialog opens, set before it shows: its
  // file name without folder, table name, profile type code and its entry
  // in the list (skipped by the check).
  std::string LibraryFileName;
  std::string LibraryTableName;
  int32_t LibraryCode = 0;
  int32_t LibraryIndex = 0;

  void FormCreate(TObject* Sender) override;
  void FormShow(TObject* Sender) override;
  void FormActivate(TObject* Sender) override;
  void TmrEdit2Change(TObject* Sender) override;
  void TmrEdit1Update(TObject* Sender) override;
  void TmrEdit2Update(TObject* Sender) override;

  // Only a changed table name is compared with the other libraries.
  bool CheckRenamedName(bool messages);
  bool CheckNames(bool messages) override { return CheckRenamedName(messages); }
};
