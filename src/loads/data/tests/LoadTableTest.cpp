// The load table, cases, groups, masses and parameter sets keep counts, references and the results map right through adding, replacing, deleting and copying, and a model file saved before they existed opens with every load.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "loads/data/DBSzamParamList.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/DBErrorList.h"
#include "model/tests/ForcedThreadsReset.h"
#include "model/tests/ModelFixture.h"

namespace {

TTeherRec Load(int32_t loadCase, uint8_t kind, int32_t entity, float value = 10) {
  TTeherRec r{};
  r.Case = loadCase;
  r.Kind = kind;
  r.Entity = entity;
  SetLoadSingle(r, 9, value);
  return r;
}

int32_t CaseLoadCount(TKorvDataBase& db, int64_t c) {
  TTeherEsetRec r;
  db.LoadCases().GetLoadCase(c, r);
  return r.LoadCount;
}

void AddCases(TKorvDataBase& db, int n) {
  for (int k = 2; k <= n; ++k) {
    TTeherEsetRec c{};
    TDBTeherEsetObj::SetCaseName(c, "C" + std::to_string(k));
    db.LoadCases().AddCase(c);
  }
}

class LoadTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    fixture::BuildGrid(db, 3, 3);
    for (int64_t i = 1; i <= db.Surfaces().Count(); ++i) db.Surfaces().SurfaceRef(i).Kind = ekPlate;
    beam = int32_t(fixture::AddLine(db, 1, 9, lkBeam));
    truss = int32_t(fixture::AddLine(db, 3, 7, lkTruss));
    rib = int32_t(fixture::AddLine(db, 2, 8, lkRib));
  }
  TKorvDataBase db;
  int32_t beam = 0, truss = 0, rib = 0;
};

}  // namespace

TEST_F(LoadTableTest, AddingSnapsBarPositionsAndCountsTheCase) {
  TTeherRec r = Load(1, 3, beam);
  SetLoadSingle(r, 33, 5e-7f);
  TTeherRec ribLoad = Load(1, 23, rib);
  SetLoadSingle(ribLoad, 33, 5e-7f);
  db.Loads().AddLoad(r);
  db.Loads().AddLoad(ribLoad);
  TTeherRec back;
  db.Loads().GetLoad(1, back);
  EXPECT_EQ(LoadSingle(back, 33), 0.0f);
  db.Loads().GetLoad(2, back);
  EXPECT_EQ(LoadSingle(back, 33), 5e-7f);
  EXPECT_EQ(CaseLoadCount(db, 1), 2);
  EXPECT_EQ(db.Loads().Flags().Count(), 2);
}

TEST_F(LoadTableTest, ReplacingWithAnEqualLoadChangesNothingAndRaisesNoNotice) {
  db.Loads().AddLoad(Load(1, 1, 4));
  db.ClearChanges(TDBChangeSet::Range(0, 79));
  EXPECT_FALSE(db.Loads().SetLoad(1, Load(1, 1, 4)));
  EXPECT_TRUE(db.PendingChanges.Empty());
  EXPECT_TRUE(db.Loads().SetLoad(1, Load(1, 1, 4, 20)));
  EXPECT_TRUE(db.PendingChanges.Has(ckModified));
  EXPECT_EQ(+db.LoadCases().MapEntry(1).Changed, 1);
}

TEST_F(LoadTableTest, DeletingLoadsLowersTheCountsOfLiveCasesOnly) {
  AddCases(db, 2);
  db.Loads().AddLoad(Load(1, 1, 1));
  db.Loads().AddLoad(Load(2, 1, 2));
  db.Loads().AddLoad(Load(2, 1, 3));
  db.Loads().SetSelected(3, true);
  db.Loads().DeleteLoads({1, 2});
  EXPECT_EQ(CaseLoadCount(db, 1), 0);
  EXPECT_EQ(CaseLoadCount(db, 2), 1);
  ASSERT_EQ(db.Loads().Count(), 1);
  EXPECT_TRUE(db.Loads().IsSelected(1));  // the flag words follow the records
  // A load whose case is gone changes no count.
  TTeherRec stray = Load(7, 1, 1);
  db.Loads().Put(2, &stray);
  db.Loads().Flags().AddZero();
  db.Loads().DeleteLoads({2});
  EXPECT_EQ(CaseLoadCount(db, 2), 1);
}

// A deletion that asks about some kinds asks about every load of them and
// every load of no case, wherever it lies in a table of many pieces of
// work, and about nothing else; asked about nothing, it leaves every load.
TEST_F(LoadTableTest, ADeletionOfKindsAsksAboutTheirLoadsAndThoseOfNoCaseOnly) {
  struct TAsked {
    const char* what;
    int64_t at;  // where the one load of kind 5 or of no case lies, 0: none
    int32_t loadCase;
    uint8_t kind;
  };
  constexpr int64_t kLoads = 140000;
  const TAsked table[] = {
      {"no load asked", 0, 1, 1},          {"the first of kind 5", 1, 1, 5},
      {"the last of kind 5", kLoads, 1, 5}, {"one of no case past a piece", 65537, 0, 1},
      {"one of a case beyond them", 131072, 3, 1},
  };
  AddCases(db, 2);
  for (const TAsked& c : table) {
    SCOPED_TRACE(c.what);
    std::vector<TTeherRec> loads;
    for (int64_t i = 1; i <= kLoads; ++i) {
      const bool odd = i == c.at;
      loads.push_back(Load(odd ? c.loadCase : int32_t(1 + i % 2), odd ? c.kind : 1, int32_t(1 + i % 9), float(i)));
    }
    db.Loads().Clear();
    db.Loads().AddLoads(loads);
    std::vector<int64_t> asked;
    db.Loads().DeleteMarkedOfKinds(nullptr, [&](int64_t i, TTeherRec&, void*) {
      asked.push_back(i);
      return false;
    }, LoadKinds({5}));
    EXPECT_EQ(asked, c.at == 0 ? std::vector<int64_t>{} : std::vector<int64_t>{c.at});
    ASSERT_EQ(db.Loads().Count(), kLoads);
    TTeherRec r;
    for (int64_t i = 1; i <= kLoads; i += 9973) {
      db.Loads().GetLoad(i, r);
      ASSERT_EQ(std::memcmp(&r, &loads[size_t(i - 1)], sizeof r), 0) << i;
    }
  }
}

// The renumbering of entities moves the loads of the kinds named to their
// new entities and marks those that lost theirs: 2 for the kinds held
// apart, 1 for the others; loads of other kinds keep their entity unmarked.
TEST_F(LoadTableTest, RenumberedEntitiesMarkTheLoadsThatLostTheirsByKind) {
  struct TCase {
    uint8_t kind;
    int32_t entity;
    int32_t renumbered;  // expected
    uint8_t mark;        // expected
  };
  const TCase cases[] = {
      {15, 1, 0, 1}, {15, 2, 1, 0}, {34, 1, 0, 2}, {34, 3, 2, 0}, {1, 1, 1, 0}, {17, 9, 0, 1}, {34, 9, 0, 2},
  };
  // Entity 1 goes, 2 becomes 1, 3 becomes 2; 9 lies beyond the map.
  const std::vector<int32_t> to = {0, 0, 1, 2};
  for (const TCase& c : cases) db.Loads().AddLoad(Load(1, c.kind, c.entity));
  const std::vector<uint8_t> marks = db.Loads().RenumberEntities(LoadKinds({15, 17, 34}), to, LoadKinds({34}));
  ASSERT_EQ(marks.size(), std::size(cases) + 1);
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(k + 1);
    TTeherRec r;
    db.Loads().GetLoad(int64_t(k + 1), r);
    EXPECT_EQ(r.Entity, cases[k].renumbered);
    EXPECT_EQ(marks[k + 1], cases[k].mark);
  }
}

// A look ahead of a change in place is asked only of loads of the table, each
// at most once and before its own change, and the loads come out as the
// change alone leaves them: on tables shorter than the stretch ahead, of one
// piece and of several.
TEST_F(LoadTableTest, ALookAheadOfAChangeInPlaceSeesOnlyLoadsNotYetChanged) {
  for (const int64_t n : {int64_t(3), int64_t(40), int64_t(65536), int64_t(70001)}) {
    SCOPED_TRACE(n);
    TDBTeherObj& loads = db.Loads();
    loads.Clear();
    std::vector<TTeherRec> held;
    for (int64_t i = 1; i <= n; ++i) held.push_back(Load(1, 1, int32_t(i)));
    loads.AddLoads(held);
    std::vector<std::atomic<int>> asked(size_t(n) + 1);
    std::atomic<int64_t> astray{0};
    const std::vector<uint8_t> marks = loads.ChangeInPlace(
        [](int64_t i, TTeherRec& r) -> uint8_t {
          if (i % 3 == 0) r.Entity = -r.Entity;
          return uint8_t(i % 2);
        },
        [&](const TTeherRec& r) {
          // A load already changed, or a record outside the table.
          if (r.Entity < 1 || r.Entity > n || r.Case != 1 || r.Kind != 1) ++astray;
          else ++asked[size_t(r.Entity)];
        });
    EXPECT_EQ(astray.load(), 0);
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(), [](const std::atomic<int>& a) { return a.load() > 1; }), 0);
    const auto askedOnce = std::count_if(asked.begin(), asked.end(), [](const std::atomic<int>& a) { return a.load() > 0; });
    if (n > 40) {
      EXPECT_GT(askedOnce, 0);
    }
    ASSERT_EQ(marks.size(), size_t(n) + 1);
    for (int64_t i = 1; i <= n; ++i) {
      TTeherRec r;
      loads.GetLoad(i, r);
      if (r.Entity != (i % 3 == 0 ? -i : i) || marks[size_t(i)] != i % 2) {
        ADD_FAILURE() << "load " << i << " holds " << r.Entity << ", marked " << int(marks[size_t(i)]);
        break;
      }
    }
  }
}

// While a census of the kinds held is open, a load of a kind the table did
// not hold (or of no case) that comes in by any of the table's ways is seen
// by the next deletion of its kind, and a kind that went is looked for in
// the table again: on a table of a few loads and on one of many pieces.
TEST_F(LoadTableTest, AnOpenCensusOfKindsSeesEveryLoadThatComesIn) {
  constexpr uint8_t kHeld = 1, kNew = 5;
  const TLoadKinds asked = LoadKinds({kNew});
  struct TWay {
    const char* what;
    void (*bring)(TDBTeherObj& loads);
  };
  const TWay ways[] = {
      {"added", [](TDBTeherObj& l) { l.AddLoad(Load(1, kNew, 2)); }},
      {"added with others", [](TDBTeherObj& l) { l.AddLoads({Load(2, kHeld, 3), Load(1, kNew, 2)}); }},
      {"put", [](TDBTeherObj& l) { l.PutLoad(2, Load(1, kNew, 2)); }},
      {"set", [](TDBTeherObj& l) { l.SetLoad(2, Load(1, kNew, 2)); }},
      {"stored as a record",
       [](TDBTeherObj& l) {
         const TTeherRec r = Load(2, kNew, 2);
         l.Put(l.Count(), &r);
       }},
      {"appended as a record",
       [](TDBTeherObj& l) {
         const TTeherRec r = Load(2, kNew, 2);
         l.Append(&r);
       }},
      {"rewritten by a deletion's test",
       [](TDBTeherObj& l) {
         l.DeleteMarkedByRecord(nullptr, [](int64_t i, TTeherRec& r, void*) {
           if (i == 2) r.Kind = kNew;
           return false;
         });
       }},
      {"rewritten in place",
       [](TDBTeherObj& l) {
         l.ChangeInPlace([](int64_t i, TTeherRec& r) -> uint8_t {
           if (i == 2) r.Kind = kNew;
           return 0;
         });
       }},
      {"of no case", [](TDBTeherObj& l) { l.AddLoad(Load(3, kHeld, 2)); }},
  };
  AddCases(db, 2);
  TDBTeherObj& loads = db.Loads();
  for (const int64_t size : {int64_t(4), int64_t(70000)}) {
    for (const TWay& way : ways) {
      SCOPED_TRACE(std::string(way.what) + " among " + std::to_string(size));
      loads.Clear();
      std::vector<TTeherRec> held;
      for (int64_t i = 1; i <= size; ++i) held.push_back(Load(1 + int32_t(i % 2), kHeld, 1 + int32_t(i % 9)));
      loads.AddLoads(held);
      loads.OpenKindCensus();
      EXPECT_FALSE(loads.HoldsLoadsOfKinds(asked, true));
      const int64_t none = loads.DeleteMarkedOfKinds(nullptr, [](int64_t, TTeherRec&, void*) { return true; }, asked);
      EXPECT_EQ(none, 0);
      way.bring(loads);
      EXPECT_TRUE(loads.HoldsLoadsOfKinds(asked, true));
      const int64_t count = loads.Count();
      const int64_t gone = loads.DeleteMarkedOfKinds(nullptr, [](int64_t, TTeherRec&, void*) { return true; }, asked);
      EXPECT_EQ(gone, 1);
      EXPECT_EQ(loads.Count(), count - 1);
      EXPECT_FALSE(loads.HoldsLoadsOfKinds(asked, true));
      loads.CloseKindCensus();
    }
  }
}

// A deletion in place keeps the loads between those that go in their order,
// each with what the test changed in it and with its own flag word, wherever
// the loads that go lie: first, last, alone, in runs or every other one, and
// on any number of threads. In a pattern, 'x' goes, '.' stays (the test
// doubles its value) and 'o' is a load of a kind the test is not asked
// about; deleted by number, the loads marked 'x' go and the others stay as
// they were.
TEST_F(LoadTableTest, ADeletionInPlaceKeepsTheLoadsBetweenThoseThatGoInOrder) {
  struct TPattern {
    const char* what;
    std::string marks;
  };
  // Once tens of thousands have gone, the loads after them move in
  // stretches shared out on threads.
  std::string many(40000, 'x');
  for (int k = 0; k < 70000; ++k) many += k % 3 == 0 ? 'x' : k % 7 == 0 ? 'o' : '.';
  const TPattern table[] = {
      {"none go", "........."},     {"all go", "xxxxxxxxx"},         {"the first goes", "x........"},
      {"the last goes", "........x"}, {"one in the middle", "....x...."}, {"every other", "x.x.x.x.x"},
      {"runs", "..xxx..xx.."},      {"runs at both ends", "xx.....xx"}, {"among others", "o.x.oxo.xo"},
      {"unasked between", "xoox.xo"}, {"many, then every third", many},
  };
  AddCases(db, 2);
  const fixture::TForcedThreadsReset restore;
  for (const int32_t threads : {1, 3, 8}) {
    solver::ForcedThreadCount = threads;
    for (const TPattern& c : table) {
      // 0: every load asked, 1: asked by kind, 2: deleted by number (nothing changed).
      for (const int way : {0, 1, 2}) {
        const bool ofKinds = way == 1, byNumber = way == 2;
        SCOPED_TRACE(std::string(c.what) + (ofKinds ? ", asked by kind" : byNumber ? ", by number" : "") + " on " +
                     std::to_string(threads) + " threads");
        const std::string marks = c.marks;
        db.Loads().Clear();
        for (size_t k = 0; k < marks.size(); ++k) {
          const int32_t i = int32_t(k + 1);
          db.Loads().AddLoad(Load(1 + i % 2, marks[k] == 'o' ? 5 : 1, i, float(i)));
          db.Loads().SetSelected(i, i % 3 == 0);
        }
        const int32_t before[3] = {0, CaseLoadCount(db, 1), CaseLoadCount(db, 2)};
        auto test = [&](int64_t i, TTeherRec& r, void*) {
          if (marks[size_t(i - 1)] == 'x') return true;
          SetLoadSingle(r, 9, 2 * LoadSingle(r, 9));
          return false;
        };
        std::vector<int64_t> numbers;
        for (size_t k = 0; k < marks.size(); ++k)
          if (marks[k] == 'x') numbers.push_back(int64_t(k + 1));
        const int64_t count = db.Loads().Count();
        if (byNumber) db.Loads().DeleteLoads(numbers);
        const int64_t gone = byNumber  ? count - db.Loads().Count()
                             : ofKinds ? db.Loads().DeleteMarkedByRecordOfKinds(nullptr, test, LoadKinds({1}))
                                       : db.Loads().DeleteMarkedByRecord(nullptr, test);
        // Expected: the loads not marked, in their order; a load of an unasked
        // kind keeps its value only when the test is limited to kinds.
        std::vector<int32_t> kept;
        int32_t lost[3] = {0, 0, 0};
        for (size_t k = 0; k < marks.size(); ++k)
          if (marks[k] != 'x') kept.push_back(int32_t(k + 1));
          else ++lost[1 + (k + 1) % 2];
        EXPECT_EQ(gone, int64_t(marks.size() - kept.size()));
        ASSERT_EQ(db.Loads().Count(), int64_t(kept.size()));
        ASSERT_EQ(db.Loads().Flags().Count(), int64_t(kept.size()));
        for (size_t k = 0; k < kept.size(); ++k) {
          const int32_t i = kept[k];
          TTeherRec r;
          db.Loads().GetLoad(int64_t(k + 1), r);
          EXPECT_EQ(r.Entity, i);
          const bool unchanged = byNumber || (ofKinds && marks[size_t(i - 1)] == 'o');
          EXPECT_EQ(LoadSingle(r, 9), unchanged ? float(i) : float(2 * i)) << i;
          EXPECT_EQ(db.Loads().IsSelected(int64_t(k + 1)), i % 3 == 0) << i;
        }
        EXPECT_EQ(CaseLoadCount(db, 1), before[1] - lost[1]);
        EXPECT_EQ(CaseLoadCount(db, 2), before[2] - lost[2]);
      }
    }
  }
}

// Loads deleted by number, anywhere in a table of many pieces of work: the
// cases lose them, the notices name what went (the derived data for a
// domain load, the nonlinear results for a bar load with a position) and a
// polygon piece's polygon is laid again as when a test picks the same loads.
TEST_F(LoadTableTest, LoadsDeletedByNumberRaiseTheNoticesOfWhatWent) {
  struct TCase {
    const char* what;
    uint8_t kind;
    int32_t loadCase;
    bool loadData, nonlinear;
  };
  const TCase table[] = {
      {"a nodal load", 1, 1, false, false},
      {"a bar load with a position", 3, 2, false, true},
      {"a domain load", 25, 1, true, false},
      {"a load of no case", 25, 0, true, false},
      {"a polygon piece", 34, 2, false, false},
  };
  AddCases(db, 2);
  constexpr int32_t kLoads = 140000;  // more than two pieces of 65 536
  for (const TCase& c : table) {
    for (const int way : {0, 1}) {
      SCOPED_TRACE(std::string(c.what) + (way == 0 ? ", by number" : ", by a test"));
      db.Loads().Clear();
      db.Loads().Polygons().Clear();
      int32_t polygon = 0;
      for (int32_t i = 1; i <= kLoads; ++i) {
        // The load asked about at the end of the first piece, and nodal loads elsewhere.
        const bool special = i == 65536 || i == kLoads;
        TTeherRec r = special ? Load(c.loadCase, c.kind, 1, float(i)) : Load(1 + i % 2, 1, i % 9 + 1, float(i));
        if (special && c.kind == 34) {
          TPoliListRec head{};
          std::memcpy(head.Load, &r, sizeof r);
          polygon = int32_t(db.Loads().Polygons().Add(&head));
          SetLoadInt(r, 42, polygon);
        }
        db.Loads().AddLoad(r);
      }
      const int32_t before[3] = {0, CaseLoadCount(db, 1), CaseLoadCount(db, 2)};
      const int64_t polygons = db.Loads().Polygons().Count();
      db.ClearChanges(TDBChangeSet::Range(0, 79));
      // Every third load from the middle of the first piece on, and the
      // special one at its end.
      std::vector<int64_t> numbers;
      int32_t lost[3] = {0, 0, 0};
      for (int64_t i = 30000; i <= kLoads; i += 3) numbers.push_back(i);
      numbers.push_back(65536);
      for (const int64_t i : numbers) {
        TTeherRec r;
        db.Loads().GetLoad(i, r);
        if (r.Case >= 1 && r.Case <= 2) ++lost[r.Case];
      }
      if (way == 0) {
        db.Loads().DeleteLoads(numbers);
      } else {
        std::vector<uint8_t> goes(kLoads + 1, 0);
        for (const int64_t i : numbers) goes[size_t(i)] = 1;
        db.Loads().DeleteLoadsWhere([&](int64_t i, const TTeherRec&) { return goes[size_t(i)] != 0; });
      }
      std::vector<int64_t> distinct(numbers);
      std::sort(distinct.begin(), distinct.end());
      distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
      EXPECT_EQ(db.Loads().Count(), kLoads - int64_t(distinct.size()));
      EXPECT_EQ(CaseLoadCount(db, 1), before[1] - lost[1]);
      EXPECT_EQ(CaseLoadCount(db, 2), before[2] - lost[2]);
      EXPECT_TRUE(db.PendingChanges.Has(ckModified));
      EXPECT_EQ(db.PendingChanges.Has(ckLoadData), c.loadData);
      EXPECT_EQ(db.PendingChanges.Has(ckNonlinearResults), c.nonlinear);
      // The polygon of the piece that went goes with it; the other stays.
      EXPECT_EQ(db.Loads().Polygons().Count(), c.kind == 34 ? polygons - 1 : polygons);
      // The loads kept, in order, by their values.
      std::vector<float> kept;
      for (int32_t i = 1; i <= kLoads; ++i)
        if (!std::binary_search(distinct.begin(), distinct.end(), int64_t(i))) kept.push_back(float(i));
      ASSERT_EQ(db.Loads().Count(), int64_t(kept.size()));
      size_t wrong = 0;
      for (size_t k = 0; k < kept.size(); ++k) {
        TTeherRec r;
        db.Loads().GetLoad(int64_t(k + 1), r);
        wrong += LoadSingle(r, 9) != kept[k];
      }
      EXPECT_EQ(wrong, 0u);
    }
  }
}

// A deletion limited to marked loads asks only about those of them whose kind
// it names or that have no case, in order, and keeps every other load as
// it is; the marks may stop short of the table.
TEST_F(LoadTableTest, ADeletionOfMarkedLoadsAsksOnlyAboutThoseMarked) {
  struct TWay {
    const char* what;
    bool byRecord;
  };
  for (const TWay& way : {TWay{"copied for the test", false}, TWay{"asked in place", true}}) {
    SCOPED_TRACE(way.what);
    db.Loads().Clear();
    for (int32_t i = 1; i <= 10; ++i) db.Loads().AddLoad(Load(i == 7 ? 0 : 1, i % 2 ? 1 : 5, i));
    std::vector<uint8_t> marked(8, 0);  // loads 1 .. 7 only
    for (const int i : {1, 2, 3, 7}) marked[size_t(i)] = 1;
    std::vector<int64_t> asked;
    auto test = [&](int64_t i, TTeherRec&, void*) {
      asked.push_back(i);
      return true;
    };
    if (way.byRecord) db.Loads().DeleteMarkedByRecordOnly(marked, test);
    else db.Loads().DeleteMarkedOfKindsOnly(marked, test, LoadKinds({1}));
    // In place every marked load is asked; copied, only those of kind 1 or of no case.
    EXPECT_EQ(asked, way.byRecord ? std::vector<int64_t>({1, 2, 3, 7}) : std::vector<int64_t>({1, 3, 7}));
    std::vector<int32_t> left;
    TTeherRec r;
    for (int64_t i = 1; i <= db.Loads().Count(); ++i) {
      db.Loads().GetLoad(i, r);
      left.push_back(r.Entity);
    }
    EXPECT_EQ(left, way.byRecord ? std::vector<int32_t>({4, 5, 6, 8, 9, 10})
                                 : std::vector<int32_t>({2, 4, 5, 6, 8, 9, 10}));
  }
}

TEST_F(LoadTableTest, DeletingACaseMovesLaterLoadsDownAndDropsItsResults) {
  AddCases(db, 4);
  for (int32_t c = 1; c <= 4; ++c) db.Loads().AddLoad(Load(c, 1, c));
  db.LoadCases().ResetMap();
  db.LoadCases().DeleteCase(2);
  ASSERT_EQ(db.LoadCases().Count(), 3);
  EXPECT_EQ(db.LoadCases().CaseName(2), "C3");
  ASSERT_EQ(db.Loads().Count(), 3);
  TTeherRec r;
  for (int64_t i = 1; i <= 3; ++i) {
    db.Loads().GetLoad(i, r);
    EXPECT_EQ(r.Case, i) << i;
    EXPECT_EQ(CaseLoadCount(db, i), 1);
  }
  EXPECT_EQ(+db.LoadCases().MapEntry(2).Current, 0);
  EXPECT_EQ(+db.LoadCases().MapEntry(3).Current, 2);
  EXPECT_EQ(+db.LoadCases().MapEntry(4).Current, 3);
}

TEST_F(LoadTableTest, DeletingACaseKeepsEachLoadsSelectionAndPolygon) {
  AddCases(db, 3);
  // Cases 3, 2, 1, 3, 2, 1, ...: each a nodal load, a polyline piece on
  // a polygon of its own, and every fourth load selected.
  for (int32_t k = 0; k < 12; ++k) {
    const int32_t c = 3 - k % 3;
    TTeherRec r = Load(c, 1, k % 9 + 1, float(k));
    if (k % 2 == 1) {
      r = Load(c, 34, 1, float(k));
      TPoliListRec head{};
      std::memcpy(head.Load, &r, sizeof r);
      SetLoadInt(r, 42, int32_t(db.Loads().Polygons().Add(&head)));
    }
    const int64_t i = db.Loads().AddLoad(r);
    db.Loads().SetSelected(i, k % 4 == 0);
  }
  db.LoadCases().DeleteCase(2);
  ASSERT_EQ(db.Loads().Count(), 8);
  EXPECT_EQ(db.Loads().Flags().Count(), 8);
  // Two polygons of case 2 gone; the others numbered 1..4 in order.
  ASSERT_EQ(db.Loads().Polygons().Count(), 4);
  TTeherRec r;
  int32_t polygon = 0;
  int64_t i = 0;
  for (int32_t k = 0; k < 12; ++k) {
    if (3 - k % 3 == 2) continue;
    ++i;
    db.Loads().GetLoad(i, r);
    EXPECT_EQ(LoadSingle(r, 9), float(k)) << k;
    EXPECT_EQ(r.Case, k % 3 == 0 ? 2 : 1) << k;
    EXPECT_EQ(db.Loads().IsSelected(i), k % 4 == 0) << k;
    if (k % 2 == 1) {
      EXPECT_EQ(LoadInt(r, 42), ++polygon) << k;
    }
  }
  EXPECT_EQ(CaseLoadCount(db, 1), 4);
  EXPECT_EQ(CaseLoadCount(db, 2), 4);
}

TEST_F(LoadTableTest, DeletingTheOnlyCaseLeavesTheDefaultCase) {
  db.Loads().AddLoad(Load(1, 1, 1));
  db.LoadCases().DeleteCase(1);
  ASSERT_EQ(db.LoadCases().Count(), 1);
  EXPECT_EQ(db.LoadCases().CaseName(1), "1");  // no text table in the tests
  EXPECT_EQ(CaseLoadCount(db, 1), 0);
  EXPECT_EQ(db.Loads().Count(), 0);
}

TEST_F(LoadTableTest, CopyingACaseScalesItsLoadsAndGivesPolygonPiecesAPolygonOfTheirOwn) {
  AddCases(db, 5);
  TTeherRec piece = Load(1, 32, 1, 2);
  SetLoadInt(piece, 42, 1);
  TPoliListRec head{};
  std::memcpy(head.Load, &piece, sizeof piece);
  const int64_t p = db.Loads().Polygons().Add(&head);
  const TVector3 vertices[2] = {{0, 0, 0}, {2, 0, 0}};
  db.Loads().Polygons().AddSubItems(p, 2, vertices);
  db.Loads().AddLoad(piece);
  db.Loads().AddLoad(Load(1, 9, beam, 1));

  db.LoadCases().CopyCaseLoads(1, 1, 2.0);
  EXPECT_EQ(db.Loads().Count(), 2);
  db.LoadCases().CopyCaseLoads(1, 7, 3.0);
  ASSERT_EQ(db.LoadCases().Count(), 6);
  EXPECT_EQ(CaseLoadCount(db, 6), 2);
  TTeherRec r;
  db.Loads().GetLoad(3, r);
  EXPECT_EQ(r.Case, 6);
  EXPECT_EQ(LoadSingle(r, 9), 6.0f);
  EXPECT_EQ(LoadInt(r, 42), 2);
  db.Loads().GetLoad(4, r);
  EXPECT_EQ(LoadSingle(r, 9), 3.0f);  // a self weight takes the factor itself
  ASSERT_EQ(db.Loads().Polygons().Count(), 2);
  EXPECT_EQ(db.Loads().Polygons().GetSubCount(2), 2);
  db.Loads().Polygons().GetItem(2, &head);
  std::memcpy(&r, head.Load, sizeof r);
  EXPECT_EQ(r.Case, 6);
  EXPECT_EQ(LoadSingle(r, 9), 6.0f);
}

TEST_F(LoadTableTest, DeletingThePolygonOfACasesPiecesTakesEveryPieceAndThePolygon) {
  AddCases(db, 2);
  for (int32_t c = 1; c <= 2; ++c) {
    TTeherRec piece = Load(c, 34, 1);
    TPoliListRec head{};
    std::memcpy(head.Load, &piece, sizeof piece);
    const int32_t p = int32_t(db.Loads().Polygons().Add(&head));
    SetLoadInt(piece, 42, p);
    db.Loads().AddLoad(piece);
    piece.Entity = 2;
    db.Loads().AddLoad(piece);
  }
  db.Loads().DeletePolygonLoadsOfCase(1);
  ASSERT_EQ(db.Loads().Count(), 2);
  EXPECT_EQ(db.Loads().Polygons().Count(), 1);
  TTeherRec r;
  db.Loads().GetLoad(1, r);
  EXPECT_EQ(r.Case, 2);
  EXPECT_EQ(LoadInt(r, 42), 1);  // renumbered with its polygon
  EXPECT_EQ(CaseLoadCount(db, 1), 0);
}

TEST_F(LoadTableTest, InvalidLoadsAreDroppedOnceWithTheirNumber) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const TTeherRec loads[] = {
      Load(1, 12, beam),     // a truss kind on a beam
      Load(3, 1, 1),         // a case that does not exist
      Load(1, 1, 99),        // a node that does not exist
      Load(1, 1, 2, nan),    // a value that is not a number
      Load(1, 4, truss),     // a beam kind on a truss
      Load(1, 21, rib),      // kept
      Load(1, 12, truss),    // kept
      Load(1, 26, 1),        // kept
  };
  for (const TTeherRec& r : loads) db.Loads().AddLoad(r);
  db.Errors().Clear();
  EXPECT_EQ(db.Loads().RemoveInvalidLoads(), 5);
  EXPECT_EQ(db.Loads().Count(), 3);
  ASSERT_EQ(db.Errors().Count(), 1);
  EXPECT_EQ(CaseLoadCount(db, 1), 3);
}

TEST_F(LoadTableTest, EqualConcentratedForcesDrawAtTheEqualSizeOffset) {
  for (int32_t n = 1; n <= 3; ++n) {
    TTeherRec r = Load(1, 1, n);
    SetLoadSingle(r, 13, 10);
    db.Loads().AddLoad(r);
  }
  db.LoadCases().ComputeLoadDrawingScales();
  TLoadDrawingScaleRec s;
  db.LoadCases().GetDrawingScale(1, s);
  EXPECT_EQ(s.Offset[0], 71.0f);
  EXPECT_EQ(s.Scale[0], 0.0f);
  EXPECT_FALSE(db.PendingChanges.Has(ckLoadExtremes));
}

TEST_F(LoadTableTest, EntityDeletionsCarryTheLoadsAlong) {
  db.Loads().AddLoad(Load(1, 1, 9));
  db.Loads().AddLoad(Load(1, 1, 1));
  TTeherRec edges = Load(1, 17, 1);
  SetLoadByte(edges, 109, 1);
  db.Loads().AddLoad(edges);
  db.Nodes().DeleteNodes(1);
  ASSERT_EQ(fixture::Inconsistency(db, false), "");
  TTeherRec r;
  bool sawNode = false;
  for (int64_t i = 1; i <= db.Loads().Count(); ++i) {
    db.Loads().GetLoad(i, r);
    if (r.Kind == 1) {
      EXPECT_EQ(r.Entity, 8);  // node 9 is node 8 now
      sawNode = true;
    }
  }
  EXPECT_TRUE(sawNode);
}

// A file written before the load tables existed kept the load blocks as
// bytes at their places; it opens with every load, and saves them unchanged.
TEST(LoadFileTest, AFileSavedBeforeOpensWithEveryLoadAndSavesItAgainUnchanged) {
  TKorvDataBase writer;
  writer.Create();
  fixture::BuildGrid(writer, 3, 3);
  TPackedFile old;
  old.Create();
  writer.WriteSections(old, nullptr, kWholeModelMask, false);
  // The blocks as an earlier save kept them: two cases, three loads, a polygon.
  TTeherEsetRec cases[2]{};
  TDBTeherEsetObj::SetCaseName(cases[0], "Dead");
  TDBTeherEsetObj::SetCaseName(cases[1], "Live");
  cases[0].LoadCount = 2;
  cases[1].LoadCount = 1;
  TTeherRec loads[3] = {Load(1, 1, 5, 12.5f), Load(1, 26, 1, -3), Load(2, 34, 3, 4)};
  SetLoadInt(loads[2], 42, 1);
  const uint16_t flags[3] = {0, kFlagsSelected, 0};
  TPoliListRec polygon{};
  std::memcpy(polygon.Load, &loads[2], sizeof loads[2]);
  polygon.First = 1;
  polygon.Count = 2;
  polygon.Normal = {0, 0, 1};
  const TVector3 vertices[2] = {{0, 0, 0}, {1, 1, 0}};
  const TModalCaseRec modal{};
  old.WriteBlock(kLoadBlock, loads, int32_t(sizeof loads));
  old.WriteBlock(kLoadFlagBlock, flags, int32_t(sizeof flags));
  old.WriteBlock(kLoadPolygonBlock, &polygon, int32_t(sizeof polygon));
  old.WriteBlock(kLoadPolygonVertexBlock, vertices, int32_t(sizeof vertices));
  old.WriteBlock(kLoadCaseBlock, cases, int32_t(sizeof cases));
  old.WriteBlock(kModalCaseBlock, &modal, 0);

  TKorvDataBase db;
  db.Create();
  bool fixed = false;
  db.ReadSections(old, nullptr, kWholeModelMask, fixed, true);
  ASSERT_EQ(db.LoadCases().Count(), 2);
  EXPECT_EQ(db.LoadCases().CaseName(2), "Live");
  ASSERT_EQ(db.Loads().Count(), 3);
  EXPECT_TRUE(db.Loads().IsSelected(2));
  TTeherRec r;
  db.Loads().GetLoad(1, r);
  EXPECT_EQ(LoadSingle(r, 9), 12.5f);
  EXPECT_EQ(db.Loads().Polygons().Count(), 1);
  EXPECT_EQ(CaseLoadCount(db, 1), 2);

  TPackedFile saved;
  saved.Create();
  db.WriteSections(saved, nullptr, kWholeModelMask, false);
  for (uint16_t id : {kLoadBlock, kLoadFlagBlock, kLoadPolygonBlock, kLoadPolygonVertexBlock, kLoadCaseBlock}) {
    const int32_t n = old.GetBlockSize(id);
    ASSERT_EQ(saved.GetBlockSize(id), n) << id;
    std::string a(size_t(n), '\0'), b(size_t(n), '\0');
    old.ReadBlock(id, a.data(), n);
    saved.ReadBlock(id, b.data(), n);
    EXPECT_EQ(a, b) << id;
  }
}

TEST(LoadFileTest, AFileWithoutCasesGetsTheDefaultCase) {
  TKorvDataBase writer;
  writer.Create();
  TPackedFile file;
  file.Create();
  writer.WriteSections(file, nullptr, kWholeModelMask, false);
  file.WriteBlock(kLoadCaseBlock, nullptr, 0);
  TKorvDataBase db;
  db.Create();
  bool fixed = false;
  db.ReadSections(file, nullptr, kWholeModelMask, fixed, true);
  EXPECT_EQ(db.LoadCases().Count(), 1);
}

TEST_F(LoadTableTest, DeletingAGroupFreesItsCasesAndMovesTheLaterOnesDown) {
  AddCases(db, 4);
  for (int g = 1; g <= 3; ++g) {
    TTeherCsoportRec r{};
    TDBTeherCsoportObj::SetGroupName(r, "G" + std::to_string(g));
    db.LoadGroups().AddGroup(r);
  }
  for (int64_t c = 1; c <= 4; ++c) {
    TTeherEsetRec r;
    db.LoadCases().GetLoadCase(c, r);
    r.Group = uint8_t(c == 4 ? 0 : c);
    db.LoadCases().SetLoadCase(c, r);
  }
  db.LoadGroups().DeleteGroup(1);
  const uint8_t expected[] = {0, 1, 2, 0};
  for (int64_t c = 1; c <= 4; ++c) {
    TTeherEsetRec r;
    db.LoadCases().GetLoadCase(c, r);
    EXPECT_EQ(r.Group, expected[c - 1]) << c;
  }
  EXPECT_EQ(db.LoadGroups().GroupName(1), "G2");
  EXPECT_EQ(TDBTeherCsoportObj::CombinationFactor(1), 1.0);
  EXPECT_EQ(TDBTeherCsoportObj::CombinationFactor(3), 0.9);
  EXPECT_EQ(TDBTeherCsoportObj::CombinationFactor(4), 0.8);
}

TEST_F(LoadTableTest, ANewNameAloneLeavesTheCriticalCombinationsValid) {
  TTeherCsoportRec r{};
  db.LoadGroups().AddGroup(r);
  db.ClearChanges(TDBChangeSet::Range(0, 79));
  TDBTeherCsoportObj::SetGroupName(r, "Wind");
  db.LoadGroups().SetGroup(1, r);
  EXPECT_TRUE(db.PendingChanges.Has(ckModified));
  EXPECT_FALSE(db.PendingChanges.Has(ckCriticalList));
  r.Factors[2] = 0.6;
  db.LoadGroups().SetGroup(1, r);
  EXPECT_TRUE(db.PendingChanges.Has(ckCriticalList));
}

TEST_F(LoadTableTest, ParameterSetsAndMassesFollowCaseAndNodeDeletions) {
  AddCases(db, 5);
  for (int32_t id : {3, 5, 3, -5}) {
    TSzamParamRec p{};
    p.Type = atNonlinearStatic;
    p.CaseId = id;
    db.AnalysisParams().StoreParams(p);
  }
  EXPECT_EQ(db.AnalysisParams().Count(), 3);  // (1, 3) stored twice is one set
  db.LoadCases().DeleteCase(3);
  EXPECT_EQ(db.AnalysisParams().Count(), 2);
  EXPECT_GT(db.AnalysisParams().FindParams(atNonlinearStatic, 4), 0);
  EXPECT_GT(db.AnalysisParams().FindParams(atNonlinearStatic, -5), 0);

  TTomegRec m{5, {1, 1, 1}, {}};
  db.Masses().AddMass(m);
  EXPECT_FALSE(db.Masses().SetMass(1, m));
  m.Node = 9;
  db.Masses().AddMass(m);
  db.Nodes().DeleteNodes(5);
  ASSERT_EQ(db.Masses().Count(), 1);
  db.Masses().GetMass(1, m);
  EXPECT_EQ(m.Node, 8);
}

TEST_F(LoadTableTest, TheCleanUpKeepsTheFirstLoadOfAKindOnAnEntityAndMergesEdgeLoads) {
  AddCases(db, 2);
  TTeherRec referenced = Load(1, 1, 4, 30);
  SetLoadInt(referenced, 33, 1);
  auto edge = [](int e, float value, uint8_t letter) {
    TTeherRec r = Load(1, 17, 1, 0);
    SetLoadByte(r, 108 + e, 1);
    SetLoadByte(r, 104 + e, letter);
    SetLoadByte(r, 112 + e, 1);
    SetLoadSingle(r, 9 + 64 + 8 * (e - 1), value);
    return r;
  };
  TTeherRec twoEdges = edge(2, -7, 'L');
  SetLoadByte(twoEdges, 109, 1);
  SetLoadSingle(twoEdges, 9 + 64, -99);  // edge 1 is the first load's already
  const struct {
    TTeherRec load;
    bool kept;
  } loads[] = {
      {Load(1, 1, 4), true},           {Load(1, 1, 4, 20), false},  // one plain nodal load per node
      {referenced, true},              {Load(2, 1, 4), true},       // along a reference; another case
      {Load(1, 3, beam), true},        {Load(1, 3, beam), true},    // point bar loads may be many
      {Load(1, 6, beam), true},        {Load(1, 6, beam, 5), false},
      {Load(1, 12, beam), false},                                   // a truss kind on a beam
      {edge(1, -4, 'G'), true},        {twoEdges, false},
      {Load(1, 16, 1), true},          {Load(1, 16, 2), true},      {Load(1, 16, 1, 3), false},
  };
  for (const auto& l : loads) db.Loads().AddLoad(l.load);
  EXPECT_EQ(db.Loads().RemoveSurplusLoads(), 5);
  ASSERT_EQ(db.Loads().Count(), 9);
  int64_t next = 1;
  TTeherRec got;
  for (const auto& l : loads) {
    if (!l.kept) continue;
    db.Loads().GetLoad(next++, got);
    EXPECT_EQ(got.Kind, l.load.Kind);
    if (got.Kind != 17) {
      EXPECT_TRUE(TDBTeherObj::LoadsEqual(got, l.load)) << int(got.Kind);
      continue;
    }
    EXPECT_EQ(LoadSingle(got, 9 + 64), -4);  // its own edge stays as it was
    EXPECT_EQ(LoadByte(got, 105), 'G');
    EXPECT_EQ(LoadByte(got, 110), 1);        // edge 2 taken over with letter, flag and values
    EXPECT_EQ(LoadByte(got, 106), 'L');
    EXPECT_EQ(LoadByte(got, 114), 1);
    EXPECT_EQ(LoadSingle(got, 9 + 64 + 8), -7);
  }
  EXPECT_EQ(CaseLoadCount(db, 1), 8);
  EXPECT_EQ(db.Loads().RemoveSurplusLoads(), 0);
}

namespace {

struct TCodeSwitch {
  const char* name;
  uint8_t code;
  std::vector<uint8_t> kinds;     // of the groups left, in order
  std::vector<double> thirds;     // their third factors
  std::vector<uint8_t> caseGroups;
};

// From the default code: permanent, variable, accidental and seismic groups, one case each, case 4
// seismic (which goes with the old code).
const TCodeSwitch kCodeSwitches[] = {
    {"WithoutGroups", 3, {}, {}, {0, 0, 0}},
    {"AccidentalBecomesVariableSeismicGoes", 4, {0, 1, 1}, {1, 1, 0}, {1, 2, 3}},
    {"SeismicGroupGoesWhereNotKept", 2, {0, 1, 2}, {1, 1, 1}, {1, 2, 3}},
    {"SeismicKeptAsAccidental", 1, {0, 1, 2, 2}, {1, 1, 0, 0}, {1, 2, 3}},
};

class GroupCodeTest : public ::testing::TestWithParam<TCodeSwitch> {};

}  // namespace

TEST_P(GroupCodeTest, GroupsFollowTheNewDesignCode) {
  const TCodeSwitch& s = GetParam();
  TKorvDataBase db;
  db.Create();
  AddCases(db, 4);
  for (uint8_t g = 1; g <= 4; ++g) {
    TTeherCsoportRec r{};
    r.Kind = uint8_t(g - 1);
    for (size_t k = 0; k < 6; ++k) r.Factors[k] = 0.5;
    db.LoadGroups().AddGroup(r);
    TTeherEsetRec c;
    db.LoadCases().GetLoadCase(g, c);
    c.Group = g;
    if (g == 4) c.Type = ctSeismic;
    db.LoadCases().SetLoadCase(g, c);
  }
  db.SetDesignCode(s.code);
  ASSERT_EQ(db.LoadGroups().Count(), int64_t(s.kinds.size()));
  for (int64_t i = 1; i <= db.LoadGroups().Count(); ++i) {
    TTeherCsoportRec r;
    db.LoadGroups().GetGroup(i, r);
    EXPECT_EQ(r.Kind, s.kinds[size_t(i - 1)]) << i;
    EXPECT_EQ(+r.Factors[0], 0.5) << i;  // the first two factors stay
    EXPECT_EQ(+r.Factors[2], s.thirds[size_t(i - 1)]) << i;
    EXPECT_EQ(+r.Factors[5], 1.0) << i;
  }
  ASSERT_EQ(db.LoadCases().Count(), int64_t(s.caseGroups.size()));
  for (int64_t c = 1; c <= db.LoadCases().Count(); ++c) {
    TTeherEsetRec r;
    db.LoadCases().GetLoadCase(c, r);
    EXPECT_EQ(r.Group, s.caseGroups[size_t(c - 1)]) << c;
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, GroupCodeTest, ::testing::ValuesIn(kCodeSwitches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadTableTest, PermanentCasesFillTheFirstSets) {
  AddCases(db, 3);
  TTeherCsoportRec permanent{}, variable{};
  variable.Kind = gkVariable;
  db.LoadGroups().AddGroup(permanent);
  db.LoadGroups().AddGroup(variable);
  const uint8_t groups[] = {1, 2, 1};
  for (int64_t c = 1; c <= 3; ++c) {
    TTeherEsetRec r;
    db.LoadCases().GetLoadCase(c, r);
    r.Group = groups[c - 1];
    db.LoadCases().SetLoadCase(c, r);
  }
  const std::unique_ptr<TChainFile> chains = db.LoadGroups().GroupCases();
  std::vector<TCaseSet13> sets;
  db.LoadGroups().PermanentCaseSets(2, *chains, 3, sets);
  ASSERT_EQ(sets.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(sets[k][0], k < 2 ? 0b1010 : 0) << k;
    for (size_t b = 1; b < 13; ++b) EXPECT_EQ(sets[k][b], 0) << k;
  }
}

TEST(LoadFileTest, BadPolylinePiecesAreDroppedOnReadingWithTheirNumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const TVector3 a{0.2, 0.2, 0}, b{0.8, 0.2, 0};
  const struct {
    const char* what;
    std::vector<TVector3> vertices;
    uint8_t kind;
    int32_t entity, polygon;
    TVector3 start;
    float value;
    int32_t dropped;
    int32_t relaid;  // the dropped piece's polygon is sound: it is laid again over the domain under it
  } rows[] = {
      {"a sound piece", {a, b}, 34, 1, 1, a, 5, 0, 0},
      {"a polyline that crosses itself", {a, {0.8, 0.8, 0}, b, {0.2, 0.8, 0}}, 34, 1, 1, a, 5, 0, 0},
      {"coincident vertices", {a, a}, 34, 1, 1, a, 5, 0, 0},
      {"a sound domain piece", {a, b}, 32, 1, 1, a, 5, 0, 0},
      {"no polygon", {a, b}, 34, 1, 0, a, 5, 1, 0},
      {"a polygon beyond the list", {a, b}, 34, 1, 2, a, 5, 1, 0},
      {"an element that does not exist", {a, b}, 34, 99, 1, a, 5, 1, 1},
      {"a domain that does not exist", {a, b}, 32, 7, 1, a, 5, 1, 1},
      {"a polygon of one vertex", {a}, 34, 1, 1, a, 5, 1, 0},
      {"a polygon of no vertex", {}, 35, 0, 1, a, 5, 1, 0},
      {"a vertex that is not a number", {a, {nan, 0, 0}}, 34, 1, 1, a, 5, 1, 0},
      {"a start point that is not a number", {a, b}, 34, 1, 1, {nan, 0.2, 0}, 5, 1, 1},
      {"an intensity that is not a number", {a, b}, 32, 1, 1, a, float(nan), 1, 0},
  };
  for (const auto& row : rows) {
    TKorvDataBase writer;
    writer.Create();
    fixture::BuildGrid(writer, 3, 3);
    TTeherRec piece = Load(1, row.kind, row.entity, row.value);
    SetLoadSingle(piece, 13, row.value);
    SetLoadInt(piece, 42, row.polygon);
    SetLoadPoint(piece, 50, row.start);
    SetLoadPoint(piece, 74, row.vertices.size() > 1 ? row.vertices[1] : b);
    TPoliListRec polygon{};
    std::memcpy(polygon.Load, &piece, sizeof piece);
    polygon.Normal = {0, 0, 1};
    const int64_t p = writer.Loads().Polygons().Add(&polygon);
    if (!row.vertices.empty())
      writer.Loads().Polygons().AddSubItems(p, int64_t(row.vertices.size()), row.vertices.data());
    writer.Loads().AddLoad(piece);
    writer.Loads().AddLoad(Load(1, 1, 2));  // a sound nodal load beside it
    TPackedFile file;
    file.Create();
    writer.WriteSections(file, nullptr, kWholeModelMask, false);

    TKorvDataBase db;
    db.Create();
    bool fixed = false;
    db.ReadSections(file, nullptr, kWholeModelMask, fixed, true);
    EXPECT_EQ(db.Loads().Count(), 2 - row.dropped + row.relaid) << row.what;
    EXPECT_EQ(CaseLoadCount(db, 1), 2 - row.dropped + row.relaid) << row.what;
    if (row.relaid) {
      bool onDomain = false;
      for (const TTeherRec& r : fixture::AllLoads(db)) onDomain = onDomain || (r.Kind == 32 && r.Entity == 1);
      EXPECT_TRUE(onDomain) << row.what;
    }
    int32_t reported = 0;
    for (int32_t i = 1; i <= db.Errors().Count(); ++i) {
      TErrorRec e;
      db.Errors().GetError(i, e);
      if (e.Id == kErrorInvalidLoads) reported += e.Value;
    }
    EXPECT_EQ(reported, row.dropped) << row.what;
    // What stays converts for the analysis.
    TSwapFile store;
    store.Create(int32_t(sizeof(TTeherRec)));
    TTeherRec r;
    for (int64_t i = 1; i <= db.Loads().Count(); ++i)
      if (db.Loads().GetLoad(i, r)) store.Append(&r);
    db.Loads().DistributeSurfaceLoads(store);
    for (int64_t i = 1; i <= store.Count(); ++i) {
      store.Get(i, &r);
      for (int k = 0; k < 6; ++k) EXPECT_TRUE(std::isfinite(LoadSingle(r, 9 + 4 * k))) << row.what;
    }
  }
}

TEST_F(LoadTableTest, ElementLoadsThatRepeatTheirDomainLoadAreMarkedDomainDerived) {
  for (int64_t i = 1; i <= db.Surfaces().Count(); ++i) db.Surfaces().SurfaceRef(i).Domain = 1;
  db.Surfaces().SurfaceRef(4).Domain = 0;
  AddCases(db, 2);
  auto pressure = [](uint8_t kind, int32_t entity, float corner) {
    TTeherRec r = Load(1, kind, entity);
    for (int k = 0; k < 12; ++k) SetLoadSingle(r, 9 + 4 * k, float(k + 1));
    SetLoadSingle(r, 13, corner);
    SetLoadByte(r, 57, 'G');
    return r;
  };
  auto temperature = [](uint8_t kind, uint8_t letter) {
    TTeherRec r = Load(1, kind, 1);
    SetLoadSingle(r, 13, 20);
    SetLoadSingle(r, 17, -5);
    SetLoadByte(r, 21, letter);
    return r;
  };
  const struct {
    const char* what;
    TTeherRec domain, element;
    uint8_t flagAt, flag;
  } rows[] = {
      {"an equal pressure", pressure(26, 1, 2), pressure(16, 1, 2), 59, 1},
      {"one corner differs", pressure(26, 1, 2), pressure(16, 1, 7), 59, 0},
      {"an element outside the domain", pressure(26, 1, 2), pressure(16, 4, 2), 59, 0},
      {"self weight on both", Load(1, 25, 1), Load(1, 15, 2), 13, 1},
      {"self weight in another case", Load(2, 25, 1), Load(1, 15, 2), 13, 0},
      {"an equal temperature", temperature(28, 'Z'), temperature(18, 'Z'), 22, 1},
      {"another direction letter", temperature(28, 'Z'), temperature(18, 'X'), 22, 0},
  };
  for (const auto& row : rows) {
    db.Loads().Clear();
    db.Loads().AddLoad(row.domain);
    TTeherRec element = row.element;
    SetLoadByte(element, row.flagAt, uint8_t(1 - row.flag));  // a stale flag
    db.Loads().AddLoad(element);
    db.Changed({ckLoadData});
    db.Loads().MarkDomainDerivedLoads();
    TTeherRec r;
    db.Loads().GetLoad(2, r);
    EXPECT_EQ(LoadByte(r, row.flagAt), row.flag) << row.what;
    EXPECT_FALSE(db.PendingChanges.Has(ckLoadData)) << row.what;
  }
}

TEST_F(LoadTableTest, PolylinePiecesAreSelectedCountedAndValuedPerPolygon) {
  AddCases(db, 2);
  // Polygon 1 (case 1) runs over elements 1 and 2 in two pieces; polygon 2
  // (case 2) has one piece.
  const TVector3 v1[3] = {{0.5, 0.5, 0}, {1, 0.5, 0}, {1.5, 0.5, 0}};
  const TVector3 v2[2] = {{0.5, 1.5, 0}, {0.5, 1.8, 0}};
  auto piece = [](int32_t loadCase, int32_t element, int32_t polygon, int32_t segment, const TVector3& p,
                  const TVector3& q, float start, float end) {
    TTeherRec r = Load(loadCase, 34, element, start);
    SetLoadSingle(r, 13, end);
    SetLoadInt(r, 42, polygon);
    SetLoadInt(r, 46, segment);
    SetLoadPoint(r, 50, p);
    SetLoadPoint(r, 74, q);
    return r;
  };
  for (const TVector3* v : {v1, v2}) {
    TPoliListRec head{};
    const TTeherRec copy = Load(v == v1 ? 1 : 2, 34, 1);
    std::memcpy(head.Load, &copy, sizeof copy);
    head.Normal = {0, 0, 1};
    const int64_t p = db.Loads().Polygons().Add(&head);
    db.Loads().Polygons().AddSubItems(p, v == v1 ? 3 : 2, v);
  }
  db.Loads().AddLoad(piece(1, 1, 1, 1, v1[0], v1[1], 4, 6));
  db.Loads().AddLoad(Load(1, 1, 5));
  db.Loads().AddLoad(piece(1, 2, 1, 2, v1[1], v1[2], 6, 8));
  db.Loads().AddLoad(piece(2, 3, 2, 1, v2[0], v2[1], 1, 1));

  // Selecting one piece selects its polygon's pieces.
  db.Loads().SelectLoad(1, true);
  EXPECT_TRUE(db.Loads().IsSelected(3));
  EXPECT_FALSE(db.Loads().IsSelected(2));
  EXPECT_FALSE(db.Loads().IsSelected(4));
  db.Loads().SelectLoad(3, false);
  EXPECT_EQ(db.Loads().GetSelectedCount(), 0);
  db.Loads().SelectLoadsOfPolygons({2});
  EXPECT_TRUE(db.Loads().IsSelected(4));
  EXPECT_EQ(db.Loads().GetSelectedCount(), 1);

  // A polygon counts once, whatever its number of pieces.
  EXPECT_EQ(db.Loads().CountLoadsOfKinds(1, LoadKinds({34})), 1);
  EXPECT_EQ(db.Loads().CountLoadsOfKinds(1, LoadKinds({1, 34})), 2);
  EXPECT_TRUE(db.Loads().CaseHasLoadOfKinds(2, LoadKinds({34})));
  EXPECT_FALSE(db.Loads().CaseHasLoadOfKinds(2, LoadKinds({1})));
  int64_t counters[kLoadKindCount] = {};
  db.Loads().CountByKind(1, true, counters);
  EXPECT_EQ(counters[0], 1);
  EXPECT_EQ(counters[33], 1);
  EXPECT_EQ(counters[31], 0);

  // The intensities at the vertices, from the pieces that start and end there.
  std::vector<std::vector<float>> values;
  db.Loads().GetPolygonVertexValues(1, values);
  ASSERT_EQ(values.size(), 3u);
  ASSERT_EQ(values[1].size(), 12u);
  EXPECT_EQ(values[1][0], 4);
  EXPECT_EQ(values[1][4], 6);
  EXPECT_EQ(values[1][8], 8);
  EXPECT_EQ(values[2], std::vector<float>(8, 0.0f));  // another case's polygon
}

TEST_F(LoadTableTest, CasesAreFoundByNameAndInfluenceCasesByTheirComponent) {
  AddCases(db, 3);
  EXPECT_EQ(db.LoadCases().FindCaseByName("c3"), 3);
  EXPECT_EQ(db.LoadCases().FindCaseByName("C4"), 0);
  TTeherEsetRec c;
  db.LoadCases().GetLoadCase(2, c);
  c.Type = ctInfluence;
  db.LoadCases().SetLoadCase(2, c);
  TTeherRec r = Load(2, 20, truss, 0);
  SetLoadSingle(r, 9 + 4 * 3, 1.0f);
  db.Loads().AddLoad(r);
  SetLoadSingle(r, 9, 1.0f);  // a later influence load does not count
  db.Loads().AddLoad(r);
  EXPECT_EQ(db.LoadCases().GetInfluenceComponent(2), 4);
  EXPECT_EQ(db.LoadCases().GetInfluenceComponent(1), 1);
  EXPECT_FALSE(db.LoadCases().IsStandardCase(2));
  EXPECT_TRUE(db.LoadCases().IsStandardCase(3));
}
