// The drawing outputs written into files: each file appears whole, as an
// outside reader takes it, and a failure leaves neither a part of a new
// file nor a change to an earlier one, only the box that says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "graphics/devices/devWMF.h"
#include "platform/vcl/Application.h"
#include "reports/Composer.h"
#include "reports/DrawingOutputFiles.h"
#include "reports/DrawingSources.h"

namespace {

// One panel of 600 x 400 pixels showing the world window 0..60 x 0..40 with
// its diagonal.
class DrawingOutputFilesTestGenerator : public TMetafileGenerator {
 public:
  void DrawPanel(int32_t, TPaintDevice& device) override { device.Line(0, 0, 60, 40); }
  int32_t PanelCount() override { return 1; }
  void GetPageSize(int32_t& w, int32_t& h) override {
    w = 600;
    h = 400;
  }
  // 60 x 40 world units on a page of 600 x 400 pixels make 10 pixels per unit both ways, so the
  // panel is not distorted.
  void GetPanelWindow(int32_t, double& xMin, double& xMax, double& yMin, double& yMax) override {
    xMin = 0;
    xMax = 60;
    yMin = 0;
    yMax = 40;
  }
  void GetPanelPlacement(int32_t, float& l, float& t, float& r, float& b) override {
    l = 0;
    t = 0;
    r = 1;
    b = 1;
  }
  bool IncludePanel(int32_t) override { return true; }
  int32_t UsesScale() override { return 0; }
  double ScaleX() override { return 1; }
  double ScaleY() override { return 1; }
  uint8_t PanelFitMode() override { return 0; }
  void RestorePanelView(int32_t) override {}
  void SavePanelView(int32_t) override {}
  void SetPanelZoom(int32_t, double, double, double) override {}
};

// The warning hook's lambda captures nothing and so needs a list it can reach without the fixture.
// The list outlives each test, which is why the fixture's constructor and each round of the
// failure test empty it first.
std::vector<std::string>& DrawingOutputFilesTestBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

// A member of this type stands first in the fixture: members are built in the order of
// declaration, so EnsureApplication has run before the composer is constructed. A call in the body
// of the fixture's constructor would come after that.
struct DrawingOutputFilesTestApplication {
  DrawingOutputFilesTestApplication() { EnsureApplication(); }
};

std::string DrawingOutputFilesTestRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in a folder (the work files of a failed write would show here).
std::vector<std::string> DrawingOutputFilesTestNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each test gets a composer on source 7 with the generator above behind it. The hooks and
// ProgramDir are globals, so the destructor undoes what the constructor changes in them.
class DrawingOutputFilesTest : public ::testing::Test {
 protected:
  DrawingOutputFilesTest() {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    DrawingOutputFilesTestBoxes().clear();
    ShowWarningProc = [](const std::string& text, int32_t) { DrawingOutputFilesTestBoxes().push_back(text); };
    // Copied before slot 7 is replaced, else the destructor would put the test's own finder back.
    finders_ = DrawingSourceHooks.Finders;
    DrawingSourceHooks.Finders[7] = [this](TDrawingSource& s) {
      s.Generator = &generator;
      s.WindowCaption = "Section 1";
      return true;
    };
    composer.SetDevice(TComposerDevice{});
    composer.FMargins = {100, 100, 100, 100};
    composer.SetSource(7);
    composer.FOutputWidth = 2970;
    composer.FOutputHeight = 2100;
  }
  // Runs before the members are destroyed: the finder that points at generator leaves the global
  // table before generator itself goes.
  ~DrawingOutputFilesTest() override {
    DrawingSourceHooks.Finders = finders_;
    ShowWarningProc = nullptr;
    CloseTextTables();
    ProgramDir.clear();
  }

  DrawingOutputFilesTestApplication application;
  DrawingOutputFilesTestGenerator generator;
  TComposer composer;
  ScratchFolder folder;

 private:
  std::array<TDrawingSourceFinder, kDrawingSourceKinds> finders_;
};

}  // namespace

TEST_F(DrawingOutputFilesTest, EachOutputIsWrittenWholeInItsFormat) {
  struct Case {
    const char* name;
    std::string magic;  // the first bytes of the format
  };
  // The EMF entry gives its length because a plain literal would end at the first zero byte and
  // leave only the 1 to compare.
  const std::vector<Case> cases = {
      {"a.dxf", "0\r\nSECTION"},
      {"a.bmp", "BM"},
      {"a.jpg", "\xFF\xD8\xFF"},
      {"a.wmf", "\xD7\xCD\xC6\x9A"},  // placeable metafile key
      {"a.emf", std::string("\x01\x00\x00\x00", 4)},  // EMR_HEADER
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File(c.name);
    const std::string ext = std::filesystem::path(path).extension().string();
    bool ok = false;
    // ".wmf" and ".emf" share the last branch: WriteDrawingMetafileFile gets no format argument,
    // so the extension in the path is all that tells the two cases apart. The 1 for DXF goes with
    // the AC1015 checked below.
    if (ext == ".dxf") ok = WriteDrawingDxfFile(composer, path, 1);
    else if (ext == ".bmp") ok = WriteDrawingBitmapFile(composer, path, 300, 200, false);
    else if (ext == ".jpg") ok = WriteDrawingBitmapFile(composer, path, 300, 200, true);
    else ok = WriteDrawingMetafileFile(composer, path);
    ASSERT_TRUE(ok);
    const std::string bytes = DrawingOutputFilesTestRead(path);
    EXPECT_EQ(bytes.substr(0, c.magic.size()), c.magic);
  }
  EXPECT_TRUE(DrawingOutputFilesTestBoxes().empty());
  // Nothing but the five files is left in the folder.
  EXPECT_EQ(DrawingOutputFilesTestNames(folder.Path()),
            (std::vector<std::string>{"a.bmp", "a.dxf", "a.emf", "a.jpg", "a.wmf"}));

  // The DXF file as an outside reader takes it: release 2000, no errors, the
  // drawing's diagonal on the page.
  const std::string cmd =
      "/usr/bin/python3 -c \"import ezdxf,sys\n"
      "d=ezdxf.readfile(sys.argv[1])\n"
      "print(d.dxfversion, len(d.audit().errors), len(d.modelspace().query('LINE')))\" " +
      folder.File("a.dxf") + " 2>&1";
  std::FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  // A nonzero status covers a missing ezdxf as well as a file it cannot read; the output, with
  // Python's error text in it, says which.
  ASSERT_EQ(::pclose(p), 0) << out;
  std::istringstream in(out);
  std::string version;
  // Output that ends after the version leaves errors at -1, so a count that was never printed
  // cannot pass as zero errors.
  int errors = -1, lines = 0;
  in >> version >> errors >> lines;
  EXPECT_EQ(version, "AC1015") << out;
  EXPECT_EQ(errors, 0) << out;
  EXPECT_GE(lines, 1) << out;
}

TEST_F(DrawingOutputFilesTest, AFailedOutputLeavesNoFileAndKeepsAnEarlierOne) {
  const std::string earlier = folder.File("kept.bmp");
  {
    // The inner block closes the stream, so the content is written out before a writer is given
    // the same path.
    std::ofstream out(earlier, std::ios::binary);
    out << "earlier content";
  }
  const std::string missing = folder.File("missing/folder/x");
  struct Case {
    const char* what;
    std::string path;
    int32_t width, height;
    std::string box;
  };
  // The last case uses a path in a folder that exists, so the size is what has to fail: 100000 x
  // 100000 is 10^10 pixels, more than 32 bits can count (about 4.29 x 10^9).
  const std::vector<Case> cases = {
      {"DXF into a missing folder", missing + ".dxf", 0, 0, "DXF export|The file \"" + missing + ".dxf\" could not be written."},
      {"bitmap into a missing folder", missing + ".bmp", 300, 200, "Picture|The file \"" + missing + ".bmp\" could not be written."},
      {"metafile into a missing folder", missing + ".emf", 0, 0,
       "Save drawing as metafile|The file \"" + missing + ".emf\" could not be written."},
      // A picture no bitmap can hold: the composer's box, and the earlier file as it was.
      {"bitmap of 100000 x 100000 pixels", earlier, 100000, 100000,
       "Picture|A picture of 100000 x 100000 pixels could not be made."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawingOutputFilesTestBoxes().clear();
    const std::string ext = std::filesystem::path(c.path).extension().string();
    bool ok = true;
    if (ext == ".dxf") ok = WriteDrawingDxfFile(composer, c.path, 0);
    else if (ext == ".bmp") ok = WriteDrawingBitmapFile(composer, c.path, c.width, c.height, false);
    else ok = WriteDrawingMetafileFile(composer, c.path);
    EXPECT_FALSE(ok);
    // Stops the test when no box came, as reading element 0 of an empty list is undefined. A
    // second box for the same failure is wrong too.
    ASSERT_EQ(DrawingOutputFilesTestBoxes().size(), 1u);
    EXPECT_EQ(DrawingOutputFilesTestBoxes()[0].substr(0, c.box.size()), c.box);
  }
  EXPECT_EQ(DrawingOutputFilesTestRead(earlier), "earlier content");
  // A single name also means that no writer created the missing folders on its way.
  EXPECT_EQ(DrawingOutputFilesTestNames(folder.Path()), (std::vector<std::string>{"kept.bmp"}));
}
