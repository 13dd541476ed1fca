// The nonlinear function diagram window on a hand-made snap-through of a
// shallow two-bar truss, written straight into the model's result file: the
// dialog's OK gathers the stored increments with their axis captions, Cancel
// leaves the diagram, a pick closes the window and brings the dialog back
// with the picked place; the window keeps its aspect and its 640 x 480
// minimum, a slider dragged with the mouse moves its readouts, Ctrl+C alone
// copies, the metafile fits the page in the draw box's proportions and
// copying leaves the screen as it was, and the print dialog draws the open
// window. Pictures of the window on an X display are written beside the
// build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "diagrams/FunctionWindowCore.h"
#include "diagrams/ui/DiagramSources.h"
#include "diagrams/ui/frmNemLinFuggvAbr.h"
#include "graphics/devices/DevWPnl.h"
#include "graphics/drawing/StdDrawing.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/SysClipboard.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestResponder.h"
#include "reports/DrawingPrintDialog.h"
#include "reports/DrawingSources.h"
#include "results/store/KvEredmFile.h"
#include "ui/controls/DrawBox.h"

namespace {

constexpr int32_t kNlwIncrements = 25, kNlwApex = 2;
constexpr double kNlwRise = 0.2;  // m

// The load factor of a shallow two-bar truss whose apex has gone down u
// times its rise: 3 sqrt(3) / 2 u (u - 1) (u - 2), 1 at the limit point
// u = 1 - 1 / sqrt(3); it falls to 0 at u = 1 (the bars flat) and rises
// again past u = 2 (the mirrored shape).
double NlwFactor(double u) { return 1.5 * std::sqrt(3.0) * u * (u - 1) * (u - 2); }

// Increment i moves the apex down by 0.1 i rises.
double NlwApexZ(int32_t i) { return -0.1 * i * kNlwRise; }

void NlwPut(std::vector<uint8_t>& b, const void* p, size_t n) {
  const auto* c = static_cast<const uint8_t*>(p);
  b.insert(b.end(), c, c + n);
}

TAzonositasRec NlwNode(int32_t n) {
  TAzonositasRec h = EmptyHit();
  h.Kind = qoNode;
  h.Index = n;
  return h;
}

// Function 1: the load factor against the apex's vertical displacement;
// function 2: the increment number against the load factor.
TCurveRequest NlwSnapThrough(bool second) {
  TCurveRequest q;
  q.Axes[caX1] = {EmptyHit(), kCurveLoadFactor, 0, ""};
  q.Axes[caY1] = {NlwNode(kNlwApex), 3, kNlwApex, "2"};
  q.Axes[caX2] = {EmptyHit(), kCurveIncrementNumber, 0, ""};
  q.Axes[caY2] = {EmptyHit(), kCurveLoadFactor, 0, ""};
  q.Function1Valid = q.Show1 = true;
  q.Function2Valid = q.Show2 = second;
  return q;
}

// Nodes 1 (0, 0, 0), 2 (2, 0, 0.2) and 3 (4, 0, 0); one nonlinear case of
// kNlwIncrements increments, its load factors and node displacements
// written as an analysis stores them.
struct NonlinearWindowModel : ::testing::Test {
  TKorvDataBase model;
  TfrmNemLinFuggvAbr* w = nullptr;
  TUnitSystem units = CurrentUnits;

  void SetUp() override {
    OpenTextTables();
    ApplyColorScheme(0, 0);
    CreateQuantityObjects();
    // The units the program shows after start-up.
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    model.Create();
    for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{2, 0, kNlwRise}, TVector3{4, 0, 0}})
      model.Nodes().AddNode(p, 0, false, 0);
    std::vector<uint8_t> index, params(rblk::kParamBytes, 0), steps, disp;
    const int32_t first = 1, count = kNlwIncrements, caseId = 1;
    NlwPut(index, &first, 4);
    NlwPut(index, &count, 4);
    std::memcpy(&params[rblk::kParamCaseId], &caseId, 4);
    for (int32_t i = 1; i <= kNlwIncrements; ++i) {
      std::vector<uint8_t> step(rblk::kStepBytes, 0);
      const double factor = NlwFactor(0.1 * i);
      std::memcpy(&step[8], &factor, 8);
      steps.insert(steps.end(), step.begin(), step.end());
      for (int32_t node = 1; node <= 3; ++node) {
        const float d[6] = {0, 0, node == kNlwApex ? float(NlwApexZ(i)) : 0.0f, 0, 0, 0};
        NlwPut(disp, d, sizeof d);
      }
    }
    TPackedFile& f = *model.ResultFile();
    f.WriteBlock(rblk::kResultIndexII, index.data(), int32_t(index.size()));
    f.WriteBlock(rblk::kNonlinearParams, params.data(), int32_t(params.size()));
    f.WriteBlock(rblk::kStepsII, steps.data(), int32_t(steps.size()));
    f.WriteBlock(rblk::kNodeDisplacementsII, disp.data(), int32_t(disp.size()));
    model.CreateResultSets();
    NonlinearDiagramCurves().Clear();
  }
  void TearDown() override {
    if (w) w->Free();
    EXPECT_EQ(NonlinearDiagramWindow, nullptr);
    NonlinearWindowHooks = TNonlinearWindowHooks{};
    NonlinearDiagramCurves().Clear();
    FreeQuantityObjects();
    CurrentUnits = units;
    CloseTextTables();
  }

  void OpenWindow() {
    w = NewForm<TfrmNemLinFuggvAbr>(nullptr);
    w->Open(model, 1);
  }
  // The dialog answers OK with the request.
  void AnswerOk(const TCurveRequest& q) {
    NonlinearWindowHooks.ShowParameters = [q](TfrmNemLinFuggvAbr&, TNlParameterExchange& x) {
      x.DialogState = kNlStateOk;
      x.Request = q;
    };
  }
  void Gather(bool second) {
    AnswerOk(NlwSnapThrough(second));
    w->tbABfgvClick();
  }
  // The screen picture drawn anew, sampled.
  std::vector<TColor> Screen() {
    w->Drawing->Rebuild = true;
    w->dbDraw();
    return Sampled();
  }
  std::vector<TColor> Sampled() const {
    const TBitmap& b = w->Picture();
    std::vector<TColor> pixels;
    for (int32_t y = 0; y < b.Height(); y += 5)
      for (int32_t x = 0; x < b.Width(); x += 5) pixels.push_back(b.Pixel(x, y));
    return pixels;
  }
};

// The apex's z where the load factor crosses f on each segment of the
// stored path behind the origin, in the path's order.
std::vector<double> NlwCrossings(double f) {
  std::vector<double> out;
  double x0 = 0, y0 = 0;
  for (int32_t i = 1; i <= kNlwIncrements; ++i) {
    const double x1 = NlwFactor(0.1 * i), y1 = NlwApexZ(i);
    if ((x0 - f) * (x1 - f) <= 0 && x0 != x1) out.push_back(y0 + (f - x0) / (x1 - x0) * (y1 - y0));
    x0 = x1, y0 = y1;
  }
  return out;
}

TEST_F(NonlinearWindowModel, OkGathersTheStoredIncrementsWithTheirAxisCaptions) {
  OpenWindow();
  EXPECT_EQ(w->Caption(), ProgramText(4133));
  EXPECT_EQ(w->DiagramState, kNlStateIdle);
  Gather(true);
  EXPECT_EQ(w->DiagramState, kNlStateOk);
  const TNonlinearCurves& c = NonlinearDiagramCurves();
  ASSERT_EQ(c.Points1.size(), size_t(kNlwIncrements) + 1);
  ASSERT_EQ(c.Points2.size(), size_t(kNlwIncrements) + 1);
  for (int32_t i = 1; i <= kNlwIncrements; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(c.Points1[size_t(i)].X, float(NlwFactor(0.1 * i)));
    EXPECT_FLOAT_EQ(c.Points1[size_t(i)].Y, float(NlwApexZ(i)));
    EXPECT_FLOAT_EQ(c.Points2[size_t(i)].X, float(i));
  }
  // Down to -1 past the flat bars and up to 4.87 on the mirrored shape.
  EXPECT_NEAR(c.X1Min, NlwFactor(1.6), 1e-6);
  EXPECT_NEAR(c.X1Max, NlwFactor(2.5), 1e-5);
  EXPECT_EQ(w->Drawing->Captions[caX1], "Load factor");
  EXPECT_EQ(w->Drawing->Captions[caY1].rfind("eZ [", 0), 0u) << w->Drawing->Captions[caY1];
  EXPECT_EQ(w->Drawing->Captions[caX2], "Increment number");
  EXPECT_EQ(w->Drawing->Captions[caY2], "Load factor");
  EXPECT_EQ(CurveComponentCaption(9).rfind("Nx [", 0), 0u);
  EXPECT_EQ(CurveComponentCaption(80), "");
}

TEST_F(NonlinearWindowModel, CancelLeavesTheDiagramAsItWas) {
  OpenWindow();
  Gather(true);
  const std::vector<TColor> before = Screen();
  const TFv points = NonlinearDiagramCurves().Points1;
  NonlinearWindowHooks.ShowParameters = [](TfrmNemLinFuggvAbr&, TNlParameterExchange& x) {
    // The dialog comes with the choices of the last OK.
    EXPECT_EQ(x.DialogState, kNlStateOk);
    EXPECT_EQ(x.Saved[caY1].Node, kNlwApex);
    EXPECT_EQ(x.Saved[caY1].Component, 3);
    x.DialogState = kNlStateIdle;
  };
  w->tbABfgvClick();
  EXPECT_EQ(w->DiagramState, kNlStateIdle);
  EXPECT_EQ(NonlinearDiagramCurves().Points1.size(), points.size());
  EXPECT_EQ(Screen(), before);
}

// After an OK, a pick whose dialog is cancelled shows the curves of the OK
// again, as they were.
TEST_F(NonlinearWindowModel, APickCancelledAfterAnOkLeavesTheCurvesShown) {
  OpenWindow();
  Gather(true);
  const std::vector<TColor> before = Screen();
  NonlinearWindowHooks.ShowParameters = [](TfrmNemLinFuggvAbr&, TNlParameterExchange& x) {
    x.DialogState = x.DialogState == kNlStatePick ? kNlStateIdle : kNlStatePick;
    x.PickSlot = 'b';
    x.PickComponent = 3;
  };
  w->Show();
  Application->ProcessMessages();
  w->tbABfgvClick();
  EXPECT_EQ(w->DiagramState, kNlStatePick);
  EXPECT_FALSE(w->Visible()) << "closed for the pick";
  w->PickResult = TCurveAxisChoice{NlwNode(kNlwApex), 0, kNlwApex, "2"};
  w->Show();
  Application->ProcessMessages();  // the dialog comes back, and is cancelled
  EXPECT_EQ(w->DiagramState, kNlStateIdle);
  EXPECT_TRUE(NonlinearDiagramCurves().Shown1);
  EXPECT_TRUE(NonlinearDiagramCurves().Shown2);
  EXPECT_EQ(Screen(), before);
}

// A window opened on another model shows nothing of the last one's diagram.
TEST_F(NonlinearWindowModel, AnotherModelShowsNoneOfTheLastDiagram) {
  OpenWindow();
  Gather(true);
  w->Free();
  w = nullptr;
  TKorvDataBase other;
  other.Create();
  w = NewForm<TfrmNemLinFuggvAbr>(nullptr);
  w->Open(other, 1);
  w->Show();
  Application->ProcessMessages();
  const TNonlinearCurves& c = NonlinearDiagramCurves();
  EXPECT_FALSE(c.Shown1);
  EXPECT_FALSE(c.Shown2);
  EXPECT_FALSE(c.HasSaved);
  Screen();
  EXPECT_EQ(w->Drawing->Readouts1.size(), 0u);
  w->Free();
  w = nullptr;
}

// The dialog asks for X1's node; the window closes, the pick runs, the
// window comes back and the dialog with it, holding the picked node; its
// OK draws the curves and ends the loop.
TEST_F(NonlinearWindowModel, APickClosesTheWindowAndBringsTheDialogBackWithThePlace) {
  TTestResponder responder;
  std::vector<uint8_t> states;
  NonlinearWindowHooks.ShowParameters = [&](TfrmNemLinFuggvAbr&, TNlParameterExchange& x) {
    states.push_back(x.DialogState);
    if (x.DialogState != kNlStatePick) {
      x.DialogState = kNlStatePick;
      x.PickSlot = 'b';
      x.PickComponent = 3;
      return;
    }
    EXPECT_EQ(x.PickSlot, 'b');
    EXPECT_EQ(x.Picked.Node, kNlwApex);
    EXPECT_EQ(+x.Picked.Hit.Index, kNlwApex);
    TCurveRequest q = NlwSnapThrough(false);
    q.Axes[caY1] = x.Picked;
    q.Axes[caY1].Component = 3;
    x.DialogState = kNlStateOk;
    x.Request = q;
  };
  int32_t showings = 0;
  responder.OnShowModal = [&](TForm& f) {
    auto* win = dynamic_cast<TfrmNemLinFuggvAbr*>(&f);
    if (!win) return int(mrCancel);
    ++showings;
    Application->ProcessMessages();  // the showing's own message reopens the dialog after a pick
    if (showings == 1) win->tbABfgv->Click();
    return win->ModalResult() != mrNone ? win->ModalResult() : int(mrOk);
  };
  std::vector<int32_t> picked;
  const bool shown = ShowNonlinearFunctionWindow(model, 1, [&](int32_t component) {
    picked.push_back(component);
    return TCurveAxisChoice{NlwNode(kNlwApex), 0, kNlwApex, "2"};
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(showings, 2);
  EXPECT_EQ(picked, std::vector<int32_t>{3});
  EXPECT_EQ(states, (std::vector<uint8_t>{kNlStateIdle, kNlStatePick}));
  EXPECT_EQ(NonlinearDiagramCurves().Points1.size(), size_t(kNlwIncrements) + 1);
  EXPECT_FALSE(ShowNonlinearFunctionWindow(model, 99, {})) << "no nonlinear case holds result 99";
}

// Smaller than 640 x 480 it grows to the smallest size of its aspect; a
// drag of one edge takes the other along.
TEST_F(NonlinearWindowModel, TheWindowKeepsItsAspectAndItsSmallestSize) {
  OpenWindow();
  const double aspect = w->AspectRatio;
  EXPECT_NEAR(aspect, 637.0 / 460.0, 1e-6);
  EXPECT_GE(w->Width(), 640);
  EXPECT_GE(w->Height(), 480);
  w->SetBounds(0, 0, 300, 200);
  EXPECT_GE(w->Width(), 640);
  EXPECT_EQ(w->Height(), 480) << "the height governs at this aspect";
  EXPECT_NEAR(double(w->Width()) / w->Height(), aspect, 0.005);
  w->SetWidth(900);
  EXPECT_EQ(w->Height(), int32_t(std::lround(900 / aspect)));
  w->SetHeight(700);
  EXPECT_EQ(w->Width(), int32_t(std::lround(700 * aspect)));
  EXPECT_EQ(w->db->Width(), w->ClientWidth());
  EXPECT_EQ(w->db->Height(), w->ClientHeight() - w->Panel1->Height());
}

// Print, copy and the report's picture show glyphs of their own; the curves
// button, which has none, shows its caption.
TEST_F(NonlinearWindowModel, TheToolsShowGlyphsAndTheCurvesButtonItsCaption) {
  OpenWindow();
  EXPECT_FALSE(w->ToolBar1->ShowCaptions());
  int previous = -1;
  for (TAction* a : {w->acPrintGraph, w->acCopyGraph, w->acDokFoto}) {
    TBitmap glyph;
    ASSERT_TRUE(w->ImageList1->GetBitmap(a->ImageIndex(), &glyph)) << a->Name() << " has no glyph";
    EXPECT_EQ(glyph.Width(), 22) << a->Name();
    EXPECT_GT(a->ImageIndex(), previous) << a->Name() << " shares a glyph";
    previous = a->ImageIndex();
  }
  EXPECT_EQ(w->tbNyomtat->ImageIndex(), w->acPrintGraph->ImageIndex());
  EXPECT_EQ(w->tbABfgv->ImageIndex(), -1);
  EXPECT_EQ(w->tbABfgv->Caption(), "ABfgv");
}

TEST_F(NonlinearWindowModel, OnlyCtrlCCopies) {
  OpenWindow();
  Gather(true);
  w->Show();
  const uint16_t png = sys::RegisterClipboardFormat("image/png");
  struct TKeyCase {
    TShiftState shift;
    bool copies;
  };
  for (const TKeyCase& k : {TKeyCase{ssCtrl, true}, {ssCtrl | ssShift, false}, {ssCtrl | ssAlt, false}, {0, false}}) {
    SCOPED_TRACE(k.shift);
    sys::EmptyClipboard();
    SendKey(w, 'C', k.shift);
    EXPECT_EQ(sys::ClipboardHasFormat(png), k.copies);
  }
}

// The grip of function 1's slider dragged to another column: the slider
// stands at the column's load factor and reads the three branches there.
TEST_F(NonlinearWindowModel, ASliderDraggedWithTheMouseMovesItsReadouts) {
  OpenWindow();
  Gather(false);
  w->Show();
  ASSERT_TRUE(WaitUntilShown(w));
  Screen();
  TIgeRajz& d = *w->Drawing;
  ASSERT_EQ(d.Readouts1.size(), 1u) << "in the middle of its data it stands on the mirrored branch alone";
  const TNonlinearCurves& c = NonlinearDiagramCurves();
  const double perPixel = (double(c.X1Max) - c.X1Min) / (d.PixelRight - d.PixelLeft);
  const int32_t target = d.PixelLeft + int32_t(std::lround((0.5 - c.X1Min) / perPixel));
  const int32_t x = d.Hot1X, y = d.Hot1Y;
  SendMouseMove(w->db, x, y);
  EXPECT_EQ(w->db->Cursor(), crSizeWE);
  SendMouseDown(w->db, TMouseButton::mbLeft, x, y);
  SendMouseMove(w->db, x - 5, y, ssLeft);
  SendMouseMove(w->db, target, y, ssLeft);
  SendMouseUp(w->db, TMouseButton::mbLeft, target, y);
  Application->ProcessMessages();
  Screen();
  EXPECT_NEAR(d.Slider1X, c.X1Min + (target - d.PixelLeft) * perPixel, 1e-5);
  const std::vector<double> z = NlwCrossings(d.Slider1X);
  ASSERT_EQ(z.size(), 3u);
  ASSERT_EQ(d.Readouts1.size(), 3u);
  // Within two world units of a point a readout takes the point's value.
  for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(d.Readouts1[k].Y, z[k], 1e-3) << k;
  EXPECT_GT(d.Readouts1[0].Y, d.Readouts1[1].Y);
  EXPECT_GT(d.Readouts1[1].Y, d.Readouts1[2].Y);
}

TEST_F(NonlinearWindowModel, TheMetafileFitsThePageAndCopyingTwiceLeavesTheScreen) {
  OpenWindow();
  Gather(true);
  // Made with an 800 x 600 diagram under its 37-pixel tool bar.
  w->AspectRatio = 800.0f / 637.0f;
  w->SetBounds(0, 0, 800, 637);
  ASSERT_EQ(w->db->Width(), 800);
  ASSERT_EQ(w->db->Height(), 600);
  ASSERT_EQ(w->db->DrCanvas().PixelsPerInchX, 96);
  const std::vector<TColor> before = Screen();
  std::unique_ptr<TMetafile> m = w->MakeMetafile();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Width(), 718);  // 800 x min(277 / 25.4 x 96 / 600, 190 / 25.4 x 96 / 800) = 800 x 0.8976
  EXPECT_EQ(m->Height(), 538);
  EXPECT_EQ(Sampled(), before);

  const uint16_t png = sys::RegisterClipboardFormat("image/png");
  std::vector<uint8_t> first, second;
  w->acCopyGraphExecute();
  ASSERT_TRUE(sys::GetClipboardData(png, first));
  w->acCopyGraphExecute();
  ASSERT_TRUE(sys::GetClipboardData(png, second));
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  EXPECT_EQ(Sampled(), before);
  EXPECT_EQ(Screen(), before);

  // Played at its own size: the frame 2 pixels inside the right edge.
  TBitmap played(m->Width(), m->Height());
  played.Canvas().Brush.Color = clWhite;
  played.Canvas().FillRect(TRect{0, 0, played.Width(), played.Height()});
  m->Play(played.Canvas(), TRect{0, 0, played.Width(), played.Height()});
  const TColor frame = DrawColor(68) & 0xFFFFFF;
  const int32_t mid = played.Height() / 2, right = played.Width() - 1;
  bool framed = false;
  for (int32_t px = right - 3; px <= right - 1; ++px) framed = framed || (played.Canvas().Pixel(px, mid) & 0xFFFFFF) == frame;
  EXPECT_TRUE(framed);
  EXPECT_NE(played.Canvas().Pixel(right, mid) & 0xFFFFFF, frame);
}

TEST_F(NonlinearWindowModel, ThePrintDialogDrawsTheOpenWindowAndAClosedOneIsNoSource) {
  InstallFunctionDiagramSources();
  OpenWindow();
  Gather(true);
  const std::vector<TColor> before = Screen();
  TTestResponder responder;
  int32_t dialogs = 0;
  responder.OnShowModal = [&](TForm& f) {
    auto* dialog = dynamic_cast<TfrmDrawing*>(&f);
    if (!dialog) return int(mrCancel);
    ++dialogs;
    EXPECT_EQ(+dialog->FSource, 5);
    TDrawingSource source;
    EXPECT_TRUE(FindDrawingSource(5, source));
    EXPECT_EQ(source.Generator, w->Generator.get());
    EXPECT_EQ(DrawingSourceCaption(5, source), "Drawing of " + w->Caption());
    // The page drawn through the generator leaves the screen's picture.
    TBitmap page(400, 300);
    TPnlPaintDevice device;
    device.Create(&page.Canvas(), 400, 300, false);
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    source.Generator->GetPanelWindow(1, x1, x2, y1, y2);
    device.DefineViewport(1, 0, 0, 399, 299, x1, y1, x2, y2);
    source.Generator->DrawPanel(1, device);
    EXPECT_EQ(Sampled(), before);
    return int(mrCancel);
  };
  w->acPrintGraphExecute();
  EXPECT_EQ(dialogs, 1);
  w->Free();
  w = nullptr;
  TDrawingSource source;
  EXPECT_FALSE(FindDrawingSource(5, source));
  UninstallFunctionDiagramSources();
}

// ---- pictures on an X display --------------------------------------------------------------

TEST(NonlinearWindowPicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) return;  // the child below
  std::string why;
  const int code = RunOnVirtualDisplay("NonlinearWindowPictureChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the nonlinear function diagram did not show on the X display";
}

struct NonlinearWindowPictureChild : NonlinearWindowModel {
  void ShowAndGrab(const char* file) {
    w->Show();
    ASSERT_TRUE(WaitUntilShown(w));
    w->Drawing->Rebuild = true;
    w->db->Invalidate();
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(w, std::string(KORVAN_BIN_DIR) + "/../" + file));
    EXPECT_GE(Grab(w).ShownPixels(), 1000);
  }
};

TEST_F(NonlinearWindowPictureChild, TwoCurvesAndBothSliders) {
  if (!OnVirtualDisplay()) return;  // runs in the child the test above starts
  ProgramFonts = TKorvIniFile::DefaultFonts();
  OpenWindow();
  Gather(true);
  w->SetBounds(40, 40, 900, 650);
  ShowAndGrab("nonlinear-window-two-curves.png");
  EXPECT_FALSE(w->Drawing->Readouts1.empty());
  EXPECT_FALSE(w->Drawing->Readouts2.empty());
  // The copied picture, played at its own size.
  std::unique_ptr<TMetafile> m = w->MakeMetafile();
  ASSERT_TRUE(m);
  TBitmap played(m->Width(), m->Height());
  played.Canvas().Brush.Color = clWhite;
  played.Canvas().FillRect(TRect{0, 0, played.Width(), played.Height()});
  m->Play(played.Canvas(), TRect{0, 0, played.Width(), played.Height()});
  const std::vector<uint8_t> png = played.SaveToPngBytes();
  std::ofstream(std::string(KORVAN_BIN_DIR) + "/../nonlinear-window-copied.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

TEST_F(NonlinearWindowPictureChild, ASnapThroughReadThreeTimes) {
  if (!OnVirtualDisplay()) return;  // runs in the child the test above starts
  ProgramFonts = TKorvIniFile::DefaultFonts();
  OpenWindow();
  Gather(false);
  w->SetBounds(40, 40, 900, 650);
  w->Show();
  ASSERT_TRUE(WaitUntilShown(w));
  Application->ProcessMessages();
  TIgeRajz& d = *w->Drawing;
  const TNonlinearCurves& c = NonlinearDiagramCurves();
  const double perPixel = (double(c.X1Max) - c.X1Min) / (d.PixelRight - d.PixelLeft);
  const int32_t target = d.PixelLeft + int32_t(std::lround((0.45 - c.X1Min) / perPixel));
  SendMouseDown(w->db, TMouseButton::mbLeft, d.Hot1X, d.Hot1Y);
  SendMouseMove(w->db, d.Hot1X - 5, d.Hot1Y, ssLeft);
  SendMouseMove(w->db, target, d.Hot1Y, ssLeft);
  SendMouseUp(w->db, TMouseButton::mbLeft, target, d.Hot1Y);
  ShowAndGrab("nonlinear-window-snap-through.png");
  EXPECT_EQ(d.Readouts1.size(), 3u);
}

TEST_F(NonlinearWindowPictureChild, AtItsSmallestSize) {
  if (!OnVirtualDisplay()) return;  // runs in the child the test above starts
  ProgramFonts = TKorvIniFile::DefaultFonts();
  OpenWindow();
  Gather(true);
  w->SetBounds(40, 40, 200, 150);
  ShowAndGrab("nonlinear-window-smallest.png");
  EXPECT_EQ(w->Height(), 480);
}

}  // namespace
