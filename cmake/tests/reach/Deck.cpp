// Reaches Store.h.
#include "Store.h"
int DeckCount() { return StoredCount() + 1; }
