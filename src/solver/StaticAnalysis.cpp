#include "solver/StaticAnalysis.h"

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

void TStatic::Analyse() {
  TModel& m = Model;
  TEquilibrium& eq = *m.Equilibrium;
  TNode& nodes = *m.Nodes;
  TElementList& kinds = *m.Elements;
  const TStaticControl& c = *Control;
  const int32_t cases = m.CaseCount;
  auto failed = [&]() { return ErrorMessage.Code != 0 || Poll(); };

  if (Poll()) return;
  m.SetOverallRange(100, 1);
  m.OverallProgress(0);
  m.ShowStepText(1018);
  const bool inMemory = !ForceMatrixFile && FreeMemoryDoubles() > eq.ProfileSize();
  if (inMemory) {
    eq.NewMatrix(matrix_);
  } else if (!file_.Create(m.IOFile->WorkFileName(".st0"), true)) {
    throw EInOutError(ioDiskWrite, "Cannot create " + m.IOFile->WorkFileName(".st0"));
  }
  double* K = inMemory ? matrix_.data() : nullptr;
  TScratchFile* file = inMemory ? nullptr : &file_;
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
  if (Poll()) return;

  nodes.AssembleNodalLoads(P_.data(), nullptr, nullptr);
  nodes.ApplyPrescribedDisplacements();
  if (failed()) return;
  for (int32_t k = 1; k <= kinds.Count(); ++k) {
    kinds.Items(k).AssembleElementLoads(P_.data());
    if (failed()) return;
  }
  nodes.ReportLoadTotals();

  int32_t control = 0;
  if (c.ControlMethod == 1 && c.ControlNode >= 1 && c.ControlDirection >= 1)
    control = eq.Equation(c.ControlNode, c.ControlDirection);

  double lambda = 0, dLambda = 0;
  const int32_t s = m.RestartIncrement > 0 ? m.RestartIncrement : 1;
  bool anyThermal = false;
  for (int32_t k = 1; k <= kinds.Count(); ++k) anyThermal = anyThermal || kinds.Items(k).HasThermalLoads;
  if (s == 1) {
    if (anyThermal || nodes.HasPrescribed)
      for (int32_t k = 1; k <= kinds.Count(); ++k) {
        TElement& kind = kinds.Items(k);
        kind.EvaluateStressIncrement();
        TElement::ClearNodalForces(kind.NodalForces);
        kind.EvaluateEquilibratedLoads();
        kind.AssembleEquilibratedLoads(F_.data());
        if (failed()) return;
      }
  } else {
    ReadRestartFile();
    lambda = LoadFactor;
    TNodeArray saved;
    eq.ReadDisplacementFile(saved);
    for (int32_t n = 1; n <= nodes.Count; ++n) std::copy_n(saved.data() + 6 * (n - 1), 6, nodes.At(nodes.TotalDisplacements, n, 1));
    for (int32_t k = 1; k <= kinds.Count(); ++k) {
      TElement& kind = kinds.Items(k);
      kind.LoadState();
      TElement::ClearNodalForces(kind.NodalForces);
      kind.EvaluateEquilibratedLoads();
      kind.AssembleEquilibratedLoads(F_.data());
      if (failed()) return;
    }
  }

  int32_t n = 1;
  if (c.ControlCurve > 0) {
    const TPriCurve& curve = m.Curves->Item(c.ControlCurve);
    if (!curve.Points.empty()) n = int32_t(std::lround(curve.Points.back().x));
  }
  const int64_t span = std::max(1, n - s + 1);
  // Positions in int32: a long run's range is cut at the largest.
  auto position = [](int64_t p) { return int32_t(std::min<int64_t>(p, INT32_MAX)); };
  m.SetOverallRange(position(100 * span * c.MaxIterations), 1);
  m.OverallProgress(position(10 * span * c.MaxIterations));

  const int64_t size = int64_t(U_.size());
  for (int32_t k = s; k <= n; ++k) {
    const int64_t base = 100 * int64_t(k - s) * c.MaxIterations;
    const double dl = ControlValue(k) - ControlValue(k - 1);
    if (c.ControlMethod == 2) {
      lambda += dl;
      for (int64_t i = 0; i < size; ++i) R_[i] = lambda * P_[i] - F_[i];
    } else {
      std::fill(R_.begin(), R_.end(), 0.0);
      if (k == 1)
        for (int64_t i = 0; i < size; ++i) R_[i] = lambda * P_[i] - F_[i];
    }
    double prevEdU = 0, prevEU = 0, prevD = 0, prevE = 0;
    int32_t grade = 2;
    m.OverallProgress(position(base + 10));
    bool ok = false;
    int32_t i = 0;
    double EdU = 0, EU = 0, Pa = 0, D = 0, NU = 0;
    for (;;) {
      ++i;
      const bool first = k == s && i == 1;
      bool renew = (c.UpdateInterval > 0 && (i - 1) % c.UpdateInterval == 0) || (c.UpdateInterval <= 0 && first) ||
                   grade != 2;
      for (int32_t q = 1; q <= kinds.Count(); ++q)
        if (kinds.Items(q).StateChanged) {
          renew = true;
          kinds.Items(q).StateChanged = false;
        }
      if (renew) {
        auto assemble = [&](bool geometric) {
          if (inMemory) {
            if (!first || !geometric) TEquilibrium::ClearMatrix(matrix_);
            AssembleStiffnessInMemory(m, K, true, geometric);
          } else {
            AssembleStiffnessBlocks(m, file_, true, geometric);
          }
        };
        assemble(true);
        if (failed()) return;
        m.OverallProgress(position(base + 100 * int64_t(i - 1) + 25));
        eq.ApplyNodalPenalties(K, file);
        if (first) {
          const int32_t zeros = eq.FindZeroDiagonals(K, file);
          if (zeros > 0) {
            ErrorMessage.Code = 106;
            ErrorMessage.Element = zeros;
            return;
          }
          eq.EstimateConditioning(K, file, 1.0);
        }
        const int32_t pivots = eq.Decompose(K, file);
        if (failed()) return;
        m.OverallProgress(position(base + 100 * int64_t(i - 1) + 65));
        if (pivots < 0 && c.ControlMethod == 2 && c.GeometricNonlinearity) {
          // "Discarding Initial Stress Matrix...": the material stiffness
          // alone is positive where the stresses made it indefinite.
          assemble(false);
          if (failed()) return;
          eq.ApplyNodalPenalties(K, file);
          if (first) eq.EstimateConditioning(K, file, 1.0);
          eq.Decompose(K, file);
          if (failed()) return;
          m.OverallProgress(position(base + 100 * int64_t(i - 1) + 80));
        }
        if (cases == 1 && first) eq.SolveConditionVector(K, file);
        if (c.ControlMethod == 1) {
          UP_ = P_;
          eq.Solve(K, file, UP_.data(), cases);
          if (control == 0 || std::fabs(UP_[size_t(control - 1) * cases]) < 1e-10) {
            ErrorMessage.Code = 1001;
            ErrorMessage.Component = control;
            return;
          }
        }
        if (failed()) return;
      }
      std::fill(dU_.begin(), dU_.end(), 0.0);
      W_ = R_;
      if (cases > 1 && first) eq.PutConditionVector(W_.data());
      eq.Solve(K, file, W_.data(), cases);
      if (cases > 1 && first) eq.TakeConditionVector(W_.data());
      for (int64_t j = 0; j < size; ++j) dU_[j] += W_[j];
      m.OverallProgress(position(base + 100 * int64_t(i - 1) + 85));
      if (failed()) return;

      if (c.ControlMethod == 1) {
        const double up = UP_[size_t(control - 1) * cases], w = W_[size_t(control - 1) * cases];
        dLambda = i == 1 ? -(w - dl) / up : -w / up;
        lambda += dLambda;
        for (int64_t j = 0; j < size; ++j) dU_[j] += dLambda * UP_[j];
      }

      for (int64_t j = 0; j < size; ++j) U_[j] += dU_[j];
      eq.ExpandDisplacements(dU_.data(), nodes.IncrementDisplacements);
      nodes.UpdateDisplacements();
      nodes.ApplyPrescribedDisplacements();
      if (failed()) return;

      std::fill(F_.begin(), F_.end(), 0.0);
      for (int32_t q = 1; q <= kinds.Count(); ++q) {
        TElement& kind = kinds.Items(q);
        kind.EvaluateStressIncrement();
        TElement::ClearNodalForces(kind.NodalForces);
        kind.EvaluateEquilibratedLoads();
        kind.AssembleEquilibratedLoads(F_.data());
        if (failed()) return;
      }
      // After every kind has its forces: a beam's end forces take in those
      // of the foundation along it, whichever kind came first in the input.
      for (int32_t q = 1; q <= kinds.Count(); ++q) kinds.Items(q).ApplyLoadFactor(lambda);
      m.ShowStepText(1019);
      for (int64_t j = 0; j < size; ++j) R_[j] = lambda * P_[j] - F_[j];
      m.OverallProgress(position(base + 100 * int64_t(i - 1) + 95));

      EdU = SumAbsProduct(R_, dU_);
      const double Rn = SumAbs(R_), Pn = SumAbs(P_);
      EU = SumAbsProduct(R_, U_);
      Pa = 0;
      for (int64_t j = 0; j < size; ++j)
        Pa += (std::fabs((lambda - dLambda) * P_[j]) + std::fabs(dLambda * P_[j])) * std::fabs(U_[j]);
      if (std::fabs(Pa) < 1e-7) Pa = 1e-7 * Pn;
      D = SumAbs(dU_);
      NU = std::max(SumAbs(U_), 1e-7);

      const double eu = c.DisplacementTolerance, ep = c.ForceTolerance, ew = c.EnergyTolerance;
      ok = true;
      if (eu > 0) ok = D < eu * NU;
      if (first) ok = !(eu > 0 && ep <= 0 && ew <= 0);
      if (ew > 0) ok = ok && EdU < ew * Pa;
      if (ep > 0) ok = ok && EU < ep * Pa;
      if (c.MaterialNonlinearity) ok = ok && (ep > 0 ? Rn < ep * Pn : Rn < 0.01 * Pn);
      if (!ok && c.AnyCriterion)
        ok = (eu > 0 && D < eu * NU) || (ew > 0 && EdU < ew * Pa) || (ep > 0 && EU < ep * Pa);
      if (1e-12 < EU && EU < 1e-10 * Pa) ok = true;
      if (Pa == 0 && EdU < 1e-5) ok = true;

      double dE = 0;
      for (int64_t j = 0; j < size; ++j) dE += dU_[j] * R_[j];
      m.EndStep();

      const bool diverging = EdU > prevEdU || EU > prevEU || (!first && D > prevD);
      if (!ok && i > 1 && std::fabs(prevE) > 1e-20) {
        const double r = dE / prevE;
        if ((r > 1.00001 || r < -1e12) && diverging)
          grade = 0;
        else if (r < -1 && diverging)
          grade = std::max(0, grade - 1);
        else
          grade = 2;
      }
      m.OverallProgress(position(base + 100 * int64_t(i)));
      if (ok || i == c.MaxIterations || cases > 1) break;
      prevEdU = EdU, prevEU = EU, prevD = D, prevE = dE;
    }
    if (Poll()) return;
    m.OverallProgress(position(base + 100 * int64_t(c.MaxIterations)));
    if (!ok && cases <= 1 && (c.GeometricNonlinearity || c.MaterialNonlinearity)) {
      ErrorMessage.Code = 1004;
      ErrorMessage.Increment = k;
      ErrorMessage.Iteration = i;
      return;
    }
    LoadFactor = lambda;
    auto ratio = [](double a, double b) { return b > 1e-20 ? a / b : 0.0; };
    IncrementRecord = TIncrementRecord{k,
                                       i,
                                       lambda,
                                       ratio(EU, Pa),
                                       i == 1 ? 0.0 : ratio(D, NU),
                                       ratio(EdU, Pa),
                                       eq.ConditioningError(),
                                       ControlValue(k),
                                       ok};
    m.ShowStepText(1020);
    m.IncrementResults(IncrementRecord);
    eq.ReportDisplacements(nodes.TotalDisplacements);
    for (int32_t q = 1; q <= kinds.Count(); ++q) kinds.Items(q).WriteResults();
    m.EndStep();
    if (m.RestartIncrement > 0) {
      WriteRestartFile();
      eq.WriteDisplacementFile(1);
      for (int32_t q = 1; q <= kinds.Count(); ++q) kinds.Items(q).SaveState();
    }
  }
}

void TStatic::Close() {
  TModel& m = Model;
  m.ShowStepText(1021);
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
  file_.Close();
  m.EndStep();
  m.OverallProgress(100);
}

}  // namespace solver
