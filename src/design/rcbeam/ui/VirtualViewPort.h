// A small list of world windows with which the beam window switches its
// device between the pages of its drawing: selecting an entry keeps the
// window the device showed (a pan or zoom of the user) in the entry that was
// current, and shows the chosen one.
#pragma once

#include <cstdint>
#include <vector>

class TPaintDevice;

// One world window, stored x1, x2, y1, y2.
struct TVVP_Info {
  double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
};
using TVVP_Info_List = std::vector<TVVP_Info>;

class TVirtualViewPort {
 public:
  // Three empty entries, the current one 2: the first page added gets 3.
  TVirtualViewPort();

  TVVP_Info_List List;
  int32_t Current = 2;

  // Appends a window and returns its index.
  int32_t Add(double x1, double y1, double x2, double y2);
  // Viewport 2 of the device is selected; on a screen device its world
  // window goes into the current entry and the chosen entry's window is
  // shown. Printer and picture devices keep the window they were given.
  void Select(int32_t index, TPaintDevice& device);
  // Selects the given entry and returns the one current before.
  int32_t Switch(int32_t index, TPaintDevice& device);
  // A copy of an entry as (x1, y1, x2, y2); false for an index out of range.
  bool GetWindow(int32_t index, double& x1, double& y1, double& x2, double& y2) const;
};
