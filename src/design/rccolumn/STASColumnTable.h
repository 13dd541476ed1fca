// The column result table under the Romanian design code, without its
// window. Every row built from the results is shown on two lines, the first
// for end f and the second for end a; rows added later take one line (end
// f). The code values a row is checked with are not derived by the code but
// typed by the user, per end, into two columns: code values 1 and 2 belong
// to end a, 3 and 4 to end f.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnResultTable.h"

class TMertekObj;

inline constexpr int32_t kSTASTableColumns = 16;
inline constexpr uint16_t kSTASTableLayoutNo = 103;

// Which end a line shows: the first line of a pair (end f), its second line
// (end a), or the single line of a later row (end f).
enum TSTASLineKind : uint8_t { slFirst, slSecond, slSingle };

struct TSTASLine {
  int32_t Row = 0;  // 1-based; past the stored rows: the row being entered
  TSTASLineKind Kind = slSingle;
};

class TSTASColumnTable : public TColumnResultTable {
 public:
  // Without the special rows, and one pair of moments for a new row.
  TSTASColumnTable(TKorvDataBase& db, const TColumnTableUnits& units);

  // The lines of the grid, 1-based: two per row built from the results
  // (ResultRowCount), one per later row.
  int32_t LineCount() const { return ResultRowCount + Rows.Count(); }
  // The row and end of grid line a (a row past the stored ones is the row
  // being entered); row 0 for a line before the first.
  TSTASLine LineAt(int32_t line) const;
  // The grid line where row i starts.
  int32_t FirstLineOfRow(int32_t row) const;

  // The 16 columns for the result case.
  std::vector<TColumnTableColumn> STASColumns() const;
  // Text of a cell; every cell of a first or single line carries the
  // grid's mark for a separator line along its top.
  std::string LineText(int32_t line, int32_t column) const;
  // Value of a cell in internal units (columns 4 and 6 to 13), else 0.
  double LineValue(int32_t line, int32_t column) const;
  // The unit typed values of an editable column are read in (the unit the
  // column shows its values in); nullptr for the other columns.
  const TMertekObj* InputUnit(int32_t column) const;
  // Edit of N (column 4), My (6), Mz (7) or a code value (10, 11) of the
  // line's end by a value in internal units; the answer says what to
  // repaint. A single line stands for both ends of its row, so its edit
  // sets both ends.
  int32_t WriteLineValue(int32_t line, int32_t column, double value, bool intoNewRow, bool validating);
  // Removes the rows of count lines from line first on; the lines of the
  // rows built from the results stay. The number of rows removed.
  int32_t DeleteLines(int32_t first, int32_t count);

  // The user gives the code values: a row is always ready to check.
  bool PrepareCheckValues(TColumnCheckPart& part) override;

 private:
  TColumnForceRow LineRow(const TSTASLine& l) const;
  std::string Text(const TMertekObj* unit, double value) const;
};
