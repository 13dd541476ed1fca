// The value window's fills for surface elements: surface forces, stresses,
// force ratios, bed moduli, reinforcement and crack values. Their rows are
// not built yet, so these fills show no window and the pick goes on.
#include "display/frErtek.h"

void TfrmErtek::ShowSurfaceForces(const TErtekRequest&) {}
void TfrmErtek::ShowSurfaceStresses(const TErtekRequest&) {}
void TfrmErtek::ShowSurfaceForceRatios(const TErtekRequest&) {}
void TfrmErtek::ShowBedModulus(const TErtekRequest&) {}
void TfrmErtek::ShowSurfaceReinforcement(const TErtekRequest&) {}
void TfrmErtek::ShowPlateDesignLengths(const TErtekRequest&) {}
void TfrmErtek::ShowAppliedReinforcement(const TErtekRequest&) {}
void TfrmErtek::ShowCrackWidth(const TErtekRequest&) {}
void TfrmErtek::ShowReinforcementCheck(const TErtekRequest&) {}
void TfrmErtek::ShowReinforcementCheckSecond(const TErtekRequest&) {}
