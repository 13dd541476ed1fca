#include "tables/model/ModelTableFactory.h"

#include "tables/model/CsptGrid.h"
#include "tables/model/LoadTableFactory.h"
#include "tables/model/MaterialTables.h"
#include "tables/model/TableHooks.h"

namespace {
constexpr int kHelpNodes = 203, kHelpMaterials = 192, kHelpMaterialLibrary = 145;
}  // namespace

std::unique_ptr<TTmrDrawGrid> CreateModelTableGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database) {
  const bool modelRange = tableId >= 1 && tableId <= 51;
  if (!modelRange && tableId < 3000) return nullptr;
  std::unique_ptr<TTmrDrawGrid> grid;
  if (tableId == 2) {
    grid = std::make_unique<TCsptGrid>(owner, database);
    grid->TablaJelleg = tjElemSzur;
    grid->HelpContext = kHelpNodes;
  } else if (tableId == 45) {
    grid = std::make_unique<TAnyagGrid>(owner, database);
    grid->TablaJelleg = tjAnyag;
    grid->HelpContext = kHelpMaterials;
  } else if (const int32_t code = MaterialCodeOfLibraryTable(tableId); code >= 0) {
    grid = std::make_unique<TDBAnyagGrid>(owner, database, code);
    grid->TablaJelleg = tjAnyagtar;
    grid->HelpContext = kHelpMaterialLibrary;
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
