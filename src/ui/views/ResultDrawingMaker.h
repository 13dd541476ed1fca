// The result drawings of a view as the view sees them. The result display
// builds the drawing classes; the view creates the one of its drawing kind
// through MakeResultDrawing.
#pragma once

#include <cstdint>
#include <memory>

class TStdDrawing;
class TViewPanel;

// The drawing of a result drawing kind (1 to 16) for a view, drawing on the
// view's device; null for a kind without one (the model drawing draws it).
// Unset until the result display installs it.
using TResultDrawingMaker = std::unique_ptr<TStdDrawing> (*)(uint8_t kind, TViewPanel* view);
extern TResultDrawingMaker MakeResultDrawing;
