/*
 * Ties the coordinate window to whichever page of the column window is shown. The page flag is
 * read from the window link at each call, so the section panel serves the input page and the
 * active result panel the other one. SectionPanel and Results are set from outside, and the
 * methods do nothing or fall back to the section mode while they are missing.
 */
#include "design/rccolumn/ui/VBOKoord.h"

#include "design/rccolumn/VBOPanelState.h"
#include "design/rccolumn/VBOWindowData.h"
#include "design/rccolumn/ui/VBOTaskPanels.h"
#include "design/rccolumn/ui/VBOWindowLink.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panels.h"
#include "ui/views/TaskCursor.h"

namespace {

// Pixels kept between the window and its parent's edges.
constexpr int32_t kVboKoordInset = 4;

}  // namespace

TVBOKoord::TVBOKoord(TComponent* AOwner, TVBOWindowLink* window) : TfrmKoord(AOwner), Window(window) {
  SetName("VBOKoord");
  // The mode is read at the moment of hiding, so hiding over a view that shows no section does not
  // call the handler.
  OnHide = [this](TObject*) {
    const int32_t mode = ShownMode();
    if (VBOModeShowsSection(mode) && OnHiddenInSectionMode) OnHiddenInSectionMode();
  };
}

int32_t TVBOKoord::ShownMode() const {
  if (!Window || !Window->WindowData().CheckPage || !Results) return int32_t(kVBOModeSection);
  const TVBOEllMultiTaskPanel* p = Results->ActiveResultPanel();
  return p ? int32_t(p->GetMode()) : int32_t(kVBOModeSection);
}

void TVBOKoord::InitFields() {
  InitSectionPlaneFields();
  UpdateColumnCaptions();
}

void TVBOKoord::UpdateColumnCaptions() { UpdateSectionPlaneCaptions(); }

void TVBOKoord::PlaceDefaultColumn() {
  // Both the parent and the section panel must be set beforehand, otherwise the window stays where
  // it is.
  if (!Parent() || !SectionPanel) return;
  // The section panel's corner in the parent's coordinates.
  int32_t left = SectionPanel->Left(), top = SectionPanel->Top();
  for (TWinControl* p = SectionPanel->Parent(); p && p != Parent(); p = p->Parent()) {
    left += p->Left();
    top += p->Top();
  }
  // A panel at 0 that is 800 wide and a window 200 wide give a left edge of 800 - 4 - 200 = 596.
  SetBounds(left + SectionPanel->Width() - kVboKoordInset - Width(),
            top + SectionPanel->Height() - kVboKoordInset - Height(), Width(), Height());
}

void TVBOKoord::GetAllowedRect(TRect& r) {
  if (!Parent()) {
    r = TRect{};
    return;
  }
  r = Parent()->ClientRect();
  r.Left += kVboKoordInset;
  r.Top += kVboKoordInset;
  r.Right -= kVboKoordInset;
  r.Bottom -= kVboKoordInset;
}

void TVBOKoord::OriginMark(bool draw) {
  (void)draw;
  if (!Window) return;
  // The markers are drawn with the panels' pictures: the panels of the page
  // shown draw again.
  if (!Window->WindowData().CheckPage) {
    // Marking and unmarking take the same path, as a new drawing shows the current state.
    if (SectionPanel) SectionPanel->Invalidate(VBOChanges({kVBOChangeRedraw, kVBOChangeRepaint}));
  } else if (Results) {
    Results->InvalidateAll(VBOChanges({kVBOChangeRedraw, kVBOChangeRepaint}));
  }
}

void TVBOKoord::FocusActiveView() {
  TWinControl* target = nullptr;
  if (Window && Window->WindowData().CheckPage && Results)
    target = Results->ActiveResultPanel();
  else
    target = SectionPanel;
  if (target && target->CanFocus()) target->SetFocus();
}
