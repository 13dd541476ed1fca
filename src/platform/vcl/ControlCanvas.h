// Inside the layer: the canvas of a painted control. It draws into the
// control's back-buffer image at any time; paint events show that image, and
// drawing outside a paint event is shown too, so temporary (inverted) drawing
// works as it does on a window.
#pragma once

#include "platform/gdi/Canvas.h"
#include "platform/gdi/RasterTarget.h"

#include <QPointer>
#include <QRect>
#include <functional>
#include <vector>

class QPainter;
class QWidget;
class TControl;

class TControlCanvas : public TCanvas {
 public:
  explicit TControlCanvas(TControl* control) : control_(control) { SetRasterTarget(&buffer_); }

  // A paint event on the painter's device begins: the back buffer takes the
  // device's size, and the painted area (the painter's clip, else all of it)
  // is cleared to the control's colour unless the event only has to show
  // what was drawn outside a paint event.
  void BeginPaint(QPainter* painter);
  // Shows the painted area through the painter.
  void EndPaint();
  // The paint under way only shows the back buffer; the program's paint
  // handler need not run. So it is from drawing outside a paint event until
  // the program asks for a new paint (or the size changes): a paint handler
  // run in between would wipe out what was drawn.
  bool ShowOnly() const { return !sessions_.empty() && sessions_.back().showOnly; }
  // The program asked for a new paint: the next paint event runs its handler.
  void Invalidated() { showPending_ = false; }

  QImage& Image() { return buffer_.image; }

 protected:
  void Changing() override;
  void Changed() override;

 private:
  struct TSession {
    QPainter* painter;
    QRect area;
    bool whole;
    bool showOnly;
  };
  QWidget* SurfaceWidget() const;
  // Gives the back buffer the size w x h, keeping what it shows.
  bool Fit(int w, int h);

  TControl* control_;
  TRasterTarget buffer_;
  QPointer<QWidget> surface_;
  std::vector<TSession> sessions_;
  bool painted_ = false;      // a whole paint has filled the buffer at its size
  bool showPending_ = false;  // drawn outside a paint event since the last request
};

// The control's own canvas, made on first need and kept for its life.
TControlCanvas* EnsureControlCanvas(TControl* c);

// Runs a paint handler inside a paint event of widget w, with the control's
// canvas bound; the handler is left out when the event only has to show the
// back buffer.
void PaintOnCanvas(TControl* c, QWidget* w, const std::function<void()>& paint);
