// The printer object's exception, apart from the printer itself, so that
// what only prints does not read the exception classes.
#pragma once

#include "platform/system/Exception.h"

// Misuse of the printer object and devices that cannot be used.
class EPrinter : public Exception {
 public:
  using Exception::Exception;
};
