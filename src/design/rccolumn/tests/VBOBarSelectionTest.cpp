// The bar selection rules of the column section editor and the change of
// bars as one undo step: a press on an unselected bar before a drag takes it
// alone or adds it with Shift/Ctrl, select-all follows the palette's mode
// (invert on a section without bars changes nothing), the diameter box
// reads the selected bars' common diameter, and a change that leaves the
// bars as they were records no undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/rccolumn/VBOBarSelection.h"
#include "design/rccolumn/VBOEllSession.h"

namespace {

// Section 1 with the given bars (diameters in mm along a row 0.1 m apart).
void SelBarsOf(TVBOKmtList& list, const std::vector<float>& d) {
  TColumnSectionRec rec{};
  rec.CrossSection = 1;
  list.PutSection(1, rec);
  for (size_t i = 0; i < d.size(); ++i) list.AddBar(1, TColumnBarRec{0.1f * float(i), 0.05f, d[i]});
}

// "1" for each selected bar, "0" for the others.
std::string SelMarks(const TVBOKmtList& list) {
  std::string s;
  for (int32_t j = 1; j <= list.BarCount(1); ++j) s += BarSelected(list, 1, j) ? '1' : '0';
  return s;
}

void SelSet(TVBOKmtList& list, const std::string& marks) {
  for (size_t j = 0; j < marks.size(); ++j) SetBarSelected(list, 1, int32_t(j + 1), marks[j] == '1');
}

struct TSelDragCase {
  const char* name;
  const char* before;
  int32_t pressed;
  bool modifier;  // Shift or Ctrl held
  const char* after;
  bool changed;
};

class VBOBarDragPick : public ::testing::TestWithParam<TSelDragCase> {};

TEST_P(VBOBarDragPick, LeavesTheBarsTheDragMoves) {
  const TSelDragCase& c = GetParam();
  TVBOKmtList list(nullptr);
  SelBarsOf(list, {16, 16, 16, 16});
  SelSet(list, c.before);
  EXPECT_EQ(PickBarForDrag(list, 1, c.pressed, c.modifier), c.changed);
  EXPECT_EQ(SelMarks(list), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VBOBarDragPick,
    ::testing::Values(
        // Without modifiers an unselected bar becomes the selection alone.
        TSelDragCase{"UnselectedAlone", "1100", 3, false, "0010", true},
        // With Shift (or Ctrl) it joins the selection: all selected bars move.
        TSelDragCase{"UnselectedWithShift", "1100", 3, true, "1110", true},
        // A selected bar leaves everything as it is.
        TSelDragCase{"SelectedStays", "1100", 2, false, "1100", false},
        TSelDragCase{"SelectedStaysWithShift", "1100", 1, true, "1100", false},
        TSelDragCase{"NothingSelected", "0000", 4, false, "0001", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct TSelModeCase {
  const char* name;
  uint8_t mode;
  const char* before;
  const char* after;
};

class VBOBarSelectAll : public ::testing::TestWithParam<TSelModeCase> {};

TEST_P(VBOBarSelectAll, FollowsThePalettesMode) {
  const TSelModeCase& c = GetParam();
  TVBOKmtList list(nullptr);
  SelBarsOf(list, {16, 20, 16});
  SelSet(list, c.before);
  SelectAllBars(list, 1, c.mode);
  EXPECT_EQ(SelMarks(list), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, VBOBarSelectAll,
                         ::testing::Values(TSelModeCase{"Select", kVBOSelectMode, "010", "111"},
                                           TSelModeCase{"Deselect", kVBODeselectMode, "110", "000"},
                                           TSelModeCase{"Invert", kVBOInvertMode, "110", "001"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VBOBarSelection, InvertOnASectionWithoutBarsDoesNothing) {
  TVBOKmtList list(nullptr);
  SelBarsOf(list, {});
  SelectAllBars(list, 1, kVBOInvertMode);
  EXPECT_EQ(list.BarCount(1), 0);
  EXPECT_EQ(list.SelectedBarCount(), 0);
}

TEST(VBOBarSelection, ATogglePicksAndDropsOneBar) {
  TVBOKmtList list(nullptr);
  SelBarsOf(list, {16, 16, 16});
  ToggleBarSelection(list, 1, 2);
  EXPECT_EQ(SelMarks(list), "010");
  ToggleBarSelection(list, 1, 2);
  EXPECT_EQ(SelMarks(list), "000");
}

TEST(VBOBarSelection, AShapeTakesTheBarsWhoseCentresItHolds) {
  TVBOKmtList list(nullptr);
  SelBarsOf(list, {16, 16, 16, 16});  // centres at y = 0, 0.1, 0.2, 0.3
  SelSet(list, "1000");
  SelectBarsWhere(list, 1, kVBOSelectMode, [](double y, double) { return y > 0.05 && y < 0.25; });
  EXPECT_EQ(SelMarks(list), "1110");
  SelectBarsWhere(list, 1, kVBOInvertMode, [](double y, double) { return y < 0.15; });
  EXPECT_EQ(SelMarks(list), "0010");
}

struct TSelDiameterCase {
  const char* name;
  const char* selected;
  TVBOSelectedDiameter::TKind kind;
  double d;
};

class VBOSelectedDiameter : public ::testing::TestWithParam<TSelDiameterCase> {};

TEST_P(VBOSelectedDiameter, IsCommonOrMixed) {
  const TSelDiameterCase& c = GetParam();
  TVBOKmtList list(nullptr);
  SelBarsOf(list, {16, 20, 16});
  SelSet(list, c.selected);
  const TVBOSelectedDiameter s = SelectedDiameter(list, 1);
  EXPECT_EQ(s.Kind, c.kind);
  EXPECT_DOUBLE_EQ(s.D, c.d);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VBOSelectedDiameter,
    ::testing::Values(TSelDiameterCase{"Only16", "101", TVBOSelectedDiameter::kCommon, 16},
                      TSelDiameterCase{"Only20", "010", TVBOSelectedDiameter::kCommon, 20},
                      // 16 and 20 mm: the box is emptied.
                      TSelDiameterCase{"Mixed", "110", TVBOSelectedDiameter::kMixed, 0},
                      // Nothing selected: the box keeps what it shows.
                      TSelDiameterCase{"None", "000", TVBOSelectedDiameter::kNone, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VBOBarChange, IsOneUndoStepOnlyWhenTheBarsChanged) {
  TVBOEllSession s(nullptr);
  SelBarsOf(s.Columns, {16});
  s.Data.ResultsValid = true;
  // Nothing changes: no step, the results stay.
  EXPECT_FALSE(ChangeSectionBars(s, "Nothing", [](TVBOKmtList&) {}));
  EXPECT_FALSE(s.CanUndo());
  EXPECT_TRUE(s.Data.ResultsValid);
  // A selection alone is no change of the bars either.
  EXPECT_FALSE(ChangeSectionBars(s, "Select", [](TVBOKmtList& l) { l.SelectAll(true); }));
  EXPECT_FALSE(s.CanUndo());
  // Two bars added in one change: one step, undone at once.
  EXPECT_TRUE(ChangeSectionBars(s, "Two", [](TVBOKmtList& l) {
    l.AddBar(1, TColumnBarRec{0.2f, 0.2f, 20});
    l.AddBar(1, TColumnBarRec{0.3f, 0.2f, 20});
  }));
  EXPECT_FALSE(s.Data.ResultsValid);
  EXPECT_EQ(s.StepName(false), "Two");
  EXPECT_EQ(s.Columns.BarCount(1), 3);
  ASSERT_TRUE(s.Undo());
  EXPECT_EQ(s.Columns.BarCount(1), 1);
  EXPECT_FALSE(s.CanUndo());
  ASSERT_TRUE(s.Redo());
  EXPECT_EQ(s.Columns.BarCount(1), 3);
}

TEST(VBOBarChange, AChangeThatFailsLeavesTheBarsAsTheyWere) {
  TVBOEllSession s(nullptr);
  SelBarsOf(s.Columns, {16, 16});
  EXPECT_THROW(ChangeSectionBars(s, "Fails",
                                 [](TVBOKmtList& l) {
                                   l.AddBar(1, TColumnBarRec{0.2f, 0.2f, 20});
                                   throw std::runtime_error("disk full");
                                 }),
               std::runtime_error);
  EXPECT_EQ(s.Columns.BarCount(1), 2);
  EXPECT_FALSE(s.CanUndo());
}

}  // namespace
