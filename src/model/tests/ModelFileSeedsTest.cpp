// The seed files of the model-file fuzzer are the files this code writes
// for an empty model, for one with nodes, lines, surfaces and domains, and
// for that one with dimension lines of every kind; with KORVAN_WRITE_SEEDS
// set the test writes them afresh. So are the seeds of the merge fuzzer: a
// frame of two materials, a section and loads in two cases, a plate with a
// hole and a load on its surface, each of them cut short, and bytes that are
// no model file at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/MinMax.h"
#include "foundation/stores/PackedFile.h"
#include "model/core/KorvDataBase.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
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

void CheckSeed(const std::string& name, const std::string& bytes, const std::string& folder = kSeeds) {
  if (std::getenv("KORVAN_WRITE_SEEDS")) {
    std::ofstream(folder + name, std::ios::binary | std::ios::trunc) << bytes;
    return;
  }
  std::ifstream in(folder + name, std::ios::binary);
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

TEST(ModelFileSeedsTest, MergeSeedsAreWhatThisCodeWrites) {
  const std::string folder = std::string(KORVAN_SOURCE_DIR) + "/fuzz/seeds/merge_fuzz/";
  TKorvDataBase frame;
  frame.Create();
  frame.UnitSettings = TUnitSystem{};
  for (double ex : {2.1e8, 2.0e8}) {
    TMaterialRec m{};
    m.Kind = mkSteel;
    m.Name.Set("S235");  // the same name, other data: the second comes in renamed
    m.Ex = ex;
    frame.Materials().AddMaterial(m);
  }
  TSzelvenyRec s{};
  s.Name.Set("HEA 200");
  s.A = 5.38e-3;
  frame.Sections().AddSection(s);
  for (int k = 0; k < 3; ++k) frame.Nodes().AddNode({0, double(k), 0}, DefaultDofMask, false, 0);
  for (int k = 0; k < 2; ++k) {
    const int64_t l = fixture::AddLine(frame, k + 1, k + 2, lkBeam, k + 1);
    TLineAttrRec a;
    frame.Lines().GetAttr(l, a);
    a.Section = 1;
    frame.Lines().PutAttr(l, a);
  }
  frame.Loads().AddLoad(fixture::MakeLoad(1, 3, 1));
  TTeherEsetRec q{};
  TDBTeherEsetObj::SetCaseName(q, "Q");
  frame.LoadCases().AddCase(q);
  frame.Loads().AddLoad(fixture::MakeLoad(2, 2, 4));
  ASSERT_EQ(fixture::Inconsistency(frame), "");
  const std::string frameBytes = Image(frame);
  CheckSeed("frame.kvs", frameBytes, folder);
  CheckSeed("frame-cut.kvs", frameBytes.substr(0, frameBytes.size() / 2), folder);

  TKorvDataBase plate;
  plate.Create();
  plate.UnitSettings = TUnitSystem{};
  fixture::BuildGrid(plate, 3, 3);
  fixture::AddHole(plate, 1, {{1, 1}, {3, 1}, {2, 2}});
  plate.Surfaces().SurfaceRef(1).Domain = 1;
  plate.Loads().AddLoad(fixture::MakeLoad(1, 1, 25));
  const std::string plateBytes = Image(plate);
  CheckSeed("plate.kvs", plateBytes, folder);
  CheckSeed("plate-cut.kvs", plateBytes.substr(0, 100), folder);
  CheckSeed("plate-last-block-cut.kvs", plateBytes.substr(0, plateBytes.size() - 7), folder);
  CheckSeed("no-model.kvs", "no model file\n", folder);
}
