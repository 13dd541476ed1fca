#include "solver/Rigid.h"

#include "solver/Model.h"
#include "solver/SolverMath.h"

namespace solver {

TRigid::TRigid(TModel& model) : Model(model) {
  CountBodies();
  if (Count > 0) {
    Items.assign(size_t(Count), TRigidBody{});
    BuildBodies();
    ListBodies();
  }
}

void TRigid::CountBodies() {
  Count = 0;
  for (const auto& n : Model.Nodes->NodeRecords)
    if (n.Rigid > Count) Count = n.Rigid;
}

void TRigid::BuildBodies() {
  const auto& nodes = Model.Nodes->NodeRecords;
  for (auto& b : Items) b = TRigidBody{};
  // One pass over the nodes fills every body: the same sums, in node order,
  // as a pass per body.
  for (size_t k = 0; k < nodes.size(); ++k) {
    const TNodeRecord& n = nodes[k];
    if (n.Rigid <= 0) continue;
    TRigidBody& b = Items[size_t(n.Rigid - 1)];
    if (++b.MemberCount == 1) b.FirstNode = int32_t(k + 1);
    b.Centre[0] += n.X, b.Centre[1] += n.Y, b.Centre[2] += n.Z;
    for (int i = 0; i < 6; ++i)
      if (n.Codes[i] == 1) b.FixedDofs[i] = 1;
  }
  for (auto& b : Items)
    if (b.MemberCount > 0)
      for (double& c : b.Centre) c /= b.MemberCount;
}

void TRigid::RigidTransform(const TNodeRecord& node, const double* centre, double* T) {
  Identity6(T);
  double dx = node.X - centre[0], dy = node.Y - centre[1], dz = node.Z - centre[2];
  // rows XX, YY, ZZ; columns X, Y, Z
  T[6 * 3 + 1] = -dz, T[6 * 3 + 2] = dy;
  T[6 * 4 + 0] = dz, T[6 * 4 + 2] = -dx;
  T[6 * 5 + 0] = -dy, T[6 * 5 + 1] = dx;
}

void TRigid::TransformStiffness(const TNodeRecord& a, const TNodeRecord& b, double* K) const {
  if (a.Rigid <= 0 && b.Rigid <= 0) return;
  double T[36], W[36];
  if (b.Rigid > 0) {
    RigidTransform(b, Body(b.Rigid).Centre, T);
    Transpose6(T);
    MatMul6(K, T, W);
  } else {
    for (int i = 0; i < 36; ++i) W[i] = K[i];
  }
  if (a.Rigid > 0) {
    RigidTransform(a, Body(a.Rigid).Centre, T);
    MatMul6(T, W, K);
  } else {
    for (int i = 0; i < 36; ++i) K[i] = W[i];
  }
}

void TRigid::TransformLoad(const TNodeRecord& node, double* f) const {
  if (node.Rigid <= 0) return;
  double T[36];
  RigidTransform(node, Body(node.Rigid).Centre, T);
  MatVec6(T, f, f);
}

}  // namespace solver
