/*
 * Builds the dialog's controls in code and turns clicks on the degree buttons and presets into
 * Code, a string with one character per degree: '0' free, '1' constrained, '2' where the entities
 * differ. The buttons, the picture and the enabling of the value fields all follow Code together
 * with the change boxes. The caller sets CodeToShow, the prescribed values and the mixed marks
 * before showing; Shown loads them into the controls. Closed reads the fields back and notes
 * whether they changed, so Values() is complete after closing.
 */
#include "edit/elements/frmSzabFok.h"

#include <cmath>
#include <cstring>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/LabelTEX.h"
#include "ui/controls/SajatCom.h"

namespace {

constexpr int32_t kDialogNumber = 38, kHelpContext = 203;
// The names of the six degrees are fetched as kTextFirstDof + k, which takes texts 1977 to 1982,
// directly before kTextFree.
constexpr int32_t kTextCaption = 1950, kTextFirstPreset = 1951, kTextMerge = 1975, kTextOverwrite = 1976,
                  kTextFirstDof = 1977, kTextFree = 1983, kTextConstrained = 1984, kTextDiffers = 1985,
                  kTextPanel = 1986, kTextButtonHint = 1987, kTextBoxHint = 263, kTextPickUp = 226;
constexpr int32_t kDisplacementQuantity = 28, kRotationQuantity = 29;
// These four tables are indexed by degree from 0: three translations, then three rotations. The
// order must match the characters of Code and the bits of ChangeMask().
const char* const kButtonNames[kDofCount] = {"btn_ex", "btn_ey", "btn_ez", "btn_thx", "btn_thy", "btn_thz"};
const char* const kBoxNames[kDofCount] = {"cb_ex", "cb_ey", "cb_ez", "cb_thx", "cb_thy", "cb_thz"};
const char* const kFieldNames[kDofCount] = {"lmeX", "lmeY", "lmeZ", "lmThX", "lmThy", "lmThz"};
const char* const kEditNames[kDofCount] = {"teeX", "teeY", "teeZ", "tefX", "tefY", "tefZ"};
constexpr int kRowTop = 40, kRowStep = 26, kPanelTop = 208, kPanelHeight = 92;
constexpr int kClosedHeight = kPanelTop + 36, kOpenHeight = kPanelTop + kPanelHeight + 44;

}  // namespace

TfrmSzabFok::TfrmSzabFok(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmSzabFok");
  HelpContext = kHelpContext;
  FormCreate();
}

void TfrmSzabFok::FormCreate() {
  SetFormNumber(kDialogNumber);
  SetCaption(ProgramText(kTextCaption));
  auto* modes = new TPanel(this);
  modes->SetParent(this);
  modes->SetBounds(8, 6, 330, 24);
  modes->SetBevelOuter(TBevelCut::bvNone);
  // Both radio buttons get the same parent panel, because radio buttons exclude each other within
  // one parent.
  auto radio = [this, modes](const char* name, int x, int32_t text) {
    auto* b = new TRadioButton(this);
    b->SetName(name);
    b->SetParent(modes);
    b->SetBounds(x, 2, 160, 20);
    b->SetCaption(ProgramText(text));
    return b;
  };
  rbOverwrite = radio("rbOverwrite", 4, kTextOverwrite);
  rbMerge = radio("rbMerge", 168, kTextMerge);
  rbOverwrite->SetChecked(true);
  for (int32_t k = 0; k < kDofCount; ++k) {
    const int y = kRowTop + kRowStep * k;
    auto* box = new TCheckBox(this);
    box->SetName(kBoxNames[k]);
    box->SetParent(this);
    box->SetBounds(8, y + 2, 18, 18);
    box->Tag = k + 1;
    box->SetHint(ProgramText(kTextBoxHint));
    box->SetChecked(true);
    // k is captured by value, while the arrays are read when the click comes. Buttons[k] is filled
    // further down in the same pass, so it is set by then. Unticking greys the degree's button
    // and, with the panel open, its value field too.
    box->OnClick = [this, k](TObject*) {
      Buttons[size_t(k)]->SetEnabled(ChangeBoxes[size_t(k)]->Checked());
      UpdatePrescribedFields();
    };
    ChangeBoxes[size_t(k)] = box;
    auto* label = new TLabelTEX(this);
    label->SetParent(this);
    label->SetBounds(30, y + 3, 60, 18);
    label->SetCaption(ProgramText(kTextFirstDof + k));
    auto* button = new TSpeedButton(this);
    button->SetName(kButtonNames[k]);
    button->SetParent(this);
    button->SetBounds(92, y, 112, 22);
    // A group of its own makes each button stay down independently of the others, and AllowAllUp
    // lets the single button of a group be released again.
    button->SetGroupIndex(k + 1);
    button->AllowAllUp = true;
    button->SetHint(ProgramText(kTextButtonHint));
    button->OnClick = [this, k](TObject*) {
      // Runs after the button has changed its position, and down means free. A click gives only
      // '0' or '1': a degree shown as '2' has its button up, so the first click presses it and
      // writes '0', the second writes '1'.
      Code[size_t(k)] = Buttons[size_t(k)]->Down() ? '0' : '1';
      Buttons[size_t(k)]->SetCaption(ProgramText(Code[size_t(k)] == '0' ? kTextFree : kTextConstrained));
      DrawBox1->Invalidate();
      UpdatePrescribedFields();
      // The code set by hand need no longer match the chosen preset, so the list drops its
      // selection.
      lbSzabad->SetItemIndex(-1);
    };
    Buttons[size_t(k)] = button;
  }
  DrawBox1->SetName("dbSzabFok");
  DrawBox1->SetBounds(212, 40, 128, 152);
  DrawBox1->OnDraw = [this](TObject*) { DrawPicture(); };

  lbSzabad = new TListBox(this);
  lbSzabad->SetName("lbSzabad");
  lbSzabad->SetParent(this);
  lbSzabad->SetBounds(348, 8, 236, 184);
  lbSzabad->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  lbSzabad->SetItemHeight(20);
  lbSzabad->OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState) { DrawPreset(index, rect); };
  lbSzabad->OnClick = [this](TObject*) { ChoosePreset(lbSzabad->ItemIndex()); };

  auto button = [this](const char* name, int x, int y, int w, const std::string& caption) {
    auto* b = new TButton(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetBounds(x, y, w, 25);
    b->SetCaption(caption);
    return b;
  };
  // The two buttons share one place: one opens the panel, the other closes it.
  btnLe = button("btnLe", 8, kPanelTop - 4, 196, ProgramText(kTextPanel) + " \xE2\x96\xBC");
  btnFel = button("btnFel", 8, kPanelTop - 4, 196, ProgramText(kTextPanel) + " \xE2\x96\xB2");
  btnLe->OnClick = [this](TObject*) { ShowPrescribedPanel(true); };
  btnFel->OnClick = [this](TObject*) { ShowPrescribedPanel(false); };
  pnlElo = new TPanel(this);
  pnlElo->SetName("pnlElo");
  pnlElo->SetParent(this);
  pnlElo->SetBounds(8, kPanelTop + 26, 576, kPanelHeight - 26);
  pnlElo->SetBevelOuter(TBevelCut::bvNone);
  for (int32_t k = 0; k < kDofCount; ++k) {
    // Translations fill the left column and rotations the right, three rows each: k = 4 gives x =
    // 292 and y = 4 + 21 * 1 = 25.
    const int x = k < 3 ? 0 : 292, y = 4 + 21 * (k % 3);
    auto* edit = new TTmrEdit(this);
    edit->SetName(kEditNames[k]);
    edit->SetParent(pnlElo);
    edit->SetBounds(x + 170, y - 2, 110, 20);
    auto* field = new TLabelMertek(this);
    field->SetName(kFieldNames[k]);
    field->SetParent(pnlElo);
    field->SetBounds(x, y, 160, 16);
    field->SetCaption(ProgramText(kTextFirstDof + k));
    field->SetSister(edit);
    field->SetMertek(GetQuantityObject(k < 3 ? kDisplacementQuantity : kRotationQuantity));
    // The limits are far beyond any real displacement but below the largest float, about 3.4e38,
    // so a value within them survives the cast in GetPrescribed().
    field->SetMinValue(-1e20);
    field->SetMaxValue(1e20);
    Edits[size_t(k)] = edit;
    Fields[size_t(k)] = field;
  }
  btnFelvesz = button("btnFelvesz", 8, kOpenHeight - 34, 110, ProgramText(kTextPickUp));
  btnFelvesz->OnClick = [this](TObject*) { Close(dcaPickUp); };
  SetClientWidth(592);
  SetClientHeight(kOpenHeight);
  btnOK->OnClick = [this](TObject*) { CloseAction = dcaOk; };
  btnCancel->OnClick = [this](TObject*) { CloseAction = dcaCancel; };
  ValuesChanged = false;
  OnShow = [this](TObject* s) {
    FormShow(s);
    Shown();
  };
  OnClose = [this](TObject* s, TCloseAction& action) {
    FormClose(s, action);
    Closed();
  };
}

// Ends the modal dialog with mrOk whatever the action, so the caller has to look at CloseAction to
// tell a pick-up from OK.
void TfrmSzabFok::Close(uint8_t action) {
  CloseAction = action;
  SetModalResult(mrOk);
}

// Loads the caller's state into the controls. A CodeToShow that does not have exactly six
// characters is ignored and the previous Code stays.
void TfrmSzabFok::Shown() {
  lbSzabad->Clear();
  for (int32_t n = 0; n < kDofPresetCount; ++n) lbSzabad->Items()->Add(ProgramText(kTextFirstPreset + n));
  if (CodeToShow.size() == size_t(kDofCount)) Code = CodeToShow;
  ShowCode();
  // On a repeated showing the values of the first one remain the basis for comparison, so edits
  // made before the dialog was closed and shown again still count as changes.
  if (!Reshown) PrescribedAtShow = Prescribed;
  ShowPrescribedPanel(false);
  // The panel starts closed and opens by itself when it has something to tell: an empty field, a
  // mixed value, an unticked box or a prescribed value other than zero.
  bool open = false;
  for (size_t k = 0; k < size_t(kDofCount); ++k)
    open = open || !Fields[k]->HasSisterText() || MixedValue[k] || !ChangeBoxes[k]->Checked() ||
           std::fabs(Prescribed[k]) > 0;
  if (open) ShowPrescribedPanel(true);
}

// The comparison is bit by bit on floats, so 0 and -0 count as different. A degree whose edit is
// disabled comes back as 0: one shown with 0.01 and then freed in the open panel is a change.
void TfrmSzabFok::Closed() {
  Prescribed = GetPrescribed();
  ValuesChanged = std::memcmp(Prescribed.data(), PrescribedAtShow.data(), sizeof(float) * kDofCount) != 0;
}

// A place missing from Code is shown as free. Any character other than '0' and '1' leaves the
// button up with the caption for differing entities.
void TfrmSzabFok::ShowCode() {
  for (size_t k = 0; k < size_t(kDofCount); ++k) {
    const char c = k < Code.size() ? Code[k] : '0';
    Buttons[k]->SetDown(c == '0');
    Buttons[k]->SetCaption(ProgramText(c == '0' ? kTextFree : c == '1' ? kTextConstrained : kTextDiffers));
    Buttons[k]->SetEnabled(ChangeBoxes[k]->Checked());
  }
  DrawBox1->Invalidate();
}

// The position is flipped before the handler runs, since the handler derives the code from Down().
// Numbers outside 1 to 6 do nothing.
void TfrmSzabFok::ToggleButton(int32_t dof) {
  if (dof < 1 || dof > kDofCount) return;
  TSpeedButton* b = Buttons[size_t(dof - 1)];
  b->SetDown(!b->Down());
  if (b->OnClick) b->OnClick(b);
}

// An item without a code changes nothing. Otherwise the boxes are ticked before ShowCode(), which
// enables each button by its box.
void TfrmSzabFok::ChoosePreset(int32_t item) {
  const std::string& code = DofPresetCode(item);
  if (code.empty()) return;
  Code = code;
  for (TCheckBox* b : ChangeBoxes) b->SetChecked(true);
  rbMerge->SetChecked(DofPresetMerges(item));
  rbOverwrite->SetChecked(!DofPresetMerges(item));
  ShowCode();
  UpdatePrescribedFields();
}

void TfrmSzabFok::ShowPrescribedPanel(bool open) {
  PanelOpen = open;
  btnLe->SetVisible(!open);
  btnFel->SetVisible(open);
  pnlElo->SetVisible(open);
  const int height = open ? kOpenHeight : kClosedHeight;
  // OK and Cancel keep to the bottom edge: placed once the height is set.
  SetClientHeight(height);
  btnFelvesz->SetTop(height - 34);
  btnOK->SetBounds(404, height - 34, 82, 25);
  btnCancel->SetBounds(498, height - 34, 82, 25);
  // UpdatePrescribedFields() returns at once while the panel is hidden, so this has to follow
  // SetVisible. Mixed fields are emptied until a close has found changed values; after that their
  // text is kept.
  if (open && !ValuesChanged) {
    for (size_t k = 0; k < size_t(kDofCount); ++k)
      if (MixedValue[k]) Fields[k]->ClearSisterText();
    UpdatePrescribedFields();
  }
}

// A value can be typed only for a degree that is constrained and ticked. Other fields fall to 0,
// but one that is already empty stays empty, because IsValueLeft() reads emptiness as keeping the
// entities' own values.
void TfrmSzabFok::UpdatePrescribedFields() {
  if (!pnlElo->Visible()) return;
  for (size_t k = 0; k < size_t(kDofCount); ++k) {
    const bool on = k < Code.size() && Code[k] == '1' && ChangeBoxes[k]->Checked();
    Fields[k]->SetEnabledAll(on);
    if (!on && Fields[k]->HasSisterText()) Fields[k]->SetValueExt(0);
  }
}

// Call before showing: Shown() takes its basis for comparison from Prescribed, and the fields must
// hold the same values.
void TfrmSzabFok::SetPrescribed(const std::array<float, kDofCount>& values) {
  Prescribed = values;
  for (size_t k = 0; k < size_t(kDofCount); ++k) Fields[k]->SetValueExt(values[k]);
}

std::array<float, kDofCount> TfrmSzabFok::GetPrescribed() const {
  std::array<float, kDofCount> out{};
  for (size_t k = 0; k < size_t(kDofCount); ++k)
    if (Edits[k]->Enabled()) out[k] = float(Fields[k]->ValueExt());
  return out;
}

void TfrmSzabFok::SetMixedValue(int32_t dof, bool mixed) {
  if (dof >= 1 && dof <= kDofCount) MixedValue[size_t(dof - 1)] = mixed;
}

bool TfrmSzabFok::IsMerge() const { return !rbOverwrite->Checked(); }

// Bit k stands for degree k + 1: with only the first, third and fourth boxes ticked the mask is 1
// + 4 + 8 = 13.
uint8_t TfrmSzabFok::ChangeMask() const {
  uint8_t mask = 0;
  for (size_t k = 0; k < size_t(kDofCount); ++k)
    if (ChangeBoxes[k]->Checked()) mask = uint8_t(mask | (1u << k));
  return mask;
}

std::string TfrmSzabFok::ChangeMaskText() const { return DofCodeText(ChangeMask()); }

bool TfrmSzabFok::IsValueLeft(int32_t dof) const {
  // A number that names no degree gets the answer that leaves the entities alone.
  if (dof < 1 || dof > kDofCount) return true;
  const size_t k = size_t(dof - 1);
  // A degree on which the entities differ keeps each one's value: its
  // field was emptied or zeroed only for showing.
  return !Fields[k]->HasSisterText() || !ChangeBoxes[k]->Checked() || (k < Code.size() && Code[k] == '2');
}

// Prescribed and ValuesChanged are as Closed() left them, while the code, mask, mode and ValueLeft
// are read from the current state.
TDofValues TfrmSzabFok::Values() const {
  TDofValues v;
  v.Code = Code;
  v.ChangeMask = ChangeMask();
  v.Merge = IsMerge();
  v.ValuesChanged = ValuesChanged;
  v.Prescribed = Prescribed;
  for (int32_t k = 1; k <= kDofCount; ++k) v.ValueLeft[size_t(k - 1)] = IsValueLeft(k);
  return v;
}

void TfrmSzabFok::DrawPreset(int index, TRect rect) {
  TCanvas* c = lbSzabad->Canvas();
  if (!c || index < 0 || index >= lbSzabad->Items()->Count()) return;
  c->FillRect(rect);
  std::string text = lbSzabad->Items()->Strings(index);
  // A trailing '-' in the text is a mark, not part of the name: "abc-" is drawn as "abc" with a
  // line along the top of its row, separating it from the item above.
  const bool group = DofPresetStartsGroup(index) || (!text.empty() && text.back() == '-');
  if (!text.empty() && text.back() == '-') text.pop_back();
  const int h = c->TextHeight(text.empty() ? "X" : text);
  c->TextOut(rect.Left + 3, rect.Top + (rect.Bottom - rect.Top - h) / 2, text);
  if (group) {
    c->Pen.Color = clBtnFace;
    c->Pen.Changed();
    c->MoveTo(rect.Left, rect.Top);
    c->LineTo(rect.Right, rect.Top);
  }
}

void TfrmSzabFok::DrawPicture() {
  TDrawBox* box = DrawBox1;
  TCanvas& c = box->DrCanvas();
  // The origin low in the box; X to the right, Y into the picture, Z up.
  const int ox = 46, oy = 108;
  // The axis ends come to (108, 108) for X, (86, 74) for Y and (46, 26) for Z.
  const int ends[3][2] = {{ox + 62, oy}, {ox + 40, oy - 34}, {ox, oy - 82}};
  c.Pen.Color = clBtnText;
  c.Pen.Changed();
  const char* const letters[3] = {"X", "Y", "Z"};
  for (int a = 0; a < 3; ++a) {
    c.MoveTo(ox, oy);
    c.LineTo(ends[a][0], ends[a][1]);
    c.TextOut(ends[a][0] + 4, ends[a][1] - 14, letters[a]);
  }
  for (size_t k = 0; k < size_t(kDofCount); ++k) {
    const char code = k < Code.size() ? Code[k] : '0';
    // Only movements that remain possible get an arrow: blue where free, grey where the entities
    // differ, none where constrained.
    if (code == '1') continue;
    const TColor color = code == '2' ? clGray : clBlue;
    const int a = int(k % 3);
    if (k < 3) {
      // A free translation: an arrow beside the axis, clear of its line.
      const int dx = ends[a][0] - ox, dy = ends[a][1] - oy;
      // The arrow covers the axis from a third to three quarters of its length, moved aside by sx,
      // sy. For X, with dx = 62, it runs from x = 66 to 92 at y = 115.
      const int sx = a == 0 ? 0 : a == 1 ? 4 : -7, sy = a == 0 ? 7 : a == 1 ? 5 : 0;
      box->DrawArrow(ox + dx / 3 + sx, oy + dy / 3 + sy, ox + dx * 3 / 4 + sx, oy + dy * 3 / 4 + sy, color);
    } else {
      // A free rotation: a turning arrow at the axis's end.
      const int x = ends[a][0] - (a == 0 ? 10 : 0), y = ends[a][1] + (a == 2 ? 14 : 0);
      if (a == 0) box->DrawRotationArrow3(x, y, color);
      else if (a == 1) box->DrawRotationArrow2(x, y, color);
      else box->DrawRotationArrow1(x, y, color);
    }
  }
}
