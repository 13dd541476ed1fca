#include "loads/data/SeismicParams.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "foundation/stores/PackedFile.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"

TSeismicCoefficients SeismicDefaults(int32_t code) {
  if (code == seismic::kCodeRomanian) return {1.0f, 0.2f, 0.25f, 0.6f, 400.0f, 30.0f};
  return {1.0f, 1.0f, 1.0f, 0.25f, 0.0f, 0.0f};
}

TSeismicModes ReadSeismicModes(const TPackedFile& file, bool firstOrder, int32_t position) {
  TSeismicModes m;
  const std::vector<TVibrationEntry> entries = ReadVibrationEntries(file, firstOrder);
  if (position < 1 || position > int32_t(entries.size())) return m;
  TVibrationSetRef set;
  set.Found = true;
  set.FirstOrder = firstOrder;
  set.Position = position;
  set.FirstMode = 1;
  for (int32_t k = 1; k < position; ++k) set.FirstMode += std::max<int32_t>(entries[size_t(k - 1)].Modes, 0);
  set.ModeCount = std::max<int32_t>(entries[size_t(position - 1)].Modes, 0);
  m.Count = set.ModeCount;
  if (m.Count > seismic::kMaxModes) {
    m.TooMany = true;
    return m;
  }
  const std::vector<double> f = ReadModeFrequencies(file, set, m.Count);
  for (int32_t i = 0; i < m.Count; ++i) m.Periods[size_t(i)] = float(ModePeriod(f[size_t(i)]));
  return m;
}

void ComputeSeismicBetas(int32_t code, double tc, const TSeismicModes& modes,
                         std::array<float, seismic::kMaxModes>& betas) {
  if (code != seismic::kCodeHungarian && code != seismic::kCodeRomanian) return;
  const int32_t n = modes.TooMany ? 0 : std::clamp(modes.Count, 0, seismic::kMaxModes);
  for (int32_t i = 0; i < n; ++i) {
    // A mode without a period lies at the long end of the spectrum.
    const double t = modes.Periods[size_t(i)] > 0 ? modes.Periods[size_t(i)] : std::numeric_limits<double>::infinity();
    betas[size_t(i)] = float(TDBTeherEsetObj::SpectrumFactorOfCode(code, code == seismic::kCodeRomanian ? tc : 0, t));
  }
}

void BuildSeismicBlock(int32_t code, bool firstOrder, const TVibrationEntry& entry, const TSeismicCoefficients& c,
                       const std::array<float, seismic::kMaxModes>& betas, uint8_t (&block)[seismic::kBlockBytes]) {
  std::memset(block, 0, sizeof block);
  seismic::SetFloat(block, seismic::kOne, 1.0f);
  block[seismic::kResultSet] = firstOrder ? 1 : 2;
  seismic::SetInt(block, seismic::kVibrationCase, entry.Key);
  seismic::SetInt(block, seismic::kModeCount, std::min<int32_t>(entry.Modes, seismic::kMaxModes));
  const int count = code == seismic::kCodeRomanian ? 6 : 4;
  for (int k = 0; k < count; ++k) seismic::SetFloat(block, seismic::kCoefficients + 4 * k, c[size_t(k)]);
  for (int32_t i = 1; i <= seismic::kMaxModes; ++i) seismic::SetBeta(block, i, betas[size_t(i - 1)]);
}

int32_t SeismicPairFirst(const TDBTeherEsetObj& cases, int32_t a) {
  TTeherEsetRec r;
  if (a != 1 && cases.GetLoadCase(a - 1, r) && r.Type == ctSeismic) return a - 1;
  return a;
}

void WriteSeismicPair(TDBTeherEsetObj& cases, int32_t a, const uint8_t (&block)[seismic::kBlockBytes]) {
  const int32_t b = SeismicPairFirst(cases, a);
  for (const int32_t c : {b, b + 1}) {
    TTeherEsetRec r;
    if (!cases.GetLoadCase(c, r)) continue;
    std::memcpy(r.TypeData, block, sizeof r.TypeData);
    cases.SetLoadCase(c, r);
  }
}

std::array<double, 3> ModelExtents(const TKorvDataBase& db) {
  const TDBCspObj& nodes = db.Nodes();
  if (nodes.Count() == 0) return {0, 0, 0};
  std::array<double, 3> lo{}, hi{};
  lo.fill(std::numeric_limits<double>::infinity());
  hi.fill(-std::numeric_limits<double>::infinity());
  TCoordRec p;
  for (int64_t i = 1; i <= nodes.Count(); ++i) {
    nodes.GetCoord(i, p);
    for (int a = 0; a < 3; ++a) lo[size_t(a)] = std::min(lo[size_t(a)], p[a]), hi[size_t(a)] = std::max(hi[size_t(a)], p[a]);
  }
  return {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
}
