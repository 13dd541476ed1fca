// The steel parameter tool's model side: the dialog starts from what the
// members of the selected bars share, and applying a record replaces those
// members by one new member per chain without leaving a bar naming a
// member that is gone.
#include "design/steel/AcelParAssign.h"

#include <gtest/gtest.h>

#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "sections/SzelvenyRec.h"

namespace {

using namespace acpar;

class AcelParAssignTest : public ::testing::Test {
 protected:
  // Six beams in a row on nodes 1 .. 7 with a section 0.3 m high.
  void SetUp() override {
    OpenProgramTexts();
    db.Create();
    db.AttachDesignCode(db.CreateDesignCode(dcEurocode));
    TSzelvenyRec s{};
    s.Name.Set("IPE 300");
    s.Height = 0.3;
    s.Width = 0.15;
    db.Sections().AddSection(s);
    for (int k = 0; k < 7; ++k) db.Nodes().AddNode({double(k), 0, 0}, 0, false, 0);
    for (int k = 1; k < 7; ++k) {
      const int64_t l = fixture::AddLine(db, k, k + 1, lkBeam, 1);
      TLineAttrRec a{};
      db.Lines().GetAttr(l, a);
      a.Section = 1;
      db.Lines().PutAttr(l, a);
    }
  }
  TSteelParamBytes Record(double ky, double kz) {
    TAcParForm f = AcParDefaults(dcEurocode, 0);
    f.Value[kKy] = ky;
    f.Value[kKz] = kz;
    return AcParRecord(dcEurocode, f);
  }
  int32_t AddMember(const TSteelParamBytes& r, std::vector<int32_t> lines) {
    const int64_t k = db.SteelParams().AddParams(r, lines.data(), int64_t(lines.size()));
    for (int32_t l : lines) db.Lines().Attrs().Records()[size_t(l - 1)].SteelParams = int32_t(k);
    return int32_t(k);
  }
  void Select(std::initializer_list<int32_t> lines) {
    db.Lines().SelectAll(false);
    for (int32_t l : lines) db.Lines().SetFlag(l, kFlagsSelected, true);
  }
  int32_t MemberOf(int32_t line) { return db.Lines().Attr(line).SteelParams; }
  TKorvDataBase db;
};

TEST_F(AcelParAssignTest, ValueListsAreDistinctSinglePrecisionAscending) {
  AddMember(Record(2.0, 0.7), {1});
  AddMember(Record(0.7, 0.7), {2});
  AddMember(Record(2.0, 1.0), {3});
  const auto lists = AcParValueLists(db, 9);
  ASSERT_EQ(lists.size(), 10u);
  EXPECT_EQ(lists[kKy], (std::vector<double>{double(0.7f), 2.0}));
  EXPECT_EQ(lists[kKz], (std::vector<double>{double(0.7f), 1.0}));
  EXPECT_EQ(lists[kAlphaKr], std::vector<double>{10.0});
}

TEST_F(AcelParAssignTest, CommonValuesShowAndDifferingOnesStayEmpty) {
  AddMember(Record(2.0, 0.7), {1, 2});
  AddMember(Record(2.0, 1.0), {3});
  Select({1, 2, 3});
  const TAcParMerged m = MergeSelectedAcelPar(db, 9);
  EXPECT_FALSE(m.NoMember);
  EXPECT_EQ(m.State[kKy], 0);
  EXPECT_EQ(m.State[kKz], kAcParMixed);
  EXPECT_EQ(m.Web, kWebUnstiffened);
  EXPECT_EQ(m.HalfHeights, std::vector<double>{0.15});
  const TAcParForm f = AcParFormOfMerged(dcEurocode, m, AcParValueLists(db, 9));
  EXPECT_EQ(f.Value[kKy], 2.0);
  EXPECT_FALSE(f.Value[kKz].has_value());
  // The empty field keeps OK from closing the dialog until it is filled.
  EXPECT_EQ(AcParInvalidControl(dcEurocode, f), kKz);
  // Bars without a member: nothing to merge.
  Select({5, 6});
  EXPECT_TRUE(MergeSelectedAcelPar(db, 9).NoMember);
}

TEST_F(AcelParAssignTest, LoadHeightsJoinTheZaListOfTheCodesThatUseThem) {
  struct {
    int32_t code;
    size_t entries;
  } cases[] = {{dcEurocode, 3}, {dcHungarian, 3}, {dcEurocodeD, 3}, {dcRomanian, 1}, {dcDutch, 1}};
  for (const auto& c : cases) {
    std::vector<double> za{0.0};
    AddLoadHeights(za, {0.15}, c.code);
    EXPECT_EQ(za.size(), c.entries) << c.code;
  }
  std::vector<double> za{0.0};
  AddLoadHeights(za, {0.15}, dcEurocode);
  EXPECT_EQ(za, (std::vector<double>{0.0, 0.15, -0.15}));
  // The list lookup tolerates a relative 1E-5.
  EXPECT_EQ(AcParFindValue(za, 0.150001), 1);
  EXPECT_EQ(AcParFindValue(za, 0.1502), -1);
}

TEST_F(AcelParAssignTest, ApplyingToOneBarOfAMemberDropsTheWholeMember) {
  const int32_t old = AddMember(Record(2.0, 1.0), {1, 2, 3});
  ASSERT_EQ(old, 1);
  Select({2});
  const TAcParApplied a = ApplyAcelParams(db, Record(0.5, 0.5), {{2}});
  EXPECT_EQ(a.Members, 1);
  EXPECT_EQ(db.SteelParams().Count(), 1);
  EXPECT_EQ(MemberOf(1), 0);
  EXPECT_EQ(MemberOf(3), 0);
  EXPECT_EQ(MemberOf(2), 1);
  EXPECT_EQ(db.SteelParams().MemberLines(1), std::vector<int32_t>{2});
  TSteelParamBytes r;
  db.SteelParams().GetParams(1, r);
  EXPECT_EQ(Field<double>(r.b, 1), 0.5);
}

TEST_F(AcelParAssignTest, TwoChainsMakeTwoMembersNamedTwoTimes) {
  const int32_t kept = AddMember(Record(2.0, 1.0), {6});
  ASSERT_EQ(kept, 1);
  Select({1, 2, 4, 5});
  const TSteelParamBytes r = Record(0.7, 0.7);
  const TAcParApplied a = ApplyAcelParams(db, r, {{1, 2}, {4, 5}});
  EXPECT_EQ(a.Members, 2);
  ASSERT_EQ(db.SteelParams().Count(), 3);
  EXPECT_EQ(MemberOf(6), 1);  // an unselected member stays
  EXPECT_EQ(MemberOf(1), 2);
  EXPECT_EQ(MemberOf(2), 2);
  EXPECT_EQ(MemberOf(4), 3);
  EXPECT_EQ(db.SteelParams().MemberLines(3), (std::vector<int32_t>{4, 5}));
  std::string text;
  db.DesignCode().SteelParamText(r, text);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(a.Description, "2x " + text);
  EXPECT_EQ(AcParDescription(text, 1), text);
}

TEST(AcelParAssign, TorsionIndexHandedToTheDialog) {
  const struct {
    int32_t merged, shown;
  } cases[] = {{kAcParUnset, 2}, {kAcParMixed, -1}, {0, 0}, {2, 2}, {3, 2}, {-5, 2}};
  for (const auto& c : cases) EXPECT_EQ(AcParTorsionForDialog(c.merged), c.shown) << c.merged;
}

}  // namespace

namespace {

TEST(AcelParAssign, DutchMembersMergeBracingTorsionAndAlpha) {
  // Two Dutch records: alpha_kr stored 0 in both, torsion 0 and 1, the
  // upper flange braced in both, F_ztot 2 and 3.
  TAcParForm a = AcParDefaults(dcDutch, 0), b = AcParDefaults(dcDutch, 1);
  a.Value[kAlphaKr] = b.Value[kAlphaKr] = 0.0;
  a.BracedY = b.BracedY = true;
  a.Value[kFz] = 2.0;
  b.Value[kFz] = 3.0;
  TAcParMerged m;
  AcParFold(m, AcParRecord(dcDutch, a), 10);
  AcParFold(m, AcParRecord(dcDutch, b), 10);
  EXPECT_EQ(m.Torsion, kAcParMixed);
  EXPECT_EQ(m.BracedY, 1);
  EXPECT_EQ(m.BracedZ, 0);
  EXPECT_EQ(m.State[kFz], kAcParMixed);
  const TAcParForm f = AcParFormOfMerged(dcDutch, m, std::vector<std::vector<double>>(11));
  EXPECT_EQ(f.At(kAlphaKr), 10.0) << "a stored 0 is shown as 10";
  EXPECT_TRUE(f.BracedY);
  EXPECT_FALSE(f.BracedZ);
  EXPECT_FALSE(f.Torsion.has_value()) << "mixed torsion leaves the list empty";
  EXPECT_FALSE(f.Value[kFz].has_value());
  EXPECT_EQ(f.At(kLgLower), 1.0);
  EXPECT_EQ(AcParInvalidControl(dcDutch, f), kFz);
}

}  // namespace
