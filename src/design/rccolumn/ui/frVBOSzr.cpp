#include "design/rccolumn/ui/frVBOSzr.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/SajatCom.h"

TfrmVBOSzrv::TfrmVBOSzrv(TComponent* AOwner, const TColumnSettingsHost& host) : TfrmSzelvSzrv(AOwner, nullptr) {
  SetName("frmVBOSzrv");
  // The column window, never an open section editor, takes what the dialog shows.
  Edit.SetEditorSettings = host.SetSettings;
  Edit.NotifyEditor = host.InvalidatePanels;
  Edit.ModelChanged = host.ModelChanged;
  OnCreate = [this](TObject* s) {
    FormCreate(s);
    SetFormNumber(kFormNumber);
    laAuto->SetVisible(false);
    cbAutoUtkoz->SetVisible(false);
    // The pick radius is chosen with the arrows only.
    seAura->SetEditorEnabled(false);
  };
}

bool RunColumnServiceDialog(TViewSettingsRec& settings, const TColumnSettingsHost& host, TComponent* owner) {
  auto* d = NewForm<TfrmVBOSzrv>(owner, host);
  d->Working() = settings;
  const bool ok = d->ShowModal() == mrOk;
  if (ok) {
    settings = d->Working();
    if (host.SetSettings) host.SetSettings(settings);
  }
  d->Free();
  return ok;
}
