// The reinforcement parameter dialog of the Dutch code: materials and
// maximum aggregate size, environment class, surface kind, 5 mm reduction
// and crack check per face, the bar diameters of the four layers, which
// layer lies outermost at each face, and the covers, which it keeps at or
// above the minimum covers of the plate design library. It refuses covers
// and diameters that cannot be built and asks before accepting layers that
// overlap. The reinforcement parameter tool fills and shows it and writes
// its record to the selected elements and domains.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "design/rcbeam/ui/frmVasPar.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/properties/DBVasParObj.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TComboBox;
class TFrameBox;
class TLabel;
class TLabelMertek;
class TMertekObj;
class TPageControl;
class TRadioButton;
class TTabSheet;
class TTmrCombo;
class TWinControl;

// The four minimum covers of a record (bottom first, bottom second, top
// first, top second), in metres.
using TMinimumCoversProc = std::function<void(const TReinforcementParamRec& r, float covers[4])>;

class TfrmNENVasPar : public TfrmPara {
 public:
  TfrmNENVasPar(TComponent* AOwner, TDBSzabvanyObj* code);
  ~TfrmNENVasPar() override;

  // --- set by the tool before showing ---
  TReinforcementParamRec Params{};
  // Per field (dutch::TDutchMask): 0 no selected element has a value, 1 all
  // have this value, 2 they differ.
  TParamFieldStates Mask{};
  double MinThickness = 0;
  // The plate design library's minimum covers for a record; unset: 0.
  TMinimumCoversProc MinimumCovers;
  // --- set by the dialog ---
  uint8_t CloseMode = vcmCancel;
  float MinCovers[4] = {0, 0, 0, 0};

  TPageControl* PageControl1 = nullptr;
  TTabSheet *tsMaterial = nullptr, *tsReinforcement = nullptr;
  TLabel *laBeton = nullptr, *laAcel = nullptr, *laFelsosik = nullptr, *laAlsosik = nullptr;
  TLabel *laUEnv = nullptr, *laLEnv = nullptr, *laUSurf = nullptr, *laLSurf = nullptr, *laAtmerok = nullptr;
  TLabel *la1 = nullptr, *laF1 = nullptr, *laA1 = nullptr, *lacct = nullptr, *laccb = nullptr;
  TComboBox *coBeton = nullptr, *coAcel = nullptr;
  TLabelMertek *laVast = nullptr, *laAdalekmeret = nullptr;
  TTmrCombo *coVast = nullptr, *coAdalekmeret = nullptr;
  TComboBox *coUEnv = nullptr, *coLEnv = nullptr, *coUSurf = nullptr, *coLSurf = nullptr;
  TCheckBox *cbURed = nullptr, *cbLRed = nullptr, *cbUCrack = nullptr, *cbLCrack = nullptr, *cbAutoCover = nullptr;
  TLabelMertek *lmdxt = nullptr, *lmdyt = nullptr, *lmdxb = nullptr, *lmdyb = nullptr;
  TTmrCombo *codxt = nullptr, *codyt = nullptr, *codxb = nullptr, *codyb = nullptr;
  TRadioButton *rbFx = nullptr, *rbFy = nullptr, *rbAx = nullptr, *rbAy = nullptr;
  TLabelMertek *lmct = nullptr, *lmcb = nullptr;
  TTmrCombo *coct = nullptr, *cocb = nullptr;
  TFrameBox *FrameBox1 = nullptr, *FrameBox2 = nullptr;
  TButton* btnFelvesz = nullptr;

  // The record the controls hold, with the centre distances of the layers;
  // true when every enabled optional input holds a value.
  bool GetParams(TReinforcementParamRec& r);
  void EnableCovers(bool on);
  // Recomputes the minimum covers when the record changed, shows them and
  // raises the covers to them (or sets them, with the box checked).
  void Refresh();
  // The top and bottom minimum covers, rounded up to 0.1 mm.
  double TopMinimum() const;
  double BottomMinimum() const;
  // The first input that keeps OK from closing (shows its error where the
  // rules give one); false when none.
  bool FindInvalidControl(TWinControl*& control);
  // True when no two layers overlap, or the user accepts the overlap.
  bool LayerClashTest();
  TDBSzabvanyObj* Code() const { return code_; }

 private:
  void FormCreate();
  void Shown();
  void CheckBeforeClose(bool& canClose);
  void RecomputeMinCovers(const TReinforcementParamRec& r);
  void AutoCoverClick();
  void RadioChange();
  int32_t ChosenMaterial(TComboBox* combo, const std::vector<TDBSzabvanyObj::TComboEntry>& entries, bool steel,
                         bool add);

  TDBSzabvanyObj* code_ = nullptr;
  TMertekObj* aggregateUnit_ = nullptr;  // millimetres, the dialog's own
  TReinforcementParamRec lastForMinCovers_{};
  bool haveMinCovers_ = false;
  std::vector<TDBSzabvanyObj::TComboEntry> concretes_, steels_;
};
