// The beam design's messages name their place along the chain: a warning of
// the error list by the x it carries, a failure told for a point by the x
// given as its text; other codes and records without a place read as before.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/ErrorTranslator.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/TextProcs.h"

namespace {

std::string BeamMessage(int32_t code, int32_t value, const std::string& text, std::vector<double> reals) {
  TErrorRec r;
  r.Id = code;
  r.Value = value;
  r.SecondValue = 7;
  r.Text = text;
  r.Reals = std::move(reals);
  std::string message;
  TErrorTranslator(nullptr).Translate(r, false, message);
  return message;
}

TEST(BeamDesignMessages, NameThePlaceAlongTheChain) {
  OpenProgramTexts();
  ASSERT_EQ(ProgramText(47650), "(x = %s m)");
  ASSERT_FALSE(ProgramText(47700).empty());
  const std::string at = " (x = 2.350 m)";
  struct {
    const char* name;
    int32_t code, value;
    std::string text;
    std::vector<double> reals;
    std::string expected;
  } const cases[] = {
      {"warning in the list", 2101, 0, "", {2.35}, ProgramText(4911) + at},
      {"shear warning in the list", 2225, 0, "", {2.35}, ProgramText(4914) + at},
      {"failure told for a point", 2501, 3, "2.350", {}, ProgramText(4912) + at},
      {"failure without a point", 2501, 0, "+", {}, ProgramText(4912)},
      {"failure with the plain marker", 2625, 3, "+", {}, ProgramText(4913)},
      {"torsion failure", 2645, 2, "2.350", {}, ProgramText(4913) + "\n\r(TM/TH + MtM/MtH) > 1" + at},
      // The run's own: a value that is no number, a spacing of zero (at a
      // point), critical zones not applied (the whole chain).
      {"not a number", 2698, 4, "1.000", {}, ProgramText(47700) + " (x = 1.000 m)"},
      {"zero spacing", 2699, 4, "1.000", {}, ProgramText(47701) + " (x = 1.000 m)"},
      {"critical zones", 2401, 0, "", {}, ProgramText(47702)},
      {"a place that is no number", 2101, 0, "", {std::nan("")}, ProgramText(4911)},
      {"another code keeps its text", 2011, 0, "", {2.35}, ProgramText(14541)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BeamMessage(c.code, c.value, c.text, c.reals), c.expected) << c.name;
}

}  // namespace
