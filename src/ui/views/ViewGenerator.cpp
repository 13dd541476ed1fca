/*
 * Feeds the desktop's views to the metafile generator it derives from, which asks for them by
 * panel index. PanelAt turns an index into a view, and while a view is maximised it returns that
 * one for any index, so count, placement and drawing must agree on this. A view with render mode 0
 * is drawn as vectors by DrawPanel, another one as a bitmap by RenderPanel, and AfterPanel adds
 * the info panel and legend.
 */
#include "ui/views/ViewGenerator.h"

#include "foundation/background/GeomList.h"
#include "foundation/text/ValueProcs.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "ui/views/InfoList.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/ViewLegend.h"
#include "ui/views/Views.h"

namespace {
// Everything of the model but the labels, then the labels.
constexpr uint32_t kPictureParts = 0x1FFF7;
// Shares no bit with kPictureParts, so no part is drawn by both passes.
constexpr uint32_t kLabelParts = 0x20008;
}  // namespace

TViewGenerator::TViewGenerator(TModellViewDesktop* desktop) : Desktop(desktop) { UseViewport1 = false; }

TViewPanel* TViewGenerator::PanelAt(int32_t i) const {
  return Desktop->View(Desktop->MaximizedIndex ? Desktop->MaximizedIndex : i);
}

// One panel while a view is maximised, since PanelAt would give the same view for each further
// index.
int32_t TViewGenerator::PanelCount() { return Desktop->MaximizedIndex ? 1 : Desktop->ViewCount(); }

bool TViewGenerator::IsBitmapPanel(int32_t i) {
  const TViewPanel* v = PanelAt(i);
  return v && v->RenderMode != 0;
}

void TViewGenerator::DrawPanel(int32_t i, TPaintDevice& device) {
  TViewPanel* v = PanelAt(i);
  if (!v || !v->Drawing) return;
  // The background drawing takes the colour that shows on the picture's background.
  TGeomList& background = Desktop->Database->Background();
  background.SaveDefaultColor();
  // Puts the background's colour back however the drawing ends, as the database's background list
  // is shared with the screen views.
  TScopeExit restore{[&background] { background.RestoreDefaultColor(); }};
  // A clear colour of lightness 128 or less gets white lines, a lighter one black.
  background.DefaultColor = ColorLightness(device.ClearColor) <= 128 ? 0xFFFFFF : 0;
  v->Drawing->DrawOn(&device, v, kPictureParts);
  // Labels go in a second pass so that the model's lines do not cover them.
  v->Drawing->DrawOn(&device, v, kLabelParts);
}

void TViewGenerator::RenderPanel(int32_t i, TCanvas& canvas, const TRect& rect) {
  TMetafileGenerator::RenderPanel(i, canvas, rect);
  TViewPanel* v = PanelAt(i);
  if (!v || rect.Width() <= 0 || rect.Height() <= 0) return;
  TBitmap picture;
  picture.SetSize(rect.Width(), rect.Height());
  // The strip is added only when the view could be rendered.
  if (v->RenderToBitmap(&picture, TRect{0, 0, rect.Width(), rect.Height()})) AddBitmapStrip(picture);
}

void TViewGenerator::AfterPanel(int32_t i, TPaintDevice& device, int32_t dpiX, int32_t) {
  TViewPanel* v = PanelAt(i);
  if (!v) return;
  if (v->InfoPanel && v->InfoPanel->Visible()) {
    // The info panel is tied to the view's own device before it draws on the picture's device.
    v->InfoPanel->Device = v->GetGDIDevice();
    v->InfoPanel->DrawOnDevice(&device, dpiX);
  }
  if (v->Legend && v->Legend->Visible()) v->Legend->DrawOnDevice(&device, dpiX);
}

void TViewGenerator::GetPageSize(int32_t& width, int32_t& height) {
  width = height = 0;
  if (UseLayout) {
    const TRect c = Desktop->DesktopClientRect();
    width = c.Width();
    height = c.Height();
    return;
  }
  if (TViewPanel* v = Desktop->ActiveView()) {
    TViewportRec vp{};
    if (v->GetGDIDevice()->GetViewport(2, vp)) {
      // Viewport edges are inclusive: 0 to 799 is 800 wide.
      width = vp.Right - vp.Left + 1;
      height = vp.Bottom - vp.Top + 1;
    }
  }
}

void TViewGenerator::GetPanelWindow(int32_t i, double& xMin, double& xMax, double& yMin, double& yMax) {
  xMin = xMax = yMin = yMax = 0;
  // The device returns both minima before both maxima, unlike this method's parameters.
  if (TViewPanel* v = PanelAt(i)) v->GetGDIDevice()->GetViewportWindow(2, xMin, yMin, xMax, yMax);
}

bool TViewGenerator::IncludePanel(int32_t i) {
  const TViewPanel* v = PanelAt(i);
  return v && v->IsActive();
}

void TViewGenerator::GetPanelPlacement(int32_t i, float& l, float& t, float& r, float& b) {
  // The frame is given in fractions of the page, so these values cover it whole, also when there
  // is no view.
  l = t = 0, r = b = 1;
  // A maximised view fills the page.
  if (Desktop->MaximizedIndex) return;
  if (const TViewPanel* v = PanelAt(i)) v->GetFrame(l, t, r, b);
}

void TViewGenerator::GetPanelBounds(int32_t i, TRect& rect) {
  rect = {};
  if (const TViewPanel* v = PanelAt(i)) rect = v->BoundsRect();
}
