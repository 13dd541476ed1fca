/*
 * Searches the given model view for one element by kind and number. Choosing a kind runs
 * RadioClick, which refills the number list and rewrites the captions. On OK, FormCloseQuery does
 * the search and stores FoundIndex, or refuses to close; FormClose comes after it and relies on
 * that index to find the point the view moves to. LastFind carries kind and number from one
 * opening to the next, while the select box is kept in the program settings.
 */
#include "ui/tasks/frmFindElement.h"

#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

constexpr int32_t kClientWidth = 360;
constexpr int32_t kClientHeight = 250;
constexpr int32_t kRadioHeight = 16;
// Kinds 1-8 in the left column, 9-15 in the right.
constexpr int32_t kLeftColumnKinds = 8;
constexpr const char* kSettingsSection = "Find";
constexpr const char* kSelectKey = "SelectFound";

// Entry k - 1 names the button of kind k, so the order must follow the kind numbers.
const char* const kRadioNames[kFindKindCount] = {
    "rbCsomopont", "rbRacsrud",   "rbRud",       "rbBorda",     "rbSzerkezetiElem",
    "rbFelulet",   "rbTartomany", "rbMerevTest", "rbCspTamasz", "rbVonTamasz",
    "rbFelTamasz", "rbKontakt",   "rbRugo",      "rbInterface", "rbReferencia"};

// A menu caption as a plain name: no accelerator marker, no trailing "...".
std::string PlainCaption(std::string s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      // A doubled marker stands for a real ampersand: the first is skipped and the second copied,
      // so "A && B..." becomes "A & B".
      if (i + 1 < s.size() && s[i + 1] == '&') out += s[++i];
      continue;
    }
    out += s[i];
  }
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  return out;
}

}  // namespace

TfrmFindElement::TfrmFindElement(TComponent* AOwner, TModellViewDesktop* desktop)
    : TfrmPara(AOwner), desktop_(desktop) {
  SetName("frmFindElement");
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  DrawBox1->SetVisible(false);

  laTipus = new TLabel(this);
  laTipus->SetName("laTipus");
  laTipus->SetParent(this);
  laTipus->SetBounds(10, 8, 300, 16);
  for (int32_t k = 1; k <= kFindKindCount; ++k) {
    auto* rb = new TRadioButton(this);
    rb->SetName(kRadioNames[k - 1]);
    rb->SetParent(this);
    const bool left = k <= kLeftColumnKinds;
    // Kind 8 gets row 7 on the left at y = 28 + 7 * 20 = 168; kind 9 starts again at row 0 on the
    // right, y = 28.
    const int32_t row = left ? k - 1 : k - 1 - kLeftColumnKinds;
    rb->SetBounds(left ? 14 : 186, 28 + row * (kRadioHeight + 4), 166, kRadioHeight);
    // RadioClick reads the kind back from the tag.
    rb->Tag = k;
    Radio[k - 1] = rb;
  }
  laSzam = new TLabel(this);
  laSzam->SetName("laSzam");
  laSzam->SetParent(this);
  laSzam->SetBounds(10, 196, 120, 16);
  coSzam = new TComboBox(this);
  coSzam->SetName("coSzam");
  coSzam->SetParent(this);
  coSzam->SetStyle(TComboBoxStyle::csDropDown);
  coSzam->SetBounds(10, 216, 120, 22);
  // Cardinal numbers only.
  coSzam->OnKeyPress = [](TObject*, char32_t& key) {
    // Codes below 32 pass, so Backspace and the like still work; a key set to 0 is dropped.
    if (key >= 32 && (key < U'0' || key > U'9')) key = 0;
  };
  cbSel = new TCheckBox(this);
  cbSel->SetName("cbSel");
  cbSel->SetParent(this);
  cbSel->SetBounds(186, 188, 166, 18);
  btnOK->SetBounds(kClientWidth - 178, kClientHeight - 33, 82, 25);
  btnCancel->SetBounds(kClientWidth - 90, kClientHeight - 33, 82, 25);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

std::string TfrmFindElement::KindCaption(int32_t kind) const {
  return PlainCaption(ProgramText(FindKindTexts(kind).Caption));
}

void TfrmFindElement::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  HelpContext = kHelpContext;
  SetCaption(ProgramText(kCaptionText));
  laTipus->SetCaption(ProgramText(kKindLabelText));
  laTipus->Font().Style = fsBold;
  laTipus->Font().Changed();
  cbSel->SetCaption(ProgramText(kSelectText));
  cbSel->SetChecked(ProgramSettings && ProgramSettings->ReadBool(kSettingsSection, kSelectKey, false));
}

void TfrmFindElement::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  // A reference, so the fallback below changes the remembered values themselves.
  TFindMemory& last = LastFind();
  for (int32_t k = 1; k <= kFindKindCount; ++k) {
    TRadioButton* rb = Radio[k - 1];
    rb->SetHeight(kRadioHeight);
    rb->Tag = k;
    rb->SetCaption(KindCaption(k));
    rb->OnClick = [this](TObject* s) { RadioClick(s); };
    rb->SetEnabled(desktop_ && desktop_->Database && FindKindEnabled(*desktop_->Database, k));
  }
  // A remembered kind that has no elements now falls back to the first node.
  if (last.Kind < 1 || last.Kind > kFindKindCount || !Radio[last.Kind - 1]->Enabled()) {
    // The number restarts as well, because the old one counted within the rejected kind.
    last.Kind = fkNode;
    last.Number = 1;
  }
  SetKind(last.Kind);
  coSzam->SetCaption(std::to_string(last.Number));
  // With the whole number selected, typing replaces it at once.
  coSzam->SelectAll();
  SetActiveControl(coSzam);
}

int32_t TfrmFindElement::GetKind() const {
  for (int32_t k = 1; k <= kFindKindCount; ++k)
    if (Radio[k - 1]->Checked()) return k;
  return fkNone;
}

void TfrmFindElement::SetKind(int32_t kind) {
  if (kind < 1 || kind > kFindKindCount) return;
  Radio[kind - 1]->SetChecked(true);
  // Called directly so that list and captions follow the kind without relying on the check change
  // to raise a click.
  RadioClick(Radio[kind - 1]);
}

int64_t TfrmFindElement::GetNumber() const {
  const std::string text = coSzam->Caption();
  // At most 12 digits are accepted, which keeps the sum below far inside the range of int64_t.
  if (text.empty() || text.size() > 12) return 0;
  int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    // "042" runs through 0, 4 and 42; a single other character, as in "4a", makes the whole result
    // 0.
    n = n * 10 + (c - '0');
  }
  return n;
}

int64_t TfrmFindElement::CountOf(int32_t kind) const {
  return desktop_ && desktop_->Database ? FindCountOf(*desktop_->Database, kind) : 0;
}

void TfrmFindElement::FillNumbers(int32_t kind) {
  // The text is kept aside because clearing the combo can take it away too; a number already typed
  // thus survives a change of kind.
  const std::string typed = coSzam->Caption();
  TStrings* items = coSzam->Items();
  items->BeginUpdate();
  coSzam->Clear();
  const int64_t n = CountOf(kind);
  for (int64_t i = 1; i <= n; ++i) items->Add(std::to_string(i));
  items->EndUpdate();
  coSzam->SetCaption(typed);
}

void TfrmFindElement::RadioClick(TObject* Sender) {
  auto* rb = dynamic_cast<TRadioButton*>(Sender);
  // A sender that is no radio button means the checked one; if none is checked, the range test
  // below ends the call.
  const int32_t kind = rb ? int32_t(rb->Tag) : GetKind();
  if (kind < 1 || kind > kFindKindCount) return;
  FillNumbers(kind);
  const std::string caption = KindCaption(kind);
  SetCaption(FormatTextArgs(ProgramText(kCaptionText), {caption}));
  laSzam->SetCaption(FormatTextArgs(ProgramText(kNumberText), {caption}));
  // Rigid bodies are found, never selected.
  cbSel->SetEnabled(kind != fkRigidBody);
}

void TfrmFindElement::FormCloseQuery(TObject* Sender, bool& CanClose) {
  TfrmPara::FormCloseQuery(Sender, CanClose);
  // Cancel closes without a search, and a refusal by the base form stands.
  if (!CanClose || ModalResult() != mrOk || !desktop_) return;
  const int32_t kind = GetKind();
  const int64_t number = GetNumber();
  // A greyed box may still be ticked from another kind, so the tick counts only while the box is
  // enabled.
  const TFindResult r = FindElement(*desktop_, kind, number, cbSel->Enabled() && cbSel->Checked());
  // Stored before the dialog closes, since ReferencePoint needs it in FormClose.
  FoundIndex = r.Found;
  if (r.Valid && r.Shown) return;
  const std::string word = ProgramText(FindKindTexts(kind).Word);
  ShowError(ProgramText(kErrorTitle) + "|" +
            FormatTextArgs(ProgramText(r.Valid ? kNotShownText : kNotValidText), {word, coSzam->Caption()}));
  CanClose = false;
  SetActiveControl(coSzam);
}

bool TfrmFindElement::ReferencePoint(TVector3& point) const {
  return desktop_ && FoundElementPoint(*desktop_, GetKind(), GetNumber(), FoundIndex, point);
}

void TfrmFindElement::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmPara::FormClose(Sender, Action);
  // On Cancel the view, the remembered number and the stored setting are left as they are.
  if (ModalResult() != mrOk || !desktop_) return;
  TVector3 p;
  if (ReferencePoint(p)) BringPointIntoView(*desktop_, p);
  LastFind() = {GetKind(), GetNumber()};
  // The tick is saved even while the box is greyed, so searching for a rigid body does not lose
  // the user's choice.
  if (ProgramSettings) ProgramSettings->WriteBool(kSettingsSection, kSelectKey, cbSel->Checked());
}
