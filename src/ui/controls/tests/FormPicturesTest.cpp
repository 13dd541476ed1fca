// The base forms, floating windows, rich hint, owner-drawn tabs, progress bar and every drawing routine of the draw box show on an X display: each is written beside the build as a picture for a person to look at, and the test checks that each shows more than its background.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/StringTable.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/FloatPnl.h"
#include "ui/controls/Floatfrm.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/KorvPageCtrl.h"
#include "ui/controls/KvComp00.h"
#include "ui/controls/KvHint.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/frPara.h"
#include "ui/controls/frPos.h"

namespace {

std::string Picture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../forms-" + name + ".png"; }

// The program's texts and fonts, as at start-up.
struct Program : ::testing::Test {
  TFontSettings fonts = ProgramFonts;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    OpenProgramTexts();
  }
  void TearDown() override {
    CloseTextTables();
    ProgramFonts = fonts;
  }
  void Save(TControl* c, const std::string& name) {
    ASSERT_TRUE(WaitUntilShown(c));
    EXPECT_TRUE(GrabToPng(c, Picture(name))) << name;
    EXPECT_GE(Grab(c).ShownPixels(), 50) << name << " shows nothing";
  }
};

}  // namespace

TEST(FormPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  int code = RunOnVirtualDisplay("FormPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the forms did not all show on the X display";
}

using FormPicturesChild = Program;

TEST_F(FormPicturesChild, BaseFormsWithTheirButtons) {
  // A parameter dialog: a field with its quantity label, the sketch, OK and Cancel.
  TfrmPara* d = NewForm<TfrmPara>(nullptr);
  d->SetCaption("Point load");
  THosszMertek length;
  length.BaseUnit = 4;
  length.DisplayUnit = 2;
  auto* edit = new TTmrEdit(d);
  edit->SetParent(d);
  auto* label = new TLabelMertek(d);
  label->SetParent(d);
  label->SetBounds(8, 12, 60, 16);
  label->SetCaption("Distance a");
  label->SetSister(edit);
  label->SetMertek(&length);
  label->SetValueExt(1.5);
  edit->SetBounds(8, 32, 100, 21);
  d->DrawBox1->OnDraw = [d](TObject*) {
    TDrawBox* b = d->DrawBox1;
    b->DrawThickHorzLine(15, 155, 40, clBlack);
    b->DrawArrowUp(85, 22, 14, clRed);
    b->DrawDimensionLine(15, 85, 55, clNavy);
    b->DrawFreedomSymbols(10, 5, "00X", 9);
  };
  d->Show();
  d->DrawBox1->Invalidate();
  Save(d, "parameter-dialog");
  d->Free();

  // A tool dialog with its picture of the field being edited.
  TParForm* t = NewForm<TParForm>(nullptr);
  t->SetCaption("Dimension line");
  t->LoadPictures({"KOTTA_ORTHO", "KOTTA_SZOG"});
  t->SetPicture(1);
  t->Show();
  Save(t, "tool-dialog");
  t->Free();
}

TEST_F(FormPicturesChild, AFloatingWindowAndAPalette) {
  TForm main(nullptr);
  main.SetCaption("Model view");
  main.SetBounds(20, 20, 640, 400);
  main.SetColor(clWhite);
  main.Show();
  TFloatingForm* f = NewForm<TFloatingForm>(&main);
  f->SetParent(&main);
  f->SetBounds(380, 220, 220, 110);
  auto* text = new TLabel(f);
  text->SetParent(f);
  text->SetBounds(24, 10, 180, 16);
  text->SetCaption("X = 12.500 m  Y = 3.000 m");
  f->Show();

  TFloatingTool* palette = NewForm<TFloatingTool>(&main);
  palette->SetBounds(60, 90, 193, 56);
  for (int i = 0; i < 6; ++i) {
    auto* b = new TSpeedButton(palette);
    b->SetParent(palette);
    b->SetBounds(4 + i * 31, 4, 29, 29);
    b->SetCaption(std::string(1, char('A' + i)));
  }
  palette->Show();
  ASSERT_TRUE(WaitUntilShown(&main));
  ASSERT_TRUE(WaitUntilShown(palette));
  EXPECT_TRUE(GrabScreenToPng(Picture("floating")));
  EXPECT_GE(Grab(f).ShownPixels(), 50);
  EXPECT_GE(Grab(palette).ShownPixels(), 50);
  palette->Free();
}

TEST_F(FormPicturesChild, ARichHint) {
  TForm form(nullptr);
  form.SetBounds(20, 20, 300, 200);
  auto* b = new TButton(&form);
  b->SetParent(&form);
  b->SetBounds(10, 10, 100, 25);
  b->SetCaption("Beam");
  b->SetHint("x");
  b->SetShowHint(true);
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  Application->OnShowHint = [](std::string& hint, bool&, THintInfo& info) {
    info.HintWindowClass = THintWindowClassOf<TKvHint>();
    info.HintMaxWidth = 400;
    info.HideTimeout = 60000;
    hint = "Beam B12\x07|Cross-section\tIPE 300|Length\t6.000 m|Material\tS235 & S355||Part\tGround floor";
  };
  SendHintRequest(b, 5, 5);
  Application->OnShowHint = nullptr;
  THintWindow* w = Application->ShownHintWindow();
  ASSERT_NE(w, nullptr);
  Save(w, "hint");
  Application->CancelHint();
}

TEST_F(FormPicturesChild, OwnerDrawnTabs) {
  TForm form(nullptr);
  form.SetCaption("Tabs");
  form.SetBounds(20, 20, 420, 160);
  auto* pc = new TKorvPageCtrl(&form);
  pc->SetParent(&form);
  pc->SetBounds(8, 8, 400, 140);
  TTabSheet* second = nullptr;
  for (const char* c : {"Geometry", "Elements", "Loads", "Results"}) {
    auto* s = new TTabSheet(&form);
    s->SetPageControl(pc);
    s->SetCaption(c);
    if (!second && std::string(c) == "Elements") second = s;
    auto* l = new TLabel(s);
    l->SetParent(s);
    l->SetBounds(10, 10, 300, 16);
    l->SetCaption(std::string(c) + ": the page keeps the normal font");
  }
  pc->Pages(3)->SetEnabled(false);
  form.Show();
  pc->SelectPage(second);
  Save(&form, "tabs");
}

TEST_F(FormPicturesChild, TheProgressBarMidRun) {
  TForm main(nullptr);
  main.SetCaption("Progress");
  main.SetBounds(20, 20, 600, 120);
  auto* status = new TStatusBar(&main);
  status->SetParent(&main);
  status->SetAlign(TAlign::alBottom);
  status->SetHeight(23);
  main.Show();
  auto* bar = new TProcessBar(status);
  bar->SetAlign(TAlign::alNone);
  bar->SetBevelInner(TBevelCut::bvNone);
  bar->SetBevelOuter(TBevelCut::bvNone);
  bar->SetBounds(0, 2, status->Width(), 19);
  double now = 45000;
  bar->Clock = [&now] { return now; };
  bar->Start("Static analysis", false, 100);
  bar->Start("Solving the equations", false, 200);
  now += 50.0 / 86400;
  bar->SetPosition(70);
  Save(&main, "progress");
  EXPECT_FALSE(bar->TimeLabel()->Caption().empty());
  bar->Finish();
  bar->Finish();
}

TEST_F(FormPicturesChild, EveryDrawingRoutine) {
  TForm form(nullptr);
  form.SetCaption("Draw box");
  form.SetBounds(20, 20, 620, 300);
  auto* box = new TDrawBox(&form);
  box->SetParent(&form);
  box->SetBounds(0, 0, 620, 300);
  // Each routine in a cell of its own, its name under it.
  box->OnDraw = [box](TObject*) {
    TCanvas& c = box->DrCanvas();
    int cell = 0;
    auto at = [&](const char* name, auto draw) {
      const int x = 10 + (cell % 6) * 100, y = 10 + (cell / 6) * 70;
      ++cell;
      draw(x + 45, y + 25);
      c.Brush.Style = TBrushStyle::bsClear;
      c.TextOut(x, y + 50, name);
    };
    at("Arrow", [&](int x, int y) { box->DrawArrow(x - 30, y + 15, x + 30, y - 15, clBlack); });
    at("DoubleArrow", [&](int x, int y) { box->DrawDoubleArrow(x - 35, y, x + 35, y, clNavy); });
    at("ArrowRight", [&](int x, int y) { box->DrawArrowRight(x, y, 30, clRed); });
    at("ArrowUpRight", [&](int x, int y) { box->DrawArrowUpRight(x, y, 30, clRed); });
    at("ArrowUp", [&](int x, int y) { box->DrawArrowUp(x, y, 20, clRed); });
    at("FillSquare", [&](int x, int y) { box->FillSquare(x, y, 8, clGreen); });
    at("Cube", [&](int x, int y) { box->DrawCube(x, y, 18, clBlack); });
    at("DottedDiagonal", [&](int x, int y) { box->DrawDottedDiagonal(x - 20, 40, y + 20, clBlack); });
    at("DottedHorzLine", [&](int x, int y) { box->DrawDottedHorzLine(x - 35, x + 35, y, clBlack); });
    at("DottedVertLine", [&](int x, int y) { box->DrawDottedVertLine(x, y - 20, y + 20, clBlack); });
    at("DimensionLine", [&](int x, int y) { box->DrawDimensionLine(x - 35, x + 35, y, clNavy); });
    at("DiagonalLine", [&](int x, int y) { box->DrawDiagonalLine(x - 20, 40, y + 20, clMaroon); });
    at("HorzLine", [&](int x, int y) { box->DrawHorzLine(x - 35, x + 35, y, clMaroon); });
    at("ThickHorzLine", [&](int x, int y) { box->DrawThickHorzLine(x - 35, x + 35, y, clMaroon); });
    at("LineTo", [&](int x, int y) {
      c.MoveTo(x - 30, y + 15);
      box->DrawLineTo(x, y - 15, clPurple);
      box->DrawLineTo(x + 30, y + 15, clPurple);
    });
    at("VertLine", [&](int x, int y) { box->DrawVertLine(x, y - 20, y + 20, clMaroon); });
    at("RotationArrow1", [&](int x, int y) { box->DrawRotationArrow1(x, y, clBlue); });
    at("RotationArrow2", [&](int x, int y) { box->DrawRotationArrow2(x, y, clBlue); });
    at("RotationArrow3", [&](int x, int y) { box->DrawRotationArrow3(x, y, clBlue); });
    at("RotationArrow4", [&](int x, int y) { box->DrawRotationArrow4(x, y, clBlue); });
    at("FreedomSymbols", [&](int x, int y) { box->DrawFreedomSymbols(x - 30, y - 4, "0XF0XF", 11); });
  };
  form.Show();
  box->ClearCanvas();
  box->Invalidate();
  Save(&form, "drawbox");
}
