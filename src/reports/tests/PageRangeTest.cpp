// The pages a typed range prints (order, direction, odd / even filter on
// runs only, repeats kept) and the texts refused whole; the state of the
// page-choice controls for one and several pages, each choice, the preview
// off; the page each paging button goes to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/PageRange.h"

namespace {

// Each row pairs a typed text with the pages it must give. The odd/even filter acts on runs only:
// "4" keeps page 4 under pfOddPages, while "7-5" under pfEvenPages gives just 6. "5-5" is still a
// run, so the even filter empties it, yet the text is accepted. One trailing comma passes; a
// leading or doubled one is refused.
TEST(PageRangeTest, RangesGiveTheirPagesInOrderOrAreRefusedWhole) {
  struct Case {
    const char* text;
    int32_t pages;
    int32_t filter;
    bool ok;
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      {"1, 3 ,5-7", 9, pfEveryPage, true, {1, 3, 5, 6, 7}},
      {"7-5", 9, pfEvenPages, true, {6}},
      {"4", 9, pfOddPages, true, {4}},
      {"9-5", 9, pfEveryPage, true, {9, 8, 7, 6, 5}},
      {"1-9", 9, pfOddPages, true, {1, 3, 5, 7, 9}},
      {"2,", 9, pfEveryPage, true, {2}},
      {" 3 , 3 ", 9, pfEveryPage, true, {3, 3}},
      {"\t2 -\t4", 9, pfEveryPage, true, {2, 3, 4}},
      {"5-5", 9, pfEvenPages, true, {}},
      {"", 9, pfEveryPage, true, {}},
      {"0", 9, pfEveryPage, false, {}},
      {"10", 9, pfEveryPage, false, {}},
      {"-3", 9, pfEveryPage, false, {}},
      {"3-", 9, pfEveryPage, false, {}},
      {"a", 9, pfEveryPage, false, {}},
      {",2", 9, pfEveryPage, false, {}},
      {"1,,2", 9, pfEveryPage, false, {}},
      {"1,a", 9, pfEveryPage, false, {}},
      {"2-10", 9, pfEveryPage, false, {}},
      {"1-2-3", 9, pfEveryPage, false, {}},
      {"99999999999", 9, pfEveryPage, false, {}},
  };
  for (const Case& c : cases) {
    // The quotes keep an empty text and leading or trailing blanks visible in a failure message.
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    std::vector<int32_t> pages{42};  // emptied first
    EXPECT_EQ(ParsePageRange(c.text, c.pages, c.filter, pages), c.ok);
    // This holds for refused texts too: "1,a" must leave neither the 42 nor the 1 that comes
    // before the bad part.
    EXPECT_EQ(pages, c.expected);
  }
}

TEST(PageRangeTest, PageControlsFollowThePageCountTheChoiceAndThePreview) {
  struct Case {
    const char* name;
    TPageControlsInput in;
    // expected
    bool toolbar, first, next, range;
    // Can differ from the choice put in: a range asked for on a single page falls back to
    // pcAllPages.
    TPageChoice choice;
    // All pages shows the whole span, "1-9", and the current page its number; only pcRange keeps
    // the typed text.
    const char* text;
    bool textEnabled, filterEnabled;
    // While the filter is disabled the state reports pfEveryPage, whatever filter was put in.
    int32_t filter;
    // Counted from the first page, not taken as the page's own number: page 4 of 3..5 is 4 - 3 + 1
    // = 2, of 5 - 3 + 1 = 3 pages.
    int32_t labelPage, labelPages;
  };
  const Case cases[] = {
      {"all of 9, on 1", {true, true, 1, 9, 1, pcAllPages, pfOddPages, "x"},
       true, false, true, true, pcAllPages, "1-9", false, true, pfOddPages, 1, 9},
      {"current of 9, on 4", {true, true, 1, 9, 4, pcCurrentPage, pfEvenPages, "x"},
       true, true, true, true, pcCurrentPage, "4", false, false, pfEveryPage, 4, 9},
      {"range of 9, on 9", {true, true, 1, 9, 9, pcRange, pfEvenPages, "1, 3"},
       true, true, false, true, pcRange, "1, 3", true, true, pfEvenPages, 9, 9},
      {"range of a single page", {true, true, 1, 1, 1, pcRange, pfOddPages, "1"},
       false, false, false, false, pcAllPages, "1-1", false, false, pfEveryPage, 1, 1},
      {"pages 3..5, on 4", {true, true, 3, 5, 4, pcCurrentPage, pfEveryPage, ""},
       true, true, true, true, pcCurrentPage, "2", false, false, pfEveryPage, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TPageControlsState s = PageControlsState(c.in);
    EXPECT_TRUE(s.LabelVisible);
    EXPECT_EQ(s.ToolBarVisible, c.toolbar);
    EXPECT_EQ(s.FirstEnabled, c.first);
    EXPECT_EQ(s.PrevEnabled, c.first);
    EXPECT_EQ(s.NextEnabled, c.next);
    EXPECT_EQ(s.LastEnabled, c.next);
    // These stay enabled even for a single page; only the range choice needs more than one.
    EXPECT_TRUE(s.HeadingEnabled && s.AllEnabled && s.CurrentEnabled);
    EXPECT_EQ(s.RangeEnabled, c.range);
    EXPECT_EQ(s.Choice, c.choice);
    EXPECT_EQ(s.RangeText, c.text);
    EXPECT_EQ(s.RangeTextEnabled, c.textEnabled);
    EXPECT_EQ(s.RangeLabelEnabled, c.textEnabled);
    EXPECT_EQ(s.FilterEnabled, c.filterEnabled);
    EXPECT_EQ(s.Filter, c.filter);
    EXPECT_EQ(s.LabelPage, c.labelPage);
    EXPECT_EQ(s.LabelPages, c.labelPages);
  }
  // With the preview off the whole page choice is disabled and the label hidden.
  TPageControlsInput off{true, false, 1, 9, 2, pcRange, pfOddPages, "1-3"};
  const TPageControlsState s = PageControlsState(off);
  EXPECT_FALSE(s.LabelVisible || s.ToolBarVisible || s.HeadingEnabled || s.AllEnabled || s.CurrentEnabled ||
               s.RangeEnabled || s.RangeLabelEnabled || s.RangeTextEnabled || s.FilterEnabled);
  // Disabling the controls does not replace the typed text.
  EXPECT_EQ(s.RangeText, "1-3");
}

// First, previous, next and last stay within first..last, so previous on page 1 gives 1 and next
// on page 9 gives 9. Reset gives 0, which lies outside the pages 1..9.
TEST(PageRangeTest, PagingGoesToItsPageOrStays) {
  struct Case {
    int32_t kind, first, last, shown, expected;
  };
  const Case cases[] = {
      {pkFirst, 1, 9, 5, 1},    {pkFirst, 1, 9, 1, 1},    {pkPrevious, 1, 9, 5, 4}, {pkPrevious, 1, 9, 1, 1},
      {pkNext, 1, 9, 5, 6},     {pkNext, 1, 9, 9, 9},     {pkLast, 1, 9, 5, 9},     {pkLast, 1, 9, 9, 9},
      {pkReset, 1, 9, 5, 0},    {pkNext, 1, 1, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PagingTarget(c.kind, c.first, c.last, c.shown), c.expected)
        << c.kind << " from " << c.shown << " of " << c.first << ".." << c.last;
}

}  // namespace
