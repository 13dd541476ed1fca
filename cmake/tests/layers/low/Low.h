// A lower folder that reaches up and uses a header of the system only.
#pragma once
#include <unistd.h>
#include "high/High.h"
