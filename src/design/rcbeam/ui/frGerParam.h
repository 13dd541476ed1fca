// The beam parameters dialog of the beam reinforcement window: the section
// shape and sizes with a preview, the bar distances, the bending plane, and
// one page per design code with the concrete, the rebar and stirrup steels,
// the stirrups and the code's options. It edits one beam parameter record;
// the window copies its record in, shows the dialog modally and on OK takes
// the record and the bending plane back. The rules without controls live in
// design/rcbeam/beam/BeamParams.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/rcbeam/beam/BeamParams.h"
#include "loads/data/DBSzabvanyObj.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TComboBox;
class TFrameBox;
class TGroupBox;
class TLabel;
class TLabelMertek;
class TMertekObj;
class TPageControl;
class TRadioButton;
class TSpeedButton;
class TTabSheet;
class TTmrCombo;
class TTmrEdit;
class TTmrSpinEdit;
class TWinControl;

class TfrmGerParam : public TfrmPara {
 public:
  // code: the model's design-code object (its materials, rebar diameters and
  // the Romanian beam type); not owned.
  TfrmGerParam(TComponent* AOwner, TDBSzabvanyObj* code);
  ~TfrmGerParam() override;

  // --- in: the record shown when the dialog opens; out: the record of OK ---
  TGerParamRec Params;
  // --- out: the beam window's bending plane after OK (1 Qz-My, 2 Qy-Mz) ---
  int32_t BendingPlane = 1;

  // The controls of one code page.
  struct TCodePage {
    TTabSheet* Sheet = nullptr;
    TComboBox* Concrete = nullptr;
    TComboBox* Steel = nullptr;
    TComboBox* StirrupSteel = nullptr;
    TLabelMertek* lmDiameter = nullptr;
    TTmrCombo* coDiameter = nullptr;
    TTmrSpinEdit* Legs = nullptr;
  };

  TGroupBox* gbKmt = nullptr;
  TDrawBox* dbAbra = nullptr;
  TSpeedButton *stTeglalap = nullptr, *stAlulBorda = nullptr, *stFelulBorda = nullptr;
  TLabelMertek *lmB = nullptr, *lmH = nullptr, *lmT = nullptr, *lmB1 = nullptr, *lmvf = nullptr, *lmva = nullptr;
  TTmrEdit *teB = nullptr, *teH = nullptr, *teT = nullptr, *teB1 = nullptr, *tevf = nullptr, *teva = nullptr;
  TLabel* laSik = nullptr;
  TRadioButton *rbQzMy = nullptr, *rbQyMz = nullptr;
  TFrameBox* FrameBox1 = nullptr;
  TPageControl* nbSzabvany = nullptr;
  TTabSheet *pgMSz = nullptr, *pgSTAS = nullptr, *pgEC = nullptr, *pgEgyeb = nullptr;
  TCodePage Pages[4];
  TCheckBox *cbRedMSz = nullptr, *cbRedEC = nullptr, *cbValtozoEC = nullptr;
  TComboBox* coSeismicZone = nullptr;
  TLabel* laKsSTAS = nullptr;
  TLabelMertek *lmmbc = nullptr, *lmmbt = nullptr, *lmKszi0 = nullptr, *lmCv = nullptr;
  TTmrEdit *tembc = nullptr, *tembt = nullptr, *teKszi0 = nullptr, *teCv = nullptr;

  // The page of the model's code and its controls.
  TGerParamPage Page() const { return page_; }
  TCodePage& Current() { return Pages[page_]; }
  // The shape the pressed button stands for.
  TBeamShape Shape() const { return shape_; }
  // The record the controls hold (material indices of the model, or 0 for a
  // library entry not in the model yet); the bytes the dialog does not edit
  // are the opened record's.
  TGerParamRec ReadControls() const;
  // The section preview as last drawn.
  const TGerSectionPreview& Preview() const { return preview_; }
  // The text of the Romanian factor label for a beam type.
  static std::string KsText(int32_t type);

  // The editing rules, as the controls' events run them.
  void ShapeButtonClick(int32_t tag);
  void SizeFieldClick();
  void PlaneClick(TRadioButton* button);
  void BeamTypeChange();

 private:
  void FormCreate();
  void Shown();
  void CheckBeforeClose(bool& canClose);
  void FillMaterials();
  void ShowShape(TBeamShape shape);
  void SizesChanged(TObject* sender);
  void RomanianRaise();
  void SetDefaultXi0();
  void DrawPreview();
  int32_t ChosenMaterial(const TComboBox* combo, bool add) const;
  int32_t ChosenSteel(const TComboBox* combo, bool add) const;
  TWinControl* RefusalControl(int32_t field) const;

  TDBSzabvanyObj* code_ = nullptr;
  TGerParamPage page_ = gpOther;
  TBeamShape shape_ = bsRectangle;
  uint8_t planeByte_ = 0;
  bool showing_ = false;
  TGerSectionPreview preview_;
  TMertekObj* ratio_ = nullptr;  // the dimensionless quantity of mbc, mbt, xi0 and C_v
  std::vector<TDBSzabvanyObj::TComboEntry> concretes_, steels_;
};

// Shows the dialog modally over owner for the record of a chain; on OK the
// record and the window's bending plane (1 Qz-My, 2 Qy-Mz) are the dialog's
// and the answer is true; otherwise both are left as they were.
bool ExecuteGerParam(TComponent* owner, TDBSzabvanyObj& code, TBeamDesignRec& record, int32_t& bendingPlane);
