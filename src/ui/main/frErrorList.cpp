/*
 * Shows a list of analysis errors and notes in a modal dialog and connects it to the rest of the
 * program through two hooks. The installed factory hands out a view that owns one dialog and
 * forwards caption, intro, errors and row count to it. The dialog translates the errors into
 * marked text lines, and its height follows the row count. The second hook supplies single error
 * texts. Both install functions must run before their hooks are used.
 */
#include "ui/main/frErrorList.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis/ErrorTranslator.h"
#include "files/ModelCommands.h"
#include "ui/main/DesktopHooks.h"
#include "ui/main/ErrorListBox.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

constexpr int32_t kWidth = 480;
constexpr int32_t kListTop = 40;
// The markers of an error and of a note.
const char* const kErrorMarker = "\xE2\x96\xB6 ";  // a small arrow head
const char* const kNoteMarker = "\xC2\xB7 ";       // a dot

template <class T>
T* Make(TfrmErrorListDlg* form, const char* name, int32_t left, int32_t top, int32_t width, int32_t height) {
  // The form owns the control and frees it, so the raw pointers kept in the form need no delete.
  T* c = new T(form);
  c->SetName(name);
  c->SetParent(form);
  c->SetBounds(left, top, width, height);
  return c;
}

// The dialog as the error list box sees it.
class TErrorListDialogView : public TErrorListView {
 public:
  TErrorListDialogView() : form_(NewForm<TfrmErrorListDlg>(nullptr, ModelFileShell.DataBase)) {}
  ~TErrorListDialogView() override { form_->Free(); }
  // The destructor frees the form, so a copied view would free it a second time.
  TErrorListDialogView(const TErrorListDialogView&) = delete;
  TErrorListDialogView& operator=(const TErrorListDialogView&) = delete;
  void SetCaption(const std::string& caption) override { form_->SetCaption(caption); }
  void SetErrors(const TErrorRecA& errors) override { form_->SetErrors(errors); }
  void SetIntroText(const std::string& text) override { form_->SetIntroText(text); }
  void SetRowCount(int32_t rows) override { form_->SetRowCount(rows); }
  int32_t ShowModal() override { return form_->ShowModal(); }

 private:
  TfrmErrorListDlg* form_;
};

}  // namespace

TfrmErrorListDlg::TfrmErrorListDlg(TComponent* AOwner, const TKorvDataBase* database)
    : TfrmDefault(AOwner), database_(database) {
  SetName("frmErrorListDlg");
  Position = TPosition::poScreenCenter;
  laBevezetes = Make<TLabel>(this, "laBevezetes", 8, 8, kWidth - 16, 28);
  laBevezetes->SetAutoSize(false);
  laBevezetes->SetWordWrap(true);
  ListBox1 = Make<TListBox>(this, "ListBox1", 8, kListTop, kWidth - 16, 100);
  btnOK = Make<TButton>(this, "btnOK", (kWidth - 90) / 2, 150, 90, 25);
  btnOK->SetCaption("OK");
  btnOK->ModalResult = mrOk;
  btnOK->Default = true;
  btnOK->Cancel = true;
  // Stays last, because it resizes the list and moves the button created above.
  SetRowCount(rows_);
}

void TfrmErrorListDlg::SetErrors(const TErrorRecA& errors) {
  errors_ = errors;
  FillLines();
}

void TfrmErrorListDlg::SetIntroText(const std::string& text) { laBevezetes->SetCaption(text); }

void TfrmErrorListDlg::SetRowCount(int32_t rows) {
  // Zero or negative counts keep the present size.
  if (rows <= 0) return;
  rows_ = std::min(rows, kErrorListMaxRows);
  // The extra half row leaves slack: 4 rows of 16 pixels give 72, so the list ends at 112, the
  // button starts at 122 and the form is 182 high.
  const int32_t height = int32_t(std::lround((rows_ + 0.5) * ListBox1->ItemHeight()));
  ListBox1->SetBounds(ListBox1->Left(), ListBox1->Top(), ListBox1->Width(), height);
  const int32_t bottom = ListBox1->Top() + height;
  btnOK->SetBounds(btnOK->Left(), bottom + 10, btnOK->Width(), btnOK->Height());
  SetBounds(Left(), Top(), kWidth, bottom + 70);
}

void TfrmErrorListDlg::FillLines() {
  const TErrorTranslator translator(database_);
  // Clearing first lets a repeated SetErrors replace the old lines.
  ListBox1->Items()->Clear();
  for (const TMessageLine& line : MessageLines(translator.TranslateAll(errors_, true))) {
    const std::string marker = line.Image == 0 ? kErrorMarker : line.Image == 1 ? kNoteMarker : "  ";
    ListBox1->Items()->Add(marker + line.Text);
  }
}

void InstallErrorListDialog() {
  CreateErrorListView = [] { return std::make_unique<TErrorListDialogView>(); };
}

void InstallErrorTexts() {
  ModelDesktopShell.ErrorText = [](int32_t code, int32_t a, int32_t b, const std::string& text) {
    // The open model is looked up at each call, not at installation, so texts follow a change of
    // model.
    return GetErrorText(code, a, b, text, DesktopOpenModel());
  };
}
