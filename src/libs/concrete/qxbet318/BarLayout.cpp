/*
 * Lists the combinations of one or two bar diameters whose steel area lies between two bounds, and
 * works out the gaps between the bars of a combination. QXBET_wap_create_Wapcomb collects the
 * matches in a LayoutList and hands the array to the caller, who returns it to
 * QXBET_wap_delete_Wapcomb. QXBET_wap_bundel bundles bars one step at a time and measures again
 * with QXBET_wap_bepaal_tussen_hoh until the gap suffices or no bundle is left to add.
 */
#include "libs/concrete/qxbet318/BarLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kLayoutEps = 2.220446049250313e-16;
constexpr double kLayoutPi = 3.141592653589793;
constexpr int32_t kLayoutBlock = 200;

struct LayoutCandidate {
  double diameter, area;
};

bool LayoutSize(double v) { return std::isfinite(v) && v >= 0.0; }

// The caller's list, grown in blocks; it is handed over as a plain malloc'ed
// array, which QXBET_wap_delete_Wapcomb frees.
class LayoutList {
 public:
  // Frees the partial list when the search returns early; after Release there is nothing left to
  // free.
  ~LayoutList() { std::free(items_); }
  bool Append(const WapComb& comb) {
    if (size_ == capacity_) {
      const int32_t grown = capacity_ + kLayoutBlock;
      void* p = std::realloc(items_, static_cast<size_t>(grown) * sizeof(WapComb));
      // A failed realloc leaves the old block valid, and items_ still owns it.
      if (!p) return false;
      items_ = static_cast<WapComb*>(p);
      capacity_ = grown;
    }
    items_[size_++] = comb;
    return true;
  }
  int32_t Size() const { return size_; }
  WapComb* Items() { return items_; }
  WapComb* Release() {
    WapComb* p = items_;
    items_ = nullptr;
    size_ = capacity_ = 0;
    return p;
  }

 private:
  WapComb* items_ = nullptr;
  int32_t size_ = 0, capacity_ = 0;
};

WapComb MakeLayout(double m1, double d1, double m2, double d2, double area) {
  WapComb c{};
  c.count1 = m1;
  c.diam1 = d1;
  c.count2 = m2;
  c.diam2 = d2;
  c.area = area;
  return c;
}

}  // namespace

int32_t QXBET_wap_create_Wapcomb(const double* diameters, int32_t count, int32_t form, int32_t twoLayers,
                                 int32_t mixing, int32_t range, double width, double cover, double stirrup,
                                 double clearSpacing, double spacingStep, double areaBound1, double areaBound2,
                                 WapComb** list, int32_t* entries) {
  if (entries) *entries = 0;
  if (list) *list = nullptr;
  if (!list || !entries || count < 0 || (count > 0 && !diameters)) return 0;
  // An unknown form is not an error: the result is 1 with an empty list.
  if (form < 0 || form > 3) return 1;
  for (double v : {width, cover, stirrup, clearSpacing, areaBound1, areaBound2})
    if (!LayoutSize(v)) return 0;
  // Forms 1 and 3 describe bars by spacing, so counts are width / spacing and may be fractions;
  // forms 0 and 2 count whole bars.
  const bool spacingForm = form == 1 || form == 3;
  // A step that is not positive would never leave the spacing loop.
  if (spacingForm && !(std::isfinite(spacingStep) && spacingStep > 0.0 &&
                       (300.0 - 49.0) / spacingStep <= kWapCombMaxSteps))
    return 0;

  std::vector<LayoutCandidate> candidates;
  for (int32_t i = 0; i < count; ++i) {
    const double d = diameters[i];
    if (!LayoutSize(d)) return 0;
    bool seen = false;
    for (const LayoutCandidate& c : candidates) seen = seen || c.diameter == d;
    if (!seen) candidates.push_back({d, kLayoutPi * d * d / 4.0});
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const LayoutCandidate& a, const LayoutCandidate& b) { return a.diameter < b.diameter; });

  const double lo = std::min(areaBound1, areaBound2), hi = std::max(areaBound1, areaBound2);
  // Both bounds are inclusive, and they may be given in either order.
  auto accepted = [lo, hi](double p) {
    return (p > lo || std::fabs(p - lo) < kLayoutEps) && (p < hi || std::fabs(p - hi) < kLayoutEps);
  };
  const int32_t last = static_cast<int32_t>(candidates.size()) - 1;
  // A range past the list reaches every candidate; a negative one none.
  const int32_t reach = std::clamp(range, -1, std::max(last, 0));
  LayoutList out;
  for (int32_t j = 0; j <= last; ++j) {
    const double dj = candidates[j].diameter, aj = candidates[j].area;
    // With reach 1 candidate 2 is combined with 1 to 3. A reach of -1 makes first larger than end,
    // so the loops over M do not run.
    const int32_t first = std::max(j - reach, 0), end = std::min(j + reach, last);
    if (!spacingForm) {
      const double pitch = dj + clearSpacing;
      if (pitch == 0.0) return 0;
      // The distance between the outer bar centres over the pitch, rounded up, is the number of
      // bars. For width 1000, cover 30, stirrup 8, bars of 12 and clear spacing 50: 912 / 62 =
      // 14.7, so 15 bars with 14 gaps.
      double fits = std::ceil((width - 2.0 * (dj / 2.0 + stirrup + cover)) / pitch);
      if (twoLayers == 1) fits *= 2.0;
      // Checked before the cast, which needs a value that fits an int32_t.
      if (fits > kWapCombMaxBars) return 0;
      const int32_t bars = fits > 0.0 ? static_cast<int32_t>(fits) : 0;
      for (int32_t m = 1; m <= bars; ++m) {
        bool firstNeighbour = true;
        for (int32_t M = first; M <= end; ++M) {
          // o = 0, the layout without a second diameter, is tried with the first neighbour alone,
          // so it is listed once for each m. A smaller neighbour stops at m - 1, since equal
          // counts of both diameters already came up when the smaller one was the main bar.
          const int32_t from = firstNeighbour ? 0 : 1, to = M < j ? m - 1 : m;
          firstNeighbour = false;
          for (int32_t o = from; o <= to; ++o) {
            if (o == 1 && (M == j || !mixing)) break;
            const double p = m * aj + o * candidates[M].area;
            if (accepted(p) && !out.Append(MakeLayout(m, dj, o, o > 0 ? candidates[M].diameter : 0.0, p)))
              return 0;
          }
        }
      }
    } else {
      for (double s1 = 300.0; s1 > 49.0; s1 -= spacingStep) {
        const double m1 = width / s1;
        bool firstPass = true;
        for (int32_t M = first; M <= end; ++M) {
          // The first pass starts one step above 300 and stands for no second group. With step 50
          // and s1 = 200 the next ones are 300, 250 and 200; the margin of 1 absorbs rounding in
          // the repeated subtraction.
          for (double s2 = firstPass ? spacingStep + 300.0 : 300.0; s2 >= s1 - 1.0 && (firstPass || mixing);
               s2 -= spacingStep) {
            const double m2 = firstPass ? 0.0 : width / s2;
            firstPass = false;
            const double p = m1 * aj + m2 * candidates[M].area;
            if (accepted(p) && !out.Append(MakeLayout(m1, dj, m2, candidates[M].diameter, p))) return 0;
          }
        }
      }
    }
  }
  if (out.Size() > 1)
    std::stable_sort(out.Items(), out.Items() + out.Size(),
                     [](const WapComb& a, const WapComb& b) { return a.area < b.area; });
  *entries = out.Size();
  *list = out.Release();
  return 1;
}

void QXBET_wap_delete_Wapcomb(WapComb** list) {
  if (!list) return;
  // The array comes from realloc, so it needs free and not delete; clearing the pointer makes a
  // second call harmless.
  std::free(*list);
  *list = nullptr;
}

void QXBET_wap_bepaal_tussen_hoh(WapComb comb, int32_t form, int32_t kind, double width, double cover,
                                 double stirrup, double pouringGap, double* clear, double* centre) {
  double c = 0.0, h = 0.0;
  const double n1 = comb.count1, d1 = comb.diam1, n2 = comb.count2, d2 = comb.diam2;
  // The places taken: each bundle puts two bars in one place, so 6 bars with 2 bundles take 4.
  const double u = (n2 - comb.bundles2) + (n1 - comb.bundles1);
  // A single place has no gap; the large clear value ends the loop in QXBET_wap_bundel.
  if (u <= 1.0) {
    c = 1000.0;
  } else if (form >= 0 && form <= 5) {
    const bool spacingForm = form == 1 || form == 3 || (form == 2 && kind == 26);
    if (spacingForm) {
      // Here there are as many gaps as places: 5 bars of 12 in 1000 give 188 clear and 200 between
      // centres.
      c = (width - n1 * d1 - n2 * d2) / u;
      h = width / u;
    } else {
      const double inner = width - 2.0 * (cover + stirrup);
      // Between the stirrups there is one gap fewer than places: width 300, cover 30, stirrup 8
      // and 5 bars of 12 give 224 inside, 41 clear and 53 between centres.
      c = (inner - n1 * d1 - n2 * d2) / (u - 1.0);
      h = (inner - d1) / (u - 1.0);
      // One gap of the pouring-gap width is kept free where the bars leave too little room.
      if (form != 2 && c < pouringGap && u > 2.0) {
        // With a pouring gap of 60 the same bars have 104 left for 3 gaps, 34.7 each. More than
        // two places are required, so the divisor stays positive.
        c = (inner - n1 * d1 - n2 * d2 - pouringGap) / (u - 2.0);
        h = (inner - 2.0 * d1 - pouringGap) / (u - 2.0);
      }
    }
  }
  if (clear) *clear = c;
  if (centre) *centre = h;
}

void QXBET_wap_bundel(WapComb* comb, int32_t form, int32_t kind, double width, double cover, double stirrup,
                      double pouringGap, double minClear, int32_t* failed) {
  if (failed) *failed = 0;
  if (!comb) return;
  const double n1 = comb->count1, n2 = comb->count2;
  // Bundles are added one at a time up to half of each group: counts that
  // are no counts would never end that.
  if (!LayoutSize(n1) || !LayoutSize(n2) || n1 > 2.0 * kWapCombMaxBars || n2 > 2.0 * kWapCombMaxBars) {
    if (failed) *failed = 1;
    return;
  }
  double clear = 0.0, centre = 0.0;
  QXBET_wap_bepaal_tussen_hoh(*comb, form, kind, width, cover, stirrup, pouringGap, &clear, &centre);
  // The factor keeps a gap that misses the minimum by rounding alone from costing another bundle.
  while (clear < 0.9999 * minClear) {
    // The first group is bundled as far as it goes, 3 bundles for 6 bars, before the second is
    // touched. On failure the bundles made so far stay in comb.
    if (comb->bundles1 + 1 <= n1 / 2.0 + kLayoutEps) {
      ++comb->bundles1;
    } else if (comb->bundles2 + 1 <= n2 / 2.0 + kLayoutEps && std::fabs(n2) > kLayoutEps) {
      ++comb->bundles2;
    } else {
      if (failed) *failed = 1;
      return;
    }
    QXBET_wap_bepaal_tussen_hoh(*comb, form, kind, width, cover, stirrup, pouringGap, &clear, &centre);
  }
}
