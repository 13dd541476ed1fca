// The composer's drawing outputs: a source window's panels rendered through
// its metafile generator onto a paper page under the page header, into a
// metafile of the window's size, onto a file page of a given size, into a
// bitmap, or into a DXF file; and the drawing printed with copies.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "graphics/devices/DevDXF.h"
#include "graphics/devices/devWMF.h"
#include "platform/gdi/Bitmap.h"
#include "reports/Composer.h"
#include "reports/DrawingSources.h"

namespace {

constexpr int32_t kComposerDrawingTextModelView = 3699;
constexpr int32_t kComposerDrawingTextBitmapTitle = 3703;
constexpr int32_t kComposerDrawingTextBitmapSize = 3704;
constexpr int32_t kComposerDrawingTextDxfTitle = 3705;
constexpr int32_t kComposerDrawingTextDxfFailed = 3706;
constexpr int32_t kComposerDrawingTextOwner = 3841;
constexpr int32_t kComposerDrawingTextFile = 3843;

// Width 5 of the drawings: the finest line, in mm.
constexpr double kComposerDrawingFineLine = 0.075;
// Screen resolution of bitmaps and file pages when none is given, and of
// panel rasters in previews and screen-sized outputs.
constexpr int32_t kComposerDrawingScreenDpi = 96;

// Line widths 1-3 are the engineer's three pen widths, 5 the finest line.
void ComposerDrawingLineWidths(TPaintDevice& device) {
  // The widths are read from ProgramReals on each call, and both render paths call this for every
  // new device, so a changed pen setting shows in the next drawing.
  device.SetLineWidthEntry(1, ProgramReals[12]);
  device.SetLineWidthEntry(2, ProgramReals[13]);
  device.SetLineWidthEntry(3, ProgramReals[14]);
  device.SetLineWidthEntry(5, kComposerDrawingFineLine);
}

// The colour scheme of the settings is the print scheme (1) while a drawing
// renders, and the screen colours come back after it.
class TComposerDrawingScheme {
 public:
  // Without settings saved_ stays 0 and nothing is switched here.
  TComposerDrawingScheme() {
    if (!ProgramSettings) return;
    saved_ = ProgramSettings->GetColorScheme();
    ProgramSettings->SetColorScheme(1);
  }
  // As a destructor this also runs when a panel throws out of RenderDrawing, so the print colours
  // do not outlive the drawing. The screen colours are applied even when there were no settings to
  // switch.
  ~TComposerDrawingScheme() {
    if (ProgramSettings && saved_ != 0) ProgramSettings->SetColorScheme(saved_);
    ApplyColorScheme(0, 0);
  }
  // A copy would restore the scheme a second time, possibly while a drawing still needs the print
  // colours.
  TComposerDrawingScheme(const TComposerDrawingScheme&) = delete;
  TComposerDrawingScheme& operator=(const TComposerDrawingScheme&) = delete;

 private:
  int32_t saved_ = 0;
};

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. A plain cast would cut both towards
// zero.
int32_t ComposerDrawingRound(double v) { return int32_t(std::lround(v)); }

// The rectangle of panel i: the whole target, or in all-windows mode the
// panel's place on the source's page scaled into the target.
TRect ComposerDrawingPanelRect(TMetafileGenerator& g, int32_t i, bool allWindows, const TRect& target) {
  if (!allWindows) return target;
  // The placement comes as fractions of the page. With a target from 100 to 1100 across, l = 0.25
  // and r = 0.5 give a panel from 350 to 600. Both edges are rounded from the target's corner, so
  // neighbours that share a fraction share the pixel edge, without gap or overlap.
  float l = 0, t = 0, r = 0, b = 0;
  g.GetPanelPlacement(i, l, t, r, b);
  const double w = target.Right - target.Left, h = target.Bottom - target.Top;
  return {target.Left + ComposerDrawingRound(w * l), target.Top + ComposerDrawingRound(h * t),
          target.Left + ComposerDrawingRound(w * r), target.Top + ComposerDrawingRound(h * b)};
}

// The drawing of gw x gh source pixels fitted into area at the smaller of the
// two factors (pixels of the target per source pixel, each direction at its
// own resolution), centred where room is left.
TRect ComposerDrawingFit(const TRect& area, int32_t gw, int32_t gh, double dpiX, double dpiY, double& fx,
                         double& fy) {
  const double aw = area.Right - area.Left, ah = area.Bottom - area.Top;
  // f is inches of target per source pixel. An area of 3000 x 2000 at 300 dpi with a 1000 x 500
  // source gives 0.01 across and 0.0133 down; the smaller wins, so fx = fy = 3 and the drawing
  // takes 3000 x 1500 with 250 left above and below. The floor of 1 keeps an empty source from
  // dividing by zero.
  const double f = std::min(aw / dpiX / std::max(gw, 1), ah / dpiY / std::max(gh, 1));
  // One f serves both directions, so at 600 x 300 dpi fx is twice fy and the drawing keeps its
  // proportions on paper.
  fx = f * dpiX;
  fy = f * dpiY;
  const int32_t w = ComposerDrawingRound(gw * fx), h = ComposerDrawingRound(gh * fy);
  const int32_t x = area.Left + (int32_t(aw) - w) / 2, y = area.Top + (int32_t(ah) - h) / 2;
  return {x, y, x + w, y + h};
}

}  // namespace

// ---- Source and settings ------------------------------------------------------

void TComposer::SetSource(int32_t kind) {
  FSource = uint8_t(kind);
  // The top bit of the kind is masked out for the comparison but stays in FSource, so later tests
  // of FSource have to mask it as well.
  if ((kind & 0x7F) == kDrawingSourceNone) {
    FCaption.clear();
    return;
  }
  TDrawingSource source;
  FindDrawingSource(kind, source);
  FGenerator = source.Generator;
  FWriteLayers = source.WriteLayers;
  FSetContentDrawing = source.SetContentDrawing;
  // A source without a generator gets an empty caption, and the null FGenerator makes the render
  // and DXF methods return early.
  FCaption = FGenerator ? DrawingSourceCaption(kind, source) : std::string();
}

// Four zeros mean that no window is stored; RenderDrawing then fills in the window of the panel it
// draws.
void TComposer::ClearViewWindow() { FViewWindow = {0, 0, 0, 0}; }

void TComposer::ClearOffsets() {
  FOffsetX = 0;
  FOffsetY = 0;
}

// A scale of zero or less leaves the panel at its own zoom. FScale counts for generators with a
// single scale, FScaleX and FScaleY for those whose UsesScale is not zero.
void TComposer::SetScale(int32_t scale) { FScale = scale; }
void TComposer::SetScaleX(double scale) { FScaleX = scale; }
// FScaleX alone decides whether the two-scale zoom is applied, and FScaleY is passed along with
// it, so the two belong together.
void TComposer::SetScaleY(double scale) { FScaleY = scale; }
void TComposer::SetOffsetX(float mm) { FOffsetX = mm; }
void TComposer::SetOffsetY(float mm) { FOffsetY = mm; }
// Zero counts as not measured yet, and callers get a usable scale instead of it. The values are
// set while a drawing renders in single-window mode.
int32_t TComposer::GetActualScale() const { return FActualScale != 0 ? FActualScale : 100; }
int32_t TComposer::GetActualScaleX() const { return FActualScaleX != 0 ? FActualScaleX : 1; }
int32_t TComposer::GetActualScaleY() const { return FActualScaleY != 0 ? FActualScaleY : 1; }

void TComposer::StoreViewWindow() {
  TDrawingSource source;
  if (!FindDrawingSource(kDrawingSourceModelView, source)) return;
  // The active view's window as its panel shows it.
  TMetafileGenerator& g = *source.Generator;
  // Panels are numbered from 1. The first included one supplies the window; if none is included,
  // FViewWindow keeps its old value.
  for (int32_t i = 1; i <= g.PanelCount(); ++i)
    if (g.IncludePanel(i)) {
      double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
      // The generator answers in the order xMin, xMax, yMin, yMax, while FViewWindow holds xMin,
      // yMin, xMax, yMax. Keep the two orders apart when editing.
      g.GetPanelWindow(i, xMin, xMax, yMin, yMax);
      FViewWindow = {xMin, yMin, xMax, yMax};
      return;
    }
}

void TComposer::SetDevModeResolution() {
  // The print system takes the resolution with the printer's settings; the
  // job already renders at the printer's own resolution.
}

// ---- Rendering ------------------------------------------------------------------

void TComposer::PrepareDrawingPage() {
  FPageNumber = FFirstPageNumber;
  // The composer owns the page and keeps it after rendering, because PlayDrawingPage plays it
  // later.
  FDrawingPage = std::make_unique<TMetafile>();
  FDrawingPage->SetWidth(PageMetafileWidth());
  FDrawingPage->SetHeight(PageMetafileHeight());
  FDrawingPage->DpiX = HorizontalResolution();
  FDrawingPage->DpiY = VerticalResolution();
}

// The returned pointer is borrowed: mode 0 renders into FDrawingPage, the other modes into
// FDrawingMetafile. It is valid until that member is replaced or reset, which the next render in
// the same mode does.
TMetafile* TComposer::RenderDrawingMetafile() {
  if (!FGenerator) return nullptr;
  TMetafileGenerator& g = *FGenerator;
  // For other sources the generator keeps the UseLayout it already has.
  if ((FSource & 0x7F) == kDrawingSourceModelView || (FSource & 0x7F) == kDrawingSourceColumnCheck)
    g.UseLayout = FAllWindows != 0;
  TMetafile* target = nullptr;
  if (FOutputMode == 0) {
    PrepareDrawingPage();
    target = FDrawingPage.get();
  } else {
    FDrawingMetafile = std::make_unique<TMetafile>();
    target = FDrawingMetafile.get();
    int32_t w = 0, h = 0;
    if (FOutputMode == 2) {
      const int32_t dpi = FDpi != 0 ? FDpi : kComposerDrawingScreenDpi;
      // Output sizes are in tenths of a millimetre, 254 to the inch. A width of 2100 at 96 dpi
      // gives 793.7, which MulDiv rounds to 794.
      w = MulDiv(FOutputWidth, dpi, 254);
      h = MulDiv(FOutputHeight, dpi, 254);
      target->DpiX = target->DpiY = dpi;
    } else {
      if (FOutputMode == 3) g.UpdatePageSize();
      else g.EnsurePageSize();
      // Here the metafile takes the source's own pixel size, and RenderDrawing uses the same size
      // as its target, so the drawing is not scaled to fit.
      w = g.PageWidth;
      h = g.PageHeight;
    }
    target->SetWidth(w);
    target->SetHeight(h);
  }
  ProgressStart(FCaption);
  RenderDrawing(*target, FOutputMode);
  ProgressFinish();
  return target;
}

void TComposer::RenderDrawing(TMetafile& metafile, int32_t mode) {
  if (!FGenerator) return;
  TMetafileGenerator& g = *FGenerator;
  FOwnerText = Format(ProgramText(kComposerDrawingTextOwner), FVersionMajor, FVersionMinor);
  FFileText = Format(ProgramText(kComposerDrawingTextFile), ModelFileName());
  TComposerDrawingScheme scheme;
  const bool paper = mode == 0;
  // The earlier value is put back at the end rather than false, so a caller that had already set
  // the flag still finds it set.
  const bool drawingBefore = FDrawing;
  FDrawing = true;
  {
    // The device has a block of its own, so it is destroyed before the records are counted below
    // and while the print colours still apply.
    TWMFPaintDevice dev;
    dev.Create(&metafile, paper ? &ReferenceCanvas() : nullptr, FOwnerText, FFileText);
    // Space is reserved from the previous drawing's record count plus an eighth, 9000 after 8000,
    // so that a similar drawing need not grow the list step by step.
    if (dev.MetaCanvas && lastDrawingSteps_ > 0) dev.MetaCanvas->Reserve(lastDrawingSteps_ + lastDrawingSteps_ / 8);
    dev.SetDrawMode(FColorMode);
    // Integer division: 600 dpi gives 5 and 300 dpi gives 2. Below 120 dpi it would be 0, hence
    // the floor of 1.
    dev.SetPixelMultiplier(paper ? std::max(1, VerticalResolution() / 120) : 1);
    if (!paper) dev.MediumKind = 0;  // the drawings see a screen
    ComposerDrawingLineWidths(dev);
    // FCanvas only borrows the device's canvas. It is set to null again before the block ends, so
    // it does not point into a destroyed device.
    FCanvas = dev.MetaCanvas.get();
    SelectFont(kFontBody);
    // Strips are collected for printing only; a preview has its bitmap panels rendered at screen
    // resolution.
    const bool collect = paper && !FInPreview;
    g.UseStrips = collect;

    int32_t dpiX = kComposerDrawingScreenDpi, dpiY = kComposerDrawingScreenDpi;
    if (paper) {
      // Dropped for previews too, since PlayDrawingPage would otherwise draw the strips of an
      // earlier drawing under the new page.
      FMetaBitmap.reset();
      if (collect) FMetaBitmap = std::make_unique<TMetaBitmap>();
      dpiX = HorizontalResolution();
      dpiY = VerticalResolution();
      // The header has to come first: the height it returns is the top of the area the drawing is
      // fitted into.
      FY = DrawPageHeader();
      FY += SectionGap() / 2;
    } else {
      dpiX = dpiY = FDpi != 0 ? FDpi : kComposerDrawingScreenDpi;
      if (mode != 2) FY = SectionGap() / 2;
    }
    g.Strips = collect ? FMetaBitmap.get() : nullptr;

    g.EnsurePageSize();
    const int32_t gw = std::max(g.PageWidth, 1), gh = std::max(g.PageHeight, 1);
    double fx = 1, fy = 1;
    TRect target{};
    if (paper) {
      target = ComposerDrawingFit({LeftEdge(), FY, RightEdge(), BottomEdge()}, gw, gh, dpiX, dpiY, fx, fy);
    } else if (mode == 2) {
      // Margins are left, top, right, bottom in tenths of a millimetre; 200 at 96 dpi becomes 76
      // pixels.
      const TRect area{MulDiv(FMargins[0], dpiX, 254), MulDiv(FMargins[1], dpiY, 254),
                       metafile.Width() - MulDiv(FMargins[2], dpiX, 254),
                       metafile.Height() - MulDiv(FMargins[3], dpiY, 254)};
      // A file page has one resolution for both directions, so 1 is passed for each and the factor
      // is plain target pixels per source pixel. A 500 x 500 source in 1000 x 800 gets min(2, 1.6)
      // = 1.6 and is centred with 100 pixels free on either side.
      target = ComposerDrawingFit(area, gw, gh, 1, 1, fx, fy);
    } else {
      target = {0, 0, gw, gh};
    }

    const bool allWindows = g.UseLayout;
    const bool twoScale = g.UsesScale() != 0;
    // This one flag governs both SavePanelView and RestorePanelView, which must stay paired. A
    // requested scale is ignored when all windows are shown.
    const bool scaled = !allWindows && (twoScale ? FScaleX > 0 : FScale > 0);
    for (int32_t i = 1; i <= g.PanelCount(); ++i) {
      if (!allWindows && !g.IncludePanel(i)) continue;
      const TRect r = ComposerDrawingPanelRect(g, i, allWindows, target);
      double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
      g.GetPanelWindow(i, xMin, xMax, yMin, yMax);
      // In single-window mode a window that is already stored is left alone here; on paper it is
      // still replaced after the zoom.
      if (allWindows || (FViewWindow[0] == 0 && FViewWindow[1] == 0 && FViewWindow[2] == 0 && FViewWindow[3] == 0))
        FViewWindow = {xMin, yMin, xMax, yMax};
      // Viewport 2 carries the panel's content. Viewport 1 gets the same window only if the
      // generator asks for it, and is selected again for the frame.
      dev.DefineViewport(2, r.Left, r.Top, r.Right, r.Bottom, xMin, yMin, xMax, yMax);
      if (g.UseViewport1) dev.DefineViewport(1, r.Left, r.Top, r.Right, r.Bottom, xMin, yMin, xMax, yMax);
      dev.SelectViewport(2);
      dev.SetFitMode(g.PanelFitMode());
      if (paper && !allWindows && (FOffsetX != 0 || FOffsetY != 0)) {
        const int32_t m = std::max(dev.PixelMultiplier, 1);
        // The offset is converted from millimetres to device units, which are m printer pixels
        // each: 10 mm at 600 dpi with m = 5 gives 47.
        const int32_t px = ComposerDrawingRound(FOffsetX * dpiX / 25.4 / m);
        const int32_t py = ComposerDrawingRound(FOffsetY * dpiY / 25.4 / m);
        dev.PanWindow(-dev.PixelsToWorldX(px), dev.PixelsToWorldY(py));
      }
      // The panel's size in millimetres: 2100 pixels at 300 dpi are 177.8 mm. The zoom and the
      // measured scale both rest on it.
      const double paperW = (r.Right - r.Left) * 25.4 / dpiX, paperH = (r.Bottom - r.Top) * 25.4 / dpiY;
      double f = 0;
      if (!allWindows) {
        // The view is saved before SetPanelZoom changes it, because the generator is shared and
        // the output's scale must not stay in the source.
        if (scaled) g.SavePanelView(i);
        if (twoScale && FScaleX > 0) {
          dev.ZoomWindowEx(paperW, paperH, FScaleX, FScaleY);
          g.SetPanelZoom(i, FScaleX, paperW, paperH);
        } else if (!twoScale && FScale > 0) {
          // The requested scale is divided by the source's own factor: 200 with a ScaleX of 2
          // zooms to 100.
          f = FScale / g.ScaleX();
          dev.ZoomWindow(paperW, paperH, f);
          g.SetPanelZoom(i, f, paperW, paperH);
        }
        // The scale is measured from the device's window after pan and zoom, so it tells what is
        // drawn rather than what was asked for. A window 17.78 wide on 177.8 mm with a ScaleX of 1
        // gives 100. With several panels the last one counts.
        const double ww = dev.Vp.XMax - dev.Vp.XMin, wh = dev.Vp.YMax - dev.Vp.YMin;
        if (twoScale) {
          FActualScaleX = ComposerDrawingRound(g.ScaleX() * ww * 1000 / paperW);
          FActualScaleY = ComposerDrawingRound(g.ScaleY() * wh * 1000 / paperH);
        } else {
          FActualScale = ComposerDrawingRound(g.ScaleX() * ww * 1000 / paperW);
        }
      }
      if (paper) FViewWindow = {dev.Vp.XMin, dev.Vp.YMin, dev.Vp.XMax, dev.Vp.YMax};
      if (g.IsBitmapPanel(i)) {
        // FQuality divides the printer's resolution: 600 dpi at quality 2 gives rasters of 300.
        // The inner floor prevents a division by zero, the outer one a resolution of zero.
        const int32_t raster = FInPreview || !paper ? kComposerDrawingScreenDpi
                                                    : std::max(dpiY / std::max(FQuality, 1), 1);
        g.StripDpiX = dpiX;
        g.StripDpiY = dpiY;
        g.StripRefDpiX = g.StripRefDpiY = raster;
        if (FMetaBitmap) {
          // The strips are played on the printer later, at the panel's place on the page.
          FMetaBitmap->OriginX = r.Left;
          FMetaBitmap->OriginY = r.Top;
        }
        // The rectangle starts at 0,0 because it gives only the panel's size; for collected strips
        // the origin set above holds the place on the page.
        g.RenderPanel(i, *FCanvas, TRect{0, 0, r.Right - r.Left, r.Bottom - r.Top});
      } else {
        g.DrawPanel(i, dev);
      }
      // The view is restored before AfterPanel, which therefore finds the source's own zoom again.
      if (scaled) g.RestorePanelView(i);
      g.AfterPanel(i, dev, dpiX, dpiY);
      dev.SelectViewport(1);
      if (mode != 2) {
        // The frame, 0.1 mm black; a generator that draws in panel
        // coordinates has its canvas origin at the panel's corner.
        TRect frame = r;
        if (g.UseViewport1) frame = {0, 0, r.Right - r.Left, r.Bottom - r.Top};
        FCanvas->Pen.Color = clBlack;
        FCanvas->Pen.Style = TPenStyle::psSolid;
        // The average of the two resolutions sets the pen: 600 dpi gives 2 pixels, while 96 dpi
        // rounds to 0 and is raised to 1.
        FCanvas->Pen.Width = std::max(1, MulDiv(1, (dpiX + dpiY) / 2, 254));
        FCanvas->Brush.Style = TBrushStyle::bsClear;
        FCanvas->Rectangle(frame);
      }
    }
    g.UseStrips = false;
    // The generator outlives this drawing and Strips points into FMetaBitmap, which a later render
    // resets, so the pointer is cleared here.
    g.Strips = nullptr;
    FCanvas = nullptr;
  }
  lastDrawingSteps_ = metafile.Records().size();
  FDrawing = drawingBefore;
}

// The caller owns the bitmap and gets null, after a warning, when there is none. FOutputMode is
// read by the render and not set here, so it has to be chosen beforehand.
std::unique_ptr<TBitmap> TComposer::RenderBitmap(int32_t width, int32_t height) {
  std::unique_ptr<TBitmap> bitmap;
  if (FGenerator && width > 0 && height > 0) {
    FGenerator->PageWidth = width;
    FGenerator->PageHeight = height;
    TMetafile* mf = RenderDrawingMetafile();
    try {
      if (mf) {
        bitmap = std::make_unique<TBitmap>(width, height);
        // White goes down first, so places the metafile does not paint come out as blank paper.
        bitmap->Canvas().Brush.Color = clWhite;
        bitmap->Canvas().FillRect({0, 0, width, height});
        mf->Play(bitmap->Canvas(), {0, 0, width, height});
      }
    } catch (const std::exception&) {
      bitmap.reset();
    }
    // Its content is in the bitmap by now; mf must not be used after this.
    FDrawingMetafile.reset();
  }
  if (!bitmap)
    ShowWarning(ProgramText(kComposerDrawingTextBitmapTitle) + "|" +
                    Format(ProgramText(kComposerDrawingTextBitmapSize), width, height),
                0);
  return bitmap;
}

// ---- DXF ------------------------------------------------------------------------

bool TComposer::ExportDXFPage(const std::string& fileName, int32_t version) {
  if (!FGenerator) return false;
  TMetafileGenerator& g = *FGenerator;
  // Tenths of a millimetre become millimetres: 2970 gives 297.0.
  const double pageW = FOutputWidth / 10.0, pageH = FOutputHeight / 10.0;
  std::unique_ptr<TDXFPaintDevice> dev;
  try {
    // Version 0 writes R12, any other value R2000. CreatePage is called on the concrete type
    // before the device is handed to the common base pointer.
    if (version == 0) {
      auto r12 = std::make_unique<TDXFPaintDeviceR12>();
      r12->CreatePage(false, fileName, pageW, pageH, 1);
      dev = std::move(r12);
    } else {
      auto r2000 = std::make_unique<TDXFPaintDeviceR2000>();
      r2000->CreatePage(false, fileName, pageW, pageH, 1);
      dev = std::move(r2000);
    }
  } catch (const std::exception&) {
    // Neither the progress display nor the colours have been touched yet, so this return has
    // nothing to undo.
    ShowWarning(ProgramText(kComposerDrawingTextDxfTitle) + "|" + ProgramText(kComposerDrawingTextDxfFailed), 0);
    return false;
  }
  bool written = true;
  try {
    ComposerDrawingLineWidths(*dev);
    ProgressStart(FCaption);
    ApplyColorScheme(1, 0);
    // Layers are written before the entities begin, since a DXF file holds its layer table ahead
    // of the entities that refer to it.
    if (FWriteLayers) FWriteLayers(*dev);
    dev->BeginPaint();
    dev->BeginEntities();

    const int32_t dpi = dev->DpiX;
    const TRect area{MulDiv(FMargins[0], dpi, 254), MulDiv(FMargins[1], dpi, 254),
                     dev->Width - MulDiv(FMargins[2], dpi, 254), dev->Height - MulDiv(FMargins[3], dpi, 254)};
    g.EnsurePageSize();
    double fx = 1, fy = 1;
    const TRect target = ComposerDrawingFit(area, std::max(g.PageWidth, 1), std::max(g.PageHeight, 1), 1, 1, fx, fy);
    const bool allWindows = g.UseLayout;
    const bool twoScale = g.UsesScale() != 0;
    const bool scaled = !allWindows && (twoScale ? FScaleX > 0 : FScale > 0);
    for (int32_t i = 1; i <= g.PanelCount(); ++i) {
      if (!allWindows && !g.IncludePanel(i)) continue;
      const TRect r = ComposerDrawingPanelRect(g, i, allWindows, target);
      double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
      g.GetPanelWindow(i, xMin, xMax, yMin, yMax);
      // Both viewports are defined for every panel drawn, whatever UseViewport1 says. The paper
      // offsets and FViewWindow play no part in this output.
      dev->DefineViewportScreen(1, r.Left, r.Top, r.Right, r.Bottom, xMin, yMin, xMax, yMax);
      dev->DefineViewportScreen(2, r.Left, r.Top, r.Right, r.Bottom, xMin, yMin, xMax, yMax);
      dev->SelectViewport(2);
      dev->SetFitMode(g.PanelFitMode());
      const double paperW = (r.Right - r.Left) * 25.4 / dpi, paperH = (r.Bottom - r.Top) * 25.4 / dpi;
      if (!allWindows) {
        if (scaled) g.SavePanelView(i);
        if (twoScale && FScaleX > 0) {
          dev->ZoomWindowEx(paperW, paperH, FScaleX, FScaleY);
          g.SetPanelZoom(i, FScaleX, paperW, paperH);
        } else if (!twoScale && FScale > 0) {
          const double f = FScale / g.ScaleX();
          dev->ZoomWindow(paperW, paperH, f);
          g.SetPanelZoom(i, f, paperW, paperH);
        }
        const double ww = dev->Vp.XMax - dev->Vp.XMin, wh = dev->Vp.YMax - dev->Vp.YMin;
        if (twoScale) {
          FActualScaleX = ComposerDrawingRound(g.ScaleX() * ww * 1000 / paperW);
          FActualScaleY = ComposerDrawingRound(g.ScaleY() * wh * 1000 / paperH);
        } else {
          FActualScale = ComposerDrawingRound(g.ScaleX() * ww * 1000 / paperW);
        }
      }
      // Bitmap panels also go through DrawPanel here, and no frame is added.
      g.DrawPanel(i, *dev);
      if (scaled) g.RestorePanelView(i);
      g.AfterPanel(i, *dev, dpi, dpi);
      dev->SelectViewport(1);
    }
    dev->EndPaint();
    // Closing is inside the try, so a failure while finishing the file is handled like one while
    // drawing.
    dev->Close();
  } catch (const std::exception&) {
    // Half a drawing never replaces the file that was there.
    dev->Discard();
    written = false;
  }
  dev.reset();
  // Success and failure both pass here, so colours and progress are reset either way, before a
  // warning appears.
  ApplyColorScheme(0, 0);
  ProgressFinish();
  if (!written)
    ShowWarning(ProgramText(kComposerDrawingTextDxfTitle) + "|" + ProgramText(kComposerDrawingTextDxfFailed), 0);
  return written;
}

// ---- Printing a drawing -----------------------------------------------------------

void TComposer::PlayDrawingPage(TCanvas& canvas, const TRect& target) {
  canvas.Lock();
  // The strips go down first and the page is played over them, so the header, lines and frames lie
  // on top.
  if (FMetaBitmap) FMetaBitmap->DrawAll(canvas);
  if (FDrawingPage) FDrawingPage->Play(canvas, target);
  canvas.Unlock();
}

// Renders the column check only for what the drawing leaves behind in its source; the pictures are
// thrown away. A page prepared earlier for printing may be lost with them, so prepare it after
// this call.
void TComposer::RefreshColumnCheckDrawing() {
  TDrawingSource source;
  if (!FindDrawingSource(kDrawingSourceColumnCheck, source)) return;
  TMetafileGenerator* before = FGenerator;
  FGenerator = source.Generator;
  if (source.SetContentDrawing) source.SetContentDrawing(false);
  RenderDrawingMetafile();
  if (source.SetContentDrawing) source.SetContentDrawing(true);
  FDrawingMetafile.reset();
  FDrawingPage.reset();
  FMetaBitmap.reset();
  // The selected source's generator returns; FSource and the caption were not changed.
  FGenerator = before;
}
