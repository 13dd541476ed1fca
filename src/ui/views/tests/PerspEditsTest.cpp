// Protects what the perspective window does to the active view: the shown
// angles and the distance slider's scale, typed angles (bad ones refused with
// nothing changed), the axis directions, and the stored perspectives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/devices/ProjObj.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/PerspObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/PerspEdits.h"
#include "ui/views/Views.h"
#include "ui/views/tests/LoneViewFixture.h"

TEST(PerspectiveAngles, NormalisedAndRounded) {
  struct Case {
    double In;
    int32_t Shown;
  } cases[] = {{360, 0}, {-1, 359}, {-360, 0}, {-725, 355}, {725, 5}, {359.5, 0}, {2.5, 2}, {3.5, 4}, {-0.4, 0}};
  for (const Case& c : cases) EXPECT_EQ(ShownAngle(c.In), c.Shown) << c.In;
}

TEST(PerspectiveAngles, DistanceSliderUsesASquareScale) {
  EXPECT_DOUBLE_EQ(SliderDistance(50, 2, 10), 2 + 8 / 4.0);
  EXPECT_DOUBLE_EQ(SliderDistance(0, 2, 10), 2);
  EXPECT_DOUBLE_EQ(SliderDistance(100, 2, 10), 10);
  EXPECT_EQ(SliderPosition(4, 2, 10), 50);
  EXPECT_EQ(SliderPosition(1, 2, 10), 0);    // below the range
  EXPECT_EQ(SliderPosition(99, 2, 10), 100);  // beyond it
  EXPECT_EQ(SliderPosition(5, 5, 5), 0);     // an empty range
  for (int32_t p = 0; p <= 100; ++p) EXPECT_EQ(SliderPosition(SliderDistance(p, 3, 70), 3, 70), p);
}

namespace {

class PerspectiveEdits : public TLoneViewTest {
 protected:
  void SetUp() override {
    TLoneViewTest::SetUp();
    view->SetProjectionMode(proPersp);
    view->SetViewAngles(30, 20, 10);
  }
  std::vector<double> Angles() const {
    const TProjector& p = *view->Projector();
    return {p.Alfa, p.Beta, p.Gamma};
  }
};

}  // namespace

TEST_F(PerspectiveEdits, TypedAnglesTurnTheViewKeepingTheOthers) {
  struct Case {
    int32_t Which;
    const char* Text;
    int32_t Shown;
    std::vector<double> Angles;
  } cases[] = {
      {0, "360", 0, {0, 20, 10}},  {0, "-1", 359, {359, 20, 10}}, {1, " 45 ", 45, {30, 45, 10}},
      {2, "+270", 270, {30, 20, 270}},
  };
  for (const Case& c : cases) {
    view->SetViewAngles(30, 20, 10);
    TPerspectiveEdits e(*view, db.Perspectives());
    int32_t shown = -5;
    std::string error;
    ASSERT_TRUE(e.ApplyAngleText(c.Which, c.Text, shown, error)) << c.Text;
    EXPECT_EQ(shown, c.Shown) << c.Text;
    const std::vector<double> a = Angles();
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], c.Angles[k], 1e-9) << c.Text << " angle " << k;
  }
}

TEST_F(PerspectiveEdits, BadAnglesAreRefusedAndChangeNothing) {
  TPerspectiveEdits e(*view, db.Perspectives());
  for (const char* text : {"", "abc", "12.5", "361", "-2", "1e2", "45x", "99999999999"}) {
    int32_t shown = 7;
    std::string error;
    EXPECT_FALSE(e.ApplyAngleText(0, text, shown, error)) << text;
    EXPECT_NE(error.find("-1 to 360"), std::string::npos) << text;
    EXPECT_EQ(shown, 7);
    EXPECT_EQ(Angles(), (std::vector<double>{30, 20, 10})) << text;
  }
}

TEST_F(PerspectiveEdits, AxisDirectionsAndProjection) {
  TPerspectiveEdits e(*view, db.Perspectives());
  EXPECT_EQ(e.Direction(), TPerspDirection::None);
  for (TPerspDirection d : {TPerspDirection::Front, TPerspDirection::Top, TPerspDirection::Side}) {
    e.SetDirection(d);
    EXPECT_EQ(e.Direction(), d);
  }
  view->SetViewAngles(0, 0, -90);
  EXPECT_EQ(e.Direction(), TPerspDirection::Side);
  e.SetProjection(proOrtho);
  EXPECT_TRUE(e.HasProjection(proOrtho));
  EXPECT_FALSE(e.DistanceShown());
  e.SetProjection(proPersp);
  EXPECT_TRUE(e.DistanceShown());
}

TEST_F(PerspectiveEdits, StoredPerspectivesAreStoredRecalledAndDeleted) {
  TPerspectiveEdits e(*view, db.Perspectives());
  const double distance = view->Projector()->Distance;
  bool asked = false;
  auto yes = [&] { return asked = true; };
  auto no = [&] { asked = true; return false; };
  EXPECT_FALSE(e.Store("", yes));
  ASSERT_TRUE(e.Store("Corner view of the hall", yes));
  EXPECT_FALSE(asked);
  EXPECT_EQ(db.Perspectives().GetName(1), "Corner view ");  // twelve characters
  EXPECT_EQ(e.Matching(), 1);

  view->SetProjectionMode(proOrtho);
  view->SetViewAngles(100, 0, 200);
  EXPECT_EQ(e.Matching(), 0);
  ASSERT_TRUE(e.Store("axo", yes));
  // The same name in other letters asks first and keeps the record on No.
  EXPECT_FALSE(e.Store("AXO", no));
  EXPECT_TRUE(asked);
  EXPECT_EQ(db.Perspectives().Count(), 2);

  std::vector<std::string> names;
  e.SortedNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"axo", "Corner view "}));

  ASSERT_TRUE(e.Recall("corner VIEW "));
  EXPECT_TRUE(e.HasProjection(proPersp));
  const std::vector<double> a = Angles();
  EXPECT_NEAR(a[0], 30, 1e-6);
  EXPECT_NEAR(a[1], 20, 1e-6);
  EXPECT_NEAR(a[2], 10, 1e-6);
  EXPECT_NEAR(view->Projector()->Distance, distance, 1e-3 * distance);
  EXPECT_EQ(e.Matching(), 2);  // sorted: now the second record
  EXPECT_FALSE(e.Recall("nothing"));

  EXPECT_FALSE(e.Delete("axo", no));
  EXPECT_TRUE(e.Delete("axo", yes));
  EXPECT_FALSE(e.Delete("axo", yes));
  EXPECT_EQ(db.Perspectives().Count(), 1);
}

TEST_F(PerspectiveEdits, MatchingPerspectiveDistancesAgreeWithinATenth) {
  TPerspectiveEdits e(*view, db.Perspectives());
  ASSERT_TRUE(e.Store("near", nullptr));
  const double d = view->Projector()->Distance;
  TPerspRec r;
  db.Perspectives().GetPerspective(1, r);
  struct Case {
    float Stored;
    bool Match;
  } cases[] = {{float(d), true}, {float(d / 1.09), true}, {float(d * 1.2), false}, {float(d / 1.2), false}};
  for (const Case& c : cases) {
    r.Distance = c.Stored;
    db.Perspectives().Put(1, &r);
    EXPECT_EQ(e.Matching(), c.Match ? 1 : 0) << c.Stored;
  }
}

TEST_F(PerspectiveEdits, ADamagedStoredPerspectiveIsNotApplied) {
  TPerspectiveEdits e(*view, db.Perspectives());
  ASSERT_TRUE(e.Store("bad", nullptr));
  TPerspRec r;
  db.Perspectives().GetPerspective(1, r);
  r.Projection = 7;
  r.Alpha = 80;
  db.Perspectives().Put(1, &r);
  EXPECT_FALSE(e.Recall("bad"));
  EXPECT_EQ(Angles(), (std::vector<double>{30, 20, 10}));
}
