// The OpenGL paint device: the paint-device operations carried out with
// OpenGL in a view panel's context, so that a drawing made once for GDI can
// be drawn again into display lists. Lines, polylines, polygons with a
// normal, disks, dots, points and wire spheres in three dimensions; colours
// from the pen, fill colour and hatching from the brush, line width and
// pattern from the pen. Texts are left to GDI on top; they are measured here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "graphics/devices/DevStd.h"

class TGLContext;

// A hatch as a polygon stipple: 32 rows of 4 bytes, row 0 the picture's top
// row, the leftmost pixel the most significant bit, a black pixel a set bit.
using THatchMask = std::array<uint8_t, 128>;
// The mask of one of the twelve hatch pictures ("FDIAG", "BDIAG_200DPI",
// ...); nullptr for an unknown name.
const THatchMask* HatchMask(const std::string& name);
// The hatch picture a brush style takes at an average resolution; empty
// for the styles drawn without stipple.
std::string HatchPatternName(TBrushStyle style, bool physicalLineWidths, int32_t averageDpi);
// The line stipple pattern of a pen style (factor 1).
uint16_t LineStipplePattern(TPenStyle style);

class TGlPaintDevice : public TPaintDevice {
 public:
  TGlPaintDevice();
  ~TGlPaintDevice() override;
  // The construction step, over the panel's off-screen bitmap (kept by the caller).
  void Create(TCanvas* targetDC, TBitmap* bitmap, TGLContext* glrc);

  TCanvas* TargetDC = nullptr;
  TCanvas* GLDC = nullptr;
  TGLContext* GLRC = nullptr;
  bool PresentByCopy = false;
  TVector3 PenPos3D{};
  double PenPosX = 0, PenPosY = 0;
  int32_t PenWidthIndex = 0;
  TPen GLPen;
  std::function<void(TPaintDevice*)> OnBeginPaint;

  void SetGLDC(TCanvas* dc);
  void SetTargetDC(TCanvas* dc) { TargetDC = dc; }
  void SetGLRC(TGLContext* rc) { GLRC = rc; }
  // The pen's and the brush's change events: the state goes to the device's
  // own context or, without one, to the context current on this thread (a
  // view's device draws into its panel's); nothing happens while neither is
  // there. Within a paint OpenGL state changes only when a value does.
  void ApplyPen();
  void ApplyBrush();

  void PenChanged(float) override { ApplyPen(); }
  void EndPaint() override;
  void BeginPaint() override;
  void Present() override;
  void SetMaterial(int32_t face, const TGLMaterial& material) override;
  void Circle(int32_t segments, double x, double y, double r, double z) override;
  void Marker3D(const TVector3& p, double radius) override;
  void Polyline3D(int32_t n, const TVector3* pts) override;
  void Polygon3D(int32_t n, const TVector3* pts) override;
  void Disk(int32_t segments, double x, double y, double r, double z) override;
  void Dot3D(const TVector3& p, double size) override;
  void GetCharWidths(uint32_t ch, double& a, double& b, double& c) override;
  void Line(double x1, double y1, double x2, double y2) override;
  void Line3D(const TVector3& a, const TVector3& b) override;
  void LineTo(double x, double y) override;
  void LineTo3D(const TVector3& p) override;
  void MoveTo(double x, double y) override;
  void MoveTo3D(const TVector3& p) override;
  void Point3D(const TVector3& p, int32_t size, TColor color) override;
  void Rectangle(double x1, double y1, double x2, double y2, double z) override;
  double TextHeight(const std::string& text) override;
  double TextWidth(const std::string& text) override;

  // Display lists made through the device, in place of glNewList (compile
  // only), glEndList, glCallList and glDeleteLists on the current context.
  // OpenGL copies and sorts every vertex a list is compiled with, which for a
  // colour map of 10^6 elements costs far more than drawing it: here the
  // polygons waiting in a batch are packed once into vertex arrays the device
  // holds (in large blocks kept between builds: their first touch is most of the cost), and the
  // list is kept in pieces around them. Calling it draws the pieces and the
  // arrays in the order they were drawn, so the picture is the one the
  // single list gives. Where no memory is to be had, a batch goes into the
  // list as before.
  void NewList(uint32_t list);
  void EndList();
  void CallList(uint32_t list);
  // Frees the list and what the device keeps for it; nothing else happens
  // for a list the device did not make.
  void DeleteList(uint32_t list);
  // How many batches the device's lists hold in arrays now, and how many it
  // has packed in all: a list drawn again packs none.
  size_t KeptBatchCount() const;
  size_t BatchesKept() const { return batchesKept_; }

 private:
  // One corner of a polygon gathered while a display list is compiled.
  // The colour also as the bytes it came from, and the edge flag after
  // them: an opaque batch is kept with these four bytes as they lie.
  struct TBatchVertex {
    float pos[3];
    float normal[3];
    float color[4];
    uint8_t rgb[3];
    uint8_t edge;
  };
  // Colour and alpha of a corner.
  static void SetBatchColor(TBatchVertex& v, TColor c, float alpha);
  // Before a corner (or a polygon's corners, all like v) joins the batch:
  // whether the batch keeps one normal and is opaque.
  void NoteBatchVertex(const TBatchVertex& v);
  void ClearBatch();
  // A run of batched corners drawn as one primitive kind (triangles or lines),
  // or one dot: its point and, with a ring, the centre within it; or square
  // points of one size (Point3D), the size before them given back after.
  struct TBatchRun {
    uint32_t mode;
    uint32_t first, count;
    int32_t dotSize = 0;
    bool dot = false;
    bool point = false;
    float sizeAfter = 1;
  };
  // Where a batch's attributes lie in its vertices (bytes; the position at
  // 0) and the state it is drawn with.
  struct TBatchLayout {
    uint32_t stride = 0, normal = 0, color = 0, edge = 0;
    int32_t colorSize = 4;
    uint32_t colorType = 0x1406;  // GL_FLOAT
    bool normalArray = true;  // else every corner has `oneNormal`
    bool withNormal = true;   // else the corners take the normal current where drawn
    bool noPenMaterial = false;
    float oneNormal[3] = {0, 0, 1};
  };
  // A piece of a list made through the device: the list, then the batch
  // that followed it, from the device's own arrays (none: nullptr), through
  // the buffer object over their block where the context has one.
  struct TKeptPiece {
    uint32_t list = 0;
    const uint8_t* arrays = nullptr;
    uint32_t buffer = 0;
    size_t offset = 0;
    TBatchLayout layout;
    std::vector<TBatchRun> runs;
  };
  // Memory the packed batches of a list are laid in one after another.
  struct TKeptBlock {
    uint8_t* data = nullptr;
    size_t bytes = 0, used = 0;
    uint32_t buffer = 0;
  };
  struct TKeptList {
    TGLContext* context = nullptr;
    std::vector<TKeptPiece> pieces;
    std::vector<TKeptBlock> blocks;
  };
  // Polygons compiled into a display list go out together as triangles from
  // client arrays: one primitive per thousands instead of one per polygon.
  // While compiling, OpenGL state cannot be read back, so nothing can see the
  // delay; outside a list every polygon goes out at once. They reach the list
  // by EndPaint at the latest, so a paint ends before the list does. In a
  // list kept in pieces each batch ends a piece; batches of this size keep
  // the device's own arrays in the cache.
  static constexpr size_t kBatchVertices = 3 * 20000;
  // The batch's arrays from base (client memory, or offsets into the bound buffer).
  void DrawBatch(const TBatchLayout& layout, const uint8_t* base, const std::vector<TBatchRun>& runs);
  // The waiting batch into the list's arrays after the piece compiled now,
  // and the next piece begun; false when no memory could hold it (the batch
  // then goes into the new piece).
  bool KeepBatch(TBatchLayout& layout);
  // Room for bytes more in the list's blocks; nullptr when the system refuses it.
  uint8_t* KeptRoom(TKeptList& kept, size_t bytes);
  // The next block, its pages mapped in on another thread while the one
  // before is filled: the first touch of fresh memory is the larger part of
  // keeping a large map. Given back unused when the list ends.
  struct TSpareBlock;
  std::unique_ptr<TSpareBlock> spare_;
  void DropSpare();
  // A list number for a piece, far above the numbers callers choose.
  uint32_t NextPieceList();
  void FreeKept(TKeptList& kept, uint32_t list);
  bool BatchPolygon(int32_t n, const TVector3* pts);
  // Lines drawn while polygons wait join them in order as line segments, in
  // the pen's colour with the normal the last polygon left current, so that an
  // outlined polygon does not end the batch. A patterned pen keeps polylines
  // of more than one segment out: the pattern runs on along a strip.
  bool BatchLines(int32_t n, const TVector3* pts);
  // A dot after waiting polygons joins them too, drawn as Dot3D draws it.
  bool BatchDot(const TVector3& p, int32_t size);
  // A point as Point3D draws it, in the batch.
  bool BatchPoint(const TVector3& p, int32_t size, TColor color);
  // Whether lines and dots can join the waiting polygons now.
  bool CanJoinBatch();
  // Whether lines, dots and points of `vertices` corners can wait now: with
  // the waiting figures (a full batch goes out first), or in a batch of
  // their own inside a list being compiled. One at a time, each a primitive
  // of its own, a mesh's edges and nodes cost the list far more to compile
  // and to draw than its polygons.
  bool CanBatchFigure(size_t vertices);
  // Whether a display list is being compiled (not compiled and executed).
  bool CompilingList() const;
  void DrawDot(int32_t size, bool ring, const std::function<void(int32_t)>& point);
  void PutBatchVertex(uint32_t mode, const TBatchVertex& v);
  // The gathered triangles out, leaving colour, material and normal as the
  // last polygon left them; every other OpenGL command comes after this.
  void FlushBatch();
  void ResetCaches();
  void ForgetApplied();
  // GLRC, else the context current on this thread; nullptr when none is.
  TGLContext* TargetContext() const;
  // Whether the caches describe rc's state: only inside a paint and for the
  // context they were filled in; otherwise they are reset.
  bool CachesHold(TGLContext* rc);
  // The pen colour to OpenGL (colour and material) when it differs from the one applied.
  void SyncPenColor();
  void ApplyPenColor();
  // The pen colour switched for one figure and put back on every way out.
  template <class F>
  void WithPenColor(TColor c, F draw);
  // The device's font selected into GLDC for one measurement.
  template <class F>
  auto Measure(F f);

  uint8_t cachedPenStyle_ = 255;
  int32_t cachedWidth_ = -1;
  int64_t cachedColor_ = -1;
  float cachedAlpha_ = -1;
  uint8_t cachedBrushStyle_ = 255;
  bool painting_ = false;
  TGLContext* cacheContext_ = nullptr;
  // Room for corners that grows without clearing what it adds: a polygon's
  // corners are each written whole where they stay.
  template <class T>
  struct TUncleared : std::allocator<T> {
    template <class U>
    struct rebind {
      using other = TUncleared<U>;
    };
    TUncleared() = default;
    template <class U>
    TUncleared(const TUncleared<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
      ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
  };
  std::vector<TBatchVertex, TUncleared<TBatchVertex>> batch_;
  std::vector<TBatchRun> runs_;
  bool batchOneNormal_ = true, batchOpaque_ = true;
  TColor batchColor_ = clBlack;
  float batchAlpha_ = 1;
  bool batchNoPenMaterial_ = false;
  // Whether the waiting batch carries normals: one begun by a line, a dot or
  // a point leaves the normal as it finds it, as those figures drawn alone do.
  bool batchNormal_ = true;
  // A pen colour applied while polygons waited: it goes out after them.
  bool penColorWaiting_ = false;
  std::map<uint32_t, TKeptList> kept_;
  TKeptList* keeping_ = nullptr;  // the list compiled now, when kept in pieces
  uint32_t keepingList_ = 0;
  uint32_t nextPiece_ = 0;
  size_t batchesKept_ = 0;
};
