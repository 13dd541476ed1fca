// The membrane and plate blocks of surface elements and their loads.
#include <algorithm>
#include <cmath>

#include "analysis/CalcWindow.h"
#include "analysis/LoadCounting.h"
#include "analysis/SortValues.h"
#include "analysis/SzamElokObj.h"
#include "foundation/geometry/QuadCentre.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// Puts the membrane and plate elements in order and writes them and their loads as text blocks for
// the solver. The sorts reorder the lists in window_.Elements, and both writers number an element
// by its place in its list, so a list must be sorted before its elements are written and stay
// unchanged until its loads are. SurfaceNodes sets one node order for sorting, element lines and
// load lines. The short methods for quads and triangles pick the list, keyword and plate flag for
// the shared ones.
const std::string kSurfaceContinuation(25, ' ');

// Leaves the line open: the caller adds the values and ends it.
void SurfaceLoadHead(TSolverInputFile& f, int32_t element, int32_t loadCase, char type) {
  f.I(element).B().I(loadCase).Text("    ").Text(std::string(1, type)).B();
}

}  // namespace

// Goes round the edge, each corner followed by the middle node of the edge after it, with the
// centre last: 8 or 9 nodes for a quad, 6 for a triangle without centre.
std::vector<int32_t> TSzamElokObj::SurfaceNodes(int32_t surface, bool centre) const {
  const TSurfaceRec& s = window_.Database().Surfaces().Surface(surface);
  const TCalcSurfaceRec& r = window_.Calc.Surfaces[size_t(surface)];
  const int corners = s.CornerCount == 4 ? 4 : 3;
  std::vector<int32_t> nodes;
  nodes.reserve(9);
  for (int k = 0; k < corners; ++k) {
    nodes.push_back(SolverNode(s.Corners[k]));
    nodes.push_back(SolverNode(r.MidNodes[k]));
  }
  if (centre) nodes.push_back(SolverNode(r.Centre));
  return nodes;
}

namespace {

// Whether p goes before q by the smallest and largest node numbers.
bool SurfaceGoesBefore(const std::vector<int32_t>& p, const std::vector<int32_t>& q, int32_t toggle) {
  const auto [plo, phi] = std::minmax_element(p.begin(), p.end());
  const auto [qlo, qhi] = std::minmax_element(q.begin(), q.end());
  // Descending by largest node for toggle 2, otherwise ascending by smallest; the other end breaks
  // ties. Spans 3 to 20 and 5 to 30 stay in this order with toggle 1 and swap with toggle 2.
  if (toggle == 2) return *phi > *qhi || (*phi == *qhi && *plo > *qlo);
  return *plo < *qlo || (*plo == *qlo && *phi < *qhi);
}

}  // namespace

bool TSzamElokObj::CompareQuadOrder(int32_t a, int32_t b) const {
  return SurfaceGoesBefore(SurfaceNodes(a, false), SurfaceNodes(b, false), ElementOrder);
}

bool TSzamElokObj::CompareTriangleOrder(int32_t a, int32_t b) const {
  return SurfaceGoesBefore(SurfaceNodes(a, false), SurfaceNodes(b, false), ElementOrder);
}

bool TSzamElokObj::CompareQuadPlateOrder(int32_t a, int32_t b) const {
  return SurfaceGoesBefore(SurfaceNodes(a, true), SurfaceNodes(b, true), ElementOrder);
}

// The less argument only tells whether the centre node counts. The ordering itself is written out
// again below and must stay the same as in SurfaceGoesBefore.
void TSzamElokObj::SortSurfaces(std::vector<int32_t>& list, bool (TSzamElokObj::*less)(int32_t, int32_t) const) {
  if (list.empty()) return;
  // The smallest and largest node of each element once, not per comparison.
  const bool centre = less == &TSzamElokObj::CompareQuadPlateOrder;
  std::vector<std::pair<int32_t, int32_t>> span(window_.Calc.Surfaces.size());
  for (const int32_t i : list) {
    const std::vector<int32_t> nodes = SurfaceNodes(i, centre);
    const auto [lo, hi] = std::minmax_element(nodes.begin(), nodes.end());
    span[size_t(i)] = {*lo, *hi};
  }
  const int32_t toggle = ElementOrder;
  SortValues(list, 0, list.size(), [&span, toggle](int32_t p, int32_t q) {
    const auto [plo, phi] = span[size_t(p)];
    const auto [qlo, qhi] = span[size_t(q)];
    if (toggle == 2) return phi > qhi || (phi == qhi && plo > qlo);
    return plo < qlo || (plo == qlo && phi < qhi);
  });
  // Each sort of a filled list turns the direction for the next one, so the sequence in which the
  // lists are sorted affects their order. An empty list returns earlier and leaves the direction
  // alone.
  ElementOrder = ElementOrder == 2 ? 1 : 2;
}

void TSzamElokObj::SortQuadMembranes() { SortSurfaces(window_.Elements.MembraneQuads, &TSzamElokObj::CompareQuadOrder); }
void TSzamElokObj::SortTriangleMembranes() {
  SortSurfaces(window_.Elements.MembraneTriangles, &TSzamElokObj::CompareTriangleOrder);
}
void TSzamElokObj::SortQuadPlates() { SortSurfaces(window_.Elements.PlateQuads, &TSzamElokObj::CompareQuadPlateOrder); }
void TSzamElokObj::SortTrianglePlates() {
  SortSurfaces(window_.Elements.PlateTriangles, &TSzamElokObj::CompareTriangleOrder);
}

void TSzamElokObj::WriteSurfaces(TSolverInputFile& f, const std::vector<int32_t>& list, const char* keyword,
                                 bool plate) {
  if (list.empty()) return;
  const TDBFeluletObj& surfaces = window_.Database().Surfaces();
  // The first element speaks for the whole list, which must hold one shape only.
  const bool quadPlate = plate && !list.empty() && surfaces.Surface(list[0]).CornerCount == 4;
  f.Keyword(keyword);
  f.I(int64_t(list.size())).EndLine();
  for (size_t k = 0; k < list.size(); ++k) {
    const int32_t i = list[k];
    const TSurfaceRec& s = surfaces.Surface(i);
    const TCalcSurfaceRec& r = window_.Calc.Surfaces[size_t(i)];
    // This number, not the surface's, is what the load lines refer to.
    f.I(int64_t(k) + 1);
    for (const int32_t n : SurfaceNodes(i, quadPlate)) f.B().I(n);
    const int32_t ref = SurfaceRefNode[size_t(i)];
    // A membrane line joins its last mid-side node and the reference node
    // without a blank; a reference number that fills its columns would run
    // into the node before it.
    if (plate || IntegerText(ref, 9)[0] != ' ') f.B();
    f.I(ref).B().I(r.Material).B().E(double(s.Thickness), 15);
    const uint8_t type = s.Kind;
    // Kind 4 carries its code in both blocks, kinds 1 and 2 only as membranes and kind 3 only as a
    // plate.
    if (plate ? (type == 3 || type == 4) : (type == 1 || type == 2 || type == 4)) f.B().I(type);
    f.B().I(r.MKappa).EndLine();
  }
}

void TSzamElokObj::WriteQuadMembranes(TSolverInputFile& f) {
  WriteSurfaces(f, window_.Elements.MembraneQuads, "MEMBRANE_Q8", false);
}
void TSzamElokObj::WriteTriangleMembranes(TSolverInputFile& f) {
  WriteSurfaces(f, window_.Elements.MembraneTriangles, "MEMBRANE_T6", false);
}
void TSzamElokObj::WriteQuadPlates(TSolverInputFile& f) { WriteSurfaces(f, window_.Elements.PlateQuads, "PLATE_Q9", true); }
void TSzamElokObj::WriteTrianglePlates(TSolverInputFile& f) {
  WriteSurfaces(f, window_.Elements.PlateTriangles, "PLATE_T6", true);
}

// The count passed in covers the ordinary loads that the loops will write; self-weight lines are
// added to it here. Pass 1 takes SelfWeightPass1, any other value SelfWeightPass2.
void TSzamElokObj::WriteSurfaceLoads(TSolverInputFile& f, const std::vector<int32_t>& list, const char* keyword,
                                     bool plate, int32_t count, int pass) {
  if (list.empty()) return;
  TKorvDataBase& db = window_.Database();
  const TDBFeluletObj& surfaces = db.Surfaces();
  const bool selfWeight = pass == 1 ? SelfWeightPass1 : SelfWeightPass2;
  // Must match the loop at the end, line for line. With 4 loads and 10 plates, 6 of them kind 3,
  // the head says 10.
  int32_t weights = 0;
  if (selfWeight) {
    if (!plate) weights = int32_t(list.size());
    else
      for (const int32_t i : list) weights += surfaces.Surface(i).Kind == 3;
  }
  f.Keyword(keyword);
  f.I(int64_t(count) + weights).EndLine();
  // A stopped run leaves the block with just its head.
  if (window_.IsStopped()) return;
  const TDBTeherObj& loads = db.Loads();
  const TCalcModelStores& c = window_.Calc;
  if (count > 0) {
    for (size_t k = 0; k < list.size(); ++k) {
      const int32_t i = list[k], element = int32_t(k) + 1;
      const TSurfaceRec& s = surfaces.Surface(i);
      const uint8_t type = s.Kind;
      const bool quad = s.CornerCount == 4;
      const int corners = quad ? 4 : 3;
      const std::vector<int32_t> nodes = SurfaceNodes(i, plate && quad);
      for (const int32_t n : c.SurfaceLoads[size_t(i)]) {
        TTeherRec r{};
        c.LoadStore.Get(n, &r);
        if (!SurfaceLoadWritten(r.Kind, type, plate)) continue;
        // One line per node: the first starts with the load's head, the rest with blanks in its
        // place, and values adds the columns for node q.
        auto nodeWise = [&](char letter, auto values) {
          SurfaceLoadHead(f, element, r.Case, letter);
          for (size_t q = 0; q < nodes.size(); ++q) {
            if (q > 0) f.Text(kSurfaceContinuation);
            f.I(nodes[q]);
            values(q);
            f.EndLine();
          }
        };
        switch (r.Kind) {
          case 15:
            SurfaceLoadHead(f, element, r.Case, 'G');
            f.E(LoadSingle(r, 9), 15).EndLine();
            break;
          case 16: {
            TTeherRec local{};
            loads.LoadToElementSystem(r, local);
            // Corners, then each mid-side node the mean of its edge's ends,
            // then the centre from the eight.
            double v[3][9] = {};
            for (int d = 0; d < 3; ++d) {
              double eight[8] = {};
              for (int p = 0; p < corners; ++p) {
                // Each direction has four floats from byte 9 + 16 * d; direction 1, corner 2 is at
                // 9 + 16 + 8 = 33. The modulo joins the last corner to the first.
                const double a = LoadSingle(local, 9 + 16 * d + 4 * p),
                             b = LoadSingle(local, 9 + 16 * d + 4 * ((p + 1) % corners));
                eight[2 * p] = a;
                eight[2 * p + 1] = (a + b) / 2;
              }
              for (int q = 0; q < 2 * corners; ++q) v[d][q] = eight[q];
              // Place 8 is read only when nodes includes the centre, as for quad plates.
              if (quad) v[d][8] = QuadCentreValue(eight);
            }
            nodeWise('V', [&](size_t q) {
              for (int d = 0; d < 3; ++d) f.B().E(v[d][q], 15);
              f.B().I(0, 15);
            });
            break;
          }
          case 18: {
            // With T0 10, T1 30 and T2 20 a membrane gets the mean change 15; a plate 0.2 thick
            // gets the gradient 50.
            const double T0 = LoadSingle(r, 9), T1 = LoadSingle(r, 13), T2 = LoadSingle(r, 17);
            if (!plate) {
              const double dT = (T1 + T2) / 2 - T0;
              nodeWise('T', [&](size_t) { f.B().E(dT, 15).B().E(0, 15); });
            } else {
              // The thickness was checked when the calculation model was built.
              const double gradient = (T1 - T2) / double(s.Thickness);
              nodeWise('T', [&](size_t) { f.B().I(0, 15).B().E(gradient, 15); });
            }
            break;
          }
          case 33: {
            const TVector3 at = LoadPoint(r, 33);
            // Both branches fill six columns before the point: a membrane the first two, a plate
            // the third to fifth, with zeros elsewhere.
            SurfaceLoadHead(f, element, r.Case, 'P');
            if (!plate) {
              f.E(LoadSingle(r, 9), 15).B().E(LoadSingle(r, 13), 15);
              for (int z = 0; z < 4; ++z) f.B().I(0, 15);
            } else {
              f.I(0, 15).B().I(0, 15).B().E(LoadSingle(r, 17), 15).B().E(LoadSingle(r, 21), 15).B();
              f.E(LoadSingle(r, 25), 15).B().I(0, 15);
            }
            f.B().E(at.x, 15).B().E(at.y, 15).B().E(at.z, 15).EndLine();
            break;
          }
          // A kind let through by SurfaceLoadWritten without a case here writes no line, so the
          // two must agree.
          default: break;
        }
      }
    }
  }
  if (!selfWeight) return;
  for (size_t k = 0; k < list.size(); ++k) {
    if (plate && surfaces.Surface(list[k]).Kind != 3) continue;
    // Self weight is a G line in load case 1 with factor 1, written also when count is 0.
    f.I(int64_t(k) + 1).B().I(1).Text("    G ").I(1, 15).EndLine();
  }
}

void TSzamElokObj::WriteQuadMembraneLoads(TSolverInputFile& f, int32_t count, int pass) {
  WriteSurfaceLoads(f, window_.Elements.MembraneQuads, "MEMBRANE_Q8 LOAD", false, count, pass);
}
void TSzamElokObj::WriteTriangleMembraneLoads(TSolverInputFile& f, int32_t count, int pass) {
  WriteSurfaceLoads(f, window_.Elements.MembraneTriangles, "MEMBRANE_T6 LOAD", false, count, pass);
}
void TSzamElokObj::WriteQuadPlateLoads(TSolverInputFile& f, int32_t count, int pass) {
  WriteSurfaceLoads(f, window_.Elements.PlateQuads, "PLATE_Q9 LOAD", true, count, pass);
}
void TSzamElokObj::WriteTrianglePlateLoads(TSolverInputFile& f, int32_t count, int pass) {
  WriteSurfaceLoads(f, window_.Elements.PlateTriangles, "PLATE_T6 LOAD", true, count, pass);
}
