// Pictures and included documents: sizes fitted to the page or a cell, crop
// and scale, picture files, linked bitmaps, linked and copied documents with
// their headings shifted, and damaged input that never overruns.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libs/rtfdoc/RtfDocument.h"
#include "libs/rtfdoc/tests/RtfDocTestSupport.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/SysFiles.h"

namespace {

using rtfdoc_test::CountOf;
using rtfdoc_test::ReadWhole;
using rtfdoc_test::RtfDocFixture;
using rtfdoc_test::WriteWhole;

// No page values: the usable area is 9072 x 13437 twips.
const char* const kRtfPictureTemplate = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times;}}}";

// A picture of 256 x 128 units with one line; extents that halve and
// double exactly keep the expected sizes free of rounding.
void RtfPictureDraw(TMetafile& mf) {
  mf.SetWidth(256);
  mf.SetHeight(128);
  TMetafileCanvas c(mf, nullptr);
  c.MoveTo(0, 0);
  c.LineTo(255, 127);
}

size_t RtfPictureWmfSize(const TMetafile& mf) { return mf.SaveToWmf().size() - 22; }

class RtfPicture : public RtfDocFixture {
 protected:
  void SetUp() override {
    RtfDocFixture::SetUp();
    RtfPictureDraw(picture);
  }
  TMetafile picture;
};

TEST_F(RtfPicture, SizesAreLimitsExactOrThePage) {
  struct Case {
    double w, h;
    int goalW, goalH;
  };
  // Page 9072 x 13437 twips; 5 cm = 2834, 1 cm = 566, 2 cm = 1133 twips.
  const Case cases[] = {
      {0, 0, 9072, 4536},     // the page width, proportions kept
      {5, 0, 2834, 1417},     // an upper limit
      {0, 1, 1132, 566},      // the height limits
      {-5, 0, 2834, 4536},    // exact width whatever the proportions
      {-5, -2, 2834, 1133},   // both exact
      {50, 50, 9072, 4536},   // a limit beyond the page is the page
  };
  auto& d = OpenWith(kRtfPictureTemplate);
  for (const Case& c : cases) {
    d.Write("<case>");
    EXPECT_EQ(d.Picture(picture, c.w, c.h), 1);
  }
  const std::string s = Closed();
  size_t at = 0;
  for (const Case& c : cases) {
    at = s.find("<case>", at);
    ASSERT_NE(at, std::string::npos);
    const std::string head = "<case>{\\pict\\wmetafile8\\picw" + std::to_string(int64_t(c.goalW) * 254 / 144) +
                             "\\pich" + std::to_string(int64_t(c.goalH) * 254 / 144) + "\\picwgoal" +
                             std::to_string(c.goalW) + "\\pichgoal" + std::to_string(c.goalH) + "\\bin" +
                             std::to_string(RtfPictureWmfSize(picture)) + " ";
    EXPECT_EQ(s.compare(at, head.size(), head), 0) << c.w << " " << c.h << "\n" << s.substr(at, 120);
    ++at;
  }
  // The natural size of the page-wide picture in hundredths of a millimetre.
  EXPECT_NE(s.find("\\picw16002\\pich8001\\picwgoal9072\\pichgoal4536"), std::string::npos);
  EXPECT_EQ(CountOf(s, "}\\par\r\n"), 6u);
}

TEST_F(RtfPicture, BytesAreRawAfterTheirCountOrHexWithTheOption) {
  const std::vector<uint8_t> wmf = picture.SaveToWmf();
  const std::string body(wmf.begin() + 22, wmf.end());
  auto& d = OpenWith(kRtfPictureTemplate);
  ASSERT_EQ(d.Picture(picture, 0, 0), 1);
  std::string s = Closed();
  EXPECT_NE(s.find("\\bin" + std::to_string(body.size()) + " " + body + "}\\par\r\n"), std::string::npos);

  options.insert("hexgraf");
  auto& h = OpenWith(kRtfPictureTemplate);
  ASSERT_EQ(h.Picture(picture, 0, 0), 1);
  s = Closed();
  std::string hex;
  static const char kDigits[] = "0123456789ABCDEF";
  for (unsigned char b : body) hex += kDigits[b >> 4], hex += kDigits[b & 15];
  EXPECT_NE(s.find("\\pichgoal4536" + hex + "}\\par\r\n"), std::string::npos);
  EXPECT_EQ(s.find("\\bin"), std::string::npos);
}

TEST_F(RtfPicture, CropScalesAndCellsOfATable) {
  auto& d = OpenWith(kRtfPictureTemplate);
  // The middle half of the picture: twice the scale, a quarter cut each side.
  d.Write("<crop>");
  EXPECT_EQ(d.PictureEx(picture, 0, 0, 64, 32, 192, 96, false), 1);
  d.Write("<whole>");
  EXPECT_EQ(d.PictureEx(picture, 0, 0, 0, 0, 256, 128, false), 1);
  d.Write("<empty>");
  EXPECT_EQ(d.PictureEx(picture, 0, 0, 10, 10, 10, 50, false), 1);
  // Cells need a table.
  EXPECT_EQ(d.PictureEx(picture, 0, 0, 0, 0, 256, 128, true), 0);
  const double widths[] = {4.0, 4.0};  // 2267 twips each
  ASSERT_EQ(d.TableDef(2, widths), 1);
  d.Write("<cells>");
  EXPECT_EQ(d.PictureEx(picture, 0, 0, 0, 0, 256, 128, true), 1);
  EXPECT_EQ(d.PictureEx(picture, -1, 0, 0, 0, 256, 128, true), 1);
  d.TableEnd();
  const std::string s = Closed();
  EXPECT_NE(s.find("<crop>{\\pict\\wmetafile8\\picw16002\\pich8001\\picwgoal9072\\pichgoal4536\\picscalex200"
                   "\\picscaley200\\piccropl2268\\piccropt1134\\piccropr2268\\piccropb1134 \\bin"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("<whole>{\\pict\\wmetafile8\\picw16002\\pich8001\\picwgoal9072\\pichgoal4536\\picscalex100"
                   "\\picscaley100\\piccropl0\\piccropt0\\piccropr0\\piccropb0 \\bin"),
            std::string::npos);
  EXPECT_NE(s.find("<empty>{\\pict\\wmetafile8\\picw16002\\pich8001\\picwgoal9072\\pichgoal4536\\bin"),
            std::string::npos);
  // First cell: the column's 2267 twips, 8.85546875 twips a unit; second:
  // 1 cm exact (566) in width, the height fitted into 566 / 256 a unit.
  EXPECT_NE(s.find("<cells>\\intbl {\\qc\\fs4 {\\pict\\wmetafile8\\picw3998\\pich1998\\picwgoal2267\\pichgoal1133"
                   "\\picscalex100"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("}\\par\r\n\\cell}{\\qc\\fs4 {\\pict\\wmetafile8\\picw998\\pich499\\picwgoal566\\pichgoal283"),
            std::string::npos);
  EXPECT_NE(s.find("}\\par\r\n\\cell}\\row\n"), std::string::npos);
}

TEST_F(RtfPicture, PictureFilesAreEmbeddedOrRefusedAndDeletedOnRequest) {
  const std::string wmf = folder + "pic.wmf", text = folder + "notes.txt";
  picture.Enhanced = false;
  picture.SaveToFile(wmf);
  ASSERT_EQ(static_cast<unsigned char>(ReadWhole(wmf)[0]), 215u);
  WriteWhole(text, "just some words, no picture\n");
  auto& d = OpenWith(kRtfPictureTemplate);
  EXPECT_EQ(d.Plot(text, 1, 0, 0), 0);
  EXPECT_TRUE(sys::FileExists(text));  // never deleted when not embedded
  EXPECT_EQ(d.Plot(folder + "missing.plt", 0, 0, 0), 0);
  EXPECT_EQ(d.Plot(wmf, 0, -5, 0), 1);
  EXPECT_TRUE(sys::FileExists(wmf));
  // x = 2 cm: 1133 twips; width 0 is the rest of the line.
  d.Write("<at>");
  EXPECT_EQ(d.PlotAt(wmf, 1, 0, 0, 2), 1);
  EXPECT_FALSE(sys::FileExists(wmf));
  const double widths[] = {4.0};
  ASSERT_EQ(d.TableDef(1, widths), 1);
  d.Write("<cell>");
  EXPECT_EQ(d.TablePicture(text, 0, 0, 0), 0);  // the cell is closed all the same
  d.TableEnd();
  const std::string s = Closed();
  EXPECT_EQ(CountOf(s, "{\\pict\\wmetafile8"), 2u);
  EXPECT_NE(s.find("\\picwgoal2834"), std::string::npos);
  EXPECT_NE(s.find("<at>{\\posyil\\phmrg\\posx1133{\\pict\\wmetafile8"), std::string::npos);
  EXPECT_NE(s.find("}\\par\r\n}\\keepn"), std::string::npos);
  EXPECT_NE(s.find("<cell>\\intbl {\\qc\\fs4 \\cell}\\row\n"), std::string::npos) << s;
}

TEST_F(RtfPicture, DamagedPictureFilesAreRefusedOrEmbeddedWhole) {
  picture.Enhanced = false;
  const std::vector<uint8_t> good = picture.SaveToWmf();
  std::vector<std::string> files;
  files.emplace_back(good.begin(), good.begin() + 22);                // the placeable header alone
  files.emplace_back(good.begin(), good.begin() + 40);                // cut inside the metafile's header
  files.emplace_back(good.begin(), good.end() - 10);                  // cut inside its records
  std::string inverted(good.begin(), good.end());
  inverted[10] = 0, inverted[11] = 0, inverted[12] = 0, inverted[13] = 0;  // right and bottom 0: no extent
  files.push_back(inverted);
  std::string huge(good.begin(), good.end());
  huge[22 + 6] = '\xFF', huge[22 + 7] = '\xFF', huge[22 + 8] = '\xFF', huge[22 + 9] = '\x7F';  // a size past the end
  files.push_back(huge);
  auto& d = OpenWith(kRtfPictureTemplate);
  for (size_t k = 0; k < files.size(); ++k) {
    const std::string path = folder + "bad" + std::to_string(k) + ".wmf";
    WriteWhole(path, files[k]);
    const int32_t r = d.Plot(path, 1, 0, 0);
    EXPECT_TRUE(r == 0 || r == 1) << k;
    EXPECT_EQ(sys::FileExists(path), r == 0) << k;  // kept when refused
  }
  const std::string s = Closed();
  // Whatever was embedded is a whole picture group.
  EXPECT_EQ(CountOf(s, "{\\pict"), CountOf(s, "}\\par\r\n"));
}

TEST_F(RtfPicture, NothingIsWrittenWithoutAnOpenDocument) {
  rtfdoc::TRtfDocument d(Env());
  EXPECT_EQ(d.Picture(picture, 0, 0), 0);
  EXPECT_EQ(d.PictureEx(picture, 0, 0, 0, 0, 1, 1, false), 0);
  EXPECT_EQ(d.LinkBitmap("a.bmp", 1), 0);
  EXPECT_EQ(d.IncludeDocument(folder + "a.rtf", 0), 0);
  EXPECT_EQ(d.IncludeDocumentEx(folder + "a.rtf", nullptr, 0, 1), 0);
  EXPECT_EQ(d.Plot(folder + "a.wmf", 0, 0, 0), 0);
}

TEST_F(RtfPicture, LinkedBitmapTakesTheFigureAlignmentAndCaption) {
  auto& d = OpenWith(kRtfPictureTemplate);
  const std::string ref = "C:\\\\\\\\Bilder\\\\\\\\Plan.bmp";
  EXPECT_EQ(d.LinkBitmap(ref, 1), 1);
  const std::string s = Closed();
  // The default table-of-figures style is centred.
  EXPECT_NE(s.find("\\par\\pard\\keepn\\qc\\nowidctlpar\\adjustright{\\field{\\*\\fldinst {\\b INCLUDEPICTURE  \\\\d  "
                   "\\\\z\"" + ref + "\"}}{\\fldrslt {\\lang1024 }}}\\par\\pard\\plain{\\s22\\widctlpar\\qc\\i\\fs20\\lang1031 " +
                   ref + "\\par}"),
            std::string::npos)
      << s;
}

TEST_F(RtfPicture, LinkedDocumentsByKindAndMode) {
  auto& d = OpenWith(kRtfPictureTemplate);
  EXPECT_EQ(d.IncludeDocument("a.rt", 0), 0);  // four characters or less
  EXPECT_EQ(d.IncludeDocument(folder + "x.pdf", 0), 0);
  d.Write("<rtf>");
  EXPECT_EQ(d.IncludeDocument("C:\\Daten\\TEIL.RTF", 0), 1);
  d.Write("<txt>");
  EXPECT_EQ(d.IncludeDocument("notes.txt", -1), 1);
  d.Write("<doc>");
  EXPECT_EQ(d.IncludeDocument("brief.doc", 1), 1);
  const std::string s = Closed();
  EXPECT_NE(s.find("<rtf>\\par\\pard\\keepn{\\field\\fldedit{\\*\\fldinst { INCLUDETEXT \"C:\\\\\\\\Daten\\\\\\\\TEIL.RTF\" "
                   "\\\\c MSRTF }}{\\fldrslt {\\lang1024}}}\\par\\pard\\plain<txt>"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("<txt>\\par\\pard\\keepn\\page {\\field\\fldedit{\\*\\fldinst { INCLUDETEXT \"notes.txt\" \\\\c MSTXT }}"),
            std::string::npos);
  EXPECT_NE(s.find("<doc>\\par\\pard\\keepn{\\field\\fldedit{\\*\\fldinst { INCLUDETEXT \"brief.doc\" }}{\\fldrslt "
                   "{\\lang1024}}}\\par\\pard\\plain\\page "),
            std::string::npos);
}

TEST_F(RtfPicture, ModeThreeGivesTheFileItsOwnSectionAndHeading) {
  const std::string part = folder + "Lasten.rtf";
  WriteWhole(part, "{\\rtf1 Inhalt}");
  auto& d = OpenWith(kRtfPictureTemplate);
  d.Write("<rtf>");
  EXPECT_EQ(d.IncludeDocument(part, 3), 1);   // copied in, on a new page
  d.Write("<rtf0>");
  EXPECT_EQ(d.IncludeDocument(part, -3), 1);  // copied in, the section running on
  d.Write("<txt>");
  EXPECT_EQ(d.IncludeDocument(folder + "Notiz.txt", 3), 1);
  const std::string s = Closed();
  const std::string heading = "{\\s1\\sb480\\sa60\\keepn\\widctlpar\\b\\fs32\\lang1031 ";
  EXPECT_NE(s.find("<rtf>\\endnhere\\sect\\sectd" + heading + "Position: Lasten\\par}\n{\\rtf1 Inhalt}<rtf0>"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("<rtf0>\\endnhere\\sect\\sectd\\sbknone" + heading + "Position: Lasten\\par}\n{\\rtf1 Inhalt}<txt>"),
            std::string::npos);
  const size_t txt = s.find("<txt>");
  ASSERT_NE(txt, std::string::npos);
  EXPECT_NE(s.find(heading + "Notiz\\par}\n{\\field\\fldedit{\\*\\fldinst { INCLUDETEXT \"" + folder + "Notiz.txt\" \\\\c MSTXT }}",
                   txt),
            std::string::npos)
      << s.substr(txt);
}

TEST_F(RtfPicture, CopiedDocumentsKeepTheirBytes) {
  const std::string part = folder + "teil.rtf";
  const std::string body = std::string("{\\rtf1 Teil \xC3\xA4 \\bin3 ") + std::string("\0\x01}", 3) + "}";
  WriteWhole(part, body);
  auto& d = OpenWith(kRtfPictureTemplate);
  d.Write("<a>");
  EXPECT_EQ(d.IncludeDocument(part, 2), 1);
  d.Write("<b>");
  EXPECT_EQ(d.IncludeDocument(part, -4), 1);
  d.Write("<c>");
  EXPECT_EQ(d.IncludeDocumentEx(part, nullptr, -1, 1), 1);  // no page header: copied unchanged
  const std::string s = Closed();
  EXPECT_NE(s.find("<a>\\endnhere\\sect\\sectd" + body + "<b>\\endnhere\\sect\\sectd\\sbknone" + body + "<c>"),
            std::string::npos);
  EXPECT_NE(s.find("<c>\\endnhere\\sect\\sectd" + body), std::string::npos);
}

TEST_F(RtfPicture, IncludedHeadingsMoveDownByTheLevel) {
  const std::string part = folder + "Unterteil.rtf";
  // A heading 1 and a heading 3 of the file's own; picture bytes that look
  // like a heading stay untouched; "\s12\" is no heading 1.
  const std::string text = "{\\rtf1{\\stylesheet{\\s1\\b\\lang1033 heading 1;}}{\\header {Kopf}}"
                           "{\\s1\\sb100\\b\\fs40\\lang1033 Kapitel\\par}{\\s3\\i\\lang1031 Abschnitt\\par}"
                           "{\\pict\\bin6 \\s1\\ab}{\\s12\\x Rest\\par}}";
  WriteWhole(part, text);
  auto& d = OpenWith(kRtfPictureTemplate);
  d.Write("<inc>");
  EXPECT_EQ(d.IncludeDocumentEx(part, "Position: @", 1, 1), 1);
  const std::string s = Closed();
  EXPECT_NE(s.find("<inc>\\endnhere\\sect\\sectd\\sbknone{\\s1\\sb480\\sa60\\keepn\\widctlpar\\b\\fs32\\lang1031 Position: "
                   "Unterteil\\par}\n{{\\header {Kopf}}{\\s2\\sb240\\sa60\\keepn\\widctlpar\\b\\fs28\\lang1031 Kapitel\\par}"
                   "{\\s4\\sb240\\sa60\\keepn\\widctlpar\\b\\fs20\\lang1031 Abschnitt\\par}{\\pict\\bin6 \\s1\\ab}"
                   "{\\s12\\x Rest\\par}}\\page "),
            std::string::npos)
      << s;
}

TEST_F(RtfPicture, DamagedIncludedFilesNeverOverrun) {
  const std::string part = folder + "kaputt.rtf";
  const std::vector<std::string> bodies = {
      "{\\header x\\bin99999999999999999999 \\s1\\",  // a count past the end
      "{\\header x\\s1\\",                            // a heading without its language
      "{\\header x\\s5\\b\\lang",                     // the language word at the very end
      "{\\header \\",                                 // a lone backslash at the end
  };
  for (const std::string& body : bodies) {
    WriteWhole(part, body);
    auto& d = OpenWith(kRtfPictureTemplate);
    EXPECT_EQ(d.IncludeDocumentEx(part, nullptr, 0, 2), 1) << body;
    const std::string s = Closed();
    EXPECT_NE(s.find("\\sbknone{{\\header "), std::string::npos) << body;
  }
  // The language word at the end: the heading moved to entry 7, nothing after it.
  WriteWhole(part, "{\\header x\\s5\\b\\lang");
  auto& d = OpenWith(kRtfPictureTemplate);
  d.IncludeDocumentEx(part, nullptr, 0, 2);
  EXPECT_NE(Closed().find("{{\\header x\\s7\\sb240\\sa60\\keepn\\widctlpar\\b\\fs20\\lang1031 "), std::string::npos);
}

}  // namespace
