// The progress window and the project-data dialog on an X display, each
// written beside the build as a picture for a person to look at; the test
// checks that each shows more than its background.
#include "libs/rtfdoc/ZelUiForms.h"
#include "libs/rtfdoc/ui/ZelProgressForm.h"
#include "libs/rtfdoc/ui/ZelProjectForm.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

std::string ZelPictureFile(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../" + name; }

}  // namespace

TEST(ZelUiPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ZelUiPicturesChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the library's windows did not show on the X display";
}

TEST(ZelUiPicturesChild, ProgressWindowAndProjectDataDialog) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  auto* progress = NewForm<TZelProgressForm>(nullptr);
  progress->SetCaption("Korvan - Halle.kvs");
  progress->SetLines("Stabschnittgrößen, Lastfall 3", "Bericht: Tabellen");
  progress->SetClock("00:01:07");
  progress->SetPercent(40);
  progress->Show();
  ASSERT_TRUE(WaitUntilShown(progress));
  Application->ProcessMessages();
  const std::string progressFile = ZelPictureFile("rtfdoc-progress-window.png");
  ASSERT_TRUE(GrabToPng(progress, progressFile));
  EXPECT_GT(Grab(progress).ShownPixels(), 500);
  progress->Free();

  auto dialog = std::make_unique<ZelProjectDialog>();
  std::memset(dialog.get(), 0, sizeof(ZelProjectDialog));
  std::strcpy(dialog->caption, "Projektdaten für Halle.prj");
  std::strcpy(dialog->titleName, "@X");
  const char* values[] = {"Lagerhalle Nord", "Ing.-Büro Weber", "Stahlbau", "2026-117"};
  const char* labels[] = {"Bauvorhaben", "Aufsteller", "Bauteil", "Auftrag"};
  for (int i = 0; i < 4; ++i) {
    std::strcpy(dialog->values[i], values[i]);
    std::strcpy(dialog->labels[i], labels[i]);
  }
  std::strcpy(dialog->title, "Statische Berechnung");
  auto* form = NewForm<TZelProjectForm>(nullptr);
  form->Bind(dialog.get());
  form->Show();
  ASSERT_TRUE(WaitUntilShown(form));
  Application->ProcessMessages();
  ASSERT_TRUE(GrabToPng(form, ZelPictureFile("rtfdoc-project-data-dialog.png")));
  EXPECT_GT(Grab(form).ShownPixels(), 2000);
  form->Free();
}
