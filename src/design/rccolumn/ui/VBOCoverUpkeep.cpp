/*
 * Carries a changed cover or bar diameter through the column window's session: the cover region is
 * rebuilt under a progress window, TColumnBarUpkeep adjusts the bars, and the messages and redraws
 * follow from its outcome. CoverChanged rebuilds the region first and then turns to the bars. The
 * pick polygons are brought up to date before the region or the bars' edge distance is computed.
 */
#include "design/rccolumn/ui/VBOCoverUpkeep.h"

#include <string>

#include "design/rccolumn/ColumnBarUpkeep.h"
#include "design/rccolumn/VBOPanelState.h"
#include "design/rccolumn/ui/VBOTaskPanels.h"
#include "design/rccolumn/ui/frVBOEll.h"
#include "design/rccolumn/ui/frVBOpr2.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Form.h"

namespace {

// The column window's progress window: shown for the build, freed after.
class TVBOCoverProgressWindow : public TCoverRegionProgress {
 public:
  // Closes the window even when an exception leaves the build, since the caller holds this object
  // in a unique_ptr.
  ~TVBOCoverProgressWindow() override { Finish(); }
  void Start(int32_t maximum) override {
    // A second Start replaces the window instead of leaving the first one open.
    Finish();
    form_ = NewForm<TfrmVBOProgress2>(nullptr);
    form_->SetCaption(ProgramText(kTextCoverProgress));
    form_->ProgressBar1->SetMin(0);
    form_->ProgressBar1->SetMax(maximum);
    form_->ProgressBar1->SetPosition(0);
    form_->Show();
  }
  void SetPosition(int32_t position) override {
    if (form_) form_->ProgressBar1->SetPosition(position);
  }
  bool CancelRequested() override {
    // The build blocks the message loop, so a click on cancel is handled here or not at all. Other
    // pending events of the application run here too.
    if (Application) Application->ProcessMessages();
    return form_ && form_->Cancelled;
  }
  void Finish() override {
    // Makes repeated calls harmless: Start, the build and the destructor may all end the window.
    if (!form_) return;
    form_->Hide();
    form_->Free();
    form_ = nullptr;
  }

 private:
  TfrmVBOProgress2* form_ = nullptr;
};

}  // namespace

TVBOCoverUpkeep::TVBOCoverUpkeep(TfrmVBOEll& window) : w_(window) {
  // Creating the object opens nothing; the window appears with Start. The factory can be replaced
  // or emptied, and the region is then built without progress.
  MakeProgress = [] { return std::make_unique<TVBOCoverProgressWindow>(); };
}

void TVBOCoverUpkeep::EnsurePickPolygons() {
  // The outline at the section panel's resolution (a millimetre before the
  // panel has one).
  TVBOWindowData& data = w_.Session->Data;
  const double res = w_.SectionPanel ? w_.SectionPanel->DeviceResolution() : 0;
  // Without a panel resolution the data's own value is passed, so the resolution alone does not
  // make a rebuild due.
  if (data.PickPolygons.Count() == 0 || data.PickPolygonsDue(false, true, res > 0 ? res : data.PickResolution))
    data.BuildPickPolygons(res > 0 ? res : 0.001);
}

double TVBOCoverUpkeep::CoverOfBars() {
  TVBOEllSession& s = *w_.Session;
  if (!s.Data.HasGeometry() || s.Columns.BarCount(1) == 0) return 0;
  EnsurePickPolygons();
  const double c = TColumnBarUpkeep(s).MinBarEdgeDistance(false);
  // Distances under a millimetre, negative ones included, count as no cover: 0.0004 gives 0, 0.025
  // stays.
  return c >= 0.001 ? c : 0;
}

void TVBOCoverUpkeep::Redraw() {
  if (w_.SectionPanel) w_.SectionPanel->Invalidate(VBOChanges({kVBOChangeRedraw}));
}

TCoverRegionOutcome TVBOCoverUpkeep::CalcBetonfedesPolyList(double cover) {
  TVBOWindowData& data = w_.Session->Data;
  // An exact comparison: the same cover again costs neither a rebuild nor a progress window.
  if (cover == data.CoverRegionCover) return TCoverRegionOutcome::Unchanged;
  EnsurePickPolygons();
  std::unique_ptr<TCoverRegionProgress> progress = MakeProgress ? MakeProgress() : nullptr;
  std::string fault;
  const TCoverRegionOutcome outcome = CalcCoverRegion(data, cover, progress.get(), &fault);
  // Frees the progress window before an error message can come up.
  progress.reset();
  if (outcome == TCoverRegionOutcome::Failed)
    ShowError(ProgramText(kTextCoverRegion) + "|" + ProgramText(kTextCoverRegionFailed));
  if (outcome != TCoverRegionOutcome::Unchanged) Redraw();
  return outcome;
}

void TVBOCoverUpkeep::ApplyDiameter(double metres) {
  TColumnBarUpkeep upkeep(*w_.Session);
  // The diameter arrives in metres and is passed on in millimetres: 0.016 becomes 16.
  const TDiameterOutcome o = upkeep.ApplyDiameter(metres * 1000);
  if (o.Outside) ShowError(ProgramText(kTextBarDiameterStep) + "|" + ProgramText(kTextDiameterOutside));
  if (o.Overlap) ShowError(ProgramText(kTextBarDiameterStep) + "|" + ProgramText(kTextDiameterOverlap));
  if (o.Changed > 0) {
    Redraw();
    w_.UpdateActionStates();
  }
}

void TVBOCoverUpkeep::ApplyCoverToBars(double cover) {
  TColumnBarUpkeep upkeep(*w_.Session);
  // The user is asked only when the upkeep finds the question due for this cover; answering no
  // leaves the bars as they are.
  if (!upkeep.CoverQuestionDue(cover)) return;
  if (!AskYesNo(ProgramText(kTextCoverQuestionTitle) + "|" + ProgramText(kTextCoverQuestion1) + "\n" +
                    ProgramText(kTextCoverQuestion2),
                0))
    return;
  const TCoverOutcome o = upkeep.ApplyCoverToBars(cover);
  if (o.Moved > 0 || o.Removed > 0) {
    Redraw();
    w_.UpdateActionStates();
  }
}

void TVBOCoverUpkeep::CoverChanged(double cover) {
  // The outcome is not looked at, so the bars are dealt with even after a failed region.
  CalcBetonfedesPolyList(cover);
  ApplyCoverToBars(cover);
}

int32_t TVBOCoverUpkeep::RemoveInadmissibleBars() {
  TColumnBarUpkeep upkeep(*w_.Session);
  const int32_t removed = upkeep.RemoveInadmissibleBars();
  if (removed > 0 && BarMessage) ShowError(ProgramText(kTextUpkeepWarning) + "|" + ProgramText(kTextBarsOutsideRemoved));
  // Clearing BarMessage silences one call; it is set again here even if nothing was removed.
  BarMessage = true;
  if (removed > 0) Redraw();
  return removed;
}
