/*
 * Builds the interaction calculator's input from the model and stops at the first stage that
 * fails, leaving the reason in the model's error list. The design code is first reduced to a rule,
 * which later selects the laws and the way strengths and strains are read. Then come shape,
 * outline, bars, concrete and steel, in that order. Outline and bars are shifted by the same
 * centroid, so they share one origin; concrete strength and strains are written with their sign
 * reversed, as compression.
 */
#include "design/rccolumn/ColumnInputBuilder.h"

#include <cmath>
#include <string>
#include <vector>

#include "design/rccolumn/VBOKmtList.h"
#include "foundation/geometry/AzonPoliList.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/HollandSzabvany.h"
#include "loads/data/NationalCodes.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/stores/DBErrorList.h"
#include "sections/SzelvenyList.h"
#include "sections/SzelvenyRec.h"

namespace {

// Design codes and how the column check treats them.
enum TColumnCodeRule { crRefused, crHungarian, crRomanian, crEurocode, crDin, crDutch };

TColumnCodeRule RuleOf(uint8_t codeId) {
  switch (codeId) {
    case 0: return crHungarian;
    case 1: return crRomanian;
    case 2: return crEurocode;
    case 3: return crDin;
    case 4: return crDutch;
    case 8: return crEurocode;  // the Eurocode variant takes the Eurocode laws
    default: return crRefused;  // no law the calculator reads
  }
}

// The internal stress unit to N/mm².
double StressToNmm2(double x) {
  static const double factor = TKvThrFeluletMertek().Convert(18, 1, 1.0);
  return x * factor;
}

void AddMessage(TKorvDataBase& model, const std::string& text) {
  model.Errors().Add(kColumnErrMessage, 0, {}, {}, text, 0);
}

struct TOutline {
  std::vector<TVector3> Points;  // closed
  bool Hole = false;
};

}  // namespace

double ColumnInputMm(double coordinate, double reference) {
  // A distance of 0.12663 m becomes 1266.3, then 1266, then 126.6 mm. nearbyint follows the
  // current rounding mode, whose default is ties to even.
  return std::nearbyint((coordinate - reference) * 10000.0) / 10.0;
}

bool BuildColumnInput(TKorvDataBase& model, TSzelvenyList& sections, const TVBOKmtList& columns,
                      int32_t section, uint8_t codeId, TColumnCalcInput& in) {
  // Starts from an empty list, because the count tested after the concrete checks must cover this
  // run only.
  model.Errors().Clear();
  in = TColumnCalcInput{};

  const TColumnCodeRule rule = RuleOf(codeId);
  if (rule == crRefused) {
    AddMessage(model, FormatTextArgs(ProgramText(kTextColumnCodeRefused), {CodeLongName(codeId)}));
    return false;
  }
  TColumnSectionRec column{};
  TSzelvenyRec shape{};
  if (!columns.GetSection(section, column) || !sections.GetSection(1, shape)) {
    AddMessage(model, ProgramText(kTextColumnNoSection));
    return false;
  }
  // The calculator integrates a solid outline; the walls of a thin-walled
  // section overlap at their joints and would cancel there.
  TSzelvGeomRec geometry{};
  // Only a header that was read can refuse the section; a shape without a geometry index goes on
  // to the outline test.
  if (shape.GeomIndex != 0 && sections.GetGeometryHeader(shape.GeomIndex, geometry) &&
      geometry.Kind != kGeomSolid) {
    AddMessage(model, ProgramText(kTextColumnNotSolid));
    return false;
  }

  // The origin of the section's local axes in its shape coordinates: the
  // centroid, kept as its distances from the lower left of the bounding box.
  double ymin = 0, zmin = 0, ymax = 0, zmax = 0;
  sections.GetBounds(1, ymin, zmin, ymax, zmax);
  const double refY = ymin + shape.CentroidLeft, refZ = zmin + shape.CentroidBottom;

  // Outline: the outer polygons first, then the holes, each closed.
  TAzonPoliListObj list;
  list.Create();
  sections.ContourPolylines(1, list, true, kColumnArcTolerance);
  std::vector<TOutline> polygons;
  // Two passes over the list put the holes last, so polygons[0] is an outer polygon whenever there
  // is one; the links below start from it.
  for (int pass = 0; pass < 2; ++pass)
    for (int64_t p = 1; p <= list.Count(); ++p) {
      TAzonPoliRec entry{};
      if (!list.GetEntry(p, entry)) continue;
      const bool hole = entry.Kind == kContourHole;
      if (hole != (pass == 1)) continue;
      TOutline o;
      o.Hole = hole;
      list.GetPolygon(p, o.Points);
      // Closed polygons repeat their first point, so a triangle has four; anything shorter
      // encloses no area.
      if (o.Points.size() >= 4) polygons.push_back(std::move(o));
    }
  if (polygons.empty()) {
    AddMessage(model, ProgramText(kTextColumnNoOutline));
    return false;
  }
  auto point = [&](const TVector3& v) {
    return TColumnCalcPoint{ColumnInputMm(v.y, refY), ColumnInputMm(v.z, refZ)};
  };
  // A single polygon drops its repeated last point. Several polygons stay closed and are joined
  // into one contour through the first point of the first: a square with a square hole gives 5 + 1
  // + 5 = 11 points. Taken as closed, the contour runs each link there and back, so the links
  // enclose no area.
  for (size_t p = 0; p < polygons.size(); ++p) {
    const std::vector<TVector3>& pts = polygons[p].Points;
    const size_t n = polygons.size() == 1 ? pts.size() - 1 : pts.size();
    for (size_t k = 0; k < n; ++k) in.Contour.push_back(point(pts[k]));
    if (p + 1 < polygons.size()) in.Contour.push_back(point(polygons[0].Points[0]));
  }

  // Bars.
  const int32_t barCount = columns.BarCount(section);
  for (int32_t j = 1; j <= barCount; ++j) {
    TColumnBarRec bar{};
    if (!columns.GetBar(columns.BarIndex(section, j), bar)) continue;
    in.Bars.push_back({double(bar.D), ColumnInputMm(bar.Y, refY), ColumnInputMm(bar.Z, refZ), 2});
  }
  if (in.Bars.empty()) {
    AddMessage(model, ProgramText(kTextColumnNoBars));
    return false;
  }

  // The resolution is the same for all codes; of the settings in this group only the sweep mode
  // and the concrete law follow the rule.
  in.Directions = 72;
  in.Strips = 100;
  in.Steps = 100;
  in.SweepMode = rule == crHungarian ? 1 : 2;
  in.ConcreteLaw = rule == crHungarian ? kConcreteRectangle : rule == crDutch ? kConcreteBilinear : kConcreteParabola;

  // Concrete.
  TColumnParamBlock params{};
  columns.GetParams(section, params);
  const int32_t codeNumber = MaterialCodeNumber(codeId);
  TMaterialRec concrete{};
  model.Materials().GetMaterial(params.Concrete, concrete);
  if (concrete.Standard != codeNumber) model.Errors().Add(kColumnErrConcreteCode, params.Concrete, {}, {}, {}, 0);
  if (concrete.Kind != kMaterialConcrete) model.Errors().Add(kColumnErrNotConcrete, params.Concrete, {}, {}, {}, 0);
  // Both tests run before the return, so a material can be reported for a wrong code and a wrong
  // kind together.
  if (model.Errors().Count() > 0) return false;
  const double strength = MaterialValue(concrete, 173), firstStrain = MaterialValue(concrete, 189),
               secondStrain = MaterialValue(concrete, 205), ultimate = MaterialValue(concrete, 213);
  switch (rule) {
    case crHungarian:
      in.fc = -StressToNmm2(strength);
      // This rule alone takes the first strain value; the other rules that read this strain from
      // the record use the second.
      in.eps1 = -firstStrain;
      in.epsu = -ultimate;
      break;
    case crRomanian:
      in.fc = -StressToNmm2(strength * params.ConcreteFactor);
      in.eps1 = -secondStrain;
      in.epsu = -ultimate;
      break;
    case crEurocode: {
      TEC2ConcreteValues v{};
      GetEC2ConcreteValues(concrete, v);
      in.fc = -StressToNmm2(v.AlphaFcd);
      in.eps1 = -secondStrain;
      in.epsu = -ultimate;
      break;
    }
    case crDin:
      in.fc = -StressToNmm2(strength);
      in.eps1 = -secondStrain;
      in.epsu = -ultimate;
      break;
    case crDutch: {
      double values[12] = {};
      if (const auto* dutch = dynamic_cast<const THollandSzabvany*>(&model.DesignCode()))
        dutch->NenConcreteValues(concrete, 0, values);
      in.fc = -StressToNmm2(values[3]);
      // Fixed strains of 1.75 and 3.5 per mille, not taken from the material record.
      in.eps1 = -0.00175;
      in.epsu = -0.0035;
      break;
    }
    case crRefused: break;
  }

  // Rebar steel.
  in.SteelLaw = rule == crRomanian && params.HardeningSteel != 0 ? kSteelHardening : kSteelElasticPlastic;
  TRebarSteelRec steel{};
  model.RebarSteels().GetRebarSteel(params.RebarSteel, steel);
  if (steel.Standard != codeNumber) {
    model.Errors().Add(kColumnErrSteelCode, params.RebarSteel, {}, {}, {}, 0);
    return false;
  }
  if (rule == crDutch) {
    // The Dutch steels keep their design stress in the first strain field.
    const double fy = steel.Strain1;
    in.fy = StressToNmm2(fy);
    // Yield strain from the unconverted stress and modulus; a zero modulus gives 0 instead of a
    // division by zero.
    in.epsy = steel.E != 0 ? fy / steel.E : 0;
    in.ft = in.fy;
    in.epsus = steel.Strain2;
  } else {
    in.fy = StressToNmm2(steel.Strength);
    in.epsy = steel.Strain1;
    // Hardening lets the steel rise a quarter above yield, for example from 300 to 375 N/mm²;
    // otherwise both stresses are equal and the line stays flat.
    in.ft = in.SteelLaw == kSteelHardening ? 1.25 * in.fy : in.fy;
    in.epsus = steel.Strain2;
  }
  return true;
}
