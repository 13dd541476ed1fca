// A small chain of design points for the beam design tests: a 300 × 500 mm
// section (ua = uf = 50 mm, d = 450 mm), a C20/25-like concrete
// (fck = 20 N/mm², γc = 1.5, εc2 = 0.002, εcu2 = 0.0035) and one steel for
// bars and links (fyd = 400 N/mm², Es = 200 kN/mm², εs1 = 0.0025, γs = 1.15).
#pragma once

#include <cstdint>
#include <vector>

#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "loads/data/CodeRecords.h"

namespace beamtest {

inline TMaterialRec TestConcrete(double fck = 20000) {
  TMaterialRec m{};
  m.Standard = 2;
  m.Kind = kMaterialConcrete;
  SetMaterialValue(m, 221, fck);
  SetMaterialValue(m, 229, 1.5);
  SetMaterialValue(m, 205, 0.002);
  SetMaterialValue(m, 213, 0.0035);
  return m;
}

inline TRebarSteelRec TestSteel(double fyd = 400000) {
  TRebarSteelRec s{};
  s.Standard = 2;
  s.E = 200e6;
  s.Strength = fyd;
  s.Strain1 = 0.0025;
  s.Strain2 = 0.05;
  return s;
}

inline TBarDesignBytes TestParams(uint8_t shape = 0, double b = 0.3, double h = 0.5, double b1 = 0, double t = 0) {
  TBarDesignBytes p{};
  SetField<int32_t>(p.b, 0, 1);
  SetField<int32_t>(p.b, 4, 1);
  SetField<int32_t>(p.b, 8, 1);
  p.b[12] = shape;
  SetField<double>(p.b, 13, b);
  SetField<double>(p.b, 21, b1);
  SetField<double>(p.b, 29, h);
  SetField<double>(p.b, 37, t);
  SetField<double>(p.b, 46, 0.008);
  SetField<int32_t>(p.b, 54, 2);
  SetField<double>(p.b, 58, 0.05);
  SetField<double>(p.b, 66, 0.05);
  return p;
}

// Points, forces (case-major) and supports, designed by RunGerSzam.
struct TTestChain {
  int32_t codeId = 2;
  TBarDesignBytes params = TestParams();
  TMaterialRec concrete = TestConcrete();
  TRebarSteelRec steel = TestSteel();
  bool variable = false;
  int32_t sign = 1;
  int32_t cases = 1;
  std::vector<double> x;
  std::vector<TGerForceRec> forces;  // cases × points
  std::vector<TGerSupportRec> supports;

  std::vector<TGerBendingPair> bending;
  std::vector<TGerShearRec> shear;
  std::vector<TGerTorsionRec> torsion;
  TGerSzamOutput out;

  int32_t Points() const { return int32_t(x.size()); }
  TGerForceRec& F(int32_t c, int32_t j) { return forces[size_t(c - 1) * x.size() + size_t(j - 1)]; }
  // A chain of n points at the given spacing, every force zero.
  void Make(int32_t n, double spacing, int32_t caseCount = 1) {
    cases = caseCount;
    x.resize(size_t(n));
    for (int32_t j = 0; j < n; ++j) x[size_t(j)] = j * spacing;
    forces.assign(size_t(n) * size_t(caseCount), TGerForceRec{0, 0, 0, 0});
  }
  void Support(int32_t point, double left, double right) {
    supports.push_back(TGerSupportRec{point, left, right, left, right});
  }
  TBeamDesignInput Input() const {
    TBeamDesignInput in;
    in.CodeId = uint8_t(codeId);
    in.Params = params;
    in.Params.b[91] = variable ? 1 : 0;
    in.MomentSign = sign;
    in.CaseCount = cases;
    in.PointCount = int32_t(x.size());
    in.SupportCount = int32_t(supports.size());
    in.PointX = x.data();
    in.Forces = forces.data();
    in.Supports = supports.data();
    in.Concrete = concrete;
    in.Steel1 = in.Steel2 = steel;
    in.Option600 = variable ? 1 : 0;
    in.SegmentConcreteFactors.assign(size_t(cases), 1.5);
    in.SegmentSteelFactors.assign(size_t(cases), 1.15);
    in.SegmentCount = cases;
    return in;
  }
  int32_t Run(bool serial = true) {
    bending.assign(x.size(), TGerBendingPair{});
    shear.assign(x.size(), TGerShearRec{});
    torsion.assign(x.size(), TGerTorsionRec{});
    out.Bending = bending.data();
    out.Shear = shear.data();
    out.Torsion = torsion.data();
    return RunGerSzam(Input(), out, serial);
  }
  const TGerBendingRec& Lower(int32_t j) const { return bending[size_t(j - 1)].Lower; }
  const TGerBendingRec& Upper(int32_t j) const { return bending[size_t(j - 1)].Upper; }
  const TGerShearRec& Shear(int32_t j) const { return shear[size_t(j - 1)]; }
  const TGerTorsionRec& Torsion(int32_t j) const { return torsion[size_t(j - 1)]; }
};

}  // namespace beamtest
