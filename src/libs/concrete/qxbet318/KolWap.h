// Column and wall reinforcement: the input check that collects numbered
// messages in the result record, and the design code's column routine run
// when no message blocks it. Message texts belong to the caller.
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/KolWapRecords.h"
#include "libs/concrete/qxbet318/QxbetExport.h"

// Message levels: 10 blocks the calculation; 8, 5 and 1 warn or note.
constexpr int16_t kKolWapBlocking = 10;
// Codes of the two wall checks, which are also shown as messages through the
// table's message slot: not rectangular, not uniaxially loaded. A headless
// caller, or a table without the slot, sees them here only.
constexpr int16_t kKolWapWallNotRectangular = 90;
constexpr int16_t kKolWapWallNotUniaxial = 91;

// A largest centre spacing (or wall bar spacing) that is not positive: no
// bar layout can be made.
constexpr int16_t kKolWapNoSpacing = 92;
// The column routine has no eccentricities for the arrangement or end
// condition given: nothing is designed.
constexpr int16_t kKolWapNoEccentricity = 93;

// Empties the message list, checks the input and, when no message blocks,
// lets the column routine of the table's code compute the reinforcement (it
// may put the end moments of a sway column in order in the input).
QXBET_EXPORT void BETON_KolWap_Perc(BetonDllTable* table, KolWapInvoer* input, KolWapResultaat* result);
QXBET_EXPORT void BETON_Kolwap_InvoerControle(BetonDllTable* table, const KolWapInvoer* input,
                                              KolWapResultaat* result);
// Lays the bars out from the required areas and percentages the column
// routine left in the result: bars per face, additional bars, their
// spacing and total area, with warnings on spacing, the maximum area and
// minimum diameters.
QXBET_EXPORT void BETON_KolWap_Ontwerp_Wap(BetonDllTable* table, const KolWapInvoer* input, KolWapResultaat* result);
// Appends a message with the input's da unless one of the same code and at
// least this level is there; the tenth entry marks an overflow (code 1,
// level 9) and the count stays at nine.
QXBET_EXPORT void BETON_Kolwap_Add_Error_Warning(BetonDllTable* table, const KolWapInvoer* input,
                                                 KolWapResultaat* result, int32_t code, int32_t level);
