/*
 * Shows the model's two header lines for editing and writes them back when the dialog closes with
 * OK. The constructor builds both label and edit pairs in code and hooks up the create, show and
 * close events; showing fills the edits from the model, and closing stores their texts. Any other
 * way of closing leaves the model untouched.
 */
#include "reports/HeaderDialog.h"

#include "foundation/settings/ShellHooks.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"

namespace {

constexpr int32_t kHeaderDlgCaption = 4304;
constexpr int32_t kHeaderDlgFirstName = 15960, kHeaderDlgSecondName = 15961;

// The first n characters of a UTF-8 text.
std::string HeaderDlgFirstChars(const std::string& s, int32_t n) {
  // Each round takes one lead byte and then its continuation bytes (10xxxxxx), so a cut never
  // splits a character: for "éa" and n = 1 the index stops at 2 and both bytes of "é" are kept.
  size_t i = 0;
  for (int32_t count = 0; i < s.size() && count < n; ++count) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return s.substr(0, i);
}

}  // namespace

TfrmHeader::TfrmHeader(TComponent* AOwner, TKorvDataBase& model) : TfrmPara(AOwner), model_(model) {
  SetName("frmHeader");
  DrawBox1->SetVisible(false);
  TLabel** labels[2] = {&Label1, &Label2};
  TEdit** edits[2] = {&Edit1, &Edit2};
  for (int i = 0; i < 2; ++i) {
    const std::string n = std::to_string(i + 1);
    auto* label = new TLabel(this);
    label->SetName("Label" + n);
    label->SetParent(this);
    label->SetBounds(12, 12 + i * 48, 420, 16);
    auto* edit = new TEdit(this);
    edit->SetName("Edit" + n);
    edit->SetParent(this);
    edit->SetBounds(12, 30 + i * 48, 420, 22);
    edit->SetMaxLength(kHeaderDialogLineLength);
    *labels[i] = label;
    *edits[i] = edit;
  }
  SetClientWidth(444);
  SetClientHeight(150);
  btnOK->SetBounds(256, 114, 82, 25);
  btnCancel->SetBounds(350, 114, 82, 25);
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TfrmHeader::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  SetFormNumber(kHeaderDialogNumber);
}

void TfrmHeader::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  SetCaption(ProgramText(kHeaderDlgCaption));
  Label1->SetCaption(ProgramText(kHeaderDlgFirstName));
  Label2->SetCaption(ProgramText(kHeaderDlgSecondName));
  Edit1->SetText(model_.ProjectData.First.Get());
  Edit2->SetText(model_.ProjectData.Second.Get());
  CursorButton = btnOK;
}

void TfrmHeader::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmPara::FormClose(Sender, Action);
  if (ModalResult() != mrOk) return;
  // Cut again here, by UTF-8 characters, so the stored line keeps the limit whatever the edit
  // control counts as its length.
  model_.ProjectData.First.Set(HeaderDlgFirstChars(Edit1->Text(), kHeaderDialogLineLength));
  model_.ProjectData.Second.Set(HeaderDlgFirstChars(Edit2->Text(), kHeaderDialogLineLength));
  model_.Changed(TDBChangeSet{ckModified});
}
