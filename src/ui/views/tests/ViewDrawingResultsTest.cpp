// Protects what a view gives its result drawings: the band, level and colour of its colour
// scale, the surface value records by layer and element (never past the buffer), the raise
// scale of a relief, and "no record" from design modules that are not there.
#include <gtest/gtest.h>

#include <cmath>

#include "model/tests/ModelFixture.h"
#include "ui/views/tests/LoneViewFixture.h"

class ViewDrawingResults : public TLoneViewTest {};

TEST_F(ViewDrawingResults, ColourScaleOfTheDisplayState) {
  TViewPanel& v = *view;
  v.ColourCount = 3;
  v.ScaleMode = 2;
  v.Levels[1] = 0, v.Levels[2] = 10, v.Levels[3] = 20;
  v.Colours[0] = 0, v.Colours[1] = 7, v.Colours[2] = 99, v.Colours[3] = -4;
  const TDrawingResults* r = v.DrawResults();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->LevelIndex(15), 2);
  EXPECT_EQ(r->LevelIndex(std::nan("")), 0);
  EXPECT_EQ(r->Level(2), 10);
  EXPECT_EQ(r->Level(99), v.Levels[30]);
  EXPECT_EQ(r->BandColour(1), 7);
  EXPECT_EQ(r->BandColour(2), 30) << "a palette index past the table is kept inside it";
  EXPECT_EQ(r->BandColour(3), 0);
  EXPECT_EQ(r->ColourOf(5), 7);
}

TEST_F(ViewDrawingResults, SurfaceValuesByLayerAndElement) {
  fixture::BuildGrid(db, 3, 2, false);  // two quadrilaterals
  ASSERT_EQ(db.Surfaces().Count(), 2);
  for (int32_t k = 1; k <= 4; ++k) {  // two layers of two elements
    TFelRajzRec rec{};
    for (int32_t i = 0; i < 9; ++i) rec.Values[i] = float(10 * k + i);
    view->SurfaceValues.Append(&rec);
  }
  const TDrawingResults* r = view->DrawResults();
  std::array<float, 9> values{};
  ASSERT_TRUE(r->SurfaceValues(2, 1, values));
  EXPECT_EQ(values[0], 40);
  EXPECT_EQ(values[8], 48);
  ASSERT_TRUE(r->SurfaceValues(1, 0, values));
  EXPECT_EQ(values[3], 13);
  for (auto [surface, layer] : {std::pair{3, 0}, std::pair{0, 0}, std::pair{1, 2}, std::pair{1, -1}}) {
    EXPECT_FALSE(r->SurfaceValues(surface, layer, values)) << surface << " " << layer;
    EXPECT_EQ(values[0], 0);
  }
  EXPECT_EQ(r->ReinforcementStatus(1, 1, 1), 0);
  EXPECT_FALSE(r->HasReinforcementParams(1));
  EXPECT_FALSE(r->HasCrackWidth(1, 114));
}

TEST_F(ViewDrawingResults, RaiseScaleIsTheComponentFactorTimesTheModelsBaseScale) {
  view->StoreScaleFactor(18, 2.0f);
  db.ModelSettings.ResultScales[17] = 0.25f;
  EXPECT_DOUBLE_EQ(view->DrawResults()->RaiseScale(18), 0.5);
  db.ModelSettings.ResultScales[17] = 0;  // not computed yet: the factor alone
  EXPECT_DOUBLE_EQ(view->DrawResults()->RaiseScale(18), 2.0);
}
