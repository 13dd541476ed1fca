#include "display/AnimationFrames.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/settings/IniFile.h"

int32_t ClampRound(double v, int32_t lo, int32_t hi) {
  if (std::isnan(v) || v <= lo) return lo;
  if (v >= hi) return hi;
  return std::clamp(int32_t(std::lround(v)), lo, hi);
}

TAnimationSettings ReadAnimationSettings(TKorvIniFile& ini, double aviFrameDuration) {
  // A value edited by hand or left by another version takes the dialog's
  // range: a huge frame count must never size the frame store, nor a speed
  // above 100 give a negative timer interval.
  TAnimationSettings s;
  s.Frames = std::clamp(ini.GetFrames(), kAnimMinFrames, kAnimMaxFrames);
  s.ForwardsOnly = ini.GetDirection();
  s.Page = ini.GetAnimationPage() != 0 ? 1 : 0;
  s.Speed = std::clamp(ini.GetSpeed(), 0, 100);
  s.FrameDuration = ClampRound(aviFrameDuration, kAviMinDuration, kAviMaxDuration);
  return s;
}

int32_t AnimationInterval(int32_t speed) { return 501 - 5 * std::clamp(speed, 0, 100); }

int32_t NextAnimationFrame(int32_t i, int32_t n, bool forwardsOnly, bool& goingBack) {
  if (n <= 1) return 1;
  if (forwardsOnly) return i >= n ? 1 : i + 1;
  if (!goingBack) {
    if (i < n) return i + 1;
    goingBack = true;
    return n - 1;
  }
  if (i >= 2) return i - 1;
  goingBack = false;
  return 2;
}

int32_t PauseCorrection(int32_t i, int32_t n, bool forwardsOnly, bool goingBack, bool pausing) {
  int32_t r;
  if (pausing) {
    if (!forwardsOnly && goingBack) r = i + 1;
    else r = i == 1 ? n : i - 1;
  } else if (forwardsOnly) {
    r = i >= n ? 1 : i + 1;
  } else if (!goingBack) {
    r = i >= n ? n : i + 1;
  } else {
    r = i - 1;
  }
  // A frame stepped to by hand while paused may sit at an end: the index
  // always names a stored frame.
  return std::clamp(r, 1, std::max(n, 1));
}

float ModeSwing(int32_t i, int32_t n) {
  const float e = GrowthOf(i, n);
  return float(std::sin((double(e) - 0.5) * std::numbers::pi));
}

float GrowthOf(int32_t i, int32_t n) { return n > 1 ? float(i - 1) / float(n - 1) : 1.0f; }

int32_t HistoryFrameCount(int32_t m) { return std::min(m + 1, kAnimMaxHistoryFrames); }

int32_t IncrementOfFrame(int32_t i, int32_t m) {
  if (i <= 1) return 1;
  if (m + 1 <= kAnimMaxHistoryFrames) return std::min(i - 1, m);
  // Ties go to the even increment, as the program rounds everywhere.
  return std::clamp(int32_t(std::nearbyint(double(i) * double(m) / 100.0)), 1, m);
}

int32_t AviSourceFrame(int32_t k, int32_t n) { return k <= n ? k : 2 * n - k + 1; }

TPictureRecorder::TPictureRecorder(int32_t count, int32_t height, int32_t width, const TPaletteColors& colors)
    : palette_(colors), work_(std::max(width, 1), std::max(height, 1)), width_(std::max(width, 1)),
      height_(std::max(height, 1)), frames_(size_t(std::max(count, 0))) {}

void TPictureRecorder::StoreFrame(int32_t i) {
  if (i < 1 || i > Count()) return;
  std::vector<uint8_t>& f = frames_[size_t(i - 1)];
  f.resize(size_t(width_) * size_t(height_));
  palette_.Quantise(work_, width_, height_, f.data(), width_, false);
}

TBitmap& TPictureRecorder::GetFrame(int32_t i) {
  if (i >= 1 && i <= Count() && !frames_[size_t(i - 1)].empty())
    palette_.Expand(frames_[size_t(i - 1)].data(), width_, height_, work_);
  return work_;
}

size_t TPictureRecorder::StoredBytes() const {
  size_t n = 0;
  for (const auto& f : frames_) n += f.size();
  return n;
}
