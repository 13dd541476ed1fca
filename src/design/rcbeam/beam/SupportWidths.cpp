#include "design/rcbeam/beam/SupportWidths.h"

#include <cmath>

#include "design/rcbeam/beam/BeamChain.h"

namespace {

bool Selected(const std::vector<uint8_t>& selected, size_t i) { return i < selected.size() && selected[i] != 0; }

// The 2S zone ends never decrease.
template <class Left, class Right>
bool Ordered(const std::vector<double>& x, Left left, Right right) {
  double last = -INFINITY;
  for (size_t i = 0; i < x.size(); ++i) {
    const double a = x[i] - left(i), b = x[i] + right(i);
    // A NaN end orders with nothing: refused.
    if (!(a >= last) || !(b >= a)) return false;
    last = b;
  }
  return true;
}

bool Real(const TBeamChain& chain, size_t i) {
  const size_t n = chain.Supports.size();
  return !(i == 0 && chain.StartSupportAdded) && !(i + 1 == n && chain.EndSupportAdded);
}

}  // namespace

TSupportWidths SupportWidthsOf(const TBeamChain& chain, size_t i) {
  const TGerTamaszRec& s = chain.Supports[i];
  return TSupportWidths{s.ActualLeft, s.ActualRight, s.TheoreticalLeft, s.TheoreticalRight};
}

bool SupportZonesOrdered(const std::vector<double>& x, const std::vector<TSupportWidths>& own,
                         const std::vector<uint8_t>& selected, const TSupportWidths& given) {
  if (own.size() != x.size()) return false;
  const auto w = [&](size_t i) -> const TSupportWidths& { return Selected(selected, i) ? given : own[i]; };
  return Ordered(x, [&](size_t i) { return w(i).ActualLeft; }, [&](size_t i) { return w(i).ActualRight; }) &&
         Ordered(x, [&](size_t i) { return w(i).TheoreticalLeft; }, [&](size_t i) { return w(i).TheoreticalRight; });
}

bool CheckSupportZones(const TBeamChain& chain, const std::vector<uint8_t>& selected, const TSupportWidths& given) {
  const size_t n = chain.Supports.size();
  std::vector<double> x(n);
  std::vector<TSupportWidths> own(n);
  for (size_t i = 0; i < n; ++i) {
    x[i] = chain.SupportAxisX(i);
    own[i] = SupportWidthsOf(chain, i);
  }
  return SupportZonesOrdered(x, own, selected, given);
}

TSupportWidthsRefusal CheckSupportWidths(const TBeamChain& chain, const std::vector<uint8_t>& selected,
                                         const TSupportWidths& given) {
  for (double v : {given.ActualLeft, given.ActualRight, given.TheoreticalLeft, given.TheoreticalRight})
    if (!(v >= 0) || !std::isfinite(v)) return TSupportWidthsRefusal::Negative;
  if (!CheckSupportZones(chain, selected, given)) return TSupportWidthsRefusal::Overlap;
  if (given.ActualLeft < given.TheoreticalLeft || given.ActualRight < given.TheoreticalRight)
    return TSupportWidthsRefusal::ActualBelowTheoretical;
  return TSupportWidthsRefusal::None;
}

bool ApplySupportWidths(TBeamChain& chain, const std::vector<uint8_t>& selected, const TSupportWidths& given) {
  bool changed = false;
  for (size_t i = 0; i < chain.Supports.size(); ++i) {
    if (!Selected(selected, i) || !Real(chain, i) || SupportWidthsOf(chain, i) == given) continue;
    TGerTamaszRec& s = chain.Supports[i];
    s.ActualLeft = given.ActualLeft;
    s.ActualRight = given.ActualRight;
    s.TheoreticalLeft = given.TheoreticalLeft;
    s.TheoreticalRight = given.TheoreticalRight;
    TGerSupportRec r{};
    if (chain.GetSnapshotSupport(int64_t(i) + 1, r)) {
      r.ActualLeft = given.ActualLeft;
      r.ActualRight = given.ActualRight;
      r.TheoreticalLeft = given.TheoreticalLeft;
      r.TheoreticalRight = given.TheoreticalRight;
      chain.PutSnapshotSupport(int64_t(i) + 1, r);
    }
    changed = true;
  }
  return changed;
}
