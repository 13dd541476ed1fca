// Model sections and references: an edit raises only the change kinds its
// changed values reach, equal references are found instead of added twice,
// degenerate ones are repaired or deleted, and a deletion leaves every
// holder naming the record it named before, or nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/geometry/VectorGeom.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/stores/DBErrorList.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "sections/SzelvenyRec.h"

namespace {

// Only the second of the two stress points is set, as the first stays at zero from the value
// initialisation. Width and B, like Height and H, hold the same number. Equal arguments give equal
// records, so a test can rebuild a section of the fixture exactly.
TSzelvenyRec Section(const char* name, double width) {
  TSzelvenyRec r{};
  r.Name.Set(name);
  r.A = 0.01;
  r.Iy = 1e-4;
  r.Family = 1;
  r.StressPointCount = 2;
  r.StressPoints[1] = {0.1f, 0.2f};
  r.Width = width;
  r.Height = 0.3;
  r.B = width;
  r.H = 0.3;
  return r;
}

TReferenceRec Ref(uint8_t kind, TVector3 p1, TVector3 p2 = {}, TVector3 p3 = {}) {
  TReferenceRec r{};
  r.Kind = kind;
  r.P1 = p1;
  r.P2 = p2;
  r.P3 = p3;
  return r;
}

class SectionsReferencesTest : public ::testing::Test {
 protected:
  // Line k ends up with section k and reference k, and all three beams run from node 1 to node 2.
  // The tests rely on these matching numbers when they say which line must lose or renumber its
  // entry.
  void SetUp() override {
    db.Create();
    for (int k = 0; k < 4; ++k) db.Nodes().AddNode({double(k), 0, 0}, 0, true, 0);
    for (int k = 1; k <= 3; ++k) db.Sections().AddSection(Section(k == 1 ? "S1" : k == 2 ? "S2" : "S3", 0.1 * k));
    for (int k = 1; k <= 3; ++k) {
      const int64_t l = fixture::AddLine(db, 1, 2, lkBeam);
      TLineAttrRec a = db.Lines().Attr(l);
      a.Section = k;
      // The references are added only after this loop, so they must be three distinct records
      // added in order, or a line would name the wrong one or none.
      a.ZReference = k;
      db.Lines().PutAttr(l, a);
    }
    db.References().AddReference(Ref(rkPoint, {0, 0, 5}));
    db.References().AddReference(Ref(rkVector, {}, {0, 1, 0}));
    db.References().AddReference(Ref(rkVector, {}, {1, 0, 1}));
    // Building the model raises changes of its own. They are dropped here so that a test sees only
    // what it causes itself.
    db.PendingChanges = {};
  }
  TKorvDataBase db;
};

}  // namespace

TEST_F(SectionsReferencesTest, ReplacingASectionRaisesOnlyWhatItsChangesReach) {
  struct Case {
    const char* what;
    void (*edit)(TSzelvenyRec&);
    bool results, outline, steel;
  };
  // The two point cases bracket the tolerance for stress points: a shift of 0.0005 leaves the
  // outline unchanged, one of 0.002 does not. Even the first must still raise ckModified, as every
  // case does.
  const Case cases[] = {
      {"name only", [](TSzelvenyRec& r) { r.Name.Set("renamed"); }, false, false, false},
      {"point by 0.0005", [](TSzelvenyRec& r) { r.StressPoints[1].y += 0.0005f; }, false, false, false},
      {"point by 0.002", [](TSzelvenyRec& r) { r.StressPoints[1].y += 0.002f; }, false, true, false},
      {"area", [](TSzelvenyRec& r) { r.A *= 2; }, true, false, false},
      {"flange", [](TSzelvenyRec& r) { r.FlangeThickness = 0.01; }, false, false, true},
  };
  for (const Case& c : cases) {
    TSzelvenyRec r;
    db.Sections().GetRecord(2, r);
    c.edit(r);
    TDBChangeSet raised;
    // The handler gathers the kinds with |= in case several notifications come. It holds a
    // reference to a local of this pass, so it must be removed before the pass ends, and before
    // the restoring PutSection below.
    db.OnChangeNotify = [&raised](TDBChangeSet& k) { raised |= k; };
    db.Sections().ReplaceSection(true, 2, r);
    db.OnChangeNotify = nullptr;
    EXPECT_TRUE(raised.Has(ckModified)) << c.what;
    EXPECT_EQ(raised.Has(ckAllResults), c.results) << c.what;
    EXPECT_EQ(raised.Has(ckSectionProperties), c.outline) << c.what;
    EXPECT_EQ(raised.Has(ckSteelDesign), c.steel) << c.what;
    // Puts the fixture's section 2 back, since 0.1 * 2 is its width. Otherwise the doubled area
    // would carry over into the flange case.
    db.Sections().PutSection(2, Section("S2", 0.2));
  }
}

TEST_F(SectionsReferencesTest, DeletingASectionTurnsItsBarsIntoLinesAndRenumbersTheRest) {
  db.Sections().DeleteSection(1);
  EXPECT_EQ(db.Sections().Count(), 2);
  EXPECT_EQ(db.Lines().GetKind(1), lkPlain);
  EXPECT_EQ(db.Lines().Attr(2).Section, 1);
  EXPECT_EQ(db.Lines().Attr(3).Section, 2);
  EXPECT_EQ(db.Sections().GetName(1), "S2");
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(SectionsReferencesTest, EqualReferencesAreFound) {
  // Directions are equal within a cosine of 0.999998, about 0.11 degrees.
  const double in = DegToRad(0.1), out = DegToRad(0.15);
  // The cosine of 0.1 degrees is about 0.9999985, above the limit, and that of 0.15 degrees about
  // 0.9999966, below it. P1 differs from the stored record on purpose, as a vector is compared by
  // direction only.
  TReferenceRec near = Ref(rkVector, {5, 5, 5}, {0, std::cos(in), std::sin(in)});
  EXPECT_EQ(db.References().FindReference(near), 2);
  near.P2 = {0, std::cos(out), std::sin(out)};
  EXPECT_EQ(db.References().FindReference(near), 0);
  EXPECT_EQ(db.References().FindReference(Ref(rkPoint, {0, 0, 5.0005})), 1);
  EXPECT_EQ(db.References().FindReference(Ref(rkPoint, {0, 0, 5.01})), 0);
  const int64_t plane = db.References().AddReference(Ref(rkPlane, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  // These three points span the plane z = 7, parallel to the stored z = 0. It still counts as
  // equal, so the orientation decides and not the position. The next plane contains the z axis and
  // is not found.
  EXPECT_EQ(db.References().FindReference(Ref(rkPlane, {0, 0, 7}, {3, 0, 7}, {0, 2, 7})), plane);
  EXPECT_EQ(db.References().FindReference(Ref(rkPlane, {0, 0, 0}, {1, 0, 0}, {0, 0, 1})), 0);
  const int64_t axis = db.References().AddReference(Ref(rkAxis, {0, 0, 0}, {1, 0, 0}));
  EXPECT_EQ(db.References().FindReference(Ref(rkAxis, {4, 0, 0}, {-1, 0, 0})), axis);
  EXPECT_EQ(db.References().FindReference(Ref(rkAxis, {4, 1, 0}, {1, 0, 0})), 0);
}

TEST_F(SectionsReferencesTest, ValidationMakesDirectionsUnitAndDeletesDegenerateReferences) {
  TReferenceRec r = Ref(rkVector, {}, {0, 2, 0});
  db.References().PutReference(2, r);
  db.PendingChanges = {};
  db.References().ValidateAll();
  db.References().GetReference(2, r);
  EXPECT_NEAR(VecLength(r.P2), 1, 1e-12);
  EXPECT_TRUE(db.PendingChanges.Has(ckAllResults));  // a beam uses it

  // Three points on one straight line give no normal, and the axis below is only 1e-6 long.
  // Validation removes both, which leaves the three references of the fixture and two entries in
  // the error list.
  db.References().AddReference(Ref(rkPlane, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}));
  db.References().AddReference(Ref(rkAxis, {0, 0, 0}, {0, 0, 1e-6}));
  db.References().ValidateAll();
  EXPECT_EQ(db.References().Count(), 3);
  EXPECT_EQ(db.Errors().Count(), 2);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(SectionsReferencesTest, DeletingAReferenceRenumbersOrDisarmsItsHolders) {
  const int64_t spring = fixture::AddLine(db, 2, 3, lkSpring);
  TLineAttrRec a = db.Lines().Attr(spring);
  a.Spring.SystemKind = 0;
  a.ZReference = 2;
  db.Lines().PutAttr(spring, a);
  const int64_t kept = fixture::AddLine(db, 3, 4, lkSpring);
  // The record still holds the first spring's data, so the two springs differ only in their
  // reference: 2 is deleted, while 3 moves down to 2.
  a.ZReference = 3;
  db.Lines().PutAttr(kept, a);
  db.References().DeleteReferences(2);
  EXPECT_EQ(db.References().Count(), 2);
  EXPECT_EQ(db.Lines().GetKind(2), lkBeam);  // a beam keeps its element, without a reference
  EXPECT_EQ(db.Lines().Attr(2).ZReference, 0);
  EXPECT_EQ(db.Lines().Attr(3).ZReference, 2);
  EXPECT_EQ(db.Lines().GetKind(spring), lkPlain);  // a spring cannot
  EXPECT_EQ(db.Lines().GetKind(kept), lkSpring);
  EXPECT_EQ(db.Lines().Attr(kept).ZReference, 2);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}
