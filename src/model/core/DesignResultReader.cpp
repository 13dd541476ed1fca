/*
 * Gives the model one access point to design results: base methods that return false or 0 and
 * leave their output arguments unwritten, and a replaceable pointer to another reader.
 */
#include "model/core/DesignResultReader.h"

bool TDesignResultReader::RequiredReinforcement(int64_t, int32_t, int32_t, float (&)[4], uint8_t&) const {
  return false;
}
bool TDesignResultReader::CrackWidths(int64_t, int32_t, int32_t, float (&)[4]) const { return false; }
bool TDesignResultReader::ReinforcementCheck(int64_t, int32_t, float (&)[16], uint8_t&) const { return false; }
int32_t TDesignResultReader::SteelSectionCount(int64_t) const { return 0; }
bool TDesignResultReader::SteelSlot(int64_t, int32_t, int32_t, float (&)[2]) const { return false; }
bool TDesignResultReader::SteelBarValue(int64_t, float&) const { return false; }

namespace {
const TDesignResultReader kNoRecords;
const TDesignResultReader* installed = nullptr;
}  // namespace

const TDesignResultReader& DesignResults() { return installed ? *installed : kNoRecords; }

// Only the pointer is stored, so the reader must outlive its time as the installed one.
void InstallDesignResultReader(const TDesignResultReader* reader) { installed = reader; }
