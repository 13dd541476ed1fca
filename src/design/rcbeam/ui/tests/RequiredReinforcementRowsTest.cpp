// The rows of the required reinforcement table read from the real design
// store of the analysed one-way strip.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/SzamElokObj.h"
#include "analysis/tests/CaseGroups.h"
#include "analysis/tests/SlabModels.h"
#include "design/rcbeam/surface/SurfaceDesignStores.h"
#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "design/rcbeam/surface/VasalasEllObj.h"
#include "design/rcbeam/surface/tests/VasalasRoadModel.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "model/core/DesignResultReader.h"
#include "model/core/PendingOwners.h"
#include "model/core/ResultQueries.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/DesignHintSource.h"
#include "tables/results/ReinforcementRows.h"

// The rows of the required reinforcement table through the same road
// (Eurocode): at the midspan node on the centre line four elements meet,
// each giving As = 646.2 mm²/m in bottom x (worked above) within 3 %. The
// internal forces at a node are the same for every element there, so equal
// parameters give equal records: one "*" row, the element without
// parameters counted in the chain but never asked. A larger cover on one
// element (d = 200 - 50 = 150 mm) makes its record differ: then each
// element with parameters has its own row. The top x distribution steel
// (negative in the store) shows as 0.
TEST_F(TVasalasRoadTest, RequiredTableRowsAtTheMidspanNode) {
  TKorvDataBase db;
  db.Create();
  db.SetDesignCode(dcEurocode);
  const TSlabGrid g = VasalasRoadStrip(db);
  ASSERT_TRUE(db.Save(folder.File("strip-rows.kvs"), false));
  bool started = false;
  TSzamParamRec params{};
  ASSERT_TRUE(RunAnalysis(db, 0, started, params));
  VasalasRoadParameters(db, true);
  const auto element = [&](int32_t i, int32_t j) { return g.surfaces[size_t(j * kVasalasRoadAlong + i)]; };
  const int32_t around[4] = {element(5, 0), element(6, 0), element(5, 1), element(6, 1)};
  // Element (5, 1) loses its parameters.
  TReinforcementParamRec none{};
  db.Surfaces().Params().PutParams(around[2], none);
  db.Changed(TDBChangeSet{ckRequiredReinforcement});
  const int32_t node = g.Node(6, 1);
  const auto readChain = [&](std::vector<TVasIgeChainEntry>& chain) {
    chain.clear();
    for (const int32_t e : around) {
      TVasIgeChainEntry entry;
      ASSERT_TRUE(ReadVasIgeEntry(db, 0, node, e, 1, 0, 1, 81, entry));
      chain.push_back(entry);
    }
  };
  const auto shownElements = [](const std::vector<TVasIgeChainEntry>& chain) {
    std::vector<int32_t> shown;
    for (const TVasIgeCaseRow& r : VasIgeCaseRows(chain)) shown.push_back(r.Element);
    return shown;
  };
  std::vector<TVasIgeChainEntry> chain;
  readChain(chain);
  EXPECT_FALSE(chain[2].HasParams);
  for (const TVasIgeChainEntry& entry : chain) {
    if (!entry.HasParams) continue;
    EXPECT_NEAR(entry.Record.Value[0] / 646.2, 1, 0.03) << entry.Element << ": " << entry.Record.Value[0];
    TSwapVasIgeRec row = EmptyVasIgeRow();
    TakePointRecord(entry.Record, row, false);
    EXPECT_LE(entry.Record.Value[2], 0.0f);
    EXPECT_EQ(row.Value[2], 0.0f);
  }
  EXPECT_EQ(shownElements(chain), (std::vector<int32_t>{-1}));

  TReinforcementParamRec deeper{};
  db.Surfaces().Params().GetParams(around[3], deeper);
  for (int32_t offset : {21, 25, 29, 33}) deeper.SetFloatAt(offset, 0.05f);
  db.Surfaces().Params().PutParams(around[3], deeper);
  db.Changed(TDBChangeSet{ckRequiredReinforcement});
  readChain(chain);
  EXPECT_GT(chain[3].Record.Value[0], chain[0].Record.Value[0]);
  EXPECT_EQ(shownElements(chain), (std::vector<int32_t>{around[0], around[1], around[3]}));
}
