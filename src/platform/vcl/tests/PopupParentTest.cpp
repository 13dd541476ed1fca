// A form kept above another form's window: its window stays a window of its
// own at its place, becomes a transient of the other's (which a modal window
// does not block), goes back to being on its own, and may be freed first.
#include "platform/vcl/Form.h"
#include "platform/vcl/PopupParent.h"
#include "platform/vcl/TestResponder.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

TEST(PopupParent, TheWindowStaysItsOwnAboveTheParentsAndIsNotBlockedByIt) {
  TForm* parent = NewForm<TForm>(nullptr);
  parent->SetBounds(50, 50, 400, 300);
  TForm* popup = NewForm<TForm>(nullptr);
  popup->SetBorderStyle(TFormBorderStyle::bsDialog);
  popup->SetBounds(120, 90, 200, 120);
  SetPopupParent(popup, parent);
  EXPECT_EQ(PopupParentOf(popup), parent);
  EXPECT_EQ(PopupParentOf(parent), nullptr);
  EXPECT_TRUE(popup->Widget()->isWindow());
  EXPECT_EQ(popup->Widget()->pos(), QPoint(120, 90));

  // Shown from inside the parent's modal loop, the popup is a transient of
  // the modal window, which Qt leaves unblocked.
  bool popupTakesInput = false;
  TTestResponder responder;
  responder.OnShowModal = [&](TForm&) {
    popup->Show();
    QWidget* modal = QApplication::activeModalWidget();
    QWindow* w = popup->Widget()->windowHandle();
    popupTakesInput = modal == parent->Widget() && w && w->transientParent() == modal->windowHandle();
    popup->Hide();
    return int(mrOk);
  };
  EXPECT_EQ(parent->ShowModal(), mrOk);
  EXPECT_TRUE(popupTakesInput);

  SetPopupParent(popup, nullptr);
  EXPECT_EQ(PopupParentOf(popup), nullptr);
  EXPECT_EQ(popup->Widget()->parentWidget(), nullptr);
  // Kept above again, then freed before the parent.
  SetPopupParent(popup, parent);
  popup->Free();
  parent->Free();
}
