// Protects the run of a drawing pass: the device is always closed, the busy flag and context always cleared, the parts stack and the borrowed device always restored.
#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ProgramStartup.h"
#include "graphics/drawing/DrwObj.h"
#include "graphics/drawing/tests/RecordingDevice.h"

namespace {

// The constructor counts up and the destructor counts down, so a test can read at any moment
// whether a context from CreateContext still exists. The counter is static and shared by the
// tests, and each pass must bring it back to 0.
struct TCountedContext : TDrawContext {
  static inline int alive = 0;
  TCountedContext() { ++alive; }
  ~TCountedContext() override { --alive; }
};

// The hooks write into the device's own log, which puts them in one sequence with the device
// calls. They cast Device without a check, so a probe may only draw on a TRecordingDevice.
class TProbe : public TKorvDrawObj {
 public:
  using TKorvDrawObj::TKorvDrawObj;
  bool raise = false;
  std::vector<uint32_t> drawnWith;
  std::unique_ptr<TDrawContext> CreateContext() override { return std::make_unique<TCountedContext>(); }
  void PrepareDraw() override { static_cast<TRecordingDevice*>(Device)->Add("PrepareDraw"); }
  void Draw() override {
    auto* d = static_cast<TRecordingDevice*>(Device);
    d->Add("Draw vp" + std::to_string(d->CurrentViewport) + " busy" + std::to_string(Busy) + " ctx" +
           std::to_string(TCountedContext::alive));
    // The mask is stored before the throw, so a failing pass still leaves its log entry and its
    // mask behind.
    drawnWith.push_back(Parts);
    if (raise) throw std::runtime_error("drawer failed");
  }
};

}  // namespace

TEST(DrawingObject, PassOrderAndSetupState) {
  struct Case { uint8_t setupMode; uint32_t parts; std::vector<std::string> log; };
  const std::vector<Case> cases = {
      // An empty mask still runs the whole pass.
      {1, 0, {"PrepareDraw", "BeginPaint", "Clear", "Draw vp2 busy1 ctx1", "EndPaint"}},
      {0, kAllParts, {"PrepareDraw", "BeginPaint", "Draw vp2 busy1 ctx1", "EndPaint"}},
  };
  for (const Case& c : cases) {
    TRecordingDevice dev;
    // Width 4 and red differ from the expected width 1 and black, so leftover pen settings would
    // show in the checks below.
    dev.Pen.Width = 4;
    dev.Pen.Color = clRed;
    TProbe d(&dev, nullptr, c.setupMode);
    EXPECT_EQ(d.Parts, kAllParts);
    // Set beforehand so that the 0 expected afterwards must come from Paint.
    d.Aborted = 1;
    d.Paint(c.parts);
    EXPECT_EQ(dev.log, c.log);
    // A single entry means that Draw ran once, with the mask given to Paint instead of the initial
    // kAllParts.
    EXPECT_EQ(d.drawnWith, std::vector<uint32_t>{c.parts});
    EXPECT_EQ(d.Busy, 0);
    EXPECT_EQ(d.Aborted, 0);
    EXPECT_EQ(TCountedContext::alive, 0);
    EXPECT_EQ(dev.Pen.Width, 1);
    EXPECT_EQ(dev.Pen.Color, clBlack);
    EXPECT_EQ(dev.ClearColor, DrawColors.colors[1]);
    EXPECT_DOUBLE_EQ(dev.GetLineWidthEntry(2), ProgramReals[13]);
    EXPECT_DOUBLE_EQ(dev.GetLineWidthEntry(5), 0.075);
  }
}

TEST(DrawingObject, FailingDrawStillClosesTheDevice) {
  TRecordingDevice dev;
  TProbe d(&dev, nullptr, 0);
  d.raise = true;
  EXPECT_THROW(d.Paint(kPartLabels), std::runtime_error);
  EXPECT_EQ(dev.log.back(), "EndPaint");
  EXPECT_EQ(d.Busy, 0);
  EXPECT_EQ(TCountedContext::alive, 0);
}

TEST(DrawingObject, DrawOnRestoresItsOwnDeviceEvenWhenDrawingFails) {
  TRecordingDevice own, other;
  TProbe d(&own, nullptr, 0);
  d.raise = true;
  EXPECT_THROW(d.DrawOn(&other, nullptr, 0x20), std::runtime_error);
  EXPECT_EQ(d.Device, &own);
  EXPECT_EQ(d.Owner, nullptr);
  // The mask given to DrawOn stays in Parts; only the borrowed device is swapped back.
  EXPECT_EQ(d.Parts, 0x20u);
  EXPECT_TRUE(own.log.empty());
  EXPECT_EQ(other.log.back(), "EndPaint");
}

TEST(DrawingObject, PartsStackPopsOnlyWhatWasPushed) {
  TRecordingDevice dev;
  TProbe d(&dev, nullptr, 0);
  d.Parts = 1;
  d.PushParts();
  d.Parts = 2;
  d.PushParts();
  d.Parts = 3;
  d.PopParts();
  EXPECT_EQ(d.Parts, 2u);
  d.PopParts();
  EXPECT_EQ(d.Parts, 1u);
  // The third pop meets an empty stack and must leave Parts at 1.
  d.PopParts();
  EXPECT_EQ(d.Parts, 1u);
}

TEST(DrawingObject, RefreshShowsAKeptPictureWithoutDrawing) {
  for (bool kept : {true, false}) {
    TRecordingDevice dev;
    dev.ImageKept = kept;
    TProbe d(&dev, nullptr, 0);
    d.Refresh(kPartGeometry);
    EXPECT_EQ(dev.Has("Present"), kept);
    EXPECT_EQ(d.drawnWith.empty(), kept);
  }
}
