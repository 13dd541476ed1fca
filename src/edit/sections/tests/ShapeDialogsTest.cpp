// The section editor's shape dialogs as the editor opens them: values and
// insertion point go in and come back, invalid sizes are reported and
// mended at once so OK is never enabled with them, the markers stand on the
// shape's points however it is turned, a click picks the marker meant, and
// the wall thickness of the thin polygon refuses 0 or less.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "edit/sections/SzelvShapeAsk.h"
#include "edit/sections/frSZ_I.h"
#include "edit/sections/frSZ_Kor.h"
#include "edit/sections/frSZ_gyu.h"
#include "edit/sections/frSZ_tgT.h"
#include "edit/sections/frSZ_tgV.h"
#include "edit/sections/frSZ_vpv.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/LabelTEX.h"
#include "ui/controls/SajatCom.h"

namespace {

std::vector<std::string> shapeErrors;
void RecordShapeError(const std::string& text) { shapeErrors.push_back(text); }

// The program's texts, units and colours as after start-up; the error box
// is recorded. Everything is put back afterwards.
struct ShapeDialogs : ::testing::Test {
  TDrawColorTable colors = DrawColors;
  TUnitSystem units = CurrentUnits;
  std::string programDir = ProgramDir;
  TErrorBoxProc errorBox = ShowErrorProc;
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    DrawColors = SchemeTable(1, 1).drawColors;
    shapeErrors.clear();
    ShowErrorProc = RecordShapeError;
  }
  void TearDown() override {
    ShowErrorProc = errorBox;
    DrawColors = colors;
    FreeQuantityObjects();
    CurrentUnits = units;
    CloseTextTables();
    ProgramDir = programDir;
  }
  static std::string InvalidMessage() { return ProgramText(4640) + "|" + ProgramText(4641); }
  // 1 in the unit the sizes are shown in.
  static double One() { return GetQuantityObject(10)->DisplayToBase(1); }
};

// Types a size as a user does and commits it with Enter.
void TypeSize(TTmrEdit* e, const std::string& text) {
  e->SetFocus();
  e->SelectAll();
  SendText(e, text);
  SendKey(e, VK_RETURN);
}

}  // namespace

// The opener's protocol: it writes the remembered values, the dialog shows
// them, the user's changes and chosen point come back on OK; closing writes
// the fields on Cancel too (the opener ignores them then).
TEST_F(ShapeDialogs, ValuesAndInsertionPointGoInAndComeBack) {
  TTestResponder responder;
  {
    TfrmGyuru* f = NewForm<TfrmGyuru>(nullptr);
    f->Diameter = 0.1;
    f->Thickness = 0.01;
    f->Angle = 30;
    f->InsertPoint = 3;
    responder.OnShowModal = [](TForm& form) {
      auto& d = static_cast<TfrmGyuru&>(form);
      EXPECT_EQ(d.Selected(), 3);
      EXPECT_TRUE(d.btnOK->Enabled());
      TypeSize(d.teVast, "20");  // mm
      SendMouseDown(d.Markers[2], TMouseButton::mbLeft, 2, 2);
      return mrOk;
    };
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_DOUBLE_EQ(f->Diameter, 0.1);
    EXPECT_NEAR(f->Thickness, 0.02, 1e-12);
    EXPECT_DOUBLE_EQ(f->Angle, 30);
    EXPECT_EQ(f->InsertPoint, 2);
    EXPECT_EQ(f->Caption(), ProgramText(4643));
    EXPECT_EQ(f->btnOK->Caption(), ProgramText(4639));
    EXPECT_EQ(f->btnESC->Caption(), ProgramText(221));
    f->Free();
  }
  {
    TfrmIkmt* f = NewForm<TfrmIkmt>(nullptr);
    f->A1 = f->A2 = f->A3 = f->B1 = f->B3 = 0.1;
    f->B2 = 0.2;
    f->InsertPoint = -1;
    responder.OnShowModal = [](TForm& form) {
      auto& d = static_cast<TfrmIkmt&>(form);
      EXPECT_EQ(d.Selected(), kIShapeCentroidPoint);
      TypeSize(d.teA3, "0");
      SendMouseDown(d.Markers[12], TMouseButton::mbLeft, 2, 2);
      return mrCancel;
    };
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_EQ(f->A3, 0);
    EXPECT_EQ(f->InsertPoint, 12);
    f->Free();
  }
  {
    TfrmTomorTegla* f = NewForm<TfrmTomorTegla>(nullptr);
    f->SideB = f->SideH = 0.4;
    f->InsertPoint = 42;  // not a point of the shape: the centre
    responder.OnShowModal = [](TForm&) { return mrOk; };
    f->ShowModal();
    EXPECT_EQ(f->InsertPoint, 0);
    f->Free();
  }
  EXPECT_TRUE(shapeErrors.empty());
}

// Every dialog's sizes: valid ones draw without a word, invalid ones show
// the message once per repair and come back valid, with OK enabled.
TEST_F(ShapeDialogs, InvalidSizesAreReportedAndMendedAtOnce) {
  struct Case {
    const char* what;
    std::function<TSzelvShapeDialog*()> open;  // the dialog shown with its sizes
    int errors;
    std::function<void(TSzelvShapeDialog&)> check;
  };
  auto circle = [](double d) {
    return [d] {
      auto* f = NewForm<TfrmKor>(nullptr);
      f->Diameter = d;
      return static_cast<TSzelvShapeDialog*>(f);
    };
  };
  auto rect = [](double b, double h) {
    return [b, h] {
      auto* f = NewForm<TfrmTomorTegla>(nullptr);
      f->SideB = b;
      f->SideH = h;
      return static_cast<TSzelvShapeDialog*>(f);
    };
  };
  auto ring = [](double d, double v) {
    return [d, v] {
      auto* f = NewForm<TfrmGyuru>(nullptr);
      f->Diameter = d;
      f->Thickness = v;
      return static_cast<TSzelvShapeDialog*>(f);
    };
  };
  auto strip = [](double b, double v) {
    return [b, v] {
      auto* f = NewForm<TfrmVekonyTegla>(nullptr);
      f->SideB = b;
      f->Thickness = v;
      return static_cast<TSzelvShapeDialog*>(f);
    };
  };
  auto ishape = [](TIShapeSizes v) {
    return [v] {
      auto* f = NewForm<TfrmIkmt>(nullptr);
      f->A1 = v.A1, f->A2 = v.A2, f->A3 = v.A3, f->B1 = v.B1, f->B2 = v.B2, f->B3 = v.B3;
      return static_cast<TSzelvShapeDialog*>(f);
    };
  };
  auto kor = [](TSzelvShapeDialog& d) { return static_cast<TfrmKor&>(d).lmAtm->ValueExt(); };
  auto rb = [](TSzelvShapeDialog& d) { return static_cast<TfrmTomorTegla&>(d).lmHossz->ValueExt(); };
  auto rh = [](TSzelvShapeDialog& d) { return static_cast<TfrmTomorTegla&>(d).lmVast->ValueExt(); };
  auto gv = [](TSzelvShapeDialog& d) { return static_cast<TfrmGyuru&>(d).lmVast->ValueExt(); };
  auto is = [](TSzelvShapeDialog& d) { return static_cast<TfrmIkmt&>(d).Sizes(); };
  const double one = One();
  const Case cases[] = {
      {"circle valid", circle(0.1), 0, [&](TSzelvShapeDialog& d) { EXPECT_DOUBLE_EQ(kor(d), 0.1); }},
      {"circle 0 becomes 1 of the unit shown", circle(0), 1, [&](TSzelvShapeDialog& d) { EXPECT_NEAR(kor(d), one, 1e-12); }},
      {"rectangle h 0", rect(0.4, 0), 1,
       [&](TSzelvShapeDialog& d) {
         EXPECT_DOUBLE_EQ(rb(d), 0.4);
         EXPECT_NEAR(rh(d), one, 1e-12);
       }},
      {"rectangle both 0: b, then h", rect(0, 0), 2,
       [&](TSzelvShapeDialog& d) {
         EXPECT_NEAR(rb(d), one, 1e-12);
         EXPECT_NEAR(rh(d), one, 1e-12);
       }},
      {"ring D = 2v: v = D / 2.2", ring(0.1, 0.05), 1,
       [&](TSzelvShapeDialog& d) { EXPECT_NEAR(gv(d), 0.1 / 2.2, 1e-12); }},
      {"ring both 0 take the first values", ring(0, 0), 1,
       [&](TSzelvShapeDialog& d) {
         EXPECT_NEAR(kor(d), 0.1, 1e-12);
         EXPECT_NEAR(gv(d), 0.01, 1e-12);
       }},
      {"tiny ring: the repair is not undone by the display's rounding", ring(1e-7, 1e-7), 1,
       [&](TSzelvShapeDialog& d) { EXPECT_NEAR(gv(d), 1e-7 / 2.2, 1e-18); }},
      {"strip v = b: v = b / 2", strip(0.1, 0.1), 1,
       [&](TSzelvShapeDialog& d) { EXPECT_NEAR(rh(d), 0.05, 1e-12); }},
      {"strip b 0", strip(0, 0.01), 1, [&](TSzelvShapeDialog& d) { EXPECT_NEAR(rb(d), 0.1, 1e-12); }},
      {"I valid", ishape({0.1, 0.1, 0.1, 0.1, 0.2, 0.1}), 0, [](TSzelvShapeDialog&) {}},
      {"I both flanges 0: a T", ishape({0.1, 0.1, 0.1, 0, 0.2, 0}), 1,
       [&](TSzelvShapeDialog& d) {
         EXPECT_NEAR(is(d).B1, kIShapeRepairLength, 1e-12);
         EXPECT_EQ(is(d).B3, 0);
       }},
      {"I web 0 and overhangs 0", ishape({0, 0, 0, 0.1, 0.2, 0.1}), 1,
       [&](TSzelvShapeDialog& d) {
         EXPECT_NEAR(is(d).A1, kIShapeRepairLength, 1e-12);
         EXPECT_NEAR(is(d).A2, kIShapeRepairLength, 1e-12);
         EXPECT_EQ(is(d).A3, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shapeErrors.clear();
    TSzelvShapeDialog* f = c.open();
    f->Show();
    EXPECT_EQ(int(shapeErrors.size()), c.errors);
    for (const std::string& e : shapeErrors) EXPECT_EQ(e, InvalidMessage());
    EXPECT_TRUE(f->btnOK->Enabled());
    c.check(*f);
    f->Free();
  }

  // Typed: a text that reads as no number, or none, counts as 0 and is mended too.
  for (const char* typed : {".", ""}) {
    SCOPED_TRACE(std::string("typed \"") + typed + "\"");
    shapeErrors.clear();
    TSzelvShapeDialog* f = circle(0.1)();
    f->Show();
    TTmrEdit* e = static_cast<TfrmKor*>(f)->teAtm;
    if (*typed) {
      TypeSize(e, typed);
    } else {
      e->SetFocus();
      e->SelectAll();
      SendKey(e, VK_DELETE);
      SendKey(e, VK_RETURN);
    }
    EXPECT_EQ(shapeErrors.size(), 1u) << e->Text();
    EXPECT_NEAR(kor(*f), one, 1e-12);
    EXPECT_TRUE(f->btnOK->Enabled());
    f->Free();
  }
}

TEST_F(ShapeDialogs, MarkersStandOnTheTurnedShape) {
  {
    // Ring point 2 is the top at 0 degrees, the leftmost point at 90.
    TfrmGyuru* f = NewForm<TfrmGyuru>(nullptr);
    f->Diameter = 0.1;
    f->Thickness = 0.01;
    f->Show();
    const TPoint c = f->PictureCentre();
    EXPECT_EQ(f->MarkerPoint(0), c);
    EXPECT_EQ(f->MarkerPoint(2).x, c.x);
    EXPECT_NEAR(f->MarkerPoint(2).y, c.y - 62, 1);  // the diameter spans about 125 px
    TypeSize(f->teSzog, "90");
    EXPECT_NEAR(f->MarkerPoint(2).x, c.x - 62, 1);
    EXPECT_EQ(f->MarkerPoint(2).y, c.y);
    f->Free();
  }
  {
    // A 0.4 x 0.2 rectangle turned by 90 degrees stands: point 1 at the
    // upper left, the letter of b right of it and the letter of h above.
    TfrmTomorTegla* f = NewForm<TfrmTomorTegla>(nullptr);
    f->SideB = 0.4;
    f->SideH = 0.2;
    f->Angle = 90;
    f->Show();
    const TPoint c = f->PictureCentre(), p1 = f->MarkerPoint(1), p5 = f->MarkerPoint(5);
    EXPECT_LT(p1.x, c.x);
    EXPECT_LT(p1.y, c.y);
    EXPECT_NEAR(p5.y - p1.y, f->Kep->Width() / 1.6, 1) << "the long side is vertical";
    EXPECT_GT(f->lbHossz->Left(), p1.x + f->Kep->Left() + (c.x - p1.x) * 2) << "b right of the shape";
    EXPECT_LT(f->lbVast->Top(), p1.y + f->Kep->Top()) << "h above it";
    // Equal sides take the scale from the picture's height.
    f->lmHossz->SetValueExt(0.2);
    f->Redraw(f);
    EXPECT_NEAR(f->MarkerPoint(5).y - f->MarkerPoint(1).y, f->Kep->Height() / 1.6, 1);
    // The selected point follows its marker when the sizes change.
    SendMouseDown(f->Kep, TMouseButton::mbLeft, f->MarkerPoint(1).x, f->MarkerPoint(1).y);
    EXPECT_EQ(f->Selected(), 1);
    f->lmHossz->SetValueExt(0.6);
    f->Redraw(f);
    EXPECT_EQ(f->Ring->Left(), f->Markers[1]->Left() - 3);
    EXPECT_EQ(f->Ring->Top(), f->Markers[1]->Top() - 3);
    f->Free();
  }
  {
    // A wall of 100 x 10 mm: points 1, 8 and 7 lie about 6 px apart and a
    // click midway between 1 and 8 takes 8.
    TfrmVekonyTegla* f = NewForm<TfrmVekonyTegla>(nullptr);
    f->SideB = 0.1;
    f->Thickness = 0.01;
    f->Show();
    const TPoint p1 = f->MarkerPoint(1), p8 = f->MarkerPoint(8);
    EXPECT_NEAR(p8.y - p1.y, 6, 1);
    SendMouseDown(f->Kep, TMouseButton::mbLeft, p1.x, (p1.y + p8.y) / 2);
    EXPECT_EQ(f->Selected(), 8);
    // The hand pointer within reach of a marker, the default one elsewhere.
    SendMouseMove(f->Kep, p1.x + 5, p1.y - 5);
    EXPECT_EQ(f->Kep->Cursor(), crHandPoint);
    SendMouseMove(f->Kep, 3, 3);
    EXPECT_EQ(f->Kep->Cursor(), crDefault);
    TCloseAction action = TCloseAction::caHide;
    f->FormClose(f, action);
    EXPECT_EQ(f->InsertPoint, 8);
    f->Free();
  }
}

TEST_F(ShapeDialogs, IShapeOffersItsCentroidAndFollowsMissingFlanges) {
  TfrmIkmt* f = NewForm<TfrmIkmt>(nullptr);
  f->A1 = f->A2 = f->A3 = f->B1 = f->B3 = 0.1;
  f->B2 = 0.2;
  f->InsertPoint = -1;
  f->Show();
  // Symmetric: the centroid is the web centre and a click there keeps it.
  EXPECT_EQ(f->MarkerPoint(kIShapeCentroidPoint), f->MarkerPoint(0));
  f->BClick(f->Markers[0], TMouseButton::mbLeft, 0, 0, 0);
  EXPECT_EQ(f->Selected(), 0);
  SendMouseDown(f->Kep, TMouseButton::mbLeft, f->MarkerPoint(0).x, f->MarkerPoint(0).y);
  EXPECT_EQ(f->Selected(), kIShapeCentroidPoint);
  for (TLabelTEX* l : {f->lbA1, f->lbA2, f->lbA3, f->lbB1, f->lbB2, f->lbB3}) EXPECT_GE(l->Left(), 0) << l->Name();

  // Only a3 = 0: a channel open to the left; 1 and 16 coincide, 16 is taken.
  f->lmA3->SetValueExt(0);
  f->Redraw(f);
  EXPECT_EQ(f->MarkerPoint(1), f->MarkerPoint(16));
  EXPECT_EQ(f->MarkerPoint(13), f->MarkerPoint(14));
  SendMouseDown(f->Kep, TMouseButton::mbLeft, f->MarkerPoint(1).x, f->MarkerPoint(1).y);
  EXPECT_EQ(f->Selected(), 16);
  EXPECT_LT(f->lbA3->Left(), 0) << "no right overhang, no letter";
  EXPECT_GT(f->MarkerPoint(kIShapeCentroidPoint).x, f->MarkerPoint(0).x - 100);
  EXPECT_LT(f->MarkerPoint(kIShapeCentroidPoint).x, f->MarkerPoint(0).x) << "the centroid moves left";

  // a1 = 0 and b1 = 0: an angle; the top flange's markers and letters go.
  f->lmA3->SetValueExt(0.1);
  f->lmA1->SetValueExt(0);
  f->lmB1->SetValueExt(0);
  f->Redraw(f);
  EXPECT_TRUE(shapeErrors.empty());
  for (int32_t k : {1, 2, 4, 5}) EXPECT_FALSE(f->MarkerShown(k)) << k;
  EXPECT_TRUE(f->MarkerShown(12));
  EXPECT_EQ(f->MarkerPoint(8), f->MarkerPoint(9));
  EXPECT_LT(f->lbA1->Left(), 0);
  EXPECT_LT(f->lbB1->Left(), 0);

  // Turned by 180 degrees: point 2 at the lower left of the picture.
  f->lmA1->SetValueExt(0.1);
  f->lmB1->SetValueExt(0.1);
  f->lmSzog->SetValueExt(180);
  f->Redraw(f);
  const TPoint c = f->PictureCentre();
  EXPECT_LT(f->MarkerPoint(2).x, c.x);
  EXPECT_GT(f->MarkerPoint(2).y, c.y);
  f->Free();
}

TEST_F(ShapeDialogs, WallThicknessOfTheThinPolygonRefusesZeroOrLess) {
  TTestResponder responder;
  for (const char* typed : {"0", "-0.5", "e"}) {
    SCOPED_TRACE(typed);
    shapeErrors.clear();
    TfrmSzelvVPoliVast* f = NewForm<TfrmSzelvVPoliVast>(nullptr);
    f->Thickness = 0.012;
    int shown = 0;
    responder.OnShowModal = [&](TForm&) {
      if (++shown == 1) {
        EXPECT_NEAR(f->lmVastagsag->ValueExt(), 0.012, 1e-12);
        f->tmredVastagsag->SetText(typed);
      }
      return mrOk;
    };
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_EQ(shown, 2) << "refused once, then closed with the thickness it was opened with";
    ASSERT_EQ(shapeErrors.size(), 1u);
    EXPECT_EQ(shapeErrors[0], InvalidMessage());
    EXPECT_NEAR(f->Thickness, 0.012, 1e-12);
    f->Free();
  }
  // A positive thickness passes; Cancel is never refused.
  for (TModalResult answer : {mrOk, mrCancel}) {
    shapeErrors.clear();
    TfrmSzelvVPoliVast* f = NewForm<TfrmSzelvVPoliVast>(nullptr);
    f->Thickness = 0.01;
    responder.OnShowModal = [&](TForm&) {
      f->lmVastagsag->SetValueExt(answer == mrOk ? 0.004 : -1);
      return answer;
    };
    EXPECT_EQ(f->ShowModal(), answer);
    EXPECT_TRUE(shapeErrors.empty());
    if (answer == mrOk) {
      EXPECT_NEAR(f->Thickness, 0.004, 1e-12);
    }
    EXPECT_EQ(f->Caption(), ProgramText(4647));
    f->Free();
  }
}

// The editor remembers what a dialog accepted and shows it at the next
// opening; Cancel after changes leaves the remembered values as they were.
TEST_F(ShapeDialogs, OnlyAnAcceptedDialogChangesWhatTheEditorRemembers) {
  struct Case {
    const char* what;
    bool (*ask)(TSzerkShapeMemory&);
    std::function<std::pair<double, int32_t>(const TSzerkShapeMemory&)> angleAndPoint;
  };
  const Case cases[] = {
      {"circle", AskCircle, [](const TSzerkShapeMemory& m) { return std::pair{m.circle.Angle, m.circle.Index}; }},
      {"rectangle", AskRectangle, [](const TSzerkShapeMemory& m) { return std::pair{m.rect.Angle, m.rect.Index}; }},
      {"ring", AskRing, [](const TSzerkShapeMemory& m) { return std::pair{m.ring.Angle, m.ring.Index}; }},
      {"strip", AskStrip, [](const TSzerkShapeMemory& m) { return std::pair{m.strip.Angle, m.strip.Index}; }},
      {"I-shape", AskIShape, [](const TSzerkShapeMemory& m) { return std::pair{m.ishape.Angle, m.ishape.Index}; }},
  };
  TTestResponder responder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSzerkShapeMemory memory;
    const auto first = c.angleAndPoint(memory);
    double shownAngle = -1;
    auto work = [&](TModalResult answer) {
      responder.OnShowModal = [&, answer](TForm& form) {
        auto& d = dynamic_cast<TSzelvShapeDialog&>(form);
        shownAngle = d.lmSzog->ValueExt();
        d.lmSzog->SetValueExt(45);
        d.Redraw(&d);
        d.BClick(d.Markers[1], TMouseButton::mbLeft, 0, 0, 0);
        return answer;
      };
    };
    work(mrCancel);
    EXPECT_FALSE(c.ask(memory));
    EXPECT_EQ(c.angleAndPoint(memory), first);
    work(mrOk);
    EXPECT_TRUE(c.ask(memory));
    EXPECT_EQ(shownAngle, first.first);
    EXPECT_EQ(c.angleAndPoint(memory), (std::pair<double, int32_t>{45, 1}));
    work(mrCancel);
    EXPECT_FALSE(c.ask(memory));
    EXPECT_EQ(shownAngle, 45) << "the next opening shows what was accepted";
    EXPECT_EQ(c.angleAndPoint(memory), (std::pair<double, int32_t>{45, 1}));
  }
  // The I-shape's first opening offers its centroid.
  TSzerkShapeMemory memory;
  responder.OnShowModal = [](TForm& form) {
    EXPECT_EQ(dynamic_cast<TfrmIkmt&>(form).Selected(), kIShapeCentroidPoint);
    return mrOk;
  };
  EXPECT_TRUE(AskIShape(memory));
  EXPECT_EQ(memory.ishape.Index, -1);
  EXPECT_DOUBLE_EQ(memory.ishape.B2, 0.2);
  // The thin polygon's thickness.
  responder.OnShowModal = [](TForm& form) {
    dynamic_cast<TfrmSzelvVPoliVast&>(form).lmVastagsag->SetValueExt(0.003);
    return mrCancel;
  };
  EXPECT_FALSE(AskThinPolygonThickness(memory));
  EXPECT_DOUBLE_EQ(memory.ThinPolygonT, 0.01);
  responder.OnShowModal = [](TForm& form) {
    dynamic_cast<TfrmSzelvVPoliVast&>(form).lmVastagsag->SetValueExt(0.003);
    return mrOk;
  };
  EXPECT_TRUE(AskThinPolygonThickness(memory));
  EXPECT_DOUBLE_EQ(memory.ThinPolygonT, 0.003);
  EXPECT_TRUE(shapeErrors.empty());
}
