// Protects the solver's memory bound: a run whose per-case arrays do not fit
// the memory it may take ends with the out-of-memory error before it
// allocates them, a stiffness matrix that does not fit beside them goes to
// its scratch file with unchanged results, and a failed allocation anywhere
// in a run ends in the error record instead of an abort.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>

#include "solver/Element.h"
#include "solver/Equilibrium.h"
#include "solver/SolverMath.h"
#include "solver/tests/InputWriter.h"

namespace solver {
namespace {

using test::InputWriter;
using test::ResultModel;
using test::RunInput;

using test::kFixed;
using test::kAlongX;
using test::kFree;

class MemoryBoundTest : public test::SolverTest {
 protected:
  void TearDown() override {
    SolverTest::TearDown();
    ForcedMemoryLimit = 0;
    TEquilibrium::ForcedPath = nullptr;
    RegisterBuiltInKinds();
  }
};

TEST_F(MemoryBoundTest, CaseArraysBeyondTheMachineEndTheRunWithTheErrorRecord) {
  // A bar with 50,000 load cases: its vectors and node arrays per case take
  // more than ten megabytes, on a machine of 8 MiB.
  struct Case {
    const char* name;
    int analysis;
    const char* control;
  };
  const Case cases[] = {
      {"static", 1, nullptr},
      {"modal, loads to masses", 2, "MODAL ANALYSIS CONTROL\n0 1 1 1 40 1 2 1e-10 1e-10\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputWriter in;
    in.AddNode(0, 0, 0, kFixed);
    in.AddNode(2, 0, 0, kAlongX);
    in.Element("TRUSS", 1, 2);
    in.Load(2, 1, {10, 0, 0, 0, 0, 0});
    in.Cases = 50000;
    in.Analysis = c.analysis;
    std::string text = in.Text();
    if (c.control) {
      const std::string old = "STATIC ANALYSIS CONTROL\n" + in.Control + "\n";
      text.replace(text.find(old), old.size(), c.control);
    }
    dir.Write("m.IN", text);
    ForcedMemoryLimit = uint64_t(8) << 20;
    auto m = std::make_unique<ResultModel>();
    m->Create(dir.Path("m"));
    m->Run();
    EXPECT_EQ(ErrorMessage.Code, kErrOutOfMemory);
    EXPECT_GT(ErrorMessage.Item, 8);  // the megabytes it would have needed
    EXPECT_EQ(ErrorMessage.Element, 8);  // and those there are
    EXPECT_TRUE(m->displacements.empty());
    m.reset();
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"m.IN"});
    ErrorMessage.Clear();
  }
}

TEST_F(MemoryBoundTest, AMatrixThatDoesNotFitBesideTheCaseArraysGoesToItsFile) {
  // A clamped chain of beams whose second node is tied to every other node:
  // a profile of some 230 KB beside case arrays of some 60 KB.
  InputWriter in;
  in.AddNode(0, 0, 0, kFixed);
  for (int k = 2; k <= 40; ++k) in.AddNode(k - 1, 0, 0, kFree);
  const int ref = in.AddNode(0, 5, 0, kFixed);
  for (int k = 1; k < 40; ++k) in.Element("BEAM", k, k + 1, ref);
  for (int k = 4; k <= 40; ++k) in.Element("BEAM", 2, k, ref);
  in.Load(40, 1, {1, 2, 3, 0, 0, 0});

  class FileWatch : public ResultModel {
   public:
    void IncrementResults(const TIncrementRecord& r) override {
      ResultModel::IncrementResults(r);
      onFile = std::filesystem::exists("m.st0");
    }
    bool onFile = false;
  };
  auto run = [&](uint64_t limit) {
    ForcedMemoryLimit = limit;
    dir.Write("m.IN", in.Text());
    auto m = std::make_unique<FileWatch>();
    m->Create(dir.Path("m"));
    m->Run();
    EXPECT_EQ(ErrorMessage.Code, 0);
    return m;
  };
  // The profile path in memory and on its file, whichever path the
  // environment asks for.
  static constexpr TFactorPath kProfile = TFactorPath::Profile;
  TEquilibrium::ForcedPath = &kProfile;
  auto memory = run(0);
  auto file = run(uint64_t(128) << 10);
  EXPECT_FALSE(memory->onFile);
  EXPECT_TRUE(file->onFile);
  ASSERT_EQ(file->displacements.size(), memory->displacements.size());
  ASSERT_FALSE(memory->displacements.empty());
  for (size_t i = 0; i < memory->displacements.size(); ++i)
    EXPECT_EQ(file->displacements[i], memory->displacements[i]) << i;
}

// A bar whose stiffness cannot be allocated.
class StarvedBar : public TElement {
 public:
  StarvedBar() { NodeCount = 2; }
  void ReadElements() override {
    TIOFile& f = *Model->IOFile;
    for (auto& r : Records) {
      f.ReadInteger();
      r[1] = ReadNodeNumber(false);
      r[2] = ReadNodeNumber(false);
      f.SkipLine();
    }
  }
  void PrepareElement(int32_t) override {}
  void Stiffness(int32_t, bool, TElementMatrix&, bool) override { throw std::bad_alloc(); }
};

TEST_F(MemoryBoundTest, AFailedAllocationEndsTheRunWithTheErrorRecord) {
  RegisterElementKind("TRUSS", []() -> std::unique_ptr<TElement> { return std::make_unique<StarvedBar>(); });
  InputWriter in;
  in.AddNode(0, 0, 0, kFixed);
  in.AddNode(2, 0, 0, kAlongX);
  in.Element("TRUSS", 1, 2);
  in.Load(2, 1, {10, 0, 0, 0, 0, 0});
  auto m = RunInput(dir, in);
  EXPECT_EQ(ErrorMessage.Code, kErrOutOfMemory);
  EXPECT_EQ(m->steps.back(), "");  // the closing step ran and ended
  m.reset();
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"m.IN"});
}

}  // namespace
}  // namespace solver
