// The display parameters of the static, reinforced concrete and steel
// result pages: the case (through the case dialog), the component, the
// display kind, the shape, the value labels, the component's scale, the
// sections shown, the smoothing of surface forces and the reference of the
// percentages. It edits a working copy (ResultDisplayChoice) and applies it
// on OK to the active view or to every view, the model and the result sets.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "display/ResultDisplayChoice.h"
#include "display/SectionCheckList.h"
#include "foundation/stores/SwapFile.h"
#include "ui/controls/frPara.h"

class TButton;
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

class TfrmAbrazolasJ : public TfrmPara {
 public:
  static constexpr int32_t kDialogNumber = 24, kHelpContext = 233;
  static constexpr int32_t kTextCaption = 3895, kTextShape = 3896, kTextUndeformed = 3897, kTextDeformed = 3898,
                           kTextCase = 3900, kTextCaseButton = 3901, kTextDisplay = 3902, kTextSmoothing = 3909,
                           kTextPercentages = 3915, kTextLabels = 3916, kTextNodeValues = 3917,
                           kTextLineValues = 3918, kTextSurfaceValues = 3919, kTextAllWindows = 3921,
                           kTextReference = 3922, kTextParameters = 3923, kTextComponent = 3924, kTextScale = 3925,
                           kTextNoSections = 3928, kTextExtremesOnly = 3934, kTextSectionLines = 508,
                           kTextPlaneContours = 1052;
  // The display combo's rows: their texts and display kinds.
  static constexpr int32_t kDisplayTexts[6] = {3903, 3904, 3905, 3906, 3907, 3908};
  static constexpr uint8_t kDisplayKinds[6] = {1, 4, 2, 3, 5, 0};
  static constexpr int32_t kSmoothingTexts[3] = {3910, 3911, 3912};

  // views: the model's views, the active one first.
  TfrmAbrazolasJ(TComponent* AOwner, TKorvDataBase& db, std::vector<TViewData*> views, int32_t pageKind);

  TDisplayChoice Choice;
  TSwapBool LinearFlags, NonlinearFlags;
  TDisplayChanges Changes;

  TGroupBox* gbEset;
  TLabel* laEset;
  TButton* btEset;
  TGroupBox* gbAbrAlak;
  TRadioButton *rbEredeti, *rbElmozdult;
  TLabel* laKomp;
  TStructCombo* scKomp;
  TLabel* laLeptek;
  TTmrSpinEdit* seLeptek;
  TGroupBox* gbAbrMod;
  TComboBox* tcAbrazolas;
  TGroupBox* gbIgSim;
  TComboBox* cbIgSim;
  TButton* btIgParam;
  TGroupBox* gbIntValt;
  TButton* btIntParam;
  TGroupBox* gbMetszetek;
  TLabel* lbMetszet;
  TCheckListBox* clMetszetek;
  TCheckBox* cbSikKontur;
  TCheckBox* chkAllWindow;
  TGroupBox* gbErtFel;
  TCheckBox *chkCspFelir, *chkVonalFelir, *chkFelFelir, *chkSzelsoErt;
  std::string CaseText;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void scKompCloseUp(TObject* Sender);
  void tcAbrazolasCloseUp(TObject* Sender);
  void seLeptekChange(TObject* Sender);
  void btEsetClick(TObject* Sender);
  void btIgParamClick(TObject* Sender);
  void btIntParamClick(TObject* Sender);
  void cbIgSimChange(TObject* Sender);
  void rbEredetiClick(TObject* Sender);
  bool SectionMarksChanged() const;
  // The component tree's choice, as a user makes it (the close-up runs).
  void ChooseComponent(int32_t id);
  int32_t ChosenComponent() const;

 private:
  void ReadSectionChecks();
  void FillComponents();
  std::string ComponentCaption() const;
  TCheckBox* SwitchBox(size_t k) const;
  TKorvDataBase& db_;
  std::vector<TViewData*> views_;
  int32_t pageKind_;
  std::unique_ptr<TSectionCheckList> sectionList_;
  bool settingScale_ = false;
};
