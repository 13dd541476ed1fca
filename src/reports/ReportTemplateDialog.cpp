/*
 * Builds a small form around one file name and runs it modally until the name is usable or the
 * user gives up. The form only collects the name, typed or picked through sbOpenClick; the check
 * that the file exists lies in RunReportTemplateDialog, which also owns the form.
 */
#include "reports/ReportTemplateDialog.h"

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Dialogs.h"
#include "ui/views/ScopeExit.h"

namespace {

constexpr int32_t kReportTemplateCaption = 5492, kReportTemplateLabel = 5493;
constexpr int32_t kReportTemplateErrorTitle = 5494, kReportTemplateErrorText = 5495;
constexpr int32_t kReportTemplateFilter = 2483;
constexpr int32_t kReportTemplateOk = 908, kReportTemplateCancel = 221;
constexpr int32_t kReportTemplateWidth = 460, kReportTemplateHeight = 110;

std::string ReportTemplateMissing(const std::string& name) {
  return FormatTextArgs(ProgramText(kReportTemplateErrorText), {name});
}

}  // namespace

TfrmSablon::TfrmSablon(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmSablon");
  SetClientWidth(kReportTemplateWidth);
  SetClientHeight(kReportTemplateHeight);
  // The drawing box and the two buttons come from the base form: the box is not needed here, the
  // buttons are only moved and captioned.
  DrawBox1->SetVisible(false);
  laTemp = new TLabel(this);
  laTemp->SetName("laTemp");
  laTemp->SetParent(this);
  laTemp->SetBounds(8, 10, kReportTemplateWidth - 16, 16);
  eTemp = new TEdit(this);
  eTemp->SetName("eTemp");
  eTemp->SetParent(this);
  eTemp->SetBounds(8, 30, kReportTemplateWidth - 48, 22);
  sbOpen = new TSpeedButton(this);
  sbOpen->SetName("sbOpen");
  sbOpen->SetParent(this);
  sbOpen->SetBounds(kReportTemplateWidth - 36, 29, 28, 24);
  sbOpen->SetCaption("...");
  sbOpen->OnClick = [this](TObject* s) { sbOpenClick(s); };
  btnOK->SetBounds(kReportTemplateWidth - 176, 72, 80, 26);
  btnOK->ModalResult = mrOk;
  btnCancel->SetBounds(kReportTemplateWidth - 88, 72, 80, 26);
  btnCancel->ModalResult = mrCancel;
  SetCaption(ProgramText(kReportTemplateCaption));
  laTemp->SetCaption(ProgramText(kReportTemplateLabel));
  btnOK->SetCaption(ProgramText(kReportTemplateOk));
  btnCancel->SetCaption(ProgramText(kReportTemplateCancel));
}

void TfrmSablon::sbOpenClick(TObject*) {
  TOpenDialog dialog(this);
  dialog.InitialDir = sys::ExecutableFolder();
  dialog.Filter = ProgramText(kReportTemplateFilter);
  if (!dialog.Execute()) return;
  eTemp->SetCaption(dialog.FileName);
  // Ends the modal run as the OK button does, so a picked file passes through the same check as a
  // typed one.
  SetModalResult(mrOk);
}

std::string RunReportTemplateDialog(TComponent* owner, const std::string& current) {
  std::string result = current;
  auto* dialog = NewForm<TfrmSablon>(owner);
  // Frees the form on every way out of the loop, an exception included.
  TScopeExit freed{[dialog] { dialog->Free(); }};
  for (;;) {
    // Each round starts from the name passed in, so a refused name is not offered again.
    dialog->eTemp->SetCaption(current);
    const bool ok = dialog->ShowModal() == mrOk;
    // Cancel gives back the name passed in, also after a name was refused.
    result = ok ? dialog->eTemp->Caption() : current;
    // Tested before the Cancel check: cancelling with an existing current file returns quietly,
    // while cancelling with a missing one shows the error once and still returns that name. The
    // caller therefore cannot take the result as proof that the file exists.
    if (sys::FileExists(result)) return result;
    ShowError(ProgramText(kReportTemplateErrorTitle) + "|" + ReportTemplateMissing(result));
    if (!ok) return result;
  }
}
