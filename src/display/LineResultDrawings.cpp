#include "display/LineResultDrawings.h"

#include "display/DrawKntkRugoIge.h"
#include "display/DrawRudFesz.h"
#include "display/DrawRudIge.h"

std::unique_ptr<TStdDrawing> MakeLineResultDrawing(uint8_t displayMode, TPaintDevice* device, TControl* owner) {
  switch (displayMode) {
    case 2: return std::make_unique<TDrawRudIge>(device, owner, 0);
    case 3: return std::make_unique<TDrawRudFesz>(device, owner, 0);
    case 11: return std::make_unique<TDrawAcelMeretezo>(device, owner, 0);
    case 13: return std::make_unique<TDrawRugoIge>(device, owner, 0);
    case 14: return std::make_unique<TDrawKontaktIge>(device, owner, 0);
    default: return nullptr;
  }
}
