// The bar result diagram window: the displacements, internal forces or
// stresses of a chain of beams or ribs plotted along it, with the chain's
// track, its cross-section and properties, a value table at the position marker, and the marker dragged on any plot or the
// track or typed in the position edit. The plots are painted into an
// off-screen picture only when they change; moving the marker copies that
// picture and draws the markers and the table's values over it.
#pragma once

#include <cstdint>
#include <vector>

#include "diagrams/BarResultFunctions.h"
#include "diagrams/FunctionWindowCore.h"
#include "diagrams/ui/frmFunctions.h"

class TKorvDataBase;
class TSpeedButton;

class TfrmFuncRudEredm : public TfrmFunctions {
 public:
  explicit TfrmFuncRudEredm(TComponent* AOwner);
  ~TfrmFuncRudEredm() override;

  // Envelope curves alone, or with the curve of every case beside them.
  TSpeedButton* btnBurkoltNincs = nullptr;
  TSpeedButton* btnBurkoltVan = nullptr;

  TBarResultFunctions Data;
  TBarDiagramCase Case;
  uint8_t ElementKind = 0;
  int32_t ElementNumber = 0;
  // The first line's material and section.
  int32_t Material = 0, Section = 0;

  // The chain of the selected lines, or the line alone; the result group
  // from the component shown. False when the line is no beam or rib chain or
  // the component no bar result: the window is then not shown.
  bool LoadChain(TKorvDataBase& db, int32_t line, int32_t component);
  // The case kinds the combo offers for the group: stresses only single
  // cases and the kinds of both extremes.
  static const TCaseKindSet& CaseKindsAllowed(int32_t group);
  // Reads the functions and makes the drawings anew.
  void Rebuild();
  // Whether the curves of the single cases are shown.
  bool CaseCurvesShown() const;
  void btnBurkoltNincsClick();
  // A case of the combo: the functions read anew, the position kept; an
  // envelope without a case in it is refused and the case stays.
  void cmbStatEsetChange() override;

 protected:
  void DefineViewports(TPaintDevice& device) override;
  void CreateDrawings(TPaintDevice& device) override;
  TKorvDataBase* Database() const override { return db_; }
  bool HasDiagram() const override { return db_ && !Data.Sets.empty(); }
  void UpdateValueTable() override;

 private:
  void FillValueTable(TPaintDevice& device);
  void BuildAndOfferEnvelope();
  void SetCaptions();
  void CreateSectionDrawings(TPaintDevice& device, int32_t crossSection, int32_t list);

  TKorvDataBase* db_ = nullptr;
};

// The open bar result window, for the print dialog; none while it is closed.
extern TfrmFuncRudEredm* BarResultDiagramWindow;

// Opens the window modally on the line for the component and case shown;
// false when the line gives no diagram.
// The combo offers the cases of the main window's page with the chosen one.
bool ShowBarResultDiagramWindow(TKorvDataBase& db, int32_t line, int32_t component, const TBarDiagramCase& c,
                                std::vector<TDiagramCaseItem> cases = {}, int32_t chosen = -1);
