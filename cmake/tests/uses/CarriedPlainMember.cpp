#include "Bridge.h"
int Spans(const TBridge& b) { return b.Spans; }
