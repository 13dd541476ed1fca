// The report window's rules for moving items, as data: which item goes
// where (in the report store's terms, TReporter::MoveItem) and which node is
// selected afterwards, for the up and down commands and for a drop on the
// tree; and which node is selected after an item is deleted.
#pragma once

#include <cstdint>
#include <vector>

class TReporter;

// A report as the tree shows it: its number and item count, in tree order.
struct TReportSlot {
  int32_t Report = 0;
  int32_t Count = 0;
};

// Item Position of Report goes to position ToPosition of ToReport
// (TReporter::MoveItem); then (SelectReport, SelectPosition) is selected.
// Valid false: nothing moves.
struct TReportMove {
  bool Valid = false;
  int32_t Report = 0, Position = 0;
  int32_t ToReport = 0, ToPosition = 0;
  int32_t SelectReport = 0, SelectPosition = 0;
};

// Where a drop lands: on an item node, on a report node, or on empty space.
enum class TReportDropKind { OnItem, OnReport, OnEmpty };

// The reports in tree order with their item counts.
std::vector<TReportSlot> ReportSlots(const TReporter& store);

// Up: a previous sibling swaps places; the first item goes to the end of the
// report shown above (none: nothing moves).
TReportMove ReportMoveUp(const std::vector<TReportSlot>& slots, int32_t r, int32_t a);
// Down: a next sibling swaps places; the last item becomes the first item of
// the report shown below (none: nothing moves).
TReportMove ReportMoveDown(const std::vector<TReportSlot>& slots, int32_t r, int32_t a);
// A drop of item a of report r. On an item node the target is its report and
// position; on a report node that report and position 1; on empty space the
// report with the highest number and its item count. Within one report the
// item takes the target's place, into another report it goes after the
// target position.
TReportMove ReportDropMove(const std::vector<TReportSlot>& slots, int32_t r, int32_t a, TReportDropKind kind,
                           int32_t targetReport, int32_t targetPosition);
// The position selected after item a was deleted from a report that now
// has count items: a when it exists, else a - 1, else 0 (the report node).
int32_t ReportPositionAfterDelete(int32_t count, int32_t a);
