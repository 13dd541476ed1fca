#include "design/steel/ui/JointMetafileGenerator.h"

#include <algorithm>

#include "design/steel/ui/JointTaskPanel.h"
#include "design/steel/ui/frmJoint.h"
#include "platform/gdi/Bitmap.h"
#include "platform/vcl/Pages.h"

namespace {
// The screen resolution the model is rendered at, whatever the output's.
constexpr int32_t kJointRenderDpi = 96;
}  // namespace

TJointMetafileGenerator::TJointMetafileGenerator(TfrmJoint* window) : Window(window) { UseViewport1 = false; }

bool TJointMetafileGenerator::IsBitmapPanel(int32_t) {
  const TTabSheet* page = Window && Window->apcJoint ? Window->apcJoint->ActivePage() : nullptr;
  return !page || page->Tag != TfrmJoint::kPageResults;
}

void TJointMetafileGenerator::DrawPanel(int32_t, TPaintDevice& device) {
  if (Window && Window->Panel) Window->Panel->DrawOverlay(device);
}

void TJointMetafileGenerator::RenderPanel(int32_t panel, TCanvas& canvas, const TRect& rect) {
  TMetafileGenerator::RenderPanel(panel, canvas, rect);
  TJointTaskPanel* p = Window ? Window->Panel : nullptr;
  if (!p || rect.Width() <= 0 || rect.Height() <= 0) return;
  const int32_t dpi = std::max(1, StripDpiX);
  const int32_t w = std::max(1, int32_t(int64_t(rect.Width()) * kJointRenderDpi / dpi));
  const int32_t h = std::max(1, int32_t(int64_t(rect.Height()) * w / std::max(1, rect.Width())));
  TBitmap picture;
  picture.SetSize(w, h);
  if (p->RenderToBitmap(&picture, TRect{0, 0, w, h})) AddBitmapStrip(picture);
}

void TJointMetafileGenerator::GetPageSize(int32_t& width, int32_t& height) {
  width = height = 0;
  if (Window && Window->Panel) {
    width = Window->Panel->Width();
    height = Window->Panel->Height();
  }
}

void TJointMetafileGenerator::GetPanelWindow(int32_t, double& xMin, double& xMax, double& yMin, double& yMax) {
  xMin = xMax = yMin = yMax = 0;
  if (Window && Window->Panel && Window->Panel->GdiDevice())
    Window->Panel->GdiDevice()->GetViewportWindow(2, xMin, yMin, xMax, yMax);
}

void TJointMetafileGenerator::RestorePanelView(int32_t) {
  if (Window && Window->Panel) Window->Panel->RestoreView();
}

void TJointMetafileGenerator::SavePanelView(int32_t) {
  if (Window && Window->Panel) Window->Panel->SaveView();
}

void TJointMetafileGenerator::SetPanelZoom(int32_t, double scale, double width, double height) {
  if (Window && Window->Panel) Window->Panel->SetScaledWindow(scale, width, height);
}
