#include "analysis/SzamModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/CalcWindow.h"
#include "analysis/WorkStores.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "foundation/text/ValueProcs.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBErrorList.h"
#include "model/properties/DBTamaszObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "solver/IOFile.h"
#include "solver/Node.h"
#include "solver/StaticAnalysis.h"

namespace {

constexpr int32_t kTextStoringBeams = 2923, kTextStoringDisplacements = 2924, kTextStoringSprings = 2933,
                  kTextStoringGaps = 2934;

void ToSingles(const double* values, int32_t n, float* out) { DoublesToSingles(n, values, out); }

// Six values of entry (element e, end i, case c) of an array over a whole
// element kind, all 1-based.
const double* EndValues(const double* values, int32_t e, int32_t end, int32_t c, int32_t cases) {
  return values + ((int64_t(e - 1) * 2 + (end - 1)) * cases + (c - 1)) * 6;
}

}  // namespace

TSzamModel::TSzamModel(TCalcWindow& window, std::string baseName)
    : window_(window), baseName_(std::move(baseName)) {}

namespace {
constexpr int kParamIncrements = 22, kParamLastIncrementOnly = 64;
}  // namespace

bool TSzamModel::StaticKind() const { return window_.AnalysisType() <= 1 && KeptIncrement(); }

bool TSzamModel::KeptIncrement() const {
  if (window_.AnalysisType() != 1) return true;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&window_.Params());
  if (p[kParamLastIncrementOnly] == 0) return true;
  int32_t increments = 0;
  std::memcpy(&increments, p + kParamIncrements, 4);
  return CurrentIncrement() == increments;
}

int32_t TSzamModel::CurrentIncrement() const { return StaticAnalysis ? StaticAnalysis->IncrementRecord.Increment : 0; }

int32_t TSzamModel::IncrementBase(int32_t block) const {
  if (window_.AnalysisType() != 1 || reinterpret_cast<const uint8_t*>(&window_.Params())[kParamLastIncrementOnly] != 0)
    return 0;
  return std::max(CurrentIncrement() - 1, 0) * block;
}

int32_t TSzamModel::ResultCases() const {
  switch (window_.AnalysisType()) {
    case 0: return CaseCount - (window_.ExtraSolverCase ? 1 : 0);
    case 1: return 1;
    default: return modes_;
  }
}

int32_t TSzamModel::StepTextId(int32_t code) {
  if (code >= 101 && code <= 115) return code - 101 + 4189;
  if (code >= 1000 && code <= 1010) return code - 1000 + 4206;
  if (code >= 1011 && code <= 1016) return code - 1011 + 4217;
  if (code == 1017) return 4204;
  if (code >= 1018 && code <= 1021) return code - 1018 + 4223;
  if (code == 1022) return 4205;
  return 0;
}

// --- Progress ---

void TSzamModel::StepProgress(int32_t position) {
  if (phaseStep_ <= 1 || position % phaseStep_ == 0) window_.SetPosition(position);
}

void TSzamModel::ShowStep(const std::string& text, int32_t count, int32_t interval) {
  window_.ShowMessageRange(text, count);
  phaseStep_ = std::max(interval, 1);
}

void TSzamModel::SetOverallRange(int32_t total, int32_t interval) {
  range_ = total;
  step_ = std::max(interval, 1);
  const uint8_t kind = window_.AnalysisType();
  int32_t width = 90;
  bandOffset_ = 5;
  if (kind == 3 || kind == 4) {
    if (window_.SolverPass == 1) {
      width = 18;
    } else {
      bandOffset_ = 23;
      width = 72;
    }
  }
  bandScale_ = range_ > 0 ? double(width) / range_ : 0;
}

void TSzamModel::OverallProgress(int32_t position) {
  if (position % step_ != 0) return;
  window_.SetOverallPosition(int32_t(std::lround(bandScale_ * std::min(range_, position))) + bandOffset_);
}

bool TSzamModel::Stopped() { return window_.IsStopped() || solver::ErrorMessage.Code != 0; }

void TSzamModel::GetText(int32_t id, std::string& text) {
  if (const int32_t textId = StepTextId(id)) text = ProgramText(textId);
}

// --- Hand-over ---

void TSzamModel::PutInBlock(TSwapFile& store, int32_t c, int32_t block, int32_t index, const void* record) {
  const int64_t first = int64_t(c - 1) * block + IncrementBase(block);
  if (first + index > store.Count()) store.ZeroRange(first + 1, block);
  store.Put(first + index, record);
}

void TSzamModel::NodalDisplacements(const double* values) {
  // The static pre-run of a second-order vibration or buckling run stores nothing.
  const uint8_t kind = window_.AnalysisType();
  if ((kind == 3 || kind == 4) && window_.SolverPass == 1) return;
  if (!KeptIncrement()) return;
  TCalcWorkStores& work = *window_.Work;
  const TCalcModelStores& calc = window_.Calc;
  const int32_t cases = CaseCount, stored = ResultCases();
  const int32_t n = work.NodeCount;
  window_.ShowMessage(ProgramText(kTextStoringDisplacements));
  std::array<float, 6> r{};
  auto node = [&](int32_t solverNode, int32_t c) {
    if (solverNode < 1) {
      r.fill(0);
    } else {
      ToSingles(values + (int64_t(solverNode - 1) * cases + (c - 1)) * 6, 6, r.data());
    }
    return r.data();
  };
  for (int32_t c = 1; c <= stored; ++c) {
    for (int32_t k = 1; k <= n; ++k) work.NodeDisplacements.Append(node(calc.Position[size_t(k)], c));
    if (window_.IsStopped()) break;
    if (work.MiddleCount > 0) {
      for (int32_t line = 1; line <= work.LineCount; ++line) {
        const int32_t m = calc.MiddleOrdinal[size_t(line)];
        work.LineMiddleDisplacements.Append(node(m > 0 ? calc.Position[size_t(n + m)] : 0, c));
      }
    }
    if (work.CentreCount > 0) {
      for (int32_t s = 1; s <= work.SurfaceCount; ++s) {
        const int32_t centre = size_t(s) < calc.Surfaces.size() ? calc.Surfaces[size_t(s)].Centre : 0;
        work.SurfaceCentreDisplacements.Append(node(centre > 0 ? calc.Position[size_t(centre)] : 0, c));
      }
    }
    if (window_.IsStopped()) break;
  }
  window_.ShowMessage(std::string());
}

void TSzamModel::BeamResults(const double* values) {
  if (!StaticKind()) return;
  TCalcWorkStores& work = *window_.Work;
  const int32_t beams = window_.BeamCount(), stored = ResultCases();
  window_.ShowMessage(ProgramText(kTextStoringBeams));
  std::array<float, 12> r{};
  for (int32_t c = 1; c <= stored; ++c) {
    for (int32_t k = 1; k <= beams; ++k) {
      const int32_t e = window_.Calc.BeamMap[size_t(k)];
      // End 1 acts on the bar with the opposite sign.
      std::array<double, 6> end1{};
      const double* a = EndValues(values, e, 1, c, CaseCount);
      for (int j = 0; j < 6; ++j) end1[size_t(j)] = -a[j];
      ToSingles(end1.data(), 6, r.data());
      ToSingles(EndValues(values, e, 2, c, CaseCount), 6, r.data() + 6);
      work.BeamForces.Append(r.data());
    }
  }
  window_.ShowMessage(std::string());
}

void TSzamModel::TrussResults(const double* values, int32_t index) {
  if (!StaticKind()) return;
  const auto& trusses = window_.Elements.Trusses;
  if (index < 1 || size_t(index) > trusses.size()) return;
  const int32_t line = trusses[size_t(index - 1)];
  const int32_t r = window_.Database().Lines().GetResultIndex(line);
  for (int32_t c = 1; c <= ResultCases(); ++c) {
    float v = 0;
    ToSingles(values + (c - 1), 1, &v);
    PutInBlock(window_.Work->TrussForces, c, window_.TrussCount(), r, &v);
  }
}

void TSzamModel::TBeamResults(const double* values, int32_t index) {
  if (!StaticKind()) return;
  const auto& ribs = window_.Elements.Ribs;
  if (index < 1 || size_t(index) > ribs.size()) return;
  const int32_t line = ribs[size_t(index - 1)];
  const int32_t r = window_.Database().Lines().GetResultIndex(line);
  std::array<float, 18> rec{};
  for (int32_t c = 1; c <= ResultCases(); ++c) {
    for (int32_t i = 1; i <= 3; ++i)
      ToSingles(values + (int64_t(i - 1) * CaseCount + (c - 1)) * 6, 6, rec.data() + (i - 1) * 6);
    PutInBlock(window_.Work->RibForces, c, window_.RibCount(), r, rec.data());
  }
}

void TSzamModel::TakeSurfaceForces(const double* values, int32_t index, const std::vector<int32_t>& surfaces,
                                   int32_t nodes, bool plate) {
  if (!StaticKind()) return;
  if (index < 1 || size_t(index) > surfaces.size()) return;
  TCalcWorkStores& work = *window_.Work;
  const int32_t s = surfaces[size_t(index - 1)], S = work.SurfaceCount;
  if (s < 1 || s > S) return;
  // The membrane element hands three values per node, the plate six (five used).
  const int32_t perNode = plate ? 6 : 3;
  std::array<float, kSurfaceForceBytes / 4> rec{};
  for (int32_t c = 1; c <= ResultCases(); ++c) {
    const int64_t at = int64_t(c - 1) * S + IncrementBase(S) + s;
    // A shell's membrane and plate parts arrive by two hooks into one record.
    if (at <= work.SurfaceForces.Count()) work.SurfaceForces.Get(at, rec.data());
    else rec.fill(0);
    for (int32_t k = 0; k < nodes; ++k) {
      const double* v = values + (int64_t(k) * CaseCount + (c - 1)) * perNode;
      float* point = rec.data() + k * 8;
      if (plate) {
        for (int j = 0; j < 3; ++j) point[3 + j] = float(-v[j]);
        for (int j = 3; j < 5; ++j) point[3 + j] = float(v[j]);
      } else {
        for (int j = 0; j < 3; ++j) point[j] = float(v[j]);
      }
    }
    PutInBlock(work.SurfaceForces, c, S, s, rec.data());
  }
}

void TSzamModel::MembraneQ8Results(const double* values, int32_t index) {
  TakeSurfaceForces(values, index, window_.Elements.MembraneQuads, 8, false);
}
void TSzamModel::MembraneT6Results(const double* values, int32_t index) {
  TakeSurfaceForces(values, index, window_.Elements.MembraneTriangles, 6, false);
}
void TSzamModel::PlateQ9Results(const double* values, int32_t index) {
  TakeSurfaceForces(values, index, window_.Elements.PlateQuads, 9, true);
}
void TSzamModel::PlateT6Results(const double* values, int32_t index) {
  TakeSurfaceForces(values, index, window_.Elements.PlateTriangles, 6, true);
}

void TSzamModel::TakeSurfaceBedForces(const double* values, int32_t index, const std::vector<int32_t>& surfaces,
                                      int32_t nodes) {
  if (!StaticKind()) return;
  if (index < 1 || size_t(index) > surfaces.size()) return;
  TCalcWorkStores& work = *window_.Work;
  const int32_t s = surfaces[size_t(index - 1)], S = work.SurfaceCount;
  if (s < 1 || s > S) return;
  for (int32_t c = 1; c <= ResultCases(); ++c) {
    std::array<float, kSurfaceBedBytes / 4> rec{};
    for (int32_t k = 0; k < nodes; ++k)
      for (int j = 0; j < 3; ++j) rec[size_t(3 * k + j)] = float(values[(int64_t(k) * CaseCount + (c - 1)) * 3 + j]);
    PutInBlock(work.SurfaceBedForces, c, S, s, rec.data());
  }
}

void TSzamModel::WinklerQ8SupportResults(const double* values, int32_t index) {
  TakeSurfaceBedForces(values, index, window_.Elements.FoundationQuads, 8);
}
void TSzamModel::WinklerT6SupportResults(const double* values, int32_t index) {
  TakeSurfaceBedForces(values, index, window_.Elements.FoundationTriangles, 6);
}

void TSzamModel::TakeSurfaceModuli(const double* values, const std::vector<int32_t>& surfaces) {
  if (window_.AnalysisType() != 1 || !KeptIncrement()) return;
  TCalcWorkStores& work = *window_.Work;
  const int32_t S = work.SurfaceCount;
  for (size_t i = 0; i < surfaces.size(); ++i) {
    const int32_t s = surfaces[i];
    if (s < 1 || s > S) continue;
    // Six values per element and case; of the one case the moduli in x and y.
    const double* v = values + int64_t(i) * std::max(CaseCount, 1) * 6;
    const float rec[2] = {float(v[0]), float(v[1])};
    PutInBlock(work.SurfaceModuli, 1, S, s, rec);
  }
}

void TSzamModel::PlateQ9StiffnessData(const double* values) {
  TakeSurfaceModuli(values, window_.Elements.PlateQuads);
}
void TSzamModel::PlateT6StiffnessData(const double* values) {
  TakeSurfaceModuli(values, window_.Elements.PlateTriangles);
}

void TSzamModel::SpringResults(const double* values) {
  if (!StaticKind()) return;
  const auto& origins = window_.Calc.SpringOrigins;
  window_.ShowMessage(ProgramText(kTextStoringSprings));
  std::array<double, 6> v{};
  std::array<float, 6> r{};
  for (int32_t c = 1; c <= ResultCases(); ++c) {
    for (size_t n = 0; n < origins.size(); ++n) {
      if (origins[n].Kind == soSupport) {
        TakeSupportForce(c, origins[n].Entity, origins[n].Sub, EndValues(values, int32_t(n) + 1, 1, c, CaseCount));
        continue;
      }
      if (origins[n].Kind != soSpringLine) continue;
      const double* a = EndValues(values, int32_t(n) + 1, 1, c, CaseCount);
      for (int j = 0; j < 6; ++j) v[size_t(j)] = -a[j];
      ToSingles(v.data(), 6, r.data());
      window_.Work->SpringForces.Append(r.data());
    }
    if (window_.IsStopped()) break;
  }
  window_.ShowMessage(std::string());
}

int64_t TSzamModel::SupportEntry(int32_t c, int32_t support) {
  const TDBTamaszObj& supports = window_.Database().Supports();
  const int32_t count = int32_t(supports.Count());
  TByteIndexFile& store = window_.Work->SupportForces;
  // Every support gets its entry of the case first, zero.
  const int64_t entry = int64_t(c - 1) * count + IncrementBase(count) + support;
  const std::array<float, 6> zero{};
  while (store.Count() < entry) {
    for (int64_t s = 1; s <= count; ++s) {
      uint8_t header[5] = {};
      const int64_t e = store.Add(header);
      const int records = supports.Support(s).Kind == 5 || supports.Support(s).Kind == 6 ? 3 : 1;
      for (int k = 0; k < records; ++k) store.AddSubItem(e, zero.data());
    }
  }
  return entry;
}

void TSzamModel::TakeSupportForce(int32_t c, int32_t support, int32_t position, const double* values) {
  TKorvDataBase& db = window_.Database();
  const TDBTamaszObj& supports = db.Supports();
  const int32_t count = int32_t(supports.Count());
  if (support < 1 || support > count) return;
  TByteIndexFile& store = window_.Work->SupportForces;
  // The reaction is the spring's force turned round, less the displacement
  // loads the support takes itself.
  double v[6];
  for (int k = 0; k < 6; ++k) v[k] = -values[k];
  const TCalcModelStores& calc = window_.Calc;
  const double factor = window_.AnalysisType() == 1 && StaticAnalysis ? StaticAnalysis->LoadFactor : 1.0;
  if (size_t(support) < calc.SupportLoads.size()) {
    for (const int32_t i : calc.SupportLoads[size_t(support)]) {
      TTeherRec r{};
      if (!calc.LoadStore.Get(i, &r)) continue;
      if (window_.AnalysisType() == 0 && Val(r.Case) != c) continue;
      double w[6];
      db.Loads().SupportDisplacementVector(r, false, w);
      for (int k = 0; k < 6; ++k) v[k] -= w[k] * factor;
    }
  }
  const int64_t entry = SupportEntry(c, support);
  std::array<float, 6> r{};
  if (supports.Support(support).Kind != 5) {
    DoublesToSingles(6, v, r.data());
    store.PutSubItem(entry, 1, r.data());
    return;
  }
  if (position < 1 || position > 3) return;
  std::copy(v, v + 6, edge_[position - 1]);
  if (position != 3) return;
  // Forces per unit length: the ends stand for a sixth of the edge each,
  // the middle for four sixths.
  int32_t e1 = 0, e2 = 0;
  supports.GetEdgeEnds(support, e1, e2);
  double length = 0;
  if (e1 >= 1 && e2 >= 1 && size_t(std::max(e1, e2)) < calc.Nodes.size()) {
    const TVector3 &a = calc.Nodes[size_t(e1)], &b = calc.Nodes[size_t(e2)];
    length = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
  }
  if (length <= 0) return;
  for (int k = 0; k < 3; ++k) {
    const double share = (k == 1 ? 4 : 1) * length / 6;
    double q[6];
    for (int j = 0; j < 6; ++j) q[j] = edge_[k][j] / share;
    DoublesToSingles(6, q, r.data());
    store.PutSubItem(entry, k + 1, r.data());
  }
}

void TSzamModel::GapResults(const double* values) {
  if (!StaticKind()) return;
  const auto& gaps = window_.Calc.GapLines;
  window_.ShowMessage(ProgramText(kTextStoringGaps));
  for (int32_t c = 1; c <= ResultCases(); ++c) {
    for (size_t i = 0; i < gaps.size(); ++i) {
      if (gaps[i] <= 0) continue;
      float v = 0;
      ToSingles(EndValues(values, int32_t(i) + 1, 2, c, CaseCount), 1, &v);
      window_.Work->GapForces.Append(&v);
    }
    if (window_.IsStopped()) break;
  }
  window_.ShowMessage(std::string());
}

void TSzamModel::ConstrainedLoadTotals(const double* values) {
  if (!StaticKind()) return;
  TSwapFile& store = window_.Work->Equilibrium;
  for (int32_t c = 1; c <= ResultCases(); ++c) {
    std::array<double, 12> r{};
    if (c <= store.Count()) store.Get(c, r.data());
    std::fill(r.begin(), r.begin() + 6, 0.0);
    std::copy(values + (c - 1) * 6, values + c * 6, r.begin() + 6);
    store.Put(c, r.data());
  }
}

void TSzamModel::LoadResultants(const double* values) {
  if (!StaticKind()) return;
  const int32_t cases = ResultCases();
  // The loads the supports take directly (their displacements, written as
  // forces at their nodes) are no part of what the structure carries.
  std::vector<std::array<double, 6>> direct(size_t(std::max(cases, 0)) + 1, std::array<double, 6>{});
  TKorvDataBase& db = window_.Database();
  const TCalcModelStores& calc = window_.Calc;
  const double factor = window_.AnalysisType() == 1 && StaticAnalysis ? StaticAnalysis->LoadFactor : 1.0;
  for (size_t s = 1; s < calc.SupportLoads.size() && int64_t(s) <= db.Supports().Count(); ++s) {
    const int32_t node = Val(db.Supports().Support(int64_t(s)).Node);
    if (node < 1 || size_t(node) >= calc.Nodes.size()) continue;
    const TVector3& p = calc.Nodes[size_t(node)];
    for (const int32_t i : calc.SupportLoads[s]) {
      TTeherRec r{};
      if (!calc.LoadStore.Get(i, &r)) continue;
      const int32_t c = window_.AnalysisType() == 1 ? 1 : Val(r.Case);
      if (c < 1 || c > cases) continue;
      double v[6];
      db.Loads().SupportDisplacementVector(r, true, v);
      for (double& x : v) x *= factor;
      std::array<double, 6>& d = direct[size_t(c)];
      for (size_t k = 0; k < 6; ++k) d[k] += v[k];
      d[3] += v[2] * p.y - v[1] * p.z;
      d[4] += v[0] * p.z - v[2] * p.x;
      d[5] += v[1] * p.x - v[0] * p.y;
    }
  }
  TSwapFile& store = window_.Work->Equilibrium;
  for (int32_t c = 1; c <= cases; ++c) {
    std::array<double, 12> r{};
    if (c <= store.Count()) store.Get(c, r.data());
    for (size_t k = 0; k < 6; ++k) r[k] = values[(c - 1) * 6 + int64_t(k)] - direct[size_t(c)][k];
    store.Put(c, r.data());
  }
}

void TSzamModel::EigenResults(int32_t iterations, int32_t modeCount, const double* eigenvalues, const double* errors) {
  const uint8_t kind = window_.AnalysisType();
  if (kind < 2 || kind > 4) return;
  TSzamParamRec& params = window_.RunParams();
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&params);
  int32_t asked = 0;
  double eigenTolerance = 0, vectorTolerance = 0;
  std::memcpy(&asked, p + 9, 4);
  std::memcpy(&eigenTolerance, p + 13, 8);
  std::memcpy(&vectorTolerance, p + 21, 8);
  // Only the eigenpairs that converged are stored (the solver leaves their
  // count in its error record); fewer than asked is said in the window's
  // list and in the error list.
  const int32_t converged = solver::ErrorMessage.Element;
  const int32_t count = std::max(0, std::min({modeCount, asked, converged}));
  if (count < asked) {
    const int32_t code = kind == 4 ? kErrorFewerFactors : kErrorFewerModes;
    window_.AddListLine(FormatTextArgs(ProgramText(code), {std::to_string(count), std::to_string(asked), std::to_string(count)}));
    window_.Database().Errors().Add(code, count, {}, {}, std::string(), asked);
  }
  TCalcWorkStores& work = *window_.Work;
  std::memset(window_.ModeEntry, 0, sizeof window_.ModeEntry);
  for (int32_t i = 0; i < count; ++i) {
    if (kind == 4) {
      uint8_t r[kBucklingModeBytes] = {};
      std::memcpy(r, &eigenvalues[i], 8);
      std::memcpy(r + 16, &eigenTolerance, 8);
      std::memcpy(r + 24, &errors[i], 8);
      std::memcpy(r + 32, &vectorTolerance, 8);
      std::memcpy(r + 40, &iterations, 4);
      work.BucklingModes.Append(r);
    } else {
      uint8_t r[kVibrationModeBytes] = {};
      const double frequency = std::sqrt(std::max(eigenvalues[i], 0.0)) / 2 / 3.141592653589793;
      std::memcpy(r, &frequency, 8);
      std::memcpy(r + 16, &eigenTolerance, 8);
      std::memcpy(r + 24, &errors[i], 8);
      std::memcpy(r + 32, &vectorTolerance, 8);
      const int16_t low = int16_t(iterations & 0xFFFF);
      std::memcpy(r + 48, &low, 2);
      work.VibrationModes.Append(r);
    }
  }
  if (kind == 4) {
    std::memcpy(window_.ModeEntry, &count, 4);
    std::memcpy(window_.ModeEntry + 4, p + 1, 4);
  } else {
    int32_t caseId = 0;
    std::memcpy(&caseId, p + 1, 4);
    const int16_t low = int16_t(caseId & 0xFFFF), modes = int16_t(count);
    std::memcpy(window_.ModeEntry + 2, &low, 2);
    std::memcpy(window_.ModeEntry + 4, &modes, 2);
  }
  std::memcpy(reinterpret_cast<uint8_t*>(&params) + 9, &count, 4);
  modes_ = count;
}

void TSzamModel::SeismicMasses(const double* values) {
  const uint8_t kind = window_.AnalysisType();
  if (kind != 2 && kind != 3) return;
  TCalcWorkStores& work = *window_.Work;
  for (int32_t k = 1; k <= work.NodeCount; ++k) {
    const int32_t solverNode = window_.Calc.Position[size_t(k)];
    double r[3] = {};
    if (solverNode >= 1)
      for (int j = 0; j < 3; ++j) r[j] = values[int64_t(solverNode - 1) * 6 + j] * 1000;
    work.NodalMasses.Append(r);
  }
}

void TSzamModel::IncrementResults(const solver::TIncrementRecord& record) {
  if (window_.AnalysisType() != 1 || !KeptIncrement()) return;
  uint8_t r[kIncrementBytes] = {};
  std::memcpy(r, &record.Increment, 4);
  std::memcpy(r + 4, &record.Iterations, 4);
  const double values[6] = {record.LoadFactor,     record.ForceNorm,      record.DisplacementNorm,
                            record.EnergyNorm,     record.ConditionError, record.ControlCurveValue};
  std::memcpy(r + 8, values, sizeof values);
  r[56] = record.Converged ? 1 : 0;
  window_.Work->Increments.Append(r);
}
