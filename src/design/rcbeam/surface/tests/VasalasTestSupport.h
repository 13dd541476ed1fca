// A small design code and model for the surface reinforcement tests: the
// code designs an area equal to the design value (moment or membrane force)
// and fails above a limit; the model is a list of elements with their forces
// per case.
#pragma once

#include <cmath>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "design/rcbeam/surface/SurfaceDesignSource.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/tests/FakeCodeModel.h"

class TVasTestCode : public TDBSzabvanyObj {
 public:
  explicit TVasTestCode(TCodeModel* model) : TDBSzabvanyObj(model, 5) {}
  double limit = 100;         // a design value above it cannot be designed
  double compressionAt = 1e9;  // at or above it the opposite face needs compression steel
  bool throwOnDesign = false;
  float answer = NAN;          // when a number: the area every design gives (NaN: the design value)
  bool useAnswer = false;
  int32_t prepareAnswer = 0;
  int32_t releases = 0;
  bool dutch = false;

  TCodeFlags GetFlags() const override {
    TCodeFlags f;
    for (int32_t b : {2, 3, 4, 5, 6, 7}) f.Set(b);
    return f;
  }
  int32_t PrepareSurfaceDesign(std::string& message) override {
    message = prepareAnswer ? "missing.lib" : "";
    return prepareAnswer;
  }
  void ReleaseSurfaceDesign() override { ++releases; }
  bool UsesSurfaceFormulas() const override { return !dutch; }
  int32_t DesignSurfaceBending(const TSurfaceDesignData& data, TSurfaceDesignResult& r, int32_t& error,
                               int32_t) override {
    return Answer(data.Values[0], r, error);
  }
  int32_t DesignSurfaceInPlane(const TSurfaceDesignData& data, TSurfaceDesignResult& r, int32_t& error,
                               int32_t) override {
    return Answer(data.Values[1], r, error);
  }
  int32_t DesignSurfaceBendingAndForce(const TSurfaceDesignData&, TSurfaceDesignResult& r, int32_t& error,
                                       std::span<const double> v, int32_t) override {
    return Answer(v[0] + std::fabs(v[1]), r, error);
  }

 private:
  int32_t Answer(double value, TSurfaceDesignResult& r, int32_t& error) {
    if (throwOnDesign) throw std::runtime_error("design failed");
    r = TSurfaceDesignResult{};
    error = 0;
    if (std::fabs(value) > limit) return 2;
    r.Part1[0] = useAnswer ? answer : float(std::fabs(value));
    if (std::fabs(value) >= compressionAt) {
      r.Part2[0] = float(std::fabs(value) / 10);
      return 1;
    }
    return 0;
  }
};

struct TVasTestElement {
  int32_t corners = 4;
  int32_t kind = 3;
  bool params = true;
  float thickness = 0.2f;
  float xTopCover = 0.03f;  // cover of the top x layer (the first of the four covers)
  int32_t materialError = 0, materialIndex = 0;
  // Per case (from 1) the forces of every point.
  std::vector<TSurfacePointForces> cases;
};

class TVasTestSource : public TSurfaceDesignSource {
 public:
  TFakeCodeModel model;
  TVasTestCode code{&model};
  std::vector<TVasTestElement> elements;
  int32_t caseCount = 1;
  std::vector<int32_t> envelope;  // cases in envelopes
  bool pending = true;
  struct TError {
    int32_t id, value, second;
    std::string text;
  };
  std::vector<TError> errors;
  int32_t finishes = 0, progressBegins = 0, progressEnds = 0, prepared = 0;

  TDBSzabvanyObj& Code() override { return code; }
  int32_t ElementCount() const override { return int32_t(elements.size()); }
  int32_t Corners(int32_t i) const override { return elements[size_t(i - 1)].corners; }
  int32_t Kind(int32_t i) const override { return elements[size_t(i - 1)].kind; }
  bool AnyReinforcementParams() const override {
    for (const TVasTestElement& e : elements)
      if (e.params) return true;
    return false;
  }
  bool DesignData(int32_t i, TSurfaceDesignData& data) const override {
    const TVasTestElement& e = elements[size_t(i - 1)];
    if (!e.params) return false;
    data.Params.b[0] = 1;
    std::memcpy(data.Params.b + 1, &e.thickness, 4);
    std::memcpy(data.Params.b + 21, &e.xTopCover, 4);
    return true;
  }
  int32_t MaterialCheck(int32_t i, int32_t& index) const override {
    index = elements[size_t(i - 1)].materialIndex;
    return elements[size_t(i - 1)].materialError;
  }
  int32_t CaseCount(int32_t) const override { return caseCount; }
  bool InEnvelope(int32_t, int32_t s) const override {
    for (int32_t c : envelope)
      if (c == s) return true;
    return false;
  }
  bool Forces(int32_t, int32_t s, int32_t i, TSurfacePointForces (&f)[kVasalasPoints]) const override {
    const TVasTestElement& e = elements[size_t(i - 1)];
    const size_t c = e.cases.size() == 1 ? 0 : size_t(s - 1);
    if (c >= e.cases.size()) return false;
    for (TSurfacePointForces& p : f) p = e.cases[c];
    return true;
  }
  void PrepareResults(int32_t) override { ++prepared; }
  bool MessagesPending() const override { return pending; }
  void ClearErrors() override { errors.clear(); }
  void AddError(int32_t id, int32_t value, int32_t second, const std::string& text) override {
    errors.push_back({id, value, second, text});
  }
  void Finish() override {
    ++finishes;
    pending = false;
  }
  void ProgressBegin(int32_t, double) override { ++progressBegins; }
  void ProgressStep() override {}
  void ProgressEnd() override { ++progressEnds; }

  int32_t CountErrors(int32_t id) const {
    int32_t n = 0;
    for (const TError& e : errors) n += e.id == id ? 1 : 0;
    return n;
  }
};

// A plate element whose every point carries the moments (mx, my, mxy).
inline TVasTestElement VasTestPlate(std::vector<TSurfacePointForces> cases, int32_t corners = 4) {
  TVasTestElement e;
  e.corners = corners;
  e.cases = std::move(cases);
  return e;
}
inline TSurfacePointForces VasTestMoments(double mx, double my, double mxy) {
  TSurfacePointForces f;
  f.mx = mx;
  f.my = my;
  f.mxy = mxy;
  return f;
}
