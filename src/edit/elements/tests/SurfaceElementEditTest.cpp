/*
 * Checks the surface tool: surveying the selection, applying kind, material and thickness to
 * elements and domains, and turning line loops into domains or openings. Each test builds a small
 * model through the fixture, sets selection flags, calls a survey or an apply function, and reads
 * the records back. Selection is the input these functions share, so tests clear or change flags
 * between calls. Mode 0 defines a full set of values, while mode 1 modifies what is given and
 * leaves the rest.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/elements/SurfaceElementEdit.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/PackedField.h"
#include "model/domains/DBRegioObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/MaterialRecords.h"
#include "results/texts/TextContext.h"

using geomtest::NodeAt;

namespace {

// Holds a fresh database with two materials and builds squares and loops in it. Nodes and edges
// are looked up by position, so neighbouring figures can share them.
class SurfaceToolModel : public ::testing::Test {
 public:
  void SetUp() override {
    OpenProgramTexts();
    CreateQuantityObjects();
    db.Create();
    db.UndoManager().Clear();
    AddMaterials();
  }
  void TearDown() override { FreeQuantityObjects(); }
  // Concrete becomes material 1 and steel material 2, and the tests use these numbers directly.
  // Tests that clear the database and then need materials must call this again.
  void AddMaterials() {
    for (const char* name : {"C25/30", "S235"}) {
      TMaterialRec m{};
      m.Kind = std::string(name) == "S235" ? mkSteel : mkConcrete;
      m.Name.Set(name);
      m.Ex = 2e8;
      db.Materials().AddMaterial(m);
    }
  }
  int32_t Edge(int32_t a, int32_t b) {
    // A line number of 0 means that none was found, so an existing edge is reused and a new one is
    // added only when needed.
    if (const int32_t l = db.Lines().FindLineAt(a, b)) return l;
    return int32_t(fixture::AddLine(db, a, b, lkPlainEdge));
  }
  // A unit square element at (x0, y0) of the kind, with its four edges; z1
  // lifts its last corner.
  int64_t Square(double x0, double y0, uint8_t kind, bool selected = true, double z1 = 0) {
    const int32_t n[4] = {NodeAt(db, x0, y0), NodeAt(db, x0 + 1, y0), NodeAt(db, x0 + 1, y0 + 1),
                          NodeAt(db, x0, y0 + 1, z1)};
    // Kind 0 is a plain surface and gets neither material nor thickness; other kinds get material
    // 1 and 0.2.
    const int64_t s = fixture::AddSurface(db, {n[0], n[1], n[2], n[3]},
                                          {Edge(n[0], n[1]), Edge(n[1], n[2]), Edge(n[2], n[3]), Edge(n[3], n[0])},
                                          kind, kind ? 1 : 0, kind ? 0.2f : 0);
    db.Surfaces().SetFlag(s, kFlagsSelected, selected);
    return s;
  }
  // A closed loop of selected lines of the kind around the rectangle.
  void Loop(double x0, double y0, double x1, double y1, uint8_t kind = lkPlain) {
    const int32_t n[4] = {NodeAt(db, x0, y0), NodeAt(db, x1, y0), NodeAt(db, x1, y1), NodeAt(db, x0, y1)};
    // The remainder joins the last corner back to the first: k = 3 connects n[3] with n[0]. Each
    // line is selected as it is added, ready for the loop search.
    for (int k = 0; k < 4; ++k)
      db.Lines().SetFlag(fixture::AddLine(db, n[k], n[(k + 1) % 4], kind), kFlagsSelected, true);
  }
  TSurfaceRec SurfaceOf(int64_t s) { return db.Surfaces().Surface(s); }
  TDomainProps PropsOf(int64_t d) {
    TDomainRec r;
    db.Domains().GetDomain(d, r);
    return r.Props;
  }
  TKorvDataBase db;
};

}  // namespace

// Mode 1 needs a kind on each selected element, so a plate beside a plain surface gives mode 0 and
// the mixed kind -1. Plate and shell still give mode 1, though their kinds differ.
TEST_F(SurfaceToolModel, TheSurveyChoosesTheModeAndAWarpedSurfaceAllowsOnlyShell) {
  struct Case {
    const char* name;
    std::vector<uint8_t> kinds;
    double lift;  // of the last element's corner
    int32_t mode, commonKind;
    bool allParallel;
  };
  const Case cases[] = {
      {"plain surfaces", {0, 0}, 0, 0, 0, true},
      {"plates", {3, 3}, 0, 1, 3, true},
      {"a plate and a shell", {3, 4}, 0, 1, -1, true},
      {"a plate and a plain surface", {3, 0}, 0, 0, -1, true},
      {"a warped shell", {4, 4}, 0.5, 1, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.Clear();
    AddMaterials();
    // The step of 2 keeps the unit squares apart, and only the last one gets the lifted corner.
    // One warped element is enough to limit the choice for the whole selection.
    for (size_t k = 0; k < c.kinds.size(); ++k)
      Square(2.0 * double(k), 0, c.kinds[k], true, k + 1 == c.kinds.size() ? c.lift : 0);
    const TSurfaceSurvey s = SurveySurfaceSelection(db);
    EXPECT_EQ(s.Mode(), c.mode);
    EXPECT_EQ(s.CommonKind(), c.commonKind);
    EXPECT_EQ(s.AllParallel, c.allParallel);
    // Bit k stands for kind k: 0x1E allows kinds 1 to 4, and 0x10 only kind 4. A request for kind
    // 3 on a warped selection therefore falls back to 4.
    EXPECT_EQ(AllowedSurfaceKinds(s.AllParallel), c.allParallel ? 0x1E : 0x10);
    EXPECT_EQ(PickedSurfaceKind(s.AllParallel, 3), c.allParallel ? 3 : 4);
  }
}

TEST_F(SurfaceToolModel, SurfacesBoundToRigidBodiesAreLeftAlone) {
  const int64_t rigid = Square(0, 0, 0), free = Square(3, 0, 0);
  // Line numbers start at 1 but the attribute records at 0, hence the minus one. The element
  // counts as rigid here with all four of its edges in the body.
  for (int k = 0; k < 4; ++k) db.Lines().FpAttrs().Records()[SurfaceOf(rigid).Edges[k] - 1].RigidBody = 1;
  TSurfaceSurvey s = SurveySurfaceSelection(db);
  EXPECT_EQ(s.RigidCount, 1);
  // One free element keeps the selection editable; the rigid one is counted and then skipped by
  // the apply.
  EXPECT_TRUE(s.Editable());
  TSurfaceValues v;
  v.Mode = 0;
  v.Kind = 3;
  v.Material = 1;
  v.Thickness = 0.25f;
  v.XReference = v.ZReference = 0;
  const TSurfaceApplyResult r = ApplySurfaceValues(db, v);
  EXPECT_EQ(r.Count, 1);
  EXPECT_EQ(Val(SurfaceOf(rigid).Kind), 0);
  EXPECT_EQ(Val(SurfaceOf(free).Kind), 3);
  // A single changed element is described without a count; two changed domains get the prefix 2x.
  EXPECT_EQ(r.Summary, "(C25/30; " + ProgramText(495) + "; " + texts::Qv(4, 0.25f, true) + ")");
  db.Surfaces().SetFlag(free, kFlagsSelected, false);
  EXPECT_FALSE(SurveySurfaceSelection(db).Editable());
}

// The unset fields keep their defaults, which mean no change, so the plate keeps material 1 and
// kind 3. The plain square is neither written nor counted in this mode.
TEST_F(SurfaceToolModel, ModifyModeLeavesPlainSurfacesAndWritesOnlyWhatIsGiven) {
  const int64_t plate = Square(0, 0, 3), plain = Square(3, 0, 0);
  TSurfaceValues v;
  v.Mode = 1;
  v.Thickness = 0.3f;
  TSurfaceApplyResult r = ApplySurfaceValues(db, v);
  EXPECT_EQ(r.Count, 1);
  EXPECT_FLOAT_EQ(Val(SurfaceOf(plate).Thickness), 0.3f);
  EXPECT_EQ(Val(SurfaceOf(plate).Material), 1);
  EXPECT_EQ(Val(SurfaceOf(plate).Kind), 3);
  EXPECT_EQ(Val(SurfaceOf(plain).Kind), 0);
  EXPECT_TRUE(r.Changed);
  // Applying the same thickness again finds nothing different, so no change is reported.
  EXPECT_FALSE(ApplySurfaceValues(db, v).Changed);
}

TEST_F(SurfaceToolModel, ADomainTakesTheSurfacePropertiesOnlyWhenAllItsElementsAreSelected) {
  fixture::BuildGrid(db, 3, 2);  // two squares and their domain
  TDomainRec d;
  db.Domains().GetDomain(1, d);
  d.Props.Kind = 3;
  d.Props.Material = 1;
  db.Domains().PutDomain(1, d);
  // Both squares are tied to domain 1 by hand and given its kind, so that domain and elements
  // agree before the apply.
  for (int64_t s = 1; s <= 2; ++s) {
    TSurfaceRec r = SurfaceOf(s);
    r.Domain = 1;
    r.Kind = 3;
    db.Surfaces().PutSurface(s, r);
  }
  // The membership was written straight into the records, so the change is announced before
  // anything relies on it.
  db.Changed({ckDomainSurfaces});
  TSurfaceValues v;
  v.Mode = 1;
  v.Kind = 4;
  v.Material = 2;
  v.Thickness = 0.4f;
  db.Surfaces().SelectAll(false);
  db.Surfaces().SetFlag(1, kFlagsSelected, true);
  TSurfaceApplyResult r = ApplySurfaceValues(db, v);
  // With one of two elements selected the element changes but its domain must not, or the domain
  // would describe an element that was left out.
  EXPECT_EQ(r.Domains, 0);
  EXPECT_EQ(Val(PropsOf(1).Kind), 3);
  db.Surfaces().SetFlag(2, kFlagsSelected, true);
  r = ApplySurfaceValues(db, v);
  EXPECT_EQ(r.Count, 2);
  EXPECT_EQ(r.Domains, 1);
  EXPECT_EQ(Val(PropsOf(1).Kind), 4);
  EXPECT_FLOAT_EQ(Val(PropsOf(1).Thickness), 0.4f);
  EXPECT_EQ(Val(PropsOf(1).Material), 1);  // never the material
  EXPECT_EQ(Val(SurfaceOf(2).Material), 2);
}

// The thickness follows the surface in both cases. The concrete number follows only a concrete
// material: steel as material 2 leaves it at 1, and the new concrete sets it to 3.
TEST_F(SurfaceToolModel, ANewMaterialReachesTheReinforcementOnlyWhenItIsConcrete) {
  const int64_t s = Square(0, 0, 3);
  TReinforcementParamRec p{};
  p.Defined = 1;
  p.Concrete = 1;
  p.Thickness = 0.2f;
  db.Surfaces().Params().PutParams(s, p);
  TSurfaceValues v;
  v.Mode = 1;
  v.Material = 2;  // steel
  v.Thickness = 0.35f;
  ApplySurfaceValues(db, v);
  db.Surfaces().Params().GetParams(s, p);
  EXPECT_EQ(Val(p.Concrete), 1);
  EXPECT_FLOAT_EQ(Val(p.Thickness), 0.35f);
  TMaterialRec m{};
  m.Kind = mkConcrete;
  m.Name.Set("C30/37");
  db.Materials().AddMaterial(m);
  v.Material = 3;
  ApplySurfaceValues(db, v);
  db.Surfaces().Params().GetParams(s, p);
  EXPECT_EQ(Val(p.Concrete), 3);
}

// 0.2 and 0.2000001 differ by less than the list tells apart, so four elements give three entries.
// The unsorted input shows that the order comes from the list itself.
TEST_F(SurfaceToolModel, TheThicknessListIsSortedAndDistinct) {
  const float thicknesses[] = {0.3f, 0.2f, 0.2000001f, 0.25f};
  for (int k = 0; k < 4; ++k) {
    const int64_t s = Square(2.0 * k, 0, 3);
    TSurfaceRec r = SurfaceOf(s);
    r.Thickness = thicknesses[k];
    db.Surfaces().PutSurface(s, r);
  }
  Square(10, 0, 0);  // plain: no thickness
  const std::vector<double> list = ThicknessList(db);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_FLOAT_EQ(float(list[0]), 0.2f);
  EXPECT_FLOAT_EQ(float(list[1]), 0.25f);
  EXPECT_FLOAT_EQ(float(list[2]), 0.3f);
}

TEST_F(SurfaceToolModel, LoopsOfSelectedLinesBecomeSelectedDomainsButBarsOutlineNothing) {
  struct Case {
    const char* name;
    uint8_t kind;
    int32_t built;
  };
  const Case cases[] = {{"plain lines", lkPlain, 1}, {"ribs", lkRib, 1}, {"beams", lkBeam, 0}, {"trusses", lkTruss, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.Clear();
    Loop(0, 0, 4, 3, c.kind);
    const TDomainSurvey s = PrepareDomainSelection(db);
    // Plain lines and ribs can outline a domain, while beams and trusses build none. The new
    // domain has kind 0 and so starts in mode 0.
    EXPECT_EQ(s.Built, c.built);
    EXPECT_EQ(s.Result, c.built > 0);
    EXPECT_EQ(s.Mode(), 0);
    EXPECT_EQ(db.Domains().Count(), c.built);
    if (c.built) {
      EXPECT_TRUE(db.Domains().HasFlag(1, kFlagsSelected));
    }
    EXPECT_EQ(Val(PropsOf(1).Kind), 0);
  }
}

TEST_F(SurfaceToolModel, ASelectedHoleBecomesADomainAndTheHostKeepsItsOtherHoles) {
  Loop(0, 0, 10, 10);
  Loop(1, 1, 3, 3);
  Loop(5, 5, 7, 7);
  PrepareDomainSelection(db);
  // The lines are still selected after the domains are built, so they are released to keep them
  // out of the next step.
  db.Lines().SelectAll(false);
  db.Domains().SelectAll(false);
  ASSERT_EQ(db.Domains().Count(), 3);
  // The inner ones become openings of the outer one.
  db.Domains().SetFlag(2, kFlagsSelected, true);
  db.Domains().SetFlag(3, kFlagsSelected, true);
  // Both inner domains stop being domains of their own: three become one with two holes.
  EXPECT_EQ(MakeOpenings(db), 2);
  ASSERT_EQ(db.Domains().Count(), 1);
  EXPECT_EQ(db.Domains().HoleCount(1), 2);
  // Selecting hole 1 of domain 1 makes the next survey build a domain from it. The host drops from
  // two holes to one and stays unselected, so later values reach only the new domain.
  db.Domains().SetHoleFlag(1, 1, true, kFlagsSelected);
  const TDomainSurvey s = PrepareDomainSelection(db);
  EXPECT_EQ(s.Built, 1);
  EXPECT_EQ(db.Domains().Count(), 2);
  EXPECT_EQ(db.Domains().HoleCount(1), 1);
  EXPECT_TRUE(db.Domains().HasFlag(2, kFlagsSelected));
  EXPECT_FALSE(db.Domains().HasFlag(1, kFlagsSelected));
}

TEST_F(SurfaceToolModel, OpeningsFromALoopOfLinesCountOnce) {
  Loop(0, 0, 10, 10);
  PrepareDomainSelection(db);
  db.Lines().SelectAll(false);
  db.Domains().SelectAll(false);
  // The new lines lie inside the existing domain and are the only things selected, so the opening
  // must come from the loop alone.
  Loop(2, 2, 4, 4);
  EXPECT_EQ(MakeOpenings(db), 1);
  EXPECT_EQ(db.Domains().HoleCount(1), 1);
  db.Lines().SelectAll(false);
  // Without selected lines there is no outline left, so a repeated call adds nothing.
  EXPECT_EQ(MakeOpenings(db), 0);
}

TEST_F(SurfaceToolModel, SelectedDomainsAreSurveyedAndTakeTheGivenValues) {
  Loop(0, 0, 4, 3);
  Loop(5, 0, 9, 3);
  PrepareDomainSelection(db);
  TSurfaceValues v;
  v.Mode = 0;
  v.Kind = 3;
  v.Material = 1;
  v.Thickness = 0.25f;
  TElementApplyResult r = ApplyDomainValues(db, v);
  EXPECT_EQ(r.Count, 2);
  EXPECT_TRUE(r.Changed);
  EXPECT_EQ(r.Summary, "2x (C25/30; " + ProgramText(495) + "; " + texts::Qv(4, 0.25f, true) + ")");
  TDomainSurvey s = PrepareDomainSelection(db);
  EXPECT_EQ(s.Mode(), 1);
  // The summary code is not the stored kind: 4 is reported for domains that store kind 3.
  EXPECT_EQ(s.KindSummary, 4);
  EXPECT_EQ(s.Material, 1);
  EXPECT_FLOAT_EQ(s.Thickness, 0.25f);
  // Modify: only the thickness; the rest holds -1.
  TSurfaceValues only;
  only.Mode = 1;
  only.Thickness = 0.3f;
  // Only domain 1 takes the new thickness, which leaves 0.3 beside 0.25. With both selected again,
  // the survey reports -1 for the thickness but still one common kind.
  db.Domains().SetFlag(2, kFlagsSelected, false);
  ApplyDomainValues(db, only);
  EXPECT_FLOAT_EQ(Val(PropsOf(1).Thickness), 0.3f);
  EXPECT_EQ(Val(PropsOf(1).Kind), 3);
  EXPECT_FLOAT_EQ(Val(PropsOf(2).Thickness), 0.25f);
  db.Domains().SetFlag(2, kFlagsSelected, true);
  s = PrepareDomainSelection(db);
  EXPECT_EQ(s.KindSummary, 4);
  EXPECT_FLOAT_EQ(s.Thickness, -1);
}
