// What the design code derives from a design-force row: the six values of a
// row (equivalent, additional and second-order eccentricities) and the texts
// of the special rows, from the record the column window hands the table.
#pragma once

#include <cstdint>
#include <string>

#include "design/rccolumn/ColumnForceRow.h"
#include "design/rccolumn/ColumnTableRecord.h"
#include "loads/data/DesignRecords.h"

class TDBSzabvanyObj;

// The code's column record of the table record with the row's forces in
// RowValues. The first direction is the one of Mz (eccentricity -Mz / N along
// y): depth along y, Iz, buckling about z; the second the one of My. The
// code reads the area in mm², the moments of inertia in mm⁴, lengths in m,
// forces in kN and the steel's strength and modulus in N/mm².
TColumnCheckRec ColumnCheckRecOf(const TColumnTableRecord& table);

// Writes the part's forces into the record's row values, asks the code for
// the six values and stores them into the part; false when the code cannot
// derive them (the part's values are kept then). A code that gives no values
// leaves them as they were.
bool PrepareRowValues(const TDBSzabvanyObj& code, TColumnTableRecord& table, TColumnCheckPart& part);

// The code's text of a special row (element field -5..-2); empty otherwise.
std::string ColumnRowText(const TDBSzabvanyObj& code, int32_t element, const TColumnTableRecord& table);
