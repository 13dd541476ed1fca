// The design codes see the open model's own cross-sections: a steel beam of
// a real profile is checkable, and the bar design defaults of a concrete
// beam take the width and height of its section.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// A section record of the given shape, profile kind and size.
int32_t AddSection(TKorvDataBase& db, uint8_t shape, uint8_t profile, double b, double h) {
  TSectionBytes s{};
  s.b[67] = shape;
  s.b[68] = profile;
  SetField<double>(s.b, 146, b);
  SetField<double>(s.b, 154, h);
  for (int32_t o : {162, 170, 51, 59}) SetField<double>(s.b, o, 1.0);
  TSzelvenyRec r;
  std::memcpy(&r, s.b, sizeof r);
  r.Name.Set("P" + std::to_string(db.Sections().Count() + 1));
  return db.Sections().AddSection(r);
}

int32_t Beam(TKorvDataBase& db, int32_t material, int32_t section) {
  const int32_t a = int32_t(db.Nodes().AddNode({0, 0, double(db.Nodes().Count())}, 0, false, 0));
  const int32_t b = int32_t(db.Nodes().AddNode({4, 0, double(db.Nodes().Count())}, 0, false, 0));
  const int32_t line = int32_t(fixture::AddLine(db, a, b, lkBeam));
  TLineAttrRec attr = db.Lines().Attr(line);
  attr.Material = material;
  attr.Section = section;
  db.Lines().PutAttr(line, attr);
  return line;
}

}  // namespace

TEST(ModelCodeAccessTest, TheDesignCodesReadTheModelsOwnSections) {
  TKorvDataBase db;
  db.Create();
  TSectionBytes none;
  EXPECT_FALSE(db.DesignCode().Owner()->GetSection(1, none));

  TMaterialRec steel{};
  steel.Standard = 1;
  steel.Kind = kMaterialSteel;
  steel.Name.Set("Fe 360");
  SetMaterialValue(steel, 173, 210000);
  SetMaterialValue(steel, 197, 240000);
  const int32_t m = int32_t(db.Materials().AddMaterial(steel));
  const int32_t profile = AddSection(db, 'i', 1, 0.1, 0.2);
  const int32_t steelBeam = Beam(db, m, profile);

  TSectionBytes seen;
  ASSERT_TRUE(db.DesignCode().Owner()->GetSection(profile, seen));
  EXPECT_EQ(seen.b[67], 'i');
  EXPECT_EQ(Field<double>(seen.b, 154), 0.2);
  EXPECT_FALSE(db.DesignCode().Owner()->GetSection(profile + 1, seen));

  db.AttachDesignCode(db.CreateDesignCode(0));
  EXPECT_EQ(db.DesignCode().IsSteelCheckable(steelBeam), 0);

  // A concrete beam of a rectangle 0.3 x 0.5 under a code of its material.
  db.AttachDesignCode(db.CreateDesignCode(3));
  TMaterialRec concrete{};
  concrete.Standard = 3;
  concrete.Kind = kMaterialConcrete;
  concrete.Name.Set("B 25");
  const int32_t c = int32_t(db.Materials().AddMaterial(concrete));
  const int32_t beam = Beam(db, c, AddSection(db, 'r', 0, 0.3, 0.5));
  TBarDesignBytes r;
  db.DesignCode().GetBarDesignDefaults(beam, r);
  EXPECT_EQ(Field<int32_t>(r.b, 0), c);
  EXPECT_DOUBLE_EQ(Field<double>(r.b, 13), 0.3);
  EXPECT_DOUBLE_EQ(Field<double>(r.b, 29), 0.5);
  EXPECT_EQ(r.b[90], 1);
}

// The Dutch code reads the reinforcement parameters of the model's own
// surface elements: an element with parameters names them, one without, or
// an index beyond the elements, gets the dash.
TEST(ModelCodeAccessTest, TheDutchCodeReadsTheSurfacesReinforcementParameters) {
  TKorvDataBase db;
  db.Create();
  fixture::BuildGrid(db, 3, 2, false);  // two surface elements
  ASSERT_EQ(db.Surfaces().Params().Count(), 2);
  TReinforcementParamRec r{};
  r.Defined = 1;
  r.SetByteAt(18, 2);
  db.Surfaces().Params().PutParams(1, r);
  db.AttachDesignCode(db.CreateDesignCode(dcDutch));
  const std::string dash = "\xE2\x80\x94";
  std::string text;
  db.DesignCode().GetPlacedRebarText(1, 1, text);
  EXPECT_NE(text, dash);
  for (int32_t index : {0, 2, 3}) {
    db.DesignCode().GetPlacedRebarText(index, 1, text);
    EXPECT_EQ(text, dash) << index;
  }
}
