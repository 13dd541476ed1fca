// The units dialog, the preferences and the drawing settings on each page, the new-model dialog, the model information window and the undo list show on an X display: each is written beside the build as a picture for a person to look at, and the test checks that each shows more than its background.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/PackedFile.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "platform/vcl/TestResponder.h"
#include "model/tests/ModelFixture.h"
#include "ui/main/frInfo.h"
#include "ui/main/frOperList.h"
#include "ui/main/frmNew.h"
#include "ui/main/frmPref.h"
#include "ui/main/frmSzerviz.h"
#include "ui/main/frmUnits.h"

namespace {

// One ordinary test starts the DialogPicturesChild tests again on a virtual display and judges
// them by the code that comes back; on any other display those tests skip themselves. Their
// fixture sets up program-wide fonts, units and text tables before a form is made. Modal forms are
// pictured from inside ShowModal, through the responder's callback, whose result then ends the
// dialog. The picture's name is joined to the path here, so two pictures need two names.
std::string DialogPicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../dialogs-" + name + ".png"; }

struct DialogPicturesChild : ::testing::Test {
  // Copied when the fixture is constructed, before SetUp overwrites both globals, so that TearDown
  // can put them back.
  TFontSettings fonts = ProgramFonts;
  TUnitSystem units = CurrentUnits;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();  // unit names come from the document texts
    CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();  // as the program does at start-up: values are stored in the internal units
  }
  void TearDown() override {
    // Taken down in the reverse of SetUp's order: the quantity objects go before the text tables
    // that gave them their unit names.
    FreeQuantityObjects();
    CurrentUnits = units;
    CloseTextTables();
    ProgramFonts = fonts;
  }
  // Grabs the form (made with args after its owner) while it is up, after
  // prepare has set it out.
  template <class T, class... A>
  void Save(const std::string& name, const std::function<void(T&)>& prepare, A... args) {
    TTestResponder r;
    bool grabbed = false;
    r.OnShowModal = [&](TForm& f) {
      // The cast is to a reference, so a form of another type throws std::bad_cast instead of
      // being pictured.
      prepare(dynamic_cast<T&>(f));
      EXPECT_TRUE(WaitUntilShown(&f)) << name;
      EXPECT_TRUE(GrabToPng(&f, DialogPicture(name))) << name;
      EXPECT_GE(Grab(&f).ShownPixels(), 50) << name << " shows nothing";
      grabbed = true;
      return mrCancel;
    };
    std::unique_ptr<T> f(NewForm<T>(nullptr, args...));
    f->ShowModal();
    // The checks above run only inside the callback; without this one, a form that never came up
    // would pass.
    EXPECT_TRUE(grabbed) << name;
  }
};

}  // namespace

TEST(DialogPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  int code = RunOnVirtualDisplay("DialogPicturesChild.*", why);
  // A negative code skips with the reason in why; from zero up it is the child's result, and only
  // zero passes.
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the dialogs did not all show on the X display";
}

TEST_F(DialogPicturesChild, UnitsAndNewModel) {
  Save<TfrmUnits>("units-loads", [](TfrmUnits& f) {
    f.lbCsop->SetItemIndex(5);
    f.ShowGroup();
  });
  Save<TfrmUnits>("units-materials", [](TfrmUnits& f) {
    f.lbCsop->SetItemIndex(2);
    f.ShowGroup();
  });
  Save<TfrmUjModell>("new-model", [](TfrmUjModell&) {});
}

TEST_F(DialogPicturesChild, PreferencesOnEachPage) {
  for (int32_t page = 0; page < kPreferencesPageCount; ++page)
    Save<TfrmPref>("preferences-" + std::to_string(page), [page](TfrmPref& f) {
      // The change handler is called directly after the page is set, so the picture does not
      // depend on the page control raising it.
      f.pcBeall->SetActivePageIndex(page);
      f.pcBeallChange(f.pcBeall);
    });
}

TEST_F(DialogPicturesChild, DrawingSettingsOnEachPage) {
  TKorvDataBase db;
  db.Create();
  for (int32_t page = 0; page < kDrawingSettingsPageCount; ++page)
    Save<TfrmSzerviz>(
        "drawing-settings-" + std::to_string(page),
        [page](TfrmSzerviz& f) { f.pcSzerviz->SelectPage(f.pcSzerviz->Pages(page)); }, &db, TDrawingSettingsViews{});
}

TEST_F(DialogPicturesChild, ModelInformationAndUndoList) {
  TKorvDataBase db;
  db.Create();
  fixture::BuildGrid(db, 4, 3);
  db.ProjectData.First.Set("Hall A");
  TMaterialRec m{};
  m.Name.Set("C25/30");
  db.Materials().AddMaterial(m);
  TTestResponder r;
  bool grabbed = false;
  r.OnShowModal = [&](TForm& f) {
    EXPECT_TRUE(WaitUntilShown(&f));
    EXPECT_TRUE(GrabToPng(&f, DialogPicture("model-info")));
    EXPECT_GE(Grab(&f).ShownPixels(), 50) << "the model information shows nothing";
    grabbed = true;
    return mrOk;
  };
  std::unique_ptr<TfrmInfo> info(NewForm<TfrmInfo>(nullptr, &db));
  info->ShowModal();
  EXPECT_TRUE(grabbed);

  TForm main(nullptr);
  main.SetBounds(40, 40, 500, 400);
  main.Show();
  TDataBaseUndo history;
  std::string state;
  // A single string takes the place of the model's data. Both hooks must use the same block
  // number, 1, for a restore to read what a save wrote.
  history.OnSave = [&](TDataBaseUndo*, TUndoStepRec& s) { s.Snapshot->WriteStringBlock(1, state); };
  history.OnRestore = [&](TDataBaseUndo*, TUndoStepRec& s) { s.Snapshot->ReadStringBlock(1, state); };
  history.Create(20);
  for (const char* step : {"Add nodes", "Add lines", "Move nodes", "Beam properties", "Delete"})
    history.AddStepDefault(step);
  auto* list = NewForm<TfrmOperList>(&main);
  // Control comes back while the list is still up, so it is waited for and grabbed here without a
  // responder.
  list->ShowForHistory(false, history, &main, Point(30, 30), nullptr, nullptr, nullptr);
  EXPECT_TRUE(WaitUntilShown(list));
  // Four pixels into the third row: with rows 16 high, y is 36, inside 32 to 47. Moving there
  // without a click selects the rows from the top down to the pointer, hence three.
  SendMouseMove(list->lbOper, 8, 2 * list->lbOper->ItemHeight() + 4);
  EXPECT_EQ(list->lbOper->SelCount(), 3);
  EXPECT_TRUE(GrabToPng(list, DialogPicture("undo-list")));
  EXPECT_GE(Grab(list).ShownPixels(), 50) << "the undo list shows nothing";
  // Freed while its owner, the main form, and the history it shows still exist.
  list->Free();
}
