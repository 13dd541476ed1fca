// Keeper of the global system: which nodal degrees of freedom carry an
// equation, the profile layout of the symmetric system matrices, and the
// global operations on matrices and vector sets of that layout.
//
// Storage shared by the solver: a profile matrix is one run of doubles with
// 1-based addresses, column j starting with its diagonal at ColumnAddress[j]
// followed by the terms above it; a size not greater than neq means a
// diagonal (lumped) matrix of one double per equation. A matrix lives in
// memory or, when the memory pointer is null, in a scratch file. A vector set
// of n vectors keeps the value of vector v at equation e at (e - 1) n + v.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "solver/MatrixArray.h"
#include "solver/Node.h"

namespace solver {

class TModel;
class TScratchFile;
class TSolverHooks;
class TSupernodalSolver;
struct TPendingSparsePlan;  // a plan of the sparse layout begun and not yet finished
struct TSymmetricMatrix;

// The factorisation behind Decompose and Solve for a matrix in memory.
enum class TFactorPath { Profile, Supernodal };

struct TSupernodalStructure;

// The estimated costs by which the plan chooses the path, in multiply-adds
// (times two) at the supernodal kernels' pace: the factorisation and
// solvePasses passes of solutions on the profile of these addresses
// (1-based, [1 .. neq + 1]) or on the supernodal factor of this analysis,
// and the ordering and analysis of the equations of that many nodes;
// whether a profile of this cost is worth that ordering at all; and whether the
// supernodal cost is clearly (not just) below the profile's.
double EstimatedProfileCost(const int32_t* columnAddress, int32_t neq, int32_t solvePasses);
double EstimatedSupernodalCost(const TSupernodalStructure& s, int32_t solvePasses);
double EstimatedAnalysisCost(int32_t nodes);
bool OrderingMayPay(double profileCost, int32_t nodes);
bool SupernodalClearlyCheaper(double profileCost, double supernodalCost);

class TEquilibrium {
 public:
  // Numbers the equations of the model's nodes; progress and texts go to
  // the model's hooks.
  explicit TEquilibrium(TModel& model);
  // The global operations alone, without nodes: a profile of equationCount
  // equations whose column heights the caller leaves in ColumnAddress, and
  // vector sets of caseCount vectors.
  TEquilibrium(TSolverHooks& hooks, int32_t equationCount, int32_t caseCount);
  ~TEquilibrium();
  TEquilibrium(const TEquilibrium&) = delete;
  TEquilibrium& operator=(const TEquilibrium&) = delete;

  void NumberEquations();
  void ListEquations() {}  // the solver writes no listing
  // Turns the column heights left in ColumnAddress into addresses; sets
  // error 15 for a topology that gives no profile. A profile of more terms
  // than its 32-bit addresses reach (ProfileTermLimit) gets no addresses:
  // with a model its size is kept and ColumnAddress released, since the
  // supernodal path may still run it in its own sparse layout; an analysis
  // that needs the profile asks RequireProfile. Without a model there is no
  // other layout, and such a profile is refused with error 15 at once.
  void BuildProfile();
  void ListProfile() {}
  // Terms of the profile, also of one beyond its addresses.
  int64_t ProfileSize() const {
    return unaddressedTerms_ > 0 ? unaddressedTerms_ : int64_t(ColumnAddress[size_t(EquationCount) + 1]) - 1;
  }
  // Whether ColumnAddress holds the profile's addresses.
  bool ProfileAddressed() const { return unaddressedTerms_ == 0; }
  // For a run that holds a matrix in the profile layout (on a file, or in
  // memory off the supernodal path): false when the profile has no
  // addresses, with the out-of-memory error (the megabytes the supernodal
  // factor needs in Item, those there are in Element) where the plan
  // declined that factor for memory, else error 15.
  bool RequireProfile();
  // The most terms a profile may have: its addresses, one past the last
  // term included, are 32-bit. Tests lower it (never above the default) so
  // that a small model passes it, and restore it.
  static constexpr int64_t kMaxProfileTerms = INT32_MAX - 1;
  static inline int64_t ProfileTermLimit = kMaxProfileTerms;

  // Equation of (node, dof), both 1-based; 0 = none.
  int32_t Equation(int32_t node, int32_t dof) const {
    return EquationTable[size_t(node - 1) * 6 + size_t(dof - 1)];
  }

  // The stiffness of a run on the supernodal path is held in the sparse
  // pattern of the elements' couplings instead of the profile: PlanSparseMatrix
  // makes the pattern and its supernodal analysis when that path is forced,
  // or, unforced, when its matrix and factor fit beside bytesBeside within
  // MemoryLimitBytes (with room for that many matrices of the pattern) and
  // its estimated cost (ordering, factorisation and solvePasses passes of
  // solutions) is clearly below the profile path's in memory, and says
  // whether it did. Where the profile path is the cheaper no ordering is
  // made, and Decompose keeps to the profile too. Until DropSparseMatrix,
  // every matrix in memory (NewMatrix, the operations below) has that
  // layout; a matrix on a file always has the profile's. The supernodal
  // analysis and factor stay after DropSparseMatrix until the next plan or
  // decomposition.
  bool PlanSparseMatrix(double bytesBeside, int32_t matrices = 1, int32_t solvePasses = 2);
  // PlanSparseMatrix in two halves, for a run with other work to do while
  // the ordering and the analysis are made: StartSparsePlan takes its
  // measures and makes the pattern, then begins the analysis on a thread of
  // its own where the run may use more than one; FinishSparsePlan waits for
  // it (an error of the analysis is thrown there), decides as
  // PlanSparseMatrix does and answers whether the supernodal path was
  // taken. The analysis reads only what the plan holds; until the plan is
  // finished, matrices have the profile's layout. A plan never finished is
  // waited for and dropped by the next one or by the object's end.
  void StartSparsePlan(double bytesBeside, int32_t matrices = 1, int32_t solvePasses = 2);
  bool FinishSparsePlan();
  // For a run that makes its matrices once its preparation is done: waits
  // for the plan when one was started (an error of its analysis is thrown
  // after close has run) and sets sparse to whether the supernodal path was
  // taken. False when the run cannot go on: off that path the profile has no
  // addresses, and RequireProfile's error is the run's.
  bool AwaitMatrixLayout(bool planned, bool& sparse, const std::function<void()>& close);
  void DropSparseMatrix();
  // The sparse layout of pattern for matrices that do not come from the
  // model's elements (a generated grid's): until DropSparseMatrix every
  // matrix in memory has its structure, as after a plan that took the
  // supernodal path, and the first decomposition makes the supernodal
  // analysis of it.
  void UseSparsePattern(std::unique_ptr<TSymmetricMatrix> pattern);
  // The fill order of the planned supernodal analysis kept in the work
  // file ".ord" for a later run of the same model (a buckling or second
  // order vibration run after the static run whose state it reads), which
  // takes it where it belongs to the very pattern and node groups instead
  // of ordering again; FillOrderReused says whether the last plan did.
  void KeepFillOrder() const;
  bool FillOrderReused = false;
  bool SparseLayout() const { return sparse_ != nullptr; }
  // Terms of a matrix in memory.
  int64_t MatrixSize() const;
  // The 1-based address in a matrix in memory of the term of equations
  // row >= column; of the diagonal.
  int64_t TermAddress(int32_t row, int32_t column) const;
  // The same for every term among an element's n equations, sorted and
  // distinct: addresses[n * i + k] that of equations i >= k, 0 where the
  // matrix holds no such term. One walk down each column, not a search per
  // term.
  void ElementTermAddresses(const int32_t* equations, int32_t n, int64_t* addresses) const;
  int64_t DiagonalAddress(int32_t e) const;
  // Y = A X for the n vectors of the set X, A a matrix in memory in the
  // sparse layout. Y must not overlap X.
  void MultiplySparseSet(const double* matrix, int32_t n, const double* X, double* Y) const;

  void NewMatrix(TMatrixArray& a) const;
  static void ClearMatrix(TMatrixArray& a);
  void NewVectors(std::vector<double>& a) const;
  static void ClearVectors(std::vector<double>& a);
  static void CopyVectors(const std::vector<double>& source, std::vector<double>& target);
  void NewVectorSet(int32_t n, std::vector<double>& a) const;
  static void FreeArray(std::vector<double>& a);
  static void FreeArray(TMatrixArray& a);

  void ClearMatrixFile(TScratchFile& file, bool vectorOnly);
  // y = A x, x vector v (1-based) of a set of n vectors; size <= neq means
  // a diagonal matrix.
  void MultiplyMatrix(const double* matrix, TScratchFile* file, int32_t v, int32_t n,
                      int64_t size, double* y, const double* x);
  // z = cx x + cy y over neq x CaseCount values (y may be null; z may be x or y).
  void CombineVectors(const double* x, const double* y, double cx, double cy, double* z);
  // Decomposes the matrix in place (profile path), or, on the supernodal
  // path, into a factor of its own, leaving the pivots on the matrix's
  // diagonal as the profile path does. The result counts pivots as
  // TBlockSolver::Decompose.
  int32_t Decompose(double* matrix, TScratchFile* file);
  // Solves with the factor that the last Decompose of this matrix made.
  void Solve(double* matrix, TScratchFile* file, double* vectors, int32_t n) {
    Solve(matrix, file, vectors, vectors, n);
  }
  // The same for the n vectors at from (left as it is, unless it is
  // vectors), the solutions into vectors.
  void Solve(double* matrix, TScratchFile* file, const double* from, double* vectors, int32_t n);
  // The path Decompose takes for a matrix in memory when SupernodalAllowed:
  // ForcedPath when a test set it, else KORVAN_SOLVER_PATH from the
  // environment ("supernodal" or "profile"), else the supernodal path where
  // its factor fits beside BytesInUse within MemoryLimitBytes.
  static TFactorPath ChosenPath();
  // Whether ForcedPath or the environment forces the path.
  static bool PathForced();
  static inline const TFactorPath* ForcedPath = nullptr;
  // Set by an analysis whose every decomposition and solution goes through
  // Decompose and Solve here.
  bool SupernodalAllowed = false;
  // Bytes the analysis's own arrays take, its matrices included: what a
  // supernodal factor must fit beside.
  double BytesInUse = 0;
  // The supernodal analysis and factor of the last Decompose on that path.
  const TSupernodalSolver* Supernodal() const { return supernodal_.get(); }
  int32_t FindZeroDiagonals(const double* matrix, TScratchFile* file);
  void ApplyNodalPenalties(double* matrix, TScratchFile* file);
  void EstimateConditioning(const double* matrix, TScratchFile* file, double c);
  void SolveConditionVector(double* matrix, TScratchFile* file);
  void PutConditionVector(double* vectors);
  void TakeConditionVector(double* vectors);
  double ConditioningError() const;
  // After the estimator's vector was solved with the decomposed matrix:
  // whether the matrix failed to give it back, by a deviation beyond
  // kSingularConditionError or by values that are not finite.
  bool ConditioningShowsSingular() const;
  // Marks in ZeroPivotTable the equations whose pivots vanished in the
  // decomposition against the diagonal that EstimateConditioning saw (the
  // one of the smallest such ratio when none lies below kVanishedPivot);
  // returns their count. After the supernodal path the matrix is
  // decomposed again on the profile path first, so that the same equations
  // are named whichever path ran.
  int32_t MarkVanishedPivots(double* matrix, TScratchFile* file);
  // Marks in ZeroPivotTable the equations with a value that is not finite in
  // any of the vector sets; returns their count.
  int32_t MarkNonFinite(std::initializer_list<const std::vector<double>*> sets);
  // The operations on nodes below need the model.
  void ExpandDisplacements(const double* vectors, TNodeArray& out);
  void ReportDisplacements(const TNodeArray& displacements);
  void WriteDisplacementFile(int32_t c);
  void ReadDisplacementFile(TNodeArray& out);

  TModel* Model;  // null without nodes
  TSolverHooks& Hooks;
  int32_t EquationCount = 0;
  std::vector<int32_t> EquationTable;   // 6 per node
  std::vector<int32_t> ColumnAddress;   // [1 .. neq + 1]; heights until BuildProfile
  std::vector<int32_t> ZeroPivotTable;  // 6 per node
  std::vector<double> ConditionVector;
  double ConditionValue = 0;
  std::vector<double> ConditionDiagonal;  // of the matrix EstimateConditioning saw

  // The estimator's solution may deviate from its constant by roundoff that
  // grows with the condition number; a deviation of this share of the
  // constant means the matrix does not determine the solution at all.
  static constexpr double kSingularConditionError = 0.01;
  // A pivot this small against its column's diagonal has vanished.
  static constexpr double kVanishedPivot = 1e-12;
  int64_t WindowFirst = 1;
  int64_t WindowLast = 0;
  bool ProfileBuilt = false;

 private:
  int32_t Cases() const;
  // Per equation the index of the first nodal freedom that has it, -1 none.
  std::vector<int64_t> FirstFreedoms() const;
  double ReadTerm(const double* matrix, TScratchFile* file, int64_t address);
  void WriteTerm(double* matrix, TScratchFile* file, int64_t address, double value);

  int32_t DecomposeSupernodal(double* matrix);
  int32_t DecomposeSparse(double* matrix);
  // The matrix's equations grouped by the node that holds them, for the
  // ordering; empty without nodes.
  std::vector<int32_t> EquationGroups() const;
  // The pattern of every term an element can give, diagonals included.
  std::unique_ptr<TSymmetricMatrix> ElementPattern() const;
  // The fill order an earlier run kept for this pattern and the groups
  // whose fingerprint with it fingerprintOf gives (asked only of a kept
  // file that may match); empty when there is none, or it belongs to another.
  std::vector<int32_t> KeptFillOrder(const TSymmetricMatrix& a, const std::function<uint64_t()>& fingerprintOf) const;
  // The analysis of the supernodal path for a, made anew when the pattern
  // changed; false, with none kept, when the path is not forced and its
  // factor would not fit.
  bool PrepareSupernodal(const TSymmetricMatrix& a);

  void BeginPlan(double bytesBeside, int32_t matrices, int32_t solvePasses, bool beside);

  int32_t caseCount_ = 1;
  std::unique_ptr<TSupernodalSolver> supernodal_;  // analysis and factor of the supernodal path
  std::unique_ptr<TSymmetricMatrix> sparse_;       // the pattern of matrices in memory, when sparse
  // The analysis the last plan made, its pattern's terms and fingerprint,
  // for KeepFillOrder.
  const TSupernodalSolver* plannedAnalysis_ = nullptr;
  int64_t plannedTerms_ = 0;
  uint64_t plannedFingerprint_ = 0;
  const double* supernodalMatrix_ = nullptr;      // the matrix its factor belongs to
  // Once the factor did not fit, the run stays on the profile path rather
  // than order its matrix again at every renewal.
  bool supernodalDeclined_ = false;
  double declinedBytes_ = 0;     // what the declined supernodal run needed
  bool profileByCost_ = false;   // the plan found the profile path the cheaper
  // The size of a profile beyond its addresses; 0 when it has them.
  int64_t unaddressedTerms_ = 0;
  // The plan begun and not yet finished; last, so that its analysis is
  // waited for before anything else of the object goes.
  std::unique_ptr<TPendingSparsePlan> pending_;
};

}  // namespace solver
