// Cracked reinforced-concrete surfaces in a nonlinear run that takes the
// placed reinforcement into account: the design code gives a moment-curvature
// function per reinforcement type, direction and axial value, and each such
// element gets a solver material whose two moduli are those functions.
#include <cstring>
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
#include "loads/data/DesignRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/surfaces/DBFeluletObj.h"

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
  const TDBAnyagObj& materials = db.Materials();
  const int32_t stiffnessCurves = int32_t(Curves.Count());
  // 4
  for (size_t d = 0; d < types.size(); ++d) {
    const TReinforcementType& type = types[d];
    if (type.Elements.empty()) continue;
    TSurfaceDesignData data{};
    materials.GetMaterial(type.Params.Concrete, data.Concrete);
    db.RebarSteels().GetRebarSteel(type.Params.RebarSteel, data.Steel);
    static_assert(sizeof data.Params.b == sizeof type.Params);
    std::memcpy(data.Params.b, &type.Params, sizeof data.Params.b);
    TBarDistribution dists[4];
    for (int k = 0; k < 4; ++k)
      for (int j = 0; j < 4; ++j)
        if (kTypeLayers[j] == kCodeLayers[k]) dists[k] = type.Layers[size_t(j)];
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
          const float x = w.DesignCodePass ? float(code.NonlinearAxialValue(&pass, element, i))
                                           : float(code.LinearAxialValue(&chosenCase, element, i));
          int32_t g = MKappaCurves.Find(int32_t(d) + 1, i, x);
          if (g == 0) {
            TMKappaLine lines[2];
            if (code.GetMKappa(i, lines, x) != 0 || lines[line].size() < 2) NoCurve(element);
            std::vector<TMKappaPoint> points;
            for (size_t p = 0; p + 1 < lines[line].size(); p += 2) points.push_back({lines[line][p], lines[line][p + 1]});
            g = MKappaCurves.Add(int32_t(d) + 1, i, points, x);
          }
          const int32_t c = g + stiffnessCurves;
          if (i == 0) {
            firstCurves[b] = c;
            continue;
          }
          // The element's own solver material: its model material with the
          // two moduli of the functions.
          TSzamAnyagRec r{};
          const int32_t modelMaterial = db.Surfaces().Surface(element).Material;
          if (!Materials.Get(modelMaterial, &r)) NoCurve(element);
          r.E1Curve = firstCurves[b];
          r.E2Curve = c;
          int32_t m = Materials.Find(r);
          if (m == 0) m = int32_t(Materials.Append(&r));
          if (size_t(element) >= w.Calc.Surfaces.size()) NoCurve(element);
          TCalcSurfaceRec& s = w.Calc.Surfaces[size_t(element)];
          s.Material = m;
          s.MKappa = 1;
        } catch (const EKorvError&) {
          throw;
        } catch (...) {
          NoCurve(element);
        }
      }
    }
  }
}
