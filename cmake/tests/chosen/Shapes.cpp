// Includes Points.h and calls its function, without naming its type.
#include "Points.h"
double NoArea() { return Area(nullptr, 0); }
