#include "Bridge.h"
double MainWidth(const TBridge& b);
double Sum(const TBridge& b) { return MainWidth(b) + b.Spare->Width; }
