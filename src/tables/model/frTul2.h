// The starting-set dialogs of the tables whose rows are not bars, surfaces
// or domains: one small modal dialog per group of tables (nodes, supports,
// surface result points, and the load, mass, spring, gap and interface
// tables keyed by their layout number) offering the whole structure, the
// current part or the selected elements. They are made at start-up and live
// as long as the main window.
#pragma once

#include <cstdint>
#include <memory>

#include "tables/model/StartingSetChoice.h"
#include "ui/controls/frPara.h"

class TChainFile;
class TGroupBox;
class TKorvDataBase;
class TLabel;
class TRadioButton;

class TfrmTul2A : public TfrmPara {
 public:
  TfrmTul2A(TComponent* AOwner, int32_t groupText);

  TGroupBox* gbHalmaz;
  TLabel* laHalmaz;
  TRadioButton* rbTeljes;
  TRadioButton* rbReszlet;
  TRadioButton* rbJelolt;

  // The choice as the buttons hold it (the default until the user chose).
  virtual uint8_t GetChoice();
  void SetChoice(uint8_t choice);
  // Enables the current-part button by the parts display and the selected
  // button by HasSelection.
  void EnableChoices();
  virtual bool HasSelection() = 0;
  bool UserChose() const { return choice_.UserChose; }
  void SetUserChose(bool on) { choice_.UserChose = on; }
  bool ChoiceChanged() const { return choice_.ChoiceChanged; }

  virtual void FormShow(TObject* Sender);
  virtual void FormClose(TObject* Sender, TCloseAction& Action);
  virtual void RadioClick(uint8_t choice);

 protected:
  static TKorvDataBase* Model();
  // The buttons show the choice.
  void ShowButtons();
  TStartingSetChoice& Choice() { return choice_; }

 private:
  TStartingSetChoice choice_;
};

// Nodes and the node result tables.
class TfrmTul2 : public TfrmTul2A {
 public:
  explicit TfrmTul2(TComponent* AOwner);
  ~TfrmTul2() override;
  bool HasSelection() override;
};

// Springs, gaps, masses, links and the load tables, one choice per table.
class TfrmTul2U : public TfrmTul2A {
 public:
  explicit TfrmTul2U(TComponent* AOwner);
  ~TfrmTul2U() override;
  void ClearChoices() { choices_.ClearChoices(); }
  void SetTable(int32_t layout);
  int32_t LayoutNumber() const { return choices_.LayoutNumber; }
  int32_t& CaseNumber() { return choices_.CaseNumber; }
  uint8_t GetChoice() override;
  bool HasSelection() override;
  void FormShow(TObject* Sender) override;
  void FormClose(TObject* Sender, TCloseAction& Action) override;
  void RadioClick(uint8_t choice) override;

 private:
  TTableChoices choices_;
  int32_t groupText_ = 0;
};

// Nodal supports and their results.
class TfrmTulSzCsTam : public TfrmTul2A {
 public:
  explicit TfrmTulSzCsTam(TComponent* AOwner);
  ~TfrmTulSzCsTam() override;
  bool HasSelection() override;
};

// Line supports, elastic beds and their results.
class TfrmTulSzVTam : public TfrmTul2A {
 public:
  explicit TfrmTulSzVTam(TComponent* AOwner);
  ~TfrmTulSzVTam() override;
  bool HasSelection() override;
};

// The result points of the surface result tables.
class TfrmTulSzFE : public TfrmTul2A {
 public:
  explicit TfrmTulSzFE(TComponent* AOwner);
  ~TfrmTulSzFE() override;
  // Also prepares the surface elements around each node and line that a
  // selected node or line brings in.
  bool HasSelection() override;
  // The rows of a surface result table of db by the dialog's choice, which
  // it stores in startingSet.
  void GetSurfacePointRows(TKorvDataBase& db, TSurfacePointRows& rows, uint8_t& startingSet);

 private:
  std::unique_ptr<TChainFile> nodeSurfaces_, edgeSurfaces_;
};

// Surface supports; no table opens it.
class TfrmTulSzFTam : public TfrmTul2A {
 public:
  explicit TfrmTulSzFTam(TComponent* AOwner);
  ~TfrmTulSzFTam() override;
  bool HasSelection() override;
};

extern TfrmTul2* frmTul2;
extern TfrmTul2U* frmTul2U;
extern TfrmTulSzCsTam* frmTulSzCsTam;
extern TfrmTulSzVTam* frmTulSzVTam;
extern TfrmTulSzFE* frmTulSzFE;
extern TfrmTulSzFTam* frmTulSzFTam;

// The six dialogs of start-up, owned by owner.
void CreateStartingSetDialogs(TComponent* owner);
