#include "reports/TableFactory.h"

#include "tables/results/ResultTableFactory.h"

std::unique_ptr<TTmrDrawGrid> CreateTableGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database) {
  if (tableId >= 101 && tableId <= 1999) return nullptr;
  return CreateResultOrModelTableGrid(tableId, owner, database);
}
