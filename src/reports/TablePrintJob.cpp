/*
 * Moves the confirmed print settings into the page composer, turns the typed range into its print
 * list and starts the print. PrintTablePages runs the three steps in that order; the print dialog
 * calls the first two itself and prints on its own.
 */
#include "reports/TablePrintJob.h"

#include <cmath>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "reports/Composer.h"
#include "reports/PageRange.h"

void ApplyTablePrintSettings(TComposer& composer, const TTablePrintSettings& settings) {
  // Both arrays must use the same side order. Rounding keeps a product just below a whole tenth
  // from losing that tenth.
  for (size_t i = 0; i < settings.MarginsMm.size(); ++i)
    composer.FMargins[i] = int32_t(std::lround(settings.MarginsMm[i] * 10));
  composer.FFirstPageNumber = settings.FirstPageNumber;
  composer.FCopies = settings.Copies;
  composer.SetComment(settings.Subtitle);
  composer.FComment = settings.Comment;
  composer.FDate = settings.Date;
  composer.FPrintFile = settings.PrintFile;
  composer.FAppendToFile = settings.AppendToFile;
}

// Both ends count: pages 3 to 7 are 5 pages.
int32_t TablePrintPageCount(const TComposer& composer) { return composer.FLastPage - composer.FFirstPage + 1; }

bool FillTablePrintList(TComposer& composer, bool previewOn, const std::string& rangeText, int32_t filter) {
  // Cleared before parsing, so a false result leaves the list empty, which the composer would
  // print as every page.
  composer.FPrintList->Clear();
  if (!previewOn) return true;
  std::vector<int32_t> pages;
  if (!ParsePageRange(rangeText, TablePrintPageCount(composer), filter, pages)) return false;
  // A range that names no page (empty, or a run the filter empties) prints
  // nothing rather than every page.
  if (pages.empty()) return false;
  // Range numbers count from the first laid-out page.
  for (int32_t p : pages) composer.FPrintList->Add(p + composer.FFirstPage - 1);
  return true;
}

TTablePrintResult PrintTablePages(TComposer& composer, const TTablePrintSettings& settings, bool previewOn,
                                  const std::string& rangeText, int32_t filter) {
  ApplyTablePrintSettings(composer, settings);
  // A bad range stops the print, but the settings stay in the composer.
  if (!FillTablePrintList(composer, previewOn, rangeText, filter)) return TTablePrintResult::BadRange;
  return composer.Print() ? TTablePrintResult::Printed : TTablePrintResult::Failed;
}
