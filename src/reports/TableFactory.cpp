/*
 * Picks the factory that makes a table grid, by table id or by library id. General ids are sorted
 * by number range between the model and the result factory; the two library functions first turn a
 * library id into a table id and store that in the grid's Tag. An id that belongs nowhere gives a
 * null pointer, which callers must expect.
 */
#include "reports/TableFactory.h"

#include "loads/data/DesignCodeTable.h"
#include "tables/model/MaterialTables.h"
#include "tables/model/ModelTableFactory.h"
#include "tables/model/RebarLibraryTables.h"
#include "tables/results/ResultTableFactory.h"

namespace {

constexpr int32_t kTableFactoryLibraryHelp = 145;

// The summaries that the model tables make although their ids lie among the
// results: the equilibrium check and the modal participation ratios.
bool TableFactoryIsModelSummary(int32_t tableId) { return tableId == 2024 || tableId == 2123 || tableId == 2028; }

bool TableFactoryIsResultId(int32_t tableId) {
  return (tableId >= 2000 && tableId <= 2038) || (tableId >= 2100 && tableId <= 2128);
}

}  // namespace

std::unique_ptr<TTmrDrawGrid> CreateTableGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database) {
  // Ids outside all ranges, such as 0, 52 or 2050, end as null on the next line.
  if ((tableId >= 1 && tableId <= 51) || tableId >= 3000) return CreateModelTableGrid(tableId, owner, database);
  if (!TableFactoryIsResultId(tableId)) return nullptr;
  // This must stay ahead of the result factory, since these ids also pass the result range test.
  if (TableFactoryIsModelSummary(tableId)) return CreateModelTableGrid(tableId, owner, database);
  return CreateResultTableGrid(tableId, owner, database);
}

std::unique_ptr<TTmrDrawGrid> CreateMaterialLibraryGrid(int32_t libraryId, TComponent* owner,
                                                        TKorvDataBase* database) {
  const int32_t tableId = MaterialLibraryTableOfCode(libraryId);
  if (tableId < 0) return nullptr;
  // The grid is built from the library id, while its Tag below takes the table id.
  auto grid = std::make_unique<TDBAnyagGrid>(owner, database, libraryId);
  grid->TablaJelleg = tjAnyagtar;
  grid->HelpContext = kTableFactoryLibraryHelp;
  grid->Tag = tableId;
  return grid;
}

std::unique_ptr<TTmrDrawGrid> CreateRebarLibraryGrid(int32_t libraryId, TComponent* owner, TKorvDataBase* database) {
  // The rebar table ids by the library's position in the list; the custom
  // library (position 5) has none.
  constexpr int32_t kTableOfPosition[9] = {37, 38, 39, 40, 41, 0, 49, 50, 51};
  const int32_t position = CodeIdOfNumber(libraryId);
  // The range test comes first because it guards the array index. Position 6 gives table 49;
  // position 5 holds 0 and gives null.
  if (position < 0 || position > 8 || kTableOfPosition[position] == 0) return nullptr;
  const int32_t tableId = kTableOfPosition[position];
  std::unique_ptr<TTmrDrawGrid> grid = MakeRebarLibraryGrid(tableId, owner, database);
  // The maker's result may be null and is then returned without a tag.
  if (grid) grid->Tag = tableId;
  return grid;
}
