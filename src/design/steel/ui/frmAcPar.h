// The steel design parameter dialog: how the selected bars are grouped into
// members, and the buckling, lateral-torsional and web parameters that the
// member checks read. It shows one of two groups by the model's design code
// (the Hungarian, Romanian and Eurocode group, or the Dutch group) and edits
// one 161-byte record. The steel parameter tool fills it, shows it modally
// and applies its record; the rules of the record live in
// design/steel/AcelParamRules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/steel/AcelParamRules.h"
#include "loads/data/CodeRecords.h"
#include "sections/SzelvenyRec.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TComboBox;
class TFrameBox;
class TKorvDataBase;
class TLabel;
class TLabelMertek;
class TMertekObj;
class TPanel;
class TRadioButton;
class TSpeedButton;
class TTmrCombo;

// How the dialog was closed: OK, Cancel, or the pick button (the tool lets
// the user pick a bar and shows the dialog again).
enum TAcParCloseMode : uint8_t { acmOk = 0, acmCancel = 1, acmPick = 2 };
// How the values are filled when the dialog shows: the defaults, the tool's
// merged values, or left as taken from a picked bar.
enum TAcParFillMode : uint8_t { afmDefaults = 0, afmMerged = 1, afmPicked = 2 };

class TfrmAcPar : public TfrmPara {
 public:
  // db: the model whose selected bars the dialog groups (not owned).
  TfrmAcPar(TComponent* AOwner, TKorvDataBase* db);
  ~TfrmAcPar() override;

  // --- set by the tool before showing ---
  uint8_t FillMode = afmDefaults;
  // The values shown with fill mode 1 (and kept with 2); empty values stay
  // empty.
  TAcParForm Merged;
  // Torsion index of the Dutch defaults.
  int32_t DefaultTorsion = 2;
  // --- set by the dialog ---
  uint8_t CloseMode = acmCancel;
  TSteelParamBytes Record{};

  // The material and section of the first selected bar: kept, their names shown.
  void SetMaterial(const TMaterialRec& m);
  void SetSection(const TSzelvenyRec& s);
  // The quantity label of parameter control n (1 .. 10) of the shown group;
  // none for a control the group lacks.
  TLabelMertek* ValueLabel(int32_t n) const;
  // The value lists of the controls (entry n for control n); the combos
  // are refilled from them when the dialog shows.
  void SetValueLists(const std::vector<std::vector<double>>& lists);
  // The controls' values as the rules see them, and back.
  TAcParForm ReadForm() const;
  void ShowForm(const TAcParForm& f);
  // The control that keeps OK from closing the dialog (none: null).
  TWinControl* InvalidControl() const;
  // The record the controls stand for.
  TSteelParamBytes BuildRecord() const;
  // The largest allowed stiffener spacing (1E10 until a chain is known).
  double SpacingCap() const { return spacingCap_; }
  // The shortest chain lengths of the selection in modes 1 and 0.
  double ShortestChain(uint8_t mode) const { return mode == 1 ? shortest1_ : shortest0_; }
  // Applies the largest allowed spacing x.
  void SetSpacingCap(double x);
  // Enabling of C1, C2, za and the spacing after a change.
  void UpdateEnabling();
  // Checks one parameter control against its limits: a value below the
  // minimum is set back (with a warning for ky, kz and a), a spacing above
  // the cap is lowered.
  void CheckLimits(int32_t n);
  // The l_g presets bar of the upper (0) or lower (1) flange.
  void OpenPresets(int32_t flange);
  void ClosePresets();
  bool PresetsOpen() const;
  int32_t CodeId() const { return codeId_; }
  bool DutchGroup() const { return AcParGroupOf(codeId_) == TAcParGroup::Dutch; }

  TLabel *laAnyag = nullptr, *laAnyagNev = nullptr, *laSzelveny = nullptr, *laSzelvenyNev = nullptr;
  TLabel *laCsoport = nullptr, *laNote = nullptr;
  TRadioButton *rbMode1 = nullptr, *rbMode0 = nullptr;
  TFrameBox *fbMode1 = nullptr, *fbMode0 = nullptr;
  TPanel *pnlGeneral = nullptr, *pnlDutch = nullptr;
  TCheckBox* cbAutoC1 = nullptr;
  TRadioButton *rbWithout = nullptr, *rbTransverse = nullptr;
  TCheckBox *cbBracedY = nullptr, *cbBracedZ = nullptr;
  TLabel* laTorsion = nullptr;
  TComboBox* coTorsion = nullptr;
  TSpeedButton *sbLgUpper = nullptr, *sbLgLower = nullptr;
  TPanel* pnlPresets = nullptr;
  TButton* btnFelvesz = nullptr;

 private:
  void FormCreate();
  void BuildGeneralGroup();
  void BuildDutchGroup();
  void Shown();
  void ModeChanged();
  void CheckBeforeClose(bool& canClose);
  // Escape closes the open presets and is spent there.
  void ClosePresetsOnEscape(WORD& key);

  TKorvDataBase* db_ = nullptr;
  int32_t codeId_ = 0;
  TMertekObj* ratio_ = nullptr;
  TMaterialRec material_{};
  TSzelvenyRec section_{};
  std::vector<std::vector<double>> lists_;
  // General group labels (1 .. 9, no 7) and Dutch group labels (1 .. 10).
  TLabelMertek* general_[acpar::kControls + 1]{};
  TLabelMertek* dutch_[acpar::kControls + 1]{};
  double spacingCap_ = acpar::kNoSpacingCap;
  double shortest1_ = 0, shortest0_ = 0;
  int32_t presetFlange_ = -1;
  bool built_ = false;  // the controls' events wait until every control exists
};
