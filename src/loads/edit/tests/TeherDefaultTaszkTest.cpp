// The loads page's idle task: a click on one object opens the load tool of
// what it carries in the current case; on a bar the load nearest the click
// decides and is handed to the tool, a selected bar gives no position; a
// node with a mass and no load opens the mass tool; a rib carrying a
// surface edge load opens the edge load tool; in seismic cases only nodes
// open something; the concentrated load tool on domains edits a picked
// load, the line load tool on domains starts as a main window action.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTomegObj.h"
#include "loads/edit/FelKoncTaszk.h"
#include "loads/edit/TeherDefaultTaszk.h"
#include "loads/edit/frmFelKonc.h"
#include "loads/edit/tests/LoadToolFixture.h"
#include "loads/edit/tests/SurfaceLoadFixture.h"
#include "model/properties/DBTamaszObj.h"

namespace {

struct TOpened {
  TLoadTool Tool = TLoadTool::None;
  int32_t Load = 0;
};

// The page task with the tools it would open recorded instead of started.
class TRecordingTeherDefaultTaszk : public TTeherDefaultTaszk {
 public:
  explicit TRecordingTeherDefaultTaszk(TOpened* opened) : opened_(opened) {}

 protected:
  void StartLoadTool(TLoadTool tool, int32_t givenLoad) override { *opened_ = {tool, givenLoad}; }

 private:
  TOpened* opened_;
};

TAzonositasRec PageHit(uint8_t kind, int32_t index, TVector3 point = {0, 0, 0}) {
  TAzonositasRec h = EmptyHit();
  h.Kind = kind;
  h.FoundKind = kind;
  h.Index = index;
  h.Point = point;
  return h;
}

class TeherDefaultTaszkTest : public LoadToolFixture {
 protected:
  void BuildModel() override {
    LoadToolFixture::BuildModel();
    MakeStrip(Db(), strip, {ekPlate, ekPlate}, {}, {true, false, false});
    TTeherEsetRec c{};
    c.Type = 0;
    Db().LoadCases().AddCase(c);
    c.Type = 2;
    seismicCase = int32_t(Db().LoadCases().AddCase(c));
    Db().ModelSettings.ActivePage = 2;
  }
  void SetUp() override {
    LoadToolFixture::SetUp();
    hold = std::make_unique<TTaskManager::TDispatch>(TaskManager);
    auto task = std::make_unique<TRecordingTeherDefaultTaszk>(&opened);
    idle = task.get();
    EXPECT_TRUE(TaskManager->StartTask(std::move(task)));
  }
  void TearDown() override {
    hold.reset();
    LoadToolFixture::TearDown();
  }
  int32_t AddLoad(int32_t loadCase, int32_t entity, uint8_t kind) {
    return int32_t(Db().Loads().AddLoad(fixture::MakeLoad(loadCase, entity, kind)));
  }
  int32_t AddPointLoad(int32_t line, float position) {
    TTeherRec r = fixture::MakeLoad(1, line, 3);
    SetLoadSingle(r, 33, position);
    return int32_t(Db().Loads().AddLoad(r));
  }
  TOpened Click(const TAzonositasRec& hit) {
    opened = {};
    idle->EditObject(hit);
    return opened;
  }
  bool LineSelected(int32_t line) { return Db().Lines().Flags().HasFlag(line, kFlagsSelected); }

  std::unique_ptr<TTaskManager::TDispatch> hold;
  TRecordingTeherDefaultTaszk* idle = nullptr;
  TOpened opened;
  TSurfaceStrip strip;
  int32_t seismicCase = 0;
};

}  // namespace

TEST_F(TeherDefaultTaszkTest, ABarOpensTheToolOfTheLoadNearestTheClick) {
  // Beam 1 runs from (0,0) to (4,0): a concentrated load at 3 m, a
  // distributed one over the first metre; beam 2 a thermal load only.
  const int32_t point = AddPointLoad(Beam1, 3);
  const int32_t spread = AddBarLoad(Beam1, -1, -1, 0, 1);
  const int32_t ratioPoint = AddPointLoad(Truss, -0.25f);  // a quarter of the length
  AddLoad(1, Beam2, 5);
  AddLoad(2, Truss, 4);  // another case: not seen
  const struct {
    int32_t line;
    double x;
    TLoadTool tool;
    int32_t load;
  } rows[] = {
      {Beam1, 2.9, TLoadTool::BarConcentrated, point},
      {Beam1, 0.4, TLoadTool::BarDistributed, spread},
      {Beam1, 1.2, TLoadTool::BarDistributed, spread},  // nearer the end of the spread load
      {Truss, 1.1, TLoadTool::BarConcentrated, ratioPoint},
      {Beam2, 2.0, TLoadTool::BarThermal, 0},
      {Rib, 2.0, TLoadTool::None, 0},
  };
  for (const auto& r : rows) {
    Db().SelectAll(false);
    const TVector3 at{r.x, Db().Nodes().Coord(Db().Lines().Line(r.line).N1).y + 0.05, 0};
    const TOpened o = Click(PageHit(2, r.line, at));
    EXPECT_EQ(o.Tool, r.tool) << "line " << r.line << " at " << r.x;
    EXPECT_EQ(o.Load, r.load) << "line " << r.line << " at " << r.x;
    EXPECT_TRUE(LineSelected(r.line));
    EXPECT_EQ(Db().Lines().Flags().SelectedCount(), 1) << "the bar alone";
  }
  // A selected beam gives no position: the tool by the kinds present, no load.
  Db().SelectAll(false);
  SelectLine(Beam1);
  SelectLine(Beam2);
  const TOpened o = Click(PageHit(2, Beam1, {0.4, 0, 0}));
  EXPECT_EQ(o.Tool, TLoadTool::BarConcentrated);
  EXPECT_EQ(o.Load, 0);
  EXPECT_TRUE(LineSelected(Beam2)) << "the selection is kept";
}

TEST_F(TeherDefaultTaszkTest, APickedLoadOpensTheToolOfItsKind) {
  const int32_t point = AddPointLoad(Beam2, 1);
  const int32_t spread = AddBarLoad(Beam1, -1, -1);
  const int32_t node = AddLoad(1, 3, 1);
  const int32_t domainPoint = AddLoad(1, 1, 31), surfacePoint = AddLoad(1, strip.Quads[0], 33);
  const int32_t domainLine = AddLoad(1, 1, 32), polyline = AddLoad(1, 1, 35);
  const struct {
    int32_t load;
    TLoadTool tool;
    int32_t given;
  } rows[] = {
      {point, TLoadTool::BarConcentrated, point},
      {spread, TLoadTool::None, 0},  // the bar opens it, not its symbol
      {node, TLoadTool::NodeLoad, 0},
      {domainPoint, TLoadTool::ConcentratedSurface, 0},
      {surfacePoint, TLoadTool::ConcentratedSurface, 0},
      {domainLine, TLoadTool::DomainLine, 0},
      {polyline, TLoadTool::DomainLine, 0},
  };
  for (const auto& r : rows) {
    Db().SelectAll(false);
    const TOpened o = Click(PageHit(26, r.load));
    EXPECT_EQ(o.Tool, r.tool) << "load " << r.load;
    EXPECT_EQ(o.Load, r.given) << "load " << r.load;
  }
  Db().SelectAll(false);
  Click(PageHit(26, point));
  EXPECT_TRUE(LineSelected(Beam2)) << "a picked bar load selects its bar";
  Db().SelectAll(false);
  Click(PageHit(26, domainPoint));
  EXPECT_TRUE(Db().Loads().IsSelected(domainPoint)) << "the domain tools edit the selected load";
}

TEST_F(TeherDefaultTaszkTest, NodesSurfacesRibsAndSupportsOpenTheirTools) {
  // Node 1 has a mass only; node 2 a mass and a load; node 3 a mass and the
  // displacement of its support; support 1 stands on node 3, so node 1
  // (numbered like the support) carries no load.
  for (int32_t n : {1, 2, 3}) {
    TTomegRec m{};
    m.Node = n;
    Db().Masses().AddMass(m);
  }
  AddLoad(1, 2, 1);
  TSupportRec s{};
  s.Node = 3;
  Db().Supports().AddSupport(s);
  AddLoad(1, 1, 30);
  // Quad 1 a distributed load, quad 2 a thermal one; the rib, quad 1's
  // left edge (its edge 4), carries quad 1's surface edge load.
  AddLoad(1, strip.Quads[0], 16);
  AddLoad(1, strip.Quads[1], 18);
  const int32_t rib = strip.Verticals[0], edge = strip.Verticals[1];
  TTeherRec e = fixture::MakeLoad(1, strip.Quads[0], 17);
  SetEdgeLoad(e, 4, {0, 0, -1});
  Db().Loads().AddLoad(e);
  const struct {
    uint8_t kind;
    int32_t index;
    TLoadTool tool;
  } rows[] = {
      {0, 1, TLoadTool::NodeMass},
      {0, 2, TLoadTool::NodeLoad},
      {0, 3, TLoadTool::NodeLoad},
      {0, 4, TLoadTool::NodeLoad},  // neither: the node load tool
      {4, strip.Quads[0], TLoadTool::SurfaceDistributed},
      {4, strip.Quads[1], TLoadTool::SurfaceThermal},
      {2, rib, TLoadTool::SurfaceEdge},
      {2, edge, TLoadTool::None},  // an element edge without edge load
      {7, 1, TLoadTool::SupportDisplacement},
      {30, 1, TLoadTool::None},
  };
  for (const auto& r : rows) {
    Db().SelectAll(false);
    EXPECT_EQ(Click(PageHit(r.kind, r.index)).Tool, r.tool) << "kind " << int(r.kind) << " index " << r.index;
  }
  EXPECT_EQ(idle->FindEdgeLoadSurface(rib), strip.Quads[0]);
  // Another work page opens nothing.
  Db().ModelSettings.ActivePage = 1;
  EXPECT_EQ(Click(PageHit(0, 2)).Tool, TLoadTool::None);
}

TEST_F(TeherDefaultTaszkTest, ASeismicCaseOpensOnlyTheMassToolOfANode) {
  AddLoad(seismicCase, Beam1, 3);
  AddLoad(seismicCase, 2, 1);
  desktop->ActiveView()->CaseId = seismicCase;
  EXPECT_EQ(Click(PageHit(0, 2)).Tool, TLoadTool::NodeMass);
  EXPECT_EQ(Click(PageHit(2, Beam1, {1, 0, 0})).Tool, TLoadTool::None);
  EXPECT_EQ(Click(PageHit(7, 1)).Tool, TLoadTool::None);
}

TEST_F(TeherDefaultTaszkTest, ThePageShowsLoadsAndStartsTheDomainTools) {
  TViewPanel* v = desktop->ActiveView();
  v->SetSwitch(14, 0);
  std::vector<std::string> actions;
  TaskHooks().ExecuteAction = [&actions](const std::string& a) {
    actions.push_back(a);
    return true;
  };
  {
    auto task = std::make_unique<TTeherDefaultTaszk>();
    TTeherDefaultTaszk* page = task.get();
    ASSERT_TRUE(TaskManager->StartTask(std::move(task)));
    EXPECT_EQ(v->GetSwitch(14), 1) << "load symbols on";
    EXPECT_TRUE(page->DraggableKinds.Has(26));
    page->EditObject(PageHit(26, AddLoad(1, 1, 34)));
    const int32_t point = AddLoad(1, strip.Quads[0], 33);
    Db().SelectAll(false);
    page->EditObject(PageHit(26, point));
    auto* tool = dynamic_cast<TFelKoncTaszk*>(TaskManager->CurrentTask);
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->ModifyMode()) << "it edits the picked load";
    tool->Form()->btnCancelClick();
  }
  EXPECT_EQ(actions, (std::vector<std::string>{"acVonRegio"}));
  PageTaskFactory(2) = [] { return std::make_unique<TTeherDefaultTaszk>(); };
  const std::unique_ptr<TDefaultTaszk> task = CreatePageTask(2);
  PageTaskFactory(2) = nullptr;
  EXPECT_EQ(task->DeleteDialogVariant, 2);
}
