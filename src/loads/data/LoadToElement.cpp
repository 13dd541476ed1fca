// The conversions of the load table that need the model: loads into the
// system of the element that carries them, bar loads and influence lines into
// equivalent end forces, and support displacements into spring forces.
#include <cmath>
#include <utility>

#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadConversion.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr TVector3 kAxes[3] = {XUnitVector, YUnitVector, ZUnitVector};

TVector3 Vector(const TTeherRec& r, int offset) {
  return {LoadSingle(r, offset), LoadSingle(r, offset + 4), LoadSingle(r, offset + 8)};
}

void SetVector(TTeherRec& r, int offset, const TVector3& v) {
  SetLoadSingle(r, offset, float(v.x));
  SetLoadSingle(r, offset + 4, float(v.y));
  SetLoadSingle(r, offset + 8, float(v.z));
}

TVector3 ToLocal(const TLocalFrame& m, const TVector3& v) {
  return {VecDot(m[0], v), VecDot(m[1], v), VecDot(m[2], v)};
}

void TurnToLocal(TTeherRec& r, int offset, const TLocalFrame& m) { SetVector(r, offset, ToLocal(m, Vector(r, offset))); }

void SwapBytes(TTeherRec& r, int a, int b, int n) {
  uint8_t* p = reinterpret_cast<uint8_t*>(&r);
  for (int k = 0; k < n; ++k) std::swap(p[a + k], p[b + k]);
}

// Positions measured from the other end of the bar, start and end swapped.
void MirrorBarLoad(TTeherRec& r, double L) {
  if (r.Kind == 3 || r.Kind == 23 || r.Kind == 20) {
    const float p = LoadSingle(r, 33);
    SetLoadSingle(r, 33, p >= 0 ? float(L - p) : -1.0f - p);
    return;
  }
  if (r.Kind != 4 && r.Kind != 24) return;
  const float a = LoadSingle(r, 58), b = LoadSingle(r, 62);
  if (a >= 0 && b >= 0) {
    SetLoadSingle(r, 58, float(L - b));
    SetLoadSingle(r, 62, float(L - a));
  } else {
    // Relative positions (an absolute one among them taken as its share).
    const double ra = a >= 0 ? a / L : -a, rb = b >= 0 ? b / L : -b;
    SetLoadSingle(r, 58, float(-(1 - rb)));
    SetLoadSingle(r, 62, float(-(1 - ra)));
  }
  SwapBytes(r, 9, 33, 24);
}

// The torsional stiffness takes the section's torsion constant, as the bar's
// own stiffness does; without a material or section every term is 0.
TBarStiffness BarStiffness(const TKorvDataBase& db, int32_t material, int32_t section) {
  TBarStiffness k;
  TSzelvenyRec s;
  if (!db.Sections().GetSection(section, s)) return k;
  TMaterialRec m;
  db.Materials().GetMaterial(material, m);
  const double E = m.Ex, G = 0.5 * E / (1 + m.Poisson);
  k.EA = E * s.A;
  k.GIt = G * s.It;
  k.EI1 = E * s.Iy;
  k.EI2 = E * s.Iz;
  return k;
}

}  // namespace

double TDBTeherObj::SineToDirection(const TVector3& direction, const TVector3& p1, const TVector3& p2) {
  TVector3 d;
  VecFromTo(p1, p2, d);
  const double len = VecLength(d);
  if (len <= 0) return 0;
  const double c = VecDot(direction, d) / len;
  const double s = 1 - c * c;
  return s < 0 ? 0 : std::sqrt(s);
}

double TDBTeherObj::AbsCosToDirection(const TVector3& direction, const TVector3& v) {
  const double len = VecLength(v);
  return len <= 0 ? 0 : std::fabs(VecDot(direction, v) / len);
}

double TDBTeherObj::BarLength(int32_t line) const {
  const TDBVonalObj& lines = db_->Lines();
  if (line < 1 || line > lines.Count()) return 0;
  const TLineNodeRec& n = lines.Line(line);
  const TDBCspObj& nodes = db_->Nodes();
  if (n.N1 < 1 || n.N1 > nodes.Count() || n.N2 < 1 || n.N2 > nodes.Count()) return 0;
  return PointDistance(nodes.Coord(n.N1), nodes.Coord(n.N2));
}

void TDBTeherObj::LoadToElementSystem(const TTeherRec& in, TTeherRec& out) const {
  out = in;
  switch (in.Kind) {
    case 3: case 23: case 4: case 24: {
      const TDBVonalObj& lines = db_->Lines();
      if (in.Entity < 1 || in.Entity > lines.Count()) return;
      const double L = BarLength(in.Entity);
      if (lines.Attr(in.Entity).Direction != 1) MirrorBarLoad(out, L);
      TLocalFrame m;
      lines.GetLocalSystem(in.Entity, m);
      if (in.Kind == 3 || in.Kind == 23) {
        if (LoadInt(in, 38) > 0) {
          // The end forces read the values in the bar's axes: a referenced
          // load is resolved in global axes and then turned like any other.
          TVector3 d;
          if (!BarLoadReferenceDirection(in, L, d)) return;
          TVector3 f, mo;
          VecScale(d, f, LoadSingle(in, 9));
          VecScale(d, mo, LoadSingle(in, 21));
          SetVector(out, 9, f);
          SetVector(out, 21, mo);
          TurnToLocal(out, 9, m);
          TurnToLocal(out, 21, m);
        } else if (LoadByte(in, 37) == 'G') {
          TurnToLocal(out, 9, m);
          TurnToLocal(out, 21, m);
        }
        return;
      }
      if (LoadByte(in, 66) == 1) {
        const TLineNodeRec& n = lines.Line(in.Entity);
        const TDBCspObj& nodes = db_->Nodes();
        for (int i = 0; i < 3; ++i) {
          if (LoadSingle(out, 9 + 4 * i) == 0 && LoadSingle(out, 33 + 4 * i) == 0) continue;
          const double f = SineToDirection(kAxes[i], nodes.Coord(n.N1), nodes.Coord(n.N2));
          SetLoadSingle(out, 9 + 4 * i, float(LoadSingle(out, 9 + 4 * i) * f));
          SetLoadSingle(out, 33 + 4 * i, float(LoadSingle(out, 33 + 4 * i) * f));
        }
      }
      if (LoadByte(in, 57) == 'G')
        for (int offset : {9, 21, 33, 45}) TurnToLocal(out, offset, m);
      return;
    }
    case 16: {
      const TDBFeluletObj& s = db_->Surfaces();
      if (in.Entity < 1 || in.Entity > s.Count()) return;
      if (LoadByte(in, 58) == 1) {
        TVector3 normal;
        s.GetNormal(in.Entity, normal);
        for (int i = 0; i < 3; ++i) {
          const double f = AbsCosToDirection(kAxes[i], normal);
          for (int k = 0; k < 4; ++k) SetLoadSingle(out, 9 + 16 * i + 4 * k, float(LoadSingle(out, 9 + 16 * i + 4 * k) * f));
        }
      }
      if (LoadByte(in, 57) == 'G') {
        TLocalSystem m;
        s.GetLocalSystem(in.Entity, m);
        const int corners = TDBFeluletObj::CornersOf(s.Surface(in.Entity));
        for (int k = 0; k < corners; ++k) {
          const TVector3 v{LoadSingle(out, 9 + 4 * k), LoadSingle(out, 25 + 4 * k), LoadSingle(out, 41 + 4 * k)};
          const TVector3 l = ToLocal(m, v);
          SetLoadSingle(out, 9 + 4 * k, float(l.x));
          SetLoadSingle(out, 25 + 4 * k, float(l.y));
          SetLoadSingle(out, 41 + 4 * k, float(l.z));
        }
      }
      return;
    }
    case 17: {
      const TDBFeluletObj& s = db_->Surfaces();
      if (in.Entity < 1 || in.Entity > s.Count()) return;
      const TSurfaceRec& e = s.Surface(in.Entity);
      const int corners = TDBFeluletObj::CornersOf(e);
      TLocalSystem m;
      s.GetLocalSystem(in.Entity, m);
      const TDBCspObj& nodes = db_->Nodes();
      auto corner = [&](int k) {
        const int32_t c = e.Corners[k];
        return c >= 1 && c <= nodes.Count() ? nodes.Coord(c) : ZeroVector;
      };
      for (int edge = 1; edge <= corners; ++edge) {
        if (LoadByte(in, 108 + edge) != 1 || LoadByte(in, 104 + edge) != 'G') continue;
        // Component c of edge e, end k at 9 + 32c + 8(e - 1) + 4k.
        auto at = [&](int c, int k) { return 9 + 32 * c + 8 * (edge - 1) + 4 * k; };
        if (LoadByte(in, 112 + edge) == 1) {
          for (int c = 0; c < 3; ++c) {
            const double f = SineToDirection(kAxes[c], corner(edge - 1), corner(edge % corners));
            for (int k = 0; k < 2; ++k)
              if (LoadSingle(out, at(c, k)) != 0) SetLoadSingle(out, at(c, k), float(LoadSingle(out, at(c, k)) * f));
          }
        }
        for (int k = 0; k < 2; ++k) {
          const TVector3 v{LoadSingle(out, at(0, k)), LoadSingle(out, at(1, k)), LoadSingle(out, at(2, k))};
          const TVector3 l = ToLocal(m, v);
          SetLoadSingle(out, at(0, k), float(l.x));
          SetLoadSingle(out, at(1, k), float(l.y));
          SetLoadSingle(out, at(2, k), float(l.z));
        }
      }
      return;
    }
    default: return;
  }
}

void TDBTeherObj::SurfaceEdgeLoadToEdgeSystem(const TTeherRec& in, TTeherRec& out) const {
  LoadToElementSystem(in, out);
  if (in.Kind != 17) return;
  const TDBFeluletObj& s = db_->Surfaces();
  if (in.Entity < 1 || in.Entity > s.Count()) return;
  const TSurfaceRec& e = s.Surface(in.Entity);
  const int corners = TDBFeluletObj::CornersOf(e);
  TLocalSystem element;
  s.GetLocalSystem(in.Entity, element);
  TVector3 normal;
  s.GetNormal(in.Entity, normal);
  const TDBCspObj& nodes = db_->Nodes();
  auto corner = [&](int k) {
    const int32_t c = e.Corners[k];
    return c >= 1 && c <= nodes.Count() ? nodes.Coord(c) : ZeroVector;
  };
  for (int edge = 1; edge <= corners; ++edge) {
    if (LoadByte(in, 108 + edge) != 1) continue;
    // The edge written as a line element: x along the edge, z out of the surface.
    const TVector3 origin = corner(edge - 1);
    TVector3 plane;
    VecAdd(origin, normal, plane);
    TMatrix3 frame;
    FrameFromPoints(origin, corner(edge % corners), plane, frame);
    const TLocalFrame edgeSystem = FrameOfMatrix(frame);
    auto at = [&](int c, int k) { return 9 + 32 * c + 8 * (edge - 1) + 4 * k; };
    for (int k = 0; k < 2; ++k) {
      const TVector3 l{LoadSingle(out, at(0, k)), LoadSingle(out, at(1, k)), LoadSingle(out, at(2, k))};
      TVector3 g = ZeroVector;
      for (int c = 0; c < 3; ++c) VecScaleAdd(element[size_t(c)], g, g, (&l.x)[c]);
      const TVector3 v = ToLocal(edgeSystem, g);
      SetLoadSingle(out, at(0, k), float(v.x));
      SetLoadSingle(out, at(1, k), float(v.y));
      SetLoadSingle(out, at(2, k), float(v.z));
    }
  }
}

void TDBTeherObj::EdgeLoadSurfaceNormal(const TTeherRec& r, TVector3& normal) const {
  normal = ZeroVector;
  const TDBFeluletObj& s = db_->Surfaces();
  if (r.Kind != 17 || r.Entity < 1 || r.Entity > s.Count()) return;
  if (!s.GetNormal(r.Entity, normal)) normal = ZeroVector;
}

bool TDBTeherObj::BarLoadReferenceDirection(const TTeherRec& r, double L, TVector3& d) const {
  TReferenceRec ref;
  if (!db_->References().GetReference(LoadInt(r, 38), ref)) return false;
  if (ref.Kind != 0) {
    d = ref.P2;
    return true;
  }
  // From the load's point on the bar, its position taken from the stored
  // first node.
  const TLineNodeRec& n = db_->Lines().Line(r.Entity);
  const TDBCspObj& nodes = db_->Nodes();
  const float p = LoadSingle(r, 33);
  const double t = p >= 0 ? p / L : -p;
  TVector3 at;
  VecLerp(nodes.Coord(n.N1), nodes.Coord(n.N2), at, t);
  VecFromTo(at, ref.P1, d);
  const double len = VecLength(d);
  if (len <= 0) return false;
  VecScale(d, d, 1 / len);
  return true;
}

int TDBTeherObj::ResolveNodeLoadReference(const TTeherRec& in, TTeherRec& out) const {
  out = in;
  const int32_t ref = LoadInt(in, 33);
  if (in.Kind != 1 || ref <= 0) return 0;
  TReferenceRec r;
  if (!db_->References().GetReference(ref, r)) return 0;
  TVector3 d;
  if (r.Kind == 0) {
    if (in.Entity < 1 || in.Entity > db_->Nodes().Count()) return 0;
    VecFromTo(db_->Nodes().Coord(in.Entity), r.P1, d);
    const double len = VecLength(d);
    if (len > 0) VecScale(d, d, 1 / len);
  } else {
    d = r.P2;
  }
  TVector3 f, m;
  VecScale(d, f, LoadSingle(in, 9));
  VecScale(d, m, LoadSingle(in, 21));
  SetVector(out, 9, f);
  SetVector(out, 21, m);
  return 1;
}

void TDBTeherObj::BarLoadToEndForces(const TTeherRec& in, TTeherRec& out) const {
  if (in.Kind != 3 && in.Kind != 23 && in.Kind != 4 && in.Kind != 24 && in.Kind != 20) {
    out = in;
    return;
  }
  const double L = BarLength(in.Entity);
  if (L <= 0) {
    out = TTeherRec{};
    out.Case = in.Case;
    out.Entity = in.Entity;
    out.Kind = 8;
    return;
  }
  if (in.Kind == 20) {
    TTeherRec load = in;
    const TLineAttrRec& a = db_->Lines().Attr(in.Entity);
    if (a.Direction != 1) MirrorBarLoad(load, L);
    InfluenceLineEndForces(load, L, BarStiffness(*db_, a.Material, a.Section), out);
    return;
  }
  TTeherRec local;
  LoadToElementSystem(in, local);
  LocalBarLoadToEndForces(local, L, out);
  out.Case = in.Case;
  out.Entity = in.Entity;
}

void TDBTeherObj::SupportDisplacementVector(const TTeherRec& r, bool global, double (&out)[6]) const {
  for (double& v : out) v = 0;
  const TDBTamaszObj& supports = db_->Supports();
  if (r.Kind != 30 || r.Entity < 1 || r.Entity > supports.Count()) return;
  const TSupportRec& s = supports.Support(r.Entity);
  if (s.Kind >= 5) return;
  for (int k = 0; k < 6; ++k) out[k] = double(LoadSingle(r, 9 + 4 * k)) * s.Stiffness[k];
  if (!global) return;
  TVector3 axes[3];
  for (int d = 0; d < 3; ++d) supports.GetDirectionVector(r.Entity, d + 1, axes[d]);
  for (int part = 0; part < 2; ++part) {
    TVector3 g = ZeroVector;
    for (int d = 0; d < 3; ++d) VecScaleAdd(axes[d], g, g, out[3 * part + d]);
    out[3 * part] = g.x;
    out[3 * part + 1] = g.y;
    out[3 * part + 2] = g.z;
  }
}
