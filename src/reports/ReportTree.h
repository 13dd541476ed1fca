// The report window's tree as data: one entry per report in the order of
// the store's sorted names, each with its items in item order, with the
// caption, state index and image each node shows. Filling the tree control
// is then a plain copy of these rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TReporter;

// One item node: its position in the report (from 1), caption, state index
// (kind + 1: 1 page break, 2 table, 3 text, 4 picture), image (the state
// index, or 4 + the snapshot's file kind for a table from a design window)
// and whether its table file or picture file is missing (drawn in red).
struct TReportTreeItem {
  int32_t Position = 0;
  std::string Caption;
  int32_t StateIndex = 0;
  int32_t ImageIndex = 0;
  bool SourceMissing = false;
};

// One report node: the report number, its name and its items.
struct TReportTreeReport {
  int32_t Report = 0;
  std::string Caption;
  std::vector<TReportTreeItem> Items;
};

// The image index of a report node.
inline constexpr int32_t kReportTreeReportImage = 0;

TReportTreeItem ReportTreeItem(const TReporter& store, int32_t r, int32_t position);
// The row of report r with its items.
TReportTreeReport ReportTreeRow(const TReporter& store, int32_t r);
std::vector<TReportTreeReport> ReportTreeRows(const TReporter& store);
// The report numbers in the order the tree shows them.
std::vector<int32_t> ReportTreeOrder(const TReporter& store);
