// The component lists of the result pages: what the model, the result
// file's blocks, the case and its kind let a page offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/ChangeSet.h"
#include "model/properties/DBTamaszObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "results/texts/ResultComponents.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TextHelpers.h"
#include "results/texts/tests/TextsModelFixture.h"

namespace {

// A list as lines: titles by their text, components as "#id" with their
// depth marks.
std::vector<std::string> ComponentLines(const std::vector<TResultComponentItem>& items) {
  std::vector<std::string> lines;
  for (const TResultComponentItem& item : items) {
    // An Id of 0 marks a title row. Its text is kept whole, so a title that is itself indented
    // keeps its depth mark in the result.
    if (item.Id == 0) {
      lines.push_back(item.Text);
      continue;
    }
    // The leading underscores are the depth: a text with two of them and Id 87 becomes "__#87". A
    // component's text must hold some other character, or depth becomes npos and building the
    // string throws.
    const size_t depth = item.Text.find_first_not_of('_');
    lines.push_back(std::string(depth, '_') + "#" + std::to_string(item.Id));
  }
  return lines;
}

// Tests first put geometry into the model and zero-filled blocks into the result file, then call
// List, which creates the result sets and turns the built list into comparable lines. Blocks have
// to be written before List is called.
class ResultComponentsTest : public TextsTest {
 protected:
  // Lines of the kinds along x, with results of displacements and bar
  // forces in the result file.
  void Bars(const std::vector<uint8_t>& kinds) {
    int32_t n = 0;
    Node(0, 0, 0);
    for (const uint8_t kind : kinds) {
      Node(++n, 0, 0);
      fixture::AddLine(db, n, n + 1, kind);
    }
    // All three blocks are written whatever the kinds, so a list for trusses alone must leave out
    // the beam components because of the model's lines, not because a block is absent.
    Block(rblk::kNodeDisplacements, 24);
    Block(rblk::kTrussForces, 4);
    Block(rblk::kBeamForces, 28);
  }
  void Block(uint16_t id, int32_t bytes) {
    const std::vector<uint8_t> zeros(size_t(bytes), 0);
    db.ResultFile()->WriteBlock(id, zeros.data(), bytes);
  }
  std::vector<std::string> List(int32_t listKind, int32_t set, int32_t caseId, uint8_t caseKind) {
    // The sets are created again on every call, because tests add, rewrite and delete blocks
    // between two lists.
    db.CreateResultSets();
    return ComponentLines(BuildResultComponents(db, listKind, set, caseId, caseKind));
  }
  // Both ends are included, and the lines come in by value, so calls can be chained to join
  // several ranges. Run({}, 125, 129) gives "_#125" to "_#129".
  static std::vector<std::string> Run(std::vector<std::string> lines, int32_t first, int32_t last) {
    for (int32_t id = first; id <= last; ++id) lines.push_back("_#" + std::to_string(id));
    return lines;
  }
};

TEST_F(ResultComponentsTest, BarsOfEachKindOfferTheirForcesAndStresses) {
  struct TCase {
    const char* name;
    std::vector<uint8_t> kinds;
    uint8_t caseKind;
  };
  const std::string D = P(2888), F = P(2889), S = P(2890);
  const TCase cases[] = {
      {"trusses only: the axial force and three stresses", {lkTruss, lkTruss}, 0},
      {"a beam: six forces, five stresses", {lkTruss, lkBeam}, 0},
      {"the envelope hides the resultants 7 and 8", {lkTruss}, 1},
  };
  // Builds the whole expected page from the last id of each group: list(8, 14, 41) is the
  // displacements 1 to 8, the forces 9 to 14 and the stresses 37 to 41, each under its title.
  auto list = [&](int32_t lastDisplacement, int32_t lastForce, int32_t lastStress) {
    std::vector<std::string> v = Run({D}, 1, lastDisplacement);
    v.push_back(F);
    v = Run(v, 9, lastForce);
    v.push_back(S);
    return Run(v, 37, lastStress);
  };
  // Paired with cases by index, so the two arrays must keep the same order.
  const std::vector<std::string> expected[] = {list(8, 9, 39), list(8, 14, 41), list(6, 9, 39)};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Bars numbers its nodes from 1, so each pass needs a fresh model.
    db.Create();
    Bars(cases[i].kinds);
    EXPECT_EQ(List(rlStatic, 1, 1, cases[i].caseKind), expected[i]);
  }
}

TEST_F(ResultComponentsTest, AnInfluenceCaseOffersItsThreeComponentsAlone) {
  Bars({lkBeam});
  TTeherEsetRec r{};
  // The record is read first so that only its type changes when it is put back.
  db.LoadCases().GetLoadCase(1, r);
  r.Type = ctInfluence;
  db.LoadCases().Put(1, &r);
  const std::vector<TResultComponentItem> items = BuildResultComponents(db, rlStatic, 1, 1, 0);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].Text, P(2887));
  // Item 0 is the title, so component k stands at k + 1 with the ids 15, 16 and 17.
  for (int k = 0; k < 3; ++k) {
    std::string label;
    GetResultLabel(15 + k, true, db.LoadCases().GetInfluenceComponent(1), label);
    EXPECT_EQ(items[size_t(k + 1)], (TResultComponentItem{"_" + ExpandLetterEscapes(label, false), 15 + k}));
  }
  // As an envelope the case is no influence line: the displacements come.
  EXPECT_EQ(ComponentLines(BuildResultComponents(db, rlStatic, 1, 1, 3))[0], P(2888));
  // The design pages offer nothing for it.
  EXPECT_TRUE(BuildResultComponents(db, rlConcreteDesign, 1, 1, 0).empty());
  EXPECT_TRUE(BuildResultComponents(db, rlSteelDesign, 1, 1, 0).empty());
}

// A plate with nonlinear results: the surface spring moduli only for a
// case whose stored parameters say it has them.
TEST_F(ResultComponentsTest, NonlinearSurfaceSpringsOnlyWhereTheCaseHasThem) {
  // The nodes lie at (0,0), (1,0), (0,1) and (1,1), which is why the surface takes its corners as
  // 1, 2, 4, 3: in plain number order the outline would cross itself.
  for (int32_t k = 0; k < 4; ++k) Node(k % 2, k / 2, 0);
  fixture::AddSurface(db, {1, 2, 4, 3}, {}, ekPlate, 0, 0.2f);
  Block(rblk::kSmoothedSurfaceForces, 288);
  Block(rblk::kSmoothedSurfaceForcesII, 288);
  const int32_t index[2] = {1, 1};
  db.ResultFile()->WriteBlock(rblk::kResultIndexII, index, 8);
  Block(rblk::kStepsII, rblk::kStepBytes);
  std::vector<uint8_t> params(rblk::kParamBytes, 0);
  const int32_t caseId = 1;
  // Copied as bytes because the offset into the byte buffer need not be aligned for an int32_t.
  // The id must match the case passed to List below.
  std::memcpy(&params[rblk::kParamCaseId], &caseId, 4);
  struct TCase {
    const char* name;
    uint8_t flagged;
    bool stale;  // the materials changed since the run
    uint8_t caseKind;
    bool shown;
  };
  for (const TCase& c : {TCase{"without", 0, false, 0, false}, TCase{"with", 1, false, 0, true},
                         TCase{"with, the materials changed since", 1, true, 0, false},
                         TCase{"with, as an envelope: no component, no title", 1, false, 1, false}}) {
    SCOPED_TRACE(c.name);
    // One model serves all four passes, so the changes are cleared before the stale case adds its
    // own.
    db.ClearChanges(TDBChangeSet::Range(ckAllResults, ckGoverning));
    if (c.stale) db.PendingChanges.Include(ckMaterialResults);
    params[rblk::kParamFlagged] = c.flagged;
    db.ResultFile()->WriteBlock(rblk::kNonlinearParams, params.data(), int32_t(params.size()));
    const std::vector<std::string> lines = List(rlStatic, 2, caseId, c.caseKind);
    const auto title = std::find(lines.begin(), lines.end(), P(4242));
    EXPECT_EQ(title != lines.end(), c.shown);
    if (title != lines.end()) {
      // Comparing up to the end of the list also requires the spring moduli to be the last group.
      EXPECT_EQ(std::vector<std::string>(title + 1, lines.end()), (std::vector<std::string>{"_#169", "_#170"}));
    }
    // The plate's forces are there in both.
    EXPECT_NE(std::find(lines.begin(), lines.end(), P(2891)), lines.end());
  }
}

// Supports offer the components they hold; the resultants 48 and 49 only
// for one result. Surface forces come in runs by element kind.
TEST_F(ResultComponentsTest, SupportsAndSurfaceKindsChooseTheirComponents) {
  Bars({lkBeam});
  TSupportRec s{};
  s.Kind = skGlobal;
  s.Node = 1;
  // Of the six components only 42 and 44 are expected for these two stiffnesses, with 48 added for
  // a single result.
  s.Stiffness[0] = s.Stiffness[2] = 1e10;  // x and z only
  db.Supports().AddSupport(s);
  Block(rblk::kSupportForces, 24);
  // Collects the lines below a title up to the next one without a depth mark. Indented titles
  // inside the group are therefore collected too.
  auto after = [](const std::vector<std::string>& lines, const std::string& title) {
    std::vector<std::string> v;
    auto it = std::find(lines.begin(), lines.end(), title);
    for (++it; it < lines.end() && it->front() == '_'; ++it) v.push_back(*it);
    return v;
  };
  const std::vector<std::string> one = List(rlStatic, 1, 1, 0), envelope = List(rlStatic, 1, 1, 3);
  EXPECT_EQ(after(one, P(2896)), (std::vector<std::string>{"_#42", "_#44", "_#48"}));
  EXPECT_EQ(after(envelope, P(2896)), (std::vector<std::string>{"_#42", "_#44"}));

  // A membrane and a plate, then the plate alone.
  for (int32_t k = 0; k < 6; ++k) Node(k % 3, 5 + k / 3, 0);
  // Six nodes were just added, so the first of them is Count() - 5: with the two nodes from Bars
  // the count is 8 and first is 3.
  const int32_t first = int32_t(db.Nodes().Count()) - 5;
  fixture::AddSurface(db, {first, first + 1, first + 4, first + 3}, {}, ekPlaneStress, 0, 0.2f);
  fixture::AddSurface(db, {first + 1, first + 2, first + 5, first + 4}, {}, ekPlate, 0, 0.2f);
  Block(rblk::kSmoothedSurfaceForces, 2 * 288);
  std::vector<std::string> both = Run({}, 18, 26);
  both = Run(both, 27, 36);
  EXPECT_EQ(after(List(rlStatic, 1, 1, 0), P(2891)), both);
  TSurfaceRec r = db.Surfaces().Surface(1);
  r.Kind = ekPlate;
  db.Surfaces().PutSurface(1, r);
  db.Changed({ckSurfaceElements});
  // With both surfaces plates, 18 to 20, 27 to 29, 33 and 34 drop out of the full run of 18 to 36.
  std::vector<std::string> plate = Run({}, 21, 26);
  plate = Run(plate, 30, 32);
  plate = Run(plate, 35, 36);
  const std::vector<std::string> plates = List(rlStatic, 1, 1, 0);
  EXPECT_EQ(after(plates, P(2891)), plate);
  EXPECT_EQ(after(plates, P(1461)), Run({}, 125, 129));
  // Three layers of nine stresses, a level deeper.
  const std::vector<std::string> stresses = after(plates, P(2892));
  // Three layer titles and 27 components make 30 lines. Titles stand at 0, 10 and 20, so the ids
  // run from 87 at index 1 to 113 at index 29.
  ASSERT_EQ(stresses.size(), 30u);
  EXPECT_EQ(stresses[0], "_" + P(2893));
  EXPECT_EQ(stresses[1], "__#87");
  EXPECT_EQ(stresses[29], "__#113");
  // The smoothed copy kept by the elements' corners offers the same.
  db.ResultFile()->DeleteBlock(rblk::kSmoothedSurfaceForces);
  // The other smoothed block is deleted first, so the unchanged list has to come from this one.
  Block(rblk::kSmoothedSurfaceCorners, 2 * 128);
  EXPECT_EQ(after(List(rlStatic, 1, 1, 0), P(2891)), plate);
}

TEST_F(ResultComponentsTest, TheModePagesListTheirEightComponentsWithoutTitle) {
  const std::vector<TResultComponentItem> vibration = BuildResultComponents(db, rlVibration, 1, 1, 0);
  const std::vector<TResultComponentItem> buckling = BuildResultComponents(db, rlBuckling, 1, 1, 0);
  ASSERT_EQ(vibration.size(), 8u);
  ASSERT_EQ(buckling.size(), 8u);
  // The ids run from 171 to 178 for vibration and from 69 to 76 for buckling. Having no title
  // above them, the texts carry no depth mark.
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(vibration[size_t(k)].Id, 171 + k);
    EXPECT_EQ(buckling[size_t(k)].Id, 69 + k);
    EXPECT_NE(vibration[size_t(k)].Text.front(), '_');
  }
  // A list kind of 9 gives an empty list rather than an error.
  EXPECT_TRUE(BuildResultComponents(db, 9, 1, 1, 0).empty());
}

}  // namespace
