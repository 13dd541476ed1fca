// The Delete command of the default command processor: the user ticks in
// the delete dialog what kinds of the selection go, and they go in a fixed
// order under one undo step, whose name ends with what was deleted.
#include <array>
#include <set>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "model/core/ChangeBatch.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Application.h"
#include "ui/tasks/DefaultCommandProcessor.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// Bit k stands for load kind k, so {3, 23} gives 0x800008. The shift is made in 64 bits because
// the kinds used here go up to 33, past the end of a 32-bit mask.
uint64_t Kinds(std::initializer_list<int> kinds) {
  uint64_t m = 0;
  for (int k : kinds) m |= uint64_t(1) << k;
  return m;
}

// Looks at the tick alone, not at whether the box is enabled, so callers that build a kind mask
// test TickedAndEnabled again for each box.
bool AnyTicked(const TDeleteChoices& d, std::initializer_list<TDeleteBox> boxes) {
  for (TDeleteBox b : boxes)
    if (d.Ticked(b)) return true;
  return false;
}

// The point loads of a kind in the case (0: every case) that sit on a
// selected surface or domain, or are selected themselves.
int64_t DeletePointLoadsOnSelected(TKorvDataBase& db, uint8_t kind, TFlagsObj& carriers, int32_t loadCase) {
  TDBTeherObj& loads = db.Loads();
  return loads.DeleteMarked(nullptr, [&](int64_t i, TTeherRec& r, void*) {
    // Kind and case are tested first: a load of another kind or case stays even when it is
    // selected itself.
    if (r.Kind != kind || (loadCase != 0 && r.Case != loadCase)) return false;
    // Carriers are numbered from 1. The range test comes before the flag lookup, so a load whose
    // Entity is 0 or beyond the store can go only through its own selection.
    const bool onSelected = r.Entity >= 1 && r.Entity <= carriers.Count() && carriers.HasFlag(r.Entity, kFlagsSelected);
    return onSelected || loads.IsSelected(i);
  });
}

}  // namespace

// Leaving at the selection prompt or at the dialog happens before DeleteChecked, so the undo step
// is not opened for a cancelled command.
void TDefaultCommandProcessor::Delete(TKorvTaszk*) {
  TKorvDataBase* db = task_->Database();
  if (!db) return;
  // References and dimensions are tested beside the nodes because they can be deleted from a model
  // that has no nodes.
  if (db->NodeCount() == 0 && db->References().Count() == 0 && db->Dimensions().Count() == 0) return;
  if (!HasSelection(task_)) {
    const TObjKindSet kinds = TObjKindSet::Of({0, 2, 13, 18, 22, 23, 27, 28, 30, 31, 40});
    if (!SelectObjectsModal(kTextSelectFirst, kinds)) return;
  }
  // The steps return to this saved selection through the stores' RestoreSelection calls, because
  // deleting or clearing one kind may change the live selection. It must therefore be saved before
  // DeleteChecked runs.
  SaveSelection(task_);
  TDeleteChoices choices;
  if (!ShowDeleteDialog(task_->DeleteDialogVariant, choices)) return;
  // Waiting window messages are handled before the long deletion starts, while the model is still
  // unchanged.
  if (Application) Application->ProcessMessages();
  try {
    // When a step throws, the guard inside DeleteChecked has already rolled the model back by the
    // time the handler below shows the message.
    DeleteChecked(choices);
  } catch (const std::exception& e) {
    // Nothing was deleted: the model is as it was before the command.
    task_->ShowMessage(e.what());
  }
  // Reached after a success and after a reported failure alike, so neither leaves the objects
  // selected.
  ClearSelection(task_);
  if (task_->Manager) task_->Manager->EndTasksFrom(kLevelTool);
}

// Puts the deletion inside one undo step and one progress display. Either the steps and the view
// update all succeed and the undo step is closed, or the guard rolls everything back.
void TDefaultCommandProcessor::DeleteChecked(const TDeleteChoices& d) {
  TKorvDataBase* db = task_->Database();
  TModellViewDesktop* desktop = task_->Desktop();
  if (!db || !desktop) return;
  // The summary is a member and still holds the texts of the previous command, so it is emptied
  // before the steps append to it.
  summary_ = TDeleteSummary{};
  // Opened before the first change, because this is the state that RollBackUndoStep returns to.
  desktop->BeginUndoStep(ProgramText(kTextDeleteStep), kDeleteStepMask);
  db->ProgressBegin(kTextDeleteProgress, 20);
  bool done = false;
  // Runs on leaving the function, by return or by exception. The progress display ends in both
  // cases, and done decides whether a rollback follows. It is declared after done, so it is
  // destroyed first and can still read it.
  TScopeExit finished{[&] {
    db->ProgressEnd();
    if (done) return;
    // A step failed: the model goes back to the recorded state, and its
    // selection with it.
    desktop->RollBackUndoStep();
    desktop->InvalidateAllViews({0});
    desktop->NotifyAllViews({0});
  }};
  DeleteSteps(d, *db);
  desktop->InvalidateAllViews({0});
  desktop->NotifyAllViews({0});
  // Set after the view update, so an exception there still rolls back, but before EndUndoStep, so
  // that the guard does not try to roll back a step that has been closed.
  done = true;
  desktop->EndUndoStep("");
  task_->ResetSelectionTools();
  // The name is completed only now because the summary is filled while the steps run. With an
  // empty summary nothing is appended, which avoids a bare pair of brackets.
  if (!summary_.Text().empty()) desktop->AppendUndoStepName(FormatTextArgs("(%s)", {summary_.Text()}));
}

// The usual pattern of a step is to restore the saved selection of its store, count it for the
// summary, then delete. Geometry goes first; many later steps are skipped when the box of the
// object that carries their data is ticked. Load steps work in the load case of the active view,
// found at step 11.
void TDefaultCommandProcessor::DeleteSteps(const TDeleteChoices& d, TKorvDataBase& db) {
  // Every deleted object reports its change: the results they make stale
  // are cleared once, before a failed step rolls the model back.
  TDBChangeBatch batch(db);
  // Called before the box is tested, so progress advances for skipped steps too. The number goes
  // only to OnDeleteStep, when one is set; an exception from it ends the deletion like any failed
  // step.
  auto step = [this, &db](int32_t n) {
    if (OnDeleteStep) OnDeleteStep(n);
    db.ProgressStep();
  };
  TDBCspObj& nodes = db.Nodes();
  TDBVonalObj& lines = db.Lines();
  TDBFeluletObj& surfaces = db.Surfaces();
  TDBRegioObj& domains = db.Domains();
  // Every step starts from the selection the command saved.
  step(2);
  if (d.Ticked(cbGeoCspt)) {
    nodes.RestoreSelection();
    nodes.Flags().RestoreMarks();
    // Counted before the deletion, because afterwards the selected nodes are gone.
    summary_.AppendCountText(nodes.SelectedCount(), 1018, 1019);
    if (nodes.SelectedCount() > 0) nodes.DeleteNodes(0);
  }
  step(3);
  if (d.Ticked(cbGeoVonal)) {
    lines.RestoreSelection();
    if (const int64_t n = lines.SelectedCount(); n > 0) {
      summary_.AppendCountText(n, 2728, 2729);
      lines.DeleteLines(0);
    }
  }
  step(4);
  if (d.Ticked(cbGeoFelulet)) {
    surfaces.RestoreSelection();
    if (const int64_t n = surfaces.SelectedCount(); n > 0) {
      summary_.AppendCountText(n, 3397, 3396);
      surfaces.DeleteSurfaces(0, false, false, true);
    }
  }
  // Collects the line beds of step 5 and the surface foundations of step 6, which step 8 reports
  // together with the supports. With 2 beds, 1 foundation and 3 selected supports the summary gets
  // 6.
  int64_t clearedBeds = 0;
  step(5);
  // With the lines themselves ticked, step 3 has already deleted them, and there are no elements
  // left to clear on them.
  if (AnyTicked(d, {cbElemVonal, cbElemRugo, cbElemKontakt, cbElemTamasz}) && !d.Ticked(cbGeoVonal)) {
    lines.RestoreSelection();
    if (lines.SelectedCount() > 0) {
      // Beds are cleared and counted on their own only when the line elements stay; with
      // cbElemVonal ticked the block below does the work through ClearElements.
      if (d.Ticked(cbElemTamasz) && !d.Ticked(cbElemVonal)) {
        if (const int64_t beds = lines.SelectedBedCount(); beds > 0) {
          clearedBeds += beds;
          lines.ClearLineBeds(0);
        }
      }
      if (AnyTicked(d, {cbElemVonal, cbElemRugo, cbElemKontakt})) {
        // Clearing the beds cleared the line selection too: springs and
        // gaps ticked with the supports go as ticked.
        lines.RestoreSelection();
        // Filled before ClearElements, since the summary needs the numbers from before the
        // clearing.
        std::array<int32_t, 10> counts{};
        lines.CountByKind(counts, true);
        // A bit here has the number of its entry in counts: 0x7 covers entries 0 to 2, 0x8 entry 3
        // and 0x10 entry 4. With cbElemVonal and cbElemKontakt ticked the mask is 0x17.
        uint16_t kinds = 0;
        if (d.Ticked(cbElemVonal)) {
          summary_.AppendCountText(counts[0], 1020, 1021);
          summary_.AppendCountText(counts[1], 1022, 1023);
          summary_.AppendCountText(counts[2], 1024, 1025);
          kinds |= 0x7;
        }
        if (d.Ticked(cbElemRugo)) {
          summary_.AppendCountText(counts[3], 2731, 2730);
          kinds |= 0x8;
        }
        if (d.Ticked(cbElemKontakt)) {
          summary_.AppendCountText(counts[4], 2733, 2732);
          kinds |= 0x10;
        }
        lines.ClearElements(0, kinds);
      }
    }
  }
  step(6);
  if ((d.Ticked(cbElemFelulet) || d.Ticked(cbElemTamasz)) && !d.Ticked(cbGeoFelulet)) {
    surfaces.RestoreSelection();
    if (surfaces.SelectedCount() > 0) {
      // The element box takes precedence: foundations are cleared and counted separately only when
      // cbElemTamasz is ticked without it.
      if (d.Ticked(cbElemFelulet)) {
        summary_.AppendCountText(surfaces.CountSelectedOfKinds(0x06), 1026, 1027);
        summary_.AppendCountText(surfaces.CountSelectedOfKinds(0x08), 1028, 1029);
        summary_.AppendCountText(surfaces.CountSelectedOfKinds(0x10), 1030, 1031);
        surfaces.ClearElementProperties(0);
      } else if (const int64_t beds = surfaces.SelectedSupportedCount(); beds > 0) {
        clearedBeds += beds;
        surfaces.ClearFoundations(0);
      }
    }
  }
  step(7);
  if (d.Ticked(cbElemInterface)) {
    TDBInterfaceObj& e = db.Interfaces();
    e.RestoreSelection();
    if (const int64_t n = e.SelectedCount(); n > 0) {
      summary_.AppendCountText(n, 2735, 2734);
      e.DeleteInterfaces(0);
    }
  }
  step(8);
  if (d.Ticked(cbElemTamasz)) {
    TDBTamaszObj& s = db.Supports();
    s.RestoreSelection();
    const int64_t n = s.SelectedCount();
    // Appended outside the test on n, so beds and foundations cleared earlier are reported even
    // when no support object is selected.
    summary_.AppendCountText(n + clearedBeds, 2745, 2736);
    if (n > 0) s.DeleteSupports(0);
  }
  step(9);
  // The lines stay in the model and only leave their rigid bodies. The number reported is that of
  // the selected lines, not of the bodies.
  if (d.Ticked(cbElemTest) && !d.Ticked(cbGeoVonal)) {
    lines.RestoreSelection();
    summary_.AppendCountText(lines.SelectedCount(), 2738, 2737);
    if (lines.SelectedCount() > 0) lines.RemoveFromRigidBodies(0);
  }
  step(10);
  if (d.Ticked(cbElemReferencia)) {
    TDBReferenciaObj& r = db.References();
    r.RestoreSelection();
    summary_.AppendCountText(r.SelectedCount(), 2740, 2739);
    if (r.SelectedCount() > 0) r.DeleteReferences(0);
  }
  // The load case of the deletion: the active view's, when it exists.
  step(11);
  // Stays 0 without an active view or when its CaseId is outside 1 to LoadCaseCount: with 3 cases,
  // a CaseId of 4 gives 0. Steps that test loadCase > 0 are then skipped.
  int32_t loadCase = 0;
  if (const TViewPanel* v = task_->ActiveView(); v && v->CaseId >= 1 && v->CaseId <= db.LoadCaseCount())
    loadCase = v->CaseId;
  // The polygons that the selected line loads on surfaces and domains are
  // laid along go with every piece laid along them. The dialog's load
  // counts (over the selected carriers) tell which load steps have work.
  step(12);
  if (d.TickedAndEnabled(cbThrVonalMego) && loadCase > 0 && d.LoadCounts[34] > 0) {
    db.Loads().RestoreSelection();
    db.Loads().DeletePolygonLoads(0);
  }
  step(13);
  if (d.Ticked(cbElemTartomany)) {
    domains.RestoreSelection();
    if (d.Ticked(cbElemHalo) && domains.SelectedCount() > 0) domains.RemoveMesh(0);
    // Restored again after RemoveMesh, so that the count and the deletion do not depend on what
    // removing the mesh did to the selection.
    domains.RestoreSelection();
    summary_.AppendCountText(domains.SelectedCount(), 3408, 3407);
    if (domains.SelectedCount() > 0) domains.DeleteDomains(0);
    domains.RestoreHoleSelection();
  } else if (d.Ticked(cbElemHalo)) {
    // The domains are kept here and lose only their mesh.
    domains.RestoreSelection();
    if (domains.SelectedCount() > 0) domains.RemoveMesh(0);
  }
  step(14);
  if (d.Ticked(cbElemLyuk)) {
    domains.RestoreHoleSelection();
    if (domains.SelectedHoleCount() > 0) domains.DeleteHoles(0, 0);
  }
  step(15);
  if (d.Ticked(cbElemTamasz)) {
    domains.RestoreSelection();
    if (domains.SelectedCount() > 0 && domains.SelectedBedCount() > 0) domains.ClearBed(0);
  }
  step(16);
  // Sums the loads deleted from nodes, lines, surfaces, domains and supports in this step, so that
  // the summary shows one figure for them.
  int64_t deletedLoads = 0;
  if (d.Ticked(cbThrCspt) && !d.Ticked(cbGeoCspt)) {
    nodes.RestoreSelection();
    if (nodes.SelectedCount() > 0) deletedLoads += nodes.DeleteNodalLoads(0, loadCase);
  }
  if (AnyTicked(d, {cbThrKonc, cbThrVonalMego, cbThrHomers, cbThrHosszvalt, cbThrFeszEro, cbThrOnsuly,
                    cbThrHatasabra}) &&
      !d.Ticked(cbGeoVonal) && !d.Ticked(cbElemVonal) && loadCase > 0) {
    lines.RestoreSelection();
    // The condition above asks only for a tick, while the mask takes enabled boxes only. If each
    // ticked box is disabled, the mask stays 0 and nothing is deleted. With cbThrKonc and
    // cbThrHomers it holds kinds 3, 5, 10, 22 and 23, that is 0xC00428.
    uint64_t kinds = 0;
    if (d.TickedAndEnabled(cbThrKonc)) kinds |= Kinds({3, 23});
    if (d.TickedAndEnabled(cbThrVonalMego)) kinds |= Kinds({4, 24});
    if (d.TickedAndEnabled(cbThrHomers)) kinds |= Kinds({5, 10, 22});
    if (d.TickedAndEnabled(cbThrHosszvalt)) kinds |= Kinds({7, 12});
    if (d.TickedAndEnabled(cbThrFeszEro)) kinds |= Kinds({6, 11});
    if (d.TickedAndEnabled(cbThrOnsuly)) kinds |= Kinds({9, 13, 21});
    if (d.TickedAndEnabled(cbThrHatasabra)) kinds |= Kinds({20});
    if (kinds != 0 && lines.SelectedCount() > 0) deletedLoads += lines.DeleteLineLoads(0, kinds, loadCase);
  }
  // Both selections are needed together, because a selected line is enough to enter the surface
  // block for line loads. The line selection is read again in the condition of the domain block.
  surfaces.RestoreSelection();
  lines.RestoreSelection();
  const bool someSurfacesOrLines = surfaces.SelectedCount() > 0 || lines.SelectedCount() > 0;
  // cbThrVonalMego can enter with a selection of lines alone and with the surface elements ticked.
  // The other boxes need the elements kept and a valid load case.
  if ((d.Ticked(cbThrVonalMego) && !d.Ticked(cbGeoFelulet) && someSurfacesOrLines) ||
      (AnyTicked(d, {cbThrHomers, cbThrFelMego, cbThrOnsuly, cbThrKonc}) && !d.Ticked(cbGeoFelulet) &&
       !d.Ticked(cbElemFelulet) && surfaces.Count() > 0 && loadCase > 0)) {
    uint64_t kinds = 0;
    if (d.TickedAndEnabled(cbThrKonc)) kinds |= Kinds({33});
    if (d.TickedAndEnabled(cbThrVonalMego)) kinds |= Kinds({17});
    if (d.TickedAndEnabled(cbThrHomers)) kinds |= Kinds({18});
    if (d.TickedAndEnabled(cbThrOnsuly)) kinds |= Kinds({15});
    if (d.TickedAndEnabled(cbThrFelMego)) kinds |= Kinds({16});
    // Runs before DeleteSurfaceLoads, whose mask also holds kind 33, so a load removed here is
    // gone and cannot be counted twice. It does not depend on someSurfacesOrLines, since a point
    // load may be selected itself.
    if (d.TickedAndEnabled(cbThrKonc) && d.LoadCounts[33] > 0)
      deletedLoads += DeletePointLoadsOnSelected(db, 33, surfaces.Flags(), loadCase);
    if (kinds != 0 && someSurfacesOrLines) deletedLoads += surfaces.DeleteSurfaceLoads(0, 0, loadCase, kinds);
  }
  // Also serves the point loads of kind 31 further down, which read the selection flags of the
  // domains directly.
  domains.RestoreSelection();
  if ((d.Ticked(cbThrVonalMego) && (domains.SelectedCount() > 0 || lines.SelectedCount() > 0)) ||
      (AnyTicked(d, {cbThrHomers, cbThrFelMego, cbThrOnsuly}) && !d.Ticked(cbElemTartomany) &&
       domains.Count() > 0 && loadCase > 0)) {
    uint64_t kinds = 0;
    if (d.TickedAndEnabled(cbThrVonalMego)) kinds |= Kinds({27});
    if (d.TickedAndEnabled(cbThrHomers)) kinds |= Kinds({28});
    if (d.TickedAndEnabled(cbThrOnsuly)) kinds |= Kinds({25});
    if (d.TickedAndEnabled(cbThrFelMego)) kinds |= Kinds({26});
    if (kinds != 0 && domains.SelectedCount() > 0) deletedLoads += domains.DeleteDomainLoads(0, 0, loadCase, kinds);
  }
  // Stands apart from the block above, whose condition does not include cbThrKonc, so ticking
  // point loads alone still reaches it.
  if (d.TickedAndEnabled(cbThrKonc) && d.LoadCounts[31] > 0)
    deletedLoads += DeletePointLoadsOnSelected(db, 31, domains.Flags(), loadCase);
  if (d.TickedAndEnabled(cbThrTamMozg) && !d.Ticked(cbElemTamasz)) {
    TDBTamaszObj& s = db.Supports();
    s.RestoreSelection();
    if (s.SelectedCount() > 0 && loadCase > 0)
      deletedLoads += db.Loads().DeleteMarked(&s, [loadCase](int64_t, TTeherRec& load, void* context) {
        // The context is the support store passed to DeleteMarked as its first argument. The cast
        // is valid only while both name the same type, so change them together.
        auto* supports = static_cast<TDBTamaszObj*>(context);
        // Entity is looked up among the supports only after the kind has matched, because for
        // loads of other kinds it numbers a different sort of object.
        return load.Kind == 30 && load.Case == loadCase && supports->Flags().HasFlag(load.Entity, kFlagsSelected);
      });
  }
  summary_.AppendCountText(deletedLoads, 2742, 2741);
  // Masses are counted apart from the loads and take no load case, so they are deleted whichever
  // case the view shows.
  if (d.Ticked(cbThrTomeg) && !d.Ticked(cbGeoCspt)) {
    nodes.RestoreSelection();
    int64_t masses = 0;
    if (nodes.SelectedCount() > 0) masses = nodes.DeleteNodalMasses(0);
    summary_.AppendCountText(masses, 2744, 2743);
  }
  step(17);
  // Reinforcement parameters, then layouts; each of surfaces, then of lines.
  const bool surfacesKept = !d.Ticked(cbElemFelulet) && !d.Ticked(cbGeoFelulet);
  // When the elements or the geometry go, the parameters and layouts on them are not cleared or
  // reported separately.
  const bool linesKept = !d.Ticked(cbElemVonal) && !d.Ticked(cbGeoVonal);
  surfaces.RestoreSelection();
  lines.RestoreSelection();
  const bool someSurfaces = surfacesKept && surfaces.SelectedCount() > 0;
  const bool someLines = linesKept && lines.SelectedCount() > 0;
  if (d.Ticked(cbVasPar) && someSurfaces) {
    summary_.AppendText(1532);
    surfaces.Params().ClearSelected();
  }
  if (d.Ticked(cbVasPar) && someLines) {
    summary_.AppendText(2905);
    lines.ClearBeamDesignParams(0);
  }
  if (d.Ticked(cbVasKio) && someSurfaces) {
    summary_.AppendText(83);
    surfaces.Distribution().ClearSelected();
  }
  if (d.Ticked(cbVasKio) && someLines) {
    summary_.AppendText(1533);
    lines.ClearRCColumnParams(0);
  }
  step(18);
  if (d.Ticked(cbSzerkElem) && !d.Ticked(cbElemVonal) && !d.Ticked(cbGeoVonal)) {
    TDBAcelParamObj& steel = db.SteelParams();
    if (const int64_t n = steel.SelectedCount(); n > 0) {
      summary_.AppendCountText(n, 3387, 3386);
      steel.DeleteParams(0);
    }
  }
  step(19);
  // Pairs each box with its dimension kind, which is also the row in the text table. Kinds 3 and 4
  // have no box, so their rows are only fillers that keep the index right: cbLevel gives kind 5
  // and texts 2753 and 2752.
  static constexpr std::pair<TDeleteBox, int> kDimensionBoxes[] = {
      {cbOrtho, 0}, {cbAligned, 1}, {cbAngle, 2}, {cbLevel, 5}, {cbElevation, 6}, {cbText, 7}, {cbResult, 8}};
  static constexpr int32_t kDimensionTexts[9][2] = {{2747, 2746}, {2749, 2748}, {2751, 2750}, {0, 0}, {0, 0},
                                                    {2753, 2752}, {2755, 2754}, {2757, 2756}, {2759, 2758}};
  // The set keeps the kinds in ascending order, and the summary texts follow it: cbText and
  // cbOrtho give kind 0, then 7.
  std::set<int> dimensionKinds;
  for (const auto& [box, kind] : kDimensionBoxes)
    if (d.Ticked(box)) dimensionKinds.insert(kind);
  if (!dimensionKinds.empty()) {
    TDBDimensionObj& dims = db.Dimensions();
    dims.RestoreSelection();
    // Indexed by kind up to 8, so kDimensionKindCount must be at least 9. The counts are taken
    // before the deletion, and a kind without a ticked box is neither reported nor deleted.
    int64_t counts[kDimensionKindCount] = {};
    dims.CountByKind(counts, true);
    for (int kind : dimensionKinds) summary_.AppendCountText(counts[kind], kDimensionTexts[kind][0], kDimensionTexts[kind][1]);
    dims.DeleteSelectedOfKinds(dimensionKinds);
  }
  step(20);
  // The geometry is updated at most once, after the deletions, as the loop stops at the first
  // match. Boxes outside this list, such as those for dimensions, masses or reinforcement, do not
  // cause an update by themselves.
  for (TDeleteBox b : {cbGeoCspt, cbGeoVonal, cbGeoFelulet, cbElemVonal, cbElemRugo, cbElemKontakt, cbElemTamasz,
                       cbElemFelulet, cbElemInterface, cbElemTest, cbElemReferencia, cbElemTartomany, cbElemHalo,
                       cbElemLyuk, cbThrCspt, cbThrKonc, cbThrVonalMego})
    if (d.TickedAndEnabled(b)) {
      db.UpdateGeometry();
      break;
    }
}
