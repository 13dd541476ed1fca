// Inside the layer: an item delegate that hands item painting and item
// heights to a control's owner-draw events.
#pragma once

#include "platform/vcl/Bridge.h"

#include <QStyledItemDelegate>

#include <functional>

class TOwnerDrawDelegate : public QStyledItemDelegate {
 public:
  TOwnerDrawDelegate(QObject* parent, TControl* control) : QStyledItemDelegate(parent), control_(control) {}
  // Answers false to let the item draw itself.
  std::function<bool(int row, TRect rect, uint16_t state)> Draw;
  // The same with the model index, for trees.
  std::function<bool(const QModelIndex& index, TRect rect, uint16_t state)> DrawIndex;
  // When the handler leaves the item to the default drawing, that drawing
  // takes the canvas's font, font colour and brush colour set by the handler.
  bool DefaultUsesCanvas = false;
  // Height of a row, or 0 for the widget's own.
  std::function<int(int row)> Height;

  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
  QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;

 private:
  TControl* control_;
};
