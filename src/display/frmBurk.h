// The result case dialog: linear or nonlinear static results, and within
// them one case (one increment), an envelope over the checked cases, or the
// critical combinations, each as minimum, maximum or both; for the Eurocode
// also the serviceability combination kind. It edits the copies its caller
// hands in and gives them back on OK; the lists come from ResultCaseChoice.
#pragma once

#include <cstdint>

#include "display/ResultCaseChoice.h"
#include "foundation/stores/SwapFile.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TCheckListBox;
class TComboBox;
class TFrameBox;
class TGroupBox;
class TKorvDataBase;
class TLabel;
class TPanel;
class TRadioButton;

class TfrmBurk : public TfrmPara {
 public:
  static constexpr int32_t kDialogNumber = 27, kHelpContext = 233;
  static constexpr int32_t kTextCaption = 3935, kTextAnalysis = 3936, kTextLinear = 3937, kTextNonlinear = 3938,
                           kTextEnvelope = 3939, kTextCritical = 3940, kTextCase = 3941, kTextValues = 3942,
                           kTextMin = 3943, kTextMax = 3944, kTextMinMax = 3945, kTextCombination = 3946,
                           kTextRare = 3947, kTextFrequent = 3948, kTextQuasi = 3949, kTextAll = 3240;
  // The error code whose text says that an envelope needs a case.
  static constexpr int32_t kErrorEmptyEnvelope = 1050;

  TfrmBurk(TComponent* AOwner, TKorvDataBase& db);

  // In and out.
  uint8_t AnalysisKind = kLinearStatic;
  uint8_t CaseKind = kCaseSingle;
  int32_t ResultNumber = 1;
  TSwapBool LinearFlags, NonlinearFlags;
  // Where the dialog opens when no placement is stored, in the owner's client
  // coordinates (the corner of the caller's case button).
  int32_t AnchorX = 0, AnchorY = 0;
  // The result page the caller shows (0 static ... 4 steel).
  int32_t PageKind = kStaticPage;

  bool EurocodeGroup = false;
  bool MinMaxSeparate = true;
  bool CheckClickGuard = false;

  TGroupBox* rgVizsMod;
  TRadioButton *rbLinear, *rbNemLinear;
  TPanel* pnKind;
  TRadioButton *rbEset, *rbBurkolo, *rbMertek;
  TComboBox* cbEset;
  TCheckListBox* clBurkolo;
  TCheckBox* cbOsszes;
  TPanel* pnErtek;
  TLabel* laErtek;
  TRadioButton *rbMin, *rbMax, *rbMinMax;
  TGroupBox* gbEC;
  TFrameBox* fbEquations;
  TLabel* laECKombi;
  TRadioButton *rbRitka, *rbGyakori, *rbKvazi;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void rbLinearClick(TObject* Sender);
  void rbNemLinearClick(TObject* Sender);
  void rbEsetClick(TObject* Sender);
  void rbBurkoloClick(TObject* Sender);
  void rbMertekClick(TObject* Sender);
  void clBurkoloClick(TObject* Sender);
  void clBurkoloClickCheck(TObject* Sender);
  void cbOsszesClick(TObject* Sender);
  void RadioModClick(TObject* Sender);

  uint8_t GetCombinationKind() const;
  void SetCombinationKind(uint8_t kind);
  bool CriticalAvailable() const;
  void UpdateAllBox();
  void PlaceDefault() override;

  // The rows now listed (for the analysis kind last chosen).
  const TCaseRows& Rows() const { return rows_; }

 private:
  void FillLists(bool nonlinear);
  void SetListEnabled(bool on);
  void SetEurocodeEnabled(bool on);
  void SetExtremesEnabled();
  int32_t StructItemValue(int index) const;
  TKorvDataBase& db_;
  TCaseRows rows_;
};
