/*
 * Scans the layer list once, reads the tail of each matching name as a number and keeps the
 * largest.
 */
#include "exchange/export/LayerSuffix.h"

#include <charconv>

#include "foundation/background/LayerListFile.h"

namespace {

// A whole text that is an integer with an optional sign and fits 32 bits.
bool LayerSuffixNumber(const std::string& text, int32_t& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars accepts a minus sign but no plus, so a leading plus is stepped over first.
  if (first != last && *first == '+') ++first;
  if (first == last) return false;
  const auto r = std::from_chars(first, last, value);
  // The whole tail must be used up: "12" passes, while "12a" and 3000000000 do not.
  return r.ec == std::errc() && r.ptr == last;
}

}  // namespace

int32_t HighestLayerSuffix(const TLayerListFile& layers, const std::string& prefix) {
  int32_t highest = -1;
  bool found = false;
  for (int32_t i = 1; i <= int32_t(layers.Count()); ++i) {
    TLayerRec r{};
    if (!layers.GetLayer(i, r)) continue;
    const std::string name = r.Name.Get();
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < prefix.size()) continue;
    const size_t underscore = name.rfind('_');
    const std::string tail = underscore == std::string::npos ? std::string() : name.substr(underscore + 1);
    int32_t value = 0;
    if (!LayerSuffixNumber(tail, value)) continue;
    // The first number is taken whatever its value, so a lone "_-5" gives -5 and not -1.
    if (!found || value > highest) highest = value;
    found = true;
  }
  return found ? highest : -1;
}
