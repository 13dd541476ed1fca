// The find dialog of the report text editor: a search text with its history,
// from the beginning or from the end of the selection, whole words, match
// case. It is shown modelessly and bound to one rich edit; its OK button
// searches and hides it, and the editor's find-next command searches again
// with the same text and options.
#pragma once

#include <string>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/RichEdit.h"
#include "ui/controls/frDefaul.h"

class TfrmFindText : public TfrmDefault {
 public:
  explicit TfrmFindText(TComponent* AOwner);

  TLabel* laText = nullptr;
  // The search text with a drop-down history of earlier ones.
  TComboBox* coText = nullptr;
  TCheckBox* cbFromBeginning = nullptr;
  TCheckBox* cbWholeWord = nullptr;
  TCheckBox* cbMatchCase = nullptr;
  TLabel* Label1 = nullptr;
  TButton* btnOK = nullptr;

  // The rich edit searched; not owned.
  void Bind(TRichEdit* edit) { edit_ = edit; }
  TRichEdit* Bound() const { return edit_; }

  void FormCreate(TObject* Sender);
  void btnOKClick(TObject* Sender);

  // Searches the bound edit's text from start to its end with the dialog's
  // text and options. Found: the edit gets the focus and the match is
  // selected; not found (or no text to search for): nothing changes. Answers
  // whether it was found.
  bool FindFrom(int start);

 private:
  TRichEdit* edit_ = nullptr;
};
