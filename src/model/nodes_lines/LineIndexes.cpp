// Indexes from a line to the records of other tables that refer to it.
#include <algorithm>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"

TChainFile& TDBVonalObj::GetSurfaceChain() {
  if (IsSurfaceChainValid()) return surfaceChain_;
  surfaceChain_.Clear();
  const int64_t n = Count();
  if (n == 0) return surfaceChain_;
  surfaceChain_.ZeroRange(1, n);
  const TDBFeluletObj& surfaces = owner_->Surfaces();
  std::vector<int32_t> edges, onEdge;
  edges.reserve(size_t(4 * surfaces.Count()));
  onEdge.reserve(edges.capacity());
  for (int32_t s = 1; s <= surfaces.Count(); ++s) {
    const TSurfaceRec& r = surfaces.Surface(s);
    for (int k = 0; k < TDBFeluletObj::CornersOf(r); ++k)
      if (r.Edges[k] >= 1 && r.Edges[k] <= n) {
        edges.push_back(Val(r.Edges[k]));
        onEdge.push_back(s);
      }
  }
  surfaceChain_.AppendEach(edges, onEdge);
  return surfaceChain_;
}

namespace {

// Empties an index and gives it one empty chain per line; false when there
// are no lines (an empty index then counts as up to date).
bool Reset(TChainFile& chain, int64_t lines) {
  chain.Clear();
  if (lines == 0) return false;
  chain.ZeroRange(1, lines);
  return true;
}

}  // namespace

TChainFile& TDBVonalObj::GetInterfaceChain() {
  const int64_t n = Count();
  if (interfaceChain_.Count() == n || !Reset(interfaceChain_, n)) return interfaceChain_;
  const TDBInterfaceObj& interfaces = owner_->Interfaces();
  const TDBFeluletObj& surfaces = owner_->Surfaces();
  auto add = [&](int32_t line, int32_t i) {
    if (line >= 1 && line <= n) interfaceChain_.Append(line, &i);
  };
  for (int32_t i = 1; i <= int32_t(interfaces.Count()); ++i) {
    const TInterfaceRec& r = interfaces.Interface(i);
    if (r.Kind == ikNodes) {
      add(r.Lines[0], i);
    } else if (r.Kind == ikLines) {
      add(r.Side1, i);
      add(r.Side2, i);
    } else if (r.Kind == ikSurfaces && r.Side1 >= 1 && r.Side1 <= surfaces.Count()) {
      for (int k = 0; k < TDBFeluletObj::CornersOf(surfaces.Surface(r.Side1)); ++k) add(r.Lines[k], i);
    }
  }
  return interfaceChain_;
}

TChainFile& TDBVonalObj::GetDomainChain() {
  const int64_t n = Count();
  if (domainChain_.Count() == n || !Reset(domainChain_, n)) return domainChain_;
  const TDBRegioObj& domains = owner_->Domains();
  TRegioPoliDataA edges;
  for (int32_t d = 1; d <= int32_t(domains.Count()); ++d)
    for (int32_t c = 0; c <= int32_t(domains.HoleCount(d)); ++c) {
      domains.GetOutline(d, c, edges);
      for (const TRegioPoliData& e : edges) {
        const TLineDomainRef ref{d, c};
        if (e.Line >= 1 && e.Line <= n) domainChain_.Append(e.Line, &ref);
      }
    }
  return domainChain_;
}

void TDBVonalObj::BuildSupportChains() {
  const int64_t n = Count();
  if (!Reset(supportChain_, n) || !Reset(supportChain2_, n)) return;
  const TDBTamaszObj& supports = owner_->Supports();
  for (int32_t i = 1; i <= int32_t(supports.Count()); ++i) {
    const TSupportRec& r = supports.Support(i);
    if (r.Ref < 1 || r.Ref > n) continue;
    if (r.Kind == skByLine || r.Kind == skEdgeNodal || r.Kind == skLineGlobal || r.Kind == skLineEdge)
      supportChain_.Append(r.Ref, &i);
    if (r.Kind == skLineGlobal || r.Kind == skLineEdge) supportChain2_.Append(r.Ref, &i);
  }
}

TChainFile& TDBVonalObj::GetSupportChain() {
  if (supportChain_.Count() != Count()) BuildSupportChains();
  return supportChain_;
}

TChainFile& TDBVonalObj::GetLineSupportChain() {
  if (supportChain2_.Count() != Count()) BuildSupportChains();
  return supportChain2_;
}

int64_t TDBVonalObj::SelectedBedCountAsIs() const {
  int64_t n = 0;
  for (int64_t i = 1; i <= std::min(Count(), bedNumbers_.Count()); ++i)
    if (flags_.HasFlag(i, kFlagsSelected) && bedNumbers_.GetValue(i) > 0) ++n;
  return n;
}

int64_t TDBVonalObj::FindLineByBedNumber(int32_t bed) {
  owner_->ProcessChanges({ckSupports});
  if (bed < 1) return 0;
  const int64_t n = std::min(Count(), bedNumbers_.Count());
  // The lines of the last numbering, checked: a store changed since falls
  // back to the scan.
  const int64_t j = int64_t(bed) - bedBase_ - 1;
  if (j >= 0 && j < int64_t(bedLines_.size())) {
    const int32_t l = bedLines_[size_t(j)];
    if (l <= n && bedNumbers_.GetValue(l) == bed) return l;
  }
  for (int64_t i = 1; i <= n; ++i)
    if (bedNumbers_.GetValue(i) == bed) return i;
  return 0;
}

int32_t TDBVonalObj::GetBedNumber(int64_t line) {
  owner_->ProcessChanges({ckSupports});
  if (line < 1 || line > std::min(Count(), bedNumbers_.Count())) return 0;
  return bedNumbers_.GetValue(line);
}

int64_t TDBVonalObj::FindByElementNumber(uint8_t kind, int32_t number) {
  owner_->ProcessChanges({ckLineElements, ckLineFlags});
  if (number < 1 || kind > lkGap) return 0;
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetKind(i) == kind && Attr(i).ElementNumber == number) return i;
  return 0;
}

int64_t TDBVonalObj::FindByLineNode(int32_t number) {
  owner_->ProcessChanges({ckLineElements, ckLineFlags});
  if (number < 1) return 0;
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetFpAttrId(i) == number) return i;
  return 0;
}

int64_t TDBVonalObj::FindByLineSupport(int32_t number) {
  owner_->ProcessChanges({ckSupports});
  const int64_t bed = int64_t(number) - owner_->Supports().LineCount();
  if (bed < 1 || bed > bedCount_) return 0;
  return FindLineByBedNumber(int32_t(bedBase_ + bed));
}
