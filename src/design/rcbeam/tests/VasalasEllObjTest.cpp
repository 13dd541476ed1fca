// The check of placed surface reinforcement: which directions are checked
// from the layers that hold bars, how cases merge into an envelope, the
// element-wide check values, the verdict of an element, the errors kept per
// point and direction, and the code's resources released on every path.
#include "design/rcbeam/surface/VasalasEllObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <vector>

#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"

namespace {

// A code that checks a direction by its first-state design moment against a
// capacity: |Md1| <= capacity passes (1), otherwise fails (2) with error
// 5001 + direction. The check values are (Md1 / capacity, Md1 / capacity +
// 1) and the same of the second state.
class TVasalasEllFakeCode : public TDBSzabvanyObj {
 public:
  // With checks false every crack width call returns 0, the answer of a code that offers no check,
  // so a record keeps its design moments but gets no verdict.
  explicit TVasalasEllFakeCode(bool checks) : TDBSzabvanyObj(nullptr, dcDutch), checks_(checks) {}
  // Zero lets the request through. Any other value refuses it before preparation, and that same
  // number is the one expected in the message list.
  int32_t IsCaseKindAllowed(int32_t) const override { return caseKindError; }
  // The call is counted before the answer is given, so a failing preparation counts as well. The
  // refusal cases rely on this: they expect one release for each preparation, also after error
  // 10003.
  int32_t PrepareSurfaceDesign(std::string& message) override {
    message.clear();
    ++prepared;
    return prepareError;
  }
  void ReleaseSurfaceDesign() override { ++released; }
  // Returns 0 for no check, 1 for a pass and 2 for a failure. Despite their name, the widths are
  // ratios of moment to capacity, and face is the direction: 0 for x, which gives error 5001, and
  // 1 for y, which would give 5002.
  int32_t ComputeCrackWidths(const TSurfaceDesignData& data, int32_t face, int32_t& status, double widths[4],
                             const TBarDistribution dists[4]) override {
    status = 0;
    for (int32_t i = 0; i < 4; ++i) widths[i] = 0;
    if (!checks_) return 0;
    // Cleared on each call, so after a run the list holds the four layer sizes of the last checked
    // direction only.
    lastSizes.clear();
    for (int32_t i = 0; i < 4; ++i) lastSizes.push_back(int32_t(dists[i].size()));
    // A pass whose four values are all NaN. The verdict looks valid, so only the receiver's own
    // handling of the values can keep them out of a record.
    if (nanValues) {
      for (int32_t i = 0; i < 4; ++i) widths[i] = std::numeric_limits<double>::quiet_NaN();
      return 1;
    }
    // Values 0 and 4 are the design moments of the first and second state. The ratios keep their
    // sign: with capacity 10, a moment of 20 gives (2, 3) and one of -5 gives (-0.5, 0.5).
    const double md1 = data.Values[0], md2 = data.Values[4];
    widths[0] = md1 / capacity;
    widths[1] = md1 / capacity + 1;
    widths[2] = md2 / capacity;
    widths[3] = md2 / capacity + 1;
    // Only the first state decides. A moment of exactly the capacity still passes, and a
    // second-state moment above it changes the values but not the verdict.
    if (std::fabs(md1) <= capacity) return 1;
    status = 5001 + face;
    return 2;
  }
  int32_t caseKindError = 0;
  int32_t prepareError = 0;
  int32_t prepared = 0;
  int32_t released = 0;
  double capacity = 10;
  bool nanValues = false;
  std::vector<int32_t> lastSizes;

 private:
  bool checks_;
};

// The defaults describe a designable four-cornered element with parameters but no bars. A test
// must therefore fill at least one layer before any direction is checked.
struct TVasalasEllFakeElement {
  int32_t corners = 4;
  bool designable = true;
  bool params = true;
  // The index is the layer number and entry 0 is unused: 1 is bottom x, 2 bottom y, 3 top x and 4
  // top y.
  int32_t layerItems[5] = {0, 0, 0, 0, 0};  // items of layers 1..4
};

// Moments only: the membrane forces stay zero. Forces per case are the same
// at every point unless a point is given its own.
class TVasalasEllFakeSource : public TVasalasEllSource {
 public:
  int64_t ElementCount() const override { return int64_t(elements.size()); }
  // Element numbers start at 1, hence the subtraction here and in the other lookups by element.
  int32_t CornerCount(int64_t e) const override { return elements[size_t(e - 1)].corners; }
  bool AnyParams() const override {
    for (const auto& e : elements)
      if (e.params) return true;
    return false;
  }
  // A refusal both returns false and adds its own message, with point 0 because it concerns the
  // whole element.
  bool Designable(int64_t e, std::vector<TVasalasEllMessage>& messages) override {
    if (!elements[size_t(e - 1)].designable) {
      messages.push_back({1155, e, 0});
      return false;
    }
    return true;
  }
  bool HasParams(int64_t e) const override { return elements[size_t(e - 1)].params; }
  // Everything is zeroed, so the moments the fake code reads from Values must be written after
  // this call.
  void DesignData(int64_t, TSurfaceDesignData& data) const override { data = TSurfaceDesignData{}; }
  void LayerItems(int64_t e, int32_t layer, TBarDistribution& items) const override {
    // The bars themselves are zero records. The fake code looks at nothing but how many there are.
    items.assign(size_t(elements[size_t(e - 1)].layerItems[layer]), TVasItemRec{});
  }
  // Kind 0 is a single case and yields just its index. The other kinds yield the envelope list and
  // ignore the index; an empty list is how a test provokes message 1050.
  std::vector<int32_t> Cases(uint8_t, uint8_t caseKind, int32_t caseIndex) const override {
    if (caseKind == 0) return {caseIndex};
    return envelope;
  }
  void CaseForces(uint8_t, int32_t c, int64_t e, TSurfaceForceRec (&forces)[9]) const override {
    if (throwOnForces) throw std::runtime_error("read failed");
    for (int32_t k = 0; k < 9; ++k) {
      forces[k] = TSurfaceForceRec{};
      const auto it = pointMx.find({c, k + 1});
      // A point's own value wins over the one of its case. Without either, at() throws, so each
      // case a test uses needs an mx, while a missing my counts as 0.
      forces[k].mx = it != pointMx.end() ? it->second : caseMx.at(c);
      forces[k].my = caseMy.count(c) ? caseMy.at(c) : 0;
    }
    (void)e;
  }
  // The same pairs are returned for each element and point, whatever is asked for.
  std::vector<TVasalasEllForcePair> GoverningPairs(uint8_t, uint8_t, int64_t, int32_t) const override {
    return pairs;
  }
  void StartProgress(int32_t text, int64_t maximum) override {
    progressText = text;
    progressMaximum = maximum;
    ++started;
  }
  void EndProgress() override { ++ended; }

  std::vector<TVasalasEllFakeElement> elements;
  std::vector<int32_t> envelope;
  std::map<int32_t, float> caseMx, caseMy;
  std::map<std::pair<int32_t, int32_t>, float> pointMx;  // (case, point) -> mx
  std::vector<TVasalasEllForcePair> pairs;
  bool throwOnForces = false;
  int32_t progressText = 0;
  int64_t progressMaximum = 0;
  int32_t started = 0, ended = 0;
};

// A pair takes two neighbouring floats, the low value first: pair 1 lies at indices 2 and 3.
float VasalasEllLow(const TVasalasEllPoint& p, int32_t pair) { return p.Pairs[2 * pair]; }
float VasalasEllHigh(const TVasalasEllPoint& p, int32_t pair) { return p.Pairs[2 * pair + 1]; }

TEST(VasalasEllObj, CodeWithoutCheckKeepsDesignMomentsAndNoVerdict) {
  // The signed design moment of a direction is its moment increased by
  // |mxy| away from zero: mx = 6, my = -4, mxy = 2 give 8 and -6.
  TVasalasEllFakeCode code(false);
  TVasalasEllFakeSource source;
  source.elements.resize(2);
  // Element 1 has bars in both directions and element 2 has none. Both must end up the same, since
  // the code offers no check.
  source.elements[0].layerItems[1] = source.elements[0].layerItems[2] = 1;
  source.caseMx[3] = 6;
  source.caseMy[3] = -4;
  TVasalasEllObj store;
  // The twisting moment is part of the forces of every point.
  struct TTwist : TVasalasEllFakeSource {
    void CaseForces(uint8_t a, int32_t c, int64_t e, TSurfaceForceRec (&forces)[9]) const override {
      // The base call resets each force record, so mxy has to be set after it or it would be zero
      // again.
      TVasalasEllFakeSource::CaseForces(a, c, e, forces);
      for (auto& f : forces) f.mxy = 2;
    }
  } twist;
  twist.elements = source.elements;
  twist.caseMx = source.caseMx;
  twist.caseMy = source.caseMy;
  store.Recompute(code, twist, 1, 0, 3, true);
  ASSERT_EQ(store.Count(), 2);
  for (int64_t e = 1; e <= 2; ++e) {
    TVasalasEllRec r;
    ASSERT_TRUE(store.GetRecord(e, r));
    for (int32_t k = 1; k <= 9; ++k) {
      const TVasalasEllPoint& p = r.Points[k - 1];
      EXPECT_EQ(p.State, 0);
      // One case gives a single value, so low and high are equal. Its forces serve both states,
      // which is why the first-state low and the second-state high are both 8.
      EXPECT_EQ(VasalasEllLow(p, vepMx1), 8);
      EXPECT_EQ(VasalasEllHigh(p, vepMx2), 8);
      EXPECT_EQ(VasalasEllLow(p, vepMy1), -6);
      EXPECT_EQ(VasalasEllHigh(p, vepMy2), -6);
      for (int32_t pair : {vepCx1, vepCy1, vepCx2, vepCy2}) {
        EXPECT_EQ(VasalasEllLow(p, pair), 0);
        EXPECT_EQ(VasalasEllHigh(p, pair), 0);
      }
    }
    EXPECT_EQ(store.ElementStatus(e), 0);
  }
  EXPECT_TRUE(store.Messages().empty());
  // Preparation happens once for the whole run and not once per element: two elements, one call.
  EXPECT_EQ(code.prepared, 1);
  EXPECT_EQ(code.released, 1);
}

TEST(VasalasEllObj, DirectionsFollowTheLayersThatHoldBars) {
  // mx = my = 5 against a capacity of 10: a checked direction passes with
  // the values (0.5, 1.5).
  const struct {
    int32_t layers[5];
    bool x, y;
    // A direction is checked when its bottom or its top layer holds bars. A pass of one direction
    // alone fills its check values but leaves the state at 0; state 1 needs both directions to
    // pass.
    int32_t state;
  } cases[] = {
      {{0, 1, 0, 0, 0}, true, false, 0},  // bottom x only
      {{0, 0, 1, 0, 0}, false, true, 0},  // bottom y only
      {{0, 0, 0, 1, 0}, true, false, 0},  // top x only
      {{0, 0, 0, 0, 0}, false, false, 0},
      {{0, 1, 2, 0, 0}, true, true, 1},
      {{0, 0, 0, 1, 1}, true, true, 1},
  };
  for (const auto& c : cases) {
    TVasalasEllFakeCode code(true);
    TVasalasEllFakeSource source;
    source.elements.resize(1);
    for (int32_t l = 1; l <= 4; ++l) source.elements[0].layerItems[l] = c.layers[l];
    source.caseMx[1] = 5;
    source.caseMy[1] = 5;
    TVasalasEllObj store;
    store.Recompute(code, source, 1, 0, 1, true);
    TVasalasEllRec r;
    ASSERT_TRUE(store.GetRecord(1, r));
    const TVasalasEllPoint& p = r.Points[0];
    EXPECT_EQ(p.State, c.state) << c.layers[1] << c.layers[2] << c.layers[3] << c.layers[4];
    EXPECT_EQ(VasalasEllLow(p, vepCx1), c.x ? 0.5f : 0.0f);
    EXPECT_EQ(VasalasEllHigh(p, vepCx1), c.x ? 1.5f : 0.0f);
    EXPECT_EQ(VasalasEllLow(p, vepCy1), c.y ? 0.5f : 0.0f);
    EXPECT_EQ(VasalasEllHigh(p, vepCy2), c.y ? 1.5f : 0.0f);
    // The moments are there whether checked or not.
    EXPECT_EQ(VasalasEllLow(p, vepMx1), 5);
    EXPECT_EQ(VasalasEllLow(p, vepMy1), 5);
  }
}

TEST(VasalasEllObj, LayersReachTheCodeTopBeforeBottomXBeforeY) {
  TVasalasEllFakeCode code(true);
  TVasalasEllFakeSource source;
  source.elements.resize(1);
  // Giving layer l exactly l bars makes each size name its layer, so 3, 1, 4, 2 reads top x,
  // bottom x, top y, bottom y.
  for (int32_t l = 1; l <= 4; ++l) source.elements[0].layerItems[l] = l;
  source.caseMx[1] = 1;
  TVasalasEllObj store;
  store.Recompute(code, source, 1, 0, 1, false);
  EXPECT_EQ(code.lastSizes, std::vector<int32_t>({3, 1, 4, 2}));
}

TEST(VasalasEllObj, ElementsWithoutParametersOrNotDesignableGetNoCheck) {
  TVasalasEllFakeCode code(true);
  TVasalasEllFakeSource source;
  source.elements.resize(3);
  for (auto& e : source.elements) e.layerItems[1] = e.layerItems[2] = 1;
  source.elements[1].params = false;
  source.elements[2].designable = false;
  source.caseMx[1] = 4;
  TVasalasEllObj store;
  store.Recompute(code, source, 1, 0, 1, true);
  EXPECT_EQ(store.ElementStatus(1), 1);
  // Both elements still get their design moments; only the check is left out. Missing parameters
  // are passed over silently, while the element that is not designable leaves message 1155.
  for (int64_t e : {2, 3}) {
    TVasalasEllRec r;
    ASSERT_TRUE(store.GetRecord(e, r));
    EXPECT_EQ(r.Points[0].State, 0);
    EXPECT_EQ(VasalasEllLow(r.Points[0], vepMx1), 4) << e;
    EXPECT_EQ(VasalasEllHigh(r.Points[0], vepCx1), 0) << e;
    EXPECT_EQ(store.ElementStatus(e), 0);
  }
  EXPECT_EQ(store.Messages(), std::vector<TVasalasEllMessage>({{1155, 3, 0}}));
}

TEST(VasalasEllObj, EnvelopeKeepsAFailureAndTheWidestValues) {
  // Case 1: mx = 20 fails against 10 (values 2, 3); case 2: mx = 5 passes
  // (0.5, 1.5). The envelope keeps the failure, the moments (5, 20) and the
  // check values (0.5, 3); the error of each point's x direction is kept.
  TVasalasEllFakeCode code(true);
  TVasalasEllFakeSource source;
  source.elements.resize(1);
  source.elements[0].corners = 3;
  source.elements[0].layerItems[1] = 1;
  source.elements[0].layerItems[2] = 1;
  // The failing case comes first on purpose: the pass of case 2 is merged after it and must not
  // overwrite the failure.
  source.envelope = {1, 2};
  source.caseMx = {{1, 20}, {2, 5}};
  TVasalasEllObj store;
  store.Recompute(code, source, 1, 1, 0, true);
  TVasalasEllRec r;
  ASSERT_TRUE(store.GetRecord(1, r));
  for (int32_t k = 1; k <= 7; ++k) {
    const TVasalasEllPoint& p = r.Points[k - 1];
    EXPECT_EQ(p.State, 2);
    EXPECT_EQ(VasalasEllLow(p, vepMx1), 5);
    EXPECT_EQ(VasalasEllHigh(p, vepMx1), 20);
    EXPECT_EQ(VasalasEllLow(p, vepCx1), 0.5f);
    EXPECT_EQ(VasalasEllHigh(p, vepCx1), 3);
    EXPECT_EQ(store.GetError(1, k, 0), 5001);
    // The y moment is 0 in both cases, so y passes and only the x direction leaves an error.
    EXPECT_EQ(store.GetError(1, k, 1), 0);
  }
  // A triangle uses points 1..7 only.
  for (int32_t k = 8; k <= 9; ++k) EXPECT_EQ(r.Points[k - 1].State, 0);
  EXPECT_EQ(store.ElementStatus(1), 2);
  // One message for each of the seven points, although two cases were run: only case 1 fails.
  ASSERT_EQ(store.Messages().size(), 7u);
  EXPECT_EQ(store.Messages()[0], (TVasalasEllMessage{5001, 1, 1}));
  EXPECT_EQ(store.Messages()[6], (TVasalasEllMessage{5001, 1, 7}));
  EXPECT_EQ(source.progressText, 11041);
  EXPECT_EQ(source.progressMaximum, 2);
  EXPECT_EQ(source.ended, 1);
}

TEST(VasalasEllObj, MergeOfVerdictsAndPairs) {
  const struct {
    // The larger state wins in either order: a failure (2) outranks a pass (1), and a pass
    // outranks no verdict (0).
    int32_t stored, fresh, want;
  } cases[] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 2, 2}, {2, 1, 2}, {2, 0, 2}, {0, 2, 2}};
  for (const auto& c : cases) {
    TVasalasEllRec s{}, f{};
    s.Points[0].State = c.stored;
    f.Points[0].State = c.fresh;
    VasalasEllMerge(s, f, 9, 0);
    EXPECT_EQ(s.Points[0].State, c.want) << c.stored << " " << c.fresh;
  }
  // Pairs widen; a value still exactly 0 takes the fresh one, so (0, 0)
  // merged with (-3, -1) becomes (-3, -1), not (-3, 0).
  TVasalasEllRec s{}, f{};
  // The low value becomes min(2, 1) = 1 and the high value max(4, 3) = 4.
  s.Points[1].Pairs[0] = 2, s.Points[1].Pairs[1] = 4;
  f.Points[1].Pairs[0] = 1, f.Points[1].Pairs[1] = 3;
  f.Points[1].Pairs[2] = -3, f.Points[1].Pairs[3] = -1;
  f.Points[2].State = 2;
  // The last argument limits the merge to one point, counted from 1, so 2 means Points[1]. The 0
  // used above merges without such a limit.
  VasalasEllMerge(s, f, 9, 2);
  EXPECT_EQ(s.Points[1].Pairs[0], 1);
  EXPECT_EQ(s.Points[1].Pairs[1], 4);
  EXPECT_EQ(s.Points[1].Pairs[2], -3);
  EXPECT_EQ(s.Points[1].Pairs[3], -1);
  EXPECT_EQ(s.Points[2].State, 0);  // outside the point filter
}

TEST(VasalasEllObj, EveryPointShowsTheElementWideCheckValues) {
  // Corner 1 carries mx = 8 (0.8, 1.8), every other point mx = 2 (0.2,
  // 1.2): the element's x pair is (0.2, 1.8) at all nine points, while the
  // moments stay per point.
  TVasalasEllFakeCode code(true);
  TVasalasEllFakeSource source;
  source.elements.resize(1);
  source.elements[0].layerItems[1] = source.elements[0].layerItems[2] = 1;
  source.caseMx[1] = 2;
  source.pointMx[{1, 1}] = 8;
  TVasalasEllObj store;
  store.Recompute(code, source, 1, 0, 1, false);
  TVasalasEllRec r;
  ASSERT_TRUE(store.GetRecord(1, r));
  for (int32_t k = 1; k <= 9; ++k) {
    // Ratios such as 0.2 and 1.8 have no exact binary form, so they are compared with a tolerance;
    // the whole-number moments can be compared exactly.
    EXPECT_FLOAT_EQ(VasalasEllLow(r.Points[k - 1], vepCx1), 0.2f) << k;
    EXPECT_FLOAT_EQ(VasalasEllHigh(r.Points[k - 1], vepCx1), 1.8f) << k;
    EXPECT_EQ(VasalasEllLow(r.Points[k - 1], vepMx1), k == 1 ? 8 : 2) << k;
  }
}

TEST(VasalasEllObj, AnElementNeverCheckedHasNoVerdict) {
  TVasalasEllObj store;
  EXPECT_EQ(store.ElementStatus(1), 0);
  TVasalasEllFakeCode code(true);
  TVasalasEllFakeSource source;
  source.elements.resize(1);
  source.elements[0].layerItems[1] = source.elements[0].layerItems[2] = 1;
  source.caseMx[1] = 1;
  store.Recompute(code, source, 1, 0, 1, false);
  EXPECT_EQ(store.ElementStatus(1), 1);
  EXPECT_EQ(store.ElementStatus(2), 0);
  TVasalasEllRec r;
  // A leftover value shows that a failed read also clears the caller's record instead of leaving
  // it as it was.
  r.Points[0].State = 7;
  EXPECT_FALSE(store.GetRecord(2, r));
  EXPECT_EQ(r.Points[0].State, 0);
  EXPECT_EQ(store.GetError(2, 1, 0), 0);
  // Points run from 1 to 9, so point 10 gives 0, just like an unknown element.
  EXPECT_EQ(store.GetError(1, 10, 0), 0);
}

TEST(VasalasEllObj, RefusedRequestsGiveZeroRecordsAndOneMessage) {
  const struct {
    int32_t caseKindError, prepareError;
    std::vector<int32_t> envelope;
    // The refusals come in a fixed order. The case kind is tested before anything is prepared,
    // hence 0 preparations; the empty case list is found only afterwards, hence 1.
    int32_t message, prepared;
  } cases[] = {
      {1052, 0, {1}, 1052, 0},
      {0, 10003, {1}, 10003, 1},
      {0, 0, {}, 1050, 1},
  };
  for (const auto& c : cases) {
    TVasalasEllFakeCode code(true);
    code.caseKindError = c.caseKindError;
    code.prepareError = c.prepareError;
    TVasalasEllFakeSource source;
    source.elements.resize(2);
    for (auto& e : source.elements) e.layerItems[1] = 1;
    source.envelope = c.envelope;
    source.caseMx[1] = 3;
    TVasalasEllObj store;
    store.Recompute(code, source, 1, 1, 0, true);
    // The store is sized even when the request is refused, so each element still has a readable
    // record of zeros.
    EXPECT_EQ(store.Count(), 2);
    TVasalasEllRec r;
    ASSERT_TRUE(store.GetRecord(2, r));
    EXPECT_EQ(r.Points[0].State, 0);
    EXPECT_EQ(r.Points[0].Pairs[0], 0);
    EXPECT_EQ(store.Messages(), std::vector<TVasalasEllMessage>({{c.message, 0, 0}}));
    EXPECT_EQ(code.prepared, c.prepared);
    EXPECT_EQ(code.released, c.prepared);
    // Without errors to report the list stays empty.
    store.Recompute(code, source, 1, 1, 0, false);
    // This also shows that a new run drops the message left by the previous one.
    EXPECT_TRUE(store.Messages().empty());
  }
}

TEST(VasalasEllObj, ResourcesAndProgressEndWhenReadingFails) {
  TVasalasEllFakeCode code(true);
  TVasalasEllFakeSource source;
  source.elements.resize(1);
  source.caseMx[1] = 1;
  source.throwOnForces = true;
  TVasalasEllObj store;
  EXPECT_THROW(store.Recompute(code, source, 1, 0, 1, true), std::runtime_error);
  // The forces are read after preparation and after the progress has started, so the exception has
  // to undo both on its way to the caller.
  EXPECT_EQ(code.released, 1);
  EXPECT_EQ(source.started, 1);
  EXPECT_EQ(source.ended, 1);
}

TEST(VasalasEllObj, UpdateRecomputesOnlyForANewRequestClass) {
  TVasalasEllFakeCode code(true);
  TVasalasEllFakeSource source;
  source.elements.resize(1);
  source.elements[0].layerItems[1] = 1;
  source.envelope = {1};
  source.caseMx = {{1, 1}, {2, 2}};
  TVasalasEllObj store;
  const struct {
    uint8_t analysis, kind;
    int32_t index;
    // The running total of preparations, which stands for recomputations. The steps share one
    // store, so each depends on those before it and their order matters.
    int32_t prepared;
  } steps[] = {
      {1, 0, 1, 1}, {1, 0, 1, 1},  // the same single case
      {1, 0, 2, 2},                // another case
      {1, 1, 0, 3}, {1, 2, 0, 3}, {1, 3, 5, 3},  // envelopes share their values
      {2, 3, 5, 4},                // another analysis
      {3, 0, 1, 4}, {3, 0, 1, 4},  // not a static analysis: nothing computed
  };
  for (const auto& s : steps) {
    store.Update(code, source, s.analysis, s.kind, s.index, false);
    EXPECT_EQ(code.prepared, s.prepared) << int(s.analysis) << " " << int(s.kind) << " " << s.index;
  }
  // The emptied store is not taken for the last static request.
  store.Update(code, source, 2, 3, 5, false);
  EXPECT_EQ(code.prepared, 5);
  store.Update(code, source, 2, 3, 5, false);
  EXPECT_EQ(code.prepared, 5);
  // Forget drops the remembered request, so the very same one is computed again.
  store.Forget();
  store.Update(code, source, 2, 3, 5, false);
  EXPECT_EQ(code.prepared, 6);
  // A changed element count also forces a new run, even though the request is the same.
  source.elements.resize(2);
  store.Update(code, source, 2, 3, 5, false);
  EXPECT_EQ(code.prepared, 7);
}

TEST(VasalasEllObj, GoverningPairsCheckDesignAndServiceStates) {
  // Two pairs at every point: (design 12, service 8) fails in the design
  // state, (6, 4) passes; the first moment pair spans (6, 12), the second
  // (4, 8).
  TVasalasEllFakeCode code(true);
  TVasalasEllFakeSource source;
  source.elements.resize(1);
  source.elements[0].layerItems[1] = 1;
  TSurfaceForceRec d1{}, s1{}, d2{}, s2{};
  d1.mx = 12, s1.mx = 8, d2.mx = 6, s2.mx = 4;
  source.pairs = {{d1, s1}, {d2, s2}};
  TVasalasEllObj store;
  // Kind 4 takes its forces from the pairs alone: the envelope and the case moments stay empty
  // here, and reading a case would throw.
  store.Recompute(code, source, 1, 4, 0, false);
  TVasalasEllRec r;
  ASSERT_TRUE(store.GetRecord(1, r));
  for (int32_t k = 1; k <= 9; ++k) {
    const TVasalasEllPoint& p = r.Points[k - 1];
    // Only x holds bars, yet the state is 2: one failing direction is enough, whereas a pass of x
    // alone would leave 0.
    EXPECT_EQ(p.State, 2);
    EXPECT_EQ(VasalasEllLow(p, vepMx1), 6);
    EXPECT_EQ(VasalasEllHigh(p, vepMx1), 12);
    EXPECT_EQ(VasalasEllLow(p, vepMx2), 4);
    EXPECT_EQ(VasalasEllHigh(p, vepMx2), 8);
    // The error is kept per point even though this run was asked not to report messages.
    EXPECT_EQ(store.GetError(1, k, 0), 5001);
  }
}

TEST(VasalasEllObj, NonFiniteCheckValuesNeverReachARecord) {
  TVasalasEllFakeCode code(true);
  code.nanValues = true;
  TVasalasEllFakeSource source;
  source.elements.resize(1);
  source.elements[0].layerItems[1] = source.elements[0].layerItems[2] = 1;
  source.caseMx[1] = 1;
  TVasalasEllObj store;
  store.Recompute(code, source, 1, 0, 1, false);
  TVasalasEllRec r;
  ASSERT_TRUE(store.GetRecord(1, r));
  for (const auto& p : r.Points)
    for (float v : p.Pairs) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
