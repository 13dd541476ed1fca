/*
 * Drives the meshing of selected domains and checks that it either completes as one undo step or
 * leaves the tables as they were. The fixture builds slabs with an opening, and images of the
 * tables taken before and after a run show whether a trace remains. Each run gets an element step
 * on the database's undo manager, and a callback can take the mesher's place to show whether it is
 * called or to return an error code. Other checks cover the message texts, the reading of a stored
 * size and the mesh estimate.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "edit/elements/ElementStep.h"
#include "edit/elements/MeshCommand.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/DataBaseUndo.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/tests/ModelFixture.h"
#include "results/texts/TextContext.h"

namespace {

class MeshCommandModel : public ::testing::Test {
 public:
  void SetUp() override {
    OpenProgramTexts();
    CreateQuantityObjects();
    db.Create();
    // Positions in the tests count from this point, so 0 means that no step stands.
    db.UndoManager().Clear();
  }
  void TearDown() override {
    // Handlers set by a test capture locals of its body by reference, and those are gone by now,
    // so a later notice must not reach them.
    db.OnChangeNotify = nullptr;
    FreeQuantityObjects();
  }
  // Joins each new node to the next; the modulo closes the ring, so with four corners the last
  // line runs from the fourth node back to the first.
  TRegioPoliDataA Outline(const std::vector<std::array<double, 2>>& corners) {
    std::vector<int32_t> n;
    for (const auto& c : corners) n.push_back(int32_t(db.Nodes().AddNode({c[0], c[1], 0}, 0, false, 0)));
    TRegioPoliDataA edges;
    for (size_t k = 0; k < n.size(); ++k)
      edges.push_back({int32_t(fixture::AddLine(db, n[k], n[(k + 1) % n.size()], lkPlain)), 1});
    return edges;
  }
  // A selected 10 x 6 plate with a 2 x 2 opening, from x0.
  int64_t SlabWithOpening(double x0) {
    const int64_t d = fixture::AddDomain(db, Outline({{x0, 0}, {x0 + 10, 0}, {x0 + 10, 6}, {x0, 6}}), ekPlate);
    fixture::AddHole(db, d, Outline({{x0 + 4, 2}, {x0 + 4, 4}, {x0 + 6, 4}, {x0 + 6, 2}}));
    db.Changed({ckDomainSurfaces, ckLineDomains, ckTriangulations});
    db.Domains().SetFlag(d, kFlagsSelected, true);
    return d;
  }
  // Processes the listed changes first, so that pending updates do not show up as a difference
  // between two images.
  std::string Tables() {
    db.ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
    return fixture::TablesImage(db);
  }
  TKorvDataBase db;
};

}  // namespace

TEST_F(MeshCommandModel, MesherCodesBecomeTheirMessages) {
  const std::string br = "\n\r";
  // The 3 filled in is the domain number. Codes without a text of their own, such as 1400 and 11,
  // share text 1692 with the code itself filled in.
  const std::pair<int32_t, std::string> cases[] = {
      {1005, ProgramText(1699) + br + ProgramText(1698)},
      {1007, ProgramText(1699) + br + ProgramText(1698)},
      {1301, texts::Fmt(ProgramText(1702), 3) + br + ProgramText(1703)},
      {1302, texts::Fmt(ProgramText(1704), 3) + br + ProgramText(1698)},
      {1303, texts::Fmt(ProgramText(1704), 3) + br + ProgramText(1698)},
      {1401, texts::Fmt(ProgramText(1705), 3)},
      {1501, ProgramText(1700) + br + ProgramText(1701)},
      {1504, ProgramText(1700) + br + ProgramText(1701)},
      {1400, texts::Fmt(ProgramText(1692), 1400)},
      {1500, texts::Fmt(ProgramText(1692), 1500)},
      {11, texts::Fmt(ProgramText(1692), 11)},
  };
  for (const auto& [code, message] : cases) {
    EXPECT_EQ(MeshErrorMessage(code, 3), message) << code;
    // Both sides of the comparison above read the same text table, so an empty text would still
    // match; this asks for something beyond the line breaks.
    EXPECT_NE(message.find_first_not_of(br), std::string::npos) << code;
  }
  EXPECT_NE(MeshErrorMessage(1301, 3).find('3'), std::string::npos);
}

TEST_F(MeshCommandModel, AStoredSizeThatIsNoPositiveNumberReadsAsTheDefault) {
  // NaN fails every ordering comparison and infinity passes a plain test for greater than zero, so
  // each needs its own row.
  const std::pair<double, double> cases[] = {{0.25, 0.25},
                                             {0, 0.5},
                                             {-1, 0.5},
                                             {std::nan(""), 0.5},
                                             {std::numeric_limits<double>::infinity(), 0.5}};
  for (const auto& [stored, size] : cases) EXPECT_EQ(ReadMeshSize(stored), size) << stored;
}

TEST_F(MeshCommandModel, ASizeTooSmallIsRefusedBeforeAnythingIsDivided) {
  SlabWithOpening(0);
  const std::string before = Tables();
  // The estimate divides by an area taken from the squared size, and 1e-300 squared underflows to
  // 0, a zero divisor like 0 itself. 1e-7 would ask for about 1.3e16 elements.
  const double sizes[] = {1e-7, 1e-300, 0, std::nan("")};
  for (const double size : sizes) {
    TElementStep step(db.UndoManager(), "Meshing");
    bool driven = false;
    const TMeshingOutcome r = MeshSelectedDomains(db, step, size, [&](double, int32_t&, auto&, auto&) {
      driven = true;
      return 0;
    });
    EXPECT_TRUE(r.Refused) << size;
    EXPECT_FALSE(driven) << size;
    EXPECT_NE(r.Message.find(ProgramText(1698)), std::string::npos);
    EXPECT_FALSE(step.Open());
  }
  EXPECT_EQ(Tables(), before);
  EXPECT_EQ(db.UndoManager().Position(), 0);
  // A size the machine can hold but the given budget cannot.
  const TMeshEstimate e = EstimateMesh(db, 0.05, 1 << 20);
  EXPECT_FALSE(e.Fits);
  // The area is 10 x 6 less the 2 x 2 opening, 56, and an element counts as an equilateral
  // triangle of side 0.05, which gives about 51,730.
  EXPECT_NEAR(e.Elements, 56 / (0.0025 * std::sqrt(3.0) / 4), 1);
  EXPECT_TRUE(EstimateMesh(db, 0.5, 1 << 30).Fits);
}

TEST_F(MeshCommandModel, AMeshingIsOneUndoStep) {
  SlabWithOpening(0);
  const std::string before = Tables();
  {
    TElementStep step(db.UndoManager(), "Meshing");
    const TMeshingOutcome r = MeshSelectedDomains(db, step, 0.5);
    EXPECT_EQ(r.Code, 0);
    EXPECT_TRUE(r.Message.empty());
  }
  // The same estimate for size 0.5 is about 517 triangles, so 400 leaves room for the mesher's own
  // layout.
  EXPECT_GT(db.Surfaces().Count(), 400);
  EXPECT_EQ(db.UndoManager().Position(), 1);
  EXPECT_EQ(db.UndoManager().GetStepName(1), "Meshing");
  db.UndoManager().UndoStep();
  EXPECT_EQ(Tables(), before);
}

TEST_F(MeshCommandModel, AFaultInTheMiddleOfAMeshingRollsBackEveryDomain) {
  SlabWithOpening(0);
  SlabWithOpening(20);
  const std::string before = Tables();
  int notices = 0;
  // A first run without a fault counts the change notices, and its undo brings back the same
  // tables for the second run.
  db.OnChangeNotify = [&](TDBChangeSet&) { ++notices; };
  {
    TElementStep step(db.UndoManager(), "Meshing");
    ASSERT_EQ(MeshSelectedDomains(db, step, 0.5).Code, 0);
  }
  db.UndoManager().UndoStep();
  ASSERT_EQ(Tables(), before);
  ASSERT_GT(notices, 4);
  // The second domain's meshing throws halfway through the run.
  const int throwAt = notices / 2 + notices / 4;
  notices = 0;
  db.OnChangeNotify = [&](TDBChangeSet&) {
    // Equality makes the handler throw once; notices raised after that, while the run is rolled
    // back, pass.
    if (++notices == throwAt) throw std::runtime_error("out of memory");
  };
  {
    TElementStep step(db.UndoManager(), "Meshing");
    EXPECT_THROW(MeshSelectedDomains(db, step, 0.5), std::runtime_error);
    // Read while step is still in scope, so the rollback is the work of MeshSelectedDomains, which
    // also lets the exception through to its caller.
    EXPECT_FALSE(step.Open());
  }
  db.OnChangeNotify = nullptr;
  EXPECT_EQ(Tables(), before);
  EXPECT_EQ(db.Surfaces().Count(), 0);
  EXPECT_EQ(db.UndoManager().Position(), 0);  // no new step
}

TEST_F(MeshCommandModel, AMesherErrorRollsBackAndSelectsItsPlaces) {
  SlabWithOpening(0);
  const std::string before = Tables();
  TElementStep step(db.UndoManager(), "Meshing");
  const TMeshingOutcome r = MeshSelectedDomains(db, step, 0.5, [&](double, int32_t& domain, auto& lines, auto& nodes) {
    db.Nodes().AddNode({50, 50, 0}, 0, false, 0);  // what a run leaves before its error
    domain = 1;
    nodes = {1, 2, 99};  // 99: a node of the rolled-back run
    lines = {{5, 6}};
    return 1301;
  });
  EXPECT_EQ(r.Code, 1301);
  EXPECT_EQ(r.Message, MeshErrorMessage(1301, 1));
  EXPECT_EQ(Tables(), before);
  EXPECT_EQ(db.UndoManager().Position(), 0);
  // Comes after the rollback, so the reported numbers meet the restored tables: 8 nodes exist, and
  // 99 is passed over.
  SelectMeshFailures(db, r);
  std::vector<int64_t> lines, nodes;
  for (int64_t l = 1; l <= db.Lines().Count(); ++l)
    if (db.Lines().HasFlag(l, kFlagsSelected)) lines.push_back(l);
  for (int64_t n = 1; n <= db.Nodes().Count(); ++n)
    if (db.Nodes().HasFlag(n, kFlagsSelected)) nodes.push_back(n);
  EXPECT_EQ(nodes, (std::vector<int64_t>{1, 2}));
  // The reported pair's line (5-6), and the line whose two ends are selected (1-2).
  EXPECT_EQ(lines, (std::vector<int64_t>{1, 5}));
  // SlabWithOpening had selected the domain; showing the failure places takes that selection away.
  EXPECT_FALSE(db.Domains().HasFlag(1, kFlagsSelected));
}
