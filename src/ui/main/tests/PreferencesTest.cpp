// The preferences: the dialog opens on the page its command asks for, shows the stored values (autosave off as an unticked box with a disabled field that ticking fills with 10), and OK writes them back with their effects: the undo depth one above the levels (0 for none), the autosave restarted, fonts and colours only when they changed, the printer drawing font only after a font was chosen, the background contrast colour and a redraw always, the document texts only for another language. Cancel writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/tests/ScratchFolder.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/MainWindow.h"
#include "ui/main/Preferences.h"
#include "ui/main/frmPref.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    ini_ = std::make_unique<TKorvIniFile>(folder_.File("User_test.ini"));
    ProgramSettings = ini_.get();
    savedFonts_ = ProgramFonts;
    ProgramFonts = TKorvIniFile::DefaultFonts();
  }
  void TearDown() override {
    ProgramFonts = savedFonts_;
    ProgramSettings = nullptr;
    CloseTextTables();
  }
  // Effects that record what they were asked.
  TPreferenceEffects Recorded() {
    TPreferenceEffects e;
    e.SetUndoDepth = [this](int32_t d) { log_.push_back("depth " + std::to_string(d)); };
    e.RestartAutoSave = [this] { log_.push_back("autosave"); };
    e.SetContrastColour = [this](TColor c) { log_.push_back("contrast " + std::to_string(c)); };
    e.RedrawViews = [this] { log_.push_back("redraw"); };
    return e;
  }
  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> ini_;
  TFontSettings savedFonts_;
  std::vector<std::string> log_;
};

TEST_F(PreferencesTest, AutosaveOffReadsAsAnUntickedBoxThatTicksBackToTen) {
  ini_->SetAutoSaveTime(0);
  ini_->SetPreferencesPage(7);
  TPreferences p = ReadPreferences(*ini_, ProgramFonts);
  EXPECT_FALSE(p.AutoSave);
  EXPECT_EQ(p.AutoSaveMinutes, kAutoSaveMinutesWhenTicked);
  EXPECT_EQ(p.Page, ppDataSafety) << "a page outside the four opens the first";

  TTestResponder r;
  r.OnShowModal = [](TForm& f) -> int {
    auto& d = dynamic_cast<TfrmPref&>(f);
    EXPECT_FALSE(d.cbAutMent->Checked());
    EXPECT_EQ(d.seAutoSaveMinutes->ValueInt(), 0);
    EXPECT_FALSE(d.seAutoSaveMinutes->Enabled());
    d.cbAutMent->SetChecked(true);
    d.cbAutMentClick(d.cbAutMent);
    EXPECT_EQ(d.seAutoSaveMinutes->ValueInt(), 10);
    EXPECT_TRUE(d.seAutoSaveMinutes->Enabled());
    return mrCancel;
  };
  TfrmPref* d = NewForm<TfrmPref>(nullptr);
  d->ShowModal();
  d->Free();
  EXPECT_EQ(r.ShownOf("ShowModal").size(), 1u);
  EXPECT_EQ(ini_->GetAutoSaveTime(), 0) << "Cancel writes nothing";
}

TEST_F(PreferencesTest, OkWritesTheValuesAndTheirEffects) {
  ini_->SetUndoLevels(20);
  ini_->SetColorScheme(1);
  struct Case {
    const char* what;
    int32_t undoLevels;
    bool autoSave;
    std::vector<std::string> log;  // without the contrast colour, checked apart
  } const cases[] = {
      {"no undo", 0, false, {"depth 0", "autosave", "redraw"}},
      {"five levels keep six steps", 5, true, {"depth 6", "autosave", "redraw"}},
      {"the levels unchanged", 5, true, {"autosave", "redraw"}},
  };
  for (const Case& c : cases) {
    log_.clear();
    TPreferences p = ReadPreferences(*ini_, ProgramFonts);
    p.UndoLevels = c.undoLevels;
    p.AutoSave = c.autoSave;
    p.AutoSaveMinutes = 25;
    const TFontSettings fonts = ProgramFonts;
    ApplyPreferences(p, *ini_, ProgramFonts, Recorded());
    std::vector<std::string> log;
    for (const std::string& l : log_)
      if (l.rfind("contrast", 0) != 0) log.push_back(l);
    EXPECT_EQ(log, c.log) << c.what;
    EXPECT_EQ(ini_->GetUndoLevels(), c.undoLevels) << c.what;
    EXPECT_EQ(ini_->GetAutoSaveTime(), c.autoSave ? 25 : 0) << c.what;
    EXPECT_EQ(ProgramFonts.entries, fonts.entries) << c.what << ": fonts untouched";
    EXPECT_NE(std::find(log_.begin(), log_.end(), "contrast " + std::to_string(clBlack)), log_.end()) << c.what;
  }
}

TEST_F(PreferencesTest, TheDrawingFontReachesThePrinterDrawingsOnlyWhenChosen) {
  const TFontSetting printer = ProgramFonts[fePrinterDrawings];
  TPreferences p = ReadPreferences(*ini_, ProgramFonts);
  // The defaults button: both fonts back, the printer's kept.
  p.FontsChanged = true;
  p.DrawingFont = DefaultDrawingFont();
  p.WindowFont = DefaultWindowFont();
  ApplyPreferences(p, *ini_, ProgramFonts, {});
  EXPECT_EQ(ProgramFonts[feScreen], DefaultDrawingFont());
  EXPECT_EQ(ProgramFonts[feCoordinateWindow], DefaultWindowFont());
  EXPECT_EQ(ProgramFonts[fePrinterDrawings], printer);

  // A font chosen in the font dialog: the printer takes all but its height.
  p.DrawingFontChosen = true;
  p.DrawingFont.name = "DejaVu Serif";
  p.DrawingFont.height = -30;
  p.DrawingFont.style = 1;
  ApplyPreferences(p, *ini_, ProgramFonts, {});
  EXPECT_EQ(ProgramFonts[fePrinterDrawings].name, "DejaVu Serif");
  EXPECT_EQ(ProgramFonts[fePrinterDrawings].style, 1);
  EXPECT_EQ(ProgramFonts[fePrinterDrawings].height, printer.height);

  // A darker scheme alone counts as a change: the colours and the contrast follow.
  log_.clear();
  p = ReadPreferences(*ini_, ProgramFonts);
  p.Scheme = 4;
  ApplyPreferences(p, *ini_, ProgramFonts, Recorded());
  EXPECT_EQ(ini_->GetColorScheme(), 4);
  EXPECT_EQ(RubberBandPenMode, TPenMode::pmXor);
  EXPECT_NE(std::find(log_.begin(), log_.end(), "contrast " + std::to_string(clWhite)), log_.end());
  p.Scheme = 1;
  ApplyPreferences(p, *ini_, ProgramFonts, {});
  EXPECT_EQ(RubberBandPenMode, TPenMode::pmNotXor);
}

TEST_F(PreferencesTest, OnlyAnotherLanguageIsStoredAndLoaded) {
  const uint8_t language = DocumentLanguage;
  ini_->SetDocumentLanguage(language);
  TPreferences p = ReadPreferences(*ini_, ProgramFonts);
  ini_->SetDocumentLanguage(5);  // not what is in force: left alone for the same language
  ApplyPreferences(p, *ini_, ProgramFonts, {});
  EXPECT_EQ(ini_->GetDocumentLanguage(), 5);
  p.Language = language == 0 ? 1 : 0;
  ApplyPreferences(p, *ini_, ProgramFonts, {});
  EXPECT_EQ(DocumentLanguage, p.Language);
  EXPECT_EQ(ini_->GetDocumentLanguage(), p.Language);
  p.Language = language;
  ApplyPreferences(p, *ini_, ProgramFonts, {});
  EXPECT_EQ(DocumentLanguage, language);
}

TEST_F(PreferencesTest, ThePageCommandsOpenTheDialogOnTheirPageAsATask) {
  TfrmKorv* w = NewForm<TfrmKorv>(nullptr);
  w->UpdateAllActions();
  TTestResponder r;
  int page = -1, level = -1;
  r.OnShowModal = [&](TForm& f) -> int {
    auto& d = dynamic_cast<TfrmPref&>(f);
    page = d.pcBeall->ActivePageIndex();
    level = TaskManager->CurrentTask->Level;
    EXPECT_EQ(d.laLap->Caption(), d.pcBeall->ActivePage()->Caption());
    d.seUndoSz->SetValue(3);
    return mrOk;
  };
  const struct {
    const char* action;
    int32_t page;
  } commands[] = {{"acAdatbiztonsag", 0}, {"acSzinek", 1}, {"acBetutipusok", 2}, {"acNyelv", 3}};
  for (const auto& c : commands) {
    ASSERT_TRUE(w->Action(c.action)->Enabled()) << c.action;
    w->Action(c.action)->Execute();
    EXPECT_EQ(page, c.page) << c.action;
    EXPECT_EQ(level, kLevelTool) << "no tool runs under the dialog";
    EXPECT_EQ(TaskManager->CurrentTask->Level, kLevelPage) << "the task ended: the page's idle task is current";
    EXPECT_EQ(ini_->GetPreferencesPage(), c.page) << "OK keeps the page shown";
  }
  EXPECT_EQ(ini_->GetUndoLevels(), 3);
  EXPECT_EQ(w->Desktop->Undo().History().Depth(), 4);
  // Left at the fonts page (by the drawing settings, say): the dialog opens there.
  ini_->SetPreferencesPage(2);
  w->Action("acBeall")->Execute();
  EXPECT_EQ(page, 2);
  w->Free();
  Application->ProcessMessages();
}

}  // namespace
