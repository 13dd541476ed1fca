// The header and the global blocks of the solver input.
#include <cstring>

#include "analysis/CalcWindow.h"
#include "analysis/PrepErrors.h"
#include "analysis/SzamElokObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBFuggvenyObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "sections/SzelvenyRec.h"

namespace {

// Byte offsets into the analysis parameter record, read through At: a 32-bit integer at 22 and a
// double at 14.
constexpr int kParamIncrements = 22, kParamFinalValue = 14;

template <class T>
T At(const void* record, int offset) {
  // Copied out byte by byte because an offset such as 14 need not be aligned for a double, and
  // reading through a cast pointer would then be undefined.
  T v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, sizeof v);
  return v;
}

void PointLine(TSolverInputFile& f, double x, double y) {
  f.Text(std::string(10, ' ')).E(x, 20).B().E(y, 20).EndLine();
}

// The callers fix the order of the values: A, Ay, Az, It, Iy, Iz. A braced list with fewer than
// six would still compile and be filled up with zeros.
void SectionLine(TSolverInputFile& f, int64_t number, const double (&v)[6]) {
  f.I(number);
  for (const double x : v) f.B().E(x, 20);
  f.EndLine();
}

}  // namespace

void TSzamElokObj::WriteHeader() {
  const uint8_t type = window_.AnalysisType();
  const int32_t cases = int32_t(window_.Database().LoadCases().Count());
  // Set for type 0 only, the one type whose header announces a case more than the model has: 3
  // load cases are written as 4.
  window_.ExtraSolverCase = type == 0;
  switch (type) {
    case 0: File1.I(1).I(cases + 1).I(0).EndLine(); break;
    case 1: File1.I(1).I(1).I(0).EndLine(); break;
    case 2: File1.I(2).I(1).I(0).EndLine(); break;
    // Types 3 and 4 need two files, each with its own header. WriteAnalysisControl follows the
    // same split, with the linear control in File1 and the eigenvalue control in File2.
    case 3:
      File1.I(1).I(1).I(1).EndLine();
      File2.I(2).I(1).I(1).EndLine();
      break;
    case 4:
      File1.I(1).I(1).I(1).EndLine();
      File2.I(3).I(1).I(1).EndLine();
      break;
    default: break;
  }
}

void TSzamElokObj::WriteGravity(TSolverInputFile& f) {
  const TGravityRec& g = window_.Database().Gravity;
  f.Keyword("GRAVITY");
  f.E(g.Acceleration, 20).B().E(g.Direction[0], 20).B().E(g.Direction[1], 20).B().E(g.Direction[2], 20).EndLine();
}

// Curves are numbered in one run: stiffness curves first, then moment-curvature curves, then the
// model's functions, and for type 1 the load step curve last. With 3, 2 and 4 of them the
// functions start at 6 and the load step curve is 10. The count written first has to equal the
// curves that follow.
void TSzamElokObj::WriteCurves(TSolverInputFile& f) {
  const TDBFuggvenyObj& functions = window_.Database().Functions();
  const bool nonlinear = window_.AnalysisType() == 1;
  const int64_t stiffness = Curves.Count(), mkappa = MKappaCurves.Count(), own = functions.Count();
  f.Keyword("CURVE");
  f.I(stiffness + mkappa + own + (nonlinear ? 1 : 0)).EndLine();
  for (int32_t i = 1; i <= stiffness; ++i) {
    TMerevsegFvRec r{};
    Curves.GetCurve(i, r);
    f.I(i).B().A('D', 4).B().I(r.PointCount).EndLine();
    for (int j = 0; j < r.PointCount; ++j) PointLine(f, r.X[j], r.Y[j]);
  }
  for (int32_t j = 1; j <= mkappa; ++j) {
    const int32_t n = MKappaCurves.PointCount(j);
    f.I(stiffness + j).B().A('D', 4).B().I(n).EndLine();
    for (int32_t k = 1; k <= n; ++k) {
      TMKappaPoint p;
      MKappaCurves.GetPoint(j, k, p);
      // The pair is turned round here: Second goes out as x and First as y.
      PointLine(f, p.Second, p.First);
    }
  }
  for (int64_t k = 1; k <= own; ++k) {
    TFunctionRec r{};
    functions.GetFunction(k, r);
    const int64_t number = stiffness + mkappa + k;
    if (r.Type == 'E' || r.Type == 'P' || r.Type == 'R') {
      // The model keeps no parameters for these kinds: zeros, as many as
      // the solver reads for the kind.
      f.I(number).B().A(char(r.Type), 4).B().I(3).EndLine();
      f.I(0, 10).B().I(0).B().I(0);
      // P gets three zeros, E and R get four.
      if (r.Type != 'P') f.B().I(0);
      f.EndLine();
      continue;
    }
    // A negative count becomes a curve head with no points.
    const int32_t n = r.Count < 0 ? 0 : r.Count;
    f.I(number).B().A('D', 4).B().I(n).EndLine();
    for (int32_t j = 1; j <= n; ++j) {
      TFunctionPoint p{};
      functions.GetPoint(k, j, p);
      PointLine(f, p.X, p.Y);
    }
  }
  if (nonlinear) {
    // Kept in the member because WriteAnalysisControl writes this number later, so the curves have
    // to be written before the control block.
    LoadStepCurve = int32_t(stiffness + mkappa + own + 1);
    const TSzamParamRec& params = window_.Params();
    f.I(LoadStepCurve).B().A('D', 4).B().I(2).EndLine();
    // Two points make the curve: from 0 at 0 to the final value at the number of increments.
    f.Text(std::string(10, ' ')).I(0, 20).B().I(0, 20).EndLine();
    f.Text(std::string(10, ' ')).I(At<int32_t>(&params, kParamIncrements), 20).B();
    f.E(At<double>(&params, kParamFinalValue), 20).EndLine();
  }
}

void TSzamElokObj::WriteMaterials(TSolverInputFile& f) {
  f.Keyword("MATERIAL");
  f.I(Materials.Count()).EndLine();
  for (int64_t i = 1; i <= Materials.Count(); ++i) {
    TSzamAnyagRec r{};
    Materials.Get(i, &r);
    // The solver reads the fifth field as the shear modulus's curve.
    f.I(i).B().I(r.E1Curve, 6).B().I(r.E2Curve, 6).B().E(r.Material.Poisson, 20).B().I(r.GCurve, 6).B();
    f.E(r.Material.Density, 20).B().E(r.Material.AlphaT, 20).EndLine();
  }
}

// The model's sections keep their numbers and the ribs' follow: with 5 sections, the first two
// ribs get 6 and 7. A rib's number comes from its place in the list at this moment, while
// WriteRibs refers to it by ElementNumber, so the two must agree when this runs.
void TSzamElokObj::WriteSections(TSolverInputFile& f) {
  TKorvDataBase& db = window_.Database();
  const TDBSzelvenyObj& sections = db.Sections();
  const TDBVonalObj& lines = db.Lines();
  const TDBFeluletObj& surfaces = db.Surfaces();
  const TDBAnyagObj& materials = db.Materials();
  const std::vector<int32_t>& ribs = window_.Elements.Ribs;
  f.Keyword("XSECT");
  f.I(sections.Count() + int64_t(ribs.size())).EndLine();
  for (int32_t i = 1; i <= sections.Count(); ++i) {
    TSzelvenyRec s{};
    sections.GetRecord(i, s);
    SectionLine(f, i, {s.A, s.Ay, s.Az, s.It, s.Iy, s.Iz});
  }
  // One section per rib, with the flange of the plate it stiffens.
  for (size_t r = 0; r < ribs.size(); ++r) {
    const int32_t line = ribs[r];
    TLineAttrRec a{};
    lines.GetAttr(line, a);
    if (a.Section < 1 || a.Section > sections.Count() || a.Material < 1 || a.Material > materials.Count())
      RefuseEntity(12609, {line});
    TSzelvenyRec s{};
    sections.GetRecord(a.Section, s);
    double iy = s.Iy;
    const int32_t surface = a.Rib.Surface[0];
    // Without a valid surface, or on a surface of kind 4, the rib keeps its section's own Iy.
    if (surface > 0 && surface <= surfaces.Count() && surfaces.Surface(surface).Kind != 4) {
      const TSurfaceRec& plate = surfaces.Surface(surface);
      if (plate.Material < 1 || plate.Material > materials.Count()) RefuseEntity(12609, {line});
      const double e = a.Rib.EccentricityZ, b = At<float>(&a, 80), t = plate.Thickness;
      TMaterialRec ribMaterial{}, plateMaterial{};
      materials.GetMaterial(a.Material, ribMaterial);
      materials.GetMaterial(plate.Material, plateMaterial);
      // Written as a negated comparison so that a NaN is refused too, before the division below.
      if (!(plateMaterial.Ex > 0)) RefuseEntity(12609, {line});
      const double n = ribMaterial.Ex / plateMaterial.Ex;
      // Handled apart because with b at 0 the general formula would put z0 at e and lose the
      // eccentricity term.
      if (b == 0) {
        iy = s.Iy + s.A * e * e;
      } else {
        // The flange area b * t is divided by n to count as rib material, and z0 is the common
        // centroid measured from the plate's middle. With A 0.1, e 0.3, b 1, t 0.2 and n 2, z0 is
        // 0.03 / 0.2 = 0.15 and iy becomes Iy + 0.00225 + 0.00225.
        const double z0 = s.A * e / (b * t / n + s.A);
        iy = b * t * z0 * z0 / n + s.Iy + s.A * (e - z0) * (e - z0);
      }
    }
    // A rib section without a shear area gets A / 1.2, so an area of 0.12 gives 0.1.
    const double ay = s.Ay == 0 ? s.A / 1.2 : s.Ay, az = s.Az == 0 ? s.A / 1.2 : s.Az;
    SectionLine(f, sections.Count() + int64_t(r) + 1, {s.A, ay, az, s.It, iy, s.Iz});
  }
}
