/*
 * Checks which loads the preparation takes for a run and how many lines it counts for each solver
 * block. SetUp stores a fixed set of loads in two cases, and a test may add loads, masses, a
 * combination or prescribed values. Collect then builds a new window and preparation for the given
 * run type, case and parameter bytes, and returns the counts. It leaves both objects in place, so
 * that a test can also look at the stored loads, the chains and the pass flags. The model has to
 * be changed before Collect is called.
 */
#include <gtest/gtest.h>

#include "analysis/CalcWindow.h"
#include "analysis/SzamElokObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/KorvError.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "loads/data/LoadRecords.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "analysis/tests/PlateModel.h"

namespace {

// Two plate quadrilaterals and a membrane triangle, a beam and a truss
// beside them, one support; loads of every block on them.
class LoadCollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    db.Create();
    BuildPlatesAndMembrane(db);
    beam = int32_t(fixture::AddLine(db, 1, 3, lkBeam));
    truss = int32_t(fixture::AddLine(db, 3, 7, lkTruss));
    TSupportRec s{};
    s.Node = 1;
    s.Kind = 1;
    db.Supports().AddSupport(s);
    fixture::AddLoadCases(db, 2);

    // Nine loads go into case 1 and one into case 2, ten in all. What the entity number refers to
    // depends on the kind: 1 is a node here, a surface or a support further down.
    Load(1, 2, 1);
    Load(1, beam, 3);
    Load(1, beam, 20, [](TTeherRec& r) { SetLoadByte(r, 37, 1); });
    Load(1, truss, 20);
    Load(1, truss, 10);
    Load(1, 1, 15);
    Load(1, 3, 18);
    Load(1, 1, 17, [](TTeherRec& r) {
      SetLoadByte(r, 109, 1);
      SetLoadByte(r, 111, 1);
    });
    Load(1, 1, 30);
    Load(2, 3, 1);
  }

  // A template parameter cannot be deduced from a default argument, so Edit needs a default type
  // as well; the empty lambda captures nothing and converts to that function pointer.
  template <class Edit = void (*)(TTeherRec&)>
  void Load(int32_t loadCase, int32_t entity, uint8_t kind, Edit edit = [](TTeherRec&) {}) {
    TTeherRec r = fixture::MakeLoad(loadCase, entity, kind);
    edit(r);
    db.Loads().Append(&r);
  }

  // Only the node is filled in and the mass values stay zero; the tests count mass records, not
  // their size.
  void Mass(int32_t node) {
    TTomegRec m{};
    m.Node = node;
    db.Masses().Append(&m);
  }

  // Collects the loads of a run of the type on the case (0: none), with the
  // parameter bytes given set.
  TLoadCounts Collect(uint8_t type, int32_t chosen, std::initializer_list<int> bytes = {}) {
    TSzamParamRec params{};
    params.Type = type;
    params.CaseId = chosen;
    for (const int b : bytes) reinterpret_cast<uint8_t*>(&params)[b] = 1;
    window = std::make_unique<TCalcWindow>(db, params);
    window->FillModelCopies();
    prep = std::make_unique<TSzamElokObj>(*window);
    prep->CollectEntities();
    prep->CollectLoads();
    // Returned by value, so the counts stay valid after another Collect replaces the preparation.
    return prep->Counts;
  }

  TKorvDataBase db;
  int32_t beam = 0, truss = 0;
  std::unique_ptr<TCalcWindow> window;
  std::unique_ptr<TSzamElokObj> prep;
};

TEST_F(LoadCollectionTest, EveryBlockCountsTheLoadsItsWriterTakes) {
  struct Case {
    const char* what;
    uint8_t type;
    int32_t chosen;
    std::vector<int32_t> counts;  // nodal 1 and 2, beam, truss, rib, membrane q/t, plate q/t, edge, support
    int64_t stored;
  };
  // The linear run's three nodal lines are the nodal loads of cases 1 and 2 and the support
  // displacement. The buckling run has one: it leaves out case 2, and the displacement counts only
  // among the support loads.
  const Case cases[] = {
      // Both cases; the support displacement is a nodal line too.
      {"linear", 0, 0, {3, 0, 2, 2, 0, 0, 1, 1, 0, 2, 1}, 10},
      // The second case alone.
      {"nonlinear case 2", 1, 2, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"buckling case 1", 4, 1, {1, 0, 2, 2, 0, 0, 1, 1, 0, 2, 1}, 9},
  };
  for (const Case& c : cases) {
    const TLoadCounts n = Collect(c.type, c.chosen);
    // Compared by position, so this order has to match that of the expected lists.
    const std::vector<int32_t> got = {n.NodalLines1, n.NodalLines2, n.BeamLoads, n.TrussLoads, n.RibLoads,
                                      n.MembraneQuadLoads, n.MembraneTriangleLoads, n.PlateQuadLoads,
                                      n.PlateTriangleLoads, n.EdgeLoads, n.SupportLoads};
    EXPECT_EQ(got, c.counts) << c.what;
    EXPECT_EQ(window->Calc.LoadStore.Count(), c.stored) << c.what;
    if (c.type != 0) {
      // A run on a single case stores its loads under case 1 whatever the chosen number, as the
      // row for case 2 shows.
      for (int64_t i = 1; i <= window->Calc.LoadStore.Count(); ++i) {
        TTeherRec r{};
        window->Calc.LoadStore.Get(i, &r);
        EXPECT_EQ(Val(r.Case), 1) << c.what;
      }
    }
  }
  // The chains point back at the loads of their entity.
  Collect(0, 0);
  const TCalcModelStores& s = window->Calc;
  // The chains are indexed by the entity's own number, without an offset.
  EXPECT_EQ(s.LineLoads[size_t(beam)].size(), 2u);
  EXPECT_EQ(s.LineLoads[size_t(truss)].size(), 2u);
  EXPECT_EQ(s.SurfaceLoads[1].size(), 2u);
  EXPECT_EQ(s.SupportLoads[1].size(), 1u);
}

TEST_F(LoadCollectionTest, AShellTakesItsPointLoadsInBothBlocks) {
  // As a plate, surface 1 had its surface load counted in the plate block; as a shell it has that
  // load in the membrane block, and only the added point load counts in both.
  TSurfaceRec r = db.Surfaces().Surface(1);
  r.Kind = ekShell;
  db.Surfaces().Put(1, &r);
  Load(1, 1, 18);
  const TLoadCounts n = Collect(0, 0);
  EXPECT_EQ(n.MembraneQuadLoads, 2);  // the surface load and the point load
  EXPECT_EQ(n.PlateQuadLoads, 1);     // only the point load
}

TEST_F(LoadCollectionTest, ACombinationIsAnalysedAsOneScaledCase) {
  TTeherKombRec comb{};
  // Only the first case gets a factor, so the single load of case 2 contributes nothing.
  comb.Factors[0] = 1.5;
  db.Combinations().AddCombination(comb, ctUser);
  // The model has two load cases, so number 3 selects the first combination.
  const TLoadCounts n = Collect(1, 3);
  // The first case's loads, scaled into the combination's case and then taken as case 1.
  EXPECT_EQ(window->Calc.LoadStore.Count(), 9);
  EXPECT_EQ(n.NodalLines1, 2);
  EXPECT_EQ(n.BeamLoads, 2);
  // The preparation's own store keeps the ten original loads beside the nine scaled ones, while
  // the window's store holds just the nine for the run.
  EXPECT_EQ(prep->LoadStore.Count(), 19);
}

TEST_F(LoadCollectionTest, VibrationWithoutACaseWritesTheMasses) {
  Mass(2);
  Mass(3);
  struct Case {
    uint8_t type;
    std::initializer_list<int> bytes;
    int32_t nodal1, nodal2;
    bool masses1, masses2, weights1, self1, self2;
  };
  // The two masses give two nodal lines in the pass that uses them: the first for type 2, the
  // second for type 3. With bytes 36 and 38 set, type 3 also fills the first pass with two weight
  // lines and turns self weight on in both.
  const Case cases[] = {
      {2, {}, 2, 0, true, false, false, false, false},
      {2, {38}, 2, 0, true, false, false, true, false},
      {3, {}, 0, 2, false, true, false, false, false},
      {3, {36, 38}, 2, 2, false, true, true, true, true},
  };
  for (const Case& c : cases) {
    const TLoadCounts n = Collect(c.type, 0, c.bytes);
    EXPECT_EQ(n.NodalLines1, c.nodal1) << int(c.type);
    EXPECT_EQ(n.NodalLines2, c.nodal2) << int(c.type);
    EXPECT_EQ(prep->MassesPass1, c.masses1) << int(c.type);
    EXPECT_EQ(prep->MassesPass2, c.masses2) << int(c.type);
    EXPECT_EQ(prep->WeightsPass1, c.weights1) << int(c.type);
    EXPECT_EQ(prep->SelfWeightPass1, c.self1) << int(c.type);
    EXPECT_EQ(prep->SelfWeightPass2, c.self2) << int(c.type);
    // With no case chosen, none of the ten loads from SetUp enters the run.
    EXPECT_EQ(window->Calc.LoadStore.Count(), 0);
  }
}

TEST_F(LoadCollectionTest, PrescribedValuesAreNodalLinesOfAStaticRun) {
  TNodeAttrRec a{};
  db.Nodes().GetAttr(4, a);
  a.Prescribed[2] = -0.01f;
  db.Nodes().PutAttr(4, a);
  // The three nodal lines of the linear run plus one for the prescribed value. The buckling run
  // below stays at its single line.
  EXPECT_EQ(Collect(0, 0).NodalLines1, 4);
  EXPECT_EQ(Collect(4, 1).NodalLines1, 1);
}

TEST_F(LoadCollectionTest, ALoadOnAMissingEntityIsRefusedNamingIt) {
  Load(2, 99, 3);
  try {
    Collect(0, 0);
    ADD_FAILURE() << "accepted";
  } catch (const EKorvError& e) {
    // The message carries 11, the load's place after the ten from SetUp, and 2, its case.
    EXPECT_EQ(std::string(e.what()), FormatTextArgs(ProgramText(12606), {"11", "2"}));
  }
}

}  // namespace
