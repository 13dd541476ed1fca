// The display parameters of the vibration and buckling pages: the mode (a
// load case and one of its modes), the component, the display kind, the
// shape, the value labels, the scale of the mode shapes and the sections
// shown. No envelopes, smoothing or percentages; the display kind is not
// checked against the component. The rules are ModeShapeChoice's.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "display/ModeShapeChoice.h"
#include "display/SectionCheckList.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TCheckListBox;
class TComboBox;
class TGroupBox;
class TKorvDataBase;
class TLabel;
class TRadioButton;
class TStructCombo;
class TTmrSpinEdit;
class TViewData;

class TfrmRezgAb : public TfrmPara {
 public:
  static constexpr int32_t kDialogNumber = 24, kHelpVibration = 243, kHelpBuckling = 244;
  static constexpr int32_t kTextCaption = 3895, kTextScale = 3925, kTextComponent = 3924, kTextSections = 508,
                           kTextVibrationCase = 4356, kTextBucklingCase = 4357, kTextShape = 3896,
                           kTextUndeformed = 3897, kTextDeformed = 3898, kTextLabels = 3916,
                           kTextNodeValues = 3917, kTextLineValues = 3918, kTextSurfaceValues = 3919,
                           kTextAllWindows = 3921, kTextDisplay = 3902, kTextExtremesOnly = 3934,
                           kTextNoSections = 3928;
  static constexpr int32_t kDisplayTexts[5] = {3903, 3904, 3905, 3906, 3908};

  // views: the model's views, the active one first.
  TfrmRezgAb(TComponent* AOwner, bool buckling, TKorvDataBase& db, std::vector<TViewData*> views);

  const bool Buckling;
  TDisplayChoice Choice;
  int32_t CaseIndexAtShow = -1;
  bool SettingsChanged = false;

  TGroupBox* gbEset;
  TStructCombo* scEset;
  TGroupBox* gbAbrMod;
  TComboBox* tcAbrMod;
  TLabel* lbKomp;
  TStructCombo* scKomp;
  TLabel* lbLeptek;
  TTmrSpinEdit* seLeptek;
  TGroupBox* gbMetszetek;
  TCheckListBox* clMetszetek;
  TGroupBox* gbErtFel;
  TCheckBox *chkCspFelir, *chkVonalFelir, *chkFelFelir, *chkSzelsoErt;
  TCheckBox* chkAllWindow;
  TGroupBox* gbAbrAlak;
  TRadioButton *rbEredeti, *rbElmozdult;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void scKompCloseUp(TObject* Sender);
  void tcAbrModCloseUp(TObject* Sender);
  void seLeptekChange(TObject* Sender);
  void IndexAllitas();
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);

 private:
  int32_t PageKind() const { return Buckling ? 2 : 1; }
  TKorvDataBase& db_;
  std::vector<TViewData*> views_;
  std::unique_ptr<TSectionCheckList> sectionList_;
  bool settingScale_ = false;
};
