#include "tables/results/ResultTableFactory.h"

#include "foundation/settings/ShellHooks.h"
#include "tables/model/ModelTableFactory.h"
#include "tables/results/NodalResultTables.h"

namespace {
constexpr int32_t kFactoryHelpDisplacements = 235;
constexpr int32_t kFactoryTitleNodalDisplacements = 414;
}  // namespace

std::unique_ptr<TTmrDrawGrid> CreateResultTableGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database) {
  std::unique_ptr<TKorvGrid> grid;
  int32_t title = 0;
  switch (tableId) {
    case 2000:
    case 2100:
      grid = std::make_unique<TCspElGrid>(owner, database);
      grid->TablaJelleg = tjElmozd;
      grid->HelpContext = kFactoryHelpDisplacements;
      title = kFactoryTitleNodalDisplacements;
      break;
    default: return nullptr;
  }
  grid->Title = DocumentText(title);
  grid->Tag = tableId;
  return grid;
}

std::unique_ptr<TTmrDrawGrid> CreateResultOrModelTableGrid(int32_t tableId, TComponent* owner,
                                                           TKorvDataBase* database) {
  if (std::unique_ptr<TTmrDrawGrid> grid = CreateResultTableGrid(tableId, owner, database)) return grid;
  return CreateModelTableGrid(tableId, owner, database);
}
