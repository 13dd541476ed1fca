// The program's own error: raised where a failure must stop what the user
// started; its message is a title and a text separated by "|".
#pragma once

#include "platform/system/Exception.h"

class EKorvError : public Exception {
  using Exception::Exception;
};

#include <exception>
#include <string>

// The message of a caught failure; empty for one that carries none.
inline std::string ExceptionText(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  } catch (...) {
    return std::string();
  }
}
