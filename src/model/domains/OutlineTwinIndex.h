// Which contours lie on the lines of a contour. A contour lies on the lines
// of another when it has as many edges and every one of its lines is among
// the other's; the domains are searched in order, each domain's outline
// before its holes. A search that compares a contour with every domain costs
// the square of the domains over a pass; this index finds the contours by
// their first line, which lies on those lines whenever the whole contour
// does.
#pragma once

#include <cstdint>
#include <unordered_map>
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
  // The answer of TDBRegioObj::FindContour through every domain.
  int64_t FindContour(const TRegioPoliDataA& edges, int64_t& contour) const;

 private:
  // Each contour (domain, contour) on the lines of edges whose domain lies
  // before `before`, until visit answers true.
  template <class Visit>
  void EachOnTheLines(const TRegioPoliDataA& edges, int64_t before, Visit&& visit) const;

  const TDBRegioObj& domains_;
  std::vector<std::pair<int32_t, int32_t>> firstLines_;  // (first line, domain) of the outlines, sorted
  // The domains with a hole whose run starts on the line; a domain that
  // lost the hole may stay listed, as its holes are read when asked.
  std::unordered_map<int32_t, std::vector<int32_t>> holesByLine_;
};
