/*
 * Turns a table id into a new grid, ready with its contents kind, help context and Tag.
 * CreateModelTableGrid asks the helpers of the anonymous namespace one after another; each returns
 * null for an id it does not know, which passes the id on to the next test. What no test claims
 * goes to the load table factories, and the Tag is set once at the end for whichever grid came
 * out. CreateBrowserTableGrid puts the program's hook in front of this, and
 * CreateSectionLibraryGrid serves the section library files, which need a file name and title
 * besides the id.
 */
#include "tables/model/ModelTableFactory.h"

#include "tables/model/BarTables.h"
#include "tables/model/CsptGrid.h"
#include "tables/model/EquilibriumTables.h"
#include "tables/model/KapcsGrid.h"
#include "tables/model/LoadTableFactory.h"
#include "tables/model/MaterialTables.h"
#include "tables/model/RebarLibraryTables.h"
#include "tables/model/RefGrid.h"
#include "tables/model/RibTable.h"
#include "tables/model/SectionTables.h"
#include "tables/model/SurfaceTables.h"
#include "tables/model/SpringTables.h"
#include "tables/model/SupportTables.h"
#include "tables/model/TableHooks.h"
#include "tables/model/TableTexts.h"
#include "tables/model/Tomeg.h"
#include "tables/model/WeightTables.h"

namespace {
constexpr int kHelpNodes = 203, kHelpBars = 195, kHelpReferences = 194, kHelpSections = 193, kHelpSectionLibrary = 146;
constexpr int kHelpMaterials = 192, kHelpMaterialLibrary = 145;
constexpr int kHelpEquilibrium = 295, kHelpParticipation = 223, kHelpMasses = 224;
constexpr int kHelpSurfaces = 196, kHelpDomains = 292;

// The rib, spring, gap and link tables; none for other ids.
std::unique_ptr<TTmrDrawGrid> MakeLineElementGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database) {
  std::unique_ptr<TTmrDrawGrid> grid;
  switch (tableId) {
    case 6: grid = std::make_unique<TBordaGrid>(owner, database); grid->HelpContext = 195; break;
    case 8: grid = std::make_unique<TRugoGrid>(owner, database); grid->HelpContext = 201; break;
    case 9: grid = std::make_unique<TKontaktGrid>(owner, database); grid->HelpContext = 202; break;
    case 42:
    case 43:
      // The last argument tells the two link tables of the one class apart: 1 for table 42, 2 for
      // table 43. TModelTreeBuilder counts the same tables from Interfaces[1] and Interfaces[2].
      grid = std::make_unique<TKapcsGrid>(owner, database, uint8_t(tableId == 42 ? 1 : 2));
      grid->HelpContext = 298;
      break;
    default: return nullptr;
  }
  // Reached with a grid in hand, since the default branch has already returned; a new case must
  // therefore set grid, or this line dereferences null.
  grid->TablaJelleg = tjElemSzur;
  return grid;
}

// The support tables: nodal (10), line (11) and surface (12); none for other ids.
std::unique_ptr<TTmrDrawGrid> MakeSupportGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database) {
  std::unique_ptr<TTmrDrawGrid> grid;
  switch (tableId) {
    case 10: grid = std::make_unique<TCspTam>(owner, database); break;
    case 11: grid = std::make_unique<TVonTam>(owner, database); break;
    case 12: grid = std::make_unique<TFelTam>(owner, database); break;
    default: return nullptr;
  }
  grid->TablaJelleg = tjTamasz;
  // The help contexts follow the ids, so the sum holds just for 10 to 12: 187 + 10 = 197. A
  // support table with another id needs its own number.
  grid->HelpContext = 187 + tableId;  // 197, 198, 199
  return grid;
}

// The summaries of the model and its results: weights, equilibrium and
// participation; none for other ids.
std::unique_ptr<TTmrDrawGrid> MakeSummaryGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database) {
  std::unique_ptr<TTmrDrawGrid> grid;
  switch (tableId) {
    case 18: grid = std::make_unique<TSulyAGrid>(owner, database); break;
    case 20: grid = std::make_unique<TSulySzGrid>(owner, database); break;
    case 30: grid = std::make_unique<TSulyFGrid>(owner, database); break;
    case 2024:
    case 2123:
      grid = std::make_unique<TEgyensulyGrid>(owner, database);
      grid->HelpContext = kHelpEquilibrium;
      break;
    case 2028:
      grid = std::make_unique<TReszaranyGrid>(owner, database);
      grid->TablaJelleg = tjTeherKieg;
      grid->HelpContext = kHelpParticipation;
      // Returns here so that the common tjSuly below does not overwrite the load participation
      // table's own kind.
      return grid;
    default: return nullptr;
  }
  grid->TablaJelleg = tjSuly;
  return grid;
}
}  // namespace

std::unique_ptr<TTmrDrawGrid> CreateModelTableGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database) {
  const bool modelRange = tableId >= 1 && tableId <= 51;
  // The summaries come first because 2024, 2028 and 2123 lie outside both 1-51 and the load tables
  // from 3000; the range test on the next line would turn them away.
  std::unique_ptr<TTmrDrawGrid> grid = MakeSummaryGrid(tableId, owner, database);
  // Ids below 1 and from 52 to 2999 end here, unless a summary grid was made. From here on an id
  // is either in the model range or at least 3000.
  if (!grid && !modelRange && tableId < 3000) return nullptr;
  if (grid) {
    // A summary table sets its kind and help context.
  } else if (tableId == 2) {
    grid = std::make_unique<TCsptGrid>(owner, database);
    grid->TablaJelleg = tjElemSzur;
    grid->HelpContext = kHelpNodes;
  } else if (tableId == 3) {
    grid = std::make_unique<TRefGrid>(owner, database);
    grid->TablaJelleg = tjRef;
    grid->HelpContext = kHelpReferences;
  } else if (tableId == 4 || tableId == 5) {
    if (tableId == 4) grid = std::make_unique<TRacsGrid>(owner, database);
    else grid = std::make_unique<TRudGrid>(owner, database);
    grid->TablaJelleg = tjElemSzur;
    grid->HelpContext = kHelpBars;
  } else if (tableId == 7 || tableId == 19) {
    // The surface element and domain tables.
    if (tableId == 7) grid = std::make_unique<TFeluletGrid>(owner, database);
    else grid = std::make_unique<TTartomanyGrid>(owner, database);
    grid->TablaJelleg = tjElemSzur;
    grid->HelpContext = tableId == 7 ? kHelpSurfaces : kHelpDomains;
  } else if ((grid = MakeLineElementGrid(tableId, owner, database))) {
    // The rib, spring, gap and link tables set their own kind and help context.
  } else if ((grid = MakeSupportGrid(tableId, owner, database))) {
    // The support tables set their own kind and help context.
  } else if ((grid = MakeRebarLibraryGrid(tableId, owner, database))) {
    // The rebar library tables set their own kind and help context.
  } else if (tableId == 1) {
    grid = std::make_unique<TSzelvenyGrid>(owner, database);
    grid->TablaJelleg = tjSzelveny;
    grid->HelpContext = kHelpSections;
  } else if (tableId == 45) {
    grid = std::make_unique<TAnyagGrid>(owner, database);
    grid->TablaJelleg = tjAnyag;
    grid->HelpContext = kHelpMaterials;
  } else if (const int32_t code = MaterialCodeOfLibraryTable(tableId); code >= 0) {
    // The code number found in the condition picks the library the grid works on; a negative one
    // means that the id is no material library, and the chain goes on.
    grid = std::make_unique<TDBAnyagGrid>(owner, database, code);
    grid->TablaJelleg = tjAnyagtar;
    grid->HelpContext = kHelpMaterialLibrary;
  } else if (tableId == 16) {
    grid = std::make_unique<TTomeg>(owner, database);
    grid->TablaJelleg = tjElemSzur;
    grid->HelpContext = kHelpMasses;
  } else if (modelRange) {
    // Ids of 1 to 51 that no branch above claimed. This may leave grid null, as may the branch
    // below for ids from 3000.
    grid = MakeLoadTableGrid(tableId, owner, database);
  } else {
    grid = MakeLoadKindTableGrid(tableId, owner, database);
  }
  // Tag carries the id the grid was made for, set here for all branches so that none of them has
  // to.
  if (grid) grid->Tag = tableId;
  return grid;
}

std::unique_ptr<TTmrDrawGrid> CreateBrowserTableGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database) {
  // An installed hook has the last word: a null from it is returned as it is, with no second try
  // through CreateModelTableGrid.
  if (const auto& hook = TableHooks().CreateTableGrid) return hook(tableId, owner, database);
  return CreateModelTableGrid(tableId, owner, database);
}

std::unique_ptr<TTmrDrawGrid> CreateSectionLibraryGrid(int32_t tableId, const std::string& fileName,
                                                       const std::string& title, TComponent* owner,
                                                       TKorvDataBase* database) {
  // The hundreds give the profile type group from 0: id 305 gives 305 / 100 - 1 = 2, the third
  // group, and 5 is the running number within it.
  const int32_t g = tableId / 100 - 1;
  // There are 13 groups, 0 to 12, so an id such as 1401 (g = 13) gets no grid even though it is
  // below 1999.
  if (tableId < 101 || tableId > 1999 || g > 12) return nullptr;
  auto grid = std::make_unique<TDBSzelvenyGrid>(owner, database, fileName, title, uint8_t(IndexToCode13(g)));
  grid->TablaJelleg = tjSzelvenytar;
  grid->HelpContext = kHelpSectionLibrary;
  grid->Tag = tableId;
  return grid;
}
