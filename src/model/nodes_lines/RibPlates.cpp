// The plates a rib is attached to, for its effective flange, eccentricity
// and support tools, and the rib's references after its domains are meshed.
#include <utility>
#include <vector>

#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

int32_t TDBVonalObj::RibPlateSurfaces(int64_t line, int32_t (&plates)[2], const std::vector<bool>* filter,
                                      int32_t& mode) {
  plates[0] = plates[1] = 0;
  mode = 0;
  if (line < 1 || line > Count()) return 0;
  const uint8_t kind = GetKind(line);
  if (kind != lkRib && kind != lkElementEdge) return 0;
  TDBFeluletObj& surfaces = owner_->Surfaces();
  std::vector<int32_t> candidates, admitted, selected;
  TChainFile& chain = GetSurfaceChain();
  int32_t s = 0;
  chain.First(line);
  while (chain.NextPayload(&s) != 0) {
    if (s < 1 || s > surfaces.Count() || surfaces.Surface(s).Kind == ekPlain) continue;
    candidates.push_back(s);
    if (!filter || (size_t(s) < filter->size() && (*filter)[size_t(s)])) admitted.push_back(s);
    if (surfaces.Flags().HasFlag(s, kFlagsSelected)) selected.push_back(s);
  }
  const TRibPart& rib = Attr(line).Rib;
  const bool ownRefs = kind == lkRib && rib.Surface[0] > 0;
  const size_t n = candidates.size();
  if (n == 1) {
    plates[0] = candidates[0];
    mode = selected.empty() ? 0 : 1;
  } else if (n == 2) {
    if (ownRefs && selected.empty()) {
      plates[0] = rib.Surface[0], plates[1] = rib.Surface[1];
      mode = 2;
    } else {
      mode = 1;
      if (selected.size() == 1) plates[0] = selected[0];
      else plates[0] = candidates[0], plates[1] = candidates[1];
    }
  } else if (n > 2) {
    if (selected.size() == 1 || selected.size() == 2) {
      plates[0] = selected[0];
      if (selected.size() == 2) plates[1] = selected[1];
      mode = 1;
    } else if (ownRefs) {
      plates[0] = rib.Surface[0], plates[1] = rib.Surface[1];
      mode = 2;
    } else if (admitted.size() == 1 || admitted.size() == 2) {
      plates[0] = admitted[0];
      if (admitted.size() == 2) plates[1] = admitted[1];
    }
  }
  if (plates[0] <= 0) return 0;
  return plates[1] > 0 ? 2 : 1;
}

void TDBVonalObj::RibDomainRefsToSurfaces() {
  const TDBFeluletObj& surfaces = owner_->Surfaces();
  TChainFile& chain = GetSurfaceChain();
  for (int64_t line = 1; line <= Count(); ++line) {
    if (GetKind(line) != lkRib) continue;
    TLineAttrRec a = Attr(line);
    TRibPart& rib = a.Rib;
    if (rib.Domain[0] <= 0 && rib.Domain[1] <= 0) continue;
    // The references of an earlier mesh name surfaces that are gone.
    rib.Surface[0] = rib.Surface[1] = 0;
    bool taken[2] = {false, false};
    int32_t s = 0;
    chain.First(line);
    while (chain.NextPayload(&s) != 0) {
      if (s < 1 || s > surfaces.Count()) continue;
      const int32_t domain = surfaces.Surface(s).Domain;
      // The first surface of a domain takes that domain's slot; a later one the other.
      for (int k = 0; k < 2; ++k) {
        if (rib.Domain[k] <= 0 || domain != rib.Domain[k]) continue;
        if (!taken[k]) rib.Surface[k] = s, taken[k] = true;
        else if (rib.Surface[1 - k] == 0) rib.Surface[1 - k] = s;
        break;
      }
    }
    if (rib.Surface[0] == 0 && rib.Surface[1] > 0) std::swap(rib.Surface[0], rib.Surface[1]);
    PutAttr(line, a);
  }
}
