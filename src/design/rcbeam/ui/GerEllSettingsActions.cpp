// The beam window's display and service commands: the display dialog on the
// drawing's two option sets, the service dialog on the window's settings.
#include "design/rcbeam/ui/GerEllPanel.h"
#include "design/rcbeam/ui/GerEllRajz.h"
#include "design/rcbeam/ui/frGerAbr.h"
#include "design/rcbeam/ui/frGerEll.h"
#include "design/rcbeam/ui/frGerSzrv.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Actions.h"

void TfrmGerEll::BindSettingsActions() {
  LaterAction("acAbrazolas")->OnExecute = [this](TObject*) { acAbrazolasExecute(); };
  LaterAction("acSzerviz")->OnExecute = [this](TObject*) { acSzervizExecute(); };
}

void TfrmGerEll::UpdateSettingsActions() {
  LaterAction("acAbrazolas")->SetEnabled(ChainLoaded && DisplayDialog);
  LaterAction("acSzerviz")->SetEnabled(true);
}

bool TfrmGerEll::acAbrazolasExecute() {
  if (!DisplayDialog || !Drawing) return false;
  TfrmGerAbr& d = *DisplayDialog;
  // The dialog forgets a cancelled edit: it shows the drawing's options.
  for (int32_t band = 0; band < kBeamBandCount; ++band) {
    d.SetVisible(band, Drawing->VisibleOptions[size_t(band)] != 0);
    d.SetLabels(band, Drawing->LabelOptions[size_t(band)] != 0);
  }
  d.DesignResults = Drawing->DesignResults;
  if (d.ShowModal() != mrOk) return false;
  for (int32_t band = 0; band < kBeamBandCount; ++band) {
    Drawing->VisibleOptions[size_t(band)] = d.GetVisible(band) ? 1 : 0;
    Drawing->LabelOptions[size_t(band)] = d.GetLabels(band) ? 1 : 0;
  }
  SetupDrawing(false);
  Panel->ZoomAll();
  InvalidateParts(GerParts({kGerPartContent, kGerPartScreen}));
  return true;
}

bool TfrmGerEll::acSzervizExecute() {
  TGerSettingsHost host;
  host.SetSettings = [this](const TViewSettingsRec& s) { SetServiceSettings(s); };
  host.Repaint = [this] { InvalidateParts(GerParts({kGerPartContent, kGerPartScreen})); };
  host.ModelChanged = [this] {
    if (Model) Model->Changed({ckModified});
  };
  TViewSettingsRec settings = ServiceSettings;
  return RunBeamServiceDialog(settings, host, this);
}
