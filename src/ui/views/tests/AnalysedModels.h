// The analysed models of the view tests live with the analysis tests, where
// the texts' tests reach them too.
#pragma once

#include "analysis/tests/AnalysedModels.h"
