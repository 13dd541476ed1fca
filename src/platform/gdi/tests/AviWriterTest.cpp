// Protects the AVI files of animations: another program reads back the frame
// count, rate, size and the very frames written (each pixel the nearest
// colour of the table), and a failed write leaves the old file whole and no
// partial file behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gdi/AviError.h"
#include "platform/gdi/AviWriter.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Palette8.h"

namespace {

namespace fs = std::filesystem;

struct AviFolder {
  AviFolder() {
    path = fs::temp_directory_path() / ("korvan_avi_" + std::to_string(::getpid()));
    fs::create_directories(path);
  }
  ~AviFolder() { fs::remove_all(path); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename().string());
    return names;
  }
  fs::path path;
};

std::string RunOutput(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

bool HaveFfmpeg() { return std::system("ffprobe -version >/dev/null 2>&1 && ffmpeg -version >/dev/null 2>&1") == 0; }

// Frame k of a small animation: a gradient (which the table cannot hold
// exactly) under a red bar that moves right, a blue square and a black line.
void PaintAviFrame(TBitmap& b, int32_t k) {
  TCanvas& c = b.Canvas();
  for (int32_t x = 0; x < b.Width(); ++x) {
    c.Pen.Color = RGB(uint8_t(x * 255 / b.Width()), uint8_t(40 + 5 * k), uint8_t(200 - x * 3));
    c.MoveTo(x, 0);
    c.LineTo(x, b.Height());
  }
  c.Brush.Color = clRed;
  c.FillRect({3 * k, 2, 3 * k + 6, 9});
  c.Brush.Color = RGB(20, 60, 230);
  c.FillRect({b.Width() - 8, b.Height() - 8, b.Width() - 2, b.Height() - 2});
  c.Pen.Color = clBlack;
  c.MoveTo(0, b.Height() / 2);
  c.LineTo(b.Width(), b.Height() / 2);
}

std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

TEST(AviWriter, AnotherProgramReadsTheFramesRateAndSizeWritten) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffprobe and ffmpeg are not installed";
  AviFolder folder;
  constexpr int32_t kW = 37, kH = 21, kN = 6;  // an odd width: rows are padded
  std::vector<std::unique_ptr<TBitmap>> frames;
  for (int32_t k = 0; k < kN; ++k) {
    frames.push_back(std::make_unique<TBitmap>(kW, kH));
    PaintAviFrame(*frames.back(), k);
  }
  TAviWriter w;
  w.FrameWidth = kW;
  w.FrameHeight = kH;
  w.FrameDuration = 40;  // 25 frames a second
  w.FrameCount = kN;
  w.FileName = (folder.path / "anim.avi").string();
  std::vector<int32_t> asked;
  w.OnGetFrame = [&](TObject* sender, int32_t i) -> const TBitmap* {
    EXPECT_EQ(sender, &w);
    asked.push_back(i);
    return frames[size_t(i - 1)].get();
  };
  w.Write();
  EXPECT_EQ(asked, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"anim.avi"});

  const std::string probe = RunOutput(
      "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
      "stream=codec_name,width,height,r_frame_rate,nb_read_frames,pix_fmt -of default=noprint_wrappers=1 '" +
      w.FileName + "'");
  EXPECT_NE(probe.find("width=37\n"), std::string::npos) << probe;
  EXPECT_NE(probe.find("height=21\n"), std::string::npos) << probe;
  EXPECT_NE(probe.find("r_frame_rate=25/1\n"), std::string::npos) << probe;
  EXPECT_NE(probe.find("nb_read_frames=6\n"), std::string::npos) << probe;
  EXPECT_NE(probe.find("pix_fmt=pal8\n"), std::string::npos) << probe;

  // Decoded to plain colours, top row first.
  const std::string rgb = RunOutput("ffmpeg -v error -i '" + w.FileName + "' -f rawvideo -pix_fmt rgb24 -");
  ASSERT_EQ(rgb.size(), size_t(kN * kW * kH * 3));
  const TPalette8& p = TPalette8::Halftone();
  std::vector<uint8_t> q(size_t(kW * kH));
  for (int32_t k = 0; k < kN; ++k) {
    p.Quantise(*frames[size_t(k)], kW, kH, q.data(), kW, false);
    int32_t differing = 0;
    for (int32_t i = 0; i < kW * kH; ++i) {
      const uint32_t c = p.Colors()[q[size_t(i)]];
      const auto* d = reinterpret_cast<const uint8_t*>(rgb.data()) + size_t((k * kW * kH + i) * 3);
      if (d[0] != ((c >> 16) & 0xFF) || d[1] != ((c >> 8) & 0xFF) || d[2] != (c & 0xFF)) ++differing;
    }
    EXPECT_EQ(differing, 0) << "frame " << k + 1;
  }
}

// Every failure, early or late, keeps the file that was there and leaves
// nothing else in its folder.
TEST(AviWriter, AFailureKeepsTheOldFileAndLeavesNoPartialFile) {
  AviFolder folder;
  const fs::path target = folder.path / "kept.avi";
  { std::ofstream(target, std::ios::binary) << "the user's old animation"; }
  TBitmap picture(16, 8);
  struct Case {
    const char* what;
    int32_t width, duration;
    int32_t failAt;  // frame the provider refuses: 0 none
    bool throwRange;
    std::string message;
  };
  const Case cases[] = {
      {"no picture for frame 3", 16, 100, 3, false, "Invalid bitmap"},
      {"the provider raises at frame 2", 16, 100, 2, true, "frame out of range"},
      {"no frame size", 0, 100, 0, false, "Failed to create AVI video stream"},
      {"no frame duration", 16, 0, 0, false, "Failed to create AVI video stream"},
  };
  for (const Case& c : cases) {
    TAviWriter w;
    w.FrameWidth = c.width;
    w.FrameHeight = 8;
    w.FrameDuration = c.duration;
    w.FrameCount = 4;
    w.FileName = target.string();
    w.OnGetFrame = [&](TObject*, int32_t i) -> const TBitmap* {
      if (i == c.failAt) {
        if (c.throwRange) throw std::out_of_range("frame out of range");
        return nullptr;
      }
      return &picture;
    };
    try {
      w.Write();
      ADD_FAILURE() << c.what << ": written";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.what;
    }
    EXPECT_EQ(ReadAll(target), "the user's old animation") << c.what;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"kept.avi"}) << c.what;
  }
  // A folder that does not exist cannot take the file.
  TAviWriter w;
  w.FrameCount = 1;
  w.FileName = (folder.path / "missing" / "a.avi").string();
  w.OnGetFrame = [&](TObject*, int32_t) -> const TBitmap* { return &picture; };
  try {
    w.Write();
    ADD_FAILURE() << "written into a missing folder";
  } catch (const EAviError& e) {
    EXPECT_EQ(e.Message(), "Failed to create AVI file");
  }
}

// A picture larger than the frame is written unscaled from its top left,
// and the file starts with the headers readers look for.
TEST(AviWriter, ALargerPictureIsCutAtTheFrame) {
  AviFolder folder;
  TBitmap big(30, 20);
  big.Canvas().Brush.Color = clBlue;
  big.Canvas().FillRect({0, 0, 30, 20});
  big.Canvas().Brush.Color = clRed;
  big.Canvas().FillRect({0, 0, 10, 5});
  TAviWriter w;
  w.FrameWidth = 10;
  w.FrameHeight = 5;
  w.FrameCount = 2;
  w.FileName = (folder.path / "cut.avi").string();
  w.OnGetFrame = [&](TObject*, int32_t) -> const TBitmap* { return &big; };
  w.Write();
  const std::string bytes = ReadAll(w.FileName);
  ASSERT_GT(bytes.size(), size_t(12));
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 4), "AVI ");
  const size_t movi = bytes.find("movi");
  ASSERT_NE(movi, std::string::npos);
  EXPECT_EQ(bytes.substr(movi + 4, 4), "00db");
  const uint8_t red = TPalette8::Halftone().IndexOf(0xFF0000);
  // 10 pixels padded to 12 bytes a row, 5 rows: every pixel red.
  int32_t notRed = 0;
  for (size_t i = 0; i < 60; ++i) notRed += i % 12 < 10 && uint8_t(bytes[movi + 12 + i]) != red;
  EXPECT_EQ(notRed, 0);
  EXPECT_NE(bytes.find("idx1"), std::string::npos);
}

TEST(AviWriter, BitmapInfoFollowsThePixelFormat) {
  EXPECT_EQ(BytesPerScanline(37, 8, 32), 40);
  EXPECT_EQ(BytesPerScanline(37, 1, 32), 8);
  EXPECT_EQ(BytesPerScanline(37, 24, 32), 112);
  TBitmap b(37, 5);
  struct Row {
    int32_t format, bits, infoSize;
  };
  for (Row r : {Row{1, 1, 48}, Row{2, 4, 104}, Row{3, 8, 1064}, Row{6, 24, 40}}) {
    TBitmapInfoHeader h;
    TAviWriter::InitBitmapInfo(b, h, r.format);
    EXPECT_EQ(h.BitCount, r.bits);
    EXPECT_EQ(h.Planes, 1);
    EXPECT_EQ(h.Compression, 0u);
    EXPECT_EQ(h.SizeImage, uint32_t(BytesPerScanline(37, r.bits, 32) * 5));
    int32_t info = 0, image = 0;
    TAviWriter::GetDIBSizes(b, r.format, info, image);
    EXPECT_EQ(info, r.infoSize);
    std::vector<uint8_t> bits, header;
    EXPECT_TRUE(TAviWriter::GetDIB(b, nullptr, r.format, bits, header));
    EXPECT_EQ(int32_t(header.size()), r.infoSize);
    EXPECT_EQ(int32_t(bits.size()), image);
  }
  TBitmapInfoHeader h;
  EXPECT_THROW(TAviWriter::InitBitmapInfo(b, h, 4), EAviError);
  TBitmap empty;
  EXPECT_THROW(TAviWriter::InitBitmapInfo(empty, h, 3), EAviError);
}

// A colour of the table keeps its own index, in the fixed table and in one
// extended by wanted colours; other colours take the nearest.
TEST(Palette8, TableColoursPassThroughUnchanged) {
  const TPaletteColors extended = TPalette8::Extend({0x2040E0, 0x11AA55, 0xFF0000, 0x2040E0});
  EXPECT_EQ(extended[0], 0x2040E0u);
  EXPECT_EQ(extended[1], 0x11AA55u);
  EXPECT_EQ(extended[2], 0xFF0000u);
  const TPalette8 own(extended);
  for (const TPalette8* p : {&TPalette8::Halftone(), &own})
    for (size_t i = 0; i < 256; ++i) {
      const uint32_t c = p->Colors()[i];
      EXPECT_EQ(p->Colors()[p->IndexOf(c)], c) << std::hex << c;
    }
  EXPECT_EQ(TPalette8::Halftone().Colors()[TPalette8::Halftone().IndexOf(0xFE0101)], 0xFF0000u);
  EXPECT_EQ(own.Colors()[own.IndexOf(0x2242E2)], 0x2040E0u);
}
