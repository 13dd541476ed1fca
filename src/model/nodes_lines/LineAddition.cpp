// Lines appended one by one as the drawing and cutting tools make them,
// with every derived index that is up to date kept so.
#include <cstring>

#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"

int64_t TDBVonalObj::AddLine(const TLineNodeRec& nodes, uint8_t kind, bool meshLine, const TLineFpAttrRec& fp,
                             const TLineAttrRec& attr) {
  const int64_t before = Count();
  for (TChainFile* chain : {&interfaceChain_, &surfaceChain_, &domainChain_, &supportChain_, &supportChain2_})
    if (chain->Count() == before) chain->ZeroRange(before + 1, 1);
  TDBCspObj& nodeTable = owner_->Nodes();
  const bool nodeIndex = nodeTable.IsLineChainValid();
  PutLine(before + 1, nodes);
  const int32_t n = int32_t(Count());
  flags_.Add(uint16_t(KindFlag(kind) | kLineBreak));
  flags2_.Add(meshLine ? uint16_t(kLine2SurfaceEdge | kLine2MeshLine) : uint16_t(0));
  attrs_.Append(&attr);
  TLineFpAttrRec second = fp;
  std::memset(second.Prescribed, 0, sizeof second.Prescribed);
  fpAttrs_.Append(&second);
  TLineRCParamRec rc;
  InitRCParams(rc);
  rcParams_.Append(&rc);
  archRefs_.Add(0);
  beamDesignIdx_.Add(0);
  if (bedNumbers_.Count() == before) bedNumbers_.Add(0);
  const TLineJointRec none{};
  joints_.Append(&none);
  if (kind < kindCounts_.size()) ++kindCounts_[kind];
  if (nodeIndex) {
    TChainFile& chain = nodeTable.GetLineChain();
    if (nodes.N1 >= 1 && nodes.N1 <= nodeTable.Count() && nodes.N2 >= 1 && nodes.N2 <= nodeTable.Count()) {
      chain.Append(nodes.N1, &n);
      chain.Append(nodes.N2, &n);
    }
  }
  owner_->Changed(TDBChangeSet{ckLineElements, ckNodeTopology, ckMemberLines, ckJointLookup} | kModelChanged);
  return n;
}
