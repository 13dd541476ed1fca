// The colour legend of a view and its scale settings, on a view of an empty
// model: the view makes its legend and keeps its place, the count edit and
// the grip change the count (the view hears of a drag only when it ends), the
// menu picks the scale modes, a picture of the view leaves the colour tables
// as it found them; the settings dialog writes the colour scale file only on
// OK, a Cancel brings back the view's own levels, and a damaged file or a set
// that cannot be a scale is reported and loses nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../../foundation/tests/ScratchFolder.h"
#include "../../graphics/drawing/tests/RecordingDevice.h"
#include "display/LegendScale.h"
#include "display/frColorMap.h"
#include "display/frMapper.h"
#include "display/frMaps.h"
#include "display/frVasSzam.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/ValueProcs.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/TextProcs.h"
#include "graphics/devices/devWMF.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/SkalaObj.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/EditListBox3D.h"
#include "ui/controls/SajatCombo.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

// Collects what the error hook reports, and in one test also the questions asked. It is global
// because the hook lambdas capture nothing; SetUp empties it for each test.
std::vector<std::string> legendErrors;

// Binary mode keeps line ends as they are, so the comparison is byte for byte. A file that cannot
// be opened gives an empty string.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Levels count from 1 and rise with the index: {0, 1, 2, 3, 4} puts 0 at index 1 and 4 at index 5.
// Index 0 and the places above the last value stay 0.
TLevels LegendLevels(std::initializer_list<float> bottomUp) {
  TLevels v{};
  int32_t i = 1;
  for (float x : bottomUp) v[size_t(i++)] = x;
  return v;
}

// Gives each test a shown form with one view on an empty model, its legend, and five custom levels
// from 0 to 4. The program-wide hooks, fonts and folder it changes are put back in TearDown, since
// later tests share them.
class ColourLegend : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text tables are opened while ProgramDir names the program's own folder. After the switch
    // to the scratch folder they would be looked for in the wrong place.
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    // The colour scale file of these tests lies in a folder of their own.
    ProgramDir = folder.Path();
    fonts = ProgramFonts;
    ProgramFonts[feScreen].height = 0;  // as a settings file may hold it
    ShowErrorProc = [](const std::string& text) { legendErrors.push_back(text); };
    legendErrors.clear();
    // This has to come before the view is made, as the view gets its legend through the maker
    // installed here.
    InstallColourLegend();
    db.Create();
    form = new TForm(nullptr);
    form->SetBounds(30, 30, 600, 500);
    view = new TViewPanel(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
    view->SetBounds(0, 0, 500, 420);
    form->Show();
    Application->ProcessMessages();
    legend = dynamic_cast<TfrmColorMap*>(view->Legend);
    // A fatal failure in SetUp skips the test body, so the tests can use legend without checking
    // it. TearDown still runs.
    ASSERT_NE(legend, nullptr);
    // A view showing custom levels of component 1.
    view->SetComponentScaleMode(1, 2);
    view->SetComponentColourCount(1, 5);
    view->SetComponentLevels(1, LegendLevels({0, 1, 2, 3, 4}));
    // The mode is held twice, for the component and as the view's current one; the tests read
    // both, so both start at 2, the custom mode.
    view->ScaleMode = 2;
    legend->SetScale(view->Levels, view->ColourCount, false);
    view->SetLegendVisible(true);
    Application->ProcessMessages();
  }
  void TearDown() override {
    // The form goes first, while the hooks and the model its view uses still exist; db is a member
    // and outlives TearDown.
    form->Free();
    Application->ProcessMessages();
    MakeViewLegend = nullptr;
    ShowErrorProc = nullptr;
    ProgramFonts = fonts;
    CloseTextTables();
    ProgramDir.clear();
  }
  // Opens the settings from the legend; the function works the dialog and answers its result.
  void WithSettings(const std::function<int(TfrmMapper&)>& work) {
    // The responder replaces the modal loop: when the dialog would wait for the user, work runs on
    // it and its answer becomes the modal result. Inside work, TTestResponder::Active() reaches
    // this responder to queue answers to prompts. The cast to a reference throws if some other
    // form is shown.
    TTestResponder r;
    r.OnShowModal = [&work](TForm& f) { return work(dynamic_cast<TfrmMapper&>(f)); };
    legend->OpenSettings();
  }
  std::string ScaleFile() const { return folder.File(TSkalaObj::kFileName); }

  ScratchFolder folder;
  TFontSettings fonts;
  TKorvDataBase db;
  TForm* form = nullptr;
  TViewPanel* view = nullptr;
  TfrmColorMap* legend = nullptr;
};

}  // namespace

TEST_F(ColourLegend, TheViewMakesItsLegendAndKeepsItsPlace) {
  EXPECT_GT(legend->RowPitch(), 0) << "a font height of 0 still gives rows";
  legend->SetBounds(40, 70, legend->Width(), legend->Height());
  TViewStateRec r;
  view->GetViewState(r);
  EXPECT_EQ(Val(r.LegendLeft), 40);
  EXPECT_EQ(Val(r.LegendTop), 70);
  // A second view on the same form takes over the state record, which shows that the legend's
  // place travels in the record and not in the window.
  auto* other = new TViewPanel(form, nullptr, 0, 0, 0, 1, 1, &db);
  other->SetParent(form);
  other->Create();
  other->SetBounds(0, 0, 500, 420);
  other->SetViewState(r);
  ASSERT_NE(other->Legend, nullptr);
  EXPECT_EQ(other->Legend->Left(), 40);
  EXPECT_EQ(other->Legend->Top(), 70);

  // Closing the legend must also turn off the view's switch, or the view would still count the
  // legend as shown.
  legend->btnClose->Click();
  Application->ProcessMessages();
  EXPECT_FALSE(view->Switches.On(swLegend));
  EXPECT_FALSE(legend->Visible());
}

// The count is held between 1 and 29: 0 becomes 1, and 31 and 99 become 29. Going from 5 levels to
// 3 moves the highest value, 4, from index 5 to index 3.
TEST_F(ColourLegend, TheCountEditKeepsCountsWithinRangeAndSpreadsTheLevels) {
  struct Case {
    const char* typed;
    int32_t count;
  } cases[] = {{"3", 3}, {"0", 1}, {"31", 29}, {"99", 29}, {"5", 5}};
  for (const Case& c : cases) {
    // The view and the legend are both reset for each case, because the previous case left its own
    // count and levels in them.
    view->SetColourCount(5);
    view->SetLevels(LegendLevels({0, 1, 2, 3, 4}));
    legend->SetScale(LegendLevels({0, 1, 2, 3, 4}), 5, false);
    legend->te_N->SetText(c.typed);
    // The handler is called directly, as setting the text alone does not stand for a finished
    // entry.
    legend->te_NUpdate(legend->te_N);
    EXPECT_EQ(legend->LevelCount(), c.count) << c.typed;
    EXPECT_EQ(view->ColourCount, c.count) << c.typed;
    EXPECT_EQ(int32_t(legend->Texts().size()), c.count) << c.typed;
    if (c.count > 1) {
      EXPECT_EQ(view->Levels[size_t(c.count)], 4.0f) << "the highest stays on top";
    }
    else EXPECT_EQ(view->Levels[1], 0.0f) << "one level is 0";
  }
}

TEST_F(ColourLegend, DraggingTheGripChangesTheCountAndTheViewHearsOfItWhenLetGo) {
  const TRect grip = legend->GripRect();
  // The grip must have an area and lie inside the window, or the mouse messages below would not
  // hit it.
  ASSERT_GT(grip.Right, grip.Left) << legend->ClientWidth();
  ASSERT_GT(grip.Bottom, grip.Top);
  ASSERT_LT(grip.Bottom, legend->ClientHeight() + 1);
  ASSERT_GE(grip.Top, legend->Scale->Top());
  // GripRect is in the legend's coordinates but the mouse messages go to Scale, so Scale's top is
  // taken off. The point lies 3 pixels right and 2 down from the grip's corner.
  const int x = grip.Left + 3, y = grip.Top + 2 - legend->Scale->Top();
  const int32_t pitch = legend->RowPitch();
  SendMouseDown(legend->Scale, TMouseButton::mbLeft, x, y);
  // Each move is measured from where the button went down, not from the last move: two rows down
  // gives 5 + 2 = 7, and three rows up from the start gives 5 - 3 = 2.
  SendMouseMove(legend->Scale, x, y + 2 * pitch, ssLeft);
  Application->ProcessMessages();
  EXPECT_EQ(legend->LevelCount(), 7);
  EXPECT_EQ(view->ColourCount, 5) << "nothing reaches the view while dragging";
  SendMouseMove(legend->Scale, x, y - 3 * pitch, ssLeft);
  Application->ProcessMessages();
  EXPECT_EQ(legend->LevelCount(), 2);
  SendMouseMove(legend->Scale, x, y - 40 * pitch, ssLeft);
  EXPECT_EQ(legend->LevelCount(), 2) << "above the window: nothing changes";
  // The button is let go above the window, and the last valid count, 2, still reaches the view.
  // The two levels left are the old lowest and highest, 0 and 4.
  SendMouseUp(legend->Scale, TMouseButton::mbLeft, x, y - 40 * pitch);
  Application->ProcessMessages();
  EXPECT_EQ(view->ColourCount, 2);
  EXPECT_EQ(view->Levels[2], 4.0f);
  EXPECT_EQ(view->Levels[1], 0.0f);
}

TEST_F(ColourLegend, TheMenuPicksTheComputedModesAndChecksTheViewsOne) {
  // The model is empty and has no results, so a range is written by hand before a computed mode is
  // chosen.
  view->ModelRanges[0] = {-2, 6};
  legend->miMMT->Click();
  EXPECT_EQ(view->ScaleMode, 3);
  EXPECT_EQ(view->GetComponentScaleMode(1), 3);
  // The check marks are brought up to date when the menu opens, so the popup handler is called
  // before they are read.
  legend->pmSetPopup(legend->pmSet);
  EXPECT_TRUE(legend->miMMT->Checked());
  legend->miAMT->Click();
  EXPECT_EQ(view->ScaleMode, 0);
  legend->pmSetPopup(legend->pmSet);
  EXPECT_TRUE(legend->miAMT->Checked());
  EXPECT_FALSE(legend->miMMT->Checked());
  // Mode 2, custom levels, has no item among these four, so none may stay checked from the mode
  // before.
  view->SetScaleMode(2);
  legend->pmSetPopup(legend->pmSet);
  for (TMenuItem* m : {legend->miAMT, legend->miAMR, legend->miMMT, legend->miMMR}) EXPECT_FALSE(m->Checked());
}

// A monochrome picture chooses the reduced colours and its own tables; the
// legend and the screen get theirs back.
TEST_F(ColourLegend, APictureOfTheViewLeavesTheColourTablesAsItFoundThem) {
  // A fixed colour scheme is applied first, so the copies taken next are of a known state.
  ApplyColorScheme(0, 0);
  const TMapPalette screen = MapPalette;
  const std::array<int32_t, 31> own = legend->ColourIndexes();
  view->SetSwitch(swLegend, 1);
  view->SetLegendVisible(true);
  // The legend is moved to 4 pixels from the right edge, where the played picture is later
  // searched for it.
  legend->SetLeft(view->ClientWidth() - legend->Width() - 4);
  TMetafile metafile;
  metafile.SetWidth(400);
  metafile.SetHeight(300);
  {
    // The legend is first drawn alone on a metafile device. The inner block ends the device before
    // the colour tables are compared with their copies.
    TWMFPaintDevice device;
    device.Create(&metafile, view->GDICanvas(), "", "");
    device.DefineViewport(2, 0, 0, 399, 299, 0, 0, 40, 30);
    device.SelectViewport(2);
    device.SetDrawMode(2);
    legend->DrawOnDevice(&device, 96);
  }
  EXPECT_EQ(legend->ColourIndexes(), own);
  EXPECT_EQ(MapPalette, screen);

  std::unique_ptr<TMetafile> m = view->CreateViewMetafile();
  ASSERT_NE(m, nullptr);
  // The metafile is played onto a white bitmap so that its pixels can be looked at; the grey found
  // there can then only come from the picture.
  TBitmap played(m->Width(), m->Height());
  played.Canvas().Brush.Color = clWhite;
  played.Canvas().FillRect(Rect(0, 0, m->Width(), m->Height()));
  m->Play(played.Canvas(), Rect(0, 0, m->Width(), m->Height()));
  int grey = 0, right = 0;
  // Counts the pixels of exactly this grey and keeps the rightmost column that has one. The count
  // shows that the box was drawn, the column that it was drawn in the right place.
  for (int y = 0; y < played.Height(); ++y)
    for (int x = 0; x < played.Width(); ++x)
      if (played.Pixel(x, y) == MakeColorRef(224, 224, 224)) ++grey, right = std::max(right, x);
  EXPECT_GT(grey, 100) << "the legend's grey box";
  EXPECT_GT(right, m->Width() * 3 / 4) << "at the view's right edge, where the window stands";
}

TEST_F(ColourLegend, CancelWritesNothingAndBringsBackTheViewsLevels) {
  // The file starts with one set, so the test can tell a file left alone from one that was
  // rewritten.
  TSkalaObj sets;
  sets.Create();
  TColorScaleRec r{};
  r.Name.Set("theirs");
  r.Component = 1;
  sets.AddScale(r, {30, 20, 10});
  sets.SaveColorMapsTo(folder.Path());
  const TLevels levels = view->Levels;

  const std::string path = folder.Path();
  WithSettings([&path](TfrmMapper& d) {
    // With immediate refresh on, the typed levels reach the view while the dialog is open, so the
    // Cancel has something to undo.
    d.cbFrissites->SetChecked(true);
    d.SetCustomLevels(LegendLevels({-5, 0, 5}), 3);
    // The name is queued before the click because saving asks for it at once.
    TTestResponder::Active()->InputTexts.push_back("mine");
    d.btnSave->Click();
    // The new set exists only in the dialog's own list, beside the one read from the file.
    EXPECT_EQ(d.Sets().Count(), 2);
    EXPECT_EQ(d.AppliedTo(), 1);
    // Meanwhile another copy of the program saves a set of its own.
    TSkalaObj other;
    other.Create();
    other.LoadColorMapsFrom(path);
    TColorScaleRec o{};
    o.Name.Set("other copy");
    other.AddScale(o, {1});
    other.SaveColorMapsTo(path);
    return mrCancel;
  });
  // The view took the typed levels at once, and has its own back.
  EXPECT_EQ(view->ColourCount, 5);
  EXPECT_EQ(view->Levels, levels);
  EXPECT_EQ(view->GetComponentScaleMode(1), 2);
  // The file is as the other copy left it: a Cancel never rewrites it.
  TSkalaObj after;
  // Positions count from 1 and 0 means not found: the file holds "theirs" and then "other copy",
  // and "mine" never got there.
  after.Create();
  ASSERT_EQ(after.LoadColorMapsFrom(folder.Path()), TSkalaObj::lrRead);
  EXPECT_EQ(after.Count(), 2);
  EXPECT_EQ(after.IndexOfName("other copy"), 2);
  EXPECT_EQ(after.IndexOfName("mine"), 0);
}

TEST_F(ColourLegend, OkKeepsTheSetsAnotherCopySavedMeanwhileAndAsksWhereBothChangedOne) {
  TSkalaObj sets;
  sets.Create();
  TColorScaleRec r{};
  r.Name.Set("shared");
  r.Component = 1;
  sets.AddScale(r, {30, 20, 10});
  sets.SaveColorMapsTo(folder.Path());
  // Static, so that the question hook can read it without capturing anything.
  static bool keepMine = false;
  for (const bool answer : {false, true}) {
    keepMine = answer;
    // The file is written afresh in each round, since the OK of the first round left merged sets
    // in it.
    sets.SaveColorMapsTo(folder.Path());
    AskYesNoProc = [](const std::string& text, int32_t) {
      // Saving over its own set of that name is what the dialog is asked first.
      if (text == FormatTextArgs(ProgramText(TfrmMapper::kTextReplaceSet), {"shared"})) return true;
      // Any question but the one about replacing is recorded and answered with this round's
      // choice.
      legendErrors.push_back(text);  // the question, kept to be read
      return keepMine;
    };
    const std::string path = folder.Path();
    legendErrors.clear();
    WithSettings([&path](TfrmMapper& d) {
      d.SetCustomLevels(LegendLevels({-5, 0, 5}), 3);
      // Saved over the set of the same name, and as a new one.
      TTestResponder::Active()->InputTexts.push_back("shared");
      TTestResponder::Active()->InputTexts.push_back("mine");
      d.btnSave->Click();
      d.btnSave->Click();
      // Meanwhile another copy of the program changes the shared set and
      // saves one of its own.
      TSkalaObj other;
      other.Create();
      other.LoadColorMapsFrom(path);
      TColorScaleRec o{};
      o.Name.Set("shared");
      o.Component = 1;
      // The shared set is the only one in the file at this point, so it is number 1. Deleting it
      // and adding it again with other values makes it a set that both sides changed.
      other.Delete(1);
      other.AddScale(o, {3, 2, 1});
      o.Name.Set("other copy");
      other.AddScale(o, {1});
      other.SaveColorMapsTo(path);
      return mrOk;
    });
    AskYesNoProc = nullptr;
    TSkalaObj after;
    after.Create();
    ASSERT_EQ(after.LoadColorMapsFrom(folder.Path()), TSkalaObj::lrRead);
    EXPECT_GT(after.IndexOfName("other copy"), 0) << "the other copy's new set stays";
    EXPECT_GT(after.IndexOfName("mine"), 0) << "and the dialog's";
    TSkalaAdatA shared;
    after.GetValues(after.IndexOfName("shared"), shared);
    // The dialog's levels -5, 0, 5 are stored highest first. Answering yes keeps {5, 0, -5}, and
    // no keeps {3, 2, 1} from the other copy.
    EXPECT_EQ(shared, keepMine ? (TSkalaAdatA{5, 0, -5}) : (TSkalaAdatA{3, 2, 1}));
    // Sets that only one side added are merged without asking, so two new sets and one conflict
    // give a single question.
    ASSERT_EQ(legendErrors.size(), 1u) << "one question, for the set both changed";
    EXPECT_NE(legendErrors[0].find("shared"), std::string::npos);
  }
}

// This dialog has nothing to do with the legend and uses the fixture for its model and for the
// captured errors. Two empty fields give one message, not two.
TEST_F(ColourLegend, ABarLayoutOfNoSpacingOrDiameterKeepsTheDialogOpen) {
  struct Case {
    const char *diameter, *spacing;
    bool closes;
  } cases[] = {{"16", "200", true}, {"0", "200", false}, {"16", "0", false}, {"", "", false}};
  for (const Case& c : cases) {
    legendErrors.clear();
    TfrmVasSzam* d = NewForm<TfrmVasSzam>(form, &db);
    SendText(d->coAtm, c.diameter);
    SendText(d->coTav, c.spacing);
    // The result is set to OK before the close query is called by hand, so the query judges an
    // accepted entry.
    d->SetModalResult(mrOk);
    bool canClose = true;
    d->FormCloseQuery(d, canClose);
    EXPECT_EQ(canClose, c.closes) << c.diameter << " " << c.spacing;
    EXPECT_EQ(legendErrors.size(), c.closes ? 0u : 1u);
    // ResultText is filled only when the entry is accepted, so a refused one leaves no text
    // behind.
    EXPECT_EQ(d->ResultText.empty(), !c.closes);
    d->Free();
  }
}

TEST_F(ColourLegend, ASetSavedWithOKIsInTheFileHighestFirst) {
  WithSettings([](TfrmMapper& d) {
    d.SetCustomLevels(LegendLevels({-5, 0, 5}), 3);
    TTestResponder::Active()->InputTexts.push_back("Slab");
    d.btnSave->Click();
    return mrOk;
  });
  EXPECT_EQ(view->ColourCount, 3);
  // The view holds the levels lowest first, so 5 is at index 3, while the file has the same set as
  // {5, 0, -5}.
  EXPECT_EQ(view->Levels[3], 5.0f);
  TSkalaObj sets;
  sets.Create();
  ASSERT_EQ(sets.LoadColorMapsFrom(folder.Path()), TSkalaObj::lrRead);
  ASSERT_EQ(sets.Count(), 1);
  TSkalaAdatA values;
  sets.GetValues(1, values);
  EXPECT_EQ(values, (TSkalaAdatA{5, 0, -5}));

  // Opened again on the same levels, the dialog picks the set they match.
  WithSettings([](TfrmMapper& d) {
    EXPECT_EQ(d.EditedMode(), 2);
    // The list counts from 0 and the sets from 1, so item 0 is set 1, the one just saved.
    EXPECT_EQ(d.coSet->ItemIndex(), 0);
    EXPECT_TRUE(d.btnSetup->Enabled());
    return mrCancel;
  });
}

TEST_F(ColourLegend, ADamagedFileIsReportedAndKeptBesideWhatIsWritten) {
  folder.Write(TSkalaObj::kFileName, "not a colour scale file");
  WithSettings([](TfrmMapper& d) {
    // A file that cannot be read gives an empty list, and the dialog still opens and can save.
    EXPECT_EQ(d.Sets().Count(), 0);
    d.SetCustomLevels(LegendLevels({1, 2}), 2);
    TTestResponder::Active()->InputTexts.push_back("new");
    d.btnSave->Click();
    return mrOk;
  });
  ASSERT_EQ(legendErrors.size(), 1u);
  EXPECT_NE(legendErrors[0].find("damaged"), std::string::npos) << legendErrors[0];
  bool kept = false;
  // The test does not rely on the exact name of the kept copy. It looks for the mark in each file
  // name and then compares the content with the original.
  for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
    if (e.path().filename().string().find(".damaged") != std::string::npos)
      kept = FileBytes(e.path().string()) == "not a colour scale file";
  EXPECT_TRUE(kept) << "the damaged original survives the save";
}

TEST_F(ColourLegend, ASetThatCannotBeAScaleIsRefusedWithAMessage) {
  TSkalaObj sets;
  sets.Create();
  TColorScaleRec r{};
  r.Name.Set("long");
  r.Component = 1;
  // The set has 31 values, more than the 29 levels that the count edit allows.
  sets.AddScale(r, TSkalaAdatA(31, 1.0));
  sets.SaveColorMapsTo(folder.Path());
  WithSettings([](TfrmMapper& d) {
    d.rbEgyedi->SetChecked(true);
    d.coSet->SetItemIndex(0);
    // The change handler is called by hand, in place of a user picking the set from the list.
    d.coSetChange(d.coSet);
    EXPECT_EQ(d.LevelCount(), 5) << "the count stays";
    return mrCancel;
  });
  ASSERT_EQ(legendErrors.size(), 1u);
  EXPECT_NE(legendErrors[0].find("long"), std::string::npos) << legendErrors[0];
  EXPECT_EQ(view->ColourCount, 5);
}

TEST_F(ColourLegend, AModeButtonReachesTheViewAtOnceOnlyWithImmediateRefresh) {
  view->ModelRanges[0] = {-2, 6};
  for (bool immediate : {true, false}) {
    // Both copies of the mode go back to custom in each round, as the OK of the first round left
    // them at 3.
    view->SetComponentScaleMode(1, 2);
    view->ScaleMode = 2;
    // 99 is no mode used here, so the check below fails if the dialog's function never ran.
    uint8_t during = 99;
    WithSettings([&](TfrmMapper& d) {
      d.cbFrissites->SetChecked(immediate);
      d.rbMMT->SetChecked(true);
      EXPECT_EQ(d.EditedMode(), 3);
      EXPECT_FALSE(d.cbAutoInt->Enabled()) << "interpolation belongs to custom values";
      // The mode is read while the dialog is still open, which is what tells the two rounds apart:
      // 3 with immediate refresh, 2 without.
      during = view->GetComponentScaleMode(1);
      return mrOk;
    });
    EXPECT_EQ(during, immediate ? 3 : 2) << immediate;
    EXPECT_EQ(view->GetComponentScaleMode(1), 3) << "OK applies it in any case";
  }
}

TEST_F(ColourLegend, DeletingTheLastSetOfTheListSelectsTheNewLastOne) {
  // Static for the captureless hook, and changed between the two clicks to answer No first and
  // then Yes.
  static bool yes = true;
  AskYesNoProc = [](const std::string&, int32_t) { return yes; };
  TfrmMaps* maps = NewForm<TfrmMaps>(form);
  for (const char* name : {"a", "b", "c"}) {
    TColorScaleRec r{};
    r.Name.Set(name);
    maps->Sets().AddScale(r, {2, 1});
  }
  // Selected counts the sets from 1 and the list its items from 0, so set 3 is item 2. FormShow is
  // called by hand because the form is never shown.
  maps->Selected = 3;
  maps->FormShow(maps);
  ASSERT_EQ(maps->elbSet->ItemIndex(), 2);
  EXPECT_EQ(maps->lbValues->Items()->Count(), 2);
  yes = false;
  maps->btnTorlesClick(maps);
  EXPECT_EQ(maps->Sets().Count(), 3) << "No keeps the set";
  EXPECT_FALSE(maps->Changed);
  yes = true;
  maps->btnTorlesClick(maps);
  EXPECT_EQ(maps->Sets().Count(), 2);
  EXPECT_TRUE(maps->Changed);
  // Set 3 is gone, so the selection falls back to set 2, which is item 1. An unchanged index would
  // point past the end of the list.
  EXPECT_EQ(maps->elbSet->ItemIndex(), 1);
  EXPECT_EQ(maps->SelectedSet(), 2);
  maps->Free();
  // TearDown does not clear this hook, so the test has to.
  AskYesNoProc = nullptr;
}

// In the plane of a drawing export: the frame, one line per level and one
// more, right-aligned texts and a filled box per band, all in the plane of
// the two axes given.
TEST_F(ColourLegend, TheLegendDrawnInAPlaneOfTheModel) {
  // The recorder also logs the horizontal alignment of each text, which is how the levels are told
  // from the caption below.
  struct TPlaneRecorder : TRecordingDevice {
    void TextOutPlane(const TVector3& p, int32_t, int32_t, const std::string& t) override {
      Add("Text '" + t + "' " + P3(p) + " h" + std::to_string(TextAlignH));
    }
  } device;
  device.Font.SetHeight(-10);
  view->DisplayKind = 3;
  view->ColourCount = 5;
  view->Levels = LegendLevels({0, 1, 2, 3, 4});
  legend->DrawInPlane(&device, 1, 3, 1, 100, 10);  // vertical z, horizontal x
  // Five levels make six bands: 4 lines for the frame, 6 level lines and 4 edges for each of 6
  // boxes, 34 in all.
  EXPECT_EQ(device.Count("Line3D"), 4 + 6 + 4 * 6) << "frame, level lines, box edges";
  EXPECT_EQ(device.Count("Polygon"), 6) << "N + 1 bands";
  EXPECT_EQ(device.Count("Text"), 6) << "the caption and the levels";
  std::vector<std::string> texts;
  // The opening quote of an entry is at position 5, so the search from 6 finds the closing one,
  // and the cut drops the position and alignment, leaving "Text '4'".
  for (const std::string& e : device.log) {
    // The levels stand right-aligned, the caption centred.
    if (e.rfind("Text", 0) == 0 && e.ends_with(" h2")) texts.push_back(e.substr(0, e.find('\'', 6) + 1));
    if (e.rfind("Line3D", 0) == 0 || e.rfind("Text", 0) == 0) {
      EXPECT_NE(e.find(",0,"), std::string::npos) << "y stays 0: " << e;
    }
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Text '4'", "Text '3'", "Text '2'", "Text '1'", "Text '0'"}))
      << "the highest level first";
}

// With legend kind 0, scale kind 3 has one box more than levels and scale kind 2 has two more: 4
// levels give 5 and 6 boxes. Only legend kind 0 has the menu and an enabled count edit.
TEST_F(ColourLegend, BoxesAndTextsFollowTheScaleKindAndTheLegendKind) {
  struct Case {
    uint8_t scaleKind, legendKind;
    int32_t count, boxes, texts;
    bool menu;
  } cases[] = {{3, 0, 4, 5, 4, true}, {2, 0, 4, 6, 4, true}, {3, 0, 1, 2, 1, true}, {3, 1, 4, 4, 2, false},
               {2, 2, 3, 5, 3, false}};
  for (const Case& c : cases) {
    // The kind goes back to 0 before the scale is set, because the case before may have left
    // another one.
    legend->SetLegendKind(0);
    legend->SetScaleKind(c.scaleKind);
    legend->SetScale(LegendLevels({0, 1, 2, 3}), c.count, false);
    legend->SetLegendKind(c.legendKind);
    legend->BuildTexts();
    // TopBox is an index that is two less than the number of boxes, so 5 boxes mean a TopBox of 3.
    EXPECT_EQ(legend->TopBox() + 2, c.boxes) << int(c.scaleKind) << int(c.legendKind) << c.count;
    EXPECT_EQ(int32_t(legend->Texts().size()), c.texts) << int(c.scaleKind) << int(c.legendKind) << c.count;
    EXPECT_EQ(legend->Scale->PopupMenu() != nullptr, c.menu);
    EXPECT_EQ(legend->te_N->Enabled(), c.menu);
  }
  // Legend kind 1 shows two fixed program texts in place of level values, whatever the count.
  legend->SetLegendKind(1);
  legend->BuildTexts();
  EXPECT_EQ(legend->Texts(), (std::vector<std::string>{ProgramText(1462), ProgramText(1461)}));
}
