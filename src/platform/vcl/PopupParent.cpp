#include "platform/vcl/PopupParent.h"

#include <QWidget>

#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"

void SetPopupParent(TForm* form, TForm* parent) {
  if (!form || parent == form || PopupParentOf(form) == parent) return;
  QWidget* w = form->Widget();
  // A window whose parent widget is the modal window is not blocked by it;
  // it stays a window of its own, at its place on the screen.
  const Qt::WindowFlags flags = w->windowFlags();
  const bool shown = w->isVisible();
  const QPoint at = w->pos();
  w->setParent(parent ? parent->Widget() : nullptr, flags);
  w->move(at);
  if (shown) w->show();
}

TForm* PopupParentOf(const TForm* form) {
  if (!form) return nullptr;
  QWidget* parent = form->Widget()->parentWidget();
  if (!parent) return nullptr;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->Widget() == parent) return Screen->Forms(i);
  return nullptr;
}
