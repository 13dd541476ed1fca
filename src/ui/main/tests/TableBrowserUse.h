// The table browser as an engineer works it in the use cases: a click on a
// table of the browser's case in its tree, and a column's border dragged in
// the heading of the shown grid.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "platform/vcl/Application.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "tables/model/KVEGrid.h"
#include "tables/model/ModelTreeBuilder.h"
#include "tables/model/frmTbl.h"

// A click on the table of the browser's case in the tree; the grid it shows.
inline TKVEGrid* ClickBrowserTable(TfrmTbl& b, int32_t tableId) {
  TTreeNode* n = b.Builder().FindNodeCase(tableId, b.LastCaseIndex);
  EXPECT_NE(n, nullptr) << "table " << tableId << " of the case in the tree";
  if (!n) return nullptr;
  n->MakeVisible();
  Application->ProcessMessages();
  const TRect r = n->DisplayRect(true);
  SendMouseDown(b.tvTablak, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
  SendMouseUp(b.tvTablak, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
  Application->ProcessMessages();
  return dynamic_cast<TKVEGrid*>(b.Grid);
}

// The grid column that shows a column of the table; -1 when hidden.
inline int32_t BrowserGridColumn(TKVEGrid& g, int32_t column) {
  for (int32_t c = 0; c < g.ColCount(); ++c)
    if (g.LogicalColumn(c) == column) return c;
  return -1;
}

inline int32_t BrowserColumnWidth(TKVEGrid& g, int32_t column) {
  const int32_t c = BrowserGridColumn(g, column);
  return c < 0 ? -1 : g.ColWidths(c);
}

// The column's right border in the heading dragged by dx pixels.
inline void DragBrowserColumnBorder(TKVEGrid& g, int32_t column, int32_t dx) {
  const int32_t c = BrowserGridColumn(g, column);
  ASSERT_GE(c, 0);
  const TRect cell = g.CellRect(c, 0);
  const int32_t y = (cell.Top + cell.Bottom) / 2;
  SendMouseDown(&g, TMouseButton::mbLeft, cell.Right, y);
  SendMouseMove(&g, cell.Right + dx, y, ssLeft);
  SendMouseUp(&g, TMouseButton::mbLeft, cell.Right + dx, y);
  Application->ProcessMessages();
}

// F12 over the main window with the browser worked by `browse`: the
// fixture's modal responder calls what `slot` holds and counts the browsers
// it was shown in `browsers`.
template <class Window>
void BrowseWithF12(Window* window, const int32_t& browsers, std::function<void(TfrmTbl&)>& slot,
                   const std::function<void(TfrmTbl&)>& browse) {
  slot = browse;
  const int32_t before = browsers;
  window->UpdateAllActions();
  SendKey(window, VK_F12);
  Application->ProcessMessages();
  slot = nullptr;
  EXPECT_EQ(browsers, before + 1) << "F12 opens the table browser";
}
