#include "ui/tasks/ArchKindFilter.h"

#include <algorithm>

#include "model/arch/ArchModell.h"
#include "ui/views/ViewSwitches.h"

void TArchKindFilter::Reset(const TArchModell& arch, const TViewSwitches& view) {
  marks_.assign(size_t(arch.GetObjectCount()) + 1, 1);
  marks_[0] = 0;
  for (int32_t k = 1; k < kKinds; ++k) Rows[size_t(k)].Checked = view.On(kDisplaySwitch[size_t(k)]);
  ComputeRanges(arch);
  for (int32_t k = 1; k < kKinds; ++k) {
    TKindRow& r = Rows[size_t(k)];
    r.Lower = r.Smallest;
    r.Upper = r.Largest;
  }
}

bool TArchKindFilter::MarksFit(const TArchModell& arch) const {
  return marks_.size() == size_t(arch.GetObjectCount()) + 1;
}

bool TArchKindFilter::Passes(const TArchModell& arch, int32_t object) const {
  if (!MarksFit(arch) || object < 0 || size_t(object) >= marks_.size()) return true;
  return marks_[size_t(object)] != 0;
}

void TArchKindFilter::ComputeRanges(const TArchModell& arch) {
  for (TKindRow& r : Rows) {
    r.Count = 0;
    r.Smallest = r.Largest = 0;
  }
  for (int32_t i = 1; i <= arch.GetObjectCount(); ++i) {
    const uint16_t k = arch.GetObjectType(i);
    if (k < akWall || k > akBeam) continue;
    TKindRow& r = Rows[k];
    const double lo = arch.GetObjectMinThickness(i), hi = arch.GetObjectMaxThickness(i);
    r.Smallest = r.Count == 0 ? lo : std::min(r.Smallest, lo);
    r.Largest = r.Count == 0 ? hi : std::max(r.Largest, hi);
    ++r.Count;
  }
}

void TArchKindFilter::Count(const TArchModell& arch, const TViewSwitches& view) {
  marks_.assign(size_t(arch.GetObjectCount()) + 1, 0);
  for (TKindRow& r : Rows) r.Passing = 0;
  for (int32_t i = 1; i <= arch.GetObjectCount(); ++i) {
    const uint16_t k = arch.GetObjectType(i);
    if (k < akWall || k > akBeam) continue;
    TKindRow& r = Rows[k];
    const bool pass = r.Checked && view.On(kDisplaySwitch[k]) && arch.GetObjectMinThickness(i) > r.Lower &&
                      arch.GetObjectMaxThickness(i) < r.Upper;
    marks_[size_t(i)] = pass ? 1 : 0;
    if (pass) ++r.Passing;
  }
}

void TArchKindFilter::WriteFilter(TObjKindSet& filter) const {
  for (int32_t k = 1; k < kKinds; ++k) {
    const TKindRow& r = Rows[size_t(k)];
    if (r.Checked && r.Passing > 0)
      filter.Include(kFilterMember[size_t(k)]);
    else
      filter.Exclude(kFilterMember[size_t(k)]);
  }
}

TArchKindFilter& ArchKindFilter() {
  static TArchKindFilter filter;
  return filter;
}
