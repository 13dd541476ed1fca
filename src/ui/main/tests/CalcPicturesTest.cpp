// The calculation window while a run is under way with its details shown,
// the window in its finished state, and the error list of a mechanism show
// on an X display: each is written beside the build as a picture for a
// person to look at, and the test checks that each shows more than its
// background.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcWindow.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/ErrorListBox.h"
#include "ui/main/frErrorList.h"
#include "ui/main/frSzamitas.h"
#include "ui/main/tests/PicturesChild.h"

namespace {

std::string CalcPicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../calc-" + name + ".png"; }

struct CalcPicturesChild : PicturesChild {};

TfrmSzamitas* ShownCalcForm() {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* f = dynamic_cast<TfrmSzamitas*>(Screen->Forms(i))) return f;
  return nullptr;
}

void SaveCalcPicture(TControl* c, const std::string& name) {
  EXPECT_TRUE(WaitUntilShown(c)) << name;
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(c, CalcPicture(name))) << name;
  EXPECT_GE(Grab(c).ShownPixels(), 50) << name << " shows nothing";
}

// The message list's second item (the first may carry the focus frame): the
// time ends by the list's x = 60 and the text starts at x = 68, counted from
// the items' left edge inside the list's frame.
void ExpectListInTwoColumns(TListBox* list) {
  ASSERT_GE(list->Items()->Count(), 2);
  const TRect item = list->ItemRect(1);
  const TGrab g = Grab(list);
  // The item's left edge inside the grab: the list's frame lies before it.
  const int frame = (g.Width - list->ClientWidth()) / 2;
  // The item's own background, at its right end.
  const TColor background = g.Pixel(g.Width - frame - 4, (item.Top + item.Bottom) / 2 + frame);
  std::vector<bool> inked(static_cast<size_t>(g.Width), false);
  for (int y = item.Top + frame + 2; y < item.Bottom + frame - 2 && y < g.Height; ++y)
    for (int x = frame + 1; x < g.Width - frame - 1; ++x)
      if (g.Pixel(x, y) != background) inked[size_t(x - frame)] = true;
  auto any = [&](int from, int to) {
    for (int x = from; x <= to && x < int(inked.size()); ++x)
      if (inked[size_t(x)]) return true;
    return false;
  };
  EXPECT_FALSE(any(1, 8)) << "the time stands right-aligned";
  EXPECT_TRUE(any(40, 60)) << "the time";
  EXPECT_FALSE(any(61, 67)) << "the gap between the columns";
  EXPECT_TRUE(any(68, 120)) << "the text";
}

}  // namespace

TEST(CalcPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  int code = RunOnVirtualDisplay("CalcPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the calculation window and the error list did not all show on the X display";
}

TEST_F(CalcPicturesChild, TheWindowRunningAndFinished) {
  TKorvDataBase db;
  db.Create();
  TSzamParamRec params{};
  InstallCalcWindow();
  {
    std::unique_ptr<TCalcWindow> w = CreateCalcWindow(db, params);
    TfrmSzamitas* f = ShownCalcForm();
    ASSERT_NE(f, nullptr);
    f->btnLe->Click();
    w->SetBeamCount(3);
    w->SetTrussCount(0);
    w->SetSpringCount(2);
    w->SetEquationCount(42);
    w->SetEquationSize(0.25);
    w->SetOverallRange(100);
    w->SetPhase(1);
    w->ShowMessage(ProgramText(153));
    w->EndPhase();
    w->SetPhase(2);
    w->ShowMessageRange(ProgramText(4219), 200);
    w->SetPosition(120);
    w->SetOverallPosition(60);
    SaveCalcPicture(f, "running");
    ExpectListInTwoColumns(f->ListBox1);
    w->EndPhase();
    f->ShowFinished(FormatTextArgs(ProgramText(1183), {"frame.kvs"}), "12 KB");
    SaveCalcPicture(f, "finished");
  }
  CreateCalcWindow = nullptr;
}

TEST_F(CalcPicturesChild, TheErrorListOfAMechanism) {
  InstallErrorListDialog();
  TErrorRecA errors;
  for (const int32_t dof : {4, 5, 6}) {
    TErrorRec e;
    e.Id = 1011;
    e.Value = 2;
    e.SecondValue = dof;
    errors.push_back(e);
  }
  TTestResponder r;
  bool shown = false;
  r.OnShowModal = [&](TForm& f) {
    SaveCalcPicture(&f, "error-list");
    shown = true;
    return mrOk;
  };
  shell::ShowErrorList(ProgramText(12620), errors, 0, std::string());
  EXPECT_TRUE(shown);
  CreateErrorListView = nullptr;
}
