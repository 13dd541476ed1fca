// Protects bitmap pictures in BMP and JPEG files: what is written reads back, and damaged files are refused without harm.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GraphicErrors.h"
#include "platform/gdi/Jpeg.h"

namespace {

void Paint(TBitmap& b) {
  TCanvas& c = b.Canvas();
  c.Brush.Color = clRed;
  c.FillRect({0, 0, b.Width() / 2, b.Height()});
  c.Brush.Color = RGB(10, 120, 240);
  c.FillRect({b.Width() / 2, 0, b.Width(), b.Height() / 2});
}

void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + size_t(i)] = uint8_t(x >> (8 * i));
}

}  // namespace

TEST(Bitmap, BmpRoundTripsInEveryWrittenFormat) {
  struct Case { TPixelFormat format; bool exact; };
  for (Case k : {Case{TPixelFormat::pf24bit, true}, Case{TPixelFormat::pf32bit, true},
                 Case{TPixelFormat::pf8bit, true}, Case{TPixelFormat::pf1bit, true}}) {
    TBitmap b(13, 7);  // odd width: rows are padded
    Paint(b);
    b.SetPixelFormat(k.format);
    std::vector<uint8_t> bytes = b.SaveToBytes();
    TBitmap r;
    r.LoadFromBytes(bytes.data(), bytes.size());
    EXPECT_EQ(r.Width(), 13);
    EXPECT_EQ(r.Height(), 7);
    EXPECT_EQ(r.PixelFormat(), k.format);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x) ASSERT_EQ(r.Pixel(x, y), b.Pixel(x, y)) << int(k.format) << " " << x << "," << y;
  }
}

TEST(Bitmap, MonochromeHoldsOnlyBlackAndWhite) {
  TBitmap b(8, 2);
  b.Canvas().Brush.Color = clYellow;
  b.Canvas().FillRect({0, 0, 4, 2});
  b.Canvas().Brush.Color = clNavy;
  b.Canvas().FillRect({4, 0, 8, 2});
  b.SetMonochrome(true);
  EXPECT_TRUE(b.Monochrome());
  EXPECT_EQ(b.Pixel(0, 0), clWhite);
  EXPECT_EQ(b.Pixel(7, 1), clBlack);
  std::vector<uint8_t> bytes = b.SaveToBytes();
  EXPECT_EQ(bytes[28], 1);  // one bit per pixel on file
}

TEST(Bitmap, ReadsTopDownRowsPalettesAndRunLengths) {
  // 4 x 2, 8 bits, run-length coded, bottom row first: two red then two blue; then all green.
  std::vector<uint8_t> f(14 + 40 + 3 * 4, 0);
  f[0] = 'B'; f[1] = 'M';
  Put32(f, 10, uint32_t(f.size()));
  Put32(f, 14, 40); Put32(f, 18, 4); Put32(f, 22, 2);
  f[26] = 1; f[28] = 8;
  Put32(f, 30, 1);  // run-length, 8 bits
  Put32(f, 46, 3);  // colours used
  uint8_t pal[12] = {0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 0, 0};  // red, blue, green (B, G, R, 0)
  std::copy(pal, pal + 12, f.begin() + 54);
  std::vector<uint8_t> rle = {2, 0, 2, 1, 0, 0, 4, 2, 0, 1};
  f.insert(f.end(), rle.begin(), rle.end());
  Put32(f, 2, uint32_t(f.size()));
  TBitmap b;
  b.LoadFromBytes(f.data(), f.size());
  EXPECT_EQ(b.Pixel(0, 1), clRed);
  EXPECT_EQ(b.Pixel(3, 1), clBlue);
  EXPECT_EQ(b.Pixel(2, 0), clLime);

  // The same 24-bit picture stored top-down reads the same as bottom-up.
  TBitmap p(3, 2);
  Paint(p);
  p.SetPixelFormat(TPixelFormat::pf24bit);
  std::vector<uint8_t> up = p.SaveToBytes(), down = up;
  Put32(down, 22, uint32_t(-2));
  size_t stride = 12;
  std::copy(up.begin() + 54, up.begin() + 54 + stride, down.begin() + 54 + stride);
  std::copy(up.begin() + 54 + stride, up.begin() + 54 + 2 * stride, down.begin() + 54);
  TBitmap q;
  q.LoadFromBytes(down.data(), down.size());
  for (int x = 0; x < 3; ++x) EXPECT_EQ(q.Pixel(x, 0), p.Pixel(x, 0));
}

TEST(Bitmap, DamagedBmpIsRefusedAndThePictureKept) {
  TBitmap good(5, 4);
  Paint(good);
  good.SetPixelFormat(TPixelFormat::pf8bit);
  const std::vector<uint8_t> base = good.SaveToBytes();
  struct Case { const char* name; std::function<void(std::vector<uint8_t>&)> damage; };
  std::vector<Case> cases = {
      {"empty", [](std::vector<uint8_t>& v) { v.clear(); }},
      {"not a bitmap", [](std::vector<uint8_t>& v) { v[0] = 'X'; }},
      {"header cut", [](std::vector<uint8_t>& v) { v.resize(30); }},
      {"pixels cut", [](std::vector<uint8_t>& v) { v.resize(v.size() - 3); }},
      {"offset past end", [](std::vector<uint8_t>& v) { Put32(v, 10, 0x7FFFFFFF); }},
      {"huge size", [](std::vector<uint8_t>& v) { Put32(v, 18, 0x40000000); Put32(v, 22, 0x40000000); }},
      {"negative width", [](std::vector<uint8_t>& v) { Put32(v, 18, uint32_t(-5)); }},
      {"zero height", [](std::vector<uint8_t>& v) { Put32(v, 22, 0); }},
      {"odd depth", [](std::vector<uint8_t>& v) { v[28] = 7; }},
      {"unknown header", [](std::vector<uint8_t>& v) { Put32(v, 14, 77); }},
      {"palette too large", [](std::vector<uint8_t>& v) { Put32(v, 46, 100000); }},
      {"run-length on 24 bits", [](std::vector<uint8_t>& v) { v[28] = 24; Put32(v, 30, 1); }},
      {"unknown compression", [](std::vector<uint8_t>& v) { Put32(v, 30, 9); }},
  };
  for (const Case& k : cases) {
    std::vector<uint8_t> v = base;
    k.damage(v);
    TBitmap b;
    b.Assign(good);
    EXPECT_THROW(b.LoadFromBytes(v.data(), v.size()), EInvalidGraphic) << k.name;
    EXPECT_EQ(b.Width(), 5) << k.name;
    EXPECT_EQ(b.Pixel(0, 0), clRed) << k.name;
  }
  // Run-length data may be cut anywhere.
  std::vector<uint8_t> rle = {'B', 'M'};
  for (size_t cut = 0; cut < 8; ++cut) {
    std::vector<uint8_t> f(14 + 40 + 8, 0);
    f[0] = 'B'; f[1] = 'M';
    Put32(f, 10, 62); Put32(f, 14, 40); Put32(f, 18, 4); Put32(f, 22, 4);
    f[26] = 1; f[28] = 8; Put32(f, 30, 1); Put32(f, 46, 2);
    std::vector<uint8_t> data = {0, 6, 1, 2, 3, 4, 5, 6, 0, 2, 1};
    data.resize(cut);
    f.insert(f.end(), data.begin(), data.end());
    TBitmap b;
    EXPECT_NO_FATAL_FAILURE({
      try { b.LoadFromBytes(f.data(), f.size()); } catch (const EInvalidGraphic&) {}
    });
  }
}

TEST(Bitmap, FilesAreWrittenAndMissingFilesReported) {
  std::string path = (std::filesystem::temp_directory_path() / "korvan_bitmap_test.bmp").string();
  TBitmap b(6, 6);
  Paint(b);
  b.SaveToFile(path);
  TBitmap r;
  r.LoadFromFile(path);
  std::filesystem::remove(path);
  EXPECT_EQ(r.Pixel(0, 0), clRed);
  EXPECT_THROW(r.LoadFromFile(path), EFOpenError);
}

TEST(Bitmap, SizeChangesKeepThePixelsThatFit) {
  TBitmap b(4, 4);
  b.Canvas().SetPixel(1, 1, clBlue);
  b.SetSize(10, 2);
  EXPECT_EQ(b.Pixel(1, 1), clBlue);
  EXPECT_EQ(b.Pixel(9, 0), clWhite);
  b.SetSize(0, 5);
  EXPECT_TRUE(b.Empty());
  b.Canvas().LineTo(3, 3);  // a canvas of an empty bitmap draws nothing
}

TEST(Jpeg, RoundTripKeepsThePictureClose) {
  TBitmap b(32, 16);
  Paint(b);
  TJPEGImage j;
  j.CompressionQuality = 90;
  j.Assign(b);
  std::vector<uint8_t> bytes = j.SaveToBytes();
  ASSERT_GT(bytes.size(), 100u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xD8);
  TJPEGImage k;
  k.LoadFromBytes(bytes.data(), bytes.size());
  TBitmap r;
  k.AssignTo(r);
  ASSERT_EQ(r.Width(), 32);
  ASSERT_EQ(r.Height(), 16);
  for (auto [x, y] : {std::pair{4, 8}, std::pair{28, 3}, std::pair{28, 12}}) {
    TColor a = b.Pixel(x, y), c = r.Pixel(x, y);
    EXPECT_NEAR(GetRValue(a), GetRValue(c), 12);
    EXPECT_NEAR(GetGValue(a), GetGValue(c), 12);
    EXPECT_NEAR(GetBValue(a), GetBValue(c), 12);
  }
  // A lower quality gives a smaller file.
  j.CompressionQuality = 10;
  EXPECT_LT(j.SaveToBytes().size(), bytes.size());
}

TEST(Jpeg, DamagedFilesAreRefusedAndThePictureKept) {
  TBitmap b(16, 16);
  Paint(b);
  TJPEGImage j;
  j.Assign(b);
  const std::vector<uint8_t> good = j.SaveToBytes();
  std::vector<std::vector<uint8_t>> bad = {
      {}, {0xFF, 0xD8}, {0x42, 0x4D, 0, 0, 0}, {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0},
      std::vector<uint8_t>(good.begin(), good.begin() + 40)};
  std::vector<uint8_t> garbage = good;
  for (size_t i = 20; i < garbage.size(); i += 7) garbage[i] ^= 0x5A;
  bad.push_back(garbage);
  for (size_t i = 0; i < bad.size(); ++i) {
    TJPEGImage k;
    k.Assign(b);
    try {
      k.LoadFromBytes(bad[i].data(), bad[i].size());
      // libjpeg may repair scrambled data; then a picture of the right size came out.
      EXPECT_EQ(i, bad.size() - 1) << i;
    } catch (const EInvalidGraphic&) {
      EXPECT_EQ(k.Width(), 16) << i;
    }
  }
  TJPEGImage empty;
  EXPECT_THROW(empty.SaveToBytes(), EInvalidGraphic);
}
