// The result sections along the beams of a static run.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/CalcWindow.h"
#include "analysis/SzamElokObj.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"

namespace {

constexpr int32_t kTextSectionsCut = 13150;
// Either side of a point load, so that the jump it makes shows.
constexpr double kPointLoadGap = 0.0001;

bool IsBeamLoadKind(uint8_t kind) { return (kind >= 3 && kind <= 9) || kind == 20; }

}  // namespace

// Keeps the list ascending, which the binary search depends on, and drops a position within
// kSectionTolerance of a neighbour. A negative or NaN v becomes 0. A near duplicate returns before
// the limit is looked at, so it never sets cut.
void TSzamElokObj::AddSectionPosition(std::vector<float>& list, bool& cut, double v) {
  if (!(v > 0)) v = 0;
  const auto at = std::lower_bound(list.begin(), list.end(), float(v));
  auto near = [v](float p) { return std::abs(double(p) - v) <= kSectionTolerance; };
  // The first position not below v, and the one before it, which may lie
  // just as close.
  if (at != list.end() && near(*at)) return;
  if (at != list.begin() && near(*(at - 1))) return;
  if (int32_t(list.size()) >= kMaxBeamSections) {
    cut = true;
    return;
  }
  list.insert(at, float(v));
}

// Fills BeamLines, BeamPositions and BeamSectionsCut side by side: entry 0 is a placeholder and
// each beam pushes one entry to all three, so one index serves them all.
void TSzamElokObj::BuildBeamSections() {
  TCalcWindow& w = window_;
  TKorvDataBase& db = w.Database();
  const TDBVonalObj& lines = db.Lines();
  const TCalcModelStores& c = w.Calc;
  w.BeamLines.assign(1, 0);
  w.BeamPositions.assign(1, {});
  w.BeamSectionsCut.assign(1, 0);
  const bool withLoads = Counts.BeamLoads >= 1;
  for (int64_t line = 1; line <= lines.Count(); ++line) {
    if (lines.GetKind(line) != lkBeam) continue;
    TLineAttrRec a{};
    lines.GetAttr(line, a);
    std::vector<float> list{0.0f};
    bool cut = false;
    const double L = lines.GetLength(line);
    const bool bed = Val(a.Beam.Bed[0]) != 0 || Val(a.Beam.Bed[1]) != 0 || Val(a.Beam.Bed[2]) != 0;
    if (!bed) {
      // A bedded beam skips this block and gets 0 and L alone. The tenth points go in before the
      // load positions, so they take their places first when the list nears its limit.
      for (int i = 1; i <= 9; ++i) AddSectionPosition(list, cut, i * L / 10);
      if (withLoads && size_t(line) < c.LineLoads.size()) {
        for (const int32_t i : c.LineLoads[size_t(line)]) {
          TTeherRec r{};
          if (!c.LoadStore.Get(i, &r) || !IsBeamLoadKind(r.Kind)) continue;
          if (a.Direction != 1) {
            TTeherRec mirrored{};
            lines.ReverseLoadRecord(r, mirrored);
            r = mirrored;
          }
          if (r.Kind == 3 || r.Kind == 20) {
            const double stored = LoadSingle(r, 33);
            // A negative position is a fraction of the length: -0.5 on a beam of length 6 gives 3,
            // hence sections at 2.9999 and 3.0001.
            const double p = stored < 0 ? -stored * L : stored;
            AddSectionPosition(list, cut, p - kPointLoadGap);
            AddSectionPosition(list, cut, p + kPointLoadGap);
          } else if (r.Kind == 4) {
            double x1 = LoadSingle(r, 58), x2 = LoadSingle(r, 62);
            // Fractions again, but only when neither value is positive: -0.25 and -0.5 on length 4
            // give 1 and 2. The inner max keeps the clamp's upper bound from falling below its
            // lower one.
            if (!(x1 > 0 || x2 > 0)) x1 = -x1 * L, x2 = -x2 * L;
            AddSectionPosition(list, cut, std::clamp(x1, 0.0, std::max(L, 0.0)));
            AddSectionPosition(list, cut, std::clamp(x2, 0.0, std::max(L, 0.0)));
          }
        }
      }
    }
    AddSectionPosition(list, cut, L);
    w.BeamLines.push_back(int32_t(line));
    w.BeamPositions.push_back(std::move(list));
    w.BeamSectionsCut.push_back(cut ? 1 : 0);
    // The peak under a dropped point would go unseen: say so.
    if (cut) w.AddListLine(FormatTextArgs(ProgramText(kTextSectionsCut), {std::to_string(line)}));
  }
}
