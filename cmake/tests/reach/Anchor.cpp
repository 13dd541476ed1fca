// Reaches Store.h.
#include "Store.h"
int AnchorCount() { return StoredCount(); }
