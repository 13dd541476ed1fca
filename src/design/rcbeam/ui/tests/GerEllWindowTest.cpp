// The beam reinforcement window on an analysed frame: it opens only on a
// chain of selected beams, the tools that come later are shown disabled in
// one place, the parameters go to every line of the chain on OK and Cancel
// gives each line back its own parameters (a line without any gets none),
// the picture keeps the panel's proportions on a printable page, and the
// cursor adapter reads the window's settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/rcbeam/ui/GerEllPanel.h"
#include "design/rcbeam/ui/GerEllViewInfo.h"
#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "design/rcbeam/ui/GerEllRajz.h"
#include "design/rcbeam/ui/frGerEll.h"
#include "design/rcbeam/ui/tests/GerEllModels.h"
#include "loads/data/DesignFormulas.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DesignCodeTable.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/gdi/Metafile.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TestResponder.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/frKoord.h"
#include "ui/views/TaskObj.h"

namespace {

// A recognisable parameter record: every byte the same.
TBeamDesignRec Filled(uint8_t b) {
  TBeamDesignRec r;
  std::memset(r.Bytes, b, sizeof r.Bytes);
  return r;
}

bool Same(const TBeamDesignRec& a, const TBeamDesignRec& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class GerEllWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TKorvDataBase& db = m.db;
    db.SetDesignCode(2);
    analysed::BuildFrame(db);
    ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
    errors.clear();
    warnings.clear();
    ShowErrorProc = [](const std::string& text) { errors.push_back(text); };
    ShowWarningProc = [](const std::string& text, int32_t) { warnings.push_back(text); };
  }
  void TearDown() override {
    if (window) window->Free();
    ShowErrorProc = nullptr;
    ShowWarningProc = nullptr;
  }
  // Beams 1 and 2 (0-3-6 along x) selected.
  void SelectChain() {
    for (int32_t l : {1, 2}) m.db.Lines().SetFlag(l, kFlagsSelected, true);
  }
  TfrmGerEll& Open() {
    window = NewForm<TfrmGerEll>(nullptr, &m.db);
    window->Show();
    return *window;
  }
  // The window's close as its modal loop ends it.
  void CloseWith(int32_t result) {
    window->SetModalResult(result);
    window->Close();
  }
  void GiveParameters(const TBeamDesignRec& rec) {
    window->Dialogs.Parameters = [rec](TBeamDesignRec& r) {
      r = rec;
      return true;
    };
    ASSERT_TRUE(window->acGerParaExecute());
  }
  bool Has(int32_t line) const { return m.db.Lines().HasBeamDesignParams(line); }
  TBeamDesignRec Stored(int32_t line) const {
    TBeamDesignRec r;
    m.db.Lines().GetBeamDesignParams(line, r);
    return r;
  }

  static inline std::vector<std::string> errors, warnings;
  analysed::TAnalysedModel m;
  TTestResponder responder;
  TfrmGerEll* window = nullptr;
};

TEST_F(GerEllWindowTest, WithoutAChainTheErrorBoxShowsAndTheWindowDoesNot) {
  // Nothing selected: no chain.
  bool shown = false;
  responder.OnShowModal = [&shown](TForm&) {
    shown = true;
    return mrOk;
  };
  EXPECT_EQ(ShowBeamWindow(&m.db), mrNone);
  EXPECT_FALSE(shown);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], ProgramText(1538) + "|" + ProgramText(1539) + "\r\n" + ProgramText(1540));
  EXPECT_EQ(GerEllWindow(), nullptr) << "the window is freed and its reference cleared";
}

TEST_F(GerEllWindowTest, TheWindowOpensOnTheChainWithTheLaterToolsDisabled) {
  SelectChain();
  TfrmGerEll& w = Open();
  EXPECT_EQ(GerEllWindow(), &w);
  ASSERT_TRUE(w.ChainLoaded);
  EXPECT_EQ(w.ChainLines, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(w.Caption(), ProgramText(4907) + " - " + CodeLongName(2));
  EXPECT_TRUE(w.acGerPara->Enabled());
  EXPECT_TRUE(w.acCopy->Enabled()) << "the clipboard copy does not wait for the print composer";
  for (const char* later : {"acTablazat", "acTablazatKivonat", "acKijeloles", "acSelectAll"}) {
    ASSERT_NE(w.LaterAction(later), nullptr) << later;
    EXPECT_FALSE(w.LaterAction(later)->Enabled()) << later;
  }
  // The display and service dialogs are there.
  for (const char* built : {"acAbrazolas", "acSzerviz"}) {
    ASSERT_NE(w.LaterAction(built), nullptr) << built;
    EXPECT_TRUE(w.LaterAction(built)->Enabled()) << built;
  }
  EXPECT_TRUE(w.acNyomtat->Enabled()) << "printing does not wait for a design";
  EXPECT_EQ(w.DiagramSign, 1);
  EXPECT_EQ(w.BendingPlane, 1);
  EXPECT_TRUE(errors.empty());
}

// Cancel after changing the parameters twice: each line holds what it held
// at opening, and a line that had no record of its own still has none.
TEST_F(GerEllWindowTest, CancelGivesEachLineItsOwnParametersOfTheOpening) {
  SelectChain();
  const TBeamDesignRec own = Filled(7);
  m.db.Lines().SetBeamDesignParams(2, own);
  ASSERT_FALSE(Has(1));
  Open();
  GiveParameters(Filled(1));
  EXPECT_TRUE(Same(Stored(1), Filled(1)));
  EXPECT_TRUE(Same(Stored(2), Filled(1))) << "OK of the dialog writes every line";
  GiveParameters(Filled(2));
  CloseWith(mrCancel);
  EXPECT_FALSE(Has(1)) << "a line without parameters gets none from a cancelled window";
  EXPECT_TRUE(Same(Stored(2), own)) << "not the first line's";
}

TEST_F(GerEllWindowTest, OkKeepsTheParametersOnEveryLine) {
  SelectChain();
  m.db.Lines().SetBeamDesignParams(1, Filled(9));
  Open();
  EXPECT_TRUE(Same(window->Params, Filled(9))) << "the window starts from the first line's record";
  GiveParameters(Filled(3));
  CloseWith(mrOk);
  for (int32_t l : {1, 2}) {
    EXPECT_TRUE(Has(l)) << l;
    EXPECT_TRUE(Same(Stored(l), Filled(3))) << l;
  }
}

TEST_F(GerEllWindowTest, ACancelledParametersDialogChangesNothing) {
  SelectChain();
  Open();
  window->Dialogs.Parameters = [](TBeamDesignRec& r) {
    r = Filled(5);
    return false;
  };
  EXPECT_FALSE(window->acGerParaExecute());
  EXPECT_FALSE(Has(1));
  EXPECT_FALSE(Has(2));
}

// The frame is loaded in its own plane (x-z): its moments are those of
// plane 1 (Qz-My). Parameters that choose plane 2 (Qy-Mz) bring that
// plane's forces, which are nought for loads in the x-z plane, before the
// design; choosing plane 1 again brings the moments back.
TEST_F(GerEllWindowTest, AnotherBendingPlaneReloadsThatPlanesForces) {
  SelectChain();
  TfrmGerEll& w = Open();
  const auto largestMoment = [&w] {
    double m = 0;
    const TGerendaRecArr& p = w.Chain->RawPoints;
    for (size_t i = 0; i < p.Count(); ++i)
      for (int32_t c = 1; c <= p.CaseCount(); ++c) m = std::max(m, std::abs(p.At(i, c).M));
    return m;
  };
  ASSERT_EQ(w.BendingPlane, 1);
  const double plane1 = largestMoment();
  // The truss under node 2 carries most of the load; the beams still bend.
  ASSERT_GT(plane1, 0.01);
  TBeamDesignRec rec = w.Params;
  rec.Bytes[45] = 1;
  GiveParameters(rec);
  EXPECT_EQ(w.BendingPlane, 2);
  EXPECT_EQ(w.Chain->BendingPlane, 2);
  EXPECT_LT(largestMoment(), 1e-6 * plane1) << "the forces of plane 2, not those of plane 1";
  rec.Bytes[45] = 0;
  GiveParameters(rec);
  EXPECT_EQ(w.BendingPlane, 1);
  EXPECT_DOUBLE_EQ(largestMoment(), plane1);
}

// While a task holds the stack at the zoom's level 20 no zoom may start:
// the window's zoom-in button stays as it was. Without it the button is
// pressed while the zoom runs and released when it ends.
TEST_F(GerEllWindowTest, ASecondZoomIsRefusedAndItsButtonStaysUp) {
  SelectChain();
  CreateTaskManager();
  TfrmGerEll& w = Open();
  ASSERT_NE(TaskManager->StartLockedTask(std::make_unique<TTaskObj>(kLevelZoom)), nullptr);
  w.Panel->PressViewButton(1);
  EXPECT_FALSE(w.btnNagyit->Down()) << "the level-20 check refuses the second zoom";
  TaskManager->EndTasksFrom(kLevelZoom);
  w.Panel->PressViewButton(1);
  EXPECT_TRUE(w.btnNagyit->Down());
  w.Panel->ReleaseViewButton(1, false);
  EXPECT_FALSE(w.btnNagyit->Down());
  window->Free();
  window = nullptr;
  FreeTaskManager();
}

// Failure is not success: a design the code refuses ends with its code,
// reaches the model's error event, and takes the result bands off that a
// design before it had shown (the display options back to their defaults).
TEST(GerEllDesignTest, AFailedDesignTakesTheResultBandsOff) {
  analysed::TAnalysedModel m;
  int32_t concrete = 0, steel = 0;
  gerell_test::BuildTwoSpans(m.db, concrete, steel);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  for (int32_t l = 1; l <= 4; ++l) m.db.Lines().SetFlag(l, kFlagsSelected, true);
  std::unique_ptr<TDesignFormulas> saved = ReleaseDesignFormulas();
  InstallBeamDesignFormulas();
  std::vector<int32_t> codes;
  m.db.OnErrorMessage = [&codes](TKorvDataBase*, int32_t code, int32_t, int32_t, const std::string&) {
    codes.push_back(code);
  };
  TTestResponder responder;
  auto* w = NewForm<TfrmGerEll>(nullptr, &m.db);
  ASSERT_TRUE(w->ChainLoaded);
  TBeamDesignRec rec = gerell_test::DesignableRecord(w->Params, concrete, steel);
  w->Dialogs.Parameters = [&rec](TBeamDesignRec& r) {
    r = rec;
    return true;
  };
  ASSERT_TRUE(w->acGerParaExecute());
  EXPECT_EQ(w->DesignCode, 0);
  EXPECT_TRUE(w->Chain->DesignDone);
  EXPECT_TRUE(w->Drawing->DesignResults);
  EXPECT_EQ(w->Drawing->VisibleOptions[kBandLongitudinal], 1) << "the steel band shows after a design";
  EXPECT_TRUE(codes.empty());

  // No stirrup legs: the record is refused before the design.
  TGerParamRec damaged = TGerParamRec::FromModel(rec);
  damaged.SetLegs(0);
  rec = damaged.ToModel();
  ASSERT_TRUE(w->acGerParaExecute());
  EXPECT_NE(w->DesignCode, 0);
  EXPECT_FALSE(w->Chain->DesignDone);
  EXPECT_FALSE(w->Drawing->DesignResults) << "no result bands after a failure";
  EXPECT_EQ(w->Drawing->VisibleOptions, kDefaultBandOptions);
  ASSERT_EQ(codes.size(), 1u) << "the failure reached the model's error event";
  EXPECT_EQ(codes[0], w->DesignCode);
  w->Free();
  InstallDesignFormulas(std::move(saved));
}

// Supports are picked where the drawing placed their symbols, within the
// aura; a point away from every support picks none.
TEST(GerEllSupportTest, ASupportIsPickedAtItsSymbol) {
  analysed::TAnalysedModel m;
  int32_t concrete = 0, steel = 0;
  gerell_test::BuildTwoSpans(m.db, concrete, steel);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  for (int32_t l = 1; l <= 4; ++l) m.db.Lines().SetFlag(l, kFlagsSelected, true);
  TTestResponder responder;
  auto* w = NewForm<TfrmGerEll>(nullptr, &m.db);
  ASSERT_TRUE(w->ChainLoaded);
  w->Show();
  w->Panel->SetBounds(0, 0, 800, 500);
  w->Panel->ZoomAll();
  w->PaintPanel();
  ASSERT_EQ(w->Drawing->SupportRefPoints.size(), 3u) << "x = 0, 4 and 8 are held";
  for (int32_t i = 0; i < 3; ++i) {
    const TGerSupportRefPoint p = w->Drawing->SupportRefPoints[size_t(i)];
    EXPECT_EQ(w->SupportAt(p.X, p.Y), i) << i;
  }
  // A quarter of the first span along, far from the supports.
  const double x0 = w->Drawing->SupportRefPoints[0].X, x1 = w->Drawing->SupportRefPoints[1].X;
  EXPECT_EQ(w->SupportAt(x0 + 0.25 * (x1 - x0), w->Drawing->SupportRefPoints[0].Y), -1);
  w->Free();
}

// The picture is the panel's at the scale that fits a 190 x 277 mm page at
// the screen's densities; each side = panel side x scale - 0.5, rounded.
TEST(GerPictureSizeTest, ThePanelFitsThePrintablePage) {
  struct TCase {
    int32_t w, h;
    double dpi;
    int32_t pw, ph;
    double s;
  } cases[] = {
      // W = 190 / 25.4 x 96 = 718.11, H = 277 / 25.4 x 96 = 1046.93;
      // s = min(1046.93 / 400, 718.11 / 800) = 0.89764 (width-bound);
      // 800 s - 0.5 = 717.6 -> 718, 400 s - 0.5 = 358.56 -> 359.
      {800, 400, 96, 718, 359, 0.897638},
      // s = min(1046.93 / 1600, 718.11 / 400) = 0.65433 (height-bound);
      // 400 s - 0.5 = 261.23 -> 261, 1600 s - 0.5 = 1046.43 -> 1046.
      {400, 1600, 96, 261, 1046, 0.654331},
      // At 192 dpi the page has twice the pixels: s = 1.79528,
      // 1436.2 - 0.5 -> 1436 and 718.1 - 0.5 -> 718.
      {800, 400, 192, 1436, 718, 1.795276},
      // A panel without size counts as one pixel: s = 718.11, 717.6 -> 718.
      {0, 0, 96, 718, 718, 718.110236},
  };
  for (const TCase& c : cases) {
    const TGerPictureSize p = GerPictureSize(c.w, c.h, c.dpi, c.dpi);
    EXPECT_EQ(p.Width, c.pw) << c.w << " x " << c.h;
    EXPECT_EQ(p.Height, c.ph) << c.w << " x " << c.h;
    EXPECT_NEAR(p.Scale, c.s, 1e-5) << c.w << " x " << c.h;
  }
}

TEST_F(GerEllWindowTest, TheCopiedPictureHasThePanelsProportions) {
  SelectChain();
  Open();
  window->Panel->SetBounds(0, 0, 800, 400);
  std::unique_ptr<TMetafile> picture = window->MakePicture();
  ASSERT_NE(picture, nullptr);
  const TGerPictureSize size = GerPictureSize(window->Panel->Width(), window->Panel->Height(), 96, 96);
  EXPECT_EQ(picture->Width(), size.Width);
  EXPECT_EQ(picture->Height(), size.Height);
  // The picture names the model's file without its folder.
  EXPECT_NE(picture->Description.find("model.kvs"), std::string::npos) << picture->Description;
  EXPECT_EQ(picture->Description.find('/'), std::string::npos) << picture->Description;
}

TEST_F(GerEllWindowTest, TheCoordinateWindowStaysInsideTheWindow) {
  SelectChain();
  TfrmGerEll& w = Open();
  ASSERT_NE(w.Koord, nullptr);
  EXPECT_FALSE(w.Koord->Visible());
  TRect r;
  w.Koord->GetAllowedRect(r);
  const TRect client = w.ClientRect();
  EXPECT_EQ(r.Left, client.Left + 4);
  EXPECT_EQ(r.Top, client.Top + 4);
  EXPECT_EQ(r.Right, client.Right - 4);
  EXPECT_EQ(r.Bottom, client.Bottom - 4);
  TGerEllKoord loose(nullptr, &w);
  loose.GetAllowedRect(r);
  EXPECT_EQ(r.Right - r.Left, 0) << "no parent: an empty rectangle";
}

// The program's coordinate window steps aside while the window is open and
// is current and shown again when it has gone.
TEST_F(GerEllWindowTest, TheProgramsCoordinateWindowComesBackAsItWasShown) {
  SelectChain();
  auto* program = NewForm<TfrmKoord>(nullptr);
  program->Show();
  TKoordObj* programKoord = CoordWindow;
  ASSERT_NE(programKoord, nullptr);
  TfrmGerEll& w = Open();
  EXPECT_FALSE(program->Visible());
  EXPECT_EQ(CoordWindow, &w.Koord->Koord()) << "the window's own is the program's meanwhile";
  window->Free();
  window = nullptr;
  EXPECT_EQ(CoordWindow, programKoord);
  EXPECT_TRUE(program->Visible());
  program->Free();
}

TEST_F(GerEllWindowTest, TheCursorAdapterReadsTheWindowsSettings) {
  TGerEllViewInfo info;
  EXPECT_FALSE(info.IsValid()) << "no window";
  EXPECT_EQ(info.SupportAt(0, 0), -1);
  TCursorViewRec untouched;
  untouched.Aura = 77;
  info.Fill(untouched);
  EXPECT_EQ(untouched.Aura, 77) << "without a window the record stays as it was";

  SelectChain();
  TfrmGerEll& w = Open();
  TViewSettingsRec s;
  DefaultViewSettingsB(s);
  s.SnapRadius = 6;
  s.CursorStep[1] = 0.25;
  s.CursorStep[2] = std::numeric_limits<double>::quiet_NaN();
  w.SetServiceSettings(s);
  ASSERT_TRUE(info.IsValid());
  TCursorViewRec rec;
  info.Fill(rec);
  EXPECT_EQ(rec.ViewKind, kViewYZ);
  EXPECT_EQ(rec.HorzAxis, 2);
  EXPECT_EQ(rec.VertAxis, 3);
  EXPECT_EQ(rec.DepthAxis, 1);
  EXPECT_EQ(rec.Aura, 6);
  EXPECT_EQ(rec.ViewControl, w.Panel);
  EXPECT_DOUBLE_EQ(rec.GridSteps[1], 0.25);
  TViewSettingsRec d;
  DefaultViewSettingsB(d);
  const double fallback = d.CursorStep[2];
  EXPECT_DOUBLE_EQ(rec.GridSteps[2], fallback) << "a step that is not a number takes the default";
}

}  // namespace
