// One result point's surface reinforcement design over any stored parameter
// record, material strengths and design forces, through the design code
// classes and through the formulas directly: every answer is a status of
// 0 to 4 (2 the refusal) with finite areas, never a crash or an infinite or
// NaN area. The input: code, formula kind and direction bytes, the 73-byte
// parameter record, the concrete's design strength, fck, γc and α, the
// steel's strength (doubles), the design values (floats); missing bytes are
// zero.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "foundation/settings/QuantityObjects.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"

namespace {

struct SurfaceDesignFuzzInput {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  void Take(void* out, size_t n) {
    std::memset(out, 0, n);
    const size_t k = at < size ? std::min(n, size - at) : 0;
    if (k) std::memcpy(out, data + at, k);
    at += n;
  }
  template <class T>
  T Next() {
    T v;
    Take(&v, sizeof v);
    return v;
  }
};

void SurfaceDesignFuzzCheck(int32_t status, const TSurfaceDesignResult& r) {
  if (status != kDesignNotAvailable && (status < 0 || status > 4)) std::abort();
  if (!std::isfinite(r.Part1[0]) || !std::isfinite(r.Part2[0])) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    if (!GetQuantityObject(62)) CreateQuantityObjects();
    GetQuantityObject(62)->BaseUnit = 4;  // m² per metre, as the program keeps it
    InstallSurfaceDesignFormulas();
    return true;
  }();
  (void)ready;
  static const int32_t codes[] = {dcHungarian, dcRomanian, dcEurocode, dcEurocodeD, dcDIN1045};
  SurfaceDesignFuzzInput in{data, size};
  const int32_t codeId = codes[in.Next<uint8_t>() % 5];
  const uint8_t kind = in.Next<uint8_t>() % 3;
  const int32_t direction = 1 + in.Next<uint8_t>() % 4;

  TSurfaceDesignData point{};
  in.Take(point.Params.b, sizeof point.Params.b);
  point.Concrete.Standard = codeId;
  point.Concrete.Kind = kMaterialConcrete;
  for (int32_t offset : {173, 221, 229, 237}) SetMaterialValue(point.Concrete, offset, in.Next<double>());
  point.Steel.Strength = in.Next<double>();
  float values[4];
  in.Take(values, sizeof values);
  std::memcpy(point.Values, values, 3 * sizeof(float));

  std::unique_ptr<TDBSzabvanyObj> code = CreateDesignCode(nullptr, codeId);
  TSurfaceDesignResult result;
  int32_t error = 0;
  int32_t status;
  const double forces[] = {values[0], values[1], values[2], values[3]};
  if (kind == 0)
    status = code->DesignSurfaceBendingAndForce(point, result, error, forces, direction);
  else if (kind == 1)
    status = code->DesignSurfaceBending(point, result, error, direction);
  else
    status = code->DesignSurfaceInPlane(point, result, error, 1 + direction % 2);
  SurfaceDesignFuzzCheck(status, result);

  // The same bytes read as the formulas' own inputs.
  std::vector<double> raw((size > 3 ? size - 3 : 0) / sizeof(double));
  if (!raw.empty()) std::memcpy(raw.data(), data + 3, raw.size() * sizeof(double));
  const TSurfaceFormula formula = kind == 0 ? TSurfaceFormula::BendingAndForce
                                  : kind == 1 ? TSurfaceFormula::Bending
                                              : TSurfaceFormula::InPlane;
  SurfaceDesignFuzzCheck(RunSurfaceFormula(codeId, formula, raw, result), result);
  return 0;
}
