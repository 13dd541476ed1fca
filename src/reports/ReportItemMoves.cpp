/*
 * Works out where a report item goes when it is moved up, moved down or dropped, and which item to
 * select afterwards, without changing the store. All moves use a list of reports in tree order
 * with their item counts. Positions start at 1; for a move into another report, ToPosition is the
 * item to insert after, 0 meaning the front. Only a result with Valid set describes a move.
 */
#include "reports/ReportItemMoves.h"

#include <algorithm>

#include "reports/Reporter.h"
#include "reports/ReportTree.h"

namespace {

int32_t ReportItemMovesIndexOf(const std::vector<TReportSlot>& slots, int32_t r) {
  for (size_t k = 0; k < slots.size(); ++k)
    if (slots[k].Report == r) return int32_t(k);
  return -1;
}

}  // namespace

std::vector<TReportSlot> ReportSlots(const TReporter& store) {
  std::vector<TReportSlot> slots;
  for (const int32_t r : ReportTreeOrder(store)) slots.push_back({r, store.ItemCount(r)});
  return slots;
}

TReportMove ReportMoveUp(const std::vector<TReportSlot>& slots, int32_t r, int32_t a) {
  TReportMove m;
  const int32_t k = ReportItemMovesIndexOf(slots, r);
  if (k < 0 || a < 1 || a > slots[size_t(k)].Count) return m;
  m.Report = r;
  m.Position = a;
  if (a > 1) {
    m.ToReport = r;
    m.ToPosition = a - 1;
  } else {
    if (k == 0) return m;
    // The item goes after the last one above: with 3 items there, ToPosition is 3 and position 4
    // is selected.
    const TReportSlot& above = slots[size_t(k - 1)];
    m.ToReport = above.Report;
    m.ToPosition = above.Count;
  }
  m.Valid = true;
  m.SelectReport = m.ToReport;
  m.SelectPosition = m.ToReport == r ? m.ToPosition : m.ToPosition + 1;
  return m;
}

TReportMove ReportMoveDown(const std::vector<TReportSlot>& slots, int32_t r, int32_t a) {
  TReportMove m;
  const int32_t k = ReportItemMovesIndexOf(slots, r);
  if (k < 0 || a < 1 || a > slots[size_t(k)].Count) return m;
  m.Report = r;
  m.Position = a;
  if (a < slots[size_t(k)].Count) {
    m.ToReport = r;
    m.ToPosition = a + 1;
    m.SelectPosition = a + 1;
  } else {
    // The last item of the last report has nowhere to go, so Valid stays false.
    if (size_t(k) + 1 >= slots.size()) return m;
    m.ToReport = slots[size_t(k) + 1].Report;
    m.ToPosition = 0;
    m.SelectPosition = 1;
  }
  m.Valid = true;
  m.SelectReport = m.ToReport;
  return m;
}

TReportMove ReportDropMove(const std::vector<TReportSlot>& slots, int32_t r, int32_t a, TReportDropKind kind,
                           int32_t targetReport, int32_t targetPosition) {
  TReportMove m;
  const int32_t k = ReportItemMovesIndexOf(slots, r);
  if (k < 0 || a < 1 || a > slots[size_t(k)].Count) return m;
  int32_t t = targetReport;
  int32_t p = targetPosition;
  // Position 1 makes it first within its own report, but second in another one.
  if (kind == TReportDropKind::OnReport) {
    p = 1;
  } else if (kind == TReportDropKind::OnEmpty) {
    // Empty space means the end of the highest-numbered report, which need not be last in tree
    // order.
    t = 0;
    for (const TReportSlot& s : slots) t = std::max(t, s.Report);
    const int32_t kt = ReportItemMovesIndexOf(slots, t);
    p = kt >= 0 ? slots[size_t(kt)].Count : 0;
  }
  const int32_t kt = ReportItemMovesIndexOf(slots, t);
  if (kt < 0) return m;
  const int32_t targetCount = slots[size_t(kt)].Count;
  m.Report = r;
  m.Position = a;
  m.ToReport = t;
  if (t == r) {
    // The item takes the target's place; it cannot leave its report's run.
    m.ToPosition = std::clamp(p, 1, targetCount);
    // Dropping an item on its own place is no move.
    m.Valid = m.ToPosition != a;
    m.SelectPosition = m.ToPosition;
  } else {
    m.ToPosition = std::clamp(p, 0, targetCount);
    m.Valid = true;
    m.SelectPosition = m.ToPosition + 1;
  }
  m.SelectReport = t;
  return m;
}

int32_t ReportPositionAfterDelete(int32_t count, int32_t a) {
  // With 3 items left, deleting position 2 keeps 2 and deleting 4 gives 3; an empty report gives
  // 0.
  if (a >= 1 && a <= count) return a;
  if (a > 1 && a - 1 <= count) return a - 1;
  return count > 0 && a > count ? count : 0;
}
