// What the table print dialog hands the page composer when the user
// confirms: margins, numbering, copies, subtitle, comment, date and print
// file; the pages to print from the typed range (every page with the
// preview off); then the print itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class TComposer;

struct TTablePrintSettings {
  // Margins in mm: left, top, right, bottom.
  std::array<double, 4> MarginsMm{25.4, 20, 20, 20};
  int32_t FirstPageNumber = 1;
  int32_t Copies = 1;
  std::string Subtitle;  // the table subtitle
  std::string Comment;   // the header's comment
  double Date = 0;
  std::string PrintFile;  // empty: the printer
  bool AppendToFile = false;
};

// The settings into the composer (margins in 0.1 mm, rounded).
void ApplyTablePrintSettings(TComposer& composer, const TTablePrintSettings& settings);

// The composer's print list: with the preview on, the range text over the
// pages of the last layout with the filter (false, list empty, when the
// text is not a valid range or names no page); with the preview off emptied, so that every
// page is printed.
bool FillTablePrintList(TComposer& composer, bool previewOn, const std::string& rangeText, int32_t filter);

enum class TTablePrintResult { Printed, BadRange, Failed };

// Settings, print list and print; the composer reports its own errors.
TTablePrintResult PrintTablePages(TComposer& composer, const TTablePrintSettings& settings, bool previewOn,
                                  const std::string& rangeText, int32_t filter);

// Pages of the composer's last layout (L - F + 1).
int32_t TablePrintPageCount(const TComposer& composer);
