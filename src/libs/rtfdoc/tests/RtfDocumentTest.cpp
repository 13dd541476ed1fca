/*
 * Drives the report writer with answers held in the fixture and compares the RTF that ends up on
 * disk. A test sets its answers first, because opening the document reads the template and the
 * parameters; it then writes text, headings, sections or table cells and reads the file after the
 * close. The other tests cover appending, aborting, failing and what the close does with the
 * finished file. Expected strings are exact RTF, so a changed space or control word in the writer
 * shows up here.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libs/rtfdoc/RtfDocument.h"
#include "libs/rtfdoc/tests/RtfDocTestSupport.h"
#include "platform/system/SysFiles.h"

namespace {

using rtfdoc_test::CountOf;
using rtfdoc_test::ReadWhole;
using rtfdoc_test::RtfDocFixture;
using rtfdoc_test::WriteWhole;

// A template with fonts, colours, a style, the page, header and footer, a
// title page and an end page.
const char* const kRtfDocTemplate =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times;}{\\f3\\fnil Symbol;}}"
    "{\\colortbl;\\red0\\green0\\blue0;}"
    "{\\stylesheet{\\s1\\b\\fs36\\lang1031 heading 1;}}\\paperw12000\\margl1000"
    "{\\header {@V, @D @Z @X @0 @a @A @P @q @9 @S\\par}}{\\footer {Fuss\\par}}"
    "{\\cf6 Farbe01} @+\\par } TITEL @A@- @+\\par } ENDE @P@-}";

// Adds nothing to the fixture; it gives the tests their suite name.
class RtfDocument : public RtfDocFixture {};

TEST_F(RtfDocument, NewDocumentTakesTheTemplatesHeadAndFillsTheHeader) {
  // The values hold characters that RTF gives a meaning, so they have to come out escaped: "Hall
  // {B}" as "Hall \{B\}" and "A\B" as "A\\B". The project lookup still uses the plain name as its
  // key.
  params["Projekt"] = "Hall {B}";
  settings["zelrtfx/ "] = "Statik";
  settings["start/Customer0"] = "ACME";
  project["Hall {B}/a"] = "Dr. A\\B";
  auto& d = OpenWith(kRtfDocTemplate, {"nologo", "@P=Pos 7", "@q=Q-Wert", "dbl "});
  ASSERT_GT(handle, 0);
  // The template sets only the paper width and the left margin; 1417 is the right margin the
  // writer adds, which leaves 9583.
  EXPECT_EQ(d.Page().UsableWidth(), 12000 - 1000 - 1417);
  const std::string s = Closed();
  // rfind with position 0 can match only at the very start, so the result 0 means the document
  // begins with this text.
  EXPECT_EQ(s.rfind("{\\rtf1\\ansi\\transmf\\deff0{\\fonttbl{\\f0\\froman Times;}{\\f3\\fnil Symbol;}}"
                    "{\\colortbl;\\red0\\green0\\blue0;}{\\stylesheet{\\widctlpar\\qj\\b0\\fs20\\lang1031 \\snext0 Normal;}"
                    "{\\s1\\b\\fs36\\lang1031 \\sbasedon0\\snext0 heading 1;}",
                    0),
            0u);
  // The marks are filled in the order of the template's header. @9 has no value and leaves
  // nothing, hence the two spaces before the page field. The title page is the template text from
  // TITEL up to the next @-.
  EXPECT_NE(s.find("\\paperw12000\\paperh16838\\headery567\\footery567\\margl1000\\margr1417\\margt1700\\margb567"
                   "\\prcolbl\\pgnstart1 {\\header {Korvan\\~V\\~1.00, 05.03.07 08:09:07 Statik ACME Dr. A\\\\B "
                   "Hall \\{B\\} Pos 7 Q-Wert  {\\field{\\*\\fldinst{PAGE}}{\\fldrslt {1}}}\\par}}{\\footer {Fuss\\par}}"
                   "\\titlepg {{TITEL Hall \\{B\\}}}\\page "),
            std::string::npos)
      << s;
  EXPECT_EQ(CountOf(s, "ENDE"), 0u);  // the end page only with "ebl"
  EXPECT_EQ(s.substr(s.size() - 1), "}");
}

TEST_F(RtfDocument, DirectivesChooseHeadLogoContentsAndEndPage) {
  // The space in the title becomes the non-breaking "\~" in the logo line.
  params["ZL-Titel/"] = "Statik 3D";
  // What follows "toc" is added to the heading of the contents page. Leaving out "nologo" brings
  // the logo line.
  OpenWith(kRtfDocTemplate, {"tocTeil 1", "ebl", "@P=Pos"});
  std::string s = Closed();
  EXPECT_NE(s.find("{\\b\\fs36\\lang1031 Inhaltsverzeichnis Teil 1\\par}\n{\\field{\\*\\fldinst{TOC}}{\\fldrslt { }}}\\page"
                   "{\\b\\qj\\cf9\\fs36 Korvan\\~\\fs21 V\\~1.00   \\fs36 Statik\\~3D" +
                   std::string(70, ' ') + "\\fs12\\line \\par }"),
            std::string::npos)
      << s;
  // With "ebl" the last part of the template follows the report's text and stands directly before
  // the info group.
  EXPECT_NE(s.find("{{ENDE Pos}}{\\info"), std::string::npos);
  EXPECT_EQ(CountOf(s, "\\titlepg"), 0u);

  OpenWith(kRtfDocTemplate, {"nohead", "nologo"});
  s = Closed();
  EXPECT_EQ(CountOf(s, "{\\header"), 0u);
  EXPECT_EQ(CountOf(s, "Korvan\\~"), 0u);

  // The option "ting": five headings in the stylesheet, named 5 to 9; no
  // header, and the document is not shown.
  options.insert("ting");
  // "dbl " asks for a title page, as in the first test, but the option "ting" overrides it.
  OpenWith(kRtfDocTemplate, {"nologo", "dbl "});
  // Asks for the document to be shown, so the empty list below proves that the option holds this
  // back.
  s = Closed(1);
  // Style s1 keeps its number and only its name moves up by four, from heading 1 to heading 5.
  EXPECT_NE(s.find("{\\s1\\b\\fs36\\lang1031 \\sbasedon0\\snext0 heading 5;}"), std::string::npos);
  EXPECT_NE(s.find("\\sbasedon0\\snext0 heading 9;}{\\s20"), std::string::npos);
  EXPECT_EQ(CountOf(s, "heading 1;"), 0u);
  EXPECT_EQ(CountOf(s, "{\\header"), 0u);
  EXPECT_EQ(CountOf(s, "\\titlepg"), 0u);
  EXPECT_TRUE(listed.empty());
}

TEST_F(RtfDocument, MarksAndFootnotes) {
  auto& d = OpenWith(kRtfDocTemplate, {"nologo", "nohead"});
  const std::string before = ReadWhole(docPath);  // nothing reaches the file while it is open
  // Only the whole numbers \cf1 and \f2 are mapped, to \cf6 and \f3; \cf12, \cf17 and \f20 stay.
  // After an escaped backslash "cf1" is plain text and stays too. The replacement brings its own
  // space, so two spaces follow it.
  d.Writef("<\\cf1 a \\cf12 b \\cf17 c \\cf1 d \\f2 e \\f20 f \\\\cf1 g \\cf16>");
  // A closed [@...@] becomes a footnote, with the colours inside it mapped as well. The second [@
  // has no end and stays as text.
  d.Writef("<A[@note \\cf1 x@]B[@ rest>");
  const std::string s = Closed();
  EXPECT_TRUE(before.empty());
  EXPECT_NE(s.find("<\\cf6  a \\cf12 b \\cf17 c \\cf6  d \\f3  e \\f20 f \\\\cf1 g \\cf16>"), std::string::npos) << s;
  EXPECT_NE(s.find("<A{\\super\\chftn{\\footnote\\s17\\widctlpar\\qj\\i\\fs20\\lang1031 {\\super\\chftn}note \\cf6  x}}"
                   "B[@ rest>"),
            std::string::npos)
      << s;
}

TEST_F(RtfDocument, HeadingLevelsTakeTheirStylesAndGoToThePlainCopy) {
  // This option brings the plain copy, report.txt, beside the document.
  options.insert("noform");
  auto& d = OpenWith(kRtfDocTemplate, {"nologo", "nohead"});
  struct Case {
    int level;
    const char* style;
  };
  // The style number is not the level: 5, 6 and 7 go to s20, s17 and s22, and levels 8 and 12
  // carry on at s5 and s9, three below the level.
  const Case cases[] = {{0, "{\\widctlpar\\qj\\b0\\fs20\\lang1031 "}, {1, "{\\s1\\b\\fs36\\lang1031 "},
                        {4, "{\\s4\\sb240"},  {5, "{\\s20\\sb60"}, {6, "{\\s17\\widctlpar"},
                        {7, "{\\s22\\widctlpar"}, {8, "{\\s5\\sb240"}, {12, "{\\s9\\sb240"}};
  for (const Case& c : cases) {
    // The group keeps its formatting in the RTF, while the plain copy holds only its text: "L0{\b
    // x}" becomes "L0x".
    const std::string text = "L" + std::to_string(c.level) + "{\\b x}";
    EXPECT_EQ(d.Absc(c.level, text), 1);
  }
  // Levels run from 0 to 12. Outside them the call gives 0 and writes nothing.
  EXPECT_EQ(d.Absc(13, "never"), 0);
  EXPECT_EQ(d.Absc(-1, "never"), 0);
  EXPECT_EQ(d.Print("printed\r\n"), 1);
  const std::string s = Closed();
  for (const Case& c : cases)
    EXPECT_NE(s.find(std::string(c.style)), std::string::npos) << c.level;
  EXPECT_NE(s.find("L5{\\b x}\\par}\n"), std::string::npos);
  EXPECT_EQ(CountOf(s, "never"), 0u);
  // A blank line stands between headings, but none before the first and none between the last
  // heading and printed text.
  EXPECT_EQ(ReadWhole(folder + "report.txt"),
            "L0x\r\n\r\nL1x\r\n\r\nL4x\r\n\r\nL5x\r\n\r\nL6x\r\n\r\nL7x\r\n\r\nL8x\r\n\r\nL12x\r\nprinted\r\n");
}

TEST_F(RtfDocument, AppendingContinuesTheOldDocument) {
  WriteWhole(docPath, "{\\rtf1 old\\par}\n");
  OpenWith(kRtfDocTemplate, {}, 1);
  std::string s = Closed();
  // The closing brace and the line end after it are cut off, so that new text goes inside the old
  // group.
  EXPECT_EQ(s.rfind("{\\rtf1 old\\par\\par\\pard\n", 0), 0u) << s;
  // The old document has its own head, so no stylesheet, logo or header is written a second time,
  // even without "nologo".
  EXPECT_EQ(CountOf(s, "\\stylesheet"), 0u);
  EXPECT_EQ(CountOf(s, "Korvan\\~"), 0u);
  EXPECT_EQ(CountOf(s, "{\\header"), 0u);

  // Mode 2 asks; "no" writes a new document.
  answer = 0;
  OpenWith(kRtfDocTemplate, {"nologo"}, 2);
  s = Closed();
  ASSERT_FALSE(messages.empty());
  // The first letter tells the kind of box: in these tests A leads a question and W a failure.
  EXPECT_EQ(messages.back(), "A Sollen die Ergebnisse an das vorhandene\nErgebnisdokument angehängt werden?");
  EXPECT_EQ(s.rfind("{\\rtf1\\ansi\\transmf", 0), 0u);

  // A document that does not end with a brace is kept whole.
  WriteWhole(docPath, "damaged");
  OpenWith(kRtfDocTemplate, {}, 1);
  EXPECT_EQ(Closed().rfind("damaged\\par\\pard\n", 0), 0u);
}

TEST_F(RtfDocument, AnAbortedDocumentLeavesTheOldFilesWhole) {
  const std::string oldDoc = "{\\rtf1 the old report\\par}";
  const std::string oldTxt = "old text copy";
  WriteWhole(docPath, oldDoc);
  WriteWhole(folder + "report.txt", oldTxt);
  options.insert("noform");
  auto& d = OpenWith(kRtfDocTemplate);
  EXPECT_EQ(d.Absc(1, "Neu"), 1);
  // The document asks through its callback, so the change reaches it while it is open.
  aborted = true;
  EXPECT_EQ(d.Write("x"), 0);
  // The close reports the failure but still ends the document.
  EXPECT_EQ(d.Close(0), 0);
  EXPECT_FALSE(d.IsOpen());
  // The folder then holds the template and these two files, the three counted below.
  EXPECT_EQ(ReadWhole(docPath), oldDoc);
  EXPECT_EQ(ReadWhole(folder + "report.txt"), oldTxt);
  // No sibling is left behind.
  EXPECT_EQ(sys::ListFolder(folder).size(), 3u);

  // A document given up by a second open before its close: the old file stays.
  aborted = false;
  // This replaces the document behind d, which must not be used from here on.
  auto& again = OpenWith(kRtfDocTemplate);
  again.Absc(1, "first");
  // The second Open drops the unfinished first document. The close after it finishes only
  // other.rtf.
  EXPECT_GT(again.Open(folder + "other.rtf", 0, 1, 1, {"nologo"}), 0);
  EXPECT_EQ(again.Close(0), 1);
  EXPECT_EQ(ReadWhole(docPath), oldDoc);
}

TEST_F(RtfDocument, FailuresAreToldAndGiveZero) {
  // Made without OpenWith, so that the calls below meet a document that was not opened.
  rtfdoc::TRtfDocument d(Env());
  EXPECT_EQ(d.Write("x"), 0);
  EXPECT_EQ(d.Writef("x"), 0);
  EXPECT_EQ(d.Absc(1, "x"), 0);
  EXPECT_EQ(d.Sect(1, {}), 0);
  EXPECT_EQ(d.Close(0), 0);

  params["gets/Vorlage"] = folder + "missing.rtf";
  EXPECT_EQ(d.Open(docPath, 0, 1, 1, {}), 0);
  // One message in all: the calls on the closed document gave 0 without a box.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "W Fehler beim Öffnen der Vorlagedatei:\n" + folder + "missing.rtf\n");

  WriteWhole(tplPath, kRtfDocTemplate);
  params["gets/Vorlage"] = tplPath;
  // The template can be read now, so the failure moves on to creating the output.
  EXPECT_EQ(d.Open(folder + "no/such/folder.rtf", 0, 1, 1, {}), 0);
  EXPECT_EQ(messages.back(), "W Fehler beim Erstellen des Ergebnisdokumentes:\n" + folder +
                                 "no/such/folder.rtf\nMöglicherweise ist es gerade zur Ansicht geöffnet.");

  // Without a path the data file's name is taken; without one, a warning.
  EXPECT_EQ(d.Open("", 0, 1, 1, {}), 0);
  params["file/dpf"] = folder + "data";
  EXPECT_GT(d.Open("", 0, 1, 1, {}), 0);
  EXPECT_EQ(d.OutputPath(), folder + "data.rtf");
  // With this option the name comes from "file/dpfe" and its last character is replaced by r:
  // data.x01 gives data.x0r.
  options.insert("alt");
  params["file/dpfe"] = folder + "data.x01";
  EXPECT_GT(d.Open("", 0, 1, 1, {}), 0);
  EXPECT_EQ(d.OutputPath(), folder + "data.x0r");
}

TEST_F(RtfDocument, SectionsWriteHeaderAndFooterByMode) {
  auto& d = OpenWith(kRtfDocTemplate, {"nologo", "nohead"});
  d.Write("<1>");
  // -3 writes header and footer and lets the section go on without a page break (\sbknone); 2
  // writes the footer alone and no \sbknone. The header comes although the document was opened
  // with "nohead".
  EXPECT_EQ(d.Sect(-3, {"@P=Neu"}), 1);
  d.Write("<2>");
  EXPECT_EQ(d.Sect(2, {}), 1);
  d.Write("<3>");
  const std::string s = Closed();
  const size_t a = s.find("<1>"), b = s.find("<2>"), c = s.find("<3>");
  ASSERT_TRUE(a < b && b < c);
  // Each piece runs from one marker to the next, so it holds just what the Sect call between them
  // wrote.
  const std::string first = s.substr(a, b - a), second = s.substr(b, c - b);
  EXPECT_EQ(first.rfind("<1>\\endnhere\\sect\\sectd\\sbknone{\\header {", 0), 0u) << first;
  EXPECT_NE(first.find(" Neu "), std::string::npos);  // the new directives fill the fields
  EXPECT_NE(first.find("{\\footer {Fuss\\par}}"), std::string::npos);
  EXPECT_EQ(second, "<2>\\endnhere\\sect\\sectd{\\footer {Fuss\\par}}");
}

TEST_F(RtfDocument, CloseConvertsShowsAndDeletesAsAsked) {
  OpenWith(kRtfDocTemplate);
  // -1 shows the document and then deletes it; the viewer still has to find the file when it is
  // called.
  EXPECT_EQ(doc->Close(-1), 1);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0], std::make_pair(docPath, 1));
  EXPECT_TRUE(listedFileExisted);
  EXPECT_FALSE(sys::FileExists(docPath));

  listed.clear();
  OpenWith(kRtfDocTemplate);
  EXPECT_EQ(doc->Close(0), 1);
  EXPECT_TRUE(listed.empty());
  EXPECT_TRUE(sys::FileExists(docPath));
  EXPECT_TRUE(pdfCalls.empty());

  // Show mode 2 asks; 3 takes the setting, which asks when it says 2.
  answer = 1;
  OpenWith(kRtfDocTemplate);
  // "start/Show" is not set yet, and the empty setting leads to the question as well.
  EXPECT_EQ(doc->Close(3), 1);
  EXPECT_EQ(messages.back(), "A Soll das Ergebnisdokument\ndirekt angezeigt werden?");
  EXPECT_EQ(listed.size(), 1u);
  settings["start/Show"] = "0";
  OpenWith(kRtfDocTemplate);
  // Cleared after the opening, so that only boxes from the close would count.
  messages.clear();
  EXPECT_EQ(doc->Close(3), 1);
  EXPECT_TRUE(messages.empty());

  // A PDF that fails is told; the document itself stays.
  pdfWorks = false;
  OpenWith(kRtfDocTemplate);
  // 10 asks for the PDF. Its failure makes the close give 0, although the document is complete on
  // disk.
  EXPECT_EQ(doc->Close(10), 0);
  EXPECT_EQ(pdfCalls.back(), docPath);
  EXPECT_EQ(messages.back(), "W Die Erstellung des Dokumentes\nim PDF-Format ist fehlgeschlagen!");
  EXPECT_TRUE(sys::FileExists(docPath));
}

TEST_F(RtfDocument, GoldenSmallReport) {
  const std::string tpl = ReadWhole(std::string(KORVAN_TEST_DATA) + "/golden_template.rtf");
  // A missing file reads as empty, so this stops the test before it compares against nothing.
  ASSERT_FALSE(tpl.empty());
  auto& d = OpenWith(tpl, {"nologo"});
  d.Absc(1, "Lasten");
  // The letters are UTF-8: \xC3\x9F is ß, here inside a footnote, and \xC5\x91 is ő.
  d.Writef("Text mit \\cf1 Farbe[@Fu\xC3\x9F note@] und \xC5\x91.");
  d.Write("\\par\n");
  // Widths are in centimetres; 2.54 and 5.08 are one and two inches, or 1440 and 2880 twips, with
  // no rounding.
  const double widths[] = {2.54, 5.08};
  d.TableDef(2, widths);
  d.TableFrame(2);
  d.TableText("Nr");
  d.TableText("Wert");
  d.TableFrame(0);
  d.TableNumber("@0", 1.0);
  d.TableNumber("@2", -0.004);
  d.TableEnd();
  // Compared byte for byte, so a wanted change of the output needs a new golden file. The
  // fixture's fixed clock keeps dates and times the same in every run.
  EXPECT_EQ(Closed(), ReadWhole(std::string(KORVAN_TEST_DATA) + "/golden_report.rtf"));
}

}  // namespace
