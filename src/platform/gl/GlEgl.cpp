// Contexts of EGL on Mesa's surfaceless platform: no window, no display
// server, no configuration (no configuration of that platform carries the
// OpenGL bit, so the context is made without one).
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <mutex>

#include "platform/gl/GlBackends.h"

namespace {

bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)); p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == 0)) return true;
  return false;
}

// The one display of the process, made on first need; kept to the end of
// the run (contexts may be freed late).
EGLDisplay SurfacelessDisplay(std::string& why) {
  static EGLDisplay display = EGL_NO_DISPLAY;
  static std::string failure;
  static std::once_flag once;
  std::call_once(once, [] {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
      failure = "EGL has no surfaceless platform";
      return;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
      failure = "EGL cannot name a platform";
      return;
    }
    EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
      failure = "EGL's surfaceless display does not start";
      return;
    }
    const char* extensions = eglQueryString(d, EGL_EXTENSIONS);
    if (!(HasExtension(extensions, "EGL_KHR_no_config_context") ||
          HasExtension(extensions, "EGL_MESA_configless_context")) ||
        !HasExtension(extensions, "EGL_KHR_surfaceless_context")) {
      failure = "EGL cannot make a context without a configuration and a surface";
      return;
    }
    display = d;
  });
  why = failure;
  return display;
}

class TEglContext : public TGLContext {
 public:
  TEglContext(EGLDisplay d, EGLContext c) : display_(d), context_(c) {}
  ~TEglContext() override {
    Done();
    eglDestroyContext(display_, context_);
  }

 protected:
  bool DoMakeCurrent() override {
    eglBindAPI(EGL_OPENGL_API);
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
  }
  void DoReleaseCurrent() override { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }

 private:
  EGLDisplay display_;
  EGLContext context_;
};

}  // namespace

std::unique_ptr<TGLContext> CreateEglContext(std::string& why) {
  EGLDisplay d = SurfacelessDisplay(why);
  if (d == EGL_NO_DISPLAY) return nullptr;
  if (!eglBindAPI(EGL_OPENGL_API)) {
    why = "EGL offers no desktop OpenGL";
    return nullptr;
  }
  const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                               EGL_NONE};
  EGLContext c = eglCreateContext(d, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (c == EGL_NO_CONTEXT) {
    why = "EGL made no OpenGL compatibility context";
    return nullptr;
  }
  return std::make_unique<TEglContext>(d, c);
}
