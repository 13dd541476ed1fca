// The model as file sections: a model read back from its blocks holds every
// table as it was and writes the same bytes again, blocks of owners still to
// come travel unchanged with every mask, and fixed records of a wrong size
// keep their defaults.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/MinMax.h"
#include "foundation/stores/PackedField.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KeptBlocks.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/stores/PerspObj.h"
#include "model/tests/ModelFixture.h"

namespace {

std::string FileBytes(const TPackedFile& f) {
  std::string b(size_t(f.Count()), '\0');
  if (f.Count() > 0) f.GetRange(1, f.Count(), b.data());
  return b;
}

struct Written {
  TPackedFile file;
  Written() { file.Create(); }
};

}  // namespace

TEST(ModelSectionsTest, EveryTableComesBackAndWritesTheSameBytes) {
  TKorvDataBase a;
  a.Create();
  fixture::FillEveryTable(a);
  Written first;
  a.WriteSections(first.file, nullptr, kWholeModelMask, false);

  TKorvDataBase b;
  b.Create();
  bool fixed = true;
  b.ReadSections(first.file, nullptr, kWholeModelMask, fixed, false);
  EXPECT_FALSE(fixed);
  Written second;
  b.WriteSections(second.file, nullptr, kWholeModelMask, false);
  EXPECT_EQ(fixture::Difference(FileBytes(first.file), FileBytes(second.file)), "");
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(a), fixture::TablesImage(b)), "");
  EXPECT_EQ(b.CreatedTime, a.CreatedTime);
}

TEST(ModelSectionsTest, RecoveryMaskWritesNoHeaderAndReadsEveryGroup) {
  TKorvDataBase a;
  a.Create();
  fixture::FillEveryTable(a);
  Written f;
  a.WriteSections(f.file, nullptr, kRecoveryMask, false);
  EXPECT_EQ(f.file.GetBlockSize(kHeaderBlock), 0);
  EXPECT_EQ(f.file.GetBlockSize(kTimeStampBlock), 0);
  EXPECT_EQ(f.file.GetBlockSize(kUnitSettingsBlock), 0);

  TKorvDataBase b;
  b.Create();
  b.FreeResultSets();
  bool fixed;
  b.ReadSections(f.file, nullptr, kRecoveryMask, fixed, false);
  EXPECT_FALSE(b.ResultSetsExist());  // neither freed nor made again
  b.UnitSettings = a.UnitSettings;  // not in a recovery file
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(a), fixture::TablesImage(b)), "");
}

TEST(ModelSectionsTest, ASnapshotOfSomeGroupsLeavesTheOthers) {
  TKorvDataBase db;
  db.Create();
  fixture::FillEveryTable(db);
  Written snapshot;
  db.WriteSections(snapshot.file, nullptr, 0x0080, false);  // the line group only
  EXPECT_EQ(snapshot.file.GetBlockSize(550), 0);           // loads are not in it
  const int64_t lines = db.Lines().Count(), members = db.Members().Count();
  db.Lines().Clear();
  db.Kept().Clear();
  db.Perspectives().Clear();
  bool fixed;
  db.ReadSections(snapshot.file, nullptr, 0x0080, fixed, false);
  EXPECT_EQ(db.Lines().Count(), lines);
  EXPECT_EQ(db.Perspectives().Count(), 0);
  EXPECT_EQ(db.Members().Count(), members);  // the member flags are in the line group
  EXPECT_TRUE(db.Members().HasFlag(int32_t(members), kFlagsSelected));
  EXPECT_TRUE(db.Kept().Has(9999));  // unknown ids travel with every mask
  EXPECT_FALSE(db.Kept().Has(550));

  // The result maps of the load cases and combinations go only into
  // snapshots of the load-case groups.
  db.Combinations().ResetMap();
  Written whole, cases;
  db.WriteSections(whole.file, nullptr, kWholeModelMask, false);
  db.WriteSections(cases.file, nullptr, 0x0010, false);
  EXPECT_EQ(whole.file.GetBlockSize(330), 0);
  EXPECT_EQ(cases.file.GetBlockSize(330), int32_t(db.LoadCases().MapCount() * sizeof(TCaseMapRec)));
  EXPECT_GT(cases.file.GetBlockSize(330), 0);
  EXPECT_EQ(cases.file.GetBlockSize(331), int32_t(db.Combinations().MapCount() * sizeof(TCaseMapRec)));
  EXPECT_GT(cases.file.GetBlockSize(331), 0);
}

TEST(ModelSectionsTest, StoredDefaultsAndFixedRecordSizes) {
  TKorvDataBase db;
  db.Create();
  Written f;
  db.ModelSettings.ZoomFactor = 0;
  db.ViewSettingsA.SnapRadius = 0;
  db.WriteSections(f.file, nullptr, kWholeModelMask, false);
  EXPECT_EQ(f.file.GetBlockSize(456), f.file.GetBlockSize(616));
  f.file.WriteBlock(kGravityBlock, "short", 5);
  TKorvDataBase b;
  b.Create();
  b.Gravity.Acceleration = 1;
  bool fixed;
  b.ReadSections(f.file, nullptr, kWholeModelMask, fixed, false);
  EXPECT_FLOAT_EQ(+(b.ModelSettings.ZoomFactor), 1.3f);
  EXPECT_EQ(+(b.ViewSettingsA.SnapRadius), 3);
  EXPECT_EQ(+(b.Gravity.Acceleration), 1);  // a block of the wrong size is not read
}

// A damaged section editor record must not reach the editor's cursor: every
// step, multiplier, precision, angle or aura outside the settings dialog's
// limits reads as its default, values inside them are kept.
TEST(ModelSectionsTest, SectionEditorSettingsOutsideTheLimitsReadAsDefaults) {
  const double nan = std::nan(""), inf = INFINITY;
  struct {
    double step, ctrl, precision, angle, custom;
    int32_t aura;
    bool kept;
  } cases[] = {
      {0.05, 2, 0.001, 30, 45, 7, true},
      {0.00001, 0.001, 0.000001, 1, 0, 1, true},
      {100, 1000, 1, 360, 360, 20, true},
      {0, 0, 0, 0, -1, 0, false},
      {-0.1, -0.1, -0.1, -15, -0.5, -3, false},
      {nan, nan, nan, nan, nan, 21, false},
      {inf, inf, inf, inf, inf, 1000, false},
      {100.5, 1001, 1.5, 361, 361, INT32_MIN, false},
  };
  for (const auto& c : cases) {
    TKorvDataBase db;
    db.Create();
    db.ViewSettingsA.GridSpacing[1] = c.step;  // cursor steps
    db.ViewSettingsA.GridSpacing[2] = c.step;
    db.ViewSettingsA.CursorStep[1] = c.step;  // grid steps
    db.ViewSettingsA.CursorStep[2] = c.step;
    db.ViewSettingsA.CtrlMultiplier = c.ctrl;
    db.ViewSettingsA.EditTolerance = c.precision;
    db.ViewSettingsA.AngleStep = c.angle;
    db.ViewSettingsA.CustomAngle = c.custom;
    db.ViewSettingsA.SnapRadius = c.aura;
    db.ViewSettingsA.Flag91 = 1;
    Written f;
    db.WriteSections(f.file, nullptr, kWholeModelMask, false);
    TKorvDataBase b;
    b.Create();
    bool fixed;
    b.ReadSections(f.file, nullptr, kWholeModelMask, fixed, false);
    const TViewSettingsRec& r = b.ViewSettingsA;
    SCOPED_TRACE(c.step);
    EXPECT_EQ(+(r.GridSpacing[1]), c.kept ? c.step : 0.01);
    EXPECT_EQ(+(r.GridSpacing[2]), c.kept ? c.step : 0.01);
    EXPECT_EQ(+(r.CursorStep[1]), c.kept ? c.step : 0.1);
    EXPECT_EQ(+(r.CursorStep[2]), c.kept ? c.step : 0.1);
    EXPECT_EQ(+(r.CtrlMultiplier), c.kept ? c.ctrl : 0.1);
    EXPECT_EQ(+(r.EditTolerance), c.kept ? c.precision : 0.0001);
    EXPECT_EQ(+(r.AngleStep), c.kept ? c.angle : 15);
    EXPECT_EQ(+(r.CustomAngle), c.kept ? c.custom : 0);
    EXPECT_EQ(+(r.SnapRadius), c.kept ? c.aura : 3);
    EXPECT_EQ(+(r.Flag91), 1);  // the overlap check switch is not a number to repair
  }
}

TEST(ModelSectionsTest, ChangedTimeOnlyWhenAsked) {
  TKorvDataBase db;
  db.Create();
  db.ChangedTime = 100;
  Written f;
  db.WriteSections(f.file, nullptr, kWholeModelMask, false);
  EXPECT_EQ(db.ChangedTime, 100);
  db.WriteSections(f.file, nullptr, kWholeModelMask, true);
  EXPECT_GT(db.ChangedTime, 40000);
}

// Numbers naming records of other tables are outside data: reading forgets
// each one the file's tables do not hold, so the model opens consistent.
TEST(ModelSectionsTest, ReadingForgetsNumbersOfRecordsTheFileDoesNotHold) {
  TKorvDataBase a;
  a.Create();
  fixture::FillEveryTable(a);
  TDBVonalObj& l = a.Lines();
  int64_t gap = 0, beam = 0;
  for (int64_t i = 1; i <= l.Count(); ++i) {
    if (!gap && l.GetKind(i) == lkGap) gap = i;
    if (!beam && l.GetKind(i) == lkBeam) beam = i;
  }
  ASSERT_TRUE(gap && beam);
  l.Attrs().Records()[gap - 1].ZReference = 99;
  l.BeamDesignIndex().SetValue(beam, -3);
  TDomainRec d;
  a.Domains().GetDomain(1, d);
  d.Props.ZReference = -1;
  d.Props.XReference = 77;
  d.Props.Material = 55;
  a.Domains().PutDomain(1, d);
  TReinforcementParamRec p = a.Surfaces().Params().Records()[0];
  p.Concrete = 40;
  p.RebarSteel = -2;
  a.Surfaces().Params().Put(1, &p);
  a.Domains().Params().Records()[0].Concrete = 1;  // held: kept
  Written file;
  a.WriteSections(file.file, nullptr, kWholeModelMask, false);

  TKorvDataBase b;
  b.Create();
  bool fixed = false;
  b.ReadSections(file.file, nullptr, kWholeModelMask, fixed, false);
  EXPECT_EQ(fixture::Inconsistency(b), "");
  EXPECT_EQ(b.Lines().Attr(gap).ZReference, 0);
  EXPECT_EQ(b.Lines().BeamDesignIndex().GetValue(beam), 0);
  b.Domains().GetDomain(1, d);
  EXPECT_EQ(Val(d.Props.ZReference), 0);
  EXPECT_EQ(Val(d.Props.XReference), 0);
  EXPECT_EQ(Val(d.Props.Material), 0);
  EXPECT_EQ(Val(b.Surfaces().Params().Records()[0].Concrete), 0);
  EXPECT_EQ(Val(b.Surfaces().Params().Records()[0].RebarSteel), 0);
  EXPECT_EQ(Val(b.Domains().Params().Records()[0].Concrete), 1);
}

// The concrete of every concrete bar stands in its RC column record also
// where the file holds no such record (a bar without a column section): it
// comes back once the material table has been read after the lines.
TEST(ModelSectionsTest, ConcreteBarsKeepTheirMaterialInTheColumnRecord) {
  TKorvDataBase a;
  a.Create();
  for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{4, 0, 0}, TVector3{4, 0, 3}})
    a.Nodes().AddNode(p, 0, false, 0);
  for (const uint8_t kind : {mkSteel, mkConcrete}) {
    TMaterialRec m{};
    m.Kind = kind;
    m.Name.Set(kind == mkConcrete ? "C25/30" : "S235");
    a.Materials().AddMaterial(m);
  }
  TDBVonalObj& l = a.Lines();
  const int64_t beam = fixture::AddLine(a, 1, 2, lkBeam, 2);
  fixture::AddLine(a, 2, 3, lkTruss, 2);
  fixture::AddLine(a, 1, 3, lkRib, 2);
  fixture::AddLine(a, 1, 2, lkBeam, 1);  // steel: no material in its record
  const int64_t column = fixture::AddLine(a, 2, 3, lkBeam, 2);
  l.SetRCColumnSection(column, 4);
  TBeamDesignRec design{};
  design.Bytes[100] = 7;
  l.SetBeamDesignParams(beam, design);
  l.SyncBeamMaterials(0);
  ASSERT_EQ(l.RCParams().Records()[beam - 1].Material, 2);
  Written file;
  a.WriteSections(file.file, nullptr, kWholeModelMask, false);

  TKorvDataBase b;
  b.Create();
  bool fixed = false;
  b.ReadSections(file.file, nullptr, kWholeModelMask, fixed, false);
  ASSERT_EQ(b.Lines().Count(), l.Count());
  EXPECT_EQ(fixture::Bytes(b.Lines().RCParams()), fixture::Bytes(l.RCParams()));
  EXPECT_EQ(fixture::Bytes(b.Lines().BeamDesign()), fixture::Bytes(l.BeamDesign()));
  EXPECT_EQ(b.Lines().RCParams().Records()[beam - 1].Material, 2);
}

namespace {

// A layout store image: whole blocks, then bytes that a damaged head claims.
std::string DamagedLayoutImage() {
  TTablaParam layouts;
  layouts.Create();
  fixture::FillTableLayouts(layouts);
  std::string image(size_t(layouts.Count()), '\0');
  layouts.GetRange(1, layouts.Count(), image.data());
  const TPackedBlockHead head{9, 5000};  // claims far more than follows
  image.append(reinterpret_cast<const char*>(&head), sizeof head);
  image += "cut short";
  return image;
}

}  // namespace

// The table layouts are the model's own store: saved as one block, read back
// whole, emptied with the model.
TEST(ModelSectionsTest, TableLayoutsTravelWithTheModelAndGoWithIt) {
  TKorvDataBase a;
  a.Create();
  fixture::FillTableLayouts(a.TablaParam());
  Written f;
  a.WriteSections(f.file, nullptr, kWholeModelMask, false);
  TKorvDataBase b;
  b.Create();
  bool fixed = true;
  b.ReadSections(f.file, nullptr, kWholeModelMask, fixed, false);
  EXPECT_FALSE(fixed);
  EXPECT_EQ(FileBytes(b.TablaParam()), FileBytes(a.TablaParam()));
  EXPECT_EQ(ReadColumnLayout(b.TablaParam(), 7, 99).size(), 7u);
  EXPECT_EQ(b.TablaParam().GetBlockSize(200), 17);  // no table of its own yet

  b.Clear();
  EXPECT_EQ(b.TablaParam().Count(), 0);
  Written empty;
  b.WriteSections(empty.file, nullptr, kWholeModelMask, false);
  EXPECT_EQ(empty.file.GetBlockSize(366), 0);
}

// A damaged tail of the layout block keeps the whole blocks before it, is
// reported as a repair, and leaves a store in which a layout written later
// is found again after saving.
TEST(ModelSectionsTest, DamagedTableLayoutsKeepTheirWholeBlocks) {
  TKorvDataBase a;
  a.Create();
  Written f;
  a.WriteSections(f.file, nullptr, kWholeModelMask, false);
  const std::string damaged = DamagedLayoutImage();
  f.file.WriteBlock(366, damaged.data(), int32_t(damaged.size()));

  TKorvDataBase b;
  b.Create();
  bool fixed = false;
  b.ReadSections(f.file, nullptr, kWholeModelMask, fixed, false);
  EXPECT_TRUE(fixed);
  EXPECT_TRUE(b.TablaParamRepaired());
  EXPECT_EQ(ReadColumnLayout(b.TablaParam(), 7, 99).size(), 7u);
  EXPECT_EQ(b.TablaParam().GetBlockSize(200), 17);
  WriteColumnLayout(b.TablaParam(), 9, {TColumnLayoutRec{1, 12, 3, 1, -1}});

  Written saved;
  b.WriteSections(saved.file, nullptr, kWholeModelMask, false);
  TKorvDataBase c;
  c.Create();
  c.ReadSections(saved.file, nullptr, kWholeModelMask, fixed, false);
  EXPECT_FALSE(fixed);
  const std::vector<TColumnLayoutRec> nine = ReadColumnLayout(c.TablaParam(), 9, 5);
  ASSERT_EQ(nine.size(), 1u);
  const int32_t width = nine[0].width;  // a packed record: read by value
  EXPECT_EQ(width, 12);
}
