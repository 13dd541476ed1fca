// Where the result drawings label values: local extremes of nodes and
// surface points, and whether each line list is labelled at its ends, so
// that a member running on through a joint is labelled there once.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <type_traits>
#include <vector>

#include "foundation/geometry/SameValueInline.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/PackedField.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "solver/WorkerPool.h"
#include "ui/views/ResultWalk.h"
#include "ui/views/ViewData.h"

namespace {

constexpr double kJointTolerance = 0.03, kRibMiddleTolerance = 0.001;
constexpr double kCornerTolerance = 1e-5, kNeighbourTolerance = 1e-4;

// "a is the same as b within t": relative to the magnitude of b (of a when
// b is 0). Kept inline: the surface pass asks it tens of times per element.
inline bool Same(double a, double b, double t) { return SameValueRelInline(b, a, t); }

// What the neighbours of a surface point are to its value: how many points
// were compared, and how many of them lie above, below or at it.
struct TCount {
  int32_t total = 0, higher = 0, lower = 0, equal = 0;
  void Neighbour(float y, float x) {
    if (y > x) ++higher;
    if (y < x) ++lower;
    if (Same(x, y, kNeighbourTolerance)) ++equal;
  }
  uint8_t Decision() const {
    if (total <= 0 || equal >= total) return 0;
    return (lower == 0 && higher + equal >= total) || (higher == 0 && lower + equal >= total) ? 1 : 0;
  }
};

// The label of a corner (an edge with `kEdge`) whose value is x in one
// layer: every neighbour whose shared point is still open (`open`, eight
// bytes an element, 1 until the point is taken) and within the corner
// tolerance of x is counted with its points beside it (and its centre for
// an edge), and its point is taken. `values` and `open` start at the layer's
// first element, of which `inLayer` are in the buffer.
// A point is only ever taken by a corner (edge) at its own node (line), and
// never opened again, so once a node's (line's) points are all taken every
// later corner there counts nothing: `closed` (a byte per node or line and
// layer) notes that, and the later corners skip the walk.
template <bool kEdge>
uint8_t CountAround(const TSurfaceNeighbour* around, size_t count, const TFelRajzRec* values, uint8_t* open,
                    int64_t inLayer, float x, uint8_t& closed) {
  if (closed) return 0;
  TCount c;
  bool left = false;
  for (size_t a = 0; a < count; ++a) {
    const TSurfaceNeighbour& o = around[a];
    if (o.record >= inLayer) continue;
    uint8_t& point = open[size_t(o.record) * 8 + size_t(o.point)];
    if (!point) continue;
    const float* p = values[o.record].Values;
    if (!Same(x, p[o.point], kCornerTolerance)) {
      left = true;
      continue;
    }
    c.total += kEdge ? 3 : 2;
    c.Neighbour(p[o.side1], x);
    c.Neighbour(p[o.side2], x);
    if (kEdge) c.Neighbour(p[o.centre], x);
    point = 0;
  }
  if (!left) closed = 1;
  return c.Decision();
}

// The records of an in-memory store as one array, read in place; copied
// into `copy` when the store keeps them in pages of its own.
template <class T>
const T* StoreRecords(const TSwapFile& store, sys::TLargeVector<T>& copy) {
  const int64_t n = store.Count();
  if (n <= 0 || store.RecordSize() != int32_t(sizeof(T))) return nullptr;
  const uint8_t* first = store.GetRecordPtr(1);
  const uint8_t* last = store.GetRecordPtr(n);
  if (store.InMemory() && first && last == first + (n - 1) * int64_t(sizeof(T)) &&
      store.GetRecordPtr(1) == first)
    return reinterpret_cast<const T*>(first);
  copy.resize(size_t(n));
  store.GetRange(1, n, copy.data());
  return copy.data();
}

// How many layers a label pass computes: two when the buffer holds exactly
// two layers of its elements, else one.
int32_t LabelLayers(int64_t records, int64_t elements) { return elements > 0 && records == 2 * elements ? 2 : 1; }

// The line lists of the view read into memory for the label passes.
class TLineLabels {
 public:
  TLineLabels(TViewData& view, TKorvDataBase& db, TResultTopology& topology)
      : v(view), db(db), lines(topology.Lines()), nodeLines(topology.NodeLines()) {
    lineCount = int64_t(lines.size()) - 1;
    const int64_t n = v.LineValues.Count();
    entries.resize(size_t(n));
    if (n > 0) v.LineValues.IndexStore().GetRange(1, n, entries.data());
    pointCount = size_t(v.LineValues.SubItemTotal());
    points = StoreRecords(v.LineValues.DataStore(), pointCopy);
    for (TLineValueEntry& e : entries) e.StartLabel = e.EndLabel = 0;
  }
  void Write() {
    if (!entries.empty()) v.LineValues.IndexStore().PutRange(1, int64_t(entries.size()), entries.data());
  }

  // The entry of line l in the layer; null outside the buffer.
  TLineValueEntry* Entry(int32_t layer, int64_t l) {
    const int64_t at = int64_t(layer) * lineCount + l;
    return at >= 1 && at <= int64_t(entries.size()) ? &entries[size_t(at - 1)] : nullptr;
  }
  // The points of an entry that lie inside the data.
  size_t PointCount(const TLineValueEntry& e) const {
    const int64_t first = Val(e.First);
    if (first < 1 || first > int64_t(pointCount)) return 0;
    return std::min(size_t(e.Count), pointCount - size_t(first - 1));
  }
  float Point(const TLineValueEntry& e, size_t k) const { return points[size_t(Val(e.First) - 1) + k].Value; }
  bool AtStart(int64_t l, int32_t node) const { return lines[size_t(l)].StartNode == node; }
  void SetFlag(int32_t layer, int64_t l, int32_t node, uint8_t on) {
    if (TLineValueEntry* e = Entry(layer, l)) (AtStart(l, node) ? e->StartLabel : e->EndLabel) = on;
  }
  // The value at the node's end of the list and its neighbour (the second
  // or the last but one point); false when the list has fewer than two.
  bool EndValues(int32_t layer, int64_t l, int32_t node, float& at, float& next) const {
    const TLineValueEntry* e = const_cast<TLineLabels*>(this)->Entry(layer, l);
    const size_t n = e ? PointCount(*e) : 0;
    if (n < 2) return false;
    const bool start = AtStart(l, node);
    at = Point(*e, start ? 0 : n - 1);
    next = Point(*e, start ? 1 : n - 2);
    return true;
  }
  int32_t FarNode(int64_t l, int32_t node) const {
    const TResultLine& r = lines[size_t(l)];
    return r.StartNode == node ? r.EndNode : r.StartNode;
  }
  TVector3 Coord(int32_t node) const {
    TVector3 p{};
    db.Nodes().GetCoord(node, p);
    return p;
  }
  // The first other line of the list (of kind, among lines passing the
  // filter) that runs on in a straight line (beams) or within the model's
  // continuity angle (ribs); 0 when none.
  template <class Filter>
  int64_t FindPartner(int32_t node, int64_t l, const Filter& accept) const {
    const uint8_t kind = lines[size_t(l)].Kind;
    const TVector3 a = Coord(lines[size_t(l)].StartNode), b = Coord(lines[size_t(l)].EndNode);
    const TVector3 far = Coord(FarNode(l, node)), at = Coord(node);
    const double limit = (double(db.ModelSettings.AngleLimit1) + double(db.ModelSettings.AngleLimit2)) / 2;
    for (const int32_t* o = nodeLines.begin(node); o != nodeLines.end(node); ++o) {
      if (*o == l || *o < 1 || *o > lineCount || lines[size_t(*o)].Kind != kind || !accept(*o)) continue;
      const TResultLine& other = lines[size_t(*o)];
      if (kind == 1) {
        if (ArePointsCollinear(a, b, Coord(other.StartNode)) && ArePointsCollinear(a, b, Coord(other.EndNode)))
          return *o;
      } else {
        const TVector3 g = Coord(FarNode(*o, node));
        const double u[3] = {at.x - far.x, at.y - far.y, at.z - far.z};
        const double w[3] = {g.x - far.x, g.y - far.y, g.z - far.z};
        const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        const double lw = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        if (lu <= 0 || lw <= 0) continue;
        const double c = std::clamp((u[0] * w[0] + u[1] * w[1] + u[2] * w[2]) / (lu * lw), -1.0, 1.0);
        if (std::acos(c) * 180 / M_PI <= limit) return *o;
      }
    }
    return 0;
  }
  bool SameLocalSystem(int64_t a, int64_t b) const {
    TLocalFrame fa{}, fb{};
    db.Lines().GetLocalSystem(a, fa);
    db.Lines().GetLocalSystem(b, fb);
    for (size_t i = 0; i < 3; ++i)
      for (size_t k = 0; k < 3; ++k)
        if (std::fabs(fa[i][k] - fb[i][k]) > 0.001) return false;
    return true;
  }
  // The joint rule for l and its partner o at the node; `properties` also
  // asks for the same local system, material and cross-section.
  void Joint(int32_t layer, int32_t node, int64_t l, int64_t o, bool properties) {
    float C = 0, Ci = 0, E = 0, Ei = 0;
    if (!EndValues(layer, l, node, C, Ci)) {
      SetFlag(layer, l, node, 1);
      return;
    }
    if (!EndValues(layer, o, node, E, Ei)) {
      // A partner without two points runs no joint: l stands alone.
      SetFlag(layer, l, node, 1);
      return;
    }
    const TResultLine &rl = lines[size_t(l)], &ro = lines[size_t(o)];
    const bool alike =
        !properties || (rl.Material == ro.Material && rl.Section == ro.Section && SameLocalSystem(l, o));
    if (!alike || !Same(E, C, kJointTolerance)) {
      // Not one member running on: each end is labelled.
      SetFlag(layer, l, node, 1);
      SetFlag(layer, o, node, 1);
      return;
    }
    bool keep = (Ci < C && Ei < E) || (Ci > C && Ei > E);
    if (rl.Kind == 2) {
      const bool flatC = Same(C, Ci, kRibMiddleTolerance), flatE = Same(E, Ei, kRibMiddleTolerance);
      keep = keep || (flatC && !flatE) || (flatE && !flatC);
    }
    SetFlag(layer, l, node, keep ? 1 : 0);
    SetFlag(layer, o, node, 0);
  }

  TViewData& v;
  TKorvDataBase& db;
  const TResultLines& lines;
  const TCsr& nodeLines;
  int64_t lineCount = 0;
  sys::TLargeVector<TLineValueEntry> entries;
  const TLineValuePoint* points = nullptr;
  size_t pointCount = 0;
  sys::TLargeVector<TLineValuePoint> pointCopy;
};

// The node pass: a node is labelled in a layer where every far end of its
// lines that the buffer holds lies strictly above it, or every one below.
// Prepared (the buffer read, the chains made) on the caller; Run reads and
// writes only what it holds, so that it may run beside the other passes.
struct TNodeExtremesPass {
  const TCsr* nodeLines = nullptr;
  const TResultLines* ends = nullptr;
  const float* values = nullptr;
  int64_t nodes = 0, records = 0;
  int32_t layers = 1;
  sys::TLargeVector<float> copy;
  sys::TLargeVector<uint8_t> flags;

  static bool Wanted(const TViewData& v) { return !v.NodeExtremesDone && v.NodeValues.Count() > 0 && v.DataBase; }
  void Prepare(TViewData& v, TResultTopology& topology) {
    nodes = v.DataBase->Nodes().Count(), records = v.NodeValues.Count();
    flags.assign(size_t(records), 0);
    nodeLines = &topology.NodeLines();
    // The two nodes of each line (either end first: only the far one is asked for).
    ends = &topology.Lines();
    values = StoreRecords(v.NodeValues, copy);
    layers = LabelLayers(records, nodes);
  }
  void Run() {
    const TResultLines& e = *ends;
    // Each node's far ends are found once for both layers; a far end that
    // the buffer holds no value of (a buffer shorter than the node table) is
    // no neighbour.
    const int64_t inFirst = std::min(nodes, records);
    const int32_t shown = layers == 2 ? 2 : 1;
    for (int64_t n = 1; n <= inFirst; ++n) {
      float x[2] = {values[size_t(n - 1)], shown == 2 ? values[size_t(nodes + n - 1)] : 0.0f};
      bool any[2] = {false, false}, allHigher[2] = {true, true}, allLower[2] = {true, true};
      for (const int32_t* l = nodeLines->begin(n); l != nodeLines->end(n); ++l) {
        if (*l < 1 || *l >= int64_t(e.size())) continue;
        const TResultLine& line = e[size_t(*l)];
        const int64_t far = line.StartNode == n ? line.EndNode : line.StartNode;
        if (far < 1 || far > inFirst) continue;
        for (int32_t layer = 0; layer < shown; ++layer) {
          const float y = values[size_t(int64_t(layer) * nodes + far - 1)];
          any[layer] = true;
          if (!(y > x[layer])) allHigher[layer] = false;
          if (!(y < x[layer])) allLower[layer] = false;
        }
      }
      for (int32_t layer = 0; layer < shown; ++layer)
        if (any[layer] && (allHigher[layer] || allLower[layer])) flags[size_t(int64_t(layer) * nodes + n - 1)] = 1;
    }
  }
  void Write(TViewData& v) {
    v.NodeExtremes.Clear();
    if (records > 0) v.NodeExtremes.PutRange(1, records, flags.data());
    v.NodeExtremesDone = true;
  }
};

// Each beam and rib end at each node labelled, or left to the member it
// runs on into, layer after layer.
void RunLineLabels(TLineLabels& w, int64_t nodes) {
  const int32_t layers = LabelLayers(w.v.LineValues.Count(), w.lineCount);
  auto any = [](int32_t) { return true; };
  for (int32_t layer = 0; layer < layers; ++layer)
    for (int32_t s = 1; s <= nodes; ++s)
      for (const int32_t* l = w.nodeLines.begin(s); l != w.nodeLines.end(s); ++l) {
        if (*l < 1 || *l > w.lineCount) continue;
        const uint8_t kind = w.lines[size_t(*l)].Kind;
        if (kind != 1 && kind != 2) continue;
        const int64_t partner = w.FindPartner(s, *l, any);
        if (partner == 0) w.SetFlag(layer, *l, s, 1);
        else w.Joint(layer, s, *l, partner, true);
      }
}

// The end labels of line supports and beds: the supports' runs of three
// points meeting at each node, then the beds' runs at each end.
class TSupportLineLabels {
 public:
  explicit TSupportLineLabels(TLineLabels& lines) : w(lines), db(lines.db) {
    // The line supports (kinds 5 and 6) on each line, in support order.
    BuildCsr(w.lineCount, lineSupports, [&](const auto& put) {
      for (int32_t k = 1; k <= db.Supports().Count(); ++k) {
        const TSupportRec& r = db.Supports().Support(k);
        if (r.Kind == 5 || r.Kind == 6) put(Val(r.Ref), k);
      }
    });
  }
  void Run() {
    const int32_t layers = LabelLayers(w.v.LineValues.Count(), w.lineCount);
    const int64_t nodes = db.Nodes().Count();
    struct TNote {
      int64_t line;
      size_t point;  // 0 the list's first point, 2 its third
      float value, middle;
    };
    std::vector<TNote> notes;
    auto setAt = [&](int32_t layer, const TNote& n, uint8_t on) {
      if (TLineValueEntry* e = w.Entry(layer, n.line)) (n.point == 0 ? e->StartLabel : e->EndLabel) = on;
    };
    for (int32_t layer = 0; layer < layers; ++layer) {
      for (int32_t t = 1; t <= nodes; ++t) {
        notes.clear();
        for (const int32_t* l = w.nodeLines.begin(t); l != w.nodeLines.end(t); ++l) {
          if (*l < 1 || *l > w.lineCount || lineSupports.begin(*l) == lineSupports.end(*l)) continue;
          const TLineValueEntry* e = w.Entry(layer, *l);
          // A support's run of three points is read only where it is there.
          if (!e || w.PointCount(*e) < 3) continue;
          int32_t first = 0, second = 0;
          db.Supports().GetEdgeEnds(*lineSupports.begin(*l), first, second);
          const size_t point = first == t ? 0 : 2;
          notes.push_back({*l, point, w.Point(*e, point), w.Point(*e, 1)});
        }
        if (notes.size() == 1) {
          setAt(layer, notes[0], 1);
        } else if (notes.size() == 2) {
          const TNote &E = notes[0], &G = notes[1];
          const TResultLine& le = w.lines[size_t(E.line)];
          const bool continues = ArePointsCollinear(w.Coord(le.StartNode), w.Coord(le.EndNode),
                                                    w.Coord(w.FarNode(G.line, t)));
          const bool same = Same(G.value, E.value, kJointTolerance);
          if (continues) {
            if (same) {
              const bool extreme = (E.middle < E.value && G.middle < G.value) || (E.middle > E.value && G.middle > G.value);
              setAt(layer, E, extreme ? 1 : 0);
              setAt(layer, G, 0);
            } else {
              setAt(layer, E, 1);
              setAt(layer, G, 1);
            }
          } else {
            setAt(layer, E, 1);
            setAt(layer, G, same ? 0 : 1);
          }
        } else {
          while (!notes.empty()) {
            const TNote head = notes.front();
            notes.erase(notes.begin());
            setAt(layer, head, 1);
            notes.erase(std::remove_if(notes.begin(), notes.end(),
                                       [&](const TNote& n) {
                                         if (!Same(n.value, head.value, kJointTolerance)) return false;
                                         setAt(layer, n, 0);
                                         return true;
                                       }),
                        notes.end());
          }
        }
      }
      // Beds: their run ends each list (two points of a beam, three of a rib).
      auto bedValues = [&](int64_t l, int32_t node, float& at, float& next) {
        const TLineValueEntry* e = w.Entry(layer, l);
        const size_t n = e ? w.PointCount(*e) : 0;
        const size_t run = w.lines[size_t(l)].Kind == 1 ? 2 : 3;
        if (n < run) return false;
        const bool start = w.AtStart(l, node);
        at = w.Point(*e, start ? n - run : n - 1);
        next = w.Point(*e, start ? n - run + 1 : n - 2);
        return true;
      };
      auto bedded = [&](int32_t o) { return w.lines[size_t(o)].Bed; };
      for (int32_t t = 1; t <= nodes; ++t)
        for (const int32_t* l = w.nodeLines.begin(t); l != w.nodeLines.end(t); ++l) {
          if (*l < 1 || *l > w.lineCount) continue;
          const TResultLine& c = w.lines[size_t(*l)];
          if (!c.Bed || (c.Kind != 1 && c.Kind != 2)) continue;
          float C = 0, Ci = 0, P = 0, Pi = 0;
          const bool own = bedValues(*l, t, C, Ci);
          const int64_t partner = w.FindPartner(t, *l, bedded);
          if (partner == 0 || !own || !bedValues(partner, t, P, Pi)) {
            w.SetFlag(layer, *l, t, 1);
            continue;
          }
          if (!Same(P, C, kJointTolerance)) {
            w.SetFlag(layer, *l, t, 1);
            w.SetFlag(layer, partner, t, 1);
            continue;
          }
          bool keep = (Ci < C && Pi < P) || (Ci > C && Pi > P);
          if (c.Kind == 2) {
            const bool flatC = Same(C, Ci, kRibMiddleTolerance), flatP = Same(P, Pi, kRibMiddleTolerance);
            keep = keep || (flatC && !flatP) || (flatP && !flatC);
          }
          w.SetFlag(layer, *l, t, keep ? 1 : 0);
          w.SetFlag(layer, partner, t, 0);
        }
    }
  }

 private:
  TLineLabels& w;
  TKorvDataBase& db;
  TCsr lineSupports;
};

// The surface pass: each corner and edge of every element labelled when the
// neighbours sharing its point lie all on one side of it, and each centre
// when the element's boundary points do. Prepared on the caller; a layer's
// Run reads the buffer and topology and writes only that layer's flags,
// visits and notes, so that the layers (both sides of an envelope), and the
// parts of a layer (see RunPart), may run on threads of their own and beside
// the other passes.
struct TSurfaceExtremesPass {
  const TFelRajzRec* values = nullptr;
  const sys::TLargeVector<TResultSurface>* table = nullptr;
  const TSurfaceNeighbourRows* atNodes = nullptr;
  const TSurfaceNeighbourRows* onLines = nullptr;
  int64_t records = 0, surfaces = 0;
  int32_t layers = 1;
  // The parts each layer is labelled in; 0: by the walk over its elements.
  int32_t parts = 0;
  size_t nodeRows = 0, lineRows = 0;
  sys::TLargeVector<TFelRajzRec> copy;
  sys::TLargeVector<TFelSzelsoRec> flags;
  sys::TLargeVector<uint8_t> visit;
  // Whether every point at a node (on a line) is taken, per layer.
  sys::TLargeVector<uint8_t> nodeClosed, lineClosed;

  static bool Wanted(const TViewData& v) {
    return !v.SurfaceExtremesDone && v.SurfaceValues.Count() > 0 && v.DataBase;
  }
  void Prepare(TViewData& v, TResultTopology& topology) {
    records = v.SurfaceValues.Count(), surfaces = v.DataBase->SurfaceCount();
    values = StoreRecords(v.SurfaceValues, copy);
    flags.assign(size_t(records), TFelSzelsoRec{});
    visit.assign(size_t(records) * 8, 1);
    // Corners and edges of every element, read once.
    table = &topology.Surfaces();
    layers = LabelLayers(records, surfaces);
    // The elements at each node and on each line, with their corner or edge
    // there, are found once for every element meeting there and every layer
    // (both sides of an envelope), and kept with the view's topology; each
    // layer then walks its own values and visits in the same order as alone.
    atNodes = &topology.NodeNeighbours();
    onLines = &topology.LineNeighbours();
    nodeRows = size_t(atNodes->Rows()) + 1, lineRows = size_t(onLines->Rows()) + 1;
    nodeClosed.assign(nodeRows * size_t(layers), 0);
    lineClosed.assign(lineRows * size_t(layers), 0);
    // As many parts as threads are worth the layer's work; the labels are
    // the same in any number.
    parts = Parts() ? std::clamp(solver::ThreadsForWork(Work() / layers), 1, 8) : 0;
  }
  // Pieces of the pass: a layer's parts, layer after layer.
  int64_t Pieces() const { return int64_t(layers) * std::max(parts, 1); }
  void RunPiece(int64_t piece) {
    if (parts == 0) Run(int32_t(piece));
    else RunPart(int32_t(piece / parts), int32_t(piece % parts), parts);
  }
  void Run(int32_t layer) {
    const sys::TLargeVector<TResultSurface>& t = *table;
    auto at = [&](int64_t base, int64_t h, int32_t point) { return values[size_t(base + h - 1)].Values[point - 1]; };
    const int64_t base = int64_t(layer) * surfaces;
    uint8_t* open = visit.data() + size_t(base) * 8;
    uint8_t* nodeDone = nodeClosed.data() + size_t(layer) * nodeRows;
    uint8_t* lineDone = lineClosed.data() + size_t(layer) * lineRows;
    uint8_t none = 0;
    for (int64_t m = 1; m <= surfaces && base + m <= records; ++m) {
      const TResultSurface& r = t[size_t(m)];
      if (r.Kind == 0) continue;
      const int32_t n = r.N == 3 ? 3 : 4;
      TFelSzelsoRec& f = flags[size_t(base + m - 1)];
      for (int32_t i = 1; i <= n; ++i) {
        // Corner i: every element meeting at its node whose corner value is
        // x. The elements on the lines ending in the node are those with a
        // corner there; each is compared once.
        const int32_t node = r.Corners[i - 1];
        const bool nodeIn = node >= 1 && node <= atNodes->Rows();
        f.Bytes[2 * i - 2] =
            CountAround<false>(nodeIn ? atNodes->Begin(node) : nullptr, nodeIn ? atNodes->Size(node) : 0, values + base,
                               open, records - base, at(base, m, 2 * i - 1), nodeIn ? nodeDone[node] : none);
        // Edge i: the elements on its line.
        const int32_t line = r.Edges[i - 1];
        const bool lineIn = line >= 1 && line <= onLines->Rows();
        f.Bytes[2 * i - 1] =
            CountAround<true>(lineIn ? onLines->Begin(line) : nullptr, lineIn ? onLines->Size(line) : 0, values + base,
                              open, records - base, at(base, m, 2 * i), lineIn ? lineDone[line] : none);
      }
      // The centre: all boundary points strictly above or all below it.
      const float c = at(base, m, 2 * n + 1);
      bool higher = true, lower = true;
      for (int32_t p = 1; p <= 2 * n; ++p) {
        if (!(at(base, m, p) > c)) higher = false;
        if (!(at(base, m, p) < c)) lower = false;
      }
      f.Bytes[2 * n] = higher || lower ? 1 : 0;
    }
  }
  // A layer in parts: a node's corners (a line's edges) take and look at
  // none but the points at that node (on that line), in element order, and
  // a centre only its own element's points, so that the nodes, lines and
  // elements of a layer may be shared out in runs, each run labelling what
  // the walk over the elements would. Part `part` of `parts` of the layer
  // labels its run of nodes, of lines and of centres.
  void RunPart(int32_t layer, int32_t part, int32_t parts) {
    const sys::TLargeVector<TResultSurface>& t = *table;
    const int64_t base = int64_t(layer) * surfaces;
    const int64_t inLayer = std::min(surfaces, records - base);  // elements of the layer in the buffer
    uint8_t* open = visit.data() + size_t(base) * 8;
    uint8_t* nodeDone = nodeClosed.data() + size_t(layer) * nodeRows;
    uint8_t* lineDone = lineClosed.data() + size_t(layer) * lineRows;
    auto run = [&](int64_t count, int64_t& from, int64_t& to) {
      from = count * part / parts + 1, to = count * (part + 1) / parts;
    };
    // Corners (kEdge false) at the nodes, edges on the lines, of a run.
    auto points = [&](auto edge, const TSurfaceNeighbourRows& rows, uint8_t* done) {
      constexpr bool kEdge = decltype(edge)::value;
      int64_t from = 0, to = 0;
      run(rows.Rows(), from, to);
      for (int64_t at = from; at <= to; ++at) {
        const TSurfaceNeighbour* row = rows.Begin(at);
        const size_t size = rows.Size(at);
        for (size_t k = 0; k < size; ++k) {
          const int32_t record = row[k].record;
          // The rows are in element order.
          if (record >= inLayer) break;
          // An element with two corners (edges) here is listed once for
          // each, both at the first of them.
          size_t last = k;
          while (last + 1 < size && row[last + 1].record == record) ++last;
          const bool twice = last > k;
          k = last;
          const TResultSurface& r = t[size_t(record) + 1];
          if (r.Kind == 0) continue;
          const TFelRajzRec& own = values[size_t(base + record)];
          TFelSzelsoRec& f = flags[size_t(base + record)];
          if (!twice) {
            const uint8_t p = row[k].point;
            f.Bytes[p] = CountAround<kEdge>(row, size, values + base, open, records - base, own.Values[p], done[at]);
            continue;
          }
          const int32_t n = r.N == 3 ? 3 : 4;
          for (int32_t i = 1; i <= n; ++i)
            if ((kEdge ? r.Edges[i - 1] : r.Corners[i - 1]) == at)
              f.Bytes[kEdge ? 2 * i - 1 : 2 * i - 2] = CountAround<kEdge>(
                  row, size, values + base, open, records - base, own.Values[kEdge ? 2 * i - 1 : 2 * i - 2], done[at]);
        }
      }
    };
    points(std::false_type{}, *atNodes, nodeDone);
    points(std::true_type{}, *onLines, lineDone);
    int64_t from = 0, to = 0;
    run(inLayer, from, to);
    for (int64_t m = from; m <= to; ++m) {
      const TResultSurface& r = t[size_t(m)];
      if (r.Kind == 0) continue;
      const int32_t n = r.N == 3 ? 3 : 4;
      // The centre: all boundary points strictly above or all below it.
      const float* v = values[size_t(base + m - 1)].Values;
      const float c = v[2 * n];
      bool higher = true, lower = true;
      for (int32_t p = 0; p < 2 * n; ++p) {
        if (!(v[p] > c)) higher = false;
        if (!(v[p] < c)) lower = false;
      }
      flags[size_t(base + m - 1)].Bytes[2 * n] = higher || lower ? 1 : 0;
    }
  }
  // Whether the layers may be labelled in parts: every labelled element has
  // three or four corners, as the rows list it.
  bool Parts() const {
    const sys::TLargeVector<TResultSurface>& t = *table;
    for (int64_t m = 1; m <= surfaces && m <= records; ++m)
      if (t[size_t(m)].Kind != 0 && t[size_t(m)].N != 3 && t[size_t(m)].N != 4) return false;
    return true;
  }
  // About two dozen neighbour visits an element.
  int64_t Work() const { return records * 24; }
  void Write(TViewData& v) {
    v.SurfaceExtremes.Clear();
    if (records > 0) v.SurfaceExtremes.PutRange(1, records, flags.data());
    v.SurfaceExtremesDone = true;
  }
};

}  // namespace

void TViewData::BuildNodeExtremes() {
  if (!TNodeExtremesPass::Wanted(*this)) return;
  TWalkScope scope(*this);
  TNodeExtremesPass pass;
  pass.Prepare(*this, scope.Topology());
  pass.Run();
  pass.Write(*this);
}

void TViewData::BuildLineLabels() {
  if (LineLabelsDone || LineValues.Count() == 0 || !DataBase) return;
  TWalkScope scope(*this);
  TLineLabels w(*this, *DataBase, scope.Topology());
  RunLineLabels(w, DataBase->Nodes().Count());
  w.Write();
  LineLabelsDone = true;
}

void TViewData::BuildSupportLineLabels() {
  if (LineLabelsDone || LineValues.Count() == 0 || !DataBase) return;
  TWalkScope scope(*this);
  TLineLabels w(*this, *DataBase, scope.Topology());
  TSupportLineLabels(w).Run();
  w.Write();
  LineLabelsDone = true;
}

void TViewData::BuildSurfaceExtremes() {
  if (!TSurfaceExtremesPass::Wanted(*this)) return;
  TWalkScope scope(*this);
  TSurfaceExtremesPass pass;
  pass.Prepare(*this, scope.Topology());
  const int64_t pieces = pass.Pieces();
  const int32_t threads = int32_t(std::clamp<int64_t>(solver::ThreadsForWork(pass.Work()), 1, pieces));
  if (threads > 1) solver::ParallelFor(pieces, [&](int64_t piece) { pass.RunPiece(piece); }, threads);
  else
    for (int64_t piece = 0; piece < pieces; ++piece) pass.RunPiece(piece);
  pass.Write(*this);
}

void TViewData::BuildLabels(bool supportLines) {
  TKorvDataBase* db = DataBase;
  const bool nodes = TNodeExtremesPass::Wanted(*this), surfaces = TSurfaceExtremesPass::Wanted(*this);
  const bool lines = !LineLabelsDone && LineValues.Count() > 0 && db;
  if (!nodes && !lines && !surfaces) return;
  TWalkScope scope(*this);
  TResultTopology& topology = scope.Topology();
  // Everything the passes read is read or made here, on the caller: the
  // buffers, the model's chains and neighbour rows. The passes then write
  // only what each holds; the line pass alone asks the model (coordinates,
  // local systems), which none of the others reads.
  TNodeExtremesPass nodePass;
  TSurfaceExtremesPass surfacePass;
  std::unique_ptr<TLineLabels> linePass;
  std::unique_ptr<TSupportLineLabels> supportPass;
  if (nodes) nodePass.Prepare(*this, topology);
  if (surfaces) surfacePass.Prepare(*this, topology);
  if (lines) {
    linePass = std::make_unique<TLineLabels>(*this, *db, topology);
    if (supportLines) supportPass = std::make_unique<TSupportLineLabels>(*linePass);
  }
  // Pieces: 0 the nodes, 1 the lines, 2 and on the surfaces' (their layers
  // in parts).
  const int64_t nodeCount = db ? db->Nodes().Count() : 0;
  const int64_t pieces = 2 + (surfaces ? surfacePass.Pieces() : 0);
  std::vector<std::exception_ptr> failures(static_cast<size_t>(pieces));
  auto run = [&](int64_t piece) {
    try {
      if (piece == 0 && nodes) nodePass.Run();
      if (piece == 1 && lines) {
        if (supportPass) supportPass->Run();
        else RunLineLabels(*linePass, nodeCount);
      }
      if (piece >= 2) surfacePass.RunPiece(piece - 2);
    } catch (...) {
      failures[size_t(piece)] = std::current_exception();
    }
  };
  // The labels are the same however many threads take the pieces.
  const int64_t work = (nodes ? nodePass.records * 4 : 0) + (lines ? LineValues.Count() * 8 : 0) +
                       (surfaces ? surfacePass.Work() : 0);
  const int32_t threads = std::clamp<int32_t>(solver::ThreadsForWork(work), 1, int32_t(pieces));
  if (threads > 1) solver::ParallelFor(pieces, run, threads);
  else
    for (int64_t piece = 0; piece < pieces; ++piece) run(piece);
  for (const std::exception_ptr& f : failures)
    if (f) std::rethrow_exception(f);
  if (nodes) nodePass.Write(*this);
  if (lines) {
    linePass->Write();
    LineLabelsDone = true;
  }
  if (surfaces) surfacePass.Write(*this);
}
