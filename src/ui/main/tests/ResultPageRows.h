// Whether a result page of the main window shows its row of tools whole:
// the row inside its scroller's visible area, which lies inside the area of
// the pages, all on the screen as the window places them now.
#pragma once

#include <sstream>
#include <string>

#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ResultPages.h"

// Empty when the row of result page kind shows whole, else what is cut.
inline std::string ResultRowCut(const TfrmKorv& window, int32_t kind) {
  const TResultPagePanel& p = window.ResultPages->Page(kind);
  TPageControl* pages = window.PageControl1;
  const TRect area = pages->DisplayRect();
  const TPoint areaTop = pages->ClientToScreen(Point(area.Left, area.Top));
  const TRect shown{areaTop.x, areaTop.y, areaTop.x + area.Width(), areaTop.y + area.Height()};
  const int frame = p.Scroller->FrameWidth();
  const TPoint scrollerTop = p.Scroller->ClientToScreen(Point(0, 0));
  const TRect visible{scrollerTop.x + frame, scrollerTop.y + frame, scrollerTop.x + p.Scroller->Width() - frame,
                      scrollerTop.y + p.Scroller->Height() - frame};
  const TPoint rowTop = p.Panel->ClientToScreen(Point(0, 0));
  const TRect row{rowTop.x, rowTop.y, rowTop.x + p.Panel->Width(), rowTop.y + p.Panel->Height()};
  auto inside = [](const TRect& a, const TRect& b) {
    return a.Left >= b.Left && a.Top >= b.Top && a.Right <= b.Right && a.Bottom <= b.Bottom;
  };
  auto text = [](const TRect& r) {
    std::ostringstream s;
    s << "(" << r.Left << ", " << r.Top << ")-(" << r.Right << ", " << r.Bottom << ")";
    return s.str();
  };
  if (!inside(row, visible)) return "the row " + text(row) + " is not inside its scroller's view " + text(visible);
  if (!inside(visible, shown)) return "the scroller's view " + text(visible) + " is not inside the pages " + text(shown);
  return {};
}
