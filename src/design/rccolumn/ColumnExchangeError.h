// The exception of the calculator's exchange files, apart from the files'
// structs, so that what only fills or reads them does not read the
// exception classes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/system/Exception.h"

// A refused exchange file or calculator input, or a file that cannot be
// written or read. The message names the file and the line when there is
// one (Line 0: the file as a whole, or an input given in memory).
class EColumnExchangeError : public Exception {
 public:
  EColumnExchangeError(std::string message, std::string file, int32_t line)
      : Exception(std::move(message)), File(std::move(file)), Line(line) {}
  std::string File;
  int32_t Line = 0;
};
