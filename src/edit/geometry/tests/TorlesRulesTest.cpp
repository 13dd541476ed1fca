// The delete dialog's boxes: which start checked and which are usable on
// each page group, the all box's three states, and the rules that keep a
// carrier with what it carries.
#include "edit/geometry/TorlesRules.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/tests/ProgramTextsOpen.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// Every box with a count of 2, loads of every kind present.
TDeleteCounts TorlesAllCounts() {
  TDeleteCounts c;
  c.Box.fill(2);
  c.Load.fill(1);
  // Load is indexed by load kind. Entry 0 is cleared again, so the kinds from 1 up count as
  // present.
  c.Load[0] = 0;
  c.LineSupports = c.SurfaceSupports = c.DomainSupports = 1;
  return c;
}

// One character per box in DeleteBoxRows order: '-' disabled, 'x' checked, 'o' unchecked. Enabled
// is asked first, so the check state of a disabled box does not show here.
std::string TorlesStates(const TTorlesBoxes& b) {
  std::string s;
  for (const TDeleteBoxRow& r : DeleteBoxRows()) s += !b.Enabled(r.Box) ? '-' : b.Checked(r.Box) ? 'x' : 'o';
  return s;
}

}  // namespace

TEST(DeleteDialog, ThePageGroupDecidesWhatStartsCheckedAndWhatIsUsable) {
  // Layout order: geometry 3 | elements 11 | loads 11 | concrete 2 | steel 1 | dimensions 7.
  struct TCase {
    uint8_t group;
    // Adjacent literals join into one string of 35 characters, 3 + 11 + 11 + 2 + 1 + 7; a box
    // added to the layout shifts what stands behind it in each row.
    const char* states;
  };
  const TCase cases[] = {
      {0, "xxx" "xxxxxxxxxxx" "xxxxxxxxxxx" "xx" "o" "xxxxxxx"},
      {1, "ooo" "xxxxxxxxxxx" "xxxxxxxxxxx" "xx" "o" "xxxxxxx"},
      {2, "ooo" "oooxoooooox" "xxxxxxxxxxx" "xx" "o" "xxxxxxx"},
      {3, "---" "---x-------" "-----------" "xx" "x" "xxxxxxx"},
  };
  for (const TCase& c : cases) {
    TTorlesBoxes b;
    b.Init(c.group, TorlesAllCounts());
    // The cast makes the message print the group as a number, since a uint8_t would be streamed as
    // a character.
    EXPECT_EQ(TorlesStates(b), c.states) << int(c.group);
  }
}

TEST(DeleteDialog, WithNothingSelectedEveryBoxIsOffAndTheAllBoxGrey) {
  TTorlesBoxes b;
  b.Init(0, TDeleteCounts{});
  // No count is above zero, so even group 0, where nearly every box starts checked when things are
  // selected, has nothing to enable.
  EXPECT_EQ(TorlesStates(b), std::string(kDeleteBoxCount, '-'));
  EXPECT_EQ(b.AllBox(), TBoxState::Grayed);
  b.ClickAll();
  EXPECT_EQ(TorlesStates(b), std::string(kDeleteBoxCount, '-'));
  const TDeleteChoices c = b.Choices();
  for (bool on : c.Checked) EXPECT_FALSE(on);
}

TEST(DeleteDialog, TheAllBoxChecksAndUnchecksEveryUsableBox) {
  TTorlesBoxes b;
  b.Init(3, TorlesAllCounts());
  // The usable boxes of group 3 all start checked, so one click leaves just this one clear and the
  // state mixed.
  b.Click(cbSzerkElem);
  EXPECT_EQ(b.AllBox(), TBoxState::Grayed) << "mixed";
  // From a mixed state the click checks the rest; only the next click, from all checked, clears
  // them.
  b.ClickAll();
  EXPECT_EQ(b.AllBox(), TBoxState::Checked);
  EXPECT_TRUE(b.Checked(cbSzerkElem));
  EXPECT_FALSE(b.Checked(cbGeoCspt)) << "a disabled box stays unchecked";
  b.ClickAll();
  EXPECT_EQ(b.AllBox(), TBoxState::Unchecked);
  EXPECT_FALSE(b.Checked(cbElemTest));
}

TEST(DeleteDialog, CarriersAndWhatTheyCarryHoldTogether) {
  struct TCase {
    const char* what;
    uint8_t group;
    // Clicks toggle from the group's starting state, so a click can check or uncheck: cbGeoVonal
    // starts clear in group 2 and gets checked, while cbElemRugo starts checked in group 0 and
    // gets cleared.
    std::vector<TDeleteBox> clicks;
    // The boxes a case makes a statement about; the rest are not compared.
    std::vector<TDeleteBox> checked, unchecked;
  };
  const TCase cases[] = {
      {"lines take their elements", 2, {cbGeoVonal}, {cbGeoVonal, cbElemVonal, cbElemTest, cbElemRugo, cbElemKontakt}, {}},
      {"keeping a spring keeps the lines", 0, {cbElemRugo}, {cbElemVonal}, {cbGeoVonal, cbElemRugo}},
      {"surfaces take their elements", 2, {cbGeoFelulet}, {cbGeoFelulet, cbElemFelulet}, {}},
      {"keeping surface elements keeps surfaces", 0, {cbElemFelulet}, {}, {cbGeoFelulet, cbElemFelulet}},
      {"keeping nodal forces keeps nodes", 0, {cbThrCspt}, {cbGeoVonal}, {cbGeoCspt}},
      {"keeping masses keeps nodes", 0, {cbThrTomeg}, {}, {cbGeoCspt}},
      {"keeping concentrated forces keeps line elements", 1, {cbThrKonc}, {}, {cbElemVonal, cbGeoVonal}},
      {"keeping self-weight keeps its carriers", 1, {cbThrOnsuly}, {}, {cbElemFelulet, cbGeoFelulet, cbElemTartomany}},
      {"keeping supports keeps supported surfaces", 1, {cbElemTamasz}, {}, {cbElemFelulet, cbElemTartomany, cbElemVonal}},
      {"keeping support displacements keeps supports", 1, {cbThrTamMozg}, {}, {cbElemTamasz}},
      {"references have no rule", 0, {cbElemReferencia}, {cbGeoCspt}, {cbElemReferencia}},
  };
  for (const TCase& c : cases) {
    TTorlesBoxes b;
    b.Init(c.group, TorlesAllCounts());
    for (TDeleteBox box : c.clicks) b.Click(box);
    for (TDeleteBox box : c.checked) EXPECT_TRUE(b.Checked(box)) << c.what << " " << int(box);
    for (TDeleteBox box : c.unchecked) EXPECT_FALSE(b.Checked(box)) << c.what << " " << int(box);
  }
}

TEST(DeleteDialog, ALoadRuleOnlyTouchesCarriersOfLoadsThatArePresent) {
  TDeleteCounts counts = TorlesAllCounts();
  counts.Load.fill(0);
  counts.Load[15] = 3;  // self-weight of surfaces only
  TTorlesBoxes b;
  b.Init(1, counts);
  // Self-weight starts checked in group 1, so this click keeps those loads. Only entry 15 is
  // filled, so the rule clears the surface elements and leaves line elements and domains checked.
  b.Click(cbThrOnsuly);
  EXPECT_FALSE(b.Checked(cbElemFelulet));
  EXPECT_FALSE(b.Checked(cbGeoFelulet)) << "through the geometry rules";
  EXPECT_TRUE(b.Checked(cbElemVonal)) << "no self-weight on lines";
  EXPECT_TRUE(b.Checked(cbElemTartomany));
}

TEST(DeleteDialog, CaptionsCarryTheirCounts) {
  // Must stay in scope until the captions have been read, as they are built from the program
  // texts.
  const TProgramTextsOpen texts;
  TDeleteCounts counts;
  counts.Box[cbGeoCspt] = 12;
  TTorlesBoxes b;
  b.Init(0, counts);
  EXPECT_EQ(b.Caption(cbGeoCspt), "Nodes (12)");
  // A count of zero leaves the brackets out.
  EXPECT_EQ(b.Caption(cbGeoVonal), "Lines");
}

TEST(DeleteDialog, CountsComeFromTheSelectionAndTheViewsLoadCase) {
  TKorvDataBase db;
  db.Create();
  for (int i = 0; i < 3; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
  fixture::AddLine(db, 1, 2, lkBeam);
  fixture::AddLine(db, 2, 3, lkSpring);
  fixture::AddLoadCases(db, 2);
  // MakeLoad takes case, entity and kind: node 1 has one load in each case, node 2 one more in
  // case 2. That gives 2 for case 2 and 1 for case 1.
  db.Loads().AddLoad(fixture::MakeLoad(1, 1, 1));
  db.Loads().AddLoad(fixture::MakeLoad(2, 1, 1));
  db.Loads().AddLoad(fixture::MakeLoad(2, 2, 1));
  db.Nodes().Flags().SetFlags(1, kFlagsSelected);
  db.Nodes().Flags().SetFlags(2, kFlagsSelected);
  db.Lines().Flags().SetFlags(2, kFlagsSelected);
  TDeleteCounts c = TakeDeleteCounts(db, 2);
  EXPECT_EQ(c.Box[cbGeoCspt], 2);
  EXPECT_EQ(c.Box[cbGeoVonal], 1);
  EXPECT_EQ(c.Box[cbElemRugo], 1);
  EXPECT_EQ(c.Box[cbElemVonal], 0);
  EXPECT_EQ(c.Box[cbThrCspt], 2) << "the nodal loads of case 2 on selected nodes";
  EXPECT_EQ(TakeDeleteCounts(db, 1).Box[cbThrCspt], 1);
  EXPECT_EQ(TakeDeleteCounts(db, 5).Box[cbThrCspt], 0) << "no such case";
  TTeherEsetRec seismic{};
  // The record is read, changed and written back whole, so only the type differs from the earlier
  // counts.
  db.LoadCases().GetLoadCase(2, seismic);
  seismic.Type = ctSeismic;
  db.LoadCases().SetLoadCase(2, seismic);
  EXPECT_EQ(TakeDeleteCounts(db, 2).Box[cbThrCspt], 0) << "a seismic case shows no loads";
}

TEST(DeleteDialog, SelectedLinesCountTheirDesignDataUnderTheDesignBoxes) {
  TKorvDataBase db;
  db.Create();
  for (int i = 0; i < 4; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
  for (int32_t n = 1; n <= 3; ++n) fixture::AddLine(db, n, n + 1, lkBeam);
  // Line 1 has a beam design record and a column section, line 2 a column
  // section only, line 3 both but is not selected.
  TBeamDesignRec design{};
  design.Bytes[100] = 9;
  for (int64_t i : {1, 3}) db.Lines().SetBeamDesignParams(i, design);
  for (int64_t i : {1, 2, 3}) db.Lines().SetRCColumnSection(i, 3);
  for (int64_t i : {1, 2}) db.Lines().Flags().SetFlags(i, kFlagsSelected);
  // Steel members of lines 1-2 (all selected) and 2-3 (half selected).
  TSteelParamBytes steel{};
  steel.b[0] = 1;
  const int32_t whole[2] = {1, 2}, half[2] = {2, 3};
  db.SteelParams().AddParams(steel, whole, 2);
  db.SteelParams().AddParams(steel, half, 2);
  const TDeleteCounts c = TakeDeleteCounts(db, 0);
  EXPECT_EQ(c.Box[cbVasPar], 1) << "the parameters are the beam design records";
  EXPECT_EQ(c.Box[cbVasKio], 2) << "the layouts are the column records";
  EXPECT_EQ(c.Box[cbSzerkElem], 1) << "a structural member counts when all its lines are selected";
}
