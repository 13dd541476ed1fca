// The report preview on an X display, at the page width: written beside the
// build as a picture for a person to look at; the test checks that the page
// shows, with the panel's colour only beside it.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/ModelRecords.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "reports/Composer.h"
#include "reports/ReportPreview.h"
#include "reports/RtfManager.h"
#include "reports/tests/ReporterFixture.h"

namespace {

// Draws with the default fonts, so that the picture does not depend on the fonts set before;
// ProgramFonts is global and is therefore saved before it is replaced. The fixture's name is also
// the filter given to RunOnVirtualDisplay().
struct ReportPreviewPicturesChild : ReporterFixture {
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    savedFonts_ = ProgramFonts;
    ProgramFonts = TKorvIniFile::DefaultFonts();
  }
  void TearDown() override { ProgramFonts = savedFonts_; }
  TFontSettings savedFonts_;
};

}  // namespace

// Runs the fixture above on a virtual display; the skip keeps that child from launching another.
TEST(ReportPreviewPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ReportPreviewPicturesChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the report preview did not show on the X display";
}

TEST_F(ReportPreviewPicturesChild, ThePreviewAtPageWidth) {
  TComposer composer(nullptr);
  composer.SetReporter(&store());
  composer.SetDevice(TComposerDevice{});
  db.ProjectData.First.Set("Warehouse extension, Szeged");
  db.ProjectData.Second.Set("Frame analysis");
  composer.FReportIndex = store().AddReport("Frame analysis");
  const char* chapters[] = {"Loads", "Supports", "Results"};
  for (const char* name : chapters) {
    std::string words = std::string(name) + ". ";
    // Twelve sentences make each paragraph wrap over several lines. The same words go in as RTF
    // and as plain text, and they hold no brace or backslash that RTF would need escaped.
    for (int i = 0; i < 12; ++i)
      words += "The frame of 6.00 m bays carries a dead load of 4.5 kN/m2 and a snow load of 1.2 kN/m2. ";
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 {\\b " + std::string(name) + "}\\par " +
                            words + "\\par}";
    // The text is stored first, as the item refers to it by the key.
    const int32_t key = store().RTFManager().AddRtf(rtf, words, 0);
    store().AppendItem(composer.FReportIndex, TReportItemRec{rikText, key, {}});
  }
  // Set before Show(), which keeps it; page 1 holds the contents and the chapters come after.
  composer.FPreviewPage = 2;
  auto* preview = NewForm<TfrmReportPreview>(nullptr);
  preview->FComposer = &composer;
  preview->FTitle = "Frame analysis";
  preview->Show();
  ASSERT_TRUE(WaitUntilShown(preview));
  Application->ProcessMessages();
  // 0 is page width, the zoom the preview opens with.
  EXPECT_EQ(preview->MetafilePanel1->FZoom, 0);
  EXPECT_EQ(composer.FPreviewPage, 2);
  const std::string file = std::string(KORVAN_BIN_DIR) + "/../print-report-preview.png";
  EXPECT_TRUE(GrabToPng(preview, file)) << file;
  EXPECT_GE(Grab(preview).ShownPixels(), 50) << file << " shows nothing";
  // The form points at the composer on this stack, so it is freed before the composer goes.
  preview->Free();
}
