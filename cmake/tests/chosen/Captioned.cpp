// Includes Captions.h for its type only: the file itself never names the
// function Helpers.cpp declares for itself.
#include "Captions.h"
int TitleId(const TCaption& c) { return c.Id; }
