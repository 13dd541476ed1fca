/*
 * Turns a short descriptor, a caption and an optional unit into one SetColumn call on a grid.
 * DefineColumn does the decoding; the other functions look up the texts by id, pick the separator
 * and pass the rest on to it.
 */
#include "tables/model/ColumnDefinitions.h"

#include "foundation/settings/Mertek.h"
#include "foundation/settings/ShellHooks.h"
#include "ui/controls/SajatGrid.h"

namespace {

// The decimals of a column without a unit: those of a new unit.
constexpr int32_t kColumnDefaultDecimals = 2;

}  // namespace

void DefineColumn(TTmrDrawGrid& grid, int32_t col, const std::string& descriptor, const std::string& separator,
                  const std::string& longName, const std::string& caption, int32_t widthChars,
                  const TMertekObj* unit) {
  // The length tests let a descriptor be shorter than its full form: an empty one gives a hidden,
  // read-only, left-aligned column for any real. "TTR+" gives a visible, editable, right-aligned
  // column (alignment 1) of kind okFloatP.
  const bool visible = !descriptor.empty() && descriptor[0] == 'T';
  const bool editable = descriptor.size() > 1 && descriptor[1] == 'T';
  uint8_t alignment = 0;
  if (descriptor.size() > 2) alignment = descriptor[2] == 'C' ? 2 : descriptor[2] == 'R' ? 1 : 0;
  // The plus is sought in the last place, not the fourth, so "TT+" also takes positive reals and,
  // having neither C nor R third, aligns left.
  const uint8_t kind = !descriptor.empty() && descriptor.back() == '+' ? okFloatP : okFloat;
  const std::string symbol = unit ? unit->GetUnitName() : std::string();
  const int32_t decimals = unit ? unit->Decimals : kColumnDefaultDecimals;
  grid.SetColumn(col, visible, editable, kind, widthChars, decimals, alignment, caption + separator + "[" + symbol + "]",
                 longName, -1);
}

void DefineColumnTwoLine(TTmrDrawGrid& grid, int32_t col, const std::string& descriptor, int32_t longNameId,
                         int32_t captionId, int32_t widthChars, const TMertekObj* unit) {
  // Id 0 is caught before the lookup and gives an empty long name; captionId has no such exception
  // and is always looked up.
  DefineColumn(grid, col, descriptor, "|", longNameId != 0 ? ProgramText(longNameId) : std::string(),
               DocumentText(captionId), widthChars, unit);
}

void DefineColumnOneLine(TTmrDrawGrid& grid, int32_t col, const std::string& descriptor, int32_t longNameId,
                         int32_t captionId, int32_t widthChars, const TMertekObj* unit) {
  DefineColumn(grid, col, descriptor, " ", longNameId != 0 ? ProgramText(longNameId) : std::string(),
               DocumentText(captionId), widthChars, unit);
}

void DefineLengthColumn(TTmrDrawGrid& grid, int32_t col, const std::string& descriptor, int32_t longNameId,
                        int32_t captionId, int32_t widthChars, const TMertekObj& lengthUnit) {
  DefineColumn(grid, col, descriptor, " ", ProgramText(longNameId), DocumentText(captionId), widthChars, &lengthUnit);
}
