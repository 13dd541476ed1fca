#include "ui/main/ElementActions.h"

#include <set>

#include "design/rcbeam/ui/RepedesParTaszk.h"
#include "design/rcbeam/ui/VasParToolBase.h"
#include "design/steel/ui/AcelParTaszk.h"
#include "edit/elements/CspTamaszTaszk.h"
#include "edit/elements/FTamaszTaszk.h"
#include "edit/elements/FeluletTaszk.h"
#include "edit/elements/HaloGeneralasTaszk.h"
#include "edit/elements/InterfaceTaszk.h"
#include "edit/elements/KontaktTaszk.h"
#include "edit/elements/RudTaszk.h"
#include "edit/elements/RugoTaszk.h"
#include "edit/elements/SuritTaszk.h"
#include "edit/elements/SzabFokTaszk.h"
#include "edit/elements/VTamaszTaszk.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "ui/tasks/tskKorv.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

bool IsElementAction(const std::string& name) {
  static const std::set<std::string> names = {"acRud",           "acFelulet",  "acTartomany", "acLyuk",
                                              "acHaloGeneralas", "acCsTamasz", "acVTamasz",   "acFTamasz",
                                              "acSzabFok", "acRugo",
                                              "acKontakt", "acInterfaceP", "acInterfaceL",
                                              "acTest", "acCspSurit", "acElSurit", "acTartSurit",
                                              "acAltSurit", "acVasParam", "acVaskiosztas", "acAcelParam"};
  return names.count(name) != 0;
}

namespace {

// The design code of the model the current task works on (0 without one).
int32_t ElementActionsDesignCode() {
  auto* task = TaskManager ? dynamic_cast<TKorvTaszk*>(TaskManager->CurrentTask) : nullptr;
  TModellViewDesktop* desktop = task ? task->Desktop() : nullptr;
  return desktop && desktop->Database ? desktop->Database->DesignCode().CodeId() : 0;
}

}  // namespace

bool ExecuteElementAction(const std::string& name) {
  if (!IsElementAction(name)) return false;
  if (!TaskManager || !TaskManager->CanStart(kLevelTool)) return true;
  std::unique_ptr<TTaskObj> tool;
  if (name == "acRud") tool = std::make_unique<TRudTaszk>(kLevelTool);
  else if (name == "acFelulet") tool = std::make_unique<TFeluletTaszk>(kLevelTool);
  else if (name == "acTartomany") tool = std::make_unique<TTartomanyTaszk>(kLevelTool);
  else if (name == "acLyuk") tool = std::make_unique<TNyilasTaszk>(kLevelTool);
  else if (name == "acCsTamasz") tool = std::make_unique<TCspTamaszTaszk>(kLevelTool);
  else if (name == "acVTamasz") tool = std::make_unique<TVTamaszTaszk>(kLevelTool);
  else if (name == "acFTamasz") tool = std::make_unique<TFTamaszTaszk>(kLevelTool);
  else if (name == "acSzabFok") tool = std::make_unique<TSzabFokTaszk>(kLevelTool);
  else if (name == "acRugo") tool = std::make_unique<TRugoTaszk>(kLevelTool);
  else if (name == "acKontakt") tool = std::make_unique<TKontaktTaszk>(kLevelTool);
  else if (name == "acInterfaceP") tool = std::make_unique<TInterfaceTaszk_NN>(kLevelTool);
  else if (name == "acInterfaceL") tool = std::make_unique<TInterfaceTaszk_LL>(kLevelTool);
  else if (name == "acTest") tool = std::make_unique<TMerevTestTaszk>(kLevelTool);
  else if (name == "acCspSurit") tool = std::make_unique<TCspSuritTaszk>(kLevelTool);
  else if (name == "acElSurit") tool = std::make_unique<TElSuritTaszk>(kLevelTool);
  else if (name == "acTartSurit") tool = std::make_unique<TTartSuritTaszk>(kLevelTool);
  else if (name == "acAltSurit") tool = std::make_unique<TEgySuritTaszk>(kLevelTool);
  else if (name == "acVasParam") tool = NewVasParTool(kLevelTool, ElementActionsDesignCode());
  else if (name == "acVaskiosztas") tool = NewRepedesParTool(kLevelTool);
  else if (name == "acAcelParam") tool = std::make_unique<TAcelParTaszk>(kLevelTool);
  else tool = std::make_unique<THaloGeneralasTaszk>(kLevelTool);
  TaskManager->StartTask(std::move(tool));
  return true;
}

std::unique_ptr<TTaskObj> CreateBuiltElementTool(TElementTool tool) {
  switch (tool) {
    case TElementTool::Bar: return std::make_unique<TRudTaszk>(kLevelTool);
    case TElementTool::Surface: return std::make_unique<TFeluletTaszk>(kLevelTool);
    case TElementTool::Domain: return std::make_unique<TTartomanyTaszk>(kLevelTool);
    case TElementTool::NodalSupport: return std::make_unique<TCspTamaszTaszk>(kLevelTool);
    case TElementTool::LineSupport: return std::make_unique<TVTamaszTaszk>(kLevelTool);
    case TElementTool::DegreesOfFreedom: return std::make_unique<TSzabFokTaszk>(kLevelTool);
    case TElementTool::Spring: return std::make_unique<TRugoTaszk>(kLevelTool);
    case TElementTool::Gap: return std::make_unique<TKontaktTaszk>(kLevelTool);
    // A double-clicked interface line of kind 8 belongs to a node-to-node element.
    case TElementTool::Interface:
    case TElementTool::InterfaceNN: return std::make_unique<TInterfaceTaszk_NN>(kLevelTool);
    case TElementTool::InterfaceLL: return std::make_unique<TInterfaceTaszk_LL>(kLevelTool);
    default: return nullptr;
  }
}
