// The elements page's idle task: a click on one object opens the tool of
// its kind (a line element by the kind of its line, an interface by its
// type), the reference table, the ruler settings or the dimension tool;
// loads and plain edges open nothing, and nothing opens on another page.
// A click on a selected bar keeps the selection, on an unselected one it
// makes the bar the selection.
#include <gtest/gtest.h>

#include "edit/elements/ElemDefaultTaszk.h"
#include "edit/elements/tests/ElemToolFixture.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/types/GraphicsTypes.h"

namespace {

// A tool without a case here gives "?", which matches no expected text. An empty text is kept for
// the meaning that nothing was opened.
const char* ElemToolName(TElementTool tool) {
  switch (tool) {
    case TElementTool::NodalSupport: return "nodal support";
    case TElementTool::LineSupport: return "line support";
    case TElementTool::Surface: return "surface";
    case TElementTool::Domain: return "domain";
    case TElementTool::Bar: return "bar";
    case TElementTool::Spring: return "spring";
    case TElementTool::Gap: return "gap";
    case TElementTool::Interface: return "interface line";
    case TElementTool::InterfaceNN: return "node-to-node interface";
    case TElementTool::InterfaceLL: return "line-to-line interface";
    case TElementTool::DegreesOfFreedom: return "degrees of freedom";
  }
  return "?";
}

class ElemDefaultTaszkTest : public ElemToolFixture {
 protected:
  void SetUp() override {
    ElemToolFixture::SetUp();
    TKorvDataBase& db = Db();
    // The grid supplies the nodes and plain edges that the rest refers to by number: edge 1, node
    // 5, and nodes 1 and 9 as the ends of the added lines.
    fixture::BuildGrid(db, 3, 3);
    plainEdge = 1;
    beam = Line(lkBeam);
    rib = Line(lkRib);
    truss = Line(lkTruss);
    spring = Line(lkSpring);
    gap = Line(lkGap);
    interfaceLine = Line(lkInterface0);
    interfaceLine1 = Line(lkInterface1);
    otherBeam = Line(lkBeam);
    // The order of adding fixes the indices used in the table of clicks: support 1 is the nodal
    // one and support 2 the line one. The record is reused, so Node is cleared before the line
    // support is added.
    TSupportRec s{};
    s.Kind = skGlobal;
    s.Node = 5;
    db.Supports().AddSupport(s);
    s.Kind = skLineGlobal;
    s.Node = 0;
    s.Ref = beam;
    db.Supports().AddSupport(s);
    // Interface 1 joins nodes and interface 2 joins lines. Both are hit with the same kind 24, so
    // the tool can be told apart only by the record's own Kind.
    TInterfaceRec joint{};
    joint.Kind = ikNodes;
    joint.Side1 = 1;
    joint.Side2 = 9;
    joint.Lines[0] = interfaceLine;
    db.Interfaces().AddInterface(joint);
    joint.Kind = ikLines;
    joint.Side1 = beam;
    joint.Side2 = otherBeam;
    joint.Lines[0] = joint.Lines[1] = interfaceLine1;
    db.Interfaces().AddInterface(joint);
    TReferenceRec ref{};
    ref.Kind = rkPoint;
    db.References().AddReference(ref);
    db.Dimensions().AddDimension(fixture::MakeDimension(db, dkOrthogonal, 1, 2), "d");
    db.ModelSettings.ActivePage = 1;

    // The hooks note what was asked for, and those that should create a task return null, so no
    // tool starts and the idle task can take the next click.
    TTaskHooks& h = TaskHooks();
    h.CreateElementTool = [this](TElementTool tool) -> std::unique_ptr<TTaskObj> {
      opened = ElemToolName(tool);
      return nullptr;
    };
    h.ShowTable = [this](int32_t table) { opened = "table " + std::to_string(table); };
    h.EditRuler = [this](int32_t ruler) { opened = "ruler " + std::to_string(ruler); };
    h.CreateDimensionModifyTask = [this](int32_t, int32_t dimension) -> std::unique_ptr<TTaskObj> {
      opened = "dimension " + std::to_string(dimension);
      return nullptr;
    };
    idle = Start(std::make_unique<TElemDefaultTaszk>());
  }
  // The added lines share the ends 1 and 9 and differ in their kind, so a different tool for two
  // of them comes from the kind alone.
  int32_t Line(uint8_t kind) { return int32_t(fixture::AddLine(Db(), 1, 9, kind)); }
  bool LineSelected(int32_t line) { return Db().Lines().Flags().HasFlag(line, kFlagsSelected); }

  TElemDefaultTaszk* idle = nullptr;
  std::string opened;
  int32_t plainEdge = 0, beam = 0, rib = 0, truss = 0, spring = 0, gap = 0, interfaceLine = 0, interfaceLine1 = 0,
          otherBeam = 0;
};

}  // namespace

TEST_F(ElemDefaultTaszkTest, AClickOnOneObjectOpensTheToolOfItsKind) {
  // The first number is the kind of the hit, the second the index within that kind. For hit kind 2
  // the line's own kind decides further: the same edge 1 opens the degrees of freedom as kind 1
  // and nothing as kind 2.
  const struct {
    uint8_t kind;
    int32_t index;
    std::string opens;
  } rows[] = {
      {0, 5, "degrees of freedom"},
      {1, plainEdge, "degrees of freedom"},
      {2, beam, "bar"},
      {3, rib, "bar"},
      {2, truss, "bar"},
      {2, spring, "spring"},
      {2, gap, "gap"},
      {2, interfaceLine, "interface line"},
      {2, plainEdge, ""},  // kind 6: no tool
      {2, interfaceLine1, ""},
      {4, 1, "surface"},
      {41, 2, "surface"},
      {5, 1, "domain"},
      {6, 1, "domain"},
      {42, 1, "domain"},
      {7, 1, "nodal support"},
      {8, 2, "line support"},
      {24, 1, "node-to-node interface"},
      {24, 2, "line-to-line interface"},
      {25, 1, "table 3"},
      {28, 1, "ruler 1"},
      {39, 1, "dimension 1"},
      {40, 1, "dimension 1"},
      {26, 1, ""},  // a load
      {30, 1, ""},
  };
  for (const auto& r : rows) {
    // Without the clearing, a row that expects nothing would still see the name left by the row
    // before it.
    opened.clear();
    idle->EditObject(ElemHit(r.kind, r.index));
    EXPECT_EQ(opened, r.opens) << "hit kind " << int(r.kind) << " index " << r.index;
  }
  EXPECT_FALSE(Db().References().Flags().HasFlag(1, kFlagsSelected)) << "the reference is unselected afterwards";
  // The beam opened the bar tool in the table above, so an empty result now comes from the page
  // alone.
  Db().ModelSettings.ActivePage = 2;
  opened.clear();
  idle->EditObject(ElemHit(2, beam));
  EXPECT_EQ(opened, "") << "another page opens nothing";
}

TEST_F(ElemDefaultTaszkTest, ASelectedBarKeepsTheSelectionAndAnUnselectedOneBecomesIt) {
  for (int32_t line : {beam, rib, truss}) Db().Lines().Flags().SetFlags(line, kFlagsSelected);
  idle->EditObject(ElemHit(2, rib));
  EXPECT_EQ(opened, "bar");
  EXPECT_TRUE(LineSelected(beam) && LineSelected(rib) && LineSelected(truss)) << "the whole selection";
  // Builds on the click before it: beam, rib and truss are still selected here, so the test sees
  // them being dropped in favour of the clicked bar.
  idle->EditObject(ElemHit(2, otherBeam));
  EXPECT_TRUE(LineSelected(otherBeam));
  EXPECT_FALSE(LineSelected(beam) || LineSelected(rib) || LineSelected(truss)) << "the bar alone";
}

TEST_F(ElemDefaultTaszkTest, ThePageSnapsToNoLoadsAndDragsOnlyRulersAndDimensions) {
  EXPECT_FALSE(idle->PickKinds.Has(26));
  EXPECT_TRUE(idle->PickKinds.Has(25));
  // Goes through the whole range of kinds, so a draggable kind added by mistake fails as surely as
  // a missing one.
  for (int k = 0; k < TAzonKindSet::kMembers; ++k)
    EXPECT_EQ(idle->DraggableKinds.Has(k), k == 28 || k == 39 || k == 40) << k;
  EXPECT_TRUE(idle->PaletteKinds.Has(13));
  EXPECT_FALSE(idle->PaletteKinds.Has(30));
}

TEST_F(ElemDefaultTaszkTest, ThePagesIdleTaskOffersThePagesDeleteDialog) {
  // The factory has to be in place before the page task is created. It is a table shared by the
  // program and not part of the fixture, so it is emptied again right after use.
  PageTaskFactory(1) = [] { return std::make_unique<TElemDefaultTaszk>(); };
  const std::unique_ptr<TDefaultTaszk> task = CreatePageTask(1);
  PageTaskFactory(1) = nullptr;
  EXPECT_NE(dynamic_cast<TElemDefaultTaszk*>(task.get()), nullptr);
  EXPECT_EQ(task->DeleteDialogVariant, 1);
}
