// The modal cases of a seismic load case: one load case of equivalent
// static nodal forces per vibration mode, made from the mode shapes, the
// nodal masses and the code's spectrum, and the effective mass ratios of
// each mode.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/SeismicBlock.h"
#include "loads/data/SeismicResults.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "results/store/KvEredmFile.h"

namespace {

constexpr double kTolerance = 1e-8;
constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kTextCheckQuestion = 2789, kTextCheckGoOn = 2790;
constexpr int32_t kTextNoMasses = 2791, kTextNoMassesHelp = 2792;
constexpr int32_t kTextSetNotFound = 13501, kTextTooManyModes = 13502, kTextCasesDeleted = 13503;
constexpr int32_t kTextModesMissing = 13504, kTextNoFrequency = 13505, kTextNoFiniteLoad = 13506;
constexpr uint8_t kNodalLoad = 1;

std::string Numbered(int32_t v) { return std::to_string(v); }

// A refusal: the reason and that the modal cases made before are gone.
bool Refuse(const std::string& reason) {
  std::string text = ProgramText(kTextErrorTitle) + "|";
  if (!reason.empty()) text += reason + "\n\r";
  ShowError(text + ProgramText(kTextCasesDeleted));
  return false;
}

}  // namespace

std::string TDBTeherEsetObj::ModalCaseName(const std::string& base, int32_t number) {
  std::string name = base;
  if (!name.empty() && (name.back() == '+' || name.back() == '-')) name.pop_back();
  if (name.size() > 13) name.resize(13);
  return name + (number < 10 && number >= 0 ? "0" : "") + std::to_string(number);
}

double TDBTeherEsetObj::SpectrumFactorOfCode(int32_t code, double tc, double t) {
  if (code == seismic::kCodeHungarian) return std::clamp(1 / t, 0.6, 3.0);
  if (code == seismic::kCodeRomanian) {
    if (t <= tc) return 2.5;
    if (t < tc + 1.5) return 2.5 + tc - t;
    return 1.0;
  }
  return 0;
}

double TDBTeherEsetObj::SpectrumFactor(double tc, double t) const {
  return SpectrumFactorOfCode(db_ ? db_->GetDesignCode() : -1, tc, t);
}

bool TDBTeherEsetObj::GetSeismicModePeriods(float (&periods)[100]) const {
  std::fill(std::begin(periods), std::end(periods), 0.0f);
  const int32_t s = FirstSeismicCase();
  const TPackedFile* file = db_ ? db_->ResultFile() : nullptr;
  if (s == 0 || !file) return false;
  TTeherEsetRec r;
  GetLoadCase(s, r);
  const TVibrationSetRef set = FindVibrationSet(*file, r.TypeData[seismic::kResultSet] == 1,
                                                seismic::Int(r.TypeData, seismic::kVibrationCase));
  if (!set.Found) return false;
  // Never past the room of the block, nor past the modes the set holds.
  const int32_t n = std::clamp(seismic::Int(r.TypeData, seismic::kModeCount), 0,
                               std::min(seismic::kMaxModes, set.ModeCount));
  const std::vector<double> f = ReadModeFrequencies(*file, set, n);
  for (int32_t i = 0; i < int32_t(f.size()); ++i) periods[i] = float(ModePeriod(f[size_t(i)]));
  return n > 0;
}

void TDBTeherEsetObj::DeleteModalCases() {
  // The modal cases' loads (one per node and mode) go in one pass first:
  // each case's own deletion then walks only the other loads.
  TTeherEsetRec r;
  std::vector<uint8_t> modal(size_t(Count() + 1), 0);
  bool any = false;
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetLoadCase(i, r) && r.Type == ctModalSeismic) modal[size_t(i)] = 1, any = true;
  if (any && db_)
    db_->Loads().DeleteMarkedByRecord(nullptr, [&modal](int64_t, TTeherRec& l, void*) {
      return l.Case >= 1 && size_t(l.Case) < modal.size() && modal[size_t(l.Case)] != 0;
    });
  for (int64_t i = Count(); i >= 1; --i)
    if (GetLoadCase(i, r) && r.Type == ctModalSeismic) DeleteCase(int32_t(i));
  modal_.Clear();
}

void TDBTeherEsetObj::DeleteUnassignedModalCases() {
  TTeherEsetRec r;
  bool deleted = false;
  for (int64_t i = Count(); i >= 1; --i)
    if (GetLoadCase(i, r) && r.Type == ctModalSeismic && seismic::Int(r.TypeData, seismic::kVibrationCase) == -1) {
      DeleteCase(int32_t(i));
      deleted = true;
    }
  // The records go by the place of their case among the modal cases: once
  // one of those is gone they no longer match. Untouched cases keep theirs.
  if (deleted) modal_.Clear();
}

bool TDBTeherEsetObj::GenerateModalSeismicCases() {
  if (!db_) return false;
  // 1, 2
  DeleteModalCases();
  const int32_t s = FirstSeismicCase();
  if (s == 0) return true;
  TTeherEsetRec seismicCase;
  GetLoadCase(s, seismicCase);
  const uint8_t* block = seismicCase.TypeData;
  const std::string caseName = CaseName(s);
  // 3. The two horizontal axes and the vertical one by the gravity.
  // Read by value: the gravity record is packed.
  const double gx = db_->Gravity.Direction[0], gy = db_->Gravity.Direction[1];
  int axisA = 0, axisB = 1, vertical = 2;
  if (gx != 0) axisA = 1, axisB = 2, vertical = 0;
  else if (gy != 0) axisA = 2, axisB = 0, vertical = 1;
  // 4. The vibration set.
  const TPackedFile* file = db_->ResultFile();
  const bool firstOrder = block[seismic::kResultSet] == 1;
  const TVibrationSetRef set =
      file ? FindVibrationSet(*file, firstOrder, seismic::Int(block, seismic::kVibrationCase)) : TVibrationSetRef{};
  if (!set.Found) return Refuse(FormatTextArgs(ProgramText(kTextSetNotFound), {caseName}));
  const int32_t n = std::max(0, seismic::Int(block, seismic::kModeCount));
  if (n > seismic::kMaxModes)
    return Refuse(FormatTextArgs(ProgramText(kTextTooManyModes), {Numbered(n), Numbered(seismic::kMaxModes)}));
  const int32_t nodes = int32_t(db_->Nodes().Count());
  if (n > set.ModeCount || !HasModeShapes(*file, set, n, nodes))
    return Refuse(FormatTextArgs(ProgramText(kTextModesMissing), {caseName, Numbered(n), Numbered(set.ModeCount)}));
  // A mode without a positive frequency has no period to enter the spectrum.
  const std::vector<double> frequencies = ReadModeFrequencies(*file, set, n);
  for (int32_t i = 0; i < n; ++i)
    if (!(std::isfinite(frequencies[size_t(i)]) && frequencies[size_t(i)] > 0))
      return Refuse(FormatTextArgs(ProgramText(kTextNoFrequency), {Numbered(i + 1)}));
  const int32_t code = db_->GetDesignCode();
  const double c1 = seismic::Float(block, seismic::kCoefficients), c2 = seismic::Float(block, seismic::kCoefficients + 4),
               c3 = seismic::Float(block, seismic::kCoefficients + 8), c4 = seismic::Float(block, seismic::kCoefficients + 12);
  const double ve = seismic::Float(block, seismic::kVe), lc = seismic::Float(block, seismic::kLc);
  // 5. The rotational term's range of the Romanian code.
  if (code == seismic::kCodeRomanian) {
    for (int32_t i = 0; i < n; ++i) {
      const double t = 1 / frequencies[size_t(i)];
      if (lc / ve / t >= 1.0 / 3) {
        if (!AskYesNo(ProgramText(kTextErrorTitle) + "|" + ProgramText(kTextCheckQuestion) + "\n\r" + ProgramText(kTextCheckGoOn), 0))
          return Refuse(std::string());
        break;
      }
    }
  }
  // 6
  std::vector<double> masses;
  if (!ReadNodalMasses(*file, set, nodes, masses))
    return Refuse(ProgramText(kTextNoMasses) + "\n\r" + ProgramText(kTextNoMassesHelp));
  // 8. The mass centre and the total masses.
  const TDBCspObj& table = db_->Nodes();
  std::vector<TVector3> xyz(size_t(nodes) + 1);
  for (int32_t k = 1; k <= nodes; ++k) table.GetCoord(k, xyz[size_t(k)]);
  float total[3] = {0, 0, 0};
  double centre[3] = {0, 0, 0}, weights[3] = {0, 0, 0}, plain[3] = {0, 0, 0};
  for (int32_t k = 1; k <= nodes; ++k) {
    const double* m = &masses[size_t(k - 1) * 3];
    for (int a = 0; a < 3; ++a) {
      total[a] = float(total[a] + m[a]);
      const double w = m[(a + 1) % 3] + m[(a + 2) % 3];
      centre[a] += w * xyz[size_t(k)][a];
      weights[a] += w;
      plain[a] += xyz[size_t(k)][a];
    }
  }
  for (int a = 0; a < 3; ++a)
    centre[a] = weights[a] > kTolerance ? centre[a] / weights[a] : (nodes > 0 ? plain[a] / nodes : 0);
  // 9, 10, first the factor and the ratios of every mode, so that a mode
  // refused makes no case at all.
  const double g = db_->Gravity.Acceleration;
  std::vector<double> factors(static_cast<size_t>(n), 0.0);
  std::vector<TModalCaseRec> ratios(static_cast<size_t>(n), TModalCaseRec{});
  std::vector<float> shape;
  for (int32_t i = 0; i < n; ++i) {
    ReadModeShape(*file, set, set.FirstMode + i, nodes, shape);
    double sA = 0, sB = 0, sT = 0, mStar = 0, sk[3] = {0, 0, 0};
    for (int32_t k = 0; k < nodes; ++k) {
      const double* m = &masses[size_t(k) * 3];
      const float* u = &shape[size_t(k) * 6];
      const double mA = m[axisA], mB = m[axisB], uA = u[axisA], uB = u[axisB];
      sA += mA * uA;
      sB += mB * uB;
      sT += (xyz[size_t(k + 1)][axisA] - centre[axisA]) * mB * uB - (xyz[size_t(k + 1)][axisB] - centre[axisB]) * mA * uA;
      mStar += mA * uA * uA + mB * uB * uB;
      for (int a = 0; a < 3; ++a) sk[a] += m[a] * u[a];
    }
    const double t = 1 / frequencies[size_t(i)], beta = seismic::Beta(block, i + 1);
    double k = 0;
    if (std::fabs(mStar) > kTolerance) {
      const double gA = sA / mStar, gB = sB / mStar;
      if (code == seismic::kCodeHungarian) {
        k = c1 * c2 * c3 * c4 * beta * std::sqrt(gA * gA + gB * gB) * g * 0.001;
      } else if (code == seismic::kCodeRomanian) {
        const double tc = c4, sl = std::log2(0.6 * tc / t);
        const double eta = 0.38 - 0.418 * sl - 0.208 * sl * sl + 0.0163 * sl * sl * sl;
        const double gT = std::sqrt(2.0) * (sT / mStar) * 2 * eta * kPi / ve / t;
        k = c1 * c2 * c3 * std::sqrt(gA * gA + gB * gB + gT * gT) * beta * g * 0.001;
      }
    }
    if (!std::isfinite(k)) return Refuse(FormatTextArgs(ProgramText(kTextNoFiniteLoad), {Numbered(i + 1)}));
    factors[size_t(i)] = k;
    for (int a = 0; a < 3; ++a) {
      const double r = std::fabs(mStar) > kTolerance && total[a] > kTolerance ? sk[a] * sk[a] / (total[a] * mStar) : 0;
      ratios[size_t(i)].Values[a] = a == vertical ? 0.0f : float(r);
    }
  }
  // 7, 9.4, 9.5, 10
  modal_.Clear();
  // One load per node and mode: the table takes them all without growing again.
  db_->Loads().ReserveLoads(db_->Loads().Count() + int64_t(n) * nodes);
  for (int32_t i = 0; i < n; ++i) {
    TTeherEsetRec c{};
    SetCaseName(c, ModalCaseName(caseName, i + 1));
    c.Type = ctModalSeismic;
    std::memcpy(c.TypeData, block, sizeof c.TypeData);
    const int32_t caseIndex = int32_t(AddCase(c));
    ReadModeShape(*file, set, set.FirstMode + i, nodes, shape);
    const double k = factors[size_t(i)];
    db_->Loads().AddLoadsMade(nodes, [&](int64_t at, TTeherRec& l) {
      l.Case = caseIndex;
      l.Entity = int32_t(at + 1);
      l.Kind = kNodalLoad;
      const double* m = &masses[size_t(at) * 3];
      const float* u = &shape[size_t(at) * 6];
      SetLoadSingle(l, 9 + 4 * axisA, float(k * u[axisA] * m[axisA]));
      SetLoadSingle(l, 9 + 4 * axisB, float(k * u[axisB] * m[axisB]));
    });
  }
  for (const TModalCaseRec& r : ratios) modal_.Append(&r);
  return true;
}
