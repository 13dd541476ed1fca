// The column window's picture rules: the clipboard metafile keeps the
// panel's proportions within 190 mm wide and 277 mm high at the canvas's
// resolution, a stored file type outside the four falls back to JPEG, the
// extension follows the type, and a picture file is written whole under a
// temporary name beside it: never through a link planted at its name, and
// a failure leaves no file and says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "design/rccolumn/VBOPictureRules.h"
#include "platform/system/SysFiles.h"

namespace fs = std::filesystem;

namespace {

std::string VprRead(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A folder of the test's own, removed afterwards.
struct TVprFolder {
  fs::path Path;
  TVprFolder() {
    Path = sys::CreatePrivateTempFolder("vbopic");
    EXPECT_FALSE(Path.empty());
  }
  ~TVprFolder() {
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
  size_t Entries() const { return size_t(std::distance(fs::directory_iterator(Path), fs::directory_iterator())); }
};

const std::vector<uint8_t> kVprBytes{'B', 'M', 1, 2, 3, 4, 5};

}  // namespace

TEST(VBOPictureRules, ClipboardPictureSize) {
  struct Case {
    const char* what;
    int32_t w, h, dpiX, dpiY, width, height;
  } cases[] = {
      // 96 dpi: pw = 96 * 190 / 25.4 = 718.110, ph = 96 * 277 / 25.4 = 1046.929.
      // 1000 x 500: s = min(1046.929 / 500, 718.110 / 1000) = 0.718110;
      // round(718.110 - 0.5) = 718, round(359.055 - 0.5) = 359.
      {"a wide panel takes 190 mm across", 1000, 500, 96, 96, 718, 359},
      // 300 x 900: s = min(1046.929 / 900, 718.110 / 300) = 1.163255;
      // round(348.976 - 0.5) = 348, round(1046.929 - 0.5) = 1046.
      {"a tall panel is held to 277 mm high", 300, 900, 96, 96, 348, 1046},
      // 120 dpi, 400 x 400: pw = 897.638, ph = 1308.661; s = 2.244094;
      // round(897.638 - 0.5) = 897 both ways.
      {"a square panel at 120 dpi", 400, 400, 120, 120, 897, 897},
      // 100 x 100 at 96 x 192 dpi: pw = 718.110, ph = 2093.858; s = 7.18110;
      // 718 x 718 (the width limits).
      {"resolutions differing by axis", 100, 100, 96, 192, 718, 718},
  };
  for (const Case& c : cases) {
    int32_t w = 0, h = 0;
    VBOClipboardPictureSize(c.w, c.h, c.dpiX, c.dpiY, w, h);
    EXPECT_EQ(w, c.width) << c.what;
    EXPECT_EQ(h, c.height) << c.what;
  }
  // A panel of no size still gives a picture of at least one pixel.
  int32_t w = 0, h = 0;
  VBOClipboardPictureSize(0, 0, 96, 96, w, h);
  EXPECT_GE(w, 1);
  EXPECT_GE(h, 1);
}

TEST(VBOPictureRules, FileTypes) {
  struct Case {
    int64_t stored;
    int32_t filter;
    const char* ext;
  } cases[] = {{1, 1, ".bmp"}, {2, 2, ".jpg"}, {3, 3, ".wmf"}, {4, 4, ".emf"},
               {0, 2, ".jpg"}, {5, 2, ".jpg"}, {-1, 2, ".jpg"}, {int64_t(1) << 40, 2, ".jpg"}};
  for (const Case& c : cases) {
    EXPECT_EQ(VBOPictureFilter(c.stored), c.filter) << c.stored;
    EXPECT_EQ(VBOPictureExtension(VBOPictureFilter(c.stored)), c.ext) << c.stored;
  }
  EXPECT_FALSE(VBOPictureIsMetafile(2));
  EXPECT_TRUE(VBOPictureIsMetafile(4));
  struct Name {
    const char* in;
    int32_t filter;
    const char* out;
  } names[] = {{"/m/images/C1", 1, "/m/images/C1.bmp"},
               {"/m/images/C1.png", 3, "/m/images/C1.wmf"},
               {"/m/im.ages/C1", 4, "/m/im.ages/C1.emf"},
               {"/m/images/.hidden", 2, "/m/images/.hidden.jpg"}};
  for (const Name& n : names) EXPECT_EQ(VBOPictureFileName(n.in, n.filter), n.out) << n.in;
}

TEST(VBOPictureRules, AFileIsWrittenWholeBesideItself) {
  TVprFolder dir;
  const fs::path file = dir.Path / "C1.bmp";
  std::string error;
  ASSERT_TRUE(VBOWritePictureFile(file.string(), kVprBytes, error)) << error;
  EXPECT_EQ(VprRead(file), std::string(kVprBytes.begin(), kVprBytes.end()));
  // An earlier picture of the name is replaced; no temporary file stays.
  const std::vector<uint8_t> again{'X', 'Y'};
  ASSERT_TRUE(VBOWritePictureFile(file.string(), again, error)) << error;
  EXPECT_EQ(VprRead(file), "XY");
  EXPECT_EQ(dir.Entries(), 1u);
}

TEST(VBOPictureRules, APlantedLinkIsReplacedNotFollowed) {
  TVprFolder dir;
  const fs::path victim = dir.Path / "elsewhere.txt";
  { std::ofstream(victim) << "keep me"; }
  const fs::path file = dir.Path / "C1.jpg";
  fs::create_symlink(victim, file);
  std::string error;
  ASSERT_TRUE(VBOWritePictureFile(file.string(), kVprBytes, error)) << error;
  EXPECT_EQ(VprRead(victim), "keep me") << "the link's target is untouched";
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(fs::file_size(file), kVprBytes.size());
}

TEST(VBOPictureRules, AFailureLeavesNoFileAndSaysWhy) {
  TVprFolder dir;
  struct Case {
    const char* what;
    fs::path path;
  } cases[] = {
      {"a folder stands at the name", dir.Path / "taken"},
      {"the folder is missing", dir.Path / "missing" / "C1.bmp"},
  };
  fs::create_directories(dir.Path / "taken");
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(VBOWritePictureFile(c.path.string(), kVprBytes, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  EXPECT_TRUE(fs::is_directory(dir.Path / "taken"));
  EXPECT_EQ(dir.Entries(), 1u) << "nothing but the folder that was there";
}
