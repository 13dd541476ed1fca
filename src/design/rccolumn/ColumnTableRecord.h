// What the column window hands the result table before a check: the working
// cross-section, its materials, the column's buckling data and the extreme
// points of the interaction surface. The table writes each row's forces into
// RowValues before it asks the design code for the row's values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/properties/MaterialRecords.h"
#include "sections/SzelvenyRec.h"

#pragma pack(push, 1)
struct TColumnTableRecord {
  TSzelvenyRec Section;        // working cross-section 1
  TMaterialRec Concrete;       // the parameter block's concrete
  TRebarSteelRec Steel;        // the parameter block's rebar steel
  double BarAxisDistance;      // smallest distance of a bar centre from the outline, m
  double NAtMinN;              // N of the surface point with the smallest N
  double RowValues[5];         // N, My f, Mz f, My a, Mz a of the row being prepared
  double BucklingY;            // buckling factor about y
  double BucklingZ;            // about z
  double Length;               // member length, m
  double NCol;                 // the parameter n_col
  double NAtMinMy, NAtMaxMy;   // N of the surface points with the smallest and largest My
  double NAtMinMz, NAtMaxMz;
};
#pragma pack(pop)

static_assert(sizeof(TSzelvenyRec) == 306);
static_assert(offsetof(TColumnTableRecord, Concrete) == 306);
static_assert(offsetof(TColumnTableRecord, Steel) == 639);
static_assert(offsetof(TColumnTableRecord, BarAxisDistance) == 715);
static_assert(offsetof(TColumnTableRecord, RowValues) == 731);
static_assert(sizeof(TColumnTableRecord) == 715 + 15 * 8);
