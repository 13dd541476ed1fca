// String lists: objects stay with their strings, sorting and searching, and the text forms (Text, CommaText, Name=Value).
#include "platform/system/Strings.h"

#include <gtest/gtest.h>

namespace {
struct Tagged : TObject {
  explicit Tagged(int v) : v(v) {}
  int v;
};
}  // namespace

TEST(StringList, ObjectsStayWithTheirStringsThroughSorting) {
  Tagged a(1), b(2), c(3);
  TStringList l;
  l.AddObject("pear", &b);
  l.AddObject("Apple", &a);
  l.AddObject("quince", &c);
  l.SetSorted(true);
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l[0], "Apple");
  EXPECT_EQ(l.Objects(0), &a);
  EXPECT_EQ(l.Objects(1), &b);
  EXPECT_EQ(l.Objects(2), &c);
  // Adding to a sorted list inserts in place, with its object.
  Tagged d(4);
  int i = l.AddObject("banana", &d);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(l.Objects(1), &d);
  EXPECT_EQ(l.IndexOf("PEAR"), 2);  // case-insensitive unless asked
  l.CustomSort([](TStringList* s, int x, int y) {
    return static_cast<Tagged*>(s->Objects(y))->v - static_cast<Tagged*>(s->Objects(x))->v;
  });
  EXPECT_EQ(l[0], "banana");
  EXPECT_EQ(l[3], "Apple");
}

TEST(StringList, SortedListsIgnoreOrRefuseDuplicatesAsAsked) {
  TStringList l;
  l.SetSorted(true);
  l.Add("b");
  EXPECT_EQ(l.Add("B"), 0);
  EXPECT_EQ(l.Count(), 1);
  l.Duplicates = TDuplicates::dupError;
  EXPECT_THROW(l.Add("b"), EStringListError);
  l.Duplicates = TDuplicates::dupAccept;
  l.Add("b");
  EXPECT_EQ(l.Count(), 2);
  EXPECT_THROW(l.Insert(0, "a"), EStringListError);
  EXPECT_THROW(l.Strings(5), EStringListError);
}

TEST(StringList, CommaTextRoundTrips) {
  struct Case {
    std::vector<std::string> items;
    std::string text;
  };
  const Case cases[] = {
      {{"a", "b", "c"}, "a,b,c"},
      {{"two words", "x"}, "\"two words\",x"},
      {{"say \"hi\"", ""}, "\"say \"\"hi\"\"\",\"\""},
      {{"a,b"}, "\"a,b\""},
  };
  for (const Case& c : cases) {
    TStringList l;
    for (auto& s : c.items) l.Add(s);
    EXPECT_EQ(l.CommaText(), c.text);
    TStringList back;
    back.SetCommaText(c.text);
    ASSERT_EQ(back.Count(), int(c.items.size())) << c.text;
    for (int i = 0; i < back.Count(); ++i) EXPECT_EQ(back[i], c.items[size_t(i)]);
  }
  TStringList spaces;
  spaces.SetCommaText("one two, three");
  EXPECT_EQ(spaces.Count(), 3);
}

TEST(StringList, TextSplitsAnyLineEndAndValuesAreFoundByName) {
  TStringList l;
  l.SetText("a=1\r\nB=2\nc\rd=");
  ASSERT_EQ(l.Count(), 4);
  EXPECT_EQ(l.Values("b"), "2");
  EXPECT_EQ(l.Names(0), "a");
  EXPECT_EQ(l.Text(), "a=1\nB=2\nc\nd=\n");
  l.SetValue("a", "9");
  EXPECT_EQ(l[0], "a=9");
  l.SetValue("a", "");
  EXPECT_EQ(l.IndexOfName("a"), -1);
}

TEST(StringList, ChangeIsReportedOnceForABatch) {
  TStringList l;
  int changes = 0;
  l.OnChange = [&](TObject*) { ++changes; };
  l.BeginUpdate();
  for (int i = 0; i < 10; ++i) l.Add("x");
  l.EndUpdate();
  EXPECT_EQ(changes, 1);
  l.Delete(0);
  EXPECT_EQ(changes, 2);
}
