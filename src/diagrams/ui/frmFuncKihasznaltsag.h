// The steel utilisation diagram window: the utilisation of every check of
// the model's design code along one steel design member, a summary plot of
// all checks with their governing envelope and the limit 1.0, the member's
// track with the position marker, and the value table at the marker. The
// member combo switches to another design member. The steel design results
// are kept as they were when the window opened and given back when it
// closes after a case change, so that the model views keep what they show.
#pragma once

#include <cstdint>
#include <vector>

#include "diagrams/BarResultFunctions.h"
#include "diagrams/UtilisationFunctions.h"
#include "diagrams/ui/frmFunctions.h"

class TComboBox;
class TKorvDataBase;
class TLabel;
class TPanel;

class TfrmFuncKihasznaltsag : public TfrmFunctions {
 public:
  explicit TfrmFuncKihasznaltsag(TComponent* AOwner);
  ~TfrmFuncKihasznaltsag() override;

  TPanel* Panel1 = nullptr;
  TLabel* laSzerkElem = nullptr;
  TComboBox* coSzerkElem = nullptr;

  int32_t Member = 0;
  TBarDiagramCase Case;
  uint8_t SavedCaseKind = 0;
  int32_t SavedCaseId = 0;
  TUtilisationFunctions Data;
  // Where along the member the largest utilisation is; the marker starts there.
  double PeakPosition = 0;

  // The model and the case the window reads; the member combo lists the
  // model's design members and the steel design results are kept aside.
  void Open(TKorvDataBase& db, const TBarDiagramCase& c);
  void SetMember(int32_t member);
  // Reads the functions and makes the drawings anew, the marker on the peak.
  void Rebuild();
  // The caption completed by the design code's name, as the window shows.
  void AddCodeToCaption();
  void coSzerkElemChange();
  // A case of the combo: the steel design recomputed for it (given back on
  // closing); the same case again recomputes nothing.
  void cmbStatEsetChange() override;
  // The combo beside its label as the shown font measures it.
  void AfterShow() override;

 protected:
  void DefineViewports(TPaintDevice& device) override;
  void CreateDrawings(TPaintDevice& device) override;
  TKorvDataBase* Database() const override { return db_; }
  bool HasDiagram() const override { return db_ && !Data.Sets.empty(); }
  void UpdateValueTable() override;

 private:
  void FillValueTable(TPaintDevice& device);
  std::string TrackTitle() const;

  TKorvDataBase* db_ = nullptr;
  bool settingMember_ = false;
};

// The open utilisation window, for the print dialog; none while it is closed.
extern TfrmFuncKihasznaltsag* UtilisationDiagramWindow;

// Opens the window modally on the steel design member for the case shown;
// false when the model has no steel design results or the member is none.
bool ShowUtilisationDiagramWindow(TKorvDataBase& db, int32_t member, const TBarDiagramCase& c,
                                  std::vector<TDiagramCaseItem> cases = {}, int32_t chosen = -1);
