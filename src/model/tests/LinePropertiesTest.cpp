// Line properties changed and copied: the RC design data that follow a
// line's material, section and rib eccentricity, copies that keep a beam
// design record of their own, kind compatibility and the start-end codes.
#include <gtest/gtest.h>

#include <cstring>

#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/tests/ModelFixture.h"

namespace {

class LinePropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{4, 1, 0}, TVector3{1, 5, 0}, TVector3{0, 0, -3}})
      db.Nodes().AddNode(p, 0, false, 0);
    for (int k = 0; k < 2; ++k) {
      TMaterialRec m{};
      m.Kind = mkConcrete;
      m.Name.Set(k == 0 ? "C20" : "C30");
      db.Materials().AddMaterial(m);
    }
  }
  // A bar with an RC column section and a beam design record.
  int64_t DesignedBar(uint8_t kind) {
    const int64_t i = fixture::AddLine(db, 1, 2, kind, 1);
    TLineAttrRec a = lines().Attr(i);
    a.Section = 1;
    lines().PutAttr(i, a);
    lines().SetRCColumnSection(i, 3);
    TBeamDesignRec design{};
    design.Bytes[100] = 9;
    lines().SetBeamDesignParams(i, design);
    return i;
  }
  int32_t DesignMaterial(int64_t i) {
    TBeamDesignRec r;
    lines().GetBeamDesignParams(i, r);
    int32_t m;
    std::memcpy(&m, r.Bytes, 4);
    return m;
  }
  TDBVonalObj& lines() { return db.Lines(); }
  TKorvDataBase db;
};

}  // namespace

TEST_F(LinePropertiesTest, SetAttrKeepsTheDesignDataInStepWithTheElement) {
  const int64_t beam = DesignedBar(lkBeam);
  EXPECT_FALSE(lines().SetAttr(beam, lines().Attr(beam)));
  // A new material reaches the design records; they stay.
  TLineAttrRec a = lines().Attr(beam);
  a.Material = 2;
  EXPECT_TRUE(lines().SetAttr(beam, a));
  EXPECT_EQ(lines().RCParams().Records()[beam - 1].Material, 2);
  EXPECT_EQ(DesignMaterial(beam), 2);
  EXPECT_EQ(lines().GetRCColumnSection(beam), 3);
  // A new section drops both.
  a.Section = 2;
  lines().SetAttr(beam, a);
  EXPECT_EQ(lines().GetRCColumnSection(beam), 0);
  EXPECT_FALSE(lines().HasBeamDesignParams(beam));
  // A rib's new z eccentricity drops only the beam design record.
  const int64_t rib = DesignedBar(lkRib);
  TLineAttrRec r = lines().Attr(rib);
  r.Rib.EccentricityZ = 0.1f;
  lines().SetAttr(rib, r);
  EXPECT_FALSE(lines().HasBeamDesignParams(rib));
  EXPECT_EQ(lines().GetRCColumnSection(rib), 3);
  // A kind that is no bar drops both; no kind change: nothing.
  const int64_t other = DesignedBar(lkBeam);
  EXPECT_FALSE(lines().ChangeKind(other, lkBeam));
  EXPECT_TRUE(lines().HasBeamDesignParams(other));
  EXPECT_TRUE(lines().ChangeKind(other, lkSpring));
  EXPECT_FALSE(lines().HasBeamDesignParams(other));
  EXPECT_EQ(lines().GetRCColumnSection(other), 0);
}

TEST_F(LinePropertiesTest, ACopyGetsABeamDesignRecordOfItsOwn) {
  const int64_t source = DesignedBar(lkBeam);
  lines().SetFlag2(source, kLine2SurfaceEdge, true);
  lines().SetFlag(source, kFlagsSavedSelection, true);
  const int64_t target = fixture::AddLine(db, 2, 3);
  lines().CopyLineProperties(source, target, true, true);
  EXPECT_EQ(lines().GetKind(target), lkBeam);
  EXPECT_EQ(lines().Attr(target).Section, 1);
  EXPECT_EQ(lines().GetRCColumnSection(target), 3);
  EXPECT_TRUE(lines().HasFlag2(target, kLine2SurfaceEdge));
  EXPECT_TRUE(lines().HasFlag(target, kFlagsSavedSelection));
  ASSERT_TRUE(lines().HasBeamDesignParams(target));
  EXPECT_NE(lines().BeamDesignIndex().GetValue(target), lines().BeamDesignIndex().GetValue(source));
  TBeamDesignRec a, b;
  lines().GetBeamDesignParams(source, a);
  lines().GetBeamDesignParams(target, b);
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  // Changing the copy leaves the source's record.
  lines().ChangeKind(target, lkPlain);
  EXPECT_TRUE(lines().HasBeamDesignParams(source));
  lines().CopyLineProperties(source, 99, true, true);  // a target outside the table: nothing
}

TEST_F(LinePropertiesTest, KindCompatibility) {
  struct Case {
    uint8_t line, wanted;
    bool ok;
  };
  const Case cases[] = {{lkPlain, lkBeam, true},      {lkTruss, lkGap, true},         {lkSpring, lkBeam, true},
                        {lkRib, lkBeam, false},       {lkPlainEdge, lkRib, true},     {lkElementEdge, lkElementEdge, true},
                        {lkPlainEdge, lkElementEdge, true}, {lkBeam, lkRib, true},   {lkInterface0, lkBeam, false},
                        {lkInterface1, lkInterface1, true}};
  for (const Case& c : cases) {
    const int64_t i = fixture::AddLine(db, 1, 2, c.line);
    EXPECT_EQ(lines().IsKindCompatible(i, c.wanted), c.ok) << int(c.line) << " " << int(c.wanted);
  }
}

TEST_F(LinePropertiesTest, StartEndCodesFromTheGeometryAndTheirAgreement) {
  // Dominant axis x, y, z; the first node beyond the second gives 2.
  struct Case {
    int32_t a, b, code;
  };
  const Case cases[] = {{1, 2, 1}, {2, 1, 2}, {2, 3, 1}, {3, 2, 2}, {1, 4, 2}, {4, 1, 1}};
  for (const Case& c : cases) {
    const int64_t i = fixture::AddLine(db, c.a, c.b, lkBeam);
    lines().SetDefaultStartEnd(i);
    EXPECT_EQ(lines().Attr(i).Direction, c.code) << c.a << "-" << c.b;
    EXPECT_EQ(lines().StartEndDiffers(i, 0, 3), 0);
    EXPECT_EQ(lines().StartEndDiffers(i, 1, 3), c.code == 2 ? 1 : 0);
  }
  EXPECT_EQ(lines().SelectedStartEndAgreement(1, 3), 3);  // no selected beam
  EXPECT_EQ(lines().SelectedStartEndAgreement(2, 2), 0);
  lines().SetFlag(1, kFlagsSelected, true);
  lines().SetFlag(3, kFlagsSelected, true);
  EXPECT_EQ(lines().SelectedStartEndAgreement(1, 3), 0);  // both run as the geometry says code 1
  lines().SetFlag(2, kFlagsSelected, true);
  EXPECT_EQ(lines().SelectedStartEndAgreement(1, 3), 2);
  EXPECT_EQ(lines().SelectedStartEndAgreement(1, 2), 1);
}
