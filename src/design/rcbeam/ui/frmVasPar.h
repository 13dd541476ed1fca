// The reinforcement parameter dialog of surface elements for every design
// code but the Dutch one: design thickness, concrete and rebar steel, the
// eccentricity factors of the axial force (shells), the covers of the four
// layers and, for the Romanian code, the working-condition factors and the
// limit of the relative compression-zone depth. It edits one record; the
// reinforcement parameter tool fills it, shows the dialog modally and
// writes the record back to the selected elements and domains.
#pragma once

#include <cstdint>
#include <vector>

#include "loads/data/DBSzabvanyObj.h"
#include "model/properties/DBVasParObj.h"
#include "ui/controls/frPara.h"

class TComboBox;
class TLabel;
class TLabelMertek;
class TPageControl;
class TTabSheet;
class TTmrCombo;
class TTmrEdit;
class TWinControl;
class TMertekObj;

// How the dialog was closed: OK, Cancel, or the pick-up button (the tool
// lets the user pick an element and shows the dialog again).
enum TVasParCloseMode : uint8_t { vcmOk = 0, vcmCancel = 1, vcmPickUp = 2 };

class TfrmVasPar : public TfrmPara {
 public:
  // code: the model's design-code object (fills the material lists, adds a
  // library material to the model when the record is read); not owned.
  TfrmVasPar(TComponent* AOwner, TDBSzabvanyObj* code);
  ~TfrmVasPar() override;

  // --- set by the tool before showing ---
  // The record shown on opening; a float field may hold rcparam::kMixed or
  // kNone, the material indices kMixedIndex or kNoneIndex.
  TReinforcementParamRec Params{};
  // The smallest thickness of the selected elements (the cover limit when
  // the thickness field holds 0).
  double MinThickness = 0;
  // --- set by the dialog ---
  uint8_t CloseMode = vcmCancel;

  TLabelMertek *lmVast = nullptr, *lmKeKPoz = nullptr, *lmKekNeg = nullptr;
  TTmrCombo *coVast = nullptr, *coKekPoz = nullptr, *coKekNeg = nullptr;
  TLabel *Label1 = nullptr, *Label2 = nullptr, *laBefed = nullptr;
  TLabelMertek *lmxf = nullptr, *lmxa = nullptr, *lmyf = nullptr, *lmya = nullptr;
  TTmrCombo *coxf = nullptr, *coxa = nullptr, *coyf = nullptr, *coya = nullptr;
  TPageControl* PageControl1 = nullptr;
  TTabSheet *pgMSZ = nullptr, *pgSTAS = nullptr;
  TComboBox *coBeton_MSz = nullptr, *coBetonacel_MSz = nullptr;
  TComboBox *coBeton_STAS = nullptr, *coBetonacel_STAS = nullptr;
  TLabelMertek *lmmbc = nullptr, *lmmbt = nullptr, *lmkszi0 = nullptr;
  TTmrEdit *tembc = nullptr, *tembt = nullptr, *teKszi0 = nullptr;
  TButton* btnFelvesz = nullptr;

  // The record the controls hold; true when every enabled input of the
  // current code holds a value (empty inputs read as 0).
  bool GetParams(TReinforcementParamRec& r);
  void SetParams(const TReinforcementParamRec& r);
  void EnableCovers(bool on);
  void EnableEccentricities(bool on);
  bool CoversEnabled() const;
  bool EccentricitiesEnabled() const;
  // The quantity label of field index 6 (thickness), 7 (eccPos), 8 (eccNeg),
  // 9..12 (covers x top, x bottom, y top, y bottom); none otherwise. The tool
  // fills their preset lists.
  TLabelMertek* ValueLabel(int32_t index) const;
  // The control that keeps OK from closing the dialog; false when none.
  bool FindInvalidControl(TWinControl*& control);
  // Romanian code: the limit of the relative compression-zone depth from
  // the chosen concrete and steel.
  void SetDefaultKsi0();
  TDBSzabvanyObj* Code() const { return code_; }

 private:
  void FormCreate();
  void Shown();
  void CheckBeforeClose(bool& canClose);
  bool Romanian() const;
  TComboBox* ConcreteCombo() const;
  TComboBox* SteelCombo() const;
  void FillMaterials(TComboBox* concrete, TComboBox* steel);
  int32_t ChosenConcrete(bool add);
  int32_t ChosenSteel(bool add);

  TDBSzabvanyObj* code_ = nullptr;
  TMertekObj* ratio_ = nullptr;  // the dimensionless quantity of m_bc, m_bt and xi0
  std::vector<TDBSzabvanyObj::TComboEntry> concretes_, steels_;
};
