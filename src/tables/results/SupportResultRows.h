// What the support force tables (nodal supports, line supports and beds)
// share: the eight value slots (forces x, y, z, moments x, y, z, force vector
// length, moment vector length) of which a row shows only those its support
// restrains; the components no support of the table restrains, neither
// offered for extremes nor shown as columns; the group heading entries of
// the row store (one before each group of a support kind), which are never
// asked for results; and the row kinds, told by the rank.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tables/model/KVEGrid.h"

class TMertekObj;

// Row store and cache entries besides the supports themselves.
inline constexpr int32_t kSupportEntryGroupHeading = -2;
inline constexpr int32_t kSupportEntrySeparator = -1;
inline constexpr int32_t kSupportEntryMinMaxHeading = 0;

inline constexpr int32_t kSupportSlotCount = 8;
inline constexpr int32_t kSupportForceLengthSlot = 7;
inline constexpr int32_t kSupportMomentLengthSlot = 8;

// Flag per value slot (index slot - 1): 1 when restrained.
using TSupportSlotFlags = std::array<uint8_t, kSupportSlotCount>;

// The slots a single support (or bed) restrains, from its six stiffness
// flags: the six components, and each vector length when any of its three
// components is restrained.
TSupportSlotFlags SupportRestrainedSlots(const bool (&stiff)[6]);

// Zeroes the values of the slots not restrained and takes the two vector
// lengths from the restrained components only, so no value of a direction
// the support leaves free enters a cell, a length or an extreme.
void KeepRestrainedValues(const TSupportSlotFlags& restrained, float (&values)[kSupportSlotCount]);

// The mask of a row for the extreme collector (one flag per slot).
std::array<bool, kSupportSlotCount> SupportMinMaxMask(const TSupportSlotFlags& restrained);

// Only a support or bed (an entry above 0) is asked for results; group
// headings, separators and the extreme section's heading never are.
inline bool SupportEntryHasResults(int32_t entry) { return entry > 0; }

// The table-wide flags (slot k - 1: some support of the table restrains
// slot k) applied to the grid's components: for each slot, the component at
// the display position ComponentColumns[k - 1] is offered in the display
// options and gets extreme rows exactly when the slot is restrained. The
// grid's components must be the eight slots in slot order.
void SetSupportedComponents(TKVEGrid& grid, const bool (&slots)[kSupportSlotCount]);

// Shows the value column of slot k (firstValueColumn + ComponentColumns[k -
// 1]) exactly when slots[k - 1]; other columns keep their visibility.
void ShowSupportedColumns(TKVEGrid& grid, int32_t firstValueColumn, const bool (&slots)[kSupportSlotCount]);

// Row kinds by the record: rkEmpty outside the cache, the extreme section's
// heading (entry 0), separators and group headings (entries -1, -2) as
// separators, rows of a rank above 0 as extreme rows, else data rows.
uint8_t SupportRowKind(bool inCache, int32_t entry, int32_t rank);

// The row store entry that the group heading at position r opens (the next
// entry above 0), 0 when none follows.
int32_t SupportGroupEntry(const TSwapLong& rows, int64_t r);

// The value slot a value column shows (0 for other columns): the slot at
// display position column - firstValueColumn.
int32_t SupportColumnSlot(const TKVEGrid& grid, int32_t column, int32_t firstValueColumn);

// The text of a value cell: empty for a slot the row's support does not
// restrain, else the value by its unit object with the marks of the row:
// data and separator rows bold in their own column; extreme rows shaded in
// their own column (rank 1 darker), "*" in the other value columns of an
// ambiguous entry, a line along the top of the first row of each list.
std::string SupportValueCellText(const TSupportSlotFlags& restrained, const float (&values)[kSupportSlotCount],
                                 int32_t slot, int32_t code, uint8_t side, int32_t rank, uint8_t rowKind,
                                 const TMertekObj* unit);

// The marks of a cell that is not a value cell, by the same rules: bold in
// the own column (the kind column of a group heading), a top line on the
// first row of each extreme list.
std::string SupportOtherCellMarks(bool ownColumn, uint8_t side, int32_t rank, uint8_t rowKind);

// The row-set text of a starting set: a part (1) or the selection (2) of
// the supports, with none, one or the count of them; empty for all of them.
std::string SupportRowSetText(uint8_t startingSet, int32_t total);
