/*
 * Shows the number of segments for the arc tool in a small floating window and writes it back to
 * the settings. The value is loaded and the controls are laid out at each show; it is stored when
 * the edit is left and when the window closes. Resolution turns whatever the edit holds into a
 * usable number, and storing goes through it. Two callbacks tell the owner that the user wants to
 * finish and that the window is being destroyed.
 */
#include "edit/geometry/frmKorIvFeloszt.h"

#include <algorithm>

#include "edit/geometry/KorivTask.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/SajatCom.h"

TfrmKorIvFeloszt::TfrmKorIvFeloszt(TComponent* AOwner) : TFloatingForm(AOwner) {
  SetName("frmKorIvFeloszt");
  lbFelosztas = new TLabel(this);
  lbFelosztas->SetName("lbFelosztas");
  lbFelosztas->SetParent(this);
  edFeloszt = new TTmrEdit(this);
  edFeloszt->SetName("edFeloszt");
  edFeloszt->SetParent(this);
  edFeloszt->SetEditType(edtCardinal);
  edFeloszt->OnExit = [this](TObject*) { edFelosztExit(); };
  btnCancel = new TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->OnClick = [this](TObject*) { btnCancelClick(); };
  OnCreate = [this](TObject* s) { TFloatingForm::FormCreate(s); };
  OnShow = [this](TObject* s) {
    TfrmDefault::FormShow(s);
    FormShow();
  };
  // Cancel closes the window too, so the typed division is kept in that case as well.
  OnClose = [this](TObject* s, TCloseAction& action) {
    TfrmDefault::FormClose(s, action);
    Store();
  };
  OnBtnClose = [this](TObject*) { btnCancelClick(); };
}

TfrmKorIvFeloszt::~TfrmKorIvFeloszt() {
  if (OnGone) OnGone();
}

void TfrmKorIvFeloszt::FormShow() {
  constexpr int32_t kRow = 31;
  const int32_t x0 = Header ? Header->Width() : 0;
  // The caption is set before the widths are read. With a label 60 wide and no header, the edit
  // starts at 86, Cancel at 141, and the client width becomes 219.
  lbFelosztas->SetCaption(ProgramText(kTextLabel));
  lbFelosztas->SetBounds(x0 + 20, 8, std::max(lbFelosztas->Width(), 60), 16);
  edFeloszt->SetBounds(lbFelosztas->Left() + lbFelosztas->Width() + 6, 4, 50, 22);
  btnCancel->SetCaption(ProgramText(kTextCancel));
  btnCancel->SetBounds(edFeloszt->Left() + edFeloszt->Width() + 5, 4, 70, edFeloszt->Height());
  edFeloszt->SetValueInt(StoredArcDivision());
  SetClientHeight(kRow);
  SetClientWidth(btnCancel->Left() + btnCancel->Width() + 8);
}

int32_t TfrmKorIvFeloszt::Resolution() const {
  if (!edFeloszt) return StoredArcDivision();
  // What is typed but not read yet counts as the stored value.
  const double v = edFeloszt->ValueExt();
  // Written as a negation so that a NaN also lands here. An empty field gives the stored division,
  // while a typed 0 gives the minimum.
  if (!(v >= 1)) return edFeloszt->Text().empty() ? StoredArcDivision() : kArcDivisionMin;
  // Capped while still a double, because converting a huge value to int64_t first would be
  // undefined.
  return ClampArcDivision(int64_t(std::min(v, double(kArcDivisionMax))));
}

void TfrmKorIvFeloszt::Store() {
  const int32_t n = Resolution();
  if (ProgramSettings) ProgramSettings->SetArcDivision(n);
}

void TfrmKorIvFeloszt::edFelosztExit() {
  const int32_t n = Resolution();
  // The text is rewritten when the number was brought into range, so the field shows what will be
  // stored.
  if (edFeloszt->ValueInt() != n) edFeloszt->SetValueInt(n);
  Store();
}

void TfrmKorIvFeloszt::btnCancelClick() {
  // The tool hears of the end before the window starts to close.
  if (OnFinish) OnFinish();
  Close();
}

void TfrmKorIvFeloszt::PlaceUnderArcButton() {
  // The window holding the view desktop owns the arc button.
  TWinControl* main = Parent();
  while (main && main->Parent()) main = main->Parent();
  auto* button = main ? dynamic_cast<TControl*>(main->FindComponent("btnIv")) : nullptr;
  // The window moves to the topmost parent even if the arc button isn't found; in that case just
  // the position stays unchanged.
  if (main && Parent() != main) SetParent(main);
  TWinControl* parent = Parent();
  if (!button || !button->Parent()) return;
  // The button and this window may have different parents, so the point goes through screen
  // coordinates. Without a parent it stays in them.
  TPoint p = button->Parent()->ClientToScreen(TPoint{button->Left(), button->Top() + button->Height() + 10});
  if (parent) p = parent->ScreenToClient(p);
  SetBounds(p.x, p.y, Width(), Height());
}
