// The model table factory: which ids give a grid today, of which class and
// contents kind, and the browser's way to the program's factory.
#include <gtest/gtest.h>

#include <memory>

#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Form.h"
#include "tables/model/BarTables.h"
#include "tables/model/CombinationTable.h"
#include "tables/model/CsptGrid.h"
#include "tables/model/LoadGroupTables.h"
#include "tables/model/MaterialTables.h"
#include "tables/model/SectionTables.h"
#include "tables/model/ModelTableFactory.h"
#include "tables/model/RebarLibraryTables.h"
#include "tables/model/RefGrid.h"
#include "tables/model/TableHooks.h"

namespace {

enum class TKind { None, Sections, Nodes, LoadCases, LoadGroups, Combinations, AutoCombinations, RebarLibrary, Materials, Library,
                   References, Trusses, Beams };

bool IsKind(const TTmrDrawGrid* g, TKind k) {
  switch (k) {
    case TKind::None: return g == nullptr;
    case TKind::Sections: return dynamic_cast<const TSzelvenyGrid*>(g) != nullptr;
    case TKind::Nodes: return dynamic_cast<const TCsptGrid*>(g) != nullptr;
    case TKind::LoadCases: return dynamic_cast<const TTeherEsetGrid*>(g) != nullptr;
    case TKind::LoadGroups: return dynamic_cast<const TKorvGrid*>(g) != nullptr;
    case TKind::Combinations: return dynamic_cast<const TTeherKombGrid*>(g) != nullptr;
    case TKind::AutoCombinations: return dynamic_cast<const TTeherAutoKombGrid*>(g) != nullptr;
    case TKind::RebarLibrary: return dynamic_cast<const TDBBetonacelGrid*>(g) != nullptr;
    case TKind::Materials: return dynamic_cast<const TAnyagGrid*>(g) != nullptr;
    case TKind::Library: return dynamic_cast<const TDBAnyagGrid*>(g) != nullptr;
    case TKind::References: return dynamic_cast<const TRefGrid*>(g) != nullptr;
    case TKind::Trusses: return dynamic_cast<const TRacsGrid*>(g) != nullptr;
    case TKind::Beams: return dynamic_cast<const TRudGrid*>(g) != nullptr;
  }
  return false;
}

TEST(ModelTableFactory, IdsGiveTheirTablesAndOthersNone) {
  TKorvDataBase db;
  db.Create();
  struct Case {
    int32_t id;
    TKind kind;
    TTablaJelleg jelleg;
    int help;
  };
  const Case cases[] = {
      {1, TKind::Sections, tjSzelveny, 193},      {2, TKind::Nodes, tjElemSzur, 203},          {13, TKind::LoadCases, tjTeherKieg, 208},
      {14, TKind::LoadGroups, tjTeherKieg, 208},   {15, TKind::Combinations, tjTeherKieg, 209},
      {44, TKind::AutoCombinations, tjTeherKieg, 209},
      {41, TKind::RebarLibrary, tjAnyagtar, 145},  {51, TKind::RebarLibrary, tjAnyagtar, 145},
      {45, TKind::Materials, tjAnyag, 192},        {31, TKind::Library, tjAnyagtar, 145},
      {36, TKind::Library, tjAnyagtar, 145},       {48, TKind::Library, tjAnyagtar, 145},
      {3, TKind::References, tjRef, 194},         {4, TKind::Trusses, tjElemSzur, 195},
      {5, TKind::Beams, tjElemSzur, 195},
      // Not built yet, or outside the model range: none, never a crash.
      {0, TKind::None, tjDefault, 0},              {-2, TKind::None, tjDefault, 0},
      {52, TKind::None, tjDefault, 0},             {101, TKind::None, tjDefault, 0},
      {2000, TKind::None, tjDefault, 0},           {2999, TKind::None, tjDefault, 0},
      {3010, TKind::None, tjDefault, 0},           {3110, TKind::None, tjDefault, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    if (c.kind == TKind::Library) {
      auto lib = CreateModelTableGrid(c.id, nullptr, &db);
      ASSERT_TRUE(IsKind(lib.get(), c.kind));
      EXPECT_EQ(static_cast<TDBAnyagGrid*>(lib.get())->FreshCode(), MaterialCodeOfLibraryTable(c.id));
    }
    std::unique_ptr<TTmrDrawGrid> g = CreateModelTableGrid(c.id, nullptr, &db);
    ASSERT_TRUE(IsKind(g.get(), c.kind));
    if (!g) continue;
    EXPECT_EQ(g->Tag, c.id);
    EXPECT_EQ(g->TablaJelleg, c.jelleg);
    EXPECT_EQ(g->HelpContext, c.help);
  }
}

TEST(ModelTableFactory, ATableKeepsItsColumnLayoutWhenItGoes) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 800, 400);
  TKorvDataBase db;
  db.Create();
  TTeherEsetRec second{};
  TDBTeherEsetObj::SetCaseName(second, "LC2");
  db.LoadCases().AddCase(second);
  // The combination table keeps no layout.
  for (const int32_t id : {14, 18, 3001}) {
    SCOPED_TRACE(id);
    size_t last = 0;
    {
      std::unique_ptr<TTmrDrawGrid> g = CreateModelTableGrid(id, &form, &db);
      ASSERT_NE(g, nullptr);
      g->SetParent(&form);
      g->Rebuild();
      ASSERT_GE(g->Columns.size(), 2u);
      last = g->Columns.size() - 1;
      g->Columns[last].Visible = false;
    }
    std::unique_ptr<TTmrDrawGrid> g = CreateModelTableGrid(id, &form, &db);
    g->SetParent(&form);
    g->Rebuild();
    ASSERT_EQ(g->Columns.size(), last + 1);
    EXPECT_FALSE(g->Columns[last].Visible);
  }
}

TEST(ModelTableFactory, BrowserUsesTheInstalledFactoryElseTheModelTables) {
  TKorvDataBase db;
  db.Create();
  ASSERT_FALSE(TableHooks().CreateTableGrid);
  EXPECT_TRUE(IsKind(CreateBrowserTableGrid(2, nullptr, &db).get(), TKind::Nodes));
  EXPECT_TRUE(IsKind(CreateBrowserTableGrid(2000, nullptr, &db).get(), TKind::None));

  int32_t asked = 0;
  TableHooks().CreateTableGrid = [&](int32_t id, TComponent* owner, TKorvDataBase* d) {
    asked = id;
    return id == 2000 ? CreateModelTableGrid(13, owner, d) : nullptr;
  };
  EXPECT_TRUE(IsKind(CreateBrowserTableGrid(2000, nullptr, &db).get(), TKind::LoadCases));
  EXPECT_EQ(asked, 2000);
  EXPECT_TRUE(IsKind(CreateBrowserTableGrid(2, nullptr, &db).get(), TKind::None));
  TableHooks().CreateTableGrid = nullptr;
}

TEST(ModelTableFactory, LibraryTablesByCodeNumber) {
  // The id of each code number 0..8, and back.
  const int32_t ids[9] = {35, 31, 33, 34, 32, 36, 46, 47, 48};
  for (int32_t code = 0; code < 9; ++code) {
    EXPECT_EQ(MaterialLibraryTableOfCode(code), ids[code]);
    EXPECT_EQ(MaterialCodeOfLibraryTable(ids[code]), code);
  }
  for (int32_t id : {30, 37, 45, 49}) EXPECT_EQ(MaterialCodeOfLibraryTable(id), -1);
  EXPECT_EQ(MaterialLibraryTableOfCode(9), -1);
}

}  // namespace
