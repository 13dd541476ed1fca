// Protects metafiles: what a recording canvas keeps plays back as drawn, at any size, through EMF and WMF files, and damaged files are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GraphicErrors.h"
#include "platform/gdi/Metafile.h"

namespace {

// One figure with every kind of step the drawings make.
void Figure(TCanvas& c) {
  c.Pen.Color = clBlack;
  c.MoveTo(5, 5);
  c.LineTo(90, 12);
  c.Pen.Style = TPenStyle::psDashDot;
  c.Pen.Color = clBlue;
  c.Polyline({{5, 20}, {60, 25}, {90, 60}});
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Width = 3;
  c.Pen.Color = clGreen;
  c.Brush.Color = clYellow;
  c.Rectangle(10, 30, 40, 55);
  c.Pen.Width = 1;
  c.Brush.Style = TBrushStyle::bsDiagCross;
  c.SetTextColor(clRed);
  c.Polygon({{50, 30}, {95, 35}, {70, 70}});
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = clAqua;
  c.Ellipse(5, 60, 35, 90);
  c.Arc(40, 60, 70, 90, 70, 75, 55, 60);
  c.FillRect({75, 75, 95, 95});
  c.SetPixel(2, 97, clFuchsia);
  TBitmap pic(4, 4);
  pic.Canvas().Brush.Color = clMaroon;
  pic.Canvas().FillRect({0, 0, 4, 4});
  pic.Canvas().SetPixel(0, 3, clLime);
  pic.Canvas().SetPixel(1, 1, clLime);
  pic.Transparent = true;
  c.Draw(40, 92, pic);
  // A clipped part drawn in a moved viewport.
  c.SetViewportOrg({50, 80});
  TRect clip{50, 80, 70, 95};
  c.SelectClipRect(&clip);
  c.Brush.Color = clPurple;
  c.FillRect({-10, -10, 40, 40});
  c.SelectClipRect(nullptr);
  c.SetViewportOrg({0, 0});
  c.Pen.Mode = TPenMode::pmXor;
  c.Pen.Color = clWhite;
  c.MoveTo(0, 50);
  c.LineTo(100, 50);
}

void Text(TCanvas& c) {
  c.Font.SetHeight(-14);
  c.Font.Color = clNavy;
  c.SetBkMode(TRANSPARENT);
  c.TextOut(3, 3, "Korvan 12.5");
  c.Font.Orientation = 900;
  c.SetTextAlign(TA_BASELINE | TA_LEFT);
  c.TextOut(80, 95, "Abc");
}

int Differences(const TBitmap& a, const TBitmap& b) {
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
  return n;
}

void Record(TMetafile& mf, const std::function<void(TCanvas&)>& draw) {
  mf.SetWidth(100);
  mf.SetHeight(100);
  TMetafileCanvas mc(mf, nullptr, "Korvan", "test figure");
  draw(mc);
}

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

}  // namespace

TEST(Metafile, PlaybackMatchesDirectDrawing) {
  for (auto draw : {std::function<void(TCanvas&)>(Figure), std::function<void(TCanvas&)>(Text)}) {
    TBitmap direct(100, 100);
    draw(direct.Canvas());
    TMetafile mf;
    Record(mf, draw);
    EXPECT_FALSE(mf.Empty());
    TBitmap played(100, 100);
    played.Canvas().StretchDraw({0, 0, 100, 100}, mf);
    EXPECT_EQ(Differences(direct, played), 0);
  }
}

TEST(Metafile, EmfAndWmfFilesPlayBackAsDrawn) {
  for (bool enhanced : {true, false}) {
    for (auto draw : {std::function<void(TCanvas&)>(Figure), std::function<void(TCanvas&)>(Text)}) {
      TBitmap direct(100, 100);
      draw(direct.Canvas());
      TMetafile mf;
      Record(mf, draw);
      mf.Enhanced = enhanced;
      std::vector<uint8_t> bytes = mf.SaveToBytes();
      TMetafile back;
      back.LoadFromBytes(bytes.data(), bytes.size());
      EXPECT_EQ(back.Enhanced, enhanced);
      EXPECT_EQ(back.Width(), 100);
      EXPECT_EQ(back.Height(), 100);
      TBitmap played(100, 100);
      played.Canvas().StretchDraw({0, 0, 100, 100}, back);
      EXPECT_EQ(Differences(direct, played), 0) << (enhanced ? "EMF" : "WMF");
    }
  }
}

TEST(Metafile, PlaysAtAnySizeAndPosition) {
  TMetafile mf;
  Record(mf, [](TCanvas& c) {
    c.Brush.Color = clRed;
    c.FillRect({0, 0, 50, 50});
  });
  TBitmap b(300, 300);
  b.Canvas().StretchDraw({100, 50, 300, 250}, mf);  // twice the size
  EXPECT_EQ(b.Pixel(100, 50), clRed);
  EXPECT_EQ(b.Pixel(199, 149), clRed);
  EXPECT_EQ(b.Pixel(200, 150), clWhite);
  EXPECT_EQ(b.Pixel(99, 50), clWhite);
  // Pens and fonts grow with the picture.
  TMetafile lines;
  Record(lines, [](TCanvas& c) { c.Pen.Width = 2; c.MoveTo(10, 50); c.LineTo(90, 50); });
  TBitmap big(400, 400);
  big.Canvas().StretchDraw({0, 0, 400, 400}, lines);
  int rows = 0;
  for (int y = 190; y < 210; ++y) rows += big.Pixel(200, y) == clBlack;
  EXPECT_GE(rows, 7);
  EXPECT_LE(rows, 9);
  // The thinnest pens stay one pixel wide and keep their pattern.
  TMetafile dashes;
  Record(dashes, [](TCanvas& c) { c.Pen.Style = TPenStyle::psDash; c.MoveTo(0, 50); c.LineTo(100, 50); });
  TBitmap twice(200, 200);
  twice.Canvas().StretchDraw({0, 0, 200, 200}, dashes);
  EXPECT_EQ(twice.Pixel(5, 100), clBlack);
  EXPECT_EQ(twice.Pixel(5, 101), clWhite);
  EXPECT_EQ(twice.Pixel(20, 100), clWhite);
}

TEST(Metafile, PlaybackKeepsTheTargetStateAndItsClip) {
  TMetafile mf;
  Record(mf, [](TCanvas& c) {
    c.Brush.Color = clBlue;
    c.Pen.Color = clRed;
    c.SetBkMode(TRANSPARENT);
    c.FillRect({0, 0, 100, 100});
  });
  TBitmap b(100, 100);
  TCanvas& c = b.Canvas();
  c.Pen.Color = clGreen;
  c.Brush.Color = clYellow;
  c.SetBkMode(OPAQUE);
  int changes = 0;
  c.Pen.OnChange = [&] { ++changes; };
  c.SetViewportOrg({10, 10});
  TRect clip{20, 20, 40, 40};
  c.SelectClipRect(&clip);
  c.StretchDraw({0, 0, 100, 100}, mf);
  EXPECT_EQ(b.Pixel(19, 30), clWhite);
  EXPECT_EQ(b.Pixel(20, 20), clBlue);
  EXPECT_EQ(b.Pixel(39, 39), clBlue);
  EXPECT_EQ(b.Pixel(40, 39), clWhite);
  EXPECT_EQ(c.Pen.Color, clGreen);
  EXPECT_EQ(c.Brush.Color, clYellow);
  EXPECT_EQ(c.GetBkMode(), OPAQUE);
  EXPECT_EQ(c.GetViewportOrg(), Point(10, 10));
  EXPECT_EQ(c.ClipRect(), Rect(10, 10, 30, 30));
  EXPECT_EQ(changes, 0);
}

TEST(Metafile, SizeComesFromTheDrawingWhenNotSet) {
  TMetafile mf;
  {
    TMetafileCanvas mc(mf, nullptr);
    mc.Brush.Color = clRed;
    mc.FillRect({10, 10, 60, 40});
    EXPECT_EQ(mc.Pixel(10, 10), CLR_INVALID);
  }
  EXPECT_EQ(mf.Width(), 60);
  EXPECT_EQ(mf.Height(), 40);
  EXPECT_EQ(mf.MMWidth(), 1588);  // 60 pixels at 96 per inch
}

TEST(Metafile, FilesOnDisk) {
  TMetafile mf;
  Record(mf, Figure);
  std::string path = TempPath("korvan_metafile_test.emf");
  mf.SaveToFile(path);
  TMetafile back;
  back.LoadFromFile(path);
  std::filesystem::remove(path);
  EXPECT_EQ(back.Width(), 100);
  EXPECT_THROW(back.LoadFromFile(path), EFOpenError);
}

TEST(Metafile, DamagedFilesAreRefusedAndThePictureKept) {
  TMetafile mf;
  Record(mf, Figure);
  mf.Enhanced = true;
  const std::vector<uint8_t> emf = mf.SaveToBytes();
  mf.Enhanced = false;
  const std::vector<uint8_t> wmf = mf.SaveToBytes();
  auto put32 = [](std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + size_t(i)] = uint8_t(x >> (8 * i));
  };
  // Offset of the first record after the EMF header, and of the first WMF record.
  size_t emfFirst = size_t(emf[4]) | size_t(emf[5]) << 8;
  size_t wmfFirst = 22 + 18;
  struct Case { const char* name; bool enhanced; std::function<void(std::vector<uint8_t>&)> damage; };
  std::vector<Case> cases = {
      {"empty", true, [](std::vector<uint8_t>& v) { v.clear(); }},
      {"emf header cut", true, [](std::vector<uint8_t>& v) { v.resize(60); }},
      {"emf header size", true, [&](std::vector<uint8_t>& v) { put32(v, 4, 0x7FFFFFF0); }},
      {"emf no device", true, [&](std::vector<uint8_t>& v) { put32(v, 72, 0); }},
      {"emf frame", true, [&](std::vector<uint8_t>& v) { put32(v, 32, 0x7FFFFFFF); put32(v, 24, 0x80000000); }},
      {"emf record size", true, [&](std::vector<uint8_t>& v) { put32(v, emfFirst + 4, 0xFFFFFFF0); }},
      {"emf record zero", true, [&](std::vector<uint8_t>& v) { put32(v, emfFirst + 4, 0); }},
      {"emf cut", true, [](std::vector<uint8_t>& v) { v.resize(v.size() / 2); }},
      {"emf no end", true, [](std::vector<uint8_t>& v) { v.resize(v.size() - 20); }},
      {"wmf header", false, [](std::vector<uint8_t>& v) { v[22] = 9; }},
      {"wmf cut", false, [](std::vector<uint8_t>& v) { v.resize(v.size() / 2); }},
      {"wmf record size", false, [&](std::vector<uint8_t>& v) { put32(v, wmfFirst, 0x7FFFFFFF); }},
      {"wmf record zero", false, [&](std::vector<uint8_t>& v) { put32(v, wmfFirst, 0); }},
      {"wmf no size", false, [](std::vector<uint8_t>& v) { v[10] = 0; v[11] = 0; v[12] = 0; v[13] = 0; }},
      {"foreign", false, [](std::vector<uint8_t>& v) { v.assign(64, 0x41); }},
  };
  for (const Case& k : cases) {
    std::vector<uint8_t> v = k.enhanced ? emf : wmf;
    k.damage(v);
    TMetafile target;
    Record(target, [](TCanvas& c) { c.MoveTo(0, 0); c.LineTo(5, 5); });
    size_t before = target.Records().size();
    EXPECT_THROW(target.LoadFromBytes(v.data(), v.size()), EInvalidGraphic) << k.name;
    EXPECT_EQ(target.Records().size(), before) << k.name;
    EXPECT_EQ(target.Width(), 100) << k.name;
  }
  // Records whose contents lie: point counts, text lengths and bitmap offsets past the record.
  auto corruptEach = [&](const std::vector<uint8_t>& file, size_t first, bool enhanced) {
    size_t pos = first;
    while (pos + 8 <= file.size()) {
      size_t size = enhanced ? (size_t(file[pos + 4]) | size_t(file[pos + 5]) << 8 | size_t(file[pos + 6]) << 16)
                             : 2 * (size_t(file[pos]) | size_t(file[pos + 1]) << 8 | size_t(file[pos + 2]) << 16);
      if (size < 8 || pos + size > file.size()) break;
      for (size_t at = pos + (enhanced ? 8 : 6); at + 2 <= pos + size && at < pos + 40; at += 2) {
        std::vector<uint8_t> v = file;
        v[at] = 0xFF;
        v[at + 1] = 0x7F;
        TMetafile m;
        try {
          m.LoadFromBytes(v.data(), v.size());
          TBitmap b(50, 50);
          b.Canvas().StretchDraw({0, 0, 50, 50}, m);
        } catch (const EInvalidGraphic&) {
        }
      }
      pos += size;
    }
  };
  corruptEach(emf, emfFirst, true);
  corruptEach(wmf, wmfFirst, false);
}

// Files of ours opened by a reader no one here wrote. Skipped where none is installed.
TEST(Metafile, OutsideReaderOpensOurFiles) {
  // LibreOffice reads metafiles only with its drawing part, which a spreadsheet-only
  // installation lacks.
  bool office = std::system("command -v libreoffice >/dev/null 2>&1") == 0 &&
                std::filesystem::exists("/usr/lib/libreoffice/program/libsdlo.so");
  bool wmf2svg = std::system("command -v wmf2svg >/dev/null 2>&1") == 0;
  if (!office && !wmf2svg) GTEST_SKIP() << "neither LibreOffice Draw nor wmf2svg is installed";
  TMetafile mf;
  Record(mf, [](TCanvas& c) { Figure(c); Text(c); });
  std::string dir = TempPath("korvan_metafile_outside_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  mf.Enhanced = false;
  mf.SaveToFile(dir + "/figure.wmf");
  mf.Enhanced = true;
  mf.SaveToFile(dir + "/figure.emf");
  if (wmf2svg) {
    int rc = std::system(("wmf2svg -o " + dir + "/figure.svg " + dir + "/figure.wmf >" + dir + "/wmf2svg.log 2>&1").c_str());
    std::string log;
    if (FILE* f = std::fopen((dir + "/wmf2svg.log").c_str(), "r")) {
      char buf[256];
      while (std::fgets(buf, sizeof buf, f)) log += buf;
      std::fclose(f);
    }
    if (log.find("font") != std::string::npos) {
      std::filesystem::remove_all(dir);
      GTEST_SKIP() << "wmf2svg has no fonts (install gsfonts)";
    }
    EXPECT_EQ(rc, 0) << log;
    EXPECT_GT(std::filesystem::file_size(dir + "/figure.svg"), 500u);
  }
  if (office) {
    std::string cmd = "cd " + dir + " && libreoffice -env:UserInstallation=file://" + dir + "/profile --headless --convert-to png figure.emf >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir + "/figure.png"));
  }
  std::filesystem::remove_all(dir);
}

TEST(Metafile, WmfTextTakesTheCodePageOfTheCharacterSet) {
  struct Case { uint8_t charset; const char* text; const char* back; };
  for (Case k : {Case{EASTEUROPE_CHARSET, "\xC3\xA1rv\xC3\xADzt\xC5\xB1r\xC5\x91", "\xC3\xA1rv\xC3\xADzt\xC5\xB1r\xC5\x91"},
                 Case{ANSI_CHARSET, "caf\xC3\xA9 \xC5\x91", "caf\xC3\xA9 ?"}}) {
    TMetafile mf;
    Record(mf, [&](TCanvas& c) { c.Font.Charset = k.charset; c.TextOut(1, 1, k.text); });
    mf.Enhanced = false;
    std::vector<uint8_t> bytes = mf.SaveToBytes();
    TMetafile back;
    back.LoadFromBytes(bytes.data(), bytes.size());
    std::string text;
    for (const TMetaRecord& r : back.Records())
      if (r.Op == TMetaOp::TextOut) text = r.Text;
    EXPECT_EQ(text, k.back) << int(k.charset);
  }
}

// Lines with their ends drawn in one call are recorded as the lines one by one: played back, the
// same pixels as drawn directly.
TEST(Metafile, LinesWithEndsPlayBackAsDrawn) {
  auto draw = [](TCanvas& c) {
    c.Pen.Color = clGreen;
    c.Pen.Style = TPenStyle::psDot;
    c.SetBkColor(clYellow);
    const TPoint pts[] = {{5, 5}, {90, 40}, {90, 40}, {20, 95}, {50, 3}, {50, 60}};
    c.LinesWithEnds(pts, 3, clRed);
  };
  TBitmap direct(100, 100);
  draw(direct.Canvas());
  TMetafile mf;
  Record(mf, draw);
  TBitmap played(100, 100);
  played.Canvas().StretchDraw({0, 0, 100, 100}, mf);
  EXPECT_EQ(Differences(direct, played), 0);
  EXPECT_EQ(direct.Pixel(50, 60), clRed);
}
