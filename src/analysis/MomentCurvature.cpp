// Cracked reinforced-concrete surfaces in a nonlinear run that takes the
// placed reinforcement into account: the design code gives a moment-curvature
// function per reinforcement type, direction and axial value, and each such
// element gets a solver material whose two moduli are those functions.
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "analysis/CalcWindow.h"
#include "analysis/ErrorTranslator.h"
#include "analysis/SzamElokObj.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/KorvError.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignFormulas.h"
#include "loads/data/DesignRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "solver/WorkerPool.h"

namespace {

constexpr int32_t kTextNoCurve = 4028, kTextNoCurveHelp = 4029;
// The layers in the order the type keeps them (3, 1, 4, 2) and the order
// the design code takes them (2, 4, 1, 3).
constexpr int kTypeLayers[4] = {3, 1, 4, 2};
constexpr int kCodeLayers[4] = {2, 4, 1, 3};

bool SameItems(const TVasKiosztAdatA& a, const TVasKiosztAdatA& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(TVasItemRec)) == 0);
}

[[noreturn]] void NoCurve(int32_t element) {
  throw EKorvError(FormatTextArgs(ProgramText(kTextNoCurve) + "\n\r\n\r" + ProgramText(kTextNoCurveHelp),
                                  {std::to_string(element)}));
}

}  // namespace

std::vector<TReinforcementType> BuildReinforcementTypes(TKorvDataBase& db) {
  std::vector<TReinforcementType> types;
  TDBFeluletObj& surfaces = db.Surfaces();
  const TDBVasKiosztObj& placed = surfaces.Distribution();
  for (int64_t e = 1; e <= surfaces.Count(); ++e) {
    if (surfaces.Surface(e).Kind == 0 || !placed.HasReinforcement(e)) continue;
    TReinforcementType t;
    surfaces.Params().GetParams(e, t.Params);
    if (t.Params.Defined == 0) continue;
    for (int k = 0; k < 4; ++k) placed.GetItems(e, kTypeLayers[k], t.Layers[size_t(k)]);
    TReinforcementType* same = nullptr;
    for (TReinforcementType& u : types) {
      if (std::memcmp(&u.Params, &t.Params, sizeof t.Params) != 0) continue;
      bool equal = true;
      for (size_t k = 0; k < 4 && equal; ++k) equal = SameItems(u.Layers[k], t.Layers[k]);
      if (equal) {
        same = &u;
        break;
      }
    }
    if (!same) {
      types.push_back(std::move(t));
      same = &types.back();
    }
    same->Elements.push_back(int32_t(e));
  }
  return types;
}

float TSzamElokObj::AxialValue(int32_t element, uint8_t direction) {
  TCalcWindow& w = window_;
  TDBSzabvanyObj& code = w.Database().DesignCode();
  int32_t pass = w.Pass, chosenCase = w.Params().CaseId;
  return w.DesignCodePass ? float(code.NonlinearAxialValue(&pass, element, direction))
                          : float(code.LinearAxialValue(&chosenCase, element, direction));
}

void TSzamElokObj::TypeDesignData(TKorvDataBase& db, const TReinforcementType& type, TSurfaceDesignData& data,
                                  TBarDistribution dists[4]) const {
  data = TSurfaceDesignData{};
  db.Materials().GetMaterial(type.Params.Concrete, data.Concrete);
  db.RebarSteels().GetRebarSteel(type.Params.RebarSteel, data.Steel);
  static_assert(sizeof data.Params.b == sizeof type.Params);
  std::memcpy(data.Params.b, &type.Params, sizeof data.Params.b);
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 4; ++j)
      if (kTypeLayers[j] == kCodeLayers[k]) dists[k] = type.Layers[size_t(j)];
}

int32_t TSzamElokObj::AddMKappaCurve(int32_t type, uint8_t direction, const std::vector<double>& line, float axial) {
  std::vector<TMKappaPoint> points;
  points.reserve(line.size() / 2);
  for (size_t p = 0; p + 1 < line.size(); p += 2) points.push_back({line[p], line[p + 1]});
  return MKappaCurves.Add(type, direction, points, axial);
}

void TSzamElokObj::FileMKappaCurve(int32_t element, uint8_t direction, int32_t curve, int32_t& firstCurve) {
  if (direction == 0) {
    firstCurve = curve;
    return;
  }
  // The element's own solver material: its model material with the two
  // moduli of the functions.
  TCalcWindow& w = window_;
  TKorvDataBase& db = w.Database();
  TSzamAnyagRec r{};
  const int32_t modelMaterial = db.Surfaces().Surface(element).Material;
  if (!Materials.Get(modelMaterial, &r)) NoCurve(element);
  r.E1Curve = firstCurve;
  r.E2Curve = curve;
  int32_t m = Materials.Find(r);
  if (m == 0) m = int32_t(Materials.Append(&r));
  if (size_t(element) >= w.Calc.Surfaces.size()) NoCurve(element);
  TCalcSurfaceRec& s = w.Calc.Surfaces[size_t(element)];
  s.Material = m;
  s.MKappa = 1;
}

void TSzamElokObj::BuildMomentCurvatureInParallel(const std::vector<TReinforcementType>& types) {
  // The national codes give both polylines alike: the one line serves.
  TKorvDataBase& db = window_.Database();
  const int32_t codeId = db.DesignCode().CodeId();
  const int32_t stiffnessCurves = int32_t(Curves.Count());
  // What a type's direction gave: whether the object took the bars, and per
  // element its axial value and the index of its line (-1: none).
  struct TDirection {
    bool Made = false;
    std::vector<float> Axial;
    std::vector<std::exception_ptr> AxialFailed;
    std::vector<int32_t> Line;
    std::vector<std::vector<double>> Lines;
  };
  struct TTypeCurves {
    TSurfaceDesignData Data{};
    TBarDistribution Dists[4];
    TDirection Dir[2];
  };
  std::vector<TTypeCurves> work(types.size());
  // The model and the code are read here, on the calling thread.
  for (size_t d = 0; d < types.size(); ++d) {
    const TReinforcementType& type = types[d];
    if (type.Elements.empty()) continue;
    TTypeCurves& t = work[d];
    TypeDesignData(db, type, t.Data, t.Dists);
    for (uint8_t i = 0; i < 2; ++i) {
      TDirection& dir = t.Dir[i];
      dir.Axial.assign(type.Elements.size(), 0.0f);
      dir.AxialFailed.assign(type.Elements.size(), nullptr);
      dir.Line.assign(type.Elements.size(), -1);
      for (size_t b = 0; b < type.Elements.size(); ++b) {
        try {
          dir.Axial[b] = AxialValue(type.Elements[b], i);
        } catch (...) {
          dir.AxialFailed[b] = std::current_exception();
        }
      }
    }
  }
  // The diagrams: one object per type and direction, one line per distinct
  // axial value.
  solver::ParallelFor(int64_t(types.size()), [&](int64_t d) {
    TTypeCurves& t = work[size_t(d)];
    for (uint8_t i = 0; i < 2; ++i) {
      TDirection& dir = t.Dir[i];
      if (dir.Axial.empty()) continue;
      try {
        std::unique_ptr<TMKappaObj> object = DesignFormulas().CreateMKappa(codeId);
        dir.Made = object && SetupMKappa(*object, t.Data, i == 1, t.Dists);
        if (!dir.Made) continue;
        // An element whose axial value the filing will find among the
        // type's functions already made (within a thousandth) needs none.
        std::vector<float> made;
        for (size_t b = 0; b < dir.Axial.size(); ++b) {
          if (dir.AxialFailed[b]) continue;
          const float x = dir.Axial[b];
          bool found = false;
          for (const float a : made) found = found || std::fabs(double(a) - double(x)) < 0.001;
          if (found) continue;
          std::vector<double> points;
          if (!MKappaLine(*object, x, points)) continue;
          dir.Line[b] = int32_t(dir.Lines.size());
          dir.Lines.push_back(std::move(points));
          made.push_back(x);
        }
      } catch (...) {
        dir.Made = false;
      }
    }
  });
  // Filed in the order of the types, directions and elements, as if made
  // one after the other: the first element without a diagram ends the run.
  for (size_t d = 0; d < types.size(); ++d) {
    const TReinforcementType& type = types[d];
    if (type.Elements.empty()) continue;
    const TTypeCurves& t = work[d];
    std::vector<int32_t> firstCurves(type.Elements.size(), 0);
    for (uint8_t i = 0; i < 2; ++i) {
      const TDirection& dir = t.Dir[i];
      for (size_t b = 0; b < type.Elements.size(); ++b) {
        const int32_t element = type.Elements[b];
        if (!dir.Made) NoCurve(element);
        if (dir.AxialFailed[b]) {
          try {
            std::rethrow_exception(dir.AxialFailed[b]);
          } catch (const EKorvError&) {
            throw;
          } catch (...) {
            NoCurve(element);
          }
        }
        const float x = dir.Axial[b];
        int32_t g = MKappaCurves.Find(int32_t(d) + 1, i, x);
        if (g == 0) {
          if (dir.Line[b] < 0) NoCurve(element);
          g = AddMKappaCurve(int32_t(d) + 1, i, dir.Lines[size_t(dir.Line[b])], x);
        }
        FileMKappaCurve(element, i, g + stiffnessCurves, firstCurves[b]);
      }
    }
  }
}

void TSzamElokObj::BuildMomentCurvature() {
  TCalcWindow& w = window_;
  if (!w.NonlinearWithReinforcement) return;
  TKorvDataBase& db = w.Database();
  TDBSzabvanyObj& code = db.DesignCode();
  int32_t pass = w.Pass, chosenCase = w.Params().CaseId;
  // 1. Which of the code's two polylines is used.
  const int32_t selector = w.DesignCodePass ? code.NonlinearPassCount(&pass) : code.LinearPassCount(&chosenCase);
  const size_t line = selector == 2 ? 1 : 0;
  // 2
  std::string message;
  const int32_t prepared = code.PrepareSurfaceDesign(message);
  if (prepared != 0) throw EKorvError(GetErrorText(prepared, 0, 0, message, &db));
  struct TRelease {
    TDBSzabvanyObj& code;
    ~TRelease() { code.ReleaseSurfaceDesign(); }
  } release{code};
  // 3
  const std::vector<TReinforcementType> types = BuildReinforcementTypes(db);
  const int32_t stiffnessCurves = int32_t(Curves.Count());
  // 4. When the installed formulas make the code's objects, the types'
  // diagrams are worked out on all cores and filed in order afterwards;
  // otherwise the code makes them one type at a time.
  if (std::unique_ptr<TMKappaObj> probe = DesignFormulas().CreateMKappa(code.CodeId())) {
    BuildMomentCurvatureInParallel(types);
    return;
  }
  for (size_t d = 0; d < types.size(); ++d) {
    const TReinforcementType& type = types[d];
    if (type.Elements.empty()) continue;
    TSurfaceDesignData data{};
    TBarDistribution dists[4];
    TypeDesignData(db, type, data, dists);
    std::vector<int32_t> firstCurves(type.Elements.size(), 0);
    for (uint8_t i = 0; i < 2; ++i) {
      struct TFree {
        TDBSzabvanyObj& code;
        ~TFree() { code.FreeMKappa(); }
      } freed{code};
      for (size_t b = 0; b < type.Elements.size(); ++b) {
        const int32_t element = type.Elements[b];
        try {
          if (b == 0 && code.CreateMKappa(data, i == 1, dists) != 0) NoCurve(element);
          const float x = AxialValue(element, i);
          int32_t g = MKappaCurves.Find(int32_t(d) + 1, i, x);
          if (g == 0) {
            TMKappaLine lines[2];
            if (code.GetMKappa(i, lines, x) != 0 || lines[line].size() < 2) NoCurve(element);
            g = AddMKappaCurve(int32_t(d) + 1, i, lines[line], x);
          }
          FileMKappaCurve(element, i, g + stiffnessCurves, firstCurves[b]);
        } catch (const EKorvError&) {
          throw;
        } catch (...) {
          NoCurve(element);
        }
      }
    }
  }
}
