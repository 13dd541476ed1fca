// The Romanian tail of the beam design input as the design code builds it
// (the beam type it holds, the record's mbc, mbt and ξ0 handed on as 32-bit
// words) reads back as the values the parameters dialog stored.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "design/rcbeam/beam/BeamRuleValues.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"

namespace {

TEST(BeamRuleValues, RomanianTailFromTheDesignCode) {
  std::unique_ptr<TDBSzabvanyObj> code = CreateDesignCode(nullptr, 1);
  ASSERT_TRUE(code);
  code->SetBeamOption(3);
  TGerDesignRequest request;
  SetField<double>(request.Params.b, 99, 0.9);
  SetField<double>(request.Params.b, 107, 0.8);
  SetField<double>(request.Params.b, 115, 0.55);
  TBeamDesignInput input;
  code->BuildBeamDesignInput(request, input);
  const TStasInputTail tail = ReadStasInputTail(input);
  EXPECT_EQ(tail.BeamType, 3);
  EXPECT_DOUBLE_EQ(tail.Mbc, 0.9);
  EXPECT_DOUBLE_EQ(tail.Mbt, 0.8);
  EXPECT_DOUBLE_EQ(tail.Xi0, 0.55);
}

// An input without the code's tail takes the factors from its record.
TEST(BeamRuleValues, RomanianTailFromTheRecord) {
  TBeamDesignInput input;
  SetField<double>(input.Params.b, 99, 1.0);
  SetField<double>(input.Params.b, 107, 0.7);
  SetField<double>(input.Params.b, 115, 0.4);
  const TStasInputTail tail = ReadStasInputTail(input);
  EXPECT_EQ(tail.BeamType, 0);
  EXPECT_DOUBLE_EQ(tail.Mbc, 1.0);
  EXPECT_DOUBLE_EQ(tail.Mbt, 0.7);
  EXPECT_DOUBLE_EQ(tail.Xi0, 0.4);
}

TEST(BeamRuleValues, PositiveValues) {
  EXPECT_TRUE(AllPositive({1.0, 1e-9}));
  for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) EXPECT_FALSE(AllPositive({1.0, bad})) << bad;
}

}  // namespace
