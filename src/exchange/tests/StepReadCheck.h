// A STEP file as Open CASCADE's reader sees it: an independent reading of
// the files the STEP writer makes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TStepReading {
  bool Parsed = false;
  int64_t Entities = 0;
  std::map<std::string, int64_t> Counts;      // by entity type
  std::map<std::string, int64_t> Parameters;  // of the first entity of each type the reader does not know
  std::vector<std::string> Unresolved;        // the reader's messages on references to no entity
  std::vector<std::string> Texts;             // string parameters as written, apostrophes included
};

TStepReading ReadStepWithOcct(const std::string& path);
