#include "ui/main/ErrorListBox.h"

#include <algorithm>

#include "platform/vcl/Application.h"
#include "ui/main/DesktopHooks.h"
#include "ui/main/MessageBoxes.h"

TErrorListFactory CreateErrorListView;

namespace shell {

void ShowErrorList(const std::string& caption, const TErrorRecA& errors, int32_t rows, const std::string& intro) {
  if (!CreateErrorListView) return;
  TViewUpdatePause pause;
  const std::unique_ptr<TErrorListView> dialog = CreateErrorListView();
  if (!dialog) return;
  dialog->SetCaption(caption);
  dialog->SetErrors(errors);
  dialog->SetIntroText(intro);
  if (rows > 0) dialog->SetRowCount(std::min(rows, kErrorListMaxRows));
  DesktopValidateAllViews();
  Application->ProcessMessages();
  dialog->ShowModal();
  Application->ProcessMessages();
}

}  // namespace shell
