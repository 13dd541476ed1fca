// Until the surface result hints are written every one answers no text.
#include "results/texts/SurfaceResultHints.h"

void SurfaceForceHint(const TAzonositasRec&, std::string& text) { text.clear(); }
void SurfaceSupportHint(const TAzonositasRec&, std::string& text) { text.clear(); }
void SurfaceReinforcementHint(const TAzonositasRec&, std::string& text) { text.clear(); }
void SurfaceStressHint(const TAzonositasRec&, std::string& text) { text.clear(); }
void CrackHint(const TAzonositasRec&, bool, std::string& text) { text.clear(); }
void SurfacePercentHint(const TAzonositasRec&, std::string& text) { text.clear(); }
void SurfaceReinforcement2Hint(const TAzonositasRec&, std::string& text) { text.clear(); }
void ReinforcementCheckStateHint(const TAzonositasRec&, std::string& text) { text.clear(); }
void BedModulusHint(const TAzonositasRec&, std::string& text) { text.clear(); }
