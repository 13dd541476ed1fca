// The seed files of the model-file fuzzer are the files this code writes
// for an empty model, for one with nodes, lines, surfaces and domains, and
// for that one with dimension lines of every kind; with KORVAN_WRITE_SEEDS
// set the test writes them afresh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/MinMax.h"
#include "foundation/stores/PackedFile.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/tests/ModelFixture.h"

namespace {

const std::string kSeeds = std::string(KORVAN_SOURCE_DIR) + "/fuzz/seeds/modelfile_fuzz/";

std::string Image(TKorvDataBase& db) {
  db.CreatedTime = db.ChangedTime = 45000.5;  // fixed, so the bytes are too
  TPackedFile f;
  f.Create();
  db.WriteSections(f, nullptr, kWholeModelMask, false);
  std::string b(size_t(f.Count()), '\0');
  f.GetRange(1, f.Count(), b.data());
  return b;
}

void CheckSeed(const std::string& name, const std::string& bytes) {
  if (std::getenv("KORVAN_WRITE_SEEDS")) {
    std::ofstream(kSeeds + name, std::ios::binary | std::ios::trunc) << bytes;
    return;
  }
  std::ifstream in(kSeeds + name, std::ios::binary);
  const std::string stored((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(stored, bytes) << name << " is not what this code writes; run the test with KORVAN_WRITE_SEEDS=1";
}

}  // namespace

TEST(ModelFileSeedsTest, SeedsAreWhatThisCodeWrites) {
  TKorvDataBase empty;
  empty.Create();
  empty.UnitSettings = TUnitSystem{};
  CheckSeed("empty.kvs", Image(empty));

  TKorvDataBase model;
  model.Create();
  model.UnitSettings = TUnitSystem{};
  fixture::BuildGrid(model, 3, 3);
  fixture::AddHole(model, 1, {{1, 1}, {3, 1}, {2, 2}});
  for (uint8_t kind : {lkTruss, lkBeam, lkRib, lkSpring, lkGap}) fixture::AddLine(model, 1, 9, kind);
  fixture::AddSurface(model, {1, 2, 5}, {1, 3, 2}, ekShell, 1, 0.2f);
  model.Surfaces().SurfaceRef(1).Domain = 1;
  CheckSeed("model.kvs", Image(model));

  // Dimension lines of every kind, bound to nodes, lines, surfaces and
  // domains, and free.
  fixture::AddEveryDimension(model);
  CheckSeed("dimensions.kvs", Image(model));

  // Table layouts, among them one of a table still to come; then a layout
  // block whose records lie outside every range (a length that is no
  // multiple of 14, huge widths, an unknown alignment) and whose tail is cut.
  TKorvDataBase layouts;
  layouts.Create();
  layouts.UnitSettings = TUnitSystem{};
  fixture::FillTableLayouts(layouts.TablaParam());
  CheckSeed("table-layouts.kvs", Image(layouts));
  std::vector<TColumnLayoutRec> bad = {{7, 9999, -5, 7, 2000000000}, {1, -3, 400, 2, -77}, {0, 256, 3, 255, 0}};
  std::string records(reinterpret_cast<const char*>(bad.data()), bad.size() * sizeof(TColumnLayoutRec));
  records += "\x01\x02\x03\x04\x05";
  layouts.TablaParam().WriteBlock(7, records.data(), int32_t(records.size()));
  const TPackedBlockHead cut{8, 4000};
  layouts.TablaParam().PutRange(layouts.TablaParam().Count() + 1, int64_t(sizeof cut), &cut);
  CheckSeed("damaged-table-layouts.kvs", Image(layouts));
}
