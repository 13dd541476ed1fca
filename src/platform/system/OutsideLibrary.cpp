#include "platform/system/OutsideLibrary.h"

namespace sys {

// The library is built for another platform only; nothing here can load it.
CombinationLibrary::CombinationLibrary(const std::string&, const std::string&) {}

CombinationLibrary::~CombinationLibrary() = default;

int32_t CombinationLibrary::Call(int32_t, int32_t, const std::string&) { return -1; }

SteelDesignLibrary::SteelDesignLibrary(const std::string&, const std::string&) {}

bool SteelDesignLibrary::Call(void*, uint32_t) { return false; }

}  // namespace sys
