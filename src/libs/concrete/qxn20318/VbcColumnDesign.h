// Column and wall design of VBC 1990: the reinforcement of a column section
// for a normal force and moment by section equilibrium, and the column
// routine behind the basics library's column and wall design, which derives
// design moments, materials, slenderness and eccentricities per bending
// direction from the input record and writes the required percentages and
// minimum areas into the result record with numbered messages.
#pragma once

#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/ClauseEntries.h"
#include "libs/concrete/qxbet318/KolWapRecords.h"
#include "libs/concrete/qxn20318/QxnExport.h"

// Reinforcement As of the section model of the layout (a circle of diameter
// b when h is 0) for N (compression negative) and M, and the minimum
// reinforcement As,min. The design moment is at least the minimum moment of
// the section and |M| itself (so N = 0 designs for bending alone); it keeps
// the sign of M, which chooses the tension face of a one-face layout.
// Status 9 for a grade, size or action that is not a usable number, no
// width, or a steel class outside 1 to 5; otherwise the equilibrium search's
// status (1 to 5: As and As,min not written) or that of the minimum
// reinforcement.
QXN_EXPORT void VBC_KOLWAP(const float* fck, const int32_t* kind, const int32_t* r, const int32_t* steelClass,
                           const int32_t* layout, const float* l, const float* b, const float* h, const float* a,
                           const float* N, const float* M, float* As, float* AsMin, float* v, int32_t* status);

// The column routine of code 1. It reaches the basics library through the
// table (a table without those entries leaves both records as they are) and
// exchanges the end moments of a sway column of case 2 in the input record
// so that the larger one comes last. Eccentricities that cannot be formed
// (an arrangement other than 1 to 3, an end condition the slender wall rule
// does not know, a failed second-order rule) record message 93 at level 10,
// and a sway storey that its restraint cannot hold records message 47 at
// level 10; either way nothing is designed (percentages and minimum areas
// 0). A design that the section routine cannot make records 40 + its
// status at level 9, and so does input it cannot take (49: a size, strength,
// force or moment that is not a number, a negative size, no length or
// width).
QXN_EXPORT void VBC_KolWap_Perc(BetonDllTable* table, KolWapInvoer* input, KolWapResultaat* result);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&VBC_KolWap_Perc), concrete::clause::ColumnRoutineFn>);
