/*
 * Builds a modal dialog's common controls in code, with positions computed from the client size
 * passed in, and returns pointers to them. Tab sheets come last because they attach to the page
 * control.
 */
#include "ui/main/SettingsDialogFrame.h"

#include "platform/vcl/Form.h"

TSettingsDialogFrame MakeSettingsDialogFrame(TForm* form, int32_t clientWidth, int32_t clientHeight,
                                             int32_t bottomHeight, const char* pagesName,
                                             std::initializer_list<std::pair<TTabSheet**, const char*>> sheets) {
  TSettingsDialogFrame f;
  form->SetBorderStyle(TFormBorderStyle::bsDialog);
  form->Position = TPosition::poScreenCenter;
  form->SetClientWidth(clientWidth);
  form->SetClientHeight(clientHeight);

  f.Bottom = MakeControl<TPanel>(form, form, "pnlBottom", 0, clientHeight - bottomHeight, clientWidth, bottomHeight);
  f.Bottom->SetAlign(TAlign::alBottom);
  f.Bottom->SetBevelOuter(TBevelCut::bvNone);
  f.Bottom->SetCaption("");
  f.OK = MakeControl<TButton>(form, f.Bottom, "btnOK", clientWidth - 184, 8, 84, 25);
  f.OK->ModalResult = mrOk;
  f.OK->Default = true;
  f.Cancel = MakeControl<TButton>(form, f.Bottom, "btnCancel", clientWidth - 92, 8, 84, 25);
  f.Cancel->ModalResult = mrCancel;
  f.Cancel->Cancel = true;

  // The page control ends where the bar begins: a client height of 400 with bottomHeight 40 gives
  // top 4 and height 356, so both meet at 360.
  f.Pages = MakeControl<TKorvPageCtrl>(form, form, pagesName, 4, 4, clientWidth - 8,
                                       clientHeight - bottomHeight - 4);
  // The sheet is handed back through the caller's pointer, which must not be null.
  for (const auto& [field, name] : sheets) {
    auto* t = new TTabSheet(form);
    t->SetName(name);
    t->SetPageControl(f.Pages);
    *field = t;
  }
  return f;
}
