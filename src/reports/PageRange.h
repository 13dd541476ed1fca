// The choice of pages the table print dialog prints: the range text the
// user types ("1, 3 ,5-7", "9-5") with its odd / even filter, the state of
// the page-choice controls for a layout of pages F..L with page P shown,
// and the page a paging button goes to. Pure functions; the dialog shows
// the controls and the error box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Filter of range items (the dialog's combo index).
enum TPageFilter : int32_t { pfEveryPage = 0, pfOddPages = 1, pfEvenPages = 2 };

// The integer an item's text holds (digits only); 0 when it holds no
// integer, a negative one or one too large to be a page.
int32_t RangeNumber(const std::string& text);

// Appends the pages of one range item (blanks already removed): a single
// page 1..pageCount (never filtered), or "from-to" with both ends in
// 1..pageCount, run upwards or downwards, the filter applied. False for any
// other item; then nothing is appended.
bool AddRangeItem(const std::string& item, int32_t pageCount, int32_t filter, std::vector<int32_t>& pages);

// The whole range text into the list of pages to print (emptied first), in
// the order written; pages may repeat. Blanks are skipped, commas end items,
// a trailing comma is allowed. False when any item is not valid; the list
// then holds no page.
bool ParsePageRange(const std::string& text, int32_t pageCount, int32_t filter, std::vector<int32_t>& pages);

// Which pages the dialog prints.
enum TPageChoice : int32_t { pcAllPages = 0, pcCurrentPage = 1, pcRange = 2 };

// What the page controls show for a laid-out composer.
struct TPageControlsInput {
  bool HasComposer = true;
  bool PreviewOn = true;
  int32_t First = 1;    // F
  int32_t Last = 1;     // L
  int32_t Shown = 1;    // P
  TPageChoice Choice = pcAllPages;
  int32_t Filter = pfEveryPage;
  std::string RangeText;  // kept while a range is chosen
};

struct TPageControlsState {
  bool LabelVisible = false;     // the "page n of m" label
  int32_t LabelPage = 0;         // n = P - F + 1
  int32_t LabelPages = 0;        // m = L - F + 1
  bool ToolBarVisible = false;
  bool FirstEnabled = false, PrevEnabled = false, NextEnabled = false, LastEnabled = false;
  bool HeadingEnabled = false;
  bool AllEnabled = false, CurrentEnabled = false, RangeEnabled = false;
  TPageChoice Choice = pcAllPages;  // falls back to all pages when a range is not possible
  bool RangeLabelEnabled = false;
  bool RangeTextEnabled = false;
  std::string RangeText;
  bool FilterEnabled = false;
  int32_t Filter = pfEveryPage;
};

TPageControlsState PageControlsState(const TPageControlsInput& in);

// Paging kinds (the paging buttons' image numbers, and -1 for a reset).
enum TPagingKind : int32_t { pkReset = -1, pkFirst = 0, pkPrevious = 1, pkNext = 2, pkLast = 3 };

// The page to show after paging from page P of F..L: P itself when the
// button has nowhere to go, 0 after a reset (the next preview starts at F).
int32_t PagingTarget(int32_t kind, int32_t first, int32_t last, int32_t shown);
