// The value window's fills for surface elements: surface forces, stresses,
// force ratios, bed moduli, reinforcement and crack values.
#include "display/ErtekReinforcementRows.h"
#include "display/ErtekSurfaceRows.h"
#include "display/frErtek.h"
#include "loads/data/DBSzabvanyObj.h"

namespace {

// The model's design code as the request names it; none lists no design
// code's own values.
uint8_t DesignCodeOf(const TErtekRequest& r) { return r.Code ? r.Code->CodeId() : uint8_t(0xFF); }

}  // namespace

void TfrmErtek::ShowSurfaceForces(const TErtekRequest& r) { ShowPage(SurfaceForceRows(r), r.AnchorX, r.AnchorY); }
void TfrmErtek::ShowSurfaceStresses(const TErtekRequest& r) {
  ShowPage(SurfaceStressRows(r), r.AnchorX, r.AnchorY);
}
void TfrmErtek::ShowSurfaceForceRatios(const TErtekRequest& r) {
  ShowPage(SurfaceRatioRows(r), r.AnchorX, r.AnchorY);
}
void TfrmErtek::ShowBedModulus(const TErtekRequest& r) {
  ShowPage(BedModulusRows(r, DesignCodeOf(r)), r.AnchorX, r.AnchorY);
}
void TfrmErtek::ShowSurfaceReinforcement(const TErtekRequest& r) {
  ShowPage(SurfaceReinforcementRows(r), r.AnchorX, r.AnchorY);
}
void TfrmErtek::ShowPlateDesignLengths(const TErtekRequest& r) {
  ShowPage(PlateDesignLengthRows(r, DesignCodeOf(r)), r.AnchorX, r.AnchorY);
}
void TfrmErtek::ShowAppliedReinforcement(const TErtekRequest& r) {
  ShowPage(AppliedReinforcementRows(r, DesignCodeOf(r)), r.AnchorX, r.AnchorY);
}
void TfrmErtek::ShowCrackWidth(const TErtekRequest& r) { ShowPage(CrackWidthRows(r), r.AnchorX, r.AnchorY); }
void TfrmErtek::ShowReinforcementCheck(const TErtekRequest& r) {
  ShowPage(ReinforcementCheckRows(r, false), r.AnchorX, r.AnchorY);
}
void TfrmErtek::ShowReinforcementCheckSecond(const TErtekRequest& r) {
  ShowPage(ReinforcementCheckRows(r, true), r.AnchorX, r.AnchorY);
}
