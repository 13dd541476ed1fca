// The linear dimension tool in a front view: the axis an orthogonal
// dimension measures follows the cursor; a series of clicks on nodes makes
// one group on one dimension line and one undo step; a smart chain splits
// at the nodes on the segment; records shorter than the tolerance, skew
// continuations and points that are not numbers never reach the table; the
// floating window's label text; and the parameters dialog's extension-line
// box and size check. Pictures of the window and the dialog on an X display.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "edit/geometry/KottaLayout.h"
#include "edit/geometry/KottaPreview.h"
#include "edit/geometry/KottaTaszk.h"
#include "edit/geometry/SzintKottaTaszk.h"
#include "edit/geometry/SzogKottaTaszk.h"
#include "edit/geometry/TextKottaTaszk.h"
#include "edit/geometry/frmKotta.h"
#include "edit/geometry/frmKottaPar.h"
#include "foundation/background/GeomList.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextMarks.h"
#include "foundation/stores/PackedField.h"
#include "graphics/devices/ProjObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Application.h"
#include "foundation/settings/IniFile.h"
#include "edit/geometry/KottaModTaszk.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/ColorBox.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

std::vector<TDimensionRec> DimensionRecords(TKorvDataBase& db) {
  std::vector<TDimensionRec> out;
  for (int64_t i = 1; i <= db.Dimensions().Count(); ++i) {
    TDimensionRec r{};
    db.Dimensions().GetDimension(i, r);
    out.push_back(r);
  }
  return out;
}

class DimensionToolTest : public TToolDesktop {
 protected:
  void SetUp() override {
    UseSettingsFile("User_dimensions.ini");
    CreateQuantityObjects();
    TToolDesktop::SetUp();
    desktop->ActiveView()->SetViewKind(kViewXZ);
    window = new TfrmKotta(form, desktop);
    window->SetParent(form);
  }
  void TearDown() override {
    if (TaskManager) TaskManager->EndTasksFrom(kLevelPage);
    window->Free();
    TToolDesktop::TearDown();
    FreeQuantityObjects();
  }
  void BuildModel() override {
    for (double x : {0.0, 1.0, 2.5, 4.0}) Db().Nodes().AddNode(TCoordRec{x, 0, 0}, 0, false, 0);
    Db().Nodes().AddNode(TCoordRec{5, 1, 3}, 0, false, 0);  // 5: skew from (4, 0, 0)
  }
  // Starts the dimension tool; the orthogonal (0) or aligned (1) kind runs above it.
  TKottaOrthoTaszk* Tool(int32_t kind) {
    ProgramSettings->SetDimensionTool(kind);
    EXPECT_TRUE(TaskManager->StartTask(std::make_unique<TKottaTaszk>(kLevelTool)));
    return dynamic_cast<TKottaOrthoTaszk*>(TaskManager->CurrentTask);
  }
  // The angle tool, started by the dimension tool as the window's third kind.
  TSzogKottaTaszk* AngleTool() {
    ProgramSettings->SetDimensionTool(2);
    EXPECT_TRUE(TaskManager->StartTask(std::make_unique<TKottaTaszk>(kLevelTool)));
    return dynamic_cast<TSzogKottaTaszk*>(TaskManager->CurrentTask);
  }
  // The level-mark (3, 4) or label (5) tool, started by the dimension tool.
  template <class T>
  T* KindTool(int32_t style) {
    ProgramSettings->SetDimensionTool(style);
    EXPECT_TRUE(TaskManager->StartTask(std::make_unique<TKottaTaszk>(kLevelTool)));
    return dynamic_cast<T*>(TaskManager->CurrentTask);
  }
  // A click with the identification holding one hit (a node when the
  // index is given, else a free point).
  static void ClickOn(TKorvTaszk* tool, int32_t node, const TVector3& p, uint8_t kind = 0) {
    tool->Identifier()->Clear();
    if (node > 0) {
      TAzonositasRec hit = EmptyHit();
      hit.Kind = kind;
      hit.Index = node;
      hit.Point = p;
      tool->Identifier()->PutHit(1, hit);
    }
    tool->IdentificationChanged();
    tool->AuxCursor()->SetMark(p);
    tool->Execute();
  }
  static void ClickAt(TGeomTaszk* tool, const TVector3& p) {
    tool->Identifier()->Clear();
    tool->AuxCursor()->SetMark(p);
    tool->Execute();
  }
  TfrmKotta* window = nullptr;
};

}  // namespace

// The axis follows the cursor: between the points horizontally and below
// them X, right of them and vertically between them Z.
TEST_F(DimensionToolTest, TheOrthogonalAxisFollowsTheCursor) {
  struct TCase {
    TVector3 cursor;
    int32_t coord;
    double value;
  };
  const TCase cases[] = {{{1.5, 0, -1}, 1, 3}, {{4, 0, 1}, 3, 2}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.coord);
    Db().Dimensions().ClearTable();
    TKottaOrthoTaszk* tool = Tool(0);
    ASSERT_NE(tool, nullptr);
    ClickAt(tool, {0, 0, 0});
    ClickAt(tool, {3, 0, 2});
    ClickAt(tool, c.cursor);
    const std::vector<TDimensionRec> made = DimensionRecords(Db());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(Val(made[0].Coord), c.coord);
    EXPECT_EQ(Val(made[0].Plane), 2);  // the front view's depth axis
    EXPECT_NEAR(MeasuredValue(made[0]), c.value, 1e-9);
    EXPECT_EQ(Val(made[0].Group), 0);
    EXPECT_GT(Val(made[0].Layer), 0) << "the model's first layer, made when the window showed";
    EXPECT_EQ(Val(made[0].Layer), Db().Background().UserLayers().CurrentLayer());
    EXPECT_EQ(window->coLayers->Items()->Count(), 1);
    EXPECT_EQ(Val(made[0].Ref1), 1);  // the node at the origin
    EXPECT_EQ(Val(made[0].Ref2), 0);  // a free point
    EXPECT_EQ(UndoName().rfind(ProgramText(104) + " (" + (c.coord == 1 ? "X" : "Z") + ")", 0), 0u) << UndoName();
    EXPECT_EQ(tool->State, 0);
    TaskManager->EndTasksFrom(kLevelTool);
  }
}

// The dimension line lies where it was placed, on either side of the
// points and in either direction, as the drawing of stored records puts it:
// across the measured axis at the middle of the points plus the offset
// along (p2 - p1) x e_plane.
TEST_F(DimensionToolTest, TheDimensionLineLiesWhereItWasPlaced) {
  struct TCase {
    TVector3 p1, p2, cursor;
    int32_t across;
    double level;
  };
  const TCase cases[] = {
      {{0, 0, 0}, {4, 0, 0}, {2, 0, -1}, 3, -1}, {{0, 0, 0}, {4, 0, 0}, {2, 0, 2}, 3, 2},
      {{4, 0, 0}, {0, 0, 0}, {2, 0, -1}, 3, -1}, {{0, 0, 0}, {0, 0, 3}, {-1, 0, 1}, 1, -1},
      {{0, 0, 3}, {0, 0, 0}, {2, 0, 1}, 1, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.cursor.x * 10 + c.cursor.z);
    Db().Dimensions().ClearTable();
    TKottaOrthoTaszk* tool = Tool(0);
    ASSERT_NE(tool, nullptr);
    ClickAt(tool, c.p1);
    ClickAt(tool, c.p2);
    ClickAt(tool, c.cursor);
    const std::vector<TDimensionRec> made = DimensionRecords(Db());
    ASSERT_EQ(made.size(), 1u);
    const TDimensionRec& r = made[0];
    const TVector3 p1 = DimPoint(r, 1), p2 = DimPoint(r, 2);
    TVector3 u{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    u[r.Plane - 1] = 0;
    const TVector3 e = AxisVector(r.Plane);
    const TVector3 side{u.y * e.z - u.z * e.y, u.z * e.x - u.x * e.z, u.x * e.y - u.y * e.x};
    const double sign = side[c.across - 1] < 0 ? -1 : 1;
    EXPECT_EQ(6 - Val(r.Coord) - Val(r.Plane), c.across);
    EXPECT_NEAR((p1[c.across - 1] + p2[c.across - 1]) / 2 + sign * Val(r.Offset), c.level, 1e-6);
    TaskManager->EndTasksFrom(kLevelTool);
  }
}

// A series on nodes shares a group and one offset line; one undo takes it
// all back and redo brings it again; a skew step is ignored.
TEST_F(DimensionToolTest, ASeriesIsOneGroupAndOneStep) {
  TKottaOrthoTaszk* tool = Tool(0);
  ASSERT_NE(tool, nullptr);
  ClickAt(tool, {0, 0, 0});
  ClickAt(tool, {1, 0, 0});
  ClickAt(tool, {4, 0, 0});
  ClickAt(tool, {5, 1, 3});  // skew: ignored
  ClickAt(tool, {2, 0, -1});
  std::vector<TDimensionRec> made = DimensionRecords(Db());
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(Val(made[0].Group), Val(made[1].Group));
  EXPECT_GT(Val(made[0].Group), 0);
  EXPECT_NEAR(MeasuredValue(made[0]), 1, 1e-9);
  EXPECT_NEAR(MeasuredValue(made[1]), 3, 1e-9);
  EXPECT_FLOAT_EQ(std::fabs(Val(made[0].Offset)), 1.0f);
  EXPECT_FLOAT_EQ(Val(made[0].Offset), Val(made[1].Offset));
  EXPECT_NE(UndoName().find("2x"), std::string::npos) << UndoName();
  desktop->UndoStep();
  EXPECT_EQ(Db().Dimensions().Count(), 0);
  desktop->RedoStep();
  EXPECT_EQ(Db().Dimensions().Count(), 2);
}

// The smart chain splits at the nodes between the points, in order.
TEST_F(DimensionToolTest, ASmartChainSplitsAtTheNodesOnTheSegment) {
  TKottaOrthoTaszk* tool = Tool(0);
  ASSERT_NE(tool, nullptr);
  window->tbSmart->SetDown(true);
  ClickAt(tool, {0, 0, 0});
  ClickAt(tool, {4, 0, 0});
  ASSERT_EQ(window->Chain.size(), 3u);
  ClickAt(tool, {2, 0, 1});
  const std::vector<TDimensionRec> made = DimensionRecords(Db());
  ASSERT_EQ(made.size(), 3u);
  const double lengths[] = {1, 1.5, 1.5};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(MeasuredValue(made[i]), lengths[i], 1e-9) << i;
    EXPECT_EQ(Val(made[i].Group), Val(made[0].Group));
  }
  EXPECT_EQ(Val(made[0].Ref1), 1);
  EXPECT_EQ(Val(made[0].Ref2), 2);
  EXPECT_EQ(Val(made[2].Ref2), 4);
  EXPECT_NE(UndoName().find("3x"), std::string::npos) << UndoName();

  // Only the nodes the view shows: with a part shown that holds the ends
  // and the node at 2.5, the chain has two pieces.
  TViewPanel* v = desktop->ActiveView();
  v->SetSwitch(swPartsDisplay, 1);
  for (int32_t n : {1, 3, 4}) v->SetNodeInPart(n, true);
  ClickAt(tool, {0, 0, 0});
  ClickAt(tool, {4, 0, 0});
  ASSERT_EQ(window->Chain.size(), 2u);
  EXPECT_EQ(Val(window->Chain[0].Ref2), 3);
  v->SetSwitch(swPartsDisplay, 0);
  window->tbSmart->SetDown(false);
}

// Too short: dropped, though the step is recorded; a point that is not a
// number never reaches the table.
TEST_F(DimensionToolTest, ShortAndBrokenRecordsAreNotStored) {
  TKottaOrthoTaszk* tool = Tool(1);
  ASSERT_NE(tool, nullptr);
  ClickAt(tool, {7, 0, 7});
  ClickAt(tool, {7.0001, 0, 7});
  ClickAt(tool, {8, 0, 9});
  EXPECT_EQ(Db().Dimensions().Count(), 0);
  EXPECT_EQ(tool->State, 0);
  EXPECT_EQ(UndoName().rfind(ProgramText(TKottaOrthoTaszk::kTextAlignedStep), 0), 0u) << "the step all the same";

  // A cursor without a model point does nothing in any state.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const TVector3 none{nan, nan, nan};
  for (int32_t state = 0; state <= 2; ++state) {
    SCOPED_TRACE(state);
    ClickAt(tool, none);
    EXPECT_EQ(tool->State, state);
    ClickAt(tool, {double(state), 0, 5});
  }
  EXPECT_EQ(Db().Dimensions().Count(), 1);

  TDimensionRec r{};
  r.Kind = dkAligned;
  SetDimPoint(r, 2, {1, 0, 0});
  TDimensionRec broken = r;
  SetDimPoint(broken, 1, {std::numeric_limits<double>::quiet_NaN(), 0, 0});
  const std::vector<int64_t> stored = StoreDimensionSeries(Db().Dimensions(), {broken, r}, {"a"}, 0, 0.001);
  ASSERT_EQ(stored.size(), 1u);
  for (const TDimensionRec& x : DimensionRecords(Db())) EXPECT_FALSE(HasNaNPoint(x));
}

// An aligned dimension measures the true length; its offset is signed by side.
TEST_F(DimensionToolTest, AnAlignedDimensionMeasuresTheTrueLength) {
  TKottaOrthoTaszk* tool = Tool(1);
  ASSERT_NE(tool, nullptr);
  ClickAt(tool, {0, 0, 0});
  ClickAt(tool, {3, 0, 4});
  ClickAt(tool, {3, 0, 0});
  const std::vector<TDimensionRec> made = DimensionRecords(Db());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(Val(made[0].Kind), dkAligned);
  EXPECT_NEAR(MeasuredValue(made[0]), 5, 1e-9);
  EXPECT_NEAR(std::fabs(Val(made[0].Offset)), 2.4, 1e-5);
  EXPECT_EQ(UndoName().rfind(ProgramText(TKottaOrthoTaszk::kTextAlignedStep), 0), 0u) << UndoName();
}

// In a general view a skew segment is measured along the pressed plane
// button's axis; pressing another one re-orients it without new points.
TEST_F(DimensionToolTest, ASkewSegmentInAGeneralViewFollowsThePlaneButtons) {
  desktop->ActiveView()->SetViewKind(kViewPersp);
  TKottaOrthoTaszk* tool = Tool(0);
  ASSERT_NE(tool, nullptr);
  ClickAt(tool, {0, 0, 0});
  ClickAt(tool, {1, 2, 3});
  ASSERT_EQ(tool->State, 2);
  EXPECT_EQ(tool->ComponentCount, 3);
  EXPECT_TRUE(window->tbPlaneX->Enabled() && window->tbPlaneY->Enabled() && window->tbPlaneZ->Enabled());
  EXPECT_EQ(window->PlaneButton(), 1);
  EXPECT_EQ(tool->MeasuredCoord, 1);
  window->tbPlaneY->SetDown(true);
  TaskManager->Notify(kNotifyDimensionPlane, nullptr, 0, 0);
  EXPECT_EQ(tool->MeasuredCoord, 2);
  ClickAt(tool, {3, 1, 1});
  const std::vector<TDimensionRec> made = DimensionRecords(Db());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(Val(made[0].Coord), 2);
  EXPECT_EQ(Val(made[0].Plane), 0) << "a skew segment has no plane axis";
  EXPECT_NEAR(MeasuredValue(made[0]), 2, 1e-9);
}

// Esc drops the pending series, a second Esc ends the tool and hides the window.
TEST_F(DimensionToolTest, EscDropsTheSeriesThenEndsTheTool) {
  TKottaOrthoTaszk* tool = Tool(0);
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(window->Visible());
  ClickAt(tool, {0, 0, 0});
  ClickAt(tool, {1, 0, 0});
  ClickAt(tool, {4, 0, 0});
  EXPECT_EQ(window->Pending.size(), 1u);
  TaskManager->CancelCurrent();
  EXPECT_TRUE(window->Pending.empty());
  EXPECT_EQ(tool->State, 0);
  TaskManager->CancelCurrent();
  Application->ProcessMessages();
  EXPECT_FALSE(window->Visible());
  EXPECT_EQ(Db().Dimensions().Count(), 0);
}

// The label text: automatic prefixes, the value marker, and a typed text
// that labels one placement only.
TEST_F(DimensionToolTest, TheWindowsLabelText) {
  TKottaOrthoTaszk* tool = Tool(0);
  ASSERT_NE(tool, nullptr);
  window->PrefixStyle = 1;
  window->MeasuredAxis = 3;
  std::string text;
  window->GetLabelText(text);
  EXPECT_EQ(text, std::string("dZ =") + std::string(kDimensionValueMarkUtf8));
  window->teDimText->SetText("Hello");
  window->TextChanged();
  window->GetLabelText(text);
  EXPECT_EQ(text, "Hello");
  ClickAt(tool, {0, 0, 0});
  ClickAt(tool, {1, 0, 0});
  ClickAt(tool, {0.5, 0, -1});
  EXPECT_EQ(Db().Dimensions().GetText(1), "Hello");
  window->GetLabelText(text);
  EXPECT_EQ(text, std::string("dX =") + std::string(kDimensionValueMarkUtf8));
}

// Through the window: Cancel after checking "all" changes nothing; OK
// with the extension lines off stores the style and the working record.
TEST_F(DimensionToolTest, TheParametersFromTheWindow) {
  TKottaOrthoTaszk* tool = Tool(0);
  ASSERT_NE(tool, nullptr);
  ClickAt(tool, {0, 0, 0});
  ClickAt(tool, {1, 0, 0});
  ClickAt(tool, {0.5, 0, -1});
  ASSERT_EQ(Db().Dimensions().Count(), 1);
  const TDimensionRec style = Db().Dimensions().Styles[0];
  TDimensionRec before{};
  Db().Dimensions().GetDimension(1, before);
  struct TCase {
    int answer;
    bool changed;
  };
  for (const TCase c : {TCase{mrCancel, false}, TCase{mrOk, true}}) {
    SCOPED_TRACE(c.answer);
    TTestResponder responder;
    responder.OnShowModal = [&](TForm& form) {
      auto& f = dynamic_cast<TfrmKottaPar&>(form);
      f.cbAll->SetChecked(true);
      f.cbSeged->SetChecked(false);
      f.lmh->SetText("3");
      return c.answer;
    };
    EXPECT_EQ(window->EditParameters(0), c.changed);
    TDimensionRec after{};
    Db().Dimensions().GetDimension(1, after);
    EXPECT_EQ(Val(after.Gap) < 0, c.changed);
    EXPECT_EQ(Val(Db().Dimensions().Styles[0].Gap) < 0, c.changed);
    EXPECT_EQ(Val(window->Working.Gap) < 0, c.changed);
    if (!c.changed) {
      EXPECT_EQ(Val(after.Gap), Val(before.Gap));
      EXPECT_EQ(Val(Db().Dimensions().Styles[0].TickSize), Val(style.TickSize));
    } else {
      EXPECT_FLOAT_EQ(Val(window->Working.TickSize), 0.003f);
    }
  }
}

// The dialog: the extension-line box off stores a negative gap and shows 0
// when reopened; an empty tick size is what keeps the dialog open.
TEST_F(DimensionToolTest, TheParametersDialog) {
  auto* dlg = NewForm<TfrmKottaPar>(form);
  dlg->Record = Db().Dimensions().Styles[0];
  dlg->Record.Kind = dkOrthogonal;
  dlg->LoadControls();
  EXPECT_TRUE(dlg->rbSmall->Enabled());
  dlg->cbSeged->SetChecked(false);
  dlg->StoreControls();
  EXPECT_LT(Val(dlg->Record.Gap), 0);
  dlg->LoadControls();
  EXPECT_FALSE(dlg->cbSeged->Checked());
  EXPECT_EQ(dlg->lmd->Text(), "0");
  dlg->Record.Gap = kDimSingleMixed;
  dlg->LoadControls();
  dlg->StoreControls();
  EXPECT_EQ(Val(dlg->Record.Gap), kDimSingleMixed);
  EXPECT_EQ(dlg->Invalid(), nullptr);
  dlg->lmh->SetText("");
  EXPECT_EQ(dlg->Invalid(), dlg->lmh);
  // Pen styles and weights: by layer is -1, a stored weight shows as the
  // nearest entry, and mixed ones stay unwritten.
  dlg->Record.MainPenStyle = -1;
  dlg->Record.ExtPenStyle = 2;
  dlg->Record.MainPenWidth = 0.00026f;
  dlg->Record.ExtPenWidth = kDimSingleMixed;
  dlg->LoadControls();
  EXPECT_EQ(dlg->pscMain->ItemIndex(), 0);
  EXPECT_EQ(dlg->pscExt->ItemIndex(), 3);
  EXPECT_EQ(dlg->lwcMain->ItemIndex(), 8) << "0.25 is the nearest";
  EXPECT_EQ(dlg->lwcExt->ItemIndex(), -1);
  dlg->StoreControls();
  EXPECT_EQ(Val(dlg->Record.MainPenStyle), -1);
  EXPECT_EQ(Val(dlg->Record.ExtPenStyle), 2);
  EXPECT_FLOAT_EQ(Val(dlg->Record.MainPenWidth), 0.00025f);
  EXPECT_EQ(Val(dlg->Record.ExtPenWidth), kDimSingleMixed);
  dlg->Record.Kind = dkAngle;
  dlg->LoadControls();
  EXPECT_FALSE(dlg->rbSmall->Enabled());
  dlg->Free();
}

// The legs (2, 0, 0)-(0, 0, 0) and (0, 0, 2)-(0, 0, 0) meet at the origin at a
// right angle; the cursor in each quarter around it chooses the angle, its
// two supplements or the reflex angle, stored with the cursor's distance as
// the radius, as the drawing lays it out, one undo step each. A second leg
// parallel to the first is refused, and an arc on the vertex stores nothing.
TEST_F(DimensionToolTest, TheAngleToolsFourSectors) {
  struct TCase {
    TVector3 cursor;
    int32_t sector;
    double degrees;
  };
  const TCase cases[] = {
      {{1, 0, 1}, 1, 90}, {{-1, 0, 1}, 2, 90}, {{1, 0, -1}, 3, 90}, {{-1, 0, -1}, 4, 270}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.sector);
    Db().Dimensions().ClearTable();
    TSzogKottaTaszk* tool = AngleTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(window->tbAngle->Enabled());
    EXPECT_TRUE(window->tbAngle->Down());
    ClickAt(tool, {2, 0, 0});
    ClickAt(tool, {0, 0, 0});
    ClickAt(tool, {0, 0, 2});
    ClickAt(tool, {3, 0, 2});  // parallel to the first leg: refused
    EXPECT_EQ(tool->State, 3);
    ClickAt(tool, {0, 0, 0});
    ASSERT_EQ(tool->State, 4);
    ClickAt(tool, c.cursor);
    EXPECT_EQ(tool->State, 0);
    const std::vector<TDimensionRec> made = DimensionRecords(Db());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(Val(made[0].Kind), dkAngle);
    EXPECT_EQ(Val(made[0].Plane), c.sector);
    EXPECT_NEAR(Val(made[0].Offset), std::sqrt(2.0), 1e-6);
    EXPECT_EQ(Val(made[0].Ref1), 0);
    EXPECT_EQ(Val(made[0].Ref2), 1);
    EXPECT_EQ(Val(made[0].Ref3), 0);
    EXPECT_EQ(Val(made[0].Ref4), 1);
    TDimensionAngleGeometry g;
    Db().Dimensions().GetAngleGeometry(1, g);
    EXPECT_NEAR(std::fabs(g.Angle) * 180 / std::numbers::pi, c.degrees, 1e-9);
    // The preview's arc is the one the drawing makes of the record.
    const TVector3 legs[4] = {{2, 0, 0}, {0, 0, 0}, {0, 0, 2}, {0, 0, 0}};
    TAngleLayout l;
    ASSERT_TRUE(LayoutAngle(legs, {0, -1, 0}, c.cursor, 1e-4, l));
    EXPECT_EQ(l.Sector.Sector, c.sector);
    EXPECT_NEAR(std::fabs(l.Sector.Sweep), std::fabs(g.Angle), 1e-9);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(l.S1[k], g.A[k], 1e-6);
      EXPECT_NEAR(l.S2[k], g.B[k], 1e-6);
    }
    EXPECT_EQ(UndoName().rfind(ProgramText(TSzogKottaTaszk::kTextStep), 0), 0u) << UndoName();
    desktop->UndoStep();
    EXPECT_EQ(Db().Dimensions().Count(), 0);
    // The cursor on the vertex lays no arc out: nothing is stored.
    for (const TVector3& p : {TVector3{2, 0, 0}, TVector3{0, 0, 0}, TVector3{0, 0, 2}, TVector3{0, 0, 0}})
      ClickAt(tool, p);
    ASSERT_EQ(tool->State, 4);
    ClickAt(tool, {0, 0, 0});
    EXPECT_EQ(tool->State, 0);
    EXPECT_EQ(Db().Dimensions().Count(), 0);
    TaskManager->EndTasksFrom(kLevelTool);
  }
}

// About one arc piece per 5 degrees, never fewer than 3 nor more than 36.
TEST_F(DimensionToolTest, AngleArcPieces) {
  const std::pair<double, int32_t> cases[] = {
      {1e-3, 3}, {std::numbers::pi / 2, 18}, {std::numbers::pi, 36}, {-1.5 * std::numbers::pi, 36}};
  for (const auto& [sweep, pieces] : cases) EXPECT_EQ(AngleArcSegments(sweep), pieces) << sweep;
}

namespace {

TAzonositasRec DimensionToolHit(uint8_t kind, int32_t index, const TVector3& p) {
  TAzonositasRec h;
  h.Clear();
  h.Kind = h.FoundKind = kind;
  h.Index = index;
  h.Point = p;
  return h;
}

}  // namespace

// What a click takes of the object under it: a line measures its
// structural member whole, a line support its line (first point only), a
// straight background segment its two ends; several objects in a general
// view leave the click alone. Dimension lines are picked only while the
// tool waits for the dimension's place.
TEST_F(DimensionToolTest, TheObjectUnderTheClick) {
  // A member of two lines from (0, 0, 0) over (1, 0, 0) to (2.5, 0, 0), and a
  // line support on the line (4, 0, 0)-(5, 1, 3).
  const int32_t first = int32_t(fixture::AddLine(Db(), 1, 2, lkBeam));
  const int32_t second = int32_t(fixture::AddLine(Db(), 2, 3, lkBeam));
  const int32_t members[] = {first, second};
  Db().Members().Add(members, 1);
  const int32_t skew = int32_t(fixture::AddLine(Db(), 4, 5, lkPlain));
  TSupportRec s{};
  s.Kind = skLineGlobal;
  s.Ref = skew;
  const int32_t support = int32_t(Db().Supports().AddSupport(s));
  TAzonositasRec segment = DimensionToolHit(11, 1, {6, 0, 1});
  segment.Form = kHitSegment;
  segment.EndA = TVector3{6, 0, 0};
  segment.EndB = TVector3{6, 0, 2};
  struct TCase {
    const char* what;
    TAzonositasRec hit;
    int32_t state, ref1, ref2;
    TVector3 p1, p2;
  };
  const TCase cases[] = {
      {"the member", DimensionToolHit(3, second, {2, 0, 0}), 2, 1, 3, {0, 0, 0}, {2.5, 0, 0}},
      {"the support's line", DimensionToolHit(8, support, {4.5, 0.5, 1.5}), 2, 4, 5, {4, 0, 0}, {5, 1, 3}},
      {"the segment", segment, 2, 0, 0, {6, 0, 0}, {6, 0, 2}},
      {"a free point on a surface", DimensionToolHit(4, 1, {7, 0, 7}), 1, 0, 0, {7, 0, 7}, {}},
  };
  TKottaOrthoTaszk* tool = Tool(0);
  ASSERT_NE(tool, nullptr);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    tool->Reset();
    EXPECT_FALSE(tool->Identifier()->Kinds.Has(39));
    tool->Identifier()->Clear();
    tool->Identifier()->Append(&c.hit);
    tool->AuxCursor()->SetMark(c.hit.Point);
    tool->Execute();
    ASSERT_EQ(tool->State, c.state);
    EXPECT_EQ(tool->Identifier()->Kinds.Has(39), c.state == 2);
    const TDimensionRec& w = window->Working;
    EXPECT_EQ(Val(w.Ref1), c.ref1);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(DimPoint(w, 1)[k], c.p1[k]);
    if (c.state == 2) {
      EXPECT_EQ(Val(w.Ref2), c.ref2);
      for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(DimPoint(w, 2)[k], c.p2[k]);
    }
  }
  // The offset click on a line support is no continuation: the series is stored.
  tool->Reset();
  ClickAt(tool, {0, 0, 0});
  ClickAt(tool, {1, 0, 0});
  const TAzonositasRec onSupport = DimensionToolHit(8, support, {1, 0, -1});
  tool->Identifier()->Clear();
  tool->Identifier()->Append(&onSupport);
  tool->AuxCursor()->SetMark({0.5, 0, -1});
  tool->Execute();
  EXPECT_EQ(tool->State, 0);
  EXPECT_EQ(Db().Dimensions().Count(), 1);

  // The angle tool: the segment and the member give two points each.
  TaskManager->EndTasksFrom(kLevelTool);
  TSzogKottaTaszk* angle = AngleTool();
  ASSERT_NE(angle, nullptr);
  for (const TAzonositasRec& h : {segment, DimensionToolHit(3, first, {0.5, 0, 0})}) {
    angle->Identifier()->Clear();
    angle->Identifier()->Append(&h);
    angle->AuxCursor()->SetMark(h.Point);
    angle->Execute();
  }
  EXPECT_EQ(angle->State, 4);
  EXPECT_TRUE(angle->Identifier()->Kinds.Has(39));
  EXPECT_EQ(Val(window->Working.Ref3), 1);
  EXPECT_EQ(Val(window->Working.Ref4), 3);

  // Two objects under the cursor in a general view: nothing happens.
  angle->Reset();
  desktop->ActiveView()->SetViewKind(kViewPersp);
  angle->Identifier()->Clear();
  for (const TAzonositasRec& h : {DimensionToolHit(0, 1, {0, 0, 0}), DimensionToolHit(3, first, {0, 0, 0})})
    angle->Identifier()->Append(&h);
  angle->AuxCursor()->SetMark({0, 0, 0});
  angle->Execute();
  EXPECT_EQ(angle->State, 0);
}

// In a general view the dimension's plane becomes the view's work plane,
// where a cursor that snaps to nothing places the dimension line; a view
// entered retags the level-mark button by its look along gravity.
TEST_F(DimensionToolTest, TheWorkPlaneAndTheViewEntered) {
  TViewPanel* v = desktop->ActiveView();
  Db().SetVerticalDirection(-3);
  TKottaOrthoTaszk* tool = Tool(1);
  ASSERT_NE(tool, nullptr);
  struct TCase {
    uint8_t view;
    int32_t levelTool;
  };
  for (const TCase c : {TCase{kViewXY, 3}, TCase{kViewXZ, 4}, TCase{kViewYZ, 4}, TCase{kViewXY, 3}, TCase{kViewPersp, 4}}) {
    v->SetViewKind(c.view);
    TaskManager->Notify(2, nullptr, 0, 0);
    EXPECT_EQ(window->tbLevel->Tag, c.levelTool) << int(c.view);
  }
  ClickAt(tool, {0, 0, 0});
  ClickAt(tool, {3, 0, 4});
  ASSERT_EQ(tool->State, 2);
  TProjector* pr = v->Projector();
  ASSERT_NE(pr, nullptr);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(pr->PlanePoint[k], 0, 1e-12);
    EXPECT_NEAR(std::fabs(pr->PlaneNormal[k]), std::fabs(tool->PlaneNormal[k]), 1e-12);
  }
  // The cursor without a mark, at the pixel of (3, 0, 0) on that plane
  // (whole pixels: within one pixel's width).
  int32_t px = 0, py = 0;
  double depth = 0;
  pr->ProjectToPixel({3, 0, 0}, px, depth, py);
  tool->AuxCursor()->SetHasMark(false);
  tool->AuxCursor()->X = px;
  tool->AuxCursor()->Y = py;
  TVector3 o{};
  ASSERT_TRUE(tool->OffsetPoint(o));
  EXPECT_NEAR(o.x, 3, 0.15);
  EXPECT_NEAR(o.y, 0, 1e-9);
  EXPECT_NEAR(o.z, 0, 0.15);
  tool->Identifier()->Clear();
  tool->Execute();
  ASSERT_EQ(Db().Dimensions().Count(), 1);
  TDimensionRec r{};
  Db().Dimensions().GetDimension(1, r);
  EXPECT_NEAR(std::fabs(Val(r.Offset)), 2.4, 0.15);
}

// The preview shows a record as it will be stored: the extension lines in
// the record's extension pen (dashed ones with gaps), the dimension line in
// its main pen, and the label at the middle of the dimension line on the
// cursor's side, all within what the cursor restores when it moves on.
TEST_F(DimensionToolTest, ThePreviewShowsTheLabelInsideWhatItCoversAndThePenStyles) {
  TKottaOrthoTaszk* tool = Tool(0);
  ASSERT_NE(tool, nullptr);
  desktop->ActiveView()->ZoomAll();
  ClickAt(tool, {0, 0, 0});
  ClickAt(tool, {4, 0, 0});
  ASSERT_EQ(tool->State, 2);
  TTaskCursor* cursor = tool->AuxCursor();
  cursor->SetMark({2, 0, 1.5});
  TRect client;
  ASSERT_TRUE(cursor->GetClientRect(client));
  int32_t x1 = 0, y1 = 0, xd = 0, yd = 0, xm = 0, ym = 0;
  ASSERT_TRUE(cursor->PointToPixel({0, 0, 0}, x1, y1));
  ASSERT_TRUE(cursor->PointToPixel({0, 0, 1.5}, xd, yd));
  ASSERT_TRUE(cursor->PointToPixel({2, 0, 1.5}, xm, ym));
  ASSERT_GT(y1 - yd, 40) << "the view shows the points apart";
  struct TCase {
    int32_t extStyle;
    bool gaps;
  };
  for (const TCase c : {TCase{0, false}, TCase{1, true}}) {
    SCOPED_TRACE(c.extStyle);
    TDimensionRec r = window->Working;
    r.Coord = 1;
    r.Plane = 2;
    r.ExtPenStyle = c.extStyle;
    r.MainPenStyle = 0;
    r.Gap = 0.002f;
    r.EndY = 0.002f;
    r.TextGap = 0.001f;
    r.LabelPos = 1;
    r.LabelOrientation = 0;
    TBitmap picture(client.Width(), client.Height());
    TCanvas& canvas = picture.Canvas();
    canvas.Pen.Color = clBlack;
    canvas.Font.Color = clBlack;
    UseDimensionPreviewFont(canvas);
    canvas.SetBkMode(TRANSPARENT);
    TKottaPreview preview(*cursor, &canvas, &Db().Background());
    preview.Linear(r, {0, 0, 1.5}, {4, 0, 1.5}, "1234.5", true);
    const TRect covered = preview.Bounds();
    if (c.extStyle == 1) {
      std::filesystem::create_directories("/tmp/k79e-pics");
      picture.SaveToPng("/tmp/k79e-pics/linear-preview-dashed.png");
    }
    // The extension line at P1 between its gap and its end mark.
    int32_t white = 0, dark = 0;
    for (int32_t y = yd + 12; y < y1 - 12; ++y) (picture.Pixel(x1, y) == clWhite ? white : dark)++;
    EXPECT_GT(dark, 0);
    EXPECT_EQ(white > 0, c.gaps) << white << " white of " << white + dark;
    // The label above the line (away from the points), centred on its middle;
    // every dark pixel lies within what the preview covers.
    int32_t label = 0, outside = 0;
    for (int32_t y = 0; y < picture.Height(); ++y)
      for (int32_t x = 0; x < picture.Width(); ++x) {
        if (picture.Pixel(x, y) == clWhite) continue;
        if (x < covered.Left || x >= covered.Right || y < covered.Top || y >= covered.Bottom) ++outside;
        if (y < ym - 1 && std::abs(x - xm) < 40) ++label;
      }
    EXPECT_GT(label, 10);
    EXPECT_EQ(outside, 0);
  }
  // The cursor restores at least what the preview covers.
  TRect bounds;
  cursor->GetBoundsRect(bounds);
  EXPECT_LE(bounds.Left, std::min(x1, xm) - 3);
  EXPECT_LT(bounds.Top, ym - 5);
}

// The dialog's colour: by layer shows the current layer's colour and
// stores -1; records of different colours show the many-coloured picture
// and stay unwritten unless a colour is picked. Its own layer list offers
// the model's layers: with the window the current one, without it the
// record's (none for different layers), and the one chosen is written. The
// tabs: the text options are no part of a label's settings. The font button
// names the font chosen, whose own colour becomes the label's; the units
// button runs the units dialog and the preview follows it.
TEST_F(DimensionToolTest, TheParametersDialogsColourLayerTabsFontAndUnits) {
  TKorvLayers& layers = Db().Background().UserLayers();
  layers.EnsureDefaultLayer();
  const int32_t red = Db().Background().AddLayer(77, "Red", 0x0000FF, 0, 0.25f, 1);
  layers.Add(red);
  layers.SetCurrent(1);
  TLayerRec first{};
  layers.GetCurrentLayerRecord(first);
  auto* dlg = NewForm<TfrmKottaPar>(form);
  dlg->Layers = &layers;
  struct TCase {
    const char* what;
    int32_t color;
    TColor picked;  // clNone: no colour picked
    bool multi;
    int32_t stored;
  };
  const TCase cases[] = {
      {"by layer", -1, clNone, false, -1},
      {"its own", 0x123456, clNone, false, 0x123456},
      {"mixed, left alone", kDimIntMixed, clNone, true, kDimIntMixed},
      {"mixed, a colour picked", kDimIntMixed, TColor(0x00FF00), true, 0x00FF00},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    dlg->Record = Db().Dimensions().Styles[0];
    dlg->Record.Kind = dkOrthogonal;
    dlg->Record.Color = c.color;
    dlg->FillLayers();
    dlg->LoadControls();
    EXPECT_EQ(dlg->cbByLayer->Checked(), c.color == -1);
    EXPECT_EQ(dlg->imMulti->Visible(), c.multi);
    if (c.color == -1) {
      EXPECT_EQ(dlg->ShownColor(), TColor(first.Color));
    }
    if (c.picked != clNone) {
      TTestResponder responder;
      responder.OnShowModal = [&](TForm& f) {
        dynamic_cast<TfrmColor&>(f).ColorPanel1->SetColor(c.picked);
        return int(mrOk);
      };
      dlg->ColorClick();
      EXPECT_FALSE(dlg->imMulti->Visible());
    }
    dlg->StoreControls();
    EXPECT_EQ(Val(dlg->Record.Color), c.stored);
  }

  // The layer list: the window's current layer; choosing one makes it current.
  ASSERT_EQ(dlg->coLayers->Items()->Count(), 2);
  EXPECT_EQ(dlg->coLayers->Text(), first.Name.Get());
  dlg->coLayers->SetItemIndex(dlg->coLayers->Items()->IndexOf("Red"));
  dlg->LayerChanged();
  EXPECT_EQ(layers.CurrentLayer(), red);
  dlg->StoreControls();
  EXPECT_EQ(Val(dlg->Record.Layer), red);
  // Without the window: the record's layer, none for records on several.
  dlg->FloatingWindowShown = false;
  for (const int32_t layer : {layers.LayerAt(1), kDimIntMixed}) {
    dlg->Record.Layer = layer;
    dlg->FillLayers();
    EXPECT_EQ(dlg->coLayers->ItemIndex() < 0, layer == kDimIntMixed);
    dlg->StoreControls();
    EXPECT_EQ(Val(dlg->Record.Layer), layer);
  }

  // Tabs: the text options tab opens when asked, except for a label.
  for (const auto& [kind, textTab] : {std::pair{dkOrthogonal, true}, std::pair{dkAnnotation, false}}) {
    dlg->Page = 1;
    dlg->Record.Kind = kind;
    dlg->LoadControls();
    EXPECT_EQ(dlg->tsText->TabVisible(), textTab);
    EXPECT_EQ(dlg->PageControl1->ActivePage(), textTab ? dlg->tsText : dlg->tsSettings);
    EXPECT_EQ(dlg->btnFonts->Visible(), !textTab);
  }

  // OK with an empty tick size while the text options show: the dialog
  // stays, on the settings tab.
  dlg->FloatingWindowShown = true;
  dlg->Page = 1;
  dlg->Record.Kind = dkOrthogonal;
  dlg->LoadControls();
  ASSERT_EQ(dlg->PageControl1->ActivePage(), dlg->tsText);
  dlg->lmh->SetText("");
  dlg->SetModalResult(mrOk);
  bool canClose = true;
  dlg->OnCloseQuery(dlg, canClose);
  EXPECT_FALSE(canClose);
  EXPECT_EQ(dlg->PageControl1->ActivePage(), dlg->tsSettings);
  dlg->SetModalResult(mrNone);
  dlg->Page = 0;

  // The font: its description on the button, its colour the label's.
  dlg->Record.Color = -1;
  dlg->LoadControls();
  {
    TTestResponder responder;
    responder.DialogAnswers = {true};
    responder.OnDialog = [](TCommonDialog& d) {
      auto& f = dynamic_cast<TFontDialog&>(d);
      f.Font.Name = "DejaVu Serif";
      f.Font.Color = TColor(0x0000C0);
    };
    dlg->FontsClick();
  }
  EXPECT_TRUE(dlg->FontChosen);
  EXPECT_EQ(dlg->LabelFont.Name.Get(), "DejaVu Serif");
  EXPECT_NE(dlg->btnFonts->Caption().find("DejaVu Serif"), std::string::npos) << dlg->btnFonts->Caption();
  EXPECT_EQ(dlg->btnFonts->Caption().substr(dlg->btnFonts->Caption().size() - 3), "...");
  dlg->StoreControls();
  EXPECT_EQ(Val(dlg->Record.Color), 0x0000C0);

  // The units: the preview shows the value as the units dialog left it.
  dlg->Record.Kind = dkOrthogonal;
  dlg->SetSampleValue(1.23456);
  dlg->LoadControls();
  dlg->cbValue->SetChecked(true);
  dlg->UpdatePreview();
  const std::string before = dlg->laText->Caption();
  const int32_t decimals = DimensionLengthQuantity().Decimals;
  int32_t shown = 0;
  DimensionUnitsDialog() = [&shown] {
    ++shown;
    DimensionLengthQuantity().Decimals = 4;
    return true;
  };
  dlg->btnUnitsFormats->Click();
  DimensionUnitsDialog() = nullptr;
  DimensionLengthQuantity().Decimals = decimals;
  EXPECT_EQ(shown, 1);
  EXPECT_NE(dlg->laText->Caption(), before);
  EXPECT_NE(dlg->laText->Caption().find("1.2346"), std::string::npos) << dlg->laText->Caption();
  dlg->Free();
}

// Level marks with gravity along -Z: a front view places elevation marks
// (the point, then the symbol's place along the screen's horizontal, which
// leaves the level alone), a top view plan marks in one click, a general
// view elevation marks; a node of a meshed domain binds the mark to the
// domain, a free node to itself, a point off the model to nothing. Each
// mark is one undo step named by its kind and its value.
TEST_F(DimensionToolTest, LevelMarksByView) {
  Db().SetVerticalDirection(-3);
  // A meshed square at height 3 whose elements belong to domain 1.
  std::vector<int32_t> n;
  for (const TCoordRec& p : std::vector<TCoordRec>{{6, 0, 3}, {7, 0, 3}, {7, 0, 4}, {6, 0, 4}})
    n.push_back(int32_t(Db().Nodes().AddNode(p, 0, true, 0)));
  const int64_t s = fixture::AddSurface(Db(), n, {});
  TSurfaceRec sr{};
  Db().Surfaces().GetSurface(s, sr);
  sr.Domain = 1;
  Db().Surfaces().PutSurface(s, sr);
  Db().Changed({ckSurfaceElements, ckSurfacesAtNodes});
  struct TCase {
    uint8_t view;
    TVector3 point, place;
    uint8_t kind;
    int32_t ref1, ref2, coord, step;
  };
  const TCase cases[] = {
      {kViewXZ, {4, 0, 0}, {5, 0, 2}, dkElevationLevel, 4, daNode, 1, 111},
      {kViewXZ, {3, 0, 2}, {1, 0, 7}, dkElevationLevel, 0, daNode, 1, 111},
      {kViewXZ, {6, 0, 3}, {5, 0, 3}, dkElevationLevel, 1, daDomain, 1, 111},
      {kViewXY, {2.5, 0, 0}, {}, dkPlanLevel, 3, daNode, 1, 109},
      {kViewPersp, {1, 0, 0}, {2, 0, 0}, dkElevationLevel, 2, daNode, 0, 111},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.view) * 100 + c.ref1);
    Db().Dimensions().ClearTable();
    desktop->ActiveView()->SetViewKind(c.view);
    auto* tool = KindTool<TSzintKottaTaszk>(4);
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(window->tbLevel->Enabled() && window->tbLevel->Down());
    EXPECT_EQ(window->tbLevel->Tag, c.kind == dkPlanLevel ? 3 : 4);
    // A cursor without a model point does nothing.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ClickAt(tool, {nan, nan, nan});
    EXPECT_EQ(tool->State, 0);
    ClickOn(tool, c.ref2 == daDomain ? n[0] : c.ref1, c.point);
    if (c.kind == dkElevationLevel) {
      EXPECT_EQ(tool->State, 1);
      EXPECT_EQ(Db().Dimensions().Count(), 0) << "nothing stored before the symbol's place";
      ClickAt(tool, {nan, nan, nan});
      EXPECT_EQ(tool->State, 1);
      ClickAt(tool, c.place);
    }
    EXPECT_EQ(tool->State, 0);
    const std::vector<TDimensionRec> made = DimensionRecords(Db());
    ASSERT_EQ(made.size(), 1u);
    const TDimensionRec& r = made[0];
    EXPECT_EQ(Val(r.Kind), c.kind);
    EXPECT_EQ(Val(r.Plane), 3);
    EXPECT_EQ(Val(r.Ref1), c.ref1);
    EXPECT_EQ(Val(r.Ref2), c.ref2);
    // The horizontal axis that looks most horizontal (any in a general view).
    if (c.coord) {
      EXPECT_EQ(Val(r.Coord), c.coord);
    }
    EXPECT_TRUE(Val(r.Coord) == 1 || Val(r.Coord) == 2) << Val(r.Coord);
    EXPECT_EQ(DimPoint(r, 1).z, c.point.z) << "the level is the first point's";
    EXPECT_FALSE(HasNaNPoint(r));
    EXPECT_EQ(Val(r.LabelDY), 0.0f);
    if (c.kind == dkElevationLevel) {
      EXPECT_EQ(Val(r.LabelDX) > 0, c.place.x > c.point.x) << Val(r.LabelDX);
      EXPECT_NE(Val(r.LabelDX), 0.0f);
    }
    const TDimensionRec& style = Db().Dimensions().Styles[c.kind == dkPlanLevel ? 3 : 4];
    EXPECT_EQ(Val(r.Mark), Val(style.Mark));
    std::string shown;
    Db().Dimensions().GetValueText(1, shown);
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(UndoName().rfind(ProgramText(c.step), 0), 0u) << UndoName();
    EXPECT_NE(UndoName().find(shown), std::string::npos) << UndoName();
    desktop->UndoStep();
    EXPECT_EQ(Db().Dimensions().Count(), 0);
    desktop->RedoStep();
    EXPECT_EQ(Db().Dimensions().Count(), 1);
    TaskManager->EndTasksFrom(kLevelTool);
  }
  desktop->ActiveView()->SetViewKind(kViewXZ);
}

// Switching the active view between top and front switches the level
// button and restarts the tool, a view of the same kind keeps a half-placed
// mark; Esc with the point given drops it and ends the dimension tool.
TEST_F(DimensionToolTest, TheLevelToolFollowsTheView) {
  Db().SetVerticalDirection(-3);
  desktop->ActiveView()->SetViewKind(kViewXY);
  auto* tool = KindTool<TSzintKottaTaszk>(3);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(window->tbLevel->Tag, 3);
  EXPECT_EQ(window->CurrentTool(), 3);
  desktop->ActiveView()->SetViewKind(kViewXZ);
  TaskManager->Notify(2, nullptr, 0, 0);
  Application->ProcessMessages();
  auto* next = dynamic_cast<TSzintKottaTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(window->tbLevel->Tag, 4);
  std::string status;
  next->GetStatusText(status);
  EXPECT_EQ(status, ProgramText(TSzintKottaTaszk::kTextElevationStatus));
  ClickAt(next, {4, 0, 0});
  EXPECT_EQ(next->State, 1);
  // The focus passing to a view of the same kind keeps the point given.
  TaskManager->Notify(2, nullptr, 0, 0);
  Application->ProcessMessages();
  EXPECT_EQ(TaskManager->CurrentTask, next);
  EXPECT_EQ(next->State, 1);
  TaskManager->CancelCurrent();
  Application->ProcessMessages();
  EXPECT_FALSE(window->Visible());
  EXPECT_EQ(Db().Dimensions().Count(), 0);
}

// The text block's six placements about the cursor by the quarter rule
// (anchor at (100, 100), a block of 40 x 20 pixels).
TEST_F(DimensionToolTest, LabelBlockPlacement) {
  struct TCase {
    int32_t phase, xc, yc, attach, left, top;
  };
  const TCase cases[] = {
      {0, 200, 60, 1, 200, 60},   {1, 200, 105, 0, 200, 95}, {1, 200, 60, -1, 200, 40},
      {1, 200, 150, 1, 200, 150}, {1, 0, 150, 1, -40, 150},  {1, 105, 200, 3, 85, 200},
      {1, 60, 200, -2, 20, 200},  {1, 150, 0, 2, 150, -20},  {1, 95, 0, 3, 75, -20},
  };
  for (const TCase& c : cases) {
    const TLabelPlacement p = PlaceLabelBlock(c.phase, c.xc, c.yc, 100, 100, 40, 20);
    EXPECT_EQ(p.Attach, c.attach) << c.xc << "," << c.yc;
    EXPECT_EQ(p.Left, c.left) << c.xc << "," << c.yc;
    EXPECT_EQ(p.Top, c.top) << c.xc << "," << c.yc;
  }
}

// An annotation: the anchor on a node, the text up and right of it; the
// stored text is the font line and the lines, the step is named by the
// first line and "..."; an empty text makes both clicks do nothing; Esc
// drops the anchor, then ends the tool.
TEST_F(DimensionToolTest, AnAnnotationWithALeader) {
  auto* tool = KindTool<TTextKottaTaszk>(5);
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(window->tbAnnotation->Enabled() && window->tbAnnotation->Down());
  EXPECT_FALSE(window->tbResult->Enabled()) << "no results in the model";
  EXPECT_EQ(window->LabelText(), ProgramText(TTextKottaTaszk::kTextDefault)) << "a first text to place";
  window->SetLabelLines("");
  ClickOn(tool, 4, {4, 0, 0});
  EXPECT_EQ(tool->State, 0) << "no text, no anchor";
  window->SetLabelLines("Column C1\r\nHEA 200");
  EXPECT_EQ(window->teDimText->Text(), "Column C1...");
  ClickOn(tool, 4, {4, 0, 0});
  ASSERT_EQ(tool->State, 1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ClickAt(tool, {nan, nan, nan});
  EXPECT_EQ(tool->State, 1);
  ClickAt(tool, {6, 0, 1});
  EXPECT_EQ(tool->State, 0);
  const std::vector<TDimensionRec> made = DimensionRecords(Db());
  ASSERT_EQ(made.size(), 1u);
  const TDimensionRec& r = made[0];
  EXPECT_EQ(Val(r.Kind), dkAnnotation);
  EXPECT_EQ(Val(r.Ref1), 4);
  EXPECT_EQ(Val(r.Ref2), daNode);
  EXPECT_EQ(Val(r.Decimals), 0);
  EXPECT_EQ(Val(r.Coord), -1) << "above the cursor, the leader running mostly across";
  EXPECT_GT(Val(r.LabelDX), 1.5 * Val(r.LabelDY)) << "two metres across, one up";
  EXPECT_GT(Val(r.LabelDY), 0);
  TFontDef font{};
  window->LabelFont(font);
  std::string fontLine;
  FontDefToText(font, fontLine);
  EXPECT_EQ(Db().Dimensions().GetText(1), fontLine + "\r\nColumn C1\r\nHEA 200");
  std::string shown;
  Db().Dimensions().GetValueText(1, shown);
  EXPECT_EQ(shown, "Column C1\r\nHEA 200");
  EXPECT_EQ(UndoName().rfind(ProgramText(TTextKottaTaszk::kTextAnnotationStep), 0), 0u) << UndoName();
  EXPECT_NE(UndoName().find("Column C1..."), std::string::npos) << UndoName();
  desktop->UndoStep();
  EXPECT_EQ(Db().Dimensions().Count(), 0);
  desktop->RedoStep();
  EXPECT_EQ(Db().Dimensions().Count(), 1);

  ClickAt(tool, {1, 0, 0});
  ASSERT_EQ(tool->State, 1);
  TaskManager->CancelCurrent();
  EXPECT_EQ(tool->State, 0);
  TaskManager->CancelCurrent();
  Application->ProcessMessages();
  EXPECT_FALSE(window->Visible());
  EXPECT_EQ(Db().Dimensions().Count(), 1);
}

// A result label takes the result text of the single object under the
// cursor at the anchor click, with its lines, and the view's component; over
// an object without a result text nothing is placed.
TEST_F(DimensionToolTest, AResultLabelTakesTheResultText) {
  const owners::TResultLabelTextProc kept = owners::ResultLabelTextProc;
  owners::ResultLabelTextProc = [](const TAzonositasRec& hit, int32_t) {
    return hit.Index == 4 ? std::string("N = -12.5 kN|M = 3.2 kNm") : std::string();
  };
  TViewPanel* v = desktop->ActiveView();
  const int32_t component = v->Component;
  v->Component = 9;
  ASSERT_NE(KindTool<TTextKottaTaszk>(5), nullptr);
  ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TTextKottaTaszk>(kLevelEditor, true)));
  auto* tool = dynamic_cast<TTextKottaTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(tool, nullptr);
  ClickOn(tool, 2, {1, 0, 0});
  EXPECT_EQ(tool->State, 0) << "no result text there";
  ClickOn(tool, 4, {4, 0, 0});
  ASSERT_EQ(tool->State, 1);
  ClickAt(tool, {4.5, 0, -1});
  const std::vector<TDimensionRec> made = DimensionRecords(Db());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(Val(made[0].Kind), dkResultLabel);
  EXPECT_EQ(Val(made[0].Decimals), 9);
  EXPECT_EQ(Val(made[0].Ref1), 4);
  const std::string text = Db().Dimensions().GetText(1);
  EXPECT_EQ(text.substr(text.find("\r\n") + 2), "N = -12.5 kN\r\nM = 3.2 kNm");
  EXPECT_EQ(UndoName().rfind(ProgramText(TTextKottaTaszk::kTextResultStep), 0), 0u) << UndoName();
  EXPECT_NE(UndoName().find("N = -12.5 kN..."), std::string::npos) << UndoName();
  TaskManager->EndTasksFrom(kLevelTool);
  v->Component = component;
  owners::ResultLabelTextProc = kept;
}

// The dialog's angle, level and label pages: each shows by the record's
// kind over the linear page's own controls and writes only its own fields
// (an angle keeps its orientation codes, a label its texts when "all" is
// checked); the level page edits both level symbols and keeps the other one
// with the default; the required sizes keep the dialog open.
TEST_F(DimensionToolTest, TheParametersDialogsKindPages) {
  auto* dlg = NewForm<TfrmKottaPar>(form);
  dlg->Table = &Db().Dimensions();
  struct TCase {
    uint8_t kind;
    int32_t page;
    TPanel* shown;
  };
  const TCase cases[] = {{dkOrthogonal, 0, nullptr},
                         {dkAngle, 1, dlg->pnAngle},
                         {dkElevationLevel, 2, dlg->pnLevel},
                         {dkAnnotation, 3, dlg->pnLabel}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.page);
    dlg->Record = Db().Dimensions().Styles[TDBDimensionObj::StyleOfKind(c.kind)];
    dlg->Record.Kind = c.kind;
    dlg->LoadControls();
    EXPECT_EQ(dlg->KindPage(), c.page);
    for (TPanel* p : {dlg->pnAngle, dlg->pnLevel, dlg->pnLabel}) EXPECT_EQ(p->Visible(), p == c.shown);
    EXPECT_EQ(dlg->lmh->Visible(), c.page == 0);
    EXPECT_EQ(dlg->tbMarks[0]->Visible(), c.page <= 1);
    EXPECT_EQ(dlg->pscMain->Visible(), c.page <= 1);
    EXPECT_EQ(dlg->cbValue->Visible(), c.page != 3);
    EXPECT_EQ(dlg->Memo1->Visible(), c.page == 3);
  }

  // Angle: radial text, a new tick size; an empty gap stays as it was.
  dlg->Record = Db().Dimensions().Styles[2];
  dlg->Record.Kind = dkAngle;
  dlg->Record.Gap = kDimSingleMixed;
  dlg->LoadControls();
  EXPECT_EQ(dlg->lmdsz->Text(), "");
  dlg->rbRadialSz->SetChecked(true);
  dlg->lmhsz->SetText("4");
  dlg->StoreControls();
  EXPECT_EQ(Val(dlg->Record.LabelOrientation), 4);
  EXPECT_FLOAT_EQ(Val(dlg->Record.TickSize), 0.004f);
  EXPECT_EQ(Val(dlg->Record.Gap), kDimSingleMixed);
  dlg->lmhsz->SetText("0");
  EXPECT_EQ(dlg->Invalid(), dlg->lmhsz);

  // Level: the plan mark's page shows the elevation symbol of its style;
  // both are edited, the default keeps the other one too.
  TDimensionRec keptDefault{};
  Db().Dimensions().GetDefaultStyle(4, keptDefault);
  Db().Dimensions().Styles[4].Mark = 15;
  dlg->Record = Db().Dimensions().Styles[3];
  dlg->Record.Kind = dkPlanLevel;
  dlg->Record.Mark = 10;
  dlg->LoadControls();
  EXPECT_TRUE(dlg->tbPlanMarks[1]->Down());
  EXPECT_TRUE(dlg->tbElevationMarks[1]->Down());
  dlg->tbElevationMarks[3]->SetDown(true);
  dlg->rbMagasPlusz->SetChecked(true);
  dlg->lmMagash->SetText("");
  EXPECT_EQ(dlg->Invalid(), dlg->lmMagash);
  dlg->lmMagash->SetText("5");
  EXPECT_EQ(dlg->Invalid(), nullptr);
  dlg->cbDef->SetChecked(true);
  dlg->StoreControls();
  dlg->cbDef->SetChecked(false);
  EXPECT_EQ(Val(dlg->Record.Kind), dkPlanLevel);
  EXPECT_EQ(Val(dlg->Record.Mark), 10);
  EXPECT_EQ(Val(dlg->ElevationLevel.Kind), dkElevationLevel);
  EXPECT_EQ(Val(dlg->ElevationLevel.Mark), 17);
  EXPECT_EQ(Val(dlg->ElevationLevel.LabelPos), 1);
  EXPECT_FLOAT_EQ(Val(dlg->ElevationLevel.TickSize), 0.005f);
  TDimensionRec saved{};
  Db().Dimensions().GetDefaultStyle(4, saved);
  EXPECT_EQ(Val(saved.Mark), 17) << "the other symbol saved with the default";
  Db().Dimensions().SaveLevelSymbol(4, keptDefault);

  // Label: frame, alignment, background and lines; "all" restyles every
  // annotation but leaves their texts.
  TDimensionRec other = Db().Dimensions().Styles[5];
  other.Kind = dkAnnotation;
  other.Mark = 21;
  Db().Dimensions().AddDimension(other, "Font\r\nKept text");
  dlg->Record = other;
  dlg->Record.LabelOrientation = 7;
  dlg->Record.ShowUnit = 1;
  dlg->TextLines = {"First", "Second"};
  dlg->LoadControls();
  EXPECT_TRUE(dlg->tbBox->Down());
  EXPECT_TRUE(dlg->btnCenter->Down());
  EXPECT_TRUE(dlg->tbTransparent->Down());
  EXPECT_EQ(dlg->Memo1->Lines()->Count(), 2);
  dlg->tbNone->SetDown(true);
  dlg->btnLR->SetDown(true);
  dlg->tbOpaque->SetDown(true);
  dlg->Memo1->Lines()->Clear();
  dlg->Memo1->Lines()->Add("Only");
  dlg->cbAll->SetChecked(true);
  dlg->StoreControls();
  dlg->cbAll->SetChecked(false);
  EXPECT_EQ(Val(dlg->Record.Mark), 19);
  EXPECT_EQ(Val(dlg->Record.LabelOrientation), 0);
  EXPECT_EQ(Val(dlg->Record.ShowUnit), 0);
  EXPECT_EQ(dlg->TextLines, std::vector<std::string>{"Only"});
  TDimensionRec applied{};
  Db().Dimensions().GetDimension(1, applied);
  EXPECT_EQ(Val(applied.Mark), 19);
  EXPECT_EQ(Db().Dimensions().GetText(1), "Font\r\nKept text");
  dlg->TextLines = {""};
  dlg->LoadControls();
  EXPECT_EQ(dlg->Memo1->Lines()->Count(), 0) << "a bare line break shows empty";
  dlg->Free();
}

// The label page: the font box applies the font and colour to every label of
// the kind, the default box keeps the font under the kind's settings key and
// the defaults button brings the default label font back; the edit of
// selected labels shows the lines without the window's scope boxes.
TEST_F(DimensionToolTest, TheLabelPagesFontAndTheEditOfLabels) {
  TDBDimensionObj& dims = Db().Dimensions();
  for (const char* text : {"First", "Second"}) {
    TDimensionRec r = dims.Styles[5];
    r.Kind = dkAnnotation;
    dims.AddDimension(r, std::string("Font\r\n") + text);
  }
  auto* dlg = NewForm<TfrmKottaPar>(form);
  dlg->Table = &dims;
  dlg->StyleIndex = 5;
  dlg->Record = dims.Styles[5];
  dlg->Record.Kind = dkAnnotation;
  dlg->Record.Color = 0x0000FF;
  dlg->LoadControls();
  ASSERT_TRUE(dlg->cbFontAll->Visible());
  dlg->LabelFont.Size = 14;
  dlg->LabelFont.Name.Set("DejaVu Serif");
  dlg->FontChosen = true;
  dlg->cbFontAll->SetChecked(true);
  dlg->cbDef->SetChecked(true);
  dlg->StoreControls();
  for (int64_t i = 1; i <= 2; ++i) {
    TFontDef f{};
    dims.GetLabelFont(i, f);
    EXPECT_EQ(Val(f.Size), 14) << i;
    EXPECT_EQ(f.Name.Get(), "DejaVu Serif") << i;
    TDimensionRec r{};
    dims.GetDimension(i, r);
    EXPECT_EQ(Val(r.Color), 0x0000FF) << i;
  }
  TFontSetting kept;
  ProgramSettings->ReadFont("DimensionSymbols", "AnnotationFont", kept);
  EXPECT_EQ(kept.name, "DejaVu Serif");
  EXPECT_EQ(kept.size, 14);
  dlg->FontChosen = false;
  dlg->RestoreDefaults();
  EXPECT_EQ(Val(dlg->LabelFont.Size), Val(dims.DefaultLabelFont.Size));
  EXPECT_TRUE(dlg->FontChosen);
  dlg->Free();

  // The edit of the selected labels: the common lines in the memo, the
  // window's boxes hidden, the changed lines handed back.
  std::vector<bool> boxes;
  std::vector<std::string> lines;
  TDimensionEditValues v;
  v.StyleKind = dkAnnotation;
  v.Rec = dims.Styles[5];
  v.Rec.Kind = dkAnnotation;
  v.Texts = "Line one\r\nLine two";
  TTestResponder responder;
  responder.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmKottaPar*>(&f);
    if (!d) return int(mrCancel);
    boxes = {d->cbAll->Visible(), d->cbDef->Visible(), d->cbFontAll->Visible()};
    for (int i = 0; i < d->Memo1->Lines()->Count(); ++i) lines.push_back(d->Memo1->Lines()->Strings(i));
    d->Memo1->Lines()->Clear();
    d->Memo1->Lines()->Add("Changed");
    return int(mrOk);
  };
  EXPECT_TRUE(TfrmKottaPar::EditValues(form, v));
  EXPECT_EQ(boxes, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(lines, (std::vector<std::string>{"Line one", "Line two"}));
  EXPECT_EQ(v.Texts, "Changed");
}
