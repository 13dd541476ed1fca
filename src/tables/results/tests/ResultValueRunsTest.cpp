// The value texts of a run of rows added at once are the texts of the values
// one by one, with their ends, wherever the quick way stops inside the run
// (a value that is not finite, one on a half, one too large), across the
// groups the room is made for, after texts already in the run and for a unit
// that converts by factors, by a division, by its own conversion, in the exponent form, or none.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "tables/results/ResultTableFrame.h"
#include "ui/controls/SajatGrid.h"

namespace {

// A value in a packed record of 7 bytes, at an odd offset, as the caches keep them.
#pragma pack(push, 1)
struct TRecord {
  uint8_t before[3];
  float value;
};
#pragma pack(pop)
static_assert(sizeof(TRecord) == 7);

std::vector<TRecord> Records(const std::vector<float>& values) {
  std::vector<TRecord> records(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    std::memset(records[i].before, 0x55, sizeof records[i].before);
    records[i].value = values[i];
  }
  return records;
}

}  // namespace

TEST(ResultValueRuns, ARunsTextsAreEachValuesText) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // Every kind of stop, at the start, the end and next to each other, in a
  // run longer than two groups.
  std::vector<float> values;
  for (int i = 0; i < 300; ++i) values.push_back(float(i * 37 % 1001 - 500) / 7.0f);
  for (const size_t at : {size_t(0), size_t(63), size_t(64), size_t(65), size_t(128), size_t(200), size_t(299)})
    values[at] = nan;
  values[10] = inf;
  values[11] = -inf;
  values[70] = 0.125f;   // a half at the second decimal
  values[71] = 3.0e15f;  // past the quick way's limit
  values[72] = -0.001f;  // rounds to zero
  values[73] = -0.0f;
  THosszMertek length;
  TEroMertek force;
  THoMertek temperature;
  THosszMertek exponent;
  exponent.ExponentForm = true;
  const struct {
    const char* name;
    TMertekObj* unit;  // none: the general form
    int32_t base, display;
  } units[] = {
      {"by a factor", &length, 4, 4},
      {"by a division", &length, 4, 2},
      {"kN to N", &force, 3, 1},
      {"own conversion", &temperature, 1, 2},
      {"exponent form", &exponent, 4, 1},
      {"no unit", nullptr, 0, 0},
  };
  const std::vector<TRecord> records = Records(values);
  for (const auto& u : units) {
    if (u.unit) {
      u.unit->BaseUnit = u.base;
      u.unit->DisplayUnit = u.display;
    }
    const TResultValueTexts texts(u.unit);
    TCellRun run;
    run.Add("heading");
    size_t used = run.texts.size();
    texts.AddRun(&records[0].value, sizeof(TRecord), records.size(), run, used);
    ASSERT_EQ(run.Count(), values.size() + 1) << u.name;
    ASSERT_LE(used, run.texts.size()) << u.name;
    run.texts.resize(used);
    EXPECT_EQ(run.Text(0), "heading") << u.name;
    for (size_t i = 0; i < values.size(); ++i) {
      char text[kFloatTextMax];
      ASSERT_EQ(run.Text(i + 1), std::string(text, texts.Write(text, values[i]))) << u.name << " " << i;
    }
  }
}
