// The program's own error: raised where a failure must stop what the user
// started; its message is a title and a text separated by "|".
#pragma once

#include "foundation/text/ExceptionText.h"
#include "platform/system/Exception.h"

class EKorvError : public Exception {
  using Exception::Exception;
};
