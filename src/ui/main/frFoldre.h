// The seismic load parameters: the vibration results a seismic load case
// takes its modes from, the coefficient panel of the model's design code,
// and the table of the modes' periods and response factors, in which the
// factors may be edited. OK writes the block into both cases of the pair.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "loads/data/SeismicParams.h"
#include "ui/controls/frPara.h"

class TButton;
class TComboBox;
class TGroupBox;
class TKorvDataBase;
class TLabel;
class TLabelMertek;
class TTmrDrawGrid;
class TTmrEdit;

constexpr int32_t kSeismicDialogHelp = 223;

// The modes' table: number, period and response factor per mode; only the
// factors are edited, and only with a number of at least 0.
class TfrmBeta : public TfrmPara {
 public:
  TfrmBeta(TComponent* AOwner, int32_t modeCount, const std::array<float, seismic::kMaxModes>& periods,
           const std::array<float, seismic::kMaxModes>& betas, const std::string& caseName);

  TLabel* laFejlec = nullptr;
  TTmrDrawGrid* Grid = nullptr;
  int32_t ModeCount = 0;
  std::array<float, seismic::kMaxModes> Periods{}, Betas{};
  bool Modified = false;

  std::string CellText(int32_t row, int32_t column) const;
  // The user's text for the factor of mode row: refused unless a number of
  // at least 0.
  bool WriteBeta(int32_t row, const std::string& text);
};

class TfrmFoldrenges : public TfrmPara {
 public:
  // The pair of the view's load case viewCase of db.
  TfrmFoldrenges(TComponent* AOwner, TKorvDataBase& db, int32_t viewCase);

  TLabel *laVizsg = nullptr, *laEset = nullptr;
  TComboBox *coVizsg = nullptr, *coEset = nullptr;
  TGroupBox *gbMSZ = nullptr, *gbSTAS = nullptr;
  TLabel *laParamMSZ = nullptr, *laParamSTAS = nullptr;
  TLabelMertek *lmMkg = nullptr, *lmMks = nullptr, *lmMkt = nullptr, *lmMpszi = nullptr;
  TTmrEdit *teMkg = nullptr, *teMks = nullptr, *teMkt = nullptr, *teMpszi = nullptr;
  TLabelMertek *lmAlfa = nullptr, *lmKs = nullptr, *lmPszi = nullptr, *lmTc = nullptr, *lmVe = nullptr,
               *lmLc = nullptr;
  TTmrEdit *teAlfa = nullptr, *teKs = nullptr, *tePszi = nullptr, *teTc = nullptr, *teVe = nullptr;
  TComboBox* coLc = nullptr;
  TButton *btnBetaMSZ = nullptr, *btnBetaSTAS = nullptr;

  int32_t Code = 0;
  TSeismicModes Modes;
  std::array<float, seismic::kMaxModes> Betas{};

  // Fills the lists and the values; false when there are no vibration
  // results (the dialog then ends with Cancel at once).
  bool FormShow();
  TModalResult ShowModal() override;
  void coVizsgChange();
  void coEsetChange();
  void teTcUpdate();
  void BetaClick();
  void SetDefaults();
  void ComputeBetas();
  void GetBlock(uint8_t (&block)[seismic::kBlockBytes]) const;
  void SetBlock(const uint8_t (&block)[seismic::kBlockBytes]);
  void LoadFromCase();
  void FillCaseList();
  void FillLcList();
  // With OK: the block into both cases of the pair.
  void FormClose();
  bool FirstOrder() const;
  // The chosen entry of the chosen result set (position 0: none).
  int32_t EntryPosition() const;

 private:
  void FormCreate();
  TKorvDataBase& db_;
  int32_t viewCase_;
};
