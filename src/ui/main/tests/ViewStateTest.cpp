// View state that the model keeps or the window switches: the section planes
// a view shows are stored with the model's layout and come back on reopening,
// and the view hands them to the model's plane table; the View menu's render
// modes switch the active view; the background-layer buttons follow the
// drawing and own layers the active view shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "exchange/import/DXFImport.h"
#include "foundation/background/GeomList.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/ChangeSet.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/MainWindow.h"
#include "ui/main/StatusButtons.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

// The responder is a fixture member, so it answers the file dialog throughout a test. View() asks
// the desktop for its active view at each call instead of keeping a pointer, and it dereferences
// the result unchecked, so a view must be active.
class ViewStateTest : public ShownMainWindow {
 protected:
  TViewPanel& View() const { return *window_->Desktop->ActiveView(); }
  // The file name is queued before the action runs, because the open command takes it from the
  // responder. A failed assertion here leaves only this helper; the calling test goes on.
  void Open(const std::string& file) {
    responder_.FileNames = {file};
    window_->Action("acBetolt")->Execute();
    ASSERT_EQ(Db().GetFileName(), file);
  }

  TTestResponder responder_;
};

}  // namespace

TEST_F(ViewStateTest, TheSectionPlanesAViewShowsAreSavedWithTheModelAndComeBack) {
  const std::string file = folder_.File("Planes.kvs");
  {
    // A database of its own writes the file and is gone before the window opens it, so whatever
    // the window shows was read from disk.
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 3, 3);
    for (const char* name : {"A", "B", "C"}) {
      // The planes coincide and differ only in name, so the checks below tell them apart by index:
      // A is 1, B is 2 and C is 3.
      TSectionPlaneRec plane{};
      TDBMetszoSikObj::SetName(plane, name);
      plane.Point = {1, 0, 0};
      plane.Normal = {1, 0, 0};
      db.SectionPlanes().AddPlane(plane);
    }
    ASSERT_TRUE(db.Save(file, false));
  }
  Open(file);
  // The user shows planes A and C in the view.
  for (int64_t p = 1; p <= 3; ++p) View().SectPlanesShown.SetValue(p, p != 2);
  // The view hands what it shows to the model's planes.
  View().StoreSectionVisibility();
  // Plane 2 was the one left out, so its record must read 0 while plane 3 reads 1. This checks the
  // hand-over in memory, before saving can play a part.
  TSectionPlaneRec r;
  ASSERT_TRUE(Db().SectionPlanes().GetPlane(2, r));
  EXPECT_EQ(r.Shown, 0);
  ASSERT_TRUE(Db().SectionPlanes().GetPlane(3, r));
  EXPECT_EQ(r.Shown, 1);

  // The model is marked as modified so that the save command has something to save. The new model
  // between saving and reopening clears the view, so the planes found afterwards must come from
  // the file.
  Db().Changed({ckModified});
  window_->Action("acMent")->Execute();
  window_->Action("acUj")->Execute();
  Open(file);
  // The count is asserted first because the three checks after it rely on one entry for each
  // stored plane.
  ASSERT_EQ(View().SectPlanesShown.Count(), 3);
  EXPECT_TRUE(View().SectionPlaneShown(1));
  EXPECT_FALSE(View().SectionPlaneShown(2));
  EXPECT_TRUE(View().SectionPlaneShown(3));
}

TEST_F(ViewStateTest, TheViewMenusRenderModesSwitchTheActiveViewAsRadioItems) {
  TMenuItem* view = window_->MenuItem("mnNezetek");
  ASSERT_NE(view, nullptr);
  const struct {
    const char* item;
    uint8_t mode;
  } rows[] = {{"Takart1", 1}, {"Latvanyterv1", 3}, {"Drotvaz1", 0}};
  // Each mode is checked against all three items. After Latvanyterv1 the view's mode is 3, so that
  // item alone may be checked and the items for 1 and 0 must be clear.
  for (const auto& row : rows) {
    TMenuItem* item = window_->MenuItem(row.item);
    ASSERT_NE(item, nullptr) << row.item;
    EXPECT_TRUE(item->Enabled()) << row.item;
    item->Click();
    EXPECT_EQ(View().RenderMode, row.mode) << row.item;
    // The check marks are read only after a click on the parent menu, the step by which a user
    // would open it and see them.
    view->Click();
    for (const auto& other : rows)
      EXPECT_EQ(window_->MenuItem(other.item)->Checked(), other.mode == row.mode) << row.item << " " << other.item;
  }
  // Wireframe while moving is the program's setting.
  TMenuItem* moving = window_->MenuItem("MozgataskorDrotvaz1");
  ASSERT_TRUE(moving->Enabled());
  // The setting is read first, so the test holds whichever value it starts from: the click must
  // flip it and the mark must show the flipped value.
  const bool before = ProgramSettings->GetDragWireframe();
  moving->Click();
  EXPECT_NE(ProgramSettings->GetDragWireframe(), before);
  view->Click();
  EXPECT_EQ(moving->Checked(), !before);
}

TEST_F(ViewStateTest, TheBackgroundLayerButtonsFollowTheDrawingAndOwnLayersTheViewShows) {
  const std::string drawing = folder_.File("plan.dxf");
  // DXF text is pairs of lines, a group code and its value. Code 8 names the layer Plan, 10/20/30
  // give the start (0, 0, 0) and 11/21/31 the end (1, 0, 0), so the drawing holds one line on one
  // layer.
  folder_.Write("plan.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nPlan\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
                            "0\nENDSEC\n0\nEOF\n");
  const std::string file = folder_.File("Layers.kvs");
  {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 2, 2);
    db.Background().UserLayers().EnsureDefaultLayer();
    TDXFImportObj reader(drawing, 4, 0.001, 0.01);
    ASSERT_EQ(reader.Read(false), 0);
    db.Background().ImportGeometry(reader.Geometry(), 0);
    ASSERT_TRUE(db.Save(file, false));
  }
  Open(file);
  TStatusButtons& q = *window_->StatusButtons;
  TViewPanel& v = View();
  // Both layer numbers are read from the reopened model, not from the database that wrote it.
  // Files count from 0 here, layers from 1.
  const int32_t own = Db().Background().UserLayers().LayerAt(1);
  const int32_t dxf = Db().Background().DXFFiles().GetItem(0)->Layers.GetValue(1);

  // The switches stand in the opposite order to the layers: the drawing's comes before the own
  // layers'. The button is enabled when either layer is shown, and down when a shown layer also
  // has its switch on. In the third row the own layer is shown but its switch is off, and the
  // drawing's switch is on without its layer, so the button is enabled but up.
  const struct {
    bool ownShown, dxfShown, dxfSwitch, ownSwitch;
    bool enabled, down;
  } cases[] = {
      {true, true, true, true, true, true},     {false, true, true, false, true, true},
      {true, false, true, false, true, false},  {true, false, false, true, true, true},
      {false, false, true, true, false, false},
  };
  for (const auto& c : cases) {
    v.LayerVisible.SetValue(own, c.ownShown);
    v.LayerVisible.SetValue(dxf, c.dxfShown);
    v.SetSwitch(kSwBackgroundShown, c.dxfSwitch);
    v.SetSwitch(kSwOwnLayersShown, c.ownSwitch);
    // The buttons take their state from the view during this update; without it they would still
    // show the previous row's.
    window_->UpdateAllActions();
    EXPECT_EQ(q.Button(qbLayersShown)->Enabled(), c.enabled) << c.ownShown << c.dxfShown << c.dxfSwitch << c.ownSwitch;
    EXPECT_EQ(q.Button(qbLayersShown)->Down(), c.down) << c.ownShown << c.dxfShown << c.dxfSwitch << c.ownSwitch;
    // Identifying needs layers that are really visible, so this button is enabled only when the
    // other one is both enabled and down.
    EXPECT_EQ(q.Button(qbLayersIdent)->Enabled(), c.enabled && c.down);
  }
}
