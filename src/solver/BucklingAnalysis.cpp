#include "solver/BucklingAnalysis.h"

#include <vector>

#include "solver/Element.h"
#include "solver/Equilibrium.h"
#include "solver/ModalAnalysis.h"
#include "solver/Model.h"
#include "solver/Node.h"
#include "solver/ScratchFile.h"
#include "solver/SolverMath.h"
#include "solver/SubspaceIteration.h"

namespace solver {

bool TBuckling::ForceMatrixFile = false;

TBucklingControl::TBucklingControl(TModel& model) : Model(model) {
  TIOFile& f = *model.IOFile;
  f.SkipLine();
  Nonlinear = f.ReadInteger() == 1;
  SolutionMethod = f.ReadInteger();
  MaxIterations = f.ReadInteger();
  EigenvalueCount = f.ReadInteger();
  SubspaceSize = f.ReadInteger();
  EigenvalueTolerance = f.ReadReal();
  EigenvectorTolerance = f.ReadReal();
  CheckEigenCounts(f, EigenvalueCount, SubspaceSize, MaxIterations);
}

TBuckling::TBuckling(TModel& model) : TAnalysis(model) { Control = std::make_unique<TBucklingControl>(model); }

void TBuckling::Run() {
  TModel& m = Model;
  TEquilibrium& eq = *m.Equilibrium;
  TElementList& kinds = *m.Elements;
  const TBucklingControl& c = *Control;
  const int32_t neq = eq.EquationCount, p = c.EigenvalueCount;
  int32_t q = c.SubspaceSize;  // widened once where factors lie beyond it
  // The subspace and the mode shapes handed over take q vectors and cases;
  // the saved stresses one store.
  const double vectorBytes = 8.0 * (4.0 * neq + 6.0 * m.Nodes->Count);
  const double caseBytes = CaseArrayBytes(0, 0, false, 1) + vectorBytes * double(q);
  TMatrixArray K, B;
  std::vector<double> X, eigenvalues(size_t(q), 0.0), errors(size_t(q), 0.0);
  TScratchFile kFile, bFile;
  double* Km = nullptr;
  double* Bm = nullptr;
  TScratchFile* kf = nullptr;
  TScratchFile* bf = nullptr;
  bool inMemory = false;
  auto stopped = [&] { return ErrorMessage.Code != 0 || m.Stopped(); };
  auto close = [&] {
    m.ShowStepText(kTextClosing);
    for (int32_t k = 1; k <= kinds.Count(); ++k) TElement::FreeStateStore(kinds.Items(k).Stresses);
    kFile.Close();
    bFile.Close();
    eq.DropSparseMatrix();
    m.EndStep();
  };
  auto assemble = [&](bool material, TMatrixArray& A, TScratchFile& file) {
    if (inMemory) {
      TEquilibrium::ClearMatrix(A);
      AssembleStiffnessInMemory(m, A.data(), material, !material);
    } else {
      AssembleStiffnessBlocks(m, file, material, !material);
    }
  };

  m.SetOverallRange(100, 1);
  m.OverallProgress(0);
  m.ShowStepText(kTextInitializing);
  if (!MemoryFits(caseBytes)) return close();
  // On the supernodal path both matrices are held in the elements' sparse
  // pattern, with no profile beside them. The pattern's ordering and
  // analysis take a while and need nothing of the subspace nor of the
  // static run's saved stresses: these are made and read beside them.
  // Whether the profiles fit in memory is measured before any of it, as
  // the plan measures its own.
  const bool planned = !ForceMatrixFile;
  const bool profilesFit = !ForceMatrixFile && FreeMemoryDoubles() > 2 * eq.ProfileSize() &&
                           caseBytes + 16.0 * double(eq.ProfileSize()) <= double(MemoryLimitBytes());
  if (planned) eq.StartSparsePlan(caseBytes, 2, c.MaxIterations + 2);
  eq.SupernodalAllowed = true;
  X.assign(size_t(neq) * size_t(q), 0.0);
  for (int32_t k = 1; k <= kinds.Count(); ++k) {
    TElement& kind = kinds.Items(k);
    kind.GeometricNonlinear = kind.MaterialNonlinear = false;
  }
  m.OverallProgress(1);
  m.EndStep();

  // The saved stresses, negated, make the geometric assembly give -Kg.
  if (!stopped())
    for (int32_t k = 1; k <= kinds.Count(); ++k) {
      TElement& kind = kinds.Items(k);
      kind.NewStateStore(kind.Stresses);
      if (kind.HasGeometricStiffness) {
        kind.LoadState();
        kind.NegateState();
      }
    }
  m.OverallProgress(2);

  // A stopped run leaves the plan to the next one; otherwise it is waited
  // for, and its refusal is the run's error, as when it was made first.
  if (m.Stopped()) return close();
  bool sparse = false;
  if (!eq.AwaitMatrixLayout(planned, sparse, close)) return close();
  if (stopped()) return close();
  inMemory = sparse || profilesFit;
  eq.BytesInUse = caseBytes + (inMemory ? 16.0 * double(eq.MatrixSize()) : 0.0);
  if (inMemory) {
    eq.NewMatrix(K);
    eq.NewMatrix(B);
    Km = K.data(), Bm = B.data();
  } else {
    for (auto [file, ext] : {std::pair{&kFile, ".st0"}, std::pair{&bFile, ".stg"}})
      if (!file->Create(m.IOFile->WorkFileName(ext), true))
        throw EInOutError(ioDiskWrite, "Cannot create " + m.IOFile->WorkFileName(ext));
    kf = &kFile, bf = &bFile;
  }
  assemble(true, K, kFile);
  if (!stopped()) assemble(false, B, bFile);
  if (!stopped()) eq.ApplyNodalPenalties(Km, kf);
  m.OverallProgress(7);
  for (int32_t k = 1; k <= kinds.Count(); ++k) TElement::FreeStateStore(kinds.Items(k).Stresses);
  if (stopped()) return close();

  // K - mu B assembled afresh and decomposed, for an iteration that goes on
  // shifted; the decomposition's pivot count.
  auto shifted = [&](double mu) -> int32_t {
    assemble(true, K, kFile);
    if (stopped()) return 0;
    eq.ApplyNodalPenalties(Km, kf);
    if (mu != 0) ShiftStiffness(Km, kf, mu, 2, neq, eq.ColumnAddress.data(), Bm, bf, &eq);
    return stopped() ? 0 : eq.Decompose(Km, kf);
  };
  // Every vector starts spread over all freedoms, so that none leaves out a
  // group of freedoms K and B do not couple (see the modal analysis);
  // factors the Sturm check still finds missing lie beyond the subspace (a
  // factor of more multiplicity than its vectors beyond the count asked:
  // identical members), and a second start widens it by their number.
  int32_t iterations = 0, converged = 0, missing = 0;
  for (int32_t start = 0;; ++start) {
    if (!StartVectors(m, Km, kf, 2, q, p, neq, X.data(), eq.ColumnAddress.data(), Bm, bf, &eq, true)) {
      if (start == 1) {
        // The widened subspace is beyond the rank of B: the factors stay
        // missing.
        ErrorMessage.Clear();
        ErrorMessage.Code = kErrMissingEigenvalues;
        ErrorMessage.Element = converged;
        ErrorMessage.Item = -missing;
      }
      return close();
    }
    if (eq.Decompose(Km, kf) <= 0) {
      ErrorMessage.Code = kErrNotPositiveDefinite;
      return close();
    }
    m.OverallProgress(20);
    if (stopped()) return close();
    SubspaceIteration(m, Km, kf, iterations, c.EigenvalueTolerance, converged, c.MaxIterations, 2, q, p, neq,
                      eigenvalues.data(), X.data(), eq.ColumnAddress.data(), Bm, bf, &eq, shifted);
    if (stopped()) return close();
    ErrorMessage.Element = converged;

    assemble(true, K, kFile);
    if (!stopped()) eq.ApplyNodalPenalties(Km, kf);
    m.OverallProgress(85);
    if (stopped()) return close();
    const int32_t balance = CheckEigenpairs(m, Km, kf, converged, c.EigenvalueTolerance, errors.data(), 2, q, p,
                                            neq, X.data(), eigenvalues.data(), eq.ColumnAddress.data(), Bm, bf, &eq);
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
      assemble(true, K, kFile);
      if (!stopped()) eq.ApplyNodalPenalties(Km, kf);
      if (stopped()) return close();
      continue;
    }
    if (balance < 0) {
      ErrorMessage.Code = kErrMissingEigenvalues;
      ErrorMessage.Item = balance;
      return close();
    }
    break;
  }
  HandOverEigenResults(m, iterations, q, eigenvalues.data(), errors.data(), X.data());
  close();
}

}  // namespace solver
