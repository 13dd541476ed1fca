// Indexes from a line to the records of other tables that refer to it.
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

TChainFile& TDBVonalObj::GetSurfaceChain() {
  if (IsSurfaceChainValid()) return surfaceChain_;
  surfaceChain_.Clear();
  const int64_t n = Count();
  if (n == 0) return surfaceChain_;
  surfaceChain_.ZeroRange(1, n);
  const TDBFeluletObj& surfaces = owner_->Surfaces();
  for (int32_t s = 1; s <= surfaces.Count(); ++s) {
    const TSurfaceRec& r = surfaces.Surface(s);
    for (int k = 0; k < TDBFeluletObj::CornersOf(r); ++k)
      if (r.Edges[k] >= 1 && r.Edges[k] <= n) surfaceChain_.Append(r.Edges[k], &s);
  }
  return surfaceChain_;
}
