#include "solver/Node.h"

#include <algorithm>
#include <cmath>

#include "solver/Equilibrium.h"
#include "solver/Material.h"
#include "solver/Model.h"
#include "solver/Rigid.h"
#include "solver/ScratchFile.h"

namespace solver {

TNodeLoad::TNodeLoad(TNode& owner) : Owner(owner) {
  TModel& model = owner.Model;
  TIOFile& f = *model.IOFile;
  f.SkipLine();
  Count = f.ReadCount(15);
  f.SkipLine();
  if (Count < 0) Count = 0;
  Records.assign(size_t(Count), TNodalRecord{});
  for (TNodalRecord& r : Records) {
    r.Node = f.ReadInteger();
    r.Case = f.ReadInteger();
    for (double& v : r.Values) v = f.ReadReal();
    // Records index the node arrays by node and case: a number outside
    // them would write past their end.
    f.CheckRange(r.Node, 1, owner.Count, "Node number");
    if (r.Case > model.CaseCount) f.CheckRange(r.Case, INT32_MIN, model.CaseCount, "Load case");
    f.SkipLine();
    if (r.Case == -1)
      for (double& v : r.Values) v *= 0.001;
  }
}

TNode::TNode(TModel& model) : Model(model) {
  TIOFile& f = *model.IOFile;
  model.ShowStepText(kTextReadingNodes);
  try {
    Read(f);
  } catch (...) {
    model.EndStep();  // the step ends also when the input does not
    throw;
  }
  model.EndStep();
}

void TNode::Read(TIOFile& f) {
  TModel& model = Model;
  f.SkipLine();
  Count = f.ReadCount(21);
  KPointCount = f.ReadInteger();
  f.SkipLine();
  if (Count < 0) Count = 0;
  NodeRecords.assign(size_t(Count), TNodeRecord{});
  for (TNodeRecord& n : NodeRecords) {
    f.ReadInteger();
    for (int32_t& c : n.Codes) c = f.ReadInteger();
    n.X = f.ReadReal();
    n.Y = f.ReadReal();
    n.Z = f.ReadReal();
    n.Rigid = f.ReadInteger();
    // Bodies are numbered 1 .. the largest number used; a number beyond the
    // node count cannot belong to a body of nodes and would only size an
    // absurd table.
    f.CheckRange(n.Rigid, 0, Count, "Rigid body number");
    f.SkipLine();
  }
  // The NODAL LOAD block is always present, also after an empty node block.
  NodeLoads = std::make_unique<TNodeLoad>(*this);
  ConstrainedLoadTotals.assign(size_t(std::max(0, model.CaseCount)) * 6, 0.0);
  LoadResultants.assign(size_t(std::max(0, model.CaseCount)) * 6, 0.0);
  HasPrescribed = false;
}

int32_t TNode::CaseCountOf() const { return Model.CaseCount; }

void TNode::NewNodeArray(TNodeArray& a) const {
  a.assign(size_t(Count) * size_t(std::max(0, Model.CaseCount)) * 6, 0.0);
}
void TNode::ClearNodeArray(TNodeArray& a) { std::fill(a.begin(), a.end(), 0.0); }
void TNode::FreeNodeArray(TNodeArray& a) { TNodeArray().swap(a); }

void TNode::CollectNodalLoads() {
  if (LoadArray.empty()) NewNodeArray(LoadArray);
  for (const TNodalRecord& r : NodeLoads->Records)
    if (r.Case > 0) {
      double* t = At(LoadArray, r.Node, r.Case);
      for (int i = 0; i < 6; ++i) t[i] += r.Values[i];
    }
}

void TNode::CollectNodalMasses() {
  if (MassArray.empty()) NewNodeArray(MassArray);
  for (const TNodalRecord& r : NodeLoads->Records)
    if (r.Case < 0) {
      double* t = At(MassArray, r.Node, 1);
      for (int i = 0; i < 6; ++i) t[i] += r.Values[i];
    }
}

void TNode::AssembleNodalLoads(double* P, double* massMatrix, TScratchFile* massFile,
                               int32_t massDefinition) {
  if (!NodeLoads || NodeLoads->Count == 0) return;
  Model.ShowStepText(kTextNodalLoads);
  CollectNodalLoads();
  const TGravity& g = *Model.Gravity;
  for (int32_t n = 1; n <= Count; ++n)
    for (int32_t c = 1; c <= Model.CaseCount; ++c) {
      const double* v = At(LoadArray, n, c);
      if (std::all_of(v, v + 6, [](double x) { return x == 0; })) continue;
      if (P) AddNodalLoad(n, c, P, v);
      if (massMatrix || massFile) {
        double m = (v[0] * g.Direction[0] + v[1] * g.Direction[1] + v[2] * g.Direction[2]) / g.Constant;
        if (m > 0) {
          double masses[6] = {m, m, m, 0, 0, 0};
          AddNodalMass(n, massDefinition, massFile, massMatrix, masses);
        }
      }
    }
  Model.EndStep();
}

void TNode::AddMovedToOrigin(int32_t node, const double* v, double* target) const {
  const TNodeRecord& p = Record(node);
  double r[3] = {p.X, p.Y, p.Z};
  target[0] += v[0], target[1] += v[1], target[2] += v[2];
  target[3] += v[3] + r[1] * v[2] - r[2] * v[1];
  target[4] += v[4] + r[2] * v[0] - r[0] * v[2];
  target[5] += v[5] + r[0] * v[1] - r[1] * v[0];
}

void TNode::AddNodalLoad(int32_t node, int32_t c, double* P, const double* v) {
  const TNodeRecord& rec = Record(node);
  double t[6], u[6];
  std::copy_n(v, 6, t);
  std::copy_n(v, 6, u);
  Model.Rigid->TransformLoad(rec, t);
  const TEquilibrium& eq = *Model.Equilibrium;
  for (int i = 0; i < 6; ++i) {
    if (t[i] == 0) continue;
    int32_t e = eq.Equation(node, i + 1);
    if (e <= 0) continue;
    P[int64_t(e - 1) * Model.CaseCount + (c - 1)] += t[i];
    u[i] = 0;
  }
  // The resultant is taken from the load where it acts: moving the load of
  // a body member first to the body's centre and then from the node's own
  // position to the origin would count its lever arm twice.
  AddMovedToOrigin(node, v, &LoadResultants[size_t(c - 1) * 6]);
  AddMovedToOrigin(node, u, &ConstrainedLoadTotals[size_t(c - 1) * 6]);
}

void TNode::AssembleNodalMasses(int32_t definition, TScratchFile* file, double* matrix) {
  Model.ShowStepText(kTextNodalMasses);
  CollectNodalMasses();
  for (int32_t n = 1; n <= Count; ++n) {
    const double* v = At(MassArray, n, 1);
    if (std::all_of(v, v + 6, [](double x) { return x == 0; })) continue;
    AddNodalMass(n, definition, file, matrix, v);
  }
  Model.EndStep();
}

void TNode::AddNodalMass(int32_t node, int32_t definition, TScratchFile* file, double* matrix,
                         const double* values) {
  if (MassTotals.size() != size_t(Count) * 6) MassTotals.assign(size_t(Count) * 6, 0.0);
  double v[6];
  std::copy_n(values, 6, v);
  for (int i = 0; i < 6; ++i) MassTotals[size_t(node - 1) * 6 + i] += v[i];
  const TNodeRecord& rec = Record(node);
  Model.Rigid->TransformLoad(rec, v);
  const TEquilibrium& eq = *Model.Equilibrium;
  for (int i = 0; i < 6; ++i) {
    if (v[i] == 0) continue;
    int32_t e = eq.Equation(node, i + 1);
    if (e <= 0) continue;
    int64_t index = definition == 2 ? (matrix ? eq.DiagonalAddress(e) : eq.ColumnAddress[size_t(e)]) : e;
    if (matrix) {
      matrix[index - 1] += v[i];
    } else if (file) {
      double d = 0;
      SeekReal(*file, index - 1);
      ReadReals(*file, &d, 1);
      d += v[i];
      SeekReal(*file, index - 1);
      WriteReals(*file, &d, 1);
    }
  }
}

void TNode::ApplyPrescribedDisplacements() {
  const int32_t k = Model.CaseCount <= 1 ? Model.CaseCount : Model.CaseCount - 1;
  for (size_t ri = 0; ri < NodeLoads->Records.size(); ++ri) {
    const TNodalRecord& r = NodeLoads->Records[ri];
    if (r.Case != 0) continue;
    for (int32_t c = 1; c <= k; ++c)
      for (int i = 0; i < 6; ++i) {
        double p = r.Values[i];
        if (p == 0) continue;
        HasPrescribed = true;
        double w = IncrementDisplacements.empty() ? 0.0 : At(IncrementDisplacements, r.Node, c)[i];
        At(TotalDisplacements, r.Node, c)[i] = p;
        if (std::fabs(w) > std::fabs(p) / 1e6) {
          ErrorMessage.Code = kErrPrescribedDisplacement;
          ErrorMessage.Item = int32_t(ri + 1);
          ErrorMessage.Dof = i + 1;
          return;
        }
      }
  }
}

void TNode::UpdateDisplacements() {
  Model.ShowStepText(kTextUpdatingDisplacements);
  for (int32_t n = 1; n <= Count; ++n)
    for (int32_t c = 1; c <= Model.CaseCount; ++c) {
      double* t = At(TotalDisplacements, n, c);
      const double* d = At(IncrementDisplacements, n, c);
      t[0] += d[0], t[1] += d[1], t[2] += d[2];
      double out[3] = {t[3], t[4], t[5]};
      UpdateRotation(n, t + 3, out, d + 3);
      t[3] = out[0], t[4] = out[1], t[5] = out[2];
    }
  Model.EndStep();
}

void TNode::UpdateRotationOf(const double* theta, double* out, const double* delta, int32_t node) {
  const double pi = 3.14159265358979323846;
  double a = std::sqrt(theta[0] * theta[0] + theta[1] * theta[1] + theta[2] * theta[2]);
  double nu[3] = {theta[0], theta[1], theta[2]};
  if (a > 0)
    for (double& x : nu) x /= a;
  double b = nu[0] * delta[0] + nu[1] * delta[1] + nu[2] * delta[2];
  double s = std::sin(a), c = std::cos(a);
  double d = 2 * (b * c + s);
  double l = 1 + c;
  if (std::fabs(d) <= 1e-10 || a <= 1e-10 || std::fabs(a - pi) <= 1e-10) {
    for (int i = 0; i < 3; ++i) out[i] = theta[i] + delta[i];
    return;
  }
  if (b >= pi) {
    ErrorMessage.Code = kErrRotationIncrement;
    ErrorMessage.Element = node;
    ErrorMessage.Item = node;
    return;
  }
  double w[3] = {
      ((delta[0] - b * nu[0]) * l + s * (delta[1] * nu[2] - delta[2] * nu[1])) / d,
      (l * (delta[1] - b * nu[1]) + s * (nu[0] * delta[2] - nu[2] * delta[0])) / d,
      (l * (delta[2] - b * nu[2]) + s * (nu[1] * delta[0] - nu[0] * delta[1])) / d};
  double r = a + b;
  for (int i = 0; i < 3; ++i) out[i] = r * nu[i] + r * w[i];
}

void TNode::ReportLoadTotals() {
  Model.ConstrainedLoadTotals(ConstrainedLoadTotals.data());
  Model.LoadResultants(LoadResultants.data());
}

void TNode::ReportMasses() {
  if (MassTotals.size() != size_t(Count) * 6) MassTotals.assign(size_t(Count) * 6, 0.0);
  Model.SeismicMasses(MassTotals.data());
}

}  // namespace solver
