// Any bytes as the copied cross-sections on the clipboard: the block is
// either refused whole or gives sections that copy, compute, bound and
// outline without reading outside their stores.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sections/SzelvenyList.h"
#include "tables/model/SectionClipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TSzelvenyList pasted;
  const bool sound = ReadSectionClip(data, size, pasted);
  if (!sound && pasted.Count() != 0) std::abort();  // nothing of a refused block
  TSzelvenyList target;
  target.CreatePlain();
  for (int32_t i = 1; i <= pasted.Count() && i <= 64; ++i) {
    double y0, z0, y1, z1;
    pasted.GetBounds(i, y0, z0, y1, z1);
    target.AddFrom(pasted, i);
  }
  for (int32_t i = 1; i <= target.Count(); ++i) {
    float yc, zc, i1, i2, al;
    target.ComputeProperties(i, yc, zc, i1, i2, al);
    target.ExportOutline(i, 12);
    target.GraphPolylines(i);
  }
  // What was read goes back on the clipboard as a sound block.
  const std::vector<uint8_t> again = SectionClipBytes(target, 1, target.Count());
  if (!IsSoundSectionClip(again.data(), again.size())) std::abort();
  return 0;
}
