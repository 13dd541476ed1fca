// A reference named with the point that shows it: a point by its place with
// the length unit, a vector and an axis by their direction, a plane by its
// normal; with coordinates as the column text of the tables, else as a short
// text in brackets.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBReferenciaObj.h"
#include "foundation/text/CheckedFormat.h"
#include "results/texts/TextHelpers.h"

namespace {

class ReferenceTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    db.Create();
  }
  void TearDown() override {
    FreeQuantityObjects();
    CurrentUnits = units;
    CloseTextTables();
    ProgramDir.clear();
  }
  int32_t AddReference(uint8_t kind, const TVector3& p1, const TVector3& p2, const TVector3& p3) {
    TReferenceRec r{};
    r.Kind = kind;
    r.P1 = p1;
    r.P2 = p2;
    r.P3 = p3;
    return int32_t(db.References().AddReference(r));
  }
  TUnitSystem units = CurrentUnits;
  TKorvDataBase db;
};

}  // namespace

TEST_F(ReferenceTextTest, EachKindShowsItsPointWithAndWithoutCoordinates) {
  const std::string s = "\xC2\xA4 ", c = "\xC2\xA4";
  const struct {
    uint8_t kind;
    TVector3 p1, p2, p3;
    std::string withCoordinates, without;
  } cases[] = {
      {rkPoint, {1.5, -2, 0.25}, {9, 9, 9}, {8, 8, 8},
       "|R1" + s + "(" + s + "1.500;" + s + "-2.000;" + s + "0.250)" + s + "[m]" + c, "(R1 = [1.500; -2.000; 0.250;])"},
      {rkVector, {5, 5, 5}, {0, 0, -1}, {8, 8, 8},
       "|R2" + s + "(" + s + "0;" + s + "0;" + s + "-1.000)" + s + c, "(R2 = [0; 0; -1.000;])"},
      {rkAxis, {5, 5, 5}, {1, 0, 0}, {8, 8, 8},
       "|R3" + s + "(" + s + "1.000;" + s + "0;" + s + "0)" + s + c, "(R3 = [1.000; 0; 0;])"},
      {rkPlane, {0, 0, 2}, {2, 0, 2}, {0, 3, 2},
       "|R4" + s + "(" + s + "0;" + s + "0;" + s + "1.000)" + s + c, "(R4 = [0; 0; 1.000;])"},
  };
  for (const auto& k : cases) {
    const int32_t r = AddReference(k.kind, k.p1, k.p2, k.p3);
    std::string text;
    GetReferenceText(db.References(), r, true, text);
    EXPECT_EQ(text, "R" + std::to_string(r) + k.withCoordinates) << int(k.kind);
    GetReferenceText(db.References(), r, false, text);
    EXPECT_EQ(text, k.without) << int(k.kind);
  }
  // The result texts' short form keeps its own meaning beside it.
  std::string shortText;
  GetReferenceText(2, shortText);
  EXPECT_EQ(shortText, Format(ProgramText(4103), 2));
}
