// Stiffness functions of springs, released ends, one-sided trusses, elastic
// beds, interfaces and supports, and the solver materials.
#include <cmath>
#include <cstring>

#include "analysis/CalcWindow.h"
#include "analysis/ElementRules.h"
#include "analysis/PrepErrors.h"
#include "analysis/SzamElokObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "sections/SzelvenyRec.h"

namespace {

// Gives the springs, released beams, one-sided trusses, beds, interfaces and supports of the model
// their numbered stiffness functions, and builds the solver materials. The functions go into the
// shared list Curves; the tables keep the numbers that its FindOrAdd calls return, and a slot left
// at 0 has had no function set. Nonlinear static runs use limits and behaviour kinds, other runs
// plain stiffnesses. The element lists in window_.Elements and the interface entries in
// window_.Calc must be filled before the call, since they drive the loops.
constexpr uint8_t kNonlinearStatic = 1;
// Tiny but not zero, so that a freed freedom still gets a function of its own.
constexpr double kReleased = 1e-12;
// Supports at or below this get no function; a material's Ey or G below it counts as not given.
constexpr double kNoStiffness = 1e-16;

// Copies the bytes because fields of packed records may lie unaligned, where reading through a
// cast pointer is undefined. The caller's type and offset must match the record layout, as nothing
// here checks them.
template <class T>
T At(const void* record, int offset) {
  T v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, sizeof v);
  return v;
}

}  // namespace

void TSzamElokObj::BuildStiffnessTables() {
  TKorvDataBase& db = window_.Database();
  const bool nonlinear = window_.AnalysisType() == kNonlinearStatic;
  TMerevsegFvObj& f = Curves;
  // A function of stiffness k: limited in a nonlinear run when it has a limit.
  auto function = [&](uint8_t kind, double k, double limit) {
    // With kind 2, k 500 and limit 20 a nonlinear run asks for a limited function (2, 500, 20) and
    // a linear run for a plain one (0, 500).
    return nonlinear && limit != 0 ? f.FindOrAddLimited(kind, k, limit) : f.FindOrAddLinear(nonlinear ? kind : 0, k);
  };

  // 1.
  UnitFunction = f.FindOrAddLinear(0, 1.0);

  // 2. Lines.
  TDBVonalObj& lines = db.Lines();
  const TDBAnyagObj& materials = db.Materials();
  const TDBSzelvenyObj& sections = db.Sections();
  // Lines are numbered from 1, so entry 0 is spare.
  LineFunctions.assign(size_t(lines.Count()) + 1, {});
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    const uint8_t kind = lines.GetKind(i);
    TLineAttrRec a{};
    lines.GetAttr(i, a);
    auto& slots = LineFunctions[size_t(i)];
    if (kind == lkSpring) {
      for (int k = 0; k < 6; ++k) {
        const float stiffness = a.Spring.Stiffness[k];
        if (stiffness == 0) continue;
        slots[size_t(k)] = function(At<uint8_t>(&a, 87 + k), stiffness, a.Spring.Limits[k]);
      }
      continue;
    }
    const bool released = kind == lkBeam && (EndReleased(a.Beam.Ends[0], nonlinear) || EndReleased(a.Beam.Ends[1], nonlinear));
    const bool oneSided = kind == lkTruss && nonlinear && (a.Truss.Behaviour == 1 || a.Truss.Behaviour == 2);
    // Other bars leave here with all slots 0, before their material, section and length are
    // checked.
    if (!released && !oneSided) continue;
    // The bar's own stiffness terms.
    if (a.Material < 1 || a.Material > materials.Count() || a.Section < 1 || a.Section > sections.Count())
      RefuseEntity(12609, {i});
    const double length = lines.GetLength(i);
    // The negated test refuses a NaN length too; L is a divisor below.
    if (!(length > 0)) RefuseEntity(12608, {i});
    TMaterialRec m{};
    materials.GetMaterial(a.Material, m);
    TSzelvenyRec s{};
    sections.GetRecord(a.Section, s);
    const double E = m.Ex, G = E / (2 * (1 + m.Poisson)), L = length;
    if (oneSided) {
      const double stiff = 10000 * E * s.A / L;
      // Slots run as end * 6 + freedom, so these are the cross directions at both ends, held at
      // ten times the bar's axial stiffness. Only slot 6, the axial one of the second end, can
      // take the limit force.
      for (const int k : {1, 2, 7, 8}) slots[size_t(k)] = f.FindOrAddLinear(0, stiff);
      slots[6] = a.Truss.LimitForce != 0 ? f.FindOrAddLimited(0, stiff, a.Truss.LimitForce) : f.FindOrAddLinear(0, stiff);
      continue;
    }
    // In the order axial, two shears, torsion, two bendings: EA/L, 12EI/L^3, GIt/L and 4EI/L, with
    // one factor of 1000 throughout.
    const double own[6] = {1000 * E * s.A / L,          12000 * E * s.Iz / (L * L * L), 12000 * E * s.Iy / (L * L * L),
                           1000 * G * s.It / L,         4000 * E * s.Iy / L,             4000 * E * s.Iz / L};
    for (int end = 0; end < 2; ++end) {
      const auto& entries = a.Beam.Ends[end];
      // A released end gets functions for all six freedoms, so those neither freed nor sprung take
      // the bar's own stiffness.
      if (!EndReleased(entries, nonlinear)) continue;
      for (int k = 0; k < 6; ++k) {
        const TEndReleaseRec& e = entries[k];
        const bool bending = k == 4 || k == 5;
        int32_t id;
        // A bending spring of stiffness 50 with limit moment 8 becomes limited (50, 8) in a
        // nonlinear run and linear 50 otherwise.
        if (e.Connection == 1) id = f.FindOrAddLinear(0, kReleased);
        else if (e.Connection == 2) id = nonlinear && bending && e.LimitMoment != 0
                                             ? f.FindOrAddLimited(0, e.Stiffness, e.LimitMoment)
                                             : f.FindOrAddLinear(0, e.Stiffness);
        else if (nonlinear && bending && e.LimitMoment != 0) id = f.FindOrAddLimited(0, own[k], e.LimitMoment);
        else id = f.FindOrAddLinear(0, own[k]);
        slots[size_t(end * 6 + k)] = id;
      }
    }
  }

  // 3. Elastic beds of beams and ribs, by element number.
  const TCalcElementLists& e = window_.Elements;
  auto beds = [&](const std::vector<int32_t>& list, int32_t count, std::vector<std::array<int32_t, 3>>& store) {
    store.assign(size_t(count) + 1, {});
    for (const int32_t i : list) {
      TLineAttrRec a{};
      lines.GetAttr(i, a);
      // The element number is the index into store, which has count + 1 entries.
      if (a.ElementNumber < 1 || a.ElementNumber > count) RefuseEntity(12610, {i});
      for (int d = 0; d < 3; ++d) {
        // Three float stiffnesses from byte 25, three kind bytes from 37, three float limits from
        // 40.
        const float stiffness = At<float>(&a, 25 + 4 * d);
        if (stiffness == 0) continue;
        store[size_t(a.ElementNumber)][size_t(d)] =
            function(At<uint8_t>(&a, 37 + d), stiffness, At<float>(&a, 40 + 4 * d));
      }
    }
  };
  beds(e.ElasticBeams, int32_t(e.Beams.size()), ElasticBeamFunctions);
  beds(e.ElasticRibs, int32_t(e.Ribs.size()), ElasticRibFunctions);

  // 4. Elastic beds of surface elements.
  const TDBFeluletObj& surfaces = db.Surfaces();
  // Both tables are indexed by surface number and sized for all surfaces, unlike the beam and rib
  // tables.
  auto surfaceBeds = [&](const std::vector<int32_t>& list, std::vector<std::array<int32_t, 3>>& store) {
    store.assign(size_t(surfaces.Count()) + 1, {});
    for (const int32_t i : list) {
      const TSurfaceRec& s = surfaces.Surface(i);
      for (int d = 0; d < 3; ++d) {
        const float stiffness = At<float>(&s, 58 + 4 * d);
        if (stiffness == 0) continue;
        store[size_t(i)][size_t(d)] = function(At<uint8_t>(&s, 70 + d), stiffness, At<float>(&s, 73 + 4 * d));
      }
    }
  };
  surfaceBeds(e.FoundationQuads, QuadFoundationFunctions);
  surfaceBeds(e.FoundationTriangles, TriangleFoundationFunctions);

  // 5. Interfaces: every freedom gets a function, a zero stiffness too.
  const TDBInterfaceObj& interfaces = db.Interfaces();
  for (int64_t i = 1; i <= interfaces.Count() && size_t(i) < window_.Calc.Interfaces.size(); ++i) {
    TInterfaceRec r{};
    interfaces.GetInterface(i, r);
    for (int k = 0; k < 6; ++k) {
      const float stiffness = At<float>(&r, 22 + 4 * k), limit = At<float>(&r, 46 + 4 * k);
      window_.Calc.Interfaces[size_t(i)].Functions[k] =
          nonlinear && limit != 0 ? f.FindOrAddLimited(0, stiffness, limit) : f.FindOrAddLinear(0, stiffness);
    }
  }

  // 6. Supports; a line support has its end, middle and end shares.
  const TDBTamaszObj& supports = db.Supports();
  SupportFunctions.assign(size_t(supports.Count()) + 1, {});
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    TSupportRec s{};
    supports.GetSupport(i, s);
    double groups[3][12];
    if (s.Kind == 5) {
      double ends[12], middle[12];
      supports.SplitLineStiffness(i, ends, middle);
      std::memcpy(groups[0], ends, sizeof ends);
      std::memcpy(groups[1], middle, sizeof middle);
      std::memcpy(groups[2], ends, sizeof ends);
    } else {
      // Without shares of its own, the support has the same six stiffnesses and limits in all
      // three groups.
      for (int g = 0; g < 3; ++g)
        for (int k = 0; k < 6; ++k) groups[g][k] = s.Stiffness[k], groups[g][6 + k] = s.Limit[k];
    }
    for (int g = 0; g < 3; ++g)
      for (int k = 0; k < 6; ++k) {
        const double stiffness = groups[g][k];
        if (!(stiffness > kNoStiffness)) continue;
        SupportFunctions[size_t(i)][size_t(g * 6 + k)] = function(s.Behaviour[k], stiffness, groups[g][6 + k]);
      }
  }

  // 7. One solver material per model material, in order.
  Materials.Clear();
  for (int64_t m = 1; m <= materials.Count(); ++m) {
    TSzamAnyagRec r{};
    materials.Get(m, &r.Material);
    r.ModelIndex = int32_t(m);
    // Read by value: the material record is packed.
    const double E = r.Material.Ex;
    const double Ey = r.Material.Ey, Gm = r.Material.G, poisson = r.Material.Poisson;
    const double E2 = Ey < kNoStiffness ? E : Ey;
    // An isotropic G fills the gap: E 30000 and Poisson 0.2 give 0.5 * 30000 / 1.2 = 12500.
    const double G = Gm < kNoStiffness ? 0.5 * E / (1 + poisson) : Gm;
    r.E1Curve = f.FindOrAddLinear(0, E);
    r.E2Curve = f.FindOrAddLinear(0, E2);
    r.GCurve = f.FindOrAddLinear(0, G);
    Materials.Append(&r);
  }
}
