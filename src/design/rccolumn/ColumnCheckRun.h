// The check of the column window's edited section, without the window: the
// driver is given the working cross-section and column section and run, the
// result table gets the section and surface data (TColumnTableRecord), its
// rows are prepared for the design code and checked against the surface,
// and the N levels for the level combo are taken from the driver. The
// window shows the progress, the messages and the combo (ColumnCheckWindow
// in the window library); what stopped a check is in the outcome and in the
// model's error list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnTableRecord.h"

class TColumnResultTable;
class TEUCinoutdrw;
class TKorvDataBase;
class TSzelvenyList;
class TVBOKmtList;

// The error list code under which the column check's entries are shown.
inline constexpr int32_t kColumnCheckErrorList = 20006;
// Caption and message of a row the design code cannot prepare.
inline constexpr int32_t kTextColumnRowCaption = 1427;
inline constexpr int32_t kTextColumnRowRefused = 4337;  // the code's full name
// The smallest bar-to-outline distance of a section without bars, m.
inline constexpr double kColumnNoBarEdgeDistance = 0.035;

// What the column window checks: its working lists (cross-section 1, column
// section SectionIndex), and its buckling data.
struct TColumnCheckSubject {
  TKorvDataBase* Model = nullptr;
  TSzelvenyList* Sections = nullptr;
  TVBOKmtList* Columns = nullptr;
  int32_t SectionIndex = 1;
  double BucklingY = 1;  // buckling factor about y
  double BucklingZ = 1;  // about z
  double Length = 0;     // member length, m
  double NCol = 1;       // the parameter n_col
};

// How a check ended.
struct TColumnCheckOutcome {
  // The surface was computed and read and the model's error list is empty:
  // the results are valid and the check page may be shown.
  bool Valid = false;
  // The driver's message (a damaged output names its file and line); empty
  // when the driver had none.
  std::string Error;
  // Entries the run left in the model's error list (the window shows them
  // under kColumnCheckErrorList).
  int64_t ErrorCount = 0;
  // The first row the design code could not prepare (0: none) and the
  // message for it ("caption|text").
  int32_t RefusedRow = 0;
  std::string RefusedMessage;
  // Rows checked and rows that passed (rows with a negative element field
  // keep their earlier results and are not counted).
  int32_t RowsChecked = 0;
  int32_t RowsPassed = 0;
};

// The smallest distance of a bar centre of column section `section` from the
// outline (outer polygons and holes) of cross-section 1, m; 0.035 without
// bars or outline.
double MinBarEdgeDistance(TSzelvenyList& sections, const TVBOKmtList& columns, int32_t section);

// Zeroes the record and fills it: cross-section 1, the concrete and rebar
// steel of the column section's parameter block, the bar distance, the
// buckling data and the N of the driver's extreme points.
void BuildTableRecord(const TEUCinoutdrw& driver, const TColumnCheckSubject& subject, TColumnTableRecord& record);

// The driver's N levels in its level order (internal force unit).
std::vector<double> ColumnNLevels(const TEUCinoutdrw& driver);
// The level combo's item of a panel: its current level - 1, or -1 when that
// level is not among the driver's levels.
int32_t ColumnNLevelItem(const TEUCinoutdrw& driver, int32_t panel);

// Runs the check (the progress goes to the driver's own callback): the
// model's error list is cleared, the driver prepared with the subject and
// the model's design code and run; with a surface, the table (may be null)
// takes the record, prepares its rows, has every row of an element or of the
// user checked by the driver and marks its results valid. Exceptions of the
// driver go on to the caller.
TColumnCheckOutcome RunColumnCheck(TEUCinoutdrw& driver, TColumnResultTable* table,
                                   const TColumnCheckSubject& subject);
