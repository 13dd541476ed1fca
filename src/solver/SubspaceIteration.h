// The lowest eigenpairs of K phi = lambda B phi by subspace iteration: K is
// the stiffness in profile form, B a diagonal (lumped) or profile mass for
// vibration, or the negated geometric stiffness for buckling. The caller owns
// the subspace X (q vectors of neq values, vector set layout: vector v at
// equation e at (e - 1) q + v), the eigenvalues and the error estimates; the
// projected q x q problems are solved by the generalised Jacobi method.
//
// Every matrix lies in memory or, when its memory pointer is null, in a
// scratch file at its profile addresses (a diagonal B as neq doubles from the
// start of its file). Failures are codes in the solver's error record;
// progress, stop requests and texts go to the caller's hooks.
#pragma once

#include <cstdint>
#include <functional>

#include "solver/IOFile.h"

namespace solver {

class TEquilibrium;
class TScratchFile;
class TSolverHooks;

// The projected problem did not converge within its sweeps.
constexpr int32_t kErrJacobiSweeps = kErrConvergence;

// A B of this kind or less is diagonal (neq doubles); above it, a profile.
constexpr int32_t kDiagonalMassKind = 1;

// Starting vectors after the ratios of the diagonals of B and K (K not yet
// decomposed). False, with error 2001 and the largest feasible number of
// eigenvalues in Element and Item, when B has too few non-zero diagonal
// terms for q vectors and p eigenvalues. The last vector carries a fixed
// perturbation; spread gives it to every vector but the first, so that
// each reaches every group of freedoms that K and B do not couple.
bool StartVectors(TSolverHooks& hooks, const double* K, TScratchFile* kFile, int32_t bKind, int32_t q,
                  int32_t p, int32_t neq, double* X, const int32_t* columnAddress,
                  const double* B, TScratchFile* bFile, const TEquilibrium* system = nullptr,
                  bool spread = false);

// The operations below decompose and solve with K through system when it is
// given (the factorisation its analysis chose), else on the profile path;
// matrices in memory have the system's layout (sparse or profile).

// Iterates the subspace with the decomposed K until the first p eigenvalues
// meet the tolerance or the iteration limit is reached; the limit grows
// past the given one while the first wanted eigenvalue not yet converged
// converges at a pace that meets the tolerance within a hundred times the
// given limit (close eigenvalues converge slowly), and the iteration ends
// when that pace stalls. On return X holds
// the q eigenvector estimates in the order of the eigenvalues (increasing
// absolute value, exact zeros last); iterations and converged give the
// iterations done and the number of leading converged eigenvalues. A stop
// or an error ends it early without results. On the supernodal path with
// a diagonal B in memory the iteration may carry more vectors than q where
// they cost an iteration little (up to a whole register's count of them in
// the solutions), started from X and further fixed vectors over the
// freedoms with mass; the caller still gets its q values and vectors, the
// lowest of those carried, and converged counts within them.
//
// shift, when given, makes K the decomposed K - mu B (assembled afresh).
// Once the pace of the first wanted
// eigenvalue not yet converged shows more iterations still needed than
// done since the last shift, or a stall, and every eigenvalue found is
// positive, the iteration goes on with K shifted below the lowest found by
// the spread of the wanted ones found, at least to 0.9 of it: close
// eigenvalues then lie far apart in ratio. A further shift is taken only
// where it halves the distance to the lowest, a few at most. A shift that
// is not positive definite is undone (shift back to the last one, 0 for
// none) and no further one is tried; the eigenvalues returned are those of
// the unshifted problem.
//
// Once leading vectors have converged they are locked: they keep their
// values, are no longer solved for, and the rest are kept B-orthogonal to
// them. Given a shift, the iteration then goes on with K shifted halfway
// between the highest locked eigenvalue and the lowest of the rest, where
// the pace of the highest wanted one shows that this saves more iterations
// than a decomposition costs and the decomposition of K - mu B counts
// exactly the locked ones below mu (else it is undone). An eigenvalue
// found below a locked one unlocks them all, unshifted again.
//
// The shift answers the pivot count of the decomposition (as
// TBlockSolver::Decompose: neq + 1 when positive definite, minus the
// negative pivots otherwise, 0 or less after a zero pivot or a stop).
using TStiffnessShift = std::function<int32_t(double mu)>;
void SubspaceIteration(TSolverHooks& hooks, double* K, TScratchFile* kFile, int32_t& iterations,
                       double tolerance, int32_t& converged, int32_t iterationLimit,
                       int32_t bKind, int32_t q, int32_t p, int32_t neq, double* eigenvalues,
                       double* X, const int32_t* columnAddress, const double* B,
                       TScratchFile* bFile, TEquilibrium* system = nullptr,
                       const TStiffnessShift& shift = {});

// Eigenpairs of the symmetric q x q pair (A, C), both row-major and changed
// in place: eigenvector i is row i of Q (q x q), scaled so that its C-norm
// is 1. Error 1004 when the sweep limit passes before the off-diagonal terms
// vanish.
void GeneralizedJacobi(TSolverHooks& hooks, double* A, double* C, int32_t sweepLimit, double* Q,
                       double* eigenvalues, int32_t q);

// Error estimates of the q pairs against K assembled again (undecomposed),
// then the Sturm sequence check: K is shifted to K - sigma B just above the
// highest eigenvalue found (1.01 times it, or where every further value of
// the subspace lies within that, in a gap among them) and decomposed, and the result is the count found
// plus the pivot count of that decomposition, negative when more eigenvalues
// lie below sigma than were found. Eigenvalues below the tolerance in
// absolute value are replaced by their absolute value. Error 2002 (result 0)
// when none converged.
int32_t CheckEigenpairs(TSolverHooks& hooks, double* K, TScratchFile* kFile, int32_t converged,
                        double tolerance, double* errors, int32_t bKind, int32_t q, int32_t p,
                        int32_t neq, const double* X, double* eigenvalues,
                        const int32_t* columnAddress, const double* B, TScratchFile* bFile,
                        TEquilibrium* system = nullptr);

// K := K - sigma B on K assembled (not decomposed), in the layout of system
// when given.
void ShiftStiffness(double* K, TScratchFile* kFile, double sigma, int32_t bKind, int32_t neq,
                    const int32_t* columnAddress, const double* B, TScratchFile* bFile,
                    const TEquilibrium* system = nullptr);

// Y = A X for all n vectors of the set X at once (one pass over A); A is
// diagonal when diagonal is true. Y must not overlap X.
void MultiplyVectorSet(const double* A, TScratchFile* file, bool diagonal, int32_t neq,
                       const int32_t* columnAddress, int32_t n, const double* X, double* Y);

}  // namespace solver
