// The result block descriptor: one factor per result number (a combination's
// factor of load case i at position i), a label, and two tags that its maker
// sets (extreme kind and component for a governing combination).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TEredmBlokkV {
  std::vector<float> Factors;
  std::string Text;
  int32_t ExtremeKind = 0;  // 1 minimum, 2 maximum, 0 none
  int32_t Component = 0;
};

using TEredmBlokkList = std::vector<TEredmBlokkV>;

// n zero factors, the rest reset.
void InitResultBlock(int32_t n, TEredmBlokkV& d);
void ResetResultBlock(TEredmBlokkV& d);
void FreeResultBlock(TEredmBlokkV& d);
void CopyResultBlock(const TEredmBlokkV& source, TEredmBlokkV& target);
// Appends a copy of d unless a listed descriptor has the same factors over
// d's length (texts and tags are not compared); whether it was appended.
bool AddUniqueBlock(TEredmBlokkList& list, const TEredmBlokkV& d);
