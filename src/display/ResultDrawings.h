// The register of the result drawings by drawing kind, and what the result
// display installs into the views at start-up: the drawing of a kind and
// the rebuild of a view's ranges and value buffers when its result changes.
#pragma once

#include <cstdint>
#include <memory>

class TStdDrawing;
class TViewPanel;

using TResultDrawingCreator = std::unique_ptr<TStdDrawing> (*)(TViewPanel* view);
// Each family registers the kinds it draws (1 to 16).
void RegisterResultDrawing(uint8_t kind, TResultDrawingCreator creator);
// Registers a drawing class for a kind, made on the view's own device.
template <class TDrawing>
void RegisterResultDrawingOf(uint8_t kind) {
  RegisterResultDrawing(kind, [](auto* view) -> std::unique_ptr<TStdDrawing> {
    return std::make_unique<TDrawing>(view->GetGDIDevice(), view);
  });
}
// The drawing of a kind for a view; null for a kind nobody registered.
std::unique_ptr<TStdDrawing> CreateResultDrawing(uint8_t kind, TViewPanel* view);
// The ranges and value buffers of a view's shown component built again
// after a result bit (13 to 36).
void UpdateViewResults(TViewPanel* view, int32_t bit);
// Registers every family and fills the views' seams.
void InstallResultDrawings();
