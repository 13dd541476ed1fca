// The message of a caught failure, apart from the program's own error, so
// that what only shows a failure does not read the exception classes.
#pragma once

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
