/*
 * Checks the truss and beam load blocks written for the solver. A test queues load records with
 * Load and edits them in place, then Prepare appends them to the database and takes the
 * preparation through its stages as far as collecting the loads. The test calls a block writer
 * itself and reads the written text back, split into fields or as one exact string. Changes to the
 * model or the loads must therefore come before Prepare.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "analysis/CalcWindow.h"
#include "analysis/SzamElokObj.h"
#include "analysis/tests/InputTokens.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/KorvError.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "sections/SzelvenyRec.h"

namespace {

double Real(const std::string& s) { return std::stod(s); }

// A truss 5 long and a beam beside it, on a 0.4 x 0.2 section.
class LineLoadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    db.Create();
    for (const double x : {0.0, 5.0, 10.0}) db.Nodes().AddNode({x, 0, 0}, 0, false, 0);
    TMaterialRec m{};
    m.Name.Set("S235");
    m.Ex = 2.1e8;
    m.Poisson = 0.3;
    m.AlphaT = 1e-5;
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("box");
    s.A = 0.01, s.It = 2e-5, s.Iy = s.Iz = 8e-6;
    s.Width = 0.4, s.Height = 0.2, s.CentroidLeft = 0.2, s.CentroidBottom = 0.1;
    db.Sections().AddSection(s);
    truss = fixture::AddLine(db, 1, 2, lkTruss, 1);
    beam = fixture::AddLine(db, 2, 3, lkBeam, 1);
    for (const int64_t l : {truss, beam}) {
      TLineAttrRec a{};
      db.Lines().GetAttr(l, a);
      a.Section = 1;
      db.Lines().PutAttr(l, a);
    }
  }

  // The reference points into the vector, so the next Load may invalidate it: finish editing one
  // load before queuing another.
  TTeherRec& Load(int64_t line, uint8_t kind) {
    loads.push_back(fixture::MakeLoad(1, int32_t(line), kind));
    return loads.back();
  }

  TSzamElokObj& Prepare(std::initializer_list<int> bytes = {}) {
    for (const TTeherRec& r : loads) db.Loads().Append(&r);
    TSzamParamRec params{};
    // Each number is a byte offset into the parameter record, and that byte is set to 1.
    for (const int b : bytes) reinterpret_cast<uint8_t*>(&params)[b] = 1;
    window = std::make_unique<TCalcWindow>(db, params);
    window->FillModelCopies();
    prep = std::make_unique<TSzamElokObj>(*window);
    prep->CollectEntities();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns a reference.
    EXPECT_TRUE(prep->BuildCalcModel());
    EXPECT_TRUE(prep->Renumber());
    prep->CollectLoads();
    return *prep;
  }

  // Members are destroyed in reverse order, so the preparation goes before the window it was built
  // on, and both go before the database.
  TKorvDataBase db;
  int64_t truss = 0, beam = 0;
  std::vector<TTeherRec> loads;
  std::unique_ptr<TCalcWindow> window;
  std::unique_ptr<TSzamElokObj> prep;
};

TEST_F(LineLoadsTest, TemperaturesAndLengthChangesBecomeTemperatureValues) {
  TTeherRec& heat = Load(truss, 10);
  SetLoadSingle(heat, 9, 10);
  SetLoadSingle(heat, 13, 30);
  SetLoadSingle(Load(truss, 12), 9, 0.01f);
  TTeherRec& gradient = Load(beam, 5);
  SetLoadSingle(gradient, 13, 20);
  SetLoadByte(gradient, 21, 'Y');
  TSzamElokObj& p = Prepare();
  p.WriteTrussLoads(p.File1, p.Counts.TrussLoads, 1);
  p.WriteBeamLoads(p.File2, p.Counts.BeamLoads, 1);
  const auto t = InputTokens(p.File1.Content());
  // Two heading lines, the second holding the number of loads, then two lines for each of the two
  // truss loads.
  ASSERT_EQ(t.size(), 2u + 4);
  EXPECT_EQ(t[1][0], "2");
  // Head: element, case, T, node, the value and five zeros; then the second node.
  ASSERT_EQ(t[2].size(), 10u);
  EXPECT_EQ(t[2][2], "T");
  EXPECT_DOUBLE_EQ(Real(t[2][4]), 20);
  EXPECT_EQ(t[2][5], "0");
  EXPECT_DOUBLE_EQ(Real(t[3][1]), 20);
  // A length change of 0.01 on a length of 5 is a strain of 0.002; divided by the expansion
  // coefficient 1e-5 it acts like a temperature of 200.
  EXPECT_NEAR(Real(t[4][4]), 0.01 / (5 * 1e-5), 1e-6);
  const auto b = InputTokens(p.File2.Content());
  ASSERT_EQ(b.size(), 4u);
  // End values 0 and 20 give the mean 10, and their difference over the section width 0.4 gives 50
  // in the first of the two gradient fields.
  EXPECT_DOUBLE_EQ(Real(b[2][4]), 10);
  EXPECT_DOUBLE_EQ(Real(b[2][5]), 50);
  EXPECT_DOUBLE_EQ(Real(b[2][6]), 0);
}

TEST_F(LineLoadsTest, SelfWeightAddsOneLinePerElement) {
  TSzamElokObj& p = Prepare({38});
  // Set directly, so the writer is tested apart from the rules that decide when a run includes
  // self weight.
  p.SelfWeightPass1 = true;
  p.WriteBeamLoads(p.File1, p.Counts.BeamLoads, 1);
  EXPECT_EQ(p.File1.Content(), "BEAM LOAD\r\n        1\r\n        1         1    G               1\r\n");
}

TEST_F(LineLoadsTest, AConversionWithoutADivisorIsRefused) {
  TMaterialRec m{};
  db.Materials().GetMaterial(1, m);
  // A zero expansion coefficient leaves the conversion to a temperature nothing to divide by. Only
  // the writer is inside the try block, so Prepare has to accept this model.
  m.AlphaT = 0;
  db.Materials().Put(1, &m);
  SetLoadSingle(Load(truss, 11), 9, 100);
  TSzamElokObj& p = Prepare();
  try {
    p.WriteTrussLoads(p.File1, p.Counts.TrussLoads, 1);
    ADD_FAILURE() << "accepted";
  } catch (const EKorvError& e) {
    EXPECT_EQ(std::string(e.what()), FormatTextArgs(ProgramText(12616), {"1", "1"}));
  }
}

}  // namespace
