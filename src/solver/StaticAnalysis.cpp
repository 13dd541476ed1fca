#include "solver/StaticAnalysis.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/system/SharedFile.h"
#include "solver/Curve.h"
#include "solver/Element.h"
#include "solver/Equilibrium.h"
#include "solver/Model.h"
#include "solver/Node.h"
#include "solver/SolverMath.h"

namespace solver {

bool TStatic::ForceMatrixFile = false;

namespace {

double SumAbs(const std::vector<double>& x) {
  double s = 0;
  for (double v : x) s += std::fabs(v);
  return s;
}

bool AllFinite(const std::vector<double>& x) {
  for (double v : x)
    if (!std::isfinite(v)) return false;
  return true;
}

double SumAbsProduct(const std::vector<double>& x, const std::vector<double>& y) {
  double s = 0;
  for (size_t i = 0; i < x.size(); ++i) s += std::fabs(x[i] * y[i]);
  return s;
}

}  // namespace

TAnalysis::TAnalysis(TModel& model) : Model(model) {
  if (!model.Equilibrium->ProfileBuilt) model.Equilibrium->BuildProfile();
  model.Equilibrium->ListProfile();
}

double TAnalysis::CaseArrayBytes(int32_t vectorSets, int32_t nodeArrays, bool nodalForces,
                                 int32_t stateStores) const {
  const double cases = std::max(0, Model.CaseCount);
  double bytes = 8.0 * vectorSets * Model.Equilibrium->EquationCount * cases;
  bytes += 48.0 * nodeArrays * Model.Nodes->Count * cases;
  TElementList& kinds = *Model.Elements;
  for (int32_t k = 1; k <= kinds.Count(); ++k) {
    const TElement& kind = kinds.Items(k);
    if (nodalForces) bytes += 48.0 * kind.Count * kind.NodeCount * cases;
    // A store beyond its in-memory size pages through a file, two pages in
    // memory.
    const double store = 8.0 * cases * kind.Count * kind.StatePoints * kind.StateValues;
    bytes += stateStores * std::min(store, double(kInMemoryStoreBytes));
  }
  return bytes;
}

bool TAnalysis::MemoryFits(double bytes) {
  const double limit = double(MemoryLimitBytes());
  if (bytes <= limit) return true;
  ErrorMessage.Code = kErrOutOfMemory;
  ErrorMessage.Item = int32_t(std::min(std::ceil(bytes / 1048576.0), double(INT32_MAX)));
  ErrorMessage.Element = int32_t(std::min(std::floor(limit / 1048576.0), double(INT32_MAX)));
  return false;
}

TStaticControl::TStaticControl(TModel& model) : Model(model) {
  TIOFile& f = *model.IOFile;
  f.SkipLine();  // the block's title
  const int32_t geometric = f.ReadInteger();
  const int32_t material = f.ReadInteger();
  ControlMethod = f.ReadInteger();
  UpdateInterval = f.ReadInteger();
  MaxIterations = f.ReadInteger();
  DisplacementTolerance = f.ReadReal();
  ForceTolerance = f.ReadReal();
  EnergyTolerance = f.ReadReal();
  ControlCurve = f.ReadInteger();
  ControlNode = f.ReadInteger();
  ControlDirection = f.ReadInteger();
  f.CheckRange(ControlMethod, 1, 2, "Control method");
  f.CheckRange(ControlCurve, 0, model.Curves->Count, "Control curve");
  f.CheckRange(ControlNode, 0, model.Nodes->Count, "Control node");
  f.CheckRange(ControlDirection, 0, 6, "Control direction");
  // Every increment is a full solution: a curve reaching beyond reason is
  // refused rather than run for days.
  if (ControlCurve > 0) {
    const TPriCurve& curve = model.Curves->Item(ControlCurve);
    const double last = curve.Points.empty() ? 1.0 : curve.Points.back().x;
    if (!(last >= -0.5 && last < kMaxIncrements + 0.5))
      f.Fail(ioInvalidValue, "Control curve: last increment out of range");
  }
  f.CheckRange(MaxIterations, INT32_MIN, kMaxIterations, "Maximum iterations");
  GeometricNonlinearity = geometric == 1;
  MaterialNonlinearity = material >= 1;
  AnyCriterion = material == 2;
  // Without at least one iteration an increment would never end.
  if (MaxIterations < 1) MaxIterations = 1;
}

TStatic::TStatic(TModel& model) : TAnalysis(model) {
  Control = std::make_unique<TStaticControl>(model);
  LoadFactor = 0;
}

void TStatic::ReadRestartFile() {
  const std::string path = Model.IOFile->WorkFileName(".lbd");
  sys::SharedFile f;
  if (!f.Open(path, sys::FileAccess::Read, sys::FileShare::DenyNone))
    throw EInOutError(ioFileNotFound, "File not found: " + path);
  double v = 0;
  if (f.ReadAt(&v, 8, 0) != 8) throw EInOutError(ioDiskRead, "Disk read error in " + path);
  LoadFactor = v;
}

void TStatic::WriteRestartFile() const {
  const std::string path = Model.IOFile->WorkFileName(".lbd");
  sys::SharedFile f;
  if (!f.Open(path, sys::FileAccess::Write, sys::FileShare::DenyWrite, sys::FileCreate::CreateAlways))
    throw EInOutError(ioDiskWrite, "Cannot create " + path);
  if (f.WriteAt(&LoadFactor, 8, 0) != 8) throw EInOutError(ioDiskWrite, "Disk write error in " + path);
}

double TStatic::ControlValue(int32_t k) const {
  // Without a control curve the loads are applied whole in one increment.
  if (Control->ControlCurve <= 0) return k <= 0 ? 0.0 : 1.0;
  return CurveValue(Model.Curves->Item(Control->ControlCurve), 1, double(k));
}

bool TStatic::Poll() { return Model.Stopped(); }

void TStatic::Run() {
  try {
    Analyse();
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

int32_t TStatic::Position(int64_t p) {
  // Positions in int32: a long run's range is cut at the largest.
  return int32_t(std::min<int64_t>(p, INT32_MAX));
}

bool TStatic::Failed() { return ErrorMessage.Code != 0 || Poll(); }

void TStatic::Analyse() {
  if (Poll()) return;
  if (!SetUp()) return;
  const bool loaded = AssembleLoads();
  // The matrix's plan, made beside the loads, is waited for even when they
  // failed: an error of its own comes first.
  if (!SetUpMatrix(loaded) || !loaded) return;
  if (!StartState()) return;
  SetIncrementRange();
  for (int32_t k = first_; k <= last_; ++k)
    if (!RunIncrement(k)) return;
}

bool TStatic::SetUp() {
  TModel& m = Model;
  TEquilibrium& eq = *m.Equilibrium;
  TNode& nodes = *m.Nodes;
  TElementList& kinds = *m.Elements;
  const TStaticControl& c = *Control;
  const int32_t cases = m.CaseCount;
  m.SetOverallRange(100, 1);
  m.OverallProgress(0);
  m.ShowStepText(kTextInitializing);
  // Everything per case must fit in memory; the matrix goes to ".st0" when
  // it does not fit beside them.
  caseBytes_ = CaseArrayBytes(c.ControlMethod == 1 ? 7 : 6, 3, true, c.MaterialNonlinearity ? 6 : 4);
  if (!MemoryFits(caseBytes_)) return false;
  // The supernodal path holds the stiffness in the elements' sparse pattern
  // and no profile beside it. Its ordering and analysis take a while and
  // need nothing of the arrays below nor of the loads: they are made beside
  // them, and the matrix follows the loads.
  planned_ = !ForceMatrixFile;
  if (planned_) eq.StartSparsePlan(caseBytes_);
  eq.SupernodalAllowed = true;
  for (auto* v : {&P_, &F_, &R_, &U_, &dU_, &W_}) eq.NewVectors(*v);
  if (c.ControlMethod == 1) eq.NewVectors(UP_);
  for (int32_t k = 1; k <= kinds.Count(); ++k) {
    TElement& kind = kinds.Items(k);
    kind.NewStateStore(kind.Stresses);
    kind.NewStateStore(kind.Strains);
    kind.NewNodalForces(kind.NodalForces);
    kind.InitAnalysis();
    kind.GeometricNonlinear = kind.Kinematics != 0 && c.GeometricNonlinearity;
    kind.MaterialNonlinear = c.MaterialNonlinearity;
    if (c.MaterialNonlinearity) {
      kind.NewStateStore(kind.PlasticStrain);
      kind.NewStateStore(kind.PlasticState);
    }
  }
  nodes.NewNodeArray(nodes.LoadArray);
  nodes.NewNodeArray(nodes.TotalDisplacements);
  nodes.NewNodeArray(nodes.IncrementDisplacements);
  if (nodes.ConstrainedLoadTotals.size() != size_t(6 * cases)) nodes.ConstrainedLoadTotals.assign(size_t(6 * cases), 0.0);
  if (nodes.LoadResultants.size() != size_t(6 * cases)) nodes.LoadResultants.assign(size_t(6 * cases), 0.0);
  m.EndStep();
  return !Poll();
}

bool TStatic::SetUpMatrix(bool make) {
  TModel& m = Model;
  TEquilibrium& eq = *m.Equilibrium;
  const bool sparse = planned_ && eq.FinishSparsePlan();
  planned_ = false;
  // Off that path the matrix is a profile, which needs its addresses. The
  // plan's refusal is the run's error, whatever the loads found before it:
  // made before them, it ended the run first.
  if (!sparse && !eq.ProfileAddressed()) {
    ErrorMessage.Clear();
    eq.RequireProfile();
    return false;
  }
  if (!make) return true;
  inMemory_ = sparse || (!ForceMatrixFile && FreeMemoryDoubles() > eq.ProfileSize() &&
                         caseBytes_ + 8.0 * double(eq.ProfileSize()) <= double(MemoryLimitBytes()));
  if (inMemory_) {
    eq.NewMatrix(matrix_);
  } else if (!file_.Create(m.IOFile->WorkFileName(".st0"), true)) {
    throw EInOutError(ioDiskWrite, "Cannot create " + m.IOFile->WorkFileName(".st0"));
  }
  K_ = inMemory_ ? matrix_.data() : nullptr;
  kFile_ = inMemory_ ? nullptr : &file_;
  eq.BytesInUse = caseBytes_ + (inMemory_ ? 8.0 * double(eq.MatrixSize()) : 0.0);
  return true;
}

bool TStatic::AssembleLoads() {
  TModel& m = Model;
  TNode& nodes = *m.Nodes;
  TElementList& kinds = *m.Elements;
  const TStaticControl& c = *Control;
  nodes.AssembleNodalLoads(P_.data(), nullptr, nullptr);
  nodes.ApplyPrescribedDisplacements();
  if (Failed()) return false;
  for (int32_t k = 1; k <= kinds.Count(); ++k) {
    kinds.Items(k).AssembleElementLoads(P_.data());
    if (Failed()) return false;
  }
  nodes.ReportLoadTotals();
  control_ = 0;
  if (c.ControlMethod == 1 && c.ControlNode >= 1 && c.ControlDirection >= 1)
    control_ = m.Equilibrium->Equation(c.ControlNode, c.ControlDirection);
  return true;
}

bool TStatic::StartState() {
  TModel& m = Model;
  TNode& nodes = *m.Nodes;
  TElementList& kinds = *m.Elements;
  lambda_ = 0, dLambda_ = 0;
  first_ = m.RestartIncrement > 0 ? m.RestartIncrement : 1;
  if (first_ == 1) {
    // Temperatures and prescribed displacements strain the elements before
    // any load: their forces start F.
    bool anyThermal = false;
    for (int32_t k = 1; k <= kinds.Count(); ++k) anyThermal = anyThermal || kinds.Items(k).HasThermalLoads;
    if (anyThermal || nodes.HasPrescribed)
      for (int32_t k = 1; k <= kinds.Count(); ++k) {
        TElement& kind = kinds.Items(k);
        kind.EvaluateStressIncrement();
        TElement::ClearNodalForces(kind.NodalForces);
        kind.EvaluateEquilibratedLoads();
        kind.AssembleEquilibratedLoads(F_.data());
        if (Failed()) return false;
      }
    return true;
  }
  // A restart takes λ, the displacements and the element states that the
  // earlier run saved; U itself starts at zero.
  ReadRestartFile();
  lambda_ = LoadFactor;
  TNodeArray saved;
  m.Equilibrium->ReadDisplacementFile(saved);
  for (int32_t n = 1; n <= nodes.Count; ++n)
    std::copy_n(saved.data() + 6 * (n - 1), 6, nodes.At(nodes.TotalDisplacements, n, 1));
  for (int32_t k = 1; k <= kinds.Count(); ++k) {
    TElement& kind = kinds.Items(k);
    kind.LoadState();
    TElement::ClearNodalForces(kind.NodalForces);
    kind.EvaluateEquilibratedLoads();
    kind.AssembleEquilibratedLoads(F_.data());
    if (Failed()) return false;
  }
  return true;
}

void TStatic::SetIncrementRange() {
  const TStaticControl& c = *Control;
  last_ = 1;
  if (c.ControlCurve > 0) {
    const TPriCurve& curve = Model.Curves->Item(c.ControlCurve);
    if (!curve.Points.empty()) last_ = int32_t(std::lround(curve.Points.back().x));
  }
  const int64_t span = std::max(1, last_ - first_ + 1);
  Model.SetOverallRange(Position(100 * span * c.MaxIterations), 1);
  Model.OverallProgress(Position(10 * span * c.MaxIterations));
}

bool TStatic::RunIncrement(int32_t k) {
  TModel& m = Model;
  const TStaticControl& c = *Control;
  const int32_t cases = m.CaseCount;
  const int64_t base = 100 * int64_t(k - first_) * c.MaxIterations;
  const double dl = ControlValue(k) - ControlValue(k - 1);
  const int64_t size = int64_t(U_.size());
  if (c.ControlMethod == 2) {
    lambda_ += dl;
    for (int64_t i = 0; i < size; ++i) R_[i] = lambda_ * P_[i] - F_[i];
  } else {
    std::fill(R_.begin(), R_.end(), 0.0);
    if (k == 1)
      for (int64_t i = 0; i < size; ++i) R_[i] = lambda_ * P_[i] - F_[i];
  }
  TNorms previous;
  int32_t grade = 2;
  m.OverallProgress(Position(base + 10));
  bool ok = false;
  int32_t i = 0;
  TNorms norms;
  for (;;) {
    ++i;
    const bool first = k == first_ && i == 1;
    const int64_t at = base + 100 * int64_t(i - 1);
    if (RenewalDue(i, first, grade) && !RenewStiffness(first, at)) return false;
    if (!SolveCorrection(first, at)) return false;
    if (c.ControlMethod == 1) ControlLoadFactor(i, dl);
    if (!UpdateDisplacements()) return false;
    if (!EquilibratedForces()) return false;
    m.ShowStepText(kTextCheckingConvergence);
    for (int64_t j = 0; j < size; ++j) R_[j] = lambda_ * P_[j] - F_[j];
    m.OverallProgress(Position(at + 95));
    norms = Norms();
    ok = Converged(norms, first);
    m.EndStep();
    grade = DivergenceGrade(norms, previous, ok, first, i, grade);
    m.OverallProgress(Position(base + 100 * int64_t(i)));
    if (ok || i == c.MaxIterations || cases > 1) break;
    previous = norms;
  }
  if (Poll()) return false;
  m.OverallProgress(Position(base + 100 * int64_t(c.MaxIterations)));
  if (!ok && cases <= 1 && (c.GeometricNonlinearity || c.MaterialNonlinearity)) {
    ErrorMessage.Code = kErrConvergence;
    ErrorMessage.Increment = k;
    ErrorMessage.Iteration = i;
    return false;
  }
  // Results that are not finite are no results: the stiffness did not
  // determine them.
  if (!AllFinite(U_) || !AllFinite(R_)) return Singular(m.Equilibrium->MarkNonFinite({&U_, &R_}));
  ReportIncrement(k, i, ok, norms);
  if (m.RestartIncrement > 0) SaveRestartState();
  return true;
}

bool TStatic::Singular(int32_t equations) {
  ErrorMessage.Code = kErrSingularStiffness;
  ErrorMessage.Element = equations;
  return false;
}

bool TStatic::RenewalDue(int32_t i, bool first, int32_t grade) {
  const TStaticControl& c = *Control;
  bool renew = (c.UpdateInterval > 0 && (i - 1) % c.UpdateInterval == 0) || (c.UpdateInterval <= 0 && first) ||
               grade != 2;
  // A kind whose state changed (a gap that closed, a spring past a bend)
  // asks for a new tangent; every flag is taken.
  TElementList& kinds = *Model.Elements;
  for (int32_t q = 1; q <= kinds.Count(); ++q)
    if (kinds.Items(q).StateChanged) {
      renew = true;
      kinds.Items(q).StateChanged = false;
    }
  return renew;
}

void TStatic::AssembleStiffness(bool first, bool geometric) {
  if (inMemory_) {
    if (!first || !geometric) TEquilibrium::ClearMatrix(matrix_);
    AssembleStiffnessInMemory(Model, K_, true, geometric);
  } else {
    AssembleStiffnessBlocks(Model, file_, true, geometric);
  }
}

bool TStatic::RenewStiffness(bool first, int64_t at) {
  TModel& m = Model;
  TEquilibrium& eq = *m.Equilibrium;
  const TStaticControl& c = *Control;
  const int32_t cases = m.CaseCount;
  AssembleStiffness(first, true);
  if (Failed()) return false;
  m.OverallProgress(Position(at + 25));
  eq.ApplyNodalPenalties(K_, kFile_);
  if (first) {
    const int32_t zeros = eq.FindZeroDiagonals(K_, kFile_);
    if (zeros > 0) return Singular(zeros);
    eq.EstimateConditioning(K_, kFile_, 1.0);
  }
  const int32_t pivots = eq.Decompose(K_, kFile_);
  if (Failed()) return false;
  m.OverallProgress(Position(at + 65));
  if (pivots < 0 && c.ControlMethod == 2 && c.GeometricNonlinearity) {
    // "Discarding Initial Stress Matrix...": the material stiffness alone
    // is positive where the stresses made it indefinite.
    AssembleStiffness(first, false);
    if (Failed()) return false;
    eq.ApplyNodalPenalties(K_, kFile_);
    if (first) eq.EstimateConditioning(K_, kFile_, 1.0);
    eq.Decompose(K_, kFile_);
    if (Failed()) return false;
    m.OverallProgress(Position(at + 80));
  }
  if (cases == 1 && first) eq.SolveConditionVector(K_, kFile_);
  if (c.ControlMethod == 1) {
    UP_ = P_;
    eq.Solve(K_, kFile_, UP_.data(), cases);
    if (control_ == 0 || std::fabs(UP_[size_t(control_ - 1) * cases]) < 1e-10) {
      ErrorMessage.Code = kErrControlComponent;
      ErrorMessage.Component = control_;
      return false;
    }
  }
  return !Failed();
}

bool TStatic::SolveCorrection(bool first, int64_t at) {
  TModel& m = Model;
  TEquilibrium& eq = *m.Equilibrium;
  const int32_t cases = m.CaseCount;
  std::fill(dU_.begin(), dU_.end(), 0.0);
  W_ = R_;
  // With several cases the estimator rides along as the last vector of the
  // first solution.
  if (cases > 1 && first) eq.PutConditionVector(W_.data());
  eq.Solve(K_, kFile_, W_.data(), cases);
  if (cases > 1 && first) eq.TakeConditionVector(W_.data());
  // A mechanism passes the zero-diagonal check but not the estimator: the
  // run ends before its displacements of 1e30 are taken for results.
  if (first && eq.ConditioningShowsSingular()) return Singular(eq.MarkVanishedPivots(K_, kFile_));
  for (size_t j = 0; j < dU_.size(); ++j) dU_[j] += W_[j];
  m.OverallProgress(Position(at + 85));
  return !Failed();
}

void TStatic::ControlLoadFactor(int32_t i, double dl) {
  const int32_t cases = Model.CaseCount;
  const double up = UP_[size_t(control_ - 1) * cases], w = W_[size_t(control_ - 1) * cases];
  dLambda_ = i == 1 ? -(w - dl) / up : -w / up;
  lambda_ += dLambda_;
  for (size_t j = 0; j < dU_.size(); ++j) dU_[j] += dLambda_ * UP_[j];
}

bool TStatic::UpdateDisplacements() {
  TNode& nodes = *Model.Nodes;
  for (size_t j = 0; j < U_.size(); ++j) U_[j] += dU_[j];
  Model.Equilibrium->ExpandDisplacements(dU_.data(), nodes.IncrementDisplacements);
  nodes.UpdateDisplacements();
  nodes.ApplyPrescribedDisplacements();
  return !Failed();
}

bool TStatic::EquilibratedForces() {
  TElementList& kinds = *Model.Elements;
  std::fill(F_.begin(), F_.end(), 0.0);
  for (int32_t q = 1; q <= kinds.Count(); ++q) {
    TElement& kind = kinds.Items(q);
    kind.EvaluateStressIncrement();
    TElement::ClearNodalForces(kind.NodalForces);
    kind.EvaluateEquilibratedLoads();
    kind.AssembleEquilibratedLoads(F_.data());
    if (Failed()) return false;
  }
  // After every kind has its forces: a beam's end forces take in those of
  // the foundation along it, whichever kind came first in the input.
  for (int32_t q = 1; q <= kinds.Count(); ++q) kinds.Items(q).ApplyLoadFactor(lambda_);
  return true;
}

TStatic::TNorms TStatic::Norms() const {
  TNorms n;
  n.EdU = SumAbsProduct(R_, dU_);
  n.R = SumAbs(R_);
  n.P = SumAbs(P_);
  n.EU = SumAbsProduct(R_, U_);
  n.Pa = 0;
  for (size_t j = 0; j < U_.size(); ++j)
    n.Pa += (std::fabs((lambda_ - dLambda_) * P_[j]) + std::fabs(dLambda_ * P_[j])) * std::fabs(U_[j]);
  if (std::fabs(n.Pa) < 1e-7) n.Pa = 1e-7 * n.P;
  n.D = SumAbs(dU_);
  n.NU = std::max(SumAbs(U_), 1e-7);
  n.dE = 0;
  for (size_t j = 0; j < U_.size(); ++j) n.dE += dU_[j] * R_[j];
  return n;
}

bool TStatic::Converged(const TNorms& n, bool first) const {
  const TStaticControl& c = *Control;
  const double eu = c.DisplacementTolerance, ep = c.ForceTolerance, ew = c.EnergyTolerance;
  bool ok = true;
  if (eu > 0) ok = n.D < eu * n.NU;
  if (first) ok = !(eu > 0 && ep <= 0 && ew <= 0);
  if (ew > 0) ok = ok && n.EdU < ew * n.Pa;
  if (ep > 0) ok = ok && n.EU < ep * n.Pa;
  if (c.MaterialNonlinearity) ok = ok && (ep > 0 ? n.R < ep * n.P : n.R < 0.01 * n.P);
  if (!ok && c.AnyCriterion)
    ok = (eu > 0 && n.D < eu * n.NU) || (ew > 0 && n.EdU < ew * n.Pa) || (ep > 0 && n.EU < ep * n.Pa);
  if (1e-12 < n.EU && n.EU < 1e-10 * n.Pa) ok = true;
  if (n.Pa == 0 && n.EdU < 1e-5) ok = true;
  return ok;
}

int32_t TStatic::DivergenceGrade(const TNorms& n, const TNorms& previous, bool ok, bool first, int32_t i,
                                 int32_t grade) {
  const bool diverging = n.EdU > previous.EdU || n.EU > previous.EU || (!first && n.D > previous.D);
  if (ok || i <= 1 || !(std::fabs(previous.dE) > 1e-20)) return grade;
  const double r = n.dE / previous.dE;
  if ((r > 1.00001 || r < -1e12) && diverging) return 0;  // grade A
  if (r < -1 && diverging) return std::max(0, grade - 1);  // grade B
  return 2;
}

void TStatic::ReportIncrement(int32_t k, int32_t i, bool ok, const TNorms& n) {
  TModel& m = Model;
  TEquilibrium& eq = *m.Equilibrium;
  TElementList& kinds = *m.Elements;
  LoadFactor = lambda_;
  auto ratio = [](double a, double b) { return b > 1e-20 ? a / b : 0.0; };
  IncrementRecord = TIncrementRecord{k,
                                     i,
                                     lambda_,
                                     ratio(n.EU, n.Pa),
                                     i == 1 ? 0.0 : ratio(n.D, n.NU),
                                     ratio(n.EdU, n.Pa),
                                     eq.ConditioningError(),
                                     ControlValue(k),
                                     ok};
  m.ShowStepText(kTextWritingResults);
  m.IncrementResults(IncrementRecord);
  eq.ReportDisplacements(m.Nodes->TotalDisplacements);
  for (int32_t q = 1; q <= kinds.Count(); ++q) kinds.Items(q).WriteResults();
  m.EndStep();
}

void TStatic::SaveRestartState() {
  WriteRestartFile();
  Model.Equilibrium->WriteDisplacementFile(1);
  Model.Equilibrium->KeepFillOrder();
  TElementList& kinds = *Model.Elements;
  for (int32_t q = 1; q <= kinds.Count(); ++q) kinds.Items(q).SaveState();
}

void TStatic::Close() {
  TModel& m = Model;
  m.ShowStepText(kTextClosing);
  TNode& nodes = *m.Nodes;
  TNode::FreeNodeArray(nodes.LoadArray);
  TNode::FreeNodeArray(nodes.TotalDisplacements);
  TNode::FreeNodeArray(nodes.IncrementDisplacements);
  for (int32_t k = 1; k <= m.Elements->Count(); ++k) {
    TElement& kind = m.Elements->Items(k);
    for (auto* s : {&kind.Stresses, &kind.Strains, &kind.StrainIncrement, &kind.PlasticStrain, &kind.PlasticState,
                    &kind.InitialStrains})
      TElement::FreeStateStore(*s);
    TElement::FreeNodalForces(kind.NodalForces);
    kind.DoneAnalysis();
  }
  for (auto* v : {&P_, &F_, &R_, &U_, &dU_, &W_, &UP_}) TEquilibrium::FreeArray(*v);
  TEquilibrium::FreeArray(matrix_);
  m.Equilibrium->DropSparseMatrix();
  file_.Close();
  m.EndStep();
  m.OverallProgress(100);
}

}  // namespace solver
