/*
 * Sizes, resets, copies and compares result block descriptors, whose factor at index i belongs to
 * result i + 1.
 */
#include "results/store/EredmBlokk.h"

#include <algorithm>

void InitResultBlock(int32_t n, TEredmBlokkV& d) {
  d.Factors.resize(size_t(std::max(n, 0)));
  ResetResultBlock(d);
}

void ResetResultBlock(TEredmBlokkV& d) {
  // Keeps the vector's length.
  std::fill(d.Factors.begin(), d.Factors.end(), 0.0f);
  d.Text.clear();
  d.ExtremeKind = 0;
  d.Component = 0;
}

void FreeResultBlock(TEredmBlokkV& d) {
  d.Factors.clear();
  d.Factors.shrink_to_fit();
}

void CopyResultBlock(const TEredmBlokkV& source, TEredmBlokkV& target) { target = source; }

bool AddUniqueBlock(TEredmBlokkList& list, const TEredmBlokkV& d) {
  for (const TEredmBlokkV& listed : list) {
    bool same = true;
    // Factors past the listed length count as zero: {1, 0} matches a listed {1}, {1, 0.5} does
    // not.
    for (size_t i = 0; i < d.Factors.size() && same; ++i)
      same = i < listed.Factors.size() ? listed.Factors[i] == d.Factors[i] : d.Factors[i] == 0.0f;
    if (same) return false;
  }
  list.push_back(d);
  return true;
}
