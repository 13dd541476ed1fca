// Any stored beam parameter record, however damaged, is either refused with
// a message before the design or reaches the design input builder as a
// record the design can take: a known shape, positive and finite sizes, a
// positive effective depth, 1 to 9 stirrup legs, a concrete and two rebar
// steels of the model. The dialog's rules over the same record never crash
// nor give a size that is not a number. The input: a code byte, then the
// 251 record bytes; missing bytes are zero.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "design/rcbeam/beam/BeamParams.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/tests/FakeCodeModel.h"

namespace {

// A concrete, a structural steel and two rebar steels.
void BeamParamsFuzzModel(TFakeCodeModel& m) {
  TMaterialRec concrete{};
  concrete.Kind = kMaterialConcrete;
  concrete.Name.Set("C 25");
  SetMaterialValue(concrete, 213, -0.0035);
  TMaterialRec steel{};
  steel.Kind = kMaterialSteel;
  steel.Name.Set("S 235");
  m.materials = {concrete, steel};
  TRebarSteelRec bars{};
  bars.Name.Set("B 500");
  bars.E = 200000;
  bars.Strength = 435;
  m.steels = {bars, bars};
}

void BeamParamsFuzzFinite(double v) {
  if (!std::isfinite(v)) std::abort();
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
    const std::unique_ptr<TDBSzabvanyObj> code = CreateDesignCode(&model, codeId);
    TBeamDesignInput input;
    code->BuildBeamDesignInput(r.Bytes, input);
    if (input.Concrete.Kind != kMaterialConcrete) std::abort();
    if (!(input.Steel1.E > 0)) std::abort();
    if (!(input.Steel2.E > 0)) std::abort();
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
