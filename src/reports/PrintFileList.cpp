/*
 * Turns printer bits into a status text and does the arithmetic behind the file list. The
 * functions keep no state between calls: the caller hands in the list, the marks or the mouse
 * position and gets back a changed list, a row or a text. Rows count from 0. The status line is
 * built in two steps, first choosing text ids from the bits and then looking up the words.
 */
#include "reports/PrintFileList.h"

#include <algorithm>

#include "foundation/settings/ShellHooks.h"

namespace {

// The state bits in the order they are tested; the last one set names the
// state.
struct TPrintFileListStateText {
  uint32_t Bit;
  int32_t Text;
};
constexpr TPrintFileListStateText kPrintFileListStates[] = {
    {kPrinterStatusBusy, 3782},          {kPrinterStatusDoorOpen, 3783},     {kPrinterStatusError, 3784},
    {kPrinterStatusInitializing, 3785},  {kPrinterStatusIoActive, 3786},     {kPrinterStatusManualFeed, 3787},
    {kPrinterStatusNoToner, 3788},       {kPrinterStatusNotAvailable, 3789}, {kPrinterStatusOffline, 3790},
    {kPrinterStatusOutOfMemory, 3791},   {kPrinterStatusOutputBinFull, 3792}, {kPrinterStatusPagePunt, 3793},
    {kPrinterStatusPaperJam, 3794},      {kPrinterStatusPaperOut, 3795},     {kPrinterStatusPaperProblem, 3796},
    {kPrinterStatusPaused, 3797},        {kPrinterStatusPendingDeletion, 3798}, {kPrinterStatusPrinting, 3799},
    {kPrinterStatusProcessing, 3800},    {kPrinterStatusTonerLow, 3801},     {kPrinterStatusUserIntervention, 3802},
    {kPrinterStatusWaiting, 3803},       {kPrinterStatusWarmingUp, 3804},
};
constexpr int32_t kPrintFileListReady = 3781;

}  // namespace

TPrinterStatusTexts PrinterStatusTextIds(uint32_t attributes, uint32_t status) {
  TPrinterStatusTexts t;
  // The first match wins, so attributes 0x14 (default and network) give 3778.
  if (attributes & kPrinterAttributeDefault)
    t.Kind = 3778;
  else if (attributes & kPrinterAttributeNetwork)
    t.Kind = 3779;
  else if (attributes & kPrinterAttributeLocal)
    t.Kind = 3780;
  t.State = kPrintFileListReady;
  // Runs through the whole table without stopping: status 0x208 first gives 3782 for busy, then
  // the later paper jam row replaces it with 3794.
  for (const TPrintFileListStateText& s : kPrintFileListStates)
    if (status & s.Bit) t.State = s.Text;
  return t;
}

std::string PrinterStatusLine(uint32_t attributes, uint32_t status) {
  const TPrinterStatusTexts t = PrinterStatusTextIds(attributes, status);
  return " " + (t.Kind ? ProgramText(t.Kind) : std::string()) + "; " + ProgramText(t.State);
}

// Chosen files a, b, c are added as c, b, a behind the entries already there; duplicates are kept.
void AppendChosenFiles(std::vector<std::string>& list, const std::vector<std::string>& chosen) {
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) list.push_back(*it);
}

int32_t DeleteSelectedEntries(std::vector<std::string>& list, const std::vector<bool>& selected) {
  int32_t first = -1;
  std::vector<std::string> kept;
  kept.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    if (i < selected.size() && selected[i]) {
      if (first < 0) first = int32_t(i);
    } else {
      // Moving the strings out is fine because the list is replaced as a whole after the loop.
      kept.push_back(std::move(list[i]));
    }
  }
  list = std::move(kept);
  // Removing rows 1 and 2 of three leaves one entry, so min(1, 0) selects row 0.
  if (first < 0 || list.empty()) return -1;
  return std::min(first, int32_t(list.size()) - 1);
}

int32_t PrintFileRowAt(int32_t y, int32_t rowHeight, int32_t topRow, int32_t count) {
  if (count <= 0) return 0;
  // Division truncates toward zero: with row height 16 and top row 3, y = -5 still gives row 3,
  // while y = -20 gives row 2.
  const int32_t row = (rowHeight > 0 ? y / rowHeight : 0) + topRow;
  return std::clamp(row, 0, count - 1);
}

int32_t PrintFileEndTopRow(int32_t count) {
  return count <= kPrintFileVisibleRows ? 0 : count - kPrintFileVisibleRows;
}

// Clamps in 64 bits before narrowing, so a huge number becomes the maximum instead of wrapping.
int32_t ClampPrintFileCopies(int64_t copies) {
  return int32_t(std::clamp<int64_t>(copies, kPrintFileMinCopies, kPrintFileMaxCopies));
}
