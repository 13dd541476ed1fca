// The OpenGL contexts' exception, apart from the contexts, so that what
// only draws does not read the exception classes.
#pragma once

#include "platform/system/Exception.h"

// A context that cannot be made, made current or given a framebuffer.
class EOpenGLError : public Exception { using Exception::Exception; };
