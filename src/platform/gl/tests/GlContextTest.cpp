// Protects the OpenGL contexts: a compatibility context without a window, framebuffers read back upright into bitmaps, nested activation and its refusal on another thread.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>
#include <thread>

#include "platform/gdi/Bitmap.h"
#include "platform/gl/GlContext.h"
#include "platform/gl/OpenGLError.h"

namespace {

// Clears the framebuffer drawn into to one colour and paints its lower half
// (OpenGL's lower rows) in another.
void PaintHalves(TColor top, TColor bottom, int w = 8, int h = 8) {
  glViewport(0, 0, w, h);
  glClearColor(GetRValue(top) / 255.f, GetGValue(top) / 255.f, GetBValue(top) / 255.f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3ub(GetRValue(bottom), GetGValue(bottom), GetBValue(bottom));
  glBegin(GL_QUADS);
  glVertex2d(-1, -1);
  glVertex2d(1, -1);
  glVertex2d(1, 0);
  glVertex2d(-1, 0);
  glEnd();
}

}  // namespace

TEST(GlContext, CompatibilityContextDrawsIntoItsFramebufferAndReadsBackUpright) {
  auto c = TGLContext::Create();
  EXPECT_EQ(TGLContext::Backend(), "egl");
  EXPECT_NE(c->Renderer().find("Compatibility"), std::string::npos) << c->Renderer();
  c->SetSize(40, 30);
  EXPECT_EQ(c->Width(), 40);
  EXPECT_EQ(c->Height(), 30);
  c->MakeCurrent();
  PaintHalves(clBlue, clYellow, 40, 30);
  // Fixed-function lighting and display lists are there.
  GLuint list = glGenLists(1);
  EXPECT_NE(list, 0u);
  glDeleteLists(list, 1);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  c->ReleaseCurrent();

  TBitmap b(40, 30);
  c->ReadPixels(0, 0, 40, 30, b, 0, 0);
  EXPECT_EQ(b.Pixel(0, 0), clBlue);
  EXPECT_EQ(b.Pixel(39, 14), clBlue);
  EXPECT_EQ(b.Pixel(0, 15), clYellow);
  EXPECT_EQ(b.Pixel(39, 29), clYellow);

  // A part placed with an offset; what falls outside the bitmap is left out.
  TBitmap small(10, 10);
  small.Canvas().Brush.Color = clRed;
  small.Canvas().FillRect({0, 0, 10, 10});
  c->ReadPixels(0, 10, 40, 10, small, 2, 5);  // rows 10..19 from the bottom: 5 yellow, 5 blue
  EXPECT_EQ(small.Pixel(1, 5), clRed);
  EXPECT_EQ(small.Pixel(2, 4), clRed);
  EXPECT_EQ(small.Pixel(2, 5), clBlue);
  EXPECT_EQ(small.Pixel(9, 9), clBlue);
}

TEST(GlContext, FramebuffersOfOtherSizesNestAndKeepToTheLimit) {
  auto c = TGLContext::Create();
  c->SetSize(20, 10);
  const int32_t max = c->MaxFramebufferSize();
  EXPECT_GE(max, 2048);
  c->PushFramebuffer(64, 48);
  EXPECT_EQ(c->TargetWidth(), 64);
  c->MakeCurrent();
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  EXPECT_NE(bound, 0);
  PaintHalves(clGreen, clGreen, 64, 48);
  c->ReleaseCurrent();
  TBitmap b(64, 48);
  c->ReadPixels(0, 0, 64, 48, b, 0, 0);
  EXPECT_EQ(b.Pixel(63, 47), clGreen);
  c->PopFramebuffer();
  EXPECT_EQ(c->TargetWidth(), 20);

  TGLContext::SetFramebufferLimit(16);
  EXPECT_EQ(c->MaxFramebufferSize(), 16);
  c->PushFramebuffer(100, 5);
  EXPECT_EQ(c->TargetWidth(), 16);
  EXPECT_EQ(c->TargetHeight(), 5);
  c->PopFramebuffer();
  TGLContext::SetFramebufferLimit(0);
  EXPECT_EQ(c->MaxFramebufferSize(), max);
  // A side of zero is one pixel.
  c->SetSize(0, -3);
  EXPECT_EQ(c->Width(), 1);
  EXPECT_EQ(c->Height(), 1);
}

TEST(GlContext, ActivationNestsAndTheOuterContextComesBack) {
  auto a = TGLContext::Create();
  auto b = TGLContext::Create();
  a->SetSize(8, 8);
  b->SetSize(8, 8);
  a->MakeCurrent();
  a->MakeCurrent();
  b->MakeCurrent();
  EXPECT_TRUE(b->IsCurrent());
  EXPECT_FALSE(a->IsCurrent());
  EXPECT_EQ(TGLContext::Current(), b.get());
  PaintHalves(clRed, clRed);
  b->ReleaseCurrent();
  EXPECT_TRUE(a->IsCurrent());
  EXPECT_EQ(TGLContext::Current(), a.get());
  PaintHalves(clLime, clLime);  // goes to a, not to b
  a->ReleaseCurrent();
  EXPECT_TRUE(a->IsCurrent());
  a->ReleaseCurrent();
  EXPECT_FALSE(a->IsCurrent());
  EXPECT_EQ(TGLContext::Current(), nullptr);
  a->ReleaseCurrent();  // one release too many changes nothing
  TBitmap pa(8, 8), pb(8, 8);
  a->ReadPixels(0, 0, 8, 8, pa, 0, 0);
  b->ReadPixels(0, 0, 8, 8, pb, 0, 0);
  EXPECT_EQ(pa.Pixel(3, 3), clLime);
  EXPECT_EQ(pb.Pixel(3, 3), clRed);
}

TEST(GlContext, AContextActiveOnOneThreadIsRefusedOnAnother) {
  auto c = TGLContext::Create();
  c->MakeCurrent();
  std::string message;
  std::thread t([&] {
    try {
      c->MakeCurrent();
    } catch (const EOpenGLError& e) {
      message = e.what();
    }
  });
  t.join();
  EXPECT_EQ(message, "Rendering context already active in another thread.");
  c->ReleaseCurrent();
  // Released, the other thread may have it.
  bool madeCurrent = false;
  std::thread u([&] {
    c->MakeCurrent();
    madeCurrent = c->IsCurrent();
    c->ReleaseCurrent();
  });
  u.join();
  EXPECT_TRUE(madeCurrent);
}
