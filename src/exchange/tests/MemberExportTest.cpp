// The member lists for steel detailing: which bars join into one member (and
// that the join walk ends on lines that lead back to the member), the three
// files a small frame gives, and that a file is replaced whole or not at all,
// never through a planted link.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "exchange/export/ExportTextFile.h"
#include "exchange/export/MemberExport.h"
#include "exchange/tests/WrittenFileBytes.h"
#include "foundation/stores/SwapFile.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/stores/DBErrorList.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysFiles.h"

namespace {

TSzelvenyRec MemberSection(const std::string& name, uint8_t family, double b, double h, double w, double f) {
  TSzelvenyRec r{};
  r.Name.Set(name);
  r.Family = family;
  r.Width = b;
  r.Height = h;
  r.WebThickness = w;
  r.FlangeThickness = f;
  r.CentroidLeft = b / 2;
  r.CentroidBottom = h / 2;
  return r;
}

class MemberExportTest : public ::testing::Test {
 public:
  void SetUp() override {
    folder = MakeMemberFolder();
    Reset();
  }
  // A new model with two materials and three sections.
  void Reset() {
    model = std::make_unique<TKorvDataBase>();
    db().Create();
    for (const char* name : {"S235 acél", "S 355"}) {
      TMaterialRec m{};
      m.Kind = mkSteel;
      m.Name.Set(name);
      db().Materials().AddMaterial(m);
    }
    db().Sections().PutSection(1, MemberSection("HE 200 A", 100, 0.2, 0.19, 0.0065, 0.01));
    db().Sections().PutSection(2, MemberSection("IPE 200", 100, 0.1, 0.2, 0.0056, 0.0085));
    db().Sections().PutSection(3, MemberSection("T 100", 110, 0.1, 0.1, 0.011, 0.011));
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  static std::string MakeMemberFolder() { return sys::CreatePrivateTempFolder("members"); }
  void Nodes(std::initializer_list<TCoordRec> points) {
    for (const TCoordRec& p : points) db().Nodes().AddNode(p, 0, false, 0);
  }
  int64_t Bar(int32_t a, int32_t b, uint8_t kind = lkBeam, int32_t material = 1, int32_t section = 1,
              uint8_t direction = 1, int32_t zReference = 0) {
    const int64_t i = fixture::AddLine(db(), a, b, kind, material);
    TLineAttrRec r = db().Lines().Attr(i);
    r.Section = section;
    r.Direction = direction;
    r.ZReference = zReference;
    db().Lines().PutAttr(i, r);
    return i;
  }
  // A vector reference turned from global Z by deg about global x.
  int32_t TurnedZ(double deg) {
    TReferenceRec ref{};
    ref.Kind = rkVector;
    const double a = deg * M_PI / 180;
    ref.P2 = {0, -std::sin(a), std::cos(a)};
    return int32_t(db().References().AddReference(ref));
  }
  const TSwapLong& List(std::initializer_list<int32_t> lines) {
    listed = std::make_unique<TSwapLong>();
    listed->Create();
    for (int32_t i : lines) listed->Add(i);
    return *listed;
  }
  // Members as "line:node1-node2".
  std::vector<std::string> Members(bool join, std::initializer_list<int32_t> lines) {
    std::vector<std::string> v;
    for (const TMemberRec& m : BuildMemberList(db(), join, List(lines)))
      v.push_back(std::to_string(m.LineIndex) + ":" + std::to_string(m.Node1) + "-" + std::to_string(m.Node2));
    return v;
  }
  std::vector<std::pair<int32_t, std::string>> Errors() {
    std::vector<std::pair<int32_t, std::string>> v;
    for (int32_t i = 1; i <= db().Errors().Count(); ++i) {
      TErrorRec r;
      db().Errors().GetError(i, r);
      v.emplace_back(r.Id, r.Text);
    }
    return v;
  }
  TKorvDataBase& db() { return *model; }
  std::unique_ptr<TKorvDataBase> model;
  std::unique_ptr<TSwapLong> listed;
  std::string folder;
};

using TMemberWriter = bool (*)(TKorvDataBase&, const std::string&, bool, const TSwapLong&);

}  // namespace

TEST_F(MemberExportTest, CollinearEqualBarsJoinIntoOneMember) {
  // Four nodes along x; the middle bar varies by case.
  struct Case {
    const char* what;
    std::function<void()> bars;
    bool join;
    std::initializer_list<int32_t> listed;
    std::vector<std::string> members;
  };
  const auto row = [this](std::function<void(MemberExportTest&)> middle) {
    return [this, middle] {
      Bar(1, 2);
      middle(*this);
      Bar(3, 4);
    };
  };
  const auto plain = row([](MemberExportTest& t) { t.Bar(2, 3); });
  const Case cases[] = {
      {"joining off: one member per listed line, in list order", plain, false, {2, 1, 3},
       {"2:2-3", "1:1-2", "3:3-4"}},
      {"triple, first listed", plain, true, {1, 2, 3}, {"1:1-4"}},
      {"triple, middle listed first", plain, true, {2, 3, 1}, {"2:1-4"}},
      {"triple, last listed first", plain, true, {3, 1, 2}, {"3:1-4"}},
      {"an unlisted bar joins all the same", plain, true, {1}, {"1:1-4"}},
      {"opposite x axes (stored the other way)", row([](MemberExportTest& t) { t.Bar(3, 2); }), true, {1, 2, 3},
       {"1:1-2", "2:3-2", "3:3-4"}},
      {"reversed start-end code", row([](MemberExportTest& t) { t.Bar(2, 3, lkBeam, 1, 1, 2); }), true,
       {1, 2, 3}, {"1:1-2", "2:2-3", "3:3-4"}},
      {"z axes 0.6 degrees apart", row([](MemberExportTest& t) { t.Bar(2, 3, lkBeam, 1, 1, 1, t.TurnedZ(0.6)); }),
       true, {1, 2, 3}, {"1:1-2", "2:2-3", "3:3-4"}},
      {"z axes 0.4 degrees apart", row([](MemberExportTest& t) { t.Bar(2, 3, lkBeam, 1, 1, 1, t.TurnedZ(0.4)); }),
       true, {1, 2, 3}, {"1:1-4"}},
      {"a rib never joins", row([](MemberExportTest& t) { t.Bar(2, 3, lkRib); }), true, {1, 2, 3},
       {"1:1-2", "2:2-3", "3:3-4"}},
      {"a truss joins beams", row([](MemberExportTest& t) { t.Bar(2, 3, lkTruss); }), true, {2}, {"2:1-4"}},
      {"another material", row([](MemberExportTest& t) { t.Bar(2, 3, lkBeam, 2); }), true, {1, 2, 3},
       {"1:1-2", "2:2-3", "3:3-4"}},
      {"another section", row([](MemberExportTest& t) { t.Bar(2, 3, lkBeam, 1, 2); }), true, {1, 2, 3},
       {"1:1-2", "2:2-3", "3:3-4"}},
      {"a second bar between the same nodes stays a member of its own", row([](MemberExportTest& t) {
         t.Bar(2, 3);
         t.Bar(2, 3);
       }),
       true, {1, 2, 3, 4}, {"1:1-4", "3:2-3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    Nodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    c.bars();
    EXPECT_EQ(Members(c.join, c.listed), c.members);
  }
}

TEST_F(MemberExportTest, TheThreeFilesOfASmallFrame) {
  // A girder of three joined bars, a column whose element runs from its
  // line's second node to its first, and two T bars that only the AOF file
  // can carry.
  Nodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 0, 3}, {3, 0, 3}, {3, 1, 3}});
  Bar(1, 2);
  Bar(2, 3);
  Bar(3, 4);
  Bar(5, 1, lkBeam, 2, 2, 2);
  Bar(4, 6, lkBeam, 1, 3);
  Bar(6, 7, lkBeam, 1, 3);
  struct Case {
    const char* extension;
    TMemberWriter writer;
    std::vector<std::pair<int32_t, std::string>> errors;
  };
  const Case cases[] = {
      {"sc1", ExportBoCAD, {}},
      {"asc", ExportXSteelASCII, {{500, "T 100"}}},
      {"aof", ExportAOF, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    db().Errors().Clear();
    const std::string path = folder + "/frame." + c.extension;
    EXPECT_EQ(c.writer(db(), path, true, List({1, 2, 3, 4, 5, 6})), c.errors.empty());
    EXPECT_EQ(Errors(), c.errors);
    const std::string golden = std::string(KORVAN_TEST_DATA) + "/export/frame." + c.extension;
    if (std::getenv("KORVAN_WRITE_GOLDEN")) std::system(("cp '" + path + "' '" + golden + "'").c_str());
    EXPECT_EQ(WrittenFileBytes(path), WrittenFileBytes(golden));
  }
}

TEST_F(MemberExportTest, AFileIsReplacedWholeAndNeverThroughALink) {
  Nodes({{0, 0, 0}, {1, 0, 0}});
  Bar(1, 2);
  const TMemberWriter writers[] = {ExportBoCAD, ExportXSteelASCII, ExportAOF};
  for (TMemberWriter writer : writers) {
    // A link planted at the chosen name: the file it points to stays as it
    // was, and the link itself gives way to the written file.
    const std::string victim = folder + "/victim", target = folder + "/members.out";
    std::ofstream(victim) << "keep";
    std::filesystem::remove(target);
    std::filesystem::create_symlink(victim, target);
    db().Errors().Clear();
    EXPECT_TRUE(writer(db(), target, false, List({1})));
    EXPECT_EQ(WrittenFileBytes(victim), "keep");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(target)));
    EXPECT_NE(WrittenFileBytes(target), "");

    // A file that cannot be made: error 10002 with its name, nothing left
    // behind in the folder.
    const std::string missing = folder + "/no such folder/members.out";
    db().Errors().Clear();
    EXPECT_FALSE(writer(db(), missing, false, List({1})));
    EXPECT_EQ(Errors(), (std::vector<std::pair<int32_t, std::string>>{{10002, missing}}));
  }
  EXPECT_EQ(sys::ListFolder(folder).size(), 2u);  // the victim and the last file written: no sibling stays
}

TEST(ExportTextFileTest, NumbersAreTheExactDecimalsWithAPointAndNoNegativeZero) {
  // The fast digits agree with the exact conversion, ties and large values
  // included, and a value that rounds to zero carries no sign.
  const std::string folder = sys::CreatePrivateTempFolder("numbers");
  TExportTextFile out;
  ASSERT_TRUE(out.Open(folder + "n.txt"));
  std::string expected;
  const double values[] = {0,       -0.0,        -1e-9,      0.0000005, 0.0000015,  1.0000005, 2.5e-7,
                           1234.5,  -98765.4321, 3000,       1e9,       -4.5e15,    0.1 + 0.2, 123456.7890125,
                           1e-300,  -0.0000004,  2.675,      1.005,     5e-7,       -5e-7};
  for (const double v : values)
    for (const int decimals : {3, 6}) {
      out.Real(v, decimals);
      out.Char(' ');
      char buf[400];
      std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
      std::string s = buf;
      if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);
      expected += s + " ";
    }
  // Coordinates of every size, as millimetres of a model reach them.
  uint64_t seed = 12345;
  for (int k = 0; k < 20000; ++k) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    const double v = (double(seed >> 11) / double(1ull << 53) - 0.5) * std::pow(10.0, double(k % 13) - 2);
    out.Real(v, 6);
    out.Char(' ');
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    std::string t = buf;
    if (t.find_first_not_of("-0.") == std::string::npos && t[0] == '-') t.erase(0, 1);
    expected += t + " ";
  }
  ASSERT_TRUE(out.Commit());
  EXPECT_EQ(WrittenFileBytes(folder + "n.txt"), expected);
  std::filesystem::remove_all(folder);
}
