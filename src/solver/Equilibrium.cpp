#include "solver/Equilibrium.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <utility>

#include "platform/system/SharedFile.h"
#include "solver/BlockSolver.h"
#include "solver/Element.h"
#include "solver/FillOrdering.h"
#include "solver/Model.h"
#include "solver/Rigid.h"
#include "solver/ScratchFile.h"
#include "solver/SolverMath.h"
#include "solver/SupernodalSolver.h"
#include "solver/WorkerPool.h"

namespace solver {

namespace {

double Megabytes(double bytes) { return std::min(std::ceil(bytes / 1048576.0), double(INT32_MAX)); }

}  // namespace

TEquilibrium::TEquilibrium(TModel& model) : Model(&model), Hooks(model) {
  NumberEquations();
  ListEquations();
  ColumnAddress.assign(size_t(EquationCount) + 2, 0);
  ZeroPivotTable.assign(size_t(Model->Nodes->Count) * 6, 0);
  ConditionVector.assign(size_t(EquationCount), 0.0);
  WindowFirst = 1;
  WindowLast = 0;
}

TEquilibrium::TEquilibrium(TSolverHooks& hooks, int32_t equationCount, int32_t caseCount)
    : Model(nullptr), Hooks(hooks), caseCount_(caseCount) {
  EquationCount = std::max(0, equationCount);
  ColumnAddress.assign(size_t(EquationCount) + 2, 0);
  ConditionVector.assign(size_t(EquationCount), 0.0);
}

TEquilibrium::~TEquilibrium() = default;

int32_t TEquilibrium::Cases() const { return Model ? Model->CaseCount : caseCount_; }

void TEquilibrium::NumberEquations() {
  const TNode& nodes = *Model->Nodes;
  const TRigid& rigid = *Model->Rigid;
  EquationTable.assign(size_t(nodes.Count) * 6, 0);
  int64_t count = 0;
  for (int32_t k = 1; k <= nodes.Count; ++k) {
    const TNodeRecord& n = nodes.Record(k);
    int32_t* eq = &EquationTable[size_t(k - 1) * 6];
    if (n.Rigid > 0) {
      const TRigidBody& body = rigid.Body(n.Rigid);
      if (body.FirstNode != k) {
        // Every member shares the six equations of the body's centre.
        const int32_t* first = &EquationTable[size_t(body.FirstNode - 1) * 6];
        std::copy(first, first + 6, eq);
        continue;
      }
      for (int i = 0; i < 6; ++i) eq[i] = body.FixedDofs[i] == 1 ? 0 : int32_t(++count);
    } else {
      for (int i = 0; i < 6; ++i) eq[i] = n.Codes[i] == 0 ? int32_t(++count) : 0;
    }
  }
  EquationCount = int32_t(count);
}

void TEquilibrium::BuildProfile() {
  const int32_t neq = EquationCount;
  if (neq < 1 || ColumnAddress[1] != 1) {
    ErrorMessage.Code = kErrInvalidTopology;  // equation 1 on no element, or no equation at all
    return;
  }
  // A free degree of freedom that no element touches keeps its own (zero)
  // diagonal, so that the zero-diagonal check names it instead of the
  // column being left without storage.
  int64_t address = 1;
  for (int32_t j = 1; j <= neq; ++j) address += std::max(1, ColumnAddress[j]);
  if (address - 1 > std::min(ProfileTermLimit, kMaxProfileTerms)) {
    // More terms than the 32-bit addresses reach.
    if (!Model) {
      ErrorMessage.Code = kErrInvalidTopology;
      return;
    }
    unaddressedTerms_ = address - 1;
    std::vector<int32_t>().swap(ColumnAddress);
    ProfileBuilt = true;
    WindowFirst = 1;
    WindowLast = unaddressedTerms_;
    return;
  }
  address = 1;
  for (int32_t j = 1; j <= neq; ++j) {
    int32_t h = std::max(1, ColumnAddress[j]);
    ColumnAddress[j] = int32_t(address);
    address += h;
  }
  ColumnAddress[size_t(neq) + 1] = int32_t(address);
  ProfileBuilt = true;
  WindowFirst = 1;
  WindowLast = address - 1;
  ListProfile();
}

bool TEquilibrium::RequireProfile() {
  if (ProfileAddressed()) return true;
  if (declinedBytes_ > 0) {
    // Neither path holds the run: the supernodal factor does not fit, and
    // the profile has no addresses to run on its file.
    ErrorMessage.Code = kErrOutOfMemory;
    ErrorMessage.Item = int32_t(Megabytes(declinedBytes_));
    ErrorMessage.Element = int32_t(std::min(std::floor(double(MemoryLimitBytes()) / 1048576.0), double(INT32_MAX)));
    return false;
  }
  ErrorMessage.Code = kErrInvalidTopology;
  return false;
}

std::unique_ptr<TSymmetricMatrix> TEquilibrium::ElementPattern() const {
  const int32_t neq = EquationCount;
  // The couplings are those of the nodes an element joins: first the graph
  // of the units of equations (a node, or the first node of a rigid body,
  // whose equations its other nodes share), then each unit's equations
  // coupled to every equation of its own and its neighbours' units. Every
  // list is laid out in one array by counting first: at 10^6 equations a
  // list per unit or a growing row array cost more than the lists' work.
  const std::vector<int64_t> first = FirstFreedoms();
  const int32_t nodeCount = int32_t(EquationTable.size() / 6);
  auto unitOf = [&](int32_t node) {
    for (int i = 1; i <= 6; ++i)
      if (const int32_t e = Equation(node, i); e > 0) return int32_t(first[size_t(e)] / 6);
    return -1;
  };
  std::vector<int32_t> unit(static_cast<size_t>(nodeCount) + 1, -1);
  for (int32_t k = 1; k <= nodeCount; ++k) unit[size_t(k)] = unitOf(k);
  TElementList& kinds = *Model->Elements;
  // The units each element joins, twice: once counting, once filling.
  std::vector<int32_t> joined;
  auto eachElementsUnits = [&](auto&& take) {
    for (int32_t k = 1; k <= kinds.Count(); ++k) {
      const TElement& kind = kinds.Items(k);
      for (const TElementRecord& r : kind.Records) {
        joined.clear();
        for (int32_t a = 1; a <= kind.NodeCount; ++a)
          if (r[a] > 0 && r[a] <= nodeCount && unit[size_t(r[a])] >= 0) joined.push_back(unit[size_t(r[a])]);
        take(joined);
      }
    }
  };
  std::vector<int64_t> adjacentStart(static_cast<size_t>(nodeCount) + 1, 0);
  eachElementsUnits([&](const std::vector<int32_t>& units) {
    for (const int32_t u : units)
      for (const int32_t w : units)
        if (w != u) ++adjacentStart[size_t(u) + 1];
  });
  for (int32_t u = 0; u < nodeCount; ++u) adjacentStart[size_t(u) + 1] += adjacentStart[size_t(u)];
  std::vector<int32_t> adjacent(static_cast<size_t>(adjacentStart[size_t(nodeCount)]));
  {
    std::vector<int64_t> next(adjacentStart.begin(), adjacentStart.end() - 1);
    eachElementsUnits([&](const std::vector<int32_t>& units) {
      for (const int32_t u : units)
        for (const int32_t w : units)
          if (w != u) adjacent[size_t(next[size_t(u)]++)] = w;
    });
  }
  // Each unit's neighbours increasing, each once, packed in place.
  int64_t kept = 0;
  for (int32_t u = 0; u < nodeCount; ++u) {
    const auto b = adjacent.begin() + adjacentStart[size_t(u)], e = adjacent.begin() + adjacentStart[size_t(u) + 1];
    std::sort(b, e);
    const auto last = std::unique(b, e);
    adjacentStart[size_t(u)] = kept;
    kept = std::copy(b, last, adjacent.begin() + kept) - adjacent.begin();
  }
  adjacentStart[size_t(nodeCount)] = kept;
  // Each unit's equations (0-based), increasing.
  std::vector<int32_t> equationStart(static_cast<size_t>(nodeCount) + 1, 0), equations;
  for (int32_t e = 1; e <= neq; ++e)
    if (first[size_t(e)] >= 0) ++equationStart[size_t(first[size_t(e)] / 6) + 1];
  for (int32_t u = 0; u < nodeCount; ++u) equationStart[size_t(u) + 1] += equationStart[size_t(u)];
  equations.resize(size_t(equationStart[size_t(nodeCount)]));
  {
    std::vector<int32_t> next(equationStart.begin(), equationStart.end() - 1);
    for (int32_t e = 1; e <= neq; ++e)
      if (first[size_t(e)] >= 0) equations[size_t(next[size_t(first[size_t(e)] / 6)]++)] = e - 1;
  }
  // Column c: its diagonal, then the equations after c of its unit and of
  // the unit's neighbours, increasing. visit(c, row) for each row below.
  auto eachRowBelow = [&](int32_t c, auto&& visit) {
    if (first[size_t(c) + 1] < 0) return;
    const int32_t u = int32_t(first[size_t(c) + 1] / 6);
    auto unitRows = [&](int32_t w) {
      for (int32_t i = equationStart[size_t(w)]; i < equationStart[size_t(w) + 1]; ++i)
        if (const int32_t e = equations[size_t(i)]; e > c) visit(e);
    };
    unitRows(u);
    for (int64_t p = adjacentStart[size_t(u)]; p < adjacentStart[size_t(u) + 1]; ++p) unitRows(adjacent[size_t(p)]);
  };
  auto p = std::make_unique<TSymmetricMatrix>();
  p->N = neq;
  p->Start.assign(size_t(neq) + 1, 0);
  // Each column's count, then each column's run of the array filled: both
  // shared out in blocks of columns.
  constexpr int32_t kColumnBlock = 4096;
  const int64_t blocks = (int64_t(neq) + kColumnBlock - 1) / kColumnBlock;
  ParallelFor(blocks, [&](int64_t b) {
    const int32_t end = int32_t(std::min<int64_t>(neq, (b + 1) * kColumnBlock));
    for (int32_t c = int32_t(b * kColumnBlock); c < end; ++c) {
      int64_t count = 1;
      eachRowBelow(c, [&count](int32_t) { ++count; });
      p->Start[size_t(c) + 1] = count;
    }
  });
  for (int32_t c = 0; c < neq; ++c) p->Start[size_t(c) + 1] += p->Start[size_t(c)];
  p->Row.resize(static_cast<size_t>(p->Start[size_t(neq)]));
  ParallelFor(blocks, [&](int64_t b) {
    const int32_t end = int32_t(std::min<int64_t>(neq, (b + 1) * kColumnBlock));
    for (int32_t c = int32_t(b * kColumnBlock); c < end; ++c) {
      int32_t* rows = p->Row.data() + p->Start[size_t(c)];
      int64_t n = 0;
      rows[n++] = c;
      eachRowBelow(c, [&](int32_t e) { rows[n++] = e; });
      std::sort(rows + 1, rows + n);
    }
  });
  return p;
}

std::vector<int32_t> TEquilibrium::EquationGroups() const {
  std::vector<int32_t> group;
  if (!Model) return group;
  const std::vector<int64_t> first = FirstFreedoms();
  group.resize(size_t(EquationCount));
  // An equation of no node's freedom is a vertex of its own.
  for (int32_t e = 1; e <= EquationCount; ++e)
    group[size_t(e - 1)] = first[size_t(e)] >= 0 ? int32_t(first[size_t(e)] / 6) : -e;
  return group;
}

namespace {

// The estimated costs of the two factorisations, in the supernodal
// kernels' multiply-adds (times two): the profile's column reduction runs
// at about half their pace; a supernodal front costs besides its
// arithmetic about kFrontTermCost per term to assemble and hand on; the
// ordering and the analysis about kAnalysisCost per node; a pass of
// solutions about kSolveTermCost per term of the factor. Measured on
// frames, grillages, slabs, shells and solids (solver_bench's families).
constexpr double kProfilePace = 2;
constexpr double kFrontTermCost = 100;
// The ordering works on the graph of the nodes: 7-17 µs a node on those
// families (1.2-5.7 µs an equation), about 5e10 of these units a second.
constexpr double kAnalysisCost = 6e5;
constexpr double kSolveTermCost = 75;
// The supernodal path is taken only where it is clearly the cheaper: near
// equal costs the profile path, which needs no ordering, keeps the run.
constexpr double kSupernodalMargin = 0.8;
// The ordering is paid before the supernodal factor's cost is known, and
// where the profile costs little more than the ordering that factor costs
// a third of the profile or more (solver_bench's small families: 0.25-0.8;
// a frame of 5,880 equations factors in 0.8 of its profile's time and
// orders in 0.3): ordering and factor then stay below the profile only
// where the profile costs more than three times the ordering.
constexpr double kOrderingBreakEven = 3;

}  // namespace

double EstimatedProfileCost(const int32_t* columnAddress, int32_t neq, int32_t solvePasses) {
  // A column of height h reduced against the columns above it: about h^2 / 2
  // multiply-adds where the columns' tops do not fall back.
  double flops = 0;
  for (int32_t j = 1; j <= neq; ++j) {
    const double h = double(columnAddress[size_t(j) + 1] - columnAddress[size_t(j)]);
    flops += h * (h - 1);
  }
  return kProfilePace * flops + kSolveTermCost * solvePasses * double(columnAddress[size_t(neq) + 1] - 1);
}

double EstimatedSupernodalCost(const TSupernodalStructure& s, int32_t solvePasses) {
  return s.FactorFlops + kFrontTermCost * s.FrontTerms + kSolveTermCost * solvePasses * double(s.FactorStored);
}

double EstimatedAnalysisCost(int32_t nodes) { return kAnalysisCost * nodes; }

bool OrderingMayPay(double profileCost, int32_t nodes) {
  return profileCost > kOrderingBreakEven * EstimatedAnalysisCost(nodes);
}

bool SupernodalClearlyCheaper(double profileCost, double supernodalCost) {
  return supernodalCost < profileCost * kSupernodalMargin;
}

namespace {

// The kept fill order's file: a tag, its version, the equations, the terms
// of the pattern and a fingerprint of the pattern and the node groups, then
// the order.
constexpr char kFillOrderTag[4] = {'K', 'F', 'O', 'R'};
constexpr uint32_t kFillOrderVersion = 1;
constexpr int64_t kFillOrderHead = 4 + 4 + 4 + 8 + 8;

uint64_t FillOrderFingerprint(const TSymmetricMatrix& a, const std::vector<int32_t>& groups) {
  uint64_t h = 1469598103934665603ull;
  auto add = [&](const void* data, size_t bytes) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  add(&a.N, sizeof a.N);
  add(a.Start.data(), a.Start.size() * sizeof(int64_t));
  add(a.Row.data(), a.Row.size() * sizeof(int32_t));
  add(groups.data(), groups.size() * sizeof(int32_t));
  return h;
}

}  // namespace

std::vector<int32_t> TEquilibrium::KeptFillOrder(const TSymmetricMatrix& a, const std::function<uint64_t()>& fingerprintOf) const {
  if (!Model || !Model->IOFile) return {};
  sys::SharedFile f;
  if (!f.Open(Model->IOFile->WorkFileName(".ord"), sys::FileAccess::Read, sys::FileShare::DenyNone)) return {};
  const int64_t n = a.N;
  if (f.Size() != kFillOrderHead + 4 * n) return {};
  char head[kFillOrderHead];
  if (f.ReadAt(head, kFillOrderHead, 0) != kFillOrderHead) return {};
  uint32_t version = 0;
  int32_t count = 0;
  int64_t terms = 0;
  uint64_t fingerprint = 0;
  std::memcpy(&version, head + 4, 4);
  std::memcpy(&count, head + 8, 4);
  std::memcpy(&terms, head + 12, 8);
  std::memcpy(&fingerprint, head + 20, 8);
  if (std::memcmp(head, kFillOrderTag, 4) != 0 || version != kFillOrderVersion || count != a.N ||
      terms != int64_t(a.Row.size()) || fingerprint != fingerprintOf())
    return {};
  std::vector<int32_t> order(static_cast<size_t>(n));
  if (f.ReadAt(order.data(), 4 * n, kFillOrderHead) != 4 * n) return {};
  // A permutation of the equations, or none at all.
  std::vector<char> seen(static_cast<size_t>(n), 0);
  for (const int32_t e : order) {
    if (e < 0 || e >= count || seen[size_t(e)]) return {};
    seen[size_t(e)] = 1;
  }
  return order;
}

void TEquilibrium::KeepFillOrder() const {
  if (!Model || !Model->IOFile || !supernodal_ || supernodal_.get() != plannedAnalysis_) return;
  const std::vector<int32_t>& order = supernodal_->FillOrder();
  const int32_t count = int32_t(order.size());
  std::vector<char> bytes(size_t(kFillOrderHead) + 4 * order.size());
  std::memcpy(bytes.data(), kFillOrderTag, 4);
  std::memcpy(bytes.data() + 4, &kFillOrderVersion, 4);
  std::memcpy(bytes.data() + 8, &count, 4);
  std::memcpy(bytes.data() + 12, &plannedTerms_, 8);
  std::memcpy(bytes.data() + 20, &plannedFingerprint_, 8);
  std::memcpy(bytes.data() + kFillOrderHead, order.data(), 4 * order.size());
  // Only a later run's time depends on it: a file that cannot be written
  // leaves that run to order afresh, and one cut short is refused by it.
  const std::string path = Model->IOFile->WorkFileName(".ord");
  sys::SharedFile f;
  if (!f.Open(path, sys::FileAccess::Write, sys::FileShare::DenyWrite, sys::FileCreate::CreateAlways)) return;
  f.WriteAt(bytes.data(), int64_t(bytes.size()), 0);
}

// A plan begun and not yet decided: what its decision needs, the pattern,
// and the analysis being made (members go in reverse order: the analysis
// and the fingerprint are waited for before the pattern they read goes).
struct TPendingSparsePlan {
  bool decided = false;  // before any analysis, with this answer
  bool answer = false;
  bool forced = false;
  bool profileInMemory = false;
  double bytesBeside = 0, profileCost = 0;
  int32_t matrices = 1, solvePasses = 2;
  std::vector<int32_t> groups;
  std::unique_ptr<TSymmetricMatrix> pattern;
  std::shared_future<uint64_t> fingerprint;
  std::future<std::unique_ptr<TSupernodalSolver>> analysis;
};

bool TEquilibrium::PlanSparseMatrix(double bytesBeside, int32_t matrices, int32_t solvePasses) {
  BeginPlan(bytesBeside, matrices, solvePasses, false);
  return FinishSparsePlan();
}

void TEquilibrium::StartSparsePlan(double bytesBeside, int32_t matrices, int32_t solvePasses) {
  BeginPlan(bytesBeside, matrices, solvePasses, SolverThreadCount() > 1);
}

void TEquilibrium::BeginPlan(double bytesBeside, int32_t matrices, int32_t solvePasses, bool beside) {
  pending_.reset();
  DropSparseMatrix();
  supernodal_.reset();
  plannedAnalysis_ = nullptr;
  FillOrderReused = false;
  profileByCost_ = false;
  declinedBytes_ = 0;
  auto plan = std::make_unique<TPendingSparsePlan>();
  TPendingSparsePlan& p = *plan;
  pending_ = std::move(plan);
  p.decided = true;
  if (!Model || EquationCount <= 0 || ChosenPath() != TFactorPath::Supernodal) return;
  p.forced = PathForced();
  p.bytesBeside = bytesBeside;
  p.matrices = matrices;
  p.solvePasses = solvePasses;
  // Unforced, the path of the lower estimated cost: first the profile's
  // against the ordering's, then against the supernodal factor's.
  p.profileInMemory = ProfileAddressed() && FreeMemoryDoubles() > ProfileSize() * matrices &&
                      bytesBeside + 8.0 * double(ProfileSize()) * matrices <= double(MemoryLimitBytes());
  p.profileCost = p.profileInMemory ? EstimatedProfileCost(ColumnAddress.data(), EquationCount, solvePasses) : 0;
  p.groups = EquationGroups();
  if (!p.forced && p.profileInMemory) {
    // The ordering's vertices: the nodes (numbered from 0) and the
    // equations of none (each its own negative name).
    std::vector<char> seen(EquationTable.size() / 6 + 1, 0);
    int32_t count = 0;
    for (const int32_t g : p.groups) {
      if (g < 0) {
        ++count;
        continue;
      }
      if (size_t(g) >= seen.size()) seen.resize(size_t(g) + 1, 0);
      if (!seen[size_t(g)]) seen[size_t(g)] = 1, ++count;
    }
    if (!OrderingMayPay(p.profileCost, count)) {
      profileByCost_ = true;
      return;
    }
  }
  p.decided = false;
  p.pattern = ElementPattern();
  // The pattern is fixed for the run: no copy of it is kept to compare. An
  // earlier run of the same model (the static run a buckling run starts
  // from) may have kept its fill order: the same order, not made again.
  // The pattern's fingerprint, a serial pass over all of it, is taken on a
  // thread of its own beside the ordering where the run may use more than one.
  const bool threads = SolverThreadCount() > 1;
  const TSymmetricMatrix* pattern = p.pattern.get();
  const std::vector<int32_t>* groups = &p.groups;
  p.fingerprint = std::async(threads ? std::launch::async : std::launch::deferred, [pattern, groups] {
                    return FillOrderFingerprint(*pattern, *groups);
                  }).share();
  std::shared_future<uint64_t> fingerprint = p.fingerprint;
  std::vector<int32_t> kept = KeptFillOrder(*pattern, [fingerprint] { return fingerprint.get(); });
  FillOrderReused = !kept.empty();
  // The ordering and the analysis read only the pattern and the groups.
  p.analysis = std::async(beside ? std::launch::async : std::launch::deferred,
                          [pattern, groups, kept = std::move(kept)]() mutable {
                            return kept.empty() ? std::make_unique<TSupernodalSolver>(*pattern, *groups, false)
                                                : std::make_unique<TSupernodalSolver>(
                                                      *pattern, TSupernodalSolver::TGivenOrder{std::move(kept)}, false);
                          });
}

bool TEquilibrium::AwaitMatrixLayout(bool planned, bool& sparse, const std::function<void()>& close) {
  sparse = false;
  if (planned) {
    try {
      sparse = FinishSparsePlan();
    } catch (...) {
      close();
      throw;
    }
  }
  // Off the supernodal path the matrices are profiles, which need their
  // addresses.
  if (!sparse && !ProfileAddressed()) {
    ErrorMessage.Clear();
    RequireProfile();
    return false;
  }
  return true;
}

bool TEquilibrium::FinishSparsePlan() {
  if (!pending_) return false;
  const std::unique_ptr<TPendingSparsePlan> plan = std::move(pending_);
  TPendingSparsePlan& p = *plan;
  if (p.decided) return p.answer;
  std::unique_ptr<TSupernodalSolver> analysis = p.analysis.get();
  plannedAnalysis_ = analysis.get();
  plannedTerms_ = int64_t(p.pattern->Row.size());
  plannedFingerprint_ = p.fingerprint.get();
  const double bytes = p.bytesBeside + (12.0 + 8.0 * p.matrices) * double(p.pattern->Row.size()) +
                       8.0 * double(p.pattern->Start.size()) + double(analysis->WorkingBytes());
  if (!p.forced && bytes > double(MemoryLimitBytes())) {
    supernodalDeclined_ = true;
    declinedBytes_ = bytes;
    return false;
  }
  if (!p.forced && p.profileInMemory &&
      !SupernodalClearlyCheaper(p.profileCost, EstimatedSupernodalCost(analysis->Structure(), p.solvePasses))) {
    profileByCost_ = true;
    return false;
  }
  sparse_ = std::move(p.pattern);
  supernodal_ = std::move(analysis);
  return true;
}

void TEquilibrium::DropSparseMatrix() {
  sparse_.reset();
  supernodalMatrix_ = nullptr;
}

void TEquilibrium::UseSparsePattern(std::unique_ptr<TSymmetricMatrix> pattern) {
  pending_.reset();
  DropSparseMatrix();
  supernodal_.reset();
  plannedAnalysis_ = nullptr;
  sparse_ = std::move(pattern);
}

int64_t TEquilibrium::MatrixSize() const { return sparse_ ? int64_t(sparse_->Row.size()) : ProfileSize(); }

int64_t TEquilibrium::TermAddress(int32_t row, int32_t column) const {
  if (!sparse_) return int64_t(ColumnAddress[size_t(row)]) + (row - column);
  const auto begin = sparse_->Row.begin() + sparse_->Start[size_t(column) - 1];
  const auto end = sparse_->Row.begin() + sparse_->Start[size_t(column)];
  const auto at = std::lower_bound(begin, end, row - 1);
  if (at == end || *at != row - 1) throw std::logic_error("stiffness term outside the elements' pattern");
  return int64_t(at - sparse_->Row.begin()) + 1;
}

void TEquilibrium::ElementTermAddresses(const int32_t* equations, int32_t n, int64_t* addresses) const {
  for (int32_t k = 0; k < n; ++k) {
    const int32_t column = equations[k];
    if (!sparse_) {
      for (int32_t i = k; i < n; ++i)
        addresses[int64_t(n) * i + k] = int64_t(ColumnAddress[size_t(equations[i])]) + (equations[i] - column);
      continue;
    }
    // The column's rows and the element's rows below it are both ascending.
    const int32_t* rows = sparse_->Row.data();
    int64_t p = sparse_->Start[size_t(column) - 1];
    const int64_t end = sparse_->Start[size_t(column)];
    for (int32_t i = k; i < n; ++i) {
      const int32_t row = equations[i] - 1;
      while (p < end && rows[p] < row) ++p;
      addresses[int64_t(n) * i + k] = p < end && rows[p] == row ? p + 1 : 0;
    }
  }
}

int64_t TEquilibrium::DiagonalAddress(int32_t e) const {
  return sparse_ ? sparse_->Start[size_t(e) - 1] + 1 : int64_t(ColumnAddress[size_t(e)]);
}

void TEquilibrium::MultiplySparseSet(const double* matrix, int32_t n, const double* X, double* Y) const {
  std::fill(Y, Y + int64_t(EquationCount) * n, 0.0);
  for (int32_t c = 0; c < EquationCount; ++c) {
    const double* xc = X + int64_t(c) * n;
    double* yc = Y + int64_t(c) * n;
    for (int64_t p = sparse_->Start[size_t(c)]; p < sparse_->Start[size_t(c) + 1]; ++p) {
      const int32_t r = sparse_->Row[size_t(p)];
      const double a = matrix[p];
      const double* xr = X + int64_t(r) * n;
      double* yr = Y + int64_t(r) * n;
      for (int32_t v = 0; v < n; ++v) yc[v] += a * xr[v];
      if (r != c)
        for (int32_t v = 0; v < n; ++v) yr[v] += a * xc[v];
    }
  }
}

void TEquilibrium::NewMatrix(TMatrixArray& a) const { a.assign(size_t(MatrixSize()), 0.0); }
void TEquilibrium::ClearMatrix(TMatrixArray& a) { std::fill(a.begin(), a.end(), 0.0); }
void TEquilibrium::NewVectors(std::vector<double>& a) const {
  a.assign(size_t(EquationCount) * size_t(std::max(0, Cases())), 0.0);
}
void TEquilibrium::ClearVectors(std::vector<double>& a) { std::fill(a.begin(), a.end(), 0.0); }
void TEquilibrium::CopyVectors(const std::vector<double>& source, std::vector<double>& target) {
  target = source;
}
void TEquilibrium::NewVectorSet(int32_t n, std::vector<double>& a) const {
  a.assign(size_t(std::max(0, n)) * size_t(EquationCount), 0.0);
}
void TEquilibrium::FreeArray(std::vector<double>& a) { std::vector<double>().swap(a); }
void TEquilibrium::FreeArray(TMatrixArray& a) { TMatrixArray().swap(a); }

void TEquilibrium::ClearMatrixFile(TScratchFile& file, bool vectorOnly) {
  const int64_t total = vectorOnly ? EquationCount : ProfileSize();
  std::vector<double> zeros(size_t(std::min<int64_t>(std::max<int64_t>(total, 1), 1 << 20)), 0.0);
  SeekReal(file, 0);
  for (int64_t done = 0; done < total;) {
    int64_t n = std::min<int64_t>(int64_t(zeros.size()), total - done);
    WriteReals(file, zeros.data(), n);
    done += n;
  }
}

double TEquilibrium::ReadTerm(const double* matrix, TScratchFile* file, int64_t address) {
  if (matrix) return matrix[address - 1];
  double d = 0;
  SeekReal(*file, address - 1);
  ReadReals(*file, &d, 1);
  return d;
}

void TEquilibrium::WriteTerm(double* matrix, TScratchFile* file, int64_t address, double value) {
  if (matrix) {
    matrix[address - 1] = value;
    return;
  }
  SeekReal(*file, address - 1);
  WriteReals(*file, &value, 1);
}

void TEquilibrium::MultiplyMatrix(const double* matrix, TScratchFile* file, int32_t v, int32_t n,
                                  int64_t size, double* y, const double* x) {
  const int32_t neq = EquationCount;
  auto X = [&](int32_t e) { return x[int64_t(e - 1) * n + (v - 1)]; };
  if (size <= neq) {
    std::vector<double> diag;
    const double* a = matrix;
    if (!a) {
      diag.resize(size_t(neq));
      SeekReal(*file, 0);
      ReadReals(*file, diag.data(), neq);
      a = diag.data();
    }
    for (int32_t i = 1; i <= neq; ++i) y[i - 1] = a[i - 1] * X(i);
    return;
  }
  if (matrix && sparse_) {
    // Column c of the lower triangle: its diagonal, then rows below it.
    std::fill(y, y + neq, 0.0);
    for (int32_t c = 0; c < neq; ++c) {
      const double xc = X(c + 1);
      double s = 0;
      for (int64_t p = sparse_->Start[size_t(c)]; p < sparse_->Start[size_t(c) + 1]; ++p) {
        const int32_t r = sparse_->Row[size_t(p)];
        s += matrix[p] * X(r + 1);
        if (r != c) y[r] += matrix[p] * xc;
      }
      y[c] += s;
    }
    return;
  }
  std::vector<double> column;
  for (int32_t i = 1; i <= neq; ++i) {
    const int32_t h = ColumnAddress[i + 1] - ColumnAddress[i];
    const double* col;
    if (matrix) {
      col = matrix + (ColumnAddress[i] - 1);
    } else {
      column.resize(size_t(h));
      SeekReal(*file, int64_t(ColumnAddress[i]) - 1);
      ReadReals(*file, column.data(), h);
      col = column.data();
    }
    const double xi = X(i);
    double s = col[0] * xi;
    for (int32_t t = 1; t < h; ++t) {
      s += col[t] * X(i - t);
      y[i - t - 1] += col[t] * xi;
    }
    y[i - 1] = s;
  }
}

void TEquilibrium::CombineVectors(const double* x, const double* y, double cx, double cy,
                                  double* z) {
  const int64_t n = int64_t(EquationCount) * std::max(0, Cases());
  if (y)
    for (int64_t i = 0; i < n; ++i) z[i] = cx * x[i] + cy * y[i];
  else
    for (int64_t i = 0; i < n; ++i) z[i] = cx * x[i];
}

namespace {

// The path KORVAN_SOLVER_PATH names; false when it names none.
bool PathFromEnvironment(TFactorPath& path) {
  const char* v = std::getenv("KORVAN_SOLVER_PATH");
  if (!v) return false;
  const std::string name(v);
  if (name == "supernodal") path = TFactorPath::Supernodal;
  else if (name == "profile") path = TFactorPath::Profile;
  else return false;
  return true;
}

}  // namespace

TFactorPath TEquilibrium::ChosenPath() {
  if (ForcedPath) return *ForcedPath;
  TFactorPath path = TFactorPath::Supernodal;
  PathFromEnvironment(path);
  return path;
}

bool TEquilibrium::PathForced() {
  TFactorPath path;
  return ForcedPath || PathFromEnvironment(path);
}

int32_t TEquilibrium::Decompose(double* matrix, TScratchFile* file) {
  supernodalMatrix_ = nullptr;
  if (matrix && sparse_) return DecomposeSparse(matrix);
  if (!RequireProfile()) return 0;
  if (matrix && SupernodalAllowed && ChosenPath() == TFactorPath::Supernodal &&
      (PathForced() || (!supernodalDeclined_ && !profileByCost_))) {
    const int32_t code = DecomposeSupernodal(matrix);
    if (supernodalMatrix_ || Hooks.Stopped() || EquationCount <= 0) return code;
  }
  TBlockSolver solver(Hooks, ColumnAddress.data(), EquationCount, matrix);
  return solver.Decompose(matrix, file);
}

bool TEquilibrium::PrepareSupernodal(const TSymmetricMatrix& a) {
  // The analysis holds while the pattern does (the iterations of a run).
  if (!supernodal_ || !supernodal_->SamePattern(a)) {
    supernodal_.reset();
    supernodal_ = std::make_unique<TSupernodalSolver>(a, EquationGroups());
  }
  if (PathForced()) return true;
  const double matrixCopy = 8.0 * double(a.Start.size()) + 12.0 * double(a.Row.size());
  const double bytes = BytesInUse + matrixCopy + double(supernodal_->WorkingBytes());
  if (bytes <= double(MemoryLimitBytes())) return true;
  supernodal_.reset();
  supernodalDeclined_ = true;
  declinedBytes_ = bytes;
  return false;
}

int32_t TEquilibrium::DecomposeSupernodal(double* matrix) {
  if (EquationCount <= 0) return 0;
  std::string text;
  Hooks.GetText(kTextDecomposition, text);
  Hooks.ShowStep(text, EquationCount, 1);
  int32_t code = 0;
  {
    const TSymmetricMatrix a = SymmetricFromProfile(matrix, ColumnAddress.data(), EquationCount);
    if (PrepareSupernodal(a) && !Hooks.Stopped()) {
      // Progress per supernode; the stop request polled as often as the
      // profile path polls it.
      int32_t polled = 0;
      code = supernodal_->Decompose(a, [&](int32_t columns) {
        Hooks.StepProgress(columns);
        if (columns - polled < 256) return true;
        polled = columns;
        return !Hooks.Stopped();
      });
      for (int32_t e = 1; e <= EquationCount; ++e) matrix[ColumnAddress[e] - 1] = supernodal_->Pivot(e);
      supernodalMatrix_ = matrix;
    }
  }
  Hooks.EndStep();
  return code;
}

int32_t TEquilibrium::DecomposeSparse(double* matrix) {
  if (EquationCount <= 0) return 0;
  std::string text;
  Hooks.GetText(kTextDecomposition, text);
  Hooks.ShowStep(text, EquationCount, 1);
  int32_t code = 0;
  if (!supernodal_) supernodal_ = std::make_unique<TSupernodalSolver>(*sparse_, EquationGroups());
  if (!Hooks.Stopped()) {
    int32_t polled = 0;
    code = supernodal_->Decompose(matrix, [&](int32_t columns) {
      Hooks.StepProgress(columns);
      if (columns - polled < 256) return true;
      polled = columns;
      return !Hooks.Stopped();
    });
    for (int32_t e = 1; e <= EquationCount; ++e) matrix[DiagonalAddress(e) - 1] = supernodal_->Pivot(e);
    supernodalMatrix_ = matrix;
  }
  Hooks.EndStep();
  return code;
}

void TEquilibrium::Solve(double* matrix, TScratchFile* file, const double* from, double* vectors, int32_t n) {
  if (matrix && matrix == supernodalMatrix_) {
    if (EquationCount <= 0 || n <= 0) return;
    std::string text;
    Hooks.GetText(kTextBacksubstitution, text);
    Hooks.ShowStep(text, EquationCount, 1);
    supernodal_->Solve(from, vectors, n);
    Hooks.StepProgress(EquationCount);
    Hooks.EndStep();
    return;
  }
  // The profile path solves in place.
  if (from != vectors && EquationCount > 0 && n > 0)
    std::copy(from, from + int64_t(EquationCount) * n, vectors);
  if (!RequireProfile()) return;
  TBlockSolver solver(Hooks, ColumnAddress.data(), EquationCount, matrix);
  solver.Solve(matrix, file, vectors, n);
}

int32_t TEquilibrium::FindZeroDiagonals(const double* matrix, TScratchFile* file) {
  Hooks.ShowStepText(kTextZeroDiagonals);
  // The first nodal degree of freedom of each equation, nodes in order.
  const std::vector<int64_t> first = FirstFreedoms();
  int32_t count = 0;
  for (int32_t e = 1; e <= EquationCount; ++e) {
    double d = ReadTerm(matrix, file, matrix ? DiagonalAddress(e) : ColumnAddress[e]);
    if (std::fabs(d) <= 1e-20) {
      ++count;
      if (first[e] >= 0) ZeroPivotTable[size_t(first[e])] = e;
    }
  }
  Hooks.EndStep();
  return count;
}

void TEquilibrium::ApplyNodalPenalties(double* matrix, TScratchFile* file) {
  if (!Model) return;
  const TNode& nodes = *Model->Nodes;
  if (!nodes.NodeLoads) return;
  for (const TNodalRecord& r : nodes.NodeLoads->Records) {
    if (r.Case != 0) continue;
    for (int i = 0; i < 6; ++i) {
      if (r.Values[i] == 0) continue;
      int32_t e = Equation(r.Node, i + 1);
      if (e <= 0) continue;
      const int64_t at = matrix ? DiagonalAddress(e) : ColumnAddress[e];
      double d = std::fabs(ReadTerm(matrix, file, at));
      WriteTerm(matrix, file, at, d > 1 ? d * 1e50 : d + 1e50);
    }
  }
}

void TEquilibrium::EstimateConditioning(const double* matrix, TScratchFile* file, double c) {
  Hooks.ShowStepText(kTextConditionEstimator);
  ConditionValue = c;
  std::vector<double> x(size_t(EquationCount), c);
  ConditionVector.assign(size_t(EquationCount), 0.0);
  MultiplyMatrix(matrix, file, 1, 1, matrix ? MatrixSize() : ProfileSize(), ConditionVector.data(), x.data());
  ConditionDiagonal.resize(size_t(EquationCount));
  for (int32_t e = 1; e <= EquationCount; ++e)
    ConditionDiagonal[size_t(e - 1)] = ReadTerm(matrix, file, matrix ? DiagonalAddress(e) : ColumnAddress[e]);
  Hooks.EndStep();
}

void TEquilibrium::SolveConditionVector(double* matrix, TScratchFile* file) {
  Solve(matrix, file, ConditionVector.data(), 1);
}

void TEquilibrium::PutConditionVector(double* vectors) {
  const int32_t n = Cases();
  for (int32_t e = 1; e <= EquationCount; ++e)
    vectors[int64_t(e - 1) * n + (n - 1)] = ConditionVector[size_t(e - 1)];
}

void TEquilibrium::TakeConditionVector(double* vectors) {
  const int32_t n = Cases();
  for (int32_t e = 1; e <= EquationCount; ++e) {
    double& v = vectors[int64_t(e - 1) * n + (n - 1)];
    ConditionVector[size_t(e - 1)] = v;
    v -= ConditionValue;
  }
}

double TEquilibrium::ConditioningError() const {
  double m = 0;
  for (double v : ConditionVector) m = std::max(m, std::fabs(v - ConditionValue));
  return m;
}

bool TEquilibrium::ConditioningShowsSingular() const {
  for (double v : ConditionVector)
    if (!std::isfinite(v)) return true;
  return !(ConditioningError() <= kSingularConditionError * std::fabs(ConditionValue));
}

std::vector<int64_t> TEquilibrium::FirstFreedoms() const {
  std::vector<int64_t> first(size_t(EquationCount) + 1, -1);
  for (size_t i = EquationTable.size(); i-- > 0;)
    if (EquationTable[i] > 0) first[size_t(EquationTable[i])] = int64_t(i);
  return first;
}

int32_t TEquilibrium::MarkVanishedPivots(double* matrix, TScratchFile* file) {
  // The pivots as the profile path finds them.
  const double* pivots = matrix;
  TMatrixArray profile;
  bool ownOrder = false;
  if (matrix && matrix == supernodalMatrix_ && ConditionDiagonal.size() == size_t(EquationCount)) {
    // Which pivots vanish depends on the order of elimination: the profile
    // order names the equations. The supernodal path left the terms off
    // the diagonal as they were.
    for (int32_t e = 1; e <= EquationCount; ++e) matrix[DiagonalAddress(e) - 1] = ConditionDiagonal[size_t(e - 1)];
    supernodalMatrix_ = nullptr;
    double* target = matrix;
    if (sparse_) {
      // A sparse matrix is spread into a profile of its own for that, when
      // the profile fits beside it; else its own supernodal order names them.
      target = nullptr;
      if (ProfileAddressed() && BytesInUse + 8.0 * double(ProfileSize()) <= double(MemoryLimitBytes())) {
        profile.assign(size_t(ProfileSize()), 0.0);
        for (int32_t c = 0; c < EquationCount; ++c)
          for (int64_t p = sparse_->Start[size_t(c)]; p < sparse_->Start[size_t(c) + 1]; ++p) {
            const int32_t r = sparse_->Row[size_t(p)];
            profile[size_t(ColumnAddress[size_t(r) + 1] + (r - c) - 1)] = matrix[p];
          }
        target = profile.data();
      }
    }
    if (target) {
      TBlockSolver(Hooks, ColumnAddress.data(), EquationCount, target).Decompose(target, file);
      pivots = target;
    } else {
      ownOrder = true;
    }
  }
  auto pivot = [&](int32_t e) {
    if (ownOrder) return supernodal_->Pivot(e);
    if (pivots && pivots == matrix) return matrix[DiagonalAddress(e) - 1];
    return ReadTerm(pivots, file, ColumnAddress[e]);
  };
  const std::vector<int64_t> first = FirstFreedoms();
  auto mark = [&](int32_t e) {
    if (first[size_t(e)] >= 0) ZeroPivotTable[size_t(first[size_t(e)])] = e;
  };
  int32_t count = 0, smallest = 0;
  double smallestRatio = 0;
  for (int32_t e = 1; e <= EquationCount; ++e) {
    const double d = pivot(e);
    const double a = e <= int32_t(ConditionDiagonal.size()) ? ConditionDiagonal[size_t(e - 1)] : 0.0;
    // A pivot that is not finite, or whose diagonal was zero, counts as
    // vanished too.
    const double ratio = a != 0 ? std::fabs(d / a) : 0.0;
    if (!std::isfinite(d) || !(ratio > kVanishedPivot)) {
      ++count;
      mark(e);
    } else if (smallest == 0 || ratio < smallestRatio) {
      smallest = e, smallestRatio = ratio;
    }
  }
  if (count == 0 && smallest > 0) {
    mark(smallest);
    count = 1;
  }
  return count;
}

int32_t TEquilibrium::MarkNonFinite(std::initializer_list<const std::vector<double>*> sets) {
  const int32_t cases = std::max(1, Cases());
  const std::vector<int64_t> first = FirstFreedoms();
  std::vector<bool> marked(size_t(EquationCount) + 1, false);
  int32_t count = 0;
  for (const std::vector<double>* set : sets)
    for (size_t i = 0; i < set->size(); ++i) {
      const int32_t e = int32_t(i / size_t(cases)) + 1;
      if (std::isfinite((*set)[i]) || e > EquationCount || marked[size_t(e)]) continue;
      marked[size_t(e)] = true;
      ++count;
      if (first[size_t(e)] >= 0) ZeroPivotTable[size_t(first[size_t(e)])] = e;
    }
  return count;
}

void TEquilibrium::ExpandDisplacements(const double* vectors, TNodeArray& out) {
  Hooks.ShowStepText(kTextDisplacementAssembly);
  const TNode& nodes = *Model->Nodes;
  const int32_t cases = Cases();
  if (out.size() != size_t(nodes.Count) * size_t(std::max(0, cases)) * 6)
    nodes.NewNodeArray(out);
  else
    TNode::ClearNodeArray(out);
  for (int32_t k = 1; k <= nodes.Count; ++k) {
    const TNodeRecord& node = nodes.Record(k);
    for (int32_t c = 1; c <= cases; ++c) {
      double* u = nodes.At(out, k, c);
      for (int i = 0; i < 6; ++i) {
        int32_t e = Equation(k, i + 1);
        if (e > 0) u[i] = vectors[int64_t(e - 1) * cases + (c - 1)];
      }
      if (node.Rigid > 0) {
        // (u, theta) of the centre moved to the node: u + theta x d.
        const double* centre = Model->Rigid->Body(node.Rigid).Centre;
        double d[3] = {node.X - centre[0], node.Y - centre[1], node.Z - centre[2]};
        double tx = u[4] * d[2] - u[5] * d[1];
        double ty = u[5] * d[0] - u[3] * d[2];
        double tz = u[3] * d[1] - u[4] * d[0];
        u[0] += tx, u[1] += ty, u[2] += tz;
      }
    }
  }
  Hooks.EndStep();
}

void TEquilibrium::ReportDisplacements(const TNodeArray& displacements) {
  if (!Model) return;
  Model->NodalDisplacements(displacements.data());
}

void TEquilibrium::WriteDisplacementFile(int32_t c) {
  const TNode& nodes = *Model->Nodes;
  std::string path = Model->IOFile->WorkFileName(".dis");
  sys::SharedFile f;
  if (!f.Open(path, sys::FileAccess::Write, sys::FileShare::DenyWrite, sys::FileCreate::CreateAlways))
    throw EInOutError(ioDiskWrite, "Cannot create " + path);
  std::vector<double> data(size_t(nodes.Count) * 6, 0.0);
  TNodeArray& total = Model->Nodes->TotalDisplacements;
  if (!total.empty())
    for (int32_t k = 1; k <= nodes.Count; ++k)
      std::copy_n(nodes.At(total, k, c), 6, data.data() + size_t(k - 1) * 6);
  int64_t bytes = int64_t(data.size() * sizeof(double));
  if (f.WriteAt(data.data(), bytes, 0) != bytes) throw EInOutError(ioDiskWrite, "Disk write error in " + path);
}

void TEquilibrium::ReadDisplacementFile(TNodeArray& out) {
  const TNode& nodes = *Model->Nodes;
  std::string path = Model->IOFile->WorkFileName(".dis");
  sys::SharedFile f;
  if (!f.Open(path, sys::FileAccess::Read, sys::FileShare::DenyNone))
    throw EInOutError(ioFileNotFound, "File not found: " + path);
  out.assign(size_t(nodes.Count) * 6, 0.0);
  int64_t bytes = int64_t(out.size() * sizeof(double));
  if (f.ReadAt(out.data(), bytes, 0) < 0) throw EInOutError(ioDiskRead, "Disk read error in " + path);
}

}  // namespace solver
