// The checks of the line elements: bars without a material or section stay
// bars with their loads and are named in the error list, ribs attached to
// what does not exist become plain lines with their error, loads are fitted
// to their line or removed, and a bed that cannot be measured is refused
// instead of divided.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelFixture.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBErrorList.h"
#include "sections/SzelvenyRec.h"

namespace {

class LineChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    for (int k = 0; k < 3; ++k) db.Nodes().AddNode({double(k) * 5, 0, 0}, 0, false, 0);
    TMaterialRec m{};
    m.Kind = mkConcrete;
    m.Ex = 3e7;
    m.Name.Set("C");
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("R");
    s.Iy = 1e-3;
    s.Iz = 2e-3;
    db.Sections().AddSection(s);
    db.ClearChanges(kModelChanged);
  }
  int64_t Bar(uint8_t kind, int32_t section = 1, int32_t a = 1, int32_t b = 2) {
    const int64_t i = fixture::AddLine(db, a, b, kind, 1);
    TLineAttrRec r = db.Lines().Attr(i);
    r.Section = section;
    db.Lines().PutAttr(i, r);
    return i;
  }
  int32_t ErrorCount(int32_t id) {
    TErrorRecA all;
    db.Errors().GetAll(all);
    for (const TErrorRec& e : all)
      if (e.Id == id) return e.Value;
    return 0;
  }
  int64_t AddLoad(uint8_t kind, int32_t line, int32_t at, float value, int32_t loadCase = 1) {
    TTeherRec r{};
    r.Case = loadCase;
    r.Kind = kind;
    r.Entity = line;
    SetField<float>(&r, at, value);
    return db.Loads().AddLoad(r);
  }
  TKorvDataBase db;
};

}  // namespace

TEST_F(LineChecksTest, BarsWithoutMaterialOrSectionStayBarsWithTheirLoadsAndAreNamed) {
  const int64_t beam = Bar(lkBeam, 2);  // one section above the count
  const int64_t truss = Bar(lkTruss, 0);
  TLineAttrRec r = db.Lines().Attr(truss);
  r.Material = 0;
  db.Lines().PutAttr(truss, r);
  const int64_t rib = Bar(lkRib);
  r = db.Lines().Attr(rib);
  r.Rib.Surface[1] = 1;  // there is no surface 1
  db.Lines().PutAttr(rib, r);
  const int64_t good = Bar(lkBeam);
  r = db.Lines().Attr(good);
  r.ZReference = 4;  // no such reference: reset, the bar stays
  r.Direction = 0;
  db.Lines().PutAttr(good, r);
  AddLoad(5, int32_t(beam), 9, 0.0f);  // a zero-valued beam load counts too
  AddLoad(10, int32_t(truss), 9, 3.0f);

  EXPECT_FALSE(db.Lines().ValidateAttributes());
  db.Lines().ValidateLineLoads();
  EXPECT_EQ(db.Lines().GetKind(beam), lkBeam);
  EXPECT_EQ(db.Lines().GetKind(truss), lkTruss);
  EXPECT_EQ(db.Lines().Attr(beam).Section, 0) << "a section past the table is forgotten";
  EXPECT_EQ(db.Lines().Attr(beam).Material, 1);
  EXPECT_EQ(db.Loads().Count(), 2) << "the incomplete bars keep their loads";
  EXPECT_TRUE(db.Lines().HasFlag(beam, kFlagsSelected));
  EXPECT_TRUE(db.Lines().HasFlag(truss, kFlagsSelected));
  EXPECT_FALSE(db.Lines().HasFlag(good, kFlagsSelected));
  // A rib attached to what does not exist cannot be one.
  EXPECT_EQ(db.Lines().GetKind(rib), lkPlain);
  EXPECT_EQ(db.Lines().GetKind(good), lkBeam);
  EXPECT_EQ(db.Lines().Attr(good).ZReference, 0);
  EXPECT_EQ(db.Lines().Attr(good).Direction, 1);
  EXPECT_EQ(ErrorCount(101), 1);
  EXPECT_EQ(ErrorCount(100), 1);
  EXPECT_EQ(ErrorCount(102), 1);
  // The list names each bar by its element number.
  TErrorRecA all;
  db.Errors().GetAll(all);
  for (const TErrorRec& e : all) {
    if (e.Id == 101) {
      EXPECT_EQ(e.Integers, std::vector<int32_t>{db.Lines().Attr(beam).ElementNumber});
    } else if (e.Id == 100) {
      EXPECT_EQ(e.Integers, std::vector<int32_t>{db.Lines().Attr(truss).ElementNumber});
    }
  }
  // Nothing left to repair; the incomplete bars are named again.
  db.Errors().Clear();
  EXPECT_TRUE(db.Lines().ValidateAttributes());
  EXPECT_EQ(ErrorCount(101), 1);
  EXPECT_EQ(ErrorCount(102), 0);
}

// The list names the bars by the numbers of the kinds as they are now, also
// when a kind changed since the lines were last numbered: the first beam
// turned truss leaves the incomplete beam the first beam and makes the
// incomplete truss the second truss.
TEST_F(LineChecksTest, BarsAreNamedByTheirNumbersAfterTheLastChangeOfKind) {
  const int64_t turned = Bar(lkBeam);
  Bar(lkPlain);
  const int64_t beam = Bar(lkBeam, 0);
  const int64_t truss = Bar(lkTruss, 0);
  ASSERT_TRUE(db.ProcessChanges({ckLineElements, ckLineFlags}));
  ASSERT_EQ(db.Lines().Attr(beam).ElementNumber, 2);
  ASSERT_EQ(db.Lines().Attr(truss).ElementNumber, 1);
  db.Lines().SetKind(turned, lkTruss);
  db.Changed({ckLineElements});
  EXPECT_TRUE(db.Lines().ValidateAttributes()) << "nothing to repair, only bars to name";
  TErrorRecA all;
  db.Errors().GetAll(all);
  std::vector<int32_t> beams, trusses;
  for (const TErrorRec& e : all) {
    if (e.Id == 101) beams = e.Integers;
    if (e.Id == 100) trusses = e.Integers;
  }
  EXPECT_EQ(beams, std::vector<int32_t>{1});
  EXPECT_EQ(trusses, std::vector<int32_t>{2});
  EXPECT_EQ(db.Lines().Attr(beam).ElementNumber, 1);
  EXPECT_EQ(db.Lines().Attr(truss).ElementNumber, 2);
}

// A table of many lines is read in pieces: a bar or a body anywhere in it,
// at the start, across a piece's end or at the very end, is checked as on a
// small table.
TEST_F(LineChecksTest, BarsAndBodiesAreFoundAnywhereInALargeTable) {
  constexpr int32_t kLines = 100000;
  for (int32_t k = 3; k <= kLines + 1; ++k) db.Nodes().AddNode({double(k) * 5, 0, 0}, 0, false, 0);
  for (int32_t l = 1; l <= kLines; ++l) fixture::AddLine(db, l, l + 1);
  const struct {
    int32_t line;
    uint8_t kind;
  } bars[] = {{1, lkBeam}, {32768, lkTruss}, {32769, lkBeam}, {65537, lkRib}, {kLines, lkTruss}};
  for (const auto& bar : bars) {
    db.Lines().SetKind(bar.line, bar.kind);
    TLineAttrRec r = db.Lines().Attr(bar.line);
    r.Section = 0;      // incomplete: named and selected
    r.ZReference = 7;   // no such reference: reset by the rebuild
    db.Lines().PutAttr(bar.line, r);
  }
  db.Lines().SetFlag(kLines - 1, kFlagsSelected, true);
  db.Lines().SetFlag(kLines, kFlagsSelected, true);
  db.RigidBodies().RebuildFromSelection();
  db.Lines().SelectAll(false);
  ASSERT_GT(db.Lines().GetFpAttrValue(kLines), 0);

  db.Lines().ValidateAttributes();
  EXPECT_EQ(ErrorCount(100), 2);
  EXPECT_EQ(ErrorCount(101), 2);
  EXPECT_EQ(ErrorCount(102), 1);
  EXPECT_EQ(db.Lines().SelectedCount(), 5);
  for (const auto& bar : bars) EXPECT_TRUE(db.Lines().HasFlag(bar.line, kFlagsSelected)) << bar.line;

  db.Lines().RebuildElements();
  for (const auto& bar : bars) EXPECT_EQ(db.Lines().Attr(bar.line).ZReference, 0) << bar.line;
  EXPECT_EQ(db.RigidBodies().Count(), 1) << "the body at the end is kept";
  EXPECT_GT(db.Lines().GetFpAttrValue(kLines - 1), 0);
  EXPECT_GT(db.Lines().GetFpAttrValue(kLines), 0);
  EXPECT_EQ(db.Lines().SelectedCount(), 0);
}

TEST_F(LineChecksTest, LinesWithoutNodesGoBeforeAttributesAreChecked) {
  Bar(lkBeam);
  Bar(lkBeam, 5, 0, 2);
  db.Lines().ValidateLines();
  EXPECT_EQ(db.Lines().Count(), 1);
  EXPECT_EQ(ErrorCount(1003), 1);
  EXPECT_EQ(ErrorCount(101), 0);
}

TEST_F(LineChecksTest, ConcentratedLoadsBeyondTheEndMoveOrGo) {
  db.Nodes().SetCoord(2, {9.99, 0, 0});
  const int64_t beam = Bar(lkBeam);
  struct Case {
    double tolerance;
    int64_t left;
  } cases[] = {{0.01, 1}, {0.02, 1}, {0.005, 0}};
  for (const Case& c : cases) {
    db.ModelSettings.EditTolerance = c.tolerance;
    db.Loads().Clear();
    AddLoad(3, int32_t(beam), 33, 10.0f);
    db.Lines().TrimLineLoads();
    ASSERT_EQ(db.Loads().Count(), c.left) << c.tolerance;
    if (c.left == 0) continue;
    TTeherRec r;
    db.Loads().GetLoad(1, r);
    EXPECT_NEAR(Field<float>(&r, 33), 9.99f, 1e-5) << c.tolerance;
  }
}

TEST_F(LineChecksTest, LoadsTakeTheVariantOfTheirElementOrGo) {
  const int64_t truss = Bar(lkTruss), beam = Bar(lkBeam), rib = Bar(lkRib), plain = Bar(lkPlain);
  struct Case {
    uint8_t kind;
    int64_t line;
    int32_t loadCase;
    int kindAfter;  // 0: removed
  } cases[] = {
      {6, truss, 1, 11}, {11, beam, 1, 6},  {13, rib, 1, 21}, {3, rib, 1, 0},
      {10, beam, 1, 0},  {8, beam, 1, 8},   {9, plain, 1, 0}, {6, beam, 7, 0},  // no case 7
  };
  for (const Case& c : cases) {
    db.Loads().Clear();
    AddLoad(c.kind, int32_t(c.line), 9, 1.0f, c.loadCase);
    db.Lines().ValidateLineLoads();
    ASSERT_EQ(db.Loads().Count(), c.kindAfter == 0 ? 0 : 1) << int(c.kind);
    if (c.kindAfter == 0) continue;
    TTeherRec r;
    db.Loads().GetLoad(1, r);
    EXPECT_EQ(r.Kind, c.kindAfter) << int(c.kind);
  }

  // A distributed load on part of a rib goes; over the whole rib it stays.
  for (float end : {2.5f, 5.0f}) {
    db.Loads().Clear();
    TTeherRec r{};
    r.Case = 1;
    r.Kind = 24;
    r.Entity = int32_t(rib);
    SetField<float>(&r, 62, end);
    db.Loads().AddLoad(r);
    db.Lines().ValidateLineLoads();
    EXPECT_EQ(db.Loads().Count(), end == 5.0f ? 1 : 0) << end;
  }
}

TEST_F(LineChecksTest, BedDivisionIsOfferedAndAZeroStiffnessRefused) {
  static std::string asked, warned;
  asked.clear();
  warned.clear();
  AskYesNoProc = [](const std::string& text, int32_t) {
    asked = text;
    return false;
  };
  ShowWarningProc = [](const std::string& text, int32_t) { warned = text; };
  // k_y only: lambda_z = 1e6 leaves lambda_y = (4 * 3e7 * 2e-3 / 1e6)^(1/4) = 0.70
  // to decide, so half a wave is 0.35: a bar of 0.3 is short enough, one of
  // 5 is not.
  db.Nodes().AddNode({0.3, 0, 0}, 0, false, 0);
  for (int32_t far : {4, 2}) {
    asked.clear();
    db.Lines().Clear();
    const int64_t beam = Bar(lkBeam, 1, 1, far);
    TLineAttrRec r = db.Lines().Attr(beam);
    r.Beam.Bed[1] = 1e6f;
    db.Lines().PutAttr(beam, r);
    db.Lines().CheckBedDivision();
    EXPECT_EQ(asked.empty(), far == 4) << far;
    EXPECT_TRUE(warned.empty());
    EXPECT_EQ(db.Lines().Count(), 1);
  }

  asked.clear();
  TSzelvenyRec s;
  db.Sections().GetSection(1, s);
  s.Iz = 0;
  db.Sections().PutSection(1, s);
  db.Lines().CheckBedDivision();
  AskYesNoProc = nullptr;
  ShowWarningProc = nullptr;
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(warned.empty());
  EXPECT_EQ(db.Lines().Count(), 1);
}

TEST_F(LineChecksTest, LineSupportsNeedABeamOrRib) {
  const int64_t beam = Bar(lkBeam), plain = Bar(lkPlain);
  for (int64_t l : {beam, plain}) {
    TSupportRec s{};
    s.Kind = skByLine;
    s.Ref = int32_t(l);
    s.Node = 1;
    db.Supports().AddSupport(s);
  }
  db.Lines().DropInvalidLineSupports();
  ASSERT_EQ(db.Supports().Count(), 1);
  TSupportRec s;
  db.Supports().GetSupport(1, s);
  EXPECT_EQ(Val(s.Ref), beam);
}
