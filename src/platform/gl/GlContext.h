// OpenGL rendering contexts of the program's own. A context never draws into
// a window: it draws into framebuffers of its own, and pictures are read back
// from them into bitmaps, so one path serves the screen, snapshots, printing
// and tests. The context is a compatibility context (fixed-function OpenGL and
// GLU work as on any desktop). On a desktop display it comes from the
// toolkit's OpenGL; offscreen and in tests from EGL without a surface. Only
// this folder knows either.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class TBitmap;

class TGLContext {
 public:
  // A new context with a framebuffer of 1 x 1 pixels; raises EOpenGLError
  // when the system offers no OpenGL.
  static std::unique_ptr<TGLContext> Create();
  virtual ~TGLContext();
  TGLContext(const TGLContext&) = delete;
  TGLContext& operator=(const TGLContext&) = delete;

  // Makes the context current on the calling thread with its framebuffer
  // bound. Nested calls are counted; the context that was current before
  // comes back when the count returns to zero. A context current on another
  // thread raises EOpenGLError.
  void MakeCurrent();
  void ReleaseCurrent();
  bool IsCurrent() const;
  // The context current on the calling thread; nullptr when none is.
  static TGLContext* Current();

  // The context's own framebuffer (colour and depth): a new one when the
  // size changes, sides of at least 1 pixel.
  void SetSize(int32_t width, int32_t height);
  int32_t Width() const { return targets_.front().Width; }
  int32_t Height() const { return targets_.front().Height; }

  // A framebuffer of another size for one picture, drawn into until popped;
  // they nest. Sides are limited to MaxFramebufferSize.
  void PushFramebuffer(int32_t width, int32_t height);
  void PopFramebuffer();
  // Size of the framebuffer drawn into now.
  int32_t TargetWidth() const { return targets_.back().Width; }
  int32_t TargetHeight() const { return targets_.back().Height; }

  // The largest side a framebuffer (and a viewport) may have here.
  int32_t MaxFramebufferSize();
  // The largest side of a viewport, which may lie partly outside the framebuffer.
  int32_t MaxViewportSize();
  // Lower those limits for every context (0 lifts them): tests reach the
  // limits with small pictures.
  static void SetFramebufferLimit(int32_t limit);
  static void SetViewportLimit(int32_t limit);

  // Copies w x h pixels of the framebuffer drawn into, from (x, y) counted
  // from its bottom-left as OpenGL counts, into the bitmap with their top-left
  // at (dx, dy); what falls outside the bitmap is left out.
  void ReadPixels(int32_t x, int32_t y, int32_t w, int32_t h, TBitmap& bitmap, int32_t dx, int32_t dy);
  // The reverse, while drawing with this context current: w x h pixels of the
  // bitmap from (sx, sy) go into the framebuffer with their bottom-left at
  // (x, y), under what is drawn after them (depth and colour as they stand).
  void WritePixels(const TBitmap& bitmap, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x, int32_t y);

  // The renderer's name as OpenGL gives it.
  std::string Renderer();
  // How the contexts of this process are made: "egl" or "toolkit".
  static std::string Backend();

 protected:
  TGLContext() = default;
  // Creates the framebuffer of the first target; called once the context
  // can be made current.
  void Init();
  virtual bool DoMakeCurrent() = 0;
  virtual void DoReleaseCurrent() = 0;
  // Ends what Init made; the subclass's destructor calls it while the
  // context still exists.
  void Done();

 private:
  struct TTarget {
    uint32_t Framebuffer = 0, Color = 0, Depth = 0;
    int32_t Width = 0, Height = 0;
  };
  void MakeTarget(TTarget& t, int32_t width, int32_t height);
  void FreeTarget(TTarget& t);
  void BindTarget();

  std::vector<TTarget> targets_{TTarget{}};
  int32_t maxSize_ = 0;
  int32_t maxViewport_ = 0;
  int32_t count_ = 0;
  std::thread::id owner_;
  TGLContext* previous_ = nullptr;
  std::vector<uint8_t> row_;
};
