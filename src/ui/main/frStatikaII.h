// The parameters of a nonlinear static run: the case, load or displacement
// control (its node may be picked in a model view), increments, iterations,
// the stiffness update interval, the convergence criteria, geometric
// nonlinearity, placed reinforcement and whether only the last increment is
// kept. OK stores them in the model's parameter sets, which fill the
// dialog again for the same case.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/RunParamRecords.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/frDefaul.h"

class TKorvDataBase;

// Where the dialog's placement is kept, and its help topic.
constexpr int32_t kStatikaIIFormNumber = 12, kStatikaIIHelpContext = 228;

class TfrmStatikaII : public TfrmDefault {
 public:
  // viewCaseKind and viewCase: what the active view shows, which chooses the
  // case first selected.
  TfrmStatikaII(TComponent* AOwner, TKorvDataBase& db, uint8_t viewCaseKind, int32_t viewCase);

  TLabel *laVezerles, *lbEset, *lbIrany, *lbTeherSzorzo, *lbMaxElmozdulas, *lbNov, *lbIteraciok, *lbAktnIter,
      *laKonverg;
  TComboBox *cbEset, *cbIrany;
  TRadioButton *rbVezEro, *rbVezElmozd;
  TButton* btnCsomopont;
  TTmrEdit *edCsp, *edErtek, *edNovekmeny, *edIterPerNov, *edAktIter, *edElmKonv, *edEroKonv, *edMunkaKonv;
  TCheckBox *chkElm, *chkEro, *chkMunka, *cbGeomNemlin, *cbVasalas, *cbUtolso;
  TButton *btnOK, *btnCancel;

  // The user asked to pick the control node in a view: the dialog closed
  // for it and opens again afterwards.
  bool PickRequested = false;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void UpdateForm(TObject* Sender);
  void cbEsetChange(TObject* Sender);
  void cbIranyChange(TObject* Sender);
  void cbVasalasClick(TObject* Sender);
  void btnCsomopontClick(TObject* Sender);
  void edCspOverflow(TObject* Sender);
  // Only OK is checked: the update interval must fit the iterations and a
  // displacement control needs a node of the model. Cancel always closes.
  void FormCloseQuery(TObject* Sender, bool& CanClose);

  bool ReinforcementOffered() const { return reinforcementOffered_; }
  const std::vector<int32_t>& Cases() const { return cases_; }
  int32_t SelectedCase() const;
  // What the controls hold, the target displacement in the base unit.
  TNonlinearValues Values() const;
  void ShowValues(const TNonlinearValues& v);

 private:
  void SelectCase(int32_t caseId);
  bool SelectKind(uint8_t kind);
  void SetReinforcement(bool on);
  bool settingReinforcement_ = false;
  TKorvDataBase& db_;
  uint8_t viewCaseKind_;
  int32_t viewCase_;
  bool reinforcementOffered_ = false;
  bool nonlinearElements_ = false;
  bool barElements_ = false;
  std::vector<int32_t> cases_;
};

// Runs the dialog over the main window (with the node pick between its
// showings); on OK fills params and stores it with the model's parameter
// sets. False when refused or cancelled: nothing is stored then.
bool EditNonlinearStaticParams(TKorvDataBase& db, TSzamParamRec& params);
