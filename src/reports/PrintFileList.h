// The list of print files waiting to be sent and the printer's status line
// of the print file dialog, kept apart from the dialog so that the rules can
// be checked without a window: the order in which chosen files are listed,
// moving and deleting entries, the row under the mouse while an entry is
// dragged, and the words for the printer's attribute and status bits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Attribute bits of a printer.
constexpr uint32_t kPrinterAttributeDefault = 0x4;
constexpr uint32_t kPrinterAttributeNetwork = 0x10;
constexpr uint32_t kPrinterAttributeLocal = 0x40;

// Status bits of a printer.
constexpr uint32_t kPrinterStatusPaused = 0x1;
constexpr uint32_t kPrinterStatusError = 0x2;
constexpr uint32_t kPrinterStatusPendingDeletion = 0x4;
constexpr uint32_t kPrinterStatusPaperJam = 0x8;
constexpr uint32_t kPrinterStatusPaperOut = 0x10;
constexpr uint32_t kPrinterStatusManualFeed = 0x20;
constexpr uint32_t kPrinterStatusPaperProblem = 0x40;
constexpr uint32_t kPrinterStatusOffline = 0x80;
constexpr uint32_t kPrinterStatusIoActive = 0x100;
constexpr uint32_t kPrinterStatusBusy = 0x200;
constexpr uint32_t kPrinterStatusPrinting = 0x400;
constexpr uint32_t kPrinterStatusOutputBinFull = 0x800;
constexpr uint32_t kPrinterStatusNotAvailable = 0x1000;
constexpr uint32_t kPrinterStatusWaiting = 0x2000;
constexpr uint32_t kPrinterStatusProcessing = 0x4000;
constexpr uint32_t kPrinterStatusInitializing = 0x8000;
constexpr uint32_t kPrinterStatusWarmingUp = 0x10000;
constexpr uint32_t kPrinterStatusTonerLow = 0x20000;
constexpr uint32_t kPrinterStatusNoToner = 0x40000;
constexpr uint32_t kPrinterStatusPagePunt = 0x80000;
constexpr uint32_t kPrinterStatusUserIntervention = 0x100000;
constexpr uint32_t kPrinterStatusOutOfMemory = 0x200000;
constexpr uint32_t kPrinterStatusDoorOpen = 0x400000;

// The text ids of the status line: the kind of printer and one state.
struct TPrinterStatusTexts {
  int32_t Kind = 0;   // 3778 default, 3779 network, 3780 local, 0 none
  int32_t State = 0;  // 3781 ready, else the text of the state found last
};
TPrinterStatusTexts PrinterStatusTextIds(uint32_t attributes, uint32_t status);
// The status line as shown: a blank, the kind, ";", a blank and the state.
std::string PrinterStatusLine(uint32_t attributes, uint32_t status);

// The files chosen in one open dialog join the list from the last to the
// first.
void AppendChosenFiles(std::vector<std::string>& list, const std::vector<std::string>& chosen);

// Removes every entry marked in selected (as long as list, or shorter) and
// answers the entry to select then: the one now at the smallest removed row,
// the last one when that row is gone, -1 when the list is empty or nothing
// was removed.
int32_t DeleteSelectedEntries(std::vector<std::string>& list, const std::vector<bool>& selected);

// The list row under a client y while dragging: y / row height (truncated)
// plus the top row, clamped to the entries (0 for an empty list).
int32_t PrintFileRowAt(int32_t y, int32_t rowHeight, int32_t topRow, int32_t count);

// The rows shown at once in list mode, and the top row that shows the end
// of a list of count entries.
constexpr int32_t kPrintFileVisibleRows = 10;
int32_t PrintFileEndTopRow(int32_t count);

// The copies field's bounds.
constexpr int32_t kPrintFileMinCopies = 1;
constexpr int32_t kPrintFileMaxCopies = 10000000;
// A typed number of copies as it is used: within the bounds; a text that is
// no number gives the least.
int32_t ClampPrintFileCopies(int64_t copies);
