#include "platform/gl/GlContext.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/RasterTarget.h"
#include "platform/gl/GlBackends.h"
#include "platform/gl/OpenGLError.h"

namespace {
thread_local TGLContext* currentContext = nullptr;
std::atomic<int32_t> framebufferLimit{0};
std::atomic<int32_t> viewportLimit{0};
std::string& BackendName() {
  static std::string name;
  return name;
}
}  // namespace

std::unique_ptr<TGLContext> TGLContext::Create() {
  std::string why;
  std::unique_ptr<TGLContext> c;
  // On a desktop display its own OpenGL serves; EGL without a surface is
  // there for every other case and when the desktop's fails.
  if (ToolkitOnDisplay()) {
    c = CreateToolkitContext(why);
    if (c) BackendName() = "toolkit";
  }
  if (!c) {
    std::string eglWhy;
    c = CreateEglContext(eglWhy);
    if (!c) throw EOpenGLError("No OpenGL rendering context: " + (why.empty() ? eglWhy : why + "; " + eglWhy));
    BackendName() = "egl";
  }
  c->Init();
  return c;
}

std::string TGLContext::Backend() { return BackendName(); }

TGLContext::~TGLContext() = default;

void TGLContext::Init() {
  MakeCurrent();
  try {
    MakeTarget(targets_.front(), 1, 1);
  } catch (...) {
    ReleaseCurrent();
    throw;
  }
  ReleaseCurrent();
}

void TGLContext::Done() {
  if (targets_.front().Framebuffer == 0 && targets_.size() == 1) return;
  // The framebuffers belong to this context: it must be current to free them.
  count_ = 0;
  if (DoMakeCurrent()) {
    for (TTarget& t : targets_) FreeTarget(t);
    if (currentContext == this) {
      currentContext = nullptr;
      DoReleaseCurrent();
    } else if (currentContext) {
      currentContext->DoMakeCurrent();
    } else {
      DoReleaseCurrent();
    }
  }
  targets_.assign(1, TTarget{});
}

void TGLContext::MakeCurrent() {
  if (count_ > 0) {
    if (owner_ != std::this_thread::get_id())
      throw EOpenGLError("Rendering context already active in another thread.");
    ++count_;
    return;
  }
  TGLContext* before = currentContext;
  if (!DoMakeCurrent()) throw EOpenGLError("wglMakeCurrent failed");
  owner_ = std::this_thread::get_id();
  count_ = 1;
  previous_ = before != this ? before : nullptr;
  currentContext = this;
  BindTarget();
}

void TGLContext::ReleaseCurrent() {
  if (count_ == 0 || owner_ != std::this_thread::get_id()) return;
  if (--count_ > 0) return;
  if (currentContext == this) {
    currentContext = previous_;
    if (previous_ && previous_->count_ > 0) {
      previous_->DoMakeCurrent();
      previous_->BindTarget();
    } else {
      currentContext = nullptr;
      DoReleaseCurrent();
    }
  }
  previous_ = nullptr;
  owner_ = {};
}

bool TGLContext::IsCurrent() const { return count_ > 0 && currentContext == this; }

TGLContext* TGLContext::Current() { return currentContext; }

void TGLContext::BindTarget() { glBindFramebuffer(GL_FRAMEBUFFER, targets_.back().Framebuffer); }

void TGLContext::MakeTarget(TTarget& t, int32_t width, int32_t height) {
  const int32_t limit = MaxFramebufferSize();
  width = std::clamp(width, 1, limit);
  height = std::clamp(height, 1, limit);
  FreeTarget(t);
  glGenFramebuffers(1, &t.Framebuffer);
  glGenRenderbuffers(1, &t.Color);
  glGenRenderbuffers(1, &t.Depth);
  glBindFramebuffer(GL_FRAMEBUFFER, t.Framebuffer);
  // No alpha: pictures are opaque, and read back they are whole pixels.
  glBindRenderbuffer(GL_RENDERBUFFER, t.Color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.Color);
  glBindRenderbuffer(GL_RENDERBUFFER, t.Depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.Depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    // Not every implementation keeps 32-bit depth in a renderbuffer.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.Depth);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  t.Width = width;
  t.Height = height;
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    FreeTarget(t);
    BindTarget();
    throw EOpenGLError("No framebuffer of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels can be made");
  }
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
}

void TGLContext::FreeTarget(TTarget& t) {
  if (t.Framebuffer) glDeleteFramebuffers(1, &t.Framebuffer);
  if (t.Color) glDeleteRenderbuffers(1, &t.Color);
  if (t.Depth) glDeleteRenderbuffers(1, &t.Depth);
  t = TTarget{};
}

void TGLContext::SetSize(int32_t width, int32_t height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == Width() && height == Height()) return;
  MakeCurrent();
  try {
    MakeTarget(targets_.front(), width, height);
    BindTarget();
  } catch (...) {
    ReleaseCurrent();
    throw;
  }
  ReleaseCurrent();
}

void TGLContext::PushFramebuffer(int32_t width, int32_t height) {
  MakeCurrent();
  try {
    TTarget t;
    MakeTarget(t, width, height);
    targets_.push_back(t);
    BindTarget();
  } catch (...) {
    ReleaseCurrent();
    throw;
  }
  ReleaseCurrent();
}

void TGLContext::PopFramebuffer() {
  if (targets_.size() < 2) return;
  MakeCurrent();
  FreeTarget(targets_.back());
  targets_.pop_back();
  BindTarget();
  ReleaseCurrent();
}

int32_t TGLContext::MaxFramebufferSize() {
  if (maxSize_ == 0) {
    MakeCurrent();
    GLint renderbuffer = 0, viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    ReleaseCurrent();
    maxSize_ = std::max<int32_t>(1, std::min({renderbuffer, viewport[0], viewport[1]}));
    maxViewport_ = std::max<int32_t>(1, std::min(viewport[0], viewport[1]));
  }
  const int32_t limit = std::min(framebufferLimit.load() > 0 ? framebufferLimit.load() : maxSize_, MaxViewportSize());
  return std::min(limit, maxSize_);
}

int32_t TGLContext::MaxViewportSize() {
  if (maxViewport_ == 0) MaxFramebufferSize();
  const int32_t limit = viewportLimit.load();
  return limit > 0 ? std::min(limit, maxViewport_) : maxViewport_;
}

void TGLContext::SetFramebufferLimit(int32_t limit) { framebufferLimit = std::max(0, limit); }
void TGLContext::SetViewportLimit(int32_t limit) { viewportLimit = std::max(0, limit); }

void TGLContext::ReadPixels(int32_t x, int32_t y, int32_t w, int32_t h, TBitmap& bitmap, int32_t dx, int32_t dy) {
  QImage& img = RasterOf(bitmap).image;
  // Leave out what lies outside the bitmap: columns on the left and right,
  // rows at the top (the high OpenGL rows) and at the bottom.
  if (dx < 0) { x -= dx; w += dx; dx = 0; }
  if (dy < 0) { h += dy; dy = 0; }
  w = std::min(w, img.width() - dx);
  if (dy + h > img.height()) {
    const int32_t cut = dy + h - img.height();
    y += cut;
    h -= cut;
  }
  if (w <= 0 || h <= 0) return;
  MakeCurrent();
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, GLint(img.bytesPerLine() / 4));
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  // The image holds 0xAARRGGBB words, which is BGRA in memory. OpenGL gives
  // the bottom row first: read straight into place, then turn the rows over.
  uchar* first = img.bits() + qsizetype(dy) * img.bytesPerLine() + qsizetype(dx) * 4;
  glReadPixels(x, y, w, h, GL_BGRA, GL_UNSIGNED_BYTE, first);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  ReleaseCurrent();
  const size_t rowBytes = size_t(w) * 4;
  row_.resize(rowBytes);
  for (int32_t i = 0, j = h - 1; i < j; ++i, --j) {
    uchar* a = first + qsizetype(i) * img.bytesPerLine();
    uchar* b = first + qsizetype(j) * img.bytesPerLine();
    std::memcpy(row_.data(), a, rowBytes);
    std::memcpy(a, b, rowBytes);
    std::memcpy(b, row_.data(), rowBytes);
  }
}

void TGLContext::WritePixels(const TBitmap& bitmap, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x,
                             int32_t y) {
  const QImage& img = RasterOf(bitmap).image;
  if (sx < 0) { x -= sx; w += sx; sx = 0; }
  if (sy < 0) { h += sy; sy = 0; }
  w = std::min(w, img.width() - sx);
  h = std::min(h, img.height() - sy);
  if (w <= 0 || h <= 0 || x < 0 || y < 0) return;
  // OpenGL takes the bottom row first.
  std::vector<uint32_t> pixels(size_t(w) * size_t(h));
  for (int32_t r = 0; r < h; ++r)
    std::memcpy(pixels.data() + size_t(h - 1 - r) * size_t(w), img.constScanLine(sy + r) + qsizetype(sx) * 4,
                size_t(w) * 4);
  GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
  glDisable(GL_DEPTH_TEST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glWindowPos2i(x, y);
  glDrawPixels(w, h, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
  if (depthTest) glEnable(GL_DEPTH_TEST);
}

std::string TGLContext::Renderer() {
  MakeCurrent();
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  std::string s = std::string(r ? r : "") + ", OpenGL " + (v ? v : "");
  ReleaseCurrent();
  return s;
}
