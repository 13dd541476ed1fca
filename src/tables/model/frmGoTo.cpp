/*
 * Asks for one row number and leaves it as text in teRange; the table window parses and checks it
 * after OK. The constructor builds the controls, FormCreate fills in the program texts and
 * FormShow prepares the field for typing.
 */
#include "tables/model/frmGoTo.h"

#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/SajatCom.h"

namespace {

constexpr int32_t kTextCaption = 2480;
constexpr int32_t kTextLabel = 2481;
constexpr int32_t kClientWidth = 220;
constexpr int32_t kClientHeight = 92;

}  // namespace

TfrmGoTo::TfrmGoTo(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmGoTo");
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  DrawBox1->SetVisible(false);
  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(this);
  Label1->SetBounds(10, 12, 100, 16);
  teRange = new TTmrEdit(this);
  teRange->SetName("teRange");
  teRange->SetParent(this);
  teRange->SetBounds(116, 8, 94, 22);
  teRange->SetEditType(edtCardinal);
  teRange->SetText("1");
  btnOK->SetBounds(kClientWidth - 178, kClientHeight - 33, 82, 25);
  btnCancel->SetBounds(kClientWidth - 90, kClientHeight - 33, 82, 25);
  // Binds the handlers of this class, so its own FormCreate and FormShow run; each calls the
  // TfrmPara step first.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TfrmGoTo::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  SetCaption(ProgramText(kTextCaption));
  Label1->SetCaption(ProgramText(kTextLabel));
}

void TfrmGoTo::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  SetActiveControl(teRange);
  // Selects the preset 1, so the first typed digit replaces it.
  teRange->SelectAll();
}
