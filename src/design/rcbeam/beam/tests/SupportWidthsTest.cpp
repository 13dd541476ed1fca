// The support widths the window's dialog confirms: a zone that runs into its
// neighbour's is refused, an actual width below its theoretical one is
// refused after the overlap, negative values first; only the selected real
// supports change, in the snapshot the diagrams are rebuilt from, and the
// supports added at the chain's ends never do.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "design/rcbeam/beam/BeamChain.h"
#include "design/rcbeam/beam/SupportWidths.h"

namespace {

// A chain whose snapshot holds points at x = 0, 1, ..., 8 (one case, no
// forces) and supports at the given points with their four widths (actual
// left, actual right, theoretical left, theoretical right).
struct TWidthSupport {
  int32_t point;
  TSupportWidths w;
};

void SetSnapshot(TBeamChain& chain, const std::vector<TWidthSupport>& supports) {
  chain.SnapshotPointX.Clear();
  chain.SnapshotForces.Clear();
  chain.SnapshotSupports.Clear();
  for (int32_t j = 0; j <= 8; ++j) {
    chain.SnapshotPointX.Add(double(j));
    TGerForceRec f{};
    chain.SnapshotForces.Append(&f);
  }
  for (const TWidthSupport& s : supports) {
    TGerSupportRec r{};
    r.Point = s.point + 1;
    r.ActualLeft = s.w.ActualLeft;
    r.ActualRight = s.w.ActualRight;
    r.TheoreticalLeft = s.w.TheoreticalLeft;
    r.TheoreticalRight = s.w.TheoreticalRight;
    chain.SnapshotSupports.Append(&r);
  }
  chain.SnapshotNP = 9;
  chain.SnapshotNC = 1;
  chain.SnapshotNS = int32_t(supports.size());
  chain.RebuildFromSnapshot();
}

// Supports at x = 0, 4 and 8, each 0.2 m to either face and 0.1 m of theory.
void ThreeSupports(TBeamChain& chain) {
  const TSupportWidths w{0.2, 0.2, 0.1, 0.1};
  SetSnapshot(chain, {{0, w}, {4, w}, {8, w}});
}

struct TWidthCase {
  const char* name;
  std::vector<uint8_t> selected;
  TSupportWidths given;
  TSupportWidthsRefusal expected;
};

class SupportWidthsCheck : public ::testing::TestWithParam<TWidthCase> {};

TEST_P(SupportWidthsCheck, RefusesWhatTheDialogMayNotConfirm) {
  const TWidthCase& c = GetParam();
  TBeamChain chain;
  ThreeSupports(chain);
  EXPECT_EQ(CheckSupportWidths(chain, c.selected, c.given), c.expected);
}

// The middle support at x = 4; its neighbours' faces at 0.2 and 7.8.
INSTANTIATE_TEST_SUITE_P(
    Cases, SupportWidthsCheck,
    ::testing::Values(
        TWidthCase{"Accepted", {0, 1, 0}, {0.3, 0.3, 0.15, 0.15}, TSupportWidthsRefusal::None},
        // 4 + 3.85 = 7.85 passes the right neighbour's left face at 7.8.
        TWidthCase{"RightFacePassesNextLeftFace", {0, 1, 0}, {0.2, 3.85, 0.1, 0.1}, TSupportWidthsRefusal::Overlap},
        // Faces that touch (4 + 3.8 = 7.8) are no overlap.
        TWidthCase{"FacesTouch", {0, 1, 0}, {0.2, 3.8, 0.1, 0.1}, TSupportWidthsRefusal::None},
        // The theoretical zones are checked the same way: 4 - 3.95 = 0.05 < 0.1.
        TWidthCase{"TheoreticalZonesOverlap", {0, 1, 0}, {3.95, 0.2, 3.95, 0.1}, TSupportWidthsRefusal::Overlap},
        TWidthCase{"ActualLeftBelowTheoretical", {0, 1, 0}, {0.10, 0.2, 0.15, 0.1},
                   TSupportWidthsRefusal::ActualBelowTheoretical},
        TWidthCase{"ActualRightBelowTheoretical", {0, 1, 0}, {0.2, 0.1, 0.1, 0.15},
                   TSupportWidthsRefusal::ActualBelowTheoretical},
        // Overlap is told before the theory: the dialog's order of boxes.
        TWidthCase{"OverlapBeforeTheory", {0, 1, 0}, {0.1, 3.9, 0.15, 0.1}, TSupportWidthsRefusal::Overlap},
        TWidthCase{"Negative", {0, 1, 0}, {-0.1, 0.2, 0, 0.1}, TSupportWidthsRefusal::Negative},
        TWidthCase{"NotANumber", {0, 1, 0}, {NAN, 0.2, 0.1, 0.1}, TSupportWidthsRefusal::Negative},
        // Two selected supports take the same widths: 0 + 2.1 > 4 - 2.1.
        TWidthCase{"BothSelectedMeet", {1, 1, 0}, {2.1, 2.1, 0.1, 0.1}, TSupportWidthsRefusal::Overlap},
        // Unselected supports keep their own widths: 2.1 at x = 0 alone fits.
        TWidthCase{"OnlyTheFirstSelected", {1, 0, 0}, {2.1, 2.1, 0.1, 0.1}, TSupportWidthsRefusal::None}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SupportWidths, OnlyTheSelectedRealSupportsChangeInTheSnapshot) {
  TBeamChain chain;
  ThreeSupports(chain);
  // The first and the last support were added by the window at the ends.
  chain.StartSupportAdded = chain.EndSupportAdded = true;
  const TSupportWidths wide{0.3, 0.35, 0.15, 0.2};
  EXPECT_TRUE(ApplySupportWidths(chain, {1, 1, 1}, wide));
  TGerSupportRec r{};
  ASSERT_TRUE(chain.GetSnapshotSupport(2, r));
  EXPECT_EQ((TSupportWidths{r.ActualLeft, r.ActualRight, r.TheoreticalLeft, r.TheoreticalRight}), wide);
  ASSERT_TRUE(chain.GetSnapshotSupport(1, r));
  EXPECT_EQ(r.ActualLeft, 0.2) << "an added end support keeps its widths";
  ASSERT_TRUE(chain.GetSnapshotSupport(3, r));
  EXPECT_EQ(r.ActualRight, 0.2);
  // The list of supports rebuilt from the snapshot agrees.
  chain.RebuildFromSnapshot();
  EXPECT_EQ(SupportWidthsOf(chain, 1), wide);
  EXPECT_EQ(SupportWidthsOf(chain, 0), (TSupportWidths{0.2, 0.2, 0.1, 0.1}));
  // The same widths again change nothing.
  EXPECT_FALSE(ApplySupportWidths(chain, {0, 1, 0}, wide));
  EXPECT_FALSE(ApplySupportWidths(chain, {0, 0, 0}, TSupportWidths{}));
}

}  // namespace
