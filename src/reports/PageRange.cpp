/*
 * Turns a typed page range into a list of pages and works out the state of the page controls and
 * the target of a paging button. ParsePageRange cuts the text at commas, and AddRangeItem reads
 * each piece through RangeNumber, whose 0 falls outside every valid range and so means refusal.
 * Typed numbers count from 1 within the job, while First, Last and Shown are the layout's own page
 * numbers.
 */
#include "reports/PageRange.h"

#include <cstdio>

int32_t RangeNumber(const std::string& text) {
  if (text.empty()) return 0;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
    if (value > INT32_MAX) return 0;
  }
  return int32_t(value);
}

bool AddRangeItem(const std::string& item, int32_t pageCount, int32_t filter, std::vector<int32_t>& pages) {
  const int32_t single = RangeNumber(item);
  if (single >= 1 && single <= pageCount) {
    pages.push_back(single);
    return true;
  }
  // "from-to": the dash after at least one character.
  const size_t dash = item.find('-');
  if (dash == std::string::npos || dash == 0) return false;
  // "5-" leaves an empty end and "1-2-3" the end "2-3"; both read as 0 and are refused.
  const int32_t from = RangeNumber(item.substr(0, dash));
  const int32_t to = RangeNumber(item.substr(dash + 1));
  if (from < 1 || from > pageCount || to < 1 || to > pageCount) return false;
  const int32_t step = from <= to ? 1 : -1;
  for (int32_t p = from;; p += step) {
    const bool odd = p % 2 == 1;
    if (filter == pfEveryPage || (filter == pfOddPages && odd) || (filter == pfEvenPages && !odd))
      pages.push_back(p);
    // Tested after the page is added, so the end belongs to the run in either direction: "9-5"
    // with the odd filter gives 9, 7, 5.
    if (p == to) break;
  }
  return true;
}

bool ParsePageRange(const std::string& text, int32_t pageCount, int32_t filter, std::vector<int32_t>& pages) {
  pages.clear();
  std::string item;
  for (char c : text) {
    if (c == ' ' || c == '\t') continue;
    if (c == ',') {
      if (!AddRangeItem(item, pageCount, filter, pages)) {
        pages.clear();
        return false;
      }
      item.clear();
    } else {
      item += c;
    }
  }
  // An empty rest is accepted, which permits a trailing comma and an empty text; an empty item
  // before a comma, as in "1,,2", fails above.
  if (!item.empty() && !AddRangeItem(item, pageCount, filter, pages)) {
    pages.clear();
    return false;
  }
  return true;
}

TPageControlsState PageControlsState(const TPageControlsInput& in) {
  TPageControlsState s;
  s.Choice = in.Choice;
  s.Filter = in.Filter;
  s.RangeText = in.RangeText;
  const bool several = in.Last > in.First;
  if (in.HasComposer) {
    s.LabelPage = in.Shown - in.First + 1;
    s.LabelPages = in.Last - in.First + 1;
    s.ToolBarVisible = in.PreviewOn && several;
  }
  s.LabelVisible = in.PreviewOn;
  if (!in.HasComposer || !in.PreviewOn) return s;  // the whole page choice disabled

  s.HeadingEnabled = s.AllEnabled = s.CurrentEnabled = true;
  s.FirstEnabled = s.PrevEnabled = in.First < in.Shown;
  s.NextEnabled = s.LastEnabled = in.Shown < in.Last;
  s.RangeEnabled = several;
  // Falls back before the switch, so the text and filter below match the choice really in effect.
  if (s.Choice == pcRange && !s.RangeEnabled) s.Choice = pcAllPages;
  s.FilterEnabled = several;
  if (!several) s.Filter = pfEveryPage;
  char buffer[32];
  switch (s.Choice) {
    case pcAllPages:
      // Counted from 1 whatever the layout's first page: pages 4 to 9 give "1-6", and page 6 shown
      // alone gives "3".
      std::snprintf(buffer, sizeof buffer, "%d-%d", 1, int(in.Last - in.First + 1));
      s.RangeText = buffer;
      break;
    case pcCurrentPage:
      std::snprintf(buffer, sizeof buffer, "%d", int(in.Shown - in.First + 1));
      s.RangeText = buffer;
      s.Filter = pfEveryPage;
      s.FilterEnabled = false;
      break;
    case pcRange:
      s.RangeLabelEnabled = s.RangeTextEnabled = true;
      s.FilterEnabled = true;
      break;
  }
  return s;
}

int32_t PagingTarget(int32_t kind, int32_t first, int32_t last, int32_t shown) {
  switch (kind) {
    case pkReset: return 0;
    case pkFirst: return first < shown ? first : shown;
    case pkPrevious: return first < shown ? shown - 1 : shown;
    case pkNext: return shown < last ? shown + 1 : shown;
    case pkLast: return shown < last ? last : shown;
    default: return shown;
  }
}
