/*
 * Connects the section editor to the rest of the program by filling global hooks: one that creates
 * an editor for a new section, and three through which the editor asks for input, shows its undo
 * or redo steps and prints its drawing. BindSectionEditor sets them and UnbindSectionEditor clears
 * them. The step list and print functions receive only a control and find the editor from it,
 * doing nothing if it is not a section editor. The print function also lends the editor to the
 * drawing dialog as a source for as long as that dialog is open.
 */
#include "ui/main/SectionEditorBinding.h"

#include <memory>

#include "edit/sections/SzelvSzerkTools.h"
#include "edit/sections/SzelvSzerkToolsInstall.h"
#include "edit/sections/frSzelvenySzerk.h"
#include "edit/sections/SzelvSzerkView.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "sections/SzelvListUndo.h"
#include "ui/main/DesktopHooks.h"
#include "ui/main/LibraryImports.h"
#include "ui/main/MessageBoxes.h"
#include "reports/DrawingPrintDialog.h"
#include "reports/DrawingSources.h"
#include "ui/main/frOperList.h"
#include "ui/views/ScopeExit.h"

namespace {

// The editor opened for a new section of the open model: OK hands back its
// list, whose section 1 is the drawn section.
class TNewSectionEditorView : public TSectionSourceView {
 public:
  // The form is made on the model open at this moment and marked as a new section before it is
  // shown. This object frees it, so the list that Chosen returns by reference is gone once the
  // view is destroyed; take what is needed first.
  TNewSectionEditorView() : form_(NewForm<TfrmSzelvenySzerk>(Application->MainForm(), DesktopOpenModel())) {
    form_->State.IsNewSection = true;
  }
  ~TNewSectionEditorView() override { form_->Free(); }
  TNewSectionEditorView(const TNewSectionEditorView&) = delete;
  TNewSectionEditorView& operator=(const TNewSectionEditorView&) = delete;
  bool Empty() const override { return false; }
  int32_t ShowModal() override { return form_->ShowModal(); }
  TSzelvenyList& Chosen() override { return form_->State.Sections; }

 private:
  TfrmSzelvenySzerk* form_;
};

// The values are overwritten whichever button closed the box, so the caller must check the
// returned modal result before using them.
int32_t InputFields(const std::string& text, const std::vector<std::string>& fields, std::vector<std::string>& values) {
  TInputResult result;
  shell::InputFieldsDlg(text, fields, kBtnOK | kBtnCancel, false, 1, 0, result);
  values = result.Values;
  return result.ModalResult;
}

void ShowStepList(bool redo, TControl* button) {
  auto* editor = button ? dynamic_cast<TfrmSzelvenySzerk*>(button->Owner()) : nullptr;
  if (!editor) return;
  // One list per editor, made on first use.
  TfrmOperList* list = nullptr;
  // The list is owned by the editor, so it is found among the editor's components next time and
  // freed together with it.
  for (int i = 0; i < editor->ComponentCount() && !list; ++i) list = dynamic_cast<TfrmOperList*>(editor->Components(i));
  if (!list) list = NewForm<TfrmOperList>(editor);
  // The button's top right corner, taken through screen coordinates into the editor's own, because
  // the button may sit on a nested panel.
  const TPoint corner = editor->ScreenToClient(button->ClientToScreen(Point(button->Width() - 1, 1)));
  auto refresh = [editor](TObject*) { editor->AfterStepChange(); };
  list->ShowForHistory(redo, editor->State.Sections.Undo(), editor, corner, button, refresh, refresh);
  // Setting the focus on a window that cannot take it raises an exception, hence the check.
  if (list->CanFocus()) list->SetFocus();
}

constexpr int32_t kSectionEditorBindingTitleText = 1040;
constexpr int32_t kSectionEditorSourceKind = 7;

// The editor's drawing printed or exported through the drawing print
// dialog; while it runs, the editor is the dialog's drawing source.
void PrintSectionDrawing(TControl* window) {
  auto* editor = dynamic_cast<TfrmSzelvenySzerk*>(window);
  if (!editor) return;
  // Made at the first print and kept by the editor for later ones.
  if (!editor->Generator) editor->Generator = std::make_unique<TSzelvGenerator>(editor);
  TDrawingSourceFinder& finder = DrawingSourceHooks.Finders[kSectionEditorSourceKind];
  // A copy, not a reference, since the slot itself is overwritten on the next line.
  const TDrawingSourceFinder before = finder;
  finder = [editor](TDrawingSource& source) {
    source.Generator = editor->Generator.get();
    source.WindowCaption = editor->State.SectionName;
    return true;
  };
  // Scope exits run in reverse order: the dialog is freed first and the earlier finder put back
  // after it, so the dialog never outlives its source. Both also happen if ShowModal throws.
  TScopeExit restore{[&, before] { finder = before; }};
  auto* dialog = NewForm<TfrmDrawing>(nullptr);
  TScopeExit freed{[dialog] { dialog->Free(); }};
  dialog->FDataBase = editor->Model;
  dialog->SetSource(kSectionEditorSourceKind);
  dialog->FDrawingTitle = DocumentText(kSectionEditorBindingTitleText) + ": " + editor->State.SectionName;
  dialog->ShowModal();
}

}  // namespace

void BindSectionEditor() {
  CreateNewSectionsView = []() -> std::unique_ptr<TSectionSourceView> {
    return std::make_unique<TNewSectionEditorView>();
  };
  InstallSzelvSzerkTools();
  SzelvSzerkTools().InputFields = InputFields;
  SzelvSzerkTools().ShowStepList = ShowStepList;
  SzelvSzerkTools().PrintDrawing = PrintSectionDrawing;
}

// Clears the hooks without checking who set them, so it must not run while another binding is
// meant to stay in force.
void UnbindSectionEditor() {
  CreateNewSectionsView = nullptr;
  UninstallSzelvSzerkTools();
  SzelvSzerkTools().InputFields = nullptr;
  SzelvSzerkTools().ShowStepList = nullptr;
  SzelvSzerkTools().PrintDrawing = nullptr;
}
