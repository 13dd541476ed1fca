/*
 * Edits the releases at the two ends of a bar, each a code of six characters from 0, X and F. The
 * codes in codes_ are the state; presets and radio buttons change them there, and ShowCodes then
 * sets the controls from them, with showing_ raised so that the handlers ignore changes made by
 * the program. UpdateFields enables the stiffness and limit fields the codes call for, and
 * UpdateOk lets codes_ decide whether OK is allowed. OK turns codes and stiffnesses into
 * StartBlock and EndBlock.
 */
#include "edit/elements/frmCsuklok.h"

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

constexpr int32_t kHelpContext = 195;
constexpr int32_t kTextCaption = 2175, kTextStart = 2177, kTextEnd = 2178, kTextStiffness = 2195,
                  kTextLimits = 2198;
constexpr int32_t kDofTexts[6] = {2189, 2190, 2191, 2192, 2193, 2194};
constexpr int32_t kPresetTexts[7] = {2181, 2183, 2184, 2185, 2186, 2187, 2188};
constexpr int32_t kRotStiffnessQuantity = 23, kMomentQuantity = 31;
constexpr int kColumn = 250, kTop = 44, kRow = 24;
// The radio buttons of a group: their left edges and spacing.
constexpr int kRadioLeft = 66, kRadioStep = 48;
// The bar picture's height below the fields.
constexpr int kPictureHeight = 100;

}  // namespace

TfrmCsuklok::TfrmCsuklok(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmCsuklok");
  HelpContext = kHelpContext;
  FormCreate();
}

void TfrmCsuklok::FormCreate() {
  SetCaption(ProgramText(kTextCaption));
  // One pass per end: e is 0 for the start and 1 for the end, a column further right, while codes_
  // counts the ends from 1.
  for (int e = 0; e < 2; ++e) {
    const int x = 12 + e * kColumn;
    auto* head = new TLabel(this);
    head->SetParent(this);
    head->SetBounds(x, 8, 100, 16);
    head->SetCaption(ProgramText(e == 0 ? kTextStart : kTextEnd));
    TTmrCombo* presets = new TTmrCombo(this);
    presets->SetName(e == 0 ? "coCsi" : "coCsj");
    presets->SetParent(this);
    presets->SetBounds(x + 70, 6, 150, 22);
    // The item order is the preset number: ChoosePreset takes the item index and SelectPresets
    // sets it from PresetOf, so reordering the texts would shift the presets.
    for (int32_t t : kPresetTexts) presets->Items()->Add(ProgramText(t));
    presets->OnChange = [this, e, presets](TObject*) {
      const int i = presets->ItemIndex();
      // Nothing is chosen, or ShowCodes is setting the combo itself; acting on the latter would
      // write a preset back into the code being shown.
      if (i < 0 || showing_) return;
      codes_.ChoosePreset(e + 1, i);
      ShowCodes();
      UpdateOk();
    };
    (e == 0 ? coCsi : coCsj) = presets;
    auto* code = new TDrawBox(this);
    code->SetName(e == 0 ? "dbI" : "dbJ");
    code->SetParent(this);
    code->SetBounds(x, 30, 60, 10);
    code->ClearCanvas();
    code->OnDraw = [this, code, e](TObject*) { DrawCode(*code, e + 1); };
    (e == 0 ? dbI : dbJ) = code;
    auto* header = new TDrawBox(this);
    header->SetName(e == 0 ? "dbiFej" : "dbjFej");
    header->SetParent(this);
    header->SetBounds(x + kRadioLeft, 28, 150, 16);
    header->ClearCanvas();
    header->OnDraw = [this, header](TObject*) { DrawHeader(*header); };
    (e == 0 ? dbiFej : dbjFej) = header;
    for (int d = 0; d < 6; ++d) {
      const int y = kTop + d * kRow;
      auto* label = new TLabel(this);
      label->SetParent(this);
      label->SetBounds(x, y + 2, 60, 16);
      label->SetCaption(ProgramText(kDofTexts[d]));
      // A panel per group: a radio button unchecks only its siblings.
      auto* group = new TPanel(this);
      group->SetParent(this);
      group->SetBounds(x + kRadioLeft, y, 150, kRow - 2);
      group->SetBevelOuter(TBevelCut::bvNone);
      // Only the last two rotations can be semi-rigid (F). The other rows leave their third button
      // slot unset, which is why ShowCodes tests the pointers.
      const int states = d >= 4 ? 3 : 2;
      for (int s = 0; s < states; ++s) {
        auto* b = new TRadioButton(this);
        b->SetParent(group);
        b->SetBounds(s * kRadioStep, 1, 46, 20);
        b->SetCaption(std::string(1, "0XF"[s]));
        // Packs end, degree of freedom and state into one number that RadioClick takes apart: end
        // 2, freedom 5, state F gives 200 + 50 + 2 = 252.
        b->Tag = (e + 1) * 100 + (d + 1) * 10 + s;
        const int tag = int(b->Tag);
        b->OnClick = [this, b, tag](TObject*) {
          // Only the button that became checked acts, and only when the user did it, not
          // ShowCodes.
          if (b->Checked() && !showing_) RadioClick(tag, true);
        };
        Buttons[size_t(e)][size_t(d)][size_t(s)] = b;
      }
    }
    const int y = kTop + 6 * kRow + 6;
    // Builds a combo and the label that goes with it. SetSister ties the two, so the value is
    // later read through the label, in the label's quantity.
    auto field = [this, x](const char* name, int row, int32_t caption, int32_t quantity) {
      auto* combo = new TTmrCombo(this);
      combo->SetParent(this);
      combo->SetBounds(x + 120, row, 100, 22);
      auto* l = new TLabelMertek(this);
      l->SetName(name);
      l->SetParent(this);
      l->SetBounds(x + 18, row + 3, 100, 16);
      l->SetCaption(ProgramText(caption));
      l->SetSister(combo);
      l->SetMertek(GetQuantityObject(quantity));
      combo->OnChange = [this](TObject*) { UpdateOk(); };
      return l;
    };
    auto* stiff = new TLabel(this);
    stiff->SetParent(this);
    stiff->SetBounds(x, y, 200, 16);
    stiff->SetCaption(ProgramText(kTextStiffness));
    (e == 0 ? lmThy : lmjThy) = field(e == 0 ? "lmThy" : "lmjThy", y + 18, 2196, kRotStiffnessQuantity);
    (e == 0 ? lmThz : lmjThz) = field(e == 0 ? "lmThz" : "lmjThz", y + 42, 2197, kRotStiffnessQuantity);
    auto* limits = new TLabel(this);
    limits->SetParent(this);
    limits->SetBounds(x, y + 70, 200, 16);
    limits->SetCaption(ProgramText(kTextLimits));
    for (int q = 0; q < 2; ++q) {
      const int row = y + 88 + q * 24;
      TLabelMertek* l = field(e == 0 ? (q == 0 ? "laHyyi" : "laHzzi") : (q == 0 ? "laHyyj" : "laHzzj"), row,
                              q == 0 ? 2199 : 2200, kMomentQuantity);
      auto* box = new TCheckBox(this);
      box->SetParent(this);
      box->SetBounds(x, row + 2, 18, 18);
      // The tick decides whether the limit field is enabled, and it also counts in the OK test, so
      // both are refreshed.
      box->OnClick = [this](TObject*) {
        UpdateFields();
        UpdateOk();
      };
      if (e == 0) (q == 0 ? laHyyi : laHzzi) = l, (q == 0 ? cbHyyi : cbHzzi) = box;
      else (q == 0 ? laHyyj : laHzzj) = l, (q == 0 ? cbHyyj : cbHzzj) = box;
    }
  }
  // 44 + 144 + 144 = 332, just under the last limit field, which starts at 306 and is 22 high.
  // Changing the rows above means changing this offset too. DrawBox1 and the two buttons exist
  // already and are only placed and wired here.
  const int pictureTop = kTop + 6 * kRow + 144;
  DrawBox1->SetBounds(12, pictureTop, 230, kPictureHeight - 6);
  DrawBox1->OnDraw = [this](TObject*) { DrawBox1Draw(); };
  SetClientWidth(2 * kColumn + 12);
  SetClientHeight(pictureTop + kPictureHeight);
  btnOK->SetBounds(ClientWidth() - 184, ClientHeight() - 33, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 94, ClientHeight() - 33, 82, 25);
  // The blocks are filled only here, from the codes and stiffnesses as they stand when OK is
  // clicked.
  btnOK->OnClick = [this](TObject*) { codes_.BuildBlocks(StartBlock, EndBlock, Stiffnesses()); };
  // Codes set after construction refresh the controls but not the OK button, so its state is
  // worked out again when the form is shown.
  OnShow = [this](TObject* s) {
    FormShow(s);
    ShowCodes();
    UpdateOk();
  };
  ShowCodes();
}

// The code is taken as given. One that is not six characters long leaves the radio buttons of this
// end unchecked and its stiffness fields disabled.
void TfrmCsuklok::SetStartCode(const std::string& code) {
  codes_.StartCode = code;
  ShowCodes();
}

void TfrmCsuklok::SetEndCode(const std::string& code) {
  codes_.EndCode = code;
  ShowCodes();
}

// For tag 252 the three divisions give end 2, freedom 5 and state 2.
void TfrmCsuklok::RadioClick(int tag, bool byUser) {
  codes_.Click(tag / 100, tag / 10 % 10, tag % 10, byUser);
  ShowCodes();
  UpdateOk();
}

void TfrmCsuklok::ShowCodes() {
  // Setting buttons and presets can fire their handlers, so the flag must cover both the loop and
  // SelectPresets, and must be lowered again afterwards or the user's clicks would be ignored.
  showing_ = true;
  for (int e = 0; e < 2; ++e) {
    const std::string& code = codes_.Code(e + 1);
    for (int d = 0; d < 6; ++d)
      for (int s = 0; s < 3; ++s)
        if (TRadioButton* b = Buttons[size_t(e)][size_t(d)][size_t(s)])
          b->SetChecked(code.size() == 6 && code[size_t(d)] == "0XF"[s]);
  }
  SelectPresets();
  showing_ = false;
  UpdateFields();
  RepaintPictures();
}

void TfrmCsuklok::RepaintPictures() {
  for (TDrawBox* box : {DrawBox1, dbI, dbJ})
    if (box) box->Invalidate();
}

// The symbols stand at 3, 51 and 99, over radio buttons at 0, 48 and 96; this fits because the
// header and the button groups start at the same left edge.
void TfrmCsuklok::DrawHeader(TDrawBox& box) {
  // One symbol over each radio column: rigid, released, semi-rigid.
  for (int s = 0; s < 3; ++s) box.DrawFreedomSymbols(s * kRadioStep + 3, 2, std::string(1, "0XF"[s]), 0);
  box.DrawHorzLine(0, box.Width(), 12, clBtnShadow);
}

void TfrmCsuklok::DrawCode(TDrawBox& box, int end) {
  box.DrawFreedomSymbols(0, 1, codes_.Code(end), 9);
}

void TfrmCsuklok::DrawBox1Draw() {
  TDrawBox& box = *DrawBox1;
  TCanvas& c = box.DrCanvas();
  constexpr int kBarY = 50, kStartX = 50, kEndX = 160;
  box.DrawThickHorzLine(kStartX, kEndX, kBarY, clNavy);
  for (int e = 0; e < 2; ++e) {
    const std::string& code = codes_.Code(e + 1);
    // A code of the wrong length reads as blanks: its squares then take the shadow colour and its
    // arrows the face colour.
    auto at = [&code](int k) { return code.size() == 6 ? code[size_t(k)] : ' '; };
    // The sign mirrors the picture for the far end: 12 inward is x = 62 at the start and x = 148
    // at the end.
    const int x = e == 0 ? kStartX : kEndX, inward = e == 0 ? 1 : -1;
    // Translations: a square each, along the bar, across it and up.
    const int squares[3][2] = {{x + inward * 12, kBarY}, {x - inward * 8, kBarY + 8}, {x, kBarY - 10}};
    for (int k = 0; k < 3; ++k) {
      const char ch = at(k);
      const TColor fill = ch == 'F' ? clGreen : ch == 'X' ? clWhite : clBtnShadow;
      // The larger square drawn first remains visible as an outline around the smaller, filled
      // one.
      box.FillSquare(squares[k][0], squares[k][1], 3, clBtnText);
      box.FillSquare(squares[k][0], squares[k][1], 2, fill);
    }
    // Rotations, only where the end is not rigid: z above the end, x along
    // the bar, y below it.
    // A white (released) symbol gets a shadow to stand out of the face.
    auto rotation = [&box](char ch, int ax, int ay, void (TDrawBox::*draw)(int32_t, int32_t, TColor)) {
      if (ch == '0') return;
      if (ch == 'X') (box.*draw)(ax + 1, ay + 1, clBtnShadow);
      (box.*draw)(ax, ay, ch == 'F' ? clGreen : ch == 'X' ? clWhite : clBtnFace);
    };
    // The code holds the rotations as x, y, z at places 3, 4 and 5. The x arrow sits 35 inside the
    // bar at either end: 50 + 35 = 85 and 160 - 35 = 125.
    rotation(at(5), x, kBarY - 24, &TDrawBox::DrawRotationArrow1);
    rotation(at(3), e == 0 ? 85 : 125, kBarY, &TDrawBox::DrawRotationArrow2);
    rotation(at(4), x - inward * 20, kBarY + 16, &TDrawBox::DrawRotationArrow3);
    const std::string label = ProgramText(e == 0 ? kTextStart : kTextEnd);
    // A clear brush keeps the text from painting a background over the drawing.
    c.Brush.Style = TBrushStyle::bsClear;
    c.Font.Color = clBtnText;
    c.TextOut(x - c.TextWidth(label) / 2, 78, label);
  }
  // The local axes at the right.
  constexpr int kOx = 196, kOy = 60;
  box.DrawArrow(kOx, kOy, kOx + 22, kOy, clBtnText);
  box.DrawArrow(kOx, kOy, kOx + 12, kOy - 10, clBtnText);
  box.DrawArrow(kOx, kOy, kOx, kOy - 26, clBtnText);
  c.TextOut(kOx + 20, kOy + 2, "x");
  c.TextOut(kOx + 14, kOy - 22, "y");
  c.TextOut(kOx + 4, kOy - 36, "z");
}

void TfrmCsuklok::SelectPresets() {
  coCsi->SetItemIndex(TReleaseCodes::PresetOf(codes_.StartCode));
  coCsj->SetItemIndex(TReleaseCodes::PresetOf(codes_.EndCode));
}

void TfrmCsuklok::UpdateFields() {
  // The freedom counts from 1, so 5 and 6 read places 4 and 5 of the code. A stiffness can be
  // entered only where that place is F.
  auto semi = [this](int end, int dof) {
    const std::string& c = codes_.Code(end);
    return c.size() == 6 && c[size_t(dof - 1)] == 'F';
  };
  lmThy->SetEnabled(semi(1, 5));
  lmThz->SetEnabled(semi(1, 6));
  lmjThy->SetEnabled(semi(2, 5));
  lmjThz->SetEnabled(semi(2, 6));
  const std::array<std::pair<TCheckBox*, TLabelMertek*>, 4> limits = {
      std::pair{cbHyyi, laHyyi}, std::pair{cbHzzi, laHzzi}, std::pair{cbHyyj, laHyyj}, std::pair{cbHzzj, laHzzj}};
  for (size_t k = 0; k < 4; ++k) {
    // k runs through start y, start z, end y, end z; k = 3 gives end 2 and freedom 6.
    const bool usable = codes_.LimitUsable(int(k / 2) + 1, 5 + int(k % 2));
    limits[k].first->SetEnabled(usable);
    // The limit field needs both a code that permits a limit and the user's tick.
    limits[k].second->SetEnabled(usable && limits[k].first->Checked());
  }
}

namespace {

// An empty field (the edited beams differ) gives no value.
double GivenValue(const TLabelMertek* field) { return field->HasSisterText() ? field->ValueExt() : 0; }

}  // namespace

// The order is start y, start z, end y, end z, the same as in the arrays of UpdateOk.
std::array<double, 4> TfrmCsuklok::Stiffnesses() const {
  return {lmThy->ValueExt(), lmThz->ValueExt(), lmjThy->ValueExt(), lmjThz->ValueExt()};
}

void TfrmCsuklok::UpdateOk() {
  const std::array<double, 4> stiffness = {GivenValue(lmThy), GivenValue(lmThz), GivenValue(lmjThy),
                                           GivenValue(lmjThz)};
  const std::array<double, 4> limits = {GivenValue(laHyyi), GivenValue(laHzzi), GivenValue(laHyyj),
                                        GivenValue(laHzzj)};
  // UpdateFields disables a box without unticking it, so a tick counts only while its box is
  // enabled.
  const std::array<bool, 4> ticked = {cbHyyi->Checked() && cbHyyi->Enabled(), cbHzzi->Checked() && cbHzzi->Enabled(),
                                      cbHyyj->Checked() && cbHyyj->Enabled(), cbHzzj->Checked() && cbHzzj->Enabled()};
  btnOK->SetEnabled(codes_.OkAllowed(stiffness, limits, ticked));
}
