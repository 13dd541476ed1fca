// The AVI writer's exception, apart from the writer, so that what only
// writes a film does not read the exception classes.
#pragma once

#include "platform/system/Exception.h"

// A failure of the AVI writer; its message is one of the writer's fixed texts.
class EAviError : public Exception { using Exception::Exception; };
