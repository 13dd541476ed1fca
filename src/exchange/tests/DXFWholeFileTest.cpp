// The DXF paint devices write their drawing whole or not at all: a write that
// fails in the middle of a large drawing, a failed close, or a device freed
// while an exception leaves the drawing keep the file that was there and
// leave nothing beside it; a symbolic link at the name is replaced, never
// written through; the handle seed of release 2000 is right also when the
// header reached the disk long before the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "foundation/tests/ScratchFolder.h"
#include "graphics/devices/DevDXF.h"
#include "platform/system/FileFaults.h"

namespace {

std::string WholeDxfBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Entries of the folder besides the given names.
size_t WholeDxfEntries(const std::string& folder) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    (void)e;
    ++n;
  }
  return n;
}

// A drawing of many lines, several pieces long.
template <class Device>
void WholeDxfDraw(const std::string& file, int lines) {
  Device d;
  d.CreatePage(false, file, 297, 210, 1);
  d.SetWindowEx(1, 0, 0, 297, 210);
  d.BeginPaint();
  d.AddStyle("LINES", 0, 0);
  d.BeginEntities();
  for (int i = 0; i < lines; ++i) d.Line(i % 297, 0, 297 - i % 297, 210);
  d.Close();
}

constexpr int kWholeDxfManyLines = 40000;  // some 4 MB

}  // namespace

TEST(DXFWholeFile, AFailedWriteOrCloseKeepsTheOldFileAndLeavesNothingBeside) {
  ScratchFolder folder;
  const std::string file = folder.File("kept.dxf");
  const std::string old = "the drawing that was there\r\n";
  for (const bool r2000 : {false, true}) {
    std::ofstream(file, std::ios::binary) << old;
    sys::ClearFileFaults();
    const std::string counted = folder.File("counted.dxf");
    if (r2000) WholeDxfDraw<TDXFPaintDeviceR2000>(counted, kWholeDxfManyLines);
    else WholeDxfDraw<TDXFPaintDeviceR12>(counted, kWholeDxfManyLines);
    const int64_t writes = sys::FileWriteCount();
    ASSERT_GE(writes, 3) << "the drawing reaches the file in several pieces";
    std::filesystem::remove(counted);
    // The first, a middle and the last write, then the rename.
    for (const int64_t w : {int64_t(1), writes / 2, writes, int64_t(0)}) {
      sys::ClearFileFaults();
      if (w > 0) sys::InjectFileFault(sys::FileFault::WriteFails, w);
      else sys::InjectFileFault(sys::FileFault::RenameFails, 1);
      if (r2000)
        EXPECT_THROW(WholeDxfDraw<TDXFPaintDeviceR2000>(file, kWholeDxfManyLines), std::system_error) << w;
      else
        EXPECT_THROW(WholeDxfDraw<TDXFPaintDeviceR12>(file, kWholeDxfManyLines), std::system_error) << w;
      EXPECT_EQ(WholeDxfBytes(file), old) << w;
      EXPECT_EQ(WholeDxfEntries(folder.Path()), 1u) << w;
    }
  }
  sys::ClearFileFaults();

  // A failure swallowed by the drawing still fails the close.
  {
    TDXFPaintDeviceR12 d;
    d.CreatePage(false, file, 297, 210, 1);
    d.BeginPaint();
    d.BeginEntities();
    sys::InjectFileFault(sys::FileFault::WriteFails, 1);
    try {
      for (int i = 0; i < kWholeDxfManyLines; ++i) d.Line(0, 0, 1, 1);
    } catch (const std::system_error&) {
    }
    sys::ClearFileFaults();
    EXPECT_THROW(d.Close(), std::system_error);
  }
  EXPECT_EQ(WholeDxfBytes(file), old);

  // Freed while an exception leaves the drawing: half a drawing is no file.
  try {
    TDXFPaintDeviceR2000 d;
    d.CreatePage(false, file, 297, 210, 1);
    d.BeginPaint();
    d.BeginEntities();
    d.Line(0, 0, 1, 1);
    throw std::runtime_error("the drawing fails");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(WholeDxfBytes(file), old);
  EXPECT_EQ(WholeDxfEntries(folder.Path()), 1u);
}

TEST(DXFWholeFile, APlantedLinkIsReplacedAndTheSeedOfALargeDrawingIsRight) {
  ScratchFolder folder;
  const std::string elsewhere = folder.File("elsewhere.txt");
  const std::string old = "not a drawing\r\n";
  std::ofstream(elsewhere, std::ios::binary) << old;
  const std::string file = folder.File("linked.dxf");
  std::filesystem::create_symlink(elsewhere, file);
  WholeDxfDraw<TDXFPaintDeviceR2000>(file, kWholeDxfManyLines);
  EXPECT_EQ(WholeDxfBytes(elsewhere), old);
  EXPECT_FALSE(std::filesystem::is_symlink(file));

  // The seed stands in the header, above every handle of the file.
  const std::string text = WholeDxfBytes(file);
  const size_t at = text.find("$HANDSEED\r\n5\r\n");
  ASSERT_NE(at, std::string::npos);
  const std::string seed = text.substr(at + 14, 16);
  EXPECT_EQ(text.substr(at + 30, 2), "\r\n");
  const size_t digits = seed.find_first_not_of(' ');
  ASSERT_NE(digits, std::string::npos) << "the seed was filled in";
  const unsigned long value = std::stoul(seed.substr(digits), nullptr, 16);
  unsigned long highest = 0;
  std::istringstream in(text);
  std::string code, v, previous;
  while (std::getline(in, code) && std::getline(in, v)) {
    const bool isSeed = previous == "$HANDSEED\r";
    previous = v;
    if (code != "5\r" || isSeed) continue;
    highest = std::max(highest, std::stoul(v, nullptr, 16));
  }
  EXPECT_GT(highest, 30000u) << "every line has a handle";
  EXPECT_GT(value, highest);
}
