/*
 * Folds one value per object into a running result by two generic rules, one with a separate state
 * byte and one with reserved marks inside the value, and copies back results that are real. The
 * typed functions built on them only pick the type and its marks.
 */
#include "ui/main/ShellValues.h"

#include "foundation/settings/ShellHooks.h"

namespace {

// Values 5, 5, 7 take the state from 0 to 1 and then to 2, while value stays at the first one, 5.
// State 2 is final.
template <class T>
void MergeState(uint8_t& state, T& value, T newValue) {
  if (state == 0) {
    state = 1;
    value = newValue;
  } else if (state == 1 && !(value == newValue)) {
    state = 2;
  }
}

// Mixed is final, and a real value equal to a mark would be read as that mark. Floats are compared
// exactly.
template <class T>
void MergeMarked(T& value, T newValue, T unset, T mixed) {
  if (value == unset)
    value = newValue;
  else if (!(value == newValue))
    value = mixed;
}

template <class T>
void TakeMarked(T& target, T folded, T unset, T mixed) {
  if (!(folded == unset) && !(folded == mixed)) target = folded;
}

}  // namespace

void MergeByteState(uint8_t& state, uint8_t& value, uint8_t newValue) { MergeState(state, value, newValue); }
void MergeIntState(uint8_t& state, int32_t& value, int32_t newValue) { MergeState(state, value, newValue); }
void MergeSingleState(uint8_t& state, float& value, float newValue) { MergeState(state, value, newValue); }

void MergeIntValue2(int32_t& value, int32_t newValue) { MergeMarked(value, newValue, kIntUnset, kIntMixed); }
void MergeSingleValue2(float& value, float newValue) { MergeMarked(value, newValue, kSingleUnset, kSingleMixed); }
void MergeBoolValue2(uint8_t& value, uint8_t newValue) { MergeMarked(value, newValue, kBoolUnset, kBoolMixed); }
void MergeByteValue2(uint8_t& value, uint8_t newValue) { MergeMarked(value, newValue, kByteUnset, kByteMixed); }

// Folding 1 and then 0 gives 2, which no later value changes.
void MergeCheckState(uint8_t& state, uint8_t newValue) {
  if (state == kCheckMixed) return;
  if (state == kCheckUnset)
    state = newValue;
  else if (state != newValue)
    state = kCheckMixed;
}

void TakeIntValue2(int32_t& target, int32_t folded) { TakeMarked(target, folded, kIntUnset, kIntMixed); }
void TakeSingleValue2(float& target, float folded) { TakeMarked(target, folded, kSingleUnset, kSingleMixed); }
void TakeByteValue2(uint8_t& target, uint8_t folded) { TakeMarked(target, folded, kByteUnset, kByteMixed); }

// Of the real values only 1 gives true.
void TakeBoolValue2(bool& target, uint8_t folded) {
  if (folded != kBoolUnset && folded != kBoolMixed) target = folded == 1;
}

int32_t IfThenInt2(bool flag, int32_t a, int32_t b) { return flag ? a : b; }

void YesNoText(bool flag, std::string& text) { text = ProgramText(flag ? 1269 : 1270); }
