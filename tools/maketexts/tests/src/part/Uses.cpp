// A module that uses text ids in every way the check knows. ProgramText(9001)
// in a comment does not count.
#include <cstdint>
#include <string>

std::string ProgramText(int32_t id);
std::string DocumentText(int32_t id);

enum : int32_t { kTextGood = 1, kTextMissing = 9002, kTextRangeFirst = 9003 };
constexpr int32_t kDocTitleText = 9004;
constexpr int32_t kTextAlignVCenter = 9009;  // not a text id

std::string Uses(int32_t k) {
  const char* quoted = "ProgramText(9006)";
  return ProgramText(kTextGood) + ProgramText(9005) + quoted + DocumentText(kDocTitleText) +
         ProgramText(kTextRangeFirst + k) + ProgramText(9007 + k) + DocumentText(2);
}

constexpr int32_t kColourTexts[] = {1, 9010};
