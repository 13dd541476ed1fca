#include "ui/main/ActionState.h"

#include <unordered_map>

#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "model/arch/ArchModell.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/ResultSets.h"

// The design-code flag of the reinforced-concrete column check.
constexpr int32_t kCodeFlagColumnCheck = 11;
// The design-code flag of the reinforced-concrete beam design.
constexpr int32_t kCodeFlagBeamDesign = 12;
// The design-code flags of the steel member design and of the steel joints.
constexpr int32_t kCodeFlagSteelDesign = 31, kCodeFlagSteelJoints = 35;

const TModelContents& TModelContentsCache::Get(TKorvDataBase& db) {
  if (db_ == &db && serial_ == db.ChangeSerial()) return contents_;
  ++recounts_;
  // Pending line, surface and support changes first: the counts by kind are
  // those of the processed tables.
  db.ProcessChanges({ckLineElements, ckSurfaceElements, ckSupports});
  TModelContents& m = contents_;
  m = TModelContents{};
  m.Nodes = db.NodeCount();
  m.Lines = db.LineCount();
  m.Surfaces = db.SurfaceCount();
  m.Domains = db.Domains().Count();
  m.Supports = db.Supports().Count();
  m.References = db.References().Count();
  m.Parts = db.Parts().Count();
  m.ArchObjects = db.Arch().GetObjectCount();
  db.Lines().GetKindCounts(m.LineKinds);
  for (uint8_t k = 0; k < 5; ++k) m.SurfaceKinds[k] = db.Surfaces().KindCount(k);
  for (uint8_t k = 0; k < 5; ++k)
    if (db.DesignCode().HasCrackParams(k)) m.CrackParamSurfaces += m.SurfaceKinds[k];
  m.Modified = db.PendingChanges.Has(ckModified);
  m.ColumnCheck = db.DesignCode().GetFlags().Has(kCodeFlagColumnCheck);
  m.BeamDesign = db.DesignCode().GetFlags().Has(kCodeFlagBeamDesign);
  if (const TResultSets* sets = db.ResultSets())
    m.StaticResults = (sets->StatikaI && sets->StatikaI->EntryCount() > 0) ||
                      (sets->StatikaII && sets->StatikaII->EntryCount() > 0);
  for (const int kind : {ckAllResults, ckLinearResults, ckCombinationResults, ckCriticalList, ckNonlinearResults})
    m.StaleResults = m.StaleResults || db.PendingChanges.Has(kind);
  const TCodeFlags flags = db.DesignCode().GetFlags();
  const int32_t code = db.DesignCode().CodeId();
  m.SteelActions = (flags.Has(kCodeFlagSteelDesign) || flags.Has(kCodeFlagSteelJoints)) &&
                   (code == dcHungarian || code == dcRomanian || code == dcEurocode || code == dcDutch);
  m.JointActions = flags.Has(kCodeFlagSteelJoints) && (code == dcHungarian || code == dcRomanian || code == dcEurocode);
  m.ReadOnly = db.ReadOnly;
  // Processing may itself report changes: the serial is read afterwards.
  db_ = &db;
  serial_ = db.ChangeSerial();
  return contents_;
}

namespace {

using TRule = bool (*)(const TActionConditions&, const TModelContents&);

bool Tool(const TActionConditions& c) { return c.NotBusy && c.Can(2); }
bool Perpendicular(const TActionConditions& c, const TModelContents&) { return c.Can(14) && c.Task(1); }
bool SteelResults(const TActionConditions& c, const TModelContents& m) {
  return Tool(c) && m.StaticResults && !m.StaleResults && m.SteelActions && m.Bars() > 0;
}
// The rule of the icon column's palette commands, which the window splits share.
bool IconPanel(const TActionConditions& c, const TModelContents&) { return c.NotBusy && c.Can(20); }
bool AnyPickable(const TModelContents& m) { return m.Nodes > 0 || m.References > 0 || m.DimensionLines > 0; }
bool RefinableSurfaces(const TModelContents& m) { return m.Surfaces > 0 && m.SurfaceKinds[0] < m.Surfaces; }

const std::unordered_map<std::string, TRule>& Rules() {
  using C = const TActionConditions&;
  using M = const TModelContents&;
  static const std::unordered_map<std::string, TRule> rules = {
      // File
      {"acUj", [](C c, M) { return c.Can(0); }},
      {"acKilep", [](C c, M) { return c.Can(0); }},
      {"acModellTar", [](C c, M) { return c.Can(0); }},
      {"acBetolt", [](C c, M) { return c.Can(0) && c.NotBusy; }},
      {"acMent", [](C c, M m) { return m.Modified && !m.ReadOnly && c.NotBusy; }},
      {"acMentesNevvel", [](C c, M) { return c.NotBusy; }},
      {"acInfo", [](C c, M) { return c.NotBusy; }},
      {"acExport", [](C c, M) { return c.Can(2) && c.NotBusy; }},
      {"acImport", [](C c, M) { return c.Can(2) && c.NotBusy; }},
      {"acFejlec", [](C c, M) { return c.Can(10) && c.NotBusy; }},
      {"acPrint", [](C c, M) { return c.Can(10) && c.NotBusy; }},
      {"acPrintFile", [](C c, M) { return c.Can(10) && c.NotBusy; }},
      {"acPrintSetup", [](C c, M) { return c.Can(10) && c.NotBusy && c.PrinterCount > 0; }},
      {"acAnyagTar", [](C c, M) { return c.Can(2); }},
      {"acSzelvTar", [](C c, M) { return c.Can(2); }},
      // Edit
      {"acUndo", [](C c, M) { return c.UndoRange && c.UndoEnabled && c.NotBusy; }},
      {"acRedo", [](C c, M) { return c.RedoRange && c.UndoEnabled && c.NotBusy; }},
      {"acDelete", [](C c, M m) { return (c.TaskOptions & 4) != 0 && AnyPickable(m); }},
      {"acSelectAll", [](C c, M m) { return (c.TaskOptions & 8) != 0 && AnyPickable(m); }},
      {"acCopy", [](C c, M) { return c.HasActiveView; }},
      {"acJelol", [](C c, M m) { return c.NotBusy && c.Can(2) && (m.Nodes > 0 || m.References > 0 || m.DimensionLines > 0); }},
      {"acKeres", [](C c, M m) { return c.Can(20) && m.Nodes > 0; }},
      {"acTablak", [](C c, M) { return c.Can(2); }},
      {"acZelReport", [](C c, M) { return c.Can(2) && c.NotBusy; }},
      {"acReszlet", [](C c, M m) { return Tool(c) && !c.SubsetCommandRuns && (m.Nodes > 0 || m.Parts > 0); }},
      {"acSulyelem", [](C c, M m) { return c.Can(2) && (m.Bars() > 0 || m.LoadableSurfaces() > 0 || m.Domains > 0); }},
      // Window
      {"acAblVizsz", IconPanel},
      {"acAblFugg", IconPanel},
      {"acAblTorles", [](C c, M m) { return IconPanel(c, m) && c.PanelCount > 1; }},
      // Settings
      {"acBeall", [](C c, M) { return Tool(c); }},
      {"acMertek", [](C c, M) { return Tool(c); }},
      {"acSzerviz", IconPanel},
      {"acSzimbolum", IconPanel},
      {"acAbrModPnl", [](C c, M) { return c.HasActiveView; }},
      // Geometry page
      {"acGrafCsp", [](C c, M) { return Tool(c); }},
      {"acHaloPnl", [](C c, M) { return Tool(c); }},
      {"acHorOsztas", [](C c, M m) { return Tool(c) && m.Lines > 0; }},
      {"acVerOsztas", [](C c, M m) { return Tool(c) && m.Lines > 0; }},
      {"acVonFelArany", [](C c, M m) { return Tool(c) && m.Lines > 0; }},
      {"acMetszes", [](C c, M m) { return Tool(c) && m.Lines > 0; }},
      {"acEltol", [](C c, M m) { return Tool(c) && m.Nodes > 0; }},
      {"acForgat", [](C c, M m) { return Tool(c) && m.Nodes > 0; }},
      {"acTukroz", [](C c, M m) { return Tool(c) && m.Nodes > 0; }},
      {"acSkalaz", [](C c, M m) { return Tool(c) && m.Nodes > 0; }},
      {"acGeomEll", [](C c, M m) { return Tool(c) && m.Nodes > 0; }},
      // The ruler palette opens while a tool may start; the ruler settings always.
      {"acVonalzo", [](C c, M) { return c.Can(2); }},
      {"acKotta", [](C c, M) { return c.Can(2); }},
      // The result sections run starts its own tools at level 2.
      {"acMetszet", [](C c, M) { return Tool(c); }},
      {"acFoliak", [](C c, M) { return c.Can(2); }},
      {"acfelkereso", [](C c, M m) { return Tool(c) && m.Lines > 2; }},
      {"acGeoMeroleg", Perpendicular},
      {"acGeoParh", Perpendicular},
      {"acGeo", Perpendicular},
      // Elements page
      {"acAnyag", [](C c, M) { return Tool(c); }},
      {"acSzelveny", [](C c, M) { return Tool(c); }},
      {"acRud", [](C c, M m) { return Tool(c) && m.Lines > 0; }},
      {"acFelulet", [](C c, M m) { return Tool(c) && m.Surfaces > 0; }},
      {"acVasParam", [](C c, M m) { return Tool(c) && m.LoadableSurfaces() > 0; }},
      {"acVaskiosztas", [](C c, M m) { return Tool(c) && m.CrackParamSurfaces > 0; }},
      // Steel members are made of trusses, beams and ribs.
      {"acAcelParam", [](C c, M m) { return Tool(c) && m.Bars() > 0; }},
      {"acVBO", [](C c, M m) { return Tool(c) && m.ColumnCheck; }},
      // Beams or ribs, valid static results and a code that designs beams.
      {"acGerenda",
       [](C c, M m) { return Tool(c) && m.BeamDesign && m.StaticResults && m.LineKinds[1] + m.LineKinds[2] > 0; }},
      // Steel results: valid static results of bars under a code with the
      // steel actions.
      {"acAcelAbraz", SteelResults},
      {"acAcelMinMax", SteelResults},
      // Steel joints: as the steel results, under the codes that design joints.
      {"acJoint", [](C c, M m) {
         return Tool(c) && m.StaticResults && !m.StaleResults && m.JointActions && m.Bars() > 0;
       }},
      {"acCsTamasz", [](C c, M m) { return Tool(c) && m.Nodes > 0; }},
      {"acVTamasz", [](C c, M m) { return Tool(c) && m.Lines > 0; }},
      {"acFTamasz", [](C c, M m) { return Tool(c) && (m.Domains > 0 || RefinableSurfaces(m)); }},
      {"acTest", [](C c, M m) { return Tool(c) && m.Lines > 0; }},
      {"acRugo", [](C c, M m) { return Tool(c) && m.Lines > 0; }},
      {"acKontakt", [](C c, M m) { return Tool(c) && m.Lines > 0; }},
      {"acInterfaceP", [](C c, M m) { return Tool(c) && m.Lines > 0; }},
      {"acInterfaceL", [](C c, M m) { return Tool(c) && m.Lines > 0; }},
      {"acSzabFok", [](C c, M m) { return Tool(c) && m.Nodes > 0; }},
      {"acElemMeroleg", Perpendicular},
      {"acElemParh", Perpendicular},
      {"acRefPnl", [](C c, M) { return Tool(c); }},
      {"acTartomany", [](C c, M m) { return Tool(c) && m.Lines > 2; }},
      {"acLyuk", [](C c, M m) { return Tool(c) && m.Domains > 0; }},
      {"acHaloGeneralas", [](C c, M m) { return Tool(c) && m.Domains > 0; }},
      {"acCspSurit", [](C c, M m) { return Tool(c) && RefinableSurfaces(m); }},
      {"acElSurit", [](C c, M m) { return Tool(c) && RefinableSurfaces(m); }},
      {"acTartSurit", [](C c, M m) { return Tool(c) && RefinableSurfaces(m); }},
      {"acAltSurit", [](C c, M m) { return Tool(c) && RefinableSurfaces(m); }},
      {"acAutoSurit", [](C c, M m) { return Tool(c) && RefinableSurfaces(m); }},
      {"acArchiCAD", [](C c, M m) { return Tool(c) && m.ArchObjects > 0; }},
      // Loads page
      {"acTehereset", [](C c, M) { return Tool(c); }},
      {"acTeherKomb", [](C c, M) { return Tool(c); }},
      {"acCsTeher", [](C c, M m) { return Tool(c) && m.Nodes > 0 && c.CaseKind == kCaseOrdinary; }},
      {"acRKTeher", [](C c, M m) { return Tool(c) && m.Bars() > 0 && c.CaseKind == kCaseOrdinary; }},
      {"acRMTeher", [](C c, M m) { return Tool(c) && m.Bars() > 0 && c.CaseKind == kCaseOrdinary; }},
      {"acRudHom", [](C c, M m) { return Tool(c) && m.Bars() > 0 && c.CaseKind == kCaseOrdinary; }},
      {"acHosszValt", [](C c, M m) { return Tool(c) && m.TrussesAndBeams() > 0 && c.CaseKind == kCaseOrdinary; }},
      {"acFeszit", [](C c, M m) { return Tool(c) && m.TrussesAndBeams() > 0 && c.CaseKind == kCaseOrdinary; }},
      {"acHatasAbra",
       [](C c, M m) { return Tool(c) && m.TrussesAndBeams() > 0 && c.CaseKind == kCaseInfluenceLine; }},
      {"acFelHom",
       [](C c, M m) { return Tool(c) && (m.Domains > 0 || m.LoadableSurfaces() > 0) && c.CaseKind == kCaseOrdinary; }},
      {"acFMTeher",
       [](C c, M m) { return Tool(c) && (m.Domains > 0 || m.LoadableSurfaces() > 0) && c.CaseKind == kCaseOrdinary; }},
      {"acFelElm", [](C c, M m) { return Tool(c) && m.LoadableSurfaces() > 0 && c.CaseKind == kCaseOrdinary; }},
      {"acKoncRegio", [](C c, M m) { return Tool(c) && (m.Domains > 0 || m.Surfaces > 0); }},
      {"acVonRegio", [](C c, M m) { return Tool(c) && (m.Domains > 0 || m.Surfaces > 0); }},
      {"acFolyTeher",
       [](C c, M m) {
         return Tool(c) && m.SurfaceKinds[3] + m.SurfaceKinds[4] > 0 && c.CaseKind == kCaseOrdinary;
       }},
      {"acOnsuly",
       [](C c, M m) {
         return Tool(c) && (m.Bars() > 0 || m.LoadableSurfaces() > 0 || m.Domains > 0) &&
                c.CaseKind == kCaseOrdinary;
       }},
      {"acTamMozg", [](C c, M m) { return Tool(c) && m.Supports > 0 && c.CaseKind == kCaseOrdinary; }},
      {"acCsTomeg", [](C c, M m) { return Tool(c) && m.Nodes > 0; }},
      {"acFoldreng", [](C c, M) { return Tool(c) && c.CaseKind == kCaseSeismic && c.VibrationResults; }},
      {"acStatikaI", [](C c, M m) { return Tool(c) && m.Nodes > 0; }},
      // Curves over the increments of the nonlinear case the view shows,
      // while its results are valid: a curve needs two increments.
      {"acFuggvAbr",
       [](C c, M m) {
         return Tool(c) && c.NonlinearDiagramWindow && m.StaticResults && !m.StaleResults &&
                c.NonlinearViewIncrements > 1;
       }},
      // The runs with parameters need the dialog that asks for them.
      {"acStatikaII", [](C c, M m) { return Tool(c) && m.Nodes > 0 && c.RunParameters; }},
      {"acRezgesI", [](C c, M m) { return Tool(c) && m.Nodes > 0 && c.RunParameters; }},
      {"acRezgesII", [](C c, M m) { return Tool(c) && m.Nodes > 0; }},
      {"acStabilitas", [](C c, M m) { return Tool(c) && m.Nodes > 0 && c.RunParameters; }},
  };
  return rules;
}

constexpr size_t kMaxStepName = 35;
enum : int32_t { kTextUndo = 1357, kTextRedo = 1358, kTextUndoStep = 1359, kTextRedoStep = 1360 };

}  // namespace

bool ActionEnabledByRule(const std::string& action, const TActionConditions& c, const TModelContents& m) {
  const auto& rules = Rules();
  const auto it = rules.find(action);
  return it == rules.end() || it->second(c, m);
}

bool HasActionRule(const std::string& action) { return Rules().count(action) != 0; }

std::string UndoCaption(bool redo, bool enabled, const std::string& stepName) {
  std::string name = enabled ? stepName : std::string();
  // Characters, not bytes: a name may hold letters of several bytes.
  size_t chars = 0, cut = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
    if (++chars == kMaxStepName + 1) cut = i;
  }
  if (chars > kMaxStepName) name = name.substr(0, cut) + "...";
  if (name.empty()) return ProgramText(redo ? kTextRedo : kTextUndo);
  return FormatTextArgs(ProgramText(redo ? kTextRedoStep : kTextUndoStep), {name});
}

TDesignPages DesignPagesFor(const TCodeFlags& flags, int32_t codeId) {
  static constexpr int32_t kDesignMask[] = {2, 3, 4, 11, 12, 19, 20, 21, 31};
  bool any = false;
  for (int32_t bit : kDesignMask) any = any || flags.Has(bit);
  if (!any) return {};
  switch (codeId) {
    case 0: case 1: case 2: case 4: return {true, true};
    case 3: case 6: case 7: case 8: return {true, false};
    default: return {};
  }
}
