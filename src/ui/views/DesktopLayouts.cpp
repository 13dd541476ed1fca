// The model view desktop's side of the stored layouts: its panels and
// splitters written as a layout of the model, and rebuilt from one.
#include <algorithm>
#include <cstring>

#include "model/core/KorvDataBase.h"
#include "model/stores/DBReszletObj.h"
#include "platform/vcl/Application.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ViewLayouts.h"
#include "ui/views/Views.h"

namespace {

// Maps a block kind to the view's own store of flags or identifiers, so saving and restoring can
// run over the blocks in one loop. lbArchIdent and lbCount both leave the switch for ArchIdent;
// the loops here stop before lbCount.
TSwapFile& ViewStoreOf(TViewPanel& v, TLayoutBlock b) {
  switch (b) {
    case lbPartsShown: return v.PartsShown;
    case lbSectLinesShown: return v.SectLinesShown;
    case lbSectPlanesShown: return v.SectPlanesShown;
    case lbLayerVisible: return v.LayerVisible;
    case lbLayerIdent: return v.LayerIdent;
    case lbArchVisible: return v.ArchVisible;
    case lbArchIdent:
    case lbCount: break;
  }
  return v.ArchIdent;
}

constexpr int32_t kDisplayKindSections = 4;
constexpr int32_t kDisplayKindModel = 1;
// The stored views must cover more than this share of the desktop.
constexpr double kLeastCoverage = 0.9;

// Whether a layout's run of records lies inside a store of count records.
bool RunInside(int32_t first, int32_t n, int64_t count) {
  // Records count from 1. In a store of 6, a run of 3 may start at 4 (3 <= 3) but not at 5 (4 <=
  // 3). An empty run passes even one past the end, and the 64-bit sum keeps a huge stored number
  // from overflowing.
  return n >= 0 && first >= 1 && int64_t(first) - 1 <= count - n;
}

}  // namespace

// Stores the present desktop as layout a. A stored run of views or splitters is overwritten in
// place when its length still fits; otherwise it is deleted and a new run goes to the end of the
// store. Without a model, or for a number below 1, nothing is written.
void TModellViewDesktop::SaveLayout(int32_t a) {
  if (a < 1 || !Database) return;
  TViewLayoutStore store(*Database);
  const TLayoutCounts c = CurrentLayoutCounts(*Database);
  const int32_t panels = PanelCount(), splitters = SplitterCount();
  // A layout number past the end (a damaged settings record) becomes the next one.
  if (a > store.LayoutCount() + 1) {
    // Layout numbers stay without gaps: with 3 layouts stored, a request for 9 is written as 4,
    // and the desktop takes over that number.
    a = int32_t(store.LayoutCount() + 1);
    SetLayoutIndex(a);
  }
  // Both runs start out as appended ones; only a readable old record with a run inside its store
  // changes that.
  int32_t firstView = int32_t(store.Views().Count() + 1);
  int32_t firstSplitter = int32_t(store.Splitters().Count() + 1);
  TLayoutRec old;
  if (store.ReadLayout(a, old)) {
    if (RunInside(old.FirstView, old.ViewCount, store.Views().Count())) {
      if (old.ViewCount == panels) {
        firstView = old.FirstView;
      } else {
        store.DeleteStoredViews(old.FirstView, old.ViewCount, c);
        // The count is read again because the deletion has just shortened the store; the start
        // worked out above would leave a gap.
        firstView = int32_t(store.Views().Count() + 1);
      }
    }
    if (RunInside(old.FirstSplitter, old.SplitterCount, store.Splitters().Count())) {
      if (old.SplitterCount == splitters) {
        firstSplitter = old.FirstSplitter;
      } else {
        store.DeleteStoredSplitters(old.FirstSplitter, old.SplitterCount);
        firstSplitter = int32_t(store.Splitters().Count() + 1);
      }
    }
  }
  store.WriteLayout(a, {GetActiveIndex(), MaximizedIndex, firstView, panels, firstSplitter, splitters});
  for (int32_t e = 1; e <= panels; ++e) {
    TViewPanel* v = View(e);
    // Record numbers follow panel numbers, so a panel that is no view is passed over without
    // shifting the records of those after it.
    if (!v) continue;
    const int64_t k = int64_t(firstView) + e - 1;
    TViewStateRec r;
    v->GetViewState(r);
    store.WriteView(k, r);
    for (int32_t b = 0; b < lbCount; ++b)
      store.ViewToBlock(TLayoutBlock(b), k, c.n[b], ViewStoreOf(*v, TLayoutBlock(b)));
  }
  for (int32_t f = 1; f <= splitters; ++f) {
    const TSplitPanel* s = GetSplitter(f);
    TSplitterRec r{uint8_t(s->Vertical ? 1 : 0), s->Position, s->Start, s->Length, s->ParentSplitter};
    store.WriteSplitter(int64_t(firstSplitter) + f - 1, r);
  }
}

// Replaces all panels by those of layout a. An unknown number or an empty view store ends in the
// desktop that Reset builds, and so does a failure on the way, which is also passed on to the
// caller.
void TModellViewDesktop::RestoreLayout(int32_t a) {
  ClearPanels();
  TViewLayoutStore store(*Database);
  if (a < 1 || a > store.LayoutCount() || store.Views().Count() == 0) {
    ClearPanels();
    Reset();
    return;
  }
  try {
    store.CheckLayout(a);
    TLayoutRec r;
    store.ReadLayout(a, r);
    // Each splitter divides one area in two, so 2 splitters belong to 3 views. When the counts
    // disagree the division can't be rebuilt, and only the first stored view is shown, over the
    // whole desktop.
    if (r.ViewCount == r.SplitterCount + 1) {
      // The splitters go in before the views, since each view is added with the index of its
      // splitter.
      for (int32_t f = 1; f <= r.SplitterCount; ++f) {
        TSplitterRec s;
        store.ReadSplitter(int64_t(r.FirstSplitter) + f - 1, s);
        AddSplitter(s.Vertical != 0, s.ParentSplitter, s.Position, s.Start, s.Length);
      }
      for (int32_t e = 1; e <= r.ViewCount; ++e) RestoreStoredView(int64_t(r.FirstView) + e - 1, false);
      if (!LayoutCoversDesktop()) throw ELayoutDamaged("the stored views do not cover the desktop");
    } else {
      RestoreStoredView(r.FirstView, true);
    }
    // A view record that can't be read adds no panel, so the single-view branch may end with none.
    if (PanelCount() == 0) {
      ClearPanels();
      Reset();
      return;
    }
    // A stored index outside the panels is brought to the nearest one: with 3 panels 7 becomes 3
    // and 0 becomes 1. The test above ensures that the upper bound is at least 1.
    Activate(std::max(1, std::min(r.ActiveIndex, PanelCount())));
    SetLayoutIndex(a);
    // Posted rather than sent, so the panel is maximized from the message queue, after the layout
    // has been completed here.
    if (TTaskPanel* m = GetPanel(r.MaximizedIndex)) PostMessage(m->Handle(), WM_TASKPANEL_MAXIMIZE, 0, 0);
  } catch (...) {
    ClearPanels();
    Reset();
    throw;
  }
}

// Adds one panel from stored view k; an unreadable record adds nothing. With resetFrame the stored
// frame and splitter are replaced by the full desktop, 0 to 1 in both directions, without a
// splitter.
void TModellViewDesktop::RestoreStoredView(int64_t k, bool resetFrame) {
  TViewLayoutStore store(*Database);
  TViewStateRec r;
  if (!store.ReadView(k, r)) return;
  if (resetFrame) {
    r.Rect[0] = 0, r.Rect[1] = 0, r.Rect[2] = 1, r.Rect[3] = 1;
    r.SplitIndex = 0;
  }
  // The model may have lost its parts or section lines since the layout was stored, so a display
  // that depends on them is switched back here.
  if (Database->Parts().Count() == 0) r.Switches[swPartsDisplay - 1] = 0;
  if (Database->SectionLines().Count() == 0 && r.DisplayKind == kDisplayKindSections) r.DisplayKind = kDisplayKindModel;
  // The frame is taken from the record before the panel repairs the rest.
  RepairViewState(r);
  // The record holds edges while the panel takes a corner and a size: edges 0.25 and 0.75 give a
  // width of 0.5.
  TViewPanel* v =
      AddViewFromRecord(r, r.SplitIndex, r.Rect[0], r.Rect[1], r.Rect[2] - r.Rect[0], r.Rect[3] - r.Rect[1]);
  FillVisibility(k, v);
}

// Copies the stored blocks of view k into the panel's stores, using the model's present counts as
// the block lengths.
void TModellViewDesktop::FillVisibility(int64_t k, TViewPanel* v) {
  TViewLayoutStore store(*Database);
  const TLayoutCounts c = CurrentLayoutCounts(*Database);
  for (int32_t b = 0; b < lbCount; ++b) store.BlockToView(TLayoutBlock(b), k, c.n[b], ViewStoreOf(*v, TLayoutBlock(b)));
  // The background polygons, the shown parts and the sections follow the flags taken.
  v->Invalidate({vcLayerPolys, vcPartFlags, vcSectionFlags});
}

// Adds up the panels' areas as shares of the desktop. Two panels of 0.5 by 1 give 1.0 and pass; if
// one is lost, 0.5 remains and the layout is refused. Overlaps are counted twice.
bool TModellViewDesktop::LayoutCoversDesktop() const {
  double covered = 0;
  for (int32_t i = 1; i <= PanelCount(); ++i) {
    const TTaskPanel* p = GetPanel(i);
    covered += double(p->Frame[2]) * double(p->Frame[3]);
  }
  return covered > kLeastCoverage;
}

// Puts the stored states back into panels that already exist, pairing them by number; no panel or
// splitter is made or removed.
void TModellViewDesktop::ReapplyLayoutViews(int32_t a) {
  TViewLayoutStore store(*Database);
  TLayoutRec r;
  if (!store.ReadLayout(a, r)) return;
  // A record without a panel (the layout changed since) is left alone.
  for (int32_t i = 1; i <= r.ViewCount && i <= PanelCount(); ++i)
    if (TViewPanel* v = View(i)) ReapplyStoredView(int64_t(r.FirstView) + i - 1, v);
}

void TModellViewDesktop::ReapplyStoredView(int64_t k, TViewPanel* panel) {
  TViewLayoutStore store(*Database);
  TViewStateRec r;
  if (!store.ReadView(k, r)) return;
  panel->SetViewState(r);
  FillVisibility(k, panel);
}

int32_t TModellViewDesktop::GetStoredViewCount(int32_t a) const {
  if (!Database) return 0;
  TLayoutRec r;
  if (!TViewLayoutStore(*Database).ReadLayout(a, r)) return 0;
  return std::max(0, r.ViewCount);
}

void TModellViewDesktop::ReadStoredView(int32_t a, int32_t i, TViewStateRec& r) const {
  // Cleared first, so the caller gets an all-zero record when the model, the layout or the view is
  // missing.
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  if (!Database || i < 1) return;
  TViewLayoutStore store(*Database);
  TLayoutRec l;
  if (store.ReadLayout(a, l)) store.ReadView(int64_t(l.FirstView) + i - 1, r);
}

void TModellViewDesktop::WriteStoredView(int32_t a, int32_t i, const TViewStateRec& r) {
  if (!Database || i < 1) return;
  TViewLayoutStore store(*Database);
  TLayoutRec l;
  if (!store.ReadLayout(a, l)) return;
  const int64_t k = int64_t(l.FirstView) + i - 1;
  // Only an existing record is overwritten; a number past the end is dropped instead of
  // lengthening the store.
  if (k >= 1 && k <= store.Views().Count()) store.WriteView(k, r);
}
