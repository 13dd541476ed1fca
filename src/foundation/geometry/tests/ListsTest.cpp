// The integer and pointer lists and the tree node keep their growth, ownership
// and error-reporting rules; an index out of range never touches memory and
// leaves the list unchanged.
#include "foundation/geometry/IntegerList.h"
#include "foundation/geometry/PointerList.h"
#include "foundation/geometry/TreeNode.h"
#include "foundation/text/ListError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Heard {
  std::vector<std::string> texts;
  std::vector<int32_t> plains;
  TListErrorEvent handler() {
    return [this](const std::string& t, int32_t p) {
      texts.push_back(t);
      plains.push_back(p);
    };
  }
};

std::vector<int32_t> Values(const TIntegerList& l) {
  return std::vector<int32_t>(l.Items.begin(), l.Items.begin() + l.Count);
}

// Counts its destructions, so ownership can be checked.
struct Tracked : TObject {
  int* freed;
  explicit Tracked(int* f) : freed(f) {}
  ~Tracked() override { ++*freed; }
};

TEST(IntegerList, GrowsInStepsAndClearReleasesStorage) {
  TIntegerList l(64);
  EXPECT_EQ(l.Capacity, 64);
  for (int i = 0; i < 64; ++i) l.Add(i, true);
  EXPECT_EQ(l.Capacity, 64);
  l.Add(64, true);
  EXPECT_EQ(l.Capacity, 128);
  l.Clear();
  EXPECT_EQ(l.Capacity, 0);
  EXPECT_EQ(l.Count, 0);
  l.Add(7, true);
  EXPECT_EQ(l.Capacity, 64);
  // A step of zero still grows.
  TIntegerList z(0);
  z.Add(1, true);
  z.Add(2, true);
  EXPECT_EQ(Values(z), (std::vector<int32_t>{1, 2}));
}

TEST(IntegerList, DuplicatesInsertDeleteSortFill) {
  TIntegerList l(64);
  EXPECT_EQ(l.Add(5, false), 0);
  EXPECT_EQ(l.Add(5, false), 0);
  EXPECT_EQ(l.Count, 1);
  EXPECT_EQ(l.Add(5, true), 1);
  l.Insert(2, 9);  // at Count appends
  l.Insert(0, 1);
  EXPECT_EQ(Values(l), (std::vector<int32_t>{1, 5, 5, 9}));
  l.Delete(1);
  EXPECT_EQ(Values(l), (std::vector<int32_t>{1, 5, 9}));
  EXPECT_EQ(l.IndexOf(9), 2);
  EXPECT_EQ(l.IndexOf(4), -1);
  l.Exchange(0, 2);
  EXPECT_EQ(Values(l), (std::vector<int32_t>{9, 5, 1}));

  TIntegerList s(64);
  for (int v : {3, 1, 2}) s.Add(v, true);
  s.Sort(true);
  EXPECT_EQ(Values(s), (std::vector<int32_t>{1, 2, 3}));
  s.Sort(false);
  EXPECT_EQ(Values(s), (std::vector<int32_t>{3, 2, 1}));

  s.FillSequence(4, 10, -3);
  EXPECT_EQ(Values(s), (std::vector<int32_t>{10, 7, 4, 1}));
  s.FillSequence(0, 10, 1);
  EXPECT_EQ(s.Count, 0);
  s.FillSequence(-3, 10, 1);
  EXPECT_EQ(s.Count, 0);
  s.FillSequence(200, 0, 1);
  EXPECT_EQ(s.Count, 200);
  EXPECT_GE(s.Capacity, 200);
  EXPECT_EQ(s.Items[199], 199);

  TIntegerList a(64);
  a.Add(1, true);
  a.Add(2, true);
  a.AddList(a, true);  // adding a list to itself doubles it once
  EXPECT_EQ(Values(a), (std::vector<int32_t>{1, 2, 1, 2}));
}

TEST(IntegerList, IndexErrorsTellHandlerThenRaiseAndChangeNothing) {
  Heard heard;
  TIntegerList l(64, heard.handler());
  for (int v : {1, 2, 3}) l.Add(v, true);
  try {
    l.Delete(5);
    FAIL();
  } catch (const EIntegerListError& e) {
    const std::string msg = e.what();
    EXPECT_EQ(msg.rfind("Exception at $", 0), 0u);
    EXPECT_NE(msg.find("IntegerList index out of bounds (5)"), std::string::npos);
  }
  ASSERT_EQ(heard.texts.size(), 1u);
  EXPECT_EQ(heard.texts[0], "IntegerList index out of bounds (5)");
  EXPECT_EQ(heard.plains[0], -1);

  struct Op { const char* name; std::function<void()> run; };
  const Op ops[] = {
      {"Insert Count+1", [&] { l.Insert(4, 0); }},
      {"Insert -1", [&] { l.Insert(-1, 0); }},
      {"Delete -1", [&] { l.Delete(-1); }},
      {"Delete Count", [&] { l.Delete(3); }},
      {"Exchange first bad", [&] { l.Exchange(3, 0); }},
      {"Exchange second bad", [&] { l.Exchange(0, 3); }},
  };
  for (const Op& op : ops) {
    EXPECT_THROW(op.run(), EIntegerListError) << op.name;
    EXPECT_EQ(Values(l), (std::vector<int32_t>{1, 2, 3})) << op.name;
  }
  // Without a handler the exception is still raised.
  TIntegerList quiet(64);
  EXPECT_THROW(quiet.Delete(0), EIntegerListError);
}

TEST(PointerList, OwnsUntilDeletedAndRefusesOverwrite) {
  int freed = 0;
  Heard heard;
  {
    TIntListPointerList l(heard.handler());
    auto* a = new Tracked(&freed);
    auto* b = new Tracked(&freed);
    EXPECT_EQ(l.Add(a), 0);
    EXPECT_EQ(l.Add(nullptr), 1);
    l.Insert(0, b);  // b, a, nil
    EXPECT_EQ(l.Get(1), a);
    EXPECT_THROW(l.Put(0, a), EPointerListError);
    ASSERT_EQ(heard.texts.size(), 1u);
    EXPECT_EQ(heard.texts[0].rfind("Overwriting pointerdata[0] = $", 0), 0u);
    l.Put(0, nullptr);  // drops b without freeing it
    EXPECT_EQ(freed, 0);
    delete b;
    EXPECT_EQ(freed, 1);
    auto* c = new Tracked(&freed);
    l.Put(0, c);
    l.Delete(1);  // a leaves the list alive
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(l.Count, 2);
    delete a;
    EXPECT_EQ(freed, 2);
    for (int bad : {-1, 2}) {
      EXPECT_THROW(l.Get(bad), EPointerListError);
      EXPECT_THROW(l.Delete(bad), EPointerListError);
      EXPECT_THROW(l.Put(bad, nullptr), EPointerListError);
    }
    EXPECT_THROW(l.Insert(3, nullptr), EPointerListError);
    EXPECT_EQ(l.Count, 2);
  }
  EXPECT_EQ(freed, 3);  // c freed with the list, the nil entry skipped
}

TEST(TreeNode, ChildrenAreOwnedAndIndexed) {
  Heard heard;
  auto* root = new polygon_tree::TTreeNode(nullptr, "PolygonList", -1, 2.5, heard.handler());
  EXPECT_EQ(root->Text, "PolygonList");
  EXPECT_EQ(root->Tag, -1);
  EXPECT_EQ(root->Value, 2.5);
  EXPECT_EQ(root->AddChild("Polygon", 0, 1.0), 0);
  EXPECT_EQ(root->AddChild("Polygon", 1, -1.0), 1);
  polygon_tree::TTreeNode* child = root->GetChild(1);
  EXPECT_EQ(child->Parent, root);
  EXPECT_EQ(child->Tag, 1);
  child->AddChild("Polygon", 2, 0.5);
  child->GetChild(0)->AddChild("Polygon", 3, 0.1);
  EXPECT_EQ(root->ChildCount(), 2);
  EXPECT_THROW(root->GetChild(2), ETreeNodeError);
  EXPECT_THROW(child->GetChild(0)->GetChild(0)->GetChild(0), ETreeNodeError);
  EXPECT_EQ(heard.texts.back(), "TreeNode index out of bounds (0)");  // handler passed down
  delete root;  // frees the whole tree (the leak checker of the sanitizer build sees it)
}

}  // namespace
