/*
 * Shows a floating list of the model's parts or sections, as check boxes that switch them in the
 * active view or as labels that report a click. SetKind collects and sorts the items, and Build
 * then creates one control per item. The controls refer to the items by index, so after SetKind
 * Build must run before they are used again. ItemShown reads the view's flags and SetItem writes
 * them. updating_ keeps changes made by the code from being handled as clicks.
 */
#include "ui/main/frGyResz.h"

#include <algorithm>

#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/stores/DBReszletObj.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/system/SysLocale.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "results/texts/ListItemTexts.h"
#include "ui/main/QuickButtons.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/PartEdits.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {
constexpr int32_t kTextAll = 3143;
constexpr int32_t kSeparatorWidth = 4, kSeparatorSpace = 1;
}  // namespace

// Takes as few columns as the height allows, then evens them out. With room for 8 rows, 10 entries
// need 9 / 8 + 1 = 2 columns and then 9 / 2 + 1 = 5 rows, so 5 and 5 instead of 8 and 2. No
// entries give the default layout.
TGyReszLayout GyReszLayout(int32_t entries, int32_t maxHeight) {
  TGyReszLayout l;
  if (entries <= 0) return l;
  // A window too short for one row still shows one.
  const int32_t rows = std::max(1, (maxHeight - 4) / TfrmGyResz::kRowHeight);
  l.Columns = (entries - 1) / rows + 1;
  l.Rows = (entries - 1) / l.Columns + 1;
  l.Height = l.Rows * TfrmGyResz::kRowHeight + 4;
  return l;
}

TfrmGyResz::TfrmGyResz(TComponent* AOwner, TModellViewDesktop* desktop) : TFloatingTool(AOwner), desktop_(desktop) {
  SetName("frmGyResz");
  HideOnClick = false;
  SetVisible(false);
}

void TfrmGyResz::SetKind(int32_t kind) {
  kind_ = kind;
  items_.clear();
  TKorvDataBase* db = desktop_ ? desktop_->Database.get() : nullptr;
  if (!db) return;
  if (kind == kParts) {
    for (int64_t p = 1; p <= db->Parts().Count(); ++p) items_.push_back({db->Parts().GetPartName(p), int32_t(p)});
  } else if (kind == kSections) {
    // Planes are numbered on after the lines: with 3 lines, plane 2 is item 5. ItemShown and
    // SetItem undo this with the current line count, so the items must be collected again when
    // lines are added or removed.
    const int64_t lines = db->SectionLines().Count();
    for (int64_t i = 1; i <= lines; ++i) items_.push_back({db->SectionLines().GetName(i), int32_t(i)});
    for (int64_t i = 1; i <= db->SectionPlanes().Count(); ++i) {
      TSectionPlaneRec r{};
      db->SectionPlanes().GetPlane(i, r);
      items_.push_back({TDBMetszoSikObj::PlaneName(r), int32_t(lines + i)});
    }
  }
  // The sort is stable, so names that differ only in case keep their store order.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const TItem& a, const TItem& b) { return sys::UpperCase(a.Name) < sys::UpperCase(b.Name); });
}

// An item beyond the end of the view's flags counts as not shown.
bool TfrmGyResz::ItemShown(size_t i) const {
  TViewPanel* v = desktop_ ? desktop_->ActiveView() : nullptr;
  if (!v || i >= items_.size()) return false;
  const int64_t n = items_[i].Number;
  if (kind_ == kParts) return n <= v->PartsShown.Count() && v->PartsShown.GetValue(n);
  const int64_t lines = desktop_->Database->SectionLines().Count();
  if (n <= lines) return n <= v->SectLinesShown.Count() && v->SectLinesShown.GetValue(n);
  return n - lines <= v->SectPlanesShown.Count() && v->SectPlanesShown.GetValue(n - lines);
}

void TfrmGyResz::FreeEntries() {
  for (TCheckBox* b : Boxes) delete b;
  for (TLabel* l : Labels) delete l;
  for (TBevel* s : Separators) delete s;
  delete AllBox;
  Boxes.clear();
  Labels.clear();
  Separators.clear();
  AllBox = nullptr;
}

void TfrmGyResz::Build() {
  FreeEntries();
  updating_ = true;
  // One entry more for the box that switches all items.
  const int32_t entries = int32_t(items_.size()) + (LabelMode ? 0 : 1);
  const TGyReszLayout layout = GyReszLayout(entries, MaxHeight);
  TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas().Font = Font();
  std::vector<TControl*> column;
  int32_t left = 0, top = 2, columnWidth = 0, row = 0;
  // Gives the controls of a finished column its greatest width and moves left past it. A column 80
  // wide at left = 0 gets its line at 81, and the next column starts at 86.
  auto closeColumn = [&](bool last) {
    for (TControl* c : column) c->SetWidth(columnWidth);
    left += columnWidth;
    column.clear();
    columnWidth = 0;
    row = 0;
    if (last) return;
    auto* s = new TBevel(this);
    s->SetParent(this);
    s->SetShape(TBevelShape::bsLeftLine);
    s->SetBounds(left + kSeparatorSpace, 2, kSeparatorWidth, layout.Rows * kRowHeight);
    Separators.push_back(s);
    left += kSeparatorWidth + 2 * kSeparatorSpace;
  };
  // A full column is closed when the next control arrives, so the last column gets no separator,
  // even when it is exactly full.
  auto place = [&](TControl* c, int32_t width) {
    if (row == layout.Rows) closeColumn(false);
    c->SetBounds(left, top + row * kRowHeight, width, kRowHeight);
    column.push_back(c);
    columnWidth = std::max(columnWidth, width);
    ++row;
  };
  for (size_t i = 0; i < items_.size(); ++i) {
    std::string hint;
    if (desktop_ && desktop_->Database) PartDescription(items_[i].Number, "; ", hint);
    const bool shown = ItemShown(i);
    if (LabelMode) {
      auto* l = new TLabel(this);
      l->SetParent(this);
      l->SetAutoSize(false);
      l->SetCaption(items_[i].Name);
      l->SetHint(hint);
      l->SetShowHint(true);
      l->SetEnabled(shown || AllEnabled);
      l->SetColor(clBtnFace);
      l->OnClick = [this, i](TObject*) { LabelClicked(i); };
      place(l, measure.Canvas().TextWidth(items_[i].Name) + 8);
      Labels.push_back(l);
    } else {
      auto* b = new TCheckBox(this);
      b->SetParent(this);
      b->SetCaption(items_[i].Name);
      b->SetHint(hint);
      b->SetShowHint(true);
      b->SetChecked(shown);
      b->OnClick = [this, i](TObject*) { ItemBoxClicked(i); };
      place(b, measure.Canvas().TextWidth(items_[i].Name) + 26);
      Boxes.push_back(b);
    }
  }
  if (!LabelMode) {
    AllBox = new TCheckBox(this);
    AllBox->SetParent(this);
    AllBox->SetAllowGrayed(true);
    AllBox->SetCaption(ProgramText(kTextAll));
    AllBox->SetColor(clBtnHighlight);
    AllBox->Font().Color = clNavy;
    AllBox->OnClick = [this](TObject*) { AllBoxClicked(); };
    place(AllBox, measure.Canvas().TextWidth(ProgramText(kTextAll)) + 26);
  }
  closeColumn(true);
  const int32_t width = std::max(left, 8);
  SetClientWidth(width);
  SetClientHeight(layout.Height);
  // Inside the main window, above or below its anchor.
  int32_t x = AnchorLeft;
  if (TControl* owner = dynamic_cast<TControl*>(Owner())) x = std::min(x, owner->Width() - Width() - 4);
  // The limit of 0 comes last and wins when the tool is wider than its owner. Placed above, the
  // tool ends at AnchorY, which needs the height set just before.
  SetBounds(std::max(0, x), Above ? AnchorY - Height() : AnchorY, Width(), Height());
  updating_ = false;
  UpdateAllBox();
}

void TfrmGyResz::SetItem(size_t i, bool on) {
  TViewPanel* v = desktop_ ? desktop_->ActiveView() : nullptr;
  if (!v || i >= items_.size()) return;
  const int64_t n = items_[i].Number;
  if (kind_ == kParts) {
    v->PartsShown.SetValue(n, on);
    // The parts display is on as long as at least one part is checked.
    v->SetSwitch(swPartsDisplay, CheckedPartCount(*v) > 0 ? 1 : 0);
    v->Invalidate({vcPartFlags});
    RecomputePartFlags(*v);
    return;
  }
  const int64_t lines = desktop_->Database->SectionLines().Count();
  if (n <= lines) v->SectLinesShown.SetValue(n, on);
  else v->SectPlanesShown.SetValue(n - lines, on);
  // Read after the flag is set, so clearing the last shown section turns the section display off.
  bool any = false;
  for (size_t k = 0; k < items_.size() && !any; ++k) any = ItemShown(k);
  v->SetDisplayKind(any ? uint8_t(kSectionDisplayKind) : 0);
  v->Invalidate({vcRepaint, vcSectionFlags});
  v->Repaint();
}

void TfrmGyResz::ItemBoxClicked(size_t i) {
  if (updating_ || i >= Boxes.size()) return;
  SetItem(i, Boxes[i]->Checked());
  UpdateAllBox();
}

void TfrmGyResz::AllBoxClicked() {
  if (updating_ || !AllBox) return;
  // A grayed box counts as on: with AllowGrayed, a click on an empty box leads to the grayed state
  // first, and UpdateAllBox then makes it checked.
  const bool on = AllBox->State() != TCheckBoxState::cbUnchecked;
  // Changing a box in code can fire its OnClick; ItemBoxClicked returns while updating_ is set,
  // and SetItem is called here instead.
  updating_ = true;
  for (size_t i = 0; i < Boxes.size(); ++i) {
    Boxes[i]->SetChecked(on);
    SetItem(i, on);
  }
  updating_ = false;
  UpdateAllBox();
}

void TfrmGyResz::UpdateAllBox() {
  if (!AllBox) return;
  size_t checked = 0;
  for (TCheckBox* b : Boxes) checked += b->Checked();
  const TCheckBoxState s = checked == 0                ? TCheckBoxState::cbUnchecked
                           : checked == Boxes.size()   ? TCheckBoxState::cbChecked
                                                       : TCheckBoxState::cbGrayed;
  if (AllBox->State() == s) return;
  const bool was = updating_;
  // The earlier value is put back rather than false, so a caller that has the flag set keeps it.
  updating_ = true;
  AllBox->SetState(s);
  updating_ = was;
}

void TfrmGyResz::LabelClicked(size_t i) {
  if (i >= Labels.size() || !(Labels[i]->Enabled() || AllEnabled)) return;
  if (OnItemClick) OnItemClick(this, items_[i].Number);
}

// Showing does not create the entries: Build must have run, as hiding frees them. Hiding a tool
// that is already hidden leaves the focus alone.
void TfrmGyResz::SetVisible(bool v) {
  if (!v && Visible()) {
    TFloatingTool::SetVisible(false);
    // Hiding frees the entries; the view gets the keyboard back.
    FreeEntries();
    if (TViewPanel* view = desktop_ ? desktop_->ActiveView() : nullptr) view->FocusPanel();
    return;
  }
  TFloatingTool::SetVisible(v);
}
