/*
 * One switch maps a drawing kind to its class, and the installer registers a small factory for
 * each of those kinds that goes back through the same switch. A new kind therefore needs both a
 * case and a registration.
 */
#include "display/LineResultDrawings.h"

#include "display/DrawKntkRugoIge.h"
#include "display/DrawRudFesz.h"
#include "display/DrawRudIge.h"
#include "display/ResultDrawings.h"
#include "ui/views/Views.h"

std::unique_ptr<TStdDrawing> MakeLineResultDrawing(uint8_t kind, TPaintDevice* device, TViewPanel* view) {
  switch (kind) {
    case 2: return std::make_unique<TDrawRudIge>(device, view);
    case 3: return std::make_unique<TDrawRudFesz>(device, view);
    case 11: return std::make_unique<TDrawAcelMeretezo>(device, view);
    case 13: return std::make_unique<TDrawRugoIge>(device, view);
    case 14: return std::make_unique<TDrawKontaktIge>(device, view);
    default: return nullptr;
  }
}

void InstallLineResultDrawings() {
  // The device is asked of the view when the factory runs, not at registration, so each drawing
  // gets the device its view has at that moment.
  RegisterResultDrawing(2, [](TViewPanel* v) { return MakeLineResultDrawing(2, v->GetGDIDevice(), v); });
  RegisterResultDrawing(3, [](TViewPanel* v) { return MakeLineResultDrawing(3, v->GetGDIDevice(), v); });
  RegisterResultDrawing(11, [](TViewPanel* v) { return MakeLineResultDrawing(11, v->GetGDIDevice(), v); });
  RegisterResultDrawing(13, [](TViewPanel* v) { return MakeLineResultDrawing(13, v->GetGDIDevice(), v); });
  RegisterResultDrawing(14, [](TViewPanel* v) { return MakeLineResultDrawing(14, v->GetGDIDevice(), v); });
}
