// Any typed part formula either makes a part or answers one of its codes
// (-1 unknown name, 1 empty result, 2 malformed) and stores nothing; the
// model around it keeps its parts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/DBReszletObj.h"
#include "ui/views/PartFormula.h"

namespace {

TKorvDataBase& Model() {
  static std::unique_ptr<TKorvDataBase> db = [] {
    auto d = std::make_unique<TKorvDataBase>();
    d->Create();
    for (int i = 1; i <= 6; ++i) d->Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    const char* names[] = {"A", "B", "Floor 1", "x+y"};
    for (int p = 0; p < 4; ++p) {
      TReszletAdatA m;
      for (int n = p + 1; n <= p + 3; ++n) m.push_back({pmNode, n});
      d->Parts().AddNamedPart(names[p], m);
    }
    return d;
  }();
  return *db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TKorvDataBase& db = Model();
  const std::string formula(reinterpret_cast<const char*>(data), size);
  TReszletSzamito calc(db);
  if (calc.Tokenize(formula) != 0) {
    if (calc.UnknownName.empty()) std::abort();
    return 0;
  }
  TResz result;
  const int32_t code = calc.Compute(result);
  if (code != 0 && code != 1 && code != 2) std::abort();
  if (code == 0 && result.Empty()) std::abort();
  const int64_t parts = db.Parts().Count();
  if (calc.Evaluate("Made", formula) != code) std::abort();
  if (db.Parts().Count() != parts + (code == 0 ? 1 : 0)) std::abort();
  if (const int64_t made = db.Parts().IndexOfName("Made")) db.Parts().DeletePart(made);
  if (db.Parts().Count() != 4) std::abort();
  return 0;
}
