// The program's table factory: each table id to its class, contents kind,
// help context and variant; ids that name no table, or whose table is not
// made yet, give none.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "model/core/KorvDataBase.h"
#include "reports/TableFactory.h"
#include "tables/model/MaterialTables.h"
#include "tables/model/TeherModGrid.h"
#include "tables/model/TeherTbl.h"
#include "tables/results/LineForceTables.h"
#include "tables/results/NodalResultTables.h"

namespace {

// The class name of a grid as written in the source.
std::string TableFactoryClassOf(const TTmrDrawGrid& grid) {
  // typeid on a reference gives the class the object really has, not TTmrDrawGrid, but its name()
  // is mangled with this ABI. __cxa_demangle turns it into the written form, such as "TRefGrid".
  // If that fails, the mangled name is returned, so the comparison fails with something to look
  // at.
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(grid).name(), nullptr, nullptr, &status);
  std::string result = status == 0 && name ? name : typeid(grid).name();
  // The demangler allocates its result with malloc, so it is released with free and not delete.
  // The text was copied into the string before this, and free accepts the null pointer of a failed
  // call.
  std::free(name);
  return result;
}

// The variant the factory wrote into the table: the section choice of the
// beam force and stress tables, the all-modes flag of the mode shape tables.
int32_t TableFactoryVariantOf(const TTmrDrawGrid& grid) {
  // The casts also succeed for derived classes, which is why the tables below can expect a variant
  // of 0 for TBordaIgeGrid or TKihElGrid. A grid that comes from neither base gives -1, the
  // default of the variant field in TableFactoryCase.
  if (const auto* beams = dynamic_cast<const TRudIgeGrid*>(&grid)) return beams->SectionChoice;
  if (const auto* modes = dynamic_cast<const TRzgElGrid*>(&grid)) return modes->AllModes ? 1 : 0;
  return -1;
}

// The texts are declared before the database, so they exist before it is built and are still there
// while it is destroyed. Each test gets its own database, so a design code set in one test does
// not reach the next.
class TableFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateQuantityObjects();
    db.Create();
  }
  TProgramTextsOpen texts;
  TKorvDataBase db;
};

// One expected row. Leaving out the variant means -1, which claims that the class has neither a
// section choice nor an all-modes flag.
struct TableFactoryCase {
  int32_t id;
  const char* cls;
  TTablaJelleg kind;
  int32_t help;
  int32_t variant = -1;
};

// Builds the table, compares it and destroys it again on return, so a caller that wants to look
// further has to create its own. A null result ends only this helper, as ASSERT does no more than
// return from it, and the caller's loop goes on with the next id. The trace names the id in each
// failure message.
void TableFactoryExpect(TKorvDataBase& db, const TableFactoryCase& c) {
  SCOPED_TRACE(c.id);
  std::unique_ptr<TTmrDrawGrid> g = CreateTableGrid(c.id, nullptr, &db);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(TableFactoryClassOf(*g), c.cls);
  EXPECT_EQ(g->Tag, c.id);
  EXPECT_EQ(g->TablaJelleg, c.kind);
  EXPECT_EQ(g->HelpContext, c.help);
  EXPECT_EQ(TableFactoryVariantOf(*g), c.variant);
}

TEST_F(TableFactoryTest, ModelAndLibraryTables) {
  // Several ids may share a class: 31, 36 and 48 are all TDBAnyagGrid, and 42 and 43 are both
  // TKapcsGrid. The tag check in the helper is then what tells them apart. Id 14 is absent because
  // its class depends on the design code, which the next test covers.
  const TableFactoryCase cases[] = {
      {1, "TSzelvenyGrid", tjSzelveny, 193},      {2, "TCsptGrid", tjElemSzur, 203},
      {3, "TRefGrid", tjRef, 194},                {4, "TRacsGrid", tjElemSzur, 195},
      {5, "TRudGrid", tjElemSzur, 195},           {6, "TBordaGrid", tjElemSzur, 195},
      {7, "TFeluletGrid", tjElemSzur, 196},       {8, "TRugoGrid", tjElemSzur, 201},
      {9, "TKontaktGrid", tjElemSzur, 202},       {10, "TCspTam", tjTamasz, 197},
      {11, "TVonTam", tjTamasz, 198},             {12, "TFelTam", tjTamasz, 199},
      {13, "TTeherEsetGrid", tjTeherKieg, 208},   {15, "TTeherKombGrid", tjTeherKieg, 209},
      {16, "TTomeg", tjElemSzur, 224},            {18, "TSulyAGrid", tjSuly, 0},
      {19, "TTartomanyGrid", tjElemSzur, 292},    {20, "TSulySzGrid", tjSuly, 0},
      {30, "TSulyFGrid", tjSuly, 0},              {31, "TDBAnyagGrid", tjAnyagtar, 145},
      {36, "TDBAnyagGrid", tjAnyagtar, 145},      {48, "TDBAnyagGrid", tjAnyagtar, 145},
      {37, "TDBBetonacel_MSZGrid", tjAnyagtar, 145}, {41, "TDBBetonacel_NENGrid", tjAnyagtar, 145},
      {51, "TDBBetonacel_EC_DGrid", tjAnyagtar, 145}, {42, "TKapcsGrid", tjElemSzur, 298},
      {43, "TKapcsGrid", tjElemSzur, 298},        {44, "TTeherAutoKombGrid", tjTeherKieg, 209},
      {45, "TAnyagGrid", tjAnyag, 192},
  };
  for (const TableFactoryCase& c : cases) TableFactoryExpect(db, c);
}

TEST_F(TableFactoryTest, LoadGroupTableFollowsTheDesignCode) {
  const struct {
    uint8_t code;
    const char* cls;
  } cases[] = {{0, "TCsopMSZGrid"}, {1, "TCsopSTASGrid"}, {4, "TCsopNENGrid"}, {2, "TCsopECGrid"},
               {3, "TCsopECGrid"},  {6, "TCsopECGrid"},   {7, "TCsopECGrid"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.code));
    // The same database is switched from code to code, so the factory has to read the code at each
    // call. Id 14 keeps its kind and help throughout and only the class changes; codes 2, 3, 6 and
    // 7 share one.
    db.SetDesignCode(c.code);
    TableFactoryExpect(db, {14, c.cls, tjTeherKieg, 208});
  }
}

TEST_F(TableFactoryTest, ResultTablesOfBothStaticAnalysesAndTheModes) {
  // Rows are written in pairs, one id from 20xx and one from 21xx, with equal expectations. The
  // offset is not always 100: 2033 pairs with 2124, 2015 with 2126 and 2024 with 2123. Variants do
  // not follow the ids either, as 2003, 2004 and 2033 stand for 0, 2 and 1.
  const TableFactoryCase cases[] = {
      {2000, "TCspElGrid", tjElmozd, 235},          {2100, "TCspElGrid", tjElmozd, 235},
      {2001, "TRudElGrid", tjElmozd, 235},          {2101, "TRudElGrid", tjElmozd, 235},
      {2002, "TRacsIgeGrid", tjIgeny, 236},         {2102, "TRacsIgeGrid", tjIgeny, 236},
      {2003, "TRudIgeGrid", tjIgeny, 236, 0},       {2103, "TRudIgeGrid", tjIgeny, 236, 0},
      {2004, "TRudIgeGrid", tjIgeny, 236, 2},       {2104, "TRudIgeGrid", tjIgeny, 236, 2},
      {2033, "TRudIgeGrid", tjIgeny, 236, 1},       {2124, "TRudIgeGrid", tjIgeny, 236, 1},
      {2005, "TBordaIgeGrid", tjIgeny, 237, 0},     {2105, "TBordaIgeGrid", tjIgeny, 237, 0},
      {2006, "TRacsFeszGrid", tjFesz, 240},         {2106, "TRacsFeszGrid", tjFesz, 240},
      {2007, "TRudFeszGrid", tjFesz, 240, 0},       {2107, "TRudFeszGrid", tjFesz, 240, 0},
      {2008, "TRudFeszGrid", tjFesz, 240, 2},       {2108, "TRudFeszGrid", tjFesz, 240, 2},
      {2034, "TRudFeszGrid", tjFesz, 240, 1},       {2125, "TRudFeszGrid", tjFesz, 240, 1},
      {2009, "TBordaFeszGrid", tjFesz, 240, 0},     {2109, "TBordaFeszGrid", tjFesz, 240, 0},
      {2012, "TCsTIgGrid", tjIgeny, 0},             {2112, "TCsTIgGrid", tjIgeny, 0},
      {2013, "TVTIgGrid", tjIgeny, 0},              {2113, "TVTIgGrid", tjIgeny, 0},
      {2015, "TRugoIgeGrid", tjIgeny, 0},           {2126, "TRugoIgeGrid", tjIgeny, 0},
      {2016, "TKontaktIgeGrid", tjIgeny, 0},        {2127, "TKontaktIgeGrid", tjIgeny, 0},
      {2017, "TRzgElGrid", tjElmozd, 243, 0},       {2018, "TRzgElGrid", tjElmozd, 243, 1},
      {2019, "TFrekvenciaGrid", tjRezgKieg, 243},   {2020, "TKihElGrid", tjElmozd, 244, 0},
      {2021, "TKihElGrid", tjElmozd, 244, 1},       {2022, "TKihParGrid", tjRezgKieg, 244},
      {2024, "TEgyensulyGrid", tjSuly, 295},        {2123, "TEgyensulyGrid", tjSuly, 295},
      {2028, "TReszaranyGrid", tjTeherKieg, 223},
  };
  for (const TableFactoryCase& c : cases) TableFactoryExpect(db, c);
}

TEST_F(TableFactoryTest, LoadTablesCarryTheirLoadCase) {
  // The expected load case is the hundreds above 3000 plus one: 3418 has 4 hundreds, so it is load
  // case 5, and 3004 has none, so it is load case 1.
  const struct {
    TableFactoryCase table;
    int32_t loadCase;
  } cases[] = {
      {{3000, "TTeherTbl", tjTeherKieg, 207}, 1},       {{3101, "TCsTeherTbl", tjTeherMod, 210}, 2},
      {{3004, "TRHomTeherTbl", tjTeher, 219}, 1},       {{3211, "TTaMTeherTbl", tjTeherMod, 221}, 3},
      {{3418, "TFelVonTeherTbl", tjTeherMod, 0}, 5},
  };
  for (const auto& c : cases) {
    TableFactoryExpect(db, c.table);
    // The helper has already destroyed the grid it checked, so a second one is made to read the
    // load case.
    std::unique_ptr<TTmrDrawGrid> g = CreateTableGrid(c.table.id, nullptr, &db);
    ASSERT_NE(g, nullptr);
    // LoadCase is a field of two different classes, so the cast decides which one is read. A grid
    // that is neither counts as a failure instead of passing unchecked.
    if (const auto* all = dynamic_cast<const TTeherTbl*>(g.get())) EXPECT_EQ(all->LoadCase, c.loadCase);
    else if (const auto* kind = dynamic_cast<const TTeherModGrid*>(g.get())) EXPECT_EQ(kind->LoadCase, c.loadCase);
    else ADD_FAILURE() << c.table.id << " is no load table";
  }
}

TEST_F(TableFactoryTest, IdsThatNameNoTableGiveNone) {
  // The list holds values next to valid ranges, such as 0 below the first table and 2999 just
  // below the first load table, and INT_MIN for the arithmetic on ids. 3010 and 3510 end in the
  // same two digits, so a kind without a table is refused in different load cases.
  const int32_t none[] = {0, -1, INT_MIN, 17, 21, 29, 52, 100,
                          // The section library tables are the browser's own.
                          101, 1205, 1999, 2026, 2027, 2035, 2039, 2099, 2116, 2129, 2999,
                          // Load table kinds without a table.
                          3010, 3014, 3015, 3019, 3099, 3510};
  for (const int32_t id : none) EXPECT_EQ(CreateTableGrid(id, nullptr, &db), nullptr) << id;
}

// The steel design tables, with the help of the code that designs them
// (none under the Dutch code); the placed reinforcement is listed only
// under the code that places it.
TEST_F(TableFactoryTest, SteelDesignTablesAndThePlacedReinforcementByTheModelsCode) {
  const struct {
    int32_t id;
    const char* cls;
  } steel[] = {{2029, "TAcelVizsgGrid"},        {2118, "TAcelVizsgGrid"},   {2030, "TAcelEllenGrid"},
               {2119, "TAcelEllenGrid"},        {2031, "TAcelKivonatGrid"}, {2120, "TAcelKivonatGrid"},
               {2032, "TAcelKihasznaltsagGrid"}, {2121, "TAcelKihasznaltsagGrid"}};
  // Only the help context changes with the code; class, kind and tag stay the same for both ids of
  // a pair.
  for (const auto& [code, help] : {std::pair{uint8_t(2), 288}, std::pair{uint8_t(4), 0}, std::pair{uint8_t(0), 290}}) {
    db.SetDesignCode(code);
    for (const auto& c : steel) TableFactoryExpect(db, {c.id, c.cls, tjAcel, help});
  }
  // The loop above ends on code 0, so the code is set again before checking that both ids give
  // null under code 2.
  db.SetDesignCode(2);
  for (const int32_t id : {2036, 2117}) EXPECT_EQ(CreateTableGrid(id, nullptr, &db), nullptr) << id;
}

// The required reinforcement: the Dutch code's table lists the lengths its
// design returns as well.
TEST_F(TableFactoryTest, RequiredReinforcementTableByTheModelsCode) {
  // Both ids are tried under both codes on one database, so a class chosen for the first code must
  // not stick when the code changes.
  for (const int32_t id : {2023, 2115}) {
    db.SetDesignCode(2);
    TableFactoryExpect(db, {id, "TVasIgeGrid", tjVasalas, 0});
    db.SetDesignCode(4);
    TableFactoryExpect(db, {id, "TVasIgeNENGrid", tjVasalas, 0});
  }
}

TEST_F(TableFactoryTest, LibraryTablesByLibraryId) {
  // Library id -> table id of its material table, as the browser numbers them.
  const int32_t materialTable[9] = {35, 31, 33, 34, 32, 36, 46, 47, 48};
  // The index is the library id: library 0 must carry tag 35 and library 5 tag 36.
  for (int32_t lib = 0; lib < 9; ++lib) {
    SCOPED_TRACE(lib);
    std::unique_ptr<TTmrDrawGrid> g = CreateMaterialLibraryGrid(lib, nullptr, &db);
    ASSERT_NE(g, nullptr);
    // This must hold before the static_cast below, which is valid only if the object really is a
    // TDBAnyagGrid, so a mismatch ends the test here.
    ASSERT_EQ(TableFactoryClassOf(*g), "TDBAnyagGrid");
    EXPECT_EQ(static_cast<TDBAnyagGrid*>(g.get())->FreshCode(), lib);
    EXPECT_EQ(g->Tag, materialTable[lib]);
    EXPECT_EQ(g->TablaJelleg, tjAnyagtar);
    EXPECT_EQ(g->HelpContext, 145);
  }
  // 9 is the first id past the table and -1 the one before it; both give null, unlike the rebar
  // libraries below, where an unknown id falls back to a table.
  EXPECT_EQ(CreateMaterialLibraryGrid(9, nullptr, &db), nullptr);
  EXPECT_EQ(CreateMaterialLibraryGrid(-1, nullptr, &db), nullptr);

  const struct {
    int32_t lib;
    const char* cls;
    int32_t tag;
  } rebar[] = {{1, "TDBBetonacel_MSZGrid", 37},      {4, "TDBBetonacel_STASGrid", 38},
               {2, "TDBBetonacel_ECGrid", 39},       {3, "TDBBetonacel_DIN1045Grid", 40},
               {5, "TDBBetonacel_NENGrid", 41},      {6, "TDBBetonacel_DIN1045_1Grid", 49},
               {7, "TDBBetonacel_SIA162Grid", 50},   {8, "TDBBetonacel_EC_DGrid", 51},
               // An id no library has: the first library's table.
               {99, "TDBBetonacel_MSZGrid", 37}};
  // Tags do not run in library order here: library 4 has tag 38 and library 2 has 39. Library 0 is
  // left out of the loop because it gives null.
  for (const auto& c : rebar) {
    SCOPED_TRACE(c.lib);
    std::unique_ptr<TTmrDrawGrid> g = CreateRebarLibraryGrid(c.lib, nullptr, &db);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(TableFactoryClassOf(*g), c.cls);
    EXPECT_EQ(g->Tag, c.tag);
    EXPECT_EQ(g->TablaJelleg, tjAnyagtar);
    EXPECT_EQ(g->HelpContext, 145);
  }
  // The custom library has no rebar table.
  EXPECT_EQ(CreateRebarLibraryGrid(0, nullptr, &db), nullptr);
}

}  // namespace
