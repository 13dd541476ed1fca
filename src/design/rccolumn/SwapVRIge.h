// The row store of the column result table: the design-force rows, 1-based,
// and beside them one name per row (the load case or combination that gives
// the row; a single blank otherwise).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnForceRow.h"
#include "foundation/stores/SwapFile.h"

class TSwapVRIge {
 public:
  TSwapVRIge();
  TSwapVRIge(const TSwapVRIge&) = delete;
  TSwapVRIge& operator=(const TSwapVRIge&) = delete;

  int32_t Count() const { return static_cast<int32_t>(rows_.Count()); }
  void Add(const TColumnForceRow& row, const std::string& name);
  void Clear();
  // Removes count rows from first on; rows outside the store are ignored.
  void DeleteRows(int32_t first, int32_t count);

  // A row outside 1 .. Count reads as zeros and an empty name.
  TColumnForceRow Get(int32_t row) const;
  std::string GetName(int32_t row) const;
  int32_t GetElement(int32_t row) const { return Get(row).Element; }
  float GetN(int32_t row) const { return Get(row).Check.N; }
  TColumnCheckPart GetCheckPart(int32_t row) const { return Get(row).Check; }
  // Replaces the check part, the rest of the row kept; ignored outside the store.
  void PutCheckPart(int32_t row, const TColumnCheckPart& part);

  // The first row whose element's number (numberOf(line)) equals number; -1
  // when none. Rows of no element (field 0 or less) never match.
  int32_t FindRowOfElement(int32_t number, const std::function<int32_t(int32_t line)>& numberOf) const;

 private:
  TSwapFile rows_;
  std::vector<std::string> names_;
};
