// The hints and the design result reader answer the check from the store
// and leave every other question to the source installed before them.
#include "design/rcbeam/surface/VasalasEllReaders.h"

#include <gtest/gtest.h>

#include <cstring>

#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"

namespace {

// A code whose check fails the x direction with error 7003 and passes y.
class TVasalasEllReadersCode : public TDBSzabvanyObj {
 public:
  TVasalasEllReadersCode() : TDBSzabvanyObj(nullptr, dcDutch) {}
  int32_t IsCaseKindAllowed(int32_t) const override { return 0; }
  int32_t ComputeCrackWidths(const TSurfaceDesignData&, int32_t face, int32_t& status, double widths[4],
                             const TBarDistribution[4]) override {
    for (int32_t i = 0; i < 4; ++i) widths[i] = face + 1 + 0.25 * i;
    status = face == 0 ? 7003 : 0;
    return face == 0 ? 2 : 1;
  }
};

class TVasalasEllReadersSource : public TVasalasEllSource {
 public:
  int64_t ElementCount() const override { return 1; }
  int32_t CornerCount(int64_t) const override { return 4; }
  bool AnyParams() const override { return true; }
  bool Designable(int64_t, std::vector<TVasalasEllMessage>&) override { return true; }
  bool HasParams(int64_t) const override { return true; }
  void DesignData(int64_t, TSurfaceDesignData& data) const override { data = TSurfaceDesignData{}; }
  void LayerItems(int64_t, int32_t, TBarDistribution& items) const override { items.assign(1, TVasItemRec{}); }
  std::vector<int32_t> Cases(uint8_t, uint8_t, int32_t c) const override { return {c}; }
  void CaseForces(uint8_t, int32_t, int64_t, TSurfaceForceRec (&forces)[9]) const override {
    for (auto& f : forces) f = TSurfaceForceRec{}, f.mx = 3;
  }
  std::vector<TVasalasEllForcePair> GoverningPairs(uint8_t, uint8_t, int64_t, int32_t) const override { return {}; }
};

struct TVasalasEllReadersNextHints : TDesignHintSource {
  std::string SteelDesignReport(int64_t line) const override { return "line " + std::to_string(line); }
  bool HasCrackWidth(int64_t, int32_t component) const override { return component == 114; }
};

struct TVasalasEllReadersNextReader : TDesignResultReader {
  int32_t SteelSectionCount(int64_t line) const override { return int32_t(line) * 2; }
};

TEST(VasalasEllReaders, AnswerTheCheckAndPassTheRestOn) {
  TVasalasEllReadersCode code;
  TVasalasEllReadersSource source;
  TVasalasEllObj store;
  store.Recompute(code, source, 1, 0, 1, false);

  TVasalasEllReadersNextHints nextHints;
  TVasalasEllHintSource hints(store, nextHints);
  TVasalasEllRec r;
  ASSERT_TRUE(hints.CheckRecord(1, r));
  EXPECT_EQ(r.Points[4].State, 2);
  TVasalasEllRec beyond;
  EXPECT_FALSE(hints.CheckRecord(2, beyond));
  EXPECT_EQ(hints.CheckError(1, 5, 0), 7003);
  EXPECT_EQ(hints.CheckError(1, 5, 1), 0);
  EXPECT_EQ(hints.SteelDesignReport(4), "line 4");
  EXPECT_TRUE(hints.HasCrackWidth(1, 114));

  TVasalasEllReadersNextReader nextReader;
  TVasalasEllResultReader reader(store, nextReader);
  float pairs[16] = {};
  uint8_t status = 9;
  ASSERT_TRUE(reader.ReinforcementCheck(1, 9, pairs, status));
  EXPECT_EQ(status, 2);
  // mx = 3 is the signed design moment of x; x checks (1, 1.25), y checks
  // (2, 2.25), both element-wide.
  EXPECT_EQ(pairs[0], 3);
  EXPECT_EQ(pairs[4], 1);
  EXPECT_EQ(pairs[5], 1.25f);
  EXPECT_EQ(pairs[6], 2);
  EXPECT_EQ(pairs[7], 2.25f);
  EXPECT_FALSE(reader.ReinforcementCheck(1, 10, pairs, status));
  EXPECT_FALSE(reader.ReinforcementCheck(3, 1, pairs, status));
  EXPECT_EQ(reader.SteelSectionCount(5), 10);
  // The hints read through CheckPointValue as the views do: component 181
  // is the x check pair.
  ASSERT_TRUE(hints.CheckRecord(1, r));
  EXPECT_EQ(CheckPointValue(r.Points[0], 181, true), 1.25f);
}

TEST(VasalasEllReaders, ThePointQueryUpdatesTheStoreAndCopiesThePoint) {
  TVasalasEllReadersCode code;
  TVasalasEllReadersSource source;
  TVasalasEllObj store;
  TReinforcementCheckPointRec rec{};
  const TDesignResultAsk ask{drkReinforcementCheck, 1, 0, 2, 0, 1, 3};
  ASSERT_TRUE(VasalasEllReadPoint(store, code, source, ask, &rec, int32_t(sizeof rec), false));
  TVasalasEllPoint p;
  std::memcpy(&p, rec.Bytes, sizeof p);
  EXPECT_EQ(p.State, 2);
  EXPECT_EQ(p.Pairs[0], 3);
  EXPECT_EQ(p.Pairs[5], 1.25f);
  // Refused questions write nothing.
  const struct {
    TDesignResultAsk ask;
    int32_t bytes;
  } refused[] = {
      {{drkReinforcement, 1, 0, 2, 0, 1, 3}, 68},
      {{drkReinforcementCheck, 1, 0, 2, 0, 1, 3}, 112},
      {{drkReinforcementCheck, 1, 0, 2, 0, 1, 0}, 68},
      {{drkReinforcementCheck, 1, 0, 2, 0, 1, 10}, 68},
      {{drkReinforcementCheck, 1, 0, 2, 0, 2, 1}, 68},
  };
  for (const auto& r : refused) {
    uint8_t bytes[112];
    std::memset(bytes, 0x5a, sizeof bytes);
    EXPECT_FALSE(VasalasEllReadPoint(store, code, source, r.ask, bytes, r.bytes, false));
    for (uint8_t b : bytes) ASSERT_EQ(b, 0x5a);
  }
}

}  // namespace
