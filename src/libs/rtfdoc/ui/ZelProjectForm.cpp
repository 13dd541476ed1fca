/*
 * Lets the user edit a project record of the document library in a modal dialog. ProjectData makes
 * the form and binds the record, which fills the edits; the edits go back into the record when the
 * dialog ends with the save button. The buttons for taking over and saving elsewhere call
 * functions held in the record itself. Those work on the record and not on the edits, so the edits
 * are stored before each call and fetched again after an import.
 */
#include "libs/rtfdoc/ui/ZelProjectForm.h"

#include "libs/rtfdoc/ui/ZelUiTable.h"
#include "platform/vcl/Application.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int ProjectRowTop = 8;
constexpr int ProjectRowStep = 24;

// A field's text into the record, cut to its room without splitting a character.
void ProjectPut(char* field, const std::string& text) {
  // One byte is kept for the closing zero. When the text is cut, the first dropped byte is looked
  // at: if it continues a UTF-8 character, the cut moves back to that character's start. A cut
  // between the two bytes of "ä" thus drops both.
  size_t n = std::min(text.size(), size_t(ZelProjectFieldSize) - 1);
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

// Reads at most the field's size, so a field filled without a closing zero does not run into the
// next one.
std::string ProjectGet(const char* field) { return std::string(field, strnlen(field, size_t(ZelProjectFieldSize))); }

}  // namespace

TZelProjectForm::TZelProjectForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("ZelProjectData");
  SetCaption("Projektdaten");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  BorderIcons = biSystemMenu;
  Position = TPosition::poScreenCenter;
  SetClientWidth(520);
  // Sixteen rows for @a to @p and one for the title: 8 + 17 * 24 + 8 = 424.
  SetClientHeight(ProjectRowTop + 17 * ProjectRowStep + 8);
  for (int i = 0; i < ZelProjectFields; ++i) {
    const int top = ProjectRowTop + i * ProjectRowStep;
    lbFields[i] = new TLabel(this);
    lbFields[i]->SetParent(this);
    lbFields[i]->SetCaption(std::string("@") + char('a' + i));
    lbFields[i]->SetBounds(8, top + 3, 24, 16);
    edValues[i] = new TEdit(this);
    edValues[i]->SetParent(this);
    edValues[i]->SetBounds(34, top, 200, 21);
    edLabels[i] = new TEdit(this);
    edLabels[i]->SetParent(this);
    edLabels[i]->SetBounds(240, top, 130, 21);
  }
  const int titleTop = ProjectRowTop + ZelProjectFields * ProjectRowStep;
  lbTitle = new TLabel(this);
  lbTitle->SetParent(this);
  lbTitle->SetCaption("@X");
  lbTitle->SetBounds(8, titleTop + 3, 24, 16);
  edTitle = new TEdit(this);
  edTitle->SetParent(this);
  edTitle->SetBounds(34, titleTop, 336, 21);

  // Builds one button of the right-hand column; only caption and height differ.
  const auto button = [this](const char* caption, int top) {
    auto* b = new TButton(this);
    b->SetParent(this);
    b->SetCaption(caption);
    b->SetBounds(382, top, 130, 25);
    return b;
  };
  cbChangeLabels = new TCheckBox(this);
  cbChangeLabels->SetParent(this);
  cbChangeLabels->SetCaption("Bezeichner ändern");
  cbChangeLabels->SetBounds(382, ProjectRowTop, 130, 25);
  btnChooseTemplate = button("Vorlagedatei wählen", ProjectRowTop + 40);
  btnOpenTemplate = button("Vorlagedatei öffnen", ProjectRowTop + 72);
  btnSaveAs = button("Speichern unter...", ProjectRowTop + 120);
  btnTakeFrom = button("Übernehmen von...", ProjectRowTop + 152);
  btnSaveClose = button("Sichern und Schließen", titleTop - 32);
  // A button with a modal result ends ShowModal with that value, so it needs no click handler.
  btnSaveClose->ModalResult = mrOk;
  btnCancel = button("Abbrechen", titleTop);
  btnCancel->ModalResult = mrCancel;
  // Escape, and Enter while no other button has the focus, both press this button, so Enter in an
  // edit does not save.
  btnCancel->Default = true;
  btnCancel->Cancel = true;

  cbChangeLabels->OnClick = [this](TObject*) { LabelsMode(cbChangeLabels->Checked()); };
  btnTakeFrom->OnClick = [this](TObject*) {
    // Without this the Fetch below would replace what was typed with the record's older values.
    Store();
    if (dialog_ && dialog_->ImportValues) dialog_->ImportValues(dialog_, Handle());
    Fetch();
  };
  btnSaveAs->OnClick = [this](TObject*) {
    Store();
    if (dialog_ && dialog_->ExportValues) dialog_->ExportValues(dialog_, Handle());
  };
  btnOpenTemplate->OnClick = [this](TObject*) {
    if (dialog_ && dialog_->OpenTemplate) dialog_->OpenTemplate(dialog_);
  };
  btnChooseTemplate->OnClick = [this](TObject*) {
    if (dialog_ && dialog_->SelectTemplate) dialog_->SelectTemplate(dialog_, Handle());
  };
  // Matches the unticked box: values can be edited, labels and title cannot.
  LabelsMode(false);
}

// With no record the form stays unbound, and Fetch, Store and the buttons' calls do nothing.
void TZelProjectForm::Bind(ZelProjectDialog* dialog) {
  dialog_ = dialog;
  if (!dialog_) return;
  SetCaption(ProjectGet(dialog_->caption));
  // This field has its own size, so ProjectGet with its fixed bound does not fit it.
  lbTitle->SetCaption(std::string(dialog_->titleName, strnlen(dialog_->titleName, sizeof dialog_->titleName)));
  btnOpenTemplate->SetVisible(dialog_->hideOpenTemplate == 0);
  Fetch();
}

void TZelProjectForm::Fetch() {
  if (!dialog_) return;
  for (int i = 0; i < ZelProjectFields; ++i) {
    edValues[i]->SetCaption(ProjectGet(dialog_->values[i]));
    edLabels[i]->SetCaption(ProjectGet(dialog_->labels[i]));
  }
  edTitle->SetCaption(ProjectGet(dialog_->title));
}

// Writes values, labels and title whichever group is enabled, so edits made before switching the
// mode are kept.
void TZelProjectForm::Store() {
  if (!dialog_) return;
  for (int i = 0; i < ZelProjectFields; ++i) {
    ProjectPut(dialog_->values[i], edValues[i]->Caption());
    ProjectPut(dialog_->labels[i], edLabels[i]->Caption());
  }
  ProjectPut(dialog_->title, edTitle->Caption());
}

// Only one group can be edited at a time; the title goes with the labels.
void TZelProjectForm::LabelsMode(bool labels) {
  for (int i = 0; i < ZelProjectFields; ++i) {
    edValues[i]->SetEnabled(!labels);
    edLabels[i]->SetEnabled(labels);
  }
  edTitle->SetEnabled(labels);
}

namespace zelui {

int32_t ProjectData(ZelProjectDialog* dialog) {
  if (!dialog || !OnGuiThread()) return -1;
  TZelProjectForm* form = NewForm<TZelProjectForm>(nullptr);
  form->Bind(dialog);
  const TModalResult result = form->ShowModal();
  // The edits are read before the form that holds them is freed.
  if (result == mrOk) form->Store();
  form->Free();
  return result == mrOk ? 1 : 0;
}

}  // namespace zelui
