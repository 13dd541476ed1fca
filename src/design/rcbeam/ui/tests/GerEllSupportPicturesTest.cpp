// The support widths on an X display: the beam window with its middle
// support selected and widened (its faces and triangle in the selection
// colour, the diagrams and the design over the new zone), and the support
// widths dialog for it, and the selection tool with the palette inside the
// window. The pictures are written beside the build's program
// folder for a person to look at.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "analysis/tests/AnalysedModels.h"
#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "design/rcbeam/beam/SupportWidths.h"
#include "design/rcbeam/ui/GerEllPanel.h"
#include "design/rcbeam/ui/frGerEll.h"
#include "design/rcbeam/ui/frGerTam.h"
#include "design/rcbeam/ui/tests/GerEllModels.h"
#include "design/rcbeam/ui/tests/GerPictureProgram.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DesignFormulas.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/tasks/frmKijelolo.h"

namespace {

std::string GerSupportPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../rcbeam-" + name + ".png";
}

class GerEllSupportPicturesChild : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    program.emplace();
    savedFormulas = ReleaseDesignFormulas();
    InstallBeamDesignFormulas();
  }
  void TearDown() override {
    if (window) window->Free();
    if (savedFormulas) InstallDesignFormulas(std::move(savedFormulas));
    program.reset();
  }
  std::optional<gerell_test::TGerPictureProgram> program;
  std::unique_ptr<TDesignFormulas> savedFormulas;
  TfrmGerEll* window = nullptr;
};

}  // namespace

TEST(GerEllSupportPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("GerEllSupportPicturesChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the support pictures did not show on the X display";
}

TEST_F(GerEllSupportPicturesChild, TheWidenedMiddleSupportAndItsDialog) {
  analysed::TAnalysedModel m;
  int32_t concrete = 0, steel = 0;
  gerell_test::BuildTwoSpans(m.db, concrete, steel);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  for (int32_t l = 1; l <= 4; ++l) m.db.Lines().SetFlag(l, kFlagsSelected, true);
  window = NewForm<TfrmGerEll>(nullptr, &m.db);
  ASSERT_TRUE(window->ChainLoaded);
  window->SetBounds(10, 10, 1000, 740);
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  window->Dialogs.Parameters = [&](TBeamDesignRec& rec) {
    rec = gerell_test::DesignableRecord(rec, concrete, steel);
    return true;
  };
  ASSERT_TRUE(window->acGerParaExecute());
  ASSERT_TRUE(window->Chain->DesignDone);
  // The middle support (x = 4) selected and widened to 0.6 m.
  window->SelectAllSupports(false);
  ASSERT_EQ(window->SupportSelected.size(), 3u);
  window->SupportSelected[1] = 1;
  ASSERT_TRUE(window->ApplySupportWidthsToSelection(TSupportWidths{0.3, 0.3, 0.2, 0.2}));
  ASSERT_TRUE(window->Chain->DesignDone) << "designed again";
  window->Panel->ZoomAll();
  window->InvalidateParts(GerParts({kGerPartContent, kGerPartScreen}));
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(window, GerSupportPicture("support-selected"))) << GerSupportPicture("support-selected");

  auto* d = NewForm<TfrmGerTam>(window, window->Chain.get(), &window->SupportSelected);
  d->Widths = SupportWidthsOf(*window->Chain, 1);
  d->Show();
  ASSERT_TRUE(WaitUntilShown(d));
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(d, GerSupportPicture("support-widths-dialog"))) << GerSupportPicture("support-widths-dialog");
  d->Free();

  // The selection tool: the program's palette inside the window, OK and
  // Cancel on it, over the drawing's top left corner.
  auto* owner = NewForm<TForm>(nullptr);
  owner->SetBounds(0, 0, 400, 300);
  auto* kijelolo = NewForm<TfrmKijelolo>(owner);
  kijelolo->SetParent(owner);
  window->LaterAction("acKijeloles")->Execute();
  EXPECT_EQ(kijelolo->Parent(), window);
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(window, GerSupportPicture("selection-tool"))) << GerSupportPicture("selection-tool");
  kijelolo->State().ClickCancel();
  Application->ProcessMessages();
  owner->Free();
}
