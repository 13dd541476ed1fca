// Protects the work of the layer manager: the numbering of new own layers,
// name and path rules, the visibility and identifiability rules in one view
// or all, deleting and clearing layers and drawings with their items, and
// taking pens back from the layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/background/GeomList.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBDimensionObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/LayerManager.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

class LayerManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateTaskManager();
    form = new TForm(nullptr);
    form->SetBounds(30, 30, 804, 604);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    form->Show();
    desktop->SplitVertical(1, 0.5);
    Application->ProcessMessages();
    ASSERT_EQ(desktop->ViewCount(), 2);
  }
  void TearDown() override {
    form->Free();
    FreeTaskManager();
    Application->ProcessMessages();
  }
  TGeomList& Bg() const { return desktop->Database->Background(); }

  int32_t Own(const std::string& name) {
    const int32_t l = Bg().AddLayer(0, name, 0, 0, 0.15f, 9);
    Bg().UserLayers().Add(l);
    return l;
  }
  // A drawing with the layers named; their indexes.
  std::vector<int32_t> Drawing(const std::string& path, const std::vector<std::string>& names) {
    auto file = std::make_unique<TDXFFileRec>();
    file->FileName = path;
    std::vector<int32_t> layers;
    for (const std::string& n : names) {
      layers.push_back(Bg().AddLayer(0, n, 0xFF, 0, 0.25f, 9));
      file->Layers.Add(layers.back());
    }
    Bg().DXFFiles().Add(std::move(file));
    return layers;
  }
  void Line(int32_t layer, int32_t color = 5) {
    TGeomLineRec r{{layer, color, 2, 0.5f}, {0, 0, 0}, {1, 0, 0}};
    Bg().Lines().AppendRecord(&r);
  }

  TProgramTextsOpen texts;
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
};

TEST_F(LayerManagerTest, NewOwnLayersNumberOnFromTheLargestNumberAndNamesFollowTheGroupRules) {
  TLayerManager m(*desktop);
  const std::string base = TLayerManager::NewLayerBaseName();
  const int32_t one = Own(base + "1");
  Own(base + "7");
  Own(base + "x");  // not a number: counts as 0
  std::vector<std::string> added;
  for (int k = 0; k < 3; ++k) added.push_back(m.LayerName(m.AddOwnLayer()));
  EXPECT_EQ(added, (std::vector<std::string>{base + "8", base + "9", base + "10"}));
  EXPECT_TRUE(m.Changed);
  const TLayerRec r = m.Layer(m.SortedOwnLayers().back());
  EXPECT_EQ(r.Flags, 9);

  // Names: exact, within the group, the structure entry counting as one.
  EXPECT_FALSE(m.IsOwnNameAllowed(one, base + "7"));
  EXPECT_FALSE(m.IsOwnNameAllowed(one, ""));
  EXPECT_FALSE(m.IsOwnNameAllowed(one, TLayerManager::StructureEntryName()));
  EXPECT_TRUE(m.IsOwnNameAllowed(one, base + "1"));
  EXPECT_TRUE(m.IsOwnNameAllowed(one, "LAYER7"));
  const std::vector<int32_t> plan = Drawing("C:\\plans\\a.dxf", {"0", "WALLS"});
  EXPECT_TRUE(m.IsOwnNameAllowed(one, "WALLS")) << "another group's name is free";
  EXPECT_FALSE(m.IsFileLayerNameAllowed(0, plan[0], "WALLS"));
  m.Rename(one, std::string(40, 'a'));
  EXPECT_EQ(m.LayerName(one), std::string(32, 'a'));

  // Sorted by name, the own group and a drawing's positions.
  std::vector<std::string> sorted;
  for (int32_t l : m.SortedOwnLayers()) sorted.push_back(m.LayerName(l));
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
  EXPECT_EQ(m.SortedFileLayers(0), (std::vector<int32_t>{1, 2}));
}

TEST_F(LayerManagerTest, PathsAreCheckedAndOnlyTheEntryIsRenamed) {
  TLayerManager m(*desktop);
  Drawing("/home/u/plans/a.dxf", {"0"});
  Drawing("/home/u/plans/b.dxf", {"0"});
  struct TCase {
    std::string typed;
    bool full, allowed;
    std::string path;
  } cases[] = {
      {"c.dxf", false, true, "/home/u/plans/c.dxf"},
      {"b.dxf", false, false, "/home/u/plans/b.dxf"},
      {"*.dxf", false, false, "/home/u/plans/*.dxf"},
      {"/tmp/x?.dxf", true, false, "/tmp/x?.dxf"},
      {"/tmp/dir/", true, false, "/tmp/dir/"},
      {"C:\\dir\\", true, false, "C:\\dir\\"},
      {"", true, false, ""},
      {"/tmp/new.dxf", true, true, "/tmp/new.dxf"},
  };
  for (const TCase& c : cases) {
    const std::string path = m.TypedPath(0, c.typed, c.full);
    EXPECT_EQ(path, c.path) << c.typed;
    EXPECT_EQ(m.IsPathAllowed(0, path), c.allowed) << c.typed;
  }
  m.SetFilePath(0, "/tmp/new.dxf");
  EXPECT_EQ(m.FilePath(0), "/tmp/new.dxf");
  EXPECT_FALSE(std::filesystem::exists("/tmp/new.dxf")) << "a rename makes no file";
}

TEST_F(LayerManagerTest, VisibilityRulesInTheActiveViewOrInEveryView) {
  const int32_t own = Own("A");
  const std::vector<int32_t> plan = Drawing("a.dxf", {"0", "WALLS", "DOORS"});
  TViewPanel& active = *desktop->ActiveView();
  TViewPanel& other = *desktop->View(desktop->View(1) == &active ? 2 : 1);
  ASSERT_EQ(active.LayerVisible.Count(), Bg().Layers().Count());
  for (TViewPanel* v : {&active, &other}) {
    v->SetSwitch(swOwnLayersShown, 0);
    v->SetSwitch(swOwnLayersIdent, 0);
    v->SetSwitch(swDxfShown, 0);
  }
  TLayerManager m(*desktop);
  ASSERT_TRUE(m.IsVisible(own) && m.IsIdentifiable(own));

  // Hiding an identifiable layer makes it unidentifiable, in the active view only.
  m.ToggleVisible(own, true);
  EXPECT_FALSE(m.IsVisible(own));
  EXPECT_FALSE(m.IsIdentifiable(own));
  EXPECT_TRUE(other.LayerVisible.GetValue(own));
  // Making a hidden layer identifiable shows it and turns its group's switches on.
  m.ToggleIdentifiable(own, true);
  EXPECT_TRUE(m.IsVisible(own) && m.IsIdentifiable(own));
  EXPECT_EQ(active.GetSwitch(swOwnLayersShown), 1);
  EXPECT_EQ(active.GetSwitch(swOwnLayersIdent), 1);
  EXPECT_EQ(other.GetSwitch(swOwnLayersShown), 0);

  // In every view.
  m.AllViews = true;
  m.ToggleVisible(plan[1], false);
  EXPECT_FALSE(active.LayerVisible.GetValue(plan[1]));
  EXPECT_FALSE(other.LayerVisible.GetValue(plan[1]));
  EXPECT_EQ(m.FileVisibility(0), lsSome);
  EXPECT_EQ(m.FileIdentifiability(0), lsSome);
  // A file with some shown hides them all; then shows them all.
  m.ToggleFileVisible(0);
  EXPECT_EQ(m.FileVisibility(0), lsNone);
  EXPECT_EQ(m.FileIdentifiability(0), lsNone);
  m.ToggleFileVisible(0);
  EXPECT_EQ(m.FileVisibility(0), lsAll);
  EXPECT_EQ(m.FileIdentifiability(0), lsNone);
  EXPECT_EQ(other.GetSwitch(swDxfShown), 1);
  // Identifiable: only what is shown; a file with some identifiable goes to none.
  m.ToggleVisible(plan[2], false);
  m.ToggleFileIdentifiable(0);
  EXPECT_TRUE(m.IsIdentifiable(plan[0]) && m.IsIdentifiable(plan[1]));
  EXPECT_FALSE(m.IsIdentifiable(plan[2]) || m.IsVisible(plan[2]));
  m.ToggleFileIdentifiable(0);
  EXPECT_EQ(m.FileIdentifiability(0), lsNone);
  EXPECT_EQ(m.FileVisibility(0), lsSome) << "their visibility stays";
}

TEST_F(LayerManagerTest, DeletingAndClearingTakeItemsAndKeepOtherLayersTheirOwn) {
  TLayerManager m(*desktop);
  const std::vector<int32_t> plan = Drawing("a.dxf", {"0", "WALLS"});
  const std::vector<int32_t> lone = Drawing("b.dxf", {"ONLY"});
  const int32_t own = Own("Mine");
  const int32_t withDimension = Own("Dimensions");
  const int32_t empty = Own("Empty");
  Line(plan[1]);
  Line(own);
  Line(lone[0]);
  TDimensionRec d = fixture::MakeDimension(*desktop->Database, dkAligned, 0, 0);
  d.Layer = withDimension;
  desktop->Database->Dimensions().AddDimension(d, "1.00");
  TLayerRec before = m.Layer(own);
  desktop->ActiveView()->LayerVisible.SetValue(own, false);

  // The only layer of a drawing: the drawing goes too.
  m.DeleteLayers({lone[0]});
  EXPECT_EQ(m.FileCount(), 1);
  EXPECT_EQ(Bg().Lines().Count(), 2);
  // A layer below an own layer: the own layer keeps its record and states.
  m.DeleteLayers({plan[1]});
  ASSERT_EQ(m.OwnLayerCount(), 3);
  const int32_t ownNow = Bg().UserLayers().LayerAt(1);
  EXPECT_EQ(m.LayerName(ownNow), "Mine");
  // Copied first: a packed record's field does not bind to a reference.
  const auto colorNow = m.Layer(ownNow).Color, colorBefore = before.Color;
  EXPECT_EQ(colorNow, colorBefore);
  EXPECT_FALSE(m.IsVisible(ownNow));
  EXPECT_EQ(Bg().Lines().GetLayer(1), ownNow);
  EXPECT_EQ(desktop->ActiveView()->LayerVisible.Count(), Bg().Layers().Count());

  // Empty own layers: one with only a dimension line stays.
  m.Changed = false;
  EXPECT_EQ(m.ClearEmptyOwn(), 1);
  EXPECT_TRUE(m.Changed) << "a clearing marks the model changed";
  std::vector<std::string> names;
  for (int32_t l : m.SortedOwnLayers()) names.push_back(m.LayerName(l));
  EXPECT_EQ(names, (std::vector<std::string>{"Dimensions", "Mine"}));
  (void)empty;
  // Empty DXF layers: the drawing keeps none, so it goes.
  EXPECT_EQ(m.ClearEmptyDxf(), (std::pair<int32_t, int32_t>{1, 1}));
  EXPECT_EQ(m.FileCount(), 0);
  // Everything own: the dimension line goes with its layer.
  m.ClearAllOwn();
  EXPECT_EQ(m.OwnLayerCount(), 0);
  EXPECT_EQ(desktop->Database->Dimensions().Count(), 0);
  EXPECT_EQ(Bg().Lines().Count(), 0);
}

TEST_F(LayerManagerTest, ItemsTakeOnlyTheChosenPenValuesFromTheLayer) {
  TLayerManager m(*desktop);
  const int32_t own = Own("A");
  const int32_t other = Own("B");
  Line(own);
  Line(other);
  EXPECT_TRUE(m.TakePenFromLayer({own}, TPenFromLayer{false, false, true}));
  GeomItemHeader h{};
  Bg().Lines().GetAttributes(1, h);
  EXPECT_EQ(h.Color, 5);
  EXPECT_EQ(h.LineType, 2);
  EXPECT_EQ(h.Width, -1.0f);
  EXPECT_FALSE(m.TakePenFromLayer({own}, TPenFromLayer{false, false, true})) << "nothing left to change";
  EXPECT_TRUE(m.TakePenFromLayer({own}, TPenFromLayer{}));
  Bg().Lines().GetAttributes(1, h);
  EXPECT_EQ(h.Color, -1);
  EXPECT_EQ(h.LineType, -1);
  Bg().Lines().GetAttributes(2, h);
  EXPECT_EQ(h.Color, 5) << "another layer's item keeps its pen";

  m.SetColor({own, other}, 0x00FF00);
  EXPECT_TRUE(m.SameColor({own, other}));
  m.SetLineWeight({own}, 0.5f);
  EXPECT_FALSE(m.SameLineWeight({own, other}));
  EXPECT_TRUE(m.SamePenStyle({own, other}));
}

}  // namespace
