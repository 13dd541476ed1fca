// A drawing saved for the report lands whole in the model's images folder
// (made when missing) under the chosen name with the extension of its
// format: a placeable metafile ".wmf", a bitmap ".bmp" or a JPEG ".jpg";
// a file that cannot be written raises the file error and leaves nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Jpeg.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/Exception.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TestResponder.h"
#include "reports/ImageManager.h"
#include "reports/SaveDrawing.h"

namespace {

namespace fs = std::filesystem;

// Small pictures are written to disk and read back to check the format, the name and the content.
// Two tests call the writing functions directly with a path, while the dialog test goes through
// the save dialog, which a responder answers in place of a user. The bitmap filled here is the
// picture for all three.
void SaveDrawingTestPicture(TBitmap& bmp) {
  bmp.SetSize(30, 20);
  bmp.Canvas().Brush.Color = clNavy;
  bmp.Canvas().FillRect({0, 0, 30, 20});
}

TEST(SaveDrawingFiles, EachFormatWithItsExtensionReadsBack) {
  ScratchFolder dir;
  TBitmap bmp;
  SaveDrawingTestPicture(bmp);

  // The last argument picks the format, 1 for a bitmap and 2 for a JPEG. An extension that does
  // not match is replaced, and a name without one gets it appended.
  const std::string asBmp = WriteDrawingBitmap(bmp, dir.File("view.png"), 1);
  EXPECT_EQ(asBmp, dir.File("view.bmp"));
  TBitmap back;
  back.LoadFromFile(asBmp);
  EXPECT_EQ(back.Width(), 30);
  // A bitmap keeps colours exactly, so a pixel can be compared; JPEG is lossy, so only its height
  // and kind are checked.
  EXPECT_EQ(back.Pixel(15, 10), clNavy);

  const std::string asJpg = WriteDrawingBitmap(bmp, dir.File("view"), 2);
  EXPECT_EQ(asJpg, dir.File("view.jpg"));
  TJPEGImage jpeg;
  jpeg.LoadFromFile(asJpg);
  EXPECT_EQ(jpeg.Height(), 20);
  EXPECT_EQ(TImageManager::GetFileKind(asJpg), pfkJpg);

  TMetafile mf;
  mf.SetWidth(40);
  mf.SetHeight(10);
  {
    // The canvas lives in its own block because the drawing reaches the metafile when the canvas
    // is destroyed, which must happen before the file is written.
    TMetafileCanvas c(mf, nullptr);
    c.MoveTo(0, 0);
    c.LineTo(39, 9);
  }
  const std::string asWmf = WriteDrawingMetafile(mf, dir.File("plan.v2.emf"));
  // Only the last extension is exchanged; the ".v2" inside the name stays.
  EXPECT_EQ(asWmf, dir.File("plan.v2.wmf"));
  const std::string bytes = dir.Read("plan.v2.wmf");
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xD7\xCD\xC6\x9A", 4));  // a placeable metafile
  TMetafile read;
  read.LoadFromFile(asWmf);
  EXPECT_FALSE(read.Empty());
}

TEST(SaveDrawingFiles, AFileThatCannotBeWrittenRaisesAndLeavesNothing) {
  ScratchFolder dir;
  TBitmap bmp;
  SaveDrawingTestPicture(bmp);
  EXPECT_THROW(WriteDrawingBitmap(bmp, dir.File("missing/view.bmp"), 1), EFCreateError);
  EXPECT_FALSE(fs::exists(dir.File("missing")));
}

TEST(SaveDrawingDialog, TheChosenFilterDecidesTheFormatInTheImagesFolder) {
  TProgramTextsOpen texts;
  ScratchFolder dir;
  const std::string saved = ModelDir;
  ModelDir = dir.Path();
  TKorvDataBase db;
  db.Create();
  db.ModelName = "frame";
  const std::string images = dir.Path() + "Images_frame/";

  TTestResponder responder;
  std::string initialDir, filter;
  int filterIndex = 0;
  // Records what the dialog was opened with before changing it: the preset filter is 2, and
  // choosing 1 here leads to the ".bmp" file.
  responder.OnDialog = [&](TCommonDialog& d) {
    auto& o = static_cast<TOpenDialog&>(d);
    initialDir = o.InitialDir;
    filter = o.Filter;
    filterIndex = o.FilterIndex;
    o.FilterIndex = 1;
  };
  responder.FileNames.push_back(images + "frame view");
  TBitmap bmp;
  SaveDrawingTestPicture(bmp);
  EXPECT_EQ(SaveDrawingAsBitmap(db, &bmp), images + "frame view.bmp");
  EXPECT_TRUE(fs::exists(images + "frame view.bmp"));
  EXPECT_EQ(initialDir, images);
  EXPECT_EQ(filterIndex, 2);
  EXPECT_EQ(filter, ProgramText(3845) + "|" + ProgramText(3848));
  ASSERT_EQ(responder.ShownOf("SaveDialog").size(), 1u);
  EXPECT_EQ(responder.ShownOf("SaveDialog")[0].Caption, ProgramText(1565));

  // Cancelled: nothing written; no picture: no dialog.
  EXPECT_EQ(SaveDrawingAsMetafile(db, nullptr), "");
  TMetafile empty;
  EXPECT_EQ(SaveDrawingAsMetafile(db, &empty), "");
  // Two dialogs in all, one for the bitmap and one for the empty metafile; the null picture opened
  // none.
  EXPECT_EQ(responder.ShownOf("SaveDialog").size(), 2u);
  // ModelDir is global, so the old value is put back for later tests.
  ModelDir = saved;
}

}  // namespace
