// The table the report and print benchmarks lay out and write: a node number
// column and number columns the owner formats on each read, counting reads.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/vcl/Form.h"
#include "ui/controls/SajatGrid.h"

class TNumberBenchGrid : public TTmrDrawGrid {
 public:
  TNumberBenchGrid(TForm* form, int32_t rows, int32_t columns = 8)
      : TTmrDrawGrid(form), rows_(rows), columns_(columns) {
    if (form) SetParent(form);
    SetupColumns();
    LoadRows();
  }
  void SetupColumns() override {
    SetColumnCount(columns_);
    SetColumn(0, true, false, okInteger, 7, 0, 1, "Node", "", -1);
    for (int32_t c = 1; c < columns_; ++c)
      SetColumn(c, true, false, okFloat, 10, 3, 1, "Value " + std::to_string(c) + "|[kN]", "", -1);
    KeyColumns = 1;
    UpdateVisibleColumns(false);
  }
  void LoadRows() override { SetDataRowCount(rows_); }
  void ReadCell(int32_t row, int32_t column, std::string& text) override {
    ++Reads;
    if (row == 0) {
      GetColumnCaption(column, text);
      return;
    }
    if (column == 0) {
      text = std::to_string(row);
      return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", double((row * 37 + column * 101) % 99991) * 0.125 - 4000.0);
    text = buf;
  }
  int64_t Reads = 0;

 private:
  int32_t rows_, columns_;
};
