// The new-model dialog: the model's name, design code, units and the two
// header lines. What it works on lives in NewModelChoice; the new-model
// command reads the fields after OK.
#pragma once

#include <cstdint>

#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/frPara.h"
#include "ui/main/NewModelChoice.h"

constexpr int32_t kNewModelDialogNumber = 22;
// Characters of each header line, as the model's header fields hold them.
constexpr int32_t kHeaderLineLength = 70;

class TfrmUjModell : public TfrmPara {
 public:
  explicit TfrmUjModell(TComponent* AOwner);

  TLabel* lbModell;
  TTmrEdit* edModell;
  TGroupBox* gbSzabvany;
  TLabel* lbSzabvany;
  TComboBox* cbSzabvany;
  TGroupBox* gbEgyseg;
  TLabel* lbEgyseg;
  TComboBox* cbMertek;
  TButton* btnEgyseg;
  TGroupBox* gbFejlec;
  TLabel* lbFejlec;
  TEdit* edMunka;
  TEdit* edTervezo;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void btnEgysegClick(TObject* Sender);
  void cbMertekChange(TObject* Sender);

  // What the new-model command reads after OK.
  std::string ModelName() const { return edModell->Text(); }
  int32_t DesignCode() const;
  TNewModelUnits& Units() { return units_; }

 private:
  void FillUnitSystems();
  int32_t ChosenSystem() const;

  TNewModelUnits units_;
};
