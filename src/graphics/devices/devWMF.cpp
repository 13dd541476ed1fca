#include "graphics/devices/devWMF.h"

#include <cmath>

// ---- metafile device ---------------------------------------------------------

TWMFPaintDevice::~TWMFPaintDevice() {
  // The canvas goes first (it completes the metafile); the device must not reach it after.
  ReleaseFont();
  CanvasDC = nullptr;
  Canvas = nullptr;
  if (MetaCanvas) MetaCanvas->Finish();
  MetaCanvas.reset();
}

void TWMFPaintDevice::Create(TMetafile* metafile, const TCanvas* reference, const std::string& createdBy,
                             const std::string& description) {
  Metafile = metafile;
  MetaCanvas = std::make_unique<TMetafileCanvas>(*metafile, reference, createdBy, description);
  TGDIPaintDevice::Create(MetaCanvas.get(), metafile->Width(), metafile->Height(), false);
  MinWindow = 1e-10;
  Options = kOptRelativePixels | kOptClipViewport | kOptMetafile;
  MediumKind = 2;
  SetDpiX(reference ? reference->PixelsPerInchX : 96);
  SetDpiY(reference ? reference->PixelsPerInchY : 96);
  SelectViewport(1);
}

void TWMFPaintDevice::PenChange() {
  TGDIPaintDevice::PenChange();
  EffectivePen.Color = Pen.Color;
  EffectivePen.Width = Pen.Width;
  EffectivePen.Style = Pen.Style;
  EffectivePen.Mode = Pen.Mode;
  if (!FixedLineWidth) EffectivePen.Width = MmToPixels(float(GetLineWidthEntry(Pen.Width)));
  SelectObjects();
}

// ---- raster strips --------------------------------------------------------------

TMetaBitmap::TMetaBitmap() { Create(int32_t(sizeof(TMetaBitmapRec))); }

TMetaBitmap::~TMetaBitmap() { FreeStreams(); }

void TMetaBitmap::AddBitmap(const TBitmap& bitmap, const TRect& rect) {
  TMetaBitmapRec r{{rect.Left + OriginX, rect.Top + OriginY, rect.Right + OriginX, rect.Bottom + OriginY},
                   int32_t(streams_.size())};
  streams_.push_back(bitmap.SaveToBytes());
  Append(&r);
}

void TMetaBitmap::DrawAll(TCanvas& dc) {
  for (int64_t i = 1; i <= Count(); ++i) {
    TMetaBitmapRec r{};
    Get(i, &r);
    if (r.Stream < 0 || size_t(r.Stream) >= streams_.size()) continue;
    const std::vector<uint8_t>& s = streams_[size_t(r.Stream)];
    TBitmap b;
    b.LoadFromBytes(s.data(), s.size());
    dc.StretchDraw(r.Rect, b);
  }
}

void TMetaBitmap::FreeStreams() {
  while (!streams_.empty()) streams_.pop_back();
}

// ---- generator ------------------------------------------------------------------

void TMetafileGenerator::RenderPanel(int32_t, TCanvas& canvas, const TRect& rect) {
  StripRect = rect;
  StripRect.Bottom = StripRect.Top;
  StripCanvas = &canvas;
  StripTotal = 0;
}

void TMetafileGenerator::AddBitmapStrip(const TBitmap& bitmap) {
  int32_t h = StripRefDpiY ? int32_t(std::lround(double(bitmap.Height()) * StripDpiY / StripRefDpiY)) : 0;
  StripRect.Bottom = StripRect.Top + h;
  if (UseStrips && Strips) Strips->AddBitmap(bitmap, StripRect);
  else if (StripCanvas) StripCanvas->StretchDraw(StripRect, bitmap);
  StripRect.Top = StripRect.Bottom;
  StripTotal += h;
}

std::unique_ptr<TMetafile> TMetafileGenerator::Generate() {
  auto mf = std::make_unique<TMetafile>();
  int32_t w = 0, h = 0;
  GetPageSize(w, h);
  // The page is the picture's frame, so every panel lands where it was placed.
  mf->SetWidth(w);
  mf->SetHeight(h);
  {
    TWMFPaintDevice dev;
    dev.Create(mf.get(), nullptr, "", "");
    dev.Options |= kOptMetafile;
    dev.SetPixelMultiplier(1);
    dev.MediumKind = 0;  // the drawings see it as a screen
    for (int32_t c = 1; c <= PanelCount(); ++c) {
      if (!IncludePanel(c) && !UseLayout) continue;
      TRect r{0, 0, w, h};
      if (UseLayout) {
        float l, t, rr, b;
        GetPanelPlacement(c, l, t, rr, b);
        r = {int32_t(std::lround(w * double(l))), int32_t(std::lround(h * double(t))),
             int32_t(std::lround(w * double(rr))), int32_t(std::lround(h * double(b)))};
      }
      double xMin, xMax, yMin, yMax;
      GetPanelWindow(c, xMin, xMax, yMin, yMax);
      dev.DefineViewport(UseViewport1 ? 1 : 2, r.Left, r.Top, r.Right, r.Bottom, xMin, yMin, xMax, yMax);
      dev.SelectViewport(2);
      dev.SetFitMode(PanelFitMode());
      if (IsBitmapPanel(c)) {
        TRect pr{0, 0, dev.Vp.Right - dev.Vp.Left, dev.Vp.Bottom - dev.Vp.Top};
        StripDpiX = dev.DpiX;
        StripDpiY = dev.DpiY;
        StripRefDpiX = StripRefDpiY = 96;
        RenderPanel(c, *dev.MetaCanvas, pr);
      } else {
        DrawPanel(c, dev);
      }
      AfterPanel(c, dev, 96, 96);
      dev.SelectViewport(1);
    }
  }
  return mf;
}
