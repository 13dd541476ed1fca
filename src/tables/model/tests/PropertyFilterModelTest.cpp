// The property filter dialog's data: value lists by material and section,
// usable values, the tick rules of the tree, how the range boxes read, the
// match text and the histogram bars.
#include <gtest/gtest.h>

#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/text/TextProcs.h"
#include "tables/model/PropertyFilterModel.h"
#include "tables/model/tests/FilterFixture.h"

namespace {

// Checks the functions behind the property filter dialog against one small model with two
// materials and two sections. SetUp rebuilds the filter and collects the value lists from it, so
// each test starts from the same filter and lists. A tick goes through TickChanged, which updates
// the filter and reports the kind of change, and MarkUsable then uses that report to renew the
// usable values. The remaining tests set the filter's fields by hand and look at what the display
// functions make of them.
class PropertyFilterModelTest : public FilterTestBase {
 protected:
  void SetUp() override {
    FilterTestBase::SetUp();
    Kinds({2, 13, 18});
    filter.Rebuild(true);
    lists.Collect(filter, 2, 2);
  }
  std::vector<double> UsableLengths() const { return lists.Lengths.UsableValues(); }
  TPropertyLists lists;
  // Has the same two counts that Collect gets in SetUp. With a root for each group this makes 1 +
  // 2 + 1 + 2 = 6 nodes.
  const TTickTree tree{2, 2};
};

}  // namespace

TEST_F(PropertyFilterModelTest, ValueListsHoldTheDistinctValuesByMaterialAndSection) {
  EXPECT_EQ(lists.Lengths.Values, (std::vector<double>{1, 2, 3, 4}));
  ASSERT_EQ(lists.Thicknesses.Values.size(), 3u);
  // Compared as float because thicknesses carry only single precision; the range box test likewise
  // expects double(0.2f).
  EXPECT_FLOAT_EQ(float(lists.Thicknesses.Values[1]), 0.25f);  // the domain's
  using V = std::vector<bool>;
  // The outer index is the material and the inner one the position in Lengths.Values: the first
  // material has lengths 1 and 3, the second 2 and 4.
  EXPECT_EQ(lists.LengthByMaterial, (std::vector<V>{{true, false, true, false}, {false, true, false, true}}));
  EXPECT_EQ(lists.LengthBySection, (std::vector<V>{{true, true, false, false}, {false, false, true, true}}));
  EXPECT_EQ(lists.ThicknessByMaterial, (std::vector<V>{{true, false, false}, {false, true, true}}));
  EXPECT_EQ(lists.Lengths.Masks.size(), 3u);
  EXPECT_EQ(lists.Thicknesses.Masks.size(), 2u);
  // The bound itself belongs to both results: 2 is in the list below 2, and 3 in the list above 3.
  EXPECT_EQ(lists.Lengths.UsableBelow(2, 0.001), (std::vector<double>{1, 2}));
  EXPECT_EQ(lists.Lengths.UsableAbove(3, 0.001), (std::vector<double>{3, 4}));
}

TEST_F(PropertyFilterModelTest, TickRulesOfTheTree) {
  struct TStep {
    int32_t node;
    bool ticked;
    std::vector<bool> materials, sections;
    // What TickChanged writes to its last argument and what it returns. In these rows a material
    // node gives both families, a section node lines only.
    uint8_t lastChange, families;
    std::vector<double> usableLengths;
  };
  // Nodes: 0 materials root, 1-2 materials, 3 sections root, 4-5 sections.
  const TStep steps[] = {
      // The first tick on an untouched list keeps only that material.
      {1, true, {true, false}, {false, false}, lcMaterials, kFamilyLines | kFamilySurfaces, {1, 3}},
      {2, true, {true, true}, {false, false}, lcMaterials, kFamilyLines | kFamilySurfaces, {1, 2, 3, 4}},
      {1, false, {false, true}, {false, false}, lcMaterials, kFamilyLines | kFamilySurfaces, {2, 4}},
      // Unticking the last ticked material ticks every present one again.
      {2, false, {true, true}, {false, false}, lcMaterials, kFamilyLines | kFamilySurfaces, {1, 2, 3, 4}},
      // Sections: the materials' masks stay.
      {5, true, {true, true}, {false, true}, lcSections, kFamilyLines, {3, 4}},
      {3, false, {true, true}, {true, true}, lcSections, kFamilyLines, {1, 2, 3, 4}},
      // Ticking the root of a uniform list ticks every present entry.
      {0, true, {true, true}, {true, true}, lcMaterials, kFamilyLines | kFamilySurfaces, {1, 2, 3, 4}},
  };
  // The rows run in order on one filter, each starting from the ticks the row before left, so a
  // row cannot be moved or added alone. Row three, for example, reaches {false, true} only because
  // row two had ticked both materials.
  for (const TStep& s : steps) {
    // Set afresh for each row, so that the value of the row before cannot pass for one written by
    // this call.
    uint8_t last = 9;
    const uint8_t families = TickChanged(filter, tree, s.node, s.ticked, last);
    // Must follow TickChanged, whose report it takes. A group with no ticks does not narrow the
    // values: in the first row no section is ticked and lengths 1 and 3 stay usable.
    lists.MarkUsable(filter, last);
    EXPECT_EQ(filter.MaterialChecked, s.materials) << s.node << s.ticked;
    EXPECT_EQ(filter.SectionChecked, s.sections) << s.node << s.ticked;
    EXPECT_EQ(last, s.lastChange);
    EXPECT_EQ(families, s.families);
    EXPECT_EQ(UsableLengths(), s.usableLengths) << s.node << s.ticked;
  }
}

TEST_F(PropertyFilterModelTest, ShowChecksShowsUniformTicksAsNoneAndUnusedAsUnusable) {
  struct TCase {
    std::vector<bool> present, materials;
    std::vector<int32_t> states;  // the material nodes
    // MaterialChecked as ShowChecks leaves it. The call writes to the filter: when all present
    // materials are ticked, their ticks are cleared there too.
    std::vector<bool> read;
  };
  const TCase cases[] = {
      {{true, true}, {true, true}, {kTickOff, kTickOff}, {false, false}},
      {{true, true}, {false, false}, {kTickOff, kTickOff}, {false, false}},
      {{true, true}, {false, true}, {kTickOff, kTickOn}, {false, true}},
      {{true, false}, {true, true}, {kTickOff, kTickUnusable}, {false, false}},
      {{false, true}, {false, false}, {kTickUnusable, kTickOff}, {false, false}},
  };
  for (const TCase& c : cases) {
    filter.MaterialPresent = c.present;
    filter.MaterialChecked = c.materials;
    const std::vector<int32_t> states = ShowChecks(filter, tree);
    // The result has one state per node, roots included, so the two materials are at 1 and 2.
    ASSERT_EQ(states.size(), 6u);
    EXPECT_EQ((std::vector<int32_t>{states[1], states[2]}), c.states);
    EXPECT_EQ(filter.MaterialChecked, c.read);
  }
  // A model without sections has no sections root.
  EXPECT_EQ(ShowChecks(filter, TTickTree{2, 0}).size(), 3u);
}

TEST_F(PropertyFilterModelTest, EmptyRangeBoxesLetEveryBarThrough) {
  struct TCase {
    int32_t tag;
    TRangeBox box;
    double value;
  };
  // With the flag true the 7 is ignored and the limit comes from the lists. Tag 2 then gives 5,
  // one more than the longest length 4, while tags 3 and 4 give the thicknesses 0.2 and 0.3
  // themselves.
  const TCase cases[] = {
      {1, {true, 7}, 0},   {2, {true, 7}, 5},   {3, {true, 7}, double(0.2f)}, {4, {true, 7}, double(0.3f)},
      {1, {false, 2}, 2},  {2, {false, 3}, 3},  {4, {false, 0.1}, 0.1},
  };
  for (const TCase& c : cases) EXPECT_DOUBLE_EQ(ReadRangeBox(c.tag, c.box, lists), c.value) << c.tag;
  TPropertyLists none;
  none.Collect(TKorvFilter(nullptr), 0, 0);
  // With no lengths collected the same rule gives 0 + 1 = 1.
  EXPECT_DOUBLE_EQ(ReadRangeBox(2, TRangeBox{}, none), 1);
  EXPECT_DOUBLE_EQ(ReadRangeBox(3, TRangeBox{}, none), 0);
}

TEST_F(PropertyFilterModelTest, MatchTextAndHistogramBars) {
  const TProgramTextsOpen texts;
  EXPECT_EQ(MatchText(0), FormatTextArgs(ProgramText(3112), {"0"}));
  EXPECT_EQ(MatchText(1), FormatTextArgs(ProgramText(3113), {"1"}));
  EXPECT_EQ(MatchText(7), FormatTextArgs(ProgramText(3111), {"7"}));
  // The comparison above would also hold for a text with no place for the number; this shows that
  // the 7 really appears.
  EXPECT_NE(MatchText(7).find('7'), std::string::npos);

  EXPECT_TRUE(HistogramBars(filter).Empty);  // nothing counted yet
  filter.Histogram.fill(0);
  filter.Histogram[0] = 200;
  filter.Histogram[50] = 1;  // 50/200 = 0.25: at least one pixel
  filter.Histogram[99] = 100;
  filter.RangeLow = 2;
  filter.RangeHigh = 4;
  const THistogramBars bars = HistogramBars(filter);
  EXPECT_FALSE(bars.Empty);
  EXPECT_EQ(bars.Heights[0], 50);
  EXPECT_EQ(bars.Heights[50], 1);
  EXPECT_EQ(bars.Heights[99], 25);
  // The largest count, 200, gets height 50 and the others their share, so 100 gets 25. Only a
  // count above zero is raised to one pixel; an empty place stays at 0.
  EXPECT_EQ(bars.Heights[1], 0);
  EXPECT_EQ(bars.Low, 50);  // 2 of 4: 49.5 to the even 50
  // 4 of 4 gives 99, on the same scale that turns 2 of 4 into 49.5.
  EXPECT_EQ(bars.High, 99);
}
