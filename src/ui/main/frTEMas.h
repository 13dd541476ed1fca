// The load case copy dialog: the name of the target case and a factor. It
// refuses the source's own name, names the rules refuse and a target of
// another case type, and asks before copying into an existing case; the
// load cases dialog makes the copy after OK.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/frDefaul.h"

class TLoadCaseEditor;

class TfrmTEMasolas : public TfrmDefault {
 public:
  // editor: the open editing of the model's cases, whose rules the target
  // name must pass.
  TfrmTEMasolas(TComponent* AOwner, const TLoadCaseEditor& editor);

  TLabel* Label1;
  TLabel* Label2;
  TLabel* laNev;
  TEdit* teNev;
  TLabelMertek* laSzorzo;
  TTmrEdit* te_Szorzo;
  TButton* btnOK;
  TButton* btnCancel;
  // The case type of the source, set by the opener (0 static, 1 influence line).
  uint8_t SourceType = 0;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FieldChange(TObject* Sender);

  std::string TargetName() const { return teNev->Text(); }
  double Factor() const { return laSzorzo->ValueExt(); }

 private:
  const TLoadCaseEditor& editor_;
};
