/*
 * Copies a stored layout record into a column and back, limiting the values on the way in but not
 * on the way out.
 */
#include "tables/model/ColumnLayout.h"

#include <algorithm>

void ApplyLayoutRecord(const TColumnLayoutRec& record, TOszlop& column) {
  column.Visible = record.shown != 0;
  // The record is packed: its fields are copied out before they are bound
  // to references.
  const int32_t width = record.width, decimals = record.decimals;
  column.MaxLength = std::clamp(width, 0, kMaxLayoutChars);
  column.Decimals = std::clamp(decimals, 0, kMaxLayoutDecimals);
  // An alignment above 2 leaves the column's own setting in place.
  if (record.alignment <= 2) column.Alignment = record.alignment;
  // A width outside the range becomes -1 instead of being clamped: 5000 gives -1, not 4000.
  const bool pixels = record.pixelWidth == -1 || (record.pixelWidth >= 0 && record.pixelWidth <= kMaxLayoutPixels);
  column.Width = pixels ? record.pixelWidth : -1;
}

TColumnLayoutRec LayoutRecordOf(const TOszlop& column) {
  return TColumnLayoutRec{uint8_t(column.Visible ? 1 : 0), column.MaxLength, column.Decimals, column.Alignment,
                          column.Width};
}
