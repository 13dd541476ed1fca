// The error list dialog: one message per error record of a list, each
// marked as an error or a note, under an optional intro text.
#pragma once

#include <cstdint>
#include <string>

#include "model/stores/DBErrorList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/frDefaul.h"

class TKorvDataBase;

class TfrmErrorListDlg : public TfrmDefault {
 public:
  // database: where the records' entity numbers and names are read; may be
  // null.
  TfrmErrorListDlg(TComponent* AOwner, const TKorvDataBase* database);

  TLabel* laBevezetes;
  TListBox* ListBox1;
  TButton* btnOK;

  void SetErrors(const TErrorRecA& errors);
  void SetIntroText(const std::string& text);
  // At most kErrorListMaxRows rows; 0 or less keeps the number.
  void SetRowCount(int32_t rows);
  int32_t RowCount() const { return rows_; }

 private:
  void FillLines();
  const TKorvDataBase* database_;
  TErrorRecA errors_;
  int32_t rows_ = 10;
};

// Lets the program's error list box open this dialog.
void InstallErrorListDialog();
// The model views report the model's errors in the user's language, as
// this dialog lists them.
void InstallErrorTexts();
