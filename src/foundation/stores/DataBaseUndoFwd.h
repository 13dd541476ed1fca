// The undo history's names that headers only pass on (a reference to the
// history, a step's time), without the history's class and its record store.
#pragma once

class TDataBaseUndo;
struct TUndoStepRec;

// Days since 30 December 1899, the time of day as the fraction of a day.
using TUndoTime = double;
