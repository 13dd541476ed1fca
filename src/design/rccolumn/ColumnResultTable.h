// The column result table without its window: the design-force rows, the row
// being entered, the result case they were built for, the record the column
// window hands over before a check, and what the table's cells show and take.
// The window (TfrmVasTabla) shows it in a table grid.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnForceRow.h"
#include "design/rccolumn/ColumnRowBuilder.h"
#include "design/rccolumn/ColumnTableRecord.h"
#include "design/rccolumn/SwapVRIge.h"

class TKorvDataBase;
class TMertekObj;

inline constexpr int32_t kColumnTableColumns = 22;
inline constexpr uint16_t kColumnTableLayoutNo = 91;

// Repaint answers of the table's edits (the grid's codes).
enum : int32_t { kRefreshNone = 0, kRefreshCell = 1, kRefreshRow = 2, kRefreshAll = 4 };

// The quantities the table shows its values in.
struct TColumnTableUnits {
  const TMertekObj* Length = nullptr;        // positions along the element
  const TMertekObj* Force = nullptr;         // N
  const TMertekObj* Moment = nullptr;        // My, Mz
  const TMertekObj* Eccentricity = nullptr;  // eccentricities and code values
};
// The program's objects (beam length, force, moment and the column tables'
// own eccentricity quantity).
TColumnTableUnits ProgramColumnTableUnits();

// One column as the grid shows it.
enum TColumnCellKind : uint8_t { cckText, cckInteger, cckFloat };
struct TColumnTableColumn {
  bool Visible = true;
  bool Editable = false;
  TColumnCellKind Kind = cckFloat;
  int32_t Width = 8;     // characters
  int32_t Decimals = 0;
  uint8_t Alignment = 1; // 0 left, 1 right, 2 centred
  std::string Caption;
  std::string LongName;
};

class TColumnResultTable {
 public:
  TColumnResultTable(TKorvDataBase& db, const TColumnTableUnits& units);
  virtual ~TColumnResultTable() = default;
  TColumnResultTable(const TColumnResultTable&) = delete;
  TColumnResultTable& operator=(const TColumnResultTable&) = delete;

  TKorvDataBase& Db;
  TColumnTableUnits Units;
  TSwapVRIge Rows;
  TColumnForceRow NewRow{};  // the row being entered or pasted
  TColumnResultCase ResultCase;
  int32_t ResultRowCount = 0;
  bool SpecialRows = true;
  bool TwoEnds = true;
  bool ResultsValid = false;
  bool EntryCancelled = false;
  bool Modified = false;
  TColumnTableRecord TableRecord{};
  std::string SectionName;
  // Elements that gave no rows, one line each (from the last build).
  std::vector<std::string> Errors;
  // Called with a row that was added or changed (the column window checks it).
  std::function<int32_t(int32_t row)> OnRow;

  int32_t CodeId() const;
  // Builds the rows for the result case (load-case rows or extreme rows).
  void BuildRows(const std::function<void(int32_t, int32_t)>& progress = {});

  // The 22 columns for the design code and the result case.
  std::vector<TColumnTableColumn> Columns() const;
  std::string UnitCaption(const TMertekObj* unit) const;
  // The length unit of the moment quantity's internal unit (its name).
  std::string MomentLengthUnitName() const;

  // Text of cell (row, column); a row just past the stored ones is the row
  // being entered.
  std::string CellText(int32_t row, int32_t column) const;
  // Value of cell (row, column) in internal units.
  double CellValue(int32_t row, int32_t column) const;

  // Edit of N (column 5) or a moment (6 to 9) by a value in internal units;
  // the answer says what to repaint. intoNewRow: the grid is entering a new
  // row; validating: the grid only tries a paste.
  int32_t WriteValue(int32_t row, int32_t column, double value, bool intoNewRow, bool validating);

  // Lets the design code derive the part's values; false when it cannot.
  virtual bool PrepareCheckValues(TColumnCheckPart& part);
  // Every row of an element or of the user (element field 0 or more); stops
  // at the first row the code refuses.
  bool PrepareAllRows();
  // Lets check fill the results of every row of an element or of the user
  // (element field 0 or more) and marks the results valid; the rows the
  // check passed whole.
  int32_t CheckAllRows(const std::function<void(TColumnCheckPart&)>& check);
  // The row that stopped the last PrepareAllRows (0 when none).
  int32_t RefusedRow() const { return refusedRow_; }

  // Fills the new-row buffer from the entry form's values (internal units);
  // without the two-ends switch the f end takes the a end's moments.
  void SetNewRowForces(double n, double mya, double mza, double myf, double mzf);
  // Appends the new-row buffer, marks the table modified and reports the row.
  int32_t AppendNewRow();
  // Removes rows; true when some were removed.
  bool DeleteRows(int32_t first, int32_t count);
  void NotifyRowChanged(int32_t row);
  // The first row of the element with that number, -1 when none.
  int32_t FindRowOfElement(int32_t number) const;

  // The element's number (the first field of its attributes), 0 for none.
  int32_t ElementNumber(int32_t line) const;
  // The verdict of a row: 196 passed, 197 failed, 198 not yet checked.
  int32_t VerdictText(const TColumnForceRow& row) const;

 private:
  TColumnForceRow RowAt(int32_t row) const;
  std::string Format(const TMertekObj* unit, double value) const;
  int32_t refusedRow_ = 0;
};
