// The rich edit control: RTF in and out through the edited document, plain
// text, the selection's formats, paragraph formats and search; an outside
// reader reads what it saves.
#include "platform/vcl/Form.h"
#include "platform/vcl/RichEdit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Puts documents, RTF and plain text into a rich edit and compares what comes back, as whole
// documents and as exact strings. Expected documents are built from runs made here, whose defaults
// match the control's plain text, so a test spells out only what differs. The fixture supplies a
// shown form with one edit, and a second edit on the same form takes over saved RTF to prove that
// nothing is lost. The last test hands a saved file to unrtf.
TRichRun RichEditRun(std::string text, std::string font = "Arial", int32_t size = 20, bool b = false,
                     bool i = false, bool u = false, uint32_t color = kRichAutoColor) {
  // Sizes are in half points: the default of 20 is 10 point type, and a selection set to 14 points
  // is expected as 28.
  return TRichRun{TRichCharFormat{std::move(font), size, b, i, u, color}, std::move(text)};
}

struct RichEditFixture : ::testing::Test {
  TForm form{nullptr};
  TRichEdit* edit = nullptr;
  void SetUp() override {
    form.SetBounds(0, 0, 400, 300);
    edit = NewEdit();
    form.Show();
  }
  // The form is passed as owner and as parent, and no test deletes the control itself.
  TRichEdit* NewEdit() {
    auto* e = new TRichEdit(&form);
    e->SetParent(&form);
    e->SetBounds(0, 0, 300, 200);
    return e;
  }
  // Positions count characters from 0 over the whole text, with each paragraph end as one
  // character. The length is set second because it counts from the start.
  void Select(int start, int length) {
    edit->SetSelStart(start);
    edit->SetSelLength(length);
  }
};

}  // namespace

TEST_F(RichEditFixture, FormattedTextLoadsAndSavesByteStable) {
  TRichDocument doc;
  doc.DefaultFont = "Arial";
  doc.Paragraphs = {
      {TRichAlign::raCenter, false,
       {RichEditRun("Title ", "Times New Roman", 32, true), RichEditRun("in red", "Times New Roman", 32, true, false, false, 0x0000FF)}},
      {TRichAlign::raLeft, false, {}},
      {TRichAlign::raJustify, false,
       {RichEditRun("Plain, "), RichEditRun("italic", "Arial", 20, false, true), RichEditRun(", "),
        RichEditRun("underlined", "Arial", 20, false, false, true), RichEditRun("\ttab\xE2\x80\xA8line {\\} Sz\xC3\xA9p f\xC5\x91 \xE2\x82\xAC")}},
      {TRichAlign::raLeft, true, {RichEditRun("first item", "Courier New", 18)}},
      {TRichAlign::raRight, true, {RichEditRun("second item")}},
      {TRichAlign::raLeft, false, {RichEditRun("after the list")}},
  };
  const std::string rtf = WriteRichRtf(doc);
  ASSERT_TRUE(edit->LoadRtf(rtf));
  EXPECT_EQ(edit->Document(), doc);
  // Loading and saving must give back the same bytes, not merely an equal document.
  EXPECT_EQ(edit->SaveRtf(), rtf);
  EXPECT_FALSE(edit->Modified);
  // In plain text the line separator inside a paragraph becomes a newline like a paragraph's end,
  // the empty paragraph leaves two in a row, and bullets do not appear.
  EXPECT_EQ(edit->Text(),
            "Title in red\n\nPlain, italic, underlined\ttab\nline {\\} Sz\xC3\xA9p f\xC5\x91 \xE2\x82\xAC\n"
            "first item\nsecond item\nafter the list");
  // Another control takes it over unchanged, as text blocks are copied.
  TRichEdit* other = NewEdit();
  ASSERT_TRUE(other->LoadRtf(edit->SaveRtf()));
  EXPECT_EQ(other->SaveRtf(), rtf);
}

TEST_F(RichEditFixture, UnreadableInputLeavesTheControlAsItWas) {
  edit->SetText("kept");
  // Set by hand so that a failed load which cleared the flag would be noticed.
  edit->Modified = true;
  // Plain text without an RTF header, nothing at all, and groups nested 100000 deep, which must be
  // refused rather than followed down.
  for (std::string bad : {std::string("kept as plain text"), std::string(), "{\\rtf1 " + std::string(100000, '{')}) {
    EXPECT_FALSE(edit->LoadRtf(bad));
    EXPECT_EQ(edit->Text(), "kept");
    EXPECT_TRUE(edit->Modified);
  }
}

TEST_F(RichEditFixture, EditingFormatsReachTheSavedRtf) {
  // Each of the three kinds of line end counts as one break, and the last one leaves an empty
  // fourth paragraph.
  edit->SetText("Title\r\nbody text\rlast\n");
  EXPECT_EQ(edit->Text(), "Title\nbody text\nlast\n");
  EXPECT_EQ(edit->GetTextLen(), 21);  // 5 + 1 + 9 + 1 + 4 + 1
  Select(6, 4);
  EXPECT_EQ(edit->SelText(), "body");
  edit->SetSelBold(true);
  EXPECT_TRUE(edit->SelBold());
  Select(11, 4);
  edit->SetSelColor(0x0000FF);
  edit->SetSelFontSize(14);
  edit->SetSelFontName("Courier New");
  edit->SetSelItalic(true);
  edit->SetSelUnderline(true);
  EXPECT_EQ(edit->SelFontSize(), 14);
  EXPECT_EQ(edit->SelFontName(), "Courier New");
  // An empty selection is enough for paragraph formats: the caret at 2 centres all of "Title".
  Select(2, 0);
  edit->SetAlignment(TRichAlign::raCenter);
  EXPECT_EQ(edit->Alignment(), TRichAlign::raCenter);
  // "last" starts at 6 + 10 = 16, so 17 is a caret inside it.
  Select(17, 0);
  edit->SetBullet(true);
  EXPECT_TRUE(edit->Bullet());

  TRichDocument expect;
  expect.DefaultFont = "Arial";
  expect.Paragraphs = {
      {TRichAlign::raCenter, false, {RichEditRun("Title")}},
      {TRichAlign::raLeft, false,
       {RichEditRun("body", "Arial", 20, true), RichEditRun(" "),
        RichEditRun("text", "Courier New", 28, false, true, true, 0x0000FF)}},
      {TRichAlign::raLeft, true, {RichEditRun("last")}},
      {TRichAlign::raLeft, false, {}},
  };
  EXPECT_EQ(edit->Document(), expect);
  TRichEdit* other = NewEdit();
  ASSERT_TRUE(other->LoadRtf(edit->SaveRtf()));
  EXPECT_EQ(other->Document(), expect);

  // A bullet taken off; text typed at the caret after a format change takes it.
  Select(17, 0);
  edit->SetBullet(false);
  EXPECT_FALSE(edit->Bullet());
  // The caret stands at the end of "Title" with nothing selected, so bold changes no existing text
  // and applies to what is inserted next.
  Select(5, 0);
  edit->SetSelBold(true);
  edit->SetSelText("!\r\nnew");
  EXPECT_EQ(edit->Text(), "Title!\nnew\nbody text\nlast\n");
  TRichDocument now = edit->Document();
  ASSERT_EQ(now.Paragraphs.size(), 5u);
  // The inserted line break moved "last" from index 2 to 3.
  EXPECT_FALSE(now.Paragraphs[3].Bullet);
  ASSERT_EQ(now.Paragraphs[0].Runs.size(), 2u);
  EXPECT_EQ(now.Paragraphs[0].Runs[1].Text, "!");
  EXPECT_TRUE(now.Paragraphs[0].Runs[1].Format.Bold);
  EXPECT_TRUE(edit->Modified);
  EXPECT_TRUE(edit->CanUndo());
}

TEST_F(RichEditFixture, FindTextKeepsToItsRange) {
  edit->SetText("Beam and beam, BEAMS");
  const int len = edit->GetTextLen();
  struct Case {
    const char* s;
    // The length counts from start, and a match must end inside the range. "beam" at 9 ends at 13,
    // so from 1 a length of 11 misses it and 12 finds it.
    int start, length;
    // With whole set, "beam" from 10 is not found, because the only one left is part of "BEAMS".
    // With match set, the capital at 0 is passed over and 9 is the answer.
    bool whole, match;
    int at;
  };
  const Case cases[] = {
      {"beam", 0, len, false, false, 0},  {"beam", 0, len, false, true, 9},  {"beam", 1, len, false, false, 9},
      {"beam", 10, len, false, false, 15}, {"beam", 10, len, true, false, -1}, {"beam", 0, 4, false, false, 0},
      {"beam", 1, 11, false, false, -1},  {"beam", 1, 12, false, false, 9},  {"", 0, len, false, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.s) + " from " + std::to_string(c.start));
    EXPECT_EQ(edit->FindText(c.s, c.start, c.length, c.whole, c.match), c.at);
  }
}

TEST_F(RichEditFixture, AnOutsideReaderReadsTheSavedRtf) {
  TRichDocument doc;
  doc.Paragraphs = {
      {TRichAlign::raLeft, false,
       {RichEditRun("Bold words", "Arial", 20, true), RichEditRun(" then "), RichEditRun("italic words", "Arial", 20, false, true)}},
      {TRichAlign::raLeft, false, {RichEditRun("Sz\xC3\xA9p f\xC5\x91 {x} \\ end")}},
  };
  edit->SetDocument(doc);
  // A writable array, because mkdtemp replaces the X's in place with the name it has made.
  char dir[] = "/tmp/korvan-richedit-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/text.rtf", out = std::string(dir) + "/text.html";
  std::ofstream(file, std::ios::binary) << edit->SaveRtf();
  const int rc = std::system(("unrtf --html '" + file + "' > '" + out + "' 2>/dev/null").c_str());
  // The shell exits with 127 when it cannot find a command, and system() returns the exit code
  // shifted up by 8 bits. This tells a missing tool from one that failed.
  EXPECT_NE(rc, 127 << 8) << "unrtf is not installed (scripts/install-deps installs unrtf)";
  ASSERT_EQ(rc, 0);
  std::stringstream html;
  html << std::ifstream(out).rdbuf();
  const std::string h = html.str();
  EXPECT_NE(h.find("<b>Bold words</b>"), std::string::npos) << h;
  // The reader closes the italic after the paragraph's end.
  EXPECT_NE(h.find("<i>italic words"), std::string::npos) << h;
  EXPECT_NE(h.find(" then "), std::string::npos) << h;
  // unrtf writes the first accented letter as a named entity and the second by its number, U+0151
  // = 337. The braces and the backslash must come back without their RTF escapes.
  EXPECT_NE(h.find("Sz&eacute;p f&#337; {x} \\ end"), std::string::npos) << h;
  std::system(("rm -rf '" + std::string(dir) + "'").c_str());
}
