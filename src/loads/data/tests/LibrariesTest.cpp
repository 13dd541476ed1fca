// The material and rebar libraries beside the program: every code has its
// pair, the Eurocode concrete agrees with EN 1992-1-1 Table 3.1 by the
// standard's formulas, and a damaged library is refused, never read past.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "loads/data/NationalCodes.h"
#include "loads/data/tests/FakeCodeModel.h"
#include "platform/system/SysFiles.h"

namespace {

class LibrariesTest : public testing::Test {
 protected:
  void SetUp() override { SetProgramFolders(KORVAN_BIN_DIR); }
  void TearDown() override { ClearProgramFolders(); }
};

TEST_F(LibrariesTest, EveryCodeHasItsPairBesideTheProgram) {
  for (int32_t id = 0; id < kDesignCodeCount; ++id) {
    EXPECT_TRUE(sys::FileExists(MaterialLibraryPath(id))) << MaterialLibraryPath(id);
    EXPECT_TRUE(sys::FileExists(RebarLibraryPath(id))) << RebarLibraryPath(id);
    std::string error;
    auto m = OpenMaterialLibrary(id, &error);
    EXPECT_EQ(error, "");
    TMaterialRec rec;
    for (int64_t i = 1; i <= m->Count(); ++i) {
      ASSERT_TRUE(m->Get(i, &rec));
      EXPECT_EQ(rec.Standard, MaterialCodeNumber(id));
    }
  }
  EXPECT_GT(OpenMaterialLibrary(dcEurocode)->Count(), 0);
  EXPECT_GT(OpenRebarLibrary(dcEurocodeD)->Count(), 0);
  EXPECT_GT(OpenMaterialLibrary(dcDIN1045_1)->Count(), 0);
  EXPECT_GT(OpenMaterialLibrary(dcRomanian)->Count(), 0);
}

// The tables quote N/mm2; the records hold kN/m2 with the standard's code number.
TEST_F(LibrariesTest, RomanianConcreteArrivesInTheRecordsUnits) {
  auto lib = OpenMaterialLibrary(dcRomanian);
  TMaterialRec m{};
  bool found = false;
  for (int64_t i = 1; i <= lib->Count() && !found; ++i) found = lib->Get(i, &m) && m.Name.Get() == "Bc 20";
  ASSERT_TRUE(found);
  EXPECT_EQ(+m.Kind, kMaterialConcrete);
  EXPECT_EQ(m.Standard, MaterialCodeNumber(dcRomanian));
  EXPECT_DOUBLE_EQ(m.Ex, 27e6);  // Eb 27 000 N/mm2
  EXPECT_DOUBLE_EQ(MaterialValue(m, 173), 12500);  // Rc 12.5 N/mm2
  EXPECT_DOUBLE_EQ(MaterialValue(m, 181), 0);  // Rt not quoted
}

// EN 1992-1-1, 3.1.2 and Table 3.1: fcm = fck + 8, Ecm = 22 (fcm/10)^0.3,
// eps_c1 = 0.7 fcm^0.31 (at most 2.8 per mille), and above C50/60 the
// strains of the table's last rows.
TEST_F(LibrariesTest, EurocodeConcreteAgreesWithTheStandardsFormulas) {
  auto lib = OpenMaterialLibrary(dcEurocode);
  for (const char* name : {"C20/25", "C35/45", "C70/85"}) {
    TMaterialRec m{};
    bool found = false;
    for (int64_t i = 1; i <= lib->Count() && !found; ++i) found = lib->Get(i, &m) && m.Name.Get() == name;
    ASSERT_TRUE(found) << name;
    const double fck = MaterialValue(m, 221) / 1000;  // kN/m2 to N/mm2
    const double fcm = fck + 8;
    EXPECT_DOUBLE_EQ(fck, std::atof(name + 1));
    EXPECT_EQ(+m.Kind, kMaterialConcrete);
    EXPECT_NEAR(m.Ex / 1e6, 22 * std::pow(fcm / 10, 0.3), 0.5) << name;  // GPa, rounded in the table
    EXPECT_NEAR(MaterialValue(m, 189), std::min(0.7 * std::pow(fcm, 0.31), 2.8) / 1000, 0.05e-3) << name;
    const double ecu1 = fck >= 50 ? 2.8 + 27 * std::pow((98 - fcm) / 100, 4) : 3.5;
    const double ec2 = fck >= 50 ? 2.0 + 0.085 * std::pow(fck - 50, 0.53) : 2.0;
    const double ecu2 = fck >= 50 ? 2.6 + 35 * std::pow((90 - fck) / 100, 4) : 3.5;
    EXPECT_NEAR(MaterialValue(m, 197), ecu1 / 1000, 0.05e-3) << name;
    EXPECT_NEAR(MaterialValue(m, 205), ec2 / 1000, 0.05e-3) << name;
    EXPECT_NEAR(MaterialValue(m, 213), ecu2 / 1000, 0.05e-3) << name;
    EXPECT_DOUBLE_EQ(MaterialValue(m, 229), 1.5);
    // The concrete values of the code follow from fck.
    TEC2ConcreteValues v;
    GetEC2ConcreteValues(m, v);
    EXPECT_NEAR(v.Fcd, fck / 1.5 * 1000, 1e-6);
  }
  TRebarSteelRec b500b{};
  auto model = std::make_unique<TFakeCodeModel>();
  auto ec = CreateDesignCode(model.get(), dcEurocode);
  ASSERT_TRUE(ec->RebarLibraryHas("b500b", b500b));
  // A bar's strength is the design strength every design reads:
  // fyd = fyk / gamma_s = 500 / 1.15 = 434.7826 N/mm², its strain at yield
  // fyd / Es = 434.7826 / 200000 = 0.002173913.
  EXPECT_NEAR(b500b.Strength, 434782.6, 0.05);
  EXPECT_NEAR(b500b.Strain1, 0.002173913, 1e-9);
  EXPECT_DOUBLE_EQ(b500b.Strain2, 0.05);
}

// The Dutch libraries hold the classes and grades of their standards, values
// worked by hand: NEN 6720's B 15 to B 65 (B 25: Eb = 22250 + 250 25 = 28500
// N/mm2, f'ck the class's cube strength 25 N/mm2, which the plate design and
// the column drawing read as the grade, the bilinear strains 1.75 and 3.5
// per mille, creep bound 2.7), NEN 6770's Fe 360 to Fe 510 (Fe 510: 355 N/mm2 up
// to 40 mm, 335 above, 510 and 490 tensile) and table 12's reinforcing steels
// (FeB 500 HK: 500 N/mm2, Es 200000, eps_su 3.25 %).
TEST_F(LibrariesTest, DutchLibrariesHoldTheClassesAndGradesOfTheirStandards) {
  auto lib = OpenMaterialLibrary(dcDutch);
  std::vector<std::string> names;
  TMaterialRec m{}, b25{}, fe510{};
  for (int64_t i = 1; i <= lib->Count(); ++i) {
    ASSERT_TRUE(lib->Get(i, &m));
    EXPECT_EQ(m.Standard, MaterialCodeNumber(dcDutch));
    names.push_back(m.Name.Get());
    if (names.back() == "B 25") b25 = m;
    if (names.back() == "Fe 510") fe510 = m;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"B 15", "B 25", "B 35", "B 45", "B 55", "B 65", "Fe 360", "Fe 430",
                                             "Fe 510"}));
  EXPECT_EQ(+b25.Kind, kMaterialConcrete);
  EXPECT_DOUBLE_EQ(b25.Ex, 28500e3);  // kN/m2
  EXPECT_DOUBLE_EQ(b25.Density, 2400);
  EXPECT_NEAR(MaterialValue(b25, 221), 25000, 1e-9);
  EXPECT_DOUBLE_EQ(MaterialValue(b25, 197), 0.00175);
  EXPECT_DOUBLE_EQ(MaterialValue(b25, 213), 0.0035);
  EXPECT_DOUBLE_EQ(MaterialValue(b25, 245), 2.7);
  EXPECT_EQ(+fe510.Kind, kMaterialSteel);
  EXPECT_DOUBLE_EQ(MaterialValue(fe510, 173), 355000);
  EXPECT_DOUBLE_EQ(MaterialValue(fe510, 181), 510000);
  EXPECT_DOUBLE_EQ(MaterialValue(fe510, 189), 335000);
  EXPECT_DOUBLE_EQ(MaterialValue(fe510, 197), 490000);
  auto model = std::make_unique<TFakeCodeModel>();
  auto nen = CreateDesignCode(model.get(), dcDutch);
  TRebarSteelRec feb{};
  ASSERT_TRUE(nen->RebarLibraryHas("FeB 500 HK", feb));
  EXPECT_DOUBLE_EQ(feb.E, 2e8);
  EXPECT_DOUBLE_EQ(feb.Strength, 500000);
  EXPECT_DOUBLE_EQ(feb.Strain2, 0.0325);
  EXPECT_EQ(OpenRebarLibrary(dcDutch)->Count(), 7);
}

TEST_F(LibrariesTest, ADamagedLibraryIsRefusedWithAMessage) {
  const std::string path = sys::TempFolder() + "korvan-damaged-library.DAT";
  {
    std::ofstream out(path, std::ios::binary);
    std::string bytes(76 * 2 + 30, 'x');  // two records and a cut third
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  std::string error;
  std::unique_ptr<TSwapFile> store;
  {
    const TProgramTextsOpen texts;
    store = OpenLibraryFile(path, 76, &error);
    EXPECT_EQ(error.rfind("Error|", 0), 0u);  // the title in the user's language
  }
  EXPECT_EQ(store->Count(), 0);
  EXPECT_NE(error.find(path), std::string::npos);
  // Records of another size: a rebar file read as materials.
  sys::TruncateFile(path, 76 * 333);
  store = OpenLibraryFile(path, 333, &error);
  EXPECT_EQ(store->Count(), 76);
  store = OpenLibraryFile(path, 76 * 333 + 1, &error);
  EXPECT_EQ(store->Count(), 0);
  EXPECT_FALSE(error.empty());
  sys::RemoveFile(path);
  store = OpenLibraryFile(path, 76, &error);
  EXPECT_EQ(store->Count(), 0);
  EXPECT_EQ(error, "");  // a missing library is empty, not damaged
}

TEST_F(LibrariesTest, LibraryLookUpsFindOrAddInTheModel) {
  TFakeCodeModel model;
  auto ec = CreateDesignCode(&model, dcEurocode);
  const int32_t first = ec->FindOrAddLibraryMaterial(3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(ec->FindOrAddLibraryMaterial(3), 1);  // found by name
  EXPECT_EQ(model.MaterialCount(), 1);
  EXPECT_EQ(ec->FindOrAddLibraryMaterial(-7), 7);
  EXPECT_EQ(ec->FindOrAddLibraryMaterial(100000), 0);
  EXPECT_EQ(ec->FindOrAddFirstMaterialOfKind(kMaterialSteel), 2);
  EXPECT_EQ(+model.materials[1].Kind, kMaterialSteel);
  EXPECT_EQ(ec->FindOrAddFirstMaterialOfKind(4), 0);
  EXPECT_EQ(ec->FindOrAddRebarSteel(2), 1);
  auto combo = ec->FillMaterialCombo(kMaterialConcrete);
  ASSERT_FALSE(combo.empty());
  EXPECT_EQ(combo[0].Object, -2);  // the model's material 1 first
  EXPECT_EQ(ec->SelectMaterialInCombo(combo, 1), 0);
  EXPECT_EQ(ec->SelectMaterialInCombo(combo, -2), 0);
  EXPECT_EQ(ec->SelectMaterialInCombo(combo, 99), -1);
  EXPECT_EQ(ec->FillMaterialCombo(100).size(), 3u);
  // A code number no table entry carries opens the Hungarian library.
  EXPECT_EQ(OpenMaterialLibraryByNumber(42)->Count(), OpenMaterialLibrary(dcHungarian)->Count());
}

}  // namespace
