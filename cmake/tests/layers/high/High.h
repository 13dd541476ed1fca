// An upper folder that uses the lower one, as it may.
#pragma once
#include <vector>
#include "low/Low.h"
