// Protects the view-state record read from a model file: its layout, and that damaged values are repaired while every other byte stays as read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "ui/views/ViewStateRec.h"

namespace {

// A record that RepairViewState is expected to leave alone. Each damage case starts from it, so a
// repair count of 1 can come only from the one value the case spoils.
TViewStateRec Sound() {
  TViewStateRec r{};
  r.Rect[2] = 0.5f, r.Rect[3] = 1;
  r.Window[2] = 25, r.Window[3] = 15;
  r.Case = r.Step = r.Component = 1;
  for (auto& p : r.Pages) p = TPageRecord{};
  for (int c = 0; c < kComponentCount; ++c) r.ScaleFactors[c] = 1, r.ColourCounts[c] = 15;
  r.Reserved1[3] = 0x5A;  // bytes of unknown use must survive
  r.Reserved2[100] = 0xA5;
  return r;
}

}  // namespace

TEST(ViewStateRecord, SoundRecordStaysByteForByte) {
  TViewStateRec r = Sound();
  // The repair works in place, so the comparison needs this copy. Comparing the whole record also
  // catches a change to a field that no damage case covers.
  const TViewStateRec before = r;
  EXPECT_EQ(RepairViewState(r), 0);
  EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
}

TEST(ViewStateRecord, DamagedValuesAreRepaired) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void(TViewStateRec&)> damage;
    std::function<bool(const TViewStateRec&)> repaired;
  };
  // The panel rectangle is repaired as a unit: one NaN in Rect[1] also turns the sound width 0.5
  // into 1. A colour count that is too high, 1000, is cut to kMaxColourCount and does not fall
  // back to the 15 of the sound record.
  const std::vector<Case> cases = {
      {"NaN panel fraction", [&](TViewStateRec& r) { r.Rect[1] = nan; },
       [](const TViewStateRec& r) { return r.Rect[0] == 0 && r.Rect[1] == 0 && r.Rect[2] == 1 && r.Rect[3] == 1; }},
      {"panel of no width", [](TViewStateRec& r) { r.Rect[2] = r.Rect[0]; },
       [](const TViewStateRec& r) { return r.Rect[2] == 1; }},
      {"infinite window", [](TViewStateRec& r) { r.Window[0] = -HUGE_VAL; },
       [](const TViewStateRec& r) { return r.Window[0] == 0 && r.Window[2] == 0; }},
      {"view kind", [](TViewStateRec& r) { r.ViewKind = 9; }, [](const TViewStateRec& r) { return r.ViewKind == 0; }},
      {"render mode", [](TViewStateRec& r) { r.RenderMode = 200; },
       [](const TViewStateRec& r) { return r.RenderMode == 0; }},
      {"component id", [](TViewStateRec& r) { r.Component = 201; },
       [](const TViewStateRec& r) { return r.Component == 1; }},
      {"page component id", [](TViewStateRec& r) { r.Pages[4].Component = -3; },
       [](const TViewStateRec& r) { return r.Pages[4].Component == 1; }},
      {"NaN level", [&](TViewStateRec& r) { r.Levels[199][30] = nan; },
       [](const TViewStateRec& r) { return r.Levels[199][30] == 0; }},
      {"colour count", [](TViewStateRec& r) { r.ColourCounts[7] = 1000; },
       [](const TViewStateRec& r) { return r.ColourCounts[7] == kMaxColourCount; }},
      {"NaN scale factor", [&](TViewStateRec& r) { r.ScaleFactors[0] = nan; },
       [](const TViewStateRec& r) { return r.ScaleFactors[0] == 1; }},
  };
  for (const Case& c : cases) {
    TViewStateRec r = Sound();
    c.damage(r);
    // The count goes by damaged item, not by fields written: the panel rectangle counts once
    // although several of its numbers are rewritten.
    EXPECT_EQ(RepairViewState(r), 1) << c.name;
    EXPECT_TRUE(c.repaired(r)) << c.name;
    // The marker bytes must outlive a repair too, not just the pass over a sound record.
    EXPECT_EQ(r.Reserved1[3], 0x5A);
    EXPECT_EQ(r.Reserved2[100], 0xA5);
  }
}
