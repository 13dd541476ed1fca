// Protects the orientation aids: reference symbols and labels by kind, the letters of the axis symbol per view kind, and the origin marker that a second drawing removes.
#include <gtest/gtest.h>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/StringTable.h"
#include "graphics/devices/DevWPnl.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeView.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/gdi/Bitmap.h"
#include "platform/types/GraphicsTypes.h"

namespace {

// Checks the orientation aids in two ways. Reference symbols and the axis symbol are drawn into a
// recording device, and the logged text is compared with tables of expected figures. The origin
// marker is drawn on a real bitmap instead, because its effect depends on how the pen mode
// combines with the pixels already there. Each case builds its own view and device, while the text
// tables, the pen mode and the colour table are global and are put back after use.
struct RefCase {
  const char* name;
  TReferenceRec ref;
  bool selected, highlight;
  uint32_t parts;
  std::vector<std::string> log;  // the drawing's figures without arrow heads
};

// Points that are not given stay zero, as does every other field of the record.
TReferenceRec Ref(uint8_t kind, TVector3 a, TVector3 b = {}, TVector3 c = {}) {
  TReferenceRec r{};
  r.Kind = kind;
  r.P1 = a;
  r.P2 = b;
  r.P3 = c;
  return r;
}

}  // namespace

TEST(ReferenceDrawing, SymbolsAndLabelsByKind) {
  const TVector3 p{10, 20, 0};
  // The cross reaches 3 units from the point (10, 20) along both diagonals, so x runs from 7 to 13
  // and y from 17 to 23. The label stands 5 to the right and 1 up, at (15, 21).
  const std::string cross1 = "Line 7,17 13,23", cross2 = "Line 7,23 13,17", label = "Text 'R1' 15,21 a0 h0 v8";
  // Ordinary symbols use colour number 29 at width 1, selected or highlighted ones number 3 at
  // width 2. An arrow is 60 long per unit of its vector: (1, 0, 0) runs from x = 10 to 70 with the
  // label at 40, and (2, 0, 0) runs to 130.
  const std::vector<RefCase> cases = {
      {"point", Ref(rkPoint, p), false, false, kAllParts, {cross1 + Pen(29, 1), cross2 + Pen(29, 1), label}},
      {"highlighted point: red, no label", Ref(rkPoint, p), false, true, kAllParts,
       {cross1 + Pen(3, 2), cross2 + Pen(3, 2)}},
      {"selected point keeps its label", Ref(rkPoint, p), true, false, kAllParts,
       {cross1 + Pen(3, 2), cross2 + Pen(3, 2), label}},
      {"vector: 60 pixels, label at its middle", Ref(rkVector, p, {1, 0, 0}), false, false, kAllParts,
       {"Line 10,20 70,20" + Pen(29, 1), "Text 'R1' 40,21 a0 h6 v8"}},
      {"a longer direction draws a longer arrow", Ref(rkAxis, p, {2, 0, 0}), false, false, kAllParts ^ kPartLabels,
       {"Line 10,20 130,20" + Pen(29, 1)}},
      {"a zero vector draws nothing", Ref(rkVector, p, {0, 0, 0}), false, false, kAllParts, {}},
      {"plane outline with the geometry part", Ref(rkPlane, {0, 0, 0}, {30, 0, 0}, {0, 30, 0}), false, false,
       kPartGeometry, {"Polyline 0,0 30,0 0,30 0,0" + Pen(29, 1)}},
      {"no plane outline with the symbols part alone", Ref(rkPlane, {0, 0, 0}, {30, 0, 0}, {0, 30, 0}), false,
       false, kPartSymbols, {}},
      {"unknown kind", Ref(7, p), false, false, kAllParts, {}},
  };
  for (const RefCase& c : cases) {
    // A new database for each case makes the added reference number 1, which SetFlag,
    // DrawReference and the label "R1" rely on.
    TKorvDataBase db;
    db.Create();
    db.References().AddReference(c.ref);
    db.References().SetFlag(1, 0x8000, c.selected);
    TFakeView view(&db);
    view.switches[23] = true;
    TRecordingDevice dev;
    dev.penInLog = true;
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    d.Parts = c.parts;
    d.DrawReference(1, c.highlight);
    std::vector<std::string> log;
    // Only vectors and axes have heads to drop from the log. Filtering every kind would also
    // remove the plane's outline, which is a Polyline entry that the plane case expects.
    const bool arrow = c.ref.Kind == rkVector || c.ref.Kind == rkAxis;
    for (const auto& e : dev.log)
      if (!(arrow && (e.starts_with("Polyline") || e.starts_with("Polygon")))) log.push_back(e);
    EXPECT_EQ(log, c.log) << c.name;
    // Also holds for the cases drawn at width 2, so a symbol must not leave its pen width behind
    // for the next figure.
    EXPECT_EQ(dev.Pen.Width, 1) << c.name;
  }
}

namespace {

class AxisSymbol : public ::testing::Test {
 protected:
  // ProgramDir is a global, so TearDown clears it again once the tables are closed, and later
  // tests don't inherit the folder.
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  void TearDown() override {
    CloseTextTables();
    ProgramDir.clear();
  }
};

}  // namespace

TEST_F(AxisSymbol, LettersAndOriginByViewKind) {
  struct Case {
    uint8_t kind;
    uint8_t medium;
    std::string horizontal, vertical;
    int circles, lines;
  };
  const std::vector<Case> cases = {
      {0, 0, "x", "z", 0, 4},  // X-Z: a cross at the origin
      {1, 0, "x", "y", 1, 2},
      {2, 0, "y", "z", 1, 2},
      {1, 1, "", "", 0, 0},  // DXF output has no axis symbol
  };
  for (const Case& c : cases) {
    TFakeView view;
    TRecordingDevice dev;
    dev.MediumKind = c.medium;
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    const TFont before = dev.Font;
    d.DrawAxesSymbol(50, c.kind, 8, 25, true);
    // Keeps each text entry up to its closing quote, so "Text 'x' 12,8 a0" becomes "Text 'x'" and
    // positions and alignment don't enter the comparison.
    std::vector<std::string> texts;
    for (const auto& e : dev.log)
      if (e.starts_with("Text")) texts.push_back(e.substr(0, e.find("' ") + 1));
    // An expected count of zero lines marks a medium without the symbol. The log must then be
    // completely empty, and the remaining checks are skipped.
    if (c.lines == 0) {
      EXPECT_TRUE(dev.log.empty());
      continue;
    }
    // The order counts as well: the horizontal axis letter has to be drawn before the vertical
    // one.
    EXPECT_EQ(texts, (std::vector<std::string>{"Text '" + c.horizontal + "'", "Text '" + c.vertical + "'"}));
    EXPECT_EQ(dev.Count("Circle"), c.circles) << int(c.kind);
    EXPECT_EQ(dev.Count("Line"), c.lines) << int(c.kind);
    // The symbol sets its letters in its own size, so the caller's font height and horizontal
    // alignment must be back afterwards.
    EXPECT_EQ(dev.Font.Height(), before.Height());
    EXPECT_EQ(dev.TextAlignH, 0);
  }
}

TEST(ReferenceDrawing, OriginMarkerDrawnTwiceLeavesThePictureAsItWas) {
  // The cursor pen modes of the colour schemes: not-exclusive-or and exclusive-or.
  // The marker's colour is the scheme's; give it one that shows under both modes,
  // whatever scheme an earlier test left.
  struct TBack {
    TPenMode mode;
    TDrawColorTable colours;
    // Restoring in a destructor also covers the early return of a failing ASSERT, so later tests
    // get their pen mode and colours back.
    ~TBack() {
      RubberBandPenMode = mode;
      DrawColors = colours;
    }
  } back{RubberBandPenMode, DrawColors};
  // Red changes both backgrounds in either mode: exclusive-or turns white to cyan and black to
  // red, and not-exclusive-or does the reverse. Black would leave white pixels alone under
  // exclusive-or, and white would change nothing under the other mode.
  DrawColors.colors[66] = clRed;
  for (TPenMode mode : {TPenMode::pmNotXor, TPenMode::pmXor}) {
    RubberBandPenMode = mode;
    TBitmap b(60, 60);
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().FillRect(TRect{0, 0, 60, 60});
    b.Canvas().Pen.Color = clBlack;
    // A black line across the middle gives the marker dark as well as white pixels to cross and
    // restore.
    b.Canvas().MoveTo(0, 30);
    b.Canvas().LineTo(60, 30);
    std::vector<TColor> before;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) before.push_back(b.Pixel(x, y));
    TPnlPaintDevice dev;
    dev.Create(&b.Canvas(), 60, 60, false);
    // The window 0 to 59 over 60 pixels makes one unit one pixel. With y running up, the marker's
    // y = 29 falls on row 59 - 29 = 30, on the black line.
    dev.SetWindowEx(1, 0, 0, 59, 59);
    TFakeView view;
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    d.DrawOriginMarker(30, 29);
    int changed = 0;
    for (int y = 0, i = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x, ++i) changed += b.Pixel(x, y) != before[size_t(i)];
    // Without this check a marker that draws nothing would pass the comparison below.
    EXPECT_GT(changed, 20);
    d.DrawOriginMarker(30, 29);
    for (int y = 0, i = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x, ++i) ASSERT_EQ(b.Pixel(x, y), before[size_t(i)]) << x << "," << y;
    // The inverting mode must not stay on the pen, or whatever is drawn next would combine with
    // the picture instead of covering it.
    EXPECT_EQ(dev.Pen.Mode, TPenMode::pmCopy);
    EXPECT_EQ(dev.Pen.Width, 1);
  }
}
