/*
 * Runs the two count dialogs of the subdivision tools, one with a single count and one with a
 * pair. CountEdit builds the number fields alike and routes their events back to the form, whose
 * Overflow and Underflow overrides end in CountOutOfRange. Creating a form loads its counts from
 * the program settings; closing with OK stores them, and closing otherwise loads the stored ones
 * again. Counts are clamped both when read from the settings and when read from a field, so
 * callers get a value within the limits.
 */
#include "edit/geometry/frmpN.h"

#include <algorithm>
#include <string>

#include "edit/geometry/SubdivisionGrid.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/SajatCom.h"

namespace {

constexpr int32_t kTextError = 470, kTextCount = 1274, kTextCountAbove = 1275, kTextCountBelow = 1276,
                  kTextRecognise = 1277, kTextCountsAbove = 1278, kTextCountsBelow = 1279;

// The form is both owner and parent of the control: as owner it frees it, as parent it shows it.
template <class T>
T* Control(TForm* form, const char* name, int32_t left, int32_t top, int32_t width, int32_t height) {
  auto* c = new T(form);
  c->SetName(name);
  c->SetParent(form);
  c->SetBounds(left, top, width, height);
  return c;
}

TTmrSpinEdit* CountEdit(TParForm* form, const char* name, int32_t top) {
  auto* s = Control<TTmrSpinEdit>(form, name, 60, top, 56, 22);
  s->SetEditType(TEditType::edtInteger);
  s->SetMinValue(kMinSubdivisionCount);
  s->SetMaxValue(kMaxSubdivisionCount);
  s->MinValueF = kMinSubdivisionCount;
  s->MaxValueF = kMaxSubdivisionCount;
  // Three digits hold the largest count, 200, but also 999, so the range events are still needed.
  s->SetMaxLength(3);
  s->OnChange = [form](TObject* o) { form->NoExitIfEmpty(o); };
  s->OnEnter = [form](TObject* o) { form->EnterControl(o); };
  // Overflow and Underflow are virtual, so the call reaches the override of whichever dialog owns
  // the field.
  s->OnOverflow = [form](TObject* o) { form->Overflow(o); };
  s->OnUnderflow = [form](TObject* o) { form->Underflow(o); };
  return s;
}

// The error box of a count out of its range; the field takes the limit.
void CountOutOfRange(TParForm* form, TTmrSpinEdit* edit, int32_t text, int32_t value) {
  // A cancelled dialog throws the number away, so it must close without an error box.
  if (form->ModalResult() == mrCancel) return;
  ShowError(ProgramText(kTextError) + "|" + ProgramText(text));
  edit->SetValueInt(value);
  // Focus and selection go back to the field, so the next digit typed replaces the limit just put
  // in.
  form->SetActiveControl(edit);
  edit->SelectAll();
}

// Takes the getter as a member pointer, so one function serves all three stored counts. Without
// settings the count is 4; a stored 500 comes back as 200 and a stored 0 as 1.
int32_t SettingsCount(int32_t (TKorvIniFile::*get)()) {
  return StoredDivisionCount(ProgramSettings ? (ProgramSettings->*get)() : 4);
}

}  // namespace

int32_t StoredDivisionCount(int32_t value) { return ClampSubdivisionCount(value); }

// ---- TfrmpN -----------------------------------------------------------------

TfrmpN::TfrmpN(TComponent* AOwner) : TParForm(AOwner) {
  SetName("frmpN");
  Label1 = Control<TLabel>(this, "Label1", 12, 24, 44, 16);
  spN = CountEdit(this, "spN", 20);
  cbFeluletek = Control<TCheckBox>(this, "cbFeluletek", 12, 60, 170, 18);
  OnCreate = [this](TObject* s) {
    TParForm::FormCreate(s);
    FormCreate();
  };
  OnClose = [this](TObject* s, TCloseAction& a) {
    // The own part runs before the base handler, while ModalResult and the field are as the user
    // left them.
    FormClose();
    TParForm::FormClose(s, a);
  };
}

void TfrmpN::FormCreate() {
  HelpContext = kHelpContext;
  Label1->SetCaption(ProgramText(kTextCount) + " =");
  spN->SetValueInt(SettingsCount(&TKorvIniFile::GetDivisionN));
  // The order gives the picture indices: N4 is 0 (kPictureQuads) and N3 is 1 (kPictureTriangles).
  LoadPictures({"N4", "N3"});
  cbFeluletek->SetCaption(ProgramText(kTextRecognise));
  cbFeluletek->SetChecked(true);
  SetActiveControl(spN);
}

void TfrmpN::FormClose() {
  if (ModalResult() == mrOk) {
    if (ProgramSettings) ProgramSettings->SetDivisionN(Count());
  } else {
    // Count() can be asked after the close: with 8 stored and 50 typed, a cancel makes it return
    // 8.
    spN->SetValueInt(SettingsCount(&TKorvIniFile::GetDivisionN));
  }
}

int32_t TfrmpN::Count() const { return ClampSubdivisionCount(spN->ValueInt()); }
bool TfrmpN::Recognise() const { return cbFeluletek->Checked(); }

void TfrmpN::ShowPicture(int32_t picture) {
  SetPicture(picture);
  spN->Tag = picture;
}

void TfrmpN::Overflow(TObject* Sender) {
  TParForm::Overflow(Sender);
  CountOutOfRange(this, spN, kTextCountAbove, kMaxSubdivisionCount);
}

void TfrmpN::Underflow(TObject* Sender) {
  TParForm::Underflow(Sender);
  CountOutOfRange(this, spN, kTextCountBelow, kMinSubdivisionCount);
}

// ---- TfrmpN1N2 --------------------------------------------------------------

TfrmpN1N2::TfrmpN1N2(TComponent* AOwner) : TParForm(AOwner) {
  SetName("frmpN1N2");
  laN1 = Control<TLabel>(this, "laN1", 12, 16, 24, 16);
  Label3 = Control<TLabel>(this, "Label3", 36, 22, 8, 12);
  Label4 = Control<TLabel>(this, "Label4", 46, 16, 10, 16);
  spN1 = CountEdit(this, "spN1", 12);
  laN2 = Control<TLabel>(this, "laN2", 12, 44, 24, 16);
  Label6 = Control<TLabel>(this, "Label6", 36, 50, 8, 12);
  Label7 = Control<TLabel>(this, "Label7", 46, 44, 10, 16);
  spN2 = CountEdit(this, "spN2", 40);
  cbFeluletek = Control<TCheckBox>(this, "cbFeluletek", 12, 72, 170, 18);
  Label3->SetCaption("1");
  Label6->SetCaption("2");
  Label4->SetCaption("=");
  Label7->SetCaption("=");
  OnCreate = [this](TObject* s) {
    TParForm::FormCreate(s);
    FormCreate();
  };
  OnClose = [this](TObject* s, TCloseAction& a) {
    FormClose();
    TParForm::FormClose(s, a);
  };
}

void TfrmpN1N2::FormCreate() {
  HelpContext = kHelpContext;
  for (TLabel* sub : {Label3, Label6}) {
    // Must come before the height is set, because turning ParentFont on copies the form's font
    // over the label's own.
    sub->SetParentFont(true);
    sub->Font().SetHeight(-10);
  }
  laN1->SetCaption(ProgramText(kTextCount));
  laN2->SetCaption(ProgramText(kTextCount));
  spN1->SetValueInt(SettingsCount(&TKorvIniFile::GetDivisionN1));
  spN2->SetValueInt(SettingsCount(&TKorvIniFile::GetDivisionN2));
  // SetPattern refers to these pictures by position, so its tags must change along with this
  // order.
  LoadPictures({"N1N240", "N1N230", "N1N241", "N1N242", "N1N231", "N1N232"});
  cbFeluletek->SetCaption(ProgramText(kTextRecognise));
  cbFeluletek->SetChecked(true);
  SetActiveControl(spN1);
}

void TfrmpN1N2::FormClose() {
  if (ModalResult() == mrOk) {
    // Without settings nothing is stored, but Count1 and Count2 still return what was entered.
    if (ProgramSettings) {
      ProgramSettings->SetDivisionN1(Count1());
      ProgramSettings->SetDivisionN2(Count2());
    }
  } else {
    spN1->SetValueInt(SettingsCount(&TKorvIniFile::GetDivisionN1));
    spN2->SetValueInt(SettingsCount(&TKorvIniFile::GetDivisionN2));
  }
}

int32_t TfrmpN1N2::Count1() const { return ClampSubdivisionCount(spN1->ValueInt()); }
int32_t TfrmpN1N2::Count2() const { return ClampSubdivisionCount(spN2->ValueInt()); }
bool TfrmpN1N2::Recognise() const { return cbFeluletek->Checked(); }

// Tags are indices into the list loaded in FormCreate: quadrilateral cells use 2 and 3 (N1N241,
// N1N242), triangles 4 and 5 (N1N231, N1N232). The labels of each count get the same tag as its
// field.
void TfrmpN1N2::SetPattern(bool quadCells) {
  spN1->Tag = quadCells ? 2 : 4;
  spN2->Tag = quadCells ? 3 : 5;
  for (TLabel* l : {laN1, Label3, Label4}) l->Tag = spN1->Tag;
  for (TLabel* l : {laN2, Label6, Label7}) l->Tag = spN2->Tag;
}

void TfrmpN1N2::OutOfRange(TObject* Sender, int32_t text, int32_t value) {
  // The edit that reported the value takes the limit.
  TTmrSpinEdit* edit = Sender == spN2 ? spN2 : spN1;
  CountOutOfRange(this, edit, text, value);
}

void TfrmpN1N2::Overflow(TObject* Sender) {
  TParForm::Overflow(Sender);
  OutOfRange(Sender, kTextCountsAbove, kMaxSubdivisionCount);
}

void TfrmpN1N2::Underflow(TObject* Sender) {
  TParForm::Underflow(Sender);
  OutOfRange(Sender, kTextCountsBelow, kMinSubdivisionCount);
}
