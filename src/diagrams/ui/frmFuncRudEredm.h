// The bar result diagram window: the displacements or internal forces of a
// chain of beams or ribs plotted along it, with the chain's track, a value
// table at the position marker, and the marker dragged on any plot or the
// track or typed in the position edit. The plots are painted into an
// off-screen picture only when they change; moving the marker copies that
// picture and draws the markers and the table's values over it.
#pragma once

#include <cstdint>

#include "diagrams/BarResultFunctions.h"
#include "diagrams/ui/frmFunctions.h"

class TKorvDataBase;

class TfrmFuncRudEredm : public TfrmFunctions {
 public:
  explicit TfrmFuncRudEredm(TComponent* AOwner);
  ~TfrmFuncRudEredm() override;

  TBarResultFunctions Data;
  TBarDiagramCase Case;
  int32_t PrintKind = 0;  // 1 forces, 2 displacements
  uint8_t ElementKind = 0;
  int32_t ElementNumber = 0;

  // The chain of the selected lines, or the line alone; the result group
  // from the component shown. False when the line is no beam or rib chain or
  // the component no bar result: the window is then not shown.
  bool LoadChain(TKorvDataBase& db, int32_t line, int32_t component);
  // Reads the functions and makes the drawings anew.
  void Rebuild();

 protected:
  void DefineAndCreate() override;
  bool HasDiagram() const override { return db_ && !Data.Sets.empty(); }
  void UpdateValueTable() override;

 private:
  void FillValueTable();
  void SetCaptions();

  TKorvDataBase* db_ = nullptr;
};

// The open bar result window, for the print dialog; none while it is closed.
extern TfrmFuncRudEredm* BarResultDiagramWindow;

// Opens the window modally on the line for the component and case shown;
// false when the line gives no diagram.
bool ShowBarResultDiagramWindow(TKorvDataBase& db, int32_t line, int32_t component, const TBarDiagramCase& c);
