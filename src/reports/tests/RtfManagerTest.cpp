// The text block store keeps each block's RTF bytes untouched, with a caption
// made from the first words of its text and its style; blocks 658 and 659
// read back byte for byte, and a damaged pair is refused whole, with its
// reason, leaving the file's blocks as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/RichEdit.h"
#include "reports/RtfManager.h"

namespace {

// Checks a store of RTF text blocks through its public calls: caption making, editing by block
// number, saving to and loading from a packed file, and exchange with a rich edit control. Block
// numbers start at 1 and close up after a deletion, so the order of calls in a test decides which
// number stands for which text. The damage cases build the record bytes by hand and write them
// straight into the file, without the store's own save. This helper returns a block's raw bytes,
// so that files are compared byte for byte.
std::string RtfManagerTestBlock(const TPackedFile& file, uint16_t id) {
  std::string bytes(size_t(file.GetBlockSize(id)), '\0');
  if (!bytes.empty()) file.ReadBlock(id, bytes.data(), int64_t(bytes.size()));
  return bytes;
}

// First counts from 1: a record of 1 and 18 covers an 18 byte block exactly, while a First of 0 is
// one of the refused cases.
TRTFTextRec RtfManagerTestRec(int32_t first, int32_t length, int32_t style, const std::string& caption) {
  TRTFTextRec r{};
  r.First = first;
  r.Length = length;
  r.Style = style;
  r.Caption.Set(caption);
  return r;
}

struct RtfCaptionCase {
  const char* text;
  const char* caption;
};

class RtfManagerCaption : public ::testing::TestWithParam<RtfCaptionCase> {};

TEST_P(RtfManagerCaption, JoinsLinesAndCuts) {
  // The cut counts bytes but keeps characters whole. In the last row 1 + 21 x 2 = 43 bytes stay
  // before the dots, because a 22nd two-byte letter would end at byte 45.
  EXPECT_EQ(TRTFManager::MakeCaption(GetParam().text), GetParam().caption);
}

// 20 + 1 + 20 + 1 = 42 characters after two lines, still below 44: the third
// line joins, the caption is then cut to 44 characters and "...", and the
// fourth line is never appended.
INSTANTIATE_TEST_SUITE_P(
    Table, RtfManagerCaption,
    ::testing::Values(
        RtfCaptionCase{"Title\r\nBody\r\nEnd", "Title Body End"},
        RtfCaptionCase{"  \t Report text \r\n\r\n", "Report text"},
        RtfCaptionCase{"12345678901234567890123456789012345678901234567890",
                       "12345678901234567890123456789012345678901234..."},
        RtfCaptionCase{"aaaaaaaaaaaaaaaaaaaa\r\nbbbbbbbbbbbbbbbbbbbb\r\ncccccccccccccccccccc\r\nddd",
                       "aaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbb cc..."},
        RtfCaptionCase{"Old\rMac", "Old Mac"},
        RtfCaptionCase{"Line\nfeed", "Line feed"},
        RtfCaptionCase{"", ""},
        // 1 + 25 x 2 bytes: the cut at 44 bytes would split a character.
        RtfCaptionCase{"x\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                       "\xC3\xA9\xC3\xA9\xC3\xA9",
                       "x\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9..."}));

TEST(RtfManagerRecords, AddCopyReplaceDeleteKeepEachBlocksBytes) {
  TRTFManager m;
  int changes = 0;
  m.OnChanged = [&] { ++changes; };
  const std::string a = "{\\rtf1 first}", b = "{\\rtf1 {\\b second}}";
  // The caption comes from the second argument, not from the RTF: the line break in it becomes a
  // blank.
  EXPECT_EQ(m.AddRtf(a, "First\r\nline", 1), 1);
  EXPECT_EQ(m.AddRtf(b, "Second", 0), 2);
  EXPECT_EQ(m.GetCaption(1), "First line");
  EXPECT_EQ(m.GetStyle(1), 1);
  EXPECT_EQ(m.GetRtf(2), b);

  // Growing block 1 moves block 2's bytes, which stay whole.
  const std::string longer = "{\\rtf1 a much longer first block}";
  m.ReplaceRtf(1, longer, "Longer", 3);
  EXPECT_EQ(m.GetRtf(1), longer);
  EXPECT_EQ(m.GetRtf(2), b);
  EXPECT_EQ(m.GetCaption(1), "Longer");
  EXPECT_EQ(m.GetStyle(1), 3);

  // A copy goes to the end and takes the next number, with the bytes, caption and style of its
  // source.
  EXPECT_EQ(m.CopyBlock(1), 3);
  EXPECT_EQ(m.GetRtf(3), longer);
  EXPECT_EQ(m.GetCaption(3), "Longer");
  EXPECT_EQ(m.GetStyle(3), 3);

  // The later blocks move down by one: the second text becomes block 1 and the copy becomes block
  // 2. The checks below use these new numbers.
  m.Delete(1);
  EXPECT_EQ(m.BlockCount(), 2);
  EXPECT_EQ(m.GetRtf(1), b);
  EXPECT_EQ(m.GetRtf(2), longer);
  // Two additions, one replacement, one copy and one deletion make 5 notices. The count is checked
  // before the caption and style are set, so this test fixes nothing about notices from those two
  // calls.
  EXPECT_EQ(changes, 5);

  m.SetCaption(1, std::string(60, 'k'));
  // A caption set directly is cut to 47 characters without dots. That is the same length as a made
  // caption at its longest, 44 + 3.
  EXPECT_EQ(m.GetCaption(1), std::string(47, 'k'));
  m.SetStyle(2, kCoverTextStyle);
  EXPECT_EQ(m.GetStyle(2), kCoverTextStyle);

  // The stream starts with other text so that GetStream has to write the block over its beginning,
  // and the position must be back at 0 for the read below to find it.
  std::stringstream s("old contents that are longer than the block");
  m.GetStream(1, s);
  EXPECT_EQ(s.tellg(), 0);
  std::string read(b.size(), '\0');
  s.read(read.data(), std::streamsize(read.size()));
  EXPECT_EQ(read, b);
}

TEST(RtfManagerRecords, InvalidNumbersReadEmptyAndChangeNothing) {
  TRTFManager m;
  m.AddRtf("{\\rtf1 x}", "x", 2);
  int changes = 0;
  // Hooked up after the one addition, so that the count stays 0 unless a call with an invalid
  // number reports a change.
  m.OnChanged = [&] { ++changes; };
  // With one block in the store, 0 and -1 lie below the range, 2 is the first number past it and
  // 1000 is far outside.
  for (int32_t b : {0, -1, 2, 1000}) {
    EXPECT_EQ(m.GetCaption(b), "");
    EXPECT_EQ(m.GetStyle(b), 0);
    EXPECT_EQ(m.GetRtf(b), "");
    m.ReplaceRtf(b, "{\\rtf1 y}", "y", 5);
    m.SetCaption(b, "y");
    m.SetStyle(b, 5);
    m.Delete(b);
    EXPECT_EQ(m.CopyBlock(b), 0);
  }
  EXPECT_EQ(m.BlockCount(), 1);
  EXPECT_EQ(m.GetRtf(1), "{\\rtf1 x}");
  EXPECT_EQ(changes, 0);
}

TEST(RtfManagerBlocks, RoundTripIsByteStable) {
  TRTFManager m;
  m.AddRtf("{\\rtf1 \\'e9t\\'e9}", "\xC3\xA9t\xC3\xA9", 1);
  m.AddRtf("", "", 0);
  m.AddRtf("{\\rtf1 cover}", "Cover", kCoverTextStyle);
  // Taking out the empty middle block makes the cover text block 2, and the save then works on a
  // store that has already been through a deletion.
  m.Delete(2);
  TPackedFile file;
  file.Create();
  m.SaveToModelFile(file);
  // Two records of 60 bytes, 120 in all. The size is part of the file format, so a change to the
  // record's layout shows up here.
  EXPECT_EQ(file.GetBlockSize(kTextBlockRecordsBlock), 2 * 60);

  TRTFManager back;
  std::string error;
  ASSERT_TRUE(back.LoadFromModelFile(file, error)) << error;
  ASSERT_EQ(back.BlockCount(), 2);
  EXPECT_EQ(back.GetRtf(1), "{\\rtf1 \\'e9t\\'e9}");
  EXPECT_EQ(back.GetCaption(1), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(back.GetStyle(2), kCoverTextStyle);

  // Saving what was just loaded must give the same records and the same text bytes, so loading may
  // not reorder or rewrite anything.
  TPackedFile again;
  again.Create();
  back.SaveToModelFile(again);
  EXPECT_EQ(RtfManagerTestBlock(again, kTextBlockRecordsBlock), RtfManagerTestBlock(file, kTextBlockRecordsBlock));
  EXPECT_EQ(RtfManagerTestBlock(again, kTextBlockBytesBlock), RtfManagerTestBlock(file, kTextBlockBytesBlock));
}

TEST(RtfManagerBlocks, AbsentBlocksReadAsAnEmptyStore) {
  TPackedFile file;
  file.Create();
  TRTFManager m;
  std::string error;
  EXPECT_TRUE(m.LoadFromModelFile(file, error));
  EXPECT_EQ(m.BlockCount(), 0);
}

struct RtfDamageCase {
  const char* what;
  std::vector<TRTFTextRec> records;
  int64_t cutRecordBytes;  // bytes dropped from the end of block 658
};

class RtfManagerDamage : public ::testing::TestWithParam<RtfDamageCase> {};

TEST_P(RtfManagerDamage, IsRefusedWholeAndTheFileKeepsItsBlocks) {
  const std::string bytes = "{\\rtf1 0123456789}";  // 18 bytes
  const RtfDamageCase& c = GetParam();
  // The records go into the file as they lie in memory, so their layout has to be that of the
  // stored block.
  std::string index(reinterpret_cast<const char*>(c.records.data()), c.records.size() * sizeof(TRTFTextRec));
  // Dropping 1 byte from a single record leaves 59, which is no whole number of records.
  index.resize(index.size() - size_t(c.cutRecordBytes));
  TPackedFile file;
  file.Create();
  file.WriteBlock(kTextBlockRecordsBlock, index.data(), int64_t(index.size()));
  file.WriteBlock(kTextBlockBytesBlock, bytes.data(), int64_t(bytes.size()));

  TRTFManager m;
  // Filled beforehand to show that a refused load empties the store: neither the earlier block nor
  // part of the damaged ones remains.
  m.AddRtf("{\\rtf1 before}", "before", 1);
  std::string error;
  EXPECT_FALSE(m.LoadFromModelFile(file, error)) << c.what;
  EXPECT_NE(error.find("658"), std::string::npos) << error;
  EXPECT_EQ(m.BlockCount(), 0);
  EXPECT_EQ(m.SubItemTotal(), 0);
  EXPECT_EQ(RtfManagerTestBlock(file, kTextBlockRecordsBlock), index);
  EXPECT_EQ(RtfManagerTestBlock(file, kTextBlockBytesBlock), bytes);
}

TRTFTextRec RtfLongCaption() {
  TRTFTextRec r = RtfManagerTestRec(1, 4, 0, "x");
  // Written straight into the record: 48 is one more than the 47 characters that SetCaption keeps.
  r.Caption.len = 48;
  return r;
}

// The text block has 18 bytes, so a valid run lies within 1 to 18. First 10 with length 10 ends at
// 19, one byte too far. The two overlapping runs, 1 to 10 and 5 to 14, each fit alone but share
// bytes 5 to 10.
INSTANTIATE_TEST_SUITE_P(
    Table, RtfManagerDamage,
    ::testing::Values(
        RtfDamageCase{"cut record", {RtfManagerTestRec(1, 18, 0, "a")}, 1},
        RtfDamageCase{"run past the bytes", {RtfManagerTestRec(10, 10, 0, "a")}, 0},
        RtfDamageCase{"run before the bytes", {RtfManagerTestRec(0, 5, 0, "a")}, 0},
        RtfDamageCase{"negative length", {RtfManagerTestRec(1, -3, 0, "a")}, 0},
        RtfDamageCase{"overlapping runs", {RtfManagerTestRec(1, 10, 0, "a"), RtfManagerTestRec(5, 10, 0, "b")}, 0},
        RtfDamageCase{"caption too long", {RtfLongCaption()}, 0}));

// Blocks from and into the rich edit control: the text loses its trailing
// blanks and empty lines but keeps its formats, and loads back as it was.
class RtfManagerEditFixture : public ::testing::Test {
 protected:
  void SetUp() override { form.SetBounds(0, 0, 400, 300); }
  TRichEdit* NewEdit() {
    // The form is passed as owner, so the tests do not delete the controls they create.
    auto* e = new TRichEdit(&form);
    e->SetParent(&form);
    e->SetBounds(0, 0, 300, 200);
    return e;
  }
  static TRichRun Run(std::string text, bool bold) {
    TRichRun r;
    r.Format.FontName = "Arial";
    r.Format.Bold = bold;
    r.Text = std::move(text);
    return r;
  }
  TForm form{nullptr};
  TRTFManager m;
};

TEST_F(RtfManagerEditFixture, AddTrimsTheEndKeepsFormatsAndLoadsBack) {
  TRichDocument doc;
  // The end holds each kind of blank to be trimmed: a bold run of blanks and a tab after text, a
  // paragraph of blanks, and a paragraph without runs.
  doc.Paragraphs = {{TRichAlign::raCenter, false, {Run("Bearing", true), Run(" check", false)}},
                    {TRichAlign::raLeft, true, {Run("Load 12 kN", false), Run(" \t ", true)}},
                    {TRichAlign::raLeft, false, {Run("   ", false)}},
                    {TRichAlign::raLeft, false, {}}};
  TRichEdit* edit = NewEdit();
  edit->SetDocument(doc);
  ASSERT_EQ(m.AddFromRichEdit(*edit, 2), 1);
  // The trimming is done in the control itself, not just in the stored copy, which is why its RTF
  // can be compared with the block below.
  EXPECT_EQ(edit->Text(), "Bearing check\nLoad 12 kN");
  EXPECT_EQ(m.GetCaption(1), "Bearing check Load 12 kN");
  EXPECT_EQ(m.GetStyle(1), 2);
  EXPECT_EQ(m.GetRtf(1), edit->SaveRtf());

  TRichDocument trimmed = doc;
  // The expected document is the original without its last two paragraphs and without the blank
  // run after the load text.
  trimmed.Paragraphs.resize(2);
  trimmed.Paragraphs[1].Runs.resize(1);
  TRichEdit* other = NewEdit();
  other->SetText("to be replaced");
  EXPECT_TRUE(m.LoadText(1, *other));
  EXPECT_EQ(other->Document().Paragraphs, trimmed.Paragraphs);
  EXPECT_TRUE(other->Document().Paragraphs[0].Runs[0].Format.Bold);

  CopyRichEditLines(*edit, *other);
  EXPECT_EQ(other->SaveRtf(), edit->SaveRtf());
}

TEST_F(RtfManagerEditFixture, CoverTextIsBlockOneWithStyle100) {
  TRichEdit* edit = NewEdit();
  edit->SetText("Project Alpha\n\n");
  m.SetCoverText(*edit);
  ASSERT_EQ(m.BlockCount(), 1);
  EXPECT_EQ(m.GetStyle(1), kCoverTextStyle);
  EXPECT_EQ(m.GetCaption(1), "Project Alpha");
  edit->SetText("Project Beta");
  // The first call made block 1 in an empty store; this one replaces it, so the count stays at 1.
  m.SetCoverText(*edit);
  ASSERT_EQ(m.BlockCount(), 1);
  EXPECT_EQ(m.GetCaption(1), "Project Beta");
  // Replacing a block that does not exist must not add one.
  m.ReplaceText(5, *edit, 1);
  EXPECT_EQ(m.BlockCount(), 1);
}

TEST_F(RtfManagerEditFixture, InvalidOrUnreadableBlocksLoadNothing) {
  m.AddRtf("this is no RTF", "x", 0);
  TRichEdit* edit = NewEdit();
  edit->SetText("kept");
  // A missing block leaves the control as it was, while an unreadable one, further down, fails too
  // but leaves the control empty. The stored bytes survive the failed load.
  EXPECT_FALSE(m.LoadText(2, *edit));
  EXPECT_EQ(edit->Text(), "kept");
  EXPECT_FALSE(m.LoadText(1, *edit));
  EXPECT_EQ(edit->Text(), "");
  EXPECT_EQ(m.GetRtf(1), "this is no RTF");
}

}  // namespace
