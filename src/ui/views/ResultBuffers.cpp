// The value buffers of a view: the shown component of every node, line and
// surface element, layer after layer, read from the result objects.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/TextHelpers.h"
#include "ui/views/ResultWalk.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/TaskDesktop.h"
#include "ui/views/ViewData.h"

namespace {

// Values this close to 0 are stored as 0 in line lists and surface records.
float Tiny(float v) { return std::fabs(v) < 1e-16f ? 0.0f : v; }
// Unlike Tiny, this also clears a value of exactly 1e-16f. A NaN fails both comparisons and passes
// through either function unchanged.
float TinyOrEqual(float v) { return std::fabs(v) <= 1e-16f ? 0.0f : v; }

// Gathers one component's values for a view. A group's method goes layer by layer and, within a
// layer, through the elements in number order, and gives each one a record even when it has no
// value, because readers find a record by layer x count + number. The Add methods fill chunks and
// Flush appends them to the view's buffers, so the caller must end with a Flush. View, database
// and topology are held by reference and must outlive the walk.
class TBufferWalk {
 public:
  // Records gathered before they are written: a few hundred kilobytes that
  // stay in the cache, rather than a copy of a whole layer.
  static constexpr size_t kChunk = 16384;

  // Missing design results are replaced by a substitute object, so the methods use design without
  // a null test. The results pointer may stay null and has to be tested before each call.
  TBufferWalk(TViewData& view, TKorvDataBase& db, TResultTopology& topology)
      : v(view), db(db), results(view.ResultObjects),
        design(view.DesignResults ? *view.DesignResults : NoDesignResults()), topology(topology) {
    // Counted once for the whole walk. Loops and layer offsets rest on these two numbers, so the
    // model must not gain or lose nodes or surfaces until the walk ends.
    nodes = db.Nodes().Count();
    surfaces = db.SurfaceCount();
    nodeValues.resize(kChunk);
    lineEntries.resize(kChunk);
    // Three points a line is only the starting room; AddLine enlarges it when beams bring more
    // sections.
    linePoints.resize(kChunk * 3);
    surfaceRecords.resize(kChunk);
  }
  // Room in the buffer the group fills (0 nodes, 1 lines, 2 surfaces; nodes
  // also for groups that fill all three) for every layer at once, so that
  // the buffers are never copied while they grow.
  void Reserve(int32_t buffer, int32_t layers) {
    const int64_t lineCount = db.Lines().Count();
    if (buffer == 0) v.NodeValues.Reserve(nodes * layers);
    if (buffer <= 1) {
      v.LineValues.IndexStore().Reserve(lineCount * layers);
      // An estimate rather than a bound: 100 lines in 2 layers reserve 200 entries and 600 points,
      // and beams with many sections may go beyond that.
      v.LineValues.DataStore().Reserve(lineCount * layers * 3);
    }
    if (buffer == 0 || buffer == 2) v.SurfaceValues.Reserve(surfaces * layers);
  }

  // One line entry, its points appended in order; entries and points are
  // written a chunk at a time by Flush. The chunks are filled in place: the
  // vectors only hold the room.
  void AddLine(const TLineValuePoint* points, size_t n) {
    // A null list gives an empty run, which still takes an entry so that the line numbering holds.
    // Longer lists are cut to 255 points because the entry keeps its count in one byte.
    n = points ? std::min(n, kLineValueMaxPoints) : 0;
    // Read only at the first entry of a chunk: the data store does not grow again before Flush, so
    // the later entries count on from the same base.
    if (entryCount == 0) lineBase = v.LineValues.SubItemTotal();
    if (pointCount + n > linePoints.size()) linePoints.resize(std::max(2 * linePoints.size(), pointCount + n));
    // First counts from 1: with 100 points stored and 6 gathered, the new run starts at record
    // 107. Both label flags start cleared.
    lineEntries[entryCount++] = {int32_t(lineBase + int64_t(pointCount) + 1), uint8_t(n), 0, 0};
    TLineValuePoint* to = linePoints.data() + pointCount;
    for (size_t k = 0; k < n; ++k) to[k] = points[k];
    pointCount += n;
    // Only the number of entries triggers the write; the points have no limit of their own, as
    // their room grows above.
    if (entryCount >= kChunk) Flush();
  }
  void AddLine(const std::vector<TLineValuePoint>& p) { AddLine(p.data(), p.size()); }
  // With tiny false the nine values are stored exactly as given, which suits codes and values
  // already cleared by the caller.
  void AddSurface(const float (&values)[9], bool tiny) {
    TFelRajzRec& r = surfaceRecords[surfaceCount++];
    for (int k = 0; k < 9; ++k) r.Values[k] = tiny ? Tiny(values[k]) : values[k];
    if (surfaceCount >= kChunk) Flush();
  }
  void AddNode(float x) {
    nodeValues[nodeCount++] = x;
    if (nodeCount >= kChunk) Flush();
  }
  // Writes what was gathered after what the buffers hold.
  void Flush() {
    // Records count from 1, so Count() + 1 is the first free one. With nothing gathered no store
    // is touched, so a Flush right after a full chunk does no harm.
    if (nodeCount > 0) v.NodeValues.PutRange(v.NodeValues.Count() + 1, int64_t(nodeCount), nodeValues.data());
    if (entryCount > 0) {
      TVonRajzPufObj& b = v.LineValues;
      // The points must land exactly at lineBase + 1, because the entries written next already
      // carry numbers counted from there. Nothing else may append to the data store while a chunk
      // is open.
      if (pointCount > 0) b.DataStore().PutRange(lineBase + 1, int64_t(pointCount), linePoints.data());
      b.IndexStore().PutRange(b.Count() + 1, int64_t(entryCount), lineEntries.data());
    }
    if (surfaceCount > 0)
      v.SurfaceValues.PutRange(v.SurfaceValues.Count() + 1, int64_t(surfaceCount), surfaceRecords.data());
    // The vectors keep their size, and only the counters go back to 0. The next AddLine therefore
    // reads a new lineBase.
    nodeCount = entryCount = pointCount = surfaceCount = 0;
  }
  // Every count other than 3 is taken as 4, which keeps 2n + 1 result points within the nine
  // places of a record.
  int32_t CornerCount(int64_t s, uint8_t* kind = nullptr) const {
    TSurfaceRec r{};
    db.Surfaces().GetSurface(s, r);
    if (kind) *kind = r.Kind;
    return r.CornerCount == 3 ? 3 : 4;
  }
  // Values of 2n + 1 result points into the nine of a record.
  template <class Get>
  void PointsToRecord(int32_t corners, Get&& get, float (&out)[9]) const {
    // A triangle fills places 0 to 6, with its centre at 6, and leaves 7 and 8 at zero; with four
    // corners the centre is at 8.
    std::fill(std::begin(out), std::end(out), 0.0f);
    for (int32_t p = 0; p < 2 * corners + 1; ++p) out[p] = get(p);
  }

  void Displacements(int32_t group, int32_t id, int32_t layers);
  void BarForces(int32_t id, int32_t layers);
  void BarStresses(int32_t id);
  void SurfaceForces(int32_t id, int32_t layers);
  void Variations(int32_t id, int32_t layers);
  void NodeSupports(int32_t id, int32_t layers);
  void LineSupportsAndBeds(int32_t id, int32_t layers);
  void SurfaceBeds(int32_t id, int32_t layers);
  void TwoPointLines(uint8_t kind, int32_t id, int32_t layers);
  void SurfaceStresses(int32_t id, int32_t layers);
  void Reinforcement(int32_t id, int32_t layers, bool second);
  void PlacedReinforcement(int32_t id, int32_t layers);
  void CheckCodes();
  void ReinforcementCheck(int32_t id, int32_t layers);
  void Cracks(int32_t id);
  void SteelDesign(int32_t id, int32_t layers);
  void BedModuli(int32_t id, int32_t layers);

  TViewData& v;
  TKorvDataBase& db;
  const TViewResultObjects* results;
  const TViewDesignResults& design;
  // The line table is gathered only by the walks over lines.
  TResultTopology& topology;
  int64_t nodes = 0, surfaces = 0;
  std::vector<float> nodeValues;
  std::vector<TLineValueEntry> lineEntries;
  std::vector<TLineValuePoint> linePoints;
  // Points in the data store when the open chunk got its first entry; meaningful only while
  // entryCount is above 0.
  int64_t lineBase = 0;
  std::vector<TFelRajzRec> surfaceRecords;
  // What the chunks hold.
  size_t nodeCount = 0, entryCount = 0, pointCount = 0, surfaceCount = 0;
};

// Fills all three buffers. The order within a layer matters: the node values are gathered first
// because line ends and surface corners read them from `at`, and the lines come before the
// surfaces because the surface edges read `second`.
void TBufferWalk::Displacements(int32_t group, int32_t id, int32_t layers) {
  const TResultLines& lines = topology.Lines();
  // Each of the four groups that come here starts at the id equal to its own number. Id 4 of group
  // 1 gives c = 3, and id 7 gives c = 6, the first of the resultant pair.
  const int32_t base = group == 15 ? 15 : group == 69 ? 69 : group == 171 ? 171 : 1;
  const int32_t c = id - base;  // 0..5 a component, 6 and 7 the resultant pair
  auto pick = [c](const TDisplacementValues& d) { return c < 6 ? d.v[c] : d.Resultant[c - 6]; };
  // The line table is used from index 1, so it must hold at least its entry 0: for an empty table
  // the subtraction would wrap round.
  const size_t lineCount = lines.size() - 1;
  TDisplacementValues d{};
  std::vector<TBeamSectionValues> sections;
  std::vector<TLineValuePoint> points;
  // The layer's node values, and the second point of each line's list (what
  // a surface edge on the line shows).
  sys::TLargeVector<float> at(size_t(nodes + 1)), second(lineCount + 1);
  // Each beam's local axes, read by the first layer that needs them.
  std::vector<TLocalFrame> frames;
  std::vector<uint8_t> framed;
  const TLocalFrame noFrame{};
  // Frames are kept by the line's Ordinal, with negative ones sharing slot 0, and stay valid over
  // all layers. The returned reference holds only until the next call, which may resize the
  // vector.
  auto frameOf = [&](size_t l) -> const TLocalFrame& {
    const size_t k = size_t(std::max(lines[l].Ordinal, 0));
    if (k >= framed.size()) frames.resize(k + 1), framed.resize(k + 1, 0);
    if (!framed[k]) db.Lines().GetLocalSystem(int64_t(l), frames[k]), framed[k] = 1;
    return frames[k];
  };
  for (int32_t layer = 0; layer < layers; ++layer) {
    const int32_t r = v.ResultNumber + layer;
    for (int64_t n = 1; n <= nodes; ++n) {
      // A node without a result counts as 0 and still gets its record. The uncleared value goes to
      // the node buffer, while lines and surfaces pass theirs through Tiny.
      at[size_t(n)] = results && results->Displacement(0, n, r, d) ? pick(d) : 0.0f;
      AddNode(at[size_t(n)]);
    }
    // A node number outside 1 to nodes reads as 0, so an unset end or corner cannot index past the
    // vector.
    auto node = [&](int32_t n) { return n >= 1 && n <= nodes ? at[size_t(n)] : 0.0f; };
    for (size_t l = 1; l <= lineCount; ++l) {
      const TResultLine& line = lines[l];
      const float a = node(line.StartNode), b = node(line.EndNode);
      const float length = float(line.Length);
      // These two kinds have a middle displacement of their own, read by line number. Their ends
      // are the node values, and a missing middle counts as 0.
      if (line.Kind == 2 || line.Kind == 5) {
        float m = 0;
        if (results && results->Displacement(1, int64_t(l), r, d)) m = pick(d);
        const TLineValuePoint p[3] = {{0, Tiny(a)}, {length / 2, Tiny(m)}, {length, Tiny(b)}};
        second[l] = p[1].Value;
        AddLine(p, 3);
      } else if (line.Kind == 1 && (group == 1 || group == 15)) {
        // In groups 1 and 15 a beam shows its sections instead of its two nodes. In the other
        // groups it falls to the two-point branch below.
        points.clear();
        if (results) results->BeamSections(line.ResultIndex, r, 1, sections);
        else sections.clear();
        // The frame is read only when there are sections to turn; noFrame just gives the reference
        // something to bind to while the loop below runs zero times.
        const TLocalFrame& f = sections.empty() ? noFrame : frameOf(l);
        for (const TBeamSectionValues& s : sections) {
          float value = 0;
          if (c >= 6) {
            value = s.Resultant[c - 6];
          } else {
            // One global component depends on all three local ones of its triple, so the whole
            // triple is turned. For c = 4, from is 3, the values 3, 4 and 5 are turned and g[1] is
            // taken.
            double g[3];
            const int32_t from = c < 3 ? 0 : 3;
            LocalToGlobalAxes(f, s.v[from], s.v[from + 1], s.v[from + 2], g);
            value = float(g[c % 3]);
          }
          points.push_back({s.Position, Tiny(value)});
        }
        // This is the beam's second section, wherever it lies along the length. With fewer than
        // two sections, an edge on the line shows 0.
        second[l] = points.size() >= 2 ? points[1].Value : 0.0f;
        AddLine(points);
      } else {
        const TLineValuePoint p[2] = {{0, Tiny(a)}, {length, Tiny(b)}};
        second[l] = p[1].Value;
        AddLine(p, 2);
      }
    }
    for (int64_t s = 1; s <= surfaces; ++s) {
      const TSurfaceRec& rec = db.Surfaces().Surface(s);
      float out[9] = {};
      // A surface of kind 0 keeps its nine zeros and is still added, so that the records after it
      // stay in place.
      if (rec.Kind != 0) {
        const int32_t corners = rec.CornerCount == 3 ? 3 : 4;
        for (int32_t i = 0; i < corners; ++i) {
          out[2 * i] = node(Val(rec.Corners[i]));
          // The edge takes the second point of its line's list.
          const int32_t e = Val(rec.Edges[i]);
          out[2 * i + 1] = e >= 1 && size_t(e) <= lineCount ? second[size_t(e)] : 0.0f;
        }
        if (results && results->Displacement(2, s, r, d)) out[2 * corners] = pick(d);
      }
      AddSurface(out, true);
    }
    Flush();
  }
}

// Writes one run per line and layer, where id 9 gives c = 0 and id 11 gives c = 2. Lines of kinds
// other than 0, 1 and 2 get an empty run.
void TBufferWalk::BarForces(int32_t id, int32_t layers) {
  const TResultLines& lines = topology.Lines();
  const int32_t c = id - 9;
  std::vector<TBeamSectionValues> sections;
  std::vector<TLineValuePoint> points;
  for (int32_t layer = 0; layer < layers; ++layer) {
    const int32_t r = v.ResultNumber + layer;
    for (size_t l = 1; l < lines.size(); ++l) {
      const TResultLine& line = lines[l];
      const float length = float(line.Length);
      points.clear();
      if (line.Kind == 0) {
        float f = 0;
        if (results) results->TrussForce(line.ResultIndex, r, f);
        // A truss has a single force, shown under the first component; under the others both its
        // ends are 0.
        if (c != 0) f = 0;
        points = {{0, Tiny(f)}, {length, Tiny(f)}};
      } else if (line.Kind == 1) {
        if (results) results->BeamSections(line.ResultIndex, r, 9, sections);
        else sections.clear();
        // A beam with exactly one section gets an empty run, so a run here has either no points or
        // at least two.
        if (sections.size() != 1)
          for (const TBeamSectionValues& s : sections) points.push_back({s.Position, Tiny(s.v[c])});
      } else if (line.Kind == 2) {
        // Cleared anew for each line, so a rib without results shows three zeros. The first index
        // of v is the place: start, middle, end.
        TRibForceRec f{};
        if (results) results->RibForces(line.ResultIndex, r, f);
        points = {{0, Tiny(f.v[0][c])}, {length / 2, Tiny(f.v[1][c])}, {length, Tiny(f.v[2][c])}};
      }
      AddLine(points);
    }
  }
}

// Id 39 writes two layers, the minimum and the maximum, whatever the view's LayerCount; the other
// ids write one for each layer of the view. BuildResultBuffers reserves room by the same rule, so
// the two must be changed together.
void TBufferWalk::BarStresses(int32_t id) {
  const TResultLines& lines = topology.Lines();
  const int32_t layers = id == 39 ? 2 : std::max(v.LayerCount, 1);
  std::vector<TRudFeszRec> sections;
  std::vector<TLineValuePoint> points;
  // The stress a section shows in the layer: at its minimum or maximum
  // point, or one of its two further values.
  auto choose = [id](const float* stresses, const float* further, uint8_t minPoint, uint8_t maxPoint,
                     int32_t layer) {
    // Point numbers run from 1 to 9; 0 or anything above 9 reads as no point and gives 0.
    auto at = [stresses](uint8_t p) { return p >= 1 && p <= 9 ? stresses[p - 1] : 0.0f; };
    switch (id) {
      case 37: return at(minPoint);
      case 38: return at(maxPoint);
      case 39: return layer == 0 ? at(minPoint) : at(maxPoint);
      case 40: return further[0];
      default: return further[1];
    }
  };
  for (int32_t layer = 0; layer < layers; ++layer) {
    // With a single view layer, both layers of id 39 read the same result. With ResultNumber 5 and
    // LayerCount 2, the minimum comes from result 5 and the maximum from result 6.
    const int32_t r = v.LayerCount < 2 ? v.ResultNumber : v.ResultNumber + layer;
    for (size_t l = 1; l < lines.size(); ++l) {
      const TResultLine& line = lines[l];
      const float length = float(line.Length);
      points.clear();
      if (line.Kind == 0) {
        float s = 0;
        if (results) results->TrussStress(line.ResultIndex, r, s);
        // The two further values are not given for a truss, so ids above 39 show 0 along it.
        if (id > 39) s = 0;
        points = {{0, Tiny(s)}, {length, Tiny(s)}};
      } else if (line.Kind == 1) {
        if (results) results->BeamStresses(line.ResultIndex, r, sections);
        else sections.clear();
        for (const TRudFeszRec& rec : sections) {
          // Copied byte by byte into local arrays, because the record's fields need not be aligned
          // for float access. The two further values are the float at TauY and the one right after
          // it.
          float stresses[kStressPointSlots], further[2];
          const auto* bytes = reinterpret_cast<const uint8_t*>(&rec);
          std::memcpy(stresses, bytes + offsetof(TRudFeszRec, Stress), sizeof stresses);
          std::memcpy(further, bytes + offsetof(TRudFeszRec, TauY), sizeof further);
          points.push_back({Val(rec.x), Tiny(choose(stresses, further, rec.MinPoint, rec.MaxPoint, layer))});
        }
      } else if (line.Kind == 2) {
        TRibStressRec rec{};
        if (results) results->RibStresses(line.ResultIndex, r, rec);
        const float at[3] = {0, length / 2, length};
        for (int b = 0; b < 3; ++b) {
          float block[11];
          // The record begins with three blocks of eleven floats, 44 bytes each, for start, middle
          // and end; the middle one starts at byte 44. Nine stresses come first in a block, then
          // the two further values. A change to the record's layout must be followed here, as the
          // compiler will not notice it.
          std::memcpy(block, reinterpret_cast<const uint8_t*>(&rec) + size_t(b) * 44, sizeof block);
          points.push_back({at[b], Tiny(choose(block, block + 9, rec.MinPoint[b], rec.MaxPoint[b], layer))});
        }
      }
      AddLine(points);
    }
  }
}

// Ids 18 to 25 are read straight from the stored forces, one surface at a time. Ids from 26 on are
// taken from a run of derived records that is refilled at the start of every block of 1024
// surfaces.
void TBufferWalk::SurfaceForces(int32_t id, int32_t layers) {
  TFelIgeRec basic{};
  // The derived values a run of elements at a time: they are worked out
  // from the forces on every core.
  constexpr int32_t kDerivedRun = 1024;
  std::vector<TFelIgeDerivRec> derived(id > 25 ? size_t(std::clamp<int64_t>(surfaces, 0, kDerivedRun)) : 0);
  std::vector<uint8_t> derivedOk(derived.size());
  for (int32_t layer = 0; layer < layers; ++layer) {
    const int32_t r = v.ResultNumber + layer;
    for (int64_t s = 1; s <= surfaces; ++s) {
      float out[9];
      if (id <= 25) {
        if (results) results->SurfaceForces(s, r, basic);
        PointsToRecord(CornerCount(s), [&](int32_t p) { return basic.p[p].v[id - 18]; }, out);
      } else {
        const size_t at = size_t((s - 1) % kDerivedRun);
        if (at == 0) {
          // With 3000 surfaces the runs start at 1, 1025 and 2049 and hold 1024, 1024 and 952
          // elements. The last one is cut so that it does not pass the surface count.
          const int32_t n = int32_t(std::min<int64_t>(kDerivedRun, surfaces - s + 1));
          if (results) results->SurfaceDerivedRun(s, n, r, derived.data(), derivedOk.data());
          else std::fill(derived.begin(), derived.end(), TFelIgeDerivRec{});
        }
        const TFelIgeDerivRec& d = derived[at];
        PointsToRecord(CornerCount(s), [&](int32_t p) { return d.p[p].v[id - 26]; }, out);
      }
      AddSurface(out, true);
    }
  }
}

// Gives each surface a single percentage, repeated in all nine places. Besides the records it
// raises the maxima in the view's ranges and writes the component's diagram scale into the model
// settings.
void TBufferWalk::Variations(int32_t id, int32_t layers) {
  // Must come first: the reference below is read from the ranges of the surface forces.
  v.UpdateRanges();
  const int32_t force = id - 104;  // 18 to 25
  double R = 0;
  const uint8_t mode = db.ModelSettings.PercentReference;
  if (mode == 0 || mode == 1) {
    // Ranges are stored at id - 1, so id 122 refers to force 18 at index 17. Mode 0 takes the
    // whole model and mode 1 the view's part. With Min -40 and Max 25, R is 40, and a variation of
    // 10 shows as 25 %.
    const TResultRange& e = (mode == 0 ? v.ModelRanges : v.PartRanges)[size_t(force - 1)];
    R = std::max(std::fabs(double(e.Min)), std::fabs(double(e.Max)));
  } else {
    R = db.ModelSettings.PercentValue;
  }
  TFelIgeRangeRec var{};
  for (int32_t layer = 0; layer < layers; ++layer) {
    const int32_t r = v.ResultNumber + layer;
    for (int64_t s = 1; s <= surfaces; ++s) {
      float out[9] = {};
      // Without a reference there is nothing to divide by: the record stays zero and the ranges
      // are left alone.
      if (R != 0) {
        if (results) results->SurfaceVariations(s, r, var);
        const float p = float(100 * std::fabs(double(var.v[id - 122])) / R);
        std::fill(std::begin(out), std::end(out), p);
        // A percentage that fails this test stays in the record but is kept out of the ranges,
        // where it would spoil the maximum and the scale worked out from it. The part's range
        // takes only surfaces that are shown.
        if (FiniteValue(p)) {
          TResultRange& m = v.ModelRanges[size_t(id - 1)];
          m.Max = std::max(m.Max, p);
          if (v.IsSurfaceShown(s)) {
            TResultRange& q = v.PartRanges[size_t(id - 1)];
            q.Max = std::max(q.Max, p);
          }
        }
      }
      AddSurface(out, true);
    }
  }
  // The diagram scale: 8 % of the model's diagonal for the largest value.
  const int64_t n = db.Nodes().Count();
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (int64_t k = 1; k <= n; ++k) {
    TVector3 p{};
    db.Nodes().GetCoord(k, p);
    const double c[3] = {p.x, p.y, p.z};
    for (int a = 0; a < 3; ++a) {
      // The first node sets both bounds, so a model far from the origin does not get the origin
      // drawn into its box. Without nodes the box and its diagonal stay 0.
      lo[a] = k == 1 ? c[a] : std::min(lo[a], c[a]);
      hi[a] = k == 1 ? c[a] : std::max(hi[a], c[a]);
    }
  }
  const double diagonal = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                    (hi[2] - lo[2]) * (hi[2] - lo[2]));
  const TResultRange& e = v.ModelRanges[size_t(id - 1)];
  // The lower bound keeps an all-zero result from dividing by zero. With a diagonal of 50 and a
  // largest value of 25, the factor is 0.08 x 50 / 25 = 0.16.
  const double m = std::clamp(std::max(std::fabs(double(e.Min)), std::fabs(double(e.Max))), 1e-10, 1e10);
  const double factor = std::clamp(0.08 * diagonal / m, 1e-30, 1e30);
  db.ModelSettings.ResultScales[id - 1] = float(factor);
}

// Supports come in their own order, not by node, so this walk goes round the chunks: it first adds
// a zero for every node of every layer to the view's buffer and then sets the supported nodes in
// place. It relies on the buffer being empty at the start.
void TBufferWalk::NodeSupports(int32_t id, int32_t layers) {
  const int32_t c = id - 42;
  for (int64_t k = 0; k < int64_t(layers) * nodes; ++k) v.NodeValues.Add(0.0f);
  std::vector<TSupportForceValues> f;
  const int64_t supports = db.Supports().Count();
  for (int32_t layer = 0; layer < layers; ++layer) {
    const int32_t r = v.ResultNumber + layer;
    for (int64_t s = 1; s <= supports; ++s) {
      const TSupportRec& rec = db.Supports().Support(s);
      const uint8_t kind = rec.Kind;
      const int32_t node = Val(rec.Node);
      // Kinds above 4 do not belong to a node; LineSupportsAndBeds takes 5 and 6.
      if (kind > 4 || node < 1 || node > nodes) continue;
      if (results) results->SupportForces(s, r, f);
      else f.clear();
      const float x = f.empty() ? 0.0f : c < 6 ? f[0].v[c] : f[0].Resultant[c - 6];
      // With 200 nodes, node 7 of layer 1 is record 207. If two supports share a node, the later
      // one's value stays.
      v.NodeValues.SetValue(int64_t(layer) * nodes + node, Tiny(x));
    }
  }
}

// Supports are listed apart from the lines, so their points are first collected in one run per
// line and written in line order at the end of the layer. Several supports, or a support and a
// bed, add to the same run, so the positions in it may start again at 0.
void TBufferWalk::LineSupportsAndBeds(int32_t id, int32_t layers) {
  const TResultLines& lines = topology.Lines();
  const int32_t c = id - 50;
  const size_t lineCount = lines.size() - 1;
  std::vector<std::vector<TLineValuePoint>> runs(lines.size());
  std::vector<TSupportForceValues> f;
  const int64_t supports = db.Supports().Count();
  for (int32_t layer = 0; layer < layers; ++layer) {
    const int32_t r = v.ResultNumber + layer;
    for (auto& run : runs) run.clear();
    for (int64_t s = 1; s <= supports; ++s) {
      const TSupportRec& rec = db.Supports().Support(s);
      const uint8_t kind = rec.Kind;
      const int32_t line = Val(rec.Ref);
      if ((kind != 5 && kind != 6) || line < 1 || size_t(line) > lineCount) continue;
      if (results) results->SupportForces(s, r, f);
      else f.clear();
      // Only a support with three sets of values, for start, middle and end, gives points.
      if (f.size() != 3) continue;
      const float length = float(lines[size_t(line)].Length);
      const float at[3] = {0, length / 2, length};
      for (int k = 0; k < 3; ++k)
        runs[size_t(line)].push_back({at[k], Tiny(c < 6 ? f[size_t(k)].v[c] : f[size_t(k)].Resultant[c - 6])});
    }
    // Beds have only the first three components, so ids from 53 on show supports alone.
    if (c < 3)
      for (size_t l = 1; l <= lineCount; ++l) {
        const TResultLine& line = lines[l];
        if (!line.Bed || !results) continue;
        const float length = float(line.Length);
        if (line.Kind == 1) {
          TRudAgyReaRec b{};
          results->BeamBed(line.Ordinal, r, b);
          // The components of a place lie together, three to a place: for c = 1 a beam reads
          // places 1 and 4, and a rib below reads 1, 4 and 7.
          runs[l].push_back({0, Tiny(b.v[c])});
          runs[l].push_back({length, Tiny(b.v[3 + c])});
        } else if (line.Kind == 2) {
          TBordaAgyReaRec b{};
          results->RibBed(line.Ordinal, r, b);
          runs[l].push_back({0, Tiny(b.v[c])});
          runs[l].push_back({length / 2, Tiny(b.v[3 + c])});
          runs[l].push_back({length, Tiny(b.v[6 + c])});
        }
      }
    for (size_t l = 1; l <= lineCount; ++l) AddLine(runs[l]);
  }
}

// The three values of a point are picked by id - 58, so id 60 shows the third.
void TBufferWalk::SurfaceBeds(int32_t id, int32_t layers) {
  TSurfaceBedRec b{};
  for (int32_t layer = 0; layer < layers; ++layer)
    for (int64_t s = 1; s <= surfaces; ++s) {
      if (results) results->SurfaceBeds(s, v.ResultNumber + layer, b);
      float out[9];
      PointsToRecord(CornerCount(s), [&](int32_t p) { return b.p[p][id - 58]; }, out);
      AddSurface(out, true);
    }
}

// Lines of the wanted kind get two equal points, as their value is constant along the length. The
// others get an empty run to keep the numbering.
void TBufferWalk::TwoPointLines(uint8_t kind, int32_t id, int32_t layers) {
  const TResultLines& lines = topology.Lines();
  for (int32_t layer = 0; layer < layers; ++layer) {
    const int32_t r = v.ResultNumber + layer;
    for (size_t l = 1; l < lines.size(); ++l) {
      const TResultLine& line = lines[l];
      if (line.Kind != kind) {
        AddLine(nullptr, 0);
        continue;
      }
      float x = 0;
      if (kind == 3) {
        TRugoIgeRec f{};
        if (results) results->SpringForces(line.ResultIndex, r, f);
        // Kind 3 has several values and picks one by the id, with id 62 as the first; kind 4 has
        // just one, so its id is not used.
        x = f.v[id - 62];
      } else if (results) {
        results->GapForce(line.ResultIndex, r, x);
      }
      const TLineValuePoint p[2] = {{0, Tiny(x)}, {float(line.Length), Tiny(x)}};
      AddLine(p, 2);
    }
  }
}

void TBufferWalk::SurfaceStresses(int32_t id, int32_t layers) {
  int32_t level = 1, position = 1;
  // The id is split into a level and a position, both from 1. A point holds nine values per level,
  // so level 2, position 3 is index 9 + 2 = 11.
  SplitResultId(id, level, position);
  TSurfaceStressRec st{};
  for (int32_t layer = 0; layer < layers; ++layer)
    for (int64_t s = 1; s <= surfaces; ++s) {
      if (results) results->SurfaceStresses(s, v.ResultNumber + layer, st);
      float out[9];
      PointsToRecord(CornerCount(s), [&](int32_t p) { return st.p[p][9 * (level - 1) + position - 1]; }, out);
      AddSurface(out, true);
    }
}

// Serves two id groups of the same build, starting at 81 and 156. They differ in where a point's
// values are read and in how near-zero ones are cleared.
void TBufferWalk::Reinforcement(int32_t id, int32_t layers, bool second) {
  const int32_t first = second ? 156 : 81;
  TSurfaceRebarRec rec{};
  for (int32_t layer = 0; layer < layers; ++layer) {
    // The value (1 to 4) of the layer; ids 85, 86, 160, 161 show two.
    int32_t value = id - first + 1;
    // Id 85 lies 4 above the group's start, so it shows value 1 in the first layer and value 3 in
    // the next; id 86 does the same with 2 and 4.
    if (id - first == 4) value = layer == 0 ? 1 : 3;
    if (id - first == 5) value = layer == 0 ? 2 : 4;
    for (int64_t s = 1; s <= surfaces; ++s) {
      float out[9] = {};
      // A surface that is not designed, or whose record cannot be read, keeps nine zeros.
      if (design.DesignsSurface(s) && design.Reinforcement(s, rec)) {
        PointsToRecord(CornerCount(s),
                       [&](int32_t p) {
                         const uint8_t status = ReinforcementStatus(rec.Points[p], value);
                         // The status is asked for each value of each point. In these two states
                         // the stored number is not shown, and the point counts as 0.
                         if (status == 3 || status == 4) return 0.0f;
                         // The second group's values lie 20 places further on: value 1 is read at
                         // 21 instead of 1.
                         const float x = SingleAt(rec.Points[p], second ? 20 + value : value);
                         return second ? TinyOrEqual(x) : x;
                       },
                       out);
      }
      AddSurface(out, true);
    }
  }
}

// A surface has one amount per direction index, repeated at all its result points. Ids 163 to 166
// give a = 1 to 4, while 167 and 168 pair 1 with 3 and 2 with 4 over the layers.
void TBufferWalk::PlacedReinforcement(int32_t id, int32_t layers) {
  for (int32_t layer = 0; layer < layers; ++layer) {
    int32_t a = id - 162;
    if (id == 167) a = layer == 0 ? 1 : 3;
    if (id == 168) a = layer == 0 ? 2 : 4;
    for (int64_t s = 1; s <= surfaces; ++s) {
      const float x = design.PlacedAmount(s, a);
      float out[9];
      PointsToRecord(CornerCount(s), [x](int32_t) { return x; }, out);
      AddSurface(out, false);
    }
  }
}

// Writes one layer only, whatever the view's LayerCount. The codes are stored as floats and never
// pass through Tiny.
void TBufferWalk::CheckCodes() {
  TRebarCheckRec rec{};
  for (int64_t s = 1; s <= surfaces; ++s) {
    design.ReinforcementCheck(s, rec);
    float out[9];
    PointsToRecord(CornerCount(s), [&](int32_t p) { return float(Val(rec.Points[p].Code)); }, out);
    AddSurface(out, false);
  }
}

// The layers are not result numbers here. The id and EnvelopeKind first make a list of picks, and
// layer k then shows the k-th of them.
void TBufferWalk::ReinforcementCheck(int32_t id, int32_t layers) {
  // Per layer the pair (1 to 8) and its side (0 low, 1 high).
  struct Pick {
    int32_t pair, side;
  };
  std::vector<Pick> picks;
  const uint8_t e = v.EnvelopeKind;
  const bool low = e == 1 || e == 4, high = e == 2 || e == 5, both = e == 3 || e == 6;
  int32_t A = 0, B = 0;
  switch (id) {
    case 183: A = 1, B = 3; break;
    case 184: A = 2, B = 4; break;
    case 189: A = 5, B = 7; break;
    case 190: A = 6, B = 8; break;
    default: break;
  }
  if (A == 0) {
    // Ids 183 and 184 lie between the single pairs, hence the two offsets: id 182 gives pair 4 and
    // id 185 gives pair 5.
    const int32_t pair = id <= 182 ? id - 178 : id - 180;
    if (both) picks = {{pair, 0}, {pair, 1}};
    else picks = {{pair, high ? 1 : 0}};
  } else if (low) {
    picks = {{A, 0}, {B, 0}};
  } else if (high) {
    picks = {{A, 1}, {B, 1}};
  } else if (both) {
    // For id 189 the four layers are pair 5 low, pair 5 high, pair 7 low and pair 7 high.
    picks = {{A, 0}, {A, 1}, {B, 0}, {B, 1}};
  } else {
    picks = {{A, 0}, {B, 0}, {B, 1}};
  }
  TRebarCheckRec rec{};
  for (int32_t layer = 0; layer < layers; ++layer) {
    // A layer beyond the list gets pair 0, which reads nothing but still writes zero records, so
    // each layer keeps its full number of surfaces.
    const Pick pick = size_t(layer) < picks.size() ? picks[size_t(layer)] : Pick{0, 0};
    for (int64_t s = 1; s <= surfaces; ++s) {
      float out[9] = {};
      if (pick.pair > 0 && design.ReinforcementCheck(s, rec))
        PointsToRecord(CornerCount(s),
                       [&](int32_t p) {
                         TRebarCheckPoint q{};
                         std::memcpy(&q, &rec.Points[p], sizeof q);
                         return TinyOrEqual(q.Pairs[pick.pair - 1][pick.side]);
                       },
                       out);
      AddSurface(out, false);
    }
  }
}

void TBufferWalk::Cracks(int32_t id) {
  // Values (1-based) compared and the face of each id.
  const int32_t face = (id - 114) % 2;
  // Id 114 compares values 13 and 14 on face 0, id 117 values 15 and 16 on face 1, and ids from
  // 118 on values 11 and 12. The larger of the two is shown.
  const int32_t value = id <= 115 ? 13 : id <= 117 ? 15 : 11;
  TCrackWidthRec rec{};
  for (int64_t s = 1; s <= surfaces; ++s) {
    float out[9] = {};
    if (design.DesignsSurface(s) && design.Cracks(s, rec))
      PointsToRecord(CornerCount(s),
                     [&](int32_t p) {
                       const uint8_t* f = rec.Points[p][face];
                       return std::max(SingleAt(f, value), SingleAt(f, value + 1));
                     },
                     out);
    AddSurface(out, true);
  }
}

// Follows the design records of a line, which stand one after another from the entry's First; each
// gives a point at its own position.
void TBufferWalk::SteelDesign(int32_t id, int32_t layers) {
  const TResultLines& lines = topology.Lines();
  std::vector<TLineValuePoint> points;
  for (int32_t layer = 0; layer < layers; ++layer) {
    // A view with a single layer can show the second value of a pair, so side is then 1 instead of
    // the layer's number.
    const int32_t side = design.ShowsSecondValue(id) && v.LayerCount == 1 ? 1 : layer;
    for (size_t l = 1; l < lines.size(); ++l) {
      points.clear();
      TSteelLineEntry e{};
      // Lines of kinds above 2, lines without an entry and entries with a single record all end as
      // an empty run.
      if (lines[l].Kind <= 2 && design.SteelLineEntry(int64_t(l), e) && e.Count != 1) {
        const int32_t first = Val(e.First);
        for (int32_t k = 0; k < int32_t(e.Count); ++k) {
          TSteelDesignRec r{};
          design.SteelRecord(first + k, r);
          float x = 0;
          if (id == 155) {
            // Id 155 shows the line's one value at every point in the first layer and a constant 1
            // in the layers after it.
            x = layer == 0 ? Val(e.LineValue) : 1.0f;
          } else if (side <= 1) {
            // After the first 4 bytes the record holds pairs of floats, one pair per id. Id 132
            // with side 1 is float 5, at byte 4 + 20 = 24. Sides above 1 have no float and stay 0.
            std::memcpy(&x, reinterpret_cast<const uint8_t*>(&r) + 4 + size_t((id - 130) * 2 + side) * 4, 4);
          }
          points.push_back({Val(r.Position), Tiny(x)});
        }
      }
      AddLine(points);
    }
  }
}

// The modulus is one per surface, so all nine places are filled, including the last two of a
// triangle, which PointsToRecord would leave at zero.
void TBufferWalk::BedModuli(int32_t id, int32_t layers) {
  TFelNLRugModRec m{};
  for (int32_t layer = 0; layer < layers; ++layer)
    for (int64_t s = 1; s <= surfaces; ++s) {
      if (results) results->SurfaceBedModuli(s, v.ResultNumber + layer, m);
      float out[9];
      std::fill(std::begin(out), std::end(out), m.v[id - 169]);
      AddSurface(out, false);
    }
}

// The buffer a group fills: 0 nodes, 1 lines, 2 surfaces.
int32_t BufferOfGroup(int32_t group) {
  // Groups that fill all three buffers are listed under the nodes. Whatever is not named counts as
  // surfaces, so a new node or line group must be added here, or Reserve and BuffersHoldGroup will
  // look at the wrong buffer.
  switch (group) {
    case 1: case 15: case 42: case 69: case 171: return 0;
    case 9: case 37: case 50: case 62: case 68: case 130: case 155: return 1;
    default: return 2;
  }
}

// Whether the view's buffers hold the values of the group of its component.
bool BuffersHoldGroup(const TViewData& v, int32_t group) {
  // Only the count is tested, not which group filled the buffer. The answer is right only as long
  // as the buffers are cleared whenever the component or the result changes.
  const int32_t buffer = BufferOfGroup(group);
  bool filled = buffer == 0 ? v.NodeValues.Count() > 0 : buffer == 1 ? v.LineValues.Count() > 0 : v.SurfaceValues.Count() > 0;
  if (group == 122) {
    // Here filled records are not enough: unless the component's model range is positive at both
    // ends, the buffer counts as not held.
    const TResultRange& r = v.ModelRanges[size_t(v.Component - 1)];
    filled = filled && r.Min > 0 && r.Max > 0;
  }
  return filled;
}

}  // namespace

// Compares the settings that decide what a walk would store. A new setting that changes the stored
// values must be added here, or a view would take over buffers that are not its own result. Views
// without a database never match.
bool TViewData::ShowsSameResultAs(const TViewData& other) const {
  // A view showing a part reads its own flags of what is shown.
  return &other != this && DataBase && other.DataBase == DataBase && other.ResultObjects == ResultObjects &&
         other.DesignResults == DesignResults && other.AnalysisKind == AnalysisKind &&
         other.EnvelopeKind == EnvelopeKind && other.ResultNumber == ResultNumber && other.Component == Component &&
         other.LayerCount == LayerCount && !Switches.On(swPartsDisplay) && !other.Switches.On(swPartsDisplay);
}

// Copies another view's finished buffers in place of a walk. All tests come before the first
// assignment, so a false return leaves this view as it was.
bool TViewData::TakeResultBuffersOf(TViewData& other) {
  const int32_t id = Component, filledGroup = FilledGroupOfId(id);
  // A view's buffers and ranges are cleared as soon as they are made stale:
  // what another view holds is current.
  if (filledGroup == 0 || !ShowsSameResultAs(other) || !other.RangesComputed(id)) return false;
  const int32_t group = ResultIdGroupStart(id);
  if (BuffersHoldGroup(*this, group) || !BuffersHoldGroup(other, group)) return false;
  auto takeRanges = [&](int32_t g) {
    int32_t first = 0, last = 0;
    // The span of a group may contain ids that belong to no filled group or to another one; the
    // test inside the loop passes over them.
    if (!GroupIdSpan(g, first, last)) return;
    for (int32_t i = first; i <= last; ++i)
      if (FilledGroupOfId(i) == g) {
        ModelRanges[size_t(i - 1)] = other.ModelRanges[size_t(i - 1)];
        PartRanges[size_t(i - 1)] = other.PartRanges[size_t(i - 1)];
      }
  };
  // The variations are taken against the ranges of the surface forces.
  if (filledGroup == 122) takeRanges(18);
  takeRanges(filledGroup);
  NodeValues.Assign(other.NodeValues);
  // Index and data must be taken together, as the entries hold record numbers of the data store.
  LineValues.IndexStore().Assign(other.LineValues.IndexStore());
  LineValues.DataStore().Assign(other.LineValues.DataStore());
  SurfaceValues.Assign(other.SurfaceValues);
  NodeExtremes.Assign(other.NodeExtremes);
  SurfaceExtremes.Assign(other.SurfaceExtremes);
  // The flags go with the data they describe. The line labels sit inside the index entries copied
  // above, so their flag has to come from the same view.
  NodeExtremesDone = other.NodeExtremesDone;
  LineLabelsDone = other.LineLabelsDone;
  SurfaceExtremesDone = other.SurfaceExtremesDone;
  return true;
}

// The first panel that can give its buffers ends the search. Panels of other types drop out
// through the cast, and this view itself is refused by ShowsSameResultAs.
bool TViewData::TakeResultBuffersOfDesktop() {
  if (!Desktop) return false;
  for (int32_t k = 0; k < Desktop->PanelCount(); ++k)
    if (auto* other = dynamic_cast<TViewData*>(Desktop->GetPanel(k)); other && TakeResultBuffersOf(*other)) return true;
  return false;
}

// Turns the shown component into its group, runs that group's walk only if the buffers do not hold
// it yet, and goes on to the labels in either case. A repeated call with filled buffers therefore
// costs no second walk.
void TViewData::BuildResultBuffers() {
  TWalkScope scope(*this);
  const int32_t id = Component;
  // Ids 61, 77 to 80, 120 and 121 name no stored value: nothing to show.
  const bool valued = id == 162 || FilledGroupOfId(id) != 0;
  const int32_t group = valued ? ResultIdGroupStart(id) : 0;
  if (group != 0 && DataBase) {
    const int32_t buffer = BufferOfGroup(group);
    if (!BuffersHoldGroup(*this, group)) {
      // The walks append after what is there, and NodeSupports sets records by absolute number, so
      // old records would shift every layer.
      ClearResultBuffers();
      TKorvDataBase& db = *DataBase;
      if (group == 1) db.ProcessChanges({1});
      // Results are requested and the design prepared before the walk is made, since the walk
      // takes its counts on construction and then reads the results as they stand.
      RequestViewResults(db, AnalysisKind, EnvelopeKind, group);
      if (DesignResults) DesignResults->Prepare(group, ResultNumber);
      // The surface label pass's rows are made beside the walk.
      if (buffer != 1) scope.Topology().BeginNeighbours();
      TBufferWalk w(*this, db, scope.Topology());
      const int32_t layers = std::max(LayerCount, 1);
      // The room follows the layers really written: one for groups 162 and 114, two for id 39, and
      // otherwise those of the view.
      w.Reserve(buffer, group == 162 || group == 114 ? 1 : group == 37 && id == 39 ? 2 : layers);
      switch (group) {
        case 1: case 15: case 69: case 171: w.Displacements(group, id, layers); break;
        case 9: w.BarForces(id, layers); break;
        case 37: w.BarStresses(id); break;
        case 18: w.SurfaceForces(id, layers); break;
        case 122: w.Variations(id, layers); break;
        case 42: w.NodeSupports(id, layers); break;
        case 50: w.LineSupportsAndBeds(id, layers); break;
        case 58: w.SurfaceBeds(id, layers); break;
        case 62: w.TwoPointLines(3, id, layers); break;
        case 68: w.TwoPointLines(4, id, layers); break;
        case 87: w.SurfaceStresses(id, layers); break;
        case 81: w.Reinforcement(id, layers, false); break;
        case 156: w.Reinforcement(id, layers, true); break;
        case 163: w.PlacedReinforcement(id, layers); break;
        case 162: w.CheckCodes(); break;
        case 179: w.ReinforcementCheck(id, layers); break;
        case 114: w.Cracks(id); break;
        case 130: case 155: w.SteelDesign(id, layers); break;
        case 169: w.BedModuli(id, layers); break;
        default: break;
      }
      // The last chunk is seldom full, and without this call its records would be lost.
      w.Flush();
    }
  }
  // Also reached when no walk ran, with group 0 for a component without stored values.
  BuildLabels(group == 50);
}
