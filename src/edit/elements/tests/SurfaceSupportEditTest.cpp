/*
 * Checks how elastic beds are surveyed and applied on surface elements and domains. The fixture
 * builds selected elements and a domain, the survey reports which components fit the selection or
 * why it is refused, and the apply writes the input to what is selected. Element kinds decide the
 * usable directions: plates take z, membranes x and y, shells all three. Rigid elements are left
 * out, and the check for zero stiffness looks at surface elements alone.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "edit/elements/SurfaceSupportEdit.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/stores/DataBaseUndo.h"
#include "loads/data/LoadRecords.h"
#include "model/domains/DBRegioObj.h"

using geomtest::NodeAt;

namespace {

// Builds elements along the x axis and one domain far from them, so a test can mix both without
// shared lines.
class SurfaceBedModel : public ::testing::Test {
 public:
  void SetUp() override {
    db.Create();
    db.UndoManager().Clear();
  }
  int32_t Edge(double x1, double y1, double x2, double y2) {
    const int32_t a = NodeAt(db, x1, y1), b = NodeAt(db, x2, y2);
    // Elements list their edges in turn, so a neighbour may ask for an existing line; it is reused
    // instead of doubled.
    if (const int32_t l = db.Lines().FindLineAt(a, b)) return l;
    return int32_t(fixture::AddLine(db, a, b, lkElementEdge));
  }
  // A unit square element of the kind at (x0, 0), selected.
  int64_t Element(double x0, uint8_t kind, float bed = 0) {
    const int64_t s = fixture::AddSurface(
        db, {NodeAt(db, x0, 0), NodeAt(db, x0 + 1, 0), NodeAt(db, x0 + 1, 1), NodeAt(db, x0, 1)},
        {Edge(x0, 0, x0 + 1, 0), Edge(x0 + 1, 0, x0 + 1, 1), Edge(x0 + 1, 1, x0, 1), Edge(x0, 1, x0, 0)}, kind, 1,
        0.2f);
    db.Surfaces().SetFlag(s, kFlagsSelected, true);
    if (bed != 0) {
      TSurfaceRec r = db.Surfaces().Surface(s);
      // The bed goes into all three components whatever the kind, which leaves it to the tested
      // code to ignore those that do not fit.
      for (int c = 0; c < 3; ++c) r.Foundation[c] = bed;
      db.Surfaces().PutSurface(s, r);
    }
    return s;
  }
  // All four edges are put into rigid body 1, which makes the element count as rigid.
  void MakeRigid(int64_t s) {
    const TSurfaceRec r = db.Surfaces().Surface(s);
    for (int k = 0; k < 4; ++k) db.Lines().PutFpAttrValue(r.Edges[k], 1);
  }
  int64_t Domain(uint8_t kind, float bed) {
    // The triangle starts at x = 50, clear of the elements the tests place from 0 upwards.
    const int32_t e[3] = {Edge(50, 0, 52, 0), Edge(52, 0, 52, 2), Edge(52, 2, 50, 0)};
    const int64_t d = fixture::AddDomain(db, {{e[0], 1}, {e[1], 1}, {e[2], 1}}, kind);
    TDomainRec r;
    db.Domains().GetDomain(d, r);
    for (int c = 0; c < 3; ++c) r.Props.Bed[c] = bed;
    db.Domains().SetProperties(d, r.Props);
    db.Domains().SetFlag(d, kFlagsSelected, true);
    return d;
  }
  TAreaBed BedOf(int64_t s) {
    TDomainProps p;
    const TSurfaceRec r = db.Surfaces().Surface(s);
    // The property block inside the surface record has the layout of the domain properties, so one
    // reader serves both. Copying the bytes avoids reading the record through a pointer of another
    // type.
    std::memcpy(&p, reinterpret_cast<const uint8_t*>(&r) + kSurfacePropsOffset, sizeof p);
    return AreaBedOf(p);
  }
  // Builds dialog input for the first three components. In mode 1 the limits are -1, which keeps
  // the stored ones, and no behaviour is chosen; in mode 0 limits are 0 and behaviour is 1.
  static TSupportInput Input(int32_t mode, std::array<double, 3> k) {
    TSupportInput in;
    in.Mode = mode;
    in.Working.Kind = 8;
    for (int c = 0; c < 6; ++c) {
      in.Working.Stiffness[c] = c < 3 ? k[size_t(c)] : 0;
      in.Working.Limit[c] = mode == 1 ? -1 : 0;
    }
    in.Behaviour = {mode == 1 ? 0 : 1, mode == 1 ? 0 : 1, mode == 1 ? 0 : 1, 0, 0, 0};
    return in;
  }
  TKorvDataBase db;
};

}  // namespace

// A mixed selection offers the directions its kinds have in common: membranes and shells share x
// and y. Defining is then off, and as no element has a bed to modify either, the survey fails with
// 3.
TEST_F(SurfaceBedModel, TheComponentsFollowTheElementKinds) {
  struct Case {
    const char* name;
    std::vector<uint8_t> kinds;
    std::array<bool, 3> components;
    bool define;
  };
  const Case cases[] = {
      {"plates: z", {ekPlate, ekPlate}, {false, false, true}, true},
      {"membranes: x and y", {ekPlaneStress, ekPlaneStrain}, {true, true, false}, true},
      {"shells: all three", {ekShell}, {true, true, true}, true},
      {"membranes and shells: x and y, no define", {ekPlaneStress, ekShell}, {true, true, false}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    db.SelectAll(false);
    // Older elements stay in the model unselected, so each case starts further along: after two
    // elements, x begins at 20.
    double x = 10.0 * db.Surfaces().Count();
    for (const uint8_t kind : k.kinds) Element(x += 2, kind);
    const TAreaBedSurvey s = SurveyAreaBeds(db);
    EXPECT_EQ(s.Components, k.components);
    EXPECT_EQ(s.DefineEnabled, k.define);
    EXPECT_EQ(s.SurfaceCount, int32_t(k.kinds.size()));
    EXPECT_EQ(s.Failure, k.define ? 0 : 3) << "no bed to modify either";
  }
}

TEST_F(SurfaceBedModel, ElementsInARigidBodyAreSkippedAndCounted) {
  const int64_t a = Element(0, ekPlate), b = Element(5, ekPlate);
  MakeRigid(a);
  TAreaBedSurvey s = SurveyAreaBeds(db);
  EXPECT_EQ(s.RigidSurfaceCount, 1);
  EXPECT_TRUE(s.RigidWarning);
  // A rigid element beside a free one only raises a warning; the failure comes when nothing else
  // is selected.
  EXPECT_EQ(s.Failure, 0);
  const TAreaBedResult r = ApplyAreaBeds(db, Input(0, {0, 0, 300}));
  EXPECT_EQ(r.Count, 1);
  EXPECT_EQ(BedOf(a).Stiffness[2], 0);
  EXPECT_EQ(BedOf(b).Stiffness[2], 300);
  db.Surfaces().SetFlag(b, kFlagsSelected, false);
  s = SurveyAreaBeds(db);
  EXPECT_EQ(s.Failure, 2) << "only rigid elements";
}

// Membranes work in x and y and plates in z, so beds on both leave no common direction. Without
// the membrane the plate can be modified, and its stored z value of 10 is found.
TEST_F(SurfaceBedModel, MembranesAndPlatesWithBedsAreRefusedTogether) {
  Element(0, ekPlaneStress, 10);
  Element(5, ekPlate, 10);
  EXPECT_EQ(SurveyAreaBeds(db).Failure, 1);
  db.Surfaces().SetFlag(1, kFlagsSelected, false);
  const TAreaBedSurvey s = SurveyAreaBeds(db);
  EXPECT_EQ(s.Failure, 0);
  EXPECT_EQ(s.Mode, 1);
  EXPECT_EQ(s.CommonStiffness[2], 10);
}

TEST_F(SurfaceBedModel, AMembraneKeepsNoZAndAPlateNoXOrY) {
  const int64_t m = Element(0, ekPlaneStress), p = Element(5, ekPlate), sh = Element(10, ekShell);
  db.Surfaces().SetFlag(p, kFlagsSelected, false);
  db.Surfaces().SetFlag(sh, kFlagsSelected, false);
  ApplyAreaBeds(db, Input(0, {5, 5, 9}));
  EXPECT_EQ(BedOf(m).Stiffness[0], 5);
  EXPECT_EQ(BedOf(m).Stiffness[2], 0);
  db.Surfaces().SetFlag(m, kFlagsSelected, false);
  db.Surfaces().SetFlag(p, kFlagsSelected, true);
  ApplyAreaBeds(db, Input(0, {5, 5, 9}));
  EXPECT_EQ(BedOf(p).Stiffness[0], 0);
  // The values for x and y are dropped for a plate, so they do not count as a difference on the
  // second run.
  EXPECT_EQ(BedOf(p).Stiffness[2], 9);
  // The same values again write nothing.
  EXPECT_FALSE(ApplyAreaBeds(db, Input(0, {5, 5, 9})).Changed);
}

TEST_F(SurfaceBedModel, ModifyCountsOnlyTheSurfaceElementsInTheZeroCheck) {
  Element(0, ekPlate, 10);
  const int64_t d = Domain(ekPlate, 10);
  const TAreaBedSurvey s = SurveyAreaBeds(db);
  EXPECT_EQ(s.SupportedCount, 2);
  EXPECT_EQ(s.DomainCount, 1);
  // Two beds are selected, but the count here is 1 because the domain is left out. That picks the
  // text for a single element.
  const TZeroStiffness z = AreaZeroStiffness(db, Input(1, {0, 0, 0}));
  EXPECT_EQ(z.Text, 1711);
  EXPECT_EQ(z.Selected, 1);
  // Text 0 means nothing to refuse: z gets 4 while -1 keeps x and y.
  EXPECT_EQ(AreaZeroStiffness(db, Input(1, {-1, -1, 4})).Text, 0);
  EXPECT_EQ(AreaZeroStiffness(db, Input(0, {0, 0, 0})).Text, 1710);
  const TAreaBedResult r = ApplyAreaBeds(db, Input(1, {-1, -1, 4}));
  EXPECT_EQ(r.Count, 1);
  EXPECT_EQ(r.Domains, 1);
  TDomainRec dr;
  db.Domains().GetDomain(d, dr);
  EXPECT_EQ(AreaBedOf(dr.Props).Stiffness[2], 4);
}

TEST_F(SurfaceBedModel, TheValueListsHoldTheDistinctBedsOfElementsAndDomains) {
  Element(0, ekPlate, 10);
  Element(5, ekPlate, 10);
  Domain(ekShell, 25);
  const TAreaBedLists lists = AreaBedValueLists(db);
  // The two beds of 10 give one entry, and 25 comes from the domain. No bed here holds 1e4, so the
  // list supplies that entry itself.
  EXPECT_EQ(lists.Stiffness, (std::vector<double>{0, 10, 25, 1e4}));
  EXPECT_TRUE(lists.Limit.empty());
}
