// The response-spectrum combination inside the result processing: before a
// linear run stores a result kind, the records of each seismic case and of
// its twin are combined from those of the case's mode cases.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "analysis/CalcWindow.h"
#include "analysis/SzamFeld.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/IndexedFile.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/SeismicBlock.h"
#include "loads/data/SeismicResults.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/store/SeismicCombination.h"

namespace {

// The frequency list of one seismic case holds this many modes at most.
constexpr int32_t kMaxFrequencies = 106;
constexpr int32_t kSectionFloats = 7;  // position, six values

}  // namespace

int32_t TSzamFeldObj::ModeStart(uint16_t block, int32_t key) const {
  const TPackedFile* file = window_.Database().ResultFile();
  if (!file) return 0;
  const TVibrationSetRef set = FindVibrationSet(*file, block == rblk::kVibrationIEntries, key);
  return set.Found ? set.FirstMode : 0;
}

bool TSzamFeldObj::CombinesSeismicCases() const {
  return window_.AnalysisType() == 0 && window_.ModeTotal > 0 && window_.FirstModalCase > 0;
}

std::vector<TSeismicCaseModes> TSzamFeldObj::SeismicCases() const {
  std::vector<TSeismicCaseModes> list;
  if (!CombinesSeismicCases()) return list;
  const TKorvDataBase& db = window_.Database();
  const TPackedFile* file = db.ResultFile();
  const TDBTeherEsetObj& cases = db.LoadCases();
  int32_t f = window_.FirstModalCase;
  for (int32_t i = 1; i <= cases.Count(); ++i) {
    TTeherEsetRec r{};
    if (!cases.GetLoadCase(i, r) || r.Type != ctSeismic) continue;
    const int32_t m = std::clamp(seismic::Int(r.TypeData, seismic::kModeCount), 0, kMaxFrequencies);
    TSeismicCaseModes s;
    s.Result = i;
    s.FirstMode = f;
    TVibrationSetRef set;
    if (file) set = FindVibrationSet(*file, r.TypeData[seismic::kResultSet] == 1,
                                     seismic::Int(r.TypeData, seismic::kVibrationCase));
    s.Frequencies = file && set.Found ? ReadModeFrequencies(*file, set, m) : std::vector<double>(size_t(m), 0.0);
    list.push_back(std::move(s));
    f += m;
    ++i;  // the negated twin
  }
  return list;
}

void TSzamFeldObj::CombineSeismicCases(TSwapFile& store, int64_t elements, int32_t floats) {
  const std::vector<TSeismicCaseModes> cases = SeismicCases();
  if (cases.empty()) return;
  const TSeismicRule rule = SeismicRuleOfCode(window_.Database().GetDesignCode());
  for (const TSeismicCaseModes& s : cases) {
    CombineSeismicRecords(store, elements, floats, rule, {s});
    ProcessMessages();
  }
}

void TSzamFeldObj::CombineSeismicCases(TIndexedFile& store, int64_t elements, int32_t floats) {
  const std::vector<TSeismicCaseModes> cases = SeismicCases();
  if (cases.empty() || elements <= 0) return;
  const TSeismicRule rule = SeismicRuleOfCode(window_.Database().GetDesignCode());
  const int64_t results = store.Count() / elements;
  for (const TSeismicCaseModes& s : cases) {
    const int32_t m = int32_t(s.Frequencies.size());
    if (m <= 0 || s.Result + 1 > results || s.FirstMode + m - 1 > results) continue;
    std::vector<std::vector<float>> rows(static_cast<size_t>(m));
    std::vector<const float*> modes(static_cast<size_t>(m));
    std::vector<float> combined, negated;
    for (int64_t e = 1; e <= elements; ++e) {
      // The records of the element's entry of the first mode case; a mode
      // case with fewer gives zeros for the rest.
      const int64_t records = store.GetSubCount((int64_t(s.FirstMode) - 1) * elements + e);
      if (records <= 0) continue;
      const size_t width = size_t(records * floats);
      for (int32_t p = 0; p < m; ++p) {
        std::vector<float>& row = rows[size_t(p)];
        const int64_t entry = (int64_t(s.FirstMode) + p - 1) * elements + e;
        row.assign(size_t(std::max(store.GetSubCount(entry), records) * floats), 0.0f);
        store.GetSubItems(entry, row.data());
        modes[size_t(p)] = row.data();
      }
      combined.assign(width, 0.0f);
      negated.assign(width, 0.0f);
      for (int64_t j = 0; j < records; ++j) {
        for (int32_t p = 0; p < m; ++p) modes[size_t(p)] = rows[size_t(p)].data() + j * floats;
        CombineSeismicRow(rule, modes, s.Frequencies.data(), floats, &combined[size_t(j * floats)],
                          &negated[size_t(j * floats)]);
      }
      for (const auto& [result, values] : {std::pair{s.Result, &combined}, std::pair{s.Result + 1, &negated}}) {
        const int64_t entry = (int64_t(result) - 1) * elements + e;
        const int64_t own = store.GetSubCount(entry);
        for (int64_t j = 1; j <= std::min(own, records); ++j)
          store.PutSubItem(entry, j, values->data() + (j - 1) * floats);
      }
    }
    ProcessMessages();
  }
}

void TSzamFeldObj::CombineSeismicCases(TIndexedFile& sections, TSwapFile& displacements) {
  const std::vector<TSeismicCaseModes> cases = SeismicCases();
  const int32_t beams = window_.BeamCount();
  if (cases.empty() || beams <= 0 || int32_t(window_.BeamLines.size()) != beams + 1) return;
  const TSeismicRule rule = SeismicRuleOfCode(window_.Database().GetDesignCode());
  const TDBVonalObj& lines = window_.Database().Lines();
  const int64_t results = sections.Count() / beams;
  using TSection = std::array<float, kSectionFloats>;
  for (const TSeismicCaseModes& s : cases) {
    const int32_t m = int32_t(s.Frequencies.size());
    if (m <= 0 || s.Result + 1 > results || s.FirstMode + m - 1 > results) continue;
    std::vector<std::vector<TSection>> forces(static_cast<size_t>(m)), moved(static_cast<size_t>(m));
    std::vector<const float*> forceRows(static_cast<size_t>(m)), movedRows(static_cast<size_t>(m));
    for (int32_t b = 1; b <= beams; ++b) {
      TLocalFrame frame;
      lines.GetLocalSystem(window_.BeamLines[size_t(b)], frame);
      auto entry = [&](int32_t result) { return (int64_t(result) - 1) * beams + b; };
      int64_t first = 0, count = 0;
      sections.GetEntry(entry(s.FirstMode), first, count);
      if (count <= 0) continue;
      for (int32_t p = 0; p < m; ++p) {
        int64_t at = 0, n = 0;
        sections.GetEntry(entry(s.FirstMode + p), at, n);
        std::vector<TSection>& f = forces[size_t(p)];
        std::vector<TSection>& d = moved[size_t(p)];
        f.assign(size_t(std::max(n, count)), TSection{});
        d.assign(size_t(std::max(n, count)), TSection{});
        if (n > 0) {
          sections.GetSubItems(entry(s.FirstMode + p), f.data());
          displacements.GetRange(at, n, d.data());
        }
        // The bar's displacements combine in the global axes.
        for (int64_t j = 0; j < count; ++j)
          for (int half = 0; half < 2; ++half) {
            float* t = &d[size_t(j)][size_t(1 + 3 * half)];
            const double l[3] = {t[0], t[1], t[2]};
            for (int k = 0; k < 3; ++k) t[k] = float(frame[0][k] * l[0] + frame[1][k] * l[1] + frame[2][k] * l[2]);
          }
      }
      // The combined records and their twins, in the bar's axes.
      std::vector<TSection> force(static_cast<size_t>(count)), forceTwin(static_cast<size_t>(count)), disp(static_cast<size_t>(count)),
          dispTwin(static_cast<size_t>(count));
      for (int64_t j = 0; j < count; ++j) {
        for (int32_t p = 0; p < m; ++p) {
          forceRows[size_t(p)] = forces[size_t(p)][size_t(j)].data() + 1;
          movedRows[size_t(p)] = moved[size_t(p)][size_t(j)].data() + 1;
        }
        CombineSeismicRow(rule, forceRows, s.Frequencies.data(), 6, force[size_t(j)].data() + 1,
                          forceTwin[size_t(j)].data() + 1);
        CombineSeismicRow(rule, movedRows, s.Frequencies.data(), 6, disp[size_t(j)].data() + 1,
                          dispTwin[size_t(j)].data() + 1);
        for (TSection* d : {&disp[size_t(j)], &dispTwin[size_t(j)]})
          for (int half = 0; half < 2; ++half) {
            float* t = &(*d)[size_t(1 + 3 * half)];
            const double g[3] = {t[0], t[1], t[2]};
            for (int k = 0; k < 3; ++k) t[k] = float(frame[k].x * g[0] + frame[k].y * g[1] + frame[k].z * g[2]);
          }
      }
      for (const int32_t result : {s.Result, s.Result + 1}) {
        const bool twin = result != s.Result;
        int64_t at = 0, n = 0;
        sections.GetEntry(entry(result), at, n);
        if (n <= 0) continue;
        // The records keep their section positions.
        std::vector<TSection> stored(static_cast<size_t>(n)), storedMoved(static_cast<size_t>(n));
        sections.GetSubItems(entry(result), stored.data());
        displacements.GetRange(at, n, storedMoved.data());
        const int64_t k = std::min(n, count);
        for (int64_t j = 0; j < k; ++j) {
          const float x = stored[size_t(j)][0], y = storedMoved[size_t(j)][0];
          stored[size_t(j)] = twin ? forceTwin[size_t(j)] : force[size_t(j)];
          storedMoved[size_t(j)] = twin ? dispTwin[size_t(j)] : disp[size_t(j)];
          stored[size_t(j)][0] = x;
          storedMoved[size_t(j)][0] = y;
        }
        sections.SetSubItems(entry(result), n, stored.data());
        displacements.PutRange(at, n, storedMoved.data());
      }
    }
    ProcessMessages();
  }
}
