// The model-view tasks' view adapter describes the desktop's active view and the model's cursor
// settings, leaves the caller's record alone without a view, and never passes on a setting that
// would freeze or misplace the cursor (zero or NaN steps, a zero Ctrl factor, no pick radius).
#include "ui/tasks/ModellViewInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// NaN makes every ordered comparison false, so a check written as "value <= 0" lets it through. It
// also differs from itself, so a case below that expects a number fails if NaN reaches the record.
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Gives a test a shown form with a model-view desktop on it, so that there is an active view to
// describe. The desktop gets the form as owner and parent and is never freed on its own here;
// freeing the form ends it.
class ModelViewAdapter : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowWarningProc = [](const std::string&, int32_t) {};
    ShowErrorProc = [](const std::string&) {};
    // The task manager is created before the desktop and freed after the form, so it exists for
    // the desktop's whole life.
    CreateTaskManager();
    form = new TForm(nullptr);
    form->SetBounds(30, 30, 604, 404);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    form->Free();
    FreeTaskManager();
    Application->ProcessMessages();
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
  }
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
};

}  // namespace

TEST_F(ModelViewAdapter, WithoutAViewTheRecordStaysAsItWas) {
  TModellViewInfo info(nullptr);
  EXPECT_FALSE(info.IsValid());
  EXPECT_EQ(info.GetView(), nullptr);
  EXPECT_EQ(info.GetDataBase(), nullptr);
  TCursorViewRec rec;
  // These three values are markers: a Fill that wrote anything here, even defaults, would show up
  // in the comparisons after the call.
  rec.ViewKind = kViewYZ;
  rec.Aura = 77;
  rec.GridSteps[1] = 0.25;
  info.Fill(rec);
  EXPECT_EQ(rec.ViewKind, kViewYZ);
  EXPECT_EQ(rec.Aura, 77);
  EXPECT_EQ(rec.GridSteps[1], 0.25);
  TVector3 out;
  // Without a view there is no projection, so the point comes out with its own coordinates instead
  // of leaving the output unset.
  info.TransformPoint({1, 2, 3}, out);
  EXPECT_EQ(out, (TVector3{1, 2, 3}));
  info.RedrawView();  // nothing to update
}

TEST_F(ModelViewAdapter, FillsFromTheActiveViewAndTheModelSettings) {
  TModellViewInfo info(desktop);
  ASSERT_TRUE(info.IsValid());
  TViewPanel* view = desktop->ActiveView();
  ASSERT_EQ(info.GetView(), view);
  ASSERT_EQ(info.GetDataBase(), desktop->Database.get());
  // A reference into the live model, changed after the adapter was built: Fill has to read the
  // settings when it is called, not when the adapter is constructed.
  TModelSettingsRec& s = desktop->Database->ModelSettings;
  s.GridSpacing[2] = 2.5;
  s.CursorStep[0] = 0.05;
  s.MouseGrid = 1;
  s.Reserved1098 = 1;
  s.CtrlMultiplier = 0.2;
  s.EditTolerance = 0.002;
  s.SnapRadius = 5;
  s.AngleStep = 30;
  s.CustomAngle = 12.5;

  TCursorViewRec rec;
  // A stale value that must be overwritten by the SnapRadius of 5 set above.
  rec.Aura = 77;
  info.Fill(rec);
  EXPECT_EQ(rec.ViewControl, view);
  EXPECT_EQ(rec.Device, view->GetGDIDevice());
  EXPECT_EQ(rec.ViewKind, view->GetViewKind());
  int32_t h, v, d;
  // The expected axes are worked out from the kind the record reports, so the test doesn't depend
  // on which kind a new view starts with.
  ViewKindAxes(rec.ViewKind, h, v, d);
  EXPECT_EQ(rec.HorzAxis, h);
  EXPECT_EQ(rec.VertAxis, v);
  EXPECT_EQ(rec.DepthAxis, d);
  EXPECT_EQ(rec.HintParent, Application->MainForm());
  // Names differ between the two records: GridSpacing arrives in GridSettings and the model's
  // CursorStep in GridSteps, while the record's own CursorStep carries EditTolerance, here 0.002.
  EXPECT_EQ(rec.GridSettings[2], 2.5);
  EXPECT_EQ(rec.GridSteps[0], 0.05);
  EXPECT_TRUE(rec.GridSnap);
  EXPECT_EQ(rec.GridFlag2, 1);
  EXPECT_EQ(rec.FineFactor, 0.2);
  EXPECT_EQ(rec.CursorStep, 0.002);
  EXPECT_EQ(rec.Aura, 5);
  EXPECT_EQ(rec.AngleStep, 30);
  EXPECT_EQ(rec.CustomAngle, 12.5);

  // The record's projection and the adapter's are the view's.
  const TVector3 p{1.5, -2, 0.75};
  TVector3 expected, byRecord, byAdapter;
  view->ProjectPoint(p, expected);
  // Asserted rather than expected, because the next line calls it.
  ASSERT_TRUE(rec.PointTransform);
  rec.PointTransform(p, byRecord);
  info.TransformPoint(p, byAdapter);
  EXPECT_EQ(byRecord, expected);
  EXPECT_EQ(byAdapter, expected);
  info.RedrawView();
}

TEST(CursorSettings, ValuesOutOfRangeBecomeNewModelSettings) {
  // Each case spoils one setting through set and checks the one record field that depends on it
  // through holds.
  struct TCase {
    const char* what;
    std::function<void(TModelSettingsRec&)> set;
    std::function<bool(const TCursorViewRec&)> holds;
  };
  // The replacements are 3 for the aura, 0.1 for steps and the Ctrl factor, 1 for the grid, 0.001
  // for the precision, 15 for the angle step and 0 for the custom angle. Two odd-looking values
  // are legal and must pass unchanged: a precision of 0 and a custom angle of -30.
  const TCase cases[] = {
      {"aura 0", [](auto& s) { s.SnapRadius = 0; }, [](auto& r) { return r.Aura == 3; }},
      {"aura negative", [](auto& s) { s.SnapRadius = -4; }, [](auto& r) { return r.Aura == 3; }},
      {"cursor step 0", [](auto& s) { s.CursorStep[1] = 0; }, [](auto& r) { return r.GridSteps[1] == 0.1; }},
      {"cursor step NaN", [](auto& s) { s.CursorStep[2] = kNotANumber; }, [](auto& r) { return r.GridSteps[2] == 0.1; }},
      {"cursor step negative", [](auto& s) { s.CursorStep[0] = -1; }, [](auto& r) { return r.GridSteps[0] == 0.1; }},
      {"grid NaN", [](auto& s) { s.GridSpacing[0] = kNotANumber; }, [](auto& r) { return r.GridSettings[0] == 1; }},
      {"grid infinite", [](auto& s) { s.GridSpacing[1] = kInf; }, [](auto& r) { return r.GridSettings[1] == 1; }},
      {"Ctrl factor 0", [](auto& s) { s.CtrlMultiplier = 0; }, [](auto& r) { return r.FineFactor == 0.1; }},
      {"Ctrl factor NaN", [](auto& s) { s.CtrlMultiplier = kNotANumber; }, [](auto& r) { return r.FineFactor == 0.1; }},
      {"precision NaN", [](auto& s) { s.EditTolerance = kNotANumber; }, [](auto& r) { return r.CursorStep == 0.001; }},
      {"precision 0 stays", [](auto& s) { s.EditTolerance = 0; }, [](auto& r) { return r.CursorStep == 0; }},
      {"angle step 0", [](auto& s) { s.AngleStep = 0; }, [](auto& r) { return r.AngleStep == 15; }},
      {"custom angle NaN", [](auto& s) { s.CustomAngle = kNotANumber; }, [](auto& r) { return r.CustomAngle == 0; }},
      {"custom angle negative stays", [](auto& s) { s.CustomAngle = -30; },
       [](auto& r) { return r.CustomAngle == -30; }},
  };
  for (const TCase& c : cases) {
    TModelSettingsRec s;
    // Starts again from defaults for each case, so a value spoiled by an earlier one can't carry
    // over.
    DefaultModelSettings(s, 0, 1024, 768);
    c.set(s);
    TCursorViewRec rec;
    FillCursorSettings(s, rec);
    EXPECT_TRUE(c.holds(rec)) << c.what;
  }
}
