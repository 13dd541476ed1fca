#include "tables/model/ModelTableFactory.h"

#include "tables/model/CsptGrid.h"
#include "tables/model/LoadTableFactory.h"
#include "tables/model/RebarLibraryTables.h"
#include "tables/model/TableHooks.h"

namespace {
constexpr int kHelpNodes = 203;
}  // namespace

std::unique_ptr<TTmrDrawGrid> CreateModelTableGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database) {
  const bool modelRange = tableId >= 1 && tableId <= 51;
  if (!modelRange && tableId < 3000) return nullptr;
  std::unique_ptr<TTmrDrawGrid> grid;
  if (tableId == 2) {
    grid = std::make_unique<TCsptGrid>(owner, database);
    grid->TablaJelleg = tjElemSzur;
    grid->HelpContext = kHelpNodes;
  } else if ((grid = MakeRebarLibraryGrid(tableId, owner, database))) {
    // The rebar library tables set their own kind and help context.
  } else if (modelRange) {
    grid = MakeLoadTableGrid(tableId, owner, database);
  }
  if (grid) grid->Tag = tableId;
  return grid;
}

std::unique_ptr<TTmrDrawGrid> CreateBrowserTableGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database) {
  if (const auto& hook = TableHooks().CreateTableGrid) return hook(tableId, owner, database);
  return CreateModelTableGrid(tableId, owner, database);
}
