// Protects the view panel's state record (a file format: it must round-trip byte for byte and a damaged one must be repaired, never applied as read), its drawing factory, its change dispatcher, the background layers it shows, the depth order, the fitting of the window, the result pages, and a map's polygons packed once for its list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "graphics/devices/DevGl.h"
#include "graphics/devices/ProjObj.h"
#include "platform/gdi/Metafile.h"
#include "platform/types/GraphicsTypes.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "foundation/background/GeomList.h"
#include "foundation/background/LayerListFile.h"
#include "loads/data/LoadRecords.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "ui/controls/KvComp00.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewLists.h"
#include "ui/views/Views.h"
#include "ui/views/tests/LoneViewFixture.h"
#include "ui/views/tests/ResultFileFixture.h"

namespace {

// Exercises a view panel on a small model. Many tests change the model or a setting, mark bits
// with Invalidate, run DispatchChanges for the bit they want and read the view's tables; pending
// bits that the wanted one depends on are brought up to date first. Tests of painting put their
// own TStdDrawing subclass in view->Drawing to record, abort or fail passes, or compare pixels of
// the bitmap. ResultUpdateProc, BindResultObjectsProc and ProcessBar are shared by the whole
// program, so a test that sets one puts it back to null.
class ViewPanel : public TLoneViewTest {};

}  // namespace

TEST_F(ViewPanel, NewViewStartsFromTheDefaults) {
  TViewStateRec r;
  view->GetViewState(r);
  // Switches are numbered from 1 and stored from 0, so switch 4 is entry 3. The plus makes a
  // temporary value, which the macro can bind to whatever the field's alignment, and prints a byte
  // as a number.
  EXPECT_EQ(+r.Switches[4 - 1], 1);
  EXPECT_EQ(+r.Switches[19 - 1], 0);
  EXPECT_EQ(+r.Window[0], -1);
  EXPECT_EQ(+r.Window[3], 15);
  EXPECT_EQ(+r.Pages[1].Component, 173);
  EXPECT_EQ(+r.ScaleFactors[199], 1);
  ASSERT_NE(view->Drawing, nullptr);
  // The cast gives the address of the view's TDrawingView base, the type the drawing keeps its
  // pointer in.
  EXPECT_EQ(view->Drawing->View, static_cast<TDrawingView*>(view));
}

TEST_F(ViewPanel, StateRecordRoundTripsByteForByte) {
  TViewStateRec a;
  view->GetViewState(a);
  a.Switches[18] = 1;
  a.Window[0] = 2, a.Window[1] = 3, a.Window[2] = 40, a.Window[3] = 30;
  a.ViewKind = 1;
  a.Case = 4, a.Step = 2, a.DisplayKind = 3, a.AnalysisKind = 1, a.EnvelopeKind = 2, a.Component = 17;
  a.DrawingKind = 7;  // a result drawing: drawn by the model drawing for now, but kept
  a.Pages[3].Case = 9;
  a.Levels[5][30] = 2.5f;
  a.ColourCounts[5] = 7;
  a.ScaleModes[5] = 1;
  a.LegendLeft = 120, a.InfoTop = 9;
  // Nonzero reserved bytes show whether the view carries them through; zeros would also match a
  // record that was cleared and filled again.
  a.Reserved1[0] = 0x11;
  a.Reserved2[126] = 0x22;
  a.RenderMode = 1;
  view->SetViewState(a);
  TViewStateRec b;
  view->GetViewState(b);
  // Comparing byte by byte instead of with one memcmp names the offset of the first field that did
  // not survive.
  for (size_t i = 0; i < sizeof a; ++i)
    ASSERT_EQ(reinterpret_cast<const uint8_t*>(&a)[i], reinterpret_cast<const uint8_t*>(&b)[i]) << "offset " << i;
}

TEST_F(ViewPanel, AStoredResultIsNumberedByTheResultSetsAndWrittenBackAsRead) {
  fixture::BuildGrid(db, 2, 2);
  fixture::WriteResultSets(db, 1 << 2);
  TViewStateRec a;
  view->GetViewState(a);
  // Case and Step are stored as the entry in the result sets and the increment within it. The view
  // turns 1 and 2 into a result number and a load case for its own use, but must write the stored
  // pair back.
  a.AnalysisKind = 2, a.Case = 1, a.Step = 2, a.EnvelopeKind = 0, a.DisplayKind = 1, a.Component = 1;
  view->SetViewState(a);
  EXPECT_EQ(view->ResultNumber, 2);  // the second increment of the first entry
  EXPECT_EQ(view->CaseId, 3);        // which analysed load case 3
  TViewStateRec b;
  view->GetViewState(b);
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

TEST_F(ViewPanel, DamagedRecordIsRepairedBeforeUse) {
  TViewStateRec a;
  view->GetViewState(a);
  // Three kinds of damage in one record: a coordinate that is not a number, a component number far
  // too high and a negative count. They must come back as a finite window, component 1 and count
  // 0.
  a.Window[1] = std::numeric_limits<double>::quiet_NaN();
  a.Component = 5000;
  a.ColourCounts[0] = -4;
  view->SetViewState(a);
  TViewStateRec b;
  view->GetViewState(b);
  for (double w : b.Window) EXPECT_TRUE(std::isfinite(w));
  EXPECT_GT(+b.Window[2], +b.Window[0]);  // an empty window is fitted
  EXPECT_EQ(+b.Component, 1);
  EXPECT_EQ(+b.ColourCounts[0], 0);
}

TEST_F(ViewPanel, DispatchOfNothingOrOfRedrawPartsChangesNothing) {
  const uint64_t before = view->Invalid.Mask();
  // A finished dispatch returns 1, even with nothing to do; a failed one returns 0.
  EXPECT_EQ(view->DispatchChanges({}), 1);
  EXPECT_EQ(view->DispatchChanges({0, 1, 2, 3}), 1);
  EXPECT_EQ(view->Invalid.Mask(), before);
}

TEST_F(ViewPanel, PartFlagsShowThePartsMembersWithTheirNodesAndEdges) {
  for (double x : {0.0, 1.0, 2.0, 5.0}) db.Nodes().AddNode({x, 0, 0}, 0, false, 0);
  fixture::AddLine(db, 1, 2);
  fixture::AddLine(db, 2, 3);
  fixture::AddLine(db, 3, 1);
  fixture::AddSurface(db, {1, 2, 3}, {1, 2, 3}, ekPlate);
  // The part lists the surface alone. Its three edges and three nodes have to be found through it,
  // while node 4 belongs to the part that is not shown.
  db.Parts().AddNamedPart("deck", {{pmSurface, 1}});
  db.Parts().AddNamedPart("mast", {{pmNode, 4}});
  // Entry n of PartsShown belongs to part n: the first is shown, the second hidden.
  view->PartsShown.Add(1);
  view->PartsShown.Add(0);
  view->SetSwitch(swPartsDisplay, 1);
  view->Invalidate({vcFlagSizes, vcPartFlags});
  // The flag tables need their sizes before part flags can be written into them, so the pending
  // vcFlagSizes is handled too although it is not asked for.
  ASSERT_EQ(view->DispatchChanges({vcPartFlags}), 1);
  EXPECT_FALSE(view->Invalid.Has(vcPartFlags));
  EXPECT_FALSE(view->Invalid.Has(vcFlagSizes));  // dispatched first
  EXPECT_TRUE(view->Invalid.Has(vcPositions));
  EXPECT_TRUE(view->IsSurfaceShown(1));
  for (int64_t l = 1; l <= 3; ++l) EXPECT_TRUE(view->IsLineShown(l)) << l;
  for (int64_t n = 1; n <= 3; ++n) EXPECT_TRUE(view->IsNodeShown(n)) << n;
  EXPECT_FALSE(view->IsNodeShown(4));
}

TEST_F(ViewPanel, FailedUpdateLeavesItsBitAndTheLaterOnesPending) {
  // Stands in for the update of result data and throws at bit 15, which comes before the other two
  // bits, so the dispatch ends before reaching them.
  ResultUpdateProc = [](TViewPanel*, int32_t bit) {
    if (bit == 15) throw std::runtime_error("no results");
  };
  view->Invalidate({15, vcFlagSizes, vcPositions});
  EXPECT_EQ(view->DispatchChanges({15, vcFlagSizes, vcPositions}), 0);
  ResultUpdateProc = nullptr;
  EXPECT_TRUE(view->Invalid.Has(vcFlagSizes));
  EXPECT_TRUE(view->Invalid.Has(vcPositions));
  EXPECT_EQ(view->DispatchChanges({15, vcFlagSizes, vcPositions}), 1);  // a later dispatch handles them
  EXPECT_FALSE(view->Invalid.Has(vcFlagSizes));
  EXPECT_FALSE(view->Invalid.Has(vcPositions));
}

TEST(DepthList, SortsByDepthWithTiesBrokenByTheOtherCorner) {
  struct TCase {
    bool descending;
    std::vector<int32_t> order;
  };
  // Boxes along y (axis 2): index, smallest, largest.
  const double boxes[][3] = {{1, 0, 4}, {2, 2, 4}, {3, -1, 1}, {4, -1, 6}};
  // Descending goes by the largest value: 6, then 4 twice, then 1; in the tie box 2 precedes box 1
  // because its smallest value 2 is above 0. Ascending goes by the smallest: -1 twice, then 0 and
  // 2; box 3 precedes box 4 because it ends at 1 and not at 6.
  for (const TCase& c : {TCase{true, {4, 2, 1, 3}}, TCase{false, {3, 4, 1, 2}}}) {
    TTakartListaObj list;
    list.Create();
    for (const auto& b : boxes) {
      // The other two axes hold the same numbers in all boxes, so a sort by the wrong axis would
      // find nothing but ties.
      THiddenLineRec r{0, int32_t(b[0]), {9, b[1], 9}, {-9, b[2], -9}};
      list.Append(&r);
    }
    SortDepthList(list, 2, c.descending);
    std::vector<int32_t> got;
    // The count runs from 1, but Records() is a plain array from 0.
    for (int64_t i = 1; i <= list.Count(); ++i) got.push_back(int32_t(list.Records()[i - 1].Index));
    EXPECT_EQ(got, c.order) << "descending " << c.descending;
  }
}

TEST_F(ViewPanel, DepthListHoldsTheShownElementsSortedForTheView) {
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({1, 5, 0}, 0, false, 0);
  db.Nodes().AddNode({0, 2, 1}, 0, false, 0);
  fixture::AddLine(db, 1, 2);  // depth (y) 0..5
  fixture::AddLine(db, 2, 3);  // 2..5
  fixture::AddLine(db, 3, 1);  // 0..2
  // Element type 0: not in the list, and neither are its edges (plain surface edges).
  for (const auto& [a, b] : {std::pair{1, 2}, {2, 3}, {3, 1}}) fixture::AddLine(db, a, b);
  fixture::AddSurface(db, {1, 2, 3}, {4, 5, 6}, ekPlain);
  view->Invalidate({vcFlagSizes, vcDepthList, vcDepthSort});
  // The sort alone is asked for; the flag sizes and the list it works on are pending and must be
  // made first.
  ASSERT_EQ(view->DispatchChanges({vcDepthSort}), 1);
  ASSERT_EQ(view->HiddenList.Count(), 3);
  const THiddenLineRec* r = view->HiddenList.Records();
  // Axes are numbered from 1, so 2 is y, the line of sight of the X-Z view.
  EXPECT_EQ(view->DepthCoord, 2);
  EXPECT_TRUE(view->DepthDescending);  // X-Z view: the far side first
  EXPECT_EQ(+r[0].Index, 2);  // farthest reach 5 shared with line 1, nearer reach 2 against 0
  EXPECT_EQ(+r[1].Index, 1);
  EXPECT_EQ(+r[2].Index, 3);
  EXPECT_FALSE(view->Invalid.Has(vcDepthSort));
}

TEST_F(ViewPanel, ModelExtentOfAnEmptyModelAndOfOneNode) {
  double l, b, r, t;
  view->GetModelExtent(l, b, r, t);
  // With nothing to measure the view falls back on a default window, and HasModelExtent tells this
  // apart from a measured one.
  EXPECT_EQ(l, -1);
  EXPECT_EQ(b, -0.5);
  EXPECT_EQ(r, 25);
  EXPECT_EQ(t, 15);
  EXPECT_FALSE(view->HasModelExtent());
  db.Nodes().AddNode({3, 7, 4}, 0, false, 0);  // X-Z view: x 3, z 4 on the screen
  view->Invalidate({vcFlagSizes, vcPositions});  // as the desktop does after a model change
  view->GetModelExtent(l, b, r, t);
  EXPECT_TRUE(view->HasModelExtent());
  // A single point has no size, so the extent reaches 0.5 to each side of it: x 3 gives 2.5 to 3.5
  // and z 4 gives 3.5 to 4.5.
  EXPECT_DOUBLE_EQ(l, 2.5);
  EXPECT_DOUBLE_EQ(r, 3.5);
  EXPECT_DOUBLE_EQ(b, 3.5);
  EXPECT_DOUBLE_EQ(t, 4.5);
  // A second node level with it: the fitted window spans the two and is centred on their height.
  db.Nodes().AddNode({11, 7, 4}, 0, false, 0);
  view->Invalidate({vcFlagSizes, vcPositions});
  view->FitView(false, false);
  const TProjector& p = *view->Projector();
  EXPECT_NEAR(p.WinLeft, 3, 1e-9);
  EXPECT_NEAR(p.WinRight, 11, 1e-9);
  // The two nodes give no height, so the bottom and top follow from the panel's shape; just their
  // middle is fixed by the model.
  EXPECT_NEAR((p.WinBottom + p.WinTop) / 2, 4, 1e-9);
}

TEST_F(ViewPanel, FitCentresAModelThatFitsAndKeepsItWhenAsked) {
  db.Nodes().AddNode({10, 0, 2}, 0, false, 0);
  db.Nodes().AddNode({14, 0, 6}, 0, false, 0);
  view->Projector()->SetWindowExact(0, 0, 40, 20);
  // The model, x 10 to 14 and z 2 to 6, lies inside the 40 by 20 window, so a fit that may keep
  // the window leaves it alone.
  view->FitView(true, true);  // inside and kept
  EXPECT_DOUBLE_EQ(view->Projector()->WinLeft, 0);
  // Without permission to keep it the window moves to the model's centre (12, 4), but its width
  // stays 40: a model that fits is not zoomed.
  view->FitView(true, false);
  const TProjector& p = *view->Projector();
  EXPECT_NEAR((p.WinLeft + p.WinRight) / 2, 12, 1e-9);
  EXPECT_NEAR((p.WinBottom + p.WinTop) / 2, 4, 1e-9);
  EXPECT_NEAR(p.WinRight - p.WinLeft, 40, 1e-9);
}

TEST_F(ViewPanel, EnsurePointVisibleMovesTheWindowOnlyForAPointOutside) {
  view->Projector()->SetWindowExact(0, 0, 40, 20);
  EXPECT_FALSE(view->EnsurePointVisible(false, 10, 10));
  // The point becomes the centre of the window, with the size unchanged; the window does not just
  // move as far as needed to include it.
  EXPECT_TRUE(view->EnsurePointVisible(false, 100, -50));
  const TProjector& p = *view->Projector();
  EXPECT_NEAR((p.WinLeft + p.WinRight) / 2, 100, 1e-9);
  EXPECT_NEAR((p.WinBottom + p.WinTop) / 2, -50, 1e-9);
  EXPECT_NEAR(p.WinRight - p.WinLeft, 40, 1e-9);
}

// Turning, panning or zooming a view is no change of the model: before and
// after the first paint it marks the view's pictures stale and the model
// neither modified nor its results stale.
TEST_F(ViewPanel, ProjectionChangeMarksThePicturesNotTheModel) {
  int notices = 0;
  db.OnChanged = [&](TKorvDataBase*) { ++notices; };
  // The building of the fixture may have left this flag set, so it is cleared for the check after
  // the loop to speak of the projection alone.
  db.ClearChanges({ckModified});
  for (const bool firstPaint : {true, false}) {
    view->FirstPaint = firstPaint;
    // Both bits are cleared in each round, so finding them set again can be put down to the
    // projector's notice.
    view->Validate({vcDepthSort, vcPositions});
    view->ProjectorChanged(view->Projector(), pcRotation);
    EXPECT_TRUE(view->Invalid.Has(vcDepthSort)) << firstPaint;
    EXPECT_TRUE(view->Invalid.Has(vcPositions)) << firstPaint;
    view->ProjectorChanged(view->Projector(), pcWindowPos);
  }
  EXPECT_EQ(notices, 0);
  EXPECT_FALSE(db.PendingChanges.Has(ckModified));
  // The callback holds a reference to the local counter, while the model lives until the fixture
  // goes.
  db.OnChanged = nullptr;
}

TEST_F(ViewPanel, AFrozenViewIsNotDrawnUntilEntered) {
  struct TCountingDrawing : TStdDrawing {
    using TStdDrawing::TStdDrawing;
    void Paint(uint32_t) override { ++paints; }
    int paints = 0;
  };
  auto drawing = std::make_unique<TCountingDrawing>(view->GdiDevice(), view, 0);
  // The view takes over the drawing, so a plain pointer is kept for reading the counter; it is
  // valid while the view keeps this drawing.
  TCountingDrawing* d = drawing.get();
  view->Drawing = std::move(drawing);
  view->Invalidate({vcSuspended, vcRepaint});
  view->PaintGDI();
  EXPECT_EQ(d->paints, 0);
  // A skipped paint must leave both bits set. Were the repaint bit cleared here, the view would
  // have nothing to draw once it is entered.
  EXPECT_TRUE(view->Invalid.Has(vcSuspended));
  // Giving the view the focus is what enters it; the queued messages are handled before the result
  // is checked. Entering lifts the freeze but does not draw by itself.
  view->SetFocus();
  Application->ProcessMessages();
  EXPECT_FALSE(view->Invalid.Has(vcSuspended));
  EXPECT_TRUE(view->Invalid.Has(vcRepaint));
  view->PaintGDI();
  EXPECT_EQ(d->paints, 1);
  EXPECT_FALSE(view->Invalid.Has(vcRepaint));
}

TEST_F(ViewPanel, ANarrowPanelIsNotDrawn) {
  view->SetBounds(0, 0, 19, 200);
  view->SetLegendVisible(true);
  view->Invalidate({vcRepaint});
  view->PaintGDI();
  EXPECT_FALSE(view->LegendVisible());
  // Nothing can be drawn at 19 pixels, yet the repaint counts as done; otherwise it would stay
  // pending for as long as the panel is this narrow.
  EXPECT_FALSE(view->Invalid.Has(vcRepaint));
}

TEST_F(ViewPanel, PageRecordFollowsTheResultsThatExist) {
  struct TCase {
    uint8_t kind;
    int present;  // bit k: results of analysis kind k exist
    uint8_t expectKind;
    int32_t expectComponent;
  };
  fixture::BuildGrid(db, 2, 2);
  // Kind 1 with its own results is kept; with results of kind 2 alone it turns into kind 2 with
  // component 1. Kind 3 turns into 4 with component 171. Where no substitute exists the kind
  // becomes 0 and the component stays, as for kind 5, which does not fall back on kind 1.
  for (const TCase& c : {TCase{1, 1 << 1, 1, 3}, TCase{1, 1 << 2, 2, 1}, TCase{1, 0, 0, 3}, TCase{3, 1 << 4, 4, 171},
                         TCase{4, 0, 0, 3}, TCase{5, 1 << 1, 0, 3}}) {
    fixture::WriteResultSets(db, c.present);
    TPageRecord r{c.kind, 3, 0, 0, 2, 2, 3};
    view->PageRecords[0] = r;
    view->CheckPageRecord(0);
    EXPECT_EQ(+view->PageRecords[0].AnalysisKind, c.expectKind) << int(c.kind) << " " << c.present;
    EXPECT_EQ(+view->PageRecords[0].Component, c.expectComponent) << int(c.kind) << " " << c.present;
  }
  // Reinforcement components without reinforcement parameters in the model show nothing.
  fixture::WriteResultSets(db, 1 << 1);
  // Results of kind 1 exist, so the page keeps its analysis kind. What is missing is the data for
  // component 81, and just the display kind drops to 0.
  view->PageRecords[3] = TPageRecord{1, 3, 0, 0, 1, 1, 81};
  view->CheckPageRecord(3);
  EXPECT_EQ(+view->PageRecords[3].DisplayKind, 0);
  EXPECT_EQ(+view->PageRecords[3].AnalysisKind, 1);
  fixture::WriteResultSets(db, 0);
  // The record of this page was checked while results existed; selecting it now must notice that
  // they are gone.
  view->SelectResultPage(0);  // no results at all
  EXPECT_EQ(view->AnalysisKind, 0);
}

TEST_F(ViewPanel, CopyTakesTheStateAndThePartFlags) {
  view->PartsShown.Add(1);
  view->PartsShown.Add(0);
  view->SetSwitch(19, 1);
  view->Projector()->SetWindowExact(1, 2, 30, 20);
  view->SetStoredWindow(1, 2, 30, 20);
  // The four fractions place the copy in the right half of the parent: left 0.5, top 0, width 0.5,
  // height 1.
  TViewPanel* copy = TViewPanel::CreateCopy(view, 0.5f, 0, 0.5f, 1);
  copy->SetParent(form);
  EXPECT_EQ(copy->GetSwitch(19), 1);
  ASSERT_EQ(copy->PartsShown.Count(), 2);
  EXPECT_TRUE(copy->PartsShown.GetValue(1));
  // The two entries differ, so a copy that took the length but not the values would be noticed.
  EXPECT_FALSE(copy->PartsShown.GetValue(2));
  EXPECT_EQ(copy->StoredWindow[2], 30);
}

TEST(ViewLists, FlagsDeleteAndModesCompileTheirLists) {
  // The flags are bits, and one bit can stand for several lists, as 0x20 does for four. A bit
  // without lists, 0x200, gives an empty answer.
  EXPECT_EQ(ViewListsToDelete(0x20), (std::vector<int32_t>{1004, 1012, 1003, 1009}));
  EXPECT_EQ(ViewListsToDelete(0x101), (std::vector<int32_t>{1007, 1011}));
  EXPECT_TRUE(ViewListsToDelete(0x200).empty());
  struct TCase {
    uint8_t mode;
    bool interactive;
    std::vector<int32_t> lists;
  };
  for (const TCase& c : {TCase{0, false, {1001, 1012, 1002, 1010, 1006, 1003, 1004, 1009, 1011}},
                         TCase{1, true, {1002, 1006, 1003, 1004, 1011}}, TCase{2, false, {1007, 1008}},
                         TCase{3, true, {1008}}}) {
    const std::vector<int32_t> lists = ViewListsToCompile(c.mode, c.interactive);
    // Order matters as well as content: the lists are compiled in this sequence, and an abort
    // leaves out those after it.
    EXPECT_EQ(lists, c.lists) << int(c.mode) << c.interactive;
    // Every list compiled interactively has its reduced parts.
    for (int32_t n : lists) EXPECT_NE(c.interactive ? FindViewList(n)->InteractiveParts : 1u, 0u) << n;
  }
  EXPECT_EQ(FindViewList(1005), nullptr);
}

namespace {
// Records the parts of every pass, and aborts the pass of the given parts.
struct TPartsDrawing : TStdDrawing {
  using TStdDrawing::TStdDrawing;
  std::vector<uint32_t> passes;
  uint32_t abortAt = 0;
  bool fail = false;
  // Stays at -1 while no pass has run with a progress bar in place, which differs from a bar with
  // no open run, 0.
  int64_t progressRuns = -1;  // open runs of the progress bar while drawing
  void Paint(uint32_t parts) override {
    // Recorded before the throw and the abort, so the failing pass is in the list too.
    passes.push_back(parts);
    if (ProcessBar) progressRuns = ProcessBar->Depth();
    if (fail) throw std::runtime_error("drawing");
    // Written at each pass, so the mark of an earlier abort is gone once a pass with other parts
    // runs.
    Aborted = parts == abortAt ? 1 : 0;
  }
};
}  // namespace

TEST_F(ViewPanel, ListsAreCompiledOnceAndAgainOnlyWhenTheirFlagsAsk) {
  auto drawing = std::make_unique<TPartsDrawing>(view->GdiDevice(), view, 0);
  TPartsDrawing* d = drawing.get();
  view->Drawing = std::move(drawing);
  view->MarkInvalid(kGLAll);
  view->PaintGL();
  // The nine wireframe lists, then the grid on the bitmap (on a cleared
  // picture while the view shows it) and the overlay.
  const uint32_t grid = view->GetSwitch(4) && view->GetViewKind() != 3 ? kPartBackground | kPartGrid : kPartGrid;
  // One pass for each list that ViewListsToCompile gives for mode 0, in its order: list 1001 draws
  // parts 0x0011, list 1012 parts 0x2000, list 1002 parts 0x0020, and so on to 1011 with 0x8000.
  const std::vector<uint32_t> first = {0x0011, 0x2000, 0x0020, 0x0200, 0x0040, 0x0400, 0x1000, 0x0800, 0x8000};
  ASSERT_GE(d->passes.size(), first.size());
  EXPECT_EQ(std::vector<uint32_t>(d->passes.begin(), d->passes.begin() + 9), first);
  EXPECT_EQ(d->passes[9], grid);
  d->passes.clear();
  // The flag 0x40 asks for two lists, 1012 and 1004, so two passes come before the grid. The other
  // seven lists are used as compiled and must not cause a pass.
  view->MarkInvalid(kGLRender | 0x40);
  view->PaintGL();
  EXPECT_EQ(std::vector<uint32_t>(d->passes.begin(), d->passes.begin() + 2), (std::vector<uint32_t>{0x2000, 0x1000}));
  EXPECT_EQ(d->passes[2], grid);
}

namespace {
// Draws a colour map of tilted polygons in the results' list (parts 0x0020) on the OpenGL
// device, and counts how often it was asked to.
struct TMapDrawing : TStdDrawing {
  using TStdDrawing::TStdDrawing;
  int32_t maps = 0;
  void Paint(uint32_t parts) override {
    // The same drawing is also called for other lists and for the grid on the bitmap. Leaving
    // those passes out makes the counter the number of times the map's list was compiled.
    if (!(parts & 0x0020) || !dynamic_cast<TGlPaintDevice*>(Device)) return;
    ++maps;
    const TColor colours[] = {clRed, clLime, clBlue, clYellow, clFuchsia, clAqua};
    TPaintDevice& d = *Device;
    d.BeginPaint();
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 6; ++j) {
        // Tiles of 2 by 2 without gaps: 8 columns from x = -1 to 15 and 6 rows from y = -1 to 11.
        const double x = 2 * i - 1, y = 2 * j - 1;
        // The corner heights lie in one plane, since 0.3 and -0.2 add up to the 0.1 of the
        // opposite corner, so the tile is tilted but flat.
        const TVector3 pts[4] = {{x, y, 0}, {x + 2, y, 0.3}, {x + 2, y + 2, 0.1}, {x, y + 2, -0.2}};
        // Shifting the colour by i + j gives neighbouring tiles different colours. The pen takes
        // the same one, so no outline of another colour crosses the map.
        d.Brush.Color = colours[(i + j) % 6];
        d.Pen.Color = d.Brush.Color;
        d.Pen.Changed();
        d.Polygon3D(4, pts);
      }
    d.EndPaint();
  }
};

// Reads the picture row by row from the top, so two results of equal size can be compared as whole
// pictures.
std::vector<TColor> PanelPixels(TViewPanel& v) {
  std::vector<TColor> px;
  for (int y = 0; y < v.Bitmap()->Height(); ++y)
    for (int x = 0; x < v.Bitmap()->Width(); ++x) px.push_back(v.Bitmap()->Pixel(x, y));
  return px;
}
}  // namespace

// A map's polygons are packed once, when its list is made: a repaint that changes nothing draws
// the same picture from the same arrays, and a changed map (its list's flag) packs them again in
// place of the old ones.
TEST_F(ViewPanel, AMapsPolygonsArePackedOnceAndReplacedWhenTheMapChanges) {
  auto drawing = std::make_unique<TMapDrawing>(view->GdiDevice(), view, 0);
  TMapDrawing* d = drawing.get();
  view->Drawing = std::move(drawing);
  TGlPaintDevice* gl = view->GlDevice();
  view->MarkInvalid(kGLAll);
  view->PaintGL();
  const std::vector<TColor> first = PanelPixels(*view);
  // BatchesKept counts the packings made so far and KeptBatchCount those held at the moment. They
  // agree after the first paint and part when a list is packed again.
  const size_t packed = gl->BatchesKept();
  EXPECT_EQ(d->maps, 1);
  EXPECT_GT(packed, 0u);
  EXPECT_EQ(gl->KeptBatchCount(), packed);
  int coloured = 0;
  // Two empty pictures would be equal as well, so the comparisons below mean something only if the
  // map is seen here.
  for (TColor c : first) coloured += c == clRed || c == clLime || c == clBlue;
  EXPECT_GT(coloured, 100) << "the map shows";

  // This flag asks for a new picture but for no list, so the count of map passes stays at 1 and no
  // array is packed.
  view->MarkInvalid(kGLRender);
  view->PaintGL();
  EXPECT_EQ(d->maps, 1);
  EXPECT_EQ(gl->BatchesKept(), packed);
  EXPECT_TRUE(PanelPixels(*view) == first);

  // The bit 0x08 belongs to the results' list. It is drawn and packed a second time: the total
  // doubles, while the number held stays the same because the old arrays are dropped.
  view->MarkInvalid(kGLRender | 0x08);
  view->PaintGL();
  EXPECT_EQ(d->maps, 2);
  EXPECT_EQ(gl->BatchesKept(), 2 * packed);
  EXPECT_EQ(gl->KeptBatchCount(), packed);
  EXPECT_TRUE(PanelPixels(*view) == first);
}

TEST_F(ViewPanel, AbortedCompilingStopsAndFreezesTheWaitingView) {
  auto drawing = std::make_unique<TPartsDrawing>(view->GdiDevice(), view, 0);
  TPartsDrawing* d = drawing.get();
  view->Drawing = std::move(drawing);
  d->abortAt = 0x0020;
  // An aborted pass freezes a view that still waits to be painted, so the repaint has to be
  // pending before the lists are compiled.
  view->Invalidate({vcRepaint});
  TGLPanelStatusSet flags = kGLAll;
  // Compiling makes OpenGL calls, which need the view's context to be current. PaintGL is not
  // involved here, so the test takes and releases it itself.
  view->MakeCurrent();
  const bool done = view->CompileLists(flags);
  view->ReleaseCurrent();
  EXPECT_FALSE(done);
  // The third pass is the aborted one; none of the six lists after it is begun.
  EXPECT_EQ(d->passes, (std::vector<uint32_t>{0x0011, 0x2000, 0x0020}));
  EXPECT_TRUE(view->Invalid.Has(vcSuspended));
}

TEST(ViewMetafile, PanelIsScaledToFillThePageInsideItsMargins) {
  struct TCase {
    int32_t w, h, dpi, expectW, expectH;
  };
  // 190 mm at 96 dpi is 718.1 pixels, 277 mm is 1046.9.
  for (const TCase& c : {TCase{300, 200, 96, 718, 478}, TCase{200, 600, 96, 348, 1046}, TCase{100, 100, 192, 1436, 1436},
                         TCase{0, 0, 96, 718, 718}}) {
    int32_t w = 0, h = 0;
    // The smaller of the two scales counts, and fractions are cut off. For 300 by 200 the width
    // decides: 718.1 / 300 = 2.394, and 200 x 2.394 = 478.7 gives 478. For 200 by 600 the height
    // decides: 1046.9 / 600 = 1.745, which makes the width 348. A panel without a size is treated
    // as a square.
    ViewMetafileSize(c.w, c.h, c.dpi, c.dpi, w, h);
    EXPECT_EQ(w, c.expectW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.expectH) << c.w << "x" << c.h;
  }
}

TEST_F(ViewPanel, WireframeMetafileHoldsTheModelDrawingAndItsFrame) {
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({10, 0, 5}, 0, false, 0);
  fixture::AddLine(db, 1, 2);
  auto drawing = std::make_unique<TPartsDrawing>(view->GdiDevice(), view, 0);
  TPartsDrawing* d = drawing.get();
  view->Drawing = std::move(drawing);
  std::unique_ptr<TMetafile> m = view->CreateViewMetafile();
  ASSERT_NE(m, nullptr);
  // A metafile is drawn in one pass with all parts together, unlike the picture, which is put
  // together from lists.
  EXPECT_EQ(d->passes, (std::vector<uint32_t>{kAllParts}));
  int32_t w = 0, h = 0;
  ViewMetafileSize(view->Width(), view->Height(), view->GdiDevice()->DpiX, view->GdiDevice()->DpiY, w, h);
  EXPECT_EQ(m->Width(), w);
  EXPECT_EQ(m->Height(), h);
  EXPECT_GT(m->SaveToEmf().size(), 200u);  // the frame at least
}

TEST_F(ViewPanel, MetafileNamesItsMakerAndModelAndItsProgressBarGoesAlsoOnFailure) {
  ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
  OpenTextTables();
  TProcessBar bar(form);
  ProcessBar = &bar;
  // Declared after the bar and so run before the bar is destroyed, which keeps ProcessBar from
  // pointing at a dead object. It also runs when an assertion leaves the test early.
  TScopeExit restore{[] {
    ProcessBar = nullptr;
    CloseTextTables();
    ProgramDir.clear();
  }};
  auto drawing = std::make_unique<TPartsDrawing>(view->GdiDevice(), view, 0);
  TPartsDrawing* d = drawing.get();
  view->Drawing = std::move(drawing);
  std::unique_ptr<TMetafile> m = view->CreateViewMetafile();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->CreatedBy, "Korvan 7.0, Oltrix Kft.");
  // Searching backwards from position 0 can match at the very start alone, so this asks whether
  // the text begins with the word.
  EXPECT_EQ(m->Description.rfind("Model ", 0), 0u) << m->Description;
  EXPECT_EQ(d->progressRuns, 1) << "the bar shows while the view is drawn";
  EXPECT_EQ(bar.Depth(), 0);
  d->fail = true;
  // The error of the drawing has to reach the caller, and the run of the progress bar opened for
  // it has to be closed on the way out.
  EXPECT_THROW(view->CreateViewMetafile(), std::runtime_error);
  EXPECT_EQ(bar.Depth(), 0);
  EXPECT_THROW(view->CopyToClipboard(), std::runtime_error);
  EXPECT_EQ(bar.Depth(), 0);
}

namespace {
// A filled square across the line of sight of the X-Z view, in the lists of surfaces.
struct TSquareDrawing : TStdDrawing {
  using TStdDrawing::TStdDrawing;
  void Paint(uint32_t parts) override {
    // The square goes into the surface list of the OpenGL device and is left out on the plane
    // device, so the depth the view finds comes from the OpenGL picture.
    if (!(parts & 0x0010) || Device == GDIDevice) return;
    const TVector3 square[4] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    Device->Polygon3D(4, square);
  }
  TPaintDevice* GDIDevice = nullptr;
};
}  // namespace

TEST_F(ViewPanel, TheDrawingSeesPointsBehindADrawnSurfaceAsHidden) {
  // These nodes are not drawn by the test's drawing; they give the model an extent round the
  // square for FitView to work with.
  for (TVector3 p : {TVector3{-1, -1, -1}, TVector3{1, 1, 1}}) db.Nodes().AddNode(p, 0, false, 0);
  view->SetRenderMode(1);
  auto drawing = std::make_unique<TSquareDrawing>(view->GdiDevice(), view, 0);
  // Has to be set before the drawing is moved into the view, since Paint compares its current
  // device with this one.
  drawing->GDIDevice = view->GdiDevice();
  view->Drawing = std::move(drawing);
  view->Invalidate({vcFlagSizes, vcPositions});
  view->FitView(false, false);
  view->MarkInvalid(kGLAll);
  view->PaintGL();
  // The question is asked through the interface that drawings hold of their view. Depth is y here:
  // the square lies at 0 and the viewer on the negative side.
  TDrawingView& seen = *view;
  EXPECT_TRUE(seen.PointVisible({0.2, -0.5, 0.1}, 1)) << "in front of the square";
  EXPECT_FALSE(seen.PointVisible({0.2, 0.5, 0.1}, 1)) << "behind it";
}

TEST_F(ViewPanel, PartFlagsAreSavedAppliedAndRestored) {
  view->PartsShown.Add(1);
  view->PartsShown.Add(0);
  // Saves the entries 1, 0 with the parts display off; both are checked at the end, since applying
  // flags also turns the display on.
  view->SavePartFlags();
  TSwapBool other;
  other.Create();
  other.Add(0);
  other.Add(1);
  // The list has one entry for each part, as PartsShown has, and takes its place; the part flags
  // are left to the next dispatch.
  view->ApplyPartFlags(other);
  EXPECT_TRUE(view->Switches.On(swPartsDisplay));
  EXPECT_FALSE(view->PartsShown.GetValue(1));
  EXPECT_TRUE(view->PartsShown.GetValue(2));
  EXPECT_TRUE(view->Invalid.Has(vcPartFlags));
  other.Add(1);  // another length: the flags stay
  view->ApplyPartFlags(other);
  EXPECT_TRUE(view->PartsShown.GetValue(2));
  // Brings back the saved entries and also the switch that applying had turned on.
  EXPECT_TRUE(view->RestorePartFlags());
  EXPECT_TRUE(view->PartsShown.GetValue(1));
  EXPECT_FALSE(view->PartsShown.GetValue(2));
  EXPECT_FALSE(view->Switches.On(swPartsDisplay));
}

TEST_F(ViewPanel, NewEntitiesJoinTheShownPartsOnly) {
  for (int i = 0; i < 4; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
  db.Parts().AddNamedPart("shown", {{pmNode, 1}});
  db.Parts().AddNamedPart("hidden", {{pmNode, 2}});
  view->PartsShown.Add(1);
  view->PartsShown.Add(0);
  view->AddRangeToShownParts(2, pmNode, 3);  // parts display off: nothing
  EXPECT_EQ(db.Parts().MemberCount(1), 1);
  view->SetSwitch(swPartsDisplay, 1);
  view->AddRangeToShownParts(2, pmNode, 3);
  const int32_t listed[] = {0, 2, -1};
  view->AddListToShownParts(3, pmNode, listed);
  // The range and the list together add three members to the one the shown part had. The hidden
  // part keeps its single node.
  EXPECT_EQ(db.Parts().MemberCount(1), 4);
  EXPECT_EQ(db.Parts().MemberCount(2), 1);
}

TEST_F(ViewPanel, LayerFlagsFollowDeletedAndAddedLayers) {
  // Bit 0x01 makes a layer visible and bit 0x08 sets its LayerIdent entry; the third layer has
  // both.
  for (uint16_t f : {0x01, 0x08, 0x09}) {
    TLayerRec r{};
    r.Flags = f;
    view->AddLayerFlags(r);
  }
  ASSERT_EQ(view->LayerVisible.Count(), 3);
  EXPECT_TRUE(view->LayerIdent.GetValue(2));
  EXPECT_FALSE(view->LayerVisible.GetValue(2));
  TSwapLong kept;
  kept.Create();
  kept.Add(1);
  kept.Add(0);
  view->DeleteLayerFlags(kept);  // another length: nothing
  EXPECT_EQ(view->LayerVisible.Count(), 3);
  // With 1, 0, 1 the list has an entry for each of the three layers and the 0 removes the second.
  // The third moves down to entry 2, recognised by having both flags set.
  kept.Add(1);
  view->DeleteLayerFlags(kept);
  ASSERT_EQ(view->LayerVisible.Count(), 2);
  EXPECT_TRUE(view->LayerVisible.GetValue(2));
  EXPECT_TRUE(view->LayerIdent.GetValue(2));
}

TEST_F(ViewPanel, BackgroundPolygonsOfTheViewsVisibleLayersAreIndexedByTheWindow) {
  TGeomList& background = db.Background();
  for (int32_t l = 1; l <= 2; ++l) background.AddLayer(l, "L" + std::to_string(l), 0, 1, 0.1f, 1);
  // Both lines are on layer 1. The near one runs from (0, 0) to (2, 1) on the screen, inside the
  // window, and the far one lies at 50 to 60.
  TGeomLineRec near{{1, -1, -1, -1.0f}, {0, 0, 0}, {2, 0, 1}}, far{{1, -1, -1, -1.0f}, {50, 0, 50}, {60, 0, 50}};
  TGeomLineRec hidden{{2, -1, -1, -1.0f}, {0, 0, 0}, {1, 0, 1}};
  for (TGeomLineRec* r : {&near, &far, &hidden}) background.Lines().AppendRecord(r);
  view->LayerVisible.Clear();
  view->LayerVisible.Add(1);
  view->LayerVisible.Add(0);  // the view hides layer 2
  // Keeps the dispatch from fitting the depth range, which could move the projector's target.
  view->FitDepth = false;
  view->Projector()->SetWindowExact(-1, -1, 10, 10);
  view->Invalidate({vcLayerPolys, vcWindowIndex});
  ASSERT_EQ(view->DispatchChanges({vcWindowIndex}), 1);
  // The layer decides what is collected, near and far alike; the window decides what is indexed.
  // So two polygons are held and the index names the first of them.
  ASSERT_EQ(view->LayerPolys.Count(), 2);
  ASSERT_EQ(view->LayerPolysScr.Count(), 2);
  ASSERT_EQ(view->WinLayerPolys.Count(), 1);
  EXPECT_EQ(view->WinLayerPolys.GetValue(1), 1);
  TAzonPoliRec e{};
  ASSERT_TRUE(view->LayerPolysScr.GetEntry(1, e));
  // The third coordinate is z, and the near line ends at z = 1.
  EXPECT_EQ(+e.Max[2], 1);
}

// A model with background drawings seen in a new view: every layer starts
// hidden, a shown layer is drawn in its colour into the view's OpenGL
// picture and a hidden one is not, and a layer added later takes its own
// entry and shows at the next paint.
TEST(ViewPanelLayers, ShownBackgroundLayersAreDrawnInTheViewsPicture) {
  TKorvDataBase db;
  db.Create();
  TGeomList& background = db.Background();
  // Colours by layer: a rectangle on the shown layer, its diagonals on the hidden one.
  const int32_t shown = background.AddLayer(1, "SHOWN", int32_t(clRed), 0, 0.25f, 1);
  const int32_t hidden = background.AddLayer(2, "HIDDEN", int32_t(clBlue), 0, 0.25f, 1);
  // Appends a line as one record with its layer and two end points; the colour comes from the
  // layer.
  auto line = [&](int32_t layer, TVector3 a, TVector3 b) {
    TGeomLineRec r{{layer, -1, -1, -1.0f}, a, b};
    background.Lines().AppendRecord(&r);
  };
  const TVector3 corners[4] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 6}, {0, 0, 6}};
  for (int k = 0; k < 4; ++k) line(shown, corners[k], corners[(k + 1) % 4]);
  line(hidden, corners[0], corners[2]);
  line(hidden, corners[1], corners[3]);
  auto file = std::make_unique<TDXFFileRec>();
  file->FileName = "plan.dxf";
  file->Layers.Add(shown);
  file->Layers.Add(hidden);
  // The reference stays valid after the move below, because the record itself does not change its
  // place when its ownership passes on. A layer is added through it later.
  TDXFFileRec& plan = *file;
  background.DXFFiles().Add(std::move(file));
  TForm* form = new TForm(nullptr);
  // Declared after the model and so run before the model is destroyed: the view goes first, also
  // when an assertion ends the test early.
  TScopeExit free{[form] {
    form->Free();
    Application->ProcessMessages();
  }};
  auto* view = new TViewPanel(form, nullptr, 0, 0, 0, 1, 1, &db);
  view->SetParent(form);
  view->Create();
  view->SetBounds(0, 0, 300, 200);
  Application->ProcessMessages();
  ASSERT_EQ(view->LayerVisible.Count(), 2);
  ASSERT_EQ(view->LayerIdent.Count(), 2);
  EXPECT_FALSE(view->LayerVisible.GetValue(shown));
  EXPECT_FALSE(view->LayerVisible.GetValue(hidden));
  // Marks all lists for compiling and paints before counting, so changed layer flags are in the
  // picture. Just pixels of exactly this colour count.
  auto pixels = [&](TColor c) {
    view->MarkInvalid(kGLAll);
    view->PaintGL();
    const TBitmap& b = *view->Bitmap();
    int n = 0;
    for (int32_t y = 0; y < b.Height(); ++y)
      for (int32_t x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == c;
    return n;
  };
  view->LayerVisible.SetValue(shown, true);
  // Setting the entry does not renew the polygons collected from the layers, so they are marked
  // here, before the fit needs their extent.
  view->Invalidate({vcLayerPolys});
  view->FitView(false, false);
  // The shown drawing is the view's extent; a margin round it for the picture.
  const TProjector& p = *view->Projector();
  EXPECT_NEAR(std::min(p.WinLeft, p.WinRight), 0, 1e-6);
  EXPECT_NEAR(std::max(p.WinLeft, p.WinRight), 10, 1e-6);
  // One unit of margin on each side keeps the outline off the border of the picture, where part of
  // it could be cut away.
  view->Projector()->SetWindowExact(-1, -1, 11, 7);
  const int red = pixels(clRed);
  view->Bitmap()->SaveToPng(std::string(KORVAN_BIN_DIR) + "/../view-background-layers.png");
  EXPECT_GT(red, 500);  // the rectangle's outline
  EXPECT_EQ(pixels(clBlue), 0);
  // A layer that comes later (a drawing read in) gets the entry of its number.
  const int32_t added = background.AddLayer(3, "ADDED", int32_t(clLime), 0, 0.25f, 1);
  line(added, {5, 0, 0}, {5, 0, 6});
  plan.Layers.Add(added);
  TLayerRec r{};
  ASSERT_TRUE(background.GetLayerRecord(added, r));
  // The view keeps a flag entry for each layer, and this call gives it the one for the new layer.
  // Without it the view would still have two.
  view->AddLayerFlags(r);
  ASSERT_EQ(view->LayerVisible.Count(), 3);
  EXPECT_TRUE(view->LayerVisible.GetValue(added));
  EXPECT_GT(pixels(clLime), 50);
  EXPECT_EQ(pixels(clBlue), 0);
  // In perspective the plane devices' polygons are the projected points.
  view->SetViewKind(kViewPersp);
  view->SetViewAngles(20, 0, 30);
  view->Invalidate({vcPositions});
  view->FitView(false, false);
  EXPECT_GT(pixels(clRed), 200);
  view->Bitmap()->SaveToPng(std::string(KORVAN_BIN_DIR) + "/../view-background-layers-perspective.png");
  // Equal totals mean that point 2 in one store is the same corner as point 2 in the other, which
  // the comparison below relies on.
  ASSERT_EQ(view->LayerPolysScr.SubItemTotal(), view->LayerPolys.SubItemTotal());
  TVector3 world{}, seen{}, projected{};
  view->LayerPolys.DataStore().Get(2, &world);
  view->LayerPolysScr.DataStore().Get(2, &seen);
  view->ProjectPoint(world, projected);
  EXPECT_EQ(seen, projected);
  // In a plane view a projected point can coincide with its model point; under these angles it
  // must not, so the match above shows a real projection.
  EXPECT_NE(seen, world);
}

TEST_F(ViewPanel, PositionsAndTheWindowIndexFollowTheModelAndTheWindow) {
  for (TVector3 p : {TVector3{0, 0, 0}, TVector3{10, 0, 0}, TVector3{100, 0, 0}, TVector3{100, 0, 50}})
    db.Nodes().AddNode(p, 0, false, 0);
  fixture::AddLine(db, 1, 2);  // inside
  fixture::AddLine(db, 2, 3);  // leaves the window
  fixture::AddLine(db, 3, 4);  // outside
  view->FitDepth = false;
  view->Projector()->SetWindowExact(-1, -1, 20, 20);
  view->Invalidate({vcFlagSizes, vcPositions, vcWindowIndex});
  ASSERT_EQ(view->DispatchChanges({vcWindowIndex}), 1);
  ASSERT_EQ(view->NodePos.Count(), 4);
  ASSERT_EQ(view->LineMidPos.Count(), 3);
  TVector3 mid{};
  view->LineMidPos.GetCoord(2, mid);
  // The middle of 10 and 100. It lies outside the window, although the line itself starts inside.
  EXPECT_EQ(mid, (TVector3{55, 0, 0}));
  auto listed = [](const TSwapLong& l) {
    std::vector<int32_t> v;
    for (int64_t i = 1; i <= l.Count(); ++i) v.push_back(l.GetValue(i));
    return v;
  };
  EXPECT_EQ(listed(view->WinNodes), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(listed(view->WinLines), (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(view->NodeFlags.HasFlag(2, kViewInWindow));
  EXPECT_FALSE(view->NodeFlags.HasFlag(3, kViewInWindow));
  EXPECT_FALSE(view->LineFlags.HasFlag(3, kViewInWindow));
  // The polyline table keeps an entry for a line outside the window too, so a line's number can be
  // used as its index.
  EXPECT_EQ(view->WinLinePolys.Count(), 3);  // one entry per line
}

TEST_F(ViewPanel, FrameModelPictureShowsItsBarsInTheXZView) {
  // A portal frame: two columns and a beam, in the X-Z plane.
  for (TVector3 p : {TVector3{0, 0, 0}, TVector3{0, 0, 4}, TVector3{6, 0, 4}, TVector3{6, 0, 0}})
    db.Nodes().AddNode(p, 0, false, 0);
  for (auto [a, b] : {std::pair{1, 2}, {2, 3}, {3, 4}}) fixture::AddLine(db, a, b, lkBeam);
  view->Invalidate({vcFlagSizes, vcPositions});
  view->FitView(false, false);
  view->MarkInvalid(kGLAll);
  view->PaintGL();
  TBitmap* b = view->Bitmap();
  ASSERT_NE(b, nullptr);
  b->SaveToPng(std::string(KORVAN_BIN_DIR) + "/../view-frame-xz.png");
  // The beam's middle, at (3, 0, 4), is drawn in another colour than the background.
  view->GdiDevice()->SelectViewport(2);
  // In the X-Z view the plane coordinates are x and z, so the beam's middle is given as (3, 4).
  const TPoint at = view->GdiDevice()->WorldToDevice(3, 4);
  const int32_t x = at.x, y = at.y;
  // A pixel near the corner serves as the background, because the frame does not reach there.
  const TColor background = b->Pixel(5, 5);
  bool drawn = false;
  // Two pixels to either side allow for rounding in the conversion and for the width of the line.
  for (int dy = -2; dy <= 2; ++dy) drawn = drawn || b->Pixel(x, y + dy) != background;
  EXPECT_TRUE(drawn) << x << "," << y;
  // The same frame in a perspective view: still inside the picture after the fit.
  view->SetViewKind(kViewPersp);
  view->SetViewAngles(20, 0, 30);
  view->Invalidate({vcPositions});
  view->FitView(false, false);
  view->MarkInvalid(kGLAll);
  view->PaintGL();
  b->SaveToPng(std::string(KORVAN_BIN_DIR) + "/../view-frame-perspective.png");
  int32_t lit = 0;
  // Every second pixel in both directions is enough to tell that the frame is in the picture.
  for (int32_t py = 0; py < b->Height(); py += 2)
    for (int32_t px = 0; px < b->Width(); px += 2) lit += b->Pixel(px, py) != background ? 1 : 0;
  EXPECT_GT(lit, 20);
}

TEST_F(ViewPanel, MovedNodesAndLinesArePlacedAndIndexedAlone) {
  for (TVector3 p : {TVector3{0, 0, 0}, TVector3{10, 0, 0}, TVector3{100, 0, 0}}) db.Nodes().AddNode(p, 0, false, 0);
  fixture::AddLine(db, 2, 3);
  view->FitDepth = false;
  view->Projector()->SetWindowExact(-1, -1, 20, 20);
  view->Invalidate({vcFlagSizes, vcPositions, vcWindowIndex});
  view->DispatchChanges({vcWindowIndex});
  ASSERT_FALSE(view->NodeFlags.HasFlag(3, kViewInWindow));
  db.Nodes().SetCoord(3, {15, 0, 5});  // moved into the window
  view->Invalidate({vcPositions});
  const int32_t moved[] = {3};
  // Places the given node alone and clears the position bit, so the next dispatch does not compute
  // all positions again. The caller therefore has to name each node that moved.
  view->UpdateMovedNodes(moved);
  EXPECT_FALSE(view->Invalid.Has(vcPositions));
  TVector3 p{};
  view->NodePos.GetCoord(3, p);
  EXPECT_EQ(p, (TVector3{15, 0, 5}));
  EXPECT_TRUE(view->NodeFlags.HasFlag(3, kViewInWindow));
  // A node that enters the window is added at the end of the index, which is not sorted again.
  EXPECT_EQ(view->WinNodes.GetValue(view->WinNodes.Count()), 3);
  const int32_t line[] = {1};
  // Follows the nodes because the midpoint is taken from their new positions: (10 + 15) / 2 = 12.5
  // and (0 + 5) / 2 = 2.5.
  view->UpdateMovedLines(line);
  view->LineMidPos.GetCoord(1, p);
  EXPECT_EQ(p, (TVector3{12.5, 0, 2.5}));
  EXPECT_TRUE(view->LineFlags.HasFlag(1, kViewInWindow));
}

TEST_F(ViewPanel, SupportsAreCollectedByKindAndMode) {
  for (int i = 0; i < 3; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
  for (int32_t node : {1, 2, 3}) {
    TSupportRec r{};
    r.Node = node;
    // Support 2 is of kind 1 and the others are of kind 0, so a selection by kind has to skip one
    // in the middle.
    r.Kind = node == 2 ? 1 : 0;
    db.Supports().AddSupport(r);
  }
  db.Supports().Flags().SetFlags(3, kFlagsSelected);
  TSwapLong list;
  list.Create();
  EXPECT_EQ(view->CollectSupports(0x0001, list, 0), 2);  // kind 0: supports 1 and 3
  EXPECT_EQ(list.GetValue(2), 3);
  // The first argument has one bit for each kind, so 3 takes both, and mode 2 narrows them to the
  // selected ones. The list is filled afresh: its first entry is now support 3.
  EXPECT_EQ(view->CollectSupports(0x0003, list, 2), 1);  // selected
  EXPECT_EQ(list.GetValue(1), 3);
}

TEST_F(ViewPanel, LoadsAreCollectedAndSortedByKindTargetAndValue) {
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({1, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({2, 0, 0}, 0, false, 0);
  fixture::AddLine(db, 1, 2);
  fixture::AddLine(db, 2, 3);
  // The value's place and type in the record depend on the kind of load, so it is copied as bytes
  // to the offset given. The caller's literal decides the type: 2 is stored as an integer and 2.0f
  // as a float.
  auto add = [&](int32_t loadCase, uint8_t kind, int32_t entity, size_t offset, auto value) {
    TTeherRec r{};
    r.Case = loadCase, r.Kind = kind, r.Entity = entity;
    std::memcpy(reinterpret_cast<uint8_t*>(&r) + offset, &value, sizeof value);
    db.Loads().Append(&r);
    db.Loads().SetFlag(db.Loads().Count(), kFlagsSelected, false);
  };
  add(1, 3, 2, 33, -5.0f);  // 1
  add(1, 3, 2, 33, 2.0f);   // 2
  add(1, 1, 1, 33, 0);      // 3
  add(1, 1, 1, 33, 2);      // 4
  add(1, 3, 1, 33, 9.0f);   // 5
  add(2, 3, 1, 33, 1.0f);   // 6: another case
  add(1, 3, 2, 33, -1.0f);  // 7
  TSwapLong list;
  list.Create();
  auto listed = [&] {
    std::vector<int32_t> v;
    for (int64_t i = 1; i <= list.Count(); ++i) v.push_back(list.GetValue(i));
    return v;
  };
  std::bitset<256> some;
  some.set(1).set(3);
  // Kind 1: the one with the flag first; kind 3 on line 2: positive first, then the smaller magnitude.
  EXPECT_EQ(view->CollectLoads(list, 0, some, 1), 6);
  EXPECT_EQ(listed(), (std::vector<int32_t>{4, 3, 5, 2, 7, 1}));
  std::bitset<256> full;
  // The full set has gaps at 2 and 14. Leaving out one of the other kinds would make it a partial
  // set, which is sorted by value as well.
  full.set(1);
  for (int k = 3; k <= 13; ++k) full.set(size_t(k));
  for (int k = 15; k <= 34; ++k) full.set(size_t(k));
  view->CollectLoads(list, 0, full, 1);  // the full set: kind and target only
  // Loads of equal kind and target stay in the order of their numbers.
  EXPECT_EQ(listed(), (std::vector<int32_t>{3, 4, 5, 1, 2, 7}));
  db.Lines().SetFlag(2, kFlagsSelected, true);
  // None of the loads is selected itself; they are taken because the line they act on is.
  EXPECT_EQ(view->CollectLoads(list, 2, some, 1), 3);
  EXPECT_EQ(listed(), (std::vector<int32_t>{2, 7, 1}));
}

TEST_F(ViewPanel, SupportDepthBoxReachesTheEndsOfItsArms) {
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  TSupportRec r{};
  r.Node = 1;
  r.Stiffness[0] = 1e10;  // fixed along x: a 9-pixel arm
  r.Stiffness[5] = 1e10;  // fixed about z: an 18-pixel arm
  db.Supports().AddSupport(r);
  view->Invalidate({vcFlagSizes, vcDepthList, vcDepthSort});
  ASSERT_EQ(view->DispatchChanges({vcDepthSort}), 1);
  ASSERT_EQ(view->HiddenList.Count(), 1);
  const THiddenLineRec& h = view->HiddenList.Records()[0];
  EXPECT_EQ(+h.Kind, 2);
  // World length of one pixel, without the sign that the direction of the axis may give it.
  const double px = std::abs(view->GdiDevice()->PixelsToWorldX(1));
  EXPECT_NEAR(h.BoxMax[0] - h.BoxMin[0], 9 * px, 1e-9);  // the x arm
  EXPECT_NEAR(h.BoxMax[2] - h.BoxMin[2], 18 * px, 1e-9);  // the arm of the rotation about z
  // No arm points along y, so the box is flat in the direction of sight.
  EXPECT_NEAR(h.BoxMax[1] - h.BoxMin[1], 0, 1e-9);
}

namespace {
// Every node moves by (0, 0, 1) per unit of result number.
class TLiftedNodes : public TViewResultObjects {
 public:
  // Kind 0 gets the displacement; for others the answer is false, which leaves them where the
  // model has them.
  bool Translation(int32_t kind, int64_t, int32_t result, TVector3& t) const override {
    if (kind != 0) return false;
    t = {0, 0, double(result)};
    return true;
  }
  // Emptying the list says that there are no sections along the bar, so a deformed line is drawn
  // from its two ends.
  void BarSections(int64_t, int32_t, int32_t, std::vector<TBarSection>& sections) const override { sections.clear(); }
};
// Lives as long as the program, since the binding function below cannot capture anything and the
// view keeps the pointer it returns.
TLiftedNodes liftedNodes;
}  // namespace

TEST_F(ViewPanel, DeformedShapeMovesThePositionsAndTheLinePolylines) {
  fixture::BuildGrid(db, 2, 1, false);
  fixture::WriteResultSets(db, 1 << 1);
  BindResultObjectsProc = [](TKorvDataBase*, uint8_t, uint8_t) -> const TViewResultObjects* { return &liftedNodes; };
  db.ModelSettings.ResultScales[6] = 3;
  view->FitDepth = false;
  view->Projector()->SetWindowExact(-10, -10, 10, 10);
  view->SetResultCase(1, 2, false, 0, 1);  // result 2: lifted by 2 x 3
  view->SetDisplayKind(1);
  view->SetDeformedMode(1);
  view->Invalidate({vcFlagSizes, vcPositions, vcWindowIndex});
  ASSERT_EQ(view->DispatchChanges({vcWindowIndex}), 1);
  BindResultObjectsProc = nullptr;
  TVector3 p{};
  view->NodePos.GetCoord(2, p);
  // Result 2 lifts the node by 2, and the scale 3 makes that 6; x and y stay.
  EXPECT_EQ(p, (TVector3{1, 0, 6}));
  view->LineMidPos.GetCoord(1, p);
  EXPECT_EQ(p.z, 0);  // midpoints have no displacement of their own here
  // A line drawn deformed keeps its polyline in the window index.
  db.Lines().SetKind(1, lkBeam);
  view->Invalidate({vcWindowIndex});
  ASSERT_EQ(view->DispatchChanges({vcWindowIndex}), 1);
  TAzonPoliRec e{};
  ASSERT_TRUE(view->WinLinePolys.GetEntry(1, e));
  // The result objects give no sections in between, so the polyline is made of the two end points.
  EXPECT_EQ(+e.VertexCount, 2);
  // Without the result objects the model stays where it is.
  view->BindResultObjects(false);
  view->Invalidate({vcPositions});
  ASSERT_EQ(view->DispatchChanges({vcPositions}), 1);
  view->NodePos.GetCoord(2, p);
  EXPECT_EQ(p.z, 0);
}

TEST_F(ViewPanel, InterfacesAndLineSupportsJoinTheWindowIndexAndTheDepthList) {
  for (TVector3 p : {TVector3{0, 0, 0}, TVector3{4, 0, 0}, TVector3{0, 0, 1}, TVector3{4, 0, 1}})
    db.Nodes().AddNode(p, 0, false, 0);
  fixture::AddLine(db, 1, 2);
  fixture::AddLine(db, 3, 4);
  TInterfaceRec joint{};
  joint.Kind = ikLines;
  joint.Side1 = 1;
  joint.Side2 = 2;
  db.Interfaces().AddInterface(joint);
  TSupportRec support{};
  // A support of this kind stands along a line, and Ref names that line where a support at a node
  // would use Node.
  support.Kind = 5;
  support.Ref = 1;
  support.Stiffness[0] = 1e10;
  db.Supports().AddSupport(support);
  view->FitDepth = false;
  view->Projector()->SetWindowExact(-1, -1, 6, 3);
  view->Invalidate({vcFlagSizes, vcPositions, vcWindowIndex, vcDepthList});
  ASSERT_EQ(view->DispatchChanges({vcWindowIndex, vcDepthList}), 1);
  ASSERT_EQ(view->WinInterfaces.Count(), 1);
  EXPECT_EQ(view->WinSupports.Count(), 1);
  std::vector<int> kinds;
  // Points into the array of the depth list, so it may be used just until that list is made again.
  const THiddenLineRec* interface = nullptr;
  for (int64_t i = 0; i < view->HiddenList.Count(); ++i) {
    const THiddenLineRec& h = view->HiddenList.Records()[i];
    kinds.push_back(h.Kind);
    if (h.Kind == 3) interface = &h;
  }
  // Two lines, the line support on either side of its line, the interface.
  EXPECT_EQ(kinds, (std::vector<int>{0, 0, 2, 2, 3}));
  ASSERT_NE(interface, nullptr);
  EXPECT_EQ(+interface->BoxMin[0], 0);
  EXPECT_EQ(+interface->BoxMax[0], 4);
  EXPECT_EQ(+interface->BoxMax[2], 1);  // both lines
  // Out of the window: not indexed.
  view->Projector()->SetWindowExact(10, 10, 20, 20);
  view->Invalidate({vcWindowIndex});
  ASSERT_EQ(view->DispatchChanges({vcWindowIndex}), 1);
  EXPECT_EQ(view->WinInterfaces.Count(), 0);
}

TEST_F(ViewPanel, ColourScaleIsRebuiltFromTheComponentsSettings) {
  view->AnalysisKind = 1;
  view->Component = 9;
  view->SetDisplayKind(2);
  view->SetComponentColourCount(9, 5);
  view->SetComponentScaleMode(9, 3);
  // The part membership is current, so the ranges given here stay.
  view->DispatchChanges({vcPartFlags});
  // Ranges are stored from 0, so entry 8 belongs to component 9.
  view->ModelRanges[8] = {-10, 30};
  view->RebuildColourScale();
  // A colour map: one band per level, from the palette's lowest to its highest colour.
  EXPECT_EQ(view->Colours[0], 0);
  EXPECT_EQ(view->Colours[1], 3);
  EXPECT_EQ(view->Colours[5], 28);
  EXPECT_EQ(view->Colours[6], 30);
  // The lowest level lies about 0.0001 below the smallest value, so a result of exactly -10 is
  // still above it and gets a band.
  EXPECT_FLOAT_EQ(view->Levels[1], float(-10 - 10.0001 * 1e-5));
  TLevels stored{};
  view->GetComponentLevels(9, stored);
  // The rebuilt levels are also stored with the component, so that they can be read back by its
  // number.
  EXPECT_EQ(stored, view->Levels);
  // Diagrams of one fewer band; the reversed half of an animation reverses them.
  view->SetDisplayKind(1);
  view->AnimReversed = true;
  view->RebuildColourScale();
  EXPECT_EQ(view->Colours[0], 30);
  EXPECT_EQ(view->Colours[5], 0);
}

TEST_F(ViewPanel, ResultBitsUpdateOnceInTheirPlaceAndRebuildTheScale) {
  // Static because a function without captures has to reach it, and emptied first because a
  // repeated run would find the old entries.
  static std::vector<int32_t> updated;
  updated.clear();
  ResultUpdateProc = [](TViewPanel*, int32_t bit) { updated.push_back(bit); };
  view->AnalysisKind = 1;
  view->Component = 9;
  view->SetDisplayKind(2);
  view->SetComponentColourCount(9, 3);
  view->SetDeformedMode(1);
  // The positions are made current here, so that their bit, checked below, can have been set by
  // the new displacements alone.
  view->Validate({vcPositions});
  view->Invalidate({15, vcResults, 26, 27});
  ASSERT_EQ(view->DispatchChanges({15, vcResults, 27}), 1);
  ResultUpdateProc = nullptr;
  EXPECT_TRUE(view->Invalid.Has(vcPositions));  // new displacements move the deformed shape
  EXPECT_FALSE(view->Invalid.Has(vcResults));
  EXPECT_FALSE(view->Invalid.Has(15));
  EXPECT_FALSE(view->Invalid.Has(27));
  EXPECT_FALSE(view->Invalid.Has(26));  // 27 dispatched it in its place
  // Displacements and the vibration run build no buffers; the others do, once.
  EXPECT_EQ(updated, (std::vector<int32_t>{15, 27}));
  // The count comes from the component's own setting, which the dispatch has taken into the scale.
  EXPECT_EQ(view->ColourCount, 3);
}

namespace {
// A desktop of view panels over one model, split by copying the panel.
class TViewDesktop : public TTaskDesktop {
 public:
  TViewDesktop(TComponent* owner, TWinControl* parent, TKorvDataBase* db) : TTaskDesktop(owner, parent), db_(db) {}
  void CreateFirstPanel() override { AddPanel(TViewPanel::CreateDefault(Owner(), this, 0, 0, 0, 1, 1, db_)); }
  // A split copies the panel it divides, so both halves start with the same state. The cast holds
  // because this desktop creates view panels and no others.
  void CreateSplitPanel(TTaskPanel* source, float l, float t, float w, float h) override {
    AddPanel(TViewPanel::CreateCopy(static_cast<TViewPanel*>(source), l, t, w, h));
  }

 private:
  TKorvDataBase* db_;
};
}  // namespace

TEST(ViewPanelDesktop, AnAbortedPaintFreezesTheOtherWaitingViews) {
  // The desktop and its panels are created under the task manager, so it is made first and freed
  // after the form.
  CreateTaskManager();
  TKorvDataBase db;
  db.Create();
  auto* form = new TForm(nullptr);
  form->SetBounds(30, 30, 604, 404);
  auto* desktop = new TViewDesktop(form, form, &db);
  desktop->Create();
  form->Show();
  Application->ProcessMessages();
  desktop->SplitVertical(1, 0.5);
  ASSERT_EQ(desktop->PanelCount(), 2);
  auto* first = static_cast<TViewPanel*>(desktop->GetPanel(1));
  auto* second = static_cast<TViewPanel*>(desktop->GetPanel(2));
  auto drawing = std::make_unique<TPartsDrawing>(first->GdiDevice(), first, 0);
  // Aborts the pass in which PaintGDI asks for exactly these parts; other passes go through.
  drawing->abortAt = 0x20008;
  first->Drawing = std::move(drawing);
  // Clears what showing and splitting left pending, so the second view waits for one repaint and
  // is known not to be frozen yet.
  second->Validate({vcRepaint, vcRedrawGL, vcRepaint2, vcSuspended});
  second->Invalidate({vcRepaint});
  first->Invalidate({vcRepaint});
  first->PaintGDI();
  EXPECT_TRUE(second->Invalid.Has(vcSuspended));
  EXPECT_FALSE(first->Invalid.Has(vcSuspended));  // its own pass is over
  // The form goes while the model is still alive, because the panels on it refer to that model.
  form->Free();
  FreeTaskManager();
  Application->ProcessMessages();
}

// A damaged line naming a node beyond the node table must not grow the
// view's node flags up to that index when its part is shown.
TEST_F(ViewPanel, PartFlagsKeepToTheTablesWhateverAPartsLinesName) {
  for (int i = 0; i < 3; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
  fixture::AddLine(db, 1, 2);
  // The second end names a node far beyond the three that exist. The part also lists a node 7 that
  // is not there.
  fixture::AddLine(db, 2, 1000000);
  db.Parts().AddNamedPart("P", {{pmLine, 1}, {pmLine, 2}, {pmNode, 7}});
  view->PartsShown.SetValue(1, true);
  view->SetSwitch(swPartsDisplay, 1);
  view->UpdateChanges({vcFlagSizes, vcPartFlags});
  EXPECT_EQ(view->NodeFlags.Count(), 3);
  // The damaged line is still shown, along with its valid end, node 2. Node 3 belongs to neither
  // line and stays hidden.
  EXPECT_TRUE(view->IsLineShown(2));
  EXPECT_TRUE(view->IsNodeShown(2));
  EXPECT_FALSE(view->IsNodeShown(3));
}
