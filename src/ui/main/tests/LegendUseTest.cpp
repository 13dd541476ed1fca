// The colour legend in the real main window, as an engineer uses it: a view
// showing a surface moment in bands shows its legend; the grip is dragged to
// more levels, a scale mode is picked from the legend's menu, a click opens
// the scale settings, custom levels are typed and kept as a named set. The
// model saved and opened again keeps the legend's place and the component's
// scale, and the set is in the colour scale file. A set another running
// copy of the program saves while the settings are open stays in the file
// beside the engineer's.
#include <gtest/gtest.h>

#include <string>

#include "display/frColorMap.h"
#include "display/frMapper.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "model/core/ChangeSet.h"
#include "model/stores/SkalaObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/EditListBox3D.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

class LegendUse : public ShownMainWindow {
 protected:
  void SetUp() override {
    // As the program's start-up does: every view gets its legend.
    InstallColourLegend();
    ShownMainWindow::SetUp();
    // The colour scale file of this test lies in its own folder.
    programDir_ = ProgramDir;
    ProgramDir = folder_.Path();
  }
  void TearDown() override {
    ProgramDir = programDir_;
    ShownMainWindow::TearDown();
    MakeViewLegend = nullptr;
  }
  TViewPanel& View() const { return *window_->Desktop->ActiveView(); }
  TfrmColorMap& Legend() const { return *dynamic_cast<TfrmColorMap*>(View().Legend); }
  void Open(const std::string& file) {
    responder_.FileNames = {file};
    window_->Action("acBetolt")->Execute();
    ASSERT_EQ(Db().GetFileName(), file);
  }
  // The view shows component 22 in bands with its legend.
  void ShowBands() {
    TViewPanel& v = View();
    v.AnalysisKind = 1;
    v.SetComponent(22);
    v.SetDisplayKind(3);
    v.SetSwitch(swLegend, 1);
    Application->Post(v.Handle(), WM_VIEW_LEGEND, 0, 0);
    Application->ProcessMessages();
  }

  std::string programDir_;
  TTestResponder responder_;
};

}  // namespace

TEST_F(LegendUse, TheEngineerStretchesTheLegendPicksAModeTypesLevelsAndKeepsThemWithTheModel) {
  const std::string file = folder_.File("Slab.kvs");
  {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 3, 3);
    ASSERT_TRUE(db.Save(file, false));
  }
  Open(file);
  ShowBands();
  ASSERT_NE(View().Legend, nullptr);
  TfrmColorMap& legend = Legend();
  ASSERT_TRUE(legend.Visible());
  EXPECT_EQ(legend.LevelCount(), 15);

  // The grip dragged down by three rows.
  const TRect grip = legend.GripRect();
  const int x = grip.Left + 3, y = grip.Top + 2 - legend.Scale->Top();
  SendMouseDown(legend.Scale, TMouseButton::mbLeft, x, y);
  SendMouseMove(legend.Scale, x, y + 3 * legend.RowPitch(), ssLeft);
  SendMouseUp(legend.Scale, TMouseButton::mbLeft, x, y + 3 * legend.RowPitch());
  Application->ProcessMessages();
  EXPECT_EQ(View().GetComponentColourCount(22), 18);

  // A mode from the legend's own menu, as the right button opens it.
  responder_.OnPopup = [&legend](TPopupMenu&) { return legend.miAMT; };
  legend.pmSet->Popup(legend.Left() + 10, legend.Top() + 40);
  Application->ProcessMessages();
  EXPECT_EQ(View().GetComponentScaleMode(22), 0);

  // A click on the legend opens the settings: custom levels typed, kept as a set.
  responder_.InputTexts.push_back("Slab my");
  responder_.OnShowModal = [](TForm& f) {
    auto* dialog = dynamic_cast<TfrmMapper*>(&f);
    EXPECT_NE(dialog, nullptr) << f.Caption();
    if (!dialog) return int(mrCancel);
    TfrmMapper& d = *dialog;
    d.teSzint->SetValueInt(3);
    d.teSzintUpdate(d.teSzint);
    const char* typed[] = {"40", "10", "-20"};  // top down
    for (int i = 0; i < 3; ++i) {
      d.elbSkala->SelectItem(i);
      d.elbSkala->EditItem(i);
      d.elbSkala->SetEditText("");
      SendText(d.elbSkala->Editor(), typed[i]);
      // The arrow keys take the typed level and move on, as Enter does.
      SendKey(d.elbSkala->Editor(), i < 2 ? VK_DOWN : VK_UP);
      Application->ProcessMessages();
    }
    EXPECT_EQ(d.EditedMode(), 2) << "typing a level makes the scale custom";
    EXPECT_FLOAT_EQ(d.Values()[3], 40);
    EXPECT_FLOAT_EQ(d.Values()[1], -20);
    d.btnSave->Click();
    return int(mrOk);
  };
  SendClick(legend.Scale, legend.Scale->Width() / 2, 5);
  Application->ProcessMessages();
  ASSERT_EQ(responder_.ShownOf("ShowModal").size(), 1u);
  responder_.OnShowModal = nullptr;
  EXPECT_EQ(View().GetComponentScaleMode(22), 2);
  EXPECT_EQ(View().GetComponentColourCount(22), 3);
  {
    TLevels typed{};
    View().GetComponentLevels(22, typed);
    EXPECT_FLOAT_EQ(typed[3], 40) << "before saving";
  }

  legend.SetBounds(120, 60, legend.Width(), legend.Height());
  Db().Changed({ckModified});
  window_->Action("acMent")->Execute();
  window_->Action("acUj")->Execute();
  Open(file);
  TViewPanel& v = View();
  EXPECT_EQ(v.GetComponentScaleMode(22), 2);
  EXPECT_EQ(v.GetComponentColourCount(22), 3);
  TLevels levels{};
  v.GetComponentLevels(22, levels);
  EXPECT_FLOAT_EQ(levels[1], -20);
  EXPECT_FLOAT_EQ(levels[2], 10);
  EXPECT_FLOAT_EQ(levels[3], 40);
  ASSERT_NE(v.Legend, nullptr);
  EXPECT_EQ(v.Legend->Left(), 120);
  EXPECT_EQ(v.Legend->Top(), 60);

  TSkalaObj sets;
  sets.Create();
  ASSERT_EQ(sets.LoadColorMapsFrom(folder_.Path()), TSkalaObj::lrRead);
  ASSERT_EQ(sets.Count(), 1);
  TColorScaleRec r{};
  sets.GetScale(1, r);
  EXPECT_EQ(r.Name.Get(), "Slab my");
  EXPECT_EQ(Val(r.Component), 22);
  EXPECT_EQ(sets.GetSubCount(1), 3);
}

// While the scale settings are open, another running copy of the program
// saves a set of its own: OK writes the engineer's new set beside it, and
// asks nothing, since no set was changed by both.
TEST_F(LegendUse, OkInTheScaleSettingsKeepsTheSetAnotherCopySavedMeanwhile) {
  const std::string file = folder_.File("Slab.kvs");
  {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 3, 3);
    ASSERT_TRUE(db.Save(file, false));
  }
  Open(file);
  ShowBands();
  ASSERT_NE(View().Legend, nullptr);
  TfrmColorMap& legend = Legend();
  const std::string folder = folder_.Path();
  responder_.InputTexts.push_back("Slab my");
  responder_.OnShowModal = [&folder](TForm& f) {
    auto* dialog = dynamic_cast<TfrmMapper*>(&f);
    if (!dialog) return int(mrCancel);
    TfrmMapper& d = *dialog;
    d.teSzint->SetValueInt(3);
    d.teSzintUpdate(d.teSzint);
    d.btnSave->Click();
    TSkalaObj other;
    other.Create();
    other.LoadColorMapsFrom(folder);
    TColorScaleRec r{};
    r.Name.Set("Other copy");
    r.Component = 22;
    other.AddScale(r, {5, 0, -5});
    other.SaveColorMapsTo(folder);
    return int(mrOk);
  };
  static int questions = 0;
  questions = 0;
  AskYesNoProc = [](const std::string&, int32_t) { return ++questions, false; };
  SendClick(legend.Scale, legend.Scale->Width() / 2, 5);
  Application->ProcessMessages();
  AskYesNoProc = nullptr;
  ASSERT_EQ(responder_.ShownOf("ShowModal").size(), 1u);
  responder_.OnShowModal = nullptr;
  EXPECT_EQ(questions, 0);

  TSkalaObj sets;
  sets.Create();
  ASSERT_EQ(sets.LoadColorMapsFrom(folder), TSkalaObj::lrRead);
  EXPECT_GT(sets.IndexOfName("Other copy"), 0) << "the other copy's set stays";
  EXPECT_GT(sets.IndexOfName("Slab my"), 0) << "beside the engineer's";
  EXPECT_EQ(sets.Count(), 2);
}
