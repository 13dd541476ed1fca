#include "model/domains/OutlineTwinIndex.h"

#include <algorithm>
#include <unordered_set>

#include "foundation/stores/PackedField.h"

TOutlineTwinIndex::TOutlineTwinIndex(const TDBRegioObj& domains)
    : domains_(domains), isHoled_(size_t(domains.Count()) + 1, 0) {
  for (int64_t d = 1; d <= domains.Count(); ++d) {
    TRegioPoliData first{};
    if (domains.GetSubCount(d) > 0 && domains.GetSubItem(d, 1, &first))
      firstLines_.emplace_back(Val(first.Line), int32_t(d));
    if (domains.HoleCount(d) > 0) GainedHole(d);
  }
  std::sort(firstLines_.begin(), firstLines_.end());
}

void TOutlineTwinIndex::GainedHole(int64_t d) {
  if (d < 1 || size_t(d) >= isHoled_.size() || isHoled_[size_t(d)]) return;
  isHoled_[size_t(d)] = 1;
  holed_.insert(std::lower_bound(holed_.begin(), holed_.end(), int32_t(d)), int32_t(d));
}

bool TOutlineTwinIndex::FirstOnItsLines(int64_t d, const TRegioPoliDataA& outline) const {
  if (outline.empty() || d < 1 || d > domains_.Count() || domains_.GetSubCount(d) != int64_t(outline.size()))
    return false;
  std::unordered_set<int32_t> lines;
  for (const TRegioPoliData& e : outline) lines.insert(Val(e.Line));
  TRegioPoliDataA run;
  auto onTheLines = [&](int64_t other, int64_t contour) {
    domains_.GetOutline(other, contour, run);
    return run.size() == outline.size() &&
           std::all_of(run.begin(), run.end(), [&](const TRegioPoliData& e) { return lines.count(Val(e.Line)) > 0; });
  };
  // The outline is a contour on its own lines only when its own lines are
  // all among them, which they are; so it is found unless one comes first.
  for (const int32_t line : lines) {
    auto at = std::lower_bound(firstLines_.begin(), firstLines_.end(), std::pair<int32_t, int32_t>{line, 0});
    for (; at != firstLines_.end() && at->first == line && at->second < d; ++at)
      if (onTheLines(at->second, 0)) return false;
  }
  for (const int32_t other : holed_) {
    if (other >= d) break;
    for (int64_t c = 1; c <= domains_.HoleCount(other); ++c)
      if (onTheLines(other, c)) return false;
  }
  return true;
}
