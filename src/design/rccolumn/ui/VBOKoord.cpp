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

TMertekObj* VboKoordQuantity(const char* key) {
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::string(q->key) == key) return GetQuantityObject(k);
  return nullptr;
}

// The X, Y and Z labels of the section plane's fields (document texts).
constexpr int32_t kVboKoordLabels[3] = {254, 255, 256};
// Pixels kept between the window and its parent's edges.
constexpr int32_t kVboKoordInset = 4;

}  // namespace

TVBOKoord::TVBOKoord(TComponent* AOwner, TVBOWindowLink* window) : TfrmKoord(AOwner), Window(window) {
  SetName("VBOKoord");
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
  TKoordObj& k = Koord();
  k.SetCoordKind(0);
  k.SetLengthUnit(VboKoordQuantity("XSECTIONSIZE"));
  k.SetAngleUnit(VboKoordQuantity("ANGLE"));
  k.SetViewPlane(kViewYZ);
  k.SetFieldText(TKoordObj::fX, "");
  k.SetFieldText(TKoordObj::fh, "");
  k.SetXYZAbsolute(false);
  k.SetPolarAbsolute(false);
  for (int32_t f = 1; f <= TKoordObj::kFieldCount; ++f)
    k.FieldAvailable[size_t(f - 1)] = f != TKoordObj::fX && f != TKoordObj::fh;
  ShowFields();
  Arrange();
  UpdateColumnCaptions();
}

void TVBOKoord::UpdateColumnCaptions() {
  UpdateCaptions();
  const TMertekObj* unit = Koord().LengthUnit;
  const std::string name = unit ? unit->GetUnitName() : std::string();
  TLabel* labels[3] = {lbX, lbY, lbZ};
  for (int i = 0; i < 3; ++i)
    if (labels[i]) labels[i]->SetCaption(DocumentText(kVboKoordLabels[i]) + "[" + name + "] : ");
}

void TVBOKoord::PlaceDefaultColumn() {
  if (!Parent() || !SectionPanel) return;
  // The section panel's corner in the parent's coordinates.
  int32_t left = SectionPanel->Left(), top = SectionPanel->Top();
  for (TWinControl* p = SectionPanel->Parent(); p && p != Parent(); p = p->Parent()) {
    left += p->Left();
    top += p->Top();
  }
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
