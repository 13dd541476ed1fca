// A nonlinear run of a critical-combination envelope with the placed
// reinforcement, under a design code that runs it as passes of its own: the
// road is run once per pass with the loads the code gives, the code's pass
// stores live from the first pass to the end of the last, and the results are
// stored as the code keeps them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/CalcWindow.h"
#include "analysis/tests/FrameModels.h"
#include "analysis/tests/ModelRunTest.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DesignCodeTable.h"
#include "results/store/KvEredmFile.h"

namespace {

// A code that places reinforcement and asks for passes; pass p applies p
// times the tip load of case 1 under the envelope's case id. It keeps every
// pass and forms one extra result in the last.
class TPassingCode : public TDBSzabvanyObj {
 public:
  TPassingCode(TCodeModel* owner, int32_t passes) : TDBSzabvanyObj(owner, 2), passes_(passes) {}
  TCodeFlags GetFlags() const override {
    TCodeFlags flags = TDBSzabvanyObj::GetFlags();
    flags.Set(16);
    return flags;
  }
  void CreateAuxStores() override {
    log += "begin ";
    TDBSzabvanyObj::CreateAuxStores();
  }
  void FreeAuxStores() override {
    log += "end";
    TDBSzabvanyObj::FreeAuxStores();
  }
  int32_t VibrationOption() const override { return passes_; }
  void PrepareExtraAnalysis(const void* analysis, const void* numbering, TSwapFile* work) override {
    int32_t pass = 0, chosen = 0;
    std::memcpy(&pass, analysis, 4);
    std::memcpy(&chosen, numbering, 4);
    log += "pass" + std::to_string(pass) + " ";
    const int64_t n = work->Count();
    for (int64_t i = 1; i <= n; ++i) {
      TTeherRec r{};
      work->Get(i, &r);
      if (r.Case != 1) continue;
      TTeherRec scaled{};
      TDBTeherObj::ScaleLoad(r, scaled, pass);
      scaled.Case = chosen;
      work->Append(&scaled);
    }
  }
  bool HasExtraResultPass(const void*) const override { return keepsPasses; }
  int32_t ResultPassOption(const void* analysis) const override {
    int32_t pass = 0;
    std::memcpy(&pass, analysis, 4);
    return -100 - pass;
  }
  bool ProcessExtraResults(const void* analysis, TSwapFile*, TSwapFile*, TSwapFile*) override {
    int32_t pass = 0;
    std::memcpy(&pass, analysis, 4);
    return pass == passes_;
  }
  int32_t ExtraResultCount() const override { return 1; }
  int32_t ExtraOption(int32_t extra) const override { return extra == 1 ? -199 : 0; }

  std::string log;
  bool keepsPasses = true;

 private:
  int32_t passes_;
};

// The run's question about supports is answered yes: the cantilever is held
// by its node's freedoms, without supports.
class CodePassesTest : public ModelRunMessagesTest {
 protected:
  // A nonlinear run of envelope -5 with the reinforcement asked for, the
  // whole load in one increment.
  TSzamParamRec EnvelopeParams(bool reinforcement) {
    TSzamParamRec params = OneIncrementNonlinearParams(-5);
    reinterpret_cast<uint8_t*>(&params)[63] = reinforcement ? 1 : 0;
    return params;
  }
  TPassingCode& Attach(int32_t passes) {
    auto code = std::make_unique<TPassingCode>(db.DesignCode().Owner(), passes);
    TPassingCode& ref = *code;
    code->Create();
    db.AttachDesignCode(std::move(code));
    return ref;
  }

  ScratchFolder folder;
};

// The tip deflection of record set k (from 1) of the nonlinear node block.
float TipDeflection(const TPackedFile& file, int32_t nodes, int32_t set) {
  std::array<float, 6> r{};
  EXPECT_TRUE(file.ReadBlockPart(rblk::kNodeDisplacementsII, ((set - 1) * nodes) * 24 + 1, 24, r.data()));
  return r[2];
}

TEST_F(CodePassesTest, TwoPassesRunTheRoadTwiceWithTheLoadsOfEach) {
  BuildCantilever(db, kDofAll);
  TPassingCode& code = Attach(2);
  ASSERT_TRUE(db.Save(folder.File("frame.kvs"), false));
  ASSERT_TRUE(db.ReopenForWrite());
  TCalcWindow w(db, EnvelopeParams(true));
  ASSERT_TRUE(w.MultiPass);
  const bool ok = w.Execute();
  db.ReopenCurrent();
  ASSERT_TRUE(ok) << RunMessage();
  EXPECT_EQ(code.log, "begin pass1 pass2 end");
  EXPECT_EQ(w.PassCount, 2);
  EXPECT_NE(w.Caption().find("(2/2)"), std::string::npos) << w.Caption();

  // Kept passes one set each, the last pass's extra result one more, each
  // under its own entry and case id.
  const TPackedFile& results = *db.ResultFile();
  const int32_t nodes = int32_t(db.Nodes().Count());
  ASSERT_EQ(results.GetBlockSize(rblk::kNodeDisplacementsII), 3 * nodes * 24);
  ASSERT_EQ(results.GetBlockRecordCount(rblk::kNonlinearParams, rblk::kParamBytes), 3);
  // The beams have their sections in every stored result.
  EXPECT_EQ(results.GetBlockSize(rblk::kBeamIndexII), 3 * int32_t(db.Lines().Count()) * 5);
  const int32_t expected[3][3] = {{1, 1, -101}, {2, 1, -102}, {3, 1, -199}};
  for (int32_t k = 0; k < 3; ++k) {
    int32_t entry[2] = {};
    ASSERT_TRUE(results.ReadBlockPart(rblk::kResultIndexII, k * 8 + 1, 8, entry));
    EXPECT_EQ(entry[0], expected[k][0]) << k;
    EXPECT_EQ(entry[1], expected[k][1]) << k;
    TSzamParamRec stored{};
    ASSERT_TRUE(results.ReadBlockPart(rblk::kNonlinearParams, k * rblk::kParamBytes + 1, rblk::kParamBytes, &stored));
    EXPECT_EQ(int32_t(stored.CaseId), expected[k][2]) << k;
  }
  // The second pass carried twice the load of the first (the beam stays
  // nearly linear under it); node 1 is the tip.
  const float first = TipDeflection(results, nodes, 1), second = TipDeflection(results, nodes, 2);
  const double theory = kCantileverTip * std::pow(kCantileverLength, 3) / (3 * kCantileverE * kCantileverI);
  EXPECT_NEAR(first, theory, 1e-3 * std::fabs(theory));
  EXPECT_NEAR(second, 2 * first, 1e-3 * std::fabs(first));
}

// A code that keeps no pass stores only its extra result, from the last.
TEST_F(CodePassesTest, ACodeThatKeepsNoPassStoresItsExtraResultOnly) {
  BuildCantilever(db, kDofAll);
  TPassingCode& code = Attach(2);
  code.keepsPasses = false;
  ASSERT_TRUE(db.Save(folder.File("frame.kvs"), false));
  ASSERT_TRUE(db.ReopenForWrite());
  TCalcWindow w(db, EnvelopeParams(true));
  const bool ok = w.Execute();
  db.ReopenCurrent();
  ASSERT_TRUE(ok) << RunMessage();
  const TPackedFile& results = *db.ResultFile();
  const int32_t nodes = int32_t(db.Nodes().Count());
  ASSERT_EQ(results.GetBlockSize(rblk::kNodeDisplacementsII), nodes * 24);
  ASSERT_EQ(results.GetBlockRecordCount(rblk::kNonlinearParams, rblk::kParamBytes), 1);
  // The passes the code does not keep store no beam forces either: one
  // 5-byte index entry per beam, for the one result.
  EXPECT_EQ(results.GetBlockSize(rblk::kBeamIndexII), int32_t(db.Lines().Count()) * 5);
  int32_t entry[2] = {};
  ASSERT_TRUE(results.ReadBlockPart(rblk::kResultIndexII, 1, 8, entry));
  EXPECT_EQ(entry[0], 1);
  EXPECT_EQ(entry[1], 1);
  TSzamParamRec stored{};
  ASSERT_TRUE(results.ReadBlockPart(rblk::kNonlinearParams, 1, rblk::kParamBytes, &stored));
  EXPECT_EQ(int32_t(stored.CaseId), -199);
  // What the last pass gave: twice the first pass's load.
  const double theory = kCantileverTip * std::pow(kCantileverLength, 3) / (3 * kCantileverE * kCantileverI);
  EXPECT_NEAR(TipDeflection(results, nodes, 1), 2 * theory, 2e-3 * std::fabs(theory));
}

// Passes only when the run asks for the reinforcement on an envelope; a code
// that names no passes still gets one run.
TEST_F(CodePassesTest, OnePassUnlessTheCodeRunsTheEnvelope) {
  struct Case {
    const char* what;
    int32_t passes;
    bool reinforcement;
    int32_t caseId;
    const char* log;
    int32_t passCount;
  } cases[] = {
      {"no reinforcement asked", 2, false, -5, "", 1},
      {"not an envelope", 2, true, 1, "", 1},
      {"the code names no pass", 0, true, -5, "begin pass1 end", 1},
  };
  BuildCantilever(db, kDofAll);
  for (const Case& c : cases) {
    TPassingCode& code = Attach(c.passes);
    ASSERT_TRUE(db.Save(folder.File("frame.kvs"), false));
    ASSERT_TRUE(db.ReopenForWrite());
    TSzamParamRec params = EnvelopeParams(c.reinforcement);
    params.CaseId = c.caseId;
    TCalcWindow w(db, params);
    const bool ok = w.Execute();
    db.ReopenCurrent();
    EXPECT_TRUE(ok) << c.what << ": " << RunMessage();
    EXPECT_EQ(code.log, c.log) << c.what;
    EXPECT_EQ(w.PassCount, c.passCount) << c.what;
    EXPECT_EQ(w.Caption().find('/'), std::string::npos) << c.what;
  }
}

// A stop in the first pass ends the run there; the code's stores still go.
class StoppingInPassWindow : public TCalcWindow {
 public:
  using TCalcWindow::TCalcWindow;
  bool IsStopped() override {
    if (Phase() == 2) SetStopped(true);
    return TCalcWindow::IsStopped();
  }
};

TEST_F(CodePassesTest, AStopEndsThePassesAndTheCodeStoresGo) {
  BuildCantilever(db, kDofAll);
  TPassingCode& code = Attach(2);
  ASSERT_TRUE(db.Save(folder.File("frame.kvs"), false));
  ASSERT_TRUE(db.ReopenForWrite());
  StoppingInPassWindow w(db, EnvelopeParams(true));
  EXPECT_FALSE(w.Execute());
  db.ReopenCurrent();
  EXPECT_EQ(code.log, "begin pass1 end");
  EXPECT_EQ(db.ResultFile()->GetBlockSize(rblk::kNodeDisplacementsII), 0);
}

}  // namespace
