/*
 * Builds the grid that belongs to a numeric table id and gives it its kind, help context and, for
 * some ids, a title. One switch picks the class, often for two or more ids at once, and the shared
 * lines after it set the title and store the id in Tag. A null result means that no result table
 * can be made for this id with this database. CreateResultOrModelTableGrid relies on that and then
 * turns to the model tables with the same arguments.
 */
#include "tables/results/ResultTableFactory.h"

#include <memory>
#include <utility>

#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "tables/model/ModelTableFactory.h"
#include "tables/results/BarDisplacementTable.h"
#include "tables/results/CrackWidthTable.h"
#include "tables/results/EigenvalueTables.h"
#include "tables/results/LineForceTables.h"
#include "tables/results/LineStressTables.h"
#include "tables/results/LineSupportForceTable.h"
#include "tables/results/NodalResultTables.h"
#include "tables/results/NodalSupportForceTable.h"
#include "tables/results/NonlinearSupportTable.h"
#include "tables/results/PlacedReinforcementTable.h"
#include "tables/results/ReinforcementCheckTable.h"
#include "tables/results/RequiredReinforcementTable.h"
#include "tables/results/SpringGapForceTables.h"
#include "tables/results/SteelMemberTables.h"
#include "tables/results/SteelSectionTables.h"
#include "tables/results/SurfaceForceTable.h"
#include "tables/results/SurfaceStressTable.h"
#include "tables/results/SurfaceSupportForceTable.h"

namespace {
constexpr int32_t kFactoryHelpDisplacements = 235;
constexpr int32_t kFactoryTitleNodalDisplacements = 414;
constexpr int32_t kFactoryTitleBarDisplacements = 415;
constexpr int32_t kFactoryHelpVibration = 243, kFactoryHelpBuckling = 244;
constexpr int32_t kFactoryTitleVibrationAll = 434, kFactoryTitleBucklingAll = 437;
constexpr int32_t kFactoryTitleEigenvalues = 435, kFactoryTitleBucklingFactors = 438;
constexpr int32_t kFactoryHelpSurfaceForces = 238, kFactoryHelpSurfaceStresses = 241;
constexpr int32_t kFactoryHelpBarForces = 236, kFactoryHelpRibForces = 237, kFactoryHelpBarStresses = 240;
}  // namespace

std::unique_ptr<TTmrDrawGrid> CreateResultTableGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database) {
  std::unique_ptr<TKorvGrid> grid;
  // Zero means that the grid's Title is left as its constructor set it; a branch overrides that by
  // choosing a text id.
  int32_t title = 0;
  switch (tableId) {
    case 2000:
    case 2100:
      grid = std::make_unique<TCspElGrid>(owner, database);
      grid->TablaJelleg = tjElmozd;
      grid->HelpContext = kFactoryHelpDisplacements;
      title = kFactoryTitleNodalDisplacements;
      break;
    case 2001:
    case 2101:
      grid = std::make_unique<TRudElGrid>(owner, database);
      grid->TablaJelleg = tjElmozd;
      grid->HelpContext = kFactoryHelpDisplacements;
      title = kFactoryTitleBarDisplacements;
      break;
    case 2017:
    case 2018:
      // The two ids share a class, and the flag passed on is true for 2018. That id also gets the
      // fixed title 434, while 2017 keeps title 0 and so is not titled here.
      grid = std::make_unique<TRzgElGrid>(owner, database, tableId == 2018);
      grid->TablaJelleg = tjElmozd;
      grid->HelpContext = kFactoryHelpVibration;
      title = tableId == 2018 ? kFactoryTitleVibrationAll : 0;
      break;
    case 2020:
    case 2021:
      // Works like the vibration pair: 2021 sets the flag and title 437, and 2020 leaves the title
      // alone.
      grid = std::make_unique<TKihElGrid>(owner, database, tableId == 2021);
      grid->TablaJelleg = tjElmozd;
      grid->HelpContext = kFactoryHelpBuckling;
      title = tableId == 2021 ? kFactoryTitleBucklingAll : 0;
      break;
    case 2019:
    case 2022:
      // The classes differ but the table kind is the same, so the help context and title below
      // have to be chosen by the same test on the id.
      if (tableId == 2019) grid = std::make_unique<TFrekvenciaGrid>(owner, database);
      else grid = std::make_unique<TKihParGrid>(owner, database);
      grid->TablaJelleg = tjRezgKieg;
      grid->HelpContext = tableId == 2019 ? kFactoryHelpVibration : kFactoryHelpBuckling;
      title = tableId == 2019 ? kFactoryTitleEigenvalues : kFactoryTitleBucklingFactors;
      break;
    case 2003:
    case 2103:
    case 2033:
    case 2124:
    case 2004:
    case 2104: {
      // The concrete type is held until SectionChoice is set, because grid is typed as the base
      // class. After the move beams is empty, and the remaining settings have to go through grid.
      auto beams = std::make_unique<TRudIgeGrid>(owner, database);
      // Each choice serves two ids: 2003 and 2103 give 0, 2033 and 2124 give 1, and what remains,
      // 2004 and 2104, gives 2. An id added to the labels above without extending this test would
      // fall into 2.
      beams->SectionChoice = tableId == 2003 || tableId == 2103 ? 0 : tableId == 2033 || tableId == 2124 ? 1 : 2;
      grid = std::move(beams);
      grid->TablaJelleg = tjIgeny;
      grid->HelpContext = kFactoryHelpBarForces;
      break;
    }
    case 2005:
    case 2105:
      grid = std::make_unique<TBordaIgeGrid>(owner, database);
      grid->TablaJelleg = tjIgeny;
      grid->HelpContext = kFactoryHelpRibForces;
      break;
    case 2002:
    case 2102:
      grid = std::make_unique<TRacsIgeGrid>(owner, database);
      grid->TablaJelleg = tjIgeny;
      grid->HelpContext = kFactoryHelpBarForces;
      break;
    case 2007:
    case 2107:
    case 2034:
    case 2125:
    case 2008:
    case 2108: {
      auto beams = std::make_unique<TRudFeszGrid>(owner, database);
      // The same three-way choice as for the bar forces, with its own ids: 2034, for example,
      // gives 1 and 2108 gives 2.
      beams->SectionChoice = tableId == 2007 || tableId == 2107 ? 0 : tableId == 2034 || tableId == 2125 ? 1 : 2;
      grid = std::move(beams);
      grid->TablaJelleg = tjFesz;
      grid->HelpContext = kFactoryHelpBarStresses;
      break;
    }
    case 2009:
    case 2109:
      grid = std::make_unique<TBordaFeszGrid>(owner, database);
      grid->TablaJelleg = tjFesz;
      grid->HelpContext = kFactoryHelpBarStresses;
      break;
    case 2006:
    case 2106:
      grid = std::make_unique<TRacsFeszGrid>(owner, database);
      grid->TablaJelleg = tjFesz;
      grid->HelpContext = kFactoryHelpBarStresses;
      break;
    case 2012:
    case 2112:
      grid = std::make_unique<TCsTIgGrid>(owner, database);
      grid->TablaJelleg = tjIgeny;
      grid->HelpContext = 0;
      break;
    case 2013:
    case 2113:
      grid = std::make_unique<TVTIgGrid>(owner, database);
      grid->TablaJelleg = tjIgeny;
      grid->HelpContext = 0;
      break;
    case 2015:
    case 2126:
    case 2016:
    case 2127:
      // Four ids share the settings below, but only 2015 and 2126 get the first class; the other
      // two get the second.
      if (tableId == 2015 || tableId == 2126) grid = std::make_unique<TRugoIgeGrid>(owner, database);
      else grid = std::make_unique<TKontaktIgeGrid>(owner, database);
      grid->TablaJelleg = tjIgeny;
      grid->HelpContext = 0;
      break;
    case 2010:
    case 2110:
      grid = std::make_unique<TFIgeGrid>(owner, database);
      grid->TablaJelleg = tjIgeny;
      grid->HelpContext = kFactoryHelpSurfaceForces;
      break;
    case 2011:
    case 2111:
      grid = std::make_unique<TFFeszGrid>(owner, database);
      grid->TablaJelleg = tjFesz;
      grid->HelpContext = kFactoryHelpSurfaceStresses;
      break;
    case 2014:
    case 2114:
      grid = std::make_unique<TFTIgeGrid>(owner, database);
      grid->TablaJelleg = tjIgeny;
      grid->HelpContext = 0;
      break;
    case 2036:
    case 2117:
      // Placed reinforcement is listed only under the code that places it.
      if (!database || database->DesignCode().CodeId() != dcDutch) return nullptr;
      grid = std::make_unique<TNENTenyVasGrid>(owner, database);
      grid->TablaJelleg = tjVasalas;
      break;
    case 2037:
    case 2122:
      grid = std::make_unique<TNLRugModGrid>(owner, database);
      grid->TablaJelleg = tjIgeny;
      break;
    // A missing database is accepted here and gives the general table, unlike the steel tables
    // below, which need the design code and return null without it.
    case 2023:
    case 2115:
      // The Dutch design returns lengths with the amounts.
      if (database && database->DesignCode().CodeId() == dcDutch) grid = std::make_unique<TVasIgeNENGrid>(owner, database);
      else grid = std::make_unique<TVasIgeGrid>(owner, database);
      grid->TablaJelleg = tjVasalas;
      grid->HelpContext = 0;
      break;
    case 2025:
      grid = std::make_unique<TRepedesGrid>(owner, database);
      grid->TablaJelleg = tjVasalas;
      grid->HelpContext = 0;
      break;
    case 2038:
    case 2128:
      grid = std::make_unique<TVasEllGrid>(owner, database);
      grid->TablaJelleg = tjVasalas;
      grid->HelpContext = 0;
      break;
    case 2032:
    case 2121:
    case 2031:
    case 2120: {
      if (!database) return nullptr;
      const TDBSzabvanyObj& code = database->DesignCode();
      if (tableId == 2032 || tableId == 2121) grid = std::make_unique<TAcelKihasznaltsagGrid>(owner, database, &code);
      else grid = std::make_unique<TAcelKivonatGrid>(owner, database, &code);
      grid->TablaJelleg = tjAcel;
      // The help context follows the design code, so the same table id can open different help
      // under different codes.
      grid->HelpContext = SteelTableCodeOf(code.CodeId()).HelpContext;
      break;
    }
    case 2029:
    case 2118:
    case 2030:
    case 2119:
      // These grids do not take the code as an argument, but the help context is still looked up
      // from it, so a database is required all the same.
      if (!database) return nullptr;
      if (tableId == 2029 || tableId == 2118) grid = std::make_unique<TAcelVizsgGrid>(owner, database);
      else grid = std::make_unique<TAcelEllenGrid>(owner, database);
      grid->TablaJelleg = tjAcel;
      grid->HelpContext = SteelTableCodeOf(database->DesignCode().CodeId()).HelpContext;
      break;
    default: return nullptr;
  }
  // One mode's table is titled by the mode it shows.
  if (title != 0) grid->Title = DocumentText(title);
  // Ids that share a class and settings, such as 2000 and 2100, differ in nothing else set here,
  // so Tag is what tells them apart afterwards.
  grid->Tag = tableId;
  return grid;
}

std::unique_ptr<TTmrDrawGrid> CreateResultOrModelTableGrid(int32_t tableId, TComponent* owner,
                                                           TKorvDataBase* database) {
  // The result tables are asked first, so an id known to both factories gives the result table.
  // The grid lives in the condition's variable and is handed to the caller by the return.
  if (std::unique_ptr<TTmrDrawGrid> grid = CreateResultTableGrid(tableId, owner, database)) return grid;
  return CreateModelTableGrid(tableId, owner, database);
}
