// The table browser's tree: which tables of a model get nodes, under which
// categories, with which texts, and how the texts follow edits.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TreeView.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "sections/SzelvenyDBFile.h"
#include "tables/model/ModelTreeBuilder.h"

namespace {

std::string P(int32_t id) { return ProgramText(id); }

// A node as "id", "id:overlay" or "{text}", its children in brackets.
std::string Shape(TTreeNode* n) {
  std::string s = n->StateIndex() >= 0 ? std::to_string(n->StateIndex()) : "{" + n->Text() + "}";
  if (n->StateIndex() >= 0 && n->OverlayIndex != 0) s += ":" + std::to_string(n->OverlayIndex);
  if (n->Count() > 0) {
    s += "[";
    for (int i = 0; i < n->Count(); ++i) s += (i ? "," : "") + Shape(n->Item(i));
    s += "]";
  }
  return s;
}

std::string Shape(TTreeView& tree) {
  std::string s;
  for (TTreeNode* n = tree.Items()->GetFirstNode(); n; n = n->getNextSibling()) s += (s.empty() ? "" : " ") + Shape(n);
  return s;
}

// "{N}" in an expected shape stands for the braced program text N.
std::string Expand(const std::string& shape) {
  std::string out;
  for (size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == '{' && i + 1 < shape.size() && std::isdigit(static_cast<unsigned char>(shape[i + 1]))) {
      const size_t close = shape.find('}', i);
      out += "{" + P(std::stoi(shape.substr(i + 1, close - i - 1))) + "}";
      i = close;
    } else {
      out += shape[i];
    }
  }
  return out;
}

// A new model whose one load case is named "LC1".
void NewModel(TKorvDataBase& db) {
  db.Create();
  TTeherEsetRec c{};
  db.LoadCases().GetLoadCase(1, c);
  TDBTeherEsetObj::SetCaseName(c, "LC1");
  db.LoadCases().SetLoadCase(1, c);
}

void AddBeam(TKorvDataBase& db) {
  for (double x : {0.0, 1.0}) db.Nodes().AddNode({x, 0, 0}, 0, false, 0);
  fixture::AddLine(db, int32_t(db.NodeCount()) - 1, int32_t(db.NodeCount()), lkBeam);
}

void AddLoad(TKorvDataBase& db, int32_t loadCase, uint8_t kind) {
  fixture::AddLoadCases(db, loadCase);
  db.Loads().AddLoad(fixture::MakeLoad(loadCase, 1, kind));
}

// The texts read the test's model and view.
class TTreeTexts : public TTextContext {
 public:
  TKorvDataBase* Model() const override { return db; }
  TTextViewState ViewState() const override { return view ? *view : TTextViewState{}; }
  void BarSectionPositions(int64_t, std::vector<double>& positions) const override { positions.clear(); }
  TKorvDataBase* db = nullptr;
  const TTextViewState* view = nullptr;
};

class ModelTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NewModel(db);
    tree = new TTreeView(&form);
    builder.SetTree(tree);
    builder.SetLibraryFolder(libraries.Path());
    context.db = &db;
    context.view = &view;
    SetTextContext(&context);
  }
  void TearDown() override {
    SetTextContext(nullptr);
    ModelTreeHooks() = TModelTreeHooks{};
  }

  // Current static results of one linear case and, when asked, three
  // nonlinear ones.
  void Results(bool nonlinear) {
    db.ClearChanges(TDBChangeSet::Range(ckAllResults, ckMaterialResults));
    const TEredmenyIndexRec one{1, 1};
    db.ResultFile()->WriteBlock(rblk::kResultIndex, &one, sizeof one);
    db.ResultSets()->StatikaI->Open(*db.ResultFile());
    if (nonlinear) {
      const TEredmenyIndexRec three[3] = {{1, 1}, {2, 1}, {3, 1}};
      db.ResultFile()->WriteBlock(rblk::kResultIndexII, three, sizeof three);
      db.ResultSets()->StatikaII->Open(*db.ResultFile());
    }
  }
  void CaseList(const std::vector<TResultCaseEntry>& entries) {
    ModelTreeHooks().ResultCaseCount = [entries](int32_t list) { return list == 0 ? int32_t(entries.size()) : 0; };
    ModelTreeHooks().ResultCase = [entries](int32_t, int32_t n) { return entries[size_t(n - 1)]; };
    builder.BindResultCases();
  }

  const TProgramTextsOpen texts;
  ScratchFolder libraries;
  TForm form{nullptr};
  TTreeView* tree = nullptr;
  TKorvDataBase db;
  TTextViewState view;
  TTreeTexts context;
  TModelTreeBuilder builder;
};

// The model data without libraries: which tables of a model get nodes.
TEST_F(ModelTreeTest, ModelDataNodesFollowTheModel) {
  const std::string start = "{3146}[45,1,3,2,";
  struct Case {
    const char* what;
    std::function<void(TKorvDataBase&)> make;
    std::string shape;
  } cases[] = {
      {"a new model: tables with a text of their own, its one case has no loads", [](TKorvDataBase&) {},
       start + "{1424},13,15]"},
      {"load groups under a code with the group table",
       [](TKorvDataBase& db) {
         TTeherCsoportRec g{};
         db.LoadGroups().AddGroup(g);
         TTeherEsetRec c{};
         db.LoadCases().GetLoadCase(1, c);
         c.Group = 1;
         db.LoadCases().SetLoadCase(1, c);
       },
       start + "{1424},13,14,15]"},
      {"a code that offers critical combinations without groups",
       [](TKorvDataBase& db) { db.AttachDesignCode(db.CreateDesignCode(dcDIN1045)); },
       start + "{1424},13,15,44]"},
      {"nodal loads only: the nodal load table, no groups",
       [](TKorvDataBase& db) { AddLoad(db, 1, 1); }, start + "{1424}[{=LC1}[3001]],13,15]"},
      {"edge loads: the surface group with their one table",
       [](TKorvDataBase& db) { AddLoad(db, 1, 17); }, start + "{1424}[{=LC1}[{3242}[3009]]],13,15]"},
      {"a case without loads is left out; the next case's tables count from 3100",
       [](TKorvDataBase& db) {
         AddLoad(db, 2, 3);
         AddLoad(db, 2, 31);
       },
       start + "{1424}[{=C2}[{3241}[3102],{3243}[3117]]],13,15]"},
      {"a beam: its table and the weights", [](TKorvDataBase& db) { AddBeam(db); },
       start + "5,{1424},13,15,{3199}[18,20]]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TKorvDataBase model;
    NewModel(model);
    c.make(model);
    context.db = &model;
    builder.Categories = 1 | 2 | 4 | 8;
    builder.Build();
    std::string expected = Expand(c.shape);
    for (const char* name : {"LC1", "C2"})
      for (size_t at; (at = expected.find(std::string("{=") + name + "}")) != std::string::npos;)
        expected.replace(at, std::string(name).size() + 3, std::string("{") + name + "}");
    EXPECT_EQ(Shape(*tree), expected);
    EXPECT_EQ(builder.DefaultTableId(), 45);
    EXPECT_EQ(builder.ResultsRoot, nullptr);
  }
}

// Static results: per-case children of the kind of their category; a
// nonlinear envelope kind and a hidden case only under the displacements;
// results that are stale give no results at all.
TEST_F(ModelTreeTest, StaticResultsListTheirCasesAndGoWhenStale) {
  AddBeam(db);
  Results(true);
  view.AnalysisKind = 1;
  CaseList({{1, 0, 1, 1, 1}, {2, 0, 1, 1, 1}, {2, 5, -10001, 2, 1}, {2, 0, -103, 3, 1}});
  builder.Categories = 8;
  builder.Build();
  EXPECT_EQ(Shape(*tree),
            Expand("{3148}[{1515}[{3203}[2000:-1[2000:1],2001:-1[2001:1]],{3206}[2003:-1[2003:1],2004:-1[2004:1]],"
                   "{3212}[2007:-1[2007:1],2008:-1[2008:1]]],"
                   "{1516}[{3203}[2100:-1[2100:2,2100:3,2100:4],2101:-1[2101:2]],{3206}[2103:-1[2103:2],"
                   "2104:-1[2104:2]],{3212}[2107:-1[2107:2],2108:-1[2108:2]]],2123]"));
  EXPECT_EQ(builder.DefaultTableId(), 2000);
  // A case child reads as its case.
  std::string caseName;
  ResultCaseEntryText(TResultCaseEntry{1, 0, 1, 1, 1}, caseName);
  EXPECT_EQ(builder.FindNodeCase(2001, 1)->Text(), caseName);
  EXPECT_EQ(builder.FindNodeCase(2001, -1)->Text(), P(3205));

  for (int kind = ckAllResults; kind <= ckNonlinearResults; ++kind) {
    SCOPED_TRACE(kind);
    db.PendingChanges.Include(kind);
    builder.Build();
    EXPECT_EQ(builder.ResultsRoot, nullptr);
    EXPECT_EQ(builder.FindNode(2000), nullptr);
    EXPECT_EQ(builder.DefaultTableId(), 45);
    db.PendingChanges.Exclude(kind);
  }
}

TEST_F(ModelTreeTest, LinearResultsAloneHaveNoNonlinearCategory) {
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);  // results are read for a model with nodes
  Results(false);
  view.AnalysisKind = 2;
  builder.Categories = 8;
  builder.Build();
  EXPECT_EQ(Shape(*tree), Expand("{3148}[{1515}[{3203}[2000:-1],{3206},{3212}],2123]"));
  // The first table of the results opens first.
  EXPECT_EQ(builder.DefaultTableId(), 2000);
  EXPECT_EQ(builder.NonlinearCategory, nullptr);
}

// Counts in the texts; a refresh keeps a table whose count dropped to 0
// and drops what has nothing left to show, telling the browser first.
TEST_F(ModelTreeTest, RefreshKeepsEmptiedTablesAndDropsEmptyTexts) {
  for (double x : {0.0, 1.0, 2.0}) db.Nodes().AddNode({x, 0, 0}, 0, false, 0);
  fixture::AddLine(db, 1, 2, lkTruss);
  fixture::AddLine(db, 2, 3, lkTruss);
  builder.Categories = 1 | 4;
  builder.Build();
  EXPECT_EQ(builder.FindNode(2)->Text(), P(3181) + " (3)");
  EXPECT_EQ(builder.FindNode(4)->Text(), P(3182) + " (2)");
  ASSERT_NE(builder.FindNode(20), nullptr);

  db.Lines().DeleteLines(2);
  tree->SetSelected(builder.FindNode(4));
  builder.RefreshSelectedText();
  EXPECT_EQ(builder.FindNode(4)->Text(), P(3182) + " (1)");

  db.Lines().DeleteLines(1);
  std::vector<int32_t> removed;
  builder.OnNodeRemoval = [&removed](TTreeNode* n) { removed.push_back(n->StateIndex()); };
  builder.RefreshTexts();
  EXPECT_EQ(builder.FindNode(4)->Text(), P(3182));
  EXPECT_EQ(removed, (std::vector<int32_t>{18, 20}));
  EXPECT_EQ(builder.FindNode(20), nullptr);
  EXPECT_EQ(builder.FindNode(18), nullptr);
  EXPECT_EQ(builder.WeightsCategory->Text(), P(3199));

  builder.Build();
  EXPECT_EQ(builder.FindNode(4), nullptr);
}

TEST_F(ModelTreeTest, CountTextsFollowTheCountSwitch) {
  EXPECT_EQ(builder.FormatCount("T", 3, false), "T (3)");
  EXPECT_EQ(builder.FormatCount("T", 0, false), "");
  EXPECT_EQ(builder.FormatCount("T", 0, true), "T");
  EXPECT_EQ(TModelTreeBuilder::TextIfAny("T", 2, false), "T");
  builder.ShowCounts = false;
  EXPECT_EQ(builder.FormatCount("T", 3, false), "T");
  // Unknown ids, and ids of unlisted library tables, are not named.
  std::string text;
  EXPECT_FALSE(builder.GetNodeText(99, 0, false, text));
  EXPECT_FALSE(builder.GetNodeText(101, 0, false, text));
  EXPECT_TRUE(builder.GetNodeText(3014, 0, true, text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(builder.GetResultCase(1).CaseId, 0);
}

// Library files by profile type: code 100 is the first group's 101, code 0
// the thirteenth group's 1301; a file of another code is not listed.
TEST_F(ModelTreeTest, SectionLibrariesGetIdsByProfileType) {
  auto write = [this](const std::string& file, const std::string& title, int16_t code) {
    TSzelvLibHeader h{};
    h.Title.Set(title);
    h.Family = code;
    TSzelvenyDBFile f;
    f.CreateNew(libraries.File(file), h);
    f.Save();
  };
  write("A.SEC", "Alpha", 100);
  write("B.SEC", "Beta", 0);
  write("C.SEC", "Gamma", 55);
  write("D.SEC", "Delta", 100);
  builder.Categories = 32;
  builder.Build();
  EXPECT_EQ(Shape(*tree), Expand("{3147}[{3168}[{3278}[101,102],{3279},{3280},{3281},{3282},{3283},{3284},"
                                 "{3285},{3286},{3287},{3288},{3289},{3290}[1301]]]"));
  EXPECT_EQ(builder.FindNode(101)->Text(), "Alpha");
  EXPECT_EQ(builder.FindNode(102)->Text(), "Delta");
  ASSERT_EQ(builder.LibraryTables().size(), 3u);
  // In the list's order, by table name.
  EXPECT_EQ(builder.LibraryTables()[1].Id, 1301);
  EXPECT_EQ(builder.LibraryTables()[1].FileName, libraries.File("B.SEC"));
  EXPECT_EQ(builder.LibraryTables()[1].TableName, "Beta");
  // A file that is not a standard library is captioned by its table name.
  EXPECT_EQ(builder.LibraryTables()[1].Caption, "Beta");

  builder.ExpandDefaults();
  EXPECT_TRUE(builder.LibrariesRoot->Expanded());
  EXPECT_FALSE(builder.LibrariesRoot->Item(0)->Expanded());
}

TEST_F(ModelTreeTest, NoLibraryFilesNoProfileTypes) {
  builder.Categories = 16 | 32;
  builder.Build();
  EXPECT_EQ(Shape(*tree), Expand("{3147}[{3169}[{3266}[34,46,33,48,31,36,32,47,35],{3267}[40,49,39,51,37,41,38,50]],"
                                 "{3168}]"));
}

TEST_F(ModelTreeTest, ProfileTypeCodes) {
  const std::pair<int32_t, int32_t> cases[] = {{100, 0}, {111, 11}, {0, 12}, {99, -1}, {112, -1}, {-1, -1}};
  for (auto [code, group] : cases) EXPECT_EQ(TModelTreeBuilder::TypeIndexOfCode(code), group) << code;
}

}  // namespace
