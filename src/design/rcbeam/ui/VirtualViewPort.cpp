#include "design/rcbeam/ui/VirtualViewPort.h"

#include "graphics/devices/DevStd.h"

TVirtualViewPort::TVirtualViewPort() : List(3) {}

int32_t TVirtualViewPort::Add(double x1, double y1, double x2, double y2) {
  List.push_back({x1, x2, y1, y2});
  return int32_t(List.size()) - 1;
}

void TVirtualViewPort::Select(int32_t index, TPaintDevice& device) {
  device.SelectViewport(2);
  if (device.IsPrinter || (device.Options & kOptMetafile)) return;
  if (index < 0 || size_t(index) >= List.size()) return;
  if (Current >= 0 && size_t(Current) < List.size()) {
    TVVP_Info& now = List[size_t(Current)];
    now = {device.Vp.XMin, device.Vp.XMax, device.Vp.YMin, device.Vp.YMax};
  }
  Current = index;
  const TVVP_Info& w = List[size_t(index)];
  device.SetWindow(w.X1, w.Y1, w.X2, w.Y2);
}

int32_t TVirtualViewPort::Switch(int32_t index, TPaintDevice& device) {
  const int32_t before = Current;
  Select(index, device);
  return before;
}

bool TVirtualViewPort::GetWindow(int32_t index, double& x1, double& y1, double& x2, double& y2) const {
  if (index < 0 || size_t(index) >= List.size()) return false;
  const TVVP_Info& w = List[size_t(index)];
  x1 = w.X1;
  y1 = w.Y1;
  x2 = w.X2;
  y2 = w.Y2;
  return true;
}
