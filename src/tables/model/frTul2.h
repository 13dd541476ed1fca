// The starting-set dialogs of the tables whose rows are not bars, surfaces
// or domains: one small modal dialog per group of tables (nodes, supports,
// surface result points, and the load, mass, spring, gap and interface
// tables keyed by their layout number) offering the whole structure, the
// current part or the selected elements. The table browser makes them at its
// first opening and they live as long as their owner; the reference table's
// own dialog lives with that table.
#pragma once

#include <cstdint>
#include <string>
#include <memory>

#include "loads/data/LoadRecords.h"
#include "tables/model/StartingSetChoice.h"
#include "tables/model/StartingSetRows.h"
#include "ui/controls/frPara.h"

class TChainFile;
class TGroupBox;
class TKorvDataBase;
class TLabel;
class TRadioButton;
class TSwapEl;
class TSwapLong;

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

  // The model of the current desktop, or null.
  static TKorvDataBase* ModelOfDesktop();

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
  void GetNodeRows(TSwapLong& rows, uint8_t& startingSet);
  void GetNodeResultRows(TSwapLong& pointRows, TSwapLong& lineRows, int32_t& nodeRowCount, uint8_t& startingSet);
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

  // Row lists of the current table (SetTable) and, for loads, CaseNumber.
  void GetLoadRows(TSwapLong& rows, uint8_t& startingSet, TLoadKinds kinds, std::string& note);
  void GetEdgeLoadRows(TSwapEl& rows, uint8_t& startingSet, std::string& note);
  void GetMassRows(TSwapLong& rows, uint8_t& startingSet);
  void GetSpringRows(TSwapLong& rows, uint8_t& startingSet, std::string& note);
  void GetGapRows(TSwapLong& rows, uint8_t& startingSet, std::string& note);
  void GetInterfaceRows(TSwapLong& rows, uint8_t& startingSet, std::string& note, uint8_t kinds);

 private:
  // The choice read for a row list, the buttons enabled for the model as it is.
  uint8_t RowChoice();
  TTableChoices choices_;
  int32_t groupText_ = 0;
};

// Nodal supports and their results.
class TfrmTulSzCsTam : public TfrmTul2A {
 public:
  explicit TfrmTulSzCsTam(TComponent* AOwner);
  ~TfrmTulSzCsTam() override;
  bool HasSelection() override;
  void GetNodalSupportRows(TSwapLong& rows, uint8_t& startingSet);
  void GetNodalSupportResultRows(TSwapLong& rows, uint8_t& startingSet, int32_t& total);
};

// Line supports, elastic beds and their results.
class TfrmTulSzVTam : public TfrmTul2A {
 public:
  explicit TfrmTulSzVTam(TComponent* AOwner);
  ~TfrmTulSzVTam() override;
  bool HasSelection() override;
  void GetLineSupportRows(TSwapLong& rows, uint16_t lineKinds, std::string& note, uint8_t& startingSet);
  void GetLineSupportResultRows(TSwapLong& rows, uint8_t& startingSet, int32_t& total);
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

// The references: the whole structure or the selected references only.
class TfrmTulSzRef : public TfrmPara {
 public:
  explicit TfrmTulSzRef(TComponent* AOwner);
  ~TfrmTulSzRef() override;

  TGroupBox* gbHalmaz;
  TLabel* laHalmaz;
  TRadioButton* rbTeljes;
  TRadioButton* rbJelolt;

  // Selected references offered when there are any; checks the default.
  void ChooseDefault();
  // 0 or 2; the default until the user chose.
  uint8_t GetChoice();
  void SetChoice(uint8_t choice);
  bool UserChose() const { return choice_.UserChose; }
  void SetUserChose(bool on) { choice_.UserChose = on; }
  bool ChoiceChanged() const { return choice_.ChoiceChanged; }
  void GetReferenceRows(TSwapLong& rows, uint8_t& startingSet);

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void RadioClick(uint8_t choice);

 private:
  void ShowButtons();
  TStartingSetChoice choice_;
};

extern TfrmTul2* frmTul2;
extern TfrmTulSzRef* frmTulSzRef;
extern TfrmTul2U* frmTul2U;
extern TfrmTulSzCsTam* frmTulSzCsTam;
extern TfrmTulSzVTam* frmTulSzVTam;
extern TfrmTulSzFE* frmTulSzFE;
extern TfrmTulSzFTam* frmTulSzFTam;

// The six dialogs the table browser shares, owned by owner.
void CreateStartingSetDialogs(TComponent* owner);
// The reference table's dialog: made when there is none, freed with the table.
TfrmTulSzRef& EnsureReferenceStartingSetDialog(TComponent* owner);
void FreeReferenceStartingSetDialog();
