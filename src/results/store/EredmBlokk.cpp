#include "results/store/EredmBlokk.h"

#include <algorithm>

void InitResultBlock(int32_t n, TEredmBlokkV& d) {
  d.Factors.resize(size_t(std::max(n, 0)));
  ResetResultBlock(d);
}

void ResetResultBlock(TEredmBlokkV& d) {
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
