/*
 * Turns a numeric table id into the grid that shows that load table, and sets its table character
 * and help page before handing it over. One function serves a few fixed ids; the other unpacks a
 * load case and a table kind from one number and binds the grid to that case. The caller owns the
 * grid and must expect null for an id without a table. Neither function calls SetupColumns itself.
 */
#include "tables/model/LoadTableFactory.h"

#include "model/core/KorvDataBase.h"
#include "tables/model/CombinationTable.h"
#include "tables/model/CsTeherTbl.h"
#include "tables/model/FETeherTbl.h"
#include "tables/model/FHomTeherTbl.h"
#include "tables/model/FMTeherTbl.h"
#include "tables/model/FelKoncTeherTbl.h"
#include "tables/model/FelVonTeherTbl.h"
#include "tables/model/LoadGroupTables.h"
#include "tables/model/RFeszTeherTbl.h"
#include "tables/model/RHomTeherTbl.h"
#include "tables/model/RHvTeherTbl.h"
#include "tables/model/RKTeherTbl.h"
#include "tables/model/RMTeherTbl.h"
#include "tables/model/RegMTeherTbl.h"
#include "tables/model/TaMTeherTbl.h"
#include "tables/model/TeherTbl.h"

namespace {
// Help page numbers. Some pages serve two tables: the area pages are used both for the kinds 7 and
// 8 and for the kinds 12 and 13.
constexpr int kHelpCaseLoads = 207, kHelpLoadTables = 208, kHelpCombinationTables = 209, kHelpNodalLoads = 210,
              kHelpBarConcentratedLoads = 211, kHelpBarDistributedLoads = 212, kHelpBarLengthChanges = 217,
              kHelpBarTensions = 218, kHelpBarThermalLoads = 219;
constexpr int kHelpSurfaceEdgeLoads = 213, kHelpAreaDistributedLoads = 214, kHelpAreaThermalLoads = 220,
              kHelpSupportDisplacements = 221;
}  // namespace

std::unique_ptr<TKorvGrid> MakeLoadTableGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database) {
  std::unique_ptr<TKorvGrid> grid;
  int help = kHelpLoadTables;
  switch (tableId) {
    case 13: grid = std::make_unique<TTeherEsetGrid>(owner, database); break;
    // Without a database the design code id falls back to 2, so that there is still a code to
    // choose the group table class by.
    case 14: grid = MakeLoadGroupGrid(owner, database, database ? database->GetDesignCode() : 2); break;
    case 15:
      grid = std::make_unique<TTeherKombGrid>(owner, database);
      help = kHelpCombinationTables;
      break;
    case 44:
      grid = std::make_unique<TTeherAutoKombGrid>(owner, database);
      help = kHelpCombinationTables;
      break;
    default: return nullptr;
  }
  // Reached with a grid in hand: an unknown id has already returned from the switch.
  grid->TablaJelleg = tjTeherKieg;
  grid->HelpContext = help;
  return grid;
}

std::unique_ptr<TKorvGrid> MakeLoadKindTableGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database) {
  // Must come before the arithmetic: 2900 would otherwise unpack as kind 0 of case 0.
  if (tableId < 3000) return nullptr;
  // Example: 3204 leaves 204, so the kind is 4 (thermal loads of bars) and the case is 204 / 100 +
  // 1 = 3. The case is not compared with the number of cases in the model.
  const int32_t kind = (tableId - 3000) % 100;
  const int32_t loadCase = (tableId - 3000) / 100 + 1;
  if (kind == 0) {
    // Every load of the case, read only.
    auto all = std::make_unique<TTeherTbl>(owner, database);
    all->TablaJelleg = tjTeherKieg;
    all->HelpContext = kHelpCaseLoads;
    all->LoadCase = loadCase;
    return all;
  }
  std::unique_ptr<TTeherModGrid> grid;
  // Stays 0 for the kinds 16 to 18, which set no help page.
  int help = 0;
  switch (kind) {
    case 1:
      grid = std::make_unique<TCsTeherTbl>(owner, database);
      help = kHelpNodalLoads;
      break;
    case 2:
      grid = std::make_unique<TRKTeherTbl>(owner, database);
      help = kHelpBarConcentratedLoads;
      break;
    case 3:
      grid = std::make_unique<TRMTeherTbl>(owner, database);
      help = kHelpBarDistributedLoads;
      break;
    case 4:
      grid = std::make_unique<TRHomTeherTbl>(owner, database);
      help = kHelpBarThermalLoads;
      break;
    case 5:
      grid = std::make_unique<TRHvTeherTbl>(owner, database);
      help = kHelpBarLengthChanges;
      break;
    case 6:
      grid = std::make_unique<TRFeszTeherTbl>(owner, database);
      help = kHelpBarTensions;
      break;
    // Surface, domain and support-displacement loads.
    case 7:
      grid = std::make_unique<TFMTeherTbl>(owner, database);
      help = kHelpAreaDistributedLoads;
      break;
    case 8:
      grid = std::make_unique<TFHomTeherTbl>(owner, database);
      help = kHelpAreaThermalLoads;
      break;
    case 9:
      grid = std::make_unique<TFETeherTbl>(owner, database);
      help = kHelpSurfaceEdgeLoads;
      break;
    case 11:
      grid = std::make_unique<TTaMTeherTbl>(owner, database);
      help = kHelpSupportDisplacements;
      break;
    case 12:
      grid = std::make_unique<TRegMTeherTbl>(owner, database);
      help = kHelpAreaDistributedLoads;
      break;
    case 13:
      grid = std::make_unique<TRegHomTeherTbl>(owner, database);
      help = kHelpAreaThermalLoads;
      break;
    // Concentrated loads on surface elements and on domains, line loads on domains.
    case 16: grid = std::make_unique<TFelKoncTeherTbl>(owner, database); break;
    case 17: grid = std::make_unique<TRegKoncTeherTbl>(owner, database); break;
    case 18: grid = std::make_unique<TFelVonTeherTbl>(owner, database); break;
    // The gaps in the numbering end here too: 3010, 3014 and 3015 give no grid.
    default: return nullptr;
  }
  // The thermal loads of bars are a plain load table.
  grid->TablaJelleg = kind == 4 ? tjTeher : tjTeherMod;
  grid->HelpContext = help;
  grid->LoadCase = loadCase;
  return grid;
}
