// The idle task of the model views: what a pick does to each kind of object
// under the palette's filter, select-all in its three modes (alternating
// with the palette shown), line chains, the modifier keys' temporary modes,
// the pause of autosave while a tool runs, and the Delete command's summary
// and its all-or-nothing run.
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBDimensionObj.h"
#include "ui/tasks/DefaultTaszk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/AutoSaveTimer.h"
#include "model/core/ElementFilter.h"
#include "model/stores/KvTyp01.h"
#include "model/tests/ClearLogStores.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/Form.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/DefaultCommandProcessor.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// Filled by the ShowErrorProc that SetUp installs, and emptied there for each test. The tests of a
// failing delete read it to see that the failure was reported once and not thrown out of
// DeleteKey.
std::vector<std::string> dftErrors;

// The name the undo command shows.
std::string DftUndoName(TModellViewDesktop& desktop) {
  bool canUndo = false, canRedo = false;
  int32_t a = 0, b = 0, c = 0, d = 0;
  // Only canUndo and a, the step whose name is looked up, are used; the other values are there
  // because the call fills them. With nothing to undo the name stays empty.
  desktop.Undo().GetUndoRedoRange(canUndo, a, b, canRedo, c, d);
  std::string name;
  if (canUndo) desktop.GetUndoStepName(a, name);
  return name;
}

// Builds a hit by hand, so that a pick can be tested without moving a cursor over a view. Kind and
// FoundKind are set alike, as for an object found directly and not derived from another;
// everything not passed in keeps its cleared value.
TAzonositasRec DftHit(uint8_t kind, int32_t index, int32_t hole = 0) {
  TAzonositasRec h;
  h.Clear();
  h.Kind = kind;
  h.FoundKind = kind;
  h.Index = index;
  h.Hole = hole;
  return h;
}

// A frame on the ground: nodes 1-6 along x, a beam, plain lines, a truss, a
// spring; a line support on line 3, a nodal support at node 1; a domain
// with a hole; loads of kinds 32 and 33; a reference.
class DefaultTaskTest : public ::testing::Test {
 protected:
  // Builds the whole surroundings of the idle task: the hooks, the task manager, the palette, a
  // shown form with its desktop, then the model. The task comes last and is not started with the
  // manager, so tests call its handlers directly; those that need the manager hand the task over
  // to it.
  void SetUp() override {
    ShowWarningProc = [](const std::string&, int32_t) {};
    dftErrors.clear();
    ShowErrorProc = [](const std::string& t) { dftErrors.push_back(t); };
    // The hooks are global, so they are reset here and again in TearDown. A lambda left by another
    // test would refer to that test's dead locals.
    TaskHooks() = TTaskHooks{};
    CreateTaskManager();
    // The global points at a member of this fixture, which is why TearDown must clear it before
    // the fixture goes.
    SelectionPalette = &palette;
    form = new TForm(nullptr);
    form->SetBounds(30, 30, 604, 404);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    form->Show();
    TKorvDataBase& db = *desktop->Database;
    db.UndoManager().SetDepth(21);
    // Record indexes start at 1 while i starts at 0, so node n stands at x = n - 1: node 1 at 0
    // and node 6 at 5. The box in the shape test counts on these places.
    for (int i = 0; i < 6; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    fixture::AddLine(db, 1, 2, lkBeam);     // 1
    fixture::AddLine(db, 2, 3, lkPlain);    // 2
    fixture::AddLine(db, 3, 4, lkPlain);    // 3
    fixture::AddLine(db, 4, 5, lkTruss);    // 4
    fixture::AddLine(db, 5, 6, lkSpring);   // 5
    TSupportRec s{};
    s.Kind = skLineGlobal;
    s.Ref = 3;
    db.Supports().AddSupport(s);  // 1: on line 3
    TSupportRec n{};
    n.Kind = skGlobal;
    n.Node = 1;
    db.Supports().AddSupport(n);  // 2: at node 1
    fixture::AddLoadCases(db, 1);
    db.Loads().AddLoad(fixture::MakeLoad(1, 1, 32));  // 1
    db.Loads().AddLoad(fixture::MakeLoad(1, 1, 33));  // 2
    db.References().AddReference(TReferenceRec{});
    // The records were added straight to the stores, so the desktop is told of the new geometry
    // before the view is fitted to it.
    desktop->GeometryChanged();
    desktop->ActiveView()->FitView();
    for (int32_t sw : {13, 14, 24}) desktop->ActiveView()->SetSwitch(sw, 1);
    Application->ProcessMessages();
    task = std::make_unique<TDefaultTaszk>(1);
    // The palette asks this function whether it is shown, so a test can hide it midway by changing
    // paletteShown, with no palette window at all.
    palette.IsVisible = [this] { return paletteShown; };
  }
  // The task goes first, while the desktop it works on still exists; the desktop is owned by the
  // form and goes with it. When a test has moved the task into the manager, the reset does
  // nothing.
  void TearDown() override {
    task.reset();
    form->Free();
    FreeTaskManager();
    Application->ProcessMessages();
    SelectionPalette = nullptr;
    TaskHooks() = TTaskHooks{};
    // The shift state is global too. A test that stopped at a failed ASSERT with Alt set would
    // otherwise leave Alt held for the next one.
    SetCurrentShiftState(TShiftState());
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
  }
  TKorvDataBase& Db() { return *desktop->Database; }
  // Allowing the kinds changes the palette alone; ApplyFilter then brings the candidate flags of
  // the records in line with it. Both steps are needed before a pick or a look at the flags.
  void Filter(std::initializer_list<int> kinds) {
    palette.SetAllowedKinds(TObjKindSet::Of(kinds));
    task->ApplyFilter();
  }
  bool NodeSel(int64_t i) { return Db().Nodes().Flags().HasFlag(i, kFlagsSelected); }
  bool NodeMark(int64_t i) { return Db().Nodes().Flags().HasFlag(i, kFlagsMarked); }
  bool LineSel(int64_t i) { return Db().Lines().Flags().HasFlag(i, kFlagsSelected); }
  bool SupportSel(int64_t i) { return Db().Supports().Flags().HasFlag(i, kFlagsSelected); }
  std::string Lines() {
    std::string s;
    for (int64_t i = 1; i <= Db().Lines().Count(); ++i) s += LineSel(i) ? '1' : '0';
    return s;
  }

  TKijeloloState palette;
  bool paletteShown = true;
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
  // Owned here until a test moves it into StartTask. From then on this pointer is null and the
  // test works through a plain pointer taken beforehand.
  std::unique_ptr<TDefaultTaszk> task;
};

}  // namespace

TEST_F(DefaultTaskTest, APickTogglesTheObjectUnderTheCursorAsTheFilterAllows) {
  struct TCase {
    const char* what;
    std::vector<int> filter;
    TAzonositasRec hit;
    bool alt;
    std::string lines;      // after the pick
    bool node1, support1;   // after the pick
  };
  const TCase cases[] = {
      {"a node with only nodes in the filter", {0}, DftHit(0, 1), false, "00000", true, false},
      {"a line with only nodes in the filter", {0}, DftHit(3, 2), false, "00000", false, false},
      {"a plain line", {2}, DftHit(3, 2), false, "01000", false, false},
      {"a line midpoint", {2}, DftHit(2, 4), false, "00010", false, false},
      {"a line with Alt held", {0, 2}, DftHit(3, 2), true, "00000", false, false},
      {"an unselected node with Alt held", {0}, DftHit(0, 1), true, "00000", false, false},
      // The support follows the line, then member 25 toggles it back.
      {"a supported line, members 2 and 25", {2, 25}, DftHit(3, 3), false, "00100", false, false},
      {"a supported line, members 2 and 24", {2, 24}, DftHit(3, 3), false, "00100", false, true},
      {"a trusses-only filter on a beam", {3}, DftHit(3, 1), false, "00000", false, false},
      {"a beams-only filter on a beam", {4}, DftHit(3, 1), false, "10000", false, false},
      {"springs on a spring", {11}, DftHit(3, 5), false, "00001", false, false},
      {"a ruler is never picked", {0, 2}, DftHit(28, 1), false, "00000", false, false},
      {"a background snap is never picked", {0, 2}, DftHit(10, 1), false, "00000", false, false},
  };
  for (const TCase& c : cases) {
    // Each case starts from nothing selected and an empty filter, so a kind or a selection of the
    // case before cannot make this one pass.
    desktop->ClearSelection(false);
    Filter({});
    palette.SetFilter(TObjKindSet::None());
    TObjKindSet f = TObjKindSet::None();
    for (int k : c.filter) f.Include(k);
    palette.SetAllowedKinds(f);
    task->ApplyFilter();
    // PickObject takes no shift argument, so the held key is passed through the global state and
    // released right after the pick.
    SetCurrentShiftState(c.alt ? TShiftState(ssAlt) : TShiftState());
    task->PickObject(c.hit, true);
    SetCurrentShiftState(TShiftState());
    EXPECT_EQ(Lines(), c.lines) << c.what;
    EXPECT_EQ(NodeSel(1), c.node1) << c.what;
    EXPECT_EQ(SupportSel(1), c.support1) << c.what;
  }
}

// The mark is a second flag beside the selection. Node 2 is selected, then marked with Alt; node 3
// was never selected, so Alt does nothing to it. The last pick without Alt toggles node 2 off, and
// its mark must go with the selection.
TEST_F(DefaultTaskTest, AltMarksOnlySelectedNodesAndDeselectingClearsTheMark) {
  Filter({0});
  task->PickObject(DftHit(0, 2), true);
  ASSERT_TRUE(NodeSel(2));
  SetCurrentShiftState(TShiftState(ssAlt));
  task->PickObject(DftHit(0, 2), true);
  task->PickObject(DftHit(0, 3), true);
  SetCurrentShiftState(TShiftState());
  EXPECT_TRUE(NodeMark(2));
  EXPECT_TRUE(NodeSel(2)) << "marking never changes the selection";
  EXPECT_FALSE(NodeMark(3));
  EXPECT_FALSE(NodeSel(3));
  task->PickObject(DftHit(0, 2), true);
  EXPECT_FALSE(NodeSel(2));
  EXPECT_FALSE(NodeMark(2)) << "a deselected node loses its mark";
}

TEST_F(DefaultTaskTest, ARigidBodyIsPickedWhole) {
  Db().Lines().PutFpAttrValue(2, 1);
  Db().Lines().PutFpAttrValue(3, 1);
  Filter({2, 8});
  task->PickObject(DftHit(3, 2), true);
  EXPECT_EQ(Lines(), "01100");
  Filter({2});
  task->PickObject(DftHit(3, 2), true);
  EXPECT_EQ(Lines(), "00100") << "without member 8 the line alone";
}

TEST_F(DefaultTaskTest, LoadsAreCandidatesByTheirClass) {
  struct TCase {
    std::vector<int> filter;
    bool kind32, kind33;
  };
  // Load 1 is of kind 32 and load 2 of kind 33. Member 31 admits the first, 30 the second, 29
  // both, and a filter of nodes neither.
  for (const TCase& c : {TCase{{30}, false, true}, TCase{{31}, true, false}, TCase{{29}, true, true}, TCase{{0}, false, false}}) {
    TObjKindSet f = TObjKindSet::None();
    for (int k : c.filter) f.Include(k);
    palette.SetAllowedKinds(f);
    task->ApplyFilter();
    EXPECT_EQ(Db().Loads().Flags().HasFlag(1, kFlagsCandidate), c.kind32) << c.filter[0];
    EXPECT_EQ(Db().Loads().Flags().HasFlag(2, kFlagsCandidate), c.kind33) << c.filter[0];
  }
}

// A beam with a non-zero bed value counts as a line support, although there is no support record
// for it. The candidate flag is therefore looked up on the line itself: members 23 and 25 admit
// it, while 24, 26 and the trusses' 3 do not.
TEST_F(DefaultTaskTest, BeddedBeamsAreSupportsToTheFilter) {
  TLineAttrRec beam = Db().Lines().Attr(1);
  beam.Beam.Bed[1] = 500;
  Db().Lines().PutAttr(1, beam);
  struct TCase {
    std::vector<int> filter;
    bool candidate;
  };
  for (const TCase& c : {TCase{{23}, true}, TCase{{25}, true}, TCase{{24}, false}, TCase{{26}, false}, TCase{{3}, false}}) {
    TObjKindSet f = TObjKindSet::None();
    for (int k : c.filter) f.Include(k);
    palette.SetAllowedKinds(f);
    task->ApplyFilter();
    EXPECT_EQ(Db().Lines().Flags().HasFlag(1, kFlagsCandidate), c.candidate) << c.filter[0];
    EXPECT_FALSE(Db().Lines().Flags().HasFlag(2, kFlagsCandidate)) << "a plain line has no bed";
  }
}

// The model's element filter as the table browser leaves it: only the
// lines it names are included.
class TLinesOnlyFilter : public TElementFilter {
 public:
  explicit TLinesOnlyFilter(std::vector<int64_t> lines) : lines_(std::move(lines)) {}
  // These two do nothing, so the list given by the test stays as it is whatever the model or the
  // task asks of the filter.
  void SelectAll() override {}
  void SetObjectKinds(const TObjKindSet&) override {}
  // Holds the record indexes of the lines, counted from 1 as in the store. Surfaces, domains and
  // members are refused outright below.
  bool LineIncluded(int64_t i) const override { return std::find(lines_.begin(), lines_.end(), i) != lines_.end(); }
  bool SurfaceIncluded(int64_t) const override { return false; }
  bool DomainIncluded(int64_t) const override { return false; }
  bool MemberIncluded(int64_t) const override { return false; }

 private:
  std::vector<int64_t> lines_;
};

TEST_F(DefaultTaskTest, LineCandidatesFollowTheModelsElementFilter) {
  // Lines: 1 beam, 2 and 3 plain, 4 truss, 5 spring; the filter holds the
  // beam and a plain line. Springs and plain lines are outside its reach.
  struct TCase {
    std::vector<int> palette;
    bool withFilter;
    std::string candidates;
  };
  const TCase cases[] = {
      {{2}, true, "11000"},  {{2}, false, "11111"}, {{3, 4}, true, "10000"}, {{3, 4}, false, "10010"},
      {{11}, true, "00001"}, {{9}, true, "01100"},
  };
  for (const TCase& c : cases) {
    // The database takes over the filter object; a null pointer removes the filter, so the next
    // case without one sees the palette alone.
    Db().SetElementFilter(c.withFilter ? std::make_unique<TLinesOnlyFilter>(std::vector<int64_t>{1, 2}) : nullptr);
    palette.SetFilter(TObjKindSet::None());
    TObjKindSet f = TObjKindSet::None();
    for (int k : c.palette) f.Include(k);
    palette.SetAllowedKinds(f);
    task->ApplyFilter();
    std::string got;
    for (int64_t i = 1; i <= 5; ++i) got += Db().Lines().Flags().HasFlag(i, kFlagsCandidate) ? '1' : '0';
    EXPECT_EQ(got, c.candidates) << c.palette[0] << " " << c.withFilter;
  }
  Db().SetElementFilter(nullptr);
}

// With the palette shown, each run flips the mode for the next: the first selects and leaves
// kDeselect, the second deselects and leaves kSelect. The caller passes the palette's mode in, so
// repeating the command alternates by itself.
TEST_F(DefaultTaskTest, SelectAllAlternatesWithThePaletteShown) {
  Filter({0});
  palette.SetMode(TKijeloloState::kSelect);
  task->SelectAllHook(palette.GetMode());
  for (int64_t i = 1; i <= 6; ++i) EXPECT_TRUE(NodeSel(i)) << i;
  EXPECT_EQ(Lines(), "00000") << "only the kinds of the filter";
  EXPECT_EQ(palette.GetMode(), TKijeloloState::kDeselect);
  task->SelectAllHook(palette.GetMode());
  for (int64_t i = 1; i <= 6; ++i) EXPECT_FALSE(NodeSel(i)) << i;
  EXPECT_EQ(palette.GetMode(), TKijeloloState::kSelect);

  // Invert toggles and keeps the mode; hidden, the palette keeps its mode.
  task->PickObject(DftHit(0, 1), true);
  // Node 1 was picked just before, so inverting clears it and selects the other five.
  task->SelectAllHook(TKijeloloState::kInvert);
  EXPECT_FALSE(NodeSel(1));
  EXPECT_TRUE(NodeSel(2));
  EXPECT_EQ(palette.GetMode(), TKijeloloState::kInvert);
  // The same kSelect call that left kDeselect behind while the palette was shown now leaves
  // kSelect.
  paletteShown = false;
  task->SelectAllHook(TKijeloloState::kSelect);
  EXPECT_EQ(palette.GetMode(), TKijeloloState::kSelect);
}

// Member 2 admits the beam, the truss and the spring along with the plain lines, hence "11111".
// Support 2 stays out although its node 1 is selected, because no support kind is allowed.
TEST_F(DefaultTaskTest, CtrlASelectsWhatThePaletteFilterAdmits) {
  palette.SetAllowedKinds(TObjKindSet::Of({0, 2}));
  task->ApplyFilter();
  task->SelectAll();  // Ctrl+A through the task base
  EXPECT_EQ(Lines(), "11111");
  EXPECT_TRUE(NodeSel(6));
  EXPECT_FALSE(SupportSel(2));
}

TEST_F(DefaultTaskTest, AShapeTakesWhatLiesWhollyInsideInThePalettesMode) {
  // A box round nodes 1 to 3 as the view projects them.
  TVector3 lo, hi;
  // The shape tests get projected points, so the box is built from projections too, a tenth beyond
  // nodes 1 and 3 on each side. Node 4 at x = 3 is outside.
  desktop->ActiveView()->ProjectPoint({-0.1, 0, 0}, lo);
  desktop->ActiveView()->ProjectPoint({2.1, 0, 0}, hi);
  // The view may turn an axis round, so the smaller and larger values are sorted out here. The row
  // of nodes has no extent across x, so the other direction is widened by 1 to give the box some
  // height.
  const double x0 = std::min(lo.x, hi.x), x1 = std::max(lo.x, hi.x);
  const double y0 = std::min(lo.y, hi.y) - 1, y1 = std::max(lo.y, hi.y) + 1;
  const TCommandProcessor::TPointTest inBox = [=](const TVector3& p) {
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
  };
  // The box is convex: a segment whose two ends are inside lies inside as a whole, so testing the
  // ends is enough.
  const TCommandProcessor::TSegmentTest segmentInBox = [=](const TVector3& a, const TVector3& b) {
    return inBox(a) && inBox(b);
  };
  Filter({0, 2, 23});
  auto nodes = [this] {
    std::string s;
    // A selected node shows as 1, a selected and marked one as m, an unselected one as 0.
    for (int64_t i = 1; i <= 6; ++i) s += NodeSel(i) ? (NodeMark(i) ? 'm' : '1') : '0';
    return s;
  };
  // Node 5 is selected beforehand and lies outside the box. It must come through every shape below
  // unchanged, which is the 1 in the fifth place each time.
  task->PickObject(DftHit(0, 5), true);
  task->Processor()->SelectInShape(task.get(), segmentInBox, inBox);
  EXPECT_EQ(nodes(), "111010");
  EXPECT_EQ(Lines(), "11000") << "line 3 leaves the box: not taken";
  EXPECT_TRUE(SupportSel(2)) << "the support at node 1";
  EXPECT_FALSE(SupportSel(1)) << "the line support on line 3";
  SetCurrentShiftState(TShiftState(ssAlt));
  task->Processor()->SelectInShape(task.get(), segmentInBox, inBox);
  SetCurrentShiftState(TShiftState());
  EXPECT_EQ(nodes(), "mmm010") << "Alt marks the selected nodes inside";
  palette.SetMode(TKijeloloState::kInvert);
  task->Processor()->SelectInShape(task.get(), segmentInBox, inBox);
  EXPECT_EQ(nodes(), "000010") << "inverted, and unselected nodes lose their marks";
  EXPECT_EQ(Lines(), "00000");
  EXPECT_EQ(palette.GetMode(), TKijeloloState::kInvert) << "a shape keeps the mode";
}

TEST_F(DefaultTaskTest, ChainsFollowLinesThatContinueAlone) {
  TKorvDataBase& db = Db();
  // A second row: nodes 7-10 with plain lines 6-8 in a row, a branch at 9.
  for (int i = 0; i < 4; ++i) db.Nodes().AddNode({double(i), 5, 0}, 0, false, 0);
  db.Nodes().AddNode({2, 6, 0}, 0, false, 0);  // 11
  fixture::AddLine(db, 7, 8, lkPlain);   // 6
  fixture::AddLine(db, 8, 9, lkPlain);   // 7
  fixture::AddLine(db, 9, 10, lkPlain);  // 8
  desktop->GeometryChanged();
  task->Restriction = TDefaultTaszk::kChainMode;
  Filter({2});
  task->PrepareFilterWindows();
  task->PickObject(DftHit(3, 6), true);
  EXPECT_EQ(Lines(), "00000111") << "three in a row";
  fixture::AddLine(db, 9, 11, lkPlain);  // 9: a branch at node 9
  desktop->GeometryChanged();
  desktop->ClearSelection(false);
  Filter({2});
  task->PrepareFilterWindows();
  task->PickObject(DftHit(3, 6), true);
  EXPECT_EQ(Lines(), "000001100") << "two ways on at node 9: the walk ends";
  desktop->ClearSelection(false);
  task->PickObject(DftHit(3, 2), true);
  EXPECT_EQ(Lines(), "011000000") << "never along a beam or a truss";
}

TEST_F(DefaultTaskTest, AChainAroundARingEndsWhereItBegan) {
  TKorvDataBase& db = Db();
  db.Nodes().AddNode({0, 5, 0}, 0, false, 0);  // 7
  db.Nodes().AddNode({1, 5, 0}, 0, false, 0);  // 8
  db.Nodes().AddNode({1, 6, 0}, 0, false, 0);  // 9
  fixture::AddLine(db, 7, 8, lkPlain);
  fixture::AddLine(db, 8, 9, lkPlain);
  fixture::AddLine(db, 9, 7, lkPlain);
  desktop->GeometryChanged();
  task->Restriction = TDefaultTaszk::kChainMode;
  Filter({2});
  task->PrepareFilterWindows();
  task->PickObject(DftHit(3, 6), true);
  EXPECT_EQ(Lines(), "00000111");
}

TEST_F(DefaultTaskTest, ModifierKeysSwitchThePaletteWhileHeld) {
  struct TCase {
    // Each case gives the key pressed, as the Windows key code (16 Shift, 17 Ctrl, 18 Alt), the
    // modifiers down at that moment, and the palette mode and temporary mode expected after it.
    // Each combination has its own temporary number: Shift is 1, and Shift with Alt is 3.
    WORD key;
    TShiftState held;
    uint8_t mode, temporary;
  };
  const TShiftState S(ssShift), C(ssCtrl), A(ssAlt);
  const TCase cases[] = {
      {16, S, 0, 1},         {17, C, 1, 2},         {16, S | A, 0, 3},     {17, C | A, 1, 4},
      {17, S | C, 2, 5},     {18, S | C | A, 2, 6}, {18, A, 2, 7},
  };
  for (const TCase& c : cases) {
    palette.SetMode(TKijeloloState::kInvert);
    task->TemporaryMode = 0;
    WORD key = c.key;
    task->KeyDown(nullptr, key, c.held);
    EXPECT_EQ(palette.GetMode(), c.mode) << int(c.temporary);
    EXPECT_EQ(task->TemporaryMode, c.temporary);
    // The handlers take the key by reference and may set it to 0 to swallow it, so it is loaded
    // anew before the release.
    key = c.key;
    task->KeyUp(nullptr, key, TShiftState());
    EXPECT_EQ(task->TemporaryMode, 0);
    EXPECT_EQ(palette.GetMode(), TKijeloloState::kInvert) << "the saved mode comes back";
    EXPECT_EQ(key, c.key) << "no click meanwhile: the key goes on";
  }
  // Clicks with Shift held swallow its release.
  palette.SetMode(TKijeloloState::kDeselect);
  WORD key = 16;
  task->KeyDown(nullptr, key, S);
  // Stands for the click made while Shift is down. The release that follows is then swallowed with
  // key 0, but the mode saved at the press still has to come back.
  task->Execute();
  key = 16;
  task->KeyUp(nullptr, key, TShiftState());
  EXPECT_EQ(key, 0);
  EXPECT_EQ(palette.GetMode(), TKijeloloState::kDeselect);
}

// A press arms the drag and the pointer's travel starts it. The two hooks replace the real drag
// tools with plain tasks and note which was asked for, so drags shows both that a tool started and
// which one.
TEST_F(DefaultTaskTest, ADragStartsAfterTwoPixelsWithTheObjectPicked) {
  std::vector<int32_t> drags;  // the level of each drag tool started, 100 + ruler
  TaskHooks().CreateDragTask = [&](int32_t level, const TVector3&) {
    drags.push_back(level);
    return std::make_unique<TTaskObj>(level);
  };
  TaskHooks().CreateRulerDragTask = [&](int32_t level, int32_t ruler, const TVector3&) {
    drags.push_back(100 + ruler);
    return std::make_unique<TTaskObj>(level);
  };
  TDefaultTaszk* idle = task.get();
  // The drag tool is started through the manager, so the idle task has to run in it as well. The
  // manager owns it from here, and idle stays usable until its level is ended.
  ASSERT_TRUE(TaskManager->StartTask(std::move(task)));
  palette.SetAllowedKinds(TObjKindSet::Of({0, 2}));
  idle->ApplyFilter();
  auto press = [&](const TAzonositasRec& hit, TShiftState shift) {
    // The hit is put straight into the task's identifier, so the press at (100, 100) acts on the
    // object of the case and not on what is drawn there.
    idle->Identifier()->Clear();
    idle->Identifier()->Append(&hit);
    idle->MouseDown(nullptr, TMouseButton::mbLeft, shift, 100, 100);
  };
  struct TCase {
    const char* what;
    TAzonositasRec hit;
    TShiftState shift;
    std::string nodesAfter;  // selection of nodes 1-3 when the drag starts
    int32_t drag;
  };
  const TCase cases[] = {
      {"an unselected node alone", DftHit(0, 3), TShiftState(), "001", kLevelDrag},
      {"with Shift the node joins the selection", DftHit(0, 3), TShiftState(ssShift), "101", kLevelDrag},
      {"a ruler drags with the selection left alone", DftHit(28, 2), TShiftState(), "100", 102},
  };
  for (const TCase& c : cases) {
    // Node 1 is selected before each press. A plain press on unselected node 3 replaces it, giving
    // "001"; with Shift node 3 is added, giving "101"; the ruler leaves "100" as it was.
    desktop->ClearSelection(false);
    idle->PickObject(DftHit(0, 1), true);
    drags.clear();
    press(c.hit, c.shift);
    idle->MouseMove(nullptr, c.shift, 101, 101);
    EXPECT_TRUE(drags.empty()) << c.what << ": a move of one pixel starts nothing";
    EXPECT_TRUE(idle->DragArmed);
    // Two pixels along x are enough, though y has moved by just one.
    idle->MouseMove(nullptr, c.shift, 102, 101);
    ASSERT_EQ(drags.size(), 1u) << c.what;
    EXPECT_EQ(drags[0], c.drag) << c.what;
    std::string nodes;
    for (int64_t i = 1; i <= 3; ++i) nodes += NodeSel(i) ? '1' : '0';
    EXPECT_EQ(nodes, c.nodesAfter) << c.what;
    // Ends the drag tool but leaves the idle task running for the next case.
    TaskManager->EndTasksFrom(kLevelTool);
  }
  // A release disarms: a later move starts nothing.
  drags.clear();
  press(DftHit(0, 1), TShiftState());
  idle->MouseUp(nullptr, TMouseButton::mbLeft, TShiftState(), 100, 100);
  idle->MouseMove(nullptr, TShiftState(), 110, 110);
  EXPECT_TRUE(drags.empty());
  TaskManager->EndTasksFrom(kLevelPage);
}

TEST_F(DefaultTaskTest, TheKeypadStarSelectsAllOnlyWithAModifier) {
  Filter({0});
  // 106 is the Windows code of the keypad's star. A handled key comes back as 0, which keeps it
  // from going on to other handlers.
  WORD key = 106;
  task->KeyDown(nullptr, key, TShiftState());
  EXPECT_FALSE(NodeSel(1));
  key = 106;
  task->KeyDown(nullptr, key, TShiftState(ssCtrl));
  EXPECT_TRUE(NodeSel(1));
  EXPECT_EQ(key, 0);
}

// The page task is at level 1 and suspends the timer when a tool of certain levels starts above
// it: 2 and 13 do so here, 12 and 20 do not. PausedBySuspend records that the pause is the task's
// own.
TEST_F(DefaultTaskTest, AToolAboveThePageTaskPausesAutosaveUntilItEnds) {
  TAutoSaveTimer timer;
  TDefaultTaszk* idle = task.get();
  idle->AutoSave = &timer;
  ASSERT_TRUE(TaskManager->StartTask(std::move(task)));
  palette.SetAllowedKinds(TObjKindSet::Of({0}));
  idle->ApplyFilter();
  idle->PickObject(DftHit(0, 1), true);
  struct TCase {
    int32_t level;
    bool pauses;
  };
  for (const TCase& c : {TCase{2, true}, TCase{13, true}, TCase{12, false}, TCase{20, false}}) {
    auto tool = std::make_unique<TTaskObj>(c.level);
    TTaskObj* t = tool.get();
    ASSERT_TRUE(TaskManager->StartTask(std::move(tool)));
    EXPECT_EQ(timer.Suspended(), c.pauses) << c.level;
    EXPECT_EQ(idle->PausedBySuspend, c.pauses);
    t->Free();
    Application->ProcessMessages();
    EXPECT_FALSE(timer.Suspended()) << c.level;
  }
  // Freed while a tool runs (a page change): autosave runs again.
  ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TTaskObj>(2)));
  EXPECT_TRUE(timer.Suspended());
  // Ends the tool and the idle task itself. The task has to lift its own pause on the way out, as
  // nothing else here would resume the timer. It must also be gone before the local timer it
  // points to.
  TaskManager->EndTasksFrom(1);
  Application->ProcessMessages();
  EXPECT_FALSE(timer.Suspended());
}

TEST_F(DefaultTaskTest, DeleteNamesItsUndoStepByWhatWent) {
  // The step names compared below are put together from the program's texts, so these have to be
  // open throughout the test.
  const TProgramTextsOpen texts;
  TKorvDataBase& db = Db();
  TDeleteChoices ticked;
  // Stands for a dialog in which the nodes' box can be ticked and is ticked. The hook copies these
  // choices out and returns true as for OK; variant starts at -1 so that the 2 checked later must
  // come from the call.
  ticked.Checked[cbGeoCspt] = ticked.Enabled[cbGeoCspt] = true;
  int32_t variant = -1;
  TaskHooks().ShowDeleteDialog = [&](int32_t v, TDeleteChoices& c) {
    variant = v;
    c = ticked;
    return true;
  };
  task->DeleteDialogVariant = 2;
  struct TCase {
    std::vector<int32_t> nodes;
    std::string name;
  };
  for (const TCase& c : {TCase{{6}, "Delete (1 node)"}, TCase{{3, 4, 5}, "Delete (3 nodes)"}}) {
    const int64_t before = db.Nodes().Count();
    desktop->ClearSelection(false);
    Filter({0});
    for (int32_t n : c.nodes) task->PickObject(DftHit(0, n), true);
    {
      // The recorder lives in this block alone, so it covers the delete and neither the picks
      // before it nor the checks after it.
      const fixture::TNoticeRecorder notices(db);
      task->DeleteKey();
      fixture::ExpectEmptiedAsOneByOne(notices);
    }
    EXPECT_EQ(variant, 2);
    EXPECT_EQ(db.Nodes().Count(), before - int64_t(c.nodes.size()));
    EXPECT_EQ(DftUndoName(*desktop), c.name);
    EXPECT_FALSE(db.HasSelection()) << "the selection is empty afterwards";
  }
  // Six nodes became five and then two. One undo takes back the whole second delete with its three
  // nodes, not the first.
  desktop->UndoStep();
  EXPECT_EQ(db.Nodes().Count(), 5);
}

TEST_F(DefaultTaskTest, DeleteWithNothingSelectedAsksForASelectionFirst) {
  int32_t prompt = 0;
  TObjKindSet kinds = TObjKindSet::None();
  bool dialog = false;
  TaskHooks().SelectObjectsModal = [&](int32_t p, const TObjKindSet& k) {
    prompt = p;
    kinds = k;
    return false;  // cancelled
  };
  // Assigns and returns true in one go: had the dialog been reached, the test would see it in the
  // flag.
  TaskHooks().ShowDeleteDialog = [&](int32_t, TDeleteChoices&) { return dialog = true; };
  task->DeleteKey();
  EXPECT_EQ(prompt, 2719);
  EXPECT_EQ(kinds, TObjKindSet::Of({0, 2, 13, 18, 22, 23, 27, 28, 30, 31, 40}));
  EXPECT_FALSE(dialog) << "a cancelled selection deletes nothing";
  EXPECT_EQ(Db().NodeCount(), 6);

  // An empty model: nothing at all happens.
  prompt = 0;
  // prompt was set back to 0 above, so a request for a selection would show. With an empty model
  // the command stops before asking.
  Db().Clear();
  task->DeleteKey();
  EXPECT_EQ(prompt, 0);
}

TEST_F(DefaultTaskTest, ADeleteThatFailsMidwayLeavesTheModelAsItWas) {
  TKorvDataBase& db = Db();
  TaskHooks().ShowDeleteDialog = [](int32_t, TDeleteChoices& c) {
    for (TDeleteBox b : {cbGeoCspt, cbGeoVonal, cbElemTamasz}) c.Checked[b] = c.Enabled[b] = true;
    return true;
  };
  Filter({0, 2, 23});
  task->PickObject(DftHit(0, 6), true);
  task->PickObject(DftHit(3, 1), true);
  task->PickObject(DftHit(7, 2), true);
  // The selection is cleared first because it is part of the flag bytes and would make two equal
  // models differ. Since this changes the model's selection, the first call is wrapped in
  // SaveSelection and RestoreSelection; the delete still needs what was picked.
  auto image = [&db] {
    db.SelectAll(false);
    return fixture::Bytes(db.Nodes()) + "|" + fixture::Bytes(db.Lines()) + "|" + fixture::Bytes(db.Lines().Flags()) +
           "|" + fixture::Bytes(db.Supports()) + "|" + fixture::Bytes(db.Loads());
  };
  db.SaveSelection();
  const std::string before = image();
  db.RestoreSelection();
  const int32_t steps = desktop->Undo().History().StepCount();
  auto* processor = dynamic_cast<TDefaultCommandProcessor*>(task->Processor());
  ASSERT_NE(processor, nullptr);
  // Throws at a step that comes after nodes have been deleted, so there is real work to take back.
  processor->OnDeleteStep = [](int32_t step) {
    if (step == 8) throw std::runtime_error("the support table is damaged");
  };
  int progress = 0;
  // The handlers already set are kept and called from within the counting ones, then put back
  // after the delete, since the new ones refer to locals of this test. Each begin adds 1 and each
  // end takes 1 away, so 0 means they came in pairs even with the exception.
  auto begin = db.OnProgressBegin;
  auto end = db.OnProgressEnd;
  db.OnProgressBegin = [&](TKorvDataBase* s, int32_t t, double m) {
    ++progress;
    if (begin) begin(s, t, m);
  };
  db.OnProgressEnd = [&](TKorvDataBase* s) {
    --progress;
    if (end) end(s);
  };
  task->DeleteKey();
  db.OnProgressBegin = begin;
  db.OnProgressEnd = end;
  EXPECT_EQ(progress, 0) << "the progress bar ends with the failure";
  ASSERT_EQ(dftErrors.size(), 1u);
  EXPECT_EQ(dftErrors[0], "the support table is damaged");
  EXPECT_EQ(db.Nodes().Count(), 6) << "the nodes deleted before the failure are back";
  EXPECT_EQ(db.Lines().Count(), 5);
  EXPECT_EQ(desktop->Undo().History().StepCount(), steps) << "no step is left behind";
  EXPECT_EQ(fixture::Difference(before, image()), "");
}

TEST_F(DefaultTaskTest, DeleteNamesEveryKindThatWent) {
  const TProgramTextsOpen texts;
  TKorvDataBase& db = Db();
  db.Dimensions().AddDimension(fixture::MakeDimension(db, dkOrthogonal, 1, 2), "");
  db.Dimensions().AddDimension(fixture::MakeDimension(db, dkOrthogonal, 2, 3), "");
  db.Dimensions().AddDimension(fixture::MakeDimension(db, dkAligned, 3, 4), "");
  struct TCase {
    std::vector<TDeleteBox> ticked;
    std::string name;
  };
  // The cases run on one shrinking model with no undo between them. Ticking cbElemVonal takes the
  // truss and the beam as elements but leaves their lines, so the last case still finds and
  // deletes five lines.
  const TCase cases[] = {
      {{cbElemTamasz, cbElemReferencia}, "Delete (2 supports; 1 reference)"},
      {{cbOrtho, cbAligned}, "Delete (2 orthogonal dimensions; 1 aligned dimension)"},
      {{cbElemVonal}, "Delete (1 truss; 1 beam)"},
      {{cbGeoVonal}, "Delete (5 lines)"},
  };
  for (const TCase& c : cases) {
    TaskHooks().ShowDeleteDialog = [&c](int32_t, TDeleteChoices& d) {
      for (TDeleteBox b : c.ticked) d.Checked[b] = d.Enabled[b] = true;
      return true;
    };
    db.SelectAll(true);
    db.Dimensions().SelectAll(true);
    task->DeleteKey();
    EXPECT_EQ(DftUndoName(*desktop), c.name);
  }
  EXPECT_EQ(db.Dimensions().Count(), 0);
  EXPECT_EQ(db.Supports().Count(), 0);
  EXPECT_EQ(db.Lines().Count(), 0);
  EXPECT_EQ(db.NodeCount(), 6) << "nodes were not ticked";
}

TEST_F(DefaultTaskTest, ReinforcementDataGoesFromTheSelectedSurfacesOnly) {
  const TProgramTextsOpen texts;
  TKorvDataBase& db = Db();
  fixture::AddLine(db, 3, 1, lkPlain);  // 6
  // Both surfaces have the same nodes, lines and parameters and differ in the selection alone. So
  // when the data of the first goes and that of the second stays, the selection must have decided
  // it.
  for (int32_t k = 0; k < 2; ++k) {
    fixture::AddSurface(db, {1, 2, 3}, {1, 2, 6}, ekPlate, 0, 0.2f);
    TReinforcementParamRec p{};
    p.Defined = 1;
    db.Surfaces().Params().PutParams(k + 1, p);
  }
  desktop->GeometryChanged();
  // With this restriction a surface is a candidate only while it has reinforcement parameters.
  task->Restriction = TDefaultTaszk::kReinforcedOnly;
  Filter({13});
  EXPECT_TRUE(db.Surfaces().Flags().HasFlag(1, kFlagsCandidate));
  TaskHooks().ShowDeleteDialog = [](int32_t, TDeleteChoices& c) {
    c.Checked[cbVasPar] = c.Enabled[cbVasPar] = true;
    return true;
  };
  task->PickObject(DftHit(4, 1), true);
  task->DeleteKey();
  EXPECT_EQ(DftUndoName(*desktop), "Delete (reinforcement parameters of surfaces)");
  EXPECT_FALSE(db.Surfaces().HasDesignParams(1));
  EXPECT_TRUE(db.Surfaces().HasDesignParams(2)) << "an unselected surface keeps its parameters";
  // The filter is applied again because the flags are worked out at that moment; surface 1 has
  // lost its parameters since the first time.
  Filter({13});
  EXPECT_FALSE(db.Surfaces().Flags().HasFlag(1, kFlagsCandidate)) << "without parameters, no candidate for the reinforcement tools";
  EXPECT_TRUE(db.Surfaces().Flags().HasFlag(2, kFlagsCandidate));
}

TEST_F(DefaultTaskTest, SpringsTickedWithSupportsGoAsTicked) {
  const TProgramTextsOpen texts;
  // Clearing the beds of the selected lines clears the line selection; the
  // springs ticked beside the supports are still turned into plain lines.
  TaskHooks().ShowDeleteDialog = [](int32_t, TDeleteChoices& c) {
    for (TDeleteBox b : {cbElemRugo, cbElemTamasz}) c.Checked[b] = c.Enabled[b] = true;
    return true;
  };
  TLineAttrRec beam = Db().Lines().Attr(1);
  // The bed makes beam 1 a support for the Delete command. Neither support record of the frame is
  // selected, so the "1 support" in the step's name is this bed, and the beam itself stays a beam.
  beam.Beam.Bed[2] = 1000;
  Db().Lines().PutAttr(1, beam);
  Db().Changed({ckSupports, ckModified});
  Filter({2});
  task->PickObject(DftHit(3, 1), true);
  task->PickObject(DftHit(3, 5), true);
  task->DeleteKey();
  EXPECT_EQ(Db().Lines().GetKind(5), lkPlain);
  EXPECT_EQ(Db().Lines().GetKind(1), lkBeam);
  EXPECT_EQ(DftUndoName(*desktop), "Delete (1 spring; 1 support)");
}

TEST_F(DefaultTaskTest, DeleteTakesTheLoadsOfTheViewsCaseWithThePolygonsTheyAreLaidAlong) {
  const TProgramTextsOpen texts;
  TKorvDataBase& db = Db();
  db.Nodes().AddNode({1, 1, 0}, 0, false, 0);  // 7
  fixture::AddLine(db, 3, 7, lkPlain);           // 6
  fixture::AddLine(db, 7, 2, lkPlain);           // 7
  fixture::AddSurface(db, {2, 3, 7}, {2, 6, 7}, ekPlate, 0, 0.2f);
  fixture::AddDomain(db, {{2, 1}, {6, 1}, {7, 1}}, ekPlate);
  // Loads 1 and 4: downward point loads on the surface; loads 2 and 3 the
  // two pieces of polygon 1 laid on it; load 5 a point load on the domain.
  // The frame's loads go first.
  db.Loads().DeleteLoads({1, 2});
  // One record serves as a pattern for several loads: it is added as load 1 and load 4, then its
  // kind is changed to 31 for load 5 on the domain.
  TTeherRec point = fixture::MakeLoad(1, 1, 33);
  SetLoadSingle(point, 17, -1);
  SetLoadPoint(point, 33, {1.5, 0.25, 0});
  TTeherRec piece = fixture::MakeLoad(1, 1, 34);
  SetLoadSingle(piece, 25, -1);
  SetLoadSingle(piece, 29, -1);
  SetLoadPoint(piece, 50, {1.1, 0.1, 0});
  SetLoadPoint(piece, 74, {1.5, 0.1, 0});
  TPoliListRec head{};
  std::memcpy(head.Load, &piece, sizeof piece);
  head.Normal = TVector3{0, 0, 1};
  // The polygon is added before the loads because its index, known only now, has to be written
  // into each piece. Field 42 carries it, and the check after each delete reads the same field.
  const int32_t polygon = int32_t(db.Loads().Polygons().Add(&head));
  const TVector3 vertices[2] = {{1.1, 0.1, 0}, {1.5, 0.1, 0}};
  db.Loads().Polygons().AddSubItems(polygon, 2, vertices);
  SetLoadInt(piece, 42, polygon);
  db.Loads().AddLoad(point);
  db.Loads().AddLoad(piece);
  db.Loads().AddLoad(piece);
  db.Loads().AddLoad(point);
  point.Kind = 31;
  db.Loads().AddLoad(point);
  desktop->GeometryChanged();
  // The polygons are kept apart from the load records, so their number is added to the image;
  // otherwise a lost polygon could go unnoticed.
  auto image = [&db] { return fixture::Bytes(db.Loads()) + "|" + std::to_string(db.Loads().Polygons().Count()); };
  const std::string before = image();
  // The dialog's load counts are those on the selected carriers in the
  // view's load case.
  struct TCase {
    const char* what;
    std::vector<TDeleteBox> ticked;
    int32_t viewCase;
    std::vector<int64_t> loads;
    bool surface, domain;
    std::vector<std::pair<int, int64_t>> counts;
    int64_t loadsLeft, polygonsLeft;
    std::string name;
  };
  // In the first case load 2 alone is selected, yet load 3 goes too, because both are pieces of
  // polygon 1: five loads become three and no polygon is left. In the third, point loads 1 and 4
  // go by way of the selected surface, and the polygon with its two pieces stays.
  const TCase cases[] = {
      {"line loads take the polygons of the selected pieces", {cbThrVonalMego}, 1, {2}, true, false,
       {{33, 2}, {34, 2}}, 3, 0, "Delete"},
      {"with no load case in the view the polygons stay", {cbThrVonalMego}, 0, {2}, true, false, {}, 5, 1, "Delete"},
      {"concentrated forces take the point loads on the selected surface", {cbThrKonc}, 1, {}, true, false,
       {{33, 2}, {34, 2}}, 3, 1, "Delete (2 loads)"},
      {"concentrated forces take the point loads on the selected domain", {cbThrKonc}, 1, {}, false, true,
       {{31, 1}}, 4, 1, "Delete (1 load)"},
      {"line loads leave point loads alone", {cbThrVonalMego}, 1, {4}, false, false, {}, 5, 1, "Delete"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TaskHooks().ShowDeleteDialog = [&c](int32_t, TDeleteChoices& d) {
      for (TDeleteBox b : c.ticked) d.Checked[b] = d.Enabled[b] = true;
      // The test's dialog fills in the counts by load kind: {33, 2} means two loads of kind 33.
      for (const auto& [kind, n] : c.counts) d.LoadCounts[size_t(kind)] = n;
      return true;
    };
    desktop->ActiveView()->CaseId = c.viewCase;
    db.SelectAll(false);
    for (int64_t i : c.loads) db.Loads().SelectLoad(i, true);
    db.Surfaces().Flags().SetFlagState(1, kFlagsSelected, c.surface);
    db.Domains().SetFlag(1, kFlagsSelected, c.domain);
    task->DeleteKey();
    EXPECT_EQ(db.Loads().Count(), c.loadsLeft);
    EXPECT_EQ(db.Loads().Polygons().Count(), c.polygonsLeft);
    EXPECT_EQ(DftUndoName(*desktop), c.name);
    TTeherRec r;
    for (int64_t i = 1; i <= db.Loads().Count(); ++i) {
      // A remaining piece must name a polygon that still exists. After the first case there are
      // none, so a piece left behind with index 1 would fail here.
      if (db.Loads().GetLoad(i, r) && HasKind(kPolygonKinds, r.Kind)) {
        EXPECT_LE(LoadInt(r, 42), db.Loads().Polygons().Count()) << "load " << i << " names a polygon that went";
      }
    }
    // Besides being checked itself, the undo gives the next case the same five loads and one
    // polygon.
    desktop->UndoStep();
    EXPECT_EQ(fixture::Difference(before, image()), "") << "undo brings every load and polygon back";
  }
  // A later step fails: the polygons taken before it are back.
  auto* processor = dynamic_cast<TDefaultCommandProcessor*>(task->Processor());
  ASSERT_NE(processor, nullptr);
  // Fails at a later step than the one that removes the polygons, so the image, which includes
  // their number, shows whether they are restored along with the loads.
  processor->OnDeleteStep = [](int32_t step) {
    if (step == 16) throw std::runtime_error("the load table is damaged");
  };
  TaskHooks().ShowDeleteDialog = [](int32_t, TDeleteChoices& d) {
    d.Checked[cbThrVonalMego] = d.Enabled[cbThrVonalMego] = true;
    d.LoadCounts[34] = 2;
    return true;
  };
  desktop->ActiveView()->CaseId = 1;
  db.SelectAll(false);
  db.Loads().SelectLoad(2, true);
  task->DeleteKey();
  ASSERT_EQ(dftErrors.size(), 1u);
  EXPECT_EQ(fixture::Difference(before, image()), "");
}

TEST_F(DefaultTaskTest, DeleteTakesTheReinforcementDataOfTheSelectedLines) {
  const TProgramTextsOpen texts;
  TKorvDataBase& db = Db();
  TBeamDesignRec design{};
  design.Bytes[100] = 9;
  for (int64_t i : {1, 4}) {
    db.Lines().SetRCColumnSection(i, 3);
    db.Lines().SetBeamDesignParams(i, design);
  }
  auto state = [&db] {
    std::string s;
    for (int64_t i : {1, 4})
      s += std::string(db.Lines().HasBeamDesignParams(i) ? "P" : "-") +
           (db.Lines().GetRCColumnSection(i) > 0 ? "L" : "-");
    return s;
  };
  struct TCase {
    std::vector<TDeleteBox> ticked;
    std::string after, name;
  };
  const TCase cases[] = {
      {{cbVasPar}, "-LPL", "Delete (reinforcement parameters of lines)"},
      {{cbVasKio}, "P-PL", "Delete (reinforcement distribution of lines)"},
      {{cbVasPar, cbVasKio}, "--PL", "Delete (reinforcement parameters of lines; reinforcement distribution of lines)"},
  };
  for (const TCase& c : cases) {
    TaskHooks().ShowDeleteDialog = [&c](int32_t, TDeleteChoices& d) {
      for (TDeleteBox b : c.ticked) d.Checked[b] = d.Enabled[b] = true;
      return true;
    };
    db.SelectAll(false);
    // The flag is set directly, without the palette or a pick, so the delete is tested on the
    // selection alone.
    db.Lines().Flags().SetFlags(1, kFlagsSelected);
    task->DeleteKey();
    EXPECT_EQ(state(), c.after) << "only the selected line loses its data";
    EXPECT_EQ(DftUndoName(*desktop), c.name);
    desktop->UndoStep();
    EXPECT_EQ(state(), "PLPL") << "undo brings the data back";
  }
}

TEST_F(DefaultTaskTest, ObjectsMadeWhileAToolRanArePickableWhenThePageTaskComesBack) {
  TDefaultTaszk* idle = task.get();
  ASSERT_TRUE(TaskManager->StartTask(std::move(task)));
  auto tool = std::make_unique<TTaskObj>(2);
  TTaskObj* t = tool.get();
  ASSERT_TRUE(TaskManager->StartTask(std::move(tool)));
  // The node and line are added while the tool is on top. Their records have no candidate flag, so
  // picks would pass them by until the page task applies its filter again on coming back.
  const int64_t node = Db().Nodes().AddNode({9, 9, 0}, 0, false, 0);
  fixture::AddLine(Db(), 6, int32_t(node), lkPlain);  // 6
  EXPECT_FALSE(Db().Nodes().Flags().HasFlag(node, kFlagsCandidate)) << "a new record starts without the flag";
  t->Free();
  Application->ProcessMessages();
  // No filter is applied by the test itself, so these picks succeed only if the idle task
  // refreshed the flags when the tool ended.
  idle->PickObject(DftHit(0, int32_t(node)), true);
  idle->PickObject(DftHit(3, 6), true);
  EXPECT_TRUE(NodeSel(node));
  EXPECT_TRUE(LineSel(6));
}
