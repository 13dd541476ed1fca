// A model with one concrete, one rebar steel, a cross-section list holding
// the column's cross-section as section 1 and a working column section list
// whose section 1 carries the bars: what the column window hands the check
// driver. For the driver's tests and benchmarks.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "design/rccolumn/VBOKmtList.h"
#include "loads/data/CodeRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/MaterialRecords.h"
#include "sections/SzelvenyList.h"
#include "sections/SzelvenyRec.h"

namespace colfix {

// Material values in the model's internal stress unit (kN/m²).
struct TConcreteValues {
  int32_t standard;
  double alphaFcd;  // 173: design compressive strength
  double firstStrain, secondStrain, ultimate;  // 189, 205, 213 (positive)
  double fck, gammaC, alpha;                   // 221, 229, 237 (Eurocode)
};

struct TSteelValues {
  int32_t standard;
  double E, fyd, yieldStrain, ultimateStrain;
};

// Eurocode C30/37 with alpha_cc = 1.0: fcd = 30 / 1.5 = 20 N/mm²,
// eps_c2 = 2 per mille, eps_cu2 = 3.5 per mille.
inline TConcreteValues EurocodeConcrete() { return {2, 20000, 0.002, 0.002, 0.0035, 30000, 1.5, 1.0}; }
// B500 with gamma_s = 1.15: fyd = 434.78 N/mm², Es = 200 000 N/mm²,
// eps_yd = fyd / Es, eps_ud = 0.9 x 5 % = 0.045.
inline TSteelValues EurocodeSteel() { return {2, 2e8, 500000.0 / 1.15, 500000.0 / 1.15 / 2e8, 0.045}; }
// A Hungarian concrete with its rectangle law: design strength 14 N/mm², the
// constant stress from 0.7 per mille to the ultimate 3.5 per mille.
inline TConcreteValues HungarianConcrete() { return {1, 14000, 0.0007, 0.002, 0.0035, 0, 0, 0}; }
// A Hungarian steel: fyd = 350 N/mm², yield strain 350 / 200 000, ultimate 2 %.
inline TSteelValues HungarianSteel() { return {1, 2e8, 350000, 0.00175, 0.02}; }

class TColumnModel {
 public:
  explicit TColumnModel(uint8_t codeId) {
    db.Create();
    db.SetDesignCode(codeId);
    sections.CreatePlain();
  }

  int32_t AddConcrete(const TConcreteValues& v, int32_t kind = kMaterialConcrete) {
    TMaterialRec m{};
    m.Standard = v.standard;
    m.Kind = kind;
    m.Name.Set("Concrete " + std::to_string(db.Materials().Count() + 1));
    m.Ex = 3e7;
    SetMaterialValue(m, 173, v.alphaFcd);
    SetMaterialValue(m, 189, v.firstStrain);
    SetMaterialValue(m, 205, v.secondStrain);
    SetMaterialValue(m, 213, v.ultimate);
    SetMaterialValue(m, 221, v.fck);
    SetMaterialValue(m, 229, v.gammaC);
    SetMaterialValue(m, 237, v.alpha);
    return int32_t(db.Materials().AddMaterial(m));
  }

  int32_t AddSteel(const TSteelValues& v) {
    TRebarSteelRec s{};
    s.Standard = v.standard;
    s.Name.Set("Steel " + std::to_string(db.RebarSteels().Count() + 1));
    s.E = v.E;
    s.Strength = v.fyd;
    s.Strain1 = v.yieldStrain;
    s.Strain2 = v.ultimateStrain;
    return int32_t(db.RebarSteels().AddRebarSteel(s));
  }

  // Column section 1 on cross-section 1 with the given materials and bars
  // (y, z in m; diameter in mm).
  void Column(int32_t concrete, int32_t steel, const std::vector<TColumnBarRec>& bars) {
    TColumnSectionRec r{};
    r.Name.Set("C1");
    r.CrossSection = 1;
    r.Params.Concrete = concrete;
    r.Params.RebarSteel = steel;
    r.Params.StirrupSpacing = 0.2f;
    r.Params.ConcreteFactor = 1.0f;
    r.Params.SecondFactor = 1.0f;
    columns.PutSection(1, r);
    for (const TColumnBarRec& b : bars) columns.AddBar(1, b);
  }

  TKorvDataBase db;
  TSzelvenyList sections;
  TVBOKmtList columns{nullptr};
};

// Four bars of diameter d (mm) at (+-c, +-c) m.
inline std::vector<TColumnBarRec> CornerBars(float c, float d) {
  return {{-c, -c, d}, {c, -c, d}, {c, c, d}, {-c, c, d}};
}

// n bars of diameter d on a circle of radius r (m), the first on the y axis.
inline std::vector<TColumnBarRec> RingBars(int32_t n, float r, float d) {
  std::vector<TColumnBarRec> bars;
  for (int32_t k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n;
    bars.push_back({float(r * std::cos(a)), float(r * std::sin(a)), d});
  }
  return bars;
}

// 5 x 4 bars along the faces of a 400 x 400 section (20 bars).
inline std::vector<TColumnBarRec> TwentyBars() {
  std::vector<TColumnBarRec> bars;
  const float c = 0.15f;
  for (int32_t k = 0; k < 5; ++k) {
    const float t = -c + 2 * c * k / 4;
    bars.push_back({t, -c, 20});
    bars.push_back({t, c, 20});
  }
  for (int32_t k = 1; k < 4; ++k) {
    const float t = -c + 2 * c * k / 4;
    bars.push_back({-c, t, 20});
    bars.push_back({c, t, 20});
  }
  bars.push_back({0, -0.075f, 16});
  bars.push_back({0, 0.075f, 16});
  bars.push_back({-0.075f, 0, 16});
  bars.push_back({0.075f, 0, 16});
  return bars;
}

// A solid polygon of n vertices on a circle of diameter d (m) as section
// 1 of the list.
inline void PolygonCircle(TSzelvenyList& sections, int32_t n, double d) {
  std::vector<TStressPoint> pts;
  for (int32_t k = 0; k <= n; ++k) {  // closed: the first point again
    const double a = 2 * M_PI * (k % n) / n;
    pts.push_back({float(d / 2 * std::cos(a)), float(d / 2 * std::sin(a))});
  }
  float zc = 0, yc = 0;
  sections.AddPolygon(n + 1, pts.data(), zc, yc, kContourOutline);
}

}  // namespace colfix
