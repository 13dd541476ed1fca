// Protects the part formulas: "*" binds tighter than "+" and "-", which bind
// from left to right, groups come first, quoted names may hold operator
// characters, and only a well-formed formula with a non-empty result stores
// a part (unknown names, empty results, malformed or too deeply nested
// formulas store nothing).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/DBReszletObj.h"
#include "ui/views/PartFormula.h"

namespace {

using TNodes = std::set<int32_t>;

class PartFormula : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    for (int i = 1; i <= 8; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    Part("A", {1, 2, 3, 4});
    Part("B", {3, 4, 5, 6});
    Part("C", {4, 6, 7});
    Part("D", {6, 7, 8});
    Part("Floor 1", {1, 2});
    Part("X+Y", {8});
  }
  void Part(const std::string& name, const TNodes& nodes) {
    TReszletAdatA m;
    for (int32_t n : nodes) m.push_back({pmNode, n});
    db.Parts().AddNamedPart(name, m);
  }
  TNodes NodesOf(const std::string& name) const {
    TReszletAdatA m;
    db.Parts().GetMembers(db.Parts().IndexOfName(name), m);
    TNodes s;
    for (const TReszletAdat& a : m)
      if (a.Kind == pmNode) s.insert(Val(a.Index));
    return s;
  }
  TKorvDataBase db;
};

struct TCase {
  const char* Formula;
  int32_t Code;
  TNodes Nodes;  // of the part made when the code is 0
};

TEST_F(PartFormula, PrecedenceGroupsQuotesAndErrorCodes) {
  const TCase cases[] = {
      {"A + B * C", 0, {1, 2, 3, 4, 6}},  // A + (B * C), not (A + B) * C = {4, 6}
      {"A - B * C", 0, {1, 2, 3}},        // A - (B * C), not (A - B) * C = {}
      {"A - B - C", 0, {1, 2}},           // (A - B) - C, not A - (B - C) = {1, 2, 4}
      {"A * (B + (C - D))", 0, {3, 4}},
      {"a+b", 0, {1, 2, 3, 4, 5, 6}},     // names ignore case
      {"A)", 0, {1, 2, 3, 4}},            // a close without an open group is ignored
      {"%", 0, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"% - Floor 1", 0, {3, 4, 5, 6, 7, 8}},  // blanks inside a name belong to it
      {"\"X+Y\" + A", 0, {1, 2, 3, 4, 8}},     // quotes keep operator characters in a name
      {"A+", 2, {}},
      {"+A", 2, {}},
      {"(A", 2, {}},
      {"A B", -1, {}},
      {"A - A", 1, {}},  // empty comes before malformed
      {"X+Y", -1, {}},   // unquoted, the name splits
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Formula);
    const int64_t before = db.Parts().Count();
    TReszletSzamito calc(db);
    EXPECT_EQ(calc.Evaluate("R", c.Formula), c.Code);
    if (c.Code == 0) {
      EXPECT_EQ(NodesOf("R"), c.Nodes);
      db.Parts().DeletePart(db.Parts().IndexOfName("R"));
    }
    EXPECT_EQ(db.Parts().Count(), before);
  }
  TReszletSzamito calc(db);
  EXPECT_EQ(calc.Evaluate("R", "A + Nothing * B"), -1);
  EXPECT_EQ(calc.UnknownName, "Nothing");
}

TEST_F(PartFormula, APartMadeFromItselfUsesTheOldMembersAndIsReplaced) {
  TReszletSzamito calc(db);
  const int64_t parts = db.Parts().Count();
  ASSERT_EQ(calc.Evaluate("a", "A + D"), 0);
  EXPECT_EQ(db.Parts().Count(), parts);
  EXPECT_EQ(NodesOf("A"), (TNodes{1, 2, 3, 4, 6, 7, 8}));
  // Members come by kind and ascending index.
  TReszletAdatA m;
  db.Parts().GetMembers(db.Parts().IndexOfName("A"), m);
  for (size_t i = 1; i < m.size(); ++i) EXPECT_LT(Val(m[i - 1].Index), Val(m[i].Index));
}

TEST_F(PartFormula, NestingBeyondTheOperatorStackIsRefusedNotCut) {
  auto nested = [](int depth) {
    std::string f;
    for (int i = 0; i < depth; ++i) f += "A - (";
    f += "B";
    for (int i = 0; i < depth; ++i) f += ")";
    return f;
  };
  TReszletSzamito calc(db);
  const int64_t parts = db.Parts().Count();
  EXPECT_EQ(calc.Evaluate("Deep", nested(200)), 0);
  EXPECT_EQ(calc.Evaluate("Deeper", nested(600)), 2);
  EXPECT_EQ(db.Parts().IndexOfName("Deeper"), 0);
  EXPECT_EQ(db.Parts().Count(), parts + 1);
}

TEST(PartSets, OperationsAndMemberListsOverEveryKind) {
  TResz a, b;
  for (TResz* s : {&a, &b})
    for (auto& v : s->Sets) v.assign(4, 0);
  a.LoadMembers({{pmNode, 1}, {pmLine, 2}, {pmSurface, 3}, {pmDomain, 4}, {pmNode, 9}, {7, 1}, {pmLine, 0}});
  b.LoadMembers({{pmNode, 1}, {pmSurface, 3}});
  TReszletAdatA m;
  a.ToMembers(m);
  ASSERT_EQ(m.size(), 4u);  // out of the tables and of no kind: left out
  TResz d = a;
  d.Difference(b);
  d.ToMembers(m);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].Kind, pmLine);
  EXPECT_EQ(m[1].Kind, pmDomain);
  TResz i = a;
  i.Intersect(b);
  i.ToMembers(m);
  EXPECT_EQ(m.size(), 2u);
  i.Union(d);
  i.ToMembers(m);
  EXPECT_EQ(m.size(), 4u);
  TReszStack stack;
  stack.Push(a);
  stack.Push(b);
  TResz top;
  ASSERT_TRUE(stack.Pop(top));
  EXPECT_EQ(top.Sets, b.Sets);
  ASSERT_TRUE(stack.Pop(top));
  EXPECT_EQ(top.Sets, a.Sets);
  EXPECT_FALSE(stack.Pop(top));
  EXPECT_EQ(top.Sets, a.Sets);
}

}  // namespace
