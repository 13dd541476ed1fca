// The undo history's change notice as headers pass it on (the desktop hands
// a handler to the model's history), without the history's class and its
// record store.
#pragma once

#include <functional>

class TUndoManager;

using TUndoChangeEvent = std::function<void(TUndoManager* sender)>;
