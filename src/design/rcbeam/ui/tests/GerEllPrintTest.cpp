// The beam window's print, report and picture commands: the drawing print
// dialog finds the window's picture generator as the beam source and takes
// its title from the window's caption, with the autosave timer suspended
// and given back on every way out and the pick tasks ended; the report
// command opens the program's report window; the picture goes whole into
// the model's images folder and a save that fails says so and leaves no
// file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/rcbeam/ui/GerEllPanel.h"
#include "design/rcbeam/ui/frGerEll.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/CheckedFormat.h"
#include "graphics/devices/devWMF.h"
#include "model/AutoSaveTimer.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TestResponder.h"
#include "reports/DrawingPrintDialog.h"
#include "reports/DrawingSources.h"
#include "tables/model/TableHooks.h"
#include "ui/tasks/tskKorv.h"
#include "ui/views/TaskObj.h"

namespace {

namespace fs = std::filesystem;

class GerEllPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedModelDir_ = ModelDir;
    ModelDir = dir.Path();
    m.db.ModelName = "beams";
    m.db.SetDesignCode(2);
    analysed::BuildFrame(m.db);
    ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
    savedTimer_ = TaskAutoSaveTimer;
    TaskAutoSaveTimer = &timer;
    savedReports_ = TableHooks().ShowReports;
    TableHooks().ShowReports = nullptr;
    errors.clear();
    ShowErrorProc = [](const std::string& text) { errors.push_back(text); };
    for (int32_t l : {1, 2}) m.db.Lines().SetFlag(l, kFlagsSelected, true);
    CreateTaskManager();
    window = NewForm<TfrmGerEll>(nullptr, &m.db);
    window->Show();
    ASSERT_TRUE(window->ChainLoaded);
  }
  void TearDown() override {
    if (window) window->Free();
    FreeTaskManager();
    ShowErrorProc = nullptr;
    TableHooks().ShowReports = savedReports_;
    TaskAutoSaveTimer = savedTimer_;
    ModelDir = savedModelDir_;
  }

  static inline std::vector<std::string> errors;
  ScratchFolder dir;
  analysed::TAnalysedModel m;
  TTestResponder responder;
  TAutoSaveTimer timer;
  TfrmGerEll* window = nullptr;

 private:
  std::string savedModelDir_;
  TAutoSaveTimer* savedTimer_ = nullptr;
  std::function<void()> savedReports_;
};

}  // namespace

TEST_F(GerEllPrintTest, TheCommandsAreOnTheirControlsAndEnabled) {
  EXPECT_EQ(window->btnNyomtat->Action(), window->acNyomtat);
  EXPECT_EQ(window->btnDokFoto->Action(), window->acDokFoto);
  EXPECT_TRUE(window->acNyomtat->Enabled());
  EXPECT_TRUE(window->acDokFoto->Enabled());
  for (const char* name : {"acNyomtat", "acDok", "acDokFoto"})
    EXPECT_EQ(window->LaterAction(name), nullptr) << name << " is built, not waiting";
}

// The dialog runs on source 8 with the window's generator and the title
// "Drawing of <caption>"; a pick task is ended first; the autosave timer
// is suspended meanwhile and runs again afterwards, also when the dialog
// fails with an exception, and the source goes with the dialog.
TEST_F(GerEllPrintTest, PrintRunsTheDrawingDialogOnTheBeamSource) {
  struct TCase {
    const char* Name;
    bool Throws;
  };
  for (const TCase& c : {TCase{"closed", false}, TCase{"failed", true}}) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TTaskObj>(kLevelPick)));
    ASSERT_EQ(TaskManager->CurrentTask->Level, kLevelPick);
    bool shown = false;
    responder.OnShowModal = [&](TForm& form) -> int {
      auto* dialog = dynamic_cast<TfrmDrawing*>(&form);
      EXPECT_NE(dialog, nullptr);
      if (dialog) {
        EXPECT_EQ(dialog->FSource, kDrawingSourceConcreteBeam);
      }
      TDrawingSource source;
      EXPECT_TRUE(FindDrawingSource(kDrawingSourceConcreteBeam, source));
      EXPECT_EQ(source.Generator, window->Generator.get());
      EXPECT_EQ(DrawingSourceCaption(kDrawingSourceConcreteBeam, source),
                Format(ProgramText(3702), window->Caption()));
      EXPECT_TRUE(timer.Suspended()) << "no autosave while the dialog runs";
      EXPECT_LT(TaskManager->CurrentTask->Level, kLevelPick) << "the pick tasks ended";
      // What the dialog prints: the beam drawing from the window's generator.
      if (source.Generator && !c.Throws) {
        std::unique_ptr<TMetafile> page = source.Generator->Generate();
        EXPECT_TRUE(page && !page->Empty() && page->Width() > 0 && page->Height() > 0);
        if (page && page->Width() > 0 && page->Height() > 0) {
          TBitmap look(page->Width(), page->Height());
          look.Canvas().Brush.Color = clWhite;
          look.Canvas().FillRect({0, 0, look.Width(), look.Height()});
          page->Play(look.Canvas(), TRect{0, 0, look.Width(), look.Height()});
          look.SaveToPng(std::string(KORVAN_BIN_DIR) + "/../beam-print-source.png");
        }
      }
      shown = true;
      if (c.Throws) throw std::runtime_error("printer gone");
      return int(mrCancel);
    };
    if (c.Throws)
      EXPECT_THROW(window->acNyomtatExecute(), std::runtime_error);
    else
      window->acNyomtat->Execute();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(timer.Suspended()) << "the autosave timer runs again";
    TDrawingSource after;
    EXPECT_FALSE(FindDrawingSource(kDrawingSourceConcreteBeam, after)) << "the source goes with the dialog";
  }
}

TEST_F(GerEllPrintTest, TheReportCommandOpensTheReportWindow) {
  window->UpdateActionStates();
  EXPECT_FALSE(window->acDok->Enabled()) << "no report window without the program's";
  int32_t opened = 0;
  TableHooks().ShowReports = [&opened] { ++opened; };
  window->UpdateActionStates();
  ASSERT_TRUE(window->acDok->Enabled());
  window->acDok->Execute();
  EXPECT_EQ(opened, 1);
}

// The picture is saved as a placeable metafile in the images folder under
// the chosen name and reads back with the picture's size; a name whose
// folder cannot be written says so, leaves no file, and the screen is
// given back; cancel writes nothing.
TEST_F(GerEllPrintTest, ThePictureIsSavedWholeOrNotAtAll) {
  const std::string images = m.db.GetImagesFolder();
  std::string initialDir;
  responder.OnDialog = [&initialDir](TCommonDialog& d) { initialDir = static_cast<TOpenDialog&>(d).InitialDir; };
  responder.FileNames.push_back(images + "beam picture");
  const std::string written = window->acDokFotoExecute();
  EXPECT_EQ(written, images + "beam picture.wmf");
  EXPECT_EQ(initialDir, images);
  ASSERT_TRUE(fs::exists(written));
  TMetafile back;
  back.LoadFromFile(written);
  EXPECT_FALSE(back.Empty());
  const std::unique_ptr<TMetafile> made = window->MakePicture();
  EXPECT_EQ(back.Width(), made->Width());
  EXPECT_EQ(back.Height(), made->Height());
  // A look at the saved picture.
  TBitmap look(std::max(1, back.Width()), std::max(1, back.Height()));
  look.Canvas().Brush.Color = clWhite;
  look.Canvas().FillRect({0, 0, look.Width(), look.Height()});
  back.Play(look.Canvas(), TRect{0, 0, look.Width(), look.Height()});
  look.SaveToPng(std::string(KORVAN_BIN_DIR) + "/../beam-saved-picture.png");
  EXPECT_TRUE(errors.empty());

  responder.FileNames.push_back(images + "missing/beam");
  EXPECT_EQ(window->acDokFotoExecute(), "");
  EXPECT_FALSE(fs::exists(images + "missing"));
  ASSERT_EQ(errors.size(), 1u);
  const std::string said = ProgramText(48060);
  EXPECT_EQ(errors[0].substr(0, said.find('%')), said.substr(0, said.find('%')));
  EXPECT_NE(errors[0].find("missing"), std::string::npos) << errors[0];

  // Cancelled: nothing new.
  const size_t files = size_t(std::distance(fs::directory_iterator(images), fs::directory_iterator()));
  EXPECT_EQ(window->acDokFotoExecute(), "");
  EXPECT_EQ(size_t(std::distance(fs::directory_iterator(images), fs::directory_iterator())), files);
  EXPECT_EQ(errors.size(), 1u);
}
