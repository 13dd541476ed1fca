/*
 * Builds the find dialog and runs its search on the rich edit given to Bind. The constructor
 * creates the controls, FormCreate fills in their captions and first state, and btnOKClick works
 * out a start position, updates the history, hides the form and hands over to FindFrom. FindFrom
 * reads text and options from the controls at each call, so a repeated search follows what they
 * hold then. Until Bind has supplied an edit, neither searches.
 */
#include "reports/ReportFindDialog.h"

#include "foundation/settings/ShellHooks.h"
#include "platform/system/SysLocale.h"
#include "platform/vcl/Form.h"

namespace {

// Numbers of the captions, looked up through ProgramText when the form is created.
constexpr int32_t kFindTextCaption = 5327;
constexpr int32_t kFindTextNote = 5331;
constexpr int32_t kFindTextLabel = 5332;
constexpr int32_t kFindTextFromBeginning = 5333;
constexpr int32_t kFindTextWholeWord = 5334;
constexpr int32_t kFindTextMatchCase = 5335;
constexpr int32_t kFindTextOk = 908;

constexpr int32_t kFindTextWidth = 360;
constexpr int32_t kFindTextHeight = 170;

// A caption as a title: no "&" markers, no trailing "...".
std::string FindTextPlainCaption(std::string s) {
  // A doubled "&" stands for a literal one and is kept once: "&Find && mark..." becomes "Find &
  // mark".
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') out += s[i];
    else if (i + 1 < s.size() && s[i + 1] == '&') out += s[++i];
  }
  if (out.size() >= 3 && out.compare(out.size() - 3, 3, "...") == 0) out.erase(out.size() - 3);
  return out;
}

// The number of UTF-16 units of a UTF-8 text: the rich edit counts its
// characters so.
int FindTextUtf16Length(const std::string& s) {
  // Continuation bytes (10xxxxxx) are skipped, so each character counts at its lead byte. A lead
  // byte from 0xF0 starts a character beyond the 16-bit range, which takes a surrogate pair: a
  // letter, an accented letter and an emoji give 1 + 1 + 2 = 4.
  int n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) == 0x80) continue;
    n += c >= 0xF0 ? 2 : 1;
  }
  return n;
}

}  // namespace

TfrmFindText::TfrmFindText(TComponent* AOwner) : TfrmDefault(AOwner) {
  SetName("frmFindText");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetClientWidth(kFindTextWidth);
  SetClientHeight(kFindTextHeight);

  laText = new TLabel(this);
  laText->SetName("laText");
  laText->SetParent(this);
  laText->SetBounds(8, 10, 250, 16);
  coText = new TComboBox(this);
  coText->SetName("coText");
  coText->SetParent(this);
  coText->SetStyle(TComboBoxStyle::csDropDown);
  coText->SetBounds(8, 28, 256, 22);
  laText->FocusControl = coText;

  auto check = [this](const char* name, int top) {
    auto* c = new TCheckBox(this);
    c->SetName(name);
    c->SetParent(this);
    c->SetBounds(8, top, 256, 20);
    return c;
  };
  cbFromBeginning = check("cbFromBeginning", 58);
  cbWholeWord = check("cbWholeWord", 80);
  cbMatchCase = check("cbMatchCase", 102);

  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(this);
  Label1->SetAutoSize(false);
  Label1->SetWordWrap(true);
  Label1->SetBounds(8, 128, kFindTextWidth - 16, 34);

  btnOK = new TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(this);
  // The button starts at 360 - 8 - 82 = 270, six units right of the box, which ends at 8 + 256 =
  // 264.
  btnOK->SetBounds(kFindTextWidth - 8 - 82, 27, 82, 25);
  btnOK->Default = true;
  btnOK->OnClick = [this](TObject* s) { btnOKClick(s); };

  // FormCreate uses the controls without testing them, so they must all exist before it runs.
  OnCreate = [this](TObject* s) { FormCreate(s); };
}

void TfrmFindText::FormCreate(TObject*) {
  // Only the window title is stripped of "&"; the control captions keep it as their access key
  // mark.
  SetCaption(FindTextPlainCaption(ProgramText(kFindTextCaption)));
  laText->SetCaption(ProgramText(kFindTextLabel));
  cbFromBeginning->SetCaption(ProgramText(kFindTextFromBeginning));
  cbWholeWord->SetCaption(ProgramText(kFindTextWholeWord));
  cbMatchCase->SetCaption(ProgramText(kFindTextMatchCase));
  Label1->SetCaption(ProgramText(kFindTextNote));
  btnOK->SetCaption(ProgramText(kFindTextOk));
  cbFromBeginning->SetChecked(true);
}

void TfrmFindText::btnOKClick(TObject*) {
  if (!edit_) return;
  // Without "from beginning" the search starts behind the selection, so a match just selected is
  // not found again.
  const int start = cbFromBeginning->Checked() ? 0 : edit_->SelStart() + edit_->SelLength();
  const std::string text = coText->Caption();
  if (!text.empty()) {
    // The history is compared without regard to case: "Beam" is not added when "beam" is already
    // there.
    const std::string upper = sys::UpperCase(text);
    bool known = false;
    for (int i = 0; i < coText->Items()->Count() && !known; ++i)
      known = sys::UpperCase(coText->Items()->Strings(i)) == upper;
    if (!known) coText->Items()->Insert(0, text);
    // The history's new first entry keeps the typed text in the box.
    coText->SetCaption(text);
  }
  Hide();
  FindFrom(start);
}

bool TfrmFindText::FindFrom(int start) {
  if (!edit_) return false;
  const std::string text = coText->Caption();
  // With the caret at the end of the text the length is 0 and the search ends here, without
  // wrapping round to the beginning.
  const int length = edit_->GetTextLen() - start;
  if (text.empty() || start < 0 || length <= 0) return false;
  const int found = edit_->FindText(text, start, length, cbWholeWord->Checked(), cbMatchCase->Checked());
  if (found < 0) return false;
  if (edit_->CanFocus()) edit_->SetFocus();
  // The start is set before the length, because setting the start collapses the selection.
  edit_->SetSelStart(found);
  edit_->SetSelLength(FindTextUtf16Length(text));
  return true;
}
