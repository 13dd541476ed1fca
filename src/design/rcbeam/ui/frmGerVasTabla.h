// The beam reinforcement table and the reinforcement summary: read-only
// table windows over the design the beam window holds. Their rows and cells
// come from TGerReinforcementTable, formatted when the grid paints them;
// the windows add going to a point, printing, the report snapshot and the
// column layout kept in the model under the table's id.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "design/rcbeam/beam/BeamReinforcementTable.h"
#include "tables/model/frmTabla.h"

class TBeamChain;
class TKorvDataBase;
class TMenuItem;
class TToolButton;

class TfrmGerVasTabla : public TfrmTabla {
 public:
  TfrmGerVasTabla(TComponent* AOwner, TKorvDataBase& db, const TBeamChain& chain);
  ~TfrmGerVasTabla() override;

  TKorvDataBase& Db;
  std::unique_ptr<TGerReinforcementTable> Table;
  TAction* acDokFoto = nullptr;
  TToolButton* tbDokFoto = nullptr;
  TMenuItem* miDokFoto = nullptr;
  // The caption of the shown result case (the title's bracket); the
  // chain's own when unset.
  std::string CaseCaption;
  // The outcome of the last report snapshot.
  std::string LastSnapshotFile;
  std::string LastSnapshotError;

  void InitWindow() override;
  void DoneWindow() override;
  void SetActions() override;
  void ReadCell(int32_t row, int32_t column, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t column) override;

  // The grid and its columns; StoreLayout keeps the columns under the
  // table's id.
  void BuildTable();
  void StoreLayout();
  // Go to point n (the summary's n-th point); false when there is none.
  bool GoToPoint(int32_t n);
  void acGotoStep(TObject* Sender);
  void acPrintStep(TObject* Sender);
  // The snapshot into the model's beam report; false when it failed.
  bool acDokFotoStep(TObject* Sender);
  // The title of printing and reports: the document title without its
  // bracketed note, the result case in brackets.
  std::string PrintTitle() const;

 protected:
  TfrmGerVasTabla(TComponent* AOwner, TKorvDataBase& db, const TBeamChain& chain, bool summary);

 private:
  const TBeamChain& chain_;
};

class TfrmGerVasKivonat : public TfrmGerVasTabla {
 public:
  TfrmGerVasKivonat(TComponent* AOwner, TKorvDataBase& db, const TBeamChain& chain);
};

// The table (or the summary) of the chain's design, owned by the main
// window, shown modally and freed; nothing when the chain is not designed.
void ShowBeamTable(TKorvDataBase& db, const TBeamChain& chain, bool summary);
