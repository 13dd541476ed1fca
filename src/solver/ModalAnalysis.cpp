#include "solver/ModalAnalysis.h"

#include <vector>

#include "solver/Element.h"
#include "solver/Equilibrium.h"
#include "solver/Model.h"
#include "solver/Node.h"
#include "solver/SolverMath.h"
#include "solver/SubspaceIteration.h"

namespace solver {

bool TModal::ForceMatrixFile = false;

namespace {
// The share of the lowest eigenvalue found that a stalled iteration is
// shifted by.
constexpr double kShiftShare = 0.9;
}  // namespace

void CheckEigenCounts(TIOFile& f, int32_t& p, int32_t& q, int32_t& iterations) {
  // The subspace needs at least one vector beyond the wanted eigenvalues.
  f.CheckRange(p, 1, 10000, "Number of eigenvalues");
  f.CheckRange(q, p + 1, 10000, "Number of subspace vectors");
  if (iterations < 1) iterations = 1;
}

TModalControl::TModalControl(TModel& model) : Model(model) {
  TIOFile& f = *model.IOFile;
  f.SkipLine();
  SecondOrder = f.ReadInteger() == 1;
  SolutionMethod = f.ReadInteger();
  MassDefinition = f.ReadInteger();
  LoadsToMasses = f.ReadInteger() == 1;
  MaxIterations = f.ReadInteger();
  EigenvalueCount = f.ReadInteger();
  SubspaceSize = f.ReadInteger();
  EigenvalueTolerance = f.ReadReal();
  EigenvectorTolerance = f.ReadReal();
  f.CheckRange(MassDefinition, 0, 2, "Mass definition");
  CheckEigenCounts(f, EigenvalueCount, SubspaceSize, MaxIterations);
}

TModal::TModal(TModel& model) : TAnalysis(model) { Control = std::make_unique<TModalControl>(model); }

void TModal::Run() {
  TModel& m = Model;
  TEquilibrium& eq = *m.Equilibrium;
  TNode& nodes = *m.Nodes;
  TElementList& kinds = *m.Elements;
  const TModalControl& c = *Control;
  const int32_t neq = eq.EquationCount, p = c.EigenvalueCount;
  int32_t q = c.SubspaceSize;  // widened once where modes lie beyond it
  const int32_t massKind = c.MassDefinition <= kDiagonalMassKind ? kDiagonalMassKind : 2;
  const int32_t profiles = massKind == 2 ? 2 : 1;
  // Per case: the loads turned into masses and the node arrays; the
  // subspace and the mode shapes handed over take q vectors and cases.
  const double vectorBytes = 8.0 * (4.0 * neq + 6.0 * nodes.Count);
  const double caseBytes =
      CaseArrayBytes(c.LoadsToMasses ? 1 : 0, (c.LoadsToMasses ? 1 : 0) + (c.SecondOrder ? 1 : 0) + 1, false,
                     c.SecondOrder ? 1 : 0) +
      vectorBytes * double(q) + 8.0 * neq;
  TMatrixArray K, M;
  std::vector<double> X, P;
  std::vector<double> eigenvalues(size_t(q), 0.0), errors(size_t(q), 0.0);
  TScratchFile kFile, mFile;
  auto stopped = [&] { return ErrorMessage.Code != 0 || m.Stopped(); };
  auto close = [&] {
    m.ShowStepText(kTextClosing);
    TNode::FreeNodeArray(nodes.LoadArray);
    TNode::FreeNodeArray(nodes.MassArray);
    if (c.LoadsToMasses)
      for (int32_t k = 1; k <= kinds.Count(); ++k) kinds.Items(k).DoneAnalysis();
    kFile.Close();
    mFile.Close();
    eq.DropSparseMatrix();
    m.EndStep();
  };

  m.SetOverallRange(100, 1);
  m.OverallProgress(0);
  m.ShowStepText(kTextInitializing);
  if (!MemoryFits(caseBytes)) return close();
  // On the supernodal path the stiffness and a consistent mass are held in
  // the elements' sparse pattern, with no profile beside them. The
  // pattern's ordering and analysis take a while and need nothing of what
  // comes before the matrices: the vectors, the element kinds' preparation,
  // a second order run's saved state and, with a diagonal mass (a vector
  // over the equations), the nodal loads and masses are made beside them.
  // A consistent mass has the matrices' layout: its nodal terms follow the
  // plan.
  // Whether the profiles fit in memory is measured before any of it, as
  // the plan measures its own.
  const bool planned = !ForceMatrixFile;
  const bool profilesFit = !ForceMatrixFile && FreeMemoryDoubles() > eq.ProfileSize() * profiles &&
                           caseBytes + 8.0 * double(eq.ProfileSize()) * profiles <= double(MemoryLimitBytes());
  if (planned) eq.StartSparsePlan(caseBytes, profiles, c.MaxIterations + 2);
  eq.SupernodalAllowed = true;
  double* Km = nullptr;
  double* Mm = nullptr;
  TScratchFile* kf = nullptr;
  TScratchFile* mf = nullptr;
  if (massKind != 2) {
    M.assign(size_t(neq), 0.0);
    Mm = M.data();
  }
  if (c.LoadsToMasses) eq.NewVectors(P);
  X.assign(size_t(neq) * size_t(q), 0.0);
  for (int32_t k = 1; k <= kinds.Count(); ++k) {
    TElement& kind = kinds.Items(k);
    if (c.LoadsToMasses) kind.InitAnalysis();
    kind.GeometricNonlinear = kind.MaterialNonlinear = false;
  }
  nodes.MassTotals.assign(size_t(nodes.Count) * 6, 0.0);
  if (c.LoadsToMasses) nodes.NewNodeArray(nodes.LoadArray);
  m.OverallProgress(1);
  m.EndStep();

  if (c.SecondOrder && !stopped()) {
    nodes.NewNodeArray(nodes.TotalDisplacements);
    for (int32_t k = 1; k <= kinds.Count(); ++k) {
      TElement& kind = kinds.Items(k);
      kind.NewStateStore(kind.Stresses);
      if (kind.HasGeometricStiffness) kind.LoadState();
    }
  }
  m.OverallProgress(2);
  auto assembleNodalTerms = [&] {
    if (c.LoadsToMasses) nodes.AssembleNodalLoads(P.data(), Mm, mf, c.MassDefinition);
    nodes.AssembleNodalMasses(c.MassDefinition, mf, Mm);
  };
  if (massKind != 2 && !stopped()) assembleNodalTerms();

  // A stopped run leaves the plan to the next one; otherwise it is waited
  // for, and its refusal is the run's error before any of the work beside
  // it, as when it was made first.
  if (m.Stopped()) return close();
  bool sparse = false;
  if (!eq.AwaitMatrixLayout(planned, sparse, close)) return close();
  if (stopped()) return close();
  const bool inMemory = sparse || profilesFit;
  eq.BytesInUse = caseBytes + (inMemory ? 8.0 * double(eq.MatrixSize()) * profiles : 0.0);
  if (inMemory) {
    eq.NewMatrix(K);
    Km = K.data();
  } else {
    if (!kFile.Create(m.IOFile->WorkFileName(".st0"), true))
      throw EInOutError(ioDiskWrite, "Cannot create " + m.IOFile->WorkFileName(".st0"));
    kf = &kFile;
  }
  if (massKind == 2) {
    if (!inMemory) {
      if (!mFile.Create(m.IOFile->WorkFileName(".mss"), true))
        throw EInOutError(ioDiskWrite, "Cannot create " + m.IOFile->WorkFileName(".mss"));
      eq.ClearMatrixFile(mFile, false);
      mf = &mFile;
    } else {
      eq.NewMatrix(M);
      Mm = M.data();
    }
    assembleNodalTerms();
  }
  m.OverallProgress(3);
  if (stopped()) return close();

  // On the sparse path a decomposition writes only its pivots into K's
  // diagonal, and a shift by a diagonal mass changes only that diagonal:
  // the assembled diagonal is kept and put back instead of assembling K
  // again for every shift and check (the elements' stiffness of a large
  // model costs many iterations' time).
  std::vector<double> kDiagonal;
  auto assembleK = [&] {
    if (!kDiagonal.empty()) {
      for (int32_t e = 1; e <= neq; ++e) Km[eq.DiagonalAddress(e) - 1] = kDiagonal[size_t(e - 1)];
      return;
    }
    if (inMemory) {
      TEquilibrium::ClearMatrix(K);
      AssembleStiffnessInMemory(m, Km, true, c.SecondOrder);
    } else {
      AssembleStiffnessBlocks(m, kFile, true, c.SecondOrder);
    }
    if (!stopped()) eq.ApplyNodalPenalties(Km, kf);
  };
  if (inMemory) {
    TEquilibrium::ClearMatrix(K);
    AssembleStiffnessInMemory(m, Km, true, c.SecondOrder);
  } else {
    AssembleStiffnessBlocks(m, kFile, true, c.SecondOrder);
  }
  if (stopped()) return close();
  if (mf)
    AssembleMassBlocks(m, mFile);
  else
    AssembleLumpedMasses(m, c.MassDefinition, Mm);
  if (stopped()) return close();
  if (c.LoadsToMasses)
    for (int32_t k = 1; k <= kinds.Count(); ++k) {
      kinds.Items(k).AssembleElementLoads(P.data(), Mm, mf, c.MassDefinition);
      if (stopped()) return close();
    }
  nodes.ReportMasses();
  m.OverallProgress(6);
  eq.ApplyNodalPenalties(Km, kf);
  m.OverallProgress(7);
  if (stopped()) return close();
  if (Km && eq.SparseLayout() && massKind == kDiagonalMassKind) {
    kDiagonal.resize(size_t(neq));
    for (int32_t e = 1; e <= neq; ++e) kDiagonal[size_t(e - 1)] = Km[eq.DiagonalAddress(e) - 1];
    eq.BytesInUse += 8.0 * neq;
  }

  if (!c.SecondOrder) {
    const int32_t zeros = eq.FindZeroDiagonals(Km, kf);
    if (zeros > 0) {
      ErrorMessage.Code = kErrSingularStiffness;
      ErrorMessage.Element = zeros;
      return close();
    }
    eq.EstimateConditioning(Km, kf, 1.0);
  }
  // K - mu M assembled afresh and decomposed, for an iteration that goes on
  // shifted; the decomposition's pivot count.
  auto shifted = [&](double mu) -> int32_t {
    assembleK();
    if (stopped()) return 0;
    if (mu != 0) ShiftStiffness(Km, kf, mu, massKind, neq, eq.ColumnAddress.data(), Mm, mf, &eq);
    return stopped() ? 0 : eq.Decompose(Km, kf);
  };
  // Every vector starts spread over all freedoms (StartVectors' spread):
  // units at the largest ratios alone leave out any whole group of freedoms
  // that K and B do not couple (the membrane of a flat shell beside its
  // bending), of which only as many modes are found as vectors reach it,
  // and on a plate of 30,000 equations the spread start finds 10 modes in
  // 20 iterations instead of 29 and 50 in 45 with a shift fewer. Modes the
  // Sturm check still finds missing lie beyond the subspace (a frequency of
  // more multiplicity than its vectors beyond the count asked: identical
  // members), and a second start widens it by their number.
  int32_t iterations = 0, converged = 0, missing = 0;
  for (int32_t start = 0;; ++start) {
    if (!StartVectors(m, Km, kf, massKind, q, p, neq, X.data(), eq.ColumnAddress.data(), Mm, mf, &eq, true)) {
      if (start == 1) {
        // The widened subspace is beyond the rank of M: the modes stay
        // missing.
        ErrorMessage.Clear();
        ErrorMessage.Code = kErrMissingEigenvalues;
        ErrorMessage.Element = ErrorMessage.Item = -missing;
      }
      return close();
    }
    if (eq.Decompose(Km, kf) <= 0) {
      ErrorMessage.Code = kErrNotPositiveDefinite;
      return close();
    }
    m.OverallProgress(20);
    if (stopped()) return close();
    if (!c.SecondOrder && start == 0) eq.SolveConditionVector(Km, kf);

    SubspaceIteration(m, Km, kf, iterations, c.EigenvalueTolerance, converged, c.MaxIterations, massKind, q, p,
                      neq, eigenvalues.data(), X.data(), eq.ColumnAddress.data(), Mm, mf, &eq, shifted);
    if (stopped()) return close();
    // Close eigenvalues (a long strip's modes lie within a few per cent of
    // each other) converge at the ratio of each to the first one beyond
    // the subspace, near 1, so that the iteration stalls before any meets
    // the tolerance. Shifted below the lowest found, K - mu M has the same
    // vectors and eigenvalues lambda - mu, far apart in ratio: the
    // iteration goes on from its vectors with that shift. The lowest found
    // is not below the lowest eigenvalue; a shift that still lies above one
    // (a pivot below zero) is not taken.
    if (converged < p && eigenvalues[0] > 0) {
      const double mu = kShiftShare * eigenvalues[0];
      assembleK();
      if (stopped()) return close();
      ShiftStiffness(Km, kf, mu, massKind, neq, eq.ColumnAddress.data(), Mm, mf, &eq);
      if (eq.Decompose(Km, kf) > neq) {
        int32_t more = 0;
        SubspaceIteration(m, Km, kf, more, c.EigenvalueTolerance, converged, c.MaxIterations, massKind, q, p, neq,
                          eigenvalues.data(), X.data(), eq.ColumnAddress.data(), Mm, mf, &eq);
        if (stopped()) return close();
        iterations += more;
        for (double& l : eigenvalues) l += mu;
      }
      if (stopped()) return close();
    }
    ErrorMessage.Element = converged;
    m.OverallProgress(60);

    assembleK();
    m.OverallProgress(85);
    if (stopped()) return close();
    const int32_t balance = CheckEigenpairs(m, Km, kf, converged, c.EigenvalueTolerance, errors.data(), massKind,
                                            q, p, neq, X.data(), eigenvalues.data(), eq.ColumnAddress.data(), Mm,
                                            mf, &eq);
    if (ErrorMessage.Code != 0) return close();
    const bool widen = balance < 0 && start == 0 && int64_t(q) - balance <= neq &&
                       eq.BytesInUse - vectorBytes * balance <= double(MemoryLimitBytes());
    if (widen) {
      missing = -balance;
      q += missing;
      eq.BytesInUse += vectorBytes * missing;
      X.assign(size_t(neq) * size_t(q), 0.0);
      eigenvalues.assign(size_t(q), 0.0);
      errors.assign(size_t(q), 0.0);
      // The check left K shifted and decomposed.
      assembleK();
      if (stopped()) return close();
      continue;
    }
    if (balance < 0) {
      ErrorMessage.Code = kErrMissingEigenvalues;
      ErrorMessage.Element = ErrorMessage.Item = balance;
      return close();
    }
    break;
  }
  if (c.SecondOrder) {
    TNode::FreeNodeArray(nodes.TotalDisplacements);
    for (int32_t k = 1; k <= kinds.Count(); ++k) TElement::FreeStateStore(kinds.Items(k).Stresses);
  }
  HandOverEigenResults(m, iterations, q, eigenvalues.data(), errors.data(), X.data());
  close();
}

void HandOverEigenResults(TModel& m, int32_t iterations, int32_t q, const double* eigenvalues,
                          const double* errors, const double* X) {
  m.OverallProgress(98);
  m.ShowStepText(kTextWritingResults);
  m.EigenResults(iterations, q, eigenvalues, errors);
  // The mode shapes go out as q cases of nodal displacements.
  m.CaseCount = q;
  TNodeArray shapes;
  m.Nodes->NewNodeArray(shapes);
  m.Equilibrium->ExpandDisplacements(X, shapes);
  m.Equilibrium->ReportDisplacements(shapes);
  TNode::FreeNodeArray(shapes);
  m.CaseCount = 1;
  m.OverallProgress(100);
  m.EndStep();
}

}  // namespace solver
