#include "design/rcbeam/ui/frGerSzrv.h"

#include "platform/vcl/Form.h"

TfrmGerSzrv::TfrmGerSzrv(TComponent* AOwner, const TGerSettingsHost& host) : TfrmSzelvSzrv(AOwner, nullptr) {
  SetName("frmGerSzrv");
  // The beam window, never an open section editor, takes what the dialog shows.
  Edit.SetEditorSettings = host.SetSettings;
  Edit.NotifyEditor = host.Repaint;
  Edit.ModelChanged = host.ModelChanged;
  OnCreate = [this](TObject* s) {
    FormCreate(s);
    HelpContext = kHelpContext;
  };
}

bool RunBeamServiceDialog(TViewSettingsRec& settings, const TGerSettingsHost& host, TComponent* owner) {
  auto* d = NewForm<TfrmGerSzrv>(owner, host);
  d->Working() = settings;
  bool ok = false;
  try {
    ok = d->ShowModal() == mrOk;
  } catch (...) {
    d->Free();
    throw;
  }
  if (ok) {
    settings = d->Working();
    if (host.SetSettings) host.SetSettings(settings);
  }
  d->Free();
  return ok;
}
