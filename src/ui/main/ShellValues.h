// Folding the values of several selected objects into one shown value that
// may read as mixed, and taking back only the values that are real: a
// dialog that edits many objects at once starts each field unset, folds in
// every object's value, and writes back only fields that hold one value.
#pragma once

#include <cstdint>
#include <string>

// With a state byte beside the value: 0 unset, 1 one common value, 2 mixed.
void MergeByteState(uint8_t& state, uint8_t& value, uint8_t newValue);
void MergeIntState(uint8_t& state, int32_t& value, int32_t newValue);
void MergeSingleState(uint8_t& state, float& value, float newValue);

// Values that carry their own unset and mixed marks.
constexpr int32_t kIntUnset = 0x0EEEEEEE;
constexpr int32_t kIntMixed = 0x0BABABAB;
constexpr float kSingleUnset = 3.2e-32f;
constexpr float kSingleMixed = 3.3e-33f;
constexpr uint8_t kBoolUnset = 2;
constexpr uint8_t kBoolMixed = 3;
constexpr uint8_t kByteUnset = 254;
constexpr uint8_t kByteMixed = 255;
// A check box's state: 0, 1, 2 mixed (greyed), 3 unset.
constexpr uint8_t kCheckMixed = 2;
constexpr uint8_t kCheckUnset = 3;

void MergeIntValue2(int32_t& value, int32_t newValue);
void MergeSingleValue2(float& value, float newValue);
void MergeBoolValue2(uint8_t& value, uint8_t newValue);
void MergeByteValue2(uint8_t& value, uint8_t newValue);
void MergeCheckState(uint8_t& state, uint8_t newValue);

// The target takes the folded value only when it is neither unset nor mixed.
void TakeIntValue2(int32_t& target, int32_t folded);
void TakeSingleValue2(float& target, float folded);
void TakeBoolValue2(bool& target, uint8_t folded);
void TakeByteValue2(uint8_t& target, uint8_t folded);

int32_t IfThenInt2(bool flag, int32_t a, int32_t b);
// The program's "yes" or "no".
void YesNoText(bool flag, std::string& text);
