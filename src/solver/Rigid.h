// Rigid bodies: groups of nodes that move as one piece, derived from the
// rigid-body numbers of the node records, and the transformations that carry
// nodal quantities between a member node and its body's centre.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "solver/Node.h"

namespace solver {

class TModel;

struct TRigidBody {
  int32_t MemberCount;
  int32_t FirstNode;  // lowest node number of the body, 0 when empty
  double Centre[3];
  int32_t FixedDofs[6];
};

class TRigid {
 public:
  explicit TRigid(TModel& model);

  void CountBodies();
  void BuildBodies();
  void ListBodies() {}  // the solver writes no listing

  const TRigidBody& Body(int32_t b) const { return Items[size_t(b - 1)]; }
  // T := [I 0; S I] with S the cross-product matrix of node - centre.
  static void RigidTransform(const TNodeRecord& node, const double* centre, double* T);
  // K := T(A) K T(B)^T for the 6 x 6 block coupling node A's rows with
  // node B's columns; a node without a body contributes the unit matrix.
  void TransformStiffness(const TNodeRecord& a, const TNodeRecord& b, double* K) const;
  void TransformLoad(const TNodeRecord& node, double* f) const;

  TModel& Model;
  int32_t Count = 0;
  std::vector<TRigidBody> Items;
};

}  // namespace solver
