// The integration loops of the element base: stiffness, geometric stiffness,
// mass, internal forces, strains and stresses at the Gauss points, initial
// strains, the element load vectors and the extrapolation of point values to
// the nodes. A kind supplies its shapes, operators and material through the
// virtual operations; everything here works one element at a time.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "solver/Element.h"
#include "solver/ElementForming.h"
#include "solver/Material.h"
#include "solver/Model.h"
#include "solver/Node.h"

namespace solver {

namespace {

// C (r x c) = A^T (k x r) B (k x c), all row-major.
void MulTransposed(const double* A, const double* B, int32_t k, int32_t r, int32_t c, double* C) {
  // C is filled entry by entry while A and B are still being read, so it must not share storage
  // with either of them.
  for (int32_t i = 0; i < r; ++i)
    for (int32_t j = 0; j < c; ++j) {
      double s = 0;
      for (int32_t q = 0; q < k; ++q) s += A[q * r + i] * B[q * c + j];
      C[i * c + j] = s;
    }
}

// C (r x c) = A (r x k) B (k x c).
void Mul(const double* A, const double* B, int32_t r, int32_t k, int32_t c, double* C) {
  for (int32_t i = 0; i < r; ++i)
    for (int32_t j = 0; j < c; ++j) {
      double s = 0;
      for (int32_t q = 0; q < k; ++q) s += A[i * k + q] * B[q * c + j];
      C[i * c + j] = s;
    }
}

// One-dimensional Lagrange functions through n points at -1, (0,) 1.
double Lagrange1(int32_t n, int32_t k, double p) {
  // k counts from 0 and a lone point gives the constant 1. Each function is 1 at its own point and
  // 0 at the others: with n = 3, k = 0, p = -1 gives -1 * -2 / 2 = 1, while p = 0 and p = 1 give
  // 0. An n above 3 falls through to the quadratic forms.
  if (n == 1) return 1;
  if (n == 2) return k == 0 ? (1 - p) / 2 : (1 + p) / 2;
  if (k == 0) return p * (p - 1) / 2;
  if (k == 1) return 1 - p * p;
  return p * (p + 1) / 2;
}

// Reference coordinates of the quadrilateral's nodes: they run round the edge from (-1, -1), with
// corners at even and mid-sides at odd positions, and the ninth is the centre. An eight-node
// element uses the first eight entries.
const double kQuadXi[9] = {-1, 0, 1, 1, 1, 0, -1, -1, 0};
const double kQuadEta[9] = {-1, -1, -1, 0, 1, 1, 1, 0, 0};

// The common start at Gauss point p of element index: the geometry shape,
// the Jacobian and the kind's shape; false when the Jacobian failed (the
// error is set and the loop ends).
bool AtPoint(TElement& kind, int32_t index, const TGaussQuadrature& rule, int32_t p, TShapeRecord& S1,
             TJacobianRecord& J, TShapeRecord& S2) {
  // S1 must be filled before the Jacobian, which is built from its derivatives. S2 is worked out
  // only once the Jacobian has succeeded, so a caller must use neither J nor S2 after a false.
  kind.GeometryShape(S1, rule.Xi[p], rule.Eta[p], rule.Zeta[p]);
  if (!kind.Jacobian(index, kind.IntegrationDomain, J, S1)) return false;
  kind.Shape(S2, rule.Xi[p], rule.Eta[p], rule.Zeta[p]);
  return true;
}

// One element's values of a state store (every case lies together): read
// in one run, changed in place and written back in one run, so that the
// element loops copy runs instead of going through the store value by value.
class TStateRun {
 public:
  // Indexes first..last of the store.
  TStateRun(int64_t first, int64_t last) : first_(first), n_(std::max<int64_t>(last - first + 1, 0)) {
    // Short runs stay in the object itself and only longer ones allocate. The heap is sized before
    // its address is taken, because a later resize could move the values away from data_.
    if (n_ > kLocal) heap_.resize(size_t(n_));
    data_ = n_ > kLocal ? heap_.data() : local_;
  }
  // data_ may point into the object's own local_, so a copied run would go on working in the
  // buffer of the one it was copied from.
  TStateRun(const TStateRun&) = delete;
  TStateRun& operator=(const TStateRun&) = delete;
  // Zeros past the store's count, as its GetValue gives.
  void Read(const TSwapDouble& store) {
    // The number of wanted values that the store really has. With 100 in the store, first_ = 96
    // and n_ = 10, m is 5: indexes 96 to 100 are read and the last five values become zero. A run
    // that starts past the end gives m = 0 and is all zeros.
    const int64_t m = std::clamp<int64_t>(store.Count() - first_ + 1, 0, n_);
    if (m > 0) store.GetRange(first_, m, data_);
    std::fill(data_ + m, data_ + n_, 0.0);
  }
  // The whole run goes back, unlike in Read, where it is clipped to the store's count. Values that
  // Read filled with zeros are therefore written too.
  void Write(TSwapDouble& store) const {
    if (n_ > 0) store.PutRange(first_, n_, data_);
  }
  // Takes the store's own index, not an offset into the run, so the loops can use StateIndex
  // unchanged. The index has to lie within first..last.
  double& operator[](int64_t i) { return data_[i - first_]; }
  // The block only refers to this run's buffer: writes through it change the run, and it must not
  // be used once the run is gone.
  TStateBlock Block() { return TStateBlock{first_, data_}; }

 private:
  static constexpr int64_t kLocal = 512;
  int64_t first_, n_;
  double local_[kLocal];
  std::vector<double> heap_;
  double* data_;
};

// The last index a state map reaches of element index (one before its
// first when the map reaches none).
int64_t LastState(const TElement& kind, int32_t index, int32_t cases, int32_t points, const int32_t* stateMap) {
  // The end of the run is the index of the last case, the last point and the highest mapped value,
  // which relies on StateIndex growing with each of these. Returning one less than the first index
  // gives TStateRun a length of zero, so nothing is read or written.
  const int32_t top = *std::max_element(stateMap, stateMap + 6);
  if (top <= 0 || cases <= 0 || points <= 0) return kind.StateIndex(index, 1, 1, 1) - 1;
  return kind.StateIndex(index, cases, points, top);
}

}  // namespace

// The base versions of the virtual operations give zeros, so a kind overrides just those it needs
// and the integration loops can call the others without harm.
void TElement::Shape(TShapeRecord& out, double, double, double) { out = TShapeRecord{}; }

void TElement::IntegrationOrder(int32_t, int32_t& n1, int32_t& n2, int32_t& n3) { n1 = n2 = n3 = 0; }

// Both maps hold numbers counted from 1, and 0 means that the component is absent. The loops skip
// such entries, so these defaults make an element contribute nothing.
void TElement::DofPattern(int32_t* dofMap, int32_t* stateMap) {
  std::fill_n(dofMap, 6, 0);
  std::fill_n(stateMap, 6, 0);
}

// B is 6 x 6 and row-major: the row is the strain component, the column the freedom of the one
// node asked for.
void TElement::StrainMatrix(int32_t, int32_t, const TShapeRecord&, const TJacobianRecord&, double* B) {
  std::fill_n(B, 36, 0.0);
}

void TElement::NonlinearStrainMatrix(int32_t index, int32_t node, const TShapeRecord& S, const TJacobianRecord& J,
                                     const double* A, double* B) {
  std::fill_n(B, 36, 0.0);
  // For linear kinematics the matrix stays zero, which lets the integration loops add it without
  // asking what kind of analysis is running.
  if (!GeometricNonlinear || Kinematics != 1) return;
  double G[54];
  GradientOperator(index, node, S, J, G);
  // The (6 x 9) matrix A from DisplacementGradient times the node's (9 x 6) gradient operator
  // gives a 6 x 6 block of the same shape as StrainMatrix, so the two can be added.
  Mul(A, G, 6, 9, 6, B);
}

void TElement::ElasticityMatrix(int32_t, int32_t, const TShapeRecord&, int32_t, double* D) { std::fill_n(D, 36, 0.0); }

void TElement::DisplacementGradient(int32_t index, const TShapeRecord& S, const TJacobianRecord& J, double* A) {
  std::fill_n(A, 54, 0.0);
  if (!GeometricNonlinear || Kinematics != 1) return;
  int32_t dofMap[6], stateMap[6];
  DofPattern(dofMap, stateMap);
  // Laid out by node, then case, then six freedoms, the order in which IntegrateStrains also reads
  // its displacements.
  std::vector<double> u(size_t(NodeCount) * size_t(std::max(0, Model->CaseCount)) * 6);
  ElementDisplacements(index, u.data(), Model->Nodes->TotalDisplacements);
  double H[9] = {};
  for (int32_t i = 1; i <= NodeCount; ++i) {
    double G[54];
    GradientOperator(index, i, S, J, G);
    // Points at node i's values for the first case, since no case offset is added. With three
    // cases, node 2 starts at 6 * 1 * 3 = 18. The gradient, and all that is built on A, therefore
    // follows the displacements of case 1.
    const double* ui = u.data() + 6 * size_t(i - 1) * size_t(Model->CaseCount);
    for (int32_t r = 0; r < 9; ++r)
      for (int32_t k = 0; k < 6; ++k)
        if (dofMap[k] > 0) H[r] += G[6 * r + k] * ui[dofMap[k] - 1];
  }
  // H now holds the nine displacement gradient terms summed over the nodes. The kind arranges them
  // into the 6 x 9 matrix that NonlinearStrainMatrix multiplies by G.
  GradientMatrix(index, H, A);
}

void TElement::GradientMatrix(int32_t, const double*, double* A) { std::fill_n(A, 54, 0.0); }

void TElement::GradientOperator(int32_t, int32_t, const TShapeRecord&, const TJacobianRecord&, double* G) {
  std::fill_n(G, 54, 0.0);
}

void TElement::StressMatrix(int32_t, int32_t, double* S) { std::fill_n(S, 81, 0.0); }

void TElement::DensityMatrix(int32_t, int32_t, const TShapeRecord&, int32_t, double* R) { std::fill_n(R, 36, 0.0); }

void TElement::LoadInterpolation(int32_t node, const TShapeRecord& S, double* L) {
  std::fill_n(L, 36, 0.0);
  // Steps of 7 walk the diagonal of a row-major 6 x 6 matrix, so each of the six load components
  // is interpolated by the node's own shape function.
  for (int32_t k = 0; k < 6; ++k) L[7 * k] = S.N(node);
}

void TElement::MassInterpolation(int32_t node, const TShapeRecord& S, double* M) {
  std::fill_n(M, 36, 0.0);
  // Only the first three diagonal entries are set, so by default the last three freedoms receive
  // no inertia.
  for (int32_t k = 0; k < 3; ++k) M[7 * k] = S.N(node);
}

void TElement::Gravity(int32_t, const TShapeRecord&, double* g) { std::fill_n(g, 3, 0.0); }

TGaussQuadrature TElement::Rule(int32_t purpose) {
  // The orders start at zero so that a kind which leaves one of them unset still gives a defined
  // rule. The purpose lets a kind choose different orders for stiffness, mass, loads and strains.
  int32_t n1 = 0, n2 = 0, n3 = 0;
  IntegrationOrder(purpose, n1, n2, n3);
  return TGaussQuadrature(IntegrationDomain, n1, n2, n3);
}

bool TElement::Jacobian(int32_t index, uint8_t domain, TJacobianRecord& J, const TShapeRecord& S) {
  // Row r holds the derivatives of x, y and z by the r-th reference coordinate. They come from
  // NodeCoordinates, which must already belong to this element; index serves only the error
  // report.
  auto& A = J.J;
  for (auto& row : A)
    for (double& x : row) x = 0;
  for (int32_t n = 1; n <= NodeCount; ++n) {
    const double* x = NodeCoordinates[n - 1];
    for (int32_t c = 0; c < 3; ++c) {
      A[0][c] += S.DXi(n) * x[c];
      A[1][c] += S.DEta(n) * x[c];
      A[2][c] += S.DZeta(n) * x[c];
    }
  }
  // The sums above are discarded here and a fixed matrix is used whatever the node coordinates
  // are: Det becomes 0.5 and Inverse[0][0] becomes 1 / 0.5 = 2.
  if (domain == 0) {
    for (auto& row : A)
      for (double& x : row) x = 0;
    A[0][0] = 0.5, A[1][1] = A[2][2] = 1;
  } else if (domain == 1) {
    // A line has no second or third reference direction, and its rows of zeros would make the
    // determinant vanish. With ones on the diagonal and no eta or zeta derivatives, Det reduces to
    // A[0][0].
    A[1][1] = A[2][2] = 1;
  } else if (domain == 2 || domain == 3) {
    // Surfaces lack only the third direction. With no zeta derivatives the one in the corner
    // leaves Det equal to the 2 x 2 determinant of the first two rows and columns.
    A[2][2] = 1;
  }
  J.Det = A[0][0] * A[1][1] * A[2][2] + A[0][1] * A[1][2] * A[2][0] + A[0][2] * A[1][0] * A[2][1] -
          A[0][2] * A[1][1] * A[2][0] - A[0][0] * A[1][2] * A[2][1] - A[0][1] * A[1][0] * A[2][2];
  // A negative or vanishing determinant is a folded or collapsed element.
  if (!(J.Det >= 1e-20)) {
    ErrorMessage.Code = kErrJacobian;
    ErrorMessage.Element = index;
    ErrorMessage.KindName = KindName;
    return false;
  }
  auto& I = J.Inverse;
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) {
      // Inverse = adjugate / det: the cofactor of (c, r).
      const int32_t r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      // Taking the indexes cyclically builds the cofactor's sign in, so no factor of -1 is needed.
      // For r = 0, c = 1 the indexes are r1 = 2, r2 = 0, c1 = 1, c2 = 2, giving A[2][1] * A[0][2]
      // - A[2][2] * A[0][1].
      I[r][c] = (A[r1][c1] * A[r2][c2] - A[r1][c2] * A[r2][c1]) / J.Det;
    }
  return true;
}

void TElement::AddToElementMatrix(int32_t a, int32_t b, TElementMatrix& K, const double* V, const int32_t* dofMap) {
  // V couples node a (rows) with node b (columns) in the kind's component order, and dofMap sends
  // each row and column to its element freedom. Components mapped to 0 are dropped.
  for (int32_t r = 0; r < 6; ++r) {
    const int32_t c = dofMap[r];
    if (c <= 0) continue;
    for (int32_t s = 0; s < 6; ++s) {
      const int32_t d = dofMap[s];
      if (d <= 0) continue;
      const double v = V[6 * r + s];
      // K is a 9 x 9 grid of 6 x 6 node blocks: 36 numbers per block and 324 per row of blocks,
      // which limits an element to nine nodes. For a = 1, b = 2, c = 3, d = 1 the place is 0 + 36
      // + 12 + 0 = 48.
      K[size_t(324 * (a - 1) + 36 * (b - 1) + 6 * (c - 1) + (d - 1))] += v;
      // The mirrored entry keeps K symmetric while callers pass each node pair once. A diagonal
      // block already arrives complete in V, so mirroring it would count it twice. The entry 48 of
      // the example above is mirrored at 324 + 0 + 0 + 2 = 326.
      if (a != b) K[size_t(324 * (b - 1) + 36 * (a - 1) + 6 * (d - 1) + (c - 1))] += v;
    }
  }
}

void TElement::IntegrateMaterialStiffness(int32_t index, const int32_t* dofMap, TElementMatrix& K) {
  // Adds the sum over the points of weight * Det * Tj^T D Ti to K for every node pair. Nothing is
  // cleared here, so several parts can add into one matrix.
  const TGaussQuadrature rule = Rule(ipStiffness);
  TShapeRecord S1, S2;
  TJacobianRecord J;
  double A[54], D[36], T[9][36], W[36], V[36], BNL[36];
  for (int32_t p = 1; p <= rule.PointCount; ++p) {
    // A failed Jacobian leaves K with the points summed so far. Callers have to look at
    // ErrorMessage before they use the matrix.
    if (!AtPoint(*this, index, rule, p, S1, J, S2)) return;
    const double f = rule.Weight[p] * J.Det;
    DisplacementGradient(index, S2, J, A);
    ElasticityMatrix(index, 0, S1, p, D);
    // The weight goes into D once per point, which spares scaling each node pair's product.
    for (double& x : D) x *= f;
    // The strain operators of all nodes are formed first, because the pair loop below needs those
    // of two nodes at a time.
    for (int32_t i = 1; i <= NodeCount; ++i) {
      StrainMatrix(index, i, S2, J, T[i - 1]);
      NonlinearStrainMatrix(index, i, S2, J, A, BNL);
      for (int32_t k = 0; k < 36; ++k) T[i - 1][k] += BNL[k];
    }
    for (int32_t i = 1; i <= NodeCount; ++i) {
      Mul(D, T[i - 1], 6, 6, 6, W);
      // Only pairs with j <= i are formed, as AddToElementMatrix writes the mirrored half. W = D
      // Ti does not depend on j and is therefore computed outside this loop.
      for (int32_t j = 1; j <= i; ++j) {
        MulTransposed(T[j - 1], W, 6, 6, 6, V);
        AddToElementMatrix(j, i, K, V, dofMap);
      }
    }
  }
}

void TElement::IntegrateGeometricStiffness(int32_t index, const int32_t* dofMap, TElementMatrix& K) {
  // Has the same form as the material stiffness, with the 9 x 9 stress matrix in place of D and
  // the 9 x 6 gradient operators in place of the strain operators.
  const TGaussQuadrature rule = Rule(ipGeometric);
  TShapeRecord S1, S2;
  TJacobianRecord J;
  double S[81], G[9][54], W[54], V[36];
  for (int32_t p = 1; p <= rule.PointCount; ++p) {
    if (!AtPoint(*this, index, rule, p, S1, J, S2)) return;
    const double f = rule.Weight[p] * J.Det;
    // The stresses are fetched by point number, so the geometric rule's points must correspond to
    // those at which the kind can supply stresses.
    StressMatrix(index, p, S);
    for (double& x : S) x *= f;
    for (int32_t i = 1; i <= NodeCount; ++i) GradientOperator(index, i, S2, J, G[i - 1]);
    for (int32_t i = 1; i <= NodeCount; ++i) {
      Mul(S, G[i - 1], 9, 9, 6, W);
      for (int32_t j = 1; j <= i; ++j) {
        MulTransposed(G[j - 1], W, 9, 6, 6, V);
        AddToElementMatrix(j, i, K, V, dofMap);
      }
    }
  }
}

void TElement::MaterialStiffness(int32_t index, TElementMatrix& K) {
  // EachPart hands over the maps of one part after another, and their contributions add up in the
  // same K.
  EachPart([&](const int32_t* dofMap, const int32_t*) { IntegrateMaterialStiffness(index, dofMap, K); });
}

void TElement::GeometricStiffness(int32_t index, TElementMatrix& K) {
  int32_t dofMap[6], stateMap[6];
  // The part is set before DofPattern and the integration, because a kind's virtual operations may
  // depend on it. Afterwards CurrentPart goes to the first part, not to the value it had on entry.
  CurrentPart = 4;
  DofPattern(dofMap, stateMap);
  IntegrateGeometricStiffness(index, dofMap, K);
  CurrentPart = Parts[0];
}

void TElement::BaseElementStiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) {
  if (material) MaterialStiffness(index, K);
  // The geometric term is left out once the material term has reported an error, so that error
  // stays the one that is reported.
  if (geometric && ErrorMessage.Code == 0) GeometricStiffness(index, K);
}

void TElement::MassMatrix(int32_t index, bool lumped, TElementMatrix& M) {
  int32_t dofMap[6], stateMap[6];
  // Uses the pattern of whichever part is current, so the caller selects the part first, as
  // ElementLoadVector does.
  DofPattern(dofMap, stateMap);
  IntegrateMass(index, lumped, M, dofMap);
}

void TElement::IntegrateMass(int32_t index, bool lumped, TElementMatrix& M, const int32_t* dofMap) {
  // Sums weight * Det * Lj^T R Li into M, then replaces the result by a scaled diagonal when
  // lumped is set. M must be clear on entry in that case, since the scaling works on all that it
  // holds.
  const TGaussQuadrature rule = Rule(ipMass);
  TShapeRecord S1, S2;
  TJacobianRecord J;
  double R[36], L[9][36], W[36], V[36];
  double t[6] = {};  // element mass per freedom
  for (int32_t p = 1; p <= rule.PointCount; ++p) {
    if (!AtPoint(*this, index, rule, p, S1, J, S2)) return;
    const double f = rule.Weight[p] * J.Det;
    DensityMatrix(index, 0, S1, p, R);
    for (double& x : R) x *= f;
    // R is already weighted here, so its diagonal summed over the points is the element's whole
    // mass in each direction. The lumping below scales to these totals.
    for (int32_t k = 0; k < 6; ++k)
      if (dofMap[k] > 0) t[dofMap[k] - 1] += R[7 * k];
    for (int32_t i = 1; i <= NodeCount; ++i) MassInterpolation(i, S2, L[i - 1]);
    for (int32_t i = 1; i <= NodeCount; ++i) {
      Mul(R, L[i - 1], 6, 6, 6, W);
      for (int32_t j = 1; j <= i; ++j) {
        MulTransposed(L[j - 1], W, 6, 6, 6, V);
        AddToElementMatrix(j, i, M, V, dofMap);
      }
    }
  }
  if (!lumped) return;
  // The diagonal scaled to the element's mass per direction: the row sums of
  // quadratic elements would give their corners negative masses.
  auto diag = [&](int32_t n, int32_t k) -> double& { return M[size_t(324 * (n - 1) + 36 * (n - 1) + 7 * k)]; };
  double c[6];
  for (int32_t k = 0; k < 6; ++k) {
    double s = 0;
    for (int32_t n = 1; n <= NodeCount; ++n) s += diag(n, k);
    // A freedom without diagonal mass gets the factor 0 rather than a division by zero. For a
    // two-node line of uniform mass m, each diagonal entry is m / 3, their sum 2m / 3 and the
    // factor 1.5, so each node ends with m / 2.
    c[k] = std::fabs(s) > 1e-20 ? t[k] / s : 0.0;
  }
  // The diagonal is saved before the whole matrix is cleared, since diag refers to entries of M
  // itself.
  std::vector<double> d(size_t(NodeCount) * 6);
  for (int32_t n = 1; n <= NodeCount; ++n)
    for (int32_t k = 0; k < 6; ++k) d[size_t(6 * (n - 1) + k)] = diag(n, k);
  std::fill(M.begin(), M.end(), 0.0);
  for (int32_t n = 1; n <= NodeCount; ++n)
    for (int32_t k = 0; k < 6; ++k) diag(n, k) = c[k] * d[size_t(6 * (n - 1) + k)];
}

void TElement::InternalForces(int32_t index, const int32_t* dofMap, std::vector<double>& out,
                              const TSwapDouble& store, const int32_t* stateMap) {
  // Reads the element's stresses in one run and passes them to the block version below. The run
  // covers just what this part's state map reaches.
  TStateRun run(StateIndex(index, 1, 1, 1), LastState(*this, index, Model->CaseCount, Rule(ipStrain).PointCount, stateMap));
  run.Read(store);
  const size_t width = size_t(NodeCount) * size_t(std::max(0, Model->CaseCount)) * 6;
  // Each element owns a slice of width values in out, in element order. The forces are added
  // there, so the slice has to be cleared before the first part.
  InternalForces(index, dofMap, out.data() + width * size_t(index - 1), run.Block(), stateMap);
}

void TElement::InternalForces(int32_t index, const int32_t* dofMap, double* out, const TStateBlock& run,
                              const int32_t* stateMap) {
  const int32_t cases = Model->CaseCount;
  // Adds weight * Det * (B + BNL)^T * stress over the points. The strain rule is used because the
  // stresses are stored at its points.
  const TGaussQuadrature rule = Rule(ipStrain);
  TShapeRecord S1, S2;
  TJacobianRecord J;
  double A[54], T[36], BNL[36];
  std::vector<double> sigma(size_t(std::max(0, cases)) * 6);
  for (int32_t p = 1; p <= rule.PointCount; ++p) {
    if (!AtPoint(*this, index, rule, p, S1, J, S2)) return;
    const double f = rule.Weight[p] * J.Det;
    DisplacementGradient(index, S2, J, A);
    // The stresses of all cases are gathered before the node loop, which would otherwise look them
    // up again for each node. Unmapped components count as zero.
    for (int32_t c = 1; c <= cases; ++c)
      for (int32_t k = 0; k < 6; ++k)
        sigma[size_t(6 * (c - 1) + k)] = stateMap[k] > 0 ? run[StateIndex(index, c, p, stateMap[k])] : 0.0;
    for (int32_t i = 1; i <= NodeCount; ++i) {
      StrainMatrix(index, i, S2, J, T);
      NonlinearStrainMatrix(index, i, S2, J, A, BNL);
      // The full nonlinear term belongs here, while IntegrateStrains takes half of it: forces need
      // the variation of the quadratic strain, and differentiating a square brings back the factor
      // 2.
      for (int32_t k = 0; k < 36; ++k) T[k] = f * (T[k] + BNL[k]);
      for (int32_t c = 1; c <= cases; ++c) {
        // Values lie by node, then case, then freedom. With three cases, node 2 and case 2 start
        // at 6 * (1 * 3 + 1) = 24.
        double* o = out + 6 * (int64_t(i - 1) * cases + (c - 1));
        const double* s = sigma.data() + 6 * (c - 1);
        for (int32_t r = 0; r < 6; ++r) {
          if (dofMap[r] <= 0) continue;
          double v = 0;
          // The transpose is taken by running down column r of T: k is the stress component and r
          // the freedom it acts on.
          for (int32_t k = 0; k < 6; ++k) v += T[6 * k + r] * s[k];
          o[dofMap[r] - 1] += v;
        }
      }
    }
  }
}

void TElement::IntegrateStrains(int32_t index, const int32_t* dofMap, TSwapDouble& store,
                                const std::vector<double>& u, const int32_t* stateMap) {
  TStateRun run(StateIndex(index, 1, 1, 1), LastState(*this, index, Model->CaseCount, Rule(ipStrain).PointCount, stateMap));
  // The existing values are read first because the block version adds to them. Without this, the
  // second part would wipe out what the first one gave.
  run.Read(store);
  IntegrateStrains(index, dofMap, run.Block(), u, stateMap);
  run.Write(store);
}

void TElement::IntegrateStrains(int32_t index, const int32_t* dofMap, const TStateBlock& run,
                                const std::vector<double>& u, const int32_t* stateMap) {
  const int32_t cases = Model->CaseCount;
  const TGaussQuadrature rule = Rule(ipStrain);
  // The quadratic part of the strain is half the product of the displacement gradients, and BNL
  // already contains one of these gradients through A. Half of BNL times u therefore gives the
  // right strain.
  const double h = GeometricNonlinear && Kinematics == 1 ? 0.5 : 1.0;
  TShapeRecord S1, S2;
  TJacobianRecord J;
  double A[54], T[36], BNL[36];
  std::vector<double> eps(size_t(std::max(0, cases)) * 6);
  for (int32_t p = 1; p <= rule.PointCount; ++p) {
    // The points before a failed Jacobian keep what they gave.
    if (!AtPoint(*this, index, rule, p, S1, J, S2)) break;
    DisplacementGradient(index, S2, J, A);
    // eps collects one point's strains over the nodes, so it starts again from zero at each point.
    std::fill(eps.begin(), eps.end(), 0.0);
    for (int32_t i = 1; i <= NodeCount; ++i) {
      StrainMatrix(index, i, S2, J, T);
      NonlinearStrainMatrix(index, i, S2, J, A, BNL);
      // T becomes the operator that takes this node's displacements straight to strains. It is
      // shared by all cases, A being the same for each of them.
      for (int32_t k = 0; k < 36; ++k) T[k] += h * BNL[k];
      for (int32_t c = 1; c <= cases; ++c) {
        const double* ui = u.data() + 6 * (size_t(i - 1) * size_t(cases) + size_t(c - 1));
        double* e = eps.data() + 6 * (c - 1);
        for (int32_t k = 0; k < 6; ++k)
          for (int32_t r = 0; r < 6; ++r)
            if (dofMap[r] > 0) e[k] += T[6 * k + r] * ui[dofMap[r] - 1];
      }
    }
    for (int32_t c = 1; c <= cases; ++c)
      for (int32_t k = 0; k < 6; ++k) {
        if (stateMap[k] <= 0) continue;
        // Added rather than assigned, so parts that map to the same state value accumulate. The
        // caller provides a cleared store when it wants plain totals.
        run[StateIndex(index, c, p, stateMap[k])] += eps[size_t(6 * (c - 1) + k)];
      }
  }
}

void TElement::IntegrateStresses(int32_t index, TSwapDouble& target, const TSwapDouble& source,
                                 const int32_t* stateMap) {
  const int64_t first = StateIndex(index, 1, 1, 1),
                last = LastState(*this, index, Model->CaseCount, Rule(ipStrain).PointCount, stateMap);
  // Both runs span the same indexes, so one StateIndex addresses a strain in from and the matching
  // stress in to.
  TStateRun from(first, last), to(first, last);
  from.Read(source);
  to.Read(target);
  IntegrateStresses(index, to.Block(), from.Block(), stateMap);
  // Only the target is written back, since the strains are merely read.
  to.Write(target);
}

void TElement::IntegrateStresses(int32_t index, const TStateBlock& to, const TStateBlock& from,
                                 const int32_t* stateMap) {
  const int32_t cases = Model->CaseCount;
  const TGaussQuadrature rule = Rule(ipStrain);
  TShapeRecord S1;
  double D[36];
  for (int32_t p = 1; p <= rule.PointCount; ++p) {
    // A stress at a point needs no volume, so no Jacobian is formed and this loop cannot fail on a
    // distorted element. The geometry shape is still needed by ElasticityMatrix.
    GeometryShape(S1, rule.Xi[p], rule.Eta[p], rule.Zeta[p]);
    // The second argument is 1 here and 0 in the stiffness loop, and an overriding kind can tell
    // the two uses apart by it.
    ElasticityMatrix(index, 1, S1, p, D);
    for (int32_t c = 1; c <= cases; ++c) {
      double e[6];
      // All six strains are collected before any stress is formed, since each stress may depend on
      // every one of them through a full row of D.
      for (int32_t k = 0; k < 6; ++k) e[k] = stateMap[k] > 0 ? from[StateIndex(index, c, p, stateMap[k])] : 0.0;
      for (int32_t k = 0; k < 6; ++k) {
        if (stateMap[k] <= 0) continue;
        double s = 0;
        for (int32_t l = 0; l < 6; ++l) s += D[6 * k + l] * e[l];
        to[StateIndex(index, c, p, stateMap[k])] += s;
      }
    }
  }
}

void TElement::ThermalStrains(int32_t index, std::vector<double>& T, const TLoadRecord& rec) {
  const TGaussQuadrature rule = Rule(ipStrain);
  // The thirteenth field of the element's record is its material number. It is used unchecked
  // here; InitialStrainLoad tests its range before calling.
  const double* alpha = Model->Materials->Item(Records[size_t(index - 1)][12]).ThermalExpansion;
  T.assign(size_t(std::max(rule.PointCount, 0)) * 6, 0.0);
  TShapeRecord S;
  for (int32_t p = 1; p <= rule.PointCount; ++p) {
    // A stop leaves the remaining points at the zero set by assign, so T keeps its full size for
    // the caller.
    if (Model->Stopped()) return;
    Shape(S, rule.Xi[p], rule.Eta[p], rule.Zeta[p]);
    // The load's nodal values interpolated to this point by the kind's own shape functions.
    double q[6] = {};
    for (int32_t n = 1; n <= NodeCount; ++n)
      for (int32_t k = 0; k < 6; ++k) q[k] += S.N(n) * rec.Values[n - 1][k];
    // Stored with a minus sign, which InitialStrainLoad undoes by subtracting. With alpha = 1e-5
    // and q = 100, T holds -0.001 and the store gains +0.001.
    for (int32_t k = 0; k < 6; ++k) T[size_t(6 * (p - 1) + k)] -= alpha[k] * q[k];
  }
}

void TElement::InitialStrainLoad(int32_t index, const int32_t*, TSwapDouble& store, const int32_t* stateMap) {
  const auto& range = LoadRanges[size_t(index - 1)];
  // A range gives the first and last record numbers of the element's loads, both included. A first
  // number of 0 means that it has none.
  if (range[0] == 0 || !Loads) return;
  const int32_t material = Records[size_t(index - 1)][12];
  if (material < 1 || material > Model->Materials->Count) return;
  std::vector<double> T;
  for (int32_t r = range[0]; r <= range[1]; ++r) {
    TLoadRecord rec;
    Loads->GetLoad(r, rec);
    // Only 'T' records cause initial strains. The other load types go through ElementLoadVector
    // instead.
    if (rec.Type != 'T') continue;
    ThermalStrains(index, T, rec);
    const int32_t points = int32_t(T.size() / 6);
    for (int32_t p = 1; p <= points; ++p)
      for (int32_t k = 0; k < 6; ++k) {
        if (stateMap[k] <= 0) continue;
        const int64_t at = StateIndex(index, rec.Case, p, stateMap[k]);
        // Subtracted from what is already there, so several thermal records of one case add up. T
        // is indexed by component and the store by the state value that the component maps to.
        store.SetValue(at, store.GetValue(at) - T[size_t(6 * (p - 1) + k)]);
      }
  }
}

void TElement::DistributedLoadVector(int32_t index, const TLoadRecord& rec, double (*d)[6]) {
  const TGaussQuadrature rule = Rule(ipLoad);
  TShapeRecord S1, S2;
  TJacobianRecord J;
  double L[36];
  for (int32_t p = 1; p <= rule.PointCount; ++p) {
    if (!AtPoint(*this, index, rule, p, S1, J, S2)) return;
    const double f = rule.Weight[p] * J.Det;
    // q starts at zero because the base Gravity fills only its first three entries, while all six
    // are used below.
    double q[6] = {};
    if (rec.Type == 'G') {
      // Gravity takes the geometry shape S1, whereas given nodal intensities are interpolated
      // below with the kind's shape S2.
      Gravity(index, S1, q);
    } else {
      for (int32_t n = 1; n <= NodeCount; ++n)
        for (int32_t k = 0; k < 6; ++k) q[k] += S2.N(n) * rec.Values[n - 1][k];
    }
    for (int32_t n = 1; n <= NodeCount; ++n) {
      LoadInterpolation(n, S2, L);
      for (int32_t r = 0; r < 6; ++r) {
        double s = 0;
        // Multiplies by the transpose of L. With the base LoadInterpolation, which is diagonal,
        // node n simply receives f * N(n) * q[r].
        for (int32_t k = 0; k < 6; ++k) s += L[6 * k + r] * q[k];
        d[n - 1][r] += f * s;
      }
    }
  }
}

void TElement::NodalLoadVector(int32_t, const TLoadRecord& rec, double (*d)[6]) {
  // Nodal loads need no integration. The values are assigned, not added, so d must be the load
  // vector of this record alone.
  for (int32_t n = 0; n < NodeCount; ++n)
    for (int32_t k = 0; k < 6; ++k) d[n][k] = rec.Values[n][k];
}

void TElement::AssembleElementLoads(double* P) { AssembleElementLoads(P, nullptr, nullptr, 1); }

namespace {

// A load record rides in a swept element's doubles: the records are read
// from their store on the run's thread, worked on by the workers.
static_assert(std::is_trivially_copyable_v<TLoadRecord> && sizeof(TLoadRecord) % sizeof(double) == 0);
// The assertion above makes this division exact and the memcpy of a record into doubles and back
// valid.
constexpr size_t kLoadRecordDoubles = sizeof(TLoadRecord) / sizeof(double);

// Whether a kind's element loads may be worked out on the worker threads:
// a non-linear kind's preparation may read its stores, which its worker
// copies do not have.
bool LoadsForWorkers(const TElement& kind) { return !kind.MaterialNonlinear && !kind.GeometricNonlinear; }

}  // namespace

// Adds the element's load vector, in element axes, to v. v is laid out by node, case and freedom
// and must be cleared by the caller. M is used only when masses is set and the kind has mass.
void TElement::ElementLoadVector(int32_t index, const TLoadRecord* records, int32_t count, bool masses,
                                 TElementMatrix* M, double* v) {
  const int32_t cases = Model->CaseCount;
  double m[9][6];
  if (masses) {
    for (auto& row : m) std::fill_n(row, 6, 0.0);
    if (HasMass) {
      ClearElementMatrix(*M);
      const uint8_t part = CurrentPart;
      // MassMatrix takes its freedom pattern from the current part. The old part is put back
      // afterwards, because the load integration below uses the part too.
      CurrentPart = 6;
      MassMatrix(index, true, *M);
      CurrentPart = part;
      for (int32_t n = 0; n < NodeCount; ++n)
        for (int32_t k = 0; k < 6; ++k) m[n][k] = (*M)[size_t(324 * n + 36 * n + 7 * k)];
    } else {
      // A kind without mass weighs its nodes equally in the three translations, so a load shared
      // out by these weights is split evenly.
      for (int32_t n = 0; n < NodeCount; ++n) m[n][0] = m[n][1] = m[n][2] = 1;
    }
  }
  for (int32_t r = 0; r < count; ++r) {
    const TLoadRecord& rec = records[r];
    // Each record gets a fresh vector. Scaling and redistribution then touch this record alone,
    // not the loads already added to v.
    double d[9][6] = {};
    switch (rec.Type) {
      case 'F':
        NodalLoadVector(index, rec, d);
        break;
      case 'G':
      case 'V': {
        DistributedLoadVector(index, rec, d);
        // Factor applies to gravity records only; 'V' loads already carry their full values at the
        // nodes.
        if (rec.Type == 'G')
          for (auto& row : d)
            for (double& x : row) x *= rec.Factor;
        // Only distributed loads are shared out anew. Nodal and pressure loads keep the nodes they
        // were given to.
        if (masses) RedistributeForMasses(NodeCount, m, d);
        break;
      }
      case 'P':
        PressureLoad(index, rec, d);
        break;
      // Other types add nothing to the load vector; 'T' records, for one, act through the initial
      // strains.
      default:
        break;
    }
    for (int32_t n = 0; n < NodeCount; ++n)
      for (int32_t k = 0; k < 6; ++k) v[6 * (size_t(n) * size_t(cases) + size_t(rec.Case - 1)) + size_t(k)] += d[n][k];
  }
}

void TElement::AssembleElementLoads(double* P, double* massMatrix, TScratchFile* massFile, int32_t massDefinition) {
  if (LoadCount <= 0 || !Loads) return;
  TModel& model = *Model;
  const int32_t cases = model.CaseCount;
  // Either mass target switches the whole run to masses. P is then passed on as null below, so the
  // loads become masses instead of forces.
  const bool masses = massMatrix || massFile;
  ShowKindStep(kTextElementLoads);
  const size_t width = size_t(NodeCount) * size_t(std::max(0, cases)) * 6;
  // The vectors are worked out on the workers; this thread reads the
  // records and adds the vectors into P and the masses in element order,
  // as the loop below does.
  if (LoadsForWorkers(*this) &&
      SweepElements(*this, true,
                    {[&](int32_t index, TSweptElement& e) {
                       // An empty Out tells the last step that there is nothing to add. It is
                       // cleared here because an entry may still hold an earlier element's vector.
                       e.Out.clear();
                       const auto& range = LoadRanges[size_t(index - 1)];
                       if (range[0] == 0) {
                         e.In.clear();
                         return;
                       }
                       const int32_t count = range[1] - range[0] + 1;
                       // The records, then the prepared element's frame.
                       e.In.resize(size_t(count) * kLoadRecordDoubles + 9);
                       for (int32_t r = 0; r < count; ++r) {
                         TLoadRecord rec;
                         Loads->GetLoad(range[0] + r, rec);
                         std::memcpy(e.In.data() + size_t(r) * kLoadRecordDoubles, &rec, sizeof rec);
                       }
                     },
                     [&](TElement& on, int32_t index, TSweptElement& e) {
                       if (e.In.empty()) return;
                       on.PrepareElement(index);
                       // Returning before Out is assigned leaves it empty, so the last step skips
                       // the element.
                       if (ErrorSet()) return;
                       const int32_t count = int32_t((e.In.size() - 9) / kLoadRecordDoubles);
                       std::vector<TLoadRecord> records(static_cast<size_t>(count));
                       std::memcpy(records.data(), e.In.data(), size_t(count) * sizeof(TLoadRecord));
                       TElementMatrix M;
                       if (masses && on.HasMass) NewElementMatrix(M);
                       e.Out.assign(width, 0.0);
                       on.ElementLoadVector(index, records.data(), count, masses, &M, e.Out.data());
                       // The frame belongs to the copy that prepared the element, and the adding
                       // step does not run on that copy. It therefore travels back in the places
                       // reserved behind the records.
                       std::copy_n(on.Frame, 9, e.In.data() + size_t(count) * kLoadRecordDoubles);
                     },
                     [&](int32_t index, const TSweptElement& e) {
                       if (e.Failed || e.Out.empty()) return;
                       const double* frame = e.In.data() + (e.In.size() - 9);
                       // P is withheld when masses are wanted, as in the plain loop, and the
                       // vector is turned by the frame the worker sent back.
                       AddElementNodeLoads(index, e.Out, frame, massFile, massMatrix, masses ? nullptr : P,
                                           massDefinition);
                       AfterLoadAssembly(index, e.Out);
                     },
                     true})) {
    model.EndStep();
    return;
  }
  // Reached when the kind is nonlinear or the sweep declined the work. The same steps then run one
  // element at a time on this object.
  std::vector<double> v(width);
  TElementMatrix M;
  if (masses && HasMass) NewElementMatrix(M);
  std::vector<TLoadRecord> records;
  for (int32_t index = 1; index <= Count; ++index) {
    const auto& range = LoadRanges[size_t(index - 1)];
    if (range[0] == 0) continue;
    model.StepProgress(index);
    std::fill(v.begin(), v.end(), 0.0);
    // Must come before the load vector: the integration and the frame used below belong to the
    // prepared element.
    PrepareElement(index);
    if (Failed()) break;
    records.resize(size_t(range[1] - range[0] + 1));
    for (int32_t r = range[0]; r <= range[1]; ++r) Loads->GetLoad(r, records[size_t(r - range[0])]);
    ElementLoadVector(index, records.data(), int32_t(records.size()), masses, &M, v.data());
    if (Failed()) break;
    // Called only after the error check, so the vector of a failed element never reaches P or the
    // masses.
    AddElementNodeLoads(index, v, Frame, massFile, massMatrix, masses ? nullptr : P, massDefinition);
    AfterLoadAssembly(index, v);
  }
  model.EndStep();
}

void TElement::RedistributeForMasses(int32_t nodeCount, const double (*m)[6], double (*d)[6]) {
  // Shares each direction's total load among the nodes in proportion to their masses. The total is
  // kept; only its distribution changes.
  for (int32_t k = 0; k < 3; ++k) {
    double sm = 0, sd = 0, sa = 0, share[9];
    for (int32_t n = 0; n < nodeCount; ++n) {
      share[n] = m[n][k];
      sm += m[n][k], sd += d[n][k], sa += std::fabs(d[n][k]);
    }
    // With no mass to weigh by, the nodes share equally; sm = 1 then matches shares that add up to
    // 1.
    if (std::fabs(sm) < 1e-50) {
      for (int32_t n = 0; n < nodeCount; ++n) share[n] = 1.0 / nodeCount;
      sm = 1;
    }
    // The two sums agree in size when all loads have the same sign, and such a distribution is
    // kept. Mixed signs are replaced: loads -1, 4, -1 with masses 1, 1, 2 total 2 and become 0.5,
    // 0.5, 1. AddElementNodeLoads drops negative masses, so mixed signs would alter the total
    // mass.
    if (std::fabs(sd) != sa)
      for (int32_t n = 0; n < nodeCount; ++n) d[n][k] = sd * share[n] / sm;
  }
}

void TElement::AddElementNodeLoads(int32_t index, const std::vector<double>& v, const double* frame,
                                   TScratchFile* massFile, double* massMatrix, double* P, int32_t massDefinition) {
  TModel& model = *Model;
  TNode& nodes = *model.Nodes;
  const int32_t cases = model.CaseCount;
  const TGravity& g = *model.Gravity;
  // Load totals are kept only where the analysis has sized them.
  const bool totals = nodes.LoadResultants.size() >= size_t(6 * cases) &&
                      nodes.ConstrainedLoadTotals.size() >= size_t(6 * cases);
  for (int32_t a = 1; a <= NodeCount; ++a) {
    const int32_t node = Records[size_t(index - 1)][a];
    // A node number of 0 marks an unused place in the element's record.
    if (node <= 0) continue;
    for (int32_t c = 1; c <= cases; ++c) {
      const double* local = v.data() + 6 * (size_t(a - 1) * size_t(cases) + size_t(c - 1));
      if (std::all_of(local, local + 6, [](double x) { return x == 0; })) continue;
      double w[6] = {};
      // Turns the two triples of the vector from element to global axes. The rows of frame are the
      // element axes, so the sum runs down its columns: w[0] = frame[0] * local[0] + frame[3] *
      // local[1] + frame[6] * local[2].
      for (int32_t h = 0; h < 2; ++h)
        for (int32_t j = 0; j < 3; ++j)
          for (int32_t i = 0; i < 3; ++i) w[3 * h + j] += frame[3 * i + j] * local[3 * h + i];
      // AddNodalLoad receives the vector already turned to global axes, while AddNodeVector gets
      // the element values together with the frame.
      if (P) {
        if (totals)
          nodes.AddNodalLoad(node, c, P, w);
        else
          AddNodeVector(index, a, c, local, P, frame);
      }
      if ((massMatrix || massFile) && g.Constant != 0) {
        // The load along gravity divided by the constant is a mass. With direction (0, 0, -1),
        // constant 9.81 and w[2] = -19.62 it is 19.62 / 9.81 = 2. The test above keeps a zero
        // constant out of the division.
        const double mass = (w[0] * g.Direction[0] + w[1] * g.Direction[1] + w[2] * g.Direction[2]) / g.Constant;
        // Loads that act against gravity or across it give no mass.
        if (mass > 0) {
          // A mass resists motion equally in every direction, so all three translations take it,
          // whichever way the load pointed. Rotations take none.
          const double values[6] = {mass, mass, mass, 0, 0, 0};
          nodes.AddNodalMass(node, massDefinition, massFile, massMatrix, values);
        }
      }
    }
  }
}

void TElement::ExtrapolationMatrix(double* E) {
  // E has a row of 27 weights for each of nine nodes; a node's value is the sum of its weights
  // times the point values. Combinations not handled below leave their rows at zero.
  std::fill_n(E, 27 * 9, 0.0);
  int32_t n1 = 0, n2 = 0, n3 = 0;
  IntegrationOrder(ipStrain, n1, n2, n3);
  const int32_t points = n1 * n2 * n3;
  // Stretches the coordinate so that the outer Gauss points fall on -1 and 1. Two points lie at 1
  // / sqrt(3), so a node at 1 moves to sqrt(3); three points reach sqrt(3 / 5), which gives sqrt(5
  // / 3).
  auto scale = [](int32_t n) { return n == 2 ? std::sqrt(3.0) : n == 3 ? std::sqrt(5.0 / 3.0) : 1.0; };
  if (IntegrationDomain <= 1) {
    if (points == 4) {
      const double e[4] = {1.526788125457267, -0.813632449486927, 0.40076152031165, -0.11391719628199};
      // The second end mirrors the first, so it takes the same weights in reverse order. They add
      // up to 1, which reproduces a constant value exactly.
      for (int32_t p = 0; p < 4; ++p) E[p] = e[p], E[27 + p] = e[3 - p];
      return;
    }
    if (points < 1 || points > 3) return;
    const double a = scale(points);
    for (int32_t n = 0; n < NodeCount; ++n) {
      double pos;
      if (NodeCount == 2)
        pos = n == 0 ? -a : a;
      else if (NodeCount == 3 || NodeCount == 6)
        pos = (n % 3 - 1) * a;
      else
        continue;
      // For two points and the first of two nodes, pos is -1.732 and the weights are (1 + 1.732) /
      // 2 = 1.366 and -0.366, so the value is continued linearly beyond the points.
      for (int32_t p = 0; p < points; ++p) E[27 * n + p] = Lagrange1(points, p, pos);
    }
    return;
  }
  if (IntegrationDomain == 3 && (NodeCount == 8 || NodeCount == 9)) {
    // k is the number of points in each direction. Point counts other than 1, 4 and 9 leave E at
    // zero.
    const int32_t k = points == 1 ? 1 : points == 4 ? 2 : points == 9 ? 3 : 0;
    if (k == 0) return;
    const double a = scale(k);
    // Products of line functions, with the xi index running fastest, which must match the point
    // order of the rule. For k = 2, a corner gets 1.866 from its nearest point, -0.5 from two
    // others and 0.134 from the opposite one.
    for (int32_t n = 0; n < NodeCount; ++n)
      for (int32_t j = 0; j < k; ++j)
        for (int32_t i = 0; i < k; ++i)
          E[27 * n + j * k + i] = Lagrange1(k, i, kQuadXi[n] * a) * Lagrange1(k, j, kQuadEta[n] * a);
    return;
  }
  if (IntegrationDomain == 2 && NodeCount == 6) {
    if (points == 1) {
      for (int32_t n = 0; n < 6; ++n) E[27 * n] = 1;
      return;
    }
    const double a7 = -0.14549722437, b7 = 0.54289067629, c7 = -0.085781352578, d7 = 1.29099444874;
    const double P2[6][2] = {{1, 1}, {0, 1}, {-1, 1}, {0, 0}, {1, -1}, {1, 0}};
    const double t = 1.0 / 3;
    const double P3[6][2] = {{-t, -t}, {2 * t, -t}, {5 * t, -t}, {2 * t, 2 * t}, {-t, 5 * t}, {-t, 2 * t}};
    const double P4[6][2] = {{-0.5, -0.5}, {0.75, -0.5}, {2, -0.5}, {0.75, 0.75}, {-0.5, 2}, {-0.5, 0.75}};
    const double P7[6][2] = {{a7, a7}, {b7, c7}, {d7, a7}, {b7, b7}, {a7, d7}, {c7, b7}};
    // Each table places the six nodes in coordinates where the points used have simple positions.
    // The third order alone selects the table, and an order without one leaves E at zero.
    const double(*P)[2] = n3 == 2 ? P2 : n3 == 3 ? P3 : n3 == 4 ? P4 : n3 == 7 ? P7 : nullptr;
    if (!P) return;
    for (int32_t n = 0; n < 6; ++n) {
      const double p = P[n][0], q = P[n][1], l = 1 - p - q;
      double* e = E + 27 * n;
      // Seven points use a quadratic through the first six, smaller rules a plane through the
      // first three. Any further point keeps the weight 0 set at the start. The weights of a node
      // add up to 1 in both cases.
      if (n3 == 7) {
        e[0] = 2 * l * (0.5 - p - q), e[1] = 4 * p * l, e[2] = 2 * p * (p - 0.5);
        e[3] = 4 * p * q, e[4] = 2 * q * (q - 0.5), e[5] = 4 * q * l;
      } else {
        e[0] = l, e[1] = p, e[2] = q;
      }
    }
  }
}

namespace {

// ExtrapolateToNodes of a part's values first .. last, which source(first,
// last, f) hands to f as a state block: a run read from a store, or the
// element's block itself.
template <class Source>
void ExtrapolatePartsToNodes(TElement& kind, int32_t index, std::vector<double>& values, Source source) {
  const int32_t cases = kind.Model->CaseCount;
  const int32_t nodes = kind.NodeCount, stateValues = kind.StateValues;
  double E[27 * 9];
  kind.EachPart([&](const int32_t*, const int32_t* stateMap) {
    // Rebuilt for each part, because the strain rule may differ between the parts of a kind.
    kind.ExtrapolationMatrix(E);
    // Never goes past the number of points kept per element, even if the part's rule has more.
    const int32_t points = std::min(kind.Rule(ipStrain).PointCount, kind.StatePoints);
    int32_t map[6];
    // Values beyond those stored are taken out of the map, so LastState does not stretch the run
    // for components the loop below skips.
    for (int32_t k = 0; k < 6; ++k) map[k] = stateMap[k] <= stateValues ? stateMap[k] : 0;
    source(kind.StateIndex(index, 1, 1, 1), LastState(kind, index, cases, points, map), [&](const TStateBlock& run) {
      for (int32_t k = 0; k < 6; ++k) {
        const int32_t v = stateMap[k];
        if (v <= 0 || v > stateValues) continue;
        for (int32_t c = 1; c <= cases; ++c) {
          double V[27];
          for (int32_t p = 1; p <= points; ++p) V[p - 1] = run[kind.StateIndex(index, c, p, v)];
          for (int32_t n = 0; n < nodes; ++n) {
            double s = 0;
            for (int32_t p = 0; p < points; ++p) s += E[27 * n + p] * V[p];
            // Results lie by node, then case, then state value. They are added, so parts that
            // share a value sum up and the caller must clear values first.
            values[size_t((int64_t(n) * cases + (c - 1)) * stateValues + (v - 1))] += s;
          }
        }
      }
    });
  });
}

}  // namespace

void TElement::ExtrapolateToNodes(int32_t index, const TSwapDouble& store, std::vector<double>& values) {
  ExtrapolatePartsToNodes(*this, index, values, [&](int64_t first, int64_t last, auto&& extrapolate) {
    TStateRun run(first, last);
    run.Read(store);
    extrapolate(run.Block());
  });
}

void TElement::ExtrapolateToNodes(int32_t index, const TStateBlock& store, std::vector<double>& values) {
  // The element's block is already in memory, so the index range is ignored and the block is used
  // as it is.
  ExtrapolatePartsToNodes(*this, index, values, [&](int64_t, int64_t, auto&& extrapolate) { extrapolate(store); });
}

namespace {

// Whether the element loops of kind may work on the worker threads with
// these stores: a non-linear kind reads its stores inside the loop, and a
// store paged on its file is read and written on one thread in its order.
bool StoresForWorkers(TElement& kind, std::initializer_list<const TSwapDouble*> stores) {
  if (kind.MaterialNonlinear || kind.GeometricNonlinear) return false;
  for (const TSwapDouble* store : stores)
    if (!store->InMemory() || !kind.StateWithinBlocks(*store)) return false;
  return true;
}

// Element index's block of store (StateBlockLength values) into block.
void ReadStateBlock(const TElement& kind, int32_t index, const TSwapDouble& store, double* block) {
  store.GetRange(kind.StateIndex(index, 1, 1, 1), kind.StateBlockLength(), block);
}

// IntegrateStresses of every element and part, source into target, on the
// worker threads; false when they cannot take it.
bool StressesOnWorkers(TElement& kind, TSwapDouble& target, const TSwapDouble& source, bool progress) {
  if (!StoresForWorkers(kind, {&target, &source})) return false;
  const int64_t length = kind.StateBlockLength();
  return SweepElements(
      kind, progress,
      {[&](int32_t index, TSweptElement& e) {
         // The first half holds the target values that are added to, the second half the source
         // values.
         e.In.resize(size_t(2 * length));
         ReadStateBlock(kind, index, target, e.In.data());
         ReadStateBlock(kind, index, source, e.In.data() + length);
       },
       [&](TElement& on, int32_t index, TSweptElement& e) {
         // Both blocks start at the element's first index, so IntegrateStresses addresses them
         // just as it would address the stores.
         const int64_t first = on.StateIndex(index, 1, 1, 1);
         const TStateBlock to{first, e.In.data()}, from{first, e.In.data() + length};
         on.EachPart([&](const int32_t*, const int32_t* stateMap) { on.IntegrateStresses(index, to, from, stateMap); });
       },
       [&](int32_t index, const TSweptElement& e) {
         // Writes back the first half alone. On a false result nothing has replaced the plain
         // loop, which the callers then run themselves.
         target.PutRange(kind.StateIndex(index, 1, 1, 1), length, e.In.data());
       }});
}

}  // namespace

bool TElement::StateWithinBlocks(const TSwapDouble& store) {
  // The store must have been laid out for the present number of cases and hold a whole block for
  // every element; otherwise reading by blocks would take the wrong values.
  if (StateCases != Model->CaseCount || store.Count() < int64_t(Count) * StateBlockLength()) return false;
  bool within = true;
  EachPart([&](const int32_t*, const int32_t* stateMap) {
    // Element 1 stands for all of them: its block begins the store, so its last index can be
    // compared directly with the block length.
    const int64_t last = LastState(*this, 1, Model->CaseCount, Rule(ipStrain).PointCount, stateMap);
    within = within && last <= StateBlockLength();
  });
  return within;
}

void TElement::WriteForces(void (TModel::*hook)(const double*, int32_t)) {
  TModel& model = *Model;
  const size_t width = size_t(NodeCount) * size_t(std::max(0, model.CaseCount)) * size_t(StateValues);
  const int64_t length = StateBlockLength();
  const bool stresses = Stresses != nullptr;
  // The extrapolation on the workers; the model's hook, which stores the
  // results, takes them here in element order.
  if ((!stresses || StoresForWorkers(*this, {Stresses.get()})) &&
      SweepElements(*this, false,
                    {[&](int32_t index, TSweptElement& e) {
                       // Cleared even when there are no stresses, so the hook still receives a
                       // vector of zeros for each element.
                       e.Out.assign(width, 0.0);
                       if (!stresses) return;
                       e.In.resize(size_t(length));
                       ReadStateBlock(*this, index, *Stresses, e.In.data());
                     },
                     [&](TElement& on, int32_t index, TSweptElement& e) {
                       if (stresses)
                         on.ExtrapolateToNodes(index, TStateBlock{on.StateIndex(index, 1, 1, 1), e.In.data()}, e.Out);
                     },
                     [&](int32_t index, const TSweptElement& e) { (model.*hook)(e.Out.data(), index); }, true, true}))
    return;
  // The one-by-one path, for when the workers cannot take the stores. The buffer is shared by the
  // elements and cleared for each, because the extrapolation adds.
  std::vector<double> values(width);
  for (int32_t index = 1; index <= Count; ++index) {
    std::fill(values.begin(), values.end(), 0.0);
    if (Stresses) ExtrapolateToNodes(index, *Stresses, values);
    (model.*hook)(values.data(), index);
  }
}

// ---- step operations ----

void TElement::EvaluateStrains(TSwapDouble& store) {
  TModel& model = *Model;
  ShowKindStep(kTextElementStrains);
  const size_t width = size_t(NodeCount) * size_t(std::max(0, model.CaseCount)) * 6;
  const int64_t length = StateBlockLength();
  const bool swept =
      StoresForWorkers(*this, {&store}) &&
      SweepElements(*this, true,
                    {[&](int32_t index, TSweptElement& e) {
                       e.In.resize(size_t(length));
                       ReadStateBlock(*this, index, store, e.In.data());
                       // Out serves as the element's displacement buffer here; the resulting
                       // strains go into In, which already holds the store's values.
                       e.Out.resize(width);
                     },
                     [&](TElement& on, int32_t index, TSweptElement& e) {
                       on.ElementDisplacements(index, e.Out.data(), model.Nodes->TotalDisplacements);
                       // The error gets its element and kind here, and the strains are not
                       // integrated from displacements that could not be formed.
                       if (ErrorMessage.Code != 0) {
                         ErrorMessage.Element = index;
                         ErrorMessage.KindName = on.KindName;
                         return;
                       }
                       const TStateBlock block{on.StateIndex(index, 1, 1, 1), e.In.data()};
                       on.EachPart([&](const int32_t* dofMap, const int32_t* stateMap) {
                         on.IntegrateStrains(index, dofMap, block, e.Out, stateMap);
                       });
                     },
                     [&](int32_t index, const TSweptElement& e) {
                       store.PutRange(StateIndex(index, 1, 1, 1), length, e.In.data());
                     }});
  // The plain loop alone needs this buffer, so it stays empty when the sweep did the work.
  std::vector<double> u(swept ? 0 : width);
  if (!swept) EachElement(true, [&](int32_t index) {
    ElementDisplacements(index, u.data(), model.Nodes->TotalDisplacements);
    if (ErrorMessage.Code != 0) {
      ErrorMessage.Element = index;
      ErrorMessage.KindName = KindName;
      return;
    }
    EachPart([&](const int32_t* dofMap, const int32_t* stateMap) {
      IntegrateStrains(index, dofMap, store, u, stateMap);
    });
  });
  model.EndStep();
  // Without thermal loads or prescribed values there are no initial strains to account for, and
  // after an error the store is left as it stands.
  if (ErrorMessage.Code != 0 || !(HasThermalLoads || model.Nodes->HasPrescribed)) return;
  // Initial strains do not change during a run: they are evaluated once.
  if (!InitialStrains) {
    NewStateStore(InitialStrains);
    EvaluateInitialStrains(*InitialStrains);
  }
  // The two factors have opposite signs, so the initial strains are taken out and the store keeps
  // the part that causes stress.
  CombineStores(store, *InitialStrains, store, -1, 1);
}

void TElement::EvaluateInitialStrains(TSwapDouble& store) {
  ShowKindStep(kTextInitialStrains);
  EachElement(true, [&](int32_t index) {
    EachPart([&](const int32_t* dofMap, const int32_t* stateMap) {
      InitialStrainLoad(index, dofMap, store, stateMap);
    });
  });
  Model->EndStep();
}

void TElement::BaseStressIncrement() {
  TModel& model = *Model;
  if (!Stresses) NewStateStore(Stresses);
  if (!Strains) NewStateStore(Strains);
  std::unique_ptr<TSwapDouble> T1;
  NewStateStore(T1);
  NewStateStore(StrainIncrement);
  // EvaluateStrains gives total strains, not increments, so they go to a store of their own and
  // are compared with Strains next.
  EvaluateStrains(*T1);
  // After an error or a stop, Strains and Stresses keep the values of the previous step.
  if (ErrorMessage.Code == 0 && !model.Stopped()) {
    CombineStores(*T1, *Strains, *StrainIncrement, -1, 1);
    // Must follow the line above, which still needs the old strains to form the increment.
    CombineStores(*Strains, *StrainIncrement, *Strains, 1, 1);
    // The new strains are taken: their store, cleared, takes the stress
    // increment, rather than a third store of the model's size made and
    // first touched on every step.
    std::unique_ptr<TSwapDouble>& T2 = T1;
    // IntegrateStresses adds to its target, so the strains left in this store would otherwise end
    // up in the stresses.
    ClearStateStore(*T2);
    ShowKindStep(kTextElementStresses);
    if (!StressesOnWorkers(*this, *T2, *StrainIncrement, true)) EachElement(true, [&](int32_t index) {
      EachPart([&](const int32_t*, const int32_t* stateMap) {
        IntegrateStresses(index, *T2, *StrainIncrement, stateMap);
      });
    });
    model.EndStep();
    CombineStores(*Stresses, *T2, *Stresses, 1, 1);
  }
  // Freed on every path, a failed step included, since the increment serves this step only.
  FreeStateStore(StrainIncrement);
}

void TElement::EvaluateStressTotal() {
  TModel& model = *Model;
  if (!Stresses) NewStateStore(Stresses);
  if (!Strains) NewStateStore(Strains);
  // Both stores are cleared because the strain and stress loops add to what they find. Here the
  // stresses follow from the total strains, with no carry-over from earlier steps.
  ClearStateStore(*Stresses);
  ClearStateStore(*Strains);
  EvaluateStrains(*Strains);
  if (ErrorMessage.Code != 0 || model.Stopped()) return;
  if (!StressesOnWorkers(*this, *Stresses, *Strains, false)) EachElement(false, [&](int32_t index) {
    EachPart([&](const int32_t*, const int32_t* stateMap) {
      IntegrateStresses(index, *Stresses, *Strains, stateMap);
    });
  });
}

void TElement::EvaluateInternalForces(const TSwapDouble& store, std::vector<double>& out) {
  TModel& model = *Model;
  ShowKindStep(kTextEquilibratedLoads);
  const size_t width = size_t(NodeCount) * size_t(std::max(0, model.CaseCount)) * 6;
  const int64_t length = StateBlockLength();
  const bool swept =
      StoresForWorkers(*this, {&store}) &&
      SweepElements(*this, true,
                    {[&](int32_t index, TSweptElement& e) {
                       e.In.resize(size_t(length));
                       ReadStateBlock(*this, index, store, e.In.data());
                       e.Out.assign(width, 0.0);
                     },
                     [&](TElement& on, int32_t index, TSweptElement& e) {
                       const TStateBlock block{on.StateIndex(index, 1, 1, 1), e.In.data()};
                       on.EachPart([&](const int32_t* dofMap, const int32_t* stateMap) {
                         on.InternalForces(index, dofMap, e.Out.data(), block, stateMap);
                       });
                     },
                     [&](int32_t index, const TSweptElement& e) {
                       // The finished vector replaces the element's slice of out, so out needs
                       // room for width values per element beforehand.
                       std::copy(e.Out.begin(), e.Out.end(), out.begin() + std::ptrdiff_t(width * size_t(index - 1)));
                     }});
  if (!swept) EachElement(true, [&](int32_t index) {
    // InternalForces adds part by part straight into out, so the slice is cleared first; this
    // gives the same replacement as in the sweep.
    std::fill_n(out.begin() + std::ptrdiff_t(width * size_t(index - 1)), width, 0.0);
    EachPart([&](const int32_t* dofMap, const int32_t* stateMap) {
      InternalForces(index, dofMap, out, store, stateMap);
    });
  });
  model.EndStep();
}

void TElement::BaseEquilibratedLoads() {
  if (!Stresses) NewStateStore(Stresses);
  // The vector is sized before the call, because EvaluateInternalForces writes by position and
  // does not enlarge it.
  if (NodalForces.empty()) NewNodalForces(NodalForces);
  EvaluateInternalForces(*Stresses, NodalForces);
}

}  // namespace solver
