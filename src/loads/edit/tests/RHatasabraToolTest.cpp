// The influence-line load tool in a model view: one truss or beam only
// (several are cleared and one asked for), a truss gets e_x = 1 without a
// position, a position on a bar that runs backwards is stored from the
// line's first node and shown from the bar's start again, the case keeps
// one influence-line load whichever bar it moves to, an OK is one undo step
// named with the bar, position and value and one that writes nothing
// leaves none, and a title-bar close is a Cancel; under an X display the
// dialog is written out as a picture.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/RHatasabraTeherTaszk.h"
#include "loads/edit/frmHatasabra.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/TextHelpers.h"
#include "results/texts/TypeTexts.h"
#include "ui/controls/LabelMertek.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

class InfluenceLineToolTest : public TToolDesktop {
 protected:
  void SetUp() override {
    CreateQuantityObjects();
    UseSettingsFile("User_influenceline.ini");
    TToolDesktop::SetUp();
  }
  void TearDown() override {
    TToolDesktop::TearDown();
    FreeQuantityObjects();
  }
  // A bar of the length along x; backwards: its element starts at the
  // line's second node.
  int32_t Bar(uint8_t kind, double length, bool backwards = false, bool selected = true) {
    const double y = double(Db().Lines().Count());
    const int32_t a = int32_t(Db().Nodes().AddNode(TVector3{0, y, 0}, 0, false, 0));
    const int32_t b = int32_t(Db().Nodes().AddNode(TVector3{length, y, 0}, 0, false, 0));
    const int32_t line = int32_t(fixture::AddLine(Db(), a, b, kind));
    if (backwards) {
      TLineAttrRec attr = Db().Lines().Attr(line);
      attr.Direction = 2;
      Db().Lines().PutAttr(line, attr);
    }
    Db().Lines().SetFlag(line, kFlagsSelected, selected);
    return line;
  }
  void Select(int32_t line) { Db().Lines().SetFlag(line, kFlagsSelected, true); }
  TTeherRec Record(int64_t load) {
    TTeherRec r{};
    Db().Loads().GetLoad(load, r);
    return r;
  }
  int64_t InfluenceLoads() { return Db().Loads().CountLoadsOfKinds(1, LoadKinds({kInfluenceLoadKind})); }
  void Run(std::function<int(TfrmHatasabra&)> answer) {
    TTestResponder responder;
    responder.OnShowModal = [answer](TForm& f) { return answer(static_cast<TfrmHatasabra&>(f)); };
    ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TRHatasabraTeherTaszk>(kLevelTool)));
  }
  // Types a position by ratio or length, and a value into e_x.
  static int Answer(TfrmHatasabra& d, bool ratio, double position, double value) {
    if (ratio != d.IsRatioMode()) (ratio ? d.rbArany : d.rbHossz)->SetChecked(true);
    d.lm_ArH1->SetValueExt(position);
    if (value != 0) d.lm[0]->SetValueExt(value);
    d.UpdateOKButton();
    d.btnOK->Click();
    return mrOk;
  }
  std::string StepItems(int32_t line, const std::string& position, int32_t component, double value) {
    std::string type;
    GetLineTypeText(line, type);
    return " (" + type + (position.empty() ? "" : "; " + position) + "; " +
           ExpandLetterEscapes(ProgramText(3867 + component), true) + "= " + Format("%.3f", value) + ")";
  }
  int64_t Selected() { return Db().Lines().SelectedCount() + Db().Loads().GetSelectedCount(); }
};

}  // namespace

TEST_F(InfluenceLineToolTest, ATrussGetsAUnitDisplacementAlongItsAxisWithoutAPosition) {
  const int32_t truss = Bar(lkTruss, 4);
  const int32_t element = Db().Lines().Attr(truss).ElementNumber;
  Run([&](TfrmHatasabra& d) {
    EXPECT_EQ(d.Caption(), Format(ProgramText(3864), ProgramText(3875), element));
    EXPECT_EQ(d.Component(), 1);
    EXPECT_DOUBLE_EQ(d.lm[0]->GetValueExt(), 1.0);
    for (size_t k = 1; k < 6; ++k) EXPECT_FALSE(d.rb[k]->Enabled());
    EXPECT_FALSE(d.rbHossz->Enabled());
    EXPECT_FALSE(d.lm_ArH1->Enabled());
    EXPECT_TRUE(d.btnOK->Enabled());
    d.btnOK->Click();
    return mrOk;
  });
  ASSERT_EQ(Db().Loads().Count(), 1);
  const TTeherRec r = Record(1);
  EXPECT_EQ(r.Kind, kInfluenceLoadKind);
  EXPECT_EQ(r.Entity, truss);
  EXPECT_EQ(LoadSingle(r, 9), 1.0f);
  EXPECT_EQ(LoadSingle(r, 33), 0.0f);
  EXPECT_EQ(LoadByte(r, 37), 0);
  EXPECT_EQ(UndoName(), ProgramText(56) + StepItems(truss, "", 1, 1));
  EXPECT_EQ(Selected(), 0);
}

TEST_F(InfluenceLineToolTest, APositionOnABackwardsBeamIsStoredFromTheFirstNodeAndShownFromTheStart) {
  struct Row {
    const char* what;
    bool ratio;
    double typed;
    float stored;
  };
  const std::vector<Row> rows = {
      {"ratio", true, 0.25, -0.75f},
      {"length", false, 2, 3.0f},
  };
  for (const Row& row : rows) {
    Db().Lines().SelectAll(false);
    const int32_t beam = Bar(lkBeam, 5, true);
    Run([&](TfrmHatasabra& d) { return Answer(d, row.ratio, row.typed, 1); });
    ASSERT_EQ(InfluenceLoads(), 1) << row.what;
    const TTeherRec r = Record(1);
    EXPECT_EQ(r.Entity, beam) << row.what;
    EXPECT_FLOAT_EQ(LoadSingle(r, 33), row.stored) << row.what;
    EXPECT_EQ(LoadByte(r, 37), 1) << row.what;
    const std::string position = row.ratio ? "0.250" : GetQuantityObject(5)->FormatValue(2, true);
    EXPECT_EQ(UndoName(), ProgramText(56) + StepItems(beam, position, 1, 1)) << row.what;
    // Opened again on the bar, the dialog shows what was typed, and an OK
    // without a change writes the same position and leaves no step.
    const int32_t steps = [&] {
      bool canUndo = false, canRedo = false;
      int32_t a = 0, b = 0, c = 0, e = 0;
      desktop->Undo().GetUndoRedoRange(canUndo, a, b, canRedo, c, e);
      return canUndo ? a - b + 1 : 0;
    }();
    Select(beam);
    Run([&](TfrmHatasabra& d) {
      EXPECT_EQ(d.IsRatioMode(), row.ratio) << row.what;
      EXPECT_NEAR(d.lm_ArH1->GetValueExt(), row.typed, 1e-6) << row.what;
      EXPECT_EQ(d.Component(), 1);
      d.btnOK->Click();
      return mrOk;
    });
    EXPECT_FLOAT_EQ(LoadSingle(Record(1), 33), row.stored) << row.what;
    bool canUndo = false, canRedo = false;
    int32_t a = 0, b = 0, c = 0, e = 0;
    desktop->Undo().GetUndoRedoRange(canUndo, a, b, canRedo, c, e);
    EXPECT_EQ(canUndo ? a - b + 1 : 0, steps) << row.what;
  }
}

TEST_F(InfluenceLineToolTest, TheCaseKeepsOneLoadThatMovesToTheSelectedBar) {
  const int32_t first = Bar(lkBeam, 4, false, false);
  TTeherRec old = fixture::MakeLoad(1, first, kInfluenceLoadKind);
  SetLoadSingle(old, 13, 1.5f);
  SetLoadSingle(old, 33, -0.5f);
  SetLoadByte(old, 37, 1);
  Db().Loads().AddLoad(old);
  const int32_t second = Bar(lkBeam, 6);
  Run([](TfrmHatasabra& d) {
    // The case's load as it stands, on its own bar.
    EXPECT_EQ(d.Component(), 2);
    EXPECT_DOUBLE_EQ(d.lm[1]->GetValueExt(), 1.5);
    EXPECT_TRUE(d.IsRatioMode());
    EXPECT_DOUBLE_EQ(d.lm_ArH1->GetValueExt(), 0.5);
    EXPECT_FALSE(d.lm[0]->Enabled());
    // Another component keeps the value typed.
    d.rb[5]->SetChecked(true);
    EXPECT_DOUBLE_EQ(d.lm[5]->GetValueExt(), 1.5);
    EXPECT_DOUBLE_EQ(d.lm[1]->GetValueExt(), 0.0);
    EXPECT_TRUE(d.lm[5]->Enabled());
    EXPECT_FALSE(d.lm[1]->Enabled());
    d.btnOK->Click();
    return mrOk;
  });
  ASSERT_EQ(InfluenceLoads(), 1);
  const TTeherRec r = Record(1);
  EXPECT_EQ(r.Entity, second);
  EXPECT_EQ(LoadSingle(r, 13), 0.0f);
  EXPECT_EQ(LoadSingle(r, 29), 1.5f);
  EXPECT_FLOAT_EQ(LoadSingle(r, 33), -0.5f);
  desktop->UndoStep();
  EXPECT_EQ(Record(1).Entity, first);
  EXPECT_EQ(LoadSingle(Record(1), 13), 1.5f);
}

TEST_F(InfluenceLineToolTest, SeveralBarsAreClearedAndOneIsAskedFor) {
  const int32_t a = Bar(lkBeam, 4);
  const int32_t b = Bar(lkBeam, 4);
  const int32_t truss = Bar(lkTruss, 4);
  int asked = 0;
  TaskHooks().SelectObjectsModal = [&](int32_t prompt, const TObjKindSet&) {
    EXPECT_EQ(prompt, 2089);
    EXPECT_EQ(Db().Lines().SelectedCount(), 0);
    // Two beams first, then the truss alone.
    if (++asked == 1) {
      Select(a);
      Select(b);
    } else {
      Select(truss);
    }
    return true;
  };
  int showings = 0;
  Run([&](TfrmHatasabra& d) {
    ++showings;
    EXPECT_EQ(d.Component(), 1);
    EXPECT_FALSE(d.rb[1]->Enabled());  // the truss
    d.btnOK->Click();
    return mrOk;
  });
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(showings, 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], ProgramText(2090) + "|" + ProgramText(2091));
  ASSERT_EQ(Db().Loads().Count(), 1);
  EXPECT_EQ(Record(1).Entity, truss);
  // Nothing chosen: the tool ends without its dialog.
  TaskHooks().SelectObjectsModal = [](int32_t, const TObjKindSet&) { return false; };
  Run([&](TfrmHatasabra&) {
    ++showings;
    return mrCancel;
  });
  EXPECT_EQ(showings, 1);
}

TEST_F(InfluenceLineToolTest, ATitleBarCloseIsACancelAndTheEmptyValueKeepsOkOff) {
  const int32_t beam = Bar(lkBeam, 5, true);
  Run([](TfrmHatasabra& d) {
    // A first load on a backwards bar opens at the bar's start.
    EXPECT_FALSE(d.IsRatioMode());
    EXPECT_DOUBLE_EQ(d.lm_ArH1->GetValueExt(), 0.0);
    EXPECT_FALSE(d.btnOK->Enabled());
    d.lm[0]->SetValueExt(1);
    d.UpdateOKButton();
    EXPECT_TRUE(d.btnOK->Enabled());
    return mrCancel;  // closed by its title bar
  });
  EXPECT_EQ(Db().Loads().Count(), 0);
  EXPECT_FALSE(desktop->CanUndo());
  EXPECT_EQ(Selected(), 0);
  Select(beam);
  Run([](TfrmHatasabra& d) { return Answer(d, false, 0, 1); });
  ASSERT_EQ(Db().Loads().Count(), 1);
  EXPECT_FLOAT_EQ(LoadSingle(Record(1), 33), 5.0f);  // the start of a backwards bar
}

TEST_F(InfluenceLineToolTest, APositionBeyondTheBarIsWarnedAndSetToItsEnd) {
  Bar(lkBeam, 5);
  Run([&](TfrmHatasabra& d) {
    d.lm_ArH1->SetValueExt(7);
    d.Overflow(d.te_d1);
    EXPECT_DOUBLE_EQ(d.lm_ArH1->GetValueExt(), 5.0);
    d.rbArany->SetChecked(true);
    EXPECT_DOUBLE_EQ(d.lm_ArH1->GetValueExt(), 1.0);
    d.lm_ArH1->SetValueExt(1.2);
    d.Overflow(d.tspN1);
    EXPECT_DOUBLE_EQ(d.lm_ArH1->GetValueExt(), 1.0);
    d.btnCancel->Click();
    return mrCancel;
  });
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0], ProgramText(470) + "|" + ProgramText(3867));
  EXPECT_EQ(Boxes()[1], ProgramText(470) + "|" + ProgramText(3078));
  EXPECT_EQ(Db().Loads().Count(), 0);
}

// The dialog as a picture for a person to look at.

namespace {

class InfluenceLinePicturesChild : public InfluenceLineToolTest {
 protected:
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    fonts = ProgramFonts;
    ProgramFonts = TKorvIniFile::DefaultFonts();
    InfluenceLineToolTest::SetUp();
  }
  void TearDown() override {
    if (!OnVirtualDisplay()) return;
    InfluenceLineToolTest::TearDown();
    ProgramFonts = fonts;
  }
  TFontSettings fonts;
};

}  // namespace

TEST(InfluenceLinePictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("InfluenceLinePicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0);
}

TEST_F(InfluenceLinePicturesChild, Define) {
  Bar(lkBeam, 5);
  Run([](TfrmHatasabra& d) {
    d.rbArany->SetChecked(true);
    d.lm_ArH1->SetValueExt(0.25);
    d.lm[0]->SetValueExt(1);
    d.rb[2]->SetChecked(true);
    d.UpdateOKButton();
    d.Show();
    EXPECT_TRUE(WaitUntilShown(&d));
    EXPECT_TRUE(GrabToPng(&d, std::string(KORVAN_BIN_DIR) + "/../influence-line-dialog-define.png"));
    d.btnCancel->Click();
    return mrCancel;
  });
}
