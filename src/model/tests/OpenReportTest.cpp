// What a model file brings back and what opening it reports: bars, surface
// elements and domains the engineer has not given a material, section or
// thickness yet come back with their loads however often the model is
// saved, the list shown on opening names them, and what the tables repaired
// while they were read is in that list before the checks' own findings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/MinMax.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/stores/DBErrorList.h"
#include "model/tests/ModelFixture.h"
#include "sections/SzelvenyRec.h"

namespace {

class OpenReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowWarningProc = [](const std::string&, int32_t) {};
    written.Create();
    fixture::AddLoadCases(written, 1);
  }
  void TearDown() override { ShowWarningProc = nullptr; }

  int32_t Node(double x, double y) { return int32_t(written.Nodes().AddNode({x, y, 0}, 0, false, 0)); }
  // A square domain of the kind at x0..x0 + 1, with a load of kind 26.
  void Domain(double x0, uint8_t kind, int32_t material, float thickness) {
    const int32_t n[4] = {Node(x0, 0), Node(x0 + 1, 0), Node(x0 + 1, 1), Node(x0, 1)};
    TRegioPoliDataA edges;
    for (int k = 0; k < 4; ++k) edges.push_back({int32_t(fixture::AddLine(written, n[k], n[(k + 1) % 4])), 1});
    TDomainProps p{};
    p.Kind = kind;
    p.Material = material;
    p.Thickness = thickness;
    written.Domains().AddDomain(edges, p, {0, 0, 1});
    written.Loads().AddLoad(fixture::MakeLoad(1, int32_t(written.Domains().Count()), 26));
  }
  // A bar of the kind with its material and section, and a load of the kind.
  int32_t Bar(uint8_t kind, int32_t material, int32_t section, uint8_t loadKind) {
    const int32_t l = int32_t(fixture::AddLine(written, Node(0, 5 + written.Lines().Count()),
                                               Node(4, 5 + written.Lines().Count()), kind, material));
    TLineAttrRec a = written.Lines().Attr(l);
    a.Section = section;
    written.Lines().PutAttr(l, a);
    written.Loads().AddLoad(fixture::MakeLoad(1, l, loadKind));
    return l;
  }
  // Opens the file into a fresh model; the list the open showed.
  TErrorRecA Reopen(TKorvDataBase& read, const std::string& name) {
    read.Create();
    TErrorRecA shown;
    read.OnShowErrors = [&shown](TKorvDataBase* sender, int32_t) { sender->Errors().GetAll(shown); };
    EXPECT_TRUE(read.Open(name, false));
    read.OnShowErrors = nullptr;
    return shown;
  }
  static std::vector<int32_t> Named(const TErrorRecA& list, int32_t id) {
    std::vector<int32_t> numbers;
    for (const TErrorRec& e : list)
      if (e.Id == id) numbers.insert(numbers.end(), e.Integers.begin(), e.Integers.end());
    return numbers;
  }

  ScratchFolder folder;
  TKorvDataBase written;
};

}  // namespace

TEST_F(OpenReportTest, IncompleteBarsAndDomainsComeBackWithTheirLoadsAndAreNamed) {
  TMaterialRec m{};
  m.Kind = mkConcrete;
  m.Ex = 3e7;
  m.Name.Set("C25/30");
  written.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("R 30x50");
  written.Sections().AddSection(s);
  Bar(lkBeam, 1, 1, 5);               // complete
  const int32_t beam = Bar(lkBeam, 1, 0, 5);    // no section: a zero-valued beam load on it
  const int32_t truss = Bar(lkTruss, 0, 1, 10);  // no material
  Domain(20, ekPlate, 1, 0.2f);       // complete
  Domain(22, ekPlate, 0, 0.2f);       // no material
  Domain(24, ekShell, 1, 0.0f);       // no thickness
  // A plate element without a material, loaded.
  const int32_t c[4] = {Node(30, 0), Node(31, 0), Node(31, 1), Node(30, 1)};
  std::vector<int32_t> edges;
  for (int k = 0; k < 4; ++k) edges.push_back(int32_t(fixture::AddLine(written, c[k], c[(k + 1) % 4])));
  const int64_t plate = fixture::AddSurface(written, {c[0], c[1], c[2], c[3]}, edges, ekPlate, 0, 0.2f);
  written.Loads().AddLoad(fixture::MakeLoad(1, int32_t(plate), 15));
  const int64_t loads = written.Loads().Count();

  std::string name = folder.File("incomplete.kvs");
  ASSERT_TRUE(written.Save(name, false));
  // Saved twice over, as an engineer saves while still at work.
  for (int round = 1; round <= 2; ++round) {
    TKorvDataBase read;
    const TErrorRecA shown = Reopen(read, name);
    EXPECT_EQ(read.Lines().GetKind(beam), lkBeam) << round;
    EXPECT_EQ(read.Lines().GetKind(truss), lkTruss) << round;
    EXPECT_EQ(read.Domains().Count(), 3) << round;
    EXPECT_EQ(read.Loads().Count(), loads) << round;
    EXPECT_EQ(Named(shown, 101), std::vector<int32_t>{read.Lines().Attr(beam).ElementNumber}) << round;
    EXPECT_EQ(Named(shown, 100), std::vector<int32_t>{read.Lines().Attr(truss).ElementNumber}) << round;
    EXPECT_EQ(Named(shown, 104), (std::vector<int32_t>{2, 3})) << round;
    EXPECT_EQ(+(read.Surfaces().Surface(plate).Kind), ekPlate) << round;
    EXPECT_EQ(Named(shown, 103), std::vector<int32_t>{read.Surfaces().Surface(plate).ElementNumber}) << round;
    EXPECT_FALSE(read.PendingChanges.Has(ckModified)) << round << ": only named, nothing repaired";
    name = folder.File("incomplete" + std::to_string(round) + ".kvs");
    ASSERT_TRUE(read.Save(name, false));
  }
}

TEST_F(OpenReportTest, WhatTheTablesRepairedWhileReadingIsShownBeforeTheChecksFindings) {
  // Two domains; the file's first one names an outline run past its store.
  Domain(0, ekPlain, 0, 0);
  Domain(2, ekPlain, 0, 0);
  const int32_t beam = Bar(lkBeam, 0, 0, 5);  // the checks' own finding
  const std::string source = folder.File("source.kvs"), name = folder.File("damaged.kvs");
  ASSERT_TRUE(written.Save(source, false));
  TPackedFile file;
  file.Create();
  file.LoadFromFile(source);
  std::vector<TDomainRec> records(2);
  ASSERT_TRUE(file.ReadBlock(kDomainBlock, records.data(), int32_t(2 * sizeof(TDomainRec))));
  records[0].EdgeCount = 0x7FFFFFF0;
  file.WriteBlock(kDomainBlock, records.data(), int32_t(2 * sizeof(TDomainRec)));
  file.SaveToFile(name);

  TKorvDataBase read;
  const TErrorRecA shown = Reopen(read, name);
  EXPECT_EQ(read.Domains().Count(), 1);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0].Id, 104) << "the domain table's repair, found while it was read";
  EXPECT_EQ(shown[0].Value, 1);
  EXPECT_EQ(Named(shown, 101), std::vector<int32_t>{read.Lines().Attr(beam).ElementNumber});

  // The list of a later open holds that open's findings only.
  TKorvDataBase again;
  const std::string sound = folder.File("sound.kvs");
  TKorvDataBase clean;
  clean.Create();
  ASSERT_TRUE(clean.Save(sound, false));
  again.Create();
  again.Errors().Add(104, 1, {}, {}, std::string(), 0);  // left from earlier work
  TErrorRecA later;
  again.OnShowErrors = [&later](TKorvDataBase* sender, int32_t) { sender->Errors().GetAll(later); };
  ASSERT_TRUE(again.Open(sound, false));
  EXPECT_TRUE(later.empty());
}
