// The failures of reading and making pictures, apart from the picture
// classes, so that the many users of a bitmap do not take in the exceptions.
#pragma once

#include "platform/system/Exception.h"

// A picture file or stream that cannot be read as what it claims to be.
class EInvalidGraphic : public Exception { using Exception::Exception; };
// A picture too large for the memory at hand.
class EOutOfResources : public Exception { using Exception::Exception; };
