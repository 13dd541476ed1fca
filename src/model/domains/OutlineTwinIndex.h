// Which domain's outline is the first contour on its lines. A contour lies
// on the lines of another when it has as many edges and every one of its
// lines is among the other's; the domains are searched in order, each
// domain's outline before its holes. A check that compares each domain's
// outline with every contour before it costs the square of the domains;
// this index finds the outlines before it by their first line and looks at
// the holes only of the domains that have some.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "model/domains/DBRegioObj.h"

class TOutlineTwinIndex {
 public:
  // Read while the outlines stay as they are; holes may come and go, as
  // long as each domain that gains one is told through GainedHole.
  explicit TOutlineTwinIndex(const TDBRegioObj& domains);
  void GainedHole(int64_t d);
  // True when no contour of a domain before d lies on the lines of
  // outline (d's own outline), and the outline itself is a contour: then
  // the search for a contour on those lines would find d's outline.
  bool FirstOnItsLines(int64_t d, const TRegioPoliDataA& outline) const;

 private:
  const TDBRegioObj& domains_;
  std::vector<std::pair<int32_t, int32_t>> firstLines_;  // (first line, domain), sorted
  std::vector<int32_t> holed_;                           // domains with holes, ascending
  std::vector<uint8_t> isHoled_;
};
