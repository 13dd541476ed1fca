// The index of first contours answers as the search through every domain
// does: on touching, repeated, nested and hole-filling domains, an outline
// is the first contour on its lines exactly when the search finds it, and
// the index finds the contour on a run's lines that the search finds.
#include <gtest/gtest.h>

#include <vector>

#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/domains/OutlineTwinIndex.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/tests/ModelFixture.h"

namespace {

class OutlineTwinIndexTest : public ::testing::Test {
 protected:
  void SetUp() override { db.Create(); }

  int32_t Node(double x, double y) { return int32_t(db.Nodes().AddNode({x, y, 0}, 0, false, 0)); }
  int32_t Line(int32_t a, int32_t b) { return int32_t(fixture::AddLine(db, a, b)); }
  // The closed run of lines through the nodes.
  TRegioPoliDataA Run(const std::vector<int32_t>& lines) {
    TRegioPoliDataA edges;
    for (int32_t l : lines) edges.push_back({l, 1});
    return edges;
  }
  std::vector<int32_t> Square(double x0, double y0, double size) {
    const int32_t a = Node(x0, y0), b = Node(x0 + size, y0), c = Node(x0 + size, y0 + size), d = Node(x0, y0 + size);
    return {Line(a, b), Line(b, c), Line(c, d), Line(d, a)};
  }
  int64_t Domain(const std::vector<int32_t>& lines) {
    return db.Domains().AddDomain(Run(lines), TDomainProps{}, {0, 0, 1});
  }
  // The search's answer for every domain beside the index's.
  void ExpectSameAnswers(const TOutlineTwinIndex& index) {
    TDBRegioObj& domains = db.Domains();
    TRegioPoliDataA outline;
    for (int64_t d = 1; d <= domains.Count(); ++d) {
      SCOPED_TRACE(d);
      domains.GetOutline(d, 0, outline);
      int64_t contour = -1;
      const bool found = domains.FindContour(outline, contour) == d && contour == 0;
      EXPECT_EQ(index.FirstOnItsLines(d, outline), found);
      // The search for each contour, and for runs that are none.
      for (int64_t c = 0; c <= domains.HoleCount(d); ++c) {
        TRegioPoliDataA run;
        domains.GetOutline(d, c, run);
        std::vector<TRegioPoliDataA> runs{run, TRegioPoliDataA(run.rbegin(), run.rend())};
        if (run.size() > 1) runs.emplace_back(run.begin() + 1, run.end());
        for (const TRegioPoliDataA& asked : runs) {
          int64_t byIndex = -1, bySearch = -1;
          EXPECT_EQ(index.FindContour(asked, byIndex), domains.FindContour(asked, bySearch)) << c;
          EXPECT_EQ(byIndex, bySearch) << c;
        }
      }
    }
  }
  TKorvDataBase db;
};

}  // namespace

TEST_F(OutlineTwinIndexTest, AnswersAsTheSearchThroughEveryDomain) {
  const std::vector<int32_t> a = Square(0, 0, 10);
  const int64_t big = Domain(a);                   // 1: holds a hole filled by 3
  const std::vector<int32_t> holeLines = Square(2, 2, 2);
  db.Domains().AddHole(big, Run(holeLines));
  Domain(Square(20, 0, 1));                         // 2: alone
  Domain(holeLines);                                // 3: fills the hole of 1
  Domain({a[1], a[2], a[3], a[0]});                 // 4: repeats 1, from its second line
  const std::vector<int32_t> right = Square(30, 0, 1);
  Domain(right);                                    // 5: touches 6 along a line
  const int32_t e = Node(32, 0), f = Node(32, 1);
  const int32_t b1 = db.Lines().Line(right[0]).N2, c1 = db.Lines().Line(right[1]).N2;
  Domain({Line(b1, e), Line(e, f), Line(f, c1), right[1]});  // 6
  Domain(Square(6, 6, 1));                          // 7: inside 1, no hole of it
  const std::vector<int32_t> later = Square(40, 0, 1);
  Domain(later);                                    // 8: fills a hole 9 gains
  const int64_t outer = Domain(Square(38, -2, 5));  // 9
  db.Domains().AddHole(outer, Run(later));
  Domain({right[0], right[1], right[2]});           // 10: three of 5's lines
  TOutlineTwinIndex index(db.Domains());
  ExpectSameAnswers(index);
  // A hole gained after the index was read, and told to it.
  const std::vector<int32_t> last = Square(50, 0, 1);
  const int64_t host = Domain(Square(48, -2, 5));   // 11
  const int64_t filler = Domain(last);              // 12
  TOutlineTwinIndex after(db.Domains());
  db.Domains().AddHole(host, Run(last));
  after.GainedHole(host);
  ExpectSameAnswers(after);
  TRegioPoliDataA outline;
  db.Domains().GetOutline(filler, 0, outline);
  EXPECT_FALSE(after.FirstOnItsLines(filler, outline));
}
