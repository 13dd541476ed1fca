/*
 * Finds contours lying on a given contour's lines by looking up first lines instead of comparing
 * every domain. The constructor fills a sorted table for outlines and a map for holes, and
 * GainedHole extends the map later. Both queries share one walk, which rereads each candidate from
 * the domains, so an entry left by a removed hole matches nothing by itself.
 */
#include "model/domains/OutlineTwinIndex.h"

#include <algorithm>
#include <unordered_set>

#include "foundation/stores/PackedField.h"

TOutlineTwinIndex::TOutlineTwinIndex(const TDBRegioObj& domains) : domains_(domains) {
  for (int64_t d = 1; d <= domains.Count(); ++d) {
    TRegioPoliData first{};
    if (domains.GetSubCount(d) > 0 && domains.GetSubItem(d, 1, &first))
      firstLines_.emplace_back(Val(first.Line), int32_t(d));
    if (domains.HoleCount(d) > 0) GainedHole(d);
  }
  std::sort(firstLines_.begin(), firstLines_.end());
}

void TOutlineTwinIndex::GainedHole(int64_t d) {
  if (d < 1 || d > domains_.Count()) return;
  TRegioPoliDataA run;
  for (int64_t c = 1; c <= domains_.HoleCount(d); ++c) {
    domains_.GetOutline(d, c, run);
    if (run.empty()) continue;
    std::vector<int32_t>& listed = holesByLine_[Val(run[0].Line)];
    // Each call goes through all of d's holes again, and two of them may start on one line, so d
    // is listed once per line.
    if (std::find(listed.begin(), listed.end(), int32_t(d)) == listed.end()) listed.push_back(int32_t(d));
  }
}

template <class Visit>
void TOutlineTwinIndex::EachOnTheLines(const TRegioPoliDataA& edges, int64_t before, Visit&& visit) const {
  std::unordered_set<int32_t> lines;
  for (const TRegioPoliData& e : edges) lines.insert(Val(e.Line));
  TRegioPoliDataA run;
  auto onTheLines = [&](int64_t other, int64_t contour) {
    domains_.GetOutline(other, contour, run);
    return run.size() == edges.size() &&
           std::all_of(run.begin(), run.end(), [&](const TRegioPoliData& e) { return lines.count(Val(e.Line)) > 0; });
  };
  for (const int32_t line : lines) {
    // Domains count from 1, so {line, 0} sorts ahead of the line's entries; these rise by domain,
    // which lets the loop stop at before.
    auto at = std::lower_bound(firstLines_.begin(), firstLines_.end(), std::pair<int32_t, int32_t>{line, 0});
    for (; at != firstLines_.end() && at->first == line && at->second < before; ++at)
      if (onTheLines(at->second, 0) && visit(at->second, 0)) return;
    const auto holed = holesByLine_.find(line);
    if (holed == holesByLine_.end()) continue;
    for (const int32_t other : holed->second) {
      // Domains are appended as they gain holes, so the list may not ascend and a high number
      // cannot end the loop.
      if (other >= before) continue;
      for (int64_t c = 1; c <= domains_.HoleCount(other); ++c)
        if (onTheLines(other, c) && visit(other, c)) return;
    }
  }
}

bool TOutlineTwinIndex::FirstOnItsLines(int64_t d, const TRegioPoliDataA& outline) const {
  if (outline.empty() || d < 1 || d > domains_.Count() || domains_.GetSubCount(d) != int64_t(outline.size()))
    return false;
  // The outline is a contour on its own lines only when its own lines are
  // all among them, which they are; so it is found unless one comes first.
  bool first = true;
  // The visitor clears first and returns true, so one earlier contour ends the walk.
  EachOnTheLines(outline, d, [&](int64_t, int64_t) { return !(first = false); });
  return first;
}

int64_t TOutlineTwinIndex::FindContour(const TRegioPoliDataA& edges, int64_t& contour) const {
  contour = 0;
  if (edges.empty()) return 0;
  // The search's answer: the lowest domain, and in it the lowest contour.
  int64_t found = 0;
  // Lines come in hash order, so every hit is compared: (5, 0), (3, 2), (3, 1) give domain 3,
  // contour 1.
  EachOnTheLines(edges, domains_.Count() + 1, [&](int64_t d, int64_t c) {
    if (found == 0 || d < found || (d == found && c < contour)) {
      found = d;
      contour = c;
    }
    return false;
  });
  if (found == 0) contour = 0;
  return found;
}
