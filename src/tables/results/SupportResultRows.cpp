/*
 * Works out which of a support's eight value slots count and carries that through to the cells and
 * columns. SupportRestrainedSlots turns six stiffness flags into slot flags, and
 * KeepRestrainedValues, SupportMinMaxMask and SupportValueCellText take those flags to clear
 * values, mask extremes and blank cells. SetSupportedComponents and ShowSupportedColumns apply
 * table-wide flags to a grid whose components are already set. The functions share no state: what
 * they need comes in as arguments, so a caller must pass the same flags throughout for one row.
 */
#include "tables/results/SupportResultRows.h"

#include <cmath>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/TextMarks.h"
#include "tables/results/ResultTableFrame.h"

namespace {

// Style marks: bold, shaded extreme of rank 1 and of a further rank, a line
// along the top.
constexpr int32_t kSupportRowsBold = -14, kSupportRowsFirstExtreme = -12, kSupportRowsFurtherExtreme = -11;
constexpr int32_t kSupportRowsTopLine = -2;
// Program texts of the row set: many, one or none of the selection, then
// of a part.
constexpr int32_t kSupportRowsSelMany = 3532, kSupportRowsSelOne = 3533, kSupportRowsSelNone = 3534;
constexpr int32_t kSupportRowsPartMany = 3535, kSupportRowsPartOne = 3536, kSupportRowsPartNone = 3537;

// Takes the root of the squares of three slots from the zero-based index first, leaving out the
// free ones. With values 3, 4, 12 and the third free, the result is 5. The sum is kept in double,
// because the square of a large float can overflow a float.
float SupportRowsLength(const float (&values)[kSupportSlotCount], const TSupportSlotFlags& restrained, int first) {
  double sum = 0;
  for (int i = first; i < first + 3; ++i)
    if (restrained[size_t(i)]) sum += double(values[i]) * double(values[i]);
  return float(std::sqrt(sum));
}

}  // namespace

TSupportSlotFlags SupportRestrainedSlots(const bool (&stiff)[6]) {
  TSupportSlotFlags flags{};
  for (size_t i = 0; i < 6; ++i) flags[i] = stiff[i] ? 1 : 0;
  flags[kSupportForceLengthSlot - 1] = (stiff[0] || stiff[1] || stiff[2]) ? 1 : 0;
  flags[kSupportMomentLengthSlot - 1] = (stiff[3] || stiff[4] || stiff[5]) ? 1 : 0;
  return flags;
}

void KeepRestrainedValues(const TSupportSlotFlags& restrained, float (&values)[kSupportSlotCount]) {
  bool allRestrained = true;
  for (size_t i = 0; i < 6; ++i) {
    if (restrained[i]) continue;
    allRestrained = false;
    values[i] = 0;
  }
  // A length of all three restrained components stays as the store gave it
  // (a value that is not finite included).
  if (!allRestrained) {
    // Needed because the stored length still includes the free directions: with x alone restrained
    // and forces 3, 4, 0, a stored 5 becomes 3. One free component anywhere has both lengths
    // worked anew.
    values[kSupportForceLengthSlot - 1] = SupportRowsLength(values, restrained, 0);
    values[kSupportMomentLengthSlot - 1] = SupportRowsLength(values, restrained, 3);
  }
  if (!restrained[kSupportForceLengthSlot - 1]) values[kSupportForceLengthSlot - 1] = 0;
  if (!restrained[kSupportMomentLengthSlot - 1]) values[kSupportMomentLengthSlot - 1] = 0;
}

std::array<bool, kSupportSlotCount> SupportMinMaxMask(const TSupportSlotFlags& restrained) {
  std::array<bool, kSupportSlotCount> mask{};
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = restrained[i] != 0;
  return mask;
}

void SetSupportedComponents(TKVEGrid& grid, const bool (&slots)[kSupportSlotCount]) {
  for (int32_t k = 1; k <= kSupportSlotCount && k <= grid.ComponentCount; ++k) {
    // Flags are kept by display position, not by slot, so the slot is first led through
    // ComponentColumns. A position outside the components is skipped rather than written out of
    // bounds.
    const int32_t position = grid.ComponentColumns[size_t(k - 1)];
    if (position < 0 || position >= grid.ComponentCount) continue;
    grid.MinMaxFlags[size_t(position)] = slots[k - 1];
    grid.ComponentFlags[size_t(position)] = slots[k - 1];
  }
}

void ShowSupportedColumns(TKVEGrid& grid, int32_t firstValueColumn, const bool (&slots)[kSupportSlotCount]) {
  // Starts from the present visibility, so the columns that are not touched below go back
  // unchanged in the single call at the end.
  std::vector<uint8_t> visible(grid.Columns.size());
  for (size_t i = 0; i < visible.size(); ++i) visible[i] = grid.Columns[i].Visible ? 1 : 0;
  for (int32_t k = 1; k <= kSupportSlotCount && k <= grid.ComponentCount; ++k) {
    const int32_t column = firstValueColumn + grid.ComponentColumns[size_t(k - 1)];
    if (column >= 0 && size_t(column) < visible.size()) visible[size_t(column)] = slots[k - 1] ? 1 : 0;
  }
  grid.ApplyColumnVisibility(visible);
}

uint8_t SupportRowKind(bool inCache, int32_t entry, int32_t rank) {
  if (!inCache) return rkEmpty;
  if (entry == kSupportEntryMinMaxHeading) return rkMinMaxHeading;
  if (entry == kSupportEntrySeparator || entry == kSupportEntryGroupHeading) return rkSeparator;
  return rank > 0 ? rkMinMax : uint8_t(rkData);
}

int32_t SupportGroupEntry(const TSwapLong& rows, int64_t r) {
  // Entries of 0 or below are passed over, further headings and separators included. With entries
  // -2, 7, -1, -2, 9, position 1 gives 7 and position 4 gives 9.
  for (int64_t i = r + 1; i <= rows.Count(); ++i) {
    const int32_t v = rows.GetValue(i);
    if (v > 0) return v;
  }
  return 0;
}

int32_t SupportColumnSlot(const TKVEGrid& grid, int32_t column, int32_t firstValueColumn) {
  const int32_t position = column - firstValueColumn;
  if (position < 0 || position >= kSupportSlotCount || position >= grid.ComponentCount) return 0;
  return grid.ComponentSlots[size_t(position)];
}

std::string SupportValueCellText(const TSupportSlotFlags& restrained, const float (&values)[kSupportSlotCount],
                                 int32_t slot, int32_t code, uint8_t side, int32_t rank, uint8_t rowKind,
                                 const TMertekObj* unit) {
  if (slot < 1 || slot > kSupportSlotCount) return std::string();
  // The sign of the code tells an ambiguous extreme and its size the slot: -3 is slot 3,
  // ambiguous.
  const int32_t own = code < 0 ? -code : code;
  const bool ownColumn = own == slot;
  // A free slot can still carry the top line, so that the line runs unbroken across the row, but
  // is never bold.
  if (!restrained[size_t(slot - 1)]) return SupportOtherCellMarks(false, side, rank, rowKind);
  const float v = values[slot - 1];
  // A value that is not finite returns before the marks are added, in its own column too.
  if (!std::isfinite(v)) return ResultValueText(unit, v);
  if (rowKind == rkMinMax) {
    if (ownColumn)
      return ResultValueText(unit, v) + ResultCellMark(rank == 1 ? kSupportRowsFirstExtreme : kSupportRowsFurtherExtreme);
    std::string text = code < 0 ? std::string("*") : ResultValueText(unit, v);
    return text + SupportOtherCellMarks(false, side, rank, rowKind);
  }
  return ResultValueText(unit, v) + SupportOtherCellMarks(ownColumn, side, rank, rowKind);
}

std::string SupportOtherCellMarks(bool ownColumn, uint8_t side, int32_t rank, uint8_t rowKind) {
  // Bold is tested before the top line; the two cannot meet, since they need different row kinds.
  if ((rowKind == rkData || rowKind == rkSeparator) && ownColumn) return ResultCellMark(kSupportRowsBold);
  if (rowKind == rkMinMax && side == 0 && rank == 1) return ResultCellMark(kSupportRowsTopLine);
  return std::string();
}

std::string SupportRowSetText(uint8_t startingSet, int32_t total) {
  if (startingSet == 1)
    return total == 0   ? ProgramText(kSupportRowsPartNone)
           : total == 1 ? ProgramText(kSupportRowsPartOne)
                        : Format(ProgramText(kSupportRowsPartMany), total);
  if (startingSet == 2)
    return total == 0   ? ProgramText(kSupportRowsSelNone)
           : total == 1 ? ProgramText(kSupportRowsSelOne)
                        : Format(ProgramText(kSupportRowsSelMany), total);
  return std::string();
}
