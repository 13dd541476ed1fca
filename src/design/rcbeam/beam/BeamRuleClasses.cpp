// The design object of each code with beam design.
#include <memory>

#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "design/rcbeam/beam/EurocodeBeamRules.h"
#include "design/rcbeam/beam/HungarianBeamRules.h"
#include "design/rcbeam/beam/RomanianBeamRules.h"

std::unique_ptr<TSzabvGerSzam> CreateGerSzam(int32_t codeId) {
  switch (codeId) {
    case 0:
      return std::make_unique<TMSZ_GerSzam>();
    case 1:
      return std::make_unique<TSTAS_GerSzam>();
    case 2:
    case 8:
      return std::make_unique<TEC2_GerSzam>();
    default:
      return nullptr;
  }
}
