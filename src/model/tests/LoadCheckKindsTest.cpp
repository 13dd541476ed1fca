// The load checks of lines, surface elements and domains are asked only
// about the loads they concern: every other load stays byte for byte as it
// was, and one that names no case still goes, whatever its kind.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "ModelFixture.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

struct TLoadCheckOfTable {
  const char* table;
  std::function<void(TKorvDataBase&)> check;
};

TEST(LoadCheckKindsTest, LoadsOutsideTheCheckStayAndLoadsOfNoCaseGo) {
  const TLoadCheckOfTable checks[] = {
      {"lines", [](TKorvDataBase& db) { db.Lines().ValidateLineLoads(); }},
      {"surfaces", [](TKorvDataBase& db) { db.Surfaces().CheckSurfaceLoads(); }},
      {"domains", [](TKorvDataBase& db) { db.Domains().ValidateLoads(); }},
  };
  for (const TLoadCheckOfTable& c : checks) {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 3, 3);
    fixture::AddLoadCases(db, 2);
    // Nodal loads: cases 1 and 2 exist, 0 and 3 do not.
    TTeherRec first = fixture::MakeLoad(1, 2, 1);
    SetLoadSingle(first, 9, 2.25f);
    SetLoadSingle(first, 17, -1.5f);
    TTeherRec none = first, beyond = first, second = first;
    none.Case = 0;
    beyond.Case = 3;
    second.Case = 2;
    second.Entity = 5;
    // A surface load of no case goes in every check too.
    TTeherRec surfaceLoad = fixture::MakeLoad(7, 1, 15);
    for (const TTeherRec& r : {first, none, second, beyond, surfaceLoad}) db.Loads().AddLoad(r);
    c.check(db);
    const std::vector<TTeherRec> left = fixture::AllLoads(db);
    ASSERT_EQ(left.size(), 2u) << c.table;
    EXPECT_EQ(std::memcmp(&left[0], &first, sizeof first), 0) << c.table;
    EXPECT_EQ(std::memcmp(&left[1], &second, sizeof second), 0) << c.table;
  }
}

}  // namespace
