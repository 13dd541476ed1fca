// The section editor window: full view and the properties table, the tool
// actions and their conditions, the section type and hole switches, undo
// and redo with their captions, closing with the discard and save windowQuestions
// (a torsion constant that is no number or negative is asked again), the
// copied picture with and without the properties table, the delete choice
// dialog and the coordinate window that returns when the editor goes.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "edit/sections/SzelvSzerkEditor.h"
#include "edit/sections/SzelvSzerkTools.h"
#include "edit/sections/SzelvSzerkView.h"
#include "edit/sections/frSzelvTorles.h"
#include "edit/sections/frSzelvenySzerk.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/PackedField.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/text/TextProcs.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "sections/SzelvListUndo.h"
#include "ui/controls/TabList.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/TaskObj.h"

namespace {

// The answers of the shell's windowQuestions while a test runs.
std::deque<bool> windowYesNoAnswers;
std::vector<std::string> windowQuestions, windowErrors;

bool WindowAnswerYesNo(const std::string& text, int32_t) {
  windowQuestions.push_back(text);
  if (windowYesNoAnswers.empty()) return false;
  const bool a = windowYesNoAnswers.front();
  windowYesNoAnswers.pop_front();
  return a;
}
void WindowRecordError(const std::string& text) { windowErrors.push_back(text); }

TMertekObj* WindowInertia() {
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::string(q->key) == "INERTIA") return GetQuantityObject(k);
  return nullptr;
}

class SzelvSzerkWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateQuantityObjects();
    CreateTaskManager();
    ApplyColorScheme(0, 0);
    windowYesNoAnswers.clear();
    windowQuestions.clear();
    windowErrors.clear();
    savedYesNo_ = AskYesNoProc;
    savedError_ = ShowErrorProc;
    AskYesNoProc = WindowAnswerYesNo;
    ShowErrorProc = WindowRecordError;
    w = NewForm<TfrmSzelvenySzerk>(nullptr, nullptr);
  }
  void TearDown() override {
    if (w) w->Free();
    SzelvSzerkTools() = TSzelvSzerkTools{};
    AskYesNoProc = savedYesNo_;
    ShowErrorProc = savedError_;
    FreeTaskManager();
    FreeQuantityObjects();
    Application->ProcessMessages();
  }
  void Show() {
    w->Show();
    Application->ProcessMessages();
  }
  // Section 1: a solid rectangle b wide and h high, as one tool step.
  void PutRectangle(double b, double h, const std::string& step = "Rectangle") {
    ASSERT_TRUE(w->State.RunEdit(step, [&] { w->State.Sections.AddRectangle(0, true, h, b); }));
  }
  // Section 1: the rectangle with a square hole, whose torsion constant is not known.
  void PutHoledRectangle() {
    PutRectangle(0.2, 0.4);
    TSzelvenyList hole;
    hole.CreatePlain();
    hole.AddRectangle(1, true, 0.05, 0.05);
    ASSERT_TRUE(w->State.RunEdit("Hole", [&] { w->State.Sections.MergeSection(1, hole, 1, 0, 0.1, 0.2, true); }));
    w->UpdateInfo();
  }
  std::string Row(int i) const { return w->InfoPanel->TabListInf->Items()->Strings(i); }

  TProgramTextsOpen texts;
  TTestResponder responder;
  TfrmSzelvenySzerk* w = nullptr;

 private:
  TAskYesNoProc savedYesNo_ = nullptr;
  TErrorBoxProc savedError_ = nullptr;
};

}  // namespace

TEST(SzelvSzerkView, FullViewAndPropertyRows) {
  TProgramTextsOpen texts;
  CreateQuantityObjects();
  TViewSettingsRec s;
  DefaultViewSettingsA(s);
  const struct {
    const char* what;
    double b, h;
    double expect[4];
  } cases[] = {
      {"empty: the default window", 0, 0, {-0.2, -0.2, 1.6, 0.8}},
      {"1 x 0.5: 5 % margins", 1, 0.5, {-0.55, -0.275, 0.55, 0.275}},
      {"under 0.01 both ways: 0.05 margins", 0.008, 0.004, {-0.054, -0.052, 0.054, 0.052}},
  };
  for (const auto& c : cases) {
    TSzelvSzerkState state;
    state.Create(s);
    if (c.b > 0) {
      state.Sections.AddRectangle(0, true, c.h, c.b);
      state.Sections.CentreOnCentroid(1);
      state.NotifyChange(SzerkContentChange());
    }
    double win[4];
    SzerkFullView(state, win);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(win[k], c.expect[k], 1e-6) << c.what << " " << k;
  }

  // An unknown torsion constant of a section with an area is "---"; an
  // empty editor shows 0 there; rows 6 and 8 draw a line above them.
  std::array<double, 10> values{};
  values[0] = 0.01;
  std::vector<std::string> rows = SzelvInfoRows(values);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[1].substr(rows[1].find('|') + 1), "---");
  rows = SzelvInfoRows({});
  EXPECT_NE(rows[1].substr(rows[1].find('|') + 1), "---");
  for (int i = 0; i < 10; ++i) {
    std::string row = rows[size_t(i)];
    EXPECT_EQ(TTabList::TakeStyleCode(row), i == 5 || i == 7 ? 1 : 0) << i;
    EXPECT_NE(row.find("]= |"), std::string::npos) << row;
  }
  FreeQuantityObjects();
}

TEST_F(SzelvSzerkWindow, OpensAsTheOneEditorWithItsViewAndProperties) {
  Show();
  ASSERT_NE(SzelvSzerkEditor(), nullptr);
  EXPECT_EQ(SzelvSzerkEditor()->State, &w->State);
  EXPECT_EQ(SzelvSzerkEditor()->Panel, w->Panel);
  EXPECT_EQ(SzelvTorlesDialog(), w->DeleteDialog);
  ASSERT_NE(w->InfoPanel, nullptr);
  EXPECT_TRUE(w->InfoPanel->Visible());
  EXPECT_EQ(w->InfoPanel->TabListInf->Items()->Count(), 10);
  EXPECT_EQ(w->Caption(), ProgramText(4465) + " - " + ProgramText(4478));

  // Empty: the default window on full view.
  const TProjector& p = *w->Panel->Projector();
  EXPECT_LE(p.WinLeft, -0.2 + 1e-9);
  EXPECT_GE(p.WinRight, 1.6 - 1e-9);

  // A section put in: the table follows it, the area in its first row; the
  // torsion constant of a section with a hole is not known.
  PutHoledRectangle();
  const std::array<double, 10> values = SzelvInfoValues(w->State.Sections);
  EXPECT_LT(values[0], 0.2 * 0.4);
  EXPECT_GT(values[0], 0.2 * 0.4 - 0.05 * 0.05);
  EXPECT_EQ(Row(0), SzelvInfoRows(values)[0]);
  EXPECT_EQ(Row(1).substr(Row(1).find('|') + 1), "---");

  // The panel's zoom-in shows the window's button pressed until released.
  w->Panel->PressViewButton(1);
  EXPECT_TRUE(w->btnNagyit->Down());
  w->Panel->ReleaseViewButton(1, true);
  EXPECT_FALSE(w->btnNagyit->Down());

  w->Free();
  w = nullptr;
  EXPECT_EQ(SzelvSzerkEditor(), nullptr);
  EXPECT_EQ(SzelvTorlesDialog(), nullptr);
}

TEST_F(SzelvSzerkWindow, ToolActionsFollowTheirToolsAndConditions) {
  Show();
  // No tool given: every tool action stays disabled.
  for (const char* n : {"acTomorKor", "acTomorIkmt", "acVekonyZart", "acBetolt", "acSzerviz", "acEltol"})
    EXPECT_FALSE(w->Action(n)->Enabled()) << n;

  int runs = 0;
  bool answer = false;
  for (const char* n : {"acTomorKor", "acTomorIkmt", "acBetolt", "acEltol", "acFeszPont", "acVekonyIKmt"})
    SzelvSzerkTools().Actions[n] = [&] {
      ++runs;
      return answer;
    };
  w->UpdateActions();
  EXPECT_TRUE(w->Action("acTomorKor")->Enabled());
  EXPECT_TRUE(w->Action("acTomorIkmt")->Enabled());
  EXPECT_TRUE(w->Action("acBetolt")->Enabled());
  EXPECT_FALSE(w->Action("acEltol")->Enabled()) << "nothing to move";

  // A cancelled dialog clears the check; a started tool keeps it.
  w->Action("acTomorKor")->Execute();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(w->Action("acTomorKor")->Checked());
  answer = true;
  w->Action("acTomorKor")->Execute();
  EXPECT_TRUE(w->Action("acTomorKor")->Checked());

  // In hole mode the I-section is off, and so is the library for a solid section.
  w->cbLyuk->SetChecked(true);
  w->cbLyuk->Click();
  EXPECT_EQ(w->State.HoleMode, 1);
  EXPECT_FALSE(w->Action("acTomorIkmt")->Enabled());
  EXPECT_FALSE(w->Action("acBetolt")->Enabled());
  w->SetSectionType(kSzerkThinWalled);
  EXPECT_TRUE(w->Action("acBetolt")->Enabled()) << "thin-walled sections load with the hole switch on";
  EXPECT_FALSE(w->cbLyuk->Enabled());

  // Content enables move; all nine point slots in use refuse a stress point.
  w->SetSectionType(kSzerkSolid);
  PutRectangle(0.2, 0.4);
  w->UpdateActions();
  EXPECT_TRUE(w->Action("acEltol")->Enabled());
  TSzelvenyRec rec;
  ASSERT_TRUE(w->State.Sections.GetSection(1, rec));
  rec.StressPointCount = 9;
  w->State.Sections.PutSection(1, rec);
  runs = 0;
  w->Action("acFeszPont")->Execute();
  EXPECT_EQ(runs, 0);
  ASSERT_EQ(windowErrors.size(), 1u);
  EXPECT_NE(windowErrors[0].find('9'), std::string::npos) << windowErrors[0];
}

TEST_F(SzelvSzerkWindow, SectionTypeChangeAsksAndUndoCaptionsAreCut) {
  Show();
  const std::string longName(40, 'x');
  PutRectangle(0.2, 0.4, longName);
  w->UpdateActions();
  TAction* undo = w->Action("acUndo");
  ASSERT_TRUE(undo->Enabled());
  EXPECT_EQ(undo->Caption(), FormatTextArgs(ProgramText(1359), {std::string(35, 'x') + "..."}));
  EXPECT_EQ(undo->Hint(), longName);
  EXPECT_FALSE(w->Action("acRedo")->Enabled());

  // Undo and redo through the actions.
  undo->Execute();
  EXPECT_FALSE(w->State.HasElements);
  EXPECT_TRUE(w->Action("acRedo")->Enabled());
  EXPECT_EQ(w->Action("acRedo")->Caption(), FormatTextArgs(ProgramText(1360), {std::string(35, 'x') + "..."}));
  w->Action("acRedo")->Execute();
  EXPECT_TRUE(w->State.HasElements);

  // A new type with a section present asks; No keeps everything.
  windowYesNoAnswers = {false};
  w->tmrcmbSzelvTip->SetItemIndex(0);
  w->tmrcmbSzelvTip->OnChange(w->tmrcmbSzelvTip);
  EXPECT_EQ(windowQuestions.size(), 1u);
  EXPECT_EQ(w->State.SectionType, kSzerkSolid);
  EXPECT_EQ(w->tmrcmbSzelvTip->ItemIndex(), 1);
  EXPECT_TRUE(w->State.HasElements);
  // Yes empties the section and its history.
  windowYesNoAnswers = {true};
  w->tmrcmbSzelvTip->SetItemIndex(0);
  w->tmrcmbSzelvTip->OnChange(w->tmrcmbSzelvTip);
  EXPECT_EQ(w->State.SectionType, kSzerkThinWalled);
  EXPECT_FALSE(w->State.HasSection());
  EXPECT_FALSE(w->State.Sections.Undo().CanUndo());
  EXPECT_FALSE(w->toolTomor->Visible());
  EXPECT_TRUE(w->toolVekony->Visible());
}

TEST_F(SzelvSzerkWindow, ClosingAsksToDiscardOrToSave) {
  // An untouched new editor closed with Cancel asks; No keeps it open, Yes closes.
  windowYesNoAnswers = {false, true};
  int shows = 0;
  responder.OnShowModal = [&](TForm&) {
    ++shows;
    return mrCancel;
  };
  EXPECT_EQ(w->ShowModal(), mrCancel);
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(windowQuestions.size(), 2u);
  EXPECT_EQ(windowQuestions[0], ProgramText(4488) + "|" + ProgramText(4489));
}

TEST_F(SzelvSzerkWindow, SaveQuestionRefusesATorsionConstantThatIsNoNumber) {
  // An existing section whose torsion constant is not known.
  PutHoledRectangle();
  w->State.Sections.Undo().Clear();
  TSzelvenyRec rec;
  ASSERT_TRUE(w->State.Sections.GetSection(1, rec));
  ASSERT_EQ(Val(rec.It), 0);
  rec.Name.Set("HEA 100 old");
  w->State.Sections.PutSection(1, rec);
  w->State.IsNewSection = false;

  // Each answer of the input box in turn: not a number, negative, then 0 (warned, taken).
  std::deque<std::vector<std::string>> answers = {{"A name longer than eighteen", "abc", "0", "1"},
                                                  {"A name longer than eighteen", "-1", "0", "1"},
                                                  {"A name longer than eighteen", "2.5", "0", "1"}};
  std::vector<std::vector<std::string>> asked;
  SzelvSzerkTools().InputFields = [&](const std::string&, const std::vector<std::string>& fields,
                                      std::vector<std::string>& values) {
    asked.push_back(fields);
    if (answers.empty()) return int32_t(mrCancel);
    values = answers.front();
    answers.pop_front();
    return int32_t(mrOk);
  };
  responder.OnShowModal = [&](TForm& f) {
    // A change, then OK.
    auto& e = dynamic_cast<TfrmSzelvenySzerk&>(f);
    e.State.RunEdit("Move", [&] { e.State.Sections.MoveSection(1, 0.1, 0.1); });
    return mrOk;
  };
  EXPECT_EQ(w->ShowModal(), mrOk);
  ASSERT_EQ(asked.size(), 3u);
  // Name, torsion, then the two choices; the name of the section offered.
  ASSERT_EQ(asked[0].size(), 4u);
  EXPECT_EQ(asked[0][0], "e" + ProgramText(4486) + "|HEA 100 old");
  EXPECT_EQ(asked[0][1].substr(0, 4), "eIx[");
  EXPECT_EQ(asked[0][3], "r" + ProgramText(4494) + "0");
  // What was typed is offered again.
  EXPECT_EQ(asked[1][1].substr(asked[1][1].find('|') + 1), "abc");
  EXPECT_EQ(windowErrors.size(), 2u);
  EXPECT_TRUE(w->State.SaveAsNew) << "the second choice";
  ASSERT_TRUE(w->State.Sections.GetSection(1, rec));
  EXPECT_EQ(rec.Name.Get(), "A name longer than");
  EXPECT_NEAR(Val(rec.It), WindowInertia()->DisplayToBase(2.5), 1e-12);
  // Centred on its centroid.
  const std::array<double, 10> values = SzelvInfoValues(w->State.Sections);
  EXPECT_NEAR(values[5], 0, 1e-6);
  EXPECT_NEAR(values[6], 0, 1e-6);
}

TEST_F(SzelvSzerkWindow, ZeroTorsionIsWarnedAndAnUnchangedSectionClosesWithoutQuestion) {
  PutHoledRectangle();
  SzelvSzerkTools().InputFields = [&](const std::string&, const std::vector<std::string>& fields,
                                      std::vector<std::string>& values) {
    EXPECT_EQ(fields.size(), 2u) << "a new section: name and torsion";
    values = {"Plate", "0"};
    return int32_t(mrOk);
  };
  responder.OnShowModal = [](TForm&) { return mrOk; };
  EXPECT_EQ(w->ShowModal(), mrOk);
  ASSERT_EQ(windowErrors.size(), 1u);
  EXPECT_EQ(windowErrors[0], ProgramText(472) + "|On 0 Inerciat irt be. A szamitas elott ezt majd modositania kell!");
  EXPECT_TRUE(w->State.SaveAsNew);

  // Shown again as an existing section without a change: no question, replaced.
  w->State.IsNewSection = false;
  w->State.Sections.Undo().Clear();
  SzelvSzerkTools().InputFields = nullptr;
  EXPECT_EQ(w->ShowModal(), mrOk);
  EXPECT_EQ(w->State.SectionName, "Plate");
  EXPECT_FALSE(w->State.SaveAsNew);
  EXPECT_EQ(w->Caption(), ProgramText(4465) + " - Plate");
}

TEST_F(SzelvSzerkWindow, PictureHoldsThePropertiesTableOnlyWhileItShows) {
  Show();
  PutRectangle(0.2, 0.4);
  w->UpdateInfo();
  auto greyIn = [](TMetafile& m) {
    TBitmap b(std::max(1, m.Width()), std::max(1, m.Height()));
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().FillRect(TRect{0, 0, b.Width(), b.Height()});
    m.Play(b.Canvas(), TRect{0, 0, b.Width(), b.Height()});
    int grey = 0;
    // The table stands in the top right corner, as the panel does.
    for (int y = 0; y < b.Height() / 3; ++y)
      for (int x = b.Width() / 2; x < b.Width(); ++x) grey += b.Canvas().Pixel(x, y) == TColor(0xE0E0E0);
    return grey;
  };
  std::unique_ptr<TMetafile> shown = w->MakeMetafile();
  ASSERT_TRUE(shown);
  EXPECT_GT(shown->Width(), 0);
  EXPECT_GT(greyIn(*shown), 100);
  w->InfoPanel->SetVisible(false);
  std::unique_ptr<TMetafile> hidden = w->MakeMetafile();
  EXPECT_EQ(greyIn(*hidden), 0);
}

TEST_F(SzelvSzerkWindow, DeleteDialogTakesAndGivesItsChoices) {
  Show();
  TfrmSzelvTorles* d = SzelvTorlesDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Caption(), ProgramText(222));
  d->DeleteElements = 1;
  d->DeleteClosedCells = 0;
  d->DeleteStressPoints = 1;
  responder.OnShowModal = [d](TForm&) {
    EXPECT_TRUE(d->cbSzelveny->Checked());
    EXPECT_FALSE(d->cbZartTart->Checked());
    EXPECT_TRUE(d->cbFeszPont->Checked());
    d->cbFeszPont->SetChecked(false);
    return mrOk;
  };
  EXPECT_EQ(d->ShowModal(), mrOk);
  EXPECT_EQ(d->DeleteElements, 1);
  EXPECT_EQ(d->DeleteStressPoints, 0) << "the stress points stay";
}

TEST_F(SzelvSzerkWindow, ThePreviousCoordinateWindowReturnsOnClose) {
  w->Free();
  w = nullptr;
  auto* host = new TForm(nullptr);
  auto* program = new TfrmKoord(host);
  program->SetParent(host);
  program->SetVisible(true);
  TKoordObj* programKoord = &program->Koord();
  ASSERT_EQ(CoordWindow, programKoord);
  for (int round = 0; round < 2; ++round) {
    w = NewForm<TfrmSzelvenySzerk>(nullptr, nullptr);
    Show();
    EXPECT_NE(CoordWindow, programKoord);
    EXPECT_EQ(CoordWindow, &w->Koord->Koord());
    EXPECT_FALSE(program->Visible());
    w->Free();
    w = nullptr;
    EXPECT_EQ(CoordWindow, programKoord) << round;
    EXPECT_TRUE(program->Visible()) << round;
  }
  host->Free();
}

TEST_F(SzelvSzerkWindow, ClosedCellsAskForWallsWhenNoneIsSelected) {
  w->SetSectionType(kSzerkThinWalled);
  Show();
  ASSERT_TRUE(w->State.RunEdit("Box", [&] { w->State.Sections.AddThinBox(true, 3, 0.005, 0.005, 0.1, 0.05); }));
  w->UpdateActions();
  TAction* cells = w->Action("acVekonyZartTart");
  ASSERT_TRUE(cells->Enabled());
  // Nothing selected and the selection cancelled: nothing changes.
  std::vector<std::pair<int32_t, bool>> asked;
  bool pick = false;
  SzelvSzerkTools().SelectInEditorModal = [&](int32_t prompt, bool singleWalls) {
    asked.emplace_back(prompt, singleWalls);
    if (pick) w->State.Sections.SelectAllSegments(true);
    return pick;
  };
  cells->Execute();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], std::make_pair(int32_t(4491), true)) << "single walls are picked";
  EXPECT_EQ(w->State.UndoHint(false), "Box");

  // Walls picked: one named step, the selection cleared.
  pick = true;
  cells->Execute();
  EXPECT_EQ(w->State.Sections.SelectedSegmentCount(1), 0);
  EXPECT_EQ(w->State.UndoHint(false), ProgramText(84));
}
