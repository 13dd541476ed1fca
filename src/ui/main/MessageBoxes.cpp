/*
 * Builds the modal boxes, runs them and hands back the user's answer. The Show and Ask procedures
 * with fixed buttons all go through KvMessageDlg, choosing its kind and buttons and, where one
 * answer counts as agreement, reducing the modal result to a bool. The input box, the two-column
 * list and the save question build their forms themselves. Every path that opens a form first
 * pauses the view updates and then puts the form under a guard, so an exception also frees the
 * form and ends the pause.
 */
#include "ui/main/MessageBoxes.h"

#include <algorithm>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/system/Exception.h"
#include "platform/vcl/Application.h"
#include "ui/main/frMentes.h"

// Both are null until something fills them in; a pause then does nothing.
TViewUpdateProc BeginViewUpdateProc = nullptr;
TViewUpdateProc EndViewUpdateProc = nullptr;

TViewUpdatePause::TViewUpdatePause() {
  if (BeginViewUpdateProc) BeginViewUpdateProc();
}

TViewUpdatePause::~TViewUpdatePause() {
  if (EndViewUpdateProc) EndViewUpdateProc();
}

namespace {

constexpr int32_t kOkLeft = 274;
constexpr int32_t kMessageLeft = 57;
constexpr int32_t kFileErrorText = 232;

// Frees a box on every way out of its procedure.
template <class T>
struct TBoxGuard {
  // Must not be null, since the destructor calls through it unchecked.
  T* form;
  ~TBoxGuard() { form->Free(); }
};

// Icon number of each kind of message box.
constexpr int32_t kKindIcon[] = {biWarning, biError, biInformation, biQuestion, biInput, biCriticalQuestion};

// Any mode but 0 moves the pointer, and only 2 also asks for its return. The focus may be null
// when the box has no suitable button.
void SetPointer(TfrmKvMeN* f, TButton* focus, uint8_t mode) {
  f->FocusButton = focus;
  f->CursorButton = focus;
  f->MoveCursorOnShow = mode != 0;
  f->RememberCursor = mode == 2;
}

int32_t Bottom(const TControl* c) { return c->Top() + c->Height(); }

}  // namespace

namespace shell {

// Only the first bar divides: "Error|a|b" gives the title "Error" and the message "a|b". The
// outputs must not be the same string as text, because title is overwritten before the message is
// cut from text.
void SplitTitleText(const std::string& text, std::string& title, std::string& message) {
  const size_t bar = text.find('|');
  if (bar == std::string::npos) {
    title = text;
    message.clear();
    return;
  }
  title = text.substr(0, bar);
  message = text.substr(bar + 1);
}

// Fills the form, places the requested buttons, sizes the box around them and only then picks the
// focus, because that choice depends on which buttons are present.
int32_t KvMessageDlg(const std::string& text, uint8_t kind, uint16_t buttons, uint8_t mode, bool defaultNo,
                     const std::string& yesCaption, const std::string& noCaption) {
  // Declared before the guard and so destroyed after it: the form is gone before the views may
  // update again.
  TViewUpdatePause pause;
  std::string title, message;
  SplitTitleText(text, title, message);
  TBoxGuard<TfrmKvMeN> box{NewForm<TfrmKvMeN>(nullptr)};
  TfrmKvMeN* f = box.form;
  f->SetCaption(title);
  f->laCim->SetCaption(title);
  f->laUzenet->SetCaption(message);
  // The icon table is indexed by the message kind, so its order must follow TMessageKind. A kind
  // beyond its end skips the call instead of reading past the table.
  if (kind < std::size(kKindIcon)) f->SetKind(kKindIcon[kind]);
  // Measured after the message is set, so that a label height that follows its text is counted.
  const int32_t firstRow = Bottom(f->laUzenet) + 24;
  const int32_t lowest = f->PlaceButtons(buttons, kOkLeft, firstRow, kMessageLeft);
  // A caption is replaced only when one is given and its button is on this box.
  if (!noCaption.empty() && f->ButtonOf(kBtnNo)) f->btnNem->SetCaption(noCaption);
  if (!yesCaption.empty() && f->ButtonOf(kBtnYes)) f->btnIgen->SetCaption(yesCaption);
  // The larger value wins, so the box never ends above its first button row: firstRow 100 and
  // lowest 130 give a height of 174.
  f->SetHeight(44 + std::max(firstRow, lowest));

  TButton* no = f->ButtonOf(kBtnNo);
  // The first button present wins: No when it is the default, then OK, Yes, Continue. A plain
  // Yes/No box thus focuses Yes, and an Exit/Continue box focuses Continue; with none of these the
  // focus stays null.
  TButton* focus = defaultNo && no ? no : nullptr;
  if (!focus) focus = f->ButtonOf(kBtnOK);
  if (!focus) focus = f->ButtonOf(kBtnYes);
  if (!focus) focus = f->ButtonOf(kBtnContinue);
  if (f->ButtonOf(kBtnContinue)) f->btnIgnore->SetTabOrder(-1);
  // The two flags are kept opposite, so Yes and No are never both the default button.
  f->btnNem->Default = defaultNo;
  f->btnIgen->Default = !defaultNo;
  SetPointer(f, focus, mode);
  return f->ShowModal();
}

int32_t ShowWarning(const std::string& text, uint8_t mode) { return KvMessageDlg(text, mkWarning, kBtnOK, mode); }
int32_t ShowError(const std::string& text, uint8_t mode) { return KvMessageDlg(text, mkError, kBtnOK, mode); }
int32_t ShowInfo(const std::string& text, uint8_t mode) { return KvMessageDlg(text, mkInformation, kBtnOK, mode); }

// Any result but Yes counts as no, closing the box by its corner included.
bool AskYesNo(const std::string& text, uint8_t mode) {
  return KvMessageDlg(text, mkQuestion, kBtnYes | kBtnNo, mode) == mrYes;
}

bool AskYesNoDefNo(const std::string& text, uint8_t mode) {
  return KvMessageDlg(text, mkQuestion, kBtnYes | kBtnNo, mode, true) == mrYes;
}

// Always starts on No with pointer mode 1; an empty caption keeps the standard one.
bool AskYesNoCaptions(const std::string& text, const std::string& yesCaption, const std::string& noCaption) {
  return KvMessageDlg(text, mkQuestion, kBtnYes | kBtnNo, 1, true, yesCaption, noCaption) == mrYes;
}

// Answers the raw modal result, as a bool could not tell No from Cancel; the two variants with All
// do the same.
int32_t AskYesNoCancel(const std::string& text, uint8_t mode) {
  return KvMessageDlg(text, mkQuestion, kBtnYes | kBtnNo | kBtnCancel, mode);
}

int32_t AskYesNoAll(const std::string& text, uint8_t mode) {
  return KvMessageDlg(text, mkQuestion, kBtnYes | kBtnNo | kBtnAll, mode);
}

int32_t AskYesNoCancelAll(const std::string& text, uint8_t mode) {
  return KvMessageDlg(text, mkQuestion, kBtnYes | kBtnNo | kBtnCancel | kBtnAll, mode);
}

bool AskOkCancel(const std::string& text, uint8_t mode) {
  return KvMessageDlg(text, mkQuestion, kBtnOK | kBtnCancel, mode) == mrOk;
}

// The Continue button answers mrIgnore, hence the comparison; leaving the box in another way
// counts as a refusal.
bool AskContinue(const std::string& text, uint8_t mode) {
  return KvMessageDlg(text, mkCriticalQuestion, kBtnExit | kBtnContinue, mode) == mrIgnore;
}

void ShowFileError(const std::string& name, const std::string& detail) {
  // The name and the detail are arguments, never part of the format.
  std::string message;
  // The format comes from the language table and may not fit the two arguments. The user still
  // sees the name and the detail then, on two lines.
  try {
    message = Format(ProgramText(kFileErrorText), name, detail);
  } catch (const EConvertError&) {
    message = name + "\n" + detail;
  }
  KvMessageDlg(ProgramText(kTextErrorTitle) + "|" + message, mkError, kBtnOK, 1);
}

// Creates one control per specification from top to bottom, y being the running position, then
// places the buttons, aligns the edits and shows the box. The form's Fields list keeps the order
// of the specifications, which is what ties each returned value to its field.
void InputFieldsDlg(const std::string& text, const TControlArray& fields, uint16_t buttons, bool requireAll,
                    uint8_t mode, int32_t maxLength, TInputResult& result) {
  TViewUpdatePause pause;
  std::string title, message;
  SplitTitleText(text, title, message);
  TBoxGuard<TfrmKvMeN> box{NewForm<TfrmKvMeN>(Application->MainForm())};
  TfrmKvMeN* f = box.form;
  f->SetCaption(title);
  f->laCim->SetCaption(title);
  f->laUzenet->SetCaption(message);
  const TControl* ms = f->laUzenet;
  int32_t y = Bottom(ms) + (message.empty() ? 4 : 24);
  f->SetKind(biInput);

  std::vector<TEdit*> edits;
  int tab = 0;
  for (const std::string& spec : fields) {
    // Takes back 10 of the gap left above. A check box of height 17 at 100 leaves y at 127, so the
    // next field starts at 117, right under it; after the last field the full gap remains above
    // the buttons.
    y -= 10;
    // An empty specification gets type 0 and ends up as an edit without label text.
    const char type = spec.empty() ? '\0' : spec[0];
    const std::string body = spec.empty() ? std::string() : spec.substr(1);
    if (type == 'c' || type == 'r') {
      // The last character is the state and is cut from the caption whatever it is: "cGrid1" gives
      // a checked "Grid", "cGrid0" an unchecked one.
      const bool checked = !body.empty() && body.back() == '1';
      const std::string caption = body.empty() ? body : body.substr(0, body.size() - 1);
      TWinControl* c;
      if (type == 'c') {
        auto* cb = new TCheckBox(f);
        cb->SetCaption(caption);
        cb->SetChecked(checked);
        c = cb;
      } else {
        auto* rb = new TRadioButton(f);
        rb->SetCaption(caption);
        rb->SetChecked(checked);
        c = rb;
      }
      c->SetParent(f);
      c->SetBounds(ms->Left(), y, ms->Width(), c->Height());
      c->SetTabOrder(tab);
      y += c->Height() + 10;
      f->Fields.push_back(c);
    } else {
      // An edit; a specification of any other letter is read as one too.
      const size_t bar = body.find('|');
      auto* label = new TLabel(f);
      label->SetParent(f);
      label->SetCaption(bar == std::string::npos ? body : body.substr(0, bar));
      label->SetBounds(ms->Left(), y, label->Width(), label->Height());
      auto* e = new TEdit(f);
      e->SetParent(f);
      const int32_t left = label->Left() + label->Width() + 8;
      // The edit takes the width the label leaves over, at least 1 when a long label uses it all
      // up.
      e->SetBounds(left, y - 2, std::max(1, ms->Left() + ms->Width() - left), e->Height());
      y = y - 2 + e->Height() + 16;
      if (maxLength > 0) e->SetMaxLength(maxLength);
      // Everything after the first bar is the default: "eSize|1|2" gives the label "Size" and the
      // text "1|2".
      const std::string defaultText = bar == std::string::npos ? std::string() : body.substr(bar + 1);
      e->SetText(defaultText);
      if (!defaultText.empty()) e->SelectAll();
      // Attached after the default text is set, so filling it in does not count as a change by the
      // user.
      e->OnChange = [f](TObject* s) { f->EditChange(s); };
      e->SetTabOrder(tab);
      edits.push_back(e);
      f->Fields.push_back(e);
    }
    ++tab;
  }
  // The buttons after the fields in the tab order.
  for (TButton* b : {f->btnOK, f->btnIgen, f->btnNem, f->btnCancel, f->btnKilep, f->btnIgnore, f->btnMind})
    b->SetTabOrder(tab++);
  f->PlaceButtons(buttons, kOkLeft, y, 0);
  f->SetHeight(y + 44);
  // The edits line up in one column: all as narrow as the narrowest.
  if (!edits.empty()) {
    // Right edges stay put while left edges move: edits at 110 and 150 with widths 240 and 200
    // both end at 350, and both become 200 wide from 150.
    int32_t narrowest = edits.front()->Width();
    for (TEdit* e : edits) narrowest = std::min(narrowest, e->Width());
    for (TEdit* e : edits) e->SetBounds(e->Left() + e->Width() - narrowest, e->Top(), narrowest, e->Height());
  }
  // Must come after all edits are in Fields and before OK is examined, since this setting can
  // disable OK.
  f->SetRequireAll(requireAll);
  TButton* ok = f->ButtonOf(kBtnOK);
  // A disabled OK cannot take the focus; the first edit gets it instead, if there is one.
  SetPointer(f, ok && ok->Enabled() ? ok : nullptr, mode);
  if (!f->FocusButton && !edits.empty()) f->SetActiveControl(edits.front());

  result.ModalResult = f->ShowModal();
  // The values are read however the box was closed, so the caller must look at ModalResult before
  // using them. They are copied here, while the form still exists.
  result.Values.clear();
  for (TControl* c : f->Fields) {
    if (auto* cb = dynamic_cast<TCheckBox*>(c))
      result.Values.push_back(cb->Checked() ? "1" : "0");
    else if (auto* rb = dynamic_cast<TRadioButton*>(c))
      result.Values.push_back(rb->Checked() ? "1" : "0");
    else
      result.Values.push_back(static_cast<TEdit*>(c)->Text());
  }
}

void ShowListsMessage(const std::string& title, const std::vector<std::string>& first,
                      const std::vector<std::string>& second, TColor firstColor, TColor secondColor, uint8_t mode) {
  TViewUpdatePause pause;
  TBoxGuard<TfrmKvMeN> box{NewForm<TfrmKvMeN>(nullptr)};
  TfrmKvMeN* f = box.form;
  f->SetCaption(title);
  f->laUzenet->SetVisible(false);
  f->laCim->SetCaption(title);
  f->SetKind(biQuestion);

  // One column of right-aligned labels from left; answers its right edge and
  // the bottom of its last line.
  std::vector<TLabel*> all;
  auto column = [&](const std::vector<std::string>& lines, TColor color, int32_t left, int32_t top,
                    int32_t& bottom) {
    std::vector<TLabel*> labels;
    int32_t widest = 0;
    for (const std::string& line : lines) {
      auto* l = new TLabel(f);
      l->SetParent(f);
      l->SetCaption(line);
      l->Font().Color = color;
      l->SetBounds(left, top, l->Width(), l->Height());
      top += l->Height();
      widest = std::max(widest, l->Width());
      labels.push_back(l);
    }
    // A second pass is needed because the widest line is known only after all labels exist. With
    // left 50 and widest 80, a label 30 wide moves to 100. An empty list leaves the right edge at
    // left and the bottom at top.
    for (TLabel* l : labels) l->SetBounds(left + widest - l->Width(), l->Top(), l->Width(), l->Height());
    bottom = top;
    all.insert(all.end(), labels.begin(), labels.end());
    return left + widest;
  };
  // The hidden message label still serves as the reference for the first line's height.
  const int32_t top = Bottom(f->laUzenet) - 10;
  int32_t bottom1 = top, bottom2 = top;
  const int32_t right1 = column(first, firstColor, f->laCim->Left(), top, bottom1);
  const int32_t right2 = column(second, secondColor, right1 + 8, top, bottom2);
  const int32_t blockRight = std::max(right2, f->laCim->Left() + f->laCim->Width());
  // With room to spare the labels move to the middle: client width 400 and right edge 300 shift
  // them by 50. Otherwise the form is widened to keep 20 to the right of the block.
  if (blockRight + 20 < f->ClientWidth()) {
    const int32_t shift = (f->ClientWidth() - blockRight) / 2;
    for (TLabel* l : all) l->SetLeft(l->Left() + shift);
  } else {
    f->SetClientWidth(blockRight + 20);
  }
  // The divider and the frame take their widths from the client width, so this has to follow the
  // possible widening.
  f->laOszto->SetBounds(f->laOszto->Left(), f->laOszto->Top(), f->ClientWidth() - f->laOszto->Left(),
                        f->laOszto->Height());
  f->shKeret->SetWidth(f->ClientWidth());

  // The longer column decides where the button goes.
  const int32_t buttonsTop = std::max(bottom1, bottom2) + 10;
  f->PlaceButtons(kBtnOK, f->ClientWidth() - 96, buttonsTop, 0);
  f->SetHeight(buttonsTop + 44);
  SetPointer(f, f->btnOK, mode);
  f->ShowModal();
}

int32_t AskSaveModel(const std::string& text) {
  TViewUpdatePause pause;
  std::string title, message;
  SplitTitleText(text, title, message);
  TBoxGuard<TfrmMentes> box{NewForm<TfrmMentes>(nullptr)};
  TfrmMentes* f = box.form;
  f->SetCaption(title);
  f->laCim->SetCaption(title);
  f->laUzenet->SetCaption(message);
  // The same settings as pointer mode 1 on the Yes button, made by hand because SetPointer takes
  // only a TfrmKvMeN.
  f->CursorButton = f->btnIgen;
  f->MoveCursorOnShow = true;
  f->RememberCursor = false;
  return f->ShowModal();
}

}  // namespace shell
