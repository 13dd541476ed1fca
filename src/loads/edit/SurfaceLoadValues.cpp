/*
 * Translates a stored load's direction letter and projection byte to and from the dialog's
 * direction number, and sorts element kinds into class bits that decide which components can be
 * entered. For a merged direction, DirectionCode runs per load, FoldDirection merges the codes and
 * ModifyDirectionOf turns the result into the dialog's number. The functions keep no state between
 * calls.
 */
#include "loads/edit/SurfaceLoadValues.h"

#include <algorithm>

#include "foundation/settings/ShellHooks.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/TextHelpers.h"

namespace {

constexpr uint8_t kGlobal = 'G', kLocal = 'L', kKeep = 'X';

}  // namespace

uint8_t ElementClass(uint8_t kind) {
  switch (kind) {
    case 1:
    case 2: return kClassMembrane;
    case 3: return kClassPlate;
    case 4: return kClassShell;
    default: return 0;
  }
}

int32_t DirectionCode(uint8_t letter, uint8_t projection) {
  if (letter == kLocal) return 3;
  return projection == 0 ? 2 : 1;
}

// The caller starts common at 0. Codes 2, 2 leave 2; a following 3 makes it 4, and 4 then stays
// because no load code equals it.
void FoldDirection(int32_t& common, int32_t code) {
  if (common == 0) common = code;
  else if (common != code) common = 4;
}

int32_t ModifyDirectionOf(int32_t common) {
  switch (common) {
    case 1: return 1;
    case 2: return 0;
    case 3: return 2;
    default: return -1;
  }
}

uint8_t LetterOfDirection(int32_t direction) {
  return direction == 0 || direction == 1 ? kGlobal : direction == 2 ? kLocal : kKeep;
}

uint8_t ProjectionOfDirection(int32_t direction) {
  return direction == 1 ? 1 : direction == 0 || direction == 2 ? 0 : 2;
}

// Any letter other than G reads as local, so the keep letter X does not come back as -1.
int32_t DirectionOfLoad(uint8_t letter, uint8_t projection) {
  return letter == kGlobal ? (projection != 0 ? 1 : 0) : 2;
}

bool OffersInPlane(uint8_t classes) {
  return classes == kClassMembrane || classes == kClassShell || classes == (kClassMembrane | kClassShell);
}

bool OffersNormal(uint8_t classes) {
  return classes == kClassPlate || classes == kClassShell || classes == (kClassPlate | kClassShell);
}

// The match is exact, without tolerance, so the value must be the same float that went into the
// list.
int32_t IndexInList(const std::vector<float>& list, float value) {
  const auto it = std::find(list.begin(), list.end(), value);
  return it == list.end() ? -1 : int32_t(it - list.begin());
}

std::string SurfaceComponentCaption(int32_t c, bool global) {
  static constexpr int32_t kGlobalTexts[3] = {3068, 3069, 3070};
  static constexpr int32_t kLocalTexts[3] = {3071, 3072, 3073};
  if (c < 0 || c > 2) return {};
  return ExpandLetterEscapes(ProgramText(global ? kGlobalTexts[c] : kLocalTexts[c]), true);
}

int32_t SurfaceElementNumber(const TDBFeluletObj& surfaces, int64_t s) {
  const int32_t number = s >= 1 && s <= surfaces.Count() ? surfaces.GetElementNumber(s) : 0;
  return number > 0 ? number : int32_t(s);
}
