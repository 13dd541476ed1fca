// Any stored beam parameter record, however damaged, is either refused with
// a message naming its line before the design, or reaches the design input
// builder as a record the design can take (a known shape, positive and
// finite sizes, a positive effective depth, 1 to 9 stirrup legs, a concrete
// and two rebar steels of the model), and the design of a small two-span
// chain with it ends on a code or leaves only numbers in its results. The
// dialog's rules over the same record never crash nor give a size that is
// not a number. The input: a code byte, the 251 record bytes, then the
// forces of the five points (four singles each); missing bytes are zero.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "design/rcbeam/beam/BeamParams.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/tests/FakeCodeModel.h"

namespace {

// A concrete, a structural steel and two rebar steels.
void BeamParamsFuzzModel(TFakeCodeModel& m) {
  // Design values of a C 25 in kN/m² where the codes read strengths, the
  // strains where they read strains.
  TMaterialRec concrete{};
  concrete.Kind = kMaterialConcrete;
  concrete.Name.Set("C 25");
  for (int32_t offset = 173; offset <= 245; offset += 8) SetMaterialValue(concrete, offset, 16700);
  SetMaterialValue(concrete, 205, -0.002);
  SetMaterialValue(concrete, 213, -0.0035);
  SetMaterialValue(concrete, 229, 1.5);
  TMaterialRec steel{};
  steel.Kind = kMaterialSteel;
  steel.Name.Set("S 235");
  m.materials = {concrete, steel};
  TRebarSteelRec bars{};
  bars.Name.Set("B 500");
  bars.E = 2e8;
  bars.Strength = 435000;
  bars.Strain1 = 0.01;
  bars.Strain2 = 0.01;
  m.steels = {bars, bars};
}

void BeamParamsFuzzFinite(double v) {
  if (!std::isfinite(v)) std::abort();
}

// Two spans of 5 m on three supports 0.3 m wide: points 0, 2.5, 5, 7.5, 10.
void BeamParamsFuzzDesign(TDBSzabvanyObj& code, const TGerParamRec& r, const TGerForceRec forces[5]) {
  static const double x[5] = {0, 2.5, 5, 7.5, 10};
  static const TGerSupportRec supports[3] = {
      {1, 0.15, 0.15, 0.15, 0.15}, {3, 0.15, 0.15, 0.15, 0.15}, {5, 0.15, 0.15, 0.15, 0.15}};
  TGerDesignRequest request;
  request.Params = r.Bytes;
  request.PointCount = 5;
  request.CaseCount = 1;
  request.SupportCount = 3;
  request.PointX = x;
  request.Forces = forces;
  request.Supports = supports;
  TBeamDesignInput input;
  code.BuildBeamDesignInput(request, input);
  if (input.Concrete.Kind != kMaterialConcrete) std::abort();
  if (!(input.Steel1.E > 0) || !(input.Steel2.E > 0)) std::abort();
  std::vector<TGerBendingPair> bending(5);
  std::vector<TGerShearRec> shear(5);
  std::vector<TGerTorsionRec> torsion(5);
  TGerSzamOutput output;
  output.Bending = bending.data();
  output.Shear = shear.data();
  output.Torsion = torsion.data();
  const int32_t status = RunGerSzam(input, output, true);
  if (status < 0) std::abort();
  if (status != 0) return;
  for (const TGerBendingPair& b : bending)
    for (const TGerBendingRec* h : {&b.Lower, &b.Upper})
      for (double v : {double(h->M), double(h->As), double(h->AsMin), double(h->As2), double(h->Y)})
        BeamParamsFuzzFinite(v);
  for (const TGerShearRec& v : shear)
    for (double d : {v.Vmin, v.Vmax, v.S, v.Sg, v.Smax}) BeamParamsFuzzFinite(d);
  for (const TGerTorsionRec& t : torsion)
    for (double d : {t.T, t.ST, t.Asl}) BeamParamsFuzzFinite(d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TFakeCodeModel model;
  static const bool ready = [] {
    BeamParamsFuzzModel(model);
    return true;
  }();
  (void)ready;
  static const uint8_t codes[] = {dcHungarian, dcRomanian, dcEurocode, dcEurocodeD, dcDIN1045};
  const uint8_t codeId = codes[size > 0 ? data[0] % 5 : 0];
  TGerParamRec r;
  if (size > 1) std::memcpy(r.Bytes.b, data + 1, std::min(size - 1, sizeof r.Bytes.b));

  const std::string refused = CheckBeamParams(r, model, codeId, 17);
  if (refused.empty()) {
    // What the check lets through is what the formulas can take.
    if (r.ShapeByte() > bsTFlangeBottom) std::abort();
    if (!(r.B() > 0 && r.H() > 0 && std::isfinite(r.B()) && std::isfinite(r.H()))) std::abort();
    if (!(r.H() - r.Ua() > 0 && r.H() - r.Uf() > 0)) std::abort();
    if (r.IsTSection() && !(r.T() > 0 && r.T() <= r.H() && r.B1() >= r.B() && std::isfinite(r.B1()))) std::abort();
    if (r.Legs() < 1 || r.Legs() > 9 || !(r.StirrupDiameter() > 0)) std::abort();
    // The forces of the five points, finite (the chain's forces are).
    TGerForceRec forces[5]{};
    const size_t at = 1 + sizeof r.Bytes.b;
    if (size > at) std::memcpy(forces, data + at, std::min(size - at, sizeof forces));
    for (TGerForceRec& f : forces)
      for (float* v : {&f.N, &f.V, &f.M, &f.T})
        if (!std::isfinite(*v) || std::fabs(*v) > 1e6f) *v = 0;
    const std::unique_ptr<TDBSzabvanyObj> code = CreateDesignCode(&model, codeId);
    BeamParamsFuzzDesign(*code, r, forces);
  } else if (refused.find("17") == std::string::npos) {
    std::abort();  // the message names the line
  }

  // The dialog's rules over the same record.
  TGerParamRec shown = r;
  ShownSizes(shown);
  double b = r.B(), h = r.H(), t = r.T(), b1 = r.B1();
  SizeClickCorrection(b, h, t, b1);
  const TGerSectionPreview p = GerSectionPreview(r, 120, 100);
  for (double v : {p.Width, p.Height, p.Flange, p.Web}) {
    BeamParamsFuzzFinite(v);
    if (v < 0 || v > 60 + 1e-9) std::abort();
  }
  const TGerParamRefusal f = CheckGerParamOK(r, codeId);
  if (f.Refused() != (f.Field != TGerParamRefusal::kNone)) std::abort();
  (void)ShownRomanianBeamType(Field<int32_t>(r.Bytes.b, 0));
  (void)RomanianXi0Of(model, r.Concrete(), r.Steel());
  TGerParamRec other = r;
  SwitchBendingPlane(other, uint8_t(1 - std::min<uint8_t>(r.PlaneByte(), 1)));
  FinishDialogRecord(other, codeId);
  return 0;
}
