// The beam step of the result processing: internal forces and displacements
// at the result sections of every beam, from the solver's end forces, the
// loads between the ends and the displacements of the end nodes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "analysis/BeamSectionDisplacements.h"
#include "analysis/BeamSectionForces.h"
#include "analysis/CalcWindow.h"
#include "analysis/SzamFeld.h"
#include "analysis/WorkStores.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/IndexedFile.h"
#include "foundation/stores/PackedField.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "results/store/KvEredmFile.h"
#include "sections/SzelvenyRec.h"

namespace {

constexpr int32_t kTextBeams = 2926;
constexpr int32_t kSectionBytes = 28;  // x, then six singles
// Byte offsets of two doubles within an increment record; they are copied out with memcpy because
// a byte buffer promises no alignment.
constexpr int kIncrementLoadFactor = 8, kIncrementConvergence = 24;
constexpr int kParamShapeCheck = 62;

using TSectionRec = std::array<float, 7>;
// The array is handed to the stores as raw bytes, so it must be exactly seven singles long.
static_assert(sizeof(TSectionRec) == kSectionBytes);

// Each row of the frame is one bar axis in global components, so the dot product with row i gives
// local component i.
std::array<double, 3> Turned(const TLocalFrame& m, const double v[3]) {
  std::array<double, 3> r{};
  for (size_t i = 0; i < 3; ++i) r[i] = m[i].x * v[0] + m[i].y * v[1] + m[i].z * v[2];
  return r;
}

// Six components (translations, rotations) of a global record in bar axes.
std::array<double, 6> ToBarAxes(const TLocalFrame& m, const std::array<float, 6>& g) {
  const double t[3] = {g[0], g[1], g[2]}, r[3] = {g[3], g[4], g[5]};
  const auto a = Turned(m, t), b = Turned(m, r);
  return {a[0], a[1], a[2], b[0], b[1], b[2]};
}


// What the loads of one (result, beam) leave for the displacements.
struct TBarLoadTerms : TBeamLoadTerms {
  // Both count from 1; a 0 in either one means that BeamSectionDisplacements adds no jump.
  int section = 0, component = 0;
  double value = 0;
};

}  // namespace

// For each result and beam the end forces become a working list of points, the loads act on that
// list, and its sections are stored; the displacements are then integrated from the same list.
// Forces and displacements are appended in step, result by result and beam by beam, so one index
// entry serves both stores. A change that skips or reorders one of them breaks
// StraightenBeamShapes and the stored index.
void TSzamFeldObj::StoreBeamResults() {
  TCalcWindow& w = window_;
  TCalcWorkStores& work = *w.Work;
  TKorvDataBase& db = w.Database();
  TPackedFile& file = *db.ResultFile();
  const TDBVonalObj& lines = db.Lines();
  const int32_t beams = w.BeamCount();
  if (beams <= 0) return;
  w.ShowMessageRange(ProgramText(kTextBeams), 0);
  // A destructor clears the message, so it also goes on the early return below and when a store
  // raises.
  struct TClear {
    TCalcWindow& w;
    ~TClear() { w.ShowMessageRange(std::string(), 0); }
  } clear{w};

  // The beams and their sections as the writer chose them; a window the
  // writer did not prepare gets each beam's ends.
  if (int32_t(w.BeamLines.size()) != beams + 1) {
    // Slot 0 is a filler: beams count from 1, so a prepared list has one entry more than there are
    // beams.
    w.BeamLines.assign(1, 0);
    w.BeamPositions.assign(1, {});
    for (int64_t line = 1; line <= lines.Count(); ++line) {
      if (lines.GetKind(line) != lkBeam) continue;
      w.BeamLines.push_back(int32_t(line));
      w.BeamPositions.push_back({0.0f, float(lines.GetLength(line))});
    }
    // If the model's beam lines do not match the solver's count, the end forces cannot be assigned
    // to lines, and nothing is stored.
    if (int32_t(w.BeamLines.size()) != beams + 1) return;
  }

  const bool nonlinear = w.AnalysisType() == 1;
  // The solver leaves one record per beam and result, so 12 records for 3 beams mean 4 results.
  const int64_t results = work.BeamForces.Count() / beams;
  const int32_t nodes = work.NodeCount;
  const TGravityRec gravity = db.Gravity;
  const TDBTeherObj& loads = db.Loads();
  const TCalcModelStores& calc = w.Calc;

  TByteIndexFile sections;
  sections.CreateSimple(5, kSectionBytes);
  TSwapFile displacements;
  displacements.CreatePaged(kSectionBytes, 4096);

  // The line chains hold the loads of every case: sorted once by result
  // and line, so that each (result, beam) walks only its own.
  using TLineLoad = std::pair<int32_t, int32_t>;  // line, load
  // Slots 1 to results serve the linear cases; slot 0 holds the loads of a second-order pass,
  // which all its increments share.
  std::vector<std::vector<TLineLoad>> resultLoads(size_t(std::max<int64_t>(results, 0)) + 1);
  for (size_t line = 1; line < calc.LineLoads.size(); ++line)
    for (const int32_t i : calc.LineLoads[line]) {
      TTeherRec load{};
      if (!calc.LoadStore.Get(i, &load)) continue;
      if (nonlinear) {
        if (load.Case == 1) resultLoads[0].push_back({int32_t(line), i});
      } else if (load.Case >= 1 && load.Case <= results) {
        resultLoads[size_t(load.Case)].push_back({int32_t(line), i});
      }
    }
  for (auto& list : resultLoads)
    std::stable_sort(list.begin(), list.end(), [](const TLineLoad& a, const TLineLoad& b) { return a.first < b.first; });

  bool shapeFailed = false;
  for (int64_t r = 1; r <= results; ++r) {
    // A second-order pass scales its one case's loads to each increment.
    const std::vector<TLineLoad>& loadsOfResult = resultLoads[nonlinear ? 0 : size_t(r)];
    // These values stay in force when the increment has no record: loads unscaled, and no
    // tolerance in the shape check.
    double loadFactor = 1, convergence = 0;
    if (nonlinear) {
      uint8_t inc[kIncrementBytes] = {};
      if (work.Increments.Get(r, inc)) {
        std::memcpy(&loadFactor, inc + kIncrementLoadFactor, 8);
        std::memcpy(&convergence, inc + kIncrementConvergence, 8);
      }
    }
    for (int32_t b = 1; b <= beams; ++b) {
      const int32_t line = w.BeamLines[size_t(b)];
      TLineInfoRec info{};
      lines.GetLineInfo(line, info);
      const TLineAttrRec& a = info.Attr;
      std::vector<double> positions(w.BeamPositions[size_t(b)].begin(), w.BeamPositions[size_t(b)].end());
      // Without chosen sections the beam still gets its two ends, so back() is valid.
      if (positions.empty()) positions = {0.0, lines.GetLength(line)};
      // The last section's position, not the line's length, is the length that relative load
      // positions refer to.
      const double L = positions.back();
      TLocalFrame frame;
      lines.GetLocalSystem(line, frame);

      // End forces: both halves are internal forces.
      std::array<float, 12> ends{};
      // Records run beam by beam within each result: with 3 beams, result 2 and beam 1 read record
      // 4.
      work.BeamForces.Get((r - 1) * beams + b, ends.data());
      std::array<double, 6> first{}, last{};
      for (size_t k = 0; k < 6; ++k) first[k] = ends[k], last[k] = ends[6 + k];
      // Sections stand at the even indexes of the list and the points between them at the odd
      // ones; the storing and the integration below rely on this.
      std::vector<TBeamPoint> list = BeamWorkingList(positions, first, last);
      const TBeamBed bed{Val(a.Beam.Bed[0]), Val(a.Beam.Bed[1]), Val(a.Beam.Bed[2])};
      // The list is completed from the end forces and the bed before the loads act on it one by
      // one.
      BeamBedShears(list, bed);
      BeamSectionsWithoutLoads(list, L);

      TBarLoadTerms terms;
      // The comparison looks at the line alone, so the 0 in the key matches any load number.
      const auto own = std::equal_range(loadsOfResult.begin(), loadsOfResult.end(), TLineLoad{line, 0},
                                        [](const TLineLoad& a, const TLineLoad& b) { return a.first < b.first; });
      for (auto it = own.first; it != own.second; ++it) {
        TTeherRec load{};
        if (!calc.LoadStore.Get(it->second, &load)) continue;
        if (nonlinear) {
          // Scaling comes before the switch so that temperature, length change and the other kinds
          // follow the increment too.
          TTeherRec scaled{};
          TDBTeherObj::ScaleLoad(load, scaled, loadFactor);
          load = scaled;
        }
        switch (load.Kind) {
          case 3: {
            TTeherRec local{};
            loads.LoadToElementSystem(load, local);
            // A negative position is a fraction of the length: -0.25 on a bar of 8 gives 2.
            const double p = LoadSingle(local, 33);
            std::array<double, 6> f{};
            for (size_t k = 0; k < 6; ++k) f[k] = LoadSingle(local, 9 + 4 * int(k));
            BeamPointLoadEffect(list, f, p < 0 ? -p * L : p, L, bed);
            break;
          }
          case 4: {
            TTeherRec local{};
            loads.LoadToElementSystem(load, local);
            double x1 = LoadSingle(local, 58), x2 = LoadSingle(local, 62);
            // One negative value makes both relative, because a fraction of 0 carries no sign: 0
            // and -0.5 on a bar of 6 give 0 and 3.
            if (x1 < 0 || x2 < 0) x1 = -x1 * L, x2 = -x2 * L;
            const std::array<double, 3> q1{LoadSingle(local, 9), LoadSingle(local, 13), LoadSingle(local, 17)};
            const std::array<double, 3> q2{LoadSingle(local, 33), LoadSingle(local, 37), LoadSingle(local, 41)};
            BeamSpanLoadEffect(list, q1, q2, x1, x2, L, bed);
            // With this byte set the load also covers the rest of the bar: it rises from zero at
            // the start to q1 at x1 and falls from q2 at x2 to zero at the end.
            if (LoadByte(local, 67) != 0) {
              const std::array<double, 3> zero{};
              BeamSpanLoadEffect(list, zero, q1, 0, x1, L, bed);
              BeamSpanLoadEffect(list, q2, zero, x2, L, L, bed);
            }
            break;
          }
          case 5:
            // Assigned, not added: of several such loads the last one counts, whereas kinds 6 and
            // 7 below are summed.
            terms.T1 = LoadSingle(load, 9), terms.T2 = LoadSingle(load, 13), terms.T3 = LoadSingle(load, 17);
            terms.axisY = LoadByte(load, 21) == 'Y';
            break;
          case 6: terms.P += LoadSingle(load, 9); break;
          case 7: terms.dL += LoadSingle(load, 9); break;
          case 9: {
            const double weight = lines.GetUnitWeight(line) * LoadSingle(load, 9) * gravity.Acceleration / 1000;
            // The weight acts along the global gravity direction and must be turned into bar axes
            // before it is spread evenly over the whole bar.
            const double g[3] = {weight * gravity.Direction[0], weight * gravity.Direction[1],
                                 weight * gravity.Direction[2]};
            const std::array<double, 3> q = Turned(frame, g);
            BeamSpanLoadEffect(list, q, q, 0, L, L, bed);
            break;
          }
          case 20: {
            TTeherRec m = load;
            // A line stored in the opposite sense has its record reversed first, so that the
            // position counts from the bar's start.
            if (info.StartEnd != 1) lines.ReverseLoadRecord(load, m);
            const double stored = LoadSingle(m, 33);
            const double at = stored < 0 ? -stored * L : stored;
            terms.section = 0;
            // The first point beyond the load gives the section where the jump begins. With
            // sections at 0, 2, 2 and 4 and a load at 2, the first larger x is at index 5, so the
            // result is section 3, the second of the twins. A load at the bar's end finds no such
            // point and leaves 0.
            for (size_t i2 = 0; i2 + 1 < list.size(); ++i2)
              if (list[i2].x > at) {
                terms.section = int(i2 / 2) + 1;
                break;
              }
            terms.component = 0;
            // Just the first component that is not zero is used; a record of zeros leaves
            // component 0 and so has no effect.
            for (int k = 0; k < 6; ++k)
              if (LoadSingle(m, 9 + 4 * k) != 0) {
                terms.component = k + 1;
                terms.value = LoadSingle(m, 9 + 4 * k);
                break;
              }
            break;
          }
          default: break;
        }
      }

      // The sections of the working list, stored.
      uint8_t header[5] = {};
      // An entry is added for each beam of each result in loop order, from which
      // StraightenBeamShapes works out both numbers again.
      const int64_t entry = sections.Add(header);
      std::vector<TSectionRec> records(positions.size());
      for (size_t s = 0; s < positions.size(); ++s) {
        // The points between sections serve the integration and are not stored.
        const TBeamPoint& p = list[2 * s];
        records[s][0] = float(p.x);
        for (size_t k = 0; k < 6; ++k) records[s][k + 1] = float(p.F[k]);
      }
      sections.AddSubItems(entry, int64_t(records.size()), records.data());

      // Deformations.
      TMaterialRec m{};
      db.Materials().GetMaterial(a.Material, m);
      TSzelvenyRec sec{};
      db.Sections().GetRecord(a.Section, sec);
      TBeamDeformation d;
      d.s = BeamCompliances(m.Ex, m.Poisson, {sec.A, sec.Ay, sec.Az, sec.It, sec.Iy, sec.Iz});
      // The axis of the temperature difference chooses the matching depth of the section and the
      // matching distance of its centroid.
      BeamLoadStrains(terms, m.AlphaT, d.s[0], terms.axisY ? sec.Width : sec.Height,
                      terms.axisY ? sec.CentroidLeft : sec.CentroidBottom, L, d);
      d.Section = terms.section, d.Component = terms.component, d.Value = terms.value;
      // The release records follow the stored ends of the line; for a line that starts at end 2
      // they are swapped to match the bar's start and end.
      const TEndReleaseRec* S = a.Beam.Ends[info.StartEnd == 2 ? 1 : 0];
      const TEndReleaseRec* Eend = a.Beam.Ends[info.StartEnd == 2 ? 0 : 1];
      for (size_t k = 0; k < 6; ++k) {
        const auto fixed = [&](const TEndReleaseRec& e) {
          // In a second-order run an end with a limit moment counts as free, since it need not
          // follow its node.
          return e.Connection == 0 && !(nonlinear && Val(e.LimitMoment) != 0);
        };
        d.FixedStart[k] = fixed(S[k]);
        d.FixedEnd[k] = fixed(Eend[k]);
      }
      std::array<float, 6> gA{}, gB{};
      // A node number out of range leaves zeros, so that end is treated as not displaced.
      if (info.StartNode >= 1 && info.StartNode <= nodes) work.NodeDisplacements.Get((r - 1) * nodes + info.StartNode, gA.data());
      if (info.EndNode >= 1 && info.EndNode <= nodes) work.NodeDisplacements.Get((r - 1) * nodes + info.EndNode, gB.data());
      d.dA = ToBarAxes(frame, gA);
      d.dB = ToBarAxes(frame, gB);
      d.Nonlinear = nonlinear;
      d.BedY = bed.ky != 0, d.BedZ = bed.kz != 0;
      // The list must hold all load effects by now, because the strains are integrated from its
      // forces.
      const std::vector<std::array<double, 6>> D = BeamSectionDisplacements(list, d);
      for (size_t s = 0; s < D.size(); ++s) {
        TSectionRec rec{};
        rec[0] = float(positions[s]);
        // A value that is infinite or not a number is stored as zero.
        for (size_t k = 0; k < 6; ++k) rec[k + 1] = std::isfinite(D[s][k]) ? float(D[s][k]) : 0.0f;
        displacements.Append(rec.data());
      }
      // A second-order shape that has left its nodes is not shown.
      if (nonlinear && !shapeFailed && !D.empty()) {
        auto length = [](double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); };
        const double a1 = length(d.dA[0], d.dA[1], d.dA[2]), b1 = length(d.dB[0], d.dB[1], d.dB[2]);
        const double a2 = length(D.front()[0], D.front()[1], D.front()[2]);
        const double b2 = length(D.back()[0], D.back()[1], D.back()[2]);
        // Node and bar end are compared by the length of their displacement. A convergence of
        // 0.0002 allows a difference of 0.002; one above 0.001 fails the check by itself.
        if (std::fabs(a1 - a2) > 10 * convergence || std::fabs(b1 - b2) > 10 * convergence || convergence > 0.001)
          shapeFailed = true;
      }
    }
    ProcessMessages();
  }

  // One failed beam straightens the shapes of all beams in all results, which is why this waits
  // until both stores are complete.
  if (shapeFailed) StraightenBeamShapes(sections, displacements);
  // Written in both cases, so that a flag already in the parameters does not outlive this run.
  reinterpret_cast<uint8_t*>(&w.RunParams())[kParamShapeCheck] = shapeFailed ? 1 : 0;

  if (!nonlinear) {
    // The seismic combinations change the stores and therefore come before the saving.
    CombineSeismicCases(sections, displacements);
    sections.SaveToPacked(file, rblk::kBeamIndex, rblk::kBeamForces);
    displacements.SaveToPacked(file, rblk::kBeamDisplacements);
  } else if (!w.MultiPass) {
    AppendIndexed(sections, rblk::kBeamIndexII, rblk::kBeamForcesII, kSectionBytes);
    file.AppendSwapFile(rblk::kBeamDisplacementsII, displacements);
  } else {
    StoreBeamPass(sections, displacements);
  }
  db.ResetResultScales(9, 14);
  db.ResetResultScales(1, 8);
  // RunAnalysis reads this flag when the window closes and then writes the reset scales to the
  // model file.
  w.ModelSettingsChanged = true;
}

// Stores one pass of a run with several. The pass's own sections go to the file if the window
// keeps them; then the design code may replace the stores with an extra result, which is appended
// as well.
void TSzamFeldObj::StoreBeamPass(TByteIndexFile& sections, TSwapFile& displacements) {
  TCalcWindow& w = window_;
  TPackedFile& file = *w.Database().ResultFile();
  TDBSzabvanyObj& code = w.Database().DesignCode();
  TSwapFile& index = sections.IndexStore();
  // Storing shifts the index's first records; the code reads them as the
  // pass made them.
  auto append = [&] {
    TSwapFile copy;
    copy.Create(index.RecordSize());
    copy.AppendFrom(index, 1, index.Count());
    AppendIndexed(sections, rblk::kBeamIndexII, rblk::kBeamForcesII, kSectionBytes);
    file.AppendSwapFile(rblk::kBeamDisplacementsII, displacements);
    index.Clear();
    index.AppendFrom(copy, 1, copy.Count());
  };
  if (w.KeepsPassResult()) append();
  const bool last = w.Pass == w.PassCount;
  // The code may put results of its own into the stores: displacements
  // only, so their forces are zero and the index reaches both blocks alike.
  int32_t pass = w.Pass;
  if (code.ProcessExtraCase(&pass, &index, &displacements)) {
    TSwapFile& forces = sections.DataStore();
    forces.Clear();
    // One zero force record per displacement record keeps both blocks equally long.
    if (displacements.Count() > 0) forces.ZeroRange(1, displacements.Count());
    AppendIndexed(sections, rblk::kBeamIndexII, rblk::kBeamForcesII, kSectionBytes);
    file.AppendSwapFile(rblk::kBeamDisplacementsII, displacements);
  } else if (last) {
    // A code without section results of its own: the last pass's sections
    // stand for each of its extra results, so that every stored result has
    // its beams.
    for (int32_t i = 0; i < code.ExtraResultCount(); ++i) append();
  }
  // The code's choice of governing results is complete only after the last pass.
  if (last)
    if (TSwapFile* which = code.AuxStore(3)) which->SaveToPacked(file, rblk::kGoverningBeamsII);
}

// Replaces each stored displacement by a straight line between the displacements of the beam's two
// nodes, in bar axes. Positions and record numbers stay as they are, so the index remains valid.
void TSzamFeldObj::StraightenBeamShapes(const TByteIndexFile& sections, TSwapFile& displacements) {
  TCalcWindow& w = window_;
  TCalcWorkStores& work = *w.Work;
  const TDBVonalObj& lines = w.Database().Lines();
  const int32_t beams = w.BeamCount(), nodes = work.NodeCount;
  for (int64_t entry = 1; entry <= sections.Count(); ++entry) {
    // Undoes the order of storing: with 3 beams, entry 7 is result 3, beam 1.
    const int64_t r = (entry - 1) / beams + 1;
    const int32_t b = int32_t((entry - 1) % beams) + 1;
    const int32_t line = w.BeamLines[size_t(b)];
    TLineInfoRec info{};
    lines.GetLineInfo(line, info);
    TLocalFrame frame;
    lines.GetLocalSystem(line, frame);
    std::array<float, 6> gA{}, gB{};
    if (info.StartNode >= 1 && info.StartNode <= nodes) work.NodeDisplacements.Get((r - 1) * nodes + info.StartNode, gA.data());
    if (info.EndNode >= 1 && info.EndNode <= nodes) work.NodeDisplacements.Get((r - 1) * nodes + info.EndNode, gB.data());
    const auto dA = ToBarAxes(frame, gA), dB = ToBarAxes(frame, gB);
    const double chord = lines.GetLength(line);
    int64_t first = 0, count = 0;
    sections.GetEntry(entry, first, count);
    for (int64_t s = 0; s < count; ++s) {
      TSectionRec rec{};
      // The index of the force sections also finds the displacements, as both stores were filled
      // in step.
      displacements.Get(first + s, rec.data());
      // A line without length takes the start node's values throughout.
      const double t = chord > 0 ? rec[0] / chord : 0;
      for (size_t k = 0; k < 6; ++k) rec[k + 1] = float(dA[k] + t * (dB[k] - dA[k]));
      displacements.Put(first + s, rec.data());
    }
  }
}

// Appends a store behind the records already in the file. The first four bytes of each header hold
// the first data record, which must be moved on by the number already there: with 40 records
// present, 1 becomes 41. The store's own index is changed by this, so a second call with the same
// store needs the old index put back.
void TSzamFeldObj::AppendIndexed(TIndexedFile& store, uint16_t indexBlock, uint16_t dataBlock, int32_t dataBytes) {
  TPackedFile& file = *window_.Database().ResultFile();
  // Must be read before the data block grows, or the shift would include the new records.
  const int32_t before = file.GetBlockRecordCount(dataBlock, dataBytes);
  for (int64_t i = 1; i <= store.Count(); ++i) {
    uint8_t header[5];
    store.GetItem(i, header);
    int32_t first = 0;
    std::memcpy(&first, header, 4);
    first += before;
    std::memcpy(header, &first, 4);
    store.PutItem(i, header);
  }
  file.AppendSwapFile(indexBlock, store.IndexStore());
  file.AppendSwapFile(dataBlock, store.DataStore());
}
