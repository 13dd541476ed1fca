// Protects reading a whole solver input into a model: every block in order,
// the hooks called while reading, equation numbering and the profile; and that
// any malformed input ends in the reader's error (never a crash, a hang or an
// absurd allocation) and leaves no file behind.
#include <gtest/gtest.h>

#include "solver/BlockSolver.h"
#include "solver/Curve.h"
#include "solver/ScratchFile.h"
#include "solver/Element.h"
#include "solver/Equilibrium.h"
#include "solver/LoadStore.h"
#include "solver/Material.h"
#include "solver/Model.h"
#include "solver/Node.h"
#include "solver/Rigid.h"

#include <filesystem>
#include "solver/tests/SolverTestSupport.h"

namespace solver {
namespace {

using test::RecordingModel;
using test::TempDir;

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::RegisterTestKinds();
    good = test::ReadFixture("twobars.IN");
    ASSERT_FALSE(good.empty());
  }
  // Reads text as the input "m.IN" of a fresh folder.
  std::unique_ptr<RecordingModel> Read(const std::string& text) {
    dir.Write("m.IN", text);
    auto model = std::make_unique<RecordingModel>();
    model->Create(dir.Path("m"));
    return model;
  }
  TempDir dir;
  std::string good;
};

TEST_F(ModelTest, ReadsEveryBlockOfTheInput) {
  auto m = Read(good);
  EXPECT_EQ(m->AnalysisType, 1);
  EXPECT_EQ(m->CaseCount, 2);
  EXPECT_EQ(m->RestartIncrement, 0);
  EXPECT_DOUBLE_EQ(m->Gravity->Constant, 9.81);
  EXPECT_DOUBLE_EQ(m->Gravity->Direction[2], -1.0);
  ASSERT_EQ(m->Curves->Count, 2);
  EXPECT_EQ(m->Curves->Item(1).PointCount, 3);
  EXPECT_DOUBLE_EQ(m->Curves->Item(1).Points[2].y, 500.0);
  EXPECT_EQ(m->Curves->Item(2).CurveType, 1);
  EXPECT_DOUBLE_EQ(m->Curves->Item(2).Parameters[2], 3.0);
  ASSERT_EQ(m->Materials->Count, 1);
  EXPECT_DOUBLE_EQ(m->Materials->Item(1).MassDensity, 2.5);  // 2500 read, times 0.001
  EXPECT_DOUBLE_EQ(m->Materials->Item(1).ThermalExpansion[5], 1.2e-5);
  EXPECT_DOUBLE_EQ(m->Materials->Item(1).PoissonRatio, 0.3);
  ASSERT_EQ(m->Sections->Count, 1);
  EXPECT_DOUBLE_EQ(m->Sections->Item(1).FlexuralInertiaZ, 3e-6);
  ASSERT_EQ(m->Nodes->Count, 3);
  EXPECT_DOUBLE_EQ(m->Nodes->Record(3).X, 2.0);
  ASSERT_EQ(m->Nodes->NodeLoads->Count, 2);
  EXPECT_DOUBLE_EQ(m->Nodes->NodeLoads->Records[1].Values[0], 1.0);  // case -1: masses times 0.001
  EXPECT_EQ(m->Rigid->Count, 0);
  ASSERT_EQ(m->Elements->Count(), 1);
  EXPECT_EQ(m->Elements->Items(1).KindName, "Truss");
  EXPECT_EQ(m->Elements->Items(1).DisplayName, "Truss");
  EXPECT_EQ(m->Elements->Items(1).Count, 2);
  EXPECT_EQ(m->ElementTotal, 2);
  EXPECT_FALSE(m->Elements->Items(1).Loads);  // no element loads, no store

  // Node 2 is free in X and Y, node 3 in Y: three equations.
  TEquilibrium& eq = *m->Equilibrium;
  EXPECT_EQ(eq.EquationCount, 3);
  EXPECT_EQ(eq.Equation(2, 1), 1);
  EXPECT_EQ(eq.Equation(2, 2), 2);
  EXPECT_EQ(eq.Equation(3, 2), 3);
  EXPECT_EQ(eq.Equation(3, 1), 0);
  // Column heights until the analysis lays out the profile.
  EXPECT_EQ(eq.ColumnAddress[1], 1);
  EXPECT_EQ(eq.ColumnAddress[2], 2);
  EXPECT_EQ(eq.ColumnAddress[3], 3);

  // Hooks reached from inside Create: the node step and the kind's name.
  EXPECT_NE(std::find(m->steps.begin(), m->steps.end(), "Reading nodal data"), m->steps.end());
  EXPECT_NE(std::find(m->textIds.begin(), m->textIds.end(), 101), m->textIds.end());

  m->Run();  // lays out the profile: addresses 1, 2, 4, 7
  // The static analysis that follows finds Y of node 2 without stiffness
  // across the bars (and Y of node 3) and reports them instead of solving.
  EXPECT_EQ(ErrorMessage.Code, 106);
  EXPECT_EQ(ErrorMessage.Element, 2);
  EXPECT_EQ(eq.ColumnAddress[2], 2);
  EXPECT_EQ(eq.ColumnAddress[3], 4);
  EXPECT_EQ(eq.ColumnAddress[4], 7);
  m.reset();
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"m.IN"});  // nothing left beside the input
}

TEST_F(ModelTest, AssemblesAndSolvesTheBars) {
  auto m = Read(good);
  m->Equilibrium->BuildProfile();
  TEquilibrium& eq = *m->Equilibrium;
  TMatrixArray K;
  std::vector<double> P;
  eq.NewMatrix(K);
  AssembleStiffnessInMemory(*m, K.data(), true, false);
  // Bar 1 (1-2) and bar 2 (2-3) along X: X of node 2 gets 2k, the Y terms
  // nothing (the bars carry no transverse stiffness).
  EXPECT_DOUBLE_EQ(K[0], 2000.0);
  EXPECT_EQ(K[1], 0.0);
  eq.NewVectors(P);
  m->Nodes->AssembleNodalLoads(P.data(), nullptr, nullptr);
  EXPECT_DOUBLE_EQ(P[0], 10.0);  // equation 1, case 1
  m->Nodes->ReportLoadTotals();
  ASSERT_EQ(m->resultants.size(), 12u);
  EXPECT_DOUBLE_EQ(m->resultants[0], 10.0);
  EXPECT_EQ(m->constrained[0], 0.0);  // X of node 2 is free
  // The same matrix assembled block by block onto a file.
  TScratchFile file;
  ASSERT_TRUE(file.CreateTemporary());
  TBlockSolver::ForcedBlockLimit = 3;  // one column per block
  AssembleStiffnessBlocks(*m, file, true, false);
  TBlockSolver::ForcedBlockLimit = 0;
  EXPECT_EQ(m->lastProgress, 2);  // bar 2 meets all three blocks and is counted once
  TMatrixArray fromFile(K.size());
  SeekReal(file, 0);
  ReadReals(file, fromFile.data(), int64_t(K.size()));
  EXPECT_EQ(fromFile, K);
}

TEST_F(ModelTest, AnalysisTypeFourIsReadButNotRun) {
  std::string text = good;
  text.replace(0, 9, "        4");
  auto m = Read(text);
  m->Run();
  EXPECT_EQ(m->AnalysisType, 4);
  EXPECT_EQ(ErrorMessage.Code, 0);
  EXPECT_EQ(m->Equilibrium->ProfileBuilt, false);
}

TEST_F(ModelTest, CreateClearsAnEarlierFailure) {
  ErrorMessage.Code = 106;
  ErrorMessage.Element = 3;
  auto m = Read(good);
  EXPECT_EQ(ErrorMessage.Code, 0);
  EXPECT_EQ(ErrorMessage.Element, 0);
}

struct Malformed {
  const char* what;
  const char* from;  // first occurrence replaced
  const char* to;
  int32_t code;      // 0: any reader error
};

class MalformedInput : public ModelTest, public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedInput, EndsInTheReadersError) {
  const Malformed& c = GetParam();
  std::string text = good;
  size_t at = text.find(c.from);
  ASSERT_NE(at, std::string::npos) << c.what;
  text.replace(at, std::string(c.from).size(), c.to);
  try {
    Read(text);
    FAIL() << c.what << ": no error";
  } catch (const EInOutError& e) {
    if (c.code) {
      EXPECT_EQ(e.ErrorCode, c.code) << c.what << ": " << e.what();
    }
  }
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"m.IN"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedInput,
    ::testing::Values(
        Malformed{"unknown keyword", "TRUSS\r\n", "TRUSX\r\n", ioInvalidValue},
        Malformed{"keyword with a trailing blank", "TRUSS\r\n", "TRUSS \r\n", ioInvalidValue},
        Malformed{"number where the keyword belongs", "TRUSS\r\n", "1\r\n", ioInvalidValue},
        Malformed{"keyword of a kind not built", "TRUSS\r\n", "SPRING\r\n", ioInvalidValue},
        Malformed{"name where a count belongs", "        2\r\n        1        1        2", "TWO\r\n        1        1        2", ioInvalidNumber},
        Malformed{"missing material block", "MATERIAL\r\n        1\r\n        1     1     0  3.00000000000E-0001     0  2.50000000000E+0003  1.20000000000E-0005\r\n", "", 0},
        Malformed{"node count one too many", "        3        0\r\n", "        4        0\r\n", ioInvalidNumber},
        Malformed{"node count 2^31 - 1", "        3        0\r\n", "2147483647        0\r\n", ioReadBeyondEnd},
        Malformed{"node count 2^31", "        3        0\r\n", "2147483648        0\r\n", ioInvalidNumber},
        Malformed{"negative node count", "        3        0\r\n", "       -3        0\r\n", 0},
        Malformed{"curve count 2^31 - 1", "CURVE\r\n        2", "CURVE\r\n2147483647", ioReadBeyondEnd},
        Malformed{"point count 2^31 - 1", "D        3", "D 2147483647", ioReadBeyondEnd},
        Malformed{"element count 2^31 - 1", "TRUSS\r\n        2", "TRUSS\r\n2147483647", ioReadBeyondEnd},
        Malformed{"kind count 2^31 - 1", "FINITE ELEMENT\r\n        1", "FINITE ELEMENT\r\n2147483647", ioReadBeyondEnd},
        Malformed{"load count 2^31 - 1", "TRUSS LOAD\r\n        0", "TRUSS LOAD\r\n2147483647", ioReadBeyondEnd},
        Malformed{"load count for a kind without loads", "TRUSS\r\n        2\r\n        1        1        2        0        1        1\r\n        2        2        3        0        1        1\r\nTRUSS LOAD\r\n        0", "GAP\r\n        2\r\n        1        1        2        0        1        1\r\n        2        2        3        0        1        1\r\nGAP LOAD\r\n        1\r\n        1        1    G  1.0", ioInvalidValue},
        Malformed{"load on element 3 of 2", "TRUSS LOAD\r\n        0", "TRUSS LOAD\r\n        1\r\n        3        1    G  1.0", ioInvalidValue},
        Malformed{"load of case 3 of 2", "TRUSS LOAD\r\n        0", "TRUSS LOAD\r\n        1\r\n        1        3    G  1.0", ioInvalidValue},
        Malformed{"load record cut after its letter", "TRUSS LOAD\r\n        0", "TRUSS LOAD\r\n        1\r\n        1        1    G", 0},
        Malformed{"nodal load on node 7 of 3", "        3       -1", "        7       -1", ioInvalidValue},
        Malformed{"nodal load of case 5 of 2", "        2        1  1.0", "        2        5  1.0", ioInvalidValue},
        Malformed{"element node 9 of 3", "        2        2        3        0", "        2        2        9        0", ioInvalidValue},
        Malformed{"element node 0", "        1        1        2        0", "        1        0        2        0", ioInvalidValue},
        Malformed{"rigid body number 2^31 - 1", "0.00000000000E+0000        0\r\n        2", "0.00000000000E+0000 2147483647\r\n        2", ioInvalidValue},
        Malformed{"negative rigid body number", "0.00000000000E+0000        0\r\n        2", "0.00000000000E+0000       -1\r\n        2", ioInvalidValue},
        Malformed{"material curve 7 of 2", "        1     1     0", "        1     7     0", ioInvalidValue},
        Malformed{"no load cases", "        1        2        0", "        1        0        0", ioInvalidValue},
        Malformed{"comma as decimal point", " 9.81000000000E+0000", " 9,81", ioInvalidNumber},
        Malformed{"real where a boundary code belongs", "        2        0        0        1", "        2        0.5      0        1", ioInvalidNumber}));

TEST_F(ModelTest, EveryTruncationIsReadOrRefusedCleanly) {
  const size_t loads = good.find("TRUSS LOAD");
  // Cuts at the start, just after the start and in the middle of every line.
  std::vector<size_t> cuts;
  for (size_t start = 0; start < good.size();) {
    size_t end = good.find('\n', start);
    if (end == std::string::npos) end = good.size();
    cuts.insert(cuts.end(), {start, start + 1, (start + end) / 2});
    start = end + 1;
  }
  for (size_t n : cuts) {
    bool failed = false;
    try {
      Read(good.substr(0, n));
    } catch (const EInOutError&) {
      failed = true;
    }
    // Up to the count of the last load block the model needs every byte.
    if (n < loads + 20) {
      EXPECT_TRUE(failed) << "cut at " << n;
    }
  }
}

TEST_F(ModelTest, ReadsElementLoadsAndKeepsStateFiles) {
  std::string text = good;
  const std::string from = "TRUSS LOAD\r\n        0";
  text.replace(text.find(from), from.size(),
               "TRUSS LOAD\r\n        3\r\n        1        1    G  2.5\r\n        2        1    G  1.0 trailing\r\n"
               "        2        2\t  \tG  3.0");
  auto m = Read(text);
  TElement& bars = m->Elements->Items(1);
  ASSERT_EQ(bars.LoadCount, 3);
  ASSERT_TRUE(bars.Loads);
  EXPECT_EQ(bars.LoadRanges[0], (std::array<int32_t, 2>{1, 1}));
  EXPECT_EQ(bars.LoadRanges[1], (std::array<int32_t, 2>{2, 3}));
  TLoadRecord r;
  bars.Loads->GetLoad(3, r);
  EXPECT_EQ(r.Element, 2);
  EXPECT_EQ(r.Case, 2);
  EXPECT_EQ(r.Type, 'G');  // the fifth character after the case, whatever the four before
  EXPECT_DOUBLE_EQ(r.Factor, 3.0);

  // Stresses to the state file beside the input and back, one case: the
  // first case of every element (value k of the first case numbered k).
  bars.NewStateStore(bars.Stresses);
  ASSERT_EQ(bars.Stresses->Count(), 2 * 2 * 1 * 2);  // cases x elements x points x values
  auto first = [&](int64_t k) { return bars.StateIndex(int32_t((k - 1) / 2 + 1), 1, 1, int32_t((k - 1) % 2 + 1)); };
  for (int64_t k = 1; k <= 4; ++k) bars.Stresses->SetValue(first(k), double(k));
  bars.Stresses->SetValue(bars.StateIndex(1, 2, 1, 1), 7.0);
  bars.SaveState();
  EXPECT_EQ(std::filesystem::file_size(dir.Path("m_Truss.str")), 4u * 8);
  bars.NegateState();
  EXPECT_EQ(bars.Stresses->GetValue(first(2)), -2.0);
  bars.LoadState();
  EXPECT_EQ(bars.Stresses->GetValue(first(2)), 2.0);
  EXPECT_EQ(bars.Stresses->GetValue(first(4)), 4.0);
  std::unique_ptr<TSwapDouble> sum;
  bars.NewStateStore(sum);
  TElement::CombineStores(*bars.Stresses, *bars.Stresses, *sum, 1.0, 2.0);
  EXPECT_EQ(sum->GetValue(first(3)), 9.0);
}

TEST(StateStoreTest, CombinedPagedStoresGiveTheValuesAndMoveEachPageOnce) {
  // 5000 values on 4 KiB pages (512 values, the last page part full), a
  // store combined into itself as the stress step does: the target's runs
  // are read before they are written, and each page of it is read and
  // written once (runs longer than a page read the whole run, then load
  // its first page again to write it).
  const int64_t keepLimit = StoreMemoryLimit;
  const int32_t keepPage = StorePageBytes;
  StoreMemoryLimit = 1;
  StorePageBytes = 4096;
  TSwapDouble A, B;
  CreateStateStore(A, 5000);
  CreateStateStore(B, 5000);
  StoreMemoryLimit = keepLimit;
  StorePageBytes = keepPage;
  ASSERT_FALSE(A.InMemory());
  ASSERT_FALSE(B.InMemory());
  for (int64_t i = 1; i <= 5000; ++i) A.SetValue(i, double(i)), B.SetValue(i, 3.0 * double(i));
  const int64_t pages = (5000 + 511) / 512;
  const int64_t moved = A.PageReads() + A.PageWrites();
  TElement::CombineStores(A, B, A, 1.0, 1.0);
  EXPECT_LE(A.PageReads() + A.PageWrites() - moved, 2 * pages);
  TSwapDouble D;
  CreateStateStore(D, 5000);  // in memory
  ASSERT_TRUE(D.InMemory());
  TElement::CombineStores(A, B, D, -1.0, 1.0);
  for (int64_t i : {int64_t(1), int64_t(512), int64_t(513), int64_t(4999), int64_t(5000)}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(A.GetValue(i), 4.0 * double(i));
    EXPECT_EQ(D.GetValue(i), double(i));  // 4i - 3i
  }
}

TEST_F(ModelTest, MassesInMemoryAndInBlocksAgree) {
  auto m = Read(good);
  m->Equilibrium->BuildProfile();
  TEquilibrium& eq = *m->Equilibrium;
  std::vector<double> lumped(size_t(eq.EquationCount), 0.0);
  TMatrixArray consistent;
  AssembleLumpedMasses(*m, 1, lumped.data());
  EXPECT_DOUBLE_EQ(lumped[0], 1.0);  // X of node 2: half of each bar
  EXPECT_DOUBLE_EQ(lumped[2], 0.5);  // Y of node 3: half of bar 2
  EXPECT_DOUBLE_EQ(m->Nodes->MassTotals[6], 1.0);
  std::vector<double> none(size_t(eq.EquationCount), 0.0);
  AssembleLumpedMasses(*m, 0, none.data());  // no element masses
  EXPECT_EQ(none, std::vector<double>(size_t(eq.EquationCount), 0.0));

  eq.NewMatrix(consistent);
  m->Nodes->MassTotals.clear();
  AssembleLumpedMasses(*m, 2, consistent.data());
  const std::vector<double> totals = m->Nodes->MassTotals;
  TScratchFile file;
  ASSERT_TRUE(file.CreateTemporary());
  m->Nodes->MassTotals.clear();
  TBlockSolver::ForcedBlockLimit = 3;  // one column per block: bar 2 spans all three
  AssembleMassBlocks(*m, file);
  TBlockSolver::ForcedBlockLimit = 0;
  TMatrixArray fromFile(consistent.size());
  SeekReal(file, 0);
  ReadReals(file, fromFile.data(), int64_t(fromFile.size()));
  EXPECT_EQ(fromFile, consistent);
  EXPECT_EQ(m->Nodes->MassTotals, totals);  // each element counted once
}

TEST_F(ModelTest, MissingInputIsAnInputError) {
  RecordingModel m;
  EXPECT_THROW(m.Create(dir.Path("absent")), EInOutError);
  EXPECT_FALSE(m.IOFile);
}

}  // namespace
}  // namespace solver
