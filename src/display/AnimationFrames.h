// The arithmetic of result animations, kept apart from the animation window:
// the settings with their ranges, the timer interval of a speed, the order
// in which frames play, the swing of a mode shape, the increment a frame of
// a nonlinear history shows, and the frame store at one byte per pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Palette8.h"

class TKorvIniFile;

// Frames the setup dialog offers, and the most a nonlinear history takes.
constexpr int32_t kAnimMinFrames = 3, kAnimMaxFrames = 99, kAnimMaxHistoryFrames = 100;
// Milliseconds an AVI frame lasts, as the setup dialog takes them.
constexpr int32_t kAviMinDuration = 1, kAviMaxDuration = 10000;

// The animation settings as the window uses them; read from the settings
// file (and the program-wide frame duration) within the dialog's ranges.
struct TAnimationSettings {
  int32_t Frames = 12;          // 3 to 99
  bool ForwardsOnly = true;
  int32_t Page = 0;             // 0 animation page, 1 AVI page
  int32_t Speed = 85;           // 0 to 100
  int32_t FrameDuration = 100;  // 1 to 10000 ms
};
TAnimationSettings ReadAnimationSettings(TKorvIniFile& ini, double aviFrameDuration);

// A real brought into [lo, hi] (NaN gives lo), rounded.
int32_t ClampRound(double v, int32_t lo, int32_t hi);

// Milliseconds between frames at a speed of 0 to 100: 501 down to 1.
int32_t AnimationInterval(int32_t speed);

// The frame after frame i of n as the timer plays them; back and forth turns
// at both ends (goingBack tells the direction and is updated).
int32_t NextAnimationFrame(int32_t i, int32_t n, bool forwardsOnly, bool& goingBack);
// The index after a pause (pausing: the frame on screen) or a resume (the
// next frame to show), within 1..n.
int32_t PauseCorrection(int32_t i, int32_t n, bool forwardsOnly, bool goingBack, bool pausing);

// The swing of a mode shape at frame i of n: -1 at frame 1 through 0 to +1.
float ModeSwing(int32_t i, int32_t n);
// The growth of a static result at frame i of n: 0 to 1.
float GrowthOf(int32_t i, int32_t n);
// Frames of a nonlinear history of m increments (m > 1): m + 1, at most 100.
int32_t HistoryFrameCount(int32_t m);
// The increment frame i of n > 1 shows of m (frame 1 shows increment 1
// unloaded): i - 1, or for 100 or more increments i * m / 100 rounded.
int32_t IncrementOfFrame(int32_t i, int32_t m);
// The stored frame that AVI frame k of count shows: back and forth plays
// the n frames forwards and then backwards.
int32_t AviSourceFrame(int32_t k, int32_t n);

// The frames of an animation at one byte per pixel. A work bitmap of the
// frame size takes each picture; StoreFrame keeps it, GetFrame brings a
// stored frame back into it.
class TPictureRecorder {
 public:
  TPictureRecorder(int32_t count, int32_t height, int32_t width, const TPaletteColors& colors);
  int32_t Count() const { return int32_t(frames_.size()); }
  TBitmap& WorkBitmap() { return work_; }
  const TPalette8& Palette() const { return palette_; }
  void StoreFrame(int32_t i);
  // Frame i in the work bitmap; for i outside 1..count the work bitmap as it is.
  TBitmap& GetFrame(int32_t i);
  // Bytes the stored frames take.
  size_t StoredBytes() const;

 private:
  TPalette8 palette_;
  TBitmap work_;
  int32_t width_, height_;
  std::vector<std::vector<uint8_t>> frames_;
};
