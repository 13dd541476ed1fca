// The result file fixture of the view tests lives with the result store's
// tests, where the texts' tests reach it too.
#pragma once

#include "results/store/tests/ResultFileFixture.h"
