/*
 * Turns the reports of a TReporter into plain rows for a tree, first putting the report numbers in
 * display order and then expanding each report into its items by position. The functions keep no
 * state and only read the store, so a single report or item can be rebuilt alone.
 */
#include "reports/ReportTree.h"

#include "reports/Reporter.h"

TReportTreeItem ReportTreeItem(const TReporter& store, int32_t r, int32_t position) {
  TReportTreeItem item;
  item.Position = position;
  item.Caption = store.GetItemCaption(r, position);
  item.StateIndex = int32_t(store.GetItemKind(r, position)) + 1;
  item.ImageIndex = item.StateIndex;
  if (store.GetItemKind(r, position) == rikTable) {
    const int32_t fileKind = store.GetItemIcon(r, position);
    // A table with icon value 2 gets image 6, while icon value 0 leaves the image equal to the
    // state index, 2.
    if (fileKind != 0) item.ImageIndex = fileKind + 4;
  }
  item.SourceMissing = !store.ItemSourceExists(r, position);
  return item;
}

std::vector<int32_t> ReportTreeOrder(const TReporter& store) {
  std::vector<int32_t> order;
  const int32_t n = store.ReportCount();
  order.reserve(size_t(n > 0 ? n : 0));
  for (int32_t i = 1; i <= n; ++i)
    if (const int32_t r = store.GetReportByOrder(i); r > 0) order.push_back(r);
  return order;
}

TReportTreeReport ReportTreeRow(const TReporter& store, int32_t r) {
  TReportTreeReport report;
  report.Report = r;
  report.Caption = store.GetReportName(r);
  const int32_t n = store.ItemCount(r);
  report.Items.reserve(size_t(n > 0 ? n : 0));
  for (int32_t p = 1; p <= n; ++p) report.Items.push_back(ReportTreeItem(store, r, p));
  return report;
}

std::vector<TReportTreeReport> ReportTreeRows(const TReporter& store) {
  std::vector<TReportTreeReport> rows;
  for (const int32_t r : ReportTreeOrder(store)) rows.push_back(ReportTreeRow(store, r));
  return rows;
}
