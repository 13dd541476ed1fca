// The program's own RTF for rich text: round trips, byte stability, escapes,
// characters beyond ASCII, other writers' RTF and damaged input.
#include "platform/vcl/RichTextRtf.h"

#include <gtest/gtest.h>

namespace {

TRichRun RichRtfRun(std::string text, std::string font = "Arial", int32_t size = 20) {
  TRichRun r;
  r.Format.FontName = std::move(font);
  r.Format.SizeHalfPt = size;
  r.Text = std::move(text);
  return r;
}

TRichDocument RichRtfDoc(std::vector<TRichParagraph> paras) {
  TRichDocument d;
  d.Paragraphs = std::move(paras);
  return d;
}

TRichDocument RichRtfRead(const std::string& rtf) {
  TRichDocument d;
  std::string err;
  EXPECT_TRUE(ReadRichRtf(rtf, d, &err)) << err;
  return d;
}

}  // namespace

TEST(RichEditRtf, PlainParagraphsRoundTrip) {
  TRichDocument doc = RichRtfDoc({{TRichAlign::raLeft, false, {RichRtfRun("First line")}},
                                  {TRichAlign::raLeft, false, {}},
                                  {TRichAlign::raLeft, false, {RichRtfRun("Third")}}});
  std::string rtf = WriteRichRtf(doc);
  TRichDocument back = RichRtfRead(rtf);
  EXPECT_EQ(back, doc);
  EXPECT_EQ(RichPlainText(back), "First line\n\nThird");
  EXPECT_EQ(WriteRichRtf(back), rtf);
}
