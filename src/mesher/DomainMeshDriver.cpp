#include "mesher/DomainMeshDriver.h"

#include "mesher/MeshArena.h"
#include "mesher/ParallelMeshing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "foundation/geometry/LineGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/ChangeBatch.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/system/Exception.h"

TMeshWindowFactory CreateMeshWindow;

namespace {

// Below this an element size is no length at all.
constexpr double kZeroLength = 1e-16;
// The snapshot holds every group of tables, as an undo step does.
constexpr uint16_t kAllTables = 1;

constexpr int32_t kTextBoundaryTitle = 1427;
constexpr int32_t kTextLongElementLine = 4955;
constexpr int32_t kTextLongElementLines = 4956;
constexpr int32_t kTextCrossingLines = 4960;
constexpr int32_t kTextBarInside = 4961;
constexpr int32_t kTextBarsInside = 4962;
constexpr int32_t kTextBarsInside2 = 4963;
constexpr int32_t kTextBarsInside3 = 4964;
constexpr int32_t kTextInterfaceOnEdge = 4965;

const TDBChangeSet kMeshedChanges{ckLineElements, ckLineFlags,     ckSurfaceElements,    ckSupports,
                                  ckTriangulations, ckModified,    ckAllResults,         ckLinearResults,
                                  ckCombinationResults, ckCriticalList, ckVibrationResults, ckNonlinearResults,
                                  ckMaterialResults};

TVector3 Mul(const TMatrix3& m, const TVector3& p) {
  TVector3 out;
  MatVecMul(m, p, out);
  return out;
}

double SignedArea(const TMeshPolygon& p) {
  double a = 0;
  for (size_t k = 0; k + 1 < p.size(); ++k) a += p[k].X * p[k + 1].Y - p[k + 1].X * p[k].Y;
  return a / 2;
}

void Orient(TMeshPolygon& p, bool counterclockwise) {
  if ((SignedArea(p) > 0) != counterclockwise) std::reverse(p.begin(), p.end());
}

double PlanSegmentDistance(const TVector3& p, const TVector3& a, const TVector3& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// The distance of two segments in the plane.
double SegmentDistance(const TVector3& a, const TVector3& b, const TVector3& c, const TVector3& d) {
  if (PlanSegmentsCross(a, b, c, d)) return 0;
  return std::min({PlanSegmentDistance(a, c, d), PlanSegmentDistance(b, c, d), PlanSegmentDistance(c, a, b),
                   PlanSegmentDistance(d, a, b)});
}

std::string CountText(int32_t id, int32_t count) {
  const std::string text = ProgramText(id);
  try {
    return Format(text, count);
  } catch (const EConvertError&) {
    return text;
  }
}

// The whole model as it stood, to go back to when a domain cannot be meshed
// after its old mesh was removed.
class TModelSnapshot {
 public:
  explicit TModelSnapshot(TKorvDataBase& db) : fDb(db) {
    fFile.Create();
    db.WriteSections(fFile, nullptr, kAllTables, false);
    fPending = db.PendingChanges;
  }
  void Restore() {
    bool fixed = false;
    fDb.ReadSections(fFile, nullptr, kAllTables, fixed, false);
    fDb.PendingChanges = fPending;
    fDb.Changed(kAfterLoadChanges);
  }

 private:
  TKorvDataBase& fDb;
  TPackedFile fFile;
  TDBChangeSet fPending;
};

// Nodes by position, for the search of a node within the model tolerance.
class TNodeGrid {
 public:
  TNodeGrid(const TDBCspObj& nodes, double tolerance) : fNodes(nodes), fTol(tolerance) {
    double extent = 0;
    for (int64_t p = 1; p <= nodes.Count(); ++p) {
      const TVector3 c = nodes.Coord(p);
      extent = std::max({extent, std::fabs(c.x), std::fabs(c.y), std::fabs(c.z)});
    }
    // Cells no smaller than the tolerance, and few enough per axis to keep
    // the cell numbers exact.
    fCell = std::max({4 * tolerance, extent * 1e-12, 1e-12});
    for (int64_t p = 1; p <= nodes.Count(); ++p) Add(int32_t(p));
  }
  void Add(int32_t p) { fCells[Key(Cell(fNodes.Coord(p)))].push_back(p); }
  // The lowest node within the tolerance of q in each coordinate, or 0.
  int32_t Find(const TVector3& q) const {
    const std::array<int64_t, 3> c = Cell(q);
    int32_t best = 0;
    for (int64_t i = -1; i <= 1; ++i)
      for (int64_t j = -1; j <= 1; ++j)
        for (int64_t k = -1; k <= 1; ++k) {
          const auto it = fCells.find(Key({c[0] + i, c[1] + j, c[2] + k}));
          if (it == fCells.end()) continue;
          for (const int32_t p : it->second) {
            if (best != 0 && p >= best) continue;
            const TVector3 n = fNodes.Coord(p);
            if (std::fabs(n.x - q.x) <= fTol && std::fabs(n.y - q.y) <= fTol && std::fabs(n.z - q.z) <= fTol) best = p;
          }
        }
    return best;
  }

 private:
  std::array<int64_t, 3> Cell(const TVector3& p) const {
    return {int64_t(std::floor(p.x / fCell)), int64_t(std::floor(p.y / fCell)), int64_t(std::floor(p.z / fCell))};
  }
  static uint64_t Key(const std::array<int64_t, 3>& c) {
    // Cells that share a key are told apart by the distance test.
    return uint64_t(c[0]) * 0x9E3779B97F4A7C15ull ^ uint64_t(c[1]) * 0xC2B2AE3D27D4EB4Full ^
           uint64_t(c[2]) * 0x165667B19E3779F9ull;
  }
  const TDBCspObj& fNodes;
  double fTol;
  double fCell = 1;
  std::unordered_map<uint64_t, std::vector<int32_t>> fCells;
};

bool SamePoints(const std::vector<TTopoPoint>& a, const std::vector<TTopoPoint>& b) {
  // Bit for bit: the mesh of a boundary is that boundary's only.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(TTopoPoint)) == 0);
}

bool SameInput(const TMeshDomainInput& a, const TMeshDomainInput& b) {
  if (a.polygons.size() != b.polygons.size() || !SamePoints(a.singlePoints, b.singlePoints)) return false;
  for (size_t k = 0; k < a.polygons.size(); ++k)
    if (!SamePoints(a.polygons[k], b.polygons[k])) return false;
  return true;
}

bool IsElementLine(uint8_t kind) {
  return kind == lkTruss || kind == lkBeam || kind == lkSpring || kind == lkGap;
}

}  // namespace

// --- The run ---

int32_t TDomainMeshDriver::MeshDomains(int64_t domain, double elementSize, int32_t& failedDomain,
                                       std::vector<TMeshLineEnds>& markedLines, std::vector<int32_t>& markedNodes) {
  failedDomain = 0;
  markedLines.clear();
  markedNodes.clear();
  fMarkedLines.clear();
  fMarkedNodes.clear();
  elementSize = std::fabs(elementSize);
  TDBRegioObj& domains = fDb.Domains();
  if (!(elementSize >= kZeroLength) || domains.Count() == 0) return 0;
  std::vector<int64_t> chosen;
  for (int64_t d = 1; d <= domains.Count(); ++d)
    if (domain == 0 ? domains.HasFlag(d, kFlagsSelected) : d == domain) chosen.push_back(d);
  if (chosen.empty()) return 0;
  // Every element and line made reports its change; the results they make
  // stale are cleared once.
  TDBChangeBatch batch(fDb);

  fDomainCount = int32_t(chosen.size());
  std::unique_ptr<TMeshProgressSink> window;
  if (CreateMeshWindow) window = CreateMeshWindow(1.0, fDomainCount);
  ProcessMessages();
  int32_t result = 0;
  auto finish = [&] {
    fDb.ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
    window.reset();
    markedLines = fMarkedLines;
    markedNodes = fMarkedNodes;
  };
  try {
    const TMeshExchangeFolder folder;
    // Each domain's run reuses the memory of the run before it.
    const MeshArena::TThreadScope arena;
    // Several domains are meshed side by side ahead of their turn; in table
    // order each then takes its mesh made ahead when its boundary is still
    // the one the mesh was made from (a domain before it may have divided
    // a shared edge), else it is meshed at its turn: the model ends as a
    // run on one thread leaves it.
    const int32_t threads = chosen.size() > 1 ? std::min<int32_t>(MeshThreadCount(), int32_t(chosen.size())) : 1;
    std::vector<std::unique_ptr<TMeshJob>> ahead(chosen.size());
    for (size_t i = 0; i < chosen.size(); ++i) {
      if (threads > 1 && !ahead[i] && i + 1 < chosen.size()) MeshAhead(chosen, i, elementSize, threads, window.get(), ahead);
      fDomainNumber = int32_t(i + 1);
      fCurrent = chosen[i];
      bool ran = false;
      bool taken = false;
      result = MeshOne(fCurrent, elementSize, folder, window.get(), ran, ahead[i].get(), taken);
      // A mesh made ahead from another boundary: the wave's later ones are
      // likely made from outdated boundaries too, and a new wave begins.
      if (ahead[i] && !taken)
        for (size_t j = i + 1; j < ahead.size(); ++j) ahead[j].reset();
      ahead[i].reset();
      if (result != 0) {
        if (ran) failedDomain = int32_t(fCurrent);
        break;
      }
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return result;
}

void TDomainMeshDriver::MeshAhead(const std::vector<int64_t>& chosen, size_t first, double elementSize,
                                  int32_t threads, TMeshProgressSink* window,
                                  std::vector<std::unique_ptr<TMeshJob>>& ahead) {
  // A few domains per thread: enough to keep the threads busy when the
  // domains differ in size, few when the boundaries turn out outdated.
  const size_t last = std::min(chosen.size(), first + 4 * size_t(threads));
  TDBRegioObj& domains = fDb.Domains();
  std::vector<TMeshJob> jobs;
  std::vector<size_t> of;
  {
    const double planeOffset = fPlaneOffset;
    // The boundaries as they are without the wave's old meshes, which are
    // put back at once.
    std::unique_ptr<TModelSnapshot> before;
    struct TQuiet {
      TDomainMeshDriver& driver;
      std::unique_ptr<TModelSnapshot>& before;
      double planeOffset;
      ~TQuiet() {
        driver.fQuiet = false;
        driver.fPlaneOffset = planeOffset;
        if (before) before->Restore();
      }
    } quiet{*this, before, planeOffset};
    fQuiet = true;
    for (size_t i = first; i < last; ++i)
      if (domains.HasSurfaces(chosen[i])) {
        if (!before) before = std::make_unique<TModelSnapshot>(fDb);
        domains.RemoveMesh(chosen[i]);
      }
    for (size_t i = first; i < last; ++i) {
      TMeshBoundary boundary;
      if (!BuildMeshBoundary(chosen[i], elementSize, boundary)) continue;
      jobs.push_back(TMeshJob{std::move(boundary.input), false, {}, nullptr});
      of.push_back(i);
    }
  }
  if (jobs.empty()) return;
  MeshJobsInParallel(jobs, elementSize, fDb.ModelTolerance(), threads, window);
  for (size_t k = 0; k < jobs.size(); ++k) ahead[of[k]] = std::make_unique<TMeshJob>(std::move(jobs[k]));
}

int32_t TDomainMeshDriver::MeshOne(int64_t d, double elementSize, const TMeshExchangeFolder& folder,
                                   TMeshProgressSink* window, bool& ran, TMeshJob* ahead, bool& tookAhead) {
  ran = false;
  tookAhead = false;
  TDBRegioObj& domains = fDb.Domains();
  // The old mesh goes before the boundary is read (its lines would stand in
  // the way); a domain that then cannot be meshed gets it back.
  std::unique_ptr<TModelSnapshot> before;
  if (domains.HasSurfaces(d)) {
    before = std::make_unique<TModelSnapshot>(fDb);
    domains.RemoveMesh(d);
  }
  // Lines marked meanwhile name nodes of the model without the old mesh:
  // they are found again by their place.
  const size_t firstMark = fMarkedLines.size();
  auto restore = [&] {
    if (!before) return;
    TDBCspObj& nodes = fDb.Nodes();
    std::vector<std::array<TVector3, 2>> at;
    for (size_t k = firstMark; k < fMarkedLines.size(); ++k)
      at.push_back({nodes.Coord(fMarkedLines[k].n1), nodes.Coord(fMarkedLines[k].n2)});
    before->Restore();
    if (at.empty()) return;
    const TNodeGrid grid(nodes, fDb.ModelTolerance());
    for (size_t k = 0; k < at.size(); ++k)
      fMarkedLines[firstMark + k] = TMeshLineEnds{grid.Find(at[k][0]), grid.Find(at[k][1])};
  };
  try {
    TMeshBoundary boundary;
    if (!BuildMeshBoundary(d, elementSize, boundary)) {
      restore();
      return -1;
    }
    TMeshDomainResult r;
    // Made ahead from this very boundary, the mesh is the one this run
    // would make; a job that a stop kept from starting is stopped here.
    if (ahead && !ahead->error && (!ahead->ran || SameInput(ahead->input, boundary.input))) {
      tookAhead = true;
      if (ahead->ran)
        r = std::move(ahead->result);
      else
        r.code = -1;
    } else {
      r = MeshDomain(folder, boundary.input, elementSize, fDb.ModelTolerance(), fDomainNumber, window);
    }
    ran = r.code != 0 || r.meshed;
    if (r.code != 0) {
      restore();
      MeshError(r.errorPoints);
      return r.code;
    }
    if (!r.meshed) return 0;
    TDBVonalObj& lines = fDb.Lines();
    // A divided line gives way to its pieces, which take its place in the
    // contour and carry the division's mark: kept beside them it would double
    // a rib's element and stand inside the domain at the next meshing. A
    // line-to-line interface on the line divides with it, its other line
    // into as many pieces, so that the pieces still face each other.
    const int64_t linesBefore = lines.Count();
    TDBInterfaceObj& interfaces = fDb.Interfaces();
    std::vector<int32_t> replaced;
    std::unordered_set<int64_t> divided;
    for (size_t k = 0; k < boundary.dividedLines.size(); ++k) {
      const int32_t l = boundary.dividedLines[k];
      if (std::find(replaced.begin(), replaced.end(), l) != replaced.end()) continue;
      const uint8_t kind = lines.GetKind(l);
      if (kind != lkRib && kind != lkPlain) {
        divided.insert(l);
        continue;
      }
      const int64_t i = interfaces.FirstOfLine(l);
      TInterfaceRec tie{};
      if (i > 0 && interfaces.GetInterface(i, tie) && tie.Kind == ikLines && (tie.Side1 == l || tie.Side2 == l)) {
        const int64_t count = lines.Count();
        interfaces.Divide(i, boundary.divisions[k]);
        if (lines.Count() == count) {
          divided.insert(l);
          continue;
        }
        replaced.push_back(Val(tie.Side1));
        replaced.push_back(Val(tie.Side2));
      } else {
        if (lines.DivideEqual(l, boundary.divisions[k], false) < 1) {
          divided.insert(l);
          continue;
        }
        replaced.push_back(l);
      }
    }
    ReadMeshOutput(d, r.mesh);
    TRegioPoliDataA edges;
    for (int64_t c = 0; c <= domains.HoleCount(d); ++c) {
      domains.GetOutline(d, c, edges);
      for (const TRegioPoliData& e : edges)
        if (e.Line >= 1 && e.Line <= lines.Count())
          lines.SetFlag2(e.Line, kFlagsSelected, e.Line > linesBefore || divided.count(e.Line) > 0);
    }
    // From the highest down, so that each deletion's renumbering leaves the
    // lines still to go where they are.
    std::sort(replaced.rbegin(), replaced.rend());
    replaced.erase(std::unique(replaced.begin(), replaced.end()), replaced.end());
    for (const int32_t l : replaced) lines.DeleteLines(l);
    fDb.Changed(kMeshedChanges);
    return 0;
  } catch (...) {
    restore();
    throw;
  }
}

// --- The boundary ---

void TDomainMeshDriver::MarkLine(int32_t line) {
  if (fQuiet) return;
  const TLineNodeRec& r = fDb.Lines().Line(line);
  const TMeshLineEnds ends{r.N1, r.N2};
  if (std::find(fMarkedLines.begin(), fMarkedLines.end(), ends) == fMarkedLines.end()) fMarkedLines.push_back(ends);
}

bool TDomainMeshDriver::BuildMeshBoundary(int64_t d, double elementSize, TMeshBoundary& boundary) {
  boundary = TMeshBoundary{};
  TDBRegioObj& domains = fDb.Domains();
  TDBVonalObj& lines = fDb.Lines();
  TDBCspObj& nodes = fDb.Nodes();
  if (d < 1 || d > domains.Count()) return false;
  TMatrix3 m;
  domains.GetLocalSystem(d, m);
  const double tol = fDb.ModelTolerance();
  int32_t faultA = 0, faultB = 0, faultC = 0, faultD = 0;

  auto local = [&](int32_t node) { return Mul(m, nodes.Coord(node)); };
  auto divisions = [&](const TVector3& a, const TVector3& b) {
    return std::max<int32_t>(1, int32_t(std::lround(std::hypot(b.x - a.x, b.y - a.y, b.z - a.z) / elementSize)));
  };
  // The points of a line from `from` towards `to`, without `to`.
  auto appendDivided = [&](TMeshPolygon& poly, const TVector3& from, const TVector3& to, int32_t n) {
    for (int32_t j = 0; j < n; ++j) {
      const double t = double(j) / n;
      poly.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
  };

  // The outline and the holes.
  std::unordered_set<int32_t> contourLines;
  TRegioPoliDataA edges;
  bool first = true;
  for (int64_t c = 0; c <= domains.HoleCount(d); ++c) {
    domains.GetOutline(d, c, edges);
    TMeshPolygon poly;
    for (const TRegioPoliData& e : edges) {
      if (e.Line < 1 || e.Line > lines.Count()) continue;
      contourLines.insert(Val(e.Line));
      const TLineNodeRec& r = lines.Line(e.Line);
      const int32_t a = e.Direction == 2 ? r.N2 : r.N1, b = e.Direction == 2 ? r.N1 : r.N2;
      const TVector3 pa = local(a), pb = local(b);
      if (first) {
        fPlaneOffset = pa.z;
        first = false;
      }
      const uint8_t kind = lines.GetKind(e.Line);
      int32_t n = divisions(pa, pb);
      if (kind == lkInterface0) ++faultD;
      if (IsElementLine(kind)) {
        // A line element keeps its own division into elements.
        if (std::hypot(pb.x - pa.x, pb.y - pa.y, pb.z - pa.z) > 3 * elementSize) {
          ++faultA;
          MarkLine(e.Line);
        }
        n = 1;
      }
      if (n > 1) {
        boundary.dividedLines.push_back(Val(e.Line));
        boundary.divisions.push_back(n);
      }
      appendDivided(poly, pa, pb, n);
    }
    if (poly.empty()) continue;
    poly.push_back(poly.front());
    Orient(poly, c == 0);
    boundary.input.polygons.push_back(std::move(poly));
  }

  // What lies inside: internal lines, bars, and the points that must become
  // nodes.
  TBox3 box;
  domains.GetBox(d, box);
  TVector3A outline;
  domains.GetLocalContourPoints(d, 0, outline, false);
  double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;
  for (const TVector3& p : outline) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  auto inBox = [&](const TVector3& q) {
    return std::fabs(q.z - fPlaneOffset) <= tol && q.x >= minX - tol && q.x <= maxX + tol && q.y >= minY - tol &&
           q.y <= maxY + tol;
  };
  const std::vector<int32_t> none;
  struct TInner {
    int32_t line;
    TVector3 a, b;
  };
  std::vector<TInner> inner;
  std::unordered_set<int32_t> pointNodes;
  std::vector<int32_t> pointOrder;
  auto addPoint = [&](int32_t p) {
    if (pointNodes.insert(p).second) pointOrder.push_back(p);
  };
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (contourLines.count(int32_t(l))) continue;
    const TLineNodeRec& r = lines.Line(l);
    if (r.N1 < 1 || r.N1 > nodes.Count() || r.N2 < 1 || r.N2 > nodes.Count()) continue;
    const TVector3 a = local(r.N1), b = local(r.N2);
    if (!inBox(a) || !inBox(b)) continue;
    const uint8_t kind = lines.GetKind(l);
    if (kind == lkRib || kind == lkPlain) {
      if (domains.ContainsLine(l, d, none)) inner.push_back({int32_t(l), a, b});
    } else if (kind == lkTruss || kind == lkBeam) {
      if (domains.ContainsLine(l, d, none)) {
        ++faultC;
        MarkLine(int32_t(l));
      }
    } else if (kind == lkSpring || kind == lkGap) {
      for (const int32_t p : {r.N1, r.N2})
        if (domains.ContainsPoint(nodes.Coord(p), d, true, nullptr)) addPoint(p);
    }
  }
  std::vector<bool> crossing(inner.size(), false);
  for (size_t i = 0; i < inner.size(); ++i)
    for (size_t j = i + 1; j < inner.size(); ++j) {
      const TLineNodeRec& p = lines.Line(inner[i].line);
      const TLineNodeRec& q = lines.Line(inner[j].line);
      if (p.N1 == q.N1 || p.N1 == q.N2 || p.N2 == q.N1 || p.N2 == q.N2) continue;
      if (SegmentDistance(inner[i].a, inner[i].b, inner[j].a, inner[j].b) > 1.1 * tol) continue;
      for (const size_t k : {i, j})
        if (!crossing[k]) {
          crossing[k] = true;
          ++faultB;
          MarkLine(inner[k].line);
        }
    }
  // Each part of an internal line is a polygon that runs there and back: the
  // mesher takes no polygon that passes one place twice.
  for (const TInner& in : inner) {
    const int32_t n = divisions(in.a, in.b);
    // Divided in the model too: a rib joins the slab at every mesh node.
    if (n > 1) {
      boundary.dividedLines.push_back(in.line);
      boundary.divisions.push_back(n);
    }
    TMeshPolygon points;
    appendDivided(points, in.a, in.b, n);
    points.push_back({in.b.x, in.b.y});
    for (int32_t j = 0; j < n; ++j)
      boundary.input.polygons.push_back({points[size_t(j)], points[size_t(j) + 1], points[size_t(j)]});
  }
  TChainFile& nodeLines = nodes.GetLineChain();
  for (int64_t p = 1; p <= nodes.Count(); ++p) {
    if (nodeLines.First(p) != 0 || !inBox(local(int32_t(p)))) continue;
    if (domains.ContainsPoint(nodes.Coord(p), d, true, nullptr)) addPoint(int32_t(p));
  }
  for (const int32_t p : pointOrder) {
    const TVector3 q = local(p);
    boundary.input.singlePoints.push_back({q.x, q.y});
  }

  if (faultA + faultB + faultC + faultD == 0) return true;
  if (fQuiet) return false;
  std::vector<std::string> parts;
  if (faultA == 1) parts.push_back(ProgramText(kTextLongElementLine));
  else if (faultA > 1) parts.push_back(CountText(kTextLongElementLines, faultA));
  if (faultB > 0) parts.push_back(ProgramText(kTextCrossingLines));
  if (faultC > 0) {
    parts.push_back(faultC == 1 ? ProgramText(kTextBarInside) : CountText(kTextBarsInside, faultC));
    parts.push_back(ProgramText(kTextBarsInside2));
    parts.push_back(ProgramText(kTextBarsInside3));
  }
  if (faultD > 0) parts.push_back(ProgramText(kTextInterfaceOnEdge));
  std::string message;
  for (const std::string& s : parts) message += (message.empty() ? "" : "\n\n") + s;
  ShowError(ProgramText(kTextBoundaryTitle) + "|" + message);
  return false;
}

// --- Errors and the finished mesh ---

void TDomainMeshDriver::MeshError(const std::vector<TTopoPoint>& points) {
  TMatrix3 m, back;
  fDb.Domains().GetLocalSystem(fCurrent, m);
  MatTranspose(m, back);
  const TDBCspObj& nodes = fDb.Nodes();
  const double tol = fDb.ModelTolerance();
  for (const TTopoPoint& p : points) {
    const TVector3 g = Mul(back, TVector3{p.X, p.Y, fPlaneOffset});
    for (int64_t n = 1; n <= nodes.Count(); ++n) {
      const TVector3 c = nodes.Coord(n);
      if (std::fabs(c.x - g.x) > tol || std::fabs(c.y - g.y) > tol || std::fabs(c.z - g.z) > tol) continue;
      if (std::find(fMarkedNodes.begin(), fMarkedNodes.end(), int32_t(n)) == fMarkedNodes.end())
        fMarkedNodes.push_back(int32_t(n));
      break;
    }
  }
}

void TDomainMeshDriver::ReadMeshOutput(int64_t d, const TMeshOutput& mesh) {
  TDBRegioObj& domains = fDb.Domains();
  TDBCspObj& nodes = fDb.Nodes();
  TDBVonalObj& lines = fDb.Lines();
  TDBFeluletObj& surfaces = fDb.Surfaces();
  TMatrix3 m, back;
  domains.GetLocalSystem(d, m);
  MatTranspose(m, back);
  const uint8_t nodeKind = domains.GetCommonNodeKind(d);

  TNodeGrid grid(nodes, fDb.ModelTolerance());
  std::vector<int32_t> nodeOf(mesh.points.size() + 1, 0);
  for (size_t k = 0; k < mesh.points.size(); ++k) {
    if (!mesh.hasPoint[k]) continue;
    const TVector3 g = Mul(back, TVector3{mesh.points[k].X, mesh.points[k].Y, fPlaneOffset});
    int32_t n = grid.Find(g);
    if (n == 0) {
      n = int32_t(nodes.AddNode(g, nodeKind, true, 0));
      grid.Add(n);
    }
    nodeOf[k + 1] = n;
  }
  auto node = [&](int32_t key) { return key >= 1 && size_t(key) < nodeOf.size() ? nodeOf[size_t(key)] : 0; };

  TLineFpAttrRec fp;
  TDBVonalObj::InitFpAttr(fp);
  TLineAttrRec attr;
  TDBVonalObj::InitAttr(attr);
  std::vector<int32_t> lineOf(mesh.lines.size() + 1, 0);
  for (size_t k = 0; k < mesh.lines.size(); ++k) {
    if (!mesh.hasLine[k]) continue;
    int32_t a = node(mesh.lines[k].p1), b = node(mesh.lines[k].p2);
    if (a == 0 || b == 0 || a == b) continue;
    if (a > b) std::swap(a, b);
    int32_t l = lines.FindLineAt(a, b);
    if (l == 0) l = int32_t(lines.AddLine(TLineNodeRec{a, b}, lkPlain, true, fp, attr));
    else if (lines.GetKind(l) == lkPlain) lines.SetFlag2(l, kLine2SurfaceEdge, true);
    lineOf[k + 1] = l;
  }

  for (const TMeshOutputTriangle& t : mesh.triangles) {
    TSurfaceRec r;
    TDBFeluletObj::InitSurface(r);
    r.CornerCount = 3;
    TVector3 c[3];
    bool whole = true;
    for (int j = 0; j < 3; ++j) {
      r.Corners[j] = node(t.points[j]);
      const int32_t line = t.lines[j];
      r.Edges[j] = line >= 1 && size_t(line) < lineOf.size() ? lineOf[size_t(line)] : 0;
      whole = whole && r.Corners[j] != 0 && r.Edges[j] != 0;
      if (r.Corners[j] != 0) c[j] = Mul(m, nodes.Coord(r.Corners[j]));
    }
    if (!whole) continue;
    const double cross = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y);
    if (cross == 0) continue;  // collinear corners make no element
    r.Domain = int32_t(d);
    r.Kind = ekPlain;
    surfaces.AddSurface(r);
  }
  fDb.Changed({ckDomainSurfaces, ckSurfacesAtNodes, ckSurfacesOnLines});
  domains.PushPropertiesToSurfaces(d);
  domains.TransferLoadsToSurfaces(d, nullptr, -1);
}
