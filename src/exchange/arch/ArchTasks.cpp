#include "exchange/arch/ArchTasks.h"

#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "model/arch/ArchModell.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBTamaszObj.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/ViewChangeSet.h"

namespace {

// What building or deleting may have changed in the views.
constexpr TViewChangeSet kArchToolRedraw{0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38};

// The undo step of a tool over the selected objects, named with their number.
void ArchToolUndoStep(TModellViewDesktop& desktop, int32_t text, uint16_t mask, int32_t count) {
  desktop.SaveUndoStep(ProgramText(text), mask);
  desktop.AppendUndoStepName(Format("(%d)", count));
}

void ArchClearSelection(TModellViewDesktop& desktop, TArchModell& arch) {
  if (arch.SelectedCount() == 0) return;
  arch.SelectAll(false);
  desktop.InvalidateAllViews({0});
}

}  // namespace

TArchStatVazTaszk::TArchStatVazTaszk() : TGeomTaszk(kLevelTool) {}

void TArchStatVazTaszk::Start() {
  TGeomTaszk::Start();
  TScopeExit ended{[this] { Free(); }};
  TModellViewDesktop* desktop = Desktop();
  TKorvDataBase* db = Database();
  if (!desktop || !db || db->Arch().GetObjectCount() == 0) return;
  TArchModell& arch = db->Arch();
  if (!SelectArchObjectsModal(kTextArchBuildPrompt) || arch.SelectedCount() == 0) return;
  ArchToolUndoStep(*desktop, kTextArchBuildUndo, kArchBuildUndoMask, arch.SelectedCount());
  const int64_t nodesBefore = db->Nodes().Count(), linesBefore = db->Lines().Count();
  for (int64_t l = 1; l <= linesBefore; ++l) db->Lines().SetFlag(l, kArchLineMark, false);
  arch.ResetSkippedHoles();
  const bool ok = ArchStatDialogProc && ArchStatDialogProc(*db);
  ArchClearSelection(*desktop, arch);
  if (!ok) return;
  CleanUp(nodesBefore, linesBefore);
  // Openings that had no domain of their own outline were left out.
  if (arch.SkippedHoles() > 0)
    ShowWarning(ProgramText(kTextArchBuildUndo) + "|" + Format(ProgramText(kTextArchHolesSkipped), arch.SkippedHoles()),
                0);
}

void TArchStatVazTaszk::CleanUp(int64_t nodesBefore, int64_t linesBefore) {
  TKorvDataBase& db = *Database();
  std::vector<int32_t> nodes, lines;
  for (int64_t i = nodesBefore + 1; i <= db.Nodes().Count(); ++i) nodes.push_back(int32_t(i));
  for (int64_t i = linesBefore + 1; i <= db.Lines().Count(); ++i) lines.push_back(int32_t(i));
  AddNodesToShownParts(nodes);
  AddLinesToShownParts(lines);
  db.MergeCoincident(15, true, db.ModelTolerance());
  std::vector<int32_t> marked;
  for (int64_t l = 1; l <= db.Lines().Count(); ++l)
    if (db.Lines().HasFlag(l, kArchLineMark)) marked.push_back(int32_t(l));
  if (!marked.empty()) IntegrateLines(marked, false, true, false, true, false);
  db.Lines().RebuildElements();
  db.SteelParams().ValidateMembers();
  db.Supports().ValidateAll();
  db.Domains().ValidateAll();
  if (TModellViewDesktop* desktop = Desktop()) desktop->InvalidateAllViews(kArchToolRedraw);
}

TArchObjTorlesTaszk::TArchObjTorlesTaszk() : TGeomTaszk(kLevelTool) {}

void TArchObjTorlesTaszk::Start() {
  TGeomTaszk::Start();
  TScopeExit ended{[this] { Free(); }};
  TModellViewDesktop* desktop = Desktop();
  TKorvDataBase* db = Database();
  if (!desktop || !db || db->Arch().GetObjectCount() == 0) return;
  TArchModell& arch = db->Arch();
  if (!SelectArchObjectsModal(kTextArchDeletePrompt) || arch.SelectedCount() == 0) return;
  ArchToolUndoStep(*desktop, kTextArchDeleteUndo, kArchDeleteUndoMask, arch.SelectedCount());
  // The elements made from them stay; their links follow the renumbering.
  arch.DeleteObjects(0);
  ArchClearSelection(*desktop, arch);
  desktop->InvalidateAllViews(kArchToolRedraw);
}
