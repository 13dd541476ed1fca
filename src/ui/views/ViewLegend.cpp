#include "ui/views/ViewLegend.h"

TViewLegendMaker MakeViewLegend = nullptr;
