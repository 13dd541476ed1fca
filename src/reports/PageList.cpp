#include "reports/PageList.h"
