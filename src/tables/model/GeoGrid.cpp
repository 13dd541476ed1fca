#include "tables/model/GeoGrid.h"

#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "ui/views/ModelViewDesktop.h"

TGeoGrid::TGeoGrid(TComponent* AOwner, TKorvDataBase* database) : TKorvGrid(AOwner, database) {
  RowStore = std::make_unique<TSwapLong>();
  RowStore->Create();
}

TGeoGrid::~TGeoGrid() { TGeoGrid::RevalidateModel(); }

void TGeoGrid::SetupColumns() {
  Filtered = true;
  TKorvGrid::SetupColumns();
}

void TGeoGrid::RevalidateModel() {
  if (CloseResult == 1 && Modified && DataBase()) {
    if (TModellViewDesktop* d = TModellViewDesktop::Current())
      d->InvalidateAllViews({0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38});
    RebuildDerivedData();
    // Done once: a second close (the browser's, then destruction) rebuilds nothing.
    Modified = false;
  }
  // A table whose columns were never made has no layout to keep, and
  // storing one would clear the saved layout.
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

void TGeoGrid::RebuildDerivedData() {
  TKorvDataBase& db = *DataBase();
  db.Lines().RebuildElements();
  db.SteelParams().ValidateMembers();
  db.Surfaces().CheckSurfaces();
  db.Supports().ValidateAll();
  db.Domains().ValidateAll();
}

bool IsZeroSum6(const float (&values)[6]) {
  float sum = 0;
  for (float v : values) sum += v;
  return sum == 0;
}
