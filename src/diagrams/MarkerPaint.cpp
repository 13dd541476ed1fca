/*
 * Redirects a drawing to another device for one object's lifetime: the constructor saves device,
 * pen mode and style before changing them, and the destructor resets the pen while Device still
 * points to the marker's device.
 */
#include "diagrams/MarkerPaint.h"

#include "foundation/settings/ProgramStartup.h"

TMarkerPaint::TMarkerPaint(TStdDrawing& drawing, TPaintDevice& device, int32_t viewport, TColor color)
    : drawing_(drawing), own_(drawing.Device), mode_(device.Pen.Mode), style_(device.Pen.Style) {
  drawing_.Device = &device;
  drawing_.BeginPaint();
  device.SelectViewport(viewport);
  device.Pen.Color = color;
  device.Pen.Mode = RubberBandPenMode;
  if (device.IsPrinter) device.Pen.Style = TPenStyle::psDot;
  device.Pen.Changed();
}

TMarkerPaint::~TMarkerPaint() {
  drawing_.Device->Pen.Mode = mode_;
  drawing_.Device->Pen.Style = style_;
  drawing_.Device->Pen.Changed();
  drawing_.EndPaint();
  drawing_.Device = own_;
}
