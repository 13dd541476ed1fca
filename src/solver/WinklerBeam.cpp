/*
 * Integrates independent springs in six local directions along a two-node and a three-node member.
 * Reading the input puts one curve number per direction in the element record; FoundationModulus
 * turns it into a modulus, which Stiffness and EvaluateEquilibratedLoads sum over the same Gauss
 * points. The latter keeps the displacements at the points in Strains and the spring forces in
 * Stresses. A non-linear Stiffness takes its moduli at those Strains, and WriteResults carries
 * Stresses to the nodes, so it needs them filled first.
 */
#include "solver/WinklerBeam.h"

#include <climits>
#include <cmath>

#include "solver/Curve.h"
#include "solver/Model.h"
#include "solver/Node.h"

namespace solver {

namespace {

// Four-point rule of the two-node support.
const double kX4[4] = {-0.861136311594053, -0.339981043584856, 0.339981043584856, 0.861136311594053};
// The weights sum to 2, the length of the interval from -1 to 1, so the factor Length / 2 scales
// them to the member.
const double kW4[4] = {0.347854845137454, 0.652145154862546, 0.652145154862546, 0.347854845137454};
const double kX3[3] = {-std::sqrt(0.6), 0.0, std::sqrt(0.6)};
const double kW3[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
// Four stress points to the two end nodes.
const double kExtrapolate4[4] = {1.526788125457267, -0.813632449486927, 0.40076152031165, -0.11391719628199};

// Reads the support record: element number, supported element, nodes,
// Ref-K and six curve numbers.
void ReadSupport(TElement& kind, int32_t supportedCount, bool refRequired) {
  TModel& model = *kind.Model;
  TIOFile& f = *model.IOFile;
  for (TElementRecord& r : kind.Records) {
    f.ReadInteger();
    r[13] = f.ReadInteger();
    // Its end forces are completed with this support's forces. The
    // supported kind may follow in the input; a number beyond its count is
    // passed over where the forces are added. A three-node foundation may
    // stand on an edge of its own and name no rib (0).
    f.CheckRange(r[13], refRequired ? 1 : 0, supportedCount > 0 ? supportedCount : INT32_MAX,
                 "Supported element number");
    for (int32_t a = 1; a <= kind.NodeCount; ++a) r[a] = kind.ReadNodeNumber(false);
    // Ref-K lands in r[3] for two nodes and in r[4] for three, the slot that PrepareElement of the
    // three-node kind tests.
    r[kind.NodeCount + 1] = kind.ReadNodeNumber(!refRequired);
    for (int j = 0; j < 6; ++j) r[14 + j] = kind.ReadReference(model.Curves->Count, "Curve number");
    f.SkipLine();
  }
}

// A kind that is not in the list gives 0, which ReadSupport takes as no upper bound yet.
int32_t CountOf(TModel& model, const char* kindName) {
  for (int32_t k = 1; k <= model.Elements->Count(); ++k)
    if (model.Elements->Items(k).KindName == kindName) return model.Elements->Items(k).Count;
  return 0;
}

}  // namespace

// The index is 1-based. A curve number of 0 or less means no spring in that direction. A linear
// run evaluates the curve at 0 whatever x is, so its modulus stays constant. Callers pass curve
// kind 3 for the slope and 2 for the secant.
double FoundationModulus(const TElement& kind, int32_t index, int j, double x, uint8_t curveKind) {
  const int32_t c = kind.Records[size_t(index - 1)][14 + j];
  if (c <= 0) return 0.0;
  return CurveValue(kind.Model->Curves->Item(c), curveKind, kind.MaterialNonlinear ? x : 0.0);
}

TWinklerBeamSupport::TWinklerBeamSupport() { KindName = "Winkler_Beam"; }

void TWinklerBeamSupport::Create(TModel& model) {
  TBeam::Create(model);
  StatePoints = 4;
  Kinematics = 0;
  HasMass = HasGeometricStiffness = false;
}

void TWinklerBeamSupport::ReadElements() { ReadSupport(*this, CountOf(*Model, "Beam"), true); }

void TWinklerBeamSupport::PrepareElement(int32_t index) { LineFrame(index, false); }

// N is linear and H and R are the cubic beam shapes, for x from -1 to 1. At x = -1, node 0 gives N
// = 1, H = 0.5 + 0.75 - 0.25 = 1 and R = 0, the node's own displacement. Rows 4 and 5 stay zero,
// so the last two curves add nothing for this kind.
void TWinklerBeamSupport::Interpolation(double x, int a, double* L) const {
  std::fill(L, L + 36, 0.0);
  const double N = a == 0 ? (1 - x) / 2 : (1 + x) / 2;
  const double H = a == 0 ? 0.5 - 0.75 * x + 0.25 * x * x * x : 0.5 + 0.75 * x - 0.25 * x * x * x;
  const double R = a == 0 ? Length / 8 * (1 - x - x * x + x * x * x) : Length / 8 * (-1 - x + x * x + x * x * x);
  L[0] = N;                          // u from X
  L[6 + 1] = H, L[6 + 5] = R;        // v from Y and ZZ
  // The sign turns because a positive rotation about local y lowers w along x, while one about z
  // raises v.
  L[12 + 2] = H, L[12 + 4] = -R;     // w from Z and YY
  L[18 + 3] = N;                     // θx from XX
}

// Adds the sum over the points of La^T D Lb. K holds nine 6 x 6 blocks per block row, hence 324 =
// 9 * 36: a = 1, b = 0, i = j = 2 goes to 324 + 12 + 2 = 338.
void TWinklerBeamSupport::Stiffness(int32_t index, bool material, TElementMatrix& K, bool) {
  if (!material) return;
  for (int q = 0; q < 4; ++q) {
    const double f = kW4[q] * Length / 2;
    double D[6];
    for (int j = 0; j < 6; ++j) {
      // Load case 1 alone sets the tangent. Until EvaluateEquilibratedLoads has made Strains, the
      // slope at zero displacement is used.
      const double x = MaterialNonlinear && Strains ? Strains->GetValue(StateIndex(index, 1, q + 1, j + 1)) : 0.0;
      D[j] = FoundationModulus(*this, index, j, x, 3) * f;
    }
    double La[36], Lb[36];
    for (int a = 0; a < 2; ++a) {
      Interpolation(kX4[q], a, La);
      for (int b = 0; b < 2; ++b) {
        Interpolation(kX4[q], b, Lb);
        for (int r = 0; r < 6; ++r) {
          if (D[r] == 0) continue;
          for (int i = 0; i < 6; ++i) {
            if (La[6 * r + i] == 0) continue;
            for (int j = 0; j < 6; ++j) K[size_t(324 * a + 36 * b + 6 * i + j)] += La[6 * r + i] * D[r] * Lb[6 * r + j];
          }
        }
      }
    }
  }
}

// Works from total displacements, so the nodal forces are rebuilt from zero rather than
// incremented. In a linear run the moduli equal those of Stiffness, and the result is K times the
// nodal displacements.
void TWinklerBeamSupport::EvaluateEquilibratedLoads() {
  TModel& model = *Model;
  const TNode& nodes = *model.Nodes;
  if (!Stresses) NewStateStore(Stresses);
  if (!Strains) NewStateStore(Strains);
  if (NodalForces.empty()) NewNodalForces(NodalForces);
  ShowKindStep(kTextEquilibratedLoads);
  EachElement(true, [&](int32_t index) {
    for (int32_t c = 1; c <= model.CaseCount; ++c) {
      double u[2][6];
      LocalNodeValues(index, 1, c, nodes.TotalDisplacements, u[0]);
      LocalNodeValues(index, 2, c, nodes.TotalDisplacements, u[1]);
      double* f[2] = {NodalForcesAt(index, 1, c), NodalForcesAt(index, 2, c)};
      std::fill(f[0], f[0] + 6, 0.0);
      std::fill(f[1], f[1] + 6, 0.0);
      double L[2][36];
      for (int q = 0; q < 4; ++q) {
        Interpolation(kX4[q], 0, L[0]);
        Interpolation(kX4[q], 1, L[1]);
        double s[6];
        for (int r = 0; r < 6; ++r) {
          double e = 0;
          for (int a = 0; a < 2; ++a)
            for (int i = 0; i < 6; ++i) e += L[a][6 * r + i] * u[a][i];
          // The secant times the displacement: the curve's force per length.
          s[r] = FoundationModulus(*this, index, r, e, MaterialNonlinear ? 2 : 3) * e;
          Strains->SetValue(StateIndex(index, c, q + 1, r + 1), e);
          Stresses->SetValue(StateIndex(index, c, q + 1, r + 1), s[r]);
        }
        const double w = kW4[q] * Length / 2;
        for (int a = 0; a < 2; ++a)
          for (int i = 0; i < 6; ++i)
            for (int r = 0; r < 6; ++r) f[a][i] += L[a][6 * r + i] * s[r] * w;
      }
    }
  });
  model.EndStep();
}

void TWinklerBeamSupport::WriteResults() {
  TModel& model = *Model;
  const int32_t cases = model.CaseCount;
  std::vector<double> values(size_t(2 * cases * 6));
  for (int32_t index = 1; index <= Count; ++index) {
    for (int a = 0; a < 2; ++a)
      for (int32_t c = 1; c <= cases; ++c)
        for (int v = 1; v <= 6; ++v) {
          double s = 0;
          // The second node uses the same weights mirrored; they sum to 1, so a constant force is
          // carried over unchanged.
          for (int p = 0; p < 4; ++p)
            s += kExtrapolate4[a == 0 ? p : 3 - p] * Stresses->GetValue(StateIndex(index, c, p + 1, v));
          // Ordered by node, then case, then component: with 2 cases, a = 1, c = 2, v = 3 goes to
          // (2 + 1) * 6 + 2 = 20.
          values[size_t((a * cases + c - 1) * 6 + v - 1)] = s;
        }
    model.WinklerBeamSupportResults(values.data(), index);
  }
}

TWinklerTBeamSupport::TWinklerTBeamSupport() { KindName = "Winkler_TBeam"; }

void TWinklerTBeamSupport::Create(TModel& model) {
  TTBeam::Create(model);
  StatePoints = 3;
  Kinematics = 0;
  HasMass = HasGeometricStiffness = false;
}

void TWinklerTBeamSupport::ReadElements() { ReadSupport(*this, CountOf(*Model, "TBeam"), false); }

void TWinklerTBeamSupport::PrepareElement(int32_t index) {
  if (Records[size_t(index - 1)][4] >= 1) {
    LineFrame(index, false);
  } else {
    // Without a reference point the foundation acts along the global axes:
    // the frame of N1 and the points one unit along X and along Z from it.
    const TNodeRecord& q = Model->Nodes->Record(Records[size_t(index - 1)][1]);
    const double a[3] = {q.X, q.Y, q.Z}, b[3] = {q.X + 1, q.Y, q.Z}, c[3] = {q.X, q.Y, q.Z + 1}, none[6] = {};
    BuildFrame(index, a, b, c, false, none, none);
  }
  Positions(index);
}

// All six directions use the same three shape functions without coupling, so only the diagonal of
// a 6 x 6 block is filled, at step 7: a = 2, b = 1, r = 3 goes to 648 + 36 + 21 = 705.
void TWinklerTBeamSupport::Stiffness(int32_t index, bool material, TElementMatrix& K, bool) {
  if (!material) return;
  for (int q = 0; q < 3; ++q) {
    const Point p = At(kX3[q]);
    // The negated test passes over a NaN as well as a vanishing J.
    if (!(p.J > 1e-20)) continue;
    for (int r = 0; r < 6; ++r) {
      const double x = MaterialNonlinear && Strains ? Strains->GetValue(StateIndex(index, 1, q + 1, r + 1)) : 0.0;
      const double d = FoundationModulus(*this, index, r, x, 3) * kW3[q] * p.J;
      if (d == 0) continue;
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) K[size_t(324 * a + 36 * b + 7 * r)] += p.N[a] * d * p.N[b];
    }
  }
}

void TWinklerTBeamSupport::EvaluateEquilibratedLoads() {
  TModel& model = *Model;
  const TNode& nodes = *model.Nodes;
  if (!Stresses) NewStateStore(Stresses);
  if (!Strains) NewStateStore(Strains);
  if (NodalForces.empty()) NewNodalForces(NodalForces);
  ShowKindStep(kTextEquilibratedLoads);
  EachElement(true, [&](int32_t index) {
    for (int32_t c = 1; c <= model.CaseCount; ++c) {
      double u[3][6];
      double* f[3];
      for (int a = 0; a < 3; ++a) {
        LocalNodeValues(index, a + 1, c, nodes.TotalDisplacements, u[a]);
        f[a] = NodalForcesAt(index, a + 1, c);
        std::fill(f[a], f[a] + 6, 0.0);
      }
      for (int q = 0; q < 3; ++q) {
        const Point p = At(kX3[q]);
        for (int r = 0; r < 6; ++r) {
          // Rotations are interpolated on their own here, so, unlike in the two-node kind, all six
          // curves can act.
          const double e = p.N[0] * u[0][r] + p.N[1] * u[1][r] + p.N[2] * u[2][r];
          const double s = FoundationModulus(*this, index, r, e, MaterialNonlinear ? 2 : 3) * e;
          Strains->SetValue(StateIndex(index, c, q + 1, r + 1), e);
          Stresses->SetValue(StateIndex(index, c, q + 1, r + 1), s);
          for (int a = 0; a < 3; ++a) f[a][r] += p.N[a] * s * kW3[q] * p.J;
        }
      }
    }
  });
  model.EndStep();
}

void TWinklerTBeamSupport::WriteResults() {
  TModel& model = *Model;
  const int32_t cases = model.CaseCount;
  std::vector<double> values(size_t(3 * cases * 6));
  // Three stress points to three nodes: the quadratic through the points,
  // the nodes at -a, 0, a with a = √(5/3).
  const double a = std::sqrt(5.0 / 3);
  const double pos[3] = {-a, 0.0, a};
  for (int32_t index = 1; index <= Count; ++index) {
    for (int n = 0; n < 3; ++n) {
      const double p = pos[n];
      // Lagrange weights of the three points at p. For the last node, p = 1.291, they are 0.188,
      // -0.667 and 1.479, which sum to 1; for the middle node they are 0, 1, 0, the middle point's
      // own value.
      const double E[3] = {p * (p - 1) / 2, 1 - p * p, p * (p + 1) / 2};
      for (int32_t c = 1; c <= cases; ++c)
        for (int v = 1; v <= 6; ++v) {
          double s = 0;
          for (int q = 0; q < 3; ++q) s += E[q] * Stresses->GetValue(StateIndex(index, c, q + 1, v));
          values[size_t((n * cases + c - 1) * 6 + v - 1)] = s;
        }
    }
    model.WinklerTBeamSupportResults(values.data(), index);
  }
}

}  // namespace solver
