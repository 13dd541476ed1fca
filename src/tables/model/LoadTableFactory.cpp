#include "tables/model/LoadTableFactory.h"

#include "model/core/KorvDataBase.h"
#include "tables/model/CombinationTable.h"
#include "tables/model/CsTeherTbl.h"
#include "tables/model/LoadGroupTables.h"
#include "tables/model/RFeszTeherTbl.h"
#include "tables/model/RHomTeherTbl.h"
#include "tables/model/RHvTeherTbl.h"
#include "tables/model/RKTeherTbl.h"
#include "tables/model/RMTeherTbl.h"
#include "tables/model/TeherTbl.h"

namespace {
constexpr int kHelpCaseLoads = 207, kHelpLoadTables = 208, kHelpCombinationTables = 209, kHelpNodalLoads = 210,
              kHelpBarConcentratedLoads = 211, kHelpBarDistributedLoads = 212, kHelpBarLengthChanges = 217,
              kHelpBarTensions = 218, kHelpBarThermalLoads = 219;
}  // namespace

std::unique_ptr<TKorvGrid> MakeLoadTableGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database) {
  std::unique_ptr<TKorvGrid> grid;
  int help = kHelpLoadTables;
  switch (tableId) {
    case 13: grid = std::make_unique<TTeherEsetGrid>(owner, database); break;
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
  grid->TablaJelleg = tjTeherKieg;
  grid->HelpContext = help;
  return grid;
}

std::unique_ptr<TKorvGrid> MakeLoadKindTableGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database) {
  if (tableId < 3000) return nullptr;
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
    default: return nullptr;
  }
  // The thermal loads of bars are a plain load table.
  grid->TablaJelleg = kind == 4 ? tjTeher : tjTeherMod;
  grid->HelpContext = help;
  grid->LoadCase = loadCase;
  return grid;
}
