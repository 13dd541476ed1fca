// The basics library and the clause library meet through a function table
// bound for NEN 6720: the three materials created through the basics
// library's constructors, their fields read at the offsets the section
// mechanics use, a 1000 × 200 section with two bar layers set up on them,
// and everything released; once with the modules linked in, once with the
// shared libraries bound by name from the program folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxbet318/NenMaterialData.h"
#include "libs/concrete/qxbet318/SectionRecord.h"
#include "libs/concrete/qxn20318/NenMaterials.h"
#include "platform/system/DynamicLibrary.h"

namespace {

// The entries of the two libraries' material and section modules, as the
// loader names them.
const char* const kBasicsEntryNames[] = {
    "_QXBET_Create_Beton@60", "_QXBET_Create_BetonStaal@32", "_QXBET_Create_VoorspanStaal@32",
    "_QXBET_Delete_Materiaal@8", "_QXBET_Bepaal_Betonkwaliteit@20", "_BETON_convert_type_konstruktiedeel_vbc@4",
    "_Rel_Info_QXBET@4", "_QXBET_Init_Drsn@8", "_QXBET_Delete_Drsn_Ber@8", "_QXBET_Init_Drsn_Ber@8",
    "_QXBET_Set_Wap_Perc_Nauw@16", "_QXBET_Set_Drsn_Oppervlak@20", "_QXBET_Set_Drsn_LangsWapening@16",
    "_QXBET_Set_Drsn_Pos_LangsWapening@24", "_QXBET_Init_MnkDiagram@8", "_QXBET_Delete_Result@8",
    "_QXBET_Rotate_Drsn@16", "_QXBET_Set_Wapening_Rond@36", "_QXBET_Bepaal_Staaf_Oppervlak@16",
};
// The number after @ is the byte count of the arguments in the 32-bit stdcall form of a name, so
// it changes with the signature: _QXBET_Delete_Materiaal@8 takes two 4-byte pointers. A name left
// out of these lists is not looked up by the export test below.
const char* const kNenEntryNames[] = {
    "_NEN6720_5_1_1_T_1@24", "_NEN6720_6_1_1@28", "_NEN6720_6_1_2@44", "_NEN6720_6_1_3@16",
    "_NEN6720_6_1_4@32", "_NEN6720_Create_Beton@60", "_NEN6720_Delete_Beton@8", "_NEN6720_6_2_T_12@28",
    "_NEN6720_6_2_1@36", "_NEN6720_6_2_2@8", "_NEN6720_6_2_5@16", "_NEN6720_Create_BetonStaal@16",
    "_NEN6720_Delete_BetonStaal@8", "_NEN6720_6_3_T_13@40", "_NEN6720_6_3_1@40", "_NEN6720_6_3_2@40",
    "_NEN6720_6_3_3@8", "_NEN6720_4_1_4_5_a@20", "_NEN6720_6_3_7@16", "_NEN6720_Create_VoorSpanStaal@16",
    "_NEN6720_Delete_VoorSpanStaal@8", "_NEN6720_6_1_5@52", "_NEN6720_6_1_5_T_4@12", "_NEN6720_6_1_5_T_5@16",
    "_NEN6720_6_1_5_T_6@12", "_NEN6720_6_1_5_T_7@12", "_NEN6720_6_1_5_T_8@20", "_NEN6720_6_1_5_hm@20",
    "_NEN6720_6_1_6@48", "_NEN6720_6_1_6_T_9@12", "_NEN6720_6_1_6_T_10@12", "_NEN6720_6_1_6_T_11@20",
};

// Int and void slots of the material constructors and deletes.
constexpr int kNenSlots[][2] = {{205, 183}, {209, 185}, {214, 187}};

TEST(NenThroughTableTest, MaterialsAndASectionThroughTheTable) {
  BetonDllTable table;
  // Zeroing leaves the slots that are not set below null instead of holding stack garbage, so a
  // call through one of them fails at once.
  std::memset(&table, 0, sizeof table);
  table.code = 1;
  // A slot holds a bare address without a signature, so the compiler cannot notice a function put
  // in the wrong slot. Each constructor has its delete in the void slots: 205 with 183, 209 with
  // 185, 214 with 187.
  table.intSlots[205] = reinterpret_cast<void*>(&NEN6720_Create_Beton);
  table.intSlots[209] = reinterpret_cast<void*>(&NEN6720_Create_BetonStaal);
  table.intSlots[214] = reinterpret_cast<void*>(&NEN6720_Create_VoorSpanStaal);
  table.voidSlots[183] = reinterpret_cast<void*>(&NEN6720_Delete_Beton);
  table.voidSlots[185] = reinterpret_cast<void*>(&NEN6720_Delete_BetonStaal);
  table.voidSlots[187] = reinterpret_cast<void*>(&NEN6720_Delete_VoorSpanStaal);

  MateriaalRecord *b25 = nullptr, *feb500 = nullptr, *fep1860 = nullptr;
  ASSERT_EQ(QXBET_Create_Beton(&table, 25, 0, 0, 0, 0, 0, 2.0, 200, &b25), 1);
  ASSERT_EQ(QXBET_Create_BetonStaal(&table, 4, 0, 0, 0, &feb500), 1);
  ASSERT_EQ(QXBET_Create_VoorspanStaal(&table, 16, 0, 0, 0, &fep1860), 1);
  // The kind has to be right before data is read, because data carries no type of its own and the
  // cast to NenBetonGegevens below holds only for a concrete record.
  EXPECT_EQ(b25->kind, 1);
  EXPECT_EQ(feb500->kind, 2);
  EXPECT_EQ(fep1860->kind, 3);

  // What the section mechanics read, at the shared offsets.
  const auto* concreteData = static_cast<NenBetonGegevens*>(b25->data);
  EXPECT_EQ(concrete::MaterialGrade(b25), 25);
  EXPECT_EQ(concrete::MaterialModulus(b25, 1), 28500);  // 6.1.3
  EXPECT_EQ(concrete::MaterialModulus(b25, 6), 100000);
  // The unary plus turns the field into a temporary value, so EXPECT_EQ binds its reference to
  // that and not to the field, which matters where a field may lie unaligned. The pointers must be
  // identical: the reader returns the record's own diagrams.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(concrete::MaterialDiagram(b25, i), +concreteData->diagrams[i]);
  EXPECT_EQ(concrete::MaterialDiagram(b25, 6), nullptr);
  EXPECT_NEAR(concrete::MaterialSteelStrength(feb500), 500 / 1.15, 1e-9);  // 6.2
  EXPECT_EQ(concrete::MaterialModulus(feb500, 0), 200000);
  EXPECT_EQ(std::string(concrete::MaterialDiagram(feb500, 1)->name), "Gebruik");
  // The range of the index depends on the material: concrete answers 0 to 5, while reinforcing
  // steel already gives null at 2. A caller looping over diagrams has to test for null.
  EXPECT_EQ(concrete::MaterialDiagram(feb500, 2), nullptr);
  // Prestressing steel gets 1.0e10 here, far above a real steel strength, so the result is usable
  // as a strength only after looking at the kind.
  EXPECT_EQ(concrete::MaterialSteelStrength(fep1860), 1.0e10);
  EXPECT_EQ(concrete::MaterialModulus(fep1860, 0), 200000);
  EXPECT_EQ(std::string(concrete::MaterialDiagram(fep1860, 0)->name), "Sterkte");
  EXPECT_EQ(concrete::MaterialGrade(feb500), 0);

  DrsnPunt outline[4] = {{0, 0, 0}, {1000, 0, 0}, {1000, 200, 0}, {0, 200, 0}};
  DrsnOppervlak part{};
  part.material = b25;
  part.count = 4;
  part.points = outline;
  LangsStaaf bars[10] = {};
  // Five bars per layer, 200 apart: i = 7 gives x = 100 + 200 * 2 = 500, y = 160 and layer 2.
  for (int i = 0; i < 10; ++i) {
    bars[i].x = 100 + 200 * (i % 5);
    bars[i].y = i < 5 ? 40 : 160;
    bars[i].diameter = 12;
    bars[i].barType = 1;
    bars[i].layer = i < 5 ? 1 : 2;
    bars[i].steel = feb500;
    bars[i].count1 = bars[i].count2 = 1;
  }
  DrsnRecord drsn;
  QXBET_Init_Drsn(&table, &drsn);
  QXBET_Set_Drsn_Oppervlak(&table, &drsn, 1, 1, &part);
  // The section works on the caller's bar array, so bars has to outlive the section's use.
  QXBET_Set_Drsn_LangsWapening(&table, &drsn, 10, bars);
  QXBET_Set_Drsn_Pos_LangsWapening(&table, &drsn, 40, 160);
  // No setter is given the height; it follows from the outline, 200 - 0.
  EXPECT_EQ(drsn.height, 200);
  ASSERT_EQ(concrete::Bepaal_BerStaven(&table, &drsn), 1);
  // This must stop the test on failure, since ber[0] and ber[1] are read next. The five bars of a
  // layer, each with a count of 1, add up to one calculation bar with a count of 5.
  ASSERT_EQ(drsn.berCount, 2);  // one calculation bar per layer
  EXPECT_EQ(drsn.ber[0].y, 40);
  EXPECT_EQ(drsn.ber[0].count2, 5);
  EXPECT_EQ(drsn.ber[1].y, 160);
  // The return value of the call is not tested, so the 0 makes a call that writes nothing show up
  // in the comparison with 25.
  double grade = 0;
  QXBET_Bepaal_Betonkwaliteit(&table, &drsn, 100, &grade);
  EXPECT_EQ(grade, 25);

  // The section is released before the materials. Once those are gone, part.material and the steel
  // pointers of bars still hold the old addresses, so the section must not be used again.
  QXBET_Delete_Drsn_Ber(&table, &drsn);
  QXBET_Delete_Materiaal(&table, &b25);
  QXBET_Delete_Materiaal(&table, &feb500);
  QXBET_Delete_Materiaal(&table, &fep1860);
  EXPECT_EQ(b25, nullptr);
  EXPECT_EQ(feb500, nullptr);
  EXPECT_EQ(fep1860, nullptr);
}

TEST(NenThroughTableTest, SharedLibrariesExportTheirEntriesUnderPlainNames) {
  sys::DynamicLibrary basics, clauses;
  // Both libraries have to stay loaded to the end of the test: the table and the three function
  // pointers below hold addresses of code inside them.
  ASSERT_TRUE(basics.Load(KORVAN_BIN_DIR, "QXBET318.DLL"));
  ASSERT_TRUE(clauses.Load(KORVAN_BIN_DIR, "QXN20318.DLL"));
  for (const char* name : kBasicsEntryNames) EXPECT_NE(basics.Entry(name), nullptr) << name;
  for (const char* name : kNenEntryNames) EXPECT_NE(clauses.Entry(name), nullptr) << name;
  BetonDllTable table;
  std::memset(&table, 0, sizeof table);
  table.code = 1;
  const char* constructors[] = {"_NEN6720_Create_Beton@60", "_NEN6720_Create_BetonStaal@16",
                                "_NEN6720_Create_VoorSpanStaal@16"};
  const char* deletes[] = {"_NEN6720_Delete_Beton@8", "_NEN6720_Delete_BetonStaal@8",
                           "_NEN6720_Delete_VoorSpanStaal@8"};
  // The name arrays and kNenSlots share one order: i = 1 puts the reinforcing steel constructor in
  // int slot 209 and its delete in void slot 185. Reordering one array alone would bind a wrong
  // function without a compile error.
  for (int i = 0; i < 3; ++i) {
    table.intSlots[kNenSlots[i][0]] = clauses.Entry(constructors[i]);
    table.voidSlots[kNenSlots[i][1]] = clauses.Entry(deletes[i]);
    ASSERT_NE(table.intSlots[kNenSlots[i][0]], nullptr) << constructors[i];
    ASSERT_NE(table.voidSlots[kNenSlots[i][1]], nullptr) << deletes[i];
  }
  using CreateBeton = decltype(&QXBET_Create_Beton);
  using Delete = decltype(&QXBET_Delete_Materiaal);
  using Release = decltype(&Rel_Info_QXBET);
  // The types come from the linked declarations, but nothing checks them against the loaded entry,
  // so header and library have to agree.
  auto create = reinterpret_cast<CreateBeton>(basics.Entry("_QXBET_Create_Beton@60"));
  auto destroy = reinterpret_cast<Delete>(basics.Entry("_QXBET_Delete_Materiaal@8"));
  auto release = reinterpret_cast<Release>(basics.Entry("_Rel_Info_QXBET@4"));
  ASSERT_NE(create, nullptr);
  ASSERT_NE(destroy, nullptr);
  ASSERT_NE(release, nullptr);
  // Helpers of the libraries stay inside them.
  EXPECT_EQ(basics.Entry("Bepaal_BerStaven"), nullptr);
  EXPECT_EQ(clauses.Entry("BuildSeDiagram"), nullptr);

  MateriaalRecord* b25 = nullptr;
  // Here the constructor of one library reaches the other through the table. With the last two
  // numbers 0, where the first test gives 2.0 and 200, the record still becomes B 25.
  ASSERT_EQ(create(&table, 25, 0, 0, 0, 0, 0, 0, 0, &b25), 1);
  EXPECT_EQ(b25->kind, 1);
  EXPECT_EQ(std::string(static_cast<NenBetonGegevens*>(b25->data)->name), "B 25");
  destroy(&table, &b25);
  EXPECT_EQ(b25, nullptr);
  float version = 0;
  release(&version);
  // The f suffix matters: 3.18 as a double differs from the nearest float, and this exact
  // comparison would fail.
  EXPECT_EQ(version, 3.18f);
}

}  // namespace
