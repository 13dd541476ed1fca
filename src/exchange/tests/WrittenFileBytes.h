// The bytes of a file an export wrote, for the tests to compare; empty when
// there is no file.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

inline std::string WrittenFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
