// Names of case ids in both forms: no case, the special envelopes, the
// design code's combinations, user combinations and load cases, with and
// without a nonlinear increment's factor.
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/LoadRecords.h"
#include "loads/data/MertKombListObj.h"
#include "results/texts/CaseNames.h"

#include "results/texts/tests/TextsModelFixture.h"

namespace {

// Checks which name a case id leads to, in the long and the short form, by the range the id falls
// in: load cases, user combinations after them, the special envelopes and the design code's
// combinations. SetUp stores three named cases and a list of critical combinations, and the tests
// then pass ids to the name functions. The functions read the model through the text context,
// which the last test takes away.
class CaseNamesTest : public TextsTest {
 protected:
  void SetUp() override {
    TextsTest::SetUp();
    fixture::AddLoadCases(db, 3);
    // Reading the record first keeps its other fields when it is put back with a new name.
    for (int64_t c = 1; c <= 3; ++c) {
      TTeherEsetRec r;
      db.LoadCases().GetLoadCase(c, r);
      TDBTeherEsetObj::SetCaseName(r, "Case " + std::to_string(c) + " 100%");
      db.LoadCases().Put(c, &r);
    }
    db.CriticalCombinations().AddList(1, 2, false, {{1, 1.35}, {2, 1.5}});
  }
  // Asks the design code directly, so the tables check that an id reaches it and not how it words
  // the name.
  std::string Code(int32_t id, bool longForm) {
    std::string s;
    if (longForm) db.DesignCode().CriticalCombinationLongName(id, s);
    else db.DesignCode().CriticalCombinationShortName(id, s);
    return s;
  }
};

TEST_F(CaseNamesTest, IdsInBothForms) {
  struct TCase {
    int32_t id;
    uint8_t flag;
    std::string longName, shortName;
  };
  // With N = 3 cases, id 9 is user combination 9 - 3 = 6. Design code ids run from -10000 down to
  // -14999, and their outer neighbours are empty. Flag 1 changes the result for id 0 but not for
  // case 1.
  const TCase cases[] = {
      {0, 1, P(3233), P(3233)},
      {0, 0, "", ""},
      {0, 2, "", ""},
      {-6, 0, P(1442), D(924)},
      {-5, 0, P(1441), D(923)},
      {-4, 0, P(1440), D(922)},
      {-3, 0, "", ""},
      {-1, 0, "", ""},
      {3, 0, "Case 3 100%", "Case 3 100%"},  // N: the last load case; its "%" is no placeholder
      {1, 1, "Case 1 100%", "Case 1 100%"},
      {4, 0, Format(P(545), 1), Format(D(9), 1)},  // N + 1
      {9, 0, Format(P(545), 6), Format(D(9), 6)},
      {-10000, 0, Code(-10000, true), Code(-10000, false)},
      {-14999, 0, Code(-14999, true), Code(-14999, false)},
      {-9999, 0, "", ""},
      {-15000, 0, "", ""},
  };
  // With an empty code name the rows for -10000 would prove nothing.
  ASSERT_FALSE(Code(-10000, false).empty());
  for (const TCase& c : cases) {
    std::string s = "left over";
    GetLoadCaseLongName(c.id, c.flag, s);
    EXPECT_EQ(s, c.longName) << c.id << " flag " << int(c.flag);
    s = "left over";
    GetLoadCaseName(c.id, c.flag, s);
    EXPECT_EQ(s, c.shortName) << c.id << " flag " << int(c.flag);
  }
}

TEST_F(CaseNamesTest, FactorsFollowCasesButNeverEnvelopesOrCodeCombinations) {
  struct TCase {
    int32_t id;
    float factor;
    std::string shortName, longName;
  };
  // Factors get three decimals, so 0.12345 becomes 0.123. Id 0 has no name, yet its factor still
  // follows with the leading blank.
  const TCase cases[] = {
      {0, 1.5f, " (1.500)", " (1.500)"},
      {2, 0.12345f, "Case 2 100% (0.123)", "Case 2 100% (0.123)"},
      {4, 2.0f, Format(D(9), 1) + " (2.000)", Format(P(545), 1) + " (2.000)"},
      {-5, 1.5f, D(923), P(1441)},
      {-10001, 1.5f, Code(-10001, false), Code(-10001, true)},
  };
  for (const TCase& c : cases) {
    std::string s;
    GetLoadCaseNameWithFactor(c.id, s, c.factor);
    EXPECT_EQ(s, c.shortName) << c.id;
    GetLoadCaseLongNameWithFactor(c.id, s, c.factor);
    EXPECT_EQ(s, c.longName) << c.id;
  }
}

TEST_F(CaseNamesTest, SpecialCasesByThemselves) {
  const int32_t program[] = {1434, 1435, 1436, 1440, 1441, 1442};
  const int32_t document[] = {919, 920, 921, 922, 923, 924};
  for (int32_t k = 1; k <= 6; ++k) {
    std::string s, d;
    SpecialCaseName(-k, s);
    SpecialCaseNameDoc(-k, d);
    EXPECT_EQ(s, P(program[k - 1]));
    EXPECT_EQ(d, D(document[k - 1]));
    EXPECT_FALSE(s.empty());
  }
  // Ids just outside -6 to -1 clear the string.
  for (int32_t id : {0, -7, 1}) {
    std::string s = "x";
    SpecialCaseName(id, s);
    EXPECT_EQ(s, "");
  }
}

// A name whose length byte claims more than its field holds is cut to the
// field; without a model every name is empty.
TEST_F(CaseNamesTest, DamagedNamesAndNoModel) {
  TTeherEsetRec r;
  db.LoadCases().GetLoadCase(1, r);
  // The length byte says 200 while the field holds 15 characters, so the name must stop at 15.
  r.NameLength = 200;
  std::memset(r.Name, 'A', sizeof r.Name);
  db.LoadCases().Put(1, &r);
  std::string s;
  GetLoadCaseName(1, 0, s);
  EXPECT_EQ(s, std::string(15, 'A'));
  SetTextContext(nullptr);
  GetLoadCaseName(1, 0, s);
  EXPECT_EQ(s, "");
  // Without a model the id gives no name, but the factor is still appended.
  GetLoadCaseLongNameWithFactor(4, s, 1.0f);
  EXPECT_EQ(s, " (1.000)");
}

}  // namespace
