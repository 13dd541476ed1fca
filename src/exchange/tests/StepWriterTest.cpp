// The STEP file of the DSTV steel product interface: the one-beam and the
// hinged-beam files byte for byte (time stamps aside), a frame with every
// kind of bar as Open CASCADE's reader sees it, texts as STEP strings, and
// numbers with a point under the comma locales.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>

#include "exchange/export/MemberExport.h"
#include "exchange/export/StepWriter.h"
#include "exchange/tests/StepReadCheck.h"
#include "exchange/tests/WrittenFileBytes.h"
#include "foundation/stores/SwapFile.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/stores/DBErrorList.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysFiles.h"

namespace {

// The file with its time stamps replaced, so that two runs compare.
std::string StepWithoutStamps(const std::string& text) {
  // Matches a stamp to the second, so 2024-01-31T08:15:00 becomes STAMP; static, as compiling a
  // regex on each call would be slow.
  static const std::regex stamp("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}");
  return std::regex_replace(text, stamp, "STAMP");
}

// Every section gets the same area and moments of inertia, in metres. The frame test looks for
// them in millimetres: 5.38e-3 becomes 5380.0 (times 1e6) and 3.692e-5 becomes 36920000.0 (times
// 1e12).
TSzelvenyRec StepSection(const std::string& name, uint8_t family, double b, double h, double w, double f) {
  TSzelvenyRec r{};
  r.Name.Set(name);
  r.Family = family;
  r.Width = b;
  r.Height = h;
  r.WebThickness = w;
  r.FlangeThickness = f;
  r.A = 5.38e-3;
  r.Iy = 3.692e-5;
  r.Iz = 1.336e-5;
  return r;
}

// Gives each test a model of its own with two steels and four sections, and a private folder for
// the files written. Tests name nodes, lines, materials and sections by numbers counted from 1, in
// the order they were added, so inserting one in front shifts the expected texts.
class StepWriterTest : public ::testing::Test {
 public:
  void SetUp() override {
    folder = sys::CreatePrivateTempFolder("step");
    model = std::make_unique<TKorvDataBase>();
    db().Create();
    db().ProjectData.First.Set("Hall frame");
    db().ProjectData.Second.Set("Structural office");
    // "S 355" is material 2 in the tests. Its modulus 2.1e8 is expected in the file as 210000.0,
    // and its name without the space.
    for (const char* name : {"S 235", "S 355"}) {
      TMaterialRec m{};
      m.Kind = mkSteel;
      m.Name.Set(name);
      m.Ex = 2.1e8;
      db().Materials().AddMaterial(m);
    }
    db().Sections().PutSection(1, StepSection("HE 200 A", 100, 0.2, 0.19, 0.0065, 0.01));
    db().Sections().PutSection(2, StepSection("Box 100", 105, 0.1, 0.1, 0.0, 0.0));
    db().Sections().PutSection(3, StepSection("Box 'w'", 105, 0.1, 0.1, 0.004, 0.004));
    // The one section that the export cannot name in STEP; the frame test expects error 500 for
    // it.
    db().Sections().PutSection(4, StepSection("Bulb 80", 120, 0.08, 0.08, 0.006, 0.006));
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  void Nodes(std::initializer_list<TCoordRec> points) {
    for (const TCoordRec& p : points) db().Nodes().AddNode(p, 0, false, 0);
  }
  // Joins two nodes given by number and returns the number of the new line. AddLine is given the
  // material but no section, so the section goes in afterwards by reading the attribute record,
  // changing it and putting it back.
  int64_t Bar(int32_t a, int32_t b, uint8_t kind = lkBeam, int32_t material = 1, int32_t section = 1) {
    const int64_t i = fixture::AddLine(db(), a, b, kind, material);
    TLineAttrRec r = db().Lines().Attr(i);
    r.Section = section;
    db().Lines().PutAttr(i, r);
    return i;
  }
  // Releases the rotations at the line's second stored node.
  void Hinge(int64_t line) {
    TLineAttrRec r = db().Lines().Attr(line);
    // Indices 3 to 5 are the rotations; the translations before them stay fixed. They come out as
    // the three LAGER_TYP(.FREE.) in a row that the frame test looks for.
    for (int d = 3; d < 6; ++d) r.Beam.Ends[1][d].Connection = 1;
    db().Lines().PutAttr(line, r);
  }
  // The list belongs to the fixture, and the next call replaces it: a reference kept from an
  // earlier call then dangles.
  const TSwapLong& List(std::initializer_list<int32_t> lines) {
    listed = std::make_unique<TSwapLong>();
    listed->Create();
    for (int32_t i : lines) listed->Add(i);
    return *listed;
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
  // Writes the listed lines and reads the file back with Open CASCADE: it
  // parses and every reference names an entity.
  std::string Export(const std::string& name, const TSwapLong& lines, TStepReading* reading = nullptr) {
    const std::string path = folder + "/" + name;
    // Cleared first, so that Errors() afterwards tells of this export alone.
    db().Errors().Clear();
    ExportDSTV(db(), path, lines);
    const TStepReading r = ReadStepWithOcct(path);
    // These checks do not stop the test: the reading and the bytes are handed back even when one
    // fails, so the caller's own comparisons still run.
    EXPECT_TRUE(r.Parsed) << name;
    EXPECT_EQ(r.Unresolved, std::vector<std::string>()) << name;
    if (reading) *reading = r;
    return WrittenFileBytes(path);
  }
  TKorvDataBase& db() { return *model; }
  std::unique_ptr<TKorvDataBase> model;
  std::unique_ptr<TSwapLong> listed;
  std::string folder;
};

using TStepCounts = std::map<std::string, int64_t>;

}  // namespace

TEST_F(StepWriterTest, OneBeamAndHingedBeamFilesAreGolden) {
  struct Case {
    const char* golden;
    bool hinged;
    TStepCounts counts;
  };
  // The six vertices fit three that come first, one for each node and one for each element: 3 + 2
  // + 1. All the counts add up to the 14 entities expected below, and the hinge's connectivity
  // makes it 15.
  const TStepCounts common = {{"BUILDING_SITE", 1}, {"ARCHITECT", 1}, {"MATERIAL", 1}, {"CROSS_SECTION", 1},
                              {"VERTEX", 6},        {"SUBSTRUCTURE", 1}, {"NODE", 2},   {"ELEMENT", 1}};
  TStepCounts hinged = common;
  hinged["ELEMENT_NODE_CONNECTIVITY"] = 1;
  const Case cases[] = {{"onebeam.stp", false, common}, {"hingedbeam.stp", true, hinged}};
  for (const Case& c : cases) {
    SetUp();
    Nodes({{0, 0, 0}, {6, 0, 3.5}});
    const int64_t beam = Bar(1, 2);
    if (c.hinged) Hinge(beam);
    TStepReading r;
    const std::string text = StepWithoutStamps(Export(c.golden, List({1}), &r));
    EXPECT_EQ(Errors(), (std::vector<std::pair<int32_t, std::string>>{}));
    EXPECT_EQ(r.Counts, c.counts) << c.golden;
    EXPECT_EQ(r.Entities, c.hinged ? 15 : 14);
    const std::string golden = std::string(KORVAN_TEST_DATA) + "/export/" + c.golden;
    // With the variable set, the present output becomes the golden file just before the
    // comparison, which then only compares the file with itself. Look through the changed golden
    // files after such a run.
    if (std::getenv("KORVAN_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << text;
    EXPECT_EQ(text, WrittenFileBytes(golden)) << c.golden;
    TearDown();
  }
}

TEST_F(StepWriterTest, AFrameOfEveryBarKindReadsBackWhole) {
  // A truss carrying tension only, a compression truss, a plain truss, a
  // hinged beam, a rib and a beam of a section without a STEP type meet at
  // shared nodes; material 1 and section 1 are used by nothing listed.
  Nodes({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}, {8, 0, 0}});
  const int64_t tension = Bar(1, 3, lkTruss, 2, 2);
  const int64_t compression = Bar(2, 4, lkTruss, 2, 2);
  TLineAttrRec a = db().Lines().Attr(tension);
  a.Truss.Behaviour = 1;
  db().Lines().PutAttr(tension, a);
  a = db().Lines().Attr(compression);
  a.Truss.Behaviour = 2;
  db().Lines().PutAttr(compression, a);
  Bar(1, 2, lkTruss, 2, 3);
  const int64_t hinged = Bar(4, 3, lkBeam, 2, 3);
  Hinge(hinged);
  Bar(2, 3, lkRib, 2, 3);
  Bar(2, 5, lkBeam, 2, 4);
  Bar(5, 3, lkBeam, 2, 4);
  TStepReading r;
  const std::string text = Export("frame.stp", List({1, 2, 3, 4, 5, 6, 7}), &r);
  // The bulb section is reported once; its two beams, and node 5 that only
  // they reach, are left out.
  EXPECT_EQ(Errors(), (std::vector<std::pair<int32_t, std::string>>{{500, "Bulb 80"}}));
  // Of the seven bars five are written, and of the five nodes four: vertices are the first three,
  // 4 for nodes and 5 for elements, 12 together.
  const TStepCounts counts = {{"BUILDING_SITE", 1}, {"ARCHITECT", 1}, {"MATERIAL", 1},
                              {"CROSS_SECTION", 2}, {"VERTEX", 3 + 4 + 5}, {"SUBSTRUCTURE", 1},
                              {"NODE", 4},          {"ELEMENT", 5},        {"ELEMENT_NODE_CONNECTIVITY", 1}};
  EXPECT_EQ(r.Counts, counts);
  // VERTEX and NODE are missing here because the reader has types of its own for them; only
  // undefined entities have their parameters counted.
  const TStepCounts parameters = {{"BUILDING_SITE", 1}, {"ARCHITECT", 1},    {"MATERIAL", 10},
                                  {"CROSS_SECTION", 50}, {"SUBSTRUCTURE", 6}, {"ELEMENT", 11},
                                  {"ELEMENT_NODE_CONNECTIVITY", 11}};
  EXPECT_EQ(r.Parameters, parameters);
  // Lengths turn from metres to millimetres: the box 0.1 wide with 0.004 walls is written as 100.0
  // and 4.0. Numbers of materials, sections and elements stay those of the model, with gaps where
  // something is left out.
  for (const char* piece : {"MATERIAL(2,'S355',210000.0,", "CROSS_SECTION(2,.B.,$,'Box100',$,100.0,100.0,0.0,0.0,",
                            "CROSS_SECTION(3,.M.,$,'Box''w''',$,100.0,100.0,4.0,4.0,", ",5380.0,36920000.0,13360000.0,",
                            ".TENSION.,(#", ".COMPRESSION.,(#", ".TRUSS.,(#", "_EL4',4,",
                            ",.ECS.,$,$,$,LAGER_TYP(.FREE.),LAGER_TYP(.FREE.),LAGER_TYP(.FREE.),$);"})
    EXPECT_NE(text.find(piece), std::string::npos) << piece;
  for (const char* absent : {"#0", "_EL6'", "_EL7'", "MATERIAL(1,", "CROSS_SECTION(1,", "CROSS_SECTION(4,"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  // The doubled apostrophe is one string to the reader.
  EXPECT_NE(std::find(r.Texts.begin(), r.Texts.end(), "'Box''w'''"), r.Texts.end());
}

TEST_F(StepWriterTest, TextsBecomeStepStrings) {
  // Code page 1250 bytes: ü ő é á, Ö Ű Ä, a backslash and a bar, a tab.
  struct Case {
    std::string text, step;
  };
  const Case cases[] = {
      {"\xFC\xF5\xE9\xE1", "\\S\\|\\S\\ve"},
      {"\xD6\xDB\xC4 \xC9\xCD\xD3\xDA", "\\S\\VU\\S\\D EIOU"},
      {"a\\b|c\td", "abcd"},
      {"O'Neill", "O'Neill"},
  };
  for (const Case& c : cases) EXPECT_EQ(StepText(c.text), c.step) << c.text;
  // Doubling apostrophes is the work of StepQuote alone; StepText leaves them single, as the
  // O'Neill case shows.
  EXPECT_EQ(StepQuote("O'Neill's"), "'O''Neill''s'");

  // Through the model's UTF-8 texts into the file.
  db().ProjectData.First.Set("Csarnok \xC3\xBC\xC5\x91\xC3\xA9\xC3\xA1 'A'");
  Nodes({{0, 0, 0}, {1, 0, 0}});
  Bar(1, 2);
  const std::string text = Export("texts.stp", List({1}));
  EXPECT_NE(text.find("BUILDING_SITE('Csarnok \\S\\|\\S\\ve ''A''');"), std::string::npos);
  // Of the three apostrophes after the A, two are the text's own, doubled, and the third closes
  // the string.
  EXPECT_NE(text.find("FILE_DESCRIPTION(('Csarnok \\S\\|\\S\\ve ''A'''),'2(OUT)');"), std::string::npos);
}

TEST_F(StepWriterTest, NumbersKeepTheirPointUnderCommaLocales) {
  Nodes({{0, 0, 0}, {6.25, 0, 3.5}});
  Hinge(Bar(1, 2));
  const std::string plain = StepWithoutStamps(Export("c.stp", List({1})));
  for (const char* name : {"de_DE.UTF-8", "hu_HU.UTF-8"}) {
    ASSERT_NE(std::setlocale(LC_ALL, name), nullptr) << name << ": scripts/install-deps compiles it";
    // Streams follow the global C++ locale and printf the C one, so both are set to catch a number
    // written either way.
    std::locale::global(std::locale(name));
    char probe[16];
    // Proves that the comma locale is in force; without it the comparison could pass with nothing
    // tested.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    std::filesystem::create_directory(folder + "/" + name);
    const std::string written = StepWithoutStamps(Export(std::string(name) + "/c.stp", List({1})));
    // Both locales go back before the expectations, so a failure does not leave later tests with
    // commas.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    EXPECT_STREQ(probe, "1,5") << name;
    EXPECT_EQ(written, plain) << name;
  }
  // Vertex 5 is node 2, after the first three and node 1; 6.25 m is 6250.0 mm.
  EXPECT_NE(plain.find("VERTEX(5,6250.0,0.0,3500.0,0.0);"), std::string::npos);
}

TEST_F(StepWriterTest, AFileIsReplacedWholeAndNeverThroughALink) {
  Nodes({{0, 0, 0}, {1, 0, 0}});
  Bar(1, 2);
  const std::string victim = folder + "/victim", target = folder + "/model.stp";
  std::ofstream(victim) << "keep";
  std::filesystem::create_symlink(victim, target);
  db().Errors().Clear();
  EXPECT_TRUE(ExportDSTV(db(), target, List({1})));
  EXPECT_EQ(WrittenFileBytes(victim), "keep");
  // symlink_status does not follow links, so a regular file here means that the link itself was
  // replaced.
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(target)));
  // The closing line has 17 characters and its line end 2, so a last match 19 bytes before the end
  // means that nothing follows it.
  EXPECT_EQ(WrittenFileBytes(target).rfind("END-ISO-10303-21;\r\n"), WrittenFileBytes(target).size() - 19);

  const std::string missing = folder + "/no such folder/model.stp";
  db().Errors().Clear();
  EXPECT_FALSE(ExportDSTV(db(), missing, List({1})));
  EXPECT_EQ(Errors(), (std::vector<std::pair<int32_t, std::string>>{{10002, missing}}));
  // The two entries are the victim and model.stp; a temporary file left behind would be a third.
  EXPECT_EQ(sys::ListFolder(folder).size(), 2u);  // no sibling stays
}
