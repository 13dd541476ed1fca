// The curves of the nonlinear function diagram against a real nonlinear run
// of a shallow two-bar truss: every point is the stored node displacement,
// load factor or bar force of its increment behind the origin; the ranges
// hold the origin; a function that is not asked for keeps its points; the
// curves and the remembered choices never outlive their model or results.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "analysis/CalcWindow.h"
#include "analysis/tests/ModelRunTest.h"
#include "diagrams/NonlinearCurves.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ChangeSet.h"
#include "model/core/ResultQueries.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/RacsIgeObj.h"
#include "results/store/ResultSets.h"
#include "sections/SzelvenyRec.h"

namespace {

constexpr int32_t kArchIncrements = 6;
constexpr int32_t kArchApex = 2;

TAzonositasRec ArchHit(uint8_t kind, int32_t index) {
  TAzonositasRec h = EmptyHit();
  h.Kind = kind;
  h.Index = index;
  return h;
}

// Nodes 1 (0, 0, 0) and 3 (4, 0, 0) held, the apex 2 (2, 0, 0.2) held out
// of the plane; trusses 1-2 and 2-3; case 1 presses the apex down. Run by
// the nonlinear road in kArchIncrements increments.
class NonlinearCurvesTest : public ModelRunMessagesTest {
 protected:
  void SetUp() override {
    ModelRunMessagesTest::SetUp();
    for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{2, 0, 0.2}, TVector3{4, 0, 0}})
      db.Nodes().AddNode(p, 0, false, 0);
    db.Nodes().PutDofMask(1, kDofTranslations);
    db.Nodes().PutDofMask(2, 0x02);
    db.Nodes().PutDofMask(3, kDofTranslations);
    TMaterialRec m{};
    m.Name.Set("S235");
    m.Ex = 2.1e8;
    m.Poisson = 0.3;
    m.Density = 7850;
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("rod");
    s.A = 0.002;
    s.Iy = s.Iz = 1e-6;
    s.It = 2e-6;
    s.Width = s.Height = 0.05;
    db.Sections().AddSection(s);
    for (const auto& [a, b] : {std::pair{1, 2}, std::pair{2, 3}}) {
      const int64_t l = fixture::AddLine(db, a, b, lkTruss, 1);
      TLineAttrRec attr{};
      db.Lines().GetAttr(l, attr);
      attr.Section = 1;
      db.Lines().PutAttr(l, attr);
    }
    fixture::AddLoadCases(db, 1);
    TTeherRec down = fixture::MakeLoad(1, kArchApex, 1);
    SetLoadSingle(down, 17, -20.0f);
    db.Loads().Append(&down);
    ASSERT_TRUE(db.Save(folder.File("arch.kvs"), false));
    TSzamParamRec params = OneIncrementNonlinearParams(1);
    const int32_t increments = kArchIncrements;
    std::memcpy(reinterpret_cast<uint8_t*>(&params) + 22, &increments, 4);
    ASSERT_TRUE(db.ReopenForWrite());
    TCalcWindow w(db, params);
    const bool ok = w.Execute();
    db.ReopenCurrent();
    ASSERT_TRUE(ok) << RunMessage();
    ASSERT_TRUE(db.ResultSets());
    entry = db.ResultSets()->StatikaII->GetCaseEntry(1);
    ASSERT_GT(entry, 0);
    ASSERT_EQ(Set().GetResultCount(entry), kArchIncrements);
  }

  const TStatikaIIEredmObj& Set() const { return *db.ResultSets()->StatikaII; }
  float StoredFactor(int32_t r) const {
    TStepRec step{};
    EXPECT_TRUE(Set().GetIncrement(r, step));
    double f = 0;
    std::memcpy(&f, step.data() + 8, sizeof f);
    return float(f);
  }
  float StoredApexZ(int32_t r) const {
    TElmozdulasRec d{};
    EXPECT_TRUE(Set().Displacements[deNodes]->GetDisplacement(r, kArchApex, d));
    return d.v[2];
  }

  // Function 1: the apex's vertical displacement against the load factor;
  // function 2: the increment number against the force of truss 1.
  TCurveRequest LoadDisplacement() const {
    TCurveRequest q;
    q.Axes[caX1] = {ArchHit(qoNode, kArchApex), 3, kArchApex, "2"};
    q.Axes[caY1] = {EmptyHit(), kCurveLoadFactor, 0, ""};
    q.Axes[caX2] = {EmptyHit(), kCurveIncrementNumber, 0, ""};
    q.Axes[caY2] = {ArchHit(qoBarPoint, 1), 9, 0, "1"};
    q.Function1Valid = q.Function2Valid = q.Show1 = q.Show2 = true;
    return q;
  }

  ScratchFolder folder;
  int32_t entry = 0;
};

// Point for point what the run stored per increment, behind the origin.
TEST_F(NonlinearCurvesTest, CurvesAreTheStoredIncrementsBehindTheOrigin) {
  TNonlinearCurves c;
  c.Gather(db, entry, LoadDisplacement());
  ASSERT_EQ(c.Points1.size(), size_t(kArchIncrements + 1));
  ASSERT_EQ(c.Points2.size(), size_t(kArchIncrements + 1));
  EXPECT_EQ(c.Points1[0].X, 0.0f);
  EXPECT_EQ(c.Points1[0].Y, 0.0f);
  EXPECT_EQ(c.Points2[0].X, 0.0f);
  EXPECT_EQ(c.Points2[0].Y, 0.0f);
  float lowestZ = 0, highestForce = -1e30f, lowestForce = 1e30f;
  for (int32_t i = 1; i <= kArchIncrements; ++i) {
    SCOPED_TRACE(i);
    const int32_t r = Set().GetResultNumber(entry, i);
    EXPECT_EQ(c.Points1[size_t(i)].X, StoredApexZ(r));
    EXPECT_EQ(c.Points1[size_t(i)].Y, StoredFactor(r));
    EXPECT_EQ(c.Points2[size_t(i)].X, float(i));
    const float force = Set().TrussForces->GetForce(r, 1);
    EXPECT_EQ(c.Points2[size_t(i)].Y, force);
    lowestZ = std::min(lowestZ, StoredApexZ(r));
    highestForce = std::max(highestForce, force);
    lowestForce = std::min(lowestForce, force);
  }
  // The load grows in equal steps to the whole load; the apex goes down and
  // both bars are pressed.
  EXPECT_FLOAT_EQ(c.Points1[1].Y, 1.0f / kArchIncrements);
  EXPECT_FLOAT_EQ(c.Points1[kArchIncrements].Y, 1.0f);
  EXPECT_LT(lowestZ, 0.0f);
  EXPECT_LT(highestForce, 0.0f);
  // All-negative x and y ranges end at 0; positive ones start there.
  EXPECT_EQ(+c.X1Min, lowestZ);
  EXPECT_EQ(+c.X1Max, 0.0f);
  EXPECT_EQ(+c.Y1Min, 0.0f);
  EXPECT_EQ(+c.Y1Max, 1.0f);
  EXPECT_EQ(+c.X2Min, 0.0f);
  EXPECT_EQ(+c.X2Max, float(kArchIncrements));
  EXPECT_EQ(+c.Y2Min, lowestForce);
  EXPECT_EQ(+c.Y2Max, 0.0f);
  EXPECT_TRUE(c.Shown1 && c.Shown2 && c.Slider1On && c.Slider2On && c.NewData);
  EXPECT_EQ(c.Components, (std::array<int32_t, 4>{3, kCurveLoadFactor, kCurveIncrementNumber, 9}));
  EXPECT_EQ(c.Saved[caY2].ElementText, "1");
}

// The local components read the nonlinear increment (not a linear case of
// the same number): at a node without axes of its own, the global value.
TEST_F(NonlinearCurvesTest, LocalComponentsReadTheIncrement) {
  const int32_t r = Set().GetResultNumber(entry, kArchIncrements);
  float local = 0, global = 0;
  ASSERT_TRUE(NonlinearComponentValue(db, ArchHit(qoNode, kArchApex), 17, r, local));
  ASSERT_TRUE(NonlinearComponentValue(db, ArchHit(qoNode, kArchApex), 3, r, global));
  EXPECT_EQ(global, StoredApexZ(r));
  EXPECT_EQ(local, global);
}

// A function that is not asked for keeps its points and is not shown; an
// unchecked one is gathered but hidden; one increment gives two points.
TEST_F(NonlinearCurvesTest, OnlyTheAskedFunctionsChange) {
  TNonlinearCurves c;
  c.Gather(db, entry, LoadDisplacement());
  const TFv before = c.Points1;
  TCurveRequest second = LoadDisplacement();
  second.Function1Valid = false;
  second.Show2 = false;
  c.Gather(db, entry, second);
  ASSERT_EQ(c.Points1.size(), before.size());
  for (size_t k = 0; k < before.size(); ++k) EXPECT_EQ(c.Points1[k].X, before[k].X);
  EXPECT_FALSE(c.Shown1);
  EXPECT_FALSE(c.Shown2);
  EXPECT_EQ(c.Points2.size(), size_t(kArchIncrements));  // no origin when hidden
}

// Components without a value source: no bar component at a node or on a
// bar's line without a point along it, nothing for the ids between the groups; the
// load factor and the increment number always.
TEST_F(NonlinearCurvesTest, ValueSourcesFollowTheComponentAndTheLine) {
  struct TSourceCase {
    TAzonositasRec hit;
    int32_t component;
    bool has;
  };
  const TSourceCase cases[] = {
      {ArchHit(qoBarPoint, 1), 9, true},      {ArchHit(qoBarPoint3, 1), 37, true},
      {ArchHit(qoLine, 1), 9, false},         {ArchHit(qoNode, kArchApex), 9, false},
      {ArchHit(qoBarPoint, 5), 9, false},
      {ArchHit(qoNode, 1), 70, false},        {ArchHit(qoNode, 1), 114, false},
      {EmptyHit(), kCurveLoadFactor, true},   {EmptyHit(), kCurveIncrementNumber, true},
      {ArchHit(qoNode, 1), 16, true},
  };
  for (const TSourceCase& k : cases) {
    SCOPED_TRACE(k.component);
    EXPECT_EQ(CurveComponentHasSource(db, k.hit, k.component), k.has);
  }
  float v = 1;
  EXPECT_FALSE(NonlinearComponentValue(db, ArchHit(qoNode, 1), 80, 1, v));
  EXPECT_EQ(v, 0.0f);
}

// Closing the results or opening another model forgets the curves and the
// choices; a remembered pick of an entity the model no longer has is not
// used.
TEST_F(NonlinearCurvesTest, CurvesBelongToTheirModelAndResults) {
  TNonlinearCurves c;
  TCurveRequest q = LoadDisplacement();
  q.Axes[caX2].Hit = ArchHit(qoNode, 9);
  c.Gather(db, entry, q);
  EXPECT_TRUE(c.SavedChoiceFits(db, caX1));
  EXPECT_TRUE(c.SavedChoiceFits(db, caY2));
  EXPECT_FALSE(c.SavedChoiceFits(db, caX2));
  c.Follow(db);
  EXPECT_FALSE(c.Points1.empty());

  TKorvDataBase other;
  other.Create();
  c.Follow(other);
  EXPECT_TRUE(c.Points1.empty() && c.Points2.empty());
  EXPECT_FALSE(c.HasSaved || c.Shown1 || c.Shown2);

  c.Gather(db, entry, LoadDisplacement());
  db.FreeResultSets();
  c.Follow(db);
  EXPECT_TRUE(c.Points1.empty());
  EXPECT_FALSE(c.SavedChoiceFits(db, caX1));

  // Results made anew (as a new run makes them) may sit where the old ones
  // were: the curves go all the same.
  db.CreateResultSets();
  c.Gather(db, entry, LoadDisplacement());
  db.Changed({ckModified});
  db.FreeResultSets();
  db.CreateResultSets();
  c.Follow(db);
  EXPECT_TRUE(c.Points1.empty());
}

// Without increments the shown function is the origin alone on ranges of 0.
TEST_F(NonlinearCurvesTest, NoIncrementsGiveTheOriginOnZeroRanges) {
  TNonlinearCurves c;
  c.Gather(db, 0, LoadDisplacement());
  ASSERT_EQ(c.Points1.size(), 1u);
  EXPECT_EQ(+c.X1Min, 0.0f);
  EXPECT_EQ(+c.X1Max, 0.0f);
  EXPECT_EQ(+c.Y2Min, 0.0f);
  EXPECT_EQ(+c.Y2Max, 0.0f);
}

// Each axis is formatted by the quantity of its component's group.
TEST(NonlinearCurveUnits, ComponentsTakeTheirGroupsQuantity) {
  const bool made = !GetQuantityObject(28);
  if (made) CreateQuantityObjects();
  struct TUnitCase {
    int32_t component;
    int32_t kind;  // displacement 28, rotation 29, force 30, moment 31, line force 32, line moment 33,
                   // surface force 34, stress 35, angle 3
  };
  const TUnitCase cases[] = {{1, 28}, {4, 29}, {8, 29}, {9, 30}, {68, 30}, {15, 31}, {18, 32}, {21, 33},
                             {29, 3}, {37, 35}, {42, 30}, {45, 31}, {50, 32}, {53, 33}, {58, 34},
                             {95, 3}, {96, 35}, {250, 28}, {251, 28}, {80, 28}};
  for (const TUnitCase& k : cases) {
    SCOPED_TRACE(k.component);
    EXPECT_EQ(CurveComponentUnit(k.component), GetQuantityObject(k.kind));
  }
  if (made) FreeQuantityObjects();
}

}  // namespace
