#include "diagrams/ui/frmFunctions.h"

#include <algorithm>
#include <cstdlib>

#include "diagrams/FunctionWindowCore.h"
#include "foundation/settings/QuantityObjects.h"
#include "graphics/devices/DevWPnl.h"
#include "platform/gdi/Bitmap.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/DrawBox.h"

namespace {
constexpr int32_t kFnLengthQuantity = 2;
}  // namespace

TfrmFunctions::TfrmFunctions(TComponent* AOwner) : TfrmDefault(AOwner) {
  SetClientWidth(786);
  SetClientHeight(516);
  pnButtons = new TPanel(this);
  pnButtons->SetParent(this);
  pnButtons->SetAlign(TAlign::alTop);
  pnButtons->SetHeight(34);
  btOK = new TButton(this);
  btOK->SetParent(pnButtons);
  btOK->SetCaption("OK");
  btOK->ModalResult = mrOk;
  btOK->SetBounds(ClientWidth() - 80, 4, 75, 25);
  dbPaint = new TDrawBox(this);
  dbPaint->SetParent(this);
  dbPaint->SetAlign(TAlign::alClient);
  sePosition = new TEdit(this);
  sePosition->SetParent(this);
  sePosition->SetBounds(0, 0, 100, 22);
  sePosition->SetVisible(false);
  sePosition->SetText("0");
  sePosition->OnChange = [this](TObject*) { PositionTyped(); };
  dbPaint->OnDraw = [this](TObject*) { PaintBox(); };
  dbPaint->OnHotDrag = [this](TObject*) { HotDrag(); };
  dbPaint->OnMouseMove = [this](TObject*, TShiftState, int x, int y) { MouseMoved(x, y); };
  OnResize = [this](TObject*) { FormResize(); };
  plots_ = std::make_unique<TBitmap>();
  // Closed, the window hands the pointer back to the member that was clicked.
  RememberCursor = true;
}

TfrmFunctions::~TfrmFunctions() = default;

const TBitmap& TfrmFunctions::Picture() const { return dbPaint->Bitmap(); }

void TfrmFunctions::MakeDevices() {
  FunctionDrawings.clear();
  TrackDrawing.reset();
  ListDrawings.clear();
  const int32_t w = std::max(dbPaint->Width(), 64), h = std::max(dbPaint->Height(), 48);
  plots_->SetSize(w, h);
  dbPaint->ClearCanvas();
  buffer_ = std::make_unique<TPnlPaintDevice>();
  buffer_->Create(&plots_->Canvas(), w, h, false);
  screen_ = std::make_unique<TPnlPaintDevice>();
  screen_->Create(&dbPaint->DrCanvas(), w, h, false);
}

void TfrmFunctions::SetPosition(double p) {
  Position = p;
  for (auto& d : FunctionDrawings) d->Position = p;
  if (TrackDrawing) TrackDrawing->Position = p;
  UpdateValueTable();
}

void TfrmFunctions::PaintBox() {
  if (!buffer_) return;
  if (repaint_) {
    for (auto& d : FunctionDrawings) d->Paint(kAllParts);
    for (auto& d : ListDrawings) d->Paint(kAllParts);
    if (TrackDrawing) {
      TrackDrawing->Paint(kAllParts);
      sePosition->SetBounds(dbPaint->Left() + TrackDrawing->EditLeft, dbPaint->Top() + TrackDrawing->EditTop,
                            TrackDrawing->EditWidth, 22);
      sePosition->SetVisible(true);
    }
    repaint_ = false;
  }
  dbPaint->DrCanvas().Draw(0, 0, *plots_);
  DrawMarkers(false);
}

void TfrmFunctions::DrawMarkers(bool eraseOld) {
  TPaintDevice* s = screen_.get();
  if (!s) return;
  for (size_t i = 0; i < FunctionDrawings.size(); ++i) {
    TFunctionDrawing& d = *FunctionDrawings[i];
    d.DrawPositionMarker(s, eraseOld);
    dbPaint->HotRect(int32_t(i) + 1).Place(d.MarkerX, d.MarkerMidY, 4, std::abs(d.MarkerBottom - d.MarkerTop), true);
  }
  if (TrackDrawing) {
    TrackDrawing->DrawPositionMarker(s, eraseOld);
    dbPaint->HotRect(0).Place(TrackDrawing->MarkerX, TrackDrawing->MarkerY, 4, TrackDrawing->MarkerPixelHeight, true);
  }
  for (auto& d : ListDrawings) d->DrawOverlay(s);
}

void TfrmFunctions::HotDrag() {
  if (!TrackDrawing) return;
  const int32_t x = dbPaint->DragPoint().x, index = dbPaint->DragIndex();
  if (index < 0 || size_t(index) > FunctionDrawings.size()) return;
  const double p = index == 0 ? TrackDrawing->PixelToPosition(x)
                              : FunctionDrawings[size_t(index - 1)]->PixelToPosition(x);
  SetPosition(p);
  ShowPositionText();
  dbPaint->Invalidate();
}

void TfrmFunctions::ShowPositionText() {
  // The shown text is rounded: reading it back would move the marker.
  showingPosition_ = true;
  sePosition->SetText(DiagramPositionText(Position, GetQuantityObject(kFnLengthQuantity)));
  showingPosition_ = false;
}

void TfrmFunctions::PositionTyped() {
  if (!TrackDrawing || showingPosition_) return;
  const double p =
      DiagramPositionFromText(sePosition->Text(), GetQuantityObject(kFnLengthQuantity), TrackDrawing->TotalLength);
  if (p == Position) return;
  SetPosition(p);
  dbPaint->Invalidate();
}

void TfrmFunctions::MouseMoved(int32_t x, int32_t y) {
  if (!TrackDrawing) return;
  bool near = DiagramPointerNearMarker(x, y, TrackDrawing->MarkerX, TrackDrawing->MarkerTop, TrackDrawing->MarkerBottom);
  for (const auto& d : FunctionDrawings)
    near = near || DiagramPointerNearMarker(x, y, d->MarkerX, d->MarkerTop, d->MarkerBottom);
  if (near == nearMarker_) return;
  nearMarker_ = near;
  dbPaint->SetCursor(near ? crSizeWE : crDefault);
}

void TfrmFunctions::FormResize() {
  btOK->SetLeft(pnButtons->Width() - btOK->Width() - 5);
  if (!HasDiagram()) return;
  DefineAndCreate();
  SetPosition(Position);
  repaint_ = true;
  dbPaint->Invalidate();
}
