// The plates a rib is attached to, for its effective flange, eccentricity
// and support tools, and the rib's references after its domains are meshed.
#include <utility>
#include <vector>

#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// The candidates of one kind of plate (surface elements or domains) and the
// choice among them: the selected ones, else the rib's own references, else
// those the filter admits. Mode 1 when the selection decided, 2 when the
// references did.
struct TPlateChoice {
  // Plate numbers in the order they were offered. The other two lists are subsets of candidates,
  // and one plate can stand in both.
  std::vector<int32_t> candidates, admitted, selected;

  // A null filter admits any plate. Otherwise the filter is indexed by the plate number itself, so
  // plate 5 reads entry 5, and a number past its end is not admitted.
  void Offer(int32_t c, const std::vector<bool>* filter, bool isSelected) {
    candidates.push_back(c);
    if (!filter || (size_t(c) < filter->size() && (*filter)[size_t(c)])) admitted.push_back(c);
    if (isSelected) selected.push_back(c);
  }
  // Writes just the slots it fills, so the caller zeroes plates and mode beforehand. With
  // candidates 3, 7 and 9 of which 7 is selected, plates become {7, 0}, mode 1, and the result is
  // 1. More than two candidates that no rule narrows to one or two leave the plates at 0.
  int32_t Choose(const int32_t (&refs)[2], bool ownRefs, int32_t (&plates)[2], int32_t& mode) const {
    auto take = [&](const std::vector<int32_t>& from) {
      plates[0] = from[0];
      if (from.size() >= 2) plates[1] = from[1];
    };
    const size_t n = candidates.size();
    if (n == 1) {
      // A lone candidate is taken even when the filter does not admit it.
      plates[0] = candidates[0];
      mode = selected.empty() ? 0 : 1;
    } else if (n == 2) {
      if (ownRefs && selected.empty()) {
        plates[0] = refs[0], plates[1] = refs[1];
        mode = 2;
      } else {
        mode = 1;
        // One selected plate of the two stands alone; with none or both selected the pair goes in
        // the order offered.
        take(selected.size() == 1 ? selected : candidates);
      }
    } else if (n > 2) {
      if (selected.size() == 1 || selected.size() == 2) {
        take(selected);
        mode = 1;
      } else if (ownRefs) {
        plates[0] = refs[0], plates[1] = refs[1];
        mode = 2;
      } else if (admitted.size() == 1 || admitted.size() == 2) {
        // Mode keeps the 0 it came in with, so the caller can tell a choice by filter from one by
        // references.
        take(admitted);
      }
    }
    if (plates[0] <= 0) return 0;
    return plates[1] > 0 ? 2 : 1;
  }
};

}  // namespace

int32_t TDBVonalObj::RibPlateSurfaces(int64_t line, int32_t (&plates)[2], const std::vector<bool>* filter,
                                      int32_t& mode) {
  // Set before the early returns, so a refused line leaves no old plates behind.
  plates[0] = plates[1] = 0;
  mode = 0;
  if (line < 1 || line > Count()) return 0;
  const uint8_t kind = GetKind(line);
  if (kind != lkRib && kind != lkElementEdge) return 0;
  TDBFeluletObj& surfaces = owner_->Surfaces();
  TPlateChoice choice;
  TChainFile& chain = GetSurfaceChain();
  int32_t s = 0;
  chain.First(line);
  while (chain.NextPayload(&s) != 0) {
    if (s < 1 || s > surfaces.Count() || surfaces.Surface(s).Kind == ekPlain) continue;
    choice.Offer(s, filter, surfaces.Flags().HasFlag(s, kFlagsSelected));
  }
  const TRibPart& rib = Attr(line).Rib;
  // An element edge has no references of its own to fall back on, and a rib has them when its
  // first slot is filled.
  return choice.Choose(rib.Surface, kind == lkRib && rib.Surface[0] > 0, plates, mode);
}

int32_t TDBVonalObj::RibPlateDomains(int64_t line, int32_t (&plates)[2], const std::vector<bool>* filter,
                                     int32_t& mode) {
  plates[0] = plates[1] = 0;
  mode = 0;
  if (line < 1 || line > Count()) return 0;
  const uint8_t kind = GetKind(line);
  if (kind != lkRib && kind != lkElementEdge) return 0;
  TDBRegioObj& domains = owner_->Domains();
  const int64_t n = domains.Count();
  TPlateChoice choice;
  // One entry more than there are domains, so that a domain number is its own index.
  std::vector<bool> onContour(size_t(n + 1), false);
  TChainFile& chain = GetDomainChain();
  TLineDomainRef ref{};
  chain.First(line);
  while (chain.NextPayload(&ref) != 0) {
    const int32_t d = ref.Domain;
    // A domain that comes up twice on the chain is offered once. A duplicate would raise the
    // candidate count and send Choose down another branch.
    if (d < 1 || d > n || onContour[size_t(d)]) continue;
    onContour[size_t(d)] = true;
    choice.Offer(d, filter, domains.Flags().HasFlag(d, kFlagsSelected));
  }
  const std::vector<int32_t> skip;
  // Domains not met on the contour chain are tested for holding the line inside. They are offered
  // after the contour ones, which therefore fill the slots first when both are taken.
  for (int64_t k = 1; k <= n; ++k)
    if (!onContour[size_t(k)] && domains.ContainsLine(line, k, skip))
      choice.Offer(int32_t(k), filter, domains.Flags().HasFlag(k, kFlagsSelected));
  const TRibPart& rib = Attr(line).Rib;
  return choice.Choose(rib.Domain, kind == lkRib && rib.Domain[0] > 0, plates, mode);
}

// Joins the two searches so that a surface element and the domain it lies in do not count as two
// plates.
int32_t TDBVonalObj::RibPlates(int64_t line, int32_t (&surfaces)[2], const std::vector<bool>* domainFilter,
                               const std::vector<bool>* surfaceFilter, int32_t (&domains)[2]) {
  int32_t surfaceMode = 0, domainMode = 0;
  int32_t ns = RibPlateSurfaces(line, surfaces, surfaceFilter, surfaceMode);
  int32_t nd = RibPlateDomains(line, domains, domainFilter, domainMode);
  if (ns == 0 && nd == 0) return 0;
  // References found on both sides are handed back as stored, without the matching below.
  if (surfaceMode == 2 && domainMode == 2) return ns + nd;
  // A surface element inside a found domain belongs to that domain.
  const TDBFeluletObj& elements = owner_->Surfaces();
  const TDBRegioObj& regions = owner_->Domains();
  // For each found surface the domain it belongs to, 0 for none; k counts the matches.
  int32_t matched[2] = {0, 0};
  int32_t k = 0;
  for (int32_t i = 0; i < ns; ++i) {
    const int32_t s = surfaces[i];
    if (s < 1 || s > elements.Count()) continue;
    TVector3 centre;
    elements.GetCentre(s, centre);
    for (int32_t j = 0; j < nd; ++j) {
      const int32_t d = domains[j];
      if (elements.Surface(s).Domain == d || regions.ContainsPoint(centre, d, true, nullptr)) {
        matched[i] = d;
        ++k;
        break;
      }
    }
  }
  // A selection on one side alone outweighs what the other side found. The two conditions exclude
  // each other, so at most one side is dropped.
  if (surfaceMode == 1 && domainMode != 1) nd = 0;
  if (domainMode == 1 && surfaceMode != 1) ns = 0;
  // Matched domains come back in place of their surfaces. With surfaces 4 and 5 selected and 4
  // inside the unselected domain 2, domains becomes {2, 0}, surface 4 is dropped below and 5
  // stays, a total of 2.
  if (ns > 0 && nd == 0) {
    int32_t found = 0;
    for (int32_t i = 0; i < 2; ++i)
      if (matched[i] > 0) domains[found++] = matched[i];
    nd = k;
  }
  if (ns > 0) {
    // The surfaces left are those of no counted domain.
    int32_t kept = 0;
    // Packed in place: kept never runs ahead of i, so no unread entry is overwritten.
    for (int32_t i = 0; i < ns; ++i)
      if (matched[i] == 0) surfaces[kept++] = surfaces[i];
    ns = kept;
  }
  for (int32_t i = ns; i < 2; ++i) surfaces[i] = 0;
  for (int32_t i = nd; i < 2; ++i) domains[i] = 0;
  const int32_t total = ns + nd;
  // More than two plates is no usable answer, so the slots are emptied and 0 returned.
  if (total == 1 || total == 2) return total;
  surfaces[0] = surfaces[1] = domains[0] = domains[1] = 0;
  return 0;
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
    // Set when a slot got a surface of its own domain, not when it got the second surface of the
    // other one.
    bool taken[2] = {false, false};
    int32_t s = 0;
    chain.First(line);
    while (chain.NextPayload(&s) != 0) {
      if (s < 1 || s > surfaces.Count()) continue;
      const int32_t domain = surfaces.Surface(s).Domain;
      // The first surface of a domain takes that domain's slot; a later one the other.
      for (int k = 0; k < 2; ++k) {
        // With domains {5, 6} and a chain of 11 and 12 in domain 5, then 13 in domain 6, 11 takes
        // slot 0 and 12 fills slot 1. As taken[1] is still false, 13 then replaces 12.
        if (rib.Domain[k] <= 0 || domain != rib.Domain[k]) continue;
        if (!taken[k]) rib.Surface[k] = s, taken[k] = true;
        else if (rib.Surface[1 - k] == 0) rib.Surface[1 - k] = s;
        break;
      }
    }
    // The first slot must be the filled one: RibPlateSurfaces takes Surface[0] > 0 as the sign
    // that the rib has references.
    if (rib.Surface[0] == 0 && rib.Surface[1] > 0) std::swap(rib.Surface[0], rib.Surface[1]);
    PutAttr(line, a);
  }
}
