/*
 * Serves the line element tables with two things: telling what kind a cache row is, and looking up
 * facts about a line in the model. The lookups share one range check on the line index and return
 * 0 or an empty string outside it. The finders scan a cache from record 1, and the search by
 * element number first resolves the number to a line index, then uses the same scan.
 */
#include "tables/results/ElementResultRows.h"

#include <cstring>

#include "foundation/geometry/VonalObj.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "sections/SzelvenyRec.h"
#include "tables/model/KVEGrid.h"
#include "tables/results/ResultTableFrame.h"

namespace {

// The beam length quantity; the document text of a heading row's length.
constexpr int32_t kElementRowsLengthQty = 5;
constexpr int32_t kElementRowsLengthText = 645;

bool ElementRowsValidLine(const TKorvDataBase& db, int32_t line) { return line >= 1 && line <= db.Lines().Count(); }

}  // namespace

uint8_t ElementRowKind(int64_t row, int64_t recordCount, int32_t element, int32_t firstMinMaxRow) {
  // The range test comes first because a caller may pass the element of a zeroed record for a row
  // past the cache; element 0 would otherwise read as the extreme heading.
  if (row <= 0 || row > recordCount) return rkEmpty;
  if (element == kElementRowSeparator) return rkSeparator;
  if (element == kElementRowMinMaxHeading) return rkMinMaxHeading;
  // With 10 records and the heading at row 8, which is also firstMinMaxRow, row 7 is data and rows
  // 9 and 10 are extremes.
  return row < firstMinMaxRow ? uint8_t(rkData) : rkMinMax;
}

int32_t ElementNumberOfLine(const TKorvDataBase& db, int32_t line) {
  return ElementRowsValidLine(db, line) ? db.Lines().Attr(line).ElementNumber : 0;
}

int32_t SectionIndexOfLine(const TKorvDataBase& db, int32_t line) {
  return ElementRowsValidLine(db, line) ? db.Lines().Attr(line).Section : 0;
}

std::string SectionNameOfLine(const TKorvDataBase& db, int32_t line) {
  const int32_t section = SectionIndexOfLine(db, line);
  TSzelvenyRec rec{};
  if (section < 1 || !db.Sections().GetSection(section, rec)) return std::string();
  return rec.Name.Get();
}

const TMertekObj* ElementLengthUnit() { return GetQuantityObject(kElementRowsLengthQty); }

std::string ElementLengthText(const TKorvDataBase& db, int32_t line) {
  if (!ElementRowsValidLine(db, line)) return std::string();
  const double length = db.Lines().GetLength(line);
  return Format(DocumentText(kElementRowsLengthText), ResultValueText(ElementLengthUnit(), float(length)));
}

int64_t FindElementRecord(const TSwapFile& cache, int32_t line, size_t elementOffset) {
  // The whole field must fit in a record, so a 4-byte element at offset 4 needs records of at
  // least 8 bytes.
  if (line <= 0 || elementOffset + sizeof(int32_t) > size_t(cache.RecordSize())) return -1;
  const int64_t n = cache.Count();
  for (int64_t i = 1; i <= n; ++i) {
    int32_t at = 0;
    std::memcpy(&at, cache.GetRecordPtr(i) + elementOffset, sizeof at);
    if (at == line) return i;
  }
  return -1;
}

int64_t FindElementRecordByNumber(const TKorvDataBase& db, const TSwapFile& cache, uint8_t lineKind, int32_t number,
                                  size_t elementOffset) {
  const int64_t line = db.Lines().FindByElementNumber(lineKind, number);
  // Records hold 32-bit line indexes, so a larger index could not match and must not be narrowed.
  if (line < 1 || line > INT32_MAX) return -1;
  return FindElementRecord(cache, int32_t(line), elementOffset);
}
