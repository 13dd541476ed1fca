// What the texts read of the program around them: a language text used as a
// format that does not fit its arguments gives an empty part, a value that
// is not a number gives no number, and without a context there is no model.
#include "results/texts/TextContext.h"

#include <gtest/gtest.h>

#include <limits>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"

namespace {

TEST(TextContext, BadFormatsAndValuesGiveEmptyParts) {
  struct TCase {
    const char* format;
    std::string text;
  };
  // A translation with a placeholder of another type or one too many.
  const TCase cases[] = {{"Node %d", "Node 7"}, {"Node %s", ""}, {"%d of %d", ""}, {"", ""}, {"100%%", "100%"}};
  for (const TCase& c : cases) EXPECT_EQ(texts::Fmt(c.format, 7), c.text) << c.format;
  EXPECT_EQ(texts::Fmt("%s", std::string("50% %d")), "50% %d");  // a user's text is an argument
  CreateQuantityObjects();
  EXPECT_EQ(texts::Qv(5, std::numeric_limits<double>::quiet_NaN()), "");
  EXPECT_EQ(texts::Qv(5, std::numeric_limits<double>::infinity()), "");
  EXPECT_EQ(texts::Qv(999, 1.0), "");
  EXPECT_EQ(texts::Qv(5, 2.0), GetQuantityObject(5)->FormatValue(2.0, false));
  FreeQuantityObjects();
  EXPECT_EQ(texts::Qv(5, 2.0), "");
}

TEST(TextContext, NoContextNoModel) {
  SetTextContext(nullptr);
  EXPECT_EQ(TextContext(), nullptr);
  EXPECT_EQ(TextModel(), nullptr);
  const uint64_t before = TextContextGeneration();
  SetTextContext(nullptr);
  EXPECT_GT(TextContextGeneration(), before);
}

}  // namespace
