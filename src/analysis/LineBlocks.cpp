// The TRUSS, BEAM and TBEAM blocks, the loads of beams and the analysis
// control.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "analysis/CalcWindow.h"
#include "analysis/LoadCounting.h"
#include "analysis/PrepErrors.h"
#include "analysis/SortValues.h"
#include "analysis/SzamElokObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "sections/SzelvenyRec.h"

namespace {

// The start end of a line element: 1 or 2 from its attribute, else 1.
int StartEnd(const TDBVonalObj& lines, int64_t i, const TLineAttrRec& a) {
  // Any other Direction, and any kind after lkGap, counts as starting at end 1.
  return lines.GetKind(i) <= lkGap && (a.Direction == 1 || a.Direction == 2) ? a.Direction : 1;
}

// A load record's head: element, case and its type letter.
void LoadHead(TSolverInputFile& f, int32_t element, int32_t loadCase, char type) {
  f.I(element).B().I(loadCase).Text("    ").Text(std::string(1, type)).B();
}

// Takes the place of the load head on the lines of the second and later nodes.
const std::string kContinuation(25, ' ');

}  // namespace

void TSzamElokObj::WriteTrusses(TSolverInputFile& f) {
  const auto& list = window_.Elements.Trusses;
  if (list.empty()) return;
  TDBVonalObj& lines = window_.Database().Lines();
  f.Keyword("TRUSS");
  f.I(int64_t(list.size())).EndLine();
  // The element number is the place in the list. WriteLineLoads numbers elements the same way, so
  // the list must not be reordered between the two.
  for (size_t k = 0; k < list.size(); ++k) {
    const int32_t line = list[k];
    TLineAttrRec a{};
    lines.GetAttr(line, a);
    TLineNodeRec ends = window_.Calc.LineEnds[size_t(line)];
    // Only the local copy is swapped. WriteLineLoads repeats the swap, which keeps the first end's
    // values with the first node written here.
    if (StartEnd(lines, line, a) == 2) std::swap(ends.N1, ends.N2);
    f.I(int64_t(k) + 1).B().I(SolverNode(ends.N1)).B().I(SolverNode(ends.N2)).B().I(LineRefNode[size_t(line)]).B();
    f.I(a.Material).B().I(a.Section).B().EndLine();
  }
}

// Sorts the beams for the solver and records where each one went: BeamMap leads from a beam's
// ElementNumber to its new place, both counted from 1. If the beam with ElementNumber 3 is sorted
// to the front, map[3] is 1. Slot 0 stays unused.
void TSzamElokObj::SortBeams() {
  auto& list = window_.Elements.Beams;
  SortLineElements(list);
  TDBVonalObj& lines = window_.Database().Lines();
  auto& map = window_.Calc.BeamMap;
  map.assign(list.size() + 1, 0);
  for (size_t k = 0; k < list.size(); ++k) {
    TLineAttrRec a{};
    lines.GetAttr(list[k], a);
    // Checked first because the number is used as an index into the map.
    if (a.ElementNumber < 1 || size_t(a.ElementNumber) > list.size()) RefuseEntity(12610, {list[k]});
    map[size_t(a.ElementNumber)] = int32_t(k) + 1;
  }
}

void TSzamElokObj::WriteBeams(TSolverInputFile& f) {
  const auto& list = window_.Elements.Beams;
  if (list.empty()) return;
  TDBVonalObj& lines = window_.Database().Lines();
  f.Keyword("BEAM");
  f.I(int64_t(list.size())).EndLine();
  for (size_t k = 0; k < list.size(); ++k) {
    const int32_t line = list[k];
    TLineAttrRec a{};
    lines.GetAttr(line, a);
    TLineNodeRec ends = window_.Calc.LineEnds[size_t(line)];
    if (StartEnd(lines, line, a) == 2) std::swap(ends.N1, ends.N2);
    f.I(int64_t(k) + 1).B().I(SolverNode(ends.N1)).B().I(SolverNode(ends.N2)).B().I(LineRefNode[size_t(line)]).B();
    f.I(a.Material).B().I(a.Section).EndLine();
  }
}

// With ElementOrder 2 the ribs run downwards by their largest solver node number, otherwise
// upwards by their smallest. A rib on nodes 12, 15 and 13 is thus placed by 15 or by 12. The
// comparison is strict, so ribs with equal numbers rank as equal, as a sort requires.
bool TSzamElokObj::CompareRibOrder(int32_t a, int32_t b) const {
  const auto& ribs = window_.Calc.RibNodes;
  auto numbers = [&](int32_t line, bool largest) {
    int32_t v = SolverNode(ribs[size_t(line)].Nodes[0]);
    for (int k = 1; k < 3; ++k) {
      const int32_t s = SolverNode(ribs[size_t(line)].Nodes[k]);
      v = largest ? std::max(v, s) : std::min(v, s);
    }
    return v;
  };
  if (ElementOrder == 2) return numbers(a, true) > numbers(b, true);
  return numbers(a, false) < numbers(b, false);
}

void TSzamElokObj::SortRibs() {
  auto& list = window_.Elements.Ribs;
  if (!list.empty()) {
    SortValues(list, 0, list.size(), [this](int32_t p, int32_t q) { return CompareRibOrder(p, q); });
    // Flipped after each sort, so the next sort that reads ElementOrder runs the other way. An
    // empty list leaves it as it was.
    ElementOrder = ElementOrder == 2 ? 1 : 2;
  }
  TDBVonalObj& lines = window_.Database().Lines();
  auto& map = window_.Calc.RibMap;
  // Built for an empty list too, with slot 0 alone.
  map.assign(list.size() + 1, 0);
  for (size_t k = 0; k < list.size(); ++k) {
    TLineAttrRec a{};
    lines.GetAttr(list[k], a);
    if (a.ElementNumber < 1 || size_t(a.ElementNumber) > list.size()) RefuseEntity(12610, {list[k]});
    map[size_t(a.ElementNumber)] = int32_t(k) + 1;
  }
}

void TSzamElokObj::WriteRibs(TSolverInputFile& f) {
  const auto& list = window_.Elements.Ribs;
  if (list.empty()) return;
  TKorvDataBase& db = window_.Database();
  TDBVonalObj& lines = db.Lines();
  const int64_t sections = db.Sections().Count();
  f.Keyword("TBEAM");
  f.I(int64_t(list.size())).EndLine();
  for (size_t k = 0; k < list.size(); ++k) {
    const int32_t line = list[k];
    TLineAttrRec a{};
    lines.GetAttr(line, a);
    // Keeps the section number written below within the rib sections that WriteSections appended.
    if (a.ElementNumber < 1 || size_t(a.ElementNumber) > list.size()) RefuseEntity(12610, {line});
    const TCalcRibNodes& r = window_.Calc.RibNodes[size_t(line)];
    f.I(int64_t(k) + 1).B();
    for (const int32_t node : r.Nodes) f.I(SolverNode(node)).B();
    // The section goes by ElementNumber and not by k, because sorting moves the rib but not its
    // section. With 5 model sections, a rib with ElementNumber 2 sorted to the front is element 1
    // with section 7.
    f.I(LineRefNode[size_t(line)]).B().I(a.Material).B().I(sections + a.ElementNumber).B().EndLine();
  }
}

// Writes one load block: first the loads chained to each element, then one own-weight record per
// element if the pass asks for it. The caller's count comes from outside, so the loop has to pick
// loads by the same rule that counted them.
void TSzamElokObj::WriteLineLoads(TSolverInputFile& f, TLoadBlock block, int32_t count, int pass) {
  const TCalcElementLists& e = window_.Elements;
  const std::vector<int32_t>& list = block == TLoadBlock::Truss ? e.Trusses : block == TLoadBlock::Beam ? e.Beams : e.Ribs;
  // Beams by the window's count, trusses and ribs by their lists.
  if (block == TLoadBlock::Beam ? window_.BeamCount() <= 0 : list.empty()) return;
  const bool selfWeight = pass == 1 ? SelfWeightPass1 : SelfWeightPass2;
  // Added to the count in the block's head: 7 loads and 4 beams with own weight give 11.
  const int32_t weights = !selfWeight ? 0 : block == TLoadBlock::Beam ? window_.BeamCount() : int32_t(list.size());
  f.Keyword(block == TLoadBlock::Truss ? "TRUSS LOAD" : block == TLoadBlock::Beam ? "BEAM LOAD" : "TBEAM LOAD");
  f.I(count + weights).EndLine();
  if (window_.IsStopped()) return;
  TKorvDataBase& db = window_.Database();
  const TDBTeherObj& loads = db.Loads();
  TDBVonalObj& lines = db.Lines();
  const TCalcModelStores& c = window_.Calc;
  if (count > 0) {
    for (size_t k = 0; k < list.size(); ++k) {
      const int32_t line = list[k], element = int32_t(k) + 1;
      TLineAttrRec a{};
      lines.GetAttr(line, a);
      std::vector<int32_t> nodes;
      // Ribs give their three nodes in stored order, the other bars two nodes in the order their
      // element was written with.
      if (block == TLoadBlock::Rib) {
        for (const int32_t n : c.RibNodes[size_t(line)].Nodes) nodes.push_back(SolverNode(n));
      } else {
        TLineNodeRec ends = c.LineEnds[size_t(line)];
        if (StartEnd(lines, line, a) == 2) std::swap(ends.N1, ends.N2);
        nodes = {SolverNode(ends.N1), SolverNode(ends.N2)};
      }
      // The chain holds positions in LoadStore counted from 1, so the store must not change
      // between CollectLoads and this loop.
      for (const int32_t i : c.LineLoads[size_t(line)]) {
        TTeherRec r{};
        c.LoadStore.Get(i, &r);
        // A line's chain may mix loads of several blocks, and LoadBlockOf is also what
        // CollectLoads counted them by.
        if (LoadBlockOf(r) != block) continue;
        // The bar's own values, checked where a conversion divides by them.
        auto bar = [&](TMaterialRec& m, TSzelvenyRec& s, double& L) {
          if (a.Material < 1 || a.Material > db.Materials().Count() || a.Section < 1 ||
              a.Section > db.Sections().Count())
            RefuseEntity(12609, {line});
          db.Materials().GetMaterial(a.Material, m);
          db.Sections().GetRecord(a.Section, s);
          L = lines.GetLength(line);
        };
        auto refuse = [&] { RefuseEntity(12616, {i, r.Case}); };
        // Node-wise data: one line per node.
        auto nodeWise = [&](char type, const std::function<void(size_t)>& values) {
          LoadHead(f, element, r.Case, type);
          // The first node shares its line with the head, the others follow the blank
          // continuation.
          for (size_t n = 0; n < nodes.size(); ++n) {
            if (n > 0) f.Text(kContinuation);
            f.I(nodes[n]);
            values(n);
            f.EndLine();
          }
        };
        auto barTemperature = [&](double v) {
          // Catches what the zero tests on the divisors let through: a tiny divisor that overflows
          // the quotient, or a NaN.
          if (!std::isfinite(v)) refuse();
          nodeWise('T', [&](size_t) {
            f.B().E(v, 15);
            for (int z = 0; z < 5; ++z) f.B().I(0);
          });
        };
        auto beamTemperature = [&] {
          TMaterialRec m{};
          TSzelvenyRec s{};
          double L = 0;
          bar(m, s, L);
          // T0 is subtracted as the reference, while T1 and T2 belong to the two faces of the
          // section, T2 to the one the centroid distance is measured from.
          const double T0 = LoadSingle(r, 9), T1 = LoadSingle(r, 13), T2 = LoadSingle(r, 17);
          double v[3] = {0, 0, 0};
          if (LoadByte(r, 21) == 'Y') {
            if (!(s.Width > 0)) refuse();
            v[0] = T2 + (T1 - T2) * s.CentroidLeft / s.Width - T0;
            v[1] = (T1 - T2) / s.Width;
          } else {
            if (!(s.Height > 0)) refuse();
            // The temperature at the centroid by linear interpolation, less the reference. With T0
            // 10, T1 30, T2 20, a height of 0.5 and the centroid at 0.2, v[0] is 20 + 4 - 10 = 14
            // and the gradient v[2] is 10 / 0.5 = 20.
            v[0] = T2 + (T1 - T2) * s.CentroidBottom / s.Height - T0;
            v[2] = (T1 - T2) / s.Height;
          }
          nodeWise('T', [&](size_t) {
            for (const double x : v) f.B().E(x, 15);
          });
        };
        auto ends = [&](const TTeherRec& end) {
          // The type letter depends on the kind of the original load r, not on the converted
          // record passed in.
          nodeWise(block == TLoadBlock::Rib && r.Kind == 24 ? 'V' : 'F', [&](size_t n) {
            for (int q = 0; q < 6; ++q) {
              // Six singles per end, four bytes each: the first end from byte 9, the second from
              // byte 33. For a rib with 4 and 10 at its ends, the middle node gets 7.
              const double first = LoadSingle(end, 9 + 4 * q), second = LoadSingle(end, 33 + 4 * q);
              // A rib's middle node takes the mean of its ends.
              const double v = nodes.size() == 3 ? (n == 0 ? first : n == 2 ? second : (first + second) / 2)
                                                  : (n == 0 ? first : second);
              f.B().E(v, 15);
            }
          });
        };
        switch (r.Kind) {
          // These kinds are first turned into end forces in a blank record, which has the layout
          // that ends() reads.
          case 3: case 4: case 20: case 23: {
            TTeherRec end{};
            loads.BarLoadToEndForces(r, end);
            ends(end);
            break;
          }
          case 24: {
            TTeherRec local{};
            loads.LoadToElementSystem(r, local);
            ends(local);
            break;
          }
          // Kind 8 already holds its values per end and needs no conversion.
          case 8: ends(r); break;
          case 9: case 13: case 21:
            LoadHead(f, element, r.Case, 'G');
            f.E(LoadSingle(r, 9), 15).EndLine();
            break;
          case 10: barTemperature(LoadSingle(r, 13) - LoadSingle(r, 9)); break;
          // A force is replaced by the temperature change that causes the same strain, with the
          // sign reversed: AlphaT 1e-5, Ex 2e8 and A 0.01 give a divisor of 20, so a force of 100
          // becomes -5.
          case 6: case 11: {
            TMaterialRec m{};
            TSzelvenyRec s{};
            double L = 0;
            bar(m, s, L);
            const double divisor = m.AlphaT * m.Ex * s.A;
            if (divisor == 0) refuse();
            barTemperature(-LoadSingle(r, 9) / divisor);
            break;
          }
          // A change of length becomes a temperature change: 0.001 on a bar of length 5 with
          // AlphaT 1e-5 gives 20.
          case 7: case 12: {
            TMaterialRec m{};
            TSzelvenyRec s{};
            double L = 0;
            bar(m, s, L);
            const double divisor = L * m.AlphaT;
            if (divisor == 0) refuse();
            barTemperature(LoadSingle(r, 9) / divisor);
            break;
          }
          case 5: case 22: beamTemperature(); break;
          default:
            // Counted for this block: never left out without a word.
            RefuseEntity(12613, {i, r.Case});
        }
      }
    }
  }
  // Own weight goes to case 1 with factor 1, for elements 1 to weights. It stands outside the test
  // on count, so it is written even when the block has no other loads.
  for (int32_t k = 1; k <= weights; ++k) {
    LoadHead(f, k, 1, 'G');
    f.I(1, 15).EndLine();
  }
}

void TSzamElokObj::WriteTrussLoads(TSolverInputFile& f, int32_t count, int pass) {
  WriteLineLoads(f, TLoadBlock::Truss, count, pass);
}

void TSzamElokObj::WriteBeamLoads(TSolverInputFile& f, int32_t count, int pass) {
  WriteLineLoads(f, TLoadBlock::Beam, count, pass);
}

void TSzamElokObj::WriteRibLoads(TSolverInputFile& f, int32_t count, int pass) {
  WriteLineLoads(f, TLoadBlock::Rib, count, pass);
}

// Shared by the static run of type 0 and the first file of types 3 and 4. UnitFunction has to be
// set before this is called.
void TSzamElokObj::WriteLinearControl(TSolverInputFile& f) {
  f.Keyword("STATIC ANALYSIS CONTROL");
  f.I(0).I(0).I(2).I(0).I(1).I(0, 20).E(0.001, 20).E(0.001, 20).I(UnitFunction).I(1).I(1).EndLine();
}

void TSzamElokObj::WriteAnalysisControl() {
  const TSzamParamRec& params = window_.Params();
  const uint8_t type = params.Type;
  auto byte = [&](int offset) { return reinterpret_cast<const uint8_t*>(&params)[offset]; };
  auto int32 = [&](int offset) {
    int32_t v;
    // Copied because the record's fields lie at odd offsets such as 5 and 9.
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&params) + offset, 4);
    return v;
  };
  auto real = [&](int offset) {
    double v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&params) + offset, 8);
    return v;
  };
  // An eigenvalue run: its line in the second file for types 3 and 4.
  auto eigen = [&](TSolverInputFile& f) {
    const int32_t n = int32(9);
    // Twice n up to n = 8, then n + 8: 5 gives 10 and 10 gives 18. Type 2 adds 2 more, making 12
    // and 20.
    const int32_t subspace = std::min(2 * n, n + 8) + (type == 2 ? 2 : 0);
    if (type == 4) {
      f.Keyword("BUCKLING ANALYSIS CONTROL");
      f.I(0).I(int32(31)).I(int32(5)).I(n).I(subspace);
    } else {
      const uint8_t mass = byte(29);
      f.Keyword("MODAL ANALYSIS CONTROL");
      // The mass byte is recoded: 0 is written as 1, 1 as 2, and anything else as 0.
      f.I(type == 3 ? 1 : 0).I(int32(31)).I(mass == 0 ? 1 : mass == 1 ? 2 : 0).I(byte(30) ? 1 : 0).I(int32(5));
      f.I(n).I(subspace);
    }
    f.E(real(13), 20).E(real(21), 20).EndLine();
  };
  switch (type) {
    case 0: WriteLinearControl(File1); break;
    case 1: {
      TSolverInputFile& f = File1;
      const bool displacement = byte(5) == 1;
      f.Keyword("STATIC ANALYSIS CONTROL");
      f.I(byte(61) ? 1 : 0).B();
      f.I(!NonlinearBehaviour ? 0 : window_.NonlinearWithReinforcement ? 2 : 1).B();
      f.I(displacement ? 1 : 2).B().I(int32(30)).B().I(int32(26)).B();
      // Each pair is a flag byte and the offset of its value. A flag that is off still writes a
      // zero of the same width, so the later fields keep their columns.
      for (const auto& [flag, offset] : {std::pair{58, 34}, std::pair{59, 42}, std::pair{60, 50}}) {
        if (byte(flag)) f.E(real(offset), 20).B();
        else f.I(0, 20).B();
      }
      // Valid only after WriteCurves has run for type 1, which sets it.
      f.I(LoadStepCurve).B();
      if (displacement) {
        const int32_t node = int32(6);
        // Tested against the model's node count before SolverNode translates the number.
        if (node < 1 || node > int32_t(window_.Database().Nodes().Count())) RefuseEntity(12615, {node});
        f.I(SolverNode(node)).B().I(int32(10)).B();
      } else {
        f.I(0).B().I(0).B();
      }
      f.EndLine();
      break;
    }
    case 2: eigen(File1); break;
    case 3: case 4:
      WriteLinearControl(File1);
      eigen(File2);
      break;
    default: break;
  }
}
