// The calculation input's model values of a joint: strengths by the
// material's standard (a steel of another standard gives none, never a
// neighbour's field), the rolled beam's root radius and the welded column's
// weld, the areas, half-section moments and second moments in the file's
// units, the names, and the column values left zero without a lower column.
#include "design/steel/JointInputData.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/tests/AnalysedModels.h"
#include "loads/data/CodeRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "sections/SzelvenyRec.h"

namespace {

using namespace joint;

TMaterialRec JidSteel(const char* name, int32_t standard, double v173, double v181, double v189) {
  TMaterialRec m{};
  m.Name.Set(name);
  m.Kind = mkSteel;
  m.Standard = standard;
  m.Ex = 2.1e8;
  SetMaterialValue(m, 173, v173);
  SetMaterialValue(m, 181, v181);
  SetMaterialValue(m, 189, v189);
  return m;
}

TSzelvenyRec JidISection(const char* name, uint8_t fabrication, double b, double h, double tw, double tf, double a,
                         double iy) {
  TSzelvenyRec s{};
  s.Name.Set(name);
  s.Family = kFamilyI;
  s.ClassCode = fabrication;
  s.B = b, s.H = h, s.WebThickness = tw, s.FlangeThickness = tf, s.A = a, s.Iy = iy;
  return s;
}

struct JointInputDataTest : ::testing::Test {
  analysed::TAnalysedModel model;
  TKorvDataBase& db() { return model.db; }
  void SetUp() override {
    // 1: Eurocode S235 (fy 235, fu 360); 2: Hungarian, fu in its third
    // design value; 3: a Romanian steel, which the joint design does not know.
    db().Materials().AddMaterial(JidSteel("S235", 2, 235000, 360000, 215000));
    db().Materials().AddMaterial(JidSteel("Hu", 1, 210000, 190000, 370000));
    db().Materials().AddMaterial(JidSteel("Ro", 4, 220000, 240000, 250000));
    // 1: rolled I 300 (150 x 300, web 7.1, flanges 10.7); 2: welded 300 x 500
    // (web 12, flanges 20).
    db().Sections().AddSection(JidISection("I300", 1, 0.15, 0.3, 0.0071, 0.0107, 0.005381, 8.356e-5));
    db().Sections().AddSection(JidISection("W500", 2, 0.3, 0.5, 0.012, 0.02, 0.01752, 7.9e-4));
  }
};

TEST_F(JointInputDataTest, StrengthsComeFromTheFieldsOfTheMaterialsStandard) {
  struct Case {
    int32_t material;
    bool known;
    double fy, fu;
  };
  const Case cases[] = {{1, true, 235, 360}, {2, true, 210, 370}, {3, false, 0, 0}};
  for (const Case& c : cases) {
    TMaterialRec m;
    db().Materials().GetMaterial(c.material, m);
    double fy = -1, fu = -1;
    EXPECT_EQ(JointMaterialStrengths(m, fy, fu), c.known) << c.material;
    EXPECT_DOUBLE_EQ(fy, c.fy) << c.material;
    EXPECT_DOUBLE_EQ(fu, c.fu) << c.material;
  }
}

TEST_F(JointInputDataTest, RolledBeamOnAWeldedColumnInTheFilesUnits) {
  TKijelolesRec j;
  j.Line = {1, 0, 2, 0};
  j.Section = {1, 1, 2, 2};
  j.Material = {1, 1, 2, 2};
  const TInputFileData d = FillJointInputData(db(), j, 3, 1);
  EXPECT_EQ(+d.SectionKind, 2);
  EXPECT_EQ(+d.OutputLanguage, 3);
  EXPECT_DOUBLE_EQ(d.BeamFy, 235);
  EXPECT_DOUBLE_EQ(d.BeamFu, 360);
  EXPECT_DOUBLE_EQ(d.ColumnFy, 210);
  EXPECT_DOUBLE_EQ(d.ColumnFu, 370);
  // The plate's steel is of no known standard: no strengths at all.
  EXPECT_DOUBLE_EQ(d.PlateFy, 0);
  EXPECT_DOUBLE_EQ(d.PlateFu, 0);
  // The beam follows its rolled kind: root radius 300 / 25 = 12 mm.
  EXPECT_NEAR(d.BeamWeld, 12, 1e-9);
  EXPECT_NEAR(d.BeamArea, 5381, 1e-6);
  // 150·10.7·289.3/2 + 7.1·278.6²/8 = 232163.25 + 68885.94 mm3.
  EXPECT_NEAR(d.BeamHalfMoment, 3.0104919e-4, 1e-11);
  EXPECT_NEAR(d.BeamSecondMoment, 8.356e7, 1e-3);
  EXPECT_EQ(d.BeamSectionName, "I300");
  // The column takes the beam's kind too: a 500 / 25 = 20 mm radius, in m.
  EXPECT_NEAR(d.ColumnWeld, 0.020, 1e-12);
  EXPECT_NEAR(d.ColumnArea, 17520, 1e-6);
  // 300·20·480/2 + 12·460²/8 = 1440000 + 317400 mm3.
  EXPECT_NEAR(d.ColumnHalfMoment, 1.7574e-3, 1e-11);
  EXPECT_NEAR(d.ColumnSecondMoment, 7.9e8, 1e-2);
  EXPECT_EQ(d.ColumnSectionName, "W500");
}

TEST_F(JointInputDataTest, WeldedSpliceWritesNoColumnValues) {
  TKijelolesRec j;
  j.Line = {1, 2, 0, 0};
  j.Section = {2, 2, 0, 0};
  j.Material = {1, 1, 0, 0};
  const TInputFileData d = FillJointInputData(db(), j, 1, 2);
  EXPECT_EQ(+d.SectionKind, 1);
  EXPECT_EQ(+d.OutputLanguage, 2);
  // A welded beam's weld is its thinner plate, the 12 mm web.
  EXPECT_NEAR(d.BeamWeld, 12, 1e-9);
  EXPECT_DOUBLE_EQ(d.PlateFy, 235);
  EXPECT_DOUBLE_EQ(d.PlateFu, 360);
  EXPECT_EQ(d.ColumnFy, 0);
  EXPECT_EQ(d.ColumnFu, 0);
  EXPECT_EQ(d.ColumnWeld, 0);
  EXPECT_EQ(d.ColumnArea, 0);
  EXPECT_EQ(d.ColumnHalfMoment, 0);
  EXPECT_EQ(d.ColumnSecondMoment, 0);
  EXPECT_EQ(d.ColumnSectionName, "Oszlop");
  EXPECT_EQ(+FillJointInputData(db(), j, 0, 0).OutputLanguage, 1);
}

}  // namespace
