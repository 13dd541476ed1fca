// The rich edit control: RTF in and out through the edited document, plain
// text, the selection's formats and paragraph formats.
#include "platform/vcl/Form.h"
#include "platform/vcl/RichEdit.h"

#include <gtest/gtest.h>

namespace {

struct RichEditFixture : ::testing::Test {
  TForm form{nullptr};
  TRichEdit* edit = nullptr;
  void SetUp() override {
    form.SetBounds(0, 0, 400, 300);
    edit = new TRichEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(0, 0, 300, 200);
    form.Show();
  }
};

}  // namespace

TEST_F(RichEditFixture, PlainParagraphsLoadAndSaveByteStable) {
  ASSERT_TRUE(edit->LoadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 One\\par Two\\par}"));
  EXPECT_EQ(edit->Text(), "One\nTwo");
  std::string saved = edit->SaveRtf();
  ASSERT_TRUE(edit->LoadRtf(saved));
  EXPECT_EQ(edit->SaveRtf(), saved);
  EXPECT_EQ(edit->Text(), "One\nTwo");
}
