#include "loads/data/DesignFormulas.h"

namespace {

std::unique_ptr<TDesignFormulas>& Installed() {
  static std::unique_ptr<TDesignFormulas> formulas = std::make_unique<TDesignFormulas>();
  return formulas;
}

}  // namespace

int32_t TDesignFormulas::SurfaceFormula(int32_t, TSurfaceFormula, std::span<const double>,
                                        TSurfaceDesignResult&, int32_t&) {
  return kDesignNotAvailable;
}

int32_t TDesignFormulas::CrackLimits(int32_t, const TCrackRec&, TCrackResult&) {
  return kDesignNotAvailable;
}

std::unique_ptr<TMKappaObj> TDesignFormulas::CreateMKappa(int32_t) { return nullptr; }

int32_t TDesignFormulas::DesignBeam(int32_t, const TBeamDesignInput&, void*) {
  return kDesignNotAvailable;
}

int32_t TDesignFormulas::CheckSteelMember(int32_t, const std::string&, void*, TMemberDesignRec&, double) {
  return kDesignNotAvailable;
}

bool SetupMKappa(TMKappaObj& object, const TSurfaceDesignData& data, bool second, const TBarDistribution dists[4]) {
  const TMKappaLayers layers = MKappaLayers(second);
  return object.Setup(data, dists[layers.Top], dists[layers.Bottom]);
}

bool MKappaLine(TMKappaObj& object, double axial, std::vector<double>& line) {
  line.clear();
  if (!object.GetDiagram(axial)) return false;
  const std::vector<double>& points = object.Points();
  if (points.size() < 4) return false;
  line.resize(points.size());
  for (size_t k = 0; k < points.size(); ++k) line[k] = -points[k];
  return true;
}

TDesignFormulas& DesignFormulas() { return *Installed(); }

void InstallDesignFormulas(std::unique_ptr<TDesignFormulas> formulas) {
  Installed() = formulas ? std::move(formulas) : std::make_unique<TDesignFormulas>();
}

std::unique_ptr<TDesignFormulas> ReleaseDesignFormulas() {
  std::unique_ptr<TDesignFormulas> taken = std::move(Installed());
  Installed() = std::make_unique<TDesignFormulas>();
  return taken;
}
