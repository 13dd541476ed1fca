// A small design code, crack formulas and model for the crack width store
// tests: the code computes cracks of plates and shells through the
// installed formulas; the formulas answer widths in proportion to the
// moments they are given and hand back some of their inputs, so a test can
// see what the store filled; the model is a list of elements with their
// placed layers and their forces per case.
#pragma once

#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "design/rcbeam/surface/RepedesObj.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignFormulas.h"
#include "loads/data/tests/FakeCodeModel.h"

class TRepedesTestCode : public TDBSzabvanyObj {
 public:
  explicit TRepedesTestCode(TCodeModel* model) : TDBSzabvanyObj(model, 5) {}
  bool ComputesCracks(int32_t kind) const override { return kind == 3 || kind == 4; }
  int32_t GetCrackLimits(const TCrackRec& crack, TCrackResult& result) override {
    result = TCrackResult{};
    return DesignFormulas().CrackLimits(5, crack, result);
  }
};

// Per direction: w = |M| x scale, then (in the places of ws, the stress of
// the uncracked section and x) the effective tension area, its cover and the
// effective compression area; the steel stress is |M| + |N|. A width above
// the limit answers 1102.
class TRepedesTestFormulas : public TDesignFormulas {
 public:
  double scale = 1e-3;
  double limit = 1e30;
  bool notAvailable = false;
  bool infinite = false;
  int32_t CrackLimits(int32_t, const TCrackRec& c, TCrackResult& r) override {
    if (notAvailable) return kDesignNotAvailable;
    float* v = r.Values;
    v[0] = float(c.AbsM1 * scale), v[1] = float(c.EffAreas[0]), v[2] = float(c.EffDistances[0]);
    v[3] = float(c.AbsM1 + std::fabs(c.N1)), v[4] = float(c.EffAreas[1]), v[5] = 0.1f;
    v[6] = float(c.AbsM2 * scale), v[7] = float(c.EffAreas[2]), v[8] = float(c.EffDistances[2]);
    v[9] = float(c.AbsM2 + std::fabs(c.N2)), v[10] = float(c.EffAreas[3]), v[11] = 0.1f;
    if (infinite) v[0] = v[3] = std::numeric_limits<float>::infinity();
    return v[0] > limit || v[6] > limit ? 1102 : 0;
  }
};

struct TRepedesTestElement {
  int32_t corners = 4;
  int32_t kind = 3;
  bool params = true;
  float thickness = 0.2f;
  int32_t materialError = 0, materialIndex = 0;
  TBarDistribution layers[4];
  // Per case (from 1) the forces of every point; point k takes them times
  // 1 + spread x (k - 1).
  std::vector<TSurfacePointForces> cases;
  double spread = 0;
  // Governing entries: extreme 1 components 1..6, then extreme 2.
  std::vector<TRepedesEntry> governing;
};

inline TVasItemRec RepedesTestBar(float diameter, float spacing, float cover, uint8_t surface = 1) {
  TVasItemRec r{};
  r.Diameter = diameter, r.Spacing = spacing, r.Distance = cover, r.SurfaceType = surface;
  return r;
}

inline TSurfacePointForces RepedesTestForces(double nx, double ny, double nxy, double mx, double my, double mxy) {
  TSurfacePointForces f;
  f.nx = nx, f.ny = ny, f.nxy = nxy, f.mx = mx, f.my = my, f.mxy = mxy;
  return f;
}

class TRepedesTestSource : public TRepedesSource {
 public:
  TFakeCodeModel model;
  TRepedesTestCode code{&model};
  std::vector<TRepedesTestElement> elements;
  int32_t caseCount = 1;
  std::vector<int32_t> envelope;  // the cases of the envelope
  bool envelopeKept = true;       // the envelope names the case of each extreme
  struct TError {
    int32_t id, value, second;
  };
  std::vector<TError> errors;
  int32_t finishes = 0, progressBegins = 0, progressEnds = 0;
  // When set, the code of the model in place of the small one; the
  // parameters then name concrete 1 and rebar steel 1 of the model.
  std::unique_ptr<TDBSzabvanyObj> realCode;

  TDBSzabvanyObj& Code() override { return realCode ? *realCode : code; }
  int32_t ElementCount() const override { return int32_t(elements.size()); }
  int32_t Corners(int32_t i) const override { return At(i).corners; }
  int32_t Kind(int32_t i) const override { return At(i).kind; }
  bool AnyReinforcementParams() const override {
    for (const TRepedesTestElement& e : elements)
      if (e.params) return true;
    return false;
  }
  bool DesignData(int32_t i, TSurfaceDesignData& data) const override {
    data = TSurfaceDesignData{};
    const TRepedesTestElement& e = At(i);
    if (!e.params) return false;
    data.Params.b[0] = 1;
    std::memcpy(data.Params.b + 1, &e.thickness, sizeof e.thickness);
    const int32_t first = 1;
    std::memcpy(data.Params.b + 5, &first, sizeof first);
    std::memcpy(data.Params.b + 9, &first, sizeof first);
    return true;
  }
  int32_t MaterialCheck(int32_t i, int32_t& index) const override {
    index = At(i).materialIndex;
    return At(i).materialError;
  }
  void LayerItems(int32_t i, int32_t layer, TBarDistribution& items) const override {
    items = At(i).layers[layer - 1];
  }
  int32_t CaseCount(int32_t) const override { return caseCount; }
  bool InEnvelope(int32_t, int32_t s) const override {
    for (int32_t c : envelope)
      if (c == s) return true;
    return false;
  }
  bool Forces(int32_t, int32_t s, int32_t i, TSurfacePointForces (&forces)[kVasalasPoints]) const override {
    const TRepedesTestElement& e = At(i);
    if (s < 1 || s > int32_t(e.cases.size())) return false;
    for (int32_t k = 0; k < kVasalasPoints; ++k) {
      const TSurfacePointForces& f = e.cases[size_t(s - 1)];
      const double m = 1 + e.spread * k;
      forces[k] = RepedesTestForces(f.nx * m, f.ny * m, f.nxy * m, f.mx * m, f.my * m, f.mxy * m);
    }
    return true;
  }
  // The extremes of each force over the envelope's cases, the earlier case
  // kept on a tie (as the result store's envelope does).
  bool EnvelopeCases(int32_t analysisKind, int32_t i, int32_t extreme,
                     int32_t (&cases)[kVasalasPoints][6]) const override {
    std::memset(cases, 0, sizeof cases);
    if (!envelopeKept) return false;
    double best[kVasalasPoints][6];
    for (int32_t s : envelope) {
      TSurfacePointForces f[kVasalasPoints];
      if (!Forces(analysisKind, s, i, f)) continue;
      for (int32_t k = 0; k < kVasalasPoints; ++k) {
        const double v[6] = {f[k].nx, f[k].ny, f[k].nxy, f[k].mx, f[k].my, f[k].mxy};
        for (int32_t c = 0; c < 6; ++c)
          if (cases[k][c] == 0 || (extreme == 1 ? v[c] < best[k][c] : v[c] > best[k][c]))
            cases[k][c] = s, best[k][c] = v[c];
      }
    }
    return true;
  }
  bool GoverningEntry(int32_t i, int32_t extreme, int32_t component, int32_t, TRepedesEntry& entry) override {
    entry = TRepedesEntry{};
    const size_t n = size_t((extreme - 1) * 6 + component - 1);
    if (n >= At(i).governing.size()) return false;
    entry = At(i).governing[n];
    return true;
  }
  void PrepareResults(int32_t) override {}
  void ClearErrors() override { errors.clear(); }
  void AddError(int32_t id, int32_t value, int32_t second) override { errors.push_back({id, value, second}); }
  void Finish() override { ++finishes; }
  void ProgressBegin(int32_t, double) override { ++progressBegins; }
  void ProgressEnd() override { ++progressEnds; }

  int32_t CountErrors(int32_t id) const {
    int32_t n = 0;
    for (const TError& e : errors) n += e.id == id ? 1 : 0;
    return n;
  }

 private:
  const TRepedesTestElement& At(int32_t i) const { return elements[size_t(i - 1)]; }
};

// Φ12/150 in both directions of both faces, 30 mm to the x layers and
// 42 mm to the y layers.
inline void RepedesTestFourLayers(TRepedesTestElement& e) {
  for (int32_t l = 0; l < 4; ++l) e.layers[l] = {RepedesTestBar(0.012f, 0.15f, l % 2 == 0 ? 0.03f : 0.042f)};
}
