// Inside the layer only: how a control's widget hands its toolkit events to
// the control as message records, and conversions of colours, fonts and keys.
#pragma once

#include "platform/vcl/Control.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QWidget>

#include <functional>

// The toolkit event behind the message being dispatched.
struct TNativeEvent {
  TControl* control = nullptr;
  UINT msg = 0;
  QEvent* ev = nullptr;
  std::function<bool(QEvent*)> base;  // the widget's own handling
  bool deferred = false;              // base runs after the message, not inside
  bool reached = false;               // DefaultHandler was called
  bool result = false;
  TNativeEvent* outer = nullptr;
};

// Translates one event for a control's own widget. Returns true when the
// event was fully handled (by the translated message or by the base).
bool BridgeEvent(TControl* c, QWidget* w, QEvent* e, const std::function<bool(QEvent*)>& base);
// The same for a widget inside a control (the line edit of a combo box, the
// viewport of a list): answers true when the event must be eaten.
bool BridgeChildEvent(TControl* c, QWidget* child, QEvent* e);

// A drag's share of the input: the pointer's moves and button releases and
// Escape while a drag is under way, and the left press that begins an
// automatic drag. True when the drag took the message from the control.
bool DragInput(TControl* c, const TMessage& m);
// A control is going: a drag from it ends without a word, and it is no
// longer a target.
void DragSourceFreed(TControl* c);

class QCursor;
QCursor ToQCursor(TCursor c);
QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);
QFont ToQFont(const TFont& f);
// keypad: the key came from the numeric keypad.
WORD QtKeyToVirtualKey(int qtKey, bool keypad);
int VirtualKeyToQtKey(WORD vk);
TShiftState ShiftFromQt(Qt::KeyboardModifiers m, Qt::MouseButtons b = Qt::NoButton);

// A toolkit widget class whose events go through its control.
template <class W>
class TBridged : public W {
 public:
  using W::W;
  TControl* control = nullptr;

 protected:
  bool event(QEvent* e) override {
    if (!control) return W::event(e);
    return BridgeEvent(control, this, e, [this](QEvent* ev) { return W::event(ev); });
  }
};

// Watches the widgets inside a control's widget.
void WatchChildWidgets(TControl* c, QWidget* w);

class QPainter;
// The drawing layer's canvas on a painter, for paint and owner-draw events;
// until the drawing layer registers one, controls draw their own face.
struct TPainterCanvasHooks {
  TCanvas* (*Begin)(QPainter* painter, TControl* control) = nullptr;
  void (*End)(TCanvas* canvas) = nullptr;
};
TPainterCanvasHooks& PainterCanvasHooks();

class TImageList;
class QIcon;
class QImage;
// Draws a picture onto a canvas; its transparent pixels (alpha below one
// half) are left out.
void DrawImageOnCanvas(TCanvas* canvas, int x, int y, const QImage& img);
// Picture i of an image list as an icon; an empty icon when out of range.
QIcon ImageListIcon(const TImageList* list, int i);
