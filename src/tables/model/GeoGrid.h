// The base of the tables of the model's geometry and element definitions:
// rows always come from a row store made with the table, and closing a
// table that changed the model after the browser's OK brings the model's
// derived data up to date and makes every view redraw.
#pragma once

#include <cstdint>

#include "tables/model/KorvGrid.h"

class TGeoGrid : public TKorvGrid {
 public:
  TGeoGrid(TComponent* AOwner, TKorvDataBase* database);
  // Runs the closing step: the base grid's destructor no longer reaches it.
  ~TGeoGrid() override;

  void SetupColumns() override;
  // The closing step of every geometry table.
  void FreeRows() override { RevalidateModel(); }
  // After OK (CloseResult 1) with the table modified: views invalid, the
  // derived data rebuilt once; in every case the column layout stored.
  virtual void RevalidateModel();

 protected:
  // The rebuild of the derived data after geometry edits.
  virtual void RebuildDerivedData();
};

// The six values added in single precision, first to last, sum to zero.
bool IsZeroSum6(const float (&values)[6]);
