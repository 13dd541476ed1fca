#include "graphics/devices/DevGl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <future>
#include <system_error>
#include <iterator>
#include <map>
#include <optional>

#include "foundation/geometry/ArcGeom.h"
#include "graphics/devices/GlPanel.h"
#include "platform/gl/GlBuffers.h"
#include "platform/gl/GlContext.h"
#include "platform/system/SysMemory.h"

namespace {

// A number of pixels from arithmetic: not a number gives 0, the rest is
// truncated and kept to the integer range.
int32_t TruncPixels(double v) {
  if (!(v == v)) return 0;
  return int32_t(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

// Diagonal lines of the given width every period pixels.
THatchMask MakeHatch(int32_t period, int32_t width, bool falling, bool rising) {
  THatchMask m{};
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      const bool black = (falling && ((x - y) % period + period) % period < width) ||
                         (rising && (x + y) % period < width);
      if (black) m[size_t(y * 4 + x / 8)] |= uint8_t(0x80 >> (x % 8));
    }
  return m;
}

const std::map<std::string, THatchMask>& Hatches() {
  static const std::map<std::string, THatchMask> hatches = [] {
    std::map<std::string, THatchMask> h;
    struct Kind {
      const char* suffix;
      int32_t period, width;
    };
    for (const Kind& k : {Kind{"", 8, 1}, Kind{"_200DPI", 16, 3}, Kind{"_400DPI", 32, 5}, Kind{"_600DPI", 32, 7}}) {
      h[std::string("FDIAG") + k.suffix] = MakeHatch(k.period, k.width, true, false);
      h[std::string("BDIAG") + k.suffix] = MakeHatch(k.period, k.width, false, true);
      h[std::string("DIAGCROSS") + k.suffix] = MakeHatch(k.period, k.width, true, true);
    }
    return h;
  }();
  return hatches;
}

// The unit normal a polygon is lit with: from its first two corners about the
// centre, as ever; where those lie in line with the centre (a band piece whose
// level crossing falls on a corner repeats that corner) from all its sides.
// False for a polygon of no area, which keeps the normal current.
bool PolygonNormal(int32_t n, const TVector3* pts, TVector3& out) {
  TVector3 c{};
  for (int32_t i = 0; i < n; ++i) {
    c.x += pts[i].x;
    c.y += pts[i].y;
    c.z += pts[i].z;
  }
  c = {c.x / n, c.y / n, c.z / n};
  const TVector3 a{pts[0].x - c.x, pts[0].y - c.y, pts[0].z - c.z};
  const TVector3 b{pts[1].x - c.x, pts[1].y - c.y, pts[1].z - c.z};
  TVector3 normal{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  // A polygon in a plane of the axes (a plate in plan, a wall along a grid
  // line): its length is the one component's size, exactly (the root of a
  // square is the number's size when the square neither overflows nor
  // underflows), so the normal is that axis, the zeros keeping their signs.
  // Millions of map pieces are spared the root and the divisions.
  const double ax = std::abs(normal.x), ay = std::abs(normal.y), az = std::abs(normal.z);
  auto alone = [](double t, double u, double v) { return u == 0 && v == 0 && t >= 0x1p-500 && t <= 0x1p500; };
  if (alone(az, ax, ay)) {
    out = {normal.x, normal.y, std::copysign(1.0, normal.z)};
    return true;
  }
  if (alone(ax, ay, az)) {
    out = {std::copysign(1.0, normal.x), normal.y, normal.z};
    return true;
  }
  if (alone(ay, az, ax)) {
    out = {normal.x, std::copysign(1.0, normal.y), normal.z};
    return true;
  }
  double l = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
  if (!(l > 0)) {
    normal = {};
    for (int32_t i = 0; i < n; ++i) {
      const TVector3& p = pts[i];
      const TVector3& q = pts[(i + 1) % n];
      normal.x += (p.y - q.y) * (p.z + q.z);
      normal.y += (p.z - q.z) * (p.x + q.x);
      normal.z += (p.x - q.x) * (p.y + q.y);
    }
    l = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    if (!(l > 0)) return false;
  }
  out = {normal.x / l, normal.y / l, normal.z / l};
  return true;
}

// Pieces of kept lists are numbered from here on, out of the way of the
// small numbers views and tests give their lists.
constexpr uint32_t kFirstPieceList = 0x100000;
static_assert(GL_FLOAT == 0x1406, "the batch layout's default colour type");

// Makes the context current for one step and releases it on every way out.
struct TCurrent {
  TGLContext* rc;
  explicit TCurrent(TGLContext* c) : rc(c) {
    if (rc) rc->MakeCurrent();
  }
  ~TCurrent() {
    if (rc) rc->ReleaseCurrent();
  }
};

}  // namespace

const THatchMask* HatchMask(const std::string& name) {
  auto it = Hatches().find(name);
  return it == Hatches().end() ? nullptr : &it->second;
}

std::string HatchPatternName(TBrushStyle style, bool physicalLineWidths, int32_t s) {
  const bool fine = physicalLineWidths && s > 100;
  switch (style) {
    case TBrushStyle::bsFDiagonal:
      if (!fine) return "FDIAG";
      return s <= 360 ? "FDIAG_200DPI" : s < 600 ? "FDIAG_400DPI" : "FDIAG_600DPI";
    case TBrushStyle::bsBDiagonal:
      if (!fine) return "BDIAG";
      return s <= 360 ? "BDIAG_200DPI" : s < 600 ? "BDIAG_400DPI" : "BDIAG_600DPI";
    case TBrushStyle::bsDiagCross:
      if (!fine) return "DIAGCROSS";
      return s <= 200 ? "DIAGCROSS_200DPI" : s < 600 ? "DIAGCROSS_400DPI" : "DIAGCROSS_600DPI";
    default: return {};
  }
}

uint16_t LineStipplePattern(TPenStyle style) {
  switch (style) {
    case TPenStyle::psDash: return 0xC7C7;
    case TPenStyle::psDot: return 0xCCCC;
    case TPenStyle::psDashDot: return 0xFC30;
    case TPenStyle::psDashDotDot: return 0xFCCC;
    default: return 0xFFFF;
  }
}

struct TGlPaintDevice::TSpareBlock {
  uint8_t* data = nullptr;
  size_t bytes = 0;
  std::future<void> mapped;
};

TGlPaintDevice::TGlPaintDevice() = default;
TGlPaintDevice::~TGlPaintDevice() {
  Pen.OnChange = nullptr;
  Brush.OnChange = nullptr;
  DropSpare();
  for (auto& [list, kept] : kept_) FreeKept(kept, list);
}

void TGlPaintDevice::Create(TCanvas* targetDC, TBitmap* bitmap, TGLContext* glrc) {
  TargetDC = targetDC;
  GLRC = glrc;
  GLDC = bitmap ? &bitmap->Canvas() : nullptr;
  const int32_t w = bitmap ? bitmap->Width() : 1, h = bitmap ? bitmap->Height() : 1;
  TPaintDevice::Create(w, h, GLDC ? GLDC->PixelsPerInchX : 96, GLDC ? GLDC->PixelsPerInchY : 96, 1, 1e-11, false,
                       true, true);
  OutputFlags = kOutputBitmap;
  UseScaleFactor = true;
  MediumKind = 0;
  Dimension = 1;
  CoordLimit = 16383;
  Options = kOptDepthTest;
  if (bitmap) SetBitmap(bitmap);
  GLPen.Assign(Pen);
  Pen.OnChange = [this] { ApplyPen(); };
  Brush.OnChange = [this] { ApplyBrush(); };
  ResetCaches();
  ApplyPen();
  ApplyBrush();
}

void TGlPaintDevice::SetGLDC(TCanvas* dc) {
  GLDC = dc;
  if (!PresentByCopy) TargetDC = dc;
}

void TGlPaintDevice::ResetCaches() {
  ForgetApplied();
  PenWidthIndex = 0;
}

void TGlPaintDevice::ForgetApplied() {
  cachedPenStyle_ = 255;
  cachedWidth_ = -1;
  cachedColor_ = -1;
  cachedAlpha_ = -1;
  cachedBrushStyle_ = 255;
}

TGLContext* TGlPaintDevice::TargetContext() const { return GLRC ? GLRC : TGLContext::Current(); }

bool TGlPaintDevice::CachesHold(TGLContext* rc) {
  // Between paints other drawing may change any OpenGL state, and another
  // context has states of its own: there the caches count for nothing.
  if (painting_ && rc == cacheContext_) return true;
  ForgetApplied();
  cacheContext_ = painting_ ? rc : nullptr;
  return false;
}

void TGlPaintDevice::ApplyPen() {
  // A view's device owns no context: it draws into the one its panel made
  // current, and the pen has to reach that one.
  TGLContext* rc = TargetContext();
  if (!rc) return;
  CachesHold(rc);
  GLPen.Color = Pen.Color;
  GLPen.Width = Pen.Width;
  GLPen.Style = Pen.Style;
  GLPen.Mode = Pen.Mode;
  if (!FixedLineWidth && PhysicalLineWidths) {
    PenWidthIndex = Pen.Width;
    GLPen.Width = MmToPixels(float(GetLineWidthEntry(PenWidthIndex)));
  }
  TCurrent current(GLRC);
  // In wireframe shading the polygons waiting are drawn with the pen's width and pattern.
  if (GLPen.Width != cachedWidth_ || uint8_t(GLPen.Style) != cachedPenStyle_) FlushBatch();
  if (GLPen.Width != cachedWidth_) {
    // As on a canvas, a pen of width 0 or less draws one pixel wide (OpenGL
    // would refuse the width and keep the one before).
    glLineWidth(GLfloat(std::max(1, GLPen.Width)));
    cachedWidth_ = GLPen.Width;
  }
  if (uint8_t(GLPen.Style) != cachedPenStyle_) {
    if (GLPen.Style == TPenStyle::psSolid) {
      glDisable(GL_LINE_STIPPLE);
    } else {
      glLineStipple(1, LineStipplePattern(GLPen.Style));
      glEnable(GL_LINE_STIPPLE);
    }
    cachedPenStyle_ = uint8_t(GLPen.Style);
  }
  ApplyPenColor();
}

void TGlPaintDevice::SyncPenColor() {
  TGLContext* rc = TargetContext();
  if (!rc) return;
  CachesHold(rc);
  FlushBatch();
  ApplyPenColor();
}

void TGlPaintDevice::ApplyPenColor() {
  GLPen.Color = Pen.Color;
  if (!batch_.empty()) {
    penColorWaiting_ = true;
    return;
  }
  if (int64_t(Pen.Color) == cachedColor_ && ColorAlpha == cachedAlpha_) return;
  const TColor rgb = ColorToRGB(Pen.Color);
  const float c[4] = {GetRValue(rgb) / 255.0f, GetGValue(rgb) / 255.0f, GetBValue(rgb) / 255.0f, ColorAlpha};
  glColor4fv(c);
  if (!NoPenMaterial) glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, c);
  cachedColor_ = int64_t(Pen.Color);
  cachedAlpha_ = ColorAlpha;
}

void TGlPaintDevice::ApplyBrush() {
  TGLContext* rc = TargetContext();
  if (!rc) return;
  if (CachesHold(rc) && uint8_t(Brush.Style) == cachedBrushStyle_) return;
  const std::string name = HatchPatternName(Brush.Style, PhysicalLineWidths, (DpiX + DpiY) / 2);
  TCurrent current(GLRC);
  FlushBatch();
  if (const THatchMask* mask = name.empty() ? nullptr : HatchMask(name)) {
    glPolygonStipple(mask->data());
    glEnable(GL_POLYGON_STIPPLE);
  } else {
    glDisable(GL_POLYGON_STIPPLE);
  }
  cachedBrushStyle_ = uint8_t(Brush.Style);
}

void TGlPaintDevice::BeginPaint() {
  if (GLRC) GLRC->MakeCurrent();
  if (OnBeginPaint) OnBeginPaint(this);
  // State left in OpenGL by other drawing never counts as applied.
  ResetCaches();
  ClearBatch();
  penColorWaiting_ = false;
  painting_ = true;
  cacheContext_ = nullptr;
  ApplyPen();
  ApplyBrush();
}

void TGlPaintDevice::EndPaint() {
  FlushBatch();
  painting_ = false;
  cacheContext_ = nullptr;
  if (GLRC) GLRC->ReleaseCurrent();
  TPaintDevice::EndPaint();
}

void TGlPaintDevice::Present() {
  if (PresentByCopy) {
    if (TargetDC && Bitmap) TargetDC->Draw(0, 0, *Bitmap);
    return;
  }
  // The panel shows the framebuffer; here the commands only have to go out.
  TCurrent current(GLRC);
  FlushBatch();
  if (GLRC) glFlush();
}

void TGlPaintDevice::SetMaterial(int32_t face, const TGLMaterial& m) {
  TCurrent current(GLRC);
  FlushBatch();
  GLSetMaterial(face, m);
}

template <class F>
void TGlPaintDevice::WithPenColor(TColor c, F draw) {
  // The pen gets its colour back at once; OpenGL only when a figure in the
  // pen colour comes (a run of polygons then changes no colour at all).
  struct TRestore {
    TGlPaintDevice* d;
    TColor c;
    ~TRestore() { d->Pen.Color = c; }
  } restore{this, Pen.Color};
  Pen.Color = c;
  // A view's device draws into the panel's current context without holding one itself: the
  // fill colour has to reach OpenGL all the same.
  SyncPenColor();
  draw();
}

// ---- figures --------------------------------------------------------------------------------

void TGlPaintDevice::Circle(int32_t segments, double x, double y, double r, double z) {
  TVector3A pts;
  CirclePoints({x, y, z}, {0, 0, 1}, segments, r, pts);
  Polyline3D(int32_t(pts.size()), pts.data());
}

void TGlPaintDevice::Marker3D(const TVector3& p, double radius) {
  SyncPenColor();
  glPushAttrib(0x0BA0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glTranslated(p.x, p.y, p.z);
  GLUquadric* q = gluNewQuadric();
  if (q) {
    gluQuadricDrawStyle(q, GLU_LINE);
    gluSphere(q, radius, 8, 8);
    gluDeleteQuadric(q);
  }
  glPopMatrix();
  glPopAttrib();
}

void TGlPaintDevice::Polyline3D(int32_t n, const TVector3* pts) {
  if (n < 1) return;
  if (BatchLines(n, pts)) {
    PenPos3D = pts[n - 1];
    return;
  }
  SyncPenColor();
  glBegin(GL_LINE_STRIP);
  for (int32_t i = 0; i < n; ++i) glVertex3d(pts[i].x, pts[i].y, pts[i].z);
  glEnd();
  PenPos3D = pts[n - 1];
}

bool TGlPaintDevice::CompilingList() const {
  GLint list = 0, mode = 0;
  glGetIntegerv(GL_LIST_INDEX, &list);
  if (list == 0) return false;
  glGetIntegerv(GL_LIST_MODE, &mode);
  return mode == GL_COMPILE;
}

void TGlPaintDevice::SetBatchColor(TBatchVertex& v, TColor c, float alpha) {
  const TColor rgb = ColorToRGB(c);
  v.rgb[0] = GetRValue(rgb);
  v.rgb[1] = GetGValue(rgb);
  v.rgb[2] = GetBValue(rgb);
  v.color[0] = v.rgb[0] / 255.0f;
  v.color[1] = v.rgb[1] / 255.0f;
  v.color[2] = v.rgb[2] / 255.0f;
  v.color[3] = alpha;
}

void TGlPaintDevice::NoteBatchVertex(const TBatchVertex& v) {
  // Equal to the first in every component is equal to every other: the
  // comparison holds for none with a component not a number.
  const float* first = batch_.empty() ? v.normal : batch_.front().normal;
  batchOneNormal_ =
      batchOneNormal_ && v.normal[0] == first[0] && v.normal[1] == first[1] && v.normal[2] == first[2];
  batchOpaque_ = batchOpaque_ && v.color[3] == 1.0f;
}

void TGlPaintDevice::ClearBatch() {
  batch_.clear();
  runs_.clear();
  batchOneNormal_ = true;
  batchOpaque_ = true;
}

bool TGlPaintDevice::BatchPolygon(int32_t n, const TVector3* pts) {
  if (n < 3 || !painting_) return false;
  // Lines and points without normals waiting: the polygons begin a batch of their own.
  if (!batch_.empty() && !batchNormal_) FlushBatch();
  if (batch_.empty()) {
    if (!TargetContext()) return false;
    if (!CompilingList()) return false;
    batchNoPenMaterial_ = NoPenMaterial;
    batchNormal_ = true;
  } else if (NoPenMaterial != batchNoPenMaterial_) {
    FlushBatch();
    return BatchPolygon(n, pts);
  }
  TBatchVertex v{};
  if (TVector3 normal; PolygonNormal(n, pts, normal)) {
    v.normal[0] = float(normal.x);
    v.normal[1] = float(normal.y);
    v.normal[2] = float(normal.z);
  } else if (!batch_.empty()) {
    // Without a normal of its own a polygon keeps the one current, the last waiting one's.
    std::copy(std::begin(batch_.back().normal), std::end(batch_.back().normal), v.normal);
  } else {
    return false;
  }
  SetBatchColor(v, Brush.Color, ColorAlpha);
  // The triangles, corners and edges a polygon is cut into when drawn alone:
  // (i + 1, i + 2, 0), only the polygon's own sides flagged as edges. The
  // corners are written where they stay: a corner built aside and copied in
  // stalls on every copy, and a map has tens of millions of them.
  if (runs_.empty() || runs_.back().mode != GL_TRIANGLES) runs_.push_back({GL_TRIANGLES, uint32_t(batch_.size()), 0});
  const size_t first = batch_.size(), count = 3 * size_t(n - 2);
  runs_.back().count += uint32_t(count);
  NoteBatchVertex(v);
  batch_.resize(first + count);
  TBatchVertex* out = batch_.data() + first;
  static_assert(sizeof(TBatchVertex) == 44, "every byte of a corner is written");
  auto put = [&](int32_t i, bool edge) {
    out->pos[0] = float(pts[i].x);
    out->pos[1] = float(pts[i].y);
    out->pos[2] = float(pts[i].z);
    std::memcpy(out->normal, v.normal, sizeof v.normal);
    std::memcpy(out->color, v.color, sizeof v.color);
    std::memcpy(out->rgb, v.rgb, sizeof v.rgb);
    out->edge = edge ? 1 : 0;
    ++out;
  };
  for (int32_t i = 0; i + 2 < n; ++i) {
    put(i + 1, true);
    put(i + 2, i + 3 == n);
    put(0, i == 0);
  }
  batchColor_ = Brush.Color;
  batchAlpha_ = ColorAlpha;
  penColorWaiting_ = false;
  PenPos3D = pts[n - 1];
  if (batch_.size() >= kBatchVertices) FlushBatch();
  return true;
}

void TGlPaintDevice::PutBatchVertex(uint32_t mode, const TBatchVertex& v) {
  if (runs_.empty() || runs_.back().mode != mode) runs_.push_back({mode, uint32_t(batch_.size()), 0});
  ++runs_.back().count;
  NoteBatchVertex(v);
  batch_.push_back(v);
}

bool TGlPaintDevice::CanJoinBatch() {
  if (batch_.empty() || !painting_ || NoPenMaterial != batchNoPenMaterial_) return false;
  TGLContext* rc = TargetContext();
  return rc && CachesHold(rc);
}

bool TGlPaintDevice::CanBatchFigure(size_t vertices) {
  if (vertices > kBatchVertices) return false;
  if (!batch_.empty()) {
    if (!CanJoinBatch()) return false;
    if (batch_.size() + vertices <= kBatchVertices) return true;
    FlushBatch();
  }
  if (!painting_) return false;
  TGLContext* rc = TargetContext();
  if (!rc) return false;
  CachesHold(rc);
  if (!CompilingList()) return false;
  batchNoPenMaterial_ = NoPenMaterial;
  batchNormal_ = false;
  return true;
}

bool TGlPaintDevice::BatchLines(int32_t n, const TVector3* pts) {
  if (n < 2) return false;
  if (n > 2 && cachedPenStyle_ != uint8_t(TPenStyle::psSolid)) return false;
  if (!CanBatchFigure(2 * size_t(n))) return false;
  GLPen.Color = Pen.Color;
  TBatchVertex v = batch_.empty() ? TBatchVertex{} : batch_.back();
  SetBatchColor(v, Pen.Color, ColorAlpha);
  v.edge = 1;
  auto put = [&](const TVector3& p) {
    v.pos[0] = float(p.x);
    v.pos[1] = float(p.y);
    v.pos[2] = float(p.z);
    PutBatchVertex(GL_LINES, v);
  };
  for (int32_t i = 0; i + 1 < n; ++i) {
    put(pts[i]);
    put(pts[i + 1]);
  }
  batchColor_ = Pen.Color;
  batchAlpha_ = ColorAlpha;
  penColorWaiting_ = false;
  return true;
}

bool TGlPaintDevice::BatchDot(const TVector3& p, int32_t size) {
  if (!CanBatchFigure(2)) return false;
  TBatchVertex v = batch_.empty() ? TBatchVertex{} : batch_.back();
  v.pos[0] = float(p.x);
  v.pos[1] = float(p.y);
  v.pos[2] = float(p.z);
  v.edge = 1;
  auto put = [&](TColor c) {
    SetBatchColor(v, c, ColorAlpha);
    NoteBatchVertex(v);
    batch_.push_back(v);
  };
  const bool ring = Pen.Color != Brush.Color;
  runs_.push_back({GL_POINTS, uint32_t(batch_.size()), ring ? 2u : 1u, size, true});
  if (ring) put(Pen.Color);
  put(Brush.Color);
  GLPen.Color = Pen.Color;
  batchColor_ = Brush.Color;
  batchAlpha_ = ColorAlpha;
  penColorWaiting_ = false;
  return true;
}

bool TGlPaintDevice::BatchPoint(const TVector3& p, int32_t size, TColor color) {
  if (!CanBatchFigure(1)) return false;
  TBatchVertex v = batch_.empty() ? TBatchVertex{} : batch_.back();
  v.pos[0] = float(p.x);
  v.pos[1] = float(p.y);
  v.pos[2] = float(p.z);
  v.edge = 1;
  SetBatchColor(v, color, ColorAlpha);
  // While a list is compiled its size commands wait in it: the size read is
  // the one the list was begun with, the one a point drawn alone gives back.
  if (runs_.empty() || !runs_.back().point || runs_.back().dotSize != size) {
    GLfloat before = 1;
    glGetFloatv(GL_POINT_SIZE, &before);
    TBatchRun run{GL_POINTS, uint32_t(batch_.size()), 0, size};
    run.point = true;
    run.sizeAfter = before;
    runs_.push_back(run);
  }
  ++runs_.back().count;
  NoteBatchVertex(v);
  batch_.push_back(v);
  // The point's colour is the one left current, as Point3D leaves it.
  batchColor_ = color;
  batchAlpha_ = ColorAlpha;
  penColorWaiting_ = false;
  PenPos3D = p;
  return true;
}

void TGlPaintDevice::DrawDot(int32_t d, bool ring, const std::function<void(int32_t)>& point) {
  // A size that comes out at zero or below is drawn as one pixel (OpenGL
  // refuses it and would keep the size before).
  glEnable(GL_POINT_SMOOTH);
  if (ring) {
    glPointSize(GLfloat(std::max(1, d)));
    point(0);  // the ring, one pixel wide around the centre
    d -= 2;
    // The centre lies at the ring's depth: it must pass where the ring is.
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_LEQUAL);
    glPointSize(GLfloat(std::max(1, d)));
    point(1);
    glPopAttrib();
  } else {
    glPointSize(GLfloat(std::max(1, d)));
    point(0);
  }
  glPointSize(1.0f);
  glDisable(GL_POINT_SMOOTH);
}

void TGlPaintDevice::DrawBatch(const TBatchLayout& l, const uint8_t* base, const std::vector<TBatchRun>& runs) {
  // With a buffer bound, base and the pointers are offsets into it.
  auto at = [base](uint32_t offset) { return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(base) + offset); };
  const GLsizei stride = GLsizei(l.stride);
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glEnableClientState(GL_VERTEX_ARRAY);
  if (l.normalArray) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, stride, at(l.normal));
  } else if (l.withNormal) {
    glNormal3fv(l.oneNormal);
  }
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_EDGE_FLAG_ARRAY);
  glVertexPointer(3, GL_FLOAT, stride, at(0));
  glColorPointer(l.colorSize, GLenum(l.colorType), stride, at(l.color));
  glEdgeFlagPointer(stride, at(l.edge));
  // Each polygon's colour is also its material, as the pen colour is.
  if (!l.noPenMaterial) {
    glPushAttrib(GL_LIGHTING_BIT);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
  }
  // A point run's size is given back only before a figure it could change: lines never take
  // it, polygons only when drawn as their corners. An element's points between its fill and
  // outline and the next element's otherwise changed the size twice per element, and each
  // change costs the software renderer a new set-up of its next draw.
  // A list being compiled may be called later under another polygon mode: there polygons count
  // as taking the size.
  GLint polygonModes[2] = {GL_POINT, GL_POINT};
  if (!CompilingList()) glGetIntegerv(GL_POLYGON_MODE, polygonModes);
  const bool polygonsAsPoints = polygonModes[0] == GL_POINT || polygonModes[1] == GL_POINT;
  std::optional<GLfloat> giveBack;  // the size to give back, while another one is set
  GLfloat size = 0;
  for (const TBatchRun& run : runs) {
    const bool sizeMatters = run.dot || run.point || run.mode == GL_POINTS ||
                             (polygonsAsPoints && run.mode != GL_LINES && run.mode != GL_LINE_STRIP);
    if (giveBack && sizeMatters && !run.point) {
      glPointSize(*giveBack);
      giveBack.reset();
    }
    if (run.dot) {
      DrawDot(run.dotSize, run.count == 2, [&](int32_t i) { glDrawArrays(GL_POINTS, GLint(run.first + i), 1); });
    } else if (run.point) {
      const GLfloat want = GLfloat(std::max(1, run.dotSize));
      if (!giveBack || size != want) glPointSize(want);
      size = want;
      giveBack = run.sizeAfter;
      glDrawArrays(GL_POINTS, GLint(run.first), GLsizei(run.count));
    } else {
      glDrawArrays(GLenum(run.mode), GLint(run.first), GLsizei(run.count));
    }
  }
  if (giveBack) glPointSize(*giveBack);
  if (!l.noPenMaterial) glPopAttrib();
  glPopClientAttrib();
}

void TGlPaintDevice::FlushBatch() {
  if (batch_.empty()) return;
  const TBatchVertex last = batch_.back();
  // A list keeps every vertex with each attribute that varies: one normal for a batch
  // that has one (a plane's) and colours without alpha where all are opaque keep the
  // list smaller and quicker to compile.
  const bool oneNormal = batchOneNormal_, opaque = batchOpaque_;
  TBatchLayout l;
  l.normalArray = batchNormal_ && !oneNormal;
  l.withNormal = batchNormal_;
  std::copy(std::begin(last.normal), std::end(last.normal), l.oneNormal);
  l.colorSize = opaque ? 3 : 4;
  l.noPenMaterial = batchNoPenMaterial_;
  if (!keeping_ || !KeepBatch(l)) {
    l.stride = sizeof(TBatchVertex);
    l.normal = offsetof(TBatchVertex, normal);
    l.color = offsetof(TBatchVertex, color);
    l.edge = offsetof(TBatchVertex, edge);
    DrawBatch(l, reinterpret_cast<const uint8_t*>(batch_.data()), runs_);
  }
  ClearBatch();
  // What drawing the polygons one by one would have left current.
  glColor4fv(last.color);
  if (!batchNoPenMaterial_) glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, last.color);
  if (batchNormal_) glNormal3fv(last.normal);
  glEdgeFlag(GL_TRUE);
  cachedColor_ = int64_t(batchColor_);
  cachedAlpha_ = batchAlpha_;
  if (penColorWaiting_) {
    penColorWaiting_ = false;
    ApplyPenColor();
  }
}

// ---- lists kept in pieces -------------------------------------------------------------------

void TGlPaintDevice::DropSpare() {
  if (!spare_) return;
  if (spare_->mapped.valid()) spare_->mapped.wait();
  sys::FreeLargeBlock(spare_->data, spare_->bytes);
  spare_.reset();
}

uint8_t* TGlPaintDevice::KeptRoom(TKeptList& kept, size_t bytes) {
  if (kept.blocks.empty() || kept.blocks.back().bytes - kept.blocks.back().used < bytes) {
    // Blocks double up to 64 MB: a small list takes one large page, a map of
    // 10^6 elements a few blocks.
    const size_t last = kept.blocks.empty() ? 0 : kept.blocks.back().bytes;
    const size_t size = std::max(bytes, std::clamp(2 * last, sys::kLargePageBytes, size_t(64) << 20));
    uint8_t* data = nullptr;
    if (spare_ && spare_->bytes >= size) {
      if (spare_->mapped.valid()) spare_->mapped.wait();
      data = spare_->data;
      kept.blocks.push_back({data, spare_->bytes, 0, GLWrapClientMemory(data, spare_->bytes)});
      spare_.reset();
    } else {
      DropSpare();
      data = static_cast<uint8_t*>(sys::AllocateLargeBlock(size));
      if (!data) return nullptr;
      kept.blocks.push_back({data, size, 0, GLWrapClientMemory(data, size)});
    }
    // A list past its first block is a large one: the next block is mapped
    // in meanwhile.
    if (kept.blocks.size() >= 2) {
      const size_t next = std::clamp(2 * kept.blocks.back().bytes, sys::kLargePageBytes, size_t(64) << 20);
      if (auto* more = static_cast<uint8_t*>(sys::AllocateLargeBlock(next))) {
        spare_ = std::make_unique<TSpareBlock>();
        spare_->data = more;
        spare_->bytes = next;
        try {
          spare_->mapped = std::async(std::launch::async, sys::PopulatePages, static_cast<void*>(more), next);
        } catch (const std::system_error&) {
          // No thread to be had: its pages come in as they are filled.
        }
      }
    }
  }
  TKeptBlock& b = kept.blocks.back();
  uint8_t* room = b.data + b.used;
  b.used += bytes;
  return room;
}

namespace {

// The corners packed with the attributes of the layout: the position, the
// normal where each has its own, the colour as its bytes (opaque) or floats,
// the edge flag.
template <bool kNormals, bool kBytes, class V>
void PackCorners(const V* from, size_t count, uint8_t* out, uint32_t stride) {
  constexpr size_t kColor = kNormals ? 24 : 12;
  static_assert(offsetof(V, edge) == offsetof(V, rgb) + 3, "the colour's bytes and the edge flag lie together");
  for (const V* v = from; v != from + count; ++v, out += stride) {
    std::memcpy(out, v->pos, 12);
    if constexpr (kNormals) std::memcpy(out + 12, v->normal, 12);
    if constexpr (kBytes) {
      std::memcpy(out + kColor, v->rgb, 4);
    } else {
      std::memcpy(out + kColor, v->color, 16);
      out[kColor + 16] = v->edge;
    }
  }
}

}  // namespace

bool TGlPaintDevice::KeepBatch(TBatchLayout& l) {
  // Only the attributes the batch draws with, packed: a map's arrays are the
  // bulk of what a view holds. Opaque colours go as the bytes they came from.
  const bool bytes = l.colorSize == 3;
  l.normal = 12;
  l.color = l.normal + (l.normalArray ? 12 : 0);
  l.colorType = bytes ? GL_UNSIGNED_BYTE : GL_FLOAT;
  l.edge = l.color + (bytes ? 3 : 16);
  l.stride = (l.edge + 1 + 3) & ~3u;
  uint8_t* const arrays = KeptRoom(*keeping_, batch_.size() * l.stride);
  if (arrays) {
    const TBatchVertex* v = batch_.data();
    const size_t n = batch_.size();
    if (l.normalArray && bytes) PackCorners<true, true>(v, n, arrays, l.stride);
    else if (l.normalArray) PackCorners<true, false>(v, n, arrays, l.stride);
    else if (bytes) PackCorners<false, true>(v, n, arrays, l.stride);
    else PackCorners<false, false>(v, n, arrays, l.stride);
  }
  glEndList();
  TKeptPiece& piece = keeping_->pieces.back();
  if (arrays) {
    ++batchesKept_;
    piece.arrays = arrays;
    piece.buffer = keeping_->blocks.back().buffer;
    piece.offset = size_t(arrays - keeping_->blocks.back().data);
    piece.layout = l;
    piece.runs = runs_;
  }
  TKeptPiece next;
  next.list = NextPieceList();
  glNewList(next.list, GL_COMPILE);
  keeping_->pieces.push_back(std::move(next));
  return arrays != nullptr;
}

uint32_t TGlPaintDevice::NextPieceList() {
  if (nextPiece_ < kFirstPieceList) nextPiece_ = kFirstPieceList;
  while (glIsList(nextPiece_)) nextPiece_ = nextPiece_ >= 0xFFFFFF00u ? kFirstPieceList : nextPiece_ + 1;
  return nextPiece_++;
}

void TGlPaintDevice::NewList(uint32_t list) {
  DeleteList(list);
  keepingList_ = list;
  keeping_ = &kept_[list];
  keeping_->context = TGLContext::Current();
  TKeptPiece first;
  first.list = list;
  keeping_->pieces.push_back(std::move(first));
  glNewList(list, GL_COMPILE);
}

void TGlPaintDevice::EndList() {
  // Polygons still waiting belong to this list.
  if (keeping_) FlushBatch();
  glEndList();
  if (!keeping_) return;
  if (keeping_->pieces.size() == 1) kept_.erase(keepingList_);
  keeping_ = nullptr;
  DropSpare();
}

void TGlPaintDevice::CallList(uint32_t list) {
  auto it = kept_.find(list);
  if (it == kept_.end()) {
    glCallList(list);
    return;
  }
  // In another context the number is another list.
  if (it->second.context != TGLContext::Current()) {
    glCallList(list);
    return;
  }
  // Deleted behind the device's back: it draws nothing, as OpenGL's list would.
  if (!glIsList(list)) {
    DeleteList(list);
    return;
  }
  for (const TKeptPiece& p : it->second.pieces) {
    glCallList(p.list);
    if (!p.arrays) continue;
    if (!p.buffer) {
      DrawBatch(p.layout, p.arrays, p.runs);
      continue;
    }
    // Offsets into the buffer: OpenGL reads the arrays where they lie.
    GLBindVertexBuffer(p.buffer);
    DrawBatch(p.layout, reinterpret_cast<const uint8_t*>(uintptr_t(p.offset)), p.runs);
    GLBindVertexBuffer(0);
  }
}

void TGlPaintDevice::FreeKept(TKeptList& kept, uint32_t list) {
  // The pieces and buffers of a context not current here go with that
  // context; no draw reaches them once their list is gone from the device.
  const bool current = kept.context && kept.context == TGLContext::Current();
  for (const TKeptBlock& b : kept.blocks) {
    if (current) GLDeleteVertexBuffer(b.buffer);
    sys::FreeLargeBlock(b.data, b.bytes);
  }
  kept.blocks.clear();
  if (!current) return;
  for (const TKeptPiece& p : kept.pieces)
    if (p.list != list) glDeleteLists(p.list, 1);
}

void TGlPaintDevice::DeleteList(uint32_t list) {
  if (auto it = kept_.find(list); it != kept_.end()) {
    FreeKept(it->second, list);
    if (keeping_ == &it->second) keeping_ = nullptr;
    kept_.erase(it);
  }
  glDeleteLists(list, 1);
}

size_t TGlPaintDevice::KeptBatchCount() const {
  size_t n = 0;
  for (const auto& [list, kept] : kept_)
    for (const TKeptPiece& p : kept.pieces) n += p.arrays != nullptr;
  return n;
}

void TGlPaintDevice::Polygon3D(int32_t n, const TVector3* pts) {
  if (n < 1) return;
  if (BatchPolygon(n, pts)) return;
  // The fill colour reaches OpenGL through the pen's change event.
  WithPenColor(Brush.Color, [&] {
    glBegin(GL_POLYGON);
    if (TVector3 normal; n > 2 && PolygonNormal(n, pts, normal)) glNormal3d(normal.x, normal.y, normal.z);
    for (int32_t i = 0; i < n; ++i) glVertex3d(pts[i].x, pts[i].y, pts[i].z);
    glEnd();
  });
  PenPos3D = pts[n - 1];
}

void TGlPaintDevice::Disk(int32_t segments, double x, double y, double r, double z) {
  TVector3A pts;
  CirclePoints({x, y, z}, {0, 0, 1}, segments, r, pts);
  Polygon3D(int32_t(pts.size()), pts.data());
  if (Pen.Color != Brush.Color) Polyline3D(int32_t(pts.size()), pts.data());
}

void TGlPaintDevice::Dot3D(const TVector3& p, double size) {
  int32_t d = TruncPixels(size * 2 / PixelLengthX);
  if (d % 2 == 0) d += 1;
  if (BatchDot(p, d)) return;
  FlushBatch();
  const bool ring = Pen.Color != Brush.Color;
  if (ring) SyncPenColor();
  DrawDot(d, ring, [&](int32_t centre) {
    auto vertex = [&] {
      glBegin(GL_POINTS);
      glVertex3d(p.x, p.y, p.z);
      glEnd();
    };
    if (centre || !ring) WithPenColor(Brush.Color, vertex);
    else vertex();
  });
}

void TGlPaintDevice::Point3D(const TVector3& p, int32_t size, TColor color) {
  if (BatchPoint(p, size, color)) return;
  FlushBatch();
  GLfloat savedSize = 1;
  glGetFloatv(GL_POINT_SIZE, &savedSize);
  struct TUndo {
    TGlPaintDevice* d;
    TVector3 p;
    GLfloat size;
    ~TUndo() {
      glPointSize(size);
      d->PenPos3D = p;
    }
  } undo{this, p, savedSize};
  WithPenColor(color, [&] {
    glPointSize(GLfloat(std::max(1, size)));
    glBegin(GL_POINTS);
    glVertex3d(p.x, p.y, p.z);
    glEnd();
  });
}

void TGlPaintDevice::Line(double x1, double y1, double x2, double y2) {
  const TVector3 ends[2] = {{x1, y1, 0}, {x2, y2, 0}};
  if (BatchLines(2, ends)) {
    PenPosX = x2;
    PenPosY = y2;
    return;
  }
  SyncPenColor();
  glBegin(GL_LINE_STRIP);
  glVertex2d(x1, y1);
  glVertex2d(x2, y2);
  glEnd();
  PenPosX = x2;
  PenPosY = y2;
}

void TGlPaintDevice::Line3D(const TVector3& a, const TVector3& b) {
  const TVector3 ends[2] = {a, b};
  if (BatchLines(2, ends)) {
    PenPos3D = b;
    return;
  }
  SyncPenColor();
  glBegin(GL_LINE_STRIP);
  glVertex3d(a.x, a.y, a.z);
  glVertex3d(b.x, b.y, b.z);
  glEnd();
  PenPos3D = b;
}

void TGlPaintDevice::LineTo(double x, double y) { Line(PenPosX, PenPosY, x, y); }
void TGlPaintDevice::LineTo3D(const TVector3& p) { Line3D(PenPos3D, p); }

void TGlPaintDevice::MoveTo(double x, double y) {
  PenPosX = x;
  PenPosY = y;
}

void TGlPaintDevice::MoveTo3D(const TVector3& p) { PenPos3D = p; }

void TGlPaintDevice::Rectangle(double x1, double y1, double x2, double y2, double z) {
  MoveTo3D({x1, y1, z});
  LineTo3D({x2, y1, z});
  LineTo3D({x2, y2, z});
  LineTo3D({x1, y2, z});
  LineTo3D({x1, y1, z});
}

// ---- measuring texts ------------------------------------------------------------------------

template <class F>
auto TGlPaintDevice::Measure(F f) {
  TCanvas& dc = *GLDC;
  TFont previous;
  previous.Assign(dc.Font);
  dc.Font.Assign(Font);
  struct TBack {
    TCanvas& dc;
    TFont& previous;
    ~TBack() { dc.Font.Assign(previous); }
  } back{dc, previous};
  return f(dc);
}

void TGlPaintDevice::GetCharWidths(uint32_t ch, double& a, double& b, double& c) {
  a = b = c = 0;
  if (!GLDC) return;
  const TABC abc = Measure([&](TCanvas& dc) {
    TABC w;
    dc.GetCharABCWidths(ch, w);
    return w;
  });
  a = abc.abcA * WorldPerPixelX;
  b = abc.abcB * WorldPerPixelX;
  c = abc.abcC * WorldPerPixelX;
}

double TGlPaintDevice::TextHeight(const std::string& text) {
  if (!GLDC) return TPaintDevice::TextHeight(text);
  return Measure([&](TCanvas& dc) { return dc.TextExtent(text).cy; }) * WorldPerPixelY;
}

double TGlPaintDevice::TextWidth(const std::string& text) {
  if (!GLDC) return TPaintDevice::TextWidth(text);
  return Measure([&](TCanvas& dc) { return dc.TextExtent(text).cx; }) * WorldPerPixelX;
}
