// On the elements page the hint of a task over the main window's model names
// what lies under the cursor (a beam with a pinned end, a node on a spring
// support, a plate); on the loads page a node shows its force and its mass;
// the model saved and opened again through the window's commands gives the
// same texts. A hint shown over the view goes when a dialog or a box comes
// up over it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/tests/ScratchFolder.h"
#include "graphics/devices/ProjObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/Timer.h"
#include "results/texts/LineTexts.h"
#include "results/texts/LoadTexts.h"
#include "results/texts/SurfaceTexts.h"
#include "results/texts/SupportTexts.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frmNew.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/tskKorv.h"
#include "ui/views/CursorHint.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

std::vector<std::string> messages_;

// A model-view tool that shows what it identifies, as the pages' tools do.
struct THintTool : TKorvTaszk {
  THintTool() : TKorvTaszk(kLevelTool) { ShowIdentifiedText = true; }
};

class EntityHintsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    ReloadDocumentTexts();
    CreateQuantityObjects();
    ApplyUnitSystem();
    ini_ = std::make_unique<TKorvIniFile>(folder_.File("User_test.ini"));
    ProgramSettings = ini_.get();
    messages_.clear();
    ShowWarningProc = [](const std::string& t, int32_t) { messages_.push_back(t); };
    ShowErrorProc = [](const std::string& t) { messages_.push_back(t); };
    window_ = NewForm<TfrmKorv>(nullptr);
    window_->SetBounds(0, 0, 1000, 700);
    window_->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    TaskManager->EndTasksFrom(kLevelTool);
    window_->Free();
    Application->ProcessMessages();
    ProgramSettings = nullptr;
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
    FreeQuantityObjects();
  }
  TKorvDataBase& Db() const { return *window_->Desktop->Database; }

  // A beam pinned at its end, a node on a spring support, a plate, and on
  // node 2 a force of case 1 and a mass.
  void BuildModel() {
    TKorvDataBase& db = Db();
    for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{4, 0, 0}, TVector3{4, 0, 3}, TVector3{0, 0, 3}})
      db.Nodes().AddNode(p, 0, false, 0);
    TMaterialRec m{};
    m.Name.Set("C25");
    m.Density = 2500;
    db.Materials().AddMaterial(m);
    TSzelvenyRec section{};
    section.Name.Set("R30x50");
    section.A = 0.15;
    db.Sections().PutSection(1, section);
    const int64_t beam = fixture::AddLine(db, 1, 2, lkBeam, 1);
    TLineAttrRec a = db.Lines().Attr(beam);
    a.Section = 1;
    ParseReleaseCode("0000XX", a.Beam.Ends[1]);
    db.Lines().PutAttr(beam, a);
    TSupportRec spring{};
    spring.Node = 3;
    spring.Stiffness[2] = 5e4;
    db.Supports().AddSupport(spring);
    for (const auto& [from, to] : {std::pair{2, 3}, std::pair{3, 4}, std::pair{4, 1}}) fixture::AddLine(db, from, to);
    fixture::AddSurface(db, {1, 2, 3, 4}, {1, 2, 3, 4}, ekPlate, 1, 0.25f);
    TTeherRec force = fixture::MakeLoad(1, 2, 1);
    const float fz = -12;
    std::memcpy(force.Part + 8, &fz, 4);
    db.Loads().AddLoad(force);
    db.Masses().AddMass(TTomegRec{2, {100, 100, 100}, {}});
    db.Changed({ckModified});
    window_->Desktop->GeometryChanged();
    window_->Desktop->ActiveView()->FitView();
    Application->ProcessMessages();
  }
  void ShowPage(int32_t page) {
    window_->PageControl1->SetActivePageIndex(page);
    window_->PageControl1Change(window_->PageControl1);
  }
  // The hint of the tool with the identifier holding one hit of the kind.
  std::string HintOver(uint8_t kind, int32_t index) {
    auto owned = std::make_unique<THintTool>();
    THintTool* tool = owned.get();
    EXPECT_TRUE(TaskManager->StartTask(std::move(owned)));
    TAzonositasRec hit = EmptyHit();
    hit.Kind = kind;
    hit.Index = index;
    tool->Identifier()->Clear();
    tool->Identifier()->PutHit(1, hit);
    std::string text;
    tool->GetHintText(text);
    TaskManager->EndTasksFrom(kLevelTool);
    return text;
  }
  // The pointer rests on the beam until a tool's hint shows; then open()
  // brings up windows, over which the hint must be gone. The windows seen.
  int WindowsOverTheHint(const std::function<void()>& open) {
    auto owned = std::make_unique<THintTool>();
    THintTool* tool = owned.get();
    EXPECT_TRUE(TaskManager->StartTask(std::move(owned)));
    TViewPanel* v = window_->Desktop->ActiveView();
    int32_t x = 0, y = 0;
    double depth = 0;
    v->Projector()->ProjectToPixel({2, 0, 0}, x, depth, y);
    SetCursorPos(v->ClientToScreen(Point(x, y)));
    TaskManager->MouseMove(v, 0, x + 30, y + 30);
    TaskManager->MouseMove(v, 0, x, y);
    TTaskCursor* c = tool->Cursor();
    if (!c || !c->HoverTimer()->Enabled()) {
      ADD_FAILURE() << "no hover timer";
      return 0;
    }
    TAzonositasRec hit = EmptyHit();
    hit.Kind = 1;
    hit.Index = 1;
    tool->Identifier()->Clear();
    tool->Identifier()->PutHit(1, hit);
    c->HoverTimer()->Timer();
    EXPECT_TRUE(HintShown()) << "the hint shows";

    TTestResponder r;
    int seen = 0;
    auto noHint = [&] {
      ++seen;
      EXPECT_FALSE(HintShown()) << "the hint stays over the window";
    };
    r.OnShowModal = [&](TForm&) {
      noHint();
      return int(mrCancel);
    };
    r.OnShown = [&](const TShownRecord& record) {
      if (record.Kind == "MessageBox") noHint();
    };
    open();
    Application->ProcessMessages();
    TaskManager->EndTasksFrom(kLevelTool);
    return seen;
  }
  // A cursor's hint window on the screen, on the main window or on its own.
  bool HintShown() const {
    auto shownIn = [](const TWinControl* w) {
      for (int i = 0; i < w->ControlCount(); ++i)
        if (auto* h = dynamic_cast<TfrmCursorHint*>(w->Controls(i)); h && h->Visible()) return true;
      return false;
    };
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* h = dynamic_cast<TfrmCursorHint*>(Screen->Forms(i)); h && h->Visible()) return true;
    return shownIn(window_);
  }
  // The page's texts of the beam, the node on the spring, the plate and the loaded node.
  std::vector<std::string> Texts() {
    ShowPage(1);
    std::vector<std::string> t = {HintOver(1, 1), HintOver(0, 3), HintOver(4, 1)};
    ShowPage(2);
    t.push_back(HintOver(0, 2));
    return t;
  }

  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> ini_;
  TfrmKorv* window_ = nullptr;
};

TEST_F(EntityHintsTest, ElementsAndLoadsPagesDescribeWhatLiesUnderTheCursor) {
  ASSERT_NE(GetQuantityObject(5), nullptr);
  BuildModel();
  const std::vector<std::string> texts = Texts();
  std::string beam, dof, support, plate;
  LineDescriptionWithDof(1, beam);
  EXPECT_EQ(texts[0], beam);
  EXPECT_NE(beam.find("{" + Format(ProgramText(4108), ProgramText(2185)) + "}"), std::string::npos) << beam;
  NodeDofText(3, dof);
  SupportDescription(1, support);
  EXPECT_EQ(texts[1], Format(ProgramText(2217), 3) + ": " + dof + "|" + support);
  EXPECT_NE(support.find(GetQuantityObject(24)->FormatValue(5e4, false)), std::string::npos) << support;
  SurfaceDescription(1, plate);
  EXPECT_EQ(texts[2], plate);
  EXPECT_EQ(plate.find("[" + Format(ProgramText(1629), 1) + "] C25; "), 0u) << plate;
  const std::string loads = texts[3];
  EXPECT_EQ(loads.find(Format(ProgramText(2217), 2) + ":|" + ProgramText(4086) + ": ("), 0u) << loads;
  EXPECT_NE(loads.find("|" + ProgramText(537) + ": ("), std::string::npos) << loads;
  for (const std::string& t : texts) EXPECT_FALSE(t.empty());

  // Saved and opened again through the window: the same texts.
  const std::string file = folder_.File("Hints.kvs");
  TTestResponder r;
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  ASSERT_EQ(Db().GetFileName(), file);
  r.OnShowModal = [](TForm& f) { return dynamic_cast<TfrmUjModell*>(&f) ? mrOk : mrCancel; };
  window_->Action("acUj")->Execute();
  ASSERT_EQ(Db().NodeCount(), 0);
  // Opened as another file, as a user's copy would be.
  const std::string copy = folder_.File("Copy.kvs");
  std::filesystem::copy_file(file, copy);
  r.FileNames = {copy};
  window_->UpdateAllActions();
  EXPECT_TRUE(window_->Action("acBetolt")->Enabled());
  window_->Action("acBetolt")->Execute();
  ASSERT_EQ(Db().NodeCount(), 4) << (messages_.empty() ? "" : messages_.back());
  EXPECT_EQ(Texts(), texts);
}


// A hint shown over the beam goes when a dialog or a box comes up over it.
TEST_F(EntityHintsTest, TheHoverHintGoesWhenADialogComesUp) {
  BuildModel();
  ShowPage(1);
  Db().Lines().SetFlag(1, kFlagsSelected, true);
  EXPECT_EQ(WindowsOverTheHint([&] { window_->Action("acRud")->Execute(); }), 1);
}

TEST_F(EntityHintsTest, TheHoverHintGoesWhenABoxComesUp) {
  BuildModel();
  ShowPage(1);
  EXPECT_EQ(WindowsOverTheHint([] { Application->MessageBox("?", "Korvan", MB_OK); }), 1);
}

}  // namespace
