// The rules of the print file list and of the printer's status line, without
// a window: the order chosen files are listed in, deleting a selection, the
// row under a dragged entry, the end of a long list, the copies' bounds and
// which state bit names the printer's state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "reports/PrintFileList.h"

namespace {

using PrintFileListNames = std::vector<std::string>;

TEST(PrintFileList, ChosenFilesJoinFromTheLastToTheFirst) {
  struct Case {
    PrintFileListNames before, chosen, after;
  };
  const Case cases[] = {
      {{}, {"a", "b", "c"}, {"c", "b", "a"}},
      {{"x"}, {"a", "b"}, {"x", "b", "a"}},
      {{"x"}, {}, {"x"}},
      {{}, {"a"}, {"a"}},
  };
  for (const Case& c : cases) {
    PrintFileListNames list = c.before;
    AppendChosenFiles(list, c.chosen);
    EXPECT_EQ(list, c.after);
  }
}

TEST(PrintFileList, DeletingASelectionSelectsTheEntryNowAtItsFirstRow) {
  struct Case {
    std::vector<bool> selected;
    PrintFileListNames after;
    int32_t select;
  };
  const Case cases[] = {
      // The second and the fourth of five: three stay, the new second is chosen.
      {{false, true, false, true, false}, {"1", "3", "5"}, 1},
      // The last one: the entry now last is chosen.
      {{false, false, false, false, true}, {"1", "2", "3", "4"}, 3},
      // The last two: the row is gone, the last entry is chosen.
      {{false, false, false, true, true}, {"1", "2", "3"}, 2},
      {{true, true, true, true, true}, {}, -1},
      {{}, {"1", "2", "3", "4", "5"}, -1},
      {{true}, {"2", "3", "4", "5"}, 0},
  };
  for (const Case& c : cases) {
    PrintFileListNames list = {"1", "2", "3", "4", "5"};
    EXPECT_EQ(DeleteSelectedEntries(list, c.selected), c.select);
    EXPECT_EQ(list, c.after);
  }
}

TEST(PrintFileList, RowsUnderTheMouseAndTheEndOfTheList) {
  struct RowCase {
    int32_t y, height, top, count, row;
  };
  const RowCase rows[] = {
      {0, 13, 0, 5, 0},   {12, 13, 0, 5, 0}, {13, 13, 0, 5, 1}, {30, 13, 4, 20, 6},
      {500, 13, 0, 5, 4}, {-20, 13, 0, 5, 0}, {10, 13, 0, 0, 0},
  };
  for (const RowCase& r : rows) EXPECT_EQ(PrintFileRowAt(r.y, r.height, r.top, r.count), r.row) << r.y;
  const std::pair<int32_t, int32_t> tops[] = {{0, 0}, {3, 0}, {10, 0}, {11, 1}, {25, 15}};
  for (const auto& [count, top] : tops) EXPECT_EQ(PrintFileEndTopRow(count), top) << count;
  const std::pair<int64_t, int32_t> copies[] = {{-5, 1}, {0, 1}, {1, 1}, {3, 3}, {10000000, 10000000}, {10000001, 10000000}};
  for (const auto& [typed, used] : copies) EXPECT_EQ(ClampPrintFileCopies(typed), used) << typed;
}

TEST(PrintFileList, TheLastStateBitInTheOrderOfTestsNamesTheState) {
  struct Case {
    uint32_t attributes, status;
    int32_t kind, state;
  };
  const Case cases[] = {
      {kPrinterAttributeDefault | kPrinterAttributeLocal, 0, 3778, 3781},
      {kPrinterAttributeNetwork | kPrinterAttributeLocal, 0, 3779, 3781},
      {kPrinterAttributeLocal, kPrinterStatusBusy, 3780, 3782},
      {0, kPrinterStatusDoorOpen, 0, 3783},
      // Paused is tested after paper out: paused shows.
      {kPrinterAttributeLocal, kPrinterStatusPaperOut | kPrinterStatusPaused, 3780, 3797},
      {kPrinterAttributeLocal, kPrinterStatusPaperOut, 3780, 3795},
      // Warming up is the last test of all.
      {kPrinterAttributeLocal, 0x7FFFFF, 3780, 3804},
      {kPrinterAttributeLocal, kPrinterStatusPrinting | kPrinterStatusError, 3780, 3799},
      {kPrinterAttributeLocal, kPrinterStatusOffline | kPrinterStatusNotAvailable, 3780, 3790},
  };
  for (const Case& c : cases) {
    const TPrinterStatusTexts t = PrinterStatusTextIds(c.attributes, c.status);
    EXPECT_EQ(t.Kind, c.kind) << std::hex << c.status;
    EXPECT_EQ(t.State, c.state) << std::hex << c.status;
  }
  ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
  OpenTextTables();
  EXPECT_EQ(PrinterStatusLine(kPrinterAttributeDefault, kPrinterStatusPaused),
            " " + ProgramText(3778) + "; " + ProgramText(3797));
  EXPECT_EQ(PrinterStatusLine(0, 0), " ; " + ProgramText(3781));
  CloseTextTables();
  ProgramDir.clear();
}

}  // namespace
