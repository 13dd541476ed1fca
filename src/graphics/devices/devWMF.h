// Drawings as metafiles: the paint device that draws into a metafile, the
// generator that composes a page of panels into one new metafile, and the
// store of raster strips a page collects and paints later.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "graphics/devices/DevWPnl.h"
#include "platform/gdi/Metafile.h"

class TWMFPaintDevice : public TPnlPaintDevice {
 public:
  TWMFPaintDevice() = default;
  ~TWMFPaintDevice() override;
  // reference: the canvas whose resolution the metafile takes (nullptr: the screen's).
  void Create(TMetafile* metafile, const TCanvas* reference, const std::string& createdBy,
              const std::string& description);
  TMetafile* Metafile = nullptr;
  std::unique_ptr<TMetafileCanvas> MetaCanvas;

  void EndPaint() override { TGDIPaintDevice::EndPaint(); }
  // Pen widths on a metafile are always line widths in millimetres.
  void PenChange() override;
};

// Kept in memory only: natural alignment, which gives the same 20 bytes.
struct TMetaBitmapRec {
  TRect Rect;
  int32_t Stream;  // index of the strip's bitmap file in the store's streams
};
static_assert(sizeof(TMetaBitmapRec) == 20);

// Raster strips: each a bitmap (kept as a bitmap file in memory) and the
// rectangle it is stretched into.
class TMetaBitmap : public TSwapFile {
 public:
  TMetaBitmap();
  ~TMetaBitmap() override;
  int32_t OriginX = 0, OriginY = 0;
  void AddBitmap(const TBitmap& bitmap, const TRect& rect);
  void DrawAll(TCanvas& dc);
  void FreeStreams();

 private:
  std::vector<std::vector<uint8_t>> streams_;
};

class TMetafileGenerator {
 public:
  TMetafileGenerator() = default;
  virtual ~TMetafileGenerator() = default;

  bool UseViewport1 = true;
  bool PanelOption = true;
  int32_t PageWidth = 0, PageHeight = 0;
  bool UseLayout = false;
  uint8_t StripOption = 0;
  TMetaBitmap* Strips = nullptr;
  bool UseStrips = false;
  TRect StripRect{};
  TCanvas* StripCanvas = nullptr;
  int32_t StripTotal = 0;
  int32_t StripDpiY = 96, StripDpiX = 96;
  int32_t StripRefDpiY = 96, StripRefDpiX = 96;

  virtual int32_t PanelCount() { return 1; }
  virtual bool IsBitmapPanel(int32_t) { return false; }
  virtual void DrawPanel(int32_t panel, TPaintDevice& device) = 0;
  virtual void RenderPanel(int32_t panel, TCanvas& canvas, const TRect& rect);
  virtual void AfterPanel(int32_t, TPaintDevice&, int32_t, int32_t) {}
  virtual void GetPageSize(int32_t& width, int32_t& height) = 0;
  virtual void GetPanelWindow(int32_t, double& xMin, double& xMax, double& yMin, double& yMax) {
    xMin = xMax = yMin = yMax = 0;
  }
  virtual int32_t UsesScale() { return 0; }
  virtual double ScaleX() { return 1.0; }
  virtual bool IncludePanel(int32_t) { return true; }
  virtual void GetPanelPlacement(int32_t, float& l, float& t, float& r, float& b) { l = t = r = b = 0; }
  virtual void GetPanelBounds(int32_t, TRect& rect) { rect = {}; }
  virtual void RestorePanelView(int32_t) = 0;
  virtual void SavePanelView(int32_t) = 0;
  virtual void SetPanelZoom(int32_t panel, double scale, double width, double height) = 0;
  virtual double ScaleY() { return 1.0; }
  virtual uint8_t PanelFitMode() { return 0; }

  // A new metafile of the page; the caller owns it.
  std::unique_ptr<TMetafile> Generate();
  void UpdatePageSize() { GetPageSize(PageWidth, PageHeight); }
  void EnsurePageSize() {
    if (PageWidth == 0 || PageHeight == 0) UpdatePageSize();
  }
  // Strip callback of panels that render in raster strips.
  void AddBitmapStrip(const TBitmap& bitmap);
};

// A generator whose pictures have no view of their own to keep or zoom.
class TFixedViewGenerator : public TMetafileGenerator {
 public:
  void RestorePanelView(int32_t) override {}
  void SavePanelView(int32_t) override {}
  void SetPanelZoom(int32_t, double, double, double) override {}
};
