// Protects the view panel's state record (a file format: it must round-trip byte for byte and a damaged one must be repaired, never applied as read) and its drawing factory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "model/core/KorvDataBase.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/Views.h"

namespace {

class ViewPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    form = new TForm(nullptr);
    view = new TViewPanel(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
    view->SetBounds(0, 0, 300, 200);
    Application->ProcessMessages();
  }
  void TearDown() override {
    form->Free();
    Application->ProcessMessages();
  }
  TKorvDataBase db;
  TForm* form = nullptr;
  TViewPanel* view = nullptr;
};

}  // namespace

TEST_F(ViewPanel, NewViewStartsFromTheDefaults) {
  TViewStateRec r;
  view->GetViewState(r);
  EXPECT_EQ(r.Switches[4 - 1], 1);
  EXPECT_EQ(r.Switches[19 - 1], 0);
  EXPECT_EQ(r.Window[0], -1);
  EXPECT_EQ(r.Window[3], 15);
  EXPECT_EQ(r.Pages[1].Component, 173);
  EXPECT_EQ(r.ScaleFactors[199], 1);
  ASSERT_NE(view->Drawing, nullptr);
  EXPECT_EQ(view->Drawing->View, static_cast<TDrawingView*>(view));
}

TEST_F(ViewPanel, StateRecordRoundTripsByteForByte) {
  TViewStateRec a;
  view->GetViewState(a);
  a.Switches[18] = 1;
  a.Window[0] = 2, a.Window[1] = 3, a.Window[2] = 40, a.Window[3] = 30;
  a.ViewKind = 1;
  a.Case = 4, a.Step = 2, a.DisplayKind = 3, a.AnalysisKind = 1, a.EnvelopeKind = 2, a.Component = 17;
  a.DrawingKind = 7;  // a result drawing: drawn by the model drawing for now, but kept
  a.Pages[3].Case = 9;
  a.Levels[5][30] = 2.5f;
  a.ColourCounts[5] = 7;
  a.ScaleModes[5] = 1;
  a.LegendLeft = 120, a.InfoTop = 9;
  a.Reserved1[0] = 0x11;
  a.Reserved2[126] = 0x22;
  a.RenderMode = 1;
  view->SetViewState(a);
  TViewStateRec b;
  view->GetViewState(b);
  for (size_t i = 0; i < sizeof a; ++i)
    ASSERT_EQ(reinterpret_cast<const uint8_t*>(&a)[i], reinterpret_cast<const uint8_t*>(&b)[i]) << "offset " << i;
}

TEST_F(ViewPanel, DamagedRecordIsRepairedBeforeUse) {
  TViewStateRec a;
  view->GetViewState(a);
  a.Window[1] = std::numeric_limits<double>::quiet_NaN();
  a.Component = 5000;
  a.ColourCounts[0] = -4;
  view->SetViewState(a);
  TViewStateRec b;
  view->GetViewState(b);
  for (double w : b.Window) EXPECT_TRUE(std::isfinite(w));
  EXPECT_GT(b.Window[2], b.Window[0]);  // an empty window is fitted
  EXPECT_EQ(b.Component, 1);
  EXPECT_EQ(b.ColourCounts[0], 0);
}
