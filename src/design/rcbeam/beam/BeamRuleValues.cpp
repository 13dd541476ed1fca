#include "design/rcbeam/beam/BeamRuleValues.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "loads/data/CodeRecords.h"

namespace {

// Two 32-bit words of the tail, low word first, as one double.
double TailDouble(const std::vector<int32_t>& words, size_t first) {
  const int32_t pair[2] = {words[first], words[first + 1]};
  double v;
  static_assert(sizeof pair == sizeof v);
  std::memcpy(&v, pair, sizeof v);
  return v;
}

}  // namespace

TStasInputTail ReadStasInputTail(const TBeamDesignInput& input) {
  TStasInputTail tail;
  if (input.Options.size() >= 7) {
    tail.BeamType = input.Options[0];
    tail.Mbc = TailDouble(input.Options, 1);
    tail.Mbt = TailDouble(input.Options, 3);
    tail.Xi0 = TailDouble(input.Options, 5);
    return tail;
  }
  if (!input.Options.empty()) tail.BeamType = input.Options[0];
  tail.Mbc = Field<double>(input.Params.b, 99);
  tail.Mbt = Field<double>(input.Params.b, 107);
  tail.Xi0 = Field<double>(input.Params.b, 115);
  return tail;
}

bool AllPositive(std::initializer_list<double> values) {
  for (double v : values)
    if (!(std::isfinite(v) && v > 0)) return false;
  return true;
}
