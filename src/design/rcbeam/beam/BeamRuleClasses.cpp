// The design object of each code with beam design.
#include <memory>

#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "design/rcbeam/beam/EurocodeBeamRules.h"

std::unique_ptr<TSzabvGerSzam> CreateGerSzam(int32_t codeId) {
  switch (codeId) {
    case 2:
    case 8:
      return std::make_unique<TEC2_GerSzam>();
    default:
      return nullptr;
  }
}
