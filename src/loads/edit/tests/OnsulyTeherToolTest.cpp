// The self-weight load tool: one load per selected truss, beam, rib,
// loadable surface element and domain of the current case, in the order
// lines, surfaces, domains; nothing for springs, gaps, plain lines and
// plain surfaces; never a second one in the same case; an undo step only
// when something was appended; a cancelled selection writes nothing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "loads/edit/OnsulyTeherLoads.h"
#include "loads/edit/OnsulyTeherTaszk.h"
#include "loads/edit/tests/PlateShellDesktop.h"
#include "model/domains/DBRegioObj.h"
#include "ui/views/Views.h"

namespace {

class SelfWeightToolTest : public PlateShellDesktop {
 protected:
  int64_t Bar(uint8_t kind, bool selected = true) {
    const double y = double(Db().Lines().Count()) + 10;
    const int32_t a = int32_t(Db().Nodes().AddNode(TVector3{0, y, 0}, 0, false, 0));
    const int32_t b = int32_t(Db().Nodes().AddNode(TVector3{4, y, 0}, 0, false, 0));
    const int64_t line = fixture::AddLine(Db(), a, b, kind);
    Db().Lines().SetFlag(line, kFlagsSelected, selected);
    return line;
  }
  void Run() { ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TOnsulyTeherTaszk>(kLevelTool))); }
  // (kind, entity) of every load from the first on.
  std::vector<std::pair<int, int64_t>> Loads(int64_t from = 1) {
    std::vector<std::pair<int, int64_t>> out;
    for (int64_t i = from; i <= Db().Loads().Count(); ++i) {
      const TTeherRec r = Record(i);
      out.emplace_back(r.Kind, Val(r.Entity));
      EXPECT_EQ(LoadSingle(r, 9), 1.0f);
    }
    return out;
  }
  using Loaded = std::vector<std::pair<int, int64_t>>;
};

}  // namespace

TEST_F(SelfWeightToolTest, EachEligibleEntityGetsOneLoadInOrder) {
  const int64_t beam1 = Bar(lkBeam), beam2 = Bar(lkBeam), rib = Bar(lkRib), truss = Bar(lkTruss);
  Bar(lkSpring);
  Bar(lkGap);
  Bar(lkPlain);
  Square(ekPlain, 0);
  const int64_t plate = Square(ekPlate, 2);
  Run();
  EXPECT_EQ(Loads(), (Loaded{{9, beam1}, {9, beam2}, {21, rib}, {13, truss}, {15, plate}}));
  EXPECT_EQ(UndoName(), ProgramText(63));
  EXPECT_EQ(Db().Lines().SelectedCount(), 0);
  desktop->UndoStep();
  EXPECT_EQ(Db().Loads().Count(), 0);
}

// A second use on the same selection appends nothing and leaves no step.
TEST_F(SelfWeightToolTest, NoneTwiceInACaseAndNoEmptyStep) {
  const int64_t beam = Bar(lkBeam);
  Run();
  ASSERT_EQ(Db().Loads().Count(), 1);
  Db().Lines().SetFlag(beam, kFlagsSelected, true);
  Run();
  EXPECT_EQ(Db().Loads().Count(), 1);
  EXPECT_EQ(UndoDepth(), 1);
  // Another case gets its own.
  fixture::AddLoadCases(Db(), 2);
  desktop->ActiveView()->CaseId = 2;
  Db().Lines().SetFlag(beam, kFlagsSelected, true);
  Run();
  ASSERT_EQ(Db().Loads().Count(), 2);
  EXPECT_EQ(Val(Record(2).Case), 2);
  EXPECT_EQ(UndoDepth(), 2);
}

TEST_F(SelfWeightToolTest, ASelectedDomainLoadsItsElementsToo) {
  const int64_t e1 = Square(ekShell, 0, 0, 0, false), e2 = Square(ekShell, 2, 0, 0, false);
  const int64_t d = DomainOver(ekShell, {e1, e2});
  Run();
  EXPECT_EQ(Loads(), (Loaded{{15, e1}, {15, e2}, {25, d}}));
}

TEST_F(SelfWeightToolTest, NothingSelectedAsksForASelectionAndACancelWritesNothing) {
  const int64_t beam = Bar(lkBeam, false);
  int asked = 0;
  bool answer = false;
  TaskHooks().SelectObjectsModal = [&](int32_t prompt, const TObjKindSet&) {
    EXPECT_EQ(prompt, 4629);
    ++asked;
    if (answer) Db().Lines().SetFlag(beam, kFlagsSelected, true);
    return answer;
  };
  Run();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Db().Loads().Count(), 0);
  EXPECT_FALSE(desktop->CanUndo());
  answer = true;
  Run();
  EXPECT_EQ(Loads(), (Loaded{{9, beam}}));
}
