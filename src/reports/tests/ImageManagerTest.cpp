// The picture store keeps bare file names with captions, sizes and
// alignments; it reaches files only in the images folder (a name with a
// folder, "..", or a drive is refused and shows as missing, and such a file
// is never opened, copied or deleted); it draws a bitmap, JPEG or metafile
// into a rectangle, fitted and centred when the aspect is kept, and a
// missing or damaged file as a button-face rectangle; blocks 660 and 661
// read back byte for byte and a damaged pair is refused whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Jpeg.h"
#include "platform/gdi/Metafile.h"
#include "reports/ImageManager.h"

namespace {

namespace fs = std::filesystem;

// Returns a block's raw bytes for comparison. The size is asked first so that the buffer fits
// exactly, and a block of size zero gives an empty string without a read.
std::string ImageManagerTestBlock(const TPackedFile& file, uint16_t id) {
  std::string bytes(size_t(file.GetBlockSize(id)), '\0');
  if (!bytes.empty()) file.ReadBlock(id, bytes.data(), int64_t(bytes.size()));
  return bytes;
}

// A manager whose images folder is a scratch folder's "Images_model/".
class ImageManagerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    images = dir.Path() + "Images_model/";
    fs::create_directories(images);
    // The lambda reads the member each time it is called, so a test can point the manager at
    // another folder just by assigning to images.
    m.ImagesFolderSource = [this] { return images; };
  }
  // Writes to Images_model/ even after a test has assigned another folder to images.
  void Put(const std::string& name, const std::string& text) const { dir.Write("Images_model/" + name, text); }
  ScratchFolder dir;
  std::string images;
  TImageManager m;
};

TEST(ImageManagerRecords, NamesCaptionsSizesAndAlignment) {
  TImageManager m;
  int changes = 0;
  m.OnChanged = [&] { ++changes; };
  // Pictures are numbered from 1 and the add returns the new number. The folder part of the path
  // is dropped, so just the bare name is stored.
  EXPECT_EQ(m.AddPicture("/home/eng/Images_x/plan.bmp", "", 1200, 800, 2), 1);
  EXPECT_EQ(m.AddPicture("detail.JPG", "Detail A", 0, 0, 1), 2);
  EXPECT_EQ(m.GetFileName(1), "plan.bmp");
  EXPECT_EQ(m.GetCaption(1), "plan.bmp");  // no caption given: the file name
  EXPECT_EQ(m.GetCaption(2), "Detail A");
  EXPECT_EQ(m.GetWidth(1), 1200);
  EXPECT_EQ(m.GetHeight(1), 800);
  EXPECT_EQ(m.GetAlignment(1), 2);
  // No size mode was passed in: it follows from the size. Picture 1 with 1200 x 800 gives 0,
  // picture 2 with 0 x 0 gives 2.
  EXPECT_EQ(m.GetSizeMode(1), 0);
  EXPECT_EQ(m.GetSizeMode(2), 2);

  m.SetCaption(1, "Plan view");
  EXPECT_EQ(m.GetFileName(1), "plan.bmp");
  EXPECT_EQ(m.GetCaption(1), "Plan view");
  m.SetFileName(1, "plan2.emf");
  EXPECT_EQ(m.GetCaption(1), "Plan view");
  m.SetWidth(1, 10);
  m.SetHeight(1, 20);
  m.SetAlignment(1, 1);

  // The copy is appended at the end and its number returned; it takes over the name, caption, size
  // and alignment as they are now, after the setters above.
  EXPECT_EQ(m.CopyPicture(1), 3);
  EXPECT_EQ(m.GetFileName(3), "plan2.emf");
  EXPECT_EQ(m.GetCaption(3), "Plan view");
  EXPECT_EQ(m.GetWidth(3), 10);
  EXPECT_EQ(m.GetHeight(3), 20);
  EXPECT_EQ(m.GetAlignment(3), 1);
  // The search ignores case and returns the lowest match: pictures 1 and 3 both name plan2.emf
  // here, and 1 is found. Zero means no match.
  EXPECT_EQ(m.IndexOfFile("PLAN2.EMF"), 1);
  EXPECT_EQ(m.IndexOfFile("DETAIL.JPG"), 2);
  EXPECT_EQ(m.IndexOfFile("NONE.BMP"), 0);

  // A name set empty takes the caption with it.
  m.SetFileName(1, "");
  EXPECT_EQ(m.GetFileName(1), "");
  EXPECT_EQ(m.GetCaption(1), "");
  m.SetCaption(1, "lost");
  EXPECT_EQ(m.GetCaption(1), "");

  // Picture 1 now has no name and is left out, so an entry's position in the list is not its
  // picture number: entry 0 belongs to picture 2.
  const std::vector<TPictureFile> list = m.GetFileList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Name, "detail.JPG");
  EXPECT_EQ(list[0].Picture, 2);
  EXPECT_EQ(list[1].Picture, 3);

  // Deleting closes the gap: the former picture 3 becomes picture 2, so a number held from before
  // a delete may mean another picture.
  m.DeletePicture(2);
  EXPECT_EQ(m.PictureCount(), 2);
  EXPECT_EQ(m.GetFileName(2), "plan2.emf");
  // One notice per changing call: 2 adds, 2 captions, 2 file names, width, height, alignment, 1
  // copy and 1 delete make 11. The caption set on the nameless picture counts too, although it
  // reads back empty.
  EXPECT_EQ(changes, 11);

  // Two pictures are left, so 3 lies just past the end, while 0 and -2 lie below the first number.
  // Getters answer with empty or zero, and a copy answers 0 because nothing was added.
  for (int32_t p : {0, -2, 3}) {
    EXPECT_EQ(m.GetFileName(p), "");
    EXPECT_EQ(m.GetWidth(p), 0);
    EXPECT_EQ(m.GetAlignment(p), 0);
    EXPECT_EQ(m.CopyPicture(p), 0);
  }
}

TEST(ImageManagerRecords, TextWithoutBarIsBothNameAndCaption) {
  TImageManager m;
  m.AddPicture("a.bmp", "c", 0, 0, 0);
  const std::string bare = "only.wmf";
  // Sets the stored text directly, by length and pointer. Name and caption are normally parted by
  // a bar; with none, the whole text serves as both.
  m.SetSubItems(1, int64_t(bare.size()), bare.data());
  EXPECT_EQ(m.GetFileName(1), "only.wmf");
  EXPECT_EQ(m.GetCaption(1), "only.wmf");
}

// The extension is compared without regard to case. In "dir.bmp/x" the dot belongs to the folder,
// so the file itself has no extension, and "jpeg" in four letters is not among the known kinds.
TEST(ImageManagerFiles, KindsByExtension) {
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"a.bmp", pfkBmp}, {"A.BMP", pfkBmp}, {"a.wmf", pfkWmf}, {"photo.Jpg", pfkJpg}, {"photo.jpeg", pfkUnknown},
      {"x.EMF", pfkEmf}, {"x.png", pfkUnknown},  {"noext", pfkUnknown}, {"dir.bmp/x", pfkUnknown}};
  for (const auto& [name, kind] : cases) EXPECT_EQ(TImageManager::GetFileKind(name), kind) << name;
}

// Two dots in a row are refused anywhere, even inside "a..b.bmp" where they name no parent folder.
// Backslashes and drive letters are refused on every platform, and so is a line break.
TEST(ImageManagerFiles, OnlyBareNamesAreAccepted) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"plan.bmp", true},         {"Plan view 2.emf", true}, {"", false},         {".", false},
      {"..", false},              {"../plan.bmp", false},    {"a..b.bmp", false}, {"/etc/plan.bmp", false},
      {"sub/plan.bmp", false},    {"sub\\plan.bmp", false},  {"C:plan.bmp", false}, {"a\nb.bmp", false}};
  for (const auto& [name, ok] : cases) EXPECT_EQ(TImageManager::IsBareFileName(name), ok) << name;
}

TEST(ImageManagerFiles, PathsLieInTheModelsImagesFolder) {
  TKorvDataBase db;
  db.Create();
  // ModelDir is shared by the whole process, so it is put back at the end for the tests that
  // follow. The checks between are EXPECTs, which carry on after a failure and so still reach that
  // line.
  const std::string saved = ModelDir;
  ModelDir = "/data/models/";
  db.ModelName = "bridge";
  TImageManager m(&db);
  m.AddPicture("plan.bmp", "", 0, 0, 0);
  m.AddPicture("x.bmp", "", 0, 0, 0);
  // Unlike AddPicture, SetFileName does not cut the folder off. This is how the tests get a
  // refused name into a record; its paths then come back empty and its kind unknown.
  m.SetFileName(2, "../x.bmp");
  EXPECT_EQ(m.GetFullPath(1), "/data/models/Images_bridge/plan.bmp");
  EXPECT_EQ(m.GetRelativePath(1), "Images_bridge/plan.bmp");
  EXPECT_EQ(m.GetKind(1), pfkBmp);
  EXPECT_EQ(m.GetFullPath(2), "");
  EXPECT_EQ(m.GetRelativePath(2), "");
  EXPECT_EQ(m.GetKind(2), pfkUnknown);
  ModelDir = saved;
}

TEST_F(ImageManagerFixture, UnusedFilesAreThePictureFilesNoPictureNames) {
  Put("used.bmp", "b");
  Put("Other.WMF", "w");  // named in another case
  Put("spare.JPG", "j");
  Put("spare.emf", "e");
  Put("notes.txt", "t");
  // A folder and a symbolic link, both with a picture extension and named by no picture. Neither
  // may be listed as unused, and the link's target outside the images folder must survive.
  fs::create_directories(images + "folder.bmp");
  dir.Write("outside.bmp", "keep");
  fs::create_symlink(dir.File("outside.bmp"), images + "link.bmp");
  m.AddPicture("used.bmp", "", 0, 0, 0);
  m.AddPicture("other.wmf", "", 0, 0, 0);

  std::vector<std::string> unused;
  ASSERT_TRUE(m.GetUnusedFiles(unused));
  // A directory is read in no fixed order, so the list is sorted before comparing. Capitals sort
  // before small letters, which puts "spare.JPG" ahead of "spare.emf".
  std::sort(unused.begin(), unused.end());
  EXPECT_EQ(unused, (std::vector<std::string>{images + "spare.JPG", images + "spare.emf"}));
  EXPECT_EQ(m.DeleteUnusedFiles(), 2);
  EXPECT_TRUE(fs::exists(images + "used.bmp"));
  EXPECT_TRUE(fs::exists(images + "Other.WMF"));
  EXPECT_TRUE(fs::exists(images + "notes.txt"));
  EXPECT_TRUE(fs::is_symlink(images + "link.bmp"));
  EXPECT_TRUE(fs::exists(dir.File("outside.bmp")));
  EXPECT_FALSE(fs::exists(images + "spare.JPG"));
}

// The false result sets a folder that can't be read apart from one with no unused files. The list
// is emptied even then, so a caller can't go on to use the stale entry.
TEST_F(ImageManagerFixture, AnUnreadableImagesFolderDeletesNothing) {
  images = dir.Path() + "Images_none/";
  std::vector<std::string> unused{"stale"};
  EXPECT_FALSE(m.GetUnusedFiles(unused));
  EXPECT_TRUE(unused.empty());
  EXPECT_EQ(m.DeleteUnusedFiles(), 0);
}

TEST_F(ImageManagerFixture, DropMissingRemovesRecordsOfMissingOrRefusedFiles) {
  Put("a.bmp", "a");
  Put("c.bmp", "c");
  dir.Write("x.bmp", "outside");
  m.AddPicture("a.bmp", "", 0, 0, 0);
  m.AddPicture("b.bmp", "", 0, 0, 0);
  m.AddPicture("c.bmp", "", 0, 0, 0);
  m.AddPicture("x.bmp", "", 0, 0, 0);
  // The name now leads to a file that does exist, one level above the images folder. It must still
  // count as missing, and dropping its record must leave that file alone.
  m.SetFileName(4, "../x.bmp");
  std::vector<int32_t> removed;
  m.OnPictureRemoved = [&](int32_t key) { removed.push_back(key); };
  EXPECT_TRUE(m.FileExistsFor(1));
  EXPECT_FALSE(m.FileExistsFor(2));
  EXPECT_FALSE(m.FileExistsFor(4));
  EXPECT_EQ(m.DropMissing(), 2);
  // The records are removed from the highest number down. Going upwards, deleting picture 2 would
  // first turn picture 4 into 3, and the reported keys would no longer be the numbers the listener
  // knows.
  EXPECT_EQ(removed, (std::vector<int32_t>{4, 2}));
  ASSERT_EQ(m.PictureCount(), 2);
  EXPECT_EQ(m.GetFileName(1), "a.bmp");
  EXPECT_EQ(m.GetFileName(2), "c.bmp");
  EXPECT_TRUE(fs::exists(dir.File("x.bmp")));
}

// The manager already points to the new folder when the old one is passed as the source. The four
// pictures cover a plain copy, a target that already exists, a file missing at the source and a
// refused name.
TEST_F(ImageManagerFixture, RelocateCopiesFromTheFormerImagesFolderAndKeepsTargets) {
  const std::string old = dir.Path() + "Images_old/";
  fs::create_directories(old);
  dir.Write("Images_old/a.bmp", "old a");
  dir.Write("Images_old/b.wmf", "old b");
  dir.Write("secret.bmp", "never copied");
  images = dir.Path() + "Images_new/";
  fs::create_directories(images);
  dir.Write("Images_new/b.wmf", "current b");
  m.AddPicture("a.bmp", "", 0, 0, 0);
  m.AddPicture("b.wmf", "", 0, 0, 0);
  m.AddPicture("c.bmp", "", 0, 0, 0);  // missing at the source
  m.AddPicture("s.bmp", "", 0, 0, 0);
  m.SetFileName(4, "../secret.bmp");
  std::vector<std::string> steps;
  // The callback gets a zero-based index and the index of the last picture, not the count: four
  // pictures run from 0/3 to 3/3. Pictures that then fail are reported as steps too.
  const std::vector<std::string> failed = m.RelocateFiles(old, [&](const std::string& name, int32_t i, int32_t last) {
    steps.push_back(name + ":" + std::to_string(i) + "/" + std::to_string(last));
  });
  EXPECT_EQ(steps, (std::vector<std::string>{"a.bmp:0/3", "b.wmf:1/3", "c.bmp:2/3", "../secret.bmp:3/3"}));
  // The picture b.wmf is not among the failures: a file already in the target folder is kept and
  // counts as settled.
  EXPECT_EQ(failed, (std::vector<std::string>{"c.bmp", "../secret.bmp"}));
  EXPECT_EQ(dir.Read("Images_new/a.bmp"), "old a");
  EXPECT_EQ(dir.Read("Images_new/b.wmf"), "current b");
  EXPECT_FALSE(fs::exists(images + "secret.bmp"));
  EXPECT_EQ(m.GetFileName(1), "a.bmp");

  // A folder that is no images folder is never a source.
  const std::string other = dir.Path() + "other/";
  fs::create_directories(other);
  dir.Write("other/d.bmp", "d");
  m.AddPicture("d.bmp", "", 0, 0, 0);
  m.RelocateFiles(other);
  EXPECT_FALSE(fs::exists(images + "d.bmp"));
}

TEST_F(ImageManagerFixture, RelocateIntoTheSameFolderCopiesNothing) {
  Put("a.bmp", "a");
  m.AddPicture("a.bmp", "", 0, 0, 0);
  int steps = 0;
  // With source and target the same, the call returns before the first progress step and reports
  // no failure.
  EXPECT_TRUE(m.RelocateFiles(images, [&](const std::string&, int32_t, int32_t) { ++steps; }).empty());
  EXPECT_EQ(steps, 0);
}

// --- Drawing ---------------------------------------------------------------------

void ImageManagerSolid(TBitmap& bmp, TColor color) {
  // The brush keeps this colour afterwards, so a test that checks the brush sets it again after
  // filling.
  bmp.Canvas().Brush.Color = color;
  bmp.Canvas().FillRect({0, 0, bmp.Width(), bmp.Height()});
}

// Compares the three 8-bit colour channels one by one, since a difference between the packed
// values would let a small step in a high channel outweigh a large one in a low channel.
bool ImageManagerNear(TColor a, TColor b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    const int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > tolerance) return false;
  }
  return true;
}

// A 100 x 100 green target; a 2:1 picture fitted into (0, 0, 100, 100)
// covers rows 25 to 74.
class ImageManagerDrawing : public ImageManagerFixture {
 protected:
  void SetUp() override {
    ImageManagerFixture::SetUp();
    ImageManagerSolid(target, clLime);
    m.Canvas = &target.Canvas();
    m.Rect = {0, 0, 100, 100};
    // Set after the fill, which leaves the brush lime. Yellow appears in none of the pictures, so
    // finding it after a draw shows that the brush was restored.
    target.Canvas().Brush.Color = clYellow;
  }
  TColor At(int x, int y) const { return target.Pixel(x, y); }
  TBitmap target{100, 100};
};

TEST_F(ImageManagerDrawing, BitmapFittedAndCentredOrStretched) {
  TBitmap red(20, 10);
  red.SetPixelFormat(TPixelFormat::pf24bit);
  ImageManagerSolid(red, clRed);
  red.SaveToFile(images + "red.bmp");
  m.LoadPicture(images + "red.bmp");
  EXPECT_EQ(m.LoadedWidth(), 20);
  EXPECT_EQ(m.LoadedHeight(), 10);
  ASSERT_NE(m.GetBitmap(), nullptr);
  EXPECT_EQ(m.GetMetafile(), nullptr);
  // 20 x 10 grows by 5 to 100 x 50, leaving 25 rows free above and below. Rows 27 and 72 lie just
  // inside the picture, 22 and 77 just outside.
  EXPECT_TRUE(m.DrawPicture());
  EXPECT_EQ(At(50, 50), clRed);
  EXPECT_EQ(At(50, 27), clRed);
  EXPECT_EQ(At(50, 72), clRed);
  EXPECT_EQ(At(50, 22), clLime);
  EXPECT_EQ(At(50, 77), clLime);
  EXPECT_EQ(target.Canvas().Brush.Color, clYellow);

  // The loaded picture is drawn again without a new load. Rows 2 and 97 were still lime after the
  // fitted draw, so red there proves the stretch to full height.
  m.KeepAspect = false;
  EXPECT_TRUE(m.DrawPicture());
  EXPECT_EQ(At(50, 2), clRed);
  EXPECT_EQ(At(50, 97), clRed);
}

// Black and white pixels enlarged to 100 columns by the Hermite filter:
// target column 25 lies at source position 25 / 99 = 0.2525, where the
// white pixel weighs H(0.7475) = 0.1591, so 255 x 0.1591 = 40.6 -> 41. A
// bitmap of 8 bits per pixel goes through the canvas's own stretch instead.
TEST_F(ImageManagerDrawing, DeepBitmapsAreResampledOthersStretched) {
  for (TPixelFormat format : {TPixelFormat::pf24bit, TPixelFormat::pf32bit, TPixelFormat::pf8bit}) {
    TBitmap two(2, 1);
    two.SetPixelFormat(format);
    two.Canvas().SetPixel(0, 0, clBlack);
    two.Canvas().SetPixel(1, 0, clWhite);
    two.SaveToFile(images + "two.bmp");
    ImageManagerSolid(target, clLime);
    m.LoadPicture(images + "two.bmp");
    // Makes sure the pixel format survived saving and loading; otherwise the branch below would
    // check the wrong way of drawing.
    ASSERT_EQ(m.GetBitmap()->PixelFormat(), format);
    EXPECT_TRUE(m.DrawPicture());
    EXPECT_EQ(At(0, 50), clBlack);
    EXPECT_EQ(At(99, 50), clWhite);
    EXPECT_EQ(At(50, 20), clLime);
    if (format != TPixelFormat::pf8bit) {
      // 41 is 0x29, the same in all three channels because black and white mix to grey. The source
      // has a single row, so the first and last picture rows must show the same value as the
      // middle.
      EXPECT_EQ(At(25, 50), 0x292929u);
      EXPECT_EQ(At(25, 26), 0x292929u);
      EXPECT_EQ(At(25, 74), 0x292929u);
    } else {
      EXPECT_NE(At(25, 50), 0x292929u);
    }
  }
}

// JPEG loses some colour, so points inside the picture may differ from pure blue by up to 12 per
// channel. Points outside were never painted and must be exactly lime.
TEST_F(ImageManagerDrawing, JpegIsDecodedAndDrawnAsABitmap) {
  TBitmap blue(10, 20);
  ImageManagerSolid(blue, clBlue);
  TJPEGImage jpeg;
  jpeg.Assign(blue);
  jpeg.SaveToFile(images + "tall.jpg");
  m.LoadPicture(images + "tall.jpg");
  ASSERT_NE(m.GetBitmap(), nullptr);
  EXPECT_EQ(m.GetBitmap()->Width(), 10);
  EXPECT_TRUE(m.DrawPicture());
  // 1:2 fitted into the square: columns 25 to 74.
  EXPECT_TRUE(ImageManagerNear(At(50, 50), clBlue, 12)) << std::hex << At(50, 50);
  EXPECT_TRUE(ImageManagerNear(At(27, 50), clBlue, 12));
  EXPECT_EQ(At(22, 50), clLime);
  EXPECT_EQ(At(77, 50), clLime);
}

TEST_F(ImageManagerDrawing, MetafileOnWhiteFittedIntoTheRectangle) {
  for (const char* name : {"wide.emf", "wide.wmf"}) {
    TMetafile mf;
    mf.SetWidth(40);
    mf.SetHeight(20);
    {
      // The inner block ends the canvas before the metafile is saved, because a metafile receives
      // its recorded drawing when its canvas is destroyed.
      TMetafileCanvas c(mf, nullptr);
      c.Brush.Color = clBlue;
      c.FillRect({10, 5, 30, 15});  // the middle half of the picture
    }
    const std::vector<uint8_t> bytes = std::string(name).ends_with(".emf") ? mf.SaveToEmf() : mf.SaveToWmf();
    dir.Write(std::string("Images_model/") + name, std::string(bytes.begin(), bytes.end()));
    ImageManagerSolid(target, clLime);
    target.Canvas().Brush.Color = clYellow;
    m.LoadPicture(images + name);
    EXPECT_EQ(m.GetBitmap(), nullptr);
    ASSERT_NE(m.GetMetafile(), nullptr) << name;
    // Just the 2:1 proportion is checked, not 40 and 20 themselves; the fitting depends on nothing
    // more.
    EXPECT_EQ(m.LoadedWidth(), 2 * m.LoadedHeight()) << name;
    EXPECT_TRUE(m.DrawPicture()) << name;
    // Picture (0, 25)-(100, 75): white, with the blue box at (25, 37)-(75, 62).
    EXPECT_EQ(At(50, 50), clBlue) << name;
    // This point lies inside the picture but left of the box, where nothing was recorded. White
    // instead of lime shows that the ground is painted before the metafile is played.
    EXPECT_EQ(At(10, 30), clWhite) << name;
    EXPECT_EQ(At(50, 20), clLime) << name;
    EXPECT_EQ(target.Canvas().Brush.Color, clYellow) << name;
  }
}

// Covers a file that doesn't exist, two with a known extension but unreadable contents, and one of
// an unknown kind. With no size to fit, the whole rectangle is filled, corners included, and
// DrawPicture returns false although it has painted.
TEST_F(ImageManagerDrawing, MissingForeignOrDamagedFilesDrawAsButtonFace) {
  Put("broken.bmp", "BM this is no bitmap");
  Put("broken.emf", std::string(200, '\x01'));
  Put("picture.png", "png");
  for (const char* name : {"absent.bmp", "broken.bmp", "broken.emf", "picture.png"}) {
    ImageManagerSolid(target, clLime);
    target.Canvas().Brush.Color = clYellow;
    m.LoadPicture(images + name);
    EXPECT_EQ(m.LoadedWidth(), 0) << name;
    EXPECT_FALSE(m.DrawPicture()) << name;
    // The constant names a system colour, while a pixel holds a real colour value, so it is
    // resolved before comparing.
    EXPECT_EQ(At(50, 2), ColorToRGB(clBtnFace)) << name;
    EXPECT_EQ(At(99, 99), ColorToRGB(clBtnFace)) << name;
    EXPECT_EQ(target.Canvas().Brush.Color, clYellow) << name;
  }
}

// The bitmap was loaded in full before the file went away, yet it is not drawn: DrawPicture
// depends on the file still being there, not just on what was loaded.
TEST_F(ImageManagerDrawing, AFileRemovedAfterLoadingDrawsAsMissing) {
  TBitmap red(4, 4);
  ImageManagerSolid(red, clRed);
  red.SaveToFile(images + "gone.bmp");
  m.LoadPicture(images + "gone.bmp");
  fs::remove(images + "gone.bmp");
  EXPECT_FALSE(m.DrawPicture());
  EXPECT_EQ(At(50, 50), ColorToRGB(clBtnFace));
}

// --- Model file blocks ------------------------------------------------------------

TEST(ImageManagerBlocks, RoundTripIsByteStable) {
  TImageManager m;
  m.AddPicture("plan.bmp", "Plan | view", 1500, 1000, 2);
  m.AddPicture("d.emf", "", 0, 0, 1);
  m.AddPicture("gone.jpg", "", 0, 0, 0);
  // Deleted before saving, so neither its record nor its text may turn up in the blocks.
  m.DeletePicture(3);
  TPackedFile file;
  file.Create();
  m.SaveToModelFile(file);
  // Two records of 20 bytes each.
  EXPECT_EQ(file.GetBlockSize(kPictureRecordsBlock), 40);
  // The texts follow one another with no separator, so the records must hold where each begins and
  // how long it is: 20 characters, then 11. Name and caption split at the first bar, which lets
  // the caption keep its own.
  EXPECT_EQ(ImageManagerTestBlock(file, kPictureTextBlock), "plan.bmp|Plan | viewd.emf|d.emf");

  TImageManager back;
  std::string error;
  ASSERT_TRUE(back.LoadFromModelFile(file, error)) << error;
  ASSERT_EQ(back.PictureCount(), 2);
  EXPECT_EQ(back.GetCaption(1), "Plan | view");
  EXPECT_EQ(back.GetWidth(1), 1500);
  EXPECT_EQ(back.GetAlignment(2), 1);
  TPackedFile again;
  again.Create();
  back.SaveToModelFile(again);
  EXPECT_EQ(ImageManagerTestBlock(again, kPictureRecordsBlock), ImageManagerTestBlock(file, kPictureRecordsBlock));
  EXPECT_EQ(ImageManagerTestBlock(again, kPictureTextBlock), ImageManagerTestBlock(file, kPictureTextBlock));
}

TEST(ImageManagerBlocks, DamagedBlocksAreRefusedWholeAndKept) {
  struct Case {
    const char* what;
    // The values are start, length, width, height and alignment. The start counts from 1, so {1,
    // 7} covers the 7 characters exactly, while {3, 7} would need characters 3 to 9.
    TPictureRec rec;
    int cut;
  };
  const std::string text = "a.bmp|A";  // 7 characters
  const std::vector<Case> cases = {
      {"cut record", {1, 7, 0, 0, 0, {}}, 3},
      {"run past the text", {3, 7, 0, 0, 0, {}}, 0},
      {"negative width", {1, 7, -5, 0, 0, {}}, 0},
      {"negative height", {1, 7, 0, -1, 0, {}}, 0},
      {"alignment 3", {1, 7, 0, 0, 3, {}}, 0},
  };
  for (const Case& c : cases) {
    std::string index(reinterpret_cast<const char*>(&c.rec), sizeof c.rec);
    // Cutting 3 bytes leaves 17 of 20, which is no whole number of records. The other cases keep
    // the full length and fail on their values.
    index.resize(index.size() - size_t(c.cut));
    TPackedFile file;
    file.Create();
    file.WriteBlock(kPictureRecordsBlock, index.data(), int64_t(index.size()));
    file.WriteBlock(kPictureTextBlock, text.data(), int64_t(text.size()));
    TImageManager m;
    // Present before the load so that the count of 0 below means something: a refused load empties
    // the manager and doesn't leave the former pictures in place.
    m.AddPicture("before.bmp", "", 0, 0, 0);
    std::string error;
    EXPECT_FALSE(m.LoadFromModelFile(file, error)) << c.what;
    EXPECT_NE(error.find("660"), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(m.PictureCount(), 0) << c.what;
    // Refusing the blocks must not alter them: the file still holds the damaged bytes exactly as
    // written.
    EXPECT_EQ(ImageManagerTestBlock(file, kPictureRecordsBlock), index) << c.what;
    EXPECT_EQ(ImageManagerTestBlock(file, kPictureTextBlock), text) << c.what;
  }
}

}  // namespace
