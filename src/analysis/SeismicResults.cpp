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
  std::vector<float> combined(static_cast<size_t>(floats)), negated(static_cast<size_t>(floats));
  for (const TSeismicCaseModes& s : cases) {
    const int32_t m = int32_t(s.Frequencies.size());
    if (m <= 0 || s.Result + 1 > results || s.FirstMode + m - 1 > results) continue;
    std::vector<std::vector<float>> rows(static_cast<size_t>(m), std::vector<float>(static_cast<size_t>(floats)));
    std::vector<const float*> modes(static_cast<size_t>(m));
    for (int64_t e = 1; e <= elements; ++e) {
      // The records of the element's entry of the first mode case.
      const int64_t records = store.GetSubCount((int64_t(s.FirstMode) - 1) * elements + e);
      for (int64_t j = 1; j <= records; ++j) {
        for (int32_t p = 0; p < m; ++p) {
          std::fill(rows[size_t(p)].begin(), rows[size_t(p)].end(), 0.0f);
          store.GetSubItem((int64_t(s.FirstMode) + p - 1) * elements + e, j, rows[size_t(p)].data());
          modes[size_t(p)] = rows[size_t(p)].data();
        }
        CombineSeismicRow(rule, modes, s.Frequencies.data(), floats, combined.data(), negated.data());
        const int64_t own = (int64_t(s.Result) - 1) * elements + e, twin = int64_t(s.Result) * elements + e;
        if (j <= store.GetSubCount(own)) store.PutSubItem(own, j, combined.data());
        if (j <= store.GetSubCount(twin)) store.PutSubItem(twin, j, negated.data());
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
  for (const TSeismicCaseModes& s : cases) {
    const int32_t m = int32_t(s.Frequencies.size());
    if (m <= 0 || s.Result + 1 > results || s.FirstMode + m - 1 > results) continue;
    std::vector<std::array<float, kSectionFloats>> forces(static_cast<size_t>(m)), moved(static_cast<size_t>(m));
    std::vector<const float*> forceRows(static_cast<size_t>(m)), movedRows(static_cast<size_t>(m));
    for (int32_t b = 1; b <= beams; ++b) {
      TLocalFrame frame;
      lines.GetLocalSystem(window_.BeamLines[size_t(b)], frame);
      auto entry = [&](int32_t result) { return (int64_t(result) - 1) * beams + b; };
      int64_t first0 = 0, count = 0;
      sections.GetEntry(entry(s.FirstMode), first0, count);
      for (int64_t j = 1; j <= count; ++j) {
        for (int32_t p = 0; p < m; ++p) {
          int64_t first = 0, n = 0;
          sections.GetEntry(entry(s.FirstMode + p), first, n);
          forces[size_t(p)].fill(0.0f);
          moved[size_t(p)].fill(0.0f);
          if (j <= n) {
            sections.GetSubItem(entry(s.FirstMode + p), j, forces[size_t(p)].data());
            displacements.Get(first + j - 1, moved[size_t(p)].data());
          }
          // The bar's displacements combine in the global axes.
          std::array<float, kSectionFloats>& d = moved[size_t(p)];
          for (int half = 0; half < 2; ++half) {
            const double l[3] = {d[size_t(1 + 3 * half)], d[size_t(2 + 3 * half)], d[size_t(3 + 3 * half)]};
            for (int k = 0; k < 3; ++k)
              d[size_t(1 + 3 * half + k)] = float(frame[0][k] * l[0] + frame[1][k] * l[1] + frame[2][k] * l[2]);
          }
          forceRows[size_t(p)] = forces[size_t(p)].data() + 1;
          movedRows[size_t(p)] = moved[size_t(p)].data() + 1;
        }
        std::array<float, kSectionFloats> force{}, forceTwin{}, disp{}, dispTwin{};
        CombineSeismicRow(rule, forceRows, s.Frequencies.data(), 6, force.data() + 1, forceTwin.data() + 1);
        CombineSeismicRow(rule, movedRows, s.Frequencies.data(), 6, disp.data() + 1, dispTwin.data() + 1);
        // Back into the bar's axes; the records keep the section position.
        for (auto* d : {&disp, &dispTwin})
          for (int half = 0; half < 2; ++half) {
            const double g[3] = {(*d)[size_t(1 + 3 * half)], (*d)[size_t(2 + 3 * half)], (*d)[size_t(3 + 3 * half)]};
            for (int k = 0; k < 3; ++k)
              (*d)[size_t(1 + 3 * half + k)] = float(frame[k].x * g[0] + frame[k].y * g[1] + frame[k].z * g[2]);
          }
        for (const int32_t result : {s.Result, s.Result + 1}) {
          const bool twin = result != s.Result;
          int64_t first = 0, n = 0;
          sections.GetEntry(entry(result), first, n);
          if (j > n) continue;
          std::array<float, kSectionFloats> f = twin ? forceTwin : force, d = twin ? dispTwin : disp;
          std::array<float, kSectionFloats> old{};
          sections.GetSubItem(entry(result), j, old.data());
          f[0] = old[0];
          displacements.Get(first + j - 1, old.data());
          d[0] = old[0];
          sections.PutSubItem(entry(result), j, f.data());
          displacements.Put(first + j - 1, d.data());
        }
      }
    }
    ProcessMessages();
  }
}
