// The line division tool and the horizontal and vertical division tool in a
// model view: counts from the settings file kept within the dialog's range,
// values beyond their limits answered with a warning and a value that fits,
// a cancelled dialog changing nothing, the undo step named by the value,
// the lines under a selected line support divided, and a cut through a
// frame at the cursor's level that undo takes back whole.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "edit/geometry/OsztoTaszk.h"
#include "edit/geometry/VonalOsztoTaszk.h"
#include "edit/geometry/frmVonalFeloszto.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/FloatText.h"
#include "model/properties/DBTamaszObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/Views.h"

namespace {

std::string Tables(TKorvDataBase& db) {
  return fixture::Bytes(db.Nodes()) + "|" + fixture::Bytes(db.Lines()) + "|" + fixture::Bytes(db.Supports());
}

class DivisionToolsTest : public TToolDesktop {
 protected:
  void SetUp() override {
    UseSettingsFile("User_division.ini");
    TToolDesktop::SetUp();
    Db().ModelSettings.AutoIntersect = 1;
  }
  TfrmVonalFeloszto* Dialog(double longest, double shortest) {
    TfrmVonalFeloszto* f = NewForm<TfrmVonalFeloszto>(nullptr, 0.001, nullptr);
    f->Longest = longest;
    f->Shortest = shortest;
    return f;
  }
  // The division tool answered by the dialog: mode and value, or Cancel.
  void RunDivision(int32_t mode, double value, bool ok = true) {
    TTestResponder r;
    r.OnShowModal = [&](TForm& form) {
      auto& f = dynamic_cast<TfrmVonalFeloszto&>(form);
      f.rgModszer->SetItemIndex(mode);
      f.rgModszerClick();
      if (mode == 2) f.lm_ArH->SetValueInt(int32_t(value));
      else f.lm_ArH->SetValueExt(value);
      return ok ? mrOk : mrCancel;
    };
    TaskManager->StartTask(std::make_unique<TVonalOsztoTaszk>(kLevelTool));
    Application->ProcessMessages();
  }
  // The active view's horizontal and vertical axes.
  void Axes(int32_t& h, int32_t& v) {
    int32_t depth = 0;
    ViewKindAxes(uint8_t(desktop->ActiveView()->GetViewKind()), h, v, depth);
  }
  TVector3 ViewPoint(double x, double y) {
    int32_t h = 1, v = 3;
    Axes(h, v);
    TVector3 p{0, 0, 0};
    p[h - 1] = x;
    p[v - 1] = y;
    return p;
  }
  int32_t ViewLine(double x1, double y1, double x2, double y2) {
    auto node = [&](const TVector3& p) {
      if (const int64_t n = Db().Nodes().FindCoord(p, 1, -1, 1e-9)) return int32_t(n);
      return int32_t(Db().Nodes().AddNode(p, 0, false, 0));
    };
    return int32_t(fixture::AddLine(Db(), node(ViewPoint(x1, y1)), node(ViewPoint(x2, y2))));
  }
};

}  // namespace

TEST_F(DivisionToolsTest, CountsFromTheSettingsFileAreReadIntoTheDialogsRange) {
  struct Case {
    int32_t stored;
    int32_t shown;
  };
  for (const Case& c : {Case{4, 4}, Case{500, 200}, Case{1, 2}, Case{-7, 2}, Case{2147483647, 200}}) {
    SCOPED_TRACE(c.stored);
    ProgramSettings->SetLineDivision(2);
    ProgramSettings->SetLineN(c.stored);
    TfrmVonalFeloszto* f = Dialog(4, 1);
    f->Show();
    EXPECT_EQ(f->Mode(), 2);
    EXPECT_EQ(f->lm_ArH->ValueInt(), c.shown);
    EXPECT_EQ(f->PreviewParts(), c.shown);
    f->Free();
  }
  // A stored mode beyond the four and a distance beyond the longest line.
  ProgramSettings->SetLineDivision(9);
  ProgramSettings->SetLineDivisionDistance(50);
  TfrmVonalFeloszto* f = Dialog(4, 1);
  f->Show();
  EXPECT_EQ(f->Mode(), 0);
  f->rgModszer->SetItemIndex(1);
  f->rgModszerClick();
  EXPECT_DOUBLE_EQ(f->Value(), 2) << "half the longest line";
  f->Free();
  Application->ProcessMessages();
}

TEST_F(DivisionToolsTest, ValuesBeyondTheirLimitsAreWarnedAndReset) {
  struct Case {
    int32_t mode;
    const char* typed;
    double after;
    int32_t message;
  };
  for (const Case& c : {Case{2, "201", 200, 1334}, Case{2, "1", 2, 1339}, Case{2, "200", 200, 0},
                        Case{0, "1.5", 0.5, 1332}, Case{1, "7", 2, 1333}, Case{3, "0.0001", 0.8, 1338}}) {
    SCOPED_TRACE(std::string(c.typed) + " in mode " + std::to_string(c.mode));
    Boxes().clear();
    ProgramSettings->SetLineDivision(c.mode);
    TfrmVonalFeloszto* f = Dialog(4, 1);
    f->Show();
    TControl* sister = f->lm_ArH->Sister();
    if (auto* spin = dynamic_cast<TTmrSpinEdit*>(sister)) {
      spin->SetText(c.typed);
      spin->ReflectValue();
    } else if (auto* edit = dynamic_cast<TTmrEdit*>(sister)) {
      edit->SetText(c.typed);
      edit->ReflectValue();
    }
    EXPECT_NEAR(f->Value(), c.after, 1e-12);
    if (c.message == 0) {
      EXPECT_TRUE(Boxes().empty());
    } else {
      ASSERT_EQ(Boxes().size(), 1u);
      EXPECT_EQ(Boxes()[0], ProgramText(470) + "|" + ProgramText(c.message));
    }
    f->Free();
  }
  Application->ProcessMessages();
}

TEST_F(DivisionToolsTest, ACancelledDialogChangesNothingAndKeepsTheStoredCount) {
  const int32_t line = geomtest::LineBetween(Db(), 0, 0, 4, 0);
  Db().Lines().SetFlag(line, kFlagsSelected, true);
  ProgramSettings->SetLineN(7);
  const std::string before = Tables(Db());
  const int32_t depth = TaskManager->Depth();
  RunDivision(2, 12, false);
  EXPECT_EQ(Tables(Db()), before);
  EXPECT_FALSE(desktop->CanUndo());
  EXPECT_EQ(ProgramSettings->GetLineN(), 7);
  EXPECT_EQ(TaskManager->Depth(), depth) << "the tool freed itself";
}

// The undo step's name ends with the value, the ratio with the decimal
// separator in force.
TEST_F(DivisionToolsTest, TheUndoStepIsNamedByTheValue) {
  struct Case {
    int32_t mode;
    double value;
    char separator;
    const char* suffix;
    int64_t lines;
  };
  for (const Case& c : {Case{0, 0.5, '.', "(0.500)", 2}, Case{0, 0.5, ',', "(0,500)", 2}, Case{2, 5, '.', "(5)", 5},
                        Case{3, 1.5, '.', "(3)", 3}}) {
    SCOPED_TRACE(c.suffix);
    const char kept = DecimalSeparator();
    SetDecimalSeparator(c.separator);
    TScopeExit back{[kept] { SetDecimalSeparator(kept); }};
    TaskManager->EndTasksFrom(kLevelPage);
    Db().Clear();
    Db().ModelSettings.EditTolerance = 0.001;
    const int32_t line = geomtest::LineBetween(Db(), 0, 0, 4, 0);
    Db().Lines().SetFlag(line, kFlagsSelected, true);
    geomtest::SettleDerivedData(Db());
    const std::string before = Tables(Db());
    RunDivision(c.mode, c.value);
    EXPECT_EQ(Db().Lines().Count(), c.lines);
    EXPECT_EQ(UndoName(), ProgramText(270) + " " + c.suffix);
    desktop->UndoStep();
    geomtest::SettleDerivedData(Db());
    EXPECT_EQ(Tables(Db()), before);
  }
}

// Nothing selected: the modal selection asks; a selected line support alone
// brings its line.
TEST_F(DivisionToolsTest, TheLineOfASelectedSupportIsDivided) {
  const int32_t a = geomtest::LineBetween(Db(), 0, 0, 4, 0);
  geomtest::LineBetween(Db(), 0, 2, 4, 2);
  int32_t asked = 0;
  TaskHooks().SelectObjectsModal = [&](int32_t prompt, const TObjKindSet&) {
    ++asked;
    EXPECT_EQ(prompt, TVonalOsztoTaszk::kTextSelectLines);
    TSupportRec s{};
    s.Kind = skLineGlobal;
    s.Ref = a;
    Db().Supports().AddSupport(s);
    Db().Supports().SetFlag(Db().Supports().Count(), kFlagsSelected, true);
    return true;
  };
  RunDivision(2, 4);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Db().Lines().Count(), 5);
  EXPECT_EQ(Db().Supports().Count(), 4) << "the support follows the pieces";

  // Cancelled selection: the tool ends and nothing changes.
  const std::string before = Tables(Db());
  TaskHooks().SelectObjectsModal = [&](int32_t, const TObjKindSet&) { return false; };
  Db().Supports().SelectAll(false);
  const int32_t depth = TaskManager->Depth();
  RunDivision(2, 4);
  EXPECT_EQ(Tables(Db()), before);
  EXPECT_EQ(TaskManager->Depth(), depth);
}

// Two columns 0..6 and a beam on top; a horizontal cut at 3 splits the
// columns and leaves one new line between them; a level above everything
// crosses nothing and a click there does nothing.
TEST_F(DivisionToolsTest, AHorizontalCutThroughAFrameIsOneUndoStep) {
  ViewLine(0, 0, 0, 6);
  ViewLine(5, 0, 5, 6);
  ViewLine(0, 6, 5, 6);
  geomtest::SettleDerivedData(Db());
  const std::string before = Tables(Db());
  Db().ModelSettings.AutoIntersect = 0;
  auto* tool = new TOsztoTaszk(kLevelTool, 0);
  ASSERT_TRUE(TaskManager->StartTask(std::unique_ptr<TOsztoTaszk>(tool)));
  auto click = [&](double x, double y) {
    tool->Identifier()->Clear();
    tool->AuxCursor()->SetMark(ViewPoint(x, y));
    tool->Execute();
  };
  click(2, 9);
  EXPECT_EQ(Tables(Db()), before) << "the level crosses nothing";
  // The cursor repaints as a band three pixels high across the view.
  TOsztoCursor* cursor = tool->LevelCursor();
  ASSERT_NE(cursor, nullptr);
  TRect band;
  cursor->GetBoundsRect(band);
  EXPECT_EQ(band.Bottom - band.Top, 3);
  EXPECT_GT(band.Right - band.Left, 100);
  cursor->Draw();
  click(2, 3);
  EXPECT_EQ(Db().Lines().Count(), 6);
  EXPECT_EQ(Db().ModelSettings.AutoIntersect, 0) << "switched back";
  EXPECT_EQ(UndoName().rfind(ProgramText(271) + " (3", 0), 0u) << UndoName();
  int32_t atLevel = 0;
  int32_t h = 1, v = 3;
  Axes(h, v);
  for (int64_t i = 1; i <= Db().Lines().Count(); ++i) {
    TVector3 a, b;
    Db().Lines().GetEndPoints(i, a, b);
    if (std::fabs(a[v - 1] - 3) < 1e-9 && std::fabs(b[v - 1] - 3) < 1e-9) {
      ++atLevel;
      EXPECT_NEAR(std::fabs(a[h - 1] - b[h - 1]), 5, 1e-9);
    }
  }
  EXPECT_EQ(atLevel, 1);
  // A second cut is a step of its own.
  click(2, 1);
  EXPECT_EQ(Db().Lines().Count(), 9);
  desktop->UndoStep();
  EXPECT_EQ(Db().Lines().Count(), 6);
  desktop->UndoStep();
  geomtest::SettleDerivedData(Db());
  EXPECT_EQ(Tables(Db()), before);
  desktop->RedoStep();
  EXPECT_EQ(Db().Lines().Count(), 6);
  EXPECT_EQ(TaskManager->CurrentTask, tool) << "the tool stays for the next cut";

  // In a perspective view a click cuts nothing.
  const std::string cutOnce = Tables(Db());
  desktop->ActiveView()->SetViewKind(kViewPersp);
  tool->Identifier()->Clear();
  tool->AuxCursor()->SetMark(ViewPoint(2, 2));
  tool->DivideAtCursor();
  EXPECT_EQ(Tables(Db()), cutOnce);
}

// A lock typed in the coordinate window holds only when it fixes the view's
// depth: any other keeps the cut off the view's plane and is released.
TEST_F(DivisionToolsTest, OnlyTheLockOfTheViewsDepthHolds) {
  TKoordObj window;
  auto* tool = new TOsztoTaszk(kLevelTool, 1);
  ASSERT_TRUE(TaskManager->StartTask(std::unique_ptr<TOsztoTaszk>(tool)));
  int32_t h = 1, v = 3, depth = 2;
  ViewKindAxes(uint8_t(desktop->ActiveView()->GetViewKind()), h, v, depth);
  for (uint8_t kind = TKenyszerObj::kFixX; kind <= TKenyszerObj::kFixZ; ++kind) {
    SCOPED_TRACE(int(kind));
    Boxes().clear();
    TKenyszerObj& k = window.Constraint;
    if (kind == TKenyszerObj::kFixX) k.SetFixX(0, 1);
    else if (kind == TKenyszerObj::kFixY) k.SetFixY(0, 1);
    else k.SetFixZ(0, 1);
    // The window tells the task of the new lock (code 3) as it is set.
    const bool depthLock = kind + 1 == depth;
    EXPECT_EQ(bool(k.Defined), depthLock);
    EXPECT_EQ(Boxes(), depthLock ? std::vector<std::string>{}
                                 : std::vector<std::string>{ProgramText(kTextErrorTitle) + "|" + ProgramText(TOsztoTaszk::kTextDepthLockOnly)});
    k.Release();
  }
  TaskManager->EndTasksFrom(kLevelTool);
}
