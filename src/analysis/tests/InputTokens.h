// The solver input's lines split into their blank-separated fields, as the
// solver's reader splits them.
#pragma once

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::vector<std::string>> InputTokens(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> t;
    std::string w;
    while (words >> w) t.push_back(w);
    lines.push_back(t);
  }
  return lines;
}
