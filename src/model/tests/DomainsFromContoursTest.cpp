// Domains from many contours at once: a contour is compared with the domains
// near it only, and what comes out is what comparing it with every domain
// gave: the same classification of each contour, the same loops from the
// finder over several groups and planes, the same domains and holes.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "foundation/geometry/LineGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "model/core/KonturKereso.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"

namespace {

void IgnoreDomainWarning(const std::string&, int32_t) {}

class DomainsFromContoursTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    saved = ShowWarningProc;
    ShowWarningProc = IgnoreDomainWarning;
  }
  void TearDown() override { ShowWarningProc = saved; }

  TRegioPoliDataA Polygon(const std::vector<TVector3>& corners) {
    std::vector<int32_t> nodes;
    for (const TVector3& p : corners) nodes.push_back(int32_t(db.Nodes().AddNode(p, 0, false, 0)));
    TRegioPoliDataA edges;
    for (size_t k = 0; k < nodes.size(); ++k)
      edges.push_back({int32_t(fixture::AddLine(db, nodes[k], nodes[(k + 1) % nodes.size()])), 1});
    return edges;
  }
  // A square in the plane through origin spanned by u and v.
  TRegioPoliDataA Square(TVector3 o, TVector3 u, TVector3 v, double a, double b, double c, double d) {
    auto at = [&](double s, double t) {
      return TVector3{o.x + s * u.x + t * v.x, o.y + s * u.y + t * v.y, o.z + s * u.z + t * v.z};
    };
    return Polygon({at(a, b), at(c, b), at(c, d), at(a, d)});
  }
  void Select(const TRegioPoliDataA& edges) {
    for (const TRegioPoliData& e : edges) db.Lines().SetFlag(e.Line, kFlagsSelected, true);
  }
  // Each domain's outline and holes as sorted line numbers.
  std::string DomainTable() {
    std::ostringstream out;
    TDBRegioObj& d = db.Domains();
    for (int64_t i = 1; i <= d.Count(); ++i) {
      out << i << (d.HasFlag(i, kFlagsSelected) ? "*" : "") << ":";
      for (int64_t c = 0; c <= d.HoleCount(i); ++c) {
        TRegioPoliDataA edges;
        d.GetOutline(i, c, edges);
        std::vector<int32_t> lines;
        for (const TRegioPoliData& e : edges) lines.push_back(Val(e.Line));
        std::sort(lines.begin(), lines.end());
        out << (c == 0 ? " " : " /");
        for (const int32_t l : lines) out << l << ",";
      }
      out << "\n";
    }
    return out.str();
  }
  TKorvDataBase db;
  TMessageBoxProc saved = nullptr;
};

const TVector3 kContourX{1, 0, 0}, kContourY{0, 1, 0}, kContourZ{0, 0, 1};

}  // namespace

TEST_F(DomainsFromContoursTest, AContourIsClassifiedAlikeWithAndWithoutTheDomainBoxes) {
  TDBRegioObj& domains = db.Domains();
  const double tol = db.ModelTolerance();
  // Flat, upright and tilted domains, one with a hole, one inside another.
  domains.AddDomain(Square({0, 0, 0}, kContourX, kContourY, 0, 0, 10, 10), {}, kContourZ);
  domains.AddHole(1, Square({0, 0, 0}, kContourX, kContourY, 6, 6, 8, 8));
  domains.AddDomain(Square({0, 0, 0}, kContourX, kContourY, 1, 1, 4, 4), {}, kContourZ);
  domains.AddDomain(Square({20, 0, 0}, kContourX, kContourZ, 0, 0, 5, 5), {}, {0, -1, 0});
  domains.AddDomain(Square({0, 20, 0}, TVector3{0.6, 0, 0.8}, kContourY, 0, 0, 5, 5), {}, TVector3{-0.8, 0, 0.6});
  domains.AddDomain(Square({0, 0, 3}, kContourX, kContourY, 0, 0, 10, 10), {}, kContourZ);
  struct TCandidate {
    TVector3 o, u, v;
    double a, b, c, d;
  };
  // Inside, across, over a hole, touching an outline from outside, just
  // apart, slightly and clearly off a plane, and the same for the other
  // planes.
  const std::vector<TCandidate> candidates = {
      {{0, 0, 0}, kContourX, kContourY, 2, 5, 3, 6},
      {{0, 0, 0}, kContourX, kContourY, 9, 2, 12, 4},
      {{0, 0, 0}, kContourX, kContourY, 6, 6, 8, 8},
      {{0, 0, 0}, kContourX, kContourY, 6.5, 6.5, 7.5, 7.5},
      {{0, 0, 0}, kContourX, kContourY, 10, 0, 12, 2},
      {{0, 0, 0}, kContourX, kContourY, 10 + tol / 2, 0, 12, 2},
      {{0, 0, 0}, kContourX, kContourY, 10 + 2 * tol, 0, 12, 2},
      {{0, 0, 0}, kContourX, kContourY, -3, -3, 13, 13},
      {{0, 0, 0}, kContourX, kContourY, 2, 2, 3, 3},
      {{0, 0, tol / 2}, kContourX, kContourY, 2, 5, 3, 6},
      {{0, 0, 0.009}, kContourX, kContourY, 2, 5, 3, 6},
      {{0, 0, 0.02}, kContourX, kContourY, 2, 5, 3, 6},
      {{0, 0, 3}, kContourX, kContourY, 2, 2, 3, 3},
      {{0, 0, 3 - tol / 2}, kContourX, kContourY, 11, 0, 12, 1},
      {{20, 0, 0}, kContourX, kContourZ, 1, 1, 2, 2},
      {{20, 0, 0}, kContourX, kContourZ, 4, 1, 7, 2},
      {{20, 0, 0}, kContourX, kContourZ, 5 + tol / 2, 1, 7, 2},
      {{20, 0, 0}, kContourX, kContourZ, 5.01, 1, 7, 2},
      {{20, tol / 2, 0}, kContourX, kContourZ, 1, 1, 2, 2},
      {{0, 20, 0}, TVector3{0.6, 0, 0.8}, kContourY, 1, 1, 2, 2},
      {{0, 20, 0}, TVector3{0.6, 0, 0.8}, kContourY, -2, 1, 0, 2},
      {{0, 20, 0}, TVector3{0.6, 0, 0.8}, kContourY, -2, 1, -tol / 2, 2},
      {{0, 20, 0}, kContourX, kContourY, 0, 0, 3, 4},
      {{50, 50, 50}, kContourX, kContourY, 0, 0, 1, 1},
  };
  std::vector<TBox3> reach(size_t(domains.Count()));
  for (int64_t d = 1; d <= domains.Count(); ++d) domains.GetReachBox(d, reach[size_t(d - 1)]);
  std::vector<int32_t> seen;
  for (size_t k = 0; k < candidates.size(); ++k) {
    SCOPED_TRACE(k);
    const TCandidate& c = candidates[k];
    const TRegioPoliDataA edges = Square(c.o, c.u, c.v, c.a, c.b, c.c, c.d);
    int64_t everyContainer = -2, everyHole = -2, nearContainer = -3, nearHole = -3;
    const int32_t every = domains.ClassifyOutline(edges, everyContainer, -1, everyHole);
    const int32_t near = domains.ClassifyOutline(edges, nearContainer, -1, nearHole, &reach);
    EXPECT_EQ(near, every);
    EXPECT_EQ(nearContainer, everyContainer);
    EXPECT_EQ(nearHole, everyHole);
    seen.push_back(every < 0 ? -1 : everyContainer > 0 ? 1 : 0);
  }
  // The table reaches conflicts, containers and free places.
  for (const int32_t kind : {-1, 0, 1}) EXPECT_NE(std::count(seen.begin(), seen.end(), kind), 0) << kind;
}

TEST_F(DomainsFromContoursTest, ManyGroupsAndPlanesGiveTheDomainsTheyGave) {
  TDBRegioObj& domains = db.Domains();
  // An existing domain with a hole; a selected loop over the hole and one
  // inside the domain.
  domains.AddDomain(Square({0, 0, 0}, kContourX, kContourY, 0, 0, 10, 10), {}, kContourZ);
  const TRegioPoliDataA hole = Square({0, 0, 0}, kContourX, kContourY, 6, 6, 8, 8);
  domains.AddHole(1, hole);
  Select(hole);
  Select(Square({0, 0, 0}, kContourX, kContourY, 1, 1, 3, 3));
  // Two boxes of six faces each, the second given first.
  for (const double x : {40.0, 20.0}) {
    const TRegioPoliDataA bottom = Square({x, 0, 0}, kContourX, kContourY, 0, 0, 4, 4);
    const TRegioPoliDataA top = Square({x, 0, 4}, kContourX, kContourY, 0, 0, 4, 4);
    Select(bottom);
    Select(top);
    for (size_t k = 0; k < 4; ++k) {
      const int32_t a = db.Lines().Line(bottom[k].Line).N1, b = db.Lines().Line(top[k].Line).N1;
      Select({{int32_t(fixture::AddLine(db, a, b)), 1}});
    }
  }
  // Four squares sharing sides, a square across an outline, a tiny one, and
  // nested squares.
  Select(Square({0, 20, 0}, kContourX, kContourY, 0, 0, 2, 2));
  Select(Square({0, 20, 0}, kContourX, kContourY, 2, 0, 4, 2));
  Select(Square({0, 20, 0}, kContourX, kContourY, 0, 2, 2, 4));
  Select(Square({0, 20, 0}, kContourX, kContourY, 2, 2, 4, 4));
  Select(Square({0, 0, 0}, kContourX, kContourY, 9, 2, 12, 4));
  Select(Square({0, 0, 0}, kContourX, kContourY, 30, 30, 30.001, 30.001));
  Select(Square({0, 40, 0}, kContourX, kContourY, 0, 0, 10, 10));
  Select(Square({0, 40, 0}, kContourX, kContourY, 2, 2, 4, 4));

  std::vector<int64_t> selected;
  for (int64_t l = 1; l <= db.Lines().Count(); ++l)
    if (db.Lines().HasFlag(l, kFlagsSelected)) selected.push_back(l);
  std::ostringstream loops;
  {
    TKonturKereso finder(db);
    std::unique_ptr<TLongIndexFile> store = finder.FindContours();
    for (int64_t e = 1; e <= store->Count(); ++e) {
      TContourEntry entry;
      store->GetItem(e, &entry);
      TRegioPoliDataA records(size_t(store->GetSubCount(e)));
      if (!records.empty()) store->GetSubItems(e, records.data());
      loops << entry.Normal.x << "," << entry.Normal.y << "," << entry.Normal.z << ":";
      for (const TRegioPoliData& r : records) loops << " " << Val(r.Line) << "/" << int(r.Direction);
      loops << "\n";
    }
  }
  // The hole's loop, the one inside the domain, six faces of each box in
  // the order the finder walks them, the four squares, the one across the
  // outline, the tiny one, the nested two.
  EXPECT_EQ(loops.str(),
            "0,0,1: 5/1 6/1 7/1 8/2\n"
            "0,0,1: 9/1 10/1 11/1 12/2\n"
            "0,0,1: 13/1 14/1 15/1 16/2\n"
            "0,-1,0: 13/1 22/1 17/2 21/2\n"
            "1,0,0: 16/1 24/1 20/2 21/2\n"
            "1,0,0: 14/1 23/1 18/2 22/2\n"
            "0,-1,0: 15/2 23/1 19/1 24/2\n"
            "0,0,1: 17/1 18/1 19/1 20/2\n"
            "0,0,1: 25/1 26/1 27/1 28/2\n"
            "0,-1,0: 25/1 34/1 29/2 33/2\n"
            "1,0,0: 28/1 36/1 32/2 33/2\n"
            "1,0,0: 26/1 35/1 30/2 34/2\n"
            "0,-1,0: 27/2 35/1 31/1 36/2\n"
            "0,0,1: 29/1 30/1 31/1 32/2\n"
            "0,0,1: 37/1 38/1 39/1 40/2\n"
            "0,0,1: 41/1 42/1 43/1 44/2\n"
            "0,0,1: 45/1 46/1 47/1 48/2\n"
            "0,0,1: 49/1 50/1 51/1 52/2\n"
            "0,0,1: 53/1 54/1 55/1 56/2\n"
            "0,0,1: 57/1 58/1 59/1 60/2\n"
            "0,0,1: 61/1 62/1 63/1 64/2\n"
            "0,0,1: 65/1 66/1 67/1 68/2\n");

  for (const int64_t l : selected) db.Lines().SetFlag(l, kFlagsSelected, true);
  EXPECT_TRUE(domains.CreateFromContours());
  // The hole went for the loop over it; the loop across the outline is
  // refused and the tiny one dropped.
  EXPECT_EQ(DomainTable(),
            "1: 1,2,3,4,\n"
            "2*: 5,6,7,8,\n"
            "3*: 9,10,11,12,\n"
            "4*: 13,14,15,16,\n"
            "5*: 13,17,21,22,\n"
            "6*: 16,20,21,24,\n"
            "7*: 14,18,22,23,\n"
            "8*: 15,19,23,24,\n"
            "9*: 17,18,19,20,\n"
            "10*: 25,26,27,28,\n"
            "11*: 25,29,33,34,\n"
            "12*: 28,32,33,36,\n"
            "13*: 26,30,34,35,\n"
            "14*: 27,31,35,36,\n"
            "15*: 29,30,31,32,\n"
            "16*: 37,38,39,40,\n"
            "17*: 41,42,43,44,\n"
            "18*: 45,46,47,48,\n"
            "19*: 49,50,51,52,\n"
            "20*: 61,62,63,64,\n"
            "21*: 65,66,67,68,\n");
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(DomainsFromContoursTest, RelationsAreTheSameWhetherOutlinesAreKeptOrNot) {
  TDBRegioObj& domains = db.Domains();
  const double tol = db.ModelTolerance();
  // Outlines a little out of plane (a corner lifted or lowered, as loops
  // the finder accepts may be), and small domains in and around them at
  // heights about the outline's own.
  struct TCase {
    double lift;  // of the outer square's third corner
    double x, y, z, size;
  };
  const std::vector<TCase> cases = {
      {0.0, 4, 4, 0, 1},      {0.05, 4, 4, 0, 1},   {0.05, 8.5, 8.5, 0.04, 1}, {0.05, 8.5, 8.5, 0.08, 1},
      {-0.05, 8.5, 8.5, -0.04, 1}, {0.08, 0.5, 8.5, 0.02, 1}, {0.08, 9, 9, 0.07, 0.9}, {0.1, 9.5, 9.5, 0.1, 0.4},
      {0.1, 9.5, 9.5, 0.12, 0.4}, {-0.1, 9.5, 9.5, -0.095, 0.45}, {0.0, 10 + tol / 2, 2, 0, 1}, {0.05, -3, -3, 0, 16},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    const TCase& c = cases[k];
    const double x = 100.0 * double(k);
    domains.AddDomain(Polygon({{x, 0, 0}, {x + 10, 0, 0}, {x + 10, 10, c.lift}, {x, 10, 0}}), {}, kContourZ);
    domains.AddDomain(Polygon({{x + c.x, c.y, c.z},
                               {x + c.x + c.size, c.y, c.z},
                               {x + c.x + c.size, c.y + c.size, c.z},
                               {x + c.x, c.y + c.size, c.z}}),
                      {}, kContourZ);
  }
  auto relations = [&] {
    std::vector<std::vector<int32_t>> all;
    for (int64_t d = 1; d <= domains.Count(); ++d) {
      std::vector<int32_t> related;
      domains.GetRelatedDomains(d, 0xFF, related);
      all.push_back(related);
    }
    return all;
  };
  domains.InvalidateCaches(0);
  const std::vector<std::vector<int32_t>> read = relations();
  domains.InvalidateCaches(0);
  std::vector<std::vector<int32_t>> kept;
  {
    TDBRegioObj::TOutlineScope scope(domains);
    kept = relations();
  }
  ASSERT_EQ(kept.size(), read.size());
  int64_t related = 0;
  for (size_t d = 0; d < read.size(); ++d) {
    EXPECT_EQ(kept[d], read[d]) << "domain " << d + 1;
    related += int64_t(read[d].size());
  }
  EXPECT_GT(related, 0);
}
